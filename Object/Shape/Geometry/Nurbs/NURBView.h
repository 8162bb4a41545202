/*
 * What the NURB geometries ask of a view: the size in pixels that
 * screen-space subdivision measures against (the draw context's pane when
 * it is active, else its window), and the bounds of a control net.
 */
#ifndef ZI_NURB_VIEW_H
#define ZI_NURB_VIEW_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Failure when the view has no draw context (or it cannot say), or the size
 * would be empty. */
TVgStatus ZiNURB_GetDrawableSize(TVgObject view, uint32_t *width, uint32_t *height);
/* Each control point divided by its weight, in order, to the bounding pass;
 * the hull of the control net holds the curve or surface. */
TVgStatus ZiNURB_AddControlPointBounds(const TVgRationalPoint4D *points, uint32_t count, TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
