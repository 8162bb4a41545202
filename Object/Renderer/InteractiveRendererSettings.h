/*
 * The engine settings of the interactive renderer plug-in, which the core
 * library keeps none of: each setting is forwarded to a private method of
 * the plug-in's renderer class.
 */
#ifndef ZI_OBJECT_INTERACTIVE_RENDERER_SETTINGS_H
#define ZI_OBJECT_INTERACTIVE_RENDERER_SETTINGS_H

#include "VgRenderer.h"

#ifdef __cplusplus
extern "C" {
#endif

/* True for a renderer whose renderer type is 'lyrl'. */
TVgBoolean ZiInteractiveRenderer_IsInteractiveRenderer(TVgObject renderer);

TVgStatus ZiInteractiveRenderer_SetPreferences(TVgObject renderer, int32_t vendorID, int32_t engineID);
TVgStatus ZiInteractiveRenderer_GetPreferences(TVgObject renderer, int32_t *vendorID, int32_t *engineID);
TVgStatus ZiInteractiveRenderer_SetDoubleBufferBypass(TVgObject renderer, TVgBoolean bypass);
TVgStatus ZiInteractiveRenderer_GetDoubleBufferBypass(TVgObject renderer, TVgBoolean *bypass);
TVgStatus ZiInteractiveRenderer_SetCSGEquation(TVgObject renderer, uint32_t equation);
TVgStatus ZiInteractiveRenderer_GetCSGEquation(TVgObject renderer, uint32_t *equation);
TVgStatus ZiInteractiveRenderer_SetKyvexTextureFilter(TVgObject renderer, uint32_t textureFilterValue);
TVgStatus ZiInteractiveRenderer_GetKyvexTextureFilter(TVgObject renderer, uint32_t *textureFilterValue);
TVgStatus ZiInteractiveRenderer_SetKyvexContextHints(TVgObject renderer, uint32_t contextHints);
TVgStatus ZiInteractiveRenderer_GetKyvexContextHints(TVgObject renderer, uint32_t *contextHints);

#ifdef __cplusplus
}
#endif

#endif
