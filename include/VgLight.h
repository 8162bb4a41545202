/*
 * Lights: whether a light is on, its brightness and colour (the light data
 * every light has), and the ambient, directional, point and spot lights.
 * Renderers read them from the view's light group at the start of a pass.
 */
#ifndef VG_LIGHT_H
#define VG_LIGHT_H

#include "VgShape.h"

VG_EXTERN_C_BEGIN

enum { kVgShapeTypeLight = 'lght' };

/* Multi-character constants have type int and a value that C leaves to the compiler. The usual
   packing puts the first character in the highest byte, so 'ambn' is 0x616D626E. Compare with
   these names and not with numbers, above all in stored data. */
enum {
    kVgLightTypeAmbient = 'ambn',
    kVgLightTypeDirectional = 'drct',
    kVgLightTypePoint = 'pntl',
    kVgLightTypeSpot = 'spot'
};

/* The uint32_t typedef fixes the field's width whatever size the compiler picks for the enum, but
   it also means that the compiler accepts a value outside the list. */
typedef uint32_t TVgAttenuationType;
enum {
    kVgAttenuationTypeNone = 0,
    kVgAttenuationTypeInverseDistance = 1,
    kVgAttenuationTypeInverseDistanceSquared = 2
};

typedef uint32_t TVgFallOffType;
/* As with attenuation, none is 0, so a zero-filled spot light record has neither attenuation nor
   fall-off. */
enum { kVgFallOffTypeNone = 0, kVgFallOffTypeLinear = 1, kVgFallOffTypeExponential = 2, kVgFallOffTypeCosine = 3 };

/* The directional, point and spot records each hold this one as their first member, so in C a
   pointer to such a record, suitably converted, also points to its TVgLightData. Keep it first
   when adding fields. */
typedef struct TVgLightData {
    TVgBoolean isOn;
    float brightness; /* nominally 0 to 1 */
    TVgColorRGB color;
} TVgLightData;

/* There is no location or attenuation here: the light arrives from the same direction and equally
   strong everywhere. */
typedef struct TVgDirectionalLightData {
    TVgLightData lightData;
    TVgBoolean castsShadows;
    /* Shading formulas usually want the vector towards the light, which is the negated direction.
       Light travelling along (0, -1, 0) meets a surface with normal (0, 1, 0) at a dot product of
       -1, or 1 once negated, which is full light. */
    TVgVector3D direction; /* the direction the light travels, as given */
} TVgDirectionalLightData;

typedef struct TVgPointLightData {
    TVgLightData lightData;
    TVgBoolean castsShadows;
    TVgAttenuationType attenuation;
    TVgPoint3D location;
} TVgPointLightData;

typedef struct TVgSpotLightData {
    TVgLightData lightData;
    TVgBoolean castsShadows;
    TVgAttenuationType attenuation;
    TVgPoint3D location;
    /* Same sense as the directional light's direction: negate it to get a vector pointing back
       towards the light. */
    TVgVector3D direction; /* the cone's axis, pointing away from the light */
    /* Being measured from the axis, this is half the cone's width: 0.5 describes a hot cone 1
       radian across. */
    float hotAngle; /* radians from the axis, 0 to kVgPiOver2 */
    float outerAngle; /* radians from the axis, hotAngle to kVgPiOver2 */
    /* Concerns the band between hotAngle and outerAngle; when the two are equal there is no band
       left to fade across. */
    TVgFallOffType fallOff;
} TVgSpotLightData;

VG3D_API TVgObjectType VgLight_GetType(TVgObject light);
VG3D_API TVgStatus VgLight_GetState(TVgObject light, TVgBoolean *isOn);
VG3D_API TVgStatus VgLight_GetBrightness(TVgObject light, float *brightness);
VG3D_API TVgStatus VgLight_GetColor(TVgObject light, TVgColorRGB *color);
VG3D_API TVgStatus VgLight_SetState(TVgObject light, TVgBoolean isOn);
VG3D_API TVgStatus VgLight_SetBrightness(TVgObject light, float brightness);
VG3D_API TVgStatus VgLight_SetColor(TVgObject light, const TVgColorRGB *color);
/* Covers just the part shared by the light types; direction, location, shadows and cone need the
   calls of the specific type. */
VG3D_API TVgStatus VgLight_GetData(TVgObject light, TVgLightData *lightData);
VG3D_API TVgStatus VgLight_SetData(TVgObject light, const TVgLightData *lightData);

VG3D_API TVgObject VgAmbientLight_New(const TVgLightData *lightData);
/* Uses the same record as VgLight_GetData, since an ambient light adds no fields of its own. */
VG3D_API TVgStatus VgAmbientLight_GetData(TVgObject light, TVgLightData *lightData);
VG3D_API TVgStatus VgAmbientLight_SetData(TVgObject light, const TVgLightData *lightData);

