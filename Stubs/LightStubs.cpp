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

// ZmStub_CheckObjectIs takes a test of the object alone, while ZiLight_IsKind also needs the kind.
// These four functions fix the kind so that they can be passed as that test.
TVgBoolean iIsAmbient(TVgObject light) { return ZiLight_IsKind(light, kVgLightTypeAmbient); }
TVgBoolean iIsDirectional(TVgObject light) { return ZiLight_IsKind(light, kVgLightTypeDirectional); }
TVgBoolean iIsPoint(TVgObject light) { return ZiLight_IsKind(light, kVgLightTypePoint); }
TVgBoolean iIsSpot(TVgObject light) { return ZiLight_IsKind(light, kVgLightTypeSpot); }

// The second argument sets how narrow the check is: ZiLight_IsLight lets any light pass, one of
// the four tests above only its own kind. A refusal is posted under "light" in both cases.
#define ZmCheck_Light(light, isFamily) ZmStub_CheckObjectIs((light), (isFamily), "light")

/* A field of the light level; the edit index stays. */
template <typename T>
TVgStatus iGetLightField(TVgObject light, T TVgLightData::*field, T *value) {
    // The member pointer picks the field, so one body serves every getter of the light level. T is
    // deduced from both the field and the value, so a pointer of the wrong type does not compile.
    return ZiStub_Run([&] {
        *value = ZiLight_GetPrivate(light)->*field;
        // The cast fixes the lambda's return type as TVgStatus.
        return (TVgStatus)kVgSuccess;
    });
}

// The value comes by reference to const, so scalars and whole structures such as the colour go
// through the same code; the assignment copies it into the light.
template <typename T>
TVgStatus iSetLightField(TVgObject light, T TVgLightData::*field, const T &value) {
    // The one step missing against iSetKindField is ZiShared_Edited. Adding it here would make the
    // state, brightness and colour setters all change the edit index.
    return ZiStub_Run([&] {
        ZiLight_GetPrivate(light)->*field = value;
        return (TVgStatus)kVgSuccess;
    });
}

/* A field of a kind; the setters mark the light edited. */
template <typename TPrivate, typename T>
TVgStatus iSetKindField(TVgObject light, TPrivate *(*getPrivate)(TVgObject), T TPrivate::*field, const T &value) {
    // TPrivate ties the accessor to the field: ZiPointLight_GetPrivate with a field of TSpot does
    // not compile. The light's kind, however, is known only at run time, so callers must have
    // checked it before getPrivate is applied.
    return ZiStub_Run([&] {
        getPrivate(light)->*field = value;
        // The mark follows the write and is made on every call, even when the new value equals the
        // old one, because nothing compares them.
        ZiShared_Edited(light);
        return (TVgStatus)kVgSuccess;
    });
}

template <typename TPrivate, typename T>
TVgStatus iGetKindField(TVgObject light, TPrivate *(*getPrivate)(TVgObject), T TPrivate::*field, T *value) {
    // Reading leaves the edit index alone. The caller must have checked the light's kind and the
    // value pointer, as nothing here tests either.
    return ZiStub_Run([&] {
        *value = getPrivate(light)->*field;
        return (TVgStatus)kVgSuccess;
    });
}

// TData is deduced from both the record and the constructor, so a record cannot be paired with
// another kind's constructor. The record must be checked by the caller beforehand.
template <typename TData>
TVgObject iNew(const TData *data, TVgObject (*construct)(const TData *)) {
    // NULL is the answer when the library cannot be entered, and no leave is owed in that case.
    if (!ZiStub_Enter()) return NULL;
    TVgObject light = construct(data);
    ZiStub_Leave();
    return light;
}

/* Answers whether the angle lies in range; posts its name when not. */
bool iAngleInRange(float angle, const char *name) {
    // Both ends belong to the range, so 0 passes and so does kVgPiOver2 itself, while -0.1 is
    // refused. A NaN fails both comparisons and is refused too; turning the test round to look for
    // angles outside the range would let it through.
    if (angle >= 0.0f && angle <= kVgPiOver2) return true;
    ZmError_Post(kVgErrorParameterOutOfRange, name);
    return false;
}

