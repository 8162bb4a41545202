/*
 * Corners, shared by the pairs of one vertex that carry the same set, and
 * released with the faces that use them; and the walks over a mesh: the
 * empty cases, edges each once, the faces around vertices and faces, a
 * face's contours, and the faces across a contour; the neighbour walk of a
 * closed pillow, and of random faces against the faces gathered edge by
 * edge and vertex by vertex and against the walk as it answered before.
 */
#include "MeshFixture.h"

#include <random>

class MeshCornerTest : public MeshTest {
protected:
    /* A fan of three triangles around o. */
    void SetUp() override {
        MeshTest::SetUp();
        o = Vertex(0, 0);
        for (int i = 0; i < 4; ++i) rim.push_back(Vertex((float)std::cos(i), (float)std::sin(i)));
        for (int i = 0; i < 3; ++i) faces.push_back(Face({o, rim[i], rim[i + 1]}));
    }
    TVgObject Corner(TVgMeshNode *v, TVgMeshNode *f) {
        TVgObject set = nullptr;
        EXPECT_EQ(ZiMesh_CornerGetAttributeSet(mesh, v, f, &set), kVgSuccess);
        if (set) ZiObject_Dispose(set); /* the mesh holds its own */
        return set;
    }
    TVgMeshNode *o = nullptr;
    std::vector<TVgMeshNode *> rim, faces;
};

TEST_F(MeshCornerTest, PairsOfOneVertexShareTheCornerOfOneSet) {
    TVgObject set = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 1, 0});
    for (TVgMeshNode *f : faces) ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, o, f, set), kVgSuccess);
    EXPECT_EQ(NumCorners(), 1u);
    ASSERT_NE(m->cornerHead, nullptr);
    EXPECT_EQ(m->cornerHead->refCount, 3);
    for (TVgMeshNode *f : faces) EXPECT_EQ(Corner(o, f), set);
    EXPECT_EQ(Corner(rim[1], faces[0]), nullptr) << "a pair without a corner";
    /* the same set again changes no count; NULL takes the pair's use away */
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, o, faces[0], set), kVgSuccess);
    EXPECT_EQ(m->cornerHead->refCount, 3);
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, o, faces[0], nullptr), kVgSuccess);
    EXPECT_EQ(m->cornerHead->refCount, 2);
    EXPECT_EQ(Corner(o, faces[0]), nullptr);
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, rim[0], faces[0], nullptr), kVgSuccess);
    EXPECT_EQ(NumCorners(), 1u);
    /* an equal set of its own is another corner */
    TVgObject equal = NewSet(kVgAttributeTypeDiffuseColor, TVgColorRGB{0, 1, 0});
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, o, faces[0], equal), kVgSuccess);
    EXPECT_EQ(NumCorners(), 2u);

    /* a face that does not use the vertex: a notice, and nothing changes */
    log->Clear();
    EXPECT_EQ(ZiMesh_CornerSetAttributeSet(mesh, rim[3], faces[0], set), kVgFailure);
    EXPECT_TRUE(Posted(log->notices, kVgNoticeInvalidVertexFacePair, "ZiMesh_CornerSetAttributeSet: Vertex/Face pair is invalid"));
    TVgObject got = set;
    EXPECT_EQ(ZiMesh_CornerGetAttributeSet(mesh, rim[3], faces[0], &got), kVgFailure);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(NumCorners(), 2u);
}

TEST_F(MeshCornerTest, DeletedFacesReleaseTheirCornersWithoutRenumbering) {
    TVgObject shared = NewSet(), a = NewSet(), b = NewSet();
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, o, faces[0], shared), kVgSuccess);
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, o, faces[1], shared), kVgSuccess);
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, rim[1], faces[1], a), kVgSuccess);
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, rim[2], faces[2], b), kVgSuccess);
    ASSERT_EQ(NumCorners(), 3u);
    ASSERT_EQ(ZiMesh_FaceDelete(mesh, faces[1]), kVgSuccess);
    EXPECT_EQ(NumCorners(), 2u) << "the corner of a went with its face";
    EXPECT_EQ(m->cornerHead->refCount, 1) << "the shared corner keeps its other use";
    EXPECT_EQ(Corner(o, faces[0]), shared);
    /* the next corner takes the count as its index until the renumbering */
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, rim[3], faces[2], NewSet()), kVgSuccess);
    EXPECT_EQ(m->cornerTail->index, 2u);
    EXPECT_EQ(m->cornerTail->prev->index, 2u) << "b's corner kept its index";
    ZiMesh_UpdateIndices(m);
    EXPECT_EQ(m->cornerTail->index, 2u);
    EXPECT_EQ(m->cornerTail->prev->index, 1u);
}

