/*
 * The record exports of the geometry kinds (Vg<Kind>_New, _Submit,
 * _SetData, _GetData and _EmptyData), written once for every kind's stub
 * file. Each checks its arguments, enters, calls the kind's Zi function
 * and leaves. The checks are macros expanded in the stub file, so every
 * post names the export's own file; the kind hands over the checks of a
 * record that is there as expressions in its own terms (see
 * GeometryKind.h for the frame as a whole).
 *
 * ZmGeometryExports_Define(Kind, TRecord, object, record, CheckMade,
 * CheckSet) makes all five, checking in the order of the arguments:
 *   New(record)            NULL record -28481 "record"; CheckMade(record)
 *   Submit(record, view)   NULL record; not a view -28474 "view"; CheckMade(record)
 *   SetData(object, record) not a <Kind> -28474 "object"; NULL record; CheckSet(record)
 *   GetData(object, record) not a <Kind>; NULL record
 *   EmptyData(record)      NULL record
 * where object and record are the parameter names the posts carry. A kind
 * whose exports check in another order makes them one by one with the
 * macros below.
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

/* Vg<Kind>_New: the record there, then the checks given. */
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

/* The frames of the getters and setters of one kind's fields, defined in
 * its stub file (in a namespace of its own) so that their posts name it:
 * the object check posting name, the pointer check posting the value's
 * name, then the operation inside the entry guard. iSetValue takes a value
 * that needs no check, iSetSet NULL or an attribute set. */
#define ZmGeometryExport_DefineFieldFrames(Kind, name)                                                          \
    template <typename T>                                                                                       \
    TVgStatus iGet(TVgObject object, T *value, const char *valueName, TVgStatus (*get)(TVgObject, T *)) {       \
        if (!ZmStub_CheckObjectIs(object, Zi##Kind##_Is##Kind, name) || !ZmStub_CheckPointer(value, valueName)) \
            return kVgFailure;                                                                                  \
        return ZiStub_Run([&] { return get(object, value); });                                                  \
    }                                                                                                           \
    template <typename T>                                                                                       \
    [[maybe_unused]] TVgStatus iSet(TVgObject object, const T *value, const char *valueName,                    \
                                    TVgStatus (*set)(TVgObject, const T *)) {                                   \
        if (!ZmStub_CheckObjectIs(object, Zi##Kind##_Is##Kind, name) || !ZmStub_CheckPointer(value, valueName)) \
            return kVgFailure;                                                                                  \
        return ZiStub_Run([&] { return set(object, value); });                                                  \
    }                                                                                                           \
    template <typename T>                                                                                       \
    TVgStatus iSetValue(TVgObject object, T value, TVgStatus (*set)(TVgObject, T)) {                            \
        if (!ZmStub_CheckObjectIs(object, Zi##Kind##_Is##Kind, name)) return kVgFailure;                        \
        return ZiStub_Run([&] { return set(object, value); });                                                  \
    }                                                                                                           \
    [[maybe_unused]] TVgStatus iSetSet(TVgObject object, TVgObject set, const char *setName,                    \
                                       TVgStatus (*put)(TVgObject, TVgObject)) {                                \
        if (!ZmStub_CheckObjectIs(object, Zi##Kind##_Is##Kind, name) ||                                         \
            !(set == NULL || ZmStub_CheckObjectIs(set, ZiAttributeSet_IsAttributeSet, setName)))                \
            return kVgFailure;                                                                                  \
        return ZiStub_Run([&] { return put(object, set); });                                                    \
    }                                                                                                           \
    static_assert(true, "")

#define ZmGeometryExports_Define(Kind, TRecord, object, record, CheckMade, CheckSet) \
    ZmGeometryExport_New(Kind, TRecord, record, CheckMade(record));                  \
    ZmGeometryExport_Submit(Kind, TRecord, record, true, CheckMade(record));         \
    ZmGeometryExport_SetData(Kind, TRecord, object, record, CheckSet(record));       \
    ZmGeometryExport_GetData(Kind, TRecord, object, record);                         \
    ZmGeometryExport_EmptyData(Kind, TRecord, record, true)

#endif
