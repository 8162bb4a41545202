/*
 * The frame every geometry kind is made through. A kind says once, in
 * constants, what it is; the frame makes from that what all kinds have
 * alike, so that it is written (and mended) in one place.
 *
 * The class: TVgGeometryKindClass names the kind's class global, its type
 * and name, the size of its instance data (the one place a kind states it),
 * the metahandler of the methods only it answers (bounds, decomposition,
 * picks, its own 'copy' where it keeps more than a record), its scene-file
 * metahandler and the class-wide state it frees when its class goes. The
 * frame registers the class under 'gmtr' with that size into the global,
 * and the geometry base clears the global when the class is unregistered:
 * a later New or Submit of the kind then fails with -28466 "the <name>
 * class is not registered" instead of reading the freed class record.
 * TVgGeometryClassFrame<kindClass> is the frame of a kind that keeps no
 * public record of its own (the bundle, the full decomposition).
 *
 * The record: a kind whose objects own a copy of their public record fills
 * a TVgGeometryKind<TRecord>: the class above (its instance data begins
 * with the record pointer), the record's check (Zi<Kind>Data_CheckNew, in
 * the kind's own file: what its New refuses, posted), copy (new references),
 * duplicate (new sets) and empty functions, the field of the whole
 * geometry's attribute set, the cached decomposition it drops, and what an
 * edit of the record means for the object. TVgGeometryFrame then answers
 * the one 'newo' (the creation parameter a caller's record, checked by the
 * kind's check and copied), 'dupl', 'dlte', 'peek', the drawable flag,
 * 'ggat', 'gsat', 'ddcp' and 'unrg' for it; ZmGeometryKind_DefineRecordFunctions
 * defines its Zi<Kind>_RegisterClass, _New, _NewFromData, _Submit, _GetData
 * and _SetData. Its New makes the levels above the kind through the class
 * and fills the kind's slice as 'newo' does, with a record its caller has
 * checked (the kind's exports run the check before they enter) or built
 * itself (the readers', whose files hold what New refuses, such as a
 * conic's arc), so that an object made by the kind's New, through the class
 * or as a plug-in's subclass is made one way and holds its record. The
 * reads and edits of its fields come from
 * ZmGeometryKind_DefineField (and its Value and AttributeSet forms), those
 * of its vertices from ZmGeometryKind_DefineVertexFunctions or the
 * ZiGeometryKind_SetVertex* helpers; an edit of its own ends in
 * ZiGeometryKind_Edited. Its exports come from GeometryKindExports.h.
 *
 * A kind Foo with the record TVgFooData is filled like this:
 *
 *     TVgXObjectClass ZgFooClass;
 *     namespace {
 *     TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
 *         switch (methodType) {
 *             case kVgXMethodTypeGeometryBoundingBox: return (TVgXFunctionPointer)iBound;
 *             default: return NULL;
 *         }
 *     }
 *     const TVgGeometryKind<TVgFooData> kKind = {
 *         .kindClass = {.objectClass = &ZgFooClass, .type = kVgGeometryTypeFoo, .name = "Foo",
 *                       .methods = iMethods, .fileMethods = ZiGeometryIO_MetaHandler,
 *                       .instanceSize = sizeof(TVgFooPrivate)},
 *         .check = ZiFooData_CheckNew,
 *         .copy = ZiFooData_Copy, .duplicate = ZiFooData_Duplicate, .empty = ZiFooData_Empty,
 *         .attributeSet = &TVgFooData::fooAttributeSet,
 *         .deleteDecomposition = ZiFoo_DeleteDecomposition,
 *     };
 *     }  // namespace
 *     ZmGeometryKind_DefineRecordFunctions(Foo, TVgFooData, kKind);
 *     ZmGeometryKind_DefineField(Foo, kKind, Origin, origin);
 *
 * with ZiFooData_CheckNew defined in the same file, and in FooStubs.cpp
 *
 *     ZmGeometryExports_Define(Foo, TVgFooData, foo, fooData, ZiFooData_CheckNew, ZiFooData_CheckNew);
 *     ZmGeometryExport_Field(Foo, foo, Origin, TVgPoint3D, origin);
 */
