/*
 * The camera base class: the camera level of every camera (its data, shared
 * by the kinds through a pointer to the head of the kind's record), the data
 * checks, the three matrices built on demand and cached until the next
 * change, submission to a view, and the frame of the kinds' classes.
 */
#include "Object/Shape/Camera/Camera.h"

#include "VgErrors.h"
#include "VgObject.h"

#include "IO/ObjectIO.h"
#include "Math/Matrix.h"
#include "Math/Point.h"
#include "Math/Vector.h"
#include "Object/Object.h"
#include "Object/Shape/Shape.h"
#include "Object/SharedObject.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"

#include <float.h>
#include <math.h>
#include <string.h>

TVgXObjectClass ZgCameraClass;

namespace {

enum { kCameraDepth = 2, kKindDepth = 3 };

/* The yon / hither ratio beyond which depth precision suffers. */
constexpr double kMaxDepthRatio = 5e6;

bool iPost(TVgError code, const char *text) {
    ZmError_Post(code, text);
    return false;
}

bool iUnitLength(const TVgVector3D *v) {
    float length = ZiVector3D_Length(v);
    return length >= 0.999f && length <= 1.001f;
}

/* Whether the up vector lies along the viewing direction. The direction is
 * tested as given and, when that fails, normalised (in double, so even a
 * camera standing very close to its point of interest gets a direction): a
 * short direction alone does not make an up vector coincident. */
bool iUpAlongView(const TVgCameraPlacement *p) {
    TVgVector3D d, c;
    ZiPoint3D_Subtract(&p->cameraLocation, &p->pointOfInterest, &d);
    ZiVector3D_Cross(&p->upVector, &d, &c);
    if (!(ZiVector3D_Dot(&c, &c) < FLT_EPSILON)) return false;
    const double dx = (double)p->cameraLocation.x - p->pointOfInterest.x;
    const double dy = (double)p->cameraLocation.y - p->pointOfInterest.y;
    const double dz = (double)p->cameraLocation.z - p->pointOfInterest.z;
    const double length = sqrt(dx * dx + dy * dy + dz * dz);
    if (!(length > 0.0)) return true;
    const double ux = p->upVector.x, uy = p->upVector.y, uz = p->upVector.z;
    const double nx = dx / length, ny = dy / length, nz = dz / length;
    const double cx = uy * nz - uz * ny, cy = uz * nx - ux * nz, cz = ux * ny - uy * nx;
    return cx * cx + cy * cy + cz * cz < FLT_EPSILON;
}

/* Normalises as the math layer does, and still gives a unit vector for one
 * shorter than its threshold (a camera may stand that close to what it
 * looks at); only a zero or non-finite vector stays as it is. */
void iNormalize(TVgVector3D *v) {
    if (ZiVector3D_Normalize(v, v)) return;
    double length = sqrt((double)v->x * v->x + (double)v->y * v->y + (double)v->z * v->z);
    if (!(length > 0.0) || !isfinite(length)) return;
    v->x = (float)(v->x / length);
    v->y = (float)(v->y / length);
    v->z = (float)(v->z / length);
}

bool iFloats_AreFinite(const float *f, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (!isfinite(f[i])) return false;
    return true;
}

template <typename T>
bool iIsFinite(const T &record) {
    static_assert(sizeof(T) % sizeof(float) == 0, "a record of floats");
    return iFloats_AreFinite((const float *)&record, sizeof(T) / sizeof(float));
}

/* The camera level of a camera whose kind constructor gave it its data. */
TVgCameraPrivate *iPrivateWithData(TVgObject camera) {
    TVgCameraPrivate *p = ZiCamera_GetPrivate(camera);
    return p && p->cameraData ? p : NULL;
}

/* One part of the camera data (placement, range or view port) out or in. */
template <typename T>
TVgStatus iPart_Get(TVgObject camera, T TVgCameraData::*part, T *out) {
    TVgCameraPrivate *p = iPrivateWithData(camera);
    if (p == NULL) return kVgFailure;
    *out = p->cameraData->*part;
    return kVgSuccess;
}

template <typename T>
TVgStatus iPart_Set(TVgObject camera, T TVgCameraData::*part, const T *in) {
    TVgCameraPrivate *p = iPrivateWithData(camera);
    if (p == NULL) return kVgFailure;
    p->cameraData->*part = *in;
    ZiCamera_Invalidate(camera);
    return kVgSuccess;
}

}  // namespace

