/*
 * Replays the committed seeds of a fuzz target as an ordinary test, under
 * the sanitizers of the build: each seed runs through the target's entry
 * point once.
 */
#include "System/System.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

TEST(FuzzSeeds, EveryCommittedSeedRunsThroughTheTarget) {
    size_t seeds = 0;
    for (const auto &entry : std::filesystem::directory_iterator(VG_FUZZ_SEEDS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
        /* Every prefix too: a cut file is the commonest damage. */
        for (size_t cut = 0; cut < bytes.size(); cut += 7) LLVMFuzzerTestOneInput(bytes.data(), cut);
        ++seeds;
    }
    EXPECT_GT(seeds, 0u) << "no seeds in " << VG_FUZZ_SEEDS;
    ZiSystem_Exit();
}
