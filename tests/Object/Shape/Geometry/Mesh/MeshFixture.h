/*
 * What the mesh tests share: a mesh object with short ways to add vertices
 * and faces, walks collected into vectors, the ring check, and an
 * independent model of what a mesh must hold (faces as vertex cycles,
 * edges shared while a side is free, components by union-find and
 * orientability by parity over shared edges), compared with the mesh
 * after each update.
 */
#ifndef VG_TEST_MESH_FIXTURE_H
#define VG_TEST_MESH_FIXTURE_H

#include "Object/Shape/Geometry/Mesh/Mesh.h"
#include "MeshNumbers.h"
#include "PickViewFixture.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using Cycle = std::vector<int>;

/* The model: what the mesh holds, in terms of vertex and face numbers. */
struct MeshModel {
    struct Face {
        std::vector<Cycle> contours; /* the first is the outline */
    };
    struct Edge {
        int a, b;
        std::vector<int> faces; /* one entry per side used: at most two */
    };
    std::map<int, TVgPoint3D> vertices;
    std::map<int, Face> faces;
    std::vector<Edge> edges;
    int nextVertex = 0, nextFace = 0;

    int FindEdge(int a, int b) const {
        for (size_t i = 0; i < edges.size(); ++i)
            if ((edges[i].a == a && edges[i].b == b) || (edges[i].a == b && edges[i].b == a)) return (int)i;
        return -1;
    }
    /* Whether a face through the cycle is one the model describes: distinct
     * vertices, each pair with no edge or one with a free side. */
    bool CanAdd(const Cycle &c) const {
        std::set<int> distinct(c.begin(), c.end());
        if (distinct.size() != c.size() || c.size() < 3) return false;
        for (size_t i = 0; i < c.size(); ++i) {
            const int e = FindEdge(c[i], c[(i + 1) % c.size()]);
            if (e >= 0 && edges[e].faces.size() >= 2) return false;
        }
        return true;
    }
    void AddSides(const Cycle &c, int face) {
        for (size_t i = 0; i < c.size(); ++i) {
            const int a = c[i], b = c[(i + 1) % c.size()];
            const int e = FindEdge(a, b);
            if (e >= 0)
                edges[e].faces.push_back(face);
            else
                edges.push_back(Edge{a, b, {face}});
        }
    }
    int AddFace(const Cycle &c) {
        const int f = nextFace++;
        faces[f].contours.push_back(c);
        AddSides(c, f);
        return f;
    }
    void DeleteFace(int f) {
        for (Edge &e : edges) {
            auto at = std::find(e.faces.begin(), e.faces.end(), f);
            while (at != e.faces.end()) {
                e.faces.erase(at);
                at = std::find(e.faces.begin(), e.faces.end(), f);
            }
        }
        edges.erase(std::remove_if(edges.begin(), edges.end(), [](const Edge &e) { return e.faces.empty(); }),
                    edges.end());
        faces.erase(f);
    }
    std::vector<int> FacesAt(int v) const {
        std::vector<int> out;
        for (const auto &[id, face] : faces)
            for (const Cycle &c : face.contours)
                if (std::find(c.begin(), c.end(), v) != c.end()) {
                    out.push_back(id);
                    break;
                }
        return out;
    }
    void DeleteVertex(int v) {
        for (int f : FacesAt(v)) DeleteFace(f);
        vertices.erase(v);
    }
    void FaceToContour(int container, int f) {
        for (const Cycle &c : faces[f].contours) faces[container].contours.push_back(c);
        for (Edge &e : edges)
            for (int &side : e.faces)
                if (side == f) side = container;
        faces.erase(f);
    }
    int ContourToFace(int f, size_t contour) {
        const int made = nextFace++;
        faces[made].contours.push_back(faces[f].contours[contour]);
        faces[f].contours.erase(faces[f].contours.begin() + (long)contour);
        /* the sides along that cycle now belong to the new face */
        const Cycle &c = faces[made].contours[0];
        for (size_t i = 0; i < c.size(); ++i) {
            const int e = FindEdge(c[i], c[(i + 1) % c.size()]);
            for (int &side : edges[e].faces)
                if (side == f) {
                    side = made;
                    break;
                }
        }
        return made;
    }

