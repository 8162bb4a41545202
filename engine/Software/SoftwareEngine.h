/*
 * The built-in software engine: its private draw context, and the engine
 * methods, draw methods, tables and helpers that its files share. It draws
 * into memory it addresses directly: a caller's buffer, an offscreen DIB
 * section copied to a window, or a locked DirectDraw surface.
 */
#ifndef KY_SOFTWARE_ENGINE_H
#define KY_SOFTWARE_ENGINE_H

#include "KYVEX.h"
#include "Platform.h"

enum { kKySWStateCount = 14 };

struct TKyDrawPrivate {
    TKyDrawContext *drawContext;
    uint32_t flags; /* 0x8 implies 0x4 */
    TKyDeviceType deviceType;
    uintptr_t state[kKySWStateCount]; /* tags 0 to 13, one word each */
    TKyRect deviceRect;
    int32_t width;
    int32_t height;
    int32_t bytesPerPixel;
    int32_t rowBytes;
    uint8_t *baseAddr; /* the rectangle's top-left pixel; NULL while nothing can be drawn */
    uint32_t eightBitDevice;
    uint32_t offscreenDIB;
    HDC memoryDC;
    HBITMAP dibSection;
    HGDIOBJ previousBitmap;
    HDC windowDC;
    HRGN clipRegion;
    uint32_t ddObjectKind;
    LPDIRECTDRAW ddObject;
    uint32_t ddSurfaceKind;
    LPDIRECTDRAWSURFACE ddSurface;
    int32_t zElementSize; /* 0, 2 or 4 */
    uint8_t *zBuffer;
    TKyNoticeMethod noticeMethods[kKyNoticeSlotCount];
    uintptr_t noticeUserData[kKyNoticeSlotCount];
    TKyPixelType pixelType;
    TKyRect dirtyRect; /* device coordinates */
    uint8_t *paletteMap;
    uint32_t frameStarted;
    /* The engine's own bookkeeping: */
    uint32_t surfaceLocked; /* the surface is locked by this context */
    uint8_t *zBlock; /* the z buffer's allocation, 4 bytes before zBuffer */
    TKyDrawPrivate *nextLive; /* the engine's list of live contexts */
    struct KySWMeshCache *meshCache; /* the scaled vertices of a mesh call; NULL until a mesh needs it */
};

inline TKyDrawPrivate *KySWPrivate(TKyDrawContext *drawContext) { return drawContext->drawPrivate; }

/* Registration, gestalt and device check. */
TKyStatus KySWRegister(void);
TKyStatus KySWEngineGetMethod(uint32_t tag, TKyEngineMethod *method);
TKyStatus KySWEngineGestalt(uint32_t selector, void *answer);
TKyStatus KySWEngineCheckDevice(const TKyDevice *device);
/* The engine-wide word that would permit notice slot 1; nothing sets it. */
extern uint32_t KySWNoticeSlot1Permitted;

/* Draw contexts. */
TKyStatus KySWDrawPrivateNew(TKyDrawContext *drawContext, const TKyDevice *device, const TKyRect *rect,
                             const TKyClip *clip, uint32_t flags);
void KySWDrawPrivateDelete(TKyDrawPrivate *drawPrivate);
/* Whether the record is a live context of this engine. */
bool KySWIsLivePrivate(const TKyDrawPrivate *drawPrivate);
/* Clears a texture being deleted from the texture tag of every live
 * context, so that a later triangle draws without it instead of reading
 * freed memory. */
void KySWForgetTexture(const TKyTexture *texture);

/* The 16-bit layout of a window device: pixel type 2, 7, or 1 when neither. */
enum { kKySWProbeWidth = 256, kKySWProbeRows = 5, kKySWProbeBytes = 2560 };
TKyPixelType KySWProbe16BitFormat(HDC hdc);
uint32_t KySWProbeMakeTestDIB(HDC hdc, uint8_t *buffer, uint32_t bufferSize);
uint32_t KySWProbeReadBack(HDC hdc, const BITMAPINFO *info, const void *bits, uint8_t *buffer, uint32_t bufferSize);
uint32_t KySWProbeIs555(const uint16_t *words, uint32_t byteCount);
uint32_t KySWProbeIs565(const uint16_t *words, uint32_t byteCount);

/* The 8-bit palette map: 256 colours 0x00RRGGBB, then the inverse colour
 * cube, whose cell R4 << 8 | G4 << 4 | B4 holds the index to draw. */
