/*
 * The scene file methods of the generic and wireframe renderer classes: a
 * renderer is read back as a new renderer of its type and written as an
 * object without data.
 */
#ifndef ZI_IO_RENDERER_IO_H
#define ZI_IO_RENDERER_IO_H

#include "VgObjectClass.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 'read' and 'trvs' of those renderer classes. */
TVgObject ZiRendererIO_Read(TVgObject file);
TVgStatus ZiRendererIO_Traverse(TVgObject renderer, const void *data, TVgObject view);
TVgXFunctionPointer ZiRendererIO_MetaHandler(TVgXMethodType methodType);

#ifdef __cplusplus
}
#endif

#endif
