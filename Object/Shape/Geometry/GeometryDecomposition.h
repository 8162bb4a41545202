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

/* Whether the class decomposes on its own: below its kind, with a
 * decomposition that is not its kind's. Such a class takes that path in
 * every loop, whatever renderer draws its kind: a frame decomposes it
 * unless the renderer draws its own type, and a pick or a bound decomposes
 * it unless the class has a method of its own (not its kind's) for them,
 * so that what a frame draws is what a pick hits and a bound holds. */
TVgBoolean ZiGeometryClass_DecomposesOnItsOwn(TVgXObjectClass geometryClass);

TVgStatus ZiGeometry_SubmitDecomposition(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData,
                                         TVgObject view);
/* Whether the class's methods can be handed the geometry as submitted: a
 * class below a kind that keeps a public record, answering the kind's
 * methods but no record of its own ('peek'), hands them none. Such a
 * geometry, and a kind a loop cannot take, is refused with -28488 naming
 * its class; the loop goes on without it. */
TVgBoolean ZiGeometry_CheckPublicData(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData);
/* The same without the post. */
TVgBoolean ZiGeometry_HandsRecord(TVgXObjectClass geometryClass, TVgObject geometry, const void *publicData);
void ZiGeometry_PostUnsupported(TVgXObjectClass geometryClass);

#ifdef __cplusplus
}
#endif

#endif
