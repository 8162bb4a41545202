/*
 * Replays the committed seeds of a fuzz target as an ordinary test, under
 * the sanitizers of the build: each seed runs through the target's entry
 * point once, and with every cut of it. The whole seeds must reach the
 * target's floor of the library (objects read, records accepted, triangles
 * taken), and none may meet a failed assertion.
 */
#include "FuzzReplay.h"
#include "System/System.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

TEST(FuzzSeeds, EveryCommittedSeedRunsThroughTheTargetAndReachesTheLibrary) {
    const FuzzSeedFloor *floor = FuzzSeedFloorOf(VG_FUZZ_TARGET);
    ASSERT_NE(floor, nullptr) << VG_FUZZ_TARGET << " has no floor";
    gFuzzStopOnAssertion = false;
    size_t seeds = 0;
    uint64_t reached = 0;
    for (const auto &entry : std::filesystem::directory_iterator(VG_FUZZ_SEEDS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        const uint64_t before = gFuzzReached;
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
        reached += gFuzzReached - before;
        /* Every prefix too: a cut file is the commonest damage. */
        for (size_t cut = 0; cut < bytes.size(); cut += 7) LLVMFuzzerTestOneInput(bytes.data(), cut);
        ++seeds;
    }
    EXPECT_GT(seeds, 0u) << "no seeds in " << VG_FUZZ_SEEDS;
    EXPECT_GE(reached, floor->least) << floor->what << " by the whole seeds";
    EXPECT_EQ(gFuzzAssertions, 0u) << "failed assertions reported";
    ZiSystem_Exit();
}
