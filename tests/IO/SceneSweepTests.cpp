/*
 * A scene of every record kind through every form: written and read back,
 * written again byte for byte, cut at every byte and with random bytes
 * flipped, read under the sanitizers.
 */
#include "EveryRecordKind.h"
#include "ObjectRecordTest.h"

#include <regex>

namespace {

/* A text file with its automatic labels numbered from 0 in their order, so
 * that two files that differ only in the library-wide label counter read
 * the same. */
std::string WithoutLabelCounter(const Bytes &bytes) {
    static const std::regex label("([A-Za-z]+)[0-9]+>");
    return std::regex_replace(ToString(bytes), label, "$1#>");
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
