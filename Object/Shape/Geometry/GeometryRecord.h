/*
 * Geometry objects that own their public record (the triangle, the trimesh
 * and the kinds after them): made from a copy of a caller's record or by
 * adopting one, duplicated into a record of their own, given a new record
 * only once its copy has succeeded, and emptied when deleted. A kind
 * describes its record by its copy, duplicate and empty functions; its
 * instance data begins with the pointer to its record.
 */
#ifndef ZI_GEOMETRY_RECORD_H
#define ZI_GEOMETRY_RECORD_H

#include "Object/Object.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "System/Memory.h"

#include <string.h>

template <typename TRecord>
struct TVgRecordKind {
    const TVgXObjectClass *objectClass; /* the kind's class global */
    uint32_t privateSize; /* the kind's instance data, which begins with the record pointer */
    TVgStatus (*copy)(const TRecord *src, TRecord *dst);
    TVgStatus (*duplicate)(const TRecord *src, TRecord *dst);
    TVgStatus (*empty)(TRecord *record);
    void (*clear)(TRecord *record); /* a fresh record's state before it is filled */
    const char *name; /* the class's, for the post when it is not registered */
};

template <typename TRecord>
TRecord **ZiGeometryRecord_Slot(const TVgRecordKind<TRecord> &kind, TVgObject object) {
    return (TRecord **)((char *)object + (*kind.objectClass)->instanceOffset);
}

template <typename TRecord>
TRecord *ZiGeometryRecord_Get(const TVgRecordKind<TRecord> &kind, TVgObject object) {
    return *ZiGeometryRecord_Slot(kind, object);
}

template <typename TRecord>
TRecord *ZiGeometryRecord_Allocate(const TVgRecordKind<TRecord> &kind) {
    TRecord *record = (TRecord *)ZiMemory_Allocate(sizeof(TRecord));
    if (record) kind.clear(record);
    return record;
}

template <typename TRecord>
void ZiGeometryRecord_Free(const TVgRecordKind<TRecord> &kind, TRecord *record) {
    if (record == NULL) return;
    kind.empty(record);
    ZiMemory_Free(record);
}

/* A new object holding a copy of the record, or (copy false) the record
 * itself, which must come from the memory layer; the rest of the instance
 * data is cleared. */
template <typename TRecord>
TVgObject ZiGeometryRecord_NewObject(const TVgRecordKind<TRecord> &kind, TRecord *record, TVgBoolean copy) {
    TVgXObjectClass objectClass = ZiGeometryKind_GetClass(*kind.objectClass, kind.name);
    if (objectClass == NULL) return NULL;
    TVgObject object = ZiObjectHierarchy_NewObjectOfSize(objectClass, kind.privateSize, NULL, __FILE__, __LINE__);
    if (object == NULL) return NULL;
    memset(ZiGeometryRecord_Slot(kind, object), 0, kind.privateSize);
    if (copy) {
        TRecord *own = ZiGeometryRecord_Allocate(kind);
        if (own == NULL || kind.copy(record, own) != kVgSuccess) {
            ZiMemory_Free(own);
            ZiObject_Dispose(object);
            return NULL;
        }
        record = own;
    }
    *ZiGeometryRecord_Slot(kind, object) = record;
    return object;
}

/* The 'copy' method: a new object with a duplicated record. */
template <typename TRecord>
TVgObject ZiGeometryRecord_Duplicate(const TVgRecordKind<TRecord> &kind, TVgObject object) {
    TRecord *record = ZiGeometryRecord_Allocate(kind);
    if (record == NULL) return NULL;
    if (kind.duplicate(ZiGeometryRecord_Get(kind, object), record) != kVgSuccess) {
        ZiGeometryRecord_Free(kind, record);
        return NULL;
    }
    TVgObject copy = ZiGeometryRecord_NewObject(kind, record, kVgFalse);
    if (copy == NULL) ZiGeometryRecord_Free(kind, record);
    return copy;
}

/* The 'dlte' method's part for the record. */
template <typename TRecord>
void ZiGeometryRecord_Delete(const TVgRecordKind<TRecord> &kind, TVgObject object) {
    ZiGeometryRecord_Free(kind, ZiGeometryRecord_Get(kind, object));
    *ZiGeometryRecord_Slot(kind, object) = NULL;
}

/* Replaces the object's record by a copy of the given one, only once the
 * copy has succeeded. The Set form then edits the object; the kinds whose
 * edits leave the edit index alone replace only. */
template <typename TRecord>
TVgStatus ZiGeometryRecord_Replace(const TVgRecordKind<TRecord> &kind, TVgObject object, const TRecord *record) {
    TRecord fresh;
    if (kind.copy(record, &fresh) != kVgSuccess) return kVgFailure;
    TRecord *own = ZiGeometryRecord_Get(kind, object);
    kind.empty(own);
    *own = fresh;
    return kVgSuccess;
}

template <typename TRecord>
TVgStatus ZiGeometryRecord_Set(const TVgRecordKind<TRecord> &kind, TVgObject object, const TRecord *record) {
    if (ZiGeometryRecord_Replace(kind, object, record) != kVgSuccess) return kVgFailure;
    ZiShared_Edited(object);
    return kVgSuccess;
}

/* The object methods a kind that owns its record answers as every such
 * kind does: 'copy', 'peek', and 'dlte' where no cached decomposition needs
 * releasing too. */
template <typename TRecord, const TVgRecordKind<TRecord> &kind>
struct TVgRecordMethods {
    static void Delete(TVgObject object, void *) { ZiGeometryRecord_Delete(kind, object); }
    static TVgObject Duplicate(TVgObject object) { return ZiGeometryRecord_Duplicate(kind, object); }
    static const void *Peek(TVgObject object) { return ZiGeometryRecord_Get(kind, object); }
};

#endif