#ifndef ZI_GEOMETRY_KIND_H
#define ZI_GEOMETRY_KIND_H

#include "VgErrors.h"
#include "VgGeometry.h"

#include "Object/Object.h"
#include "Object/SharedObject.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

#include <type_traits>

/* The class ------------------------------------------------------------------------------ */

struct TVgGeometryKindClass {
    TVgXObjectClass *objectClass; /* the kind's class global */
    TVgObjectType type;
    const char *name;
    /* The methods the kind answers itself, asked first; NULL for the rest. */
    TVgXMetaHandler methods = NULL;
    /* Its scene-file methods (ZiGeometryIO_MetaHandler or its like), asked
     * last; NULL: none. */
    TVgXFunctionPointer (*fileMethods)(TVgObjectType type, TVgXMethodType methodType) = NULL;
    /* Frees class-wide state when the class is unregistered; NULL: none, and
     * no 'unrg' method. */
    void (*unregister)(void) = NULL;
    /* The size of the instance data its class is registered with. */
    uint32_t instanceSize = 0;
    /* A kind without a public record: the 'newo' that sets up its instance
     * data from the creation parameter and the 'dupl' that fills a
     * duplicate's (NULL: none). */
    TVgXObjectNewMethod newMethod = NULL;
    TVgXObjectDuplicateMethod duplicateMethod = NULL;
};

/* Registers the class under 'gmtr' into its global, with the metahandler
 * given and the kind's instance size; the global is NULL on failure. */
TVgStatus ZiGeometryKind_Register(const TVgGeometryKindClass &kind, TVgXMetaHandler metaHandler);
/* The class the global holds, or NULL with -28466 posted once it has been
 * unregistered. */
TVgXObjectClass ZiGeometryKind_GetClass(const TVgGeometryKindClass &kind);
/* A new object of the class made through the object system: every level's
 * 'newo' with the parameter; NULL when a level refuses. */
TVgObject ZiGeometryKind_NewObject(const TVgGeometryKindClass &kind, const void *parameter);
/* The same with the levels above the kind only: the kind's slice is left
 * for the caller to fill. */
TVgObject ZiGeometryKind_NewUnfilled(const TVgGeometryKindClass &kind, const void *parameter);
/* The kind's slice of an object's instance data. */
void *ZiGeometryKind_GetPrivate(const TVgGeometryKindClass &kind, TVgObject object);
/* The immediate submit of a record: no object, the record as it is. */
TVgStatus ZiGeometryKind_SubmitRecord(const TVgGeometryKindClass &kind, const void *record, TVgObject view);
/* Whether the object is a geometry of the kind. A live object outside the
 * geometry class gets the class tree's -28473 on the way; the WithoutPost
 * form answers false for it quietly. */
TVgBoolean ZiGeometryKind_Is(const TVgGeometryKindClass &kind, TVgObject object);
TVgBoolean ZiGeometryKind_IsWithoutPost(const TVgGeometryKindClass &kind, TVgObject object);
/* The answer of the kind's metahandler: its own method, else the frame's
 * (shared), else its scene-file method. */
TVgXFunctionPointer ZiGeometryKind_Method(const TVgGeometryKindClass &kind, TVgXMethodType methodType,
                                          TVgXFunctionPointer shared);
/* The 'unrg' method: the kind's class-wide state goes with its own class
 * (not with a subclass of it). */
void ZiGeometryKind_Unregister(const TVgGeometryKindClass &kind, TVgXObjectClass objectClass);

/* The frame of a kind without a public record of its own. */
template <const TVgGeometryKindClass &kind>
struct TVgGeometryClassFrame {
    static void Unregister(TVgXObjectClass objectClass, void *) { ZiGeometryKind_Unregister(kind, objectClass); }
    static TVgXFunctionPointer Shared(TVgXMethodType methodType) {
        switch (methodType) {
            case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)kind.newMethod;
            case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)kind.duplicateMethod;
            case kVgXMethodTypeObjectClassUnregister: return kind.unregister ? (TVgXFunctionPointer)Unregister : NULL;
            default: return NULL;
        }
    }
    static TVgXFunctionPointer MetaHandler(TVgXMethodType methodType) {
        return ZiGeometryKind_Method(kind, methodType, Shared(methodType));
    }
    static TVgStatus Register() { return ZiGeometryKind_Register(kind, MetaHandler); }
};

