/*
 * Unknown text objects ('uktx'): a text record whose class name no class
 * is registered under, kept as its name and its body, both in one block,
 * and written back as the same name and the same characters.
 */
#include "Object/Unknown/Unknown.h"

#include "IO/Primitives.h"
#include "IO/Text.h"
#include "Object/SharedObject.h"
#include "Object/View/ViewWriteFile.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <string.h>

// Keeps a text record as two strings in a single block, where objectName points to the start and
// owns it and contents points inside it. Text and binary input are parsed differently but both end
// in ZiUnknownText_New, which lays out the block with iBlock_New and has iText_Make hand it to a
// new object. On output iText_Traverse computes the size that iText_Write then fills, and the two
// must agree on when the name is written. Copies are new blocks, and ZiUnknownText_EmptyData
// releases a block whole.
static TVgXObjectClass ZgUnknownTextClass;

namespace {

/* One block: the name, its terminator, then the contents (or none). */
char *iBlock_New(const char *name, const char *contents, size_t contentsSize, TVgUnknownTextData *data) {
    // A NULL name is stored as an empty string, so the block has at least one byte. contentsSize
    // counts the terminator: name "Foo" with contents "ab" gives 3 + 1 + 3 = 7 bytes, with the
    // contents at offset 4.
    size_t nameLength = name ? strlen(name) : 0;
    uint64_t total = (uint64_t)nameLength + 1 + contentsSize;
    // The sum is 64 bits wide, so an oversized request is caught here instead of being cut down to
    // a small allocation.
    if (total > 0xFFFFFFF0u) {
        ZmError_Post(kVgErrorOutOfMemory, NULL);
        return NULL;
    }
    char *block = (char *)ZiMemory_Allocate((uint32_t)total);
    if (block == NULL) return NULL;
    if (nameLength) memcpy(block, name, nameLength);
    block[nameLength] = '\0';
    data->objectName = block;
    data->contents = NULL;
    // Size 0 means no contents at all and leaves NULL, while an empty string has size 1 and stays
    // a valid pointer.
    if (contentsSize > 0) {
        data->contents = block + nameLength + 1;
        // Without source text the caller fills the space later; ending it at once makes it read as
        // an empty string until then.
        if (contents)
            memcpy(data->contents, contents, contentsSize);
        else
            data->contents[0] = '\0';
    }
    return block;
}

/* The block the readers built, taken over. */
TVgStatus iText_Adopt(TVgObject, void *privateData, const void *parameter) {
    // Copying the two pointers is enough, since the block itself does not move and contents still
    // points into it.
    memcpy(privateData, parameter, sizeof(TVgUnknownTextData));
    return kVgSuccess;
}

TVgStatus iText_New(TVgObject object, void *, const void *) { return ZiUnknown_RefuseCreation(object); }

/* An unknown text object adopting the block of the record. */
TVgObject iText_Make(const TVgUnknownTextData *data) {
    // On NULL the block has not been taken over, and the caller must free it.
    return ZiObjectHierarchy_NewObjectWithMethod(ZgUnknownTextClass, iText_Adopt, data, __FILE__, __LINE__);
}

/* A duplicate owns a copy of the block; one that cannot have it holds
 * nothing. */
TVgStatus iText_Duplicate(TVgObject, const void *fromPrivate, TVgObject, void *toPrivate) {
    const TVgUnknownTextData *from = (const TVgUnknownTextData *)fromPrivate;
    TVgUnknownTextData *to = (TVgUnknownTextData *)toPrivate;
    *to = {};
    if (from->objectName == NULL) return kVgSuccess;
    // Measured up to the terminator, not by the original allocation: a buffer of 100 bytes holding
    // "ab" is duplicated as 3 bytes.
    const size_t contentsSize = from->contents ? strlen(from->contents) + 1 : 0;
    return iBlock_New(from->objectName, from->contents, contentsSize, to) ? kVgSuccess : kVgFailure;
}

// One call releases both strings, because the contents share the name's block.
void iText_Delete(TVgObject, void *privateData) { ZiUnknownText_EmptyData((TVgUnknownTextData *)privateData); }

const void *iText_Peek(TVgObject object) { return ZiUnknownText_GetPrivate(object); }

/* A binary record holds the name and the contents as strings bounded only
 * by the record: its whole data is read and split at the terminators. */
TVgObject iText_ReadBinary(TVgFilePrivate *f) {
    uint32_t size = f->bytesLeft;
    // Checked before allocating, as the record's size comes from the file. An empty record is an
    // error too, since even an empty name needs its terminator.
    if (size > ZiFilePrimitives_ReadableBytes(f) || size == 0) {
        ZmError_Post(kVgErrorReadFailed, "String not terminated correctly.");
        return NULL;
    }
    char *bytes = (char *)ZiMemory_Allocate(size);
    if (bytes == NULL) return NULL;
    TVgObject object = NULL;
    // The size is charged before the bytes are read, and a refused charge skips the read.
    if (ZiFilePrimitives_ChargeRead(f, size) == kVgSuccess &&
        ZiFilePrimitives_ReadBytes(f, bytes, size) == kVgSuccess) {
        const char *nameEnd = (const char *)memchr(bytes, 0, size);
        // The contents start at the padded offset after the name's terminator. Without a
        // terminator the offset becomes size, which keeps the second search from running.
        uint32_t contentsAt = nameEnd ? ZiSize_Pad((uint32_t)(nameEnd - bytes) + 1) : size;
        const char *contentsEnd =
            contentsAt < size ? (const char *)memchr(bytes + contentsAt, 0, size - contentsAt) : NULL;
        // An offset at or past the end means a record with a name and no contents, which is valid.
        // Contents that begin but never end are an error. Bytes after the second terminator are
        // ignored.
        if (nameEnd == NULL || (contentsAt < size && contentsEnd == NULL))
            ZmError_Post(kVgErrorReadFailed, "String not terminated correctly.");
        else
            object = ZiUnknownText_New(bytes, contentsAt < size ? bytes + contentsAt : NULL);
    }
    // ZiUnknownText_New has copied both strings into its own block, so the raw bytes are released
    // whether or not an object was made.
    ZiMemory_Free(bytes);
    return object;
}

TVgObject iText_Read(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (f->primType != ZcFilePrimitivesType_7Bit_Text) return iText_ReadBinary(f);
    char name[ZcFileStringBufferSize], contents[ZcFileStringBufferSize];
    // Cleared first, so that a record with no body ends up with NULL contents below.
    contents[0] = '\0';
    if (ZiString_Read(name, NULL, file) != kVgSuccess) return NULL;
    if (ZiText_IsMoreData(file) && ZiString_Read(contents, NULL, file) != kVgSuccess) return NULL;
    // An empty body in a text file also becomes NULL, unlike in a binary record, where an empty
    // contents string is kept.
    return ZiUnknownText_New(name, contents[0] ? contents : NULL);
}

TVgStatus iText_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgUnknownTextData *p = (const TVgUnknownTextData *)data;
    // Nothing is submitted for a slice without a block, as a failed duplicate leaves it.
    if (p->objectName == NULL) return kVgSuccess;
    TVgObject file = ZiView_GetWriteFile(view);
    bool text = file && ZiFile_GetPrivate(file)->primType == ZcFilePrimitivesType_7Bit_Text;
    uint32_t nameSize = 0, contentsSize = 0;
    // The name counts only outside text files, because iText_Write does not emit it there.
    // Counting it would announce more than is written.
    if (!text && ZiString_GetUnboundedWriteSize(p->objectName, &nameSize, 0) != kVgSuccess) return kVgFailure;
    if (p->contents && ZiString_GetUnboundedWriteSize(p->contents, &contentsSize, 0) != kVgSuccess) return kVgFailure;
    // Two 32-bit sizes can exceed 32 bits together, so they are added in 64 before the limit is
    // tested.
    uint64_t size = (uint64_t)nameSize + contentsSize;
    if (size > 0xFFFFFFF0u) {
        ZmError_Post(kVgErrorWriteFailed, NULL);
        return kVgFailure;
    }
    return ZiView_SubmitWriteData(view, (uint32_t)size, (void *)p, NULL);
}

