/*
 * The shader base class (the (u, v) transform and boundaries every shader
 * has, and submission to a view), the view state both shader families keep
 * (one reference to the current shader), the surface shader and its one
 * kind, the texture shader, which holds a texture; and the registration of
 * the whole shader family.
 */
#include "Object/Shape/Shader/Shader.h"

#include "VgObject.h"

#include "IO/ObjectIO.h"
#include "Math/Matrix.h"
#include "Object/Object.h"
#include "Object/Set.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Shape.h"
#include "Object/Shape/Texture/Texture.h"
#include "Object/View/ViewRenderer.h"
#include "System/Memory.h"

TVgXObjectClass ZgShaderClass;

namespace {

enum { kShaderDepth = 2, kFamilyDepth = 3, kKindDepth = 4 };

TVgXObjectClass gSurfaceShaderClass, gTextureShaderClass;

/* The class's type at a depth when the type above it is the one given. */
TVgObjectType iTypeBelow(TVgObject object, uint32_t depth, TVgObjectType above) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    if (c == NULL || c->nTypes <= depth || c->types[depth - 1] != above) return 0;
    if (depth - 1 == kShaderDepth && c->types[kShaderDepth - 1] != kVgSharedTypeShape) return 0;
    return c->types[depth];
}

/* The shader level ------------------------------------------------------------------ */

/* A shader is one of the families' kinds: the base makes none of its own. */
TVgStatus iShader_New(TVgObject shader, void *privateData, const void *) {
    if (ZiObject_RefuseOwnObjects(shader, ZgShaderClass) != kVgSuccess) return kVgFailure;
    *(TVgShaderPrivate *)privateData = {NULL, kVgShaderUVBoundaryWrap, kVgShaderUVBoundaryWrap};
    return kVgSuccess;
}

void iShader_Delete(TVgObject, void *privateData) {
    TVgShaderPrivate *p = (TVgShaderPrivate *)privateData;
    ZiMemory_Free(p->uvTransform);
    p->uvTransform = NULL;
}

/* The copy gets a matrix of its own. It runs also on a copy that the leaf
 * made with its constructor, whose matrix is none yet. */
TVgStatus iShader_Duplicate(TVgObject, const void *sourcePrivate, TVgObject, void *copyPrivate) {
    const TVgShaderPrivate *from = (const TVgShaderPrivate *)sourcePrivate;
    TVgShaderPrivate *to = (TVgShaderPrivate *)copyPrivate;
    *to = {NULL, from->uBoundary, from->vBoundary};
    if (from->uvTransform == NULL) return kVgSuccess;
    to->uvTransform = (TVgMatrix3x3 *)ZiMemory_Allocate(sizeof(TVgMatrix3x3));
    if (to->uvTransform == NULL) return kVgFailure;
    *to->uvTransform = *from->uvTransform;
    return kVgSuccess;
}

/* The boundaries and the UV transform travel in files as records of their
 * own. */
TVgXFunctionPointer iShader_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iShader_New;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iShader_Delete;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iShader_Duplicate;
        case kVgXMethodTypeObjectSubmit: return (TVgXFunctionPointer)ZiShader_Submit;
        default: return ZiShaderIO_MetaHandler(kVgShapeTypeShader, methodType);
    }
}

TVgXFunctionPointer iShader_VirtualMetaHandler(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeObjectSubmit ? (TVgXFunctionPointer)ZiShader_Submit : NULL;
}

/* Surface shaders: no surface shader until one is submitted. */
TVgStatus iSurfaceState_Init(TVgObject, void *state) {
    *(TVgObject *)state = NULL;
    return kVgSuccess;
}

TVgXFunctionPointer iSurfaceShader_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeShapeStateSize: return VgXMethod_FromValue(sizeof(TVgObject));
        case kVgXMethodTypeShapeStateInit: return (TVgXFunctionPointer)iSurfaceState_Init;
        case kVgXMethodTypeShapeStatePush: return (TVgXFunctionPointer)ZiShaderState_Push;
        case kVgXMethodTypeShapeStateSet: return (TVgXFunctionPointer)ZiShaderState_Set;
        case kVgXMethodTypeShapeStateGet: return (TVgXFunctionPointer)ZiShaderState_Get;
        case kVgXMethodTypeShapeStateDelete: return (TVgXFunctionPointer)ZiShaderState_Delete;
        default: return NULL;
    }
}

