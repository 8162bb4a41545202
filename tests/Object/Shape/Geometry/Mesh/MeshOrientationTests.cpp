/*
 * The orientation a mesh's update gives its parts, through the exports:
 * faces made against their neighbours, with pinched faces among them that
 * run through a vertex twice and enclose area, and a hole put into a
 * triangle naming a vertex twice, each mesh made with its
 * updates delayed and with each face its own update. After the update
 * every edge two faces share is run in opposite directions by them, and
 * drawn with back faces culled, by the wireframe and by the interactive
 * renderer, the mesh shows from one side all it shows unculled and nothing
 * from the other. A face that encloses no area is left as it was made.
 */
#include "MeshOrientation.h"
#include "WireFrameViewTest.h"

#include "VG3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using mesh_orientation::EnclosesArea;
using mesh_orientation::Outline;
using mesh_orientation::SameWayEdges;
using mesh_orientation::SharedEdges;

/* Seven vertices in the plane z = 0: a strip of triangles 0-1-2, 1-2-3,
 * 3-2-4 from left to right, and beyond it 5 and 6, which pinched faces
 * reach out to from 3. */
const TVgPoint3D kPoints[7] = {{-2, 0, 0}, {0, -1.5f, 0}, {0, 1.5f, 0}, {2, 0, 0}, {2, 3, 0}, {4, -1, 0}, {4, 2, 0}};

struct Made {
    const char *name;
    std::vector<std::vector<int>> faces;
    int shared; /* edges two faces enclosing area share */
};

const Made kMade[] = {
    /* (0 1 2) and (1 2 3) run 1-2 the same way; the pinched face's loop
     * 3 2 4 shares 2-3 with (1 2 3) */
    {"two triangles against each other and a pinched face", {{0, 1, 2}, {1, 2, 3}, {3, 2, 4, 3, 5}}, 2},
    {"a strip ending in a pinched face", {{0, 1, 2}, {1, 2, 3}, {3, 2, 4}, {4, 3, 5, 3, 6}}, 3},
    /* the first two agree; the pinched face runs 3-2 the way (2 1 3) does */
    {"a pinched face against the triangle it meets", {{0, 1, 2}, {2, 1, 3}, {3, 2, 4, 3, 5}}, 2},
    {"a strip whose pinched end runs against it", {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}, {3, 4, 6, 4, 5}}, 3},
};

class MeshOrientationTest : public WireFrameViewTest {
protected:
    MeshOrientationTest() : WireFrameViewTest(64, 64, {-5, 5, 5, -5}) {}

    TVgObject Own(TVgObject o) {
        if (o) owned.push_back(o);
        return o;
    }
    void TearDown() override {
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) VgObject_Dispose(*it);
        WireFrameViewTest::TearDown();
    }

    /* The mesh of the faces over the points, made with its updates delayed
     * or each face its own update; the faces as handles, in the order made.
     * Each face made is handed to the step given, with the faces so far. */
    TVgObject Make(const std::vector<std::vector<int>> &faces, bool delayed, std::vector<TVgMeshFace> *handles,
                   const std::vector<TVgPoint3D> &points = {std::begin(kPoints), std::end(kPoints)},
                   const std::function<void(TVgObject, const std::vector<TVgMeshFace> &)> &step = nullptr) {
        TVgObject mesh = Own(VgMesh_New());
        if (delayed) {
            EXPECT_EQ(VgMesh_DelayUpdates(mesh), kVgSuccess);
        }
        std::vector<TVgMeshVertex> v;
        for (const TVgPoint3D &p : points) {
            const TVgVertex3D data = {p, nullptr};
            v.push_back(VgMesh_VertexNew(mesh, &data));
        }
        for (const auto &f : faces) {
            std::vector<TVgMeshVertex> cycle;
            for (int i : f) cycle.push_back(v[i]);
            handles->push_back(VgMesh_FaceNew(mesh, (uint32_t)cycle.size(), cycle.data(), nullptr));
            EXPECT_NE(handles->back(), nullptr);
            if (step) step(mesh, *handles);
        }
        if (delayed) {
            EXPECT_EQ(VgMesh_ResumeUpdates(mesh), kVgSuccess);
        }
        return mesh;
    }

    /* The pixels the mesh lights, seen from the side of z the sign gives,
     * its back faces drawn or culled. */
    size_t Lit(TVgObject mesh, TVgObjectType rendererType, float side, TVgBackfacingStyle backfacing) {
        TVgObject r = VgRenderer_NewFromType(rendererType);
        EXPECT_NE(r, nullptr);
        if (r == nullptr) return 0;
        EXPECT_EQ(VgView_SetRenderer(view, r), kVgSuccess);
        VgObject_Dispose(r);
        const TVgCameraPlacement placement = {{0, 0, 10 * side}, {0, 0, 0}, {0, 1, 0}};
        EXPECT_EQ(VgCamera_SetPlacement(cameraObject, &placement), kVgSuccess);
        pixels.assign(pixels.size(), 0);
        EXPECT_EQ(VgView_StartRendering(view), kVgSuccess);
        TVgViewStatus status;
        do {
            EXPECT_EQ(VgBackfacingStyle_Submit(backfacing, view), kVgSuccess);
            EXPECT_EQ(VgObject_Submit(mesh, view), kVgSuccess);
        } while ((status = VgView_EndRendering(view)) == kVgViewStatusRetraverse);
        EXPECT_EQ(status, kVgViewStatusDone);
        return (size_t)std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; });
    }

    /* Drawn by the wireframe and by the interactive renderer with back
     * faces culled, the mesh shows from one side all it shows unculled and
     * nothing from the other. */
    void ExpectDrawnFromOneSide(TVgObject mesh, const std::string &what) {
        const struct {
            const char *name;
            TVgObjectType type;
        } renderers[] = {{"wireframe", kVgRendererTypeWireFrame}, {"interactive", kVgRendererTypeInteractive}};
        for (const auto &r : renderers) {
            const std::string how = what + ", " + r.name;
            const size_t front = Lit(mesh, r.type, 1, kVgBackfacingStyleCulled);
            const size_t back = Lit(mesh, r.type, -1, kVgBackfacingStyleCulled);
            const float facing = front > back ? 1.0f : -1.0f;
            const size_t whole = Lit(mesh, r.type, facing, kVgBackfacingStyleBoth);
            EXPECT_GT(whole, 0u) << how;
            EXPECT_EQ(std::min(front, back), 0u) << how << ": drawn from both sides with back faces culled";
            EXPECT_EQ(std::max(front, back), whole) << how << ": culled from the side the faces face";
        }
    }

    std::vector<TVgObject> owned;
};

