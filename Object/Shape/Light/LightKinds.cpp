/*
 * The directional, point and spot lights: each keeps the light data at its
 * light level and the rest of its public record, in the record's order, as
 * its own instance data. A light whose direction is too short to be
 * normalised is never made and never given such a record.
 */
#include "Object/Shape/Light/Light.h"

#include "VgErrors.h"

#include "IO/ObjectIO.h"
#include "Object/KindFrame.h"
#include "Object/Object.h"
#include "Object/SharedObject.h"

#include <stddef.h>
#include <string.h>

/* A public record is the light data followed by the kind's instance data. */
static_assert(offsetof(TVgDirectionalLightData, castsShadows) == sizeof(TVgLightData) &&
                  sizeof(TVgDirectionalLightData) == sizeof(TVgLightData) + sizeof(TVgDirectionalLightPrivate),
              "directional light record");
static_assert(offsetof(TVgPointLightData, castsShadows) == sizeof(TVgLightData) &&
                  sizeof(TVgPointLightData) == sizeof(TVgLightData) + sizeof(TVgPointLightPrivate),
              "point light record");
static_assert(offsetof(TVgSpotLightData, castsShadows) == sizeof(TVgLightData) &&
                  sizeof(TVgSpotLightData) == sizeof(TVgLightData) + sizeof(TVgSpotLightPrivate),
              "spot light record");

namespace {

TVgXObjectClass gDirectionalClass, gPointClass, gSpotClass;

/* What a light kind says besides the frame's: where its direction lies in
 * its instance data (none for the point light). */
struct TLightKind : TVgKind {
    ptrdiff_t directionOffset;
};

const void *iRecordTail(const void *record) { return (const char *)record + sizeof(TVgLightData); }

bool iDirectionUsable(const TLightKind &kind, const void *privateData) {
    if (kind.directionOffset < 0) return true;
    return ZiLight_TestDirection((const TVgVector3D *)((const char *)privateData + kind.directionOffset));
}

/* The light level has copied the light data; the record is as the kind's
 * constructor gives it (its callers have checked it, or read it from a
 * file) or as 'newo' has checked it. */
TVgStatus iFill(const TVgKind &kind, TVgObject, void *privateData, const void *record) {
    const void *tail = iRecordTail(record);
    if (!iDirectionUsable(static_cast<const TLightKind &>(kind), tail)) return kVgFailure;
    memcpy(privateData, tail, kind.instanceSize);
    return kVgSuccess;
}

TVgXFunctionPointer iFileMethods(const TVgKind &kind, TVgXMethodType methodType) {
    return ZiLightIO_MetaHandler(kind.type, methodType);
}

/* 'newo' checks the record the kind's New takes. */
const TLightKind gDirectional = {
    {&gDirectionalClass, kVgShapeTypeLight, kVgLightTypeDirectional, "DirectionalLight",
     sizeof(TVgDirectionalLightPrivate),
     [](const TVgKind &, const void *r) { return ZiDirectionalLight_CheckData((const TVgDirectionalLightData *)r); },
     iFill, NULL, NULL, NULL, iFileMethods},
    offsetof(TVgDirectionalLightPrivate, direction)};
const TLightKind gPoint = {
    {&gPointClass, kVgShapeTypeLight, kVgLightTypePoint, "PointLight", sizeof(TVgPointLightPrivate),
     [](const TVgKind &, const void *r) { return ZiPointLight_CheckData((const TVgPointLightData *)r); }, iFill, NULL,
     NULL, NULL, iFileMethods},
    -1};
const TLightKind gSpot = {
    {&gSpotClass, kVgShapeTypeLight, kVgLightTypeSpot, "SpotLight", sizeof(TVgSpotLightPrivate),
     [](const TVgKind &, const void *r) { return ZiSpotLight_CheckData((const TVgSpotLightData *)r); }, iFill, NULL,
     NULL, NULL, iFileMethods},
    offsetof(TVgSpotLightPrivate, direction)};

TVgStatus iGetData(const TLightKind &kind, TVgObject light, void *record) {
    const void *p = ZiKind_GetPrivate(kind, light);
    if (p == NULL || ZiLight_GetData(light, (TVgLightData *)record) != kVgSuccess) return kVgFailure;
    memcpy((char *)record + sizeof(TVgLightData), p, kind.instanceSize);
    return kVgSuccess;
}

/* The direction is tested before anything is stored, so a refused record
 * leaves the light as it was. */
TVgStatus iSetData(const TLightKind &kind, TVgObject light, const void *record) {
    void *p = ZiKind_GetPrivate(kind, light);
    if (p == NULL) return kVgFailure;
    const void *tail = iRecordTail(record);
    if (!iDirectionUsable(kind, tail)) return kVgFailure;
    ZiLight_SetData(light, (const TVgLightData *)record);
    memmove(p, tail, kind.instanceSize);
    ZiShared_Edited(light);
    return kVgSuccess;
}

}  // namespace

extern "C" {

TVgStatus ZiDirectionalLight_RegisterClass(void) { return TVgKindFrame<gDirectional>::Register(); }
TVgStatus ZiPointLight_RegisterClass(void) { return TVgKindFrame<gPoint>::Register(); }
TVgStatus ZiSpotLight_RegisterClass(void) { return TVgKindFrame<gSpot>::Register(); }

TVgObject ZiDirectionalLight_New(const TVgDirectionalLightData *data) {
    return TVgKindFrame<gDirectional>::NewObject(data);
}
TVgObject ZiPointLight_New(const TVgPointLightData *data) { return TVgKindFrame<gPoint>::NewObject(data); }
TVgObject ZiSpotLight_New(const TVgSpotLightData *data) { return TVgKindFrame<gSpot>::NewObject(data); }

TVgDirectionalLightPrivate *ZiDirectionalLight_GetPrivate(TVgObject light) {
    return (TVgDirectionalLightPrivate *)ZiKind_GetPrivate(gDirectional, light);
}
TVgPointLightPrivate *ZiPointLight_GetPrivate(TVgObject light) {
    return (TVgPointLightPrivate *)ZiKind_GetPrivate(gPoint, light);
}
TVgSpotLightPrivate *ZiSpotLight_GetPrivate(TVgObject light) {
    return (TVgSpotLightPrivate *)ZiKind_GetPrivate(gSpot, light);
}

TVgStatus ZiDirectionalLight_GetData(TVgObject light, TVgDirectionalLightData *data) {
    return iGetData(gDirectional, light, data);
}
TVgStatus ZiDirectionalLight_SetData(TVgObject light, const TVgDirectionalLightData *data) {
    return iSetData(gDirectional, light, data);
}
TVgStatus ZiPointLight_GetData(TVgObject light, TVgPointLightData *data) { return iGetData(gPoint, light, data); }
TVgStatus ZiPointLight_SetData(TVgObject light, const TVgPointLightData *data) { return iSetData(gPoint, light, data); }
TVgStatus ZiSpotLight_GetData(TVgObject light, TVgSpotLightData *data) { return iGetData(gSpot, light, data); }
TVgStatus ZiSpotLight_SetData(TVgObject light, const TVgSpotLightData *data) { return iSetData(gSpot, light, data); }

}  // extern "C"
