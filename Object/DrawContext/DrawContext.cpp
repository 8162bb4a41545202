/*
 * The draw context base class: registration and the class's method slots,
 * creation and disposal, the common data with its checks and change flags,
 * and the frame operations the view runs on every kind of draw context.
 */
#include "Object/DrawContext/DrawContext.h"

#include "Math/Matrix.h"
#include "Math/Transform.h"
#include "Object/DrawContext/DrawRegion.h"
#include "Object/SharedObject.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "Object/Storage/Bitmap.h"

#include <string.h>

// Holds what every kind of draw context shares and drives the kinds through a table of method
// slots filled when each class registers. Setters store a value, raise a bit in the validation
// flags and mark the object edited; the kind's validate method later reads those bits to decide
// what to rebuild. A view's frame runs from Start, which claims the context and then updates and
// validates it, to End or Cancel, which releases it. Update comes before Validate throughout,
// since validation lays out the regions for the state that Update finds. The region list in the
// private data is what the coordinate conversions and the flush walk.
TVgXObjectClass ZgDrawContextClass;

namespace {

// Position of the draw context type in a class's type list: the shared type is at 0, this at 1 and
// the concrete kind at 2.
enum { kDrawContextDepth = 1 };

// Squeezes a typed method into the one pointer type the hierarchy passes around. It has to be cast
// back to its exact type before it is called.
template <typename F>
TVgXFunctionPointer iMethod(F f) {
    return reinterpret_cast<TVgXFunctionPointer>(f);
}

bool iClass_IsDrawContext(TVgXObjectClass c) {
    // The length is tested first, so that a class with a shorter type list is never read past its
    // end.
    return c && c->nTypes > kDrawContextDepth && c->types[0] == kVgObjectTypeShared &&
           c->types[kDrawContextDepth] == kVgSharedTypeDrawContext;
}

// Reads the object's header without any check, so callers establish through iPrivate that this is
// a draw context first.
TVgDrawContextClass *iClassOf(TVgObject drawContext) {
    return ZiDrawContextClass_GetPrivate(drawContext->header.objectClass);
}

/* Every internal operation expects a draw context; anything else is
 * reported and answered with the failure value. */
TVgDrawContextPrivate *iPrivate(TVgObject drawContext) {
    TVgDrawContextPrivate *p = ZiDrawContext_GetPrivate(drawContext);
    // The assertion only reports. NULL is still returned, which is why callers test the result
    // again.
    ZmAssert(p != NULL);
    return p;
}

bool iColor_Equal(const TVgColorARGB &a, const TVgColorARGB &b) {
    // Compared exactly, without a tolerance. A NaN channel never equals itself, so such a colour
    // counts as changed every time.
    return a.a == b.a && a.r == b.r && a.g == b.g && a.b == b.b;
}

bool iRect_Holds(const TVgDrawRegionRect &r, float x, float y) {
    // All four edges are inclusive. A point on the border of two regions therefore fits both, and
    // the first in the list gets it.
    return x >= r.minX && x <= r.maxX && y >= r.minY && y <= r.maxY;
}

bool iIsPixmap(TVgObject drawContext) { return ZiDrawContext_GetType(drawContext) == kVgDrawContextTypePixmap; }

/* A new mask copy; on failure the old one stays. */
bool iMask_Replace(TVgDrawContextPrivate *p, const TVgBitmap *mask) {
    TVgBitmap copy;
    // Without a mask the zeroed record becomes the new one, so passing NULL removes the mask.
    memset(&copy, 0, sizeof copy);
    if (mask && ZiBitmap_Copy(mask, &copy) != kVgSuccess) return false;
    // The old image is released only once the copy exists, which also makes it harmless to pass in
    // the context's own mask.
    ZiBitmap_Empty(&p->mask);
    p->mask = copy;
    return true;
}

void iDoubleBuffer_Set(TVgObject drawContext, TVgDrawContextPrivate *p, TVgBoolean state) {
    // Pixmap contexts are never double buffered: the request is dropped without an error or a
    // change flag.
    if (iIsPixmap(drawContext)) {
        p->doubleBufferState = kVgFalse;
        return;
    }
    // The flag is raised only for a real change, so setting the same state again causes no
    // rebuild.
    if (state != p->doubleBufferState) {
        p->doubleBufferState = state;
        p->validationFlags |= kVgXDrawContextChangedDoubleBuffer;
    }
}

}  // namespace

