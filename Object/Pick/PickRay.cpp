/*
 * Pick rays and the helpers of geometry pick methods. A window point is
 * carried through the draw context's window size and the camera's view
 * port to the camera's view plane and from there into world space; during a
 * pass geometries fetch the point or rectangle in force, the matrices of
 * the view's current state, test points against the pick depth range and
 * measure hit distances from the ray's origin.
 */
#include "Object/Pick/Pick.h"

#include "Math/Matrix.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Object/DrawContext/DrawContext.h"
#include "Object/Shape/Camera/Camera.h"
#include "Object/View/View.h"
#include "Object/Shape/Style/Style.h"
#include "Object/Shape/Transform/Transform.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"

#include <math.h>

namespace {

/* How a camera kind maps view-port coordinates onto its view plane. */
struct TViewPlaneMap {
    double sx, sy; /* scale */
    double ox, oy; /* offset */
    double depth; /* distance of the plane from the eye */
};

TVgStatus iViewPlaneMap(TVgObject camera, TVgObjectType kind, TViewPlaneMap *m) {
    switch (kind) {
        case kVgCameraTypeOrthographic: {
            TVgOrthographicCameraData d;
            if (ZiOrthographicCamera_GetData(camera, &d) != kVgSuccess) return kVgFailure;
            *m = {((double)d.right - d.left) / 2.0, ((double)d.top - d.bottom) / 2.0, ((double)d.left + d.right) / 2.0,
                  ((double)d.bottom + d.top) / 2.0, 1.0};
            return kVgSuccess;
        }
        case kVgCameraTypeViewAngleAspect: {
            TVgViewAngleAspectCameraData d;
            if (ZiViewAngleAspectCamera_GetData(camera, &d) != kVgSuccess) return kVgFailure;
            const double t = tan((double)d.fov / 2.0);
            if (d.aspectRatioXToY > 1.0f)
                *m = {t * d.aspectRatioXToY, t, 0.0, 0.0, 1.0};
            else
                *m = {t, t / d.aspectRatioXToY, 0.0, 0.0, 1.0};
            return kVgSuccess;
        }
        case kVgCameraTypeViewPlane: {
            TVgViewPlaneCameraData d;
            if (ZiViewPlaneCamera_GetData(camera, &d) != kVgSuccess) return kVgFailure;
            *m = {d.halfWidthAtViewPlane, d.halfHeightAtViewPlane, d.centerXOnViewPlane, d.centerYOnViewPlane,
                  d.viewPlane};
            return kVgSuccess;
        }
        default: return kVgFailure;
    }
}

/* The window point as a fraction of the window, through the pane when it
 * is in use. A window without size has no fractions. */
TVgStatus iWindowFraction(TVgObject drawContext, const TVgPoint2D *p, double *nx, double *ny, TVgPickPane *pane) {
    uint32_t width = 0, height = 0;
    TVgBoolean paneState = kVgFalse;
    if (!ZiDrawContext_GetWindowSize(drawContext, &width, &height) ||
        ZiDrawContext_GetPaneState(drawContext, &paneState) != kVgSuccess)
        return kVgFailure;
    if (width == 0 || height == 0) return kVgFailure;
    TVgPoint2D origin = {0.0f, 0.0f};
    if (paneState) {
        TVgArea area;
        if (ZiDrawContext_GetPane(drawContext, &area) != kVgSuccess) return kVgFailure;
        origin = area.min;
    }
    const float w = (float)width, h = (float)height;
    *nx = (p->x - origin.x) / w;
    *ny = (p->y - origin.y) / h;
    if (pane) {
        pane->usePane = paneState ? 1 : 0;
        pane->isValid = 0;
        if (paneState) {
            pane->origin = origin;
            pane->size.x = w;
            pane->size.y = h;
        }
    }
    return kVgSuccess;
}

TVgStatus iRay_FromCamera(TVgObject camera, double nx, double ny, TVgWindowPickRay *ray) {
    TVgCameraViewPort port;
    TViewPlaneMap m;
    TVgMatrix4x4 worldToView;
    const TVgObjectType kind = ZiCamera_GetType(camera);
    if (ZiCamera_GetViewPort(camera, &port) != kVgSuccess || iViewPlaneMap(camera, kind, &m) != kVgSuccess ||
        ZiCamera_GetWorldToView(camera, &worldToView) != kVgSuccess)
        return kVgFailure;
    ray->viewPortPoint.x = (float)(port.width * nx + port.origin.x);
    ray->viewPortPoint.y = (float)(port.origin.y - port.height * ny);
    /* the point on the camera's view plane, in view coordinates */
    const TVgVector3D q = {(float)(ray->viewPortPoint.x * m.sx + m.ox), (float)(ray->viewPortPoint.y * m.sy + m.oy),
                           (float)-m.depth};
    TVgMatrix4x4 transpose;
    ZiMatrix4x4_Transpose(&worldToView, &transpose);
    if (kind == kVgCameraTypeOrthographic) {
        TVgMatrix4x4 viewToWorld;
        if (ZiMatrix4x4_Invert(&worldToView, &viewToWorld) == NULL) return kVgFailure;
        const TVgPoint3D onPlane = {q.x, q.y, 0.0f};
        ZiPoint3D_Transform(&onPlane, &viewToWorld, &ray->origin);
        const TVgVector3D forward = {0.0f, 0.0f, -1.0f};
        ZiVector3D_Transform(&forward, &transpose, &ray->direction);
        return kVgSuccess;
    }
    TVgCameraPlacement placement;
    ZiCamera_GetPlacement(camera, &placement);
    ray->origin = placement.cameraLocation;
    TVgVector3D direction;
    ZiVector3D_Transform(&q, &transpose, &direction);
    ZiVector3D_Normalize(&direction, &ray->direction);
    return kVgSuccess;
}

}  // namespace

