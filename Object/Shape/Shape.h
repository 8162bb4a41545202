/*
 * Shapes: the class Shape, a shared class with the set level of its own so
 * that every element operation works on it, the registration of the shape
 * families, and the set a shape carries as its element 33.
 */
#ifndef ZI_OBJECT_SHAPE_H
#define ZI_OBJECT_SHAPE_H

#include "VgShape.h"

#include "Object/Set.h"

#ifdef __cplusplus
extern "C" {
#endif

extern TVgXObjectClass ZgShapeClass;

TVgStatus ZiShape_RegisterClass(void);
/* True for a valid object whose shared type is 'shap'. */
TVgBoolean ZiShape_IsShape(TVgObject object);
/* The type one level below 'shap', 0 for a plain shape. */
TVgObjectType ZiShape_GetType(TVgObject shape);
/* True for a shape of the family directly below Shape ('styl', 'cmra', ...). */
TVgBoolean ZiShape_IsOfFamily(TVgObject object, TVgObjectType family);
TVgStatus ZiShape_GetSet(TVgObject shape, TVgObject *set);
TVgStatus ZiShape_SetSet(TVgObject shape, TVgObject set);

/* Families below 'shap' (cameras, lights, styles, transforms, ...): whether
 * a class or an object (both signatures, no registry) is of the family, the
 * type of an object's class one level below the family (0 for anything
 * else), and the registration of a family's steps in their fixed order (the
 * first failure ends it). */
TVgBoolean ZiShapeClass_IsFamily(TVgXObjectClass objectClass, TVgObjectType family);
TVgBoolean ZiShape_IsFamily(TVgObject object, TVgObjectType family);
TVgObjectType ZiShape_GetKind(TVgObject object, TVgObjectType family);
TVgStatus ZiShape_RegisterInOrder(TVgStatus (*const steps[])(void), uint32_t count);

/* The shape families, registered in this order. */
TVgStatus ZiCamera_RegisterClass(void);
TVgStatus ZiGeometry_RegisterClass(void);
TVgStatus ZiGroup_RegisterClass(void);
TVgStatus ZiLight_RegisterClass(void);
TVgStatus ZiStyle_RegisterClass(void);
TVgStatus ZiTransform_RegisterClass(void);
TVgStatus ZiShader_RegisterClass(void);
TVgStatus ZiTexture_RegisterClass(void);
TVgStatus ZiReference_RegisterClass(void);
TVgStatus ZiExternalReference_RegisterClass(void);

#ifdef __cplusplus
}

/* The family test as a function of one object, for the exports' checks. */
template <TVgObjectType Family>
TVgBoolean ZiShape_IsOf(TVgObject object) {
    return ZiShape_IsOfFamily(object, Family);
}
#endif

#endif
