/*
 * Walks and edits through the exported mesh interface where the topology
 * is unusual: the neighbours of a face that passes a vertex twice, the
 * edge walk while updates are delayed, faces that run along one edge
 * twice or meet a pair of vertices joined by two edges, a face made again
 * on the edges of a deleted one that had corners, and the corners of a
 * face turned into a hole.
 */
#include "MeshFixture.h"

#include "VgObject.h"

#include <map>

namespace {

/* What a renderer without a trimesh method was given: the faces' vertices
 * and how many of them came with a set. */
uint32_t gVertices = 0, gWithSet = 0;

void CountVertex(const TVgVertex3D &v) {
    ++gVertices;
    if (v.attributeSet) ++gWithSet;
}
TVgStatus CountTriangle(TVgObject, void *, TVgObject, const void *data) {
    for (const TVgVertex3D &v : ((const TVgTriangleData *)data)->vertices) CountVertex(v);
    return kVgSuccess;
}
TVgStatus CountPolygon(TVgObject, void *, TVgObject, const void *data) {
    const TVgGeneralPolygonData *p = (const TVgGeneralPolygonData *)data;
    for (uint32_t c = 0; c < p->numContours; ++c)
        for (uint32_t i = 0; i < p->contours[c].numVertices; ++i) CountVertex(p->contours[c].vertices[i]);
    return kVgSuccess;
}
TVgXFunctionPointer CountGeometries(TVgXMethodType type) {
    if (type == kVgGeometryTypeTriangle) return Fn(CountTriangle);
    return type == kVgGeometryTypeGeneralPolygon ? Fn(CountPolygon) : nullptr;
}
TVgXFunctionPointer CountMeta(TVgXMethodType m) {
    return m == kVgXMethodTypeRendererSubmitGeometryMetaHandler ? Fn(CountGeometries) : MinimalRendererMeta(m);
}

}  // namespace

