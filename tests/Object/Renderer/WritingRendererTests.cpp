/*
 * The writing loop through the writing renderer, against a recording file:
 * objects, groups with their start and end, references to objects written
 * before, pushes and pops as display groups (a push left open closed at the
 * end), display groups not written, immediate data, the default attribute
 * set never written, the refusals, and a cancelled file.
 */
#include "IO/File.h"
#include "Object/Renderer/WritingRenderer.h"
#include "Object/View/ViewRenderer.h"
#include "Object/View/ViewWriteFile.h"
#include "VG3D.h"

#include "LoopFixture.h"
#include "RecordingFile.h"
#include "SceneDoubles.h"

#include <map>
#include <string>

namespace {

class WritingTest : public LoopViewTest {
protected:
    void SetUp() override {
        LoopViewTest::SetUp();
        ResetRecordingFile();
        geometryClass = RegisterTestGeometry('tgeo');
        storage = Own(VgMemoryStorage_New(nullptr, 0));
        file = Own(VgFile_New());
        ASSERT_TRUE(storage && file);
        ASSERT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
        ASSERT_EQ(VgFile_OpenWrite(file, kVgFileModeNormal), kVgSuccess);
    }
    void TearDown() override {
        VgFile_Close(file);
        ResetRecordingFile();
        LoopViewTest::TearDown();
        ResetSceneDoubles();
    }
    TVgObject Named(TVgObject object, const std::string &name) {
        names[object] = name;
        return Own(object);
    }
    TVgObject Geometry(const std::string &name) { return Named(NewTestObject(geometryClass), name); }
    TVgObject Group(TVgObjectType type, const std::string &name, std::initializer_list<TVgObject> members = {}) {
        TVgObject g = Named(NewTestGroup(type), name);
        for (TVgObject m : members) AddToGroup(g, m);
        return g;
    }
    /* One writing loop over the objects. */
    TVgViewStatus Write(const std::vector<TVgObject> &objects) {
        EXPECT_EQ(VgView_StartWriting(view, file), kVgSuccess);
        for (TVgObject o : objects) EXPECT_EQ(VgObject_Submit(o, view), kVgSuccess);
        return VgView_EndWriting(view);
    }
    /* The records as "kind name": the test's name, else the class name. */
    std::vector<std::string> Records() {
        std::vector<std::string> out;
        for (const WriteRecord &r : gWrites) {
            std::string name;
            if (r.object && names.count(r.object))
                name = names[r.object];
            else if (r.objectClass)
                name = r.objectClass->types[r.objectClass->nTypes - 1] == kVgGroupTypeDisplay ? "display group"
                                                                                              : r.objectClass->name;
            out.push_back(name.empty() ? r.kind : r.kind + " " + name);
        }
        return out;
    }
    using Lines = std::vector<std::string>;

    TVgXObjectClass geometryClass = nullptr;
    TVgObject storage = nullptr, file = nullptr;
    std::map<TVgObject, std::string> names;
};

TEST_F(WritingTest, ObjectsGroupsAndReferencesToWhatWasWritten) {
    TVgObject t = Geometry("T"), empty = Group(kVgShapeTypeGroup, "E");
    TVgObject g = Group(kVgShapeTypeGroup, "G", {t, empty});
    EXPECT_EQ(Write({g, g, t}), kVgViewStatusDone) << "a write is one pass";
    EXPECT_EQ(Records(), (Lines{"object G", "object T", "object E", "end", "end", "reference G", "reference T"}))
        << "an empty group starts and ends at once; a group written before is not entered again";
    EXPECT_EQ(gWrites[0].rootObject, g) << "the top-level object while it is written";
    EXPECT_EQ(gWrites[1].rootObject, g) << "still while its members are";
}

TEST_F(WritingTest, PushesAndPopsBecomeADisplayGroupAndOneLeftOpenIsClosed) {
    TVgObject a = Geometry("A"), b = Geometry("B");
    ASSERT_EQ(VgView_StartWriting(view, file), kVgSuccess);
    ASSERT_EQ(VgPush_Submit(view), kVgSuccess);
    ASSERT_EQ(VgObject_Submit(a, view), kVgSuccess);
    ASSERT_EQ(VgObject_Submit(b, view), kVgSuccess);
    ASSERT_EQ(VgPop_Submit(view), kVgSuccess);
    ASSERT_EQ(VgPush_Submit(view), kVgSuccess);
    ASSERT_EQ(VgObject_Submit(a, view), kVgSuccess);
    EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusDone);
    EXPECT_EQ(Records(), (Lines{"object display group", "object A", "object B", "end", "object display group",
                                "reference A", "end"}))
        << "the push still open at the end is closed, so the groups balance";
}

