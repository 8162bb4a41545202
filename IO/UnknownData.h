/*
 * Reading the data of a record no class reads into an unknown object: the
 * bytes of a binary record as they stand, the body of a text record as its
 * tokens.
 */
#ifndef ZI_IO_UNKNOWN_DATA_H
#define ZI_IO_UNKNOWN_DATA_H

#include "IO/ObjectRecord.h"

#ifdef __cplusplus
extern "C" {
#endif

TVgStatus ZiUnknownData_Read(TVgObject *object, const TVgFileObjectHeader *header, uint32_t size, TVgObject file);

#ifdef __cplusplus
}
#endif

#endif
