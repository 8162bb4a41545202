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
#include "Object/Shape/Geometry/GeometryRecord.h"
#include "Object/Shape/Geometry/GeometryUtilities.h"
#include "Object/Storage/Bitmap.h"
#include "Object/View/ViewRenderer.h"
#include "System/Assertion.h"

#include <string.h>

#include <type_traits>

TVgXObjectClass ZgMarkerClass;
TVgXObjectClass ZgPixmapMarkerClass;

namespace {

/* What tells the two records apart: where the image and the set are, and
 * how an image is copied and released. */
template <typename TRecord, typename TImage>
struct TVgMarkerKind {
    TVgRecordKind<TRecord> record;
    TImage TRecord::*image;
    TVgObject TRecord::*attributeSet;
    TVgStatus (*copyImage)(const TImage *source, TImage *destination);
    TVgStatus (*emptyImage)(TImage *image);
};

template <typename TRecord>
void iClear(TRecord *record) {
    memset(record, 0, sizeof *record);
}

/* The values, the image, then a new reference to the set; on failure the
 * copied image is released again and nothing is held. */
template <typename TRecord, typename TImage>
TVgStatus iCopy(const TVgMarkerKind<TRecord, TImage> &kind, const TRecord *src, TRecord *dst) {
    if (!ZmAssert(src != NULL) || !ZmAssert(dst != NULL)) return kVgFailure;
    iClear(dst);
    dst->location = src->location;
    dst->xOffset = src->xOffset;
    dst->yOffset = src->yOffset;
    if (kind.copyImage(&(src->*kind.image), &(dst->*kind.image)) != kVgSuccess) {
        iClear(dst);
        return kVgFailure;
    }
    if (ZiGeometry_CopySharedReference(src->*kind.attributeSet, &(dst->*kind.attributeSet)) != kVgSuccess) {
        kind.emptyImage(&(dst->*kind.image));
        iClear(dst);
        return kVgFailure;
    }
    return kVgSuccess;
}

template <typename TRecord, typename TImage>
TVgStatus iEmpty(const TVgMarkerKind<TRecord, TImage> &kind, TRecord *record) {
    if (!ZmAssert(record != NULL)) return kVgFailure;
    if (record->*kind.attributeSet) ZiObject_Dispose(record->*kind.attributeSet);
    record->*kind.attributeSet = NULL;
    return kind.emptyImage(&(record->*kind.image));
}

TVgStatus iMarkerCopy(const TVgMarkerData *src, TVgMarkerData *dst);
TVgStatus iMarkerEmpty(TVgMarkerData *record);
TVgStatus iPixmapMarkerCopy(const TVgPixmapMarkerData *src, TVgPixmapMarkerData *dst);
TVgStatus iPixmapMarkerEmpty(TVgPixmapMarkerData *record);

const TVgMarkerKind<TVgMarkerData, TVgBitmap> kMarker = {
    {&ZgMarkerClass, sizeof(TVgMarkerData *), iMarkerCopy, iMarkerCopy, iMarkerEmpty, iClear<TVgMarkerData>, "Marker"},
    &TVgMarkerData::bitmap,
    &TVgMarkerData::markerAttributeSet,
    ZiBitmap_Copy,
    ZiBitmap_Empty};
const TVgMarkerKind<TVgPixmapMarkerData, TVgStoragePixmap> kPixmapMarker = {
    {&ZgPixmapMarkerClass, sizeof(TVgPixmapMarkerData *), iPixmapMarkerCopy, iPixmapMarkerCopy, iPixmapMarkerEmpty,
     iClear<TVgPixmapMarkerData>, "PixmapMarker"},
    &TVgPixmapMarkerData::pixmap,
    &TVgPixmapMarkerData::pixmapMarkerAttributeSet,
    ZiStoragePixmap_Copy,
    ZiStoragePixmap_Empty};

TVgStatus iMarkerCopy(const TVgMarkerData *src, TVgMarkerData *dst) { return iCopy(kMarker, src, dst); }
TVgStatus iMarkerEmpty(TVgMarkerData *record) { return iEmpty(kMarker, record); }
TVgStatus iPixmapMarkerCopy(const TVgPixmapMarkerData *src, TVgPixmapMarkerData *dst) {
    return iCopy(kPixmapMarker, src, dst);
}
TVgStatus iPixmapMarkerEmpty(TVgPixmapMarkerData *record) { return iEmpty(kPixmapMarker, record); }

template <typename TRecord, typename TImage>
TRecord *iData(const TVgMarkerKind<TRecord, TImage> &kind, TVgObject marker) {
    TRecord *record = ZiGeometryRecord_Get(kind.record, marker);
    ZmAssert(record != NULL);
    return record;
}

/* Operations of both kinds ------------------------------------------------------------ */

template <typename TRecord, typename TImage>
TVgStatus iGetImage(const TVgMarkerKind<TRecord, TImage> &kind, TVgObject marker, TImage *image) {
    return kind.copyImage(&(iData(kind, marker)->*kind.image), image);
}

template <typename TRecord, typename TImage>
TVgStatus iSetImage(const TVgMarkerKind<TRecord, TImage> &kind, TVgObject marker, const TImage *image) {
    TImage fresh;
    if (kind.copyImage(image, &fresh) != kVgSuccess) return kVgFailure;
    TImage *own = &(iData(kind, marker)->*kind.image);
    kind.emptyImage(own);
    *own = fresh;
    return kVgSuccess;
}

template <typename TRecord, typename TImage, typename T>
TVgStatus iGet(const TVgMarkerKind<TRecord, TImage> &kind, TVgObject marker, T TRecord::*field, T *value) {
    *value = iData(kind, marker)->*field;
    return kVgSuccess;
}

template <typename TRecord, typename TImage, typename T>
TVgStatus iSet(const TVgMarkerKind<TRecord, TImage> &kind, TVgObject marker, T TRecord::*field, const T &value) {
    iData(kind, marker)->*field = value;
    return kVgSuccess;
}

/* Methods of both classes ---------------------------------------------------------------- */

template <const auto &kind>
void iDelete(TVgObject marker, void *) {
    ZiGeometryRecord_Delete(kind.record, marker);
}

template <const auto &kind>
TVgObject iCopyObject(TVgObject marker) {
    return ZiGeometryRecord_NewObject(kind.record, iData(kind, marker), kVgTrue);
}

template <const auto &kind>
const void *iPeek(TVgObject marker) {
    return iData(kind, marker);
}

template <const auto &kind>
TVgStatus iGetAttributeSet(TVgObject marker, TVgObject *attributeSet) {
    return ZiGeometry_CopySharedReference(iData(kind, marker)->*kind.attributeSet, attributeSet);
}

template <const auto &kind>
TVgStatus iSetAttributeSet(TVgObject marker, TVgObject attributeSet) {
    return ZiGeometry_ReplaceAttributeSet(&(iData(kind, marker)->*kind.attributeSet), attributeSet);
}

/* The location alone: the image never widens the bounds. */
template <typename TRecord>
TVgStatus iBound(TVgObject, const void *data, TVgObject view) {
    const TRecord *d = (const TRecord *)data;
    if (!ZmAssert(d != NULL)) return kVgFailure;
    return ZiView_AddBoundingPoints(view, 1, &d->location, sizeof(TVgPoint3D));
}

template <const auto &kind, typename TRecord>
TVgXFunctionPointer iMetaHandler(TVgXMethodType methodType, TVgXGeometryDataMethod pickPoint,
                                 TVgXGeometryDataMethod pickRect) {
    switch (methodType) {
        case kVgXMethodTypeObjectCopy: return (TVgXFunctionPointer)iCopyObject<kind>;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iDelete<kind>;
        case kVgXMethodTypeGeometryGetAttributeSet: return (TVgXFunctionPointer)iGetAttributeSet<kind>;
        case kVgXMethodTypeGeometrySetAttributeSet: return (TVgXFunctionPointer)iSetAttributeSet<kind>;
        case kVgXMethodTypeGeometryBoundingBox:
        case kVgXMethodTypeGeometryBoundingSphere: return (TVgXFunctionPointer)iBound<TRecord>;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)iPeek<kind>;
        case kVgPickTypeWindowPoint: return (TVgXFunctionPointer)pickPoint;
        case kVgPickTypeWindowRect: return (TVgXFunctionPointer)pickRect;
        default:
            return ZiGeometryIO_MetaHandler(
                std::is_same_v<TRecord, TVgPixmapMarkerData> ? kVgGeometryTypePixmapMarker : kVgGeometryTypeMarker,
                methodType);
    }
}

