/*
 * Points as single pixels, whatever the fill style.
 */
#include "Object/Renderer/WF/WFGeometry.h"
#include "Object/Renderer/WF/WFSimple.h"

#include "System/Assertion.h"

extern "C" {

/* A region that is not exposed takes no point: the method answers failure
 * there. */
TVgStatus ZiWFPoint_Submit(TVgObject view, void *wfPriv, TVgObject, const TVgPointData *pointData) {
    ZmAssert(pointData);
    TVgWireFramePrivate *w = (TVgWireFramePrivate *)wfPriv;
    if (!ZmAssert(wfPriv != NULL) || pointData == NULL) return kVgSuccess;
    TVgStatus answer;
    if (!wf::BeginSimple(view, w, 1, kVgFailure, &answer)) return answer;
    const TVgWFPrimitive primitive = wf::SimplePrimitive(w, pointData->pointAttributeSet);
    ZiWFPointPipe_Draw(w, &primitive, pointData, 1, sizeof(TVgVertex3D));
    return kVgSuccess;
}

}  // extern "C"
