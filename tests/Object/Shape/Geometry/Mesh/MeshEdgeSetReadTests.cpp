/*
 * Edge sets read into a mesh that joins a pair of vertices by fewer edges
 * than the file's MeshEdges entries count: each entry that finds no edge
 * loses its set with a warning and the others keep theirs in step, in
 * every form and mode, from memory and through a pipe; and random meshes
 * crowded on four vertices lose no edge set without a warning.
 */
#include "ObjectRecordTest.h"

#include "Object/Storage/UnixStorage.h"
#include "VG3D.h"

#include <array>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Faces = std::vector<std::array<int, 3>>;

/* The warning each lost entry posts. */
const std::string kLost = "-28281 MeshEdges index out of range.";

/* Errors and warnings as the handlers hear them, "code expression" (the
 * place in the library left out). */
std::vector<std::string> gErrors, gWarnings;
std::string Posted(int32_t code, const char *text) {
    const std::string t = text ? text : "";
    const size_t first = t.find(':'), second = first == std::string::npos ? first : t.find(':', first + 1);
    return std::to_string(code) + " " + (second == std::string::npos ? t : t.substr(second + 1));
}
void OnError(int32_t code, const char *text) { gErrors.push_back(Posted(code, text)); }
void OnWarning(int32_t code, const char *text) { gWarnings.push_back(Posted(code, text)); }

class MeshEdgeSetReadTest : public ObjectRecordTest {
public:
    void SetUp() override {
        ObjectRecordTest::SetUp();
        ZiDevelopmentError_Register(OnError);
        ZiDevelopmentWarning_Register(OnWarning);
    }
    void TearDown() override {
        ZiDevelopmentError_Register(nullptr);
        ZiDevelopmentWarning_Register(nullptr);
        ObjectRecordTest::TearDown();
    }
    /* A mesh over four vertices with the faces given, each its own update
     * (a face the mesh refuses is left out), and a set on every edge, each
     * tagged with its own number from 1. */
    TVgObject Crowded(const Faces &faces) {
        TVgObject mesh = Own(VgMesh_New());
        const TVgPoint3D points[4] = {{0, 0, 0}, {2, 0, 0}, {-1, 2, 0}, {-1, -2, 1}};
        TVgMeshVertex v[4];
        for (int i = 0; i < 4; ++i) {
            const TVgVertex3D data = {points[i], nullptr};
            v[i] = VgMesh_VertexNew(mesh, &data);
        }
        for (const auto &f : faces) {
            const TVgMeshVertex cycle[3] = {v[f[0]], v[f[1]], v[f[2]]};
            VgMesh_FaceNew(mesh, 3, cycle, nullptr);
        }
        VgError_Get(nullptr);
        VgWarning_Get(nullptr);
        float tag = 1;
        TVgMeshIterator it;
        for (TVgMeshEdge e = VgMesh_FirstMeshEdge(mesh, &it); e; e = VgMesh_NextMeshEdge(&it)) {
            TVgObject set = Set(tag++);
            EXPECT_EQ(VgMesh_SetEdgeAttributeSet(mesh, e, set), kVgSuccess);
        }
        return mesh;
    }

    /* The tags of the sets the mesh's edges carry. */
    static std::multiset<std::string> EdgeTags(TVgObject mesh) {
        std::multiset<std::string> tags;
        TVgMeshIterator it;
        for (TVgMeshEdge e = VgMesh_FirstMeshEdge(mesh, &it); e; e = VgMesh_NextMeshEdge(&it)) {
            TVgObject set = nullptr;
            if (VgMesh_GetEdgeAttributeSet(mesh, e, &set) != kVgSuccess || set == nullptr) continue;
            tags.insert(Tag(set));
            VgObject_Dispose(set);
        }
        return tags;
    }