/* A corner that cannot be made after the pair's old one was released
 * leaves the pair without a corner, and without a stale decomposition. */
TEST_F(MeshCornerTest, ACornerNotMadeLeavesThePairWithoutOne) {
    ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, o, faces[0], NewSet()), kVgSuccess);
    ASSERT_TRUE(ZiMesh_BuildFullDecomposition(mesh, &m->savedDecomposition, &m->faceTable));
    TVgObject other = NewSet();
    ZiMemory_FailAllocationAfter(1);
    EXPECT_EQ(ZiMesh_CornerSetAttributeSet(mesh, o, faces[0], other), kVgFailure);
    ZiMemory_FailAllocationAfter(0);
    EXPECT_EQ(Corner(o, faces[0]), nullptr);
    EXPECT_EQ(NumCorners(), 0u);
    EXPECT_EQ(m->savedDecomposition, nullptr);
    TVgMeshIterator it;
    for (TVgMeshNode *f = ZiMesh_FirstVertexFace(o, &it); f; f = ZiMesh_NextVertexFace(&it))
        EXPECT_EQ(ZiMesh_FindCorner(o, f), nullptr);
}

/* A face that passes one vertex twice (a bowtie through a, a hole that
 * touches its outline at p) has one corner there: what is set is what is
 * read and drawn, through edits that walk the vertex's fans anew, and
 * NULL takes it away. */
TEST_F(MeshCornerTest, AFacePassingAVertexTwiceKeepsOneCornerThere) {
    TVgMeshNode *a = Vertex(5, 0), *b = Vertex(6, 1), *c = Vertex(6, -1), *d = Vertex(4, 1), *e = Vertex(4, -1);
    TVgMeshNode *bowtie = Face({a, b, c, a, e, d});
    TVgMeshNode *p = Vertex(8, 3), *q = Vertex(8, -3), *r = Vertex(10, 0), *s = Vertex(9, 0);
    TVgMeshNode *outline = Face({p, q, r});
    ASSERT_NE(ZiMesh_FaceToContour(mesh, outline, Face({p, s, q})), nullptr);
    ASSERT_TRUE(bowtie && outline);
    const std::vector<std::pair<TVgMeshNode *, TVgMeshNode *>> pairs = {{a, bowtie}, {p, outline}};
    for (auto [v, f] : pairs) {
        TVgObject set = NewSet();
        ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, v, f, set), kVgSuccess);
        EXPECT_EQ(Corner(v, f), set);
        ASSERT_NE(ZiMesh_FindCorner(v, f), nullptr);
        EXPECT_EQ(ZiMesh_FindCorner(v, f)->attributeSet, set);
        /* a neighbour made and deleted at the vertex */
        TVgMeshNode *x = Vertex(v->point.x - 1, v->point.y - 3);
        ASSERT_EQ(ZiMesh_FaceDelete(mesh, Face({v, x, FaceVertices(f)[1]})), kVgSuccess);
        EXPECT_EQ(Corner(v, f), set);
        ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, v, f, set), kVgSuccess);
        EXPECT_EQ(m->cornerTail->refCount, 1) << "set again, still one use";
    }
    EXPECT_EQ(NumCorners(), 2u);
    for (auto [v, f] : pairs) {
        ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, v, f, nullptr), kVgSuccess);
        EXPECT_EQ(Corner(v, f), nullptr);
        EXPECT_EQ(ZiMesh_FindCorner(v, f), nullptr);
    }
    EXPECT_EQ(NumCorners(), 0u);
}

