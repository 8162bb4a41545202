/*
 * The file header: the first object of every scene file, which tells the
 * byte order or text form, the format version, the mode flags and where
 * the first table of contents lies; the record an open file keeps of it.
 */
#ifndef ZI_IO_HEADER_H
#define ZI_IO_HEADER_H

#include "IO/ObjectRecord.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kVgObjectTypeHeader = 'VGSC', kVgObjectTypeHeaderSwapped = 'CSGV' };
enum { ZcHeaderLabelType = 0x10001, ZcHeaderDataSize = 16 };

typedef struct TVgFileHeader {
    uint32_t version; /* major << 16 | minor */
    uint32_t flags; /* kVgFileModeStream, kVgFileModeDatabase */
    TVgFilePointer *tocLocation;
} TVgFileHeader;

TVgFileHeader *ZiHeader_New(uint32_t version, uint32_t flags, TVgFilePointer *tocLocation);
void ZiHeader_Empty(TVgFileHeader *header);
void ZiHeader_Delete(TVgFileHeader *header);
TVgStatus ZiFile_DisposeHeader(TVgObject file);

TVgStatus ZiHeader_Read(TVgObject file, TVgFileMode *mode);
TVgStatus ZiHeader_Write(TVgObject file);
TVgStatus ZiHeader_ReadData(TVgObject file);
TVgStatus ZiHeader_WriteData(const TVgFileHeader *header, TVgObject file);

TVgStatus ZiHeader_RegisterClasses(void);
TVgStatus ZiHeaderIO_RegisterLabels(void);
TVgXObjectClass ZiHeader_GetClass(void);

#ifdef __cplusplus
}
#endif

#endif
