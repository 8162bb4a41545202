/*
 * The file object and the file header through the exports: the header's
 * bytes as written and how a reader tells the three forms apart, open,
 * close, cancel and the idle method, the writing pass, the export checks,
 * and failed allocations while opening and closing.
 */
#include "IOTest.h"

#include "IO/Header.h"
#include "IO/ReadState.h"
#include "IO/WriteState.h"
#include "Object/Storage/Storage.h"
#include "Object/String.h"
#include "VG3D.h"

#include <functional>

namespace {

// Runs a file object over an in-memory storage through the exported calls, then compares the
// bytes, answers, posted errors and private state that result. The fixture attaches one closed
// file to one empty storage before each test; tests open it, write or read, and close it, and many
// reopen the same pair for the next case. Storage contents are replaced only between a close and
// the next open. Idle methods defined between the tests cancel or dispose a file from inside a
// running call. Later tests make allocations or the storage itself fail, and check what the file
// holds afterwards.
class FileTest : public IOTest {
public:
    void SetUp() override {
        IOTest::SetUp();
        storage = VgMemoryStorage_New(nullptr, 0);
        file = VgFile_New();
        ASSERT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
    }
    // The file goes before the storage it is attached to, and both before the base fixture is torn
    // down. The null checks matter because a test may dispose of its file itself; it must then set
    // the member to null, or the file would be disposed of twice.
    void TearDown() override {
        if (file) VgObject_Dispose(file);
        if (storage) VgObject_Dispose(storage);
        IOTest::TearDown();
    }
    /* Writes a file with only its header and answers the bytes. */
    Bytes WriteEmpty(TVgFileMode mode) {
        // These are EXPECT checks because an ASSERT returns without a value, which a function
        // answering bytes cannot do. A failed open therefore still runs on to the close, and the
        // caller gets whatever the storage holds.
        EXPECT_EQ(VgFile_OpenWrite(file, mode), kVgSuccess);
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
        // The bytes are taken after the close, when the header has reached the storage. The file
        // is left closed, so a caller can open it again at once, in the same or another mode.
        return StorageBytes(storage);
    }
    // The ASSERT returns from this helper alone, so the calling test goes on after a failure here.
    // Callers use it while the file is closed.
    void SetContents(const Bytes &bytes) {
        ASSERT_EQ(VgMemoryStorage_Set(storage, bytes.data(), (uint32_t)bytes.size()), kVgSuccess);
    }

