/*
 * The exported data functions: a name or a URL set on a shape or a set from
 * plain C texts, read back into texts and records of the plug-in's heap,
 * and freed again. Each asks the class for its element type after testing
 * the object, and refuses to go on without it.
 */
#include "CEElements.h"

#include <string.h>

namespace {

/* Removes the class's element when the object carries one. */
TVgStatus iElement_Clear(TVgObject object, TVgElementType type) {
    if (!VgShape_ContainsElement(object, type)) return kVgSuccess;
    return VgShape_ClearElement(object, type);
}

void iUrlData_Free(TCEUrlElementData *data) {
    CEMemory_Free(data->url);
    CEMemory_Free(data->description);
    CEMemory_Free(data);
}

/* The caller's record of an element's data, or NULL when a block cannot be
 * had. A description that is no C string is left out. */
TCEUrlElementData *iUrlData_New(const TCEUrlElementPrivate *held) {
    TCEUrlElementData *data = static_cast<TCEUrlElementData *>(CEMemory_Allocate(sizeof(TCEUrlElementData)));
    if (data == NULL) return NULL;
    *data = TCEUrlElementData{NULL, NULL, held->options};
    data->url = CEString_Copy(held->url);
    if (data->url == NULL) {
        iUrlData_Free(data);
        return NULL;
    }
    char *text = NULL;
    if (held->description != NULL && VgCString_GetString(held->description, &text) == kVgSuccess) {
        data->description = CEString_Copy(text);
        VgCString_EmptyData(&text);
        if (data->description == NULL) {
            iUrlData_Free(data);
            return NULL;
        }
    }
    return data;
}

}  // namespace

extern "C" {

/* Names ---------------------------------------------------------------------- */

TVgStatus CENameElement_SetData(TVgObject object, const char *name) {
    TVgObject string = NULL;
    if (name != NULL) {
        string = VgCString_New(name);
        if (string == NULL) return kVgFailure;
    }
    TVgStatus status = kVgFailure;
    TVgElementType type = 0;
    if (CEObject_CarriesElements(object) && CEElementClass_GetType(CEgNameElementClass, &type) == kVgSuccess)
        status = string != NULL ? VgShape_AddElement(object, type, &string) : iElement_Clear(object, type);
    if (string != NULL) VgObject_Dispose(string);
    return status;
}

TVgStatus CENameElement_GetData(TVgObject object, char **name) {
    if (name == NULL) return kVgFailure;
    if (!CEObject_CarriesElements(object)) {
        *name = NULL;
        return kVgSuccess;
    }
    TVgElementType type = 0;
    if (CEElementClass_GetType(CEgNameElementClass, &type) != kVgSuccess) return kVgFailure;
    if (!VgShape_ContainsElement(object, type)) {
        *name = NULL;
        return kVgSuccess;
    }
    TVgObject string = NULL;
    if (VgShape_GetElement(object, type, &string) != kVgSuccess) return kVgFailure;
    char *text = NULL;
    TVgStatus status = kVgFailure;
    if (VgCString_GetString(string, &text) == kVgSuccess) {
        *name = CEString_Copy(text);
        status = *name != NULL ? kVgSuccess : kVgFailure;
        VgCString_EmptyData(&text);
    }
    VgObject_Dispose(string);
    return status;
}

TVgStatus CENameElement_EmptyData(char **name) {
    if (name == NULL) return kVgFailure;
    CEMemory_Free(*name);
    *name = NULL;
    return kVgSuccess;
}

/* URLs ----------------------------------------------------------------------- */

/* A url the file form cannot carry whole is refused, as it could never be
 * written back; so is a description whose string object cannot be made.
 * Either way the element stays as it was. */
TVgStatus CEUrlElement_SetData(TVgObject object, const TCEUrlElementData *urlData) {
    if (!CEObject_CarriesElements(object)) return kVgFailure;
    TVgElementType type = 0;
    if (CEElementClass_GetType(CEgUrlElementClass, &type) != kVgSuccess) return kVgFailure;
    if (urlData == NULL) return iElement_Clear(object, type);
    if (urlData->url == NULL || strnlen(urlData->url, kVgStringMaximumLength) >= kVgStringMaximumLength)
        return kVgFailure;
    TCEUrlElementPrivate record = {CEString_Copy(urlData->url), NULL, urlData->options};
    if (record.url == NULL) return kVgFailure;
    if (urlData->description != NULL && (record.description = VgCString_New(urlData->description)) == NULL) {
        CEMemory_Free(record.url);
        return kVgFailure;
    }
    TVgStatus status = VgShape_AddElement(object, type, &record);
    CEMemory_Free(record.url);
    if (record.description != NULL) VgObject_Dispose(record.description);
    return status;
}

TVgStatus CEUrlElement_GetData(TVgObject object, TCEUrlElementData **urlData) {
    if (urlData == NULL) return kVgFailure;
    if (!CEObject_CarriesElements(object)) {
        *urlData = NULL;
        return kVgSuccess;
    }
    TVgElementType type = 0;
    if (CEElementClass_GetType(CEgUrlElementClass, &type) != kVgSuccess) return kVgFailure;
    if (!VgShape_ContainsElement(object, type)) {
        *urlData = NULL;
        return kVgSuccess;
    }
    TCEUrlElementPrivate held = {NULL, NULL, 0};
    if (VgShape_GetElement(object, type, &held) != kVgSuccess) return kVgFailure;
    TCEUrlElementData *data = iUrlData_New(&held);
    CEMemory_Free(held.url);
    if (held.description != NULL) VgObject_Dispose(held.description);
    if (data == NULL) return kVgFailure;
    *urlData = data;
    return kVgSuccess;
}

TVgStatus CEUrlElement_EmptyData(TCEUrlElementData **urlData) {
    if (urlData == NULL) return kVgFailure;
    if (*urlData != NULL) iUrlData_Free(*urlData);
    *urlData = NULL;
    return kVgSuccess;
}

}  // extern "C"
