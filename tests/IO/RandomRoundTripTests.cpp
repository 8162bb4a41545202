/*
 * Random scenes through every mode (stream, normal, database) and form
 * (host and swapped binary, text): the objects each scene read from files
 * of its own are what those files hold, and the scene written by a writing
 * loop reads back with no post and the roots it was made of, writes again to
 * the same bytes (each file numbering its text labels from 0), draws the
 * same pixels under the wireframe renderer before and after (a scene that
 * holds an editable mesh as far as its file can carry it: see DrawAgain),
 * and cut at random bytes and about the ends of its roots it either
 * reports the cut once (see AnswerToCut) or ends after a whole root with
 * no post; a loop that reads and passes over what failed, and stops when
 * it cannot, ends with the same roots. Through a pipe, the file and its
 * first cut read as from memory.
 *
 * A failing seed names itself with what its scene holds and the variables
 * that replay it. The environment replays one seed (VG_ROUNDTRIP_SEED=17),
 * sets how many a run draws (VG_ROUNDTRIP_SEEDS=3000, shared among the
 * test's cases) and how many random cuts each file takes
 * (VG_ROUNDTRIP_CUTS=100, which also moves the cuts about the ends of its
 * roots), and keeps the files of each failing mode and form in a folder
 * (VG_ROUNDTRIP_DUMP=/tmp/scenes).
 */
#include "ObjectRecordTest.h"
#include "PipeWriter.h"
#include "RandomScene.h"
#include "RecordFingerprint.h"
#include "tests/Object/Shape/Geometry/Mesh/MeshNumbers.h"

#include "IO/ObjectRecord.h"
#include "Object/Set.h"
#include "Object/Storage/UnixStorage.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>

#include <unistd.h>

