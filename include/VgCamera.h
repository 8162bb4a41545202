/*
 * Cameras: where a scene is seen from (placement), how deep it is seen
 * (range) and which part of the projection fills the picture (view port),
 * with the three kinds of projection: by view angle and aspect ratio, by a
 * rectangle on a view plane, and orthographic.
 */
#ifndef VG_CAMERA_H
#define VG_CAMERA_H

#include "VgShape.h"

/* Declares the records and C calls that turn a camera description into two matrices, world to view
   and view to frustum. A kind's own record goes in through its New or SetData call, while the
   VgCamera calls work on the part common to the kinds, so code that only moves a camera need not
   know its projection. The matrix getters rest on the build method that a kind supplies. Getters
   write into storage the caller provides and report the outcome as a status. */
VG_EXTERN_C_BEGIN

enum { kVgShapeTypeCamera = 'cmra' };

enum { kVgCameraTypeViewAngleAspect = 'vana', kVgCameraTypeViewPlane = 'vwpl', kVgCameraTypeOrthographic = 'orth' };

/* The one method every camera kind supplies: fills the world-to-view and the
 * view-to-frustum matrices from the camera's data. */
enum { kVgXMethodTypeCameraBuildMatrices = 'bmat' };
/* Both matrices are outputs of one call. World to frustum is not among them, so it has to be
   formed by applying world to view first and view to frustum second. */
typedef TVgStatus (*TVgXCameraBuildMatricesMethod)(TVgObject camera, TVgMatrix4x4 *worldToView,
                                                   TVgMatrix4x4 *viewToFrustum);

/* The viewing direction runs from cameraLocation to pointOfInterest, so the two must differ. An up
   vector along that direction would leave the sideways axis undefined. */
typedef struct TVgCameraPlacement {
    TVgPoint3D cameraLocation;
    TVgPoint3D pointOfInterest;
    TVgVector3D upVector; /* unit length, not along the viewing direction */
} TVgCameraPlacement;

typedef struct TVgCameraRange {
    float hither; /* > 0 */
    float yon; /* > hither */
} TVgCameraRange;

/* A rectangle of the frustum's x-y square: origin is its upper-left corner,
 * width extends it towards +x and height towards -y. */
typedef struct TVgCameraViewPort {
    /* With origin (-0.5, 0.5), width 1 and height 1 the rectangle covers x from -0.5 to 0.5 and y
       from 0.5 down to -0.5. */
    TVgPoint2D origin;
    float width;
    float height;
} TVgCameraViewPort;

typedef struct TVgCameraData {
    TVgCameraPlacement placement;
    TVgCameraRange range;
    TVgCameraViewPort viewPort;
} TVgCameraData;

typedef struct TVgViewAngleAspectCameraData {
    /* The common data must stay the first member in each kind's record: C then guarantees that a
       pointer to the record is also a valid pointer to its TVgCameraData. */
    TVgCameraData cameraData;
    /* In radians. With fov kVgPi / 2 and an aspect ratio of 2 the height is the shorter side: at
       distance 1 the half height is tan(kVgPi / 4) = 1 and the half width 2. At ratio 0.5 the
       width takes the angle instead. */
    float fov; /* full view angle across the shorter side, in (0, kVgPi) */
    float aspectRatioXToY; /* > 0 */
} TVgViewAngleAspectCameraData;

typedef struct TVgViewPlaneCameraData {
    TVgCameraData cameraData;
    float viewPlane;
    /* Half extents, counted from the centre: centre x 1 and half width 2 span -1 to 3. A centre
       away from zero gives an off-axis view. */
    float halfWidthAtViewPlane;
    float halfHeightAtViewPlane;
    float centerXOnViewPlane;
    float centerYOnViewPlane;
} TVgViewPlaneCameraData;

typedef struct TVgOrthographicCameraData {
    TVgCameraData cameraData;
    /* Edges, not half extents, and the picture does not shrink with depth. Positional initialisers
       must keep the order left, top, right, bottom. */
    float left;
    float top;
    float right;
    float bottom;
} TVgOrthographicCameraData;

VG3D_API TVgObjectType VgCamera_GetType(TVgObject camera);
VG3D_API TVgStatus VgCamera_SetData(TVgObject camera, const TVgCameraData *cameraData);
VG3D_API TVgStatus VgCamera_GetData(TVgObject camera, TVgCameraData *cameraData);
VG3D_API TVgStatus VgCamera_SetPlacement(TVgObject camera, const TVgCameraPlacement *placement);
VG3D_API TVgStatus VgCamera_GetPlacement(TVgObject camera, TVgCameraPlacement *placement);
/* Both limits travel together, which keeps hither < yon at every step. Going from 1..10 to 20..100
   one limit at a time could pass through 20..10. */