bool iIs(TVgObject object, TVgObjectType type) {
    return ZiGeometry_IsGeometry(object) && ZiGeometry_GetType(object) == type;
}

}  // namespace

extern "C" {

/* The classes -------------------------------------------------------------------------- */

TVgXFunctionPointer ZiMarker_MetaHandler(TVgXMethodType methodType) {
    return iMetaHandler<kMarker, TVgMarkerData>(methodType, ZiMarker_PickWindowPoint, ZiMarker_PickWindowRect);
}

TVgXFunctionPointer ZiPixmapMarker_MetaHandler(TVgXMethodType methodType) {
    return iMetaHandler<kPixmapMarker, TVgPixmapMarkerData>(methodType, ZiPixmapMarker_PickWindowPoint,
                                                            ZiPixmapMarker_PickWindowRect);
}

TVgStatus ZiMarker_RegisterClass(void) {
    return ZiGeometryKind_Register(&ZgMarkerClass, kVgGeometryTypeMarker, "Marker", ZiMarker_MetaHandler);
}

TVgStatus ZiPixmapMarker_RegisterClass(void) {
    return ZiGeometryKind_Register(&ZgPixmapMarkerClass, kVgGeometryTypePixmapMarker, "PixmapMarker",
                                   ZiPixmapMarker_MetaHandler);
}

TVgBoolean ZiMarker_IsMarker(TVgObject object) { return iIs(object, kVgGeometryTypeMarker) ? kVgTrue : kVgFalse; }

TVgBoolean ZiPixmapMarker_IsPixmapMarker(TVgObject object) {
    return iIs(object, kVgGeometryTypePixmapMarker) ? kVgTrue : kVgFalse;
}

/* Markers ------------------------------------------------------------------------------- */

TVgObject ZiMarker_New(const TVgMarkerData *markerData) {
    return ZiGeometryRecord_NewObject(kMarker.record, (TVgMarkerData *)markerData, kVgTrue);
}
TVgStatus ZiMarker_Submit(const TVgMarkerData *markerData, TVgObject view) {
    return ZiGeometryKind_SubmitRecord(ZgMarkerClass, "Marker", markerData, view);
}
TVgStatus ZiMarker_GetData(TVgObject marker, TVgMarkerData *markerData) {
    return ZiMarkerData_Copy(iData(kMarker, marker), markerData);
}
TVgStatus ZiMarker_SetData(TVgObject marker, const TVgMarkerData *markerData) {
    return ZiGeometryRecord_Replace(kMarker.record, marker, markerData);
}
TVgStatus ZiMarker_EmptyData(TVgMarkerData *markerData) { return ZiMarkerData_Empty(markerData); }
TVgStatus ZiMarkerData_Copy(const TVgMarkerData *src, TVgMarkerData *dst) { return iCopy(kMarker, src, dst); }
TVgStatus ZiMarkerData_Empty(TVgMarkerData *markerData) { return iEmpty(kMarker, markerData); }

TVgStatus ZiMarker_GetPosition(TVgObject marker, TVgPoint3D *location) {
    return iGet(kMarker, marker, &TVgMarkerData::location, location);
}
TVgStatus ZiMarker_SetPosition(TVgObject marker, const TVgPoint3D *location) {
    return iSet(kMarker, marker, &TVgMarkerData::location, *location);
}
TVgStatus ZiMarker_GetXOffset(TVgObject marker, int32_t *xOffset) {
    return iGet(kMarker, marker, &TVgMarkerData::xOffset, xOffset);
}
TVgStatus ZiMarker_SetXOffset(TVgObject marker, int32_t xOffset) {
    return iSet(kMarker, marker, &TVgMarkerData::xOffset, xOffset);
}
TVgStatus ZiMarker_GetYOffset(TVgObject marker, int32_t *yOffset) {
    return iGet(kMarker, marker, &TVgMarkerData::yOffset, yOffset);
}
TVgStatus ZiMarker_SetYOffset(TVgObject marker, int32_t yOffset) {
    return iSet(kMarker, marker, &TVgMarkerData::yOffset, yOffset);
}
TVgStatus ZiMarker_GetBitmap(TVgObject marker, TVgBitmap *bitmap) { return iGetImage(kMarker, marker, bitmap); }
TVgStatus ZiMarker_SetBitmap(TVgObject marker, const TVgBitmap *bitmap) { return iSetImage(kMarker, marker, bitmap); }

/* Pixmap markers ----------------------------------------------------------------------------- */

TVgObject ZiPixmapMarker_New(const TVgPixmapMarkerData *pixmapMarkerData) {
    return ZiGeometryRecord_NewObject(kPixmapMarker.record, (TVgPixmapMarkerData *)pixmapMarkerData, kVgTrue);
}
TVgStatus ZiPixmapMarker_Submit(const TVgPixmapMarkerData *pixmapMarkerData, TVgObject view) {
    return ZiGeometryKind_SubmitRecord(ZgPixmapMarkerClass, "PixmapMarker", pixmapMarkerData, view);
}
TVgStatus ZiPixmapMarker_GetData(TVgObject pixmapMarker, TVgPixmapMarkerData *pixmapMarkerData) {
    return ZiPixmapMarkerData_Copy(iData(kPixmapMarker, pixmapMarker), pixmapMarkerData);
}
TVgStatus ZiPixmapMarker_SetData(TVgObject pixmapMarker, const TVgPixmapMarkerData *pixmapMarkerData) {
    return ZiGeometryRecord_Replace(kPixmapMarker.record, pixmapMarker, pixmapMarkerData);
}
TVgStatus ZiPixmapMarker_EmptyData(TVgPixmapMarkerData *pixmapMarkerData) {
    return ZiPixmapMarkerData_Empty(pixmapMarkerData);
}
TVgStatus ZiPixmapMarkerData_Copy(const TVgPixmapMarkerData *src, TVgPixmapMarkerData *dst) {
    return iCopy(kPixmapMarker, src, dst);
}
TVgStatus ZiPixmapMarkerData_Empty(TVgPixmapMarkerData *pixmapMarkerData) {
    return iEmpty(kPixmapMarker, pixmapMarkerData);
}

TVgStatus ZiPixmapMarker_GetPosition(TVgObject pixmapMarker, TVgPoint3D *location) {
    return iGet(kPixmapMarker, pixmapMarker, &TVgPixmapMarkerData::location, location);
}
TVgStatus ZiPixmapMarker_SetPosition(TVgObject pixmapMarker, const TVgPoint3D *location) {
    return iSet(kPixmapMarker, pixmapMarker, &TVgPixmapMarkerData::location, *location);
}
TVgStatus ZiPixmapMarker_GetXOffset(TVgObject pixmapMarker, int32_t *xOffset) {
    return iGet(kPixmapMarker, pixmapMarker, &TVgPixmapMarkerData::xOffset, xOffset);
}
TVgStatus ZiPixmapMarker_SetXOffset(TVgObject pixmapMarker, int32_t xOffset) {
    return iSet(kPixmapMarker, pixmapMarker, &TVgPixmapMarkerData::xOffset, xOffset);
}
TVgStatus ZiPixmapMarker_GetYOffset(TVgObject pixmapMarker, int32_t *yOffset) {
    return iGet(kPixmapMarker, pixmapMarker, &TVgPixmapMarkerData::yOffset, yOffset);
}
TVgStatus ZiPixmapMarker_SetYOffset(TVgObject pixmapMarker, int32_t yOffset) {
    return iSet(kPixmapMarker, pixmapMarker, &TVgPixmapMarkerData::yOffset, yOffset);
}
TVgStatus ZiPixmapMarker_GetPixmap(TVgObject pixmapMarker, TVgStoragePixmap *pixmap) {
    return iGetImage(kPixmapMarker, pixmapMarker, pixmap);
}
TVgStatus ZiPixmapMarker_SetPixmap(TVgObject pixmapMarker, const TVgStoragePixmap *pixmap) {
    return iSetImage(kPixmapMarker, pixmapMarker, pixmap);
}

}  // extern "C"
