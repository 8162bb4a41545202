/*
 * The scene file methods of elements, sets, attribute sets and shapes: the
 * element metahandlers of the built-in attribute classes and the metahandlers
 * that answer the file codes of the set family.
 */
#ifndef ZI_IO_ELEMENT_IO_H
#define ZI_IO_ELEMENT_IO_H

#include "VgObjectClass.h"

#ifdef __cplusplus
extern "C" {
#endif

/* File methods ('rddt', 'trvs', 'writ') of the attribute classes by value
 * kind. */
TVgXFunctionPointer ZiElementIO_Param2DMetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiElementIO_Vector3DMetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiElementIO_Float32MetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiElementIO_ColorRGBMetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiElementIO_Tangent2DMetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiElementIO_HighlightStateMetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiElementIO_EditedMetaHandler(TVgXMethodType methodType);

/* The element methods of the surface shader attribute, which hold a counted
 * reference to the shader, and its file methods. */
TVgXFunctionPointer ZiElementIO_SurfaceShaderMetaHandler(TVgXMethodType methodType);

/* True for an object whose class path is shared / shape / shader / 'sush'. */
TVgBoolean ZiElementIO_IsSurfaceShader(TVgObject object);

/* The element loop: every element of a set or shape as a sub-object of the
 * record being written ('trvd' of Set and Shape). */
TVgStatus ZiSet_SubmitElements(TVgObject object, const void *data, TVgObject view);

/* 'read' and 'trvs' of Set, 'trvs' and 'trvd' of Set and Shape. */
TVgXFunctionPointer ZiSetIO_MetaHandler(TVgXMethodType methodType);
/* 'read' and 'trvs' of AttributeSet. */
TVgXFunctionPointer ZiAttributeSetIO_MetaHandler(TVgXMethodType methodType);

#ifdef __cplusplus
}
#endif

#endif
