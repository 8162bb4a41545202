/*
 * The file of a writing view. The writing renderer comes with the writing
 * of objects; until then no view writes a file.
 */
#include "Object/View/ViewWriteFile.h"

#include "IO/IOClassMethods.h"

extern "C" {

/* PENDING(scene-file): the writing renderer's file. */
TVgObject ZiView_GetWriteFile(TVgObject) { return NULL; }

/* PENDING(scene-file): the header version of the writing renderer's file. */
TVgStatus ZiView_GetWriteFileVersion(TVgObject view, uint32_t *version) {
    TVgObject file = ZiView_GetWriteFile(view);
    if (file == NULL) return kVgFailure;
    *version = ZiIO_GetFileVersion(file);
    return kVgSuccess;
}

}  // extern "C"
