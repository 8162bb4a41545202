/*
 * Cameras inside the library: the camera level's instance and class data,
 * the data checks every constructor, setter and frame start makes, the
 * cached matrices, the frame every camera kind is made through, and the
 * internals of the three camera kinds.
 */
#ifndef ZI_OBJECT_CAMERA_H
#define ZI_OBJECT_CAMERA_H

#include "VgCamera.h"

#include "Object/ObjectHierarchy.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Instance data of the camera level. The three matrices are valid only while
 * matricesDirty is false; cameraData points at the head of the kind's data
 * record (the instance data of the class directly below 'cmra'), NULL for a
 * kind class that holds no such record. */
typedef struct TVgCameraPrivate {
    TVgBoolean matricesDirty;
    TVgMatrix4x4 worldToView;
    TVgMatrix4x4 viewToFrustum;
    TVgMatrix4x4 worldToFrustum;
    TVgCameraData *cameraData;
} TVgCameraPrivate;

/* Class data of the camera level, one copy per camera class. */
typedef struct TVgCameraClassPrivate {
    TVgXCameraBuildMatricesMethod buildMatrices; /* the class's 'bmat', or NULL */
} TVgCameraClassPrivate;

extern TVgXObjectClass ZgCameraClass;

/* The camera level ----------------------------------------------------------- */
TVgXFunctionPointer ZiCamera_MetaHandler(TVgXMethodType methodType);
TVgXFunctionPointer ZiCamera_VirtualMetaHandler(TVgXMethodType methodType);
TVgStatus ZiCamera_Init(TVgObject camera, void *privateData, const void *parameter);
TVgStatus ZiCameraClass_Register(TVgXObjectClass objectClass, void *classPrivate);

/* True for a valid object whose class path is 'shap' then 'cmra'. */
TVgBoolean ZiCamera_IsCamera(TVgObject object);
/* True for a camera of the kind whose data its constructor set. */
TVgBoolean ZiCamera_IsKind(TVgObject object, TVgObjectType kind);
/* The kind's type code below 'cmra', 0 for anything else. */
TVgObjectType ZiCamera_GetType(TVgObject camera);
TVgCameraPrivate *ZiCamera_GetPrivate(TVgObject camera);
TVgCameraClassPrivate *ZiCameraClass_GetPrivate(TVgXObjectClass objectClass);

/* The camera data shared by every kind; the setters end with
 * ZiCamera_Invalidate and check nothing. */
TVgStatus ZiCamera_GetData(TVgObject camera, TVgCameraData *cameraData);
TVgStatus ZiCamera_SetData(TVgObject camera, const TVgCameraData *cameraData);
TVgStatus ZiCamera_GetPlacement(TVgObject camera, TVgCameraPlacement *placement);
TVgStatus ZiCamera_SetPlacement(TVgObject camera, const TVgCameraPlacement *placement);
TVgStatus ZiCamera_GetRange(TVgObject camera, TVgCameraRange *range);
TVgStatus ZiCamera_SetRange(TVgObject camera, const TVgCameraRange *range);
TVgStatus ZiCamera_GetViewPort(TVgObject camera, TVgCameraViewPort *viewPort);
TVgStatus ZiCamera_SetViewPort(TVgObject camera, const TVgCameraViewPort *viewPort);
/* The kind's whole record of a camera of that kind, NULL for anything else. */
void *ZiCamera_GetKindData(TVgObject camera, TVgObjectType kind);
/* Copy the whole record of a camera of the kind out or in (the setter ends
 * with ZiCamera_Invalidate); failure for anything else. */
TVgStatus ZiCamera_GetKindRecord(TVgObject camera, TVgObjectType kind, void *record, uint32_t size);
TVgStatus ZiCamera_SetKindRecord(TVgObject camera, TVgObjectType kind, const void *record, uint32_t size);
/* Marks the matrices for rebuilding and gives the camera a new edit index. */
void ZiCamera_Invalidate(TVgObject camera);

