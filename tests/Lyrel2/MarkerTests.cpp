/*
 * Markers and pixmap markers through the interactive renderer: the engine
 * bitmap made over the marker's own image for one call and drawn at the
 * projected anchor plus the offset, anchors beside or behind the view, the
 * pixel layouts a pixmap maps to, the highlight's recoloured copy, refusals,
 * and a marker half beside the view counted in the software engine's pixels.
 */
#include "LyrelScene.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

using RecordingEngine::Of;

// Submits markers and pixmap markers through the interactive renderer and checks the result in one
// of two ways. With recording on, a test reads the bitmap events the engine logged (made, drawn,
// deleted); with recording off, it counts pixels in the view's own buffer. MakeView has to come
// first, because the submits need its view and Project needs its camera. Helpers build the
// attribute sets and marker data, FrameStatus runs the submit inside a whole frame, and expected
// positions come from projecting the anchor independently in double.
class LyrelMarkerTest : public LyrelTest {
protected:
    TVgStatus Submit(const TVgMarkerData *marker) { return VgMarker_Submit(marker, view); }
    TVgStatus Submit(const TVgPixmapMarkerData *marker) { return VgPixmapMarker_Submit(marker, view); }
    // Each value goes in as an untyped pointer, so the caller must match it to its attribute: a
    // TVgColorRGB for a colour, a uint32_t for the highlight state. The compiler cannot catch a
    // mismatch. The set is owned by the fixture and disposed of in TearDown.
    TVgObject Set(std::initializer_list<std::pair<TVgAttributeType, const void *>> values) {
        TVgObject set = Own(VgAttributeSet_New());
        for (const auto &v : values) EXPECT_EQ(VgAttributeSet_Add(set, v.first, v.second), kVgSuccess);
        return set;
    }
    /* An 8 x 8 marker with every pixel set. */
    TVgMarkerData Marker(TVgPoint3D at, int32_t dx, int32_t dy, TVgObject set) {
        return TVgMarkerData{at, dx, dy, {bits, 8, 8, 1, kVgEndianBig}, set};
    }
    // Width and height are derived from the image size, so rowBytes must divide it evenly. For 16
    // bytes in rows of 8, a 32-bit type gives 2 x 2 pixels and a 16-bit type 4 x 2. Rows made this
    // way have no slack.
    TVgPixmapMarkerData PixmapMarker(TVgPixelType type, const std::vector<uint8_t> &image, uint32_t rowBytes,
                                     TVgObject set) {
        TVgObject storage = Own(VgMemoryStorage_New(image.data(), (uint32_t)image.size()));
        // The depth test relies on the enumeration placing both 32-bit types at or below
        // kVgPixelTypeARGB32 and the 16-bit ones above it.
        const uint32_t height = (uint32_t)image.size() / rowBytes, pixelSize = type <= kVgPixelTypeARGB32 ? 32 : 16;
        const uint32_t width = rowBytes * 8 / pixelSize;
        return TVgPixmapMarkerData{
            {0, 0, 0}, 0, 0, {storage, width, height, rowBytes, pixelSize, type, kVgEndianBig, kVgEndianLittle}, set};
    }
    // Returns what the submit gave on the frame's last pass, since a retraverse runs it again and
    // overwrites status. Starting from kVgFailure keeps a submit that never ran from passing as a
    // success. The frame itself is expected to finish even when the submit fails.
    TVgStatus FrameStatus(const std::function<TVgStatus()> &submit) {
        TVgStatus status = kVgFailure;
        EXPECT_EQ(Frame([&] { status = submit(); }), kVgViewStatusDone);
        return status;
    }
    // A member rather than a local of Marker(), because the marker data holds a pointer to these
    // bytes and they must outlive the submit.
    uint8_t bits[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
};

TEST_F(LyrelMarkerTest, AMarkerIsABitmapOverItsOwnImageAtTheAnchorPlusTheOffsetForOneCall) {
    MakeView(32, 32, true);
    const TVgColorRGB diffuse = {0.25f, 0.5f, 1}, transparency = {0.5f, 0.5f, 0.5f};
    TVgMarkerData marker =
        Marker({0.5f, -0.25f, 0}, 3, -2,
               Set({{kVgAttributeTypeDiffuseColor, &diffuse}, {kVgAttributeTypeTransparencyColor, &transparency}}));
    EXPECT_EQ(FrameStatus([&] { return Submit(&marker); }), kVgSuccess);
    std::vector<RecordingEngine::Event> made = Of("bitmapNew"), drawn = Of("bitmap"), deleted = Of("bitmapDelete");
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(made[0].pixelType, 0u) << "one bit per pixel";
    EXPECT_EQ(made[0].flags, 0u);
    EXPECT_EQ(made[0].image.pixmap, (void *)bits) << "the marker's own bytes, not a copy";
    EXPECT_EQ(made[0].image.width, 8);
    EXPECT_EQ(made[0].image.rowBytes, 1);
    EXPECT_EQ(drawn[0].pointer, made[0].pointer);
    EXPECT_EQ(deleted[0].pointer, made[0].pointer) << "the bitmap lives for the call alone";
    const DevicePoint p = Project(marker.location);
    const TKyVertexTexture &v = drawn[0].vertices[0];
    EXPECT_NEAR(v.x, p.x + 3, 2e-3);
    // Device y grows downwards, as Project's negative y scale shows, so an offset of -2 moves the
    // marker up the picture.
    EXPECT_NEAR(v.y, p.y - 2, 2e-3);
    EXPECT_NEAR(v.z, p.z, 1e-5);
    EXPECT_FLOAT_EQ(v.r, 0.25f) << "the diffuse colour";
    EXPECT_FLOAT_EQ(v.g, 0.5f);
    EXPECT_FLOAT_EQ(v.b, 1.0f);
    // The three transparency channels are equal, so a weighted luminance whose weights sum to one
    // gives 0.5.
    EXPECT_FLOAT_EQ(v.a, 0.5f) << "the transparency's luminance";
}

TEST_F(LyrelMarkerTest, AnAnchorBesideTheViewIsDrawnAndOneBeyondNearOrFarIsNot) {
    MakeView(32, 32, true);
    // The eye is at z = 10 with a range of 1 to 100. The anchors at -8 and 9 project to about x =
    // -7.4 and y = -10.4, outside the picture but within the depth range. The one at z = 9.5 is
    // 0.5 from the eye, and the one at z = -200 is 210 away, so both fall outside the range.
    const struct {
        const char *where;
        TVgPoint3D at;
        bool drawn;
    } cases[] = {{"left of the view", {-8, 0, 0}, true},
                 {"above the view", {0, 9, 0}, true},
                 {"behind the eye", {0, 0, 20}, false},
                 {"between the eye and the near plane", {0, 0, 9.5f}, false},
                 {"beyond the far plane", {0, 0, -200}, false}};
    for (const auto &c : cases) {
        // Events accumulate over frames, so each case starts from an empty log to keep its counts
        // its own.
        RecordingEngine::Events().clear();
        TVgMarkerData marker = Marker(c.at, 0, 0, nullptr);
        EXPECT_EQ(FrameStatus([&] { return Submit(&marker); }), kVgSuccess) << c.where;
        ASSERT_EQ(Of("bitmap").size(), c.drawn ? 1u : 0u) << c.where;
        // Holds for undrawn anchors too, whether or not a bitmap was made for them: none may be
        // left behind.
        EXPECT_EQ(Of("bitmapNew").size(), Of("bitmapDelete").size()) << c.where;
        if (!c.drawn) continue;
        const DevicePoint p = Project(c.at);
        EXPECT_NEAR(Of("bitmap")[0].vertices[0].x, p.x, 2e-3) << c.where << ": at its projected position";
        EXPECT_NEAR(Of("bitmap")[0].vertices[0].y, p.y, 2e-3) << c.where;
    }
}

TEST_F(LyrelMarkerTest, ARefusedBitmapIsOutOfMemory) {
    MakeView(32, 32, true);
    // The engine is told to refuse the bitmap. The submit must then fail and post the error
    // without a draw call, while FrameStatus still expects the frame to complete.
    RecordingEngine::Answer().bitmapNew = kKyStatusFailed;
    TVgMarkerData marker = Marker({0, 0, 0}, 0, 0, nullptr);
    EXPECT_EQ(FrameStatus([&] { return Submit(&marker); }), kVgFailure);
    EXPECT_TRUE(Posted(kVgErrorOutOfMemory));
    EXPECT_TRUE(Of("bitmap").empty());
}

TEST_F(LyrelMarkerTest, APixmapIsDrawnInItsEngineLayoutOverItsStoragesBytes) {
    MakeView(32, 32, true);
    const struct {
        TVgPixelType type;
        uint32_t engine;
    } layouts[] = {{kVgPixelTypeRGB32, 3}, {kVgPixelTypeARGB32, 4}, {kVgPixelTypeRGB16, 1}, {kVgPixelTypeARGB16, 2}};
    // Sixteen different bytes, so a swapped, shifted or recoloured pixel would show in the
    // comparison.
    const std::vector<uint8_t> image = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (const auto &l : layouts) {
        RecordingEngine::Events().clear();
        TVgPixmapMarkerData marker = PixmapMarker(l.type, image, 8, nullptr);
        EXPECT_EQ(FrameStatus([&] { return Submit(&marker); }), kVgSuccess);
        ASSERT_EQ(Of("bitmapNew").size(), 1u) << l.type;
        EXPECT_EQ(Of("bitmapNew")[0].pixelType, l.engine) << l.type;
        EXPECT_EQ(Of("bitmapNew")[0].pixels, image) << l.type;
        EXPECT_EQ(Of("bitmap").size(), 1u) << l.type;
    }
}

TEST_F(LyrelMarkerTest, AHighlightedPixmapIsDrawnFromACopyInTheHighlightColour) {
    MakeView(32, 32, true);
    const TVgColorRGB red = {1, 0, 0}, blue = {0, 0, 1};
    TVgObject highlight = Set({{kVgAttributeTypeDiffuseColor, &red}});
    const uint32_t on = kVgOn;
    // The marker's own colour is blue and the highlight's is red, so the result tells which one
    // won.
    TVgObject set = Set({{kVgAttributeTypeHighlightState, &on}, {kVgAttributeTypeDiffuseColor, &blue}});
    // The words are copied in the host's byte order, so the tables below can be written as whole
    // pixel values.
    auto words16 = [](std::vector<uint16_t> w) {
        std::vector<uint8_t> b(w.size() * 2);
        memcpy(b.data(), w.data(), b.size());
        return b;
    };
    auto words32 = [](std::vector<uint32_t> w) {
        std::vector<uint8_t> b(w.size() * 4);
        memcpy(b.data(), w.data(), b.size());
        return b;
    };
    // Red in 5-bit channels is 0x7C00. RGB16 expects the top bit set in each pixel, giving 0xFC00,
    // while ARGB16 keeps the source's: 0x7FFF becomes 0x7C00 and 0x8421 becomes 0xFC00. Likewise
    // RGB32 expects a top byte of 0xFF, and ARGB32 keeps 0x00 or 0x80.
    const struct {
        const char *what;
        TVgPixelType type;
        std::vector<uint8_t> image, expected;
    } cases[] = {
        {"RGB16", kVgPixelTypeRGB16, words16({0x0000, 0x7FFF, 0x8421, 0x1234}),
         words16({0xFC00, 0xFC00, 0xFC00, 0xFC00})},
        {"ARGB16: the top bit kept", kVgPixelTypeARGB16, words16({0x0000, 0x7FFF, 0x8421, 0xFFFF}),
         words16({0x7C00, 0x7C00, 0xFC00, 0xFC00})},
        {"RGB32", kVgPixelTypeRGB32, words32({0, 0x00123456}), words32({0xFFFF0000, 0xFFFF0000})},
        {"ARGB32: alpha kept where not 0", kVgPixelTypeARGB32, words32({0x00ABCDEF, 0x80123456}),
         words32({0x00FF0000, 0x80FF0000})},
    };
    for (const auto &c : cases) {
        RecordingEngine::Events().clear();
        TVgPixmapMarkerData marker = PixmapMarker(c.type, c.image, 8, set);
        EXPECT_EQ(FrameStatus([&] {
                      // The style is submitted before the marker and inside the lambda, so it is
                      // in force on each pass if the view asks for another.
                      VgHighlightStyle_Submit(highlight, view);
                      return Submit(&marker);
                  }),
                  kVgSuccess)
            << c.what;
        ASSERT_EQ(Of("bitmapNew").size(), 1u) << c.what;
        EXPECT_EQ(Of("bitmapNew")[0].pixels, c.expected) << c.what;
        const TKyVertexTexture v = Of("bitmap").at(0).vertices.at(0);
        EXPECT_EQ(v.r, 1.0f) << c.what << ": the highlight's colour is the vertex colour too";
        EXPECT_EQ(v.b, 0.0f) << c.what;
        unsigned char *own = nullptr;
        uint32_t size = 0;
        // Reads the storage's bytes back after the frame, to show that the recolouring did not
        // write into them.
        ASSERT_EQ(VgMemoryStorage_GetBuffer(marker.pixmap.image, &own, &size, nullptr), kVgSuccess);
        EXPECT_EQ(std::vector<uint8_t>(own, own + size), c.image) << c.what << ": the marker's image is unchanged";
    }

    /* A highlight that brings no diffuse colour leaves the marker's own image. */
    RecordingEngine::Events().clear();
    TVgObject noColour = Set({{kVgAttributeTypeSpecularColor, &red}});
    // One 16-bit pixel. The set still turns the highlight on and carries blue, yet the word must
    // reach the engine as 0x1234.
    TVgPixmapMarkerData plain = PixmapMarker(kVgPixelTypeRGB16, words16({0x1234}), 2, set);
    EXPECT_EQ(FrameStatus([&] {
                  VgHighlightStyle_Submit(noColour, view);
                  return Submit(&plain);
              }),
              kVgSuccess);
    ASSERT_EQ(Of("bitmapNew").size(), 1u);
    EXPECT_EQ(Of("bitmapNew")[0].pixels, words16({0x1234}));
}

TEST_F(LyrelMarkerTest, APixmapWhoseStorageEndsAfterItsLastRowsPixelsIsDrawnWhole) {
    /* 3 x 2 pixels of 32 bits, rows 16 bytes apart: the last row's pixels
     * end at byte 28, and the storage ends there, without the last row's
     * slack. Both renderers draw its 6 pixels, plain and highlighted (the
     * recoloured copy made from the bytes the storage holds). */
    MakeView(32, 32, false);
    const uint32_t green = 0x0000FF00u;
    // The filler marks the slack in bytes 12 to 15 of the first row. Drawn by mistake as a pixel,
    // it would count as lit but not as the expected colour.
    std::vector<uint8_t> bytes(28, 0xEE);
    for (uint32_t row = 0; row < 2; ++row)
        for (uint32_t i = 0; i < 3; ++i) memcpy(&bytes[row * 16 + i * 4], &green, 4);
    TVgObject storage = Own(VgMemoryStorage_New(bytes.data(), (uint32_t)bytes.size()));
    const TVgColorRGB red = {1, 0, 0};
    TVgObject highlight = Set({{kVgAttributeTypeDiffuseColor, &red}});
    const uint32_t on = kVgOn;
    TVgObject highlighted = Set({{kVgAttributeTypeHighlightState, &on}});
    TVgObject wireFrame = Own(VgRenderer_NewFromType(kVgRendererTypeWireFrame));
    ASSERT_NE(wireFrame, nullptr);
    const struct {
        const char *what;
        TVgObject renderer, set;
        uint32_t colour;
    } cases[] = {{"interactive", renderer, nullptr, 0x00FF00u},
                 {"interactive, highlighted", renderer, highlighted, 0xFF0000u},
                 {"wireframe", wireFrame, nullptr, 0x00FF00u}};
    for (const auto &c : cases) {
        // Only the renderer changes between cases; the view keeps its camera and pixmap, and each
        // frame clears the pixels to black first.
        ASSERT_EQ(VgView_SetRenderer(view, c.renderer), kVgSuccess) << c.what;
        Errors::calls.clear();
        TVgPixmapMarkerData marker = {
            {0, 0, 0}, 0, 0, {storage, 3, 2, 16, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle}, c.set};
        EXPECT_EQ(FrameStatus([&] {
                      // Submitted in all three cases, but only the set with the highlight state on
                      // is expected to turn red.
                      VgHighlightStyle_Submit(highlight, view);
                      return Submit(&marker);
                  }),
                  kVgSuccess)
            << c.what;
        EXPECT_TRUE(Errors::calls.empty()) << c.what << ": nothing posted";
        int64_t lit = 0, coloured = 0;
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 32; ++x) {
                // Counts anything that differs from the black background. Together with the exact
                // colour count, a total of 6 rules out both missing and stray pixels.
                lit += Pixel(x, y) != 0;
                coloured += Pixel(x, y) == c.colour;
            }
        EXPECT_EQ(lit, 6) << c.what;
        EXPECT_EQ(coloured, 6) << c.what;
    }
}