TEST_F(WritingTest, DisplayGroupsNotWrittenAreLeftOutWithTheirContents) {
    struct Case {
        TVgDisplayGroupState state;
        Lines records;
    };
    const Case cases[] = {{61, {"object D", "object C", "end"}}, {61 & ~32u, {}}};
    for (const Case &c : cases) {
        ResetRecordingFile();
        TVgObject group = Group(kVgGroupTypeDisplay, "D", {Geometry("C")});
        SetDisplayGroupState(group, c.state);
        EXPECT_EQ(Write({group}), kVgViewStatusDone);
        EXPECT_EQ(Records(), c.records) << "state " << c.state;
    }
}

TEST_F(WritingTest, AnIOProxyGroupIsWrittenWholeThoughOneOfItsObjectsIsDrawn) {
    TVgObject group = Group(kVgDisplayGroupTypeIOProxy, "P", {Geometry("A"), Geometry("B"), Geometry("C")});
    EXPECT_EQ(Write({group}), kVgViewStatusDone);
    EXPECT_EQ(Records(), (Lines{"object P", "object A", "object B", "object C", "end"}));
}

TEST_F(WritingTest, APushInsideAGroupWritesNothingAndItsPopIsRefusedLater) {
    TVgObject group = Group(kVgShapeTypeGroup, "G", {Geometry("T")});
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
    EXPECT_EQ(Records(), (Lines{"object G", "end"})) << "no display group for a push inside a group";
}

TEST_F(WritingTest, TheDefaultAttributeSetIsNotWrittenButOnesSubmittedAre) {
    TVgObject set = Named(VgAttributeSet_New(), "S");
    ASSERT_EQ(VgView_StartWriting(view, file), kVgSuccess);
    ASSERT_EQ(VgAttributeSet_Submit(set, view), kVgSuccess);
    EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusDone);
    EXPECT_EQ(Records(), (Lines{"object S"}));
}

TEST_F(WritingTest, ImmediateGeometryIsWrittenThroughItsClass) {
    const uint32_t data = 7;
    ASSERT_EQ(VgView_StartWriting(view, file), kVgSuccess);
    ASSERT_EQ(ZiView_SubmitGeometry(view, geometryClass, NULL, &data), kVgSuccess);
    EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusDone);
    ASSERT_EQ(gWrites.size(), 1u);
    EXPECT_EQ(gWrites[0].kind, "data");
    EXPECT_EQ(gWrites[0].objectClass, geometryClass);
}

TEST_F(WritingTest, AWritingRendererNeedsAnOpenFile) {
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

TEST_F(WritingTest, ACancelledFileTakesSubObjectsWithoutWritingThem) {
    ASSERT_EQ(VgView_StartWriting(view, file), kVgSuccess);
    EXPECT_EQ(ZiView_GetWriteFile(view), file);
    ASSERT_EQ(VgView_Cancel(view), kVgSuccess);
    EXPECT_EQ(ZiView_SubmitWriteObject(view, Geometry("T")), kVgSuccess);
    EXPECT_TRUE(gWrites.empty());
    EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusCancelled);
}

TEST_F(WritingTest, AFailedWriteFailsTheSubmit) {
    gFailWrite = 2;
    TVgObject g = Group(kVgShapeTypeGroup, "G", {Geometry("T")});
    ASSERT_EQ(VgView_StartWriting(view, file), kVgSuccess);
    EXPECT_EQ(VgObject_Submit(g, view), kVgFailure);
    VgView_EndWriting(view);
    EXPECT_EQ(Records(), (Lines{"object G", "object T"}));
}

}  // namespace
