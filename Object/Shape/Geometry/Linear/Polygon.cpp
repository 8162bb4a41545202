/*
 * The polygon: its class, its record (copied with new references,
 * duplicated with new attribute sets), submit, bounding points, attribute
 * sets, vertex fields, plane, and the fan of triangles it decomposes into,
 * which a polygon object caches as a bundle.
 */
#include "Object/Shape/Geometry/Linear/Polygon.h"

#include "VgErrors.h"
#include "VgPick.h"

#include "IO/ObjectIO.h"
#include "Math/Normal.h"
#include "Math/Vector.h"
#include "Object/AttributeSet.h"
#include "Object/Renderer/BoundingRenderer.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Shape/Geometry/GeometryBundle.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

// Ties a vertex outline to the generic geometry class machinery, finds its plane and breaks it
// into a fan of triangles around vertex 0. A decomposition request with an object gathers the fan
// once into a bundle held in the object's private slot and submits that; a bare record has its
// triangles submitted directly. The bundle is derived from the record, so it has to be dropped
// when the record changes. A separate path returns the fan as an array that the caller gives back
// through ZiPolygon_FreeTriangles; it leaves out the polygon's own set and allows for an outline
// that repeats its first vertex at the end.
TVgXObjectClass ZgPolygonClass;

namespace {

TVgStatus iBound(TVgObject, const void *data, TVgObject view) {
    const TVgPolygonData *record = (const TVgPolygonData *)data;
    // The vertices are enough to bound the whole polygon, since every triangle of the fan lies
    // within their convex hull. The stride is a full vertex, to step over the attribute set beside
    // each position.
    return ZiView_AddBoundingPoints(view, record->numVertices, &record->vertices[0].point, sizeof(TVgVertex3D));
}

TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)ZiPolygon_GetDecomposition;
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iBound;
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)ZiPolygon_PickWindowPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)ZiPolygon_PickWindowRect;
        default: return NULL;
    }
}

const TVgGeometryKind<TVgPolygonData> kKind = {
    .kindClass = {.objectClass = &ZgPolygonClass,
                  .type = kVgGeometryTypePolygon,
                  .name = "Polygon",
                  .methods = iMethods,
                  .fileMethods = ZiGeometryIO_MetaHandler,
                  .instanceSize = sizeof(TVgPolygonPrivate)},
    .check = ZiPolygonData_CheckNew,
    .copy = ZiPolygonData_Copy,
    .duplicate = ZiPolygonData_Duplicate,
    .empty = ZiPolygonData_Empty,
    .attributeSet = &TVgPolygonData::polygonAttributeSet,
    .deleteDecomposition = ZiPolygon_DeleteDecomposition,
};

TVgPolygonPrivate *iPrivate(TVgObject polygon) { return (TVgPolygonPrivate *)ZiGeometryRecord_Slot(kKind, polygon); }

/* Copy and duplicate differ only in how the parts are made. */
TVgStatus iRecord_Make(const TVgPolygonData *src, TVgPolygonData *dst, const TVgGeometryRecordMaker &make) {
    // Zeroed before anything is made, so that ZiPolygonData_Empty can run on a half-built record.
    // The count goes in next because emptying needs it to free the vertex array.
    memset(dst, 0, sizeof *dst);
    dst->numVertices = src->numVertices;
    if (make.vertexArray(src->vertices, src->numVertices, &dst->vertices) != kVgSuccess ||
        make.attributeSet(src->polygonAttributeSet, &dst->polygonAttributeSet) != kVgSuccess) {
        ZiPolygonData_Empty(dst);
        return kVgFailure;
    }
    return kVgSuccess;
}

/* The fan proper, into a triangle record that holds the polygon's set and
 * vertex 0 throughout and each triangle's other two vertices in turn. */
