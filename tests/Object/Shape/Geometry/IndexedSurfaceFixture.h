/*
 * What the tests of the indexed surfaces (polyhedron, tri-grid, full
 * decomposition) share: polyhedron records built from vectors, and renderers
 * that draw triangles, trimeshes or polyhedra by keeping a deep copy of
 * every record they are handed, with the corners of the triangles each
 * record holds, in order.
 */
#ifndef VG_TEST_INDEXED_SURFACE_FIXTURE_H
#define VG_TEST_INDEXED_SURFACE_FIXTURE_H

#include "Object/Renderer/BoundingRenderer.h"
#include "Object/Shape/Geometry/Linear/Polyhedron.h"
#include "PickViewFixture.h"

#include <array>
#include <vector>

struct PolyhedronRecord {
    std::vector<TVgVertex3D> vertices;
    std::vector<TVgPolyhedronTriangleData> triangles;
    std::vector<TVgPolyhedronEdgeData> edges;
    TVgObject attributeSet = nullptr;
    TVgPolyhedronData Data() {
        return {(uint32_t)vertices.size(),
                vertices.empty() ? nullptr : vertices.data(),
                (uint32_t)edges.size(),
                edges.empty() ? nullptr : edges.data(),
                (uint32_t)triangles.size(),
                triangles.empty() ? nullptr : triangles.data(),
                attributeSet};
    }
};

/* A tetrahedron with its six edges, each between the two faces it borders. */
inline PolyhedronRecord Tetrahedron() {
    PolyhedronRecord r;
    for (TVgPoint3D p : {TVgPoint3D{0, 0, 0}, TVgPoint3D{1, 0, 0}, TVgPoint3D{0, 1, 0}, TVgPoint3D{0, 0, 1}})
        r.vertices.push_back({p, nullptr});
    r.triangles = {{{0, 2, 1}, 7, nullptr}, {{0, 1, 3}, 7, nullptr}, {{0, 3, 2}, 7, nullptr}, {{1, 2, 3}, 7, nullptr}};
    r.edges = {{{0, 1}, {0, 1}, nullptr}, {{1, 2}, {0, 3}, nullptr}, {{2, 0}, {0, 2}, nullptr},
               {{0, 3}, {1, 2}, nullptr}, {{1, 3}, {1, 3}, nullptr}, {{2, 3}, {2, 3}, nullptr}};
    return r;
}

using Corners = std::array<TVgPoint3D, 3>;

/* Deep copies of what the capturing renderers were handed, in order. */
struct Captured {
    std::vector<TVgTriangleData> triangles;
    std::vector<TVgTriMeshData> triMeshes;
    std::vector<TVgPolyhedronData> polyhedra;
    std::vector<TVgObjectType> order; /* the kind of each record handed over */
    void Clear() {
        for (TVgTriangleData &t : triangles) ZiTriangleData_Empty(&t);
        for (TVgTriMeshData &t : triMeshes) ZiTriMeshData_Empty(&t);
        for (TVgPolyhedronData &p : polyhedra) ZiPolyhedronData_Empty(&p);
        triangles.clear();
        triMeshes.clear();
        polyhedra.clear();
        order.clear();
    }
    /* The corners of every triangle handed over, record after record. */
    std::vector<Corners> AllCorners() const {
        std::vector<Corners> all;
        size_t t = 0, m = 0, p = 0;
        for (TVgObjectType kind : order) {
            if (kind == kVgGeometryTypeTriangle) {
                const TVgTriangleData &d = triangles[t++];
                all.push_back({d.vertices[0].point, d.vertices[1].point, d.vertices[2].point});
            } else if (kind == kVgGeometryTypeTriMesh) {
                const TVgTriMeshData &d = triMeshes[m++];
                for (uint32_t i = 0; i < d.numTriangles; ++i) {
                    const uint32_t *k = d.triangles[i].pointIndices;
                    all.push_back({d.points[k[0]], d.points[k[1]], d.points[k[2]]});
                }
            } else {
                const TVgPolyhedronData &d = polyhedra[p++];
                for (uint32_t i = 0; i < d.numTriangles; ++i) {
                    const uint32_t *k = d.triangles[i].vertexIndices;
                    all.push_back({d.vertices[k[0]].point, d.vertices[k[1]].point, d.vertices[k[2]].point});
                }
            }
        }
        return all;
    }
};

