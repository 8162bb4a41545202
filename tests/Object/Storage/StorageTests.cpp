/*
 * Storages: random runs of the buffered storage calls on memory, handle,
 * stream and path storages against a byte-vector model, the edges of the
 * buffer and of 4 GiB, the memory storage's blocks, injected handle
 * failures, a full disk and a pipe, the size cache through writes, cuts
 * and replaced contents, the class calls a mesh read makes of a path
 * storage, and the storage exports' checks.
 */
#include "IOTest.h"
#include "PipeWriter.h"

#include "Object/Storage/UnixStorage.h"
#include "Object/Storage/Win32Storage.h"
#include "Object/String.h"
#include "Object/Storage/Bitmap.h"
#include "Utility/String.h"
#include "VG3D.h"
#include "VgMesh.h"

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <random>
#include <thread>

namespace {

// Runs storages of five kinds through the buffered calls and the exported ones, and checks the
// bytes, positions, sizes and posted errors that come back. StorageUnderTest makes one storage of
// a kind and reads its bytes back by another route, while RunReading and RunWriting keep a byte
// vector and a position in step with it. Transfers pass through a buffer of 4096 bytes, so a
// failing medium may show itself at the close rather than at the write. A storage is disposed of
// before the stream or handle under it is closed.
class StorageTest : public IOTest {};

// The values index the names in KindName, so both lists keep the same order.
enum Kind { kMemoryOwned, kMemoryCaller, kHandle, kStream, kPath };
const char *KindName(Kind k) {
    static const char *names[] = {"owned memory", "caller's memory", "handle", "stream", "path"};
    return names[k];
}

/* One storage of a kind over some starting bytes, and where its bytes can be
 * read back. */
struct StorageUnderTest {
    Kind kind;
    TVgObject storage = nullptr;
    std::string path;
    // The storage works in this block and does not copy it, so the block must live as long as the
    // storage and must not be resized once the storage is made.
    Bytes callerBlock;
    HANDLE handle = nullptr;
    FILE *stream = nullptr;

    // If the file or the storage cannot be made, storage stays null and the test that built this
    // object has to check it. The file kinds start from a temporary file that already holds the
    // initial bytes.
    StorageUnderTest(Kind k, const Bytes &initial, IOTest &test, const char *name) : kind(k) {
        switch (k) {
            case kMemoryOwned: storage = ZiMemoryStorage_New(initial.data(), (uint32_t)initial.size()); break;
            case kMemoryCaller:
                callerBlock = initial;
                // A caller's block does not grow, so it needs room for the longest session: 150
                // steps of at most 5000 bytes make 750,000, below the 1,048,576 given here. The
                // resize comes before the storage is made because it may move the bytes.
                callerBlock.resize(1 << 20);
                storage = ZiMemoryStorage_NewBuffer(callerBlock.data(), (uint32_t)initial.size(),
                                                    (uint32_t)callerBlock.size());
                break;
            case kHandle:
                path = test.TempPath(name, &initial);
                handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
                storage = ZiWin32Storage_New(handle);
                break;
            case kStream:
                path = test.TempPath(name, &initial);
                // This mode allows reading and writing without emptying the file, so the initial
                // bytes are there for the first reading session.
                stream = fopen(path.c_str(), "r+b");
                storage = ZiUnixStorage_New(stream);
                break;
            case kPath:
                path = test.TempPath(name, &initial);
                storage = ZiUnixPathStorage_New(path.c_str());
                break;
        }
    }
    // The storage goes first, while the handle or stream it refers to is still open. It closes
    // neither of them itself.
    ~StorageUnderTest() {
        if (storage) ZiObject_Dispose(storage);
        if (handle) CloseHandle(handle);
        if (stream) fclose(stream);
    }
    /* Opening for writing empties a memory storage and truncates a path
     * storage's file (mode wb); a handle or a stream keeps a longer tail. */
    bool WriteTruncates() const { return kind == kMemoryOwned || kind == kMemoryCaller || kind == kPath; }
    // Memory is read through the storage, files through their path. A stream may still hold
    // written bytes in its stdio buffer, so it is flushed before the file is read from outside.
    Bytes Contents() {
        if (kind == kMemoryOwned || kind == kMemoryCaller) return IOTest::StorageBytes(storage);
        if (stream) fflush(stream);
        return IOTest::ReadFileBytes(path);
    }
};

// One draw in three takes a count at an edge, among them 0 and the sizes around a bufferful of
// 4096; the others stay below 300, so that several transfers share one buffer.
uint32_t RandomCount(std::mt19937 &random) {
    static const uint32_t edges[] = {0, 1, 2, 15, 16, 17, 4095, 4096, 4097, 5000};
    return random() % 3 == 0 ? edges[random() % std::size(edges)] : random() % 300;
}

Bytes RandomBytes(std::mt19937 &random, size_t n) {
    Bytes b(n);
    for (auto &x : b) x = (uint8_t)random();
    return b;
}

/* A reading session against the model; answers false at the first
 * disagreement, after a failure message. */
void RunReading(TVgObject s, const Bytes &model, std::mt19937 &random, PostLog &log, const char *kind) {
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Reading), kVgSuccess) << kind;
    // The position the storage should report. It is 64 bits wide, so adding a count to it below
    // cannot wrap.
    uint64_t pos = 0;
    bool lastWasChar = false;
    for (int step = 0; step < 150; ++step) {
        SCOPED_TRACE(std::string(kind) + " step " + std::to_string(step) + " at " + std::to_string(pos));
        // A byte of 0 can be data or the answer to a failed GetChar. Only the errors posted within
        // this step tell the two apart, so the log starts empty.
        log.Clear();
        bool wasChar = false;
        switch (random() % 8) {
            case 0:
            case 1: {
                uint32_t n = RandomCount(random);
                // One byte more than asked for, so that a count of 0 still passes a real address.
                Bytes got(n + 1);
                TVgStatus status = ZiStorage_Read(s, n, got.data());
                if (pos + n <= model.size()) {
                    ASSERT_EQ(status, kVgSuccess);
                    ASSERT_TRUE(std::equal(model.begin() + pos, model.begin() + pos + n, got.begin()));
                    pos += n;
                } else {
                    ASSERT_EQ(status, kVgFailure) << "a read past the end";
                    ASSERT_TRUE(log.HasError(kVgErrorStorageReadWriteFailed));
                    // A read that asks for too much fails as a whole but still uses up the data.
                    // With 9000 bytes, a read of 17 at 8990 fails and leaves the position at 9000.
                    pos = model.size();
                }
                break;
            }
            case 2:
            case 3: {
                uint8_t c = ZiStorage_GetChar(s);
                if (pos < model.size()) {
                    ASSERT_EQ(c, model[pos]);
                    ASSERT_TRUE(log.errors.empty());
                    ++pos;
                    // Set for a byte that was really read. A GetChar at the end moves nothing, so
                    // there would be nothing to take back.
                    wasChar = true;
                } else {
                    ASSERT_EQ(c, 0);
                    ASSERT_TRUE(log.HasError(kVgErrorStorageReadWriteFailed));
                }
                break;
            }
            case 4:
                // Taking back is tried straight after a successful GetChar, so pos is at least 1
                // here. On other turns this step does nothing.
                if (lastWasChar) {
                    ASSERT_EQ(ZiStorage_UngetChar(s), kVgSuccess);
                    --pos;
                }
                break;
            case 5: {
                uint32_t origin = random() % 3;
                // The target is chosen first and the signed distance follows from the origin. From
                // position 300 to 120 is 120 from the start, -180 from the current position, and
                // in a storage of 9000 bytes -8880 from the end. The end itself is a valid target.
                int64_t base = origin == ZcSeekMode_Set       ? 0
                               : origin == ZcSeekMode_Current ? (int64_t)pos
                                                              : model.size();
                int64_t target = model.empty() ? 0 : (int64_t)(random() % (model.size() + 1));
                ASSERT_EQ(ZiStorage_Seek(s, origin, (int32_t)(target - base)), kVgSuccess);
                pos = (uint64_t)target;
                break;
            }
            case 6: {
                uint32_t size = 0;
                ASSERT_EQ(ZiStorage_GetSize(s, &size), kVgSuccess);
                ASSERT_EQ(size, model.size());
                break;
            }
            case 7: {
                TVgBoolean atEnd = kVgFalse;
                ASSERT_EQ(ZiStorage_IsEndOfFile(s, &atEnd), kVgSuccess);
                // Checked in one direction: a yes must be true, while a no at the very end is
                // accepted.
                if (atEnd) {
                    ASSERT_EQ(pos, model.size()) << "the end seen early";
                }
                break;
            }
        }
        lastWasChar = wasChar;
        uint32_t told = 0;
        // Asked after each step, so a position that drifts is reported at the step that moved it
        // and not at some later mismatch of bytes.
        ASSERT_EQ(ZiStorage_Tell(s, &told), kVgSuccess);
        ASSERT_EQ(told, pos);
    }
    ASSERT_EQ(ZiStorage_Close(s), kVgSuccess);
}

// Applies each call to the storage and to the model alike. The model must already hold what
// opening for writing leaves, so the caller empties it first for the kinds that truncate.
void RunWriting(TVgObject s, Bytes &model, std::mt19937 &random, const char *kind) {
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Writing), kVgSuccess) << kind;
    uint64_t pos = 0;
    for (int step = 0; step < 150; ++step) {
        SCOPED_TRACE(std::string(kind) + " write step " + std::to_string(step) + " at " + std::to_string(pos));
        switch (random() % 5) {
            case 0:
            case 1: {
                Bytes data = RandomBytes(random, RandomCount(random));
                ASSERT_EQ(ZiStorage_Write(s, (uint32_t)data.size(), data.data()), kVgSuccess);
                // The model grows only by what passes its end: 20 bytes at 90 in a model of 100
                // make it 110 and overwrite the last 10.
                if (model.size() < pos + data.size()) model.resize(pos + data.size());
                std::copy(data.begin(), data.end(), model.begin() + pos);
                pos += data.size();
                break;
            }
            case 2: {
                uint8_t c = (uint8_t)random();
                ASSERT_EQ(ZiStorage_PutChar(s, c), kVgSuccess);
                if (model.size() < pos + 1) model.resize(pos + 1);
                model[pos++] = c;
                break;
            }
            case 3: {
                uint32_t origin = random() % 2;
                // No further than the end, so a write after the seek leaves no gap whose contents
                // would have to be defined.
                int64_t target = (int64_t)(random() % (model.size() + 1));
                int64_t base = origin == ZcSeekMode_Set ? 0 : (int64_t)pos;
                ASSERT_EQ(ZiStorage_Seek(s, origin, (int32_t)(target - base)), kVgSuccess);
                pos = (uint64_t)target;
                break;
            }
            case 4: {
                uint32_t told = 0;
                ASSERT_EQ(ZiStorage_Tell(s, &told), kVgSuccess);
                ASSERT_EQ(told, pos);
                break;
            }
        }
    }
    ASSERT_EQ(ZiStorage_Close(s), kVgSuccess);
}

