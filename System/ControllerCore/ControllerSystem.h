/*
 * Start and exit of the controller layer, steps of the library's start.
 */
#ifndef ZI_CONTROLLER_SYSTEM_H
#define ZI_CONTROLLER_SYSTEM_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgStatus ZiController_Init(void);
TVgStatus ZiController_Exit(void);

#ifdef __cplusplus
}
#endif

#endif