namespace {

using random_scene::RandomScene;

constexpr uint32_t kCases = 8;
constexpr uint32_t kSeedsPerRun = 320;
constexpr uint32_t kCutsPerFile = 4;
constexpr size_t kLinesPerSeed = 16;

uint32_t FromEnvironment(const char *name, uint32_t otherwise) {
    const char *value = std::getenv(name);
    return value && *value ? (uint32_t)std::strtoul(value, nullptr, 10) : otherwise;
}

/* The variables that replay a seed's run: the seed, and the number of
 * cuts, which draws the cuts' places from the seed's generator. */
std::string ReplayHint(uint32_t seed) {
    return "VG_ROUNDTRIP_SEED=" + std::to_string(seed) +
           " VG_ROUNDTRIP_CUTS=" + std::to_string(FromEnvironment("VG_ROUNDTRIP_CUTS", kCutsPerFile));
}

/* What RecordFingerprint leaves out: the editable mesh in its own numbers,
 * the NURB geometries' records, the unknown objects' data, and the objects
 * a shape's container holds beside it; searched through groups. */
std::string Fingerprint(TVgObject object);

void Complement(TVgObject o, std::string &out) {
    if (o == nullptr) return;
    auto words = [&out](const void *data, size_t bytes) {
        char text[16];
        for (size_t i = 0; i + 4 <= bytes; i += 4) {
            uint32_t w;
            std::memcpy(&w, (const char *)data + i, 4);
            std::snprintf(text, sizeof text, "%x,", w);
            out += text;
        }
    };
    const TVgObjectType type = VgObject_GetLeafType(o);
    if (VgObject_IsType(o, kVgShapeTypeGroup)) {
        TVgGroupPosition at = nullptr;
        for (VgGroup_GetFirstPosition(o, &at); at; VgGroup_GetNextPosition(o, &at)) {
            TVgObject member = nullptr;
            VgGroup_GetPositionObject(o, at, &member);
            out += "[";
            Complement(member, out);
            out += "]";
            if (member) VgObject_Dispose(member);
        }
    } else if (type == kVgGeometryTypeMesh) {
        const Described d = MeshInNumbers(o);
        for (const auto &[x, y, z] : d.points) {
            const float p[3] = {x, y, z};
            words(p, sizeof p);
        }
        for (const auto &face : d.faces) {
            out += "f";
            for (const auto &contour : face) {
                out += "c";
                words(contour.data(), contour.size() * 4);
            }
        }
        for (const auto &[a, b, sides] : d.edges) {
            const uint32_t ends[2] = {a, b};
            words(ends, sizeof ends);
            for (uint32_t side : sides) words(&side, 4);
        }
        out += "corners" + std::to_string(d.corners) + " " + SetsInNumbers(o, RecordFingerprint::Of);
    } else if (type == kVgGeometryTypeNURBCurve) {
        TVgNURBCurveData d = {};
        VgNURBCurve_GetData(o, &d);
        words(&d, 8);
        words(d.controlPoints, sizeof *d.controlPoints * d.numPoints);
        words(d.knots, 4 * (d.order + d.numPoints));
        VgNURBCurve_EmptyData(&d);
    } else if (type == kVgGeometryTypeNURBPatch) {
        TVgNURBPatchData d = {};
        VgNURBPatch_GetData(o, &d);
        words(&d, 16);
        words(d.controlPoints, sizeof *d.controlPoints * d.numRows * d.numColumns);
        words(d.uKnots, 4 * (d.uOrder + d.numColumns));
        words(d.vKnots, 4 * (d.vOrder + d.numRows));
        VgNURBPatch_EmptyData(&d);
    } else if (type == kVgUnknownTypeText) {
        TVgUnknownTextData d = {};
        VgUnknownText_GetData(o, &d);
        out += std::string(d.objectName) + "(" + (d.contents ? d.contents : "") + ")";
        VgUnknownText_EmptyData(&d);
    } else if (type == kVgUnknownTypeBinary) {
        /* the byte order is the order of the file last read, not the
         * object's: the bytes are kept as they stood */
        TVgUnknownBinaryData d = {};
        VgUnknownBinary_GetData(o, &d);
        words(&d, 8);
        words(d.contents, d.size);
        VgUnknownBinary_EmptyData(&d);
    }
    if (ZiSet_IsSetOrShape(o) && ZiSet_Contains(o, kVgElementTypeUnknown)) {
        TVgObject held = nullptr;
        if (ZiSet_Get(o, kVgElementTypeUnknown, &held) == kVgSuccess && held) {
            out += "+" + Fingerprint(held);
            VgObject_Dispose(held);
        }
    }
    if (type == kVgGeometryTypeMesh || type == kVgGeometryTypeNURBCurve || type == kVgGeometryTypeNURBPatch) {
        TVgObject set = nullptr;
        if (VgGeometry_GetAttributeSet(o, &set) == kVgSuccess && set) {
            out += "set" + RecordFingerprint::Of(set);
            VgObject_Dispose(set);
        }
    }
}

std::string Fingerprint(TVgObject object) {
    std::string out = RecordFingerprint::Of(object) + "|";
    Complement(object, out);
    return out;
}

/* Where two texts part, with a little of each around it on one line. */
std::string Difference(const std::string &expected, const std::string &actual) {
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    const size_t from = at > 40 ? at - 40 : 0;
    auto shown = [from](const std::string &text) {
        std::string out;
        for (unsigned char c : text.substr(std::min(from, text.size()), 120)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, c == '\n' ? "\\n" : c < ' ' || c > '~' ? "\\x%02x" : "%c", c);
            out += escaped;
        }
        return out;
    };
    return "at " + std::to_string(at) + ": expected \"" + shown(expected) + "\", got \"" + shown(actual) + "\"";
}

const char *ModeName(TVgFileMode mode) {
    return mode == kVgFileModeStream ? "stream" : mode == kVgFileModeDatabase ? "database" : "normal";
}

/* Whether the object is an editable mesh or a group holding one at any
 * depth. */
bool HoldsMesh(TVgObject o) {
    if (o == nullptr) return false;
    if (VgObject_GetLeafType(o) == kVgGeometryTypeMesh) return true;
    if (!VgObject_IsType(o, kVgShapeTypeGroup)) return false;
    bool holds = false;
    TVgGroupPosition at = nullptr;
    for (VgGroup_GetFirstPosition(o, &at); at && !holds; VgGroup_GetNextPosition(o, &at)) {
        TVgObject member = nullptr;
        VgGroup_GetPositionObject(o, at, &member);
        holds = HoldsMesh(member);
        if (member) VgObject_Dispose(member);
    }
    return holds;
}

/* What a file cut short posted. It must report the cut exactly once: by
 * one error. The reader, giving up the records the cut broke, warns of
 * each one it passes over ("Skipped for safety", "Expected more objects in
 * list" and the like); those warnings stand beside the error and are not
 * reports of their own, so only errors are counted. A cut reported by
 * warnings alone, by two errors or with a notice is not reported once; a
 * cut that posts nothing must end after a whole root. */
enum class CutAnswer { Once, Silent, Otherwise };
CutAnswer AnswerToCut(size_t errors, size_t warnings, size_t notices) {
    if (errors == 1 && notices == 0) return CutAnswer::Once;
    if (errors == 0 && warnings == 0 && notices == 0) return CutAnswer::Silent;
    return CutAnswer::Otherwise;
}

