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
    TVgXGeometryDecomposeMethod decompose =
        geometryClass ? (TVgXGeometryDecomposeMethod)ZiObjectClass_GetMethod(geometryClass,
                                                                             kVgXMethodTypeGeometryDecompose)
                      : NULL;
    if (decompose) return decompose(geometry, publicData, view);
    ZmError_Post(kVgErrorUnsupportedValue,
                 ZiError_FormatString("Renderer does not support '%s'",
                                      geometryClass && geometryClass->name ? geometryClass->name : ""));
    return kVgSuccess;
}
