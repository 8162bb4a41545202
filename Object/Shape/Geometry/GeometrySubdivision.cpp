/*
 * Tessellation counts of the curved geometries from the subdivision style in
 * force: a constant number of segments, an angle step from a world length,
 * or one from a number of pixels through the size of a pixel at the conic.
 * Every count saturates in floating point before it becomes an integer, so
 * no input (NaN, a negative bearing distance, an infinite or huge value)
 * converts out of range; the clamp then keeps each count in its range.
 */
#include "Object/Shape/Geometry/GeometryUtilities.h"

#include "VgCamera.h"
#include "VgErrors.h"
#include "VgStyle.h"

#include "Math/Point.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Object/DrawContext/DrawContext.h"
#include "Object/Shape/Camera/Camera.h"
#include "Object/Shape/Style/Style.h"
#include "Object/Shape/Transform/Transform.h"
#include "Object/View/View.h"
#include "System/ErrorManager.h"

#include <math.h>

namespace {

const char *const kFunction = "ZiGeneralConic_GetSubdivisionValues";
constexpr float kPi = 3.1415927f;
/* The largest whole number of segments whose count (segments + 1) is still
 * a uint32. */
constexpr double kMaxSegments = 4294967294.0;

uint32_t iClamp(uint32_t value, uint32_t lo, uint32_t hi) { return value < lo ? lo : value > hi ? hi : value; }

/* The world size of one pixel at a conic whose world origin is at and whose
 * reference radius is radius; failure when the camera or draw context cannot
 * say. */
TVgStatus iPixelSize(TVgObject view, TVgObject drawContext, const TVgPoint3D &at, float radius, float *pixel) {
    const TVgDrawContextPrivate *dc = ZiDrawContext_GetPrivate(drawContext);
    uint32_t windowWidth = 0, windowHeight = 0;
    if (dc == NULL || !ZiDrawContext_GetWindowSize(drawContext, &windowWidth, &windowHeight)) return kVgFailure;
    const float height = dc->paneState ? dc->pane.max.y - dc->pane.min.y + 1.0f : (float)windowHeight;
    TVgObject camera = NULL;
    if (ZiView_GetCamera(view, &camera) != kVgSuccess || camera == NULL) return kVgFailure;
    TVgStatus status = kVgFailure;
    const TVgObjectType kind = ZiCamera_GetType(camera);
    if (kind == kVgCameraTypeOrthographic) {
        TVgOrthographicCameraData c;
        if (ZiOrthographicCamera_GetData(camera, &c) == kVgSuccess) {
            *pixel = (c.top - c.bottom) / height;
            status = kVgSuccess;
        }
    } else if (kind == kVgCameraTypeViewAngleAspect || kind == kVgCameraTypeViewPlane) {
        TVgCameraPlacement placement;
        TVgViewAngleAspectCameraData angle;
        TVgViewPlaneCameraData plane;
        const bool read =
            ZiCamera_GetPlacement(camera, &placement) == kVgSuccess &&
            (kind == kVgCameraTypeViewAngleAspect ? ZiViewAngleAspectCamera_GetData(camera, &angle) == kVgSuccess
                                                  : ZiViewPlaneCamera_GetData(camera, &plane) == kVgSuccess);
        if (read) {
            TVgVector3D sight, toConic;
            ZiPoint3D_Subtract(&placement.pointOfInterest, &placement.cameraLocation, &sight);
            ZiVector3D_Normalize(&sight, &sight);
            ZiPoint3D_Subtract(&at, &placement.cameraLocation, &toConic);
            const float bearing = ZiVector3D_Dot(&sight, &toConic) + radius;
            if (bearing < 0.0f)
                ZmError_Post(kVgErrorInternal, ZiError_FormatString("%s: Negative bearing distance", kFunction));
            const float span = kind == kVgCameraTypeViewAngleAspect
                                   ? 2.0f * tanf(angle.fov / 2.0f)
                                   : 2.0f * plane.halfHeightAtViewPlane / plane.viewPlane;
            *pixel = span / height * bearing;
            status = kVgSuccess;
        }
    }
    ZiObject_Dispose(camera);
    return status;
}

}  // namespace

