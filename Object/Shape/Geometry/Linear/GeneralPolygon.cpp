/*
 * The general polygon: its class, its record of contours (copied with new
 * references, duplicated with new attribute sets), submit, bounds, vertex
 * fields, shape hint, cached plane, and the triangles of its region, which
 * an object caches as a bundle of triangle objects.
 */
#include "Object/Shape/Geometry/Linear/GeneralPolygon.h"

#include "IO/ObjectIO.h"
#include "Math/Normal.h"
#include "Object/AttributeSet.h"
#include "Object/Renderer/BoundingRenderer.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Shape/Geometry/GeometryBundle.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Shape/Geometry/Linear/GeneralPolygonTriangulator.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <stdio.h>
#include <string.h>

// Ties the general polygon to the shared geometry machinery through one table, kKind, whose hooks
// say how its record is checked, copied, emptied and invalidated. An object holds the record and
// two derived things, a plane and a bundle of triangles. Both are made on demand and go stale with
// the record, so edits have to pass through the kind functions and not write to the record
// directly. A bare record, drawn with no object, takes the same paths with nothing cached.
TVgXObjectClass ZgGeneralPolygonClass;

namespace {

// Declared ahead because the definitions form a circle: iMethods names iDuplicate, kKind names
// iMethods, and the body of iDuplicate needs kKind.
TVgStatus iDuplicate(TVgObject generalPolygon, const void *fromSlice, TVgObject copy, void *toSlice);

// Serves the bounding box and the bounding sphere alike, since it just hands points to the view.
// The stride of a whole TVgVertex3D lets the points be read in place, stepping over the attribute
// set stored beside each one.
TVgStatus iBound(TVgObject, const void *data, TVgObject view) {
    const TVgGeneralPolygonData *record = (const TVgGeneralPolygonData *)data;
    for (uint32_t i = 0; i < record->numContours; ++i) {
        const TVgGeneralPolygonContourData &contour = record->contours[i];
        // A contour without vertices adds nothing to the bounds, and the test keeps &vertices[0]
        // from being formed on a NULL array.
        if (contour.numVertices == 0 || contour.vertices == NULL) continue;
        if (ZiView_AddBoundingPoints(view, contour.numVertices, &contour.vertices[0].point, sizeof(TVgVertex3D)) !=
            kVgSuccess)
            return kVgFailure;
    }
    return kVgSuccess;
}

TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iDuplicate;
        case kVgXMethodTypeGeometryGetDecomposition: return (TVgXFunctionPointer)ZiGeneralPolygon_GetDecomposition;
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iBound;
        default: return NULL;
    }
}

/* Every edit may move the plane: the cached one is computed again. */
void iPlaneMoved(TVgObject generalPolygon);

/* The triangulator's buffers are the class's. */
void iFreeBuffers(void) { ZiGeneralPolygon_FreeTriangulationBuffers(); }

// iPlaneMoved stands under both edited and made because a fresh object must start dirty too. With
// the dirty flag and the stored edit index both zero, a polygon without an attribute set would
// match iEditIndex(NULL) == 0 and answer a plane that was never computed.
const TVgGeometryKind<TVgGeneralPolygonData> kKind = {
    .kindClass = {.objectClass = &ZgGeneralPolygonClass,
                  .type = kVgGeometryTypeGeneralPolygon,
                  .name = "GeneralPolygon",
                  .methods = iMethods,
                  .fileMethods = ZiGeometryIO_MetaHandler,
                  .unregister = iFreeBuffers,
                  .instanceSize = sizeof(TVgGeneralPolygonPrivate)},
    .check = ZiGeneralPolygonData_CheckNew,
    .copy = ZiGeneralPolygonData_Copy,
    .duplicate = ZiGeneralPolygonData_Duplicate,
    .empty = ZiGeneralPolygonData_Empty,
    .attributeSet = &TVgGeneralPolygonData::generalPolygonAttributeSet,
    .deleteDecomposition = ZiGeneralPolygon_DeleteDecomposition,
    .edited = iPlaneMoved,
    .made = iPlaneMoved,
};

