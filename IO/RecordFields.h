/*
 * Records made of fixed fields: a table of field kinds, offsets into the
 * in-memory record and the comment each is followed by in text files, read
 * and written in table order. Most object records are such a table.
 */
#ifndef ZI_IO_RECORD_FIELDS_H
#define ZI_IO_RECORD_FIELDS_H

#include "VgTypes.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ZcRecordField_Float32 = 1, /* 4 bytes */
    ZcRecordField_Uns32, /* 4 */
    ZcRecordField_Label, /* 4, a label of labelType */
    ZcRecordField_LabelOrNumber, /* 4, a label of labelType or any number */
    ZcRecordField_Point2D, /* 8 */
    ZcRecordField_Point3D, /* 12 */
    ZcRecordField_Vector3D, /* 12 */
    ZcRecordField_ColorRGB, /* 12 */
    ZcRecordField_ColorARGB, /* 16 */
    ZcRecordField_Quaternion, /* 16 */
    ZcRecordField_Matrix3x3, /* 36 */
    ZcRecordField_Matrix4x4 /* 64 */
};

typedef struct TVgRecordField {
    uint32_t kind;
    uint32_t offset;
    const char *comment; /* NULL: none */
    uint32_t labelType;
} TVgRecordField;

/* The bytes the fields take in a binary file. */
uint32_t ZiRecordFields_Size(const TVgRecordField *fields, uint32_t count);
TVgStatus ZiRecordFields_Write(const TVgRecordField *fields, uint32_t count, const void *record, TVgObject file);
/* A failing field leaves the fields before it read. */
TVgStatus ZiRecordFields_Read(const TVgRecordField *fields, uint32_t count, void *record, TVgObject file);

/* Whether the rest of the record being read can hold `values` values of
 * `binaryBytes` bytes in all, checked before anything is allocated for
 * them: in binary against the record's bytes, in text against the
 * storage's characters (a number takes two at least: its digit and what
 * ends it). Posts -28428 when not. */
TVgBoolean ZiRecord_CanHold(TVgObject file, uint64_t binaryBytes, uint64_t values);
/* The same for what the record promises to follow it in its container
 * (sub-objects of at least `binaryBytes` bytes, or `values` values, in
 * all). */
TVgBoolean ZiRecord_CanBeFollowedBy(TVgObject file, uint64_t binaryBytes, uint64_t values);

#ifdef __cplusplus
}

template <size_t N>
inline uint32_t ZmRecordFields_Size(const TVgRecordField (&fields)[N]) {
    return ZiRecordFields_Size(fields, (uint32_t)N);
}
template <size_t N>
inline TVgStatus ZmRecordFields_Write(const TVgRecordField (&fields)[N], const void *record, TVgObject file) {
    return ZiRecordFields_Write(fields, (uint32_t)N, record, file);
}
template <size_t N>
inline TVgStatus ZmRecordFields_Read(const TVgRecordField (&fields)[N], void *record, TVgObject file) {
    return ZiRecordFields_Read(fields, (uint32_t)N, record, file);
}
#endif

#endif
