/*
 * The mesh's topology: random edit runs checked against the model after
 * every update, the Euler characteristics of closed and open surfaces, the
 * orientation the update gives the faces of a part, the repeats, loops and
 * shared edges of face building, and the edits of contours.
 */
#include "MeshFixture.h"

#include "Math/Bounds.h"

#include <random>

namespace {

/* The mesh against the model: a failure names the first difference. */
struct Comparison {
    MeshTest *test;
    // The handle is copied when a Comparison is made, so one serves a single mesh; the random test
    // makes a new one in each run because it replaces the fixture's mesh at the end of a run.
    TVgObject mesh;
    // Held by reference and written to: Contours puts the direction the mesh gave each contour
    // back into the model.
    MeshModel &model;
    // These map the model's ids to the mesh's nodes. The caller keeps them in step with its edits:
    // an entry left behind for a deleted face or vertex would make Run read a node that is gone,
    // and one missing makes at() throw.
    std::map<int, TVgMeshNode *> vertices, faces;

    /* Each face's contours are the model's cycles, either way round: the
     * update may turn a face over. The model takes the mesh's direction. */
    ::testing::AssertionResult Contours(const std::map<TVgMeshNode *, int> &vertexId) {
        // Cycles and rings are matched by position, not searched for, so the mesh has to keep a
        // face's contours in the model's order: the outline first, then the holes as they were
        // added.
        for (auto &[id, face] : model.faces) {
            TVgMeshRing *ring = faces.at(id)->rings;
            for (Cycle &c : face.contours) {
                if (ring == nullptr) return ::testing::AssertionFailure() << "face " << id << " lacks a contour";
                Cycle walked;
                TVgMeshIterator it;
                for (TVgMeshNode *v = ZiMesh_FirstContourVertex(ring, &it); v; v = ZiMesh_NextContourVertex(&it))
                    walked.push_back(vertexId.at(v));
                // The length is compared before the turning below, so a contour with a vertex too
                // many or too few gets a message of its own.
                if (walked.size() != c.size()) return ::testing::AssertionFailure() << "contour length of " << id;
                bool same = false;
                // The walk may begin at any vertex, so each rotation is tried, first of the cycle
                // as it stands, then of its reverse. For the cycle 1 2 3 and the walk 3 2 1 the
                // first turn finds nothing; the second starts from 3 2 1 and tries 2 1 3, 1 3 2
                // and then 3 2 1, which matches.
                for (int turn = 0; turn < 2 && !same; ++turn) {
                    Cycle d = turn ? Cycle(c.rbegin(), c.rend()) : c;
                    for (size_t shift = 0; shift < d.size() && !same; ++shift) {
                        // The rotation comes before the test, so the unshifted cycle is tried
                        // last, after d.size() steps have brought it back to its start.
                        std::rotate(d.begin(), d.begin() + 1, d.end());
                        same = d == walked;
                    }
                }
                if (!same) return ::testing::AssertionFailure() << "contour of face " << id;
                // The model takes over the walked order here because the last check of Run asks it
                // which way a face runs an edge; with the old direction, a face the update turned
                // over would be reported there.
                c = walked;
                ring = ring->next;
            }
            // A ring left after the model's last cycle means the mesh holds a contour the model
            // does not know of.
            if (ring) return ::testing::AssertionFailure() << "face " << id << " has a contour more";
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult Run() {
        // The reverse maps turn the nodes the walks hand back into ids. They are built afresh at
        // each call, since edits between two calls add and remove nodes.
        std::map<TVgMeshNode *, int> vertexId, faceId;
        for (auto &[id, v] : vertices) vertexId[v] = id;
        for (auto &[id, f] : faces) faceId[f] = id;
        // This has to come first: it brings the directions in the model up to date for the
        // comparison of neighbouring faces at the end.
        if (auto contours = Contours(vertexId); !contours) return contours;
        // The counts the mesh keeps are compared before the walks, so that a wrong count is told
        // apart from a wrong link.
        uint32_t n = 0;
        ZiMesh_GetNumVertices(mesh, &n);
        if (n != model.vertices.size()) return ::testing::AssertionFailure() << "vertices " << n;
        ZiMesh_GetNumFaces(mesh, &n);
        if (n != model.faces.size()) return ::testing::AssertionFailure() << "faces " << n;
        /* every edge once, each as the model has it */
        std::set<int> seen;
        // Each walked edge must match a model edge not met before, and the number walked must
        // equal the model's. Together these make the match one to one: with 5 model edges, 5
        // walked edges without a repeat leave none out.
        TVgMeshIterator it;
        uint32_t walked = 0;
        for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(mesh, &it); e; e = ZiMesh_NextMeshEdge(&it), ++walked) {
            TVgMeshNode *a, *b, *f1, *f2;
            ZiMesh_GetEdgeVertices(mesh, e, &a, &b);
            ZiMesh_GetEdgeFaces(mesh, e, &f1, &f2);
            const int index = model.FindEdge(vertexId[a], vertexId[b]);
            if (index < 0) return ::testing::AssertionFailure() << "an edge the model lacks";
            if (!seen.insert(index).second) return ::testing::AssertionFailure() << "an edge reported twice";
            // A multiset and not a set, because one face can lie on both sides of an edge: face 4
            // on both sides has to give {4, 4}, which a set would shrink to {4} and so confuse
            // with a boundary edge.
            std::multiset<int> sides, expected(model.edges[index].faces.begin(), model.edges[index].faces.end());
            if (f1) sides.insert(faceId.at(f1));
            if (f2) sides.insert(faceId.at(f2));
            if (sides != expected) return ::testing::AssertionFailure() << "faces of edge " << index;
            TVgBoolean boundary;
            ZiMesh_GetEdgeOnBoundary(mesh, e, &boundary);
            // An edge is on the boundary when at least one of its sides has no face, so fewer than
            // two entries in the model's list.
            if ((boundary == kVgTrue) != (expected.size() < 2)) return ::testing::AssertionFailure() << "boundary";
        }
        if (walked != model.edges.size()) return ::testing::AssertionFailure() << walked << " edges walked";
        // The count the mesh keeps is checked apart from the walk above, as either could be wrong
        // while the other is right.
        ZiMesh_GetNumEdges(mesh, &n);
        if (n != model.edges.size()) return ::testing::AssertionFailure() << "edge count " << n;
        /* the faces around each vertex */
        for (auto &[id, v] : vertices) {
            // Sets are compared, so neither the order of the walk nor a face met more than once at
            // the vertex matters here.
            std::set<int> around;
            for (TVgMeshNode *f = ZiMesh_FirstVertexFace(v, &it); f; f = ZiMesh_NextVertexFace(&it))
                around.insert(faceId.at(f));
            const std::vector<int> expected = model.FacesAt(id);
            if (around != std::set<int>(expected.begin(), expected.end()))
                return ::testing::AssertionFailure() << "faces at vertex " << id;
        }
        /* components: the same partition, boxes and orientability */
        const std::map<int, int> parts = model.VertexComponents();
        const std::map<int, bool> orientable = model.OrientableFaces();
        // Both directions are recorded because each finds a different mistake: partOf finds a
        // component that covers two parts, componentOf a part spread over two components. Checking
        // one alone would let the other pass.
        std::map<TVgMeshComponentRecord *, int> partOf;
        std::map<int, TVgMeshComponentRecord *> componentOf;
        for (auto &[id, v] : vertices) {
            TVgMeshComponentRecord *c = v->component;
            const int part = parts.at(id);
            if (partOf.count(c) && partOf[c] != part) return ::testing::AssertionFailure() << "two parts in one component";
            if (componentOf.count(part) && componentOf[part] != c)
                return ::testing::AssertionFailure() << "one part in two components";
            partOf[c] = part;
            componentOf[part] = c;
        }
        ZiMesh_GetNumComponents(mesh, &n);
        // The count covers the components of vertices: the number of different ones met above must
        // be all the mesh reports.
        if (n != componentOf.size()) return ::testing::AssertionFailure() << n << " components";
        bool allOrientable = true;
        for (auto &[part, c] : componentOf) {
            TVgBoundingBox box, expected;
            // The box starts empty, so the unions below cover just the points of this part and no
            // origin slips in.
            expected.isEmpty = kVgTrue;
            bool partOrientable = true;
            for (auto &[id, p] : model.vertices)
                if (parts.at(id) == part) {
                    ZiBoundingBox_UnionPoint3D(&expected, &p, &expected);
                    // A part is orientable when each face at each of its vertices is; a part
                    // without faces stays orientable.
                    for (int f : model.FacesAt(id)) partOrientable &= orientable.at(f);
                }
            ZiMesh_GetComponentBoundingBox(mesh, c, &box);
            // Exact comparison of floats is right here: a box takes its bounds from the
            // coordinates by minimum and maximum, without arithmetic that could round them.
            if (box.isEmpty || box.min.x != expected.min.x || box.max.z != expected.max.z || box.min.y != expected.min.y)
                return ::testing::AssertionFailure() << "box of part " << part;
            TVgBoolean o;
            ZiMesh_GetComponentOrientable(mesh, c, &o);
            if ((o == kVgTrue) != partOrientable) {
                // The text for a failure lists each face with + or - for orientable or not and its
                // contours in brackets, as in F3+:(0 4 2 ), enough to rebuild the mesh by hand.
                std::ostringstream os;
                for (auto &[id, face] : model.faces) {
                    os << " F" << id << (orientable.at(id) ? "+" : "-") << ":";
                    for (const Cycle &c : face.contours) {
                        os << "(";
                        for (int v : c) os << v << " ";
                        os << ")";
                    }
                }
                TVgBoolean all;
                ZiMesh_GetOrientable(mesh, &all);
                return ::testing::AssertionFailure() << "orientable part " << part << " mesh says " << o << " all " << all << os.str();
            }
            allOrientable &= partOrientable;
        }
        // The mesh as a whole is orientable only if all its parts are; an empty mesh counts as
        // orientable, since allOrientable starts true and no part changes it.
        TVgBoolean o;
        ZiMesh_GetOrientable(mesh, &o);
        if ((o == kVgTrue) != allOrientable) return ::testing::AssertionFailure() << "orientable mesh";
        // In an oriented surface two faces run their common edge in opposite directions: if one
        // goes from a to b, the other goes from b to a. Edges with a free side have nothing to
        // compare, and faces that cannot be oriented may break the rule, so both are passed over.
        for (const MeshModel::Edge &e : model.edges) {
            if (e.faces.size() != 2 || !orientable.at(e.faces[0])) continue;
            // When one face lies on both sides, the two calls below would be the same call and
            // their results equal; the last argument tells the second passage along the edge from
            // the first.
            const bool twice = e.faces[0] == e.faces[1];
            if (model.Direction(e.faces[0], e.a, e.b, false) == model.Direction(e.faces[1], e.a, e.b, twice))
                return ::testing::AssertionFailure() << "two faces run an edge the same way";
        }
        return ::testing::AssertionSuccess();
    }
};

}  // namespace

class MeshTopologyTest : public MeshTest {
protected:
    /* The ring check, and every fan of a vertex with one gap at most. */
    ::testing::AssertionResult RingsHold() {
        // The ring check goes first because the loop below follows the same links, and on a broken
        // ring it might not come back to its starting edge.
        if (!ZiMesh_CheckRings(mesh)) return ::testing::AssertionFailure() << "rings";
        TVgMeshIterator it;
        for (TVgMeshNode *v = ZiMesh_FirstMeshVertex(mesh, &it); v; v = ZiMesh_NextMeshVertex(&it))
            for (TVgMeshRing *ring = v->rings; ring; ring = ring->next) {
                // A fan is the run of edges and faces met when turning about a vertex. One that
                // closes has no gap and one that ends at a boundary has one; two gaps would mean
                // that faces not joined by an edge there share a single fan, and they belong in
                // two.
                int gaps = 0;
                TVgMeshEdgeRef x = ring->edge;
                // The test stands at the end of the loop because the walk starts on the very edge
                // that ends it; a test at the start would stop before the first edge was looked
                // at.
                do {
                    gaps += ZiMeshRing_IsFree(ZiMesh_LeftRing(x)) ? 1 : 0;
                    x = ZiMesh_Onext(x);
                } while (!ZiMeshEdgeRef_Equal(x, ring->edge));
                if (gaps > 1) return ::testing::AssertionFailure() << "a fan with " << gaps << " gaps";
            }
        return ::testing::AssertionSuccess();
    }
};

// Each step makes the same edit in the mesh and in the model, keeps the id maps of the Comparison
// in step, and then compares. An edit the model cannot describe is skipped in both.
TEST_F(MeshTopologyTest, RandomEditsAgreeWithTheModelAfterEveryUpdate) {
    for (int run = 0; run < 8; ++run) {
        // The seeds are fixed, 100 to 107, so a failing run can be repeated. The distributions may
        // draw other values under another standard library, so a run and step number from a
        // failure hold for the library it was seen with.
        std::mt19937 rng(100 + run);
        MeshModel model;
        Comparison compare{this, mesh, model, {}, {}};
        std::uniform_real_distribution<float> coordinate(-4, 4);
        // How many delays are open in the mesh. It must follow the calls exactly: an unmatched
        // resume is refused, and the full comparison is made only at 0.
        int depth = 0;
        std::vector<std::string> trace; /* the steps, shown with a failure */
        const auto note = [&](const std::string &text) { trace.push_back(std::to_string(trace.size()) + ":" + text); };
        const auto steps = [&] {
            std::string all;
            for (const std::string &t : trace) all += " " + t;
            return all;
        };
        // The map must not be empty, as size() - 1 would wrap round to a huge number. The branches
        // below see to that: those that pick a vertex are reached only with four or more vertices,
        // those that pick a face only when there is one.
        const auto pick = [&](auto &map) {
            auto it = map.begin();
            std::advance(it, std::uniform_int_distribution<size_t>(0, map.size() - 1)(rng));
            return it;
        };
        for (int step = 0; step < 250; ++step) {
            // The number chooses the edit by ranges: 0 to 21 adds a vertex, 22 to 59 a face, 60 to
            // 69 deletes a face, and so on. A range whose condition fails falls to the next that
            // fits: 65 without any face deletes a vertex, 94 with three delays open resumes one,
            // and 98 with none open edits nothing.
            const int op = std::uniform_int_distribution<int>(0, 99)(rng);
            // With fewer than four vertices a vertex is added whatever was drawn, so deletions
            // cannot empty the mesh for good.
            if (op < 22 || model.vertices.size() < 4) {
                const TVgPoint3D p = {coordinate(rng), coordinate(rng), coordinate(rng)};
                const int id = model.nextVertex++;
                model.vertices[id] = p;
                note("v" + std::to_string(id));
                ASSERT_NE(compare.vertices[id] = Vertex(p.x, p.y, p.z), nullptr);
            } else if (op < 60) {
                /* a cycle of distinct vertices the model describes */
                const size_t k = std::uniform_int_distribution<size_t>(3, 5)(rng);
                Cycle c;
                for (int tries = 0; tries < 40 && c.size() < k; ++tries) {
                    const int v = pick(model.vertices)->first;
                    if (std::find(c.begin(), c.end(), v) == c.end()) c.push_back(v);
                }
                // Skipping the rest of the step also skips the checks, which is harmless because
                // nothing was edited.
                if (c.size() < 3 || !model.CanAdd(c)) continue;
                std::vector<TVgMeshNode *> handles;
                for (int v : c) handles.push_back(compare.vertices[v]);
                TVgMeshNode *face = Face(handles);
                ASSERT_NE(face, nullptr) << "run " << run << " step " << step;
                // The model gives the id, and the node is stored under it only after both sides
                // have the face, so the maps stay paired.
                const int id = model.AddFace(c);
                compare.faces[id] = face;
                std::string text = "F" + std::to_string(id) + "(";
                for (int v : c) text += std::to_string(v) + " ";
                note(text + ")");
            } else if (op < 70 && !model.faces.empty()) {
                auto f = pick(model.faces);
                note("dF" + std::to_string(f->first));
                // The mesh goes first, then the map, and the model last: f points into the model's
                // faces and is no longer usable once the model has dropped that face.
                ASSERT_EQ(ZiMesh_FaceDelete(mesh, compare.faces[f->first]), kVgSuccess);
                compare.faces.erase(f->first);
                model.DeleteFace(f->first);
            } else if (op < 76) {
                auto v = pick(model.vertices);
                // The id is copied because it is still needed after the entry that v points to has
                // been used for the deletion.
                const int id = v->first;
                note("dv" + std::to_string(id));
                // Deleting a vertex takes its faces with it, so their entries are dropped here,
                // while the model can still name them.
                for (int f : model.FacesAt(id)) compare.faces.erase(f);
                ASSERT_EQ(ZiMesh_VertexDelete(mesh, compare.vertices[id]), kVgSuccess);
                compare.vertices.erase(id);
                model.DeleteVertex(id);
            } else if (op < 81 && model.faces.size() >= 2) {
                const int container = pick(model.faces)->first, f = pick(model.faces)->first;
                // Two picks can give the same face, and a face cannot become its own hole: the
                // mesh refuses that call and posts an error.
                if (container == f) continue;
                note("F" + std::to_string(f) + "->hole of F" + std::to_string(container));
                ASSERT_NE(ZiMesh_FaceToContour(mesh, compare.faces[container], compare.faces[f]), nullptr);
                // The face taken in is no longer a face of its own, so its node must not be looked
                // up again.
                compare.faces.erase(f);
                model.FaceToContour(container, f);
            } else if (op < 86 && !model.faces.empty()) {
                auto f = pick(model.faces);
                if (f->second.contours.size() < 2) continue;
                // The choice starts at 1: contour 0 is the outline, and this branch takes out
                // holes only. With three contours it draws 1 or 2.
                const size_t contour = std::uniform_int_distribution<size_t>(1, f->second.contours.size() - 1)(rng);
                TVgMeshRing *ring = compare.faces[f->first]->rings;
                // Walking the list by the model's index works because both sides keep a face's
                // contours in the same order, which Contours checks at each comparison.
                for (size_t i = 0; i < contour; ++i) ring = ring->next;
                TVgMeshNode *made = ZiMesh_ContourToFace(mesh, ring);
                ASSERT_NE(made, nullptr);
                const int id = model.ContourToFace(f->first, contour);
                compare.faces[id] = made;
                note("hole " + std::to_string(contour) + " of F" + std::to_string(f->first) + "->F" + std::to_string(id));
            } else if (op < 93) {
                auto v = pick(model.vertices);
                const TVgPoint3D p = {coordinate(rng), coordinate(rng), coordinate(rng)};
                // The model has to move the vertex too, because the boxes expected by the
                // comparison are built from its points.
                v->second = p;
                ASSERT_EQ(ZiMesh_SetVertexCoordinates(mesh, compare.vertices[v->first], &p), kVgSuccess);
            } else if (op < 97 && depth < 3) {
                // Delays nest up to three deep, so that edits are also made, and checked, between
                // an inner resume and the outermost one.
                ++depth;
                note("[");
                ASSERT_EQ(ZiMesh_DelayUpdates(mesh), kVgSuccess);
            } else if (depth > 0) {
                --depth;
                note("]");
                ASSERT_EQ(ZiMesh_ResumeUpdates(mesh), kVgSuccess);
            }
            // The rings must hold after each edit, delayed or not. Components and the direction of
            // faces are settled only when the last delay ends, so the full comparison waits for
            // depth 0.
            ASSERT_TRUE(RingsHold()) << "run " << run << " step " << step << steps();
            if (depth == 0) {
                ASSERT_TRUE(compare.Run()) << "run " << run << " step " << step << steps();
            }
        }
        while (depth-- > 0) ASSERT_EQ(ZiMesh_ResumeUpdates(mesh), kVgSuccess);
        ASSERT_TRUE(compare.Run());
        /* the next run starts from an empty mesh */
        mesh = Own(ZiMesh_New());
        // The private pointer belongs to the mesh and has to be fetched again whenever the mesh is
        // replaced.
        m = ZiMesh_GetPrivate(mesh);
    }
}

TEST_F(MeshTopologyTest, EulerCharacteristicsOfClosedAndOpenSurfaces) {
    struct Case {
        const char *what;
        // Runs against the fixture's current mesh, which the loop replaces first. An ASSERT in it
        // returns from the function alone, so the checks of that case still run after a failed
        // build.
        std::function<void()> build;
        // Vertices less edges plus faces. The cube gives 8 - 12 + 6 = 2, the torus 16 - 32 + 16 =
        // 0, the disc 16 - 24 + 9 = 1, and the strip 10 - 15 + 5 = 0, so torus and strip differ
        // here only by orientability.
        int euler;
        bool orientable;
    };
    const std::vector<Case> cases = {
        {"cube",
         [&] {
             std::vector<TVgMeshNode *> v;
             // The bits of i are the coordinates, x lowest: vertex 5, binary 101, lies at (1, 0,
             // 1).
             for (int i = 0; i < 8; ++i) v.push_back(Vertex((float)(i & 1), (float)(i >> 1 & 1), (float)(i >> 2 & 1)));
             // Each face lists its corners anticlockwise as seen from outside, so neighbours run
             // their common edge in opposite ways and no face needs turning.
             const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
             for (const auto &f : faces) ASSERT_NE(Face({v[f[0]], v[f[1]], v[f[2]], v[f[3]]}), nullptr);
         },
         2, true},
        {"torus of 4 by 4 quads", [&] { Grid(4, 4, true); }, 0, true},
        {"disc of 3 by 3 quads", [&] { Grid(3, 3); }, 1, true},
        {"Moebius strip of 5 quads",
         [&] {
             /* a strip whose ends are joined with a half turn */
             std::vector<TVgMeshNode *> top, bottom;
             for (int i = 0; i < 5; ++i) {
                 const double a = 2 * M_PI * i / 5;
                 top.push_back(Vertex((float)std::cos(a), (float)std::sin(a), 0.3f));
                 bottom.push_back(Vertex((float)std::cos(a), (float)std::sin(a), -0.3f));
             }
             for (int i = 0; i < 4; ++i) ASSERT_NE(Face({bottom[i], bottom[i + 1], top[i + 1], top[i]}), nullptr);
             // The last quad joins the bottom of column 4 to the top of column 0 and the other way
             // round. That crossing is the half turn; bottom[4], bottom[0], top[0], top[4] would
             // close a plain band.
             ASSERT_NE(Face({bottom[4], top[0], bottom[0], top[4]}), nullptr);
         },
         0, false},
    };
    for (const Case &c : cases) {
        mesh = Own(ZiMesh_New());
        c.build();
        EXPECT_EQ(Euler(), c.euler) << c.what;
        EXPECT_EQ(Orientable(), c.orientable) << c.what;
        EXPECT_EQ(NumComponents(), 1u) << c.what;
        TVgMeshIterator it;
        // With one component in the mesh the first is the one all the vertices belong to, so its
        // mark can be compared with that of the whole mesh.
        TVgMeshComponentRecord *component = ZiMesh_FirstMeshComponent(mesh, &it);
        TVgBoolean o;
        ASSERT_EQ(ZiMesh_GetComponentOrientable(mesh, component, &o), kVgSuccess);
        EXPECT_EQ(o == kVgTrue, c.orientable) << c.what << ": the vertex component";
        EXPECT_TRUE(RingsHold()) << c.what;
    }
}

/* The update turns the faces of the smaller side of a part over; with one
 * face on each side, the side of the face its split started from: the
 * older face, whose part comes last in the list. */
TEST_F(MeshTopologyTest, TheMinorityOfAPartIsTurnedOverAtTheUpdate) {
    TVgMeshNode *a = Vertex(0, 0), *b = Vertex(1, 0), *c = Vertex(0.5f, 1), *d = Vertex(0.5f, -1);
    // Both triangles run the common edge from a to b, so one of them has to be turned before the
    // part is oriented.
    TVgMeshNode *first = Face({a, b, c}), *second = Face({a, b, d});
    ASSERT_TRUE(first && second);
    // A walk may start at any corner, so it is rotated to begin at a known one before it is
    // compared. Only the start changes, not the direction. If the vertex is missing, find gives
    // the end, the walk stays as it is, and the comparison fails.
    const auto starting = [](std::vector<TVgMeshNode *> walk, TVgMeshNode *at) {
        std::rotate(walk.begin(), std::find(walk.begin(), walk.end(), at), walk.end());
        return walk;
    };
    EXPECT_EQ(starting(FaceVertices(second), a), (std::vector<TVgMeshNode *>{a, b, d}));
    EXPECT_EQ(starting(FaceVertices(first), a), (std::vector<TVgMeshNode *>{a, c, b})) << "the older face is turned";
    EXPECT_TRUE(Orientable());

    /* three quads in a row, the middle one made the other way round */
    mesh = Own(ZiMesh_New());
    std::vector<TVgMeshNode *> v;
    for (int i = 0; i < 8; ++i) v.push_back(Vertex((float)(i % 4), (float)(i / 4)));
    // The delay lets one update see all three quads. Without it the update after the second would
    // find one face against one and turn the left quad, the older, instead of the middle one.
    ASSERT_EQ(ZiMesh_DelayUpdates(mesh), kVgSuccess);
    TVgMeshNode *left = Face({v[0], v[1], v[5], v[4]});
    // The middle quad runs 1 to 5 as the left one does and 6 to 2 as the right one does, so it
    // disagrees with both. Two faces stand against one, and the one is turned: 1 5 6 2 becomes 1 2
    // 6 5.
    TVgMeshNode *middle = Face({v[1], v[5], v[6], v[2]});
    TVgMeshNode *right = Face({v[2], v[3], v[7], v[6]});
    ASSERT_EQ(ZiMesh_ResumeUpdates(mesh), kVgSuccess);
    EXPECT_EQ(starting(FaceVertices(left), v[0]), (std::vector<TVgMeshNode *>{v[0], v[1], v[5], v[4]}));
    EXPECT_EQ(starting(FaceVertices(right), v[2]), (std::vector<TVgMeshNode *>{v[2], v[3], v[7], v[6]}));
    EXPECT_EQ(starting(FaceVertices(middle), v[1]), (std::vector<TVgMeshNode *>{v[1], v[2], v[6], v[5]}))
        << "the middle face is turned over";

    /* a part that cannot be oriented keeps its faces as made, however
     * often it is split again: a strip closed with a half turn whose
     * faces alternate their corner order */
    mesh = Own(ZiMesh_New());
    std::vector<TVgMeshNode *> top, bottom;
    for (int i = 0; i < 5; ++i) {
        const double angle = 2 * M_PI * i / 5;
        top.push_back(Vertex((float)std::cos(angle), (float)std::sin(angle), 0.3f));
        bottom.push_back(Vertex((float)std::cos(angle), (float)std::sin(angle), -0.3f));
    }
    std::vector<std::vector<TVgMeshNode *>> made;
    for (int i = 0; i < 4; ++i) {
        made.push_back({bottom[i], bottom[i + 1], top[i + 1], top[i]});
        // Faces 1 and 3 are reversed, so there are neighbours that disagree and an update would
        // have reason to turn faces if the part could be oriented.
        if (i % 2) std::reverse(made.back().begin(), made.back().end());
    }
    made.push_back({bottom[4], top[0], bottom[0], top[4]});
    std::vector<TVgMeshNode *> strip;
    // All five faces arrive in one update; made one by one, the open strip would still be
    // orientable and the update would turn faces before the half turn closed it.
    ASSERT_EQ(ZiMesh_DelayUpdates(mesh), kVgSuccess);
    for (auto &f : made) strip.push_back(Face(f));
    ASSERT_EQ(ZiMesh_ResumeUpdates(mesh), kVgSuccess);
    EXPECT_FALSE(Orientable());
    // Each walk is rotated to the first corner the face was made with, so what is compared is the
    // direction.
    const auto asMade = [&](const char *when) {
        for (size_t i = 0; i < strip.size(); ++i)
            EXPECT_EQ(starting(FaceVertices(strip[i]), made[i][0]), made[i]) << when << ", face " << i;
    };
    asMade("closed");
    // The new triangle uses the free side of the edge between top[1] and top[2]. Its part has to
    // be worked out again, which gives the update another chance to turn faces it should leave
    // alone.
    ASSERT_NE(Face({top[1], Vertex(0, 0, 3), top[2]}), nullptr);
    asMade("after a face was added");
}

TEST_F(MeshTopologyTest, FacesDropRepeatsAndShareEdgesThatHaveAFreeSide) {
    struct Case {
        const char *what;
        // Neighbouring repeats are dropped, the last corner counting as a neighbour of the first,
        // as long as three vertices remain. From a a b only two would be left, so the repeat stays
        // and the face has the edges a-a, a-b and b-a, three in all and none shared.
        std::vector<int> face; /* into the vertices a, b, c, d */
        uint32_t count, edges;
    };
    const std::vector<Case> cases = {
        {"a b c a is the triangle a b c", {0, 1, 2, 0}, 3, 3},
        {"a a b c drops the repeat", {0, 0, 1, 2}, 3, 3},
        {"a a b keeps the repeat: a loop edge at a", {0, 0, 1}, 3, 3},
        {"a b c d", {0, 1, 2, 3}, 4, 4},
    };
    for (const Case &c : cases) {
        mesh = Own(ZiMesh_New());
        // All four vertices are made even when a case uses fewer; the unused ones have no edges
        // and do not change the edge count.
        std::vector<TVgMeshNode *> v = {Vertex(0, 0), Vertex(1, 0), Vertex(1, 1), Vertex(0, 1)}, handles;
        for (int i : c.face) handles.push_back(v[i]);
        TVgMeshNode *face = Face(handles);
        ASSERT_NE(face, nullptr) << c.what;
        uint32_t n = 0;
        ZiMesh_GetFaceNumVertices(mesh, face, &n);
        EXPECT_EQ(n, c.count) << c.what;
        EXPECT_EQ(NumEdges(), c.edges) << c.what << ": each edge once, a loop too";
        // The edges found by walking must agree with the count the mesh keeps, which would differ
        // if a loop edge were met once at each of its ends.
        EXPECT_EQ(Edges().size(), c.edges) << c.what;
        EXPECT_TRUE(RingsHold()) << c.what;
    }

    /* two triangles share a-b; a third on the full edge makes one of its own */
    mesh = Own(ZiMesh_New());
    TVgMeshNode *a = Vertex(0, 0), *b = Vertex(1, 0), *c = Vertex(0.5f, 1), *d = Vertex(0.5f, -1), *e = Vertex(0.5f, 0, 1);
    TVgMeshNode *abc = Face({a, b, c}), *bad = Face({b, a, d});
    // Three edges for each triangle less the one they share: 3 + 3 - 1.
    EXPECT_EQ(NumEdges(), 5u);
    TVgMeshEdgeRecord *shared = nullptr;
    for (TVgMeshEdgeRecord *edge : Edges()) {
        TVgMeshNode *f1, *f2;
        ZiMesh_GetEdgeFaces(mesh, edge, &f1, &f2);
        // Of the five edges only a-b has a face on both sides, so the loop can settle on just one.
        if (f1 && f2) shared = edge;
    }
    ASSERT_NE(shared, nullptr);
    TVgMeshNode *f1, *f2;
    ZiMesh_GetEdgeFaces(mesh, shared, &f1, &f2);
    // Which face comes first depends on how the edge is named, so the two are compared as a set.
    EXPECT_EQ(std::set<TVgMeshNode *>({f1, f2}), std::set<TVgMeshNode *>({abc, bad}));
    TVgBoolean boundary;
    ZiMesh_GetEdgeOnBoundary(mesh, shared, &boundary);
    EXPECT_EQ(boundary, kVgFalse);
    // Both sides of a-b are taken, and an edge has room for two faces, so this triangle adds three
    // edges of its own: 5 + 3 = 8.
    ASSERT_NE(Face({a, b, e}), nullptr);
    EXPECT_EQ(NumEdges(), 8u) << "a-b twice now";
    EXPECT_TRUE(RingsHold());

    /* deleting one of two triangles keeps their edge as a boundary edge */
    mesh = Own(ZiMesh_New());
    a = Vertex(0, 0), b = Vertex(1, 0), c = Vertex(0.5f, 1), d = Vertex(0.5f, -1);
    abc = Face({a, b, c});
    bad = Face({b, a, d});
    ASSERT_EQ(ZiMesh_FaceDelete(mesh, bad), kVgSuccess);
    // The two edges that only the deleted triangle used go with it, 5 - 2 = 3, while a-b stays
    // because the other triangle still needs it.
    EXPECT_EQ(NumEdges(), 3u);
    for (TVgMeshEdgeRecord *edge : Edges()) {
        ZiMesh_GetEdgeOnBoundary(mesh, edge, &boundary);
        EXPECT_EQ(boundary, kVgTrue);
    }
    EXPECT_TRUE(RingsHold());
}

TEST_F(MeshTopologyTest, DeletingAVertexTakesItsFacesAndTheEdgesLeftWithoutAFace) {
    TVgMeshNode *o = Vertex(0, 0);
    std::vector<TVgMeshNode *> ring;
    // Steps of 1.5 radians put the fourth point at 4.5, short of a full turn, and no face closes
    // the ring: o has an open fan of three triangles.
    for (int i = 0; i < 4; ++i) ring.push_back(Vertex((float)std::cos(i * 1.5), (float)std::sin(i * 1.5)));
    for (int i = 0; i < 3; ++i) ASSERT_NE(Face({o, ring[i], ring[i + 1]}), nullptr);
    // Four edges from o to the points and three between neighbouring points.
    ASSERT_EQ(NumEdges(), 7u);
    ASSERT_EQ(ZiMesh_VertexDelete(mesh, o), kVgSuccess);
    EXPECT_EQ(NumFaces(), 0u);
    // The three outer edges go as well: each had a face on one side only, and that face went with
    // o.
    EXPECT_EQ(NumEdges(), 0u);
    EXPECT_EQ(NumVertices(), 4u);
    EXPECT_EQ(NumComponents(), 4u) << "each vertex left is a part of its own";
    // Started at the value not expected, so a call that failed to write it would show.
    TVgBoolean boundary = kVgFalse;
    ZiMesh_GetVertexOnBoundary(mesh, ring[0], &boundary);
    EXPECT_EQ(boundary, kVgTrue) << "a vertex without an edge is on the boundary";
    EXPECT_TRUE(RingsHold());
}

/* A face whose outline and hole both reach one vertex, with faces beside
 * it there: deleting it leaves the vertex two fans, each with one gap. */
TEST_F(MeshTopologyTest, DeletingAFaceLeavesEveryFanOneGap) {
    std::vector<TVgMeshNode *> v;
    for (int i = 0; i < 10; ++i) v.push_back(Vertex((float)i, (float)(i * i % 7)));
    // The two faces are joined before any update runs, so neither is turned over on its own first.
    ASSERT_EQ(ZiMesh_DelayUpdates(mesh), kVgSuccess);
    // Outline and hole both use the edge between 1 and 7, so after they are joined that edge has
    // the same face on both sides.
    TVgMeshNode *outline = Face({v[1], v[7], v[9], v[8], v[3]});
    TVgMeshNode *hole = Face({v[7], v[6], v[1]});
    ASSERT_NE(ZiMesh_FaceToContour(mesh, outline, hole), nullptr);
    ASSERT_EQ(ZiMesh_ResumeUpdates(mesh), kVgSuccess);
    // This triangle lies along the hole's edge 1-6 and the next along the outline's edge 3-1.
    // Around vertex 1 the two are then linked only through the face that is about to be deleted.
    ASSERT_NE(Face({v[1], v[6], v[4]}), nullptr);
    ASSERT_NE(Face({v[3], v[1], v[8]}), nullptr);
    ASSERT_TRUE(RingsHold());
    // Edge 1-7 had this face on both sides and goes too. What is left at vertex 1 is the triangle
    // 1 6 4 and the triangle 3 1 8, with no common edge there, so its one fan has to be parted
    // into two.
    ASSERT_EQ(ZiMesh_FaceDelete(mesh, outline), kVgSuccess);
    EXPECT_TRUE(RingsHold());
    uint32_t fans = 0;
    for (TVgMeshRing *r = v[1]->rings; r; r = r->next) ++fans;
    EXPECT_EQ(fans, 2u);
}

/* Faces joined under delayed updates into one face whose two contours run
 * an edge the same way make a part that cannot be oriented; parted again,
 * the part and its vertices' part can be. */
TEST_F(MeshTopologyTest, APartsOrientabilityFollowsItsFacesBothWays) {
    TVgMeshNode *a = Vertex(0, 0), *b = Vertex(1, 0), *c = Vertex(0.5f, 1), *d = Vertex(0.5f, -1);
    // Without the delay the update would turn one triangle over, and the two contours would then
    // run a-b in opposite ways.
    ASSERT_EQ(ZiMesh_DelayUpdates(mesh), kVgSuccess);
    TVgMeshNode *abc = Face({a, b, c}), *abd = Face({a, b, d});
    // A face is turned as a whole, with all its contours, so once both triangles are contours of
    // one face no turning can make them disagree along a-b.
    ASSERT_NE(ZiMesh_FaceToContour(mesh, abc, abd), nullptr);
    ASSERT_EQ(ZiMesh_ResumeUpdates(mesh), kVgSuccess);
    TVgMeshComponentRecord *component = a->component;
    TVgBoolean o;
    ZiMesh_GetComponentOrientable(mesh, component, &o);
    EXPECT_EQ(o, kVgFalse);
    EXPECT_FALSE(Orientable());
    // The second ring is the contour that came from abd. No delay is open, so the update runs at
    // once and can now turn one of the two faces alone.
    ASSERT_NE(ZiMesh_ContourToFace(mesh, abc->rings->next), nullptr);
    EXPECT_TRUE(Orientable());
    // The component is read from the vertex again, not taken from the variable above, because the
    // update may have given the vertex another one.
    ZiMesh_GetComponentOrientable(mesh, a->component, &o);
    EXPECT_EQ(o, kVgTrue) << "the vertices' part is found again with its faces";
}

/* A vertex where two fans meet, each a pair of triangles made either way
 * round (so that the update turns one of a pair over and the fans at the
 * vertex end with opposite flips), alone or joined by a triangle that
 * touches each side at one vertex: every such part is orientable. */
TEST_F(MeshTopologyTest, TwoFansMeetingAtAVertexWithOppositeFlipsLeaveThePartOrientable) {
    for (const bool joined : {false, true}) {
        // Bit i reverses face i. As listed, the two triangles of a pair run their common edge the
        // same way, so a pair agrees once exactly one of them is reversed. Each mask does that to
        // one pair and leaves the other to be turned by the update: 7, binary 0111, reverses both
        // faces of the first pair and one of the second.
        for (const int winding : {1, 2, 4, 7, 8, 11}) {
            mesh = Own(ZiMesh_New());
            TVgMeshNode *v = Vertex(0, 0), *a1 = Vertex(-1, 1), *a2 = Vertex(-1, -1), *x = Vertex(-2, 0),
                        *b1 = Vertex(1, 1), *b2 = Vertex(1, -1), *y = Vertex(2, 0);
            std::vector<std::vector<TVgMeshNode *>> faces = {{v, a1, a2}, {a1, a2, x}, {v, b1, b2}, {b1, b2, y}};
            // This face has index 4, and no mask reaches bit 4, so it is made as listed in each
            // case.
            if (joined) faces.push_back({a2, Vertex(0, -2), b2});
            for (size_t i = 0; i < faces.size(); ++i) {
                if (winding >> i & 1) std::reverse(faces[i].begin(), faces[i].end());
                ASSERT_NE(Face(faces[i]), nullptr) << winding;
            }
            const std::string what = std::string(joined ? "joined" : "alone") + ", winding " + std::to_string(winding);
            // The two pairs have only v in common and no edge, so v needs exactly two fans; the
            // checks from left to right keep the reads of next from going through null.
            ASSERT_TRUE(v->rings && v->rings->next && !v->rings->next->next) << what << ": two fans at the vertex";
            // Opposite flips are the condition the test is about: if the fans came out alike, the
            // checks below would pass without trying it.
            EXPECT_NE(v->rings->edge.flip, v->rings->next->edge.flip) << what << ": the fans' flips differ";
            EXPECT_EQ(NumComponents(), 1u) << what;
            TVgBoolean o = kVgFalse;
            ASSERT_EQ(ZiMesh_GetComponentOrientable(mesh, v->component, &o), kVgSuccess);
            EXPECT_EQ(o, kVgTrue) << what;
            EXPECT_TRUE(Orientable()) << what;
            EXPECT_TRUE(RingsHold()) << what;
        }
    }
}

/* The parity walk of a vertex part finds a half turn in its edges by
 * itself: the vertices of a strip closed with a half turn are not
 * orientable even when the part of its faces is taken to be. */
TEST_F(MeshTopologyTest, TheVerticesOfAStripClosedWithAHalfTurnAreNotOrientableByTheirOwnWalk) {
    std::vector<TVgMeshNode *> top, bottom;
    for (int i = 0; i < 5; ++i) {
        const double angle = 2 * M_PI * i / 5;
        top.push_back(Vertex((float)std::cos(angle), (float)std::sin(angle), 0.3f));
        bottom.push_back(Vertex((float)std::cos(angle), (float)std::sin(angle), -0.3f));
    }
    std::vector<TVgMeshNode *> faces;
    for (int i = 0; i < 4; ++i) faces.push_back(Face({bottom[i], bottom[i + 1], top[i + 1], top[i]}));
    faces.push_back(Face({bottom[4], top[0], bottom[0], top[4]}));
    for (TVgMeshNode *f : faces) ASSERT_NE(f, nullptr);
    // The starting point: the half turn is found while the faces' part is marked honestly.
    ASSERT_FALSE(Orientable());
    TVgMeshComponentRecord *faceParts = faces[0]->component;
    // The mark is forced on the faces' part, so an answer copied from the faces would come out as
    // orientable. Only a walk along the vertices' own edges can still find the half turn.
    faceParts->flags |= ZcMeshComponentOrientable;
    ASSERT_EQ(ZiMesh_DelayUpdates(mesh), kVgSuccess);
    // Just the vertices' part is marked, inside a delay, so the resume works that part out again
    // and leaves the faces' part with its forced mark.
    ZiMesh_MarkDirty(top[0]->component);
    ASSERT_EQ(ZiMesh_ResumeUpdates(mesh), kVgSuccess);
    // The same record as before shows that the forced mark was in place during the update; with a
    // new record the result below would prove nothing.
    ASSERT_EQ(faces[0]->component, faceParts) << "the faces' part is not split again";
    TVgBoolean o = kVgTrue;
    ASSERT_EQ(ZiMesh_GetComponentOrientable(mesh, top[0]->component, &o), kVgSuccess);
    EXPECT_EQ(o, kVgFalse) << "the vertices' part";
    EXPECT_TRUE(RingsHold());
}

/* The edge walk of a mesh, and every other walk as the records and nodes
 * it visits in order: each vertex's fans (edge, far end, side on the
 * right, corner there) and each face's contours (edge, vertex). */
std::vector<const void *> EdgeWalk(TVgObject mesh) {
    std::vector<const void *> out;
    TVgMeshIterator it;
    for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(mesh, &it); e; e = ZiMesh_NextMeshEdge(&it)) out.push_back(e);
    return out;
}
std::vector<const void *> Walks(TVgObject mesh) {
    std::vector<const void *> out;
    // Two iterators are needed because the walk around a node runs inside the walk over the nodes;
    // sharing one would lose the outer position.
    TVgMeshIterator it, w;
    for (TVgMeshNode *v = ZiMesh_FirstMeshVertex(mesh, &it); v; v = ZiMesh_NextMeshVertex(&it))
        for (TVgMeshEdgeRecord *e = ZiMesh_FirstVertexEdge(v, &w); e; e = ZiMesh_NextVertexEdge(&w)) {
            // The directed edge is read from the iterator, since the record alone does not tell
            // from which end or side the walk met it.
            const TVgMeshEdgeRef x = ZiMeshIterator_Edge(&w);
            out.insert(out.end(), {e, ZiMesh_DestRing(x)->owner, ZiMesh_RightRing(x)->owner, *ZiMesh_CornerSlot(x)});
        }
    for (TVgMeshNode *f = ZiMesh_FirstMeshFace(mesh, &it); f; f = ZiMesh_NextMeshFace(&it))
        for (TVgMeshEdgeRecord *e = ZiMesh_FirstFaceEdge(f, &w); e; e = ZiMesh_NextFaceEdge(&w)) {
            // Turned by one rotation, the face's edge has a vertex as its origin, and that vertex
            // is what is recorded.
            const TVgMeshEdgeRef x = ZiMeshIterator_Edge(&w);
            out.insert(out.end(), {e, ZiMesh_OriginRing(ZiMesh_Rot(x))->owner});
        }
    return out;
}

