/*
 * File methods of the transforms: the axis labels of rotations, and each
 * kind's record as its data fields in order. The values read are taken as
 * they are (a rotation axis that is not unit length stays so).
 */
#include "IO/ObjectIO.h"

#include "IO/Label.h"
#include "IO/RecordFields.h"
#include "Object/Shape/Transform/Transform.h"
#include "Object/View/ViewWriteFile.h"

#include <stddef.h>

namespace {

// Gives each transform kind the functions that write it to a file and read it back. Field tables
// say what a record holds and in what order, and one template turns a table, a data struct and a
// constructor into traverse, write and read functions. ZiTransformIO_MetaHandler picks the
// instance for a kind and asks it for the method wanted. Reset has no data, so it has small
// functions of its own. The axis labels are registered separately, under the number the rotation
// tables refer to.
enum : uint32_t { kAxisLabels = 13 };

// A single field at offset 0, since the data is the matrix itself and not a struct with members.
const TVgRecordField kMatrixFields[] = {{ZcRecordField_Matrix4x4, 0, NULL, 0}};
const TVgRecordField kRotateAboutAxisFields[] = {
    {ZcRecordField_Point3D, offsetof(TVgRotateAboutAxisTransformData, origin), "origin", 0},
    {ZcRecordField_Vector3D, offsetof(TVgRotateAboutAxisTransformData, orientation), "orientation", 0},
    {ZcRecordField_Float32, offsetof(TVgRotateAboutAxisTransformData, radians), "radians", 0}};
// The order of entries is the order in the file, so moving one changes the format; the offsets
// only find the member in memory.
const TVgRecordField kRotateAboutPointFields[] = {
    {ZcRecordField_Label, offsetof(TVgRotateAboutPointTransformData, axis), "axis", kAxisLabels},
    {ZcRecordField_Float32, offsetof(TVgRotateAboutPointTransformData, radians), "radians", 0},
    {ZcRecordField_Point3D, offsetof(TVgRotateAboutPointTransformData, about), "about point", 0}};
const TVgRecordField kRotateFields[] = {
    {ZcRecordField_Label, offsetof(TVgRotateTransformData, axis), "axis", kAxisLabels},
    {ZcRecordField_Float32, offsetof(TVgRotateTransformData, radians), "radians", 0}};
// Translate and scale share this table, their data being one bare vector each.
const TVgRecordField kVectorFields[] = {{ZcRecordField_Vector3D, 0, NULL, 0}};
const TVgRecordField kQuaternionFields[] = {{ZcRecordField_Quaternion, 0, NULL, 0}};

/* A kind: its fields and its constructor from the record read. */
template <typename Record, const TVgRecordField *Fields, size_t N, TVgObject (*New)(const Record *)>
struct TTransformRecord {
    // The size is worked out from the table: for a rotation about an axis, 12 + 12 + 4 = 28 bytes.
    // The NULL at the end names no function to free the data, which the record only borrows.
    static TVgStatus Traverse(TVgObject, const void *data, TVgObject view) {
        return ZiView_SubmitWriteData(view, ZiRecordFields_Size(Fields, N), (void *)data, NULL);
    }
    static TVgStatus Write(const void *data, TVgObject file) { return ZiRecordFields_Write(Fields, N, data, file); }
    // The constructor runs only once every field has been read; a failed read gives NULL and
    // leaves no object to dispose of.
    static TVgObject Read(TVgObject file) {
        Record record = {};
        if (ZiRecordFields_Read(Fields, N, &record, file) != kVgSuccess) return NULL;
        return New(&record);
    }
    static TVgXFunctionPointer MetaHandler(TVgXMethodType methodType) {
        return ZiObjectIO_Methods(methodType, Read, Traverse, Write);
    }
};

// Takes the field count from the table itself, so an added field is counted without further edits.
// It needs the array's own name, not a pointer.
#define ZmTransformRecord(Record, fields, New) \
    TTransformRecord<Record, fields, sizeof(fields) / sizeof((fields)[0]), New>

// Submits a record of zero bytes, so the kind alone tells the reader what to make.
TVgStatus iReset_Traverse(TVgObject, const void *, TVgObject view) {
    return ZiView_SubmitWriteData(view, 0, NULL, NULL);
}
TVgObject iReset_Read(TVgObject) { return ZiResetTransform_New(); }

}  // namespace

extern "C" {

TVgStatus ZiTransformIO_RegisterLabels(void) {
    static const TVgLabelEntry axis[] = {{"X", 0}, {"Y", 1}, {"Z", 2}};
    return ZmLabel_RegisterList(kAxisLabels, axis);
}

TVgXFunctionPointer ZiTransformIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType) {
    switch (kind) {
        case kVgTransformTypeMatrix:
            return ZmTransformRecord(TVgMatrix4x4, kMatrixFields, ZiMatrixTransform_New)::MetaHandler(methodType);
        case kVgTransformTypeRotateAboutAxis:
            return ZmTransformRecord(TVgRotateAboutAxisTransformData, kRotateAboutAxisFields,
                                     ZiRotateAboutAxisTransform_New)::MetaHandler(methodType);
        case kVgTransformTypeRotateAboutPoint:
            return ZmTransformRecord(TVgRotateAboutPointTransformData, kRotateAboutPointFields,
                                     ZiRotateAboutPointTransform_New)::MetaHandler(methodType);
        case kVgTransformTypeRotate:
            return ZmTransformRecord(TVgRotateTransformData, kRotateFields,
                                     ZiRotateTransform_New)::MetaHandler(methodType);
        case kVgTransformTypeTranslate:
            return ZmTransformRecord(TVgVector3D, kVectorFields, ZiTranslateTransform_New)::MetaHandler(methodType);
        // Differs from translate only in the constructor, so reading a record under the wrong kind
        // would succeed and give the wrong transform.
        case kVgTransformTypeScale:
            return ZmTransformRecord(TVgVector3D, kVectorFields, ZiScaleTransform_New)::MetaHandler(methodType);
        case kVgTransformTypeQuaternion:
            return ZmTransformRecord(TVgQuaternion, kQuaternionFields,
                                     ZiQuaternionTransform_New)::MetaHandler(methodType);
        case kVgTransformTypeReset:
            // Only read and traverse are answered here; a request for a write method gets NULL,
            // there being no bytes to write.
            if (methodType == kVgXMethodTypeObjectRead) return (TVgXFunctionPointer)iReset_Read;
            return methodType == kVgXMethodTypeObjectTraverse ? (TVgXFunctionPointer)iReset_Traverse : NULL;
        default: return NULL;
    }
}

}  // extern "C"
