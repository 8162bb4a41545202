/*
 * Exported entry points of the style family: a style's type, for each of
 * the ten styles its constructor, its immediate submit, its getter and
 * setter, and the value of each style in force in a view. Only the
 * subdivision and anti-alias records are checked; every other value is
 * stored as given. The setters leave the edit index as it was.
 */
#include "VgStyle.h"

#include "VgErrors.h"

#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/Set.h"
#include "Object/Shape/Style/Style.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

#include <string.h>

namespace {

// Binds a style kind at compile time, because ZmStub_CheckObjectIs takes a predicate of one
// argument. For example, iIs<kVgStyleTypeFill> accepts only what ZiStyle_IsKind accepts as a fill
// style.
template <TVgObjectType kind>
TVgBoolean iIs(TVgObject style) {
    return ZiStyle_IsKind(style, kind);
}

// The kind becomes a template argument, so it must be a compile-time constant; a variable will not
// build. The name is the caller's parameter name as it should appear in an error.
#define ZmCheck_Style(style, kind, name) ZmStub_CheckObjectIs((style), iIs<kind>, (name))
// The reported name is fixed as "view", so entry points using this macro should keep that name for
// the parameter.
#define ZmCheck_View(view) ZmStub_CheckObjectIs((view), ZiView_IsView, "view")

// T is deduced from the constructor and the value together, so the two must agree exactly. For the
// record styles T is a pointer to const data, and the constructor gets the pointer, not a copy of
// the record. Any check of the value has to be done before this call.
template <typename T>
TVgObject iNew(TVgObject (*construct)(T), T value) {
    if (!ZiStub_Enter()) return NULL;
    TVgObject style = construct(value);
    ZiStub_Leave();
    return style;
}

// Submits a bare value without making a style object: the kind selects the class, and value points
// to data of that kind. Callers with a by-value style pass the address of their own parameter,
// which lives only until the entry point returns.
TVgStatus iSubmit(TVgObjectType kind, const void *value, TVgObject view) {
    // ZiStub_Run takes the work as a lambda, in place of the ZiStub_Enter and ZiStub_Leave pair
    // written out elsewhere. Capturing by reference suffices since the captured variables belong
    // to this call.
    return ZiStub_Run([&] { return ZiView_SubmitStyle(view, ZiStyle_GetKindClass(kind), NULL, value); });
}

// Copies the style's data out. The number of bytes comes from T alone, so the caller must pair
// each kind with the type its data really has; the compiler cannot catch a mismatch. The style's
// kind must be checked beforehand.
template <typename T>
TVgStatus iGet(TVgObject style, TVgObjectType kind, T *value) {
    return ZiStub_Run([&] {
        memcpy(value, ZiStyle_GetKindData(style, kind), sizeof *value);
        return (TVgStatus)kVgSuccess;
    });
}

// Counterpart of iGet, with the same need for T to match the kind. It overwrites the stored bytes
// in place, so it suits only values that hold no counted reference; the highlight style therefore
// has its own path.
template <typename T>
TVgStatus iSet(TVgObject style, TVgObjectType kind, const T *value) {
    return ZiStub_Run([&] {
        // memmove allows the source and destination to overlap, so a caller may pass a pointer to
        // the style's own data.
        memmove(ZiStyle_GetKindData(style, kind), value, sizeof *value);
        return (TVgStatus)kVgSuccess;
    });
}

// Carries a view getter into the stub. T appears in both the output pointer and the getter's
// signature, so pairing a getter with the wrong value type fails to compile.
template <typename T>
TVgStatus iViewState(TVgObject view, T *value, TVgStatus (*get)(TVgObject, T *)) {
    return ZiStub_Run([&] { return get(view, value); });
}

}  // namespace

