/*
 * The two marker classes: each object owns its public record with the
 * library's own compact copy of the image (a bitmap block, or a memory
 * storage of a pixmap's rows) and one reference to its attribute set.
 * Both kinds are one template over the record; an edit replaces what it
 * changes only once the copy of the new value has succeeded, and no edit
 * changes the object's edit index.
 */
#include "Object/Shape/Geometry/Marker.h"

#include "VgPick.h"

#include "IO/ObjectIO.h"
#include "Object/Object.h"
#include "Object/Renderer/BoundingRenderer.h"
#include "Object/Shape/Geometry/Geometry.h"
#include "Object/Shape/Geometry/GeometryKind.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Storage/Bitmap.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"

#include <string.h>

#include <type_traits>

// Builds both marker classes from one set of templates, steered by two constants per kind: an
// image descriptor, which says where the image and the set lie in the record, and a kind table,
// which feeds the class. A call such as ZiMarker_SetBitmap goes through a macro-made function to a
// template, which reaches the record through the kind and the image through the descriptor. The
// table in turn points at the macro-made copy and empty functions, so object creation and direct
// calls share the same ownership rules. Picks are only routed here, to methods defined elsewhere.
TVgXObjectClass ZgMarkerClass;
TVgXObjectClass ZgPixmapMarkerClass;

namespace {

/* What tells the two records apart: where the image and the set are, and
 * how an image is copied and released. */
template <typename TRecord, typename TImage>
struct TVgMarkerImage {
    // Lets the macro at the end recover the image type from a descriptor through decltype, so that
    // it need not be passed as a further argument.
    typedef TImage TImageType;
    // A member pointer, applied as record->*image.image. The dot binds tighter than ->*, so this
    // reads as record->*(image.image).
    TImage TRecord::*image;
    TVgObject TRecord::*attributeSet;
    TVgStatus (*copyImage)(const TImage *source, TImage *destination);
    TVgStatus (*emptyImage)(TImage *image);
};

// The function pairs must match: what copyImage allocates is released by emptyImage of the same
// descriptor, both after a failed copy and when the record is emptied.
const TVgMarkerImage<TVgMarkerData, TVgBitmap> kBitmap = {&TVgMarkerData::bitmap, &TVgMarkerData::markerAttributeSet,
                                                          ZiBitmap_Copy, ZiBitmap_Empty};
const TVgMarkerImage<TVgPixmapMarkerData, TVgStoragePixmap> kPixmap = {&TVgPixmapMarkerData::pixmap,
                                                                       &TVgPixmapMarkerData::pixmapMarkerAttributeSet,
                                                                       ZiStoragePixmap_Copy, ZiStoragePixmap_Empty};

/* The values, the image, then a new reference to the set; on failure the
 * copied image is released again and nothing is held. */
template <typename TRecord, typename TImage>
TVgStatus iCopy(const TVgMarkerImage<TRecord, TImage> &image, const TRecord *src, TRecord *dst) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    // Overwrites dst without releasing anything, so dst must not own an image or a set on entry,
    // and must not be the same record as src.
    memset(dst, 0, sizeof *dst);
    dst->location = src->location;
    dst->xOffset = src->xOffset;
    dst->yOffset = src->yOffset;
    if (image.copyImage(&(src->*image.image), &(dst->*image.image)) != kVgSuccess) {
        // Wipes the values already set and whatever the failed image copy left behind, so that
        // emptying dst later finds no half-made image.
        memset(dst, 0, sizeof *dst);
        return kVgFailure;
    }
    // Done last, because the image is then the only thing to undo if it fails. The source's set is
    // shared, not cloned.
    if (ZiGeometry_CopySharedReference(src->*image.attributeSet, &(dst->*image.attributeSet)) != kVgSuccess) {
        // The release must precede the memset, which would otherwise erase the only pointer to the
        // copied image and leak it.
        image.emptyImage(&(dst->*image.image));
        memset(dst, 0, sizeof *dst);
        return kVgFailure;
    }
    return kVgSuccess;
}

// The set goes first, so it is released even when releasing the image fails, and only the image's
// status is returned. The set field is cleared to keep a second call from disposing the same
// reference again.
template <typename TRecord, typename TImage>
TVgStatus iEmpty(const TVgMarkerImage<TRecord, TImage> &image, TRecord *record) {
    if (!ZmAssert(record != NULL)) return kVgFailure;
    if (record->*image.attributeSet) ZiObject_Dispose(record->*image.attributeSet);
    record->*image.attributeSet = NULL;
    return image.emptyImage(&(record->*image.image));
}

template <typename TRecord, typename TImage>
TVgStatus iGetImage(const TVgGeometryKind<TRecord> &kind, const TVgMarkerImage<TRecord, TImage> &image,
                    TVgObject marker, TImage *value) {
    // The caller receives a copy of its own, made by the same function that fills records, and
    // must release it. The record is dereferenced without a check, so the marker must already be
    // known to be of this kind.
    return image.copyImage(&(ZiGeometryRecord_Get(kind, marker)->*image.image), value);
}

/* The old image is released only once the new one is copied. */
template <typename TRecord, typename TImage>
TVgStatus iSetImage(const TVgGeometryKind<TRecord> &kind, const TVgMarkerImage<TRecord, TImage> &image,
                    TVgObject marker, const TImage *value) {
    TImage fresh;
    // Copying into a local first leaves the marker untouched on failure. It also allows value to
    // be the marker's own image, since the old storage is still there while it is read.
    if (image.copyImage(value, &fresh) != kVgSuccess) return kVgFailure;
    TImage *own = &(ZiGeometryRecord_Get(kind, marker)->*image.image);
    // The assignment that follows hands the storage of fresh to the record, so fresh must not be
    // emptied afterwards. Without this release the old image would leak.
    image.emptyImage(own);
    *own = fresh;
    return kVgSuccess;
}

