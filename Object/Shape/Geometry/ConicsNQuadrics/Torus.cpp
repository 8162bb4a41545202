/*
 * The torus: its class and record, the edits that drop its cached trimesh,
 * and the trimesh itself, a grid closed in both directions (a doubled seam
 * column and a doubled seam row, the first row's edges standing for the
 * last row's) from the class-wide tables of the last counts.
 */
#include "Object/Shape/Geometry/ConicsNQuadrics/Torus.h"

#include "Math/Vector.h"
#include "IO/ObjectIO.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/ConicObject.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/ConicTessellation.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"

#include <string.h>

// Supplies the torus's part of the shared geometry code: the kKind description, the record checks
// and copies, and the vertex formula. ZiTorus_GetDecomposition obtains the two subdivision counts
// for the view, wraps the object's cached trimesh and counts if there is an object, and leaves
// ZiConicSingle_Decompose to use them with gTables and iBuild. iBuild feeds iVertex to the grid
// maker. The tables serve all tori, so they hold nothing that depends on one record; radii and
// ratio enter in iVertex alone.
TVgXObjectClass ZgTorusClass;

namespace {

// Freed through the kind's unregister entry and so not tied to the life of any one torus.
TVgConicTables gTables;

/* The tables of the last counts are the class's. */
void iFreeTables(void) { ZiConicTables_Free(&gTables); }

// Answers for the decomposition only and gives NULL for the rest; dropping the trimesh is reached
// through kKind.deleteDecomposition instead.
TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeGeometryGetDecomposition ? (TVgXFunctionPointer)ZiTorus_GetDecomposition : NULL;
}

// The member pointer in attributeSet tells the shared code which field of the record holds the
// torus's overall set, as opposed to the interior one. The designators have to keep the
// declaration order of the members.
const TVgGeometryKind<TVgTorusData> kKind = {
    .kindClass = {.objectClass = &ZgTorusClass,
                  .type = kVgGeometryTypeTorus,
                  .name = "Torus",
                  .methods = iMethods,
                  .fileMethods = ZiQuadricIO_MetaHandler,
                  .unregister = iFreeTables,
                  .instanceSize = sizeof(TVgTorusPrivate)},
    .check = ZiTorusData_CheckNew,
    .copy = ZiTorusData_Copy,
    .duplicate = ZiTorusData_Duplicate,
    .empty = ZiTorusData_Empty,
    .attributeSet = &TVgTorusData::torusAttributeSet,
    .deleteDecomposition = ZiTorus_DeleteDecomposition,
};

/* In the order the copies take them. */
TVgObject TVgTorusData::*const kSets[] = {&TVgTorusData::interiorAttributeSet, &TVgTorusData::torusAttributeSet};

/* Vertex (i, j): on the tube round R(u), its normal from the tube's
 * derivatives. */
void iVertex(const void *data, const TVgConicTables *t, uint32_t i, uint32_t j, TVgPoint3D *position,
             TVgVector3D *normal) {
    const TVgTorusData *d = (const TVgTorusData *)data;
    const float ct = t->uCosines[i], st = t->uSines[i], cp = t->vCosines[j], sp = t->vSines[j];
    // a is the tube's half-width along majorRadius and b the same as a fraction of that radius.
    // With orientation of length 1, ratio 2 and majorRadius of length 4, a = 2 and b = 0.5. The
    // length of majorRadius is a divisor and must not be zero.
    const float a = ZiVector3D_Length(&d->orientation) * d->ratio;
    const float b = a / ZiVector3D_Length(&d->majorRadius);
    // r is the point of the centre ellipse for this column, relative to the origin. Scaling it by
    // b gives the tube's half-width there, so where r is shorter the tube is narrower too; its
    // half-height stays the length of orientation. With b = 0.5 and u = 0, row v = 0 lies at 0.5 *
    // majorRadius, on the side of the hole, and v = 0.5 at 1.5 * majorRadius, on the outside.
    const TVgVector3D r = ZiConic_Combine(&d->majorRadius, ct, &d->minorRadius, st);
    const TVgVector3D tube = ZiConic_Combine(&r, b, &d->orientation, 0.0f);
    *position = ZiConic_Along(&d->origin, &r, 1.0f - b * cp, &d->orientation, -sp);
    TVgVector3D axis, n;
    // axis is perpendicular to the plane of the two radii, so n lies in that plane at right angles
    // to tube.
    ZiVector3D_Cross(&d->majorRadius, &d->minorRadius, &axis);
    ZiVector3D_Cross(&axis, &tube, &n);
    // Apart from the common factor (1 + b * cp) this is the derivative of the position by v. While
    // b is below 1 the factor is positive and changes just the length, which the unit cross
    // product removes. At u = 0, v = 0 it points against orientation, and n x across then points
    // into the hole, away from the tube's centre.
    const TVgVector3D across = ZiConic_Combine(&tube, (1.0f + b * cp) * kVgConicTwoPi * sp, &d->orientation,
                                               -(1.0f + b * cp) * kVgConicTwoPi * cp);
    *normal = ZiConic_UnitCross(&n, &across);
}

// True asks for a grid whose rows close as well as its columns; the ellipsoid passes false, its
// end rows being poles.
TVgTriMeshData *iBuild(const void *data, const TVgConicTables *tables) {
    return ZiConicGrid_New(data, tables, iVertex, kVgTrue);
}

}  // namespace

