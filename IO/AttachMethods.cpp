/*
 * Attach methods of classes. Until the scene file reader lands no file is
 * read and no class keeps file methods, so adding one records nothing.
 */
#include "IO/AttachMethods.h"

extern "C" {

/* PENDING(scene-file) */
TVgStatus ZiIO_AddAttachMethod(TVgXObjectClass, TVgObjectType, TVgXObjectAttachMethod) { return kVgSuccess; }

}  // extern "C"