/* The checks of the camera data, each posting its code and text and
 * answering false at the first that fails. With warn false the warning
 * about an excessive hither-yon ratio is not posted (it never refuses). */
TVgBoolean ZiCamera_CheckPlacement(const TVgCameraPlacement *placement);
TVgBoolean ZiCamera_CheckRange(const TVgCameraRange *range, TVgBoolean warn);
TVgBoolean ZiCamera_CheckViewPort(const TVgCameraViewPort *viewPort);
TVgBoolean ZiCamera_CheckData(const TVgCameraData *cameraData, TVgBoolean warn);

/* The matrices, rebuilt when they are asked for after a change; a failed
 * rebuild copies nothing and leaves them to be rebuilt at the next call. */
TVgStatus ZiCamera_GetWorldToView(TVgObject camera, TVgMatrix4x4 *worldToView);
TVgStatus ZiCamera_GetWorldToFrustum(TVgObject camera, TVgMatrix4x4 *worldToFrustum);
TVgStatus ZiCamera_GetViewToFrustum(TVgObject camera, TVgMatrix4x4 *viewToFrustum);
TVgStatus ZiCamera_UpdateMatrices(TVgObject camera);
/* Whether the camera's class builds its matrices ('bmat'); a class that
 * does not is posted with -28488, naming it. */
TVgBoolean ZiCamera_CanBuildMatrices(TVgObject camera);
TVgStatus ZiCamera_ComputeWorldToView(TVgMatrix4x4 *worldToView, const TVgCameraPlacement *placement);
/* The matrix that takes the view port's rectangle onto the whole square. */
TVgMatrix4x4 *ZiCamera_ComputeViewPortMatrix(TVgMatrix4x4 *matrix, const TVgCameraViewPort *viewPort);

/* The perspective kinds' view-to-frustum matrix: their scale S times the
 * projection that maps depth from 0 at hither to -1 at yon, w = -z / yon. */
TVgMatrix4x4 *ZiCamera_ComposePerspective(const TVgMatrix4x4 *scale, float hither, float yon,
                                          TVgMatrix4x4 *viewToFrustum);

TVgStatus ZiCamera_Submit(TVgObject camera, TVgObject view);

/* The kinds -------------------------------------------------------------------- */
/* Each constructor copies the record into the new camera and checks nothing;
 * each getter copies the whole record out; each kind check posts and answers
 * false at the first of the kind's own checks that fails, and each record
 * check makes the checks of the kind's New on a whole record. */
TVgStatus ZiViewAngleAspectCamera_RegisterClass(void);
TVgObject ZiViewAngleAspectCamera_New(const TVgViewAngleAspectCameraData *cameraData);
TVgBoolean ZiViewAngleAspectCamera_CheckRecord(const TVgViewAngleAspectCameraData *cameraData);
TVgStatus ZiViewAngleAspectCamera_GetData(TVgObject camera, TVgViewAngleAspectCameraData *cameraData);
TVgStatus ZiViewAngleAspectCamera_SetData(TVgObject camera, const TVgViewAngleAspectCameraData *cameraData);
TVgViewAngleAspectCameraData *ZiViewAngleAspectCamera_GetPrivate(TVgObject camera);
TVgBoolean ZiViewAngleAspectCamera_CheckData(const TVgViewAngleAspectCameraData *cameraData);
TVgStatus ZiViewAngleAspectCamera_BuildMatrices(TVgObject camera, TVgMatrix4x4 *worldToView,
                                                TVgMatrix4x4 *viewToFrustum);

TVgStatus ZiViewPlaneCamera_RegisterClass(void);
TVgObject ZiViewPlaneCamera_New(const TVgViewPlaneCameraData *cameraData);
TVgBoolean ZiViewPlaneCamera_CheckRecord(const TVgViewPlaneCameraData *cameraData);
TVgStatus ZiViewPlaneCamera_GetData(TVgObject camera, TVgViewPlaneCameraData *cameraData);
TVgStatus ZiViewPlaneCamera_SetData(TVgObject camera, const TVgViewPlaneCameraData *cameraData);
TVgViewPlaneCameraData *ZiViewPlaneCamera_GetPrivate(TVgObject camera);
TVgBoolean ZiViewPlaneCamera_CheckData(const TVgViewPlaneCameraData *cameraData);
TVgStatus ZiViewPlaneCamera_BuildMatrices(TVgObject camera, TVgMatrix4x4 *worldToView, TVgMatrix4x4 *viewToFrustum);

