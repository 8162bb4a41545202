/*
 * Scenes read into the viewer and written back: memory blocks and file
 * handles, the view hints of a file (cameras, clear colour, dimensions), a
 * file that holds nothing, and the size a write needs against the bytes it
 * writes.
 */
#include "ViewerFixture.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <random>
#include <string>

namespace {

using ViewerFile = ViewerTest;

/* Whether the core writes the object yet: more than a bare header. */
bool CoreWrites(TVgObject object) { return WriteScene({object}).size() > WriteScene({}).size(); }

// GTEST_SKIP returns from the function it stands in, so the macro belongs directly in a test body
// or a SetUp that returns void, not in a helper that returns a value. The argument is evaluated
// once and also printed as text, so an expression that makes a new object, such as
// Own(NewBox(...)), may be passed.
#define SKIP_UNLESS_WRITTEN(object) \
    if (!CoreWrites(object)) GTEST_SKIP() << "the core has no file methods for " #object " yet"

// The loop ends when the core sets the position to null. Nested groups are not entered: a group
// inside the group counts as one, whatever it holds.
uint32_t GroupCount(TVgObject group) {
    uint32_t count = 0;
    TVgGroupPosition position = nullptr;
    for (VgGroup_GetFirstPosition(group, &position); position; VgGroup_GetNextPosition(group, &position)) ++count;
    return count;
}

// The three hints differ on purpose: a camera at z = 10, an orthographic camera with the blue
// clear colour, and a camera at x = 10. The coordinate that reads 10 therefore tells which camera
// is in view.
TEST_F(ViewerFile, HintsOfTwoCamerasGiveTwoModelCamerasAndAnOrthographicOneIsIgnored) {
    TVgObject first = Own(NewCamera({0, 0, 10})), second = Own(NewCamera({10, 0, 0}));
    TVgCameraData orthoData{{{0, 0, 5}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}};
    TVgOrthographicCameraData ortho{orthoData, -1, 1, 1, -1};
    TVgObject orthographic = Own(VgOrthographicCamera_New(&ortho));
    TVgColorARGB blue{1, 0, 0, 1};
    TVgObject box = Own(NewBox({0, 0, 0}, 1, 1, 1));
    SKIP_UNLESS_WRITTEN(Own(NewHints(first)));
    SKIP_UNLESS_WRITTEN(box);
    // The clear colour sits on the hints whose camera is ignored. A blue background thus shows
    // that the rest of those hints is still used, and that the later hints without a colour do not
    // reset it.
    std::vector<unsigned char> scene =
        WriteScene({Own(NewHints(first)), Own(NewHints(orthographic, &blue)), Own(NewHints(second)), box});
    ASSERT_FALSE(scene.empty());
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    ASSERT_EQ(VgWinViewerUseData(viewer, scene.data(), (uint32_t)scene.size()), kVgSuccess);
    uint32_t count = 0;
    VgWinViewerGetCameraCount(viewer, &count);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(ViewCamera(viewer).cameraData.placement.cameraLocation.z, 10.0f) << "the first model camera is put in";
    TVgColorARGB background{};
    VgWinViewerGetBackgroundColor(viewer, &background);
    EXPECT_EQ(background.b, 1.0f) << "the clear colour of the hints becomes the background";
    EXPECT_EQ(background.r, 0.0f);
    // Camera numbers start at 1, so with two model cameras 1 and 2 are valid, while 0 and 3 are
    // refused on either side of the range.
    EXPECT_EQ(VgWinViewerSetCameraNumber(viewer, 2), kVgSuccess);
    EXPECT_EQ(ViewCamera(viewer).cameraData.placement.cameraLocation.x, 10.0f);
    EXPECT_EQ(VgWinViewerSetCameraNumber(viewer, 3), kVgFailure);
    EXPECT_EQ(VgWinViewerSetCameraNumber(viewer, 0), kVgFailure);
    EXPECT_EQ(ViewCamera(viewer).cameraData.placement.cameraLocation.x, 10.0f) << "a refused number changes nothing";
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerFile, DrawableObjectsOfAFileFillTheModelAndTheOthersAreDropped) {
    // Despite their names the two groups are not nested. Both are empty and stand side by side in
    // the scene, with the string between them, so reading must go on past the dropped object to
    // reach the second one.
    TVgObject inner = Own(VgDisplayGroup_New()), outer = Own(VgDisplayGroup_New());
    std::vector<unsigned char> scene = WriteScene({inner, Own(VgCString_New("not drawable")), outer});
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    ASSERT_EQ(VgWinViewerUseData(viewer, scene.data(), (uint32_t)scene.size()), kVgSuccess);
    EXPECT_EQ(VgWinViewerGetState(viewer), (uint32_t)kVgViewerStateHasModel);
    TVgObject group = VgWinViewerGetGroup(viewer);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(GroupCount(group), 2u) << "the two groups, not the string";
    // The count starts at 9 so that the 0 expected below has to be written by the call and cannot
    // be left over from the initial value.
    uint32_t count = 9;
    VgWinViewerGetCameraCount(viewer, &count);
    EXPECT_EQ(count, 0u) << "the front view made for the model is not a model camera";
    EXPECT_EQ(VgWinViewerSetCameraNumber(viewer, 1), kVgFailure) << "nor can it be chosen by number";
    EXPECT_EQ(VgWinViewerGetState(viewer), (uint32_t)kVgViewerStateHasModel) << "and no undo step was armed";
    // The scene is written and read by a second viewer to tell two things apart: a camera the
    // viewer made for itself is not counted in this viewer, but once written it comes back as a
    // model camera, so the reader counts 1 where the writer counted 0.
    std::vector<unsigned char> written = WriteViewer(viewer);
    TVgWinViewer *reader = NewViewer(kVgViewerFlagActive);
    ASSERT_EQ(VgWinViewerUseData(reader, written.data(), (uint32_t)written.size()), kVgSuccess);
    VgWinViewerGetCameraCount(reader, &count);
    EXPECT_EQ(count, 1u) << "yet it is written as the view hints' camera";
    VgWinViewerDispose(reader);
    TVgObject again = VgWinViewerGetGroup(viewer);
    // The group fetched before this second read is counted again afterwards. Had the read appended
    // to it, the count would be 4, and had it put a new group in its place, the held one would no
    // longer speak for the viewer.
    ASSERT_EQ(VgWinViewerUseData(viewer, scene.data(), (uint32_t)scene.size()), kVgSuccess);
    EXPECT_EQ(GroupCount(group), 2u) << "the model group is emptied and filled again, not grown";
    EXPECT_EQ(again, group);
    // Each VgWinViewerGetGroup hands out a reference of its own, so the two calls above need two
    // disposals although both gave the same group.
    VgObject_Dispose(again);
    VgObject_Dispose(group);
    VgWinViewerDispose(viewer);
}

// A scene of view hints alone still counts as a read model: the call succeeds and the state says
// there is a model, but its group has no members. This differs from a file with nothing after its
// header, which is refused.
TEST_F(ViewerFile, HintsWithoutADrawableObjectGiveAnEmptyModel) {
    TVgObject hints = Own(NewHints(nullptr));
    SKIP_UNLESS_WRITTEN(hints);
    std::vector<unsigned char> scene = WriteScene({hints});
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    ASSERT_EQ(VgWinViewerUseData(viewer, scene.data(), (uint32_t)scene.size()), kVgSuccess);
    EXPECT_EQ(VgWinViewerGetState(viewer), (uint32_t)kVgViewerStateHasModel);
    TVgObject group = VgWinViewerGetGroup(viewer);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(GroupCount(group), 0u);
    VgObject_Dispose(group);
    VgWinViewerDispose(viewer);
}

/* What a viewer shows and holds, as far as the exports tell: the scene it
 * writes (model, view camera, lights, clear colour), its model cameras,
 * state bits, undo text, background and the pixels of its window. */
struct ViewerSnapshot {
    std::vector<unsigned char> written;
    uint32_t cameras = 0, state = 0;
    std::string undo;
    TVgColorARGB background{};
    // Stays empty when the snapshot was taken without pixels or the drawing failed. Comparing such
    // a snapshot with a full one gives a difference, so callers that leave the pixels out copy
    // them from the reference first.
    std::vector<uint32_t> pixels;