/* Every mesh of the table, made either way: its parts orientable, every
 * shared edge run both ways, and from one side the culled picture is the
 * whole picture while from the other nothing is drawn, in both renderers;
 * each face holds its vertices as made or turned round whole. */
TEST_F(MeshOrientationTest, EveryFaceThatEnclosesAreaAgreesWithItsNeighboursAfterTheUpdate) {
    for (const Made &made : kMade)
        for (bool delayed : {true, false}) {
            const std::string what = std::string(made.name) + (delayed ? ", updates delayed" : ", face by face");
            std::vector<TVgMeshFace> faces;
            TVgObject mesh = Make(made.faces, delayed, &faces);
            TVgBoolean orientable = kVgFalse;
            ASSERT_EQ(VgMesh_GetOrientable(mesh, &orientable), kVgSuccess);
            EXPECT_TRUE(orientable) << what;
            EXPECT_EQ(SharedEdges(mesh), made.shared) << what << ": the edges the faces share";
            EXPECT_EQ(SameWayEdges(mesh), 0) << what << ": shared edges run the same way by both faces";
            for (TVgMeshFace f : faces) EXPECT_TRUE(EnclosesArea(f)) << what;
            ExpectDrawnFromOneSide(mesh, what);
        }
}

/* A hole put into a triangle naming a vertex twice, whose outline encloses
 * no area: the face is drawn over its hole, and the hole's edges are the
 * face's edges to its neighbours. The triangle (5 6 6) lies within the
 * hole (0 1 2), which runs 0-1 the way (0 1 3) runs it; (3 1 4) agrees
 * with (0 1 3), so the face with the hole is the one its part turns. The
 * hole is put in before the other two faces are made, between them or
 * after them; the mesh made with its updates delayed and face by face.
 * After the update the hole runs against (0 1 3), and with back faces
 * culled the mesh shows from one side all it shows unculled. */
