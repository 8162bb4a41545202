/*
 * Names and URLs in scene files, through the exports and real files: sets,
 * attribute sets and shapes written in the normal binary form, in the same
 * records in the other byte order and in the text form, read back with
 * their elements; the records' layout; and records that are short, cut or
 * hostile, which add nothing and are passed over with the reader's warning.
 */
#include "CustomElementsTest.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h> /* environ */

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>

namespace {

using Bytes = std::vector<uint8_t>;

/* A binary file's records, from their layout alone. Words are read in the
 * file's byte order; the names that type records declare are kept so that
 * custom records show by class name. */
class Records {
public:
    explicit Records(const Bytes &bytes) : bytes(bytes) { bigEndian = bytes.size() >= 4 && bytes[0] == 'V'; }

    /* "type:size" for each record after the header, containers in braces,
     * type declarations left out. */
    std::string Layout() {
        std::string out;
        if (bytes.size() < 24) return "short";
        Walk(24, bytes.size(), out, nullptr);
        return out;
    }

    /* The same file in the other byte order. */
    Bytes Swapped() {
        Bytes out = bytes;
        /* the header: type, size, two 16-bit version halves, flags, and
         * the 64-bit place of the table of contents */
        SwapWords(out, 0, 8);
        std::swap(out[8], out[9]);
        std::swap(out[10], out[11]);
        SwapWords(out, 12, 4);
        Swap8(out, 16);
        std::string ignored;
        Walk(24, bytes.size(), ignored, &out);
        return out;
    }

    uint32_t Word(size_t at) const {
        uint32_t b0 = bytes[at], b1 = bytes[at + 1], b2 = bytes[at + 2], b3 = bytes[at + 3];
        return bigEndian ? b0 << 24 | b1 << 16 | b2 << 8 | b3 : b3 << 24 | b2 << 16 | b1 << 8 | b0;
    }

    const Bytes &bytes;
    bool bigEndian;
    std::map<uint32_t, std::string> declared;

private:
    static void SwapWords(Bytes &b, size_t at, size_t count) {
        for (size_t i = at; i + 4 <= at + count; i += 4) {
            std::swap(b[i], b[i + 3]);
            std::swap(b[i + 1], b[i + 2]);
        }
    }
    static void Swap8(Bytes &b, size_t at) {
        for (size_t i = 0; i < 4; ++i) std::swap(b[at + i], b[at + 7 - i]);
    }
    static std::string Code(uint32_t type) {
        return std::string{(char)(type >> 24), (char)(type >> 16), (char)(type >> 8), (char)type};
    }

    void Walk(size_t at, size_t end, std::string &out, Bytes *swapped) {
        while (at + 8 <= end) {
            uint32_t type = Word(at), size = Word(at + 4);
            if (size > end - at - 8) {
                out += "!overrun";
                return;
            }
            if (swapped) SwapWords(*swapped, at, 8);
            size_t data = at + 8;
            if (type == 'type') {
                /* a code and the class name, a string */
                declared[Word(data)] = std::string(reinterpret_cast<const char *>(&bytes[data + 4]));
                if (swapped) SwapWords(*swapped, data, 4);
            } else {
                if (!out.empty() && out.back() != '{') out += " ";
                auto custom = declared.find(type);
                if (type == 'toc ') {
                    out += "!toc"; /* its 64-bit locations are not turned */
                } else if (type == 'cntr') {
                    out += "{";
                    Walk(data, data + size, out, swapped);
                    out += "}";
                } else {
                    out += (custom != declared.end() ? custom->second : Code(type)) + ":" + std::to_string(size);
                    /* strings are bytes; a URL's options word follows its url */
                    bool url = custom != declared.end() && custom->second == "Tavrin:URLElement";
                    if (swapped && url && size >= 4) SwapWords(*swapped, data + size - 4, 4);
                    if (swapped && !url && type != 'strc') SwapWords(*swapped, data, size);
                }
            }
            at = data + size;
        }
        if (at != end) out += "!tail";
    }
};

struct Form {
    const char *name;
    TVgFileMode mode;
    bool otherOrder; /* the written binary file, turned into the other byte order */
};
const Form kForms[] = {{"binary", kVgFileModeNormal, false},
                       {"other byte order", kVgFileModeNormal, true},
                       {"text", kVgFileModeText, false}};

class ElementFileTest : public CustomElementsTest {
protected:
    void TearDown() override {
        CustomElementsTest::TearDown();
        for (const std::string &path : paths) std::filesystem::remove(path);
    }

