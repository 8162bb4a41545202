/*
 * Markers and pixmap markers: the anchor projected like a vertex (beside
 * the view as well, so that the offset can still bring the image in), an
 * engine bitmap made over the marker's image for the one call, drawn at
 * the anchor in the current colour and deleted. A highlighted pixmap marker
 * is drawn from a copy of its image in the highlight colour.
 */
#include "LY_Geometry.h"
#include "LY_Methods.h"

#include <string.h>

namespace {

TLYRendererPrivate *iData(void *p) { return static_cast<TLYRendererPrivate *>(p); }

/* The start both markers share: 0 skips the marker, -1 fails it. */
int iStart(TVgObject pView, TLYRendererPrivate *pLyrelData, TVgObject set) {
    if (!LYiGeometry_Begin(pView, pLyrelData)) return 0;
    if (!LYmArrayGrow(pLyrelData, &pLyrelData->renderData.workData.omni_VertexArray, 1)) return -1;
    return LYiRenderState_Update(pLyrelData, pView, set, 0) ? 1 : -1;
}

/* The anchor in device pixels, moved by the offsets, coloured with the
 * diffuse colour (limited to 1 from above only) and the transparency as
 * alpha; NULL when it lies beyond the near or far plane. */
TLYOmniVertex *iAnchor(TLYRendererPrivate *d, const TVgPoint3D &location, int32_t xOffset, int32_t yOffset,
                       const TVgColorRGB &diffuse) {
    TLYOmniVertex *v = static_cast<TLYOmniVertex *>(d->renderData.workData.omni_VertexArray.data);
    const TVgVertex3D vertex = {location, NULL};
    (void)LYiOmniVertex_Transform(d, 1, &vertex, v, 1);
    const TLYDrawContext *context = d->drawData.curLYDrawContext;
    LYiOmniVertex_ToDevice(v, context->deviceScaleX, context->deviceScaleY);
    TKyVertexTexture &k = v->kyvexVertex;
    k.r = diffuse.r > 1.0f ? 1.0f : diffuse.r;
    k.g = diffuse.g > 1.0f ? 1.0f : diffuse.g;
    k.b = diffuse.b > 1.0f ? 1.0f : diffuse.b;
    const float alpha = LYiLuminance(*d->renderData.stateData.attributeData.transparencyColor);
    k.a = alpha > 1.0f ? 1.0f : alpha;
    k.x += (float)xOffset;
    k.y += (float)yOffset;
    if (v->clipFlags & (LYcClipFlag_PosZ | LYcClipFlag_NegZ)) return NULL;
    return v;
}

/* Makes, draws and deletes the engine bitmap; a refused bitmap is out of
 * memory. */
TVgStatus iDrawBitmap(TLYRendererPrivate *d, const TLYOmniVertex *v, TKyPixelType pixelType, const TKyImage &image) {
    TKyEngine *engine = d->drawData.curLYDrawEngine->kyvexDrawEngine;
    TKyBitmap *bitmap = NULL;
    if (KyBitmapNew(engine, 0, pixelType, &image, &bitmap) != kKyStatusOK) {
        VgXError_Post(kVgErrorOutOfMemory);
        return kVgFailure;
    }
    TKyDrawContext *k = d->drawData.curLYDrawContext->kyvexDrawContext;
    LYiDraw_Method<TKyDrawBitmapMethod>(k, kKyDrawMethodDrawBitmap)(k, LYiGouraud(&v->kyvexVertex), bitmap);
    KyBitmapDelete(engine, bitmap);
    return kVgSuccess;
}

/* A colour channel as an integer of `top` at most; out-of-range colours
 * are limited so that they cannot spill into the next channel. */
uint32_t iChannel(float c, uint32_t top) {
    const float scaled = c * (float)top;
    if (!(scaled > 0.0f)) return 0;
    return scaled >= (float)top ? top : (uint32_t)scaled;
}

/* Bytes of one pixel of a pixmap's type as the engine reads it; 0 for a
 * type it cannot draw. */
uint32_t iPixelBytes(TVgPixelType type) {
    switch (type) {
        case kVgPixelTypeRGB32:
        case kVgPixelTypeARGB32: return 4;
        case kVgPixelTypeRGB16:
        case kVgPixelTypeARGB16: return 2;
        default: return 0;
    }
}

/* Whether the storage's valid bytes hold every pixel of the pixmap: the
 * last row ends after its pixels, so its slack up to rowBytes need not be
 * there. The core takes pixmaps by the same rule. */
bool iHoldsPixels(const TVgStoragePixmap &pixmap, uint32_t valid) {
    if (pixmap.height == 0) return true;
    const uint64_t extent =
        (uint64_t)(pixmap.height - 1) * pixmap.rowBytes + (uint64_t)pixmap.width * iPixelBytes(pixmap.pixelType);
    return extent <= valid;
}

/* The 32-bit or 16-bit word of the source at `at`, 0 where the storage ends
 * before it (the last row's slack). */
template <typename T>
T iSourceWord(const unsigned char *source, uint32_t valid, size_t at) {
    T word = 0;
    if (at + sizeof word <= valid) memcpy(&word, source + at, sizeof word);
    return word;
}

/* The pixmap's image in colour c, into a new memory storage; NULL after
 * the post. */
TVgObject iRecolour(TLYRendererPrivate *d, const TVgStoragePixmap &pixmap, const TVgColorRGB &c) {
    unsigned char *source = NULL;
    uint32_t valid = 0;
    if (pixmap.image == NULL || VgMemoryStorage_GetBuffer(pixmap.image, &source, &valid, NULL) != kVgSuccess ||
        source == NULL) {
        VgXError_Post(kVgErrorInternal);
        return NULL;
    }
    /* pixels that run past the storage are the caller's bad pixmap, not an
     * internal fault */
    if (!iHoldsPixels(pixmap, valid)) {
        VgXError_Post(kVgErrorInvalidObjectType);
        return NULL;
    }
    const uint64_t size = (uint64_t)pixmap.height * pixmap.rowBytes;
    if (size > UINT32_MAX) {
        VgXError_Post(kVgErrorOutOfMemory);
        return NULL;
    }
    unsigned char *work = static_cast<unsigned char *>(LYmAlloc(d, (uint32_t)size));
    if (work == NULL) {
        VgXError_Post(kVgErrorOutOfMemory);
        return NULL;
    }
    switch (pixmap.pixelType) {
        case kVgPixelTypeRGB32:
        case kVgPixelTypeARGB32: {
            const uint32_t w = iChannel(c.r, 255) << 16 | iChannel(c.g, 255) << 8 | iChannel(c.b, 255);
            for (uint32_t row = 0; row < pixmap.height; ++row)
                for (uint32_t i = 0; i < pixmap.rowBytes / 4; ++i) {
                    const size_t at = (size_t)row * pixmap.rowBytes + (size_t)i * 4;
                    uint32_t word = iSourceWord<uint32_t>(source, valid, at);
                    if (pixmap.pixelType == kVgPixelTypeRGB32)
                        word = w | 0xFF000000u;
                    else
                        word = (word & 0xFF000000u) != 0 ? (word & 0xFF000000u) | w : w;
                    memcpy(work + at, &word, 4);
                }
            break;
        }
        case kVgPixelTypeRGB16:
        case kVgPixelTypeARGB16: {
            const uint16_t h = (uint16_t)(iChannel(c.r, 31) << 10 | iChannel(c.g, 31) << 5 | iChannel(c.b, 31));
            for (uint32_t row = 0; row < pixmap.height; ++row)
                for (uint32_t i = 0; i < pixmap.rowBytes / 2; ++i) {
                    const size_t at = (size_t)row * pixmap.rowBytes + (size_t)i * 2;
                    uint16_t pixel = iSourceWord<uint16_t>(source, valid, at);
                    if (pixmap.pixelType == kVgPixelTypeRGB16 || (pixel & 0x8000u) != 0)
                        pixel = (uint16_t)(h | 0x8000u);
                    else
                        pixel = h;
                    memcpy(work + at, &pixel, 2);
                }
            break;
        }
        default:
            VgXError_Post(kVgErrorInternal);
            LYmFree(d, work);
            return NULL;
    }
    TVgObject storage = VgMemoryStorage_New(work, (uint32_t)size);
    LYmFree(d, work);
    if (storage == NULL) VgXError_Post(kVgErrorOutOfMemory);
    return storage;
}

/* The engine's layout of a pixmap's pixel type; 0 for one it cannot draw. */
bool iEnginePixelType(TVgPixelType type, TKyPixelType *engine) {
    switch (type) {
        case kVgPixelTypeRGB32: *engine = kKyPixelRGB32; return true;
        case kVgPixelTypeARGB32: *engine = kKyPixelARGB32; return true;
        case kVgPixelTypeRGB16: *engine = kKyPixelRGB16; return true;
        case kVgPixelTypeARGB16: *engine = kKyPixelARGB16; return true;
        default: return false;
    }
}

/* The highlight colour of a highlighted pixmap marker, NULL when it is not
 * highlighted or the highlight brings no colour (then it is drawn as it is). */
const TVgColorRGB *iHighlightColour(const TLYRendererPrivate *d) {
    const TLYStateData &state = d->renderData.stateData;
    if (state.attributeData.highlightSwitch != kVgOn || state.highlightAttributeSet == NULL) return NULL;
    return static_cast<const TVgColorRGB *>(
        VgXAttributeSet_GetPointer(state.highlightAttributeSet, kVgAttributeTypeDiffuseColor));
}

}  // namespace