class MeshIteratorTest : public MeshTest {
protected:
    template <typename T>
    static std::multiset<T> Multi(const std::vector<T> &v) {
        return std::multiset<T>(v.begin(), v.end());
    }
    std::vector<TVgMeshNode *> VertexFaces(TVgMeshNode *v) {
        std::vector<TVgMeshNode *> out;
        TVgMeshIterator it;
        for (TVgMeshNode *f = ZiMesh_FirstVertexFace(v, &it); f; f = ZiMesh_NextVertexFace(&it)) out.push_back(f);
        return out;
    }
    std::vector<TVgMeshNode *> FaceFaces(TVgMeshNode *face) {
        std::vector<TVgMeshNode *> out;
        TVgMeshIterator it;
        for (TVgMeshNode *f = ZiMesh_FirstFaceFace(face, &it); f; f = ZiMesh_NextFaceFace(&it)) out.push_back(f);
        return out;
    }
};

TEST_F(MeshIteratorTest, EmptyMeshesAndLooseVerticesGiveNothing) {
    TVgMeshIterator it;
    EXPECT_EQ(ZiMesh_FirstMeshComponent(mesh, &it), nullptr);
    EXPECT_EQ(ZiMesh_FirstMeshVertex(mesh, &it), nullptr);
    EXPECT_EQ(ZiMesh_FirstMeshFace(mesh, &it), nullptr);
    EXPECT_EQ(ZiMesh_FirstMeshEdge(mesh, &it), nullptr);
    EXPECT_EQ(ZiMesh_FirstMeshComponent(NewSet(), &it), nullptr) << "not a mesh";
    TVgMeshNode *loose = Vertex(0, 0);
    EXPECT_EQ(ZiMesh_FirstVertexEdge(loose, &it), nullptr);
    EXPECT_EQ(ZiMesh_FirstVertexVertex(loose, &it), nullptr);
    EXPECT_EQ(ZiMesh_FirstVertexFace(loose, &it), nullptr);
    TVgMeshNode *a = Vertex(1, 0), *b = Vertex(1, 1), *c = Vertex(0, 1);
    Face({a, b, c});
    EXPECT_EQ(Edges().size(), 3u) << "the loose vertex is passed over";
    EXPECT_EQ(NumComponents(), 2u);
}

TEST_F(MeshIteratorTest, TwoTrianglesShowEachEdgeOnceAndEachOtherOnce) {
    TVgMeshNode *a = Vertex(0, 0), *b = Vertex(1, 0), *c = Vertex(0.5f, 1), *d = Vertex(0.5f, -1);
    TVgMeshNode *abc = Face({a, b, c}), *bad = Face({b, a, d});
    const std::vector<TVgMeshEdgeRecord *> edges = Edges();
    EXPECT_EQ(edges.size(), 5u);
    EXPECT_EQ(std::set<TVgMeshEdgeRecord *>(edges.begin(), edges.end()).size(), 5u);
    EXPECT_EQ(FaceFaces(abc), std::vector<TVgMeshNode *>{bad});
    EXPECT_EQ(FaceFaces(bad), std::vector<TVgMeshNode *>{abc});
    /* at a boundary vertex the walk leaves the boundary side out */
    EXPECT_EQ(VertexFaces(c), std::vector<TVgMeshNode *>{abc});
    EXPECT_EQ(Multi(VertexFaces(a)), Multi(std::vector<TVgMeshNode *>{abc, bad}));
    /* the faces across a contour, once per edge, the boundary passed over */
    TVgMeshIterator it;
    std::vector<TVgMeshNode *> across;
    for (TVgMeshNode *f = ZiMesh_FirstContourFace(abc->rings, &it); f; f = ZiMesh_NextContourFace(&it))
        across.push_back(f);
    EXPECT_EQ(across, std::vector<TVgMeshNode *>{bad});
    TVgMeshComponentRecord *component = a->component;
    std::vector<TVgMeshNode *> members;
    for (TVgMeshNode *v = ZiMesh_FirstComponentVertex(component, &it); v; v = ZiMesh_NextComponentVertex(&it))
        members.push_back(v);
    EXPECT_EQ(Multi(members), Multi(std::vector<TVgMeshNode *>{a, b, c, d}));
    uint32_t n = 0;
    for (TVgMeshEdgeRecord *e = ZiMesh_FirstComponentEdge(component, &it); e; e = ZiMesh_NextComponentEdge(&it)) ++n;
    EXPECT_EQ(n, 5u);
}