TEST_F(StorageTest, RandomRunsAgreeWithAByteVectorOnEveryKindOfStorage) {
    for (Kind kind : {kMemoryOwned, kMemoryCaller, kHandle, kStream, kPath}) {
        // Seeded anew for each kind, so they all begin with the same bytes and a failure comes
        // back the same on the next run.
        std::mt19937 random(1234);
        // Two full buffers of 4096 and 808 bytes more, so the readings cross refills and end in a
        // partly filled buffer.
        Bytes initial = RandomBytes(random, 9000);
        StorageUnderTest s(kind, initial, *this, "random.bin");
        ASSERT_NE(s.storage, nullptr) << KindName(kind);
        Bytes model = initial;
        // The same storage object is opened again and again, so buffer contents, a position or a
        // size left over from one session would disturb the next.
        for (int session = 0; session < 4; ++session) {
            RunReading(s.storage, model, random, *log, KindName(kind));
            // A handle or a stream keeps the old bytes beyond what is written: 6000 bytes over
            // 9000 leave the last 3000, and the model must keep them too.
            if (s.WriteTruncates()) model.clear();
            RunWriting(s.storage, model, random, KindName(kind));
            ASSERT_EQ(s.Contents(), model) << KindName(kind) << " session " << session;
        }
        // A fatal assertion inside RunReading or RunWriting returns from that function alone. This
        // check keeps the other kinds from running after it.
        if (HasFatalFailure()) return;
    }
}

TEST_F(StorageTest, AByteCanBeUnreadRightAfterARefill) {
    Bytes data(5000);
    // Neighbouring bytes differ, so a step too far or too short is seen: the bytes at 4095 and
    // 4096, on the two sides of the refill, are 250 and 1.
    for (size_t i = 0; i < data.size(); ++i) data[i] = (uint8_t)(i * 7 + 1);
    TVgObject s = ZiMemoryStorage_New(data.data(), (uint32_t)data.size());
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Reading), kVgSuccess);
    Bytes first(4096);
    ASSERT_EQ(ZiStorage_Read(s, 4096, first.data()), kVgSuccess) << "exactly the first bufferful";
    EXPECT_EQ(ZiStorage_GetChar(s), data[4096]) << "this read refills";
    ASSERT_EQ(ZiStorage_UngetChar(s), kVgSuccess);
    // The position goes from 4097 to 4096 and then to 4095, which lies in the bufferful already
    // replaced. The two reads below must give both bytes again in order.
    ASSERT_EQ(ZiStorage_UngetChar(s), kVgSuccess) << "the history holds the byte before the refill too";
    EXPECT_EQ(ZiStorage_GetChar(s), data[4095]);
    EXPECT_EQ(ZiStorage_GetChar(s), data[4096]);
    ZiStorage_Close(s);
    ZiObject_Dispose(s);
}

TEST_F(StorageTest, TheSizeCacheIsNotRefreshedByLaterWritesUntilTheNextOpen) {
    TVgObject s = ZiMemoryStorage_New(nullptr, 0);
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Writing), kVgSuccess);
    Bytes data(6000, 0x5A);
    // Ten bytes fit in the buffer, so the block is still empty when the size is asked, and that 0
    // goes into the cache.
    ASSERT_EQ(ZiStorage_Write(s, 10, data.data()), kVgSuccess);
    uint32_t size = 99;
    ASSERT_EQ(ZiStorage_GetSize(s, &size), kVgSuccess);
    EXPECT_EQ(size, 0u) << "nothing has reached the block yet";
    // More than a bufferful, so bytes do reach the block now; the answer below is still the cached
    // 0. A writer that needs the true size has to close first, after which it is 10 + 6000.
    ASSERT_EQ(ZiStorage_Write(s, 6000, data.data()), kVgSuccess);
    ASSERT_EQ(ZiStorage_GetSize(s, &size), kVgSuccess);
    EXPECT_EQ(size, 0u) << "the cached size stays";
    ASSERT_EQ(ZiStorage_Close(s), kVgSuccess);
    ASSERT_EQ(ZiStorage_GetSize(s, &size), kVgSuccess);
    EXPECT_EQ(size, 6010u) << "closing clears the cache";
    ZiObject_Dispose(s);
}

/* The size a reading storage answers comes from the cache once it is
 * known; the cache follows what goes through the storage: bytes written
 * after it was filled, a cut of what was written, a storage reopened from
 * writing to reading, and contents replaced or written in place while it
 * is closed. */
TEST_F(StorageTest, TheSizeCacheFollowsWhatIsWrittenCutAndReplacedThroughTheStorage) {
    Bytes data(10000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = (uint8_t)(i * 13 + 5);
    for (Kind kind : {kMemoryOwned, kHandle, kStream, kPath}) {
        SCOPED_TRACE(KindName(kind));
        StorageUnderTest s(kind, {}, *this, "sizes.bin");
        TVgObject st = s.storage;
        uint32_t size = 0;
        uint64_t remaining = 0;
        /* written after the size was cached, then read back */
        ASSERT_EQ(ZiStorage_Open(st, ZcStorageMode_Writing), kVgSuccess);
        ASSERT_EQ(ZiStorage_Write(st, 100, data.data()), kVgSuccess);
        // Without the flush the 100 bytes would still sit in the buffer, and the size put in the
        // cache here would be 0 instead of 100.
        ASSERT_EQ(ZiStorage_Flush(st), kVgSuccess);
        ASSERT_EQ(ZiStorage_GetSize(st, &size), kVgSuccess);
        EXPECT_EQ(size, 100u);
        ASSERT_EQ(ZiStorage_Write(st, 5900, data.data() + 100), kVgSuccess);
        ASSERT_EQ(ZiStorage_Flush(st), kVgSuccess);
        // The change to reading has to drop the cached 100. Otherwise the remaining count would be
        // too small, and a reader that checks record bounds against it would refuse good data.
        ASSERT_EQ(ZiStorage_Reopen(st, ZcStorageMode_Reading), kVgSuccess);
        ASSERT_TRUE(ZiStorage_GetRemaining(st, &remaining));
        EXPECT_EQ(remaining, 6000u) << "the size cached before the rest was written";
        Bytes back(6000);
        ASSERT_EQ(ZiStorage_Read(st, 10, back.data()), kVgSuccess);
        ASSERT_TRUE(ZiStorage_GetRemaining(st, &remaining));
        // The count is the size less the reader's own position, 6000 - 10, and not less what the
        // buffer has already fetched.
        EXPECT_EQ(remaining, 5990u);
        ASSERT_EQ(ZiStorage_Read(st, 5990, back.data() + 10), kVgSuccess);
        EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin()));
        ASSERT_TRUE(ZiStorage_GetRemaining(st, &remaining));
        EXPECT_EQ(remaining, 0u);
        ASSERT_EQ(ZiStorage_Close(st), kVgSuccess);

        /* written in place while closed, after a size was cached then */
        ASSERT_EQ(ZiStorage_GetSize(st, &size), kVgSuccess);
        EXPECT_EQ(size, 6000u);
        uint32_t moved = 0;
        // Fifty bytes at 5990 overwrite the last ten and add forty, which makes 6040. The query
        // above put 6000 in the cache of the closed storage, so SetData has to clear it.
        ASSERT_EQ(ZiStorage_SetData(st, 5990, 50, data.data(), &moved), kVgSuccess);
        ASSERT_EQ(moved, 50u);
        ASSERT_EQ(ZiStorage_GetSize(st, &size), kVgSuccess);
        EXPECT_EQ(size, 6040u) << "the data written in place grew the storage";

        // The remaining cases run on owned memory alone, as VgMemoryStorage_Set replaces the
        // contents of a memory storage.
        if (kind != kMemoryOwned) continue;
        /* a cut of what was written, after the size was cached */
        ASSERT_EQ(ZiStorage_Open(st, ZcStorageMode_Writing), kVgSuccess);
        ASSERT_EQ(ZiStorage_Write(st, 10000, data.data()), kVgSuccess);
        ASSERT_EQ(ZiStorage_Flush(st), kVgSuccess);
        ASSERT_EQ(ZiStorage_GetSize(st, &size), kVgSuccess);
        EXPECT_EQ(size, 10000u);
        // Leaves 5000 of the 10,000 bytes. The size asked just before is now too large, and
        // keeping it would promise the reader 5000 bytes that are gone.
        ASSERT_EQ(ZiStorage_CutBack(st, 5000), kVgSuccess);
        ASSERT_EQ(ZiStorage_Reopen(st, ZcStorageMode_Reading), kVgSuccess);
        ASSERT_TRUE(ZiStorage_GetRemaining(st, &remaining));
        EXPECT_EQ(remaining, 5000u) << "the size cached before the cut";
        ASSERT_EQ(ZiStorage_Close(st), kVgSuccess);
        /* the contents replaced while closed */
        ASSERT_EQ(ZiStorage_GetSize(st, &size), kVgSuccess);
        EXPECT_EQ(size, 5000u);
        ASSERT_EQ(VgMemoryStorage_Set(st, data.data(), 77), kVgSuccess);
        ASSERT_EQ(ZiStorage_GetSize(st, &size), kVgSuccess);
        EXPECT_EQ(size, 77u) << "the size of the contents in place";
    }
    /* a path storage given another path while closed */
    const Bytes small(33, 1), large(4444, 2);
    // Two files of different sizes, 33 and 4444 bytes, so an answer kept from the first path
    // cannot pass for the second.
    const std::string first = TempPath("first.bin", &small), second = TempPath("second.bin", &large);
    TVgObject path = ZiUnixPathStorage_New(first.c_str());
    uint32_t size = 0;
    ASSERT_EQ(ZiStorage_GetSize(path, &size), kVgSuccess);
    EXPECT_EQ(size, 33u);
    ASSERT_EQ(VgUnixPathStorage_Set(path, second.c_str()), kVgSuccess);
    ASSERT_EQ(ZiStorage_GetSize(path, &size), kVgSuccess);
    EXPECT_EQ(size, 4444u) << "the size of the file the path now names";
    ZiObject_Dispose(path);
}

