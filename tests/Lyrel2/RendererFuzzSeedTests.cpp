/*
 * Replays the committed seeds of the renderer's trimesh fuzz target as an
 * ordinary test under the build's sanitizers: each seed, and every cut of
 * it, through the target's entry point; the frames must have been drawn and
 * the whole seeds must light the target's floor of pixels. The large-mesh
 * seed, thousands of points that repeat the eight its bytes give, must draw
 * the shape that only the repeats complete. A failed assertion that the core or the renderer reports ends
 * a fuzz run.
 */
#include "FuzzSupport.h"
#include "LY_Memory.h"
#include "System/Assertion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern int gRendererFuzzFrames, gRendererFuzzMeshes;

namespace {

std::vector<uint8_t> Bytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/* The pixels the input lights in one frame. */
uint64_t PixelsLit(const std::vector<uint8_t> &bytes) {
    const uint64_t before = gFuzzReached;
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    return gFuzzReached - before;
}

}  // namespace

TEST(RendererFuzzSeeds, EveryCommittedSeedIsDrawnThroughTheRenderer) {
    const FuzzSeedFloor *floor = FuzzSeedFloorOf("RendererTriMesh");
    ASSERT_NE(floor, nullptr);
    gFuzzStopOnAssertion = false;
    const int frames = gRendererFuzzFrames, meshes = gRendererFuzzMeshes;
    size_t seeds = 0, runs = 0;
    uint64_t lit = 0;
    for (const auto &entry : std::filesystem::directory_iterator(VG_FUZZ_SEEDS)) {
        const std::vector<uint8_t> bytes = Bytes(entry.path());
        SCOPED_TRACE(entry.path().string());
        lit += PixelsLit(bytes);
        ++runs;
        for (size_t cut = 0; cut < bytes.size(); cut += 11, ++runs) LLVMFuzzerTestOneInput(bytes.data(), cut);
        ++seeds;
    }
    EXPECT_GT(seeds, 0u) << "no seeds in " << VG_FUZZ_SEEDS;
    EXPECT_EQ((size_t)(gRendererFuzzFrames - frames), runs) << "every run draws a whole frame";
    EXPECT_GT(gRendererFuzzMeshes - meshes, (int)runs / 2);
    EXPECT_GE(lit, floor->least) << floor->what << " by the whole seeds";
    EXPECT_EQ(gFuzzAssertions, 0u) << "failed assertions reported";
}

TEST(RendererFuzzSeeds, TheLargeMeshSeedDrawsTheBandItsRepeatedPointsGive) {
    gFuzzStopOnAssertion = false;
    /* Its eight points run as a triangle strip, bottom and top in turn, along
     * a band 10 by 6 units wide in the plane through the origin, 8 units from
     * the eye under a view angle of 1 radian on the 24 rows: 27.4 by 16.5
     * pixels, 452 pixels of band. The eight triangles its bytes give cover
     * only the band's left three tenths (136 pixels). The other 4,088 run
     * through the repeated points three in a row, and the last two of every
     * eight reach from the band's right end back to its left: only the
     * repeats light the rest, so a repeat that does not give the point it
     * stands for (none at all, or one at the origin) leaves most of the band
     * dark. */
    const std::vector<uint8_t> bytes = Bytes(std::filesystem::path(VG_FUZZ_SEEDS) / "large-mesh");
    ASSERT_FALSE(bytes.empty());
    const int meshes = gRendererFuzzMeshes;
    EXPECT_NEAR((double)PixelsLit(bytes), 452.0, 30.0);
    EXPECT_EQ(gRendererFuzzMeshes - meshes, 1);
}

TEST(RendererFuzzSeeds, AFailedAssertionOfTheCoreOrTheRendererEndsAFuzzRun) {
    FuzzStartLibrary();
    volatile int two = 2;
    /* Other debugger output goes on to standard error. */
    gFuzzStopOnAssertion = true;
    OutputDebugStringA("an ordinary line\n");
    const uint64_t reports = gFuzzAssertions;
    EXPECT_DEATH(ZiAssertion_Report(__FILE__, __LINE__, "0 < 1"), "a failed assertion was reported");
    EXPECT_DEATH(LYmAssert(two == 3), "a failed assertion was reported");
    gFuzzStopOnAssertion = false;
    ZiAssertion_Report(__FILE__, __LINE__, "0 < 1");
    LYmAssert(two == 3);
    EXPECT_EQ(gFuzzAssertions - reports, 2u) << "a replay counts them and goes on";
}
