/*
 * Polyhedra as wireframes: every vertex taken once to device coordinates,
 * then the edges of the edge list, or the flagged sides of every triangle
 * when there is none, culled by their triangles' facing and coloured from
 * the attribute sets of the edge, its triangles or the whole polyhedron.
 */
#include "Object/Renderer/WF/WFGeometry.h"
#include "Object/Renderer/WF/WFSurface.h"

#include "VgAttribute.h"
#include "VgStyle.h"

#include "Math/Normal.h"
#include "Math/Point.h"
#include "System/Assertion.h"

namespace {

const char kSourceFile[] = "Object/Renderer/WF/WF_Polyhedron";

const TVgPoint3D &iPoint(const TVgPolyhedronData *p, uint32_t v) { return p->vertices[v].point; }

// Tells whether triangle k is turned away, with r a point on that triangle. A normal in the
// triangle's own attribute set wins and goes through the normal matrix; otherwise the cross
// product of the three corners serves, so the order of vertexIndices decides which side is the
// front.
bool iFacesAway(const TVgWFRenderInfo &ri, const wf::Culling &culling, const TVgPolyhedronData *p, uint32_t k,
                const TVgPoint3D &r) {
    const TVgPolyhedronTriangleData &t = p->triangles[k];
    TVgVector3D n, given;
    if (wf::Holds(t.triangleAttributeSet, kVgAttributeTypeNormal, &given))
        ZiNormal_TransformArrayAndNormalize(&ri.normalMatrix, &given, &n, 1, sizeof n, sizeof n);
    else
        ZiPoint3D_CrossProductTri(&iPoint(p, t.vertexIndices[0]), &iPoint(p, t.vertexIndices[1]),
                                  &iPoint(p, t.vertexIndices[2]), &n);
    return wf::FacesAway(ri, culling, n, r);
}

// A set without a highlight state reads as 0, because state keeps its initial value when wf::Holds
// finds nothing. Callers compare with 1, so other values count as not highlighted.
uint32_t iHighlightState(TVgObject set) {
    uint32_t state = 0;
    wf::Holds(set, kVgAttributeTypeHighlightState, &state);
    return state;
}

// Shared by the line and point forms. w->dcVertices is indexed with the same vertex indices as
// p->vertices, so it must already hold this polyhedron's device vertices.
void iDraw(TVgWireFramePrivate *w, const TVgPolyhedronData *p, uint32_t styleFlags, TVgWFEdgeForm form) {
    const TVgWFRenderInfo &ri = w->renderInfo;
    const wf::Culling culling(ri, styleFlags);
    const wf::SurfaceColors colors(w, p->polyhedronAttributeSet);
    const TVgWireFrameDCVertex *dc = w->dcVertices;
    // Declared outside the loops because color may point at it until the draw call; each edge or
    // triangle that has its own colour overwrites it.
    TVgColorRGB own;
    // An edge list takes precedence even when numEdges is 0; the triangles' edge flags are then
    // not looked at.
    if (p->edges) {
        for (uint32_t e = 0; e < p->numEdges; ++e) {
            const TVgPolyhedronEdgeData &edge = p->edges[e];
            const TVgWireFrameDCVertex &v0 = dc[edge.vertexIndices[0]], &v1 = dc[edge.vertexIndices[1]];
            if (wf::Rejected(v0, v1)) continue;
            if (culling.on) {
                // One front-facing triangle is enough to keep the edge, so a silhouette edge
                // between a front and a back triangle stays. An edge whose slots all hold
                // kVgPolyhedronNoTriangle is dropped while culling is on. The edge's first vertex
                // serves as the reference point since it belongs to each adjoining triangle.
                bool front = false;
                for (uint32_t k : edge.triangleIndices)
                    if (k != kVgPolyhedronNoTriangle &&
                        !iFacesAway(ri, culling, p, k, iPoint(p, edge.vertexIndices[0])))
                        front = true;
                if (!front) continue;
            }
            // Order of precedence: the edge's own highlight state, then the object colour if the
            // whole polyhedron is highlighted, then the edge's diffuse colour, then that of the
            // first adjoining triangle that has one. An edge state of 0 does not undo the
            // polyhedron's highlight.
            const TVgColorRGB *color = &colors.object;
            if (iHighlightState(edge.edgeAttributeSet) == 1) {
                color = &colors.highlight;
            } else if (!colors.highlighted) {
                if (wf::Holds(edge.edgeAttributeSet, kVgAttributeTypeDiffuseColor, &own)) {
                    color = &own;
                } else {
                    for (uint32_t k : edge.triangleIndices)
                        if (k != kVgPolyhedronNoTriangle &&
                            wf::Holds(p->triangles[k].triangleAttributeSet, kVgAttributeTypeDiffuseColor, &own)) {
                            color = &own;
                            break;
                        }
                }
            }
            ZiWFEdge_Draw(&ri, &v0, &v1, color, form, kSourceFile);
        }
        return;
    }
    // Without an edge list, a side flagged in two triangles is drawn once for each, in that
    // triangle's colour.
    for (uint32_t k = 0; k < p->numTriangles; ++k) {
        const TVgPolyhedronTriangleData &t = p->triangles[k];
        const uint32_t *v = t.vertexIndices;
        if (culling.on && iFacesAway(ri, culling, p, k, iPoint(p, v[0]))) continue;
        const TVgColorRGB *color = &colors.object;
        if (iHighlightState(t.triangleAttributeSet) == 1)
            color = &colors.highlight;
        else if (!colors.highlighted && wf::Holds(t.triangleAttributeSet, kVgAttributeTypeDiffuseColor, &own))
            color = &own;
        // Entry i must match the side from v[i] to v[(i + 1) % 3]; for i = 2 that is v[2] back to
        // v[0].
        static const uint32_t kSides[3] = {kVgPolyhedronEdge01, kVgPolyhedronEdge12, kVgPolyhedronEdge20};
        for (int i = 0; i < 3; ++i) {
            if (!(t.edgeFlag & kSides[i])) continue;
            const TVgWireFrameDCVertex &v0 = dc[v[i]], &v1 = dc[v[(i + 1) % 3]];
            if (!wf::Rejected(v0, v1)) ZiWFEdge_Draw(&ri, &v0, &v1, color, form, kSourceFile);
        }
    }
}

}  // namespace

