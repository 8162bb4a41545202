/*
 * File methods of the quadric and conic geometries: each record is its
 * frame and limits as fixed fields, written empty when every field is at
 * its default and read as the defaults when empty; files of version 1.0
 * carry no limits. Caps and cap attribute sets follow as their own records.
 */
#include "IO/ObjectIO.h"

#include "IO/File.h"
#include "IO/ReadState.h"
#include "IO/RecordFields.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Cone.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Cylinder.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Disk.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Ellipse.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Ellipsoid.h"
#include "Object/Shape/Geometry/ConicsNQuadrics/Torus.h"
#include "Object/View/ViewWriteFile.h"

#include <stddef.h>
#include <string.h>

namespace {

// A file version holds its major number in the high 16 bits and its minor number in the low 16, so
// 1.0 is 0x10000 and versions compare as plain integers.
enum : uint32_t { kVersion10 = 0x10000 };

// Expands to four table rows with no outer braces, so it works only inside an array initializer.
// The rows lead the table because a version-1.0 read takes a prefix of it.
#define ZmFrame(Record, major, minor)                                          \
    {ZcRecordField_Vector3D, offsetof(Record, orientation), "orientation", 0}, \
        {ZcRecordField_Vector3D, offsetof(Record, majorRadius), major, 0},     \
        {ZcRecordField_Vector3D, offsetof(Record, minorRadius), minor, 0}, {   \
        ZcRecordField_Point3D, offsetof(Record, origin), "origin", 0           \
    }
// The member's own name becomes the row's string, so renaming the member changes that string too.
#define ZmLimit(Record, field) \
    { ZcRecordField_Float32, offsetof(Record, field), #field, 0 }

// Row order is the order of the fields in the file. The limits come last, so that reading only the
// first four rows stops just before them.
const TVgRecordField kCylinderFields[] = {ZmFrame(TVgCylinderData, "majorRadius", "minorRadius"),
                                          ZmLimit(TVgCylinderData, uMin), ZmLimit(TVgCylinderData, uMax),
                                          ZmLimit(TVgCylinderData, vMin), ZmLimit(TVgCylinderData, vMax)};
const TVgRecordField kConeFields[] = {ZmFrame(TVgConeData, "majorRadius", "minorRadius"), ZmLimit(TVgConeData, uMin),
                                      ZmLimit(TVgConeData, uMax), ZmLimit(TVgConeData, vMin),
                                      ZmLimit(TVgConeData, vMax)};
const TVgRecordField kEllipsoidFields[] = {ZmFrame(TVgEllipsoidData, "majorRadius", "minorRadius"),
                                           ZmLimit(TVgEllipsoidData, uMin), ZmLimit(TVgEllipsoidData, uMax),
                                           ZmLimit(TVgEllipsoidData, vMin), ZmLimit(TVgEllipsoidData, vMax)};
// The ratio stands ahead of the limits because it belongs to the version-1.0 prefix, which is
// therefore five rows here. Moving it would break the reading of old files.
const TVgRecordField kTorusFields[] = {ZmFrame(TVgTorusData, "majorRadius", "minorRadius"),
                                       ZmLimit(TVgTorusData, ratio),
                                       ZmLimit(TVgTorusData, uMin),
                                       ZmLimit(TVgTorusData, uMax),
                                       ZmLimit(TVgTorusData, vMin),
                                       ZmLimit(TVgTorusData, vMax)};
// There is no orientation row, so the version-1.0 prefix is three rows.
const TVgRecordField kDiskFields[] = {{ZcRecordField_Vector3D, offsetof(TVgDiskData, majorRadius), "major radius", 0},
                                      {ZcRecordField_Vector3D, offsetof(TVgDiskData, minorRadius), "minor radius", 0},
                                      {ZcRecordField_Point3D, offsetof(TVgDiskData, origin), "origin", 0},
                                      ZmLimit(TVgDiskData, uMin),
                                      ZmLimit(TVgDiskData, uMax),
                                      ZmLimit(TVgDiskData, vMin),
                                      ZmLimit(TVgDiskData, vMax)};
const TVgRecordField kEllipseFields[] = {
    {ZcRecordField_Vector3D, offsetof(TVgEllipseData, majorRadius), "major radius", 0},
    {ZcRecordField_Vector3D, offsetof(TVgEllipseData, minorRadius), "minor radius", 0},
    {ZcRecordField_Point3D, offsetof(TVgEllipseData, origin), "origin", 0},
    ZmLimit(TVgEllipseData, uMin),
    ZmLimit(TVgEllipseData, uMax)};

// Sets only the three members that all six records share. The caller has zeroed the record
// beforehand and fills in the rest.
template <typename Record>
void iFrame_Defaults(Record &d) {
    d.origin = {0, 0, 0};
    d.majorRadius = {0, 1, 0};
    d.minorRadius = {0, 0, 1};
}
// With the orientation along x, the default frame is the three unit axes, and both parameters run
// over the full range 0 to 1.
template <typename Record>
void iSolid_Defaults(Record &d) {
    iFrame_Defaults(d);
    d.orientation = {1, 0, 0};
    d.uMin = d.vMin = 0;
    d.uMax = d.vMax = 1;
}
void iDefaults(TVgCylinderData &d) { iSolid_Defaults(d); }
void iDefaults(TVgConeData &d) { iSolid_Defaults(d); }
void iDefaults(TVgEllipsoidData &d) { iSolid_Defaults(d); }
// The ratio needs its own default, since the shared part leaves it at the zero the caller's memset
// gave it.
void iDefaults(TVgTorusData &d) {
    iSolid_Defaults(d);
    d.ratio = 1;
}
void iDefaults(TVgDiskData &d) {
    iFrame_Defaults(d);
    d.uMin = d.vMin = 0;
    d.uMax = d.vMax = 1;
}
void iDefaults(TVgEllipseData &d) {
    iFrame_Defaults(d);
    d.uMin = 0;
    d.uMax = 1;
}

/* Float equality field by field: -0 counts as 0, NaN as no default. */
bool iIsDefault(const void *record, const TVgRecordField *fields, uint32_t n, const void *defaults) {
    // Only members named in the table are compared. An attribute set therefore does not stop a
    // record from counting as default; it is submitted separately.
    for (uint32_t i = 0; i < n; ++i) {
        const float *a = (const float *)((const char *)record + fields[i].offset);
        const float *b = (const float *)((const char *)defaults + fields[i].offset);
        // Any kind other than a single float is taken as three floats. A table row of another size
        // would need its own case here.
        uint32_t count = fields[i].kind == ZcRecordField_Float32 ? 1 : 3;
        for (uint32_t k = 0; k < count; ++k)
            if (!(a[k] == b[k])) return false;
    }
    return true;
}

TVgStatus iCaps_Submit(const TVgCylinderData *d, TVgObject view) { return ZiCapsIO_SubmitCylinder(d, view); }
TVgStatus iCaps_Submit(const TVgConeData *d, TVgObject view) { return ZiCapsIO_SubmitCone(d, view); }
TVgStatus iCaps_Submit(const TVgEllipsoidData *d, TVgObject view) { return ZiCapsIO_SubmitEllipsoid(d, view); }
TVgStatus iCaps_Submit(const TVgTorusData *d, TVgObject view) { return ZiCapsIO_SubmitTorus(d, view); }
// The disk and the ellipse have no caps to submit. These overloads succeed without doing anything,
// so the shared traversal needs no special case for them.
TVgStatus iCaps_Submit(const TVgDiskData *, TVgObject) { return kVgSuccess; }
TVgStatus iCaps_Submit(const TVgEllipseData *, TVgObject) { return kVgSuccess; }

/* A kind: its fields, how many of them a version-1.0 file holds, its own
 * attribute set, its constructor and its record's release. */
template <typename Record, const TVgRecordField *Fields, uint32_t N, uint32_t N10, TVgObject Record::*Set,
          TVgObject (*New)(const Record *), TVgStatus (*Empty)(Record *)>
struct TQuadric {
    // Submits the record's own data first, then its caps, then its attribute set if there is one,
    // and stops at the first failure.
    static TVgStatus Traverse(TVgObject, const void *data, TVgObject view) {
        const Record *d = (const Record *)data;
        Record defaults;
        memset(&defaults, 0, sizeof defaults);
        iDefaults(defaults);
        // It is all or nothing: a cylinder that differs only in uMax = 0.5 is written with all
        // eight fields, while one wholly at its defaults is submitted with size 0 and a null
        // pointer.
        bool atDefaults = iIsDefault(d, Fields, N, &defaults);
        if (ZiView_SubmitWriteData(view, atDefaults ? 0 : ZiRecordFields_Size(Fields, N), atDefaults ? NULL : (void *)d,
                                   NULL) != kVgSuccess ||
            iCaps_Submit(d, view) != kVgSuccess)
            return kVgFailure;
        return d->*Set ? ZiView_SubmitWriteObject(view, d->*Set) : (TVgStatus)kVgSuccess;
    }
    // Null data is what the traversal submits for a record at its defaults; writing nothing leaves
    // the record empty.
    static TVgStatus Write(const void *data, TVgObject file) {
        return data ? ZiRecordFields_Write(Fields, N, data, file) : (TVgStatus)kVgSuccess;
    }
    static TVgObject Read(TVgObject file) {
        Record d;
        memset(&d, 0, sizeof d);
        // The defaults go in before any field is read, so whatever the file does not hold keeps
        // them. The memset before it leaves the attribute set null.
        iDefaults(d);
        if (ZiFile_IsEndOfData(file) == kVgFalse) {
            TVgFileVersion version = 0;
            ZiFile_GetVersion(file, &version);
            // For a cylinder of version 0x10000, n is 4: the frame is read and the limits stay at
            // 0 and 1. A version left at 0 also takes this shorter form.
            uint32_t n = version <= kVersion10 ? N10 : N;
            // Returning without the release loses nothing, because the tables name only float
            // fields and the record holds no object yet.
            if (ZiRecordFields_Read(Fields, n, &d, file) != kVgSuccess) return NULL;
        }
        TVgObject object = New(&d);
        // The local record is released whether or not the constructor succeeded; a null object is
        // passed on as the failure.
        Empty(&d);
        return object;
    }
    static TVgXFunctionPointer MetaHandler(TVgXMethodType methodType) {
        return ZiObjectIO_Methods(methodType, Read, Traverse, Write);
    }
};

// The full field count follows the table's size, but n10 is given by hand and must match the
// number of leading rows a version-1.0 record holds.
#define ZmQuadric(Record, fields, n10, set, New, Empty) \
    TQuadric<Record, fields, sizeof(fields) / sizeof((fields)[0]), n10, &Record::set, New, Empty>

}  // namespace

extern "C" {

// Each case instantiates the template for one record type; a kind not listed gets NULL.
TVgXFunctionPointer ZiQuadricIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType) {
    switch (kind) {
        case kVgGeometryTypeCylinder:
            return ZmQuadric(TVgCylinderData, kCylinderFields, 4, cylinderAttributeSet, ZiCylinder_New,
                             ZiCylinderData_Empty)::MetaHandler(methodType);
        case kVgGeometryTypeCone:
            return ZmQuadric(TVgConeData, kConeFields, 4, coneAttributeSet, ZiCone_New,
                             ZiConeData_Empty)::MetaHandler(methodType);
        case kVgGeometryTypeEllipsoid:
            return ZmQuadric(TVgEllipsoidData, kEllipsoidFields, 4, ellipsoidAttributeSet, ZiEllipsoid_New,
                             ZiEllipsoidData_Empty)::MetaHandler(methodType);
        case kVgGeometryTypeTorus:
            return ZmQuadric(TVgTorusData, kTorusFields, 5, torusAttributeSet, ZiTorus_New,
                             ZiTorusData_Empty)::MetaHandler(methodType);
        case kVgGeometryTypeDisk:
            return ZmQuadric(TVgDiskData, kDiskFields, 3, diskAttributeSet, ZiDisk_New,
                             ZiDiskData_Empty)::MetaHandler(methodType);
        case kVgGeometryTypeEllipse:
            return ZmQuadric(TVgEllipseData, kEllipseFields, 3, ellipseAttributeSet, ZiEllipse_New,
                             ZiEllipseData_Empty)::MetaHandler(methodType);
        default: return NULL;
    }
}

}  // extern "C"