TVgStatus ZiOrthographicCamera_RegisterClass(void);
TVgObject ZiOrthographicCamera_New(const TVgOrthographicCameraData *cameraData);
TVgBoolean ZiOrthographicCamera_CheckRecord(const TVgOrthographicCameraData *cameraData);
TVgStatus ZiOrthographicCamera_GetData(TVgObject camera, TVgOrthographicCameraData *cameraData);
TVgStatus ZiOrthographicCamera_SetData(TVgObject camera, const TVgOrthographicCameraData *cameraData);
TVgOrthographicCameraData *ZiOrthographicCamera_GetPrivate(TVgObject camera);
TVgBoolean ZiOrthographicCamera_CheckData(const TVgOrthographicCameraData *cameraData);
TVgStatus ZiOrthographicCamera_BuildMatrices(TVgObject camera, TVgMatrix4x4 *worldToView, TVgMatrix4x4 *viewToFrustum);

#ifdef __cplusplus
}

#include "Object/KindFrame.h"

/* The kinds' frame ---------------------------------------------------------------
 *
 * Each kind class is registered with its whole public record (the camera
 * data, then its own fields) as its instance data, which the camera level
 * points at. Its 'newo' takes that record, refusing NULL and what its New's
 * checks refuse; its 'dupl' copies the record; a class below a kind holds
 * the kind's record at the kind's level. */
struct TVgCameraKind : TVgKind {
    const char *recordName; /* the record as its New names it */
    TVgBoolean (*checkKind)(const void *record); /* the checks of the kind's own fields */
    TVgXCameraBuildMatricesMethod buildMatrices;
};

/* What the frame does alike for every kind: 'newo''s checks, the slice
 * filled with a copy of the record (a duplicate's with its source's), after
 * which the camera's matrices are rebuilt, 'peek', and the family's
 * methods: 'bmat' and the scene file methods of its records. */
TVgBoolean ZiCameraKind_Check(const TVgKind &kind, const void *record);
TVgStatus ZiCameraKind_Fill(const TVgKind &kind, TVgObject camera, void *slice, const void *record);
TVgStatus ZiCameraKind_Duplicate(const TVgKind &kind, TVgObject copy, const void *fromSlice, void *toSlice);
const void *ZiCameraKind_Peek(const TVgKind &kind, TVgObject camera);
TVgXFunctionPointer ZiCameraKind_Methods(const TVgKind &kind, TVgXMethodType methodType);

/* A kind of the given class global, type, name, record (its size and the
 * name its New gives it), checks of its own fields and 'bmat'. */
constexpr TVgCameraKind ZiCameraKind_Make(TVgXObjectClass *objectClass, TVgObjectType type, const char *name,
                                          uint32_t size, const char *recordName,
                                          TVgBoolean (*checkKind)(const void *record),
                                          TVgXCameraBuildMatricesMethod buildMatrices) {
    return {{objectClass, kVgShapeTypeCamera, type, name, size, ZiCameraKind_Check, ZiCameraKind_Fill,
             ZiCameraKind_Duplicate, NULL, ZiCameraKind_Peek, ZiCameraKind_Methods},
            recordName,
            checkKind,
            buildMatrices};
}

/* The three kinds, each defined with its class. */
extern const TVgCameraKind ZcViewAngleAspectCameraKind, ZcViewPlaneCameraKind, ZcOrthographicCameraKind;

/* The checks of the kind's New on a whole record: the camera data, then
 * the kind's fields; each posts and answers false at the first that fails. */
TVgBoolean ZiCameraKind_CheckRecord(const TVgCameraKind *kind, const void *record);
#endif

#endif
