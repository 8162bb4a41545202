/*
 * General polygons as the outlines of their contours, each a closed loop of
 * its own tested for facing with its own first vertex, in the polygon's
 * colour and plane.
 */
#include "Object/Renderer/WF/WFGeometry.h"
#include "Object/Renderer/WF/WFSimple.h"

#include "Object/Shape/Geometry/Linear/GeneralPolygon.h"
#include "System/Assertion.h"

extern "C" {

/* A contour the pipeline arrays cannot be grown for ends the drawing; the
 * contours before it stay drawn. */
TVgStatus ZiWFGeneralPolygon_Submit(TVgObject view, void *wfPriv, TVgObject generalPolygon,
                                    const TVgGeneralPolygonData *generalPolygonData) {
    ZmAssert(generalPolygonData != NULL);
    if (!ZmAssert(wfPriv != NULL) || generalPolygonData == NULL) return kVgSuccess;
    TVgWireFramePrivate *w = (TVgWireFramePrivate *)wfPriv;
    TVgStatus answer;
    if (!wf::BeginSimple(view, w, 1, kVgSuccess, &answer)) return answer;
    const TVgWFPrimitive shared = wf::SimplePrimitive(w, generalPolygonData->generalPolygonAttributeSet);
    const TVgColorRGB color = *shared.color;
    TVgPlaneEquation plane;
    ZiGeneralPolygon_GetPlaneEquation(generalPolygon, generalPolygonData, &plane);
    for (uint32_t i = 0; i < generalPolygonData->numContours; ++i) {
        const TVgGeneralPolygonContourData &contour = generalPolygonData->contours[i];
        if (contour.numVertices == 0) continue;
        if (ZiPipelineData_Reserve(&w->pipelineData, contour.numVertices) != kVgTrue) return kVgFailure;
        TVgWFPrimitive primitive = wf::SimplePrimitive(w, NULL);
        primitive.flags = shared.flags | ZcWFPrimitiveHasPlane;
        *(TVgColorRGB *)primitive.color = color;
        primitive.plane = &plane;
        wf::DrawFace(w, &primitive, contour.vertices, contour.numVertices);
    }
    return kVgSuccess;
}

}  // extern "C"
