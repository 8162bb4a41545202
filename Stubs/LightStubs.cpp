/*
 * Exported entry points of the light family: the light data every light
 * has (on or off, brightness, colour), and the constructors, records and
 * fields of the ambient, directional, point and spot lights. The light
 * level's setters keep the edit index; the kinds' setters change it.
 */
#include "VgLight.h"

#include "VgErrors.h"
#include "VgMath.h"

#include "Object/Object.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Light/Light.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

namespace {

bool iCheck_Light(TVgObject light) {
    if (ZiLight_IsLight(light)) return true;
    ZiObject_PostInvalid(light, "light");
    return false;
}

bool iCheck_Kind(TVgObject light, TVgObjectType kind) {
    if (ZiLight_IsKind(light, kind)) return true;
    ZiObject_PostInvalid(light, "light");
    return false;
}

/* Enters, runs the operation and leaves; the checks are made before. */
template <typename F>
TVgStatus iRun(F operation) {
    if (!ZiStub_Enter()) return kVgFailure;
    TVgStatus status = operation();
    ZiStub_Leave();
    return status;
}

/* A field of the light level; the edit index stays. */
template <typename T>
TVgStatus iGetLightField(TVgObject light, T TVgLightData::*field, T *value, const char *name) {
    if (!iCheck_Light(light) || !ZmStub_CheckPointer(value, name)) return kVgFailure;
    return iRun([&] {
        *value = ZiLight_GetPrivate(light)->*field;
        return (TVgStatus)kVgSuccess;
    });
}

template <typename T>
TVgStatus iSetLightField(TVgObject light, T TVgLightData::*field, const T &value) {
    return iRun([&] {
        ZiLight_GetPrivate(light)->*field = value;
        return (TVgStatus)kVgSuccess;
    });
}

/* A field of a kind; the setters mark the light edited. The kind is
 * checked before. */
template <typename TPrivate, typename T>
TVgStatus iSetKindField(TVgObject light, TPrivate *(*getPrivate)(TVgObject), T TPrivate::*field, const T &value) {
    return iRun([&] {
        getPrivate(light)->*field = value;
        ZiShared_Edited(light);
        return (TVgStatus)kVgSuccess;
    });
}

template <typename TPrivate, typename T>
TVgStatus iGetKindField(TVgObject light, TVgObjectType kind, TPrivate *(*getPrivate)(TVgObject), T TPrivate::*field,
                        T *value, const char *name) {
    if (!iCheck_Kind(light, kind) || !ZmStub_CheckPointer(value, name)) return kVgFailure;
    return iRun([&] {
        *value = getPrivate(light)->*field;
        return (TVgStatus)kVgSuccess;
    });
}

template <typename TPrivate>
TVgStatus iSetKindDirection(TVgObject light, TVgObjectType kind, TPrivate *(*getPrivate)(TVgObject),
                            const TVgVector3D *direction) {
    if (!iCheck_Kind(light, kind) || !ZmStub_CheckPointer(direction, "direction")) return kVgFailure;
    if (!ZiLight_CheckUnitDirection(direction)) return kVgFailure;
    return iSetKindField(light, getPrivate, &TPrivate::direction, *direction);
}

template <typename TPrivate>
TVgStatus iSetKindLocation(TVgObject light, TVgObjectType kind, TPrivate *(*getPrivate)(TVgObject),
                           const TVgPoint3D *location) {
    if (!iCheck_Kind(light, kind) || !ZmStub_CheckPointer(location, "location")) return kVgFailure;
    return iSetKindField(light, getPrivate, &TPrivate::location, *location);
}

template <typename TData>
TVgObject iNew(const TData *data, const char *name, TVgBoolean (*check)(const TData *),
               TVgObject (*construct)(const TData *)) {
    if (!ZmStub_CheckPointer(data, name) || !check(data)) return NULL;
    if (!ZiStub_Enter()) return NULL;
    TVgObject light = construct(data);
    ZiStub_Leave();
    return light;
}

template <typename TData>
TVgStatus iGetData(TVgObject light, TVgObjectType kind, TData *data, const char *name,
                   TVgStatus (*copy)(TVgObject, TData *)) {
    if (!iCheck_Kind(light, kind) || !ZmStub_CheckPointer(data, name)) return kVgFailure;
    return iRun([&] { return copy(light, data); });
}

template <typename TData>
TVgStatus iSetData(TVgObject light, TVgObjectType kind, const TData *data, const char *name,
                   TVgBoolean (*check)(const TData *), TVgStatus (*store)(TVgObject, const TData *)) {
    if (!iCheck_Kind(light, kind) || !ZmStub_CheckPointer(data, name) || !check(data)) return kVgFailure;
    return iRun([&] { return store(light, data); });
}

TVgStatus iSetAngle(TVgObject light, float TVgSpotLightPrivate::*field, float angle, const char *name) {
    if (!iCheck_Kind(light, kVgLightTypeSpot)) return kVgFailure;
    if (!(angle >= 0.0f && angle <= kVgPiOver2)) {
        ZmError_Post(kVgErrorParameterOutOfRange, name);
        return kVgFailure;
    }
    return iSetKindField(light, ZiSpotLight_GetPrivate, field, angle);
}

/* The light data of an ambient light is its whole record. */
TVgStatus iSetLightData(TVgObject light, const TVgLightData *lightData) { return ZiLight_SetData(light, lightData); }
TVgStatus iGetLightData(TVgObject light, TVgLightData *lightData) { return ZiLight_GetData(light, lightData); }

using TDirectional = TVgDirectionalLightPrivate;
using TPoint = TVgPointLightPrivate;
using TSpot = TVgSpotLightPrivate;
constexpr TVgObjectType kDirectional = kVgLightTypeDirectional;
constexpr TVgObjectType kPoint = kVgLightTypePoint;
constexpr TVgObjectType kSpot = kVgLightTypeSpot;

}  // namespace

