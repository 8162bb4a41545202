/*
 * What class registration asks of the scene file layer: collecting a
 * class's file methods, releasing them, and whether an object can be
 * written to a file.
 */
#ifndef ZI_IO_CLASS_METHODS_H
#define ZI_IO_CLASS_METHODS_H

#include "VgObjectClass.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgStatus ZiIO_RegisterClassMethods(TVgXObjectClass objectClass);
void ZiIO_UnregisterClassMethods(TVgXObjectClass objectClass);
TVgBoolean ZiObject_IsWritable(TVgObject object, TVgObject file);

#ifdef __cplusplus
}
#endif

#endif
