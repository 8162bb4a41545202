/*
 * A scene of every record kind through every form: written and read back,
 * written again byte for byte, cut at every byte and with random bytes
 * flipped, read under the sanitizers.
 */
#include "EveryRecordKind.h"
#include "RecordFingerprint.h"
#include "ObjectRecordTest.h"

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
