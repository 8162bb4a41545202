/*
 * The pixmap draw context: draws straight into an image in memory that the
 * application owns, through one region over the pixmap or the pane within
 * it. It keeps a copy of the pixmap record, never the pixels.
 */
#include "Object/DrawContext/DrawContext.h"

#include "Math/Scalar.h"
#include "Object/DrawContext/DrawRegion.h"
#include "Object/DrawContext/RegionClear.h"
#include "Object/SharedObject.h"
#include "System/ErrorManager.h"

// Registers a draw context class whose private record is one pixmap description, and keeps a
// single region in step with it. Registration must come first, because both creation and the
// record lookup need the class pointer it stores. A new or replaced pixmap is copied into the
// object; validation then turns that copy and the pane into the region's image, descriptor and
// rectangle, which the clear callback hands to the memory clear. Replacing the pixmap raises
// change flags, and these make the next validation refill the region.
TVgXObjectClass ZgPixmapDrawContextClass;

namespace {

enum { kPixmapDepth = 2 };

// Erases a method's signature so that differently typed methods fit one return type; the pointer
// must be cast back to its exact type before it is called.
template <typename F>
TVgXFunctionPointer iMethod(F f) {
    return reinterpret_cast<TVgXFunctionPointer>(f);
}

// Returns the object's own stored record, so a write through the pointer changes the context. The
// result is NULL for another draw context type or before registration, and callers test for that.
TVgPixmap *iPixmap(TVgObject drawContext) {
    if (!ZiDrawContext_IsOfType(drawContext, kVgDrawContextTypePixmap) || ZgPixmapDrawContextClass == NULL) return NULL;
    return (TVgPixmap *)ZiObject_GetFamilyPrivate(drawContext, kPixmapDepth, kVgDrawContextTypePixmap,
                                                  ZgPixmapDrawContextClass->instanceOffset);
}

/* The region's device pixel type for a public one; 0 outside the table. */
TVgXDevicePixelType iDevicePixelType(TVgPixelType type) {
    switch (type) {
        case kVgPixelTypeRGB32: return kVgXDevicePixelTypeRGB32;
        case kVgPixelTypeARGB32: return kVgXDevicePixelTypeARGB32;
        case kVgPixelTypeRGB16: return kVgXDevicePixelTypeRGB16;
        case kVgPixelTypeARGB16: return kVgXDevicePixelTypeARGB16;
        case kVgPixelTypeRGB16_565: return kVgXDevicePixelTypeRGB16_565;
        case kVgPixelTypeRGB24: return kVgXDevicePixelTypeRGB24;
        default: return 0;
    }
}

// Pixels are written only when the clear method is colour. The result is kVgTrue even when nothing
// was cleared, so it does not tell whether pixels changed.
TVgBoolean iPixmapDrawContext_ClearRegion(TVgXDrawRegion drawRegion, const TVgColorARGB *color) {
    TVgDrawContextPrivate *context = ZiDrawContext_GetPrivate(drawRegion->drawContext);
    if (context && context->clearImageMethod == kVgClearImageMethodColor) ZiMemoryRegion_Clear(color, drawRegion);
    return kVgTrue;
}

TVgBoolean iPixmapDrawContext_Validate(TVgObject drawContext) {
    TVgDrawContextPrivate *p = ZiDrawContext_GetPrivate(drawContext);
    const TVgPixmap *pixmap = iPixmap(drawContext);
    if (p == NULL || pixmap == NULL) return kVgFalse;
    const uint32_t rebuild = kVgXDrawContextChangedPane | kVgXDrawContextChangedMask | kVgXDrawContextChangedDeviceSize;
    // An existing region is reused as it stands unless the pane, mask or device size changed.
    if (p->drawRegions && !(p->validationFlags & rebuild)) return kVgTrue;
    // The region is created once and refilled on later passes, so the clear method needs setting
    // only here.
    if (p->drawRegions == NULL) {
        TVgXDrawRegion created = ZiDrawRegion_New(drawContext);
        if (created == NULL) return kVgFalse;
        created->clearMethod = iPixmapDrawContext_ClearRegion;
        p->drawRegions = created;
    }
    TVgXDrawRegion r = p->drawRegions;
    r->active = kVgTrue;
    r->clipMaskState = kVgXClipMaskStateUnclipped;
    if (p->paneState) {
        // A pane that fails the clamp only marks the region hidden; the rest of the region is
        // still filled in and validation can succeed.
        if (!ZiDrawContext_ClampPane(&p->pane, (float)pixmap->width, (float)pixmap->height, &r->deviceOffset,
                                     &r->deviceScale))
            r->clipMaskState = kVgXClipMaskStateHidden;
    } else {
        r->deviceScale = TVgPoint2D{(float)pixmap->width, (float)pixmap->height};
        r->deviceOffset = TVgPoint2D{0.0f, 0.0f};
    }
    // Must follow the pane branch, which settles deviceScale for either case.
    r->windowScale = r->deviceScale;
    ZiDrawRegion_SetDeviceTransform(r, r->deviceScale.x, r->deviceScale.y);
    r->windowOffset = TVgPoint2D{0.0f, 0.0f};
    // The pixels stay the application's, so the region borrows the address and must not be treated
    // as their owner.
    r->imageOwned = kVgFalse;
    r->image = pixmap->image;
    // The descriptor covers the whole pixmap even when a pane is set, since the pane is found by
    // stepping from the image start. With 2560 bytes a row, 32-bit pixels and a pane at (10, 20),
    // the first pixel is at byte 2560 * 20 + 10 * 4 = 51240.
    r->descriptor.width = pixmap->width;
    r->descriptor.height = pixmap->height;
    r->descriptor.rowBytes = pixmap->rowBytes;
    r->descriptor.pixelSize = pixmap->pixelSize;
    r->descriptor.bitOrder = pixmap->bitOrder;
    r->descriptor.byteOrder = pixmap->byteOrder;
    r->descriptor.pixelType = iDevicePixelType(pixmap->pixelType);
    if (r->descriptor.pixelType == 0) {
        ZmError_Post(kVgErrorDrawContextFailure, "PixmapDrawContext: Unsupported bitmap depth");
        return kVgFalse;
    }
    p->windowWidth = (uint32_t)ZiMath_FloatToInt(r->deviceScale.x);
    p->windowHeight = (uint32_t)ZiMath_FloatToInt(r->deviceScale.y);
    return kVgTrue;
}

// The parameters are the pointer given to ZmObject_New, so they must be a
// TVgPixmapDrawContextData. Only its pixmap part is copied here.
TVgStatus iPixmapDrawContext_New(TVgObject, void *privateData, const void *parameters) {
    const TVgPixmapDrawContextData *data = (const TVgPixmapDrawContextData *)parameters;
    *(TVgPixmap *)privateData = data->pixmap;
    return kVgSuccess;
}

// Nothing to release: the record holds just a borrowed image address.
void iPixmapDrawContext_Delete(TVgObject, void *) {}

TVgXFunctionPointer iPixmapDrawContext_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeDrawContextValidate: return iMethod(iPixmapDrawContext_Validate);
        case kVgXMethodTypeObjectNew: return iMethod(iPixmapDrawContext_New);
        case kVgXMethodTypeObjectDelete: return iMethod(iPixmapDrawContext_Delete);
        default: return NULL;
    }
}

}  // namespace

