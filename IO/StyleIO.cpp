/*
 * File methods of the styles: the labels of every style enumeration, the
 * one-value records (the value travels as the data word itself), the
 * subdivision and anti-alias records, and the highlight style, whose
 * attribute set follows it as a sub-object.
 */
#include "IO/ObjectIO.h"

#include "IO/Label.h"
#include "IO/Primitives.h"
#include "IO/ReadState.h"
#include "Math/Scalar.h"
#include "Object/AttributeSet.h"
#include "Object/Shape/Style/Style.h"
#include "Object/View/ViewWriteFile.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

// These numbers key the label lists. ZiStyleIO_RegisterLabels passes the same values as plain
// literals (6, 7, 8, 9, 10, 12 and 0x10015), so a change here must be made there too. Lists 5 and
// 22 are used by the methods below but are not registered by that function.
enum : uint32_t {
    kBooleanLabels = 5,
    kBackfacingLabels = 6,
    kFillLabels = 7,
    kInterpolationLabels = 8,
    kSubdivisionLabels = 9,
    kOrientationLabels = 10,
    kPickPartsLabels = 12,
    kSwitchLabels = 22,
    kAntiAliasModeLabels = 0x10015,
    kNoLabels = 0
};

/* The label type a one-value style is written with; 0 for the pick id,
 * which is a plain number. */
uint32_t iLabelType(TVgObjectType kind) {
    // Pick ids fall to the default, and iValue_Write and iValue_Read branch off for them before
    // asking for a list, so kNoLabels is not used for a lookup there.
    switch (kind) {
        case kVgStyleTypeBackfacing: return kBackfacingLabels;
        case kVgStyleTypeFill: return kFillLabels;
        case kVgStyleTypeInterpolation: return kInterpolationLabels;
        case kVgStyleTypeOrientation: return kOrientationLabels;
        case kVgStyleTypeReceiveShadows: return kBooleanLabels;
        case kVgStyleTypePickParts: return kPickPartsLabels;
        default: return kNoLabels;
    }
}

// The number itself is carried in the pointer, so nothing has to be allocated, freed or kept alive
// until the write. The result must not be dereferenced, and a value of 0 travels as a null
// pointer, so iValue_Write must not take null for missing data.
void *iWord(uint32_t value) { return (void *)(uintptr_t)value; }
uint32_t iWordOf(const void *data) { return (uint32_t)(uintptr_t)data; }

/* One-value styles --------------------------------------------------------------------------- */

template <TVgObjectType Kind>
TVgStatus iValue_Traverse(TVgObject, const void *data, TVgObject view) {
    // Here data still points at the style's value, so null means there is none. Only the word
    // submitted below has the value packed into it.
    if (data == NULL) return kVgFailure;
    return ZiView_SubmitWriteData(view, 4, iWord(*(const uint32_t *)data), NULL);
}

// Kind is a template parameter because a write method receives only the data and the file, and so
// has no other way to know which style it is writing.
template <TVgObjectType Kind>
TVgStatus iValue_Write(const void *data, TVgObject file) {
    if (Kind == kVgStyleTypePickID) return ZiUns32_Write(iWordOf(data), file);
    /* a mask of several parts has no label of its own */
    if (Kind == kVgStyleTypePickParts) return ZiEnum_WriteOrNumber(kPickPartsLabels, iWordOf(data), file);
    return ZiEnum_Write(iLabelType(Kind), iWordOf(data), file);
}

// Reverses iValue_Write branch by branch: a form changed in one must be changed in the other, or
// records no longer read back.
template <TVgObjectType Kind>
TVgObject iValue_Read(TVgObject file) {
    uint32_t value = 0;
    if (Kind == kVgStyleTypePickID) {
        int32_t id = 0;
        if (ZiInt32_Read(&id, file) != kVgSuccess) return NULL;
        // The cast keeps the 32 bits as they are: an id read as -1 becomes 4294967295.
        value = (uint32_t)id;
    } else if (Kind == kVgStyleTypePickParts) {
        // A mask such as Face with Edge is 1 + 2 = 3, which matches no single label, so a plain
        // number has to be accepted here as well.
        if (ZiEnum_ReadOrNumber(kPickPartsLabels, &value, file) != kVgSuccess) return NULL;
    } else if (ZiEnum_Read(iLabelType(Kind), &value, file) != kVgSuccess) {
        return NULL;
    }
    TVgXObjectClass c = ZiStyle_GetKindClass(Kind);
    return c ? ZmObject_New(c, &value) : NULL;
}

/* Subdivision --------------------------------------------------------------------------------- */

