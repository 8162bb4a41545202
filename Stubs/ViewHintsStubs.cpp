/*
 * Exported entry points of view hints: making them from a view or empty,
 * and the renderer, camera, light group and attribute set they name, the
 * picture's size and mask, and how the picture is cleared.
 */
#include "VgViewHints.h"

#include "VgErrors.h"
#include "VgGroup.h"

#include "Object/Object.h"
#include "Object/Shape/Group/Group.h"
#include "Object/ViewHints/ViewHints.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

// Gives each export below the same object test and the same reported name, so a wrong object is
// refused alike everywhere.
#define ZmCheck_ViewHints(viewHints) ZmStub_CheckObjectIs((viewHints), ZiViewHints_IsViewHints, "viewHints")

// Posts the error and always returns false, so a check can refuse in a single return statement.
// Code that uses it inside a condition has to negate it.
bool iRefuse(int32_t code, const char *text) {
    ZmError_Post(code, text);
    return false;
}

// Checks a mask bitmap before the library sees it, stopping at the first fault. The pointer test
// must come first, as the later lines read through it.
bool iCheck_Mask(const TVgBitmap *mask) {
    if (!ZmStub_CheckPointer(mask, "mask")) return false;
    if (mask->image == NULL) return iRefuse(kVgErrorParameterNULL, "bitmap image must not be NULL.");
    if (mask->width == 0 || mask->height == 0)
        return iRefuse(kVgErrorParameterOutOfRange, "bitmap width and height must be >= 1.");
    // The mask holds one bit per pixel, so a row needs at least width bits. A width of 10 is
    // refused with 1 byte per row (8 bits) and accepted with 2 (16 bits). The widening comes
    // before the multiplication because a 32-bit product would wrap to 0 at 0x20000000 bytes and
    // refuse a large row.
    if ((uint64_t)mask->rowBytes * 8 < mask->width)
        return iRefuse(kVgErrorParameterOutOfRange, "bitmap rowBytes * 8 must be >= bitmap width.");
    if (mask->bitOrder != kVgEndianBig) return iRefuse(kVgErrorUnsupportedValue, "bitOrder must be kVgEndianBig.");
    return true;
}

/* Components must not be negative (a NaN is refused too); one above 1 is
 * suspicious but kept. */
bool iCheck_Color(const TVgColorARGB *color) {
    if (!ZmStub_CheckPointer(color, "color")) return false;
    const float components[4] = {color->r, color->g, color->b, color->a};
    // The test is written as a negated >= because a comparison with NaN is false; c < 0.0f would
    // let NaN through. Zero passes.
    for (float c : components)
        if (!(c >= 0.0f)) return iRefuse(kVgErrorParameterOutOfRange, "Color values must be non-negative.");
    // This is a second pass so that a refused colour posts no warning: with r = 2 and g = -1 the
    // first loop has already returned. The break limits it to one warning, however many components
    // exceed 1.
    for (float c : components)
        if (c > 1.0f) {
            ZmWarning_Post(kVgWarningSuspiciousValue, "Probable error - color value > 1.0.");
            break;
        }
    return true;
}

/* The frame of most of these exports: view hints, then the out pointer. */
template <typename T, typename Operation>
TVgStatus iGet(TVgObject viewHints, T *out, const char *name, Operation operation) {
    // The pointer is used here only for the null test and its name; the operation carries its own
    // reference to it and does the writing. On refusal nothing is written.
    if (!ZmCheck_ViewHints(viewHints) || !ZmStub_CheckPointer(out, name)) return kVgFailure;
    return ZiStub_Run(operation);
}

// The setters' counterpart to iGet. It checks only the view hints, so an export whose value needs
// testing before entry must do that itself and call ZiStub_Run directly.
template <typename Operation>
TVgStatus iSet(TVgObject viewHints, Operation operation) {
    if (!ZmCheck_ViewHints(viewHints)) return kVgFailure;
    return ZiStub_Run(operation);
}

}  // namespace