class MeshExportedTest : public MeshTest {
protected:
    TVgMeshVertex V(float x, float y, float z = 0) {
        TVgVertex3D data = {{x, y, z}, nullptr};
        return VgMesh_VertexNew(mesh, &data);
    }
    TVgMeshFace F(const std::vector<TVgMeshVertex> &v) {
        return VgMesh_FaceNew(mesh, (uint32_t)v.size(), v.data(), nullptr);
    }
    uint32_t Edges(TVgObject of) {
        uint32_t n = 0;
        EXPECT_EQ(VgMesh_GetNumEdges(of, &n), kVgSuccess);
        return n;
    }
    uint32_t Components(TVgObject of) {
        uint32_t n = 0;
        EXPECT_EQ(VgMesh_GetNumComponents(of, &n), kVgSuccess);
        return n;
    }
    uint32_t Corners(TVgObject of) {
        uint32_t n = 0;
        EXPECT_EQ(VgMesh_GetNumCorners(of, &n), kVgSuccess);
        return n;
    }
    /* The exported edge walk, cut off well past any count the tests make. */
    std::vector<TVgMeshEdge> WalkEdges(TVgObject of) {
        std::vector<TVgMeshEdge> out;
        TVgMeshIterator it;
        for (TVgMeshEdge e = VgMesh_FirstMeshEdge(of, &it); e && out.size() < 1000; e = VgMesh_NextMeshEdge(&it))
            out.push_back(e);
        return out;
    }
    /* The edges of every face, each once: a count that needs no marks. */
    std::set<TVgMeshEdge> FaceEdges(TVgObject of) {
        std::set<TVgMeshEdge> out;
        TVgMeshIterator faces, edges;
        for (TVgMeshFace f = VgMesh_FirstMeshFace(of, &faces); f; f = VgMesh_NextMeshFace(&faces))
            for (TVgMeshEdge e = VgMesh_FirstFaceEdge(f, &edges); e; e = VgMesh_NextFaceEdge(&edges)) out.insert(e);
        return out;
    }
    std::vector<TVgMeshEdge> EdgesBetween(TVgMeshVertex a, TVgMeshVertex b) {
        std::vector<TVgMeshEdge> out;
        TVgMeshIterator it;
        for (TVgMeshEdge e = VgMesh_FirstVertexEdge(a, &it); e; e = VgMesh_NextVertexEdge(&it)) {
            TVgMeshVertex one, two;
            EXPECT_EQ(VgMesh_GetEdgeVertices(mesh, e, &one, &two), kVgSuccess);
            if ((one == a && two == b) || (one == b && two == a)) out.push_back(e);
        }
        return out;
    }
    std::set<TVgMeshFace> EdgeFaces(TVgMeshEdge e) {
        TVgMeshFace one = nullptr, two = nullptr;
        EXPECT_EQ(VgMesh_GetEdgeFaces(mesh, e, &one, &two), kVgSuccess);
        std::set<TVgMeshFace> out;
        for (TVgMeshFace f : {one, two})
            if (f) out.insert(f);
        return out;
    }
    /* The corner set of the pair, NULL for none (the mesh keeps its own
     * reference). */
    TVgObject CornerOf(TVgObject of, TVgMeshVertex v, TVgMeshFace f) {
        TVgObject set = nullptr;
        EXPECT_EQ(VgMesh_GetCornerAttributeSet(of, v, f, &set), kVgSuccess);
        if (set) VgObject_Dispose(set);
        return set;
    }
    /* Every corner slot of the mesh names a corner the mesh holds. */
    bool SlotsNameLiveCorners() {
        std::set<const TVgMeshCorner *> live;
        for (const TVgMeshCorner *c = m->cornerHead; c; c = c->next) live.insert(c);
        TVgMeshIterator it;
        for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(mesh, &it); e; e = ZiMesh_NextMeshEdge(&it))
            for (const TVgMeshCorner *c : e->corners)
                if (c && !live.count(c)) return false;
        return true;
    }
    /* The corners each pair of the mesh reads, as (vertex number, face
     * number) -> the set's value, and the distinct (vertex, set) uses they
     * make: the count of corner records a mesh whose every corner can be
     * read must hold. */
    std::map<std::pair<uint32_t, uint32_t>, float> ReadCorners(TVgObject of, uint32_t *distinct) {
        std::map<std::pair<uint32_t, uint32_t>, float> out;
        std::set<std::pair<TVgMeshVertex, TVgObject>> uses;
        TVgMeshIterator vertices, faces;
        for (TVgMeshVertex v = VgMesh_FirstMeshVertex(of, &vertices); v; v = VgMesh_NextMeshVertex(&vertices))
            for (TVgMeshFace f = VgMesh_FirstVertexFace(v, &faces); f; f = VgMesh_NextVertexFace(&faces)) {
                TVgObject set = CornerOf(of, v, f);
                if (set == nullptr) continue;
                uint32_t vi = 0, fi = 0;
                EXPECT_EQ(VgMesh_GetVertexIndex(of, v, &vi), kVgSuccess);
                EXPECT_EQ(VgMesh_GetFaceIndex(of, f, &fi), kVgSuccess);
                float control = 0;
                EXPECT_TRUE(Value(set, kVgAttributeTypeSpecularControl, &control));
                out[{vi, fi}] = control;
                uses.insert({v, set});
            }
        *distinct = (uint32_t)uses.size();
        return out;
    }
    TVgObject Control(float value) { return NewSet(kVgAttributeTypeSpecularControl, value); }
    static bool Value(TVgObject set, TVgAttributeType type, float *value) {
        return set && ZiAttributeSet_Get(set, type, value) == kVgSuccess;
    }
    /* Draws the mesh face by face; the vertices drawn, and how many came
     * with a set. */
    std::pair<uint32_t, uint32_t> DrawFaces() {
        gVertices = gWithSet = 0;
        Loop(view, 'mxcr', CountMeta, [&] { EXPECT_EQ(ZiGeometry_Submit(mesh, view), kVgSuccess); });
        return {gVertices, gWithSet};
    }
};

/* A face that passes v0 twice, not in a row, with a neighbour along two
 * of its edges: the neighbour walk of the face, and of its one contour,
 * ends, and answers the neighbour, at most once for each of the two places
 * the faces meet (v0 v3 along one shared edge, v2 v0 along the other). */
