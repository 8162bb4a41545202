/*
 * Hostile and damaged object records read through the exports: one table
 * of records, each with the error it must post and no object handed out,
 * and the file moving on past each so that a loop to the end of the file
 * ends.
 */
#include "ObjectRecordTest.h"
#include "SwappedRecords.h"

#include "Object/Shape/Shader/Shader.h"
#include "Object/Shape/Style/Style.h"
#include "Object/Shape/Texture/Texture.h"
#include "VG3D.h"

#include <algorithm>
#include <set>

namespace {

using namespace swapped;

/* A trimesh record of one triangle over three points, without edges,
 * with the attribute-type counts and the edge bytes given. */
Bytes TriMesh(uint32_t triangleTypes, uint32_t edgeTypes, uint32_t vertexTypes, const Bytes &edges = {},
              uint32_t numEdges = 0) {
    Bytes data = Words({1, triangleTypes, numEdges, edgeTypes, 3, vertexTypes}) + Bytes{0, 1, 2} + edges;
    for (int i = 0; i < 9; ++i) data = data + Float(i == 3 || i == 7 ? 1.0f : 0.0f);
    data = data + Words({0, 0, 0}) + Float(1) + Float(1) + Float(0) + BigWord(0);
    return Record('tmsh', data);
}
/* An attribute array record: type, reserved, kind, index, no use array. */
Bytes Array(int32_t type, uint32_t kind, uint32_t index, const Bytes &values = {}) {
    return Record('atar', Words({(uint32_t)type, 0, kind, index, 0}) + values);
}

/* Every error and warning posted while it lives, each as it is posted,
 * left in place for the reader that posted it to look at: the readers
 * decide by the latest error whether a failure may be passed over. */
class EveryPost {
public:
    EveryPost() {
        gPosts = this;
        ZiError_Register(OnError, 0);
        ZiWarning_Register(OnWarning, 0);
    }
    ~EveryPost() {
        ZiError_Register(nullptr, 0);
        ZiWarning_Register(nullptr, 0);
        gPosts = nullptr;
    }
    std::vector<PostRecord> errors, warnings;

private:
    static void Keep(std::vector<PostRecord> &into, uint32_t group) {
        const TVgErrorGroupRecord &r = ZgErrorClient.errGroup[group];
        into.push_back({r.last, r.message ? r.message : ""});
        ZiErrorManager_Get(group, nullptr);
    }
    static void OnError(int32_t, int32_t, int32_t) { Keep(gPosts->errors, ZcErrorGroup_Error); }
    static void OnWarning(int32_t, int32_t, int32_t) { Keep(gPosts->warnings, ZcErrorGroup_Warning); }
    static inline EveryPost *gPosts = nullptr;
};

class HostileRecordTest : public ObjectRecordTest {
public:
    /* The root objects read inside the library, with every post. */
    std::vector<TVgObject> ReadPosting(const Bytes &bytes, std::vector<PostRecord> &errors) {
        delete log;
        log = nullptr;
        std::vector<TVgObject> roots;
        {
            EveryPost posts;
            roots = Read(bytes);
            errors = posts.errors;
        }
        log = new PostLog;
        return roots;
    }
    /* Every root object of the bytes read as an application does, to the
     * end of the file; the loop is bounded, so one that would never end
     * shows as reads left over. */
    std::vector<TVgObject> ReadThrough(const Bytes &bytes, int *reads) {
        std::vector<TVgObject> roots;
        EXPECT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
        *reads = 0;
        if (VgFile_OpenRead(file, nullptr) != kVgSuccess) return roots;
        while (!VgFile_IsEndOfFile(file) && *reads < 20) {
            ++*reads;
            if (TVgObject object = VgFile_ReadObject(file)) roots.push_back(Own(object));
        }
        VgFile_Close(file);
        return roots;
    }
};

/* A polyhedron of three vertices, one triangle and the edge given. */
Bytes Polyhedron(const Bytes &edge) {
    Bytes data = Words({3, 1, 1});
    for (int i = 0; i < 9; ++i) data = data + Float(i == 3 || i == 7 ? 1.0f : 0.0f);
    return Record('plhd', data + edge + Words({0, 1, 2, 0}));
}

TEST_F(HostileRecordTest, EachHostileRecordPostsItsErrorHandsOutNothingAndIsPassedOver) {
    const Bytes header = Write({}, kSwapped);
    const Bytes next = String("next");
    struct Case {
        const char *what;
        Bytes body;
        int32_t code;
        const char *text;
        bool readsOn; /* the record that follows is read */
    };
    const Case cases[] = {
        {"a shader array holding an ambient light",
         Container(TriMesh(1, 0, 0), Container(Array(kVgAttributeTypeSurfaceShader, 0, 0), Record('ambn', {}))),
         kVgErrorInvalidObject, "Not a surface shader", true},
        {"a highlight style holding a style it cannot read",
         Container(Record('high', {}), Record('sbdv', Words({1}) + Float(0))), kVgErrorParameterOutOfRange,
         "c1 must be > 0.", true},
        {"a highlight style whose only sub-object is passed over",
         Container(Record('high', {}), Record('sbdv', Words({7, 0}))), kVgErrorTextSyntax, "Subdivision Style Method",
         true},
        {"an illumination shader holding a style it cannot read",
         Container(Record('phil', {}), Record('sbdv', Words({2}) + Float(-1))), kVgErrorParameterOutOfRange,
         "c1 must be > 0.", true},
        {"a texture shader without its texture", Record('txsu', {}), kVgErrorInconsistentFileData,
         "No texture in texture shader", true},
        {"a trimesh edge with neither of its triangles", TriMesh(0, 0, 0, Bytes{0, 1, 255, 255}, 1),
         kVgErrorInconsistentFileData, "at least one triangleIndex must be present for each edge", true},
        {"a trimesh edge past its triangles", TriMesh(0, 0, 0, Bytes{0, 1, 0, 7}, 1), kVgErrorInconsistentFileData,
         "triangleIndex in edge out of range", true},
        {"huge attribute-type counts", TriMesh(0xFFFFFFFF, 0x10000000, 0x7FFFFFFF), kVgErrorReadFailed,
         "Record too short for its counts", true},
        {"a polyhedron edge past its triangles", Polyhedron(Words({0, 1, 0, 5})), kVgErrorInconsistentFileData,
         "triangleIndex in edge out of range", true},
        {"a polyhedron edge with neither of its triangles", Polyhedron(Words({0, 1, 0xFFFFFFFF, 0xFFFFFFFF})),
         kVgErrorInconsistentFileData, "edge must have at least one triangle", true},
        {"a record asking 2 GiB", BigWord('pnt ') + BigWord(0x80000000) + BigWord(0), kVgErrorReadFailed, nullptr,
         false},
        {"a record asking past the file's end", BigWord('pnt ') + BigWord(0x100) + BigWord(0), kVgErrorReadFailed,
         nullptr, false},
        {"a string without its 0 byte", Record('strc', {'a', 'b', 'c', 'd'}), kVgErrorReadFailed,
         "String not terminated correctly.", true},
        {"a texture of 2^32 - 1 rows of no bytes", Record('txpm', Words({1, 0xFFFFFFFF, 0, 32, 0, 0, 0})),
         kVgErrorInconsistentFileData, "pixmap rowBytes too small.", true},
        {"a 16-bit texture of 32-bit pixels", Record('txpm', Words({1, 1, 4, 16, 0, 0, 1, 0})),
         kVgErrorInconsistentFileData, "pixelSize must be 32.", true},
        {"a mipmap level outside its image",
         Record('txmm', Words({0, 0, 0, 1, /* level 0 */ 1, 1, 4, 4, /* image */ 0})), kVgErrorInconsistentFileData,
         "Mipmap level outside image.", true},
        {"a pixmap marker of 16-bit RGB32 pixels",
         Record('mrkp', Words({0, 0, 0, 0, 0, /* pixmap */ 1, 1, 4, 16, 0, 0, 1, 0})), kVgErrorInconsistentFileData,
         "pixelSize must be 32.", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PostRecord> errors;
        std::vector<TVgObject> read = ReadPosting(header + c.body + next, errors);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].code, c.code) << errors[0].text;
        if (c.text) {
            EXPECT_TRUE(Posted({errors[0]}, c.code, c.text));
        }
        /* and as an application reads it, to the end of the file */
        int reads = 0;
        std::vector<TVgObject> roots = ReadThrough(header + c.body + next, &reads);
        EXPECT_LT(reads, 20) << "the file moves past the record";
        ASSERT_EQ(roots.size(), c.readsOn ? 1u : 0u) << "nothing of the hostile record is handed out";
        if (c.readsOn) {
            char *text = nullptr;
            ASSERT_EQ(VgCString_GetString(roots[0], &text), kVgSuccess);
            EXPECT_STREQ(text, "next");
            VgCString_EmptyData(&text);
        }
    }
}

