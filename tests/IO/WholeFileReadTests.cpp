/*
 * Scene files read to their end. Through a real pipe: every mode and form
 * the library writes, small and past many fills of the storage's buffer,
 * with References before, within and after a buffer of the table of
 * contents, read from a stream that cannot be sought root for root as from
 * memory; damaged files posting what memory posts, with what the storage
 * holds bounded by the file; a stream within a few buffers; a file with
 * padding after it. With the table the header names lost: the damage
 * reported once. The usual read loop ends on each.
 */
#include "ObjectRecordTest.h"
#include "RecordFingerprint.h"

#include "Object/Storage/UnixStorage.h"

#include <algorithm>
#include <cctype>

#include <sys/stat.h>

namespace {

/* What a read loop met: each root's fingerprint, what was posted, and
 * whether the loop came to the end of the file within its turns. */
struct Reading {
    std::vector<std::string> roots;
    std::string posts;
    bool ended = false;
    uint32_t mostHeld = 0; /* the largest buffer the storage held during the read */
};

/* A scene: shared points held twice by groups, with points that hold
 * nobody before, between and after them. */
struct Scene {
    const char *name;
    std::vector<int> layout; /* > 0: that many lone points; 0: a group holding one point twice */
};

class WholeFileReadTest : public ObjectRecordTest {
public:
    TVgObject Point(float x) {
        const TVgPointData data = {{x, -x, 0.5f}, nullptr};
        return Own(VgPoint_New(&data));
    }

    std::vector<TVgObject> Roots(const Scene &scene) {
        std::vector<TVgObject> roots;
        float x = 0;
        for (int part : scene.layout) {
            if (part == 0) {
                TVgObject group = Own(VgGroup_New()), shared = Point(x += 1);
                VgGroup_AddObject(group, shared);
                VgGroup_AddObject(group, shared);
                roots.push_back(group);
            }
            for (int i = 0; i < part; ++i) roots.push_back(Point(x += 1));
        }
        return roots;
    }

    /* Every object of the scene submitted in one writing loop. */
    Bytes WriteScene(const Scene &scene, Form form, TVgFileMode mode) { return WriteRoots(Roots(scene), form, mode); }

    Bytes WriteRoots(const std::vector<TVgObject> &roots, Form form, TVgFileMode mode) {
        OpenWrite(form, mode);
        {
            scene_test::WritingLoop loop(file);
            for (TVgObject root : roots) EXPECT_TRUE(loop.Submit(root));
            EXPECT_EQ(loop.End(), (TVgViewStatus)kVgViewStatusDone);
        }
        EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
        return StorageBytes(storage);
    }

    /* The usual loop on a file over the storage, with a turn limit so that
     * a loop that would not end fails instead. */
    Reading ReadLoop(TVgObject from, size_t limit) {
        Reading r;
        log->Clear();
        TVgObject reader = Own(VgFile_New());
        EXPECT_EQ(VgFile_SetStorage(reader, from), kVgSuccess);
        std::vector<TVgObject> roots;
        if (VgFile_OpenRead(reader, nullptr) == kVgSuccess) {
            size_t turns = 0;
            const TVgStoragePrivate *held = ZiStorage_GetPrivate(from);
            for (; turns < limit && !VgFile_IsEndOfFile(reader); ++turns) {
                if (TVgObject object = VgFile_ReadObject(reader)) roots.push_back(object);
                r.mostHeld = std::max(r.mostHeld, held->b_allocSize);
            }
            r.ended = turns < limit;
            VgFile_Close(reader);
        }
        VgFile_SetStorage(reader, nullptr);
        for (const auto *kind : {&log->errors, &log->warnings, &log->notices})
            for (const PostRecord &post : *kind) r.posts += std::to_string(post.code) + " " + post.text + "\n";
        const std::vector<PostRecord> errors = log->errors;
        for (TVgObject root : roots) {
            r.roots.push_back(RecordFingerprint::Of(root));
            VgObject_Dispose(root);
        }
        log->errors = errors; /* what the reading posted, not the fingerprints */
        return r;
    }

    Reading FromMemory(const Bytes &bytes, size_t limit) {
        TVgObject memory = Own(VgMemoryStorage_New(bytes.data(), (uint32_t)bytes.size()));
        return ReadLoop(memory, limit);
    }

    /* The bytes come out of `cat` through a pipe the storage reads. */
    Reading FromPipe(const std::string &path, size_t limit) {
        FILE *pipe = popen(("cat '" + path + "'").c_str(), "r");
        if (pipe == nullptr) return {};
        TVgObject piped = Own(VgUnixStorage_New(pipe));
        Reading r = ReadLoop(piped, limit);
        pclose(pipe);
        return r;
    }

