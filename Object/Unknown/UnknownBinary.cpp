/*
 * Unknown binary objects ('ukbn'): the bytes of a record whose type code no
 * class is registered under, kept as they stood in the file with the type
 * code and the byte order of that file, and written back verbatim; and the
 * file-only class UnknownBinaryType ('ukbt') that carries the type name of
 * one with a custom code through text files.
 */
#include "Object/Unknown/Unknown.h"

#include "IO/IOClassMethods.h"
#include "IO/Primitives.h"
#include "IO/Text.h"
#include "Object/SharedObject.h"
#include "Object/View/ViewWriteFile.h"
#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"

#include <stdio.h>
#include <string.h>

// Keeps a record of unregistered type as raw bytes and writes them back unchanged. A record read
// from a text file goes through iBinary_Read, which has ZiUnknownBinary_NewSized allocate the
// contents and then fills them in place; iBinary_Adopt moves the prepared slice into the new
// object, which owns its blocks until iBinary_Delete. On output iBinary_Traverse announces the
// size and iBinary_Write emits the data. In text files the type name follows as a subobject of the
// second class, whose iType_ReadData hands it back to the object it follows. Both class pointers
// are set at registration, and no object can be made before that.
static TVgXObjectClass ZgUnknownBinaryClass, ZgUnknownBinaryTypeClass;

