/*
 * Bitmaps: DIB sections (device-independent pixels the caller addresses
 * directly), device-dependent bitmaps in a device's format, the stock
 * bitmap of memory DCs, and what GetObjectA and GetBitmapBits tell of them.
 */
#include "GdiObjects.h"
#include "Kernel.h"

#include <new>
#include <stdlib.h>
#include <string.h>

namespace {

// Each bitmap is one record in this list, owning a zero-filled block of pixels, and a handle is
// that record's address. Both creation calls work out a pixel format, then go through iBitmap_New,
// which allocates, lays out the rows and links the record in. The other calls first turn a handle
// back into a record with ZpiBitmap_Find. The pixel buffer's top and step hide whether rows are
// stored top-down or bottom-up, so readers can walk from the top row either way. DeleteObject
// unlinks and frees, and passes on handles that are not bitmaps to the regions.
ZpBitmap *gBitmaps;

/* The pixel format of device-independent pixels: 16 bits are 5-5-5 unless
 * masks say otherwise; masks are read at the end of the 40-byte header,
 * where both a plain header's masks and a larger header's own masks sit. */
bool iInfo_Format(const BITMAPINFO *info, ZpFormat *format) {
    const BITMAPINFOHEADER &header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1) return false;
    if (header.biCompression == BI_RGB) {
        // Depths that would need a colour table, such as 8 bits, are refused, so no table is
        // looked for behind the header.
        switch (header.biBitCount) {
            case 16: return ZpiFormat_FromMasks(16, 0x7C00, 0x03E0, 0x001F, format);
            case 24: return ZpiFormat_FromMasks(24, 0xFF0000, 0xFF00, 0xFF, format);
            case 32: return ZpiFormat_FromMasks(32, 0xFF0000, 0xFF00, 0xFF, format);
            default: return false;
        }
    }
    if (header.biCompression != BI_BITFIELDS || (header.biBitCount != 16 && header.biBitCount != 32)) return false;
    DWORD masks[3];
    // The caller's memory must go on for 12 bytes past the first 40, even when biSize is exactly
    // 40.
    memcpy(masks, reinterpret_cast<const uint8_t *>(info) + sizeof(BITMAPINFOHEADER), sizeof masks);
    return ZpiFormat_FromMasks(header.biBitCount, masks[0], masks[1], masks[2], format);
}

/* Rows of device-independent pixels run bottom-up for a positive height. */
ZpPixelBuffer iPixels_Lay(uint8_t *storage, int32_t width, int64_t signedHeight, int32_t rowBytes,
                          const ZpFormat &format) {
    int32_t height = (int32_t)(signedHeight < 0 ? -signedHeight : signedHeight);
    if (signedHeight < 0) return ZpPixelBuffer{storage, width, height, rowBytes, format};
    // The top row is the last one in storage and the step runs backwards: with 3 rows of 8 bytes,
    // top is storage + 16 and the step is -8. A height of 0 would point before the storage, so
    // callers rule it out first.
    return ZpPixelBuffer{storage + (ptrdiff_t)(height - 1) * rowBytes, width, height, -(ptrdiff_t)rowBytes, format};
}

