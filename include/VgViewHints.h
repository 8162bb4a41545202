/*
 * View hints: how a scene is meant to be looked at, carried in scene files
 * beside it: the renderer, camera, light group and attribute set to use,
 * the image's size, a mask, and how the image is cleared.
 */
#ifndef VG_VIEW_HINTS_H
#define VG_VIEW_HINTS_H

#include "VgDrawContext.h"

VG_EXTERN_C_BEGIN

/* NULL for none, or a view whose settings are taken. */
VG3D_API TVgObject VgViewHints_New(TVgObject view);
VG3D_API TVgStatus VgViewHints_SetRenderer(TVgObject viewHints, TVgObject renderer);
VG3D_API TVgStatus VgViewHints_GetRenderer(TVgObject viewHints, TVgObject *renderer);
VG3D_API TVgStatus VgViewHints_SetCamera(TVgObject viewHints, TVgObject camera);
VG3D_API TVgStatus VgViewHints_GetCamera(TVgObject viewHints, TVgObject *camera);
VG3D_API TVgStatus VgViewHints_SetAttributeSet(TVgObject viewHints, TVgObject attributeSet);
VG3D_API TVgStatus VgViewHints_GetAttributeSet(TVgObject viewHints, TVgObject *attributeSet);
VG3D_API TVgStatus VgViewHints_SetLightGroup(TVgObject viewHints, TVgObject lightGroup);
VG3D_API TVgStatus VgViewHints_GetLightGroup(TVgObject viewHints, TVgObject *lightGroup);
/* The dimensions and the mask are read only while their state is true. */
VG3D_API TVgStatus VgViewHints_SetDimensionsState(TVgObject viewHints, TVgBoolean isValid);
VG3D_API TVgStatus VgViewHints_GetDimensionsState(TVgObject viewHints, TVgBoolean *isValid);
VG3D_API TVgStatus VgViewHints_SetDimensions(TVgObject viewHints, uint32_t width, uint32_t height);
VG3D_API TVgStatus VgViewHints_GetDimensions(TVgObject viewHints, uint32_t *width, uint32_t *height);
VG3D_API TVgStatus VgViewHints_SetMaskState(TVgObject viewHints, TVgBoolean state);
VG3D_API TVgStatus VgViewHints_GetMaskState(TVgObject viewHints, TVgBoolean *state);
VG3D_API TVgStatus VgViewHints_SetMask(TVgObject viewHints, const TVgBitmap *mask);
/* A copy with its own image, released with VgBitmap_Empty. */
VG3D_API TVgStatus VgViewHints_GetMask(TVgObject viewHints, TVgBitmap *mask);
VG3D_API TVgStatus VgViewHints_SetClearImageMethod(TVgObject viewHints, TVgClearImageMethod clearMethod);
VG3D_API TVgStatus VgViewHints_GetClearImageMethod(TVgObject viewHints, TVgClearImageMethod *clearMethod);
/* Also makes the colour the clear method. */
VG3D_API TVgStatus VgViewHints_SetClearImageColor(TVgObject viewHints, const TVgColorARGB *color);
VG3D_API TVgStatus VgViewHints_GetClearImageColor(TVgObject viewHints, TVgColorARGB *color);

VG_EXTERN_C_END

#endif
