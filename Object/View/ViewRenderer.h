/*
 * What the renderer classes ask of the view: its renderer, syncing and
 * flushing a frame, and the view's default methods that every renderer class
 * inherits (object submit, group iteration, geometry submit, bounding-box
 * test).
 */
#ifndef ZI_VIEW_RENDERER_H
#define ZI_VIEW_RENDERER_H

#include "VgObjectClass.h"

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

/* Submitting the scene state objects; outside a frame loop each posts -28419
 * with its own name and fails. */
TVgStatus ZiView_SubmitCamera(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *publicData);
TVgStatus ZiView_SubmitLight(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *publicData);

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
