/*
 * The view-angle-aspect camera: a perspective camera given by its full view
 * angle across the picture's shorter side and the picture's aspect ratio.
 */
#include "Object/Shape/Camera/Camera.h"

#include "VgErrors.h"
#include "VgMath.h"

#include "System/ErrorManager.h"

#include <math.h>

namespace {

TVgXObjectClass gViewAngleAspectCameraClass;

// Matches the typed check to the kind's checkKind slot, which passes the record as an untyped
// pointer.
TVgBoolean iCheckKind(const void *record) {
    return ZiViewAngleAspectCamera_CheckData((const TVgViewAngleAspectCameraData *)record);
}

}  // namespace

// The size is that of the whole record, shared camera data included, because the frame copies the
// record in one piece.
const TVgCameraKind ZcViewAngleAspectCameraKind = ZiCameraKind_Make(
    &gViewAngleAspectCameraClass, kVgCameraTypeViewAngleAspect, "ViewAngleAspectCamera",
    sizeof(TVgViewAngleAspectCameraData), "cameraData", iCheckKind, ZiViewAngleAspectCamera_BuildMatrices);

extern "C" {

TVgObject ZiViewAngleAspectCamera_New(const TVgViewAngleAspectCameraData *cameraData) {
    return TVgKindFrame<ZcViewAngleAspectCameraKind>::NewObject(cameraData);
}

// Covers the shared camera data as well, whereas ZiViewAngleAspectCamera_CheckData looks at the
// angle and the aspect ratio alone.
TVgBoolean ZiViewAngleAspectCamera_CheckRecord(const TVgViewAngleAspectCameraData *cameraData) {
    return ZiCameraKind_CheckRecord(&ZcViewAngleAspectCameraKind, cameraData);
}

TVgStatus ZiViewAngleAspectCamera_RegisterClass(void) { return TVgKindFrame<ZcViewAngleAspectCameraKind>::Register(); }

TVgViewAngleAspectCameraData *ZiViewAngleAspectCamera_GetPrivate(TVgObject camera) {
    return (TVgViewAngleAspectCameraData *)ZiCamera_GetKindData(camera, kVgCameraTypeViewAngleAspect);
}

TVgStatus ZiViewAngleAspectCamera_GetData(TVgObject camera, TVgViewAngleAspectCameraData *cameraData) {
    return ZiCamera_GetKindRecord(camera, kVgCameraTypeViewAngleAspect, cameraData, sizeof *cameraData);
}

// Copies the record in without checking the angle or ratio; the matrix build checks them again
// before using them.
TVgStatus ZiViewAngleAspectCamera_SetData(TVgObject camera, const TVgViewAngleAspectCameraData *cameraData) {
    return ZiCamera_SetKindRecord(camera, kVgCameraTypeViewAngleAspect, cameraData, sizeof *cameraData);
}

TVgBoolean ZiViewAngleAspectCamera_CheckData(const TVgViewAngleAspectCameraData *cameraData) {
    const char *refusal = NULL;
    // Each test is a negated comparison, so a NaN, for which every comparison is false, is refused
    // too. The chain stops at the first bad field, so only one error is posted.
    if (!(cameraData->fov > 0.0f))
        refusal = "fov must be > 0.0.";
    else if (!(cameraData->fov < kVgPi))
        refusal = "fov must be < kVgPi.";
    else if (!(cameraData->aspectRatioXToY > 0.0f))
        refusal = "aspectRatioXToY must be > 0.0.";
    if (refusal == NULL) return kVgTrue;
    ZmError_Post(kVgErrorParameterOutOfRange, refusal);
    return kVgFalse;
}

/* The view angle spans the height of a picture at least as wide as high, and
 * the width of one higher than wide; S scales the frustum to the yon plane's
 * square. */
TVgStatus ZiViewAngleAspectCamera_BuildMatrices(TVgObject camera, TVgMatrix4x4 *worldToView,
                                                TVgMatrix4x4 *viewToFrustum) {
    const TVgViewAngleAspectCameraData *d = ZiViewAngleAspectCamera_GetPrivate(camera);
    // The check is repeated here because the setter accepts any record, and the tangent and
    // divisions below rely on its limits.
    if (d == NULL || !ZiViewAngleAspectCamera_CheckData(d)) return kVgFailure;
    if (ZiCamera_ComputeWorldToView(worldToView, &d->cameraData.placement) != kVgSuccess) return kVgFailure;
    const float h = d->cameraData.range.hither, Y = d->cameraData.range.yon, a = d->aspectRatioXToY;
    // The angle is the full one, so half of it lies on each side of the axis. With fov between 0
    // and pi the half stays below a right angle, where the tangent is positive and finite.
    const float t = tanf(d->fov * 0.5f);
    float tx, ty;
    // Both branches keep tx / ty equal to the aspect ratio, and the shorter side gets t. With t =
    // 1, a ratio of 2 gives tx = 2 and ty = 1, while 0.5 gives tx = 1 and ty = 2.
    if (a >= 1.0f) {
        ty = t;
        tx = a * ty;
    } else {
        tx = t;
        ty = tx / a;
    }
    // At the yon plane the picture reaches Y * tx sideways and Y * ty upwards, so dividing by
    // these puts its edges at 1. With Y = 10 and tx = 2, x = 20 becomes 1, and z = -10 becomes -1.
    const TVgMatrix4x4 s = {{{1.0f / (Y * tx), 0.0f, 0.0f, 0.0f},
                             {0.0f, 1.0f / (Y * ty), 0.0f, 0.0f},
                             {0.0f, 0.0f, 1.0f / Y, 0.0f},
                             {0.0f, 0.0f, 0.0f, 1.0f}}};
    // S leaves w at 1, and the projection then supplies the perspective divide: with yon at 10, a
    // point at z = -5 gets w = 0.5, so its scaled x and y double.
    ZiCamera_ComposePerspective(&s, h, Y, viewToFrustum);
    return kVgSuccess;
}

}  // extern "C"
