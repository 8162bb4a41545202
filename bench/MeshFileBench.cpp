/*
 * The editable mesh's costs that grow with its faces, through the exported
 * interface only (so the same source runs against an older build): mesh
 * records read from memory, and meshes made.
 *
 *   MeshRead/older            34 meshes of three parts each (about 100,000
 *                             faces and 150,000 edges in all), each part's
 *                             faces in the order a split's flood meets them,
 *                             as files written before the mesh listed its
 *                             faces as made list them, with a triangle
 *                             naming a vertex twice after every eighth face
 *                             at a part's edge: the record of a file the
 *                             library wrote, its listing rewritten;
 *   MeshRead/interleaved/N    one record of N faces in two parts, listed in
 *                             turns from each, as a writer listing by
 *                             material lists them;
 *   MeshRead/onePart          a one-part mesh of 122,880 triangles, in the
 *                             file the library writes of it;
 *   MeshMake/delayed/N        a one-part mesh of N triangles made under one
 *                             bracket of delayed updates;
 *   MeshMake/eachFace/onePart 10,000 triangles of one part, each face its
 *                             own update;
 *   MeshMake/eachFace/apart   30,000 triangles on vertices of their own,
 *                             each face its own update.
 *
 * Compare builds with the rows interleaved and pinned to one core, e.g.
 *   for b in build/bench /other/build/bench; do
 *       taskset -c 2 $b/bin/MeshFileBench --benchmark_filter=MeshRead/older; done
 */
#include "VG3D.h"
#include "VgMesh.h"

#include <benchmark/benchmark.h>

#include <stdint.h>
#include <string.h>

#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace {

/* A mesh record as the file holds it: points and polygons of vertex
 * numbers (no holes). */
struct Record {
    std::vector<TVgPoint3D> points;
    std::vector<std::vector<uint32_t>> faces;
};

/* A grid of cells x rows cells, two triangles each, turning one way, its
 * vertices numbered from the record's next point; the faces in row order. */
std::vector<std::vector<uint32_t>> Grid(Record &r, uint32_t cells, uint32_t rows, float z) {
    const uint32_t first = (uint32_t)r.points.size();
    for (uint32_t j = 0; j <= rows; ++j)
        for (uint32_t i = 0; i <= cells; ++i) r.points.push_back({(float)i, (float)j, z + (float)((i * j) % 5) * 0.1f});
    std::vector<std::vector<uint32_t>> faces;
    for (uint32_t j = 0; j < rows; ++j)
        for (uint32_t i = 0; i < cells; ++i) {
            const uint32_t a = first + j * (cells + 1) + i, b = a + 1, c = a + cells + 2, d = a + cells + 1;
            faces.push_back({a, b, c});
            faces.push_back({a, c, d});
        }
    return faces;
}

/* The faces in the order a flood from the first one meets them: each
 * face's neighbours across its edges, in the order of its edges. */
std::vector<std::vector<uint32_t>> Flooded(const std::vector<std::vector<uint32_t>> &faces) {
    std::map<std::pair<uint32_t, uint32_t>, std::vector<size_t>> along;
    for (size_t f = 0; f < faces.size(); ++f)
        for (size_t k = 0; k < faces[f].size(); ++k) {
            const uint32_t a = faces[f][k], b = faces[f][(k + 1) % faces[f].size()];
            along[{a < b ? a : b, a < b ? b : a}].push_back(f);
        }
    std::vector<bool> met(faces.size(), false);
    std::vector<std::vector<uint32_t>> out;
    for (size_t seed = 0; seed < faces.size(); ++seed) {
        if (met[seed]) continue;
        std::deque<size_t> next = {seed};
        met[seed] = true;
        while (!next.empty()) {
            const size_t f = next.front();
            next.pop_front();
            out.push_back(faces[f]);
            for (size_t k = 0; k < faces[f].size(); ++k) {
                const uint32_t a = faces[f][k], b = faces[f][(k + 1) % faces[f].size()];
                for (size_t g : along[{a < b ? a : b, a < b ? b : a}])
                    if (!met[g]) {
                        met[g] = true;
                        next.push_back(g);
                    }
            }
        }
    }
    return out;
}

/* Behind every eighth face with an edge no other face runs along, a
 * triangle naming that edge's second vertex twice. */
std::vector<std::vector<uint32_t>> WithDegenerate(const std::vector<std::vector<uint32_t>> &faces) {
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    for (const auto &f : faces)
        for (size_t k = 0; k < f.size(); ++k) {
            const uint32_t a = f[k], b = f[(k + 1) % f.size()];
            ++uses[{a < b ? a : b, a < b ? b : a}];
        }
    std::vector<std::vector<uint32_t>> out;
    uint32_t edgeFaces = 0;
    for (const auto &f : faces) {
        out.push_back(f);
        for (size_t k = 0; k < f.size(); ++k) {
            const uint32_t a = f[k], b = f[(k + 1) % f.size()];
            if (uses[{a < b ? a : b, a < b ? b : a}] != 1) continue;
            if (edgeFaces++ % 8 == 0) out.push_back({b, a, a});
            break;
        }
    }
    return out;
}

