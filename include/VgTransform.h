/*
 * Transforms: shape objects that change the local-to-world matrix of what is
 * submitted after them in a view. Eight kinds (matrix, rotate, rotate about
 * a point, rotate about an axis, scale, translate, quaternion, reset), each
 * a small record from which its matrix is built whenever it is needed.
 */
#ifndef VG_TRANSFORM_H
#define VG_TRANSFORM_H

#include "VgShape.h"

/* Lets an application place geometry by submitting transforms to a view, either as objects it
   keeps and edits or straight from a plain record. A New call answers an object for
   VgTransform_Submit, while the Submit call of a kind takes the record and the view and needs no
   object. Both routes share the same record types, and the get-matrix method turns a record into a
   matrix without needing an object. Order matters: a transform affects what is submitted after it,
   so VgPush_Submit and VgPop_Submit go around a part of the scene that must not pass its transform
   on. */
VG_EXTERN_C_BEGIN

enum { kVgShapeTypeTransform = 'xfrm' };

/* The codes pack four characters with the first in the high byte, so 'mtrx' is 0x6D747278. ASCII
   letters keep them positive, apart from the negative numbers of classes registered at run time. */
enum {
    kVgTransformTypeMatrix = 'mtrx',
    kVgTransformTypeRotate = 'rott',
    kVgTransformTypeRotateAboutPoint = 'rtap',
    kVgTransformTypeRotateAboutAxis = 'rtaa',
    kVgTransformTypeScale = 'scal',
    kVgTransformTypeTranslate = 'trns',
    kVgTransformTypeQuaternion = 'qtrn',
    kVgTransformTypeReset = 'rset'
};

/* The method every transform kind supplies: fills the matrix from the kind's
 * record (the object may be NULL) and answers it, or NULL when the record
 * gives none. */
enum { kVgXMethodTypeTransformGetMatrix = 'xfgm' };
/* The data pointer is untyped, so it must point to the record of the kind whose method is called,
   such as a TVgRotateTransformData for the rotate kind. An implementation has to work from that
   record alone, since there may be no object to ask. */
typedef TVgMatrix4x4 *(*TVgXTransformGetMatrixMethod)(TVgObject transform, const void *data, TVgMatrix4x4 *matrix);

/* A fixed-width integer rather than an enum type, so the compiler does not stop a value above
   kVgAxisZ. */
typedef uint32_t TVgAxis;
enum { kVgAxisX = 0, kVgAxisY = 1, kVgAxisZ = 2 };

typedef struct TVgRotateTransformData {
    TVgAxis axis;
    /* A quarter turn is about 1.5708 here, not 90. */
    float radians;
} TVgRotateTransformData;

/* The turning axis is parallel to a coordinate axis but passes through the about point, which
   stays where it is. With axis z, about (1, 0, 0) and a half turn, the point (0, 0, 0) lands on
   (2, 0, 0). */
typedef struct TVgRotateAboutPointTransformData {
    TVgAxis axis;
    float radians;
    TVgPoint3D about;
} TVgRotateAboutPointTransformData;

typedef struct TVgRotateAboutAxisTransformData {
    TVgPoint3D origin;
    /* Divide a direction by its length before storing it: (3, 0, 4) has length 5 and becomes (0.6,
       0, 0.8). */
    TVgVector3D orientation; /* unit length */
    float radians;
} TVgRotateAboutAxisTransformData;

VG3D_API TVgObjectType VgTransform_GetType(TVgObject transform);
/* The caller supplies the storage for the matrix. The answer is a pointer and not a status, so
   test it against NULL. */
VG3D_API TVgMatrix4x4 *VgTransform_GetMatrix(TVgObject transform, TVgMatrix4x4 *matrix);

VG3D_API TVgObject VgMatrixTransform_New(const TVgMatrix4x4 *matrix);
VG3D_API TVgStatus VgMatrixTransform_Submit(const TVgMatrix4x4 *matrix, TVgObject view);
VG3D_API TVgStatus VgMatrixTransform_Set(TVgObject transform, const TVgMatrix4x4 *matrix);
VG3D_API TVgStatus VgMatrixTransform_Get(TVgObject transform, TVgMatrix4x4 *matrix);

VG3D_API TVgObject VgRotateTransform_New(const TVgRotateTransformData *data);
VG3D_API TVgStatus VgRotateTransform_Submit(const TVgRotateTransformData *data, TVgObject view);
VG3D_API TVgStatus VgRotateTransform_SetData(TVgObject transform, const TVgRotateTransformData *data);
VG3D_API TVgStatus VgRotateTransform_GetData(TVgObject transform, TVgRotateTransformData *data);
VG3D_API TVgStatus VgRotateTransform_SetAngle(TVgObject transform, float radians);
VG3D_API TVgStatus VgRotateTransform_GetAngle(TVgObject transform, float *radians);
VG3D_API TVgStatus VgRotateTransform_SetAxis(TVgObject transform, TVgAxis axis);
VG3D_API TVgStatus VgRotateTransform_GetAxis(TVgObject transform, TVgAxis *axis);