/* A registered bitmap of zero pixels; rows are padded to `align` bytes. */
ZpBitmap *iBitmap_New(int64_t width, int64_t signedHeight, const ZpFormat &format, uint32_t align) {
    // The height is 64 bits wide so that negating the lowest 32-bit value cannot overflow.
    int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    int64_t rowBytes = ZpiFormat_RowBytes(width, height, format.bitCount, align);
    if (width <= 0 || height <= 0 || rowBytes < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ZpBitmap *bitmap = new (std::nothrow) ZpBitmap{};
    uint8_t *storage = static_cast<uint8_t *>(calloc((size_t)(rowBytes * height), 1));
    // Both allocations are tried before the check; deleting or freeing a null pointer does
    // nothing, so one path cleans up whichever succeeded.
    if (!bitmap || !storage) {
        delete bitmap;
        free(storage);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    bitmap->storage = storage;
    bitmap->rowBytes = (int32_t)rowBytes;
    bitmap->pixels = iPixels_Lay(storage, (int32_t)width, signedHeight, (int32_t)rowBytes, format);
    bitmap->next = gBitmaps;
    gBitmaps = bitmap;
    return bitmap;
}

}  // namespace

// One static 1 by 1 monochrome bitmap is shared by all callers. It is never linked into the list,
// so ZpiBitmap_Count leaves it out and ZpiBitmap_Find tests for it separately.
ZpBitmap *ZpiBitmap_Stock(void) {
    static uint8_t bits[2];
    static ZpBitmap stock = {
        ZpPixelBuffer{bits, 1, 1, 2, ZpiFormat_Mono()}, nullptr, 2, false, true, {}, {}, nullptr, nullptr};
    return &stock;
}

DWORD ZpiBitmap_Count(void) {
    DWORD count = 0;
    for (ZpBitmap *bitmap = gBitmaps; bitmap; bitmap = bitmap->next) ++count;
    return count;
}

// The handle is only compared, not read through, so null or another kind of object gives null. No
// error is set here; callers set their own.
ZpBitmap *ZpiBitmap_Find(HGDIOBJ object) {
    if (object && object == ZpiBitmap_Stock()) return ZpiBitmap_Stock();
    for (ZpBitmap *bitmap = gBitmaps; bitmap; bitmap = bitmap->next)
        if (bitmap == object) return bitmap;
    return nullptr;
}

extern "C" {

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section, DWORD offset) {
    (void)hdc; /* the colour table is not taken from a device */
    (void)offset;
    // Cleared first, so that every failure below leaves the caller with a null pointer.
    if (bits) *bits = nullptr;
    ZpFormat format;
    if (!info || usage != DIB_RGB_COLORS || section || !iInfo_Format(info, &format)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (ZpiGdi_Fails(ZpGdiCall_CreateDIBSection)) return nullptr;
    ZpBitmap *bitmap = iBitmap_New(info->bmiHeader.biWidth, info->bmiHeader.biHeight, format, 4);
    if (!bitmap) return nullptr;
    bitmap->section = true;
    bitmap->header = info->bmiHeader;
    bitmap->header.biSize = sizeof(BITMAPINFOHEADER);
    // For example, 5 pixels of 24 bits take 15 bytes, padded to 16; with 3 rows the image size is
    // 48.
    bitmap->header.biSizeImage = (DWORD)bitmap->rowBytes * (DWORD)bitmap->pixels.height;
    if (info->bmiHeader.biCompression == BI_BITFIELDS) memcpy(bitmap->masks, format.mask, sizeof bitmap->masks);
    // This is the start of storage, not the top row: for a positive height the caller sees the
    // bottom row first.
    if (bits) *bits = bitmap->storage;
    return bitmap;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER *header, DWORD init, const void *bits, const BITMAPINFO *info,
                       UINT usage) {
    ZpDC *dc = ZpiDC_Find(hdc);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!header) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (ZpiGdi_Fails(ZpGdiCall_CreateDIBitmap)) return nullptr;
    ZpPixelBuffer from{};
    if (init & CBM_INIT) {
        ZpFormat format;
        int64_t rowBytes = -1;
        if (info && bits && usage == DIB_RGB_COLORS && iInfo_Format(info, &format)) {
            int64_t signedHeight = info->bmiHeader.biHeight;
            rowBytes = ZpiFormat_RowBytes(info->bmiHeader.biWidth, signedHeight < 0 ? -signedHeight : signedHeight,
                                          format.bitCount, 4);
            // An empty source is refused here, before iPixels_Lay computes a top row from its
            // height.
            if (info->bmiHeader.biWidth <= 0 || signedHeight == 0) rowBytes = -1;
        }
        if (rowBytes < 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        /* read only: the caller's pixels are never written */
        from = iPixels_Lay(static_cast<uint8_t *>(const_cast<void *>(bits)), info->bmiHeader.biWidth,
                           info->bmiHeader.biHeight, (int32_t)rowBytes, format);
    }
    int64_t height = header->biHeight;
    // The height is forced negative, so the device bitmap is stored top-down whatever the sign in
    // the header. Rows are padded to 2 bytes, against 4 for the source.
    ZpBitmap *bitmap = iBitmap_New(header->biWidth, height < 0 ? height : -height, dc->device, 2);
    if (!bitmap) return nullptr;
    if (init & CBM_INIT) {
        // Only the area common to both is copied, from the top left corner; the remainder keeps
        // its zeros.
        int32_t width = from.width < bitmap->pixels.width ? from.width : bitmap->pixels.width;
        int32_t rows = from.height < bitmap->pixels.height ? from.height : bitmap->pixels.height;
        ZpiPixels_Copy(bitmap->pixels, 0, 0, from, 0, 0, width, rows);
    }
    return bitmap;
}

BOOL DeleteObject(HGDIOBJ object) {
    ZpBitmap *bitmap = ZpiBitmap_Find(object);
    if (!bitmap) {
        if (ZpiRegion_Delete(object)) return TRUE;
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The stock bitmap is static, so deletion reports success and frees nothing.
    if (bitmap->stock) return TRUE;
    // A bitmap still selected into a DC is kept, since that DC would be left with freed pixels.
    if (bitmap->selectedInto) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (ZpBitmap **p = &gBitmaps; *p; p = &(*p)->next) {
        if (*p == bitmap) {
            *p = bitmap->next;
            break;
        }
    }
    free(bitmap->storage);
    delete bitmap;
    return TRUE;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
    ZpBitmap *bitmap = ZpiBitmap_Find(object);
    if (!bitmap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // With no buffer, the answer is the size a full record needs.
    if (!buffer) return bitmap->section ? (int)sizeof(DIBSECTION) : (int)sizeof(BITMAP);
    BITMAP record{};
    record.bmWidth = bitmap->pixels.width;
    record.bmHeight = bitmap->pixels.height;
    record.bmWidthBytes = bitmap->rowBytes;
    record.bmPlanes = 1;
    record.bmBitsPixel = (WORD)bitmap->pixels.format.bitCount;
    record.bmBits = bitmap->section ? bitmap->storage : nullptr;
    // A section asked for with room for just a BITMAP falls through to the shorter record.
    if (bitmap->section && size >= (int)sizeof(DIBSECTION)) {
        DIBSECTION section{};
        section.dsBm = record;
        section.dsBmih = bitmap->header;
        memcpy(section.dsBitfields, bitmap->masks, sizeof section.dsBitfields);
        memcpy(buffer, &section, sizeof section);
        return (int)sizeof(DIBSECTION);
    }
    if (size >= (int)sizeof(BITMAP)) {
        memcpy(buffer, &record, sizeof record);
        return (int)sizeof(BITMAP);
    }
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
}

LONG GetBitmapBits(HBITMAP handle, LONG size, LPVOID bits) {
    ZpBitmap *bitmap = ZpiBitmap_Find(handle);
    if (!bitmap) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const ZpPixelBuffer &pixels = bitmap->pixels;
    LONG total = bitmap->rowBytes * pixels.height;
    if (!bits) return total;
    if (size <= 0) return 0;
    LONG copied = 0;
    uint8_t *out = static_cast<uint8_t *>(bits);
    for (int32_t y = 0; y < pixels.height && copied < size; ++y) {
        // The last row may be cut: with 8-byte rows and a size of 20, the copies are 8, 8 and 4
        // bytes.
        LONG n = size - copied < bitmap->rowBytes ? size - copied : bitmap->rowBytes;
        // Following the step gives the rows top first, even for a section stored bottom-up.
        memcpy(out + copied, pixels.top + (ptrdiff_t)y * pixels.step, (size_t)n);
        copied += n;
    }
    return copied;
}

}  // extern "C"
