/*
 * Table of contents entries, as the library writes them and damaged: an
 * entry names where its object's record begins and of what type it is. An
 * entry whose place begins a whole record of another type gives the object
 * read there, with a warning. One whose place begins no record (the file's
 * header, the middle of a record, zero bytes) or cannot be reached (past
 * the storage's end, a label no record carries), and a table that lists an
 * id of 0, a place twice or an id twice, are damage: the Reference that
 * leads there reads as nothing, every root is read with the rest, and the
 * file reports the damage once at its end. Each read is made from every
 * storage (memory, a path, a stdio stream, a file handle, a pipe) in every
 * form that carries a table.
 */
#include "ObjectMethods.h"
#include "ObjectRecordTest.h"
#include "RecordFingerprint.h"

#include "IO/Reference.h"
#include "Object/ObjectKind.h"
#include "Object/Storage/UnixStorage.h"
#include "Object/Storage/Win32Storage.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <utility>

namespace {

/* Where a read takes the file's bytes from. */
enum class From { Memory, Path, Stdio, Handle, Pipe };
const From kStorages[] = {From::Memory, From::Path, From::Stdio, From::Handle, From::Pipe};
const char *StorageName(From from) {
    switch (from) {
        case From::Memory: return "from memory";
        case From::Path: return "from a path";
        case From::Stdio: return "from a stdio stream";
        case From::Handle: return "from a file handle";
        case From::Pipe: return "through a pipe";
    }
    return "?";
}

/* What a read loop met: each root's fingerprint, the codes posted
 * ("E-28428 W-28284 ", errors first) and every post with its text, whether
 * the loop came to the end of the file; and when the file's external
 * references were listed after the roots, the names of their files and
 * what the listing posted. */
struct Reading {
    std::vector<std::string> roots;
    std::string codes, posts;
    bool ended = false;
    std::vector<std::string> externals;
    std::string listingPosts;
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
    TVgObject Group(const std::vector<TVgObject> &members) {
        TVgObject group = Own(VgGroup_New());
        for (TVgObject member : members) VgGroup_AddObject(group, member);
        return group;
    }
    static std::vector<std::string> Fingerprints(const std::vector<TVgObject> &objects) {
        std::vector<std::string> all;
        for (TVgObject o : objects) all.push_back(RecordFingerprint::Of(o));
        return all;
    }

    /* What a test does between two reads of the loop, once the end test
     * has answered: given the reader and the roots read so far. */
    using Between = std::function<void(TVgObject reader, const std::vector<TVgObject> &roots)>;

    /* The usual loop, with a turn limit so that a loop that would not end
     * fails instead (no file here has 2,000 roots); the storage is disposed
     * of after it. */
    Reading ReadLoop(TVgObject storage, bool listExternals, const Between &between = nullptr) {
        Reading r;
        log->Clear();
        TVgObject reader = VgFile_New();
        EXPECT_EQ(VgFile_SetStorage(reader, storage), kVgSuccess);
        std::vector<TVgObject> roots;
        if (VgFile_OpenRead(reader, nullptr) == kVgSuccess) {
            int turns = 0;
            for (; turns < 2000 && !VgFile_IsEndOfFile(reader); ++turns) {
                if (between) between(reader, roots);
                if (TVgObject object = VgFile_ReadObject(reader)) roots.push_back(object);
            }
            r.ended = turns < 2000;
            Posts(r.codes, r.posts);
            if (listExternals) List(reader, r);
            VgFile_Close(reader);
        } else {
            Posts(r.codes, r.posts);
        }
        VgFile_SetStorage(reader, nullptr);
        VgObject_Dispose(reader);
        VgObject_Dispose(storage);
        r.roots = Fingerprints(roots);
        for (TVgObject root : roots) VgObject_Dispose(root);
        return r;
    }

    /* The names of the files the file's external references name, and
     * what the listing posted. */
    void List(TVgObject reader, Reading &r) {
        log->Clear();
        r.externals = Externals(reader);
        std::string codes;
        Posts(codes, r.listingPosts);
    }
    static std::vector<std::string> Externals(TVgObject reader) {
        std::vector<std::string> externals;
        if (TVgObject names = VgFile_GetExternalReferences(reader)) {
            TVgGroupPosition at = nullptr;
            for (VgGroup_GetFirstPosition(names, &at); at; VgGroup_GetNextPosition(names, &at)) {
                TVgObject name = nullptr;
                char *text = nullptr;
                if (VgGroup_GetPositionObject(names, at, &name) == kVgSuccess &&
                    VgCString_GetString(name, &text) == kVgSuccess) {
                    externals.push_back(text);
                    VgCString_EmptyData(&text);
                }
                if (name) VgObject_Dispose(name);
            }
            VgObject_Dispose(names);
        }
        return externals;
    }

    /* What was posted since the log was cleared, before anything else is
     * asked of the file. */
    void Posts(std::string &codes, std::string &posts) {
        for (const PostRecord &post : log->errors) codes += "E" + std::to_string(post.code) + " ";
        for (const PostRecord &post : log->warnings) codes += "W" + std::to_string(post.code) + " ";
        for (const auto *kind : {&log->errors, &log->warnings, &log->notices})
            for (const PostRecord &post : *kind) posts += std::to_string(post.code) + " " + post.text + "\n";
    }

