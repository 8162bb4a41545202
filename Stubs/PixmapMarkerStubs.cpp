/*
 * Exported entry points of the pixmap marker: its record, anchor, offsets
 * and pixmap, each checked before the library is entered
 * (Marker/MarkerChecks.cpp).
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Marker.h"

extern "C" {

ZmMarkerExports_Define(PixmapMarker, TVgPixmapMarkerData, pixmapMarker, pixmapMarkerData, ZiPixmapMarkerData_CheckNew,
                       Pixmap, TVgStoragePixmap, pixmap, ZiPixmapMarker_CheckPixmap);

}  // extern "C"
