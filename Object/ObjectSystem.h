/*
 * Start and exit of the object system, steps of the library's start, and
 * the registration steps of the root classes that it runs before the shared
 * class.
 */
#ifndef ZI_OBJECT_SYSTEM_H
#define ZI_OBJECT_SYSTEM_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgStatus ZiObjectSystem_Init(void);
TVgStatus ZiObjectSystem_Exit(void);

TVgStatus ZiView_Register(void);
TVgStatus ZiElement_RegisterClass(void);
TVgStatus ZiPick_Register(void);

#ifdef __cplusplus
}
#endif

#endif
