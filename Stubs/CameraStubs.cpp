/*
 * Exported entry points of the camera family: the data every camera has
 * (placement, range, view port) and its matrices, and the constructors,
 * records and fields of the view-angle-aspect, view-plane and orthographic
 * cameras. Every setter checks the values it is given before it enters.
 */
#include "VgCamera.h"

#include "VgErrors.h"
#include "VgMath.h"

#include "Object/Object.h"
#include "Object/Shape/Camera/Camera.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

bool iCheck_Camera(TVgObject camera) {
    if (ZiCamera_IsCamera(camera)) return true;
    ZiObject_PostInvalid(camera, "camera");
    return false;
}

/* A camera whose data its kind's constructor set (every camera the library
 * makes). */
bool iCheck_CameraWithData(TVgObject camera) {
    if (ZiCamera_IsCamera(camera) && ZiCamera_GetPrivate(camera)->cameraData) return true;
    ZiObject_PostInvalid(camera, "camera");
    return false;
}

bool iCheck_Kind(TVgObject camera, TVgObjectType kind) {
    if (ZiCamera_IsKind(camera, kind)) return true;
    ZiObject_PostInvalid(camera, "camera");
    return false;
}

TVgStatus iRefuse(const char *text) {
    ZmError_Post(kVgErrorParameterOutOfRange, text);
    return kVgFailure;
}

/* Enters, runs the operation and leaves; the checks are made before. */
template <typename F>
TVgStatus iRun(F operation) {
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = operation();
    ZiStub_Leave();
    return status;
}

template <typename TData>
TVgStatus iSetField(TVgObject camera, TVgObjectType kind, float TData::*field, float value) {
    return iRun([&] {
        TData *data = (TData *)ZiCamera_GetKindData(camera, kind);
        data->*field = value;
        ZiCamera_Invalidate(camera);
        return (TVgStatus)kVgSuccess;
    });
}

template <typename TData>
TVgStatus iGetField(TVgObject camera, TVgObjectType kind, float TData::*field, float *value, const char *name) {
    if (!iCheck_Kind(camera, kind) || !ZmStub_CheckPointer(value, name)) return kVgFailure;
    return iRun([&] {
        *value = ((const TData *)ZiCamera_GetKindData(camera, kind))->*field;
        return (TVgStatus)kVgSuccess;
    });
}

template <typename TData>
TVgObject iNew(const TData *data, const char *name, TVgBoolean (*checkKind)(const TData *),
               TVgObject (*construct)(const TData *)) {
    if (!ZmStub_CheckPointer(data, name)) return NULL;
    if (!ZiCamera_CheckData(&data->cameraData, kVgTrue) || !checkKind(data)) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject camera = construct(data);
    ZiStub_Leave();
    return camera;
}

template <typename TData>
TVgStatus iSetData(TVgObject camera, TVgObjectType kind, const TData *data, TVgBoolean (*checkKind)(const TData *),
                   TVgStatus (*store)(TVgObject, const TData *)) {
    if (!iCheck_Kind(camera, kind) || !ZmStub_CheckPointer(data, "cameraData")) return kVgFailure;
    if (!ZiCamera_CheckData(&data->cameraData, kVgTrue) || !checkKind(data)) return kVgFailure;
    return iRun([&] { return store(camera, data); });
}

template <typename TData>
TVgStatus iGetData(TVgObject camera, TVgObjectType kind, TData *data, TVgStatus (*copy)(TVgObject, TData *)) {
    if (!iCheck_Kind(camera, kind) || !ZmStub_CheckPointer(data, "cameraData")) return kVgFailure;
    return iRun([&] { return copy(camera, data); });
}

template <typename T>
TVgStatus iGetCameraPart(TVgObject camera, T *out, const char *name, TVgStatus (*copy)(TVgObject, T *)) {
    if (!iCheck_CameraWithData(camera) || !ZmStub_CheckPointer(out, name)) return kVgFailure;
    return iRun([&] { return copy(camera, out); });
}

constexpr TVgObjectType kViewAngleAspect = kVgCameraTypeViewAngleAspect;
constexpr TVgObjectType kViewPlane = kVgCameraTypeViewPlane;
constexpr TVgObjectType kOrthographic = kVgCameraTypeOrthographic;
using TViewAngleAspect = TVgViewAngleAspectCameraData;
using TViewPlane = TVgViewPlaneCameraData;
using TOrthographic = TVgOrthographicCameraData;

}  // namespace