namespace {

// Passed to both ZiEnum_Read and ZiEnum_Write, so a byte order label written by iBinary_Write is
// looked up in the same set when it is read back.
enum { kByteOrderLabelType = 19 };

// The invariant of the data: size is 0 exactly when contents is NULL. Size 4 with a NULL pointer
// fails, and so does size 0 with a block.
bool iPairs(const TVgUnknownBinaryData *d) { return (d->size == 0) == (d->contents == NULL); }

// NULL comes back both for a NULL text and for a failed copy, so callers that must tell the two
// apart test the source first.
char *iCopyString(const char *text) {
    if (text == NULL) return NULL;
    size_t length = strlen(text);
    // Keeps length + 1 within the 32 bits the allocator takes: the longest accepted length,
    // 0xFFFFFFEF, asks for 0xFFFFFFF0 bytes.
    if (length >= 0xFFFFFFF0u) return NULL;
    char *copy = (char *)ZiMemory_Allocate((uint32_t)length + 1);
    if (copy) memcpy(copy, text, length + 1);
    return copy;
}

/* Copies the three values and the contents into a new block. */
TVgStatus iData_Copy(const TVgUnknownBinaryData *from, TVgUnknownBinaryData *to) {
    if (!iPairs(from)) {
        ZmError_Post(kVgErrorInvalidData, "Copying TVgUnknownBinaryData");
        return kVgFailure;
    }
    *to = *from;
    // The structure assignment also copied the source's pointer. It is cleared before allocating,
    // so that a failure cannot leave two owners of one block.
    to->contents = NULL;
    if (from->size == 0) return kVgSuccess;
    to->contents = (unsigned char *)ZiMemory_Allocate(from->size);
    if (to->contents == NULL) return kVgFailure;
    memcpy(to->contents, from->contents, from->size);
    return kVgSuccess;
}

/* The slice the readers built, taken over whole with the blocks it owns. */
TVgStatus iBinary_Adopt(TVgObject, void *privateData, const void *parameter) {
    // A shallow copy: the pointers move into the object, so the caller must not free the blocks
    // once creation has succeeded.
    memcpy(privateData, parameter, sizeof(TVgUnknownBinaryPrivate));
    return kVgSuccess;
}

// Ordinary creation ends here. ZiUnknownBinary_NewSized gets past it by naming iBinary_Adopt as
// the method to run instead.
TVgStatus iBinary_New(TVgObject object, void *, const void *) { return ZiUnknown_RefuseCreation(object); }

/* A duplicate owns copies of the contents and of the type string; one that
 * cannot have them holds nothing. */
TVgStatus iBinary_Duplicate(TVgObject, const void *fromPrivate, TVgObject, void *toPrivate) {
    const TVgUnknownBinaryPrivate *from = (const TVgUnknownBinaryPrivate *)fromPrivate;
    TVgUnknownBinaryPrivate *to = (TVgUnknownBinaryPrivate *)toPrivate;
    *to = {};
    if (iData_Copy(&from->unknownBinaryData, &to->unknownBinaryData) != kVgSuccess) {
        // iData_Copy may already have set type and size when its allocation fails; clearing them
        // restores the pairing of size and contents.
        to->unknownBinaryData = {};
        return kVgFailure;
    }
    if (from->typeString && (to->typeString = iCopyString(from->typeString)) == NULL) {
        // The contents were already copied, so they are released before the slice is cleared;
        // otherwise the block would be lost.
        ZiMemory_Free(to->unknownBinaryData.contents);
        to->unknownBinaryData = {};
        return kVgFailure;
    }
    return kVgSuccess;
}

void iBinary_Delete(TVgObject, void *privateData) {
    TVgUnknownBinaryPrivate *p = (TVgUnknownBinaryPrivate *)privateData;
    // This frees the contents only while the type code is nonzero, which is one reason
    // ZiUnknownBinary_NewSized refuses type 0.
    ZiUnknownBinary_EmptyData(&p->unknownBinaryData);
    ZiMemory_Free(p->typeString);
    p->typeString = NULL;
}

const void *iBinary_Peek(TVgObject object) { return ZiUnknownBinary_GetPrivate(object); }

/* An "UnknownBinary" record of a text file. */
TVgObject iBinary_Read(TVgObject file) {
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    int32_t objectType = 0;
    // Big-endian is the value kept for files before version 8, whose records carry no byte order
    // field.
    uint32_t size = 0, byteOrder = kVgEndianBig;
    if (ZiInt32_Read(&objectType, file) != kVgSuccess || ZiUns32_Read(&size, file) != kVgSuccess) return NULL;
    if (ZiIO_GetFileVersion(file) >= 8 && ZiEnum_Read(kByteOrderLabelType, &byteOrder, file) != kVgSuccess) return NULL;
    // The same limits are asserted in ZiUnknownBinary_NewSized; testing them here reports bad
    // input as a file error instead.
    if (objectType == 0 || byteOrder > kVgEndianLittle) {
        ZmError_Post(kVgErrorInconsistentFileData, "UnknownBinary");
        return NULL;
    }
    // The size comes from the file, so it is compared with what can still be read before that many
    // bytes are allocated.
    if (size > ZiFilePrimitives_ReadableBytes(f)) {
        ZmError_Post(kVgErrorReadFailed, NULL);
        return NULL;
    }
    TVgObject object = ZiUnknownBinary_NewSized(objectType, size, byteOrder);
    if (object == NULL) return NULL;
    TVgUnknownBinaryPrivate *p = ZiUnknownBinary_GetPrivate(object);
    // The new object's contents are still unset, so a failed read disposes of the object rather
    // than returning it half filled.
    if (size > 0 && ZiRawData_Read(p->unknownBinaryData.contents, size, file) != kVgSuccess) {
        ZiObject_Dispose(object);
        return NULL;
    }
    return object;
}

TVgStatus iBinary_Traverse(TVgObject, const void *data, TVgObject view) {
    const TVgUnknownBinaryPrivate *p = (const TVgUnknownBinaryPrivate *)data;
    const TVgUnknownBinaryData &d = p->unknownBinaryData;
    // A cleared slice, such as a failed duplicate leaves behind, has type 0 and writes no record.
    if (d.objectType == 0) return kVgSuccess;
    TVgObject file = ZiView_GetWriteFile(view);
    bool text = file && ZiFile_GetPrivate(file)->primType == ZcFilePrimitivesType_7Bit_Text;
    // The extra 12 bytes cover the type, size and byte order that iBinary_Write puts before the
    // contents in text files. The sum is made in 64 bits so that a size near the 32-bit limit
    // reaches the check below without wrapping. Without a write file the object is sized as for a
    // binary one.
    uint64_t size = ZiSize_Pad64(d.size) + (text ? 12 : 0);
    if (size > 0xFFFFFFF0u) {
        ZmError_Post(kVgErrorWriteFailed, NULL);
        return kVgFailure;
    }
    // The object's own data goes first, so that the type name record comes after it and finds it
    // as its parent on reading.
    if (ZiView_SubmitWriteData(view, (uint32_t)size, (void *)p, NULL) != kVgSuccess) return kVgFailure;
    if (!text || p->typeString == NULL) return kVgSuccess;
    uint32_t nameSize = 0;
    if (ZiString_GetWriteSize(p->typeString, &nameSize) != kVgSuccess) return kVgFailure;
    // The string itself is the data pointer here, which is why iType_Write can cast its argument
    // straight to text.
    return ZiView_SubmitSubObjectData(view, ZgUnknownBinaryTypeClass, nameSize, p->typeString, NULL);
}

// The field order, type, size, byte order and then contents, has to match iBinary_Read. In other
// files just the contents are written, and an empty record writes nothing.
TVgStatus iBinary_Write(const void *data, TVgObject file) {
    const TVgUnknownBinaryData &d = ((const TVgUnknownBinaryPrivate *)data)->unknownBinaryData;
    if (ZiFile_GetPrivate(file)->primType == ZcFilePrimitivesType_7Bit_Text &&
        (ZiInt32_Write(d.objectType, file) != kVgSuccess || ZiUns32_Write(d.size, file) != kVgSuccess ||
         ZiEnum_Write(kByteOrderLabelType, d.byteOrder, file) != kVgSuccess ||
         ZiComment_Write("byteOrder", file) != kVgSuccess))
        return kVgFailure;
    return d.size > 0 ? ZiRawData_Write(d.contents, d.size, file) : (TVgStatus)kVgSuccess;
}

// The attach method is absent here because the parent class supplies it through
// iUnknown_VirtualMetaHandler.
TVgXFunctionPointer iBinary_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectNew: return (TVgXFunctionPointer)iBinary_New;
        case kVgXMethodTypeObjectDelete: return (TVgXFunctionPointer)iBinary_Delete;
        case kVgXMethodTypeObjectDuplicate: return (TVgXFunctionPointer)iBinary_Duplicate;
        case kVgXMethodTypeObjectPeek: return (TVgXFunctionPointer)iBinary_Peek;
        case kVgXMethodTypeObjectRead: return (TVgXFunctionPointer)iBinary_Read;
        case kVgXMethodTypeObjectTraverse: return (TVgXFunctionPointer)iBinary_Traverse;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iBinary_Write;
        case kVgXMethodTypeObjectIsDrawable: return VgXMethod_FromValue(1);
        default: return NULL;
    }
}