    TVgObject storage = nullptr;
    TVgObject file = nullptr;
};

/* The header ----------------------------------------------------------------------------------------- */

TEST_F(FileTest, AWrittenHeaderHasTheBytesWorkedByHand) {
    // Worked by hand: four bytes of type, the data size 16, major version 1 and minor version 5 as
    // two 16-bit halves, the mode 3 as a 32-bit word, and eight zero bytes where no table of
    // contents is named. That is 4 + 4 + 16 = 24 bytes.
    Bytes expected = {'V', 'G', 'S', 'C', 0, 0, 0, 16, 0, 1, 0, 5, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(WriteEmpty(kVgFileModeStream | kVgFileModeDatabase), expected) << "big-endian, mode 3, no TOC";
    // Byte 15 is the lowest byte of the big-endian mode word at bytes 12 to 15, so this turns mode
    // 3 into mode 0 and leaves the rest of the expectation as it was.
    expected[15] = 0;
    EXPECT_EQ(WriteEmpty(kVgFileModeNormal), expected) << "a normal file with nothing to list writes no TOC";
}

TEST_F(FileTest, TheTextHeaderNamesItsTableOfContentsWithTheAutomaticLabels) {
    // The order of the two calls matters. The labels come from one running counter: this file uses
    // 0 in its header and 1 for its table, so the stream file after it starts at 2. Another
    // labelled write before this line would shift both expectations.
    EXPECT_EQ(ToString(WriteEmpty(kVgFileModeText)), "VgSceneFile ( 1 5 Normal tableofcontents0> )\n\t")
        << "after a fresh start";
    EXPECT_EQ(ToString(WriteEmpty(kVgFileModeText | kVgFileModeStream)),
              "VgSceneFile ( 1 5 Stream \n\t\ttableofcontents2> )\n\t")
        << "the counter goes on across files (the first file's TOC took 1)";
}

TEST_F(FileTest, ReadingTellsTheThreeFormsApartByTheFirstObject) {
    Bytes bigEndian = {'V', 'G', 'S', 'C', 0, 0, 0, 16, 0, 1, 0, 9, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    // The same layout with each field in little-endian order. The two version halves are swapped
    // separately, so major 2 still comes before minor 7 and the version reads as 0x20007, not
    // 0x70002.
    Bytes littleEndian = {'C', 'S', 'G', 'V', 16, 0, 0, 0, 2, 0, 7, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The size field says 20 instead of 16, and four bytes of 9 follow the known fields. A reader
    // has to step over them by the size given, or it would take them for the start of another
    // object.
    Bytes longer = {'V', 'G', 'S', 'C', 0, 0, 0, 20, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9};
    struct Case {
        const char *what;
        Bytes bytes;
        TVgFileMode mode;
        TVgFileVersion version;
        uint32_t primType;
    } cases[] = {
        {"big-endian", bigEndian, 2, 0x10009, kSwapped},
        {"host order", littleEndian, 1, 0x20007, kHost},
        {"longer data", longer, 0, 0x10000, kSwapped},
        {"text", ToBytes("  # a comment\n\tVgSceneFile ( 1 5 Stream | Database\n tableofcontents0> )\n"), 7, 0x10005,
         kText},
        {"text in lower case", ToBytes("vgscenefile(2 0 Normal x>)"), 4, 0x20000, kText},
    };
    for (const Case &c : cases) {
        SetContents(c.bytes);
        log->Clear();
        // 99 lies outside the valid modes 0 to 7, so a call that succeeded without storing a mode
        // would fail the comparison in each case.
        TVgFileMode mode = 99;
        ASSERT_EQ(VgFile_OpenRead(file, &mode), kVgSuccess) << c.what;
        EXPECT_EQ(mode, c.mode) << c.what;
        TVgFileVersion version = 0;
        EXPECT_EQ(VgFile_GetVersion(file, &version), kVgSuccess);
        EXPECT_EQ(version, c.version) << c.what;
        EXPECT_EQ(ZiFile_GetPrivate(file)->primType, c.primType) << c.what;
        // Each case holds a header and nothing else. For the longer data the answer also shows
        // that the four extra bytes are not offered as a next object.
        EXPECT_TRUE(VgFile_IsEndOfFile(file)) << c.what;
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
        // The comparison gives the expected answer itself: true for the one case with longer data
        // and false for the others, so a skip reported for a well-formed header fails too. The log
        // was cleared at the top of the loop, so an earlier case's warning cannot count.
        EXPECT_EQ(PostedWarning(kVgWarningObjectSkipped, "Skipping for safety!"), c.bytes == longer)
            << c.what << ": only the longer data is skipped";
    }
}

TEST_F(FileTest, AFileWithoutAHeaderFailsToOpenAndStaysClosed) {
    Bytes tocFirst = {' ', 'c', 'o', 't', 0, 0, 0, 0}; /* 'toc ' in host order */
    // The size field says 8, which has room for the version and the mode but not for the eight
    // bytes after them. The type is right, so it is the length of the data that makes this header
    // fail.
    Bytes shortData = {'V', 'G', 'S', 'C', 0, 0, 0, 8, 0, 1, 0, 5, 0, 0, 0, 0};
    struct Case {
        const char *what;
        Bytes bytes;
    } cases[] = {{"another format", ToBytes("GIF89a, not a scene")},
                 {"empty", {}},
                 {"another class first", tocFirst},
                 {"header data too short", shortData},
                 {"text cut short", ToBytes("VgSceneFile ( 1 ")}};
    for (const Case &c : cases) {
        SetContents(c.bytes);
        log->Clear();
        EXPECT_EQ(VgFile_OpenRead(file, nullptr), kVgFailure) << c.what;
        EXPECT_TRUE(PostedError(kVgErrorNoFileHeader, "No header")) << c.what;
        // Started as true so that the false expected below must have been stored by the call. The
        // same is done wherever a test expects a closed file.
        TVgBoolean open = kVgTrue;
        EXPECT_EQ(VgFile_IsOpen(file, &open), kVgSuccess);
        EXPECT_FALSE(open) << c.what;
        EXPECT_FALSE(ZiStorage_IsOpen(storage)) << c.what;
        TVgFilePrivate *f = ZiFile_GetPrivate(file);
        // A failed open has to undo what it had built by then. A header, read state or table of
        // contents left here would still be attached when the next case opens the same file
        // object.
        EXPECT_TRUE(f->header == nullptr && f->readState == nullptr && f->tocList.count == 0) << c.what;
    }
}

TEST_F(FileTest, WrittenFilesReadBackWithTheirModeInEveryForm) {
    // Modes 0 to 7 are all the combinations of the stream, database and text bits. Each turn
    // writes and reads with the same file object, so a mode kept from the turn before would show
    // up as a wrong answer.
    for (TVgFileMode mode = 0; mode <= 7; ++mode) {
        WriteEmpty(mode);
        TVgFileMode read = 99;
        ASSERT_EQ(VgFile_OpenRead(file, &read), kVgSuccess) << mode;
        EXPECT_EQ(read, mode);
        TVgFileMode got = 0;
        EXPECT_EQ(VgFile_GetMode(file, &got), kVgSuccess);
        EXPECT_EQ(got, mode);
        EXPECT_TRUE(VgFile_IsEndOfFile(file)) << "only the header";
        EXPECT_EQ(VgFile_ReadObject(file), nullptr);
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
    }
}

/* Open, close, cancel ----------------------------------------------------------------------------- */

TEST_F(FileTest, OpeningChecksItsStorageAndMode) {
    log->Clear();
    // 8 is the lowest bit above the three mode bits, so this is the smallest mode to be refused,
    // and 7 on the open below is the largest to be taken. The refused call must leave the file
    // closed for that open to succeed.
    EXPECT_EQ(VgFile_OpenWrite(file, 8), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorInvalidParameter, "File mode contains unknown mask"));
    ASSERT_EQ(VgFile_OpenWrite(file, 7), kVgSuccess);
    // 26 is 2 + 8 + 16, three flags of the storage's own mode word. They are separate from the
    // file mode 7 given to the open, which the file translates for its storage.
    EXPECT_EQ(ZiStorage_GetPrivate(storage)->storageMode, 26u) << "write, text and stream";
    // Neither this open nor the storage change below may disturb the open that is running: the
    // close after them still succeeds.
    EXPECT_EQ(VgFile_OpenRead(file, nullptr), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorFileAlreadyOpen, "File is open"));
    EXPECT_EQ(VgFile_SetStorage(file, nullptr), kVgFailure);
    EXPECT_EQ(VgFile_Close(file), kVgSuccess);

    TVgObject bare = VgFile_New();
    log->Clear();
    EXPECT_EQ(VgFile_OpenRead(bare, nullptr), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorStorageOpenFailed, "ZrFile_Open"));
    EXPECT_EQ(VgFile_OpenWrite(bare, 0), kVgFailure);
    TVgBoolean open = kVgTrue;
    VgFile_IsOpen(bare, &open);
    EXPECT_FALSE(open);
    VgObject_Dispose(bare);
}

TEST_F(FileTest, AStorageServesOneFileAndStaysWithItsOwn) {
    TVgObject other = VgFile_New();
    uint32_t references = ZiShared_GetReferenceCount(storage);
    log->Clear();
    // The storage is closed here and yet refused, because being attached to a file is enough. The
    // count compared below shows that the refused call kept no reference of its own.
    EXPECT_EQ(VgFile_SetStorage(other, storage), kVgFailure);
    EXPECT_TRUE(log->HasError(kVgErrorStorageIsOpen));
    EXPECT_EQ(ZiShared_GetReferenceCount(storage), references);
    TVgObject second = VgMemoryStorage_New(nullptr, 0);
    ASSERT_EQ(VgFile_SetStorage(other, second), kVgSuccess);
    EXPECT_EQ(VgFile_SetStorage(file, second), kVgFailure) << "taken by the other file";
    TVgObject held = nullptr;
    ASSERT_EQ(VgFile_GetStorage(file, &held), kVgSuccess);
    EXPECT_EQ(held, storage) << "the file keeps its own";
    // The getter hands out a reference that the caller must give back. Without this the count
    // compared below would be one higher than expected, since the file gives up its own reference
    // when it takes the second storage.
    VgObject_Dispose(held);
    ASSERT_EQ(VgFile_SetStorage(other, nullptr), kVgSuccess);
    ASSERT_EQ(VgFile_SetStorage(file, second), kVgSuccess) << "released by the other, taken here";
    EXPECT_EQ(ZiShared_GetReferenceCount(storage), references - 1);
    // Giving the file its first storage back detaches the second one, so that the test's reference
    // to it can be dropped below and the teardown finds the pair it set up.
    ASSERT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
    VgObject_Dispose(second);
    VgObject_Dispose(other);
}

TEST_F(FileTest, TheReadingCallsAnswerByTheOpenAndReadStates) {
    log->Clear();
    // The two end-of-data answers differ by state: a closed file says true, so a loop that reads
    // until the end stops, while a file open for writing says false below. Both post an error, and
    // the posts tell the two states apart.
    EXPECT_TRUE(VgFile_IsEndOfData(file));
    EXPECT_TRUE(PostedError(kVgErrorFileNotOpen, "File not open"));
    EXPECT_TRUE(VgFile_IsEndOfFile(file));
    ASSERT_EQ(VgFile_OpenWrite(file, 0), kVgSuccess);
    log->Clear();
    EXPECT_FALSE(VgFile_IsEndOfData(file));
    EXPECT_TRUE(PostedError(kVgErrorNotReading, "File is not open for reading"));
    EXPECT_EQ(VgFile_ReadObject(file), nullptr);
    EXPECT_FALSE(VgFile_IsEndOfContainer(file, nullptr));
    // Type 0 is refused as a type, with its own error, although the file has no read state either.
    // The log has been collecting since it was cleared above, so each check below looks for its
    // text among the posts of several calls.
    EXPECT_FALSE(VgFile_IsNextObjectOfType(file, 0));
    EXPECT_TRUE(PostedError(kVgErrorInvalidObjectType, "VgFile_GetNextObjectIsType"));
    EXPECT_EQ(VgFile_GetNextObjectType(file), 0);
    EXPECT_TRUE(PostedError(kVgErrorNotReading, "No read state in file"));
    EXPECT_EQ(VgFile_Close(file), kVgSuccess);
}

TEST_F(FileTest, CloseIsRefusedDuringAWritingPassAndCancelNeedsAClose) {
    ASSERT_EQ(VgFile_OpenWrite(file, 0), kVgSuccess);
    ASSERT_EQ(VgFile_StartWrite(file), kVgSuccess);
    log->Clear();
    EXPECT_EQ(VgFile_StartWrite(file), kVgFailure);
    EXPECT_TRUE(log->HasError(kVgErrorFileAlreadyWriting));
    // A close during a pass must change nothing: the file is still open and the pass can still be
    // ended normally below. Only after that does a second end answer an error.
    EXPECT_EQ(VgFile_Close(file), kVgFailure);
    EXPECT_TRUE(log->HasError(kVgErrorFileIsWriting));
    EXPECT_TRUE(ZiFile_IsOpen(file)) << "the file stays open";
    EXPECT_EQ(VgFile_EndWrite(file), (TVgViewStatus)kVgViewStatusDone);
    EXPECT_EQ(VgFile_EndWrite(file), (TVgViewStatus)kVgViewStatusError) << "no pass is active";
    ASSERT_EQ(VgFile_StartWrite(file), kVgSuccess);
    EXPECT_EQ(VgFile_Cancel(file), kVgSuccess);
    EXPECT_EQ(VgFile_Cancel(file), kVgSuccess) << "a second cancel does nothing";
    // The cancel does not end the pass by itself. The caller still makes its closing call, which
    // answers cancelled instead of done, and the write state is gone after it.
    EXPECT_EQ(VgFile_EndWrite(file), (TVgViewStatus)kVgViewStatusCancelled);
    EXPECT_EQ(ZiFile_GetWriteState(file), nullptr);
    TVgBoolean open = kVgFalse;
    VgFile_IsOpen(file, &open);
    EXPECT_TRUE(open) << "a cancelled file must still be closed";
    EXPECT_EQ(VgFile_Close(file), kVgSuccess);
    VgFile_IsOpen(file, &open);
    EXPECT_FALSE(open);
    log->Clear();
    EXPECT_EQ(VgFile_Cancel(file), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorFileNotOpen, "File not open"));
}

