/*
 * The frame loops of a view. Every loop (rendering, picking, writing,
 * bounding) runs one state machine: Start, passes that End ends and that
 * start again while the renderer answers retraverse, the end of the frame
 * (at once, or later for a renderer that finishes on its own), cancel, flush,
 * sync and the idle callbacks. A rendering loop also binds the view's draw
 * context for its duration; every way out of a loop leaves it free.
 */
#include "Object/View/View.h"

#include "Object/DrawContext/DrawContext.h"
#include "Object/SharedObject.h"
#include "Object/View/ViewRenderer.h"
#include "Object/View/ViewStack.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

namespace {

TVgViewPrivate *iPrivate(TVgObject view) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    ZmAssert(p != NULL);
    return p;
}

/* A loop whose renderer is not the view's own: picking, writing, bounding. */
bool iLoop_IsForeign(const TVgViewPrivate *p) { return p->traversalRenderer && p->traversalRenderer != p->renderer; }

/* The draw context is cancelled only when this view holds it: another view
 * may be drawing into a context the two share. */
TVgStatus iDrawContext_CancelHeld(TVgObject view, TVgViewPrivate *p) {
    if (!ZiView_HoldsDrawContext(view)) return kVgSuccess;
    return ZiDrawContext_Cancel(p->drawContext) ? kVgSuccess : kVgFailure;
}

TVgStatus iRenderer_Cancel(TVgObject view, TVgViewPrivate *p) {
    if (p->rendererClass && p->rendererClass->cancel) p->rendererClass->cancel(view, p->rendererPrivate);
    return iDrawContext_CancelHeld(view, p);
}

void iLoop_ClearRenderer(TVgViewPrivate *p, TVgObject *renderer) {
    TVgObject held = p->traversalRenderer;
    p->traversalRenderer = NULL;
    p->rendererClass = NULL;
    p->rendererPrivate = NULL;
    if (renderer)
        *renderer = held;
    else if (held)
        ZiObject_Dispose(held);
}

/* The loop is over: a loop of another renderer leaves the view's pending
 * frame as it found it. */
void iLoop_Finish(TVgViewPrivate *p, TVgObject *renderer) {
    if (iLoop_IsForeign(p)) p->startedAsync = p->pendingFrameAtStart;
    p->inLoop = kVgFalse;
    p->cancelled = kVgFalse;
    iLoop_ClearRenderer(p, renderer);
}

/* The frame's end without the posts of the exported call: the draw context
 * of a renderer that does not finish on its own is synced and the
 * end-of-frame callback runs, once. */
TVgStatus iFrame_End(TVgObject view, TVgViewPrivate *p) {
    if (iLoop_IsForeign(p)) {
        p->startedAsync = p->pendingFrameAtStart;
        return kVgSuccess;
    }
    TVgObject renderer = p->traversalRenderer ? p->traversalRenderer : p->renderer;
    TVgRendererClass *rc = renderer ? ZiRendererClass_GetPrivate(renderer->header.objectClass) : NULL;
    if (p->startedAsync) {
        if (rc && rc->endFrame == NULL && p->drawContext && !ZiDrawContext_Sync(p->drawContext)) return kVgFailure;
        if (p->endFrameMethod) p->endFrameMethod(view, p->endFrameData);
    }
    p->startedAsync = kVgFalse;
    return kVgSuccess;
}

/* Waiting for a renderer that finishes its frame on its own. */
TVgStatus iFrame_Wait(TVgObject view, TVgViewPrivate *p) {
    TVgRendererClass *rc = ZiRendererClass_GetPrivate(p->renderer->header.objectClass);
    if (rc && rc->endFrame && rc->endFrame(view, ZiRenderer_GetLeafPrivate(p->renderer), p->drawContext) != kVgSuccess)
        return kVgFailure;
    return iFrame_End(view, p);
}

TVgStatus iPass_Start(TVgObject view, TVgViewPrivate *p) {
    ZiViewStack_PopAll(view);
    if (ZiViewStack_Push(view) != kVgSuccess) {
        p->inLoop = kVgFalse;
        return kVgFailure;
    }
    if ((p->defaultAttributeSet && ZiView_SubmitObject(view, p->defaultAttributeSet) != kVgSuccess) ||
        ZiView_StartStudioPass(view, p) != kVgSuccess) {
        ZiViewStack_Pop(view);
        p->inLoop = kVgFalse;
        return kVgFailure;
    }
    return kVgSuccess;
}

}  // namespace

extern "C" {

TVgBoolean ZiView_HoldsDrawContext(TVgObject view) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    if (p == NULL || p->drawContext == NULL) return kVgFalse;
    TVgDrawContextPrivate *d = ZiDrawContext_GetPrivate(p->drawContext);
    return d && d->view == view ? kVgTrue : kVgFalse;
}

TVgObject ZiView_GetTraversalRenderer(TVgObject view) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    return p ? p->traversalRenderer : NULL;
}

