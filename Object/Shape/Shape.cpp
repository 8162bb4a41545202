/*
 * Shapes: registration of Shape beside Set (same set level, so any element
 * can hang on any geometry, camera, light, group, style, transform or
 * shader) followed by the shape families in their fixed order, and the
 * shape's own set held as element 33.
 */
#include "Object/Shape/Shape.h"

#include "VgObject.h"

#include "Object/SharedObject.h"

// Classifies objects by the type path in their class, where types[0] is shared, types[1] shape,
// types[2] the family and types[3] the kind. The tests that take an arbitrary object fetch its
// class through ZiObject_GetCheckedClass and compare entries by index, after checking nTypes.
// Registration has to run parent first, and the set accessors work through the element calls of
// the set level.
TVgXObjectClass ZgShapeClass;

extern "C" {

TVgStatus ZiShape_RegisterClass(void) {
    ZgShapeClass = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeShared, kVgSharedTypeShape, "Shape",
                                                         ZiSetClass_MetaHandler, ZiSet_VirtualMetaHandler,
                                                         sizeof(TVgSetClassPrivate), sizeof(TVgSetPrivate));
    // The families name Shape as their parent type, as Style does, so none is tried once Shape
    // itself has failed.
    if (ZgShapeClass == NULL) return kVgFailure;
    static TVgStatus (*const families[])(void) = {
        ZiCamera_RegisterClass,    ZiGeometry_RegisterClass,         ZiGroup_RegisterClass,  ZiLight_RegisterClass,
        ZiStyle_RegisterClass,     ZiTransform_RegisterClass,        ZiShader_RegisterClass, ZiTexture_RegisterClass,
        ZiReference_RegisterClass, ZiExternalReference_RegisterClass};
    return ZiShape_RegisterInOrder(families, sizeof families / sizeof *families);
}

// Steps that succeeded before a failure stay registered; nothing is rolled back here.
TVgStatus ZiShape_RegisterInOrder(TVgStatus (*const steps[])(void), uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (steps[i]() != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

TVgBoolean ZiShapeClass_IsFamily(TVgXObjectClass c, TVgObjectType family) {
    return c && c->nTypes > 2 && c->types[1] == kVgSharedTypeShape && c->types[2] == family ? kVgTrue : kVgFalse;
}

TVgBoolean ZiShape_IsFamily(TVgObject object, TVgObjectType family) {
    return ZiShapeClass_IsFamily(ZiObject_GetCheckedClass(object), family);
}

TVgObjectType ZiShape_GetKind(TVgObject object, TVgObjectType family) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    // A fill style's path is shared, shape, style, fill, so asking with the style family gives
    // fill. A NULL class fails the family test first and is never dereferenced.
    return ZiShapeClass_IsFamily(c, family) && c->nTypes > 3 ? c->types[3] : 0;
}

TVgBoolean ZiShape_IsShape(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && c->nTypes >= 2 && c->types[0] == kVgObjectTypeShared && c->types[1] == kVgSharedTypeShape ? kVgTrue
                                                                                                          : kVgFalse;
}

TVgBoolean ZiShape_IsOfFamily(TVgObject object, TVgObjectType family) {
    // The shape test must come first, because ZiShape_GetType reads the header unchecked.
    return ZiShape_IsShape(object) && ZiShape_GetType(object) == family ? kVgTrue : kVgFalse;
}

TVgObjectType ZiShape_GetType(TVgObject shape) {
    TVgXObjectClass c = shape->header.objectClass;
    return c->nTypes > 2 ? c->types[2] : 0;
}

TVgStatus ZiShape_GetSet(TVgObject shape, TVgObject *set) {
    *set = NULL;
    // A shape without a set is a success with NULL, not an error.
    if (!ZiSet_Contains(shape, kVgElementTypeSetElement)) return kVgSuccess;
    return ZiSet_Get(shape, kVgElementTypeSetElement, set);
}

TVgStatus ZiShape_SetSet(TVgObject shape, TVgObject set) {
    // The element's value is the reference itself, hence the address of the parameter.
    if (set) return ZiSet_Add(shape, kVgElementTypeSetElement, &set);
    if (!ZiSet_Contains(shape, kVgElementTypeSetElement)) return kVgSuccess;
    return ZiSet_Clear(shape, kVgElementTypeSetElement);
}

}  // extern "C"
