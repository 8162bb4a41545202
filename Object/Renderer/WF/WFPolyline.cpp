/*
 * Lines and polylines as one-pixel segments, or their vertices in the
 * Points fill style; a polyline's segments each in the colour its own
 * attribute set gives.
 */
#include "Object/Renderer/WF/WFGeometry.h"
#include "Object/Renderer/WF/WFSimple.h"
#include "Object/Renderer/WF/WFSurface.h"

#include "VgStyle.h"

#include "System/Assertion.h"
#include "System/Memory.h"

namespace {

// A fill style other than these three draws nothing, and the submit functions still report
// success.
void iDrawChain(TVgWireFramePrivate *w, const TVgWFPrimitive *primitive, const TVgVertex3D *vertices,
                uint32_t numVertices) {
    switch (w->fillStyle) {
        case kVgFillStyleFilled:
        case kVgFillStyleEdges: ZiWFPolyLinePipe_Draw(w, primitive, vertices, numVertices, sizeof(TVgVertex3D)); break;
        case kVgFillStylePoints: ZiWFPointPipe_Draw(w, primitive, vertices, numVertices, sizeof(TVgVertex3D)); break;
        default: break;
    }
}

/* Segment i's colour: the polyline's, replaced by its own set's, replaced
 * by the highlight style's when the segment counts as highlighted. */
TVgColorRGB *iSegmentColors(TVgWireFramePrivate *w, const TVgPolyLineData *p, const TVgWFPrimitive &primitive) {
    // Needs at least two vertices, which ZiWFPolyLine_Submit checks; with none the unsigned
    // subtraction would wrap. Five vertices give four colours.
    const uint32_t n = p->numVertices - 1;
    // The caller owns the array and must free it; NULL means the allocation failed.
    TVgColorRGB *colors = (TVgColorRGB *)ZiMemory_Allocate((uint32_t)(n * sizeof(TVgColorRGB)));
    if (colors == NULL) return NULL;
    const uint32_t highlighted = wf::HighlightOf(w, p->polyLineAttributeSet);
    for (uint32_t i = 0; i < n; ++i) {
        // Each step below overwrites this colour only if its set holds the attribute, so the order
        // of the steps is the order of precedence.
        colors[i] = (primitive.flags & ZcWFPrimitiveHasColor) ? *primitive.color : w->diffuseColor;
        const TVgObject set = p->segmentAttributeSet[i];
        // Starts from the polyline's state, which the segment's own set may override either way:
        // in a highlighted polyline, a segment with state 0 skips the highlight colour.
        uint32_t segmentHighlighted = highlighted;
        wf::Holds(set, kVgAttributeTypeDiffuseColor, &colors[i]);
        wf::Holds(set, kVgAttributeTypeHighlightState, &segmentHighlighted);
        // Comes last so that it beats the segment's diffuse colour; a highlight style without a
        // diffuse colour leaves the earlier one.
        if (segmentHighlighted == 1) wf::Holds(w->highlightStyle, kVgAttributeTypeDiffuseColor, &colors[i]);
    }
    return colors;
}

}  // namespace

extern "C" {

TVgStatus ZiWFLine_Submit(TVgObject view, void *wfPriv, TVgObject, const TVgLineData *lineData) {
    ZmAssert(lineData);
    TVgWireFramePrivate *w = (TVgWireFramePrivate *)wfPriv;
    if (!ZmAssert(wfPriv != NULL) || lineData == NULL) return kVgSuccess;
    TVgStatus answer;
    // When this returns false, the submit ends with the status left in answer.
    if (!wf::BeginSimple(view, w, 2, kVgSuccess, &answer)) return answer;
    const TVgWFPrimitive primitive = wf::SimplePrimitive(w, lineData->lineAttributeSet);
    iDrawChain(w, &primitive, lineData->vertices, 2);
    return kVgSuccess;
}

TVgStatus ZiWFPolyLine_Submit(TVgObject view, void *wfPriv, TVgObject, const TVgPolyLineData *polyLineData) {
    ZmAssert(polyLineData);
    TVgWireFramePrivate *w = (TVgWireFramePrivate *)wfPriv;
    // A single vertex has no segment and draws nothing, even in the Points style.
    if (!ZmAssert(wfPriv != NULL) || polyLineData == NULL || polyLineData->numVertices < 2) return kVgSuccess;
    TVgStatus answer;
    if (!wf::BeginSimple(view, w, polyLineData->numVertices, kVgSuccess, &answer)) return answer;
    TVgWFPrimitive primitive = wf::SimplePrimitive(w, polyLineData->polyLineAttributeSet);
    TVgColorRGB *colors = NULL;
    // Without segment sets, colors stays NULL and the chain is drawn with the primitive as
    // wf::SimplePrimitive made it.
    if (polyLineData->segmentAttributeSet) {
        colors = iSegmentColors(w, polyLineData, primitive);
        if (colors == NULL) return kVgFailure;
        primitive.colors = colors;
    }
    iDrawChain(w, &primitive, polyLineData->vertices, polyLineData->numVertices);
    // Must follow the draw, since primitive.colors still points at this array.
    ZiMemory_Free(colors);
    return kVgSuccess;
}

}  // extern "C"
