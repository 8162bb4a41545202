/*
 * A scene of every record kind through every form: written and read back,
 * written again byte for byte, cut at every byte and with random bytes
 * flipped, read under the sanitizers.
 */
#include "EveryRecordKind.h"
#include "RecordFingerprint.h"
#include "ObjectRecordTest.h"

#include <functional>
#include <regex>

namespace {

/* A text file with its automatic labels numbered from 0 in their order, so
 * that two files that differ only in the library-wide label counter read
 * the same. */
std::string WithoutLabelCounter(const Bytes &bytes) {
    static const std::regex label("([A-Za-z]+)[0-9]+([>:])");
    return std::regex_replace(ToString(bytes), label, "$1#$2");
}

class SceneSweepTest : public ObjectRecordTest {};

TEST_F(SceneSweepTest, EveryRecordKindReadsBackAndRewritesTheSameBytes) {
    EveryRecordKind scene(1);
    std::vector<TVgObject> roots = scene.Roots();
    for (size_t i = 0; i < roots.size(); ++i) ASSERT_NE(roots[i], nullptr) << "root " << i;
    for (Form form : kForms) {
        SCOPED_TRACE(FormName(form));
        log->Clear();
        Bytes first = Write(roots, form);
        std::vector<TVgObject> back = Read(first);
        EXPECT_EQ(back.size(), roots.size());
        Bytes second = Write(back, form);
        if (form == kText)
            EXPECT_EQ(WithoutLabelCounter(first), WithoutLabelCounter(second));
        else
            EXPECT_EQ(first, second);
    }
}

}  // namespace

namespace {

/* Every record of a binary file starts 4-aligned: "" or the first that
 * does not, as its offset. */
std::string Misaligned(const Bytes &b, size_t at, size_t end, bool swapped) {
    while (at + 8 <= end) {
        if (at % 4) return std::to_string(at);
        auto word = [&](size_t i) {
            uint32_t w;
            std::memcpy(&w, &b[i], 4);
            return swapped ? __builtin_bswap32(w) : w;
        };
        uint32_t type = word(at), size = word(at + 4);
        if (type == 'cntr' || type == 'bgng') {
            std::string inner = Misaligned(b, at + 8, at + 8 + size, swapped);
            if (!inner.empty()) return inner;
        }
        at += 8 + size;
    }
    return "";
}

TEST_F(SceneSweepTest, AFileWrittenBeforeRecordsWerePaddedReadsWithoutAPostAndIsWrittenPadded) {
    EveryRecordKind scene(0);
    const std::vector<TVgObject> roots = scene.Roots();
    for (const char *name : {"unpadded-big-endian.vgsc", "unpadded-little-endian.vgsc"}) {
        SCOPED_TRACE(name);
        const Bytes old = ReadFileBytes(std::string(VG_IO_FIXTURES) + "/" + name);
        ASSERT_FALSE(old.empty());
        EXPECT_FALSE(Misaligned(old, 24, old.size(), old[0] == 'V').empty()) << "the fixture has unpadded records";
        log->Clear();
        ASSERT_EQ(VgMemoryStorage_Set(storage, old.data(), (uint32_t)old.size()), kVgSuccess);
        ASSERT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess);
        std::vector<TVgObject> read;
        while (!VgFile_IsEndOfFile(file) && read.size() <= roots.size())
            if (TVgObject o = VgFile_ReadObject(file)) read.push_back(Own(o));
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
        EXPECT_TRUE(log->errors.empty() && log->warnings.empty() && log->notices.empty()) << "no post";
        ASSERT_EQ(read.size(), roots.size());
        const Form form = old[0] == 'V' ? kSwapped : kHost;
        Bytes padded = Write(read, form, kVgFileModeNormal);
        EXPECT_EQ(Misaligned(padded, 24, padded.size(), form == kSwapped), "");
        EXPECT_EQ(padded, Write(roots, form, kVgFileModeNormal)) << "the file holds the scene it was written from";
    }
}

}  // namespace

