/*
 * The attribute set checks of caller records: a set is asked of the
 * registry of live objects before a byte of it is read, so a record holding
 * a freed or foreign pointer is refused instead of being taken.
 */
#include "Object/Shape/Geometry/GeometryRecordCheck.h"

#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "System/ErrorManager.h"

namespace {

bool iIsSet(TVgObject attributeSet) {
    return attributeSet == NULL || (ZiObject_IsLive(attributeSet) && ZiAttributeSet_IsAttributeSet(attributeSet));
}

}  // namespace

extern "C" {

TVgBoolean ZiGeometry_CheckRecordSet(TVgObject attributeSet, const char *field) {
    if (iIsSet(attributeSet)) return kVgTrue;
    ZmObject_PostInvalid(attributeSet, field);
    return kVgFalse;
}

TVgBoolean ZiGeometry_CheckRecordSets(const TVgObject *attributeSets, uint32_t count, const char *field) {
    if (attributeSets == NULL) return kVgTrue;
    for (uint32_t i = 0; i < count; ++i) {
        if (iIsSet(attributeSets[i])) continue;
        ZmObject_PostInvalid(attributeSets[i], ZiError_FormatString("%s[%lu]", field, (unsigned long)i));
        return kVgFalse;
    }
    return kVgTrue;
}

TVgBoolean ZiGeometry_CheckRecordVertices(const TVgVertex3D *vertices, uint32_t count, const char *field) {
    if (vertices == NULL) return kVgTrue;
    for (uint32_t i = 0; i < count; ++i) {
        if (iIsSet(vertices[i].attributeSet)) continue;
        ZmObject_PostInvalid(vertices[i].attributeSet,
                             ZiError_FormatString("%s[%lu].attributeSet", field, (unsigned long)i));
        return kVgFalse;
    }
    return kVgTrue;
}

}  // extern "C"
