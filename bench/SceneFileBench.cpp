/*
 * A 1,000,000-triangle trimesh (a 501 x 1001 grid of points with a normal
 * and a uv each, about 28 MB in binary) written to and read from a file
 * through the scene file layer, in the byte order files are written in, in
 * the other one (the host's, as a file from a machine of that order), and
 * as text; beside each, fwrite and fread of the same bytes, file for file,
 * through the page cache. The figure to watch is bytes per second.
 */
#include "IO/File.h"
#include "Object/Storage/Storage.h"
#include "System/System.h"
#include "VG3D.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

enum { kColumns = 501, kRows = 1001 };

/* The grid as a mesh with a normal and a uv per point. */
struct Grid {
    std::vector<TVgPoint3D> points;
    std::vector<TVgVector3D> normals;
    std::vector<TVgParam2D> uvs;
    std::vector<TVgTriMeshTriangleData> triangles;
    TVgTriMeshAttributeData arrays[2];
    TVgTriMeshData data = {};

    Grid() {
        for (uint32_t r = 0; r < kRows; ++r)
            for (uint32_t c = 0; c < kColumns; ++c) {
                const float u = (float)c / (kColumns - 1), v = (float)r / (kRows - 1);
                points.push_back({4.0f * u - 2.0f, 3.0f * v - 1.5f, 0.2f * u * v});
                normals.push_back({0.0f, 0.0f, 1.0f});
                uvs.push_back({u, v});
            }
        for (uint32_t r = 0; r + 1 < kRows; ++r)
            for (uint32_t c = 0; c + 1 < kColumns; ++c) {
                const uint32_t i = r * kColumns + c;
                triangles.push_back({{i, i + 1, i + kColumns + 1}});
                triangles.push_back({{i, i + kColumns + 1, i + kColumns}});
            }
        arrays[0] = {kVgAttributeTypeNormal, normals.data(), nullptr};
        arrays[1] = {kVgAttributeTypeSurfaceUV, uvs.data(), nullptr};
        data.numTriangles = (uint32_t)triangles.size();
        data.triangles = triangles.data();
        data.numPoints = (uint32_t)points.size();
        data.points = points.data();
        data.numVertexAttributeTypes = 2;
        data.vertexAttributeTypes = arrays;
        data.bBox = {{-2, -1.5f, 0}, {2, 1.5f, 0.2f}, kVgFalse};
    }
};

enum Form { kBinary, kHostOrder, kText };
const char *const kFormNames[] = {"binary", "other byte order", "text"};

/* A scratch file of the process, removed at exit. */
std::string ScratchPath(const char *what) {
    static std::vector<std::string> made;
    const char *directory = getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp";
    std::string path = std::string(directory) + "/vg-scenefile-bench-" + std::to_string(getpid()) + "-" + what;
    if (made.empty())
        atexit([] {
            for (const std::string &p : made) remove(p.c_str());
        });
    made.push_back(path);
    return path;
}

/* Opens the file for writing in the form: the host's order the way a
 * machine of that order writes it. */
bool OpenWrite(TVgObject file, TVgObject storage, Form form) {
    if (form != kHostOrder)
        return VgFile_OpenWrite(file, form == kText ? kVgFileModeText : kVgFileModeNormal) == kVgSuccess;
    TVgFilePrivate *f = ZiFile_GetPrivate(file);
    if (ZiStorage_Open(storage, ZcStorageMode_Writing) != kVgSuccess) return false;
    f->primType = ZcFilePrimitivesType_IEEE_Binary;
    f->mode = kVgFileModeNormal;
    if (ZiFileState_OpenWrite(file) != kVgSuccess) return false;
    f->isOpen = 1;
    return true;
}

bool WriteMesh(TVgObject triMesh, const std::string &path, Form form) {
    TVgObject storage = VgUnixPathStorage_New(path.c_str()), file = VgFile_New(), view = VgView_New();
    bool ok = storage && file && view && VgFile_SetStorage(file, storage) == kVgSuccess &&
              OpenWrite(file, storage, form) && VgView_StartWriting(view, file) == kVgSuccess;
    if (ok) {
        TVgViewStatus status;
        do {
            VgObject_Submit(triMesh, view);
            status = VgView_EndWriting(view);
        } while (status == kVgViewStatusRetraverse);
        ok = status == kVgViewStatusDone;
    }
    ok = VgFile_Close(file) == kVgSuccess && ok;
    for (TVgObject o : {view, file, storage})
        if (o) VgObject_Dispose(o);
    return ok;
}