/* The record ------------------------------------------------------------------------------ */

template <typename TRecord>
struct TVgGeometryKind {
    typedef TRecord Record;
    TVgGeometryKindClass kindClass; /* its instance data begins with the record pointer */
    /* The check of a caller's record, posting what it refuses: the class's
     * 'newo' runs it, and the exports that take a record run it before they
     * enter, so the kind's exported New and a creation through the class
     * refuse alike. NULL: any record. */
    TVgBoolean (*check)(const TRecord *record) = NULL;
    /* On failure the destination holds nothing. */
    TVgStatus (*copy)(const TRecord *src, TRecord *dst); /* new references to the same sets */
    TVgStatus (*duplicate)(const TRecord *src, TRecord *dst); /* new sets */
    TVgStatus (*empty)(TRecord *record);
    /* The whole geometry's attribute set, read and replaced by 'ggat' and
     * 'gsat'; NULL: the kind has no such methods. */
    TVgObject TRecord::*attributeSet = nullptr;
    /* Drops what the object caches of its decomposition: the 'ddcp' method,
     * also run after 'dlte' and by every edit; NULL: nothing cached. */
    TVgStatus (*deleteDecomposition)(TVgObject object) = NULL;
    /* What else an edit of the record invalidates; NULL: nothing. */
    void (*edited)(TVgObject object) = NULL;
    /* Edits of the record leave the object's edit index as it was. */
    bool keepsEditIndex = false;
    /* Sets up a new object's instance data past the record; NULL: it stays
     * cleared. */
    void (*made)(TVgObject object) = NULL;
    /* A fresh record's state before it is filled; NULL: all zero. */
    void (*clear)(TRecord *record) = NULL;
};

template <typename TRecord>
TRecord **ZiGeometryRecord_Slot(const TVgGeometryKind<TRecord> &kind, TVgObject object) {
    return (TRecord **)ZiGeometryKind_GetPrivate(kind.kindClass, object);
}

template <typename TRecord>
TRecord *ZiGeometryRecord_Get(const TVgGeometryKind<TRecord> &kind, TVgObject object) {
    return *ZiGeometryRecord_Slot(kind, object);
}

template <typename TRecord>
TRecord *ZiGeometryRecord_Allocate(const TVgGeometryKind<TRecord> &kind) {
    TRecord *record = (TRecord *)ZiMemory_Allocate(sizeof(TRecord));
    if (record == NULL) return NULL;
    if (kind.clear)
        kind.clear(record);
    else
        memset(record, 0, sizeof *record);
    return record;
}

template <typename TRecord>
void ZiGeometryRecord_Free(const TVgGeometryKind<TRecord> &kind, TRecord *record) {
    if (record == NULL) return;
    kind.empty(record);
    ZiMemory_Free(record);
}

/* Sets up a new object's slice of the kind: cleared, holding a copy of the
 * record or (copy false) the record itself, which must come from the memory
 * layer, then set up by the kind. On failure the slice holds nothing. */
template <typename TRecord>
TVgStatus ZiGeometryRecord_Fill(const TVgGeometryKind<TRecord> &kind, TVgObject object, void *slice,
                                const TRecord *record, bool copy) {
    memset(slice, 0, kind.kindClass.instanceSize);
    TRecord *own = (TRecord *)record;
    if (copy) {
        if ((own = ZiGeometryRecord_Allocate(kind)) == NULL) return kVgFailure;
        if (kind.copy(record, own) != kVgSuccess) {
            ZiMemory_Free(own);
            return kVgFailure;
        }
    }
    *(TRecord **)slice = own;
    if (kind.made) kind.made(object);
    return kVgSuccess;
}

/* The 'dupl' method: the duplicate's slice, cleared, with a duplicated
 * record; on failure it holds nothing. */
