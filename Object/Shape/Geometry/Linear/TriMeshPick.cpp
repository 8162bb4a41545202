/*
 * Picking a trimesh without decomposing it. A window-point pick tests each
 * triangle against the window point, then against the pick ray, offering
 * each hit to the pick, which keeps the best; the triangles wholly away
 * from the ray are passed over first, by the hierarchy a trimesh object
 * keeps once it is picked again, or else by a side code of every point. A
 * window-rect pick stops at the first triangle that shows in the rectangle.
 */
#include "Object/Shape/Geometry/Linear/TriMesh.h"

#include "Math/Point.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Object/AttributeSet.h"
#include "Object/Shape/Geometry/GeometryPickTools.h"
#include "Object/Shape/Geometry/Linear/SurfacePick.h"
#include "Object/Shape/Geometry/Linear/TriMeshPickCache.h"
#include "System/Assertion.h"
#include "System/Memory.h"

namespace {

void iCorners(const void *data, uint32_t faceIndex, TVgPoint3D *corners) {
    const TVgTriMeshData *d = (const TVgTriMeshData *)data;
    for (int k = 0; k < 3; ++k) corners[k] = d->points[d->triangles[faceIndex].pointIndices[k]];
}

/* The normal and uv a hit asks for, at its local point. */
TVgStatus iHit_Details(TVgPickPrivate *pick, TVgHitDataPrivate *hit, TVgObject view, const TVgTriMeshData *d,
                       uint32_t faceIndex, const TVgPoint3D *hitPoint, TVgPickInverses *inverses) {
    TVgPoint3D local;
    if (pick->mask & (kVgPickDetailMaskNormal | kVgPickDetailMaskUV))
        if (ZiSurfacePick_ToLocal(view, inverses, hitPoint, &local) != kVgSuccess) return kVgFailure;
    if (pick->mask & kVgPickDetailMaskNormal) {
        TVgVector3D normal;
        ZiTriMesh_GetPickNormal(&local, d, faceIndex, &normal);
        if (ZiSurfacePick_SetNormal(pick, hit, view, inverses, &normal) != kVgSuccess) return kVgFailure;
    }
    if (pick->mask & kVgPickDetailMaskUV) {
        TVgVertex3D vertices[3];
        if (ZiTriMesh_GetPickVertices(d, faceIndex, vertices) == kVgSuccess) {
            TVgParam2D uv;
            if (ZiGeometry_InterpolateTriangleUV(&local, vertices, &uv) == kVgSuccess) ZiPick_SetHitUV(pick, hit, &uv);
            for (TVgVertex3D &v : vertices) ZiObject_Dispose(v.attributeSet);
        }
    }
    return kVgSuccess;
}

/* Offers a hit on triangle t and, when it is the best so far, fills it. */
TVgStatus iOffer(TVgPickPrivate *pick, TVgObject view, const TVgTriMeshData *d, uint32_t t, const TVgPoint3D *hitPoint,
                 float distance, TVgPickInverses *inverses) {
    TVgHitDataPrivate *hit = NULL;
    if (ZiSurfacePick_RecordPointHit(pick, view, hitPoint, distance, &hit) != kVgSuccess) return kVgFailure;
    return hit ? iHit_Details(pick, hit, view, d, t, hitPoint, inverses) : (TVgStatus)kVgSuccess;
}

}  // namespace

