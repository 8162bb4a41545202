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

#include <functional>
#include <string>
#include <vector>

/* A call that must be refused with one error: whether it answered its
 * failure value, and the error it must post. */
struct Refusal {
    const char *what;
    std::function<bool()> refused;
    int32_t code;
    const char *text;
};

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
    /* Each call of the table is refused, with its error alone. */
    void ExpectRefused(const std::vector<Refusal> &calls) {
        for (const Refusal &c : calls) {
            EXPECT_TRUE(c.refused()) << c.what;
            EXPECT_TRUE(OnlyError(c.code, c.text)) << c.what;
        }
    }
    /* While any one of the allocations that making the object takes fails,
     * the constructor answers NULL after -28482 and leaves nothing behind
     * (the sanitizers see a leak); the first try that meets no failure
     * makes the object. */
    void ExpectOutOfMemoryRefused(const char *what, const std::function<TVgObject()> &make) {
        for (uint32_t n = 1; n < 100; ++n) {
            log->Clear();
            ZiMemory_FailAllocationAfter(n);
            TVgObject object = Own(make());
            const bool failed = ZiMemory_GetAllocationCount() >= n;
            ZiMemory_FailAllocationAfter(0);
            if (!failed) {
                EXPECT_NE(object, nullptr) << what;
                log->Clear();
                return;
            }
            EXPECT_EQ(object, nullptr) << what << ": allocation " << n << " failed";
            EXPECT_TRUE(log->HasError(kVgErrorOutOfMemory)) << what << ": allocation " << n;
        }
        ADD_FAILURE() << what << " takes too many allocations";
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
