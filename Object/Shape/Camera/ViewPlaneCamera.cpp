/*
 * The view-plane camera: a perspective camera given by a rectangle on a
 * plane in front of it, whose centre may lie off the viewing axis (sheared,
 * off-axis projections).
 */
#include "Object/Shape/Camera/Camera.h"

#include "VgErrors.h"

#include "IO/ObjectIO.h"
#include "System/ErrorManager.h"

namespace {

TVgXObjectClass gViewPlaneCameraClass;

}  // namespace

extern "C" {

TVgObject ZiViewPlaneCamera_Duplicate(TVgObject camera) {
    TVgViewPlaneCameraData data;
    if (ZiViewPlaneCamera_GetData(camera, &data) != kVgSuccess) return NULL;
    return ZiViewPlaneCamera_New(&data);
}

const void *ZiViewPlaneCamera_PeekData(TVgObject camera) { return ZiViewPlaneCamera_GetPrivate(camera); }

/* The scene file methods are the camera records'. */
TVgXFunctionPointer ZiViewPlaneCamera_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeCameraBuildMatrices: return (TVgXFunctionPointer)ZiViewPlaneCamera_BuildMatrices;
        case kVgXMethodTypeObjectCopy: return (TVgXFunctionPointer)ZiViewPlaneCamera_Duplicate;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)ZiViewPlaneCamera_PeekData;
        default: return ZiCameraIO_MetaHandler(kVgCameraTypeViewPlane, methodType);
    }
}

TVgStatus ZiViewPlaneCamera_RegisterClass(void) {
    TVgObjectClassData data;
    ZiObjectClassData_Init(&data, kVgCameraTypeViewPlane, "ViewPlaneCamera", ZiViewPlaneCamera_MetaHandler, NULL, 0);
    gViewPlaneCameraClass = ZiObjectHierarchy_RegisterClassFromData(kVgShapeTypeCamera, &data);
    return gViewPlaneCameraClass ? kVgSuccess : kVgFailure;
}

TVgObject ZiViewPlaneCamera_New(const TVgViewPlaneCameraData *cameraData) {
    return ZiCamera_NewOfKind(gViewPlaneCameraClass, &cameraData->cameraData, sizeof *cameraData);
}

TVgViewPlaneCameraData *ZiViewPlaneCamera_GetPrivate(TVgObject camera) {
    return (TVgViewPlaneCameraData *)ZiCamera_GetKindData(camera, kVgCameraTypeViewPlane);
}

TVgStatus ZiViewPlaneCamera_GetData(TVgObject camera, TVgViewPlaneCameraData *cameraData) {
    return ZiCamera_GetKindRecord(camera, kVgCameraTypeViewPlane, cameraData, sizeof *cameraData);
}

TVgStatus ZiViewPlaneCamera_SetData(TVgObject camera, const TVgViewPlaneCameraData *cameraData) {
    return ZiCamera_SetKindRecord(camera, kVgCameraTypeViewPlane, cameraData, sizeof *cameraData);
}

TVgBoolean ZiViewPlaneCamera_CheckData(const TVgViewPlaneCameraData *cameraData) {
    const char *refusal = NULL;
    if (!(cameraData->viewPlane > 0.0f))
        refusal = "viewPlane must be > 0.0.";
    else if (!(cameraData->halfWidthAtViewPlane > 0.0f))
        refusal = "halfWidthAtViewPlane must be > 0.0.";
    else if (!(cameraData->halfHeightAtViewPlane > 0.0f))
        refusal = "halfHeightAtViewPlane must be > 0.0.";
    if (refusal == NULL) return kVgTrue;
    ZmError_Post(kVgErrorParameterOutOfRange, refusal);
    return kVgFalse;
}

/* S scales and shears the rectangle on the view plane onto the yon plane's
 * square. */
TVgStatus ZiViewPlaneCamera_BuildMatrices(TVgObject camera, TVgMatrix4x4 *worldToView, TVgMatrix4x4 *viewToFrustum) {
    const TVgViewPlaneCameraData *c = ZiViewPlaneCamera_GetPrivate(camera);
    if (c == NULL || !ZiViewPlaneCamera_CheckData(c)) return kVgFailure;
    if (ZiCamera_ComputeWorldToView(worldToView, &c->cameraData.placement) != kVgSuccess) return kVgFailure;
    const float h = c->cameraData.range.hither, Y = c->cameraData.range.yon, d = c->viewPlane;
    const float hw = c->halfWidthAtViewPlane, hh = c->halfHeightAtViewPlane;
    const float cx = c->centerXOnViewPlane, cy = c->centerYOnViewPlane;
    const TVgMatrix4x4 s = {{{d / (Y * hw), 0.0f, 0.0f, 0.0f},
                             {0.0f, d / (Y * hh), 0.0f, 0.0f},
                             {cx / (Y * hw), cy / (Y * hh), 1.0f / Y, 0.0f},
                             {0.0f, 0.0f, 0.0f, 1.0f}}};
    ZiCamera_ComposePerspective(&s, h, Y, viewToFrustum);
    return kVgSuccess;
}

}  // extern "C"
