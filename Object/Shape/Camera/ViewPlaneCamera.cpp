/*
 * The view-plane camera: a perspective camera given by a rectangle on a
 * plane in front of it, whose centre may lie off the viewing axis (sheared,
 * off-axis projections).
 */
#include "Object/Shape/Camera/Camera.h"

#include "VgErrors.h"

#include "System/ErrorManager.h"

namespace {

TVgXObjectClass gViewPlaneCameraClass;

// The kind's checkKind slot hands over an untyped record; this casts it back for the typed check.
TVgBoolean iCheckKind(const void *record) {
    return ZiViewPlaneCamera_CheckData((const TVgViewPlaneCameraData *)record);
}

}  // namespace

const TVgCameraKind ZcViewPlaneCameraKind =
    ZiCameraKind_Make(&gViewPlaneCameraClass, kVgCameraTypeViewPlane, "ViewPlaneCamera", sizeof(TVgViewPlaneCameraData),
                      "cameraData", iCheckKind, ZiViewPlaneCamera_BuildMatrices);

extern "C" {

TVgObject ZiViewPlaneCamera_New(const TVgViewPlaneCameraData *cameraData) {
    return TVgKindFrame<ZcViewPlaneCameraKind>::NewObject(cameraData);
}

TVgBoolean ZiViewPlaneCamera_CheckRecord(const TVgViewPlaneCameraData *cameraData) {
    return ZiCameraKind_CheckRecord(&ZcViewPlaneCameraKind, cameraData);
}

TVgStatus ZiViewPlaneCamera_RegisterClass(void) { return TVgKindFrame<ZcViewPlaneCameraKind>::Register(); }

// NULL for a camera of another kind, which the matrix build below relies on to refuse it.
TVgViewPlaneCameraData *ZiViewPlaneCamera_GetPrivate(TVgObject camera) {
    return (TVgViewPlaneCameraData *)ZiCamera_GetKindData(camera, kVgCameraTypeViewPlane);
}

TVgStatus ZiViewPlaneCamera_GetData(TVgObject camera, TVgViewPlaneCameraData *cameraData) {
    return ZiCamera_GetKindRecord(camera, kVgCameraTypeViewPlane, cameraData, sizeof *cameraData);
}

// Replaces the whole record, placement and range included, so a caller changing one field reads
// the record first.
TVgStatus ZiViewPlaneCamera_SetData(TVgObject camera, const TVgViewPlaneCameraData *cameraData) {
    return ZiCamera_SetKindRecord(camera, kVgCameraTypeViewPlane, cameraData, sizeof *cameraData);
}

// The centre of the rectangle is not checked, since it may lie anywhere, on either side of the
// axis; it only appears in numerators below. The three fields tested must be positive for the
// scales to be finite and keep their sign.
TVgBoolean ZiViewPlaneCamera_CheckData(const TVgViewPlaneCameraData *cameraData) {
    const char *refusal = NULL;
    // Written as negated comparisons so that a NaN is refused along with zero and negative values.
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
    // The record is checked again at each build, because ZiViewPlaneCamera_SetData stores whatever
    // it is given.
    if (c == NULL || !ZiViewPlaneCamera_CheckData(c)) return kVgFailure;
    if (ZiCamera_ComputeWorldToView(worldToView, &c->cameraData.placement) != kVgSuccess) return kVgFailure;
    // The view plane's distance d is independent of hither and yon; it only fixes where the
    // rectangle is measured.
    const float h = c->cameraData.range.hither, Y = c->cameraData.range.yon, d = c->viewPlane;
    const float hw = c->halfWidthAtViewPlane, hh = c->halfHeightAtViewPlane;
    const float cx = c->centerXOnViewPlane, cy = c->centerYOnViewPlane;
    // A rectangle at distance d grows by Y / d on its way to yon, hence the factor d / Y. The
    // third row shears by depth to bring the centre onto the axis. With d = 2, Y = 10, hw = 1 and
    // cx = 0.5, the right edge 1.5 reaches x = 7.5 at yon: 7.5 * 0.2 - 10 * 0.05 = 1, and the left
    // edge gives -1.
    const TVgMatrix4x4 s = {{{d / (Y * hw), 0.0f, 0.0f, 0.0f},
                             {0.0f, d / (Y * hh), 0.0f, 0.0f},
                             {cx / (Y * hw), cy / (Y * hh), 1.0f / Y, 0.0f},
                             {0.0f, 0.0f, 0.0f, 1.0f}}};
    // S does not depend on hither, which enters only here, through the depth mapping.
    ZiCamera_ComposePerspective(&s, h, Y, viewToFrustum);
    return kVgSuccess;
}

}  // extern "C"
