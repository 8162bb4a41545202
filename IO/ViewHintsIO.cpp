/*
 * File methods of view hints: an empty record whose parts follow it as
 * objects (filled back through the view hints' attach methods) and as the
 * three image records that occur only inside view hints.
 */
#include "Object/ViewHints/ViewHints.h"

#include "IO/Primitives.h"
#include "IO/RecordFields.h"
#include "Object/Object.h"
#include "Object/ObjectHierarchy.h"
#include "Object/Shape/Group/Group.h"
#include "Object/Storage/Bitmap.h"
#include "Object/View/ViewWriteFile.h"
#include "System/ErrorManager.h"

#include <stddef.h>

namespace {

// The one clearImageMethod that has a colour to save. Reading an ImageClearColor record sets it
// and the traverse tests for it, so hints with another method are written without a colour record.
enum { kClearWithColor = 1 };

// Filled in by ZiViewHintsIO_RegisterClasses. The read methods take the class name for their error
// from here and the traverse submits under these classes, so registration has to come first.
TVgXObjectClass gClearColorClass, gMaskClass, gDimensionsClass;

/* The view hints enclosing an image record, or NULL after the post that
 * names the record. */
TVgViewHintsPrivate *iEnclosing(TVgObject object, TVgXObjectClass recordClass) {
    // A NULL return has already been posted, so callers just fail.
    if (ZiObject_IsType(object, kVgSharedTypeViewHints)) return ZiViewHints_GetPrivate(object);
    ZmError_Post(kVgErrorMissingSubObject, recordClass->name);
    return NULL;
}

// Offset 0 because the data pointer is the colour itself, not the view hints that hold it.
const TVgRecordField kClearColorFields[] = {{ZcRecordField_ColorARGB, 0, NULL, 0}};
// These offsets count from the start of the private structure, so both reading and writing must
// pass a whole TVgViewHintsPrivate, not the address of width.
const TVgRecordField kDimensionsFields[] = {{ZcRecordField_Uns32, offsetof(TVgViewHintsPrivate, width), NULL, 0},
                                            {ZcRecordField_Uns32, offsetof(TVgViewHintsPrivate, height), NULL, 0}};

TVgStatus iClearColor_Write(const void *data, TVgObject file) {
    return ZmRecordFields_Write(kClearColorFields, data, file);
}
TVgStatus iClearColor_ReadData(TVgObject object, TVgObject file) {
    TVgViewHintsPrivate *v = iEnclosing(object, gClearColorClass);
    // Read into a local first, so that a record cut short leaves the hints' colour and method as
    // they were.
    TVgColorARGB colour = {};
    if (v == NULL || ZmRecordFields_Read(kClearColorFields, &colour, file) != kVgSuccess) return kVgFailure;
    v->clearImageColor = colour;
    v->clearImageMethod = kClearWithColor;
    return kVgSuccess;
}

/* Data = the view hints' own fields. */
TVgStatus iDimensions_Write(const void *data, TVgObject file) {
    return ZmRecordFields_Write(kDimensionsFields, data, file);
}
TVgStatus iDimensions_ReadData(TVgObject object, TVgObject file) {
    TVgViewHintsPrivate *v = iEnclosing(object, gDimensionsClass);
    if (v == NULL) return kVgFailure;
    // The field table needs a full private structure to read into. The copy serves as one, and
    // width and height are taken over together after both have been read.
    TVgViewHintsPrivate read = *v;
    if (ZmRecordFields_Read(kDimensionsFields, &read, file) != kVgSuccess) return kVgFailure;
    v->width = read.width;
    v->height = read.height;
    v->flags |= ZcViewHintsDimensionsValid;
    return kVgSuccess;
}

/* In 64 bits: rows of a mask can hold more than a record can. */
uint64_t iMask_Size(const TVgBitmap *mask) { return 16 + ZiSize_Pad64((uint64_t)mask->height * mask->rowBytes); }

TVgStatus iMask_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgBitmap *mask = (const TVgBitmap *)data;
    uint64_t size = iMask_Size(mask);
    // The size is checked before it is cut to 32 bits below. A mask of 65536 rows of 65536 bytes
    // comes to 4294967312, which the cast would turn into 16; here it is refused with a post.
    if (size > 0xFFFFFFF0u) {
        ZmError_Post(kVgErrorWriteFailed, "ImageMask");
        return kVgFailure;
    }
    // No delete method is given: the mask stays the property of the view hints.
    return ZiView_SubmitWriteData(view, (uint32_t)size, (void *)mask, NULL);
}
TVgStatus iMask_Write(const void *data, TVgObject file) { return ZiBitmap_Write((const TVgBitmap *)data, file); }

