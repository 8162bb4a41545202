/*
 * The software engine's textures (engine methods 4, 5, 6 and 12): levels
 * that refer to the caller's images, detach into one block at the levels'
 * power-of-two sizes, and the 32-bit texels a bound colour table expands an
 * indexed texture into. Every size is computed in 64 bits and refused when
 * it does not fit.
 */
#include "engine/Software/SoftwareEngine.h"

#include "engine/Manager/Memory.h"

#include <bit>
#include <string.h>

namespace {

TKyTexture *gTextures;

int32_t iLog2(int32_t size) { return size > 0 ? 31 - std::countl_zero((uint32_t)size) : -1; }

uint32_t iTexelBytes(TKyPixelType pixelType) {
    switch (pixelType) {
        case kKyPixelIndexed8: return 1;
        case kKyPixelRGB32:
        case kKyPixelARGB32: return 4;
        default: return 2;
    }
}

/* The power-of-two size of level k along one side, at least 1. */
int64_t iCrop(int32_t log2, int32_t k) {
    const int64_t size = ((int64_t)1 << log2) >> k;
    return size > 0 ? size : 1;
}

/* Every level holds at least its place in the chain, the power-of-two
 * size of level k (each side at least 1), as `height` rows of `rowBytes`
 * bytes, each with at least its row of pixels: the triangles read level k
 * at that size, so an empty or smaller level could not be drawn. */
bool iLevels_Valid(const TKyImage *images, int32_t count, TKyPixelType pixelType, int32_t log2Width,
                   int32_t log2Height) {
    if (images[0].width <= 0 || images[0].height <= 0) return false;
    for (int32_t k = 0; k < count; ++k) {
        const TKyImage &level = images[k];
        if (level.width < iCrop(log2Width, k) || level.height < iCrop(log2Height, k) || level.rowBytes < 0)
            return false;
        if (!level.pixmap || (uint64_t)level.rowBytes < KySWRowBytes(pixelType, level.width)) return false;
    }
    return true;
}

void iTexture_Unlink(TKyTexture *texture) {
    for (TKyTexture **t = &gTextures; *t; t = &(*t)->next) {
        if (*t == texture) {
            *t = texture->next;
            return;
        }
    }
}

bool iTexture_Known(const TKyTexture *texture) {
    for (const TKyTexture *t = gTextures; t; t = t->next)
        if (t == texture) return true;
    return false;
}

/* The caller's images: the indexed table of an indexed texture. */
TKyImage *iTexture_Source(TKyTexture *texture) {
    return KySWPixelTypeIndexed(texture->createdType) ? texture->indexedLevels : texture->levels;
}

/* 4-bit indices are copied whole, rows kept. */
TKyStatus iTexture_DetachWhole(TKyTexture *texture, TKyImage *levels) {
    uint64_t total = 0;
    for (int32_t k = 0; k < texture->levelCount; ++k) total += (uint64_t)levels[k].height * levels[k].rowBytes;
    if (total > kKySWLargestBlock) return kKyStatusOutOfMemory;
    uint8_t *block = static_cast<uint8_t *>(KyMgrAllocate((size_t)total));
    if (!block) return kKyStatusOutOfMemory;
    uint8_t *at = block;
    for (int32_t k = 0; k < texture->levelCount; ++k) {
        TKyImage &level = levels[k];
        const size_t bytes = (size_t)level.height * (size_t)level.rowBytes;
        if (bytes) memcpy(at, level.pixmap, bytes);
        level.pixmap = at;
        at += bytes;
    }
    texture->detached = block;
    return kKyStatusOK;
}

/* Every other type keeps each level's power-of-two crop; where a level
 * holds less than its crop, the rest stays zero. The level then describes
 * the crop. */
TKyStatus iTexture_DetachCrop(TKyTexture *texture, TKyImage *levels) {
    const uint64_t texel = iTexelBytes(texture->createdType);
    uint64_t total = 0;
    for (int32_t k = 0; k < texture->levelCount; ++k)
        total += (uint64_t)iCrop(texture->log2Width, k) * (uint64_t)iCrop(texture->log2Height, k) * texel;
    if (total > kKySWLargestBlock || (uint64_t)iCrop(texture->log2Width, 0) * texel > INT32_MAX)
        return kKyStatusOutOfMemory;
    uint8_t *block = static_cast<uint8_t *>(KyMgrAllocate((size_t)total));
    if (!block) return kKyStatusOutOfMemory;
    uint8_t *at = block;
    for (int32_t k = 0; k < texture->levelCount; ++k) {
        TKyImage &level = levels[k];
        const int64_t width = iCrop(texture->log2Width, k), height = iCrop(texture->log2Height, k);
        const int64_t rows = height < level.height ? height : level.height;
        const int64_t columns = width < level.width ? width : level.width;
        const size_t rowBytes = (size_t)(width * texel);
        KySWCopyRows(at, rowBytes, static_cast<const uint8_t *>(level.pixmap), level.rowBytes, rows,
                     (size_t)(columns * texel));
        level = TKyImage{(int32_t)width, (int32_t)height, (int32_t)rowBytes, at};
        at += rowBytes * (size_t)height;
    }
    texture->detached = block;
    return kKyStatusOK;
}

}  // namespace

void KySWTextureFree(TKyTexture *texture) {
    KyMgrFree(texture->detached);
    KyMgrFree(texture->expanded);
    KyMgrFree(texture->levels);
    KyMgrFree(texture->indexedLevels);
    KyMgrFree(texture);
}

