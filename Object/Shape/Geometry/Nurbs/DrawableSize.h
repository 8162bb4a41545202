/*
 * The size in pixels that screen-space subdivision of the NURB geometries
 * measures against: the view's draw context pane when it is active, else
 * its window.
 */
#ifndef ZI_NURB_DRAWABLE_SIZE_H
#define ZI_NURB_DRAWABLE_SIZE_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Failure when the view has no draw context (or it cannot say), or the size
 * would be empty. */
TVgStatus ZiNURB_GetDrawableSize(TVgObject view, uint32_t *width, uint32_t *height);

#ifdef __cplusplus
}
#endif

#endif
