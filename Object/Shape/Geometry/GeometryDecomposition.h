/*
 * Geometry decomposition: a geometry kind that a renderer does not take is
 * submitted as the simpler geometries its class decomposes into. The
 * bounding and pick methods the non-drawing renderers reach through the
 * class data are declared with the geometry base class.
 */
#ifndef ZI_GEOMETRY_DECOMPOSITION_H
#define ZI_GEOMETRY_DECOMPOSITION_H

#include "Object/Shape/Geometry/Geometry.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgStatus ZiGeometry_SubmitDecomposition(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData,
                                         TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
