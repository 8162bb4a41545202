/*
 * What the scene file layer asks of a writing view: the file its writing
 * renderer writes to, and that file's version.
 */
#ifndef ZI_VIEW_WRITE_FILE_H
#define ZI_VIEW_WRITE_FILE_H

#include "VgObjectClass.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The file of the view's writing renderer (borrowed), or NULL. */
TVgObject ZiView_GetWriteFile(TVgObject view);
TVgStatus ZiView_GetWriteFileVersion(TVgObject view, uint32_t *version);

#ifdef __cplusplus
}
#endif

#endif
