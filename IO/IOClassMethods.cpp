/*
 * Class file methods. The scene file layer is not built yet: no class
 * collects file methods, and no object can be written.
 */
#include "IO/IOClassMethods.h"

extern "C" {

/* PENDING(scene-file) */
TVgStatus ZiIO_RegisterClassMethods(TVgXObjectClass) { return kVgSuccess; }
/* PENDING(scene-file) */
void ZiIO_UnregisterClassMethods(TVgXObjectClass) {}
/* PENDING(scene-file) */
TVgBoolean ZiObject_IsWritable(TVgObject, TVgObject) { return kVgFalse; }

}  // extern "C"
