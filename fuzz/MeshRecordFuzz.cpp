/*
 * Fuzz target: the mesh records. The input is a whole file, read as an
 * application reads one. Every mesh it reads as must pass the ring check,
 * be cut into triangles and duplicated soundly, and come back from a binary
 * rewrite sound, with the same vertices, faces and contours in the same
 * numbers and the same edges when no two edges join one pair of vertices
 * (the record does not say which faces of such a pair share which edge).
 */
#include "SceneFuzz.h"

#include "Object/Shape/Geometry/Mesh/Mesh.h"
#include "Object/Storage/MemoryStorage.h"

#include <string.h>

#include <set>
#include <string>
#include <utility>

namespace {

/* The counts and every contour's vertex numbers, and the points' bits (a
 * file may hold NaNs). */
std::string MeshText(TVgObject mesh) {
    std::string out;
    uint32_t counts[4] = {};
    ZiMesh_GetNumVertices(mesh, &counts[0]);
    ZiMesh_GetNumFaces(mesh, &counts[1]);
    ZiMesh_GetNumEdges(mesh, &counts[2]);
    ZiMesh_GetNumComponents(mesh, &counts[3]);
    for (uint32_t c : counts) out += std::to_string(c) + " ";
    ZiMesh_UpdateIndices(ZiMesh_GetPrivate(mesh));
    TVgMeshIterator it;
    for (TVgMeshNode *v = ZiMesh_FirstMeshVertex(mesh, &it); v; v = ZiMesh_NextMeshVertex(&it)) {
        uint32_t bits[3];
        memcpy(bits, &v->point, sizeof bits);
        for (uint32_t b : bits) out += std::to_string(b) + ",";
    }
    for (TVgMeshNode *f = ZiMesh_FirstMeshFace(mesh, &it); f; f = ZiMesh_NextMeshFace(&it)) {
        out += "|";
        TVgMeshIterator ct;
        for (TVgMeshRing *c = ZiMesh_FirstFaceContour(f, &ct); c; c = ZiMesh_NextFaceContour(&ct)) {
            out += "(";
            TVgMeshIterator vt;
            for (TVgMeshNode *v = ZiMesh_FirstContourVertex(c, &vt); v; v = ZiMesh_NextContourVertex(&vt))
                out += std::to_string(v->index) + " ";
            out += ")";
        }
    }
    return out;
}

bool OneEdgePerPair(TVgObject mesh) {
    std::set<std::pair<TVgMeshNode *, TVgMeshNode *>> pairs;
    TVgMeshIterator it;
    for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(mesh, &it); e; e = ZiMesh_NextMeshEdge(&it)) {
        TVgMeshNode *a, *b;
        ZiMesh_GetEdgeVertices(mesh, e, &a, &b);
        if (!pairs.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a)).second) return false;
    }
    return true;
}

/* The mesh alone in a new binary file. */
std::vector<uint8_t> Written(TVgObject mesh) {
    std::vector<uint8_t> bytes;
    FuzzFile out(nullptr, 0);
    if (out.file == nullptr || ZiFile_OpenWrite(out.file, kVgFileModeNormal) != kVgSuccess) return bytes;
    {
        scene_test::WritingLoop loop(out.file);
        loop.Submit(mesh);
        loop.End();
    }
    ZiFile_Close(out.file);
    unsigned char *buffer = nullptr;
    uint32_t size = 0;
    ZiMemoryStorage_PeekBuffer(out.storage, &buffer, &size, nullptr);
    bytes.assign(buffer, buffer + size);
    return bytes;
}

void Check(TVgObject mesh) {
    if (!ZiMesh_CheckRings(mesh)) __builtin_trap();
    TVgObject decomposition = nullptr;
    TVgMeshFaceTable table = {};
    ZiMesh_BuildFullDecomposition(mesh, &decomposition, &table);
    if (decomposition) ZiObject_Dispose(decomposition);
    ZiMeshFaceTable_Free(&table);
    if (TVgObject copy = ZiObjectHierarchy_DuplicateObject(mesh)) {
        if (!ZiMesh_CheckRings(copy)) __builtin_trap();
        ZiObject_Dispose(copy);
    }
    const std::string before = MeshText(mesh);
    const std::vector<uint8_t> bytes = Written(mesh);
    std::vector<TVgObject> again = SceneFuzzRead(bytes.data(), bytes.size());
    if (again.size() != 1 || !ZiMesh_IsMesh(again[0]) || !ZiMesh_CheckRings(again[0])) __builtin_trap();
    if (OneEdgePerPair(mesh) && MeshText(again[0]) != before) __builtin_trap();
    SceneFuzzDispose(again);
}

}  // namespace

/* Meshes read and checked, over the run. */
uint64_t gFuzzReached = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    SceneFuzzStart();
    std::vector<TVgObject> roots = SceneFuzzRead(data, size);
    for (TVgObject root : roots)
        if (ZiMesh_IsMesh(root)) {
            Check(root);
            ++gFuzzReached;
        }
    SceneFuzzDispose(roots);
    return 0;
}