template <typename TRecord>
TVgStatus ZiGeometryRecord_Duplicate(const TVgGeometryKind<TRecord> &kind, const void *fromSlice, TVgObject copy,
                                     void *toSlice) {
    memset(toSlice, 0, kind.kindClass.instanceSize);
    TRecord *record = ZiGeometryRecord_Allocate(kind);
    if (record == NULL) return kVgFailure;
    if (kind.duplicate(*(TRecord *const *)fromSlice, record) != kVgSuccess) {
        ZiGeometryRecord_Free(kind, record);
        return kVgFailure;
    }
    *(TRecord **)toSlice = record;
    if (kind.made) kind.made(copy);
    return kVgSuccess;
}

/* The 'dlte' method: the record, then the cached decomposition. */
template <typename TRecord>
void ZiGeometryRecord_Delete(const TVgGeometryKind<TRecord> &kind, TVgObject object) {
    ZiGeometryRecord_Free(kind, ZiGeometryRecord_Get(kind, object));
    *ZiGeometryRecord_Slot(kind, object) = NULL;
    if (kind.deleteDecomposition) kind.deleteDecomposition(object);
}

/* An edit of the object's record: the cached decomposition dropped, what
 * else the kind keeps invalidated, and a new edit index unless the kind's
 * edits keep it. */
template <typename TRecord>
TVgStatus ZiGeometryKind_Edited(const TVgGeometryKind<TRecord> &kind, TVgObject object) {
    if (kind.deleteDecomposition) kind.deleteDecomposition(object);
    if (kind.edited) kind.edited(object);
    if (!kind.keepsEditIndex) ZiShared_Edited(object);
    return kVgSuccess;
}

/* Replaces the object's record by a copy of the given one, only once the
 * copy has succeeded; the Set form then counts it as an edit. */
template <typename TRecord>
TVgStatus ZiGeometryRecord_Replace(const TVgGeometryKind<TRecord> &kind, TVgObject object, const TRecord *record) {
    TRecord fresh;
    if (kind.copy(record, &fresh) != kVgSuccess) return kVgFailure;
    TRecord *own = ZiGeometryRecord_Get(kind, object);
    kind.empty(own);
    *own = fresh;
    return kVgSuccess;
}

template <typename TRecord>
TVgStatus ZiGeometryRecord_Set(const TVgGeometryKind<TRecord> &kind, TVgObject object, const TRecord *record) {
    if (ZiGeometryRecord_Replace(kind, object, record) != kVgSuccess) return kVgFailure;
    return ZiGeometryKind_Edited(kind, object);
}

/* One value field of an object's record; storing it is an edit. */
template <typename TRecord, typename T>
TVgStatus ZiGeometryKind_GetField(const TVgGeometryKind<TRecord> &kind, TVgObject object, T TRecord::*field, T *value) {
    *value = ZiGeometryRecord_Get(kind, object)->*field;
    return kVgSuccess;
}

template <typename TRecord, typename T>
TVgStatus ZiGeometryKind_SetField(const TVgGeometryKind<TRecord> &kind, TVgObject object, T TRecord::*field,
                                  const T &value) {
    ZiGeometryRecord_Get(kind, object)->*field = value;
    return ZiGeometryKind_Edited(kind, object);
}

/* An attribute-set field of an object's record: read as a new reference
 * (NULL gives NULL), replaced with a new reference taken first (on failure
 * nothing changes), which is an edit. */
template <typename TRecord>
TVgStatus ZiGeometryKind_GetSet(const TVgGeometryKind<TRecord> &kind, TVgObject object, TVgObject TRecord::*field,
                                TVgObject *attributeSet) {
    return ZiGeometry_CopySharedReference(ZiGeometryRecord_Get(kind, object)->*field, attributeSet);
}

template <typename TRecord>
TVgStatus ZiGeometryKind_SetSet(const TVgGeometryKind<TRecord> &kind, TVgObject object, TVgObject TRecord::*field,
                                TVgObject attributeSet) {
    if (ZiGeometry_ReplaceAttributeSet(&(ZiGeometryRecord_Get(kind, object)->*field), attributeSet) != kVgSuccess)
        return kVgFailure;
    return ZiGeometryKind_Edited(kind, object);
}

/* The fields of one vertex of an object's record; a set is replaced with a
 * new reference taken first, and a change is an edit of the record. */
inline TVgStatus ZiGeometryVertex_GetPosition(const TVgVertex3D *vertex, TVgPoint3D *position) {
    *position = vertex->point;
    return kVgSuccess;
}

