/*
 * Out of memory anywhere in an edit, an update, a duplication, a draw or a
 * pick: with each one allocation failing in turn, the mesh still passes the
 * ring check, has no face without a contour and goes without a leak; a
 * vertex or face that cannot be made leaves the mesh as it was.
 */
#include "MeshFixture.h"

#include "Object/Shape/Geometry/Linear/TriMesh.h"

namespace {

/* What the walks of a mesh see: the counts, and each vertex's neighbours
 * as a sorted list (the order of the parts may change). */
struct Snapshot {
    uint32_t vertices = 0, faces = 0, edges = 0;
    std::map<TVgMeshNode *, std::vector<TVgMeshNode *>> neighbours;
    bool operator==(const Snapshot &o) const {
        return vertices == o.vertices && faces == o.faces && edges == o.edges && neighbours == o.neighbours;
    }
};

TVgStatus RecordTriMesh(TVgObject, void *, TVgObject, const void *) { return kVgSuccess; }
TVgStatus RecordPrimitive(TVgObject, void *, TVgObject, const void *) { return kVgSuccess; }
TVgXFunctionPointer TriMeshGeometries(TVgXMethodType type) {
    return type == kVgGeometryTypeTriMesh ? Fn(RecordTriMesh) : nullptr;
}
TVgXFunctionPointer PrimitiveGeometries(TVgXMethodType type) {
    return type == kVgGeometryTypeTriangle || type == kVgGeometryTypeGeneralPolygon ? Fn(RecordPrimitive) : nullptr;
}
TVgXFunctionPointer TriMeshMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeRendererSubmitGeometryMetaHandler ? Fn(TriMeshGeometries) : MinimalRendererMeta(m);
}
TVgXFunctionPointer PrimitiveMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeRendererSubmitGeometryMetaHandler ? Fn(PrimitiveGeometries) : MinimalRendererMeta(m);
}

}  // namespace

class MeshFailureTest : public MeshTest {
protected:
    Snapshot Take() {
        Snapshot s;
        s.vertices = NumVertices();
        s.faces = NumFaces();
        s.edges = NumEdges();
        for (TVgMeshNode *v : MeshVertices()) {
            std::vector<TVgMeshNode *> around;
            TVgMeshIterator it;
            for (TVgMeshNode *w = ZiMesh_FirstVertexVertex(v, &it); w; w = ZiMesh_NextVertexVertex(&it))
                around.push_back(w);
            std::sort(around.begin(), around.end());
            s.neighbours[v] = around;
        }
        return s;
    }
    /* One drawing loop of the mesh; false when any step of it fails. */
    bool Draw(TVgObject renderer) {
        if (ZiView_Start(view, renderer) != kVgSuccess) return false;
        const bool ok = ZiGeometry_Submit(mesh, view) == kVgSuccess;
        return ZiView_End(view, nullptr) == kVgViewStatusDone && ok;
    }
    ::testing::AssertionResult Sound() {
        if (!ZiMesh_CheckRings(mesh)) return ::testing::AssertionFailure() << "rings";
        for (TVgMeshNode *f : MeshFaces())
            if (f->rings == nullptr) return ::testing::AssertionFailure() << "a face without a contour";
        return ::testing::AssertionSuccess();
    }
    /* A 3 by 2 grid with a corner set, a face and an edge set, on which
     * each operation runs. */
    std::vector<TVgMeshNode *> Fixture() {
        mesh = Own(ZiMesh_New());
        m = ZiMesh_GetPrivate(mesh);
        std::vector<TVgMeshNode *> v = Grid(3, 2);
        for (TVgMeshNode *x : v) x->point.z = 0.1f * (float)(x->point.x * x->point.y);
        TVgMeshNode *face = MeshFaces()[0];
        EXPECT_EQ(ZiMesh_CornerSetAttributeSet(mesh, FaceVertices(face)[0], face,
                                               NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{1, 0, 0})),
                  kVgSuccess);
        EXPECT_EQ(ZiMesh_SetFaceAttributeSet(mesh, face, NewSet(kVgAttributeTypeSpecularControl, 3.0f)), kVgSuccess);
        EXPECT_EQ(ZiMesh_SetEdgeAttributeSet(mesh, Edges()[0], NewSet()), kVgSuccess);
        /* loose vertices the faces below are made over */
        v.push_back(Vertex(2.5f, -1));
        v.push_back(Vertex(8, 8));
        v.push_back(Vertex(9, 8));
        v.push_back(Vertex(9, 9));
        for (int i = 0; i < 8; ++i) v.push_back(Vertex(3.0f - 0.4f * (float)i, -1.0f - (float)(i % 2)));
        return v;
    }
    TVgObject trimeshRenderer = nullptr, primitiveRenderer = nullptr, pick = nullptr;
};

