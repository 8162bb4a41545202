/*
 * The entries of the traverse phase: submitting an object (a reference to
 * one written before, the external reference of one marked so, or its own
 * record), running its class traverse method, and the data and plain
 * records the traverse methods hand over. They live apart from the rest of
 * the write state so that a test can put a recording double in their place.
 */
#include "IO/WriteState.h"

#include "IO/GroupIO.h"
#include "IO/IOClassMethods.h"
#include "IO/ReadState.h"
#include "IO/Reference.h"
#include "IO/TOC.h"
#include "Object/ObjectKind.h"
#include "Object/SharedObject.h"
#include "Object/Storage/Storage.h"
#include "Object/View/ViewWriteFile.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

/* The write state a submission goes to, or NULL with the answer: success
 * for a cancelled file (nothing more is written), failure for a file not
 * writing or a traverse that submits before handing over its data. */
static TVgFileWriteState *iEntry(TVgObject file, TVgStatus *answer) {
    TVgFileWriteState *state = ZiWriteState_OfFile(file);
    if (file && ZiFile_IsCancelled(file)) {
        *answer = kVgSuccess;
        return NULL;
    }
    if (state == NULL) {
        *answer = file && ZiFile_IsCancelled(file) ? kVgSuccess : kVgFailure;
        if (*answer != kVgSuccess) ZmError_Post(kVgErrorFileNotWritable, NULL);
        return NULL;
    }
    if (state->curObjectClass) {
        ZiWriteState_BreakFrame(state->containerStack, "Sub-object submitted before the object's data");
        *answer = kVgFailure;
        return NULL;
    }
    return state;
}