/* The texture shader ------------------------------------------------------------------ */

TVgObject *iTexture(TVgObject shader) {
    if (gTextureShaderClass == NULL) return NULL;
    return (TVgObject *)ZiObject_GetFamilyPrivate(shader, kKindDepth, kVgSurfaceShaderTypeTexture,
                                                  gTextureShaderClass->instanceOffset);
}

/* The parameter points to the texture reference, which the scene file
 * reader gives as NULL and fills in once it has read the texture. */
TVgStatus iTextureShader_Fill(TVgObject, void *privateData, const void *parameter) {
    *(TVgObject *)privateData = ZiShared_GetReferenceOrNull(*(const TVgObject *)parameter);
    return kVgSuccess;
}

/* 'newo': the texture the shader's New takes, which must be one. */
TVgStatus iTextureShader_New(TVgObject shader, void *privateData, const void *parameter) {
    if (!ZiObject_CheckRecordGiven(parameter, "texture")) return kVgFailure;
    const TVgObject texture = *(const TVgObject *)parameter;
    if (!ZiObject_IsLive(texture) || !ZiTexture_IsTexture(texture)) {
        ZmObject_PostInvalid(texture, "texture");
        return kVgFailure;
    }
    return iTextureShader_Fill(shader, privateData, parameter);
}

/* A duplicate holds a duplicate of the texture, never the same one. */
TVgStatus iTextureShader_Duplicate(TVgObject, const void *sourcePrivate, TVgObject, void *copyPrivate) {
    TVgObject texture = *(const TVgObject *)sourcePrivate;
    *(TVgObject *)copyPrivate = texture ? ZiObjectHierarchy_DuplicateObject(texture) : NULL;
    return texture == NULL || *(TVgObject *)copyPrivate ? kVgSuccess : kVgFailure;
}

void iTextureShader_Delete(TVgObject, void *privateData) { ZiShared_ReleaseHeld((TVgObject *)privateData); }

TVgXFunctionPointer iTextureShader_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iTextureShader_New;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iTextureShader_Duplicate;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iTextureShader_Delete;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        default: return ZiShaderIO_MetaHandler(kVgSurfaceShaderTypeTexture, methodType);
    }
}

}  // namespace

extern "C" {

/* Registration ------------------------------------------------------------------------ */

TVgStatus ZiShader_RegisterClass(void) {
    ZgShaderClass =
        ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, kVgShapeTypeShader, "Shader", iShader_MetaHandler,
                                              iShader_VirtualMetaHandler, 0, sizeof(TVgShaderPrivate));
    if (ZgShaderClass == NULL || ZiIlluminationShader_RegisterClass() != kVgSuccess) return kVgFailure;
    gSurfaceShaderClass = ZiObjectHierarchy_RegisterClassByType(
        kVgShapeTypeShader, kVgShaderTypeSurface, "SurfaceShader", iSurfaceShader_MetaHandler, NULL, 0, 0);
    if (gSurfaceShaderClass == NULL) return kVgFailure;
    gTextureShaderClass =
        ZiObjectHierarchy_RegisterClassByType(kVgShaderTypeSurface, kVgSurfaceShaderTypeTexture, "TextureShader",
                                              iTextureShader_MetaHandler, NULL, 0, sizeof(TVgObject));
    return gTextureShaderClass ? kVgSuccess : kVgFailure;
}

/* Family tests ---------------------------------------------------------------------------- */

TVgBoolean ZiShader_IsShader(TVgObject object) { return ZiShape_IsOfFamily(object, kVgShapeTypeShader); }

TVgObjectType ZiShader_GetType(TVgObject shader) { return iTypeBelow(shader, kFamilyDepth, kVgShapeTypeShader); }

TVgObjectType ZiSurfaceShader_GetType(TVgObject shader) {
    return ZiShader_GetType(shader) == kVgShaderTypeSurface ? iTypeBelow(shader, kKindDepth, kVgShaderTypeSurface) : 0;
}

TVgObjectType ZiIlluminationShader_GetType(TVgObject shader) {
    return ZiShader_GetType(shader) == kVgShaderTypeIllumination
               ? iTypeBelow(shader, kKindDepth, kVgShaderTypeIllumination)
               : 0;
}

