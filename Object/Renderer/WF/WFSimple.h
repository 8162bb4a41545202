/*
 * What the methods of the simple geometries share: their first steps, the
 * primitive they hand a vertex pipe, and its colour from the attribute and
 * highlight state.
 */
#ifndef ZI_WF_SIMPLE_H
#define ZI_WF_SIMPLE_H

#include "Object/Renderer/WF/WireFrame.h"

namespace wf {

/* The idle step, a region to draw into that is exposed, and room for the
 * vertices; false when nothing is drawn, with the method's answer (a region
 * that is not exposed answers hiddenAnswer). */
bool BeginSimple(TVgObject view, TVgWireFramePrivate *w, uint32_t numVertices, TVgStatus hiddenAnswer,
                 TVgStatus *answer);

/* The primitive over the pipeline arrays, its colour (when the geometry or
 * the highlight style gives one) in the pipeline's colour buffer. */
TVgWFPrimitive SimplePrimitive(TVgWireFramePrivate *w, TVgObject attributeSet);

/* Whether the geometry of the attribute set counts as highlighted. */
uint32_t HighlightOf(const TVgWireFramePrivate *w, TVgObject attributeSet);

/* The outline or the vertices of a face, by the fill style. */
void DrawFace(TVgWireFramePrivate *w, const TVgWFPrimitive *primitive, const void *vertices, uint32_t numVertices);

}  // namespace wf

#endif
