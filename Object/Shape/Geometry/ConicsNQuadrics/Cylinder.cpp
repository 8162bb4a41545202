/*
 * The cylinder: its class and record, the edits that drop its cached
 * decomposition, and the decomposition itself: the side as a grid of one
 * band of quads with a doubled seam column, and each cap asked for as a fan
 * around its centre, all from the class-wide tables of the last counts.
 */
#include "Object/Shape/Geometry/ConicsNQuadrics/Cylinder.h"

#include "Object/Object.h"
#include "IO/ObjectIO.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/ConicObject.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/ConicTessellation.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"

#include <initializer_list>
#include <string.h>

TVgXObjectClass ZgCylinderClass;

namespace {

TVgConicTables gTables;

/* The tables of the last counts are the class's. */
void iFreeTables(void) { ZiConicTables_Free(&gTables); }

TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeGeometryGetDecomposition ? (TVgXFunctionPointer)ZiCylinder_GetDecomposition
                                                                : NULL;
}

const TVgGeometryKind<TVgCylinderData> kKind = {
    .kindClass = {.objectClass = &ZgCylinderClass,
                  .type = kVgGeometryTypeCylinder,
                  .name = "Cylinder",
                  .methods = iMethods,
                  .fileMethods = ZiQuadricIO_MetaHandler,
                  .unregister = iFreeTables,
                  .instanceSize = sizeof(TVgCylinderPrivate)},
    .check = ZiCylinderData_CheckNew,
    .copy = ZiCylinderData_Copy,
    .duplicate = ZiCylinderData_Duplicate,
    .empty = ZiCylinderData_Empty,
    .attributeSet = &TVgCylinderData::cylinderAttributeSet,
    .deleteDecomposition = ZiCylinder_DeleteDecomposition,
};

/* In the order the copies take them. */
TVgObject TVgCylinderData::*const kSets[] = {&TVgCylinderData::interiorAttributeSet, &TVgCylinderData::topAttributeSet,
                                             &TVgCylinderData::faceAttributeSet, &TVgCylinderData::bottomAttributeSet,
                                             &TVgCylinderData::cylinderAttributeSet};

/* The side's vertex (i, j): on the ellipse at height v, its normal the
 * cross product of the u derivative with the axis. */
void iFaceVertex(const void *data, const TVgConicTables *t, uint32_t i, uint32_t j, TVgPoint3D *position,
                 TVgVector3D *normal) {
    const TVgCylinderData *d = (const TVgCylinderData *)data;
    const float c = t->uCosines[i], s = t->uSines[i], h = t->vValues[j];
    const TVgPoint3D onBase = ZiConic_Along(&d->origin, &d->majorRadius, c, &d->minorRadius, s);
    *position = {onBase.x + h * d->orientation.x, onBase.y + h * d->orientation.y, onBase.z + h * d->orientation.z};
    const TVgVector3D du = ZiConic_Combine(&d->minorRadius, kVgConicTwoPi * c, &d->majorRadius, -kVgConicTwoPi * s);
    *normal = ZiConic_UnitCross(&du, &d->orientation);
}

TVgTriMeshData *iCap(const TVgCylinderData *d, bool top) {
    const float h = top ? gTables.vValues[gTables.vCount - 1] : gTables.vValues[0];
    const TVgPoint3D centre = {d->origin.x + h * d->orientation.x, d->origin.y + h * d->orientation.y,
                               d->origin.z + h * d->orientation.z};
    const TVgVector3D normal =
        top ? ZiConic_UnitCross(&d->majorRadius, &d->minorRadius) : ZiConic_UnitCross(&d->minorRadius, &d->majorRadius);
    return ZiConicFan_New(&gTables, &centre, &d->majorRadius, &d->minorRadius, &normal, top ? kVgFalse : kVgTrue);
}

/* The object path keeps the pieces in the cache; the immediate path
 * (cylinder NULL) submits each as it is built, face first. */
TVgStatus iBuildDecomposition(TVgObject cylinder, const TVgCylinderData *d, TVgObject view) {
    uint32_t u = 0, v = 0;
    if (ZiGeneralConic_GetSubdivisionValues(view, kVgGeometryTypeCylinder, d, &d->origin, &d->orientation,
                                            &d->majorRadius, &d->minorRadius, 0.0f, &u, &v) != kVgSuccess)
        return kVgFailure;
    TVgCylinderPrivate *p = cylinder ? ZiCylinder_GetPrivate(cylinder) : NULL;
    if (p && (p->topCap || p->face || p->bottomCap)) {
        if (p->uCount == u && p->vCount == v) {
            /* the sets may have been edited in place since */
            const TVgObject pieces[3] = {p->topCap, p->face, p->bottomCap};
            const TVgObject parts[3] = {d->topAttributeSet, d->faceAttributeSet, d->bottomAttributeSet};
            for (int k = 0; k < 3; ++k)
                if (pieces[k] &&
                    ZiConicPiece_RenewAttributeSet(pieces[k], d->cylinderAttributeSet, parts[k]) != kVgSuccess) {
                    /* pieces with sets of two ages are no cache: all go, and
                     * the next draw builds them anew */
                    ZiCylinder_DeleteDecomposition(cylinder);
                    return kVgFailure;
                }
            return kVgSuccess;
        }
        ZiCylinder_DeleteDecomposition(cylinder);
    }
    if (ZiConicTables_Prepare(&gTables, u, v, kVgConicTwoPi) != kVgSuccess) return kVgFailure;
    if (p) {
        p->uCount = u;
        p->vCount = v;
    }
    const TVgObject whole = d->cylinderAttributeSet;
    TVgStatus status = ZiConicPiece_Deliver(ZiConicGrid_New(d, &gTables, iFaceVertex, kVgFalse), whole,
                                            d->faceAttributeSet, p ? &p->face : NULL, view);
    if (status == kVgSuccess && (d->caps & kVgEndCapMaskTop))
        status = ZiConicPiece_Deliver(iCap(d, true), whole, d->topAttributeSet, p ? &p->topCap : NULL, view);
    if (status == kVgSuccess && (d->caps & kVgEndCapMaskBottom))
        status = ZiConicPiece_Deliver(iCap(d, false), whole, d->bottomAttributeSet, p ? &p->bottomCap : NULL, view);
    /* a cache that lacks a piece must not be taken for whole next time */
    if (status != kVgSuccess && p) ZiCylinder_DeleteDecomposition(cylinder);
    return status;
}

}  // namespace

