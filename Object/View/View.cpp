/*
 * The View class: its registration (which starts the numbering of state
 * classes), creation and disposal, and the settings an application gives a
 * view between frames: renderer, draw context, callbacks and the default
 * attribute set submitted at the start of every pass.
 */
#include "Object/View/View.h"

#include "Object/AttributeSet.h"
#include "Object/DrawContext/DrawContext.h"
#include "Object/ObjectSystem.h"
#include "Object/SharedObject.h"
#include "Object/View/ViewStack.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

#include <string.h>

// Keeps the global handle of the view class and manages the record that lies inside each view
// object. ZiView_Register passes ZiView_MetaHandler to the object system, and the class callbacks
// it names set and clear the handle and start and stop the state stacks. The setters here fetch
// the record through ZiView_GetPrivate, and those that the frame loops depend on also pass
// iSettings_MayChange. Objects held by a view are counted references, swapped and dropped through
// the ZiViewReference helpers, while callback data is kept as the bare pointer.
TVgXObjectClass ZgViewClass;

namespace {

// The types run from the root at index 0 to the class's own type at the end, so this differs from
// the root test in ZiView_IsView: a class derived from the view has another leaf type.
TVgObjectType iLeafType(TVgXObjectClass c) { return c->types[c->nTypes - 1]; }

/* A setting may change only between frames: a pending frame is waited for
 * first, and a view still in a loop or in a frame that did not end refuses. */
bool iSettings_MayChange(TVgObject view, TVgViewPrivate *p, const char *operation) {
    if (p->startedAsync && ZiView_Sync(view) != kVgSuccess) return false;
    // The sync above also succeeds, with only a warning, while a loop is running. A picking loop
    // begun over a pending frame therefore gets this far with both flags still set and is refused
    // here.
    if (p->inLoop || p->startedAsync) {
        ZmError_Post(kVgErrorViewIsStarted, operation);
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

/* The class ------------------------------------------------------------------------ */

TVgXFunctionPointer ZiView_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)ZiView_NewMethod;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)ZiView_DeleteMethod;
        case kVgXMethodTypeObjectClassRegister: return (TVgXFunctionPointer)ZiView_ClassRegistered;
        case kVgXMethodTypeObjectClassUnregister: return (TVgXFunctionPointer)ZiView_ClassUnregistered;
        default: return NULL;
    }
}

TVgStatus ZiView_ClassRegistered(TVgXObjectClass objectClass, void *) {
    // A class with another leaf type is accepted without effect, so it neither replaces the handle
    // nor starts the stacks a second time.
    if (iLeafType(objectClass) != kVgObjectTypeView) return kVgSuccess;
    ZgViewClass = objectClass;
    return ZiViewStack_Init();
}

void ZiView_ClassUnregistered(TVgXObjectClass objectClass, void *) {
    if (iLeafType(objectClass) != kVgObjectTypeView) return;
    ZiViewStack_Exit();
    ZgViewClass = NULL;
}

TVgStatus ZiView_Register(void) {
    ZgViewClass = NULL;
    TVgXObjectClass c = ZiObjectHierarchy_RegisterClassByType(0, kVgObjectTypeView, "View", ZiView_MetaHandler, NULL, 0,
                                                              sizeof(TVgViewPrivate));
    if (c == NULL) {
        // ZiView_ClassRegistered stores the handle before it runs ZiViewStack_Init, so a
        // registration that fails may have set it already. Cleared, it makes ZiView_GetPrivate
        // answer NULL.
        ZgViewClass = NULL;
        return kVgFailure;
    }
    return kVgSuccess;
}

