/*
 * Markers and pixmap markers: a one-bit bitmap or a 16- or 32-bit pixmap
 * drawn unscaled at the window position of a 3D point, moved by whole
 * pixels. Only the anchor point is transformed, and only it bounds them.
 */
#ifndef VG_MARKER_H
#define VG_MARKER_H

#include "VgGeometry.h"

VG_EXTERN_C_BEGIN

/* Bitmap pixel (x, y) is bit 7 - x % 8 of byte y * rowBytes + x / 8; a set
 * bit is a pixel of the marker. The offsets run right and down from the
 * projected location to the image's top-left pixel. */
typedef struct TVgMarkerData {
    TVgPoint3D location;
    int32_t xOffset;
    int32_t yOffset;
    TVgBitmap bitmap;
    TVgObject markerAttributeSet;
} TVgMarkerData;

/* The pixmap's image is a memory storage holding its rows from the top. */
typedef struct TVgPixmapMarkerData {
    TVgPoint3D location;
    int32_t xOffset;
    int32_t yOffset;
    TVgStoragePixmap pixmap;
    TVgObject pixmapMarkerAttributeSet;
} TVgPixmapMarkerData;

VG3D_API TVgObject VgMarker_New(const TVgMarkerData *markerData);
VG3D_API TVgStatus VgMarker_Submit(const TVgMarkerData *markerData, TVgObject view);
VG3D_API TVgStatus VgMarker_SetData(TVgObject marker, const TVgMarkerData *markerData);
VG3D_API TVgStatus VgMarker_GetData(TVgObject marker, TVgMarkerData *markerData);
VG3D_API TVgStatus VgMarker_EmptyData(TVgMarkerData *markerData);
VG3D_API TVgStatus VgMarker_GetPosition(TVgObject marker, TVgPoint3D *location);
VG3D_API TVgStatus VgMarker_SetPosition(TVgObject marker, const TVgPoint3D *location);
VG3D_API TVgStatus VgMarker_GetXOffset(TVgObject marker, int32_t *xOffset);
VG3D_API TVgStatus VgMarker_SetXOffset(TVgObject marker, int32_t xOffset);
VG3D_API TVgStatus VgMarker_GetYOffset(TVgObject marker, int32_t *yOffset);
VG3D_API TVgStatus VgMarker_SetYOffset(TVgObject marker, int32_t yOffset);
VG3D_API TVgStatus VgMarker_GetBitmap(TVgObject marker, TVgBitmap *bitmap);
VG3D_API TVgStatus VgMarker_SetBitmap(TVgObject marker, const TVgBitmap *bitmap);

VG3D_API TVgObject VgPixmapMarker_New(const TVgPixmapMarkerData *pixmapMarkerData);
VG3D_API TVgStatus VgPixmapMarker_Submit(const TVgPixmapMarkerData *pixmapMarkerData, TVgObject view);
VG3D_API TVgStatus VgPixmapMarker_SetData(TVgObject pixmapMarker, const TVgPixmapMarkerData *pixmapMarkerData);
VG3D_API TVgStatus VgPixmapMarker_GetData(TVgObject pixmapMarker, TVgPixmapMarkerData *pixmapMarkerData);
VG3D_API TVgStatus VgPixmapMarker_EmptyData(TVgPixmapMarkerData *pixmapMarkerData);
VG3D_API TVgStatus VgPixmapMarker_GetPosition(TVgObject pixmapMarker, TVgPoint3D *location);
VG3D_API TVgStatus VgPixmapMarker_SetPosition(TVgObject pixmapMarker, const TVgPoint3D *location);
VG3D_API TVgStatus VgPixmapMarker_GetXOffset(TVgObject pixmapMarker, int32_t *xOffset);
VG3D_API TVgStatus VgPixmapMarker_SetXOffset(TVgObject pixmapMarker, int32_t xOffset);
VG3D_API TVgStatus VgPixmapMarker_GetYOffset(TVgObject pixmapMarker, int32_t *yOffset);
VG3D_API TVgStatus VgPixmapMarker_SetYOffset(TVgObject pixmapMarker, int32_t yOffset);
VG3D_API TVgStatus VgPixmapMarker_GetPixmap(TVgObject pixmapMarker, TVgStoragePixmap *pixmap);
VG3D_API TVgStatus VgPixmapMarker_SetPixmap(TVgObject pixmapMarker, const TVgStoragePixmap *pixmap);

VG_EXTERN_C_END

#endif
