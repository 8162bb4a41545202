/*
 * Fuzz target: one object record of any class, with its sub-objects. The
 * first byte chooses the form (binary in the host's order, binary in the
 * other order, text), the rest is the record as it stands after a file's
 * header; the target puts the header of that form before it and reads the
 * file as an application does, every object read disposed again.
 */
#include "FuzzSupport.h"

#include "IO/File.h"
#include "IO/ReadState.h"

#include <string>
#include <vector>

namespace {

/* The header of a Stream file of version 1.5, in each form. */
std::vector<uint8_t> Header(uint8_t form) {
    auto word = [](std::vector<uint8_t> &b, uint32_t w, bool big) {
        for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(big ? w >> (24 - 8 * i) : w >> (8 * i)));
    };
    if (form == 2) {
        const std::string text = "VgSceneFile ( 1 5 Stream \n\t\ttableofcontents0> )\n\t";
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    const bool big = form == 1;
    std::vector<uint8_t> b;
    /* the version is two 16-bit halves, major first */
    const uint32_t version = big ? 0x00010005u : 0x00050001u;
    for (uint32_t w : {(uint32_t)'VGSC', 16u, version, 1u, 0u, 0u}) word(b, w, big);
    return b;
}

}  // namespace

/* Objects read, over the run. */
uint64_t gFuzzReached = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzStartLibrary();
    if (size < 1) return 0;
    std::vector<uint8_t> bytes = Header(data[0] % 3);
    bytes.insert(bytes.end(), data + 1, data + size);
    FuzzFile in(bytes.data(), bytes.size());
    if (in.file == nullptr || ZiFile_OpenRead(in.file, nullptr) != kVgSuccess) return 0;
    for (int reads = 0; reads < 64 && !ZiFile_IsEndOfFile(in.file); ++reads)
        if (TVgObject object = ZiFile_ReadObject(in.file)) {
            ++gFuzzReached;
            ZiObject_Dispose(object);
        }
    ZiFile_Close(in.file);
    return 0;
}