namespace {

/* Reads the bytes as an application does, to the end of the file, and
 * disposes what it read; answers the number of roots. */
size_t ReadAndDrop(TVgObject storage, TVgObject file, const uint8_t *data, size_t size) {
    if (VgMemoryStorage_Set(storage, data, (uint32_t)size) != kVgSuccess) return 0;
    if (VgFile_OpenRead(file, nullptr) != kVgSuccess) return 0;
    size_t roots = 0;
    for (int reads = 0; reads < 1000 && !VgFile_IsEndOfFile(file); ++reads)
        if (TVgObject o = VgFile_ReadObject(file)) {
            ++roots;
            VgObject_Dispose(o);
        }
    VgFile_Close(file);
    return roots;
}

/* Each root written alone and cut at every byte, then 1,000 random flips of
 * one to three bits, nine in ten in a root's own file and one in ten in
 * the whole file with its table of contents, in each form. What matters is
 * what the sanitizers and the leak check see; the whole file still reads
 * whole at the end. */
TEST_F(SceneSweepTest, EveryCutAndRandomFlipsOfEveryRecordKindReadWithoutFault) {
    EveryRecordKind scene(2);
    const std::vector<TVgObject> roots = scene.Roots();
    std::mt19937 rng(7);
    for (Form form : kForms) {
        SCOPED_TRACE(FormName(form));
        const Bytes whole = Write(roots, form, kVgFileModeNormal);
        std::vector<Bytes> alone;
        for (TVgObject root : roots) alone.push_back(Write({root}, form, kVgFileModeStream));
        /* a cut record is damaged: nothing of it comes back, not even a
         * record made from bytes inside it (text may lose the blanks after
         * its last parenthesis) */
        for (const Bytes &one : alone) {
            const size_t end = form == kText ? std::string(one.begin(), one.end()).find_last_of(')') + 1 : one.size();
            for (size_t cut = 0; cut < one.size(); ++cut)
                ASSERT_EQ(ReadAndDrop(storage, file, one.data(), cut), cut < end ? 0u : 1u)
                    << "cut at " << cut << " of\n"
                    << std::string(one.begin(), one.end());
        }
        for (int i = 0; i < 1000; ++i) {
            Bytes flipped = i % 10 ? alone[rng() % alone.size()] : whole;
            for (int k = 1 + (int)(rng() % 3); k > 0; --k) flipped[rng() % flipped.size()] ^= (uint8_t)(1 << (rng() % 8));
            ReadAndDrop(storage, file, flipped.data(), flipped.size());
        }
        EXPECT_EQ(ReadAndDrop(storage, file, whole.data(), whole.size()), roots.size());
    }
}

}  // namespace

namespace {

/* One object written through the exports into a new memory storage; the
 * bytes, or nothing when a step failed. */
Bytes WriteAlone(TVgObject object, TVgFileMode mode) {
    TVgObject out = VgMemoryStorage_New(nullptr, 0), file = VgFile_New(), view = VgView_New();
    bool done = out && file && view && VgFile_SetStorage(file, out) == kVgSuccess &&
                VgFile_OpenWrite(file, mode) == kVgSuccess;
    if (done && VgView_StartWriting(view, file) == kVgSuccess) {
        done = VgObject_Submit(object, view) == kVgSuccess;
        done = VgView_EndWriting(view) == kVgViewStatusDone && done;
    } else {
        done = false;
    }
    if (file) {
        TVgBoolean open = kVgFalse;
        VgFile_IsOpen(file, &open);
        if (open) done = VgFile_Close(file) == kVgSuccess && done;
    }
    Bytes bytes;
    unsigned char *buffer = nullptr;
    uint32_t size = 0;
    if (done && VgMemoryStorage_GetBuffer(out, &buffer, &size, nullptr) == kVgSuccess)
        bytes.assign(buffer, buffer + size);
    for (TVgObject o : {view, file, out})
        if (o) VgObject_Dispose(o);
    return bytes;
}

/* Every root written alone with its Nth allocation failing, for every N
 * until none fails: nothing crashes or leaks, and the object then writes
 * the bytes it writes untroubled. */
TEST_F(SceneSweepTest, WritingEveryRecordKindWithAnyAllocationFailingLeavesNothingBehind) {
    EveryRecordKind scene(3);
    for (TVgFileMode mode : {(TVgFileMode)kVgFileModeNormal, (TVgFileMode)(kVgFileModeStream | kVgFileModeText)}) {
        for (TVgObject root : scene.Roots()) {
            const Bytes reference = WriteAlone(root, mode);
            ASSERT_FALSE(reference.empty());
            for (uint32_t n = 1;; ++n) {
                ZiMemory_FailAllocationAfter(n);
                Bytes bytes = WriteAlone(root, mode);
                const bool reached = ZiMemory_GetAllocationCount() >= n;
                ZiMemory_FailAllocationAfter(0);
                if (!reached) {
                    EXPECT_EQ(WithoutLabelCounter(bytes), WithoutLabelCounter(reference));
                    break;
                }
                ASSERT_LT(n, 5000u);
            }
        }
    }
    log->Clear();
}

}  // namespace