extern "C" {

/* Registration ------------------------------------------------------------ */

TVgXFunctionPointer ZiDrawContext_MetaHandler(TVgXMethodType methodType) {
    // The base class offers no validate method of its own; registration below makes an exception
    // for it.
    switch (methodType) {
        case kVgXMethodTypeObjectClassRegister: return iMethod(ZiDrawContextClass_Register);
        case kVgXMethodTypeObjectNew: return iMethod(ZiDrawContext_New);
        case kVgXMethodTypeObjectDelete: return iMethod(ZiDrawContext_Delete);
        default: return NULL;
    }
}

TVgStatus ZiDrawContext_RegisterClass(void) {
    ZgDrawContextClass = ZiObjectHierarchy_RegisterClassByType(
        kVgObjectTypeShared, kVgSharedTypeDrawContext, "DrawContext", ZiDrawContext_MetaHandler, NULL,
        sizeof(TVgDrawContextClass), sizeof(TVgDrawContextPrivate));
    return ZgDrawContextClass ? kVgSuccess : kVgFailure;
}

TVgStatus ZiDrawContextClass_Register(TVgXObjectClass objectClass, void *classPrivate) {
    // Looks the methods up once per class, so frame operations only test a slot. An empty slot
    // means the kind has nothing to do at that step.
    TVgDrawContextClass *methods = (TVgDrawContextClass *)classPrivate;
    // The block handed in must be the one iClassOf finds later; otherwise the slots would be
    // filled in one place and read from another.
    if (!ZmAssert(methods != NULL && methods == ZiDrawContextClass_GetPrivate(objectClass))) return kVgFailure;
    methods->update = (TVgDrawContextMethod)ZiObjectClass_GetMethod(objectClass, kVgXMethodTypeDrawContextUpdate);
    methods->validate = (TVgDrawContextMethod)ZiObjectClass_GetMethod(objectClass, kVgXMethodTypeDrawContextValidate);
    methods->sync = (TVgDrawContextMethod)ZiObjectClass_GetMethod(objectClass, kVgXMethodTypeDrawContextSync);
    methods->flush = (TVgDrawContextMethod)ZiObjectClass_GetMethod(objectClass, kVgXMethodTypeDrawContextFlush);
    methods->startFrame =
        (TVgDrawContextMethod)ZiObjectClass_GetMethod(objectClass, kVgXMethodTypeDrawContextStartFrame);
    methods->endFrame = (TVgDrawContextMethod)ZiObjectClass_GetMethod(objectClass, kVgXMethodTypeDrawContextEndFrame);
    methods->startAccess =
        (TVgDrawContextStartAccessMethod)ZiObjectClass_GetMethod(objectClass, kVgXMethodTypeDrawContextStartAccess);
    /* Only the abstract base may do without a validate method. */
    if (objectClass->nTypes > kDrawContextDepth + 1 && methods->validate == NULL) {
        ZmError_Post(kVgErrorInternal, "DrawContext registration failed!");
        return kVgFailure;
    }
    return kVgSuccess;
}

/* The creation parameter is the kind's record, which begins with the
 * common data; the base class makes no draw contexts of its own. A pixmap
 * draw context's New checks its whole record, before any of it is taken;
 * the other kinds' take any. */
TVgStatus ZiDrawContext_New(TVgObject drawContext, void *privateData, const void *parameters) {
    TVgDrawContextPrivate *p = (TVgDrawContextPrivate *)privateData;
    const TVgDrawContextData *data = (const TVgDrawContextData *)parameters;
    if (ZiObject_RefuseOwnObjects(drawContext, ZgDrawContextClass) != kVgSuccess ||
        !ZiObject_CheckRecordGiven(data, "contextData"))
        return kVgFailure;
    if (iIsPixmap(drawContext) && !ZiPixmapDrawContext_CheckRecord((const TVgPixmapDrawContextData *)parameters))
        return kVgFailure;
    // Zeroed before anything can fail below, so the mask and the region list are empty if the
    // creation stops halfway.
    memset(p, 0, sizeof *p);
    p->pane = data->pane;
    p->paneState = data->paneState;
    p->clearImageColor = data->clearImageColor;
    p->clearImageMethod = data->clearImageMethod;
    p->doubleBufferState = iIsPixmap(drawContext) ? (TVgBoolean)kVgFalse : data->doubleBufferState;
    // The mask is copied only when it is switched on. The caller keeps its own bitmap, and one
    // passed with the state off is ignored.
    if (data->maskState && ZiBitmap_Copy(&data->mask, &p->mask) != kVgSuccess) return kVgFailure;
    p->maskState = data->maskState;
    // Every bit is raised so that the first validation builds everything.
    p->validationFlags = kVgXDrawContextChangedAll;
    return kVgSuccess;
}

void ZiDrawContext_Delete(TVgObject, void *privateData) {
    TVgDrawContextPrivate *p = (TVgDrawContextPrivate *)privateData;
    if (p == NULL) return;
    // The mask copy and the regions are the only things the common data owns. The view pointer is
    // borrowed and is left alone.
    ZiBitmap_Empty(&p->mask);
    ZiDrawRegion_DeleteList(p->drawRegions);
    p->drawRegions = NULL;
}

/* Access ------------------------------------------------------------------ */

TVgBoolean ZiDrawContext_IsDrawContext(TVgObject object) {
    // The checked class lookup comes first, so the type list is read only if the object yielded a
    // class.
    return iClass_IsDrawContext(ZiObject_GetCheckedClass(object)) ? kVgTrue : kVgFalse;
}

TVgBoolean ZiDrawContext_IsOfType(TVgObject object, TVgObjectType type) {
    return ZiDrawContext_IsDrawContext(object) && ZiDrawContext_GetType(object) == type ? kVgTrue : kVgFalse;
}

TVgDrawContextPrivate *ZiDrawContext_GetPrivate(TVgObject drawContext) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(drawContext);
    if (!iClass_IsDrawContext(c)) return NULL;
    // The offset is that of the draw context level, not of the object's own class, so the same
    // code finds the common data in every kind.
    TVgXObjectClass level = ZiObjectClass_GetLevel(c, kDrawContextDepth);
    return (TVgDrawContextPrivate *)ZiObject_GetFamilyPrivate(drawContext, kDrawContextDepth, kVgSharedTypeDrawContext,
                                                              level->instanceOffset);
}