VG3D_API TVgObject VgRotateAboutPointTransform_New(const TVgRotateAboutPointTransformData *data);
VG3D_API TVgStatus VgRotateAboutPointTransform_Submit(const TVgRotateAboutPointTransformData *data, TVgObject view);
VG3D_API TVgStatus VgRotateAboutPointTransform_SetData(TVgObject transform,
                                                       const TVgRotateAboutPointTransformData *data);
VG3D_API TVgStatus VgRotateAboutPointTransform_GetData(TVgObject transform, TVgRotateAboutPointTransformData *data);
VG3D_API TVgStatus VgRotateAboutPointTransform_SetAxis(TVgObject transform, TVgAxis axis);
VG3D_API TVgStatus VgRotateAboutPointTransform_GetAxis(TVgObject transform, TVgAxis *axis);
VG3D_API TVgStatus VgRotateAboutPointTransform_SetAngle(TVgObject transform, float radians);
VG3D_API TVgStatus VgRotateAboutPointTransform_GetAngle(TVgObject transform, float *radians);
VG3D_API TVgStatus VgRotateAboutPointTransform_SetAboutPoint(TVgObject transform, const TVgPoint3D *about);
VG3D_API TVgStatus VgRotateAboutPointTransform_GetAboutPoint(TVgObject transform, TVgPoint3D *about);

VG3D_API TVgObject VgRotateAboutAxisTransform_New(const TVgRotateAboutAxisTransformData *data);
VG3D_API TVgStatus VgRotateAboutAxisTransform_Submit(const TVgRotateAboutAxisTransformData *data, TVgObject view);
VG3D_API TVgStatus VgRotateAboutAxisTransform_SetData(TVgObject transform, const TVgRotateAboutAxisTransformData *data);
VG3D_API TVgStatus VgRotateAboutAxisTransform_GetData(TVgObject transform, TVgRotateAboutAxisTransformData *data);
VG3D_API TVgStatus VgRotateAboutAxisTransform_SetOrientation(TVgObject transform, const TVgVector3D *orientation);
VG3D_API TVgStatus VgRotateAboutAxisTransform_GetOrientation(TVgObject transform, TVgVector3D *orientation);
VG3D_API TVgStatus VgRotateAboutAxisTransform_SetAngle(TVgObject transform, float radians);
VG3D_API TVgStatus VgRotateAboutAxisTransform_GetAngle(TVgObject transform, float *radians);
VG3D_API TVgStatus VgRotateAboutAxisTransform_SetOrigin(TVgObject transform, const TVgPoint3D *origin);
VG3D_API TVgStatus VgRotateAboutAxisTransform_GetOrigin(TVgObject transform, TVgPoint3D *origin);

/* The vector holds one factor for each axis: (1, 1, 1) changes nothing, and a zero factor flattens
   that axis and leaves a matrix with no inverse. */
VG3D_API TVgObject VgScaleTransform_New(const TVgVector3D *scale);
VG3D_API TVgStatus VgScaleTransform_Submit(const TVgVector3D *scale, TVgObject view);
VG3D_API TVgStatus VgScaleTransform_Set(TVgObject transform, const TVgVector3D *scale);
VG3D_API TVgStatus VgScaleTransform_Get(TVgObject transform, TVgVector3D *scale);

VG3D_API TVgObject VgTranslateTransform_New(const TVgVector3D *translate);
VG3D_API TVgStatus VgTranslateTransform_Submit(const TVgVector3D *translate, TVgObject view);
VG3D_API TVgStatus VgTranslateTransform_Set(TVgObject transform, const TVgVector3D *translate);
VG3D_API TVgStatus VgTranslateTransform_Get(TVgObject transform, TVgVector3D *translate);

/* The w field comes first in the record, so no rotation is {1, 0, 0, 0} and a half turn about z is
   {0, 0, 0, 1}. */
VG3D_API TVgObject VgQuaternionTransform_New(const TVgQuaternion *quaternion);
VG3D_API TVgStatus VgQuaternionTransform_Submit(const TVgQuaternion *quaternion, TVgObject view);
VG3D_API TVgStatus VgQuaternionTransform_Set(TVgObject transform, const TVgQuaternion *quaternion);
VG3D_API TVgStatus VgQuaternionTransform_Get(TVgObject transform, TVgQuaternion *quaternion);

/* This kind has no record, so there is nothing to pass in and there are no Set or Get calls. */
VG3D_API TVgObject VgResetTransform_New(void);
VG3D_API TVgStatus VgResetTransform_Submit(TVgObject view);

/* The local-to-world matrix in force in a view. */
VG3D_API TVgStatus VgView_GetLocalToWorldMatrixState(TVgObject view, TVgMatrix4x4 *matrix);

VG_EXTERN_C_END

#endif