extern "C" {

TVgStatus ZiWriteState_SubmitObject(TVgObject view, TVgObject object, TVgBoolean *wroteReference) {
    if (wroteReference) *wroteReference = kVgFalse;
    TVgObject file = ZiView_GetWriteFile(view);
    TVgStatus answer = kVgFailure;
    TVgFileWriteState *state = iEntry(file, &answer);
    if (state == NULL) return answer;
    ZmAssert(state->curFilePointer == NULL);
    if (!ZiObject_IsWritable(object, file)) {
        ZiObject_PostNotWritable(object);
        return kVgSuccess;
    }
    /* a reader knows the end of a group by its class: one below it, served
     * as it, is written as the end of a group */
    TVgXObjectClass endGroup = ZiEndGroup_GetClass();
    if (object->header.objectClass != endGroup && ZiObjectClass_IsWithin(object->header.objectClass, endGroup))
        return ZiWriteState_SubmitEndGroup(view);
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    TVgObject toWrite = object, reference = NULL;
    bool external = false;
    switch (f->mode & (kVgFileModeStream | kVgFileModeDatabase)) {
        case kVgFileModeNormal:
        case kVgFileModeDatabase:
            if (ZiTOC_FindReference(file, object, &reference) != kVgSuccess) return kVgFailure;
            if (reference) {
                if (wroteReference) *wroteReference = kVgTrue;
                toWrite = reference;
                break;
            }
            external = ZiShared_IsShared(object) && ZiShared_IsExternalReference(object);
            state->externalReference = external ? 1 : 0;
            if (ZiTOC_AddObject(file, object) != kVgSuccess) return kVgFailure;
            break;
        case kVgFileModeStream: break;
        default:
            if (ZiTOC_AddObject(file, object) != kVgSuccess) return kVgFailure;
            break;
    }
    if (external) {
        TVgObject er = ZiShared_GetExternalReference(object);
        if (ZiExternalReference_GetObject(er) == NULL) {
            TVgObject name = NULL, storage = NULL;
            TVgObject erFile = ZiExternalReference_GetFile(er);
            if (erFile && ZiFile_GetStorage(erFile, &storage) == kVgSuccess && storage) {
                ZiStorage_GetString(storage, &name);
                ZiObject_Dispose(storage);
            }
            if (name) {
                TVgStatus set = ZiExternalReference_SetObject(er, name);
                ZiObject_Dispose(name);
                if (set == kVgSuccess) toWrite = er;
            }
        } else {
            toWrite = er;
        }
    }
    return ZiWriteState_TraverseObject(view, toWrite->header.objectClass, toWrite, ZiObject_PeekData(toWrite));
}

/* The post of a root record left out of the write, as nesting deeper than
 * a read takes. */
static void iPostTooDeep(TVgXObjectClass objectClass) {
    const char *name = objectClass->name ? objectClass->name : "";
    ZmError_Post(kVgErrorUnsupportedValue,
                 ZiError_FormatString("Writing not supported for \"%s\" nested more than %d deep", name,
                                      (int)ZcReadNestingLimit));
}

/* Whether a record of the class traversed now nests no deeper than a
 * read takes. One that does is left out, as one the file cannot hold, and
 * what it made ready for its table of contents goes too: at the root with
 * its post, inside a root record with that record, whose traverse posts. */
static bool iReadableAtDepth(TVgObject file, TVgFileWriteState *state, TVgXObjectClass objectClass, TVgObject object) {
    if (ZiWriteState_IsReadableHere(state, objectClass)) return true;
    if (state->depth == 0)
        iPostTooDeep(objectClass);
    else
        state->tooDeep = 1;
    if (object && state->curFilePointer) ZiTOC_ForgetObject(file, object, state->curFilePointer);
    ZiFilePointer_Release(state->curFilePointer);
    state->curFilePointer = NULL;
    return false;
}

/* A group record written at the root begins a group the reader holds open
 * until an EndGroup record at the root ends it. */
static void iCountGroups(TVgFileWriteState *state, TVgXObjectClass objectClass) {
    if (state->depth != 0) return;
    if (ZiWriteState_IsGroupClass(objectClass))
        state->openGroups++;
    else if (objectClass == ZiEndGroup_GetClass() && state->openGroups > 0)
        state->openGroups--;
}

TVgStatus ZiWriteState_TraverseObject(TVgObject view, TVgXObjectClass objectClass, TVgObject object, const void *data) {
    TVgObject file = ZiView_GetWriteFile(view);
    TVgStatus answer = kVgFailure;
    TVgFileWriteState *state = iEntry(file, &answer);
    if (state == NULL) return answer;
    if (!ZmAssert(objectClass != NULL)) return kVgFailure;
    if (!iReadableAtDepth(file, state, objectClass, object)) return kVgSuccess;
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    /* A storage transfer may cancel the file from the idle method: the
     * state is freed when the outermost traverse has returned. */
    bool outermost = state->depth == 0;
    if (outermost) ZiFile_BeginCall(file);
    state->curObjectClass = objectClass;
    TVgStatus result = ZiWriteState_PushFrame(state);
    if (result != kVgSuccess) {
        state->curObjectClass = NULL;
        ZiFilePointer_Release(state->curFilePointer);
        state->curFilePointer = NULL;
        if (outermost) ZiFile_EndCallKeepingStates(file);
        return kVgFailure;
    }
    state->depth++;
    result = ZiWriteState_DeclareType(file, f, objectClass, object);
    if (result == kVgSuccess) result = ZiIO_Traverse(objectClass, object, data, view);
    TVgWriteContainer *frame = state->containerStack;
    if (frame->broken) result = kVgFailure;
    bool reserved = frame->currentObject != NULL;
    if (result == kVgSuccess && object && reserved) result = ZiIO_TraverseData(object, view);
    if (state->containerStack->broken) result = kVgFailure;
    const bool tooDeep = state->tooDeep != 0;
    /* An object entered in the TOC whose record is not written leaves it. */
    if (object && state->curFilePointer && (!reserved || result != kVgSuccess || tooDeep))
        ZiTOC_ForgetObject(file, object, state->curFilePointer);
    if (ZiWriteState_PopContainer(file, state, object, result == kVgSuccess && !tooDeep) != kVgSuccess)
        result = kVgFailure;
    state->depth--;
    if (tooDeep && state->depth == 0) {
        /* the root record is left out whole, with one post */
        state->tooDeep = 0;
        if (result == kVgSuccess) iPostTooDeep(objectClass);
        reserved = false;
    }
    state->curObjectClass = NULL;
    ZiFilePointer_Release(state->curFilePointer);
    state->curFilePointer = NULL;
    if (state->depth == 0 && result == kVgSuccess) result = ZiFile_FlushWriteQueue(file);
    if (result == kVgSuccess && reserved) iCountGroups(state, objectClass);
    if (outermost) ZiFile_EndCallKeepingStates(file);
    return result;
}

TVgStatus ZiWriteState_SubmitEndGroup(TVgObject view) {
    return ZiWriteState_TraverseObject(view, ZiEndGroup_GetClass(), NULL, NULL);
}

TVgStatus ZiFile_SubmitWriteData(TVgObject file, uint32_t size, void *data, TVgXDataDeleteMethod deleteData) {
    TVgFileWriteState *state = ZiWriteState_OfFile(file);
    if (state == NULL || state->depth == 0) {
        ZmError_Post(kVgErrorNotInWriteMethod, "Not in write method");
        return kVgFailure;
    }
    return ZiFile_SubmitWriteDataOfClass(file, state->curObjectClass, data, size, deleteData);
}

TVgStatus ZiFile_SubmitSubObjectData(TVgObject file, TVgXObjectClass objectClass, uint32_t size, void *data,
                                     TVgXDataDeleteMethod deleteData) {
    TVgFileWriteState *state = ZiWriteState_OfFile(file);
    if (state == NULL) {
        ZmError_Post(kVgErrorNotInWriteMethod, "Not in write method");
        return kVgFailure;
    }
    TVgWriteContainer *frame = state->containerStack;
    if (frame && frame->currentObject == NULL) {
        ZiWriteState_BreakFrame(frame, "Sub-object submitted before the object's data");
        return kVgFailure;
    }
    TVgWriteNode *node = ZiWriteNode_New(objectClass, size, data, deleteData);
    if (node == NULL) return kVgFailure;
    node->filePointer = state->curFilePointer;
    state->curFilePointer = NULL;
    if (frame)
        ZiWriteNode_AddSubObject(frame->currentObject, node, size);
    else
        ZiWriteQueue_Append(&state->queue, node);
    return kVgSuccess;
}

}  // extern "C"