extern "C" {

TVgStatus ZiPixmapDrawContext_Register(void) {
    ZgPixmapDrawContextClass =
        ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeDrawContext, kVgDrawContextTypePixmap, "PixmapDrawContext",
                                              iPixmapDrawContext_MetaHandler, NULL, 0, sizeof(TVgPixmap));
    return ZgPixmapDrawContextClass ? kVgSuccess : kVgFailure;
}

// Stops at the first failed test and posts one error for it.
TVgBoolean ZiPixmapDrawContext_CheckPixmap(const TVgPixmap *pixmap) {
    if (pixmap->image == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "pixmap image must not be NULL.");
        return kVgFalse;
    }
    if (pixmap->width == 0 || pixmap->height == 0) {
        ZmError_Post(kVgErrorInvalidData, "pixmap must be at least 1x1.");
        return kVgFalse;
    }
    // A 24-bit pixmap 5 pixels wide needs 24 * 5 / 8 = 15 bytes, so rowBytes of 16 passes and 12
    // fails. The 64-bit product keeps a huge width from wrapping: 32 * 134217728 is already 2^32.
    if ((uint64_t)pixmap->pixelSize * pixmap->width / 8 > pixmap->rowBytes) {
        ZmError_Post(kVgErrorInvalidData, "pixmap rowBytes too small.");
        return kVgFalse;
    }
    // Ties pixelSize to the pixel type, which also rejects a pixelSize of 0 that the row test lets
    // through. The ARGB types are refused here although iDevicePixelType maps them.
    switch (pixmap->pixelType) {
        case kVgPixelTypeRGB32:
            if (pixmap->pixelSize == 32) break;
            ZmError_Post(kVgErrorInvalidData, "pixelSize must be 32.");
            return kVgFalse;
        case kVgPixelTypeRGB16:
        case kVgPixelTypeRGB16_565:
            if (pixmap->pixelSize == 16) break;
            ZmError_Post(kVgErrorInvalidData, "pixelSize must be 16.");
            return kVgFalse;
        case kVgPixelTypeRGB24:
            if (pixmap->pixelSize == 24) break;
            ZmError_Post(kVgErrorInvalidData, "pixelSize must be 24.");
            return kVgFalse;
        default:
            ZmError_Post(kVgErrorUnsupportedValue,
                         "pixelType must be kVgPixelTypeRGB32, kVgPixelTypeRGB24, kVgPixelTypeRGB16 or "
                         "kVgPixelTypeRGB16_565");
            return kVgFalse;
    }
    if (pixmap->byteOrder != kVgEndianLittle) {
        ZmError_Post(kVgErrorUnsupportedValue, "byteOrder must be kVgEndianLittle");
        return kVgFalse;
    }
    return kVgTrue;
}

