/*
 * Start and exit of the scene file layer, steps of the library's start.
 */
#ifndef ZI_IO_SYSTEM_H
#define ZI_IO_SYSTEM_H

#include "VgTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgStatus ZiIO_Init(void);
TVgStatus ZiIO_Exit(void);

#ifdef __cplusplus
}
#endif

#endif
