/*
 * The labels of a text file being read: how many names the table compares
 * to find each one as the file holds more of them, wherever the writer's
 * counter stood; and labels in any case, written twice, or named by a table
 * of contents before their objects, resolved as the binary forms resolve
 * their offsets.
 */
#include "IOTest.h"
#include "SceneWriteTest.h"
#include "TableCompares.h"

#include "IO/ObjectRecord.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <random>

using namespace scene_test;

namespace {

class LabelTableTest : public IOTest {
public:
    void SetUp() override {
        IOTest::SetUp();
        storage = Own(ZiMemoryStorage_New(nullptr, 0));
        file = Own(ZiFile_New());
        ASSERT_EQ(ZiFile_SetStorage(file, storage), kVgSuccess);
    }

    /* The roots written in one writing loop, in the mode. */
    Bytes Write(TVgFileMode mode, const std::vector<TVgObject> &roots) {
        WriteRoots(file, mode, roots);
        return StorageBytes(storage);
    }

    /* Every root of the bytes, with the comparisons the table of labels
     * made while they were read when asked. */
    std::vector<TVgObject> Read(const Bytes &bytes, uint64_t *compares = nullptr) {
        std::vector<TVgObject> roots;
        EXPECT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
        if (ZiFile_OpenRead(file, nullptr) != kVgSuccess) return roots;
        if (compares) {
            table_compares::gCompare = nullptr;
            table_compares::CountTables(file);
            table_compares::gCompares = 0;
        }
        while (!ZiFile_IsEndOfFile(file)) {
            TVgObject object = ZiFile_ReadObject(file);
            if (object == nullptr) break;
            roots.push_back(Own(object));
        }
        if (compares) *compares = table_compares::gCompares;
        EXPECT_EQ(ZiFile_Close(file), kVgSuccess);
        return roots;
    }

    /* Strings, each its own shared object, so each gets a label. */
    std::vector<TVgObject> Strings(uint32_t count) {
        std::vector<TVgObject> strings;
        for (uint32_t i = 0; i < count; ++i) strings.push_back(Own(ZiCString_New(("s" + std::to_string(i)).c_str())));
        return strings;
    }

    static std::string Text(const Bytes &bytes) { return std::string(bytes.begin(), bytes.end()); }
    /* The codes posted since the log was cleared. */
    std::string Posts() const {
        std::string all;
        for (const PostRecord &e : log->errors) all += "error " + std::to_string(e.code) + " ";
        for (const PostRecord &w : log->warnings) all += "warning " + std::to_string(w.code) + " ";
        return all;
    }
    static Bytes Bytes_(const std::string &text) { return Bytes(text.begin(), text.end()); }

    TVgObject storage = nullptr;
    TVgObject file = nullptr;
};

/* Automatic labels come in the counter's order, not their names' ("cstring999"
 * after "cstring1000"): each label read costs a few comparisons however many
 * came before it and wherever the counter stood. */
TEST_F(LabelTableTest, EachLabelReadCostsAFewComparisonsHoweverManyThereAre) {
    for (uint32_t start : {0u, 900u, 9000u, 99000u}) {
        for (uint32_t count : {500u, 4000u}) {
            SCOPED_TRACE(std::to_string(count) + " labels from " + std::to_string(start));
            std::vector<TVgObject> strings = Strings(count);
            ZgFileAutomaticLabel = start;
            const Bytes bytes = Write(kVgFileModeText, strings);
            ASSERT_NE(Text(bytes).find("cstring" + std::to_string(start + count - 1) + ":"), std::string::npos)
                << "every string is labelled";
            uint64_t compares = 0;
            std::vector<TVgObject> read = Read(bytes, &compares);
            ASSERT_EQ(read.size(), (size_t)count);
            EXPECT_LT((double)compares / count, 4.0);
        }
    }
}

/* One file, its labels in mixed case, one written twice, and a table of
 * contents that names later objects: what the text form reads is what the
 * binary form of the same scene reads. */
TEST_F(LabelTableTest, LabelsOfAnyCaseTwiceOrAheadResolveAsTheBinaryFormResolves) {
    ASSERT_TRUE(RegisterClasses());
    std::vector<TVgObject> strings = Strings(40);
    std::vector<TVgObject> roots;
    std::mt19937 random(5);
    for (uint32_t i = 0; i < 120; ++i) roots.push_back(strings[random() % strings.size()]);
    const std::string expected = Describe(roots);
    ZgFileAutomaticLabel = 95;
    const Bytes binary = Write(kVgFileModeNormal, roots);
    EXPECT_EQ(Describe(Read(binary)), expected);
    ZgFileAutomaticLabel = 95;
    const std::string text = Text(Write(kVgFileModeText, roots));
    log->Clear();
    EXPECT_EQ(Describe(Read(Bytes_(text))), expected) << "as written";
    const std::string posts = Posts(); /* the end of the data, met by the last look ahead */

    /* every label and reference in a case of its own */
    std::string recased = text;
    for (size_t at = recased.find("cstring"); at != std::string::npos; at = recased.find("cstring", at + 7))
        for (size_t i = at; i < at + 7; ++i)
            if ((i + at) % 2) recased[i] = (char)std::toupper((unsigned char)recased[i]);
    ASSERT_NE(recased, text);
    log->Clear();
    EXPECT_EQ(Describe(Read(Bytes_(recased))), expected) << "labels in any case";
    EXPECT_EQ(Posts(), posts);

    /* the table of contents moved to the front: every reference then names
     * a label not read yet */
    const size_t toc = text.find("TableOfContents");
    const size_t tocLabel = text.rfind('\n', text.rfind(':', toc)) + 1;
    const size_t firstRoot = text.find("cstring");
    ASSERT_TRUE(toc != std::string::npos && tocLabel < toc && firstRoot < tocLabel);
    const size_t lineStart = text.rfind('\n', firstRoot) + 1;
    std::string ahead = text.substr(0, lineStart) + text.substr(tocLabel) + "\n" +
                        text.substr(lineStart, tocLabel - lineStart);
    log->Clear();
    EXPECT_EQ(Describe(Read(Bytes_(ahead))), expected) << "a table ahead of its objects";

    /* the second label given to the first one's record too: the first
     * record keeps it, the second is read as itself with a warning, and
     * what referred to the second by its own label finds nothing */
    const size_t defined = text.find("\tcstring");
    const std::string first = text.substr(defined + 1, text.find(':', defined) - defined - 1);
    const size_t other = text.find("\tcstring", defined + 1) + 1;
    const size_t otherEnd = text.find(':', other);
    ASSERT_TRUE(defined != std::string::npos && other != std::string::npos + 1 && otherEnd != std::string::npos);
    const std::string twice = text.substr(0, other) + first + text.substr(otherEnd);
    std::vector<TVgObject> lost;
    for (TVgObject root : roots)
        if (std::find(lost.begin(), lost.end(), root) == lost.end()) lost.push_back(root);
    ASSERT_GE(lost.size(), 2u);
    std::vector<TVgObject> kept;
    bool met = false;
    for (TVgObject root : roots) {
        if (root == lost[1] && met) continue;
        met = met || root == lost[1];
        kept.push_back(root);
    }
    log->Clear();
    EXPECT_EQ(Describe(Read(Bytes_(twice))), Describe(kept)) << "a label given twice";
    EXPECT_TRUE(PostedWarning(kVgWarningFilePointerRedefined, "FilePointer Redefined"));
}

}  // namespace