TVgDrawContextClass *ZiDrawContextClass_GetPrivate(TVgXObjectClass objectClass) {
    // Both tests come before the offset is applied, since the table lies inside the class record
    // itself.
    if (!ZiObjectClass_IsClassRecord(objectClass) || !iClass_IsDrawContext(objectClass)) return NULL;
    TVgXObjectClass level = ZiObjectClass_GetLevel(objectClass, kDrawContextDepth);
    return (TVgDrawContextClass *)((char *)objectClass + level->classOffset);
}

TVgObjectType ZiDrawContext_GetType(TVgObject drawContext) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(drawContext);
    // The base class has no kind entry, so it answers 0, as does anything that is not a draw
    // context.
    if (!iClass_IsDrawContext(c) || c->nTypes <= kDrawContextDepth + 1) return 0;
    return c->types[kDrawContextDepth + 1];
}

/* Checks ------------------------------------------------------------------ */

TVgBoolean ZiDrawContext_CheckColor(const TVgColorARGB *color) {
    const float channels[4] = {color->r, color->g, color->b, color->a};
    // All channels are tested for negative values before any warning is given, so a refused colour
    // posts just the error.
    for (float c : channels) {
        if (c < 0.0f) {
            ZmError_Post(kVgErrorParameterOutOfRange, "Color values must be non-negative.");
            return kVgFalse;
        }
    }
    for (float c : channels) {
        // A value above 1 is accepted with one warning, however many channels exceed it. The
        // negated comparison makes a NaN warn too, since it passes the test for negatives.
        if (!(c <= 1.0f)) {
            ZmWarning_Post(kVgWarningSuspiciousValue, "Probable error - color value > 1.0.");
            break;
        }
    }
    return kVgTrue;
}