TEST_F(StorageTest, SeeksAreSignedDistancesThatNeverWrapAndWritesStopAt4GiB) {
    Bytes data(100, 1);
    TVgObject s = ZiMemoryStorage_New(data.data(), 100);
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Reading), kVgSuccess);
    uint32_t at = 0;
    EXPECT_EQ(ZiStorage_Seek(s, ZcSeekMode_Set, 60), kVgSuccess);
    // From 60 back by 50 gives 10. Were the distance taken as unsigned, -50 would become a huge
    // step forward.
    EXPECT_EQ(ZiStorage_Seek(s, ZcSeekMode_Current, -50), kVgSuccess) << "backward from the current position";
    ZiStorage_Tell(s, &at);
    EXPECT_EQ(at, 10u);
    EXPECT_EQ(ZiStorage_Seek(s, ZcSeekMode_End, -100), kVgSuccess);
    ZiStorage_Tell(s, &at);
    EXPECT_EQ(at, 0u);
    log->Clear();
    EXPECT_EQ(ZiStorage_Seek(s, ZcSeekMode_Current, -1), kVgFailure) << "below 0";
    // The most negative distance there is: added to position 0 it must be refused rather than wrap
    // to a position within 32 bits.
    EXPECT_EQ(ZiStorage_Seek(s, ZcSeekMode_Set, INT32_MIN), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "Seeking outside the storage"));
    ZiStorage_Tell(s, &at);
    EXPECT_EQ(at, 0u) << "a refused seek leaves the position";
    // One past the end of the 100 bytes. This has a message of its own, apart from the one for
    // positions that lie outside any storage.
    EXPECT_EQ(ZiStorage_Seek(s, ZcSeekMode_Set, 101), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "Seeking past EOF"));
    ZiStorage_Close(s);
    ZiObject_Dispose(s);

    /* A handle can be moved to the last position, where no byte fits. */
    std::string path = TempPath("far.bin");
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    TVgObject far = ZiWin32Storage_New(h);
    ASSERT_EQ(ZiStorage_Open(far, ZcStorageMode_Writing), kVgSuccess);
    // Positions and sizes are 32 bits wide. A byte written at this position would make the size
    // 0x100000000, which does not fit, so both writes below must fail at once and not wait for the
    // flush.
    ASSERT_EQ(ZiStorage_SeekTo(far, 0xFFFFFFFFu), kVgSuccess);
    log->Clear();
    EXPECT_EQ(ZiStorage_PutChar(far, 'x'), kVgFailure);
    EXPECT_EQ(ZiStorage_Write(far, 1, "x"), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "While writing"));
    EXPECT_EQ(ZiStorage_SeekTo(far, 0x100000000ull), kVgFailure);
    ZiStorage_Close(far);
    ZiObject_Dispose(far);
    CloseHandle(h);
    // Moving the position alone does not lengthen the file, and the refused bytes must not have
    // stayed in the buffer for the close to write.
    EXPECT_EQ(std::filesystem::file_size(path), 0u) << "nothing was written";
}

TEST_F(StorageTest, ModesAreCheckedAndAStorageRefusesTheTransfersOfTheOtherDirection) {
    TVgObject s = ZiMemoryStorage_New(reinterpret_cast<const unsigned char *>("abcdef"), 6);
    // In these modes 1 reads and 2 writes. So 0 asks for neither and 3 for both, and the modes
    // holding 4 or 32 are no more acceptable to this call.
    for (uint32_t bad : {0u, 3u, 4u, 32u, 1u | 4u}) {
        log->Clear();
        EXPECT_EQ(ZiStorage_Open(s, bad), kVgFailure) << "mode " << bad;
        EXPECT_TRUE(PostedError(kVgErrorInvalidParameter, "Invalid (or unsupported) file mode.")) << bad;
    }
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Writing | ZcStorageMode_Stream), kVgSuccess);
    // The refused second open must leave the first one as it was: the write that follows still
    // goes through.
    EXPECT_EQ(ZiStorage_Open(s, ZcStorageMode_Writing), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorStorageAlreadyOpen, "Storage already open"));
    ASSERT_EQ(ZiStorage_Write(s, 3, "xyz"), kVgSuccess);
    // Back at the start, the three bytes just written lie ahead of the position, so a read that
    // went to the write buffer would find them.
    ASSERT_EQ(ZiStorage_Seek(s, ZcSeekMode_Set, 0), kVgSuccess);
    log->Clear();
    char c[4] = {};
    EXPECT_EQ(ZiStorage_GetChar(s), 0) << "the bytes written are not read back through the buffer";
    EXPECT_EQ(ZiStorage_Read(s, 3, c), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "Storage is not open for reading"));
    ASSERT_EQ(ZiStorage_Close(s), kVgSuccess);
    // Opening for writing discarded the old six bytes, so no "def" is left behind the new three.
    EXPECT_EQ(StorageBytes(s), ToBytes("xyz"));

    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Reading | ZcStorageMode_Text), kVgSuccess);
    log->Clear();
    EXPECT_EQ(ZiStorage_PutChar(s, 'q'), kVgFailure);
    EXPECT_EQ(ZiStorage_Write(s, 1, "q"), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "Storage is not open for writing"));
    // The first byte of the data comes back, so the refused writes changed neither the position
    // nor the contents.
    EXPECT_EQ(ZiStorage_GetChar(s), 'x') << "and nothing was written over the data";
    ASSERT_EQ(ZiStorage_Close(s), kVgSuccess);

    log->Clear();
    EXPECT_EQ(ZiStorage_Close(s), kVgFailure);
    EXPECT_TRUE(log->HasError(kVgErrorStorageNotOpen));
    EXPECT_EQ(ZiStorage_Abort(s), kVgSuccess) << "aborting a closed storage is no error";
    TVgObject file = ZiFile_New(), other = ZiFile_New();
    // The attachment records which file uses the storage. A second file is turned away, and only
    // the file that is attached can detach it, so the failed calls in between leave the first
    // attachment standing.
    ASSERT_EQ(ZiStorage_Attach(s, file), kVgSuccess);
    EXPECT_EQ(ZiStorage_Attach(s, other), kVgFailure) << "a storage serves one file";
    EXPECT_TRUE(log->HasError(kVgErrorStorageIsOpen));
    EXPECT_EQ(ZiStorage_Detach(s, other), kVgFailure);
    EXPECT_EQ(ZiStorage_Detach(s, file), kVgSuccess);
    ZiObject_Dispose(file);
    ZiObject_Dispose(other);
    ZiObject_Dispose(s);
}

/* Memory storages ------------------------------------------------------------------------------ */

TEST_F(StorageTest, AGrowingStorageEndsExactlyAsLargeAsWhatWasWritten) {
    TVgObject s = ZiMemoryStorage_New(nullptr, 0);
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Writing), kVgSuccess);
    Bytes data(10000, 3);
    ASSERT_EQ(ZiStorage_Write(s, 10000, data.data()), kVgSuccess);
    ASSERT_EQ(ZiStorage_Close(s), kVgSuccess);
    unsigned char *buffer = nullptr;
    uint32_t valid = 0, capacity = 0;
    ASSERT_EQ(VgMemoryStorage_GetBuffer(s, &buffer, &valid, &capacity), kVgSuccess);
    EXPECT_EQ(valid, 10000u);
    // Equal to the valid length: once the storage is closed, its block has no spare room left over
    // from growing.
    EXPECT_EQ(capacity, 10000u);
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Writing), kVgSuccess);
    ASSERT_EQ(ZiStorage_Close(s), kVgSuccess);
    ASSERT_EQ(VgMemoryStorage_GetBuffer(s, &buffer, &valid, &capacity), kVgSuccess);
    EXPECT_EQ(valid, 0u) << "opening for writing discards the data";
    EXPECT_EQ(capacity, 10000u) << "and keeps the block";
    ZiObject_Dispose(s);
}

TEST_F(StorageTest, ACallersFullBlockFailsTheFlushWithWhatFitsWritten) {
    Bytes block(100, 0);
    TVgObject s = ZiMemoryStorage_NewBuffer(block.data(), 0, 100);
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Writing), kVgSuccess);
    Bytes data(150, 9);
    // The 150 bytes fit in the buffer, so the call has nothing to fail on yet. The block's limit
    // of 100 is met at the close: the first 100 bytes are stored, the rest are lost, and the
    // close's result is the one sign of it.
    ASSERT_EQ(ZiStorage_Write(s, 150, data.data()), kVgSuccess) << "still in the buffer";
    log->Clear();
    EXPECT_EQ(ZiStorage_Close(s), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "While writing"));
    EXPECT_EQ(StorageBytes(s), Bytes(100, 9));
    ZiObject_Dispose(s);
}

TEST_F(StorageTest, ReplacingContentsFreesTheOwnedBlockExceptWhileItIsStillInUse) {
    Bytes data = ToBytes("0123456789");
    TVgObject s = VgMemoryStorage_New(data.data(), 10);
    unsigned char *owned = nullptr;
    uint32_t valid = 0;
    // This points into the storage's own block. Setting new contents can free that block, so the
    // pointer is fetched again before it is used below.
    ASSERT_EQ(VgMemoryStorage_GetBuffer(s, &owned, &valid, nullptr), kVgSuccess);
    /* A copy of a part of the storage's own block. */
    ASSERT_EQ(VgMemoryStorage_Set(s, owned + 2, 5), kVgSuccess);
    EXPECT_EQ(StorageBytes(s), ToBytes("23456"));
    /* The caller's buffer lies inside the storage's block: it stays. */
    ASSERT_EQ(VgMemoryStorage_GetBuffer(s, &owned, &valid, nullptr), kVgSuccess);
    // The block holds "23456" now. One byte in there are 3 valid bytes, "345", and a capacity of
    // 4, which ends exactly where the block does.
    ASSERT_EQ(VgMemoryStorage_SetBuffer(s, owned + 1, 3, 4), kVgSuccess);
    EXPECT_EQ(StorageBytes(s), ToBytes("345"));
    /* A caller's block elsewhere: the old block is freed (a leak would be
     * reported), and the caller's is never grown. */
    Bytes mine = ToBytes("abcd");
    ASSERT_EQ(VgMemoryStorage_SetBuffer(s, mine.data(), 4, 4), kVgSuccess);
    EXPECT_EQ(StorageBytes(s), ToBytes("abcd"));
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Writing), kVgSuccess);
    // Six bytes against a capacity of 4: the first four land in the caller's block and the close
    // reports the rest.
    ASSERT_EQ(ZiStorage_Write(s, 6, "ABCDEF"), kVgSuccess);
    EXPECT_EQ(ZiStorage_Close(s), kVgFailure) << "a caller's block does not grow";
    EXPECT_EQ(ToString(mine), "ABCD");
    /* An empty storage made over no block owns the one its growth makes. */
    ASSERT_EQ(VgMemoryStorage_SetBuffer(s, nullptr, 0, 0), kVgSuccess);
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Writing), kVgSuccess);
    ASSERT_EQ(ZiStorage_Write(s, 6, "ABCDEF"), kVgSuccess);
    ASSERT_EQ(ZiStorage_Close(s), kVgSuccess);
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Writing), kVgSuccess);
    // Longer than the six bytes the block holds so far and than a bufferful, so the block has to
    // grow a second time. That works only if the storage counts it as its own.
    Bytes more(5000, 7);
    ASSERT_EQ(ZiStorage_Write(s, 5000, more.data()), kVgSuccess);
    ASSERT_EQ(ZiStorage_Close(s), kVgSuccess) << "and grows it again";
    EXPECT_EQ(StorageBytes(s), more);
    ZiObject_Dispose(s);
}

