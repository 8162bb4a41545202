/*
 * The exported mesh and shape part functions: each checks its arguments in
 * order and posts the first fault alone, answering NULL or failure; past
 * the checks they do what the operations do.
 */
#include "MeshFixture.h"

// Drives the exported mesh calls, and the part objects that name a piece of a mesh, through their
// refusals and then through plain use. Refusals run as tables whose rows hold a label, a call that
// yields true when it was refused, and the error and argument name expected in the log. The log is
// shared by all checks, so it is cleared before each table. One test works with handles from the
// exported calls, the other builds its mesh with internal nodes and converts the handles it gets
// back before comparing them. Reference counts on the mesh show what the parts hold.
class MeshExportTest : public MeshTest {
protected:
    // A valid object of the wrong class: a unit box along the axes. Passing it where a mesh is
    // wanted tests the type check rather than the NULL check.
    TVgObject NewBox() {
        TVgBoxData data = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, nullptr, nullptr};
        return Own(VgBox_New(&data));
    }
};

// Each row breaks one argument and keeps those before it valid, so the name posted shows which
// check answered. The calls after the table use the same mesh and vertices, which the refusals
// must have left usable.
TEST_F(MeshExportTest, ArgumentsAreCheckedInOrder) {
    TVgObject exported = Own(VgMesh_New());
    ASSERT_NE(exported, nullptr);
    TVgVertex3D data = {{0, 0, 0}, nullptr};
    TVgMeshVertex v[3];
    for (int i = 0; i < 3; ++i) {
        // Gives (0,0), (1,0) and (2,1): the last is off the line of the first two, so the three
        // make a real triangle.
        data.point.x = (float)i;
        data.point.y = (float)(i == 2);
        v[i] = VgMesh_VertexNew(exported, &data);
    }
    // Only the middle entry is NULL, so the check has to look past the first entry to find it. The
    // name posted is the literal text "vertices[i]", without the index.
    TVgMeshVertex withNull[3] = {v[0], nullptr, v[2]};
    TVgObject box = NewBox(), shader = NewShader();
    TVgMeshIterator it;
    uint32_t n;
    TVgObject set;
    // Drops whatever the setup logged, so that the rows below see their own errors alone.
    log->Clear();
    ExpectRefused({
        {"a box as the mesh", [&] { return VgMesh_GetNumEdges(box, &n) == kVgFailure; }, kVgErrorInvalidObject, "mesh"},
        {"no mesh", [&] { return VgMesh_VertexNew(nullptr, &data) == nullptr; }, kVgErrorInvalidObject, "mesh"},
        {"two vertices", [&] { return VgMesh_FaceNew(exported, 2, v, nullptr) == nullptr; }, kVgErrorParameterOutOfRange,
         "numVertices"},
        {"no vertices", [&] { return VgMesh_FaceNew(exported, 3, nullptr, nullptr) == nullptr; }, kVgErrorParameterNULL,
         "vertices"},
        {"a NULL vertex at 1", [&] { return VgMesh_FaceNew(exported, 3, withNull, nullptr) == nullptr; },
         kVgErrorParameterNULL, "vertices[i]"},
        {"a shader as the face set", [&] { return VgMesh_FaceNew(exported, 3, v, shader) == nullptr; },
         kVgErrorInvalidObject, "attributeSet"},
        {"no result", [&] { return VgMesh_GetNumEdges(exported, nullptr) == kVgFailure; }, kVgErrorParameterNULL,
         "numEdges"},
        {"no vertex", [&] { return VgMesh_GetVertexIndex(exported, nullptr, &n) == kVgFailure; },
         kVgErrorParameterNULL, "vertex"},
        {"no set out", [&] { return VgMesh_GetVertexAttributeSet(exported, v[0], nullptr) == kVgFailure; },
         kVgErrorParameterNULL, "attributeSet"},
        {"no vertex to walk", [&] { return VgMesh_FirstVertexEdge(nullptr, &it) == nullptr; }, kVgErrorParameterNULL,
         "vertex"},
        {"no iterator to go on with", [&] { return VgMesh_NextMeshVertex(nullptr) == nullptr; },
         kVgErrorParameterNULL, "iterator"},
        {"no iterator for the mesh", [&] { return VgMesh_FirstMeshFace(exported, nullptr) == nullptr; },
         kVgErrorParameterNULL, "iterator"},
        {"a box to walk", [&] { return VgMesh_FirstMeshFace(box, &it) == nullptr; }, kVgErrorInvalidObject, "mesh"},
        {"no container", [&] { return VgMesh_FaceToContour(exported, nullptr, nullptr) == nullptr; },
         kVgErrorParameterNULL, "containerFace"},
        {"no coordinates", [&] { return VgMesh_SetVertexCoordinates(exported, v[0], nullptr) == kVgFailure; },
         kVgErrorParameterNULL, "coordinates"},
        {"no face for a corner", [&] { return VgMesh_GetCornerAttributeSet(exported, v[0], nullptr, &set) == kVgFailure; },
         kVgErrorParameterNULL, "face"},
    });
    /* the vertex walk that takes a NULL vertex answers NULL quietly */
    EXPECT_EQ(VgMesh_FirstVertexVertex(nullptr, &it), nullptr);
    // Contrast with the vertex-to-edge walk in the table, which posts an error for the same NULL
    // vertex.
    EXPECT_TRUE(NothingPosted());

    // The face starts with a set of its own, so that the removal below has something to take away.
    TVgMeshFace face = VgMesh_FaceNew(exported, 3, v, NewSet());
    ASSERT_NE(face, nullptr);
    // A shader is refused as a set here just as it is when a face is made, while NULL is a valid
    // value meaning no set.
    ASSERT_EQ(VgMesh_SetFaceAttributeSet(exported, face, shader), kVgFailure);
    EXPECT_TRUE(OnlyError(kVgErrorInvalidObject, "attributeSet"));
    ASSERT_EQ(VgMesh_SetFaceAttributeSet(exported, face, nullptr), kVgSuccess);
    ASSERT_EQ(VgMesh_GetFaceAttributeSet(exported, face, &set), kVgSuccess);
    EXPECT_EQ(set, nullptr) << "NULL takes the face's set away";
    ASSERT_EQ(VgMesh_GetNumEdges(exported, &n), kVgSuccess);
    EXPECT_EQ(n, 3u);
    uint32_t walked = 0;
    // The iterator holds the state of the walk, so one can serve several walks as long as they
    // follow each other and do not overlap.
    for (TVgMeshEdge e = VgMesh_FirstMeshEdge(exported, &it); e; e = VgMesh_NextMeshEdge(&it)) ++walked;
    EXPECT_EQ(walked, 3u);
    TVgMeshVertex one, two;
    ASSERT_EQ(VgMesh_GetEdgeVertices(exported, VgMesh_FirstFaceEdge(face, &it), &one, &two), kVgSuccess);
    EXPECT_NE(one, two);
    EXPECT_TRUE(NothingPosted());
}