TVgStatus ZiView_NewMethod(TVgObject view, void *privateData, const void *) {
    TVgViewPrivate *p = (TVgViewPrivate *)privateData;
    // Zero means no renderer, no draw context, no callbacks and no loop or pending frame; the
    // release helpers also rely on empty slots being NULL.
    memset(p, 0, sizeof *p);
    p->defaultAttributeSet = ZiAttributeSet_NewDefault();
    if (p->defaultAttributeSet == NULL) return kVgFailure;
    // From here each failure undoes the steps already taken, latest first.
    if (ZiViewStack_New(view) != kVgSuccess) {
        ZiViewReference_Release(&p->defaultAttributeSet);
        return kVgFailure;
    }
    if (ZiView_NewStudioState(view) != kVgSuccess) {
        ZiViewStack_Delete(view);
        ZiViewReference_Release(&p->defaultAttributeSet);
        return kVgFailure;
    }
    return kVgSuccess;
}

void ZiView_DeleteMethod(TVgObject view, void *privateData) {
    TVgViewPrivate *p = (TVgViewPrivate *)privateData;
    /* A loop still running ends, and a pending frame is waited for, while
     * the view is whole; the draw context is left free for other views. */
    ZiView_Abandon(view);
    // The stacks and the studio state must outlive ZiView_Abandon, which pops and resets them when
    // it ends a running loop.
    ZiViewStack_Delete(view);
    ZiViewReference_Release(&p->traversalRenderer);
    p->rendererClass = NULL;
    p->rendererPrivate = NULL;
    ZiView_DeleteStudioState(view);
    ZiViewReference_Release(&p->drawContext);
    ZiViewReference_Release(&p->renderer);
    ZiViewReference_Release(&p->defaultAttributeSet);
}

TVgObject ZiViewReference_New(TVgObject object) { return object ? ZiShared_GetReference(object) : NULL; }

void ZiViewReference_Release(TVgObject *slot) {
    // The slot is emptied before the disposal, so nothing reached from there finds the old object
    // in it, and a second release does nothing.
    TVgObject held = *slot;
    *slot = NULL;
    if (held) ZiObject_Dispose(held);
}

void ZiViewReference_Replace(TVgObject *slot, TVgObject object) {
    TVgObject held = *slot;
    *slot = ZiViewReference_New(object);
    // Replacing an object by itself at a count of 1 takes it to 2 and back to 1, never to 0.
    if (held) ZiObject_Dispose(held);
}

TVgBoolean ZiView_IsView(TVgObject object) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return c && c->types[0] == kVgObjectTypeView ? kVgTrue : kVgFalse;
}

TVgViewPrivate *ZiView_GetPrivate(TVgObject view) {
    if (ZgViewClass == NULL || !ZiView_IsView(view)) return NULL;
    // The record is part of the object's own memory: with an offset of 32 it would start 32 bytes
    // past the view pointer.
    return (TVgViewPrivate *)((char *)view + ZgViewClass->instanceOffset);
}

TVgObject ZiView_New(void) {
    if (!ZmAssert(ZgViewClass != NULL)) return NULL;
    return ZmObject_New(ZgViewClass, NULL);
}

/* Settings -------------------------------------------------------------------------- */

TVgStatus ZiView_SetRenderer(TVgObject view, TVgObject renderer) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    if (!ZmAssert(p != NULL) || !iSettings_MayChange(view, p, "ZiView_SetRenderer")) return kVgFailure;
    // Only a notice: the call goes on, and the draw context is still invalidated.
    if (renderer == p->renderer) ZmNotice_Post(kVgNoticeRendererAlreadySet, "this renderer is already set");
    if (renderer) {
        // Done before the slot changes, so a failure leaves the former renderer in place.
        if (p->drawContext && !ZiDrawContext_Invalidate(p->drawContext)) return kVgFailure;
        ZiRenderer_SetView(renderer, view);
    }
    ZiViewReference_Replace(&p->renderer, renderer);
    return kVgSuccess;
}

