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
 *
 * Mesh/Read reads editable meshes of about 2k, 8k and 32k vertices, each
 * vertex with an attribute set of its own (so a text file labels every
 * one), in swapped binary and in text: the text figure should grow with the
 * file, as the binary one does. Mesh/Read/labelsFrom reads the 8k mesh
 * written with the library's label counter at several starting points,
 * which only changes the numbers in its labels. Mesh/Read/from reads the
 * 8k and 32k meshes in swapped binary from the file, the same bytes from a
 * memory storage, and in text from the file: a file costs what its bytes
 * cost from memory and the buffer fills that bring them in.
 *
 * Roots/Read reads 100,000 one-point roots from a memory storage with the
 * usual loop (the end test, then a read, until the end test says so), in
 * swapped binary and in text: a small root costs its record and the end
 * test in front of it, so the figure shows what the end test adds to a
 * read. Compare it with an older build by running the same source there.
 */
#include "IO/File.h"
#include "IO/ObjectRecord.h"
#include "Object/Object.h"
#include "Object/Renderer/WritingRenderer.h"
#include "Object/Storage/Storage.h"
#include "Object/View/ViewRenderer.h"
#include "TriMeshGrid.h"
#include "VG3D.h"
#include "VgMesh.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <iterator>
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

/* One file of the object: the exports open the swapped and the text forms;
 * the host form is opened by hand, as no export writes it. */
bool WriteFile(TVgObject object, const std::string &path, Form form) {
    TVgObject storage = VgUnixPathStorage_New(path.c_str()), file = VgFile_New();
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
            ok = VgObject_Submit(object, view) == kVgSuccess;
            ok = VgView_EndWriting(view) == kVgViewStatusDone && ok;
        }
        if (view) VgObject_Dispose(view);
        ok = VgFile_Close(file) == kVgSuccess && ok;
    }
    if (file) VgObject_Dispose(file);
    if (storage) VgObject_Dispose(storage);
    return ok;
}

/* Reads the storage's first object, which must be of the leaf type; the
 * storage is the caller's. */
bool ReadStorage(TVgObject storage, TVgObjectType leafType) {
    TVgObject file = VgFile_New();
    bool ok = storage && file && VgFile_SetStorage(file, storage) == kVgSuccess &&
              VgFile_OpenRead(file, nullptr) == kVgSuccess;
    if (ok) {
        TVgObject read = VgFile_ReadObject(file);
        ok = read && VgObject_GetLeafType(read) == leafType;
        if (read) VgObject_Dispose(read);
        ok = VgFile_Close(file) == kVgSuccess && ok;
    }
    if (file) VgObject_Dispose(file);
    return ok;
}

bool ReadFile(const std::string &path, TVgObjectType leafType) {
    TVgObject storage = VgUnixPathStorage_New(path.c_str());
    const bool ok = ReadStorage(storage, leafType);
    if (storage) VgObject_Dispose(storage);
    return ok;
}

std::vector<char> FileBytes(const std::string &path) {
    std::vector<char> bytes;
    FILE *in = fopen(path.c_str(), "rb");
    if (in == nullptr) return bytes;
    fseek(in, 0, SEEK_END);
    bytes.resize((size_t)ftell(in));
    fseek(in, 0, SEEK_SET);
    if (fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) bytes.clear();
    fclose(in);
    return bytes;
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
            bytes[form] = FileBytes(paths[form]);
        }
    }
    ~Fixture() {
        for (const std::string &path : paths) remove(path.c_str());
        if (triMesh) VgObject_Dispose(triMesh);
        VgExit();
    }

    bool Write(Form form) { return WriteFile(triMesh, paths[form], form); }
    bool Read(Form form) { return ReadFile(paths[form], kVgGeometryTypeTriMesh); }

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

/* Meshes --------------------------------------------------------------------------------------- */

const int kMeshSides[] = {45, 90, 179}; /* 2,025, 8,100 and 32,041 vertices */
const uint32_t kLabelStarts[] = {0, 900, 9000, 90000, 990000};

/* A side x side grid of quads, each vertex with a normal in an attribute
 * set of its own. */
TVgObject NewMesh(int side) {
    TVgObject mesh = VgMesh_New();
    if (mesh == nullptr || VgMesh_DelayUpdates(mesh) != kVgSuccess) return mesh;
    std::vector<TVgMeshVertex> v;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            TVgObject set = VgAttributeSet_New();
            TVgVector3D normal = iGridNormal((float)i / (float)side, (float)j / (float)side);
            const float length = sqrtf(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
            normal = {normal.x / length, normal.y / length, normal.z / length};
            if (set) VgAttributeSet_Add(set, kVgAttributeTypeNormal, &normal);
            const TVgVertex3D vertex = {{(float)i, (float)j, (float)((i * j) % 7) * 0.01f}, set};
            v.push_back(VgMesh_VertexNew(mesh, &vertex));
            if (set) VgObject_Dispose(set);
        }
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            const int at = j * side + i;
            TVgMeshVertex quad[4] = {v[at], v[at + 1], v[at + side + 1], v[at + side]};
            VgMesh_FaceNew(mesh, 4, quad, nullptr);
        }
    VgMesh_ResumeUpdates(mesh);
    return mesh;
}

