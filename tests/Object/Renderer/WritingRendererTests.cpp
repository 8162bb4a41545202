/*
 * What the writing renderer hands the file layer, against a recording file
 * (the same loops into real files are in WritingFileTests.cpp): the write
 * state's top-level object while an object and its members are handed
 * over, the default attribute set never written, immediate data through
 * its class, and a failed write failing the submit.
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

// The recording file keeps its records in the global gWrites, so it is reset on both sides of each
// test. Objects are named as they are made, which lets Records turn those records into lines that
// can be compared.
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
        // The file is closed before the base class takes down what the test owns, its storage
        // included.
        VgFile_Close(file);
        ResetRecordingFile();
        LoopViewTest::TearDown();
        ResetSceneDoubles();
    }
    // The name is keyed by the object's address, so it holds only while the object lives; Own
    // keeps it for the test.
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
        // EXPECT is used since ASSERT can't return from a function that has a value; a refused
        // submit is reported and the loop still ends.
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
            // A record with neither a named object nor a class, such as an end, shows its kind
            // alone.
            out.push_back(name.empty() ? r.kind : r.kind + " " + name);
        }
        return out;
    }
    using Lines = std::vector<std::string>;

    TVgXObjectClass geometryClass = nullptr;
    TVgObject storage = nullptr, file = nullptr;
    std::map<TVgObject, std::string> names;
};

TEST_F(WritingTest, TheTopLevelObjectIsTheRootWhileItAndItsMembersAreHandedOver) {
    TVgObject t = Geometry("T"), empty = Group(kVgShapeTypeGroup, "E");
    TVgObject g = Group(kVgShapeTypeGroup, "G", {t, empty});
    EXPECT_EQ(Write({g, g, t}), kVgViewStatusDone) << "a write is one pass";
    // E starts and ends inside G, hence two ends in a row. The second G is one reference with no
    // members after it, and T is a reference because it was already written as a member of G.
    EXPECT_EQ(Records(), (Lines{"object G", "object T", "object E", "end", "end", "reference G", "reference T"}))
        << "an empty group starts and ends at once; a group written before is not entered again";
    EXPECT_EQ(gWrites[0].rootObject, g) << "the top-level object while it is written";
    EXPECT_EQ(gWrites[1].rootObject, g) << "still while its members are";
}

TEST_F(WritingTest, TheDefaultAttributeSetIsNotWrittenButOnesSubmittedAre) {
    TVgObject set = Named(VgAttributeSet_New(), "S");
    ASSERT_EQ(VgView_StartWriting(view, file), kVgSuccess);
    ASSERT_EQ(VgAttributeSet_Submit(set, view), kVgSuccess);
    EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusDone);
    // The whole list is compared, so a default set handed over at the start of the loop would show
    // as an extra record.
    EXPECT_EQ(Records(), (Lines{"object S"}));
}

TEST_F(WritingTest, ImmediateGeometryIsWrittenThroughItsClass) {
    const uint32_t data = 7;
    ASSERT_EQ(VgView_StartWriting(view, file), kVgSuccess);
    // No object is passed, only the class and a pointer to the data, so the record is checked by
    // its class.
    ASSERT_EQ(ZiView_SubmitGeometry(view, geometryClass, NULL, &data), kVgSuccess);
    EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusDone);
    ASSERT_EQ(gWrites.size(), 1u);
    EXPECT_EQ(gWrites[0].kind, "data");
    EXPECT_EQ(gWrites[0].objectClass, geometryClass);
}

TEST_F(WritingTest, AFailedWriteFailsTheSubmit) {
    // G is the first write and T the second, so the failure strikes inside the group and has to
    // travel up through the submit of G. The failed attempt is recorded too, but no end follows
    // it.
    gFailWrite = 2;
    TVgObject g = Group(kVgShapeTypeGroup, "G", {Geometry("T")});
    ASSERT_EQ(VgView_StartWriting(view, file), kVgSuccess);
    EXPECT_EQ(VgObject_Submit(g, view), kVgFailure);
    // The status is not what is tested here; the call ends the loop before TearDown closes the
    // file.
    VgView_EndWriting(view);
    EXPECT_EQ(Records(), (Lines{"object G", "object T"}));
}

}  // namespace
