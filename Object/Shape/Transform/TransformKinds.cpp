/*
 * The eight transform kinds: each class is registered with its public
 * record as its instance data, which 'newo' fills from the creation
 * parameter and 'dupl' copies, and builds its matrix from it whenever the transform is submitted or
 * asked for its matrix; the matrix is never stored. The reset transform
 * holds nothing and replaces the view's transform state instead of
 * composing with it.
 */
#include "Object/Shape/Transform/Transform.h"

#include "VgErrors.h"

#include "IO/ObjectIO.h"
#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Object/Object.h"
#include "System/ErrorManager.h"

#include <string.h>

extern "C" const TVgMatrix4x4 ZcTransformIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

namespace {

TVgMatrix4x4 *iMatrix(TVgObject, const void *data, TVgMatrix4x4 *matrix) {
    *matrix = *(const TVgMatrix4x4 *)data;
    return matrix;
}

TVgMatrix4x4 *iRotate(TVgObject, const void *data, TVgMatrix4x4 *matrix) {
    const TVgRotateTransformData *d = (const TVgRotateTransformData *)data;
    switch (d->axis) {
        case kVgAxisX: return ZiMatrix4x4_SetRotate_X(matrix, d->radians);
        case kVgAxisY: return ZiMatrix4x4_SetRotate_Y(matrix, d->radians);
        case kVgAxisZ: return ZiMatrix4x4_SetRotate_Z(matrix, d->radians);
        default: ZmError_Post(kVgErrorInvalidParameter, "Bogus axis of rotation"); return NULL;
    }
}

TVgMatrix4x4 *iRotateAboutPoint(TVgObject, const void *data, TVgMatrix4x4 *matrix) {
    const TVgRotateAboutPointTransformData *d = (const TVgRotateAboutPointTransformData *)data;
    if (d->axis > kVgAxisZ) {
        ZmError_Post(kVgErrorInvalidParameter, "Bad axis of rotation");
        return NULL;
    }
    float angles[3] = {0, 0, 0};
    angles[d->axis] = d->radians;
    return ZiMatrix4x4_SetRotateAboutPoint(matrix, &d->about, angles[0], angles[1], angles[2]);
}

TVgMatrix4x4 *iRotateAboutAxis(TVgObject, const void *data, TVgMatrix4x4 *matrix) {
    const TVgRotateAboutAxisTransformData *d = (const TVgRotateAboutAxisTransformData *)data;
    return ZiMatrix4x4_SetRotateAboutAxis(matrix, &d->origin, &d->orientation, d->radians);
}

TVgMatrix4x4 *iScale(TVgObject, const void *data, TVgMatrix4x4 *matrix) {
    const TVgVector3D *v = (const TVgVector3D *)data;
    return ZiMatrix4x4_SetScale(matrix, v->x, v->y, v->z);
}

TVgMatrix4x4 *iTranslate(TVgObject, const void *data, TVgMatrix4x4 *matrix) {
    const TVgVector3D *v = (const TVgVector3D *)data;
    return ZiMatrix4x4_SetTranslate(matrix, v->x, v->y, v->z);
}

/* Used as stored: a quaternion a little off unit length scales the space. */
TVgMatrix4x4 *iQuaternion(TVgObject, const void *data, TVgMatrix4x4 *matrix) {
    return ZiMatrix4x4_SetQuaternion(matrix, (const TVgQuaternion *)data);
}

TVgMatrix4x4 *iReset(TVgObject, const void *, TVgMatrix4x4 *matrix) { return ZiMatrix4x4_SetIdentity(matrix); }

/* The reset transform's state methods: whatever came before at this level
 * or outer ones, local-to-world is the identity again. */
TVgStatus iReset_Push(TVgObject view, void *, void *state, TVgXObjectClass, TVgObject, const void *) {
    return ZiTransformState_Init(view, state);
}
TVgStatus iReset_Set(TVgObject view, void *state, TVgXObjectClass, TVgObject, const void *) {
    return ZiTransformState_Init(view, state);
}

struct TKind {
    TVgObjectType type;
    const char *name;
    uint32_t size; /* of the record, the instance data */
    TVgXTransformGetMatrixMethod getMatrix;
    TVgXObjectClass objectClass;
};

/* In the order of registration. */
TKind gKinds[] = {
    {kVgTransformTypeRotateAboutAxis, "RotateAboutAxis", sizeof(TVgRotateAboutAxisTransformData), iRotateAboutAxis,
     NULL},
    {kVgTransformTypeRotateAboutPoint, "RotateAboutPoint", sizeof(TVgRotateAboutPointTransformData), iRotateAboutPoint,
     NULL},
    {kVgTransformTypeRotate, "Rotate", sizeof(TVgRotateTransformData), iRotate, NULL},
    {kVgTransformTypeTranslate, "Translate", sizeof(TVgVector3D), iTranslate, NULL},
    {kVgTransformTypeScale, "Scale", sizeof(TVgVector3D), iScale, NULL},
    {kVgTransformTypeMatrix, "Matrix", sizeof(TVgMatrix4x4), iMatrix, NULL},
    {kVgTransformTypeQuaternion, "Quaternion", sizeof(TVgQuaternion), iQuaternion, NULL},
    {kVgTransformTypeReset, "Reset", 0, iReset, NULL},
};
enum { kReset = 7 };

/* Every transform is made through its class: the creation parameter is the
 * kind's record, which 'newo' copies into the instance data. */
TVgObject iNew(const TKind &kind, const void *data) {
    if (kind.objectClass == NULL) return NULL;
    return ZmObject_New(kind.objectClass, data);
}

template <int k>
TVgStatus iNewMethod(TVgObject, void *slice, const void *parameter) {
    if (parameter == NULL) {
        ZmError_Post(kVgErrorParameterNULL, "parameters");
        return kVgFailure;
    }
    memcpy(slice, parameter, gKinds[k].size);
    return kVgSuccess;
}

template <int k>
TVgStatus iDuplicate(TVgObject, const void *fromSlice, TVgObject, void *toSlice) {
    if (gKinds[k].size) memcpy(toSlice, fromSlice, gKinds[k].size);
    return kVgSuccess;
}

/* The reset transform's data, as its matrix, is the identity held here. */
template <int k>
const void *iPeek(TVgObject transform) {
    if (k == kReset) return &ZcTransformIdentity;
    return ZiTransform_GetKindData(transform, gKinds[k].type);
}

/* The scene file methods are the transform records'. */
template <int k>
TVgXFunctionPointer iMetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return gKinds[k].size ? (TVgXFunctionPointer)iNewMethod<k> : NULL;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iDuplicate<k>;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)iPeek<k>;
        case kVgXMethodTypeTransformGetMatrix: return (TVgXFunctionPointer)gKinds[k].getMatrix;
        case kVgXMethodTypeShapeStatePush: return k == kReset ? (TVgXFunctionPointer)iReset_Push : NULL;
        case kVgXMethodTypeShapeStateSet: return k == kReset ? (TVgXFunctionPointer)iReset_Set : NULL;
        default: return ZiTransformIO_MetaHandler(gKinds[k].type, methodType);
    }
}

