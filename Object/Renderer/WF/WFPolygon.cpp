/*
 * Polygons and triangles as their outlines, or their vertices in the Points
 * fill style, tested for facing against their plane.
 */
#include "Object/Renderer/WF/WFGeometry.h"
#include "Object/Renderer/WF/WFSimple.h"

#include "Object/Shape/Geometry/Linear/Polygon.h"
#include "Object/Shape/Geometry/Linear/Triangle.h"
#include "System/Assertion.h"

extern "C" {

TVgStatus ZiWFPolygon_Submit(TVgObject view, void *wfPriv, TVgObject polygon, const TVgPolygonData *polygonData) {
    ZmAssert(polygonData);
    TVgWireFramePrivate *w = (TVgWireFramePrivate *)wfPriv;
    // An empty polygon leaves here, before anything is set up or a plane is asked for.
    if (!ZmAssert(wfPriv != NULL) || polygonData == NULL || polygonData->numVertices == 0) return kVgSuccess;
    TVgStatus answer;
    if (!wf::BeginSimple(view, w, polygonData->numVertices, kVgSuccess, &answer)) return answer;
    TVgWFPrimitive primitive = wf::SimplePrimitive(w, polygonData->polygonAttributeSet);
    // The primitive keeps only a pointer to this local plane, so the plane must outlive the
    // DrawFace call.
    TVgPlaneEquation plane;
    ZiPolygon_GetPlaneEquation(polygon, polygonData, &plane);
    primitive.plane = &plane;
    // The facing test needs this flag as well as the plane. Without it the face pipes would draw
    // the polygon even when culling is on.
    primitive.flags |= ZcWFPrimitiveHasPlane;
    wf::DrawFace(w, &primitive, polygonData->vertices, polygonData->numVertices);
    return kVgSuccess;
}

TVgStatus ZiWFTriangle_Submit(TVgObject view, void *wfPriv, TVgObject triangle, const TVgTriangleData *triangleData) {
    TVgWireFramePrivate *w = (TVgWireFramePrivate *)wfPriv;
    if (!ZmAssert(wfPriv != NULL) || triangleData == NULL) return kVgSuccess;
    TVgStatus answer;
    if (!wf::BeginSimple(view, w, 3, kVgSuccess, &answer)) return answer;
    TVgWFPrimitive primitive = wf::SimplePrimitive(w, triangleData->triangleAttributeSet);
    TVgPlaneEquation plane;
    // With culling on and a local-to-world rank of at least 2, a normal whose squared length is
    // under 1e-10, as collinear corners would give, leaves the triangle undrawn. At full rank, a
    // camera that is not orthographic is tested from the first vertex.
    ZiTriangle_GetPlaneEquation(triangle, triangleData, &plane);
    primitive.plane = &plane;
    primitive.flags |= ZcWFPrimitiveHasPlane;
    wf::DrawFace(w, &primitive, triangleData->vertices, 3);
    return kVgSuccess;
}

}  // extern "C"