    /* Union-find of vertices joined by edges: a representative for each. */
    std::map<int, int> VertexComponents() const {
        std::map<int, int> parent;
        for (const auto &[v, p] : vertices) parent[v] = v;
        std::function<int(int)> find = [&](int x) { return parent[x] == x ? x : parent[x] = find(parent[x]); };
        for (const Edge &e : edges) parent[find(e.a)] = find(e.b);
        std::map<int, int> out;
        for (const auto &[v, p] : vertices) out[v] = find(v);
        return out;
    }
    /* Faces joined through edges of two faces; whether each face's part is
     * orientable, by parity: two faces running an edge the same way must
     * lie on opposite sides of the orientation. */
    std::map<int, bool> OrientableFaces() const {
        std::map<int, std::vector<std::pair<int, int>>> links; /* face -> (other face, odd) */
        for (const Edge &e : edges) {
            if (e.faces.size() != 2) continue;
            int dir[2] = {0, 0};
            for (int k = 0; k < 2; ++k) dir[k] = Direction(e.faces[k], e.a, e.b, k == 1 && e.faces[0] == e.faces[1]);
            const int odd = dir[0] == dir[1] ? 1 : 0;
            links[e.faces[0]].push_back({e.faces[1], odd});
            links[e.faces[1]].push_back({e.faces[0], odd});
        }
        std::map<int, int> parity;
        std::map<int, bool> orientable;
        for (const auto &[f, face] : faces) {
            if (parity.count(f)) continue;
            std::vector<int> part = {f}, queue = {f};
            parity[f] = 0;
            bool ok = true;
            while (!queue.empty()) {
                const int x = queue.back();
                queue.pop_back();
                for (auto [y, odd] : links[x]) {
                    if (!parity.count(y)) {
                        parity[y] = parity[x] ^ odd;
                        part.push_back(y);
                        queue.push_back(y);
                    } else if (parity[y] != (parity[x] ^ odd)) {
                        ok = false;
                    }
                }
            }
            for (int y : part) orientable[y] = ok;
        }
        return orientable;
    }
    /* +1 when the face runs a to b, -1 when b to a; second picks its
     * second passage when it runs the edge twice. */
    int Direction(int f, int a, int b, bool second) const {
        int found = 0;
        for (const Cycle &c : faces.at(f).contours)
            for (size_t i = 0; i < c.size(); ++i) {
                const int u = c[i], w = c[(i + 1) % c.size()];
                int dir = (u == a && w == b) ? 1 : (u == b && w == a) ? -1 : 0;
                if (dir == 0) continue;
                if (!second || found++ == 1) return dir;
            }
        return 0;
    }
};

class MeshTest : public PickViewTest {
protected:
    void SetUp() override {
        PickViewTest::SetUp();
        mesh = Own(ZiMesh_New());
        ASSERT_NE(mesh, nullptr);
        m = ZiMesh_GetPrivate(mesh);
    }
    TVgMeshNode *Vertex(float x, float y, float z = 0, TVgObject set = nullptr) {
        TVgVertex3D v = {{x, y, z}, set};
        return ZiMesh_VertexNew(mesh, &v);
    }
    TVgMeshNode *Face(const std::vector<TVgMeshNode *> &v, TVgObject set = nullptr) {
        return ZiMesh_FaceNew(mesh, (uint32_t)v.size(), v.data(), set);
    }
    uint32_t Count(TVgStatus (*query)(TVgObject, uint32_t *)) {
        uint32_t n = 0;
        EXPECT_EQ(query(mesh, &n), kVgSuccess);
        return n;
    }
    uint32_t NumVertices() { return Count(ZiMesh_GetNumVertices); }
    uint32_t NumFaces() { return Count(ZiMesh_GetNumFaces); }
    uint32_t NumEdges() { return Count(ZiMesh_GetNumEdges); }
    uint32_t NumComponents() { return Count(ZiMesh_GetNumComponents); }
    uint32_t NumCorners() { return Count(ZiMesh_GetNumCorners); }
    int Euler() { return (int)NumVertices() - (int)NumEdges() + (int)NumFaces(); }
    bool Orientable() {
        TVgBoolean b = kVgFalse;
        EXPECT_EQ(ZiMesh_GetOrientable(mesh, &b), kVgSuccess);
        return b == kVgTrue;
    }
    std::vector<TVgMeshNode *> FaceVertices(TVgMeshNode *face) {
        std::vector<TVgMeshNode *> out;
        TVgMeshIterator it;
        for (TVgMeshNode *v = ZiMesh_FirstFaceVertex(face, &it); v; v = ZiMesh_NextFaceVertex(&it)) out.push_back(v);
        return out;
    }
    std::vector<TVgMeshEdgeRecord *> Edges() {
        std::vector<TVgMeshEdgeRecord *> out;
        TVgMeshIterator it;
        for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(mesh, &it); e; e = ZiMesh_NextMeshEdge(&it)) out.push_back(e);
        return out;
    }
    std::vector<TVgMeshNode *> MeshFaces() {
        std::vector<TVgMeshNode *> out;
        TVgMeshIterator it;
        for (TVgMeshNode *f = ZiMesh_FirstMeshFace(mesh, &it); f; f = ZiMesh_NextMeshFace(&it)) out.push_back(f);
        return out;
    }
    std::vector<TVgMeshNode *> MeshVertices() {
        std::vector<TVgMeshNode *> out;
        TVgMeshIterator it;
        for (TVgMeshNode *v = ZiMesh_FirstMeshVertex(mesh, &it); v; v = ZiMesh_NextMeshVertex(&it)) out.push_back(v);
        return out;
    }
    /* A grid of quads (nx by ny cells) on the plane z = 0, or closed into a
     * torus; the vertices row by row. */
    std::vector<TVgMeshNode *> Grid(int nx, int ny, bool torus = false) {
        std::vector<TVgMeshNode *> v;
        const int rows = torus ? ny : ny + 1, columns = torus ? nx : nx + 1;
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                if (torus) {
                    const double a = 2 * M_PI * i / nx, b = 2 * M_PI * j / ny;
                    v.push_back(Vertex((float)((3 + std::cos(b)) * std::cos(a)), (float)((3 + std::cos(b)) * std::sin(a)),
                                       (float)std::sin(b)));
                } else {
                    v.push_back(Vertex((float)i, (float)j));
                }
            }
        auto at = [&](int i, int j) { return v[(j % rows) * columns + (i % columns)]; };
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) EXPECT_NE(Face({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}), nullptr);
        return v;
    }

    TVgObject mesh = nullptr;
    TVgMeshPrivate *m = nullptr;
};

#endif
