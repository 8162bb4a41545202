/*
 * The transform base class: the getMatrix method of each transform class,
 * the one view state every transform kind shares (local-to-world with its
 * inverse, inverse transpose and camera products, computed when asked for
 * and cached under validity bits), and the renderer's matrix updates.
 */
#include "Object/Shape/Transform/Transform.h"

#include "VgErrors.h"
#include "VgObject.h"

#include "Math/Matrix.h"
#include "Object/Object.h"
#include "Object/Shape/Shape.h"
#include "Object/Set.h"
#include "Object/View/View.h"
#include "Object/View/ViewRenderer.h"
#include "Object/View/ViewStack.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

#include <string.h>

TVgXObjectClass ZgTransformClass;

namespace {

enum { kTransformDepth = 2, kKindDepth = 3 };

TVgTransformState *iCurrentState(TVgObject view) {
    if (ZgTransformClass == NULL) return NULL;
    return (TVgTransformState *)ZiViewStack_GetStatePointer(view, ZgTransformClass);
}

/* Brings the cached matrix of one bit up to date (after the camera check);
 * a failure leaves the bit clear, so the next query tries again. */
bool iState_Ensure(TVgObject view, TVgTransformState *s, uint32_t bit) {
    if (bit == ZcTransformState_LocalToWorld || (s->validFlags & bit)) return true;
    TVgMatrix4x4 camera;
    switch (bit) {
        case ZcTransformState_Inverse:
            if (ZiMatrix4x4_Invert(&s->localToWorld, &s->localToWorldInverse) == NULL) return false;
            break;
        case ZcTransformState_InverseTranspose:
            if (!iState_Ensure(view, s, ZcTransformState_Inverse)) return false;
            ZiMatrix4x4_Transpose(&s->localToWorldInverse, &s->localToWorldInverseTranspose);
            break;
        case ZcTransformState_LocalToCamera:
            if (ZiView_GetWorldToCameraMatrix(view, &camera) != kVgSuccess) return false;
            ZiMatrix4x4_Multiply(&s->localToWorld, &camera, &s->localToCamera);
            break;
        case ZcTransformState_LocalToFrustum:
            if (ZiView_GetWorldToFrustumMatrix(view, &camera) != kVgSuccess) return false;
            ZiMatrix4x4_Multiply(&s->localToWorld, &camera, &s->localToFrustum);
            break;
        case ZcTransformState_WorldToFrustum:
            if (ZiView_GetWorldToFrustumMatrix(view, &s->worldToFrustum) != kVgSuccess) return false;
            break;
        default: return false;
    }
    s->validFlags |= bit;
    return true;
}

const TVgMatrix4x4 *iState_Matrix(const TVgTransformState *s, uint32_t bit) {
    switch (bit) {
        case ZcTransformState_LocalToWorld: return &s->localToWorld;
        case ZcTransformState_Inverse: return &s->localToWorldInverse;
        case ZcTransformState_InverseTranspose: return &s->localToWorldInverseTranspose;
        case ZcTransformState_LocalToCamera: return &s->localToCamera;
        case ZcTransformState_LocalToFrustum: return &s->localToFrustum;
        default: return &s->worldToFrustum;
    }
}

TVgStatus iQuery(TVgObject view, uint32_t bit, TVgMatrix4x4 *out) {
    TVgTransformState *s = iCurrentState(view);
    if (s == NULL) return kVgFailure;
    ZiTransformState_CheckCamera(view, s);
    if (!iState_Ensure(view, s, bit)) return kVgFailure;
    if (out) *out = *iState_Matrix(s, bit);
    return kVgSuccess;
}

/* A class that answers no matrix, or whose object holds no record to make
 * it from (a plug-in's class below a kind gets only its own methods and
 * the virtual ones, and 'peek' is not one), is refused where its matrix is
 * needed, naming it; true when it was. */
bool iRefuseWithoutMatrix(TVgXObjectClass objectClass, const TVgTransformClassPrivate *cp, TVgObject transform,
                          const void *data) {
    if (cp == NULL || (cp->getMatrix != NULL && (transform == NULL || data != NULL))) return false;
    ZmError_Post(kVgErrorUnsupportedValue,
                 ZiError_FormatString("Transform \"%s\" has no matrix", objectClass->name ? objectClass->name : ""));
    return true;
}

/* local-to-world = M x local-to-world: with row vectors the transform
 * submitted last acts first on what follows it. */
bool iState_Compose(TVgTransformState *s, const TVgMatrix4x4 &previous, TVgXObjectClass objectClass, TVgObject object,
                    const void *data) {
    TVgMatrix4x4 m;
    if (ZiTransformClass_GetMatrix(objectClass, object, data, &m) == NULL) return false;
    ZiMatrix4x4_Multiply(&m, &previous, &s->localToWorld);
    s->validFlags = 0;
    return true;
}

}  // namespace

