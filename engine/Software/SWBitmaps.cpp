/*
 * The software engine's bitmaps (engine methods 7, 8, 9 and 13): an image
 * of the caller's until it is detached, and the 32-bit pixels a bound
 * colour table expands an indexed bitmap into.
 */
#include "engine/Software/SoftwareEngine.h"

#include "engine/Manager/Memory.h"

namespace {

TKyBitmap *gBitmaps;

bool iBitmap_Known(const TKyBitmap *bitmap) {
    for (const TKyBitmap *b = gBitmaps; b; b = b->next)
        if (b == bitmap) return true;
    return false;
}

void iBitmap_Unlink(TKyBitmap *bitmap) {
    for (TKyBitmap **b = &gBitmaps; *b; b = &(*b)->next) {
        if (*b == bitmap) {
            *b = bitmap->next;
            return;
        }
    }
}

}  // namespace

void KySWBitmapFree(TKyBitmap *bitmap) {
    KyMgrFree(bitmap->detached);
    KyMgrFree(bitmap->expanded);
    KyMgrFree(bitmap);
}

/* An image whose rows hold fewer bytes than its pixels need cannot be read
 * safely: 5. An image without pixels (width or height 0 or less) draws
 * nothing. */
TKyStatus KySWBitmapNew(uint32_t, TKyPixelType pixelType, const TKyImage *image, TKyBitmap **out) {
    if (!out) return kKyStatusBadParameter;
    *out = nullptr;
    if (!image) return kKyStatusBadParameter;
    if (image->width > 0 && image->height > 0 &&
        (!image->pixmap || image->rowBytes < 0 || (uint64_t)image->rowBytes < KySWRowBytes(pixelType, image->width)))
        return kKyStatusBadParameter;
    TKyBitmap *bitmap = static_cast<TKyBitmap *>(KyMgrAllocate(sizeof(TKyBitmap)));
    if (!bitmap) return kKyStatusOutOfMemory;
    bitmap->pixelType = bitmap->createdType = pixelType;
    (KySWPixelTypeIndexed(pixelType) ? bitmap->indexedImage : bitmap->image) = *image;
    bitmap->next = gBitmaps;
    gBitmaps = bitmap;
    *out = bitmap;
    return kKyStatusOK;
}

/* Copies the caller's image (an indexed bitmap's indices, also after a
 * colour table made it 32-bit). 1-bit rows are padded to 32 bits with
 * zeros; the others keep their pixels' bytes. */
bool KySWBitmapIsLive(const TKyBitmap *bitmap) { return bitmap && iBitmap_Known(bitmap); }

TKyStatus KySWBitmapDetach(TKyBitmap *bitmap) {
    if (!KySWBitmapIsLive(bitmap)) return kKyStatusBadParameter;
    if (bitmap->owned) return kKyStatusOK;
    const TKyPixelType type = bitmap->createdType;
    if (type > kKyPixelIndexed8) return kKyStatusBadParameter;
    TKyImage &source = KySWPixelTypeIndexed(type) ? bitmap->indexedImage : bitmap->image;
    const uint64_t read = source.height > 0 ? KySWRowBytes(type, source.width) : 0;
    const uint64_t rowBytes = type == kKyPixelBit1 ? (((uint64_t)source.width + 31) >> 5) * 4 : read;
    const uint64_t rows = read ? (uint64_t)source.height : 0;
    if (rowBytes > INT32_MAX || rows * rowBytes > kKySWLargestBlock) return kKyStatusOutOfMemory;
    uint8_t *block = static_cast<uint8_t *>(KyMgrAllocate((size_t)(rows * rowBytes)));
    if (!block) return kKyStatusOutOfMemory;
    KySWCopyRows(block, (size_t)rowBytes, static_cast<const uint8_t *>(source.pixmap), source.rowBytes, (int64_t)rows,
                 (size_t)read);
    source.pixmap = block;
    source.rowBytes = (int32_t)rowBytes;
    bitmap->detached = block;
    bitmap->owned = 1;
    return kKyStatusOK;
}

void KySWBitmapDelete(TKyBitmap *bitmap) {
    if (!bitmap || !iBitmap_Known(bitmap)) return;
    iBitmap_Unlink(bitmap);
    KySWBitmapFree(bitmap);
}

TKyStatus KySWBitmapBindColorTable(TKyBitmap *bitmap, TKyColorTable *colorTable) {
    if (!KySWBitmapIsLive(bitmap) || !KySWColorTableIsLive(colorTable) || !KySWPixelTypeIndexed(bitmap->createdType) ||
        !KySWColorTableFits(colorTable, bitmap->createdType))
        return kKyStatusBadParameter;
    TKyImage from = bitmap->indexedImage;
    if (from.width <= 0 || from.height <= 0) from.width = from.height = 0;
    const uint64_t bytes = (uint64_t)from.width * (uint64_t)from.height * 4;
    if ((uint64_t)from.width * 4 > INT32_MAX || bytes > kKySWLargestBlock) return kKyStatusOutOfMemory;
    uint8_t *block = static_cast<uint8_t *>(KyMgrAllocate((size_t)bytes));
    if (!block) return kKyStatusOutOfMemory;
    KySWColorTableExpand(colorTable, bitmap->createdType, from, reinterpret_cast<uint32_t *>(block));
    KyMgrFree(bitmap->expanded);
    bitmap->expanded = block;
    bitmap->image = TKyImage{from.width, from.height, from.width * 4, block};
    bitmap->pixelType = colorTable->transparentIndex ? kKyPixelARGB32 : kKyPixelRGB32;
    return kKyStatusOK;
}