extern "C" {

/* Registration ------------------------------------------------------------ */

TVgXFunctionPointer ZiCamera_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)ZiCamera_Init;
        case kVgXMethodTypeObjectClassRegister: return (TVgXFunctionPointer)ZiCameraClass_Register;
        default: return NULL;
    }
}

TVgXFunctionPointer ZiCamera_VirtualMetaHandler(TVgXMethodType methodType) {
    return methodType == kVgXMethodTypeObjectSubmit ? (TVgXFunctionPointer)ZiCamera_Submit : NULL;
}

TVgStatus ZiCamera_RegisterClass(void) {
    /* no record of an earlier start is taken for this one's while it registers */
    ZgCameraClass = NULL;
    ZgCameraClass = ZiObjectHierarchy_RegisterClassByType(kVgSharedTypeShape, kVgShapeTypeCamera, "Camera",
                                                          ZiCamera_MetaHandler, ZiCamera_VirtualMetaHandler,
                                                          sizeof(TVgCameraClassPrivate), sizeof(TVgCameraPrivate));
    if (ZgCameraClass == NULL) return kVgFailure;
    static TVgStatus (*const kinds[])(void) = {ZiOrthographicCamera_RegisterClass, ZiViewPlaneCamera_RegisterClass,
                                               ZiViewAngleAspectCamera_RegisterClass};
    return ZiShape_RegisterInOrder(kinds, sizeof kinds / sizeof *kinds);
}

TVgStatus ZiCameraClass_Register(TVgXObjectClass objectClass, void *classPrivate) {
    TVgCameraClassPrivate *cp = (TVgCameraClassPrivate *)classPrivate;
    if (!ZmAssert(cp != NULL && cp == ZiCameraClass_GetPrivate(objectClass))) return kVgFailure;
    cp->buildMatrices =
        (TVgXCameraBuildMatricesMethod)ZiObjectClass_GetMethod(objectClass, kVgXMethodTypeCameraBuildMatrices);
    return kVgSuccess;
}

/* The camera data lives at the head of a kind's record, the instance data
 * of the class directly below 'cmra', which the kind's own 'newo' fills
 * after this: the base class makes no cameras of its own, and a kind class
 * without such a record makes cameras without data. */
TVgStatus ZiCamera_Init(TVgObject camera, void *privateData, const void *) {
    if (ZiObject_RefuseOwnObjects(camera, ZgCameraClass) != kVgSuccess) return kVgFailure;
    TVgCameraPrivate *p = (TVgCameraPrivate *)privateData;
    memset(p, 0, sizeof *p);
    p->matricesDirty = kVgTrue;
    const TVgXObjectClass kind = ZiObjectClass_GetLevel(camera->header.objectClass, kKindDepth);
    p->cameraData = kind != NULL && kind->instanceDataSize >= sizeof(TVgCameraData)
                        ? (TVgCameraData *)((char *)camera + kind->instanceOffset)
                        : NULL;
    return kVgSuccess;
}

/* Access ------------------------------------------------------------------ */

TVgBoolean ZiCamera_IsCamera(TVgObject object) { return ZiShape_IsFamily(object, kVgShapeTypeCamera); }

