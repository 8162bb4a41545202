/*
 * What the fuzz targets share: the library started once for the process,
 * the end of a run whose set-up failed or that met a failed assertion, a
 * reader of the input's bytes, and a file object over a memory storage
 * holding them.
 */
#ifndef VG_FUZZ_SUPPORT_H
#define VG_FUZZ_SUPPORT_H

#include "FuzzReplay.h"

#include "IO/File.h"
#include "Kernel.h"
#include "Object/Storage/MemoryStorage.h"
#include "System/ErrorManager.h"
#include "System/System.h"

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Quiet handlers: what is posted is not printed for every input. */
inline void FuzzIgnore(int32_t, int32_t, int32_t) {}

/* A target whose own set-up failed would answer every input at once and
 * find nothing: the run ends instead, so a dead target cannot pass. */
[[noreturn]] inline void FuzzSetUpFailed(const char *what) {
    fprintf(stderr, "fuzz target set-up failed: %s\n", what);
    abort();
}

/* The debugger output as the platform prints it, a failed assertion of the
 * core ("Assertion(...) failed at file ...") or of the renderer
 * ("...:Assertion failed (...)") counted and, in a fuzz run, the end. */
inline void FuzzDebugOutput(const char *text, void *) {
    fputs(text, stderr);
    if (strstr(text, "Assertion(") == nullptr && strstr(text, "Assertion failed (") == nullptr) return;
    ++gFuzzAssertions;
    if (!gFuzzStopOnAssertion) return;
    fputs("fuzz target: a failed assertion was reported\n", stderr);
    abort();
}

inline void FuzzStartLibrary() {
    static bool started = false;
    if (started) return;
    ZpDebugOutput_SetSink(FuzzDebugOutput, nullptr);
    if (ZiSystem_Initialize() != kVgSuccess) FuzzSetUpFailed("the library does not start");
    started = true;
    for (uint32_t group = 0; group < _ZcErrorGroup_NumGroups; ++group) ZiErrorManager_Register(group, FuzzIgnore, 0);
}

/* The input's bytes in order, 0 once they run out. */
struct FuzzReader {
    const uint8_t *data;
    size_t size, at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint32_t Below(uint32_t limit) { return Byte() % limit; }
};

/* A file over a memory storage holding a copy of the bytes. */
struct FuzzFile {
    FuzzFile(const uint8_t *data, size_t size) {
        storage = ZiMemoryStorage_New(data, (uint32_t)size);
        file = ZiFile_New();
        if (storage && file) ZiFile_SetStorage(file, storage);
    }
    ~FuzzFile() {
        if (file) ZiObject_Dispose(file);
        if (storage) ZiObject_Dispose(storage);
    }
    FuzzFile(const FuzzFile &) = delete;
    FuzzFile &operator=(const FuzzFile &) = delete;
    TVgObject storage = nullptr;
    TVgObject file = nullptr;
};

#endif
