/*
 * What the geometry classes share for their public records: copying (new
 * references), duplicating (new objects) and releasing arrays of attribute
 * sets and of vertices, one optional reference, the combination of a
 * geometry's attribute set with a part's, and the tessellation counts of the
 * curved geometries from the subdivision style in force.
 */
#ifndef ZI_GEOMETRY_UTILITIES_H
#define ZI_GEOMETRY_UTILITIES_H

#include "VgGeometry.h"

#ifdef __cplusplus
extern "C" {
#endif

/* An array of count elements of size bytes (at least one byte, so that a
 * zero count still gives a block), cleared when asked; a size past the
 * allocator's 32-bit range is out of memory (-28482) rather than a wrapped,
 * too small block. The resize keeps the block when it fails. */
void *ZiGeometry_NewArray(uint32_t count, uint32_t size, TVgBoolean clear);
void *ZiGeometry_ResizeArray(void *array, uint32_t count, uint32_t size);

TVgStatus ZiGeometry_CopyAttributeSets(const TVgObject *src, TVgObject *dst, uint32_t count);
TVgStatus ZiGeometry_DuplicateAttributeSets(const TVgObject *src, TVgObject *dst, uint32_t count);
TVgStatus ZiGeometry_DisposeAttributeSets(TVgObject *attributeSets, uint32_t count);
TVgStatus ZiGeometry_CopyVertices(const TVgVertex3D *src, TVgVertex3D *dst, uint32_t count);
TVgStatus ZiGeometry_DuplicateVertices(const TVgVertex3D *src, TVgVertex3D *dst, uint32_t count);
TVgStatus ZiGeometry_EmptyVertices(TVgVertex3D *vertices, uint32_t count);
TVgStatus ZiGeometry_CopySharedReference(TVgObject object, TVgObject *reference);
TVgStatus ZiGeometry_DuplicateSharedObject(TVgObject object, TVgObject *duplicate);
/* Stores a new reference to the set (or NULL) in the slot and disposes the
 * reference the slot held. */
TVgStatus ZiGeometry_ReplaceAttributeSet(TVgObject *slot, TVgObject attributeSet);
/* Both NULL: NULL; one: a new reference to it; both: a new set holding
 * the child's attributes over the parent's. */
TVgStatus ZiGeometry_CombineAttributeSets(TVgObject parentSet, TVgObject childSet, TVgObject *trimeshAttributeSet);

/* Arrays that records own, made with ZiGeometry_NewArray. The array forms
 * answer NULL for a NULL source or a count of 0; on failure *array is NULL
 * and nothing made is left behind. The free forms release each entry's
 * set, free the array and clear the pointer; a NULL array is skipped. */
TVgStatus ZiGeometry_CopyVertexArray(const TVgVertex3D *src, uint32_t count, TVgVertex3D **array);
TVgStatus ZiGeometry_DuplicateVertexArray(const TVgVertex3D *src, uint32_t count, TVgVertex3D **array);
void ZiGeometry_FreeVertexArray(TVgVertex3D **array, uint32_t count);
TVgStatus ZiGeometry_CopyAttributeSetArray(const TVgObject *src, uint32_t count, TVgObject **array);
TVgStatus ZiGeometry_DuplicateAttributeSetArray(const TVgObject *src, uint32_t count, TVgObject **array);
void ZiGeometry_FreeAttributeSetArray(TVgObject **array, uint32_t count);

/* How the copy or the duplicate of a record makes each of its parts: the
 * copy takes new references to the same sets, the duplicate makes new
 * sets. A kind writes its record's copy once over one of these. */
typedef struct TVgGeometryRecordMaker {
    TVgStatus (*vertices)(const TVgVertex3D *src, TVgVertex3D *dst, uint32_t count);
    TVgStatus (*vertexArray)(const TVgVertex3D *src, uint32_t count, TVgVertex3D **array);
    TVgStatus (*attributeSetArray)(const TVgObject *src, uint32_t count, TVgObject **array);
    TVgStatus (*attributeSet)(TVgObject src, TVgObject *dst);
} TVgGeometryRecordMaker;
extern const TVgGeometryRecordMaker ZcGeometryRecordCopy, ZcGeometryRecordDuplicate;

/* Point counts (segments plus one) of a conic of the type ('cyln', 'cone',
 * 'disk', 'elps', 'elpd', 'tors') from the view's subdivision style; the
 * axes are in the conic's local space. */
TVgStatus ZiGeneralConic_GetSubdivisionValues(TVgObject view, TVgObjectType conicType, const void *conicData,
                                              const TVgPoint3D *origin, const TVgVector3D *orientation,
                                              const TVgVector3D *majorAxis, const TVgVector3D *minorAxis, float ratio,
                                              uint32_t *uCount, uint32_t *vCount);
void ZiGeneralConic_ClampSubdivisionValues(TVgObjectType conicType, uint32_t *uCount, uint32_t *vCount);

/* The counting rules themselves, apart from where their inputs come from:
 * n(x) = trunc(x + 0.5) + 1, saturated in floating point, for the constant
 * counts c1, c2 and for an angle step A against the world extents Do
 * (orientation), Da, Db (the axes). */
uint32_t ZiGeneralConic_Count(double segments);
void ZiGeneralConic_CountsFromAngle(TVgObjectType conicType, double angle, double extentO, double extentA,
                                    double extentB, uint32_t *uCount, uint32_t *vCount);

#ifdef __cplusplus
}
#endif

#endif