inline TVgStatus ZiGeometryVertex_GetAttributeSet(const TVgVertex3D *vertex, TVgObject *attributeSet) {
    return ZiGeometry_CopySharedReference(vertex->attributeSet, attributeSet);
}

template <typename TRecord>
TVgStatus ZiGeometryKind_SetVertexPosition(const TVgGeometryKind<TRecord> &kind, TVgObject object, TVgVertex3D *vertex,
                                           const TVgPoint3D *position) {
    vertex->point = *position;
    return ZiGeometryKind_Edited(kind, object);
}

template <typename TRecord>
TVgStatus ZiGeometryKind_SetVertexAttributeSet(const TVgGeometryKind<TRecord> &kind, TVgObject object,
                                               TVgVertex3D *vertex, TVgObject attributeSet) {
    if (ZiGeometry_ReplaceAttributeSet(&vertex->attributeSet, attributeSet) != kVgSuccess) return kVgFailure;
    return ZiGeometryKind_Edited(kind, object);
}

/* One entry of an optional array of count attribute sets the record owns
 * (a box's faces, a polyline's segments): read as NULL while there is no
 * array; storing a set makes the array (count NULL entries) first, and it
 * goes again when the set cannot be stored. */
inline TVgStatus ZiGeometrySets_Get(const TVgObject *array, uint32_t index, TVgObject *attributeSet) {
    return ZiGeometry_CopySharedReference(array ? array[index] : NULL, attributeSet);
}

template <typename TRecord>
TVgStatus ZiGeometryKind_SetArraySet(const TVgGeometryKind<TRecord> &kind, TVgObject object, TVgObject **array,
                                     uint32_t count, uint32_t index, TVgObject attributeSet) {
    const bool made = *array == NULL;
    if (made && (*array = (TVgObject *)ZiGeometry_NewArray(count, sizeof(TVgObject), kVgTrue)) == NULL)
        return kVgFailure;
    if (ZiGeometry_ReplaceAttributeSet(&(*array)[index], attributeSet) != kVgSuccess) {
        if (made) ZiGeometry_FreeAttributeSetArray(array, count);
        return kVgFailure;
    }
    return ZiGeometryKind_Edited(kind, object);
}

/* The methods every kind that owns its record answers alike. */
template <typename TRecord, const TVgGeometryKind<TRecord> &kind>
struct TVgGeometryFrame {
    /* 'newo', the kind's New's too: the creation parameter is a caller's
     * record, checked by the kind's check, and copied. */
    static TVgStatus New(TVgObject object, void *slice, const void *parameter) {
        if (parameter == NULL) {
            ZmError_Post(kVgErrorParameterNULL, "parameters");
            return kVgFailure;
        }
        if (kind.check && !kind.check((const TRecord *)parameter)) return kVgFailure;
        return ZiGeometryRecord_Fill(kind, object, slice, (const TRecord *)parameter, true);
    }
    /* The kind's New, for a record its caller checked or the library built:
     * the levels above the kind made through the class, then the kind's
     * slice filled as 'newo' fills it, with a copy of the record or (copy
     * false) the record itself, which must come from the memory layer. A
     * failed copy releases the levels made, as a refusing 'newo' would. */
    static TVgObject Make(const TRecord *record, bool copy) {
        TVgObject object = ZiGeometryKind_NewUnfilled(kind.kindClass, record);
        if (object == NULL) return NULL;
        void *slice = ZiGeometryKind_GetPrivate(kind.kindClass, object);
        if (ZiGeometryRecord_Fill(kind, object, slice, record, copy) == kVgSuccess) return object;
        ZiObjectHierarchy_DeleteObjectFrom(object->header.objectClass->parentClass, object);
        return NULL;
    }
    static TVgStatus Duplicate(TVgObject, const void *fromSlice, TVgObject copy, void *toSlice) {
        return ZiGeometryRecord_Duplicate(kind, fromSlice, copy, toSlice);
    }
    static void Delete(TVgObject object, void *) { ZiGeometryRecord_Delete(kind, object); }
    static const void *Peek(TVgObject object) { return ZiGeometryRecord_Get(kind, object); }
    static TVgStatus GetAttributeSet(TVgObject object, TVgObject *attributeSet) {
        return ZiGeometryKind_GetSet(kind, object, kind.attributeSet, attributeSet);
    }
    static TVgStatus SetAttributeSet(TVgObject object, TVgObject attributeSet) {
        return ZiGeometryKind_SetSet(kind, object, kind.attributeSet, attributeSet);
    }
    static void Unregister(TVgXObjectClass objectClass, void *) {
        ZiGeometryKind_Unregister(kind.kindClass, objectClass);
    }
    static TVgXFunctionPointer Shared(TVgXMethodType methodType) {
        const bool sets = kind.attributeSet != nullptr;
        switch (methodType) {
            case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)New;
            case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)Duplicate;
            case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)Delete;
            case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)Peek;
            case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
            case kVgXMethodTypeGeometryGetAttributeSet: return sets ? (TVgXFunctionPointer)GetAttributeSet : NULL;
            case kVgXMethodTypeGeometrySetAttributeSet: return sets ? (TVgXFunctionPointer)SetAttributeSet : NULL;
            case kVgXMethodTypeGeometryDeleteDecomposition: return (TVgXFunctionPointer)kind.deleteDecomposition;
            case kVgXMethodTypeObjectClassUnregister:
                return kind.kindClass.unregister ? (TVgXFunctionPointer)Unregister : NULL;
            default: return NULL;
        }
    }
    static TVgXFunctionPointer MetaHandler(TVgXMethodType methodType) {
        return ZiGeometryKind_Method(kind.kindClass, methodType, Shared(methodType));
    }
};