void *ZiView_GetRendererPrivate(TVgObject view, const TVgRendererClass *rendererClass) {
    TVgViewPrivate *p = ZiView_GetPrivate(view);
    if (p == NULL || !ZmAssert(p->rendererClass == rendererClass)) return NULL;
    return p->rendererPrivate;
}

/* Ends a loop that is still running without its end pass: the renderer is
 * cancelled (unless the loop was already), the state stacks and the studio
 * are reset, and the view is out of the loop. A frame still pending is then
 * waited for as a sync would, and the draw context is freed when this view
 * holds it. Start runs the first half before it begins a new loop; disposal
 * runs both. */
void ZiView_EndRunningLoop(TVgObject view) {
    TVgViewPrivate *p = iPrivate(view);
    if (p == NULL || !p->inLoop) return;
    if (!p->cancelled) iRenderer_Cancel(view, p);
    ZiViewStack_PopAll(view);
    ZiView_EndStudioPass(view, p);
    iLoop_Finish(p, NULL);
}

void ZiView_Abandon(TVgObject view) {
    TVgViewPrivate *p = iPrivate(view);
    if (p == NULL) return;
    ZiView_EndRunningLoop(view);
    if (p->startedAsync && p->renderer) iFrame_Wait(view, p);
    iDrawContext_CancelHeld(view, p);
}

/* Loops ------------------------------------------------------------------------------ */

TVgStatus ZiView_Start(TVgObject view, TVgObject renderer) {
    TVgViewPrivate *p = iPrivate(view);
    TVgRendererClass *rc = renderer ? ZiRendererClass_GetPrivate(renderer->header.objectClass) : NULL;
    if (p == NULL || !ZmAssert(rc != NULL)) return kVgFailure;
    ZiView_EndRunningLoop(view);
    p->passCount = 0;
    p->traversalRenderer = ZiViewReference_New(renderer);
    p->rendererClass = rc;
    p->rendererPrivate = ZiRenderer_GetLeafPrivate(renderer);
    p->pendingFrameAtStart = p->startedAsync;
    p->inLoop = kVgTrue;
    p->idleProgressState = ZcIdleProgressState_None;

    /* Whatever fails, the draw context bound for this loop is set free, so
     * that the view can start again. */
    if (rc->startFrame(view, p->rendererPrivate, p->drawContext) != kVgSuccess) {
        iDrawContext_CancelHeld(view, p);
    } else if (iPass_Start(view, p) != kVgSuccess) {
        iRenderer_Cancel(view, p);
    } else {
        return kVgSuccess;
    }
    p->inLoop = kVgFalse;
    iLoop_ClearRenderer(p, NULL);
    return kVgFailure;
}

TVgViewStatus ZiView_End(TVgObject view, TVgObject *renderer) {
    TVgViewPrivate *p = iPrivate(view);
    if (renderer) *renderer = NULL;
    if (p == NULL) return kVgViewStatusError;
    if (!p->inLoop) {
        ZmError_Post(kVgErrorViewNotStarted, "ZiView_End");
        return kVgViewStatusError;
    }
    TVgViewStatus status;
    if (p->cancelled) {
        ZiViewStack_PopAll(view);
        ZiView_EndStudioPass(view, p);
        status = kVgViewStatusCancelled;
    } else {
        p->startedAsync = kVgTrue;
        status = ZiView_EndPass(view, p);
        ZiViewStack_Pop(view);
        if (status == kVgViewStatusRetraverse) {
            p->passCount++;
            if (iPass_Start(view, p) == kVgSuccess) return kVgViewStatusRetraverse;
            ZiView_EndStudioPass(view, p);
            iRenderer_Cancel(view, p);
            status = kVgViewStatusError;
        } else if (status == kVgViewStatusDone && p->rendererClass->endFrame == NULL) {
            if (iFrame_End(view, p) != kVgSuccess) status = kVgViewStatusError;
        }
    }
    /* A rendering loop gives its draw context back: ended when the frame is
     * done, cancelled when it failed. */
    if (ZiView_HoldsDrawContext(view)) {
        if (status == kVgViewStatusDone) {
            if (!ZiDrawContext_End(p->drawContext, view)) status = kVgViewStatusError;
        } else {
            ZiDrawContext_Cancel(p->drawContext);
        }
    }
    iLoop_Finish(p, renderer);
    return status;
}

TVgStatus ZiView_StartRendering(TVgObject view) {
    TVgViewPrivate *p = iPrivate(view);
    if (p == NULL) return kVgFailure;
    if (p->renderer == NULL) {
        ZmError_Post(kVgErrorRendererNotSet, "VgView_StartRendering");
        return kVgFailure;
    }
    if (p->drawContext == NULL) {
        ZmError_Post(kVgErrorDrawContextNotSet, "VgView_StartRendering");
        return kVgFailure;
    }
    /* A context bound to a view, this one included, refuses without a post
     * and leaves that view's loop running. */
    TVgDrawContextPrivate *d = ZiDrawContext_GetPrivate(p->drawContext);
    if (d == NULL || d->view != NULL) return kVgFailure;
    ZiView_EndRunningLoop(view);
    if (!ZiDrawContext_Start(p->drawContext, view)) return kVgFailure;
    return ZiView_Start(view, p->renderer);
}