/* A cancel stops what is still to be written; what was written before it
 * stays in the file when the storage is closed, as after any close, and
 * reads back. */
TEST_F(FileTest, ClosingACancelledFileKeepsWhatWasWrittenBeforeTheCancel) {
    for (TVgFileMode mode : {kVgFileModeNormal, kVgFileModeText}) {
        SCOPED_TRACE(mode == kVgFileModeText ? "text" : "binary");
        // The second turn opens the file object that was cancelled in the first and writes to it
        // with success, so a cancel lasts only until the file is closed and opened again.
        ASSERT_EQ(VgFile_OpenWrite(file, mode), kVgSuccess);
        ASSERT_EQ(VgUns32_Write(0xDEADBEEF, file), kVgSuccess);
        ASSERT_EQ(VgString_Write("before the cancel", file), kVgSuccess);
        ASSERT_EQ(VgFile_Cancel(file), kVgSuccess);
        log->Clear();
        EXPECT_EQ(VgUns32_Write(7, file), kVgFailure) << "nothing more is written";
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
        EXPECT_FALSE(ZiStorage_IsOpen(storage));

        ASSERT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess);
        uint32_t value = 0;
        // The read is given no buffer size, so the array has to be larger than any string it
        // meets. The null argument after it is the optional length.
        char text[1024] = {};
        EXPECT_EQ(VgUns32_Read(&value, file), kVgSuccess);
        EXPECT_EQ(VgString_Read(text, nullptr, file), kVgSuccess);
        EXPECT_EQ(value, 0xDEADBEEFu);
        EXPECT_STREQ(text, "before the cancel");
        EXPECT_EQ(VgUns32_Read(&value, file), kVgFailure) << "the write after the cancel is not there";
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
    }
}

