/*
 * Table of contents entries that lie: an entry names where its object's
 * record begins and of what type it is. An entry whose place begins no
 * record of its type (the file's header, the middle of a record, another
 * object's record, zero bytes) and a table whose entries are zero bytes
 * are damage: the Reference that leads there reads as nothing, every root
 * is read, and the file reports the damage once, through a pipe as from
 * memory, in every form that carries a table.
 */
#include "ObjectMethods.h"
#include "ObjectRecordTest.h"
#include "RecordFingerprint.h"

#include "IO/Reference.h"
#include "Object/Storage/UnixStorage.h"

#include <algorithm>
#include <functional>

namespace {

/* What a read loop met: each root's fingerprint, the errors and every
 * post, whether the loop came to the end of the file, and the names of the
 * files the file's external references name. */
struct Reading {
    std::vector<std::string> roots;
    std::string errors, posts;
    bool ended = false;
    std::vector<std::string> externals;
};

class TableEntryTest : public ObjectRecordTest {
public:
    TVgObject Point(float x) {
        const TVgPointData data = {{x, -x, 0.5f}, nullptr};
        return Own(VgPoint_New(&data));
    }
    TVgObject Line(float x) {
        const TVgLineData data = {{{{x, 0, 0}, nullptr}, {{x, 1, 0}, nullptr}}, nullptr};
        return Own(VgLine_New(&data));
    }

    /* A line, a group holding a point (twice, or once), a point, a line:
     * the second time the point is written it is a Reference. */
    std::vector<TVgObject> Scene(bool twice) {
        TVgObject group = Own(VgGroup_New()), shared = Point(2);
        VgGroup_AddObject(group, shared);
        if (twice) VgGroup_AddObject(group, shared);
        return {Line(1), group, Point(3), Line(4)};
    }

    /* The usual loop, with a turn limit so that a loop that would not end
     * fails instead. */
    Reading ReadLoop(TVgObject from, bool listExternals = false) {
        Reading r;
        log->Clear();
        TVgObject reader = Own(VgFile_New());
        EXPECT_EQ(VgFile_SetStorage(reader, from), kVgSuccess);
        std::vector<TVgObject> roots;
        if (VgFile_OpenRead(reader, nullptr) == kVgSuccess) {
            int turns = 0;
            for (; turns < 20 && !VgFile_IsEndOfFile(reader); ++turns)
                if (TVgObject object = VgFile_ReadObject(reader)) roots.push_back(object);
            r.ended = turns < 20;
            Posts(r);
            if (TVgObject names = listExternals ? VgFile_GetExternalReferences(reader) : nullptr) {
                TVgGroupPosition at = nullptr;
                for (VgGroup_GetFirstPosition(names, &at); at; VgGroup_GetNextPosition(names, &at)) {
                    TVgObject name = nullptr;
                    char *text = nullptr;
                    if (VgGroup_GetPositionObject(names, at, &name) == kVgSuccess &&
                        VgCString_GetString(name, &text) == kVgSuccess) {
                        r.externals.push_back(text);
                        VgCString_EmptyData(&text);
                    }
                    if (name) VgObject_Dispose(name);
                }
                VgObject_Dispose(names);
            }
            VgFile_Close(reader);
        } else {
            Posts(r);
        }
        VgFile_SetStorage(reader, nullptr);
        for (TVgObject root : roots) {
            r.roots.push_back(RecordFingerprint::Of(root));
            VgObject_Dispose(root);
        }
        return r;
    }

    /* What the loop posted, before anything else is asked of the file. */
    void Posts(Reading &r) {
        for (const PostRecord &post : log->errors) r.errors += std::to_string(post.code) + " ";
        for (const auto *kind : {&log->errors, &log->warnings, &log->notices})
            for (const PostRecord &post : *kind) r.posts += std::to_string(post.code) + " " + post.text + "\n";
    }

    Reading FromMemory(const Bytes &bytes, bool listExternals = false) {
        return ReadLoop(Own(VgMemoryStorage_New(bytes.data(), (uint32_t)bytes.size())), listExternals);
    }