extern "C" {

/* Every light ------------------------------------------------------------- */

TVgObjectType VgLight_GetType(TVgObject light) {
    if (!iCheck_Light(light)) return kVgObjectTypeInvalid;
    if (!ZiStub_Enter()) return kVgObjectTypeInvalid;
    TVgObjectType type = ZiLight_GetType(light);
    ZiStub_Leave();
    return type;
}

TVgStatus VgLight_GetState(TVgObject light, TVgBoolean *isOn) {
    return iGetLightField(light, &TVgLightData::isOn, isOn, "isOn");
}

TVgStatus VgLight_GetBrightness(TVgObject light, float *brightness) {
    return iGetLightField(light, &TVgLightData::brightness, brightness, "brightness");
}

TVgStatus VgLight_GetColor(TVgObject light, TVgColorRGB *color) {
    return iGetLightField(light, &TVgLightData::color, color, "color");
}

TVgStatus VgLight_SetState(TVgObject light, TVgBoolean isOn) {
    if (!iCheck_Light(light)) return kVgFailure;
    return iSetLightField(light, &TVgLightData::isOn, isOn);
}

/* Checked as for a light that is on, whether it is on or not. */
TVgStatus VgLight_SetBrightness(TVgObject light, float brightness) {
    if (!iCheck_Light(light)) return kVgFailure;
    ZiLight_CheckBrightness(brightness);
    return iSetLightField(light, &TVgLightData::brightness, brightness);
}

TVgStatus VgLight_SetColor(TVgObject light, const TVgColorRGB *color) {
    if (!iCheck_Light(light) || !ZmStub_CheckPointer(color, "color")) return kVgFailure;
    if (!ZiLight_CheckColor(color)) return kVgFailure;
    return iSetLightField(light, &TVgLightData::color, *color);
}

TVgStatus VgLight_GetData(TVgObject light, TVgLightData *lightData) {
    if (!iCheck_Light(light) || !ZmStub_CheckPointer(lightData, "lightData")) return kVgFailure;
    return iRun([&] { return ZiLight_GetData(light, lightData); });
}

TVgStatus VgLight_SetData(TVgObject light, const TVgLightData *lightData) {
    if (!iCheck_Light(light) || !ZmStub_CheckPointer(lightData, "lightData")) return kVgFailure;
    if (!ZiLight_CheckData(lightData)) return kVgFailure;
    return iRun([&] { return ZiLight_SetData(light, lightData); });
}

/* Ambient light ----------------------------------------------------------- */

TVgObject VgAmbientLight_New(const TVgLightData *lightData) {
    return iNew(lightData, "lightData", ZiLight_CheckData, ZiAmbientLight_New);
}

TVgStatus VgAmbientLight_GetData(TVgObject light, TVgLightData *lightData) {
    return iGetData(light, kVgLightTypeAmbient, lightData, "lightData", iGetLightData);
}

TVgStatus VgAmbientLight_SetData(TVgObject light, const TVgLightData *lightData) {
    return iSetData(light, kVgLightTypeAmbient, lightData, "lightData", ZiLight_CheckData, iSetLightData);
}

/* Directional light ------------------------------------------------------- */

TVgObject VgDirectionalLight_New(const TVgDirectionalLightData *directionalLightData) {
    return iNew(directionalLightData, "directionalLightData", ZiDirectionalLight_CheckData, ZiDirectionalLight_New);
}

TVgStatus VgDirectionalLight_GetCastShadowsState(TVgObject light, TVgBoolean *castsShadows) {
    return iGetKindField(light, kDirectional, ZiDirectionalLight_GetPrivate, &TDirectional::castsShadows, castsShadows,
                         "castsShadows");
}

TVgStatus VgDirectionalLight_GetDirection(TVgObject light, TVgVector3D *direction) {
    return iGetKindField(light, kDirectional, ZiDirectionalLight_GetPrivate, &TDirectional::direction, direction,
                         "direction");
}

TVgStatus VgDirectionalLight_SetCastShadowsState(TVgObject light, TVgBoolean castsShadows) {
    if (!iCheck_Kind(light, kDirectional)) return kVgFailure;
    return iSetKindField(light, ZiDirectionalLight_GetPrivate, &TDirectional::castsShadows, castsShadows);
}

TVgStatus VgDirectionalLight_SetDirection(TVgObject light, const TVgVector3D *direction) {
    return iSetKindDirection(light, kDirectional, ZiDirectionalLight_GetPrivate, direction);
}

TVgStatus VgDirectionalLight_GetData(TVgObject light, TVgDirectionalLightData *directionalLightData) {
    return iGetData(light, kDirectional, directionalLightData, "directionalLightData", ZiDirectionalLight_GetData);
}

TVgStatus VgDirectionalLight_SetData(TVgObject light, const TVgDirectionalLightData *directionalLightData) {
    return iSetData(light, kDirectional, directionalLightData, "directionalLightData", ZiDirectionalLight_CheckData,
                    ZiDirectionalLight_SetData);
}

/* Point light ------------------------------------------------------------- */

TVgObject VgPointLight_New(const TVgPointLightData *pointLightData) {
    return iNew(pointLightData, "pointLightData", ZiPointLight_CheckData, ZiPointLight_New);
}

TVgStatus VgPointLight_GetCastShadowsState(TVgObject light, TVgBoolean *castsShadows) {
    return iGetKindField(light, kPoint, ZiPointLight_GetPrivate, &TPoint::castsShadows, castsShadows, "castsShadows");
}

TVgStatus VgPointLight_GetAttenuation(TVgObject light, TVgAttenuationType *attenuation) {
    return iGetKindField(light, kPoint, ZiPointLight_GetPrivate, &TPoint::attenuation, attenuation, "attenuation");
}

TVgStatus VgPointLight_GetLocation(TVgObject light, TVgPoint3D *location) {
    return iGetKindField(light, kPoint, ZiPointLight_GetPrivate, &TPoint::location, location, "location");
}

TVgStatus VgPointLight_GetData(TVgObject light, TVgPointLightData *pointLightData) {
    return iGetData(light, kPoint, pointLightData, "pointLightData", ZiPointLight_GetData);
}

TVgStatus VgPointLight_SetCastShadowsState(TVgObject light, TVgBoolean castsShadows) {
    if (!iCheck_Kind(light, kPoint)) return kVgFailure;
    return iSetKindField(light, ZiPointLight_GetPrivate, &TPoint::castsShadows, castsShadows);
}

TVgStatus VgPointLight_SetAttenuation(TVgObject light, TVgAttenuationType attenuation) {
    if (!iCheck_Kind(light, kPoint)) return kVgFailure;
    return iSetKindField(light, ZiPointLight_GetPrivate, &TPoint::attenuation, attenuation);
}

TVgStatus VgPointLight_SetLocation(TVgObject light, const TVgPoint3D *location) {
    return iSetKindLocation(light, kPoint, ZiPointLight_GetPrivate, location);
}

TVgStatus VgPointLight_SetData(TVgObject light, const TVgPointLightData *pointLightData) {
    return iSetData(light, kPoint, pointLightData, "pointLightData", ZiPointLight_CheckData, ZiPointLight_SetData);
}

/* Spot light -------------------------------------------------------------- */

TVgObject VgSpotLight_New(const TVgSpotLightData *spotLightData) {
    return iNew(spotLightData, "spotLightData", ZiSpotLight_CheckData, ZiSpotLight_New);
}

TVgStatus VgSpotLight_GetCastShadowsState(TVgObject light, TVgBoolean *castsShadows) {
    return iGetKindField(light, kSpot, ZiSpotLight_GetPrivate, &TSpot::castsShadows, castsShadows, "castsShadows");
}

TVgStatus VgSpotLight_GetAttenuation(TVgObject light, TVgAttenuationType *attenuation) {
    return iGetKindField(light, kSpot, ZiSpotLight_GetPrivate, &TSpot::attenuation, attenuation, "attenuation");
}

TVgStatus VgSpotLight_GetLocation(TVgObject light, TVgPoint3D *location) {
    return iGetKindField(light, kSpot, ZiSpotLight_GetPrivate, &TSpot::location, location, "location");
}

TVgStatus VgSpotLight_GetDirection(TVgObject light, TVgVector3D *direction) {
    return iGetKindField(light, kSpot, ZiSpotLight_GetPrivate, &TSpot::direction, direction, "direction");
}

TVgStatus VgSpotLight_GetHotAngle(TVgObject light, float *hotAngle) {
    return iGetKindField(light, kSpot, ZiSpotLight_GetPrivate, &TSpot::hotAngle, hotAngle, "hotAngle");
}

TVgStatus VgSpotLight_GetOuterAngle(TVgObject light, float *outerAngle) {
    return iGetKindField(light, kSpot, ZiSpotLight_GetPrivate, &TSpot::outerAngle, outerAngle, "outerAngle");
}

TVgStatus VgSpotLight_GetFallOff(TVgObject light, TVgFallOffType *fallOff) {
    return iGetKindField(light, kSpot, ZiSpotLight_GetPrivate, &TSpot::fallOff, fallOff, "fallOff");
}

TVgStatus VgSpotLight_GetData(TVgObject light, TVgSpotLightData *spotLightData) {
    return iGetData(light, kSpot, spotLightData, "spotLightData", ZiSpotLight_GetData);
}

TVgStatus VgSpotLight_SetCastShadowsState(TVgObject light, TVgBoolean castsShadows) {
    if (!iCheck_Kind(light, kSpot)) return kVgFailure;
    return iSetKindField(light, ZiSpotLight_GetPrivate, &TSpot::castsShadows, castsShadows);
}

TVgStatus VgSpotLight_SetAttenuation(TVgObject light, TVgAttenuationType attenuation) {
    if (!iCheck_Kind(light, kSpot)) return kVgFailure;
    return iSetKindField(light, ZiSpotLight_GetPrivate, &TSpot::attenuation, attenuation);
}

TVgStatus VgSpotLight_SetLocation(TVgObject light, const TVgPoint3D *location) {
    return iSetKindLocation(light, kSpot, ZiSpotLight_GetPrivate, location);
}

TVgStatus VgSpotLight_SetDirection(TVgObject light, const TVgVector3D *direction) {
    return iSetKindDirection(light, kSpot, ZiSpotLight_GetPrivate, direction);
}

TVgStatus VgSpotLight_SetHotAngle(TVgObject light, float hotAngle) {
    return iSetAngle(light, &TSpot::hotAngle, hotAngle, "hotAngle");
}

TVgStatus VgSpotLight_SetOuterAngle(TVgObject light, float outerAngle) {
    return iSetAngle(light, &TSpot::outerAngle, outerAngle, "outerAngle");
}

TVgStatus VgSpotLight_SetFallOff(TVgObject light, TVgFallOffType fallOff) {
    if (!iCheck_Kind(light, kSpot)) return kVgFailure;
    return iSetKindField(light, ZiSpotLight_GetPrivate, &TSpot::fallOff, fallOff);
}

TVgStatus VgSpotLight_SetData(TVgObject light, const TVgSpotLightData *spotLightData) {
    return iSetData(light, kSpot, spotLightData, "spotLightData", ZiSpotLight_CheckData, ZiSpotLight_SetData);
}

}  // extern "C"