TVgBoolean ZiDrawContext_CheckMask(const TVgBitmap *mask) {
    if (mask->image == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "bitmap image must not be NULL.");
        return kVgFalse;
    }
    if (mask->width == 0 || mask->height == 0) {
        ZmError_Post(kVgErrorParameterOutOfRange, "bitmap width and height must be >= 1.");
        return kVgFalse;
    }
    // The product is taken in 64 bits because rowBytes times 8 can overflow 32. A width of 17
    // needs 3 bytes per row, as 2 bytes hold only 16 pixels.
    if ((uint64_t)mask->rowBytes * 8 < mask->width) {
        ZmError_Post(kVgErrorParameterOutOfRange, "bitmap rowBytes * 8 must be >= bitmap width.");
        return kVgFalse;
    }
    if (mask->bitOrder != kVgEndianBig) {
        ZmError_Post(kVgErrorUnsupportedValue, "bitOrder must be kVgEndianBig.");
        return kVgFalse;
    }
    return kVgTrue;
}

TVgBoolean ZiDrawContext_CheckData(const TVgDrawContextData *data) {
    if (data->clearImageMethod != kVgClearImageMethodNone && data->clearImageMethod != kVgClearImageMethodColor) {
        ZmError_Post(kVgErrorParameterOutOfRange, "Invalid clear image method.");
        return kVgFalse;
    }
    // The colour is checked only if it will be used; with clearing off, any value passes.
    if (data->clearImageMethod == kVgClearImageMethodColor && !ZiDrawContext_CheckColor(&data->clearImageColor))
        return kVgFalse;
    if (data->paneState != kVgFalse && data->paneState != kVgTrue) {
        ZmError_Post(kVgErrorParameterOutOfRange, "Invalid pane state");
        return kVgFalse;
    }
    // Equal edges are refused along with reversed ones, and a NaN edge fails the comparison as
    // well. A pane that is switched off is not examined.
    if (data->paneState == kVgTrue && !(data->pane.min.x < data->pane.max.x && data->pane.min.y < data->pane.max.y)) {
        ZmError_Post(kVgErrorParameterOutOfRange, "pane must be non-degenerate.");
        return kVgFalse;
    }
    if (data->maskState != kVgFalse && data->maskState != kVgTrue) {
        ZmError_Post(kVgErrorParameterOutOfRange, "Invalid mask state");
        return kVgFalse;
    }
    // The mask too is checked only when it is on, so a record with the state off may leave it
    // unfilled.
    if (data->maskState == kVgTrue && !ZiDrawContext_CheckMask(&data->mask)) return kVgFalse;
    return kVgTrue;
}

/* Data -------------------------------------------------------------------- */

TVgStatus ZiDrawContext_SetData(TVgObject drawContext, const TVgDrawContextData *data) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFailure;
    // Copying the mask is the one step that can fail, so it goes first and a failure leaves the
    // context as it was. With the mask state off, the old mask is dropped.
    if (!iMask_Replace(p, data->maskState ? &data->mask : NULL)) return kVgFailure;
    p->validationFlags = kVgXDrawContextChangedAll;
    p->clearImageMethod = data->clearImageMethod;
    p->clearImageColor = data->clearImageColor;
    p->pane = data->pane;
    p->paneState = data->paneState;
    p->maskState = data->maskState;
    // Goes through the helper so that a pixmap context stays single buffered whatever the record
    // says.
    iDoubleBuffer_Set(drawContext, p, data->doubleBufferState);
    ZiShared_Edited(drawContext);
    return kVgSuccess;
}

TVgStatus ZiDrawContext_GetData(TVgObject drawContext, TVgDrawContextData *data) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFailure;
    TVgBitmap mask;
    // Copied into a local first, so that a failure leaves the caller's record untouched. The
    // caller ends up with a copy, not with the context's own mask.
    if (ZiBitmap_Copy(&p->mask, &mask) != kVgSuccess) return kVgFailure;
    data->clearImageMethod = p->clearImageMethod;
    data->clearImageColor = p->clearImageColor;
    data->pane = p->pane;
    data->paneState = p->paneState;
    data->mask = mask;
    data->maskState = p->maskState;
    data->doubleBufferState = p->doubleBufferState;
    return kVgSuccess;
}