/* A second mask replaces the first, once it has been read whole. */
TVgStatus iMask_ReadData(TVgObject object, TVgObject file) {
    TVgViewHintsPrivate *v = iEnclosing(object, gMaskClass);
    if (v == NULL) return kVgFailure;
    // Only a warning: the read goes on and the later mask wins.
    if (v->flags & ZcViewHintsMaskValid) ZmWarning_Post(kVgWarningReadFailed, "Contains multiple image masks");
    TVgBitmap mask = {};
    if (ZiBitmap_Read(&mask, file) != kVgSuccess) return kVgFailure;
    ZiBitmap_Empty(&v->mask);
    // The structure copy hands the image over to the view hints, so the local is not emptied
    // afterwards.
    v->mask = mask;
    v->flags |= ZcViewHintsMaskValid;
    return kVgSuccess;
}

// Makes one metahandler per record class. Traverse may be left out for the colour and the
// dimensions, whose fixed sizes are given when they are submitted; a mask needs its own to work
// out its size.
template <TVgStatus (*ReadData)(TVgObject, TVgObject), TVgStatus (*Write)(const void *, TVgObject),
          TVgStatus (*Traverse)(TVgObject, const void *, TVgObject) = nullptr>
TVgXFunctionPointer iImage_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)ReadData;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)Write;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)Traverse;
        default: return NULL;
    }
}

TVgXObjectClass iRegister(TVgObjectType type, const char *name, TVgXMetaHandler metaHandler) {
    return ZiObjectHierarchy_RegisterClassByType(kVgObjectTypeMetafileData, type, name, metaHandler, NULL, 0, 0);
}

// A part that is not set counts as success, so the traverse can submit the optional parts without
// testing each one.
TVgStatus iSubmit(TVgObject object, TVgObject view) {
    return object ? ZiView_SubmitWriteObject(view, object) : (TVgStatus)kVgSuccess;
}

/* The lights themselves, not their group. */
TVgStatus iSubmitLights(TVgObject group, TVgObject view) {
    if (group == NULL) return kVgSuccess;
    TVgGroupPosition at = NULL;
    if (ZiGroup_GetFirstPosition(group, &at) != kVgSuccess) return kVgFailure;
    // An empty group leaves the position NULL, and the loop does not run.
    while (at) {
        TVgObject member = NULL;
        if (ZiGroup_GetPositionObject(group, at, &member) != kVgSuccess) return kVgFailure;
        TVgStatus status = iSubmit(member, view);
        // The reference got from the group is dropped before the status is looked at, so a failed
        // submission does not leak it.
        if (member) ZiObject_Dispose(member);
        if (status != kVgSuccess || ZiGroup_GetNextPosition(group, &at) != kVgSuccess) return kVgFailure;
    }
    return kVgSuccess;
}

}  // namespace

extern "C" {

TVgObject ZiViewHintsIO_Read(TVgObject) { return ZiViewHints_New(NULL); }

TVgStatus ZiViewHintsIO_Traverse(TVgObject, const void *data, TVgObject view) {
    TVgViewHintsPrivate *v = (TVgViewHintsPrivate *)data;
    // The empty data block has to come first. It gives the frame its node, and sub-objects
    // submitted to a frame without one break it.
    if (v == NULL || ZiView_SubmitWriteData(view, 0, NULL, NULL) != kVgSuccess) return kVgFailure;
    if (iSubmit(v->renderer, view) != kVgSuccess || iSubmit(v->camera, view) != kVgSuccess ||
        iSubmitLights(v->lightGroup, view) != kVgSuccess || iSubmit(v->attributeSet, view) != kVgSuccess)
        return kVgFailure;
    // The size is stated by hand and must match what kClearColorFields writes.
    if (v->clearImageMethod == kClearWithColor &&
        ZiView_SubmitSubObjectData(view, gClearColorClass, 16, &v->clearImageColor, NULL) != kVgSuccess)
        return kVgFailure;
    // Passes v itself, as the offsets in kDimensionsFields require; 8 is the two 32-bit fields.
    if ((v->flags & ZcViewHintsDimensionsValid) &&
        ZiView_SubmitSubObjectData(view, gDimensionsClass, 8, v, NULL) != kVgSuccess)
        return kVgFailure;
    // The flag alone is not enough: a mask without an image is left out.
    if ((v->flags & ZcViewHintsMaskValid) && v->mask.image &&
        ZiView_SubmitWriteClassData(view, gMaskClass, &v->mask) != kVgSuccess)
        return kVgFailure;
    return kVgSuccess;
}

TVgStatus ZiViewHintsIO_RegisterClasses(void) {
    gClearColorClass =
        iRegister('imcc', "ImageClearColor", iImage_MetaHandler<iClearColor_ReadData, iClearColor_Write>);
    if (gClearColorClass == NULL) return kVgFailure;
    gMaskClass = iRegister('immk', "ImageMask", iImage_MetaHandler<iMask_ReadData, iMask_Write, iMask_Traverse>);
    if (gMaskClass == NULL) return kVgFailure;
    gDimensionsClass =
        iRegister('imdm', "ImageDimensions", iImage_MetaHandler<iDimensions_ReadData, iDimensions_Write>);
    return gDimensionsClass ? kVgSuccess : kVgFailure;
}

}  // extern "C"
