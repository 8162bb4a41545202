/*
 * The line 'line': one segment between two vertices, each with an optional
 * attribute set, and an attribute set for the whole line; never decomposed.
 * Its pick methods, and the segment pick the polyline shares, are in
 * LinePick.cpp.
 */
#ifndef ZI_GEOMETRY_LINE_H
#define ZI_GEOMETRY_LINE_H

#include "VgGeometry.h"

#include "Object/Shape/Geometry/Linear/SurfacePick.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgLinePrivate {
    TVgLineData *data; /* owned */
} TVgLinePrivate;

extern TVgXObjectClass ZgLineClass;

TVgStatus ZiLine_RegisterClass(void);

/* Live, and a geometry of type 'line'. */
TVgBoolean ZiLine_IsLine(TVgObject object);

TVgObject ZiLine_New(const TVgLineData *lineData);
/* With copy false the object adopts the record, which must come from the
 * memory layer. */
TVgObject ZiLine_NewFromData(TVgLineData *lineData, TVgBoolean copy);
TVgStatus ZiLine_Submit(const TVgLineData *lineData, TVgObject view);
TVgStatus ZiLine_GetData(TVgObject line, TVgLineData *lineData);
/* The object's record is replaced only when the copy succeeded. */
TVgStatus ZiLine_SetData(TVgObject line, const TVgLineData *lineData);
/* The vertex fields of an object, index 0 or 1. */
TVgStatus ZiLine_GetVertexPosition(TVgObject line, uint32_t index, TVgPoint3D *position);
TVgStatus ZiLine_SetVertexPosition(TVgObject line, uint32_t index, const TVgPoint3D *position);
TVgStatus ZiLine_GetVertexAttributeSet(TVgObject line, uint32_t index, TVgObject *attributeSet);
TVgStatus ZiLine_SetVertexAttributeSet(TVgObject line, uint32_t index, TVgObject attributeSet);

/* On failure the destination holds no references. */
TVgStatus ZiLineData_Copy(const TVgLineData *src, TVgLineData *dst);
TVgStatus ZiLineData_Duplicate(const TVgLineData *src, TVgLineData *dst);
TVgStatus ZiLineData_Empty(TVgLineData *lineData);
/* The check of a record that New (through the class too) and the exports
 * that take a record run, posting what it refuses. */
TVgBoolean ZiLineData_CheckNew(const TVgLineData *record);

/* The window-point pick of the local segment a, b: the part of it inside
 * the pick volume, within the edge tolerance of the pick point in window
 * coordinates (a distance equal to it hits), is offered to the pick at its
 * point nearest the pick ray. Failure only when the hit cannot be
 * recorded. */
TVgStatus ZiLine_PickSegment(const TVgPointPickPass *pass, TVgObject view, const TVgPoint3D *a, const TVgPoint3D *b);
/* The window-rect pick of the local segment a, b: whether its part inside
 * the pick volume meets the rectangle in window coordinates. */
TVgBoolean ZiLine_SegmentMeetsRect(const TVgRectPickPass *pass, const TVgPoint3D *a, const TVgPoint3D *b);

TVgStatus ZiLine_PickWindowPoint(TVgObject line, const void *lineData, TVgObject view);
TVgStatus ZiLine_PickWindowRect(TVgObject line, const void *lineData, TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
