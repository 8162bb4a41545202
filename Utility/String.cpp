/*
 * C string helpers: bounded length, lower-case copies, comparison without
 * case and the file-name part of a path.
 */
#include "Utility/String.h"

#include "System/Assertion.h"

#include <ctype.h>
#include <string.h>

extern "C" {

uint32_t ZiString_BoundedLength(const char *string, uint32_t max) {
    if (!ZmAssert(string != NULL)) return 0;
    for (uint32_t i = 0; i < max; ++i)
        if (string[i] == '\0') return i;
    return max + 1;
}

uint32_t ZiString_CopyToLower(const char *source, char *destination) {
    if (!ZmAssert(source != NULL) || !ZmAssert(destination != NULL)) return 0;
    uint32_t i = 0;
    for (; source[i] != '\0'; ++i) destination[i] = (char)tolower((unsigned char)source[i]);
    destination[i] = '\0';
    return i;
}

/* The terminators take part, so a string differs from its own prefix. */
int32_t ZiString_CompareNoCase(const char *a, const char *b) {
    if (!ZmAssert(a != NULL) || !ZmAssert(b != NULL)) return 0;
    for (;; ++a, ++b) {
        int32_t d = tolower((unsigned char)*a) - tolower((unsigned char)*b);
        if (d != 0 || *a == '\0') return d;
    }
}

char *ZiString_CopyBounded(char *destination, const char *source, uint32_t size) {
    if (!ZmAssert(destination != NULL) || !ZmAssert(source != NULL) || size == 0) return destination;
    uint32_t i = 0;
    for (; i + 1 < size && source[i] != '\0'; ++i) destination[i] = source[i];
    destination[i] = '\0';
    return destination;
}

const char *ZiString_GetFileName(const char *path) {
    if (!ZmAssert(path != NULL)) return "";
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // extern "C"