    // The background is compared byte by byte, without a tolerance, because a refused read must
    // leave the very same values and not just close ones.
    bool operator==(const ViewerSnapshot &other) const {
        return written == other.written && cameras == other.cameras && state == other.state && undo == other.undo &&
               memcmp(&background, &other.background, sizeof background) == 0 && pixels == other.pixels;
    }
};

// The pitch counts bytes, so the row is found on a byte pointer before it is read as 32-bit
// pixels. The mask drops the top byte, which is no part of the colour and would otherwise make
// equal colours compare unequal.
uint32_t PixelAt(const TZpPixels &pixels, LONG x, LONG y) {
    const uint8_t *row = static_cast<const uint8_t *>(pixels.bits) + (ptrdiff_t)y * pixels.pitch;
    return reinterpret_cast<const uint32_t *>(row)[x] & 0xFFFFFF;
}

ViewerSnapshot Snapshot(TVgWinViewer *viewer, bool withPixels = true) {
    ViewerSnapshot shot;
    shot.written = WriteViewer(viewer);
    VgWinViewerGetCameraCount(viewer, &shot.cameras);
    shot.state = VgWinViewerGetState(viewer);
    char text[64] = {};
    uint32_t length = 0;
    // The first call asks for the length alone and the second fetches the text. When there is no
    // undo step, or the text does not fit the 64 bytes, the zeroed buffer gives an empty string.
    if (VgWinViewerGetUndoString(viewer, nullptr, 0, &length) == kVgSuccess && length <= sizeof text)
        VgWinViewerGetUndoString(viewer, text, length, &length);
    shot.undo = text;
    VgWinViewerGetBackgroundColor(viewer, &shot.background);
    if (withPixels && VgWinViewerDrawContent(viewer) == kVgSuccess) {
        TZpPixels pixels{};
        if (ZpWindow_GetPixels(VgWinViewerGetWindow(viewer), &pixels))
            for (LONG y = 0; y < pixels.height; ++y)
                for (LONG x = 0; x < pixels.width; ++x) shot.pixels.push_back(PixelAt(pixels, x, y));
    }
    return shot;
}

TEST_F(ViewerFile, FileEndingAfterItsHeaderFailsAndKeepsTheModel) {
    std::vector<unsigned char> empty = WriteScene({});
    ASSERT_FALSE(empty.empty()) << "a header is written";
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    TVgObject model = UnitBoxModel();
    VgWinViewerUseGroup(viewer, model);
    // Changing the view arms an undo step. The failed reads below must keep that step, which the
    // last Undo of the test proves by succeeding.
    VgWinViewerSetCameraView(viewer, 3);
    ViewerSnapshot before = Snapshot(viewer);
    // Three kinds of bad input are refused in turn: a valid header with nothing after it, bytes
    // that are no scene at all, and a null pointer with a size of 4. One snapshot taken before
    // them serves for all three, so no refusal may leave a trace.
    EXPECT_EQ(VgWinViewerUseData(viewer, empty.data(), (uint32_t)empty.size()), kVgFailure);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW)) << "the wait cursor goes with the failed read";
    const char junk[] = "not a scene file at all";
    EXPECT_EQ(VgWinViewerUseData(viewer, junk, sizeof junk), kVgFailure);
    EXPECT_EQ(VgWinViewerUseData(viewer, nullptr, 4), kVgFailure);
    TVgObject group = VgWinViewerGetGroup(viewer);
    EXPECT_EQ(group, model) << "the model group stays";
    EXPECT_EQ(GroupCount(group), 1u) << "and keeps its box";
    if (group) VgObject_Dispose(group);
    EXPECT_TRUE(Snapshot(viewer) == before) << "model, cameras, state, undo and picture are as they were";
    EXPECT_EQ(VgWinViewerUndo(viewer), kVgSuccess) << "the undo step survives a failed read";
    VgWinViewerDispose(viewer);
}

