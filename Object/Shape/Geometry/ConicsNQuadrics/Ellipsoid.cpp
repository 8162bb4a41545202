/*
 * The ellipsoid: its class and record, the edits that drop its cached
 * trimesh, and the trimesh itself, the grid of columns round the axis and
 * rows from the pole origin - orientation to the pole origin + orientation,
 * from the class-wide tables of the last counts (the rows' angle runs over
 * half a turn).
 */
#include "Object/Shape/Geometry/ConicsNQuadrics/Ellipsoid.h"

#include "Math/Vector.h"
#include "IO/ObjectIO.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/ConicObject.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/ConicTessellation.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"

#include <string.h>

// Describes the ellipsoid to the shared geometry code through one constant, kKind, and adds what
// is its own: the checks, the record copies and the formula for a vertex. A decomposition starts
// in ZiEllipsoid_GetDecomposition, which gets the column and row counts for the view and hands
// ZiConicSingle_Decompose the object's cache, gTables and iBuild; iBuild passes iVertex to
// ZiConicGrid_New as the source of positions and normals. gTables is shared by all ellipsoids,
// while a trimesh and its two counts belong to one object and have to be reset together.
TVgXObjectClass ZgEllipsoidClass;

namespace {

// Outlives any single ellipsoid: its release hangs on the kind's unregister entry, not on the
// deletion of an object.
TVgConicTables gTables;

/* The tables of the last counts are the class's. */
void iFreeTables(void) { ZiConicTables_Free(&gTables); }

// Other method types get NULL. The function that drops the trimesh is not offered here; it reaches
// the shared code through kKind.deleteDecomposition.
TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeGeometryGetDecomposition ? (TVgXFunctionPointer)ZiEllipsoid_GetDecomposition
                                                                : NULL;
}

// C++ wants the designators in the order the members are declared, so a new entry cannot go just
// anywhere. The functions named here are declared in the header, which lets the constant stand
// before their bodies.
const TVgGeometryKind<TVgEllipsoidData> kKind = {
    .kindClass = {.objectClass = &ZgEllipsoidClass,
                  .type = kVgGeometryTypeEllipsoid,
                  .name = "Ellipsoid",
                  .methods = iMethods,
                  .fileMethods = ZiQuadricIO_MetaHandler,
                  .unregister = iFreeTables,
                  .instanceSize = sizeof(TVgEllipsoidPrivate)},
    .check = ZiEllipsoidData_CheckNew,
    .copy = ZiEllipsoidData_Copy,
    .duplicate = ZiEllipsoidData_Duplicate,
    .empty = ZiEllipsoidData_Empty,
    .attributeSet = &TVgEllipsoidData::ellipsoidAttributeSet,
    .deleteDecomposition = ZiEllipsoid_DeleteDecomposition,
};

/* In the order the copies take them. */
TVgObject TVgEllipsoidData::*const kSets[] = {&TVgEllipsoidData::interiorAttributeSet,
                                              &TVgEllipsoidData::ellipsoidAttributeSet};

/* Vertex (i, j): at the poles the normal is along the axis; elsewhere it is
 * the cross product of the u and v derivatives. */
void iVertex(const void *data, const TVgConicTables *t, uint32_t i, uint32_t j, TVgPoint3D *position,
             TVgVector3D *normal) {
    const TVgEllipsoidData *d = (const TVgEllipsoidData *)data;
    // For the column u = 0 and the middle row v = 0.5 the angles are 0 and a quarter turn (half of
    // pi), so cu = 1, su = 0, cv = 0 and sv = 1: r is majorRadius and the vertex lies at origin +
    // majorRadius, on the equator.
    const float cu = t->uCosines[i], su = t->uSines[i], cv = t->vCosines[j], sv = t->vSines[j], tv = t->vValues[j];
    const TVgVector3D r = ZiConic_Combine(&d->majorRadius, cu, &d->minorRadius, su);
    *position = ZiConic_Along(&d->origin, &r, sv, &d->orientation, -cv);
    TVgVector3D n;
    // At a pole sv is zero, so du below would vanish and the cross product would have no direction
    // to normalize. The comparisons are exact, so they catch the end rows only if the table holds
    // exactly 0 and 1 there.
    if (tv == 0.0f)
        n = ZiConic_Combine(&d->orientation, -1.0f, &d->orientation, 0.0f);
    else if (tv == 1.0f)
        n = d->orientation;
    else {
        // The derivative of r * sv by u, where the column angle is two pi times u. At u = 0, v =
        // 0.5 it is two pi times minorRadius, dv is pi times orientation, and with right-handed
        // axes their cross product points along majorRadius, away from the centre. Swapping du and
        // dv in the cross product would turn the normals inwards.
        const TVgVector3D du =
            ZiConic_Combine(&d->minorRadius, kVgConicTwoPi * cu * sv, &d->majorRadius, -kVgConicTwoPi * su * sv);
        const TVgVector3D dv = ZiConic_Combine(&r, kVgConicPi * cv, &d->orientation, kVgConicPi * sv);
        ZiVector3D_Cross(&du, &dv, &n);
    }
    ZiVector3D_Normalize(&n, normal);
}

// The last argument is false because the first and last rows are opposite poles and do not meet;
// the torus passes true for its closed rows.
TVgTriMeshData *iBuild(const void *data, const TVgConicTables *tables) {
    return ZiConicGrid_New(data, tables, iVertex, kVgFalse);
}

}  // namespace

ZmGeometryKind_DefineRecordFunctions(Ellipsoid, TVgEllipsoidData, kKind);