TEST_F(MeshExportedTest, TheNeighboursOfAFacePassingAVertexTwiceAreWalkedToTheEnd) {
    TVgMeshVertex v[5] = {V(0, 0), V(2, 2), V(1, 3), V(3, 1), V(-2, 0)};
    TVgMeshFace face = F({v[4], v[0], v[3], v[2], v[0]});
    ASSERT_NE(face, nullptr);
    uint32_t n = 0;
    ASSERT_EQ(VgMesh_GetFaceNumVertices(mesh, face, &n), kVgSuccess);
    ASSERT_EQ(n, 5u) << "the face keeps both passages of v0";
    TVgMeshFace neighbour = F({v[3], v[1], v[2], v[0]});
    ASSERT_NE(neighbour, nullptr);
    ASSERT_EQ(EdgeFaces(EdgesBetween(v[0], v[3])[0]), (std::set<TVgMeshFace>{face, neighbour}));

    std::vector<TVgMeshFace> walked;
    TVgMeshIterator it;
    for (TVgMeshFace f = VgMesh_FirstFaceFace(face, &it); f && walked.size() < 50; f = VgMesh_NextFaceFace(&it))
        walked.push_back(f);
    ASSERT_FALSE(walked.empty());
    EXPECT_LE(walked.size(), 2u);
    EXPECT_EQ(std::set<TVgMeshFace>(walked.begin(), walked.end()), std::set<TVgMeshFace>{neighbour});

    std::vector<TVgMeshNode *> ring;
    TVgMeshRing *contour = ZiMesh_FaceNode(face)->rings;
    for (TVgMeshNode *f = ZiMesh_FirstRingFace(contour, &it); f && ring.size() < 50; f = ZiMesh_NextRingFace(&it))
        ring.push_back(f);
    EXPECT_EQ(ring.size(), walked.size()) << "the one-contour walk answers as the face walk";
    EXPECT_EQ(std::set<TVgMeshNode *>(ring.begin(), ring.end()), std::set<TVgMeshNode *>{ZiMesh_FaceNode(neighbour)});

    /* the neighbour passes each vertex once: it meets the face in one run
     * (v2 v0 v3, along both shared edges) */
    walked.clear();
    for (TVgMeshFace f = VgMesh_FirstFaceFace(neighbour, &it); f && walked.size() < 50; f = VgMesh_NextFaceFace(&it))
        walked.push_back(f);
    EXPECT_EQ(std::set<TVgMeshFace>(walked.begin(), walked.end()), std::set<TVgMeshFace>{face});
    EXPECT_LT(walked.size(), 50u);
}

/* Random faces over a few vertices, some passing a vertex twice: every
 * neighbour walk ends, answers only faces that share a vertex with the
 * walked face, and, through the edge walk, each edge once. */
TEST_F(MeshExportedTest, NeighbourWalksOfRandomFacesEndAndAnswerOnlyNeighbours) {
    std::mt19937 rng(38);
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        mesh = Own(VgMesh_New());
        m = ZiMesh_GetPrivate(mesh);
        std::vector<TVgMeshVertex> v;
        for (int i = 0; i < 7; ++i) v.push_back(V((float)(rng() % 5), (float)(rng() % 5)));
        for (int k = 0; k < 6; ++k) {
            std::vector<TVgMeshVertex> cycle;
            const int length = 3 + (int)(rng() % 4);
            for (int i = 0; i < length; ++i) cycle.push_back(v[rng() % v.size()]);
            F(cycle);
        }
        EXPECT_EQ(WalkEdges(mesh).size(), FaceEdges(mesh).size());
        TVgMeshIterator faces, it, around;
        for (TVgMeshFace face = VgMesh_FirstMeshFace(mesh, &faces); face; face = VgMesh_NextMeshFace(&faces)) {
            std::set<TVgMeshFace> touching;
            for (TVgMeshVertex x = VgMesh_FirstFaceVertex(face, &it); x; x = VgMesh_NextFaceVertex(&it))
                for (TVgMeshFace f = VgMesh_FirstVertexFace(x, &around); f; f = VgMesh_NextVertexFace(&around))
                    if (f != face) touching.insert(f);
            uint32_t steps = 0;
            for (TVgMeshFace f = VgMesh_FirstFaceFace(face, &it); f && steps < 500; f = VgMesh_NextFaceFace(&it)) {
                ++steps;
                EXPECT_TRUE(touching.count(f)) << "a face that does not touch the walked one";
            }
            EXPECT_LT(steps, 500u) << "the walk does not end";
        }
    }
}

/* Marks of an earlier walk and a vertex waiting in the component of new
 * vertices hide no edge: each edge is walked once, delayed or not, and
 * the count agrees with the walk. */
TEST_F(MeshExportedTest, TheEdgeWalkGivesEveryEdgeOnceWhileUpdatesAreDelayed) {
    for (bool countFirst : {true, false}) {
        SCOPED_TRACE(countFirst ? "counted, then walked" : "walked, then counted");
        mesh = Own(VgMesh_New());
        TVgMeshVertex v0 = V(0, 0), v1 = V(1, 0), v2 = V(0, 1);
        ASSERT_NE(F({v0, v1, v2}), nullptr);
        ASSERT_EQ(Edges(mesh), 3u);
        ASSERT_EQ(VgMesh_DelayUpdates(mesh), kVgSuccess);
        TVgMeshVertex v3 = V(-1, 1);
        ASSERT_NE(F({v0, v2, v3}), nullptr);
        ASSERT_EQ(Components(mesh), 2u) << "the new vertex waits in a component of its own";
        uint32_t counted = countFirst ? Edges(mesh) : 0;
        std::vector<TVgMeshEdge> walked = WalkEdges(mesh);
        if (!countFirst) counted = Edges(mesh);
        EXPECT_EQ(counted, 5u);
        EXPECT_EQ(walked.size(), 5u);
        EXPECT_EQ(std::set<TVgMeshEdge>(walked.begin(), walked.end()), FaceEdges(mesh));
        ASSERT_EQ(VgMesh_ResumeUpdates(mesh), kVgSuccess);
        EXPECT_EQ(Components(mesh), 1u);
        EXPECT_EQ(Edges(mesh), 5u);
        EXPECT_EQ(WalkEdges(mesh).size(), 5u);
    }
}