/* The location alone: the image never widens the bounds. */
template <typename TRecord>
TVgStatus iBound(TVgObject, const void *data, TVgObject view) {
    const TRecord *d = (const TRecord *)data;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    // Renderers for the box and the sphere share this one submission, and a marker of any image
    // size or offset adds the same single point.
    return ZiView_AddBoundingPoints(view, 1, &d->location, sizeof(TVgPoint3D));
}

// The pick methods are template arguments, so each kind gets its own plain function, which the
// class table can store without any extra state.
template <typename TRecord, TVgXGeometryDataMethod pickPoint, TVgXGeometryDataMethod pickRect>
TVgXFunctionPointer iMethods(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iBound<TRecord>;
        // Unlike the triangle, which answers with a pick metahandler, markers return their pick
        // methods straight from the class's method function.
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)pickPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)pickRect;
        default: return NULL;
    }
}

/* No edit of a marker changes its edit index. */
const TVgGeometryKind<TVgMarkerData> kMarker = {
    .kindClass = {.objectClass = &ZgMarkerClass,
                  .type = kVgGeometryTypeMarker,
                  .name = "Marker",
                  .methods = iMethods<TVgMarkerData, ZiMarker_PickWindowPoint, ZiMarker_PickWindowRect>,
                  .fileMethods = ZiGeometryIO_MetaHandler,
                  .instanceSize = sizeof(TVgMarkerData *)},
    .check = ZiMarkerData_CheckNew,
    .copy = ZiMarkerData_Copy,
    .duplicate = ZiMarkerData_Copy,
    .empty = ZiMarkerData_Empty,
    .attributeSet = &TVgMarkerData::markerAttributeSet,
    .keepsEditIndex = true,
};

// Duplicate is the same function as copy, so a duplicated marker gets its own image but shares the
// attribute set with its source. The instance holds just the pointer to the record, hence the
// pointer's size.
const TVgGeometryKind<TVgPixmapMarkerData> kPixmapMarker = {
    .kindClass = {.objectClass = &ZgPixmapMarkerClass,
                  .type = kVgGeometryTypePixmapMarker,
                  .name = "PixmapMarker",
                  .methods =
                      iMethods<TVgPixmapMarkerData, ZiPixmapMarker_PickWindowPoint, ZiPixmapMarker_PickWindowRect>,
                  .fileMethods = ZiGeometryIO_MetaHandler,
                  .instanceSize = sizeof(TVgPixmapMarkerData *)},
    .check = ZiPixmapMarkerData_CheckNew,
    .copy = ZiPixmapMarkerData_Copy,
    .duplicate = ZiPixmapMarkerData_Copy,
    .empty = ZiPixmapMarkerData_Empty,
    .attributeSet = &TVgPixmapMarkerData::pixmapMarkerAttributeSet,
    .keepsEditIndex = true,
};

}  // namespace

/* The functions of one kind over its record's image. */
#define ZmMarker_DefineKind(Kind, kind, Image, image)                                                                 \
    ZmGeometryKind_DefineRecordFunctions(Kind, TVgGeometryKindRecord<decltype(kind)>, kind);                          \
    ZmGeometryKind_DefineField(Kind, kind, Position, location);                                                       \
    ZmGeometryKind_DefineValueField(Kind, kind, XOffset, xOffset);                                                    \
    ZmGeometryKind_DefineValueField(Kind, kind, YOffset, yOffset);                                                    \
    extern "C" {                                                                                                      \
    TVgBoolean Zi##Kind##_Is##Kind(TVgObject object) { return ZiGeometryKind_IsWithoutPost(kind.kindClass, object); } \
    TVgStatus Zi##Kind##Data_Copy(const TVgGeometryKindRecord<decltype(kind)> *src,                                   \
                                  TVgGeometryKindRecord<decltype(kind)> *dst) {                                       \
        return iCopy(image, src, dst);                                                                                \
    }                                                                                                                 \
    TVgStatus Zi##Kind##Data_Empty(TVgGeometryKindRecord<decltype(kind)> *record) { return iEmpty(image, record); }   \
    TVgStatus Zi##Kind##_EmptyData(TVgGeometryKindRecord<decltype(kind)> *record) {                                   \
        return Zi##Kind##Data_Empty(record);                                                                          \
    }                                                                                                                 \
    TVgStatus Zi##Kind##_Get##Image(TVgObject marker,                                                                 \
                                    typename std::remove_cvref_t<decltype(image)>::TImageType *value) {               \
        return iGetImage(kind, image, marker, value);                                                                 \
    }                                                                                                                 \
    TVgStatus Zi##Kind##_Set##Image(TVgObject marker,                                                                 \
                                    const typename std::remove_cvref_t<decltype(image)>::TImageType *value) {         \
        return iSetImage(kind, image, marker, value);                                                                 \
    }                                                                                                                 \
    }                                                                                                                 \
    static_assert(true, "")

// Image is pasted into the function names, giving ZiMarker_GetBitmap and ZiMarker_SetBitmap, while
// the last argument is the descriptor those functions work with. The expansion must follow both
// constants, since it takes its record and image types from them by decltype; the table can name
// these functions earlier because the header declares them.
ZmMarker_DefineKind(Marker, kMarker, Bitmap, kBitmap);
// The same expansion for the pixmap kind. A change to the macro or the templates therefore reaches
// both kinds, and anything particular to one of them belongs in its descriptor or its table.
ZmMarker_DefineKind(PixmapMarker, kPixmapMarker, Pixmap, kPixmap);