VG3D_API TVgStatus VgCamera_SetRange(TVgObject camera, const TVgCameraRange *range);
VG3D_API TVgStatus VgCamera_GetRange(TVgObject camera, TVgCameraRange *range);
VG3D_API TVgStatus VgCamera_SetViewPort(TVgObject camera, const TVgCameraViewPort *viewPort);
VG3D_API TVgStatus VgCamera_GetViewPort(TVgObject camera, TVgCameraViewPort *viewPort);
VG3D_API TVgStatus VgCamera_GetWorldToView(TVgObject camera, TVgMatrix4x4 *worldToView);
VG3D_API TVgStatus VgCamera_GetWorldToFrustum(TVgObject camera, TVgMatrix4x4 *worldToFrustum);
VG3D_API TVgStatus VgCamera_GetViewToFrustum(TVgObject camera, TVgMatrix4x4 *viewToFrustum);

VG3D_API TVgObject VgViewAngleAspectCamera_New(const TVgViewAngleAspectCameraData *cameraData);
VG3D_API TVgStatus VgViewAngleAspectCamera_SetData(TVgObject camera, const TVgViewAngleAspectCameraData *cameraData);
VG3D_API TVgStatus VgViewAngleAspectCamera_GetData(TVgObject camera, TVgViewAngleAspectCameraData *cameraData);
VG3D_API TVgStatus VgViewAngleAspectCamera_SetFOV(TVgObject camera, float fov);
VG3D_API TVgStatus VgViewAngleAspectCamera_GetFOV(TVgObject camera, float *fov);
VG3D_API TVgStatus VgViewAngleAspectCamera_SetAspectRatio(TVgObject camera, float aspectRatioXToY);
VG3D_API TVgStatus VgViewAngleAspectCamera_GetAspectRatio(TVgObject camera, float *aspectRatioXToY);

VG3D_API TVgObject VgViewPlaneCamera_New(const TVgViewPlaneCameraData *cameraData);
VG3D_API TVgStatus VgViewPlaneCamera_SetData(TVgObject camera, const TVgViewPlaneCameraData *cameraData);
VG3D_API TVgStatus VgViewPlaneCamera_GetData(TVgObject camera, TVgViewPlaneCameraData *cameraData);
VG3D_API TVgStatus VgViewPlaneCamera_SetViewPlane(TVgObject camera, float viewPlane);
VG3D_API TVgStatus VgViewPlaneCamera_GetViewPlane(TVgObject camera, float *viewPlane);
VG3D_API TVgStatus VgViewPlaneCamera_SetHalfWidth(TVgObject camera, float halfWidthAtViewPlane);
VG3D_API TVgStatus VgViewPlaneCamera_GetHalfWidth(TVgObject camera, float *halfWidthAtViewPlane);
VG3D_API TVgStatus VgViewPlaneCamera_SetHalfHeight(TVgObject camera, float halfHeightAtViewPlane);
VG3D_API TVgStatus VgViewPlaneCamera_GetHalfHeight(TVgObject camera, float *halfHeightAtViewPlane);
VG3D_API TVgStatus VgViewPlaneCamera_SetCenterX(TVgObject camera, float centerXOnViewPlane);
VG3D_API TVgStatus VgViewPlaneCamera_GetCenterX(TVgObject camera, float *centerXOnViewPlane);
VG3D_API TVgStatus VgViewPlaneCamera_SetCenterY(TVgObject camera, float centerYOnViewPlane);
VG3D_API TVgStatus VgViewPlaneCamera_GetCenterY(TVgObject camera, float *centerYOnViewPlane);

VG3D_API TVgObject VgOrthographicCamera_New(const TVgOrthographicCameraData *orthographicData);
/* Replaces the four edges at once. Moving a box from 0..1 to 5..6 with the single-edge setters,
   left first, passes through left 5 and right 1. */
VG3D_API TVgStatus VgOrthographicCamera_SetData(TVgObject camera, const TVgOrthographicCameraData *cameraData);
VG3D_API TVgStatus VgOrthographicCamera_GetData(TVgObject camera, TVgOrthographicCameraData *cameraData);
VG3D_API TVgStatus VgOrthographicCamera_SetLeft(TVgObject camera, float left);
VG3D_API TVgStatus VgOrthographicCamera_GetLeft(TVgObject camera, float *left);
VG3D_API TVgStatus VgOrthographicCamera_SetTop(TVgObject camera, float top);
VG3D_API TVgStatus VgOrthographicCamera_GetTop(TVgObject camera, float *top);
VG3D_API TVgStatus VgOrthographicCamera_SetRight(TVgObject camera, float right);
VG3D_API TVgStatus VgOrthographicCamera_GetRight(TVgObject camera, float *right);
VG3D_API TVgStatus VgOrthographicCamera_SetBottom(TVgObject camera, float bottom);
VG3D_API TVgStatus VgOrthographicCamera_GetBottom(TVgObject camera, float *bottom);

VG_EXTERN_C_END

#endif
