/*
 * File methods of the cameras: each kind's own fields, and the placement,
 * range and view port, each a record of its own written only when it is
 * not what a new camera read from a file starts with.
 */
#include "IO/ObjectIO.h"

#include "IO/RecordFields.h"
#include "Object/Object.h"
#include "Object/ObjectHierarchy.h"
#include "Object/Shape/Camera/Camera.h"
#include "Object/View/ViewWriteFile.h"
#include "System/ErrorManager.h"

#include <float.h>
#include <stddef.h>
#include <string.h>

namespace {

// Writes a camera as the record of its kind followed by up to three sub-records, one for each part
// of the camera data that differs from these defaults. On reading, TCameraKind::Read builds the
// camera from the defaults and the kind's own fields, and each part record then overwrites its
// slice of that camera's data in iPart_ReadData. A part left out of the file comes back as the
// value given here, so this constant and iPart_IsDefault must agree. Both directions share the
// field tables and gParts, whose classes ZiCameraIO_RegisterClasses fills in before a traverse can
// submit a part.
const TVgCameraData kDefaultCameraData = {{{0, 0, 1}, {0, 0, 0}, {0, 1, 0}}, {FLT_EPSILON, FLT_MAX}, {{-1, -1}, 2, 2}};

// Offsets count from the start of the part, not of the whole camera data, because readers and
// writers are handed a pointer to the part alone.
const TVgRecordField kPlacementFields[] = {
    {ZcRecordField_Point3D, offsetof(TVgCameraPlacement, cameraLocation), "location", 0},
    {ZcRecordField_Point3D, offsetof(TVgCameraPlacement, pointOfInterest), "point of interest", 0},
    {ZcRecordField_Vector3D, offsetof(TVgCameraPlacement, upVector), "up vector", 0}};
const TVgRecordField kRangeFields[] = {{ZcRecordField_Float32, offsetof(TVgCameraRange, hither), NULL, 0},
                                       {ZcRecordField_Float32, offsetof(TVgCameraRange, yon), NULL, 0}};
const TVgRecordField kViewPortFields[] = {{ZcRecordField_Point2D, offsetof(TVgCameraViewPort, origin), NULL, 0},
                                          {ZcRecordField_Float32, offsetof(TVgCameraViewPort, width), NULL, 0},
                                          {ZcRecordField_Float32, offsetof(TVgCameraViewPort, height), NULL, 0}};

/* The three parts of the camera data, each a file-only class. */
struct TCameraPart {
    TVgObjectType type;
    const char *name;
    const TVgRecordField *fields;
    // Must equal the length of the fields table; it is typed by hand in gParts.
    uint32_t nFields;
    size_t offset; /* in TVgCameraData */
    // May not exceed sizeof(TVgCameraPlacement), the size of the buffer in iPart_ReadData.
    size_t size;
    // Posted when the record turns up inside something that is not a camera.
    const char *misplaced;
    // NULL until iPart_Register stores the registered class.
    TVgXObjectClass objectClass;
};

// The position in this table is the k of the iPart templates, of iPart_IsDefault and of the loop
// in Traverse, so a reordering has to be made in all of them.
TCameraPart gParts[] = {
    {'cmpl', "CameraPlacement", kPlacementFields, 3, offsetof(TVgCameraData, placement), sizeof(TVgCameraPlacement),
     "Camera Placement not attached to camera!", NULL},
    {'cmrg', "CameraRange", kRangeFields, 2, offsetof(TVgCameraData, range), sizeof(TVgCameraRange),
     "Camera Range not attached to camera!", NULL},
    {'cmvp', "CameraViewPort", kViewPortFields, 3, offsetof(TVgCameraData, viewPort), sizeof(TVgCameraViewPort),
     "Camera ViewPort not attached to camera!", NULL},
};

/* The range counts as the default when it is at least as wide. */
bool iPart_IsDefault(int k, const TVgCameraData &d) {
    switch (k) {
        case 0: {
            const float *a = &d.placement.cameraLocation.x, *b = &kDefaultCameraData.placement.cameraLocation.x;
            // Walks location, point of interest and up vector as nine consecutive floats, which
            // needs the three triples to lie in that order without gaps. The comparison is exact:
            // a NaN counts as different and is written, while -0 equals 0 and is left out.
            for (int i = 0; i < 9; ++i)
                if (a[i] != b[i]) return false;
            return true;
        }
        /* only the reader's defaults themselves: a nearer hither or an
         * infinite yon is written, or it would come back otherwise */
        case 1: return d.range.hither == FLT_EPSILON && d.range.yon == FLT_MAX;
        // Part 2, the view port: origin (-1, -1) and size 2 by 2, the values in
        // kDefaultCameraData.
        default:
            return d.viewPort.origin.x == -1.0f && d.viewPort.origin.y == -1.0f && d.viewPort.width == 2.0f &&
                   d.viewPort.height == 2.0f;
    }
}

template <int k>
TVgStatus iPart_Write(const void *data, TVgObject file) {
    return ZiRecordFields_Write(gParts[k].fields, gParts[k].nFields, data, file);
}

template <int k>
TVgStatus iPart_ReadData(TVgObject object, TVgObject file) {
    // The object is the enclosing camera, which its own record has already created.
    TVgCameraPrivate *p = ZiCamera_IsCamera(object) ? ZiCamera_GetPrivate(object) : NULL;
    if (p == NULL || p->cameraData == NULL) {
        ZmError_Post(kVgErrorMissingSubObject, gParts[k].misplaced);
        return kVgFailure;
    }
    char *part = (char *)p->cameraData + gParts[k].offset;
    // Room for the largest part: nine floats in the placement against two in the range and four in
    // the view port.
    char value[sizeof(TVgCameraPlacement)];
    // The fields are read into a copy, so a record that breaks off halfway leaves the camera's
    // part as it was.
    memcpy(value, part, gParts[k].size);
    if (ZiRecordFields_Read(gParts[k].fields, gParts[k].nFields, value, file) != kVgSuccess) return kVgFailure;
    memcpy(part, value, gParts[k].size);
    // The data was changed in place, past the camera's setters, so the camera has to be told once
    // the new values are in.
    ZiCamera_Invalidate(object);
    return kVgSuccess;
}

// There is no traverse method, because TCameraKind::Traverse submits the parts itself with their
// size and data.
template <int k>
TVgXFunctionPointer iPart_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)iPart_ReadData<k>;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iPart_Write<k>;
        default: return NULL;
    }
}

