/*
 * A trimesh's container read in every mode and form: its attribute arrays
 * fill the entries they name wherever they stand among its other records,
 * its attribute set reaches it as an object or as a Reference, and objects
 * of other kinds (a shader, an unknown record) stay with it as with any
 * shape; the library's own files of such trimeshes read back as written.
 * A reader of any class that looks ahead and leaves what it saw to the
 * core leaves its container whole.
 */
#include "ContainerRecords.h"
#include "ObjectRecordTest.h"
#include "SwappedRecords.h"

#include "IO/ReadState.h"
#include "Object/Unknown/Unknown.h"
#include "VG3D.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/Linear/Point.h"
#include "Object/Shape/Geometry/Linear/TriMesh.h"

#include <algorithm>
#include <cctype>

namespace {

class TrimeshContainerTest : public ObjectRecordTest {
public:
    /* Three points, one triangle, two vertex arrays (normals at 0, colours
     * at 1), then whatever follows in its container. */
    static std::string TextContainer(const std::string &after) {
        return "Container ( TriMesh ( 1 0 0 0 3 2 0 1 2 0 0 0 1 0 0 0 1 0 0 0 0 1 1 0 False ) " + after + " )";
    }
    static inline const std::string kNormals = "AttributeArray ( 3 0 2 0 0 0 0 1 0 0 1 0 0 1 ) ";
    static inline const std::string kColours = "AttributeArray ( 5 0 2 1 0 1 0 0 0 1 0 0 0 1 ) ";
    static inline const std::string kSet = "Container ( AttributeSet ( ) DiffuseColor ( 5 0 0 ) ) ";
    static inline const std::string kShader = "PhongIllumination ( ) ";
    static inline const std::string kUnknown = "Mystery ( 1 2 3 ) ";

