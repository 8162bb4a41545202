/*
 * File methods of renderers. They wait for the scene file readers and
 * writers; until then a renderer class answers no file code.
 */
#include "IO/RendererIO.h"

extern "C" {

/* PENDING(scene-file) */
TVgXFunctionPointer ZiRendererIO_MetaHandler(TVgXMethodType) { return NULL; }

}  // extern "C"