/* However the view's writing loop ends early, the file's pass ends with
 * it and the file closes; a start another view is refused leaves the
 * running pass alone. */
TEST_F(FileTest, AWritingLoopEndedEarlyLetsItsFileCloseAndARefusedStartCancelsNothing) {
    TVgPointData at = {{1, 2, 3}, nullptr};
    TVgObject point = VgPoint_New(&at), other = VgView_New();
    struct Case {
        const char *what;
        // The view is passed by reference so that the case that disposes of it can set the
        // caller's handle to null, which the cleanup loop then skips.
        std::function<void(TVgObject &view, TVgObject file)> act;
        bool written; /* the point reads back */
    };
    const Case cases[] = {
        {"the view cancels", [](TVgObject &view, TVgObject) { EXPECT_EQ(VgView_Cancel(view), kVgSuccess); }, false},
        {"the view starts writing again", [](TVgObject &view, TVgObject file) { VgView_StartWriting(view, file); },
         false},
        {"the view goes",
         [](TVgObject &view, TVgObject) {
             VgObject_Dispose(view);
             view = nullptr;
         },
         false},
        {"another view is refused",
         [&](TVgObject &, TVgObject file) {
             log->Clear();
             EXPECT_EQ(VgView_StartWriting(other, file), kVgFailure);
             EXPECT_TRUE(log->HasError(kVgErrorFileAlreadyWriting));
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own storage, file and view, because three of the four end the pass in
        // a different way and one destroys its view.
        TVgObject out = VgMemoryStorage_New(nullptr, 0), written = VgFile_New(), view = VgView_New();
        ASSERT_EQ(VgFile_SetStorage(written, out), kVgSuccess);
        ASSERT_EQ(VgFile_OpenWrite(written, kVgFileModeNormal), kVgSuccess);
        ASSERT_EQ(VgView_StartWriting(view, written), kVgSuccess);
        c.act(view, written);
        if (c.written) {
            EXPECT_EQ(VgObject_Submit(point, view), kVgSuccess);
            EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusDone) << "the running pass was not cancelled";
        }
        // A close is refused while a pass is active, so this success is what shows that the pass
        // ended together with the view's loop.
        EXPECT_EQ(VgFile_Close(written), kVgSuccess);
        TVgBoolean open = kVgTrue;
        VgFile_IsOpen(written, &open);
        EXPECT_FALSE(open);
        if (c.written) {
            EXPECT_EQ(VgFile_OpenRead(written, nullptr), kVgSuccess);
            TVgObject read = VgFile_ReadObject(written);
            EXPECT_EQ(VgObject_GetLeafType(read), kVgGeometryTypePoint);
            if (read) VgObject_Dispose(read);
        } else {
            EXPECT_EQ(VgFile_OpenWrite(written, kVgFileModeNormal), kVgSuccess) << "the file can be opened again";
        }
        EXPECT_EQ(VgFile_Close(written), kVgSuccess);
        for (TVgObject o : {view, written, out})
            if (o) VgObject_Dispose(o);
    }
    VgObject_Dispose(other);
    VgObject_Dispose(point);
}

TEST_F(FileTest, DisposingAFileDuringAWritingPassAbandonsItsStates) {
    ASSERT_EQ(VgFile_OpenWrite(file, kVgFileModeText), kVgSuccess);
    ASSERT_EQ(VgFile_StartWrite(file), kVgSuccess);
    // The count is taken with the pass running, so the difference of one checked below is the
    // file's hold on its storage and nothing that the pass added earlier.
    uint32_t references = ZiShared_GetReferenceCount(storage);
    VgObject_Dispose(file);
    file = nullptr;
    EXPECT_FALSE(ZiStorage_IsOpen(storage));
    EXPECT_EQ(ZiShared_GetReferenceCount(storage), references - 1);
    // An attached storage is refused by other files, so a stale attachment to the disposed file
    // would make this storage unusable for good.
    EXPECT_EQ(ZiStorage_GetPrivate(storage)->attachment, nullptr);
}

/* An idle method that cancels the file from inside a transfer, and checks
 * that the states the running call uses are still there. */
struct IdleProbe {
    TVgObject file = nullptr;
    int calls = 0;
    bool statesDuringCancel = false;
    bool fail = false;
};

// The probe arrives through the data pointer registered with the method. A successful return after
// the cancel separates the two ways to stop a transfer: here the cancel call does it, while with
// fail set the method cancels nothing and its failure answer does.
TVgStatus CancellingIdle(TVgObject file, const void *data) {
    IdleProbe *probe = (IdleProbe *)data;
    ++probe->calls;
    if (probe->fail) return kVgFailure;
    VgFile_Cancel(file);
    // Looked at straight after the cancel, while the write that called this method is still on the
    // stack and will use the state again when the method returns.
    probe->statesDuringCancel = ZiFile_GetPrivate(file)->writeState != nullptr;
    return kVgSuccess;
}

TEST_F(FileTest, ACancelFromTheIdleMethodFreesTheStatesOnlyWhenTheRunningCallReturns) {
    IdleProbe probe;
    ASSERT_EQ(VgFile_SetIdleMethod(file, CancellingIdle, &probe), kVgSuccess);
    ASSERT_EQ(VgFile_OpenWrite(file, 0), kVgSuccess);
    // 5,000 bytes are enough for the transfer to call the idle method. The count of exactly one
    // below shows that the cancel stopped the transfer at that first call.
    Bytes data(5000, 1);
    log->Clear();
    EXPECT_EQ(VgRawData_Write(data.data(), 5000, file), kVgFailure) << "the cancel ends the transfer";
    EXPECT_EQ(probe.calls, 1);
    EXPECT_TRUE(probe.statesDuringCancel) << "not freed under the running call";
    EXPECT_EQ(ZiFile_GetWriteState(file), nullptr) << "freed when it returned";
    EXPECT_TRUE(ZiFile_IsCancelled(file));
    EXPECT_EQ(VgUns32_Write(1, file), kVgFailure);
    EXPECT_EQ(VgFile_Close(file), kVgSuccess);

    // The probe is assigned in place and not replaced, because the file still holds its address
    // from the registration above. The call count starts again at zero and the method now answers
    // failure.
    probe = IdleProbe{file, 0, false, true};
    ASSERT_EQ(VgFile_OpenWrite(file, 0), kVgSuccess);
    EXPECT_EQ(VgRawData_Write(data.data(), 5000, file), kVgFailure) << "an idle method answering failure cancels";
    EXPECT_TRUE(ZiFile_IsCancelled(file));
    EXPECT_EQ(VgFile_Close(file), kVgSuccess);
}

/* The primitive exports -------------------------------------------------------------------------- */

TEST_F(FileTest, ThePrimitiveExportsCheckTheirArgumentsThenTheFileState) {
    TVgObject string = ZiCString_New("no file");
    uint32_t value = 0;
    // The rows fix the order of the checks. With both arguments wrong, the string read reports its
    // null data but the number read reports its file. The null point and comment are reported
    // although the file is closed, so the arguments are checked before the state.
    ExpectEachFailsWithItsPost({
        {"string data first", [&] { return VgString_Read(nullptr, nullptr, string); }, kVgErrorParameterNULL, "data"},
        {"uns32 file first", [&] { return VgUns32_Read(nullptr, string); }, kVgErrorInvalidObject, "file"},
        {"a NULL point", [&] { return VgRationalPoint3D_Write(nullptr, file); }, kVgErrorParameterNULL, "point3D"},
        {"a NULL comment", [&] { return VgComment_Write(nullptr, file); }, kVgErrorParameterNULL, "comment"},
        {"a closed file", [&] { return VgUns32_Read(&value, file); }, kVgErrorFileNotOpen, "File not open"},
        {"a closed file's write", [&] { return VgUns32_Write(1, file); }, kVgErrorFileNotOpen, "File not open"},
    });
    ASSERT_EQ(VgFile_OpenWrite(file, 0), kVgSuccess);
    log->Clear();
    EXPECT_EQ(VgUns32_Read(&value, file), kVgFailure);
    EXPECT_TRUE(PostedError(kVgErrorNotReading, "File is not open for reading"));
    // Taken while the file is open, before the header's 24 bytes show in the storage. The size
    // after the close must be exactly 24 more, which leaves no room for anything from the comment
    // or the line break.
    uint32_t before = (uint32_t)StorageBytes(storage).size();
    EXPECT_EQ(VgComment_Write("binary files take no comments", file), kVgSuccess);
    EXPECT_EQ(VgNewLine_Write(file), kVgSuccess);
    EXPECT_EQ(VgFile_Close(file), kVgSuccess);
    EXPECT_EQ(StorageBytes(storage).size(), before + 24) << "the header alone";

    WriteEmpty(0);
    ASSERT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess);
    log->Clear();
    EXPECT_EQ(VgUns32_Write(7, file), kVgFailure) << "a file open for reading takes no writes";
    EXPECT_TRUE(PostedError(kVgErrorFileNotWritable, "File is not open for writing"));
    EXPECT_EQ(VgUns32_Read(&value, file), kVgFailure) << "nothing after the header";
    EXPECT_EQ(VgFile_Close(file), kVgSuccess);
    EXPECT_EQ(StorageBytes(storage).size(), 24u);
    VgObject_Dispose(string);
}

