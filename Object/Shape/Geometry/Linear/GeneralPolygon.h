/*
 * The general polygon 'gpgn': a planar region bounded by several closed
 * contours. Until its own subsystem lands only the plane that the
 * renderers ask of a record is here.
 */
#ifndef ZI_GEOMETRY_GENERAL_POLYGON_H
#define ZI_GEOMETRY_GENERAL_POLYGON_H

#include "VgGeometry.h"

#include "Math/MathTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The attribute set's normal as stored, with the constant from the first
 * vertex of the first contour; else the Newell plane of the first contour.
 * PENDING(general-polygon): the object's cached plane. */
TVgStatus ZiGeneralPolygon_GetPlaneEquation(TVgObject generalPolygon, const TVgGeneralPolygonData *data,
                                            TVgPlaneEquation *plane);

#ifdef __cplusplus
}
#endif

#endif