TEST_F(LyrelMarkerTest, AMarkerHalfBesideTheViewLeavesOnlyItsVisibleColumnsInThePixels) {
    MakeView(32, 32, false);
    const TVgColorRGB green = {0, 1, 0};
    const TVgPoint3D at = {-7, 0, 0};
    TVgMarkerData marker = Marker(at, 2, 0, Set({{kVgAttributeTypeDiffuseColor, &green}}));
    EXPECT_EQ(FrameStatus([&] { return Submit(&marker); }), kVgSuccess);
    const DevicePoint p = Project(at);
    ASSERT_LT(p.x, 0.0) << "the anchor lies beside the view";
    // The anchor projects to about (-4.5, 15.995). Adding the offset of 2 gives -2.5, which the
    // cast truncates towards zero to -2, and the top becomes 15.
    const int64_t left = (int64_t)(p.x + 2), top = (int64_t)p.y;
    int64_t expected = 0;
    // Clips the 8 x 8 square against the view pixel by pixel. Columns -2 to 5 leave six inside and
    // rows 15 to 22 all fit, so 48 pixels are expected.
    for (int64_t y = top; y < top + 8; ++y)
        for (int64_t x = left; x < left + 8; ++x) expected += x >= 0 && x < 32 && y >= 0 && y < 32;
    // These two bounds make sure the marker really straddles the edge; otherwise a change of
    // camera or anchor could leave the count proving nothing about clipping.
    ASSERT_GT(expected, 0) << "the offset brings part of it in";
    ASSERT_LT(expected, 64);
    int64_t counted = 0;
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x) counted += Pixel(x, y) == 0x00FF00u;
    EXPECT_EQ(counted, expected);
}

}  // namespace
