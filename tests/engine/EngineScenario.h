/*
 * What the engine plug-in scenarios share. Each scenario program runs in a
 * directory of its own beside copies of KYVEX and the platform library and
 * the test engines of its scenario. The program loads its copy of KYVEX
 * once, as a client library would, capturing what the engines report while
 * KYVEX starts, and reaches KYVEX through its exports alone.
 */
#ifndef VG_TEST_ENGINE_SCENARIO_H
#define VG_TEST_ENGINE_SCENARIO_H

#include "KYVEX.h"
#include "Kernel.h"

#include "DebugCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/* The exports of the scenario's KYVEX. */
struct Kyvex {
    decltype(&KyDeviceGetFirstEngine) DeviceGetFirstEngine;
    decltype(&KyDeviceGetNextEngine) DeviceGetNextEngine;
    decltype(&KyEngineGestalt) EngineGestalt;
    decltype(&KyDrawContextNew) DrawContextNew;
    decltype(&KyDrawContextDelete) DrawContextDelete;
    decltype(&KyTextureNew) TextureNew;
    decltype(&KyTextureDelete) TextureDelete;
    decltype(&KyBitmapNew) BitmapNew;
    decltype(&KyBitmapDelete) BitmapDelete;
};

class EngineScenario : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (library_) return;
        DebugCapture capture;
        library_ = LoadLibraryA((Directory() + "libKYVEX.so").c_str());
        startup_ = capture.Lines();
        if (!library_) return;
        Resolve(ky_.DeviceGetFirstEngine, "KyDeviceGetFirstEngine");
        Resolve(ky_.DeviceGetNextEngine, "KyDeviceGetNextEngine");
        Resolve(ky_.EngineGestalt, "KyEngineGestalt");
        Resolve(ky_.DrawContextNew, "KyDrawContextNew");
        Resolve(ky_.DrawContextDelete, "KyDrawContextDelete");
        Resolve(ky_.TextureNew, "KyTextureNew");
        Resolve(ky_.TextureDelete, "KyTextureDelete");
        Resolve(ky_.BitmapNew, "KyBitmapNew");
        Resolve(ky_.BitmapDelete, "KyBitmapDelete");
    }
    /* An export as its own type (through the generic function type). */
    template <typename F>
    static void Resolve(F &function, const char *name) {
        function = reinterpret_cast<F>(reinterpret_cast<void (*)(void)>(GetProcAddress(library_, name)));
    }
    void SetUp() override { ASSERT_NE(library_, nullptr) << "the scenario's KYVEX loads"; }

    /* The scenario's directory: where this program lies. Ends with '/'. */
    static std::string Directory() {
        char path[4096];
        DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
        std::string program(path, length);
        return program.substr(0, program.rfind('/') + 1);
    }

    /* The vendor names of the engines in enumeration order (with no device). */
    static std::vector<std::string> Engines() {
        std::vector<std::string> names;
        for (TKyEngine *e = ky_.DeviceGetFirstEngine(nullptr); e && names.size() < 20;
             e = ky_.DeviceGetNextEngine(nullptr, e))
            names.push_back(Name(e));
        return names;
    }
    static std::string Name(TKyEngine *engine) {
        char name[64] = {};
        ky_.EngineGestalt(engine, kKyGestaltVendorName, name);
        return name;
    }
    static TKyEngine *Find(const std::string &name) {
        for (TKyEngine *e = ky_.DeviceGetFirstEngine(nullptr); e; e = ky_.DeviceGetNextEngine(nullptr, e))
            if (Name(e) == name) return e;
        return nullptr;
    }

    /* The startup lines that hold the text, and the position of the first. */
    static size_t StartupCount(const std::string &text) {
        size_t n = 0;
        for (const std::string &line : startup_) n += line.find(text) != std::string::npos;
        return n;
    }
    static long StartupPosition(const std::string &text) {
        for (size_t i = 0; i < startup_.size(); ++i)
            if (startup_[i].find(text) != std::string::npos) return (long)i;
        return -1;
    }

    size_t Count(const std::string &text) const { return capture_.Count(text); }

    static inline HMODULE library_;
    static inline std::vector<std::string> startup_;
    static inline Kyvex ky_;
    DebugCapture capture_;
};

#endif
