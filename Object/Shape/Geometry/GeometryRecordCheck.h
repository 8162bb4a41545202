/*
 * The checks the exports of the geometry kinds run on the attribute sets of
 * a caller's record before they take it: every set that is not NULL must be
 * a live attribute set, as the per-element setters require of theirs. The
 * first one that is not posts -28474 naming its field (for example
 * "lineData->vertices[1].attributeSet") and the check answers false. The
 * kinds' record checks are built from these and live with the kinds' own
 * code. Also the index check the vertex and segment exports share.
 */
#ifndef ZI_GEOMETRY_RECORD_CHECK_H
#define ZI_GEOMETRY_RECORD_CHECK_H

#include "VgErrors.h"
#include "VgGeometry.h"

#include "System/ErrorManager.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One set, named field. */
TVgBoolean ZiGeometry_CheckRecordSet(TVgObject attributeSet, const char *field);
/* An array of count sets (NULL: none), entry i named "field[i]". */
TVgBoolean ZiGeometry_CheckRecordSets(const TVgObject *attributeSets, uint32_t count, const char *field);
/* The sets of count vertices (NULL: none), vertex i's named
 * "field[i].attributeSet". */
TVgBoolean ZiGeometry_CheckRecordVertices(const TVgVertex3D *vertices, uint32_t count, const char *field);

#ifdef __cplusplus
}
#endif

/* An array a record must hold: NULL posts -28481 naming the field at the
 * caller's line. */
#define ZmGeometry_CheckRecordArray(array, field) \
    ((array) != NULL ? true : (ZmError_Post(kVgErrorParameterNULL, (field)), false))

/* The index check of the vertex and segment exports: an index past the
 * last of count elements posts -28480 "index" at the caller's line. */
#define ZmStub_CheckIndex(index, count) \
    ((index) < (count) ? true : (ZmError_Post(kVgErrorParameterOutOfRange, "index"), false))

#endif