/* In the text form a count is bounded by the characters the file still
 * holds (two a value at least) before anything is allocated for it. */
TEST_F(HostileRecordTest, TextTrimeshCountsPastWhatTheFileHoldsAreRefusedFirst) {
    const char *const counts[] = {"1 4000000000 0 0 3 0", "1 0 0 4000000000 3 0", "1 0 0 0 3 100000000",
                                  "1 0 0 0 100000000 0", "100000000 0 0 0 3 0"};
    for (const char *c : counts) {
        SCOPED_TRACE(c);
        std::vector<PostRecord> errors;
        std::vector<TVgObject> read = ReadPosting(
            TextFile(std::string("TriMesh ( ") + c + " 0 1 2 0 0 0 1 0 0 0 1 0 0 0 0 0 0 0 True )\nCString ( \"next\" )"),
            errors);
        ASSERT_FALSE(errors.empty());
        EXPECT_TRUE(Posted({errors[0]}, kVgErrorReadFailed, "Record too short for its counts")) << errors[0].text;
        ASSERT_EQ(read.size(), 1u) << "only the string after it";
        EXPECT_EQ(VgObject_GetLeafType(read[0]), (TVgObjectType)kVgStringTypeC);
    }
}

/* A file cut inside its last record is not at its end while the cut
 * record's bytes remain: the read that follows reports the damage, hands
 * out nothing and moves to the end, so a reader looping on the end of the
 * file learns that the file was damaged. */
TEST_F(HostileRecordTest, AFileCutInsideItsLastRecordIsNotAtItsEndUntilTheCutRecordIsRead) {
    const Bytes whole = Write({}, kSwapped) + String("first") + String("second");
    const Bytes cut(whole.begin(), whole.end() - 3);
    int reads = 0;
    EXPECT_EQ(ReadThrough(cut, &reads).size(), 1u) << "the first string reads";
    EXPECT_EQ(reads, 2) << "the cut string is read, and fails";
    EXPECT_EQ(VgMemoryStorage_Set(storage, cut.data(), (uint32_t)cut.size()), kVgSuccess);
    ASSERT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess);
    TVgObject first = VgFile_ReadObject(file);
    ASSERT_NE(first, nullptr);
    VgObject_Dispose(first);
    EXPECT_EQ(VgFile_IsEndOfFile(file), kVgFalse) << "the cut record's bytes remain";
    EXPECT_EQ(VgFile_ReadObject(file), nullptr);
    EXPECT_EQ(VgFile_IsEndOfFile(file), kVgTrue);
    VgFile_Close(file);
}

/* Cut anywhere inside its last record past that record's header, a file
 * read to its end as an application does reports the damage once: the end
 * test whose look-ahead meets the cut record leaves the report to the read
 * that follows it. */
TEST_F(HostileRecordTest, AFileCutInsideItsLastRecordReportsTheDamageOnce) {
    const Bytes first = Write({}, kSwapped) + String("first");
    const Bytes whole = first + String("second and last");
    const size_t recordHeader = 8; /* type and size */
    for (size_t size = first.size() + recordHeader; size < whole.size(); ++size) {
        log->Clear();
        int reads = 0;
        EXPECT_EQ(ReadThrough(Bytes(whole.begin(), whole.begin() + (std::ptrdiff_t)size), &reads).size(), 1u) << size;
        std::vector<int32_t> reported;
        for (const PostRecord &r : log->errors) reported.push_back(r.code);
        EXPECT_EQ(reported, std::vector<int32_t>{kVgErrorReadFailed}) << "cut to " << size << " of " << whole.size()
                                                                       << " bytes: one report";
    }
}

/* Cut at every length, a file reads the whole records before the cut and
 * reports the damage once, wherever the cut falls: inside a record, inside
 * the type or size that begins one, inside a text record's keyword or
 * between a group's members. Cut where a whole record ends, or given
 * blanks (text) or zero bytes (binary) past that end, it ends clean with
 * no report. The whole records of a file of n roots are the file of its
 * first k roots, k < n, written alone. */