TEST_F(StorageTest, ContentsAreReplacedOnlyWhileClosedAndTheReplacementIsAnEdit) {
    TVgObject s = VgMemoryStorage_New(nullptr, 0);
    TVgObject file = ZiFile_New();
    ASSERT_EQ(ZiFile_SetStorage(file, s), kVgSuccess);
    // From here until the file is closed the storage is in use, and its block may move or grow, so
    // neither the pointer nor a replacement is granted.
    ASSERT_EQ(ZiFile_OpenWrite(file, kVgFileModeNormal), kVgSuccess);
    unsigned char *buffer = nullptr;
    uint32_t valid = 0;
    log->Clear();
    EXPECT_EQ(VgMemoryStorage_GetBuffer(s, &buffer, &valid, nullptr), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorStorageInUse, "VgMemoryStorage_GetBuffer"));
    // buffer is still null, because the refused GetBuffer gave nothing out. The call has to fail
    // on the storage being in use.
    EXPECT_EQ(VgMemoryStorage_Set(s, buffer, 0), kVgFailure);
    EXPECT_TRUE(log->HasError(kVgErrorStorageInUse));
    ASSERT_EQ(ZiFile_Close(file), kVgSuccess);
    // Taken before the replacement and compared for a difference, not for a step of one: what
    // matters is that a holder of the old index can tell the contents changed.
    uint32_t edit = ZiShared_GetEditIndex(s);
    ASSERT_EQ(VgMemoryStorage_Set(s, reinterpret_cast<const unsigned char *>("xy"), 2), kVgSuccess);
    EXPECT_NE(ZiShared_GetEditIndex(s), edit);
    // The two type queries answer different questions: this one asks for a subclass below the
    // memory storage and finds none, the next one asks which kind of storage it is.
    EXPECT_EQ(VgMemoryStorage_GetType(s), kVgObjectTypeInvalid) << "a plain memory storage";
    EXPECT_EQ(VgStorage_GetType(s), (TVgObjectType)kVgStorageTypeMemory);
    ZiObject_Dispose(file);
    ZiObject_Dispose(s);
}

TEST_F(StorageTest, GetAndSetDataWorkOnAClosedStorageWithoutTouchingItsState) {
    TVgObject s = VgMemoryStorage_New(reinterpret_cast<const unsigned char *>("abcdef"), 6);
    unsigned char out[8] = {};
    uint32_t moved = 99;
    // Eight bytes are asked for at 4 of 6, and two are there. The count is how the caller learns
    // of it, since the status is a success.
    EXPECT_EQ(VgStorage_GetData(s, 4, 8, out, &moved), kVgSuccess);
    EXPECT_EQ(moved, 2u) << "a short read is a success";
    // The end itself is a valid place to read from and gives nothing; one byte further is an
    // error.
    EXPECT_EQ(VgStorage_GetData(s, 6, 1, out, &moved), kVgSuccess);
    EXPECT_EQ(moved, 0u);
    log->Clear();
    EXPECT_EQ(VgStorage_GetData(s, 7, 1, out, &moved), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "Seeking past EOF"));
    // Four bytes at 4 replace "ef" and add two more, so the storage grows from 6 to 8.
    EXPECT_EQ(VgStorage_SetData(s, 4, 4, reinterpret_cast<const unsigned char *>("WXYZ"), &moved), kVgSuccess);
    EXPECT_EQ(moved, 4u);
    EXPECT_EQ(StorageBytes(s), ToBytes("abcdWXYZ")) << "updated in place and extended";
    EXPECT_FALSE(ZiStorage_IsOpen(s));

    /* A path storage updates its file in place ("r+b"), never truncating. */
    Bytes initial = ToBytes("0123456789");
    std::string path = TempPath("update.bin", &initial);
    TVgObject p = VgUnixPathStorage_New(path.c_str());
    EXPECT_EQ(VgStorage_SetData(p, 2, 2, reinterpret_cast<const unsigned char *>("XY"), &moved), kVgSuccess);
    EXPECT_EQ(moved, 2u);
    EXPECT_EQ(ReadFileBytes(path), ToBytes("01XY456789"));
    EXPECT_EQ(VgStorage_GetData(p, 8, 4, out, &moved), kVgSuccess);
    EXPECT_EQ(moved, 2u);
    EXPECT_EQ(out[0], '8');
    ZiObject_Dispose(p);
    ZiObject_Dispose(s);
}

TEST_F(StorageTest, AStoragePixmapIsCopiedFromAndIntoRealMemoryStorages) {
    /* 3 rows of 2 pixels of 16 bits, rows padded to 6 bytes. */
    Bytes rows = {1, 2, 3, 4, 0xEE, 0xEE, 5, 6, 7, 8, 0xEE, 0xEE, 9, 10, 11, 12};
    // Two pixels of 16 bits fill 4 of the 6 bytes in a row. The data is 6 + 6 + 4 = 16 bytes: the
    // last row has no padding, so a copy that asked for three full rows would run past the end.
    TVgStoragePixmap source = {ZiMemoryStorage_New(rows.data(), (uint32_t)rows.size()), 2, 3, 6, 16, 2, 0, 0};
    TVgStoragePixmap copy = {};
    ASSERT_EQ(ZiStoragePixmap_Copy(&source, &copy), kVgSuccess);
    EXPECT_EQ(copy.rowBytes, 4u);
    EXPECT_EQ(StorageBytes(copy.image), Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(ZiStoragePixmap_Empty(&copy), kVgSuccess);
    EXPECT_EQ(copy.image, nullptr);
    // Four rows need 3 x 6 + 4 = 22 bytes, and the storage holds 16.
    source.height = 4;
    log->Clear();
    EXPECT_EQ(ZiStoragePixmap_Copy(&source, &copy), kVgFailure) << "the source holds three rows";
    EXPECT_TRUE(log->HasError(kVgErrorInvalidData));
    ZiStoragePixmap_Empty(&source);
}

/* Platform faults --------------------------------------------------------------------------------- */

TEST_F(StorageTest, HandleFailuresPostTheirErrorAndEndTheTransferInsteadOfLooping) {
    Bytes content(10000);
    for (size_t i = 0; i < content.size(); ++i) content[i] = (uint8_t)i;
    std::string path = TempPath("faults.bin", &content);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    TVgObject s = VgWin32Storage_New(h);
    Bytes got(8000);

    // One planned fault and the words that name it in a failure message. The list runs the failed
    // read first and the short one second, and a check after the loop relies on that.
    struct Case {
        DWORD kind;
        const char *what;
    } cases[] = {{ZP_FILE_FAULT_FAIL, "a failed read"}, {ZP_FILE_FAULT_SHORT, "a short read"}};
    for (const Case &c : cases) {
        log->Clear();
        // Set before the open, so the count covers the whole session: the first transfer brings
        // 4096 bytes and the second, needed to reach 8000, meets the fault.
        ZpFile_SetTransferFault(2, c.kind); /* the refill after the first bufferful */
        ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Reading), kVgSuccess) << c.what;
        EXPECT_EQ(ZiStorage_Read(s, 8000, got.data()), kVgFailure) << c.what;
        EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "While reading")) << c.what;
        EXPECT_EQ(ZiStorage_GetChar(s), 0) << c.what << " ends the data";
        // At most one more transfer after the faulty one, even though the read was followed by a
        // GetChar. A loop that waited for the missing bytes would go well beyond three.
        EXPECT_LE(ZpFile_GetTransferCount(), 3u) << c.what << " is not asked again";
        // A failed read still delivers what came in before the fault.
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + 4096, content.begin()));
        ZiStorage_Close(s);
    }
    // The short read ran last, yet the failed read's code is still the latest system error, so a
    // short transfer leaves none of its own.
    EXPECT_EQ(LastSystemError(ZcErrorGroup_Win32), (int32_t)ERROR_READ_FAULT) << "the failed read's error";

    log->Clear();
    ZpFile_SetTransferFault(1, ZP_FILE_FAULT_FAIL);
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Writing), kVgSuccess);
    // More than a bufferful goes to the handle within the call, so the fault shows in the result
    // of the write itself.
    EXPECT_EQ(ZiStorage_Write(s, 5000, content.data()), kVgFailure) << "the direct write fails";
    EXPECT_TRUE(log->HasError(kVgErrorWin32System));
    EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "While writing"));
    ZpFile_SetTransferFault(1, ZP_FILE_FAULT_SHORT);
    // A hundred bytes stay in the buffer, so this write succeeds and the fault waits for the
    // close. The storage was not reopened after the failed write, which shows that the session can
    // go on.
    ASSERT_EQ(ZiStorage_Write(s, 100, content.data()), kVgSuccess);
    log->Clear();
    EXPECT_EQ(ZiStorage_Close(s), kVgFailure) << "the short flush fails the close";
    EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "While writing"));
    ZiObject_Dispose(s);
    CloseHandle(h);
}

TEST_F(StorageTest, AFullDiskFailsTheWriteOnEveryKindOfFileStorage) {
    // On Linux this device accepts an open and fails every write with the error for a full disk,
    // so no disk has to be filled.
    FILE *stream = fopen("/dev/full", "wb");
    ASSERT_NE(stream, nullptr);
    HANDLE h = CreateFileA("/dev/full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    TVgObject storages[] = {ZiUnixStorage_New(stream), ZiUnixPathStorage_New("/dev/full"), ZiWin32Storage_New(h)};
    for (TVgObject s : storages) {
        log->Clear();
        ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Writing), kVgSuccess);
        // Ten bytes stay in the buffer. stdio buffers as well, so for the two stream storages the
        // close has to push the bytes right through to the device before it can know the outcome.
        ASSERT_EQ(ZiStorage_Write(s, 10, "0123456789"), kVgSuccess);
        EXPECT_EQ(ZiStorage_Close(s), kVgFailure) << "a full disk is an error";
        EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "While writing"));
        ZiObject_Dispose(s);
    }
    EXPECT_EQ(LastSystemError(ZcErrorGroup_Win32), (int32_t)ERROR_DISK_FULL);
    fclose(stream);
    CloseHandle(h);
}

