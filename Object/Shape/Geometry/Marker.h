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

/* The functions of either kind, named after it (Zi<Kind>_...):
 *   New, NewFromData (with copy false the object adopts the record, which
 *   must come from the memory layer), Submit, GetData (a new compact image
 *   and a new reference, released by EmptyData), SetData (the record
 *   replaced only once its copy succeeded), EmptyData;
 *   GetPosition and SetPosition (the location), Get and Set of XOffset and
 *   YOffset, Get and Set of its image (Bitmap or Pixmap; the old image is
 *   released only once the copy succeeded, and the caller disposes a
 *   pixmap's storage it is given);
 *   Zi<Kind>Data_Copy (the image copied compactly, the set referenced; on
 *   failure the destination holds nothing) and Zi<Kind>Data_Empty;
 *   the checks of a record (Zi<Kind>Data_CheckNew, which New runs through
 *   the class) and of an image (Zi<Kind>_Check<Image>), posting what they
 *   refuse (Marker/MarkerChecks.cpp);
 *   the pick methods, and three more of the same form that no pick kind
 *   asks for and no class table holds: they answer success and test
 *   nothing. */
#define ZmMarker_DeclareKind(Kind, TRecord, Image, TImage)                                      \
    TVgObject Zi##Kind##_New(const TRecord *record);                                            \
    TVgObject Zi##Kind##_NewFromData(TRecord *record, TVgBoolean copy);                         \
    TVgStatus Zi##Kind##_Submit(const TRecord *record, TVgObject view);                         \
    TVgStatus Zi##Kind##_GetData(TVgObject marker, TRecord *record);                            \
    TVgStatus Zi##Kind##_SetData(TVgObject marker, const TRecord *record);                      \
    TVgStatus Zi##Kind##_EmptyData(TRecord *record);                                            \
    TVgStatus Zi##Kind##_GetPosition(TVgObject marker, TVgPoint3D *location);                   \
    TVgStatus Zi##Kind##_SetPosition(TVgObject marker, const TVgPoint3D *location);             \
    TVgStatus Zi##Kind##_GetXOffset(TVgObject marker, int32_t *xOffset);                        \
    TVgStatus Zi##Kind##_SetXOffset(TVgObject marker, int32_t xOffset);                         \
    TVgStatus Zi##Kind##_GetYOffset(TVgObject marker, int32_t *yOffset);                        \
    TVgStatus Zi##Kind##_SetYOffset(TVgObject marker, int32_t yOffset);                         \
    TVgStatus Zi##Kind##_Get##Image(TVgObject marker, TImage *image);                           \
    TVgStatus Zi##Kind##_Set##Image(TVgObject marker, const TImage *image);                     \
    TVgStatus Zi##Kind##Data_Copy(const TRecord *src, TRecord *dst);                            \
    TVgStatus Zi##Kind##Data_Empty(TRecord *record);                                            \
    TVgBoolean Zi##Kind##Data_CheckNew(const TRecord *record);                                  \
    TVgBoolean Zi##Kind##_Check##Image(const TImage *image);                                    \
    TVgStatus Zi##Kind##_PickWindowPoint(TVgObject marker, const void *record, TVgObject view); \
    TVgStatus Zi##Kind##_PickWindowRect(TVgObject marker, const void *record, TVgObject view);  \
    TVgStatus Zi##Kind##_PickUnused1(TVgObject marker, const void *record, TVgObject view);     \
    TVgStatus Zi##Kind##_PickUnused2(TVgObject marker, const void *record, TVgObject view);     \
    TVgStatus Zi##Kind##_PickUnused3(TVgObject marker, const void *record, TVgObject view)

ZmMarker_DeclareKind(Marker, TVgMarkerData, Bitmap, TVgBitmap);
ZmMarker_DeclareKind(PixmapMarker, TVgPixmapMarkerData, Pixmap, TVgStoragePixmap);

#ifdef __cplusplus
}
#endif

/* The exports of either kind, for its stub file (with
 * GeometryKindExports.h): the record exports, the location and the
 * offsets, and the image, whose setter checks it with CheckImage. */
#define ZmMarkerExports_Define(Kind, TRecord, object, record, CheckRecord, Image, TImage, image, CheckImage)          \
    ZmGeometryExports_Define(Kind, TRecord, object, record, CheckRecord, CheckRecord);                                \
    ZmGeometryExport_Field(Kind, object, Position, TVgPoint3D, location);                                             \
    ZmGeometryExport_ValueField(Kind, object, XOffset, int32_t, xOffset);                                             \
    ZmGeometryExport_ValueField(Kind, object, YOffset, int32_t, yOffset);                                             \
    ZmGeometryExport_GetField(Kind, object, Image, TImage, image);                                                    \
    TVgStatus Vg##Kind##_Set##Image(TVgObject object, const TImage *image) {                                          \
        if (!ZmGeometryExport_CheckObject(Kind, object) || !ZmStub_CheckPointer(image, #image) || !CheckImage(image)) \
            return kVgFailure;                                                                                        \
        return ZiStub_Run([&] { return Zi##Kind##_Set##Image(object, image); });                                      \
    }                                                                                                                 \
    static_assert(true, "")

#endif
