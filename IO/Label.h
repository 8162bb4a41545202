/*
 * The label registry: for each enumeration of the file format (a label
 * type) the words its values are written as in text files. Lookups are
 * exact on values and ignore case on words. A label type with bit 0x10000
 * is a bit mask whose values combine as labels joined by "| ".
 */
#ifndef ZI_IO_LABEL_H
#define ZI_IO_LABEL_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { ZcLabelDataType_EnumMask = 0xFFFF, ZcLabelType_NumTypes = 24, ZcLabelType_BitMask = 0x10000 };

typedef struct TVgLabel {
    uint32_t value;
    char text[1]; /* NUL-terminated, as long as registered */
} TVgLabel;

typedef struct TVgLabelTypeLookup {
    uint32_t count;
    TVgLabel **asciiLookup; /* sorted by text, case ignored */
    TVgLabel **binaryLookup; /* sorted by value */
} TVgLabelTypeLookup;

TVgStatus ZiLabel_Register(uint32_t labelType, uint32_t value, const char *asciiLabel);
TVgBoolean ZiLabel_GetValue(uint32_t labelType, const char *text, uint32_t *value);
TVgBoolean ZiLabel_GetText(uint32_t labelType, uint32_t value, const char **text);
TVgBoolean ZiLabel_IsValue(uint32_t labelType, uint32_t value);
TVgStatus ZiLabel_Exit(void);

/* One label of a registrar's list. */
typedef struct TVgLabelEntry {
    const char *text;
    uint32_t value;
} TVgLabelEntry;

/* Registers the labels in their order; the first failure stops. */
TVgStatus ZiLabel_RegisterList(uint32_t labelType, const TVgLabelEntry *entries, uint32_t count);
#define ZmLabel_RegisterList(labelType, entries) \
    ZiLabel_RegisterList((labelType), (entries), (uint32_t)(sizeof(entries) / sizeof((entries)[0])))

#ifdef __cplusplus
}
#endif

#endif