TVgBoolean ZiShader_IsSurfaceShader(TVgObject object) {
    return ZiShader_GetType(object) == kVgShaderTypeSurface ? kVgTrue : kVgFalse;
}

TVgBoolean ZiShader_IsTextureShader(TVgObject object) {
    return ZiSurfaceShader_GetType(object) == kVgSurfaceShaderTypeTexture ? kVgTrue : kVgFalse;
}

TVgBoolean ZiShader_IsIlluminationShader(TVgObject object) {
    return ZiShader_GetType(object) == kVgShaderTypeIllumination ? kVgTrue : kVgFalse;
}

TVgShaderPrivate *ZiShader_GetPrivate(TVgObject shader) {
    if (ZgShaderClass == NULL) return NULL;
    return (TVgShaderPrivate *)ZiObject_GetFamilyPrivate(shader, kShaderDepth, kVgShapeTypeShader,
                                                         ZgShaderClass->instanceOffset);
}

/* The shader level ---------------------------------------------------------------------- */

TVgStatus ZiShader_SetUVTransform(TVgObject shader, const TVgMatrix3x3 *uvTransform) {
    TVgShaderPrivate *p = ZiShader_GetPrivate(shader);
    if (p == NULL) return kVgFailure;
    if (p->uvTransform == NULL) {
        p->uvTransform = (TVgMatrix3x3 *)ZiMemory_Allocate(sizeof(TVgMatrix3x3));
        if (p->uvTransform == NULL) return kVgFailure;
    }
    *p->uvTransform = *uvTransform;
    ZiShared_Edited(shader);
    return kVgSuccess;
}

TVgStatus ZiShader_GetUVTransform(TVgObject shader, TVgMatrix3x3 *uvTransform) {
    const TVgShaderPrivate *p = ZiShader_GetPrivate(shader);
    if (p == NULL) return kVgFailure;
    if (p->uvTransform)
        *uvTransform = *p->uvTransform;
    else
        ZiMatrix3x3_SetIdentity(uvTransform);
    return kVgSuccess;
}

/* No shader class gives public data. */
TVgStatus ZiShader_Submit(TVgObject shader, TVgObject view) {
    return ZiView_SubmitShader(view, shader->header.objectClass, shader, ZiObject_PeekData(shader));
}

/* The state of both families: each element holds a reference of its own,
 * so a shader may be disposed right after it is submitted. */
TVgStatus ZiShaderState_Push(TVgObject, void *, void *newState, TVgXObjectClass, TVgObject object, const void *) {
    *(TVgObject *)newState = ZiShared_GetReferenceOrNull(object);
    return kVgSuccess;
}

TVgStatus ZiShaderState_Set(TVgObject, void *state, TVgXObjectClass, TVgObject object, const void *) {
    ZiShared_ReplaceHeld((TVgObject *)state, object);
    return kVgSuccess;
}

TVgStatus ZiShaderState_Get(TVgObject, void *state, void *destination) {
    *(TVgObject *)destination = ZiShared_GetReferenceOrNull(*(TVgObject *)state);
    return kVgSuccess;
}

void ZiShaderState_Delete(TVgObject, void *state) { ZiShared_ReleaseHeld((TVgObject *)state); }

/* Texture shaders --------------------------------------------------------------------------- */

TVgObject ZiTextureShader_New(TVgObject texture) {
    if (gTextureShaderClass == NULL) return NULL;
    return ZiObjectHierarchy_NewObjectWithMethod(gTextureShaderClass, iTextureShader_Fill, &texture, __FILE__,
                                                 __LINE__);
}

TVgStatus ZiTextureShader_GetTexture(TVgObject shader, TVgObject *texture) {
    TVgObject *held = iTexture(shader);
    *texture = held ? ZiShared_GetReferenceOrNull(*held) : NULL;
    return held ? kVgSuccess : kVgFailure;
}

TVgStatus ZiTextureShader_SetTexture(TVgObject shader, TVgObject texture) {
    TVgObject *held = iTexture(shader);
    if (held == NULL) return kVgFailure;
    ZiShared_Edited(shader);
    ZiShared_ReplaceHeld(held, texture);
    return kVgSuccess;
}

}  // extern "C"
