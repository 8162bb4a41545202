/*
 * Trimeshes as wireframes: every point taken once to device coordinates,
 * then the edges of the edge list, or the three edges of every triangle
 * when there is none, culled by their triangles' facing and coloured from
 * the per-edge, per-triangle or whole-mesh attributes.
 */
#include "Object/Renderer/WF/WFGeometry.h"
#include "Object/Renderer/WF/WFSurface.h"

#include "VgAttribute.h"
#include "VgStyle.h"

#include "Math/Normal.h"
#include "Math/Point.h"
#include "System/Assertion.h"

namespace {

// Draws a trimesh from device vertices computed once per submission. ZiWFTriMesh_Submit has
// wf::BeginSurface fill the vertex buffer, then the fill style selects lines or points, and both
// end in iDraw, which differs only in the edge form it passes on. iDraw walks the edge list if
// there is one and the triangles otherwise, looking up vertices by point index, so the buffer must
// be filled before it runs.
const char kSourceFile[] = "Object/Renderer/WF/WF_TriMesh";

/* The per-element arrays the wireframe reads; a type named twice takes the
 * later array. */
struct iArrays {
    // An array the mesh does not supply stays null, and the drawing code tests for that to fall
    // back to a less specific colour, state or normal.
    const TVgVector3D *triangleNormals = nullptr;
    const TVgColorRGB *triangleColors = nullptr, *edgeColors = nullptr;
    const uint32_t *triangleHighlights = nullptr, *edgeHighlights = nullptr;

    // Keeps pointers into the mesh's data without copying it, so the result must not outlive the
    // mesh data.
    iArrays(const TVgTriMeshData *t) {
        for (uint32_t i = 0; i < t->numTriangleAttributeTypes; ++i) {
            const TVgTriMeshAttributeData &a = t->triangleAttributeTypes[i];
            if (a.attributeType == kVgAttributeTypeNormal) triangleNormals = (const TVgVector3D *)a.data;
            if (a.attributeType == kVgAttributeTypeDiffuseColor) triangleColors = (const TVgColorRGB *)a.data;
            if (a.attributeType == kVgAttributeTypeHighlightState) triangleHighlights = (const uint32_t *)a.data;
        }
        // Edge arrays are indexed by edge number, so they are looked at only when there is an edge
        // list.
        for (uint32_t i = 0; t->edges && i < t->numEdgeAttributeTypes; ++i) {
            const TVgTriMeshAttributeData &a = t->edgeAttributeTypes[i];
            if (a.attributeType == kVgAttributeTypeDiffuseColor) edgeColors = (const TVgColorRGB *)a.data;
            if (a.attributeType == kVgAttributeTypeHighlightState) edgeHighlights = (const uint32_t *)a.data;
        }
    }
};

// A supplied normal goes through the normal matrix; without one, the cross product of the three
// corners is used, so the order of the point indices decides the facing. The length of the normal
// does not matter, as only the sign of the product is tested.
bool iFacesAway(const TVgWFRenderInfo &ri, const wf::Culling &culling, const TVgTriMeshData *t, const iArrays &a,
                uint32_t k, const TVgPoint3D &r) {
    const uint32_t *p = t->triangles[k].pointIndices;
    TVgVector3D n;
    if (a.triangleNormals)
        ZiNormal_TransformArrayAndNormalize(&ri.normalMatrix, &a.triangleNormals[k], &n, 1, sizeof n, sizeof n);
    else
        ZiPoint3D_CrossProductTri(&t->points[p[0]], &t->points[p[1]], &t->points[p[2]], &n);
    return wf::FacesAway(ri, culling, n, r);
}

void iDraw(TVgWireFramePrivate *w, const TVgTriMeshData *t, uint32_t styleFlags, TVgWFEdgeForm form) {
    const TVgWFRenderInfo &ri = w->renderInfo;
    const wf::Culling culling(ri, styleFlags);
    const wf::SurfaceColors colors(w, t->triMeshAttributeSet);
    const iArrays a(t);
    const TVgWireFrameDCVertex *dc = w->dcVertices;
    if (t->edges) {
        for (uint32_t e = 0; e < t->numEdges; ++e) {
            const TVgTriMeshEdgeData &edge = t->edges[e];
            const TVgWireFrameDCVertex &v0 = dc[edge.pointIndices[0]], &v1 = dc[edge.pointIndices[1]];
            // Clip codes 0101 and 0100 share a bit, so both ends lie beyond one plane and no part
            // of the edge can be visible. Codes 0001 and 0100 share none, and the edge goes on to
            // ZiWFEdge_Draw.
            if (wf::Rejected(v0, v1)) continue;
            if (culling.on) {
                // One neighbouring triangle that faces the viewer is enough to keep the edge, so
                // outlines between front and back triangles remain. An edge without any triangle
                // is dropped while culling is on.
                bool front = false;
                for (uint32_t k : edge.triangleIndices)
                    if (k != kVgTriMeshNoTriangle && !iFacesAway(ri, culling, t, a, k, t->points[edge.pointIndices[0]]))
                        front = true;
                if (!front) continue;
            }
            uint32_t highlighted = 0;
            const TVgColorRGB *triangleColor = nullptr;
            for (uint32_t k : edge.triangleIndices) {
                if (k == kVgTriMeshNoTriangle) continue;
                // The last neighbour's highlight state wins, but the first neighbour's colour
                // does: between triangles 4 and 7, in that order, the state comes from 7 and the
                // colour from 4.
                if (a.triangleHighlights) highlighted = a.triangleHighlights[k];
                if (a.triangleColors && !triangleColor) triangleColor = &a.triangleColors[k];
            }
            // Per-edge states override those of the triangles, even where the edge's entry is 0.
            if (a.edgeHighlights) highlighted = a.edgeHighlights[e];
            // The first match wins. An edge with state 0 in a mesh highlighted as a whole still
            // gets the highlight colour, because colors.object already holds it, and its own edge
            // or triangle colour is passed over.
            const TVgColorRGB *color = highlighted == 1     ? &colors.highlight
                                       : colors.highlighted ? &colors.object
                                       : a.edgeColors       ? &a.edgeColors[e]
                                       : triangleColor      ? triangleColor
                                                            : &colors.object;
            ZiWFEdge_Draw(&ri, &v0, &v1, color, form, kSourceFile);
        }
        return;
    }
    for (uint32_t k = 0; k < t->numTriangles; ++k) {
        const uint32_t *p = t->triangles[k].pointIndices;
        // One test of the triangle decides for all three of its edges.
        if (culling.on && iFacesAway(ri, culling, t, a, k, t->points[p[0]])) continue;
        const uint32_t highlighted = a.triangleHighlights ? a.triangleHighlights[k] : 0;
        const TVgColorRGB *color = highlighted == 1                          ? &colors.highlight
                                   : colors.highlighted || !a.triangleColors ? &colors.object
                                                                             : &a.triangleColors[k];
        // The modulo closes the loop: corners 0-1, 1-2, then 2-0. Without an edge list, an edge
        // shared by two drawn triangles is drawn once for each.
        for (int i = 0; i < 3; ++i) {
            const TVgWireFrameDCVertex &v0 = dc[p[i]], &v1 = dc[p[(i + 1) % 3]];
            if (!wf::Rejected(v0, v1)) ZiWFEdge_Draw(&ri, &v0, &v1, color, form, kSourceFile);
        }
    }
}

}  // namespace

