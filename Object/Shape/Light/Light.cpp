/*
 * The light base class and the ambient light: the light data every light
 * holds at its light level, the checks of that data, submission to a view,
 * and the registration of the whole light family.
 */
#include "Object/Shape/Light/Light.h"

#include "VgErrors.h"
#include "VgMath.h"
#include "VgObject.h"

#include "IO/ObjectIO.h"
#include "Math/Vector.h"
#include "Object/Object.h"
#include "Object/Shape/Shape.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"

#include <float.h>

TVgXObjectClass ZgLightClass;

namespace {

enum { kLightDepth = 2, kKindDepth = 3 };

TVgXObjectClass gAmbientLightClass;

/* The record each kind's New takes, as it names it. */
const char *iRecordName(TVgObjectType kind) {
    switch (kind) {
        case kVgLightTypeDirectional: return "directionalLightData";
        case kVgLightTypePoint: return "pointLightData";
        case kVgLightTypeSpot: return "spotLightData";
        default: return "lightData";
    }
}

/* Every light's creation parameter is its kind's record, which begins with
 * the light data. A kind with fields of its own checks the whole record at
 * its level, as its New does; a light of a kind without any (the ambient
 * light) has its light data checked here. */
TVgStatus iLight_New(TVgObject light, void *privateData, const void *parameter) {
    if (ZiObject_RefuseOwnObjects(light, ZgLightClass) != kVgSuccess) return kVgFailure;
    const TVgXObjectClass kind = ZiObjectClass_GetLevel(light->header.objectClass, kKindDepth);
    if (!ZiObject_CheckRecordGiven(parameter, iRecordName(kind->types[kKindDepth]))) return kVgFailure;
    if (kind->instanceDataSize == 0 && !ZiLight_CheckData((const TVgLightData *)parameter)) return kVgFailure;
    *(TVgLightData *)privateData = *(const TVgLightData *)parameter;
    return kVgSuccess;
}

TVgStatus iLight_Duplicate(TVgObject, const void *fromPrivate, TVgObject, void *toPrivate) {
    *(TVgLightData *)toPrivate = *(const TVgLightData *)fromPrivate;
    return kVgSuccess;
}

TVgStatus iAmbientLight_Duplicate(TVgObject, const void *, TVgObject, void *) { return kVgSuccess; }

TVgXFunctionPointer iAmbientLight_MetaHandler(TVgXMethodType methodType) {
    if (methodType == kVgXMethodTypeObjectDuplicate) return (TVgXFunctionPointer)iAmbientLight_Duplicate;
    return ZiLightIO_MetaHandler(kVgLightTypeAmbient, methodType);
}

bool iIsBoolean(TVgBoolean value) { return value == kVgTrue || value == kVgFalse; }

}  // namespace

extern "C" {

/* Registration ------------------------------------------------------------ */

/* The light data travels in files as a record of its own. */
TVgXFunctionPointer ZiLight_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iLight_New;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iLight_Duplicate;
        default: return ZiLightIO_MetaHandler(kVgShapeTypeLight, methodType);
    }
}

TVgXFunctionPointer ZiLight_VirtualMetaHandler(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeObjectSubmit ? (TVgXFunctionPointer)ZiLight_Submit : NULL;
}

TVgStatus ZiAmbientLight_RegisterClass(void) {
    gAmbientLightClass = ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeLight, kVgLightTypeAmbient, "AmbientLight",
                                                               iAmbientLight_MetaHandler, NULL, 0, 0);
    return gAmbientLightClass ? kVgSuccess : kVgFailure;
}

TVgStatus ZiLight_RegisterClass(void) {
    ZgLightClass =
        ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, kVgShapeTypeLight, "Light", ZiLight_MetaHandler,
                                              ZiLight_VirtualMetaHandler, 0, sizeof(TVgLightData));
    if (ZgLightClass == NULL) return kVgFailure;
    static TVgStatus (*const kinds[])(void) = {ZiAmbientLight_RegisterClass, ZiDirectionalLight_RegisterClass,
                                               ZiPointLight_RegisterClass, ZiSpotLight_RegisterClass};
    return ZiShape_RegisterInOrder(kinds, sizeof kinds / sizeof *kinds);
}

/* Access ------------------------------------------------------------------ */

TVgBoolean ZiLight_IsLight(TVgObject object) { return ZiShape_IsFamily(object, kVgShapeTypeLight); }

TVgBoolean ZiLight_IsKind(TVgObject object, TVgObjectType kind) {
    return ZiLight_IsLight(object) && ZiLight_GetType(object) == kind ? kVgTrue : kVgFalse;
}

TVgObjectType ZiLight_GetType(TVgObject light) { return ZiShape_GetKind(light, kVgShapeTypeLight); }

TVgLightData *ZiLight_GetPrivate(TVgObject light) {
    if (ZgLightClass == NULL) return NULL;
    return (TVgLightData *)ZiObject_GetFamilyPrivate(light, kLightDepth, kVgShapeTypeLight,
                                                     ZgLightClass->instanceOffset);
}

TVgStatus ZiLight_GetData(TVgObject light, TVgLightData *lightData) {
    const TVgLightData *p = ZiLight_GetPrivate(light);
    if (p == NULL) return kVgFailure;
    *lightData = *p;
    return kVgSuccess;
}