// The methods receive no part index when called, so each part gets its own instance with k built
// in.
template <int k>
TVgStatus iPart_Register() {
    TCameraPart &part = gParts[k];
    part.objectClass = ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeMetafileData, part.type, part.name,
                                                             iPart_MetaHandler<k>, NULL, 0, 0);
    return part.objectClass ? kVgSuccess : kVgFailure;
}

/* The kinds: their fields follow the camera data in their records. */
const TVgRecordField kViewAngleFields[] = {
    {ZcRecordField_Float32, offsetof(TVgViewAngleAspectCameraData, fov), NULL, 0},
    {ZcRecordField_Float32, offsetof(TVgViewAngleAspectCameraData, aspectRatioXToY), NULL, 0}};
const TVgRecordField kOrthographicFields[] = {
    {ZcRecordField_Float32, offsetof(TVgOrthographicCameraData, left), NULL, 0},
    {ZcRecordField_Float32, offsetof(TVgOrthographicCameraData, top), NULL, 0},
    {ZcRecordField_Float32, offsetof(TVgOrthographicCameraData, right), NULL, 0},
    {ZcRecordField_Float32, offsetof(TVgOrthographicCameraData, bottom), NULL, 0}};
const TVgRecordField kViewPlaneFields[] = {
    {ZcRecordField_Float32, offsetof(TVgViewPlaneCameraData, viewPlane), NULL, 0},
    {ZcRecordField_Float32, offsetof(TVgViewPlaneCameraData, halfWidthAtViewPlane), NULL, 0},
    {ZcRecordField_Float32, offsetof(TVgViewPlaneCameraData, halfHeightAtViewPlane), NULL, 0},
    {ZcRecordField_Float32, offsetof(TVgViewPlaneCameraData, centerXOnViewPlane), NULL, 0},
    {ZcRecordField_Float32, offsetof(TVgViewPlaneCameraData, centerYOnViewPlane), NULL, 0}};

