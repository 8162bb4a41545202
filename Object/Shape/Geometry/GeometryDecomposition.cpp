/*
 * Geometry decomposition: a geometry kind that a renderer, a pick or a
 * bounding pass does not take is submitted as the simpler geometries its
 * class decomposes into; a class without a decomposition is reported as
 * unsupported and the frame goes on without it.
 */
#include "Object/Shape/Geometry/GeometryDecomposition.h"

#include "Object/ObjectKind.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

extern "C" {

void ZiGeometry_PostUnsupported(TVgXObjectClass geometryClass) {
    ZmError_Post(kVgErrorUnsupportedValue, ZiError_FormatString("Renderer does not support '%s'",
                                                                geometryClass->name ? geometryClass->name : ""));
}

TVgBoolean ZiGeometry_HandsRecord(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData) {
    static const TVgXMethodType kRecord[] = {kVgXMethodTypeObjectPeek};
    return publicData != NULL || geometry == NULL || ZiObjectClass_AnswersAsKind(geometryClass, kRecord) ? kVgTrue
                                                                                                         : kVgFalse;
}

TVgBoolean ZiGeometry_CheckPublicData(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData) {
    if (ZiGeometry_HandsRecord(geometryClass, geometry, publicData)) return kVgTrue;
    ZiGeometry_PostUnsupported(geometryClass);
    return kVgFalse;
}

TVgBoolean ZiGeometryClass_DecomposesOnItsOwn(TVgXObjectClass geometryClass) {
    static const TVgXMethodType kDecomposition[] = {kVgXMethodTypeGeometryGetDecomposition};
    return ZiObjectClass_TakesOwnPath(geometryClass, kDecomposition);
}

TVgStatus ZiGeometry_SubmitDecomposition(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData,
                                         TVgObject view) {
    TVgGeometryClassPrivate *gClass = ZiGeometryClass_GetPrivate(geometryClass);
    if (!ZmAssert(gClass != NULL) || !ZmAssert((geometry != NULL) || (publicData != NULL))) return kVgFailure;
    if (!ZiGeometry_CheckPublicData(geometryClass, geometry, publicData)) return kVgSuccess;
    if (gClass->getDecomposition) return gClass->getDecomposition(geometry, publicData, view);
    ZiGeometry_PostUnsupported(geometryClass);
    return kVgSuccess;
}

}  // extern "C"