/* Comments and line breaks belong to the text form: a binary file takes
 * them in either direction and stays as it was; a text file open for
 * reading refuses them, since they would land in the file being read. */
TEST_F(FileTest, CommentsAndLineBreaksLeaveABinaryFileAsItWasInEitherDirection) {
    const Bytes hostOrder = {'C', 'S', 'G', 'V', 16, 0, 0, 0, 1, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char *what;
        TVgFileMode writtenAs; /* the file written first, unless the bytes are given */
        Bytes given;
        bool reading;
        TVgStatus answer;
        const char *added; /* what the two calls add to the file */
    } cases[] = {
        {"big-endian, reading", kVgFileModeNormal, {}, true, kVgSuccess, ""},
        {"big-endian, writing", kVgFileModeNormal, {}, false, kVgSuccess, ""},
        {"host order, reading", 0, hostOrder, true, kVgSuccess, ""},
        {"text, writing", kVgFileModeText, {}, false, kVgSuccess, "# a remark\n\t"},
        {"text, reading", kVgFileModeText, {}, true, kVgFailure, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The mode in the row is ignored for the file written first when bytes are given. That is
        // how the host-order form gets in, since the files written here in binary come out
        // big-endian.
        Bytes before = c.given.empty() ? WriteEmpty(c.writtenAs) : c.given;
        SetContents(before);
        ASSERT_EQ(c.reading ? VgFile_OpenRead(file, nullptr) : VgFile_OpenWrite(file, c.writtenAs), kVgSuccess);
        if (!c.reading) {
            // Opening for writing leaves the header still to be stored. Flushing and measuring
            // again makes the header part of the starting bytes, so that what is compared later is
            // the work of the two calls alone.
            ASSERT_EQ(ZiStorage_Flush(storage), kVgSuccess);
            before = StorageBytes(storage);
        }
        log->Clear();
        EXPECT_EQ(VgComment_Write("a remark", file), c.answer);
        EXPECT_EQ(VgNewLine_Write(file), c.answer);
        if (c.answer == kVgSuccess) {
            // The first error is read only when the check has failed, because the streamed part of
            // a gtest macro is not evaluated on success. The empty list is therefore not indexed.
            EXPECT_TRUE(log->errors.empty()) << log->errors[0].code;
        } else {
            EXPECT_TRUE(PostedError(kVgErrorFileNotWritable, "File is not open for writing"));
        }
        ASSERT_EQ(ZiStorage_Flush(storage), kVgSuccess);
        Bytes after = StorageBytes(storage);
        EXPECT_EQ(after.size(), before.size() + strlen(c.added));
        // The smaller of the two sizes keeps the start of the range inside the bytes even if the
        // file had shrunk. For the text file being written, the tail is the 12 characters of the
        // remark, its line break and the tab.
        EXPECT_EQ(ToString(Bytes(after.begin() + (long)std::min(before.size(), after.size()), after.end())), c.added);
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
    }
}

TEST_F(FileTest, ValuesWrittenThroughTheExportsReadBackThroughThem) {
    for (TVgFileMode mode : {kVgFileModeNormal, kVgFileModeText}) {
        ASSERT_EQ(VgFile_OpenWrite(file, mode), kVgSuccess);
        TVgPoint3D p = {1.5f, -2, 3};
        ASSERT_EQ(VgUns32_Write(0xDEADBEEF, file), kVgSuccess);
        ASSERT_EQ(VgString_Write("scene \"one\"", file), kVgSuccess);
        ASSERT_EQ(VgPoint3D_Write(&p, file), kVgSuccess);
        ASSERT_EQ(VgFile_Close(file), kVgSuccess);
        ASSERT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess);
        uint32_t u = 0, length = 0;
        char s[1024];
        TVgPoint3D q = {};
        EXPECT_EQ(VgUns32_Read(&u, file), kVgSuccess);
        EXPECT_EQ(VgString_Read(s, &length, file), kVgSuccess);
        EXPECT_EQ(VgPoint3D_Read(&q, file), kVgSuccess);
        EXPECT_EQ(u, 0xDEADBEEF);
        EXPECT_STREQ(s, "scene \"one\"");
        // The string has 11 characters, its two quotation marks included. The text form reports
        // one more than that, though the characters compared above are the same in both forms.
        EXPECT_EQ(length, mode == kVgFileModeText ? 12u : 11u);
        EXPECT_EQ(q.x, 1.5f);
        EXPECT_EQ(q.y, -2.0f);
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
    }
}

