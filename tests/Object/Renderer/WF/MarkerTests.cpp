/*
 * Markers and pixmap markers: random images at random positions painted
 * into a 32-bit image by the renderer's methods and routines, against the
 * image's set bits or opaque pixels put at the rounded position and cut to
 * the clip bounds; positions that are not finite, far off or of w 0; the
 * colours of highlighted and plain markers.
 */
#include "WireFrameFixture.h"

#include "Object/AttributeSet.h"
#include "Object/Storage/MemoryStorage.h"

#include <math.h>

namespace {

using namespace wftest;

class MarkerTest : public BenchTest {
protected:
    static constexpr int32_t kW = 40, kH = 24;
    // The bounds handed to the base are the last pixel's coordinates, not the size: 39 and 23 for
    // a 40 x 24 image. A marker pixel at x 40 or y 24 is therefore already outside both the region
    // and the image.
    MarkerTest() : BenchTest(kW - 1, kH - 1) {}
    void SetUp() override {
        BenchTest::SetUp();
        image = std::make_unique<Image>(kVgXDevicePixelTypeRGB32, kW, kH);
        image->Fill(0);
        TVgWireFramePrivate *w = bench->W();
        // The renderer draws straight into the fixture's image, so the tests clear it in place
        // with Fill between markers and leave the Image object itself where it is.
        w->renderInfo.image = image->Pixels();
        w->renderInfo.descriptor = image->Descriptor();
        // With the real 32-bit routines in slot 0 a submit ends in pixels that can be compared.
        // The colour test at the end replaces them with the recording group, because it looks at
        // the arguments of the calls instead.
        w->rasterRoutines[0] = RoutinesOf(kVgXDevicePixelTypeRGB32).plain;
    }
    /* Where the image's pixel (0, 0) goes: the device position moved by the
     * offsets, rounded half up. */
    static int64_t Rounded(float device, int32_t offset) { return (int64_t)trunc((double)device + offset + 0.5); }
    std::unique_ptr<Image> image;
};

TEST_F(MarkerTest, AMarkerPaintsItsSetBitsAtTheRoundedPositionCutToTheRegion) {
    std::mt19937 random(31);
    // After the factor 0.6 on y, positions run over -30 to 60 by -18 to 36. With markers up to 30
    // x 12 on a 40 x 24 image this gives markers wholly inside, cut at an edge, and wholly
    // outside.
    std::uniform_real_distribution<float> position(-30, 60);
    const TVgColorRGB &grey = bench->W()->diffuseColor;
    const uint32_t packed = ExpectedPack(grey, kVgXDevicePixelTypeRGB32);
    int painted = 0;
    for (int i = 0; i < 400; ++i) {
        // A row takes the whole bytes its bits need plus, at random, one spare: a width of 9 gives
        // (9 + 7) / 8 = 2 bytes, or 3 with the spare. The stride thus can't be derived from the
        // width.
        const uint32_t width = 1 + random() % 30, height = 1 + random() % 12, rowBytes = (width + 7) / 8 + random() % 2;
        std::vector<uint8_t> bits((size_t)rowBytes * height);
        // The unused bits at the end of a row and the spare byte get random values too, so a
        // routine that reads past the width paints pixels the expected image lacks.
        for (uint8_t &b : bits) b = (uint8_t)random();
        TVgMarkerData m = {};
        m.location = {position(random), position(random) * 0.6f, 0};
        m.xOffset = (int32_t)(random() % 9) - 4;
        m.yOffset = (int32_t)(random() % 9) - 4;
        m.bitmap = {bits.data(), width, height, rowBytes, kVgEndianBig};
        image->Fill(0);
        const Image blank = *image;
        Image expected = *image;
        // The position and the offset are added before rounding, so both act in one step: x -2.75
        // with offset 4 gives 1.25 + 0.5 = 1.75, hence column 1.
        const int64_t x0 = Rounded(m.location.x, m.xOffset), y0 = Rounded(m.location.y, m.yOffset);
        for (uint32_t r = 0; r < height; ++r)
            for (uint32_t c = 0; c < width; ++c) {
                const int64_t x = x0 + c, y = y0 + r;
                if (x < 0 || x >= kW || y < 0 || y >= kH) continue;
                // The leftmost pixel is the top bit of its byte, to match kVgEndianBig: column 10
                // is in byte 1, shifted right by 7 - 2 = 5.
                if ((bits[(size_t)r * rowBytes + c / 8] >> (7 - c % 8)) & 1)
                    expected.Set((int32_t)x, (int32_t)y, packed);
            }
        ASSERT_EQ(ZiWFMarker_Submit(StandInView(), bench->W(), nullptr, &m), kVgSuccess);
        // The whole image is compared, so a pixel painted where none belongs fails as surely as a
        // missing one. The assertion ends the test at the first mismatch, with that marker's
        // position and size in the message.
        ASSERT_TRUE(image->SameBytes(expected))
            << "marker " << i << " at (" << m.location.x << ", " << m.location.y << ") " << width << "x" << height;
        painted += !image->SameBytes(blank);
    }
    // Guards the loop against passing on empty comparisons: if nearly all markers missed the
    // image, expected and actual would both be blank and agree.
    EXPECT_GT(painted, 100);
}

/* Positions of a 16 x 16 marker against the x minimum 0: rounded to -16,
 * -15 and -5 (0.5 added, then truncated toward zero), and the rounding of
 * -0.5, -1.7 and 10.5 to 0, -1 and 11. */
TEST_F(MarkerTest, AMarkerOverlappingTheRegionByOneColumnIsDrawnAndOneBeyondIsNot) {
    std::vector<uint8_t> ones(2 * 16, 0xFF);
    struct Case {
        float x;
        int32_t columns;
    } cases[] = {{-16.6f, 0}, {-15.6f, 1}, {-5.6f, 11}, {-0.5f, 16}, {-1.7f, 15}, {10.5f, 16}};
    // The visible columns follow from the rounded left edge. At -15.6 it is -15, so the 16 columns
    // cover -15 to 0 and one shows; at -5.6 it is -5, leaving 11. From 10.5 the marker covers 11
    // to 26, all within the 40.
    for (const Case &c : cases) {
        image->Fill(0);
        TVgMarkerData m = {};
        m.location = {c.x, 3, 0};
        m.bitmap = {ones.data(), 16, 16, 2, kVgEndianBig};
        RecordedCalls().clear();
        ZiWFMarker_Submit(StandInView(), bench->W(), nullptr, &m);
        int32_t columns = 0;
        // One row is enough to count, since every bit is set and all rows look alike; row 3 is the
        // marker's first.
        for (int32_t x = 0; x < kW; ++x) columns += image->Get(x, 3) != 0;
        EXPECT_EQ(columns, c.columns) << "at x " << c.x;
    }
}

TEST_F(MarkerTest, PositionsThatAreNotFiniteFarOffOrOfNoWDrawNothing) {
    std::vector<uint8_t> ones(8 * 8, 0xFF);
    const Image blank = *image;
    // 1e30 and -3e9 don't fit a 32-bit integer, so they must be rejected before they are converted
    // to pixel coordinates. The last entry lies on the image in x and y, which leaves its z of 7
    // as the one reason not to draw it.
    const float positions[][3] = {{NAN, 3, 0},   {3, NAN, 0},    {3, 3, NAN},   {INFINITY, 3, 0}, {-INFINITY, 3, 0},
                                  {1e30f, 3, 0}, {-1e30f, 3, 0}, {3, -3e9f, 0}, {3, 3, 7}};
    for (const auto &p : positions) {
        TVgMarkerData m = {};
        m.location = {p[0], p[1], p[2]};
        m.bitmap = {ones.data(), 60, 8, 8, kVgEndianBig};
        EXPECT_EQ(ZiWFMarker_Submit(StandInView(), bench->W(), nullptr, &m), kVgSuccess);
        EXPECT_TRUE(image->SameBytes(blank)) << p[0] << ", " << p[1] << ", " << p[2];
    }
    /* A transform that gives the location a w of 0. */
    TVgMatrix4x4 &m = bench->W()->renderInfo.localToDevice;
    // This changes the bench's live matrix through the reference, so it has to stay after the
    // loop: with w already 0, the positions above would draw nothing for the wrong reason.
    m.value[3][3] = 0;
    TVgMarkerData marker = {};
    marker.location = {3, 3, 0};
    marker.bitmap = {ones.data(), 8, 8, 8, kVgEndianBig};
    EXPECT_EQ(ZiWFMarker_Submit(StandInView(), bench->W(), nullptr, &marker), kVgSuccess);
    EXPECT_TRUE(image->SameBytes(blank)) << "w 0";
}

TEST_F(MarkerTest, PixmapMarkersPaintTheirOpaquePixelsInTheirOwnColoursUnlessHighlighted) {
    std::mt19937 random(4);
    std::uniform_real_distribution<float> position(-12, 45);
    for (int i = 0; i < 200; ++i) {
        const uint32_t width = 1 + random() % 14, height = 1 + random() % 9;
        const TVgPixelType type = i % 2 ? kVgPixelTypeRGB32 : kVgPixelTypeARGB16;
        const uint32_t size = type == kVgPixelTypeRGB32 ? 4 : 2;
        std::vector<uint8_t> bytes((size_t)width * height * size);
        for (uint8_t &b : bytes) b = (uint8_t)random();
        TVgPixmapMarkerData m = {};
        m.location = {position(random), position(random) * 0.5f, 0};
        m.pixmap = {Own(ZiMemoryStorage_New(bytes.data(), (uint32_t)bytes.size())),
                    width,
                    height,
                    width * size,
                    size * 8,
                    type,
                    kVgEndianBig,
                    kVgEndianLittle};
        image->Fill(0);
        Image expected = *image;
        const int64_t x0 = Rounded(m.location.x, 0), y0 = Rounded(m.location.y, 0);
        for (uint32_t r = 0; r < height; ++r)
            for (uint32_t c = 0; c < width; ++c) {
                const int64_t x = x0 + c, y = y0 + r;
                uint32_t value = 0, stored;
                // The pixel is read in the host's byte order, which matches the pixmap's
                // kVgEndianLittle on a little-endian machine. Clearing value first leaves the
                // upper half 0 for the two-byte type.
                memcpy(&value, &bytes[((size_t)r * width + c) * size], size);
                // The bounds are tested first, and stored is read just when ExpectedPixmapPixel
                // returns true, so it needs no initial value.
                if (x >= 0 && x < kW && y >= 0 && y < kH && ExpectedPixmapPixel(type, value, 1, nullptr, &stored))
                    expected.Set((int32_t)x, (int32_t)y, stored);
            }
        ASSERT_EQ(ZiWFPixmapMarker_Submit(StandInView(), bench->W(), nullptr, &m), kVgSuccess);
        ASSERT_TRUE(image->SameBytes(expected)) << "pixmap marker " << i;
    }
}

/* A marker's own colour, else the current one; the highlight style's when
 * highlighted. A pixmap marker keeps its colours unless highlighted, then
 * the highlight style's colour or pure red. */
TEST_F(MarkerTest, MarkerColoursFollowTheirSetsAndTheHighlight) {
    bench->W()->rasterRoutines[0] = RecordingGroup();
    const TVgColorRGB green = {0, 1, 0}, blue = {0, 0, 1}, current = {0.25f, 0.5f, 0.75f};
    bench->W()->diffuseColor = current;
    std::vector<uint8_t> ones(8, 0xFF);
    struct Case {
        const char *what;
        bool ownGreen;
        uint32_t ownHighlight; /* 2: none in the set */
        uint32_t current;
        bool style;
        TVgColorRGB marker;
        TVgColorRGB pixmap; /* r < 0: NULL */
    } cases[] = {
        {"plain", false, 2, 0, true, current, {-1, 0, 0}},
        {"its own colour", true, 2, 0, true, green, {-1, 0, 0}},
        {"highlighted by the state", true, 2, 1, true, blue, blue},
        {"highlighted by its set", true, 1, 0, true, blue, blue},
        {"its set says not highlighted", true, 0, 1, true, green, {-1, 0, 0}},
        {"highlighted without a style", true, 1, 0, false, green, {1, 0, 0}},
    };
    for (const Case &c : cases) {
        // A set is made when the case has something to put in it; the plain case passes no set at
        // all, which exercises the fallback to the renderer's current state.
        TVgObject set =
            c.ownGreen || c.ownHighlight != 2 ? Set(c.ownGreen ? &green : nullptr, c.ownHighlight) : nullptr;
        TVgObject style = c.style ? Set(&blue) : nullptr;
        // Runs for cases without a style too: the address of a null handle drops the style left by
        // the case before, so "highlighted without a style" really starts with none.
        ZiWFPipeline_UpdateHighlightStyle(StandInView(), bench->W(), &style);
        bench->W()->highlightState = c.current;
        TVgMarkerData m = {};
        m.location = {3, 3, 0};
        m.bitmap = {ones.data(), 8, 1, 1, kVgEndianBig};
        m.markerAttributeSet = set;
        TVgPixmapMarkerData p = {};
        p.location = {3, 3, 0};
        p.pixmap = {
            Own(ZiMemoryStorage_New(ones.data(), 8)), 2, 1, 8, 32, kVgPixelTypeRGB32, kVgEndianBig, kVgEndianLittle};
        p.pixmapMarkerAttributeSet = set;
        RecordedCalls().clear();
        ZiWFMarker_Submit(StandInView(), bench->W(), nullptr, &m);
        ZiWFPixmapMarker_Submit(StandInView(), bench->W(), nullptr, &p);
        // Each submit must reach a slot exactly once, the marker first and the pixmap marker
        // second. This has to be an assertion, because the next line indexes both records.
        ASSERT_EQ(RecordedCalls().size(), 2u) << c.what;
        const RasterCall &b = RecordedCalls()[0], &x = RecordedCalls()[1];
        EXPECT_TRUE(b.color.r == c.marker.r && b.color.g == c.marker.g && b.color.b == c.marker.b) << c.what;
        if (c.pixmap.r < 0) {
            EXPECT_EQ(x.colorAddress, nullptr) << c.what;
        } else {
            ASSERT_NE(x.colorAddress, nullptr) << c.what;
            EXPECT_TRUE(x.color.r == c.pixmap.r && x.color.g == c.pixmap.g && x.color.b == c.pixmap.b) << c.what;
        }
        // Comparing red is enough to notice a leak: it is 0.25 in the current colour and 0 in both
        // green and blue.
        EXPECT_TRUE(bench->W()->diffuseColor.r == current.r) << "drawing a marker leaves the current colour";
    }
}

}  // namespace