TEST_F(MeshIteratorTest, AClosedFanGivesEachFaceOnceAndAFaceItsContoursInOrder) {
    TVgMeshNode *o = Vertex(0, 0);
    std::vector<TVgMeshNode *> rim, fan;
    for (int i = 0; i < 5; ++i) rim.push_back(Vertex((float)std::cos(i * 1.25), (float)std::sin(i * 1.25)));
    for (int i = 0; i < 5; ++i) fan.push_back(Face({o, rim[i], rim[(i + 1) % 5]}));
    EXPECT_EQ(Multi(VertexFaces(o)), Multi(fan));
    TVgBoolean boundary;
    ZiMesh_GetVertexOnBoundary(mesh, o, &boundary);
    EXPECT_EQ(boundary, kVgFalse);
    ZiMesh_GetVertexOnBoundary(mesh, rim[0], &boundary);
    EXPECT_EQ(boundary, kVgTrue);

    /* a face with a hole: the outline's vertices, then the hole's */
    std::vector<TVgMeshNode *> outer, inner;
    for (int i = 0; i < 4; ++i) {
        const float x = (float)(i == 1 || i == 2), y = (float)(i >= 2);
        outer.push_back(Vertex(4 * x + 10, 4 * y));
        inner.push_back(Vertex(2 * x + 11, 2 * y + 1));
    }
    TVgMeshNode *square = Face(outer), *hole = Face({inner[3], inner[2], inner[1], inner[0]});
    TVgMeshRing *contour = ZiMesh_FaceToContour(mesh, square, hole);
    TVgMeshIterator it;
    std::vector<TVgMeshRing *> contours;
    for (TVgMeshRing *r = ZiMesh_FirstFaceContour(square, &it); r; r = ZiMesh_NextFaceContour(&it)) contours.push_back(r);
    ASSERT_EQ(contours.size(), 2u);
    EXPECT_EQ(contours[1], contour);
    const std::vector<TVgMeshNode *> walked = FaceVertices(square);
    ASSERT_EQ(walked.size(), 8u);
    EXPECT_EQ(Multi(std::vector<TVgMeshNode *>(walked.begin(), walked.begin() + 4)), Multi(outer));
    EXPECT_EQ(Multi(std::vector<TVgMeshNode *>(walked.begin() + 4, walked.end())), Multi(inner));
}

/* Two fans touching at one vertex: its walks cover both rings, in ring
 * order. */
TEST_F(MeshIteratorTest, AVertexOfTwoFansIsWalkedRingByRing) {
    TVgMeshNode *o = Vertex(0, 0);
    TVgMeshNode *a = Vertex(1, 0), *b = Vertex(1, 1), *c = Vertex(-1, 0), *d = Vertex(-1, -1);
    Face({o, a, b});
    Face({o, c, d});
    uint32_t rings = 0;
    for (TVgMeshRing *r = o->rings; r; r = r->next) ++rings;
    ASSERT_EQ(rings, 2u);
    std::vector<TVgMeshNode *> expected;
    for (TVgMeshRing *r = o->rings; r; r = r->next) {
        TVgMeshEdgeRef x = r->edge;
        do {
            expected.push_back(ZiMesh_DestRing(x)->owner);
            x = ZiMesh_Onext(x);
        } while (!ZiMeshEdgeRef_Equal(x, r->edge));
    }
    std::vector<TVgMeshNode *> walked;
    TVgMeshIterator it;
    for (TVgMeshNode *v = ZiMesh_FirstVertexVertex(o, &it); v; v = ZiMesh_NextVertexVertex(&it)) walked.push_back(v);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(Multi(walked), Multi(std::vector<TVgMeshNode *>{a, b, c, d}));
    TVgBoolean boundary;
    ZiMesh_GetVertexOnBoundary(mesh, o, &boundary);
    EXPECT_EQ(boundary, kVgTrue) << "two fans";
}

/* A square with a triangular hole made from a face, and a triangle on the
 * hole's vertices filling it: the faces across the hole are met only on
 * the square's later contour, and each face answers the other once. */
