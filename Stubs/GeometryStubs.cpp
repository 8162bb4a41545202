/*
 * Exported entry points of the geometry base class: a geometry's type and
 * its attribute set.
 */
#include "VgGeometry.h"

#include "VgErrors.h"

#include "Object/AttributeSet.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

extern "C" {

TVgObjectType VgGeometry_GetType(TVgObject geometry) {
    // Both early returns come before a successful ZiStub_Enter, so neither owes a ZiStub_Leave.
    if (!ZmStub_CheckObjectIs(geometry, ZiGeometry_IsGeometry, "geometry")) return kVgObjectTypeInvalid;
    // The answer is a type and not a status, so the entry is written out by hand where the other
    // exports use ZiStub_Run. Once entered, every path must reach ZiStub_Leave.
    if (!ZiStub_Enter()) return kVgObjectTypeInvalid;
    TVgObjectType type = ZiGeometry_GetType(geometry);
    ZiStub_Leave();
    return type;
}

TVgStatus VgGeometry_GetAttributeSet(TVgObject geometry, TVgObject *attributeSet) {
    if (!ZmStub_CheckObjectIs(geometry, ZiGeometry_IsGeometry, "geometry") ||
        !ZmStub_CheckPointer(attributeSet, "attributeSet"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGeometry_GetAttributeSet(geometry, attributeSet); });
}

TVgStatus VgGeometry_SetAttributeSet(TVgObject geometry, TVgObject attributeSet) {
    if (!ZmStub_CheckObjectIs(geometry, ZiGeometry_IsGeometry, "geometry")) return kVgFailure;
    // A NULL set is let through to ZiGeometry_SetAttributeSet; only a set that is given must prove
    // to be an attribute set.
    if (attributeSet && !ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet, "attributeSet"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiGeometry_SetAttributeSet(geometry, attributeSet); });
}

}  // extern "C"
