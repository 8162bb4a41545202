/*
 * Writing objects into a file open for writing: the traverse phase of each
 * object, references to objects written before, end-of-group records and
 * the data the class traverse methods hand over. That phase comes with the
 * rest of the write state; until then an object submitted for writing is
 * reported as not written, as one of a class without file methods is.
 *
 * This file holds these five operations and nothing else: the writing
 * renderer's tests put a recording file of their own in their place.
 */
#include "IO/WriteState.h"

#include "System/ErrorManager.h"

extern "C" {

/* PENDING(scene file): the TOC lookup, the external reference and the
 * traverse phase. */
TVgStatus ZiWriteState_SubmitObject(TVgObject, TVgObject object, TVgBoolean *wroteReference) {
    if (wroteReference) *wroteReference = kVgFalse;
    const char *name = object ? object->header.objectClass->name : NULL;
    ZmError_Post(kVgErrorUnsupportedValue, ZiError_FormatString("Writing not supported for \"%s\"", name ? name : ""));
    return kVgSuccess;
}

/* PENDING(scene file) */
TVgStatus ZiWriteState_TraverseObject(TVgObject, TVgXObjectClass objectClass, TVgObject, const void *) {
    const char *name = objectClass ? objectClass->name : NULL;
    ZmError_Post(kVgErrorUnsupportedValue, ZiError_FormatString("Writing not supported for \"%s\"", name ? name : ""));
    return kVgSuccess;
}

/* PENDING(scene file) */
TVgStatus ZiWriteState_SubmitEndGroup(TVgObject) { return kVgSuccess; }

/* PENDING(scene file): no traverse runs, so no class method is writing. */
TVgStatus ZiFile_SubmitWriteData(TVgObject, uint32_t, void *, TVgXDataDeleteMethod) {
    ZmError_Post(kVgErrorNotInWriteMethod, "Not in write method");
    return kVgFailure;
}

/* PENDING(scene file) */
TVgStatus ZiFile_SubmitSubObjectData(TVgObject, TVgXObjectClass, uint32_t, void *, TVgXDataDeleteMethod) {
    ZmError_Post(kVgErrorNotInWriteMethod, "Not in write method");
    return kVgFailure;
}

}  // extern "C"
