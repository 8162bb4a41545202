/*
 * Scene files: the file object over a storage, its open, close and cancel,
 * and the primitives through which class file methods of extensions read
 * and write their data (integers, floats, strings, raw bytes and the
 * geometric records).
 */
#ifndef VG_FILE_H
#define VG_FILE_H

#include "VgAttribute.h"
#include "VgObject.h"
#include "VgObjectClass.h"

VG_EXTERN_C_BEGIN

typedef uint32_t TVgFileMode;
enum { kVgFileModeNormal = 0, kVgFileModeStream = 1, kVgFileModeDatabase = 2, kVgFileModeText = 4 };

/* Major version in the high 16 bits, minor in the low 16. */
typedef uint32_t TVgFileVersion;

/* Called while the storage moves data; failure cancels the file. The data
 * word is the caller's, handed back as given. */
typedef TVgStatus (*TVgFileIdleMethod)(TVgObject file, const void *idleData);

enum { kVgStringMaximumLength = 1024 };

/* The file methods a class answers from its metahandler, per format
 * version ('vers' answers that version as a value: major << 16 | minor). */
enum {
    kVgXMethodTypeObjectFileVersion = 'vers',
    kVgXMethodTypeObjectRead = 'read',
    kVgXMethodTypeObjectReadData = 'rddt',
    kVgXMethodTypeObjectAttach = 'attc',
    kVgXMethodTypeObjectTraverse = 'trvs',
    kVgXMethodTypeObjectTraverseData = 'trvd',
    kVgXMethodTypeObjectWrite = 'writ'
};

typedef TVgObject (*TVgXObjectReadMethod)(TVgObject file);
typedef TVgStatus (*TVgXObjectReadDataMethod)(TVgObject parentObject, TVgObject file);
typedef TVgStatus (*TVgXObjectAttachMethod)(TVgObject childObject, TVgObject parentObject);
typedef TVgStatus (*TVgXObjectTraverseMethod)(TVgObject object, const void *data, TVgObject view);
typedef TVgStatus (*TVgXObjectTraverseDataMethod)(TVgObject object, const void *data, TVgObject view);
typedef TVgStatus (*TVgXObjectWriteMethod)(const void *data, TVgObject file);

/* Called with the data of a record once it is written (or dropped). */
typedef void (*TVgXDataDeleteMethod)(void *data);

/* Read-in-group settings (VgFile_GetReadInGroup adds the third while a
 * group is open). */
enum { kVgFileReadWholeGroup = 0, kVgFileReadObjectsInGroup = 1, kVgFileCurrentlyInsideGroup = 2 };

VG3D_API TVgObject VgFile_New(void);
VG3D_API TVgStatus VgFile_SetStorage(TVgObject file, TVgObject storage);
VG3D_API TVgStatus VgFile_GetStorage(TVgObject file, TVgObject *storage);
VG3D_API TVgStatus VgFile_SetIdleMethod(TVgObject file, TVgFileIdleMethod idle, const void *idleData);
VG3D_API TVgStatus VgFile_OpenRead(TVgObject file, TVgFileMode *mode);
VG3D_API TVgStatus VgFile_OpenWrite(TVgObject file, TVgFileMode mode);
VG3D_API TVgBoolean VgFile_IsEndOfFile(TVgObject file);
VG3D_API TVgObjectType VgFile_GetNextObjectType(TVgObject file);
VG3D_API TVgBoolean VgFile_IsNextObjectOfType(TVgObject file, TVgObjectType ofType);
VG3D_API TVgBoolean VgFile_IsEndOfData(TVgObject file);
VG3D_API TVgBoolean VgFile_IsEndOfContainer(TVgObject file, TVgObject rootObject);
VG3D_API TVgObject VgFile_ReadObject(TVgObject file);
VG3D_API TVgStatus VgFile_SkipObject(TVgObject file);
VG3D_API TVgStatus VgFile_GetMode(TVgObject file, TVgFileMode *fileMode);
VG3D_API TVgStatus VgFile_GetVersion(TVgObject file, TVgFileVersion *fileVersion);
VG3D_API TVgStatus VgFile_IsOpen(TVgObject file, TVgBoolean *isOpen);
VG3D_API TVgStatus VgFile_Cancel(TVgObject file);
VG3D_API TVgStatus VgFile_Close(TVgObject file);

/* External references, the read-in-group setting and edit tracking. */
VG3D_API TVgStatus VgFile_MarkAsExternalReference(TVgObject file, TVgObject object);
VG3D_API TVgObject VgFile_GetExternalReferences(TVgObject file);
VG3D_API TVgStatus VgFile_SetReadInGroup(TVgObject file, uint32_t readGroupState);
VG3D_API TVgStatus VgFile_GetReadInGroup(TVgObject file, uint32_t *readGroupState);
VG3D_API uint32_t VgShared_GetEditTrackingState(TVgObject sharedObject);
VG3D_API TVgStatus VgShared_ClearEditTracking(TVgObject sharedObject);

/* The data of the object a class traverse method writes, and its plain
 * sub-object records: sizes are multiples of 4, and the data reaches the
 * class's write method when the record is written. */
VG3D_API TVgStatus VgView_SubmitWriteData(TVgObject view, uint32_t size, const void *data,
                                          TVgXDataDeleteMethod deleteData);