VG3D_API TVgObject VgDirectionalLight_New(const TVgDirectionalLightData *directionalLightData);
VG3D_API TVgStatus VgDirectionalLight_GetCastShadowsState(TVgObject light, TVgBoolean *castsShadows);
VG3D_API TVgStatus VgDirectionalLight_GetDirection(TVgObject light, TVgVector3D *direction);
VG3D_API TVgStatus VgDirectionalLight_SetCastShadowsState(TVgObject light, TVgBoolean castsShadows);
VG3D_API TVgStatus VgDirectionalLight_SetDirection(TVgObject light, const TVgVector3D *direction);
VG3D_API TVgStatus VgDirectionalLight_GetData(TVgObject light, TVgDirectionalLightData *directionalLightData);
/* Takes a whole record, nested lightData included, so fill in each field first; to change a few,
   read the record with GetData, edit it and pass it back. */
VG3D_API TVgStatus VgDirectionalLight_SetData(TVgObject light, const TVgDirectionalLightData *directionalLightData);

VG3D_API TVgObject VgPointLight_New(const TVgPointLightData *pointLightData);
VG3D_API TVgStatus VgPointLight_GetCastShadowsState(TVgObject light, TVgBoolean *castsShadows);
VG3D_API TVgStatus VgPointLight_GetAttenuation(TVgObject light, TVgAttenuationType *attenuation);
VG3D_API TVgStatus VgPointLight_GetLocation(TVgObject light, TVgPoint3D *location);
VG3D_API TVgStatus VgPointLight_GetData(TVgObject light, TVgPointLightData *pointLightData);
VG3D_API TVgStatus VgPointLight_SetCastShadowsState(TVgObject light, TVgBoolean castsShadows);
VG3D_API TVgStatus VgPointLight_SetAttenuation(TVgObject light, TVgAttenuationType attenuation);
VG3D_API TVgStatus VgPointLight_SetLocation(TVgObject light, const TVgPoint3D *location);
VG3D_API TVgStatus VgPointLight_SetData(TVgObject light, const TVgPointLightData *pointLightData);

VG3D_API TVgObject VgSpotLight_New(const TVgSpotLightData *spotLightData);
VG3D_API TVgStatus VgSpotLight_GetCastShadowsState(TVgObject light, TVgBoolean *castsShadows);
VG3D_API TVgStatus VgSpotLight_GetAttenuation(TVgObject light, TVgAttenuationType *attenuation);
VG3D_API TVgStatus VgSpotLight_GetLocation(TVgObject light, TVgPoint3D *location);
VG3D_API TVgStatus VgSpotLight_GetDirection(TVgObject light, TVgVector3D *direction);
VG3D_API TVgStatus VgSpotLight_GetHotAngle(TVgObject light, float *hotAngle);
VG3D_API TVgStatus VgSpotLight_GetOuterAngle(TVgObject light, float *outerAngle);
VG3D_API TVgStatus VgSpotLight_GetFallOff(TVgObject light, TVgFallOffType *fallOff);
VG3D_API TVgStatus VgSpotLight_GetData(TVgObject light, TVgSpotLightData *spotLightData);
VG3D_API TVgStatus VgSpotLight_SetCastShadowsState(TVgObject light, TVgBoolean castsShadows);
VG3D_API TVgStatus VgSpotLight_SetAttenuation(TVgObject light, TVgAttenuationType attenuation);
VG3D_API TVgStatus VgSpotLight_SetLocation(TVgObject light, const TVgPoint3D *location);
VG3D_API TVgStatus VgSpotLight_SetDirection(TVgObject light, const TVgVector3D *direction);
/* Mind the order when moving both angles, so that hotAngle never exceeds outerAngle. Going from
   0.2 and 0.4 to 0.6 and 0.8, set the outer angle first; the other way round the light would
   briefly have 0.6 inside 0.4. When narrowing the cone, set the hot angle first. */
VG3D_API TVgStatus VgSpotLight_SetHotAngle(TVgObject light, float hotAngle);
VG3D_API TVgStatus VgSpotLight_SetOuterAngle(TVgObject light, float outerAngle);
VG3D_API TVgStatus VgSpotLight_SetFallOff(TVgObject light, TVgFallOffType fallOff);
/* Carries both angles in one call, so no intermediate pair has to satisfy the hotAngle to
   outerAngle rule. */
VG3D_API TVgStatus VgSpotLight_SetData(TVgObject light, const TVgSpotLightData *spotLightData);

VG_EXTERN_C_END

#endif