namespace {

/* Random values of every record kind, through every form: what the getters
 * give of each object read back is what they give of the one written, and
 * the objects read write the same bytes again (text up to the label
 * counter). */
TEST_F(SceneSweepTest, RandomValuesOfEveryRecordKindSurviveEveryForm) {
    for (uint32_t seed : {4u, 5u, 6u}) {
        EveryRecordKind scene(seed);
        const std::vector<TVgObject> roots = scene.Roots();
        for (Form form : kForms) {
            SCOPED_TRACE(std::string(FormName(form)) + " seed " + std::to_string(seed));
            const Bytes first = Write(roots, form, kVgFileModeNormal);
            const std::vector<TVgObject> back = Read(first);
            ASSERT_EQ(back.size(), roots.size());
            for (size_t i = 0; i < roots.size(); ++i)
                EXPECT_EQ(RecordFingerprint::Of(back[i]), RecordFingerprint::Of(roots[i])) << "root " << i;
            const Bytes second = Write(back, form, kVgFileModeNormal);
            if (form == kText)
                EXPECT_EQ(WithoutLabelCounter(first), WithoutLabelCounter(second));
            else
                EXPECT_EQ(first, second);
        }
    }
}

}  // namespace

namespace {

/* Every scene written through a writing loop (objects, or records
 * submitted at once) in every mode and form reads to the end of the file
 * with no post, whole group by group or object by object, and gives back
 * every root: the scene of every record kind; a mesh and NURB curve and
 * patch sharing one set, in a group twice; shared objects used twice in
 * groups of every kind nested; geometry, styles, transforms, attribute
 * sets and a display group submitted as records, among objects or alone
 * (a database file of bare records holds shared objects but no table); unknown
 * objects kept from a file and written back. */
TEST_F(SceneSweepTest, EverySceneOfEveryModeAndFormReadsToItsEndWithoutAPost) {
    using Submit = std::function<void(TVgObject view)>;
    auto objects = [](std::vector<TVgObject> roots) {
        return [roots](TVgObject view) {
            for (TVgObject root : roots) EXPECT_EQ(ZiView_SubmitObject(view, root), kVgSuccess);
        };
    };
    EveryRecordKind every(1);
    const std::vector<TVgObject> everyRoots = every.Roots();

    TVgObject set = Set(0.5f);
    std::vector<TVgRationalPoint4D> curvePoints = {{0, 0, 0, 1}, {1.5f, 2, 0.25f, 0.5f}, {3, -1, 1, 2}}, patchPoints;
    for (int k = 0; k < 4; ++k) patchPoints.push_back({(float)(k % 2), (float)(k / 2), 0, 1});
    std::vector<float> curveKnots = {0, 0, 0, 1, 1, 1}, patchKnots = {0, 0, 1, 1};
    const TVgNURBCurveData curveData = {3, 3, curvePoints.data(), curveKnots.data(), set};
    const TVgNURBPatchData patchData = {2, 2, 2, 2, patchPoints.data(), patchKnots.data(), patchKnots.data(), 0,
                                        nullptr, set};
    TVgObject mesh = Own(VgMesh_New()), curve = Own(VgNURBCurve_New(&curveData));
    TVgObject patch = Own(VgNURBPatch_New(&patchData)), surfaces = Own(VgGroup_New());
    TVgMeshVertex corners[3];
    for (int i = 0; i < 3; ++i) {
        const TVgVertex3D vertex = {{(float)(i == 1), (float)(i == 2), 0}, i == 0 ? set : nullptr};
        corners[i] = VgMesh_VertexNew(mesh, &vertex);
    }
    ASSERT_NE(VgMesh_FaceNew(mesh, 3, corners, set), nullptr);
    for (TVgObject o : {mesh, curve, patch, mesh}) VgGroup_AddObject(surfaces, o);

    const TVgPointData pointData = {{1, 2, 3}, set};
    TVgObject point = Own(VgPoint_New(&pointData)), plain = Own(VgGroup_New()), display = Own(VgDisplayGroup_New());
    TVgObject ordered = Own(VgOrderedDisplayGroup_New()), proxy = Own(VgIOProxyDisplayGroup_New());
    TVgObject info = Own(VgInfoGroup_New()), lights = Own(VgLightGroup_New()), text = Own(VgCString_New("twice"));
    const TVgLightData light = {kVgTrue, 1, {1, 1, 1}};
    VgGroup_AddObject(lights, Own(VgAmbientLight_New(&light)));
    VgGroup_AddObject(info, text);
    for (TVgObject o : {info, point, point}) VgGroup_AddObject(proxy, o);
    for (TVgObject o : {proxy, proxy}) VgGroup_AddObject(ordered, o);
    for (TVgObject o : {ordered, lights, Own(VgGroup_New())}) VgGroup_AddObject(display, o);
    for (TVgObject o : {display, display, point}) VgGroup_AddObject(plain, o);

    const Submit records = [&](TVgObject view) {
        const TVgVector3D shift = {1, 2, 3};
        EXPECT_EQ(VgPoint_Submit(&pointData, view), kVgSuccess);
        EXPECT_EQ(ZiView_SubmitObject(view, point), kVgSuccess);
        EXPECT_EQ(VgFillStyle_Submit(kVgFillStyleEdges, view), kVgSuccess);
        EXPECT_EQ(VgTranslateTransform_Submit(&shift, view), kVgSuccess);
        EXPECT_EQ(VgAttributeSet_Submit(set, view), kVgSuccess);
        EXPECT_EQ(VgNURBCurve_Submit(&curveData, view), kVgSuccess);
        EXPECT_EQ(VgDisplayGroup_Submit(display, view), kVgSuccess);
        EXPECT_EQ(ZiView_SubmitObject(view, point), kVgSuccess);
    };

    std::vector<TVgObject> kept = Read(TextFile("Gizmo ( 1 2 )\nContainer ( FillStyle ( Points ) Widget ( \"w\" ) )\n"
                                                "BeginGroup ( Group ( ) ) Gizmo ( 3 ) EndGroup ( )"));
    Bytes unknownRecord = Write({}, kSwapped);
    unknownRecord.insert(unknownRecord.end(), {'z', 'z', 'z', 'z', 0, 0, 0, 4, 1, 2, 3, 4});
    for (TVgObject o : Read(unknownRecord)) kept.push_back(o);
    ASSERT_EQ(kept.size(), 4u);

    struct Scene {
        const char *what;
        Submit submit;
        size_t roots; /* read whole group by group */
    };
    const Scene scenes[] = {
        {"every record kind", objects(everyRoots), everyRoots.size()},
        {"a mesh and NURBs sharing a set", objects({mesh, curve, patch, surfaces, surfaces}), 5},
        {"shared objects in nested groups of every kind", objects({plain, display, point, text, point}), 5},
        {"records among objects", records, 8},
        {"records alone",
         [&](TVgObject view) {
             const TVgPointData bare = {{4, 5, 6}, nullptr};
             EXPECT_EQ(VgPoint_Submit(&bare, view), kVgSuccess);
             EXPECT_EQ(VgFillStyle_Submit(kVgFillStyleEdges, view), kVgSuccess);
             EXPECT_EQ(VgPoint_Submit(&bare, view), kVgSuccess);
         },
         3},
        {"unknown objects kept", objects({kept[0], kept[1], kept[2], kept[3], kept[0]}), 5},
    };
    for (const Scene &scene : scenes)
        for (TVgFileMode mode : {kVgFileModeStream, kVgFileModeNormal, kVgFileModeDatabase})
            for (Form form : kForms) {
                OpenWrite(form, mode);
                {
                    scene_test::WritingLoop loop(file);
                    ASSERT_TRUE(loop.started);
                    scene.submit(loop.view);
                    EXPECT_EQ(loop.End(), (TVgViewStatus)kVgViewStatusDone);
                }
                ASSERT_EQ(ZiFile_Close(file), kVgSuccess);
                const Bytes all = StorageBytes(storage);
                for (uint32_t readInGroup : {kVgFileReadWholeGroup, kVgFileReadObjectsInGroup}) {
                    SCOPED_TRACE(std::string(scene.what) + ", " + FormName(form) + ", mode " + std::to_string(mode) +
                                 (readInGroup == kVgFileReadWholeGroup ? ", whole groups" : ", objects in groups"));
                    log->Clear();
                    ASSERT_EQ(VgMemoryStorage_Set(storage, all.data(), (uint32_t)all.size()), kVgSuccess);
                    ASSERT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess);
                    ASSERT_EQ(VgFile_SetReadInGroup(file, readInGroup), kVgSuccess);
                    size_t read = 0;
                    for (int reads = 0; reads < 500 && !VgFile_IsEndOfFile(file); ++reads)
                        if (TVgObject o = VgFile_ReadObject(file)) {
                            ++read;
                            VgObject_Dispose(o);
                        }
                    EXPECT_TRUE(VgFile_IsEndOfFile(file)) << "the loop ends";
                    EXPECT_EQ(VgFile_Close(file), kVgSuccess);
                    std::string posts;
                    for (const auto *kind : {&log->errors, &log->warnings})
                        for (const PostRecord &post : *kind) posts += std::to_string(post.code) + " " + post.text + "\n";
                    EXPECT_EQ(posts, "") << "no post";
                    if (readInGroup == kVgFileReadWholeGroup) {
                        EXPECT_EQ(read, scene.roots) << "every root";
                    }
                }
            }
}

}  // namespace
