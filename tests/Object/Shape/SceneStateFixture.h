/*
 * What the tests of the scene state objects add to the library fixture
 * (which disposes the objects a test owns): checks that a call posted
 * exactly what it should.
 */
#ifndef VG_TEST_SCENE_STATE_FIXTURE_H
#define VG_TEST_SCENE_STATE_FIXTURE_H

#include "Object/Object.h"
#include "Object/SharedObject.h"
#include "VG3D.h"

#include "LibraryTest.h"

#include <string>
#include <vector>

class SceneStateTest : public LibraryTest {
protected:
    /* Nothing but the one error with its text was posted since the log was
     * last cleared; the log is cleared again. */
    ::testing::AssertionResult OnlyError(int32_t code, const std::string &text) {
        auto result = Posted(log->errors, code, text);
        if (result && (log->errors.size() != 1 || !log->warnings.empty() || !log->notices.empty()))
            result = ::testing::AssertionFailure() << "posted: " << Describe();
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
};

#endif
