/*
 * The orthographic camera: a parallel projection given by the sides of the
 * box it sees across the viewing direction.
 */
#include "Object/Shape/Camera/Camera.h"

#include "VgErrors.h"

#include "System/ErrorManager.h"

namespace {

// The kind below takes this global's address, not its value, so the kind can be a constant even
// though the class is only registered later.
TVgXObjectClass gOrthographicCameraClass;

// Gives the typed check the untyped signature that the kind's checkKind slot needs; the cast holds
// only for a record of this kind.
TVgBoolean iCheckKind(const void *record) {
    return ZiOrthographicCamera_CheckData((const TVgOrthographicCameraData *)record);
}

}  // namespace

const TVgCameraKind ZcOrthographicCameraKind = ZiCameraKind_Make(
    &gOrthographicCameraClass, kVgCameraTypeOrthographic, "OrthographicCamera", sizeof(TVgOrthographicCameraData),
    "orthographicData", iCheckKind, ZiOrthographicCamera_BuildMatrices);

extern "C" {

TVgObject ZiOrthographicCamera_New(const TVgOrthographicCameraData *cameraData) {
    return TVgKindFrame<ZcOrthographicCameraKind>::NewObject(cameraData);
}

TVgBoolean ZiOrthographicCamera_CheckRecord(const TVgOrthographicCameraData *cameraData) {
    return ZiCameraKind_CheckRecord(&ZcOrthographicCameraKind, cameraData);
}

TVgStatus ZiOrthographicCamera_RegisterClass(void) { return TVgKindFrame<ZcOrthographicCameraKind>::Register(); }

// The pointer leads to the camera's own record, so a write through it skips the invalidation that
// the setter ends with and leaves the cached matrices stale.
TVgOrthographicCameraData *ZiOrthographicCamera_GetPrivate(TVgObject camera) {
    return (TVgOrthographicCameraData *)ZiCamera_GetKindData(camera, kVgCameraTypeOrthographic);
}

TVgStatus ZiOrthographicCamera_GetData(TVgObject camera, TVgOrthographicCameraData *cameraData) {
    return ZiCamera_GetKindRecord(camera, kVgCameraTypeOrthographic, cameraData, sizeof *cameraData);
}

// Stores the sides unchecked; a bad box is still refused by ZiOrthographicCamera_CheckData when
// the matrices are built.
TVgStatus ZiOrthographicCamera_SetData(TVgObject camera, const TVgOrthographicCameraData *cameraData) {
    return ZiCamera_SetKindRecord(camera, kVgCameraTypeOrthographic, cameraData, sizeof *cameraData);
}

TVgBoolean ZiOrthographicCamera_CheckData(const TVgOrthographicCameraData *cameraData) {
    // Both comparisons are strict, so r - l and t - b can divide in the matrix below; equal sides
    // fail, and so does a NaN.
    if (cameraData->left < cameraData->right && cameraData->bottom < cameraData->top) return kVgTrue;
    ZmError_Post(kVgErrorParameterOutOfRange, "left must be < right and bottom must be < top.");
    return kVgFalse;
}

/* Written directly: x and y from the box's sides onto -1..1, depth from 0
 * at hither to -1 at yon, w left at 1. */
TVgStatus ZiOrthographicCamera_BuildMatrices(TVgObject camera, TVgMatrix4x4 *worldToView, TVgMatrix4x4 *viewToFrustum) {
    const TVgOrthographicCameraData *c = ZiOrthographicCamera_GetPrivate(camera);
    // A camera of another kind gives NULL and fails before either matrix is written.
    if (c == NULL || !ZiOrthographicCamera_CheckData(c)) return kVgFailure;
    if (ZiCamera_ComputeWorldToView(worldToView, &c->cameraData.placement) != kVgSuccess) return kVgFailure;
    // Y - h divides the depth terms, so hither and yon must differ; the kind's own check does not
    // look at them. With h = 1 and Y = 5, z = -1 gives -1/4 + 1/4 = 0 and z = -5 gives -5/4 + 1/4
    // = -1.
    const float h = c->cameraData.range.hither, Y = c->cameraData.range.yon;
    // Points are row vectors, so the offsets sit in the last row. With l = -2 and r = 6 the scale
    // is 0.25 and the offset -0.5, which takes x = -2 to -1 and x = 6 to 1.
    const float l = c->left, t = c->top, r = c->right, b = c->bottom;
    *viewToFrustum = TVgMatrix4x4{{{2.0f / (r - l), 0.0f, 0.0f, 0.0f},
                                   {0.0f, 2.0f / (t - b), 0.0f, 0.0f},
                                   {0.0f, 0.0f, 1.0f / (Y - h), 0.0f},
                                   {-((r + l) / (r - l)), -((b + t) / (t - b)), h / (Y - h), 1.0f}}};
    return kVgSuccess;
}

}  // extern "C"