/* A viewer holding a model of its own, its camera changed (undo armed) and
 * its lights brightened, against scenes from another viewer that are cut
 * at every length or flipped at random bits. */
class ViewerDamagedFile : public ViewerTest {
protected:
    // Builds the scene that the tests cut and flip. A skip or failed assertion here keeps the test
    // body from running, while TearDown still releases what Own has collected.
    void SetUp() override {
        ViewerTest::SetUp();
        TVgObject box = Own(NewBox({0, 0, 0}, 1, 1, 1));
        SKIP_UNLESS_WRITTEN(box);
        SKIP_UNLESS_WRITTEN(Own(NewHints(Own(NewCamera({0, 0, 5})))));
        TVgWinViewer *writer = NewViewer(kVgViewerFlagActive);
        TVgObject model = Own(VgDisplayGroup_New());
        // The written scene is made unlike the holder's in model, camera and background: a box
        // from x = 3 to 5 on grey, against a unit box at the origin on blue. Anything taken over
        // from a failed read would show in the snapshot.
        TVgObject far = NewBox({3, 0, 0}, 2, 1, 1);
        VgGroup_AddObject(model, far);
        // The group keeps a reference of its own to the box, so the one from NewBox is given up
        // here. The model itself is released in TearDown.
        VgObject_Dispose(far);
        VgWinViewerUseGroup(writer, model);
        VgWinViewerSetCameraView(writer, 6);
        TVgColorARGB grey{1, 0.5f, 0.5f, 0.5f};
        VgWinViewerSetBackgroundColor(writer, &grey);
        scene = WriteViewer(writer);
        VgWinViewerDispose(writer);
        ASSERT_FALSE(scene.empty());
    }

