/*
 * Plug-in loading at start and release at exit. Plug-ins add classes, and
 * there is no class tree yet, so both steps have nothing to do.
 */
#include "System/System.h"

extern "C" {

TVgStatus ZiExtensions_Init(void) { return kVgSuccess; }
TVgStatus ZiExtensions_Exit(void) { return kVgSuccess; }

}  // extern "C"
