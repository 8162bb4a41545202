/*
 * Exported entry points of attribute sets and attribute classes: making and
 * editing attribute sets (with the value checks of the built-in attributes),
 * their mask and value pointers for renderer plug-ins, and registering
 * attribute classes.
 */
#include "VgAttribute.h"
#include "VgView.h"

#include "IO/ElementIO.h"
#include "Math/Vector.h"
#include "Object/Attribute.h"
#include "Object/AttributeSet.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

// Puts argument checks and library entry in front of the attribute set, view and class
// registration implementations. An export that takes arguments tests them first, still outside the
// library, and a refusal returns failure, false, NULL or kVgXAttributeMaskNone without reaching
// the implementation. Otherwise it calls ZiStub_Enter, makes one implementation call, holds the
// result in a local and calls ZiStub_Leave before returning it. A failed entry returns at once,
// with no leave to match. Values given to VgAttributeSet_Add and VgAttribute_Submit also pass
// iCheck_Value, which picks its test by attribute type.
bool iCheck_Type(TVgAttributeType type) {
    if (type != kVgAttributeTypeNone) return true;
    ZmError_Post(kVgErrorInvalidObjectType, "attributeType is zero");
    return false;
}

/* Comparisons are written so that NaN fails them: a value that is not a
 * number is neither unit length nor non-negative. */
bool iCheck_Normal(const TVgVector3D *normal) {
    // The vector is only measured, never normalized for the caller. (0, 0, 1) has length 1 and
    // passes; (1, 1, 0) has length about 1.414 and is refused, as is the zero vector.
    float length = ZiVector3D_Length(normal);
    if ((double)length >= 0.999 && length <= 1.001f) return true;
    ZmError_Post(kVgErrorVectorNotUnitLength, "Vectors must be unit length.");
    return false;
}

// There is no upper limit, so positive infinity passes, and so does -0.0, which compares equal to
// zero.
bool iCheck_NonNegative(float value) {
    if (value >= 0.0f) return true;
    ZmError_Post(kVgErrorParameterOutOfRange, "*((float *)(data))");
    return false;
}

bool iCheck_Color(const TVgColorRGB *color) {
    const float components[3] = {color->r, color->g, color->b};
    for (float c : components) {
        // The negated test matters: c < 0.0f would be false for NaN and let it through.
        if (!(c >= 0.0f)) {
            ZmError_Post(kVgErrorParameterOutOfRange, "Color values must be non-negative.");
            return false;
        }
    }
    // A second loop, so that a color is warned about only once all its components have been
    // accepted: (2, -1, 0) posts the error alone. The break keeps it to one warning per color, so
    // (2, 3, 0) posts one and is still accepted.
    for (float c : components) {
        if (c > 1.0f) {
            ZmWarning_Post(kVgWarningSuspiciousValue, "Probable error - color value > 1.0.");
            break;
        }
    }
    return true;
}

/* The checks of a built-in value; custom types (negative ones included)
 * are not tested. */
bool iCheck_Value(TVgAttributeType type, const void *data) {
    // As unsigned, a negative custom type becomes a large number and falls to the default. Each
    // case reads data as its own type, so callers must have ruled out NULL and the pointer must
    // really address a value of that type.
    switch ((uint32_t)type) {
        case kVgAttributeTypeNormal: return iCheck_Normal((const TVgVector3D *)data);
        // Only the lower limit is enforced: -0.5 is refused with an error, while 1.5 posts a
        // warning and is accepted.
        case kVgAttributeTypeAmbientCoefficient: {
            float value = *(const float *)data;
            if (!iCheck_NonNegative(value)) return false;
            if (value > 1.0f)
                ZmWarning_Post(kVgWarningSuspiciousValue,
                               "Probable error - ambient coefficient should be between 0 and 1, inclusive.");
            return true;
        }
        case kVgAttributeTypeDiffuseColor:
        case kVgAttributeTypeSpecularColor:
        case kVgAttributeTypeTransparencyColor: return iCheck_Color((const TVgColorRGB *)data);
        case kVgAttributeTypeSpecularControl: return iCheck_NonNegative(*(const float *)data);
        // Just the two named switch values pass; another nonzero number is not taken as on.
        case kVgAttributeTypeHighlightState: {
            TVgSwitch value = *(const TVgSwitch *)data;
            if (value == kVgOn || value == kVgOff) return true;
            ZmError_Post(kVgErrorParameterOutOfRange, "value must be kVgOn or kVgOff.");
            return false;
        }
        // For a shader, data is the address of an object reference, not the reference itself,
        // hence the extra dereference.
        case kVgAttributeTypeSurfaceShader:
            if (ZiElementIO_IsSurfaceShader(*(const TVgObject *)data)) return true;
            ZmError_Post(kVgErrorInvalidObject, "*((TVgObject *)(data))");
            return false;
        default: return true;
    }
}

}  // namespace

