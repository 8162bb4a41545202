/*
 * Completing a full decomposition: the plane of every face, the vertices
 * that faces of different shading share split into one per face, the
 * attribute pointers of every vertex resolved from its own set, its face's
 * set and the record's defaults, and the box of the vertex positions.
 */
#include "Object/Shape/Geometry/Decomposition/FullDecomp.h"

#include "Math/Normal.h"
#include "Object/AttributeSet.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <string.h>

namespace {

/* Ambient coefficient, diffuse, specular and transparency colours, specular
 * control and highlight state. */
constexpr TVgXAttributeMask kShadingMask = 0x2f8;

void *iValue(TVgObject set, TVgAttributeType type) { return set ? ZiAttributeSet_GetPointer(set, type) : NULL; }

/* The vertex's own value, else its face's, else the record's default. */
template <typename T>
T *iResolved(TVgObject own, TVgObject face, TVgAttributeType type, T *fallback) {
    void *value = iValue(own, type);
    if (value == NULL) value = iValue(face, type);
    return value ? (T *)value : fallback;
}

void iResolve(TVgFullDecompVertex &v, TVgObject face, TVgFullDecompData *d) {
    TVgObject own = v.attributeSet;
    v.diffuseColor = iResolved(own, face, kVgAttributeTypeDiffuseColor, &d->defaultDiffuseColor);
    v.specularColor = iResolved(own, face, kVgAttributeTypeSpecularColor, &d->defaultSpecularColor);
    v.transparencyColor = iResolved(own, face, kVgAttributeTypeTransparencyColor, &d->defaultTransparencyColor);
    v.ambientCoefficient = iResolved(own, face, kVgAttributeTypeAmbientCoefficient, &d->defaultAmbientCoefficient);
    v.specularControl = iResolved(own, face, kVgAttributeTypeSpecularControl, &d->defaultSpecularControl);
    /* The vertex's own set does not give the highlight. */
    v.highlightState = iResolved((TVgObject)NULL, face, kVgAttributeTypeHighlightState, &d->defaultHighlightState);
    v.normal = (TVgVector3D *)iValue(own, kVgAttributeTypeNormal);
    v.uv = (TVgParam2D *)iValue(own, kVgAttributeTypeShadingUV);
    if (v.uv == NULL) v.uv = (TVgParam2D *)iValue(own, kVgAttributeTypeSurfaceUV);
}

/* The plane of a face's first triangle; (1, 0, 0) through its first corner
 * when the corners are collinear. */
void iPlane(const TVgFullDecompData *d, const TVgFullDecompTriangle &t, TVgPlaneEquation *plane) {
    TVgPoint3D corners[3];
    for (int k = 0; k < 3; ++k) corners[k] = *d->vertices[t.vertexIndices[k]].point;
    if (!ZiPolygon_ComputePlaneEquation(3, corners, plane, sizeof(TVgPoint3D))) {
        plane->normal = TVgVector3D{1.0f, 0.0f, 0.0f};
        plane->constant = -corners[0].x;
    }
    const TVgVector3D &n = plane->normal;
    const float scale = n.x * n.x + n.y * n.y + n.z * n.z;
    ZmAssert(scale > 0.9 && scale < 1.1);
}

/* Every corner names a vertex, and every vertex has a position. */
bool iRecordValid(const TVgFullDecompData *d) {
    for (uint32_t t = 0; t < d->nTriangles; ++t)
        for (uint32_t index : d->triangles[t].vertexIndices)
            if (!ZmAssert(index < d->nVertices)) return false;
    for (uint32_t v = 0; v < d->nVertices; ++v)
        if (!ZmAssert(d->vertices[v].point != NULL)) return false;
    return true;
}

/* A new vertex at the same point with a reference to the same set, not yet
 * resolved; the array doubles (and one) when full. */
bool iSplit(TVgFullDecompData *d, uint32_t *capacity, uint32_t vertex, uint32_t *split) {
    if (d->nVertices == *capacity) {
        const uint64_t grown = 2 * (uint64_t)*capacity + 1;
        if (grown > UINT32_MAX) return false;
        TVgFullDecompVertex *vertices =
            (TVgFullDecompVertex *)ZiGeometry_ResizeArray(d->vertices, (uint32_t)grown, sizeof(TVgFullDecompVertex));
        if (vertices == NULL) return false;
        d->vertices = vertices;
        *capacity = (uint32_t)grown;
    }
    TVgFullDecompVertex fresh;
    memset(&fresh, 0, sizeof fresh);
    fresh.point = d->vertices[vertex].point;
    if (ZiGeometry_CopySharedReference(d->vertices[vertex].attributeSet, &fresh.attributeSet) != kVgSuccess)
        return false;
    *split = d->nVertices;
    d->vertices[d->nVertices++] = fresh;
    return true;
}

void iBounds(TVgFullDecompData *d) {
    memset(d->boundingCorners, 0, sizeof d->boundingCorners);
    d->boundsValid = d->nVertices ? kVgTrue : kVgFalse;
    if (d->nVertices == 0) return;
    TVgPoint3D lo = *d->vertices[0].point, hi = lo;
    for (uint32_t v = 1; v < d->nVertices; ++v) {
        const TVgPoint3D &p = *d->vertices[v].point;
        lo = TVgPoint3D{p.x < lo.x ? p.x : lo.x, p.y < lo.y ? p.y : lo.y, p.z < lo.z ? p.z : lo.z};
        hi = TVgPoint3D{p.x > hi.x ? p.x : hi.x, p.y > hi.y ? p.y : hi.y, p.z > hi.z ? p.z : hi.z};
    }
    for (int i = 0; i < 8; ++i)
        d->boundingCorners[i] = TVgPoint3D{i & 4 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 1 ? hi.z : lo.z};
}

}  // namespace