TEST_F(MeshOrientationTest, AFaceWhoseHoleEnclosesAreaTurnsWithItsPart) {
    const std::vector<TVgPoint3D> points = {{-2, -1, 0}, {2, -1, 0},   {0, 2, 0},      {0, -4, 0},
                                            {3, -4, 0},  {0, 0.5f, 0}, {0.3f, 0.5f, 0}};
    const std::vector<std::vector<int>> faces = {{5, 6, 6}, {0, 1, 2}, {0, 1, 3}, {3, 1, 4}};
    const struct {
        const char *name;
        size_t madeBefore; /* faces made when the hole is put in */
    } orders[] = {{"the hole put in first", 2}, {"the hole put in between", 3}, {"the hole put in last", 4}};
    for (const auto &order : orders)
        for (bool delayed : {true, false}) {
            const std::string what = std::string(order.name) + (delayed ? ", updates delayed" : ", face by face");
            std::vector<TVgMeshFace> handles;
            TVgObject mesh =
                Make(faces, delayed, &handles, points, [&](TVgObject m, const std::vector<TVgMeshFace> &made) {
                    if (made.size() == order.madeBefore) {
                        EXPECT_NE(VgMesh_FaceToContour(m, made[0], made[1]), nullptr) << what;
                    }
                });
            ASSERT_EQ(handles.size(), faces.size()) << what;
            uint32_t contours = 0;
            EXPECT_EQ(VgMesh_GetFaceNumContours(mesh, handles[0], &contours), kVgSuccess);
            EXPECT_EQ(contours, 2u) << what;
            EXPECT_FALSE(mesh_orientation::WalkEnclosesArea(Outline(handles[0]))) << what << ": its outline";
            EXPECT_TRUE(EnclosesArea(handles[0])) << what << ": the face with its hole";
            TVgBoolean orientable = kVgFalse;
            ASSERT_EQ(VgMesh_GetOrientable(mesh, &orientable), kVgSuccess);
            EXPECT_TRUE(orientable) << what;
            EXPECT_EQ(SharedEdges(mesh), 2) << what << ": the edges the faces share";
            EXPECT_EQ(SameWayEdges(mesh), 0) << what << ": shared edges run the same way by both faces";
            ExpectDrawnFromOneSide(mesh, what);
        }
}

/* The edges of the face and the vertex it runs each from. */
std::vector<std::pair<TVgMeshEdge, TVgMeshVertex>> Runs(TVgMeshFace face) {
    std::vector<std::pair<TVgMeshEdge, TVgMeshVertex>> runs;
    TVgMeshIterator vt, et;
    TVgMeshVertex v = VgMesh_FirstFaceVertex(face, &vt);
    for (TVgMeshEdge e = VgMesh_FirstFaceEdge(face, &et); e && v; e = VgMesh_NextFaceEdge(&et), v = VgMesh_NextFaceVertex(&vt))
        runs.push_back({e, v});
    return runs;
}

/* A triangle naming a vertex twice encloses no area and is never drawn.
 * Made with the updates delayed, in an order an importer makes faces in,
 * (3 0 0) comes to share its edge 0-3 with (2 0 3), which runs it the same
 * way and agrees with (1 0 2): the update leaves the triangle as it was
 * made, and the faces that enclose area keep their way round. */
TEST_F(MeshOrientationTest, AFaceThatEnclosesNoAreaIsLeftAsItWasMade) {
    const std::vector<std::vector<int>> faces = {{1, 0, 2}, {3, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 0, 3}};
    std::vector<TVgMeshFace> handles;
    TVgObject mesh = Make(faces, true, &handles);
    ASSERT_EQ(handles.size(), faces.size());
    for (size_t k : {1, 2, 3}) EXPECT_FALSE(EnclosesArea(handles[k])) << "face " << k;
    /* how many edges two faces share, and how many of those they run the
     * same way */
    const auto between = [](TVgMeshFace a, TVgMeshFace b, int *sameWay) {
        int shared = 0;
        *sameWay = 0;
        for (const auto &[edge, from] : Runs(a))
            for (const auto &[other, otherFrom] : Runs(b))
                if (edge == other) {
                    ++shared;
                    *sameWay += from == otherFrom;
                }
        return shared;
    };
    int sameWay = 0;
    EXPECT_EQ(between(handles[0], handles[4], &sameWay), 1) << "0-2";
    EXPECT_EQ(sameWay, 0) << "(1 0 2) and (2 0 3) disagree";
    EXPECT_EQ(between(handles[1], handles[4], &sameWay), 1) << "0-3";
    EXPECT_EQ(sameWay, 1) << "the triangle naming 0 twice was turned";
    /* the faces that enclose area as made, up to where their walk begins */
    for (size_t k : {0, 4}) {
        std::vector<int> numbers;
        for (TVgMeshVertex v : Outline(handles[k])) {
            TVgPoint3D p = {};
            VgMesh_GetVertexCoordinates(mesh, v, &p);
            for (int i = 0; i < 7; ++i)
                if (kPoints[i].x == p.x && kPoints[i].y == p.y) numbers.push_back(i);
        }
        std::vector<int> as = faces[k];
        bool same = false;
        for (size_t turn = 0; turn < as.size() && !same; ++turn) {
            same = numbers == as;
            std::rotate(as.begin(), as.begin() + 1, as.end());
        }
        EXPECT_TRUE(same) << "face " << k << " turned";
    }
}

/* Whether every edge of the walk is run as often one way as the other:
 * the walk then encloses no area wherever its vertices lie (its signed
 * area is a sum over its edges' runs). */