TVgBoolean ZiCamera_IsKind(TVgObject object, TVgObjectType kind) {
    TVgCameraPrivate *p = ZiCamera_GetPrivate(object);
    if (p == NULL || p->cameraData == NULL) return kVgFalse;
    TVgXObjectClass c = object->header.objectClass;
    return c->nTypes > kKindDepth && c->types[kKindDepth] == kind ? kVgTrue : kVgFalse;
}

TVgObjectType ZiCamera_GetType(TVgObject camera) { return ZiShape_GetKind(camera, kVgShapeTypeCamera); }

TVgCameraPrivate *ZiCamera_GetPrivate(TVgObject camera) {
    if (ZgCameraClass == NULL) return NULL;
    return (TVgCameraPrivate *)ZiObject_GetFamilyPrivate(camera, kCameraDepth, kVgShapeTypeCamera,
                                                         ZgCameraClass->instanceOffset);
}

/* The class slice lies where 'cmra' puts it; while 'cmra' itself registers,
 * before its global is set, that is its own. */
TVgCameraClassPrivate *ZiCameraClass_GetPrivate(TVgXObjectClass objectClass) {
    if (!ZiObjectClass_IsClassRecord(objectClass) || !ZiShapeClass_IsFamily(objectClass, kVgShapeTypeCamera))
        return NULL;
    const TVgXObjectClass level = ZgCameraClass ? ZgCameraClass : objectClass;
    if (level->nTypes != kCameraDepth + 1) return NULL;
    return (TVgCameraClassPrivate *)((char *)objectClass + level->classOffset);
}

/* Camera data ------------------------------------------------------------- */

TVgStatus ZiCamera_GetData(TVgObject camera, TVgCameraData *cameraData) {
    TVgCameraPrivate *p = iPrivateWithData(camera);
    if (p == NULL) return kVgFailure;
    *cameraData = *p->cameraData;
    return kVgSuccess;
}

TVgStatus ZiCamera_SetData(TVgObject camera, const TVgCameraData *cameraData) {
    TVgCameraPrivate *p = iPrivateWithData(camera);
    if (p == NULL) return kVgFailure;
    *p->cameraData = *cameraData;
    ZiCamera_Invalidate(camera);
    return kVgSuccess;
}

TVgStatus ZiCamera_GetPlacement(TVgObject camera, TVgCameraPlacement *placement) {
    return iPart_Get(camera, &TVgCameraData::placement, placement);
}
TVgStatus ZiCamera_SetPlacement(TVgObject camera, const TVgCameraPlacement *placement) {
    return iPart_Set(camera, &TVgCameraData::placement, placement);
}
TVgStatus ZiCamera_GetRange(TVgObject camera, TVgCameraRange *range) {
    return iPart_Get(camera, &TVgCameraData::range, range);
}
TVgStatus ZiCamera_SetRange(TVgObject camera, const TVgCameraRange *range) {
    return iPart_Set(camera, &TVgCameraData::range, range);
}
TVgStatus ZiCamera_GetViewPort(TVgObject camera, TVgCameraViewPort *viewPort) {
    return iPart_Get(camera, &TVgCameraData::viewPort, viewPort);
}
TVgStatus ZiCamera_SetViewPort(TVgObject camera, const TVgCameraViewPort *viewPort) {
    return iPart_Set(camera, &TVgCameraData::viewPort, viewPort);
}

/* The kinds' records ------------------------------------------------------- */

void *ZiCamera_GetKindData(TVgObject camera, TVgObjectType kind) {
    return ZiCamera_IsKind(camera, kind) ? ZiCamera_GetPrivate(camera)->cameraData : NULL;
}

TVgStatus ZiCamera_GetKindRecord(TVgObject camera, TVgObjectType kind, void *record, uint32_t size) {
    const void *data = ZiCamera_GetKindData(camera, kind);
    if (data == NULL) return kVgFailure;
    memcpy(record, data, size);
    return kVgSuccess;
}

