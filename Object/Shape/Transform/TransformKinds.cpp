/*
 * The eight transform kinds: each class is registered with its public
 * record as its instance data, which 'newo' fills from the creation
 * parameter once the kind's record check has passed (the check its New and
 * its other exports that take a record make too) and 'dupl' copies, and
 * builds its matrix from it whenever the transform is submitted or asked
 * for its matrix; the matrix is never stored. The reset transform holds
 * nothing and replaces the view's transform state instead of composing
 * with it.
 */
#include "Object/Shape/Transform/Transform.h"

#include "VgErrors.h"

#include "IO/ObjectIO.h"
#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Math/Vector.h"
#include "Object/Object.h"
#include "System/ErrorManager.h"

#include <math.h>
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
    const char *recordName; /* the record as the kind's New names it */
    TVgBoolean (*check)(const void *record); /* the New's check of the record, NULL: any record */
    TVgXTransformGetMatrixMethod getMatrix;
    TVgXObjectClass objectClass;
};

template <typename TRecord, TVgBoolean (*check)(const TRecord *)>
TVgBoolean iCheck(const void *record) {
    return check((const TRecord *)record);
}

/* In the order of registration. */
TKind gKinds[] = {
    {kVgTransformTypeRotateAboutAxis, "RotateAboutAxis", sizeof(TVgRotateAboutAxisTransformData), "data",
     iCheck<TVgRotateAboutAxisTransformData, ZiRotateAboutAxisTransformData_CheckNew>, iRotateAboutAxis, NULL},
    {kVgTransformTypeRotateAboutPoint, "RotateAboutPoint", sizeof(TVgRotateAboutPointTransformData), "data", NULL,
     iRotateAboutPoint, NULL},
    {kVgTransformTypeRotate, "Rotate", sizeof(TVgRotateTransformData), "data", NULL, iRotate, NULL},
    {kVgTransformTypeTranslate, "Translate", sizeof(TVgVector3D), "translate", NULL, iTranslate, NULL},
    {kVgTransformTypeScale, "Scale", sizeof(TVgVector3D), "scale", iCheck<TVgVector3D, ZiScaleTransformData_CheckNew>,
     iScale, NULL},
    {kVgTransformTypeMatrix, "Matrix", sizeof(TVgMatrix4x4), "matrix",
     iCheck<TVgMatrix4x4, ZiMatrixTransformData_CheckNew>, iMatrix, NULL},
    {kVgTransformTypeQuaternion, "Quaternion", sizeof(TVgQuaternion), "quaternion",
     iCheck<TVgQuaternion, ZiQuaternionTransformData_CheckNew>, iQuaternion, NULL},
    {kVgTransformTypeReset, "Reset", 0, NULL, NULL, iReset, NULL},
};
enum { kReset = 7 };

/* The kind's slice holds a copy of the record. */
template <int k>
TVgStatus iFill(TVgObject, void *slice, const void *record) {
    memcpy(slice, record, gKinds[k].size);
    return kVgSuccess;
}

/* The kind's New: the levels above the kind made through the class, then
 * its slice filled as 'newo' fills it, without the check. The readers hand
 * it what a file holds, which the exported New may refuse (a quaternion
 * that is not of unit length) or only report (a singular matrix), and the
 * exports have made the check before they call it. */
template <int k>
TVgObject iNew(const void *record) {
    if (gKinds[k].objectClass == NULL) return NULL;
    return ZiObjectHierarchy_NewObjectWithMethod(gKinds[k].objectClass, gKinds[k].size ? iFill<k> : NULL, record,
                                                 __FILE__, __LINE__);
}

/* 'newo': the record the kind's New takes, with its checks and posts. */
template <int k>
TVgStatus iNewMethod(TVgObject object, void *slice, const void *parameter) {
    if (!ZiObject_CheckRecordGiven(parameter, gKinds[k].recordName)) return kVgFailure;
    if (gKinds[k].check && !gKinds[k].check(parameter)) return kVgFailure;
    return iFill<k>(object, slice, parameter);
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

TVgObject ZiRotateAboutAxisTransform_New(const TVgRotateAboutAxisTransformData *data) { return iNew<0>(data); }
TVgObject ZiRotateAboutPointTransform_New(const TVgRotateAboutPointTransformData *data) { return iNew<1>(data); }
TVgObject ZiRotateTransform_New(const TVgRotateTransformData *data) { return iNew<2>(data); }
TVgObject ZiTranslateTransform_New(const TVgVector3D *translate) { return iNew<3>(translate); }
TVgObject ZiScaleTransform_New(const TVgVector3D *scale) { return iNew<4>(scale); }
TVgObject ZiMatrixTransform_New(const TVgMatrix4x4 *matrix) { return iNew<5>(matrix); }
TVgObject ZiQuaternionTransform_New(const TVgQuaternion *quaternion) { return iNew<6>(quaternion); }
TVgObject ZiResetTransform_New(void) { return iNew<kReset>(NULL); }

/* The records' checks ------------------------------------------------------ */

/* A matrix that cannot be inverted is only reported: the inversion into a
 * scratch matrix posts its own warning. */
TVgBoolean ZiMatrixTransformData_CheckNew(const TVgMatrix4x4 *matrix) {
    TVgMatrix4x4 scratch;
    ZiMatrix4x4_Invert(matrix, &scratch);
    return kVgTrue;
}

TVgBoolean ZiRotateAboutAxisTransform_CheckOrientation(const TVgVector3D *orientation, const char *text) {
    const float length = ZiVector3D_Length(orientation);
    if (length >= 0.999f && length <= 1.001f) return kVgTrue;
    ZmError_Post(kVgErrorVectorNotUnitLength, text);
    return kVgFalse;
}

TVgBoolean ZiRotateAboutAxisTransformData_CheckNew(const TVgRotateAboutAxisTransformData *data) {
    return ZiRotateAboutAxisTransform_CheckOrientation(&data->orientation, "data");
}

/* Zero and negative factors are only reported. */
TVgBoolean ZiScaleTransformData_CheckNew(const TVgVector3D *scale) {
    const bool x = scale->x == 0.0f, y = scale->y == 0.0f, z = scale->z == 0.0f;
    if (x && y && z)
        ZmWarning_Post(kVgWarningScaleAllZero, "scale");
    else if (x || y || z)
        ZmNotice_Post(kVgNoticeScaleComponentZero, "scale");
    if (scale->x < 0.0f || scale->y < 0.0f || scale->z < 0.0f) ZmWarning_Post(kVgWarningScaleNegative, "scale");
    return kVgTrue;
}

/* Of unit length within a tolerance, measured in double; it is used as
 * given. */
TVgBoolean ZiQuaternionTransformData_CheckNew(const TVgQuaternion *q) {
    const double length = sqrt((double)q->x * q->x + (double)q->y * q->y + (double)q->z * q->z + (double)q->w * q->w);
    if (length >= 0.999 && length <= 1.001) return kVgTrue;
    ZmError_Post(kVgErrorParameterOutOfRange, "quaternions must be unit length.");
    return kVgFalse;
}

TVgXObjectClass ZiTransform_GetKindClass(TVgObjectType kind) {
    for (const TKind &k : gKinds)
        if (k.type == kind) return k.objectClass;
    return NULL;
}

}  // extern "C"
