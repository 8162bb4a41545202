/*
 * References: the Reference class ('rfrn'), whose record stands for a shared
 * object written earlier in the same file, and the ExternalReference class
 * ('rfex'), which stands for an object of another file and names that file
 * with a C string sub-object; marking objects as external references and
 * listing the external references of a file.
 */
#ifndef ZI_IO_REFERENCE_H
#define ZI_IO_REFERENCE_H

#include "IO/ObjectRecord.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { kVgShapeTypeReference = 'rfrn', kVgReferenceTypeExternal = 'rfex' };

typedef struct TVgReferencePrivate {
    uint32_t refID; /* 0 for none */
    TVgObject file; /* not a reference */
} TVgReferencePrivate;

typedef struct TVgExternalReferencePrivate {
    uint32_t refID;
    TVgObject object; /* the C string naming the file; a reference held */
    TVgObject file; /* a reference held */
} TVgExternalReferencePrivate;

TVgStatus ZiReference_RegisterClass(void);
TVgStatus ZiExternalReference_RegisterClass(void);
TVgXObjectClass ZiReference_GetClass(void);
TVgXObjectClass ZiExternalReference_GetClass(void);
/* Signatures and the class path only. */
TVgBoolean ZiReference_IsReference(TVgObject object);
TVgBoolean ZiExternalReference_IsExternalReference(TVgObject object);

TVgObject ZiReference_New(uint32_t refID, TVgObject file);
uint32_t ZiReference_GetID(TVgObject reference);

TVgObject ZiExternalReference_New(const TVgExternalReferencePrivate *data);
TVgObject ZiExternalReference_GetObject(TVgObject reference);
TVgObject ZiExternalReference_GetFile(TVgObject reference);
uint32_t ZiExternalReference_GetID(TVgObject reference);
void ZiExternalReference_SetID(TVgObject reference, uint32_t refID);
TVgStatus ZiExternalReference_SetObject(TVgObject reference, TVgObject object);
TVgStatus ZiExternalReference_SetData(TVgObject reference, const TVgExternalReferencePrivate *data);
TVgStatus ZiExternalReference_GetData(TVgObject reference, TVgExternalReferencePrivate *data);
TVgStatus ZiExternalReference_EmptyData(TVgExternalReferencePrivate *data);

TVgStatus ZiFile_MarkAsExternalReference(TVgObject file, TVgObject object);
TVgObject ZiFile_GetExternalReferences(TVgObject file);

#ifdef __cplusplus
}
#endif

#endif