TVgStatus ZiCamera_SetKindRecord(TVgObject camera, TVgObjectType kind, const void *record, uint32_t size) {
    void *data = ZiCamera_GetKindData(camera, kind);
    if (data == NULL) return kVgFailure;
    memmove(data, record, size);
    ZiCamera_Invalidate(camera);
    return kVgSuccess;
}

void ZiCamera_Invalidate(TVgObject camera) {
    TVgCameraPrivate *p = ZiCamera_GetPrivate(camera);
    if (!ZmAssert(p != NULL)) return;
    p->matricesDirty = kVgTrue;
    ZiShared_Edited(camera);
}

/* Checks ------------------------------------------------------------------ */

/* Every comparison is written so that a value that is not a number fails it. */
TVgBoolean ZiCamera_CheckPlacement(const TVgCameraPlacement *placement) {
    const TVgPoint3D &l = placement->cameraLocation, &p = placement->pointOfInterest;
    if (l.x == p.x && l.y == p.y && l.z == p.z)
        return iPost(kVgErrorParameterOutOfRange, "Camera location must not be at point of interest.");
    if (!iUnitLength(&placement->upVector)) return iPost(kVgErrorVectorNotUnitLength, "Vectors must be unit length.");
    if (iUpAlongView(placement))
        return iPost(kVgErrorParameterOutOfRange, "Camera upVector and viewing direction must not be coincedent.");
    return kVgTrue;
}

TVgBoolean ZiCamera_CheckRange(const TVgCameraRange *range, TVgBoolean warn) {
    if (!(range->yon > range->hither)) return iPost(kVgErrorParameterOutOfRange, "yon must be >= hither.");
    if (!(range->hither > 0.0f)) return iPost(kVgErrorParameterOutOfRange, "hither must be > 0.");
    if (!(range->yon > 0.0f)) return iPost(kVgErrorParameterOutOfRange, "yon must be > 0.");
    if (warn && (double)range->yon / range->hither > kMaxDepthRatio)
        ZmWarning_Post(kVgWarningSuspiciousValue,
                       "distance between hither and yon is excessively large - rendering artifacts may result.");
    return kVgTrue;
}

TVgBoolean ZiCamera_CheckViewPort(const TVgCameraViewPort *viewPort) {
    if (!(viewPort->width > 0.0f) || !(viewPort->height > 0.0f))
        return iPost(kVgErrorParameterOutOfRange, "viewPort width and height must be > 0.0.");
    return kVgTrue;
}

TVgBoolean ZiCamera_CheckData(const TVgCameraData *cameraData, TVgBoolean warn) {
    return ZiCamera_CheckPlacement(&cameraData->placement) && ZiCamera_CheckRange(&cameraData->range, warn) &&
                   ZiCamera_CheckViewPort(&cameraData->viewPort)
               ? kVgTrue
               : kVgFalse;
}

/* Matrices ---------------------------------------------------------------- */

/* The view-to-world matrix has the view axes as rows and the location as
 * translation; its inverse is the world-to-view matrix. */
TVgStatus ZiCamera_ComputeWorldToView(TVgMatrix4x4 *worldToView, const TVgCameraPlacement *placement) {
    TVgVector3D x, y, z;
    ZiPoint3D_Subtract(&placement->cameraLocation, &placement->pointOfInterest, &z);
    iNormalize(&z);
    TVgVector3D along;
    ZiVector3D_Scale(&z, ZiVector3D_Dot(&placement->upVector, &z), &along);
    ZiVector3D_Subtract(&placement->upVector, &along, &y);
    iNormalize(&y);
    ZiVector3D_Cross(&y, &z, &x);
    TVgMatrix4x4 m = {{{x.x, x.y, x.z, 0.0f},
                       {y.x, y.y, y.z, 0.0f},
                       {z.x, z.y, z.z, 0.0f},
                       {placement->cameraLocation.x, placement->cameraLocation.y, placement->cameraLocation.z, 1.0f}}};
    if (ZiMatrix4x4_Invert(&m, &m) == NULL) return kVgFailure;
    *worldToView = m;
    return kVgSuccess;
}