/* Allocation failures -------------------------------------------------------------------------- */

TEST_F(FileTest, AFailedAllocationWhileOpeningOrClosingLeavesNothingBehind) {
    for (TVgFileMode mode : {kVgFileModeNormal, kVgFileModeText}) {
        Bytes big(9000, 'b');
        // Each turn fails the nth allocation, starting with the first, so the failure moves
        // through the open, the write and the close in turn. The loop ends at the first n that all
        // three calls get past.
        for (uint32_t n = 1;; ++n) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " allocation " + std::to_string(n));
            log->Clear();
            ZiMemory_FailAllocationAfter(n);
            TVgStatus opened = VgFile_OpenWrite(file, mode);
            // A write is tried only on an open file, but the close below runs even when the write
            // has failed, because the file is still open then and its states must be released by
            // the close.
            TVgStatus wrote = opened ? VgRawData_Write(big.data(), (uint32_t)big.size(), file) : (TVgStatus)kVgFailure;
            TVgStatus closed = opened ? VgFile_Close(file) : (TVgStatus)kVgFailure;
            // Switched off before the checks. The state checks that follow hold for failed and
            // successful turns alike: closed, no header, no write state, no table of contents.
            ZiMemory_FailAllocationAfter(0);
            TVgFilePrivate *f = ZiFile_GetPrivate(file);
            ASSERT_FALSE(f->isOpen);
            ASSERT_FALSE(ZiStorage_IsOpen(storage));
            ASSERT_TRUE(f->header == nullptr && f->writeState == nullptr && f->tocList.count == 0);
            if (opened && wrote && closed) break;
            ASSERT_FALSE(log->errors.empty()) << "the failure is posted";
            // Bounds the sweep: if the calls kept failing for another reason, the loop would
            // otherwise run without end.
            ASSERT_LT(n, 200u);
        }
        // The same sweep for the open for reading, over the complete file that the last turn of
        // the loop above left in the storage.
        for (uint32_t n = 1;; ++n) {
            ZiMemory_FailAllocationAfter(n);
            TVgStatus opened = VgFile_OpenRead(file, nullptr);
            ZiMemory_FailAllocationAfter(0);
            if (opened) {
                EXPECT_EQ(VgFile_Close(file), kVgSuccess);
                break;
            }
            TVgFilePrivate *f = ZiFile_GetPrivate(file);
            ASSERT_TRUE(!f->isOpen && f->header == nullptr && f->readState == nullptr && f->tocList.count == 0);
            ASSERT_FALSE(ZiStorage_IsOpen(storage));
            ASSERT_LT(n, 200u);
        }
    }
}


