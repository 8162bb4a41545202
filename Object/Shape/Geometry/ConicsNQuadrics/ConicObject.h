/*
 * What the conics and quadrics share beyond the geometry kinds' frame:
 * their parameter limits, and their records' copies, duplicates and
 * release over the list of attribute sets each record holds. Every edit
 * drops the object's cached decomposition and gives it a new edit index.
 */
#ifndef ZI_CONIC_OBJECT_H
#define ZI_CONIC_OBJECT_H

#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"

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
