/*
 * Exported entry points of the draw context family: the common data of
 * every draw context, the draw regions and validation flags renderer
 * plug-ins read, and making and setting the pixmap, window device-context
 * and DirectDraw surface kinds.
 */
#include "VgDrawContext.h"

#include "Object/DrawContext/DrawContext.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

// These one-argument wrappers fix the type so that ZmStub_CheckObjectIs can use them as
// predicates. They guard the exports of a single kind; the common exports accept every kind
// through ZiDrawContext_IsDrawContext.
TVgBoolean iIsPixmap(TVgObject drawContext) { return ZiDrawContext_IsOfType(drawContext, kVgDrawContextTypePixmap); }
TVgBoolean iIsWin32DC(TVgObject drawContext) { return ZiDrawContext_IsOfType(drawContext, kVgDrawContextTypeWin32DC); }
TVgBoolean iIsDDSurface(TVgObject drawContext) {
    return ZiDrawContext_IsOfType(drawContext, kVgDrawContextTypeDDSurface);
}

// Accepts a pane only when it has a positive extent on both axes, and posts the error itself so
// the caller just returns. The pointer is dereferenced at once and must have been checked.
bool iCheck_Pane(const TVgArea *pane) {
    // Both comparisons are strict. Min (10, 10) with max (10, 50) has no width and is refused; max
    // (11, 50) is accepted. Corners in reversed order and NaN coordinates fail as well.
    if (pane->max.x > pane->min.x && pane->max.y > pane->min.y) return true;
    ZmError_Post(kVgErrorParameterOutOfRange, "pane must be non-degenerate.");
    return false;
}

}  // namespace

