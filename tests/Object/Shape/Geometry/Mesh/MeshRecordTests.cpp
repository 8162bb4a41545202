/*
 * The mesh's scene-file records: a square with a square hole against its
 * bytes made by hand, random meshes with sets on vertices, faces, corners
 * and edges through every form (the same mesh in its own numbers, every
 * set in its place, a rewrite identical), the vertex list's Exclude
 * packing, an edge entry naming no edge, damaged or hostile records, each
 * posting its error and leaving a sound mesh or none, and a face or corner
 * set's unknown element, kept and written back through wireframe draws.
 */
#include "MeshNumbers.h"
#include "MeshPicture.h"
#include "ObjectRecordTest.h"
#include "SwappedRecords.h"

#include "Object/Set.h"
#include "Object/Storage/UnixStorage.h"
#include "Object/Unknown/Unknown.h"
#include "VG3D.h"

#include <array>
#include <map>
#include <random>

namespace {

using namespace swapped;

/* Three vertices (0 0 0), (1 0 0), (0 1 0). */
Bytes Triangle() {
    Bytes out = Words({3});
    for (int i = 0; i < 9; ++i) out = out + Float(i == 3 || i == 7 ? 1.0f : 0.0f);
    return out;
}

/* The offset of the data of the first record of the type in a byte-swapped
 * file, 0 when there is none. */
size_t DataOf(const Bytes &file, uint32_t type) {
    for (size_t at = 24; at + 8 <= file.size(); at += 4)
        if (Bytes(file.begin() + (long)at, file.begin() + (long)at + 4) == BigWord(type)) return at + 8;
    return 0;
}
void Patch(Bytes &file, size_t at, uint32_t word) {
    const Bytes w = BigWord(word);
    std::copy(w.begin(), w.end(), file.begin() + (long)at);
}

class MeshRecordTest : public ObjectRecordTest {
public:
    TVgMeshNode *Vertex(TVgObject mesh, float x, float y, float z = 0) {
        TVgVertex3D v = {{x, y, z}, nullptr};
        return ZiMesh_VertexNew(mesh, &v);
    }
    /* Checks the rings of each mesh read and disposes of the roots. */
    void DisposeChecked(const std::vector<TVgObject> &roots) {
        for (TVgObject r : roots) {
            if (ZiMesh_IsMesh(r)) {
                EXPECT_TRUE(ZiMesh_CheckRings(r));
            }
            ZiObject_Dispose(r);
        }
        owned.resize(owned.size() - roots.size());
    }
    /* The root objects of the bytes, read to the end of the file as an
     * application reads, a failed read passed over; every error posted is
     * kept, and left in place for the reader that posted it, which decides
     * by it whether the failure may be passed over. */
    std::vector<TVgObject> ReadThrough(const Bytes &bytes, std::vector<PostRecord> *errors = nullptr) {
        return Reading(bytes, errors, [this](std::vector<TVgObject> &roots) {
            for (int reads = 0; reads < 50 && !ZiFile_IsEndOfFile(file); ++reads)
                if (TVgObject object = ZiFile_ReadObject(file))
                    roots.push_back(Own(object));
                else if (ZiFile_SkipObject(file) != kVgSuccess)
                    break;
        });
    }
    /* The first root object of the bytes, or none, with every error its
     * read posted (the end of the file is not looked for). */
    std::vector<TVgObject> ReadFirst(const Bytes &bytes, std::vector<PostRecord> *errors) {
        return Reading(bytes, errors, [this](std::vector<TVgObject> &roots) {
            if (TVgObject object = ZiFile_ReadObject(file)) roots.push_back(Own(object));
        });
    }
    template <typename Reads>
    std::vector<TVgObject> Reading(const Bytes &bytes, std::vector<PostRecord> *errors, Reads reads) {
        delete log;
        log = nullptr;
        static std::vector<PostRecord> *gErrors;
        std::vector<PostRecord> posted;
        gErrors = &posted;
        ZiError_Register(
            [](int32_t, int32_t, int32_t) {
                const TVgErrorGroupRecord &r = ZgErrorClient.errGroup[ZcErrorGroup_Error];
                gErrors->push_back({r.last, r.message ? r.message : ""});
                ZiErrorManager_Get(ZcErrorGroup_Error, nullptr);
            },
            0);
        std::vector<TVgObject> roots;
        EXPECT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
        if (ZiFile_OpenRead(file, nullptr) == kVgSuccess) {
            reads(roots);
            ZiFile_Close(file);
        }
        ZiError_Register(nullptr, 0);
        log = new PostLog;
        if (errors) *errors = posted;
        return roots;
    }

    /* A random mesh over small whole coordinates (exact in text): faces of
     * 3 to 6 distinct vertices with no vertex pair on more than two
     * faces, some turned into holes of others, and sets from a pool of
     * tags on some vertices, faces, corners and edges. Edited, it is at
     * times built with its updates delayed and has a face taken out, so
     * that its faces were not made in the order they are listed. */
    TVgObject RandomMesh(std::mt19937 &rng, bool edited = false) {
        TVgObject mesh = Own(ZiMesh_New());
        std::uniform_int_distribution<int> coordinate(-4, 4), percent(0, 99);
        const bool delayed = edited && percent(rng) < 50;
        if (delayed) ZiMesh_DelayUpdates(mesh);
        const int numVertices = 4 + (int)(rng() % 12);
        std::vector<TVgMeshNode *> vertices;
        for (int i = 0; i < numVertices; ++i)
            vertices.push_back(Vertex(mesh, (float)coordinate(rng), (float)coordinate(rng), (float)coordinate(rng)));
        std::map<std::pair<int, int>, int> uses;
        std::vector<TVgMeshNode *> faces;
        for (int tries = 0; tries < 30; ++tries) {
            std::vector<int> order(numVertices);
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), rng);
            order.resize(std::min(numVertices, 3 + (int)(rng() % 4)));
            bool free = true;
            for (size_t i = 0; i < order.size(); ++i) {
                const int a = order[i], b = order[(i + 1) % order.size()];
                free = free && uses[{std::min(a, b), std::max(a, b)}] < 2;
            }
            if (!free) continue;
            for (size_t i = 0; i < order.size(); ++i) {
                const int a = order[i], b = order[(i + 1) % order.size()];
                ++uses[{std::min(a, b), std::max(a, b)}];
            }
            std::vector<TVgMeshNode *> cycle;
            for (int i : order) cycle.push_back(vertices[i]);
            faces.push_back(ZiMesh_FaceNew(mesh, (uint32_t)cycle.size(), cycle.data(), nullptr));
            EXPECT_NE(faces.back(), nullptr);
        }
        /* a hole shares no vertex with its face: the record could not tell
         * a corner of the one from a corner of the other */
        const auto vertexSet = [](TVgMeshNode *f) {
            std::set<TVgMeshNode *> out;
            TVgMeshIterator it;
            for (TVgMeshNode *v = ZiMesh_FirstFaceVertex(f, &it); v; v = ZiMesh_NextFaceVertex(&it)) out.insert(v);
            return out;
        };
        for (int holes = (int)(rng() % 3), tries = 0; holes > 0 && faces.size() > 2 && tries < 20; ++tries) {
            const size_t hole = rng() % faces.size();
            const size_t into = (hole + 1 + rng() % (faces.size() - 1)) % faces.size();
            const std::set<TVgMeshNode *> a = vertexSet(faces[hole]), b = vertexSet(faces[into]);
            if (std::any_of(a.begin(), a.end(), [&](TVgMeshNode *v) { return b.count(v) > 0; })) continue;
            EXPECT_NE(ZiMesh_FaceToContour(mesh, faces[into], faces[hole]), nullptr);
            faces.erase(faces.begin() + (long)hole);
            --holes;
        }
        if (edited && faces.size() > 2 && percent(rng) < 50) {
            const size_t gone = rng() % faces.size();
            EXPECT_EQ(ZiMesh_FaceDelete(mesh, faces[gone]), kVgSuccess);
            faces.erase(faces.begin() + (long)gone);
        }
        if (delayed) ZiMesh_ResumeUpdates(mesh);
        AddSets(mesh, vertices, faces, rng);
        return mesh;
    }
    /* Sets from a pool of tags on some of the vertices and faces, on some
     * corners and edges, and at times on the mesh. */
    void AddSets(TVgObject mesh, const std::vector<TVgMeshNode *> &vertices, const std::vector<TVgMeshNode *> &faces,
                 std::mt19937 &rng) {
        std::uniform_int_distribution<int> percent(0, 99);
        std::vector<TVgObject> pool;
        for (int t = 1; t <= 5; ++t) pool.push_back(Set((float)t));
        const int vertexShare = percent(rng), faceShare = percent(rng);
        for (TVgMeshNode *v : vertices)
            if (percent(rng) < vertexShare) ZiMesh_SetVertexAttributeSet(mesh, v, pool[rng() % pool.size()]);
        for (TVgMeshNode *f : faces)
            if (percent(rng) < faceShare) ZiMesh_SetFaceAttributeSet(mesh, f, pool[rng() % pool.size()]);
        for (TVgMeshNode *f : faces) {
            TVgMeshIterator it;
            for (TVgMeshNode *v = ZiMesh_FirstFaceVertex(f, &it); v; v = ZiMesh_NextFaceVertex(&it))
                if (percent(rng) < 20) ZiMesh_CornerSetAttributeSet(mesh, v, f, pool[rng() % pool.size()]);
        }
        TVgMeshIterator it;
        for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(mesh, &it); e; e = ZiMesh_NextMeshEdge(&it))
            if (percent(rng) < 25) ZiMesh_SetEdgeAttributeSet(mesh, e, pool[rng() % pool.size()]);
        if (percent(rng) < 50) ZiMesh_SetAttributeSet(mesh, pool[0]);
    }

    /* A mesh read from a record of random faces, each the way round the
     * record gives it (no vertex pair on more than two), so that faces
     * sharing an edge disagree as often as not; with sets as above. */
    TVgObject ReadRandomFaces(std::mt19937 &rng) {
        std::uniform_int_distribution<int> coordinate(-4, 4);
        std::vector<TVgPoint3D> points(4 + rng() % 8);
        for (TVgPoint3D &p : points) p = {(float)coordinate(rng), (float)coordinate(rng), (float)coordinate(rng)};
        std::map<std::pair<int32_t, int32_t>, int> uses;
        std::vector<std::vector<int32_t>> polygons;
        for (int tries = 0; tries < 16; ++tries) {
            std::vector<int32_t> order(points.size());
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), rng);
            order.resize(std::min(points.size(), 3 + (size_t)(rng() % 4)));
            const auto pair = [&](size_t i) {
                const int32_t a = order[i], b = order[(i + 1) % order.size()];
                return std::make_pair(std::min(a, b), std::max(a, b));
            };
            bool free = true;
            for (size_t i = 0; i < order.size(); ++i) free = free && uses[pair(i)] < 2;
            if (!free) continue;
            for (size_t i = 0; i < order.size(); ++i) ++uses[pair(i)];
            order.insert(order.begin(), (int32_t)order.size());
            polygons.push_back(order);
        }
        std::vector<PostRecord> errors;
        std::vector<TVgObject> roots =
            ReadFirst(HandMadeMesh(kText, points, (uint32_t)polygons.size(), 0, polygons), &errors);
        EXPECT_TRUE(errors.empty());
        if (roots.size() != 1) return nullptr;
        TVgObject mesh = roots[0];
        std::vector<TVgMeshNode *> vertices, faces;
        TVgMeshIterator it;
        for (TVgMeshNode *v = ZiMesh_FirstMeshVertex(mesh, &it); v; v = ZiMesh_NextMeshVertex(&it)) vertices.push_back(v);
        for (TVgMeshNode *f = ZiMesh_FirstMeshFace(mesh, &it); f; f = ZiMesh_NextMeshFace(&it)) faces.push_back(f);
        AddSets(mesh, vertices, faces, rng);
        return mesh;
    }

    /* A mesh record made by hand in the form, after this library's header:
     * the points, the two counts and the polygons, each a count (negated for
     * a hole) and its vertex numbers. */
    Bytes HandMadeMesh(Form form, const std::vector<TVgPoint3D> &points, uint32_t numFaces, uint32_t numContours,
                       const std::vector<std::vector<int32_t>> &polygons) {
        if (form == kText) {
            std::string body = "Mesh ( " + std::to_string(points.size());
            char number[32];
            for (const TVgPoint3D &p : points)
                for (float x : {p.x, p.y, p.z}) {
                    std::snprintf(number, sizeof number, " %g", x);
                    body += number;
                }
            body += " " + std::to_string(numFaces) + " " + std::to_string(numContours);
            for (const std::vector<int32_t> &polygon : polygons)
                for (int32_t n : polygon) body += " " + std::to_string(n);
            return TextFile(body + " )");
        }
        std::vector<uint32_t> words = {(uint32_t)points.size()};
        for (const TVgPoint3D &p : points)
            for (float x : {p.x, p.y, p.z}) {
                uint32_t w;
                memcpy(&w, &x, 4);
                words.push_back(w);
            }
        words.push_back(numFaces);
        words.push_back(numContours);
        for (const std::vector<int32_t> &polygon : polygons)
            for (int32_t n : polygon) words.push_back((uint32_t)n);
        const auto word = [form](uint32_t w) {
            return form == kSwapped ? BigWord(w) : Bytes{(uint8_t)w, (uint8_t)(w >> 8), (uint8_t)(w >> 16), (uint8_t)(w >> 24)};
        };
        Bytes out = Write({}, form) + word('mesh') + word(4 * (uint32_t)words.size());
        for (uint32_t w : words) out = out + word(w);
        return out;
    }
};

