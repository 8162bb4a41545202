/*
 * The directional, point and spot lights: each keeps the light data at its
 * light level and the rest of its public record, in the record's order, as
 * its own instance data. A light whose direction is too short to be
 * normalised is never made and never given such a record.
 */
#include "Object/Shape/Light/Light.h"

#include "VgErrors.h"

#include "IO/ObjectIO.h"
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

enum { kKindDepth = 3 };

/* What tells the three kinds apart: the class, its type, the size of its
 * instance data and where its direction lies in it (none for the point
 * light). */
struct TLightKind {
    TVgXObjectClass objectClass;
    TVgObjectType type;
    uint32_t privateSize;
    ptrdiff_t directionOffset;
    TVgBoolean (*check)(const void *record); /* the kind's New's, on its whole record */
};

TLightKind gDirectional = {
    NULL, kVgLightTypeDirectional, sizeof(TVgDirectionalLightPrivate), offsetof(TVgDirectionalLightPrivate, direction),
    [](const void *r) { return ZiDirectionalLight_CheckData((const TVgDirectionalLightData *)r); }};
TLightKind gPoint = {NULL, kVgLightTypePoint, sizeof(TVgPointLightPrivate), -1,
                     [](const void *r) { return ZiPointLight_CheckData((const TVgPointLightData *)r); }};
TLightKind gSpot = {NULL, kVgLightTypeSpot, sizeof(TVgSpotLightPrivate), offsetof(TVgSpotLightPrivate, direction),
                    [](const void *r) { return ZiSpotLight_CheckData((const TVgSpotLightData *)r); }};

const void *iRecordTail(const void *record) { return (const char *)record + sizeof(TVgLightData); }

bool iDirectionUsable(const TLightKind &kind, const void *privateData) {
    if (kind.directionOffset < 0) return true;
    return ZiLight_TestDirection((const TVgVector3D *)((const char *)privateData + kind.directionOffset));
}

void *iPrivate(const TLightKind &kind, TVgObject light) {
    if (kind.objectClass == NULL) return NULL;
    return ZiObject_GetFamilyPrivate(light, kKindDepth, kind.type, kind.objectClass->instanceOffset);
}

/* The light level has copied the light data. */
TVgStatus iKind_New(const TLightKind &kind, void *privateData, const void *record) {
    const void *tail = iRecordTail(record);
    if (!iDirectionUsable(kind, tail)) return kVgFailure;
    memcpy(privateData, tail, kind.privateSize);
    return kVgSuccess;
}

TVgStatus iKind_GetData(const TLightKind &kind, TVgObject light, void *record) {
    const void *p = iPrivate(kind, light);
    if (p == NULL || ZiLight_GetData(light, (TVgLightData *)record) != kVgSuccess) return kVgFailure;
    memcpy((char *)record + sizeof(TVgLightData), p, kind.privateSize);
    return kVgSuccess;
}

/* The direction is tested before anything is stored, so a refused record
 * leaves the light as it was. */
TVgStatus iKind_SetData(const TLightKind &kind, TVgObject light, const void *record) {
    void *p = iPrivate(kind, light);
    if (p == NULL) return kVgFailure;
    const void *tail = iRecordTail(record);
    if (!iDirectionUsable(kind, tail)) return kVgFailure;
    ZiLight_SetData(light, (const TVgLightData *)record);
    memmove(p, tail, kind.privateSize);
    ZiShared_Edited(light);
    return kVgSuccess;
}

TVgStatus iKind_Register(TLightKind &kind, const char *name, TVgXMetaHandler metaHandler) {
    kind.objectClass = ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeLight, kind.type, name, metaHandler, NULL, 0,
                                                             kind.privateSize);
    return kind.objectClass ? kVgSuccess : kVgFailure;
}

/* The record as the kind's constructor gives it: its callers have checked
 * it, or read it from a file. */
template <TLightKind &kind>
TVgStatus iFill(TVgObject, void *privateData, const void *parameter) {
    return iKind_New(kind, privateData, parameter);
}

/* 'newo': the record the kind's New takes, with its checks. */
template <TLightKind &kind>
TVgStatus iNewMethod(TVgObject light, void *privateData, const void *parameter) {
    if (!kind.check(parameter)) return kVgFailure;
    return iFill<kind>(light, privateData, parameter);
}

template <TLightKind &kind>
TVgStatus iDuplicateMethod(TVgObject, const void *fromPrivate, TVgObject, void *toPrivate) {
    memcpy(toPrivate, fromPrivate, kind.privateSize);
    return kVgSuccess;
}

template <TLightKind &kind>
TVgXFunctionPointer iMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iNewMethod<kind>;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iDuplicateMethod<kind>;
        default: return ZiLightIO_MetaHandler(kind.type, methodType);
    }
}

}  // namespace

extern "C" {

TVgStatus ZiDirectionalLight_RegisterClass(void) {
    return iKind_Register(gDirectional, "DirectionalLight", iMetaHandler<gDirectional>);
}

TVgStatus ZiPointLight_RegisterClass(void) { return iKind_Register(gPoint, "PointLight", iMetaHandler<gPoint>); }

TVgStatus ZiSpotLight_RegisterClass(void) { return iKind_Register(gSpot, "SpotLight", iMetaHandler<gSpot>); }

TVgObject ZiDirectionalLight_New(const TVgDirectionalLightData *data) {
    return ZiObjectHierarchy_NewObjectWithMethod(gDirectional.objectClass, iFill<gDirectional>, data, __FILE__,
                                                 __LINE__);
}
TVgObject ZiPointLight_New(const TVgPointLightData *data) {
    return ZiObjectHierarchy_NewObjectWithMethod(gPoint.objectClass, iFill<gPoint>, data, __FILE__, __LINE__);
}
TVgObject ZiSpotLight_New(const TVgSpotLightData *data) {
    return ZiObjectHierarchy_NewObjectWithMethod(gSpot.objectClass, iFill<gSpot>, data, __FILE__, __LINE__);
}

TVgDirectionalLightPrivate *ZiDirectionalLight_GetPrivate(TVgObject light) {
    return (TVgDirectionalLightPrivate *)iPrivate(gDirectional, light);
}
TVgPointLightPrivate *ZiPointLight_GetPrivate(TVgObject light) {
    return (TVgPointLightPrivate *)iPrivate(gPoint, light);
}
TVgSpotLightPrivate *ZiSpotLight_GetPrivate(TVgObject light) { return (TVgSpotLightPrivate *)iPrivate(gSpot, light); }

TVgStatus ZiDirectionalLight_GetData(TVgObject light, TVgDirectionalLightData *data) {
    return iKind_GetData(gDirectional, light, data);
}
TVgStatus ZiDirectionalLight_SetData(TVgObject light, const TVgDirectionalLightData *data) {
    return iKind_SetData(gDirectional, light, data);
}
TVgStatus ZiPointLight_GetData(TVgObject light, TVgPointLightData *data) { return iKind_GetData(gPoint, light, data); }
TVgStatus ZiPointLight_SetData(TVgObject light, const TVgPointLightData *data) {
    return iKind_SetData(gPoint, light, data);
}
TVgStatus ZiSpotLight_GetData(TVgObject light, TVgSpotLightData *data) { return iKind_GetData(gSpot, light, data); }
TVgStatus ZiSpotLight_SetData(TVgObject light, const TVgSpotLightData *data) {
    return iKind_SetData(gSpot, light, data);
}

}  // extern "C"
