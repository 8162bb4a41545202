/*
 * Scenes read into the viewer and written back: memory blocks and file
 * handles, the view hints of a file (cameras, clear colour, dimensions), a
 * file that holds nothing, and the size a write needs against the bytes it
 * writes.
 */
#include "ViewerFixture.h"

#include <stdio.h>
#include <string.h>
#include <string>

namespace {

using ViewerFile = ViewerTest;

/* Whether the core writes the object yet: more than a bare header. */
bool CoreWrites(TVgObject object) { return WriteScene({object}).size() > WriteScene({}).size(); }

#define SKIP_UNLESS_WRITTEN(object) \
    if (!CoreWrites(object)) GTEST_SKIP() << "the core has no file methods for " #object " yet"

TVgObject NewCamera(TVgPoint3D location) {
    TVgViewAngleAspectCameraData data{};
    data.cameraData.placement = TVgCameraPlacement{location, {0, 0, 0}, {0, 1, 0}};
    data.cameraData.range = TVgCameraRange{1, 100};
    data.cameraData.viewPort = TVgCameraViewPort{{-1, 1}, 2, 2};
    data.fov = 0.5f;
    data.aspectRatioXToY = 1;
    return VgViewAngleAspectCamera_New(&data);
}

/* View hints carrying a camera (none for NULL) and perhaps a clear colour. */
TVgObject NewHints(TVgObject camera, const TVgColorARGB *clear = nullptr) {
    TVgObject view = VgView_New();
    TVgObject hints = VgViewHints_New(view);
    VgObject_Dispose(view);
    if (camera) VgViewHints_SetCamera(hints, camera);
    if (clear) VgViewHints_SetClearImageColor(hints, clear);
    return hints;
}

std::vector<unsigned char> WriteViewer(TVgWinViewer *viewer) {
    uint32_t size = 0;
    if (VgWinViewerWriteData(viewer, nullptr, 0, &size) != kVgSuccess) return {};
    std::vector<unsigned char> bytes(size);
    uint32_t written = 0;
    if (VgWinViewerWriteData(viewer, bytes.data(), size, &written) != kVgSuccess) return {};
    EXPECT_EQ(written, size) << "a buffer of the size asked for takes the whole scene";
    return bytes;
}

uint32_t GroupCount(TVgObject group) {
    uint32_t count = 0;
    TVgGroupPosition position = nullptr;
    for (VgGroup_GetFirstPosition(group, &position); position; VgGroup_GetNextPosition(group, &position)) ++count;
    return count;
}

TEST_F(ViewerFile, HintsOfTwoCamerasGiveTwoModelCamerasAndAnOrthographicOneIsIgnored) {
    TVgObject first = Own(NewCamera({0, 0, 10})), second = Own(NewCamera({10, 0, 0}));
    TVgCameraData orthoData{{{0, 0, 5}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}};
    TVgOrthographicCameraData ortho{orthoData, -1, 1, 1, -1};
    TVgObject orthographic = Own(VgOrthographicCamera_New(&ortho));
    TVgColorARGB blue{1, 0, 0, 1};
    TVgObject box = Own(NewBox({0, 0, 0}, 1, 1, 1));
    SKIP_UNLESS_WRITTEN(Own(NewHints(first)));
    SKIP_UNLESS_WRITTEN(box);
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
    EXPECT_EQ(VgWinViewerSetCameraNumber(viewer, 2), kVgSuccess);
    EXPECT_EQ(ViewCamera(viewer).cameraData.placement.cameraLocation.x, 10.0f);
    EXPECT_EQ(VgWinViewerSetCameraNumber(viewer, 3), kVgFailure);
    EXPECT_EQ(VgWinViewerSetCameraNumber(viewer, 0), kVgFailure);
    EXPECT_EQ(ViewCamera(viewer).cameraData.placement.cameraLocation.x, 10.0f) << "a refused number changes nothing";
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerFile, DrawableObjectsOfAFileFillTheModelAndTheOthersAreDropped) {
    TVgObject inner = Own(VgDisplayGroup_New()), outer = Own(VgDisplayGroup_New());
    std::vector<unsigned char> scene = WriteScene({inner, Own(VgCString_New("not drawable")), outer});
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    ASSERT_EQ(VgWinViewerUseData(viewer, scene.data(), (uint32_t)scene.size()), kVgSuccess);
    EXPECT_EQ(VgWinViewerGetState(viewer), (uint32_t)kVgViewerStateHasModel);
    TVgObject group = VgWinViewerGetGroup(viewer);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(GroupCount(group), 2u) << "the two groups, not the string";
    uint32_t count = 9;
    VgWinViewerGetCameraCount(viewer, &count);
    EXPECT_EQ(count, 0u) << "the front view made for the model is not a model camera";
    TVgObject again = VgWinViewerGetGroup(viewer);
    ASSERT_EQ(VgWinViewerUseData(viewer, scene.data(), (uint32_t)scene.size()), kVgSuccess);
    EXPECT_EQ(GroupCount(group), 2u) << "the model group is emptied and filled again, not grown";
    EXPECT_EQ(again, group);
    VgObject_Dispose(again);
    VgObject_Dispose(group);
    VgWinViewerDispose(viewer);
}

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

TEST_F(ViewerFile, FileEndingAfterItsHeaderFailsAndLeavesNoModel) {
    std::vector<unsigned char> empty = WriteScene({});
    ASSERT_FALSE(empty.empty()) << "a header is written";
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    EXPECT_EQ(VgWinViewerUseData(viewer, empty.data(), (uint32_t)empty.size()), kVgFailure);
    TVgObject group = VgWinViewerGetGroup(viewer);
    EXPECT_EQ(group, nullptr) << "the old model went at the failure";
    const char junk[] = "not a scene file at all";
    EXPECT_EQ(VgWinViewerUseData(viewer, junk, sizeof junk), kVgFailure);
    EXPECT_EQ(VgWinViewerUseData(viewer, nullptr, 4), kVgFailure);
    VgWinViewerDispose(viewer);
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
    std::vector<unsigned char> small(scene.size() / 2);
    uint32_t size = 0;
    /* The answer is the writing loop's; the storage keeps to the caller's buffer. */
    VgWinViewerWriteData(writer, small.data(), (uint32_t)small.size(), &size);
    EXPECT_LE(size, small.size()) << "a buffer too small for the scene is not written past its end";
    EXPECT_EQ(VgWinViewerWriteData(writer, nullptr, 0, nullptr), kVgFailure);
    VgWinViewerDispose(reader);
    VgWinViewerDispose(writer);
}

TEST_F(ViewerFile, TextFlagWritesTheTextFormThroughAFileHandle) {
    SKIP_UNLESS_WRITTEN(Own(NewHints(Own(NewCamera({0, 0, 5})))));
    SKIP_UNLESS_WRITTEN(Own(NewBox({0, 0, 0}, 1, 1, 1)));
    TVgWinViewer *writer = NewViewer(kVgViewerFlagActive | kVgViewerFlagTextFiles | 0x1F8);
    VgWinViewerUseGroup(writer, UnitBoxModel());
    std::string path = ::testing::TempDir() + "viewer-text-scene.vgsc";
    HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    ASSERT_EQ(VgWinViewerWriteFile(writer, out), kVgSuccess);
    CloseHandle(out);
    std::vector<unsigned char> binary;
    VgWinViewerSetFlags(writer, kVgViewerFlagActive | 0x1F8);
    binary = WriteViewer(writer);

    HANDLE in = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    char head[16] = {};
    DWORD got = 0;
    ReadFile(in, head, sizeof head - 1, &got, nullptr);
    for (DWORD i = 0; i < got; ++i) EXPECT_TRUE(head[i] >= 0x20 || head[i] == '\n' || head[i] == '\t') << i;
    EXPECT_NE(memcmp(head, binary.data(), got), 0) << "the text form is not the binary one";
    SetFilePointer(in, 0, nullptr, FILE_BEGIN);
    TVgWinViewer *reader = NewViewer(kVgViewerFlagActive);
    EXPECT_EQ(VgWinViewerUseFile(reader, in), kVgSuccess);
    CloseHandle(in);
    EXPECT_EQ(VgWinViewerGetState(reader), (uint32_t)kVgViewerStateHasModel);
    VgWinViewerDispose(reader);
    VgWinViewerDispose(writer);
    remove(path.c_str());
}

TEST_F(ViewerFile, DimensionsAreTheHintsOrTheContentSize) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive, 180, 120);
    uint32_t width = 0, height = 0;
    EXPECT_EQ(VgWinViewerGetDimension(viewer, &width, &height), kVgSuccess);
    EXPECT_EQ(width, 180u);
    EXPECT_EQ(height, 120u);
    VgWinViewerSetDimension(viewer, 640, 480);
    VgWinViewerGetDimension(viewer, &width, &height);
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);
    EXPECT_EQ(VgWinViewerGetDimension(viewer, &width, nullptr), kVgFailure);
    VgWinViewerDispose(viewer);
}

}  // namespace
