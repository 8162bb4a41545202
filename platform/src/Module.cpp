/*
 * Module records over the dynamic linker: LoadLibraryA and FreeLibrary with
 * the DllMain attach and detach calls, module file names, and the startup
 * attach of libraries that the dynamic linker loads with the program.
 */
#include "ModuleRecord.h"

#include <dlfcn.h>
#include <errno.h>
#include <link.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

// Keeps one linked list of heap records, each standing for the program or a library and serving as
// its HMODULE. LoadLibraryA opens a library, then either adds a record and runs its entry or
// raises the count of the record with the same link map; FreeLibrary undoes this once the count
// reaches zero. Libraries that come in through the dynamic linker alone register with
// ZpModule_StartupAttach and leave through ZpModule_ShutdownDetach. The two routes can meet inside
// dlopen, where gLoadingPath decides which of them makes the record.
static_assert(ZP_MAX_PATH == PATH_MAX, "the longest path callers keep is the kernel's");

namespace {

ZpModule *gModules;
// Set only while dlopen runs, since the library's initialisers may call ZpModule_StartupAttach
// from there. It points into LoadLibraryA's stack frame, so it has to be put back before that call
// returns.
const char *gLoadingPath; /* real path of the library LoadLibraryA is opening */

struct link_map *iModule_MapOf(const void *address) {
    Dl_info info;
    void *extra = nullptr;
    if (!dladdr1(address, &info, &extra, RTLD_DL_LINKMAP)) return nullptr;
    return static_cast<struct link_map *>(extra);
}

ZpModule *iModule_FindMap(struct link_map *map) {
    for (ZpModule *m = gModules; m; m = m->next)
        if (m->map == map) return m;
    return nullptr;
}

void iModule_Unlink(ZpModule *module) {
    // p points at the link that leads to the record, so the head and a middle record are removed
    // in the same way.
    for (ZpModule **p = &gModules; *p; p = &(*p)->next) {
        if (*p == module) {
            *p = module->next;
            return;
        }
    }
}

/* The library's own DllMain, not one that a dependency exports. */
TZpModuleEntry iModule_OwnEntry(void *dl, struct link_map *map) {
    void *symbol = dlsym(dl, "DllMain");
    // dlsym on a handle searches the dependencies too, so a hit whose link map is another
    // library's counts as no entry.
    if (!symbol || iModule_MapOf(symbol) != map) return nullptr;
    return reinterpret_cast<TZpModuleEntry>(symbol);
}

}  // namespace

HMODULE ZpiModule_Program(void) {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n < 0) return nullptr;
    // readlink writes no terminator, which is why one byte of the buffer was held back.
    self[n] = '\0';
    for (ZpModule *m = gModules; m; m = m->next)
        if (strcmp(m->path, self) == 0) return m;
    ZpModule *module = static_cast<ZpModule *>(calloc(1, sizeof(ZpModule)));
    if (!module) return nullptr;
    snprintf(module->path, sizeof module->path, "%s", self);
    module->refs = 1;
    module->next = gModules;
    gModules = module;
    return module;
}

// Compares pointers without following them, so a handle whose record is already freed simply
// yields false.
bool ZpiModule_IsLoaded(HMODULE module) {
    for (ZpModule *m = gModules; m; m = m->next)
        if (m == module) return true;
    return false;
}

