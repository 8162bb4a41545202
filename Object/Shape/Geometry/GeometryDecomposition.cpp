/*
 * Geometry decomposition: a geometry kind that a renderer does not take is
 * submitted as the simpler geometries its class decomposes into. Until the
 * geometry base class keeps the method in its class data, the class is
 * asked for it directly.
 */
#include "Object/Shape/Geometry/GeometryDecomposition.h"

#include "Object/ObjectHierarchy.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

/* PENDING(geometry): the decomposition method read from the class data. */
extern "C" TVgStatus ZiGeometry_SubmitDecomposition(TVgXObjectClass geometryClass, TVgObject geometry,
                                                    const void *publicData, TVgObject view) {
    if (!ZmAssert(geometry != NULL || publicData != NULL)) return kVgFailure;
    TVgXGeometryDecomposeMethod decompose = geometryClass ? (TVgXGeometryDecomposeMethod)ZiObjectClass_GetMethod(
                                                                geometryClass, kVgXMethodTypeGeometryDecompose)
                                                          : NULL;
    if (decompose) return decompose(geometry, publicData, view);
    ZmError_Post(kVgErrorUnsupportedValue,
                 ZiError_FormatString("Renderer does not support '%s'",
                                      geometryClass && geometryClass->name ? geometryClass->name : ""));
    return kVgSuccess;
}

namespace {

TVgStatus iSubmitBounds(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData, TVgObject view,
                        TVgXMethodType code) {
    TVgXGeometryDataMethod method =
        geometryClass ? (TVgXGeometryDataMethod)ZiObjectClass_GetMethod(geometryClass, code) : NULL;
    if (method) return method(geometry, publicData, view);
    return ZiGeometry_SubmitDecomposition(geometryClass, geometry, publicData, view);
}

}  // namespace

extern "C" {

/* PENDING(geometry): the bounding methods read from the class data. */
TVgStatus ZiGeometry_SubmitBoundingBox(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData,
                                       TVgObject view) {
    return iSubmitBounds(geometryClass, geometry, publicData, view, kVgXMethodTypeGeometryBoundingBox);
}

TVgStatus ZiGeometry_SubmitBoundingSphere(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData,
                                          TVgObject view) {
    return iSubmitBounds(geometryClass, geometry, publicData, view, kVgXMethodTypeGeometryBoundingSphere);
}

/* PENDING(geometry): the pick method table kept in the class data. Until
 * then the class's pick metahandler (or its own) is asked with the type of
 * the pick class that holds the index. */
TVgXGeometryDataMethod ZiGeometryClass_GetPickMethod(TVgXObjectClass geometryClass, int32_t pickIndex) {
    TVgXObjectClass pickRoot = ZiObjectHierarchy_FindClassByType(kVgObjectTypePick);
    if (geometryClass == NULL || pickRoot == NULL || pickIndex < 0) return NULL;
    TVgXMetaHandler pickMeta =
        (TVgXMetaHandler)ZiObjectClass_GetMethod(geometryClass, kVgXMethodTypeGeometryPickMetaHandler);
    if (pickMeta == NULL) pickMeta = geometryClass->metaHandler;
    if (pickMeta == NULL) return NULL;
    static const TVgObjectType kinds[] = {'pkwp', 'pkwr'};
    for (TVgObjectType kind : kinds) {
        TVgXObjectClass c = ZiObjectHierarchy_FindClassByType(kind);
        if (c && c->parentClass == pickRoot && c->siblingIndex == pickIndex)
            return (TVgXGeometryDataMethod)pickMeta(kind);
    }
    return NULL;
}

}  // extern "C"
