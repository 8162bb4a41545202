/*
 * The style base class and the nine value styles: each keeps one value (a
 * 32-bit value or a small record) in its objects and on a view state stack
 * of its own, whose base element holds the style's default. The highlight
 * style, which holds a reference, is in HighlightStyle.cpp.
 */
#include "Object/Shape/Style/Style.h"

#include "VgAttribute.h"
#include "VgErrors.h"
#include "VgObject.h"

#include "IO/ObjectIO.h"
#include "Object/Object.h"
#include "Object/ObjectKind.h"
#include "Object/Shape/Shape.h"
#include "Object/Set.h"
#include "Object/View/ViewRenderer.h"
#include "Object/View/ViewStack.h"
#include "System/ErrorManager.h"

#include <string.h>

TVgXObjectClass ZgStyleClass;

namespace {

/* A value style: its class, the size of its value, the value every view
 * starts from, and the value as its New names it with the check its New
 * makes (NULL: any value). */
struct TValueStyle {
    TVgObjectType type;
    const char *name;
    uint32_t size;
    uint32_t defaultWords[3]; /* the default's bytes, as 32-bit words */
    const char *valueName;
    TVgBoolean (*check)(const void *value);
    TVgXObjectClass objectClass;
};

constexpr uint32_t iFloatBits(float f) { return __builtin_bit_cast(uint32_t, f); }

TVgBoolean iCheckSubdivision(const void *value) {
    return ZiSubdivisionStyle_CheckData((const TVgSubdivisionStyleData *)value);
}
TVgBoolean iCheckAntiAlias(const void *value) {
    return ZiAntiAliasStyle_CheckData((const TVgAntiAliasStyleData *)value);
}

TValueStyle gStyles[] = {
    {kVgStyleTypeBackfacing, "BackfacingStyle", 4, {kVgBackfacingStyleBoth}, "backfacingStyle", NULL, NULL},
    {kVgStyleTypeSubdivision,
     "SubdivisionStyle",
     sizeof(TVgSubdivisionStyleData),
     {kVgSubdivisionMethodScreenSpace, iFloatBits(20.0f), iFloatBits(20.0f)},
     "data",
     iCheckSubdivision,
     NULL},
    {kVgStyleTypePickID, "PickIDStyle", 4, {0}, "id", NULL, NULL},
    {kVgStyleTypePickParts, "PickPartsStyle", 4, {kVgPickPartsObject}, "parts", NULL, NULL},
    {kVgStyleTypeReceiveShadows, "ReceiveShadowsStyle", 4, {kVgTrue}, "receives", NULL, NULL},
    {kVgStyleTypeFill, "FillStyle", 4, {kVgFillStyleFilled}, "fillStyle", NULL, NULL},
    {kVgStyleTypeInterpolation, "InterpolationStyle", 4, {kVgInterpolationStyleNone}, "interpolationStyle", NULL, NULL},
    {kVgStyleTypeOrientation,
     "OrientationStyle",
     4,
     {kVgOrientationStyleCounterClockwise},
     "frontFacingDirection",
     NULL,
     NULL},
    {kVgStyleTypeAntiAlias,
     "AntiAliasStyle",
     sizeof(TVgAntiAliasStyleData),
     {kVgOff, kVgAntiAliasModeMaskEdges | kVgAntiAliasModeMaskFilled, iFloatBits(0.5f)},
     "data",
     iCheckAntiAlias,
     NULL},
};
static_assert(sizeof(TVgSubdivisionStyleData) == 12 && sizeof(TVgAntiAliasStyleData) == 12, "three words");

/* The value copied, as the kind's constructor gives it (its callers have
 * checked it, or read it from a file). */
template <int k>
TVgStatus iFill(TVgObject, void *privateData, const void *parameter) {
    memcpy(privateData, parameter, gStyles[k].size);
    return kVgSuccess;
}

/* 'newo': the value the kind's New takes, with its check. */
template <int k>
TVgStatus iNew(TVgObject style, void *privateData, const void *parameter) {
    if (!ZiObject_CheckRecordGiven(parameter, gStyles[k].valueName)) return kVgFailure;
    if (gStyles[k].check && !gStyles[k].check(parameter)) return kVgFailure;
    return iFill<k>(style, privateData, parameter);
}

template <int k>
TVgStatus iDuplicate(TVgObject, const void *fromPrivate, TVgObject, void *toPrivate) {
    memcpy(toPrivate, fromPrivate, gStyles[k].size);
    return kVgSuccess;
}

template <int k>
const void *iPeek(TVgObject style) {
    return (const char *)style + gStyles[k].objectClass->instanceOffset;
}

template <int k>
TVgStatus iStateInit(TVgObject, void *state) {
    memcpy(state, gStyles[k].defaultWords, gStyles[k].size);
    return kVgSuccess;
}

/* The view copies the submitted value into the state and out of it; the
 * scene file methods are the style records'. */
template <int k>
TVgXFunctionPointer iMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iNew<k>;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iDuplicate<k>;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)iPeek<k>;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeShapeStateSize: return VgXMethod_FromValue(gStyles[k].size);
        case kVgXMethodTypeShapeStateInit: return (TVgXFunctionPointer)iStateInit<k>;
        default: return ZiStyleIO_MetaHandler(gStyles[k].type, methodType);
    }
}