/* The square of side 4 with a hole of side 2 in its middle. */
TVgObject SquareWithHole(MeshRecordTest &t, TVgObject mesh) {
    const float outer[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, inner[4][2] = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
    std::vector<TVgMeshNode *> o, i;
    for (auto &p : outer) o.push_back(t.Vertex(mesh, p[0], p[1]));
    for (auto &p : inner) i.push_back(t.Vertex(mesh, p[0], p[1]));
    TVgMeshNode *face = ZiMesh_FaceNew(mesh, 4, o.data(), nullptr);
    ZiMesh_FaceToContour(mesh, face, ZiMesh_FaceNew(mesh, 4, i.data(), nullptr));
    return mesh;
}

TEST_F(MeshRecordTest, ASquareWithASquareHoleIsItsRecordByteForByteAndCommentsItsNumbersInText) {
    TVgObject mesh = SquareWithHole(*this, Own(ZiMesh_New()));
    Bytes expected = Words({8});
    for (float p : {0, 0, 4, 0, 4, 4, 0, 4, 1, 1, 1, 3, 3, 3, 3, 1}) {
        expected = expected + Float(p);
        if (expected.size() % 12 == 0) expected = expected + BigWord(0);
    }
    expected = expected + Words({1, 1, 4, 0, 1, 2, 3, (uint32_t)-4, 4, 5, 6, 7});
    ASSERT_EQ(expected.size(), 148u);
    const Bytes file = Write({mesh}, kSwapped);
    EXPECT_EQ(Bytes(file.begin() + 24, file.end()), Record('mesh', expected)) << "no list, corners or edges follow";

    const std::string text = Text(Write({mesh}, kText));
    for (const char *comment : {"8 # nVertices", "# 7\n", "1 # nFaces", "1 # nContours", "3 # 0\n", "7 # 0 contour\n"})
        EXPECT_NE(text.find(comment), std::string::npos) << comment << " in\n" << text;

    for (Form form : kForms) {
        TVgObject read = RoundTrip(mesh, form);
        ASSERT_NE(read, nullptr) << FormName(form);
        EXPECT_TRUE(MeshInNumbers(read) == MeshInNumbers(mesh)) << FormName(form);
        uint32_t contours = 0;
        TVgMeshIterator it;
        ZiMesh_GetFaceNumContours(read, ZiMesh_FirstMeshFace(read, &it), &contours);
        EXPECT_EQ(contours, 2u);
    }
}

/* Two faces, the second with two holes, and a face of 40 vertices. */
TEST_F(MeshRecordTest, HolesFollowTheirFaceAndALongFaceReadsWhole) {
    TVgObject mesh = Own(ZiMesh_New());
    std::vector<TVgMeshNode *> v;
    for (int i = 0; i < 40; ++i)
        v.push_back(Vertex(mesh, (float)std::cos(i * M_PI / 20) * 10, (float)std::sin(i * M_PI / 20) * 10));
    auto face = [&](std::vector<int> at) {
        std::vector<TVgMeshNode *> cycle;
        for (int i : at) cycle.push_back(v[i]);
        return ZiMesh_FaceNew(mesh, (uint32_t)cycle.size(), cycle.data(), nullptr);
    };
    face({0, 5, 10});
    TVgMeshNode *second = face({1, 11, 21, 31});
    ZiMesh_FaceToContour(mesh, second, face({2, 3, 4}));
    ZiMesh_FaceToContour(mesh, second, face({12, 13, 14}));
    std::vector<int> all(40);
    std::iota(all.rbegin(), all.rend(), 0);
    face(all);
    const std::string layout = Layout(Write({mesh}, kHost), true);
    EXPECT_NE(layout.find(",3,2,"), std::string::npos) << "numFaces 3, numContours 2: " << layout;
    for (Form form : kForms) {
        TVgObject read = RoundTrip(mesh, form);
        ASSERT_NE(read, nullptr) << FormName(form);
        EXPECT_TRUE(MeshInNumbers(read) == MeshInNumbers(mesh)) << FormName(form);
    }
}

TEST_F(MeshRecordTest, RandomMeshesWithEveryKindOfSetTravelAndRewriteIdentically) {
    std::mt19937 rng(26);
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        TVgObject mesh = RandomMesh(rng);
        const Described shape = MeshInNumbers(mesh);
        const std::string sets = SetsInNumbers(mesh, Tag);
        for (Form form : kForms) {
            const Bytes written = Write({mesh}, form);
            std::vector<TVgObject> roots = Read(written);
            ASSERT_EQ(roots.size(), 1u) << FormName(form);
            TVgObject read = roots[0];
            ASSERT_TRUE(ZiMesh_CheckRings(read));
            EXPECT_TRUE(MeshInNumbers(read) == shape) << FormName(form);
            EXPECT_EQ(SetsInNumbers(read, Tag), sets) << FormName(form);
            TVgObject meshSet = nullptr, readSet = nullptr;
            ZiMesh_GetAttributeSet(mesh, &meshSet);
            ZiMesh_GetAttributeSet(read, &readSet);
            EXPECT_EQ(readSet != nullptr, meshSet != nullptr);
            if (readSet && meshSet) {
                EXPECT_EQ(Tag(readSet), Tag(meshSet));
            }
            for (TVgObject s : {meshSet, readSet})
                if (s) ZiObject_Dispose(s);
            const Bytes again = Write({read}, form);
            if (form == kText)
                EXPECT_EQ(WithoutLabelCounter(again), WithoutLabelCounter(written));
            else
                EXPECT_TRUE(again == written) << FormName(form);
        }
    }
}

/* Random meshes, some made with their updates delayed and a face taken
 * out after, some read from records whose faces disagree across their
 * edges, their parts at times not orientable, each duplicated: the copy is
 * the source by every getter, each face the way round the source holds
 * it, each edge's ends and sides in the source's order and each fan walked
 * as the source's, every set in its place; it draws the source's picture
 * and writes the file the source writes in every form. */