    /* What a root holds, as the library writes it in a text stream file
     * (its automatic labels left out). */
    std::string AsText(TVgObject object) {
        const Bytes text = Write({object}, kText);
        const std::string all = WithoutLabelCounter(text);
        return all.substr(all.find(")\n") + 2);
    }
};

/* A point and a trimesh share an attribute set: in a normal or database
 * file the trimesh's container holds a Reference to the set written with
 * the point. Read back, the trimesh has it, the same object as the
 * point's where the file shares it. */
TEST_F(TrimeshContainerTest, APointAndATrimeshSharingASetReadBackInEveryModeAndForm) {
    TVgObject set = Set(3);
    TVgPointData pointData = {{1, 2, 3}, set};
    TVgObject point = Own(ZiPoint_New(&pointData));
    std::vector<TVgObject> read = Read(TextFile(TextContainer(kNormals + kColours)));
    ASSERT_EQ(read.size(), 1u);
    TVgObject triMesh = read[0];
    ASSERT_EQ(ZiTriMesh_GetPrivate(triMesh)->data->numVertexAttributeTypes, 2u);
    ASSERT_EQ(ZiGeometry_SetAttributeSet(triMesh, set), kVgSuccess);
    const std::string expected = AsText(triMesh);
    for (TVgFileMode mode : kFileModes)
        for (Form form : kForms) {
            const std::string what = FileModeName(mode) + ", " + FormName(form);
            const Bytes bytes = Write({point, triMesh}, form, mode);
            if (mode != kVgFileModeStream && form != kText) {
                EXPECT_NE(Layout(bytes).find("rfrn:4"), std::string::npos) << what << ": " << Layout(bytes);
            }
            std::vector<TVgObject> roots = ReadQuietly(bytes, what);
            ASSERT_EQ(roots.size(), 2u) << what;
            ASSERT_EQ(ZiGeometry_GetType(roots[0]), kVgGeometryTypePoint) << what;
            ASSERT_EQ(ZiGeometry_GetType(roots[1]), kVgGeometryTypeTriMesh) << what;
            const TVgObject pointSet = ((const TVgPointData *)ZiObject_PeekData(roots[0]))->pointAttributeSet;
            const TVgObject meshSet = ZiTriMesh_GetPrivate(roots[1])->data->triMeshAttributeSet;
            EXPECT_EQ(Tag(pointSet), "3") << what;
            EXPECT_EQ(Tag(meshSet), "3") << what;
            if (mode != kVgFileModeStream) {
                EXPECT_EQ(pointSet, meshSet) << what << ": one set, as written";
            }
            EXPECT_EQ(AsText(roots[1]), expected) << what;
        }
}

/* The records of a trimesh's container in any order after the trimesh
 * itself: its arrays before and after a shader and an unknown record it
 * cannot take, its attribute set among them. Every order reads back as the
 * trimesh written, in every mode and form: each array in the entry it
 * names, the set the trimesh's, the shader and the unknown record kept by
 * it as by any shape, and no other root. */
TEST_F(TrimeshContainerTest, ArraysSetAndStraysFillTheTrimeshWhereverTheyStand) {
    std::vector<TVgObject> read =
        ReadQuietly(TextFile(TextContainer(kNormals + kColours + kSet + kShader + kUnknown)), "the text made by hand");
    ASSERT_EQ(read.size(), 1u);
    TVgObject triMesh = read[0];
    const std::string expected = AsText(triMesh);
    ASSERT_NE(expected.find("PhongIllumination"), std::string::npos) << expected;
    ASSERT_NE(expected.find("Mystery"), std::string::npos) << expected;
    ASSERT_NE(expected.find("DiffuseColor"), std::string::npos) << expected;
    /* written: the trimesh, normals, colours, set, shader, unknown */
    const std::vector<std::vector<size_t>> orders = {
        {0, 1, 2, 3, 4, 5}, {0, 4, 1, 2, 3, 5}, {0, 1, 4, 2, 5, 3}, {0, 4, 5, 3, 2, 1}, {0, 3, 4, 1, 5, 2}};
    for (TVgFileMode mode : kFileModes)
        for (Form form : kForms) {
            const ContainerRecords parts = SplitFirstContainer(Write({triMesh}, form, mode), form);
            ASSERT_EQ(parts.records.size(), 6u) << FileModeName(mode) << ", " << FormName(form);
            for (const std::vector<size_t> &order : orders) {
                std::string what = FileModeName(mode) + ", " + FormName(form) + ", order";
                for (size_t i : order) what += " " + std::to_string(i);
                std::vector<TVgObject> roots = ReadQuietly(parts.InOrder(order), what);
                ASSERT_EQ(roots.size(), 1u) << what;
                EXPECT_EQ(AsText(roots[0]), expected) << what;
            }
        }
}

/* The library's own round trip: a text trimesh with a shader and an unknown
 * record in its container, its arrays after them, read, written in every
 * mode and form and read again, is the trimesh read first. */
TEST_F(TrimeshContainerTest, ATextTrimeshWithStraysReadsBackFromEveryFileTheLibraryWritesOfIt) {
    const std::vector<std::string> bodies = {TextContainer(kShader + kUnknown + kColours + kNormals),
                                             TextContainer(kUnknown + kNormals + kSet + kShader + kColours),
                                             TextContainer(kNormals + kUnknown)};
    for (const std::string &body : bodies) {
        std::vector<TVgObject> read = ReadQuietly(TextFile(body), body);
        ASSERT_EQ(read.size(), 1u) << body;
        ASSERT_EQ(ZiGeometry_GetType(read[0]), kVgGeometryTypeTriMesh) << body;
        const std::string expected = AsText(read[0]);
        for (TVgFileMode mode : kFileModes)
            for (Form form : kForms) {
                const std::string what = body + ", written " + FileModeName(mode) + ", " + FormName(form);
                std::vector<TVgObject> again = ReadQuietly(Write({read[0]}, form, mode), what);
                ASSERT_EQ(again.size(), 1u) << what;
                EXPECT_EQ(AsText(again[0]), expected) << what;
            }
    }
}

/* A leaf whose reader looks at the record after its data and leaves it
 * there, as a reader that has read what it wants does. */
TVgXObjectClass PeekingClass() { return ZiObjectHierarchy_FindClassByName("TestPeekingLeaf"); }
TVgObject PeekingRead(TVgObject file) {
    TVgObject leaf = scene_test::LeafRead<PeekingClass>(file);
    if (leaf) VgFile_GetNextObjectType(file);
    return leaf;
}
TVgXFunctionPointer PeekingMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeObjectRead ? scene_test::Method(PeekingRead) : scene_test::LeafMeta<PeekingClass>(m);
}

