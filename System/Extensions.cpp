/*
 * Plug-in loading: at the end of the library's start every *.vgx file beside
 * the library is loaded, the register functions the plug-ins handed over are
 * called, and each plug-in's classes are counted under an extension
 * identifier of its own; a plug-in goes when its last class goes.
 */
#include "System/Extensions.h"

#include "System/Assertion.h"
#include "System/ErrorManager.h"
#include "System/Memory.h"
#include "System/System.h"

TVgXSharedLibraryInfo ZgPlugInLibraries[ZcMaxPlugInLibraries];
uint32_t ZgPlugInLibrariesCount;
uint32_t ZgExtensionID;
TVgHashTable *ZgExtensionTable;

namespace {

TVgExtension *iExtensions_FindCurrent() {
    return static_cast<TVgExtension *>(ZiHashTable_Find(ZgExtensionTable, ZgExtensionID));
}

/* The classes registered since the identifier last advanced belong to this
 * library: they keep the identifier, and the next plug-in gets a new one. */
void iExtensions_ClaimCurrent(TVgExtension *entry, HMODULE library) {
    ZmAssert(entry->closureID == NULL);
    entry->closureID = library;
    ++ZgExtensionID;
}

/* The entry of a library claimed already, or NULL. */
TVgExtension *iExtensions_FindByLibrary(void *library) {
    struct TSearch {
        void *library;
        TVgExtension *found;
    } search = {library, NULL};
    ZiHashTable_ForEach(
        ZgExtensionTable,
        [](uint32_t, void *data, void *user) -> uint32_t {
            auto *s = static_cast<TSearch *>(user);
            auto *entry = static_cast<TVgExtension *>(data);
            if (entry->closureID == NULL || entry->closureID != s->library) return 0;
            s->found = entry;
            return 1;
        },
        &search);
    return search.found;
}

/* A path past the longest the system takes cannot be loaded; cut short it
 * would name another file. The user hears which file is left out. */
void iExtensions_PostTooLong(const char *caller, const char *fileName) {
    ZmWin32Error_Post(ERROR_FILENAME_EXCED_RANGE,
                      ZiError_FormatString("%s: %s not loaded, the path is longer than %d characters", caller, fileName,
                                           ZP_MAX_PATH - 1));
}

/* Loads one listed file. A library that neither handed over a register
 * function nor registered a class is no plug-in of ours and goes again. */
void iExtensions_LoadPlugIn(const char *drive, const char *directory, const char *fileName) {
    uint32_t pairsBefore = ZgPlugInLibrariesCount;
    char path[ZP_MAX_PATH];
    if (_makepath_s(path, sizeof path, drive, directory, fileName, NULL) != 0) {
        iExtensions_PostTooLong("iExtensions_LoadPlugIn", fileName);
        return;
    }
    HMODULE library = LoadLibraryA(path);
    if (library == NULL) return;
    TVgExtension *entry = iExtensions_FindCurrent();
    if (entry != NULL)
        iExtensions_ClaimCurrent(entry, library);
    else if (ZgPlugInLibrariesCount == pairsBefore)
        FreeLibrary(library);
}

/* Frees the library of the pair at `index`, whose register function
 * registered no class, and answers the index of the next pair to call. The
 * library's entry function normally drops all of its pairs, and the later
 * pairs move down over them: the pair that moves into this place has not
 * been called yet. */
uint32_t iExtensions_FreeUnused(uint32_t index, void *sharedLibrary) {
    uint32_t droppedUpToHere = 0;
    for (uint32_t i = 0; i <= index; ++i)
        if (ZgPlugInLibraries[i].sharedLibrary == sharedLibrary) ++droppedUpToHere;
    FreeLibrary(static_cast<HMODULE>(sharedLibrary));
    for (uint32_t i = 0; i < ZgPlugInLibrariesCount; ++i)
        if (ZgPlugInLibraries[i].sharedLibrary == sharedLibrary) return index + 1; /* its pairs stayed */
    return index + 1 - droppedUpToHere;
}

}  // namespace