TVgGeneralPolygonPrivate *iPrivate(TVgObject generalPolygon) {
    return (TVgGeneralPolygonPrivate *)ZiGeometryRecord_Slot(kKind, generalPolygon);
}
TVgGeneralPolygonData *iData(TVgObject generalPolygon) { return iPrivate(generalPolygon)->data; }
// The indices are used as they come, with no range check, and the pointer leads into the object's
// own record, so it must not be held across a replacement of that record.
TVgVertex3D *iVertex(TVgObject generalPolygon, uint32_t contourIndex, uint32_t pointIndex) {
    return &iData(generalPolygon)->contours[contourIndex].vertices[pointIndex];
}

// Marks and does not compute: a run of edits costs one plane computation, at the next
// ZiGeneralPolygon_GetPlaneEquation.
void iPlaneMoved(TVgObject generalPolygon) { iPrivate(generalPolygon)->planeEquationDirty = 1; }

/* The copy keeps the source's cached plane. */
TVgStatus iDuplicate(TVgObject, const void *fromSlice, TVgObject copy, void *toSlice) {
    // The record has to be duplicated first, because the dirty flag below depends on the set found
    // in the copy's own data.
    if (ZiGeometryRecord_Duplicate(kKind, fromSlice, copy, toSlice) != kVgSuccess) return kVgFailure;
    const TVgGeneralPolygonPrivate *from = (const TVgGeneralPolygonPrivate *)fromSlice;
    TVgGeneralPolygonPrivate *to = (TVgGeneralPolygonPrivate *)toSlice;
    // Without a set, a clean source gives a clean copy: the flag is 0 and the stored index 0
    // equals iEditIndex(NULL). With a set, the flag ends as 1 whatever the source had, and the
    // plane is worked out again.
    to->planeEquationDirty = from->planeEquationDirty;
    to->planeEquation = from->planeEquation;
    to->planeSetEditIndex = from->planeSetEditIndex;
    /* the copy's set is a new object: its edit index says nothing of the source's */
    to->planeEquationDirty |= to->data->generalPolygonAttributeSet ? 1 : 0;
    return kVgSuccess;
}

