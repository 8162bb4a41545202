/*
 * Records made of fixed fields, read and written through the primitives
 * one field after another.
 */
#include "IO/RecordFields.h"

#include "IO/ObjectIO.h"
#include "IO/ObjectRecord.h"
#include "IO/Primitives.h"
#include "IO/Text.h"
#include "System/ErrorManager.h"

namespace {

// Turns a table of field descriptions into binary sizes, writes and reads: a field's kind picks
// the primitive, and its offset says where in the in-memory record that primitive works. The three
// switches over the kind, for size, write and read, have to agree, since nothing here compares a
// size with what a primitive moves. An unknown kind counts as 0 bytes, but fails when written or
// read. The checks that take counts are for readers about to allocate: they measure text in
// characters and binary in bytes, and post an error when the data falls short.
uint32_t iFieldSize(uint32_t kind) {
    switch (kind) {
        case ZcRecordField_Float32:
        case ZcRecordField_Uns32:
        case ZcRecordField_Label:
        case ZcRecordField_LabelOrNumber: return 4;
        case ZcRecordField_Point2D: return 8;
        case ZcRecordField_Point3D:
        case ZcRecordField_Vector3D:
        case ZcRecordField_ColorRGB: return 12;
        case ZcRecordField_ColorARGB:
        case ZcRecordField_Quaternion: return 16;
        case ZcRecordField_Matrix3x3: return 36;
        case ZcRecordField_Matrix4x4: return 64;
        default: return 0;
    }
}

// The offset must lead to a member of the type the kind stands for, because the pointer is cast
// without a check. Only the two label kinds look at labelType.
TVgStatus iField_Write(const TVgRecordField &field, const char *at, TVgObject file) {
    switch (field.kind) {
        case ZcRecordField_Float32: return ZiFloat32_Write(*(const float *)at, file);
        case ZcRecordField_Uns32: return ZiUns32_Write(*(const uint32_t *)at, file);
        case ZcRecordField_Label: return ZiEnum_Write(field.labelType, *(const uint32_t *)at, file);
        case ZcRecordField_LabelOrNumber: return ZiEnum_WriteOrNumber(field.labelType, *(const uint32_t *)at, file);
        case ZcRecordField_Point2D: return ZiPoint2D_Write((const TVgPoint2D *)at, file);
        case ZcRecordField_Point3D: return ZiPoint3D_Write((const TVgPoint3D *)at, file);
        case ZcRecordField_Vector3D: return ZiVector3D_Write((const TVgVector3D *)at, file);
        case ZcRecordField_ColorRGB: return ZiColorRGB_Write((const TVgColorRGB *)at, file);
        case ZcRecordField_ColorARGB: return ZiColorARGB_Write((const TVgColorARGB *)at, file);
        case ZcRecordField_Quaternion: return ZiQuaternion_Write((const TVgQuaternion *)at, file);
        case ZcRecordField_Matrix3x3: return ZiMatrix3x3_Write((const TVgMatrix3x3 *)at, file);
        case ZcRecordField_Matrix4x4: return ZiMatrix4x4_Write((const TVgMatrix4x4 *)at, file);
        default: return kVgFailure;
    }
}

TVgStatus iField_Read(const TVgRecordField &field, char *at, TVgObject file) {
    switch (field.kind) {
        case ZcRecordField_Float32: return ZiFloat32_Read((float *)at, file);
        case ZcRecordField_Uns32: return ZiUns32_Read((uint32_t *)at, file);
        case ZcRecordField_Label: return ZiEnum_Read(field.labelType, (uint32_t *)at, file);
        case ZcRecordField_LabelOrNumber: return ZiEnum_ReadOrNumber(field.labelType, (uint32_t *)at, file);
        case ZcRecordField_Point2D: return ZiPoint2D_Read((TVgPoint2D *)at, file);
        case ZcRecordField_Point3D: return ZiPoint3D_Read((TVgPoint3D *)at, file);
        case ZcRecordField_Vector3D: return ZiVector3D_Read((TVgVector3D *)at, file);
        case ZcRecordField_ColorRGB: return ZiColorRGB_Read((TVgColorRGB *)at, file);
        case ZcRecordField_ColorARGB: return ZiColorARGB_Read((TVgColorARGB *)at, file);
        case ZcRecordField_Quaternion: return ZiQuaternion_Read((TVgQuaternion *)at, file);
        case ZcRecordField_Matrix3x3: return ZiMatrix3x3_Read((TVgMatrix3x3 *)at, file);
        case ZcRecordField_Matrix4x4: return ZiMatrix4x4_Read((TVgMatrix4x4 *)at, file);
        default: return kVgFailure;
    }
}

}  // namespace

