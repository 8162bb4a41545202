/*
 * Texture maps through the interactive renderer, on the recording engine:
 * the engine texture made once per texture and bound to the context, the
 * levels of a pixmap against an independent box filter, texture
 * coordinates divided by w, a clamped texture cut at its limits, an engine
 * out of texture memory, and maps dropped when their shader goes.
 */
#include "LyrelScene.h"

#include <math.h>
#include <string.h>

namespace {

using RecordingEngine::Of;
using RecordingEngine::Triangles;

class LyrelTextureTest : public LyrelTest {
protected:
    TVgObject Pixmap(uint32_t w, uint32_t h, TVgPixelType type, uint32_t bytes) {
        image.resize((size_t)w * h * bytes);
        for (size_t i = 0; i < image.size(); ++i) image[i] = (uint8_t)(i * 37 + 11);
        TVgObject storage = VgMemoryStorage_New(image.data(), (uint32_t)image.size());
        TVgStoragePixmap p = {storage, w, h, w * bytes, bytes * 8, type, kVgEndianLittle, kVgEndianLittle};
        TVgObject texture = VgPixmapTexture_New(&p);
        VgObject_Dispose(storage);
        EXPECT_NE(texture, nullptr);
        TVgObject shader = VgTextureShader_New(texture);
        VgObject_Dispose(texture);
        return shader;
    }
    /* A triangle with surface UVs at its corners. */
    void SubmitTextured(TVgObject shader, const TVgParam2D uv[3], TVgPoint3D offset = {0, 0, 0}) {
        TVgTriangleData t = {};
        const TVgPoint3D points[3] = {{-2, -1, 0}, {2, -1, 0}, {0, 2, 0}};
        for (int k = 0; k < 3; ++k) {
            t.vertices[k].point = {points[k].x + offset.x, points[k].y + offset.y, points[k].z + offset.z};
            t.vertices[k].attributeSet = VgAttributeSet_New();
            VgAttributeSet_Add(t.vertices[k].attributeSet, kVgAttributeTypeSurfaceUV, &uv[k]);
        }
        VgShader_Submit(shader, view);
        VgTriangle_Submit(&t, view);
        for (int k = 0; k < 3; ++k) VgObject_Dispose(t.vertices[k].attributeSet);
    }
    std::vector<uint8_t> image;
};

const TVgParam2D kUV[3] = {{0, 0}, {1, 0}, {0.5f, 1}};

TEST_F(LyrelTextureTest, ATexturedTriangleGetsItsEngineTextureOnceAndUVsOverW) {
    MakeView(32, 32, true);
    TVgObject shader = Own(Pixmap(4, 4, kVgPixelTypeRGB32, 4));
    ASSERT_EQ(Frame([&] {
                  SubmitTextured(shader, kUV);
                  SubmitTextured(shader, kUV);
              }),
              kVgViewStatusDone);
    std::vector<RecordingEngine::Event> made = Of("textureNew");
    ASSERT_EQ(made.size(), 1u) << "one map, one engine texture";
    EXPECT_EQ(made[0].flags, (uint32_t)kKyTextureMipmap);
    EXPECT_EQ(made[0].pixelType, (uint32_t)kKyPixelRGB32);
    EXPECT_EQ(made[0].image.width, 4);
    EXPECT_EQ(memcmp(made[0].image.pixmap, image.data(), image.size()), 0) << "a power-of-two level 0 is copied";
    std::vector<RecordingEngine::Event> bound;
    for (const RecordingEngine::Event &e : Of("setPtr"))
        if (e.tag == kKyTagTexture) bound.push_back(e);
    ASSERT_EQ(bound.size(), 2u) << "bound for each geometry";
    EXPECT_EQ(bound[0].pointer, made[0].pointer);
    std::vector<RecordingEngine::Event> tris = Of("triTexture");
    ASSERT_EQ(tris.size(), 2u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(tris[0].vertices[k].uOverW, kUV[k].u * tris[0].vertices[k].invW);
        EXPECT_FLOAT_EQ(tris[0].vertices[k].vOverW, kUV[k].v * tris[0].vertices[k].invW);
    }
    RecordingEngine::Events().clear();
    ASSERT_EQ(Frame([&] { SubmitTextured(shader, kUV); }), kVgViewStatusDone);
    EXPECT_TRUE(Of("textureNew").empty()) << "the next frame keeps the map";
}

TEST_F(LyrelTextureTest, ANonPowerOfTwoPixmapIsShrunkByABoxFilter) {
    MakeView(16, 16, true);
    const uint32_t w = 6, h = 3;
    TVgObject shader = Own(Pixmap(w, h, kVgPixelTypeARGB32, 4));
    ASSERT_EQ(Frame([&] { SubmitTextured(shader, kUV); }), kVgViewStatusDone);
    std::vector<RecordingEngine::Event> made = Of("textureNew");
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(made[0].image.width, 4);
    ASSERT_EQ(made[0].image.height, 2);
    const uint32_t stepX = (w - 1) * 65536 / 4, stepY = (h - 1) * 65536 / 2;
    const uint32_t *level = static_cast<const uint32_t *>(made[0].image.pixmap);
    for (uint32_t i = 0; i < 2; ++i)
        for (uint32_t j = 0; j < 4; ++j) {
            const uint32_t y0 = i * stepY >> 16, y1 = (i + 1) * stepY >> 16, x0 = j * stepX >> 16,
                           x1 = (j + 1) * stepX >> 16;
            uint32_t expected = 0;
            for (int shift : {24, 16, 8, 0}) {
                uint32_t sum = 0, count = 0;
                for (uint32_t y = y0; y <= y1; ++y)
                    for (uint32_t x = x0; x <= x1; ++x) {
                        uint32_t pixel;
                        memcpy(&pixel, &image[(y * w + x) * 4], 4);
                        sum += (pixel >> shift) & 0xFF;
                        count++;
                    }
                expected |= (sum / count) << shift;
            }
            EXPECT_EQ(level[i * 4 + j], expected) << "pixel " << i << "," << j;
        }
}

TEST_F(LyrelTextureTest, AClampedTextureIsCutAtItsLimitsAndTheRestDrawnUntextured) {
    MakeView(32, 32, true);
    TVgObject shader = Own(Pixmap(4, 4, kVgPixelTypeRGB32, 4));
    ASSERT_EQ(VgShader_SetUBoundary(shader, kVgShaderUVBoundaryClamp), kVgSuccess);
    const TVgParam2D across[3] = {{-1, 0}, {1, 0}, {0, 1}};
    ASSERT_EQ(Frame([&] { SubmitTextured(shader, across); }), kVgViewStatusDone);
    std::vector<RecordingEngine::Event> textured = Of("triTexture"), plain = Of("tri");
    EXPECT_FALSE(textured.empty()) << "the part with u >= 0";
    EXPECT_FALSE(plain.empty()) << "the part with u < 0";
    auto area = [](const RecordingEngine::Event &e) {
        const TKyVertexTexture &a = e.vertices[0], &b = e.vertices[1], &c = e.vertices[2];
        return fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    };
    double texturedArea = 0, plainArea = 0;
    for (const auto &e : textured) texturedArea += area(e);
    for (const auto &e : plain) plainArea += area(e);
    /* u runs linearly across the screen only for an affine camera; here the
     * triangle is parallel to the view plane, so u = 0 halves it */
    EXPECT_NEAR(texturedArea, plainArea, 1e-2 * (texturedArea + plainArea));

    RecordingEngine::Events().clear();
    const TVgParam2D below[3] = {{-1, 0}, {0, 0}, {-0.5f, 1}};
    ASSERT_EQ(Frame([&] { SubmitTextured(shader, below); }), kVgViewStatusDone);
    EXPECT_TRUE(Of("triTexture").empty()) << "all u <= 0 with one below: untextured";
    EXPECT_EQ(Of("tri").size(), 1u);
}

TEST_F(LyrelTextureTest, AMapWhoseShaderWasLetGoIsDroppedAtTheNextFrame) {
    MakeView(16, 16, true);
    TVgObject shader = Pixmap(4, 4, kVgPixelTypeRGB32, 4);
    ASSERT_EQ(Frame([&] { SubmitTextured(shader, kUV); }), kVgViewStatusDone);
    ASSERT_EQ(Of("textureNew").size(), 1u);
    VgObject_Dispose(shader);
    RecordingEngine::Events().clear();
    ASSERT_EQ(Frame(), kVgViewStatusDone);
    EXPECT_EQ(Of("textureDelete").size(), 1u);
}

TEST_F(LyrelTextureTest, AnEngineOutOfTextureMemoryDrawsUntextured) {
    MakeView(16, 16, true);
    TVgObject shader = Own(Pixmap(4, 4, kVgPixelTypeRGB32, 4));
    RecordingEngine::Answer().textureNew = kKyStatusOutOfMemory;
    ASSERT_EQ(Frame([&] { SubmitTextured(shader, kUV); }), kVgViewStatusDone);
    EXPECT_EQ(Of("tri").size(), 1u) << "nothing to evict";
    RecordingEngine::Reset();
    ASSERT_EQ(Frame([&] { SubmitTextured(shader, kUV); }), kVgViewStatusDone);
    EXPECT_EQ(Of("textureNew").size(), 1u) << "the map kept in the cache is loaded at its next use";
    EXPECT_EQ(Of("triTexture").size(), 1u);
}

}  // namespace