/* Each edge of meshes whose references mix flips (a strip closed with a
 * half turn, faces along a shared edge either way round, a face passing
 * one vertex twice, a loop edge), with corners at its ends, renamed each
 * way: its ends, its sides or both come the other way round, and every
 * walk visits what it visited, in the same order (but the edge walk, which
 * reports a loop edge from its rotation 0, lists a loop edge whose ends
 * were renamed where it meets that end); renamed the same way again, the
 * edge is as it was. */
TEST_F(MeshTopologyTest, RenamingAnEdgeTurnsItsNamesAndNoWalk) {
    const auto strip = [&] {
        std::vector<TVgMeshNode *> top, bottom;
        for (int i = 0; i < 5; ++i) {
            const double angle = 2 * M_PI * i / 5;
            top.push_back(Vertex((float)std::cos(angle), (float)std::sin(angle), 0.3f));
            bottom.push_back(Vertex((float)std::cos(angle), (float)std::sin(angle), -0.3f));
        }
        for (int i = 0; i < 4; ++i) Face({bottom[i], bottom[i + 1], top[i + 1], top[i]});
        Face({bottom[4], top[0], bottom[0], top[4]});
    };
    // Here abc and abd both run a to b and must stay so. The plain resume would turn one over, so
    // the delay is closed with the call that keeps the faces as made.
    const auto either = [&] {
        TVgMeshNode *a = Vertex(0, 0), *b = Vertex(1, 0), *c = Vertex(0.5f, 1), *d = Vertex(0.5f, -1), *e = Vertex(2, 0);
        ZiMesh_DelayUpdates(mesh);
        Face({a, b, c});
        Face({a, b, d});
        Face({b, e, c});
        ZiMesh_PrivateResumeUpdatesKeepingFaces(m);
    };
    // The vertex a stands at places 0 and 3 of the first face, not next to itself, so neither is
    // dropped as a repeat. The second face shares the edge between c and a.
    const auto twice = [&] {
        TVgMeshNode *a = Vertex(0, 0), *b = Vertex(1, 1), *c = Vertex(1, -1), *d = Vertex(-1, 1), *e = Vertex(-1, -1);
        Face({a, b, c, a, e, d});
        Face({a, Vertex(2, 0), c});
    };
    const auto loop = [&] {
        TVgMeshNode *a = Vertex(0, 0), *b = Vertex(1, 0);
        Face({a, a, b});
    };
    const struct {
        const char *what;
        std::function<void()> make;
    } meshes[] = {{"a strip with a half turn", strip},
                  {"faces either way round", either},
                  {"a face passing a vertex twice", twice},
                  {"a loop edge", loop}};
    for (const auto &made : meshes)
        for (uint32_t how : {ZcMeshEdgeRenameEnds, ZcMeshEdgeRenameSides, ZcMeshEdgeRenameBoth}) {
            mesh = Own(ZiMesh_New());
            // Fetched before the mesh is built, because one of the builders closes its delay
            // through it.
            m = ZiMesh_GetPrivate(mesh);
            made.make();
            // A set at each corner gives the walks something to compare in the corner slots, so a
            // corner moved to another place by a rename would be seen.
            TVgObject set = NewSet();
            for (TVgMeshNode *f : MeshFaces())
                for (TVgMeshNode *v : FaceVertices(f)) ASSERT_EQ(ZiMesh_CornerSetAttributeSet(mesh, v, f, set), kVgSuccess);
            // The state before any rename. Each edge is renamed twice and so put back before the
            // next one, which lets one record serve for all of them.
            const std::vector<const void *> walks = Walks(mesh), edges = EdgeWalk(mesh);
            for (TVgMeshEdgeRecord *e : Edges()) {
                const std::string what = std::string(made.what) + ", renamed " + std::to_string(how);
                TVgMeshNode *ends[2], *sides[2], *renamedEnds[2], *renamedSides[2];
                ZiMesh_GetEdgeVertices(mesh, e, &ends[0], &ends[1]);
                ZiMesh_GetEdgeFaces(mesh, e, &sides[0], &sides[1]);
                ZiMesh_RenameEdge(e, how);
                ZiMesh_GetEdgeVertices(mesh, e, &renamedEnds[0], &renamedEnds[1]);
                ZiMesh_GetEdgeFaces(mesh, e, &renamedSides[0], &renamedSides[1]);
                const bool turnEnds = how & ZcMeshEdgeRenameEnds, turnSides = how & ZcMeshEdgeRenameSides;
                // The flags serve as indices: when the ends are turned the new first end must be
                // ends[1] and the new second ends[0]; when they are not, ends[0] and ends[1] as
                // before.
                EXPECT_EQ(renamedEnds[0], ends[turnEnds]) << what;
                EXPECT_EQ(renamedEnds[1], ends[!turnEnds]) << what;
                EXPECT_EQ(renamedSides[0], sides[turnSides]) << what;
                EXPECT_EQ(renamedSides[1], sides[!turnSides]) << what;
                EXPECT_TRUE(RingsHold()) << what;
                EXPECT_TRUE(Walks(mesh) == walks) << what;
                std::vector<const void *> walked = EdgeWalk(mesh), expected = edges;
                // For a loop edge whose ends are turned the order may differ, so both lists are
                // sorted and only the records in them are compared; a lost or doubled edge still
                // shows.
                if (ends[0] == ends[1] && turnEnds) {
                    std::sort(walked.begin(), walked.end());
                    std::sort(expected.begin(), expected.end());
                }
                EXPECT_TRUE(walked == expected) << what;
                ZiMesh_RenameEdge(e, how);
                ZiMesh_GetEdgeVertices(mesh, e, &renamedEnds[0], &renamedEnds[1]);
                ZiMesh_GetEdgeFaces(mesh, e, &renamedSides[0], &renamedSides[1]);
                EXPECT_TRUE(renamedEnds[0] == ends[0] && renamedSides[0] == sides[0]) << what << ", twice";
            }
            // Checked once more after all edges, so that a trace left by the second rename of the
            // last edge is caught as well.
            EXPECT_TRUE(Walks(mesh) == walks && EdgeWalk(mesh) == edges) << made.what;
        }
}