    /* What a read of the bytes gave: its roots, and the errors and warnings
     * the handlers heard. Read through the exports, as an application
     * reads, they hear of the first and the latest post of each call once
     * it leaves; read below them, of each post as it is made. */
    struct Read {
        std::vector<TVgObject> roots;
        std::vector<std::string> errors, warnings;
    };
    Read ReadBack(const Bytes &bytes, bool piped, bool exported, const std::string &what) {
        Read read;
        TVgObject from = file;
        FILE *pipe = nullptr;
        if (piped) {
            pipe = popen(("cat '" + TempPath("edge_sets", &bytes) + "'").c_str(), "r");
            EXPECT_NE(pipe, nullptr) << what;
            if (pipe == nullptr) return read;
            from = Own(VgFile_New());
            EXPECT_EQ(VgFile_SetStorage(from, Own(VgUnixStorage_New(pipe))), kVgSuccess) << what;
        } else {
            EXPECT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess) << what;
        }
        gErrors.clear();
        gWarnings.clear();
        if (exported) {
            EXPECT_EQ(VgFile_OpenRead(from, nullptr), kVgSuccess) << what;
            for (int reads = 0; reads < 10 && !VgFile_IsEndOfFile(from); ++reads)
                if (TVgObject object = VgFile_ReadObject(from)) read.roots.push_back(Own(object));
            EXPECT_EQ(VgFile_Close(from), kVgSuccess) << what;
        } else {
            EXPECT_EQ(ZiFile_OpenRead(from, nullptr), kVgSuccess) << what;
            for (int reads = 0; reads < 10 && !ZiFile_IsEndOfFile(from); ++reads)
                if (TVgObject object = ZiFile_ReadObject(from)) read.roots.push_back(Own(object));
            EXPECT_EQ(ZiFile_Close(from), kVgSuccess) << what;
        }
        if (pipe) pclose(pipe);
        read.errors.swap(gErrors);
        read.warnings.swap(gWarnings);
        return read;
    }

    /* Holds the reads of the mesh written in the form and mode to what was
     * made: one mesh, every set it holds one of those made; below the
     * exports one warning for each set lost, and through them an
     * application hears of a loss, and of nothing where none is lost.
     * Answers how many sets were lost. */
    size_t ExpectLostWithWarnings(TVgObject mesh, Form form, TVgFileMode mode, bool piped, const std::string &what) {
        const std::multiset<std::string> made = EdgeTags(mesh);
        size_t lost = 0;
        for (bool exported : {false, true}) {
            const std::string how = what + (exported ? ", through the exports" : ", below the exports");
            const Read read = ReadBack(Write({mesh}, form, mode), piped, exported, how);
            EXPECT_EQ(read.roots.size(), 1u) << how;
            if (read.roots.size() != 1) return 0;
            const std::multiset<std::string> kept = EdgeTags(read.roots[0]);
            std::multiset<std::string> left = made;
            size_t strays = 0;
            for (const std::string &tag : kept) {
                auto at = left.find(tag);
                if (at == left.end())
                    ++strays;
                else
                    left.erase(at);
            }
            EXPECT_EQ(strays, 0u) << how << ": sets read that were not made";
            if (exported) {
                EXPECT_EQ(left.size(), lost) << how << ": lost otherwise than below the exports";
                EXPECT_EQ(read.warnings, lost ? std::vector<std::string>{kLost} : std::vector<std::string>{}) << how;
                EXPECT_EQ(read.errors, std::vector<std::string>{}) << how;
            } else {
                lost = left.size();
                EXPECT_EQ(read.warnings, std::vector<std::string>(lost, kLost))
                    << how << ": " << made.size() << " edge sets made, " << kept.size() << " read";
            }
        }
        return lost;
    }
};

}  // namespace

/* Faces (2 0 0) (1 2 0) (0 1 1) (3 2 0) (0 3 3) (1 0 3), each its own
 * update, every edge with a set: the mesh read back from any form and mode
 * joins one pair of vertices by one edge fewer than the file names, and
 * the set of that entry is lost with a warning, the others read. */
TEST_F(MeshEdgeSetReadTest, AnEntryOfAPairReadWithFewerEdgesLosesItsSetWithAWarning) {
    TVgObject mesh = Crowded({{2, 0, 0}, {1, 2, 0}, {0, 1, 1}, {3, 2, 0}, {0, 3, 3}, {1, 0, 3}});
    ASSERT_EQ(EdgeTags(mesh).size(), 15u);
    for (TVgFileMode mode : kFileModes)
        for (Form form : kForms)
            for (bool piped : {false, true}) {
                const std::string what =
                    FileModeName(mode) + ", " + FormName(form) + (piped ? ", through a pipe" : ", from memory");
                EXPECT_EQ(ExpectLostWithWarnings(mesh, form, mode, piped, what), 1u) << what;
            }
}

/* Random meshes of triangles over four vertices (a vertex named twice
 * among them), each face its own update and every edge with a set,
 * written in each form and mode in turn: every set read was made, and
 * every set made and not read posted its warning. Some do lose sets. */
TEST_F(MeshEdgeSetReadTest, RandomMeshesCrowdedOnFourVerticesLoseNoEdgeSetWithoutAWarning) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> vertex(0, 3), count(2, 7);
    size_t losing = 0, meshes = 0;
    for (int seed = 0; seed < 600; ++seed) {
        Faces faces((size_t)count(rng));
        for (auto &f : faces) f = {vertex(rng), vertex(rng), vertex(rng)};
        TVgObject mesh = Crowded(faces);
        if (EdgeTags(mesh).empty()) continue;
        ++meshes;
        const TVgFileMode mode = kFileModes[seed % 3];
        const Form form = kForms[(seed / 3) % 3];
        std::string what = "mesh " + std::to_string(seed) + " (";
        for (const auto &f : faces)
            what += " (" + std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]) + ")";
        what += " ), " + FileModeName(mode) + ", " + FormName(form);
        const size_t lost = ExpectLostWithWarnings(mesh, form, mode, false, what);
        losing += lost > 0;
        /* through a pipe the first few that lose sets lose the same */
        if (lost > 0 && losing <= 3) {
            EXPECT_EQ(ExpectLostWithWarnings(mesh, form, mode, true, what + ", through a pipe"), lost) << what;
        }
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(meshes, 500u);
    EXPECT_GT(losing, 0u) << "no mesh lost an edge set: the case is not met";
}
