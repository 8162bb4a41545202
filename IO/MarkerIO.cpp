/*
 * File methods of markers and pixmap markers: the anchor and offsets, then
 * the 1-bit bitmap or the pixmap with its raw rows, and the attribute set
 * after them. Image bytes are written as they lie in memory.
 */
#include "IO/ObjectIO.h"

#include "IO/Primitives.h"
#include "IO/RecordFields.h"
#include "IO/Text.h"
#include "Object/Object.h"
#include "Object/Shape/Geometry/Marker.h"
#include "Object/Storage/Bitmap.h"
#include "Object/Storage/MemoryStorage.h"
#include "Object/View/ViewWriteFile.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

namespace {

// Puts out 20 bytes of values, 12 for the point and 4 for each offset, which the sizes in both
// traverse methods count on. The chain stops at the first failure.
TVgStatus iAnchor_Write(const TVgPoint3D &location, int32_t xOffset, int32_t yOffset, TVgObject file) {
    return ZiPoint3D_Write(&location, file) == kVgSuccess && ZiComment_Write("origin", file) == kVgSuccess &&
                   ZiInt32_Write(xOffset, file) == kVgSuccess && ZiComment_Write("xOffset", file) == kVgSuccess &&
                   ZiInt32_Write(yOffset, file) == kVgSuccess && ZiComment_Write("yOffset", file) == kVgSuccess
               ? kVgSuccess
               : kVgFailure;
}

// May leave the outputs partly filled on failure; both callers then drop the whole record.
TVgStatus iAnchor_Read(TVgPoint3D *location, int32_t *xOffset, int32_t *yOffset, TVgObject file) {
    return ZiPoint3D_Read(location, file) == kVgSuccess && ZiInt32_Read(xOffset, file) == kVgSuccess &&
                   ZiInt32_Read(yOffset, file) == kVgSuccess
               ? kVgSuccess
               : kVgFailure;
}

// Submits the record and then the attribute set, if there is one. The data goes to the view
// uncopied and with no function to free it, so it has to stay valid until the write method has
// run.
TVgStatus iDeclare(uint32_t fields, uint64_t image, const void *data, TVgObject set, TVgObject view) {
    uint64_t size = fields + image;
    // The sum is made in 64 bits and the limit leaves 15 bytes below the 32-bit maximum, so
    // neither the cast nor the padding after it wraps round to a small size.
    if (size > 0xFFFFFFF0u ||
        ZiView_SubmitWriteData(view, ZiSize_Pad((uint32_t)size), (void *)data, NULL) != kVgSuccess)
        return kVgFailure;
    return set ? ZiView_SubmitWriteObject(view, set) : (TVgStatus)kVgSuccess;
}

/* Markers -------------------------------------------------------------------------------------- */

TVgStatus iMarker_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgMarkerData *d = (const TVgMarkerData *)data;
    if (!ZmAssert(d->bitmap.image != NULL)) return kVgFailure;
    // 20 is the anchor, 16 the bitmap's fields besides its image, whose bytes are padded before
    // the fields are added.
    return iDeclare(20, ZiSize_Pad64((uint64_t)d->bitmap.height * d->bitmap.rowBytes) + 16, d, d->markerAttributeSet,
                    view);
}

TVgStatus iMarker_Write(const void *data, TVgObject file) {
    const TVgMarkerData *d = (const TVgMarkerData *)data;
    if (iAnchor_Write(d->location, d->xOffset, d->yOffset, file) != kVgSuccess) return kVgFailure;
    return ZiBitmap_Write(&d->bitmap, file);
}

TVgObject iMarker_Read(TVgObject file) {
    // Starts zeroed, so the marker is made without an attribute set; the set is an object of its
    // own after the record.
    TVgMarkerData d = {};
    if (iAnchor_Read(&d.location, &d.xOffset, &d.yOffset, file) != kVgSuccess ||
        ZiBitmap_Read(&d.bitmap, file) != kVgSuccess)
        return NULL;
    TVgObject marker = ZiMarker_New(&d);
    // Runs whether or not the marker was made, so the image read is released on both paths.
    ZiBitmap_Empty(&d.bitmap);
    return marker;
}

/* Pixmap markers -------------------------------------------------------------------------------- */

/* The image bytes of the record, or NULL when the storage holds fewer than
 * the fields describe. */
