/*
 * The exports of the geometry kinds, written once for every kind's stub
 * file: the record exports (Vg<Kind>_New, _Submit, _SetData, _GetData and
 * _EmptyData), the vertex exports of the kinds with one index per vertex,
 * and the read and edit of one field. Each checks its arguments, enters,
 * calls the kind's Zi function and leaves. They are macros expanded in the
 * stub file, so every post names the export's own file; a kind hands over
 * its checks of a record that is there as expressions in its own terms,
 * normally its record check Zi<Kind>Data_CheckNew, which the kind's object
 * code defines (see GeometryKind.h for the frame as a whole).
 *
 * ZmGeometryExports_Define(Kind, TRecord, object, record, CheckMade,
 * CheckSet) makes the five record exports, checking in the order of the
 * arguments:
 *   New(record)             NULL record: -28481 "record"; CheckMade(record)
 *   Submit(record, view)    NULL record; not a view: -28474 "view"; CheckMade(record)
 *   SetData(object, record) not a <Kind>: -28474 "object"; NULL record; CheckSet(record)
 *   GetData(object, record) not a <Kind>; NULL record
 *   EmptyData(record)       NULL record
 * where object and record are the parameter names the posts carry. A kind
 * whose exports check in another order makes them one by one with the
 * single macros.
 */
#ifndef ZI_GEOMETRY_KIND_EXPORTS_H
#define ZI_GEOMETRY_KIND_EXPORTS_H

#include "VgErrors.h"

#include "Object/AttributeSet.h"
#include "Object/Object.h"
#include "Object/Shape/Geometry/GeometryRecordCheck.h"
#include "Object/View/ViewRenderer.h"
#include "System/ErrorManager.h"
#include "System/Stub.h"

/* The record check of a kind that takes any record it is given. */
inline bool ZiGeometryExport_AnyRecord(const void *) { return true; }