TEST_F(MeshFailureTest, EachAllocationFailingInTurnLeavesASoundMesh) {
    struct Case {
        const char *what;
        std::function<bool(std::vector<TVgMeshNode *> &)> run; /* true when it succeeded */
        bool unchangedOnFailure;
    };
    const std::vector<Case> cases = {
        {"a vertex", [&](auto &) { return Vertex(9, 9) != nullptr; }, true},
        {"a face along two edges", [&](auto &v) { return Face({v[3], v[2], v[12]}) != nullptr; }, true},
        {"a face of new edges", [&](auto &v) { return Face({v[13], v[14], v[15]}) != nullptr; }, true},
        {"a face of twelve vertices",
         [&](auto &v) {
             std::vector<TVgMeshNode *> ring = {v[0], v[1], v[2], v[3]};
             for (int i = 0; i < 8; ++i) ring.push_back(v[16 + i]);
             return Face(ring) != nullptr;
         },
         true},
        {"deleting a face", [&](auto &) { return ZiMesh_FaceDelete(mesh, MeshFaces()[2]) == kVgSuccess; }, false},
        {"deleting the middle vertex", [&](auto &v) { return ZiMesh_VertexDelete(mesh, v[5]) == kVgSuccess; }, false},
        {"a face into a hole and back",
         [&](auto &) {
             std::vector<TVgMeshNode *> faces = MeshFaces();
             TVgMeshRing *hole = ZiMesh_FaceToContour(mesh, faces[0], faces[4]);
             return hole && ZiMesh_ContourToFace(mesh, hole) != nullptr;
         },
         false},
        {"a corner",
         [&](auto &v) { return ZiMesh_CornerSetAttributeSet(mesh, v[5], MeshFaces()[1], NewSet()) == kVgSuccess; },
         false},
        {"the update of a delayed grid",
         [&](auto &) {
             ZiMesh_DelayUpdates(mesh);
             std::vector<TVgMeshNode *> more;
             for (int i = 0; i < 4; ++i)
                 if (TVgMeshNode *x = Vertex((float)i, 5)) more.push_back(x);
             if (more.size() == 4) {
                 Face({more[0], more[1], more[2]});
                 Face({more[2], more[1], more[3]});
             }
             return ZiMesh_ResumeUpdates(mesh) == kVgSuccess && more.size() == 4;
         },
         false},
        {"a duplicate",
         [&](auto &) {
             TVgObject copy = ZiObjectHierarchy_DuplicateObject(mesh);
             if (copy) ZiObject_Dispose(copy);
             return copy != nullptr;
         },
         false},
        {"drawing through a trimesh", [&](auto &) { return Draw(trimeshRenderer) && m->decomposition; }, false},
        {"drawing face by face", [&](auto &) { return Draw(primitiveRenderer); }, false},
        {"a pick",
         [&](auto &) {
             if (ZiView_StartPicking(view, pick) != kVgSuccess) return false;
             const bool ok = ZiGeometry_Submit(mesh, view) == kVgSuccess;
             return ZiView_EndPicking(view) == kVgViewStatusDone && ok;
         },
         false},
    };
    /* the renderers and the pick are made while memory lasts */
    Loop(view, 'tmtr', TriMeshMeta, [] {});
    Loop(view, 'tmpr', PrimitiveMeta, [] {});
    trimeshRenderer = Own(ZmObject_New(ZiObjectHierarchy_FindClassByType('tmtr'), nullptr));
    primitiveRenderer = Own(ZmObject_New(ZiObjectHierarchy_FindClassByType('tmpr'), nullptr));
    pick = PointPick(100, 50, kAllPickDetails | kVgPickDetailMaskShapePart);
    for (const Case &c : cases) {
        bool finished = false;
        for (uint32_t n = 1; n < 400 && !finished; ++n) {
            std::vector<TVgMeshNode *> v = Fixture();
            const Snapshot before = Take();
            ZiMemory_FailAllocationAfter(n);
            const bool ok = c.run(v);
            const bool failed = ZiMemory_GetAllocationCount() >= n;
            ZiMemory_FailAllocationAfter(0);
            ASSERT_TRUE(Sound()) << c.what << ": allocation " << n;
            if (!failed) {
                EXPECT_TRUE(ok) << c.what;
                finished = true;
                continue;
            }
            if (!ok && c.unchangedOnFailure) {
                const Snapshot after = Take();
                EXPECT_TRUE(after == before) << c.what << ": allocation " << n << ": " << after.vertices << " "
                                             << after.faces << " " << after.edges << " vertices, faces, edges";
            }
            /* still a mesh one can edit and update */
            ASSERT_EQ(ZiMesh_DelayUpdates(mesh), kVgSuccess);
            ASSERT_EQ(ZiMesh_ResumeUpdates(mesh), kVgSuccess) << c.what << ": allocation " << n;
            ASSERT_TRUE(Sound()) << c.what << ": allocation " << n << " after an update";
            log->Clear();
        }
        EXPECT_TRUE(finished) << c.what << " takes too many allocations";
    }
}

/* A vertex delete cut short by memory may leave edges without a face at
 * the vertex: the vertex is kept while they hold it, so trying again
 * with memory back never frees a vertex an edge still names. */
TEST_F(MeshFailureTest, AVertexDeleteCutShortCanBeTriedAgain) {
    bool finished = false;
    for (uint32_t n = 1; n < 400 && !finished; ++n) {
        std::vector<TVgMeshNode *> v = Fixture();
        ZiMemory_FailAllocationAfter(n);
        const bool ok = ZiMesh_VertexDelete(mesh, v[5]) == kVgSuccess;
        finished = ZiMemory_GetAllocationCount() < n;
        ZiMemory_FailAllocationAfter(0);
        /* (a delete whose closing update failed has deleted the vertex) */
        const std::vector<TVgMeshNode *> left = MeshVertices();
        if (!ok && std::find(left.begin(), left.end(), v[5]) != left.end()) {
            const TVgStatus again = ZiMesh_VertexDelete(mesh, v[5]);
            if (again == kVgFailure) {
                EXPECT_NE(v[5]->rings, nullptr) << "allocation " << n;
            }
        }
        ASSERT_TRUE(Sound()) << "allocation " << n;
        for (TVgMeshNode *x : MeshVertices())
            for (TVgMeshRing *r = x->rings; r; r = r->next) ASSERT_EQ(r->owner, x);
        log->Clear();
    }
    EXPECT_TRUE(finished);
}
