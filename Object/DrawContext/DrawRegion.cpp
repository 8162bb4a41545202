/*
 * Draw regions: making, emptying and deleting them, the list walks of
 * flush, sync and cancel, the start and end a renderer brackets its drawing
 * with, and the getters behind the exported region interface.
 */
#include "Object/DrawContext/DrawRegion.h"

#include "Math/Matrix.h"
#include "Math/Scalar.h"
#include "Object/DrawContext/DrawContext.h"
#include "Object/DrawContext/RegionClear.h"
#include "System/Assertion.h"
#include "System/Memory.h"

#include <string.h>

namespace {

// Tells by the draw context's type whether the region lies on a DirectDraw surface.
// ZiDrawRegion_Start uses this to decide when to clear.
bool iIsSurface(TVgXDrawRegion r) { return ZiDrawContext_GetType(r->drawContext) == kVgDrawContextTypeDDSurface; }

/* Whether a start with these flags clears the region. */
bool iClearDue(TVgXDrawRegion r, const TVgDrawContextPrivate *context, uint32_t flags) {
    // All three must hold: the caller asked for a clear, the context's clear method is not none,
    // and the region has a method to do it.
    return (flags & kVgXDrawRegionStartClear) && context->clearImageMethod != kVgClearImageMethodNone &&
           r->clearMethod != NULL;
}

/* Takes back a start that got past the region's start method: the end
 * method runs (a surface is unlocked again) and nothing stays handed out. */
void iStart_Undo(TVgXDrawRegion r) {
    // The flags drop before the end method runs, so the region counts as not started even if that
    // method fails. Its result is ignored because the start is already reported as failed.
    r->started = kVgFalse;
    r->imageAccessed = kVgFalse;
    if (r->endMethod) (void)r->endMethod(r);
}

// Both pointers are reset, so emptying a region twice, as when ZiDrawRegion_Delete follows
// ZiDrawRegion_EmptyList, runs the delete method once.
void iEmptyPrivate(void **data, TVgDrawRegionPrivateDeleteMethod *deleteMethod) {
    if (*data && *deleteMethod) (*deleteMethod)(*data);
    *data = NULL;
    *deleteMethod = NULL;
}

/* Getters meant for a started region report one that is not, and answer
 * the stored value all the same. */
TVgXDrawRegion iStarted(TVgXDrawRegion r) {
    ZmAssert(r->started);
    return r;
}

}  // namespace

