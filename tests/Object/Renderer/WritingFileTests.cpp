/*
 * The writing loop through the writing renderer into a real scene file:
 * objects, groups with their ends, references to objects written before,
 * pushes and pops as display groups (a push left open closed at the end),
 * display groups not written, a push inside a group, the refusals and a
 * cancelled file. Each file written is walked record by record and read
 * back whole, so what the renderer handed over is seen as a reader sees it.
 */
#include "IO/File.h"
#include "Object/Storage/MemoryStorage.h"
#include "Object/View/ViewRenderer.h"
#include "Object/View/ViewWriteFile.h"
#include "VG3D.h"

#include "LoopFixture.h"
#include "RecordWalker.h"
#include "SceneDoubles.h"
#include "SceneTest.h"

#include <string>

using namespace scene_test;

namespace {

class WritingFileTest : public LoopViewTest {
protected:
    void SetUp() override {
        LoopViewTest::SetUp();
        ASSERT_TRUE(RegisterClasses());
        storage = Own(VgMemoryStorage_New(nullptr, 0));
        file = Own(VgFile_New());
        ASSERT_TRUE(storage && file);
        ASSERT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
        ASSERT_EQ(VgFile_OpenWrite(file, kVgFileModeNormal), kVgSuccess);
    }
    void TearDown() override {
        VgFile_Close(file);
        LoopViewTest::TearDown();
        ResetSceneDoubles();
    }
    TVgObject Leaf(const char *name) { return Own(NewLeaf(LeafClass(), 0, name)); }
    TVgObject Group(TVgObjectType type, std::initializer_list<TVgObject> members = {}) {
        TVgObject g = Own(NewTestGroup(type));
        for (TVgObject m : members) AddToGroup(g, m);
        return g;
    }
    /* One writing loop over the objects. */
    TVgViewStatus Write(const std::vector<TVgObject> &objects) {
        EXPECT_EQ(VgView_StartWriting(view, file), kVgSuccess);
        for (TVgObject o : objects) EXPECT_EQ(VgObject_Submit(o, view), kVgSuccess);
        return VgView_EndWriting(view);
    }
    /* Closes the file, checks its records and reads it back: every root,
     * described. */
    std::string Written() {
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
        unsigned char *buffer = nullptr;
        uint32_t size = 0;
        EXPECT_EQ(ZiMemoryStorage_PeekBuffer(storage, &buffer, &size, nullptr), kVgSuccess);
        std::vector<uint8_t> bytes(buffer, buffer + size);
        RecordWalker walker(bytes);
        EXPECT_EQ(walker.Check(), "");
        TVgObject in = Own(VgMemoryStorage_New(bytes.data(), (uint32_t)bytes.size()));
        TVgObject reader = Own(VgFile_New());
        EXPECT_EQ(VgFile_SetStorage(reader, in), kVgSuccess);
        EXPECT_EQ(VgFile_OpenRead(reader, nullptr), kVgSuccess);
        std::vector<TVgObject> roots;
        while (TVgObject root = VgFile_ReadObject(reader)) roots.push_back(Own(root));
        EXPECT_EQ(VgFile_Close(reader), kVgSuccess);
        return Describe(roots);
    }

    TVgObject storage = nullptr, file = nullptr;
};

TEST_F(WritingFileTest, ObjectsGroupsAndReferencesToWhatWasWritten) {
    TVgObject t = Leaf("T"), empty = Group(kVgShapeTypeGroup);
    TVgObject g = Group(kVgShapeTypeGroup, {t, empty});
    EXPECT_EQ(Write({g, g, t}), kVgViewStatusDone) << "a write is one pass";
    EXPECT_EQ(Written(), "G#0(0){L#1(0,T),G#2(0){},}\n@0\n@1\n")
        << "an empty group starts and ends at once; a group written before is a reference";
}

TEST_F(WritingFileTest, PushesAndPopsBecomeADisplayGroupAndOneLeftOpenIsClosed) {
    TVgObject a = Leaf("A"), b = Leaf("B");
    ASSERT_EQ(VgView_StartWriting(view, file), kVgSuccess);
    ASSERT_EQ(VgPush_Submit(view), kVgSuccess);
    ASSERT_EQ(VgObject_Submit(a, view), kVgSuccess);
    ASSERT_EQ(VgObject_Submit(b, view), kVgSuccess);
    ASSERT_EQ(VgPop_Submit(view), kVgSuccess);
    ASSERT_EQ(VgPush_Submit(view), kVgSuccess);
    ASSERT_EQ(VgObject_Submit(a, view), kVgSuccess);
    EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusDone);
    EXPECT_EQ(Written(), "G#0(61){L#1(0,A),L#2(0,B),}\nG#3(61){@1,}\n")
        << "the push still open at the end is closed, so the groups balance";
}