ZmGeometryKind_DefineRecordFunctions(Cylinder, TVgCylinderData, kKind);

extern "C" {

TVgBoolean ZiCylinder_IsCylinder(TVgObject object) { return ZiGeometryKind_IsWithoutPost(kKind.kindClass, object); }

/* Attribute sets, each NULL or a live attribute set. */
TVgBoolean ZiCylinderData_CheckSets(const TVgCylinderData *d) {
    return (ZiGeometry_CheckRecordSet(d->interiorAttributeSet, "cylinderData->interiorAttributeSet") &&
            ZiGeometry_CheckRecordSet(d->topAttributeSet, "cylinderData->topAttributeSet") &&
            ZiGeometry_CheckRecordSet(d->faceAttributeSet, "cylinderData->faceAttributeSet") &&
            ZiGeometry_CheckRecordSet(d->bottomAttributeSet, "cylinderData->bottomAttributeSet") &&
            ZiGeometry_CheckRecordSet(d->cylinderAttributeSet, "cylinderData->cylinderAttributeSet"))
               ? kVgTrue
               : kVgFalse;
}

/* What making and submitting refuse: whole limits, and the sets. */
TVgBoolean ZiCylinderData_CheckNew(const TVgCylinderData *d) {
    return (ZmConic_CheckWholeLimits(d, "cylinderData") &&
            ZmConic_CheckUnsupported(d->interiorAttributeSet != NULL, "interiorAttributeSet must be NULL.") &&
            ZmConic_CheckUnsupported(d->caps & kVgEndCapMaskInterior, "interiorAttributeSet must be NULL.") &&
            ZiCylinderData_CheckSets(d))
               ? kVgTrue
               : kVgFalse;
}

TVgCylinderPrivate *ZiCylinder_GetPrivate(TVgObject cylinder) {
    return (TVgCylinderPrivate *)ZiGeometryRecord_Slot(kKind, cylinder);
}

TVgStatus ZiCylinderData_Copy(const TVgCylinderData *src, TVgCylinderData *dst) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    return ZiConic_MakeRecord(src, dst, kSets, ZiGeometry_CopySharedReference, ZiCylinderData_Empty);
}

TVgStatus ZiCylinderData_Duplicate(const TVgCylinderData *src, TVgCylinderData *dst) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    return ZiConic_MakeRecord(src, dst, kSets, ZiGeometry_DuplicateSharedObject, ZiCylinderData_Empty);
}

TVgStatus ZiCylinderData_Empty(TVgCylinderData *cylinderData) { return ZiConic_EmptyRecord(cylinderData, kSets); }

/* Fields ----------------------------------------------------------------------------------- */

ZmConic_DefineOrientedFrameFields(Cylinder, kKind);
ZmGeometryKind_DefineValueField(Cylinder, kKind, Caps, caps);
TVgStatus ZiCylinder_SetLimits(TVgObject cylinder, float uMin, float uMax, float vMin, float vMax) {
    return ZiConic_SetLimits(kKind, cylinder, uMin, uMax, vMin, vMax);
}
TVgStatus ZiCylinder_GetLimits(TVgObject cylinder, float *uMin, float *uMax, float *vMin, float *vMax) {
    return ZiConic_GetLimits(kKind, cylinder, uMin, uMax, vMin, vMax);
}

ZmGeometryKind_DefineAttributeSetField(Cylinder, kKind, TopAttributeSet, topAttributeSet);
ZmGeometryKind_DefineAttributeSetField(Cylinder, kKind, FaceAttributeSet, faceAttributeSet);
ZmGeometryKind_DefineAttributeSetField(Cylinder, kKind, BottomAttributeSet, bottomAttributeSet);
ZmGeometryKind_DefineAttributeSetField(Cylinder, kKind, InteriorAttributeSet, interiorAttributeSet);
/* Decomposition ---------------------------------------------------------------------------- */

TVgStatus ZiCylinder_GetDecomposition(TVgObject cylinder, const void *cylinderData, TVgObject view) {
    const TVgCylinderData *d = (const TVgCylinderData *)cylinderData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    if (iBuildDecomposition(cylinder, d, view) != kVgSuccess) return kVgFailure;
    if (cylinder == NULL) return kVgSuccess;
    const TVgCylinderPrivate *p = ZiCylinder_GetPrivate(cylinder);
    for (TVgObject piece : {p->topCap, p->face, p->bottomCap})
        if (piece && ZiConicPiece_Submit(piece, view) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

TVgStatus ZiCylinder_DeleteDecomposition(TVgObject cylinder) {
    TVgCylinderPrivate *p = ZiCylinder_GetPrivate(cylinder);
    ZiConicPiece_Drop(&p->topCap);
    ZiConicPiece_Drop(&p->face);
    ZiConicPiece_Drop(&p->bottomCap);
    p->uCount = p->vCount = 0;
    return kVgSuccess;
}

}  // extern "C"
