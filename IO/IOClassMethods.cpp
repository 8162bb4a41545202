/*
 * Class file methods. The scene file layer is not built yet: no class
 * collects file methods, and no object can be written.
 */
#include "IO/IOClassMethods.h"

extern "C" {

TVgStatus ZiIO_RegisterClassMethods(TVgXObjectClass) { return kVgSuccess; }
void ZiIO_UnregisterClassMethods(TVgXObjectClass) {}
TVgBoolean ZiObject_IsWritable(TVgObject, TVgObject) { return kVgFalse; }

}  // extern "C"