// In binary files the name precedes the contents, the order in which iText_ReadBinary splits them.
// In text files just the body is written, and nothing if there is none.
TVgStatus iText_Write(const void *data, TVgObject file) {
    const TVgUnknownTextData *p = (const TVgUnknownTextData *)data;
    if (ZiFile_GetPrivate(file)->primType == ZcFilePrimitivesType_7Bit_Text)
        return p->contents ? ZiString_WriteTextUnbounded(p->contents, kVgFalse, file) : (TVgStatus)kVgSuccess;
    if (ZiString_WriteBinaryUnbounded(p->objectName, file) != kVgSuccess) return kVgFailure;
    return p->contents ? ZiString_WriteBinaryUnbounded(p->contents, file) : (TVgStatus)kVgSuccess;
}

TVgXFunctionPointer iText_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iText_New;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iText_Delete;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iText_Duplicate;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)iText_Peek;
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)iText_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)iText_Traverse;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iText_Write;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        default: return NULL;
    }
}

}  // namespace

extern "C" {

// Must run after 'unkn' is registered, which ZiUnknown_RegisterClass takes care of. The size given
// is that of the two pointers; the strings stay in their block.
TVgStatus ZiUnknownText_RegisterClass(void) {
    ZgUnknownTextClass = ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeUnknown, kVgUnknownTypeText, "UnknownText",
                                                               iText_MetaHandler, NULL, 0, sizeof(TVgUnknownTextData));
    return ZgUnknownTextClass ? kVgSuccess : kVgFailure;
}