TEST_F(StorageTest, APipeIsReadFromWhereItStandsByStreamAndRefusedByHandle) {
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    // Opening a handle storage moves the handle to its start, which a pipe does not allow.
    TVgObject handleStorage = ZiWin32Storage_New(readEnd);
    log->Clear();
    EXPECT_EQ(ZiStorage_Open(handleStorage, ZcStorageMode_Reading), kVgFailure) << "a pipe cannot be rewound";
    EXPECT_TRUE(PostedError(kVgErrorWin32System, "SetFilePointer"));
    EXPECT_EQ(LastSystemError(ZcErrorGroup_Win32), (int32_t)ERROR_SEEK_ON_DEVICE);
    ZiObject_Dispose(handleStorage);
    CloseHandle(readEnd);
    CloseHandle(writeEnd);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "piped", 5), 5);
    // Closed before anything is read, so the reader meets the end after five bytes instead of
    // waiting for more.
    close(fds[1]);
    FILE *stream = fdopen(fds[0], "rb");
    TVgObject s = ZiUnixStorage_New(stream);
    log->Clear();
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Reading), kVgSuccess) << "the open succeeds";
    EXPECT_TRUE(log->errors.empty()) << "a pipe is no console";
    EXPECT_EQ(LastSystemError(ZcErrorGroup_Unix), 0);
    // Starts as true, so the false below must come from the call. To answer, the storage has to
    // look at the next byte, and that byte must still be there for the read.
    TVgBoolean atEnd = kVgTrue;
    EXPECT_EQ(ZiStorage_IsEndOfFile(s, &atEnd), kVgSuccess);
    EXPECT_FALSE(atEnd) << "bytes are waiting";
    char got[6] = {};
    EXPECT_EQ(ZiStorage_Read(s, 5, got), kVgSuccess);
    EXPECT_STREQ(got, "piped") << "the byte the end test looked at is still there";
    EXPECT_EQ(ZiStorage_GetChar(s), 0) << "the writer is gone";
    log->Clear();
    // Far beyond the five bytes. The storage finds this out by reading to the end, not by asking
    // the pipe for a position.
    EXPECT_EQ(ZiStorage_Seek(s, ZcSeekMode_Set, 4096 * 2), kVgFailure) << "nothing lies there";
    EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "Seeking past EOF")) << "as a memory storage reports it";
    log->Clear();
    uint32_t size = 0;
    EXPECT_EQ(VgStorage_GetSize(s, &size), kVgSuccess);
    EXPECT_EQ(size, 5u) << "the size is where the read met the end, not the pipe's answer";
    EXPECT_TRUE(log->errors.empty()) << "the pipe's own failures are the caller's to judge";
    EXPECT_EQ(LastSystemError(ZcErrorGroup_Unix), 0);
    // The pipe itself cannot go back, so this byte comes from what the storage kept: index 1 of
    // "piped".
    EXPECT_EQ(ZiStorage_Seek(s, ZcSeekMode_Set, 1), kVgSuccess) << "what was read is kept";
    EXPECT_EQ(ZiStorage_GetChar(s), 'i');
    ZiStorage_Close(s);
    ZiObject_Dispose(s);
    fclose(stream);
}

/* A pipe of many bufferfuls: the stream storage keeps every byte it read,
 * so any position read is gone back to, one further on is read on to, and
 * the size is where the data ends; a bulk read goes through what it keeps,
 * and nothing is asked of the pipe before it is needed. */
TEST_F(StorageTest, APipeKeepsWhatItReadsSoThatEveryPositionIsReachedAgain) {
    // 5 x 4096 + 123 = 20,603 bytes, less than a Linux pipe holds by default, so the write below
    // finishes although nobody is reading yet.
    Bytes data(5 * ZcStorageBufferSize + 123);
    // i * 7 alone repeats after 256 bytes and would make the bufferfuls identical. The slow term i
    // / 251 shifts the pattern by 16 or 17 from one bufferful to the next, so bytes taken from the
    // wrong one are noticed.
    for (size_t i = 0; i < data.size(); ++i) data[i] = (uint8_t)(i * 7 + i / 251);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], data.data(), data.size()), (ssize_t)data.size()) << "the pipe holds it all";
    close(fds[1]);
    FILE *stream = fdopen(fds[0], "rb");
    TVgObject s = ZiUnixStorage_New(stream);
    log->Clear();
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Reading), kVgSuccess);
    uint64_t remaining = 0;
    // The size of a pipe is unknown until its end is met, and this query must not read on to find
    // it, as that could make a reader wait for data it does not need yet.
    EXPECT_FALSE(ZiStorage_GetRemaining(s, &remaining)) << "not read on to tell";
    EXPECT_TRUE(ZiStorage_CanReachAnywhere(s));
    Bytes got(3 * ZcStorageBufferSize);
    ASSERT_EQ(ZiStorage_Read(s, (uint32_t)got.size(), got.data()), kVgSuccess);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin())) << "a read of three bufferfuls";
    uint32_t moved = 0;
    // Starts at three bufferfuls and ends at 4 x 4096 + 100. Even though it asks for the bytes
    // directly, they have to be kept, because the seeks below return to them.
    ASSERT_EQ(ZiStorage_ReadDirect(s, ZcStorageBufferSize + 100, got.data(), &moved), kVgSuccess);
    EXPECT_EQ(moved, ZcStorageBufferSize + 100u);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + moved, data.begin() + 3 * ZcStorageBufferSize)) << "a bulk read";
    ASSERT_EQ(ZiStorage_SeekTo(s, 10), kVgSuccess) << "back to the start";
    EXPECT_EQ(ZiStorage_GetChar(s), data[10]);
    ASSERT_EQ(ZiStorage_SeekTo(s, 3 * ZcStorageBufferSize + 7), kVgSuccess) << "into the bulk read";
    EXPECT_EQ(ZiStorage_GetChar(s), data[3 * ZcStorageBufferSize + 7]);
    // The bulk read ended at offset 100 of this bufferful, so the storage has to take in 409 more
    // bytes to arrive here.
    ASSERT_EQ(ZiStorage_SeekTo(s, 4 * ZcStorageBufferSize + 509), kVgSuccess) << "on past what was read";
    EXPECT_EQ(ZiStorage_GetChar(s), data[4 * ZcStorageBufferSize + 509]);
    uint32_t size = 0, at = 0;
    EXPECT_EQ(ZiStorage_GetSize(s, &size), kVgSuccess);
    EXPECT_EQ(size, data.size()) << "read on to the end";
    EXPECT_EQ(ZiStorage_Tell(s, &at), kVgSuccess);
    // Finding the size read the pipe to its end, but the reader's own position has to stay one
    // byte after the last GetChar.
    EXPECT_EQ(at, 4 * ZcStorageBufferSize + 510u) << "where the last read left it";
    // Now that the end is known, the remaining count can be told: 23 bytes, so the read of 24 is
    // the smallest that must fail.
    ASSERT_EQ(ZiStorage_SeekTo(s, data.size() - 23), kVgSuccess);
    EXPECT_TRUE(ZiStorage_GetRemaining(s, &remaining));
    EXPECT_EQ(remaining, 23u);
    log->Clear();
    EXPECT_EQ(ZiStorage_Read(s, 24, got.data()), kVgFailure) << "one byte past the end";
    EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "While reading"));
    EXPECT_EQ(ZiStorage_SeekTo(s, data.size() + 1), kVgFailure) << "past the end";
    EXPECT_EQ(ZiStorage_SeekTo(s, 0), kVgSuccess);
    EXPECT_EQ(ZiStorage_GetChar(s), data[0]);
    ZiStorage_Close(s);
    ZiObject_Dispose(s);
    fclose(stream);
}

/* A pipe read as a stream (a stream-mode file never goes back): the
 * storage holds a ring of a bufferful, reads on to what a look ahead or a
 * seek further on asks, letting go of what the reader passed, and cannot
 * go back past its history: such a seek says so, and no read goes on from
 * where the storage stands instead. */
TEST_F(StorageTest, APipeReadAsAStreamHoldsARingAndReadsOnToWhatItIsAsked) {
    const uint32_t buffer = ZcStorageBufferSize;
    // 12 x 4096 + 45 = 49,197 bytes, still within what a Linux pipe holds by default, so no writer
    // thread is needed.
    Bytes data(12 * buffer + 45);
    for (size_t i = 0; i < data.size(); ++i) data[i] = (uint8_t)(i * 7 + i / 251);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], data.data(), data.size()), (ssize_t)data.size()) << "the pipe holds it all";
    close(fds[1]);
    FILE *stream = fdopen(fds[0], "rb");
    TVgObject s = ZiUnixStorage_New(stream);
    log->Clear();
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Reading), kVgSuccess);
    // Called after the open and before the first read, so the storage has not yet begun to keep
    // everything it takes in.
    ZiStorage_ReadAsStream(s);
    const TVgStoragePrivate *p = ZiStorage_GetPrivate(s);
    EXPECT_FALSE(ZiStorage_CanReachAnywhere(s));
    // Reading three bufferfuls and ten bytes with one bufferful allocated shows that the room is
    // used over again.
    Bytes got(3 * buffer + 10);
    ASSERT_EQ(ZiStorage_Read(s, (uint32_t)got.size(), got.data()), kVgSuccess);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin()));
    EXPECT_EQ(p->b_allocSize, buffer) << "a ring of one bufferful";
    // The bytes looked at must be held without moving the reader, so the ring has to grow here.
    // The limit on its size leaves room for that, but not for keeping all that was read.
    EXPECT_TRUE(ZiStorage_HoldsAtLeast(s, 2 * buffer)) << "a look ahead within the data";
    EXPECT_LE(p->b_allocSize, 4 * buffer) << "it holds what the look ahead asked, from the reader on";
    EXPECT_EQ(ZiStorage_GetChar(s), data[got.size()]) << "the reader stays where it was";
    // The reader stands just past three bufferfuls, so about six are passed over. They have to go
    // through the ring and be dropped, not piled up in it.
    ASSERT_EQ(ZiStorage_SeekTo(s, 9 * buffer + 3), kVgSuccess) << "further on";
    EXPECT_EQ(ZiStorage_GetChar(s), data[9 * buffer + 3]);
    EXPECT_LE(p->b_allocSize, 4 * buffer) << "what a seek passes is let go";
    EXPECT_TRUE(log->errors.empty());
    // From 9 bufferfuls and 4 bytes, 3 bufferfuls and 41 bytes are left, fewer than the 4 asked
    // for. The look ahead therefore reads to the end, and the size is known from then on.
    EXPECT_FALSE(ZiStorage_HoldsAtLeast(s, 4 * buffer)) << "less than that is left";
    uint32_t size = 0;
    EXPECT_EQ(ZiStorage_GetSize(s, &size), kVgSuccess);
    EXPECT_EQ(size, data.size()) << "where the look ahead met the end";
    EXPECT_EQ(ZiStorage_SeekTo(s, data.size() + 1), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "Seeking past EOF")) << "as a memory storage reports it";
    log->Clear();
    ASSERT_EQ(ZiStorage_SeekTo(s, 10 * buffer), kVgSuccess);
    EXPECT_EQ(ZiStorage_SeekTo(s, 100), kVgFailure) << "gone: a stream never goes back";
    EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "Seeking back past the bytes held"))
        << "the seek back says why it failed";
    log->Clear();
    // After the refused seek the storage must not hand out bytes from the place it still stands
    // at: a caller that ignored the failure would take them for the data at 100. It gives errors
    // and reports the end instead.
    EXPECT_EQ(ZiStorage_GetChar(s), 0) << "no read goes on from where the storage stood";
    EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "While reading"));
    uint8_t rest[8] = {};
    EXPECT_EQ(ZiStorage_Read(s, sizeof rest, rest), kVgFailure);
    TVgBoolean atEnd = kVgFalse;
    EXPECT_EQ(ZiStorage_IsEndOfFile(s, &atEnd), kVgSuccess);
    EXPECT_TRUE(atEnd) << "the storage holds nothing more to read";
    ZiStorage_Close(s);
    ZiObject_Dispose(s);
    fclose(stream);
}