extern "C" {

TVgObject VgViewHints_New(TVgObject view) {
    // The view is tested before entry, so a refusal needs no leave. The enter and leave calls are
    // written out because the result is an object, with NULL as its failure value, and not a
    // status.
    if (!ZiViewHints_CheckNew(view)) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject viewHints = ZiViewHints_New(view);
    ZiStub_Leave();
    return viewHints;
}

TVgStatus VgViewHints_SetRenderer(TVgObject viewHints, TVgObject renderer) {
    return iSet(viewHints, [&] { return ZiViewHints_SetRenderer(viewHints, renderer); });
}

TVgStatus VgViewHints_GetRenderer(TVgObject viewHints, TVgObject *renderer) {
    return iGet(viewHints, renderer, "renderer", [&] { return ZiViewHints_GetRenderer(viewHints, renderer); });
}

TVgStatus VgViewHints_SetCamera(TVgObject viewHints, TVgObject camera) {
    return iSet(viewHints, [&] { return ZiViewHints_SetCamera(viewHints, camera); });
}

TVgStatus VgViewHints_GetCamera(TVgObject viewHints, TVgObject *camera) {
    return iGet(viewHints, camera, "camera", [&] { return ZiViewHints_GetCamera(viewHints, camera); });
}

TVgStatus VgViewHints_SetAttributeSet(TVgObject viewHints, TVgObject attributeSet) {
    return iSet(viewHints, [&] { return ZiViewHints_SetAttributeSet(viewHints, attributeSet); });
}

TVgStatus VgViewHints_GetAttributeSet(TVgObject viewHints, TVgObject *attributeSet) {
    return iGet(viewHints, attributeSet, "attributeSet",
                [&] { return ZiViewHints_GetAttributeSet(viewHints, attributeSet); });
}

TVgStatus VgViewHints_SetLightGroup(TVgObject viewHints, TVgObject lightGroup) {
    if (!ZmCheck_ViewHints(viewHints)) return kVgFailure;
    // NULL is accepted and passed on. For anything else, && ensures that the group type is asked
    // only of a live object; a live object whose group type is not light is refused as well.
    if (lightGroup != NULL && !(ZiObject_IsLive(lightGroup) && ZiGroup_GetType(lightGroup) == kVgGroupTypeLight)) {
        ZmObject_PostInvalid(lightGroup, "lightGroup");
        return kVgFailure;
    }
    return ZiStub_Run([&] { return ZiViewHints_SetLightGroup(viewHints, lightGroup); });
}

TVgStatus VgViewHints_GetLightGroup(TVgObject viewHints, TVgObject *lightGroup) {
    return iGet(viewHints, lightGroup, "lightGroup", [&] { return ZiViewHints_GetLightGroup(viewHints, lightGroup); });
}

TVgStatus VgViewHints_SetDimensionsState(TVgObject viewHints, TVgBoolean isValid) {
    return iSet(viewHints, [&] { return ZiViewHints_SetDimensionsState(viewHints, isValid); });
}

TVgStatus VgViewHints_GetDimensionsState(TVgObject viewHints, TVgBoolean *isValid) {
    return iGet(viewHints, isValid, "isValid", [&] { return ZiViewHints_GetDimensionsState(viewHints, isValid); });
}

TVgStatus VgViewHints_SetDimensions(TVgObject viewHints, uint32_t width, uint32_t height) {
    if (!ZmCheck_ViewHints(viewHints)) return kVgFailure;
    // iRefuse returns false, so each negated call is true once its error is posted, which leads to
    // the failure return. For (0, 0) the || stops after the width and only that is reported; (640,
    // 0) reports the height.
    if ((width == 0 && !iRefuse(kVgErrorParameterOutOfRange, "width")) ||
        (height == 0 && !iRefuse(kVgErrorParameterOutOfRange, "height")))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiViewHints_SetDimensions(viewHints, width, height); });
}

TVgStatus VgViewHints_GetDimensions(TVgObject viewHints, uint32_t *width, uint32_t *height) {
    // Written out because iGet tests a single out pointer. Both are tested before entry, so a NULL
    // height does not leave a width written alone.
    if (!ZmCheck_ViewHints(viewHints) || !ZmStub_CheckPointer(width, "width") || !ZmStub_CheckPointer(height, "height"))
        return kVgFailure;
    return ZiStub_Run([&] { return ZiViewHints_GetDimensions(viewHints, width, height); });
}

TVgStatus VgViewHints_SetMaskState(TVgObject viewHints, TVgBoolean state) {
    return iSet(viewHints, [&] { return ZiViewHints_SetMaskState(viewHints, state); });
}

TVgStatus VgViewHints_GetMaskState(TVgObject viewHints, TVgBoolean *state) {
    return iGet(viewHints, state, "state", [&] { return ZiViewHints_GetMaskState(viewHints, state); });
}

TVgStatus VgViewHints_SetMask(TVgObject viewHints, const TVgBitmap *mask) {
    // The view hints are tested first, so a bad object is reported without looking at the mask.
    if (!ZmCheck_ViewHints(viewHints) || !iCheck_Mask(mask)) return kVgFailure;
    return ZiStub_Run([&] { return ZiViewHints_SetMask(viewHints, mask); });
}

TVgStatus VgViewHints_GetMask(TVgObject viewHints, TVgBitmap *mask) {
    return iGet(viewHints, mask, "mask", [&] { return ZiViewHints_GetMask(viewHints, mask); });
}

TVgStatus VgViewHints_SetClearImageMethod(TVgObject viewHints, TVgClearImageMethod clearMethod) {
    return iSet(viewHints, [&] { return ZiViewHints_SetClearImageMethod(viewHints, clearMethod); });
}

TVgStatus VgViewHints_GetClearImageMethod(TVgObject viewHints, TVgClearImageMethod *clearMethod) {
    return iGet(viewHints, clearMethod, "clearMethod",
                [&] { return ZiViewHints_GetClearImageMethod(viewHints, clearMethod); });
}

TVgStatus VgViewHints_SetClearImageColor(TVgObject viewHints, const TVgColorARGB *color) {
    // A colour with a component of 1.5 passes with a warning and is handed on unclamped; one with
    // -0.5 stops here.
    if (!ZmCheck_ViewHints(viewHints) || !iCheck_Color(color)) return kVgFailure;
    return ZiStub_Run([&] { return ZiViewHints_SetClearImageColor(viewHints, color); });
}

TVgStatus VgViewHints_GetClearImageColor(TVgObject viewHints, TVgColorARGB *color) {
    return iGet(viewHints, color, "color", [&] { return ZiViewHints_GetClearImageColor(viewHints, color); });
}

}  // extern "C"