extern "C" {

uint32_t ZiGeneralConic_Count(double segments) {
    if (!(segments >= 0.0) || isinf(segments)) return 1;
    const double whole = trunc(segments + 0.5);
    return whole >= kMaxSegments ? UINT32_MAX : (uint32_t)whole + 1;
}

void ZiGeneralConic_CountsFromAngle(TVgObjectType conicType, double angle, double extentO, double extentA,
                                    double extentB, uint32_t *uCount, uint32_t *vCount) {
    const float A = (float)angle, a = A / kPi;
    const float across = (float)fmax(extentA, extentB), r = (float)extentO / across;
    const bool orientationLargest = extentO >= extentA && extentO >= extentB;
    auto n = [](float x) { return ZiGeneralConic_Count((double)x); };
    const uint32_t around = n(2.0f / a), aroundScaled = n(2.0f / (r * a));
    switch (conicType) {
        case kVgGeometryTypeCylinder:
            *uCount = around;
            *vCount = 2;
            break;
        case kVgGeometryTypeCone:
            *uCount = orientationLargest ? aroundScaled : around;
            *vCount = orientationLargest ? n(1.0f / A) : n(r / A);
            break;
        case kVgGeometryTypeEllipsoid:
            *uCount = orientationLargest ? aroundScaled : around;
            *vCount = orientationLargest ? n(1.0f / a) : n(r / a);
            break;
        case kVgGeometryTypeTorus:
            *uCount = orientationLargest ? aroundScaled : around;
            *vCount = orientationLargest ? n(2.0f / a) : n(2.0f * r / a);
            break;
        default: /* ellipse and disk */ *uCount = *vCount = around; break;
    }
}

void ZiGeneralConic_ClampSubdivisionValues(TVgObjectType conicType, uint32_t *uCount, uint32_t *vCount) {
    switch (conicType) {
        case kVgGeometryTypeCylinder:
            *uCount = iClamp(*uCount, 4, 100);
            *vCount = 2;
            break;
        case kVgGeometryTypeCone:
        case kVgGeometryTypeDisk:
            *uCount = iClamp(*uCount, 4, 100);
            *vCount = iClamp(*vCount, 2, 100);
            break;
        case kVgGeometryTypeEllipse: *uCount = iClamp(*uCount, 4, 100); break;
        case kVgGeometryTypeEllipsoid:
            *uCount = iClamp(*uCount, 4, 100);
            *vCount = iClamp(*vCount, 3, 100);
            break;
        case kVgGeometryTypeTorus:
            *uCount = iClamp(*uCount, 4, 100);
            *vCount = iClamp(*vCount, 4, 100);
            break;
        default: break;
    }
}

TVgStatus ZiGeneralConic_GetSubdivisionValues(TVgObject view, TVgObjectType conicType, const void *,
                                              const TVgPoint3D *origin, const TVgVector3D *orientation,
                                              const TVgVector3D *majorAxis, const TVgVector3D *minorAxis, float ratio,
                                              uint32_t *uCount, uint32_t *vCount) {
    TVgSubdivisionStyleData style;
    if (ZiView_GetSubdivisionStyleState(view, &style) != kVgSuccess) return kVgFailure;
    if (style.method == kVgSubdivisionMethodConstant) {
        *uCount = ZiGeneralConic_Count(style.c1);
        *vCount = ZiGeneralConic_Count(style.c2);
        ZiGeneralConic_ClampSubdivisionValues(conicType, uCount, vCount);
        return kVgSuccess;
    }
    TVgObject drawContext = NULL;
    const bool screen = style.method == kVgSubdivisionMethodScreenSpace;
    if (screen) {
        if (ZiView_GetDrawContext(view, &drawContext) != kVgSuccess) return kVgFailure;
        if (drawContext == NULL) {
            ZmNotice_Post(kVgNoticeScreenSubdivisionUnavailable,
                          ZiError_FormatString("%s: Cannot use screen-space subdivision when there is no draw context "
                                               "attached to the view. Using default method and values.",
                                               kFunction));
            *uCount = *vCount = 21;
            ZiGeneralConic_ClampSubdivisionValues(conicType, uCount, vCount);
            return kVgSuccess;
        }
    }
    TVgMatrix4x4 localToWorld;
    if (ZiView_GetLocalToWorldMatrixState(view, &localToWorld) != kVgSuccess) {
        ZmError_Post(kVgErrorInternal, ZiError_FormatString("%s: Could not get localToWorld matrix", kFunction));
        if (drawContext) ZiObject_Dispose(drawContext);
        return kVgFailure;
    }
    TVgPoint3D O, ends[3];
    const TVgVector3D *axes[3] = {orientation, majorAxis, minorAxis};
    ZiPoint3D_Transform(origin, &localToWorld, &O);
    float extent[3];
    for (int k = 0; k < 3; ++k) {
        TVgPoint3D end;
        ZiPoint3D_Vector3D_Add(origin, axes[k], &end);
        ZiPoint3D_Transform(&end, &localToWorld, &ends[k]);
        extent[k] = sqrtf(ZiPoint3D_DistanceSquared(&O, &ends[k]));
    }
    const float Do = extent[0], Da = extent[1], Db = extent[2];
    float radius;
    switch (conicType) {
        case kVgGeometryTypeCone:
        case kVgGeometryTypeEllipsoid: radius = fmaxf(Do, fmaxf(Da, Db)); break;
        case kVgGeometryTypeTorus: radius = fmaxf(fmaxf(Do * ratio + Db, Do * ratio + Da), Do); break;
        default: radius = fmaxf(Da, Db); break;
    }
    float A = style.c1 / radius;
    if (screen) {
        float pixel = 0.0f;
        const TVgStatus status = iPixelSize(view, drawContext, O, radius, &pixel);
        ZiObject_Dispose(drawContext);
        if (status != kVgSuccess) return kVgFailure;
        A = style.c1 * pixel / radius;
    }
    ZiGeneralConic_CountsFromAngle(conicType, A, Do, Da, Db, uCount, vCount);
    ZiGeneralConic_ClampSubdivisionValues(conicType, uCount, vCount);
    return kVgSuccess;
}

}  // extern "C"
