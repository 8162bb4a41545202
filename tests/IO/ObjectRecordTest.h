/*
 * What the tests of the object records share: objects written through a
 * writing loop in host-order binary, swapped binary or text and read back,
 * the layout of a binary file as its record types and sizes (containers
 * in braces), and files made by hand from text.
 */
#ifndef VG_TEST_OBJECT_RECORD_TEST_H
#define VG_TEST_OBJECT_RECORD_TEST_H

#include "IOTest.h"
#include "SceneTest.h"

#include "Object/AttributeSet.h"

#include <string>
#include <vector>

const Form kForms[] = {kHost, kSwapped, kText};
const TVgFileMode kFileModes[] = {kVgFileModeNormal, kVgFileModeStream, kVgFileModeDatabase};

inline std::string FileModeName(TVgFileMode mode) {
    return mode == kVgFileModeNormal ? "normal" : mode == kVgFileModeStream ? "stream" : "database";
}

/* Where the text record whose first parenthesis lies at or after `at` ends:
 * past its matching closing parenthesis, comments passed over. */
inline size_t TextRecordEnd(const std::string &t, size_t at) {
    at = t.find('(', at);
    int depth = 0;
    do {
        if (t[at] == '#') at = t.find('\n', at);
        depth += t[at] == '(' ? 1 : t[at] == ')' ? -1 : 0;
        ++at;
    } while (depth > 0);
    return at;
}

class ObjectRecordTest : public IOTest {
public:
    void SetUp() override {
        IOTest::SetUp();
        storage = Own(ZiMemoryStorage_New(nullptr, 0));
        file = Own(ZiFile_New());
        ASSERT_EQ(ZiFile_SetStorage(file, storage), kVgSuccess);
    }

    /* Opens the file for writing in the form and mode: the host's byte
     * order by hand, as no export writes it. */
    void OpenWrite(Form form, TVgFileMode mode) {
        if (form == kHost) {
            TVgFilePrivate *f = ZiFile_GetPrivate(file);
            EXPECT_EQ(ZiStorage_Open(storage, ZcStorageMode_Writing), kVgSuccess);
            f->primType = ZcFilePrimitivesType_IEEE_Binary;
            f->mode = mode;
            EXPECT_EQ(ZiFileState_OpenWrite(file), kVgSuccess);
            f->isOpen = 1;
        } else {
            EXPECT_EQ(ZiFile_OpenWrite(file, form == kText ? mode | kVgFileModeText : mode), kVgSuccess);
        }
    }

    /* Writes the objects in one writing loop of a Stream file (no table of
     * contents, every object in full) in the form, and answers the bytes. */
    Bytes Write(const std::vector<TVgObject> &objects, Form form, TVgFileMode mode = kVgFileModeStream) {
        OpenWrite(form, mode);
        {
            scene_test::WritingLoop loop(file);
            EXPECT_TRUE(loop.started);
            for (TVgObject object : objects) EXPECT_TRUE(loop.Submit(object)) << FormName(form);
            EXPECT_EQ(loop.End(), (TVgViewStatus)kVgViewStatusDone);
        }
        EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
        return StorageBytes(storage);
    }

    /* Every root object of the bytes, owned by the test. */
    std::vector<TVgObject> Read(const Bytes &bytes) {
        std::vector<TVgObject> roots;
        EXPECT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
        if (ZiFile_OpenRead(file, nullptr) != kVgSuccess) return roots;
        while (!ZiFile_IsEndOfFile(file)) {
            TVgObject object = ZiFile_ReadObject(file);
            if (object == nullptr) break;
            roots.push_back(Own(object));
        }
        EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
        return roots;
    }

