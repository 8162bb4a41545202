/*
 * Object records and file pointers: the header that names an object's
 * class (a type word in binary, a class name and an optional label in
 * text), entering and leaving an object's data with the size stack that
 * nests the byte budget, and the pointers that locate a record, written as
 * 64-bit offsets in binary and as labels and references in text.
 */
#ifndef ZI_IO_OBJECT_RECORD_H
#define ZI_IO_OBJECT_RECORD_H

#include "IO/File.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ZcFPState_Text_HaveName = 100,
    ZcFPState_Text_HavePosition = 101,
    ZcFPState_Binary_Pointer = 101,
    ZcFPState_Binary_UnresolvedWritePointer = 103
};

/* Reference counted; a text pointer's lower-cased label follows `where` in
 * the same allocation. */
typedef struct TVgFilePointer {
    TVgObject file;
    uint32_t refCount;
    uint16_t state;
    TVgUns64 where;
    char name[1];
} TVgFilePointer;

/* The header of the object record being read or written. (The object
 * model's instance header is TVgObjectHeader.) */
typedef struct TVgFileObjectHeader {
    TVgFilePointer *fp;
    TVgXObjectClass objectClass; /* NULL for a class no one registered */
    TVgObjectType type; /* the type code as read or written */
    char *name; /* text: the copied name of an unregistered class */
    uint32_t isUnknown;
} TVgFileObjectHeader;

TVgStatus ZiObjectHeader_Read(TVgFileObjectHeader *header, TVgObject file);
/* customType, when given, points to the name (text) or type (binary) an
 * unknown object is written under. */
TVgStatus ZiObjectHeader_Write(const TVgFileObjectHeader *header, const void *customType, TVgObject file);
void ZiObjectHeader_Empty(TVgFileObjectHeader *header, TVgObject file);

TVgStatus ZiObjectData_BeginRead(uint32_t *size, TVgObject file);
TVgStatus ZiObjectData_EndRead(TVgObject file);
TVgStatus ZiObjectData_SkipRest(TVgObject file);
void ZiObjectData_PopRead(TVgObject file);
TVgBoolean ZiObjectData_IsMoreData(TVgObject file);
uint32_t ZiObjectData_TakeBytesLeft(TVgObject file);
/* Binary: the bytes that can still follow the object being read, in its
 * container (or, at the root, in the storage). */
uint64_t ZiObjectData_BytesAfter(TVgObject file);
void ZiObjectData_SetBytesLeft(uint32_t bytesLeft, TVgObject file);
TVgStatus ZiObjectData_BeginWrite(uint32_t size, TVgObject file);
TVgStatus ZiObjectData_EndWrite(TVgObject file);

TVgFilePointer *ZiFilePointer_NewForWrite(TVgXObjectClass objectClass, TVgObject file);
TVgFilePointer *ZiFilePointer_NewNamed(const char *name, TVgObject file);
TVgStatus ZiFilePointer_Read(TVgFilePointer **pointer, TVgObject file);
TVgStatus ZiFilePointer_Write(TVgFilePointer *pointer, TVgObject file);
TVgStatus ZiFilePointer_WriteLabel(TVgFilePointer *pointer, TVgObject file);
TVgStatus ZiFilePointer_ResolveWrite(TVgFilePointer *pointer, TVgObject file);
TVgStatus ZiFilePointer_ResolveText(TVgFilePointer *pointer, TVgObject file);
TVgStatus ZiFilePointer_Seek(TVgFilePointer *pointer, TVgObject file);
TVgBoolean ZiFilePointer_IsResolved(const TVgFilePointer *pointer);
int32_t ZiFilePointer_ComparePosition(const TVgFilePointer *a, const TVgFilePointer *b);
int32_t ZiFilePointer_CompareName(const TVgFilePointer *a, const TVgFilePointer *b);
TVgBoolean ZiFilePointer_IsNull(const TVgFilePointer *pointer);
TVgFilePointer *ZiFilePointer_AddReference(TVgFilePointer *pointer);
void ZiFilePointer_Release(TVgFilePointer *pointer);

/* The library-wide counter of automatic labels. */
extern uint32_t ZgFileAutomaticLabel;

/* The unknown object classes; NULL until they are registered. */
TVgXObjectClass ZiUnknownBinary_GetClass(void);
TVgXObjectClass ZiUnknownText_GetClass(void);

#ifdef __cplusplus
}
#endif

#endif