    /* A path storage naming a pipe that `cat` writes into. */
    Reading FromNamedPipe(const std::string &path, size_t limit) {
        const std::string fifo = TempPath("fifo");
        if (mkfifo(fifo.c_str(), 0600) != 0) return {};
        FILE *writer = popen(("cat '" + path + "' > '" + fifo + "'").c_str(), "r");
        if (writer == nullptr) return {};
        TVgObject named = Own(VgUnixPathStorage_New(fifo.c_str()));
        Reading r = ReadLoop(named, limit);
        pclose(writer);
        return r;
    }
};

const Scene kScenes[] = {
    {"one group, small", {0, 2}},
    {"a group far before the table", {0, 600}},
    {"a group within the table's buffer", {600, 0}},
    {"a group a buffer before the table", {400, 0, 110}},
    {"two groups far apart", {0, 300, 0, 300}},
    {"two groups, then a buffer and more", {250, 0, 0, 260}},
};

/* Every mode the library writes, a stream database file among them. */
const TVgFileMode kEveryMode[] = {kVgFileModeNormal, kVgFileModeStream, kVgFileModeDatabase,
                                  kVgFileModeStream | kVgFileModeDatabase};
std::string EveryModeName(TVgFileMode mode) {
    return mode == (kVgFileModeStream | kVgFileModeDatabase) ? "stream database" : FileModeName(mode);
}

TEST_F(WholeFileReadTest, EveryFileTheLibraryWritesReadsThroughAPipeAsFromMemory) {
    for (const Scene &scene : kScenes)
        for (Form form : kForms)
            for (TVgFileMode mode : kEveryMode) {
                const std::string what = std::string(scene.name) + ", " + FormName(form) + " " + EveryModeName(mode);
                SCOPED_TRACE(what);
                const Bytes bytes = WriteScene(scene, form, mode);
                ASSERT_GT(bytes.size(), 24u);
                const size_t limit = 2 * Roots(scene).size() + 10;
                const Reading memory = FromMemory(bytes, limit);
                ASSERT_TRUE(memory.ended);
                EXPECT_EQ(memory.posts, "");
                const std::string path = TempPath("scene", &bytes);
                for (bool named : {false, true}) {
                    const Reading piped = named ? FromNamedPipe(path, limit) : FromPipe(path, limit);
                    const char *through = named ? "a named pipe" : "a pipe";
                    EXPECT_TRUE(piped.ended) << through << ": the read loop ends";
                    EXPECT_EQ(piped.posts, memory.posts) << through;
                    EXPECT_TRUE(piped.roots == memory.roots) << through << ": " << piped.roots.size() << " roots read, "
                                                             << memory.roots.size() << " from memory";
                }
            }
}

/* The header's place of the table of contents, in the file's byte order. */
uint64_t TablePlace(const Bytes &bytes) {
    uint64_t place = 0;
    const bool big = bytes[0] == 'V';
    for (int i = 0; i < 8; ++i) place = big ? place << 8 | bytes[16 + i] : place | (uint64_t)bytes[16 + i] << (8 * i);
    return place;
}
void SetTablePlace(Bytes &bytes, uint64_t place) {
    const bool big = bytes[0] == 'V';
    for (int i = 0; i < 8; ++i) bytes[16 + i] = (uint8_t)(big ? place >> (8 * (7 - i)) : place >> (8 * i));
}

/* A binary normal or database file whose header names a table that cannot
 * be read there: zero bytes where the table was, the file cut before it and
 * padded with zero bytes, the place one byte before the end. The file is
 * damaged, as a cut one is: the References are lost, every root is read,
 * and one error says so. */
TEST_F(WholeFileReadTest, ATableTheHeaderNamesThatCannotBeReadThereIsReportedOnce) {
    const Scene scene = {"a group among points", {3, 0, 3}};
    const size_t roots = Roots(scene).size();
    for (Form form : {kHost, kSwapped})
        for (TVgFileMode mode : {kVgFileModeNormal, kVgFileModeDatabase}) {
            const Bytes whole = WriteScene(scene, form, mode);
            const uint64_t place = TablePlace(whole);
            ASSERT_GT(place, 24u);
            ASSERT_LT(place, whole.size());
            Bytes zeroed = whole, padded(whole.begin(), whole.begin() + (long)place), last = whole;
            std::fill(zeroed.begin() + (long)place, zeroed.end(), 0);
            padded.resize(padded.size() + 64, 0);
            SetTablePlace(last, whole.size() - 1);
            const struct {
                const char *what;
                const Bytes &bytes;
            } cases[] = {{"the table zeroed", zeroed},
                         {"cut before the table, padded", padded},
                         {"the place one byte before the end", last}};
            for (const auto &c : cases) {
                SCOPED_TRACE(std::string(c.what) + ", " + FormName(form) + " " + FileModeName(mode));
                const Reading read = FromMemory(c.bytes, 2 * roots + 10);
                EXPECT_TRUE(read.ended);
                EXPECT_EQ(read.roots.size(), roots);
                std::string errors;
                for (const PostRecord &post : log->errors) errors += std::to_string(post.code) + " ";
                EXPECT_EQ(errors, "-28428 ") << read.posts;
            }
        }
}

/* A word of `width` bytes at `at`, in the byte order of the binary file. */
void PutWord(Bytes &bytes, size_t at, uint64_t value, int width) {
    const bool big = bytes[0] == 'V';
    for (int i = 0; i < width; ++i) bytes[at + i] = (uint8_t)(value >> (8 * (big ? width - 1 - i : i)));
}

/* The posts without the source place each names: a storage that cannot
 * be sought reports from the storage what memory reports from its class. */
std::string WithoutPlaces(const std::string &posts) {
    std::string out;
    for (size_t at = 0; at < posts.size();) {
        size_t end = posts.find('\n', at);
        if (end == std::string::npos) end = posts.size();
        std::string line = posts.substr(at, end - at);
        const size_t place = line.find(".cpp:");
        if (place != std::string::npos) {
            const size_t from = line.rfind(' ', place) + 1, to = line.find(':', place + 5) + 1;
            line.erase(from, to - from);
        }
        out += line + "\n";
        at = end + 1;
    }
    return out;
}

/* The ways a file is damaged below, each where its form and mode have what
 * it damages (a binary table of contents, a binary size word); false
 * where they have not. */
struct Damage {
    const char *what;
    bool (*apply)(Bytes &bytes, bool binary);
};
const Damage kDamages[] = {
    {"the first table entry names a place past the end",
     [](Bytes &b, bool binary) {
         const uint64_t table = binary ? TablePlace(b) : 0;
         if (table == 0 || table + 52 > b.size()) return false;
         /* the record's type and size, the next table, two seeds, the
          * entries' type and size, their count; then the first entry's id */
         PutWord(b, table + 8 + 8 + 4 * 5 + 4, b.size() + 4096, 8);
         return true;
     }},
    {"the first record's size word is 0x7ffffff0",
     [](Bytes &b, bool binary) {
         if (!binary) return false;
         PutWord(b, 24 + 4, 0x7FFFFFF0u, 4);
         return true;
     }},
    {"cut in the middle",
     [](Bytes &b, bool) {
         b.resize(b.size() / 2 + 3);
         return true;
     }},
    {"a Reference record to id 1 two thirds in, where no writer puts one",
     [](Bytes &b, bool binary) {
         if (binary) {
             const bool big = b[0] == 'V';
             const auto word = [&](size_t at) {
                 uint32_t w = 0;
                 for (int i = 0; i < 4; ++i) w |= (uint32_t)b[at + i] << (big ? 8 * (3 - i) : 8 * i);
                 return w;
             };
             size_t at = 24;
             while (at + 8 <= b.size() && at < b.size() * 2 / 3) at += 8 + word(at + 4);
             if (at + 8 > b.size()) return false;
             b.insert(b.begin() + (long)at, 12, 0);
             PutWord(b, at, kVgShapeTypeReference, 4);
             PutWord(b, at + 4, 4, 4);
             PutWord(b, at + 8, 1, 4);
             return true;
         }
         std::string t(b.begin(), b.end());
         const size_t at = t.find("\tPoint (", t.size() * 2 / 3);
         if (at == std::string::npos) return false;
         t.insert(at + 1, "Reference ( 1 )\n\t");
         b.assign(t.begin(), t.end());
         return true;
     }},
    {"a word two thirds in is 0x7ffffff0, or a parenthesis opens there",
     [](Bytes &b, bool binary) {
         const size_t at = b.size() * 2 / 3 & ~(size_t)3;
         if (binary)
             PutWord(b, at, 0x7FFFFFF0u, 4);
         else
             b[at] = '(';
         return true;
     }},
};

/* A damaged file larger than the storage's buffer reads through a pipe as
 * it reads from memory: the same roots, the same posts, in every mode and
 * form; and the storage holds no more than the bytes the pipe gives. */
TEST_F(WholeFileReadTest, ADamagedFileReadsThroughAPipeAsFromMemory) {
    const Scene scene = {"a group before many points", {2, 0, 300}};
    /* and a group of many points around a group of more, read whole */
    TVgObject outer = Own(VgGroup_New()), inner = Own(VgGroup_New());
    for (int i = 0; i < 200; ++i) VgGroup_AddObject(inner, Point(0.5f + (float)i));
    for (int i = 0; i < 300; ++i) {
        if (i == 200) VgGroup_AddObject(outer, inner);
        VgGroup_AddObject(outer, Point((float)i));
    }
    const std::vector<TVgObject> grouped = {Point(-1), outer, Point(-2)};
    const size_t limit = 2 * Roots(scene).size() + 10;
    for (Form form : kForms)
        for (TVgFileMode mode : kEveryMode)
            for (const Bytes &whole : {WriteScene(scene, form, mode), WriteRoots(grouped, form, mode)}) {
                ASSERT_GT(whole.size(), (size_t)ZcStorageBufferSize);
                for (const Damage &damage : kDamages) {
                    Bytes bytes = whole;
                    if (!damage.apply(bytes, form != kText)) continue;
                    SCOPED_TRACE(std::string(damage.what) + ", " + FormName(form) + " " + EveryModeName(mode) + ", " +
                                 std::to_string(whole.size()) + " bytes");
                    const Reading memory = FromMemory(bytes, limit);
                    ASSERT_TRUE(memory.ended);
                    const Reading piped = FromPipe(TempPath("damaged", &bytes), limit);
                    EXPECT_TRUE(piped.ended);
                    EXPECT_EQ(WithoutPlaces(piped.posts), WithoutPlaces(memory.posts));
                    EXPECT_TRUE(piped.roots == memory.roots)
                        << piped.roots.size() << " roots read, " << memory.roots.size() << " from memory";
                    EXPECT_LE(piped.mostHeld, 4 * bytes.size() + ZcStorageBufferSize);
                }
            }
}

/* A stream-mode file never goes back, so through a pipe it reads within a
 * few buffers however long it is, as from memory, in every form. */
TEST_F(WholeFileReadTest, AStreamReadsThroughAPipeWithinAFewBuffers) {
    const Scene scene = {"many points", {4000}};
    for (Form form : kForms) {
        SCOPED_TRACE(FormName(form));
        const Bytes bytes = WriteScene(scene, form, kVgFileModeStream);
        ASSERT_GT(bytes.size(), 16u * ZcStorageBufferSize);
        const Reading memory = FromMemory(bytes, 4010);
        const Reading piped = FromPipe(TempPath("stream", &bytes), 4010);
        EXPECT_TRUE(piped.ended);
        EXPECT_EQ(piped.posts, memory.posts);
        EXPECT_EQ(piped.roots.size(), 4000u);
        EXPECT_TRUE(piped.roots == memory.roots);
        EXPECT_LE(piped.mostHeld, 4u * ZcStorageBufferSize) << "bytes held for a file of " << bytes.size();
    }
}

/* A small file whose first record's size word promises 2 GiB: through a
 * pipe the storage reads on only as far as the data goes, so what it
 * holds stays within the file's bytes, in every mode and byte order, and
 * the read reports what it reports from memory. */
TEST_F(WholeFileReadTest, ASizeWordPastASmallFileCostsThePipeNoMoreThanTheFile) {
    const Scene scene = {"points", {380}};
    for (Form form : {kHost, kSwapped})
        for (TVgFileMode mode : kEveryMode) {
            SCOPED_TRACE(std::string(FormName(form)) + " " + EveryModeName(mode));
            Bytes bytes = WriteScene(scene, form, mode);
            ASSERT_GT(bytes.size(), 7000u);
            ASSERT_LT(bytes.size(), 16000u);
            PutWord(bytes, 24 + 4, 0x7FFFFFF0u, 4);
            const Reading memory = FromMemory(bytes, 800);
            const Reading piped = FromPipe(TempPath("huge size", &bytes), 800);
            EXPECT_TRUE(piped.ended);
            EXPECT_EQ(WithoutPlaces(piped.posts), WithoutPlaces(memory.posts));
            EXPECT_LE(piped.mostHeld, 4 * bytes.size() + ZcStorageBufferSize);
        }
}

/* A text record whose counts promise more than the file holds, in a file
 * larger than the storage's buffer: through a pipe, whose size is not
 * known until it has been read to its end, the counts are held to what
 * the data holds as they are from memory, so the record is refused with
 * the same report and nothing is made for what the counts promise. */
TEST_F(WholeFileReadTest, ATextRecordWhoseCountsPassItsFileIsRefusedThroughAPipeAsFromMemory) {
    TVgObject mesh = Own(VgMesh_New());
    std::vector<TVgMeshVertex> vertices;
    for (int i = 0; i < 1200; ++i) {
        const TVgVertex3D v = {{(float)i, (float)(i % 7), 0.25f * (float)(i % 5)}, nullptr};
        vertices.push_back(VgMesh_VertexNew(mesh, &v));
    }
    for (int i = 0; i + 2 < 1200; i += 3) ASSERT_NE(VgMesh_FaceNew(mesh, 3, &vertices[i], nullptr), nullptr);
    /* each count is the number before its comment in the record */
    const struct {
        const char *name;
        std::vector<std::pair<std::string, std::string>> counts;
    } cases[] = {
        {"vertices whose points would pass 4 GiB", {{"nVertices", "357913942"}}},
        {"faces and holes past 2^32 polygons", {{"nFaces", "4294967295"}, {"nContours", "2"}}},
        {"more vertices than the file holds", {{"nVertices", "100000000"}}},
    };
    for (TVgFileMode mode : kFileModes) {
        const Bytes written = Write({mesh, Point(1)}, kText, mode);
        for (const auto &c : cases) {
            const std::string what = std::string(c.name) + ", " + FileModeName(mode);
            SCOPED_TRACE(what);
            std::string text = Text(written);
            for (const auto &[label, number] : c.counts) {
                const size_t comment = text.find("# " + label);
                ASSERT_NE(comment, std::string::npos) << text.substr(0, 400);
                size_t end = text.find_last_not_of(" \t", comment - 1) + 1, begin = end;
                while (begin > 0 && std::isdigit((unsigned char)text[begin - 1])) --begin;
                ASSERT_LT(begin, end) << label;
                text.replace(begin, end - begin, number);
            }
            const Bytes bytes(text.begin(), text.end());
            ASSERT_GT(bytes.size(), 4u * ZcStorageBufferSize);
            const Reading memory = FromMemory(bytes, 10);
            ASSERT_TRUE(memory.ended);
            EXPECT_NE(memory.posts, "") << "the damage is reported";
            const Reading piped = FromPipe(TempPath("damaged", &bytes), 10);
            EXPECT_TRUE(piped.ended);
            EXPECT_EQ(piped.posts, memory.posts);
            EXPECT_TRUE(piped.roots == memory.roots)
                << piped.roots.size() << " roots read, " << memory.roots.size() << " from memory";
            EXPECT_LE(piped.mostHeld, 4 * bytes.size() + ZcStorageBufferSize) << "held to what the file holds";
        }
    }
}

/* A binary record whose size passes the file, in a file larger than the
 * storage's buffer: through a pipe the size is held to what the data holds,
 * as from memory, with the same report, the roots before it read alike. */
TEST_F(WholeFileReadTest, ABinaryRecordWhoseSizePassesItsFileIsRefusedThroughAPipeAsFromMemory) {
    const Scene scene = {"many points", {900}};
    for (Form form : {kHost, kSwapped})
        for (TVgFileMode mode : kFileModes) {
            const std::string what = std::string(FormName(form)) + " " + FileModeName(mode);
            SCOPED_TRACE(what);
            Bytes bytes = WriteScene(scene, form, mode);
            ASSERT_GT(bytes.size(), 2u * ZcStorageBufferSize);
            /* the size word of the 600th point record, in the file's order */
            const bool swapped = form == kSwapped;
            const auto word = [&](uint32_t v) {
                Bytes w(4);
                for (int i = 0; i < 4; ++i) w[i] = (uint8_t)(v >> (swapped ? 24 - 8 * i : 8 * i));
                return w;
            };
            Bytes pattern = word(kVgGeometryTypePoint), twelve = word(12);
            pattern.insert(pattern.end(), twelve.begin(), twelve.end());
            size_t at = 0;
            for (int n = 0; n < 600; ++n) {
                at = (size_t)(std::search(bytes.begin() + (std::ptrdiff_t)at, bytes.end(), pattern.begin(),
                                          pattern.end()) -
                              bytes.begin());
                ASSERT_LT(at, bytes.size()) << n;
                at += 8;
            }
            const Bytes huge = word(0x7FFFFFF0u);
            std::copy(huge.begin(), huge.end(), bytes.begin() + (std::ptrdiff_t)(at - 4));
            const Reading memory = FromMemory(bytes, 2000);
            ASSERT_TRUE(memory.ended);
            EXPECT_NE(memory.posts, "") << "the damage is reported";
            const Reading piped = FromPipe(TempPath("damaged", &bytes), 2000);
            EXPECT_TRUE(piped.ended);
            EXPECT_EQ(piped.posts, memory.posts);
            EXPECT_TRUE(piped.roots == memory.roots)
                << piped.roots.size() << " roots read, " << memory.roots.size() << " from memory";
            EXPECT_LE(piped.mostHeld, 4 * bytes.size() + ZcStorageBufferSize) << "held to what the file holds";
        }
}

/* A storage class of a plug-in over a stdio stream that says nothing of
 * the stream it is given: one that cannot be sought is read as it comes,
 * nothing kept. */
TVgStatus PlainOpen(TVgObject, uint32_t) { return kVgSuccess; }
TVgStatus PlainClose(TVgObject) { return kVgSuccess; }
TVgXFunctionPointer PlainStreamMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeStorageOpen: return (TVgXFunctionPointer)PlainOpen;
        case kVgXMethodTypeStorageClose: return (TVgXFunctionPointer)PlainClose;
        default: return nullptr;
    }
}

