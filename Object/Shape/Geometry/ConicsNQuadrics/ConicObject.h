/*
 * What the conics and quadrics share beyond the geometry kinds' frame:
 * their parameter limits, the rules of their record checks, and their
 * records' copies, duplicates and release over the list of attribute sets
 * each record holds. Every edit drops the object's cached decomposition and
 * gives it a new edit index.
 */
#ifndef ZI_CONIC_OBJECT_H
#define ZI_CONIC_OBJECT_H

#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"

/* The rules of the record checks, as macros that post at the check's own
 * line: a parameter limit that must be exactly 0 or 1 (a NaN fails), and a
 * field that must hold nothing. */
#define ZmConic_CheckLimit(value, expected, text) \
    ((value) == (expected) ? true : (ZmError_Post(kVgErrorParameterOutOfRange, (text)), false))
#define ZmConic_CheckUnsupported(condition, text) \
    (!(condition) ? true : (ZmError_Post(kVgErrorUnsupportedValue, (text)), false))
/* The four limits of a whole surface, 0, 1, 0 and 1, each post naming the
 * field of the record named (a string literal). */
#define ZmConic_CheckWholeLimits(d, name)                       \
    (ZmConic_CheckLimit((d)->uMin, 0.0f, "(" name ")->uMin") && \
     ZmConic_CheckLimit((d)->uMax, 1.0f, "(" name ")->uMax") && \
     ZmConic_CheckLimit((d)->vMin, 0.0f, "(" name ")->vMin") && \
     ZmConic_CheckLimit((d)->vMax, 1.0f, "(" name ")->vMax"))

/* The four parameter limits of the kinds that keep them. */
template <typename TRecord>
TVgStatus ZiConic_SetLimits(const TVgGeometryKind<TRecord> &kind, TVgObject object, float uMin, float uMax, float vMin,
                            float vMax) {
    TRecord *d = ZiGeometryRecord_Get(kind, object);
    d->uMin = uMin;
    d->uMax = uMax;
    d->vMin = vMin;
    d->vMax = vMax;
    return ZiGeometryKind_Edited(kind, object);
}

template <typename TRecord>
TVgStatus ZiConic_GetLimits(const TVgGeometryKind<TRecord> &kind, TVgObject object, float *uMin, float *uMax,
                            float *vMin, float *vMax) {
    const TRecord *d = ZiGeometryRecord_Get(kind, object);
    *uMin = d->uMin;
    *uMax = d->uMax;
    *vMin = d->vMin;
    *vMax = d->vMax;
    return kVgSuccess;
}

/* A record's copy or duplicate: the values, then each set through make, in
 * the order given; on failure what was taken is released and every set is
 * NULL. */
template <typename TRecord, size_t N>
TVgStatus ZiConic_MakeRecord(const TRecord *src, TRecord *dst, TVgObject TRecord::*const (&sets)[N],
                             TVgStatus (*make)(TVgObject, TVgObject *), TVgStatus (*empty)(TRecord *)) {
    *dst = *src;
    for (auto field : sets) dst->*field = NULL;
    for (auto field : sets)
        if (make(src->*field, &(dst->*field)) != kVgSuccess) {
            dst->*field = NULL;
            empty(dst);
            return kVgFailure;
        }
    return kVgSuccess;
}

/* Disposes each set present and clears it, in the order given. */
template <typename TRecord, size_t N>
TVgStatus ZiConic_EmptyRecord(TRecord *record, TVgObject TRecord::*const (&sets)[N]) {
    for (auto field : sets) {
        if (record->*field) ZiObject_Dispose(record->*field);
        record->*field = NULL;
    }
    return kVgSuccess;
}

/* The reads and edits of a conic's frame: its origin and its major and
 * minor radius, and with the Oriented form its orientation. */
#define ZmConic_DefineFrameFields(Kind, kind)                         \
    ZmGeometryKind_DefineField(Kind, kind, Origin, origin);           \
    ZmGeometryKind_DefineField(Kind, kind, MajorRadius, majorRadius); \
    ZmGeometryKind_DefineField(Kind, kind, MinorRadius, minorRadius)

#define ZmConic_DefineOrientedFrameFields(Kind, kind) \
    ZmConic_DefineFrameFields(Kind, kind);            \
    ZmGeometryKind_DefineField(Kind, kind, Orientation, orientation)

#endif