template <int k>
TVgStatus iRegister() {
    TValueStyle &s = gStyles[k];
    s.objectClass =
        ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeStyle, s.type, s.name, iMetaHandler<k>, NULL, 0, s.size);
    return s.objectClass ? kVgSuccess : kVgFailure;
}

template <int k>
TVgObject iConstruct(const void *value) {
    if (gStyles[k].objectClass == NULL) return NULL;
    return ZiObjectHierarchy_NewObjectWithMethod(gStyles[k].objectClass, iFill<k>, value, __FILE__, __LINE__);
}

template <int k>
TVgStatus iViewState(TVgObject view, void *value) {
    if (gStyles[k].objectClass == NULL) return kVgFailure;
    return ZiViewStack_GetState(view, gStyles[k].objectClass, value);
}

enum {
    kBackfacing,
    kSubdivision,
    kPickID,
    kPickParts,
    kReceiveShadows,
    kFill,
    kInterpolation,
    kOrientation,
    kAntiAlias
};

}  // namespace

extern "C" {

/* Registration ------------------------------------------------------------ */

TVgXFunctionPointer ZiStyle_VirtualMetaHandler(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeObjectSubmit ? (TVgXFunctionPointer)ZiStyle_Submit : NULL;
}

TVgStatus ZiStyle_RegisterClass(void) {
    ZgStyleClass = ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, kVgShapeTypeStyle, "Style", NULL,
                                                         ZiStyle_VirtualMetaHandler, 0, 0);
    if (ZgStyleClass == NULL) return kVgFailure;
    static TVgStatus (*const kinds[])(void) = {
        iRegister<kBackfacing>, iRegister<kSubdivision>,   ZiHighlightStyle_RegisterClass,
        iRegister<kPickID>,     iRegister<kPickParts>,     iRegister<kReceiveShadows>,
        iRegister<kFill>,       iRegister<kInterpolation>, iRegister<kOrientation>,
        iRegister<kAntiAlias>};
    return ZiShape_RegisterInOrder(kinds, sizeof kinds / sizeof *kinds);
}

/* Access ------------------------------------------------------------------ */

TVgBoolean ZiStyle_IsStyle(TVgObject object) { return ZiShape_IsFamily(object, kVgShapeTypeStyle); }

TVgObjectType ZiStyle_GetType(TVgObject style) { return ZiShape_GetKind(style, kVgShapeTypeStyle); }

TVgBoolean ZiStyle_IsKind(TVgObject object, TVgObjectType kind) {
    return ZiStyle_GetType(object) == kind && ZiStyle_GetKindClass(kind) ? kVgTrue : kVgFalse;
}

TVgXObjectClass ZiStyle_GetKindClass(TVgObjectType kind) {
    if (kind == kVgStyleTypeHighlight) return ZiHighlightStyle_GetClass();
    for (const TValueStyle &s : gStyles)
        if (s.type == kind) return s.objectClass;
    return NULL;
}

/* The kind's level holds the value, also in the objects of its subclasses. */
void *ZiStyle_GetKindData(TVgObject style, TVgObjectType kind) {
    TVgXObjectClass level = ZiStyle_IsKind(style, kind) ? ZiStyle_GetKindClass(kind) : NULL;
    return level ? (char *)style + level->instanceOffset : NULL;
}

/* A class below a kind whose value it does not hand over (a plug-in's
 * class gets only its own methods and the virtual ones, and 'peek' is not
 * one) is refused, naming it; the frame goes on without it. */