/* Storage write failures ------------------------------------------------------------------------ */

/* A polyline of the given number of vertices: 4 + 12 bytes a vertex. */
TVgObject NewPolyLine(uint32_t vertices) {
    std::vector<TVgVertex3D> v(vertices);
    // Value-initialised vertices have null attribute sets, so the record is its data alone: 4 + 12
    // x 2 = 28 bytes for two vertices and 4 + 12 x 400 = 4,804 for 400.
    for (uint32_t i = 0; i < vertices; ++i) v[i].point = {(float)i, (float)(i * i), 1.0f};
    TVgPolyLineData data = {vertices, v.data(), nullptr, nullptr};
    return VgPolyLine_New(&data);
}

/* A storage that cannot take what is written: a caller's block of 256
 * bytes that a record does not fit in, and the always-full device. Every
 * case writes one small and one large polyline in one pass. */
TEST_F(FileTest, AStorageWriteFailureEndsThePassInErrorAndFailsTheClose) {
    unsigned char block[256];
    struct Case {
        const char *what;
        // A function and not a storage, so that each case starts with an empty storage of its own.
        // The three block cases share the same 256 bytes, which is why their writers and storages
        // are gone before the next case begins.
        std::function<TVgObject()> storage;
        TVgFileMode mode;
    };
    const Case cases[] = {
        {"256-byte block, normal", [&] { return VgMemoryStorage_NewBuffer(block, 0, sizeof block); }, kVgFileModeNormal},
        {"256-byte block, stream", [&] { return VgMemoryStorage_NewBuffer(block, 0, sizeof block); }, kVgFileModeStream},
        {"256-byte block, text", [&] { return VgMemoryStorage_NewBuffer(block, 0, sizeof block); }, kVgFileModeText},
        {"/dev/full, normal", [] { return VgUnixPathStorage_New("/dev/full"); }, kVgFileModeNormal},
        {"/dev/full, text", [] { return VgUnixPathStorage_New("/dev/full"); }, kVgFileModeText},
    };
    TVgObject small = NewPolyLine(2), large = NewPolyLine(400);
    TVgObject view = VgView_New();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TVgObject out = c.storage();
        TVgObject writer = VgFile_New();
        ASSERT_TRUE(out && writer);
        ASSERT_EQ(VgFile_SetStorage(writer, out), kVgSuccess);
        ASSERT_EQ(VgFile_OpenWrite(writer, c.mode), kVgSuccess);
        ASSERT_EQ(VgView_StartWriting(view, writer), kVgSuccess);
        VgObject_Submit(small, view);
        // The submits' answers are not checked, because buffering decides when the failure is
        // noticed. What must hold is the status of the whole pass.
        VgObject_Submit(large, view);
        EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusError);
        /* the failure stays with the file: a later pass that fits fails too */
        ASSERT_EQ(VgView_StartWriting(view, writer), kVgSuccess);
        VgObject_Submit(small, view);
        EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusError);
        EXPECT_EQ(VgFile_Close(writer), kVgFailure);
        EXPECT_TRUE(PostedError(kVgErrorStorageReadWriteFailed, "While writing"));
        VgObject_Dispose(writer);
        VgObject_Dispose(out);
    }
    /* What fits the block is written and read back. */
    TVgObject out = VgMemoryStorage_NewBuffer(block, 0, sizeof block), writer = VgFile_New();
    // Shows that the block itself can be used: the same 256 bytes take the small polyline alone,
    // in a new storage and a new file that has met no failure.
    ASSERT_EQ(VgFile_SetStorage(writer, out), kVgSuccess);
    ASSERT_EQ(VgFile_OpenWrite(writer, kVgFileModeNormal), kVgSuccess);
    ASSERT_EQ(VgView_StartWriting(view, writer), kVgSuccess);
    EXPECT_EQ(VgObject_Submit(small, view), kVgSuccess);
    EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusDone);
    EXPECT_EQ(VgFile_Close(writer), kVgSuccess);
    ASSERT_EQ(VgFile_OpenRead(writer, nullptr), kVgSuccess);
    TVgObject back = VgFile_ReadObject(writer);
    EXPECT_EQ(VgObject_GetLeafType(back), kVgGeometryTypePolyLine);
    if (back) VgObject_Dispose(back);
    EXPECT_EQ(VgFile_Close(writer), kVgSuccess);
    VgObject_Dispose(writer);
    VgObject_Dispose(out);
    VgObject_Dispose(view);
    VgObject_Dispose(large);
    VgObject_Dispose(small);
}