    /* The bytes read from the storage. A path, a stdio stream and a file
     * handle read a file that holds them; a pipe gets them from `cat`. */
    Reading Read(From from, const Bytes &bytes, bool listExternals = false, const Between &between = nullptr) {
        if (from == From::Memory)
            return ReadLoop(VgMemoryStorage_New(bytes.data(), (uint32_t)bytes.size()), listExternals, between);
        const std::string path = TempPath("table", &bytes);
        switch (from) {
            case From::Path: return ReadLoop(VgUnixPathStorage_New(path.c_str()), listExternals, between);
            case From::Stdio: {
                FILE *in = fopen(path.c_str(), "rb");
                if (in == nullptr) return {};
                Reading r = ReadLoop(VgUnixStorage_New(in), listExternals, between);
                fclose(in);
                return r;
            }
            case From::Handle: {
                HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
                if (h == INVALID_HANDLE_VALUE) return {};
                Reading r = ReadLoop(VgWin32Storage_New(h), listExternals, between);
                CloseHandle(h);
                return r;
            }
            case From::Pipe: {
                FILE *pipe = popen(("cat '" + path + "'").c_str(), "r");
                if (pipe == nullptr) return {};
                Reading r = ReadLoop(VgUnixStorage_New(pipe), listExternals, between);
                pclose(pipe);
                return r;
            }
            case From::Memory: break;
        }
        return {};
    }
};

/* Numbers of a binary file, in its byte order (a big-endian header begins
 * with 'V'), and where its table and the table's entries lie. */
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
    /* The ids of the Reference records, in file order. */
    std::vector<uint64_t> ReferenceIDs() const {
        std::vector<uint64_t> ids;
        for (size_t p = 24; p + 12 <= Table(); p += 4)
            if (Get(p, 4) == kVgShapeTypeReference && Get(p + 4, 4) == 4) ids.push_back(Get(p + 8, 4));
        return ids;
    }
    /* The table's entry with the id: its id field; its place follows at
     * 4 and its type at 12. */
    size_t Entry(uint64_t id) const {
        const size_t entries = Table() + 36, count = Get(Table() + 32, 4);
        for (size_t e = 0; e < count; ++e)
            if (Get(entries + 16 * e, 4) == id) return entries + 16 * e;
        return 0;
    }
};

/* The entries of a text file's table: "\t\t<id> <label>> " and on the next
 * line the class the entry names. */
struct TextEntry {
    size_t id, idLength, label, labelLength, type, typeLength;
};
std::vector<TextEntry> TextEntries(const std::string &t) {
    std::vector<TextEntry> entries;
    for (size_t at = t.find("\n\t\t", t.find("# nEntries")); at != std::string::npos && t.compare(at, 4, "\n\t)");
         at = t.find("\n\t\t", at + 1)) {
        TextEntry e;
        e.id = at + 3;
        e.idLength = t.find(' ', e.id) - e.id;
        e.label = e.id + e.idLength + 1;
        e.labelLength = t.find("> ", e.label) - e.label;
        e.type = t.find("\n\t\t", e.label) + 3;
        e.typeLength = t.find('\n', e.type) - e.type;
        entries.push_back(e);
        at = e.type;
    }
    return entries;
}
/* The label of the text record whose class name begins at `at`. */
std::string LabelBefore(const std::string &t, size_t at) {
    const size_t colon = t.rfind(":\n", at), start = t.rfind('\t', colon) + 1;
    return t.substr(start, colon - start);
}

/* A line, a group holding two points twice (the second time each is a
 * Reference), a point, a line. */
class DamagedTableTest : public TableEntryTest {
public:
    std::vector<TVgObject> Scene() {
        TVgObject first = Point(2), second = Point(5);
        return {Line(1), Group({first, first, second, second}), Point(3), Line(4)};
    }
    /* The roots the scene reads as where the References marked read as
     * nothing, or as the objects given. */
    std::vector<std::string> Expected(TVgObject firstAgain, TVgObject secondAgain) {
        std::vector<TVgObject> members = {Point(2)};
        if (firstAgain) members.push_back(firstAgain);
        members.push_back(Point(5));
        if (secondAgain) members.push_back(secondAgain);
        return Fingerprints({Line(1), Group(members), Point(3), Line(4)});
    }
};

/* Host and swapped binary, normal and database: whatever the lie, the
 * Reference it names reads as nothing, every other object as written, and
 * the damage is reported once (-28428), from every storage. */
TEST_F(DamagedTableTest, AnEntryWhosePlaceBeginsNoRecordIsReportedOnce) {
    for (Form form : {kHost, kSwapped})
        for (TVgFileMode mode : {kVgFileModeNormal, kVgFileModeDatabase}) {
            const std::string what = std::string(FormName(form)) + " " + FileModeName(mode);
            const BinaryFile whole{Write(Scene(), form, mode)};
            ASSERT_EQ(Read(From::Memory, whole.bytes).posts, "") << what;
            const std::vector<uint64_t> ids = whole.ReferenceIDs();
            ASSERT_EQ(ids.size(), 2u) << what;
            const size_t first = whole.Entry(ids[0]), second = whole.Entry(ids[1]), table = whole.Table();
            ASSERT_TRUE(first && second) << what;
            const uint64_t point = whole.Get(first + 4, 8);
            ASSERT_EQ(whole.Get(point, 4), (uint64_t)kVgGeometryTypePoint) << what;
            const std::vector<std::string> firstLost = Expected(nullptr, Point(5)),
                                           secondLost = Expected(Point(2), nullptr),
                                           bothLost = Expected(nullptr, nullptr);
            const struct {
                const char *name;
                std::function<void(BinaryFile &)> lie;
                const std::vector<std::string> &roots;
            } lies[] = {
                {"the header", [&](BinaryFile &f) { f.Set(first + 4, 8, 0); }, firstLost},
                {"inside the point's record", [&](BinaryFile &f) { f.Set(first + 4, 8, point + 8); }, firstLost},
                {"zero bytes past the records",
                 [&](BinaryFile &f) {
                     f.bytes.resize(f.bytes.size() + 64, 0);
                     f.Set(first + 4, 8, f.bytes.size() - 32);
                 },
                 firstLost},
                {"an id of 0", [&](BinaryFile &f) { f.Set(first, 4, 0); }, firstLost},
                {"a place twice", [&](BinaryFile &f) { f.Set(second + 4, 8, point); }, secondLost},
                {"an id twice", [&](BinaryFile &f) { f.Set(second, 4, ids[0]); }, secondLost},
                {"entries cut and padded with zeros",
                 [&](BinaryFile &f) { std::fill(f.bytes.begin() + (long)table + 36, f.bytes.end(), 0); }, bothLost},
                {"the table cut after its tag and padded with zeros",
                 [&](BinaryFile &f) { std::fill(f.bytes.begin() + (long)table + 8, f.bytes.end(), 0); }, bothLost},
            };
            for (const auto &l : lies) {
                SCOPED_TRACE(std::string(l.name) + ", " + what);
                BinaryFile lying = whole;
                l.lie(lying);
                for (From from : kStorages) {
                    const Reading read = Read(from, lying.bytes);
                    EXPECT_TRUE(read.ended) << StorageName(from);
                    EXPECT_EQ(read.codes.substr(0, read.codes.find('W')), "E-28428 ")
                        << StorageName(from) << "\n" << read.posts;
                    EXPECT_TRUE(read.roots == l.roots)
                        << StorageName(from) << ": " << read.roots.size() << " roots\n" << read.posts;
                }
            }
        }
}

