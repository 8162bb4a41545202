/*
 * Fuzz target: read, write, read. Whatever a file (in any form) reads as is
 * written to a new binary file, which must be sound by the record layout
 * alone, and which is read again.
 */
#include "RecordWalker.h"
#include "SceneFuzz.h"

#include "Object/Storage/MemoryStorage.h"

/* Root objects read back from the rewrite, over the run: the reader, the
 * writer and the reader again all reached. */
uint64_t gFuzzReached = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    SceneFuzzStart();
    std::vector<TVgObject> roots = SceneFuzzRead(data, size);
    FuzzFile out(nullptr, 0);
    if (out.file && ZiFile_OpenWrite(out.file, data && size && data[0] & 1 ? kVgFileModeDatabase : kVgFileModeNormal) ==
                        kVgSuccess) {
        {
            scene_test::WritingLoop loop(out.file);
            for (TVgObject root : roots) loop.Submit(root);
            loop.End();
        }
        ZiFile_Close(out.file);
        unsigned char *buffer = nullptr;
        uint32_t written = 0;
        ZiMemoryStorage_PeekBuffer(out.storage, &buffer, &written, nullptr);
        std::vector<uint8_t> bytes(buffer, buffer + written);
        RecordWalker walker(bytes);
        if (!walker.Check().empty()) __builtin_trap();
        std::vector<TVgObject> again = SceneFuzzRead(bytes.data(), bytes.size());
        gFuzzReached += again.size();
        SceneFuzzDispose(again);
    }
    SceneFuzzDispose(roots);
    return 0;
}