    std::string TempPath() {
        /* each test runs as a process of its own beside the others: its files
         * carry its name so that no two write one path */
        std::string path = ::testing::TempDir() + "ce_file_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                           std::to_string(paths.size()) + ".vgsc";
        paths.push_back(path);
        return path;
    }
    static Bytes FileBytes(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    /* The bytes of a real file holding the objects, written in one loop;
     * empty when the writing failed. */
    Bytes Write(const std::vector<TVgObject> &objects, TVgFileMode mode) {
        std::string path = TempPath();
        TVgObject storage = VgUnixPathStorage_New(path.c_str()), file = VgFile_New(), view = VgView_New();
        bool written = storage && file && view && VgFile_SetStorage(file, storage) == kVgSuccess &&
                       VgFile_OpenWrite(file, mode) == kVgSuccess;
        if (written && VgView_StartWriting(view, file) == kVgSuccess) {
            TVgViewStatus status;
            do {
                for (TVgObject o : objects)
                    if (VgObject_Submit(o, view) != kVgSuccess) written = false;
                status = VgView_EndWriting(view);
            } while (status == kVgViewStatusRetraverse);
            if (status != kVgViewStatusDone) written = false;
        } else {
            written = false;
        }
        if (file && VgFile_Close(file) != kVgSuccess) written = false;
        for (TVgObject o : {view, file, storage})
            if (o) VgObject_Dispose(o);
        return written ? FileBytes(path) : Bytes{};
    }
    Bytes Write(const std::vector<TVgObject> &objects, const Form &form) {
        Bytes bytes = Write(objects, form.mode);
        return form.otherOrder ? Records(bytes).Swapped() : bytes;
    }

    /* Every root object of the bytes read from a real file, owned by the
     * test (at most 8). */
    std::vector<TVgObject> Read(const Bytes &bytes) {
        std::string path = TempPath();
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
        }
        std::vector<TVgObject> roots;
        TVgObject storage = VgUnixPathStorage_New(path.c_str()), file = VgFile_New();
        if (storage && file && VgFile_SetStorage(file, storage) == kVgSuccess &&
            VgFile_OpenRead(file, nullptr) == kVgSuccess) {
            while (!VgFile_IsEndOfFile(file) && roots.size() < 8) {
                TVgObject object = VgFile_ReadObject(file);
                if (object == nullptr) break;
                roots.push_back(Own(object));
            }
            VgFile_Close(file);
        }
        for (TVgObject o : {file, storage})
            if (o) VgObject_Dispose(o);
        return roots;
    }

    /* A text file: a written one's header and the body. */
    Bytes TextFile(const std::string &body) {
        Bytes file = Write({}, kVgFileModeText);
        file.insert(file.end(), body.begin(), body.end());
        file.push_back('\n');
        return file;
    }

    /* The reader passes over a record its class failed to read with this
     * warning, having cleared the error that the failure posted. */
    static bool PostedSkip() {
        for (const Post &p : warnings)
            if (p.code == kVgWarningReadFailed) return true;
        return false;
    }

