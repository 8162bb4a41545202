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

#ifdef __cplusplus
}
#endif

#endif