TEST_F(HostileRecordTest, AFileCutAnywhereReportsOnceAndEndsCleanOnlyAfterAWholeRecord) {
    TVgPointData at = {{1.5f, 2.5f, 3.5f}, nullptr}, other = {{-4.25f, 5.75f, 6.5f}, nullptr};
    TVgObject first = Own(VgPoint_New(&at)), second = Own(VgPoint_New(&other)), group = Own(VgGroup_New());
    ASSERT_NE(VgGroup_AddObject(group, first), nullptr);
    ASSERT_NE(VgGroup_AddObject(group, second), nullptr);
    struct File {
        const char *what;
        std::vector<TVgObject> roots;
    };
    const File files[] = {{"two points", {first, second}}, {"a group of two points, then a point", {group, first}}};
    for (Form form : kForms) {
        const bool text = form == kText;
        const int32_t cutCode = text ? kVgErrorStorageReadWriteFailed : kVgErrorReadFailed;
        for (const File &f : files) {
            SCOPED_TRACE(std::string(FormName(form)) + ", " + f.what);
            /* the header, then each root more, under the header of the
             * whole file (a text header's label counts the files written) */
            auto records = [&](const Bytes &b) {
                const size_t header = text ? ToString(b).find(")\n") + 2 : 24;
                return Bytes(b.begin() + (std::ptrdiff_t)header, b.end());
            };
            const Bytes all = Write(f.roots, form), allRecords = records(all);
            const Bytes header(all.begin(), all.end() - (std::ptrdiff_t)allRecords.size());
            std::vector<Bytes> whole;
            for (size_t k = 0; k <= f.roots.size(); ++k) {
                const Bytes more = records(Write({f.roots.begin(), f.roots.begin() + (std::ptrdiff_t)k}, form));
                ASSERT_TRUE(std::equal(more.begin(), more.end(), allRecords.begin())) << k;
                whole.push_back(header + more);
            }
            ASSERT_EQ(whole.back(), all);
            /* where the k-th whole record ends; text may lose its last line break */
            auto wholeEnd = [&](size_t k) {
                size_t end = whole[k].size();
                while (text && end > 0 && std::isspace(whole[k][end - 1])) --end;
                return end;
            };
            for (size_t size = whole[0].size(); size <= all.size(); ++size) {
                size_t roots = 0;
                for (size_t k = 1; k < whole.size(); ++k)
                    if (wholeEnd(k) <= size) roots = k;
                const bool clean = size <= whole[roots].size();
                log->Clear();
                int reads = 0;
                EXPECT_EQ(ReadThrough(Bytes(all.begin(), all.begin() + (std::ptrdiff_t)size), &reads).size(), roots)
                    << "cut to " << size << " of " << all.size();
                std::vector<int32_t> reported;
                for (const PostRecord &r : log->errors) reported.push_back(r.code);
                EXPECT_EQ(reported, clean ? std::vector<int32_t>{} : std::vector<int32_t>{cutCode})
                    << "cut to " << size << " of " << all.size();
            }
            /* padding past each whole record */
            const Bytes pads[] = {text ? Bytes{' '} : Bytes{0}, text ? Bytes{'\n', '\t', '\r', '\n'} : Bytes(3, 0),
                                  text ? Bytes(40, ' ') : Bytes(8, 0), text ? Bytes(3, '\n') : Bytes(13, 0)};
            for (size_t k = 0; k < whole.size(); ++k)
                for (const Bytes &pad : pads) {
                    log->Clear();
                    int reads = 0;
                    EXPECT_EQ(ReadThrough(whole[k] + pad, &reads).size(), k) << k << " roots and " << pad.size();
                    EXPECT_TRUE(log->errors.empty() && log->warnings.empty()) << k << " roots and " << pad.size();
                }
        }
    }
}

/* An application that does not fetch the error a cut file posted still
 * reads the next file whole: the end test judges only what it meets, and
 * the earlier error stays posted until it is fetched. */
TEST_F(HostileRecordTest, AnErrorLeftUnfetchedIsNoEndOfTheNextFile) {
    delete log; /* no handler takes the errors: they stay until fetched */
    log = nullptr;
    TVgPointData at = {{1.5f, 2.5f, 3.5f}, nullptr}, other = {{-4.25f, 5.75f, 6.5f}, nullptr};
    const std::vector<TVgObject> points = {Own(VgPoint_New(&at)), Own(VgPoint_New(&other))};
    for (Form form : kForms) {
        SCOPED_TRACE(FormName(form));
        const Bytes all = Write(points, form);
        int reads = 0;
        EXPECT_EQ(ReadThrough(Bytes(all.begin(), all.end() - 6), &reads).size(), 1u);
        const TVgError cut = form == kText ? kVgErrorStorageReadWriteFailed : kVgErrorReadFailed;
        ASSERT_EQ(ZiError_PeekLast(), cut) << "the cut is posted and left";
        EXPECT_EQ(ReadThrough(all, &reads).size(), 2u) << "the next file is read whole";
        TVgError first = 0;
        EXPECT_EQ(VgError_Get(&first), cut) << "the earlier error is still there to fetch";
    }
    log = new PostLog;
}

}  // namespace

namespace {

/* The bytes of a file written through the exports in one pass, and which
 * submits failed. */
Bytes WriteThroughExports(const std::vector<TVgObject> &objects, TVgFileMode mode, std::vector<bool> *failed) {
    TVgObject out = VgMemoryStorage_New(nullptr, 0), file = VgFile_New(), view = VgView_New();
    VgFile_SetStorage(file, out);
    VgFile_OpenWrite(file, mode);
    VgView_StartWriting(view, file);
    for (TVgObject o : objects) failed->push_back(VgObject_Submit(o, view) != kVgSuccess);
    EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusDone);
    EXPECT_EQ(VgFile_Close(file), kVgSuccess);
    unsigned char *buffer = nullptr;
    uint32_t size = 0;
    VgMemoryStorage_GetBuffer(out, &buffer, &size, nullptr);
    Bytes bytes(buffer, buffer + size);
    VgObject_Dispose(view);
    VgObject_Dispose(file);
    VgObject_Dispose(out);
    return bytes;
}

