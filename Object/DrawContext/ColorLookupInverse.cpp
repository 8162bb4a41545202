/*
 * The inverse colour table of an 8-bit palette region: for every colour of
 * 4 bits per channel, the index of the nearest palette entry, with a copy of
 * the palette it was built from.
 */
#include "Object/DrawContext/RegionClear.h"

#include "System/Memory.h"

#include <string.h>

extern "C" {

// Maps any colour to a palette index without a search at lookup time. Build does the search once
// for each of the 4096 colours of 4 bits per channel, and the lookup then cuts a pixel down to the
// same 12-bit key. A record owns its palette block, so New and Delete handle the two blocks
// together, and Build has to run before lookups mean anything, since New leaves the table all
// zero.
TVgBoolean ZiCLInverse_New(TVgCLInverse *record) {
    *record = NULL;
    TVgCLInverse table = (TVgCLInverse)ZiMemory_Allocate(sizeof *table);
    if (table == NULL) return kVgFalse;
    table->palette = (uint32_t *)ZiMemory_Allocate(ZcCLInversePaletteSize * sizeof(uint32_t));
    if (table->palette == NULL) {
        ZiMemory_Free(table);
        return kVgFalse;
    }
    memset(table->table, 0, sizeof table->table);
    memset(table->palette, 0, ZcCLInversePaletteSize * sizeof(uint32_t));
    *record = table;
    return kVgTrue;
}

void ZiCLInverse_Delete(TVgCLInverse record) {
    if (record == NULL) return;
    ZiMemory_Free(record->palette);
    ZiMemory_Free(record);
}

void ZiCLInverse_Build(const uint32_t *palette, TVgCLInverse record) {
    for (int32_t r = 0; r < 16; ++r) {
        for (int32_t g = 0; g < 16; ++g) {
            for (int32_t b = 0; b < 16; ++b) {
                int32_t best = 0, bestDistance = INT32_MAX;
                for (int32_t e = 0; e < ZcCLInversePaletteSize; ++e) {
                    const int32_t pr = (int32_t)((palette[e] >> 20) & 0xF) - r;
                    const int32_t pg = (int32_t)((palette[e] >> 12) & 0xF) - g;
                    const int32_t pb = (int32_t)((palette[e] >> 4) & 0xF) - b;
                    const int32_t distance = pr * pr + pg * pg + pb * pb;
                    // The strict comparison keeps the lowest index when several entries are
                    // equally near.
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = e;
                    }
                }
                record->table[r * 256 + g * 16 + b] = (uint8_t)best;
            }
        }
    }
    memcpy(record->palette, palette, ZcCLInversePaletteSize * sizeof(uint32_t));
}

// Each shift drops the low bit of a 5-bit channel to form the key: 0x7C00, full red, gives 0xF00,
// which is the slot Build filled for r = 15, g = 0, b = 0.
TVgBoolean ZiCLInverse_LookupRGB16(TVgCLInverse record, uint16_t pixel, uint8_t *index) {
    *index = record->table[((pixel >> 1) & 0xF) | ((pixel >> 2) & 0xF0) | ((pixel >> 3) & 0xF00)];
    return kVgTrue;
}

}  // extern "C"