/* Through such a storage a file whose table lies out of reach cannot be
 * read whole: each Reference is reported by that cause, a table that cannot
 * be passed over as a cut, once; every root is read and the usual loop
 * ends, in every form. */
TEST_F(WholeFileReadTest, AStreamThatCanNeitherBeSoughtNorKeptEndsTheLoop) {
    TVgXObjectClass plain = ZiObjectHierarchy_RegisterClassByType(kVgStorageTypeUnix, 'tpst', "PlainStream",
                                                                  PlainStreamMeta, nullptr, 0, 0);
    ASSERT_NE(plain, nullptr);
    const Scene scene = {"two groups far apart", {0, 300, 0, 300}};
    const size_t roots = Roots(scene).size();
    for (Form form : kForms)
        for (TVgFileMode mode : {kVgFileModeNormal, kVgFileModeDatabase}) {
            SCOPED_TRACE(std::string(FormName(form)) + " " + FileModeName(mode));
            const Bytes bytes = WriteScene(scene, form, mode);
            const std::string path = TempPath("scene", &bytes);
            FILE *pipe = popen(("cat '" + path + "'").c_str(), "r");
            ASSERT_NE(pipe, nullptr);
            const TVgUnixStorageData data = {pipe, nullptr};
            TVgObject storage = ZmObject_New(plain, &data);
            const Reading read = ReadLoop(storage, 2 * roots + 10);
            VgObject_Dispose(storage);
            pclose(pipe);
            EXPECT_TRUE(read.ended) << read.posts.substr(0, 400);
            EXPECT_EQ(read.roots.size(), roots) << read.posts;
            size_t references = 0, cuts = 0;
            for (const PostRecord &post : log->errors) {
                references += post.code == kVgErrorUnresolvedFilePointer;
                cuts += post.code == kVgErrorReadFailed;
            }
            EXPECT_EQ(references, 2u) << read.posts;
            EXPECT_LE(cuts, 1u) << read.posts;
            EXPECT_EQ(references + cuts, log->errors.size()) << read.posts;
        }
    ZiObjectHierarchy_UnregisterClass(plain);
}

