/*
 * Lights inside the library: the light level that holds every light's data,
 * the instance data of the directional, point and spot lights (their public
 * record without the light data, in the same order), the checks the
 * exported constructors and setters make, and the internal constructors the
 * scene file readers use.
 */
#ifndef ZI_OBJECT_LIGHT_H
#define ZI_OBJECT_LIGHT_H

#include "VgLight.h"

#include "Object/ObjectHierarchy.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgDirectionalLightPrivate {
    TVgBoolean castsShadows;
    TVgVector3D direction;
} TVgDirectionalLightPrivate;

typedef struct TVgPointLightPrivate {
    TVgBoolean castsShadows;
    TVgAttenuationType attenuation;
    TVgPoint3D location;
} TVgPointLightPrivate;

typedef struct TVgSpotLightPrivate {
    TVgBoolean castsShadows;
    TVgAttenuationType attenuation;
    TVgPoint3D location;
    TVgVector3D direction;
    float hotAngle;
    float outerAngle;
    TVgFallOffType fallOff;
} TVgSpotLightPrivate;

extern TVgXObjectClass ZgLightClass;

/* The light level -------------------------------------------------------------- */
TVgXFunctionPointer ZiLight_MetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiLight_VirtualMetaHandler(TVgXMethodType methodType);
TVgStatus ZiLight_Submit(TVgObject light, TVgObject view);

/* True for a valid object whose class path is 'shap' then 'lght'. */
TVgBoolean ZiLight_IsLight(TVgObject object);
/* True for a light whose type below 'lght' is the kind. */
TVgBoolean ZiLight_IsKind(TVgObject object, TVgObjectType kind);
/* The type below 'lght', 0 for anything else. */
TVgObjectType ZiLight_GetType(TVgObject light);
TVgLightData *ZiLight_GetPrivate(TVgObject light);
/* Copy the common light data out of or into a light of any kind; neither
 * changes the edit index. */
TVgStatus ZiLight_GetData(TVgObject light, TVgLightData *lightData);
TVgStatus ZiLight_SetData(TVgObject light, const TVgLightData *lightData);

/* The checks of the exported functions; each posts what it finds and answers
 * false when the call must fail. The light data check tests the colour and
 * brightness only of a light that is on. */
TVgBoolean ZiLight_CheckData(const TVgLightData *lightData);
TVgBoolean ZiLight_CheckColor(const TVgColorRGB *color);
void ZiLight_CheckBrightness(float brightness);
TVgBoolean ZiLight_CheckUnitDirection(const TVgVector3D *direction);
TVgBoolean ZiDirectionalLight_CheckData(const TVgDirectionalLightData *data);
TVgBoolean ZiPointLight_CheckData(const TVgPointLightData *data);
TVgBoolean ZiSpotLight_CheckData(const TVgSpotLightData *data);
/* The implementation's own test, made on any light, on or off: a direction
 * too short to be normalised posts -28475 and fails. */
TVgBoolean ZiLight_TestDirection(const TVgVector3D *direction);

/* The kinds -------------------------------------------------------------------- */
/* The ambient light's constructor makes the light through its class, whose
 * 'newo' checks the light data as its New does (posting what it refuses);
 * the others copy a record their callers have checked (or read), which
 * their classes' 'newo' checks as the kinds' New do. */
TVgObject ZiAmbientLight_New(const TVgLightData *lightData);
TVgObject ZiDirectionalLight_New(const TVgDirectionalLightData *data);
TVgObject ZiPointLight_New(const TVgPointLightData *data);
TVgObject ZiSpotLight_New(const TVgSpotLightData *data);

TVgDirectionalLightPrivate *ZiDirectionalLight_GetPrivate(TVgObject light);
TVgPointLightPrivate *ZiPointLight_GetPrivate(TVgObject light);
TVgSpotLightPrivate *ZiSpotLight_GetPrivate(TVgObject light);

/* The whole records. The setters mark the light edited; the directional and
 * spot setters test the direction first and change nothing when it fails. */
TVgStatus ZiDirectionalLight_GetData(TVgObject light, TVgDirectionalLightData *data);
TVgStatus ZiDirectionalLight_SetData(TVgObject light, const TVgDirectionalLightData *data);
TVgStatus ZiPointLight_GetData(TVgObject light, TVgPointLightData *data);
TVgStatus ZiPointLight_SetData(TVgObject light, const TVgPointLightData *data);
TVgStatus ZiSpotLight_GetData(TVgObject light, TVgSpotLightData *data);
TVgStatus ZiSpotLight_SetData(TVgObject light, const TVgSpotLightData *data);

TVgStatus ZiAmbientLight_RegisterClass(void);
TVgStatus ZiDirectionalLight_RegisterClass(void);
TVgStatus ZiPointLight_RegisterClass(void);
TVgStatus ZiSpotLight_RegisterClass(void);

#ifdef __cplusplus
}
#endif

#endif