TEST_F(MeshIteratorTest, TheNeighbourWalkGoesOnToTheContoursAFaceGainedLater) {
    TVgMeshNode *square = Face({Vertex(0, 0), Vertex(4, 0), Vertex(4, 4), Vertex(0, 4)});
    TVgMeshNode *a = Vertex(1, 1), *b = Vertex(3, 1), *c = Vertex(2, 3);
    TVgMeshNode *hole = Face({c, b, a});
    ASSERT_TRUE(square && hole);
    ASSERT_NE(ZiMesh_FaceToContour(mesh, square, hole), nullptr);
    TVgMeshNode *triangle = Face({a, b, c});
    ASSERT_NE(triangle, nullptr);
    ASSERT_EQ(NumFaces(), 2u);
    EXPECT_EQ(FaceFaces(square), std::vector<TVgMeshNode *>{triangle});
    EXPECT_EQ(FaceFaces(triangle), std::vector<TVgMeshNode *>{square});
}

/* Two triangles on the same three vertices, each across every edge of the
 * other: at no vertex is there an edge between a face's two, and each face
 * answers the other once, however the pair is made. */
TEST_F(MeshIteratorTest, EachFaceOfAClosedPillowAnswersTheOtherOnce) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "made a c b, then a b c" : "made a b c, then a c b");
        mesh = Own(ZiMesh_New());
        m = ZiMesh_GetPrivate(mesh);
        TVgMeshNode *a = Vertex(0, 0), *b = Vertex(1, 0), *c = Vertex(0, 1);
        TVgMeshNode *first = reversed ? Face({a, c, b}) : Face({a, b, c});
        TVgMeshNode *second = reversed ? Face({a, b, c}) : Face({a, c, b});
        ASSERT_TRUE(first && second);
        ASSERT_EQ(NumEdges(), 3u);
        EXPECT_EQ(FaceFaces(first), std::vector<TVgMeshNode *>{second});
        EXPECT_EQ(FaceFaces(second), std::vector<TVgMeshNode *>{first});
        TVgMeshIterator it;
        std::vector<TVgMeshNode *> ring;
        for (TVgMeshNode *f = ZiMesh_FirstRingFace(first->rings, &it); f; f = ZiMesh_NextRingFace(&it)) ring.push_back(f);
        EXPECT_EQ(ring, std::vector<TVgMeshNode *>{second}) << "the one-contour walk";
    }
}

namespace {

bool IsNeighbour(TVgMeshEdgeRef q, TVgMeshRing *contour) {
    TVgMeshRing *left = ZiMesh_LeftRing(q);
    return left != contour && ZiMeshNode_Kind(left->owner) < ZcMeshNodeBoundary;
}

/* The neighbour walk as it answered before it turned round the vertices
 * in its first step: First tested only the face after each contour
 * reference; Next turned round each vertex from the arriving edge to the
 * leaving one. *firstTested tells whether the very first test answered. */
std::vector<TVgMeshNode *> EarlierNeighbourWalk(TVgMeshNode *face, bool *firstTested) {
    std::vector<TVgMeshNode *> out;
    *firstTested = false;
    TVgMeshRing *contour = face->rings;
    TVgMeshEdgeRef d{}, q{};
    bool found = false;
    for (; contour && !found; contour = found ? contour : contour->next) {
        d = contour->edge;
        do {
            q = ZiMesh_Onext(ZiMesh_InvRot(d));
            if ((found = IsNeighbour(q, contour))) break;
            d = ZiMesh_Onext(d);
        } while (!ZiMeshEdgeRef_Equal(d, contour->edge));
    }
    if (!found) return out;
    *firstTested = contour == face->rings && ZiMeshEdgeRef_Equal(d, contour->edge);
    out.push_back(ZiMesh_LeftRing(q)->owner);
    while (out.size() < 500) {
        q = ZiMesh_Onext(q);
        if (ZiMeshEdgeRef_Equal(q, ZiMesh_Rot(ZiMesh_Onext(d)))) {
            d = ZiMesh_Onext(d);
            if (ZiMeshEdgeRef_Equal(d, contour->edge)) {
                contour = contour->next;
                if (contour == NULL) break;
                d = contour->edge;
            }
            q = ZiMesh_InvRot(d);
        } else if (IsNeighbour(q, contour)) {
            out.push_back(ZiMesh_LeftRing(q)->owner);
        }
    }
    return out;
}

}  // namespace

