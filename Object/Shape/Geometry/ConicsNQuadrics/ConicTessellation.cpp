/*
 * The tables, grids and fans the conics and quadrics are tessellated from,
 * and the handing on of each trimesh piece to an object's cache or a view.
 */
#include "Object/Shape/Geometry/ConicsNQuadrics/ConicTessellation.h"

#include "Math/Normal.h"
#include "Math/Vector.h"
#include "Object/Object.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/TriMesh.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <math.h>
#include <string.h>

namespace {

const uint32_t kNone = kVgTriMeshNoTriangle;

void iFree(float **table) {
    ZiMemory_Free(*table);
    *table = NULL;
}

/* The three tables of one direction: the fractions i / (count - 1) as
 * floats, and the sine and cosine, in double, of each fraction times the
 * angle. */
bool iFill(uint32_t count, float angle, float **values, float **sines, float **cosines) {
    *values = (float *)ZiGeometry_NewArray(count, sizeof(float), kVgFalse);
    *sines = (float *)ZiGeometry_NewArray(count, sizeof(float), kVgFalse);
    *cosines = (float *)ZiGeometry_NewArray(count, sizeof(float), kVgFalse);
    // A partial failure leaves the arrays that were obtained in place; the caller must release
    // them, as ZiConicTables_Prepare does through ZiConicTables_Free.
    if (*values == NULL || *sines == NULL || *cosines == NULL) return false;
    for (uint32_t i = 0; i < count; ++i) {
        // A count of 1 would divide 0 by 0, so its single entry is set to 0. With a count of 5 the
        // fractions are 0, 0.25, 0.5, 0.75 and 1, both ends included.
        const float fraction = count > 1 ? (float)((double)i / (double)(count - 1)) : 0.0f;
        const float a = fraction * angle;
        (*values)[i] = fraction;
        (*sines)[i] = (float)sin((double)a);
        (*cosines)[i] = (float)cos((double)a);
    }
    return true;
}

// These three accessors rely on a fixed attribute order in the record: vertex normals at index 0,
// vertex uvs at 1, triangle normals at 0.
TVgVector3D *iVertexNormals(TVgTriMeshData *d) { return (TVgVector3D *)d->vertexAttributeTypes[0].data; }
TVgParam2D *iVertexUVs(TVgTriMeshData *d) { return (TVgParam2D *)d->vertexAttributeTypes[1].data; }
TVgVector3D *iTriangleNormals(TVgTriMeshData *d) { return (TVgVector3D *)d->triangleAttributeTypes[0].data; }

// Newell's sum takes in every corner, so a quad with two coincident corners, as at an apex, still
// gives a usable normal where the cross product of two chosen edges could vanish.
TVgVector3D iNewellUnit(const TVgPoint3D *points, uint32_t count) {
    TVgVector3D n;
    ZiPolygon_ComputeNewellNormal(count, points, &n, sizeof(TVgPoint3D));
    ZiVector3D_Normalize(&n, &n);
    return n;
}

void iSetTriangle(TVgTriMeshData *d, uint32_t t, uint32_t a, uint32_t b, uint32_t c, const TVgVector3D &normal) {
    d->triangles[t] = {{a, b, c}};
    iTriangleNormals(d)[t] = normal;
}

// Appends at *e and advances it, so the calls must add up to exactly the edge count the record was
// allocated with. t0 and t1 are the triangles on either side, kNone where there is none.
void iSetEdge(TVgTriMeshData *d, uint32_t *e, uint32_t a, uint32_t b, uint32_t t0, uint32_t t1) {
    d->edges[(*e)++] = {{a, b}, {t0, t1}};
}

TVgTriMeshData *iNewRecord(uint64_t numPoints, uint64_t numEdges, uint64_t numTriangles) {
    // The counts arrive in 64 bits so that this test sees them before they are narrowed: 65536
    // columns by 65536 rows make 4294967296 points, one more than UINT32_MAX, and are refused.
    if (numPoints > UINT32_MAX || numEdges > UINT32_MAX || numTriangles > UINT32_MAX) return NULL;
    TVgTriMeshData *d = (TVgTriMeshData *)ZiMemory_Allocate(sizeof(TVgTriMeshData));
    if (d == NULL) return NULL;
    /* frees the record when it fails */
    if (ZiTriMeshData_Allocate((uint32_t)numPoints, (uint32_t)numEdges, (uint32_t)numTriangles, d) != kVgSuccess)
        return NULL;
    return d;
}

}  // namespace