extern "C" {

TVgStatus ZiWFTriMesh_Submit(TVgObject view, void *wfPriv, TVgObject, const TVgTriMeshData *triMesh) {
    TVgWireFramePrivate *w = (TVgWireFramePrivate *)wfPriv;
    ZmAssert(triMesh != NULL);
    if (!ZmAssert(wfPriv != NULL) || triMesh == NULL) return kVgSuccess;
    TVgStatus answer;
    // Handed on as an argument, and iDraw builds its culling from this value.
    const uint32_t styleFlags = w->renderInfo.styleFlags;
    if (!wf::BeginSurface(view, w, triMesh->points, triMesh->numPoints, sizeof(TVgPoint3D), &answer)) return answer;
    switch (w->fillStyle) {
        case kVgFillStyleFilled:
        case kVgFillStyleEdges: return ZiWFTriMesh_DrawEdges(w, triMesh, &w->renderInfo, styleFlags);
        case kVgFillStylePoints: return ZiWFTriMesh_DrawPoints(w, triMesh, &w->renderInfo, styleFlags);
        default: return kVgSuccess;
    }
}

uint32_t ZiWFTriMesh_TransformPoints(const TVgTriMeshData *triMesh, const TVgWFRenderInfo *renderInfo,
                                     TVgWireFrameDCVertex *buffer, TVgBoolean computeClipCodes) {
    return ZiWFEdge_TransformPoints(renderInfo, triMesh->points, triMesh->numPoints, sizeof(TVgPoint3D), buffer,
                                    computeClipCodes);
}

// Expects the device vertices to be filled already, and reads the render info inside wfPriv, not
// the one passed as an argument.
TVgStatus ZiWFTriMesh_DrawEdges(TVgWireFramePrivate *wfPriv, const TVgTriMeshData *triMesh, const TVgWFRenderInfo *,
                                uint32_t styleFlags) {
    iDraw(wfPriv, triMesh, styleFlags, ZcWFEdgeFormLine);
    return kVgSuccess;
}

// Walks edges just as the line form does, with the same culling and colours, so a point shared by
// several edges is passed on once for each.
TVgStatus ZiWFTriMesh_DrawPoints(TVgWireFramePrivate *wfPriv, const TVgTriMeshData *triMesh, const TVgWFRenderInfo *,
                                 uint32_t styleFlags) {
    iDraw(wfPriv, triMesh, styleFlags, ZcWFEdgeFormPoint);
    return kVgSuccess;
}

}  // extern "C"