TVgXObjectClass ZiUnknownText_GetClass(void) { return ZgUnknownTextClass; }

TVgBoolean ZiUnknownText_IsUnknownText(TVgObject object) {
    return ZiUnknown_IsUnknown(object) && ZiUnknown_GetType(object) == kVgUnknownTypeText ? kVgTrue : kVgFalse;
}

TVgUnknownTextData *ZiUnknownText_GetPrivate(TVgObject object) {
    if (!ZiUnknownText_IsUnknownText(object)) return NULL;
    return (TVgUnknownTextData *)ZiObjectClass_GetPrivate(ZgUnknownTextClass, object);
}

// contentsSize has to include the terminator: a body of 5 characters needs 6. The caller writes
// the body through the object's contents pointer.
TVgObject ZiUnknownText_NewSized(const char *name, uint32_t contentsSize) {
    if (ZgUnknownTextClass == NULL) return NULL;
    TVgUnknownTextData data = {};
    if (iBlock_New(name, NULL, contentsSize, &data) == NULL) return NULL;
    TVgObject object = iText_Make(&data);
    // Freeing the name frees the whole block, contents included.
    if (object == NULL) ZiMemory_Free(data.objectName);
    return object;
}

TVgObject ZiUnknownText_New(const char *name, const char *contents) {
    if (ZgUnknownTextClass == NULL) return NULL;
    TVgUnknownTextData data = {};
    // NULL contents pass size 0 and stay NULL; "" passes 1 and is kept as an empty string.
    if (iBlock_New(name, contents, contents ? strlen(contents) + 1 : 0, &data) == NULL) return NULL;
    TVgObject object = iText_Make(&data);
    if (object == NULL) ZiMemory_Free(data.objectName);
    return object;
}

// The result is a block of its own that the caller releases with ZiUnknownText_EmptyData; changing
// it does not affect the object.
TVgStatus ZiUnknownText_GetData(TVgObject object, TVgUnknownTextData *data) {
    const TVgUnknownTextData *p = ZiUnknownText_GetPrivate(object);
    if (!ZmAssert(p != NULL && p->objectName != NULL)) return kVgFailure;
    return iBlock_New(p->objectName, p->contents, p->contents ? strlen(p->contents) + 1 : 0, data) ? kVgSuccess
                                                                                                   : kVgFailure;
}

// Accepts just the layout iBlock_New produces. With no name and no contents it posts a notice and
// succeeds, so emptying twice is allowed.
TVgStatus ZiUnknownText_EmptyData(TVgUnknownTextData *data) {
    if (data->objectName == NULL) {
        if (data->contents == NULL) {
            ZmNotice_Post(kVgNoticeAlreadyEmpty, "ZrUnknownText_EmptyData: Already empty");
            return kVgSuccess;
        }
        ZmError_Post(kVgErrorInvalidData, "ZrUnknownText_EmptyData: I didn't allocate this");
        return kVgFailure;
    }
    // The contents must begin right after the name's terminator, at objectName + 4 for "Foo". A
    // caller who replaced the contents pointer, or changed the length of the name in place, is
    // refused and nothing is freed.
    if (data->contents && data->contents != data->objectName + strlen(data->objectName) + 1) {
        ZmError_Post(kVgErrorInvalidData, "ZrUnknownText_EmptyData: I didn't allocate this");
        return kVgFailure;
    }
    ZiMemory_Free(data->objectName);
    data->objectName = NULL;
    data->contents = NULL;
    return kVgSuccess;
}

}  // extern "C"