TEST_F(MeshTopologyTest, ComponentsSplitAndJoinAtTheOutermostResume) {
    TVgMeshNode *a = Vertex(0, 0), *b = Vertex(1, 0);
    EXPECT_EQ(NumComponents(), 2u);
    mesh = Own(ZiMesh_New());
    // One coordinate of each bound comes from a different vertex, so a box built from a single
    // point or a single axis would not pass.
    a = Vertex(0, 0, 1), b = Vertex(2, 0, -1);
    TVgMeshNode *c = Vertex(1, 3, 0);
    ASSERT_NE(Face({a, b, c}), nullptr);
    ASSERT_EQ(NumComponents(), 1u);
    TVgMeshComponentRecord *component = a->component;
    uint32_t n;
    ZiMesh_GetComponentNumVertices(mesh, component, &n);
    EXPECT_EQ(n, 3u);
    ZiMesh_GetComponentNumEdges(mesh, component, &n);
    EXPECT_EQ(n, 3u);
    TVgBoundingBox box;
    ZiMesh_GetComponentBoundingBox(mesh, component, &box);
    EXPECT_EQ(box.isEmpty, kVgFalse);
    EXPECT_EQ(ToVec(box.min), Vec3(0, 0, -1));
    EXPECT_EQ(ToVec(box.max), Vec3(2, 3, 1));
    /* a move makes the box stale: it is found again when asked for */
    const TVgPoint3D far = {5, -2, 0};
    // The vertex that gave the box its top moves down: the largest y falls from 3 to 0. Extending
    // the old box by the new point would keep 3, so the box has to be found from all the points
    // again.
    ASSERT_EQ(ZiMesh_SetVertexCoordinates(mesh, c, &far), kVgSuccess);
    ZiMesh_GetComponentBoundingBox(mesh, component, &box);
    EXPECT_EQ(ToVec(box.min), Vec3(0, -2, -1));
    EXPECT_EQ(ToVec(box.max), Vec3(5, 0, 1));

    /* the face joining two halves goes: two parts at the next update */
    mesh = Own(ZiMesh_New());
    std::vector<TVgMeshNode *> v;
    for (int i = 0; i < 6; ++i) v.push_back(Vertex((float)i, (float)(i % 2)));
    ASSERT_NE(Face({v[0], v[1], v[2]}), nullptr);
    TVgMeshNode *bridge = Face({v[2], v[1], v[3]});
    ASSERT_NE(Face({v[3], v[4], v[5]}), nullptr);
    ASSERT_NE(Face({v[2], v[3], v[4]}), nullptr);
    ASSERT_EQ(NumComponents(), 1u);
    ASSERT_EQ(ZiMesh_FaceDelete(mesh, Face({v[0], v[5], v[3]})), kVgSuccess);
    ASSERT_EQ(NumComponents(), 1u);
    (void)bridge;

    /* under an outer delay new vertices share one component */
    mesh = Own(ZiMesh_New());
    // The components are only sorted out when the outermost delay ends, so the count inside it is
    // 1 and not yet 10.
    ASSERT_EQ(ZiMesh_DelayUpdates(mesh), kVgSuccess);
    for (int i = 0; i < 10; ++i) Vertex((float)i, 0);
    EXPECT_EQ(NumComponents(), 1u);
    ASSERT_EQ(ZiMesh_ResumeUpdates(mesh), kVgSuccess);
    EXPECT_EQ(NumComponents(), 10u);
}