/* Copy and duplicate differ only in how the parts are made. */
TVgStatus iContour_Make(const TVgGeneralPolygonContourData *src, TVgGeneralPolygonContourData *dst,
                        const TVgGeometryRecordMaker &make) {
    dst->numVertices = src->numVertices;
    // On failure both fields are cleared, so that a later ZiGeneralPolygonData_Empty over the
    // half-made record finds a contour with no vertices, not a count without an array behind it.
    if (make.vertexArray(src->vertices, src->numVertices, &dst->vertices) != kVgSuccess) {
        dst->numVertices = 0;
        dst->vertices = NULL;
        return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus iRecord_Make(const TVgGeneralPolygonData *src, TVgGeneralPolygonData *dst,
                       const TVgGeometryRecordMaker &make) {
    // The destination is wiped without being released, so it must hold nothing of its own when
    // this is called, and it must not be the source record.
    memset(dst, 0, sizeof *dst);
    dst->shapeHint = src->shapeHint;
    if (src->numContours) {
        dst->contours = (TVgGeneralPolygonContourData *)ZiGeometry_NewArray(
            src->numContours, sizeof(TVgGeneralPolygonContourData), kVgTrue);
        if (dst->contours == NULL) return kVgFailure;
    }
    for (uint32_t i = 0; i < src->numContours; ++i) {
        // The count grows with the loop, so that a failure empties just the contours reached so
        // far. If the third of five contours fails, numContours is 3: two made contours are
        // released, and the third was already cleared by iContour_Make.
        dst->numContours = i + 1;
        if (iContour_Make(&src->contours[i], &dst->contours[i], make) != kVgSuccess) {
            ZiGeneralPolygonData_Empty(dst);
            return kVgFailure;
        }
    }
    if (make.attributeSet(src->generalPolygonAttributeSet, &dst->generalPolygonAttributeSet) != kVgSuccess) {
        ZiGeneralPolygonData_Empty(dst);
        return kVgFailure;
    }
    return kVgSuccess;
}

// Zero stands for having no set, so the stamp can be compared without a separate case for NULL.
uint32_t iEditIndex(TVgObject set) { return set ? ZiShared_GetEditIndex(set) : 0; }

}  // namespace

ZmGeometryKind_DefineRecordFunctions(GeneralPolygon, TVgGeneralPolygonData, kKind);

extern "C" {

TVgBoolean ZiGeneralPolygon_IsGeneralPolygon(TVgObject object) { return ZiGeometryKind_Is(kKind.kindClass, object); }

TVgBoolean ZiGeneralPolygon_CheckShapeHint(TVgGeneralPolygonShapeHint shapeHint) {
    // Compared as a signed number, so that a negative value forced into the enum fails the lower
    // bound. The test accepts the whole range between the two named ends; a hint added outside
    // them needs the bounds moved.
    const int32_t hint = (int32_t)shapeHint;
    if (hint >= kVgGeneralPolygonShapeHintComplex && hint <= kVgGeneralPolygonShapeHintConvex) return kVgTrue;
    ZmError_Post(kVgErrorParameterOutOfRange, "shapeHint must be member of type TVgGeneralPolygonShapeHint.");
    return kVgFalse;
}

/* At least one contour, the arrays it counts, at least three vertices in
 * each, a hint of the type, and attribute sets throughout. */
TVgBoolean ZiGeneralPolygonData_CheckNew(const TVgGeneralPolygonData *d) {
    if (d->numContours == 0) {
        ZmError_Post(kVgErrorParameterOutOfRange, "generalPolygon must have at least 1 contour.");
        return kVgFalse;
    }
    if (!ZmGeometry_CheckRecordArray(d->contours, "generalPolygonData->contours")) return kVgFalse;
    // Missing arrays are looked for in every contour before any length is judged. With 2 vertices
    // in contour 0 and a NULL array counted as 5 in contour 1, the error posted is the NULL one
    // for contour 1. A contour with count 0 passes here and is refused by the next loop.
    for (uint32_t i = 0; i < d->numContours; ++i) {
        if (d->contours[i].numVertices == 0 || d->contours[i].vertices) continue;
        ZmError_Post(kVgErrorParameterNULL,
                     ZiError_FormatString("generalPolygonData->contours[%lu].vertices", (unsigned long)i));
        return kVgFalse;
    }
    for (uint32_t i = 0; i < d->numContours; ++i) {
        if (d->contours[i].numVertices >= 3) continue;
        ZmError_Post(kVgErrorParameterOutOfRange, "generalPolygon contours must have >= 3 vertices");
        return kVgFalse;
    }
    if (!ZiGeneralPolygon_CheckShapeHint(d->shapeHint)) return kVgFalse;
    for (uint32_t i = 0; i < d->numContours; ++i) {
        // Large enough for any index: the text around the number takes 39 characters, a 32-bit
        // index at most 10, and the terminator one, 50 in all.
        char field[64];
        snprintf(field, sizeof field, "generalPolygonData->contours[%lu].vertices", (unsigned long)i);
        if (!ZiGeometry_CheckRecordVertices(d->contours[i].vertices, d->contours[i].numVertices, field))
            return kVgFalse;
    }
    return ZiGeometry_CheckRecordSet(d->generalPolygonAttributeSet, "generalPolygonData->generalPolygonAttributeSet");
}

TVgStatus ZiGeneralPolygonData_Copy(const TVgGeneralPolygonData *src, TVgGeneralPolygonData *dst) {
    return iRecord_Make(src, dst, ZcGeometryRecordCopy);
}

TVgStatus ZiGeneralPolygonData_Duplicate(const TVgGeneralPolygonData *src, TVgGeneralPolygonData *dst) {
    return iRecord_Make(src, dst, ZcGeometryRecordDuplicate);
}

TVgStatus ZiGeneralPolygonContour_Copy(const TVgGeneralPolygonContourData *src, TVgGeneralPolygonContourData *dst) {
    return iContour_Make(src, dst, ZcGeometryRecordCopy);
}

TVgStatus ZiGeneralPolygonContour_Duplicate(const TVgGeneralPolygonContourData *src,
                                            TVgGeneralPolygonContourData *dst) {
    return iContour_Make(src, dst, ZcGeometryRecordDuplicate);
}

TVgStatus ZiGeneralPolygonContour_Empty(TVgGeneralPolygonContourData *contour) {
    // The count goes in by value and stays as it was, so it must still be the true length of the
    // array when this runs.
    ZiGeometry_FreeVertexArray(&contour->vertices, contour->numVertices);
    return kVgSuccess;
}

TVgStatus ZiGeneralPolygonData_Empty(TVgGeneralPolygonData *data) {
    // Since numContours survives emptying, this test on the array is what keeps a second call out
    // of the loop. The contours go before the array that holds them.
    if (data->contours) {
        for (uint32_t i = 0; i < data->numContours; ++i) ZiGeneralPolygonContour_Empty(&data->contours[i]);
        ZiMemory_Free(data->contours);
    }
    data->contours = NULL;
    if (data->generalPolygonAttributeSet) ZiObject_Dispose(data->generalPolygonAttributeSet);
    data->generalPolygonAttributeSet = NULL;
    return kVgSuccess;
}

/* Vertex fields ------------------------------------------------------------------------------ */

TVgStatus ZiGeneralPolygon_GetVertexPosition(TVgObject generalPolygon, uint32_t contourIndex, uint32_t pointIndex,
                                             TVgPoint3D *position) {
    return ZiGeometryVertex_GetPosition(iVertex(generalPolygon, contourIndex, pointIndex), position);
}

TVgStatus ZiGeneralPolygon_SetVertexPosition(TVgObject generalPolygon, uint32_t contourIndex, uint32_t pointIndex,
                                             const TVgPoint3D *position) {
    // Passed through the kind and not stored directly: a plain write to the vertex would leave the
    // cached plane and triangles describing the old position.
    return ZiGeometryKind_SetVertexPosition(kKind, generalPolygon, iVertex(generalPolygon, contourIndex, pointIndex),
                                            position);
}

TVgStatus ZiGeneralPolygon_GetVertexAttributeSet(TVgObject generalPolygon, uint32_t contourIndex, uint32_t pointIndex,
                                                 TVgObject *attributeSet) {
    return ZiGeometryVertex_GetAttributeSet(iVertex(generalPolygon, contourIndex, pointIndex), attributeSet);
}

TVgStatus ZiGeneralPolygon_SetVertexAttributeSet(TVgObject generalPolygon, uint32_t contourIndex, uint32_t pointIndex,
                                                 TVgObject attributeSet) {
    return ZiGeometryKind_SetVertexAttributeSet(kKind, generalPolygon,
                                                iVertex(generalPolygon, contourIndex, pointIndex), attributeSet);
}

TVgStatus ZiGeneralPolygon_SetShapeHint(TVgObject generalPolygon, TVgGeneralPolygonShapeHint shapeHint) {
    return ZiGeometryKind_SetField(kKind, generalPolygon, &TVgGeneralPolygonData::shapeHint, shapeHint);
}

TVgStatus ZiGeneralPolygon_GetShapeHint(TVgObject generalPolygon, TVgGeneralPolygonShapeHint *shapeHint) {
    return ZiGeometryKind_GetField(kKind, generalPolygon, &TVgGeneralPolygonData::shapeHint, shapeHint);
}

/* Plane ------------------------------------------------------------------------------------- */

TVgStatus ZiGeneralPolygon_GetPlaneEquation(TVgObject generalPolygon, const TVgGeneralPolygonData *data,
                                            TVgPlaneEquation *plane) {
    // p stays NULL for a bare record, which then neither reads nor fills a cache.
    TVgGeneralPolygonPrivate *p = generalPolygon ? iPrivate(generalPolygon) : NULL;
    TVgObject set = data->generalPolygonAttributeSet;
    // Two tests, for two kinds of change. The dirty flag covers edits of the polygon; the index
    // covers edits made to the attribute set itself, which do not pass through this object. A
    // plane cached at index 7 is dropped once the set reports 8.
    if (p && !p->planeEquationDirty && p->planeSetEditIndex == iEditIndex(set)) {
        *plane = p->planeEquation;
        return kVgSuccess;
    }
    *plane = {};
    // With no first vertex the answer is the zero plane. It is not cached, so the flag stays as it
    // was.
    if (data->numContours == 0 || data->contours == NULL || data->contours[0].numVertices == 0 ||
        data->contours[0].vertices == NULL)
        return kVgSuccess;
    const TVgGeneralPolygonContourData &first = data->contours[0];
    if (set && ZiAttributeSet_Get(set, kVgAttributeTypeNormal, &plane->normal) == kVgSuccess) {
        const TVgPoint3D &v = first.vertices[0].point;
        // Chosen so that normal · v + constant is 0 at the first vertex. Normal (0, 0, 1) and
        // vertex (2, 3, 5) give -5, the plane z = 5; an unnormalized (0, 0, 2) gives -10, the same
        // plane in the scale of its normal.
        plane->constant = -(plane->normal.x * v.x + plane->normal.y * v.y + plane->normal.z * v.z);
    } else {
        ZiPolygon_ComputePlaneEquation(first.numVertices, &first.vertices[0].point, plane, sizeof(TVgVertex3D));
    }
    // Index and flag are stored together with the plane; clearing the flag without renewing the
    // index would make the next call compute again.
    if (p) {
        p->planeEquation = *plane;
        p->planeSetEditIndex = iEditIndex(set);
        p->planeEquationDirty = 0;
    }
    return kVgSuccess;
}

/* Decomposition ------------------------------------------------------------------------------ */

TVgStatus ZiGeneralPolygon_Triangulate(TVgObject, const TVgGeneralPolygonData *data, TVgBoolean collect,
                                       TVgObject *decomposition, TVgObject view) {
    const TVgTriangleList *list = ZiGeneralPolygon_ComputeTriangles(data, kVgFalse);
    if (list->status != kVgSuccess) return kVgFailure;
    TVgObject bundle = NULL;
    // From here on bundle also tells the mode: NULL means that the triangles are submitted. A
    // region without triangles still yields a bundle, so an object does not triangulate it again
    // at each draw.
    if (collect && (bundle = ZiGeometryBundle_New()) == NULL) return kVgFailure;
    for (uint32_t t = 0; t < list->numTriangles; ++t) {
        /* the triangle object takes references of its own; a submitted one
         * is drawn before the list changes */
        TVgTriangleData triangle;
        // Three entries of the list make one triangle: triangle 2 takes entries 6, 7 and 8. The
        // vertices are copied with their set pointers merely borrowed, which is why this local
        // record is not emptied afterwards.
        for (int k = 0; k < 3; ++k) triangle.vertices[k] = *list->vertices[3 * t + k];
        triangle.triangleAttributeSet = data->generalPolygonAttributeSet;
        const TVgStatus status =
            bundle ? ZiGeometryBundle_AddTriangle(bundle, &triangle) : ZiTriangle_Submit(&triangle, view);
        // *decomposition is left untouched, so an object's slot stays NULL and the next call tries
        // again. Triangles already submitted to the view are not taken back.
        if (status != kVgSuccess) {
            ZiGeometryBundle_Release(&bundle);
            return kVgFailure;
        }
    }
    if (collect) *decomposition = bundle;
    return kVgSuccess;
}

TVgStatus ZiGeneralPolygon_GetDecomposition(TVgObject generalPolygon, const void *data, TVgObject view) {
    const TVgGeneralPolygonData *d = (const TVgGeneralPolygonData *)data;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    if (generalPolygon == NULL) return ZiGeneralPolygon_Triangulate(NULL, d, kVgFalse, NULL, view);
    TVgGeneralPolygonPrivate *p = iPrivate(generalPolygon);
    // The cache is tied to the object and not to data: once the bundle exists, data is not looked
    // at again until the bundle is deleted. While collecting, the view goes unused, and drawing
    // happens through the submit below.
    if (p->decomposition == NULL &&
        ZiGeneralPolygon_Triangulate(generalPolygon, d, kVgTrue, &p->decomposition, view) != kVgSuccess)
        return kVgFailure;
    return ZiGeometryBundle_Submit(p->decomposition, view);
}

TVgStatus ZiGeneralPolygon_DeleteDecomposition(TVgObject generalPolygon) {
    // Given by address because ZiGeneralPolygon_GetDecomposition builds anew only when it finds
    // this slot NULL.
    ZiGeometryBundle_Release(&iPrivate(generalPolygon)->decomposition);
    return kVgSuccess;
}

}  // extern "C"
