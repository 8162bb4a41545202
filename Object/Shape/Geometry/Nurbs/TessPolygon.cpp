/*
 * Components and plane of a tessellated polygon's record.
 */
#include "Object/Shape/Geometry/Nurbs/TessPolygon.h"

#include "Math/Vector.h"

namespace {

/* Floats taken by the components that the flags' bits set: a component's
 * offset is this entry for the flags masked to the bits below its own. */
const uint8_t ZcTessPolygonOffsets[16] = {0, 3, 3, 6, 2, 5, 5, 8, 6, 9, 9, 12, 8, 11, 11, 14};

// Finds packed vertex components by masking the flags to the bits below the wanted one and looking
// up how many floats those take, and fits a plane to the polygon's points. With flags 5, uv masks
// with 3, leaving 1, and so starts at float 3.
float *iComponent(const TVgTessPolygon *polygon, uint32_t vertex, uint32_t below) {
    return polygon->vertexData + vertex * polygon->vertexStride + ZcTessPolygonOffsets[polygon->vertexFlags & below];
}

}  // namespace

extern "C" {

float *ZiTessPolygon_GetFirstComponent(const TVgTessPolygon *polygon, uint32_t vertex) {
    return iComponent(polygon, vertex, 0);
}

float *ZiTessPolygon_GetNormal(const TVgTessPolygon *polygon, uint32_t vertex) {
    return iComponent(polygon, vertex, 1);
}

float *ZiTessPolygon_GetUV(const TVgTessPolygon *polygon, uint32_t vertex) { return iComponent(polygon, vertex, 3); }

float *ZiTessPolygon_GetVectorPair(const TVgTessPolygon *polygon, uint32_t vertex) {
    return iComponent(polygon, vertex, 7);
}

float *ZiTessPolygon_GetSecondVector(const TVgTessPolygon *polygon, uint32_t vertex) {
    return ZiTessPolygon_GetVectorPair(polygon, vertex) + 3;
}

float *ZiTessPolygon_GetComponentsEnd(const TVgTessPolygon *polygon, uint32_t vertex) {
    return iComponent(polygon, vertex, 15);
}

void ZiTessPolygon_ComputePlane(TVgTessPolygon *polygon) {
    TVgVector3D n = {0.0f, 0.0f, 0.0f};
    const TVgPoint3D *p = polygon->points;
    for (uint32_t k = 0, count = polygon->numVertices; k < count; ++k) {
        // The first pass uses the closing edge, from the last point to the first.
        const TVgPoint3D &cur = p[k], &prev = p[k == 0 ? count - 1 : k - 1];
        n.x -= (cur.y - prev.y) * (cur.z + prev.z);
        n.y -= (cur.x + prev.x) * (cur.z - prev.z);
        // A counterclockwise unit square in the xy plane sums to z = 2, twice its area, so the
        // normal faces the side it is counterclockwise from.
        n.z -= (cur.x - prev.x) * (cur.y + prev.y);
    }
    ZiVector3D_Normalize(&n, &n);
    polygon->plane[0] = n.x;
    polygon->plane[1] = n.y;
    polygon->plane[2] = n.z;
    // An empty polygon has no p[0] to read, so d is 0.
    polygon->plane[3] = polygon->numVertices ? -(n.x * p[0].x + n.y * p[0].y + n.z * p[0].z) : 0.0f;
}

}  // extern "C"
