/*
 * Exported entry points of the draw region interface that renderer plug-ins
 * draw through: a region's offsets, scales, transform and clip state, its
 * start and end, and the renderer's private slot on it.
 */
#include "VgDrawRegion.h"

#include "Object/DrawContext/DrawRegion.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

extern "C" {

// Wraps each internal draw region call in the same shell. The region handle is tested first, then
// the out pointers where there are any, and only then is the library entered, so a failed test has
// no entry to undo. Once entry is granted, the result is held in a local so that ZiStub_Leave runs
// before the return. Most exports pass on the internal status as it stands, while the start and
// end calls turn a truth value into one. These functions keep no state of their own; a renderer
// refers to its region through the handle on each call.
TVgStatus VgXDrawRegion_GetDeviceScaleX(TVgXDrawRegion drawRegion, float *deviceScaleX) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    if (!ZmStub_CheckPointer(deviceScaleX, "deviceScaleX")) return kVgFailure;
    // A refused entry returns at once and must not reach ZiStub_Leave, which pairs only with an
    // entry that succeeded.
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_GetDeviceScaleX(drawRegion, deviceScaleX);
    ZiStub_Leave();
    return result;
}

TVgStatus VgXDrawRegion_GetDeviceScaleY(TVgXDrawRegion drawRegion, float *deviceScaleY) {
    // When the region check fails the out pointer is not looked at, so a call with both arguments
    // bad stops at the region.
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    if (!ZmStub_CheckPointer(deviceScaleY, "deviceScaleY")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_GetDeviceScaleY(drawRegion, deviceScaleY);
    ZiStub_Leave();
    return result;
}

TVgStatus VgXDrawRegion_GetDeviceOffsetX(TVgXDrawRegion drawRegion, float *deviceOffsetX) {
    // The tests run outside the entry guard; moving one below ZiStub_Enter would mean adding a
    // ZiStub_Leave to its failure path.
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    if (!ZmStub_CheckPointer(deviceOffsetX, "deviceOffsetX")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_GetDeviceOffsetX(drawRegion, deviceOffsetX);
    ZiStub_Leave();
    return result;
}

TVgStatus VgXDrawRegion_GetDeviceOffsetY(TVgXDrawRegion drawRegion, float *deviceOffsetY) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    if (!ZmStub_CheckPointer(deviceOffsetY, "deviceOffsetY")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_GetDeviceOffsetY(drawRegion, deviceOffsetY);
    ZiStub_Leave();
    return result;
}

TVgStatus VgXDrawRegion_GetWindowScaleX(TVgXDrawRegion drawRegion, float *windowScaleX) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    // The quoted text names the tested parameter, so renaming a parameter means changing the text
    // with it.
    if (!ZmStub_CheckPointer(windowScaleX, "windowScaleX")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_GetWindowScaleX(drawRegion, windowScaleX);
    ZiStub_Leave();
    return result;
}

TVgStatus VgXDrawRegion_GetWindowScaleY(TVgXDrawRegion drawRegion, float *windowScaleY) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    if (!ZmStub_CheckPointer(windowScaleY, "windowScaleY")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_GetWindowScaleY(drawRegion, windowScaleY);
    ZiStub_Leave();
    return result;
}

TVgStatus VgXDrawRegion_GetWindowOffsetX(TVgXDrawRegion drawRegion, float *windowOffsetX) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    if (!ZmStub_CheckPointer(windowOffsetX, "windowOffsetX")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_GetWindowOffsetX(drawRegion, windowOffsetX);
    // Leave comes after the internal call has written the caller's float, so both the value and
    // the status are settled before the guard is given up.
    ZiStub_Leave();
    return result;
}

TVgStatus VgXDrawRegion_GetWindowOffsetY(TVgXDrawRegion drawRegion, float *windowOffsetY) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    if (!ZmStub_CheckPointer(windowOffsetY, "windowOffsetY")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_GetWindowOffsetY(drawRegion, windowOffsetY);
    ZiStub_Leave();
    return result;
}

// The return value tells only whether the query worked; the answer itself goes through isActive.
// When a test or the entry fails nothing is written there, so a caller must look at the status
// before it reads the flag.
TVgStatus VgXDrawRegion_IsActive(TVgXDrawRegion drawRegion, TVgBoolean *isActive) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    if (!ZmStub_CheckPointer(isActive, "isActive")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_IsActive(drawRegion, isActive);
    ZiStub_Leave();
    return result;
}

// The pointer test covers the address of the caller's variable, not the handle stored in it, so
// whatever the variable held before does not matter. The handle that comes back has the same type
// as the argument, which lets a caller step from region to region.
TVgStatus VgXDrawRegion_GetNextRegion(TVgXDrawRegion drawRegion, TVgXDrawRegion *nextDrawRegion) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    if (!ZmStub_CheckPointer(nextDrawRegion, "nextDrawRegion")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_GetNextRegion(drawRegion, nextDrawRegion);
    ZiStub_Leave();
    return result;
}

TVgStatus VgXDrawRegion_Start(TVgXDrawRegion drawRegion, uint32_t flags, TVgXDrawRegionDescriptor **descriptor) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    if (!ZmStub_CheckPointer(descriptor, "descriptor")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    // ZiDrawRegion_Start answers true or false, so the answer is mapped to a status here. The NULL
    // fills the image argument, as this form of start hands out a descriptor only.
    TVgStatus result = ZiDrawRegion_Start(drawRegion, flags, descriptor, NULL) ? kVgSuccess : kVgFailure;
    ZiStub_Leave();
    return result;
}

// Uses the same internal start as VgXDrawRegion_Start, but passes the caller's image address
// instead of NULL. Both destinations are tested before the start, so a region is not started when
// there is nowhere to put the descriptor or the image.
TVgStatus VgXDrawRegion_StartAccessToImageBuffer(TVgXDrawRegion drawRegion, uint32_t flags,
                                                 TVgXDrawRegionDescriptor **descriptor, void **image) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    if (!ZmStub_CheckPointer(descriptor, "descriptor")) return kVgFailure;
    // Tested after descriptor: if both are NULL, the call stops at descriptor and this test does
    // not run.
    if (!ZmStub_CheckPointer(image, "image")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_Start(drawRegion, flags, descriptor, image) ? kVgSuccess : kVgFailure;
    ZiStub_Leave();
    return result;
}

// Takes the region alone, with no descriptor or image to give back. Whether the region was started
// is not tested here; a false answer from ZiDrawRegion_End comes back as kVgFailure.
TVgStatus VgXDrawRegion_End(TVgXDrawRegion drawRegion) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_End(drawRegion) ? kVgSuccess : kVgFailure;
    ZiStub_Leave();
    return result;
}

// Gives the caller the address of a matrix rather than filling one it owns, so the caller supplies
// only a pointer variable. The scale and offset getters differ: they write a float into the
// caller's own storage.
TVgStatus VgXDrawRegion_GetDeviceTransform(TVgXDrawRegion drawRegion, TVgMatrix4x4 **deviceTransform) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    if (!ZmStub_CheckPointer(deviceTransform, "deviceTransform")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_GetDeviceTransform(drawRegion, deviceTransform);
    ZiStub_Leave();
    return result;
}

TVgStatus VgXDrawRegion_GetClipFlags(TVgXDrawRegion drawRegion, TVgXClipMaskState *clipMaskState) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    // This is the destination for the state, so only a missing address is refused; the value
    // already in it plays no part.
    if (!ZmStub_CheckPointer(clipMaskState, "clipMaskState")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_GetClipFlags(drawRegion, clipMaskState);
    ZiStub_Leave();
    return result;
}

TVgStatus VgXDrawRegion_GetClipMask(TVgXDrawRegion drawRegion, TVgBitmap **clipMask) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    // As with the device transform, the caller receives a pointer, here to a bitmap, and the test
    // is on the variable that will hold it.
    if (!ZmStub_CheckPointer(clipMask, "clipMask")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_GetClipMask(drawRegion, clipMask);
    ZiStub_Leave();
    return result;
}

TVgStatus VgXDrawRegion_GetRendererPrivate(TVgXDrawRegion drawRegion, void **rendererPrivate) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    // Tests the address of the caller's void pointer, not the private data, so an empty slot is
    // not mistaken for a bad argument.
    if (!ZmStub_CheckPointer(rendererPrivate, "rendererPrivate")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_GetRendererPrivate(drawRegion, rendererPrivate);
    ZiStub_Leave();
    return result;
}

// The data and its delete method travel in one call, and neither is tested here, so NULL for
// either reaches ZiDrawRegion_SetRendererPrivate. If the region check or the entry fails, the
// setter has not run and the caller still holds its data.
TVgStatus VgXDrawRegion_SetRendererPrivate(TVgXDrawRegion drawRegion, void *rendererPrivate,
                                           TVgXDrawRegionRendererPrivateDeleteMethod deleteMethod) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawRegion_SetRendererPrivate(drawRegion, rendererPrivate, deleteMethod);
    ZiStub_Leave();
    return result;
}

TVgStatus VgXDrawRegion_SetUseDefaultRendererFlag(TVgXDrawRegion drawRegion, TVgBoolean flag) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    // The flag is passed on as given, with no range test in this function.
    TVgStatus result = ZiDrawRegion_SetUseDefaultRendererFlag(drawRegion, flag);
    ZiStub_Leave();
    return result;
}

TVgStatus VgXDrawRegion_GetUseDefaultRendererFlag(TVgXDrawRegion drawRegion, TVgBoolean *useDefaultRenderingFlag) {
    if (!ZmStub_CheckDrawRegion(drawRegion)) return kVgFailure;
    if (!ZmStub_CheckPointer(useDefaultRenderingFlag, "useDefaultRenderingFlag")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    // The flag is written through the pointer while the status is returned, so a kVgFalse setting
    // can be told from a failed call.
    TVgStatus result = ZiDrawRegion_GetUseDefaultRendererFlag(drawRegion, useDefaultRenderingFlag);
    ZiStub_Leave();
    return result;
}

}  // extern "C"
