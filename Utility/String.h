/*
 * Helpers for C strings: bounded length, lower-case copies, comparison
 * without case, the file-name part of a path.
 */
#ifndef ZI_STRING_H
#define ZI_STRING_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

uint32_t ZiString_BoundedLength(const char *string, uint32_t max);
uint32_t ZiString_CopyToLower(const char *source, char *destination);
int32_t ZiString_CompareNoCase(const char *a, const char *b);
char *ZiString_CopyBounded(char *destination, const char *source, uint32_t size);
const char *ZiString_GetFileName(const char *path);

#ifdef __cplusplus
}
#endif

#endif
