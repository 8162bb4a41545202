/*
 * The surface colours, the facing test and the first steps that the
 * trimesh and polyhedron methods share.
 */
#include "Object/Renderer/WF/WFSurface.h"

#include "VgAttribute.h"

#include "Object/AttributeSet.h"

namespace wf {

// Settles what a surface needs before its edges are drawn. BeginSurface fills the shared device
// vertex buffer, SurfaceColors works out the starting colours, and FacesAway judges one triangle
// at a time. Holds carries the colour choice: callers preset a default and let the attribute set
// replace it.
bool Holds(TVgObject set, TVgAttributeType type, void *value) {
    return set != NULL && ZiAttributeSet_Get(set, type, value) == kVgSuccess;
}

SurfaceColors::SurfaceColors(const TVgWireFramePrivate *w, TVgObject set) {
    object = w->diffuseColor;
    Holds(set, kVgAttributeTypeDiffuseColor, &object);
    uint32_t state = w->highlightState;
    Holds(set, kVgAttributeTypeHighlightState, &state);
    highlighted = state == 1;
    // Presets the surface's own colour, which stays when the highlight style gives none.
    highlight = object;
    Holds(w->highlightStyle, kVgAttributeTypeDiffuseColor, &highlight);
    if (highlighted) object = highlight;
}

bool FacesAway(const TVgWFRenderInfo &ri, const Culling &culling, const TVgVector3D &n, const TVgPoint3D &r) {
    float d;
    // Here one view vector serves every triangle; otherwise the vector runs from r to the eye.
    if (ri.cameraType == kVgCameraTypeOrthographic || ri.localToWorldRank == 2)
        d = n.x * ri.localViewVector.x + n.y * ri.localViewVector.y + n.z * ri.localViewVector.z;
    else
        d = n.x * (ri.localEye.x - r.x) + n.y * (ri.localEye.y - r.y) + n.z * (ri.localEye.z - r.z);
    // A product of exactly 0, a triangle seen edge on, faces away only when clockwise is set.
    return culling.clockwise ? d >= 0.0f : d < 0.0f;
}

bool BeginSurface(TVgObject view, TVgWireFramePrivate *w, const TVgPoint3D *points, uint32_t numPoints, uint32_t stride,
                  TVgStatus *answer) {
    *answer = kVgSuccess;
    if (!ZiWireFrame_CheckIdle(view, w) || w->renderInfo.drawRegion == NULL) return false;
    if (!ZiWFEdge_ReserveDCVertices(w, numPoints)) {
        *answer = kVgFailure;
        return false;
    }
    // A transform result of 1 means nothing is drawn, and the answer stays success.
    return ZiWFEdge_TransformPoints(&w->renderInfo, points, numPoints, stride, w->dcVertices, kVgTrue) != 1;
}

}  // namespace wf