/* The internal functions of a record-owning kind, named after it:
 * Zi<Kind>_RegisterClass, Zi<Kind>_New (a copy of a record its caller has
 * checked or built), Zi<Kind>_NewFromData (with copy false the object adopts
 * the record, which must come from the memory layer), Zi<Kind>_Submit (immediate),
 * Zi<Kind>_GetData (a copy for the caller) and Zi<Kind>_SetData (the
 * object's record replaced only once its copy succeeded). */
#define ZmGeometryKind_DefineRecordFunctions(Kind, TRecord, kind)                                                \
    extern "C" {                                                                                                 \
    TVgStatus Zi##Kind##_RegisterClass(void) {                                                                   \
        return ZiGeometryKind_Register(kind.kindClass, TVgGeometryFrame<TRecord, kind>::MetaHandler);            \
    }                                                                                                            \
    TVgObject Zi##Kind##_New(const TRecord *record) {                                                            \
        return TVgGeometryFrame<TRecord, kind>::Make(record, true);                                              \
    }                                                                                                            \
    TVgObject Zi##Kind##_NewFromData(TRecord *record, TVgBoolean copy) {                                         \
        return TVgGeometryFrame<TRecord, kind>::Make(record, copy == kVgTrue);                                   \
    }                                                                                                            \
    TVgStatus Zi##Kind##_Submit(const TRecord *record, TVgObject view) {                                         \
        return ZiGeometryKind_SubmitRecord(kind.kindClass, record, view);                                        \
    }                                                                                                            \
    TVgStatus Zi##Kind##_GetData(TVgObject object, TRecord *record) {                                            \
        return kind.copy(ZiGeometryRecord_Get(kind, object), record);                                            \
    }                                                                                                            \
    TVgStatus Zi##Kind##_SetData(TVgObject object, const TRecord *record) {                                      \
        return ZiGeometryRecord_Set(kind, object, record);                                                       \
    }                                                                                                            \
    }                                                                                                            \
    static_assert(true, "")

/* The vertex fields of a kind whose record holds its vertices in the array
 * field given, one index each (checked by the caller):
 * Zi<Kind>_GetVertexPosition, _SetVertexPosition, _GetVertexAttributeSet
 * and _SetVertexAttributeSet. */
