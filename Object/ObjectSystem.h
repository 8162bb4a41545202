/*
 * The registration steps of the root classes that the object system's start
 * runs before the shared class.
 */
#ifndef ZI_OBJECT_SYSTEM_H
#define ZI_OBJECT_SYSTEM_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgStatus ZiView_Register(void);
TVgStatus ZiElement_RegisterClass(void);
TVgStatus ZiPick_Register(void);

#ifdef __cplusplus
}
#endif

#endif
