/*
 * What the plug-in loading scenarios share. Each scenario program runs in a
 * directory of its own beside a copy of the core library and the plug-ins of
 * its scenario; the plug-ins report what happens to them on the debugger
 * output, which the fixture captures while the test runs.
 */
#ifndef VG_TEST_PLUGIN_FIXTURE_H
#define VG_TEST_PLUGIN_FIXTURE_H

#include "VG3D.h"
#include "VgObjectClass.h"

#include "DebugCapture.h"
#include "Kernel.h"

#include <gtest/gtest.h>

#include <string>

class PlugInTest : public ::testing::Test {
protected:
    void TearDown() override {
        while (VgIsInitialized()) VgExit();
    }

    size_t Count(const std::string &text) const { return capture_.Count(text); }
    void Clear() { capture_.Clear(); }
    const std::vector<std::string> &Lines() const { return capture_.Lines(); }

    /* The number of the first captured line holding the text, or -1. */
    long Position(const std::string &text) const {
        const std::vector<std::string> &lines = capture_.Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return (long)i;
        return -1;
    }

    /* The scenario's directory: where this program, and so the core library's
     * copy, lies. Ends with '/'. */
    static std::string ScenarioDirectory() {
        char path[4096];
        DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
        std::string program(path, length);
        return program.substr(0, program.rfind('/') + 1);
    }

    static TVgStatus UnregisterClass(TVgObjectType type) {
        TVgXObjectClass objectClass = VgXObjectHierarchy_FindClassByType(type);
        if (objectClass == NULL) return kVgFailure;
        return VgXObjectHierarchy_UnregisterClass(objectClass);
    }

    /* A library that was really unloaded starts over when it is loaded
     * again: its first attach is number 1 once more. */
    void ExpectUnloaded(const std::string &fileName, const std::string &plugInName) {
        Clear();
        HMODULE library = LoadLibraryA((ScenarioDirectory() + fileName).c_str());
        ASSERT_NE(library, nullptr) << fileName << " loads again";
        EXPECT_EQ(Count(plugInName + ": attach 1"), 1u) << fileName << " was unloaded, so its state starts afresh";
        FreeLibrary(library);
        Clear();
    }

private:
    DebugCapture capture_;
};

#endif
