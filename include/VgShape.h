/*
 * Shapes: the shared objects that can be placed in a scene. Every shape
 * holds an element list like a set, and may carry a set of its own.
 */
#ifndef VG_SHAPE_H
#define VG_SHAPE_H

#include "VgSet.h"

VG_EXTERN_C_BEGIN

VG3D_API TVgObjectType VgShape_GetType(TVgObject shape);
VG3D_API TVgStatus VgShape_GetSet(TVgObject shape, TVgObject *set);
VG3D_API TVgStatus VgShape_SetSet(TVgObject shape, TVgObject set);
VG3D_API TVgStatus VgShape_AddElement(TVgObject shape, TVgElementType type, const void *data);
VG3D_API TVgStatus VgShape_GetElement(TVgObject shape, TVgElementType type, void *data);
VG3D_API TVgBoolean VgShape_ContainsElement(TVgObject shape, TVgElementType type);
VG3D_API TVgStatus VgShape_GetNextElementType(TVgObject shape, TVgElementType *type);
VG3D_API TVgStatus VgShape_EmptyElements(TVgObject shape);
VG3D_API TVgStatus VgShape_ClearElement(TVgObject shape, TVgElementType type);

VG_EXTERN_C_END

#endif
