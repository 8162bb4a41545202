/*
 * Transforms inside the library: the class data that holds each class's
 * getMatrix method, the view state in which the transforms of a pass
 * accumulate with the matrices derived from it, the queries of those
 * matrices, and the internal constructors of the eight kinds.
 */
#ifndef ZI_OBJECT_TRANSFORM_H
#define ZI_OBJECT_TRANSFORM_H

#include "VgTransform.h"

#include "Object/ObjectHierarchy.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgTransformClassPrivate {
    TVgXTransformGetMatrixMethod getMatrix; /* the class's 'xfgm', or NULL */
} TVgTransformClassPrivate;

/* Which cached matrices of a transform state are valid; local-to-world
 * always is. */
enum {
    ZcTransformState_LocalToWorld = 0x1,
    ZcTransformState_Inverse = 0x2,
    ZcTransformState_InverseTranspose = 0x4,
    ZcTransformState_LocalToCamera = 0x8,
    ZcTransformState_LocalToFrustum = 0x10,
    ZcTransformState_WorldToFrustum = 0x20,
    ZcTransformState_CameraBits = 0x8 | 0x10 | 0x20
};

/* One element of the view's transform stack. A set bit of validFlags means
 * the matrix was computed from the present localToWorld and, for the camera
 * bits, under the camera edit index in cameraStamp. */
typedef struct TVgTransformState {
    TVgMatrix4x4 localToWorld;
    TVgMatrix4x4 localToWorldInverse;
    TVgMatrix4x4 localToWorldInverseTranspose;
    TVgMatrix4x4 worldToFrustum;
    TVgMatrix4x4 localToCamera;
    TVgMatrix4x4 localToFrustum;
    uint32_t validFlags;
    uint32_t cameraStamp;
} TVgTransformState;

extern TVgXObjectClass ZgTransformClass;

/* The base class ------------------------------------------------------------ */
TVgXFunctionPointer ZiTransform_MetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiTransform_VirtualMetaHandler(TVgXMethodType methodType);
TVgStatus ZiTransformClass_Register(TVgXObjectClass objectClass, void *classPrivate);
TVgStatus ZiTransform_Submit(TVgObject transform, TVgObject view);

/* True for an object whose class path is 'shap' then 'xfrm'. */
TVgBoolean ZiTransform_IsTransform(TVgObject object);
/* True for a transform of the kind, or of a class below it, which holds the
 * kind's record. */
TVgBoolean ZiTransform_IsKind(TVgObject object, TVgObjectType kind);
/* The type below 'xfrm', 0 for anything else. */
TVgObjectType ZiTransform_GetType(TVgObject transform);
TVgTransformClassPrivate *ZiTransformClass_GetPrivate(TVgXObjectClass objectClass);
/* The kind's record inside a transform of that kind, NULL for anything else. */
void *ZiTransform_GetKindData(TVgObject transform, TVgObjectType kind);

TVgMatrix4x4 *ZiTransformClass_GetMatrix(TVgXObjectClass objectClass, TVgObject transform, const void *data,
                                         TVgMatrix4x4 *matrix);
TVgMatrix4x4 *ZiTransform_GetMatrix(TVgObject transform, TVgMatrix4x4 *matrix);

/* The view state ------------------------------------------------------------ */
TVgStatus ZiTransformState_Init(TVgObject view, void *state);
TVgStatus ZiTransformState_Push(TVgObject view, void *previous, void *state, TVgXObjectClass objectClass,
                                TVgObject object, const void *data);
TVgStatus ZiTransformState_Set(TVgObject view, void *state, TVgXObjectClass objectClass, TVgObject object,
                               const void *data);
TVgStatus ZiTransformState_Update(TVgObject view, void *state);
/* Drops the camera-dependent matrices when the view's camera changed. */
void ZiTransformState_CheckCamera(TVgObject view, TVgTransformState *state);

/* The matrices of the view's current transform state, while a loop runs;
 * each brings its cache up to date and copies it when an out matrix is
 * given. */
TVgStatus ZiView_GetLocalToWorldMatrixState(TVgObject view, TVgMatrix4x4 *matrix);
TVgStatus ZiView_GetLocalToWorldInverseMatrixState(TVgObject view, TVgMatrix4x4 *matrix);
TVgStatus ZiView_GetLocalToWorldInverseTransposeMatrixState(TVgObject view, TVgMatrix4x4 *matrix);
TVgStatus ZiView_GetLocalToCameraMatrixState(TVgObject view, TVgMatrix4x4 *matrix);
TVgStatus ZiView_GetLocalToFrustumMatrixState(TVgObject view, TVgMatrix4x4 *matrix);
TVgStatus ZiTransformState_GetWorldToFrustum(TVgObject view, TVgMatrix4x4 *matrix);

/* The kinds ------------------------------------------------------------------- */
TVgStatus ZiMatrixTransform_RegisterClass(void);
TVgStatus ZiRotateTransform_RegisterClass(void);
TVgStatus ZiRotateAboutPointTransform_RegisterClass(void);
TVgStatus ZiRotateAboutAxisTransform_RegisterClass(void);
TVgStatus ZiScaleTransform_RegisterClass(void);
TVgStatus ZiTranslateTransform_RegisterClass(void);
TVgStatus ZiQuaternionTransform_RegisterClass(void);
TVgStatus ZiResetTransform_RegisterClass(void);

/* The check of the record each kind's New takes, which the kind's 'newo'
 * and its exports that take a record (New, Submit, Set) make: each posts
 * what it refuses and answers false. The matrix and scale checks only
 * report (a matrix that cannot be inverted; zero and negative factors) and
 * answer true; the rotate, rotate-about-point and translate records have
 * nothing to check. The orientation check posts the text given. */
TVgBoolean ZiMatrixTransformData_CheckNew(const TVgMatrix4x4 *matrix);
TVgBoolean ZiRotateAboutAxisTransformData_CheckNew(const TVgRotateAboutAxisTransformData *data);
TVgBoolean ZiRotateAboutAxisTransform_CheckOrientation(const TVgVector3D *orientation, const char *text);
TVgBoolean ZiScaleTransformData_CheckNew(const TVgVector3D *scale);
TVgBoolean ZiQuaternionTransformData_CheckNew(const TVgQuaternion *quaternion);

/* Each copies the record into a new transform and checks nothing. */
TVgObject ZiMatrixTransform_New(const TVgMatrix4x4 *matrix);
TVgObject ZiRotateTransform_New(const TVgRotateTransformData *data);
TVgObject ZiRotateAboutPointTransform_New(const TVgRotateAboutPointTransformData *data);
TVgObject ZiRotateAboutAxisTransform_New(const TVgRotateAboutAxisTransformData *data);
TVgObject ZiScaleTransform_New(const TVgVector3D *scale);
TVgObject ZiTranslateTransform_New(const TVgVector3D *translate);
TVgObject ZiQuaternionTransform_New(const TVgQuaternion *quaternion);
TVgObject ZiResetTransform_New(void);

/* The class of each kind (for the immediate submits), NULL until it is
 * registered, and the identity the reset transform stands for. */
TVgXObjectClass ZiTransform_GetKindClass(TVgObjectType kind);
extern const TVgMatrix4x4 ZcTransformIdentity;

#ifdef __cplusplus
}
#endif

#endif
