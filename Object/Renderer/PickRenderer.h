/*
 * The pick renderer: the renderer of a picking loop, which hands each
 * top-level geometry to its class's pick method for the kind of pick and
 * keeps the path of group positions down to it; and what geometry pick
 * methods ask it while they record hits.
 */
#ifndef ZI_PICK_RENDERER_H
#define ZI_PICK_RENDERER_H

#include "VgPick.h"
#include "VgView.h"

#include "Object/Renderer/Renderer.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kVgRendererTypePick = 'Rdpk' };

/* Instance data of PickRenderer. */
typedef struct TVgPickRendererPrivate {
    TVgObject pick; /* borrowed: the caller keeps it alive for the loop */
    int32_t pickIndex; /* the sibling index of the pick's kind; -1 once deleted */
    TVgObject rootGroup; /* counted; the outermost group being iterated */
    int32_t pathDepth; /* index of the innermost group's entry in positions */
    int32_t positionsCapacity;
    TVgGroupPosition *positions;
    int32_t geometryDepth; /* nesting of geometry submits */
    TVgXObjectClass geometryClass; /* of the top-level geometry being picked */
    TVgObject geometry; /* counted, NULL for immediate data */
    const void *geometryData;
} TVgPickRendererPrivate;

TVgStatus ZiView_StartPicking(TVgObject view, TVgObject pick);
TVgViewStatus ZiView_EndPicking(TVgObject view);

/* For geometry pick methods, during a picking pass of the view. */
/* The pick of the loop, borrowed. */
TVgStatus ZiPickRenderer_GetPick(TVgObject view, TVgObject *pick);
/* A new reference to the top-level geometry being picked, NULL for
 * immediate data. */
TVgStatus ZiPickRenderer_GetPickedObject(TVgObject view, TVgObject *object);
/* A copy of the current group path, which the caller owns; all empty
 * outside groups. */
TVgStatus ZiPickRenderer_GetHitPath(TVgObject view, TVgHitPath *hitPath);

#ifdef __cplusplus
}
#endif

#endif