TVgStatus LYrMarker_Submit(TVgObject pView, void *lyrelData, TVgObject, const void *data) {
    TLYRendererPrivate *pLyrelData = iData(lyrelData);
    const TVgMarkerData *pMarkerData = static_cast<const TVgMarkerData *>(data);
    LYmAssertArgument(pLyrelData);
    LYmAssertArgument(pMarkerData);
    LYmAssertArgument(pView);
    const int start = iStart(pView, pLyrelData, pMarkerData->markerAttributeSet);
    if (start <= 0) return start == 0 ? kVgSuccess : kVgFailure;
    const TLYOmniVertex *v = iAnchor(pLyrelData, pMarkerData->location, pMarkerData->xOffset, pMarkerData->yOffset,
                                     *pLyrelData->renderData.stateData.attributeData.diffuseColor);
    if (v == NULL) return kVgSuccess;
    const TVgBitmap &bitmap = pMarkerData->bitmap;
    const TKyImage image = {(int32_t)bitmap.width, (int32_t)bitmap.height, (int32_t)bitmap.rowBytes, bitmap.image};
    return iDrawBitmap(pLyrelData, v, kKyPixelBit1, image);
}

TVgStatus LYrPixmapMarker_Submit(TVgObject pView, void *lyrelData, TVgObject, const void *data) {
    TLYRendererPrivate *pLyrelData = iData(lyrelData);
    const TVgPixmapMarkerData *pPixmapMarkerData = static_cast<const TVgPixmapMarkerData *>(data);
    LYmAssertArgument(pLyrelData);
    LYmAssertArgument(pPixmapMarkerData);
    LYmAssertArgument(pView);
    const int start = iStart(pView, pLyrelData, pPixmapMarkerData->pixmapMarkerAttributeSet);
    if (start <= 0) return start == 0 ? kVgSuccess : kVgFailure;
    const TVgStoragePixmap &pixmap = pPixmapMarkerData->pixmap;

    TVgObject recoloured = NULL;
    const TVgColorRGB *diffuse = pLyrelData->renderData.stateData.attributeData.diffuseColor;
    if (const TVgColorRGB *highlight = iHighlightColour(pLyrelData)) {
        recoloured = iRecolour(pLyrelData, pixmap, *highlight);
        if (recoloured == NULL) return kVgFailure;
        diffuse = highlight;
    }
    TVgStatus status = kVgSuccess;
    const TLYOmniVertex *v = iAnchor(pLyrelData, pPixmapMarkerData->location, pPixmapMarkerData->xOffset,
                                     pPixmapMarkerData->yOffset, *diffuse);
    TVgObject storage = recoloured ? recoloured : pixmap.image;
    unsigned char *pixels = NULL;
    uint32_t valid = 0;
    TKyPixelType pixelType = kKyPixelBit1;
    if (v == NULL) {
        /* beyond the near or far plane: not drawn */
    } else if (storage == NULL || VgMemoryStorage_GetBuffer(storage, &pixels, &valid, NULL) != kVgSuccess) {
        VgXError_Post(kVgErrorInternal);
        status = kVgFailure;
    } else if (!iHoldsPixels(pixmap, valid)) {
        /* pixels that run past the storage: the pixmap is refused, not read */
        VgXError_Post(kVgErrorInvalidObjectType);
        status = kVgFailure;
    } else if (!iEnginePixelType(pixmap.pixelType, &pixelType)) {
        VgXError_Post(kVgErrorInternal);
    } else {
        const TKyImage image = {(int32_t)pixmap.width, (int32_t)pixmap.height, (int32_t)pixmap.rowBytes, pixels};
        status = iDrawBitmap(pLyrelData, v, pixelType, image);
    }
    if (recoloured) VgObject_Dispose(recoloured);
    return status;
}