extern "C" {

TVgStatus ZiPick_WindowPointToWorldRay(const TVgPoint2D *windowPoint, TVgObject view, TVgWindowPickRay *ray,
                                       TVgPickPane *pane) {
    if (!ZmAssert(windowPoint != NULL) || !ZmAssert(ray != NULL)) return kVgFailure;
    TVgObject drawContext = NULL, camera = NULL;
    double nx = 0.0, ny = 0.0;
    ZiView_GetDrawContext(view, &drawContext);
    TVgStatus status = drawContext ? iWindowFraction(drawContext, windowPoint, &nx, &ny, pane) : (TVgStatus)kVgFailure;
    if (status == kVgSuccess) {
        ZiView_GetCamera(view, &camera);
        status = camera ? iRay_FromCamera(camera, nx, ny, ray) : (TVgStatus)kVgFailure;
    }
    if (camera) ZiObject_Dispose(camera);
    if (drawContext) ZiObject_Dispose(drawContext);
    return status;
}

TVgBoolean ZiPick_GetWindowPoint(const TVgWindowPointPickPrivate *pointPrivate, TVgPoint2D *point) {
    if (!ZmAssert(pointPrivate != NULL) || !ZmAssert(point != NULL)) return kVgFalse;
    if (pointPrivate->pane.isValid == 0) return kVgFalse;
    *point = pointPrivate->pane.usePane == 1 ? pointPrivate->adjustedPoint : pointPrivate->point;
    return kVgTrue;
}

TVgBoolean ZiPick_GetWindowRect(const TVgWindowRectPickPrivate *rectPrivate, TVgArea *rect) {
    if (!ZmAssert(rectPrivate != NULL) || !ZmAssert(rect != NULL)) return kVgFalse;
    if (rectPrivate->pane.isValid == 0) return kVgFalse;
    *rect = rectPrivate->pane.usePane == 1 ? rectPrivate->adjustedRect : rectPrivate->rect;
    return kVgTrue;
}

void ZiPick_GetMatrices(TVgObject view, TVgMatrix4x4 *worldToFrustum, TVgMatrix4x4 *frustumToWindow,
                        TVgMatrix4x4 *localToWorld, TVgMatrix4x4 *localToFrustum, TVgMatrix4x4 *localToWindow) {
    TVgMatrix4x4 scratchFrustum, scratchWindow;
    if (localToWindow) {
        if (localToFrustum == NULL) localToFrustum = &scratchFrustum;
        if (frustumToWindow == NULL) frustumToWindow = &scratchWindow;
    }
    /* a matrix the view cannot give is reported and the others still come */
    if (worldToFrustum && ZiView_GetWorldToFrustumMatrix(view, worldToFrustum) != kVgSuccess) ZmAssert(0);
    if (frustumToWindow && ZiView_GetFrustumToWindowMatrix(view, frustumToWindow) != kVgSuccess) ZmAssert(0);
    if (localToWorld && ZiView_GetLocalToWorldMatrixState(view, localToWorld) != kVgSuccess) ZmAssert(0);
    if (localToFrustum && ZiView_GetLocalToFrustumMatrixState(view, localToFrustum) != kVgSuccess) ZmAssert(0);
    if (localToWindow) ZiMatrix4x4_Multiply(localToFrustum, frustumToWindow, localToWindow);
}

/* The depth test compares z without the divide, which is what the frustum
 * convention gives for every camera kind (0 at hither, -w at yon). */
TVgBoolean ZiPick_IsPointClipped(const TVgPoint3D *point, const TVgMatrix4x4 *localToFrustum) {
    TVgRationalPoint4D h;
    if (!ZmAssert(point != NULL) || !ZmAssert(localToFrustum != NULL)) return kVgTrue;
    ZiPoint3D_To4DTransformArray(point, localToFrustum, &h, 1, sizeof(TVgPoint3D), sizeof(TVgRationalPoint4D));
    return h.w <= 0.0f || h.z > 0.0f || h.z < -1.0f ? kVgTrue : kVgFalse;
}

TVgStatus ZiPick_GetPaneBounds(TVgObject view, TVgPoint2D *origin, TVgPoint2D *size) {
    TVgObject drawContext = NULL;
    ZiView_GetDrawContext(view, &drawContext);
    uint32_t width = 0, height = 0;
    TVgStatus status = kVgFailure;
    if (drawContext && ZiDrawContext_GetWindowSize(drawContext, &width, &height) &&
        ZiDrawContext_GetPaneOrigin(drawContext, origin)) {
        size->x = (float)width + 1.0f;
        size->y = (float)height + 1.0f;
        status = kVgSuccess;
    }
    if (drawContext) ZiObject_Dispose(drawContext);
    return status;
}

TVgStatus ZiPick_GetCameraLocation(TVgObject view, TVgPoint3D *location) {
    TVgObject camera = NULL;
    ZiView_GetCamera(view, &camera);
    if (camera == NULL) return kVgFailure;
    TVgCameraPlacement placement;
    ZiCamera_GetPlacement(camera, &placement);
    *location = placement.cameraLocation;
    ZiObject_Dispose(camera);
    return kVgSuccess;
}

}  // extern "C"