/* UnknownBinaryType: the type name, read into the unknown object it
 * follows. */
TVgStatus iType_ReadData(TVgObject parent, TVgObject file) {
    char name[ZcFileStringBufferSize];
    // The name is consumed before the parent is checked. ZiString_Read is given no length, so the
    // buffer must keep the size of ZcFileStringBufferSize.
    if (ZiString_Read(name, NULL, file) != kVgSuccess) return kVgFailure;
    if (!ZiUnknownBinary_IsUnknownBinary(parent)) {
        ZmError_Post(kVgErrorMissingSubObject, "UnknownBinaryType");
        return kVgFailure;
    }
    // The name sits in a stack buffer, while ZiUnknownBinary_SetTypeString takes ownership of what
    // it gets, hence the heap copy.
    char *copy = iCopyString(name);
    if (copy == NULL) return kVgFailure;
    ZiUnknownBinary_SetTypeString(parent, copy);
    return kVgSuccess;
}

TVgStatus iType_Write(const void *data, TVgObject file) { return ZiString_Write((const char *)data, file); }

TVgXFunctionPointer iType_MetaHandler(TVgXMethodType methodType) {
    switch (methodType) {
        case kVgXMethodTypeObjectReadData: return (TVgXFunctionPointer)iType_ReadData;
        case kVgXMethodTypeObjectWrite: return (TVgXFunctionPointer)iType_Write;
        default: return NULL;
    }
}

}  // namespace