extern "C" {

TVgObject VgAttributeSet_New(void) {
    if (!ZiStub_Enter()) return NULL;
    TVgObject set = ZiAttributeSet_New();
    ZiStub_Leave();
    return set;
}

// Refusals happen before the implementation is called, so a bad value leaves the set as it was.
// The NULL test has to come before iCheck_Value, which reads through data.
TVgStatus VgAttributeSet_Add(TVgObject attributeSet, TVgAttributeType type, const void *data) {
    if (!ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet, "attributeSet") || !iCheck_Type(type))
        return kVgFailure;
    if (data == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "(data)");
        return kVgFailure;
    }
    if (!iCheck_Value(type, data)) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiAttributeSet_Add(attributeSet, type, data);
    ZiStub_Leave();
    return status;
}

TVgStatus VgAttributeSet_Get(TVgObject attributeSet, TVgAttributeType type, void *data) {
    if (!ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet, "attributeSet") || !iCheck_Type(type))
        return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiAttributeSet_Get(attributeSet, type, data);
    ZiStub_Leave();
    return status;
}

// kVgFalse also answers a refused argument or a failed entry, so on its own it does not prove that
// the attribute is absent.
TVgBoolean VgAttributeSet_Contains(TVgObject attributeSet, TVgAttributeType attributeType) {
    if (!ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet, "attributeSet") ||
        !iCheck_Type(attributeType))
        return kVgFalse;
    if (!ZiStub_Enter()) return kVgFalse;
    TVgBoolean contains = ZiAttributeSet_Contains(attributeSet, attributeType);
    ZiStub_Leave();
    return contains;
}

// The type that attributeType points to is not tested with iCheck_Type, so kVgAttributeTypeNone
// goes through to the implementation, unlike in the calls that take a type by value.
TVgStatus VgAttributeSet_GetNextAttributeType(TVgObject source, TVgAttributeType *attributeType) {
    if (!ZmStub_CheckObjectIs(source, ZiAttributeSet_IsAttributeSet, "attributeSet")) return kVgFailure;
    if (attributeType == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "attributeType");
        return kVgFailure;
    }
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiAttributeSet_GetNextAttributeType(source, attributeType);
    ZiStub_Leave();
    return status;
}

TVgStatus VgAttributeSet_Empty(TVgObject target) {
    if (!ZmStub_CheckObjectIs(target, ZiAttributeSet_IsAttributeSet, "attributeSet")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiAttributeSet_Empty(target);
    ZiStub_Leave();
    return status;
}

TVgStatus VgAttributeSet_Clear(TVgObject attributeSet, TVgAttributeType attributeType) {
    if (!ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet, "attributeSet") ||
        !iCheck_Type(attributeType))
        return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiAttributeSet_Clear(attributeSet, attributeType);
    ZiStub_Leave();
    return status;
}

// Either parent or child, or both, may be NULL and are then passed on as NULL; result is required.
// The checks run in the order parent, child, result, and the first failure ends the call.
TVgStatus VgAttributeSet_Inherit(TVgObject parent, TVgObject child, TVgObject result) {
    if (parent && !ZmStub_CheckObjectIs(parent, ZiAttributeSet_IsAttributeSet, "parent")) return kVgFailure;
    if (child && !ZmStub_CheckObjectIs(child, ZiAttributeSet_IsAttributeSet, "child")) return kVgFailure;
    if (!ZmStub_CheckObjectIs(result, ZiAttributeSet_IsAttributeSet, "result")) return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiAttributeSet_Inherit(parent, child, result);
    ZiStub_Leave();
    return status;
}