TEST_F(MeshRecordTest, ADuplicateIsItsSourceByTheGettersAndWritesTheSameFile) {
    std::mt19937 rng(52);
    int notOrientable = 0;
    for (int run = 0; run < 60; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        TVgObject mesh = run % 2 ? RandomMesh(rng, true) : ReadRandomFaces(rng);
        ASSERT_NE(mesh, nullptr);
        TVgBoolean orientable = kVgTrue;
        ZiMesh_GetOrientable(mesh, &orientable);
        notOrientable += orientable == kVgFalse;
        TVgObject copy = Own(ZiObjectHierarchy_DuplicateObject(mesh));
        ASSERT_NE(copy, nullptr);
        ASSERT_TRUE(ZiMesh_CheckRings(copy));
        const Described shape = MeshInNumbers(mesh);
        const Described copied = MeshInNumbers(copy);
        EXPECT_EQ(copied.faces, shape.faces);
        EXPECT_TRUE(copied == shape);
        EXPECT_TRUE(MeshWalked(copy) == MeshWalked(mesh));
        EXPECT_EQ(SetsInNumbers(copy, Tag), SetsInNumbers(mesh, Tag));
        EXPECT_EQ(PixelsApart(WireFramePicture(copy, 6), WireFramePicture(mesh, 6)), 0u);
        TVgBoolean copyOrientable = kVgTrue;
        ZiMesh_GetOrientable(copy, &copyOrientable);
        EXPECT_EQ(copyOrientable, orientable);
        for (Form form : kForms) {
            const Bytes written = Write({mesh}, form), again = Write({copy}, form);
            if (form == kText)
                EXPECT_EQ(WithoutLabelCounter(again), WithoutLabelCounter(written));
            else
                EXPECT_TRUE(again == written) << FormName(form);
        }
        /* the same face added to both, which orients their parts alike */
        std::vector<uint32_t> at(shape.points.size());
        std::iota(at.begin(), at.end(), 0);
        std::shuffle(at.begin(), at.end(), rng);
        for (TVgObject m : {mesh, copy}) {
            std::vector<TVgMeshNode *> all, cycle;
            TVgMeshIterator it;
            for (TVgMeshNode *v = ZiMesh_FirstMeshVertex(m, &it); v; v = ZiMesh_NextMeshVertex(&it)) all.push_back(v);
            for (int k = 0; k < 3; ++k) cycle.push_back(all[at[k]]);
            ASSERT_NE(ZiMesh_FaceNew(m, 3, cycle.data(), nullptr), nullptr);
            ZiMesh_UpdateIndices(ZiMesh_GetPrivate(m)); /* the update listed the parts anew */
        }
        EXPECT_TRUE(MeshInNumbers(copy) == MeshInNumbers(mesh)) << "after a face added";
        EXPECT_TRUE(MeshWalked(copy) == MeshWalked(mesh)) << "after a face added";
        EXPECT_EQ(PixelsApart(WireFramePicture(copy, 6), WireFramePicture(mesh, 6)), 0u) << "after a face added";
    }
    EXPECT_GT(notOrientable, 0) << "some parts cannot be oriented";
}

TEST_F(MeshRecordTest, AnExcludedVertexListPutsItsSetsOnTheVerticesItDoesNotName) {
    TVgObject mesh = Own(ZiMesh_New());
    std::vector<TVgMeshNode *> v;
    for (int i = 0; i < 5; ++i) v.push_back(Vertex(mesh, (float)i, (float)(i % 2)));
    ZiMesh_FaceNew(mesh, 5, v.data(), nullptr);
    for (int i : {0, 2, 4}) ZiMesh_SetVertexAttributeSet(mesh, v[i], Set((float)(10 + i)));
    const std::string layout = Layout(Write({mesh}, kSwapped), true);
    EXPECT_NE(layout.find("vasl:20=5,1,2,1,3 "), std::string::npos) << layout;
    TVgObject read = RoundTrip(mesh, kSwapped);
    ASSERT_NE(read, nullptr);
    MeshInNumbers(read);
    EXPECT_EQ(SetsInNumbers(read, Tag), "v0=10 v2=12 v4=14 ");
}

TEST_F(MeshRecordTest, AnEdgeEntryNamingNoEdgeDropsItsSetAndKeepsTheOthersInStep) {
    TVgObject mesh = Own(ZiMesh_New());
    std::vector<TVgMeshNode *> v;
    for (int i = 0; i < 4; ++i) v.push_back(Vertex(mesh, (float)(i == 1 || i == 2), (float)(i >= 2)));
    ZiMesh_FaceNew(mesh, 4, v.data(), nullptr);
    TVgMeshIterator it;
    int k = 0;
    for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(mesh, &it); e; e = ZiMesh_NextMeshEdge(&it))
        ZiMesh_SetEdgeAttributeSet(mesh, e, Set((float)++k));
    MeshInNumbers(mesh);
    const std::string sets = SetsInNumbers(mesh, Tag);
    ASSERT_EQ(sets.substr(0, 5), "e0-1=") << sets;
    Bytes file = Write({mesh}, kSwapped);
    const size_t edges = DataOf(file, 'edge');
    ASSERT_NE(edges, 0u);
    Patch(file, edges + 8, 2); /* the first entry names 0 and 2, a diagonal */
    std::vector<TVgObject> roots = Read(file);
    ASSERT_EQ(roots.size(), 1u);
    MeshInNumbers(roots[0]);
    EXPECT_EQ(SetsInNumbers(roots[0], Tag), sets.substr(7)) << "the other edges keep their own sets";
}

/* Each hostile record posts its error; the readers make nothing of a
 * record they refuse, a mesh whose sub-objects are refused keeps what came
 * before, and the file reads on. */
TEST_F(MeshRecordTest, HostileCountsAndNumbersPostTheirErrorsAndTheFileReadsOn) {
    const Bytes header = Write({}, kSwapped);
    const Bytes triangle = Triangle() + Words({1, 0, 3, 0, 1, 2});
    const uint32_t huge = 0x40000000;
    struct Case {
        const char *what;
        Bytes body;
        int32_t code;
        const char *text;
        bool meshRead;
    };
    const Case cases[] = {
        {"vertices", Record('mesh', Words({huge})), kVgErrorReadFailed, "Record too short for its counts", false},
        {"faces", Record('mesh', Triangle() + Words({huge, 0})), kVgErrorReadFailed, "Record too short for its counts",
         false},
        {"contours", Record('mesh', Triangle() + Words({1, 0xFFFFFFFF, 3, 0, 1, 2})), kVgErrorReadFailed,
         "Record too short for its counts", false},
        {"a polygon's count", Record('mesh', Triangle() + Words({1, 0, 0x7FFFFFFF, 0, 1, 2})), kVgErrorReadFailed,
         "Record too short for its counts", false},
        {"a count with no size", Record('mesh', Triangle() + Words({1, 0, 0x80000000, 0, 1, 2})),
         kVgErrorInconsistentFileData, "Invalid mesh face", false},
        {"a face of two", Record('mesh', Triangle() + Words({1, 0, 2, 0, 1, 0})), kVgErrorInconsistentFileData,
         "Invalid mesh face", false},
        {"a vertex number past the vertices", Record('mesh', Triangle() + Words({1, 0, 3, 0, 1, 3})),
         kVgErrorInconsistentFileData, "Mesh face index out of range", false},
        {"a face past the faces", Record('mesh', Triangle() + Words({1, 1, 3, 0, 1, 2, 3, 2, 1, 0})),
         kVgErrorInconsistentFileData, "Mesh face index out of range", false},
        {"a hole before any face", Record('mesh', Triangle() + Words({1, 1, (uint32_t)-3, 0, 1, 2, 3, 0, 2, 1})),
         kVgErrorInconsistentFileData, "First face in Mesh is a hole", true},
        {"corners", Container(Record('mesh', triangle), Record('crnr', Words({huge}))), kVgErrorReadFailed,
         "Record too short for its counts", true},
        {"a corner's faces", Container(Record('mesh', triangle), Record('crnr', Words({1, 0, huge}))),
         kVgErrorReadFailed, "Record too short for its counts", true},
        {"a corner past the vertices", Container(Record('mesh', triangle), Record('crnr', Words({1, 3, 1, 0}))),
         kVgErrorInconsistentFileData, "Mesh face index out of range", true},
        {"a corner past the faces", Container(Record('mesh', triangle), Record('crnr', Words({1, 0, 1, 1}))),
         kVgErrorInconsistentFileData, "Mesh face index out of range", true},
        {"edges", Container(Record('mesh', triangle), Record('edge', Words({huge}))), kVgErrorReadFailed,
         "Record too short for its counts", true},
        {"an edge past the vertices", Container(Record('mesh', triangle), Record('edge', Words({1, 0, 9}))),
         kVgErrorInconsistentFileData, "Invalid mesh edges data", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PostRecord> errors;
        std::vector<TVgObject> roots = ReadThrough(header + c.body + String("next"), &errors);
        EXPECT_TRUE(Posted(errors, c.code, c.text));
        ASSERT_EQ(roots.size(), c.meshRead ? 2u : 1u);
        if (c.meshRead) {
            EXPECT_TRUE(ZiMesh_CheckRings(roots[0]));
        }
        uint32_t length = 0;
        EXPECT_EQ(VgCString_GetLength(roots.back(), &length), kVgSuccess) << "the file reads on";
    }
}

/* Every cut of a file holding every kind of record posts an error, the cut
 * right after a binary file's header included: that header names the table
 * of contents the mesh's shared sets need, which the cut file lacks. A mesh
 * read from a cut or damaged file is sound (the sanitizers catch a leak or a
 * stray access). */
TEST_F(MeshRecordTest, CutsAndFlippedBytesPostErrorsAndLeaveSoundMeshesOrNone) {
    std::mt19937 rng(7);
    TVgObject mesh = nullptr;
    for (;;) {
        mesh = RandomMesh(rng);
        uint32_t corners = 0;
        ZiMesh_GetNumCorners(mesh, &corners);
        const std::string sets = SetsInNumbers(mesh, Tag);
        if (corners && sets.find("v") != std::string::npos && sets.find("f") != std::string::npos &&
            sets.find("e") != std::string::npos)
            break;
    }
    for (Form form : {kSwapped, kText}) {
        const Bytes whole = Write({mesh}, form);
        size_t end = whole.size();
        while (std::isspace(whole[end - 1])) --end;
        for (size_t cut = 0; cut < end; cut += form == kText ? 5 : 1) {
            std::vector<PostRecord> errors;
            std::vector<TVgObject> roots = ReadThrough(Bytes(whole.begin(), whole.begin() + (long)cut), &errors);
            const bool headerOnly = form != kText && cut == 24;
            EXPECT_FALSE(errors.empty()) << FormName(form) << " cut at " << cut;
            EXPECT_TRUE(!headerOnly || roots.empty());
            DisposeChecked(roots);
        }
        for (int flip = 0; flip < 300; ++flip) {
            Bytes damaged = whole;
            for (int k = 1 + (int)(rng() % 3); k > 0; --k) damaged[24 + rng() % (damaged.size() - 24)] ^= 1u << (rng() % 8);
            std::vector<TVgObject> roots = ReadThrough(damaged);
            DisposeChecked(roots);
        }
    }
}

/* A record whose face list begins with a hole, in every form, the face
 * after it running along their shared edge against the hole's way or with
 * it: the hole is posted and stays a face of its own, the mesh counts and
 * lists both faces as the record gives them (the hole's after the faces the
 * record numbers), and writes them back to a file that reads again with no
 * post. */
TEST_F(MeshRecordTest, AHoleBeforeAnyFaceStaysAFaceOfItsOwnInEveryForm) {
    const std::vector<TVgPoint3D> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, -1, 0}};
    const std::vector<int32_t> hole = {-3, 0, 1, 2};
    const auto check = [&](const std::vector<int32_t> &second, Form form) {
        SCOPED_TRACE(std::string(second[1] == 1 ? "against the hole, " : "with the hole, ") + FormName(form));
        std::vector<PostRecord> errors;
        std::vector<TVgObject> roots = ReadFirst(HandMadeMesh(form, points, 2, 0, {hole, second}), &errors);
        ASSERT_EQ(roots.size(), 1u);
        EXPECT_TRUE(Posted(errors, kVgErrorInconsistentFileData, "First face in Mesh is a hole"));
        EXPECT_EQ(errors.size(), 1u);
        TVgObject read = roots[0];
        EXPECT_TRUE(ZiMesh_CheckRings(read));
        uint32_t numFaces = 0;
        ASSERT_EQ(ZiMesh_GetNumFaces(read, &numFaces), kVgSuccess);
        EXPECT_EQ(numFaces, 2u);
        const std::vector<std::vector<std::vector<uint32_t>>> expected = {
            {{(uint32_t)second[1], (uint32_t)second[2], (uint32_t)second[3]}}, {{0, 1, 2}}};
        EXPECT_EQ(MeshInNumbers(read).faces, expected);

        std::vector<PostRecord> again;
        std::vector<TVgObject> reread = ReadFirst(Write({read}, form), &again);
        ASSERT_EQ(reread.size(), 1u);
        EXPECT_TRUE(again.empty()) << again[0].text;
        EXPECT_EQ(MeshInNumbers(reread[0]).faces, expected);
    };
    for (const std::vector<int32_t> &second : {std::vector<int32_t>{3, 1, 0, 3}, std::vector<int32_t>{3, 0, 1, 3}})
        for (Form form : kForms) check(second, form);
}