extern "C" {

// Needs the parent class in place: ZiUnknown_RegisterClass registers 'unkn' first and then calls
// this.
TVgStatus ZiUnknownBinary_RegisterClass(void) {
    ZgUnknownBinaryClass =
        ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeUnknown, kVgUnknownTypeBinary, "UnknownBinary",
                                              iBinary_MetaHandler, NULL, 0, sizeof(TVgUnknownBinaryPrivate));
    return ZgUnknownBinaryClass ? kVgSuccess : kVgFailure;
}

// The private size is 0 because the name is stored in the unknown binary object, not in an object
// of this class.
TVgStatus ZiUnknownBinaryType_RegisterClass(void) {
    ZgUnknownBinaryTypeClass = ZiObjectHierarchy_RegisterClassByType(
        kVgObjectTypeMetafileData, 'ukbt', "UnknownBinaryType", iType_MetaHandler, NULL, 0, 0);
    return ZgUnknownBinaryTypeClass ? kVgSuccess : kVgFailure;
}

TVgXObjectClass ZiUnknownBinary_GetClass(void) { return ZgUnknownBinaryClass; }
TVgXObjectClass ZiUnknownBinaryType_GetClass(void) { return ZgUnknownBinaryTypeClass; }

TVgBoolean ZiUnknownBinary_IsUnknownBinary(TVgObject object) {
    return ZiUnknown_IsUnknown(object) && ZiUnknown_GetType(object) == kVgUnknownTypeBinary ? kVgTrue : kVgFalse;
}

// NULL for any object of another kind, so callers can use this as type check and access in one.
TVgUnknownBinaryPrivate *ZiUnknownBinary_GetPrivate(TVgObject object) {
    if (!ZiUnknownBinary_IsUnknownBinary(object)) return NULL;
    return (TVgUnknownBinaryPrivate *)ZiObjectClass_GetPrivate(ZgUnknownBinaryClass, object);
}

// Returns an object whose contents are allocated but not set; the caller has to fill all size
// bytes. Size 0 leaves contents NULL.
TVgObject ZiUnknownBinary_NewSized(TVgObjectType objectType, uint32_t size, uint32_t byteOrder) {
    if (!ZmAssert(objectType != 0) || !ZmAssert(byteOrder <= kVgEndianLittle) || ZgUnknownBinaryClass == NULL)
        return NULL;
    TVgUnknownBinaryPrivate slice = {};
    slice.unknownBinaryData = {objectType, size, byteOrder, NULL};
    if (size > 0 && (slice.unknownBinaryData.contents = (unsigned char *)ZiMemory_Allocate(size)) == NULL) return NULL;
    TVgObject object =
        ZiObjectHierarchy_NewObjectWithMethod(ZgUnknownBinaryClass, iBinary_Adopt, &slice, __FILE__, __LINE__);
    // With no object to adopt it, the block still belongs to this function.
    if (object == NULL) ZiMemory_Free(slice.unknownBinaryData.contents);
    return object;
}

TVgObject ZiUnknownBinary_New(TVgObjectType objectType, uint32_t size, uint32_t byteOrder,
                              const unsigned char *contents, const char *typeString) {
    // The const is cast away just to run the pairing test on the arguments; the caller's bytes are
    // copied below and never kept.
    TVgUnknownBinaryData from = {objectType, size, byteOrder, (unsigned char *)contents};
    if (!ZmAssert(iPairs(&from))) return NULL;
    TVgObject object = ZiUnknownBinary_NewSized(objectType, size, byteOrder);
    if (object == NULL) return NULL;
    TVgUnknownBinaryPrivate *p = ZiUnknownBinary_GetPrivate(object);
    if (size > 0) memcpy(p->unknownBinaryData.contents, contents, size);
    if (typeString && (p->typeString = iCopyString(typeString)) == NULL) {
        // Disposing of the object also releases the contents already copied into it.
        ZiObject_Dispose(object);
        return NULL;
    }
    return object;
}