TVgStatus ZiStyle_Submit(TVgObject style, TVgObject view) {
    static const TVgXMethodType kValue[] = {kVgXMethodTypeObjectPeek};
    TVgXObjectClass c = style->header.objectClass;
    if (!ZiObjectClass_ServesAsKind(c, kValue, "Style \"%s\" has no value")) return kVgSuccess;
    return ZiView_SubmitStyle(view, c, style, ZiObject_PeekData(style));
}

/* Checks ------------------------------------------------------------------ */

/* Written so that a factor that is not a number fails. */
TVgBoolean ZiSubdivisionStyle_CheckData(const TVgSubdivisionStyleData *data) {
    const char *refusal = NULL;
    if (data->method > kVgSubdivisionMethodScreenSpace)
        refusal = "method must be of type TVgSubdivisionMethod.";
    else if (data->method == kVgSubdivisionMethodConstant && !(data->c1 >= 1.0f && data->c2 >= 1.0f))
        refusal = "c1 and c2 must be >= 1.";
    else if (data->method != kVgSubdivisionMethodConstant && !(data->c1 > 0.0f))
        refusal = "c1 must be > 0.";
    if (refusal == NULL) return kVgTrue;
    ZmError_Post(kVgErrorParameterOutOfRange, refusal);
    return kVgFalse;
}

TVgBoolean ZiAntiAliasStyle_CheckData(const TVgAntiAliasStyleData *data) {
    const char *refusal = NULL;
    if (data->mode == 0 || data->mode > (kVgAntiAliasModeMaskEdges | kVgAntiAliasModeMaskFilled))
        refusal = "(data)->mode";
    else if (!(data->quality >= 0.0f && data->quality <= 1.0f))
        refusal = "(data)->quality";
    if (refusal == NULL) return kVgTrue;
    ZmError_Post(kVgErrorParameterOutOfRange, refusal);
    return kVgFalse;
}

/* Constructors ------------------------------------------------------------ */

TVgObject ZiBackfacingStyle_New(TVgBackfacingStyle value) { return iConstruct<kBackfacing>(&value); }
TVgObject ZiSubdivisionStyle_New(const TVgSubdivisionStyleData *data) { return iConstruct<kSubdivision>(data); }
TVgObject ZiPickIDStyle_New(uint32_t value) { return iConstruct<kPickID>(&value); }
TVgObject ZiPickPartsStyle_New(TVgPickPartsMasks value) { return iConstruct<kPickParts>(&value); }
TVgObject ZiReceiveShadowsStyle_New(TVgBoolean value) { return iConstruct<kReceiveShadows>(&value); }
TVgObject ZiFillStyle_New(TVgFillStyle value) { return iConstruct<kFill>(&value); }
TVgObject ZiInterpolationStyle_New(TVgInterpolationStyle value) { return iConstruct<kInterpolation>(&value); }
TVgObject ZiOrientationStyle_New(TVgOrientationStyle value) { return iConstruct<kOrientation>(&value); }
TVgObject ZiAntiAliasStyle_New(const TVgAntiAliasStyleData *data) { return iConstruct<kAntiAlias>(data); }

/* The values in force in a view ------------------------------------------- */

TVgStatus ZiView_GetBackfacingStyleState(TVgObject view, TVgBackfacingStyle *value) {
    return iViewState<kBackfacing>(view, value);
}
TVgStatus ZiView_GetSubdivisionStyleState(TVgObject view, TVgSubdivisionStyleData *value) {
    return iViewState<kSubdivision>(view, value);
}
TVgStatus ZiView_GetPickIDStyleState(TVgObject view, uint32_t *value) { return iViewState<kPickID>(view, value); }
TVgStatus ZiView_GetPickPartsStyleState(TVgObject view, TVgPickPartsMasks *value) {
    return iViewState<kPickParts>(view, value);
}
TVgStatus ZiView_GetReceiveShadowsStyleState(TVgObject view, TVgBoolean *value) {
    return iViewState<kReceiveShadows>(view, value);
}
TVgStatus ZiView_GetFillStyleState(TVgObject view, TVgFillStyle *value) { return iViewState<kFill>(view, value); }
TVgStatus ZiView_GetInterpolationStyleState(TVgObject view, TVgInterpolationStyle *value) {
    return iViewState<kInterpolation>(view, value);
}
TVgStatus ZiView_GetOrientationStyleState(TVgObject view, TVgOrientationStyle *value) {
    return iViewState<kOrientation>(view, value);
}
TVgStatus ZiView_GetAntiAliasStyleState(TVgObject view, TVgAntiAliasStyleData *value) {
    return iViewState<kAntiAlias>(view, value);
}

}  // extern "C"