/* The edges two faces run along the same way, each such pair disagreeing
 * in orientation. */
int SameWayEdges(TVgObject mesh) {
    std::map<TVgMeshEdgeRecord *, std::vector<TVgMeshNode *>> starts;
    TVgMeshIterator it;
    for (TVgMeshNode *f = ZiMesh_FirstMeshFace(mesh, &it); f; f = ZiMesh_NextMeshFace(&it))
        for (TVgMeshRing *c = f->rings; c; c = c->next) {
            TVgMeshEdgeRef x = c->edge;
            do {
                starts[x.record].push_back(ZiMesh_OriginRing(ZiMesh_Rot(x))->owner);
                x = ZiMesh_Onext(x);
            } while (!ZiMeshEdgeRef_Equal(x, c->edge));
        }
    int n = 0;
    for (const auto &entry : starts) n += entry.second.size() == 2 && entry.second[0] == entry.second[1];
    return n;
}

/* Three triangles on one pair of vertices, made by a caller: the first two
 * share an edge and the third, running along the pair the way the first
 * does, gets an edge of its own. The file lists them in the order they
 * were made, so in every form the read makes the same edges, no two faces
 * disagreeing, and writes the same file again. A file made by hand that
 * lists the third first has the reader join it with the first through
 * their common edge, the two disagreeing: the read gives back each face as
 * the file stores it and writes that file again, and the caller's next
 * edit of that part orients it as it does any mesh's. */
TEST_F(MeshRecordTest, FacesThatDisagreeAcrossAnEdgeReadAsTheFileStoresThem) {
    TVgObject mesh = Own(VgMesh_New());
    const TVgPoint3D p[5] = {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, -1, 0}, {1, 0, 1}};
    TVgMeshVertex v[5];
    for (int i = 0; i < 5; ++i) {
        const TVgVertex3D data = {p[i], nullptr};
        v[i] = VgMesh_VertexNew(mesh, &data);
    }
    for (const auto &f : {std::array<int, 3>{0, 1, 2}, {1, 0, 3}, {0, 1, 4}}) {
        const TVgMeshVertex cycle[3] = {v[f[0]], v[f[1]], v[f[2]]};
        ASSERT_NE(VgMesh_FaceNew(mesh, 3, cycle, nullptr), nullptr);
    }
    ASSERT_EQ(SameWayEdges(mesh), 0);
    const Described shape = MeshInNumbers(mesh);
    for (Form form : kForms) {
        SCOPED_TRACE(FormName(form));
        const Bytes written = Write({mesh}, form);
        std::vector<TVgObject> roots = Read(written);
        ASSERT_EQ(roots.size(), 1u);
        EXPECT_TRUE(ZiMesh_CheckRings(roots[0]));
        EXPECT_TRUE(MeshInNumbers(roots[0]) == shape);
        EXPECT_EQ(SameWayEdges(roots[0]), 0);
        const Bytes again = Write({roots[0]}, form);
        if (form == kText)
            EXPECT_EQ(WithoutLabelCounter(again), WithoutLabelCounter(written));
        else
            EXPECT_TRUE(again == written);
    }

    /* the third face first, then the two that share an edge */
    std::string text = "Mesh ( 5";
    for (const TVgPoint3D &q : p)
        for (float x : {q.x, q.y, q.z}) text += " " + std::to_string((int)x);
    text += " 3 0 3 0 1 4 3 0 1 2 3 1 0 3 )";
    const Bytes file = TextFile(text);
    std::vector<TVgObject> roots = Read(file);
    ASSERT_EQ(roots.size(), 1u);
    TVgObject read = roots[0];
    EXPECT_TRUE(ZiMesh_CheckRings(read));
    EXPECT_EQ(SameWayEdges(read), 1) << "the file's first two faces share an edge";
    const Described stored = MeshInNumbers(read);
    for (Form form : kForms) {
        SCOPED_TRACE(FormName(form));
        const Bytes written = Write({read}, form);
        std::vector<TVgObject> again = Read(written);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_TRUE(MeshInNumbers(again[0]) == stored);
        EXPECT_EQ(SameWayEdges(again[0]), 1);
        const Bytes rewritten = Write({again[0]}, form);
        if (form == kText)
            EXPECT_EQ(WithoutLabelCounter(rewritten), WithoutLabelCounter(written));
        else
            EXPECT_TRUE(rewritten == written);
    }

    /* a face along a free side of the file's first face joins the part
     * whose faces disagree */
    TVgMeshIterator it;
    TVgMeshNode *first = ZiMesh_FirstMeshFace(read, &it);
    std::vector<TVgMeshNode *> corners;
    for (TVgMeshNode *x = ZiMesh_FirstFaceVertex(first, &it); x; x = ZiMesh_NextFaceVertex(&it)) corners.push_back(x);
    TVgMeshNode *far = nullptr;
    for (TVgMeshNode *x = ZiMesh_FirstMeshVertex(read, &it); x; x = ZiMesh_NextMeshVertex(&it))
        if (std::find(corners.begin(), corners.end(), x) == corners.end()) far = x;
    const TVgMeshVertex cycle[3] = {ZiMesh_VertexHandle(corners[2]), ZiMesh_VertexHandle(corners[1]),
                                    ZiMesh_VertexHandle(far)};
    ASSERT_NE(VgMesh_FaceNew(read, 3, cycle, nullptr), nullptr);
    EXPECT_EQ(SameWayEdges(read), 0);
}

}  // namespace

/* A face turned into a hole of a face it shares two vertices with, both
 * with a corner at p: the mesh keeps one corner a pair, and every form
 * reads back each corner it holds. */
