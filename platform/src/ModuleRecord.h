/*
 * The module record behind every HMODULE, shared by the module loader and
 * the string resources each library hands its record.
 */
#ifndef ZP_MODULE_RECORD_H
#define ZP_MODULE_RECORD_H

#include "Kernel.h"
#include "StringTable.h"
#include "User.h"

#include <limits.h>

struct link_map;

struct ZpModule {
    void *dl; /* dlopen handle; NULL for a startup-attached library */
    struct link_map *map; /* identifies the library */
    char path[PATH_MAX];
    TZpModuleEntry entry;
    int refs;
    const ZpStringResource *strings; /* the library's own, or NULL */
    UINT stringCount;
    const ZpPictureResource *pictures; /* cursors, icons, bitmaps */
    UINT pictureCount;
    const ZpMenuResource *menus;
    UINT menuCount;
    const ZpAcceleratorResource *accelerators;
    UINT acceleratorCount;
    const ZpDialogResource *dialogs;
    UINT dialogCount;
    ZpModule *next;
};

/* Whether the record is one of the loaded modules. */
bool ZpiModule_IsLoaded(HMODULE module);
/* The program's own record, made on first use; NULL when memory runs out. */
HMODULE ZpiModule_Program(void);
/* The program path a test gave, or NULL. */
const char *ZpiProcess_ProgramPath(void);

#endif