std::string MeshPath(const std::string &what) {
    const char *dir = getenv("VG_BENCH_DIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/vg3d-scenefile-bench-" + std::to_string(getpid()) + "-mesh-" +
           what + ".vgsc";
}

/* Each mesh in swapped binary and in text, and the middle one in text
 * from each label start; written once, before any benchmark runs. */
struct MeshFixture {
    MeshFixture() {
        TheFixture();
        for (size_t m = 0; m < std::size(kMeshSides); ++m) {
            TVgObject mesh = NewMesh(kMeshSides[m]);
            for (Form form : {kSwapped, kText}) {
                std::string &path = paths[m][form == kText];
                path = MeshPath(std::to_string(kMeshSides[m]) + "-" + kFormNames[form]);
                if (mesh) WriteFile(mesh, path, form);
                bytes[m][form == kText] = FileBytes(path).size();
            }
            swappedBytes[m] = FileBytes(paths[m][0]);
            if (m == 1)
                for (size_t s = 0; s < std::size(kLabelStarts); ++s) {
                    startPaths[s] = MeshPath("from" + std::to_string(kLabelStarts[s]));
                    ZgFileAutomaticLabel = kLabelStarts[s];
                    if (mesh) WriteFile(mesh, startPaths[s], kText);
                    startBytes[s] = FileBytes(startPaths[s]).size();
                }
            if (mesh) VgObject_Dispose(mesh);
        }
    }
    ~MeshFixture() {
        for (auto &pair : paths)
            for (const std::string &path : pair) remove(path.c_str());
        for (const std::string &path : startPaths) remove(path.c_str());
    }
    std::string paths[std::size(kMeshSides)][2];
    size_t bytes[std::size(kMeshSides)][2] = {};
    std::vector<char> swappedBytes[std::size(kMeshSides)];
    std::string startPaths[std::size(kLabelStarts)];
    size_t startBytes[std::size(kLabelStarts)] = {};
};

MeshFixture &TheMeshFixture() {
    static MeshFixture fixture;
    return fixture;
}

void MeshRead(benchmark::State &state) {
    const size_t m = (size_t)state.range(0);
    const bool text = state.range(1) == kText;
    const MeshFixture &f = TheMeshFixture();
    for (auto _ : state)
        if (!ReadFile(f.paths[m][text], kVgGeometryTypeMesh)) state.SkipWithError("the file could not be read");
    state.counters["vertices"] = (double)(kMeshSides[m] * kMeshSides[m]);
    state.counters["fileMB"] = (double)f.bytes[m][text] / 1e6;
}

void MeshReadFromLabel(benchmark::State &state) {
    const size_t s = (size_t)state.range(0);
    const MeshFixture &f = TheMeshFixture();
    for (auto _ : state)
        if (!ReadFile(f.startPaths[s], kVgGeometryTypeMesh)) state.SkipWithError("the file could not be read");
    state.counters["labelsFrom"] = (double)kLabelStarts[s];
    state.counters["fileMB"] = (double)f.startBytes[s] / 1e6;
}

/* Where Mesh/Read/from reads from. */
enum Source : int { kBinaryFile = 0, kBinaryMemory = 1, kTextFile = 2 };
const char *const kSourceNames[] = {"binary file", "binary memory", "text file"};

void MeshReadFrom(benchmark::State &state) {
    const size_t m = (size_t)state.range(0);
    const Source source = (Source)state.range(1);
    MeshFixture &f = TheMeshFixture();
    std::vector<char> &block = f.swappedBytes[m];
    TVgObject storage = source == kBinaryMemory
                            ? VgMemoryStorage_NewBuffer((unsigned char *)block.data(), (uint32_t)block.size(),
                                                        (uint32_t)block.size())
                            : VgUnixPathStorage_New(f.paths[m][source == kTextFile].c_str());
    for (auto _ : state)
        if (!ReadStorage(storage, kVgGeometryTypeMesh)) state.SkipWithError("the mesh could not be read");
    if (storage) VgObject_Dispose(storage);
    state.SetLabel(kSourceNames[source]);
    state.counters["vertices"] = (double)(kMeshSides[m] * kMeshSides[m]);
    state.counters["fileMB"] = (double)f.bytes[m][source == kTextFile] / 1e6;
}

void MeshSources(benchmark::internal::Benchmark *b) {
    b->ArgNames({"size", "source"})->Unit(benchmark::kMillisecond);
    for (int m : {1, 2})
        for (int source : {kBinaryFile, kBinaryMemory, kTextFile}) b->Args({m, source});
}

/* Many small roots ------------------------------------------------------------------------------ */

const int kRoots = 100000;

/* The roots written in one pass of a normal file in the form. */
std::vector<char> WriteRoots(Form form) {
    std::vector<char> bytes;
    TVgObject storage = VgMemoryStorage_New(nullptr, 0), file = VgFile_New(), view = VgView_New();
    if (storage && file && view && VgFile_SetStorage(file, storage) == kVgSuccess &&
        VgFile_OpenWrite(file, form == kText ? kVgFileModeText : kVgFileModeNormal) == kVgSuccess) {
        bool ok = VgView_StartWriting(view, file) == kVgSuccess;
        for (int i = 0; ok && i < kRoots; ++i) {
            const TVgPointData at = {{(float)i, 0.5f * (float)i, 0.25f}, nullptr};
            TVgObject point = VgPoint_New(&at);
            ok = point && VgObject_Submit(point, view) == kVgSuccess;
            if (point) VgObject_Dispose(point);
        }
        ok = VgView_EndWriting(view) == kVgViewStatusDone && ok;
        ok = VgFile_Close(file) == kVgSuccess && ok;
        unsigned char *buffer = nullptr;
        uint32_t size = 0;
        if (ok && VgMemoryStorage_GetBuffer(storage, &buffer, &size, nullptr) == kVgSuccess)
            bytes.assign(buffer, buffer + size);
    }
    for (TVgObject o : {view, file, storage})
        if (o) VgObject_Dispose(o);
    return bytes;
}

struct RootsFixture {
    RootsFixture() {
        for (Form form : {kSwapped, kText}) bytes[form == kText] = WriteRoots(form);
    }
    std::vector<char> bytes[2];
};

RootsFixture &TheRootsFixture() {
    static RootsFixture fixture;
    return fixture;
}

/* Every root of the file, read as an application reads a file to its end;
 * answers how many were read. */
int ReadRoots(TVgObject storage) {
    TVgObject file = VgFile_New();
    int roots = 0;
    if (file && VgFile_SetStorage(file, storage) == kVgSuccess && VgFile_OpenRead(file, nullptr) == kVgSuccess) {
        while (!VgFile_IsEndOfFile(file)) {
            TVgObject read = VgFile_ReadObject(file);
            if (read == nullptr) break;
            ++roots;
            VgObject_Dispose(read);
        }
        VgFile_Close(file);
    }
    if (file) VgObject_Dispose(file);
    return roots;
}

void RootsRead(benchmark::State &state) {
    const bool text = state.range(0) == kText;
    std::vector<char> &block = TheRootsFixture().bytes[text];
    TVgObject storage = VgMemoryStorage_NewBuffer((unsigned char *)block.data(), (uint32_t)block.size(),
                                                  (uint32_t)block.size());
    for (auto _ : state)
        if (ReadRoots(storage) != kRoots) state.SkipWithError("the roots could not be read");
    if (storage) VgObject_Dispose(storage);
    state.SetItemsProcessed((int64_t)state.iterations() * kRoots);
    state.counters["nsPerRoot"] = benchmark::Counter((double)kRoots, benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
    state.counters["fileMB"] = (double)block.size() / 1e6;
}

void MeshSizes(benchmark::internal::Benchmark *b) {
    b->ArgNames({"size", "form"})->Unit(benchmark::kMillisecond);
    for (int m = 0; m < (int)std::size(kMeshSides); ++m)
        for (int form : {kSwapped, kText}) b->Args({m, form});
}

void LabelStarts(benchmark::internal::Benchmark *b) {
    b->ArgName("start")->Unit(benchmark::kMillisecond);
    for (int s = 0; s < (int)std::size(kLabelStarts); ++s) b->Arg(s);
}

}  // namespace

BENCHMARK(SceneFileWrite)->Name("TriMesh1M/Write")->Apply(Forms);
BENCHMARK(Fwrite)->Name("TriMesh1M/Write/fwrite")->Apply(Forms);
BENCHMARK(SceneFileRead)->Name("TriMesh1M/Read")->Apply(Forms);
BENCHMARK(Fread)->Name("TriMesh1M/Read/fread")->Apply(Forms);
BENCHMARK(MeshRead)->Name("Mesh/Read")->Apply(MeshSizes);
BENCHMARK(MeshReadFromLabel)->Name("Mesh/Read/labelsFrom")->Apply(LabelStarts);
BENCHMARK(MeshReadFrom)->Name("Mesh/Read/from")->Apply(MeshSources);
BENCHMARK(RootsRead)->Name("Roots/Read")->ArgName("form")->Arg(kSwapped)->Arg(kText)->Unit(benchmark::kMillisecond);

/* The fixtures are made before any benchmark runs: made inside the first
 * one, their writing of the files would count as that benchmark's first
 * round, which sets its iteration count for every repetition. */
int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TheMeshFixture();
    TheRootsFixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
