/*
 * Objects: instances of registered classes, created root class first and
 * disposed leaf class first.
 */
#ifndef ZI_OBJECT_H
#define ZI_OBJECT_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgStatus ZiObject_Dispose(TVgObject object);

#ifdef __cplusplus
}
#endif

#endif
