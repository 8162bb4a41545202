/*
 * The 8-bit palette map: the palette's 256 colours and the inverse colour
 * cube that turns any colour's top four bits per channel into the nearest
 * palette index with one table load.
 */
#include "engine/Software/SoftwareEngine.h"

#include "engine/Manager/Memory.h"

#include <string.h>

// The caller owns the block and releases it with KySWPaletteMapDelete; KySWPaletteMapBuild must
// fill it before any lookup.
TKyStatus KySWPaletteMapNew(uint8_t **map) {
    *map = static_cast<uint8_t *>(KyMgrAllocate(kKySWPaletteMapBytes));
    return *map ? kKyStatusOK : kKyStatusOutOfMemory;
}

TKyStatus KySWPaletteMapBuild(const uint32_t *colors, uint8_t *map) {
    uint8_t *cube = map + 4 * kKySWPaletteColors;
    int channels[kKySWPaletteColors][3];
    for (int i = 0; i < kKySWPaletteColors; ++i) {
        // Keeps the top four bits of each channel, so 0x00FF8040 becomes 15, 8, 4.
        channels[i][0] = (int)(colors[i] >> 20) & 15;
        channels[i][1] = (int)(colors[i] >> 12) & 15;
        channels[i][2] = (int)(colors[i] >> 4) & 15;
    }
    for (int cell = 0; cell < kKySWCubeCells; ++cell) {
        const int r = cell >> 8, g = (cell >> 4) & 15, b = cell & 15;
        int best = 0, bestDistance = 1 << 30;
        for (int i = 0; i < kKySWPaletteColors; ++i) {
            const int dr = r - channels[i][0], dg = g - channels[i][1], db = b - channels[i][2];
            const int distance = dr * dr + dg * dg + db * db;
            // The strict compare keeps the lowest index among equally near or duplicate colours.
            // The starting distance lies far above the largest possible, 3 * 15 * 15 = 675, so
            // entry 0 always replaces it.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        cube[cell] = (uint8_t)best;
    }
    memcpy(map, colors, 4 * kKySWPaletteColors);
    return kKyStatusOK;
}

TKyStatus KySWPaletteMapDelete(uint8_t *map) {
    KyMgrFree(map);
    return kKyStatusOK;
}

TKyStatus KySWPaletteMapLookup(const uint8_t *map, uint16_t color1555, uint8_t *index) {
    // Drops the alpha bit and the lowest bit of each 5-bit channel: 0x7C00 gives 15, 0, 0 and so
    // reads cell 0xF00.
    const uint32_t r4 = (color1555 >> 11) & 15, g4 = (color1555 >> 6) & 15, b4 = (color1555 >> 1) & 15;
    *index = KySWPaletteCube(map)[r4 << 8 | g4 << 4 | b4];
    return kKyStatusOK;
}