const unsigned char *iPixmapBytes(const TVgStoragePixmap &p) {
    // The buffer stays the storage's own: callers read from it and must not free it.
    unsigned char *buffer = NULL;
    uint32_t valid = 0;
    if (!ZmAssert(p.image != NULL) || ZiMemoryStorage_PeekBuffer(p.image, &buffer, &valid, NULL) != kVgSuccess)
        return NULL;
    // Measured against the valid bytes, not the size of the block. 4 rows of 16 bytes need 64; a
    // storage with 60 valid bytes is refused.
    if ((uint64_t)p.height * p.rowBytes > valid) {
        ZmError_Post(kVgErrorObjectWriteFailed, "Texture image isn't big enough.");
        return NULL;
    }
    return buffer;
}

/* A marker whose image cannot be written is refused before anything of it
 * is declared. */
TVgStatus iPixmapMarker_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgPixmapMarkerData *d = (const TVgPixmapMarkerData *)data;
    if (iPixmapBytes(d->pixmap) == NULL) return kVgFailure;
    // 48 is the 20 bytes of the anchor and 28 of pixmap fields. With 10 rows of 12 bytes the size
    // is 168 before padding.
    return iDeclare(48, (uint64_t)d->pixmap.height * d->pixmap.rowBytes, d, d->pixmapMarkerAttributeSet, view);
}

TVgStatus iPixmapMarker_Write(const void *data, TVgObject file) {
    const TVgPixmapMarkerData *d = (const TVgPixmapMarkerData *)data;
    const TVgStoragePixmap &p = d->pixmap;
    // Fetched and checked again, as nothing from the traversal is kept but the data pointer.
    const unsigned char *buffer = iPixmapBytes(p);
    if (buffer == NULL) return kVgFailure;
    uint64_t size = (uint64_t)p.height * p.rowBytes;
    if (iAnchor_Write(d->location, d->xOffset, d->yOffset, file) != kVgSuccess ||
        ZiStoragePixmapFields_Write(&p, file) != kVgSuccess)
        return kVgFailure;
    // The cast loses nothing: iPixmapBytes has held the size to the storage's 32-bit valid size.
    return ZiRawData_Write(buffer, (uint32_t)size, file);
}

TVgObject iPixmapMarker_Read(TVgObject file) {
    TVgPixmapMarkerData d = {};
    TVgStoragePixmap &p = d.pixmap;
    if (iAnchor_Read(&d.location, &d.xOffset, &d.yOffset, file) != kVgSuccess ||
        ZiStoragePixmapFields_Read(&p, file) != kVgSuccess)
        return NULL;
    // Multiplied in 64 bits so that the checks see the true size; 65536 rows of 65536 bytes would
    // come out as 0 in 32 bits.
    uint64_t size = (uint64_t)p.height * p.rowBytes;
    /* rows that cannot hold their pixels would be read past by every copy
     * of the image */
    if (!ZiStoragePixmapFields_Check(&p) || !ZiRecord_CanHold(file, size, size)) return NULL;
    uint8_t *image = (uint8_t *)ZiMemory_Allocate((uint32_t)size);
    if (image == NULL) return NULL;
    if (ZiRawData_Read(image, (uint32_t)size, file) != kVgSuccess) {
        ZiMemory_Free(image);
        return NULL;
    }
    // On success the storage takes over the block, which is why the image is freed here only when
    // no storage could be made.
    p.image = ZiMemoryStorage_NewWithParameters(image, kVgFalse, kVgTrue, (uint32_t)size, (uint32_t)size);
    if (p.image == NULL) {
        ZiMemory_Free(image);
        return NULL;
    }
    TVgObject marker = ZiPixmapMarker_New(&d);
    // Drops the reader's own reference to the storage, also when making the marker failed and NULL
    // is returned.
    ZiObject_Dispose(p.image);
    return marker;
}

}  // namespace

extern "C" {

TVgXFunctionPointer ZiMarkerIO_MetaHandler(TVgObjectType kind, TVgXMethodType methodType) {
    // Any other kind gets the plain marker's methods, so this must be asked only for the two
    // marker kinds.
    bool pixmap = kind == kVgGeometryTypePixmapMarker;
    switch (methodType) {
        case kVgXMethodTypeObjectRead:
            return pixmap ? (TVgXFunctionPointer)iPixmapMarker_Read : (TVgXFunctionPointer)iMarker_Read;
        case kVgXMethodTypeObjectTraverse:
            return pixmap ? (TVgXFunctionPointer)iPixmapMarker_Traverse : (TVgXFunctionPointer)iMarker_Traverse;
        case kVgXMethodTypeObjectWrite:
            return pixmap ? (TVgXFunctionPointer)iPixmapMarker_Write : (TVgXFunctionPointer)iMarker_Write;
        default: return NULL;
    }
}

}  // extern "C"
