/*
 * The file header: how the reader tells host-order binary, swapped binary
 * and text apart from the first object, the two header classes, and the
 * header written when a file is opened for writing.
 */
#include "IO/Header.h"

#include "IO/Label.h"
#include "IO/Primitives.h"
#include "IO/TOC.h"
#include "Object/ObjectHierarchy.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

// Settles the form of a file from the class of its first record, then keeps that record's contents
// on the file. ZiHeader_Read tries host-order binary first, changes the primitives type when the
// class or its absence calls for it, and has ZiHeader_ReadData store the record, from whose flags
// it answers the mode. ZiHeader_Write goes the other way: it makes a pointer for the table of
// contents, writes the record at offset 0 and stores it once the writing has succeeded. A stored
// record owns its pointer, and ZiFile_DisposeHeader gives up both.
static TVgXObjectClass ZgHeaderClass;

namespace {

// Both header classes answer no methods, because ZiHeader_Read and ZiHeader_Write call the data
// functions directly.
TVgXFunctionPointer iHeader_MetaHandler(TVgXMethodType) { return NULL; }

// The last entry of types is the class's own type. A missing class gives 0, which matches neither
// header type, so the reader rejects it.
TVgObjectType iLeafType(TVgXObjectClass c) { return c ? c->types[c->nTypes - 1] : 0; }

/* Reads one header and keeps only its class. */
TVgStatus iReadClass(TVgObject file, TVgXObjectClass *objectClass, uint32_t *isUnknown) {
    TVgFileObjectHeader header;
    TVgStatus status = ZiObjectHeader_Read(&header, file);
    *objectClass = header.objectClass;
    *isUnknown = header.isUnknown;
    // Done after a failed read too, once the class has been copied out.
    ZiObjectHeader_Empty(&header, file);
    return status;
}

// Undoes the ZiStorage_Open of ZiHeader_Read; the failure it returns lets a caller leave in one
// statement.
TVgStatus iNoHeader(TVgFilePrivate *f) {
    ZmError_Post(kVgErrorNoFileHeader, "No header");
    ZiStorage_Close(f->storage);
    return kVgFailure;
}

}  // namespace

extern "C" {

// Takes over tocLocation only on success; on NULL the pointer is still the caller's to release.
TVgFileHeader *ZiHeader_New(uint32_t version, uint32_t flags, TVgFilePointer *tocLocation) {
    TVgFileHeader *h = (TVgFileHeader *)ZiMemory_Allocate(sizeof(TVgFileHeader));
    if (h == NULL) return NULL;
    h->version = version;
    // Other mode bits, such as kVgFileModeText, are dropped and so never reach the file.
    h->flags = flags & (kVgFileModeStream | kVgFileModeDatabase);
    h->tocLocation = tocLocation;
    return h;
}

void ZiHeader_Empty(TVgFileHeader *header) {
    if (header->tocLocation) ZiFilePointer_Release(header->tocLocation);
    header->tocLocation = NULL;
}

void ZiHeader_Delete(TVgFileHeader *header) {
    if (header == NULL) return;
    ZiHeader_Empty(header);
    ZiMemory_Free(header);
}

TVgStatus ZiFile_DisposeHeader(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f && f->header) {
        ZiHeader_Delete(f->header);
        f->header = NULL;
    }
    return kVgSuccess;
}

TVgStatus ZiHeader_Read(TVgObject file, TVgFileMode *mode) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL)) return kVgFailure;
    if (ZiStorage_Open(f->storage, ZcStorageMode_Reading) != kVgSuccess) return kVgFailure;
    ZiFile_SetPrimitivesType(file, ZcFilePrimitivesType_IEEE_Binary);
    TVgXObjectClass c = NULL;
    uint32_t isUnknown = 0;
    if (iReadClass(file, &c, &isUnknown) != kVgSuccess) return iNoHeader(f);
    if (!isUnknown) {
        // The swapped type is registered as a class of its own, so a swapped file lands here and
        // not in the text branch. The primitives type has to change before ZiObjectData_BeginRead
        // reads the size.
        if (iLeafType(c) == kVgObjectTypeHeaderSwapped)
            ZiFile_SetPrimitivesType(file, ZcFilePrimitivesType_IEEE_Binary_Swap);
        else if (iLeafType(c) != kVgObjectTypeHeader)
            return iNoHeader(f);
    } else {
        /* No registered type in the first four bytes: text, from the start. */
        if (ZiStorage_Reopen(f->storage, ZcStorageMode_Reading | ZcStorageMode_Text) != kVgSuccess) return iNoHeader(f);
        ZiFile_SetPrimitivesType(file, ZcFilePrimitivesType_7Bit_Text);
        if (iReadClass(file, &c, &isUnknown) != kVgSuccess || isUnknown || iLeafType(c) != kVgObjectTypeHeader)
            return iNoHeader(f);
    }
    uint32_t size = 0;
    if (ZiObjectData_BeginRead(&size, file) != kVgSuccess) return iNoHeader(f);
    // ZiHeader_ReadData stores the record as its last step, so a failure here leaves no new record
    // behind, unlike a failure of ZiObjectData_EndRead below.
    if (ZiHeader_ReadData(file) != kVgSuccess) {
        ZiObjectData_PopRead(file);
        return iNoHeader(f);
    }
    if (ZiObjectData_EndRead(file) != kVgSuccess) {
        ZiFile_DisposeHeader(file);
        return iNoHeader(f);
    }
    // The text bit comes from how the file was read, since the kept flags do not hold it.
    TVgFileMode answer = f->primType == ZcFilePrimitivesType_7Bit_Text ? kVgFileModeText : 0;
    answer |= f->header->flags & (kVgFileModeStream | kVgFileModeDatabase);
    if (mode) *mode = answer;
    return kVgSuccess;
}