ZmGeometryKind_DefineRecordFunctions(Torus, TVgTorusData, kKind);

extern "C" {

TVgBoolean ZiTorus_IsTorus(TVgObject object) { return ZiGeometryKind_IsWithoutPost(kKind.kindClass, object); }

/* Attribute sets, each NULL or a live attribute set. */
TVgBoolean ZiTorusData_CheckSets(const TVgTorusData *d) {
    // Stops at the first set refused; the strings identify the field in the report.
    return (ZiGeometry_CheckRecordSet(d->interiorAttributeSet, "torusData->interiorAttributeSet") &&
            ZiGeometry_CheckRecordSet(d->torusAttributeSet, "torusData->torusAttributeSet"))
               ? kVgTrue
               : kVgFalse;
}

/* What making and submitting refuse: whole limits, and the sets. */
TVgBoolean ZiTorusData_CheckNew(const TVgTorusData *d) {
    // Stricter than the ellipsoid on caps: any value but kVgEndCapNone is refused, since a tube
    // closed both ways has no ends. The set check comes last, when the interior set is known to be
    // NULL.
    return (ZmConic_CheckWholeLimits(d, "torusData") &&
            ZmConic_CheckUnsupported(d->interiorAttributeSet != NULL, "interiorAttributeSet must be NULL.") &&
            ZmConic_CheckUnsupported(d->caps != kVgEndCapNone, "caps must be kVgEndCapNone.") &&
            ZiTorusData_CheckSets(d))
               ? kVgTrue
               : kVgFalse;
}

TVgTorusPrivate *ZiTorus_GetPrivate(TVgObject torus) { return (TVgTorusPrivate *)ZiGeometryRecord_Slot(kKind, torus); }

TVgStatus ZiTorus_EmptyData(TVgTorusData *torusData) { return ZiTorusData_Empty(torusData); }

TVgStatus ZiTorusData_Copy(const TVgTorusData *src, TVgTorusData *dst) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    // The function argument decides between sharing and duplicating the sets; the fields and their
    // order come from kSets in both cases.
    return ZiConic_MakeRecord(src, dst, kSets, ZiGeometry_CopySharedReference, ZiTorusData_Empty);
}

TVgStatus ZiTorusData_Duplicate(const TVgTorusData *src, TVgTorusData *dst) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    return ZiConic_MakeRecord(src, dst, kSets, ZiGeometry_DuplicateSharedObject, ZiTorusData_Empty);
}

TVgStatus ZiTorusData_Empty(TVgTorusData *torusData) { return ZiConic_EmptyRecord(torusData, kSets); }

/* Fields ----------------------------------------------------------------------------------- */

ZmConic_DefineOrientedFrameFields(Torus, kKind);
ZmGeometryKind_DefineValueField(Torus, kKind, Ratio, ratio);
TVgStatus ZiTorus_SetLimits(TVgObject torus, float uMin, float uMax, float vMin, float vMax) {
    return ZiConic_SetLimits(kKind, torus, uMin, uMax, vMin, vMax);
}
TVgStatus ZiTorus_GetLimits(TVgObject torus, float *uMin, float *uMax, float *vMin, float *vMax) {
    return ZiConic_GetLimits(kKind, torus, uMin, uMax, vMin, vMax);
}
ZmGeometryKind_DefineValueField(Torus, kKind, Caps, caps);
ZmGeometryKind_DefineAttributeSetField(Torus, kKind, InteriorAttributeSet, interiorAttributeSet);
/* Decomposition ---------------------------------------------------------------------------- */

TVgStatus ZiTorus_GetDecomposition(TVgObject torus, const void *torusData, TVgObject view) {
    const TVgTorusData *d = (const TVgTorusData *)torusData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    uint32_t u = 0, v = 0;
    // The ratio is passed because the tube's size depends on it. If no counts can be had, the
    // cached trimesh stays as it was.
    if (ZiGeneralConic_GetSubdivisionValues(view, kVgGeometryTypeTorus, d, &d->origin, &d->orientation, &d->majorRadius,
                                            &d->minorRadius, d->ratio, &u, &v) != kVgSuccess)
        return kVgFailure;
    // A record submitted without an object has no private part, so the trimesh is made with no
    // cache to keep it.
    TVgTorusPrivate *p = torus ? ZiTorus_GetPrivate(torus) : NULL;
    const TVgConicCache cache = {p ? &p->triMesh : NULL, p ? &p->uCount : NULL, p ? &p->vCount : NULL};
    // The row angle runs over the full two pi, where the ellipsoid gives pi, so the last row comes
    // back to the first: v = 0 and v = 1 give the same cosine and sine.
    return ZiConicSingle_Decompose(p ? &cache : NULL, u, v, &gTables, kVgConicTwoPi, iBuild, d, d->torusAttributeSet,
                                   view);
}

TVgStatus ZiTorus_DeleteDecomposition(TVgObject torus) {
    // Needs a live torus, as the private part is used unchecked. The counts go to 0 with the
    // trimesh so that they cannot match a later request.
    TVgTorusPrivate *p = ZiTorus_GetPrivate(torus);
    ZiConicPiece_Drop(&p->triMesh);
    p->uCount = p->vCount = 0;
    return kVgSuccess;
}

}  // extern "C"