extern "C" {

/* Every camera ------------------------------------------------------------ */

TVgObjectType VgCamera_GetType(TVgObject camera) {
    if (!iCheck_Camera(camera)) return kVgObjectTypeInvalid;
    if (!ZiStub_Enter()) return kVgObjectTypeInvalid;
    TVgObjectType type = ZiCamera_GetType(camera);
    ZiStub_Leave();
    return type;
}

TVgStatus VgCamera_SetData(TVgObject camera, const TVgCameraData *cameraData) {
    if (!iCheck_CameraWithData(camera) || !ZmStub_CheckPointer(cameraData, "cameraData")) return kVgFailure;
    if (!ZiCamera_CheckData(cameraData, kVgTrue)) return kVgFailure;
    return iRun([&] { return ZiCamera_SetData(camera, cameraData); });
}

TVgStatus VgCamera_GetData(TVgObject camera, TVgCameraData *cameraData) {
    return iGetCameraPart(camera, cameraData, "cameraData", ZiCamera_GetData);
}

TVgStatus VgCamera_SetPlacement(TVgObject camera, const TVgCameraPlacement *placement) {
    if (!iCheck_CameraWithData(camera) || !ZmStub_CheckPointer(placement, "placement")) return kVgFailure;
    if (!ZiCamera_CheckPlacement(placement)) return kVgFailure;
    return iRun([&] { return ZiCamera_SetPlacement(camera, placement); });
}

TVgStatus VgCamera_GetPlacement(TVgObject camera, TVgCameraPlacement *placement) {
    return iGetCameraPart(camera, placement, "placement", ZiCamera_GetPlacement);
}

TVgStatus VgCamera_SetRange(TVgObject camera, const TVgCameraRange *range) {
    if (!iCheck_CameraWithData(camera) || !ZmStub_CheckPointer(range, "range")) return kVgFailure;
    if (!ZiCamera_CheckRange(range, kVgTrue)) return kVgFailure;
    return iRun([&] { return ZiCamera_SetRange(camera, range); });
}

TVgStatus VgCamera_GetRange(TVgObject camera, TVgCameraRange *range) {
    return iGetCameraPart(camera, range, "range", ZiCamera_GetRange);
}

TVgStatus VgCamera_SetViewPort(TVgObject camera, const TVgCameraViewPort *viewPort) {
    if (!iCheck_CameraWithData(camera) || !ZmStub_CheckPointer(viewPort, "viewPort")) return kVgFailure;
    if (!ZiCamera_CheckViewPort(viewPort)) return kVgFailure;
    return iRun([&] { return ZiCamera_SetViewPort(camera, viewPort); });
}

TVgStatus VgCamera_GetViewPort(TVgObject camera, TVgCameraViewPort *viewPort) {
    return iGetCameraPart(camera, viewPort, "viewPort", ZiCamera_GetViewPort);
}

TVgStatus VgCamera_GetWorldToView(TVgObject camera, TVgMatrix4x4 *worldToView) {
    return iGetCameraPart(camera, worldToView, "worldToView", ZiCamera_GetWorldToView);
}

TVgStatus VgCamera_GetWorldToFrustum(TVgObject camera, TVgMatrix4x4 *worldToFrustum) {
    return iGetCameraPart(camera, worldToFrustum, "worldToFrustum", ZiCamera_GetWorldToFrustum);
}

TVgStatus VgCamera_GetViewToFrustum(TVgObject camera, TVgMatrix4x4 *viewToFrustum) {
    return iGetCameraPart(camera, viewToFrustum, "viewToFrustum", ZiCamera_GetViewToFrustum);
}

/* View-angle-aspect camera ------------------------------------------------ */

TVgObject VgViewAngleAspectCamera_New(const TVgViewAngleAspectCameraData *cameraData) {
    return iNew(cameraData, "cameraData", ZiViewAngleAspectCamera_CheckData, ZiViewAngleAspectCamera_New);
}

TVgStatus VgViewAngleAspectCamera_SetData(TVgObject camera, const TVgViewAngleAspectCameraData *cameraData) {
    return iSetData(camera, kViewAngleAspect, cameraData, ZiViewAngleAspectCamera_CheckData,
                    ZiViewAngleAspectCamera_SetData);
}

TVgStatus VgViewAngleAspectCamera_GetData(TVgObject camera, TVgViewAngleAspectCameraData *cameraData) {
    return iGetData(camera, kViewAngleAspect, cameraData, ZiViewAngleAspectCamera_GetData);
}

TVgStatus VgViewAngleAspectCamera_SetFOV(TVgObject camera, float fov) {
    if (!iCheck_Kind(camera, kViewAngleAspect)) return kVgFailure;
    if (!(fov > 0.0f)) return iRefuse("fov");
    if (!(fov < kVgPi)) return iRefuse("fov must be < kVgPi.");
    return iSetField(camera, kViewAngleAspect, &TViewAngleAspect::fov, fov);
}

TVgStatus VgViewAngleAspectCamera_GetFOV(TVgObject camera, float *fov) {
    return iGetField(camera, kViewAngleAspect, &TViewAngleAspect::fov, fov, "fov");
}

TVgStatus VgViewAngleAspectCamera_SetAspectRatio(TVgObject camera, float aspectRatioXToY) {
    if (!iCheck_Kind(camera, kViewAngleAspect)) return kVgFailure;
    if (!(aspectRatioXToY > 0.0f)) return iRefuse("aspectRatioXToY");
    return iSetField(camera, kViewAngleAspect, &TViewAngleAspect::aspectRatioXToY, aspectRatioXToY);
}

TVgStatus VgViewAngleAspectCamera_GetAspectRatio(TVgObject camera, float *aspectRatioXToY) {
    return iGetField(camera, kViewAngleAspect, &TViewAngleAspect::aspectRatioXToY, aspectRatioXToY, "aspectRatioXToY");
}

/* View-plane camera ------------------------------------------------------- */

TVgObject VgViewPlaneCamera_New(const TVgViewPlaneCameraData *cameraData) {
    return iNew(cameraData, "cameraData", ZiViewPlaneCamera_CheckData, ZiViewPlaneCamera_New);
}

TVgStatus VgViewPlaneCamera_SetData(TVgObject camera, const TVgViewPlaneCameraData *cameraData) {
    return iSetData(camera, kViewPlane, cameraData, ZiViewPlaneCamera_CheckData, ZiViewPlaneCamera_SetData);
}

TVgStatus VgViewPlaneCamera_GetData(TVgObject camera, TVgViewPlaneCameraData *cameraData) {
    return iGetData(camera, kViewPlane, cameraData, ZiViewPlaneCamera_GetData);
}

/* The three sizes must stay positive; the centre takes any value. */
static TVgStatus iSetViewPlaneField(TVgObject camera, float TViewPlane::*field, float value, const char *name) {
    if (!iCheck_Kind(camera, kViewPlane)) return kVgFailure;
    if (name && !(value > 0.0f)) return iRefuse(name);
    return iSetField(camera, kViewPlane, field, value);
}

TVgStatus VgViewPlaneCamera_SetViewPlane(TVgObject camera, float viewPlane) {
    return iSetViewPlaneField(camera, &TViewPlane::viewPlane, viewPlane, "viewPlane");
}

TVgStatus VgViewPlaneCamera_GetViewPlane(TVgObject camera, float *viewPlane) {
    return iGetField(camera, kViewPlane, &TViewPlane::viewPlane, viewPlane, "viewPlane");
}

TVgStatus VgViewPlaneCamera_SetHalfWidth(TVgObject camera, float halfWidthAtViewPlane) {
    return iSetViewPlaneField(camera, &TViewPlane::halfWidthAtViewPlane, halfWidthAtViewPlane, "halfWidthAtViewPlane");
}

TVgStatus VgViewPlaneCamera_GetHalfWidth(TVgObject camera, float *halfWidthAtViewPlane) {
    return iGetField(camera, kViewPlane, &TViewPlane::halfWidthAtViewPlane, halfWidthAtViewPlane,
                     "halfWidthAtViewPlane");
}

TVgStatus VgViewPlaneCamera_SetHalfHeight(TVgObject camera, float halfHeightAtViewPlane) {
    return iSetViewPlaneField(camera, &TViewPlane::halfHeightAtViewPlane, halfHeightAtViewPlane,
                              "halfHeightAtViewPlane");
}

TVgStatus VgViewPlaneCamera_GetHalfHeight(TVgObject camera, float *halfHeightAtViewPlane) {
    return iGetField(camera, kViewPlane, &TViewPlane::halfHeightAtViewPlane, halfHeightAtViewPlane,
                     "halfHeightAtViewPlane");
}

TVgStatus VgViewPlaneCamera_SetCenterX(TVgObject camera, float centerXOnViewPlane) {
    return iSetViewPlaneField(camera, &TViewPlane::centerXOnViewPlane, centerXOnViewPlane, NULL);
}

TVgStatus VgViewPlaneCamera_GetCenterX(TVgObject camera, float *centerXOnViewPlane) {
    return iGetField(camera, kViewPlane, &TViewPlane::centerXOnViewPlane, centerXOnViewPlane, "centerXOnViewPlane");
}

TVgStatus VgViewPlaneCamera_SetCenterY(TVgObject camera, float centerYOnViewPlane) {
    return iSetViewPlaneField(camera, &TViewPlane::centerYOnViewPlane, centerYOnViewPlane, NULL);
}

TVgStatus VgViewPlaneCamera_GetCenterY(TVgObject camera, float *centerYOnViewPlane) {
    return iGetField(camera, kViewPlane, &TViewPlane::centerYOnViewPlane, centerYOnViewPlane, "centerYOnViewPlane");
}

/* Orthographic camera ----------------------------------------------------- */

TVgObject VgOrthographicCamera_New(const TVgOrthographicCameraData *orthographicData) {
    return iNew(orthographicData, "orthographicData", ZiOrthographicCamera_CheckData, ZiOrthographicCamera_New);
}

TVgStatus VgOrthographicCamera_SetData(TVgObject camera, const TVgOrthographicCameraData *cameraData) {
    return iSetData(camera, kOrthographic, cameraData, ZiOrthographicCamera_CheckData, ZiOrthographicCamera_SetData);
}

TVgStatus VgOrthographicCamera_GetData(TVgObject camera, TVgOrthographicCameraData *cameraData) {
    return iGetData(camera, kOrthographic, cameraData, ZiOrthographicCamera_GetData);
}

/* A side is compared with the opposite side as the camera holds it now: the
 * first must stay below the second. */
static TVgStatus iSetSide(TVgObject camera, float TOrthographic::*side, float value, float TOrthographic::*lower,
                          float TOrthographic::*upper, const char *refusal) {
    if (!iCheck_Kind(camera, kOrthographic)) return kVgFailure;
    TOrthographic box = *(const TOrthographic *)ZiCamera_GetKindData(camera, kOrthographic);
    box.*side = value;
    if (!(box.*lower < box.*upper)) return iRefuse(refusal);
    return iSetField(camera, kOrthographic, side, value);
}

TVgStatus VgOrthographicCamera_SetLeft(TVgObject camera, float left) {
    return iSetSide(camera, &TOrthographic::left, left, &TOrthographic::left, &TOrthographic::right,
                    "left must be < right.");
}

TVgStatus VgOrthographicCamera_GetLeft(TVgObject camera, float *left) {
    return iGetField(camera, kOrthographic, &TOrthographic::left, left, "left");
}

TVgStatus VgOrthographicCamera_SetTop(TVgObject camera, float top) {
    return iSetSide(camera, &TOrthographic::top, top, &TOrthographic::bottom, &TOrthographic::top,
                    "top must be > bottom.");
}

TVgStatus VgOrthographicCamera_GetTop(TVgObject camera, float *top) {
    return iGetField(camera, kOrthographic, &TOrthographic::top, top, "top");
}

TVgStatus VgOrthographicCamera_SetRight(TVgObject camera, float right) {
    return iSetSide(camera, &TOrthographic::right, right, &TOrthographic::left, &TOrthographic::right,
                    "right must be > left");
}

TVgStatus VgOrthographicCamera_GetRight(TVgObject camera, float *right) {
    return iGetField(camera, kOrthographic, &TOrthographic::right, right, "right");
}

TVgStatus VgOrthographicCamera_SetBottom(TVgObject camera, float bottom) {
    return iSetSide(camera, &TOrthographic::bottom, bottom, &TOrthographic::bottom, &TOrthographic::top,
                    "bottom must be < top.");
}

TVgStatus VgOrthographicCamera_GetBottom(TVgObject camera, float *bottom) {
    return iGetField(camera, kOrthographic, &TOrthographic::bottom, bottom, "bottom");
}

}  // extern "C"
