/*
 * Renderer method tables: turning a renderer class's per-kind metahandlers
 * into method tables and update bit fields once, and keeping them current
 * through watches on the style, shader, attribute, set, shape, camera, light
 * and geometry classes as those come and go.
 */
#ifndef ZI_OBJECT_RENDERER_METHOD_TABLES_H
#define ZI_OBJECT_RENDERER_METHOD_TABLES_H

#include "Object/Renderer/Renderer.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kVgRendererMatrixCount = 6 };

/* Builds the tables of a renderer class; on failure frees what it built. */
TVgStatus ZiRendererMethods_Register(TVgXObjectClass rendererClass, TVgRendererClass *record);
/* Frees the tables and bit fields and ends the class's watches; safe on a
 * class whose tables were never built. */
void ZiRendererMethods_Unregister(TVgXObjectClass rendererClass, TVgRendererClass *record);

/* The watch callbacks, called with (renderer class, class below the watched
 * type). */
TVgStatus ZiRendererMethods_AddStyleClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass);
void ZiRendererMethods_RemoveStyleClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass);
TVgStatus ZiRendererMethods_AddShaderClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass);
void ZiRendererMethods_RemoveShaderClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass);
TVgStatus ZiRendererMethods_AddAttributeClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass);
void ZiRendererMethods_RemoveAttributeClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass);
TVgStatus ZiRendererMethods_AddStateClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass);
void ZiRendererMethods_RemoveStateClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass);
TVgStatus ZiRendererMethods_AddCameraClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass);
void ZiRendererMethods_RemoveCameraClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass);
TVgStatus ZiRendererMethods_AddLightClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass);
void ZiRendererMethods_RemoveLightClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass);
TVgStatus ZiRendererMethods_AddGeometryClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass);
void ZiRendererMethods_RemoveGeometryClass(TVgXObjectClass rendererClass, TVgXObjectClass objectClass);
/* The renderer's own submit method for a geometry class, or NULL: only the
 * kinds directly below the geometry class have one; a class registered
 * below a kind is decomposed through its own class. */
TVgXFunctionPointer ZiRendererMethods_GetGeometryMethod(const TVgRendererClass *record, TVgXObjectClass objectClass);

/* Bit i of the state update bits; the field grows to cover the index. */
TVgStatus ZiRendererMethods_SetShapeBit(TVgRendererClass *record, int32_t index);
void ZiRendererMethods_ClearShapeBit(TVgRendererClass *record, int32_t index);

/* The state index a view gives a state-bearing class of the shape and set
 * families; negative for every other class. */
int32_t ZiRendererMethods_GetStateIndex(TVgXObjectClass objectClass);

/* Drops from a changed-bit field what the renderer takes no updates for:
 * the masks both fields have are and-ed, the masks the renderer's field
 * lacks are cleared. Either field may be missing (NULL is no bits). */
void ZiRendererMethods_AndUpdateBits(const TVgBitField *updateBits, uint32_t nUpdateBits, TVgBitField *changed,
                                     uint32_t nChangedBits);

#ifdef __cplusplus
}
#endif

#endif