/* A text table names each place by its record's label: an entry without
 * an id, or one that repeats another's label or id, lies as in binary. */
TEST_F(DamagedTableTest, ATextTableThatListsAnIdOf0APlaceTwiceOrAnIdTwiceIsReportedOnce) {
    for (TVgFileMode mode : {kVgFileModeNormal, kVgFileModeDatabase}) {
        const std::string what = FileModeName(mode);
        const std::string whole = Text(Write(Scene(), kText, mode));
        ASSERT_EQ(Read(From::Memory, Bytes(whole.begin(), whole.end())).posts, "") << what;
        const std::vector<TextEntry> entries = TextEntries(whole);
        /* the entries of the two References' ids, "Reference ( id )" */
        std::vector<TextEntry> referred;
        for (size_t at = whole.find("Reference ( "); at != std::string::npos; at = whole.find("Reference ( ", at + 1)) {
            const std::string id = whole.substr(at + 12, whole.find(' ', at + 12) - at - 12);
            for (const TextEntry &e : entries)
                if (whole.substr(e.id, e.idLength) == id) referred.push_back(e);
        }
        ASSERT_EQ(referred.size(), 2u) << whole;
        const TextEntry first = referred[0], second = referred[1];
        ASSERT_EQ(whole.substr(first.type, first.typeLength), "Point") << whole;
        const std::vector<std::string> firstLost = Expected(nullptr, Point(5)),
                                       secondLost = Expected(Point(2), nullptr);
        const struct {
            const char *name;
            size_t at, size;
            std::string by;
            const std::vector<std::string> &roots;
        } lies[] = {
            {"an id of 0", first.id, first.idLength, "0", firstLost},
            {"a place twice", second.label, second.labelLength, whole.substr(first.label, first.labelLength),
             secondLost},
            {"an id twice", second.id, second.idLength, whole.substr(first.id, first.idLength), secondLost},
        };
        for (const auto &l : lies) {
            SCOPED_TRACE(std::string(l.name) + ", " + what);
            std::string lying = whole;
            lying.replace(l.at, l.size, l.by);
            for (From from : kStorages) {
                const Reading read = Read(from, Bytes(lying.begin(), lying.end()));
                EXPECT_TRUE(read.ended) << StorageName(from);
                EXPECT_EQ(read.codes.substr(0, read.codes.find('W')), "E-28428 ")
                    << StorageName(from) << "\n" << read.posts;
                EXPECT_TRUE(read.roots == l.roots)
                    << StorageName(from) << ": " << read.roots.size() << " roots\n" << read.posts;
            }
        }
    }
}

/* An entry whose place begins a whole record of another type (the entry's
 * type changed, or its place moved to another object's record, read
 * before or further on) gives the object read there: a warning (-28284)
 * and no error, the object's class kept, in every form and from every
 * storage. A database file lists every object, so there a place moved is
 * a place twice, and only the type changes. */
TEST_F(DamagedTableTest, AnEntryAtAWholeRecordOfAnotherTypeGivesTheObjectReadThereWithAWarning) {
    const std::vector<std::string> asWritten = Expected(Point(2), Point(5)),
                                   lineBefore = Expected(Line(1), Point(5)),
                                   lineFurtherOn = Expected(Line(4), Point(5));
    struct Case {
        std::string name;
        Bytes bytes;
        std::vector<std::string> roots;
    };
    std::vector<Case> cases;
    for (Form form : kForms)
        for (TVgFileMode mode : {kVgFileModeNormal, kVgFileModeDatabase}) {
            const std::string what = std::string(FormName(form)) + " " + FileModeName(mode);
            const Bytes whole = Write(Scene(), form, mode);
            const bool database = mode == kVgFileModeDatabase;
            if (form != kText) {
                BinaryFile f{whole};
                const size_t first = f.Entry(f.ReferenceIDs().at(0));
                const std::vector<size_t> roots = f.Roots();
                BinaryFile retyped = f, before = f, further = f;
                retyped.Set(first + 12, 4, kVgGeometryTypeLine);
                before.Set(first + 4, 8, roots.front());
                further.Set(first + 4, 8, roots.back());
                cases.push_back({"the type a line, " + what, retyped.bytes, asWritten});
                if (!database) cases.push_back({"the place a line read before, " + what, before.bytes, lineBefore});
                if (!database) cases.push_back({"the place a line further on, " + what, further.bytes, lineFurtherOn});
                continue;
            }
            const std::string t = Text(whole);
            const std::vector<TextEntry> entries = TextEntries(t);
            const size_t reference = t.find("Reference ( ");
            const std::string id = t.substr(reference + 12, t.find(' ', reference + 12) - reference - 12);
            const auto first = std::find_if(entries.begin(), entries.end(),
                                            [&](const TextEntry &e) { return t.substr(e.id, e.idLength) == id; });
            ASSERT_NE(first, entries.end()) << t;
            std::string retyped = t, before = t, further = t;
            retyped.replace(first->type, first->typeLength, "Line");
            before.replace(first->label, first->labelLength, LabelBefore(t, t.find("\tLine (") + 1));
            further.replace(first->label, first->labelLength, LabelBefore(t, t.rfind("\tLine (") + 1));
            cases.push_back({"the type a line, " + what, Bytes(retyped.begin(), retyped.end()), asWritten});
            if (!database)
                cases.push_back({"the label of a line read before, " + what, Bytes(before.begin(), before.end()),
                                 lineBefore});
            if (!database)
                cases.push_back({"the label of a line further on, " + what, Bytes(further.begin(), further.end()),
                                 lineFurtherOn});
        }
    /* A C string and a Reference to it, the entry's type changed: the
     * string twice. */
    for (Form form : {kHost, kSwapped}) {
        TVgObject string = Own(VgCString_New("twice"));
        BinaryFile f{Write({string, string}, form, kVgFileModeNormal)};
        f.Set(f.Entry(f.ReferenceIDs().at(0)) + 12, 4, kVgGeometryTypeBox);
        cases.push_back({std::string("a C string typed a box, ") + FormName(form), f.bytes,
                         Fingerprints({string, string})});
    }
    for (const Case &c : cases)
        for (From from : kStorages) {
            const Reading read = Read(from, c.bytes);
            EXPECT_TRUE(read.ended) << c.name << " " << StorageName(from);
            EXPECT_EQ(read.codes, "W-28284 ") << c.name << " " << StorageName(from) << "\n" << read.posts;
            EXPECT_TRUE(read.roots == c.roots)
                << c.name << " " << StorageName(from) << ": " << read.roots.size() << " roots\n" << read.posts;
        }
}