TEST_F(HostileRecordTest, WhatWouldNotReadBackIsNotWrittenAndTheRestIsWrittenWhole) {
    TVgPointData at = {{1, 2, 3}, nullptr};
    TVgObject a = Own(VgPoint_New(&at)), b = Own(VgPoint_New(&at)), c = Own(VgPoint_New(&at));
    /* the exports make none; the library's own readers start from one */
    TVgObject bare = Own(ZiTextureShader_New(nullptr));
    ASSERT_NE(bare, nullptr);
    /* levels that do not halve */
    unsigned char pixels[4 * 4 * 4 + 2 * 2 * 4 + 4] = {};
    TVgMipmap mipmap = {};
    mipmap.image = VgMemoryStorage_New(pixels, sizeof pixels);
    mipmap.useMipmapping = kVgTrue;
    mipmap.byteOrder = kVgEndianLittle;
    mipmap.mipmaps[0] = {4, 4, 16, 0};
    mipmap.mipmaps[1] = {2, 1, 8, 64};
    mipmap.mipmaps[2] = {1, 1, 4, 72};
    TVgObject uneven = Own(VgMipmapTexture_New(&mipmap));
    VgObject_Dispose(mipmap.image);
    ASSERT_NE(uneven, nullptr);
    TVgObject unlabelled = Own(VgFillStyle_New(7));
    ASSERT_NE(unlabelled, nullptr);
    struct Case {
        TVgFileMode mode;
        std::vector<TVgObject> bad;
        std::vector<std::pair<int32_t, const char *>> posts;
    };
    const Case cases[] = {
        {kVgFileModeNormal, {bare, uneven},
         {{kVgErrorInconsistentFileData, "No texture in texture shader"},
          {kVgErrorObjectWriteFailed, "Mipmap levels do not match."}}},
        {kVgFileModeStream | kVgFileModeText, {bare, uneven, unlabelled},
         {{kVgErrorInconsistentFileData, "No texture in texture shader"},
          {kVgErrorObjectWriteFailed, "Mipmap levels do not match."},
          {kVgErrorInvalidParameter, "No label for 7 in label type 7"}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.mode);
        std::vector<TVgObject> all = {a};
        /* the last fails too: nothing of it may stay at the end */
        for (TVgObject bad : k.bad) {
            if (all.size() > 1) all.push_back(all.size() % 4 == 1 ? b : c);
            all.push_back(bad);
        }
        log->Clear();
        std::vector<bool> failed;
        Bytes written = WriteThroughExports(all, k.mode, &failed);
        for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(failed[i], i % 2 == 1) << "submit " << i;
        for (auto [code, text] : k.posts) EXPECT_TRUE(PostedError(code, text)) << text;
        std::vector<TVgObject> good;
        for (size_t i = 0; i < all.size(); i += 2) good.push_back(all[i]);
        std::vector<bool> none;
        EXPECT_EQ(WithoutLabelCounter(written), WithoutLabelCounter(WriteThroughExports(good, k.mode, &none)))
            << "no fragment of what failed";
    }
}

}  // namespace

namespace {

TEST_F(HostileRecordTest, ATableOfContentsWhoseSizePassesTheFileIsRefused) {
    TVgPointData at = {{1, 2, 3}, nullptr};
    TVgObject point = Own(VgPoint_New(&at));
    std::vector<bool> failed;
    Bytes bytes = WriteThroughExports({point, point}, kVgFileModeNormal, &failed);
    const Bytes toc = {'t', 'o', 'c', ' '};
    auto found = std::search(bytes.begin(), bytes.end(), toc.begin(), toc.end());
    ASSERT_NE(found, bytes.end());
    found[4] ^= 0x40; /* the size's high byte */
    log->Clear();
    int reads = 0;
    std::vector<TVgObject> roots = ReadThrough(bytes, &reads);
    EXPECT_EQ(roots.size(), 1u) << "the point; its reference is not resolved through the table";
    EXPECT_TRUE(log->HasError(kVgErrorReadFailed));
    EXPECT_LT(reads, 20);
}

}  // namespace

namespace {

/* The records at the root of a file as they lie in its bytes, the header
 * left out: where each begins (a text label included) and ends, and what
 * it does to the groups open. */
struct RootRecord {
    size_t start, end;
    int depthAfter; /* groups open once it is read */
    bool toc, reference;
};

uint32_t WordAt(const Bytes &b, size_t at, bool swapped) {
    uint32_t b0 = b[at], b1 = b[at + 1], b2 = b[at + 2], b3 = b[at + 3];
    return swapped ? b0 << 24 | b1 << 16 | b2 << 8 | b3 : b3 << 24 | b2 << 16 | b1 << 8 | b0;
}

std::vector<RootRecord> RootRecords(const Bytes &b, Form form, size_t *headerEnd) {
    std::vector<RootRecord> records;
    int depth = 0;
    if (form != kText) {
        *headerEnd = 24;
        const bool swapped = b[0] == 'V';
        for (size_t at = 24; at + 8 <= b.size();) {
            const uint32_t type = WordAt(b, at, swapped), end = (uint32_t)at + 8 + WordAt(b, at + 4, swapped);
            depth += type == 'bgng' ? 1 : type == 'endg' ? -1 : 0;
            records.push_back({at, end, depth, type == 'toc ', type == 'rfrn'});
            at = end;
        }
        return records;
    }
    const std::string t = ToString(b);
    *headerEnd = t.find(")\n") + 2;
    for (size_t at = *headerEnd;;) {
        at = t.find_first_not_of(" \t\r\n", at);
        if (at == std::string::npos) break;
        const size_t start = at;
        std::string keyword;
        for (;;) { /* labels end in ':' and come before the keyword */
            const size_t wordEnd = t.find_first_of(" \t\r\n(", at);
            keyword = t.substr(at, wordEnd - at);
            at = t.find_first_not_of(" \t\r\n", wordEnd);
            if (keyword.empty() || keyword.back() != ':') break;
        }
        at = TextRecordEnd(t, at);
        depth += keyword == "BeginGroup" ? 1 : keyword == "EndGroup" ? -1 : 0;
        records.push_back({start, at, depth, keyword == "TableOfContents", keyword == "Reference"});
    }
    return records;
}

/* Every object a file hands out when read as an application does, to the
 * end of the file, with the read-in-group setting given. */
std::vector<TVgObject> ReadThroughExports(TVgObject storage, TVgObject file, const Bytes &bytes, uint32_t readInGroup) {
    std::vector<TVgObject> read;
    EXPECT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
    if (VgFile_OpenRead(file, nullptr) != kVgSuccess) return read;
    EXPECT_EQ(VgFile_SetReadInGroup(file, readInGroup), kVgSuccess);
    for (int reads = 0; reads < 40 && !VgFile_IsEndOfFile(file); ++reads)
        if (TVgObject object = VgFile_ReadObject(file)) read.push_back(object);
    EXPECT_TRUE(VgFile_IsEndOfFile(file)) << "the loop ends";
    VgFile_Close(file);
    return read;
}

/* A file of every mode, a group holding one point twice (in a normal file
 * a Reference, resolved through the table of contents at the file's end)
 * and a point after it, read whole group by group or object by object:
 * whole, it reads to its end with no post; cut at any byte, it hands out
 * what it holds before the cut and reports the cut once. A cut between
 * whole roots of a file whose table of contents is lost with the cut is
 * a cut like any other, and so is one that leaves a group read object by
 * object without its EndGroup. */
TEST_F(HostileRecordTest, AFileOfEveryModeReadsToItsEndAndReportsACutAnywhereOnce) {
    TVgPointData at = {{1.5f, 2.5f, 3.5f}, nullptr}, other = {{-4.25f, 5.75f, 6.5f}, nullptr};
    TVgObject shared = Own(VgPoint_New(&at)), last = Own(VgPoint_New(&other)), group = Own(VgGroup_New());
    ASSERT_NE(VgGroup_AddObject(group, shared), nullptr);
    ASSERT_NE(VgGroup_AddObject(group, shared), nullptr);
    const TVgFileMode modes[] = {kVgFileModeStream, kVgFileModeNormal, kVgFileModeDatabase};
    for (TVgFileMode mode : modes)
        for (Form form : kForms)
            for (uint32_t readInGroup : {kVgFileReadWholeGroup, kVgFileReadObjectsInGroup}) {
                const bool text = form == kText, whole = readInGroup == kVgFileReadWholeGroup;
                SCOPED_TRACE(std::string(FormName(form)) + ", mode " + std::to_string(mode) +
                             (whole ? ", whole groups" : ", objects in groups"));
                const Bytes all = Write({group, last}, form, mode);
                size_t headerEnd = 0;
                const std::vector<RootRecord> records = RootRecords(all, form, &headerEnd);
                const bool hasTOC = records.back().toc;
                ASSERT_EQ(hasTOC, mode != kVgFileModeStream);

                log->Clear();
                std::vector<TVgObject> read = ReadThroughExports(storage, file, all, readInGroup);
                EXPECT_TRUE(log->errors.empty() && log->warnings.empty()) << "read whole: no post";
                ASSERT_EQ(read.size(), whole ? 2u : 5u) << "the group, or its object, members and EndGroup; the point";
                uint32_t members = 0;
                VgGroup_CountObjectsOfType(read[0], kVgShapeTypeGeometry, &members);
                EXPECT_EQ(members, whole ? 2u : 0u) << "the point twice";
                if (!whole && hasTOC) {
                    EXPECT_EQ(read[1], read[2]) << "the Reference gives the point read first";
                }
                for (TVgObject o : read) VgObject_Dispose(o);

                for (size_t size = headerEnd; size < all.size(); ++size) {
                    /* the records read whole before the cut, and whether it
                     * falls between two of them (text: among the blanks) */
                    size_t handed = 0, next = 0, references = 0;
                    int depth = 0;
                    for (const RootRecord &r : records)
                        if (r.end <= size) {
                            /* a Reference resolves only through the table */
                            if (!r.toc && !r.reference) handed += whole ? r.depthAfter == 0 : 1;
                            references += r.reference;
                            depth = r.depthAfter;
                            ++next;
                        }
                    const bool between = next == records.size() || size <= records[next].start;
                    if (next == records.size() && !whole) handed += references;
                    /* A text header names a table whether one is written or
                     * not: there the table is due once a root is read. */
                    const bool tocLost = hasTOC && (!text || next > 0);
                    const bool clean = next == records.size() || (between && depth == 0 && !tocLost);
                    /* text that ends inside a record or a group is cut
                     * where the storage ends (-28457) */
                    const std::set<int32_t> codes =
                        !text || (between && depth == 0)
                            ? std::set<int32_t>{kVgErrorReadFailed}
                            : std::set<int32_t>{kVgErrorReadFailed, kVgErrorStorageReadWriteFailed};
                    log->Clear();
                    read = ReadThroughExports(storage, file, Bytes(all.begin(), all.begin() + (std::ptrdiff_t)size),
                                              readInGroup);
                    EXPECT_EQ(read.size(), handed) << "cut to " << size << " of " << all.size();
                    for (TVgObject o : read) VgObject_Dispose(o);
                    EXPECT_EQ(log->errors.size(), clean ? 0u : 1u) << "cut to " << size << " of " << all.size();
                    if (!clean && !log->errors.empty()) {
                        EXPECT_EQ(codes.count(log->errors[0].code), 1u)
                            << log->errors[0].code << ", cut to " << size << " of " << all.size();
                    }
                }
            }
}

}  // namespace