TEST_F(MeshRecordTest, AHoleSharingVerticesWithItsFaceTravelsWithEveryCorner) {
    TVgObject mesh = Own(VgMesh_New());
    TVgVertex3D data[4] = {{{0, 3, 0}, nullptr}, {{0, -3, 0}, nullptr}, {{2, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}};
    TVgMeshVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = VgMesh_VertexNew(mesh, &data[i]);
    const TVgMeshVertex outlineVertices[3] = {v[0], v[1], v[2]}, holeVertices[3] = {v[0], v[3], v[1]};
    TVgMeshFace outline = VgMesh_FaceNew(mesh, 3, outlineVertices, nullptr);
    TVgMeshFace hole = VgMesh_FaceNew(mesh, 3, holeVertices, nullptr);
    ASSERT_TRUE(outline && hole);
    ASSERT_EQ(VgMesh_SetCornerAttributeSet(mesh, v[0], outline, Set(1)), kVgSuccess);
    ASSERT_EQ(VgMesh_SetCornerAttributeSet(mesh, v[0], hole, Set(2)), kVgSuccess);
    ASSERT_EQ(VgMesh_SetCornerAttributeSet(mesh, v[1], hole, Set(3)), kVgSuccess);
    ASSERT_NE(VgMesh_FaceToContour(mesh, outline, hole), nullptr);
    uint32_t corners = 0;
    ASSERT_EQ(VgMesh_GetNumCorners(mesh, &corners), kVgSuccess);
    EXPECT_EQ(corners, 2u) << "the outline's corner at p kept, the hole's released";
    const Described shape = MeshInNumbers(mesh);
    const std::string sets = SetsInNumbers(mesh, Tag);
    uint32_t p = 0, q = 0;
    ASSERT_EQ(VgMesh_GetVertexIndex(mesh, v[0], &p), kVgSuccess);
    ASSERT_EQ(VgMesh_GetVertexIndex(mesh, v[1], &q), kVgSuccess);
    const std::string atP = "c" + std::to_string(p) + "/0=1 ", atQ = "c" + std::to_string(q) + "/0=3 ";
    EXPECT_EQ(sets, p < q ? atP + atQ : atQ + atP);
    for (Form form : kForms) {
        TVgObject read = RoundTrip(mesh, form);
        ASSERT_NE(read, nullptr) << FormName(form);
        EXPECT_TRUE(MeshInNumbers(read) == shape) << FormName(form);
        EXPECT_EQ(SetsInNumbers(read, Tag), sets) << FormName(form);
    }
}
/* A triangle mesh whose face set, or the set of one of its corners, holds
 * beside a colour a record of a kind no class claims, in text and in
 * binary: it reads as an unknown object the set keeps; drawing the mesh
 * with the wireframe renderer leaves no reference of its own on it once the
 * mesh's cache goes, the set still holds it and the mesh writes it back. */
TEST_F(MeshRecordTest, AnUnknownElementOfAFaceOrCornerSetKeepsNoReferenceFromADraw) {
    const uint32_t kUnknownType = 'nsel';
    uint32_t pixels[32 * 32];
    TVgPixmapDrawContextData context = {};
    context.pixmap = {pixels, 32, 32, 32 * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    TVgOrthographicCameraData camera = {};
    camera.cameraData.placement = {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}};
    camera.cameraData.range = {1, 20};
    camera.cameraData.viewPort = {{-1, 1}, 2, 2};
    camera.left = -1, camera.top = 2, camera.right = 2, camera.bottom = -1;
    TVgObject view = Own(VgView_New());
    ASSERT_EQ(VgView_SetDrawContext(view, Own(VgPixmapDrawContext_New(&context))), kVgSuccess);
    ASSERT_EQ(VgView_SetRenderer(view, Own(VgRenderer_NewFromType(kVgRendererTypeWireFrame))), kVgSuccess);
    ASSERT_EQ(VgView_SetCamera(view, Own(VgOrthographicCamera_New(&camera))), kVgSuccess);

    for (bool corner : {false, true})
        for (Form form : {kText, kSwapped}) {
            SCOPED_TRACE(std::string(corner ? "corner set, " : "face set, ") + FormName(form));
            TVgObject mesh = Own(ZiMesh_New());
            std::vector<TVgMeshNode *> v = {Vertex(mesh, 0, 0), Vertex(mesh, 1, 0), Vertex(mesh, 0, 1)};
            TVgMeshNode *face = ZiMesh_FaceNew(mesh, 3, v.data(), nullptr);
            TVgObject set = Set(0.5f);
            const TVgColorRGB grey = {0.5f, 0.5f, 0.5f};
            ASSERT_EQ(ZiAttributeSet_Add(set, kVgAttributeTypeSpecularColor, &grey), kVgSuccess);
            ASSERT_EQ(corner ? ZiMesh_CornerSetAttributeSet(mesh, v[1], face, set)
                             : ZiMesh_SetFaceAttributeSet(mesh, face, set),
                      kVgSuccess);
            /* the specular colour's record renamed to a kind nobody knows */
            Bytes bytes = Write({mesh}, form);
            if (form == kText) {
                std::string text = Text(bytes);
                const size_t at = text.find("SpecularColor ( 0.5 0.5 0.5 )");
                ASSERT_NE(at, std::string::npos) << text;
                text.replace(at, 13, "NoSuchElement");
                bytes.assign(text.begin(), text.end());
            } else {
                const Bytes type = BigWord('kspc');
                auto at = std::search(bytes.begin(), bytes.end(), type.begin(), type.end());
                ASSERT_NE(at, bytes.end());
                const Bytes unknown = BigWord(kUnknownType);
                std::copy(unknown.begin(), unknown.end(), at);
            }
            std::vector<TVgObject> roots = Read(bytes);
            ASSERT_EQ(roots.size(), 1u);
            TVgObject read = roots[0];
            TVgMeshIterator it;
            TVgMeshNode *readFace = ZiMesh_FirstMeshFace(read, &it);
            TVgMeshNode *readVertex = nullptr;
            for (TVgMeshNode *x = ZiMesh_FirstMeshVertex(read, &it); x; x = ZiMesh_NextMeshVertex(&it))
                if (x->point.x == 1) readVertex = x;
            TVgObject readSet = nullptr, unknown = nullptr;
            ASSERT_EQ(corner ? ZiMesh_CornerGetAttributeSet(read, readVertex, readFace, &readSet)
                             : ZiMesh_GetFaceAttributeSet(read, readFace, &readSet),
                      kVgSuccess);
            ASSERT_NE(readSet, nullptr);
            ASSERT_EQ(ZiSet_Get(readSet, kVgElementTypeUnknown, &unknown), kVgSuccess);
            ASSERT_NE(unknown, nullptr);
            EXPECT_TRUE(form == kText ? ZiUnknownText_IsUnknownText(unknown) : ZiUnknownBinary_IsUnknownBinary(unknown));
            const uint32_t held = ZiShared_GetPrivate(unknown)->refCount; /* the set's and ours */

            for (int frame = 0; frame < 2; ++frame) {
                std::fill(std::begin(pixels), std::end(pixels), 0u);
                ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
                EXPECT_EQ(VgGeometry_Submit(read, view), kVgSuccess);
                ASSERT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
                EXPECT_GT(std::count_if(std::begin(pixels), std::end(pixels), [](uint32_t p) { return p != 0; }), 0);
            }
            ZiMesh_DiscardDecompositions(ZiMesh_GetPrivate(read));
            EXPECT_EQ(ZiShared_GetPrivate(unknown)->refCount, held) << "the cache gave back what it took";

            TVgObject again = nullptr;
            ASSERT_EQ(ZiSet_Get(readSet, kVgElementTypeUnknown, &again), kVgSuccess);
            EXPECT_EQ(again, unknown) << "the set keeps its unknown element";
            if (again) ZiObject_Dispose(again);
            const Bytes rewritten = Write({read}, form);
            if (form == kText) {
                EXPECT_NE(Text(rewritten).find("NoSuchElement ( 0.5 0.5 0.5"), std::string::npos) << Text(rewritten);
            } else {
                const Bytes record = Record(kUnknownType, Float(0.5f) + Float(0.5f) + Float(0.5f));
                EXPECT_NE(std::search(rewritten.begin(), rewritten.end(), record.begin(), record.end()), rewritten.end());
            }

            /* drawn again, then the mesh and the set let go */
            ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
            EXPECT_EQ(VgGeometry_Submit(read, view), kVgSuccess);
            ASSERT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
            ZiObject_Dispose(readSet);
            owned.erase(std::find(owned.begin(), owned.end(), read));
            ZiObject_Dispose(read);
            EXPECT_EQ(ZiShared_GetPrivate(unknown)->refCount, 1u) << "only this test's reference is left";
            ZiObject_Dispose(unknown);
        }
}

namespace {

const TVgFileMode kModes[] = {kVgFileModeNormal, kVgFileModeStream, kVgFileModeDatabase};

std::string ModeName(TVgFileMode mode) {
    return mode == kVgFileModeNormal ? "normal" : mode == kVgFileModeStream ? "stream" : "database";
}

/* The records at the top level of a file's first container (in text with
 * the blanks and label before each), and what comes before and after
 * them: put together in another order they make the file of a container
 * holding its records in that order. */
struct ContainerRecords {
    Bytes before, after;
    std::vector<Bytes> records;
    Bytes InOrder(const std::vector<size_t> &order) const {
        Bytes out = before;
        for (size_t i : order) out.insert(out.end(), records[i].begin(), records[i].end());
        out.insert(out.end(), after.begin(), after.end());
        return out;
    }
};

ContainerRecords FirstContainer(const Bytes &file, Form form) {
    ContainerRecords out;
    const auto span = [&](size_t from, size_t to) { return Bytes(file.begin() + (long)from, file.begin() + (long)to); };
    if (form != kText) {
        const bool swapped = file[0] == 'V';
        const auto word = [&](size_t at) {
            const uint32_t b0 = file[at], b1 = file[at + 1], b2 = file[at + 2], b3 = file[at + 3];
            return swapped ? b0 << 24 | b1 << 16 | b2 << 8 | b3 : b3 << 24 | b2 << 16 | b1 << 8 | b0;
        };
        EXPECT_EQ(word(24), (uint32_t)'cntr');
        const size_t end = 32 + word(28);
        out.before = span(0, 32);
        for (size_t at = 32; at < end; at += 8 + word(at + 4)) out.records.push_back(span(at, at + 8 + word(at + 4)));
        out.after = span(end, file.size());
        return out;
    }
    const std::string t(file.begin(), file.end());
    size_t at = t.find("Container (", t.find(")\n")) + std::string("Container (").size();
    out.before = span(0, at);
    for (;;) {
        size_t q = t.find_first_not_of(" \t\r\n", at);
        if (q == std::string::npos || t[q] == ')') break;
        int depth = 0;
        for (q = t.find('(', q); q < t.size(); ++q) {
            if (t[q] == '#') q = t.find('\n', q);
            if (t[q] == '"') q = t.find('"', q + 1);
            depth += t[q] == '(' ? 1 : t[q] == ')' ? -1 : 0;
            if (depth == 0) break;
        }
        out.records.push_back(span(at, ++q));
        at = q;
    }
    out.after = span(at, file.size());
    return out;
}

/* The records of a mesh's container: a square of two triangles, a set on a
 * vertex, a face, a corner and an edge and on the mesh itself, each its own
 * object. */
const std::string kMeshRecord = "Mesh ( 4 0 1 0 0 0 0 1 0 0 1 1 0 2 0 3 1 2 3 3 1 3 0 ) ";
const std::string kVertexSets =
    "Container ( VertexAttributeSetList ( 4 Include 1 2 ) Container ( AttributeSet ( ) DiffuseColor ( 2 0 0 ) ) ) ";
const std::string kFaceSets =
    "Container ( FaceAttributeSetList ( 2 Include 1 0 ) Container ( AttributeSet ( ) DiffuseColor ( 3 0 0 ) ) ) ";
const std::string kCorners = "Container ( MeshCorners ( 1 1 1 0 ) Container ( AttributeSet ( ) DiffuseColor ( 4 0 0 ) ) ) ";
const std::string kEdges = "Container ( MeshEdges ( 1 0 3 ) Container ( AttributeSet ( ) DiffuseColor ( 5 0 0 ) ) ) ";
const std::string kMeshSet = "Container ( AttributeSet ( ) DiffuseColor ( 6 0 0 ) ) ";
/* Objects a mesh does not take: a shader, a C string, a point, and a
 * record of a kind no class claims. */
const std::string kStrays = "LambertIllumination ( ) CString ( \"a note\" ) Point ( 1 2 3 ) Mystery ( 1 2 3 ) ";

class MeshContainerTest : public MeshRecordTest {
public:
    /* What a root holds, as this library writes it in a text stream file,
     * its automatic labels left out. */
    std::string AsText(TVgObject object) {
        const std::string all = WithoutLabelCounter(Write({object}, kText));
        return all.substr(all.find(")\n") + 2);
    }
    /* Every root of the bytes, read to the end of the file, with nothing
     * posted on the way. */
    std::vector<TVgObject> ReadQuietly(const Bytes &bytes, const std::string &what) {
        log->Clear();
        std::vector<TVgObject> roots;
        EXPECT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
        EXPECT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess) << what;
        for (int reads = 0; reads < 10 && !VgFile_IsEndOfFile(file); ++reads)
            if (TVgObject object = VgFile_ReadObject(file)) roots.push_back(Own(object));
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
        std::string posts;
        for (const auto *kind : {&log->errors, &log->warnings})
            for (const PostRecord &post : *kind) posts += std::to_string(post.code) + " " + post.text + "\n";
        EXPECT_EQ(posts, "") << what;
        return roots;
    }
    /* The mesh written in every mode and form and read back from memory and
     * through a pipe: where its update turned no face that encloses area,
     * the mesh written (its faces in their order, the same edges between the
     * same ends with the same faces beside them) and the very file it was
     * read from written again; where it turned one, its faces as turned,
     * perhaps listed otherwise and with other edges, the same from memory
     * and through the pipe, and the file the mesh read writes reads back as
     * that mesh and writes itself again. */
    void ExpectReadsBackAsMade(TVgObject mesh, const std::string &name, bool turns) {
    const Described made = MeshInNumbers(mesh);
    std::vector<Described> reads;
    for (TVgFileMode mode : kModes)
        for (Form form : kForms) {
            const std::string what = name + ", " + ModeName(mode) + ", " + FormName(form);
            const Bytes written = Write({mesh}, form, mode);
            const std::string path = TempPath("made_order", &written);
            for (bool piped : {false, true}) {
                std::vector<TVgObject> read;
                if (piped) {
                    FILE *pipe = popen(("cat '" + path + "'").c_str(), "r");
                    ASSERT_NE(pipe, nullptr);
                    TVgObject storage = Own(VgUnixStorage_New(pipe)), reader = Own(VgFile_New());
                    ASSERT_EQ(VgFile_SetStorage(reader, storage), kVgSuccess);
                    ASSERT_EQ(VgFile_OpenRead(reader, nullptr), kVgSuccess) << what;
                    for (int reads = 0; reads < 10 && !VgFile_IsEndOfFile(reader); ++reads)
                        if (TVgObject object = VgFile_ReadObject(reader)) read.push_back(Own(object));
                    EXPECT_EQ(VgFile_Close(reader), kVgSuccess);
                    pclose(pipe);
                } else {
                    read = ReadQuietly(written, what);
                }
                const std::string how = what + (piped ? ", through a pipe" : ", from memory");
                ASSERT_EQ(read.size(), 1u) << how;
                const Described back = MeshInNumbers(read[0]);
                const Bytes rewritten = Write({read[0]}, form, mode);
                if (turns) {
                    EXPECT_EQ(FacesInAnyOrder(back), FacesInAnyOrder(made)) << how;
                    if (!reads.empty()) {
                        EXPECT_TRUE(back == reads[0]) << how << ": read otherwise than before";
                    }
                    reads.push_back(back);
                    std::vector<TVgObject> again = ReadQuietly(rewritten, how);
                    ASSERT_EQ(again.size(), 1u) << how;
                    EXPECT_TRUE(MeshInNumbers(again[0]) == back) << how << ": its own file read otherwise";
                    const Bytes third = Write({again[0]}, form, mode);
                    if (form == kText)
                        EXPECT_EQ(WithoutLabelCounter(third), WithoutLabelCounter(rewritten)) << how;
                    else
                        EXPECT_TRUE(third == rewritten) << how;
                    continue;
                }
                EXPECT_EQ(back.faces, made.faces) << how;
                EXPECT_EQ(back.edges.size(), made.edges.size()) << how;
                EXPECT_TRUE(back.edges == made.edges) << how;
                if (form == kText)
                    EXPECT_EQ(WithoutLabelCounter(rewritten), WithoutLabelCounter(written)) << how;
                else
                    EXPECT_TRUE(rewritten == written) << how;
            }
        }
    }
    /* The faces of the mesh as cycles of vertex numbers, each begun at its
     * least, in increasing order: the faces whatever order they are listed
     * in. */
    static std::vector<std::vector<uint32_t>> FacesInAnyOrder(const Described &d) {
        std::vector<std::vector<uint32_t>> faces;
        for (const auto &face : d.faces) {
            std::vector<uint32_t> cycle = face[0];
            std::rotate(cycle.begin(), std::min_element(cycle.begin(), cycle.end()), cycle.end());
            faces.push_back(cycle);
        }
        std::sort(faces.begin(), faces.end());
        return faces;
    }
};

}  // namespace

