/*
 * The wireframe renderer's drawing state: the style and attribute updates,
 * the chain of matrices from local coordinates to device pixels, the device
 * transform and clip bounds of each region, and the camera in local
 * coordinates that the facing test of faces reads.
 */
#include "Object/Renderer/WF/WireFrame.h"

#include "VgAttribute.h"
#include "VgStyle.h"

#include "Math/LU.h"
#include "Math/Matrix.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Object/DrawContext/DrawRegion.h"
#include "Object/Shape/Camera/Camera.h"
#include "Object/SharedObject.h"
#include "System/Assertion.h"

#include <math.h>

namespace {

TVgWireFramePrivate *iPrivate(void *wPriv) { return (TVgWireFramePrivate *)wPriv; }

/* The common checks of an update: false when there is nothing to do. A
 * view passes no data for a state it cannot give; nothing changes then. */
bool iUpdate_Check(TVgObject view, void *wPriv, const void *data) {
    ZmAssert(view != NULL);
    if (!ZmAssert(wPriv != NULL)) return false;
    return ZmAssert(data != NULL);
}

void iRelease(TVgObject *slot) {
    if (*slot == NULL) return;
    ZiObject_Dispose(*slot);
    *slot = NULL;
}

void iSetFlag(uint32_t *flags, uint32_t bit, bool on) { *flags = on ? (*flags | bit) : (*flags & ~bit); }

/* Halves away from zero. */
float iNearest(float v) { return (float)(v >= 0.0f ? trunc((double)v + 0.5) : trunc((double)v - 0.5)); }

void iCopy3x3(const TVgMatrix4x4 *m, TVgMatrix3x3 *a) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) a->value[r][c] = m->value[r][c];
}

/* The world view direction in local coordinates, d A^-1 for A the 3x3 part
 * of local-to-world: a local normal n faces the viewer exactly when
 * n . d A^-1 has the sign of the world normal's n A^-T . d. */
bool iOrthographic_LocalViewVector(TVgWFRenderInfo *ri, const TVgVector3D &d) {
    TVgMatrix4x4 inverse;
    TVgMatrix3x3 a, aInverse;
    if (ZiMatrix4x4_Invert(&ri->localToWorld, &inverse) == NULL) return false;
    iCopy3x3(&ri->localToWorld, &a);
    if (ZiMatrix3x3_Invert(&a, &aInverse) == NULL) return false;
    const float(&m)[3][3] = aInverse.value;
    TVgVector4D v = {d.x * m[0][0] + d.y * m[1][0] + d.z * m[2][0], d.x * m[0][1] + d.y * m[1][1] + d.z * m[2][1],
                     d.x * m[0][2] + d.y * m[1][2] + d.z * m[2][2], 1.0f};
    ZiVector4D_Normalize(&v, &ri->localViewVector);
    ri->localToWorldRank = 3;
    return true;
}

}  // namespace