TVgMatrix4x4 *ZiCamera_ComputeViewPortMatrix(TVgMatrix4x4 *matrix, const TVgCameraViewPort *viewPort) {
    const float sx = 2.0f / viewPort->width, sy = 2.0f / viewPort->height;
    const float ox = viewPort->origin.x, oy = viewPort->origin.y;
    *matrix = TVgMatrix4x4{{{sx, 0.0f, 0.0f, 0.0f},
                            {0.0f, sy, 0.0f, 0.0f},
                            {0.0f, 0.0f, 1.0f, 0.0f},
                            {-(ox * sx) - 1.0f, -((oy - viewPort->height) * sy) - 1.0f, 0.0f, 1.0f}}};
    return matrix;
}

/* A camera read from a file arrives without the setters' checks, so the
 * range and the view port, which would give infinities, are checked again
 * here; a kind checks its own fields in its build method. The placement is
 * not: one that leaves no viewing frame fails at the inversion, with its
 * warning. Nothing is cached unless the data and all three matrices are
 * finite. */
TVgStatus ZiCamera_UpdateMatrices(TVgObject camera) {
    TVgCameraPrivate *p = ZiCamera_GetPrivate(camera);
    TVgCameraClassPrivate *cp = p ? ZiCameraClass_GetPrivate(camera->header.objectClass) : NULL;
    if (!ZmAssert(cp != NULL) || !ZiCamera_CanBuildMatrices(camera)) return kVgFailure;
    if (p->cameraData == NULL) {
        ZmError_Post(kVgErrorInvalidData, "Camera has no data.");
        return kVgFailure;
    }
    if (!ZiCamera_CheckRange(&p->cameraData->range, kVgFalse) || !ZiCamera_CheckViewPort(&p->cameraData->viewPort))
        return kVgFailure;
    if (!iIsFinite(*p->cameraData)) {
        ZmError_Post(kVgErrorParameterOutOfRange, "Camera data must be finite.");
        return kVgFailure;
    }
    TVgMatrix4x4 worldToView, viewToFrustum, worldToFrustum, viewPort;
    if (cp->buildMatrices(camera, &worldToView, &viewToFrustum) != kVgSuccess) return kVgFailure;
    ZiMatrix4x4_Multiply(&worldToView, &viewToFrustum, &worldToFrustum);
    ZiMatrix4x4_Multiply(&worldToFrustum, ZiCamera_ComputeViewPortMatrix(&viewPort, &p->cameraData->viewPort),
                         &worldToFrustum);
    if (!iIsFinite(worldToView) || !iIsFinite(viewToFrustum) || !iIsFinite(worldToFrustum)) {
        ZmError_Post(kVgErrorParameterOutOfRange, "Camera data gives matrices that are not finite.");
        return kVgFailure;
    }
    p->worldToView = worldToView;
    p->viewToFrustum = viewToFrustum;
    p->worldToFrustum = worldToFrustum;
    p->matricesDirty = kVgFalse;
    return kVgSuccess;
}

/* A plug-in's class below a kind gets only its own methods and the
 * virtual ones, and 'bmat' is not one: such a class that does not answer it
 * is refused wherever its matrices are needed, naming it. */
TVgBoolean ZiCamera_CanBuildMatrices(TVgObject camera) {
    const TVgCameraClassPrivate *cp = ZiCameraClass_GetPrivate(camera->header.objectClass);
    if (cp != NULL && cp->buildMatrices != NULL) return kVgTrue;
    const char *name = camera->header.objectClass->name;
    ZmError_Post(kVgErrorUnsupportedValue,
                 ZiError_FormatString("Camera class \"%s\" cannot build its matrices", name ? name : ""));
    return kVgFalse;
}