/* A mesh's container holds, among its own records, objects a mesh does not
 * take. Read from a text file made by hand with them in several places, and
 * from every file this library writes of that mesh in every mode and form,
 * its records in several orders: the mesh has every set in its place and
 * keeps those objects, as any shape keeps what it does not take, and
 * nothing is posted. */
TEST_F(MeshContainerTest, ObjectsTheMeshDoesNotTakeStayWithItWhereverTheyStand) {
    const auto body = [](const std::vector<std::string> &records) {
        std::string out = "Container ( " + kMeshRecord;
        for (const std::string &r : records) out += r;
        return out + ")";
    };
    std::vector<TVgObject> plain =
        ReadQuietly(TextFile(body({kVertexSets, kFaceSets, kCorners, kEdges, kMeshSet})), "without strays");
    ASSERT_EQ(plain.size(), 1u);
    MeshInNumbers(plain[0]);
    const std::string sets = SetsInNumbers(plain[0], Tag);
    ASSERT_EQ(sets, "v2=2 f0=3 c1/0=4 e0-3=5 ");

    const std::vector<std::vector<std::string>> bodies = {
        {kVertexSets, kFaceSets, kCorners, kEdges, kMeshSet, kStrays},
        {kStrays, kVertexSets, kFaceSets, kCorners, kEdges, kMeshSet},
        {kVertexSets, kStrays, kFaceSets, kCorners, kMeshSet, kEdges},
        {kMeshSet, kCorners, kStrays, kEdges, kFaceSets, kVertexSets},
    };
    std::string expected;
    for (const std::vector<std::string> &records : bodies) {
        const std::string text = body(records);
        std::vector<TVgObject> read = ReadQuietly(TextFile(text), text);
        ASSERT_EQ(read.size(), 1u) << text;
        ASSERT_TRUE(ZiMesh_IsMesh(read[0]));
        MeshInNumbers(read[0]);
        EXPECT_EQ(SetsInNumbers(read[0], Tag), sets) << text;
        TVgObject meshSet = nullptr;
        ASSERT_EQ(ZiMesh_GetAttributeSet(read[0], &meshSet), kVgSuccess);
        EXPECT_EQ(Tag(meshSet), "6") << text;
        if (meshSet) ZiObject_Dispose(meshSet);
        const std::string written = AsText(read[0]);
        for (const char *kept : {"LambertIllumination", "CString", "Point", "Mystery"})
            EXPECT_NE(written.find(kept), std::string::npos) << kept << " in " << text << " written\n" << written;
        if (expected.empty()) expected = written;
        EXPECT_EQ(written, expected) << text;
    }
    std::vector<TVgObject> source = ReadQuietly(TextFile(body(bodies[0])), "the source");
    ASSERT_EQ(source.size(), 1u);
    /* written: the mesh, its four records, its set and then the strays,
     * which are kept in the order they stand */
    const std::vector<std::vector<size_t>> orders = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 6, 7, 8, 9, 1, 2, 3, 4, 5}, {0, 6, 1, 7, 2, 8, 5, 9, 4, 3}};
    for (TVgFileMode mode : kModes)
        for (Form form : kForms) {
            const ContainerRecords parts = FirstContainer(Write({source[0]}, form, mode), form);
            ASSERT_EQ(parts.records.size(), 10u) << ModeName(mode) << ", " << FormName(form);
            for (const std::vector<size_t> &order : orders) {
                std::string what = ModeName(mode) + ", " + FormName(form) + ", order";
                for (size_t i : order) what += " " + std::to_string(i);
                std::vector<TVgObject> roots = ReadQuietly(parts.InOrder(order), what);
                ASSERT_EQ(roots.size(), 1u) << what;
                EXPECT_EQ(AsText(roots[0]), expected) << what;
                MeshInNumbers(roots[0]);
                EXPECT_EQ(SetsInNumbers(roots[0], Tag), sets) << what;
            }
        }
}

/* A point written before the mesh shares the mesh's set, so that in a
 * normal or database file the mesh's container holds a Reference beside a
 * shader it does not take: both reach the mesh in every form. */
TEST_F(MeshContainerTest, AReferenceAndAStrayInTheContainerBothReachTheMesh) {
    std::vector<TVgObject> read = ReadQuietly(
        TextFile("Container ( " + kMeshRecord + kMeshSet + "PhongIllumination ( ) )"), "the source");
    ASSERT_EQ(read.size(), 1u);
    TVgObject mesh = read[0], set = nullptr;
    ASSERT_EQ(ZiMesh_GetAttributeSet(mesh, &set), kVgSuccess);
    ASSERT_NE(set, nullptr);
    TVgPointData pointData = {{1, 2, 3}, set};
    TVgObject point = Own(VgPoint_New(&pointData));
    ZiObject_Dispose(set);
    const std::string expected = AsText(mesh);
    ASSERT_NE(expected.find("PhongIllumination"), std::string::npos) << expected;
    for (TVgFileMode mode : kModes)
        for (Form form : kForms) {
            const std::string what = ModeName(mode) + ", " + FormName(form);
            const Bytes bytes = Write({point, mesh}, form, mode);
            if (mode != kVgFileModeStream && form != kText) {
                EXPECT_NE(Layout(bytes).find("rfrn:4"), std::string::npos) << what << ": " << Layout(bytes);
            }
            std::vector<TVgObject> roots = ReadQuietly(bytes, what);
            ASSERT_EQ(roots.size(), 2u) << what;
            ASSERT_TRUE(ZiMesh_IsMesh(roots[1])) << what;
            EXPECT_EQ(AsText(roots[1]), expected) << what;
            TVgObject meshSet = nullptr;
            ASSERT_EQ(ZiMesh_GetAttributeSet(roots[1], &meshSet), kVgSuccess);
            EXPECT_EQ(Tag(meshSet), "6") << what;
            if (mode != kVgFileModeStream) {
                EXPECT_EQ(meshSet, ((const TVgPointData *)ZiObject_PeekData(roots[0]))->pointAttributeSet)
                    << what << ": one set, as written";
            }
            if (meshSet) ZiObject_Dispose(meshSet);
        }
}

