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
TVgStatus ZiBitmap_Copy(const TVgBitmap *source, TVgBitmap *destination);
TVgStatus ZiStoragePixmap_Empty(TVgStoragePixmap *pixmap);
TVgStatus ZiStoragePixmap_Copy(const TVgStoragePixmap *source, TVgStoragePixmap *destination);

#ifdef __cplusplus
}
#endif

#endif
