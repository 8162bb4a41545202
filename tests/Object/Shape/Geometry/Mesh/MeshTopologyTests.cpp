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
    TVgObject mesh;
    MeshModel &model;
    std::map<int, TVgMeshNode *> vertices, faces;

    /* Each face's contours are the model's cycles, either way round: the
     * update may turn a face over. The model takes the mesh's direction. */
    ::testing::AssertionResult Contours(const std::map<TVgMeshNode *, int> &vertexId) {
        for (auto &[id, face] : model.faces) {
            TVgMeshRing *ring = faces.at(id)->rings;
            for (Cycle &c : face.contours) {
                if (ring == nullptr) return ::testing::AssertionFailure() << "face " << id << " lacks a contour";
                Cycle walked;
                TVgMeshIterator it;
                for (TVgMeshNode *v = ZiMesh_FirstContourVertex(ring, &it); v; v = ZiMesh_NextContourVertex(&it))
                    walked.push_back(vertexId.at(v));
                if (walked.size() != c.size()) return ::testing::AssertionFailure() << "contour length of " << id;
                bool same = false;
                for (int turn = 0; turn < 2 && !same; ++turn) {
                    Cycle d = turn ? Cycle(c.rbegin(), c.rend()) : c;
                    for (size_t shift = 0; shift < d.size() && !same; ++shift) {
                        std::rotate(d.begin(), d.begin() + 1, d.end());
                        same = d == walked;
                    }
                }
                if (!same) return ::testing::AssertionFailure() << "contour of face " << id;
                c = walked;
                ring = ring->next;
            }
            if (ring) return ::testing::AssertionFailure() << "face " << id << " has a contour more";
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult Run() {
        std::map<TVgMeshNode *, int> vertexId, faceId;
        for (auto &[id, v] : vertices) vertexId[v] = id;
        for (auto &[id, f] : faces) faceId[f] = id;
        if (auto contours = Contours(vertexId); !contours) return contours;
        uint32_t n = 0;
        ZiMesh_GetNumVertices(mesh, &n);
        if (n != model.vertices.size()) return ::testing::AssertionFailure() << "vertices " << n;
        ZiMesh_GetNumFaces(mesh, &n);
        if (n != model.faces.size()) return ::testing::AssertionFailure() << "faces " << n;
        /* every edge once, each as the model has it */
        std::set<int> seen;
        TVgMeshIterator it;
        uint32_t walked = 0;
        for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(mesh, &it); e; e = ZiMesh_NextMeshEdge(&it), ++walked) {
            TVgMeshNode *a, *b, *f1, *f2;
            ZiMesh_GetEdgeVertices(mesh, e, &a, &b);
            ZiMesh_GetEdgeFaces(mesh, e, &f1, &f2);
            const int index = model.FindEdge(vertexId[a], vertexId[b]);
            if (index < 0) return ::testing::AssertionFailure() << "an edge the model lacks";
            if (!seen.insert(index).second) return ::testing::AssertionFailure() << "an edge reported twice";
            std::multiset<int> sides, expected(model.edges[index].faces.begin(), model.edges[index].faces.end());
            if (f1) sides.insert(faceId.at(f1));
            if (f2) sides.insert(faceId.at(f2));
            if (sides != expected) return ::testing::AssertionFailure() << "faces of edge " << index;
            TVgBoolean boundary;
            ZiMesh_GetEdgeOnBoundary(mesh, e, &boundary);
            if ((boundary == kVgTrue) != (expected.size() < 2)) return ::testing::AssertionFailure() << "boundary";
        }
        if (walked != model.edges.size()) return ::testing::AssertionFailure() << walked << " edges walked";
        ZiMesh_GetNumEdges(mesh, &n);
        if (n != model.edges.size()) return ::testing::AssertionFailure() << "edge count " << n;
        /* the faces around each vertex */
        for (auto &[id, v] : vertices) {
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
        if (n != componentOf.size()) return ::testing::AssertionFailure() << n << " components";
        bool allOrientable = true;
        for (auto &[part, c] : componentOf) {
            TVgBoundingBox box, expected;
            expected.isEmpty = kVgTrue;
            bool partOrientable = true;
            for (auto &[id, p] : model.vertices)
                if (parts.at(id) == part) {
                    ZiBoundingBox_UnionPoint3D(&expected, &p, &expected);
                    for (int f : model.FacesAt(id)) partOrientable &= orientable.at(f);
                }
            ZiMesh_GetComponentBoundingBox(mesh, c, &box);
            if (box.isEmpty || box.min.x != expected.min.x || box.max.z != expected.max.z || box.min.y != expected.min.y)
                return ::testing::AssertionFailure() << "box of part " << part;
            TVgBoolean o;
            ZiMesh_GetComponentOrientable(mesh, c, &o);
            if ((o == kVgTrue) != partOrientable) {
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
        TVgBoolean o;
        ZiMesh_GetOrientable(mesh, &o);
        if ((o == kVgTrue) != allOrientable) return ::testing::AssertionFailure() << "orientable mesh";
        for (const MeshModel::Edge &e : model.edges) {
            if (e.faces.size() != 2 || !orientable.at(e.faces[0])) continue;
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
        if (!ZiMesh_CheckRings(mesh)) return ::testing::AssertionFailure() << "rings";
        TVgMeshIterator it;
        for (TVgMeshNode *v = ZiMesh_FirstMeshVertex(mesh, &it); v; v = ZiMesh_NextMeshVertex(&it))
            for (TVgMeshRing *ring = v->rings; ring; ring = ring->next) {
                int gaps = 0;
                TVgMeshEdgeRef x = ring->edge;
                do {
                    gaps += ZiMeshRing_IsFree(ZiMesh_LeftRing(x)) ? 1 : 0;
                    x = ZiMesh_Onext(x);
                } while (!ZiMeshEdgeRef_Equal(x, ring->edge));
                if (gaps > 1) return ::testing::AssertionFailure() << "a fan with " << gaps << " gaps";
            }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(MeshTopologyTest, RandomEditsAgreeWithTheModelAfterEveryUpdate) {
    for (int run = 0; run < 8; ++run) {
        std::mt19937 rng(100 + run);
        MeshModel model;
        Comparison compare{this, mesh, model, {}, {}};
        std::uniform_real_distribution<float> coordinate(-4, 4);
        int depth = 0;
        std::vector<std::string> trace; /* the steps, shown with a failure */
        const auto note = [&](const std::string &text) { trace.push_back(std::to_string(trace.size()) + ":" + text); };
        const auto steps = [&] {
            std::string all;
            for (const std::string &t : trace) all += " " + t;
            return all;
        };
        const auto pick = [&](auto &map) {
            auto it = map.begin();
            std::advance(it, std::uniform_int_distribution<size_t>(0, map.size() - 1)(rng));
            return it;
        };
        for (int step = 0; step < 250; ++step) {
            const int op = std::uniform_int_distribution<int>(0, 99)(rng);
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
                if (c.size() < 3 || !model.CanAdd(c)) continue;
                std::vector<TVgMeshNode *> handles;
                for (int v : c) handles.push_back(compare.vertices[v]);
                TVgMeshNode *face = Face(handles);
                ASSERT_NE(face, nullptr) << "run " << run << " step " << step;
                const int id = model.AddFace(c);
                compare.faces[id] = face;
                std::string text = "F" + std::to_string(id) + "(";
                for (int v : c) text += std::to_string(v) + " ";
                note(text + ")");
            } else if (op < 70 && !model.faces.empty()) {
                auto f = pick(model.faces);
                note("dF" + std::to_string(f->first));
                ASSERT_EQ(ZiMesh_FaceDelete(mesh, compare.faces[f->first]), kVgSuccess);
                compare.faces.erase(f->first);
                model.DeleteFace(f->first);
            } else if (op < 76) {
                auto v = pick(model.vertices);
                const int id = v->first;
                note("dv" + std::to_string(id));
                for (int f : model.FacesAt(id)) compare.faces.erase(f);
                ASSERT_EQ(ZiMesh_VertexDelete(mesh, compare.vertices[id]), kVgSuccess);
                compare.vertices.erase(id);
                model.DeleteVertex(id);
            } else if (op < 81 && model.faces.size() >= 2) {
                const int container = pick(model.faces)->first, f = pick(model.faces)->first;
                if (container == f) continue;
                note("F" + std::to_string(f) + "->hole of F" + std::to_string(container));
                ASSERT_NE(ZiMesh_FaceToContour(mesh, compare.faces[container], compare.faces[f]), nullptr);
                compare.faces.erase(f);
                model.FaceToContour(container, f);
            } else if (op < 86 && !model.faces.empty()) {
                auto f = pick(model.faces);
                if (f->second.contours.size() < 2) continue;
                const size_t contour = std::uniform_int_distribution<size_t>(1, f->second.contours.size() - 1)(rng);
                TVgMeshRing *ring = compare.faces[f->first]->rings;
                for (size_t i = 0; i < contour; ++i) ring = ring->next;
                TVgMeshNode *made = ZiMesh_ContourToFace(mesh, ring);
                ASSERT_NE(made, nullptr);
                const int id = model.ContourToFace(f->first, contour);
                compare.faces[id] = made;
                note("hole " + std::to_string(contour) + " of F" + std::to_string(f->first) + "->F" + std::to_string(id));
            } else if (op < 93) {
                auto v = pick(model.vertices);
                const TVgPoint3D p = {coordinate(rng), coordinate(rng), coordinate(rng)};
                v->second = p;
                ASSERT_EQ(ZiMesh_SetVertexCoordinates(mesh, compare.vertices[v->first], &p), kVgSuccess);
            } else if (op < 97 && depth < 3) {
                ++depth;
                note("[");
                ASSERT_EQ(ZiMesh_DelayUpdates(mesh), kVgSuccess);
            } else if (depth > 0) {
                --depth;
                note("]");
                ASSERT_EQ(ZiMesh_ResumeUpdates(mesh), kVgSuccess);
            }
            ASSERT_TRUE(RingsHold()) << "run " << run << " step " << step << steps();
            if (depth == 0) {
                ASSERT_TRUE(compare.Run()) << "run " << run << " step " << step << steps();
            }
        }
        while (depth-- > 0) ASSERT_EQ(ZiMesh_ResumeUpdates(mesh), kVgSuccess);
        ASSERT_TRUE(compare.Run());
        /* the next run starts from an empty mesh */
        mesh = Own(ZiMesh_New());
        m = ZiMesh_GetPrivate(mesh);
    }
}