VG3D_API TVgStatus VgXView_SubmitWriteData(TVgObject view, uint32_t size, const void *data,
                                           TVgXDataDeleteMethod deleteData);
VG3D_API TVgStatus VgXView_SubmitSubObjectData(TVgObject view, TVgXObjectClass objectClass, uint32_t size,
                                               const void *data, TVgXDataDeleteMethod deleteData);

/* Primitives, for the file methods of a class: read inside its read method,
 * write inside its write method, each charged to the object's data size. */
VG3D_API TVgStatus VgComment_Write(const char *comment, TVgObject file);
VG3D_API TVgStatus VgNewLine_Write(TVgObject file);
VG3D_API uint32_t VgSize_Pad(uint32_t size);
VG3D_API TVgStatus VgUns8_Read(TVgUns8 *data, TVgObject file);
VG3D_API TVgStatus VgUns8_Write(TVgUns8 data, TVgObject file);
VG3D_API TVgStatus VgUns16_Read(TVgUns16 *data, TVgObject file);
VG3D_API TVgStatus VgUns16_Write(TVgUns16 data, TVgObject file);
VG3D_API TVgStatus VgUns32_Read(TVgUns32 *data, TVgObject file);
VG3D_API TVgStatus VgUns32_Write(TVgUns32 data, TVgObject file);
VG3D_API TVgStatus VgInt8_Read(TVgInt8 *data, TVgObject file);
VG3D_API TVgStatus VgInt8_Write(TVgInt8 data, TVgObject file);
VG3D_API TVgStatus VgInt16_Read(TVgInt16 *data, TVgObject file);
VG3D_API TVgStatus VgInt16_Write(TVgInt16 data, TVgObject file);
VG3D_API TVgStatus VgInt32_Read(TVgInt32 *data, TVgObject file);
VG3D_API TVgStatus VgInt32_Write(TVgInt32 data, TVgObject file);
VG3D_API TVgStatus VgUns64_Read(TVgUns64 *data, TVgObject file);
VG3D_API TVgStatus VgUns64_Write(TVgUns64 data, TVgObject file);
VG3D_API TVgStatus VgInt64_Read(TVgInt64 *data, TVgObject file);
VG3D_API TVgStatus VgInt64_Write(TVgInt64 data, TVgObject file);
VG3D_API TVgStatus VgFloat32_Read(TVgFloat32 *data, TVgObject file);
VG3D_API TVgStatus VgFloat32_Write(TVgFloat32 data, TVgObject file);
VG3D_API TVgStatus VgFloat64_Read(TVgFloat64 *data, TVgObject file);
VG3D_API TVgStatus VgFloat64_Write(TVgFloat64 data, TVgObject file);
/* `data` holds 1024 bytes; the length (may be NULL) is the characters in a
 * binary file and the characters plus 1 in a text file. */
VG3D_API TVgStatus VgString_Read(char *data, uint32_t *length, TVgObject file);
VG3D_API TVgStatus VgString_Write(const char *data, TVgObject file);
VG3D_API TVgStatus VgRawData_Read(unsigned char *data, uint32_t size, TVgObject file);
VG3D_API TVgStatus VgRawData_Write(const unsigned char *data, uint32_t size, TVgObject file);
VG3D_API TVgStatus VgPoint2D_Read(TVgPoint2D *point2D, TVgObject file);
VG3D_API TVgStatus VgPoint2D_Write(const TVgPoint2D *point2D, TVgObject file);
VG3D_API TVgStatus VgPoint3D_Read(TVgPoint3D *point3D, TVgObject file);
VG3D_API TVgStatus VgPoint3D_Write(const TVgPoint3D *point3D, TVgObject file);
VG3D_API TVgStatus VgRationalPoint3D_Read(TVgRationalPoint3D *point3D, TVgObject file);
VG3D_API TVgStatus VgRationalPoint3D_Write(const TVgRationalPoint3D *point3D, TVgObject file);
VG3D_API TVgStatus VgRationalPoint4D_Read(TVgRationalPoint4D *point4D, TVgObject file);
VG3D_API TVgStatus VgRationalPoint4D_Write(const TVgRationalPoint4D *point4D, TVgObject file);
VG3D_API TVgStatus VgVector2D_Read(TVgVector2D *vector2D, TVgObject file);
VG3D_API TVgStatus VgVector2D_Write(const TVgVector2D *vector2D, TVgObject file);
VG3D_API TVgStatus VgVector3D_Read(TVgVector3D *vector3D, TVgObject file);
VG3D_API TVgStatus VgVector3D_Write(const TVgVector3D *vector3D, TVgObject file);
VG3D_API TVgStatus VgMatrix4x4_Read(TVgMatrix4x4 *matrix4x4, TVgObject file);
VG3D_API TVgStatus VgMatrix4x4_Write(const TVgMatrix4x4 *matrix4x4, TVgObject file);
VG3D_API TVgStatus VgTangent2D_Read(TVgTangent2D *tangent2D, TVgObject file);
VG3D_API TVgStatus VgTangent2D_Write(const TVgTangent2D *tangent2D, TVgObject file);
VG3D_API TVgStatus VgTangent3D_Read(TVgTangent3D *tangent3D, TVgObject file);
VG3D_API TVgStatus VgTangent3D_Write(const TVgTangent3D *tangent3D, TVgObject file);

VG_EXTERN_C_END

#endif