/* Where a read looks ahead and comes back to where it stood, through a
 * pipe it reads as from memory in every mode, a stream too: a text object
 * of an unknown class larger than the storage's buffer (its body is
 * measured, then copied), and zero padding after the last record longer
 * than a buffer, alone or followed by a byte that is no padding. */
TEST_F(WholeFileReadTest, WhatAReadLooksAheadAtAndComesBackToReadsThroughAPipeAsFromMemory) {
    for (TVgFileMode mode : kFileModes) {
        std::vector<std::pair<std::string, Bytes>> cases;
        std::string text = Text(Write({Point(1), Point(2)}, kText, mode)), body = "\nGizmo (";
        for (int i = 0; i < 3000; ++i) body += " " + std::to_string(i);
        text.insert(TextRecordEnd(text, text.find("Point")), body + " )\n");
        cases.push_back({"a large unknown text object", Bytes(text.begin(), text.end())});
        for (Form form : {kHost, kSwapped}) {
            Bytes padded = Write({Point(1), Point(2)}, form, mode);
            padded.resize(padded.size() + 3 * ZcStorageBufferSize, 0);
            cases.push_back({std::string("zero padding, ") + FormName(form), padded});
            padded.back() = 7;
            cases.push_back({std::string("zero padding and a byte, ") + FormName(form), padded});
        }
        for (const auto &[what, bytes] : cases) {
            SCOPED_TRACE(what + ", " + FileModeName(mode));
            const Reading memory = FromMemory(bytes, 10);
            const Reading piped = FromPipe(TempPath("looked at", &bytes), 10);
            EXPECT_TRUE(piped.ended);
            EXPECT_EQ(WithoutPlaces(piped.posts), WithoutPlaces(memory.posts));
            EXPECT_TRUE(piped.roots == memory.roots)
                << piped.roots.size() << " roots read, " << memory.roots.size() << " from memory";
            EXPECT_LE(piped.mostHeld, 4 * bytes.size() + ZcStorageBufferSize);
        }
    }
}

}  // namespace

