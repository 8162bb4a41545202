/*
 * Library start: the module entry keeps the library's handle and registers
 * the software engine, then loads the engine plug-ins ("*.KYV") that lie
 * beside the library; each registers its engines from its own entry.
 */
#include "engine/Manager/Manager.h"

#include "engine/Software/SoftwareEngine.h"

#include <stdio.h>

namespace {

/* Loads one plug-in. Every engine it registers records its library; a
 * library that no registered engine comes from is freed again. */
void iPlugin_Load(const char *path) {
    KyMgrLoad &load = KyMgrGlobals.load;
    load.loading = 1;
    load.result = kKyStatusFailed;
    load.engine = nullptr;
    const uint32_t serial = ++load.serial;
    HMODULE library = LoadLibraryA(path);
    load.loading = 0;
    if (!library) {
        KyMgrDropLoad(serial);
        return;
    }
    bool registered = false;
    for (TKyEngine *e = KyMgrGlobals.head; e; e = e->next) {
        if (e->loadSerial != serial) continue;
        e->library = library;
        registered = true;
    }
    if (!registered) FreeLibrary(library);
}

/* A path past the longest the system takes cannot be loaded; cut short it
 * would name another file. The engine layer posts nothing to the core, so
 * the debugger output says which file is left out. */
void iPlugin_ReportTooLong(const char *fileName) {
    char line[512];
    snprintf(line, sizeof line, "KyMgrLoadPlugins: %s not loaded, the path is longer than %d characters\n", fileName,
             ZP_MAX_PATH - 1);
    OutputDebugStringA(line);
}

}  // namespace

void KyMgrLoadPlugins(void) {
    if (!KyMgrGlobals.module) return;
    char self[ZP_MAX_PATH];
    DWORD length = GetModuleFileNameA(KyMgrGlobals.module, self, sizeof self);
    if (length == 0) return;
    char drive[_MAX_DRIVE], directory[_MAX_DIR];
    _splitpath(self, drive, directory, nullptr, nullptr);
    /* A cut-short name would point elsewhere: nothing is searched there. */
    char pattern[ZP_MAX_PATH];
    if (length >= sizeof self || _makepath_s(pattern, sizeof pattern, drive, directory, "*", "KYV") != 0) {
        iPlugin_ReportTooLong("*.KYV");
        return;
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        char path[ZP_MAX_PATH];
        if (_makepath_s(path, sizeof path, drive, directory, found.cFileName, nullptr) == 0)
            iPlugin_Load(path);
        else
            iPlugin_ReportTooLong(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

void KyMgrStartup(void) {
    KySWRegister();
    KyMgrLoadPlugins();
}

BOOL KyMgrDllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        KyMgrGlobals.module = module;
        KyMgrStartup();
    } else if (reason == DLL_PROCESS_DETACH) {
        /* A library unloaded before the process ends takes what it holds with it. */
        KyMgrReset();
        KyMgrGlobals.module = nullptr;
    }
    return TRUE;
}