template <int k>
TVgStatus iRegister() {
    gKinds[k].objectClass = ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeTransform, gKinds[k].type,
                                                                  gKinds[k].name, iMetaHandler<k>, NULL, 0,
                                                                  gKinds[k].size);
    return gKinds[k].objectClass ? kVgSuccess : kVgFailure;
}

}  // namespace

extern "C" {

TVgStatus ZiRotateAboutAxisTransform_RegisterClass(void) { return iRegister<0>(); }
TVgStatus ZiRotateAboutPointTransform_RegisterClass(void) { return iRegister<1>(); }
TVgStatus ZiRotateTransform_RegisterClass(void) { return iRegister<2>(); }
TVgStatus ZiTranslateTransform_RegisterClass(void) { return iRegister<3>(); }
TVgStatus ZiScaleTransform_RegisterClass(void) { return iRegister<4>(); }
TVgStatus ZiMatrixTransform_RegisterClass(void) { return iRegister<5>(); }
TVgStatus ZiQuaternionTransform_RegisterClass(void) { return iRegister<6>(); }
TVgStatus ZiResetTransform_RegisterClass(void) { return iRegister<kReset>(); }

TVgObject ZiRotateAboutAxisTransform_New(const TVgRotateAboutAxisTransformData *data) { return iNew(gKinds[0], data); }
TVgObject ZiRotateAboutPointTransform_New(const TVgRotateAboutPointTransformData *data) {
    return iNew(gKinds[1], data);
}
TVgObject ZiRotateTransform_New(const TVgRotateTransformData *data) { return iNew(gKinds[2], data); }
TVgObject ZiTranslateTransform_New(const TVgVector3D *translate) { return iNew(gKinds[3], translate); }
TVgObject ZiScaleTransform_New(const TVgVector3D *scale) { return iNew(gKinds[4], scale); }
TVgObject ZiMatrixTransform_New(const TVgMatrix4x4 *matrix) { return iNew(gKinds[5], matrix); }
TVgObject ZiQuaternionTransform_New(const TVgQuaternion *quaternion) { return iNew(gKinds[6], quaternion); }
TVgObject ZiResetTransform_New(void) { return iNew(gKinds[kReset], &ZcTransformIdentity); }

TVgXObjectClass ZiTransform_GetKindClass(TVgObjectType kind) {
    for (const TKind &k : gKinds)
        if (k.type == kind) return k.objectClass;
    return NULL;
}

}  // extern "C"
