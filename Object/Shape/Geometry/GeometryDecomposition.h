/*
 * Geometry decomposition: a geometry kind that a renderer does not take is
 * submitted as the simpler geometries its class decomposes into.
 */
#ifndef ZI_GEOMETRY_DECOMPOSITION_H
#define ZI_GEOMETRY_DECOMPOSITION_H

#include "VgObjectClass.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The method a geometry class decomposes with: it submits simpler
 * geometries to the view. */
enum { kVgXMethodTypeGeometryDecompose = 'gdcp' };
typedef TVgStatus (*TVgXGeometryDecomposeMethod)(TVgObject geometry, const void *publicData, TVgObject view);

TVgStatus ZiGeometry_SubmitDecomposition(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData,
                                         TVgObject view);

/* What the non-drawing renderers ask of a geometry class: its bounding
 * methods ('gmbx', 'gmsp'; decomposition stands in for a missing one),
 * which hand its points to the bounding loop, and its pick method for the
 * pick class of the sibling index (NULL when it has none). */
enum {
    kVgXMethodTypeGeometryBoundingBox = 'gmbx',
    kVgXMethodTypeGeometryBoundingSphere = 'gmsp',
    kVgXMethodTypeGeometryPickMetaHandler = 'gpmh'
};
typedef TVgStatus (*TVgXGeometryDataMethod)(TVgObject geometry, const void *publicData, TVgObject view);
TVgStatus ZiGeometry_SubmitBoundingBox(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData,
                                       TVgObject view);
TVgStatus ZiGeometry_SubmitBoundingSphere(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData,
                                          TVgObject view);
TVgXGeometryDataMethod ZiGeometryClass_GetPickMethod(TVgXObjectClass geometryClass, int32_t pickIndex);

#ifdef __cplusplus
}
#endif

#endif