TVgBoolean ZiPixmapDrawContext_CheckRecord(const TVgPixmapDrawContextData *data) {
    if (!ZiDrawContext_CheckData(&data->drawContextData) || !ZiPixmapDrawContext_CheckPixmap(&data->pixmap))
        return kVgFalse;
    // Asking for double buffering earns a notice, not a failure.
    if (data->drawContextData.doubleBufferState)
        ZmNotice_Post(kVgNoticeDoubleBufferIgnored, "double buffering not valid on pixmap draw context");
    return kVgTrue;
}

TVgObject ZiPixmapDrawContext_New(const TVgPixmapDrawContextData *data) {
    if (ZgPixmapDrawContextClass == NULL) return NULL;
    return ZmObject_New(ZgPixmapDrawContextClass, data);
}

// Copies the record without checking it; ZiPixmapDrawContext_CheckPixmap is the separate test.
TVgStatus ZiPixmapDrawContext_SetPixmap(TVgObject drawContext, const TVgPixmap *pixmap) {
    TVgPixmap *kept = iPixmap(drawContext);
    if (kept == NULL) return kVgFailure;
    *kept = *pixmap;
    // The device size flag is one that validation looks for; without it the region would keep the
    // previous image address and row layout.
    ZiDrawContext_SetValidationFlags(drawContext, kVgXDrawContextChangedDeviceSize | kVgXDrawContextChangedDevice);
    ZiShared_Edited(drawContext);
    return kVgSuccess;
}

// Hands back a copy of the record, but its image still points at the same pixels the context draws
// into.
TVgStatus ZiPixmapDrawContext_GetPixmap(TVgObject drawContext, TVgPixmap *pixmap) {
    const TVgPixmap *kept = iPixmap(drawContext);
    if (kept == NULL) return kVgFailure;
    *pixmap = *kept;
    return kVgSuccess;
}

}  // extern "C"
