/*
 * Scenes of 25,000 to 200,000 objects written in normal, database, text and
 * stream mode, each size twice side by side: a scene made in memory that no
 * scene used before (its objects' addresses in the order they were made,
 * as in a fresh process), and one made in the memory of an earlier scene
 * of the same size that was written and disposed (as a program that opens
 * one model after another makes it). A scene is a group of points, each
 * with an attribute set of its own: two shared objects, each with an entry
 * in the file's table, per point. The figure is the time per object
 * written; it should be flat across the sizes, and the two cases of a size
 * close to each other.
 *
 *   SceneWriteBench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
 *
 * The file goes into a block made once, large enough for the largest
 * scene, so that neither a disk nor a growing block is measured.
 */
#include "VG3D.h"

#include <benchmark/benchmark.h>

#include <stdint.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

const int kSizes[] = {25000, 50000, 100000, 200000}; /* objects: twice the points */
const TVgFileMode kModes[] = {kVgFileModeNormal, kVgFileModeDatabase, kVgFileModeText, kVgFileModeStream};
const char *const kModeNames[] = {"normal", "database", "text", "stream"};
enum Case : int { kFresh = 0, kReused = 1 };
const char *const kCaseNames[] = {"fresh", "reused"};

/* A group of points in a row, each with its own diffuse colour. */
struct Scene {
    explicit Scene(int objects) {
        group = VgGroup_New();
        for (int i = 0; i < objects / 2; ++i) {
            TVgObject set = VgAttributeSet_New();
            const TVgColorRGB colour = {(float)(i % 7) / 7.0f, 0.5f, 1.0f};
            VgAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &colour);
            const TVgPointData point = {{(float)i, (float)(i % 100), 0.0f}, set};
            TVgObject made = VgPoint_New(&point);
            VgGroup_AddObject(group, made);
            VgObject_Dispose(made);
            VgObject_Dispose(set);
        }
    }
    ~Scene() { VgObject_Dispose(group); }
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;
    TVgObject group = nullptr;
};

std::vector<unsigned char> &Block() {
    static std::vector<unsigned char> block((size_t)kSizes[std::size(kSizes) - 1] * 160);
    return block;
}

/* One writing loop of the scene into the block, or into a memory storage
 * that grows as it is written; false when anything failed. */
bool Write(const Scene &scene, TVgFileMode mode, bool intoBlock = true) {
    std::vector<unsigned char> &block = Block();
    TVgObject storage = intoBlock ? VgMemoryStorage_NewBuffer(block.data(), 0, (uint32_t)block.size())
                                  : VgMemoryStorage_New(nullptr, 0);
    TVgObject file = VgFile_New(), view = VgView_New();
    bool ok = storage && file && view && VgFile_SetStorage(file, storage) == kVgSuccess &&
              VgFile_OpenWrite(file, mode) == kVgSuccess;
    if (ok) {
        ok = VgView_StartWriting(view, file) == kVgSuccess;
        if (ok) {
            ok = VgObject_Submit(scene.group, view) == kVgSuccess;
            ok = VgView_EndWriting(view) == kVgViewStatusDone && ok;
        }
        ok = VgFile_Close(file) == kVgSuccess && ok;
    }
    for (TVgObject o : {view, file, storage})
        if (o) VgObject_Dispose(o);
    return ok;
}

/* Every scene, made before any benchmark runs: first the fresh ones, then
 * for each size an earlier scene, written into a memory storage of its own
 * and disposed, and the reused scene made after it. */
struct Scenes {
    Scenes() {
        VgInitialize();
        for (size_t s = 0; s < std::size(kSizes); ++s) made[s][kFresh] = new Scene(kSizes[s]);
        for (size_t s = 0; s < std::size(kSizes); ++s) {
            Scene *earlier = new Scene(kSizes[s]);
            written = Write(*earlier, kVgFileModeNormal, false) && written;
            delete earlier;
            made[s][kReused] = new Scene(kSizes[s]);
        }
    }
    ~Scenes() {
        for (auto &pair : made)
            for (Scene *scene : pair) delete scene;
        VgExit();
    }
    Scene *made[std::size(kSizes)][2] = {};
    bool written = true;
};

Scenes &TheScenes() {
    static Scenes scenes;
    return scenes;
}

void SceneWrite(benchmark::State &state) {
    const size_t size = (size_t)state.range(0), mode = (size_t)state.range(1);
    const Case which = (Case)state.range(2);
    const Scene &scene = *TheScenes().made[size][which];
    for (auto _ : state)
        if (!Write(scene, kModes[mode])) state.SkipWithError("the scene could not be written");
    state.SetLabel(std::string(kModeNames[mode]) + ", " + kCaseNames[which]);
    state.counters["objects"] = (double)kSizes[size];
    state.counters["perObject"] = benchmark::Counter(
        (double)kSizes[size], benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Cases(benchmark::internal::Benchmark *b) {
    b->ArgNames({"size", "mode", "case"})->Unit(benchmark::kMillisecond);
    for (int mode = 0; mode < (int)std::size(kModes); ++mode)
        for (int size = 0; size < (int)std::size(kSizes); ++size)
            for (int which : {kFresh, kReused}) b->Args({size, mode, which});
}

}  // namespace

BENCHMARK(SceneWrite)->Name("Scene/Write")->Apply(Cases);

/* The scenes are made before any benchmark runs, so that no benchmark's
 * first round counts their making. */
int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!TheScenes().written) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
