/*
 * The file methods of C string objects: a string primitive read into a new
 * C string, and written back with the size its length gives.
 */
#include "IO/GroupIO.h"

#include "IO/Primitives.h"
#include "Object/String.h"
#include "Object/View/ViewWriteFile.h"

extern "C" {

TVgObject ZiCStringIO_Read(TVgObject file) {
    char text[ZcFileStringBufferSize];
    if (ZiString_Read(text, NULL, file) != kVgSuccess) return NULL;
    return ZiCString_New(text);
}

TVgStatus ZiCStringIO_Traverse(TVgObject object, const void *string, TVgObject view) {
    uint32_t size = 0, length = 0;
    if (object) {
        if (ZiCString_GetLength(object, &length) != kVgSuccess ||
            ZiString_GetSizeFromLength(length, &size) != kVgSuccess)
            return kVgFailure;
    } else if (ZiString_GetWriteSize((const char *)string, &size) != kVgSuccess) {
        return kVgFailure;
    }
    return ZiView_SubmitWriteData(view, size, (void *)string, NULL);
}

TVgStatus ZiCStringIO_Write(const void *string, TVgObject file) { return ZiString_Write((const char *)string, file); }

}  // extern "C"
