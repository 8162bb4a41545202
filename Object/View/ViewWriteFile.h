/*
 * What the scene file layer asks of a writing view: the file its writing
 * renderer writes to, that file's version, and the ways class traverse
 * methods hand the object being written its data and sub-objects.
 */
#ifndef ZI_VIEW_WRITE_FILE_H
#define ZI_VIEW_WRITE_FILE_H

#include "VgObjectClass.h"

#include "IO/WriteState.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The file of the view's writing renderer (borrowed), or NULL. */
TVgObject ZiView_GetWriteFile(TVgObject view);
TVgStatus ZiView_GetWriteFileVersion(TVgObject view, uint32_t *version);

/* A sub-object of the object being written; a cancelled file takes it
 * without writing. */
TVgStatus ZiView_SubmitWriteObject(TVgObject view, TVgObject object);
/* Immediate data of a class as a sub-object. */
TVgStatus ZiView_SubmitWriteClassData(TVgObject view, TVgXObjectClass objectClass, const void *data);
/* The data of the object being written. */
TVgStatus ZiView_SubmitWriteData(TVgObject view, uint32_t size, void *data, TVgXDataDeleteMethod deleteData);
/* A sub-object record made of raw data. */
TVgStatus ZiView_SubmitSubObjectData(TVgObject view, TVgXObjectClass objectClass, uint32_t size, void *data,
                                     TVgXDataDeleteMethod deleteData);

#ifdef __cplusplus
}
#endif

#endif