extern "C" {

TVgObjectType VgStyle_GetType(TVgObject style) {
    // Any style passes here, whatever its kind; the kind-specific checks are left to the functions
    // below.
    if (!ZmStub_CheckObjectIs(style, ZiStyle_IsStyle, "style")) return kVgObjectTypeInvalid;
    if (!ZiStub_Enter()) return kVgObjectTypeInvalid;
    TVgObjectType type = ZiStyle_GetType(style);
    ZiStub_Leave();
    return type;
}

/* Backfacing -------------------------------------------------------------- */

TVgObject VgBackfacingStyle_New(TVgBackfacingStyle backfacingStyle) {
    // The value goes to the constructor unexamined; NULL comes back when the stub cannot be
    // entered.
    return iNew(ZiBackfacingStyle_New, backfacingStyle);
}

TVgStatus VgBackfacingStyle_Submit(TVgBackfacingStyle backfacingStyle, TVgObject view) {
    if (!ZmCheck_View(view)) return kVgFailure;
    // The parameter's address serves as the style data, so the view receives the value without a
    // style object being created.
    return iSubmit(kVgStyleTypeBackfacing, &backfacingStyle, view);
}

TVgStatus VgBackfacingStyle_Get(TVgObject backfacingObject, TVgBackfacingStyle *backfacingStyle) {
    // The object is checked before the output pointer, and || stops at the first refusal. An
    // object of another style kind is refused too, which is what makes the fixed-size copy in iGet
    // fit.
    if (!ZmCheck_Style(backfacingObject, kVgStyleTypeBackfacing, "backfacingObject") ||
        !ZmStub_CheckPointer(backfacingStyle, "backfacingStyle"))
        return kVgFailure;
    return iGet(backfacingObject, kVgStyleTypeBackfacing, backfacingStyle);
}

TVgStatus VgBackfacingStyle_Set(TVgObject backfacingObject, TVgBackfacingStyle backfacingStyle) {
    if (!ZmCheck_Style(backfacingObject, kVgStyleTypeBackfacing, "backfacingObject")) return kVgFailure;
    // The by-value parameter is passed by address so that this setter and those taking records can
    // share iSet.
    return iSet(backfacingObject, kVgStyleTypeBackfacing, &backfacingStyle);
}

/* Subdivision ------------------------------------------------------------- */

TVgObject VgSubdivisionStyle_New(const TVgSubdivisionStyleData *data) {
    // The pointer test must stand before ZiSubdivisionStyle_CheckData, which is given the record
    // to examine. A rejected record never reaches the constructor.
    if (!ZmStub_CheckPointer(data, "data") || !ZiSubdivisionStyle_CheckData(data)) return NULL;
    return iNew(ZiSubdivisionStyle_New, data);
}

TVgStatus VgSubdivisionStyle_Submit(const TVgSubdivisionStyleData *data, TVgObject view) {
    // The record is judged before the view here, so when both are bad the record's error is the
    // one raised. VgAntiAliasStyle_Submit uses the reverse order.
    if (!ZmStub_CheckPointer(data, "data") || !ZiSubdivisionStyle_CheckData(data) || !ZmCheck_View(view))
        return kVgFailure;
    return iSubmit(kVgStyleTypeSubdivision, data, view);
}

TVgStatus VgSubdivisionStyle_SetData(TVgObject subdiv, const TVgSubdivisionStyleData *data) {
    if (!ZmCheck_Style(subdiv, kVgStyleTypeSubdivision, "subdiv") || !ZmStub_CheckPointer(data, "data"))
        return kVgFailure;
    // The check comes before iSet because that overwrites the data at once: a rejected record must
    // leave the old one whole.
    if (!ZiSubdivisionStyle_CheckData(data)) return kVgFailure;
    return iSet(subdiv, kVgStyleTypeSubdivision, data);
}

TVgStatus VgSubdivisionStyle_GetData(TVgObject subdiv, TVgSubdivisionStyleData *data) {
    if (!ZmCheck_Style(subdiv, kVgStyleTypeSubdivision, "subdiv") || !ZmStub_CheckPointer(data, "data"))
        return kVgFailure;
    // The whole record is copied out, so later changes to the caller's copy do not reach the
    // style.
    return iGet(subdiv, kVgStyleTypeSubdivision, data);
}

/* Highlight: references, not copies --------------------------------------- */

TVgObject VgHighlightStyle_New(TVgObject highlight) {
    // There is no separate pointer check, so ZiHighlightStyle_CheckSet also decides what to do
    // with NULL.
    if (!ZiHighlightStyle_CheckSet(highlight)) return NULL;
    return iNew(ZiHighlightStyle_New, highlight);
}

TVgStatus VgHighlightStyle_Submit(TVgObject highlight, TVgObject view) {
    if (!ZiHighlightStyle_CheckSet(highlight) || !ZmCheck_View(view)) return kVgFailure;
    // The data of this kind is an object reference, so the address of the handle is passed and not
    // the handle itself.
    return iSubmit(kVgStyleTypeHighlight, &highlight, view);
}

TVgStatus VgHighlightStyle_Get(TVgObject highlightObject, TVgObject *highlight) {
    if (!ZmCheck_Style(highlightObject, kVgStyleTypeHighlight, "highlightObject") ||
        !ZmStub_CheckPointer(highlight, "highlight"))
        return kVgFailure;
    // iGet is not used here: its memcpy would copy the handle's bytes without taking a reference.
    // ZiHighlightStyle_Get supplies the object instead.
    return ZiStub_Run([&] {
        *highlight = ZiHighlightStyle_Get(highlightObject);
        // The cast settles the lambda's return type as TVgStatus, which the surrounding function
        // returns.
        return (TVgStatus)kVgSuccess;
    });
}

TVgStatus VgHighlightStyle_Set(TVgObject highlightObject, TVgObject highlight) {
    if (!ZmCheck_Style(highlightObject, kVgStyleTypeHighlight, "highlightObject") ||
        !ZiHighlightStyle_CheckSet(highlight))
        return kVgFailure;
    // iSet would overwrite the stored handle with no accounting for the old or the new object, so
    // the replacement goes through ZiHighlightStyle_Set, whose own status is returned.
    return ZiStub_Run([&] { return ZiHighlightStyle_Set(highlightObject, highlight); });
}

/* Pick ID ----------------------------------------------------------------- */

TVgObject VgPickIDStyle_New(uint32_t id) { return iNew(ZiPickIDStyle_New, id); }

TVgStatus VgPickIDStyle_Submit(uint32_t id, TVgObject view) {
    if (!ZmCheck_View(view)) return kVgFailure;
    // Every 32-bit value is accepted as an ID, 0 included; only the view can cause a refusal
    // before submission.
    return iSubmit(kVgStyleTypePickID, &id, view);
}

TVgStatus VgPickIDStyle_Get(TVgObject pickIDObject, uint32_t *id) {
    if (!ZmCheck_Style(pickIDObject, kVgStyleTypePickID, "pickIDObject") || !ZmStub_CheckPointer(id, "id"))
        return kVgFailure;
    // T is uint32_t here, so exactly 4 bytes are copied to the caller.
    return iGet(pickIDObject, kVgStyleTypePickID, id);
}

TVgStatus VgPickIDStyle_Set(TVgObject pickIDObject, uint32_t id) {
    if (!ZmCheck_Style(pickIDObject, kVgStyleTypePickID, "pickIDObject")) return kVgFailure;
    // An ID of 7 set here is read back as 7 by VgPickIDStyle_Get, since both use the same stored
    // data.
    return iSet(pickIDObject, kVgStyleTypePickID, &id);
}

/* Pick parts -------------------------------------------------------------- */

TVgObject VgPickPartsStyle_New(TVgPickPartsMasks parts) { return iNew(ZiPickPartsStyle_New, parts); }

TVgStatus VgPickPartsStyle_Submit(TVgPickPartsMasks parts, TVgObject view) {
    if (!ZmCheck_View(view)) return kVgFailure;
    // The mask is passed on whole; no bit is tested or removed at this level.
    return iSubmit(kVgStyleTypePickParts, &parts, view);
}

TVgStatus VgPickPartsStyle_Get(TVgObject pickPartsObject, TVgPickPartsMasks *parts) {
    if (!ZmCheck_Style(pickPartsObject, kVgStyleTypePickParts, "pickPartsObject") ||
        !ZmStub_CheckPointer(parts, "parts"))
        return kVgFailure;
    // The caller gets the complete mask in one copy and tests the bits itself.
    return iGet(pickPartsObject, kVgStyleTypePickParts, parts);
}

TVgStatus VgPickPartsStyle_Set(TVgObject pickPartsObject, TVgPickPartsMasks parts) {
    if (!ZmCheck_Style(pickPartsObject, kVgStyleTypePickParts, "pickPartsObject")) return kVgFailure;
    // The new mask replaces the old one and is not merged with it. To add a part, read the mask
    // first, combine it and set the result.
    return iSet(pickPartsObject, kVgStyleTypePickParts, &parts);
}

/* Receive shadows --------------------------------------------------------- */

TVgObject VgReceiveShadowsStyle_New(TVgBoolean receives) { return iNew(ZiReceiveShadowsStyle_New, receives); }

TVgStatus VgReceiveShadowsStyle_Submit(TVgBoolean receives, TVgObject view) {
    if (!ZmCheck_View(view)) return kVgFailure;
    // As with the other by-value styles, the address is that of this call's own parameter, so it
    // must not be kept after the return.
    return iSubmit(kVgStyleTypeReceiveShadows, &receives, view);
}

TVgStatus VgReceiveShadowsStyle_Get(TVgObject styleObject, TVgBoolean *receives) {
    if (!ZmCheck_Style(styleObject, kVgStyleTypeReceiveShadows, "styleObject") ||
        !ZmStub_CheckPointer(receives, "receives"))
        return kVgFailure;
    return iGet(styleObject, kVgStyleTypeReceiveShadows, receives);
}

TVgStatus VgReceiveShadowsStyle_Set(TVgObject styleObject, TVgBoolean receives) {
    if (!ZmCheck_Style(styleObject, kVgStyleTypeReceiveShadows, "styleObject")) return kVgFailure;
    // The value is stored byte for byte and not reduced to kVgTrue or kVgFalse, so
    // VgReceiveShadowsStyle_Get returns just what was set.
    return iSet(styleObject, kVgStyleTypeReceiveShadows, &receives);
}

/* Fill -------------------------------------------------------------------- */

TVgObject VgFillStyle_New(TVgFillStyle fillStyle) { return iNew(ZiFillStyle_New, fillStyle); }

TVgStatus VgFillStyle_Submit(TVgFillStyle fillStyle, TVgObject view) {
    if (!ZmCheck_View(view)) return kVgFailure;
    // The kind constant and the parameter's type must be changed together, because iSubmit takes
    // an untyped pointer and the compiler cannot compare them.
    return iSubmit(kVgStyleTypeFill, &fillStyle, view);
}

TVgStatus VgFillStyle_Get(TVgObject styleObject, TVgFillStyle *fillStyle) {
    if (!ZmCheck_Style(styleObject, kVgStyleTypeFill, "styleObject") || !ZmStub_CheckPointer(fillStyle, "fillStyle"))
        return kVgFailure;
    // On a refusal above, *fillStyle keeps its former value, so the caller should look at the
    // status before using it.
    return iGet(styleObject, kVgStyleTypeFill, fillStyle);
}

TVgStatus VgFillStyle_Set(TVgObject styleObject, TVgFillStyle fillStyle) {
    if (!ZmCheck_Style(styleObject, kVgStyleTypeFill, "styleObject")) return kVgFailure;
    // The kind given here must be the one checked above: iSet looks up the data by kind and writes
    // there without testing the object again.
    return iSet(styleObject, kVgStyleTypeFill, &fillStyle);
}

/* Interpolation ----------------------------------------------------------- */

TVgObject VgInterpolationStyle_New(TVgInterpolationStyle interpolationStyle) {
    return iNew(ZiInterpolationStyle_New, interpolationStyle);
}

TVgStatus VgInterpolationStyle_Submit(TVgInterpolationStyle interpolationStyle, TVgObject view) {
    if (!ZmCheck_View(view)) return kVgFailure;
    // Only the view is checked; the interpolation value is submitted unexamined.
    return iSubmit(kVgStyleTypeInterpolation, &interpolationStyle, view);
}

TVgStatus VgInterpolationStyle_Get(TVgObject interpolationObject, TVgInterpolationStyle *interpolationStyle) {
    if (!ZmCheck_Style(interpolationObject, kVgStyleTypeInterpolation, "interpolationObject") ||
        !ZmStub_CheckPointer(interpolationStyle, "interpolationStyle"))
        return kVgFailure;
    // The copy is taken from the style object alone; the value a view is using comes from
    // VgView_GetInterpolationStyleState.
    return iGet(interpolationObject, kVgStyleTypeInterpolation, interpolationStyle);
}

TVgStatus VgInterpolationStyle_Set(TVgObject interpolationObject, TVgInterpolationStyle interpolationStyle) {
    if (!ZmCheck_Style(interpolationObject, kVgStyleTypeInterpolation, "interpolationObject")) return kVgFailure;
    // This changes the object's stored value and submits nothing, so no view is involved.
    return iSet(interpolationObject, kVgStyleTypeInterpolation, &interpolationStyle);
}

/* Orientation ------------------------------------------------------------- */

TVgObject VgOrientationStyle_New(TVgOrientationStyle frontFacingDirection) {
    // The argument names the direction that counts as front facing; it is handed to the
    // constructor without a range test.
    return iNew(ZiOrientationStyle_New, frontFacingDirection);
}

TVgStatus VgOrientationStyle_Submit(TVgOrientationStyle frontFacingDirection, TVgObject view) {
    if (!ZmCheck_View(view)) return kVgFailure;
    return iSubmit(kVgStyleTypeOrientation, &frontFacingDirection, view);
}

TVgStatus VgOrientationStyle_Get(TVgObject frontFacingDirectionObject, TVgOrientationStyle *frontFacingDirection) {
    if (!ZmCheck_Style(frontFacingDirectionObject, kVgStyleTypeOrientation, "frontFacingDirectionObject") ||
        !ZmStub_CheckPointer(frontFacingDirection, "frontFacingDirection"))
        return kVgFailure;
    // The kind check above guarantees that the stored data has the size of a TVgOrientationStyle,
    // which is the size copied.
    return iGet(frontFacingDirectionObject, kVgStyleTypeOrientation, frontFacingDirection);
}

TVgStatus VgOrientationStyle_Set(TVgObject frontFacingDirectionObject, TVgOrientationStyle frontFacingDirection) {
    // The long parameter name is repeated as text because it is what the error reports; rename
    // both together.
    if (!ZmCheck_Style(frontFacingDirectionObject, kVgStyleTypeOrientation, "frontFacingDirectionObject"))
        return kVgFailure;
    return iSet(frontFacingDirectionObject, kVgStyleTypeOrientation, &frontFacingDirection);
}

/* Anti-alias: the view is checked before the record ----------------------- */

TVgObject VgAntiAliasStyle_New(const TVgAntiAliasStyleData *data) {
    if (!ZmStub_CheckPointer(data, "data") || !ZiAntiAliasStyle_CheckData(data)) return NULL;
    return iNew(ZiAntiAliasStyle_New, data);
}

TVgStatus VgAntiAliasStyle_Submit(const TVgAntiAliasStyleData *data, TVgObject view) {
    // The data pointer must be tested before ZiAntiAliasStyle_CheckData, but the view may come
    // before either, as it does here.
    if (!ZmCheck_View(view) || !ZmStub_CheckPointer(data, "data") || !ZiAntiAliasStyle_CheckData(data))
        return kVgFailure;
    return iSubmit(kVgStyleTypeAntiAlias, data, view);
}

TVgStatus VgAntiAliasStyle_GetData(TVgObject style, TVgAntiAliasStyleData *data) {
    if (!ZmCheck_Style(style, kVgStyleTypeAntiAlias, "style") || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    // The record's size is taken from TVgAntiAliasStyleData, so the caller must supply room for
    // the full record.
    return iGet(style, kVgStyleTypeAntiAlias, data);
}

TVgStatus VgAntiAliasStyle_SetData(TVgObject style, const TVgAntiAliasStyleData *data) {
    if (!ZmCheck_Style(style, kVgStyleTypeAntiAlias, "style") || !ZmStub_CheckPointer(data, "data")) return kVgFailure;
    // Validation is complete before any byte is written, so a failed call leaves the style's
    // former record intact.
    if (!ZiAntiAliasStyle_CheckData(data)) return kVgFailure;
    return iSet(style, kVgStyleTypeAntiAlias, data);
}

/* The values in force in a view ------------------------------------------- */

TVgStatus VgView_GetBackfacingStyleState(TVgObject view, TVgBackfacingStyle *backfacingStyle) {
    // From here on the subject is a view and not a style object, so ZmCheck_View replaces the kind
    // check. The output pointer is tested second, and a refusal leaves it unwritten.
    if (!ZmCheck_View(view) || !ZmStub_CheckPointer(backfacingStyle, "backfacingStyle")) return kVgFailure;
    return iViewState(view, backfacingStyle, ZiView_GetBackfacingStyleState);
}

TVgStatus VgView_GetInterpolationStyleState(TVgObject view, TVgInterpolationStyle *interpolationType) {
    if (!ZmCheck_View(view) || !ZmStub_CheckPointer(interpolationType, "interpolationType")) return kVgFailure;
    // The view's getter supplies the status, so the call can still fail after both checks here
    // have passed.
    return iViewState(view, interpolationType, ZiView_GetInterpolationStyleState);
}

TVgStatus VgView_GetFillStyleState(TVgObject view, TVgFillStyle *fillStyle) {
    if (!ZmCheck_View(view) || !ZmStub_CheckPointer(fillStyle, "fillStyle")) return kVgFailure;
    return iViewState(view, fillStyle, ZiView_GetFillStyleState);
}

TVgStatus VgView_GetHighlightStyleState(TVgObject view, TVgObject *highlightStyle) {
    if (!ZmCheck_View(view) || !ZmStub_CheckPointer(highlightStyle, "highlightStyle")) return kVgFailure;
    // T is TVgObject for this style, so the getter writes an object handle and not a copy of the
    // set's contents.
    return iViewState(view, highlightStyle, ZiView_GetHighlightStyleState);
}

TVgStatus VgView_GetSubdivisionStyleState(TVgObject view, TVgSubdivisionStyleData *subdivisionStyle) {
    if (!ZmCheck_View(view) || !ZmStub_CheckPointer(subdivisionStyle, "subdivisionStyle")) return kVgFailure;
    // The getter fills a whole record, and no ZiSubdivisionStyle_CheckData is made on the way out;
    // only records coming in are checked.
    return iViewState(view, subdivisionStyle, ZiView_GetSubdivisionStyleState);
}

TVgStatus VgView_GetOrientationStyleState(TVgObject view, TVgOrientationStyle *orientationStyle) {
    if (!ZmCheck_View(view) || !ZmStub_CheckPointer(orientationStyle, "orientationStyle")) return kVgFailure;
    return iViewState(view, orientationStyle, ZiView_GetOrientationStyleState);
}

TVgStatus VgView_GetReceiveShadowsStyleState(TVgObject view, TVgBoolean *receives) {
    if (!ZmCheck_View(view) || !ZmStub_CheckPointer(receives, "receives")) return kVgFailure;
    return iViewState(view, receives, ZiView_GetReceiveShadowsStyleState);
}

TVgStatus VgView_GetPickIDStyleState(TVgObject view, uint32_t *pickIDStyle) {
    if (!ZmCheck_View(view) || !ZmStub_CheckPointer(pickIDStyle, "pickIDStyle")) return kVgFailure;
    // The result is the ID in force in the view, which need not match any particular pick ID style
    // object the caller holds.
    return iViewState(view, pickIDStyle, ZiView_GetPickIDStyleState);
}

TVgStatus VgView_GetPickPartsStyleState(TVgObject view, TVgPickPartsMasks *pickPartsStyle) {
    if (!ZmCheck_View(view) || !ZmStub_CheckPointer(pickPartsStyle, "pickPartsStyle")) return kVgFailure;
    return iViewState(view, pickPartsStyle, ZiView_GetPickPartsStyleState);
}

TVgStatus VgView_GetAntiAliasStyleState(TVgObject view, TVgAntiAliasStyleData *antiAliasStyle) {
    if (!ZmCheck_View(view) || !ZmStub_CheckPointer(antiAliasStyle, "antiAliasStyle")) return kVgFailure;
    // Both arguments fix T as TVgAntiAliasStyleData, so the getter is known at compile time to
    // fill the record the caller supplied.
    return iViewState(view, antiAliasStyle, ZiView_GetAntiAliasStyleState);
}

}  // extern "C"
