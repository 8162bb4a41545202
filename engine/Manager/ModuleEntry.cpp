/*
 * The library's DllMain. Built into the shared library only: a program that
 * links the static twin starts the manager itself.
 */
#include "engine/Manager/Manager.h"

ZP_MODULE_ENTRY(KyMgrDllMain)