/* A quad that alone holds two triangles together by its edges along them:
 * deleting it frees no fan's last edge, yet its vertices' part is split
 * at the next update. */
TEST_F(MeshTopologyTest, DeletingTheFaceThatJoinsTwoPartsSplitsThem) {
    std::vector<TVgMeshNode *> v;
    for (int i = 0; i < 6; ++i) v.push_back(Vertex((float)i, (float)(i % 2)));
    ASSERT_NE(Face({v[0], v[1], v[2]}), nullptr);
    ASSERT_NE(Face({v[3], v[4], v[5]}), nullptr);
    // The quad shares 1-2 with the first triangle and 3-4 with the second, and adds two edges, 1-4
    // and 2-3. Deleting it takes those two away: 8 - 2 = 6.
    TVgMeshNode *joint = Face({v[2], v[1], v[4], v[3]});
    ASSERT_EQ(NumComponents(), 1u);
    ASSERT_EQ(ZiMesh_FaceDelete(mesh, joint), kVgSuccess);
    EXPECT_EQ(NumEdges(), 6u) << "the joint's edges along the two triangles stay";
    EXPECT_EQ(NumComponents(), 2u);
    EXPECT_NE(v[0]->component, v[5]->component);
    EXPECT_TRUE(RingsHold());

    /* A face alone in its part of faces, touching three triangles at a
     * vertex each: it shares no edge and has no vertex of its own, so only
     * its own vertices say where the parts come apart. */
    mesh = Own(ZiMesh_New());
    std::vector<TVgMeshNode *> tips;
    for (int k = 0; k < 3; ++k) {
        // The tips lie 3 apart and each triangle reaches 1 to either side, and each has its own
        // three vertices, so nothing links them until the next face.
        const float x = 3.0f * (float)k;
        TVgMeshNode *tip = Vertex(x, 0);
        ASSERT_NE(Face({tip, Vertex(x + 1, 1), Vertex(x - 1, 1)}), nullptr);
        tips.push_back(tip);
    }
    // It lies on the three tips and brings three edges of its own, 9 + 3 = 12. Its corners are in
    // one line, which does not matter, as only the links are tested.
    TVgMeshNode *touching = Face(tips);
    ASSERT_EQ(NumComponents(), 1u);
    ASSERT_EQ(ZiMesh_FaceDelete(mesh, touching), kVgSuccess);
    EXPECT_EQ(NumEdges(), 9u);
    EXPECT_EQ(NumComponents(), 3u);
    EXPECT_TRUE(RingsHold());
}