/* What a round trip of a scene takes: the writing loop, the two reading
 * loops, the picture and every check of one seed. */
class RoundTripTest : public ObjectRecordTest {
protected:
    /* A file read as an application reads it: to its end, a failed read
     * passed by; where each root ended, and every post. */
    struct Reading {
        std::vector<TVgObject> roots;
        std::vector<uint32_t> ends;
        std::string posts;
        size_t numPosts = 0, numErrors = 0, numWarnings = 0, numNotices = 0;
        bool ended = false;
        Reading() = default;
        Reading(const Reading &) = delete;
        Reading &operator=(const Reading &) = delete;
        ~Reading() {
            for (TVgObject o : roots) VgObject_Dispose(o);
        }
        /* The fingerprint of a root, taken once: the whole file's roots
         * are compared with those of every cut and pipe read. */
        const std::string &Print(size_t i) const {
            if (prints.size() < roots.size()) prints.resize(roots.size());
            if (prints[i].empty()) prints[i] = Fingerprint(roots[i]);
            return prints[i];
        }

    private:
        mutable std::vector<std::string> prints;
    };
    void Read(const Bytes &bytes, size_t expected, Reading &r) {
        log->Clear();
        ReadFrom(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()) == kVgSuccess, file, storage,
                 expected, r);
    }
    /* The same bytes through a pipe, written into it by a thread of their
     * own (which leaves off, its broken-pipe signal held back, where the
     * read stops before the end). */
    void ReadPiped(const Bytes &bytes, size_t expected, Reading &r) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        std::thread writer = WriteIntoPipe(bytes, ends[1]);
        log->Clear();
        FILE *stream = fdopen(ends[0], "rb");
        TVgObject piped = VgUnixStorage_New(stream), reader = VgFile_New();
        ReadFrom(piped && VgFile_SetStorage(reader, piped) == kVgSuccess, reader, nullptr, expected, r);
        VgObject_Dispose(reader);
        if (piped) VgObject_Dispose(piped);
        fclose(stream);
        writer.join();
    }
    /* The ends of the roots are where the storage under the file stands
     * after each, when it is given: a storage that cannot be sought keeps
     * the bytes from the places it is told, so the pipe's read is told
     * nothing beside what the library's own read tells it. */
    void ReadFrom(bool ready, TVgObject from, TVgObject under, size_t expected, Reading &r) {
        if (ready && VgFile_OpenRead(from, nullptr) == kVgSuccess) {
            for (size_t reads = 0; reads < expected + 8 && !(r.ended = VgFile_IsEndOfFile(from)); ++reads)
                if (TVgObject o = VgFile_ReadObject(from)) {
                    r.roots.push_back(o);
                    uint32_t at = 0;
                    if (under && ZiStorage_Tell(under, &at) == kVgSuccess) r.ends.push_back(at);
                }
            VgFile_Close(from);
        } else {
            r.ended = true;
        }
        r.numErrors = log->errors.size();
        r.numWarnings = log->warnings.size();
        r.numNotices = log->notices.size();
        Posts(r.posts, r.numPosts);
    }
    /* The other loop an application reads with: read, pass over what
     * failed, stop when a pass-over fails. */
    void ReadSkipping(const Bytes &bytes, size_t expected, Reading &r) {
        if (VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()) == kVgSuccess &&
            VgFile_OpenRead(file, nullptr) == kVgSuccess) {
            for (size_t turns = 0; turns < expected + 8 && !r.ended; ++turns)
                if (TVgObject o = VgFile_ReadObject(file))
                    r.roots.push_back(o);
                else
                    r.ended = VgFile_SkipObject(file) != kVgSuccess;
            VgFile_Close(file);
        } else {
            r.ended = true;
        }
        log->Clear();
    }
    /* Through a pipe the bytes read as from memory: the same roots, the
     * same posts. */
    void AsFromMemory(const Bytes &bytes, const Reading &memory, const std::string &at,
                      const std::function<void(const std::string &)> &problem) {
        Reading piped;
        ReadPiped(bytes, memory.roots.size(), piped);
        if (piped.posts != memory.posts)
            return problem(at + "through a pipe posted \"" + piped.posts + "\", from memory \"" + memory.posts + "\"");
        if (piped.ended != memory.ended) return problem(at + "through a pipe the read ends otherwise");
        bool same = piped.roots.size() == memory.roots.size();
        for (size_t i = 0; same && i < memory.roots.size(); ++i) same = piped.Print(i) == memory.Print(i);
        if (!same)
            problem(at + "through a pipe " + std::to_string(piped.roots.size()) + " roots read otherwise than the " +
                    std::to_string(memory.roots.size()) + " from memory");
    }
    /* The loop that skips ends, with the roots the end test gives. */
    static void SameAsSkipping(const Reading &skipping, const Reading &read, const std::string &at,
                               const std::function<void(const std::string &)> &problem) {
        if (!skipping.ended) return problem(at + "the loop that reads and skips does not end");
        bool same = skipping.roots.size() == read.roots.size();
        for (size_t i = 0; same && i < read.roots.size(); ++i) same = skipping.Print(i) == read.Print(i);
        if (!same)
            problem(at + "the loop that reads and skips gives " + std::to_string(skipping.roots.size()) +
                    " roots, not the " + std::to_string(read.roots.size()) + " the end test gives");
    }
    /* Takes what was posted since the log was last cleared. */
    void Posts(std::string &text, size_t &count) {
        for (const auto *kind : {&log->errors, &log->warnings, &log->notices})
            for (const PostRecord &post : *kind) {
                text += std::to_string(post.code) + " " + post.text.substr(post.text.rfind(':') + 1) + "; ";
                ++count;
            }
        log->Clear();
    }

    /* The bytes of one writing loop in the form and mode; what it posted,
     * and whether it failed, go to the posts. */
    Bytes Write(const std::function<bool(TVgObject view)> &submit, Form form, TVgFileMode mode, std::string &posts) {
        log->Clear();
        /* a text file's automatic labels count on from file to file: each
         * file here numbers them from 0, so that two writes of one scene
         * are the same bytes in every form */
        ZgFileAutomaticLabel = 0;
        OpenWrite(form, mode);
        bool done;
        {
            scene_test::WritingLoop loop(file);
            done = loop.started && submit(loop.view);
            done = loop.End() == kVgViewStatusDone && done;
        }
        done = ZiFile_Close(file) == kVgSuccess && done;
        size_t count = 0;
        Posts(posts, count);
        if (!done) posts += "the write failed; ";
        return StorageBytes(storage);
    }

    /* The drawable roots under the wireframe renderer, looked at down the
     * z axis from far enough that every object of the scene lies inside;
     * the pixels and what the frame posted. */
    struct Picture {
        std::vector<uint32_t> pixels;
        std::string posts;
        bool operator==(const Picture &) const = default;
    };
    Picture Draw(const std::vector<TVgObject> &roots) {
        constexpr uint32_t kSize = 64;
        Picture picture;
        picture.pixels.assign(kSize * kSize, 0);
        TVgPixmapDrawContextData data = {};
        data.pixmap = {picture.pixels.data(), kSize,        kSize,          kSize * 4, 32,
                       kVgPixelTypeRGB32,     kVgEndianBig, kVgEndianLittle};
        TVgOrthographicCameraData c = {};
        c.cameraData.placement = {{0, 0, 40}, {0, 0, 0}, {0, 1, 0}};
        c.cameraData.range = {1, 80};
        c.cameraData.viewPort = {{-1, 1}, 2, 2};
        c.left = -16, c.top = 16, c.right = 16, c.bottom = -16;
        TVgObject context = VgPixmapDrawContext_New(&data), view = VgView_New();
        TVgObject renderer = VgRenderer_NewFromType(kVgRendererTypeWireFrame), camera = VgOrthographicCamera_New(&c);
        log->Clear();
        if (context && view && renderer && camera && VgView_SetDrawContext(view, context) == kVgSuccess &&
            VgView_SetRenderer(view, renderer) == kVgSuccess && VgView_SetCamera(view, camera) == kVgSuccess &&
            VgView_StartRendering(view) == kVgSuccess) {
            TVgViewStatus status;
            int passes = 0;
            do {
                for (TVgObject root : roots)
                    if (VgObject_IsDrawable(root)) VgObject_Submit(root, view);
                status = VgView_EndRendering(view);
            } while (status == kVgViewStatusRetraverse && ++passes < 4);
            VgView_Sync(view);
        } else {
            picture.posts = "no frame; ";
        }
        size_t count = 0;
        Posts(picture.posts, count);
        for (TVgObject o : {camera, renderer, view, context})
            if (o) VgObject_Dispose(o);
        return picture;
    }

    /* Submits the objects, one by one. */
    static std::function<bool(TVgObject view)> Objects(const std::vector<TVgObject> &objects) {
        return [&objects](TVgObject view) {
            bool done = true;
            for (TVgObject o : objects) done = VgObject_Submit(o, view) == kVgSuccess && done;
            return done;
        };
    }

    /* A scene and what every file of it must give back. */
    struct Expected {
        explicit Expected(uint32_t seed) : scene(seed), cuts(seed) {}
        RandomScene scene;
        std::vector<TVgObject> roots;
        std::vector<std::string> prints;
        /* which roots hold a mesh; the picture of those that hold none,
         * and when some do, each of those drawn alone */
        std::vector<bool> meshes;
        Picture picture;
        std::vector<Picture> alone;
        std::mt19937 cuts;
    };
    using Problem = std::function<void(const std::string &)>;

    /* The files of one mode and form: the scene's, its roots read back and
     * written again, and (when the scene holds records) the scene written
     * as its objects. */
    struct Files {
        Bytes first, second, objects;
        void Keep(const std::string &name) const {
            WriteFileBytes(name + ".vgsc", first);
            WriteFileBytes(name + "-again.vgsc", second);
            if (!objects.empty()) WriteFileBytes(name + "-objects.vgsc", objects);
        }
    };

    /* Every check of one seed: what went wrong, a line each. */
    std::vector<std::string> Run(uint32_t seed, std::string &summary) {
        std::vector<std::string> problems;
        Expected e(seed);
        log->Clear();
        OwnFiles(e.scene, problems);
        problems.insert(problems.end(), e.scene.MadeOtherwise().begin(), e.scene.MadeOtherwise().end());
        e.roots = e.scene.Objects();
        for (TVgObject o : e.roots) e.prints.push_back(Fingerprint(o));
        std::vector<TVgObject> meshFree;
        for (TVgObject o : e.roots) {
            e.meshes.push_back(HoldsMesh(o));
            if (!e.meshes.back()) meshFree.push_back(o);
        }
        e.picture = Draw(meshFree);
        if (meshFree.size() < e.roots.size())
            for (size_t i = 0; i < e.roots.size(); ++i) e.alone.push_back(e.meshes[i] ? Picture() : Draw({e.roots[i]}));
        for (TVgFileMode mode : {kVgFileModeStream, kVgFileModeNormal, kVgFileModeDatabase})
            for (Form form : kForms) {
                const std::string where = std::string(FormName(form)) + " " + ModeName(mode) + ": ";
                const size_t before = problems.size();
                Files files;
                OneFile(e, form, mode, files, [&](const std::string &what) { problems.push_back(where + what); });
                if (const char *dump = std::getenv("VG_ROUNDTRIP_DUMP"); dump && problems.size() > before)
                    files.Keep(std::string(dump) + "/seed" + std::to_string(seed) + "-" + FormName(form) + "-" +
                               ModeName(mode));
            }
        summary = e.scene.Summary();
        log->Clear();
        return problems;
    }

    /* The objects the scene read from files of its own read back as those
     * files hold them. */
    static void OwnFiles(const RandomScene &scene, std::vector<std::string> &problems) {
        for (const RandomScene::OwnFile &own : scene.OwnFiles()) {
            const std::string at = "the scene's own file of a " + own.what + " reads back otherwise, ";
            if (own.source) {
                const std::string expected = Fingerprint(own.source), read = Fingerprint(own.read);
                if (read != expected) problems.push_back(at + Difference(expected, read));
            } else if (RandomScene::Faces(own.read) != own.faces) {
                problems.push_back(at + "not with the faces its record gives");
            }
        }
    }

    void OneFile(Expected &e, Form form, TVgFileMode mode, Files &files, const Problem &problem) {
        std::string posts;
        files.first = Write([&e](TVgObject view) { return e.scene.Submit(view); }, form, mode, posts);
        if (!posts.empty()) problem("the write posted " + posts);
        Reading read;
        Read(files.first, e.roots.size(), read);
        if (read.numPosts) problem("the read posted " + read.posts);
        if (!read.ended) problem("the read did not come to the end");
        if (read.roots.size() != e.roots.size())
            problem(std::to_string(read.roots.size()) + " roots read of " + std::to_string(e.roots.size()));
        AsFromMemory(files.first, read, "", problem);
        /* the first root that differs: those after it may only have moved */
        for (size_t i = 0; i < read.roots.size() && i < e.roots.size(); ++i) {
            const std::string &print = read.Print(i);
            if (print == e.prints[i]) continue;
            problem("root " + std::to_string(i) + " (" + random_scene::TypeName(VgObject_GetLeafType(e.roots[i])) +
                    ") reads back otherwise, " + Difference(e.prints[i], print));
            break;
        }
        WriteAgain(e, form, mode, read, files, problem);
        DrawAgain(e, read, files.second, problem);
        for (uint32_t k = 0, n = FromEnvironment("VG_ROUNDTRIP_CUTS", kCutsPerFile); k < n; ++k)
            Cut(files.first, (size_t)(e.cuts() % files.first.size()), form, read, problem, false, k == 0);
        /* and at a root's end, and a byte either side of it */
        if (!read.ends.empty()) {
            const size_t end = read.ends[e.cuts() % read.ends.size()];
            for (size_t cut : {end - 1, end, end + 1})
                if (cut < files.first.size()) Cut(files.first, cut, form, read, problem, true);
        }
        Reading skipping;
        ReadSkipping(files.first, e.roots.size(), skipping);
        SameAsSkipping(skipping, read, "", problem);
    }

    /* A record comes back as an object, which a file keeps as it keeps any
     * shared object: the roots read write what the scene's objects write. */
    void WriteAgain(const Expected &e, Form form, TVgFileMode mode, const Reading &read, Files &files,
                    const Problem &problem) {
        std::string posts;
        files.second = Write(Objects(read.roots), form, mode, posts);
        if (!posts.empty()) problem("the second write posted " + posts);
        if (e.scene.HasRecords()) {
            posts.clear();
            files.objects = Write(Objects(e.roots), form, mode, posts);
            if (!posts.empty()) problem("the write of the scene's objects posted " + posts);
        }
        const Bytes &reference = files.objects.empty() ? files.first : files.objects;
        if (reference != files.second)
            problem("written again, the bytes differ " + Difference(ToString(reference), ToString(files.second)));
    }

    /* The read draws as the scene. An editable mesh draws only as far as
     * its file carries it: the file holds each face's vertex cycle and
     * each edge that carries a set, but not which way an edge without a
     * set runs, which face lies on its first side, nor in which order a
     * vertex's fans go round, and the reader makes those afresh. The
     * wireframe renderer draws an edge from its first end, on pixels that
     * can differ from those of the line drawn the other way, in the colour
     * of the face on its first side; so a mesh read back may draw
     * otherwise than its source, though it draws as its own rewrite read
     * back. In a scene holding a mesh, then, the roots that hold none draw
     * as the scene's, together and each alone, and the whole read draws as
     * the rewrite read back. */
    void DrawAgain(const Expected &e, const Reading &read, const Bytes &rewrite, const Problem &problem) {
        std::vector<TVgObject> kept;
        for (size_t i = 0; i < read.roots.size(); ++i)
            if (i >= e.meshes.size() || !e.meshes[i]) kept.push_back(read.roots[i]);
        const Picture after = Draw(kept);
        if (after != e.picture) {
            problem("drawn after the read" + std::string(e.alone.empty() ? "" : " without the roots holding a mesh") +
                    ", " + Apart(e.picture, after, e.roots, read.roots, e.meshes));
        } else if (!e.alone.empty()) {
            std::string alone;
            for (size_t i = 0; i < read.roots.size() && i < e.roots.size(); ++i)
                if (!e.meshes[i] && Draw({read.roots[i]}) != e.alone[i]) alone += " " + std::to_string(i);
            if (!alone.empty()) problem("drawn alone after the read, roots" + alone + " differ");
        }
        if (e.alone.empty()) return;
        Reading again;
        Read(rewrite, read.roots.size(), again);
        if (again.numPosts) problem("the rewrite read back posted " + again.posts);
        const Picture first = Draw(read.roots), second = Draw(again.roots);
        if (second != first)
            problem("the rewrite read back draws otherwise than the read, " +
                    Apart(first, second, read.roots, again.roots, {}));
    }
    /* How many pixels of two pictures differ, what each frame posted, and
     * which roots drawn alone differ (of those the mask leaves in). */
    std::string Apart(const Picture &before, const Picture &after, const std::vector<TVgObject> &were,
                      const std::vector<TVgObject> &are, const std::vector<bool> &leftOut) {
        size_t differ = 0;
        for (size_t i = 0; i < after.pixels.size() && i < before.pixels.size(); ++i)
            differ += after.pixels[i] != before.pixels[i];
        std::string alone;
        for (size_t i = 0; i < were.size() && i < are.size(); ++i)
            if ((i >= leftOut.size() || !leftOut[i]) && Draw({were[i]}).pixels != Draw({are[i]}).pixels)
                alone += " " + std::to_string(i);
        return std::to_string(differ) + " pixels differ (drawn alone, roots" + alone + "); posted \"" + before.posts +
               "\" before and \"" + after.posts + "\" after";
    }

    /* The file cut before the byte at the cut: reported once (one error,
     * warnings beside it), or no post and the roots before the cut read
     * as the whole file gives them, where no byte of the next root lies
     * before it. */
    void Cut(const Bytes &whole, size_t cut, Form form, const Reading &full, const Problem &problem,
             bool skipping = false, bool piped = false) {
        const Bytes part(whole.begin(), whole.begin() + (long)cut);
        Reading r;
        Read(part, full.roots.size(), r);
        const std::string at = "cut at " + std::to_string(cut) + " of " + std::to_string(whole.size()) + ", ";
        if (piped) AsFromMemory(part, r, at, problem);
        if (!r.ended) problem(at + "the read did not come to the end");
        if (skipping) {
            Reading s;
            ReadSkipping(part, full.roots.size(), s);
            SameAsSkipping(s, r, at, problem);
        }
        switch (AnswerToCut(r.numErrors, r.numWarnings, r.numNotices)) {
            case CutAnswer::Once: return;
            case CutAnswer::Otherwise:
                return problem(at + "not reported once: " + std::to_string(r.numErrors) + " errors, " +
                               std::to_string(r.numWarnings) + " warnings, " + std::to_string(r.numNotices) +
                               " notices: " + r.posts);
            case CutAnswer::Silent: break;
        }
        const size_t k = r.roots.size();
        for (size_t i = 0; i < k && i < full.roots.size(); ++i)
            if (r.Print(i) != full.Print(i))
                return problem(at + "no post, and root " + std::to_string(i) + " reads otherwise");
        if (k >= full.roots.size()) return;
        /* where the next root begins: past blanks in text */
        size_t next = k == 0 ? FirstRecord(whole, form) : full.ends[k - 1];
        if (form == kText)
            while (next < whole.size() && std::isspace(whole[next])) ++next;
        if (cut > next)
            problem(at + "no post, and " + std::to_string(k) + " of " + std::to_string(full.roots.size()) +
                    " roots read");
    }

    /* Where the records start: after the header. */
    static size_t FirstRecord(const Bytes &bytes, Form form) {
        if (form != kText) return 24;
        const std::string text = ToString(bytes);
        size_t at = text.find(')');
        if (at == std::string::npos) return text.size();
        ++at;
        while (at < text.size() && std::isspace((unsigned char)text[at])) ++at;
        return at;
    }
};