/* A point, and a group of six members of which one is a Reference to the
 * point; the Reference's entry leads where the storage cannot go: past
 * the storage's end in binary, to a label no record carries in text. The
 * Reference reads as nothing, the group is read with its five other
 * members, and the file reports its damage once at its end, in every form
 * and mode and from every storage. And so where the Reference is itself a
 * root, before another or the last before the table. */
TEST_F(TableEntryTest, AnEntryThatCannotBeReachedLosesItsReferenceAloneAndIsReportedOnce) {
    enum Where { kInAGroup, kAtTheRoot, kLast };
    const char *const names[] = {"in a group", "at the root", "the last root"};
    for (Where where : {kInAGroup, kAtTheRoot, kLast})
        for (Form form : kForms)
            for (TVgFileMode mode : {kVgFileModeNormal, kVgFileModeDatabase}) {
                const std::string what = std::string(names[where]) + ", " + FormName(form) + " " + FileModeName(mode);
                TVgObject shared = Point(7);
                const std::vector<TVgObject> others = {Line(1), Line(2), Point(3), Line(4), Point(5)};
                std::vector<TVgObject> members = others;
                members.insert(members.begin() + 1, shared);
                const std::vector<TVgObject> scenes[] = {
                    {shared, Group(members)}, {shared, shared, Line(9)}, {Line(9), shared, shared}};
                const std::vector<std::string> expected[] = {Fingerprints({Point(7), Group(others)}),
                                                             Fingerprints({Point(7), Line(9)}),
                                                             Fingerprints({Line(9), Point(7)})};
                Bytes bytes = Write(scenes[where], form, mode);
                ASSERT_EQ(Read(From::Memory, bytes).posts, "") << what;
                if (form == kText) {
                    std::string t = Text(bytes);
                    const size_t reference = t.find("Reference ( ");
                    ASSERT_NE(reference, std::string::npos) << what;
                    const std::string id = t.substr(reference + 12, t.find(' ', reference + 12) - reference - 12);
                    const std::vector<TextEntry> entries = TextEntries(t);
                    const auto e = std::find_if(entries.begin(), entries.end(),
                                                [&](const TextEntry &x) { return t.substr(x.id, x.idLength) == id; });
                    ASSERT_NE(e, entries.end()) << t;
                    t.replace(e->label, e->labelLength, "nowhere9999");
                    bytes = Bytes(t.begin(), t.end());
                } else {
                    BinaryFile f{bytes};
                    const size_t e = f.Entry(f.ReferenceIDs().at(0));
                    ASSERT_NE(e, 0u) << what;
                    f.Set(e + 4, 8, f.bytes.size() + 100);
                    bytes = f.bytes;
                }
                for (From from : kStorages) {
                    const Reading read = Read(from, bytes);
                    EXPECT_TRUE(read.ended) << what << " " << StorageName(from);
                    EXPECT_EQ(read.codes.substr(0, read.codes.find('W')), "E-28428 ")
                        << what << " " << StorageName(from) << "\n" << read.posts;
                    EXPECT_TRUE(read.roots == expected[where]) << what << " " << StorageName(from) << ": "
                                                               << read.roots.size() << " roots\n" << read.posts;
                }
            }
}

/* Objects of another file, marked as its external references, held twice
 * (the second time as a Reference to the external one): in every form, in
 * a normal and a database file, the file resolves them from the other
 * file, and lists them after its roots were read, naming that file for
 * each; neither posts anything, from any storage. A text file's table is
 * followed along its chain to where the next table would be, past the
 * blanks after the last record, or with no blank there. A stream database
 * file holds the objects themselves, so it lists none, and posts nothing
 * either. */
TEST_F(TableEntryTest, ExternalReferencesResolveAndAreListedInEveryFormWithNoPost) {
    const TVgFileMode modes[] = {kVgFileModeNormal, kVgFileModeDatabase, kVgFileModeStream | kVgFileModeDatabase};
    for (Form form : kForms)
        for (TVgFileMode mode : modes) {
            const std::string what = std::string(FormName(form)) + " " +
                                     (mode == modes[2] ? "stream database" : FileModeName(mode));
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
            const std::vector<TVgObject> scene = {Point(3), theirs[0], theirs[1], Group({theirs[0]})};
            const std::vector<std::string> expected = Fingerprints(scene);
            std::vector<std::pair<std::string, Bytes>> files = {{what, Write(scene, form, mode)}};
            if (form == kText) {
                std::string t = Text(files[0].second);
                ASSERT_NE(t.find_last_not_of("\n\t"), std::string::npos);
                t.erase(t.find_last_not_of("\n\t") + 1);
                files.push_back({what + ", no blank after the table", Bytes(t.begin(), t.end())});
            }
            for (const auto &[name, bytes] : files)
                for (From from : kStorages) {
                    const Reading read = Read(from, bytes, true);
                    EXPECT_TRUE(read.ended) << name << " " << StorageName(from);
                    EXPECT_EQ(read.posts, "") << name << " " << StorageName(from);
                    EXPECT_TRUE(read.roots == expected) << name << " " << StorageName(from);
                    EXPECT_EQ(read.externals, std::vector<std::string>(mode == modes[2] ? 0 : 2, path))
                        << name << " " << StorageName(from);
                    EXPECT_EQ(read.listingPosts, "") << name << " " << StorageName(from) << ": listing";
                }
        }
}