TVgViewStatus ZiView_EndRendering(TVgObject view) {
    TVgObject renderer = NULL;
    TVgViewStatus status = ZiView_End(view, &renderer);
    if (renderer) ZiObject_Dispose(renderer);
    return status;
}

TVgStatus ZiView_EndFrame(TVgObject view) {
    TVgViewPrivate *p = iPrivate(view);
    if (p == NULL) return kVgFailure;
    if (p->renderer == NULL && p->traversalRenderer == NULL) {
        ZmError_Post(kVgErrorRendererNotSet, "VgXView_EndFrame: No Renderer");
        return kVgFailure;
    }
    return iFrame_End(view, p);
}

TVgStatus ZiView_Cancel(TVgObject view) {
    TVgViewPrivate *p = iPrivate(view);
    if (p == NULL) return kVgFailure;
    if (!p->inLoop) {
        ZmError_Post(kVgErrorViewNotStarted, "ZiView_Cancel");
        return kVgFailure;
    }
    if (p->cancelled) return kVgSuccess;
    p->cancelled = kVgTrue;
    return iRenderer_Cancel(view, p);
}

TVgStatus ZiView_Flush(TVgObject view) {
    TVgViewPrivate *p = iPrivate(view);
    if (p == NULL) return kVgFailure;
    if (!p->inLoop) {
        ZmError_Post(kVgErrorViewNotStarted, "VgView_Flush");
        return kVgFailure;
    }
    if (p->cancelled) return kVgSuccess;
    if (p->drawContext == NULL) {
        ZmError_Post(kVgErrorDrawContextNotSet, "VgView_Flush: No Draw Context");
        return kVgFailure;
    }
    TVgRendererClass *rc = p->renderer ? ZiRendererClass_GetPrivate(p->renderer->header.objectClass) : NULL;
    if (rc && rc->flushFrame &&
        rc->flushFrame(view, ZiRenderer_GetLeafPrivate(p->renderer), p->drawContext) != kVgSuccess)
        return kVgFailure;
    return ZiDrawContext_Flush(p->drawContext) ? kVgSuccess : kVgFailure;
}

TVgStatus ZiView_Sync(TVgObject view) {
    TVgViewPrivate *p = iPrivate(view);
    if (p == NULL) return kVgFailure;
    if (p->renderer == NULL) {
        ZmError_Post(kVgErrorRendererNotSet, "VgView_Sync: No Renderer");
        return kVgFailure;
    }
    if (p->drawContext == NULL) {
        ZmError_Post(kVgErrorDrawContextNotSet, "VgView_Sync: No Draw Context");
        return kVgFailure;
    }
    if (p->inLoop) {
        ZmWarning_Post(kVgWarningViewInUse, "VgView_Sync - View is in use");
        return kVgSuccess;
    }
    if (!p->startedAsync) return kVgSuccess;
    return iFrame_Wait(view, p);
}

TVgStatus ZiView_IdleProgress(TVgObject view, uint32_t current, uint32_t completed) {
    TVgViewPrivate *p = iPrivate(view);
    if (p == NULL) return kVgFailure;
    if (p->cancelled) return kVgSuccess;
    if (!p->inLoop && !p->startedAsync) {
        ZmError_Post(kVgErrorViewNotStarted, "VgView_IdleProgress");
        return kVgFailure;
    }
    TVgStatus result = kVgSuccess;
    if (p->idleProgressMethod) {
        if (completed < current) completed = current;
        if (completed == 0) completed = 1;
        switch (p->idleProgressState) {
            case ZcIdleProgressState_None:
                if (current > 0) result = p->idleProgressMethod(view, p->idleProgressData, 0, completed);
                if (result != kVgFailure) {
                    result = p->idleProgressMethod(view, p->idleProgressData, current, completed);
                    if (result == kVgSuccess) p->idleProgressState = ZcIdleProgressState_Started;
                }
                break;
            case ZcIdleProgressState_Started:
                if (current > 0) {
                    result = p->idleProgressMethod(view, p->idleProgressData, current, completed);
                    if (result == kVgSuccess && completed == current) p->idleProgressState = ZcIdleProgressState_Done;
                }
                break;
            default: break;
        }
    } else if (p->idleMethod) {
        result = p->idleMethod(view, p->idleData);
    }
    if (result == kVgFailure) ZiView_Cancel(view);
    return p->cancelled ? kVgFailure : kVgSuccess;
}

}  // extern "C"
