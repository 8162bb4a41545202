/*
 * Attribute sets and attribute classes: the eleven built-in surface
 * attributes with their value records, the presence mask renderers read, the
 * attribute method codes, and the exported attribute set functions.
 */
#ifndef VG_ATTRIBUTE_H
#define VG_ATTRIBUTE_H

#include "VgSet.h"

VG_EXTERN_C_BEGIN

typedef TVgElementType TVgAttributeType;

enum {
    kVgAttributeTypeNone = 0,
    kVgAttributeTypeSurfaceUV = 1, /* TVgParam2D */
    kVgAttributeTypeShadingUV = 2, /* TVgParam2D */
    kVgAttributeTypeNormal = 3, /* TVgVector3D, unit length */
    kVgAttributeTypeAmbientCoefficient = 4, /* float */
    kVgAttributeTypeDiffuseColor = 5, /* TVgColorRGB */
    kVgAttributeTypeSpecularColor = 6, /* TVgColorRGB */
    kVgAttributeTypeSpecularControl = 7, /* float */
    kVgAttributeTypeTransparencyColor = 8, /* TVgColorRGB */
    kVgAttributeTypeSurfaceTangent = 9, /* TVgTangent2D */
    kVgAttributeTypeHighlightState = 10, /* TVgSwitch */
    kVgAttributeTypeSurfaceShader = 11, /* a surface shader object */
    kVgAttributeTypeNumTypes = 12
};

typedef uint32_t TVgSwitch;
enum { kVgOff = 0, kVgOn = 1 };

typedef struct TVgTangent2D {
    TVgVector3D uTangent;
    TVgVector3D vTangent;
} TVgTangent2D;
typedef struct TVgTangent3D {
    TVgVector3D uTangent;
    TVgVector3D vTangent;
    TVgVector3D wTangent;
} TVgTangent3D;

/* Bit t - 1 for each built-in type t present; the top bit for custom
 * attributes. */
typedef uint32_t TVgXAttributeMask;
enum { kVgXAttributeMaskNone = 0 };
#define kVgXAttributeMaskCustomAttribute 0x80000000u

/* The class every attribute class lies below, and its method codes. */
enum { kVgElementTypeAttribute = 'eatt' };
enum {
    kVgXMethodTypeAttributeCopyInherit = 'acpi', /* TVgXElementCopyMethod */
    kVgXMethodTypeAttributeInherit = 'inht' /* a value: non-zero when inherited */
};

VG3D_API TVgObject VgAttributeSet_New(void);
VG3D_API TVgStatus VgAttributeSet_Add(TVgObject attributeSet, TVgAttributeType type, const void *data);
VG3D_API TVgStatus VgAttributeSet_Get(TVgObject attributeSet, TVgAttributeType type, void *data);
VG3D_API TVgBoolean VgAttributeSet_Contains(TVgObject attributeSet, TVgAttributeType attributeType);
VG3D_API TVgStatus VgAttributeSet_GetNextAttributeType(TVgObject source, TVgAttributeType *attributeType);
VG3D_API TVgStatus VgAttributeSet_Empty(TVgObject target);
VG3D_API TVgStatus VgAttributeSet_Clear(TVgObject attributeSet, TVgAttributeType attributeType);
/* result receives the child's attributes and the parent's where the child
 * has none; parent and child may be NULL, result may be either. */
VG3D_API TVgStatus VgAttributeSet_Inherit(TVgObject parent, TVgObject child, TVgObject result);

VG3D_API void *VgXAttributeSet_GetPointer(TVgObject attributeSet, TVgAttributeType attributeType);
VG3D_API TVgXAttributeMask VgXAttributeSet_GetMask(TVgObject attributeSet);

VG3D_API TVgXObjectClass VgAttributeClass_Register(TVgAttributeType attributeType, const char *creatorName,
                                                   uint32_t sizeOfElement, TVgXMetaHandler metaHandler);
VG3D_API TVgXObjectClass VgXAttributeClass_Register(TVgAttributeType *attributeType, const char *creatorName,
                                                    uint32_t sizeOfElement, TVgXMetaHandler metaHandler);

VG_EXTERN_C_END

#endif