/* The external references listed, and an object marked as one, between
 * two reads of the loop, the end test having looked at the next record:
 * the read goes on from that record, reading every root as an undisturbed
 * read does with nothing posted, the listing names what it names once the
 * roots are read, and the object held twice is marked, in every form and
 * mode and from every storage. A stream lists none and has no object to
 * mark (it refuses with -28488 and posts nothing else); through a pipe,
 * which cannot go to a table and come back, it is not sent looking for a
 * table either. The file is larger than a storage's buffer, and the calls
 * come once its first buffer has been let go. */
TEST_F(TableEntryTest, ExternalReferencesListedAndMarkedWhileReadingLeaveTheReadWhole) {
    for (Form form : kForms)
        for (TVgFileMode mode : {TVgFileMode(kVgFileModeNormal), TVgFileMode(kVgFileModeDatabase),
                                 TVgFileMode(kVgFileModeStream | kVgFileModeDatabase), TVgFileMode(kVgFileModeStream)}) {
            const bool stream = mode == kVgFileModeStream, database = mode & kVgFileModeDatabase;
            const std::string what = std::string(FormName(form)) + " " +
                                     (stream ? "stream" : !database ? "normal" : mode & kVgFileModeStream ? "stream database" : "database");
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
            /* a line held twice, points past a buffer, the other file's two */
            TVgObject twice = Line(5);
            std::vector<TVgObject> scene = {twice, Point(3), theirs[0]};
            for (int i = 0; i < 600; ++i) scene.push_back(Point(10.0f + (float)i));
            scene.insert(scene.end(), {theirs[1], Group({theirs[0], twice})});
            const std::vector<std::string> expected = Fingerprints(scene);
            const Bytes bytes = Write(scene, form, mode);
            ASSERT_GT(bytes.size(), 2u * ZcStorageBufferSize) << what;
            const std::vector<std::string> listed(mode & kVgFileModeStream ? 0 : 2, path);
            for (From from : kStorages) {
                const std::string where = what + " " + StorageName(from);
                std::vector<std::vector<std::string>> listings;
                std::vector<TVgStatus> marked;
                const Reading read = Read(from, bytes, true, [&](TVgObject reader, const std::vector<TVgObject> &roots) {
                    if (roots.size() == 1 || roots.size() == 500) listings.push_back(Externals(reader));
                    if (roots.size() == 1 || roots.size() == 500) {
                        const size_t posted = log->errors.size();
                        marked.push_back(VgFile_MarkAsExternalReference(reader, roots[0]));
                        if (stream && log->errors.size() == posted + 1 && log->errors.back().code == kVgErrorUnsupportedValue)
                            log->errors.pop_back(); /* a stream's refusal */
                    }
                });
                EXPECT_TRUE(read.ended) << where;
                EXPECT_EQ(read.posts, "") << where;
                EXPECT_TRUE(read.roots == expected) << where << ": " << read.roots.size() << " roots";
                EXPECT_EQ(read.externals, listed) << where << ": listed after the roots";
                EXPECT_EQ(read.listingPosts, "") << where << ": listing after the roots";
                EXPECT_EQ(listings, std::vector<std::vector<std::string>>(2, listed)) << where << ": listed while reading";
                EXPECT_EQ(marked, std::vector<TVgStatus>(2, stream ? kVgFailure : kVgSuccess)) << where << ": marked";
            }
        }
}

/* Plug-in classes below every kind the library writes ------------------------------------- */

/* The kind each plug-in class below it answers every method of, as its
 * parent does: one metahandler for each, as a metahandler is asked only
 * for a method. */
constexpr size_t kMostKinds = 128;
TVgXObjectClass gKindOf[kMostKinds];
template <size_t i>
TVgXFunctionPointer AsKind(TVgXMethodType code) {
    return IsObjectMethod(code) || gKindOf[i] == nullptr ? nullptr : VgXObjectClass_GetMethod(gKindOf[i], code);
}
template <size_t... i>
constexpr std::array<TVgXMetaHandler, sizeof...(i)> AsKinds(std::index_sequence<i...>) {
    return {AsKind<i>...};
}
const std::array<TVgXMetaHandler, kMostKinds> kAsKind = AsKinds(std::make_index_sequence<kMostKinds>());

/* The parameter a texture class is made with: the size its texture level
 * keeps, then the kind's record, as the kind's New gives it. */
struct TextureParameter {
    uint32_t width, height;
    const void *record;
};

/* Every kind of object the library writes on its own, each with the record
 * its class makes an object from (an object of a class below the kind is
 * made from the same) and what is added to the object made. */
class WritableKinds {
public:
    struct Kind {
        TVgObjectType type;
        const void *record;
        std::function<void(TVgObject)> fill;
    };
    std::vector<Kind> kinds;