extern "C" {

HMODULE LoadLibraryA(LPCSTR fileName) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    /* Too long a name is no missing file: the caller hears which it was. */
    char real[PATH_MAX];
    bool tooLong = strlen(fileName) >= sizeof real;
    if (tooLong || !realpath(fileName, real)) {
        // errno is consulted only when realpath ran and failed; with tooLong set, realpath was
        // never called and errno may be stale.
        SetLastError(tooLong || errno == ENAMETOOLONG ? (DWORD)ERROR_FILENAME_EXCED_RANGE : (DWORD)ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // An initialiser may itself call LoadLibraryA, so the outer path is saved and restored rather
    // than cleared.
    const char *outer = gLoadingPath;
    gLoadingPath = real;
    void *dl = dlopen(real, RTLD_NOW | RTLD_LOCAL);
    gLoadingPath = outer;
    if (!dl) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    struct link_map *map = nullptr;
    dlinfo(dl, RTLD_DI_LINKMAP, &map);
    // One library opened under two names, say through a symbolic link, has one link map and so
    // gets one record. A startup-attached record has no handle yet and adopts this one. Either way
    // DllMain is not called again.
    if (ZpModule *known = iModule_FindMap(map)) {
        if (known->dl)
            dlclose(dl); /* the record holds its own reference */
        else
            known->dl = dl;
        known->refs++;
        return known;
    }
    ZpModule *module = static_cast<ZpModule *>(calloc(1, sizeof(ZpModule)));
    if (!module) {
        dlclose(dl);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    module->dl = dl;
    module->map = map;
    snprintf(module->path, sizeof module->path, "%s", real);
    module->entry = iModule_OwnEntry(dl, map);
    module->refs = 1;
    module->next = gModules;
    gModules = module;
    // The record is already in the list, so DllMain can look up its own module. A zero result
    // takes the record out again and closes the library, so the caller gets no handle.
    if (module->entry && !module->entry(module, DLL_PROCESS_ATTACH, nullptr)) {
        iModule_Unlink(module);
        dlclose(dl);
        free(module);
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    return module;
}

BOOL FreeLibrary(HMODULE module) {
    ZpModule *m = nullptr;
    for (m = gModules; m && m != module; m = m->next) {
    }
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // After two loads of one library the count is 2: the first call lowers it to 1 and stops here,
    // the second reaches 0 and goes on to detach.
    if (--m->refs > 0) return TRUE;
    // The entry is code inside the library, so it has to run before dlclose may unmap it.
    if (m->entry) m->entry(m, DLL_PROCESS_DETACH, nullptr);
    iModule_Unlink(m);
    if (m->dl) dlclose(m->dl);
    free(m);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    void *dl = module ? module->dl : nullptr;
    void *symbol = nullptr;
    if (module && !dl) {
        /* startup-attached: look the name up in that library alone */
        dl = dlopen(module->path, RTLD_NOW | RTLD_NOLOAD);
        // RTLD_NOLOAD yields a handle only for a library already in memory, but still takes a
        // reference, which the dlclose gives back.
        if (dl) {
            symbol = dlsym(dl, name);
            dlclose(dl);
        }
    } else if (dl) {
        symbol = dlsym(dl, name);
    }
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    char self[PATH_MAX];
    const char *path;
    if (module) {
        path = module->path;
    } else if (const char *given = ZpiProcess_ProgramPath()) {
        path = given;
    } else {
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n < 0) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return 0;
        }
        self[n] = '\0';
        path = self;
    }
    size_t length = strlen(path);
    // The length leaves out the terminator. The path "/a/b" needs size 5 and returns 4; with size
    // 4 the caller gets "/a/" and the result 4, so a result equal to size means a cut path.
    if (length >= size) {
        memcpy(fileName, path, size - 1);
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    memcpy(fileName, path, length + 1);
    return static_cast<DWORD>(length);
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    if (!moduleName) return ZpiModule_Program();
    // Only the last path component is compared, ignoring case, so a name with a directory in it
    // matches nothing. The count is not raised, so the handle lasts only as long as the loads
    // behind it.
    for (ZpModule *m = gModules; m; m = m->next) {
        const char *base = strrchr(m->path, '/');
        base = base ? base + 1 : m->path;
        if (strcasecmp(base, moduleName) == 0) return m;
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HMODULE ZpModule_StartupAttach(const void *address, TZpModuleEntry entry) {
    Dl_info info;
    if (!dladdr(address, &info) || !info.dli_fname) return nullptr;
    char real[PATH_MAX];
    const char *name = info.dli_fname;
    if (!*name || !realpath(name, real)) {
        /* the program itself */
        ssize_t n = readlink("/proc/self/exe", real, sizeof real - 1);
        if (n < 0) return nullptr;
        real[n] = '\0';
    }
    // LoadLibraryA is opening this very library and will make the record and call DllMain itself.
    // Dependencies pulled in by the same dlopen have other paths and are still attached here.
    if (gLoadingPath && strcmp(gLoadingPath, real) == 0) return nullptr;
    ZpModule *module = static_cast<ZpModule *>(calloc(1, sizeof(ZpModule)));
    if (!module) return nullptr;
    module->map = iModule_MapOf(address);
    snprintf(module->path, sizeof module->path, "%s", real);
    module->entry = entry;
    module->refs = 1;
    module->next = gModules;
    gModules = module;
    if (entry) entry(module, DLL_PROCESS_ATTACH, nullptr);
    return module;
}

void ZpModule_ShutdownDetach(HMODULE module) {
    ZpModule *m = gModules;
    while (m && m != module) m = m->next;
    if (!m) return; /* already freed through FreeLibrary */
    if (module->entry) module->entry(module, DLL_PROCESS_DETACH, nullptr);
    iModule_Unlink(module);
    free(module);
}

}  // extern "C"
