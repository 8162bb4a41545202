/*
 * The URL element class: a url text of its own, a shared description string
 * object and an options word. Copies get their own url and share the
 * description; in a scene file the record holds the url and the options,
 * and the description object follows when there is one.
 */
#include "CEElements.h"

#include <string.h>

namespace {

const char kUrlElementClassName[] = "Tavrin:URLElement";

template <typename F>
TVgXFunctionPointer iMethod(F f) {
    return reinterpret_cast<TVgXFunctionPointer>(f);
}

/* The source's url length, or 0 for a source that has none. */
size_t iUrl_Length(const TCEUrlElementPrivate *from) { return from->url != NULL ? strlen(from->url) : 0; }

/* Element methods ------------------------------------------------------------ */

/* The target is cleared first: a duplicate's data may start as a copy of
 * its source's, which must never be released through the target. */
TVgStatus iUrl_Copy(const void *fromData, void *toData) {
    const TCEUrlElementPrivate *from = static_cast<const TCEUrlElementPrivate *>(fromData);
    TCEUrlElementPrivate *to = static_cast<TCEUrlElementPrivate *>(toData);
    *to = TCEUrlElementPrivate{NULL, NULL, 0};
    size_t length = iUrl_Length(from);
    if (length == 0) return kVgFailure;
    char *url = static_cast<char *>(CEMemory_Allocate(length + 1));
    if (url == NULL) return kVgFailure;
    memcpy(url, from->url, length + 1);
    TVgObject description = NULL;
    if (from->description != NULL) {
        description = VgShared_GetReference(from->description);
        if (description == NULL) {
            CEMemory_Free(url);
            return kVgFailure;
        }
    }
    *to = TCEUrlElementPrivate{url, description, from->options};
    return kVgSuccess;
}

TVgStatus iUrl_CopyReplace(const void *fromData, void *toData) {
    const TCEUrlElementPrivate *from = static_cast<const TCEUrlElementPrivate *>(fromData);
    TCEUrlElementPrivate *to = static_cast<TCEUrlElementPrivate *>(toData);
    size_t length = iUrl_Length(from);
    if (length == 0) return kVgFailure;
    char *url = static_cast<char *>(CEMemory_Reallocate(to->url, length + 1));
    if (url == NULL) return kVgFailure;
    memcpy(url, from->url, length + 1);
    to->url = url;
    TVgObject description = NULL;
    if (from->description != NULL) {
        description = VgShared_GetReference(from->description);
        if (description == NULL) return kVgFailure;
    }
    if (to->description != NULL) VgObject_Dispose(to->description);
    to->description = description;
    to->options = from->options;
    return kVgSuccess;
}

void iUrl_Delete(void *data) {
    TCEUrlElementPrivate *held = static_cast<TCEUrlElementPrivate *>(data);
    CEMemory_Free(held->url);
    held->url = NULL;
    if (held->description != NULL) VgObject_Dispose(held->description);
    held->description = NULL;
}

/* File methods --------------------------------------------------------------- */

/* A url the string primitive cannot carry whole is refused: written, it
 * would come back cut short, and the record's size would not match it. */
TVgStatus iUrl_Traverse(TVgObject, const void *data, TVgObject view) {
    const TCEUrlElementPrivate *held = static_cast<const TCEUrlElementPrivate *>(data);
    if (held->url == NULL) return kVgFailure;
    size_t length = strlen(held->url);
    if (length >= kVgStringMaximumLength) {
        VgXError_Post(kVgErrorStringExceedsLimit);
        return kVgFailure;
    }
    uint32_t size = VgSize_Pad((uint32_t)length + 1) + 4;
    if (VgXView_SubmitWriteData(view, size, data, NULL) != kVgSuccess) return kVgFailure;
    if (held->description == NULL) return kVgSuccess;
    return VgObject_Submit(held->description, view);
}

TVgStatus iUrl_Write(const void *data, TVgObject file) {
    const TCEUrlElementPrivate *held = static_cast<const TCEUrlElementPrivate *>(data);
    if (VgString_Write(held->url, file) != kVgSuccess) return kVgFailure;
    return VgUns32_Write(held->options, file);
}

TVgStatus iUrl_ReadData(TVgObject parent, TVgObject file) {
    TVgElementType type = 0;
    if (CEElementClass_GetType(CEgUrlElementClass, &type) != kVgSuccess) return kVgFailure;
    char buffer[kVgStringMaximumLength];
    uint32_t length = 0;
    if (VgString_Read(buffer, &length, file) != kVgSuccess) return kVgFailure;
    char *url = CEString_Copy(buffer);
    if (url == NULL) return kVgFailure;
    TVgUns32 options = 0;
    if (VgUns32_Read(&options, file) != kVgSuccess) {
        CEMemory_Free(url);
        return kVgFailure;
    }
    TVgObject description = NULL;
    if (!VgFile_IsEndOfContainer(file, NULL)) description = VgFile_ReadObject(file);
    const TCEUrlElementPrivate read = {url, description, options};
    const TVgStatus status = VgSet_Add(parent, type, &read);
    CEMemory_Free(url);
    if (description != NULL) VgObject_Dispose(description);
    return status;
}

}  // namespace

extern "C" {

TVgXFunctionPointer CEUrlElement_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeElementCopyAdd:
        case kVgXMethodTypeElementCopyDuplicate:
        case kVgXMethodTypeElementCopyGet: return iMethod(iUrl_Copy);
        case kVgXMethodTypeElementCopyReplace: return iMethod(iUrl_CopyReplace);
        case kVgXMethodTypeElementDelete: return iMethod(iUrl_Delete);
        case kVgXMethodTypeObjectTraverse: return iMethod(iUrl_Traverse);
        case kVgXMethodTypeObjectWrite: return iMethod(iUrl_Write);
        case kVgXMethodTypeObjectReadData: return iMethod(iUrl_ReadData);
        case kVgXMethodTypeObjectClassVersion: return VgXMethod_FromValue(CEcClassVersion);
        default: return NULL;
    }
}

TVgStatus CEUrlElement_Register(void) {
    TVgElementType type = 0;
    CEgUrlElementClass =
        VgXElementClass_Register(&type, kUrlElementClassName, sizeof(TCEUrlElementPrivate), CEUrlElement_MetaHandler);
    return CEgUrlElementClass != NULL ? kVgSuccess : kVgFailure;
}

}  // extern "C"