/* Random faces over a few vertices, some passing a vertex twice, some
 * laid back on the vertices of another the other way round: the walk of
 * each face answers every face across one of its edges (gathered edge by
 * edge), and only faces around its vertices (gathered vertex by vertex);
 * a face whose first tested face was a neighbour is walked as before, and
 * every other walk that answered before answers at least what it did. */
TEST_F(MeshIteratorTest, TheNeighbourWalkAnswersEveryFaceAcrossAnEdgeAndKeepsTheAnswersThatWereRight) {
    std::mt19937 rng(42);
    int acrossButNothingBefore = 0, keptWalks = 0;
    for (int run = 0; run < 300; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        mesh = Own(ZiMesh_New());
        m = ZiMesh_GetPrivate(mesh);
        std::vector<TVgMeshNode *> v;
        for (int i = 0, n = 4 + (int)(rng() % 5); i < n; ++i) v.push_back(Vertex((float)(rng() % 5), (float)(rng() % 5)));
        std::vector<std::vector<TVgMeshNode *>> made;
        for (int k = 0, n = 3 + (int)(rng() % 7); k < n; ++k) {
            std::vector<TVgMeshNode *> cycle;
            if (!made.empty() && rng() % 4 == 0) {
                cycle = made[rng() % made.size()];
                std::reverse(cycle.begin(), cycle.end());
            } else {
                for (int i = 0, length = 3 + (int)(rng() % 3); i < length; ++i) cycle.push_back(v[rng() % v.size()]);
            }
            if (Face(cycle)) made.push_back(cycle);
        }
        for (TVgMeshNode *face : MeshFaces()) {
            std::set<TVgMeshNode *> across, touching;
            TVgMeshIterator it, around;
            for (TVgMeshEdgeRecord *e = ZiMesh_FirstFaceEdge(face, &it); e; e = ZiMesh_NextFaceEdge(&it)) {
                TVgMeshNode *sides[2] = {nullptr, nullptr};
                ASSERT_EQ(ZiMesh_GetEdgeFaces(mesh, e, &sides[0], &sides[1]), kVgSuccess);
                for (TVgMeshNode *f : sides)
                    if (f && f != face) across.insert(f);
            }
            for (TVgMeshNode *x = ZiMesh_FirstFaceVertex(face, &it); x; x = ZiMesh_NextFaceVertex(&it))
                for (TVgMeshNode *f = ZiMesh_FirstVertexFace(x, &around); f; f = ZiMesh_NextVertexFace(&around))
                    if (f != face) touching.insert(f);
            const std::vector<TVgMeshNode *> walked = FaceFaces(face);
            ASSERT_LT(walked.size(), 500u) << "the walk does not end";
            const std::set<TVgMeshNode *> answered(walked.begin(), walked.end());
            for (TVgMeshNode *f : across) EXPECT_TRUE(answered.count(f)) << "a face across an edge is not answered";
            for (TVgMeshNode *f : answered) EXPECT_TRUE(touching.count(f)) << "a face that does not touch the walked one";
            if (!across.empty()) {
                EXPECT_FALSE(walked.empty()) << "a face with a face across an edge answers nothing";
            }
            bool firstTested = false;
            const std::vector<TVgMeshNode *> before = EarlierNeighbourWalk(face, &firstTested);
            if (firstTested) {
                EXPECT_EQ(walked, before) << "a walk whose first tested face was a neighbour is walked as before";
                ++keptWalks;
            }
            for (TVgMeshNode *f : before) EXPECT_TRUE(answered.count(f)) << "a face answered before is not answered";
            if (!across.empty() && before.empty()) ++acrossButNothingBefore;
        }
    }
    EXPECT_GT(keptWalks, 200) << "walks that kept their answers";
    EXPECT_GT(acrossButNothingBefore, 100) << "walks that answered nothing before for a face with a face across an edge";
}
