/*
 * Helpers for C strings (bounded length, lower-case copies, comparison
 * without case, the file-name part of a path) and for the two image records
 * that objects copy and release: bitmaps and storage pixmaps.
 */
#ifndef ZI_STRING_H
#define ZI_STRING_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { ZcBitmapGuard = 'bmap' };

uint32_t ZiString_BoundedLength(const char *string, uint32_t max);
uint32_t ZiString_CopyToLower(const char *source, char *destination);
int32_t ZiString_CompareNoCase(const char *a, const char *b);
char *ZiString_CopyBounded(char *destination, const char *source, uint32_t size);
const char *ZiString_GetFileName(const char *path);

TVgStatus ZiBitmap_Empty(TVgBitmap *bitmap);
TVgStatus ZiBitmap_Copy(const TVgBitmap *source, TVgBitmap *destination);
TVgStatus ZiStoragePixmap_Empty(TVgStoragePixmap *pixmap);
TVgStatus ZiStoragePixmap_Copy(const TVgStoragePixmap *source, TVgStoragePixmap *destination);

#ifdef __cplusplus
}
#endif

#endif
