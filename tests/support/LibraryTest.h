/*
 * The fixture of the tests of internals that run with the library up: it is
 * started around each test with a post log, the objects a test owns are
 * disposed at its end, and each test ends with no planned allocation failure
 * and no exported call left entered. Beside it,
 * the stand-in view of calls that only keep or compare a view.
 */
#ifndef VG_TEST_LIBRARY_TEST_H
#define VG_TEST_LIBRARY_TEST_H

#include "Object/Object.h"
#include "System/Memory.h"
#include "System/Stub.h"
#include "System/System.h"

#include "PostLog.h"

#include <gtest/gtest.h>

#include <vector>

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ZiSystem_Initialize(), kVgSuccess);
        log = new PostLog;
    }
    void TearDown() override {
        ZiMemory_FailAllocationAfter(0);
        for (TVgObject o : owned) ZiObject_Dispose(o);
        owned.clear();
        delete log;
        log = nullptr;
        EXPECT_EQ(ZgStubEntryCount, 0) << "an exported call entered and did not leave";
        ZiSystem_Exit();
    }
    /* Disposed when the test ends, before the library stops. */
    TVgObject Own(TVgObject object) {
        if (object) owned.push_back(object);
        return object;
    }
    PostLog *log = nullptr;
    std::vector<TVgObject> owned;
};

/* The view a frame is started for, where the callee only stores it: any
 * address that is not an object will do until tests make real views. */
inline TVgObject StandInView() {
    static int view;
    return reinterpret_cast<TVgObject>(&view);
}

#endif