TVgStatus ZiDrawContext_SetClearImageColor(TVgObject drawContext, const TVgColorARGB *color) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFailure;
    // Setting the same colour again neither raises a flag nor marks the object edited, which
    // spares a needless redraw.
    if (!iColor_Equal(*color, p->clearImageColor)) {
        p->clearImageColor = *color;
        p->validationFlags |= kVgXDrawContextChangedClearImage;
        ZiShared_Edited(drawContext);
    }
    return kVgSuccess;
}

TVgStatus ZiDrawContext_GetClearImageColor(TVgObject drawContext, TVgColorARGB *color) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFailure;
    *color = p->clearImageColor;
    return kVgSuccess;
}

TVgStatus ZiDrawContext_SetClearImageMethod(TVgObject drawContext, uint32_t method) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFailure;
    p->clearImageMethod = method;
    // Raised even when the method is the same as before. The image flag goes with it because the
    // method decides whether the colour is used at all.
    p->validationFlags |= kVgXDrawContextChangedClearMethod | kVgXDrawContextChangedClearImage;
    ZiShared_Edited(drawContext);
    return kVgSuccess;
}

TVgStatus ZiDrawContext_GetClearImageMethod(TVgObject drawContext, uint32_t *method) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFailure;
    *method = p->clearImageMethod;
    return kVgSuccess;
}

TVgStatus ZiDrawContext_SetPane(TVgObject drawContext, const TVgArea *pane) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFailure;
    p->pane = *pane;
    // A pane that is switched off does not affect the layout, so only an active one asks for
    // validation. SetPaneState raises the flag when it is switched on later.
    if (p->paneState) p->validationFlags |= kVgXDrawContextChangedPane;
    ZiShared_Edited(drawContext);
    return kVgSuccess;
}

TVgStatus ZiDrawContext_GetPane(TVgObject drawContext, TVgArea *pane) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFailure;
    *pane = p->pane;
    return kVgSuccess;
}

TVgStatus ZiDrawContext_SetPaneState(TVgObject drawContext, TVgBoolean state) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFailure;
    // Anything other than kVgTrue is stored as off, so later code sees just the two values.
    p->paneState = state == kVgTrue ? kVgTrue : kVgFalse;
    p->validationFlags |= kVgXDrawContextChangedPane;
    ZiShared_Edited(drawContext);
    return kVgSuccess;
}

TVgStatus ZiDrawContext_GetPaneState(TVgObject drawContext, TVgBoolean *state) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFailure;
    *state = p->paneState;
    return kVgSuccess;
}

TVgStatus ZiDrawContext_SetMask(TVgObject drawContext, const TVgBitmap *mask) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    // The mask can be replaced whether or not it is switched on, since the state is kept
    // separately. A failed copy leaves the old mask and raises no flag.
    if (p == NULL || !iMask_Replace(p, mask)) return kVgFailure;
    p->validationFlags |= kVgXDrawContextChangedMask;
    ZiShared_Edited(drawContext);
    return kVgSuccess;
}

TVgStatus ZiDrawContext_GetMask(TVgObject drawContext, TVgBitmap *mask) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFailure;
    // The caller receives a copy, so later changes to the context's mask do not reach it.
    return ZiBitmap_Copy(&p->mask, mask);
}

TVgStatus ZiDrawContext_SetMaskState(TVgObject drawContext, TVgBoolean state) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFailure;
    p->maskState = state;
    // The mask itself stays in place when it is switched off, so switching it on again needs no
    // new bitmap.
    p->validationFlags |= kVgXDrawContextChangedMask;
    ZiShared_Edited(drawContext);
    return kVgSuccess;
}

TVgStatus ZiDrawContext_GetMaskState(TVgObject drawContext, TVgBoolean *state) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFailure;
    *state = p->maskState;
    return kVgSuccess;
}