    std::vector<std::string> paths;
};

TEST_F(ElementFileTest, NamesAndUrlsTravelWithSetsAttributeSetsAndShapesInEveryForm) {
    TVgObject set = Own(VgSet_New()), attributeSet = Own(VgAttributeSet_New());
    TVgObject style = Own(VgFillStyle_New(kVgFillStyleEdges)), styleSet = Own(VgSet_New());
    ASSERT_EQ(CENameElement_SetData(set, "a set"), kVgSuccess);
    ASSERT_EQ(SetUrl(set, "http://example.org/set", "described \"set\"", 0xDEADBEEFu), kVgSuccess);
    ASSERT_EQ(SetUrl(attributeSet, "a", nullptr, 0xFFFFFFFFu), kVgSuccess);
    ASSERT_EQ(CENameElement_SetData(style, "a style"), kVgSuccess);
    ASSERT_EQ(CENameElement_SetData(styleSet, "the style's set"), kVgSuccess);
    ASSERT_EQ(VgShape_SetSet(style, styleSet), kVgSuccess);
    /* The longest url the string primitive carries. */
    const std::string longest(kVgStringMaximumLength - 1, 'x');
    ASSERT_EQ(SetUrl(styleSet, longest.c_str(), "", 0), kVgSuccess);

    for (const Form &form : kForms) {
        Bytes bytes = Write({set, attributeSet, style}, form);
        ASSERT_FALSE(bytes.empty()) << form.name;
        std::vector<TVgObject> read = Read(bytes);
        ASSERT_EQ(read.size(), 3u) << form.name;
        EXPECT_EQ(NameOf(read[0]), "a set") << form.name;
        EXPECT_EQ(UrlOf(read[0]), (Url{"http://example.org/set", "described \"set\"", true, 0xDEADBEEFu})) << form.name;
        EXPECT_EQ(NameOf(read[1]), "(none)") << form.name;
        EXPECT_EQ(UrlOf(read[1]), (Url{"a", "", false, 0xFFFFFFFFu})) << form.name << ": one character, all options";
        EXPECT_EQ(NameOf(read[2]), "a style") << form.name;
        TVgObject readSet = nullptr;
        ASSERT_EQ(VgShape_GetSet(read[2], &readSet), kVgSuccess) << form.name;
        ASSERT_NE(readSet, nullptr) << form.name;
        Own(readSet);
        EXPECT_EQ(NameOf(readSet), "the style's set") << form.name;
        EXPECT_EQ(UrlOf(readSet), (Url{longest, "", true, 0})) << form.name;
    }
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(ElementFileTest, ANameIsAnEmptyRecordBeforeItsStringAndAUrlHoldsItsTextAndOptions) {
    TVgObject set = Own(VgSet_New());
    ASSERT_EQ(CENameElement_SetData(set, "n"), kVgSuccess);
    ASSERT_EQ(SetUrl(set, "abc", nullptr, 0x01020304u), kVgSuccess);
    Bytes bytes = Write({set}, kVgFileModeNormal);
    Records records(bytes);
    std::string layout = records.Layout();
    /* Elements go in ascending type: the URL class was registered last. */
    EXPECT_EQ(layout, "{set :0 Tavrin:URLElement:8 {Tavrin:NameElement:0 strc:4}}");
    /* The url's bytes, its NUL, then the options in the file's order. */
    const char abc[] = "abc";
    auto url = std::search(bytes.begin(), bytes.end(), abc, abc + 4);
    ASSERT_NE(url, bytes.end());
    const size_t at = (size_t)(url - bytes.begin());
    EXPECT_EQ(records.Word(at - 4), 8u) << "the record's size";
    EXPECT_EQ(records.Word(at + 4), 0x01020304u);

    ASSERT_EQ(SetUrl(set, "abc", "d", 0), kVgSuccess);
    EXPECT_EQ(Records(Write({set}, kVgFileModeNormal)).Layout(),
              "{set :0 {Tavrin:URLElement:8 strc:4} {Tavrin:NameElement:0 strc:4}}");
}

/* A url the string primitive cannot carry whole could never be written
 * back: the setter refuses it, posting nothing of its own, and the element
 * keeps what it held. Element data put in the set from outside the setter
 * is refused by the writer instead of being written short. */
TEST_F(ElementFileTest, AUrlTooLongForTheFileIsRefusedInsteadOfWrittenShort) {
    TVgObject set = Own(VgSet_New());
    ASSERT_EQ(SetUrl(set, "kept", "its description", 9), kVgSuccess);
    const std::string tooLong(kVgStringMaximumLength, 'y');
    errors.clear();
    EXPECT_EQ(SetUrl(set, tooLong.c_str(), nullptr, 0), kVgFailure);
    EXPECT_EQ(UrlOf(set), (Url{"kept", "its description", true, 9}));
    EXPECT_TRUE(errors.empty()) << errors[0].text;
    struct {
        const char *url;
        TVgObject description;
        TVgUns32 options;
    } outside = {tooLong.c_str(), nullptr, 0};
    ASSERT_EQ(VgSet_Add(set, UrlType(), &outside), kVgSuccess);
    EXPECT_EQ(UrlOf(set).url, tooLong) << "the element keeps it whole";
    for (TVgFileMode mode : {kVgFileModeNormal, kVgFileModeText}) {
        errors.clear();
        EXPECT_TRUE(Write({set}, mode).empty()) << mode;
        ASSERT_FALSE(errors.empty()) << mode;
        EXPECT_EQ(errors[0].code, kVgErrorStringExceedsLimit) << mode;
    }
}

/* Records of the text form that a writer of this library never makes. */
TEST_F(ElementFileTest, ShortOrHostileTextRecordsAddNothingAndArePassedOverWithAWarning) {
    const char *const bodies[] = {
        "Container ( Set ( ) Tavrin:URLElement ( ) )",
        "Container ( Set ( ) Tavrin:URLElement ( \"u\" ) )",
        "Container ( Set ( ) Tavrin:URLElement ( \"u\" x ) )",
        "Container ( Set ( ) Tavrin:NameElement ( ) )",
    };
    for (const char *body : bodies) {
        warnings.clear();
        std::vector<TVgObject> read = Read(TextFile(body));
        EXPECT_TRUE(PostedSkip()) << body;
        for (TVgObject object : read) {
            EXPECT_EQ(NameOf(object), "(none)") << body;
            EXPECT_EQ(UrlOf(object).url, "") << body;
        }
    }
}

TEST_F(ElementFileTest, AnEmptyUrlInAFileAddsNoElement) {
    std::vector<TVgObject> read = Read(TextFile("Container ( Set ( ) Tavrin:URLElement ( \"\" 7 ) )"));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_FALSE(VgSet_Contains(read[0], UrlType()));
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

/* A file may hold an empty url, which no element takes: in every mode and
 * form the set reads back whole without it, its name kept, and nothing is
 * posted, for a set the reader keeps is no failure. */
TEST_F(ElementFileTest, AnEmptyUrlLeavesTheRestOfItsSetWholeInEveryModeAndForm) {
    TVgObject set = Own(VgSet_New());
    ASSERT_EQ(CENameElement_SetData(set, "kept"), kVgSuccess);
    ASSERT_EQ(SetUrl(set, "abc", nullptr, 7), kVgSuccess);
    const struct {
        const char *name;
        TVgFileMode mode;
        bool otherOrder;
    } forms[] = {
        {"binary normal", kVgFileModeNormal, false},
        {"binary stream", kVgFileModeStream, false},
        {"binary database", kVgFileModeDatabase, false},
        {"other byte order normal", kVgFileModeNormal, true},
        {"other byte order stream", kVgFileModeStream, true},
        {"text normal", kVgFileModeText | kVgFileModeNormal, false},
        {"text stream", kVgFileModeText | kVgFileModeStream, false},
        {"text database", kVgFileModeText | kVgFileModeDatabase, false},
    };
    for (const auto &form : forms) {
        Bytes bytes = Write({set}, form.mode);
        ASSERT_FALSE(bytes.empty()) << form.name;
        if (form.otherOrder) bytes = Records(bytes).Swapped();
        /* the url's text emptied: a quoted text in text, in binary its bytes
         * zeroed, which leaves the record's padding as it was */
        const std::string url = form.mode & kVgFileModeText ? "\"abc\"" : "abc";
        const auto at = std::search(bytes.begin(), bytes.end(), url.begin(), url.end());
        ASSERT_NE(at, bytes.end()) << form.name;
        if (form.mode & kVgFileModeText)
            bytes.erase(at + 1, at + 4);
        else
            std::fill(at, at + 3, 0);
        errors.clear();
        warnings.clear();
        std::vector<TVgObject> read = Read(bytes);
        ASSERT_EQ(read.size(), 1u) << form.name;
        EXPECT_EQ(NameOf(read[0]), "kept") << form.name;
        EXPECT_FALSE(VgSet_Contains(read[0], UrlType())) << form.name;
        EXPECT_TRUE(errors.empty()) << form.name << ": " << errors[0].text;
    }
}

/* Whatever object follows the records is taken as it is: a name that is no
 * C string cannot be read as a name, a description that is none is left
 * out of the URL's record. */
TEST_F(ElementFileTest, ObjectsOfOtherClassesAfterTheRecordsAreKeptButGiveNoText) {
    std::vector<TVgObject> read =
        Read(TextFile("Container ( Set ( ) Container ( Tavrin:NameElement ( ) Set ( ) ) "
                      "Container ( Tavrin:URLElement ( \"u\" 2 ) AttributeSet ( ) ) )"));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(VgSet_Contains(read[0], NameType()));
    EXPECT_EQ(NameOf(read[0]), "(failed)");
    EXPECT_EQ(UrlOf(read[0]), (Url{"u", "", false, 2}));
}

TEST_F(ElementFileTest, CutOrUnterminatedBinaryRecordsAddNothingAndArePassedOverWithAWarning) {
    TVgObject set = Own(VgSet_New());
    ASSERT_EQ(SetUrl(set, "abc", nullptr, 0x01010101u), kVgSuccess);
    const Bytes good = Write({set}, kVgFileModeNormal);
    ASSERT_EQ(Records(good).Layout(), "{set :0 Tavrin:URLElement:8}");
    const size_t record = good.size() - 16;
    const char cntr[] = "cntr";
    const size_t container = (size_t)(std::search(good.begin(), good.end(), cntr, cntr + 4) - good.begin());
    ASSERT_LT(container, record);
    struct Case {
        const char *what;
        std::function<void(Bytes &)> edit;
    };
    const Case cases[] = {
        {"no NUL before the record ends", [](Bytes &b) { b[b.size() - 5] = 'd'; }},
        {"the options cut off",
         [record, container](Bytes &b) {
             b.resize(b.size() - 4);
             b[record + 7] = 4; /* the record's size, big-endian */
             b[container + 7] -= 4; /* and the container's */
         }},
        {"no url at all",
         [record, container](Bytes &b) {
             b.resize(record + 8);
             b[record + 7] = 0;
             b[container + 7] -= 8;
         }},
    };
    for (const Case &c : cases) {
        Bytes bad = good;
        c.edit(bad);
        warnings.clear();
        std::vector<TVgObject> read = Read(bad);
        EXPECT_TRUE(PostedSkip()) << c.what;
        for (TVgObject object : read) EXPECT_EQ(UrlOf(object).url, "") << c.what;
    }
}

/* Runs a program to its end; true when it answered 0. */
bool RunProgram(const std::vector<std::string> &arguments) {
    std::vector<char *> argv;
    for (const std::string &a : arguments) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/* A file written by a program of its own, whose element types are not this
 * process's, reads back with the names the file declares. */
TEST_F(ElementFileTest, AFileWrittenByAnotherProcessIsReadByTheNamesItDeclares) {
    for (const char *form : {"binary", "text"}) {
        std::string path = TempPath();
        ASSERT_TRUE(RunProgram({CE_ELEMENT_WRITER, path, form})) << form;
        std::vector<TVgObject> read = Read(FileBytes(path));
        ASSERT_EQ(read.size(), 2u) << form;
        EXPECT_EQ(NameOf(read[0]), "from another process") << form;
        EXPECT_EQ(UrlOf(read[0]), (Url{"http://example.org/other-process", "written elsewhere", true, 0x80000001u}))
            << form;
        TVgObject boxSet = nullptr;
        ASSERT_EQ(VgShape_GetSet(read[1], &boxSet), kVgSuccess) << form;
        ASSERT_NE(boxSet, nullptr) << form;
        Own(boxSet);
        EXPECT_EQ(NameOf(boxSet), "the box's set") << form;
    }
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

/* A program without the plug-in keeps its records as objects of unknown
 * types and writes them again as they were, in the form it read them in:
 * read here, the names and URLs are all there. */
TEST_F(ElementFileTest, AProgramWithoutThePlugInRewritesTheRecordsAsTheyWere) {
    TVgObject set = Own(VgSet_New()), boxSet = Own(VgSet_New());
    ASSERT_EQ(CENameElement_SetData(set, "kept by a stranger"), kVgSuccess);
    ASSERT_EQ(SetUrl(set, "u", "a description", 0xFFFFFFFFu), kVgSuccess);
    ASSERT_EQ(CENameElement_SetData(boxSet, "a box"), kVgSuccess);
    ASSERT_EQ(SetUrl(boxSet, "http://example.org/box", nullptr, 5), kVgSuccess);
    TVgBoxData boxData = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, nullptr, nullptr};
    TVgObject box = Own(VgBox_New(&boxData));
    ASSERT_EQ(VgShape_SetSet(box, boxSet), kVgSuccess);
    const struct {
        TVgFileMode mode;
        const char *form;
    } forms[] = {{kVgFileModeNormal, "binary"}, {kVgFileModeText, "text"}};
    for (const auto &f : forms) {
        std::string from = TempPath(), to = TempPath();
        {
            Bytes bytes = Write({set, box}, f.mode);
            ASSERT_FALSE(bytes.empty());
            std::ofstream out(from, std::ios::binary);
            out.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
        }
        ASSERT_TRUE(RunProgram({CE_SCENE_REWRITER, from, to, f.form})) << f.form;
        std::vector<TVgObject> read = Read(FileBytes(to));
        ASSERT_EQ(read.size(), 2u) << f.form;
        EXPECT_EQ(NameOf(read[0]), "kept by a stranger") << f.form;
        EXPECT_EQ(UrlOf(read[0]), (Url{"u", "a description", true, 0xFFFFFFFFu})) << f.form;
        TVgObject readSet = nullptr;
        ASSERT_EQ(VgShape_GetSet(read[1], &readSet), kVgSuccess) << f.form;
        ASSERT_NE(readSet, nullptr) << f.form;
        Own(readSet);
        EXPECT_EQ(NameOf(readSet), "a box") << f.form;
        EXPECT_EQ(UrlOf(readSet), (Url{"http://example.org/box", "", false, 5})) << f.form;
    }
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

}  // namespace