/* The records after such a reader's data reach the core whole: its
 * look-ahead, given back, leaves the container every byte it holds, so the
 * last record still fits there, in every form and mode. */
TEST_F(TrimeshContainerTest, AReaderThatLeavesALookAheadLeavesItsContainerWhole) {
    ASSERT_TRUE(scene_test::RegisterClasses());
    ASSERT_NE(ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, 'tpek', "TestPeekingLeaf", PeekingMeta, nullptr,
                                                    0, sizeof(scene_test::LeafData)),
              nullptr);
    TVgObject peeking = Own(scene_test::NewLeaf(PeekingClass(), 7, "peeks"));
    for (uint32_t i = 1; i <= 2; ++i)
        ASSERT_EQ(ZiUnknown_Attach(Own(scene_test::NewLeaf(scene_test::LeafClass(), i, "after")), peeking), kVgSuccess);
    const std::string expected = AsText(peeking);
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '('), 4) << expected;
    for (TVgFileMode mode : kFileModes)
        for (Form form : kForms) {
            const std::string what = FileModeName(mode) + ", " + FormName(form);
            std::vector<TVgObject> roots = ReadQuietly(Write({peeking}, form, mode), what);
            ASSERT_EQ(roots.size(), 1u) << what;
            EXPECT_EQ(roots[0]->header.objectClass, PeekingClass()) << what;
            EXPECT_EQ(AsText(roots[0]), expected) << what;
        }
}

/* A trimesh read while an allocation fails, at each allocation of the read
 * in turn: the read gives the trimesh whole, its strays and set with it, or
 * no trimesh at all with the shortage posted, never one that lost part of
 * its container, as a mesh read so does. */
TEST_F(TrimeshContainerTest, AReadThatRunsShortOfMemoryGivesTheTrimeshWholeOrNotAtAll) {
    std::vector<TVgObject> read =
        ReadQuietly(TextFile(TextContainer(kNormals + kSet + kShader + kUnknown + kColours)), "the text made by hand");
    ASSERT_EQ(read.size(), 1u);
    const std::string expected = AsText(read[0]);
    for (TVgFileMode mode : kFileModes)
        for (Form form : kForms) {
            const Bytes bytes = Write({read[0]}, form, mode);
            for (uint32_t n = 1;; ++n) {
                const std::string what = FileModeName(mode) + ", " + FormName(form) + ", allocation " + std::to_string(n);
                ASSERT_LT(n, 2000u) << what;
                log->Clear();
                ASSERT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
                std::vector<TVgObject> roots;
                ZiMemory_FailAllocationAfter(n);
                if (VgFile_OpenRead(file, nullptr) == kVgSuccess) {
                    for (int reads = 0; reads < 10 && !VgFile_IsEndOfFile(file); ++reads)
                        if (TVgObject object = VgFile_ReadObject(file)) roots.push_back(Own(object));
                    VgFile_Close(file);
                }
                const bool failed = ZiMemory_GetAllocationCount() >= n;
                ZiMemory_FailAllocationAfter(0);
                for (TVgObject root : roots) EXPECT_EQ(AsText(root), expected) << what;
                if (!failed) {
                    ASSERT_EQ(roots.size(), 1u) << what;
                    break;
                }
                EXPECT_TRUE(!roots.empty() || !log->errors.empty()) << what << ": the shortage is posted";
            }
        }
}

}  // namespace
