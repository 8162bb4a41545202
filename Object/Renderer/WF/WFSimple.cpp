/*
 * The first steps, primitive and colour of the simple geometry methods.
 */
#include "Object/Renderer/WF/WFSimple.h"

#include "VgAttribute.h"
#include "VgGeometry.h"
#include "VgStyle.h"

#include "Object/DrawContext/DrawRegion.h"
#include "Object/Renderer/WF/WFSurface.h"

namespace wf {

// Prepares simple geometries and hands them to the vertex pipes. BeginSimple steps the idle
// countdown, turns away what cannot be drawn and reserves room in the pipeline arrays;
// SimplePrimitive then points a primitive at those arrays, and DrawFace picks the pipe by fill
// style. The reservation has to come first, because SimplePrimitive takes the array pointers as
// they stand. The colour lives in the pipeline's first buffer, which the primitive only points at,
// so the next SimplePrimitive call may overwrite it.
bool BeginSimple(TVgObject view, TVgWireFramePrivate *w, uint32_t numVertices, TVgStatus hiddenAnswer,
                 TVgStatus *answer) {
    *answer = kVgSuccess;
    if (!ZiWireFrame_CheckIdle(view, w) || w->renderInfo.drawRegion == NULL) return false;
    uint32_t clipState = kVgXClipMaskStateHidden;
    ZiDrawRegion_GetClipFlags(w->renderInfo.drawRegion, &clipState);
    if (clipState == kVgXClipMaskStateHidden) {
        *answer = hiddenAnswer;
        return false;
    }
    if (numVertices == 0) return false;
    if (ZiPipelineData_Reserve(&w->pipelineData, numVertices) != kVgTrue) {
        *answer = kVgFailure;
        return false;
    }
    return true;
}

uint32_t HighlightOf(const TVgWireFramePrivate *w, TVgObject attributeSet) {
    // The renderer's state is the default, and a state in the attribute set replaces it, so a
    // geometry can switch highlighting off as well as on.
    uint32_t highlighted = w->highlightState;
    Holds(attributeSet, kVgAttributeTypeHighlightState, &highlighted);
    return highlighted;
}

/* The highlight style's colour when the geometry is highlighted, else the
 * geometry's own, else none: the pipe then draws in the current colour. */
TVgWFPrimitive SimplePrimitive(TVgWireFramePrivate *w, TVgObject attributeSet) {
    TVgWFPrimitive p = {};
    p.dcPoints = (TVgRationalPoint4D *)w->pipelineData.arrays[ZcPipelineArray_DevicePoints];
    p.clipCodes = (uint32_t *)w->pipelineData.arrays[ZcPipelineArray_ClipCodes];
    TVgColorRGB *color = (TVgColorRGB *)w->pipelineData.buffers[0];
    p.color = color;
    if (Holds(attributeSet, kVgAttributeTypeDiffuseColor, color)) p.flags |= ZcWFPrimitiveHasColor;
    // Runs after the geometry's own colour so that the highlight colour replaces it in the same
    // buffer.
    if (HighlightOf(w, attributeSet) == 1 && Holds(w->highlightStyle, kVgAttributeTypeDiffuseColor, color))
        p.flags |= ZcWFPrimitiveHasColor;
    return p;
}

void DrawFace(TVgWireFramePrivate *w, const TVgWFPrimitive *primitive, const void *vertices, uint32_t numVertices) {
    switch (w->fillStyle) {
        case kVgFillStyleFilled:
        case kVgFillStyleEdges: ZiWFPolyEdgePipe_Draw(w, primitive, vertices, numVertices, sizeof(TVgVertex3D)); break;
        case kVgFillStylePoints:
            ZiWFPolyPointPipe_Draw(w, primitive, vertices, numVertices, sizeof(TVgVertex3D));
            break;
        default: break;
    }
}

}  // namespace wf
