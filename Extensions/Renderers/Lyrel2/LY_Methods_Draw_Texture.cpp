/*
 * Texture maps and engine textures: per renderer instance a cache of one
 * map per texture in use, holding the power-of-two images the engines take
 * (the application's own levels where they fit, else box-filtered copies),
 * one engine texture per engine, the shader's boundary modes and what tells
 * when the map is stale. A map is made active for the geometry being drawn
 * and bound to every engine draw context; idle maps are evicted when an
 * engine runs out of texture memory, and maps whose shader the application
 * let go are dropped at the next frame.
 */
#include "LY_Methods.h"

#include <string.h>

namespace {

// The maps lie by value in the list's own storage, so a pointer from here is good only until the
// list grows. Callers fetch it again after growth and don't keep it across LYmArrayGrow.
TLYTextureMap *iMap(TLYRendererPrivate *lyrelData, uint32_t i) {
    return LYiArray_At<TLYTextureMap>(lyrelData->drawData.textureData.textureMapList, i);
}

void iSay(const char *text) { LYiAssert_Report("%s", text); }

// Gives back the engine textures but keeps the map in the cache with its level images, so
// iMap_LoadEngines can recreate the textures later without going back to the application's data.
// It also cleans up after a load that stopped halfway, since engines without a texture are
// skipped.
void iMap_Unload(TLYTextureMap *map) {
    for (uint32_t e = 0; e < map->kyvexTextureList.numElemsUsed; ++e) {
        TLYKyvexTexture *t = LYiArray_At<TLYKyvexTexture>(map->kyvexTextureList, e);
        if (t->kyvexTexture) KyTextureDelete(t->lyDrawEngine->kyvexDrawEngine, t->kyvexTexture);
        t->kyvexTexture = NULL;
    }
    map->loaded = 0;
}

// Empties the slot without removing it from the list, so the indices and addresses of the other
// maps stay as they are and iMap_Add can refill the slot. The inUse test makes a second call on
// the same slot do nothing.
void iMap_Delete(TLYRendererPrivate *lyrelData, TLYTextureMap *map) {
    if (!map->inUse) return;
    map->inUse = 0;
    iMap_Unload(map);
    // Levels used in place point into the application's storage, so only memory that
    // iMap_MakeLevels allocated is freed. For a borrowed image imageMemory must still be NULL.
    if (map->imageOwned == 1) {
        if (map->imageMemory) LYmFree(lyrelData, map->imageMemory);
    } else {
        LYmAssertText(map->imageMemory == NULL, "pTextureMap->imageMemory == NULL");
    }
    map->imageMemory = NULL;
    LYmArrayFree(lyrelData, &map->kyvexTextureList);
    // These are the references taken in iMap_Add. They go last, after the engine textures are
    // deleted, because levels used in place are read from the storage that the map's reference
    // holds.
    TVgObject *references[] = {&map->texture, &map->storage, &map->textureShader};
    for (TVgObject *r : references) {
        if (*r) (void)VgObject_Dispose(*r);
        *r = NULL;
    }
}

/* A new map that cannot be completed leaves nothing behind. */
void iMap_Discard(TLYRendererPrivate *lyrelData, TLYTextureMap *map) {
    iMap_Delete(lyrelData, map);
    map->imageOwned = 0;
}

// Hands each engine's own texture to its draw contexts. Entry e of kyvexTextureList belongs to
// engine e, an order set up in iMap_Add and asserted here.
void iMap_Bind(TLYRendererPrivate *lyrelData, TLYTextureMap *map) {
    for (uint32_t e = 0; e < map->kyvexTextureList.numElemsUsed; ++e) {
        const TLYKyvexTexture *lyKyvexTexture = LYiArray_At<TLYKyvexTexture>(map->kyvexTextureList, e);
        TLYDrawEngine *lyDrawEngine = LYiDraw_GetEngine(lyrelData, e);
        LYmAssert(lyKyvexTexture->lyDrawEngine == lyDrawEngine);
        if (lyDrawEngine == NULL) continue;
        for (uint32_t c = 0; c < lyDrawEngine->drawContextList.numElemsUsed; ++c) {
            TKyDrawContext *context = LYiArray_At<TLYDrawContext>(lyDrawEngine->drawContextList, c)->kyvexDrawContext;
            LYiDraw_Method<TKyDrawSetPtrMethod>(context, kKyDrawMethodSetPtr)(context, kKyTagTexture,
                                                                              lyKyvexTexture->kyvexTexture);
        }
    }
}

// Creates the missing engine textures, then binds them. A map counts as loaded only when no engine
// refused. Binding also happens for a map that was loaded before, since another map may have been
// bound since.
int iMap_LoadEngines(TLYRendererPrivate *lyrelData, TLYTextureMap *map) {
    if (!map->loaded) {
        for (uint32_t e = 0; e < map->kyvexTextureList.numElemsUsed; ++e) {
            TLYKyvexTexture *t = LYiArray_At<TLYKyvexTexture>(map->kyvexTextureList, e);
            if (t->kyvexTexture) continue;
            const uint32_t flags = map->useMipmapping ? kKyTextureMipmap : 0;
            if (KyTextureNew(t->lyDrawEngine->kyvexDrawEngine, flags, (TKyPixelType)map->pixelType, map->levels,
                             &t->kyvexTexture) != kKyStatusOK) {
                t->kyvexTexture = NULL;
                // One refusal undoes the textures made so far for the other engines, so the map is
                // either loaded for the whole engine list or holds nothing. The caller can then
                // evict another map and try again from the start.
                iMap_Unload(map);
                return 0;
            }
        }
        map->loaded = 1;
    }
    iMap_Bind(lyrelData, map);
    return 1;
}

/* Unloads the idle map that frees the most fitting room; 0 when none. */
int iMap_Evict(TLYRendererPrivate *lyrelData, const TLYTextureMap *map) {
    // Three candidates are kept in one walk, and within each the map with the most idle passes
    // wins. For a map of 1000 bytes, an idle map of 1000 bytes is taken before one of 4000, even
    // if the larger has been idle longer; a smaller map goes only when neither of those exists.
    const TLYMemoryArray &list = lyrelData->drawData.textureData.textureMapList;
    TLYTextureMap *same = NULL, *larger = NULL, *any = NULL;
    for (uint32_t i = 0; i < list.numElemsUsed; ++i) {
        TLYTextureMap *m = iMap(lyrelData, i);
        // Maps used in this frame are passed over because geometry already submitted may need
        // them. The idlePasses test also protects maps of the previous frame during the first pass
        // of a new one: StartFrame clears usedThisFrame, but idlePasses stays 0 until
        // LYiTexture_EndPass counts them.
        if (!m->inUse || !m->loaded || m->usedThisFrame || m->idlePasses <= 0 || m == map) continue;
        if (m->imageSize == map->imageSize && (!same || m->idlePasses > same->idlePasses)) same = m;
        if (m->imageSize > map->imageSize && (!larger || m->idlePasses > larger->idlePasses)) larger = m;
        if (!any || m->idlePasses > any->idlePasses) any = m;
    }
    TLYTextureMap *victim = same ? same : larger ? larger : any;
    if (victim == NULL) return 0;
    iMap_Unload(victim);
    return 1;
}

int iMap_Load(TLYRendererPrivate *lyrelData, TLYTextureMap *map) {
    // The loop ends because each eviction turns one loaded map into an unloaded one, and unloaded
    // maps are not candidates. When no candidate is left, the load fails.
    while (!iMap_LoadEngines(lyrelData, map))
        if (!iMap_Evict(lyrelData, map)) return 0;
    return 1;
}

/* Box-filter shrink, once for the four pixel formats. */
struct TLYARGB32 {
    typedef uint32_t Word;
    static void Channels(Word w, uint32_t c[4]) {
        c[0] = w >> 24, c[1] = (w >> 16) & 0xFF, c[2] = (w >> 8) & 0xFF, c[3] = w & 0xFF;
    }
    // The flag matters only to the 16-bit format with alpha; here alpha is averaged like the
    // colours. The parameter is there so that iShrink can call Pack the same way for the four
    // formats.
    static Word Pack(const uint32_t c[4], bool) { return (c[0] << 24) | (c[1] << 16) | (c[2] << 8) | c[3]; }
};
struct TLYRGB32 {
    typedef uint32_t Word;
    static void Channels(Word w, uint32_t c[4]) { TLYARGB32::Channels(w, c); }
    // The averaged top byte is dropped and written as 0, since this format has no alpha in it.
    static Word Pack(const uint32_t c[4], bool) { return (c[1] << 16) | (c[2] << 8) | c[3]; }
};
struct TLYARGB16 {
    typedef uint16_t Word;
    static void Channels(Word w, uint32_t c[4]) {
        c[0] = w >> 15, c[1] = (w >> 10) & 0x1F, c[2] = (w >> 5) & 0x1F, c[3] = w & 0x1F;
    }
    // One bit of alpha can't hold an average, so the result is opaque only when the whole box is
    // opaque. With three opaque pixels and one clear one, the bit is 0.
    static Word Pack(const uint32_t c[4], bool allAlpha) {
        return (Word)((allAlpha ? 0x8000u : 0u) | (c[1] << 10) | (c[2] << 5) | c[3]);
    }
};
struct TLYRGB16 {
    typedef uint16_t Word;
    static void Channels(Word w, uint32_t c[4]) { TLYARGB16::Channels(w, c); }
    static Word Pack(const uint32_t c[4], bool) { return (Word)((c[1] << 10) | (c[2] << 5) | c[3]); }
};

// Averages, for each destination pixel, the box of source pixels it covers, channel by channel.
// Source and destination sides must be at least 1, since the code subtracts 1 from the source and
// divides by the destination; iMap_MakeLevels refuses zero sizes first. A source side of 1 gives
// step 0, so that one row or column is read throughout.
template <typename F>
uint32_t iShrink(uint32_t srcWidth, uint32_t srcHeight, uint32_t srcRowBytes, const void *srcPixels, uint32_t dstWidth,
                 uint32_t dstHeight, uint32_t dstRowBytes, void *dstPixels) {
    typedef typename F::Word Word;
    // Steps are 16.16 fixed point and measured over size - 1, so the last box ends on or before
    // the last source row. From 4 rows to 2 the step is 3 * 65536 / 2 = 98304, or 1.5: row 0
    // averages source rows 0 to 1, and row 1 averages rows 1 to 3. Both ends are included, so
    // neighbouring boxes share a row.
    const uint32_t stepY = (uint32_t)(((uint64_t)(srcHeight - 1) * 65536u) / dstHeight);
    const uint32_t stepX = (uint32_t)(((uint64_t)(srcWidth - 1) * 65536u) / dstWidth);
    for (uint32_t i = 0; i < dstHeight; ++i) {
        const uint32_t y0 = (uint32_t)(((uint64_t)i * stepY) >> 16), y1 = (uint32_t)(((uint64_t)(i + 1) * stepY) >> 16);
        Word *out = reinterpret_cast<Word *>(static_cast<uint8_t *>(dstPixels) + (size_t)i * dstRowBytes);
        for (uint32_t j = 0; j < dstWidth; ++j) {
            const uint32_t x0 = (uint32_t)(((uint64_t)j * stepX) >> 16),
                           x1 = (uint32_t)(((uint64_t)(j + 1) * stepX) >> 16);
            uint64_t sums[4] = {0, 0, 0, 0};
            bool allAlpha = true;
            for (uint32_t y = y0; y <= y1 && y < srcHeight; ++y) {
                const uint8_t *row = static_cast<const uint8_t *>(srcPixels) + (size_t)y * srcRowBytes;
                for (uint32_t x = x0; x <= x1 && x < srcWidth; ++x) {
                    Word w;
                    // Copying the bytes avoids a misaligned read, as the application's row size
                    // and offset need not be multiples of the word size.
                    memcpy(&w, row + (size_t)x * sizeof(Word), sizeof w);
                    uint32_t c[4];
                    F::Channels(w, c);
                    for (int k = 0; k < 4; ++k) sums[k] += (uint64_t)c[k] * 65536u;
                    allAlpha = allAlpha && c[0] != 0;
                }
            }
            // The divisor is the full box, which equals the number of pixels summed because y1 and
            // x1 can't pass the last source row and column.
            const uint64_t count = (uint64_t)(y1 - y0 + 1) * (x1 - x0 + 1);
            uint32_t c[4];
            // The scale of 65536 put on each sum is taken off here and the fraction is cut, not
            // rounded: channel values 10 and 11 average to 10.
            for (int k = 0; k < 4; ++k) c[k] = (uint32_t)((sums[k] / count) >> 16);
            out[j] = F::Pack(c, allAlpha);
        }
    }
    return dstHeight;
}

typedef uint32_t (*TLYShrink)(uint32_t, uint32_t, uint32_t, const void *, uint32_t, uint32_t, uint32_t, void *);

/* The engine pixel type, bytes per pixel and shrink of a public pixel type. */
bool iPixelType(TVgPixelType type, int32_t *engineType, uint32_t *bytes, TLYShrink *shrink) {
    switch (type) {
        case kVgPixelTypeRGB32: *engineType = kKyPixelRGB32, *bytes = 4, *shrink = iShrink<TLYRGB32>; return true;
        case kVgPixelTypeARGB32: *engineType = kKyPixelARGB32, *bytes = 4, *shrink = iShrink<TLYARGB32>; return true;
        case kVgPixelTypeRGB16: *engineType = kKyPixelRGB16, *bytes = 2, *shrink = iShrink<TLYRGB16>; return true;
        case kVgPixelTypeARGB16: *engineType = kKyPixelARGB16, *bytes = 2, *shrink = iShrink<TLYARGB16>; return true;
        default: return false;
    }
}

// Gives the largest power of two not above v, so a power of two comes back unchanged: 5 gives 4
// and 8 gives 8. Zero would give 1, but iMap_MakeLevels turns away empty images before calling.
uint32_t iPowerOfTwoBelow(uint32_t v) {
    uint32_t p = 1;
    while (v >>= 1) p <<= 1;
    return p;
}

/* The chain w x h halving to 1 x 1: its levels' sizes and count. */
uint32_t iChain(uint32_t w, uint32_t h, uint32_t widths[], uint32_t heights[]) {
    // A side that reaches 1 stays there while the other goes on halving: 8 x 2 gives 8 x 2, 4 x 1,
    // 2 x 1 and 1 x 1, a count of 4. The limit on n keeps the writes inside the callers' arrays of
    // LYcTexture_MaxLevels entries.
    uint32_t n = 0;
    for (;;) {
        widths[n] = w, heights[n] = h;
        n++;
        if ((w == 1 && h == 1) || n == LYcTexture_MaxLevels) return n;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
}

/* What the map is made from: the application's image and its levels. */
struct TLYSource {
    bool mipmap;
    TVgMipmap mip;
    TVgStoragePixmap pixmap;
    TVgPixelType pixelType;
    uint8_t *buffer;
    uint32_t bufferSize;
};

/* Whether `bytes` from `offset` lie inside the application's buffer. */
bool iFits(const TLYSource &s, uint64_t offset, uint64_t bytes) { return offset + bytes <= s.bufferSize; }

// Fills levels, numLevels, imageSize and the ownership fields of a map that iMap_Add has just
// zeroed. A return of 0 can leave some fields set, so the caller discards the map.
int iMap_MakeLevels(TLYRendererPrivate *d, TLYTextureMap *map, const TLYSource &s) {
    uint32_t b;
    TLYShrink shrink;
    if (!iPixelType(s.pixelType, &map->pixelType, &b, &shrink)) {
        iSay("LYiTexture_Map_Add(): pixel type not supported");
        return 0;
    }
    const uint32_t W = s.mipmap ? s.mip.mipmaps[0].width : s.pixmap.width;
    const uint32_t H = s.mipmap ? s.mip.mipmaps[0].height : s.pixmap.height;
    if (W == 0 || H == 0) return 0;
    const uint32_t W2 = iPowerOfTwoBelow(W), H2 = iPowerOfTwoBelow(H);
    uint32_t widths[LYcTexture_MaxLevels], heights[LYcTexture_MaxLevels];
    const uint32_t chain = iChain(W2, H2, widths, heights);
    uint64_t total = 0;
    // Adds up the packed size of the chain, without row padding. A 5 x 3 image with 4 bytes per
    // pixel becomes 4 x 2, 2 x 1 and 1 x 1: 11 pixels, or 44 bytes.
    for (uint32_t j = 0; j < chain; ++j) total += (uint64_t)widths[j] * heights[j] * b;

    if (s.mipmap) {
        map->useMipmapping = s.mip.useMipmapping ? 1 : 0;
        // Without mipmapping only level 0 is checked and used, so the application need not have
        // filled in the others.
        const uint32_t levels = map->useMipmapping ? chain : 1;
        /* The application's levels are used in place only when they are the
         * chain the engines read: both sides powers of two and level j of
         * max(W >> j, 1) x max(H >> j, 1); any other chain is rescaled level
         * by level. A level without pixels, or lying outside the storage,
         * cannot be read at all. */
        bool fits = W == W2 && H == H2;
        for (uint32_t j = 0; j < levels; ++j) {
            const TVgMipmapImage &l = s.mip.mipmaps[j];
            if (l.width == 0 || l.height == 0 || (uint64_t)l.width * b > l.rowBytes ||
                !iFits(s, l.offset, (uint64_t)l.height * l.rowBytes)) {
                iSay("LYiTexture_Map_Add(): Could not get mipmap");
                return 0;
            }
            fits = fits && l.width == widths[j] && l.height == heights[j];
        }
        if (fits) {
            // Borrowed levels keep the application's row size, padding included, and point
            // straight into its buffer. That buffer must outlive the map's use of it, which is why
            // the map holds a reference to the storage.
            map->imageOwned = 0;
            map->imageSize = 0;
            for (uint32_t j = 0; j < levels; ++j) {
                const TVgMipmapImage &l = s.mip.mipmaps[j];
                map->levels[j] =
                    TKyImage{(int32_t)l.width, (int32_t)l.height, (int32_t)l.rowBytes, s.buffer + l.offset};
                map->imageSize += l.height * l.rowBytes;
            }
            map->numLevels = levels;
            return 1;
        }
        // The total was counted for the whole chain; with a single level only the base image needs
        // room.
        if (!map->useMipmapping) total = (uint64_t)W2 * H2 * b;
        // The allocation size is 32-bit, so a larger total is refused before the cast could cut it
        // down.
        if (total > 0xFFFFFFF0ull) return 0;
        map->imageMemory = LYmAlloc(d, (uint32_t)total);
        if (map->imageMemory == NULL) return 0;
        map->imageOwned = 1;
        map->imageSize = (uint32_t)total;
        uint8_t *place = static_cast<uint8_t *>(map->imageMemory);
        for (uint32_t j = 0; j < levels; ++j) {
            const TVgMipmapImage &l = s.mip.mipmaps[j];
            map->levels[j] = TKyImage{(int32_t)widths[j], (int32_t)heights[j], (int32_t)(widths[j] * b), place};
            // Each level is scaled from the application's own level j and not from the level
            // above, so hand-made mipmaps keep their content. A 6 x 6 chain with a 3 x 3 second
            // level gives 4 x 4 and 2 x 2, the latter from the 3 x 3 image.
            shrink(l.width, l.height, l.rowBytes, s.buffer + l.offset, widths[j], heights[j], widths[j] * b, place);
            place += (size_t)widths[j] * heights[j] * b;
        }
        map->numLevels = levels;
        return 1;
    }

    const TVgStoragePixmap &p = s.pixmap;
    // The pixmap is checked before any read: its rows must lie within the storage, and each row
    // must be long enough for its pixels.
    if (!iFits(s, 0, (uint64_t)p.height * p.rowBytes) || (uint64_t)p.width * b > p.rowBytes) {
        iSay("LYiTexture_Map_Add(): Could not get pixmap");
        return 0;
    }
    if (total > 0xFFFFFFF0ull) return 0;
    map->imageMemory = LYmAlloc(d, (uint32_t)total);
    if (map->imageMemory == NULL) return 0;
    map->imageOwned = 1;
    // A pixmap has no levels of its own, so a full chain is built and mipmapping is turned on. The
    // pixels are copied even when the size already fits.
    map->useMipmapping = 1;
    map->imageSize = (uint32_t)total;
    uint8_t *place = static_cast<uint8_t *>(map->imageMemory);
    for (uint32_t j = 0; j < chain; ++j) {
        map->levels[j] = TKyImage{(int32_t)widths[j], (int32_t)heights[j], (int32_t)(widths[j] * b), place};
        // A base that is already a power of two on both sides is copied exactly, one row at a time
        // because the source rows may be padded while the copy is packed.
        if (j == 0 && W == W2 && H == H2) {
            for (uint32_t y = 0; y < H2; ++y)
                memcpy(place + (size_t)y * W2 * b, s.buffer + (size_t)y * p.rowBytes, (size_t)W2 * b);
        } else if (j == 0) {
            shrink(W, H, p.rowBytes, s.buffer, W2, H2, W2 * b, place);
        } else {
            // Lower levels are made from the copy just written above them, so the levels must be
            // built in order from the largest down.
            const TKyImage &above = map->levels[j - 1];
            shrink((uint32_t)above.width, (uint32_t)above.height, (uint32_t)above.rowBytes, above.pixmap, widths[j],
                   heights[j], widths[j] * b, place);
        }
        place += (size_t)widths[j] * heights[j] * b;
    }
    map->numLevels = chain;
    return 1;
}

/* The application's image of a texture, with its storage's bytes. */
bool iReadSource(TVgObject texture, TLYSource *s) {
    switch (VgTexture_GetType(texture)) {
        case kVgTextureTypeMipmap:
            s->mipmap = true;
            if (VgMipmapTexture_GetMipmap(texture, &s->mip) != kVgSuccess) {
                iSay("LYiTexture_Map_Add(): Could not get mipmap");
                return false;
            }
            s->pixelType = s->mip.pixelType;
            break;
        case kVgTextureTypePixmap:
            s->mipmap = false;
            if (VgPixmapTexture_GetPixmap(texture, &s->pixmap) != kVgSuccess) {
                iSay("LYiTexture_Map_Add(): Could not get pixmap");
                return false;
            }
            s->pixelType = s->pixmap.pixelType;
            break;
        default: iSay("LYiTexture_Map_Add(): Texture type not supported"); return false;
    }
    TVgObject storage = s->mipmap ? s->mip.image : s->pixmap.image;
    uint32_t valid = 0;
    const bool read = VgMemoryStorage_GetBuffer(storage, &s->buffer, &valid, NULL) == kVgSuccess;
    s->bufferSize = valid;
    if (!read) iSay("LYiTexture_Map_Add(): Could not get memory storage buffer");
    return read;
}

// Finds the cached map of the shader's texture or builds one, then loads and binds it. The result
// goes to *out, which is cleared first so that a map deleted on the way can't remain the active
// one.
int iMap_Add(TLYRendererPrivate *d, TVgObject shader, TLYTextureMap **out) {
    *out = NULL;
    TVgObject texture = NULL;
    if (VgTextureShader_GetTexture(shader, &texture) != kVgSuccess || texture == NULL) {
        iSay("LYiTexture_Map_Add(): Could not get texture");
        return 0;
    }
    (void)VgObject_Dispose(texture); /* the shader keeps it alive */
    TLYSource s = {};
    const bool read = iReadSource(texture, &s);
    TVgObject storage = s.mipmap ? s.mip.image : s.pixmap.image;
    /* the copy's reference to the storage; the texture keeps the storage alive */
    if (storage) (void)VgObject_Dispose(storage);
    if (!read) return 0;

    // The walk looks for a current map and at the same time notes a free slot. Comparing texture
    // pointers is enough to identify the texture, because the map's own reference keeps that
    // address from being reused for another object.
    TLYMemoryArray &list = d->drawData.textureData.textureMapList;
    TLYTextureMap *slot = NULL;
    for (uint32_t i = 0; i < list.numElemsUsed; ++i) {
        TLYTextureMap *m = iMap(d, i);
        if (!m->inUse) {
            slot = m;
            continue;
        }
        if (m->texture != texture) continue;
        // The edit indices catch changes made to the same objects, such as new pixels in the
        // storage or a new boundary mode on the shader. A different shader also makes the map
        // stale, since the boundary modes were read from it.
        if (m->storage == storage && m->textureShader == shader &&
            m->textureEditIndex == VgShared_GetEditIndex(texture) &&
            m->textureShaderEditIndex == VgShared_GetEditIndex(shader) &&
            m->storageEditIndex == VgShared_GetEditIndex(storage)) {
            m->usedThisFrame = 1;
            m->idlePasses = 0;
            const int loaded = iMap_Load(d, m);
            if (loaded) *out = m;
            return loaded;
        }
        // A stale map is deleted and rebuilt in its own slot, which keeps the cache at one map per
        // texture.
        iMap_Delete(d, m);
        slot = m;
        break;
    }
    if (slot == NULL) {
        if (!LYmArrayGrow(d, &list, list.numElemsUsed + 1)) return 0;
        // The slot is looked up only after the list has grown, since growing may move the maps.
        slot = iMap(d, list.numElemsUsed++);
    }
    TLYTextureMap &map = *slot;
    // Zeroing clears what a former map left in the slot. The failure paths below depend on it:
    // iMap_Discard may run before there is an image or an engine texture, and must then find NULL
    // and 0.
    memset(&map, 0, sizeof map);
    map.inUse = 1;
    map.usedThisFrame = 1;
    map.textureShader = VgShared_GetReference(shader);
    map.textureShaderEditIndex = VgShared_GetEditIndex(shader);
    map.texture = VgShared_GetReference(texture);
    map.textureEditIndex = VgShared_GetEditIndex(texture);
    map.storage = VgShared_GetReference(storage);
    map.storageEditIndex = VgShared_GetEditIndex(storage);
    map.uMin = map.vMin = 0.0f;
    map.uMax = map.vMax = 1.0f;
    (void)LYmArrayInit(d, &map.kyvexTextureList, (uint32_t)sizeof(TLYKyvexTexture), 0);
    // Wrap is the mode that remains if the shader can't report one.
    TVgShaderUVBoundary u = kVgShaderUVBoundaryWrap, v = kVgShaderUVBoundaryWrap;
    (void)VgShader_GetUBoundary(shader, &u);
    (void)VgShader_GetVBoundary(shader, &v);
    map.uBoundary = (int32_t)u;
    map.vBoundary = (int32_t)v;
    if (!iMap_MakeLevels(d, &map, s)) {
        iMap_Discard(d, &map);
        return 0;
    }
    const uint32_t engines = d->drawData.drawEngineList.numElemsUsed;
    // Entries are made for the engine list as it stands now, one per engine in the same order,
    // which is the match iMap_Bind asserts.
    if (!LYmArrayGrow(d, &map.kyvexTextureList, engines)) {
        iMap_Discard(d, &map);
        return 0;
    }
    map.kyvexTextureList.numElemsUsed = engines;
    for (uint32_t e = 0; e < engines; ++e)
        *LYiArray_At<TLYKyvexTexture>(map.kyvexTextureList, e) = TLYKyvexTexture{LYiDraw_GetEngine(d, e), NULL};
    // If the engines have no room and nothing can be evicted, *out stays NULL and the call still
    // returns 1. The finished map stays in the cache, so a later call for the same texture tries
    // the load again without rebuilding its levels.
    if (iMap_Load(d, &map)) *out = &map;
    LYmAssertText(*out ? (*out)->loaded : 1, "pLyrelData->drawData.textureData.activeLYTextureMap ? "
                                             "pLyrelData->drawData.textureData.activeLYTextureMap->loaded : 1");
    return 1;
}

}  // namespace

int LYiTexture_Init(TLYRendererPrivate *lyrelData) {
    TLYTextureData &textures = lyrelData->drawData.textureData;
    (void)LYmArrayInit(lyrelData, &textures.textureMapList, (uint32_t)sizeof(TLYTextureMap), 0);
    textures.activeLYTextureMap = NULL;
    textures.uvTransformUsed = 0;
    textures.uvTransform = TVgMatrix3x3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    return 1;
}

// The maps go first because each owns memory, references and engine textures that freeing the list
// alone would not release. The engines must still exist at this point, since the textures are
// deleted through them.
void LYiTexture_Exit(TLYRendererPrivate *lyrelData) {
    LYiTexture_DeleteAll(lyrelData);
    LYmArrayFree(lyrelData, &lyrelData->drawData.textureData.textureMapList);
}

// The slots stay in the list, marked unused and ready to be refilled. The active pointer is
// cleared because it would point at an emptied map.
void LYiTexture_DeleteAll(TLYRendererPrivate *lyrelData) {
    TLYTextureData &textures = lyrelData->drawData.textureData;
    for (uint32_t i = 0; i < textures.textureMapList.numElemsUsed; ++i) iMap_Delete(lyrelData, iMap(lyrelData, i));
    textures.activeLYTextureMap = NULL;
}

int LYiTexture_StartFrame(TLYRendererPrivate *lyrelData) {
    TLYTextureData &textures = lyrelData->drawData.textureData;
    for (uint32_t i = 0; i < textures.textureMapList.numElemsUsed; ++i) {
        TLYTextureMap *map = iMap(lyrelData, i);
        if (!map->inUse) continue;
        // The map's own reference keeps the shader valid to be asked, even after the application
        // has let it go.
        if (!VgShared_IsReferenced(map->textureShader))
            iMap_Delete(lyrelData, map);
        else
            map->usedThisFrame = 0;
    }
    // The map active at the end of the last frame may just have been deleted, so each frame starts
    // without one.
    textures.activeLYTextureMap = NULL;
    return 1;
}

void LYiTexture_EndPass(TLYRendererPrivate *lyrelData) {
    TLYTextureData &textures = lyrelData->drawData.textureData;
    for (uint32_t i = 0; i < textures.textureMapList.numElemsUsed; ++i) {
        TLYTextureMap *map = iMap(lyrelData, i);
        // Ages the maps this frame has not used; iMap_Add sets the count back to 0 on the next
        // use. The count is in passes, so a frame drawn in three passes ages an unused map by 3.
        if (map->inUse && !map->usedThisFrame) map->idlePasses++;
    }
}

// Makes the shader's map the active one and notes its UV transform. On failure there is no active
// map, as iMap_Add has cleared the pointer, and the transform fields keep their earlier values.
int LYiTexture_Map_SetActive(TLYRendererPrivate *lyrelData, TVgObject textureShader) {
    TLYTextureData &textures = lyrelData->drawData.textureData;
    if (!iMap_Add(lyrelData, textureShader, &textures.activeLYTextureMap)) return 0;
    LYmAssertText(lyrelData->drawData.textureData.activeLYTextureMap
                      ? lyrelData->drawData.textureData.activeLYTextureMap->loaded
                      : 1,
                  "pLyrelData->drawData.textureData.activeLYTextureMap ? "
                  "pLyrelData->drawData.textureData.activeLYTextureMap->loaded : 1");
    // The flag is raised only if the shader supplies a transform with at least one element
    // different from the identity; an identity matrix counts as no transform. It must be reset
    // here, or the previous shader's flag would carry over.
    textures.uvTransformUsed = 0;
    if (VgShader_GetUVTransform(textureShader, &textures.uvTransform) == kVgSuccess) {
        static const TVgMatrix3x3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (textures.uvTransform.value[i][j] != identity.value[i][j]) textures.uvTransformUsed = 1;
    }
    return 1;
}