    /* The holder: two cameras from its own file, the second one in view. */
    TVgWinViewer *NewHolder() {
        TVgColorARGB blue{1, 0, 0, 1};
        std::vector<unsigned char> own = WriteScene({Own(NewHints(Own(NewCamera({0, 0, 10})), &blue)),
                                                     Own(NewHints(Own(NewCamera({10, 0, 0})))),
                                                     Own(NewBox({0, 0, 0}, 1, 1, 1))});
        TVgWinViewer *holder = NewViewer(kVgViewerFlagActive);
        // EXPECT is used and not ASSERT, because ASSERT returns without a value and this function
        // has to return the viewer.
        EXPECT_EQ(VgWinViewerUseData(holder, own.data(), (uint32_t)own.size()), kVgSuccess);
        // SendMessage delivers the key message but does not change the keyboard state, so Ctrl is
        // set by hand around it. It is released at once, or later key messages would also be taken
        // as Ctrl combinations.
        ZpKeyboard_SetKey(VK_CONTROL, TRUE);
        SendMessageA(VgWinViewerGetWindow(holder), WM_KEYDOWN, 'B', 0);
        ZpKeyboard_SetKey(VK_CONTROL, FALSE);
        // Choosing the second camera leaves an undo step armed, which the cut test checks in the
        // state bits. With the step armed, a failed read that dropped it would be noticed.
        VgWinViewerSetCameraNumber(holder, 2);
        return holder;
    }

    std::vector<unsigned char> scene;
};

TEST_F(ViewerDamagedFile, EveryCutLeavesTheHeldModelAsItWas) {
    TVgWinViewer *holder = NewHolder();
    // One reference snapshot serves the whole test, also after the holder is replaced, because
    // NewHolder builds its viewer from the same scene and the same steps each time.
    const ViewerSnapshot before = Snapshot(holder);
    ASSERT_EQ(before.cameras, 2u);
    ASSERT_EQ(before.state, (uint32_t)(kVgViewerStateHasModel | kVgViewerStateCanUndo));
    uint32_t refused = 0;
    // Tries the lengths from 0 up to one byte short of the whole scene. The buffer stays whole and
    // only the size passed shrinks, so a reader that ran past the size would find valid data there
    // and succeed where it should fail.
    for (size_t cut = 0; cut < scene.size(); ++cut) {
        if (VgWinViewerUseData(holder, scene.data(), (uint32_t)cut) == kVgSuccess) {
            /* The file may end where an object ends: then it is a shorter
             * scene, and the holder is made afresh. */
            VgWinViewerDispose(holder);
            // A successful read has replaced the model, so this viewer no longer matches the
            // reference snapshot and a new holder takes its place for the next cut.
            holder = NewHolder();
            continue;
        }
        ++refused;
        // Drawing and copying a 200 x 200 window means 40,000 pixels, so the picture is compared
        // at every sixteenth cut. At cut 16 the pixels are real; at cut 17 they are copied from
        // the reference, so that the comparison rests on the other fields.
        ViewerSnapshot after = Snapshot(holder, cut % 16 == 0);
        if (cut % 16 != 0) after.pixels = before.pixels;
        ASSERT_TRUE(after == before) << "a read cut at " << cut << " of " << scene.size()
                                     << " bytes changed the viewer";
    }
    EXPECT_GT(refused, scene.size() / 2) << "most cuts end inside an object";
    EXPECT_TRUE(Snapshot(holder) == before);
    ASSERT_EQ(VgWinViewerUseData(holder, scene.data(), (uint32_t)scene.size()), kVgSuccess) << "the whole file reads";
    // The state equals the model bit alone: a successful read drops the undo step that the failed
    // reads had to keep.
    EXPECT_EQ(VgWinViewerGetState(holder), (uint32_t)kVgViewerStateHasModel);
    VgWinViewerDispose(holder);
}