TVgStatus iSubdivision_Traverse(TVgObject object, const void *data, TVgObject view) {
    // The declared size must match what iSubdivision_Write emits: 4 bytes of method plus two
    // integers make 12 for the constant method, and method plus one float make 8 for the other
    // two. A method beyond the last known one is refused, since no layout is defined for it.
    const TVgSubdivisionStyleData *d = (const TVgSubdivisionStyleData *)data;
    if (d == NULL || d->method > kVgSubdivisionMethodScreenSpace) return kVgFailure;
    uint32_t size = d->method == kVgSubdivisionMethodConstant ? 12 : 8;
    // With an object, its own record is submitted without a copy or a free function, so it has to
    // stay in place until it is written.
    if (object) return ZiView_SubmitWriteData(view, size, (void *)d, NULL);
    /* Submitted by value: the caller's record may change once the submit
     * returns. */
    TVgSubdivisionStyleData *copy = (TVgSubdivisionStyleData *)ZiMemory_Allocate(sizeof *copy);
    if (copy == NULL) return kVgFailure;
    *copy = *d;
    // Once the submit succeeds the copy is released through ZiMemory_Free. After a failed submit
    // it still belongs to this method, which frees it below.
    if (ZiView_SubmitWriteData(view, size, copy, ZiMemory_Free) == kVgSuccess) return kVgSuccess;
    ZiMemory_Free(copy);
    return kVgFailure;
}

TVgStatus iSubdivision_Write(const void *data, TVgObject file) {
    const TVgSubdivisionStyleData *d = (const TVgSubdivisionStyleData *)data;
    if (ZiEnum_Write(kSubdivisionLabels, d->method, file) != kVgSuccess) return kVgFailure;
    // Only c1 is stored for these methods; iSubdivision_Read sets c2 back to 0.
    if (d->method != kVgSubdivisionMethodConstant) return ZiFloat32_Write(d->c1, file);
    // The constant method keeps its counts as floats in memory but as integers in the file, so
    // 20.0 is written as 20. Going through 64 bits keeps the narrowing to 32 bits defined for
    // negative values, which a direct float to unsigned conversion would not.
    return ZiUns32_Write((uint32_t)ZiMath_FloatToInt64(d->c1), file) == kVgSuccess
               ? ZiUns32_Write((uint32_t)ZiMath_FloatToInt64(d->c2), file)
               : (TVgStatus)kVgFailure;
}

TVgObject iSubdivision_Read(TVgObject file) {
    TVgSubdivisionStyleData d = {};
    uint32_t method = 0;
    // The method comes first because it decides whether two integers or one float follow.
    if (ZiEnum_Read(kSubdivisionLabels, &method, file) != kVgSuccess) return NULL;
    d.method = (TVgSubdivisionMethod)method;
    if (method == kVgSubdivisionMethodConstant) {
        uint32_t c1 = 0, c2 = 0;
        if (ZiUns32_Read(&c1, file) != kVgSuccess || ZiUns32_Read(&c2, file) != kVgSuccess) return NULL;
        // A float holds whole numbers exactly up to 16777216; a larger count may be rounded, as
        // 16777217 is to 16777216.
        d.c1 = (float)c1;
        d.c2 = (float)c2;
    } else {
        // Catches a number that the label read let through but that names no method, before a
        // field is read in the wrong layout.
        if (method != kVgSubdivisionMethodWorldSpace && method != kVgSubdivisionMethodScreenSpace) {
            ZmError_Post(kVgErrorTextSyntax, "Subdivision Style Method");
            return NULL;
        }
        if (ZiFloat32_Read(&d.c1, file) != kVgSuccess) return NULL;
        d.c2 = 0;
    }
    // Values that parse but fail the style's own check give no object.
    if (!ZiSubdivisionStyle_CheckData(&d)) return NULL;
    return ZiSubdivisionStyle_New(&d);
}

/* Anti-alias ---------------------------------------------------------------------------------- */

TVgStatus iAntiAlias_Traverse(TVgObject, const void *data, TVgObject view) {
    // The 12 bytes are state, mode and quality at 4 each, in the order iAntiAlias_Write emits
    // them.
    return ZiView_SubmitWriteData(view, 12, (void *)data, NULL);
}

TVgStatus iAntiAlias_Write(const void *data, TVgObject file) {
    const TVgAntiAliasStyleData *d = (const TVgAntiAliasStyleData *)data;
    if (ZiEnum_Write(kSwitchLabels, d->state, file) != kVgSuccess ||
        ZiEnum_Write(kAntiAliasModeLabels, d->mode, file) != kVgSuccess)
        return kVgFailure;
    return ZiFloat32_Write(d->quality, file);
}

TVgObject iAntiAlias_Read(TVgObject file) {
    TVgAntiAliasStyleData d = {};
    uint32_t state = 0, mode = 0;
    if (ZiEnum_Read(kSwitchLabels, &state, file) != kVgSuccess ||
        ZiEnum_Read(kAntiAliasModeLabels, &mode, file) != kVgSuccess || ZiFloat32_Read(&d.quality, file) != kVgSuccess)
        return NULL;
    d.state = (TVgSwitch)state;
    d.mode = mode;
    return ZiAntiAliasStyle_New(&d);
}

/* Highlight ----------------------------------------------------------------------------------- */

TVgStatus iHighlight_Traverse(TVgObject, const void *data, TVgObject view) {
    // The empty record has to be submitted before the set, because the reader collects the set
    // from the objects that follow the record. A style without a set submits the record alone.
    if (ZiView_SubmitWriteData(view, 0, NULL, NULL) != kVgSuccess) return kVgFailure;
    TVgObject set = data ? *(const TVgObject *)data : NULL;
    return set ? ZiView_SubmitWriteObject(view, set) : (TVgStatus)kVgSuccess;
}

