/*
 * A scene made and drawn through the exports alone draws the same pixels
 * after it went through a scene file and back, in every file mode: view
 * hints holding the camera and the lights it is seen with, and a group of a
 * style, a transform, a texture shader with its texture, a trimesh and a
 * box, drawn by the interactive renderer into a pixmap.
 */
#include "VG3D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Scene builds the view hints and the group, Draw renders them into a pixel array, and Write and
// Read carry them through a file held in memory. The test draws once from the original objects and
// once from those read back, then compares the two arrays. Helpers hand lasting objects to Own,
// and TearDown disposes of them before it shuts the library down. Objects needed within a single
// helper are disposed of there.
class ScenePictureTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(VgInitialize(), kVgSuccess); }
    // Objects go in the reverse order of their making, and before the library is shut down, since
    // disposing of them needs it running. VgExit is then repeated until the library reports that
    // it is no longer initialized, so nothing carries over to the next test.
    void TearDown() override {
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) VgObject_Dispose(*it);
        owned.clear();
        while (VgIsInitialized()) VgExit();
    }
    // A null object fails the test without ending it and is not stored, so TearDown meets only
    // real objects. Returning the argument lets creation calls be nested inside other calls.
    TVgObject Own(TVgObject object) {
        EXPECT_NE(object, nullptr);
        if (object) owned.push_back(object);
        return object;
    }

    /* The view hints and the group, in that order. */
    std::vector<TVgObject> Scene() {
        TVgViewAngleAspectCameraData c = {};
        c.cameraData.placement = {{1, 2, 9}, {0, 0, 0}, {0, 1, 0}};
        c.cameraData.range = {1, 50};
        c.cameraData.viewPort = {{-1, 1}, 2, 2};
        c.fov = 0.9f;
        c.aspectRatioXToY = 1;
        TVgObject lights = Own(VgLightGroup_New());
        TVgLightData ambient = {kVgTrue, 0.3f, {1, 0.9f, 0.8f}};
        TVgDirectionalLightData sun = {{kVgTrue, 0.8f, {1, 1, 1}}, kVgFalse, {-0.3f, -0.4f, -0.8f}};
        VgGroup_AddObject(lights, Own(VgAmbientLight_New(&ambient)));
        VgGroup_AddObject(lights, Own(VgDirectionalLight_New(&sun)));
        TVgObject view = Own(VgView_New());
        // The view is still empty, so the camera, lights and dimensions that the hints are to
        // carry are set by the calls that follow.
        TVgObject hints = Own(VgViewHints_New(view));
        VgViewHints_SetCamera(hints, Own(VgViewAngleAspectCamera_New(&c)));
        VgViewHints_SetLightGroup(hints, lights);
        VgViewHints_SetDimensionsState(hints, kVgTrue);
        VgViewHints_SetDimensions(hints, kSize, kSize);

        unsigned char pixels[4 * 4 * 4];
        // 37 is odd, so the 64 bytes all differ: 11, 48, 85 and so on, wrapping at 256, with the
        // eighth being 270 - 256 = 14. Texels that were moved or swapped would change the picture.
        for (int i = 0; i < 64; ++i) pixels[i] = (unsigned char)(i * 37 + 11);
        TVgObject image = VgMemoryStorage_New(pixels, sizeof pixels);
        TVgStoragePixmap pixmap = {image, 4, 4, 16, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        TVgObject texture = Own(VgPixmapTexture_New(&pixmap));
        VgObject_Dispose(image);

        // The two triangles share the edge from point 0 to point 2 and make one rectangle. The
        // attribute arrays below have an entry for each of the four points, in the same order.
        TVgTriMeshTriangleData triangles[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
        TVgPoint3D points[4] = {{-3, -2, 0}, {1, -2, 0}, {1, 2, 0}, {-3, 2, 0}};
        TVgParam2D uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        TVgVector3D normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
        TVgTriMeshAttributeData vertexTypes[2] = {{kVgAttributeTypeSurfaceUV, uvs, nullptr},
                                                  {kVgAttributeTypeNormal, normals, nullptr}};
        TVgTriMeshData mesh = {nullptr,     2, triangles, 0, nullptr, 0, nullptr, 0, nullptr, 4, points, 2,
                               vertexTypes, {{-3, -2, 0}, {1, 2, 0}, kVgFalse}};
        TVgObject red = Own(VgAttributeSet_New());
        TVgColorRGB colour = {0.9f, 0.2f, 0.1f};
        VgAttributeSet_Add(red, kVgAttributeTypeDiffuseColor, &colour);
        // The box begins at x = 1.5 and the mesh ends at x = 1, so they stand side by side and
        // both can be seen. The red attribute set belongs to the box alone.
        TVgBoxData box = {{1.5f, -1, -1}, {1.5f, 0, 0}, {0, 2, 0}, {0, 0, 2}, nullptr, red};
        TVgVector3D shift = {0.25f, 0, 0};

        TVgObject group = Own(VgGroup_New());
        // Order matters in this group: style, translation and shader act on what is submitted
        // after them, so they come before the mesh and the box.
        VgGroup_AddObject(group, Own(VgInterpolationStyle_New(kVgInterpolationStyleVertex)));
        VgGroup_AddObject(group, Own(VgTranslateTransform_New(&shift)));
        VgGroup_AddObject(group, Own(VgTextureShader_New(texture)));
        VgGroup_AddObject(group, Own(VgTriMesh_New(&mesh)));
        VgGroup_AddObject(group, Own(VgBox_New(&box)));
        return {hints, group};
    }

    /* The picture of the group seen with the view hints' camera and
     * lights. */
    std::vector<uint32_t> Draw(TVgObject hints, TVgObject group) {
        std::vector<uint32_t> pixels((size_t)kSize * kSize, 0);
        TVgPixmapDrawContextData data = {};
        data.drawContextData.clearImageMethod = kVgClearImageMethodColor;
        data.drawContextData.clearImageColor = {1, 0, 0, 0.2f};
        // The draw context writes straight into the vector's memory. The vector must therefore
        // keep its size and outlive the rendering; it is returned after the context is gone.
        data.pixmap = {pixels.data(), kSize, kSize, kSize * 4, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        TVgObject context = VgPixmapDrawContext_New(&data), view = VgView_New();
        TVgObject renderer = VgRenderer_NewFromType(kVgRendererTypeInteractive);
        TVgObject camera = nullptr, lights = nullptr;
        // The getters hand out references, which are released with the other local objects at the
        // end. Submitting the group alone would not bring in the camera and lights, so they are
        // set on the view.
        EXPECT_EQ(VgViewHints_GetCamera(hints, &camera), kVgSuccess);
        EXPECT_EQ(VgViewHints_GetLightGroup(hints, &lights), kVgSuccess);
        EXPECT_TRUE(context && view && renderer && camera && lights);
        VgView_SetRenderer(view, renderer);
        VgView_SetDrawContext(view, context);
        VgView_SetCamera(view, camera);
        VgView_SetLightGroup(view, lights);
        EXPECT_EQ(VgView_StartRendering(view), kVgSuccess);
        TVgViewStatus status;
        // The renderer may ask for the scene again, so the same group is submitted anew until the
        // status is something other than retraverse. Leaving after the first pass could give an
        // unfinished picture.
        do {
            VgObject_Submit(group, view);
            status = VgView_EndRendering(view);
        } while (status == kVgViewStatusRetraverse);
        EXPECT_EQ(status, kVgViewStatusDone);
        // Waits until the drawing is finished before the pixels are read and the context is
        // disposed of.
        VgView_Sync(view);
        for (TVgObject o : {lights, camera, renderer, view, context})
            if (o) VgObject_Dispose(o);
        // An RGB32 pixel has no meaning in its top byte. Clearing it leaves the 24 colour bits, so
        // stray values there cannot count as a difference.
        for (uint32_t &p : pixels) p &= 0x00FFFFFFu;
        return pixels;
    }

    // The order of calls is fixed: storage set, file opened, writing started, objects submitted,
    // writing ended, file closed. The buffer is fetched after the close, when the file is
    // complete.
    std::string Write(const std::vector<TVgObject> &objects, TVgFileMode mode) {
        TVgObject storage = VgMemoryStorage_New(nullptr, 0), file = VgFile_New(), view = VgView_New();
        EXPECT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
        EXPECT_EQ(VgFile_OpenWrite(file, mode), kVgSuccess);
        EXPECT_EQ(VgView_StartWriting(view, file), kVgSuccess);
        for (TVgObject o : objects) EXPECT_EQ(VgObject_Submit(o, view), kVgSuccess);
        EXPECT_EQ(VgView_EndWriting(view), kVgViewStatusDone);
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
        unsigned char *buffer = nullptr;
        uint32_t size = 0;
        VgMemoryStorage_GetBuffer(storage, &buffer, &size, nullptr);
        // The length is given because binary files hold zero bytes, and the copy is made while the
        // storage still exists.
        std::string bytes(reinterpret_cast<const char *>(buffer), size);
        for (TVgObject o : {view, file, storage}) VgObject_Dispose(o);
        return bytes;
    }

    // Collects the root objects of the file in order. They are owned by the fixture, so they stay
    // usable after the file and its storage are disposed of here.
    std::vector<TVgObject> Read(const std::string &bytes) {
        TVgObject storage =
            VgMemoryStorage_New(reinterpret_cast<const unsigned char *>(bytes.data()), (uint32_t)bytes.size());
        TVgObject file = VgFile_New();
        std::vector<TVgObject> roots;
        EXPECT_EQ(VgFile_SetStorage(file, storage), kVgSuccess);
        EXPECT_EQ(VgFile_OpenRead(file, nullptr), kVgSuccess);
        // Reading stops at four roots, two more than expected: extra objects still show up in the
        // count the test checks, while a file that kept yielding objects could not run on for
        // ever. Null results are not stored.
        while (!VgFile_IsEndOfFile(file) && roots.size() < 4)
            if (TVgObject o = VgFile_ReadObject(file)) roots.push_back(Own(o));
        EXPECT_EQ(VgFile_Close(file), kVgSuccess);
        VgObject_Dispose(file);
        VgObject_Dispose(storage);
        return roots;
    }

    // The picture is square, which matches the camera's aspect ratio of 1.
    static constexpr uint32_t kSize = 48;
    std::vector<TVgObject> owned;
};

TEST_F(ScenePictureTest, ASceneDrawsTheSamePixelsAfterARoundTripInEveryFileMode) {
    const std::vector<TVgObject> scene = Scene();
    const std::vector<uint32_t> before = Draw(scene[0], scene[1]);
    size_t drawn = 0;
    // The first pixel, in a corner, is taken as background, and pixels unlike it count as drawn.
    // More than 2304 / 8 = 288 of them are required, because two empty pictures would also be
    // equal and prove nothing.
    for (uint32_t p : before) drawn += p != before[0];
    ASSERT_GT(drawn, before.size() / 8) << "the scene covers the picture";
    // Flat shapes without texture or lighting would give a handful of colours. More than ten show
    // that texels and lights take part, so losing them in the file would change the picture.
    EXPECT_GT(std::set<uint32_t>(before.begin(), before.end()).size(), 10u) << "texels and lit faces";
    for (TVgFileMode mode : {(TVgFileMode)kVgFileModeNormal, (TVgFileMode)kVgFileModeStream,
                             (TVgFileMode)(kVgFileModeNormal | kVgFileModeText)}) {
        SCOPED_TRACE(mode);
        const std::vector<TVgObject> read = Read(Write(scene, mode));
        // Roots must come back in the order they were written, hints first and group second, as
        // Draw is called with them by position. These are fatal checks, so the indexing below is
        // not reached with a shorter list.
        ASSERT_EQ(read.size(), 2u);
        ASSERT_EQ(VgObject_GetLeafType(read[0]), (TVgObjectType)kVgSharedTypeViewHints);
        const std::vector<uint32_t> after = Draw(read[0], read[1]);
        size_t differ = 0;
        // The comparison is exact, with no tolerance: the values in the file, in the text form
        // too, must give back the same picture to the last bit of colour.
        for (size_t i = 0; i < after.size(); ++i) differ += after[i] != before[i];
        EXPECT_EQ(differ, 0u) << "pixels that differ";
    }
}

}  // namespace