TEST_F(ViewerDamagedFile, FailedReadsOfFlippedFilesLeaveTheHeldModelAsItWas) {
    TVgWinViewer *holder = NewHolder();
    const ViewerSnapshot before = Snapshot(holder);
    // The fixed seed gives the same 300 flips on every run, so a failure that names a byte can be
    // repeated.
    std::mt19937 random(20240531);
    uint32_t refused = 0;
    for (int flip = 0; flip < 300; ++flip) {
        std::vector<unsigned char> damaged = scene;
        // The remainder needs a scene that is not empty, which SetUp has asserted.
        size_t at = random() % damaged.size();
        // The shift lies between 0 and 7, so exactly one bit of one byte changes and the damaged
        // copy differs from the scene in each round. With a shift of 3, for example, the byte is
        // flipped by 0x08.
        damaged[at] ^= (unsigned char)(1u << (random() % 8));
        // A flipped bit can still leave a readable scene, for instance when it falls in a number.
        // Such a read replaces the model, so the holder is built anew and the round is not counted
        // as refused.
        if (VgWinViewerUseData(holder, damaged.data(), (uint32_t)damaged.size()) == kVgSuccess) {
            VgWinViewerDispose(holder);
            holder = NewHolder();
            continue;
        }
        ++refused;
        ViewerSnapshot after = Snapshot(holder, flip % 10 == 0);
        if (flip % 10 != 0) after.pixels = before.pixels;
        ASSERT_TRUE(after == before) << "a failed read of a file flipped at byte " << at << " changed the viewer";
    }
    EXPECT_GT(refused, 0u);
    VgWinViewerDispose(holder);
}

TEST_F(ViewerDamagedFile, CutPasteKeepsTheModelAndUndoOfACutAnswersThePaste) {
    TVgWinViewer *holder = NewHolder();
    const ViewerSnapshot before = Snapshot(holder);
    // The cast binds before the division, so this takes the first half, rounded down: of 1001
    // bytes the first 500.
    std::vector<unsigned char> cut(scene.begin(), scene.begin() + (std::ptrdiff_t)scene.size() / 2);
    // Registering a name that is already registered returns the same format number, so the test
    // and a viewer that use this name mean the same clipboard format.
    const UINT format = RegisterClipboardFormatA("Velograph 3D Metafile");
    PutOnClipboard(cut, format);
    EXPECT_EQ(VgWinViewerPaste(holder), kVgFailure);
    EXPECT_TRUE(Snapshot(holder) == before) << "a failed paste leaves the viewer as it was";

    ASSERT_EQ(VgWinViewerCut(holder), kVgSuccess);
    // Cut has put the whole scene on the clipboard, and undoing it reads the scene back from
    // there. Putting the half scene in its place makes that reading fail.
    PutOnClipboard(cut, format);
    EXPECT_EQ(VgWinViewerUndo(holder), kVgFailure) << "the scene on the clipboard cannot be read back";
    EXPECT_EQ(VgWinViewerGetState(holder), 0u) << "the undo step is spent all the same";
    VgWinViewerDispose(holder);
}

TEST_F(ViewerDamagedFile, CopyInOneViewerAndPasteInAnotherWriteTheSameBytes) {
    TVgWinViewer *source = NewHolder();
    // The draw has to come before the copy. It fits the camera's range to the model, so a copy
    // made earlier would carry another range than the bytes the source writes at the end.
    ASSERT_EQ(VgWinViewerDraw(source), kVgSuccess) << "the range fit writes the camera";
    ASSERT_EQ(VgWinViewerCopy(source), kVgSuccess);
    TVgWinViewer *target = NewViewer(kVgViewerFlagActive);
    ASSERT_EQ(VgWinViewerPaste(target), kVgSuccess);
    std::vector<unsigned char> pasted = WriteViewer(target);
    EXPECT_FALSE(pasted.empty());
    EXPECT_EQ(pasted, WriteViewer(source));
    VgWinViewerDispose(target);
    VgWinViewerDispose(source);
}

