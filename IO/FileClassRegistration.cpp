/*
 * Registration of the scene file layer's classes (file-format data,
 * storages, files, unknown objects, types). That layer is not built yet, so
 * every step registers nothing.
 */
#include "Object/SharedObject.h"

extern "C" {

TVgStatus ZiMetafileData_RegisterClasses(void) { return kVgSuccess; }
TVgStatus ZiStorage_RegisterClasses(void) { return kVgSuccess; }
TVgStatus ZiFile_RegisterClass(void) { return kVgSuccess; }
TVgStatus ZiUnknown_RegisterClass(void) { return kVgSuccess; }
TVgStatus ZiType_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
