/*
 * The writing renderer ('Rdwr'). Between the start of the frame and of the
 * pass it is suspended, so the view's default attribute set is never
 * written; from then on every object submitted goes to the write state of
 * its file, top-level pushes and pops become the start and end of a display
 * group, and groups are written with their contents. Also the operations
 * through which class traverse methods reach that file.
 */
#include "Object/Renderer/WritingRenderer.h"

#include "VgObject.h"

#include "IO/File.h"
#include "IO/IOClassMethods.h"
#include "IO/WriteState.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Group/Group.h"
#include "Object/View/View.h"
#include "Object/View/ViewRenderer.h"
#include "Object/View/ViewWriteFile.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

#include <string.h>

namespace {

TVgXObjectClass gWritingRendererClass;

TVgWritingRendererPrivate *iPrivate(void *rendererPrivate) { return (TVgWritingRendererPrivate *)rendererPrivate; }

/* The running writing renderer's record, NULL outside a writing loop. */
TVgWritingRendererPrivate *iRunning(TVgObject view) {
    TVgObject renderer = ZiView_GetTraversalRenderer(view);
    if (renderer == NULL || gWritingRendererClass == NULL || renderer->header.objectClass != gWritingRendererClass)
        return NULL;
    return iPrivate(ZiView_GetRendererPrivate(view, ZiRendererClass_GetPrivate(gWritingRendererClass)));
}

/* A write made from the renderer itself counts as one in progress. */
template <typename Write>
TVgStatus iWriting(TVgWritingRendererPrivate *w, Write write) {
    w->writeDepth++;
    TVgStatus status = write();
    w->writeDepth--;
    return status;
}

TVgStatus iEndGroup_Write(TVgObject view, TVgWritingRendererPrivate *w) {
    return iWriting(w, [&] { return ZiWriteState_SubmitEndGroup(view); });
}

bool iIsDisplayGroup(TVgObject group) { return ZiGroup_GetType(group) == kVgGroupTypeDisplay; }

/* Whether a group begun now is read back with its contents: one nested
 * deeper than a read takes is refused by the write state with its post. A
 * cancelled file, which writes nothing more, takes its groups. */
bool iTakesGroup(const TVgWritingRendererPrivate *w, TVgObject group) {
    const TVgFileWriteState *state = ZiFile_GetWriteState(w->file);
    return state == NULL || ZiWriteState_IsReadableHere(state, group->header.objectClass);
}

/* Creation, frames and passes ----------------------------------------------------------------- */

TVgStatus iNew(TVgObject, void *privateData, const void *parameter) {
    TVgWritingRendererPrivate *w = iPrivate(privateData);
    memset(w, 0, sizeof *w);
    /* made by type or duplicated, a writing renderer has no file */
    TVgObject file = parameter ? *(const TVgObject *)parameter : NULL;
    if (!ZiFile_IsFile(file)) {
        ZmError_Post(kVgErrorInvalidObjectType, "Writing renderer requires a file object.");
        return kVgFailure;
    }
    w->file = ZiShared_GetReference(file);
    return kVgSuccess;
}

void iDelete(TVgObject, void *privateData) { ZiViewReference_Release(&iPrivate(privateData)->file); }

TVgStatus iStartFrame(TVgObject, void *privateData, TVgObject) {
    iPrivate(privateData)->suspended = kVgTrue;
    return kVgSuccess;
}

TVgStatus iStartPass(TVgObject, void *privateData, TVgObject, TVgObject) {
    TVgWritingRendererPrivate *w = iPrivate(privateData);
    w->suspended = kVgFalse;
    w->pushCount = 0;
    w->pushesLeftOut = 0;
    w->writeDepth = 0;
    w->groupDepth = 0;
    const TVgStatus status = VgFile_StartWrite(w->file);
    w->passStarted = status == kVgSuccess ? kVgTrue : kVgFalse;
    return status;
}

/* A write is one pass. Pushes the caller left open are closed first, so
 * that the groups of the file balance. */
TVgViewStatus iEndPass(TVgObject view, void *privateData) {
    TVgWritingRendererPrivate *w = iPrivate(privateData);
    bool closed = true;
    for (; w->pushCount > 0; w->pushCount--)
        if (iEndGroup_Write(view, w) != kVgSuccess) closed = false;
    w->passStarted = kVgFalse;
    TVgViewStatus status = VgFile_EndWrite(w->file);
    return closed || status != kVgViewStatusDone ? status : (TVgViewStatus)kVgViewStatusError;
}

/* A loop cancelled, started again or given up ends without its end of
 * pass: the file's pass ends here, cancelled, so that the file can be
 * closed. A renderer whose pass never began (another view's refused start
 * on a file that is already writing) leaves the file alone. */
void iCancel(TVgObject, void *privateData) {
    TVgWritingRendererPrivate *w = iPrivate(privateData);
    if (!w->passStarted) return;
    w->passStarted = kVgFalse;
    ZiFile_Cancel(w->file);
    if (ZiFile_GetPrivate(w->file)->writing) VgFile_EndWrite(w->file);
}

/* Pushes and pops ------------------------------------------------------------------------------ */

/* Only a push at top level opens a group; a group's own push does not. */
TVgStatus iPush(TVgObject view, void *privateData) {
    TVgWritingRendererPrivate *w = iPrivate(privateData);
    if (w->suspended || w->groupDepth != 0) return kVgSuccess;
    /* inside a push left out: left out with it, its post said */
    if (w->pushesLeftOut > 0) {
        w->pushesLeftOut++;
        return kVgSuccess;
    }
    TVgObject group = ZiDisplayGroup_New();
    if (group == NULL) return kVgFailure;
    const bool takes = iTakesGroup(w, group);
    TVgStatus status = iWriting(w, [&] { return ZiView_SubmitWriteObject(view, group); });
    ZiObject_Dispose(group);
    /* a group left out has no end of group for its pop to write */
    if (status == kVgSuccess) ++(takes ? w->pushCount : w->pushesLeftOut);
    return status;
}

void iPop(TVgObject view, void *privateData) {
    TVgWritingRendererPrivate *w = iPrivate(privateData);
    if (w->suspended || w->groupDepth > 0) return;
    if (w->pushesLeftOut > 0) {
        w->pushesLeftOut--;
        return;
    }
    if (w->pushCount < 1) {
        ZmError_Post(kVgErrorStateStackUnderflow, "Nothing to pop in writing renderer");
        return;
    }
    w->pushCount--;
    iEndGroup_Write(view, w);
}

/* Groups ------------------------------------------------------------------------------------------ */

TVgStatus iBeginGroup(TVgObject view, void *privateData, TVgObject group, void **position, TVgObject *object) {
    TVgWritingRendererPrivate *w = iPrivate(privateData);
    *object = NULL;
    if (w->suspended) return kVgSuccess;
    const bool display = iIsDisplayGroup(group);
    if (display) {
        TVgDisplayGroupState state = 0;
        ZiDisplayGroup_GetState(group, &state);
        if ((state & kVgDisplayGroupStateMaskIsWritten) == 0) return kVgSuccess;
    }
    /* a group the file cannot hold, or one nested deeper than a read
     * takes, is refused (by the write state) with its post; its contents go
     * with it, so that no end of group stands alone */
    const bool writable = ZiObject_IsWritable(group, w->file) && iTakesGroup(w, group);
    TVgBoolean reference = kVgFalse;
    if (ZiWriteState_SubmitObject(view, group, &reference) != kVgSuccess) return kVgFailure;
    /* a group written before is a reference; its contents are not written again */
    if (reference || !writable) return kVgSuccess;
    w->groupDepth++;
    TVgGroupPosition *at = (TVgGroupPosition *)position;
    TVgStatus status = display ? ZiDisplayGroup_StartIterate(group, at, object, view)
                               : ZiGroupDefault_StartIterate(group, at, object, view);
    if (status != kVgSuccess) {
        w->groupDepth--;
        return kVgFailure;
    }
    if (*object != NULL) return kVgSuccess;
    w->groupDepth--;
    return iEndGroup_Write(view, w);
}

TVgStatus iEndGroup(TVgObject view, void *privateData, TVgObject group, void **position, TVgObject *object) {
    TVgWritingRendererPrivate *w = iPrivate(privateData);
    if (w->suspended) return kVgSuccess;
    const bool hadObject = *object != NULL;
    TVgGroupPosition *at = (TVgGroupPosition *)position;
    TVgStatus status = iIsDisplayGroup(group) ? ZiDisplayGroup_EndIterate(group, at, object, view)
                                              : ZiGroupDefault_EndIterate(group, at, object, view);
    if (status != kVgSuccess) return status;
    if (!hadObject || *object != NULL) return kVgSuccess;
    w->groupDepth--;
    return iEndGroup_Write(view, w);
}

/* Objects ------------------------------------------------------------------------------------------ */

TVgStatus iSubmitObject(TVgObject view, void *privateData, TVgObject object) {
    TVgWritingRendererPrivate *w = iPrivate(privateData);
    if (w->suspended) return ZiView_DefaultSubmitObject(view, privateData, object);
    TVgFileWriteState *state = ZiFile_GetWriteState(w->file);
    /* a cancel frees the write state: the rest of the pass writes nothing */
    if (state == NULL && ZiFile_IsCancelled(w->file)) return kVgSuccess;
    if (!ZmAssert(state != NULL)) return kVgFailure;
    if (state->rootObject == NULL && ZiShared_IsShared(object)) state->rootObject = object;
    TVgStatus status;
    if (w->writeDepth < 1) {
        /* groups are iterated through the group methods; objects that only
         * exist in files are written as they are */
        w->writeDepth++;
        status = object->header.objectClass->submitMethod ? ZiView_DefaultSubmitObject(view, privateData, object)
                                                          : ZiWriteState_SubmitObject(view, object, NULL);
    } else {
        w->writeDepth++;
        status = ZiWriteState_SubmitObject(view, object, NULL);
    }
    w->writeDepth--;
    if (state->rootObject == object) state->rootObject = NULL;
    return status;
}

/* Styles, attribute sets, shaders, transforms, cameras, lights and whole
 * geometries: the object, or the immediate data through its class. */
TVgStatus iSubmitClass(TVgObject view, void *privateData, TVgXObjectClass objectClass, TVgObject object,
                       const void *publicData) {
    TVgWritingRendererPrivate *w = iPrivate(privateData);
    if (w->suspended) return kVgSuccess;
    return iWriting(w, [&] {
        return object ? ZiWriteState_SubmitObject(view, object, NULL)
                      : ZiWriteState_TraverseObject(view, objectClass, NULL, publicData);
    });
}

TVgXFunctionPointer iMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iNew;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iDelete;
        case kVgXMethodTypeRendererStartFrame: return (TVgXFunctionPointer)iStartFrame;
        case kVgXMethodTypeRendererStartPass: return (TVgXFunctionPointer)iStartPass;
        case kVgXMethodTypeRendererEndPass: return (TVgXFunctionPointer)iEndPass;
        case kVgXMethodTypeRendererCancel: return (TVgXFunctionPointer)iCancel;
        case kVgXMethodTypeRendererPush: return (TVgXFunctionPointer)iPush;
        case kVgXMethodTypeRendererPop: return (TVgXFunctionPointer)iPop;
        case kVgXMethodTypeRendererBeginGroup: return (TVgXFunctionPointer)iBeginGroup;
        case kVgXMethodTypeRendererEndGroup: return (TVgXFunctionPointer)iEndGroup;
        case kVgXMethodTypeRendererSubmitObject: return (TVgXFunctionPointer)iSubmitObject;
        case kVgXMethodTypeRendererSubmitStyle:
        case kVgXMethodTypeRendererSubmitAttributeSet:
        case kVgXMethodTypeRendererSubmitShader:
        case kVgXMethodTypeRendererSubmitTransform:
        case kVgXMethodTypeRendererSubmitCamera:
        case kVgXMethodTypeRendererSubmitLight:
        case kVgXMethodTypeRendererSubmitGeometryClass: return (TVgXFunctionPointer)iSubmitClass;
        default: return NULL;
    }
}

}  // namespace

