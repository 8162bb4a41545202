/*
 * What the surfaces of indexed triangles (polyhedron, tri-grid, full
 * decomposition) share when a renderer takes only single triangles: one of
 * their triangles handed over as a triangle record.
 */
#ifndef ZI_GEOMETRY_INDEXED_TRIANGLE_H
#define ZI_GEOMETRY_INDEXED_TRIANGLE_H

#include "VgGeometry.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Submits a triangle with corners at the three points, each with a new
 * reference to its set (NULL allowed), and as its set the surface's set
 * (parent) under the part's own (child); every reference taken is released
 * after the submit. *built is false when a reference or the combined set
 * could not be made (nothing was submitted); the answer is failure then and
 * when the submit fails. */
TVgStatus ZiTriangle_SubmitIndexed(TVgObject view, const TVgPoint3D *const points[3], const TVgObject sets[3],
                                   TVgObject parentSet, TVgObject childSet, TVgBoolean *built);

#ifdef __cplusplus
}
#endif

#endif
