/*
 * Fuzz target: a scene file's header in any of its three forms, then a
 * schedule of primitives read from what follows. The first input byte
 * chooses the schedule; the rest is the file.
 */
#include "FuzzSupport.h"
#include "PrimitiveSchedule.h"

#include "IO/Header.h"

/* Primitives read soundly, over the run. */
uint64_t gFuzzReached = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzStartLibrary();
    if (size < 1) return 0;
    std::vector<Step> steps = ScheduleMaker(data[0], 60).Schedule(24);
    FuzzFile f(data + 1, size - 1);
    TVgFileMode mode = 0;
    if (ZiFile_OpenRead(f.file, &mode) != kVgSuccess) return 0;
    uint32_t form = ZiFile_GetPrivate(f.file)->primType;
    for (const Step &s : steps) {
        Step read;
        bool failed = false;
        std::string why;
        ReadStep(s, form, f.file, read, failed, why);
        if (failed) break;
        ++gFuzzReached;
    }
    ZiFile_IsEndOfFile(f.file);
    ZiFile_Close(f.file);
    return 0;
}