/* The three faces of three colours of the duplicate's drawing test (the
 * third turned over by its update), every edge carrying a set without a
 * colour of its own, so that the drawing takes each edge's colour from its
 * first side: read back in every form, each edge runs between its ends in
 * the order the written mesh gave them, as the record's edge entries name
 * them, with the same faces at its first and second side where it has two
 * (which side of a boundary edge is free the record does not say), and the
 * mesh read writes the file it was read from. */
TEST_F(MeshRecordTest, EdgesCarryingSetsReadBackRunningAsTheyWereWritten) {
    TVgObject mesh = Own(ZiMesh_New());
    TVgMeshNode *v[5] = {Vertex(mesh, 0, 0), Vertex(mesh, 8, 0), Vertex(mesh, 8, 8), Vertex(mesh, 0, 8),
                         Vertex(mesh, -6, 4)};
    const int cycles[3][3] = {{0, 1, 2}, {0, 3, 4}, {0, 3, 2}};
    for (int f = 0; f < 3; ++f) {
        TVgMeshNode *cycle[3] = {v[cycles[f][0]], v[cycles[f][1]], v[cycles[f][2]]};
        ASSERT_NE(ZiMesh_FaceNew(mesh, 3, cycle, Set((float)(f + 1))), nullptr);
    }
    TVgObject edgeSet = Own(ZiAttributeSet_New());
    const float control = 4;
    ASSERT_EQ(ZiAttributeSet_Add(edgeSet, kVgAttributeTypeSpecularControl, &control), kVgSuccess);
    TVgMeshIterator it;
    for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(mesh, &it); e; e = ZiMesh_NextMeshEdge(&it))
        ASSERT_EQ(ZiMesh_SetEdgeAttributeSet(mesh, e, edgeSet), kVgSuccess);
    MeshInNumbers(mesh);
    /* the edges in order of their ends; a boundary edge's one face
     * first, as the record cannot tell which side of it is free */
    const auto directed = [](TVgObject of) {
        std::vector<std::tuple<uint32_t, uint32_t, int64_t, int64_t>> edges = MeshWalked(of).edges;
        for (auto &[a, b, f1, f2] : edges)
            if (f1 < 0) std::swap(f1, f2);
        std::sort(edges.begin(), edges.end());
        return edges;
    };
    const auto expected = directed(mesh);
    for (Form form : kForms) {
        const Bytes written = Write({mesh}, form);
        std::vector<TVgObject> roots = Read(written);
        ASSERT_EQ(roots.size(), 1u) << FormName(form);
        MeshInNumbers(roots[0]);
        EXPECT_TRUE(ZiMesh_CheckRings(roots[0])) << FormName(form);
        EXPECT_EQ(directed(roots[0]), expected) << FormName(form);
        const Bytes again = Write({roots[0]}, form);
        if (form == kText)
            EXPECT_EQ(WithoutLabelCounter(again), WithoutLabelCounter(written));
        else
            EXPECT_TRUE(again == written) << FormName(form);
    }
}

/* Meshes whose faces run along one pair of vertices more than twice, or
 * name a vertex twice, their parts coming back later in the file, read from
 * a text file made by hand with a set on each face: each face has the set
 * its number in the file names, and every file this library writes of the
 * mesh, in every mode and form, read and written again is the same file,
 * the mesh read the same in its own numbers, edges and sets. */
TEST_F(MeshContainerTest, FacesAlongAPairMoreThanTwiceOrNamingAVertexTwiceWriteTheFileTheyAreReadFrom) {
    const std::vector<std::vector<std::vector<uint32_t>>> meshes = {
        /* a triangle naming a vertex twice, between two faces sharing an edge */
        {{0, 1, 2}, {0, 0, 1}, {2, 3, 0}},
        /* a face naming a vertex twice apart, and three faces along 0-4 */
        {{2, 1, 0, 7, 5}, {0, 6, 0, 3}, {4, 0, 6, 5, 3}, {4, 0, 0, 5}, {4, 2, 1, 0}},
        /* faces of distinct vertices, three along 4-6 and along 1-7 */
        {{0, 6, 2, 3},
         {1, 7, 4, 6},
         {6, 4, 3},
         {4, 3, 5, 6, 7},
         {7, 2, 1},
         {4, 2, 0, 3},
         {6, 4, 0, 5},
         {1, 7, 4, 2, 0}},
    };
    for (const auto &faces : meshes) {
        const std::string n = std::to_string(faces.size());
        std::string text = "Container ( Mesh ( 8";
        for (int i = 0; i < 8; ++i)
            text += " " + std::to_string(i % 3) + " " + std::to_string(i / 3) + " " + std::to_string(i % 2);
        text += " " + n + " 0";
        for (const auto &face : faces) {
            text += " " + std::to_string(face.size());
            for (uint32_t v : face) text += " " + std::to_string(v);
        }
        text += " ) Container ( FaceAttributeSetList ( " + n + " Include " + n;
        for (size_t i = 0; i < faces.size(); ++i) text += " " + std::to_string(i);
        text += " )";
        for (size_t i = 0; i < faces.size(); ++i)
            text += " Container ( AttributeSet ( ) DiffuseColor ( " + std::to_string(i + 1) + " 0 0 ) )";
        text += " ) )";
        std::vector<TVgObject> read = ReadQuietly(TextFile(text), text);
        ASSERT_EQ(read.size(), 1u) << text;
        TVgObject mesh = read[0];
        TVgMeshIterator it;
        std::set<std::string> tags;
        for (TVgMeshNode *f = ZiMesh_FirstMeshFace(mesh, &it); f; f = ZiMesh_NextMeshFace(&it)) {
            std::set<uint32_t> corners;
            TVgMeshIterator vt;
            for (TVgMeshNode *v = ZiMesh_FirstFaceVertex(f, &vt); v; v = ZiMesh_NextFaceVertex(&vt)) {
                uint32_t index = 0;
                ZiMesh_GetVertexIndex(mesh, v, &index);
                corners.insert(index);
            }
            const std::string tag = Tag(f->attributeSet);
            tags.insert(tag);
            const size_t number = std::strtoul(tag.c_str(), nullptr, 10) - 1;
            ASSERT_LT(number, faces.size()) << text;
            EXPECT_EQ(corners, std::set<uint32_t>(faces[number].begin(), faces[number].end()))
                << "face " << number << " of " << text;
        }
        EXPECT_EQ(tags.size(), faces.size()) << text;
        const Described shape = MeshInNumbers(mesh);
        const std::string sets = SetsInNumbers(mesh, Tag);
        for (TVgFileMode mode : kModes)
            for (Form form : kForms) {
                const std::string what = ModeName(mode) + ", " + FormName(form) + ": " + text;
                const Bytes written = Write({mesh}, form, mode);
                std::vector<TVgObject> again = ReadQuietly(written, what);
                ASSERT_EQ(again.size(), 1u) << what;
                EXPECT_TRUE(MeshInNumbers(again[0]) == shape) << what;
                EXPECT_EQ(SetsInNumbers(again[0], Tag), sets) << what;
                const Bytes rewritten = Write({again[0]}, form, mode);
                if (form == kText)
                    EXPECT_EQ(WithoutLabelCounter(rewritten), WithoutLabelCounter(written)) << what;
                else
                    EXPECT_TRUE(rewritten == written) << what;
            }
    }
}

/* A face naming vertex 0 twice makes two edges on each of the pairs 0-1
 * and 0-2, and a triangle along 0-1 a third there: every edge carries a
 * set of its own. Read back from every file this library writes of the
 * mesh, in every mode and form, each edge carries its set again, the edges
 * walked in the same order between the same ends, and the mesh read writes
 * the same file. */
TEST_F(MeshContainerTest, EdgesOfOnePairOfVerticesKeepTheirOwnSets) {
    std::vector<TVgObject> read =
        ReadQuietly(TextFile("Mesh ( 4 0 0 0 1 0 0 0 1 0 1 1 1 2 0 4 0 1 0 2 3 0 1 3 )"), "the source");
    ASSERT_EQ(read.size(), 1u);
    TVgObject mesh = read[0];
    const auto walked = [](TVgObject of) {
        MeshInNumbers(of);
        std::vector<std::tuple<uint32_t, uint32_t, std::string>> out;
        TVgMeshIterator it;
        for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(of, &it); e; e = ZiMesh_NextMeshEdge(&it)) {
            TVgMeshNode *a, *b;
            ZiMesh_GetEdgeVertices(of, e, &a, &b);
            out.emplace_back(a->index, b->index, Tag(e->attributeSet));
        }
        return out;
    };
    TVgMeshIterator it;
    float tag = 1;
    for (TVgMeshEdgeRecord *e = ZiMesh_FirstMeshEdge(mesh, &it); e; e = ZiMesh_NextMeshEdge(&it))
        ASSERT_EQ(ZiMesh_SetEdgeAttributeSet(mesh, e, Set(tag++)), kVgSuccess);
    const auto expected = walked(mesh);
    ASSERT_EQ(expected.size(), 7u);
    EXPECT_EQ(std::count_if(expected.begin(), expected.end(),
                            [](const auto &e) {
                                return std::min(std::get<0>(e), std::get<1>(e)) == 0 &&
                                       std::max(std::get<0>(e), std::get<1>(e)) == 1;
                            }),
              3);
    for (TVgFileMode mode : kModes)
        for (Form form : kForms) {
            const std::string what = ModeName(mode) + ", " + FormName(form);
            const Bytes written = Write({mesh}, form, mode);
            std::vector<TVgObject> again = ReadQuietly(written, what);
            ASSERT_EQ(again.size(), 1u) << what;
            EXPECT_EQ(walked(again[0]), expected) << what;
            const Bytes rewritten = Write({again[0]}, form, mode);
            if (form == kText)
                EXPECT_EQ(WithoutLabelCounter(rewritten), WithoutLabelCounter(written)) << what;
            else
                EXPECT_TRUE(rewritten == written) << what;
        }
}

