/*
 * Polygons and triangles as their outlines, or their vertices in the Points
 * fill style, tested for facing against their plane.
 */
#include "Object/Renderer/WF/WFGeometry.h"
#include "Object/Renderer/WF/WFSimple.h"

#include "Object/Shape/Geometry/Linear/Triangle.h"
#include "System/Assertion.h"

extern "C" {

TVgStatus ZiWFTriangle_Submit(TVgObject view, void *wfPriv, TVgObject triangle, const TVgTriangleData *triangleData) {
    TVgWireFramePrivate *w = (TVgWireFramePrivate *)wfPriv;
    if (!ZmAssert(wfPriv != NULL) || triangleData == NULL) return kVgSuccess;
    TVgStatus answer;
    if (!wf::BeginSimple(view, w, 3, kVgSuccess, &answer)) return answer;
    TVgWFPrimitive primitive = wf::SimplePrimitive(w, triangleData->triangleAttributeSet);
    TVgPlaneEquation plane;
    ZiTriangle_GetPlaneEquation(triangle, triangleData, &plane);
    primitive.plane = &plane;
    primitive.flags |= ZcWFPrimitiveHasPlane;
    wf::DrawFace(w, &primitive, triangleData->vertices, 3);
    return kVgSuccess;
}

}  // extern "C"