/* What a reader of a pipe read as a stream may come back to stays however
 * far it reads on: the bytes from each of the last two places it told (a
 * record's start, and the place past its header told after it), and from
 * the place it named to be kept (the start of the record it reads at the
 * root), until it names another; what lies before them all is let go. */
TEST_F(StorageTest, APipeReadAsAStreamKeepsWhatItsReaderMayComeBackTo) {
    const uint32_t buffer = ZcStorageBufferSize;
    // 40 x 4096 + 45 = 163,885 bytes, more than a Linux pipe holds by default, so writing them all
    // before reading would block for good.
    Bytes data(40 * buffer + 45);
    for (size_t i = 0; i < data.size(); ++i) data[i] = (uint8_t)(i * 7 + i / 251);
    /* more than a pipe holds at once: written as it is read, the writer
     * leaving off (its broken-pipe signal held back) where a failed check
     * stops the reading, and the storage over the pipe's end */
    struct Feed {
        int fds[2] = {-1, -1};
        std::thread writer;
        FILE *stream = nullptr;
        TVgObject storage = nullptr;
        // If the pipe cannot be made, storage stays null and the test's first check ends it. The
        // bytes are passed by reference into the writing, so they have to outlive this object, as
        // the vector declared before it does.
        explicit Feed(const Bytes &data) {
            if (pipe(fds) != 0) return;
            writer = WriteIntoPipe(data, fds[1]);
            stream = fdopen(fds[0], "rb");
            storage = ZiUnixStorage_New(stream);
        }
        // The reading end is closed before the writer is joined. A writer blocked on a full pipe
        // is released by that; joined first, it would wait for a reader that no longer comes.
        ~Feed() {
            if (storage) ZiObject_Dispose(storage);
            if (stream) fclose(stream);
            if (writer.joinable()) writer.join();
        }
    } feed(data);
    ASSERT_NE(feed.storage, nullptr);
    TVgObject s = feed.storage;
    log->Clear();
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Reading), kVgSuccess);
    ZiStorage_ReadAsStream(s);
    const TVgStoragePrivate *p = ZiStorage_GetPrivate(s);
    Bytes got(3 * buffer);
    /* each case: where the reader stands, what it tells or keeps there, and
     * where it reads on to before it comes back to every place it named */
    const struct {
        const char *what;
        // Places rise within a case and from case to case, because a place that was let go cannot
        // be reached again.
        std::vector<uint32_t> told; /* told in this order */
        uint32_t kept; /* named to be kept, or ZcStorageNotTold */
    } cases[] = {
        {"the last place told", {1 * buffer + 5}, ZcStorageNotTold},
        {"the last two places told", {5 * buffer + 9, 5 * buffer + 17}, ZcStorageNotTold},
        {"the place before the last told, two bufferfuls before it", {9 * buffer + 2, 11 * buffer + 30},
         ZcStorageNotTold},
        {"the place named to be kept, then two told", {16 * buffer + 1, 17 * buffer + 5, 17 * buffer + 13},
         16 * buffer + 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t place : c.told) {
            // The seek alone does not mark a place. The Tell after it does, and it is the order of
            // the Tell calls that decides which two places count as the last.
            ASSERT_EQ(ZiStorage_SeekTo(s, place), kVgSuccess);
            if (place == c.kept) ZiStorage_KeepFrom(s, place);
            uint32_t at = 0;
            ASSERT_EQ(ZiStorage_Tell(s, &at), kVgSuccess);
            ASSERT_EQ(at, place);
        }
        // Three bufferfuls are more than the ring of one, so without the marks the places told
        // would be gone by now.
        ASSERT_EQ(ZiStorage_Read(s, (uint32_t)got.size(), got.data()), kVgSuccess) << "read on three bufferfuls";
        EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin() + c.told.back()));
        // Latest first, so each seek goes further back than the one before it, up to the earliest
        // place the case named.
        for (auto place = c.told.rbegin(); place != c.told.rend(); ++place) {
            EXPECT_EQ(ZiStorage_SeekTo(s, *place), kVgSuccess) << "back to " << *place;
            EXPECT_EQ(ZiStorage_GetChar(s), data[*place]) << "at " << *place;
        }
        // The widest case reaches from 9 bufferfuls and 2 bytes to 14 and 30, just over five. The
        // bound of eight allows for spare room while ruling out that everything is kept.
        EXPECT_LE(p->b_allocSize, 8 * buffer) << "held from the first of them on";
        EXPECT_TRUE(log->errors.empty()) << log->errors.size() << " errors";
        /* read on past them: the next case's places lie further on */
        ASSERT_EQ(ZiStorage_SeekTo(s, c.told.back() + 3 * buffer + 1), kVgSuccess);
        // Ends the naming, so that this case's place does not hold the bytes back in what follows.
        if (c.kept != ZcStorageNotTold) ZiStorage_KeepFrom(s, ZcStorageNotTold);
    }
    /* the place named to be kept stays while places told after it come and
     * go, and goes as the reader passes it once it is no longer named */
    const auto tellTwiceAt = [s](uint32_t place) {
        uint32_t at = 0;
        EXPECT_EQ(ZiStorage_SeekTo(s, place), kVgSuccess);
        ZiStorage_Tell(s, &at);
        ZiStorage_Tell(s, &at);
    };
    ASSERT_EQ(ZiStorage_SeekTo(s, 22 * buffer), kVgSuccess);
    ZiStorage_KeepFrom(s, 22 * buffer);
    tellTwiceAt(23 * buffer);
    tellTwiceAt(26 * buffer);
    // The places told last are at 26 bufferfuls, so by themselves they would have let 22 go.
    ASSERT_EQ(ZiStorage_SeekTo(s, 28 * buffer), kVgSuccess);
    EXPECT_EQ(ZiStorage_SeekTo(s, 22 * buffer), kVgSuccess) << "kept while named";
    EXPECT_EQ(ZiStorage_GetChar(s), data[22 * buffer]);
    // Moves the told places forward before the name is withdrawn, so nothing protects the place at
    // 22 once the reader goes on to 34.
    tellTwiceAt(29 * buffer);
    ZiStorage_KeepFrom(s, ZcStorageNotTold);
    ASSERT_EQ(ZiStorage_SeekTo(s, 34 * buffer), kVgSuccess);
    // From the place told at 29 to the reader at 34 are five bufferfuls, within the bound again
    // although 22 was held for a long while.
    EXPECT_LE(p->b_allocSize, 8 * buffer);
    EXPECT_EQ(ZiStorage_SeekTo(s, 22 * buffer), kVgFailure) << "let go once no longer named";
    EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "Seeking back past the bytes held"));
    ZiStorage_Close(s);
}

/* A scene read through a pipe: the stream cannot be sought, told or sized,
 * and the reader passes over that without a word, in every file mode and
 * form, for a scene within one buffer fill and one of many. A text file is
 * read again from its start once its first bytes tell it is text: its
 * first bytes are still in the storage's buffer then. */
TEST_F(StorageTest, ASceneReadThroughAPipeReadsEveryObjectAndPostsNothing) {
    // Two counts, three modes and two forms make twelve cases.
    std::vector<std::pair<int, TVgFileMode>> cases;
    for (int count : {3, 1000})
        for (TVgFileMode mode : {kVgFileModeNormal, kVgFileModeStream, kVgFileModeDatabase})
            for (TVgFileMode text : {(TVgFileMode)0, (TVgFileMode)kVgFileModeText})
                cases.push_back({count, mode | text});
    for (auto [count, mode] : cases) {
        SCOPED_TRACE(std::to_string(count) + " points, file mode " + std::to_string(mode));
        const std::string path = TempPath("three points");
        TVgObject storage = VgUnixPathStorage_New(path.c_str()), file = VgFile_New(), view = VgView_New();
        EXPECT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
        EXPECT_EQ(VgFile_OpenWrite(file, mode), kVgSuccess);
        EXPECT_EQ(VgView_StartWriting(view, file), kVgSuccess);
        std::vector<float> written;
        for (int i = 1; i <= count; ++i) {
            // Whole numbers up to 1000 are exact as floats, and these write and read back the same
            // in text, so the lists can be compared for equality.
            written.push_back((float)i);
            const TVgPointData point = {{(float)i, -(float)i, 0.5f}, nullptr};
            EXPECT_EQ(VgPoint_Submit(&point, view), kVgSuccess);
        }
        EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusDone);
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);

        // The path goes in quotes because the file's name contains a space.
        FILE *pipe = popen(("cat '" + path + "'").c_str(), "r");
        TVgObject piped = VgUnixStorage_New(pipe);
        EXPECT_EQ(VgFile_SetStorage(file, piped), kVgSuccess);
        log->Clear();
        std::vector<float> xs;
        if (VgFile_OpenRead(file, nullptr) == kVgSuccess) {
            while (!VgFile_IsEndOfFile(file)) {
                TVgObject object = VgFile_ReadObject(file);
                // A read that gives nothing ends the loop; if the end were never reached, it would
                // otherwise not stop. The missing points then show in the comparison.
                if (object == nullptr) break;
                TVgPointData point = {};
                if (VgObject_GetLeafType(object) == kVgGeometryTypePoint &&
                    VgPoint_GetData(object, &point) == kVgSuccess) {
                    xs.push_back(point.point.x);
                    // The data fetched from the point is emptied before the next one overwrites
                    // it.
                    VgPoint_EmptyData(&point);
                }
                VgObject_Dispose(object);
            }
            EXPECT_EQ(VgFile_Close(file), kVgSuccess);
        }
        EXPECT_EQ(xs, written) << "every point in its order";
        // The posts are joined into one string, so a failure prints their codes and texts instead
        // of a count.
        std::string posts;
        for (const auto *kind : {&log->errors, &log->warnings, &log->notices})
            for (const PostRecord &post : *kind) posts += std::to_string(post.code) + " " + post.text + "\n";
        EXPECT_EQ(posts, "") << "nothing posted";
        // The piped storage is disposed of here, before pclose ends the stream it reads from.
        for (TVgObject o : {piped, storage, file, view}) VgObject_Dispose(o);
        pclose(pipe);
    }
}

/* A group holding a point twice, written as the point and a Reference in
 * a normal or database file, then more points than a buffer holds, read
 * through a pipe: the table of contents lies past the buffer, and the pipe
 * cannot be sought. The storage keeps what it read and reads on to the
 * table: the group holds the point twice, every point after it reads, and
 * nothing is posted, in either form. */
