/*
 * Illumination shaders: how lights shade the surfaces that follow. The
 * class says it all (Phong, Lambert, or no lighting); the family's view
 * state starts each view with a NULL illumination of its own. The lights
 * that follow an illumination shader in a scene file are kept with it.
 */
#include "Object/Shape/Shader/Shader.h"

#include "VgObject.h"

#include "IO/ObjectIO.h"
#include "Object/Object.h"
#include "Object/Set.h"
#include "Object/SharedObject.h"

namespace {

enum { kIlluminationDepth = 3 };

TVgXObjectClass gIlluminationClass, gPhongClass, gLambertClass, gNULLClass;

TVgObject *iLightGroup(TVgObject shader) {
    if (gIlluminationClass == NULL) return NULL;
    return (TVgObject *)ZiObject_GetFamilyPrivate(shader, kIlluminationDepth, kVgShaderTypeIllumination,
                                                  gIlluminationClass->instanceOffset);
}

TVgStatus iIllumination_New(TVgObject, void *privateData, const void *) {
    *(TVgObject *)privateData = NULL;
    return kVgSuccess;
}

/* A duplicate has no light group: the lights that shade a scene are the
 * view's. */
TVgStatus iIllumination_Duplicate(TVgObject, const void *, TVgObject, void *copyPrivate) {
    *(TVgObject *)copyPrivate = NULL;
    return kVgSuccess;
}

void iIllumination_Delete(TVgObject, void *privateData) { ZiShared_ReleaseHeld((TVgObject *)privateData); }

/* A view without an illumination shader of its own uses a NULL one. */
TVgStatus iIlluminationState_Init(TVgObject, void *state) {
    *(TVgObject *)state = ZiNULLIllumination_New();
    return *(TVgObject *)state ? kVgSuccess : kVgFailure;
}

TVgXFunctionPointer iIllumination_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iIllumination_New;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iIllumination_Duplicate;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iIllumination_Delete;
        case kVgXMethodTypeShapeStateSize: return VgXMethod_FromValue(sizeof(TVgObject));
        case kVgXMethodTypeShapeStateInit: return (TVgXFunctionPointer)iIlluminationState_Init;
        case kVgXMethodTypeShapeStatePush: return (TVgXFunctionPointer)ZiShaderState_Push;
        case kVgXMethodTypeShapeStateSet: return (TVgXFunctionPointer)ZiShaderState_Set;
        case kVgXMethodTypeShapeStateGet: return (TVgXFunctionPointer)ZiShaderState_Get;
        case kVgXMethodTypeShapeStateDelete: return (TVgXFunctionPointer)ZiShaderState_Delete;
        default: return NULL;
    }
}

/* The kinds hold nothing of their own: a duplicate is a shader of the same
 * kind, whose shader level copies the (u, v) transform and boundaries. */
TVgStatus iLeaf_Duplicate(TVgObject, const void *, TVgObject, void *) { return kVgSuccess; }

TVgXFunctionPointer iLeaf_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iLeaf_Duplicate;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        default: return ZiShaderIO_MetaHandler(kVgShaderTypeIllumination, methodType);
    }
}

TVgXObjectClass iRegisterLeaf(TVgObjectType type, const char *name, TVgXMetaHandler metaHandler) {
    TVgObjectClassData data;
    ZiObjectClassData_InitSimple(&data, type, name, metaHandler);
    return ZiObjectHierarchy_RegisterClassFromData(kVgShaderTypeIllumination, &data);
}

}  // namespace

extern "C" {

TVgStatus ZiIlluminationShader_RegisterClass(void) {
    gIlluminationClass =
        ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeShader, kVgShaderTypeIllumination, "IlluminationShader",
                                              iIllumination_MetaHandler, NULL, 0, sizeof(TVgObject));
    if (gIlluminationClass == NULL) return kVgFailure;
    gPhongClass = iRegisterLeaf(kVgIlluminationTypePhong, "PhongIllumination", iLeaf_MetaHandler);
    if (gPhongClass == NULL) return kVgFailure;
    gLambertClass = iRegisterLeaf(kVgIlluminationTypeLambert, "LambertIllumination", iLeaf_MetaHandler);
    if (gLambertClass == NULL) return kVgFailure;
    gNULLClass = iRegisterLeaf(kVgIlluminationTypeNULL, "NULLIllumination", iLeaf_MetaHandler);
    return gNULLClass ? kVgSuccess : kVgFailure;
}

TVgObject ZiPhongIllumination_New(void) { return ZmObject_New(gPhongClass, NULL); }
TVgObject ZiLambertIllumination_New(void) { return ZmObject_New(gLambertClass, NULL); }
TVgObject ZiNULLIllumination_New(void) { return ZmObject_New(gNULLClass, NULL); }

TVgStatus ZiIlluminationShader_GetLightGroup(TVgObject shader, TVgObject *lightGroup) {
    TVgObject *held = iLightGroup(shader);
    *lightGroup = held ? ZiShared_GetReferenceOrNull(*held) : NULL;
    return held ? kVgSuccess : kVgFailure;
}

TVgStatus ZiIlluminationShader_SetLightGroup(TVgObject shader, TVgObject lightGroup) {
    TVgObject *held = iLightGroup(shader);
    if (held == NULL) return kVgFailure;
    ZiShared_ReplaceHeld(held, lightGroup);
    return kVgSuccess;
}

}  // extern "C"