// The set is handed to the view's general object submission, which takes the view first, the
// reverse of this export's order.
TVgStatus VgAttributeSet_Submit(TVgObject attributeSet, TVgObject view) {
    if (!ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet, "attributeSet") ||
        !ZmStub_CheckObjectIs(view, ZiView_IsView, "view"))
        return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiView_SubmitObject(view, attributeSet);
    ZiStub_Leave();
    return status;
}

/* One attribute submitted on its own goes to the view as a set of one. */
TVgStatus VgAttribute_Submit(TVgAttributeType attributeType, const void *data, TVgObject view) {
    // The order carries meaning: iCheck_Value stands last because it reads data, which the pointer
    // check has by then shown to be non-NULL. A bad value sent with a bad view therefore reports
    // only the view.
    if (!iCheck_Type(attributeType) || !ZmStub_CheckPointer(data, "data") ||
        !ZmStub_CheckObjectIs(view, ZiView_IsView, "view") || !iCheck_Value(attributeType, data))
        return kVgFailure;
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = ZiView_SubmitAttribute(view, attributeType, data);
    ZiStub_Leave();
    return status;
}

// Enters through ZiStub_EnterExtension, where the other exports here use ZiStub_Enter, yet leaves
// by the same ZiStub_Leave. NULL is also the answer to a refused argument or a failed entry.
void *VgXAttributeSet_GetPointer(TVgObject attributeSet, TVgAttributeType attributeType) {
    if (!ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet, "attributeSet") ||
        !iCheck_Type(attributeType))
        return NULL;
    if (!ZiStub_EnterExtension()) return NULL;
    void *pointer = ZiAttributeSet_GetPointer(attributeSet, attributeType);
    ZiStub_Leave();
    return pointer;
}

// With no status to return, kVgXAttributeMaskNone also stands for a refused set or a failed entry.
TVgXAttributeMask VgXAttributeSet_GetMask(TVgObject attributeSet) {
    if (!ZmStub_CheckObjectIs(attributeSet, ZiAttributeSet_IsAttributeSet, "attributeSet"))
        return kVgXAttributeMaskNone;
    if (!ZiStub_Enter()) return kVgXAttributeMaskNone;
    TVgXAttributeMask mask = ZiAttributeSet_GetMask(attributeSet);
    ZiStub_Leave();
    return mask;
}

// The caller chooses the type number here, so it must not be kVgAttributeTypeNone. The element
// size and the meta handler are passed on untested.
TVgXObjectClass VgAttributeClass_Register(TVgAttributeType attributeType, const char *creatorName,
                                          uint32_t sizeOfElement, TVgXMetaHandler metaHandler) {
    if (!iCheck_Type(attributeType)) return NULL;
    if (creatorName == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "creatorName");
        return NULL;
    }
    if (!ZiStub_Enter()) return NULL;
    // The new class is registered under the attribute element type, with the caller's handler and
    // the library's own ZiElement_VirtualMetaHandler side by side.
    TVgXObjectClass c =
        ZiObjectHierarchy_RegisterClassByType(kVgElementTypeAttribute, attributeType, creatorName, metaHandler,
                                              ZiElement_VirtualMetaHandler, 0, sizeOfElement);
    ZiStub_Leave();
    return c;
}

// Takes the address of the type rather than its value and hands that address to the dynamic
// registration, which can therefore write to it. The number found there on entry is not checked,
// only that the pointer is not NULL.
TVgXObjectClass VgXAttributeClass_Register(TVgAttributeType *attributeType, const char *creatorName,
                                           uint32_t sizeOfElement, TVgXMetaHandler metaHandler) {
    if (attributeType == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "attributeType");
        return NULL;
    }
    if (creatorName == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "creatorName");
        return NULL;
    }
    if (!ZiStub_Enter()) return NULL;
    TVgXObjectClass c = ZiAttributeClass_RegisterDynamic(attributeType, creatorName, sizeOfElement, metaHandler);
    ZiStub_Leave();
    return c;
}

}  // extern "C"