extern "C" {

TVgStatus ZiTriMesh_PickWindowPoint(TVgObject triMesh, const void *triMeshData, TVgObject view) {
    const TVgTriMeshData *d = (const TVgTriMeshData *)triMeshData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    TVgPointPickPass pass;
    TVgBoolean active;
    if (ZiSurfacePick_BeginPoint(view, &pass, &active) != kVgSuccess) return kVgFailure;
    if (!active) return kVgSuccess;
    const TVgSurfacePoints source = {d->points, sizeof(TVgPoint3D), false, d->numPoints};
    TVgPickInverses inverses = {};
    /* A trimesh object picked again keeps a hierarchy that names the few
     * triangles near the ray; they are tried in the order of the walk over
     * every triangle, so the pick keeps the same hit. */
    TVgSurfaceRayCull cull;
    const TVgTriMeshPickTree *tree = triMesh && cull.Begin(pass) ? ZiTriMeshPickCache_Get(triMesh, d) : NULL;
    uint32_t *candidates = NULL, count = 0;
    if (tree && cull.SetMagnitude(ZiTriMeshPickTree_Magnitude(tree)) &&
        ZiTriMeshPickTree_Candidates(tree, cull, &candidates, &count)) {
        const TVgSurfacePickPoints points(source, pass, true, cull);
        TVgStatus status = kVgSuccess;
        for (uint32_t i = 0; i < count && status == kVgSuccess; ++i) {
            const uint32_t t = candidates[i];
            TVgPoint3D hitPoint;
            float distance;
            if (points.Hit(d->triangles[t].pointIndices, &hitPoint, &distance))
                status = iOffer(pass.pick, view, d, t, &hitPoint, distance, &inverses);
        }
        ZiMemory_Free(candidates);
        return status;
    }
    const TVgSurfacePickPoints points(source, pass, true);
    /* The walk is bound by reading the triangles: they are fetched ahead. */
    const uint32_t ahead = d->numTriangles > 128 ? d->numTriangles - 128 : 0;
    for (uint32_t t = 0; t < d->numTriangles; ++t) {
        if (t < ahead) __builtin_prefetch(&d->triangles[t + 128]);
        TVgPoint3D hitPoint;
        float distance;
        if (points.Hit(d->triangles[t].pointIndices, &hitPoint, &distance) &&
            iOffer(pass.pick, view, d, t, &hitPoint, distance, &inverses) != kVgSuccess)
            return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiTriMesh_PickWindowRect(TVgObject, const void *triMeshData, TVgObject view) {
    const TVgTriMeshData *d = (const TVgTriMeshData *)triMeshData;
    return ZiSurfacePick_PickWindowRect(view, d, d ? d->numTriangles : 0, iCorners);
}

void ZiTriMesh_GetPickNormal(const TVgPoint3D *point, const TVgTriMeshData *d, uint32_t faceIndex,
                             TVgVector3D *normal) {
    if (!ZmAssert(point != NULL) || !ZmAssert(d != NULL) || !ZmAssert(normal != NULL) ||
        !ZmAssert(faceIndex < d->numTriangles))
        return;
    TVgPoint3D corners[3];
    iCorners(d, faceIndex, corners);
    for (uint32_t k = 0; k < d->numVertexAttributeTypes; ++k) {
        const TVgTriMeshAttributeData &a = d->vertexAttributeTypes[k];
        if (a.attributeType != kVgAttributeTypeNormal) continue;
        const TVgVector3D *normals = (const TVgVector3D *)a.data;
        TVgPoint3D cornerNormals[3];
        for (int c = 0; c < 3; ++c) {
            const TVgVector3D &n = normals[d->triangles[faceIndex].pointIndices[c]];
            cornerNormals[c] = TVgPoint3D{n.x, n.y, n.z};
        }
        float weights[3];
        ZiGeometry_ComputeHitWeights(point, corners, sizeof(TVgPoint3D), weights);
        TVgPoint3D sum;
        ZiPoint3D_AffineComb(cornerNormals, weights, 3, &sum);
        *normal = TVgVector3D{sum.x, sum.y, sum.z};
        ZiVector3D_Normalize(normal, normal);
        return;
    }
    ZiGeometry_ComputeTriangleNormal(corners, sizeof(TVgPoint3D), normal);
}

TVgStatus ZiTriMesh_GetPickVertices(const TVgTriMeshData *d, uint32_t faceIndex, TVgVertex3D *triVertices) {
    if (!ZmAssert(d != NULL) || !ZmAssert(triVertices != NULL) || !ZmAssert(faceIndex < d->numTriangles))
        return kVgFailure;
    const TVgParam2D *uvs = NULL;
    for (uint32_t k = 0; k < d->numVertexAttributeTypes; ++k)
        if (d->vertexAttributeTypes[k].attributeType == kVgAttributeTypeSurfaceUV)
            uvs = (const TVgParam2D *)d->vertexAttributeTypes[k].data;
    if (uvs == NULL) return kVgFailure;
    for (int c = 0; c < 3; ++c) {
        const uint32_t index = d->triangles[faceIndex].pointIndices[c];
        triVertices[c].point = d->points[index];
        triVertices[c].attributeSet = ZiAttributeSet_New();
        if (triVertices[c].attributeSet == NULL ||
            ZiAttributeSet_Add(triVertices[c].attributeSet, kVgAttributeTypeSurfaceUV, &uvs[index]) != kVgSuccess) {
            for (int m = 0; m <= c; ++m)
                if (triVertices[m].attributeSet) ZiObject_Dispose(triVertices[m].attributeSet);
            return kVgFailure;
        }
    }
    return kVgSuccess;
}

}  // extern "C"