TVgMatrix4x4 *ZiCamera_ComposePerspective(const TVgMatrix4x4 *scale, float hither, float yon,
                                          TVgMatrix4x4 *viewToFrustum) {
    const float h = hither, Y = yon;
    const TVgMatrix4x4 p = {{{1.0f, 0.0f, 0.0f, 0.0f},
                             {0.0f, 1.0f, 0.0f, 0.0f},
                             {0.0f, 0.0f, Y / (Y - h), -1.0f},
                             {0.0f, 0.0f, h / (Y - h), 0.0f}}};
    return ZiMatrix4x4_Multiply(scale, &p, viewToFrustum);
}

static TVgStatus iCamera_GetMatrix(TVgObject camera, TVgMatrix4x4 TVgCameraPrivate::*which, TVgMatrix4x4 *out) {
    TVgCameraPrivate *p = ZiCamera_GetPrivate(camera);
    if (p == NULL) return kVgFailure;
    if (p->matricesDirty && ZiCamera_UpdateMatrices(camera) != kVgSuccess) return kVgFailure;
    *out = p->*which;
    return kVgSuccess;
}

TVgStatus ZiCamera_GetWorldToView(TVgObject camera, TVgMatrix4x4 *worldToView) {
    return iCamera_GetMatrix(camera, &TVgCameraPrivate::worldToView, worldToView);
}

TVgStatus ZiCamera_GetWorldToFrustum(TVgObject camera, TVgMatrix4x4 *worldToFrustum) {
    return iCamera_GetMatrix(camera, &TVgCameraPrivate::worldToFrustum, worldToFrustum);
}

TVgStatus ZiCamera_GetViewToFrustum(TVgObject camera, TVgMatrix4x4 *viewToFrustum) {
    return iCamera_GetMatrix(camera, &TVgCameraPrivate::viewToFrustum, viewToFrustum);
}

/* Submitting -------------------------------------------------------------- */

TVgStatus ZiCamera_Submit(TVgObject camera, TVgObject view) {
    return ZiView_SubmitCamera(view, camera->header.objectClass, camera, ZiObject_PeekData(camera));
}

}  // extern "C"

/* The kinds' frame --------------------------------------------------------- */

TVgBoolean ZiCameraKind_CheckRecord(const TVgCameraKind *kind, const void *record) {
    return ZiCamera_CheckData((const TVgCameraData *)record, kVgTrue) && kind->checkKind(record) ? kVgTrue : kVgFalse;
}

TVgBoolean ZiCameraKind_Check(const TVgKind &kind, const void *record) {
    const TVgCameraKind &camera = static_cast<const TVgCameraKind &>(kind);
    return ZiObject_CheckRecordGiven(record, camera.recordName) && ZiCameraKind_CheckRecord(&camera, record) ? kVgTrue
                                                                                                             : kVgFalse;
}

/* The kind's level holds the record, which the camera level points at. */
TVgStatus ZiCameraKind_Fill(const TVgKind &kind, TVgObject camera, void *slice, const void *record) {
    memcpy(slice, record, kind.instanceSize);
    ZiCamera_Invalidate(camera);
    return kVgSuccess;
}

TVgStatus ZiCameraKind_Duplicate(const TVgKind &kind, TVgObject copy, const void *fromSlice, void *toSlice) {
    return ZiCameraKind_Fill(kind, copy, toSlice, fromSlice);
}

const void *ZiCameraKind_Peek(const TVgKind &kind, TVgObject camera) { return ZiCamera_GetKindData(camera, kind.type); }

TVgXFunctionPointer ZiCameraKind_Methods(const TVgKind &kind, TVgXMethodType methodType) {
    if (methodType == kVgXMethodTypeCameraBuildMatrices)
        return (TVgXFunctionPointer) static_cast<const TVgCameraKind &>(kind).buildMatrices;
    return ZiCameraIO_MetaHandler(kind.type, methodType);
}
