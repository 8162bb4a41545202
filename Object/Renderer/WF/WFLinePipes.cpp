/*
 * The pipes of lines and points: the segments of a line or polyline, each
 * in its segment's colour, and the vertices of a point, line or polyline as
 * single pixels. Neither takes a facing test.
 */
#include "Object/Renderer/WF/WFPipe.h"

#include "Object/DrawContext/DrawRegion.h"
#include "System/Assertion.h"

extern "C" {

/* In a fully exposed region a point the clip planes do not hold stops the
 * whole polyline with a report; elsewhere only the pieces at such a point
 * are left out. */
void ZiWFPolyLinePipe_Draw(TVgWireFramePrivate *wfPriv, const TVgWFPrimitive *primitive, const void *vertices,
                           uint32_t numVertices, uint32_t vertexStride) {
    const TVgWFLineMethod line = wfPriv->renderInfo.rasterGroup->line;
    wf::PipeList list(wfPriv, primitive);
    if (!list.Build(vertices, numVertices, vertexStride, wf::ClipForm::Segments)) return;
    if (!list.Clipped()) list.Divide();
    uint32_t clipState = kVgXClipMaskStateHidden;
    ZiDrawRegion_GetClipFlags(wfPriv->renderInfo.drawRegion, &clipState);
    if (clipState == kVgXClipMaskStateUnclipped) {
        for (uint32_t i = 0; i < list.Count(); ++i) {
            if (list.Inside(i)) continue;
            ZmAssert(0);
            return;
        }
    }
    list.Screen();
    for (uint32_t i = 0; i + 1 < list.Count(); ++i) {
        if (!list.DrawsLine(i)) continue;
        const TVgColorRGB *color =
            primitive->colors ? &primitive->colors[list.SegmentOf(i)] : wf::PrimitiveColor(wfPriv, primitive);
        line(&wfPriv->renderInfo, list.Point(i), list.Point(i + 1), color);
    }
}

void ZiWFPointPipe_Draw(TVgWireFramePrivate *wfPriv, const TVgWFPrimitive *primitive, const void *vertices,
                        uint32_t numVertices, uint32_t vertexStride) {
    const TVgWFPointMethod point = wfPriv->renderInfo.rasterGroup->point;
    wf::PipeList list(wfPriv, primitive);
    if (!list.Build(vertices, numVertices, vertexStride, wf::ClipForm::Open)) return;
    list.Divide();
    list.Screen();
    const TVgColorRGB *color = primitive->colors ? &primitive->colors[0] : wf::PrimitiveColor(wfPriv, primitive);
    for (uint32_t i = 0; i < list.Count(); ++i)
        if (list.DrawsPoint(i)) point(&wfPriv->renderInfo, list.Point(i), color);
}

}  // extern "C"