class RandomRoundTripTest : public RoundTripTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RandomRoundTripTest, EveryModeAndFormReadsBackRewritesAlikeDrawsAlikeAndReportsACutOnce) {
    const uint32_t replay = FromEnvironment("VG_ROUNDTRIP_SEED", UINT32_MAX);
    const uint32_t count = FromEnvironment("VG_ROUNDTRIP_SEEDS", kSeedsPerRun);
    std::vector<uint32_t> seeds;
    if (replay != UINT32_MAX) {
        if (GetParam() != 0) GTEST_SKIP() << "replaying seed " << replay << " in the first case";
        seeds.push_back(replay);
    } else {
        const uint32_t per = (count + kCases - 1) / kCases;
        for (uint32_t s = GetParam() * per; s < (GetParam() + 1) * per && s < count; ++s) seeds.push_back(s);
    }
    std::vector<uint32_t> failed;
    for (uint32_t seed : seeds) {
        const size_t assertions = capture.Count("Assertion(");
        std::string summary;
        std::vector<std::string> problems = Run(seed, summary);
        if (capture.Count("Assertion(") != assertions) problems.push_back("assertion lines: " + AllLines());
        capture.Clear();
        if (problems.empty()) continue;
        failed.push_back(seed);
        /* the first lines tell the fault, those of whole files before
         * those of cuts; the rest mostly repeat it in other modes, forms
         * and cuts */
        std::stable_partition(problems.begin(), problems.end(),
                              [](const std::string &p) { return p.find(": cut at ") == std::string::npos; });
        std::string report;
        for (size_t i = 0; i < problems.size() && i < kLinesPerSeed; ++i) report += "\n  " + problems[i];
        if (problems.size() > kLinesPerSeed)
            report += "\n  and " + std::to_string(problems.size() - kLinesPerSeed) + " more";
        ADD_FAILURE() << "seed " << seed << " (replay with " << ReplayHint(seed) << "): " << summary << report;
    }
    if (!failed.empty()) {
        std::string list;
        for (uint32_t s : failed) list += " " + std::to_string(s);
        ADD_FAILURE() << failed.size() << " of " << seeds.size() << " seeds failed:" << list;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomRoundTripTest, ::testing::Range(0u, kCases));

/* A shared ellipse arc drawn under a world space subdivision and then under
 * a constant one of the same count for the whole curve: its file read back
 * in every mode and form, where the arc comes back shared or twice, draws as
 * the scene made of two arcs of its record does, together and the last
 * drawn alone after. */
TEST_F(RoundTripTest, AnArcSharedAcrossSubdivisionMethodsDrawsAsTwoArcsOfItsRecord) {
    /* a whole curve of radius 12 takes 8 points under both; the quarter
     * arc takes 3 of them under world space, all 8 under the constant */
    const TVgEllipseData data = {{-6, -6, 0}, {12, 0, 0}, {0, 12, 0}, 0, 0.25f, nullptr};
    const TVgSubdivisionStyleData worldData = {kVgSubdivisionMethodWorldSpace, (float)(2 * M_PI * 12 / 7), 0};
    const TVgSubdivisionStyleData constantData = {kVgSubdivisionMethodConstant, 7, 1};
    TVgObject world = Own(VgSubdivisionStyle_New(&worldData)), constant = Own(VgSubdivisionStyle_New(&constantData));
    TVgObject arc = Own(ZiEllipse_New(&data)), twin = Own(ZiEllipse_New(&data));
    const Picture expected = Draw({world, twin, constant, Own(ZiEllipse_New(&data))});
    const Picture alone = Draw({world, twin});
    ASSERT_NE(expected, alone);
    const std::vector<TVgObject> scene = {world, arc, constant, arc};
    EXPECT_EQ(Draw(scene), expected);
    EXPECT_EQ(Draw({world, arc}), alone);
    for (TVgFileMode mode : kFileModes)
        for (Form form : kForms) {
            const std::string what = FileModeName(mode) + ", " + FormName(form);
            std::string posts;
            const Bytes bytes = Write(Objects(scene), form, mode, posts);
            EXPECT_EQ(posts, "") << what;
            Reading read;
            Read(bytes, scene.size(), read);
            ASSERT_EQ(read.roots.size(), scene.size()) << what << ": " << read.posts;
            EXPECT_EQ(Draw(read.roots), expected) << what;
            EXPECT_EQ(Draw({read.roots[0], read.roots[3]}), alone) << what;
        }
}

/* The rule a cut is held to takes one error with the warnings of what the
 * reader passed over, and nothing else as the one report. */
TEST(RandomRoundTripCutTest, OneErrorReportsACutWarningsAloneOrTwoErrorsDoNot) {
    const struct {
        size_t errors, warnings, notices;
        CutAnswer answer;
    } cases[] = {
        {1, 0, 0, CutAnswer::Once},      {1, 3, 0, CutAnswer::Once},      {0, 0, 0, CutAnswer::Silent},
        {0, 1, 0, CutAnswer::Otherwise}, {0, 4, 0, CutAnswer::Otherwise}, {2, 0, 0, CutAnswer::Otherwise},
        {2, 2, 0, CutAnswer::Otherwise}, {1, 0, 1, CutAnswer::Otherwise}, {0, 0, 1, CutAnswer::Otherwise},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AnswerToCut(c.errors, c.warnings, c.notices), c.answer)
            << c.errors << " errors, " << c.warnings << " warnings, " << c.notices << " notices";
}

/* The hint of a failing seed replays its run: the cuts a file takes move
 * the cuts about the ends of its roots, so they are named with the seed. */
TEST(RandomRoundTripReplayTest, TheHintNamesTheSeedAndTheNumberOfCuts) {
    const char *was = std::getenv("VG_ROUNDTRIP_CUTS");
    const std::string kept = was ? was : "";
    unsetenv("VG_ROUNDTRIP_CUTS");
    EXPECT_EQ(ReplayHint(17), "VG_ROUNDTRIP_SEED=17 VG_ROUNDTRIP_CUTS=" + std::to_string(kCutsPerFile));
    setenv("VG_ROUNDTRIP_CUTS", "100", 1);
    EXPECT_EQ(ReplayHint(30054), "VG_ROUNDTRIP_SEED=30054 VG_ROUNDTRIP_CUTS=100");
    if (was)
        setenv("VG_ROUNDTRIP_CUTS", kept.c_str(), 1);
    else
        unsetenv("VG_ROUNDTRIP_CUTS");
}

}  // namespace