    /* The bytes come out of `cat` through a pipe the storage reads. */
    Reading FromPipe(const Bytes &bytes, bool listExternals = false) {
        FILE *pipe = popen(("cat '" + TempPath("lying", &bytes) + "'").c_str(), "r");
        if (pipe == nullptr) return {};
        Reading r = ReadLoop(Own(VgUnixStorage_New(pipe)), listExternals);
        pclose(pipe);
        return r;
    }
};

/* Numbers of a binary file, in its byte order (a big-endian header begins
 * with 'V'). */
struct BinaryFile {
    Bytes bytes;
    bool big() const { return bytes[0] == 'V'; }
    uint64_t Get(size_t at, int width) const {
        uint64_t v = 0;
        for (int i = 0; i < width; ++i)
            v = big() ? v << 8 | bytes[at + i] : v | (uint64_t)bytes[at + i] << (8 * i);
        return v;
    }
    void Set(size_t at, int width, uint64_t v) {
        for (int i = 0; i < width; ++i)
            bytes[at + i] = (uint8_t)(big() ? v >> (8 * (width - 1 - i)) : v >> (8 * i));
    }
    uint64_t Table() const { return Get(16, 8); }
    /* Where each record at the root begins, up to the table. */
    std::vector<size_t> Roots() const {
        std::vector<size_t> at;
        for (size_t p = 24; p + 8 <= Table(); p += 8 + Get(p + 4, 4)) at.push_back(p);
        return at;
    }
    /* The place field of the table's entry with the id of the file's
     * Reference record. */
    size_t ReferencedEntryPlace() const {
        uint64_t id = 0;
        for (size_t p = 24; p + 12 <= Table(); p += 4)
            if (Get(p, 4) == kVgShapeTypeReference && Get(p + 4, 4) == 4) id = Get(p + 8, 4);
        const size_t entries = Table() + 36, count = Get(Table() + 32, 4);
        for (size_t e = 0; e < count; ++e)
            if (Get(entries + 16 * e, 4) == id) return entries + 16 * e + 4;
        return 0;
    }
};

/* Host and swapped binary, normal and database: whatever the lie, the
 * Reference reads as nothing, every other object as written (the roots of
 * the scene with the point held once), and the damage is reported once,
 * through a pipe as from memory. */
TEST_F(TableEntryTest, AnEntryWhosePlaceBeginsNoRecordOfItsTypeIsReportedOnce) {
    for (Form form : {kHost, kSwapped})
        for (TVgFileMode mode : {kVgFileModeNormal, kVgFileModeDatabase}) {
            const std::string what = std::string(FormName(form)) + " " + FileModeName(mode);
            const BinaryFile whole{Write(Scene(true), form, mode)};
            const Reading once = FromMemory(Write(Scene(false), form, mode));
            ASSERT_TRUE(once.ended) << what;
            const Reading intact = FromMemory(whole.bytes);
            ASSERT_EQ(intact.posts, "") << what;
            ASSERT_NE(intact.roots, once.roots) << what;
            const size_t place = whole.ReferencedEntryPlace();
            ASSERT_GT(place, 0u) << what;
            const uint64_t point = whole.Get(place, 8), table = whole.Table();
            ASSERT_EQ(whole.Get(point, 4), (uint64_t)kVgGeometryTypePoint) << what;
            const std::vector<size_t> roots = whole.Roots();
            ASSERT_EQ(whole.Get(roots.front(), 4), (uint64_t)kVgGeometryTypeLine) << what;
            ASSERT_EQ(whole.Get(roots.back(), 4), (uint64_t)kVgGeometryTypeLine) << what;
            const struct {
                const char *name;
                std::function<void(BinaryFile &)> lie;
            } lies[] = {
                {"the header", [&](BinaryFile &f) { f.Set(place, 8, 0); }},
                {"inside the point's record", [&](BinaryFile &f) { f.Set(place, 8, point + 8); }},
                {"a line read before", [&](BinaryFile &f) { f.Set(place, 8, roots.front()); }},
                {"a line further on", [&](BinaryFile &f) { f.Set(place, 8, roots.back()); }},
                {"zero bytes past the records", [&](BinaryFile &f) {
                     f.bytes.resize(f.bytes.size() + 64, 0);
                     f.Set(place, 8, f.bytes.size() - 32);
                 }},
                {"entries cut and padded with zeros", [&](BinaryFile &f) {
                     std::fill(f.bytes.begin() + (long)table + 36, f.bytes.end(), 0);
                 }},
                {"the table cut after its tag and padded with zeros", [&](BinaryFile &f) {
                     std::fill(f.bytes.begin() + (long)table + 8, f.bytes.end(), 0);
                 }},
            };
            for (const auto &l : lies) {
                SCOPED_TRACE(std::string(l.name) + ", " + what);
                BinaryFile lying = whole;
                l.lie(lying);
                for (bool piped : {false, true}) {
                    const Reading read = piped ? FromPipe(lying.bytes) : FromMemory(lying.bytes);
                    const char *through = piped ? "through a pipe" : "from memory";
                    EXPECT_TRUE(read.ended) << through;
                    EXPECT_EQ(read.errors, "-28428 ") << through << "\n" << read.posts;
                    EXPECT_TRUE(read.roots == once.roots) << through << ": " << read.roots.size() << " roots\n"
                                                          << read.posts;
                }
            }
        }
}

/* A text table names each place by its record's label: an entry that
 * names the label of a record of another type, read before or further
 * on, lies as in binary, and so does an entry without an id. */
TEST_F(TableEntryTest, ATextEntryWhoseLabelBeginsNoRecordOfItsTypeIsReportedOnce) {
    for (TVgFileMode mode : {kVgFileModeNormal, kVgFileModeDatabase}) {
        const std::string what = FileModeName(mode);
        const Reading once = FromMemory(Write(Scene(false), kText, mode));
        const std::string whole = Text(Write(Scene(true), kText, mode));
        ASSERT_EQ(FromMemory(Bytes(whole.begin(), whole.end())).posts, "") << what;
        ASSERT_NE(FromMemory(Bytes(whole.begin(), whole.end())).roots, once.roots) << what;
        /* the table's entry for the Reference's id, "id label>" */
        const size_t reference = whole.find("Reference ( ");
        ASSERT_NE(reference, std::string::npos) << whole;
        const std::string id = whole.substr(reference + 12, whole.find(' ', reference + 12) - reference - 12);
        const size_t entry = whole.find("\n\t\t" + id + " ", whole.find("# nEntries"));
        ASSERT_NE(entry, std::string::npos) << whole;
        const size_t label = entry + 4 + id.size(), labelEnd = whole.find('>', label);
        ASSERT_EQ(whole.substr(label, 5), "point") << whole;
        const size_t first = whole.find("\tline") + 1, last = whole.rfind("\tline", whole.find("TableOfContents")) + 1;
        const std::string before = whole.substr(first, whole.find(':', first) - first),
                          further = whole.substr(last, whole.find(':', last) - last);
        ASSERT_EQ(whole.substr(whole.find(before + ":") + before.size(), 9), ":\n\tLine (") << whole;
        ASSERT_EQ(whole.substr(whole.find(further + ":") + further.size(), 9), ":\n\tLine (") << whole;
        const struct {
            const char *name;
            size_t at, size;
            std::string by;
        } lies[] = {
            {"a line read before", label, labelEnd - label, before},
            {"a line further on", label, labelEnd - label, further},
            {"an id of zero", entry + 3, id.size(), "0"},
        };
        for (const auto &l : lies) {
            SCOPED_TRACE(std::string(l.name) + ", " + what);
            std::string lying = whole;
            lying.replace(l.at, l.size, l.by);
            for (bool piped : {false, true}) {
                const Bytes bytes(lying.begin(), lying.end());
                const Reading read = piped ? FromPipe(bytes) : FromMemory(bytes);
                const char *through = piped ? "through a pipe" : "from memory";
                EXPECT_TRUE(read.ended) << through;
                EXPECT_EQ(read.errors, "-28428 ") << through << "\n" << read.posts;
                EXPECT_TRUE(read.roots == once.roots) << through << ": " << read.roots.size() << " roots\n"
                                                      << read.posts;
            }
        }
    }
}

/* Objects of another file, marked as its external references, held twice
 * (the second time as a Reference to the external one): in every form and
 * mode the file resolves them from the other file, names that file for
 * each, and posts nothing, through a pipe as from memory. */
TEST_F(TableEntryTest, ExternalReferencesResolveAndAreListedInEveryFormWithNoPost) {
    for (Form form : kForms)
        for (TVgFileMode mode : {kVgFileModeNormal, kVgFileModeDatabase}) {
            const std::string what = std::string(FormName(form)) + " " + FileModeName(mode);
            const Bytes other = Write({Point(1), Line(2)}, form, kVgFileModeDatabase);
            const std::string path = TempPath("other", &other);
            TVgObject storage = Own(VgUnixPathStorage_New(path.c_str())), from = Own(VgFile_New());
            ASSERT_EQ(VgFile_SetStorage(from, storage), kVgSuccess);
            ASSERT_EQ(VgFile_OpenRead(from, nullptr), kVgSuccess) << what;
            std::vector<TVgObject> theirs;
            while (!VgFile_IsEndOfFile(from))
                if (TVgObject o = Own(VgFile_ReadObject(from))) theirs.push_back(o);
            ASSERT_EQ(theirs.size(), 2u) << what;
            for (TVgObject o : theirs) ASSERT_EQ(VgFile_MarkAsExternalReference(from, o), kVgSuccess) << what;
            ASSERT_EQ(VgFile_Close(from), kVgSuccess);
            TVgObject group = Own(VgGroup_New());
            VgGroup_AddObject(group, theirs[0]);
            const std::vector<TVgObject> scene = {Point(3), theirs[0], theirs[1], group};
            std::vector<std::string> expected;
            for (TVgObject o : scene) expected.push_back(RecordFingerprint::Of(o));
            const Bytes bytes = Write(scene, form, mode);
            for (bool piped : {false, true}) {
                const Reading read = piped ? FromPipe(bytes, true) : FromMemory(bytes, true);
                const char *through = piped ? "through a pipe" : "from memory";
                EXPECT_TRUE(read.ended) << what << " " << through;
                EXPECT_EQ(read.posts, "") << what << " " << through;
                EXPECT_TRUE(read.roots == expected) << what << " " << through;
                EXPECT_EQ(read.externals, std::vector<std::string>(2, path)) << what << " " << through;
            }
        }
}

/* A plug-in class that answers every method of its kind as its parent
 * does. */
template <TVgObjectType parent>
TVgXFunctionPointer AsParent(TVgXMethodType code) {
    if (IsObjectMethod(code)) return nullptr;
    TVgXObjectClass c = VgXObjectHierarchy_FindClassByType(parent);
    return c ? VgXObjectClass_GetMethod(c, code) : nullptr;
}

/* Every object held twice, in a group and beside it, of built-in classes
 * and of plug-in classes below the point and the group (written under a
 * type of their own, read as what their kind's reader makes): each file
 * with References reads back, through a pipe as from memory, with no post
 * and the roots a stream file of the scene (every object in full) gives;
 * and so again once the class below the point is gone, its records read
 * as unknown objects. */
TEST_F(TableEntryTest, EveryFileTheLibraryWritesResolvesItsReferencesWithNoPost) {
    TVgXObjectClass point = ZiObjectHierarchy_RegisterClassByType(kVgGeometryTypePoint, 'tepp', "PointBelow",
                                                                  AsParent<kVgGeometryTypePoint>, nullptr, 0, 0);
    TVgXObjectClass group = ZiObjectHierarchy_RegisterClassByType(kVgShapeTypeGroup, 'tegg', "GroupBelow",
                                                                  AsParent<kVgShapeTypeGroup>, nullptr, 0, 0);
    ASSERT_TRUE(point && group);
    const TVgPointData data = {{5, 6, 7}, nullptr};
    TVgObject below = VgXObjectHierarchy_NewObject(point, (void *)&data);
    TVgObject holder = VgXObjectHierarchy_NewObject(group, nullptr), plain = VgGroup_New();
    TVgObject line = Line(8), shared = Point(9);
    for (TVgObject member : {below, line, shared, below}) VgGroup_AddObject(holder, member);
    VgGroup_AddObject(plain, holder);
    VgGroup_AddObject(plain, shared);
    const std::vector<TVgObject> scene = {line, holder, plain, below, holder, shared};
    std::vector<std::pair<std::string, Bytes>> files;
    for (Form form : kForms)
        for (TVgFileMode mode : {kVgFileModeStream, kVgFileModeNormal, kVgFileModeDatabase})
            files.push_back({std::string(FormName(form)) + " " + FileModeName(mode), Write(scene, form, mode)});
    for (TVgObject o : {below, holder, plain}) VgObject_Dispose(o);
    for (bool registered : {true, false}) {
        if (!registered) {
            ASSERT_EQ(ZiObjectHierarchy_UnregisterClass(point), kVgSuccess);
        }
        for (size_t stream = 0; stream < files.size(); stream += 3) {
            const Reading whole = FromMemory(files[stream].second);
            ASSERT_EQ(whole.posts, "") << files[stream].first << (registered ? "" : ", unregistered");
            ASSERT_EQ(whole.roots.size(), scene.size()) << files[stream].first;
            for (size_t i = stream + 1; i < stream + 3; ++i) {
                const std::string what = files[i].first + (registered ? "" : ", unregistered");
                for (bool piped : {false, true}) {
                    const Reading read = piped ? FromPipe(files[i].second) : FromMemory(files[i].second);
                    const char *through = piped ? "through a pipe" : "from memory";
                    EXPECT_TRUE(read.ended) << what << " " << through;
                    EXPECT_EQ(read.posts, "") << what << " " << through;
                    EXPECT_TRUE(read.roots == whole.roots) << what << " " << through;
                }
            }
        }
    }
}

}  // namespace
