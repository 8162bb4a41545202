/*
 * The scene file tests' writing of roots in one writing loop, each step
 * checked by the test framework. Apart from SceneTest.h, which the fuzz
 * targets include without the framework.
 */
#ifndef VG_TEST_SCENE_WRITE_TEST_H
#define VG_TEST_SCENE_WRITE_TEST_H

#include "SceneTest.h"

#include <gtest/gtest.h>

namespace scene_test {

/* Opens the file for writing in the mode, writes the roots in one writing
 * loop and closes it, expecting each step to succeed. */
inline void WriteRoots(TVgObject file, TVgFileMode mode, const std::vector<TVgObject> &roots) {
    EXPECT_EQ(ZiFile_OpenWrite(file, mode), kVgSuccess);
    {
        WritingLoop loop(file);
        for (TVgObject root : roots) EXPECT_TRUE(loop.Submit(root));
        EXPECT_EQ(loop.End(), (TVgViewStatus)kVgViewStatusDone);
    }
    EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
}

}  // namespace scene_test

#endif