extern "C" {

TVgStatus ZiWFPolyhedron_Submit(TVgObject view, void *wfPriv, TVgObject, const TVgPolyhedronData *polyhedronData) {
    TVgWireFramePrivate *w = (TVgWireFramePrivate *)wfPriv;
    ZmAssert(polyhedronData != NULL);
    // The vertex count is tested here because the address of vertices[0] is taken below. Nothing
    // to draw counts as success.
    if (!ZmAssert(wfPriv != NULL) || polyhedronData == NULL || polyhedronData->numVertices == 0) return kVgSuccess;
    TVgStatus answer;
    // Copied before wf::BeginSurface, so the draw uses the flags as they stood on entry.
    const uint32_t styleFlags = w->renderInfo.styleFlags;
    if (!wf::BeginSurface(view, w, &polyhedronData->vertices[0].point, polyhedronData->numVertices, sizeof(TVgVertex3D),
                          &answer))
        return answer;
    switch (w->fillStyle) {
        case kVgFillStyleFilled:
        case kVgFillStyleEdges: return ZiWFPolyhedron_DrawEdges(w, polyhedronData, &w->renderInfo, styleFlags);
        case kVgFillStylePoints: return ZiWFPolyhedron_DrawPoints(w, polyhedronData, &w->renderInfo, styleFlags);
        default: return kVgSuccess;
    }
}

// The stride of a whole TVgVertex3D lets the points be read in place, without copying them out of
// the vertex array.
uint32_t ZiWFPolyhedron_TransformVertices(const TVgPolyhedronData *polyhedronData, const TVgWFRenderInfo *renderInfo,
                                          TVgWireFrameDCVertex *deviceVertices, TVgBoolean computeClipCodes) {
    return ZiWFEdge_TransformPoints(renderInfo, &polyhedronData->vertices[0].point, polyhedronData->numVertices,
                                    sizeof(TVgVertex3D), deviceVertices, computeClipCodes);
}

TVgStatus ZiWFPolyhedron_DrawEdges(TVgWireFramePrivate *wfPriv, const TVgPolyhedronData *polyhedronData,
                                   const TVgWFRenderInfo *, uint32_t styleFlags) {
    iDraw(wfPriv, polyhedronData, styleFlags, ZcWFEdgeFormLine);
    return kVgSuccess;
}

// Points follow the same walk as lines, so a vertex is drawn only through an edge or flagged side
// that survives culling, and one shared by several may be drawn repeatedly.
TVgStatus ZiWFPolyhedron_DrawPoints(TVgWireFramePrivate *wfPriv, const TVgPolyhedronData *polyhedronData,
                                    const TVgWFRenderInfo *, uint32_t styleFlags) {
    iDraw(wfPriv, polyhedronData, styleFlags, ZcWFEdgeFormPoint);
    return kVgSuccess;
}

}  // extern "C"