extern "C" {

TVgObjectType VgDrawContext_GetType(TVgObject drawContext) {
    // 0 stands for failure here because the result is a type and not a status. The same value
    // answers a failed entry.
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return 0;
    if (!ZiStub_Enter()) return 0;
    // Saved before leaving, so that every successful entry is matched by one ZiStub_Leave on the
    // way out.
    TVgObjectType type = ZiDrawContext_GetType(drawContext);
    ZiStub_Leave();
    return type;
}

TVgStatus VgDrawContext_SetData(TVgObject drawContext, const TVgDrawContextData *drawContextData) {
    // The checks run from the object to the pointer to the contents, and the first failure ends
    // the call. If several arguments are bad, only the earliest is dealt with.
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    if (!ZmStub_CheckPointer(drawContextData, "drawContextData")) return kVgFailure;
    // Reads the record, so it has to follow the pointer check. Refusing it here leaves the current
    // data of the draw context in place.
    if (!ZiDrawContext_CheckData(drawContextData)) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    // The status goes into a local because returning the call directly would skip ZiStub_Leave.
    // The other exports of this kind follow the same pattern, and any new early return placed
    // after the entry would have to leave first.
    TVgStatus result = ZiDrawContext_SetData(drawContext, drawContextData);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDrawContext_GetData(TVgObject drawContext, TVgDrawContextData *drawContextData) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    // The record is only a destination, so there is no contents check to match the one in
    // VgDrawContext_SetData.
    if (!ZmStub_CheckPointer(drawContextData, "drawContextData")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawContext_GetData(drawContext, drawContextData);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDrawContext_SetClearImageColor(TVgObject drawContext, const TVgColorARGB *color) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    if (!ZmStub_CheckPointer(color, "color")) return kVgFailure;
    // The colour is judged before the library is entered, so a refused one cannot replace the
    // stored clear colour.
    if (!ZiDrawContext_CheckColor(color)) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawContext_SetClearImageColor(drawContext, color);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDrawContext_GetClearImageColor(TVgObject drawContext, TVgColorARGB *color) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    if (!ZmStub_CheckPointer(color, "color")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawContext_GetClearImageColor(drawContext, color);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDrawContext_SetClearImageMethod(TVgObject drawContext, TVgClearImageMethod method) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    // The accepted methods are listed by name, so any other number is refused. If the enumeration
    // gains a method, it must be added to this condition or the setter will turn it away.
    if (method != kVgClearImageMethodNone && method != kVgClearImageMethodColor) {
        ZmError_Post(kVgErrorParameterOutOfRange, "clear image method is out of range");
        return kVgFailure;
    }
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawContext_SetClearImageMethod(drawContext, method);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDrawContext_GetClearImageMethod(TVgObject drawContext, TVgClearImageMethod *method) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    if (!ZmStub_CheckPointer(method, "method")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawContext_GetClearImageMethod(drawContext, method);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDrawContext_SetPane(TVgObject drawContext, const TVgArea *pane) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    if (!ZmStub_CheckPointer(pane, "pane")) return kVgFailure;
    // Must follow the pointer check, because iCheck_Pane reads the corners. The error has already
    // been posted when it returns false.
    if (!iCheck_Pane(pane)) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    // Only the area is handed over here. Whether the pane is used is a separate setting with its
    // own export, VgDrawContext_SetPaneState.
    TVgStatus result = ZiDrawContext_SetPane(drawContext, pane);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDrawContext_GetPane(TVgObject drawContext, TVgArea *pane) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    if (!ZmStub_CheckPointer(pane, "pane")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawContext_GetPane(drawContext, pane);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDrawContext_SetPaneState(TVgObject drawContext, TVgBoolean state) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    // state is not examined: there is no contents check between the object test and the entry, and
    // the value is forwarded as given.
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawContext_SetPaneState(drawContext, state);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDrawContext_GetPaneState(TVgObject drawContext, TVgBoolean *state) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    if (!ZmStub_CheckPointer(state, "state")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawContext_GetPaneState(drawContext, state);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDrawContext_SetMask(TVgObject drawContext, const TVgBitmap *mask) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    if (!ZmStub_CheckPointer(mask, "mask")) return kVgFailure;
    // The bitmap is inspected while the old mask is still in place, so a refused bitmap leaves the
    // draw context unchanged.
    if (!ZiDrawContext_CheckMask(mask)) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawContext_SetMask(drawContext, mask);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDrawContext_GetMask(TVgObject drawContext, TVgBitmap *mask) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    // The bitmap structure belongs to the caller and is filled by the routine; its previous
    // contents are not looked at here.
    if (!ZmStub_CheckPointer(mask, "mask")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawContext_GetMask(drawContext, mask);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDrawContext_SetMaskState(TVgObject drawContext, TVgBoolean state) {
    // Takes no mask argument and does not ask for one here, so the state and the bitmap are set by
    // separate calls.
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawContext_SetMaskState(drawContext, state);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDrawContext_GetMaskState(TVgObject drawContext, TVgBoolean *state) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    if (!ZmStub_CheckPointer(state, "state")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawContext_GetMaskState(drawContext, state);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDrawContext_SetDoubleBufferState(TVgObject drawContext, TVgBoolean state) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawContext_SetDoubleBufferState(drawContext, state);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDrawContext_GetDoubleBufferState(TVgObject drawContext, TVgBoolean *state) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    // The answer comes back through state, so kVgFalse there and kVgFailure as the result mean
    // different things: the first is a setting, the second a failed call.
    if (!ZmStub_CheckPointer(state, "state")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDrawContext_GetDoubleBufferState(drawContext, state);
    ZiStub_Leave();
    return result;
}

/* For renderer plug-ins ----------------------------------------------------- */

TVgStatus VgXDrawContext_GetDrawRegion(TVgObject drawContext, TVgXDrawRegion *drawRegion) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    if (!ZmStub_CheckPointer(drawRegion, "drawRegion")) return kVgFailure;
    // The output is written only once entry has succeeded. Up to here a failure leaves the
    // caller's variable as it was.
    if (!ZiStub_Enter()) return kVgFailure;
    *drawRegion = ZiDrawContext_GetDrawRegion(drawContext);
    // An empty region counts as failure, and in that case the caller's variable has already been
    // overwritten with it. The status is worked out before leaving, but from the caller's copy and
    // not from a second query.
    TVgStatus result = *drawRegion ? kVgSuccess : kVgFailure;
    ZiStub_Leave();
    return result;
}

TVgStatus VgXDrawContext_GetValidationFlags(TVgObject drawContext, uint32_t *flags) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    if (!ZmStub_CheckPointer(flags, "flags")) return kVgFailure;
    // Past this point the call cannot fail: the flags are stored and success is returned. Clearing
    // them is left to VgXDrawContext_ClearValidationFlags, so a plug-in can read them, act on them
    // and then clear.
    if (!ZiStub_Enter()) return kVgFailure;
    *flags = ZiDrawContext_GetValidationFlags(drawContext);
    ZiStub_Leave();
    return kVgSuccess;
}

TVgStatus VgXDrawContext_ClearValidationFlags(TVgObject drawContext) {
    if (!ZmStub_CheckObjectIs(drawContext, ZiDrawContext_IsDrawContext, "drawContext")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    // The routine's outcome is not examined, so failure can come only from the object test or the
    // entry.
    ZiDrawContext_ClearValidationFlags(drawContext);
    ZiStub_Leave();
    return kVgSuccess;
}

/* Pixmap draw contexts -------------------------------------------------------- */

TVgObject VgPixmapDrawContext_New(const TVgPixmapDrawContextData *contextData) {
    // The only test made here is for NULL; the record itself goes to ZiPixmapDrawContext_New as
    // given.
    if (!ZmStub_CheckPointer(contextData, "contextData")) return NULL;
    if (!ZiStub_Enter()) return NULL;
    // A NULL from the constructor passes through to the caller, after the library has been left.
    TVgObject drawContext = ZiPixmapDrawContext_New(contextData);
    ZiStub_Leave();
    return drawContext;
}

TVgStatus VgPixmapDrawContext_SetPixmap(TVgObject drawContext, const TVgPixmap *pixmap) {
    // The narrower predicate matters: a window or DirectDraw context is a valid draw context but
    // has no pixmap to replace, so it is refused.
    if (!ZmStub_CheckObjectIs(drawContext, iIsPixmap, "drawContext")) return kVgFailure;
    if (!ZmStub_CheckPointer(pixmap, "pixmap")) return kVgFailure;
    // Runs after the pointer check and before the entry, so an unacceptable pixmap never takes the
    // place of the current one.
    if (!ZiPixmapDrawContext_CheckPixmap(pixmap)) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiPixmapDrawContext_SetPixmap(drawContext, pixmap);
    ZiStub_Leave();
    return result;
}

TVgStatus VgPixmapDrawContext_GetPixmap(TVgObject drawContext, TVgPixmap *pixmap) {
    if (!ZmStub_CheckObjectIs(drawContext, iIsPixmap, "drawContext")) return kVgFailure;
    if (!ZmStub_CheckPointer(pixmap, "pixmap")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiPixmapDrawContext_GetPixmap(drawContext, pixmap);
    ZiStub_Leave();
    return result;
}

/* Window device-context draw contexts --------------------------------------- */

TVgObject VgWin32DCDrawContext_New(const TVgWin32DCDrawContextData *contextData) {
    if (!ZmStub_CheckPointer(contextData, "contextData")) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject result = ZiWin32DCDrawContext_New(contextData);
    ZiStub_Leave();
    return result;
}

TVgStatus VgWin32DCDrawContext_SetDC(TVgObject drawContext, HDC hdc) {
    if (!ZmStub_CheckObjectIs(drawContext, iIsWin32DC, "drawContext")) return kVgFailure;
    // HDC is a pointer-sized handle, which is why the pointer check suits it. A NULL handle is
    // refused, so this export cannot be used to detach the device context.
    if (!ZmStub_CheckPointer(hdc, "hdc")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiWin32DCDrawContext_SetDC(drawContext, hdc);
    ZiStub_Leave();
    return result;
}

TVgStatus VgWin32DCDrawContext_GetDC(TVgObject drawContext, HDC *hdc) {
    if (!ZmStub_CheckObjectIs(drawContext, iIsWin32DC, "drawContext")) return kVgFailure;
    // Here hdc is the address of a handle, so the check covers the place for the answer and not
    // the handle stored there.
    if (!ZmStub_CheckPointer(hdc, "hdc")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiWin32DCDrawContext_GetDC(drawContext, hdc);
    ZiStub_Leave();
    return result;
}

/* DirectDraw surface draw contexts ------------------------------------------ */

TVgObject VgDDSurfaceDrawContext_New(const TVgDDSurfaceDrawContextData *contextData) {
    // Only the record pointer is tested at this level, whereas
    // VgDDSurfaceDrawContext_SetDirectDrawSurface also looks at the interface pointers inside its
    // descriptor.
    if (!ZmStub_CheckPointer(contextData, "contextData")) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject result = ZiDDSurfaceDrawContext_New(contextData);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDDSurfaceDrawContext_SetDirectDrawSurface(TVgObject drawContext,
                                                      const TVgDDSurfaceDescriptor *ddSurfaceDescriptor) {
    if (!ZmStub_CheckObjectIs(drawContext, iIsDDSurface, "drawContext")) return kVgFailure;
    if (!ZmStub_CheckPointer(ddSurfaceDescriptor, "ddSurfaceDescriptor")) return kVgFailure;
    // The descriptor must carry both the DirectDraw object and the surface; either one alone is
    // refused. These tests read through the descriptor, so they depend on the NULL check just
    // above.
    if (!ZmStub_CheckPointer(ddSurfaceDescriptor->lpDirectDraw, "ddSurfaceDescriptor->lpDirectDraw")) return kVgFailure;
    if (!ZmStub_CheckPointer(ddSurfaceDescriptor->lpDirectDrawSurface, "ddSurfaceDescriptor->lpDirectDrawSurface"))
        return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDDSurfaceDrawContext_SetDirectDrawSurface(drawContext, ddSurfaceDescriptor);
    ZiStub_Leave();
    return result;
}

TVgStatus VgDDSurfaceDrawContext_GetDirectDrawSurface(TVgObject drawContext,
                                                      TVgDDSurfaceDescriptor *ddSurfaceDescriptor) {
    if (!ZmStub_CheckObjectIs(drawContext, iIsDDSurface, "drawContext")) return kVgFailure;
    // The interface pointers inside are not tested as they are in the setter, because the
    // descriptor is about to be filled and may hold anything on entry.
    if (!ZmStub_CheckPointer(ddSurfaceDescriptor, "ddSurfaceDescriptor")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus result = ZiDDSurfaceDrawContext_GetDirectDrawSurface(drawContext, ddSurfaceDescriptor);
    ZiStub_Leave();
    return result;
}

}  // extern "C"
