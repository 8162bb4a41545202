/*
 * The polyline 'plyl': an open chain of two or more vertices, with an
 * attribute set per segment and one for the whole polyline. A renderer
 * without a polyline method gets one line per segment; a polyline object
 * keeps those lines as a geometry bundle until its next edit. Its pick
 * methods are in PolyLinePick.cpp.
 */
#ifndef ZI_GEOMETRY_POLYLINE_H
#define ZI_GEOMETRY_POLYLINE_H

#include "VgGeometry.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgPolyLinePrivate {
    TVgPolyLineData *data; /* owned */
    TVgObject decomposition; /* the bundle of lines, or NULL */
} TVgPolyLinePrivate;

extern TVgXObjectClass ZgPolyLineClass;

TVgStatus ZiPolyLine_RegisterClass(void);

/* Live, and a geometry of type 'plyl'. */
TVgBoolean ZiPolyLine_IsPolyLine(TVgObject object);

TVgObject ZiPolyLine_New(const TVgPolyLineData *polyLineData);
/* With copy false the object adopts the record, which must come from the
 * memory layer. */
TVgObject ZiPolyLine_NewFromData(TVgPolyLineData *polyLineData, TVgBoolean copy);
TVgStatus ZiPolyLine_Submit(const TVgPolyLineData *polyLineData, TVgObject view);
TVgStatus ZiPolyLine_GetData(TVgObject polyLine, TVgPolyLineData *polyLineData);
/* The object's record is replaced only when the copy succeeded. */
TVgStatus ZiPolyLine_SetData(TVgObject polyLine, const TVgPolyLineData *polyLineData);
TVgStatus ZiPolyLine_EmptyData(TVgPolyLineData *polyLineData);
/* The vertex and segment fields of an object; the indices are checked by
 * the caller. */
TVgStatus ZiPolyLine_GetVertexPosition(TVgObject polyLine, uint32_t index, TVgPoint3D *position);
TVgStatus ZiPolyLine_SetVertexPosition(TVgObject polyLine, uint32_t index, const TVgPoint3D *position);
TVgStatus ZiPolyLine_GetVertexAttributeSet(TVgObject polyLine, uint32_t index, TVgObject *attributeSet);
TVgStatus ZiPolyLine_SetVertexAttributeSet(TVgObject polyLine, uint32_t index, TVgObject attributeSet);
TVgStatus ZiPolyLine_GetSegmentAttributeSet(TVgObject polyLine, uint32_t index, TVgObject *attributeSet);
/* Makes the segment array (every entry NULL) when the record has none. */
TVgStatus ZiPolyLine_SetSegmentAttributeSet(TVgObject polyLine, uint32_t index, TVgObject attributeSet);

/* Deep copies; on failure the destination is left empty. */
TVgStatus ZiPolyLineData_Copy(const TVgPolyLineData *src, TVgPolyLineData *dst);
TVgStatus ZiPolyLineData_Duplicate(const TVgPolyLineData *src, TVgPolyLineData *dst);
/* Releases what the record holds, skipping arrays that are absent: every
 * pointer NULL and the count as it was, so a second call does nothing. */
TVgStatus ZiPolyLineData_Empty(TVgPolyLineData *polyLineData);
/* The check of a record that New (through the class too) and the exports
 * that take a record run, posting what it refuses. */
TVgBoolean ZiPolyLineData_CheckNew(const TVgPolyLineData *record);

/* The lines of the segments in order, each with its two vertices and the
 * segment's set over the polyline's: gathered into a new bundle (*bundle,
 * when asBundle) or submitted to the view one by one. */
TVgStatus ZiPolyLine_MakeLines(const TVgPolyLineData *polyLineData, TVgBoolean asBundle, TVgObject *bundle,
                               TVgObject view);
TVgStatus ZiPolyLine_GetDecomposition(TVgObject polyLine, const void *polyLineData, TVgObject view);
TVgStatus ZiPolyLine_DeleteDecomposition(TVgObject polyLine);

TVgStatus ZiPolyLine_PickWindowPoint(TVgObject polyLine, const void *polyLineData, TVgObject view);
TVgStatus ZiPolyLine_PickWindowRect(TVgObject polyLine, const void *polyLineData, TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