/* A file followed by padding, as a storage of a fixed size leaves it (zero
 * bytes after binary, blanks after text): through a pipe the end test
 * reads the padding to its end and then looks back at the table the
 * header names, which a stream database file has as well. It reads as
 * from memory, in every mode and form. */
TEST_F(WholeFileReadTest, AFileFollowedByPaddingReadsThroughAPipeAsFromMemory) {
    const Scene scene = {"many points", {600}};
    for (Form form : kForms)
        for (TVgFileMode mode : kEveryMode) {
            const Bytes written = WriteScene(scene, form, mode);
            for (size_t pad : {(size_t)100, 5 * (size_t)ZcStorageBufferSize}) {
                SCOPED_TRACE(std::string(FormName(form)) + " " + EveryModeName(mode) + ", " + std::to_string(pad) +
                             " bytes of padding");
                Bytes bytes = written;
                bytes.resize(bytes.size() + pad, form == kText ? ' ' : 0);
                const Reading memory = FromMemory(bytes, 1300);
                ASSERT_TRUE(memory.ended);
                EXPECT_EQ(memory.posts, "");
                const Reading piped = FromPipe(TempPath("padded", &bytes), 1300);
                EXPECT_TRUE(piped.ended);
                EXPECT_EQ(WithoutPlaces(piped.posts), WithoutPlaces(memory.posts));
                EXPECT_TRUE(piped.roots == memory.roots)
                    << piped.roots.size() << " roots read, " << memory.roots.size() << " from memory";
            }
        }
}