namespace {

/* Geometry submitted as records, not as objects, is read back as shared
 * objects but written with no table of contents, and its header names
 * none: in every mode and form such a file reads to its end with no post. */
TEST_F(HostileRecordTest, GeometrySubmittedAsRecordsReadsToItsEndInEveryModeWithoutAPost) {
    const TVgFileMode modes[] = {kVgFileModeStream, kVgFileModeNormal, kVgFileModeDatabase};
    for (TVgFileMode mode : modes)
        for (Form form : kForms) {
            SCOPED_TRACE(std::string(FormName(form)) + ", mode " + std::to_string(mode));
            OpenWrite(form, mode);
            {
                scene_test::WritingLoop loop(file);
                ASSERT_TRUE(loop.started);
                for (int i = 1; i <= 3; ++i) {
                    const TVgPointData point = {{(float)i, -(float)i, 0.5f}, nullptr};
                    EXPECT_EQ(VgPoint_Submit(&point, loop.view), kVgSuccess);
                }
                EXPECT_EQ(loop.End(), (TVgViewStatus)kVgViewStatusDone);
            }
            ASSERT_EQ(ZiFile_Close(file), kVgSuccess);
            const Bytes all = StorageBytes(storage);
            log->Clear();
            std::vector<TVgObject> read = ReadThroughExports(storage, file, all, kVgFileReadWholeGroup);
            EXPECT_EQ(read.size(), 3u) << "every point";
            for (TVgObject o : read) VgObject_Dispose(o);
            EXPECT_TRUE(log->errors.empty() && log->warnings.empty()) << "no post at the end";
        }
}

/* A skip that comes right after a failed read finds the failed record
 * passed over already and skips nothing more, so an application that
 * skips what failed, and one that only reads on, both get the record
 * after it. */
TEST_F(HostileRecordTest, ASkipRightAfterAFailedReadLosesNoRecord) {
    TVgPointData one = {{1, 2, 3}, nullptr}, three = {{7, 8, 9}, nullptr};
    const Bytes header = Write({}, kSwapped);
    auto records = [&](const TVgPointData &at) {
        const Bytes all = Write({Own(VgPoint_New(&at))}, kSwapped);
        return Bytes(all.begin() + (std::ptrdiff_t)header.size(), all.end());
    };
    /* the middle record fails in a way that is not passed over within it:
     * a highlight style holding a subdivision style it cannot read */
    const Bytes bad = Container(Record('high', {}), Record('sbdv', Words({1}) + Float(0)));
    const Bytes files[] = {header + records(one) + bad + records(three)};
    auto x = [](TVgObject point) {
        TVgPoint3D at = {};
        return VgPoint_GetPosition(point, &at) == kVgSuccess ? at.x : -1.0f;
    };
    for (const Bytes &bytes : files) {
        ASSERT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
        ASSERT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess);
        TVgObject first = Own(VgFile_ReadObject(file));
        EXPECT_EQ(x(first), 1.0f);
        log->Clear();
        EXPECT_EQ(VgFile_ReadObject(file), nullptr);
        EXPECT_TRUE(PostedError(kVgErrorParameterOutOfRange, "c1 must be > 0."));
        EXPECT_EQ(VgFile_SkipObject(file), kVgSuccess) << "the failed record is behind";
        TVgObject third = VgFile_ReadObject(file);
        ASSERT_NE(third, nullptr) << "the record after the failed one";
        EXPECT_EQ(x(Own(third)), 7.0f);
        EXPECT_TRUE(VgFile_IsEndOfFile(file));
        EXPECT_EQ(VgFile_SkipObject(file), kVgFailure) << "a second skip has nothing left to pass over";
        VgFile_Close(file);
        /* a loop that only reads */
        int reads = 0;
        EXPECT_EQ(ReadThrough(bytes, &reads).size(), 2u);
        EXPECT_EQ(reads, 3);
    }
}

