/*
 * The marker 'mrkr' and the pixmap marker 'mrkp': a one-bit bitmap or a
 * colour pixmap drawn unscaled at the projected position of a point, moved
 * by whole pixels. Renderers draw them from their public records (each
 * object owns one, with the library's own compact copy of the image);
 * their bounds are the point alone; their picks test the image's pixels
 * under the pick point or rectangle (Marker/MarkerPick.cpp).
 */
#ifndef ZI_MARKER_H
#define ZI_MARKER_H

#include "VgMarker.h"

#ifdef __cplusplus
extern "C" {
#endif

extern TVgXObjectClass ZgMarkerClass;
extern TVgXObjectClass ZgPixmapMarkerClass;

TVgStatus ZiMarker_RegisterClass(void);
TVgStatus ZiPixmapMarker_RegisterClass(void);
TVgBoolean ZiMarker_IsMarker(TVgObject object);
TVgBoolean ZiPixmapMarker_IsPixmapMarker(TVgObject object);

/* Markers ------------------------------------------------------------------------------ */

TVgObject ZiMarker_New(const TVgMarkerData *markerData);
/* With copy false the object adopts the record, which must come from the
 * memory layer. */
TVgObject ZiMarker_NewFromData(TVgMarkerData *markerData, TVgBoolean copy);
TVgStatus ZiMarker_Submit(const TVgMarkerData *markerData, TVgObject view);
/* A new compact image and a new reference, released by ZiMarker_EmptyData. */
TVgStatus ZiMarker_GetData(TVgObject marker, TVgMarkerData *markerData);
/* The marker's record is replaced only when the copy succeeded. */
TVgStatus ZiMarker_SetData(TVgObject marker, const TVgMarkerData *markerData);
TVgStatus ZiMarker_EmptyData(TVgMarkerData *markerData);
TVgStatus ZiMarker_GetPosition(TVgObject marker, TVgPoint3D *location);
TVgStatus ZiMarker_SetPosition(TVgObject marker, const TVgPoint3D *location);
TVgStatus ZiMarker_GetXOffset(TVgObject marker, int32_t *xOffset);
TVgStatus ZiMarker_SetXOffset(TVgObject marker, int32_t xOffset);
TVgStatus ZiMarker_GetYOffset(TVgObject marker, int32_t *yOffset);
TVgStatus ZiMarker_SetYOffset(TVgObject marker, int32_t yOffset);
TVgStatus ZiMarker_GetBitmap(TVgObject marker, TVgBitmap *bitmap);
/* The old image is released only when the copy succeeded. */
TVgStatus ZiMarker_SetBitmap(TVgObject marker, const TVgBitmap *bitmap);
/* The image copied compactly, the set referenced; on failure the
 * destination holds nothing. */
TVgStatus ZiMarkerData_Copy(const TVgMarkerData *src, TVgMarkerData *dst);
TVgStatus ZiMarkerData_Empty(TVgMarkerData *markerData);

TVgStatus ZiMarker_PickWindowPoint(TVgObject marker, const void *markerData, TVgObject view);
TVgStatus ZiMarker_PickWindowRect(TVgObject marker, const void *markerData, TVgObject view);
/* Pick methods of the same form that no pick kind asks for and that no
 * class table holds: they answer success and test nothing. */
TVgStatus ZiMarker_PickUnused1(TVgObject marker, const void *markerData, TVgObject view);
TVgStatus ZiMarker_PickUnused2(TVgObject marker, const void *markerData, TVgObject view);
TVgStatus ZiMarker_PickUnused3(TVgObject marker, const void *markerData, TVgObject view);

/* Pixmap markers ------------------------------------------------------------------------ */

TVgObject ZiPixmapMarker_New(const TVgPixmapMarkerData *pixmapMarkerData);
TVgObject ZiPixmapMarker_NewFromData(TVgPixmapMarkerData *pixmapMarkerData, TVgBoolean copy);
TVgStatus ZiPixmapMarker_Submit(const TVgPixmapMarkerData *pixmapMarkerData, TVgObject view);
TVgStatus ZiPixmapMarker_GetData(TVgObject pixmapMarker, TVgPixmapMarkerData *pixmapMarkerData);
TVgStatus ZiPixmapMarker_SetData(TVgObject pixmapMarker, const TVgPixmapMarkerData *pixmapMarkerData);
TVgStatus ZiPixmapMarker_EmptyData(TVgPixmapMarkerData *pixmapMarkerData);
TVgStatus ZiPixmapMarker_GetPosition(TVgObject pixmapMarker, TVgPoint3D *location);
TVgStatus ZiPixmapMarker_SetPosition(TVgObject pixmapMarker, const TVgPoint3D *location);
TVgStatus ZiPixmapMarker_GetXOffset(TVgObject pixmapMarker, int32_t *xOffset);
TVgStatus ZiPixmapMarker_SetXOffset(TVgObject pixmapMarker, int32_t xOffset);
TVgStatus ZiPixmapMarker_GetYOffset(TVgObject pixmapMarker, int32_t *yOffset);
TVgStatus ZiPixmapMarker_SetYOffset(TVgObject pixmapMarker, int32_t yOffset);
/* The caller disposes the returned image storage. */
TVgStatus ZiPixmapMarker_GetPixmap(TVgObject pixmapMarker, TVgStoragePixmap *pixmap);
TVgStatus ZiPixmapMarker_SetPixmap(TVgObject pixmapMarker, const TVgStoragePixmap *pixmap);
TVgStatus ZiPixmapMarkerData_Copy(const TVgPixmapMarkerData *src, TVgPixmapMarkerData *dst);
TVgStatus ZiPixmapMarkerData_Empty(TVgPixmapMarkerData *pixmapMarkerData);

TVgStatus ZiPixmapMarker_PickWindowPoint(TVgObject pixmapMarker, const void *pixmapMarkerData, TVgObject view);
TVgStatus ZiPixmapMarker_PickWindowRect(TVgObject pixmapMarker, const void *pixmapMarkerData, TVgObject view);
/* As for markers: success, nothing tested. */
TVgStatus ZiPixmapMarker_PickUnused1(TVgObject pixmapMarker, const void *pixmapMarkerData, TVgObject view);
TVgStatus ZiPixmapMarker_PickUnused2(TVgObject pixmapMarker, const void *pixmapMarkerData, TVgObject view);
TVgStatus ZiPixmapMarker_PickUnused3(TVgObject pixmapMarker, const void *pixmapMarkerData, TVgObject view);

#ifdef __cplusplus
}
#endif

#endif
