/*
 * Picking markers and pixmap markers by the pixels of their images: the
 * anchor is carried to the window (never hit when it lies outside the depth
 * range, is not a number or lands far off the pane), the image's rectangle starts at the truncated offset position,
 * and a window point hits a drawn pixel within the vertex tolerance inside
 * that rectangle, a window rectangle any drawn pixel it covers (its edges
 * included). Pixels past the window never count. The two kinds differ only
 * in which pixels are drawn.
 */
#include "Object/Shape/Geometry/Marker.h"

#include "Math/Point.h"
#include "Math/Scalar.h"
#include "Math/Transform.h"
#include "Object/Shape/Geometry/GeometryPickTools.h"
#include "Object/Shape/Geometry/Linear/SurfacePick.h"
#include "Object/Storage/MemoryStorage.h"
#include "System/Assertion.h"

#include <algorithm>
#include <math.h>
#include <string.h>

namespace {

/* Which bitmap pixels are drawn: set bits, the first pixel of a byte in its
 * high bit. */
struct iBitmapPixels {
    const TVgBitmap *bitmap;
    bool Usable() const { return bitmap->image != NULL; }
    bool Drawn(uint32_t c, uint32_t r) const {
        const uint8_t byte = bitmap->image[(size_t)r * bitmap->rowBytes + c / 8];
        return (byte >> (7 - c % 8)) & 1;
    }
};

/* Which pixmap pixels are drawn, by pixel type: every pixel of the opaque
 * types, those with alpha of the others, none of a type markers do not
 * take. Pixels are read little-endian and never past the storage's valid
 * bytes (a caller's storage may hold fewer rows than its record says). */
struct iPixmapPixels {
    const TVgStoragePixmap *pixmap;
    unsigned char *buffer = NULL;
    uint32_t validSize = 0;
    bool Usable() {
        return pixmap->image != NULL &&
               ZiMemoryStorage_PeekBuffer(pixmap->image, &buffer, &validSize, NULL) == kVgSuccess && buffer != NULL;
    }
    bool Drawn(uint32_t c, uint32_t r) const {
        const uint32_t bytes = pixmap->pixelType <= kVgPixelTypeARGB32 ? 4 : 2;
        const uint64_t at = (uint64_t)r * pixmap->rowBytes + (uint64_t)c * bytes;
        if (pixmap->pixelType > kVgPixelTypeARGB16 || at + bytes > validSize) return false;
        uint32_t pixel = 0;
        for (uint32_t k = 0; k < bytes; ++k) pixel |= (uint32_t)buffer[at + k] << (8 * k);
        switch (pixmap->pixelType) {
            case kVgPixelTypeARGB32: return (pixel >> 24) != 0;
            case kVgPixelTypeARGB16: return (pixel & 0x8000) != 0;
            default: return true;
        }
    }
};

/* The image's rectangle in window pixels and the window's extent. */
struct iPlace {
    int64_t left, top, width, height;
    float sizeX, sizeY;
    bool Counts(int64_t x, int64_t y) const {
        return top <= y && y < top + height && y < sizeY && left <= x && x < left + width && x < sizeX;
    }
};

/* Farther off the pane than this no image reaches it; nearer, every sum
 * of a position, an image extent and a pixel stays well inside 64 bits. */
const double ZcMarkerFarthest = 4503599627370496.0; /* 2^52 */

/* False when the anchor is outside the depth range, is not a number or
 * lands farther off the pane than any image reaches. */
template <typename TRecord>
bool iPlaceImage(const TRecord *d, uint32_t width, uint32_t height, const TVgMatrix4x4 &localToFrustum,
                 const TVgMatrix4x4 &localToWindow, TVgObject view, iPlace *place) {
    if (ZiPick_IsPointClipped(&d->location, &localToFrustum)) return false;
    TVgPoint3D window;
    ZiPoint3D_Transform(&d->location, &localToWindow, &window);
    const double x = (double)d->xOffset + window.x, y = (double)d->yOffset + window.y;
    if (!(fabs(x) < ZcMarkerFarthest) || !(fabs(y) < ZcMarkerFarthest)) return false;
    TVgPoint2D origin, size;
    ZiPick_GetPaneBounds(view, &origin, &size);
    *place = {ZiMath_FloatToInt64(x), ZiMath_FloatToInt64(y), width, height, size.x, size.y};
    return true;
}

TVgStatus iRecordHit(TVgPickPrivate *pick, TVgObject view) {
    TVgHitDataPrivate *hit = NULL;
    if (ZiPick_NewBestHit(pick, 0.0f, 0, &hit) != kVgSuccess) return kVgFailure;
    return hit ? ZiPick_SetHitPathDetails(pick, hit, view) : (TVgStatus)kVgSuccess;
}

template <typename TRecord, typename TPixels>
TVgStatus iPickPoint(const TRecord *d, TPixels pixels, uint32_t width, uint32_t height, TVgObject view) {
    if (!ZmAssert(d != NULL)) return kVgFailure;
    TVgPointPickPass pass;
    TVgBoolean active;
    if (ZiSurfacePick_BeginPoint(view, &pass, &active) != kVgSuccess) return kVgFailure;
    iPlace place;
    if (!active || !pixels.Usable() ||
        !iPlaceImage(d, width, height, pass.localToFrustum, pass.localToWindow, view, &place))
        return kVgSuccess;
    const float px = pass.point.x, py = pass.point.y, tol = pass.windowPoint->vertexTolerance;
    if (!(place.left <= px && px < place.left + place.width && place.top <= py && py < place.top + place.height))
        return kVgSuccess;
    /* The square around the point, cut to the image: outside it nothing
     * counts. */
    const int64_t y0 = std::max(ZiMath_FloatToInt64((double)(py - tol)), place.top);
    const int64_t y1 = std::min(ZiMath_FloatToInt64((double)(py + tol)), place.top + place.height - 1);
    const int64_t x0 = std::max(ZiMath_FloatToInt64((double)(px - tol)), place.left);
    const int64_t x1 = std::min(ZiMath_FloatToInt64((double)(px + tol)), place.left + place.width - 1);
    for (int64_t y = y0; y <= y1; ++y)
        for (int64_t x = x0; x <= x1; ++x) {
            if (!place.Counts(x, y) || !pixels.Drawn((uint32_t)(x - place.left), (uint32_t)(y - place.top))) continue;
            const TVgPoint2D at = {(float)x, (float)y};
            if (ZiPoint2D_Distance(&pass.point, &at) <= tol) return iRecordHit(pass.pick, view);
        }
    return kVgSuccess;
}

template <typename TRecord, typename TPixels>
TVgStatus iPickRect(const TRecord *d, TPixels pixels, uint32_t width, uint32_t height, TVgObject view) {
    if (!ZmAssert(d != NULL)) return kVgFailure;
    TVgRectPickPass pass;
    TVgBoolean active;
    if (ZiSurfacePick_BeginRect(view, &pass, &active) != kVgSuccess) return kVgFailure;
    iPlace place;
    if (!active || !pixels.Usable() || width == 0 || height == 0 ||
        !iPlaceImage(d, width, height, pass.localToFrustum, pass.localToWindow, view, &place))
        return kVgSuccess;
    const TVgArea &rect = pass.rect;
    const float l = (float)place.left, t = (float)place.top, r = (float)(place.left + place.width - 1),
                b = (float)(place.top + place.height - 1);
    const TVgPoint2D corners[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    bool meets = false;
    for (int k = 0; k < 4 && !meets; ++k)
        meets = ZiGeometry_LineSegmentIntersectsRect(&corners[k], &corners[k + 1], &rect);
    /* otherwise only a rectangle wholly inside the image can cover a pixel */
    if (!meets && !(place.left <= rect.min.x && rect.min.x < place.left + place.width && place.top <= rect.min.y &&
                    rect.min.y < place.top + place.height))
        return kVgSuccess;
    for (int64_t y = place.top; y < place.top + place.height; ++y) {
        if (!(rect.min.y <= y && y <= rect.max.y)) continue;
        for (int64_t x = place.left; x < place.left + place.width; ++x) {
            if (!(rect.min.x <= x && x <= rect.max.x) || !place.Counts(x, y)) continue;
            if (pixels.Drawn((uint32_t)(x - place.left), (uint32_t)(y - place.top))) return iRecordHit(pass.pick, view);
        }
    }
    return kVgSuccess;
}

}  // namespace

extern "C" {

TVgStatus ZiMarker_PickWindowPoint(TVgObject, const void *markerData, TVgObject view) {
    const TVgMarkerData *d = (const TVgMarkerData *)markerData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    return iPickPoint(d, iBitmapPixels{&d->bitmap}, d->bitmap.width, d->bitmap.height, view);
}

TVgStatus ZiMarker_PickWindowRect(TVgObject, const void *markerData, TVgObject view) {
    const TVgMarkerData *d = (const TVgMarkerData *)markerData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    return iPickRect(d, iBitmapPixels{&d->bitmap}, d->bitmap.width, d->bitmap.height, view);
}

TVgStatus ZiPixmapMarker_PickWindowPoint(TVgObject, const void *pixmapMarkerData, TVgObject view) {
    const TVgPixmapMarkerData *d = (const TVgPixmapMarkerData *)pixmapMarkerData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    return iPickPoint(d, iPixmapPixels{&d->pixmap}, d->pixmap.width, d->pixmap.height, view);
}

TVgStatus ZiPixmapMarker_PickWindowRect(TVgObject, const void *pixmapMarkerData, TVgObject view) {
    const TVgPixmapMarkerData *d = (const TVgPixmapMarkerData *)pixmapMarkerData;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    return iPickRect(d, iPixmapPixels{&d->pixmap}, d->pixmap.width, d->pixmap.height, view);
}

/* Neither class registers these: they stay so that the set of pick
 * methods a marker class has is whole. */
TVgStatus ZiMarker_PickUnused1(TVgObject, const void *, TVgObject) { return kVgSuccess; }
TVgStatus ZiMarker_PickUnused2(TVgObject, const void *, TVgObject) { return kVgSuccess; }
TVgStatus ZiMarker_PickUnused3(TVgObject, const void *, TVgObject) { return kVgSuccess; }
TVgStatus ZiPixmapMarker_PickUnused1(TVgObject, const void *, TVgObject) { return kVgSuccess; }
TVgStatus ZiPixmapMarker_PickUnused2(TVgObject, const void *, TVgObject) { return kVgSuccess; }
TVgStatus ZiPixmapMarker_PickUnused3(TVgObject, const void *, TVgObject) { return kVgSuccess; }

}  // extern "C"