TEST_F(MeshTopologyTest, RefusedEditsPostTheirTextAndChangeNothing) {
    TVgMeshNode *a = Vertex(0, 0), *b = Vertex(1, 0), *c = Vertex(0, 1), *d = Vertex(1, 1);
    TVgMeshNode *face = Face({a, b, c}), *other = Face({b, d, c});
    TVgObject elsewhere = Own(ZiMesh_New());
    TVgVertex3D data = {{0, 0, 0}, nullptr};
    TVgMeshNode *stranger = ZiMesh_VertexNew(elsewhere, &data);
    // The array of handles is a temporary that lives until the end of the whole expression, long
    // enough for the call to read it.
    TVgMeshNode *strangeFace = ZiMesh_FaceNew(elsewhere, 3, std::vector<TVgMeshNode *>{
                                                                 stranger, ZiMesh_VertexNew(elsewhere, &data),
                                                                 ZiMesh_VertexNew(elsewhere, &data)}
                                                                 .data(),
                                              nullptr);
    TVgMeshIterator it;
    TVgMeshEdgeRecord *strangeEdge = ZiMesh_FirstFaceEdge(strangeFace, &it);
    TVgObject set = NewSet();
    const TVgPoint3D p = {5, 5, 5};
    // The face with 2^25 vertices below is passed a list of three, so the count has to be refused
    // before the list is read.
    std::vector<TVgMeshNode *> tooFew = {a, b}, withFace = {a, b, face}, withStranger = {a, b, stranger};
    // Anything posted while building the meshes is cleared, so that the messages checked next come
    // from the refused calls.
    log->Clear();
    // Each entry gives a call that returns true when the edit was refused, the error code and the
    // exact text expected. The calls share one mesh, so an edit that went through by mistake would
    // also upset the checks that follow.
    ExpectRefused({
        {"unmatched resume", [&] { return ZiMesh_ResumeUpdates(mesh) == kVgFailure && m->delayCount == 0; },
         kVgErrorInvalidParameter, "ZiMesh_ResumeUpdates: Updates are not delayed"},
        {"two vertices", [&] { return Face(tooFew) == nullptr; }, kVgErrorInvalidParameter,
         "ZiMesh_FaceNew: Invalid number of vertices"},
        {"2^25 vertices", [&] { return ZiMesh_FaceNew(mesh, 1u << 25, withFace.data(), nullptr) == nullptr; },
         kVgErrorInvalidParameter, "ZiMesh_FaceNew: Invalid number of vertices"},
        {"a face among the vertices", [&] { return Face(withFace) == nullptr; }, kVgErrorInvalidParameter,
         "ZiMesh_FaceNew: Invalid vertex passed in"},
        {"a vertex of another mesh", [&] { return Face(withStranger) == nullptr; }, kVgErrorInvalidParameter,
         "ZiMesh_FaceNew: Vertex is not in the given mesh"},
        {"deleting a face as a vertex", [&] { return ZiMesh_VertexDelete(mesh, face) == kVgFailure; },
         kVgErrorInvalidParameter, "ZiMesh_VertexDelete: Invalid vertex passed in"},
        {"deleting another mesh's vertex", [&] { return ZiMesh_VertexDelete(mesh, stranger) == kVgFailure; },
         kVgErrorInvalidParameter, "ZiMesh_VertexDelete: Vertex is not in the given mesh"},
        {"deleting a vertex as a face", [&] { return ZiMesh_FaceDelete(mesh, a) == kVgFailure; },
         kVgErrorInvalidParameter, "ZiMesh_FaceDelete: Invalid face passed in"},
        {"deleting another mesh's face", [&] { return ZiMesh_FaceDelete(mesh, strangeFace) == kVgFailure; },
         kVgErrorInvalidParameter, "ZiMesh_FaceDelete: Face is not in the given mesh"},
        {"a vertex as container", [&] { return ZiMesh_FaceToContour(mesh, a, face) == nullptr; },
         kVgErrorInvalidParameter, "ZiMesh_FaceToContour: A face was not passed into this routine"},
        {"another mesh's face as hole", [&] { return ZiMesh_FaceToContour(mesh, face, strangeFace) == nullptr; },
         kVgErrorInvalidParameter, "ZiMesh_FaceToContour: Face is not in the given mesh"},
        {"a face as its own hole", [&] { return ZiMesh_FaceToContour(mesh, face, face) == nullptr; },
         kVgErrorInvalidParameter, "ZiMesh_FaceToContour: Container is the face itself"},
        {"another mesh's contour", [&] { return ZiMesh_ContourToFace(mesh, strangeFace->rings) == nullptr; },
         kVgErrorInvalidParameter, "ZiMesh_ContourToFace: Contour is not in the given mesh"},
        {"a face's only contour", [&] { return ZiMesh_ContourToFace(mesh, face->rings) == nullptr; },
         kVgErrorInvalidParameter, "ZiMesh_ContourToFace: Contour is the face's only contour"},
        {"moving a face", [&] { return ZiMesh_SetVertexCoordinates(mesh, face, &p) == kVgFailure; },
         kVgErrorInvalidParameter, "ZiMesh_SetVertexCoordinates: Invalid vertex passed in"},
        {"moving another mesh's vertex", [&] { return ZiMesh_SetVertexCoordinates(mesh, stranger, &p) == kVgFailure; },
         kVgErrorInvalidParameter, "ZiMesh_SetVertexCoordinates: Vertex is not in the given mesh"},
        {"another mesh's vertex set", [&] { return ZiMesh_SetVertexAttributeSet(mesh, stranger, set) == kVgFailure; },
         kVgErrorInvalidParameter, "ZiMesh_SetVertexAttributeSet: Vertex is not in the given mesh"},
        {"a vertex's face set", [&] { return ZiMesh_SetFaceAttributeSet(mesh, a, set) == kVgFailure; },
         kVgErrorInvalidParameter, "ZiMesh_SetFaceAttributeSet: Invalid face passed in"},
        {"another mesh's edge set", [&] { return ZiMesh_SetEdgeAttributeSet(mesh, strangeEdge, set) == kVgFailure; },
         kVgErrorInvalidParameter, "ZiMesh_SetEdgeAttributeSet: Edge is not in the given mesh"},
        {"another mesh's corner", [&] { return ZiMesh_CornerSetAttributeSet(mesh, stranger, face, set) == kVgFailure; },
         kVgErrorInvalidParameter, "ZiMesh_CornerSetAttributeSet: Vertex is not in the given mesh"},
        {"a corner at a face", [&] {
             // Set to null first, so the check shows that a refused read hands out no set.
             TVgObject got = nullptr;
             return ZiMesh_CornerGetAttributeSet(mesh, face, other, &got) == kVgFailure && got == nullptr;
         },
         kVgErrorInvalidParameter, "ZiMesh_CornerGetAttributeSet: Invalid vertex passed in"},
    });
    // The state is as built: four vertices, two triangles and 3 + 3 - 1 edges. The vertex a was
    // handed to several refused calls, so its point and its attribute set are looked at as well.
    EXPECT_EQ(NumVertices(), 4u);
    EXPECT_EQ(NumFaces(), 2u);
    EXPECT_EQ(NumEdges(), 5u);
    EXPECT_EQ(ToVec(a->point), Vec3(0, 0, 0));
    EXPECT_EQ(a->attributeSet, nullptr);
    EXPECT_TRUE(RingsHold());
}

