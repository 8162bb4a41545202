/*
 * The data records of markers and pixmap markers: a one-bit bitmap or a
 * colour pixmap drawn unscaled at the projected position of a point, moved
 * by whole pixels. The marker classes come with their own subsystem; until
 * then the records are what the renderers draw and tests submit.
 */
#ifndef ZI_MARKER_H
#define ZI_MARKER_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* PENDING(marker): the records move to the public geometry header with the
 * marker classes. */
typedef struct TVgMarkerData {
    TVgPoint3D location;
    int32_t xOffset;
    int32_t yOffset;
    TVgBitmap bitmap;
    TVgObject markerAttributeSet;
} TVgMarkerData;

typedef struct TVgPixmapMarkerData {
    TVgPoint3D location;
    int32_t xOffset;
    int32_t yOffset;
    TVgStoragePixmap pixmap;
    TVgObject pixmapMarkerAttributeSet;
} TVgPixmapMarkerData;

#ifdef __cplusplus
}
#endif

#endif
