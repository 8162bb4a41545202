/*
 * The NURB patch 'nrbp': a rational B-spline surface given by its orders,
 * a grid of control points and two knot vectors. It keeps no
 * decomposition: every submit validates it, clamps the view's subdivision
 * values and hands a private copy of the surface to the patch tessellator,
 * which submits triangles.
 */
#ifndef ZI_GEOMETRY_NURB_PATCH_H
#define ZI_GEOMETRY_NURB_PATCH_H

#include "VgNURB.h"

#ifdef __cplusplus
extern "C" {
#endif

extern TVgXObjectClass ZgNURBPatchClass;

TVgStatus ZiNURBPatch_RegisterClass(void);
TVgBoolean ZiNURBPatch_IsNURBPatch(TVgObject object);

/* Posts -28480 with the first rule the record breaks and answers failure. */
TVgStatus ZiNURBPatch_ValidateData(const TVgNURBPatchData *patchData);

TVgObject ZiNURBPatch_New(const TVgNURBPatchData *patchData);
/* With copy false the object adopts the record, which must come from the
 * memory layer. */
TVgObject ZiNURBPatch_NewFromData(TVgNURBPatchData *patchData, TVgBoolean copy);
TVgStatus ZiNURBPatch_Submit(const TVgNURBPatchData *patchData, TVgObject view);
TVgStatus ZiNURBPatch_GetData(TVgObject patch, TVgNURBPatchData *patchData);
/* The object's record is replaced only once the copy has succeeded. */
TVgStatus ZiNURBPatch_SetData(TVgObject patch, const TVgNURBPatchData *patchData);
TVgStatus ZiNURBPatch_EmptyData(TVgNURBPatchData *patchData);
/* Indices are checked by the caller. */
TVgStatus ZiNURBPatch_SetControlPoint(TVgObject patch, uint32_t row, uint32_t column, const TVgRationalPoint4D *point);
TVgStatus ZiNURBPatch_GetControlPoint(TVgObject patch, uint32_t row, uint32_t column, TVgRationalPoint4D *point);
TVgStatus ZiNURBPatch_SetUKnot(TVgObject patch, uint32_t index, float value);
TVgStatus ZiNURBPatch_SetVKnot(TVgObject patch, uint32_t index, float value);
TVgStatus ZiNURBPatch_GetUKnot(TVgObject patch, uint32_t index, float *value);
TVgStatus ZiNURBPatch_GetVKnot(TVgObject patch, uint32_t index, float *value);
/* The record the object holds, not a copy. */
TVgNURBPatchData *ZiNURBPatch_Peek(TVgObject patch);

/* Copies leave out trim loops; the duplicate copies them and duplicates
 * the attribute set. On failure the destination's arrays are NULL. */
TVgStatus ZiNURBPatchData_Copy(const TVgNURBPatchData *src, TVgNURBPatchData *dst);
TVgStatus ZiNURBPatchData_Duplicate(const TVgNURBPatchData *src, TVgNURBPatchData *dst);
/* Frees the three arrays and releases the set; trim loops are left alone. */
TVgStatus ZiNURBPatchData_Empty(TVgNURBPatchData *patchData);
/* The check of a record that New (through the class too) runs, posting
 * what it refuses; its two halves, which the exports that take a record
 * also run: the record but for its trim loops, and that trim loops are not
 * present (named after the function refusing them). */
TVgBoolean ZiNURBPatchData_CheckNew(const TVgNURBPatchData *record);
TVgBoolean ZiNURBPatchData_Check(const TVgNURBPatchData *record);
TVgBoolean ZiNURBPatch_CheckNoTrimLoops(TVgBoolean present, const char *function);

TVgStatus ZiNURBPatch_GetDecomposition(TVgObject patch, const void *patchData, TVgObject view);
TVgStatus ZiNURBPatch_DeleteDecomposition(TVgObject patch);

#ifdef __cplusplus
}
#endif

#endif