/* The first attribute set is the style's; what comes before it is kept,
 * as the core keeps what follows the set: a style written without its set
 * holds them alone. */
uint32_t iHighlight_Take(TVgObject, TVgObject object, void *style) {
    if (!ZiAttributeSet_IsAttributeSet(object)) return ZcContainerObject_Left;
    if (ZiHighlightStyle_Set((TVgObject)style, object) != kVgSuccess) return ZcContainerObject_Failed;
    // The reference handed in is released only after the style has accepted the set; on failure
    // the object is not disposed here.
    ZiObject_Dispose(object);
    return ZcContainerObject_TakenLast;
}

TVgObject iHighlight_Read(TVgObject file) {
    TVgObject style = ZiHighlightStyle_New(NULL);
    if (style == NULL) return NULL;
    // The style appears twice: as the object being read into, and as the context that
    // iHighlight_Take receives in its last parameter.
    const TVgContainerReading reading = {style,
                                         iHighlight_Take,
                                         style,
                                         ZcContainerLeft_Keep,
                                         NULL,
                                         ZcContainerEmpty_FailsUnlessKept,
                                         ZcContainerTypes_WithNext};
    if (ZiFile_ReadContainer(file, &reading) == kVgSuccess) return style;
    // A failed read discards the style together with whatever it had already been given.
    ZiObject_Dispose(style);
    return NULL;
}

template <TVgObjectType Kind>
TVgXFunctionPointer iValue_MetaHandler(TVgXMethodType methodType) {
    return ZiObjectIO_Methods(methodType, iValue_Read<Kind>, iValue_Traverse<Kind>, iValue_Write<Kind>);
}

}  // namespace

extern "C" {

TVgStatus ZiStyleIO_RegisterLabels(void) {
    static const TVgLabelEntry backfacing[] = {{"Both", 0}, {"Culled", 1}, {"Flipped", 2}};
    static const TVgLabelEntry fill[] = {{"Filled", 0}, {"Edges", 1}, {"Points", 2}};
    static const TVgLabelEntry interpolation[] = {{"None", 0}, {"Vertex", 1}, {"Pixel", 2}};
    static const TVgLabelEntry orientation[] = {{"CounterClockwise", 0}, {"Clockwise", 1}};
    static const TVgLabelEntry subdivision[] = {{"Constant", 0}, {"WorldSpace", 1}, {"ScreenSpace", 2}};
    static const TVgLabelEntry pickParts[] = {{"Object", 0}, {"Face", 1}, {"Edge", 2}, {"Vertex", 4}};
    static const TVgLabelEntry antiAlias[] = {{"Edges", 1}, {"Filled", 2}};
    // The chain stops at the first list that fails, leaving the later ones unregistered.
    return ZmLabel_RegisterList(6, backfacing) && ZmLabel_RegisterList(7, fill) &&
                   ZmLabel_RegisterList(8, interpolation) && ZmLabel_RegisterList(10, orientation) &&
                   ZmLabel_RegisterList(9, subdivision) && ZmLabel_RegisterList(12, pickParts) &&
                   ZmLabel_RegisterList(0x10015, antiAlias)
               ? kVgSuccess
               : kVgFailure;
}

TVgXFunctionPointer ZiStyleIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType) {
    // Each one-value kind needs its own case, since the template argument must be a compile-time
    // constant. A kind not listed gets no methods.
    switch (kind) {
        case kVgStyleTypeBackfacing: return iValue_MetaHandler<kVgStyleTypeBackfacing>(methodType);
        case kVgStyleTypeFill: return iValue_MetaHandler<kVgStyleTypeFill>(methodType);
        case kVgStyleTypeInterpolation: return iValue_MetaHandler<kVgStyleTypeInterpolation>(methodType);
        case kVgStyleTypeOrientation: return iValue_MetaHandler<kVgStyleTypeOrientation>(methodType);
        case kVgStyleTypeReceiveShadows: return iValue_MetaHandler<kVgStyleTypeReceiveShadows>(methodType);
        case kVgStyleTypePickID: return iValue_MetaHandler<kVgStyleTypePickID>(methodType);
        case kVgStyleTypePickParts: return iValue_MetaHandler<kVgStyleTypePickParts>(methodType);
        case kVgStyleTypeSubdivision:
            return ZiObjectIO_Methods(methodType, iSubdivision_Read, iSubdivision_Traverse, iSubdivision_Write);
        case kVgStyleTypeAntiAlias:
            return ZiObjectIO_Methods(methodType, iAntiAlias_Read, iAntiAlias_Traverse, iAntiAlias_Write);
        case kVgStyleTypeHighlight:
            /* no fields: nothing to write */
            return ZiObjectIO_Methods(methodType, iHighlight_Read, iHighlight_Traverse, NULL);
        default: return NULL;
    }
}

}  // extern "C"