// Record must begin with its TVgCameraData, since Traverse casts the record pointer to it and adds
// the part offsets to the same pointer. N must match the length of Fields.
template <typename Record, const TVgRecordField *Fields, size_t N, TVgObject (*New)(const Record *)>
struct TCameraKind {
    static TVgStatus Traverse(TVgObject, const void *data, TVgObject view) {
        if (data == NULL) return kVgFailure;
        // The kind's record goes first: a part record can only be read into a camera that exists.
        if (ZiView_SubmitWriteData(view, ZiRecordFields_Size(Fields, N), (void *)data, NULL) != kVgSuccess)
            return kVgFailure;
        const TVgCameraData &d = *(const TVgCameraData *)data;
        // A camera with only its range changed submits one sub-record here, k = 1, pointing at the
        // range inside the camera's data.
        for (int k = 0; k < 3; ++k) {
            if (iPart_IsDefault(k, d)) continue;
            uint32_t size = ZiRecordFields_Size(gParts[k].fields, gParts[k].nFields);
            if (ZiView_SubmitSubObjectData(view, gParts[k].objectClass, size, (char *)data + gParts[k].offset, NULL) !=
                kVgSuccess)
                return kVgFailure;
        }
        return kVgSuccess;
    }
    static TVgStatus Write(const void *data, TVgObject file) { return ZiRecordFields_Write(Fields, N, data, file); }
    static TVgObject Read(TVgObject file) {
        Record record;
        memset(&record, 0, sizeof record);
        // Parts without a record in the file keep these values; those with one are overwritten
        // later by iPart_ReadData.
        record.cameraData = kDefaultCameraData;
        if (ZiRecordFields_Read(Fields, N, &record, file) != kVgSuccess) return NULL;
        return New(&record);
    }
    static TVgXFunctionPointer MetaHandler(TVgXMethodType methodType) {
        return ZiObjectIO_Methods(methodType, Read, Traverse, Write);
    }
};

}  // namespace

extern "C" {

TVgStatus ZiCameraIO_RegisterClasses(void) {
    // The chain stops at the first failure and relies on kVgSuccess being nonzero and kVgFailure
    // zero.
    return iPart_Register<0>() && iPart_Register<1>() && iPart_Register<2>() ? kVgSuccess : kVgFailure;
}

// The counts 2, 4 and 5 are the lengths of the field tables and change with them. A kind not
// listed gets no methods.
TVgXFunctionPointer ZiCameraIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType) {
    switch (kind) {
        case kVgCameraTypeViewAngleAspect:
            return TCameraKind<TVgViewAngleAspectCameraData, kViewAngleFields, 2,
                               ZiViewAngleAspectCamera_New>::MetaHandler(methodType);
        case kVgCameraTypeOrthographic:
            return TCameraKind<TVgOrthographicCameraData, kOrthographicFields, 4,
                               ZiOrthographicCamera_New>::MetaHandler(methodType);
        case kVgCameraTypeViewPlane:
            return TCameraKind<TVgViewPlaneCameraData, kViewPlaneFields, 5, ZiViewPlaneCamera_New>::MetaHandler(
                methodType);
        default: return NULL;
    }
}

}  // extern "C"