    WritableKinds() {
        image = VgMemoryStorage_New(reinterpret_cast<const unsigned char *>(texels), sizeof texels);
        pixmap = {image, 2, 2, 8, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        pixmapParameter = {2, 2, &pixmap};
        mipmap.image = image;
        mipmap.pixelType = kVgPixelTypeRGB32;
        mipmap.byteOrder = kVgEndianLittle;
        mipmap.mipmaps[0] = {2, 2, 8, 0};
        mipmapParameter = {2, 2, &mipmap};
        pixmapMarker = {{0, 0, 0}, -1, -1, pixmap, nullptr};
        texture = VgPixmapTexture_New(&pixmap);
        highlight = VgAttributeSet_New();
        VgAttributeSet_Add(highlight, kVgAttributeTypeDiffuseColor, &green);
        view = VgView_New();
        records[kVgSharedTypeViewHints] = view; /* the view itself, as its New takes it */
        member = VgPoint_New(&pointGeometry);
        const auto none = [](TVgObject) {};
        const auto holdsMember = [this](TVgObject group) { VgGroup_AddObject(group, member); };
        const TVgObjectType plain[] = {
            kVgStyleTypeBackfacing, kVgStyleTypeSubdivision, kVgStyleTypeHighlight, kVgStyleTypePickID,
            kVgStyleTypePickParts, kVgStyleTypeReceiveShadows, kVgStyleTypeFill, kVgStyleTypeInterpolation,
            kVgStyleTypeOrientation, kVgStyleTypeAntiAlias, kVgTransformTypeMatrix, kVgTransformTypeRotate,
            kVgTransformTypeRotateAboutPoint, kVgTransformTypeRotateAboutAxis, kVgTransformTypeScale,
            kVgTransformTypeTranslate, kVgTransformTypeQuaternion, kVgTransformTypeReset, kVgLightTypeAmbient,
            kVgLightTypeDirectional, kVgLightTypePoint, kVgLightTypeSpot, kVgCameraTypeViewAngleAspect,
            kVgCameraTypeViewPlane, kVgCameraTypeOrthographic, kVgIlluminationTypePhong, kVgIlluminationTypeLambert,
            kVgIlluminationTypeNULL, kVgSurfaceShaderTypeTexture, kVgTextureTypePixmap, kVgTextureTypeMipmap,
            kVgGeometryTypeBox, kVgGeometryTypePoint, kVgGeometryTypeLine, kVgGeometryTypeTriangle,
            kVgGeometryTypePolyLine, kVgGeometryTypePolygon, kVgGeometryTypeGeneralPolygon,
            kVgGeometryTypePolyhedron, kVgGeometryTypeTriGrid, kVgGeometryTypeTriMesh, kVgGeometryTypeMarker,
            kVgGeometryTypePixmapMarker, kVgGeometryTypeNURBCurve, kVgGeometryTypeNURBPatch,
            kVgGeometryTypeEllipsoid, kVgGeometryTypeEllipse, kVgGeometryTypeDisk, kVgGeometryTypeCylinder,
            kVgGeometryTypeCone, kVgGeometryTypeTorus, kVgSharedTypeViewHints, kVgRendererTypeWireFrame,
            kVgRendererTypeGeneric, kVgStringTypeC};
        for (TVgObjectType type : plain) kinds.push_back({type, records.count(type) ? records[type] : nullptr, none});
        kinds.push_back({kVgGeometryTypeMesh, nullptr, [](TVgObject mesh) {
                             const TVgVertex3D corners[3] = {{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr},
                                                             {{0, 1, 0}, nullptr}};
                             TVgMeshVertex v[3];
                             for (int i = 0; i < 3; ++i) v[i] = VgMesh_VertexNew(mesh, &corners[i]);
                             VgMesh_FaceNew(mesh, 3, v, nullptr);
                         }});
        kinds.push_back({kVgSetTypeAttribute, nullptr, [this](TVgObject set) {
                             VgAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &green);
                         }});
        for (TVgObjectType group : {(TVgObjectType)kVgShapeTypeGroup, (TVgObjectType)kVgGroupTypeDisplay, (TVgObjectType)kVgDisplayGroupTypeOrdered,
                                    (TVgObjectType)kVgDisplayGroupTypeIOProxy, (TVgObjectType)kVgGroupTypeLight,
                                    (TVgObjectType)kVgGroupTypeInfo})
            kinds.push_back({group, nullptr, holdsMember});
    }
    ~WritableKinds() {
        for (TVgObject o : {member, view, highlight, texture, image}) VgObject_Dispose(o);
    }
    WritableKinds(const WritableKinds &) = delete;
    WritableKinds &operator=(const WritableKinds &) = delete;

private:
    const uint32_t texels[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00FFFFFFu};
    TVgObject image = nullptr, texture = nullptr, highlight = nullptr, view = nullptr, member = nullptr;
    TVgStoragePixmap pixmap = {};
    TVgMipmap mipmap = {};
    TextureParameter pixmapParameter = {}, mipmapParameter = {};
    const TVgColorRGB green = {0, 1, 0};

    const TVgCameraData seen = {{{1, 2, 30}, {0, 0, 0}, {0, 1, 0}}, {1, 60}, {{-1, 1}, 2, 2}};
    const TVgViewAngleAspectCameraData viewAngle = {seen, 0.8f, 1};
    const TVgViewPlaneCameraData viewPlane = {seen, 30, 12, 12, 1, -1};
    const TVgOrthographicCameraData orthographic = {seen, -10, 12, 12, -10};
    const TVgLightData ambient = {kVgTrue, 0.5f, {1, 0.5f, 0.25f}};
    const TVgDirectionalLightData directional = {{kVgTrue, 0.75f, {0.5f, 1, 1}}, kVgFalse, {0.6f, 0, -0.8f}};
    const TVgPointLightData point = {{kVgTrue, 0.8f, {1, 1, 1}}, kVgFalse, kVgAttenuationTypeNone, {2, 2, 8}};
    const TVgSpotLightData spot = {
        {kVgTrue, 0.9f, {1, 1, 0.5f}}, kVgFalse, kVgAttenuationTypeNone, {0, 0, 20}, {0, 0, -1}, 0.25f, 0.5f,
        kVgFallOffTypeNone};
    const TVgBackfacingStyle culled = kVgBackfacingStyleCulled;
    const TVgSubdivisionStyleData subdivision = {kVgSubdivisionMethodConstant, 5, 3};
    const uint32_t pickID = 42;
    const TVgPickPartsMasks parts = kVgPickPartsMaskFace;
    const TVgBoolean receives = kVgFalse;
    const TVgFillStyle edges = kVgFillStyleEdges;
    const TVgInterpolationStyle vertex = kVgInterpolationStyleVertex;
    const TVgOrientationStyle clockwise = kVgOrientationStyleClockwise;
    const TVgAntiAliasStyleData antiAlias = {kVgOn, kVgAntiAliasModeMaskEdges, 0.75f};
    const TVgVector3D translate = {2, 1, 0}, scale = {1.5f, 0.5f, 1};
    const TVgRotateTransformData rotate = {kVgAxisZ, 0.5f};
    const TVgRotateAboutPointTransformData aboutPoint = {kVgAxisZ, 0.5f, {1, 0, 0}};
    const TVgRotateAboutAxisTransformData aboutAxis = {{1, 0, 0}, {0, 0, 1}, 0.5f};
    const TVgMatrix4x4 matrix = {{{1, 0, 0, 0}, {0.5f, 1, 0, 0}, {0, 0, 1, 0}, {-1, 0.5f, 0, 1}}};
    const TVgQuaternion quaternion = {0, 0, 0.2474040f, 0.9689124f};

