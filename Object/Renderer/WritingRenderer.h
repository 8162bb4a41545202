/*
 * The writing renderer: the renderer of a writing loop, which hands every
 * object submitted to the file's write state instead of drawing it, turns
 * the view's top-level pushes and pops into the start and end of groups,
 * and writes groups with their contents.
 */
#ifndef ZI_WRITING_RENDERER_H
#define ZI_WRITING_RENDERER_H

#include "VgView.h"

#include "Object/Renderer/Renderer.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kVgRendererTypeWriting = 'Rdwr' };

typedef struct TVgWritingRendererPrivate {
    TVgObject file; /* counted */
    TVgBoolean suspended; /* between the start of the frame and of the pass */
    int32_t pushCount; /* top-level pushes written as a group not yet ended */
    /* top-level pushes inside those, nested deeper than a read takes and so
     * written as nothing, not yet popped */
    int32_t pushesLeftOut;
    int32_t writeDepth; /* writes in progress */
    int32_t groupDepth; /* groups whose start was written and end is to come */
    TVgBoolean passStarted; /* this renderer began the file's writing pass */
} TVgWritingRendererPrivate;

TVgStatus ZiView_StartWriting(TVgObject view, TVgObject file);
TVgViewStatus ZiView_EndWriting(TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