TVgStatus ZiDrawContext_SetDoubleBufferState(TVgObject drawContext, TVgBoolean state) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFailure;
    TVgBoolean before = p->doubleBufferState;
    iDoubleBuffer_Set(drawContext, p, state);
    // The edit is judged by the stored result, not by the request: asking a pixmap context for
    // double buffering changes nothing and reports no edit.
    if (p->doubleBufferState != before) ZiShared_Edited(drawContext);
    return kVgSuccess;
}

TVgStatus ZiDrawContext_GetDoubleBufferState(TVgObject drawContext, TVgBoolean *state) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFailure;
    *state = p->doubleBufferState;
    return kVgSuccess;
}

/* Frames ------------------------------------------------------------------ */

TVgBoolean ZiDrawContext_Start(TVgObject drawContext, TVgObject view) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    // Only one view can hold the context at a time. A second start is refused until End or Cancel
    // has cleared the pointer.
    if (p == NULL || p->view != NULL) return kVgFalse;
    p->view = view;
    /* A start that fails leaves the context free: no view ends or cancels a
     * loop that never started, and the next start must not be refused. */
    if (!ZiDrawContext_Update(drawContext) || !ZiDrawContext_Validate(drawContext)) {
        p->view = NULL;
        return kVgFalse;
    }
    return kVgTrue;
}

TVgBoolean ZiDrawContext_End(TVgObject drawContext, TVgObject) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFalse;
    p->view = NULL;
    TVgDrawContextClass *methods = iClassOf(drawContext);
    // A kind with its own end method takes over the duty of clearing the validation flags, which
    // are reset here only for the others.
    if (methods->endFrame) return methods->endFrame(drawContext);
    p->validationFlags = 0;
    return kVgTrue;
}

TVgBoolean ZiDrawContext_Cancel(TVgObject drawContext) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFalse;
    p->view = NULL;
    // The validation flags stay set, unlike at a normal end, so changes that the abandoned frame
    // did not finish are seen by the next one.
    return ZiDrawRegion_CancelList(p->drawRegions);
}

TVgBoolean ZiDrawContext_Flush(TVgObject drawContext) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFalse;
    TVgDrawContextClass *methods = iClassOf(drawContext);
    // The kind's own flush goes first, and if it fails the region buffers are not flushed.
    if (methods->flush && !methods->flush(drawContext)) return kVgFalse;
    if (p->doubleBufferState) return ZiDrawRegion_FlushList(p->drawRegions);
    return kVgTrue;
}

TVgBoolean ZiDrawContext_Sync(TVgObject drawContext) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFalse;
    TVgDrawContextClass *methods = iClassOf(drawContext);
    TVgBoolean ok = kVgTrue;
    // Unlike in Flush, a failure does not stop the second step: the regions are still synchronised
    // and the failure is reported at the end.
    if (methods->sync && !methods->sync(drawContext)) ok = kVgFalse;
    if (p->doubleBufferState && !ZiDrawRegion_SyncList(p->drawRegions)) ok = kVgFalse;
    return ok;
}

TVgBoolean ZiDrawContext_Update(TVgObject drawContext) {
    if (iPrivate(drawContext) == NULL) return kVgFalse;
    TVgDrawContextClass *methods = iClassOf(drawContext);
    // Updating is optional for a kind, so a missing method counts as success.
    return methods->update ? methods->update(drawContext) : (TVgBoolean)kVgTrue;
}

TVgBoolean ZiDrawContext_Validate(TVgObject drawContext) {
    if (iPrivate(drawContext) == NULL) return kVgFalse;
    TVgDrawContextClass *methods = iClassOf(drawContext);
    // Validation is not optional. Without it the region list could not be relied on, so an empty
    // slot is a failure.
    if (!ZmAssert(methods->validate != NULL)) return kVgFalse;
    return methods->validate(drawContext);
}

TVgBoolean ZiDrawContext_Invalidate(TVgObject drawContext) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFalse;
    p->validationFlags = kVgXDrawContextChangedAll;
    // The regions are emptied but stay in the list. With every flag raised, the next validation
    // fills them again.
    ZiDrawRegion_EmptyList(p->drawRegions);
    return kVgTrue;
}

