/*
 * The cone: its class and record, the edits that drop its cached
 * decomposition, and the decomposition itself: the side as a grid from the
 * base ring to rows of coincident apex points with a doubled seam column,
 * and the bottom cap as a fan facing away from the apex, all from the
 * class-wide tables of the last counts.
 */
#include "Object/Shape/Geometry/ConicsNQuadrics/Cone.h"

#include "IO/ObjectIO.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/ConicObject.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/ConicTessellation.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"

#include <initializer_list>
#include <string.h>

TVgXObjectClass ZgConeClass;

namespace {

TVgConicTables gTables;

/* The tables of the last counts are the class's. */
void iFreeTables(void) { ZiConicTables_Free(&gTables); }

TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeGeometryGetDecomposition ? (TVgXFunctionPointer)ZiCone_GetDecomposition : NULL;
}

const TVgGeometryKind<TVgConeData> kKind = {
    .kindClass = {.objectClass = &ZgConeClass,
                  .type = kVgGeometryTypeCone,
                  .name = "Cone",
                  .methods = iMethods,
                  .fileMethods = ZiQuadricIO_MetaHandler,
                  .unregister = iFreeTables,
                  .instanceSize = sizeof(TVgConePrivate)},
    .check = ZiConeData_CheckNew,
    .copy = ZiConeData_Copy,
    .duplicate = ZiConeData_Duplicate,
    .empty = ZiConeData_Empty,
    .attributeSet = &TVgConeData::coneAttributeSet,
    .deleteDecomposition = ZiCone_DeleteDecomposition,
};

/* In the order the copies take them. */
TVgObject TVgConeData::*const kSets[] = {&TVgConeData::interiorAttributeSet, &TVgConeData::faceAttributeSet,
                                         &TVgConeData::bottomAttributeSet, &TVgConeData::coneAttributeSet};

/* The side's vertex (i, j): from the base ring towards the apex, its normal
 * the cross product of the u derivative with the slant line, the same all
 * along a column. */
void iFaceVertex(const void *data, const TVgConicTables *t, uint32_t i, uint32_t j, TVgPoint3D *position,
                 TVgVector3D *normal) {
    const TVgConeData *d = (const TVgConeData *)data;
    const float c = t->uCosines[i], s = t->uSines[i], h = t->vValues[j];
    const TVgVector3D r = ZiConic_Combine(&d->majorRadius, c, &d->minorRadius, s);
    *position = ZiConic_Along(&d->origin, &r, 1.0f - h, &d->orientation, h);
    const TVgVector3D du = ZiConic_Combine(&d->minorRadius, kVgConicTwoPi * c, &d->majorRadius, -kVgConicTwoPi * s);
    const TVgVector3D slant = ZiConic_Combine(&d->orientation, 1.0f, &r, -1.0f);
    *normal = ZiConic_UnitCross(&du, &slant);
}

TVgTriMeshData *iBottom(const TVgConeData *d) {
    const TVgVector3D normal = ZiConic_UnitCross(&d->minorRadius, &d->majorRadius);
    return ZiConicFan_New(&gTables, &d->origin, &d->majorRadius, &d->minorRadius, &normal, kVgTrue);
}

/* The object path keeps the pieces in the cache; the immediate path (cone
 * NULL) submits each as it is built, face first. */
TVgStatus iTessellate(TVgObject cone, const TVgConeData *d, TVgObject view) {
    uint32_t u = 0, v = 0;
    if (ZiGeneralConic_GetSubdivisionValues(view, kVgGeometryTypeCone, d, &d->origin, &d->orientation, &d->majorRadius,
                                            &d->minorRadius, 0.0f, &u, &v) != kVgSuccess)
        return kVgFailure;
    TVgConePrivate *p = cone ? ZiCone_GetPrivate(cone) : NULL;
    if (p && (p->faceTriMesh || p->bottomTriMesh)) {
        if (p->uCount == u && p->vCount == v) {
            /* the sets may have been edited in place since */
            if ((p->faceTriMesh && ZiConicPiece_RenewAttributeSet(p->faceTriMesh, d->coneAttributeSet,
                                                                  d->faceAttributeSet) != kVgSuccess) ||
                (p->bottomTriMesh && ZiConicPiece_RenewAttributeSet(p->bottomTriMesh, d->coneAttributeSet,
                                                                    d->bottomAttributeSet) != kVgSuccess)) {
                /* pieces with sets of two ages are no cache: all go, and
                 * the next draw builds them anew */
                ZiCone_DeleteDecomposition(cone);
                return kVgFailure;
            }
            return kVgSuccess;
        }
        ZiCone_DeleteDecomposition(cone);
    }
    if (ZiConicTables_Prepare(&gTables, u, v, kVgConicTwoPi) != kVgSuccess) return kVgFailure;
    if (p) {
        p->uCount = u;
        p->vCount = v;
    }
    TVgStatus status = ZiConicPiece_Deliver(ZiConicGrid_New(d, &gTables, iFaceVertex, kVgFalse), d->coneAttributeSet,
                                            d->faceAttributeSet, p ? &p->faceTriMesh : NULL, view);
    if (status == kVgSuccess && (d->caps & kVgEndCapMaskBottom))
        status = ZiConicPiece_Deliver(iBottom(d), d->coneAttributeSet, d->bottomAttributeSet,
                                      p ? &p->bottomTriMesh : NULL, view);
    /* a cache that lacks a piece must not be taken for whole next time */
    if (status != kVgSuccess && p) ZiCone_DeleteDecomposition(cone);
    return status;
}

}  // namespace

