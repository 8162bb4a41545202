/*
 * The pipes of faces: the outline of a polygon, triangle or contour as one
 * closed line loop, or its vertices as single pixels, after the facing test
 * that back-face removal asks for.
 */
#include "Object/Renderer/WF/WFPipe.h"

namespace {

/* Whether the face is drawn under the renderer's back-face removal. */
bool iFaceIsDrawn(const TVgWireFramePrivate *w, const TVgWFPrimitive *primitive, const void *vertices) {
    const TVgWFRenderInfo &ri = w->renderInfo;
    if (!(ri.styleFlags & ZcWFStyleFlagCulled) || !(primitive->flags & ZcWFPrimitiveHasPlane) ||
        ri.localToWorldRank < 2)
        return true;
    const TVgVector3D &n = primitive->plane->normal;
    if (n.x * n.x + n.y * n.y + n.z * n.z < 1e-10f) return false;
    float s;
    if (ri.cameraType == kVgCameraTypeOrthographic || ri.localToWorldRank == 2) {
        s = n.x * ri.localViewVector.x + n.y * ri.localViewVector.y + n.z * ri.localViewVector.z;
    } else {
        const TVgPoint3D &p = *(const TVgPoint3D *)vertices;
        s = n.x * (ri.localEye.x - p.x) + n.y * (ri.localEye.y - p.y) + n.z * (ri.localEye.z - p.z);
    }
    return (ri.styleFlags & ZcWFStyleFlagClockwise) ? s < 0.0f : s >= 0.0f;
}

/* The face's points in device pixels, screened; false when none is left. */
bool iFacePoints(wf::PipeList &list, TVgWireFramePrivate *w, const TVgWFPrimitive *primitive, const void *vertices,
                 uint32_t numVertices, uint32_t stride) {
    if (!iFaceIsDrawn(w, primitive, vertices)) return false;
    if (!list.Build(vertices, numVertices, stride, wf::ClipForm::Closed)) return false;
    list.Divide();
    list.Screen();
    return list.Count() > 0;
}

}  // namespace

extern "C" {

void ZiWFPolyEdgePipe_Draw(TVgWireFramePrivate *wfPriv, const TVgWFPrimitive *primitive, const void *vertices,
                           uint32_t numVertices, uint32_t vertexStride) {
    const TVgWFLineMethod line = wfPriv->renderInfo.rasterGroup->line;
    wf::PipeList list(wfPriv, primitive);
    if (!iFacePoints(list, wfPriv, primitive, vertices, numVertices, vertexStride)) return;
    const TVgColorRGB *color = wf::PrimitiveColor(wfPriv, primitive);
    const uint32_t m = list.Count();
    for (uint32_t i = 0; i + 1 < m; ++i)
        if (list.DrawsLine(i)) line(&wfPriv->renderInfo, list.Point(i), list.Point(i + 1), color);
    if (list.DrawsLine(m - 1)) line(&wfPriv->renderInfo, list.Point(m - 1), list.Point(0), color);
}

void ZiWFPolyPointPipe_Draw(TVgWireFramePrivate *wfPriv, const TVgWFPrimitive *primitive, const void *vertices,
                            uint32_t numVertices, uint32_t vertexStride) {
    const TVgWFPointMethod point = wfPriv->renderInfo.rasterGroup->point;
    wf::PipeList list(wfPriv, primitive);
    if (!iFacePoints(list, wfPriv, primitive, vertices, numVertices, vertexStride)) return;
    const TVgColorRGB *color = wf::PrimitiveColor(wfPriv, primitive);
    for (uint32_t i = 0; i < list.Count(); ++i)
        if (list.DrawsPoint(i)) point(&wfPriv->renderInfo, list.Point(i), color);
}

}  // extern "C"