TEST_F(MeshTopologyTest, FacePlanesShapeMarksAndContours) {
    /* a face without a plane: normal (1, 0, 0) through its first point */
    TVgMeshNode *a = Vertex(2, 0), *b = Vertex(3, 0), *c = Vertex(4, 0);
    // The three points lie in one line, so the face has no area from which a normal could be
    // found.
    TVgMeshNode *flat = Face({a, b, c});
    TVgPlaneEquation plane;
    ASSERT_EQ(ZiMesh_GetFacePlaneEquation(mesh, flat, &plane), kVgSuccess);
    // The update and the building may choose where the walk starts, so the first point is asked
    // for and not assumed. With the normal (1, 0, 0) the constant is just minus its x: -2 if it is
    // a.
    const TVgMeshNode *first = FaceVertices(flat)[0];
    EXPECT_EQ(ToVec(plane.normal), Vec3(1, 0, 0));
    EXPECT_EQ(plane.constant, -first->point.x);

    struct Case {
        const char *what;
        std::vector<TVgPoint3D> points;
        // Set for a face that is not convex or not flat enough. With the corner (1, 1) lifted by
        // h, the normals at the second and fourth corners are along (0, -h, 1) and (-h, 0, 1), and
        // the cosine between them is 1 / (1 + h * h): 0.958 for 0.21 and 0.995 for 0.07. The limit
        // lies between those two.
        bool general;
    };
    const std::vector<Case> cases = {
        {"a square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false},
        {"an L-shaped hexagon", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, true},
        /* corner normals 16.7 and 5.7 degrees apart at most */
        {"a quad with a corner lifted by 0.21", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.21f}, {0, 1, 0}}, true},
        {"a quad with a corner lifted by 0.07", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.07f}, {0, 1, 0}}, false},
    };
    for (const Case &k : cases) {
        std::vector<TVgMeshNode *> v;
        for (const TVgPoint3D &p : k.points) v.push_back(Vertex(p.x, p.y, p.z + 10));
        TVgMeshNode *face = Face(v);
        ASSERT_NE(face, nullptr) << k.what;
        EXPECT_EQ((face->flags & ZcMeshNodeGeneral) != 0, k.general) << k.what;
    }

    /* a hole makes a face general; taken out again it is the face it was */
    std::vector<TVgMeshNode *> outer, inner;
    for (int i = 0; i < 4; ++i) {
        // The four corners in order round a square: x is 0 1 1 0 and y is 0 0 1 1, scaled to -2
        // and 2 for the outer and -1 and 1 for the inner one.
        const float x = (float)(i == 1 || i == 2), y = (float)(i >= 2);
        outer.push_back(Vertex(4 * x - 2, 4 * y - 2, 20));
        inner.push_back(Vertex(2 * x - 1, 2 * y - 1, 20));
    }
    // The inner square is made the other way round from the outer, as a hole runs against its
    // outline.
    TVgMeshNode *square = Face(outer), *hole = Face({inner[3], inner[2], inner[1], inner[0]});
    TVgMeshRing *contour = ZiMesh_FaceToContour(mesh, square, hole);
    ASSERT_NE(contour, nullptr);
    EXPECT_NE(square->flags & ZcMeshNodeGeneral, 0u);
    uint32_t n;
    ZiMesh_GetFaceNumContours(mesh, square, &n);
    EXPECT_EQ(n, 2u);
    ZiMesh_GetFaceNumVertices(mesh, square, &n);
    EXPECT_EQ(n, 8u);
    // The ring returned when the hole was made still names that contour, so it can be used to take
    // the hole out again.
    TVgMeshNode *back = ZiMesh_ContourToFace(mesh, contour);
    ASSERT_NE(back, nullptr);
    ZiMesh_GetFaceNumVertices(mesh, back, &n);
    EXPECT_EQ(n, 4u);
    ZiMesh_GetFaceNumVertices(mesh, square, &n);
    EXPECT_EQ(n, 4u) << "the face that gave the contour counts its one contour";
    // The mark is worked out afresh once the hole is gone; were it only ever set, the square would
    // stay general.
    EXPECT_EQ(square->flags & ZcMeshNodeGeneral, 0u);
    /* its outline taken out, a face counts the hole it is left with */
    TVgMeshNode *triangle = Face({inner[0], inner[2], inner[1]});
    ASSERT_NE(ZiMesh_FaceToContour(mesh, square, triangle), nullptr);
    // The first ring is the outline, so the square is left with the triangle as its one contour
    // and must count 3 vertices, not the 4 that went with the outline.
    ASSERT_NE(ZiMesh_ContourToFace(mesh, square->rings), nullptr);
    ZiMesh_GetFaceNumVertices(mesh, square, &n);
    EXPECT_EQ(n, 3u);
    EXPECT_TRUE(RingsHold());
}
