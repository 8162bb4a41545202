/*
 * Picking a tri-grid by walking its cells, with the diagonals of its
 * decomposition but each cell's triangles in an order of their own, which
 * is the vertex order the normal and uv are interpolated in. A window-point
 * pick carries every vertex to the world once a call and offers each hit of
 * the pick ray; a window-rect pick offers every triangle that shows in the
 * rectangle. Facet sets take no part: the face normal comes from the grid's
 * own set.
 */
#include "Object/Shape/Geometry/Linear/TriGrid.h"

#include "Object/Shape/Geometry/Linear/SurfacePick.h"
#include "System/Assertion.h"

namespace {

/* The vertices of triangle t of the pick order. */
void iPickTriangle(const TVgTriGridData *d, uint32_t t, uint32_t *indices) {
    const uint32_t C = d->numColumns, cell = t / 2, r = cell / (C - 1), c = cell % (C - 1), a = r * C + c;
    const bool even = (r + c) % 2 == 0, first = t % 2 == 0;
    const uint32_t evenOrder[2][3] = {{a, a + 1, a + C}, {a + C + 1, a + C, a + 1}};
    const uint32_t oddOrder[2][3] = {{a + C, a, a + C + 1}, {a + 1, a + C + 1, a}};
    const uint32_t *chosen = (even ? evenOrder : oddOrder)[first ? 0 : 1];
    for (int k = 0; k < 3; ++k) indices[k] = chosen[k];
}

void iCorners(const void *data, uint32_t t, TVgPoint3D *corners) {
    const TVgTriGridData *d = (const TVgTriGridData *)data;
    uint32_t indices[3];
    iPickTriangle(d, t, indices);
    for (int k = 0; k < 3; ++k) corners[k] = d->vertices[indices[k]].point;
}

}  // namespace

extern "C" {

TVgStatus ZiTriGrid_PickWindowPoint(TVgObject, const void *triGridData, TVgObject view) {
    const TVgTriGridData *d = (const TVgTriGridData *)triGridData;
    if (!ZmAssert(d != NULL) || !ZmAssert(view != NULL)) return kVgFailure;
    TVgPointPickPass pass;
    TVgBoolean active;
    if (ZiSurfacePick_BeginPoint(view, &pass, &active) != kVgSuccess) return kVgFailure;
    if (!active) return kVgSuccess;
    const TVgSurfacePickPoints points({&d->vertices[0].point, sizeof(TVgVertex3D), false, ZiTriGrid_NumVertices(d)},
                                      pass, false);
    TVgPickInverses inverses = {};
    const uint32_t numTriangles = ZiTriGrid_NumTriangles(d);
    for (uint32_t t = 0; t < numTriangles; ++t) {
        uint32_t indices[3];
        iPickTriangle(d, t, indices);
        TVgPoint3D hitPoint;
        float distance;
        if (!points.Hit(indices, &hitPoint, &distance)) continue;
        TVgHitDataPrivate *hit = NULL;
        if (ZiSurfacePick_RecordPointHit(pass.pick, view, &hitPoint, distance, &hit) != kVgSuccess) return kVgFailure;
        if (hit == NULL) continue;
        TVgTriangleData triangle;
        for (int k = 0; k < 3; ++k) triangle.vertices[k] = d->vertices[indices[k]];
        triangle.triangleAttributeSet = d->triGridAttributeSet;
        if (ZiSurfacePick_SetTriangleDetails(pass.pick, hit, view, &inverses, &hitPoint, &triangle) != kVgSuccess)
            return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiTriGrid_PickWindowRect(TVgObject, const void *triGridData, TVgObject view) {
    const TVgTriGridData *d = (const TVgTriGridData *)triGridData;
    return ZiSurfacePick_PickWindowRectEvery(view, d, d ? ZiTriGrid_NumTriangles(d) : 0, iCorners);
}

}  // extern "C"
