/*
 * The record a tessellated polygon is handed on in: its vertex positions,
 * the plane through them, and per vertex a packed run of the optional
 * components its flags name, with the accessors that find each component.
 */
#ifndef ZI_TESS_POLYGON_H
#define ZI_TESS_POLYGON_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The optional components of a vertex, by flag bit, in the order they are
 * packed: a 3-float component, the normal (3 floats), the surface uv (2)
 * and a pair of 3-float vectors (6). */
enum {
    ZcTessPolygonFirstComponent = 1u << 0,
    ZcTessPolygonNormal = 1u << 1,
    ZcTessPolygonUV = 1u << 2,
    ZcTessPolygonVectorPair = 1u << 3
};

typedef struct TVgTessPolygon {
    uint16_t numVertices;
    uint8_t vertexFlags;
    uint8_t vertexStride; /* floats per vertex in vertexData */
    float plane[4]; /* unit normal (a, b, c) and d of a x + b y + c z + d = 0 */
    TVgPoint3D *points; /* numVertices of them */
    float *vertexData; /* numVertices runs of vertexStride floats */
} TVgTessPolygon;

/* The address of a vertex's component: it starts past the components of
 * the lower bits that are set, whether or not its own bit is. */
float *ZiTessPolygon_GetFirstComponent(const TVgTessPolygon *polygon, uint32_t vertex);
float *ZiTessPolygon_GetNormal(const TVgTessPolygon *polygon, uint32_t vertex);
float *ZiTessPolygon_GetUV(const TVgTessPolygon *polygon, uint32_t vertex);
float *ZiTessPolygon_GetVectorPair(const TVgTessPolygon *polygon, uint32_t vertex);
float *ZiTessPolygon_GetSecondVector(const TVgTessPolygon *polygon, uint32_t vertex);
/* Just past the vertex's components. */
float *ZiTessPolygon_GetComponentsEnd(const TVgTessPolygon *polygon, uint32_t vertex);

/* The plane from the points: Newell's normal, normalised (left as it is
 * when it is too short to be), and d from the first point. */
void ZiTessPolygon_ComputePlane(TVgTessPolygon *polygon);

#ifdef __cplusplus
}
#endif

#endif