extern "C" TVgStatus ZiFullDecomp_BuildVertexAttributes(TVgFullDecompData *d) {
    if (!ZmAssert(d != NULL) || !iRecordValid(d)) return kVgFailure;
    /* Which face's shading each vertex takes first. */
    TVgObject *owners = (TVgObject *)ZiGeometry_NewArray(d->nVertices, sizeof(TVgObject), kVgTrue);
    if (owners == NULL) return kVgFailure;
    const bool computePlanes = d->planes == NULL;
    if (computePlanes && d->nPlanes &&
        (d->planes = (TVgPlaneEquation *)ZiGeometry_NewArray(d->nPlanes, sizeof(TVgPlaneEquation), kVgTrue)) == NULL) {
        ZiMemory_Free(owners);
        return kVgFailure;
    }
    bool hasVertexNormals = false;
    TVgObject face = NULL;
    uint32_t plane = 0;
    for (uint32_t t = 0; t < d->nTriangles; ++t) {
        const TVgFullDecompTriangle &triangle = d->triangles[t];
        if (triangle.firstOfFace) {
            face = triangle.attributeSet;
            if (computePlanes && ZmAssert(plane < d->nPlanes)) iPlane(d, triangle, &d->planes[plane++]);
        }
        const bool shading = face && (ZiAttributeSet_GetMask(face) & kShadingMask);
        for (uint32_t index : triangle.vertexIndices) {
            if (owners[index] == NULL && shading) owners[index] = face;
            TVgObject own = d->vertices[index].attributeSet;
            if (own && ZiAttributeSet_GetPointer(own, kVgAttributeTypeNormal)) hasVertexNormals = true;
        }
    }
    const uint32_t original = d->nVertices;
    uint32_t capacity = original;
    bool built = true;
    face = NULL;
    for (uint32_t t = 0; t < d->nTriangles && built; ++t) {
        TVgFullDecompTriangle &triangle = d->triangles[t];
        if (triangle.firstOfFace) face = triangle.attributeSet;
        for (uint32_t &index : triangle.vertexIndices) {
            if (index < original && owners[index] && owners[index] != face &&
                !(built = iSplit(d, &capacity, index, &index)))
                break;
            if (d->vertices[index].diffuseColor == NULL) iResolve(d->vertices[index], face, d);
        }
    }
    ZiMemory_Free(owners);
    if (!built) return kVgFailure;
    for (uint32_t t = 0; t < d->nTriangles; ++t)
        for (uint32_t index : d->triangles[t].vertexIndices) ZmAssert(d->vertices[index].diffuseColor != NULL);
    d->hasVertexNormals = hasVertexNormals ? kVgTrue : kVgFalse;
    iBounds(d);
    return kVgSuccess;
}