TVgStatus ZiLight_SetData(TVgObject light, const TVgLightData *lightData) {
    TVgLightData *p = ZiLight_GetPrivate(light);
    if (p == NULL) return kVgFailure;
    *p = *lightData;
    return kVgSuccess;
}

TVgObject ZiAmbientLight_New(const TVgLightData *lightData) { return ZmObject_New(gAmbientLightClass, lightData); }

/* Lights carry no public data: a renderer reads what it needs through the
 * data getters. */
TVgStatus ZiLight_Submit(TVgObject light, TVgObject view) {
    return ZiView_SubmitLight(view, light->header.objectClass, light, ZiObject_PeekData(light));
}

/* Checks ------------------------------------------------------------------ */

/* A colour below 0 (or not a number) is refused; above 1 it is only
 * suspicious, and said once. */
TVgBoolean ZiLight_CheckColor(const TVgColorRGB *color) {
    const float channels[3] = {color->r, color->g, color->b};
    for (float c : channels)
        if (!(c >= 0.0f)) {
            ZmError_Post(kVgErrorParameterOutOfRange, "Color values must be non-negative.");
            return kVgFalse;
        }
    for (float c : channels)
        if (c > 1.0f) {
            ZmWarning_Post(kVgWarningSuspiciousValue, "Probable error - color value > 1.0.");
            break;
        }
    return kVgTrue;
}

/* The same words are a warning below 0 and a notice above 1; neither
 * refuses. */
void ZiLight_CheckBrightness(float brightness) {
    static const char kText[] = "light brightness must be between 0 and 1, inclusive.";
    if (!(brightness >= 0.0f))
        ZmWarning_Post(kVgWarningSuspiciousValue, kText);
    else if (brightness > 1.0f)
        ZmNotice_Post(kVgNoticeBrightnessOutOfRange, kText);
}

TVgBoolean ZiLight_CheckData(const TVgLightData *lightData) {
    if (!iIsBoolean(lightData->isOn)) {
        ZmError_Post(kVgErrorParameterOutOfRange, "light isOn flag must be kVgTrue or kVgFalse.");
        return kVgFalse;
    }
    if (lightData->isOn == kVgFalse) return kVgTrue;
    if (!ZiLight_CheckColor(&lightData->color)) return kVgFalse;
    ZiLight_CheckBrightness(lightData->brightness);
    return kVgTrue;
}

TVgBoolean ZiLight_CheckUnitDirection(const TVgVector3D *direction) {
    float length = ZiVector3D_Length(direction);
    if (length >= 0.999f && length <= 1.001f) return kVgTrue;
    ZmError_Post(kVgErrorVectorNotUnitLength, "Vectors must be unit length.");
    return kVgFalse;
}

TVgBoolean ZiLight_TestDirection(const TVgVector3D *direction) {
    if (ZiVector3D_Length(direction) >= FLT_EPSILON) return kVgTrue;
    ZmError_Post(kVgErrorVectorZeroLength, "Zero length light direction");
    return kVgFalse;
}

/* The checks of the kinds run only for a light that is on; the ones that do
 * not refuse leave the call to go on with the value given. */
static void iCheck_Direction(const TVgVector3D *direction) {
    if (!(ZiVector3D_Length(direction) > 0.0f))
        ZmError_Post(kVgErrorVectorZeroLength, "light direction vector must have positive length.");
}

static void iCheck_CastsShadows(TVgBoolean castsShadows) {
    if (!iIsBoolean(castsShadows))
        ZmError_Post(kVgErrorParameterOutOfRange, "light castsShadows flag must be kVgTrue or kVgFalse.");
}

TVgBoolean ZiDirectionalLight_CheckData(const TVgDirectionalLightData *data) {
    if (!ZiLight_CheckData(&data->lightData)) return kVgFalse;
    if (data->lightData.isOn != kVgTrue) return kVgTrue;
    iCheck_Direction(&data->direction);
    iCheck_CastsShadows(data->castsShadows);
    return kVgTrue;
}

TVgBoolean ZiPointLight_CheckData(const TVgPointLightData *data) {
    if (!ZiLight_CheckData(&data->lightData)) return kVgFalse;
    if (data->lightData.isOn == kVgTrue) iCheck_CastsShadows(data->castsShadows);
    return kVgTrue;
}

TVgBoolean ZiSpotLight_CheckData(const TVgSpotLightData *data) {
    if (!ZiLight_CheckData(&data->lightData)) return kVgFalse;
    if (data->lightData.isOn != kVgTrue) return kVgTrue;
    iCheck_Direction(&data->direction);
    const char *refusal = NULL;
    if (!(data->hotAngle >= 0.0f && data->hotAngle <= kVgPiOver2))
        refusal = "hotAngle must be between 0 and kVgPiOver2";
    else if (!(data->outerAngle >= 0.0f && data->outerAngle <= kVgPiOver2))
        refusal = "outerAngle must be between 0 and kVgPiOver2.";
    else if (data->outerAngle < data->hotAngle)
        refusal = "outerAngle must be >= hotAngle.";
    else if (data->fallOff > kVgFallOffTypeCosine)
        refusal = "fallOff value must be of type TVgFallOffType.";
    if (refusal == NULL) return kVgTrue;
    ZmError_Post(kVgErrorParameterOutOfRange, refusal);
    return kVgFalse;
}

}  // extern "C"
