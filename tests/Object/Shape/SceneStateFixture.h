/*
 * What the tests of the scene state objects share: the library brought up
 * around each test with a post log, objects disposed when the test ends,
 * and checks that a call posted exactly what it should.
 */
#ifndef VG_TEST_SCENE_STATE_FIXTURE_H
#define VG_TEST_SCENE_STATE_FIXTURE_H

#include "Object/Object.h"
#include "Object/SharedObject.h"
#include "System/Memory.h"
#include "System/Stub.h"
#include "System/System.h"
#include "VG3D.h"

#include "PostLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class SceneStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ZiSystem_Initialize(), kVgSuccess);
        log = new PostLog;
    }
    void TearDown() override {
        ZiMemory_FailAllocationAfter(0);
        for (TVgObject o : owned) ZiObject_Dispose(o);
        delete log;
        EXPECT_EQ(ZgStubEntryCount, 0) << "an export did not leave";
        while (ZgStubEntryCount > 0) ZiStub_Leave();
        ZiSystem_Exit();
    }
    /* Disposed when the test ends. */
    TVgObject Own(TVgObject object) {
        if (object) owned.push_back(object);
        return object;
    }
    /* Nothing but the one error with its text was posted since the log was
     * last cleared; the log is cleared again. */
    ::testing::AssertionResult OnlyError(int32_t code, const std::string &text) {
        auto result = Posted(log->errors, code, text);
        if (result && (log->errors.size() != 1 || !log->warnings.empty() || !log->notices.empty()))
            result = ::testing::AssertionFailure() << log->errors.size() << " errors, " << log->warnings.size()
                                                   << " warnings, " << log->notices.size() << " notices posted";
        log->Clear();
        return result;
    }
    ::testing::AssertionResult NothingPosted() {
        auto result = log->errors.empty() && log->warnings.empty() && log->notices.empty()
                          ? ::testing::AssertionSuccess()
                          : ::testing::AssertionFailure() << "posted: " << Describe();
        log->Clear();
        return result;
    }
    std::string Describe() const {
        std::string s;
        for (const auto *group : {&log->errors, &log->warnings, &log->notices})
            for (const PostRecord &p : *group) s += std::to_string(p.code) + " \"" + p.text + "\" ";
        return s;
    }

    PostLog *log = nullptr;
    std::vector<TVgObject> owned;
};

#endif
