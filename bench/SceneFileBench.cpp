/*
 * A 1,000,000-triangle trimesh (a 501 x 1001 grid with a normal and a uv
 * per point, about 28 MB of binary record) written to and read from a
 * scene file on disk (the page cache) in host-order binary, swapped binary
 * and text, beside fwrite and fread of the same file's bytes. Each figure
 * is bytes of that form's file per second; the ratio to watch is the
 * project's over its peer's, form by form.
 *
 *   SceneFileBench --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
 *
 * runs peer and project in turns, seven times each (best and median over
 * the repetitions). VG_BENCH_DIR names the directory of the files
 * (default /tmp).
 *
 * The peer reads into one buffer it keeps; a read of the trimesh makes its
 * arrays anew each time and the disposal frees them. So that both measure
 * the transfer and not the kernel handing out 28 MB of fresh pages each
 * round (the C library gives the freed heap back to the system, as more
 * than its trim threshold lies free), the heap keeps what is freed;
 * VG_BENCH_FRESH_PAGES=1 leaves the C library's defaults.
 */
#include "IO/File.h"
#include "Object/Object.h"
#include "Object/Renderer/WritingRenderer.h"
#include "Object/Storage/Storage.h"
#include "Object/View/ViewRenderer.h"
#include "TriMeshGrid.h"
#include "VG3D.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

enum Form : int { kHost = 0, kSwapped = 1, kText = 2 };

const char *const kFormNames[] = {"host", "swapped", "text"};

/* Normals that vary from point to point, so text files write every digit. */
TVgVector3D iGridNormal(float u, float v) { return {0.6f * u, 0.48f * v, 0.64f}; }

std::string Path(Form form) {
    const char *dir = getenv("VG_BENCH_DIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/vg3d-scenefile-bench-" + std::to_string(getpid()) + "-" +
           kFormNames[form] + ".vgsc";
}

/* The library, the trimesh and one file of it in each form, made once. */
struct Fixture {
    Fixture() {
        const char *fresh = getenv("VG_BENCH_FRESH_PAGES");
        if (fresh == nullptr || *fresh != '1') {
            mallopt(M_TRIM_THRESHOLD, 1 << 30);
            mallopt(M_MMAP_THRESHOLD, 1 << 30);
        }
        VgInitialize();
        triMesh = VgTriMesh_New(&grid.data);
        for (int form = kHost; form <= kText; ++form) {
            paths[form] = Path((Form)form);
            Write((Form)form);
            FILE *in = fopen(paths[form].c_str(), "rb");
            if (in == nullptr) continue;
            fseek(in, 0, SEEK_END);
            bytes[form].resize((size_t)ftell(in));
            fseek(in, 0, SEEK_SET);
            if (fread(bytes[form].data(), 1, bytes[form].size(), in) != bytes[form].size()) bytes[form].clear();
            fclose(in);
        }
    }
    ~Fixture() {
        for (const std::string &path : paths) remove(path.c_str());
        if (triMesh) VgObject_Dispose(triMesh);
        VgExit();
    }

    /* One file of the trimesh: the exports open the swapped and the text
     * forms; the host form is opened by hand, as no export writes it. */
    bool Write(Form form) {
        TVgObject storage = VgUnixPathStorage_New(paths[form].c_str()), file = VgFile_New();
        bool ok = storage && file && VgFile_SetStorage(file, storage) == kVgSuccess;
        if (ok && form == kHost) {
            TVgFilePrivate *f = ZiFile_GetPrivate(file);
            ok = ZiStorage_Open(storage, ZcStorageMode_Writing) == kVgSuccess;
            f->primType = ZcFilePrimitivesType_IEEE_Binary;
            f->mode = kVgFileModeNormal;
            ok = ok && ZiFileState_OpenWrite(file) == kVgSuccess;
            f->isOpen = ok ? 1 : 0;
        } else if (ok) {
            ok = VgFile_OpenWrite(file, form == kText ? kVgFileModeText : kVgFileModeNormal) == kVgSuccess;
        }
        if (ok) {
            TVgObject view = VgView_New();
            ok = view && VgView_StartWriting(view, file) == kVgSuccess;
            if (ok) {
                ok = VgObject_Submit(triMesh, view) == kVgSuccess;
                ok = VgView_EndWriting(view) == kVgViewStatusDone && ok;
            }
            if (view) VgObject_Dispose(view);
            ok = VgFile_Close(file) == kVgSuccess && ok;
        }
        if (file) VgObject_Dispose(file);
        if (storage) VgObject_Dispose(storage);
        return ok;
    }

    bool Read(Form form) {
        TVgObject storage = VgUnixPathStorage_New(paths[form].c_str()), file = VgFile_New();
        bool ok = storage && file && VgFile_SetStorage(file, storage) == kVgSuccess &&
                  VgFile_OpenRead(file, nullptr) == kVgSuccess;
        if (ok) {
            TVgObject read = VgFile_ReadObject(file);
            ok = read && VgObject_GetLeafType(read) == kVgGeometryTypeTriMesh;
            if (read) VgObject_Dispose(read);
            ok = VgFile_Close(file) == kVgSuccess && ok;
        }
        if (file) VgObject_Dispose(file);
        if (storage) VgObject_Dispose(storage);
        return ok;
    }

    TriMeshGrid grid{iGridNormal};
    TVgObject triMesh = nullptr;
    std::string paths[3];
    std::vector<char> bytes[3];
};

Fixture &TheFixture() {
    static Fixture fixture;
    return fixture;
}

void Report(benchmark::State &state, Form form) {
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)TheFixture().bytes[form].size());
    state.counters["fileMB"] = (double)TheFixture().bytes[form].size() / 1e6;
}