extern "C" {

// Answers NULL when memory runs out. The new region is zeroed, so it is inactive, not started,
// unlinked and without methods; only fields whose neutral value is not zero are set below.
TVgXDrawRegion ZiDrawRegion_New(TVgObject drawContext) {
    TVgXDrawRegion r = (TVgXDrawRegion)ZiMemory_Allocate(sizeof *r);
    if (r == NULL) return NULL;
    memset(r, 0, sizeof *r);
    r->magic = ZcDrawRegionMagic;
    r->drawContext = drawContext;
    r->clipMaskState = kVgXClipMaskStateHidden;
    r->deviceScale = TVgPoint2D{1.0f, 1.0f};
    r->windowScale = TVgPoint2D{1.0f, 1.0f};
    ZiMatrix4x4_SetIdentity(&r->deviceTransform);
    r->frustumBounds = TVgDrawRegionRect{-1.0f, -1.0f, 1.0f, 1.0f};
    r->deviceBounds = TVgDrawRegionRect{-1.0f, -1.0f, 1.0f, 1.0f};
    return r;
}

// The magic is read from the region itself, so a pointer other than NULL must point to readable
// memory.
TVgBoolean ZiDrawRegion_IsDrawRegion(TVgXDrawRegion r) {
    return r != NULL && r->magic == ZcDrawRegionMagic ? kVgTrue : kVgFalse;
}

// Releases the pixels and both private blocks but keeps the region, its descriptor and its link in
// the list. An image the region does not own is left in place.
void ZiDrawRegion_Empty(TVgXDrawRegion r) {
    if (r->image && r->imageOwned) {
        // The delete method receives the region, not the image, so it must run before the image
        // pointer is reset and while the context's private data still exists.
        if (r->imageDeleteMethod)
            r->imageDeleteMethod(r);
        else
            ZiMemory_Free(r->image);
        r->image = NULL;
        r->imageOwned = kVgFalse;
    }
    iEmptyPrivate(&r->rendererPrivate, &r->rendererPrivateDeleteMethod);
    iEmptyPrivate(&r->contextPrivate, &r->contextPrivateDeleteMethod);
    r->imageAccessRequested = kVgFalse;
}

// Emptying comes before the draw context pointer is dropped, so the image's delete method can
// still reach the context. The region is not unlinked here; a list that holds it must be mended by
// the caller.
void ZiDrawRegion_Delete(TVgXDrawRegion r) {
    if (r == NULL) return;
    ZiMemory_Free(r->descriptor.clipMask);
    r->descriptor.clipMask = NULL;
    ZiDrawRegion_Empty(r);
    r->drawContext = NULL;
    if (r->colorLookupInverse) ZiCLInverse_Delete(r->colorLookupInverse);
    r->magic = 0;
    ZiMemory_Free(r);
}

void ZiDrawRegion_EmptyList(TVgXDrawRegion first) {
    for (TVgXDrawRegion r = first; r; r = r->next) ZiDrawRegion_Empty(r);
}

void ZiDrawRegion_DeleteList(TVgXDrawRegion first) {
    while (first) {
        // The link is read first, since the delete frees the memory that holds it.
        TVgXDrawRegion next = first->next;
        ZiDrawRegion_Delete(first);
        first = next;
    }
}

// Blits regions still between start and end. A failing blit does not stop the walk, only the
// answer changes, and no flag is touched, so drawing can go on.
TVgBoolean ZiDrawRegion_FlushList(TVgXDrawRegion first) {
    TVgBoolean ok = kVgTrue;
    for (TVgXDrawRegion r = first; r; r = r->next)
        if (r->active && r->started && r->blitMethod && !r->blitMethod(r)) ok = kVgFalse;
    return ok;
}

// Blits regions whose drawing has ended and whose image was handed out. Clearing imageAccessed,
// even after a failed blit, keeps a second sync from blitting the same drawing again.
TVgBoolean ZiDrawRegion_SyncList(TVgXDrawRegion first) {
    TVgBoolean ok = kVgTrue;
    for (TVgXDrawRegion r = first; r; r = r->next) {
        if (r->active && r->drawn && r->imageAccessed && r->blitMethod) {
            if (!r->blitMethod(r)) ok = kVgFalse;
            r->imageAccessed = kVgFalse;
        }
    }
    // Every region is reset, including those the loop above passed over.
    for (TVgXDrawRegion r = first; r; r = r->next) r->drawn = kVgFalse;
    return ok;
}

/* A started region runs its end method, so that no surface stays locked,
 * and is not blitted. */
TVgBoolean ZiDrawRegion_CancelList(TVgXDrawRegion first) {
    for (TVgXDrawRegion r = first; r; r = r->next) {
        if (r->active && r->started) {
            r->started = kVgFalse;
            // Marked as drawn but with no image accessed, so ZiDrawRegion_SyncList skips it.
            r->drawn = kVgTrue;
            r->imageAccessed = kVgFalse;
            if (r->endMethod) (void)r->endMethod(r);
        }
    }
    return kVgTrue;
}

// The region must be active and not yet started. A NULL image means the caller wants only the
// descriptor. After a failure the region is not started and must not be ended; the descriptor may
// already have been written and is not to be used.
TVgBoolean ZiDrawRegion_Start(TVgXDrawRegion r, uint32_t flags, TVgXDrawRegionDescriptor **descriptor, void **image) {
    ZmAssert(!r->started);
    ZmAssert(r->active);
    TVgDrawContextPrivate *context = ZiDrawContext_GetPrivate(r->drawContext);
    if (!ZmAssert(context != NULL)) return kVgFalse;
    if (image) {
        flags |= ZcDrawRegionStartImageAccess;
        *image = NULL;
    }
    // Nothing needs undoing up to here, as the region's start method has not run yet.
    if (!ZiDrawContext_StartRegionAccess(r->drawContext, r, flags)) return kVgFalse;

    /* A surface is filled by its blitter, which must run before it is
     * locked; memory regions are cleared below, with their pixels at hand. */
    const bool surface = iIsSurface(r);
    if (surface && iClearDue(r, context, flags) && !r->clearMethod(r, &context->clearImageColor)) return kVgFalse;
    if (r->startMethod && !r->startMethod(r)) return kVgFalse;

    if (image) {
        // Tested only after the start method, which may be what supplies the pixels.
        if (r->image == NULL) {
            iStart_Undo(r);
            return kVgFalse;
        }
        *image = r->image;
        r->imageAccessed = kVgTrue;
    } else {
        r->imageAccessed = kVgFalse;
    }
    r->started = kVgTrue;
    r->drawn = kVgFalse;
    // A descriptor pointer set elsewhere is kept; otherwise the region's own descriptor is handed
    // out.
    if (r->descriptorPointer == NULL) r->descriptorPointer = &r->descriptor;
    *descriptor = r->descriptorPointer;

    if (!surface && iClearDue(r, context, flags) && !r->clearMethod(r, &context->clearImageColor)) {
        iStart_Undo(r);
        if (image) *image = NULL;
        return kVgFalse;
    }
    return kVgTrue;
}

// The region counts as ended even when its end method or blit fails.
TVgBoolean ZiDrawRegion_End(TVgXDrawRegion r) {
    ZmAssert(r->started);
    ZmAssert(r->active);
    r->drawn = kVgTrue;
    r->started = kVgFalse;
    if (r->endMethod && !r->endMethod(r)) return kVgFalse;
    TVgDrawContextPrivate *context = ZiDrawContext_GetPrivate(r->drawContext);
    // With double buffering the image is blitted here and imageAccessed cleared, so a later sync
    // does not repeat it. If the blit fails the flag stays, and ZiDrawRegion_SyncList can try
    // again.
    if (r->imageAccessRequested && context && context->doubleBufferState && r->blitMethod) {
        if (!r->blitMethod(r)) return kVgFalse;
        r->imageAccessed = kVgFalse;
    }
    return kVgTrue;
}

// Works only for devices of 8 bits per pixel with an inverse colour table; otherwise it fails and
// leaves the value untouched. The fourth colour component is ignored.
TVgBoolean ZiDrawRegion_GetIndexedPixelValue(TVgXDrawRegion r, float red, float green, float blue, float,
                                             uint8_t *value) {
    uint32_t depth = 0;
    if (ZiDevice_GetPixelDepth(r->device, &depth) != kVgSuccess || depth != 8 || r->colorLookupInverse == NULL)
        return kVgFalse;
    /* Clamped, not masked: a channel above 1 is the brightest entry. */
    auto index = [](float c) {
        // Each channel becomes one of 16 steps: 0.4 gives 6, while 1.2 gives 18 and is cut to 15.
        const int32_t i = ZiMath_FloatToIntRounded(c * 15.0f);
        return i < 0 ? 0 : i > 15 ? 15 : i;
    };
    // Red is the highest digit in base 16. Red 1, green 0.4 and blue 0 give 15 * 256 + 6 * 16 + 0
    // = 3936; the largest index is 4095.
    const int32_t ri = index(red), gi = index(green), bi = index(blue);
    *value = r->colorLookupInverse->table[ri * 256 + gi * 16 + bi];
    return kVgTrue;
}

uint32_t ZiDrawRegion_GetPixelSize(TVgXDrawRegion r) { return r->descriptor.pixelSize; }
TVgDevice *ZiDrawRegion_GetDevice(TVgXDrawRegion r) { return r->device; }

// Maps the square from -1 to 1 onto the device, with y turned over so that it grows downwards. For
// 640 by 480 and no offset, (-1, 1) goes to (0, 0) and (1, -1) to (640, 480). The device offset is
// read now, so it must be set before this call.
void ZiDrawRegion_SetDeviceTransform(TVgXDrawRegion r, float width, float height) {
    ZiMatrix4x4_SetIdentity(&r->deviceTransform);
    r->deviceTransform.value[0][0] = 0.5f * width;
    r->deviceTransform.value[3][0] = 0.5f * width + r->deviceOffset.x;
    r->deviceTransform.value[1][1] = -0.5f * height;
    r->deviceTransform.value[3][1] = 0.5f * height + r->deviceOffset.y;
}

/* Getters and setters behind the exports ----------------------------------- */

TVgStatus ZiDrawRegion_GetDeviceScaleX(TVgXDrawRegion r, float *value) {
    *value = iStarted(r)->deviceScale.x;
    return kVgSuccess;
}
TVgStatus ZiDrawRegion_GetDeviceScaleY(TVgXDrawRegion r, float *value) {
    *value = iStarted(r)->deviceScale.y;
    return kVgSuccess;
}
TVgStatus ZiDrawRegion_GetDeviceOffsetX(TVgXDrawRegion r, float *value) {
    *value = iStarted(r)->deviceOffset.x;
    return kVgSuccess;
}
TVgStatus ZiDrawRegion_GetDeviceOffsetY(TVgXDrawRegion r, float *value) {
    *value = iStarted(r)->deviceOffset.y;
    return kVgSuccess;
}
TVgStatus ZiDrawRegion_GetWindowScaleX(TVgXDrawRegion r, float *value) {
    *value = iStarted(r)->windowScale.x;
    return kVgSuccess;
}
TVgStatus ZiDrawRegion_GetWindowScaleY(TVgXDrawRegion r, float *value) {
    *value = iStarted(r)->windowScale.y;
    return kVgSuccess;
}
TVgStatus ZiDrawRegion_GetWindowOffsetX(TVgXDrawRegion r, float *value) {
    *value = iStarted(r)->windowOffset.x;
    return kVgSuccess;
}
TVgStatus ZiDrawRegion_GetWindowOffsetY(TVgXDrawRegion r, float *value) {
    *value = iStarted(r)->windowOffset.y;
    return kVgSuccess;
}

TVgStatus ZiDrawRegion_IsActive(TVgXDrawRegion r, TVgBoolean *isActive) {
    *isActive = r->active;
    return kVgSuccess;
}

// Answers NULL through next for the last region of the list.
TVgStatus ZiDrawRegion_GetNextRegion(TVgXDrawRegion r, TVgXDrawRegion *next) {
    *next = r->next;
    return kVgSuccess;
}

// Hands out the region's own matrix, not a copy: writing to it changes the region, and it is gone
// once the region is deleted.
TVgStatus ZiDrawRegion_GetDeviceTransform(TVgXDrawRegion r, TVgMatrix4x4 **deviceTransform) {
    *deviceTransform = &iStarted(r)->deviceTransform;
    return kVgSuccess;
}

TVgStatus ZiDrawRegion_GetClipFlags(TVgXDrawRegion r, uint32_t *clipMaskState) {
    *clipMaskState = iStarted(r)->clipMaskState;
    return kVgSuccess;
}

// The mask still belongs to the region, which frees it when deleted, and it may be NULL.
TVgStatus ZiDrawRegion_GetClipMask(TVgXDrawRegion r, TVgBitmap **clipMask) {
    *clipMask = iStarted(r)->descriptor.clipMask;
    return kVgSuccess;
}

TVgStatus ZiDrawRegion_GetRendererPrivate(TVgXDrawRegion r, void **rendererPrivate) {
    *rendererPrivate = r->rendererPrivate;
    return kVgSuccess;
}

TVgStatus ZiDrawRegion_SetRendererPrivate(TVgXDrawRegion r, void *rendererPrivate,
                                          TVgDrawRegionPrivateDeleteMethod deleteMethod) {
    // Data needs a delete method, because emptying the region releases it only through that
    // method.
    ZmAssert(rendererPrivate == NULL || deleteMethod != NULL);
    r->rendererPrivate = rendererPrivate;
    r->rendererPrivateDeleteMethod = deleteMethod;
    return kVgSuccess;
}

TVgStatus ZiDrawRegion_SetUseDefaultRendererFlag(TVgXDrawRegion r, TVgBoolean flag) {
    r->useDefaultRenderer = flag;
    return kVgSuccess;
}

TVgStatus ZiDrawRegion_GetUseDefaultRendererFlag(TVgXDrawRegion r, TVgBoolean *flag) {
    *flag = r->useDefaultRenderer;
    return kVgSuccess;
}

}  // extern "C"
