/*
 * The fills the frame uses: bytes, repeating 32-bit patterns laid down in
 * aligned pieces, 32-byte blocks of a pair of words, and the clear colour
 * packed for each colour-buffer layout.
 */
#include "engine/Software/SoftwareEngine.h"

#include <bit>
#include <string.h>

namespace {

uint32_t iState_Channel(const TKyDrawPrivate *drawPrivate, uint32_t tag) {
    float value;
    const uint32_t bits = (uint32_t)drawPrivate->state[tag];
    memcpy(&value, &bits, sizeof value);
    return KySWChannel8(value);
}

}  // namespace

void KySWFillBytes(void *destination, size_t count, uint8_t value) { memset(destination, value, count); }

/* A 16-bit piece first when the destination is 2 past a 4-byte boundary, a
 * 32-bit piece when it is then 4 past an 8-byte boundary, blocks of eight
 * words, pairs of words, then what the count leaves. After a 16-bit piece
 * the pattern continues with its other half, so the bytes repeat from the
 * destination whatever its alignment. */
void KySWFillWords(void *destination, size_t byteCount, uint32_t pattern) {
    uint8_t *at = static_cast<uint8_t *>(destination);
    /* One byte repeated (the depth clear's all ones, black, white) is the C
     * library's fill, the fastest there is for a whole buffer. */
    if (pattern == (pattern & 0xFFu) * 0x01010101u) {
        memset(at, (int)(pattern & 0xFFu), byteCount);
        return;
    }
    auto piece16 = [&]() {
        const uint16_t half = (uint16_t)pattern;
        memcpy(at, &half, sizeof half);
        at += 2;
        byteCount -= 2;
        pattern = std::rotr(pattern, 16);
    };
    auto piece32 = [&]() {
        memcpy(at, &pattern, sizeof pattern);
        at += 4;
        byteCount -= 4;
    };
    if (((uintptr_t)at & 3) == 2 && byteCount >= 2) piece16();
    if (((uintptr_t)at & 7) == 4 && byteCount >= 4) piece32();
    const uint64_t pair = (uint64_t)pattern << 32 | pattern;
    const uint64_t block[4] = {pair, pair, pair, pair};
    for (; byteCount >= sizeof block; at += sizeof block, byteCount -= sizeof block) memcpy(at, block, sizeof block);
    for (; byteCount >= 8; at += 8, byteCount -= 8) memcpy(at, &pair, sizeof pair);
    if (byteCount >= 4) piece32();
    if (byteCount >= 2) piece16();
    if (byteCount) *at = (uint8_t)pattern;
}

void KySWFillBlocks(void *destination, size_t blockCount, uint32_t first, uint32_t second) {
    const uint32_t block[8] = {first, second, first, second, first, second, first, second};
    uint8_t *at = static_cast<uint8_t *>(destination);
    for (size_t i = 0; i < blockCount; ++i, at += sizeof block) memcpy(at, block, sizeof block);
}

/* Colours outside 0 to 1 (and NaN) are kept to the channel's range, so no
 * channel spills into its neighbour. */
uint32_t KySWChannel8(float c) {
    const float scaled = c * 255.99f;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return (uint32_t)scaled;
}

uint32_t KySWClearValue(const TKyDrawPrivate *drawPrivate) {
    const uint32_t a = iState_Channel(drawPrivate, kKyTagBackgroundAlpha),
                   r = iState_Channel(drawPrivate, kKyTagBackgroundRed),
                   g = iState_Channel(drawPrivate, kKyTagBackgroundGreen),
                   b = iState_Channel(drawPrivate, kKyTagBackgroundBlue);
    switch (drawPrivate->bytesPerPixel) {
        case 4: return a << 24 | r << 16 | g << 8 | b;
        case 2:
            /* 5-6-5 keeps six green bits, as every other pixel stage writes them */
            if (drawPrivate->pixelType == kKyPixelRGB16_565) return (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3;
            return (a & 0x80) << 8 | (r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3;
        case 1:
            if (!drawPrivate->paletteMap) return 0;
            return KySWPaletteCube(drawPrivate->paletteMap)[(r >> 4) << 8 | (g >> 4) << 4 | b >> 4];
        default: return r << 16 | g << 8 | b; /* stored as the bytes b, g, r */
    }
}