void Put(std::vector<unsigned char> &bytes, uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back((unsigned char)(word >> shift));
}

/* A stream file of the library (its header written by the library, in the
 * byte order the exports write) holding the records. */
std::vector<unsigned char> FileOf(const std::vector<Record> &records) {
    std::vector<unsigned char> bytes;
    TVgObject storage = VgMemoryStorage_New(nullptr, 0), file = VgFile_New();
    unsigned char *buffer = nullptr;
    uint32_t size = 0;
    if (VgFile_SetStorage(file, storage) == kVgSuccess && VgFile_OpenWrite(file, kVgFileModeStream) == kVgSuccess &&
        VgFile_Close(file) == kVgSuccess && VgMemoryStorage_GetBuffer(storage, &buffer, &size, nullptr) == kVgSuccess)
        bytes.assign(buffer, buffer + size);
    VgObject_Dispose(file);
    VgObject_Dispose(storage);
    for (const Record &r : records) {
        uint32_t words = 3 + 3 * (uint32_t)r.points.size();
        for (const auto &f : r.faces) words += 1 + (uint32_t)f.size();
        Put(bytes, 'mesh');
        Put(bytes, 4 * words);
        Put(bytes, (uint32_t)r.points.size());
        for (const TVgPoint3D &p : r.points)
            for (float x : {p.x, p.y, p.z}) {
                uint32_t w;
                memcpy(&w, &x, 4);
                Put(bytes, w);
            }
        Put(bytes, (uint32_t)r.faces.size());
        Put(bytes, 0);
        for (const auto &f : r.faces) {
            Put(bytes, (uint32_t)f.size());
            for (uint32_t v : f) Put(bytes, v);
        }
    }
    return bytes;
}

/* The file the library writes of the mesh. */
std::vector<unsigned char> Written(TVgObject mesh) {
    std::vector<unsigned char> bytes;
    TVgObject storage = VgMemoryStorage_New(nullptr, 0), file = VgFile_New(), view = VgView_New();
    if (VgFile_SetStorage(file, storage) == kVgSuccess && VgFile_OpenWrite(file, kVgFileModeStream) == kVgSuccess &&
        VgView_StartWriting(view, file) == kVgSuccess) {
        TVgViewStatus status;
        do {
            VgObject_Submit(mesh, view);
            status = VgView_EndWriting(view);
        } while (status == kVgViewStatusRetraverse);
        unsigned char *buffer = nullptr;
        uint32_t size = 0;
        if (VgFile_Close(file) == kVgSuccess &&
            VgMemoryStorage_GetBuffer(storage, &buffer, &size, nullptr) == kVgSuccess)
            bytes.assign(buffer, buffer + size);
    }
    for (TVgObject o : {view, file, storage}) VgObject_Dispose(o);
    return bytes;
}

/* Reads every root of the bytes; the faces of the meshes read, or -1 when
 * a read failed. */
int64_t ReadFaces(const std::vector<unsigned char> &bytes) {
    TVgObject storage = VgMemoryStorage_New(bytes.data(), (uint32_t)bytes.size()), file = VgFile_New();
    int64_t faces = -1;
    if (VgFile_SetStorage(file, storage) == kVgSuccess && VgFile_OpenRead(file, nullptr) == kVgSuccess) {
        faces = 0;
        while (!VgFile_IsEndOfFile(file)) {
            TVgObject read = VgFile_ReadObject(file);
            uint32_t n = 0;
            if (read == nullptr || VgMesh_GetNumFaces(read, &n) != kVgSuccess) {
                faces = -1;
                if (read) VgObject_Dispose(read);
                break;
            }
            faces += n;
            VgObject_Dispose(read);
        }
        VgFile_Close(file);
    }
    VgObject_Dispose(file);
    VgObject_Dispose(storage);
    return faces;
}

/* A mesh of the record's faces, each face its own update unless delayed. */
TVgObject Made(const Record &r, bool delayed) {
    TVgObject mesh = VgMesh_New();
    if (mesh == nullptr) return nullptr;
    std::vector<TVgMeshVertex> v;
    v.reserve(r.points.size());
    VgMesh_DelayUpdates(mesh);
    for (const TVgPoint3D &p : r.points) {
        const TVgVertex3D vertex = {p, nullptr};
        v.push_back(VgMesh_VertexNew(mesh, &vertex));
    }
    if (!delayed) VgMesh_ResumeUpdates(mesh);
    std::vector<TVgMeshVertex> cycle;
    for (const auto &f : r.faces) {
        cycle.clear();
        for (uint32_t i : f) cycle.push_back(v[i]);
        VgMesh_FaceNew(mesh, (uint32_t)cycle.size(), cycle.data(), nullptr);
    }
    if (delayed) VgMesh_ResumeUpdates(mesh);
    return mesh;
}

