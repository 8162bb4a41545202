/*
 * The edits every conic and quadric object shares: a field of its record
 * stored or read, an attribute set of the record replaced (a new reference
 * taken first) or read, and the whole record replaced once its copy has
 * succeeded. Each edit drops the object's cached decomposition and gives
 * the object a new edit index.
 */
#ifndef ZI_CONIC_OBJECT_H
#define ZI_CONIC_OBJECT_H

#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/GeometryRecord.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"

template <typename TRecord>
struct TVgConicKind {
    const TVgRecordKind<TRecord> &record;
    TVgStatus (*deleteDecomposition)(TVgObject object);
};

template <typename TRecord>
TVgStatus ZiConic_Edited(const TVgConicKind<TRecord> &kind, TVgObject object) {
    kind.deleteDecomposition(object);
    ZiShared_Edited(object);
    return kVgSuccess;
}

template <typename TRecord, typename T>
TVgStatus ZiConic_SetField(const TVgConicKind<TRecord> &kind, TVgObject object, T TRecord::*field, const T &value) {
    ZiGeometryRecord_Get(kind.record, object)->*field = value;
    return ZiConic_Edited(kind, object);
}

template <typename TRecord, typename T>
TVgStatus ZiConic_GetField(const TVgConicKind<TRecord> &kind, TVgObject object, T TRecord::*field, T *value) {
    *value = ZiGeometryRecord_Get(kind.record, object)->*field;
    return kVgSuccess;
}

/* The four parameter limits of the kinds that keep them. */
template <typename TRecord>
TVgStatus ZiConic_SetLimits(const TVgConicKind<TRecord> &kind, TVgObject object, float uMin, float uMax, float vMin,
                            float vMax) {
    TRecord *d = ZiGeometryRecord_Get(kind.record, object);
    d->uMin = uMin;
    d->uMax = uMax;
    d->vMin = vMin;
    d->vMax = vMax;
    return ZiConic_Edited(kind, object);
}

template <typename TRecord>
TVgStatus ZiConic_GetLimits(const TVgConicKind<TRecord> &kind, TVgObject object, float *uMin, float *uMax, float *vMin,
                            float *vMax) {
    const TRecord *d = ZiGeometryRecord_Get(kind.record, object);
    *uMin = d->uMin;
    *uMax = d->uMax;
    *vMin = d->vMin;
    *vMax = d->vMax;
    return kVgSuccess;
}

template <typename TRecord>
TVgStatus ZiConic_SetAttributeSet(const TVgConicKind<TRecord> &kind, TVgObject object, TVgObject TRecord::*field,
                                  TVgObject attributeSet) {
    TRecord *record = ZiGeometryRecord_Get(kind.record, object);
    if (ZiGeometry_ReplaceAttributeSet(&(record->*field), attributeSet) != kVgSuccess) return kVgFailure;
    return ZiConic_Edited(kind, object);
}

/* NULL gives NULL; else a new reference, or NULL and failure. */
template <typename TRecord>
TVgStatus ZiConic_GetAttributeSet(const TVgConicKind<TRecord> &kind, TVgObject object, TVgObject TRecord::*field,
                                  TVgObject *attributeSet) {
    return ZiGeometry_CopySharedReference(ZiGeometryRecord_Get(kind.record, object)->*field, attributeSet);
}

template <typename TRecord>
TVgStatus ZiConic_SetData(const TVgConicKind<TRecord> &kind, TVgObject object, const TRecord *data) {
    if (ZiGeometryRecord_Replace(kind.record, object, data) != kVgSuccess) return kVgFailure;
    return ZiConic_Edited(kind, object);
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

/* The methods every conic and quadric class answers alike, for the record
 * field that holds the whole geometry's own attribute set: 'dlte' empties
 * and frees the record and drops the decomposition, 'copy' makes a new
 * object adopting a duplicate, 'peek' gives the record, 'ggat' and 'gsat'
 * read and replace the set. */
template <typename TRecord, const TVgConicKind<TRecord> &kind, TVgObject TRecord::*set>
struct TVgConicMethods {
    static void Delete(TVgObject object, void *) {
        ZiGeometryRecord_Delete(kind.record, object);
        kind.deleteDecomposition(object);
    }
    static TVgObject Duplicate(TVgObject object) { return ZiGeometryRecord_Duplicate(kind.record, object); }
    static const void *Peek(TVgObject object) { return ZiGeometryRecord_Get(kind.record, object); }
    static TVgStatus GetAttributeSet(TVgObject object, TVgObject *attributeSet) {
        return ZiConic_GetAttributeSet(kind, object, set, attributeSet);
    }
    static TVgStatus SetAttributeSet(TVgObject object, TVgObject attributeSet) {
        return ZiConic_SetAttributeSet(kind, object, set, attributeSet);
    }
    /* The class's answer to a method code: the shared ones, its own
     * decomposition, and its unregistration when it keeps tables (NULL:
     * none). */
    static TVgXFunctionPointer Method(TVgXMethodType methodType, TVgXFunctionPointer getDecomposition,
                                      TVgXFunctionPointer unregister) {
        switch (methodType) {
            case kVgXMethodTypeObjectCopy: return (TVgXFunctionPointer)Duplicate;
            case kVgXMethodTypeGeometryDeleteDecomposition: return (TVgXFunctionPointer)kind.deleteDecomposition;
            case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)Delete;
            case kVgXMethodTypeGeometryGetDecomposition: return getDecomposition;
            case kVgXMethodTypeGeometryGetAttributeSet: return (TVgXFunctionPointer)GetAttributeSet;
            case kVgXMethodTypeGeometrySetAttributeSet: return (TVgXFunctionPointer)SetAttributeSet;
            case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
            case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)Peek;
            case kVgXMethodTypeObjectClassUnregister: return unregister;
            default: return NULL;
        }
    }
};

/* Registers the class under the geometry class into the global given. */
inline TVgStatus ZiConic_RegisterClass(TVgXObjectClass *objectClass, TVgObjectType type, const char *name,
                                       TVgXMetaHandler metaHandler) {
    return ZiGeometryKind_Register(objectClass, type, name, metaHandler);
}

/* Whether the object is a geometry of the type. */
inline TVgBoolean ZiConic_Is(TVgObject object, TVgObjectType type) {
    return ZiGeometry_IsGeometry(object) && ZiGeometry_GetType(object) == type ? kVgTrue : kVgFalse;
}

#endif