void SceneFileWrite(benchmark::State &state) {
    const Form form = (Form)state.range(0);
    for (auto _ : state)
        if (!TheFixture().Write(form)) state.SkipWithError("the file could not be written");
    Report(state, form);
}

void SceneFileRead(benchmark::State &state) {
    const Form form = (Form)state.range(0);
    for (auto _ : state)
        if (!TheFixture().Read(form)) state.SkipWithError("the file could not be read");
    Report(state, form);
}

/* The peers: the same file's bytes through stdio in one call each. */
void Fwrite(benchmark::State &state) {
    const Form form = (Form)state.range(0);
    const std::vector<char> &bytes = TheFixture().bytes[form];
    const std::string path = TheFixture().paths[form] + ".peer";
    for (auto _ : state) {
        FILE *out = fopen(path.c_str(), "wb");
        if (out == nullptr || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
            state.SkipWithError("fwrite failed");
        if (out) fclose(out);
    }
    remove(path.c_str());
    Report(state, form);
}

void Fread(benchmark::State &state) {
    const Form form = (Form)state.range(0);
    const std::vector<char> &bytes = TheFixture().bytes[form];
    std::vector<char> into(bytes.size());
    for (auto _ : state) {
        FILE *in = fopen(TheFixture().paths[form].c_str(), "rb");
        if (in == nullptr || fread(into.data(), 1, into.size(), in) != into.size()) state.SkipWithError("fread failed");
        if (in) fclose(in);
        benchmark::DoNotOptimize(into.data());
    }
    Report(state, form);
}

void Forms(benchmark::internal::Benchmark *b) {
    b->ArgName("form")->Arg(kHost)->Arg(kSwapped)->Arg(kText)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(SceneFileWrite)->Name("TriMesh1M/Write")->Apply(Forms);
BENCHMARK(Fwrite)->Name("TriMesh1M/Write/fwrite")->Apply(Forms);
BENCHMARK(SceneFileRead)->Name("TriMesh1M/Read")->Apply(Forms);
BENCHMARK(Fread)->Name("TriMesh1M/Read/fread")->Apply(Forms);

/* The fixture is made before any benchmark runs: made inside the first
 * one, its writing of the three files would count as that benchmark's
 * first round, which sets its iteration count for every repetition. */
int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TheFixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