extern "C" {

/* Start and exit ------------------------------------------------------------ */

TVgStatus ZiExtensions_Init(void) {
    ZgExtensionTable = ZiHashTable_New(7, 0, NULL, ZiExtensions_DisposeEntry);
    if (ZgExtensionTable == NULL) return kVgFailure;
    ZiExtensions_LoadPlugIns();
    ZiExtensions_CallRegisterFunctions();
    return kVgSuccess;
}

TVgStatus ZiExtensions_Exit(void) {
    TVgHashTable *table = ZgExtensionTable;
    ZgExtensionTable = NULL;
    if (table != NULL) ZiHashTable_Delete(table);
    return kVgSuccess;
}

void ZiExtensions_LoadPlugIns(void) {
    ZgExtensionID = 1;
    if (ZgLibraryModule == NULL) return;
    char modulePath[ZP_MAX_PATH];
    DWORD length = GetModuleFileNameA(ZgLibraryModule, modulePath, sizeof modulePath);
    if (length == 0) return;
    char drive[_MAX_DRIVE], directory[_MAX_DIR];
    _splitpath(modulePath, drive, directory, NULL, NULL);
    /* A name cut short names another place: nothing is searched there. */
    char pattern[ZP_MAX_PATH];
    if (length >= sizeof modulePath || _makepath_s(pattern, sizeof pattern, drive, directory, "*", "VGX") != 0) {
        iExtensions_PostTooLong("ZiExtensions_LoadPlugIns", "*.VGX");
        return;
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        iExtensions_LoadPlugIn(drive, directory, found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

/* A register function that fails keeps its library loaded; the classes it
 * registered before failing are still its own and go with its library. A
 * library that registered classes while it loaded counts the classes of its
 * register function in the same entry: one library, one entry, freed once. */
void ZiExtensions_CallRegisterFunctions(void) {
    uint32_t index = 0;
    while (index < ZgPlugInLibrariesCount) {
        TVgXSharedLibraryInfo pair = ZgPlugInLibraries[index];
        TVgExtension *own = iExtensions_FindByLibrary(pair.sharedLibrary);
        if (own != NULL) {
            uint32_t next = ZgExtensionID;
            ZgExtensionID = own->extensionID;
            pair.registerFunction();
            ZgExtensionID = next;
            ++index;
            continue;
        }
        TVgStatus status = pair.registerFunction();
        TVgExtension *entry = iExtensions_FindCurrent();
        if (entry != NULL) {
            iExtensions_ClaimCurrent(entry, static_cast<HMODULE>(pair.sharedLibrary));
            ++index;
        } else if (status == kVgSuccess) {
            index = iExtensions_FreeUnused(index, pair.sharedLibrary);
        } else {
            ++index;
        }
    }
    ZgExtensionID = 0;
}

/* Counting each plug-in's classes ------------------------------------------- */

TVgStatus ZiExtensions_AddClassReference(uint32_t *extensionID) {
    *extensionID = 0;
    if (ZgExtensionID == 0 || ZgExtensionTable == NULL) return kVgSuccess;
    TVgExtension *entry = iExtensions_FindCurrent();
    if (entry != NULL) {
        ++entry->classCount;
        *extensionID = ZgExtensionID;
        return kVgSuccess;
    }
    entry = static_cast<TVgExtension *>(ZiMemory_Allocate(sizeof(TVgExtension)));
    if (entry == NULL) return kVgFailure;
    entry->extensionID = ZgExtensionID;
    entry->classCount = 1;
    entry->closureID = NULL;
    TVgBoolean exists = kVgFalse;
    if (ZiHashTable_Insert(ZgExtensionTable, ZgExtensionID, entry, &exists) != kVgSuccess) {
        ZiMemory_Free(entry);
        return kVgFailure;
    }
    *extensionID = ZgExtensionID;
    return kVgSuccess;
}

void ZiExtensions_RemoveClassReference(uint32_t extensionID) {
    if (extensionID == 0 || ZgExtensionTable == NULL) return;
    auto *entry = static_cast<TVgExtension *>(ZiHashTable_Find(ZgExtensionTable, extensionID));
    if (entry == NULL) return;
    if (!ZmAssert(entry->classCount > 0)) return;
    if (--entry->classCount == 0) ZiHashTable_Remove(ZgExtensionTable, extensionID);
}

/* Classes counted while no library was known (a library that registered
 * classes and then refused to load) leave no handle to free. */
void ZiExtensions_DisposeEntry(void *data) {
    auto *entry = static_cast<TVgExtension *>(data);
    if (entry->closureID != NULL) FreeLibrary(entry->closureID);
    ZiMemory_Free(entry);
}

/* The pairs plug-ins hand over --------------------------------------------- */

TVgStatus ZiSharedLibrary_Register(const TVgXSharedLibraryInfo *sharedLibraryInfo) {
    if (!ZmAssert(ZgPlugInLibrariesCount < ZcMaxPlugInLibraries - 1)) return kVgFailure;
    if (sharedLibraryInfo->registerFunction == NULL) return kVgFailure;
    ZgPlugInLibraries[ZgPlugInLibrariesCount++] = *sharedLibraryInfo;
    return kVgSuccess;
}

TVgStatus ZiSharedLibrary_Unregister(void *sharedLibrary) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < ZgPlugInLibrariesCount; ++i) {
        if (ZgPlugInLibraries[i].sharedLibrary != sharedLibrary) ZgPlugInLibraries[kept++] = ZgPlugInLibraries[i];
    }
    uint32_t dropped = ZgPlugInLibrariesCount - kept;
    for (uint32_t i = kept; i < ZgPlugInLibrariesCount; ++i) ZgPlugInLibraries[i] = TVgXSharedLibraryInfo{};
    ZgPlugInLibrariesCount = kept;
    ZmAssert(dropped <= 1); /* a library records itself once */
    if (dropped == 0) {
        /* a library forgets only what it recorded */
        ZmError_Post(kVgErrorInvalidParameter, "sharedLibrary");
        return kVgFailure;
    }
    return kVgSuccess;
}

}  // extern "C"