/* Zero bytes after the last record are padding, and only zero bytes: a
 * byte of any other value among them or after them is damage the read
 * reports. */
TEST_F(HostileRecordTest, ANonZeroByteAfterZeroPaddingIsReported) {
    TVgPointData at = {{1.5f, 2.5f, 3.5f}, nullptr};
    const Bytes whole = Write({Own(VgPoint_New(&at))}, kSwapped);
    const Bytes tails[] = {{1}, {0, 1}, {0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 1}, Bytes(12, 0) + Bytes{1},
                           Bytes(13, 0) + Bytes{1, 0, 0}, Bytes(32, 0) + Bytes{0x80}};
    for (const Bytes &tail : tails) {
        SCOPED_TRACE(tail.size());
        log->Clear();
        int reads = 0;
        EXPECT_EQ(ReadThrough(whole + tail, &reads).size(), 1u);
        EXPECT_FALSE(log->errors.empty()) << "the damage is reported";
        EXPECT_LT(reads, 20);
    }
}

}  // namespace

namespace {

/* Records of words only, made big-endian, in the form: their words
 * reversed one by one are the host's. */
Bytes InForm(Bytes bytes, Form form) {
    if (form == kHost)
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
            std::reverse(bytes.begin() + (std::ptrdiff_t)i, bytes.begin() + (std::ptrdiff_t)i + 4);
    return bytes;
}

/* A highlight style holding a subdivision style it cannot read, in each
 * form: a record whose read fails in a way that is not passed over within
 * it. */
Bytes FailingRecord(Form form) {
    if (form == kText) return ToBytes("\nContainer ( HighlightStyle ( ) SubdivisionStyle ( WorldSpace 0 ) )\n");
    return InForm(Container(Record('high', {}), Record('sbdv', Words({1}) + Float(0))), form);
}

/* Points at x = 1, 2, 3, 4 written in the form and mode. */
class SkipLoopTest : public HostileRecordTest {
public:
    Bytes Points(Form form, TVgFileMode mode) {
        std::vector<TVgObject> points;
        for (float x : {1.0f, 2.0f, 3.0f, 4.0f}) {
            TVgPointData at = {{x, 0, 0}, nullptr};
            points.push_back(Own(VgPoint_New(&at)));
        }
        return Write(points, form, mode);
    }
    /* Where the nth point's record ends. */
    static size_t PointEnd(const Bytes &bytes, Form form, int n) {
        if (form == kText) {
            size_t at = 0;
            for (int i = 0; i < n; ++i) at = ToString(bytes).find("Point (", at) + 1;
            return ToString(bytes).find(')', at) + 1;
        }
        const bool swapped = form == kSwapped;
        size_t at = 24;
        for (int i = 0; i < n; ++i) at += 8 + WordAt(bytes, at + 4, swapped);
        return at;
    }
    /* The points with the failing record after the second (a binary
     * header's table location moved with what follows it). */
    Bytes WithFailingRecord(Form form, TVgFileMode mode) {
        const Bytes all = Points(form, mode), bad = FailingRecord(form);
        const size_t at = PointEnd(all, form, 2);
        Bytes out(all.begin(), all.begin() + (std::ptrdiff_t)at);
        out.insert(out.end(), bad.begin(), bad.end());
        out.insert(out.end(), all.begin() + (std::ptrdiff_t)at, all.end());
        if (form != kText) {
            const bool swapped = form == kSwapped;
            if (const uint32_t toc = WordAt(out, 20, swapped)) {
                const uint32_t moved = toc + (uint32_t)bad.size();
                for (int i = 0; i < 4; ++i) out[20 + i] = (uint8_t)(moved >> (swapped ? 24 - 8 * i : 8 * i));
            }
        }
        return out;
    }
    /* The points cut inside the last point's record. */
    Bytes Cut(Form form, TVgFileMode mode) {
        const Bytes all = Points(form, mode);
        return Bytes(all.begin(), all.begin() + (std::ptrdiff_t)PointEnd(all, form, 4) - 3);
    }
    static float X(TVgObject point) {
        TVgPoint3D at = {};
        return VgPoint_GetPosition(point, &at) == kVgSuccess ? at.x : -1.0f;
    }
    bool Open(const Bytes &bytes) {
        return VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()) == kVgSuccess &&
               VgFile_OpenRead(file, nullptr) == kVgSuccess;
    }
};

/* A loop that reads, skips what failed and stops when a skip fails, the
 * loop a skip is there for, ends in every mode and form: at the end of a
 * whole file, after a cut in its last record, and after a record that
 * fails in its middle, with every whole point read once. */
TEST_F(SkipLoopTest, AReadSkipLoopEndsAtTheEndAfterACutAndAfterAFailingRecord) {
    const TVgFileMode modes[] = {kVgFileModeNormal, kVgFileModeStream, kVgFileModeDatabase};
    for (TVgFileMode mode : modes)
        for (Form form : kForms)
            for (const char *kind : {"whole", "cut", "failing"}) {
                SCOPED_TRACE(std::string(FormName(form)) + ", mode " + std::to_string(mode) + ", " + kind);
                const bool cut = kind[0] == 'c', failing = kind[0] == 'f';
                const Bytes bytes = cut       ? Cut(form, mode)
                                    : failing ? WithFailingRecord(form, mode)
                                              : Points(form, mode);
                ASSERT_TRUE(Open(bytes));
                std::vector<float> xs;
                int turns = 0;
                for (; turns < 20; ++turns) {
                    if (TVgObject point = VgFile_ReadObject(file)) {
                        xs.push_back(X(Own(point)));
                        continue;
                    }
                    if (VgFile_SkipObject(file) != kVgSuccess) break;
                }
                VgFile_Close(file);
                EXPECT_LT(turns, 20) << "the loop ends";
                EXPECT_EQ(xs, (cut ? std::vector<float>{1, 2, 3} : std::vector<float>{1, 2, 3, 4}));
            }
}

/* What a skip passes over when other calls come between a failed read and
 * it: only a skip that comes while the file stands where the failed read
 * left it (the end test may look in between) skips nothing more. */