extern "C" {

/* Tables ----------------------------------------------------------------------------- */

void ZiConicTables_Free(TVgConicTables *tables) {
    // Zero counts mark the tables as empty, so ZiConicTables_Prepare cannot mistake freed arrays
    // for a match.
    tables->uCount = tables->vCount = 0;
    iFree(&tables->uValues);
    iFree(&tables->uSines);
    iFree(&tables->uCosines);
    iFree(&tables->vValues);
    iFree(&tables->vSines);
    iFree(&tables->vCosines);
}

TVgStatus ZiConicTables_Prepare(TVgConicTables *tables, uint32_t uCount, uint32_t vCount, float vAngle) {
    if (!ZmAssert(tables != NULL)) return kVgFailure;
    // The angle is not compared, so one set of tables must be used with the same vAngle
    // throughout. The test against 0 keeps a request for zero counts from matching empty tables.
    if (tables->uCount == uCount && tables->vCount == vCount && uCount != 0) return kVgSuccess;
    // This frees whatever the pointers hold, so the structure must be zeroed before its first use.
    ZiConicTables_Free(tables);
    if (!iFill(uCount, kVgConicTwoPi, &tables->uValues, &tables->uSines, &tables->uCosines) ||
        !iFill(vCount, vAngle, &tables->vValues, &tables->vSines, &tables->vCosines)) {
        ZiConicTables_Free(tables);
        return kVgFailure;
    }
    // The counts are recorded last, once all six arrays are filled, because they alone declare the
    // tables valid.
    tables->uCount = uCount;
    tables->vCount = vCount;
    return kVgSuccess;
}

/* Grids and fans ------------------------------------------------------------------------ */

TVgTriMeshData *ZiConicGrid_New(const void *data, const TVgConicTables *tables, TVgConicGridVertex vertex,
                                TVgBoolean closedInV) {
    const uint64_t u = tables->uCount, v = tables->vCount;
    if (!ZmAssert(u >= 2 && v >= 2)) return NULL;
    const uint64_t quads = (u - 1) * (v - 1);
    // Each quad brings its left and bottom edge, and an open grid adds u - 1 top edges. For 5
    // columns and 3 rows that is 15 points, 16 triangles and 20 edges, or 16 edges when closed in
    // v. The diagonal inside a quad is not listed as an edge.
    TVgTriMeshData *d = iNewRecord(u * v, closedInV ? 2 * quads : (u - 1) * (2 * v - 1), 2 * quads);
    if (d == NULL) return NULL;
    TVgVector3D *normals = iVertexNormals(d);
    TVgParam2D *uvs = iVertexUVs(d);
    for (uint32_t j = 0; j < v; ++j)
        for (uint32_t i = 0; i < u; ++i) {
            // The last column gets points of its own although it meets the first on a full turn,
            // because its u value is 1 rather than 0.
            const uint32_t k = j * (uint32_t)u + i;
            vertex(data, tables, i, j, &d->points[k], &normals[k]);
            uvs[k] = {tables->uValues[i], tables->vValues[j]};
        }
    const uint32_t row = 2 * ((uint32_t)u - 1); /* triangles per row of quads */
    uint32_t e = 0;
    for (uint32_t j = 0; j + 1 < v; ++j)
        for (uint32_t i = 0; i + 1 < u; ++i) {
            // k and k1 are the quad's lower corners, k2 and k3 the ones a row up. With 5 columns,
            // row 1 and column 2 give 7, 8, 12 and 13, and the quad's first triangle is 12.
            const uint32_t k = j * (uint32_t)u + i, k1 = k + 1, k2 = k + (uint32_t)u, k3 = k2 + 1;
            const uint32_t t = 2 * (j * ((uint32_t)u - 1) + i);
            // The corners go round the outline, k3 before k2, to match the turn of both triangles;
            // in index order the outline would cross itself and spoil the normal.
            const TVgPoint3D quad[4] = {d->points[k], d->points[k1], d->points[k3], d->points[k2]};
            const TVgVector3D n = iNewellUnit(quad, 4);
            iSetTriangle(d, t, k, k1, k2, n);
            /* the seam edge of column 0 is shared with the row's last quad */
            iSetEdge(d, &e, k, k2, i == 0 ? t + row - 1 : t - 1, t);
            // The neighbour below is the second triangle of the quad one row down, which holds
            // that quad's top edge. With 5 columns, triangle 12 finds 12 - 8 + 1 = 5. In a closed
            // grid row 0 wraps to the last row: with 3 rows, column 2 finds 8 + 4 + 1 = 13.
            const uint32_t below = j > 0 ? t - row + 1 : closedInV ? row * ((uint32_t)v - 2) + 2 * i + 1 : kNone;
            iSetEdge(d, &e, k, k1, t, below);
            iSetTriangle(d, t + 1, k1, k3, k2, n);
            if (!closedInV && j + 2 == v) iSetEdge(d, &e, k3, k2, t + 1, kNone);
        }
    ZmAssert(e == d->numEdges);
    ZiTriMeshData_ComputeBoundingBox(d);
    return d;
}

TVgTriMeshData *ZiConicFan_New(const TVgConicTables *tables, const TVgPoint3D *centre, const TVgVector3D *majorRadius,
                               const TVgVector3D *minorRadius, const TVgVector3D *normal, TVgBoolean reversed) {
    const uint32_t u = tables->uCount;
    if (!ZmAssert(u >= 3)) return NULL;
    // The last table column repeats the first after a full turn, so the rim uses only u - 1
    // columns. A count of 5 gives the centre, 4 rim points, 4 triangles and 8 edges: 4 spokes and
    // 4 rim edges.
    TVgTriMeshData *d = iNewRecord(u, 2 * (uint64_t)(u - 1), u - 1);
    if (d == NULL) return NULL;
    TVgVector3D *normals = iVertexNormals(d);
    TVgParam2D *uvs = iVertexUVs(d);
    d->points[0] = *centre;
    normals[0] = *normal;
    uvs[0] = {0.5f, 0.5f};
    for (uint32_t k = 1; k < u; ++k) {
        const float s = tables->uSines[k - 1], c = tables->uCosines[k - 1];
        d->points[k] = ZiConic_Along(centre, majorRadius, c, minorRadius, s);
        normals[k] = *normal;
        uvs[k] = {(1.0f + s) * 0.5f, reversed ? (1.0f + c) * 0.5f : (1.0f - c) * 0.5f};
    }
    uint32_t e = 0;
    for (uint32_t k = 1; k < u; ++k) {
        // The last rim point joins back to point 1, not to 0, which is the centre.
        const uint32_t next = k + 1 < u ? k + 1 : 1, t = k - 1;
        // Swapping the two rim corners reverses the turn and with it the computed triangle normal;
        // the vertex normals stay as the caller gave them, so normal and reversed must agree.
        const uint32_t b = reversed ? next : k, c = reversed ? k : next;
        const TVgPoint3D corners[3] = {d->points[0], d->points[b], d->points[c]};
        iSetTriangle(d, t, 0, b, c, iNewellUnit(corners, 3));
        // Spoke k lies between triangle k - 1 and the one before it; for the first spoke that is
        // the last triangle, u - 2, so 3 when u is 5.
        iSetEdge(d, &e, 0, k, t, k == 1 ? u - 2 : t - 1);
        iSetEdge(d, &e, b, c, t, kNone);
    }
    ZiTriMeshData_ComputeBoundingBox(d);
    return d;
}

/* Pieces ----------------------------------------------------------------------------------- */

TVgStatus ZiConicPiece_Deliver(TVgTriMeshData *record, TVgObject geometrySet, TVgObject partSet, TVgObject *slot,
                               TVgObject view) {
    // Accepting NULL lets callers pass a build's result straight in without testing it.
    if (record == NULL) return kVgFailure;
    if (ZiGeometry_CombineAttributeSets(geometrySet, partSet, &record->triMeshAttributeSet) != kVgSuccess) {
        ZiTriMeshData_Empty(record);
        ZiMemory_Free(record);
        return kVgFailure;
    }
    // Filling the slot does not submit anything; the caller submits the cached object afterwards.
    // Once adopted, the record belongs to the trimesh and must not be freed here.
    if (slot) {
        *slot = ZiTriMesh_NewFromData(record, kVgFalse);
        if (*slot) return kVgSuccess;
        ZiTriMeshData_Empty(record);
        ZiMemory_Free(record);
        return kVgFailure;
    }
    // The status is held back so that the record is released whether or not the submission
    // succeeded.
    const TVgStatus status = ZiTriMesh_Submit(record, view);
    ZiTriMeshData_Empty(record);
    ZiMemory_Free(record);
    return status;
}

TVgStatus ZiConicPiece_Submit(TVgObject triMesh, TVgObject view) {
    return ZiView_SubmitGeometry(view, ZgTriMeshClass, triMesh, ZiObject_PeekData(triMesh));
}

TVgStatus ZiConicPiece_RenewAttributeSet(TVgObject triMesh, TVgObject geometrySet, TVgObject partSet) {
    TVgTriMeshData *d = ZiTriMesh_GetPrivate(triMesh)->data;
    TVgObject fresh = NULL;
    // The new combination is made before the old set is disposed, so a failure leaves the trimesh
    // with the set it had.
    if (ZiGeometry_CombineAttributeSets(geometrySet, partSet, &fresh) != kVgSuccess) return kVgFailure;
    if (d->triMeshAttributeSet) ZiObject_Dispose(d->triMeshAttributeSet);
    d->triMeshAttributeSet = fresh;
    return kVgSuccess;
}

void ZiConicPiece_Drop(TVgObject *slot) {
    if (*slot) ZiObject_Dispose(*slot);
    *slot = NULL;
}

TVgStatus ZiConicSingle_Decompose(const TVgConicCache *cache, uint32_t uCount, uint32_t vCount, TVgConicTables *tables,
                                  float vAngle, TVgConicBuild build, const void *data, TVgObject attributeSet,
                                  TVgObject view) {
    if (cache && *cache->triMesh) {
        // A hit returns before the tables are touched, so they may meanwhile hold another object's
        // counts. The attributeSet argument is not looked at on this path.
        if (*cache->uCount == uCount && *cache->vCount == vCount) return ZiConicPiece_Submit(*cache->triMesh, view);
        // The stale piece goes and the counts return to 0 before anything can fail, so a failed
        // rebuild leaves an empty cache that the next call fills.
        ZiConicPiece_Drop(cache->triMesh);
        *cache->uCount = *cache->vCount = 0;
    }
    // This must precede build, which reads the sizes and values of its mesh from the tables.
    if (ZiConicTables_Prepare(tables, uCount, vCount, vAngle) != kVgSuccess) return kVgFailure;
    if (cache == NULL) return ZiConicPiece_Deliver(build(data, tables), attributeSet, NULL, NULL, view);
    // The counts are stored only once the slot is filled, so they describe a trimesh that exists.
    if (ZiConicPiece_Deliver(build(data, tables), attributeSet, NULL, cache->triMesh, view) != kVgSuccess)
        return kVgFailure;
    *cache->uCount = uCount;
    *cache->vCount = vCount;
    return ZiConicPiece_Submit(*cache->triMesh, view);
}

/* Vector arithmetic ------------------------------------------------------------------------ */

TVgPoint3D ZiConic_Along(const TVgPoint3D *origin, const TVgVector3D *a, float ka, const TVgVector3D *b, float kb) {
    // With a cosine and a sine as ka and kb this walks an ellipse around origin: 1 and 0 give
    // origin + a, 0 and 1 give origin + b.
    return TVgPoint3D{origin->x + a->x * ka + b->x * kb, origin->y + a->y * ka + b->y * kb,
                      origin->z + a->z * ka + b->z * kb};
}

// The same sum without an origin, for directions; the result is not made unit length.
TVgVector3D ZiConic_Combine(const TVgVector3D *a, float ka, const TVgVector3D *b, float kb) {
    return TVgVector3D{a->x * ka + b->x * kb, a->y * ka + b->y * kb, a->z * ka + b->z * kb};
}

// The order of the arguments sets the direction: exchanging a and b turns the normal round.
TVgVector3D ZiConic_UnitCross(const TVgVector3D *a, const TVgVector3D *b) {
    TVgVector3D n;
    ZiVector3D_Cross(a, b, &n);
    ZiVector3D_Normalize(&n, &n);
    return n;
}

}  // extern "C"