namespace {

/* Four vertices, 0 a pole and 1, 2, 3 about it, and faces over them made
 * in an order as an importer makes them: faces naming a vertex twice
 * among others, along pairs of vertices more than twice; and whether the
 * update turns a face that encloses area to agree with its neighbours. */
struct MadeOrder {
    const char *name;
    bool delayed;
    std::vector<std::array<int, 3>> faces;
    bool turns;
};

const MadeOrder kMadeOrders[] = {
    {"an importer's order", true, {{1, 0, 2}, {3, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 0, 3}}, false},
    {"the same, each face its own update", false, {{1, 0, 2}, {3, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 0, 3}}, false},
    {"the pole twice first", true, {{0, 0, 1}, {2, 0, 0}, {1, 0, 2}, {3, 0, 1}, {0, 3, 0}, {2, 3, 0}}, true},
    {"a fan, then its pairs again", true, {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 0, 0}, {2, 1, 0}, {3, 0, 3}}, false},
    {"three along 0-1, the third naming 0 twice", true, {{0, 1, 2}, {1, 0, 3}, {0, 1, 0}, {3, 1, 0}}, true},
    {"degenerate faces of their own between", true, {{2, 0, 0}, {1, 2, 0}, {0, 1, 1}, {3, 2, 0}, {1, 0, 3}}, true},
    {"a part of its own made between, changing a later face's edges",
     true,
     {{2, 0, 0}, {1, 2, 0}, {0, 1, 1}, {3, 2, 0}, {0, 3, 3}, {1, 0, 3}},
     true},
    {"a face naming a vertex twice, of its own, before a face along its pair",
     true,
     {{2, 0, 3}, {0, 2, 1}, {2, 3, 3}, {1, 1, 2}, {2, 1, 3}},
     true},
    {"two such faces between the faces of another part",
     true,
     {{0, 3, 1}, {0, 0, 1}, {2, 3, 1}, {1, 1, 2}, {2, 2, 1}, {1, 0, 2}},
     true},
};

/* Whether the face of three distinct vertices no longer runs through them
 * in the order it was made with. */
bool TurnedRound(TVgMeshNode *face, const std::array<TVgMeshNode *, 3> &made) {
    std::vector<TVgMeshNode *> walk;
    TVgMeshIterator it;
    for (TVgMeshNode *v = ZiMesh_FirstFaceVertex(face, &it); v; v = ZiMesh_NextFaceVertex(&it)) walk.push_back(v);
    const size_t at = (size_t)(std::find(walk.begin(), walk.end(), made[0]) - walk.begin());
    return walk.size() == 3 && at < 3 && walk[(at + 1) % 3] != made[1];
}

}  // namespace

/* Each mesh made through the interface in one of those orders, written in
 * every mode and form and read back from memory and through a pipe, is the
 * mesh written where its update turned no face that encloses area: its
 * faces in their order, the same edges between the same ends with the same
 * faces beside them, and the read writes the very file it was read from.
 * Where the update turned one, the record keeps each face as it was turned
 * but not which edges a face took as it was made the other way round: the
 * mesh reads back with those faces, perhaps listed otherwise and with other
 * edges, the same from memory and through the pipe, and the file the read
 * mesh writes reads back as that mesh and writes itself again. */
TEST_F(MeshContainerTest, AMeshMadeInAnImportersOrderReadsBackAsMade) {
    for (const MadeOrder &order : kMadeOrders) {
        TVgObject mesh = Own(VgMesh_New());
        if (order.delayed) {
            ASSERT_EQ(VgMesh_DelayUpdates(mesh), kVgSuccess);
        }
        const TVgPoint3D points[4] = {{0, 0, 0}, {2, 0, 0}, {-1, 2, 0}, {-1, -2, 1}};
        TVgMeshVertex v[4];
        for (int i = 0; i < 4; ++i) {
            const TVgVertex3D data = {points[i], nullptr};
            v[i] = VgMesh_VertexNew(mesh, &data);
        }
        std::vector<std::pair<TVgMeshNode *, std::array<TVgMeshNode *, 3>>> faces;
        for (const auto &f : order.faces) {
            const TVgMeshVertex cycle[3] = {v[f[0]], v[f[1]], v[f[2]]};
            TVgMeshFace face = VgMesh_FaceNew(mesh, 3, cycle, nullptr);
            ASSERT_NE(face, nullptr) << order.name;
            if (f[0] != f[1] && f[1] != f[2] && f[2] != f[0])
                faces.push_back({ZiMesh_FaceNode(face), {ZiMesh_VertexNode(cycle[0]), ZiMesh_VertexNode(cycle[1]),
                                                         ZiMesh_VertexNode(cycle[2])}});
        }
        if (order.delayed) {
            ASSERT_EQ(VgMesh_ResumeUpdates(mesh), kVgSuccess);
        }
        bool turned = false;
        for (const auto &[face, made] : faces) turned = turned || TurnedRound(face, made);
        EXPECT_EQ(turned, order.turns) << order.name << ": a face that encloses area turned";
        ExpectReadsBackAsMade(mesh, order.name, order.turns);
    }
}

/* A hole put into a triangle naming a vertex twice, against the face
 * beside it, with its updates delayed and each face its own update: the
 * update turns the face with the hole (it encloses area), and the mesh
 * reads back from every mode and form, from memory and through a pipe,
 * with its faces as turned, the same each time, and its own file reads
 * back as itself. */
TEST_F(MeshContainerTest, AFaceWhoseHoleEnclosesAreaReadsBackAsTurned) {
    for (bool delayed : {true, false}) {
        const std::string name =
            delayed ? "a hole in a degenerate face, updates delayed" : "a hole in a degenerate face, face by face";
        TVgObject mesh = Own(VgMesh_New());
        if (delayed) {
            ASSERT_EQ(VgMesh_DelayUpdates(mesh), kVgSuccess);
        }
        const TVgPoint3D points[7] = {{-2, -1, 0}, {2, -1, 0},   {0, 2, 0},      {0, -4, 0},
                                      {3, -4, 0},  {0, 0.5f, 0}, {0.3f, 0.5f, 0}};
        TVgMeshVertex v[7];
        for (int i = 0; i < 7; ++i) {
            const TVgVertex3D data = {points[i], nullptr};
            v[i] = VgMesh_VertexNew(mesh, &data);
        }
        const TVgMeshVertex outline[3] = {v[5], v[6], v[6]}, hole[3] = {v[0], v[1], v[2]};
        const TVgMeshVertex against[3] = {v[0], v[1], v[3]}, beyond[3] = {v[3], v[1], v[4]};
        TVgMeshFace face = VgMesh_FaceNew(mesh, 3, outline, nullptr);
        TVgMeshFace holeFace = VgMesh_FaceNew(mesh, 3, hole, nullptr);
        ASSERT_TRUE(face && holeFace) << name;
        ASSERT_NE(VgMesh_FaceToContour(mesh, face, holeFace), nullptr) << name;
        ASSERT_NE(VgMesh_FaceNew(mesh, 3, against, nullptr), nullptr) << name;
        ASSERT_NE(VgMesh_FaceNew(mesh, 3, beyond, nullptr), nullptr) << name;
        if (delayed) {
            ASSERT_EQ(VgMesh_ResumeUpdates(mesh), kVgSuccess);
        }
        TVgMeshIterator ct, vt;
        VgMesh_FirstFaceContour(face, &ct);
        TVgMeshContour inner = VgMesh_NextFaceContour(&ct);
        ASSERT_NE(inner, nullptr) << name;
        std::vector<TVgMeshVertex> walk;
        for (TVgMeshVertex x = VgMesh_FirstContourVertex(inner, &vt); x; x = VgMesh_NextContourVertex(&vt))
            walk.push_back(x);
        ASSERT_EQ(walk.size(), 3u) << name;
        const size_t at = (size_t)(std::find(walk.begin(), walk.end(), v[0]) - walk.begin());
        EXPECT_TRUE(at < 3 && walk[(at + 1) % 3] == v[2]) << name << ": the hole not turned to run 0-1 against (0 1 3)";
        ExpectReadsBackAsMade(mesh, name, true);
    }
}

/* A model's mesh as an importer makes it from another program's file:
 * three grids of triangles that all turn one way, their faces made in
 * turns from each grid, and after every third face at a grid's edge a
 * triangle naming that edge's end twice, with its updates delayed and each
 * face its own update. No update turns a face, and the mesh reads back as
 * made from every mode and form, from memory and through a pipe. */
TEST_F(MeshContainerTest, AModelsMeshMadeInAnImportersOrderReadsBackAsMade) {
    for (bool delayed : {true, false}) {
        const std::string name = delayed ? "a model, updates delayed" : "a model, face by face";
        TVgObject mesh = Own(VgMesh_New());
        if (delayed) {
            ASSERT_EQ(VgMesh_DelayUpdates(mesh), kVgSuccess);
        }
        const int cells = 3, rows = 2;
        std::vector<std::vector<std::array<TVgMeshNode *, 3>>> grids(3);
        for (int g = 0; g < 3; ++g) {
            std::vector<TVgMeshNode *> v;
            for (int j = 0; j <= rows; ++j)
                for (int i = 0; i <= cells; ++i) v.push_back(Vertex(mesh, (float)i, (float)j, 4.0f * (float)g));
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < cells; ++i) {
                    const int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 2, d = a + cells + 1;
                    grids[g].push_back({v[a], v[b], v[c]});
                    grids[g].push_back({v[a], v[c], v[d]});
                }
        }
        std::map<std::pair<TVgMeshNode *, TVgMeshNode *>, int> uses;
        for (const auto &grid : grids)
            for (const auto &f : grid)
                for (int k = 0; k < 3; ++k) ++uses[std::minmax(f[k], f[(k + 1) % 3])];
        std::vector<std::pair<TVgMeshNode *, std::array<TVgMeshNode *, 3>>> made;
        int atAnEdge = 0, degenerate = 0;
        for (size_t k = 0; k < grids[0].size(); ++k)
            for (const auto &grid : grids) {
                const std::array<TVgMeshNode *, 3> &f = grid[k];
                TVgMeshNode *face = ZiMesh_FaceNew(mesh, 3, f.data(), nullptr);
                ASSERT_NE(face, nullptr) << name;
                made.push_back({face, f});
                for (int e = 0; e < 3; ++e) {
                    if (uses[std::minmax(f[e], f[(e + 1) % 3])] != 1) continue;
                    if (atAnEdge++ % 3 == 0) {
                        TVgMeshNode *twice[3] = {f[(e + 1) % 3], f[e], f[e]};
                        ASSERT_NE(ZiMesh_FaceNew(mesh, 3, twice, nullptr), nullptr) << name;
                        ++degenerate;
                    }
                    break;
                }
            }
        if (delayed) {
            ASSERT_EQ(VgMesh_ResumeUpdates(mesh), kVgSuccess);
        }
        EXPECT_GT(degenerate, 3) << name;
        for (const auto &[face, as] : made) EXPECT_FALSE(TurnedRound(face, as)) << name << ": a face turned";
        ExpectReadsBackAsMade(mesh, name, false);
    }
}
