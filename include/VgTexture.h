/*
 * Textures: shared objects that hold an image for texture mapping, kept in
 * a memory storage: the pixmap texture (one image) and the mipmap texture
 * (an image with its chain of reduced levels); and the one-bit bitmaps of
 * markers.
 */
#ifndef VG_TEXTURE_H
#define VG_TEXTURE_H

#include "VgObjectClass.h"

VG_EXTERN_C_BEGIN

enum { kVgSharedTypeTexture = 'txtr' };
enum { kVgTextureTypePixmap = 'txpm', kVgTextureTypeMipmap = 'txmm' };

enum { kVgMipmapMaxLevels = 32 };

/* One level of a mipmap: its size, and where its pixels start in the
 * image storage. */
typedef struct TVgMipmapImage {
    uint32_t width;
    uint32_t height;
    uint32_t rowBytes;
    uint32_t offset;
} TVgMipmapImage;

typedef struct TVgMipmap {
    TVgObject image; /* a memory storage holding every level */
    TVgBoolean useMipmapping; /* the full chain of levels is given, else level 0 only */
    TVgPixelType pixelType;
    TVgEndian bitOrder;
    TVgEndian byteOrder;
    uint32_t reserved;
    TVgMipmapImage mipmaps[kVgMipmapMaxLevels];
} TVgMipmap;

VG3D_API TVgObjectType VgTexture_GetType(TVgObject texture);
VG3D_API TVgStatus VgTexture_GetWidth(TVgObject texture, uint32_t *width);
VG3D_API TVgStatus VgTexture_GetHeight(TVgObject texture, uint32_t *height);

VG3D_API TVgObject VgPixmapTexture_New(const TVgStoragePixmap *pixmap);
VG3D_API TVgStatus VgPixmapTexture_GetPixmap(TVgObject texture, TVgStoragePixmap *pixmap);
VG3D_API TVgStatus VgPixmapTexture_SetPixmap(TVgObject texture, const TVgStoragePixmap *pixmap);

VG3D_API TVgObject VgMipmapTexture_New(const TVgMipmap *mipmap);
VG3D_API TVgStatus VgMipmapTexture_GetMipmap(TVgObject texture, TVgMipmap *mipmap);
VG3D_API TVgStatus VgMipmapTexture_SetMipmap(TVgObject texture, const TVgMipmap *mipmap);

VG3D_API TVgStatus VgBitmap_Empty(TVgBitmap *bitmap);
VG3D_API uint32_t VgBitmap_GetImageSize(uint32_t width, uint32_t height);

VG_EXTERN_C_END

#endif