ZmGeometryKind_DefineRecordFunctions(Cone, TVgConeData, kKind);

extern "C" {

TVgBoolean ZiCone_IsCone(TVgObject object) { return ZiGeometryKind_IsWithoutPost(kKind.kindClass, object); }

/* Attribute sets, each NULL or a live attribute set. */
TVgBoolean ZiConeData_CheckSets(const TVgConeData *d) {
    return (ZiGeometry_CheckRecordSet(d->interiorAttributeSet, "coneData->interiorAttributeSet") &&
            ZiGeometry_CheckRecordSet(d->faceAttributeSet, "coneData->faceAttributeSet") &&
            ZiGeometry_CheckRecordSet(d->bottomAttributeSet, "coneData->bottomAttributeSet") &&
            ZiGeometry_CheckRecordSet(d->coneAttributeSet, "coneData->coneAttributeSet"))
               ? kVgTrue
               : kVgFalse;
}

/* What making and submitting refuse: whole limits, and the sets. */
TVgBoolean ZiConeData_CheckNew(const TVgConeData *d) {
    return (ZmConic_CheckWholeLimits(d, "coneData") &&
            ZmConic_CheckUnsupported(d->interiorAttributeSet != NULL, "interiorAttributeSet must be NULL.") &&
            ZmConic_CheckUnsupported(d->caps & kVgEndCapMaskInterior, "caps must not include kVgEndCapMaskInterior.") &&
            ZiConeData_CheckSets(d))
               ? kVgTrue
               : kVgFalse;
}

TVgConePrivate *ZiCone_GetPrivate(TVgObject cone) { return (TVgConePrivate *)ZiGeometryRecord_Slot(kKind, cone); }

TVgStatus ZiCone_EmptyData(TVgConeData *coneData) { return ZiConeData_Empty(coneData); }

TVgStatus ZiConeData_Copy(const TVgConeData *src, TVgConeData *dst) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    return ZiConic_MakeRecord(src, dst, kSets, ZiGeometry_CopySharedReference, ZiConeData_Empty);
}

TVgStatus ZiConeData_Duplicate(const TVgConeData *src, TVgConeData *dst) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    return ZiConic_MakeRecord(src, dst, kSets, ZiGeometry_DuplicateSharedObject, ZiConeData_Empty);
}

TVgStatus ZiConeData_Empty(TVgConeData *coneData) { return ZiConic_EmptyRecord(coneData, kSets); }

/* Fields ----------------------------------------------------------------------------------- */

ZmConic_DefineOrientedFrameFields(Cone, kKind);
ZmGeometryKind_DefineValueField(Cone, kKind, Caps, caps);
ZmGeometryKind_DefineAttributeSetField(Cone, kKind, FaceAttributeSet, faceAttributeSet);
ZmGeometryKind_DefineAttributeSetField(Cone, kKind, BottomAttributeSet, bottomAttributeSet);
ZmGeometryKind_DefineAttributeSetField(Cone, kKind, InteriorAttributeSet, interiorAttributeSet);
/* Decomposition ---------------------------------------------------------------------------- */

TVgStatus ZiCone_GetDecomposition(TVgObject cone, const void *coneData, TVgObject view) {
    const TVgConeData *d = (const TVgConeData *)coneData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    if (iTessellate(cone, d, view) != kVgSuccess) return kVgFailure;
    if (cone == NULL) return kVgSuccess;
    const TVgConePrivate *p = ZiCone_GetPrivate(cone);
    for (TVgObject piece : {p->faceTriMesh, p->bottomTriMesh})
        if (piece && ZiConicPiece_Submit(piece, view) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

TVgStatus ZiCone_DeleteDecomposition(TVgObject cone) {
    TVgConePrivate *p = ZiCone_GetPrivate(cone);
    ZiConicPiece_Drop(&p->bottomTriMesh);
    ZiConicPiece_Drop(&p->faceTriMesh);
    p->uCount = p->vCount = 0;
    return kVgSuccess;
}

}  // extern "C"