TEST_F(WritingFileTest, DisplayGroupsNotWrittenAreLeftOutWithTheirContents) {
    struct Case {
        TVgDisplayGroupState state;
        const char *read;
    };
    const Case cases[] = {{61, "G#0(61){L#1(0,C),}\n"}, {61 & ~32u, ""}, {61 | 2u, "G#0(63){L#1(0,C),}\n"}};
    for (const Case &c : cases) {
        /* each case its own file: Written closes the one before */
        TVgBoolean open = kVgFalse;
        VgFile_IsOpen(file, &open);
        if (!open) {
            ASSERT_EQ(VgFile_OpenWrite(file, kVgFileModeNormal), kVgSuccess);
        }
        TVgObject group = Group(kVgGroupTypeDisplay, {Leaf("C")});
        SetDisplayGroupState(group, c.state);
        EXPECT_EQ(Write({group}), kVgViewStatusDone);
        EXPECT_EQ(Written(), c.read) << "state " << c.state;
    }
}

TEST_F(WritingFileTest, AnIOProxyGroupIsWrittenWholeThoughOneOfItsObjectsIsDrawn) {
    TVgObject group = Group(kVgDisplayGroupTypeIOProxy, {Leaf("A"), Leaf("B"), Leaf("C")});
    EXPECT_EQ(Write({group}), kVgViewStatusDone);
    EXPECT_EQ(Written(), "G#0(61){L#1(0,A),L#2(0,B),L#3(0,C),}\n");
}

TEST_F(WritingFileTest, APushInsideAGroupWritesNothingAndItsPopIsRefusedLater) {
    TVgObject group = Group(kVgShapeTypeGroup, {Leaf("T")});
    ASSERT_EQ(VgView_StartWriting(view, file), kVgSuccess);
    /* the group's iteration by hand, with a push while it is written */
    void *position = nullptr;
    TVgObject member = nullptr;
    ASSERT_EQ(ZiView_BeginGroup(view, group, &position, &member), kVgSuccess);
    ASSERT_EQ(VgPush_Submit(view), kVgSuccess);
    while (member) ASSERT_EQ(ZiView_EndGroup(view, group, &position, &member), kVgSuccess);
    log->Clear();
    VgPop_Submit(view); /* the view has a push to pop; the file has no group open */
    EXPECT_TRUE(Posted(log->errors, kVgErrorStateStackUnderflow, "Nothing to pop in writing renderer"));
    EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusDone);
    EXPECT_EQ(Written(), "G#0(0){}\n") << "no display group for a push inside a group; its members were not submitted";
}

TEST_F(WritingFileTest, AWritingRendererNeedsAnOpenFile) {
    EXPECT_EQ(VgRenderer_NewFromType(kVgRendererTypeWriting), nullptr);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObjectType, "Writing renderer requires a file object."));
    log->Clear();
    EXPECT_EQ(VgView_StartWriting(view, view), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorInvalidObject, "file"));
    TVgObject closed = Own(VgFile_New());
    EXPECT_EQ(VgView_StartWriting(view, closed), kVgFailure);
    EXPECT_TRUE(Posted(log->errors, kVgErrorFileNotOpen, "File not open"));
    EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusError) << "no loop runs";
    EXPECT_EQ(ZiView_GetWriteFile(view), nullptr);
}

TEST_F(WritingFileTest, ACancelledFileTakesSubObjectsWithoutWritingThem) {
    ASSERT_EQ(VgView_StartWriting(view, file), kVgSuccess);
    EXPECT_EQ(ZiView_GetWriteFile(view), file);
    ASSERT_EQ(VgView_Cancel(view), kVgSuccess);
    EXPECT_EQ(ZiView_SubmitWriteObject(view, Leaf("T")), kVgSuccess);
    EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusCancelled);
    unsigned char *buffer = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(ZiMemoryStorage_PeekBuffer(storage, &buffer, &size, nullptr), kVgSuccess);
    EXPECT_LE(size, 24u) << "nothing past the header";
}

}  // namespace