TEST_F(ViewerFile, ModelWrittenToMemoryReadsBackWithItsCamera) {
    SKIP_UNLESS_WRITTEN(Own(NewHints(Own(NewCamera({0, 0, 5})))));
    SKIP_UNLESS_WRITTEN(Own(NewBox({0, 0, 0}, 1, 1, 1)));
    TVgWinViewer *writer = NewViewer(kVgViewerFlagActive);
    ASSERT_EQ(VgWinViewerUseGroup(writer, UnitBoxModel()), kVgSuccess);
    ASSERT_EQ(VgWinViewerSetCameraView(writer, 5), kVgSuccess);
    std::vector<unsigned char> scene = WriteViewer(writer);
    ASSERT_FALSE(scene.empty());
    TVgWinViewer *reader = NewViewer(kVgViewerFlagActive);
    ASSERT_EQ(VgWinViewerUseData(reader, scene.data(), (uint32_t)scene.size()), kVgSuccess);
    TVgObject group = VgWinViewerGetGroup(reader);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(GroupCount(group), 1u) << "the model's objects, not the model group";
    VgObject_Dispose(group);
    uint32_t count = 0;
    VgWinViewerGetCameraCount(reader, &count);
    EXPECT_EQ(count, 1u) << "the view hints carry the writer's camera";
    TVgPoint3D written = ViewCamera(writer).cameraData.placement.cameraLocation;
    TVgPoint3D read = ViewCamera(reader).cameraData.placement.cameraLocation;
    EXPECT_FLOAT_EQ(read.x, written.x);
    EXPECT_FLOAT_EQ(read.z, written.z);
    // Half the size needed is enough to begin a scene but not to finish it, which puts the refusal
    // of partial writes to the test.
    std::vector<unsigned char> small(scene.size() / 2);
    uint32_t size = 0;
    // A value that cannot be mistaken for a result: the 0 expected below must come from the
    // failing call.
    size = 12345;
    EXPECT_EQ(VgWinViewerWriteData(writer, small.data(), (uint32_t)small.size(), &size), kVgFailure)
        << "a buffer too small for the scene takes no partial scene";
    EXPECT_EQ(size, 0u) << "nothing counts as written";
    // With neither a buffer nor a place for the size, the call has nothing to answer, so it fails
    // instead of counting as a size request.
    EXPECT_EQ(VgWinViewerWriteData(writer, nullptr, 0, nullptr), kVgFailure);
    VgWinViewerDispose(reader);
    VgWinViewerDispose(writer);
}

TEST_F(ViewerFile, TextFlagWritesTheTextFormThroughAFileHandle) {
    SKIP_UNLESS_WRITTEN(Own(NewHints(Own(NewCamera({0, 0, 5})))));
    SKIP_UNLESS_WRITTEN(Own(NewBox({0, 0, 0}, 1, 1, 1)));
    TVgWinViewer *writer = NewViewer(kVgViewerFlagActive | kVgViewerFlagTextFiles | 0x1F8);
    VgWinViewerUseGroup(writer, UnitBoxModel());
    // The process number in the name keeps test runs that go on at the same time from writing to
    // the same file.
    std::string path = ::testing::TempDir() + "viewer-text-scene-" + std::to_string(getpid()) + ".vgsc";
    HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    ASSERT_EQ(VgWinViewerWriteFile(writer, out), kVgSuccess);
    // The file was opened with share mode 0, so it must be closed before it can be opened again
    // for reading.
    CloseHandle(out);
    std::vector<unsigned char> binary;
    // Dropping the text flag makes the same viewer write the same model in binary, which gives the
    // bytes that the head of the text file is compared with.
    VgWinViewerSetFlags(writer, kVgViewerFlagActive | 0x1F8);
    binary = WriteViewer(writer);

    HANDLE in = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    char head[16] = {};
    DWORD got = 0;
    // At most 15 of the 16 bytes are filled. The number really read bounds both the character
    // check and the comparison with the binary form.
    ReadFile(in, head, sizeof head - 1, &got, nullptr);
    for (DWORD i = 0; i < got; ++i) EXPECT_TRUE(head[i] >= 0x20 || head[i] == '\n' || head[i] == '\t') << i;
    EXPECT_NE(memcmp(head, binary.data(), got), 0) << "the text form is not the binary one";
    // Reading the head has moved the file position. Without going back to the start, the viewer
    // would begin in the middle of the scene.
    SetFilePointer(in, 0, nullptr, FILE_BEGIN);
    // The reader is made without the text flag and still takes the text file, so the flag governs
    // writing and the form of a file is found when it is read.
    TVgWinViewer *reader = NewViewer(kVgViewerFlagActive);
    EXPECT_EQ(VgWinViewerUseFile(reader, in), kVgSuccess);
    CloseHandle(in);
    EXPECT_EQ(VgWinViewerGetState(reader), (uint32_t)kVgViewerStateHasModel);
    VgWinViewerDispose(reader);
    VgWinViewerDispose(writer);
    remove(path.c_str());
}