extern "C" {

TVgStatus ZiWritingRenderer_Register(void) {
    gWritingRendererClass =
        ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeRenderer, kVgRendererTypeWriting, "WritingRenderer",
                                              iMetaHandler, NULL, 0, sizeof(TVgWritingRendererPrivate));
    return gWritingRendererClass ? kVgSuccess : kVgFailure;
}

TVgStatus ZiView_StartWriting(TVgObject view, TVgObject file) {
    return ZiRenderer_StartLoop(view, gWritingRendererClass, &file);
}

TVgViewStatus ZiView_EndWriting(TVgObject view) { return ZiView_End(view, NULL); }

/* For class traverse methods ---------------------------------------------------------------------- */

TVgObject ZiView_GetWriteFile(TVgObject view) {
    TVgWritingRendererPrivate *w = iRunning(view);
    if (w == NULL || !ZmAssert(ZiFile_IsFile(w->file))) return NULL;
    return w->file;
}

TVgStatus ZiView_GetWriteFileVersion(TVgObject view, uint32_t *version) {
    TVgObject file = ZiView_GetWriteFile(view);
    return file ? ZiFile_GetVersion(file, version) : (TVgStatus)kVgFailure;
}

TVgStatus ZiView_SubmitWriteObject(TVgObject view, TVgObject object) {
    TVgObject file = ZiView_GetWriteFile(view);
    TVgFilePrivate *f = file ? ZiFile_GetPrivate(file) : NULL;
    if (f == NULL) return kVgFailure;
    if (f->cancelled) return kVgSuccess;
    if (!f->isOpen) {
        ZmError_Post(kVgErrorFileNotOpen, "File not open");
        return kVgFailure;
    }
    if (f->writeState == NULL) {
        ZmError_Post(kVgErrorFileNotWritable, NULL);
        return kVgFailure;
    }
    TVgStatus status = ZiWriteState_SubmitObject(view, object, NULL);
    return status == kVgSuccess || f->cancelled ? kVgSuccess : kVgFailure;
}

TVgStatus ZiView_SubmitWriteClassData(TVgObject view, TVgXObjectClass objectClass, const void *data) {
    return ZiWriteState_TraverseObject(view, objectClass, NULL, data);
}

TVgStatus ZiView_SubmitWriteData(TVgObject view, uint32_t size, void *data, TVgXDataDeleteMethod deleteData) {
    TVgObject file = ZiView_GetWriteFile(view);
    return file ? ZiFile_SubmitWriteData(file, size, data, deleteData) : (TVgStatus)kVgFailure;
}

TVgStatus ZiView_SubmitSubObjectData(TVgObject view, TVgXObjectClass objectClass, uint32_t size, void *data,
                                     TVgXDataDeleteMethod deleteData) {
    TVgObject file = ZiView_GetWriteFile(view);
    return file ? ZiFile_SubmitSubObjectData(file, objectClass, size, data, deleteData) : (TVgStatus)kVgFailure;
}

}  // extern "C"
