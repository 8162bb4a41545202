/*
 * Exported entry points of the marker: its record, anchor, offsets and
 * bitmap, each checked before the library is entered (Marker/MarkerChecks.cpp).
 */
#include "Object/Shape/Geometry/GeometryKindExports.h"
#include "Object/Shape/Geometry/Marker.h"

extern "C" {

ZmMarkerExports_Define(Marker, TVgMarkerData, marker, markerData, ZiMarkerData_CheckNew, Bitmap, TVgBitmap, bitmap,
                       ZiMarker_CheckBitmap);

}  // extern "C"