// Builds one part of each kind over a single triangle, then checks types, getters, references and
// refusals in turn. The part getters return exported handles, hence the conversions before each
// comparison.
TEST_F(MeshExportTest, ShapePartsNameTheMeshItsComponentAndTheItem) {
    TVgMeshNode *a = Vertex(0, 0), *b = Vertex(1, 0), *c = Vertex(0, 1);
    TVgMeshNode *face = Face({a, b, c});
    // Read after the face is made, since joining vertices with a face can change the component
    // they belong to.
    TVgMeshComponentRecord *component = a->component;
    TVgMeshEdgeRecord *edge = Edges()[0];
    // The baseline for the counts below: three parts give refs + 3, a shape handed out makes it
    // refs + 4, and with that returned and one part gone it is refs + 2.
    const uint32_t refs = Refs(mesh);
    TVgObject facePart = Own(ZiMeshFacePart_New(mesh, component, face));
    TVgObject edgePart = Own(ZiMeshEdgePart_New(mesh, component, edge));
    TVgObject vertexPart = Own(ZiMeshVertexPart_New(mesh, component, a));
    ASSERT_TRUE(facePart && edgePart && vertexPart);
    EXPECT_EQ(Refs(mesh), refs + 3) << "each part holds the mesh";
    // Each level names the class just beneath it: the shape part answers "mesh part", and the mesh
    // part answers which kind.
    EXPECT_EQ(VgShapePart_GetType(facePart), (TVgObjectType)kVgShapePartTypeMeshPart);
    EXPECT_EQ(VgMeshPart_GetType(facePart), (TVgObjectType)kVgMeshPartTypeMeshFacePart);
    EXPECT_EQ(VgMeshPart_GetType(edgePart), (TVgObjectType)kVgMeshPartTypeMeshEdgePart);
    EXPECT_EQ(VgMeshPart_GetType(vertexPart), (TVgObjectType)kVgMeshPartTypeMeshVertexPart);
    TVgMeshComponent gotComponent = nullptr;
    TVgMeshFace gotFace = nullptr;
    TVgMeshEdge gotEdge = nullptr;
    TVgMeshVertex gotVertex = nullptr;
    ASSERT_EQ(VgMeshPart_GetComponent(vertexPart, &gotComponent), kVgSuccess);
    EXPECT_EQ(ZiMesh_ComponentRecord(gotComponent), component);
    ASSERT_EQ(VgMeshFacePart_GetFace(facePart, &gotFace), kVgSuccess);
    EXPECT_EQ(ZiMesh_FaceNode(gotFace), face);
    ASSERT_EQ(VgMeshEdgePart_GetEdge(edgePart, &gotEdge), kVgSuccess);
    EXPECT_EQ(ZiMesh_EdgeRecord(gotEdge), edge);
    ASSERT_EQ(VgMeshVertexPart_GetVertex(vertexPart, &gotVertex), kVgSuccess);
    EXPECT_EQ(ZiMesh_VertexNode(gotVertex), a);
    TVgObject shape = nullptr;
    ASSERT_EQ(VgShapePart_GetShape(facePart, &shape), kVgSuccess);
    EXPECT_EQ(shape, mesh);
    EXPECT_EQ(Refs(mesh), refs + 4);
    // The getter handed out a reference of its own. Unless it is given back here, the closing
    // count would be one too high.
    ZiObject_Dispose(shape);
    log->Clear();
    // The type queries refuse with the invalid type instead of a failure status. The last row
    // breaks both arguments at once, and the object's type must be the one reported.
    ExpectRefused({
        {"an edge part as a face part", [&] { return VgMeshFacePart_GetFace(edgePart, &gotFace) == kVgFailure; },
         kVgErrorInvalidObject, "meshFacePartObject"},
        {"a face part as an edge part", [&] { return VgMeshEdgePart_GetEdge(facePart, &gotEdge) == kVgFailure; },
         kVgErrorInvalidObject, "meshEdgePartObject"},
        {"the mesh as a vertex part", [&] { return VgMeshVertexPart_GetVertex(mesh, &gotVertex) == kVgFailure; },
         kVgErrorInvalidObject, "meshVertexPartObject"},
        {"the mesh as a mesh part", [&] { return VgMeshPart_GetType(mesh) == kVgObjectTypeInvalid; },
         kVgErrorInvalidObject, "meshPartObject"},
        {"the mesh as a shape part", [&] { return VgShapePart_GetType(mesh) == kVgObjectTypeInvalid; },
         kVgErrorInvalidObject, "shapePartObject"},
        {"no shape out", [&] { return VgShapePart_GetShape(facePart, nullptr) == kVgFailure; }, kVgErrorParameterNULL,
         "shapeObject"},
        {"no component out", [&] { return VgMeshPart_GetComponent(facePart, nullptr) == kVgFailure; },
         kVgErrorParameterNULL, "component"},
        {"the type before the result", [&] { return VgMeshFacePart_GetFace(edgePart, nullptr) == kVgFailure; },
         kVgErrorInvalidObject, "meshFacePartObject"},
    });
    /* a part goes, the mesh stays */
    ZiObject_Dispose(facePart);
    // The part has just been disposed by hand, so it leaves the list of owned objects, or it would
    // be disposed a second time at cleanup.
    owned.erase(std::find(owned.begin(), owned.end(), facePart));
    EXPECT_EQ(Refs(mesh), refs + 2);
}