#define ZmGeometryKind_DefineVertexFunctions(Kind, kind, vertices)                                           \
    extern "C" {                                                                                             \
    TVgStatus Zi##Kind##_GetVertexPosition(TVgObject object, uint32_t index, TVgPoint3D *position) {         \
        return ZiGeometryVertex_GetPosition(&ZiGeometryRecord_Get(kind, object)->vertices[index], position); \
    }                                                                                                        \
    TVgStatus Zi##Kind##_SetVertexPosition(TVgObject object, uint32_t index, const TVgPoint3D *position) {   \
        TVgVertex3D *vertex = &ZiGeometryRecord_Get(kind, object)->vertices[index];                          \
        return ZiGeometryKind_SetVertexPosition(kind, object, vertex, position);                             \
    }                                                                                                        \
    TVgStatus Zi##Kind##_GetVertexAttributeSet(TVgObject object, uint32_t index, TVgObject *attributeSet) {  \
        const TVgVertex3D *vertex = &ZiGeometryRecord_Get(kind, object)->vertices[index];                    \
        return ZiGeometryVertex_GetAttributeSet(vertex, attributeSet);                                       \
    }                                                                                                        \
    TVgStatus Zi##Kind##_SetVertexAttributeSet(TVgObject object, uint32_t index, TVgObject attributeSet) {   \
        TVgVertex3D *vertex = &ZiGeometryRecord_Get(kind, object)->vertices[index];                          \
        return ZiGeometryKind_SetVertexAttributeSet(kind, object, vertex, attributeSet);                     \
    }                                                                                                        \
    }                                                                                                        \
    static_assert(true, "")

/* The record type of a kind constant, and the type of one of its fields. */
template <typename TKind>
using TVgGeometryKindRecord = typename std::remove_cvref_t<TKind>::Record;
#define ZmGeometryKind_FieldType(kind, field) decltype(TVgGeometryKindRecord<decltype(kind)>::field)

/* The reads and edits of one field of the record, named after it:
 * Zi<Kind>_Get<Field>(object, T *value) and Zi<Kind>_Set<Field>(object,
 * const T *value); the Value form stores a value given as it is, the
 * AttributeSet form a set (a new reference taken first). */
#define ZmGeometryKind_DefineField(Kind, kind, Field, field)                                                 \
    extern "C" {                                                                                             \
    TVgStatus Zi##Kind##_Get##Field(TVgObject object, ZmGeometryKind_FieldType(kind, field) * value) {       \
        return ZiGeometryKind_GetField(kind, object, &TVgGeometryKindRecord<decltype(kind)>::field, value);  \
    }                                                                                                        \
    TVgStatus Zi##Kind##_Set##Field(TVgObject object, const ZmGeometryKind_FieldType(kind, field) * value) { \
        return ZiGeometryKind_SetField(kind, object, &TVgGeometryKindRecord<decltype(kind)>::field, *value); \
    }                                                                                                        \
    }                                                                                                        \
    static_assert(true, "")

#define ZmGeometryKind_DefineValueField(Kind, kind, Field, field)                                           \
    extern "C" {                                                                                            \
    TVgStatus Zi##Kind##_Get##Field(TVgObject object, ZmGeometryKind_FieldType(kind, field) * value) {      \
        return ZiGeometryKind_GetField(kind, object, &TVgGeometryKindRecord<decltype(kind)>::field, value); \
    }                                                                                                       \
    TVgStatus Zi##Kind##_Set##Field(TVgObject object, ZmGeometryKind_FieldType(kind, field) value) {        \
        return ZiGeometryKind_SetField(kind, object, &TVgGeometryKindRecord<decltype(kind)>::field, value); \
    }                                                                                                       \
    }                                                                                                       \
    static_assert(true, "")

#define ZmGeometryKind_DefineAttributeSetField(Kind, kind, Field, field)                                         \
    extern "C" {                                                                                                 \
    TVgStatus Zi##Kind##_Get##Field(TVgObject object, TVgObject *attributeSet) {                                 \
        return ZiGeometryKind_GetSet(kind, object, &TVgGeometryKindRecord<decltype(kind)>::field, attributeSet); \
    }                                                                                                            \
    TVgStatus Zi##Kind##_Set##Field(TVgObject object, TVgObject attributeSet) {                                  \
        return ZiGeometryKind_SetSet(kind, object, &TVgGeometryKindRecord<decltype(kind)>::field, attributeSet); \
    }                                                                                                            \
    }                                                                                                            \
    static_assert(true, "")

#endif
