/*
 * The name element class: one reference to a C-string object that holds
 * the name. It shares the string with every copy, and in a scene file it is
 * an empty record followed by the string object.
 */
#include "CEElements.h"

namespace {

// Gives the core library the methods by which it copies, deletes, writes and reads a name element,
// whose data is a single object reference. CENameElement_Register hands over the meta handler,
// which answers with a method for each type it supports. Each copy takes a reference of its own,
// which must be matched by one dispose.
const char kNameElementClassName[] = "Tavrin:NameElement";

// The cast drops the signature, so the compiler cannot check that a method fits the type it is
// returned for.
template <typename F>
TVgXFunctionPointer iMethod(F f) {
    return reinterpret_cast<TVgXFunctionPointer>(f);
}

/* Element methods ------------------------------------------------------------ */

TVgStatus iName_Copy(const void *fromData, void *toData) {
    // The target counts as unfilled, so nothing in it is released. On failure it is left NULL,
    // which iName_Delete accepts.
    TVgObject held = VgShared_GetReference(*static_cast<const TVgObject *>(fromData));
    *static_cast<TVgObject *>(toData) = held;
    return held != NULL ? kVgSuccess : kVgFailure;
}

TVgStatus iName_CopyReplace(const void *fromData, void *toData) {
    // The new reference is taken before the old one is released, so a failure keeps the old name,
    // and replacing a string with itself cannot free it in between.
    TVgObject fresh = VgShared_GetReference(*static_cast<const TVgObject *>(fromData));
    if (fresh == NULL) return kVgFailure;
    TVgObject *held = static_cast<TVgObject *>(toData);
    if (*held != NULL) VgObject_Dispose(*held);
    *held = fresh;
    return kVgSuccess;
}

void iName_Delete(void *data) {
    TVgObject *held = static_cast<TVgObject *>(data);
    if (*held != NULL) VgObject_Dispose(*held);
    *held = NULL;
}

/* File methods --------------------------------------------------------------- */

TVgStatus iName_Traverse(TVgObject, const void *data, TVgObject view) {
    TVgObject name = *static_cast<const TVgObject *>(data);
    if (name == NULL) return kVgSuccess;
    // The record has size 0 and no data, so the class needs no write method. It must precede the
    // name, because iName_ReadData takes the object that follows it.
    if (VgXView_SubmitWriteData(view, 0, NULL, NULL) != kVgSuccess) return kVgFailure;
    return VgObject_Submit(name, view);
}

/* The object after the record is the name, whatever its class. */
TVgStatus iName_ReadData(TVgObject parent, TVgObject file) {
    TVgElementType type = 0;
    if (CEElementClass_GetType(CEgNameElementClass, &type) != kVgSuccess) return kVgFailure;
    TVgObject name = VgFile_ReadObject(file);
    if (name == NULL) return kVgFailure;
    TVgStatus status = VgSet_Add(parent, type, &name);
    // This drops the reference the read returned, whether or not the add succeeded.
    VgObject_Dispose(name);
    return status;
}

}  // namespace

extern "C" {

TVgXFunctionPointer CENameElement_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeElementCopyAdd:
        case kVgXMethodTypeElementCopyDuplicate:
        case kVgXMethodTypeElementCopyGet: return iMethod(iName_Copy);
        case kVgXMethodTypeElementCopyReplace: return iMethod(iName_CopyReplace);
        case kVgXMethodTypeElementDelete: return iMethod(iName_Delete);
        case kVgXMethodTypeObjectTraverse: return iMethod(iName_Traverse);
        case kVgXMethodTypeObjectReadData: return iMethod(iName_ReadData);
        // This type is answered with a number packed as a function pointer, not with a method to
        // call.
        case kVgXMethodTypeObjectClassVersion: return VgXMethod_FromValue(CEcClassVersion);
        default: return NULL;
    }
}

TVgStatus CENameElement_Register(void) {
    TVgElementType type = 0;
    // The size registered here is what lets every method treat its data as one TVgObject.
    CEgNameElementClass =
        VgXElementClass_Register(&type, kNameElementClassName, sizeof(TVgObject), CENameElement_MetaHandler);
    return CEgNameElementClass != NULL ? kVgSuccess : kVgFailure;
}

}  // extern "C"