TVgStatus iFan(const TVgPolygonData *d, TVgObject bundle, TVgObject view, TVgTriangleData *triangle) {
    // Loaded once, as these stay the same for the whole fan. On failure whatever is already held
    // is left in the record for ZiPolygon_Triangulate to empty.
    if (ZiGeometry_CopySharedReference(d->polygonAttributeSet, &triangle->triangleAttributeSet) != kVgSuccess ||
        ZiGeometry_CopyVertices(&d->vertices[0], &triangle->vertices[0], 1) != kVgSuccess)
        return kVgFailure;
    // Five vertices give i = 1, 2, 3 and the triangles 0-1-2, 0-2-3 and 0-3-4: always two fewer
    // than the vertices.
    for (uint32_t i = 1; i + 1 < d->numVertices; ++i) {
        if (ZiGeometry_CopyVertices(&d->vertices[i], &triangle->vertices[1], 2) != kVgSuccess) return kVgFailure;
        // The bundle decides where a triangle goes; the view is used only when there is no bundle.
        const TVgStatus status =
            bundle ? ZiGeometryBundle_AddTriangle(bundle, triangle) : ZiTriangle_Submit(triangle, view);
        // Released before the status is tested, so both outcomes give up the two vertices, and the
        // next pass does not overwrite references still held. Vertex 0 and the set stay in place.
        ZiGeometry_EmptyVertices(&triangle->vertices[1], 2);
        if (status != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

}  // namespace

ZmGeometryKind_DefineRecordFunctions(Polygon, TVgPolygonData, kKind);
ZmGeometryKind_DefineVertexFunctions(Polygon, kKind, vertices);

extern "C" {

TVgBoolean ZiPolygon_IsPolygon(TVgObject object) { return ZiGeometryKind_Is(kKind.kindClass, object); }

/* At least three vertices, their array, and attribute sets throughout. */
TVgBoolean ZiPolygonData_CheckNew(const TVgPolygonData *d) {
    // A fan needs three vertices for its first triangle. The count is refused first, before the
    // arrays are looked at.
    if (d->numVertices < 3) {
        ZmError_Post(kVgErrorParameterOutOfRange, "polygon must have >= 3 vertices.");
        return kVgFalse;
    }
    return ZmGeometry_CheckRecordArray(d->vertices, "polygonData->vertices") &&
                   ZiGeometry_CheckRecordVertices(d->vertices, d->numVertices, "polygonData->vertices") &&
                   ZiGeometry_CheckRecordSet(d->polygonAttributeSet, "polygonData->polygonAttributeSet")
               ? kVgTrue
               : kVgFalse;
}

TVgStatus ZiPolygonData_Copy(const TVgPolygonData *src, TVgPolygonData *dst) {
    return iRecord_Make(src, dst, ZcGeometryRecordCopy);
}

TVgStatus ZiPolygonData_Duplicate(const TVgPolygonData *src, TVgPolygonData *dst) {
    return iRecord_Make(src, dst, ZcGeometryRecordDuplicate);
}

TVgStatus ZiPolygonData_Empty(TVgPolygonData *polygonData) {
    // Needs numVertices as it was when the array was made, since that count says how many vertices
    // have references to release.
    ZiGeometry_FreeVertexArray(&polygonData->vertices, polygonData->numVertices);
    if (polygonData->polygonAttributeSet) ZiObject_Dispose(polygonData->polygonAttributeSet);
    polygonData->polygonAttributeSet = NULL;
    return kVgSuccess;
}

/* Plane ------------------------------------------------------------------------------------- */

TVgStatus ZiPolygon_GetPlaneEquation(TVgObject polygon, const TVgPolygonData *polygonData, TVgPlaneEquation *plane) {
    // The object serves only this check and may be NULL; the equation is worked out from the
    // record.
    if (polygon) ZmAssert(ZiPolygon_IsPolygon(polygon));
    TVgObject set = polygonData->polygonAttributeSet;
    // A normal in the polygon's own set takes precedence over the computed one and is used at the
    // length it has. With (0, 0, 2) and a first vertex at z = 3 the constant is -6, which still
    // describes the plane z = 3.
    if (!(set && ZiAttributeSet_Get(set, kVgAttributeTypeNormal, &plane->normal))) {
        // Newell's method sums over all edges, so the result does not hang on three chosen
        // vertices that might be collinear. Its length follows the polygon's area, hence the
        // normalizing.
        ZiPolygon_ComputeNewellNormal(polygonData->numVertices, &polygonData->vertices[0].point, &plane->normal,
                                      sizeof(TVgVertex3D));
        ZiVector3D_Normalize(&plane->normal, &plane->normal);
    }
    const TVgPoint3D &p0 = polygonData->vertices[0].point;
    // Chosen so that normal · p + constant is 0 for a point p on the plane. A normal of (0, 0, 1)
    // and a first vertex of (2, 3, 5) give -5.
    plane->constant = -(plane->normal.x * p0.x + plane->normal.y * p0.y + plane->normal.z * p0.z);
    return kVgSuccess;
}

/* Decomposition ------------------------------------------------------------------------------ */

TVgStatus ZiPolygon_Triangulate(const TVgPolygonData *polygonData, TVgBoolean collect, TVgObject *decomposition,
                                TVgObject view) {
    const TVgPolygonData *d = polygonData;
    if (d->numVertices < 3) return kVgFailure;
    TVgObject bundle = NULL;
    // Without collect the bundle stays NULL, which iFan takes as the order to submit to the view.
    if (collect && (bundle = ZiGeometryBundle_New()) == NULL) return kVgFailure;
    TVgTriangleData triangle;
    // Zeroed so that the record can be emptied wherever iFan stops, even before its first
    // reference is taken.
    memset(&triangle, 0, sizeof triangle);
    const TVgStatus status = iFan(d, bundle, view, &triangle);
    // Runs before the status is tested, because the set and vertex 0 are held after success as
    // well as after failure.
    ZiTriangleData_Empty(&triangle);
    if (status != kVgSuccess) {
        // A partly filled bundle is dropped and *decomposition is left untouched, so an object's
        // slot stays NULL and a later request can try again.
        ZiGeometryBundle_Release(&bundle);
        return kVgFailure;
    }
    if (collect) *decomposition = bundle;
    return kVgSuccess;
}

TVgStatus ZiPolygon_ComputeTriangles(const TVgPolygonData *polygonData, TVgTriangleData **triangles,
                                     uint32_t *numTriangles) {
    const TVgPolygonData *d = polygonData;
    *triangles = NULL;
    *numTriangles = 0;
    if (d->numVertices < 3) {
        ZmError_Post(kVgErrorUnrecoverable, "ZiPolygon_ComputeTriangles: numVertices < 3");
        return kVgFailure;
    }
    const TVgPoint3D &first = d->vertices[0].point, &last = d->vertices[d->numVertices - 1].point;
    // An exact comparison: a last vertex that differs in the slightest counts as a corner of its
    // own.
    const bool closed = first.x == last.x && first.y == last.y && first.z == last.z;
    // A repeated first vertex would add a triangle with two equal corners, so it is left out. A
    // square gives two triangles either way: 4 - 2 when open, 5 - 3 when closed.
    const uint32_t count = d->numVertices - (closed ? 3 : 2);
    // Three vertices with the last equal to the first leave no triangle. That is a success with a
    // NULL array and a count of 0, so callers must look at the count.
    if (count == 0) return kVgSuccess;
    TVgTriangleData *made = (TVgTriangleData *)ZiGeometry_NewArray(count, sizeof(TVgTriangleData), kVgFalse);
    if (made == NULL) return kVgFailure;
    for (uint32_t t = 0; t < count; ++t) {
        // The polygon's set is not handed on to these triangles. The pointer still has to be NULL,
        // because ZiPolygon_FreeTriangles empties each record.
        made[t].triangleAttributeSet = NULL;
        // For t = 2 these are vertices 0, 3 and 4. The index t + 2 stays in range because count is
        // at most numVertices - 2. The array is a plain struct copy, and the references are taken
        // by the call below.
        const TVgVertex3D corners[3] = {d->vertices[0], d->vertices[t + 1], d->vertices[t + 2]};
        if (ZiGeometry_CopyVertices(corners, made[t].vertices, 3) != kVgSuccess) {
            // Passes t, not count, since only the triangles before this one are complete and the
            // later records were never filled in. The outputs still read NULL and 0.
            ZiPolygon_FreeTriangles(made, t);
            return kVgFailure;
        }
    }
    *triangles = made;
    *numTriangles = count;
    return kVgSuccess;
}

void ZiPolygon_FreeTriangles(TVgTriangleData *triangles, uint32_t numTriangles) {
    // Counts down with the test before the decrement, so the unsigned index ends after 0 and a
    // count of 0 runs no pass. Each record is emptied before the array that holds it is freed.
    for (uint32_t t = numTriangles; t-- > 0;) ZiTriangleData_Empty(&triangles[t]);
    ZiMemory_Free(triangles);
}

TVgStatus ZiPolygon_GetDecomposition(TVgObject polygon, const void *polygonData, TVgObject view) {
    const TVgPolygonData *d = (const TVgPolygonData *)polygonData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    // There is no object to keep a bundle in, so the triangles go straight to the view and are
    // made again on each request.
    if (polygon == NULL) return ZiPolygon_Triangulate(d, kVgFalse, NULL, view);
    TVgPolygonPrivate *p = iPrivate(polygon);
    // The fan is built on the first request and reused until the slot is cleared, so it shows the
    // record as it was when built.
    if (p->decomposition == NULL && ZiPolygon_Triangulate(d, kVgTrue, &p->decomposition, view) != kVgSuccess)
        return kVgFailure;
    return ZiGeometryBundle_Submit(p->decomposition, view);
}

TVgStatus ZiPolygon_DeleteDecomposition(TVgObject polygon) {
    // The slot is passed by address because a NULL there is what makes ZiPolygon_GetDecomposition
    // build the fan again.
    ZiGeometryBundle_Release(&iPrivate(polygon)->decomposition);
    return kVgSuccess;
}

}  // extern "C"