extern "C" {

/* Registration ------------------------------------------------------------ */

/* The state methods are not inherited: the classes below reach them through
 * the view stack, which shares this class's state with them. */
TVgXFunctionPointer ZiTransform_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectClassRegister: return (TVgXFunctionPointer)ZiTransformClass_Register;
        case kVgXMethodTypeShapeStateSize: return VgXMethod_FromValue(sizeof(TVgTransformState));
        case kVgXMethodTypeShapeStateInit: return (TVgXFunctionPointer)ZiTransformState_Init;
        case kVgXMethodTypeShapeStatePush: return (TVgXFunctionPointer)ZiTransformState_Push;
        case kVgXMethodTypeShapeStateSet: return (TVgXFunctionPointer)ZiTransformState_Set;
        case kVgXMethodTypeShapeStateUpdate: return (TVgXFunctionPointer)ZiTransformState_Update;
        default: return NULL;
    }
}

TVgXFunctionPointer ZiTransform_VirtualMetaHandler(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeObjectSubmit ? (TVgXFunctionPointer)ZiTransform_Submit : NULL;
}

TVgStatus ZiTransform_RegisterClass(void) {
    /* no record of an earlier start is taken for this one's while it registers */
    ZgTransformClass = NULL;
    ZgTransformClass = ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, kVgShapeTypeTransform, "Transform",
                                                             ZiTransform_MetaHandler, ZiTransform_VirtualMetaHandler,
                                                             sizeof(TVgTransformClassPrivate), 0);
    if (ZgTransformClass == NULL) return kVgFailure;
    static TVgStatus (*const kinds[])(void) = {
        ZiRotateAboutAxisTransform_RegisterClass, ZiRotateAboutPointTransform_RegisterClass,
        ZiRotateTransform_RegisterClass,          ZiTranslateTransform_RegisterClass,
        ZiScaleTransform_RegisterClass,           ZiMatrixTransform_RegisterClass,
        ZiQuaternionTransform_RegisterClass,      ZiResetTransform_RegisterClass};
    return ZiShape_RegisterInOrder(kinds, sizeof kinds / sizeof *kinds);
}

TVgStatus ZiTransformClass_Register(TVgXObjectClass objectClass, void *classPrivate) {
    TVgTransformClassPrivate *cp = (TVgTransformClassPrivate *)classPrivate;
    if (!ZmAssert(cp != NULL && cp == ZiTransformClass_GetPrivate(objectClass))) return kVgFailure;
    cp->getMatrix =
        (TVgXTransformGetMatrixMethod)ZiObjectClass_GetMethod(objectClass, kVgXMethodTypeTransformGetMatrix);
    return kVgSuccess;
}

/* Access ------------------------------------------------------------------ */

TVgBoolean ZiTransform_IsTransform(TVgObject object) { return ZiShape_IsFamily(object, kVgShapeTypeTransform); }

TVgObjectType ZiTransform_GetType(TVgObject transform) { return ZiShape_GetKind(transform, kVgShapeTypeTransform); }

/* An object of the kind's class, or of a class below it, carries the kind's
 * record at the kind's level. */
TVgBoolean ZiTransform_IsKind(TVgObject object, TVgObjectType kind) {
    TVgXObjectClass c = ZiObject_GetCheckedClass(object);
    return ZiShapeClass_IsFamily(c, kVgShapeTypeTransform) && c->nTypes > kKindDepth && c->types[kKindDepth] == kind
               ? kVgTrue
               : kVgFalse;
}

/* The kind's slice lies where the kind's own class puts it, in an object of
 * the kind and of every class below it alike. */
void *ZiTransform_GetKindData(TVgObject transform, TVgObjectType kind) {
    TVgXObjectClass kindClass = ZiTransform_GetKindClass(kind);
    if (kindClass == NULL || !ZiTransform_IsKind(transform, kind)) return NULL;
    return ZiObject_GetFamilyPrivate(transform, kKindDepth, kind, kindClass->instanceOffset);
}

/* The class slice lies where 'xfrm' puts it; while 'xfrm' itself registers,
 * before its global is set, that is its own. */
TVgTransformClassPrivate *ZiTransformClass_GetPrivate(TVgXObjectClass objectClass) {
    if (!ZiObjectClass_IsClassRecord(objectClass) || !ZiShapeClass_IsFamily(objectClass, kVgShapeTypeTransform))
        return NULL;
    const TVgXObjectClass level = ZgTransformClass ? ZgTransformClass : objectClass;
    if (level->nTypes != kTransformDepth + 1) return NULL;
    return (TVgTransformClassPrivate *)((char *)objectClass + level->classOffset);
}

TVgMatrix4x4 *ZiTransformClass_GetMatrix(TVgXObjectClass objectClass, TVgObject transform, const void *data,
                                         TVgMatrix4x4 *matrix) {
    const TVgTransformClassPrivate *cp = ZiTransformClass_GetPrivate(objectClass);
    if (cp == NULL || iRefuseWithoutMatrix(objectClass, cp, transform, data)) return NULL;
    return cp->getMatrix(transform, data, matrix);
}