    TVgVertex3D corners[4] = {
        {{-4, -4, 0}, nullptr}, {{4, -4, 0}, nullptr}, {{4, 4, 0}, nullptr}, {{-4, 4, 0}, nullptr}};
    const TVgBoxData box = {{-3, -3, -3}, {0, 0, 6}, {6, 0, 0}, {0, 6, 0}, nullptr, nullptr};
    const TVgPointData pointGeometry = {{1, 1, 0}, nullptr};
    const TVgLineData line = {{{{-4, -4, 0}, nullptr}, {{4, 3, 0}, nullptr}}, nullptr};
    const TVgTriangleData triangle = {{{{-4, -4, 0}, nullptr}, {{4, -4, 0}, nullptr}, {{0, 4, 0}, nullptr}}, nullptr};
    const TVgPolyLineData polyLine = {4, corners, nullptr, nullptr};
    const TVgPolygonData polygon = {4, corners, nullptr};
    TVgGeneralPolygonContourData contour = {4, corners};
    const TVgGeneralPolygonData generalPolygon = {1, &contour, kVgGeneralPolygonShapeHintComplex, nullptr};
    TVgPolyhedronTriangleData faces[2] = {{{0, 1, 2}, kVgPolyhedronEdge01 | kVgPolyhedronEdge12, nullptr},
                                          {{0, 2, 3}, kVgPolyhedronEdge12 | kVgPolyhedronEdge20, nullptr}};
    const TVgPolyhedronData polyhedron = {4, corners, 0, nullptr, 2, faces, nullptr};
    TVgVertex3D grid[4] = {{{-4, -4, 0}, nullptr}, {{4, -4, 0}, nullptr}, {{-4, 4, 0}, nullptr}, {{4, 4, 1}, nullptr}};
    const TVgTriGridData triGrid = {2, 2, grid, nullptr, nullptr};
    TVgPoint3D meshPoints[4] = {{-4, -4, 0}, {4, -4, 0}, {4, 4, 0}, {-4, 4, 1}};
    TVgTriMeshTriangleData meshTriangles[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
    const TVgTriMeshData triMesh = {nullptr, 2,       meshTriangles, 0, nullptr, 0, nullptr, 0, nullptr, 4,
                                    meshPoints, 0,    nullptr,       {{-4, -4, 0}, {4, 4, 1}, kVgFalse}};
    uint8_t bits[8] = {0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF};
    const TVgMarkerData marker = {{0, 0, 0}, -4, -4, {bits, 8, 8, 1, kVgEndianBig}, nullptr};
    TVgPixmapMarkerData pixmapMarker = {};
    TVgRationalPoint4D curvePoints[3] = {{-4, -4, 0, 1}, {0, 6, 0, 1}, {4, -4, 0, 1}};
    float curveKnots[6] = {0, 0, 0, 1, 1, 1};
    const TVgNURBCurveData curve = {3, 3, curvePoints, curveKnots, nullptr};
    TVgRationalPoint4D patchPoints[4] = {{-4, -4, 0, 1}, {4, -4, 0, 1}, {-4, 4, 0, 1}, {4, 4, 2, 1}};
    float patchKnots[4] = {0, 0, 1, 1};
    const TVgNURBPatchData patch = {2, 2, 2, 2, patchPoints, patchKnots, patchKnots, 0, nullptr, nullptr};
    const TVgEllipsoidData ellipsoid = {{0, 0, 0}, {0, 0, 4}, {4, 0, 0}, {0, 4, 0}, 0, 1, 0, 1,
                                        kVgEndCapNone, nullptr, nullptr};
    const TVgEllipseData ellipse = {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, 0, 1, nullptr};
    const TVgDiskData disk = {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, 0, 1, 0, 1, nullptr};
    const TVgCylinderData cylinder = {{0, 0, -2}, {0, 2, 4}, {4, 0, 0}, {0, 3, 0}, 0, 1, 0, 1, kVgEndCapNone,
                                      nullptr, nullptr, nullptr, nullptr, nullptr};
    const TVgConeData cone = {{0, 0, -2}, {0, 2, 4}, {4, 0, 0}, {0, 3, 0}, 0, 1, 0, 1, kVgEndCapNone,
                              nullptr, nullptr, nullptr, nullptr};
    const TVgTorusData torus = {{0, 0, 0}, {0, 0, 1}, {4, 0, 0}, {0, 4, 0}, 1, 0, 1, 0, 1, kVgEndCapNone,
                                nullptr, nullptr};
    const char *string = "a C string";

    std::map<TVgObjectType, const void *> records = {
        {kVgCameraTypeViewAngleAspect, &viewAngle}, {kVgCameraTypeViewPlane, &viewPlane},
        {kVgCameraTypeOrthographic, &orthographic}, {kVgLightTypeAmbient, &ambient},
        {kVgLightTypeDirectional, &directional}, {kVgLightTypePoint, &point}, {kVgLightTypeSpot, &spot},
        {kVgStyleTypeBackfacing, &culled}, {kVgStyleTypeSubdivision, &subdivision},
        {kVgStyleTypeHighlight, &highlight}, {kVgStyleTypePickID, &pickID}, {kVgStyleTypePickParts, &parts},
        {kVgStyleTypeReceiveShadows, &receives}, {kVgStyleTypeFill, &edges},
        {kVgStyleTypeInterpolation, &vertex}, {kVgStyleTypeOrientation, &clockwise},
        {kVgStyleTypeAntiAlias, &antiAlias}, {kVgTransformTypeTranslate, &translate},
        {kVgTransformTypeScale, &scale}, {kVgTransformTypeRotate, &rotate},
        {kVgTransformTypeRotateAboutPoint, &aboutPoint}, {kVgTransformTypeRotateAboutAxis, &aboutAxis},
        {kVgTransformTypeMatrix, &matrix}, {kVgTransformTypeQuaternion, &quaternion},
        {kVgSurfaceShaderTypeTexture, &texture}, {kVgTextureTypePixmap, &pixmapParameter},
        {kVgTextureTypeMipmap, &mipmapParameter},
        {kVgGeometryTypeBox, &box}, {kVgGeometryTypePoint, &pointGeometry}, {kVgGeometryTypeLine, &line},
        {kVgGeometryTypeTriangle, &triangle}, {kVgGeometryTypePolyLine, &polyLine},
        {kVgGeometryTypePolygon, &polygon}, {kVgGeometryTypeGeneralPolygon, &generalPolygon},
        {kVgGeometryTypePolyhedron, &polyhedron}, {kVgGeometryTypeTriGrid, &triGrid},
        {kVgGeometryTypeTriMesh, &triMesh}, {kVgGeometryTypeMarker, &marker},
        {kVgGeometryTypePixmapMarker, &pixmapMarker}, {kVgGeometryTypeNURBCurve, &curve},
        {kVgGeometryTypeNURBPatch, &patch}, {kVgGeometryTypeEllipsoid, &ellipsoid},
        {kVgGeometryTypeEllipse, &ellipse}, {kVgGeometryTypeDisk, &disk}, {kVgGeometryTypeCylinder, &cylinder},
        {kVgGeometryTypeCone, &cone}, {kVgGeometryTypeTorus, &torus}, {kVgStringTypeC, &string}};
};

/* Below every kind the library writes, two plug-in classes that answer
 * every method of their kind as it does (so written under a type of their
 * own, read as what their kind's reader makes), one named plainly and one
 * with blanks in its name, as class names may hold; an object of each is
 * held twice, beside the others and in a group, so that the second time
 * it is a Reference. Each file with References reads back, through a pipe
 * as from memory, with no post and the roots a stream file of the scene
 * (every object in full) gives; and so again once the classes are gone
 * (but those below a group, a light or a camera), their records read as
 * unknown objects. A text file labels an object by
 * its class's name, blanks and all. */
/* The kinds whose plug-in classes stay when the others go: an unknown
 * object keeps no group open, nor takes the records a light or a camera
 * holds in its container. */
const TVgObjectType kKeptWhenGone[] = {kVgShapeTypeGroup, kVgShapeTypeLight, kVgShapeTypeCamera};

TEST_F(TableEntryTest, EveryFileTheLibraryWritesResolvesItsReferencesWithNoPost) {
    WritableKinds writable;
    std::vector<TVgXObjectClass> registered;
    std::vector<TVgObject> objects;
    for (const WritableKinds::Kind &kind : writable.kinds) {
        TVgXObjectClass parent = VgXObjectHierarchy_FindClassByType(kind.type);
        ASSERT_NE(parent, nullptr) << kind.type;
        char name[1025] = {};
        ASSERT_EQ(VgObjectHierarchy_GetStringFromType(kind.type, name), kVgSuccess);
        for (const std::string &below : {std::string(name) + "Below", "Plug In " + std::string(name)}) {
            const size_t i = registered.size();
            ASSERT_LT(i, kMostKinds);
            gKindOf[i] = parent;
            TVgXObjectClass c = ZiObjectHierarchy_RegisterClassByType(kind.type, (TVgObjectType)('te00' + i),
                                                                      below.c_str(), kAsKind[i], nullptr, 0, 0);
            ASSERT_NE(c, nullptr) << below;
            registered.push_back(c);
            TVgObject object = VgXObjectHierarchy_NewObject(c, const_cast<void *>(kind.record));
            ASSERT_NE(object, nullptr) << below;
            kind.fill(object);
            objects.push_back(object);
        }
    }
    std::vector<TVgObject> scene = objects;
    scene.push_back(VgGroup_New());
    for (TVgObject o : objects) VgGroup_AddObject(scene.back(), o);
    std::vector<std::pair<std::string, Bytes>> files;
    for (Form form : kForms)
        for (TVgFileMode mode : {kVgFileModeStream, kVgFileModeNormal, kVgFileModeDatabase}) {
            log->Clear();
            files.push_back({std::string(FormName(form)) + " " + FileModeName(mode), Write(scene, form, mode)});
            std::string codes, posts;
            Posts(codes, posts);
            ASSERT_EQ(posts, "") << "writing " << files.back().first;
        }
    const auto normalText = std::find_if(files.begin(), files.end(), [](const auto &f) { return f.first == "text normal"; });
    ASSERT_NE(normalText, files.end());
    const std::string text = Text(normalText->second);
    size_t references = 0;
    for (size_t at = text.find("Reference ( "); at != std::string::npos; at = text.find("Reference ( ", at + 1))
        ++references;
    EXPECT_GE(references, objects.size()) << "each object is written once, then as a Reference";
    EXPECT_NE(text.find("\n\tplug in box"), std::string::npos) << "a label made from a name with blanks";
    EXPECT_NE(text.find("\n\t\tPlug In Box\n"), std::string::npos) << "a table entry naming it";
    for (TVgObject o : scene) VgObject_Dispose(o);
    for (bool classes : {true, false}) {
        if (!classes) {
            for (auto c = registered.rbegin(); c != registered.rend(); ++c)
                if (std::none_of(std::begin(kKeptWhenGone), std::end(kKeptWhenGone), [&](TVgObjectType kind) {
                        return ZiObjectClass_IsWithin(*c, VgXObjectHierarchy_FindClassByType(kind));
                    })) {
                    ASSERT_EQ(ZiObjectHierarchy_UnregisterClass(*c), kVgSuccess);
                }
        }
        for (size_t stream = 0; stream < files.size(); stream += 3) {
            const std::string gone = classes ? "" : ", the classes gone";
            const Reading whole = Read(From::Memory, files[stream].second);
            ASSERT_EQ(whole.posts, "") << files[stream].first << gone;
            ASSERT_EQ(whole.roots.size(), scene.size()) << files[stream].first << gone;
            for (size_t i = stream + 1; i < stream + 3; ++i)
                for (From from : {From::Memory, From::Pipe}) {
                    const std::string what = files[i].first + gone + " " + StorageName(from);
                    const Reading read = Read(from, files[i].second);
                    EXPECT_TRUE(read.ended) << what;
                    EXPECT_EQ(read.posts, "") << what;
                    EXPECT_TRUE(read.roots == whole.roots) << what;
                }
        }
    }
}

}  // namespace
