/*
 * Submitting to a view: the operations that route every submitted object to
 * the method of the running loop's renderer class for its kind, keeping the
 * view state on the way; push and pop; the helpers through which state
 * classes and geometries reach the renderer; and the view's default methods
 * that every renderer class inherits (object submit, group iteration,
 * geometry submit, bounding-box test).
 */
#ifndef ZI_VIEW_RENDERER_H
#define ZI_VIEW_RENDERER_H

#include "VgElement.h"

#include "Utility/BitField.h"

#ifdef __cplusplus
extern "C" {
#endif

/* True for a valid object whose root type is 'view'. */
TVgBoolean ZiView_IsView(TVgObject object);
/* A new reference to the view's renderer, or NULL; always succeeds. */
TVgStatus ZiView_GetRenderer(TVgObject view, TVgObject *renderer);
/* The renderer of the view's running loop, or NULL outside a loop. */
TVgObject ZiView_GetTraversalRenderer(TVgObject view);
TVgStatus ZiView_Sync(TVgObject view);
TVgStatus ZiView_Flush(TVgObject view);

/* Submits; outside a loop each posts -28419 with its own name and fails,
 * inside a cancelled loop each succeeds doing nothing. */
TVgStatus ZiView_SubmitObject(TVgObject view, TVgObject object);
TVgStatus ZiView_SubmitStyle(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *publicData);
TVgStatus ZiView_SubmitAttributeSet(TVgObject view, TVgXObjectClass objectClass, TVgObject object,
                                    const void *publicData);
TVgStatus ZiView_SubmitShader(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *publicData);
TVgStatus ZiView_SubmitTransform(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *publicData);
TVgStatus ZiView_SubmitCamera(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *publicData);
TVgStatus ZiView_SubmitLight(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *publicData);
TVgStatus ZiView_SubmitGeometry(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *publicData);
TVgStatus ZiView_SubmitAttribute(TVgObject view, TVgElementType attributeType, const void *data);
TVgStatus ZiView_BeginGroup(TVgObject view, TVgObject group, void **iterator, TVgObject *object);
TVgStatus ZiView_EndGroup(TVgObject view, TVgObject group, void **iterator, TVgObject *object);
TVgBoolean ZiView_IsBoundingBoxVisible(TVgObject view, const TVgBoundingBox *bBox);
TVgStatus ZiView_PushState(TVgObject view);
TVgStatus ZiView_PopState(TVgObject view);

/* For state classes and geometries. */
uint32_t ZiView_GetRendererMatrixMask(TVgObject view);
TVgStatus ZiView_UpdateRendererMatrix(TVgObject view, uint32_t index, const TVgMatrix4x4 *matrix);
/* The renderer class's attribute support bits (NULL without any) and their
 * count. */
const TVgBitField *ZiView_GetRendererAttributeMask(TVgObject view, uint32_t *nBits);
TVgStatus ZiView_UpdateRendererAttribute(TVgObject view, uint32_t attributeIndex, const void *data);
TVgBoolean ZiView_RendererHasGeometryMethod(TVgObject view, TVgXObjectClass geometryClass);

/* The defaults of the renderer base class. */
TVgStatus ZiView_DefaultSubmitObject(TVgObject view, void *rendererPrivate, TVgObject object);
TVgStatus ZiView_DefaultBeginGroup(TVgObject view, void *rendererPrivate, TVgObject group, void **position,
                                   TVgObject *object);
TVgStatus ZiView_DefaultEndGroup(TVgObject view, void *rendererPrivate, TVgObject group, void **position,
                                 TVgObject *object);
TVgStatus ZiView_DefaultSubmitGeometryClass(TVgObject view, void *rendererPrivate, TVgXObjectClass geometryClass,
                                            TVgObject object, const void *publicData);
TVgBoolean ZiView_DefaultIsBoundingBoxVisible(TVgObject view, void *rendererPrivate, const TVgBoundingBox *bBox);

#ifdef __cplusplus
}
#endif

#endif