TVgStatus ZiHeader_ReadData(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL)) return kVgFailure;
    uint16_t major = 0, minor = 0;
    uint32_t flags = 0;
    if (ZiUns16_Read(&major, file) != kVgSuccess || ZiUns16_Read(&minor, file) != kVgSuccess ||
        ZiEnum_Read(ZcHeaderLabelType, &flags, file) != kVgSuccess)
        return kVgFailure;
    TVgFilePointer *toc = NULL;
    if (ZiFilePointer_Read(&toc, file) != kVgSuccess) return kVgFailure;
    // Major 1 and minor 6 pack to 0x00010006; ZiHeader_WriteData splits them again.
    TVgFileHeader *header = ZiHeader_New((uint32_t)major << 16 | minor, flags, toc);
    if (header == NULL) {
        ZiFilePointer_Release(toc);
        return kVgFailure;
    }
    ZiHeader_Delete(f->header);
    f->header = header;
    return kVgSuccess;
}

TVgStatus ZiHeader_WriteData(const TVgFileHeader *header, TVgObject file) {
    if (ZiUns16_Write((TVgUns16)(header->version >> 16), file) != kVgSuccess ||
        ZiUns16_Write((TVgUns16)(header->version & 0xFFFF), file) != kVgSuccess ||
        ZiEnum_Write(ZcHeaderLabelType, header->flags, file) != kVgSuccess)
        return kVgFailure;
    return ZiFilePointer_Write(header->tocLocation, file);
}

// Needs a file without a header record. On failure f->header stays NULL, so the same check passes
// on another call.
TVgStatus ZiHeader_Write(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (!ZmAssert(f != NULL) || !ZmAssert(f->header == NULL)) return kVgFailure;
    TVgFilePointer *toc = ZiFilePointer_NewForWrite(ZiTOC_GetClass(), file);
    if (toc == NULL) return kVgFailure;
    TVgFileHeader *header = ZiHeader_New(ZcFileVersionCurrent, f->mode, toc);
    if (header == NULL) {
        ZiFilePointer_Release(toc);
        return kVgFailure;
    }
    TVgFileObjectHeader object = {NULL, ZgHeaderClass, kVgObjectTypeHeader, NULL, 0};
    // The data size is announced before the data, so a change to the fields of ZiHeader_WriteData
    // must be matched in ZcHeaderDataSize. Deleting the record on failure also releases the new
    // pointer.
    if (ZiStorage_SeekTo(f->storage, 0) != kVgSuccess || ZiObjectHeader_Write(&object, NULL, file) != kVgSuccess ||
        ZiObjectData_BeginWrite(ZcHeaderDataSize, file) != kVgSuccess ||
        ZiHeader_WriteData(header, file) != kVgSuccess || ZiObjectData_EndWrite(file) != kVgSuccess) {
        ZiHeader_Delete(header);
        return kVgFailure;
    }
    f->header = header;
    return kVgSuccess;
}

TVgXObjectClass ZiHeader_GetClass(void) { return ZgHeaderClass; }

TVgStatus ZiHeader_RegisterClasses(void) {
    TVgObjectClassData data;
    ZgHeaderClass = ZiObjectHierarchy_RegisterClassFromData(
        kVgObjectTypeMetafileData,
        ZiObjectClassData_InitSimple(&data, kVgObjectTypeHeader, "VgSceneFile", iHeader_MetaHandler));
    if (ZgHeaderClass == NULL) return kVgFailure;
    TVgObjectClassData swapped;
    return ZiObjectHierarchy_RegisterClassFromData(
               kVgObjectTypeMetafileData,
               ZiObjectClassData_InitSimple(&swapped, kVgObjectTypeHeaderSwapped, "#eliFenecSgV", iHeader_MetaHandler))
               ? kVgSuccess
               : kVgFailure;
}

TVgStatus ZiHeaderIO_RegisterLabels(void) {
    static const TVgLabelEntry mode[] = {{"Normal", 0}, {"Stream", 1}, {"Database", 2}};
    return ZmLabel_RegisterList(ZcHeaderLabelType, mode);
}

}  // extern "C"
