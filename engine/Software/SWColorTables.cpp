/*
 * The software engine's colour tables (engine methods 10 and 11), the
 * expansion of indexed images through them that texture and bitmap binding
 * share, and the row copies and row sizes of detach.
 */
#include "engine/Software/SoftwareEngine.h"

#include "engine/Manager/Memory.h"

#include <string.h>

namespace {

// Head of the list of tables created and not yet deleted. A table counts as live when its address
// is found here, so a stale pointer can be checked without being read.
TKyColorTable *gColorTables;

// A type other than the two indexed ones gives 0. KySWColorTableNew still makes a table for it,
// without entries, and KySWColorTableFits refuses that table at binding.
uint32_t iEntryCount(uint32_t tableType) {
    return tableType == kKyColorTableIndexed8 ? 256 : tableType == kKyColorTableIndexed4 ? 16 : 0;
}

}  // namespace

uint64_t KySWRowBytes(TKyPixelType pixelType, int64_t width) {
    // Returned before the cast, since a negative width would turn into a huge unsigned one.
    if (width <= 0) return 0;
    const uint64_t w = (uint64_t)width;
    switch (pixelType) {
        // Sizes below a byte round up: 9 one-bit pixels take (9 + 7) / 8 = 2 bytes, and 5 four-bit
        // ones (5 + 1) / 2 = 3.
        case kKyPixelBit1: return (w + 7) / 8;
        case kKyPixelRGB16:
        case kKyPixelARGB16:
        case kKyPixelRGB16_565: return w * 2;
        case kKyPixelRGB32:
        case kKyPixelARGB32: return w * 4;
        case kKyPixelIndexed4: return (w + 1) / 2;
        case kKyPixelIndexed8: return w;
        case kKyPixelRGB24: return w * 3;
        default: return 0;
    }
}

void KySWCopyRows(uint8_t *to, size_t toRowBytes, const uint8_t *from, ptrdiff_t fromRowBytes, int64_t rows,
                  size_t bytes) {
    // An image without pixels may have a null pixmap, which must not reach memcpy even for a
    // length of 0.
    if (bytes == 0) return;
    for (int64_t y = 0; y < rows; ++y) memcpy(to + (size_t)y * toRowBytes, from + y * fromRowBytes, bytes);
}

bool KySWColorTableFits(const TKyColorTable *colorTable, TKyPixelType indexedType) {
    switch (colorTable->tableType) {
        // 256 entries cover 4-bit indices as well, while a 16-entry table would be read past its
        // end by an 8-bit index above 15.
        case kKyColorTableIndexed8: return KySWPixelTypeIndexed(indexedType);
        case kKyColorTableIndexed4: return indexedType == kKyPixelIndexed4;
        default: return false;
    }
}

// Writes rows of from.width pixels without padding, so `to` needs width * height elements. Indices
// are not checked here; the caller must have passed KySWColorTableFits first.
void KySWColorTableExpand(const TKyColorTable *colorTable, TKyPixelType indexedType, const TKyImage &from,
                          uint32_t *to) {
    const uint8_t *source = static_cast<const uint8_t *>(from.pixmap);
    const uint32_t *entries = colorTable->entries;
    for (int64_t y = 0; y < from.height; ++y, to += from.width) {
        const uint8_t *row = source + y * from.rowBytes;
        if (indexedType == kKyPixelIndexed8) {
            for (int64_t x = 0; x < from.width; ++x) to[x] = entries[row[x]];
        } else {
            /* two indices a byte, high nibble first; an odd row's last low nibble is not read */
            for (int64_t x = 0; x < from.width; ++x) to[x] = entries[(x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4];
        }
    }
}

TKyStatus KySWColorTableNew(uint32_t tableType, const uint32_t *pixelData, uint32_t transparentIndex,
                            TKyColorTable **colorTable) {
    if (!colorTable) return kKyStatusBadParameter;
    *colorTable = nullptr;
    const uint32_t count = iEntryCount(tableType);
    if (count && !pixelData) return kKyStatusBadParameter;
    TKyColorTable *table = static_cast<TKyColorTable *>(KyMgrAllocate(sizeof(TKyColorTable)));
    if (!table) return kKyStatusOutOfMemory;
    table->tableType = tableType;
    table->transparentIndex = transparentIndex;
    if (count) {
        table->entries = static_cast<uint32_t *>(KyMgrAllocate(count * sizeof(uint32_t)));
        if (!table->entries) {
            // The table is not in the list yet, so freeing it is all the undoing needed.
            KyMgrFree(table);
            return kKyStatusOutOfMemory;
        }
        // Alpha is forced to opaque: 0x00123456 is stored as 0xFF123456.
        for (uint32_t i = 0; i < count; ++i) table->entries[i] = pixelData[i] | 0xFF000000u;
        if (transparentIndex) table->entries[0] = 0;
    }
    table->next = gColorTables;
    gColorTables = table;
    *colorTable = table;
    return kKyStatusOK;
}

bool KySWColorTableIsLive(const TKyColorTable *colorTable) {
    for (const TKyColorTable *t = gColorTables; t; t = t->next)
        if (t == colorTable) return colorTable != nullptr;
    return false;
}

void KySWColorTableDelete(TKyColorTable *colorTable) {
    for (TKyColorTable **t = &gColorTables; *t; t = &(*t)->next) {
        // A pointer that is not in the list, null included, matches nothing and is never
        // dereferenced.
        if (*t != colorTable) continue;
        *t = colorTable->next;
        KyMgrFree(colorTable->entries);
        KyMgrFree(colorTable);
        return;
    }
}