TVgStatus ZiView_SetRendererByType(TVgObject view, TVgObjectType theType) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    // A renderer of the same type is kept as it is, and this answer comes even during a loop.
    if (p->renderer && ZiRenderer_GetType(p->renderer) == theType) return kVgSuccess;
    TVgObject renderer = ZiRenderer_NewFromType(theType);
    if (renderer == NULL) return kVgFailure;
    TVgStatus status = ZiView_SetRenderer(view, renderer);
    // Drops the reference from creation. After a success the view's own reference keeps the
    // renderer alive; after a refusal this lets the new one go.
    ZiObject_Dispose(renderer);
    return status;
}

// The caller receives a new reference and must dispose of it. An object that is no view yields
// NULL, still with success.
TVgStatus ZiView_GetRenderer(TVgObject view, TVgObject *renderer) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    *renderer = ZiViewReference_New(p ? p->renderer : NULL);
    return kVgSuccess;
}

TVgStatus ZiView_SetDrawContext(TVgObject view, TVgObject drawContext) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    if (!ZmAssert(p != NULL) || !iSettings_MayChange(view, p, "ZiView_SetDrawContext")) return kVgFailure;
    if (drawContext == p->drawContext) return kVgSuccess;
    ZiViewReference_Replace(&p->drawContext, drawContext);
    // Without a renderer nothing is invalidated yet; ZiView_SetRenderer does it when one arrives.
    if (drawContext && p->renderer) return ZiDrawContext_Invalidate(drawContext) ? kVgSuccess : kVgFailure;
    return kVgSuccess;
}

TVgStatus ZiView_GetDrawContext(TVgObject view, TVgObject *drawContext) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    *drawContext = ZiViewReference_New(p ? p->drawContext : NULL);
    return kVgSuccess;
}

// ZiView_IdleProgress calls this method only when no progress method is set; a kVgFailure answer
// cancels the loop.
TVgStatus ZiView_SetIdleMethod(TVgObject view, TVgViewIdleMethod idleMethod, const void *idleData) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    if (!ZmAssert(p != NULL) || !iSettings_MayChange(view, p, "VgView_SetIdleMethod")) return kVgFailure;
    p->idleMethod = idleMethod;
    p->idleData = idleData;
    return kVgSuccess;
}

TVgStatus ZiView_SetIdleProgressMethod(TVgObject view, TVgViewIdleProgressMethod idleProgressMethod,
                                       const void *idleProgressData) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    if (!ZmAssert(p != NULL) || !iSettings_MayChange(view, p, "VgView_SetIdleProgressMethod")) return kVgFailure;
    p->idleProgressMethod = idleProgressMethod;
    p->idleProgressData = idleProgressData;
    // Starts the reports afresh: if the first one is 3 of 10, ZiView_IdleProgress calls the method
    // with 0 of 10 and then with 3 of 10.
    p->idleProgressState = ZcIdleProgressState_None;
    return kVgSuccess;
}

// iFrame_End calls this method when a frame of the view's own renderer ends, not for picking,
// writing or bounding loops.
TVgStatus ZiView_SetEndFrameMethod(TVgObject view, TVgViewEndFrameMethod endFrameMethod, void *endFrameData) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    if (!ZmAssert(p != NULL) || !iSettings_MayChange(view, p, "VgView_SetEndFrameMethod")) return kVgFailure;
    p->endFrameMethod = endFrameMethod;
    p->endFrameData = endFrameData;
    return kVgSuccess;
}

TVgStatus ZiView_GetDefaultAttributeSet(TVgObject view, TVgObject *attributeSet) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    *attributeSet = ZiViewReference_New(p ? p->defaultAttributeSet : NULL);
    return kVgSuccess;
}

// This setter does not wait for a pending frame or refuse during a loop. iPass_Start submits the
// set as a pass begins, so a change made in mid-pass shows from the next one. With NULL, no set is
// submitted.
TVgStatus ZiView_SetDefaultAttributeSet(TVgObject view, TVgObject attributeSet) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    ZiViewReference_Replace(&p->defaultAttributeSet, attributeSet);
    return kVgSuccess;
}

}  // extern "C"