using TDirectional = TVgDirectionalLightPrivate;
using TPoint = TVgPointLightPrivate;
using TSpot = TVgSpotLightPrivate;

}  // namespace

extern "C" {

/* Every light ------------------------------------------------------------- */

TVgObjectType VgLight_GetType(TVgObject light) {
    // Any kind of light passes here, and the answer tells which kind it is. Both returns before
    // the entry succeeds skip ZiStub_Leave.
    if (!ZmCheck_Light(light, ZiLight_IsLight)) return kVgObjectTypeInvalid;
    if (!ZiStub_Enter()) return kVgObjectTypeInvalid;
    TVgObjectType type = ZiLight_GetType(light);
    ZiStub_Leave();
    return type;
}

TVgStatus VgLight_GetState(TVgObject light, TVgBoolean *isOn) {
    // The light-level exports accept all kinds, so a spot light's state is read the same way as an
    // ambient light's.
    if (!ZmCheck_Light(light, ZiLight_IsLight) || !ZmStub_CheckPointer(isOn, "isOn")) return kVgFailure;
    return iGetLightField(light, &TVgLightData::isOn, isOn);
}

TVgStatus VgLight_GetBrightness(TVgObject light, float *brightness) {
    if (!ZmCheck_Light(light, ZiLight_IsLight) || !ZmStub_CheckPointer(brightness, "brightness")) return kVgFailure;
    return iGetLightField(light, &TVgLightData::brightness, brightness);
}

TVgStatus VgLight_GetColor(TVgObject light, TVgColorRGB *color) {
    if (!ZmCheck_Light(light, ZiLight_IsLight) || !ZmStub_CheckPointer(color, "color")) return kVgFailure;
    // The colour is copied out as a whole, so the caller's copy does not follow later changes to
    // the light.
    return iGetLightField(light, &TVgLightData::color, color);
}

TVgStatus VgLight_SetState(TVgObject light, TVgBoolean isOn) {
    if (!ZmCheck_Light(light, ZiLight_IsLight)) return kVgFailure;
    // The value is stored as passed, with no change to the edit index.
    return iSetLightField(light, &TVgLightData::isOn, isOn);
}

/* Checked as for a light that is on, whether it is on or not. */
TVgStatus VgLight_SetBrightness(TVgObject light, float brightness) {
    if (!ZmCheck_Light(light, ZiLight_IsLight)) return kVgFailure;
    // The answer of this check is not used, so the brightness is stored whatever the check finds.
    // The colour setter below returns on a failed check instead.
    ZiLight_CheckBrightness(brightness);
    return iSetLightField(light, &TVgLightData::brightness, brightness);
}

TVgStatus VgLight_SetColor(TVgObject light, const TVgColorRGB *color) {
    if (!ZmCheck_Light(light, ZiLight_IsLight) || !ZmStub_CheckPointer(color, "color")) return kVgFailure;
    // A refused colour ends the call before anything is stored, so the light keeps its former
    // colour.
    if (!ZiLight_CheckColor(color)) return kVgFailure;
    return iSetLightField(light, &TVgLightData::color, *color);
}

TVgStatus VgLight_GetData(TVgObject light, TVgLightData *lightData) {
    if (!ZmCheck_Light(light, ZiLight_IsLight) || !ZmStub_CheckPointer(lightData, "lightData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiLight_GetData(light, lightData); });
}

TVgStatus VgLight_SetData(TVgObject light, const TVgLightData *lightData) {
    if (!ZmCheck_Light(light, ZiLight_IsLight) || !ZmStub_CheckPointer(lightData, "lightData")) return kVgFailure;
    // The pointer was tested above, so the record can be read here. The check runs before the
    // library is entered, and a refusal leaves the light as it was.
    if (!ZiLight_CheckData(lightData)) return kVgFailure;
    return ZiStub_Run([&] { return ZiLight_SetData(light, lightData); });
}

/* Ambient light: its record is the light data ----------------------------- */

TVgObject VgAmbientLight_New(const TVgLightData *lightData) {
    if (!ZmStub_CheckPointer(lightData, "lightData")) return NULL;
    // An ambient light adds no record of its own, so iNew works on TVgLightData directly.
    return iNew(lightData, ZiAmbientLight_New);
}

TVgStatus VgAmbientLight_GetData(TVgObject light, TVgLightData *lightData) {
    // The call below is the same as in VgLight_GetData; the difference is this check, which
    // refuses lights of the other kinds.
    if (!ZmCheck_Light(light, iIsAmbient) || !ZmStub_CheckPointer(lightData, "lightData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiLight_GetData(light, lightData); });
}

TVgStatus VgAmbientLight_SetData(TVgObject light, const TVgLightData *lightData) {
    if (!ZmCheck_Light(light, iIsAmbient) || !ZmStub_CheckPointer(lightData, "lightData")) return kVgFailure;
    // The record check is shared with VgLight_SetData, so the two exports accept the same light
    // data.
    if (!ZiLight_CheckData(lightData)) return kVgFailure;
    return ZiStub_Run([&] { return ZiLight_SetData(light, lightData); });
}

/* Directional light ------------------------------------------------------- */

TVgObject VgDirectionalLight_New(const TVgDirectionalLightData *directionalLightData) {
    if (!ZmStub_CheckPointer(directionalLightData, "directionalLightData")) return NULL;
    // The pointer must pass first, because this check reads the record. A refused record answers
    // NULL before any light is made.
    if (!ZiDirectionalLight_CheckData(directionalLightData)) return NULL;
    return iNew(directionalLightData, ZiDirectionalLight_New);
}

TVgStatus VgDirectionalLight_GetCastShadowsState(TVgObject light, TVgBoolean *castsShadows) {
    if (!ZmCheck_Light(light, iIsDirectional) || !ZmStub_CheckPointer(castsShadows, "castsShadows")) return kVgFailure;
    // The accessor and the field name the directional light's own structure, which is why the kind
    // was checked above and not just that the object is a light.
    return iGetKindField(light, ZiDirectionalLight_GetPrivate, &TDirectional::castsShadows, castsShadows);
}

TVgStatus VgDirectionalLight_GetDirection(TVgObject light, TVgVector3D *direction) {
    if (!ZmCheck_Light(light, iIsDirectional) || !ZmStub_CheckPointer(direction, "direction")) return kVgFailure;
    return iGetKindField(light, ZiDirectionalLight_GetPrivate, &TDirectional::direction, direction);
}

TVgStatus VgDirectionalLight_SetCastShadowsState(TVgObject light, TVgBoolean castsShadows) {
    if (!ZmCheck_Light(light, iIsDirectional)) return kVgFailure;
    // This goes through the kind's setter helper, so unlike the light-level setters it marks the
    // light edited.
    return iSetKindField(light, ZiDirectionalLight_GetPrivate, &TDirectional::castsShadows, castsShadows);
}

TVgStatus VgDirectionalLight_SetDirection(TVgObject light, const TVgVector3D *direction) {
    if (!ZmCheck_Light(light, iIsDirectional) || !ZmStub_CheckPointer(direction, "direction")) return kVgFailure;
    // A direction that fails the unit check is refused and not brought to unit length for the
    // caller, who has to normalise it first.
    if (!ZiLight_CheckUnitDirection(direction)) return kVgFailure;
    return iSetKindField(light, ZiDirectionalLight_GetPrivate, &TDirectional::direction, *direction);
}

TVgStatus VgDirectionalLight_GetData(TVgObject light, TVgDirectionalLightData *directionalLightData) {
    if (!ZmCheck_Light(light, iIsDirectional) || !ZmStub_CheckPointer(directionalLightData, "directionalLightData"))
        return kVgFailure;
    // The whole record is fetched in one entry to the library, where reading it field by field
    // would enter once for each field.
    return ZiStub_Run([&] { return ZiDirectionalLight_GetData(light, directionalLightData); });
}

TVgStatus VgDirectionalLight_SetData(TVgObject light, const TVgDirectionalLightData *directionalLightData) {
    if (!ZmCheck_Light(light, iIsDirectional) || !ZmStub_CheckPointer(directionalLightData, "directionalLightData"))
        return kVgFailure;
    // The record must pass the same check as in VgDirectionalLight_New, so a light cannot be given
    // by this route a record it could not have been made from.
    if (!ZiDirectionalLight_CheckData(directionalLightData)) return kVgFailure;
    return ZiStub_Run([&] { return ZiDirectionalLight_SetData(light, directionalLightData); });
}

/* Point light ------------------------------------------------------------- */

TVgObject VgPointLight_New(const TVgPointLightData *pointLightData) {
    // The || keeps ZiPointLight_CheckData from reading through a NULL pointer; the two tests must
    // stay in this order.
    if (!ZmStub_CheckPointer(pointLightData, "pointLightData") || !ZiPointLight_CheckData(pointLightData)) return NULL;
    return iNew(pointLightData, ZiPointLight_New);
}

TVgStatus VgPointLight_GetCastShadowsState(TVgObject light, TVgBoolean *castsShadows) {
    if (!ZmCheck_Light(light, iIsPoint) || !ZmStub_CheckPointer(castsShadows, "castsShadows")) return kVgFailure;
    // The point light's accessor is needed even though other kinds have a field of the same name,
    // because each kind keeps its own structure.
    return iGetKindField(light, ZiPointLight_GetPrivate, &TPoint::castsShadows, castsShadows);
}

TVgStatus VgPointLight_GetAttenuation(TVgObject light, TVgAttenuationType *attenuation) {
    if (!ZmCheck_Light(light, iIsPoint) || !ZmStub_CheckPointer(attenuation, "attenuation")) return kVgFailure;
    return iGetKindField(light, ZiPointLight_GetPrivate, &TPoint::attenuation, attenuation);
}

TVgStatus VgPointLight_GetLocation(TVgObject light, TVgPoint3D *location) {
    if (!ZmCheck_Light(light, iIsPoint) || !ZmStub_CheckPointer(location, "location")) return kVgFailure;
    return iGetKindField(light, ZiPointLight_GetPrivate, &TPoint::location, location);
}

TVgStatus VgPointLight_GetData(TVgObject light, TVgPointLightData *pointLightData) {
    // The record answered is the point light's own, so a light of another kind is refused before
    // its data is read.
    if (!ZmCheck_Light(light, iIsPoint) || !ZmStub_CheckPointer(pointLightData, "pointLightData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiPointLight_GetData(light, pointLightData); });
}

TVgStatus VgPointLight_SetCastShadowsState(TVgObject light, TVgBoolean castsShadows) {
    if (!ZmCheck_Light(light, iIsPoint)) return kVgFailure;
    return iSetKindField(light, ZiPointLight_GetPrivate, &TPoint::castsShadows, castsShadows);
}

TVgStatus VgPointLight_SetAttenuation(TVgObject light, TVgAttenuationType attenuation) {
    if (!ZmCheck_Light(light, iIsPoint)) return kVgFailure;
    // The attenuation is stored as passed; no check of its value is made at this level.
    return iSetKindField(light, ZiPointLight_GetPrivate, &TPoint::attenuation, attenuation);
}

TVgStatus VgPointLight_SetLocation(TVgObject light, const TVgPoint3D *location) {
    if (!ZmCheck_Light(light, iIsPoint) || !ZmStub_CheckPointer(location, "location")) return kVgFailure;
    // The point is copied into the light, so the caller may reuse its own afterwards. No test of
    // the coordinates is made, unlike a direction, which has to pass the unit check.
    return iSetKindField(light, ZiPointLight_GetPrivate, &TPoint::location, *location);
}

TVgStatus VgPointLight_SetData(TVgObject light, const TVgPointLightData *pointLightData) {
    if (!ZmCheck_Light(light, iIsPoint) || !ZmStub_CheckPointer(pointLightData, "pointLightData")) return kVgFailure;
    // The whole record is checked before the library is entered, so a record with one bad field
    // changes none of the light's fields.
    if (!ZiPointLight_CheckData(pointLightData)) return kVgFailure;
    return ZiStub_Run([&] { return ZiPointLight_SetData(light, pointLightData); });
}

/* Spot light: the angle setters check the range only, not the order of the
 * two angles ------------------------------------------------------------------ */

TVgObject VgSpotLight_New(const TVgSpotLightData *spotLightData) {
    // As with the point light, the pointer test guards the record check that follows it. A NULL
    // answer means a refused record or a failure to enter or to construct.
    if (!ZmStub_CheckPointer(spotLightData, "spotLightData") || !ZiSpotLight_CheckData(spotLightData)) return NULL;
    return iNew(spotLightData, ZiSpotLight_New);
}

TVgStatus VgSpotLight_GetCastShadowsState(TVgObject light, TVgBoolean *castsShadows) {
    if (!ZmCheck_Light(light, iIsSpot) || !ZmStub_CheckPointer(castsShadows, "castsShadows")) return kVgFailure;
    return iGetKindField(light, ZiSpotLight_GetPrivate, &TSpot::castsShadows, castsShadows);
}

TVgStatus VgSpotLight_GetAttenuation(TVgObject light, TVgAttenuationType *attenuation) {
    if (!ZmCheck_Light(light, iIsSpot) || !ZmStub_CheckPointer(attenuation, "attenuation")) return kVgFailure;
    return iGetKindField(light, ZiSpotLight_GetPrivate, &TSpot::attenuation, attenuation);
}

TVgStatus VgSpotLight_GetLocation(TVgObject light, TVgPoint3D *location) {
    if (!ZmCheck_Light(light, iIsSpot) || !ZmStub_CheckPointer(location, "location")) return kVgFailure;
    // The location is copied out, so changing the caller's point does not move the light;
    // VgSpotLight_SetLocation does that.
    return iGetKindField(light, ZiSpotLight_GetPrivate, &TSpot::location, location);
}

TVgStatus VgSpotLight_GetDirection(TVgObject light, TVgVector3D *direction) {
    if (!ZmCheck_Light(light, iIsSpot) || !ZmStub_CheckPointer(direction, "direction")) return kVgFailure;
    return iGetKindField(light, ZiSpotLight_GetPrivate, &TSpot::direction, direction);
}

TVgStatus VgSpotLight_GetHotAngle(TVgObject light, float *hotAngle) {
    if (!ZmCheck_Light(light, iIsSpot) || !ZmStub_CheckPointer(hotAngle, "hotAngle")) return kVgFailure;
    // The angle is answered as stored, in the same unit the setter takes, with no conversion.
    return iGetKindField(light, ZiSpotLight_GetPrivate, &TSpot::hotAngle, hotAngle);
}

TVgStatus VgSpotLight_GetOuterAngle(TVgObject light, float *outerAngle) {
    if (!ZmCheck_Light(light, iIsSpot) || !ZmStub_CheckPointer(outerAngle, "outerAngle")) return kVgFailure;
    // This angle is read on its own and is not compared with the hot angle.
    return iGetKindField(light, ZiSpotLight_GetPrivate, &TSpot::outerAngle, outerAngle);
}

TVgStatus VgSpotLight_GetFallOff(TVgObject light, TVgFallOffType *fallOff) {
    if (!ZmCheck_Light(light, iIsSpot) || !ZmStub_CheckPointer(fallOff, "fallOff")) return kVgFailure;
    return iGetKindField(light, ZiSpotLight_GetPrivate, &TSpot::fallOff, fallOff);
}

TVgStatus VgSpotLight_GetData(TVgObject light, TVgSpotLightData *spotLightData) {
    if (!ZmCheck_Light(light, iIsSpot) || !ZmStub_CheckPointer(spotLightData, "spotLightData")) return kVgFailure;
    return ZiStub_Run([&] { return ZiSpotLight_GetData(light, spotLightData); });
}

TVgStatus VgSpotLight_SetCastShadowsState(TVgObject light, TVgBoolean castsShadows) {
    if (!ZmCheck_Light(light, iIsSpot)) return kVgFailure;
    return iSetKindField(light, ZiSpotLight_GetPrivate, &TSpot::castsShadows, castsShadows);
}

TVgStatus VgSpotLight_SetAttenuation(TVgObject light, TVgAttenuationType attenuation) {
    if (!ZmCheck_Light(light, iIsSpot)) return kVgFailure;
    return iSetKindField(light, ZiSpotLight_GetPrivate, &TSpot::attenuation, attenuation);
}

TVgStatus VgSpotLight_SetLocation(TVgObject light, const TVgPoint3D *location) {
    if (!ZmCheck_Light(light, iIsSpot) || !ZmStub_CheckPointer(location, "location")) return kVgFailure;
    return iSetKindField(light, ZiSpotLight_GetPrivate, &TSpot::location, *location);
}

TVgStatus VgSpotLight_SetDirection(TVgObject light, const TVgVector3D *direction) {
    if (!ZmCheck_Light(light, iIsSpot) || !ZmStub_CheckPointer(direction, "direction")) return kVgFailure;
    // The test is the one the directional light uses, and it comes before the write, so a refused
    // direction neither changes the light nor marks it edited.
    if (!ZiLight_CheckUnitDirection(direction)) return kVgFailure;
    return iSetKindField(light, ZiSpotLight_GetPrivate, &TSpot::direction, *direction);
}

TVgStatus VgSpotLight_SetHotAngle(TVgObject light, float hotAngle) {
    // The light is checked before the angle, so a call with both wrong reports the light. With the
    // outer angle at 0.5, a hot angle of 1.0 is still accepted and the outer angle stays at 0.5,
    // because each angle is tested only against the fixed range.
    if (!ZmCheck_Light(light, iIsSpot) || !iAngleInRange(hotAngle, "hotAngle")) return kVgFailure;
    return iSetKindField(light, ZiSpotLight_GetPrivate, &TSpot::hotAngle, hotAngle);
}

TVgStatus VgSpotLight_SetOuterAngle(TVgObject light, float outerAngle) {
    // Lowering the outer angle does not pull the hot angle down with it. A caller moving both has
    // to set both, and can do so in either order since neither call looks at the other field.
    if (!ZmCheck_Light(light, iIsSpot) || !iAngleInRange(outerAngle, "outerAngle")) return kVgFailure;
    return iSetKindField(light, ZiSpotLight_GetPrivate, &TSpot::outerAngle, outerAngle);
}

TVgStatus VgSpotLight_SetFallOff(TVgObject light, TVgFallOffType fallOff) {
    if (!ZmCheck_Light(light, iIsSpot)) return kVgFailure;
    // The fall-off is stored as passed and the light is marked edited.
    return iSetKindField(light, ZiSpotLight_GetPrivate, &TSpot::fallOff, fallOff);
}

TVgStatus VgSpotLight_SetData(TVgObject light, const TVgSpotLightData *spotLightData) {
    if (!ZmCheck_Light(light, iIsSpot) || !ZmStub_CheckPointer(spotLightData, "spotLightData")) return kVgFailure;
    // This is the check the constructor uses, applied to the record as a whole, whereas the single
    // setters above test at most their own value.
    if (!ZiSpotLight_CheckData(spotLightData)) return kVgFailure;
    // All fields go to the library in one call, which suits changes to several fields that belong
    // together, such as the two angles.
    return ZiStub_Run([&] { return ZiSpotLight_SetData(light, spotLightData); });
}

}  // extern "C"