/* An idle method may let go of the file whose call it runs in: the call
 * goes on with the file it was given, and the file goes when it returns. */
TVgStatus DisposingIdle(TVgObject file, const void *data) {
    int *calls = (int *)data;
    // Only the first call lets go of the file, since later calls in the same transfer would
    // otherwise dispose of it again. The counter also tells the test that the method ran at all.
    if ((*calls)++ == 0) VgObject_Dispose(file);
    return kVgSuccess;
}

TEST_F(FileTest, AFileDisposedByItsOwnIdleMethodGoesWhenTheRunningCallReturns) {
    /* larger than a storage transfer, so that a read of it fills again */
    TVgObject point = NewPolyLine(2000);
    ASSERT_EQ(VgFile_OpenWrite(file, kVgFileModeNormal), kVgSuccess);
    TVgObject view = VgView_New();
    ASSERT_EQ(VgView_StartWriting(view, file), kVgSuccess);
    VgObject_Submit(point, view);
    ASSERT_EQ(VgView_EndWriting(view), kVgViewStatusDone);
    ASSERT_EQ(VgFile_Close(file), kVgSuccess);
    VgObject_Dispose(view);
    VgObject_Dispose(point);
    // The bytes are copied out so that each case reads from a storage of its own, independent of
    // the fixture's file.
    const Bytes scene = StorageBytes(storage), data(5000, 1);
    struct Case {
        const char *what;
        std::function<void(TVgObject file, int *calls)> before; /* the idle method is set after it */
        std::function<void(TVgObject file)> call;
    };
    const Case cases[] = {
        {"an open for reading", [](TVgObject, int *) {}, [](TVgObject f) { VgFile_OpenRead(f, nullptr); }},
        {"a read", [](TVgObject f, int *) { VgFile_OpenRead(f, nullptr); },
         [](TVgObject f) {
             if (TVgObject read = VgFile_ReadObject(f)) VgObject_Dispose(read);
         }},
        {"a primitive write", [](TVgObject f, int *) { VgFile_OpenWrite(f, 0); },
         [&](TVgObject f) { VgRawData_Write(data.data(), (uint32_t)data.size(), f); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TVgObject in = VgMemoryStorage_New(scene.data(), (uint32_t)scene.size()), doomed = VgFile_New();
        ASSERT_EQ(VgFile_SetStorage(doomed, in), kVgSuccess);
        int calls = 0;
        c.before(doomed, &calls);
        // Registered after the preparing step, because the method would otherwise already dispose
        // of the file during the open that the read and write cases need first.
        ASSERT_EQ(VgFile_SetIdleMethod(doomed, DisposingIdle, &calls), kVgSuccess);
        c.call(doomed);
        EXPECT_GE(calls, 1) << "the idle method ran";
        EXPECT_TRUE(ZiObject_WasDisposed(doomed)) << "the file went when the call returned";
        // The one reference left is the test's own. The file is not closed by hand here, so its
        // destruction must have released the storage.
        EXPECT_EQ(ZiShared_GetReferenceCount(in), 1u) << "and let go of its storage";
        if (!ZiObject_WasDisposed(doomed)) VgObject_Dispose(doomed);
        VgObject_Dispose(in);
    }
}

}  // namespace
