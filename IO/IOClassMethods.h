/*
 * Class file methods: per class and per format version, the methods that
 * read and write its objects, collected from the metahandler when the
 * class is registered; the read and write states ask for those that suit
 * the version of the file at hand.
 */
#ifndef ZI_IO_CLASS_METHODS_H
#define ZI_IO_CLASS_METHODS_H

#include "VgFile.h"
#include "VgObjectClass.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TVgFileObjectMethods {
    struct TVgFileObjectMethods *next;
    uint32_t version;
    TVgXObjectReadMethod read;
    TVgXObjectReadDataMethod readData;
    TVgXObjectAttachMethod attach;
    TVgXObjectTraverseMethod traverse;
    TVgXObjectTraverseDataMethod traverseData;
    TVgXObjectWriteMethod write;
} TVgFileObjectMethods;

typedef struct TVgFileAttachment {
    TVgObjectType acceptType;
    TVgXObjectAttachMethod attach;
    struct TVgFileAttachment *next;
} TVgFileAttachment;

typedef struct TVgFileMethods {
    TVgFileObjectMethods *objectMethods; /* newest version first */
    TVgFileAttachment *attachments; /* last added first */
    TVgFileObjectMethods *lastMethods;
    uint32_t lastVersion;
} TVgFileMethods;

TVgStatus ZiIO_RegisterClassMethods(TVgXObjectClass objectClass);
void ZiIO_UnregisterClassMethods(TVgXObjectClass objectClass);
TVgFileMethods *ZiIO_GetFileMethods(TVgXObjectClass objectClass);

/* The record for a file version: the first not older, else the first of
 * the same major version, else none. */
TVgFileObjectMethods *ZiFileMethods_FindForVersion(TVgFileMethods *methods, uint32_t version);
TVgFileObjectMethods *ZiIO_GetReadMethods(TVgXObjectClass objectClass, uint32_t version);
TVgFileObjectMethods *ZiIO_GetWriteMethods(TVgXObjectClass objectClass, uint32_t version);

TVgBoolean ZiIO_CanRead(TVgXObjectClass objectClass, TVgObject file);
TVgObject ZiIO_Read(TVgXObjectClass objectClass, TVgObject file);
TVgStatus ZiIO_ReadData(TVgXObjectClass objectClass, TVgObject object, TVgObject file);
/* Whether a class's read or read-data method is running: what it asks of
 * objects then is part of reading a record. */
TVgBoolean ZiIO_IsReadingRecord(void);
TVgStatus ZiIO_Traverse(TVgXObjectClass objectClass, TVgObject object, const void *data, TVgObject view);
TVgStatus ZiIO_TraverseData(TVgObject object, TVgObject view);
/* The same two for a given file version. */
TVgStatus ZiIO_TraverseForVersion(TVgXObjectClass objectClass, TVgObject object, const void *data, TVgObject view,
                                  uint32_t version);
TVgStatus ZiIO_TraverseDataForVersion(TVgObject object, TVgObject view, uint32_t version);
TVgStatus ZiIO_Write(TVgXObjectClass objectClass, const void *data, TVgObject file);

/* A write record exists for the file's version (the version this library
 * writes when the file is not open); an object is writable on its own when
 * it is a shared object of such a class, other than a plain shape, whose
 * class hands its file methods the record they take. */
TVgBoolean ZiObjectClass_IsWritable(TVgXObjectClass objectClass, TVgObject file);
TVgBoolean ZiObject_IsWritable(TVgObject object, TVgObject file);

/* Posts -28488 for an object (or a class's data) the file cannot hold. */
void ZiObject_PostNotWritable(TVgObject object);
void ZiObjectClass_PostNotWritable(TVgXObjectClass objectClass);
/* The version of an open file's header, else the version written. */
uint32_t ZiIO_GetFileVersion(TVgObject file);

/* Library start and exit of the scene file layer. */
TVgStatus ZiIO_Init(void);
TVgStatus ZiIO_Exit(void);

#ifdef __cplusplus
}
#endif

#endif
