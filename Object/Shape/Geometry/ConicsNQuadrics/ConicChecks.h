/*
 * The exports the conics and quadrics share, as macros so that each posts
 * at its export's own line: an attribute set argument that may be NULL, the
 * record exports of the kinds that check the record before the view, and
 * their frame fields and caps. The record checks themselves live with each
 * kind (ConicObject.h gives their rules).
 */
#ifndef ZI_CONIC_CHECKS_H
#define ZI_CONIC_CHECKS_H

#include "Object/Shape/Geometry/ConicsNQuadrics/ConicObject.h"
#include "Object/Shape/Geometry/GeometryKindExports.h"

/* A set argument: NULL, or a live attribute set. */
#define ZmConic_CheckSet(set, name) \
    ((set) == NULL || ZmStub_CheckObjectIs((set), ZiAttributeSet_IsAttributeSet, (name)))

/* The record exports of a conic or quadric whose Submit checks the record
 * before the view (the others as every kind's, GeometryKindExports.h). */
#define ZmConicExports_Define(Kind, TRecord, object, record, CheckMade, CheckSet) \
    ZmGeometryExport_New(Kind, TRecord, record, CheckMade(record));               \
    ZmGeometryExport_Submit(Kind, TRecord, record, CheckMade(record), true);      \
    ZmGeometryExport_SetData(Kind, TRecord, object, record, CheckSet(record));    \
    ZmGeometryExport_GetData(Kind, TRecord, object, record);                      \
    ZmGeometryExport_EmptyData(Kind, TRecord, record, true)

/* The exports of a conic's frame, as ZmConic_DefineFrameFields makes its
 * functions. */
#define ZmConicExport_FrameFields(Kind, object)                                  \
    ZmGeometryExport_Field(Kind, object, Origin, TVgPoint3D, origin);            \
    ZmGeometryExport_Field(Kind, object, MajorRadius, TVgVector3D, majorRadius); \
    ZmGeometryExport_Field(Kind, object, MinorRadius, TVgVector3D, minorRadius)

#define ZmConicExport_OrientedFrameFields(Kind, object) \
    ZmConicExport_FrameFields(Kind, object);            \
    ZmGeometryExport_Field(Kind, object, Orientation, TVgVector3D, orientation)

/* The caps of a solid with a side and ends: any mask without the interior. */
#define ZmConicExport_Caps(Kind, object)                                                                       \
    ZmGeometryExport_GetField(Kind, object, Caps, TVgEndCapMasks, caps);                                       \
    TVgStatus Vg##Kind##_SetCaps(TVgObject object, TVgEndCapMasks caps) {                                      \
        if (!ZmGeometryExport_CheckObject(Kind, object) ||                                                     \
            !ZmConic_CheckUnsupported(caps & kVgEndCapMaskInterior, "kVgEndCapMaskInterior must not be set.")) \
            return kVgFailure;                                                                                 \
        return ZiStub_Run([&] { return Zi##Kind##_SetCaps(object, caps); });                                   \
    }                                                                                                          \
    static_assert(true, "")

#endif