    /* Every root of the bytes read through the exports to the end of the
     * file, as an application reads them (at most 10 reads). */
    std::vector<TVgObject> ReadByExports(const Bytes &bytes, const std::string &what) {
        std::vector<TVgObject> roots;
        EXPECT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
        EXPECT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess) << what;
        for (int reads = 0; reads < 10 && !VgFile_IsEndOfFile(file); ++reads)
            if (TVgObject object = VgFile_ReadObject(file)) roots.push_back(Own(object));
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
        return roots;
    }

    /* The same, with nothing posted on the way. */
    std::vector<TVgObject> ReadQuietly(const Bytes &bytes, const std::string &what) {
        log->Clear();
        std::vector<TVgObject> roots = ReadByExports(bytes, what);
        std::string posts;
        for (const auto *kind : {&log->errors, &log->warnings})
            for (const PostRecord &post : *kind) posts += std::to_string(post.code) + " " + post.text + "\n";
        EXPECT_EQ(posts, "") << what;
        return roots;
    }

    /* One object written and read back: the single root read, or null. */
    TVgObject RoundTrip(TVgObject object, Form form) {
        std::vector<TVgObject> roots = Read(Write({object}, form));
        EXPECT_EQ(roots.size(), 1u) << FormName(form);
        return roots.size() == 1 ? roots[0] : nullptr;
    }

    static std::string Text(const Bytes &bytes) { return std::string(bytes.begin(), bytes.end()); }

    /* An attribute set whose diffuse red is the tag, so slots can be told
     * apart. */
    TVgObject Set(float tag) {
        TVgObject set = Own(ZiAttributeSet_New());
        TVgColorRGB colour = {tag, 0, 0};
        ZiAttributeSet_Add(set, kVgAttributeTypeDiffuseColor, &colour);
        return set;
    }
    static std::string Tag(TVgObject set) {
        if (set == nullptr) return "-";
        TVgColorRGB colour = {};
        if (ZiAttributeSet_Get(set, kVgAttributeTypeDiffuseColor, &colour) != kVgSuccess) return "?";
        char text[16];
        std::snprintf(text, sizeof text, "%g", colour.r);
        return text;
    }

    /* The records after the header of a binary file without a table of
     * contents, as "type:size" (containers as "{...}"), and the data words
     * of each record when asked. */
    static std::string Layout(const Bytes &bytes, bool words = false) {
        if (bytes.size() < 24) return "short";
        bool swapped = bytes[0] == 'V';
        std::string out;
        Records(bytes, 24, bytes.size(), swapped, words, out);
        return out;
    }

    /* The text file of one root whose body is given, with this library's
     * header. */
    Bytes TextFile(const std::string &body) {
        Bytes header = Write({}, kText);
        std::string text = Text(header) + body + "\n";
        return Bytes(text.begin(), text.end());
    }

    TVgObject storage = nullptr;
    TVgObject file = nullptr;

private:
    static uint32_t Word(const Bytes &b, size_t at, bool swapped) {
        uint32_t b0 = b[at], b1 = b[at + 1], b2 = b[at + 2], b3 = b[at + 3];
        return swapped ? b0 << 24 | b1 << 16 | b2 << 8 | b3 : b3 << 24 | b2 << 16 | b1 << 8 | b0;
    }
    static void Records(const Bytes &b, size_t at, size_t end, bool swapped, bool words, std::string &out) {
        while (at + 8 <= end) {
            uint32_t type = Word(b, at, swapped), size = Word(b, at + 4, swapped);
            if (size > end - at - 8) {
                out += "!overrun";
                return;
            }
            if (!out.empty() && out.back() != '{') out += " ";
            if (type == 'cntr') {
                out += "{";
                Records(b, at + 8, at + 8 + size, swapped, words, out);
                out += "}";
            } else {
                char code[5] = {(char)(type >> 24), (char)(type >> 16), (char)(type >> 8), (char)type, 0};
                out += std::string(code) + ":" + std::to_string(size);
                if (words && size > 0) {
                    out += "=";
                    for (size_t i = 0; i + 4 <= size; i += 4)
                        out += (i ? "," : "") + std::to_string(Word(b, at + 8 + i, swapped));
                }
            }
            at += 8 + size;
        }
        if (at != end) out += "!tail";
    }
};

#endif