bool ReadMesh(const std::string &path) {
    TVgObject storage = VgUnixPathStorage_New(path.c_str()), file = VgFile_New();
    bool ok = storage && file && VgFile_SetStorage(file, storage) == kVgSuccess;
    TVgFileMode mode = 0;
    ok = ok && VgFile_OpenRead(file, &mode) == kVgSuccess;
    TVgObject object = ok ? VgFile_ReadObject(file) : nullptr;
    ok = object != nullptr && VgObject_GetLeafType(object) == kVgGeometryTypeTriMesh;
    if (object) VgObject_Dispose(object);
    VgFile_Close(file);
    for (TVgObject o : {file, storage})
        if (o) VgObject_Dispose(o);
    return ok;
}

size_t FileSize(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return 0;
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fclose(f);
    return size > 0 ? (size_t)size : 0;
}

/* The library, the mesh and one file of each form, made once. */
struct Files {
    bool ok = false;
    std::string path[3];
    size_t bytes[3] = {};
    Files() {
        ZiSystem_Initialize();
        Grid grid;
        TVgObject triMesh = VgTriMesh_New(&grid.data);
        ok = triMesh != nullptr;
        for (int form = kBinary; form <= kText && ok; ++form) {
            path[form] = ScratchPath(kFormNames[form][0] == 'o' ? "host" : kFormNames[form]);
            ok = WriteMesh(triMesh, path[form], (Form)form) && (bytes[form] = FileSize(path[form])) > 0;
        }
        if (triMesh) VgObject_Dispose(triMesh);
    }
};

Files &TheFiles() {
    static Files files;
    return files;
}

void Write(benchmark::State &state, Form form) {
    Files &files = TheFiles();
    Grid grid;
    TVgObject triMesh = files.ok ? VgTriMesh_New(&grid.data) : nullptr;
    if (!triMesh) {
        state.SkipWithError("no mesh");
        return;
    }
    const std::string path = ScratchPath("write");
    for (auto _ : state)
        if (!WriteMesh(triMesh, path, form)) state.SkipWithError("the write failed");
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)files.bytes[form]);
    VgObject_Dispose(triMesh);
}

void Read(benchmark::State &state, Form form) {
    Files &files = TheFiles();
    if (!files.ok) {
        state.SkipWithError("no files");
        return;
    }
    for (auto _ : state)
        if (!ReadMesh(files.path[form])) state.SkipWithError("the read failed");
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)files.bytes[form]);
}

/* The peers: the same bytes written with fwrite to a file of their own,
 * and read back with fread. */
void Fwrite(benchmark::State &state, Form form) {
    Files &files = TheFiles();
    std::vector<char> bytes(files.bytes[form]);
    FILE *in = files.ok ? fopen(files.path[form].c_str(), "rb") : nullptr;
    if (!in || fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) state.SkipWithError("no file");
    if (in) fclose(in);
    const std::string path = ScratchPath("fwrite");
    for (auto _ : state) {
        FILE *out = fopen(path.c_str(), "wb");
        if (!out || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) state.SkipWithError("fwrite failed");
        if (out) fclose(out);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes.size());
}

void Fread(benchmark::State &state, Form form) {
    Files &files = TheFiles();
    std::vector<char> bytes(files.bytes[form]);
    for (auto _ : state) {
        FILE *in = fopen(files.path[form].c_str(), "rb");
        if (!in || fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) state.SkipWithError("fread failed");
        if (in) fclose(in);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes.size());
}

}  // namespace

#define KY_SCENE_FILE(function, name, form) \
    BENCHMARK_CAPTURE(function, name, form)->Unit(benchmark::kMillisecond)->UseRealTime()
KY_SCENE_FILE(Write, Binary, kBinary);
KY_SCENE_FILE(Fwrite, Binary, kBinary);
KY_SCENE_FILE(Read, Binary, kBinary);
KY_SCENE_FILE(Fread, Binary, kBinary);
KY_SCENE_FILE(Write, HostOrder, kHostOrder);
KY_SCENE_FILE(Fwrite, HostOrder, kHostOrder);
KY_SCENE_FILE(Read, HostOrder, kHostOrder);
KY_SCENE_FILE(Fread, HostOrder, kHostOrder);
KY_SCENE_FILE(Write, Text, kText);
KY_SCENE_FILE(Fwrite, Text, kText);
KY_SCENE_FILE(Read, Text, kText);
KY_SCENE_FILE(Fread, Text, kText);

BENCHMARK_MAIN();