/* A face that runs along a-b twice, next to a triangle on a-b, cannot
 * share that one edge for both passages: it is built of edges of its own,
 * and the structure holds. */
TEST_F(MeshExportedTest, AFaceAlongOneEdgeTwiceBesideATriangleMakesEdgesOfItsOwn) {
    TVgMeshVertex a = V(0, 0), b = V(1, 0), c = V(1, 1), d = V(0, -1), e = V(0.5f, 2);
    ASSERT_NE(F({a, b, e}), nullptr);
    TVgMeshFace twice = F({a, b, c, a, b, d});
    ASSERT_NE(twice, nullptr);
    EXPECT_TRUE(ZiMesh_CheckRings(mesh));
    EXPECT_EQ(Edges(mesh), 9u) << "the triangle's three and six of the face's own";
    EXPECT_EQ(FaceEdges(mesh).size(), 9u);
    uint32_t n = 0;
    ASSERT_EQ(VgMesh_GetFaceNumVertices(mesh, twice, &n), kVgSuccess);
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(EdgesBetween(a, b).size(), 3u);
}

/* Two edges join a and b, each with a free side (a third triangle on a-b
 * got an edge of its own; then the first was deleted): a face along a-b
 * takes the first of them in a's ring order. */
TEST_F(MeshExportedTest, AFaceAlongAPairOfTwoFreeSidedEdgesJoinsTheFirstInRingOrder) {
    TVgMeshVertex a = V(0, 0), b = V(1, 0);
    TVgMeshFace first = F({a, b, V(0.5f, 1)});
    ASSERT_NE(F({b, a, V(0.5f, -1)}), nullptr);
    ASSERT_NE(F({a, b, V(0.5f, 2)}), nullptr);
    ASSERT_EQ(EdgesBetween(a, b).size(), 2u);
    ASSERT_EQ(VgMesh_FaceDelete(mesh, first), kVgSuccess);
    const std::vector<TVgMeshEdge> pair = EdgesBetween(a, b);
    ASSERT_EQ(pair.size(), 2u);
    for (TVgMeshEdge e : pair) ASSERT_EQ(EdgeFaces(e).size(), 1u);
    TVgMeshFace joining = F({a, b, V(2, 2)});
    ASSERT_NE(joining, nullptr);
    EXPECT_TRUE(EdgeFaces(pair[0]).count(joining)) << "the first edge in ring order";
    EXPECT_EQ(EdgeFaces(pair[1]).size(), 1u);
    EXPECT_TRUE(ZiMesh_CheckRings(mesh));
}

/* A deleted face whose edges stay (its neighbours hold them) leaves no
 * slot naming a corner it released: a new face on the same edges, made
 * either way round and read before or after the update, has no corner at
 * any of its vertices, draws, and is deleted again. */