inline Captured gCaptured;

namespace capture {
inline TVgStatus Triangle(TVgObject, void *, TVgObject, const void *data) {
    TVgTriangleData copy;
    if (ZiTriangleData_Copy((const TVgTriangleData *)data, &copy) != kVgSuccess) return kVgFailure;
    gCaptured.triangles.push_back(copy);
    gCaptured.order.push_back(kVgGeometryTypeTriangle);
    return kVgSuccess;
}
inline TVgStatus TriMesh(TVgObject, void *, TVgObject, const void *data) {
    TVgTriMeshData copy;
    if (ZiTriMeshData_Copy((const TVgTriMeshData *)data, &copy) != kVgSuccess) return kVgFailure;
    gCaptured.triMeshes.push_back(copy);
    gCaptured.order.push_back(kVgGeometryTypeTriMesh);
    return kVgSuccess;
}
inline TVgStatus Polyhedron(TVgObject, void *, TVgObject, const void *data) {
    TVgPolyhedronData copy;
    if (ZiPolyhedronData_Copy((const TVgPolyhedronData *)data, &copy) != kVgSuccess) return kVgFailure;
    gCaptured.polyhedra.push_back(copy);
    gCaptured.order.push_back(kVgGeometryTypePolyhedron);
    return kVgSuccess;
}
template <bool TriMeshes, bool Polyhedra>
TVgXFunctionPointer Geometries(TVgXMethodType type) {
    if (type == kVgGeometryTypeTriangle) return Fn(Triangle);
    if (TriMeshes && type == kVgGeometryTypeTriMesh) return Fn(TriMesh);
    if (Polyhedra && type == kVgGeometryTypePolyhedron) return Fn(Polyhedron);
    return nullptr;
}
template <bool TriMeshes, bool Polyhedra>
TVgXFunctionPointer Meta(TVgXMethodType m) {
    return m == kVgXMethodTypeRendererSubmitGeometryMetaHandler ? Fn(Geometries<TriMeshes, Polyhedra>)
                                                                : MinimalRendererMeta(m);
}
}  // namespace capture

/* The renderers a surface reaches: one that draws single triangles only,
 * one that also draws trimeshes, one that also draws polyhedra. */
enum class Draws { Triangles, TriMeshes, Polyhedra };

class IndexedSurfaceTest : public PickViewTest {
protected:
    void TearDown() override {
        gCaptured.Clear();
        PickViewTest::TearDown();
    }
    /* One rendering loop of a capturing renderer with what submit submits. */
    void Render(Draws draws, const std::function<void()> &submit) {
        switch (draws) {
            case Draws::Triangles: Loop(view, 'cap3', capture::Meta<false, false>, submit); break;
            case Draws::TriMeshes: Loop(view, 'capm', capture::Meta<true, false>, submit); break;
            case Draws::Polyhedra: Loop(view, 'caph', capture::Meta<false, true>, submit); break;
        }
    }
    /* The box of what submit submits, from an exact bounding-box loop. */
    TVgBoundingBox BoundsOf(const std::function<void()> &submit) {
        TVgBoundingBox box = {};
        EXPECT_EQ(ZiView_StartBoundingBox(view, kVgComputeBoundsExact), kVgSuccess);
        submit();
        EXPECT_EQ(ZiView_EndBoundingBox(view, &box), kVgViewStatusDone);
        EXPECT_EQ(box.isEmpty, kVgFalse);
        return box;
    }
    /* The colour of a set, or -1 in red when it has none. */
    static TVgColorRGB Diffuse(TVgObject set) {
        TVgColorRGB c = {-1, -1, -1};
        if (set) ZiAttributeSet_Get(set, kVgAttributeTypeDiffuseColor, &c);
        return c;
    }
};

inline bool SameCorners(const Corners &a, const Corners &b) { return memcmp(a.data(), b.data(), sizeof a) == 0; }

#endif