TVgXDrawRegion ZiDrawContext_GetDrawRegion(TVgObject drawContext) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    // Gives the head of the list, with further regions reached through next. It is NULL until a
    // validation has created one.
    return p ? p->drawRegions : NULL;
}

uint32_t ZiDrawContext_GetValidationFlags(TVgObject drawContext) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    return p ? p->validationFlags : 0;
}

void ZiDrawContext_ClearValidationFlags(TVgObject drawContext) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p) p->validationFlags = 0;
}

uint32_t ZiDrawContext_SetValidationFlags(TVgObject drawContext, uint32_t bits) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return 0;
    // Bits are only added, so changes noted earlier are kept. The combined set is returned.
    p->validationFlags |= bits;
    return p->validationFlags;
}

TVgBoolean ZiDrawContext_GetWindowSize(TVgObject drawContext, uint32_t *width, uint32_t *height) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    // The stored size is only as fresh as the last validation, so one is run first. On failure the
    // outputs are not written.
    if (p == NULL || !ZiDrawContext_Update(drawContext) || !ZiDrawContext_Validate(drawContext)) return kVgFalse;
    *width = p->windowWidth;
    *height = p->windowHeight;
    return kVgTrue;
}

TVgBoolean ZiDrawContext_GetPaneOrigin(TVgObject drawContext, TVgPoint2D *origin) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL || !ZiDrawContext_Update(drawContext) || !ZiDrawContext_Validate(drawContext)) return kVgFalse;
    if (p->paneState) {
        *origin = p->pane.min;
    } else {
        origin->x = 0.0f;
        origin->y = 0.0f;
    }
    return kVgTrue;
}

TVgBoolean ZiDrawContext_GetFrustumToWindowMatrix(TVgObject drawContext, TVgMatrix4x4 *matrix) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL || !ZiDrawContext_Update(drawContext) || !ZiDrawContext_Validate(drawContext)) return kVgFalse;
    float w, h;
    if (p->paneState) {
        // The pane's far edge counts as its last pixel, hence the 1: a pane from 0 to 639 is 640
        // wide.
        w = p->pane.max.x - p->pane.min.x + 1.0f;
        h = p->pane.max.y - p->pane.min.y + 1.0f;
    } else {
        w = (float)p->windowWidth;
        h = (float)p->windowHeight;
    }
    ZiMatrix4x4_SetIdentity(matrix);
    // Scale and shift take x from -1..1 to 0..w, and y from 1..-1 to 0..h, since window rows run
    // downwards. At w = 640, x = -1 gives 0 and x = 1 gives 640. The result is relative to the
    // pane, whose corner comes from GetPaneOrigin.
    matrix->value[0][0] = 0.5f * w;
    matrix->value[1][1] = -0.5f * h;
    matrix->value[3][0] = 0.5f * w;
    matrix->value[3][1] = 0.5f * h;
    return kVgTrue;
}

TVgBoolean ZiDrawContext_StartRegionAccess(TVgObject drawContext, TVgXDrawRegion drawRegion, uint32_t flags) {
    if (iPrivate(drawContext) == NULL) return kVgFalse;
    // The request is recorded on the region before the kind's method runs, so that method can
    // already see it. It is only ever set here, not cleared.
    if (flags & ZcDrawRegionStartImageAccess) drawRegion->imageAccessRequested = kVgTrue;
    TVgDrawContextClass *methods = iClassOf(drawContext);
    // A kind without this method has nothing to prepare, and the access counts as started.
    return methods->startAccess ? methods->startAccess(drawRegion, flags) : (TVgBoolean)kVgTrue;
}

TVgBoolean ZiDrawContext_FrustumToDevice(TVgObject drawContext, const TVgRationalPoint4D *in, TVgPoint3D *out) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFalse;
    (void)ZiDrawContext_Update(drawContext);
    (void)ZiDrawContext_Validate(drawContext);
    for (TVgXDrawRegion r = p->drawRegions; r; r = r->next) {
        // The first active region whose bounds hold the point is used. Outside all of them the
        // function fails and leaves the output unwritten.
        if (!r->active || !iRect_Holds(r->frustumBounds, in->x, in->y)) continue;
        TVgRationalPoint4D device;
        ZiRationalPoint4D_Transform(in, &r->deviceTransform, &device);
        // The division by w turns the homogeneous result into plain device coordinates.
        out->x = device.x / device.w;
        out->y = device.y / device.w;
        out->z = device.z / device.w;
        return kVgTrue;
    }
    return kVgFalse;
}

