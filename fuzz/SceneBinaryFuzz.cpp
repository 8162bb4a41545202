/*
 * Fuzz target: the binary scene file reader. The input is a whole file
 * (header, records, tables of contents), read as an application reads one.
 */
#include "SceneFuzz.h"

/* Root objects read, over the run. */
uint64_t gFuzzReached = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    SceneFuzzStart();
    std::vector<TVgObject> roots = SceneFuzzRead(data, size);
    gFuzzReached += roots.size();
    SceneFuzzDispose(roots);
    return 0;
}
