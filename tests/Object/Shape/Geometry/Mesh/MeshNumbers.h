/*
 * A mesh in its own numbers, with no test fixture around it: each face's
 * contours as cycles of vertex numbers, each edge as its ends and the
 * faces at its sides, and where every attribute set sits (vertices, faces,
 * corners, edges), so that two meshes can be compared whatever their
 * handles.
 */
#ifndef VG_TEST_MESH_NUMBERS_H
#define VG_TEST_MESH_NUMBERS_H

#include "Object/Shape/Geometry/Mesh/Mesh.h"
#include "Object/SharedObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

struct Described {
    std::vector<std::tuple<float, float, float>> points;
    std::vector<std::vector<std::vector<uint32_t>>> faces;
    std::multiset<std::tuple<uint32_t, uint32_t, std::multiset<uint32_t>>> edges;
    uint32_t corners = 0;
    bool operator==(const Described &o) const {
        return points == o.points && faces == o.faces && edges == o.edges && corners == o.corners;
    }
};

/* The mesh in its own numbers (indices renumbered). */
inline Described MeshInNumbers(TVgObject of) {
    Described d;
    uint32_t index;
    TVgMeshIterator it;
    for (TVgMeshNode *v = ZiMesh_FirstMeshVertex(of, &it); v; v = ZiMesh_NextMeshVertex(&it)) {
        ZiMesh_GetVertexIndex(of, v, &index);
        EXPECT_EQ(index, d.points.size());
        d.points.emplace_back(v->point.x, v->point.y, v->point.z);
    }
    for (TVgMeshNode *f = ZiMesh_FirstMeshFace(of, &it); f; f = ZiMesh_NextMeshFace(&it)) {
        ZiMesh_GetFaceIndex(of, f, &index);
        EXPECT_EQ(index, d.faces.size());
        d.faces.emplace_back();
        TVgMeshIterator ct;
        for (TVgMeshRing *c = ZiMesh_FirstFaceContour(f, &ct); c; c = ZiMesh_NextFaceContour(&ct)) {
            std::vector<uint32_t> cycle;
            TVgMeshIterator vt;
            for (TVgMeshNode *v = ZiMesh_FirstContourVertex(c, &vt); v; v = ZiMesh_NextContourVertex(&vt))
                cycle.push_back(v->index);
            d.faces.back().push_back(cycle);
        }
    }
    for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(of, &it); e; e = ZiMesh_NextMeshEdge(&it)) {
        TVgMeshNode *a, *b, *f1, *f2;
        ZiMesh_GetEdgeVertices(of, e, &a, &b);
        ZiMesh_GetEdgeFaces(of, e, &f1, &f2);
        std::multiset<uint32_t> sides;
        if (f1) sides.insert(f1->index);
        if (f2) sides.insert(f2->index);
        d.edges.insert({std::min(a->index, b->index), std::max(a->index, b->index), sides});
    }
    ZiMesh_GetNumCorners(of, &d.corners);
    return d;
}

/* Each edge as the mesh walks them, with its ends and its two sides in
 * the order the edge gives them (-1 for a side without a face), and each
 * vertex's edges in the order its fans are walked: how the mesh is drawn
 * and picked depends on these orders. Call after a renumbering. */
struct Walked {
    std::vector<std::tuple<uint32_t, uint32_t, int64_t, int64_t>> edges;
    std::vector<std::vector<std::pair<uint32_t, int64_t>>> fans;
    bool operator==(const Walked &o) const { return edges == o.edges && fans == o.fans; }
};
inline Walked MeshWalked(TVgObject of) {
    Walked w;
    const auto number = [](TVgMeshNode *n) { return n ? (int64_t)n->index : (int64_t)-1; };
    TVgMeshIterator it;
    for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(of, &it); e; e = ZiMesh_NextMeshEdge(&it)) {
        TVgMeshNode *a, *b, *f1, *f2;
        ZiMesh_GetEdgeVertices(of, e, &a, &b);
        ZiMesh_GetEdgeFaces(of, e, &f1, &f2);
        w.edges.emplace_back(a->index, b->index, number(f1), number(f2));
    }
    for (TVgMeshNode *v = ZiMesh_FirstMeshVertex(of, &it); v; v = ZiMesh_NextMeshVertex(&it)) {
        w.fans.emplace_back();
        TVgMeshIterator vt;
        for (TVgMeshNode *x = ZiMesh_FirstVertexVertex(v, &vt); x; x = ZiMesh_NextVertexVertex(&vt)) {
            TVgMeshNode *side = ZiMesh_RightRing(ZiMeshIterator_Edge(&vt))->owner;
            w.fans.back().emplace_back(x->index, ZiMeshNode_Kind(side) == ZcMeshNodeFace ? number(side) : -1);
        }
    }
    return w;
}

/* Where the sets sit, by the tag each set is given: "v<i>=tag" for
 * vertices, "f<i>=" for faces, "c<vertex>/<face>=" for corners (each
 * vertex's faces in increasing number) and "e<a>-<b>=" for edges (ends in
 * increasing number, the edges sorted); elements without a set are left
 * out. Call after MeshInNumbers or another renumbering. */
inline std::string SetsInNumbers(TVgObject of, std::string (*tag)(TVgObject)) {
    std::string out;
    TVgMeshIterator it;
    for (TVgMeshNode *v = ZiMesh_FirstMeshVertex(of, &it); v; v = ZiMesh_NextMeshVertex(&it))
        if (v->attributeSet) out += "v" + std::to_string(v->index) + "=" + tag(v->attributeSet) + " ";
    for (TVgMeshNode *f = ZiMesh_FirstMeshFace(of, &it); f; f = ZiMesh_NextMeshFace(&it))
        if (f->attributeSet) out += "f" + std::to_string(f->index) + "=" + tag(f->attributeSet) + " ";
    for (TVgMeshNode *v = ZiMesh_FirstMeshVertex(of, &it); v; v = ZiMesh_NextMeshVertex(&it)) {
        std::set<std::pair<uint32_t, TVgMeshNode *>> faces;
        TVgMeshIterator ft;
        for (TVgMeshNode *f = ZiMesh_FirstVertexFace(v, &ft); f; f = ZiMesh_NextVertexFace(&ft))
            faces.insert({f->index, f});
        for (const auto &[index, f] : faces) {
            TVgObject set = nullptr;
            if (ZiMesh_CornerGetAttributeSet(of, v, f, &set) != kVgSuccess || set == nullptr) continue;
            out += "c" + std::to_string(v->index) + "/" + std::to_string(index) + "=" + tag(set) + " ";
            ZiObject_Dispose(set);
        }
    }
    std::set<std::tuple<uint32_t, uint32_t, std::string>> edges;
    for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(of, &it); e; e = ZiMesh_NextMeshEdge(&it)) {
        if (e->attributeSet == nullptr) continue;
        TVgMeshNode *a, *b;
        ZiMesh_GetEdgeVertices(of, e, &a, &b);
        edges.insert({std::min(a->index, b->index), std::max(a->index, b->index), tag(e->attributeSet)});
    }
    for (const auto &[a, b, t] : edges) out += "e" + std::to_string(a) + "-" + std::to_string(b) + "=" + t + " ";
    return out;
}

#endif
