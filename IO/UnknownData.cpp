/*
 * Reading the data of a record no class reads into an unknown object. A
 * binary record keeps its bytes, its type code (a custom code mapped to a
 * type of this process with the name the file declared) and the byte order
 * of the file; a text record keeps its class name and its body. Every size
 * is bounded by the record and by what the storage still holds before
 * anything is allocated.
 */
#include "IO/UnknownData.h"

#include "IO/Primitives.h"
#include "IO/Text.h"
#include "IO/Type.h"
#include "Object/Unknown/Unknown.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

namespace {

TVgStatus iReadBinary(TVgObject *object, const TVgFileObjectHeader *header, uint32_t size, TVgObject file,
                      TVgFilePrivate *f) {
    uint32_t byteOrder = f->primType == ZcFilePrimitivesType_IEEE_Binary_Swap ? kVgEndianBig : kVgEndianLittle;
    TVgObjectType type = header->type;
    if (type == 0) {
        ZmError_Post(kVgErrorInconsistentFileData, "Damaged record of type 0");
        return kVgFailure;
    }
    if (size > f->bytesLeft || size > ZiFilePrimitives_ReadableBytes(f)) {
        ZmError_Post(kVgErrorReadFailed, NULL);
        return kVgFailure;
    }
    const char *name = NULL;
    if (type < 0) {
        TVgTypeNode *node = ZiFile_FindType(file, type);
        if (node == NULL && (node = ZiType_AddUndeclared(file, type)) == NULL) return kVgFailure;
        name = ZiType_GetName(node->typeObject);
        type = node->localType;
    }
    TVgObject made = ZiUnknownBinary_NewSized(type, size, byteOrder);
    if (made == NULL) return kVgFailure;
    f->bytesLeft -= size;
    TVgUnknownBinaryPrivate *p = ZiUnknownBinary_GetPrivate(made);
    if (size > 0 && ZiFilePrimitives_ReadBytes(f, p->unknownBinaryData.contents, size) != kVgSuccess) {
        ZiObject_Dispose(made);
        return kVgFailure;
    }
    if (name) {
        size_t length = strlen(name);
        char *copy = (char *)ZiMemory_Allocate((uint32_t)length + 1);
        if (copy == NULL) {
            ZiObject_Dispose(made);
            return kVgFailure;
        }
        memcpy(copy, name, length + 1);
        ZiUnknownBinary_SetTypeString(made, copy);
    }
    *object = made;
    return kVgSuccess;
}

TVgStatus iReadText(TVgObject *object, const TVgFileObjectHeader *header, TVgObject file, TVgFilePrivate *f) {
    const char *name = header->name;
    if (name == NULL && header->objectClass) name = header->objectClass->name;
    uint32_t start = 0;
    uint64_t count = 0;
    if (ZiStorage_Tell(f->storage, &start) != kVgSuccess || ZiText_ReadUnknownBody(file, NULL, 0, &count) != kVgSuccess)
        return kVgFailure;
    if (count > 0xFFFFFFF0u) {
        ZmError_Post(kVgErrorReadFailed, NULL);
        return kVgFailure;
    }
    TVgObject made = ZiUnknownText_NewSized(name, (uint32_t)count);
    if (made == NULL) return kVgFailure;
    if (count > 0) {
        TVgUnknownTextData *p = ZiUnknownText_GetPrivate(made);
        uint64_t copied = 0;
        if (ZiStorage_SeekTo(f->storage, start) != kVgSuccess ||
            ZiText_ReadUnknownBody(file, p->contents, count, &copied) != kVgSuccess || copied != count) {
            ZiObject_Dispose(made);
            return kVgFailure;
        }
    }
    *object = made;
    return kVgSuccess;
}

}  // namespace

extern "C" {

TVgStatus ZiUnknownData_Read(TVgObject *object, const TVgFileObjectHeader *header, uint32_t size, TVgObject file) {
    *object = NULL;
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f->primType == ZcFilePrimitivesType_7Bit_Text) return iReadText(object, header, file, f);
    return iReadBinary(object, header, size, file, f);
}

}  // extern "C"
