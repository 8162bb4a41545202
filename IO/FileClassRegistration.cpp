/*
 * Registration of the scene file layer's classes (file-format data,
 * storages, files, unknown objects, types). That layer is not built yet, so
 * every step registers nothing.
 */
#include "Object/SharedObject.h"

extern "C" {

/* PENDING(scene-file) */
TVgStatus ZiMetafileData_RegisterClasses(void) { return kVgSuccess; }
/* PENDING(scene-file) */
TVgStatus ZiStorage_RegisterClasses(void) { return kVgSuccess; }
/* PENDING(scene-file) */
TVgStatus ZiFile_RegisterClass(void) { return kVgSuccess; }
/* PENDING(scene-file) */
TVgStatus ZiUnknown_RegisterClass(void) { return kVgSuccess; }
/* PENDING(scene-file) */
TVgStatus ZiType_RegisterClass(void) { return kVgSuccess; }

}  // extern "C"