// 0 means the object is not an unknown binary one or has been emptied, since creation refuses type
// 0.
TVgObjectType ZiUnknownBinary_GetObjectType(TVgObject object) {
    const TVgUnknownBinaryPrivate *p = ZiUnknownBinary_GetPrivate(object);
    return p ? p->unknownBinaryData.objectType : 0;
}

void ZiUnknownBinary_SetTypeString(TVgObject object, char *typeString) {
    TVgUnknownBinaryPrivate *p = ZiUnknownBinary_GetPrivate(object);
    if (!ZmAssert(p != NULL)) {
        // Ownership passes even on failure, so the caller must not use or free the string after
        // this call in either case.
        ZiMemory_Free(typeString);
        return;
    }
    // The old string is released before the new one is stored, so the argument must not be the
    // string the object already holds.
    ZiMemory_Free(p->typeString);
    p->typeString = typeString;
}

// Success with a NULL result means there is no type string, or the object is of another kind;
// failure means the copy could not be made. The copy belongs to the caller, who releases it with
// ZiUnknownBinary_EmptyTypeString.
TVgStatus ZiUnknownBinary_GetTypeString(TVgObject object, char **typeString) {
    const TVgUnknownBinaryPrivate *p = ZiUnknownBinary_GetPrivate(object);
    *typeString = NULL;
    if (p == NULL || p->typeString == NULL) return kVgSuccess;
    *typeString = iCopyString(p->typeString);
    return *typeString ? kVgSuccess : kVgFailure;
}

TVgStatus ZiUnknownBinary_EmptyTypeString(char **typeString) {
    ZiMemory_Free(*typeString);
    *typeString = NULL;
    return kVgSuccess;
}

TVgStatus ZiUnknownBinary_MakeTypeString(TVgObjectType type, char **string) {
    char text[48];
    // Widened before negating, since the most negative 32-bit value has no positive counterpart in
    // 32 bits. The sign is dropped: 5 and -5 both give "Unknown5Bin". The longest result, 7 + 19 +
    // 3 characters and a terminator, takes 30 of the 48 bytes.
    long long magnitude = type < 0 ? -(long long)type : (long long)type;
    snprintf(text, sizeof text, "%s%lld%s", "Unknown", magnitude, "Bin");
    *string = iCopyString(text);
    return *string ? kVgSuccess : kVgFailure;
}

// Gives the caller a separate copy of the contents, to be released with ZiUnknownBinary_EmptyData.
TVgStatus ZiUnknownBinary_GetData(TVgObject object, TVgUnknownBinaryData *data) {
    const TVgUnknownBinaryPrivate *p = ZiUnknownBinary_GetPrivate(object);
    if (!ZmAssert(p != NULL)) return kVgFailure;
    return iData_Copy(&p->unknownBinaryData, data);
}

// The type code tells whether the data is filled. Type 7 with 4 bytes is freed and zeroed; a
// second call then finds type 0 and size 0, posts a notice and still succeeds. Type 0 with a size
// is refused and its block left alone.
TVgStatus ZiUnknownBinary_EmptyData(TVgUnknownBinaryData *data) {
    if (!iPairs(data)) {
        ZmError_Post(kVgErrorInvalidData, "Emptying TVgUnknownBinaryData");
        return kVgFailure;
    }
    if (data->objectType != 0) {
        ZiMemory_Free(data->contents);
        data->contents = NULL;
        data->size = 0;
        data->objectType = 0;
        return kVgSuccess;
    }
    if (data->size == 0) {
        ZmNotice_Post(kVgNoticeAlreadyEmpty, "Already empty");
        return kVgSuccess;
    }
    ZmError_Post(kVgErrorInvalidData, "Emptying binary data: I didn't allocate this.");
    return kVgFailure;
}

}  // extern "C"