TVgBoolean ZiDrawContext_DeviceToFrustum(TVgObject drawContext, const TVgPoint3D *in, TVgPoint3D *out) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFalse;
    // Works on the regions as the last validation left them; unlike FrustumToDevice it neither
    // updates nor validates.
    for (TVgXDrawRegion r = p->drawRegions; r; r = r->next) {
        if (!r->active || !iRect_Holds(r->deviceBounds, in->x, in->y)) continue;
        TVgMatrix4x4 inverse;
        // A region whose transform cannot be inverted ends the search with a failure instead of
        // trying the next region.
        if (ZiMatrix4x4_Invert(&r->deviceTransform, &inverse) == NULL) return kVgFalse;
        const TVgRationalPoint4D point = {in->x, in->y, in->z, 1.0f};
        TVgRationalPoint4D frustum;
        ZiRationalPoint4D_Transform(&point, &inverse, &frustum);
        out->x = frustum.x;
        out->y = frustum.y;
        out->z = frustum.z;
        return kVgTrue;
    }
    return kVgFalse;
}

TVgBoolean ZiDrawContext_SelectDefaultRendererRegions(TVgObject drawContext) {
    TVgDrawContextPrivate *p = iPrivate(drawContext);
    if (p == NULL) return kVgFalse;
    // The first pass only looks, so when no active region uses the default renderer the function
    // fails with every region still as it was.
    TVgBoolean found = kVgFalse;
    for (TVgXDrawRegion r = p->drawRegions; r; r = r->next)
        if (r->active && r->useDefaultRenderer) found = kVgTrue;
    if (!found) return kVgFalse;
    // Raised before regions are switched off, so that the change in the active set shows in the
    // validation flags.
    p->validationFlags |= kVgXDrawContextChangedActiveRegions;
    for (TVgXDrawRegion r = p->drawRegions; r; r = r->next)
        if (r->active && !r->useDefaultRenderer) r->active = kVgFalse;
    return kVgTrue;
}

// Turns a pane's corners into an offset and an extent on the device, and tells through the result
// whether anything is visible.
TVgBoolean ZiDrawContext_ClampPane(const TVgArea *pane, float deviceWidth, float deviceHeight, TVgPoint2D *offset,
                                   TVgPoint2D *scale) {
    /* A pane partly or wholly off the device keeps only what lies on it; one
     * wholly off has no extent and sits at the device's nearest edge, so the
     * rectangle never reaches outside the pixels. */
    float x0 = pane->min.x > 0.0f ? pane->min.x : 0.0f;
    float y0 = pane->min.y > 0.0f ? pane->min.y : 0.0f;
    if (!(x0 <= deviceWidth)) x0 = deviceWidth;
    if (!(y0 <= deviceHeight)) y0 = deviceHeight;
    // The far edge is cut here and the near edge above. On a width of 640, a pane from 600 to 700
    // gives offset 600 and extent 40.
    float x1 = pane->max.x < deviceWidth ? pane->max.x : deviceWidth;
    float y1 = pane->max.y < deviceHeight ? pane->max.y : deviceHeight;
    offset->x = x0;
    offset->y = y0;
    // For a pane wholly to the right, from 700 to 800, both edges land on 640 and the extent is 0.
    // One wholly to the left, from -50 to -10, has its far edge before its near one, and the test
    // stops a negative extent.
    scale->x = x1 > x0 ? x1 - x0 : 0.0f;
    scale->y = y1 > y0 ? y1 - y0 : 0.0f;
    // Both directions need some extent; a pane that is off the device in only one of them is still
    // invisible.
    return scale->x > 0.0f && scale->y > 0.0f ? kVgTrue : kVgFalse;
}

}  // extern "C"