TEST_F(StorageTest, AReferenceWhoseTableLiesPastAPipesBufferIsResolvedFromWhatTheStorageKeeps) {
    for (TVgFileMode mode : {kVgFileModeNormal, kVgFileModeDatabase})
        for (TVgFileMode text : {(TVgFileMode)0, (TVgFileMode)kVgFileModeText}) {
            SCOPED_TRACE("file mode " + std::to_string(mode | text));
            const std::string path = TempPath("shared");
            TVgObject storage = VgUnixPathStorage_New(path.c_str()), file = VgFile_New(), view = VgView_New();
            const TVgPointData at = {{1, 2, 3}, nullptr};
            TVgObject point = VgPoint_New(&at), group = VgGroup_New();
            VgGroup_AddObject(group, point);
            // The same object a second time, not an equal one: this is what makes the writer put
            // down a Reference.
            VgGroup_AddObject(group, point);
            EXPECT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
            EXPECT_EQ(VgFile_OpenWrite(file, mode | text), kVgSuccess);
            EXPECT_EQ(VgView_StartWriting(view, file), kVgSuccess);
            EXPECT_EQ(VgObject_Submit(group, view), kVgSuccess);
            for (int i = 1; i <= 1000; ++i) {
                const TVgPointData more = {{(float)i, 0, 0}, nullptr};
                EXPECT_EQ(VgPoint_Submit(&more, view), kVgSuccess);
            }
            EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusDone);
            EXPECT_EQ(VgFile_Close(file), kVgSuccess);
            // Makes sure the scene is long enough for the test to mean anything: the table has to
            // lie well beyond the first bufferful.
            ASSERT_GT(ReadFileBytes(path).size(), 3u * ZcStorageBufferSize);

            FILE *pipe = popen(("cat '" + path + "'").c_str(), "r");
            TVgObject piped = VgUnixStorage_New(pipe);
            EXPECT_EQ(VgFile_SetStorage(file, piped), kVgSuccess);
            log->Clear();
            int roots = 0;
            uint32_t members = 0;
            if (VgFile_OpenRead(file, nullptr) == kVgSuccess) {
                // Here a read that gives nothing is skipped and the loop goes on, so the limit of
                // 1100, a little above the 1001 objects expected, is what stops a reader that no
                // longer advances.
                for (int reads = 0; reads < 1100 && !VgFile_IsEndOfFile(file); ++reads) {
                    TVgObject object = VgFile_ReadObject(file);
                    if (object == nullptr) continue;
                    // Only the first object read is the group, so the members are counted there
                    // and not for the points that follow.
                    if (roots++ == 0) VgGroup_CountObjectsOfType(object, kVgShapeTypeGeometry, &members);
                    VgObject_Dispose(object);
                }
                EXPECT_EQ(VgFile_Close(file), kVgSuccess);
            }
            EXPECT_EQ(roots, 1001) << "the group and every point after it";
            EXPECT_EQ(members, 2u) << "the point read and the point its Reference names";
            // The text after the check is evaluated only when the check fails, so the first record
            // is not touched while the list is empty.
            EXPECT_TRUE(log->errors.empty()) << log->errors[0].text;
            EXPECT_TRUE(log->warnings.empty()) << log->warnings[0].text;
            for (TVgObject o : {piped, storage, file, view, point, group}) VgObject_Dispose(o);
            pclose(pipe);
        }
}

/* The stdio and path storages ------------------------------------------------------------------ */

TEST_F(StorageTest, PathStoragesOpenTheirFileOnlyWhileOpenWithTheModeStringsOfTheirModes) {
    struct Case {
        uint32_t mode;
        const char *text;
    } cases[] = {{1, "rb"}, {9, "r"}, {2, "wb"}, {10, "w"}, {18, "wb"}, {4, "r+b"}, {12, "r+"}, {5, "rb+"}};
    for (const Case &c : cases) {
        // The caller provides the room; the longest of these strings takes three characters and
        // its terminator.
        char text[5];
        EXPECT_STREQ(ZiUnixPathStorage_ModeString(c.mode, text), c.text) << "mode " << c.mode;
    }
    Bytes initial = ToBytes("line one\nline two\n");
    std::string path = TempPath("path.txt", &initial);
    TVgObject s = VgUnixPathStorage_New(path.c_str());
    FILE *stream = nullptr;
    ASSERT_EQ(VgUnixStorage_Get(s, &stream), kVgSuccess);
    EXPECT_EQ(stream, nullptr) << "no stream while closed";
    EXPECT_EQ(VgUnixStorage_GetType(s), (TVgObjectType)kVgUnixStorageTypePath);
    ASSERT_EQ(ZiStorage_Open(s, ZcStorageMode_Reading), kVgSuccess);
    // Moves the stream off its start, so the full first line read after the reopening shows that
    // it began anew.
    EXPECT_EQ(ZiStorage_GetChar(s), 'l');
    ASSERT_EQ(ZiStorage_Reopen(s, ZcStorageMode_Reading | ZcStorageMode_Text), kVgSuccess);
    char got[9] = {};
    ASSERT_EQ(ZiStorage_Read(s, 8, got), kVgSuccess);
    EXPECT_STREQ(got, "line one") << "the reopened stream reads from byte 0";
    TVgObject name = nullptr;
    // Gives a string object and not characters, so two things have to be released: the text taken
    // from it and then the object.
    ASSERT_EQ(ZiStorage_GetString(s, &name), kVgSuccess);
    char *text = nullptr;
    ZiCString_GetString(name, &text);
    EXPECT_EQ(std::string(text), path);
    ZiCString_EmptyData(&text);
    ZiObject_Dispose(name);
    ASSERT_EQ(ZiStorage_Close(s), kVgSuccess);
    uint32_t size = 0;
    ASSERT_EQ(VgUnixPathStorage_Set(s, (path + ".missing").c_str()), kVgSuccess);
    EXPECT_EQ(VgStorage_GetSize(s, &size), kVgSuccess);
    // A missing file counts as an empty storage when only the size is asked. The open that follows
    // is where its absence becomes an error.
    EXPECT_EQ(size, 0u) << "a closed storage whose file does not exist";
    log->Clear();
    EXPECT_EQ(ZiStorage_Open(s, ZcStorageMode_Reading), kVgFailure);
    EXPECT_TRUE(log->HasError(kVgErrorUnixSystem)) << "fopen's errno";
    EXPECT_EQ(LastSystemError(ZcErrorGroup_Unix), ENOENT);
    ZiObject_Dispose(s);

    // The longest path accepted and one a single character longer.
    std::string longest(1024, 'p'), tooLong(1025, 'p');
    EXPECT_EQ(VgUnixPathStorage_New(""), nullptr);
    EXPECT_EQ(VgUnixPathStorage_New(tooLong.c_str()), nullptr);
    TVgObject edge = VgUnixPathStorage_New(longest.c_str());
    ASSERT_NE(edge, nullptr);
    // Room for 1024 characters, the terminator and one byte more. That last byte still holds its
    // 'z' if the call writes no further than it should.
    char buffer[1026];
    memset(buffer, 'z', sizeof buffer);
    ASSERT_EQ(VgUnixPathStorage_Get(edge, buffer), kVgSuccess);
    EXPECT_EQ(buffer[1024], '\0');
    EXPECT_EQ(buffer[1025], 'z') << "1025 bytes written";
    EXPECT_EQ(VgUnixPathStorage_Set(edge, ""), kVgFailure);
    ZiObject_Dispose(edge);

    FILE *own = fopen(path.c_str(), "rb");
    TVgObject plain = VgUnixStorage_New(own);
    EXPECT_EQ(VgUnixStorage_GetType(plain), kVgObjectTypeInvalid);
    ASSERT_EQ(ZiStorage_Open(plain, ZcStorageMode_Reading), kVgSuccess);
    ASSERT_EQ(ZiStorage_Close(plain), kVgSuccess);
    // A stream the caller opened stays the caller's, unlike the one a path storage opens for
    // itself, so it can still be used here and is closed below.
    EXPECT_EQ(fseek(own, 0, SEEK_SET), 0) << "closing leaves the caller's stream open";
    EXPECT_EQ(fgetc(own), 'l');
    ZiObject_Dispose(plain);
    fclose(own);
}

TEST_F(StorageTest, TheStorageExportsCheckTheirArgumentsInOrder) {
    TVgObject string = ZiCString_New("not a storage");
    TVgObject memory = VgMemoryStorage_New(nullptr, 0);
    HANDLE h = nullptr;
    // Where two things are wrong, the post shows which is checked first. Reading the handle of a
    // memory storage into NULL is wrong in both ways, and it is the null pointer that gets
    // reported. The value 1 serves as a handle because no call gets as far as using it.
    ExpectEachFailsWithItsPost({
        {"Set on a string", [&] { return VgWin32Storage_Set(string, (HANDLE)1); }, kVgErrorInvalidObject, "storage"},
        {"Get on a string", [&] { return VgWin32Storage_Get(string, &h); }, kVgErrorInvalidObject, "storage"},
        {"Set on memory", [&] { return VgWin32Storage_Set(memory, (HANDLE)1); }, kVgErrorExtensionOnly, nullptr},
        {"Get on memory", [&] { return VgWin32Storage_Get(memory, &h); }, kVgErrorExtensionOnly, nullptr},
        {"Get into NULL", [&] { return VgWin32Storage_Get(memory, nullptr); }, kVgErrorParameterNULL, "hFile"},
        {"GetSize of a string",
         [&] {
             uint32_t size;
             return VgStorage_GetSize(string, &size);
         },
         kVgErrorInvalidObject, "storage"},
        {"GetSize into NULL", [&] { return VgStorage_GetSize(memory, nullptr); }, kVgErrorParameterNULL, "size"},
        {"GetBuffer into NULL", [&] { return VgMemoryStorage_GetBuffer(memory, nullptr, nullptr, nullptr); },
         kVgErrorParameterNULL, "buffer"},
        {"Unix Set of memory", [&] { return VgUnixStorage_Set(memory, stdin); }, kVgErrorInvalidObject, "storage"},
        {"Path Set of memory", [&] { return VgUnixPathStorage_Set(memory, "x"); }, kVgErrorInvalidObject, "storage"},
    });
    EXPECT_EQ(VgWin32Storage_New(nullptr), nullptr);
    EXPECT_TRUE(PostedError(kVgErrorParameterNULL, "hFile"));
    EXPECT_EQ(VgUnixStorage_New(nullptr), nullptr);
    EXPECT_TRUE(PostedError(kVgErrorParameterNULL, "stdStorage"));
    EXPECT_EQ(VgStorage_GetType(string), kVgObjectTypeInvalid);

    std::string path = TempPath("handle.bin");
    HANDLE first = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    TVgObject win = VgWin32Storage_New(first);
    TVgObject file = ZiFile_New();
    ZiFile_SetStorage(file, win);
    // Puts the storage in use. Until the file is closed the handle may be read but not replaced,
    // since the file's transfers go through it.
    ASSERT_EQ(ZiFile_OpenWrite(file, kVgFileModeNormal), kVgSuccess);
    log->Clear();
    EXPECT_EQ(VgWin32Storage_Set(win, (HANDLE)1), kVgFailure);
    EXPECT_TRUE(log->HasError(kVgErrorStorageInUse));
    ASSERT_EQ(VgWin32Storage_Get(win, &h), kVgSuccess);
    EXPECT_EQ(h, first) << "the old handle stays";
    ZiFile_Close(file);
    // With the file closed the same call is accepted, so the refusal came from the use and not
    // from the class or the handle.
    EXPECT_EQ(VgWin32Storage_Set(win, first), kVgSuccess);
    ZiObject_Dispose(file);
    ZiObject_Dispose(win);
    CloseHandle(first);
    ZiObject_Dispose(memory);
    ZiObject_Dispose(string);
}

