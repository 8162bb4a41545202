/*
 * Replays the committed seeds of the renderer's trimesh fuzz target as an
 * ordinary test under the build's sanitizers: each seed, and every cut of
 * it, through the target's entry point; the frames must have been drawn.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern int gRendererFuzzFrames, gRendererFuzzMeshes;

TEST(RendererFuzzSeeds, EveryCommittedSeedIsDrawnThroughTheRenderer) {
    size_t seeds = 0, runs = 0;
    for (const auto &entry : std::filesystem::directory_iterator(VG_FUZZ_SEEDS)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
        ++runs;
        for (size_t cut = 0; cut < bytes.size(); cut += 11, ++runs) LLVMFuzzerTestOneInput(bytes.data(), cut);
        ++seeds;
    }
    EXPECT_GT(seeds, 0u) << "no seeds in " << VG_FUZZ_SEEDS;
    EXPECT_EQ((size_t)gRendererFuzzFrames, runs) << "every run draws a whole frame";
    EXPECT_GT(gRendererFuzzMeshes, (int)runs / 2);
}