TVgMatrix4x4 *ZiTransform_GetMatrix(TVgObject transform, TVgMatrix4x4 *matrix) {
    return ZiTransformClass_GetMatrix(transform->header.objectClass, transform, ZiObject_PeekData(transform), matrix);
}

/* A transform without a matrix is left out of the loop whole: the view's
 * state and the renderer never see it, and what follows goes on. */
TVgStatus ZiTransform_Submit(TVgObject transform, TVgObject view) {
    TVgXObjectClass c = transform->header.objectClass;
    const void *data = ZiObject_PeekData(transform);
    if (iRefuseWithoutMatrix(c, ZiTransformClass_GetPrivate(c), transform, data)) return kVgSuccess;
    return ZiView_SubmitTransform(view, c, transform, data);
}

/* The view state ------------------------------------------------------------ */

/* The camera stamp is left to the first query, which stores the view's. */
TVgStatus ZiTransformState_Init(TVgObject, void *state) {
    TVgTransformState *s = (TVgTransformState *)state;
    memset(s, 0, sizeof *s);
    ZiMatrix4x4_SetIdentity(&s->localToWorld);
    return kVgSuccess;
}

TVgStatus ZiTransformState_Push(TVgObject, void *previous, void *state, TVgXObjectClass objectClass, TVgObject object,
                                const void *data) {
    const TVgTransformState *p = (const TVgTransformState *)previous;
    TVgTransformState *s = (TVgTransformState *)state;
    if (!iState_Compose(s, p->localToWorld, objectClass, object, data)) return kVgFailure;
    s->cameraStamp = p->cameraStamp;
    return kVgSuccess;
}

TVgStatus ZiTransformState_Set(TVgObject, void *state, TVgXObjectClass objectClass, TVgObject object,
                               const void *data) {
    TVgTransformState *s = (TVgTransformState *)state;
    const TVgMatrix4x4 previous = s->localToWorld;
    return iState_Compose(s, previous, objectClass, object, data) ? kVgSuccess : kVgFailure;
}

void ZiTransformState_CheckCamera(TVgObject view, TVgTransformState *state) {
    const uint32_t stamp = ZiView_GetCameraEditIndex(view);
    if (state->cameraStamp == stamp) return;
    state->validFlags &= ~(uint32_t)ZcTransformState_CameraBits;
    state->cameraStamp = stamp;
}

/* Only the kinds the renderer takes, in the order the renderer expects them,
 * each handed over by pointer into the state (NULL when it cannot be had). */
TVgStatus ZiTransformState_Update(TVgObject view, void *state) {
    static const struct {
        uint32_t bit, index;
    } kOrder[] = {{ZcTransformState_LocalToWorld, 0},     {ZcTransformState_Inverse, 1},
                  {ZcTransformState_InverseTranspose, 2}, {ZcTransformState_WorldToFrustum, 5},
                  {ZcTransformState_LocalToCamera, 3},    {ZcTransformState_LocalToFrustum, 4}};
    TVgTransformState *s = (TVgTransformState *)state;
    const uint32_t mask = ZiView_GetRendererMatrixMask(view);
    if (mask == 0) return kVgSuccess;
    ZiTransformState_CheckCamera(view, s);
    for (const auto &k : kOrder) {
        if (!(mask & k.bit)) continue;
        const TVgMatrix4x4 *m = iState_Ensure(view, s, k.bit) ? iState_Matrix(s, k.bit) : NULL;
        if (ZiView_UpdateRendererMatrix(view, k.index, m) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

/* Queries ----------------------------------------------------------------- */

TVgStatus ZiView_GetLocalToWorldMatrixState(TVgObject view, TVgMatrix4x4 *matrix) {
    if (matrix == NULL) return kVgSuccess;
    return iQuery(view, ZcTransformState_LocalToWorld, matrix);
}

TVgStatus ZiView_GetLocalToWorldInverseMatrixState(TVgObject view, TVgMatrix4x4 *matrix) {
    return iQuery(view, ZcTransformState_Inverse, matrix);
}

TVgStatus ZiView_GetLocalToWorldInverseTransposeMatrixState(TVgObject view, TVgMatrix4x4 *matrix) {
    return iQuery(view, ZcTransformState_InverseTranspose, matrix);
}

TVgStatus ZiView_GetLocalToCameraMatrixState(TVgObject view, TVgMatrix4x4 *matrix) {
    return iQuery(view, ZcTransformState_LocalToCamera, matrix);
}

TVgStatus ZiView_GetLocalToFrustumMatrixState(TVgObject view, TVgMatrix4x4 *matrix) {
    return iQuery(view, ZcTransformState_LocalToFrustum, matrix);
}

TVgStatus ZiTransformState_GetWorldToFrustum(TVgObject view, TVgMatrix4x4 *matrix) {
    return iQuery(view, ZcTransformState_WorldToFrustum, matrix);
}

}  // extern "C"