enum { kKySWPaletteColors = 256, kKySWCubeCells = 4096, kKySWPaletteMapBytes = 1024 + 4096 };
TKyStatus KySWPaletteMapNew(uint8_t **map);
TKyStatus KySWPaletteMapBuild(const uint32_t *colors, uint8_t *map);
TKyStatus KySWPaletteMapDelete(uint8_t *map);
TKyStatus KySWPaletteMapLookup(const uint8_t *map, uint16_t color1555, uint8_t *index);
inline const uint8_t *KySWPaletteCube(const uint8_t *map) { return map + 4 * kKySWPaletteColors; }

/* State setters and getters (draw methods 0 to 5) and the triangle-routine
 * choice. */
void KySWSetFloat(TKyDrawContext *drawContext, uint32_t tag, float value);
void KySWSetInt(TKyDrawContext *drawContext, uint32_t tag, uint32_t value);
void KySWSetPtr(TKyDrawContext *drawContext, uint32_t tag, void *value);
float KySWGetFloat(TKyDrawContext *drawContext, uint32_t tag);
uint32_t KySWGetInt(TKyDrawContext *drawContext, uint32_t tag);
void *KySWGetPtr(TKyDrawContext *drawContext, uint32_t tag);

/* The eight routines of one row of the chooser: Gouraud with and without z,
 * lit texture, texture and decal, each with and without z. */
struct KySWTriangleRow {
    TKyDrawTriGouraudMethod gouraudZ, gouraud;
    TKyDrawTriTextureMethod litZ, lit;
    TKyDrawTriTextureMethod textureZ, texture;
    TKyDrawTriTextureMethod decalZ, decal;
};
/* The row of a pixel type and dither setting; NULL outside the table. */
const KySWTriangleRow *KySWTriangleRowFor(TKyPixelType pixelType, bool noDither);
void KySWChooseTriangleMethods(TKyDrawContext *drawContext, uint32_t tag, const KySWTriangleRow *row);

/* Engine-wide tables, built once. */
enum { kKySWClampEntries = 797, kKySWDitherEntries = 32 };
extern const uint8_t *KySWClampTable; /* 32-byte aligned; entry i = min(i, 255) */
extern float KySWDitherTable[kKySWDitherEntries];
void KySWInitTables(void);

/* The frame (draw methods 13 to 17, 22 and 23). */
void KySWRenderStart(TKyDrawContext *drawContext, const TKyRect *dirtyRect, TKyDrawContext *initialContext);
TKyStatus KySWRenderEnd(TKyDrawContext *drawContext, const TKyRect *dirtyRect);
TKyStatus KySWRenderAbort(TKyDrawContext *drawContext);
TKyStatus KySWFlush(TKyDrawContext *drawContext);
TKyStatus KySWSync(TKyDrawContext *drawContext);
TKyStatus KySWSetNoticeMethod(TKyDrawContext *drawContext, uint32_t slot, TKyNoticeMethod method, uintptr_t userData);
TKyStatus KySWGetNoticeMethod(TKyDrawContext *drawContext, uint32_t slot, TKyNoticeMethod *method, uintptr_t *userData);
void KySWBlitToWindow(TKyDrawPrivate *drawPrivate);
/* Unlocks a surface the context holds locked; answers whether Unlock succeeded. */
bool KySWUnlockSurface(TKyDrawPrivate *drawPrivate);

/* Fill utilities: bytes; a byte count with a repeating 32-bit pattern (laid
 * down as if it started at the destination); 32-byte blocks of a repeating
 * pair of words. */
void KySWFillBytes(void *destination, size_t count, uint8_t value);
void KySWFillWords(void *destination, size_t byteCount, uint32_t pattern);
void KySWFillBlocks(void *destination, size_t blockCount, uint32_t first, uint32_t second);

/* An 8-bit channel of a clear colour: truncate(c x 255.99), kept to 0-255. */
uint32_t KySWChannel8(float c);
/* The pixel value the clear colour (state tags 1 to 4) has in the context's
 * layout: a 32-, 16- or 24-bit value, or the 8-bit palette index. */
uint32_t KySWClearValue(const TKyDrawPrivate *drawPrivate);

/* Points, lines and bitmaps (draw methods 6, 7 and 12). */
void KySWDrawPoint(TKyDrawContext *drawContext, const TKyVertexGouraud *vertex);
void KySWDrawLine(TKyDrawContext *drawContext, const TKyVertexGouraud *v0, const TKyVertexGouraud *v1);
void KySWDrawBitmap(TKyDrawContext *drawContext, const TKyVertexGouraud *vertex, const TKyBitmap *bitmap);