/* A storage class below the Win32 storage, as a plug-in makes one: its
 * handle can be replaced like the Win32 storage's own, and the storage
 * then reads the new handle's file; only the Win32 class itself hands its
 * handle out. */
TEST_F(StorageTest, ASubclassOfTheWin32StorageTakesANewHandleButDoesNotHandItOut) {
    // No methods of its own are given, so an object of this class works with those of the Win32
    // storage above it.
    TVgXObjectClass below =
        ZiObjectHierarchy_RegisterClassByType(kVgStorageTypeWin32, 'tw32', "BelowWin32", nullptr, nullptr, 0, 0);
    ASSERT_NE(below, nullptr);
    const Bytes firstBytes = ToBytes("first"), secondBytes = ToBytes("second");
    const std::string firstPath = TempPath("first", &firstBytes), secondPath = TempPath("second", &secondBytes);
    HANDLE first = CreateFileA(firstPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE second = CreateFileA(secondPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // The Win32 storage is made from a bare handle, and the class below it passes that on
    // unchanged.
    TVgObject storage = ZmObject_New(below, first);
    ASSERT_NE(storage, nullptr);
    log->Clear();
    EXPECT_EQ(VgWin32Storage_Set(storage, second), kVgSuccess) << "a storage of the class or below it";
    EXPECT_TRUE(log->errors.empty());
    // Read from the private data, as the exported call that would return the handle is refused for
    // this class.
    EXPECT_EQ(ZiWin32Storage_GetPrivate(storage)->hFile, second);
    ASSERT_EQ(ZiStorage_Open(storage, ZcStorageMode_Reading), kVgSuccess);
    char got[7] = {};
    // One byte more than "first" has, so the old handle's file could not even satisfy the count.
    EXPECT_EQ(ZiStorage_Read(storage, 6, got), kVgSuccess);
    EXPECT_STREQ(got, "second") << "the new handle's file";
    ASSERT_EQ(ZiStorage_Close(storage), kVgSuccess);
    HANDLE out = nullptr;
    log->Clear();
    EXPECT_EQ(VgWin32Storage_Get(storage, &out), kVgFailure) << "only the Win32 class itself";
    EXPECT_TRUE(log->HasError(kVgErrorExtensionOnly));
    EXPECT_EQ(out, nullptr);
    ZiObject_Dispose(storage);
    // The class goes after its one object has been disposed of.
    ZiObjectHierarchy_UnregisterClass(below);
    CloseHandle(first);
    CloseHandle(second);
}

}  // namespace

namespace {

/* A path storage whose class calls are counted, by method code: it answers
 * every storage method with the path storage's own. */
std::map<TVgXMethodType, int> gClassCalls;
// Looks the methods up at each call, so the counting functions below hold no copy of them.
TVgStorageClassMethods *PathMethods() { return ZiStorageClass_GetPrivate(ZgUnixPathStorageClass); }
// The comma first counts the call and then returns what the path storage's own method answers. The
// counter's key is a four-character code, and the mesh test reads the counters under the same
// codes, so both must be spelled alike.
TVgStatus CountedOpen(TVgObject s, uint32_t mode) { return ++gClassCalls['stop'], PathMethods()->open(s, mode); }
TVgStatus CountedReopen(TVgObject s, uint32_t mode) { return ++gClassCalls['stro'], PathMethods()->reopen(s, mode); }
TVgStatus CountedClose(TVgObject s) { return ++gClassCalls['stcl'], PathMethods()->close(s); }
TVgStatus CountedSeek(TVgObject s, uint32_t origin, int64_t offset) {
    return ++gClassCalls['stsk'], PathMethods()->seek(s, origin, offset);
}
TVgStatus CountedTell(TVgObject s, uint32_t *at) { return ++gClassCalls['sttl'], PathMethods()->tell(s, at); }
uint32_t CountedRead(TVgObject s, uint32_t n, void *to) { return ++gClassCalls['strd'], PathMethods()->read(s, n, to); }
uint32_t CountedWrite(TVgObject s, uint32_t n, const void *from) {
    return ++gClassCalls['stwr'], PathMethods()->write(s, n, from);
}
TVgStatus CountedEnd(TVgObject s, TVgBoolean *end) { return ++gClassCalls['stef'], PathMethods()->eof(s, end); }
TVgStatus CountedSize(TVgObject s, uint32_t *size) { return ++gClassCalls['stsz'], PathMethods()->size(s, size); }
// Puts a counting function in place of each storage method, so no storage call of the class gets
// past the counters. For other method types it answers null.
TVgXFunctionPointer CountedMeta(TVgXMethodType m) {
    switch (m) {
        case kVgXMethodTypeStorageOpen: return (TVgXFunctionPointer)CountedOpen;
        case kVgXMethodTypeStorageReopen: return (TVgXFunctionPointer)CountedReopen;
        case kVgXMethodTypeStorageClose: return (TVgXFunctionPointer)CountedClose;
        case kVgXMethodTypeStorageSeek: return (TVgXFunctionPointer)CountedSeek;
        case kVgXMethodTypeStorageTell: return (TVgXFunctionPointer)CountedTell;
        case kVgXMethodTypeStorageRead: return (TVgXFunctionPointer)CountedRead;
        case kVgXMethodTypeStorageWrite: return (TVgXFunctionPointer)CountedWrite;
        case kVgXMethodTypeStorageEndOfFile: return (TVgXFunctionPointer)CountedEnd;
        case kVgXMethodTypeStorageGetSize: return (TVgXFunctionPointer)CountedSize;
        default: return nullptr;
    }
}

/* A side x side grid of quads, each vertex with a normal set of its own. */
TVgObject NormalGrid(int side) {
    TVgObject mesh = VgMesh_New();
    std::vector<TVgMeshVertex> v;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            TVgObject set = VgAttributeSet_New();
            const TVgVector3D normal = {0, 0.6f, 0.8f};
            VgAttributeSet_Add(set, kVgAttributeTypeNormal, &normal);
            const TVgVertex3D vertex = {{(float)i, (float)j, 0}, set};
            v.push_back(VgMesh_VertexNew(mesh, &vertex));
            // Drops this function's own reference. The vertex made just before still needs the
            // set, so the mesh must hold one of its own.
            VgObject_Dispose(set);
        }
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            // Vertices are stored row by row, and the corners go round the quad. With a side of 30
            // the first face takes 0, 1, 31 and 30; taking 30 before 31 would cross its edges.
            const TVgMeshVertex quad[4] = {v[j * side + i], v[j * side + i + 1], v[(j + 1) * side + i + 1],
                                           v[(j + 1) * side + i]};
            VgMesh_FaceNew(mesh, 4, quad, nullptr);
        }
    return mesh;
}

}  // namespace

/* A mesh of 900 vertices with a normal set each, read from its file in
 * binary and in text: the path storage is asked its size at most once, and
 * its bytes come in buffer fills, as from memory, however many records
 * have their bounds checked. */
TEST_F(StorageTest, AMeshReadAsksItsFileItsSizeOnceAndTakesItsBytesInBufferFills) {
    // Derived from the path storage's class, so a file opens and reads as usual while the calls
    // are counted.
    TVgXObjectClass counted = ZiObjectHierarchy_RegisterClassByType(kVgUnixStorageTypePath, 'tcnt', "CountedPath",
                                                                    CountedMeta, nullptr, 0, 0);
    ASSERT_NE(counted, nullptr);
    TVgObject mesh = NormalGrid(30);
    uint32_t vertices = 0;
    ASSERT_EQ(VgMesh_GetNumVertices(mesh, &vertices), kVgSuccess);
    ASSERT_EQ(vertices, 900u);
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "binary");
        const std::string path = TempPath(text ? "grid.txt" : "grid.bin");
        TVgObject writing = VgUnixPathStorage_New(path.c_str()), file = VgFile_New(), view = VgView_New();
        ASSERT_EQ(VgFile_SetStorage(file, writing), kVgSuccess);
        ASSERT_EQ(VgFile_OpenWrite(file, text ? kVgFileModeText : kVgFileModeNormal), kVgSuccess);
        ASSERT_EQ(VgView_StartWriting(view, file), kVgSuccess);
        ASSERT_EQ(VgObject_Submit(mesh, view), kVgSuccess);
        ASSERT_EQ(VgView_EndWriting(view), kVgViewStatusDone);
        ASSERT_EQ(VgFile_Close(file), kVgSuccess);
        const size_t bytes = ReadFileBytes(path).size();
        // At least ten bufferfuls, so reading in small pieces or asking again for each record
        // would stand out clearly against the limits below.
        ASSERT_GT(bytes, 40000u);

        // No stream is given, only the path; the storage opens the file itself.
        const TVgUnixStorageData data = {nullptr, path.c_str()};
        TVgObject storage = ZmObject_New(counted, &data);
        ASSERT_NE(storage, nullptr);
        ASSERT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
        // Cleared after the file was written and just before it is opened, so the counts cover
        // this one reading.
        gClassCalls.clear();
        ASSERT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess);
        TVgObject read = VgFile_ReadObject(file);
        ASSERT_NE(read, nullptr);
        uint32_t readVertices = 0;
        EXPECT_EQ(VgMesh_GetNumVertices(read, &readVertices), kVgSuccess);
        EXPECT_EQ(readVertices, vertices);
        EXPECT_TRUE(VgFile_IsEndOfFile(file));
        ASSERT_EQ(VgFile_Close(file), kVgSuccess);
        EXPECT_LE(gClassCalls['stsz'], 1) << "size queries";
        // One call for each bufferful and a few to spare: a file of 41,000 bytes may take 10 + 3 =
        // 13. Calls that fetched one record at a time would run into the thousands.
        EXPECT_LE(gClassCalls['strd'], (int)(bytes / 4096) + 3) << "reads of " << bytes << " bytes";
        // Counted together, since each of these could slip in once per record if positions were
        // asked of the file instead of being kept by the storage.
        EXPECT_LE(gClassCalls['stsk'] + gClassCalls['sttl'] + gClassCalls['stef'], 3) << "seeks, tells and end tests";
        for (TVgObject o : {read, storage, writing, file, view}) VgObject_Dispose(o);
    }
    VgObject_Dispose(mesh);
    // Only after the loop, when the storages of this class are gone in both forms.
    ZiObjectHierarchy_UnregisterClass(counted);
}