TEST_F(SkipLoopTest, WhatASkipPassesOverDependsOnTheCallsBetweenTheFailedReadAndIt) {
    struct Row {
        const char *between;
        std::function<void(TVgObject)> calls;
        std::vector<float> after; /* the points read after the skip */
    };
    auto type = [](TVgObject f) { EXPECT_EQ(VgFile_GetNextObjectType(f), kVgGeometryTypePoint); };
    auto isPoint = [](TVgObject f) { EXPECT_TRUE(VgFile_IsNextObjectOfType(f, kVgGeometryTypePoint)); };
    auto end = [](TVgObject f) { EXPECT_FALSE(VgFile_IsEndOfFile(f)); };
    auto skip = [](TVgObject f) { EXPECT_EQ(VgFile_SkipObject(f), kVgSuccess); };
    auto read = [](TVgObject f) {
        TVgObject point = VgFile_ReadObject(f);
        EXPECT_EQ(X(point), 3.0f) << "the record after the failed one";
        if (point) VgObject_Dispose(point);
    };
    const Row rows[] = {
        {"nothing", [](TVgObject) {}, {3, 4}},
        {"the end test", end, {3, 4}},
        {"the end test twice", [&](TVgObject f) { end(f), end(f); }, {3, 4}},
        {"a read that succeeds", read, {}},
        {"a type query", type, {4}},
        {"a type test", isPoint, {4}},
        {"the end test, then a type query", [&](TVgObject f) { end(f), type(f); }, {4}},
        {"a second skip", skip, {4}},
    };
    for (Form form : kForms)
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(FormName(form)) + ", " + row.between);
            ASSERT_TRUE(Open(WithFailingRecord(form, kVgFileModeStream)));
            for (float x : {1.0f, 2.0f}) EXPECT_EQ(X(Own(VgFile_ReadObject(file))), x);
            log->Clear();
            EXPECT_EQ(VgFile_ReadObject(file), nullptr);
            EXPECT_TRUE(PostedError(kVgErrorParameterOutOfRange, "c1 must be > 0."));
            row.calls(file);
            EXPECT_EQ(VgFile_SkipObject(file), kVgSuccess);
            std::vector<float> xs;
            for (int reads = 0; reads < 5 && !VgFile_IsEndOfFile(file); ++reads)
                if (TVgObject point = VgFile_ReadObject(file)) xs.push_back(X(Own(point)));
            EXPECT_EQ(xs, row.after);
            VgFile_Close(file);
        }
}

}  // namespace

namespace {

/* The end of a whole file is nothing to read, not an error: the type of
 * the next record is 0 there and no record is of a type, in every mode
 * and form, so a loop on the next type ends without a post. */
TEST_F(HostileRecordTest, TheNextTypeAtTheEndOfAWholeFileIsNoneWithoutAPost) {
    TVgPointData at = {{1.5f, 2.5f, 3.5f}, nullptr};
    TVgObject point = Own(VgPoint_New(&at)), group = Own(VgGroup_New());
    ASSERT_NE(VgGroup_AddObject(group, point), nullptr);
    ASSERT_NE(VgGroup_AddObject(group, point), nullptr);
    const TVgFileMode modes[] = {kVgFileModeNormal, kVgFileModeStream, kVgFileModeDatabase};
    for (TVgFileMode mode : modes)
        for (Form form : kForms) {
            SCOPED_TRACE(std::string(FormName(form)) + ", mode " + std::to_string(mode));
            const Bytes bytes = Write({group, point}, form, mode);
            ASSERT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
            ASSERT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess);
            log->Clear();
            int roots = 0;
            for (; roots < 5 && VgFile_GetNextObjectType(file) != 0; ++roots) VgObject_Dispose(VgFile_ReadObject(file));
            EXPECT_EQ(roots, 2);
            EXPECT_EQ(VgFile_GetNextObjectType(file), 0);
            EXPECT_FALSE(VgFile_IsNextObjectOfType(file, kVgGeometryTypePoint));
            EXPECT_TRUE(VgFile_IsEndOfFile(file));
            EXPECT_EQ(VgFile_GetNextObjectType(file), 0) << "after the end test too";
            EXPECT_TRUE(log->errors.empty() && log->warnings.empty())
                << (log->errors.empty() ? log->warnings[0].code : log->errors[0].code);
            VgFile_Close(file);
        }
}

/* A whole normal file read only by skips, its table of contents never
 * read for a Reference, is whole: no cut is reported. A text database
 * file without a Reference, cut right before its table of contents, is
 * cut: its objects promised the table. */
TEST_F(HostileRecordTest, TheTableOfContentsIsDueByTheFileNotByWhatTheReadMet) {
    TVgPointData at = {{1.5f, 2.5f, 3.5f}, nullptr}, other = {{-4.25f, 5.75f, 6.5f}, nullptr};
    TVgObject shared = Own(VgPoint_New(&at)), last = Own(VgPoint_New(&other)), group = Own(VgGroup_New());
    ASSERT_NE(VgGroup_AddObject(group, shared), nullptr);
    ASSERT_NE(VgGroup_AddObject(group, shared), nullptr);
    for (Form form : kForms) {
        SCOPED_TRACE(FormName(form));
        const Bytes bytes = Write({group, last}, form, kVgFileModeNormal);
        ASSERT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
        ASSERT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess);
        log->Clear();
        int skips = 0;
        for (; skips < 5 && !VgFile_IsEndOfFile(file); ++skips) EXPECT_EQ(VgFile_SkipObject(file), kVgSuccess);
        EXPECT_EQ(skips, 2);
        EXPECT_TRUE(log->errors.empty()) << log->errors[0].code;
        VgFile_Close(file);
    }
    for (Form form : kForms) {
        SCOPED_TRACE(FormName(form));
        const Bytes bytes = Write({shared, last}, form, kVgFileModeDatabase);
        size_t headerEnd = 0;
        const std::vector<RootRecord> records = RootRecords(bytes, form, &headerEnd);
        ASSERT_EQ(records.size(), 3u);
        ASSERT_TRUE(records[2].toc);
        for (size_t size : {records[1].end, records[2].start}) {
            log->Clear();
            int reads = 0;
            EXPECT_EQ(ReadThrough(Bytes(bytes.begin(), bytes.begin() + (std::ptrdiff_t)size), &reads).size(), 2u);
            ASSERT_EQ(log->errors.size(), 1u) << "cut to " << size;
            EXPECT_EQ(log->errors[0].code, kVgErrorReadFailed);
        }
    }
}

}  // namespace