bool Balanced(const std::vector<TVgMeshVertex> &walk) {
    std::map<std::pair<TVgMeshVertex, TVgMeshVertex>, int> runs;
    for (size_t i = 0; i < walk.size(); ++i) {
        const TVgMeshVertex a = walk[i], b = walk[(i + 1) % walk.size()];
        if (a != b) runs[std::minmax(a, b)] += a < b ? 1 : -1;
    }
    return std::all_of(runs.begin(), runs.end(), [](const auto &run) { return run.second == 0; });
}

/* Faces of random walks over a few vertices, pinched and degenerate ones
 * among them, each made first and then outnumbered: a triangle along its
 * first edge the same way, and one beyond that agrees with the triangle.
 * Where the walk's face shares the triangle's edge in an orientable part,
 * the update turns it exactly where its walk, spikes and edges from a
 * vertex to itself taken away, passes three corners; every face left as
 * it was made runs each edge as often one way as the other, and drawn
 * alone by the interactive renderer it lights nothing. */
TEST_F(MeshOrientationTest, AFaceIsTurnedWithItsPartExactlyWhereItEnclosesArea) {
    std::mt19937 rng(62);
    std::uniform_real_distribution<float> along(-4, 4);
    int shared = 0, left = 0;
    for (int round = 0; round < 3000; ++round) {
        const int pool = 3 + (int)(rng() % 4), length = 3 + (int)(rng() % 14);
        std::vector<TVgPoint3D> points;
        for (int i = 0; i < pool + 2; ++i) points.push_back({along(rng), along(rng), 0});
        std::vector<int> walk(length);
        for (int &i : walk) i = (int)(rng() % pool);
        if (walk[0] == walk[1]) continue;
        const int x = pool, y = pool + 1;
        const std::vector<std::vector<int>> faces = {walk, {walk[0], walk[1], x}, {x, walk[1], y}};
        std::vector<TVgMeshFace> handles;
        std::vector<TVgMeshVertex> made;
        TVgObject mesh = Make(faces, true, &handles, points, [&](TVgObject, const std::vector<TVgMeshFace> &so) {
            if (so.size() == 1 && so[0]) made = Outline(so[0]);
        });
        const std::string what = "the walk (" + [&] {
            std::string text;
            for (int i : walk) text += (text.empty() ? "" : " ") + std::to_string(i);
            return text;
        }() + ")";
        ASSERT_EQ(handles.size(), 3u) << what;
        TVgBoolean orientable = kVgFalse;
        ASSERT_EQ(VgMesh_GetOrientable(mesh, &orientable), kVgSuccess);
        std::set<TVgMeshEdge> beside;
        TVgMeshIterator it;
        for (TVgMeshEdge e = VgMesh_FirstFaceEdge(handles[1], &it); e; e = VgMesh_NextFaceEdge(&it)) beside.insert(e);
        bool shares = false;
        for (TVgMeshEdge e = VgMesh_FirstFaceEdge(handles[0], &it); e; e = VgMesh_NextFaceEdge(&it))
            shares = shares || beside.count(e);
        if (!shares || !orientable) continue;
        ++shared;
        std::vector<TVgMeshVertex> now = Outline(handles[0]), turned(made.rbegin(), made.rend());
        bool asMade = false, turnedRound = false;
        for (size_t k = 0; k < now.size(); ++k) {
            asMade = asMade || now == made;
            turnedRound = turnedRound || now == turned;
            std::rotate(now.begin(), now.begin() + 1, now.end());
        }
        ASSERT_TRUE(asMade || turnedRound) << what << ": its vertices otherwise than made or turned round whole";
        /* a walk that is its own reverse stays as made either way */
        EXPECT_EQ(!asMade, mesh_orientation::WalkEnclosesArea(made)) << what << ": turned";
        if (!asMade) continue;
        ++left;
        EXPECT_TRUE(Balanced(made)) << what << ": left as made, and it encloses area";
        TVgObject alone = Own(VgMesh_New());
        std::vector<TVgMeshVertex> v, cycle;
        for (const TVgPoint3D &p : points) {
            const TVgVertex3D data = {p, nullptr};
            v.push_back(VgMesh_VertexNew(alone, &data));
        }
        for (int i : walk) cycle.push_back(v[i]);
        ASSERT_NE(VgMesh_FaceNew(alone, (uint32_t)cycle.size(), cycle.data(), nullptr), nullptr) << what;
        EXPECT_EQ(Lit(alone, kVgRendererTypeInteractive, 1, kVgBackfacingStyleBoth), 0u)
            << what << ": left as made, and drawn";
    }
    /* enough of both to mean something */
    EXPECT_GT(shared, 500);
    EXPECT_GT(left, 20);
}

}  // namespace