#define ZmGeometryExport_CheckObject(Kind, object) ZmStub_CheckObjectIs((object), Zi##Kind##_Is##Kind, #object)
/* A set argument: NULL, or a live attribute set. */
#define ZmGeometryExport_CheckSet(set) \
    ((set) == NULL || ZmStub_CheckObjectIs((set), ZiAttributeSet_IsAttributeSet, #set))

/* Vg<Kind>_New: the record there, then the checks given (the kind's record
 * check, which lives with the kind; its 'newo' runs the same on a record
 * given through the class). */
#define ZmGeometryExport_New(Kind, TRecord, record, ...)                                             \
    TVgObject Vg##Kind##_New(const TRecord *record) {                                                \
        if (!ZmStub_CheckPointer(record, #record) || !(__VA_ARGS__) || !ZiStub_Enter()) return NULL; \
        TVgObject made = Zi##Kind##_New(record);                                                     \
        ZiStub_Leave();                                                                              \
        return made;                                                                                 \
    }                                                                                                \
    static_assert(true, "")

/* Vg<Kind>_Submit: the record there, the checks before the view's, the
 * view, the checks after it. */
#define ZmGeometryExport_Submit(Kind, TRecord, record, beforeView, afterView)   \
    TVgStatus Vg##Kind##_Submit(const TRecord *record, TVgObject view) {        \
        if (!ZmStub_CheckPointer(record, #record) || !(beforeView) ||           \
            !ZmStub_CheckObjectIs(view, ZiView_IsView, "view") || !(afterView)) \
            return kVgFailure;                                                  \
        return ZiStub_Run([&] { return Zi##Kind##_Submit(record, view); });     \
    }                                                                           \
    static_assert(true, "")

/* Vg<Kind>_SetData: the object, the record there, the checks given. */
#define ZmGeometryExport_SetData(Kind, TRecord, object, record, ...)                                                \
    TVgStatus Vg##Kind##_SetData(TVgObject object, const TRecord *record) {                                         \
        if (!ZmGeometryExport_CheckObject(Kind, object) || !ZmStub_CheckPointer(record, #record) || !(__VA_ARGS__)) \
            return kVgFailure;                                                                                      \
        return ZiStub_Run([&] { return Zi##Kind##_SetData(object, record); });                                      \
    }                                                                                                               \
    static_assert(true, "")

/* Vg<Kind>_GetData: the object, the record to fill. */
#define ZmGeometryExport_GetData(Kind, TRecord, object, record)                                                      \
    TVgStatus Vg##Kind##_GetData(TVgObject object, TRecord *record) {                                                \
        if (!ZmGeometryExport_CheckObject(Kind, object) || !ZmStub_CheckPointer(record, #record)) return kVgFailure; \
        return ZiStub_Run([&] { return Zi##Kind##_GetData(object, record); });                                       \
    }                                                                                                                \
    static_assert(true, "")

/* Vg<Kind>_EmptyData: the record there, then the checks given. */
#define ZmGeometryExport_EmptyData(Kind, TRecord, record, ...)                          \
    TVgStatus Vg##Kind##_EmptyData(TRecord *record) {                                   \
        if (!ZmStub_CheckPointer(record, #record) || !(__VA_ARGS__)) return kVgFailure; \
        return ZiStub_Run([&] { return Zi##Kind##Data_Empty(record); });                \
    }                                                                                   \
    static_assert(true, "")

/* The vertex exports of a kind with one index per vertex, below count (an
 * expression of the object): Vg<Kind>_GetVertexPosition and
 * _SetVertexPosition (object, index, point), _GetVertexAttributeSet and
 * _SetVertexAttributeSet (object, index, attributeSet). Each checks the
 * object, the pointer (or, for a set given, checkSet: an expression of
 * attributeSet), then the index. */
#define ZmGeometryExport_VertexFieldsChecked(Kind, object, point, count, checkSet)                               \
    TVgStatus Vg##Kind##_GetVertexPosition(TVgObject object, uint32_t index, TVgPoint3D *point) {                \
        if (!ZmGeometryExport_CheckObject(Kind, object) || !ZmStub_CheckPointer(point, #point) ||                \
            !ZmStub_CheckIndex(index, count))                                                                    \
            return kVgFailure;                                                                                   \
        return ZiStub_Run([&] { return Zi##Kind##_GetVertexPosition(object, index, point); });                   \
    }                                                                                                            \
    TVgStatus Vg##Kind##_SetVertexPosition(TVgObject object, uint32_t index, const TVgPoint3D *point) {          \
        if (!ZmGeometryExport_CheckObject(Kind, object) || !ZmStub_CheckPointer(point, #point) ||                \
            !ZmStub_CheckIndex(index, count))                                                                    \
            return kVgFailure;                                                                                   \
        return ZiStub_Run([&] { return Zi##Kind##_SetVertexPosition(object, index, point); });                   \
    }                                                                                                            \
    TVgStatus Vg##Kind##_GetVertexAttributeSet(TVgObject object, uint32_t index, TVgObject *attributeSet) {      \
        if (!ZmGeometryExport_CheckObject(Kind, object) || !ZmStub_CheckPointer(attributeSet, "attributeSet") || \
            !ZmStub_CheckIndex(index, count))                                                                    \
            return kVgFailure;                                                                                   \
        return ZiStub_Run([&] { return Zi##Kind##_GetVertexAttributeSet(object, index, attributeSet); });        \
    }                                                                                                            \
    TVgStatus Vg##Kind##_SetVertexAttributeSet(TVgObject object, uint32_t index, TVgObject attributeSet) {       \
        if (!ZmGeometryExport_CheckObject(Kind, object) || !(checkSet) || !ZmStub_CheckIndex(index, count))      \
            return kVgFailure;                                                                                   \
        return ZiStub_Run([&] { return Zi##Kind##_SetVertexAttributeSet(object, index, attributeSet); });        \
    }                                                                                                            \
    static_assert(true, "")

/* The same, a set given being NULL or an attribute set. */
#define ZmGeometryExport_VertexFields(Kind, object, point, count) \
    ZmGeometryExport_VertexFieldsChecked(Kind, object, point, count, ZmGeometryExport_CheckSet(attributeSet))

/* The read and the edit of one field: Vg<Kind>_Get<Field>(object, T
 * *value) and Vg<Kind>_Set<Field>(object, const T *value), each checking
 * the object, then the pointer, and posting value's name. The Value form's
 * setter takes a value that needs no check, the AttributeSet form's NULL or
 * an attribute set. */
#define ZmGeometryExport_GetField(Kind, object, Field, T, value)                                                   \
    TVgStatus Vg##Kind##_Get##Field(TVgObject object, T *value) {                                                  \
        if (!ZmGeometryExport_CheckObject(Kind, object) || !ZmStub_CheckPointer(value, #value)) return kVgFailure; \
        return ZiStub_Run([&] { return Zi##Kind##_Get##Field(object, value); });                                   \
    }                                                                                                              \
    static_assert(true, "")

#define ZmGeometryExport_Field(Kind, object, Field, T, value)                                                      \
    ZmGeometryExport_GetField(Kind, object, Field, T, value);                                                      \
    TVgStatus Vg##Kind##_Set##Field(TVgObject object, const T *value) {                                            \
        if (!ZmGeometryExport_CheckObject(Kind, object) || !ZmStub_CheckPointer(value, #value)) return kVgFailure; \
        return ZiStub_Run([&] { return Zi##Kind##_Set##Field(object, value); });                                   \
    }                                                                                                              \
    static_assert(true, "")

#define ZmGeometryExport_ValueField(Kind, object, Field, T, value)               \
    ZmGeometryExport_GetField(Kind, object, Field, T, value);                    \
    TVgStatus Vg##Kind##_Set##Field(TVgObject object, T value) {                 \
        if (!ZmGeometryExport_CheckObject(Kind, object)) return kVgFailure;      \
        return ZiStub_Run([&] { return Zi##Kind##_Set##Field(object, value); }); \
    }                                                                            \
    static_assert(true, "")

#define ZmGeometryExport_AttributeSetField(Kind, object, Field, value)                                           \
    ZmGeometryExport_GetField(Kind, object, Field, TVgObject, value);                                            \
    TVgStatus Vg##Kind##_Set##Field(TVgObject object, TVgObject value) {                                         \
        if (!ZmGeometryExport_CheckObject(Kind, object) || !ZmGeometryExport_CheckSet(value)) return kVgFailure; \
        return ZiStub_Run([&] { return Zi##Kind##_Set##Field(object, value); });                                 \
    }                                                                                                            \
    static_assert(true, "")

#define ZmGeometryExports_Define(Kind, TRecord, object, record, CheckMade, CheckSet) \
    ZmGeometryExport_New(Kind, TRecord, record, CheckMade(record));                  \
    ZmGeometryExport_Submit(Kind, TRecord, record, true, CheckMade(record));         \
    ZmGeometryExport_SetData(Kind, TRecord, object, record, CheckSet(record));       \
    ZmGeometryExport_GetData(Kind, TRecord, object, record);                         \
    ZmGeometryExport_EmptyData(Kind, TRecord, record, true)

#endif
