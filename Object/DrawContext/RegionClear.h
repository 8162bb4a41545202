/*
 * Clearing draw regions whose pixels lie in memory (pixmaps, window back
 * buffers) for every pixel size, through the draw context's mask or not;
 * the word fill and depth clear beside it, and the inverse colour table of
 * 8-bit palette regions.
 */
#ifndef ZI_REGION_CLEAR_H
#define ZI_REGION_CLEAR_H

#include "Object/DrawContext/DrawRegion.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The pixel value of a colour for a region, bytes of step 1 of the clear
 * packed as a8 r8 g8 b8. */
typedef struct TVgClearColorBytes {
    uint8_t a8, r8, g8, b8;
} TVgClearColorBytes;

/* A colour channel as a byte, clamped to 0..255 (a channel above 1 is
 * accepted with a warning and must not wrap): rounded for memory regions,
 * truncated as the surface's colour reference has it. NaN gives 0. */
uint8_t ZiColor_RoundedByte(float channel);
uint8_t ZiColor_TruncatedByte(float channel);

void ZiMemoryRegion_Clear(const TVgColorARGB *color, TVgXDrawRegion drawRegion);
void ZiMemoryRegion_ClearRect(TVgXDrawRegion drawRegion, const TVgClearColorBytes *bytes, const TVgColorARGB *color);
void ZiMemoryRegion_ClearMasked(TVgXDrawRegion drawRegion, const TVgClearColorBytes *bytes, const TVgColorARGB *color,
                                const TVgBitmap *mask);
TVgBoolean ZiMemoryRegion_MaskBit(const TVgBitmap *mask, uint32_t x, uint32_t y);

void *ZiMemory_Fill32(void *destination, uint32_t value, uint32_t count);

typedef struct TVgDepthBuffer {
    uint32_t depthSpace;
    uint32_t reserved1;
    uint32_t clearValue;
    uint32_t wordsPerRow;
    uint32_t rows;
    uint32_t reserved2;
    uint32_t *buffer;
} TVgDepthBuffer;

void ZiDepthBuffer_Clear(TVgDepthBuffer *depthBuffer);

enum { ZcCLInverseTableSize = 4096, ZcCLInversePaletteSize = 256 };

struct TVgCLInverseRecord {
    uint32_t *palette;
    uint8_t table[ZcCLInverseTableSize];
};

TVgBoolean ZiCLInverse_New(TVgCLInverse *record);
void ZiCLInverse_Delete(TVgCLInverse record);
void ZiCLInverse_Build(const uint32_t *palette, TVgCLInverse record);
TVgBoolean ZiCLInverse_LookupRGB16(TVgCLInverse record, uint16_t pixel, uint8_t *index);

#ifdef __cplusplus
}
#endif

#endif
