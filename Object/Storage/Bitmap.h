/*
 * The copy and release of the image records that objects hold: bitmaps
 * (masks) and storage pixmaps (whose image is a storage object).
 */
#ifndef ZI_STORAGE_BITMAP_H
#define ZI_STORAGE_BITMAP_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The word after the rows of every bitmap image the library allocates. */
enum { ZcBitmapGuard = 'bmap' };

TVgStatus ZiBitmap_Empty(TVgBitmap *bitmap);
/* A library image of `size` bytes: the padded image, then the guard word;
 * ZiBitmap_Empty frees it. NULL after the post when it cannot be had. */
uint8_t *ZiBitmap_NewImage(uint32_t size);
/* Frees a library image that never reached a bitmap record. */
void ZiBitmap_FreeImage(uint8_t *image);
TVgStatus ZiBitmap_Copy(const TVgBitmap *source, TVgBitmap *destination);
TVgStatus ZiStoragePixmap_Empty(TVgStoragePixmap *pixmap);
TVgStatus ZiStoragePixmap_Copy(const TVgStoragePixmap *source, TVgStoragePixmap *destination);

#ifdef __cplusplus
}
#endif

#endif