namespace {

/* The header of a file and its records at the root, each as its bytes:
 * binary records by their size words, text records by their parentheses. */
struct RootRecords {
    Bytes header;
    std::vector<Bytes> records;
};
RootRecords SplitRoots(const Bytes &bytes, Form form) {
    RootRecords split;
    if (form != kText) {
        const bool big = bytes[0] == 'V';
        const auto word = [&](size_t at) {
            uint32_t w = 0;
            for (int i = 0; i < 4; ++i) w |= (uint32_t)bytes[at + i] << (big ? 8 * (3 - i) : 8 * i);
            return w;
        };
        split.header.assign(bytes.begin(), bytes.begin() + 24);
        for (size_t at = 24; at + 8 <= bytes.size();) {
            const size_t end = at + 8 + word(at + 4);
            split.records.emplace_back(bytes.begin() + (long)at, bytes.begin() + (long)end);
            at = end;
        }
        return split;
    }
    const std::string text(bytes.begin(), bytes.end());
    size_t at = TextRecordEnd(text, 0);
    split.header.assign(bytes.begin(), bytes.begin() + (long)at);
    for (at = text.find_first_not_of(" \t\n", at); at != std::string::npos;
         at = text.find_first_not_of(" \t\n", at)) {
        const size_t end = TextRecordEnd(text, at);
        split.records.emplace_back(bytes.begin() + (long)at, bytes.begin() + (long)end);
        split.records.back().push_back('\n');
        at = end;
    }
    return split;
}

/* The place of the first record of the type's code in a binary file. */
size_t FindRecord(const Bytes &bytes, uint32_t type) {
    const bool big = bytes[0] == 'V';
    for (size_t at = 24; at + 8 <= bytes.size(); ++at) {
        bool match = true;
        for (int i = 0; i < 4 && match; ++i) match = bytes[at + i] == (uint8_t)(type >> (8 * (big ? 3 - i : i)));
        if (match) return at;
    }
    return bytes.size();
}

/* Groups a stream reads through a pipe with the storage's buffer far behind
 * the group's start: a group's member that fails for good, and groups
 * nested deeper than a read takes. */
class GroupPastTheBufferTest : public WholeFileReadTest {
public:
    /* A trimesh whose vertices carry normals in an attribute array. */
    TVgObject TriMesh() {
        static TVgTriMeshTriangleData triangles[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
        static TVgPoint3D points[4] = {{-3, -2, 0}, {1, -2, 0}, {1, 2, 0}, {-3, 2, 0}};
        static TVgVector3D normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        static TVgTriMeshAttributeData vertexTypes[1] = {{kVgAttributeTypeNormal, normals, nullptr}};
        const TVgTriMeshData mesh = {nullptr,     2, triangles, 0, nullptr, 0, nullptr, 0, nullptr, 4, points, 1,
                                     vertexTypes, {{-3, -2, 0}, {1, 2, 0}, kVgFalse}};
        return Own(VgTriMesh_New(&mesh));
    }

    /* Groups nested `depth` deep, the innermost holding the member (or
     * nothing). */
    TVgObject Nested(int depth, TVgObject member, TVgObject (*make)() = VgGroup_New) {
        TVgObject inner = member;
        for (int i = 0; i < depth; ++i) {
            TVgObject outer = Own(make());
            if (inner) VgGroup_AddObject(outer, inner);
            inner = outer;
        }
        return inner;
    }

    /* The bytes read from memory and through a pipe: the same roots and
     * posts, the loop ending, and the pipe's storage within `held`. */
    Reading BothWays(const Bytes &bytes, size_t limit, uint32_t held) {
        const Reading memory = FromMemory(bytes, limit);
        EXPECT_TRUE(memory.ended);
        const Reading piped = FromPipe(TempPath("grouped", &bytes), limit);
        EXPECT_TRUE(piped.ended) << "through a pipe";
        EXPECT_EQ(WithoutPlaces(piped.posts), WithoutPlaces(memory.posts)) << "through a pipe";
        EXPECT_TRUE(piped.roots == memory.roots)
            << piped.roots.size() << " roots read through a pipe, " << memory.roots.size() << " from memory";
        EXPECT_LE(piped.mostHeld, held) << "bytes the pipe's storage held";
        return memory;
    }
};

/* A stream of a point, a group of 300 points, a trimesh and 100 points,
 * and a point, whose trimesh names an element type no class registers for
 * its array: the trimesh fails for good, so the group is passed over whole
 * with one error and the points around it read. Through a pipe, whose
 * storage let go of the group's start long before, the read passes over
 * the rest of the group by reading on, and gives the same roots and posts
 * as from memory in every form and mode, the pipe holding a few buffers
 * for a stream. */
TEST_F(GroupPastTheBufferTest, AMemberThatFailsForGoodDropsItsGroupThroughAPipeAsFromMemory) {
    TVgObject group = Own(VgGroup_New());
    for (int i = 0; i < 300; ++i) VgGroup_AddObject(group, Point((float)i));
    VgGroup_AddObject(group, TriMesh());
    for (int i = 0; i < 100; ++i) VgGroup_AddObject(group, Point(1000.0f + (float)i));
    const std::vector<std::string> around = {RecordFingerprint::Of(Point(-1)), RecordFingerprint::Of(Point(-2))};
    for (Form form : kForms)
        for (TVgFileMode mode : kEveryMode) {
            SCOPED_TRACE(std::string(FormName(form)) + " " + EveryModeName(mode));
            Bytes bytes = WriteRoots({Point(-1), group, Point(-2)}, form, mode);
            /* the array's element type, its record's first word */
            if (form == kText) {
                std::string text = Text(bytes);
                const size_t array = text.find("AttributeArray");
                ASSERT_NE(array, std::string::npos);
                const size_t type = text.find_first_not_of(" \t\n", text.find('(', array) + 1);
                ASSERT_EQ(text[type], '3') << "the normals' type";
                text.replace(type, 1, "78");
                bytes = Bytes(text.begin(), text.end());
            } else {
                const size_t array = FindRecord(bytes, 'atar');
                ASSERT_LT(array + 12, bytes.size());
                PutWord(bytes, array + 8, 78, 4);
            }
            ASSERT_GT(bytes.size(), 2u * ZcStorageBufferSize);
            const bool stream = mode == kVgFileModeStream;
            const Reading memory =
                BothWays(bytes, 500, stream ? 4 * ZcStorageBufferSize : (uint32_t)(4 * bytes.size()));
            EXPECT_TRUE(memory.roots == around) << memory.roots.size() << " roots from memory: the group is passed over";
            EXPECT_EQ(WithoutPlaces(memory.posts),
                      "-28465 Unknown element type\n-28295 Unknown element type 78\n")
                << "one error, and the warning of the type";
        }
}

/* A hand-made stream of a point, 1,000 groups nested around a point and a
 * point: the read takes 256 levels, so the nested group is passed over
 * whole with one error (from the level past what the read takes, by
 * reading on to its outermost EndGroup) and the points around it read,
 * through a pipe as from memory, in every form. */
TEST_F(GroupPastTheBufferTest, GroupsNestedDeeperThanAReadTakesArePassedOverThroughAPipeAsFromMemory) {
    TVgObject one = Nested(1, Point(5));
    const std::vector<std::string> around = {RecordFingerprint::Of(Point(-1)), RecordFingerprint::Of(Point(-2))};
    for (Form form : kForms) {
        SCOPED_TRACE(FormName(form));
        const RootRecords split = SplitRoots(WriteRoots({Point(-1), one, Point(-2)}, form, kVgFileModeStream), form);
        ASSERT_EQ(split.records.size(), 5u) << "a point, the group's start, its point, its end, a point";
        Bytes bytes = split.header;
        const auto append = [&bytes](const Bytes &record, int times) {
            for (int i = 0; i < times; ++i) bytes.insert(bytes.end(), record.begin(), record.end());
        };
        append(split.records[0], 1);
        append(split.records[1], 1000);
        append(split.records[2], 1);
        append(split.records[3], 1000);
        append(split.records[4], 1);
        ASSERT_GT(bytes.size(), 4u * ZcStorageBufferSize);
        const Reading memory = BothWays(bytes, 2100, 4 * ZcStorageBufferSize);
        EXPECT_TRUE(memory.roots == around) << memory.roots.size() << " roots from memory: the group is passed over";
        EXPECT_EQ(WithoutPlaces(memory.posts), "-28452 Objects nested too deeply\n");
    }
}

/* Groups nested as deep as a read takes (255 around a point) are written
 * and read back whole with no post, a display group's state (a record of
 * its own inside its group's start) at the deepest level too. Nested
 * deeper, the write leaves out the groups past that depth with one post
 * (-28488), writing what it writes of 255 groups with the innermost empty,
 * and that reads back with no post. In every form and mode, read from
 * memory, and a stream through a pipe as well. (The read of a group nested
 * so deep is slow, each EndGroup walking the group it ends for a cycle, so
 * the deepest reads are few.) */
TEST_F(GroupPastTheBufferTest, GroupsNestedDeeperThanAReadTakesAreLeftOutOfTheWriteWithAPost) {
    constexpr int kDeepest = ZcReadNestingLimit - 1;
    const struct {
        const char *name;
        TVgObject (*make)();
        bool readDeeper; /* read the file of the write that left groups out too */
    } kinds[] = {{"groups", VgGroup_New, true}, {"display groups", VgDisplayGroup_New, false}};
    for (const auto &kind : kinds) {
        /* each a group holding the one before */
        TVgObject deepest = Nested(kDeepest, Point(5), kind.make), deeper = Nested(1, deepest, kind.make);
        TVgObject deepestEmpty = Nested(kDeepest, nullptr, kind.make);
        TVgObject thousand = Nested(1000 - kDeepest - 1, deeper, kind.make);
        for (Form form : kForms)
            for (TVgFileMode mode : kFileModes) {
                SCOPED_TRACE(std::string(kind.name) + ", " + FormName(form) + " " + FileModeName(mode));
                std::string posted;
                /* the write of the groups between two points, and what it posted */
                const auto write = [&](TVgObject nested) {
                    log->Clear();
                    ZgFileAutomaticLabel = 0; /* each file numbers its labels alike */
                    const Bytes bytes = WriteRoots({Point(-1), nested, Point(-2)}, form, mode);
                    posted.clear();
                    for (const auto *kind : {&log->errors, &log->warnings})
                        for (const PostRecord &post : *kind) posted += std::to_string(post.code) + " " + post.text;
                    return bytes;
                };
                /* what reads back with no post, from memory and a stream
                 * through a pipe */
                const auto read = [&](const Bytes &bytes, TVgObject nested, const char *what) {
                    SCOPED_TRACE(what);
                    const std::vector<std::string> expected = {RecordFingerprint::Of(Point(-1)),
                                                               RecordFingerprint::Of(nested),
                                                               RecordFingerprint::Of(Point(-2))};
                    const Reading memory = mode == kVgFileModeStream
                                               ? BothWays(bytes, 10, 4 * ZcStorageBufferSize)
                                               : FromMemory(bytes, 10);
                    EXPECT_TRUE(memory.ended);
                    EXPECT_EQ(memory.posts, "") << "the read posts nothing";
                    EXPECT_TRUE(memory.roots == expected) << memory.roots.size() << " roots read";
                };
                read(write(deepest), deepest, "as deep as a read takes");
                EXPECT_EQ(posted, "") << "as deep as a read takes: written with no post";
                const Bytes left = write(deeper);
                EXPECT_EQ(posted.rfind("-28488 ", 0), 0u) << posted;
                EXPECT_NE(posted.find("nested more than 256 deep"), std::string::npos) << posted;
                EXPECT_EQ(log->errors.size() + log->warnings.size(), 1u) << "one post: " << posted;
                EXPECT_TRUE(write(thousand) == left) << "1,000 deep: written as 256 deep is";
                EXPECT_EQ(log->errors.size() + log->warnings.size(), 1u) << "one post: " << posted;
                if (kind.readDeeper) read(left, deepestEmpty, "the 255 groups the write took, the innermost empty");
            }
    }
}

/* Objects whose records hold others (a point with an attribute set; a
 * triangle whose corners and face share one set, so that in a normal or
 * database file the set is written once and then as References, which a
 * read resolves with its state set aside and the table read there) inside
 * groups nested from well within to past what a read takes, and the same
 * object again at the root. Where a record inside the object would nest
 * deeper than a read takes, the write leaves the object out whole with one
 * post (-28488), as a record with a part missing (a set list short of a
 * set) would not read back; otherwise it writes all of it with no post.
 * Either way the file reads back with no post: the groups, the innermost
 * holding the object or empty, and the object at the root. In every form
 * and mode from memory, a stream through a pipe as well. (Groups nested so
 * deep are slow to read, so the depths are few.) */
TEST_F(GroupPastTheBufferTest, AnObjectWhoseRecordsNestDeeperThanAReadTakesIsLeftOutWhole) {
    TVgObject set = Own(VgAttributeSet_New());
    const TVgColorRGB green = {0, 1, 0};
    VgAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &green);
    const TVgPointData point = {{1, 2, 3}, set};
    const TVgTriangleData triangle = {{{{0, 0, 0}, set}, {{1, 0, 0}, set}, {{0, 1, 0}, set}}, set};
    const struct {
        const char *name;
        TVgObject object;
    } objects[] = {{"a point with a set", Own(VgPoint_New(&point))},
                   {"a triangle sharing a set", Own(VgTriangle_New(&triangle))}};
    for (const auto &o : objects)
        for (int depth : {250, 252, 254}) {
            TVgObject nested = Nested(depth, o.object), emptied = Nested(depth, nullptr);
            const std::vector<std::string> whole = {RecordFingerprint::Of(nested), RecordFingerprint::Of(o.object)},
                                           left = {RecordFingerprint::Of(emptied), RecordFingerprint::Of(o.object)};
            for (Form form : kForms)
                for (TVgFileMode mode : kEveryMode) {
                    SCOPED_TRACE(std::string(o.name) + " in " + std::to_string(depth) + " groups, " + FormName(form) +
                                 " " + EveryModeName(mode));
                    log->Clear();
                    const Bytes bytes = WriteRoots({nested, o.object}, form, mode);
                    const size_t posts = log->errors.size() + log->warnings.size();
                    const bool leftOut = posts == 1 && log->errors.size() == 1 &&
                                         log->errors[0].code == kVgErrorUnsupportedValue;
                    EXPECT_TRUE(posts == 0 || leftOut) << posts << " posts writing";
                    if (depth <= 250) {
                        EXPECT_FALSE(leftOut) << "well within what a read takes";
                    } else if (depth >= 254) {
                        EXPECT_TRUE(leftOut) << "a set's element below 254 groups";
                    }
                    const Reading memory = mode & kVgFileModeStream
                                               ? BothWays(bytes, 10, (uint32_t)(4 * bytes.size() + ZcStorageBufferSize))
                                               : FromMemory(bytes, 10);
                    EXPECT_EQ(memory.posts, "") << "the read posts nothing";
                    EXPECT_TRUE(memory.roots == (leftOut ? left : whole))
                        << memory.roots.size() << " roots read, the object " << (leftOut ? "left out" : "written");
                }
        }
}

/* Pushes at the top of a writing loop are written as display groups: those
 * nested deeper than a read takes are left out with one post, their pops
 * with them, and what is submitted inside them goes to the deepest group
 * written. The file reads back with no post, in every form and mode, from
 * memory and a stream through a pipe. */
TEST_F(GroupPastTheBufferTest, PushesNestedDeeperThanAReadTakesAreLeftOutOfTheWriteWithAPost) {
    constexpr int kDeepest = ZcReadNestingLimit - 1;
    const std::vector<std::string> expected = {RecordFingerprint::Of(Nested(kDeepest, Point(5), VgDisplayGroup_New))};
    for (Form form : kForms)
        for (TVgFileMode mode : kFileModes) {
            SCOPED_TRACE(std::string(FormName(form)) + " " + FileModeName(mode));
            log->Clear();
            OpenWrite(form, mode);
            {
                scene_test::WritingLoop loop(file);
                ASSERT_TRUE(loop.started);
                for (int i = 0; i < 300; ++i) EXPECT_EQ(VgPush_Submit(loop.view), kVgSuccess) << i;
                EXPECT_TRUE(loop.Submit(Point(5)));
                for (int i = 0; i < 300; ++i) EXPECT_EQ(VgPop_Submit(loop.view), kVgSuccess) << i;
                EXPECT_EQ(loop.End(), (TVgViewStatus)kVgViewStatusDone);
            }
            EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
            const Bytes bytes = StorageBytes(storage);
            std::string posted;
            for (const auto *kind : {&log->errors, &log->warnings})
                for (const PostRecord &post : *kind) posted += std::to_string(post.code) + " " + post.text + "; ";
            EXPECT_EQ(log->errors.size() + log->warnings.size(), 1u) << posted;
            EXPECT_NE(posted.find("-28488 "), std::string::npos) << posted;
            const Reading memory =
                mode == kVgFileModeStream ? BothWays(bytes, 10, 4 * ZcStorageBufferSize) : FromMemory(bytes, 10);
            EXPECT_TRUE(memory.ended);
            EXPECT_EQ(memory.posts, "") << "the read posts nothing";
            EXPECT_TRUE(memory.roots == expected) << memory.roots.size() << " roots read";
        }
}

}  // namespace
namespace {

/* A read that cannot go back to where the record it stands in began, as a
 * stream through a pipe that no longer holds it: the seek back says so
 * (-28457), and the file reads no further from where the storage stands
 * instead: it is at its end, in every form. */
TEST_F(GroupPastTheBufferTest, AReadThatCannotGoBackToItsRecordReadsNoFurther) {
    const Scene scene = {"many points", {2000}};
    for (Form form : kForms) {
        SCOPED_TRACE(FormName(form));
        const Bytes bytes = WriteScene(scene, form, kVgFileModeStream);
        FILE *pipe = popen(("cat '" + TempPath("stream", &bytes) + "'").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        TVgObject piped = Own(VgUnixStorage_New(pipe)), reader = Own(VgFile_New());
        ASSERT_EQ(VgFile_SetStorage(reader, piped), kVgSuccess);
        ASSERT_EQ(VgFile_OpenRead(reader, nullptr), kVgSuccess);
        for (int i = 0; i < 3; ++i) {
            TVgObject point = VgFile_ReadObject(reader);
            ASSERT_NE(point, nullptr);
            VgObject_Dispose(point);
        }
        TVgObjectReadState *st = nullptr;
        ASSERT_EQ(ZiFile_PeekNextObjectState(reader, 0, &st), kVgSuccess);
        /* the storage lets go of the record's start as a reader that keeps
         * nothing passes it */
        ZiStorage_KeepFrom(piped, ZcStorageNotTold);
        for (uint32_t on : {4u, 8u}) {
            uint32_t at = 0;
            ASSERT_EQ(ZiStorage_SeekTo(piped, st->position + on * ZcStorageBufferSize), kVgSuccess);
            ZiStorage_Tell(piped, &at);
            ZiStorage_Tell(piped, &at);
        }
        log->Clear();
        ZiFile_UnwindObjectState(reader);
        EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "Seeking back past the bytes held"));
        EXPECT_TRUE(VgFile_IsEndOfFile(reader)) << "nothing further is read";
        log->Clear();
        TVgObject more = VgFile_ReadObject(reader);
        EXPECT_EQ(more, nullptr) << "no point read from where the storage stood";
        if (more) VgObject_Dispose(more);
        VgFile_Close(reader);
        VgFile_SetStorage(reader, nullptr);
        pclose(pipe);
    }
}

}  // namespace
namespace {

/* A point, six groups nested around a point (more groups than the read's
 * first block of open groups holds) and a point, read with the Nth
 * allocation of the reads of the roots failing (the end tests between
 * them left alone), for every N until none fails: the failure loses at
 * most the one root it falls in, the others read in their order, and
 * nothing but the lack of memory is posted (no EndGroup left over from a
 * group passed over in part). A failure after a record was read to its end
 * (as the read records what it read) passes over that record alone, and
 * one while a group's start is opened passes over the group whole. In
 * every form and mode from memory, and a stream through a pipe. */
TEST_F(GroupPastTheBufferTest, AnAllocationThatFailsWhileReadingLosesOnlyTheRootItFallsIn) {
    TVgObject nested = Nested(6, Point(5));
    const std::vector<std::string> expected = {RecordFingerprint::Of(Point(-1)), RecordFingerprint::Of(nested),
                                               RecordFingerprint::Of(Point(-2))};
    for (Form form : kForms)
        for (TVgFileMode mode : kEveryMode) {
            const Bytes bytes = WriteRoots({Point(-1), nested, Point(-2)}, form, mode);
            const std::string path = TempPath("failing", &bytes);
            for (bool piped : {false, true}) {
                if (piped && !(mode & kVgFileModeStream)) continue;
                SCOPED_TRACE(std::string(FormName(form)) + " " + EveryModeName(mode) +
                             (piped ? " through a pipe" : ""));
                for (uint32_t n = 1;; ++n) {
                    SCOPED_TRACE("allocation " + std::to_string(n));
                    FILE *pipe = piped ? popen(("cat '" + path + "'").c_str(), "r") : nullptr;
                    TVgObject storage =
                        piped ? VgUnixStorage_New(pipe) : VgMemoryStorage_New(bytes.data(), (uint32_t)bytes.size());
                    TVgObject reader = VgFile_New();
                    ASSERT_EQ(VgFile_SetStorage(reader, storage), kVgSuccess);
                    ASSERT_EQ(VgFile_OpenRead(reader, nullptr), kVgSuccess);
                    log->Clear();
                    std::vector<TVgObject> roots;
                    size_t turns = 0;
                    /* the allocations the reads of the roots make, counted
                     * across them */
                    uint32_t left = n;
                    for (; turns < 20 && !VgFile_IsEndOfFile(reader); ++turns) {
                        ZiMemory_FailAllocationAfter(left);
                        TVgObject root = VgFile_ReadObject(reader);
                        const uint32_t made = ZiMemory_GetAllocationCount();
                        ZiMemory_FailAllocationAfter(0);
                        if (left > 0) left = made >= left ? 0 : left - made;
                        if (root) roots.push_back(root);
                    }
                    const bool reached = left == 0;
                    std::string posts;
                    for (const auto *kind : {&log->errors, &log->warnings, &log->notices})
                        for (const PostRecord &post : *kind)
                            if (post.code != kVgErrorOutOfMemory)
                                posts += std::to_string(post.code) + " " + post.text + "\n";
                    VgFile_Close(reader);
                    VgObject_Dispose(reader);
                    VgObject_Dispose(storage);
                    if (pipe) pclose(pipe);
                    std::vector<std::string> read;
                    for (TVgObject root : roots) {
                        read.push_back(RecordFingerprint::Of(root));
                        VgObject_Dispose(root);
                    }
                    EXPECT_LT(turns, 20u) << "the read ends";
                    EXPECT_EQ(posts, "") << "posts beside the lack of memory";
                    bool lostOne = false;
                    for (size_t lost = 0; lost < expected.size() && !lostOne; ++lost) {
                        std::vector<std::string> rest = expected;
                        rest.erase(rest.begin() + (long)lost);
                        lostOne = read == rest;
                    }
                    EXPECT_TRUE(read == expected || (reached && lostOne))
                        << read.size() << " roots read" << (reached ? "" : ", no allocation failing");
                    log->Clear();
                    if (!reached || HasFailure()) break;
                    ASSERT_LT(n, 2000u);
                }
            }
        }
}

}  // namespace
