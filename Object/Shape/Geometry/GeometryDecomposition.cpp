/*
 * Geometry decomposition. No geometry class keeps a decomposition method
 * yet, so every kind is reported as unsupported and the submit goes on.
 */
#include "Object/Shape/Geometry/GeometryDecomposition.h"

#include "Object/ObjectHierarchy.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

/* PENDING(geometry) */
extern "C" TVgStatus ZiGeometry_SubmitDecomposition(TVgXObjectClass geometryClass, TVgObject geometry,
                                                    const void *publicData, TVgObject) {
    if (!ZmAssert(geometry != NULL || publicData != NULL)) return kVgFailure;
    ZmError_Post(kVgErrorUnsupportedValue,
                 ZiError_FormatString("Renderer does not support '%s'",
                                      geometryClass && geometryClass->name ? geometryClass->name : ""));
    return kVgSuccess;
}