TKyStatus KySWTextureNew(uint32_t flags, TKyPixelType pixelType, const TKyImage *images, TKyTexture **out) {
    if (!out) return kKyStatusBadParameter;
    *out = nullptr;
    if (!images || pixelType < kKyPixelRGB16 || pixelType > kKyPixelIndexed8) return kKyStatusBadParameter;
    const int32_t log2Width = iLog2(images[0].width), log2Height = iLog2(images[0].height);
    const int32_t levelCount = (flags & kKyTextureMipmap) ? (log2Width > log2Height ? log2Width : log2Height) + 1 : 1;
    if (!iLevels_Valid(images, levelCount, pixelType, log2Width, log2Height)) return kKyStatusBadParameter;

    TKyTexture *texture = static_cast<TKyTexture *>(KyMgrAllocate(sizeof(TKyTexture)));
    if (!texture) return kKyStatusOutOfMemory;
    TKyImage *table = static_cast<TKyImage *>(KyMgrAllocate(sizeof(TKyImage) * (size_t)levelCount));
    if (!table) {
        KyMgrFree(texture);
        return kKyStatusOutOfMemory;
    }
    memcpy(table, images, sizeof(TKyImage) * (size_t)levelCount);
    (KySWPixelTypeIndexed(pixelType) ? texture->indexedLevels : texture->levels) = table;
    texture->flags = flags;
    texture->log2Width = log2Width;
    texture->log2Height = log2Height;
    texture->levelCount = levelCount;
    texture->pixelType = texture->createdType = pixelType;
    texture->next = gTextures;
    gTextures = texture;

    /* padded rows are copied at once, so the triangles read unpadded levels */
    if (!KySWPixelTypeIndexed(pixelType)) {
        for (int32_t k = levelCount - 1; k >= 0; --k) {
            if ((uint64_t)table[k].rowBytes == (uint64_t)table[k].width * iTexelBytes(pixelType)) continue;
            if (KySWTextureDetach(texture) != kKyStatusOK) {
                KySWTextureDelete(texture);
                return kKyStatusOutOfMemory;
            }
            break;
        }
    }
    *out = texture;
    return kKyStatusOK;
}

/* Detach copies the caller's images: of an indexed texture those it was
 * made with, also after a colour table made it 32-bit. */
bool KySWTextureIsLive(const TKyTexture *texture) { return texture && iTexture_Known(texture); }

TKyStatus KySWTextureDetach(TKyTexture *texture) {
    if (!KySWTextureIsLive(texture)) return kKyStatusBadParameter;
    if (texture->owned) return kKyStatusOK;
    TKyImage *levels = iTexture_Source(texture);
    const TKyStatus status = texture->createdType == kKyPixelIndexed4 ? iTexture_DetachWhole(texture, levels)
                                                                      : iTexture_DetachCrop(texture, levels);
    if (status == kKyStatusOK) texture->owned = 1;
    return status;
}

void KySWTextureDelete(TKyTexture *texture) {
    if (!texture || !iTexture_Known(texture)) return;
    iTexture_Unlink(texture);
    KySWForgetTexture(texture);
    KySWTextureFree(texture);
}

/* A texture made indexed expands every level at the size its indexed image
 * has (after a detach, the crop) into new 32-bit texels; a table that does
 * not fit the indices, or a texture not made indexed, gives 5 and changes
 * nothing. */
TKyStatus KySWTextureBindColorTable(TKyTexture *texture, TKyColorTable *colorTable) {
    if (!KySWTextureIsLive(texture) || !KySWColorTableIsLive(colorTable) || !KySWPixelTypeIndexed(texture->createdType) ||
        !KySWColorTableFits(colorTable, texture->createdType))
        return kKyStatusBadParameter;
    const TKyImage *indexed = texture->indexedLevels;
    uint64_t total = 0;
    for (int32_t k = 0; k < texture->levelCount; ++k) {
        if ((uint64_t)indexed[k].width * 4 > INT32_MAX) return kKyStatusOutOfMemory;
        total += (uint64_t)indexed[k].width * indexed[k].height * 4;
    }
    if (total > kKySWLargestBlock) return kKyStatusOutOfMemory;
    const bool newTable = !texture->levels;
    if (newTable) {
        texture->levels = static_cast<TKyImage *>(KyMgrAllocate(sizeof(TKyImage) * (size_t)texture->levelCount));
        if (!texture->levels) return kKyStatusOutOfMemory;
    }
    uint8_t *block = static_cast<uint8_t *>(KyMgrAllocate((size_t)total));
    if (!block) {
        if (newTable) {
            KyMgrFree(texture->levels);
            texture->levels = nullptr;
        }
        return kKyStatusOutOfMemory;
    }
    uint8_t *at = block;
    for (int32_t k = 0; k < texture->levelCount; ++k) {
        const TKyImage &from = indexed[k];
        uint32_t *texels = reinterpret_cast<uint32_t *>(at);
        KySWColorTableExpand(colorTable, texture->createdType, from, texels);
        texture->levels[k] = TKyImage{from.width, from.height, from.width * 4, at};
        at += (size_t)from.width * (size_t)from.height * 4;
    }
    KyMgrFree(texture->expanded);
    texture->expanded = block;
    texture->pixelType = colorTable->transparentIndex ? kKyPixelARGB32 : kKyPixelRGB32;
    return kKyStatusOK;
}
