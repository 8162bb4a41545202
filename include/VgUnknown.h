/*
 * Unknown objects: what a scene file holds under a class this library does
 * not know, kept with its data unchanged so that it survives a read and a
 * write. Binary ones keep their type code, bytes and byte order; text ones
 * their class name and body.
 */
#ifndef VG_UNKNOWN_H
#define VG_UNKNOWN_H

#include "VgShape.h"

VG_EXTERN_C_BEGIN

enum { kVgShapeTypeUnknown = 'unkn' };
enum { kVgUnknownTypeBinary = 'ukbn', kVgUnknownTypeText = 'uktx' };

typedef struct TVgUnknownTextData {
    char *objectName; /* the class name the file used */
    char *contents; /* the object's body, or NULL */
} TVgUnknownTextData;

typedef struct TVgUnknownBinaryData {
    TVgObjectType objectType;
    uint32_t size;
    uint32_t byteOrder; /* kVgEndianBig or kVgEndianLittle */
    unsigned char *contents; /* NULL when size is 0 */
} TVgUnknownBinaryData;

VG3D_API TVgObjectType VgUnknown_GetType(TVgObject unknownObject);
VG3D_API TVgStatus VgUnknown_GetDirtyState(TVgObject unknownObject, TVgBoolean *isDirty);
VG3D_API TVgStatus VgUnknown_SetDirtyState(TVgObject unknownObject, TVgBoolean isDirty);
VG3D_API TVgStatus VgUnknownText_GetData(TVgObject unknownObject, TVgUnknownTextData *unknownTextData);
VG3D_API TVgStatus VgUnknownText_EmptyData(TVgUnknownTextData *unknownTextData);
VG3D_API TVgStatus VgUnknownBinary_GetData(TVgObject unknownObject, TVgUnknownBinaryData *unknownBinaryData);
VG3D_API TVgStatus VgUnknownBinary_EmptyData(TVgUnknownBinaryData *unknownBinaryData);
VG3D_API TVgStatus VgUnknownBinary_GetTypeString(TVgObject unknownObject, char **typeString);
VG3D_API TVgStatus VgUnknownBinary_EmptyTypeString(char **typeString);

VG_EXTERN_C_END

#endif