extern "C" {

uint32_t ZiRecordFields_Size(const TVgRecordField *fields, uint32_t count) {
    uint32_t size = 0;
    // Adds up widths in the file, so padding and members outside the table count for nothing:
    // Uns32, Point3D and ColorARGB give 4 + 12 + 16 = 32. An empty table gives 0.
    for (uint32_t i = 0; i < count; ++i) size += iFieldSize(fields[i].kind);
    return size;
}

TVgStatus ZiRecordFields_Write(const TVgRecordField *fields, uint32_t count, const void *record, TVgObject file) {
    for (uint32_t i = 0; i < count; ++i) {
        if (iField_Write(fields[i], (const char *)record + fields[i].offset, file) != kVgSuccess) return kVgFailure;
        // The comment follows its field's value, and a failure to write it fails the record like a
        // failed value. Reading has no counterpart: ZiRecordFields_Read does not look at the
        // comment.
        if (fields[i].comment && ZiComment_Write(fields[i].comment, file) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

// The typed parameters let the compiler check each signature before the cast to the generic
// pointer drops it. NULL answers a method type that is none of these three.
TVgXFunctionPointer ZiObjectIO_Methods(TVgXMethodType methodType, TVgXObjectReadMethod read,
                                       TVgXObjectTraverseMethod traverse, TVgXObjectWriteMethod write) {
    switch (methodType) {
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)traverse;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)write;
        default: return NULL;
    }
}

namespace {

/* Text: every value takes two characters at least. A stream that cannot
 * tell its size yet reads on as far as the values would reach. */
bool iTextCanHold(TVgFilePrivate *f, uint64_t values) {
    // The count is 64 bits wide, so doubling a 32-bit count cannot overflow: 4294967295 values ask
    // for 8589934590 characters.
    return ZiStorage_HoldsAtLeast(f->storage, 2 * values) != kVgFalse;
}

TVgBoolean iRecord_Fits(bool fits) {
    // Posted here so that both checks report a short record alike and their callers need only give
    // up.
    if (!fits) ZmError_Post(kVgErrorReadFailed, "Record too short for its counts");
    return fits ? kVgTrue : kVgFalse;
}

}  // namespace

TVgBoolean ZiRecord_CanHold(TVgObject file, uint64_t binaryBytes, uint64_t values) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL) return kVgFalse;
    // Text ignores binaryBytes and binary ignores values, so a caller passes both. Ten 3D points
    // are 120 bytes and 30 values: a text file needs 60 characters, a binary one 120 readable
    // bytes.
    if (f->primType == ZcFilePrimitivesType_7Bit_Text) return iRecord_Fits(iTextCanHold(f, values));
    return iRecord_Fits(binaryBytes <= ZiFilePrimitives_ReadableBytes(f));
}

TVgBoolean ZiRecord_CanBeFollowedBy(TVgObject file, uint64_t binaryBytes, uint64_t values) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f == NULL) return kVgFalse;
    if (f->primType == ZcFilePrimitivesType_7Bit_Text) return iRecord_Fits(iTextCanHold(f, values));
    // Unlike ZiRecord_CanHold, this measures the bytes after the record's own data, where its
    // sub-objects stand. The text test is the same in both.
    return iRecord_Fits(binaryBytes <= ZiObjectData_BytesAfter(file));
}

// The table must list the fields in the order they were written, since neither kind nor offset is
// stored beside a value. Members the table does not cover are left as the caller set them.
TVgStatus ZiRecordFields_Read(const TVgRecordField *fields, uint32_t count, void *record, TVgObject file) {
    for (uint32_t i = 0; i < count; ++i)
        if (iField_Read(fields[i], (char *)record + fields[i].offset, file) != kVgSuccess) return kVgFailure;
    return kVgSuccess;
}

}  // extern "C"
