/*
 * The label registry: one process-wide table of 24 label types, each with
 * two sorted arrays over the same label records, one by text (case
 * ignored) and one by value.
 */
#include "IO/Label.h"

#include "System/ErrorManager.h"
#include "System/Memory.h"
#include "Utility/SortedArray.h"
#include "Utility/String.h"

#include <string.h>

// Translates between the words of the text form and their numeric values, separately for each
// label type. ZiLabel_Register creates the table on first use and enters one record in both arrays
// of its type, which share a single count and must hold the same records. The lookups search one
// array or the other, and ZiLabel_Exit frees everything, after which registration can start again.
static TVgLabelTypeLookup *ZgLabelTable;

namespace {

// Also NULL before the first registration, so lookups made then simply find nothing.
TVgLabelTypeLookup *iLookup(uint32_t labelType) {
    uint32_t index = labelType & ZcLabelDataType_EnumMask;
    if (ZgLabelTable == NULL || index >= ZcLabelType_NumTypes) return NULL;
    return &ZgLabelTable[index];
}

// The key is the text itself, but an element is the address of a label pointer.
int32_t iCompareText(const void *key, const void *element) {
    return ZiString_CompareNoCase((const char *)key, (*(TVgLabel *const *)element)->text);
}

int32_t iCompareValue(const void *key, const void *element) {
    uint32_t a = *(const uint32_t *)key, b = (*(TVgLabel *const *)element)->value;
    // Compared rather than subtracted: 0 minus 0xFFFFFFFF wraps to 1 and would sort 0 last.
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

extern "C" {

TVgStatus ZiLabel_Register(uint32_t labelType, uint32_t value, const char *asciiLabel) {
    if (asciiLabel == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "asciiLabel");
        return kVgFailure;
    }
    // Checked before the table is made, so iLookup below cannot return NULL.
    if ((labelType & ZcLabelDataType_EnumMask) >= ZcLabelType_NumTypes) {
        ZmError_Post(kVgErrorParameterOutOfRange, "labelType");
        return kVgFailure;
    }
    if (ZgLabelTable == NULL) {
        ZgLabelTable = (TVgLabelTypeLookup *)ZiMemory_Allocate(ZcLabelType_NumTypes * sizeof(TVgLabelTypeLookup));
        if (ZgLabelTable == NULL) return kVgFailure;
        memset(ZgLabelTable, 0, ZcLabelType_NumTypes * sizeof(TVgLabelTypeLookup));
    }
    TVgLabelTypeLookup *t = iLookup(labelType);
    size_t length = strlen(asciiLabel);
    if (length > 0xFFFF) {
        ZmError_Post(kVgErrorParameterOutOfRange, "asciiLabel");
        return kVgFailure;
    }
    // Record and characters share one block, so the caller's string need not stay and one free
    // releases both.
    TVgLabel *label = (TVgLabel *)ZiMemory_Allocate((uint32_t)(sizeof(TVgLabel) + length));
    if (label == NULL) return kVgFailure;
    label->value = value;
    memcpy(label->text, asciiLabel, length + 1);
    uint32_t textAt = 0, valueAt = 0;
    // Both searches also yield the insertion places. With "Stream" as 1 registered, "STREAM" is
    // refused, and so is another word for 1.
    if (ZiSortedArray_Search(label->text, t->asciiLookup, t->count, sizeof(TVgLabel *), iCompareText, &textAt) ||
        ZiSortedArray_Search(&value, t->binaryLookup, t->count, sizeof(TVgLabel *), iCompareValue, &valueAt)) {
        ZmError_Post(kVgErrorLabelNotUnique,
                     ZiError_FormatString("%s: Must register unique labels", "ZiLabel_Register"));
        ZiMemory_Free(label);
        return kVgFailure;
    }
    // Both arrays get their room before either is changed, so a failure cannot leave a label in
    // just one.
    if (ZiSortedArray_Resize((void **)&t->asciiLookup, t->count + 1, sizeof(TVgLabel *)) != kVgSuccess) {
        ZiMemory_Free(label);
        return kVgFailure;
    }
    if (ZiSortedArray_Resize((void **)&t->binaryLookup, t->count + 1, sizeof(TVgLabel *)) != kVgSuccess) {
        /* The text array keeps its room for one more; the registry is as
         * it was, only a first array made just now is given back. */
        if (t->count == 0) ZiSortedArray_Resize((void **)&t->asciiLookup, 0, sizeof(TVgLabel *));
        ZiMemory_Free(label);
        return kVgFailure;
    }
    ZiSortedArray_Insert(t->binaryLookup, t->count, sizeof(TVgLabel *), &label, valueAt);
    ZiSortedArray_Insert(t->asciiLookup, t->count, sizeof(TVgLabel *), &label, textAt);
    // Raised last, because both insertions need the old count.
    t->count++;
    return kVgSuccess;
}

TVgBoolean ZiLabel_GetValue(uint32_t labelType, const char *text, uint32_t *value) {
    *value = 0;
    TVgLabelTypeLookup *t = iLookup(labelType);
    uint32_t at = 0;
    if (t == NULL || text == NULL ||
        !ZiSortedArray_Search(text, t->asciiLookup, t->count, sizeof(TVgLabel *), iCompareText, &at))
        return kVgFalse;
    *value = t->asciiLookup[at]->value;
    return kVgTrue;
}

// The text belongs to the registry and stays valid until ZiLabel_Exit; later registrations move
// the arrays, not the records.
TVgBoolean ZiLabel_GetText(uint32_t labelType, uint32_t value, const char **text) {
    *text = NULL;
    TVgLabelTypeLookup *t = iLookup(labelType);
    uint32_t at = 0;
    if (t == NULL || !ZiSortedArray_Search(&value, t->binaryLookup, t->count, sizeof(TVgLabel *), iCompareValue, &at))
        return kVgFalse;
    *text = t->binaryLookup[at]->text;
    return kVgTrue;
}

TVgBoolean ZiLabel_IsValue(uint32_t labelType, uint32_t value) {
    const char *text = NULL;
    return ZiLabel_GetText(labelType, value, &text);
}

// Stops at the first refusal and leaves the earlier entries registered; ZiIO_Init clears them with
// ZiLabel_Exit.
TVgStatus ZiLabel_RegisterList(uint32_t labelType, const TVgLabelEntry *entries, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (ZiLabel_Register(labelType, entries[i].value, entries[i].text) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

TVgStatus ZiLabel_Exit(void) {
    if (ZgLabelTable == NULL) return kVgSuccess;
    for (uint32_t i = 0; i < ZcLabelType_NumTypes; ++i) {
        TVgLabelTypeLookup *t = &ZgLabelTable[i];
        // The records are freed through one array only, as the other holds the same pointers.
        for (uint32_t j = 0; j < t->count; ++j) ZiMemory_Free(t->binaryLookup[j]);
        ZiMemory_Free(t->asciiLookup);
        ZiMemory_Free(t->binaryLookup);
    }
    ZiMemory_Free(ZgLabelTable);
    // Lets a second exit succeed at once and a later registration build a new table.
    ZgLabelTable = NULL;
    return kVgSuccess;
}

}  // extern "C"