namespace {

/* What a shape keeps among its unknown objects: the leaf type of the one
 * object kept, or 0. */
TVgObjectType KeptType(TVgObject shape) {
    TVgObject held = nullptr;
    if (!ZiSet_Contains(shape, kVgElementTypeUnknown) || ZiSet_Get(shape, kVgElementTypeUnknown, &held) != kVgSuccess)
        return 0;
    const TVgObjectType type = VgObject_GetLeafType(held);
    ZiObject_Dispose(held);
    return type;
}

/* An object a highlight style or an illumination shader does not take (of
 * a kind no class claims, or a known one: a C string, a shader, a style)
 * in its container, before or after what the reader takes: the style or
 * shader reads whole, keeping the object as any shape keeps what its reader
 * leaves, with nothing posted, in every form. */
TEST_F(HostileRecordTest, AnObjectAStyleOrShaderDoesNotTakeInItsContainerIsKept) {
    const Bytes set = Container(Record('attr', {}), Record('kdif', Words({0x3F800000, 0, 0})));
    const std::string setText = "Container ( AttributeSet ( ) DiffuseColor ( 1 0 0 ) )";
    struct Stray {
        const char *what;
        Bytes binary; /* words, big-endian */
        std::string text;
        TVgObjectType type; /* 0: an unknown object, whose class the form decides */
    } strays[] = {
        {"an unknown object", Record('gizm', Words({1})), "Gizmo ( 1 )", 0},
        /* its characters' words read the same either way round */
        {"a C string", Record('strc', Words({'abba', 0})), "CString ( \"abba\" )", kVgStringTypeC},
        {"a NULL shader", Record('nuil', {}), "NULLIllumination ( )", kVgIlluminationTypeNULL},
        {"a fill style", Record('fist', Words({1})), "FillStyle ( Edges )", kVgStyleTypeFill},
    };
    enum Where { kAlone, kBeforeTheSet, kAfterTheSet };
    struct Holder {
        const char *what;
        uint32_t type;
        TVgObjectType leaf;
        const char *text;
        Where where;
    } holders[] = {
        {"a Phong shader", 'phil', kVgIlluminationTypePhong, "PhongIllumination ( )", kAlone},
        {"a highlight style", 'high', kVgStyleTypeHighlight, "HighlightStyle ( )", kAlone},
        {"a highlight style, before its set", 'high', kVgStyleTypeHighlight, "HighlightStyle ( )", kBeforeTheSet},
        {"a highlight style, after its set", 'high', kVgStyleTypeHighlight, "HighlightStyle ( )", kAfterTheSet},
    };
    for (const Holder &h : holders)
        for (const Stray &stray : strays)
            for (Form form : kForms) {
                SCOPED_TRACE(std::string(FormName(form)) + ", " + h.what + ", " + stray.what);
                const Bytes inside = h.where == kAlone          ? stray.binary
                                     : h.where == kBeforeTheSet ? stray.binary + set
                                                                : set + stray.binary;
                const std::string insideText = h.where == kAlone          ? stray.text
                                               : h.where == kBeforeTheSet ? stray.text + " " + setText
                                                                          : setText + " " + stray.text;
                const Bytes bytes = form == kText
                                        ? TextFile("Container ( " + std::string(h.text) + " " + insideText + " )")
                                        : Write({}, form) + InForm(Container(Record(h.type, {}), inside), form);
                log->Clear();
                int reads = 0;
                std::vector<TVgObject> roots = ReadThrough(bytes, &reads);
                EXPECT_TRUE(log->errors.empty()) << log->errors[0].code;
                EXPECT_TRUE(log->warnings.empty()) << log->warnings[0].code << " " << log->warnings[0].text;
                ASSERT_EQ(roots.size(), 1u);
                EXPECT_EQ(VgObject_GetLeafType(roots[0]), h.leaf);
                EXPECT_TRUE(ZiSet_Contains(roots[0], kVgElementTypeUnknown)) << "the object kept";
                if (stray.type) {
                    EXPECT_EQ(KeptType(roots[0]), stray.type);
                }
                if (h.where != kAlone) {
                    EXPECT_EQ(Tag(Own(ZiHighlightStyle_Get(roots[0]))), "1");
                }
            }
}

/* The library writes such a container itself: a highlight style read with
 * a known object after its set keeps that object, and without its set is
 * written with the object alone in its container; any shape holds what it
 * is given as an unknown object. Each reads back with the object and
 * writes again the same file, in every mode and form. */
TEST_F(HostileRecordTest, AStyleOrShaderTheLibraryWritesWithAnObjectItDoesNotTakeReadsBackWhole) {
    uint8_t pixel[4] = {1, 2, 3, 4};
    TVgObject image = Own(ZiMemoryStorage_NewWithParameters(pixel, kVgTrue, kVgTrue, 4, 4));
    const TVgStoragePixmap pixmap = {image, 1, 1, 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
    TVgObject textureShader = Own(ZiTextureShader_New(Own(ZiPixmapTexture_New(&pixmap))));
    ASSERT_NE(textureShader, nullptr);
    const struct {
        const char *what;
        TVgObject object;
    } strays[] = {
        {"a C string", Own(ZiCString_New("about"))},
        {"a NULL shader", Own(ZiNULLIllumination_New())},
        {"a texture shader", textureShader},
    };
    for (const auto &stray : strays) {
        std::string strayText = ToString(Write({stray.object}, kText));
        strayText = strayText.substr(strayText.find(")\n") + 2);
        std::vector<TVgObject> read =
            Read(TextFile("Container ( HighlightStyle ( ) Container ( AttributeSet ( ) ) " + strayText + " )"));
        ASSERT_EQ(read.size(), 1u) << stray.what;
        TVgObject cleared = read[0];
        ASSERT_EQ(VgHighlightStyle_Set(cleared, nullptr), kVgSuccess);
        TVgObject style = Own(ZiHighlightStyle_New(Set(1))), phong = Own(ZiPhongIllumination_New());
        for (TVgObject shape : {style, phong})
            ASSERT_EQ(VgShape_AddElement(shape, kVgElementTypeUnknown, &stray.object), kVgSuccess);
        const struct {
            const char *what;
            TVgObject holder;
        } holders[] = {{"a highlight style read, its set cleared", cleared},
                       {"a highlight style given it", style},
                       {"a Phong shader given it", phong}};
        for (const auto &h : holders)
            for (TVgFileMode mode : kFileModes)
                for (Form form : kForms) {
                    const std::string what =
                        std::string(h.what) + ", " + stray.what + ", " + FileModeName(mode) + ", " + FormName(form);
                    const Bytes written = Write({h.holder}, form, mode);
                    const std::vector<TVgObject> back = ReadQuietly(written, what);
                    ASSERT_EQ(back.size(), 1u) << what;
                    EXPECT_EQ(KeptType(back[0]), VgObject_GetLeafType(stray.object)) << what;
                    const Bytes again = Write(back, form, mode);
                    EXPECT_EQ(WithoutLabelCounter(again), WithoutLabelCounter(written)) << what << ": written again";
                }
    }
}

}  // namespace