extern "C" {

/* Style and attribute updates ------------------------------------------------ */

TVgStatus ZiWFPipeline_UpdateDiffuseColor(TVgObject view, void *wPriv, const void *data) {
    if (iUpdate_Check(view, wPriv, data)) iPrivate(wPriv)->diffuseColor = *(const TVgColorRGB *)data;
    return kVgSuccess;
}

TVgStatus ZiWFPipeline_UpdateHighlightState(TVgObject view, void *wPriv, const void *data) {
    ZmAssert(view != NULL);
    if (!ZmAssert(wPriv != NULL)) return kVgSuccess;
    iPrivate(wPriv)->highlightState = data ? *(const uint32_t *)data : 0;
    return kVgSuccess;
}

TVgStatus ZiWFPipeline_UpdateBackfacingStyle(TVgObject view, void *wPriv, const void *data) {
    if (iUpdate_Check(view, wPriv, data))
        iSetFlag(&iPrivate(wPriv)->renderInfo.styleFlags, ZcWFStyleFlagCulled,
                 *(const TVgBackfacingStyle *)data == kVgBackfacingStyleCulled);
    return kVgSuccess;
}

TVgStatus ZiWFPipeline_UpdateOrientationStyle(TVgObject view, void *wPriv, const void *data) {
    if (iUpdate_Check(view, wPriv, data))
        iSetFlag(&iPrivate(wPriv)->renderInfo.styleFlags, ZcWFStyleFlagClockwise,
                 *(const TVgOrientationStyle *)data == kVgOrientationStyleClockwise);
    return kVgSuccess;
}

TVgStatus ZiWFPipeline_UpdateFillStyle(TVgObject view, void *wPriv, const void *data) {
    if (iUpdate_Check(view, wPriv, data)) iPrivate(wPriv)->fillStyle = *(const TVgFillStyle *)data;
    return kVgSuccess;
}

/* The new set is taken before the old one is released, so the same set
 * survives its own update. */
TVgStatus ZiWFPipeline_UpdateHighlightStyle(TVgObject view, void *wPriv, const void *data) {
    if (!iUpdate_Check(view, wPriv, data)) return kVgSuccess;
    TVgWireFramePrivate *w = iPrivate(wPriv);
    TVgObject set = *(const TVgObject *)data;
    if (set) set = ZiShared_GetReference(set);
    iRelease(&w->highlightStyle);
    w->highlightStyle = set;
    return kVgSuccess;
}

/* Matrix updates ------------------------------------------------------------- */

TVgStatus ZiWFPipeline_UpdateLocalToWorld(TVgObject view, void *wPriv, const TVgMatrix4x4 *matrix) {
    if (!iUpdate_Check(view, wPriv, matrix)) return kVgSuccess;
    TVgWFRenderInfo *ri = &iPrivate(wPriv)->renderInfo;
    ri->localToWorld = *matrix;
    ZiMatrix4x4_Multiply(&ri->localToWorld, &ri->worldToFrustum, &ri->localToFrustum);
    ZiMatrix4x4_Multiply(&ri->localToFrustum, &ri->frustumToDevice, &ri->localToDevice);
    const TVgCameraPlacement &placement = ri->cameraPlacement;
    if (ri->cameraType == kVgCameraTypeOrthographic) {
        const TVgVector3D d = {placement.cameraLocation.x - placement.pointOfInterest.x,
                               placement.cameraLocation.y - placement.pointOfInterest.y,
                               placement.cameraLocation.z - placement.pointOfInterest.z};
        const TVgVector4D v = {d.x, d.y, d.z, 1.0f};
        ZiVector4D_Normalize(&v, &ri->worldViewVector);
        if (!iOrthographic_LocalViewVector(ri, d)) ZiWFPipeline_SetupSingularTransform(ri, kVgTrue);
    } else {
        ri->worldEye = {placement.cameraLocation.x, placement.cameraLocation.y, placement.cameraLocation.z, 1.0f};
        TVgMatrix4x4 inverse;
        if (ZiMatrix4x4_Invert(&ri->localToWorld, &inverse) != NULL) {
            TVgRationalPoint4D eye;
            ZiRationalPoint4D_Transform(&ri->worldEye, &inverse, &eye);
            const float r = 1.0f / eye.w;
            ri->localEye = {eye.x * r, eye.y * r, eye.z * r, 1.0f};
            ri->localToWorldRank = 3;
        } else {
            ZiWFPipeline_SetupSingularTransform(ri, kVgFalse);
        }
    }
    return kVgSuccess;
}

/* The renderer builds local-to-frustum itself and keeps the frame's
 * world-to-frustum. */
TVgStatus ZiWFPipeline_UpdateLocalToFrustum(TVgObject view, void *wPriv, const TVgMatrix4x4 *) {
    ZmAssert(view != NULL);
    ZmAssert(wPriv != NULL);
    return kVgSuccess;
}

TVgStatus ZiWFPipeline_UpdateWorldToFrustum(TVgObject view, void *wPriv, const TVgMatrix4x4 *) {
    ZmAssert(view != NULL);
    ZmAssert(wPriv != NULL);
    return kVgSuccess;
}

/* A local-to-world transform that flattens the geometry into a plane keeps
 * faces facing by the orientation of their flattened image; one of lower
 * rank turns the facing test off. */
void ZiWFPipeline_SetupSingularTransform(TVgWFRenderInfo *ri, TVgBoolean isOrthographic) {
    TVgMatrix3x3 reduced;
    iCopy3x3(&ri->localToWorld, &reduced);
    int32_t order[3], rank = 0;
    float sign = 1.0f;
    ZiMatrix3x3_ComputeRank(&reduced, order, &sign, &rank);
    ri->localToWorldRank = (uint32_t)rank;
    if (rank == 2 &&
        ZiMatrix_ComputeFlatLand(&ri->localToWorld, &reduced, isOrthographic, &ri->worldViewVector,
                                 (const TVgVector4D *)&ri->worldEye, &ri->localViewVector, &ri->flatLandPlane))
        return;
    ri->localViewVector = {0.0f, 0.0f, 1.0f, 0.0f};
    ri->flatLandPlane.normal = {0.0f, 0.0f, 1.0f};
    ri->flatLandPlane.constant = 0.0f;
}

/* Frame helpers -------------------------------------------------------------- */

void ZiWFPipeline_ResetStyleState(TVgWireFramePrivate *wfPriv) {
    if (!ZmAssert(wfPriv != NULL)) return;
    wfPriv->fillStyle = kVgFillStyleFilled;
    iRelease(&wfPriv->highlightStyle);
    wfPriv->highlightState = 0;
    wfPriv->diffuseColor = {0.5f, 0.5f, 0.5f};
}

void ZiWFPipeline_SetCamera(TVgWireFramePrivate *wfPriv, TVgObject camera) {
    if (!ZmAssert(wfPriv != NULL)) return;
    ZmAssert(camera != NULL);
    TVgWFRenderInfo *ri = &wfPriv->renderInfo;
    iRelease(&wfPriv->camera);
    wfPriv->camera = camera ? ZiShared_GetReference(camera) : NULL;
    ri->cameraType = ZiCamera_IsCamera(camera) ? ZiCamera_GetType(camera) : 0;
    if (ri->cameraType != 0) ZiCamera_GetPlacement(camera, &ri->cameraPlacement);
    ri->styleFlags = 0;
    ZiMatrix4x4_SetIdentity(&ri->localToWorld);
    ZiMatrix4x4_SetIdentity(&ri->localToFrustum);
    ZiMatrix4x4_SetIdentity(&ri->worldToFrustum);
    ZiMatrix4x4_SetIdentity(&ri->localToDevice);
    ZiMatrix4x4_SetIdentity(&ri->frustumToDevice);
    ZiMatrix3x3_SetIdentity(&ri->normalMatrix);
}

void ZiWFPipeline_ReleaseFrameObjects(TVgWireFramePrivate *wfPriv) {
    if (!ZmAssert(wfPriv != NULL)) return;
    iRelease(&wfPriv->highlightStyle);
    iRelease(&wfPriv->camera);
}

/* frustumToDevice maps the frustum onto the region's pixel positions, first
 * to last; the clip bounds come from the region's own device transform,
 * which maps it onto the pixel edges, or else from the region's box. */
TVgBoolean ZiWFPipeline_SetupDeviceTransform(TVgWFRenderInfo *ri) {
    ZiMatrix4x4_SetIdentity(&ri->localToDevice);
    ZiMatrix4x4_SetIdentity(&ri->frustumToDevice);
    float ox = 0.0f, oy = 0.0f, sx = 1.0f, sy = 1.0f;
    ZiDrawRegion_GetDeviceOffsetX(ri->drawRegion, &ox);
    ZiDrawRegion_GetDeviceOffsetY(ri->drawRegion, &oy);
    ZiDrawRegion_GetWindowScaleX(ri->drawRegion, &sx);
    ZiDrawRegion_GetWindowScaleY(ri->drawRegion, &sy);
    const float left = ox, right = ox + sx - 1.0f, top = oy, bottom = oy + sy - 1.0f;
    float(&f)[4][4] = ri->frustumToDevice.value;
    f[0][0] = (right - left) / 2.0f;
    f[3][0] = f[0][0] + left;
    f[1][1] = -(bottom - top) / 2.0f;
    f[3][1] = top - f[1][1];
    f[2][2] = 1.0f;
    f[3][2] = 0.0f;
    ZiMatrix4x4_Multiply(&ri->localToFrustum, &ri->frustumToDevice, &ri->localToDevice);
    TVgMatrix4x4 *deviceTransform = NULL;
    if (ZiDrawRegion_GetDeviceTransform(ri->drawRegion, &deviceTransform) == kVgSuccess && deviceTransform) {
        ZiWFPipeline_ComputeClipPlanes(deviceTransform, ri->clipPlanesInDC);
        return kVgTrue;
    }
    const float box[ZcClipBoundCount] = {left, right, top, bottom, -1.0f, 0.0f};
    for (int i = 0; i < ZcClipBoundCount; ++i) ri->clipPlanesInDC[i] = box[i];
    return kVgFalse;
}

void ZiWFPipeline_ComputeClipPlanes(const TVgMatrix4x4 *deviceTransform, float clipPlanes[ZcClipBoundCount]) {
    const TVgPoint3D corners[2] = {{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 0.0f}};
    TVgRationalPoint4D q[2];
    ZiPoint3D_To4DTransformArray(corners, deviceTransform, q, 2, sizeof(TVgPoint3D), sizeof(TVgRationalPoint4D));
    clipPlanes[0] = iNearest(q[0].x);
    clipPlanes[1] = iNearest(q[1].x - 1.0f);
    clipPlanes[2] = iNearest(q[1].y);
    clipPlanes[3] = iNearest(q[0].y - 1.0f);
    clipPlanes[4] = q[0].z;
    clipPlanes[5] = q[1].z;
}

}  // extern "C"