/* Colour tables, textures and bitmaps. Textures and bitmaps refer to the
 * caller's pixels until they are detached; indexed ones (pixel types 5 and
 * 6) draw once a colour table is bound, which expands their indices into
 * 32-bit pixels of type 3, or 4 when the table has a transparent entry. */
struct TKyColorTable {
    uint32_t tableType; /* 0: 256 entries, 1: 16 entries; any other type has none */
    uint32_t transparentIndex;
    uint32_t *entries; /* 0xAARRGGBB, alpha 0xFF but for a transparent entry 0 */
    TKyColorTable *next;
};

struct TKyTexture {
    uint32_t flags;
    int32_t log2Width, log2Height; /* of level 0 */
    int32_t levelCount;
    TKyPixelType pixelType; /* 1 to 4; 5 or 6 until a colour table is bound, then 3 or 4 */
    TKyImage *levels; /* what the textured triangles read; NULL for an indexed texture not yet bound */
    TKyTexture *next;
    uint32_t owned; /* the caller's pixels are copied */
    TKyImage *indexedLevels; /* the images of an indexed texture, else NULL */
    /* The engine's own bookkeeping: */
    TKyPixelType createdType; /* the type the caller gave, which decides detach and binding */
    uint8_t *detached; /* the block detach copied the pixels into */
    uint8_t *expanded; /* the 32-bit texels of the bound colour table */
};

struct TKyBitmap {
    TKyPixelType pixelType;
    TKyImage image; /* the pixels drawn */
    TKyImage indexedImage; /* the image of an indexed bitmap */
    TKyBitmap *next;
    uint32_t owned;
    TKyPixelType createdType;
    uint8_t *detached;
    uint8_t *expanded;
};

inline bool KySWPixelTypeIndexed(TKyPixelType pixelType) {
    return pixelType == kKyPixelIndexed4 || pixelType == kKyPixelIndexed8;
}
/* Bytes of one row of `width` pixels of the type: 4-bit indices two to a
 * byte, 1-bit pixels eight; 0 for a type that has no layout. */
uint64_t KySWRowBytes(TKyPixelType pixelType, int64_t width);
/* Copies `rows` rows of `bytes` bytes each, reading at the source's row
 * distance and writing at the destination's. */
void KySWCopyRows(uint8_t *to, size_t toRowBytes, const uint8_t *from, ptrdiff_t fromRowBytes, int64_t rows,
                  size_t bytes);
/* Whether the table can expand an image of the indexed type: a 256-entry
 * table any indices, a 16-entry table 4-bit ones. */
bool KySWColorTableFits(const TKyColorTable *colorTable, TKyPixelType indexedType);
/* The image's indices (of type 5 or 6) as the table's colour words, into
 * `to`, whose rows are width x 4 bytes. */
void KySWColorTableExpand(const TKyColorTable *colorTable, TKyPixelType indexedType, const TKyImage &from,
                          uint32_t *to);
/* The largest block a texture or bitmap may ask for: sizes beyond it are
 * refused (2) before anything is allocated. A terabyte is more than any
 * machine that runs the engine can hold. */
constexpr uint64_t kKySWLargestBlock = (uint64_t)1 << 40;

/* Textures, bitmaps and colour tables (engine methods 4 to 13). */
TKyStatus KySWTextureNew(uint32_t flags, TKyPixelType pixelType, const TKyImage *images, TKyTexture **texture);
TKyStatus KySWTextureDetach(TKyTexture *texture);
void KySWTextureDelete(TKyTexture *texture);
TKyStatus KySWBitmapNew(uint32_t flags, TKyPixelType pixelType, const TKyImage *image, TKyBitmap **bitmap);
TKyStatus KySWBitmapDetach(TKyBitmap *bitmap);
void KySWBitmapDelete(TKyBitmap *bitmap);
void KySWTextureFree(TKyTexture *texture);
void KySWBitmapFree(TKyBitmap *bitmap);
TKyStatus KySWColorTableNew(uint32_t tableType, const uint32_t *pixelData, uint32_t transparentIndex,
                            TKyColorTable **colorTable);
void KySWColorTableDelete(TKyColorTable *colorTable);
TKyStatus KySWTextureBindColorTable(TKyTexture *texture, TKyColorTable *colorTable);
TKyStatus KySWBitmapBindColorTable(TKyBitmap *bitmap, TKyColorTable *colorTable);
/* Whether a handle names a live object of the engine: objects already
 * deleted (or never made) are refused instead of read. */
bool KySWTextureIsLive(const TKyTexture *texture);
bool KySWBitmapIsLive(const TKyBitmap *bitmap);
bool KySWColorTableIsLive(const TKyColorTable *colorTable);

#endif