TEST_F(MeshExportedTest, AFaceMadeWhereADeletedOneHadCornersHasNone) {
    for (int variant = 0; variant < 4; ++variant)
        for (int at = 0; at < 3; ++at) {
            const bool delayed = variant & 1, reversed = variant & 2;
            SCOPED_TRACE(std::string(delayed ? "delayed, " : "") + (reversed ? "made the other way round, " : "") +
                         "the corner at vertex " + std::to_string(at));
            mesh = Own(VgMesh_New());
            m = ZiMesh_GetPrivate(mesh);
            TVgMeshVertex t[3] = {V(0, 0), V(2, 0), V(1, 2)};
            /* a neighbour across each edge of the triangle */
            ASSERT_NE(F({t[1], t[0], V(1, -1)}), nullptr);
            ASSERT_NE(F({t[2], t[1], V(2.5f, 1.5f)}), nullptr);
            ASSERT_NE(F({t[0], t[2], V(-0.5f, 1.5f)}), nullptr);
            TVgMeshFace face = F({t[0], t[1], t[2]});
            ASSERT_NE(face, nullptr);
            ASSERT_EQ(VgMesh_SetCornerAttributeSet(mesh, t[at], face, Control(4)), kVgSuccess);
            if (delayed) {
                ASSERT_EQ(VgMesh_DelayUpdates(mesh), kVgSuccess);
            }
            ASSERT_EQ(VgMesh_FaceDelete(mesh, face), kVgSuccess);
            EXPECT_EQ(Edges(mesh), 9u) << "every edge of the triangle kept by a neighbour";
            EXPECT_EQ(Corners(mesh), 0u);
            EXPECT_TRUE(SlotsNameLiveCorners());
            TVgMeshFace again = reversed ? F({t[0], t[2], t[1]}) : F({t[0], t[1], t[2]});
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(Edges(mesh), 9u);
            for (TVgMeshVertex x : t) EXPECT_EQ(CornerOf(mesh, x, again), nullptr);
            if (delayed) {
                ASSERT_EQ(VgMesh_ResumeUpdates(mesh), kVgSuccess);
            }
            for (TVgMeshVertex x : t) EXPECT_EQ(CornerOf(mesh, x, again), nullptr);
            EXPECT_EQ(DrawFaces(), std::make_pair(12u, 0u)) << "four triangles, no vertex with a set";
            ASSERT_EQ(VgMesh_FaceDelete(mesh, again), kVgSuccess);
            EXPECT_EQ(Corners(mesh), 0u);
        }
}

/* A face turned into a hole of a face it shares vertices with: where both
 * had a corner the container's stays and the other goes, so every corner
 * held can be read, and a duplicate and a file read back hold the same
 * corners; turned back into a face, it keeps those that stayed. */
TEST_F(MeshExportedTest, AHoleThatSharesVerticesWithItsFaceLeavesOneCornerAPair) {
    for (bool sameSet : {false, true}) {
        SCOPED_TRACE(sameSet ? "one set at p for both" : "a set of each at p");
        mesh = Own(VgMesh_New());
        m = ZiMesh_GetPrivate(mesh);
        TVgMeshVertex p = V(0, 3), q = V(0, -3), r = V(2, 0), s = V(1, 0);
        TVgMeshFace outline = F({p, q, r}), hole = F({p, s, q});
        ASSERT_TRUE(outline && hole);
        TVgObject atP = Control(1);
        ASSERT_EQ(VgMesh_SetCornerAttributeSet(mesh, p, outline, atP), kVgSuccess);
        ASSERT_EQ(VgMesh_SetCornerAttributeSet(mesh, p, hole, sameSet ? atP : Control(2)), kVgSuccess);
        ASSERT_EQ(VgMesh_SetCornerAttributeSet(mesh, q, hole, Control(3)), kVgSuccess);
        ASSERT_EQ(VgMesh_SetCornerAttributeSet(mesh, s, hole, Control(4)), kVgSuccess);
        TVgMeshContour contour = VgMesh_FaceToContour(mesh, outline, hole);
        ASSERT_NE(contour, nullptr);
        EXPECT_EQ(Corners(mesh), 3u);
        EXPECT_EQ(CornerOf(mesh, p, outline), atP);
        uint32_t distinct = 0;
        const auto corners = ReadCorners(mesh, &distinct);
        EXPECT_EQ(distinct, Corners(mesh)) << "a corner held that no pair reads";
        EXPECT_EQ(corners.size(), 3u);

        TVgObject copy = Own(VgObject_Duplicate(mesh));
        ASSERT_NE(copy, nullptr);
        uint32_t copied = 0;
        EXPECT_EQ(ReadCorners(copy, &copied), corners);
        EXPECT_EQ(Corners(copy), Corners(mesh));

        /* deleting the face takes every corner with it */
        TVgObject other = Own(VgObject_Duplicate(mesh));
        ASSERT_NE(other, nullptr);
        TVgMeshIterator it;
        ASSERT_EQ(VgMesh_FaceDelete(other, VgMesh_FirstMeshFace(other, &it)), kVgSuccess);

        TVgMeshFace back = VgMesh_ContourToFace(mesh, contour);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Corners(mesh), 3u);
        EXPECT_EQ(CornerOf(mesh, p, outline), atP);
        EXPECT_EQ(CornerOf(mesh, p, back), nullptr) << "released when it became a hole";
        ASSERT_EQ(VgMesh_FaceDelete(mesh, outline), kVgSuccess);
        ASSERT_EQ(VgMesh_FaceDelete(mesh, back), kVgSuccess);
        EXPECT_EQ(Corners(mesh), 0u) << "each use counted once";
        EXPECT_EQ(Corners(other), 0u);
    }
}