/* Asked without a buffer, the viewer tells the size that a buffer of that
 * size then takes whole, also in the text form, whose labels count on
 * from file to file (so the two writes of a call pair differ in length
 * when the count passes 10 or 100). A scene that grew meanwhile does not
 * fit and is refused. */
TEST_F(ViewerFile, TheSizeToldIsTheSizeWrittenAndAGrownSceneIsRefused) {
    for (uint32_t form : {0u, (uint32_t)kVgViewerFlagTextFiles}) {
        TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | form);
        TVgObject model = UnitBoxModel();
        ASSERT_EQ(VgWinViewerUseGroup(viewer, model), kVgSuccess);
        // Twelve pairs of calls are 24 writes for each form, enough for a label count that moves
        // on with each write to pass 10 on the way.
        for (int pair = 0; pair < 12; ++pair) {
            uint32_t size = 0, written = 0;
            ASSERT_EQ(VgWinViewerWriteData(viewer, nullptr, 0, &size), kVgSuccess) << form;
            std::vector<unsigned char> bytes(size);
            EXPECT_EQ(VgWinViewerWriteData(viewer, bytes.data(), size, &written), kVgSuccess) << form << " " << pair;
            EXPECT_EQ(written, size) << form << " " << pair;
            // The bytes are read back only when the sizes agree, since otherwise the buffer would
            // not hold exactly one scene and the read would report a second, misleading failure.
            if (written == size) {
                TVgWinViewer *reader = NewViewer(kVgViewerFlagActive);
                EXPECT_EQ(VgWinViewerUseData(reader, bytes.data(), size), kVgSuccess) << form << " " << pair;
                VgWinViewerDispose(reader);
            }
        }
        uint32_t size = 0;
        ASSERT_EQ(VgWinViewerWriteData(viewer, nullptr, 0, &size), kVgSuccess);
        TVgObject box = NewBox({2, 0, 0}, 1, 1, 1);
        // The viewer holds this same group, so adding to it through the test's pointer enlarges
        // the viewer's scene after its size was told.
        VgGroup_AddObject(model, box);
        VgObject_Dispose(box);
        std::vector<unsigned char> bytes(size);
        uint32_t written = 1;
        EXPECT_EQ(VgWinViewerWriteData(viewer, bytes.data(), size, &written), kVgFailure) << form;
        EXPECT_EQ(written, 0u) << form << ": the grown scene takes no partial write";
        VgWinViewerDispose(viewer);
    }
}

/* A device that is always full takes no scene: the write answers failure. */
TEST_F(ViewerFile, AWriteToAFullDeviceFails) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    // The device exists already, hence OPEN_EXISTING. On Linux it can be opened for writing, but
    // writes to it fail for lack of space, so the error shows up during the write and not at the
    // opening.
    HANDLE full = CreateFileA("/dev/full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (full == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no /dev/full here";
    EXPECT_EQ(VgWinViewerWriteFile(viewer, full), kVgFailure);
    CloseHandle(full);
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerFile, DimensionsAreTheHintsOrTheContentSize) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive, 180, 120);
    uint32_t width = 0, height = 0;
    EXPECT_EQ(VgWinViewerGetDimension(viewer, &width, &height), kVgSuccess);
    EXPECT_EQ(width, 180u);
    EXPECT_EQ(height, 120u);
    // Until now the answer was the size of the content, 180 x 120. Once set, the dimension takes
    // precedence, although the window itself keeps its size.
    VgWinViewerSetDimension(viewer, 640, 480);
    VgWinViewerGetDimension(viewer, &width, &height);
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);
    EXPECT_EQ(VgWinViewerGetDimension(viewer, &width, nullptr), kVgFailure);
    VgWinViewerDispose(viewer);
}

}  // namespace