/* Reads the bytes over and over; every read must give the faces. */
void ReadRow(benchmark::State &state, const std::vector<unsigned char> &bytes, int64_t faces) {
    for (auto _ : state)
        if (ReadFaces(bytes) != faces) state.SkipWithError("the file did not read back whole");
    state.SetItemsProcessed((int64_t)state.iterations() * faces);
    state.counters["bytes"] = (double)bytes.size();
}

void MeshRead_older(benchmark::State &state) {
    VgInitialize();
    std::vector<Record> records(34);
    int64_t faces = 0;
    for (uint32_t k = 0; k < records.size(); ++k) {
        Record &r = records[k];
        for (uint32_t part = 0; part < 3; ++part) {
            const auto grid = Grid(r, 20 + k % 5, 20 + 5 * part, 3.0f * (float)part);
            for (const auto &f : WithDegenerate(Flooded(grid))) r.faces.push_back(f);
        }
        faces += (int64_t)r.faces.size();
    }
    ReadRow(state, FileOf(records), faces);
    VgExit();
}

void MeshRead_interleaved(benchmark::State &state) {
    VgInitialize();
    const uint32_t n = (uint32_t)state.range(0), cells = 50, rows = n / 4 / cells;
    Record r;
    const auto a = Grid(r, cells, rows, 0.0f), b = Grid(r, cells, rows, 5.0f);
    for (size_t i = 0; i < a.size(); ++i) {
        r.faces.push_back(a[i]);
        r.faces.push_back(b[i]);
    }
    ReadRow(state, FileOf({r}), (int64_t)r.faces.size());
    VgExit();
}

void MeshRead_onePart(benchmark::State &state) {
    VgInitialize();
    Record r;
    r.faces = Grid(r, 256, 240, 0.0f);
    TVgObject mesh = Made(r, true);
    ReadRow(state, Written(mesh), (int64_t)r.faces.size());
    VgObject_Dispose(mesh);
    VgExit();
}

void MakeRow(benchmark::State &state, const Record &r, bool delayed) {
    for (auto _ : state) {
        TVgObject mesh = Made(r, delayed);
        state.PauseTiming();
        uint32_t faces = 0;
        if (mesh == nullptr || VgMesh_GetNumFaces(mesh, &faces) != kVgSuccess || faces != r.faces.size())
            state.SkipWithError("the mesh was not made whole");
        if (mesh) VgObject_Dispose(mesh);
        state.ResumeTiming();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)r.faces.size());
}

void MeshMake_delayed(benchmark::State &state) {
    VgInitialize();
    const uint32_t n = (uint32_t)state.range(0), cells = 500;
    Record r;
    r.faces = Grid(r, cells, n / 2 / cells, 0.0f);
    MakeRow(state, r, true);
    VgExit();
}

void MeshMake_eachFace_onePart(benchmark::State &state) {
    VgInitialize();
    Record r;
    r.faces = Grid(r, 100, 50, 0.0f);
    MakeRow(state, r, false);
    VgExit();
}

void MeshMake_eachFace_apart(benchmark::State &state) {
    VgInitialize();
    Record r;
    for (uint32_t k = 0; k < 30000; ++k) {
        const float x = (float)(k % 200) * 2.0f, y = (float)(k / 200) * 2.0f;
        const uint32_t first = (uint32_t)r.points.size();
        r.points.push_back({x, y, 0});
        r.points.push_back({x + 1, y, 0});
        r.points.push_back({x, y + 1, 0});
        r.faces.push_back({first, first + 1, first + 2});
    }
    MakeRow(state, r, false);
    VgExit();
}

}  // namespace

BENCHMARK(MeshRead_older)->Name("MeshRead/older")->Unit(benchmark::kMillisecond);
BENCHMARK(MeshRead_interleaved)
    ->Name("MeshRead/interleaved")
    ->Arg(2000)
    ->Arg(8000)
    ->Arg(32000)
    ->Arg(130000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MeshRead_onePart)->Name("MeshRead/onePart")->Unit(benchmark::kMillisecond);
BENCHMARK(MeshMake_delayed)
    ->Name("MeshMake/delayed")
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MeshMake_eachFace_onePart)->Name("MeshMake/eachFace/onePart")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MeshMake_eachFace_apart)->Name("MeshMake/eachFace/apart")->Iterations(1)->Unit(benchmark::kMillisecond);
