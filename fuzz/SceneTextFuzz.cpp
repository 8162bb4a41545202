/*
 * Fuzz target: the text scene file reader. The input is the body of a text
 * file, read after a header that names its table of contents.
 */
#include "SceneFuzz.h"

#include <cstring>

/* Root objects read, over the run. */
uint64_t gFuzzReached = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    SceneFuzzStart();
    static const char header[] = "VgSceneFile ( 1 5 Database tableofcontents0> )\n";
    std::vector<uint8_t> text(header, header + sizeof header - 1);
    text.insert(text.end(), data, data + size);
    std::vector<TVgObject> roots = SceneFuzzRead(text.data(), text.size());
    gFuzzReached += roots.size();
    SceneFuzzDispose(roots);
    return 0;
}