extern "C" {

TVgBoolean ZiEllipsoid_IsEllipsoid(TVgObject object) { return ZiGeometryKind_IsWithoutPost(kKind.kindClass, object); }

/* Attribute sets, each NULL or a live attribute set. */
TVgBoolean ZiEllipsoidData_CheckSets(const TVgEllipsoidData *d) {
    // The strings name the field for the report. The first set that is refused ends the check, so
    // the second is then not looked at.
    return (ZiGeometry_CheckRecordSet(d->interiorAttributeSet, "ellipsoidData->interiorAttributeSet") &&
            ZiGeometry_CheckRecordSet(d->ellipsoidAttributeSet, "ellipsoidData->ellipsoidAttributeSet"))
               ? kVgTrue
               : kVgFalse;
}

/* What making and submitting refuse: whole limits, and the sets. */
TVgBoolean ZiEllipsoidData_CheckNew(const TVgEllipsoidData *d) {
    // The checks run in this order and stop at the first refusal. Only the interior bit of caps is
    // refused; other cap bits pass. As a non-NULL interior set is already refused here, the
    // interior part of ZiEllipsoidData_CheckSets matters to callers that use that check alone.
    return (ZmConic_CheckWholeLimits(d, "ellipsoidData") &&
            ZmConic_CheckUnsupported(d->interiorAttributeSet != NULL, "interiorAttributeSet must be NULL.") &&
            ZmConic_CheckUnsupported(d->caps & kVgEndCapMaskInterior, "caps must not include kVgEndCapMaskInterior.") &&
            ZiEllipsoidData_CheckSets(d))
               ? kVgTrue
               : kVgFalse;
}

TVgEllipsoidPrivate *ZiEllipsoid_GetPrivate(TVgObject ellipsoid) {
    return (TVgEllipsoidPrivate *)ZiGeometryRecord_Slot(kKind, ellipsoid);
}

TVgStatus ZiEllipsoid_EmptyData(TVgEllipsoidData *ellipsoidData) { return ZiEllipsoidData_Empty(ellipsoidData); }

TVgStatus ZiEllipsoidData_Copy(const TVgEllipsoidData *src, TVgEllipsoidData *dst) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    // Copy and Duplicate differ in the one function that is applied to each set of kSets.
    // ZiEllipsoidData_Empty goes along as the means to clear the destination when a set cannot be
    // had.
    return ZiConic_MakeRecord(src, dst, kSets, ZiGeometry_CopySharedReference, ZiEllipsoidData_Empty);
}

TVgStatus ZiEllipsoidData_Duplicate(const TVgEllipsoidData *src, TVgEllipsoidData *dst) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    return ZiConic_MakeRecord(src, dst, kSets, ZiGeometry_DuplicateSharedObject, ZiEllipsoidData_Empty);
}

TVgStatus ZiEllipsoidData_Empty(TVgEllipsoidData *ellipsoidData) { return ZiConic_EmptyRecord(ellipsoidData, kSets); }

/* Fields ----------------------------------------------------------------------------------- */

ZmConic_DefineOrientedFrameFields(Ellipsoid, kKind);
// Goes through kKind, whose deleteDecomposition entry is how the shared code can discard a trimesh
// built from the old record.
TVgStatus ZiEllipsoid_SetLimits(TVgObject ellipsoid, float uMin, float uMax, float vMin, float vMax) {
    return ZiConic_SetLimits(kKind, ellipsoid, uMin, uMax, vMin, vMax);
}
TVgStatus ZiEllipsoid_GetLimits(TVgObject ellipsoid, float *uMin, float *uMax, float *vMin, float *vMax) {
    return ZiConic_GetLimits(kKind, ellipsoid, uMin, uMax, vMin, vMax);
}
ZmGeometryKind_DefineValueField(Ellipsoid, kKind, Caps, caps);
ZmGeometryKind_DefineAttributeSetField(Ellipsoid, kKind, InteriorAttributeSet, interiorAttributeSet);
/* Decomposition ---------------------------------------------------------------------------- */

TVgStatus ZiEllipsoid_GetDecomposition(TVgObject ellipsoid, const void *ellipsoidData, TVgObject view) {
    const TVgEllipsoidData *d = (const TVgEllipsoidData *)ellipsoidData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    uint32_t u = 0, v = 0;
    // The 0.0f stands where the torus passes its ratio, which an ellipsoid does not have. A
    // failure returns before the object's cache is touched.
    if (ZiGeneralConic_GetSubdivisionValues(view, kVgGeometryTypeEllipsoid, d, &d->origin, &d->orientation,
                                            &d->majorRadius, &d->minorRadius, 0.0f, &u, &v) != kVgSuccess)
        return kVgFailure;
    // Without an object, as when a bare record is submitted, there is nowhere to keep a trimesh,
    // so p and then the cache argument are NULL.
    TVgEllipsoidPrivate *p = ellipsoid ? ZiEllipsoid_GetPrivate(ellipsoid) : NULL;
    // Holds the addresses of the object's own fields, so a rebuilt trimesh and its counts can be
    // stored straight into the private record.
    const TVgConicCache cache = {p ? &p->triMesh : NULL, p ? &p->uCount : NULL, p ? &p->vCount : NULL};
    return ZiConicSingle_Decompose(p ? &cache : NULL, u, v, &gTables, kVgConicPi, iBuild, d, d->ellipsoidAttributeSet,
                                   view);
}

TVgStatus ZiEllipsoid_DeleteDecomposition(TVgObject ellipsoid) {
    // The result is used unchecked, so the caller must pass a live ellipsoid.
    TVgEllipsoidPrivate *p = ZiEllipsoid_GetPrivate(ellipsoid);
    ZiConicPiece_Drop(&p->triMesh);
    p->uCount = p->vCount = 0;
    return kVgSuccess;
}

}  // extern "C"
