/*
 * The pixel stage of the Gouraud routines: every layout's flat colours
 * against pixman's packing (and the brute-force cube cell for 8 bits) of
 * the channel plus its ordered-dither offset, clamped; the dither's named
 * cases; and the two 32-bit pixel types drawing alike.
 */
#include "RasterTestSupport.h"

#include "PixmanPack.h"

#include <random>

namespace {

class PixelLayouts : public SoftwareTest {
protected:
    /* A flat triangle over the whole canvas. */
    static void Fill(Canvas &canvas, float r, float g, float b) {
        // Callers read pixels between this Start and their own End, and may call Fill again on the
        // same canvas before ending it.
        canvas.Start();
        // The long side runs along x + y = 39, so a canvas is covered only while its width plus
        // height stays below that. The largest one filled here, 9 by 7, reaches 16.
        canvas.Triangle(V(-1, -1, 0.5f, r, g, b), V(40, -1, 0.5f, r, g, b), V(-1, 40, 0.5f, r, g, b));
    }
};

TEST_F(PixelLayouts, FlatColoursEqualPixmansPackingOfTheChannelPlusItsDitherOffset) {
    struct Layout {
        TKyPixelType type;
        uint32_t flags;
        pixman_format_code_t pixman; /* 0 for the 8-bit cube */
        uint32_t rowStep, columnStep; /* 0 without dither */
    };
    // The 32-bit and 24-bit rows expect no offset even though their flags allow dither. The plain
    // 16-bit type shares the packing of the one with alpha, so its pixels are expected with the
    // top bit set.
    const Layout layouts[] = {
        {kKyPixelARGB32, 0, PIXMAN_a8r8g8b8, 0, 0},
        {kKyPixelRGB32, 0, PIXMAN_a8r8g8b8, 0, 0},
        {kKyPixelRGB24, 0, PIXMAN_r8g8b8, 0, 0},
        {kKyPixelARGB16, kKyContextNoDither, PIXMAN_a1r5g5b5, 0, 0},
        {kKyPixelARGB16, 0, PIXMAN_a1r5g5b5, 4, 6},
        {kKyPixelRGB16, 0, PIXMAN_a1r5g5b5, 4, 6},
        {kKyPixelRGB16_565, kKyContextNoDither, PIXMAN_r5g6b5, 0, 0},
        {kKyPixelRGB16_565, 0, PIXMAN_r5g6b5, 4, 6},
        {kKyPixelIndexed8, kKyContextNoDither, (pixman_format_code_t)0, 0, 0},
        {kKyPixelIndexed8, 0, (pixman_format_code_t)0, 16, 24},
    };
    // One generator with a fixed seed runs on through the whole table, so each layout gets further
    // colours of the same repeatable sequence.
    std::mt19937 random(40);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const Layout &layout : layouts) {
        Canvas canvas(engine_, layout.type, 9, 7, layout.flags);
        ASSERT_EQ(canvas.Status(), kKyStatusOK);
        for (int n = 0; n < 16; ++n) {
            float c[3] = {unit(random), unit(random), unit(random)};
            // The first two rounds become exact black and exact white, the ends where clamping and
            // rounding matter. The three random numbers are drawn first all the same, so later
            // colours do not shift.
            if (n < 2) c[0] = c[1] = c[2] = (float)n;
            Fill(canvas, c[0], c[1], c[2]);
            int wrong = 0;
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 9; ++x) {
                    // The exclusive-or makes the 2 by 2 pattern. With steps 4 and 6, pixel (0, 0)
                    // gets 0, (1, 0) gets 6, (0, 1) gets 4 and (1, 1) gets 4 ^ 6 = 2. With 16 and
                    // 24 the last one gets 8.
                    const uint32_t d = ((y & 1) ? layout.rowStep : 0) ^ ((x & 1) ? layout.columnStep : 0);
                    uint32_t ch[3];
                    // Without the clamp a bright channel would carry into its neighbour once
                    // shifted into the word: 253 + 6 = 259 has to become 255.
                    for (int i = 0; i < 3; ++i) ch[i] = std::min(FlatChannel(c[i]) + d, 255u);
                    // The cube is addressed by the top four bits of each channel after the offset,
                    // so a channel of 200 picks step 12 on its axis.
                    const uint32_t expected =
                        layout.pixman ? PixmanPack(0xFF000000u | ch[0] << 16 | ch[1] << 8 | ch[2], layout.pixman)
                                      : Nearest(canvas.Colors().data(), ch[0] >> 4, ch[1] >> 4, ch[2] >> 4);
                    // Mismatches are counted, so a wrong colour gives one message instead of up to
                    // 63.
                    wrong += canvas.Pixel(x, y) != expected;
                }
            EXPECT_EQ(wrong, 0) << "pixel type " << layout.type << ", flags " << layout.flags << ", colour (" << c[0]
                                << ", " << c[1] << ", " << c[2] << ")";
            // The triangle overhangs the canvas on all four sides, so each fill also exercises the
            // clipping.
            EXPECT_EQ(canvas.CanariesLost(), 0);
        }
        canvas.End();
    }
}

TEST_F(PixelLayouts, TheDitherCasesOfTheDescription) {
    struct Case {
        const char *what;
        TKyPixelType type;
        uint32_t channel;
        uint32_t expected[4]; /* pixels (0, 0), (1, 0), (0, 1), (1, 1); for 8 bits, 4-bit cube values */
    };
    // In 5-bit fields 3 + 6 = 9 gives 9 >> 3 = 1, while 3 + 4 = 7 still gives 0. Green in 5-6-5
    // has six bits, so on black both 4 >> 2 and 6 >> 2 give 1 but 2 >> 2 gives 0. In the cube 3 +
    // 24 = 27 and 3 + 16 = 19 reach step 1, and 3 + 8 = 11 stays at 0.
    const Case cases[] = {
        {"channel 3 in 5-bit fields: only offset 6 reaches 1", kKyPixelARGB16, 3, {0x8000, 0x8421, 0x8000, 0x8000}},
        {"black 1-5-5-5 stays 0x8000", kKyPixelARGB16, 0, {0x8000, 0x8000, 0x8000, 0x8000}},
        {"black 5-6-5: offsets 4 and 6 reach green 1", kKyPixelRGB16_565, 0, {0x0000, 0x0020, 0x0020, 0x0000}},
        {"253 plus 6 saturates", kKyPixelRGB16_565, 253, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {"8-bit steps 16 and 24 on channel 3", kKyPixelIndexed8, 3, {0, 1, 1, 0}},
        {"8-bit white", kKyPixelIndexed8, 255, {15, 15, 15, 15}},
    };
    for (const Case &c : cases) {
        Canvas canvas(engine_, c.type, 4, 4);
        // The two ends use exactly 0 and 1 rather than a computed component.
        const float component = c.channel == 255 ? 1.0f : c.channel == 0 ? 0.0f : ComponentFor(c.channel);
        Fill(canvas, component, component, component);
        for (int i = 0; i < 4; ++i) {
            // Bit 0 of the index is x and bit 1 is y, which is the order of the expected pixels:
            // index 2 is pixel (0, 1).
            const int x = i & 1, y = i >> 1;
            const uint32_t expected = c.type == kKyPixelIndexed8 ? Nearest(canvas.Colors().data(), (int)c.expected[i],
                                                                           (int)c.expected[i], (int)c.expected[i])
                                                                 : c.expected[i];
            EXPECT_EQ(canvas.Pixel(x, y), expected) << c.what << ", pixel (" << x << ", " << y << ")";
            // Adding 2 keeps the parity of both coordinates, so the same offset applies.
            EXPECT_EQ(canvas.Pixel(x + 2, y + 2), expected) << c.what << ": the pattern repeats";
        }
        canvas.End();
    }
}

TEST_F(PixelLayouts, BothThirtyTwoBitTypesDrawAlike) {
    std::mt19937 random(41);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Canvas rgb(engine_, kKyPixelRGB32, 20, 16), argb(engine_, kKyPixelARGB32, 20, 16);
    for (int n = 0; n < 20; ++n) {
        TKyVertexGouraud v[3];
        for (TKyVertexGouraud &vertex : v)
            vertex = V(unit(random) * 20, unit(random) * 16, unit(random), unit(random), unit(random), unit(random));
        // Both canvases take the very same vertices, drawn once per round, so a difference can
        // only come from the pixel type. The whole word is compared, top byte included.
        for (Canvas *c : {&rgb, &argb}) {
            c->Start();
            c->Triangle(v[0], v[1], v[2]);
        }
        int differ = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x) differ += rgb.Pixel(x, y) != argb.Pixel(x, y);
        EXPECT_EQ(differ, 0) << "triangle " << n;
    }
}

/* The 32-bit layout walks its spans four pixels at a time and the 24-bit
 * one pixel by pixel: on the same overlapping triangles, with each depth
 * setting, both must hold the same channels and depths. */
TEST_F(PixelLayouts, ThirtyTwoAndTwentyFourBitLayoutsHoldTheSameChannelsAndDepths) {
    struct Setting {
        uint32_t flags, zFunction;
    };
    std::mt19937 random(42);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (Setting setting : {Setting{kKyContextNoZBuffer, kKyZFunctionNone}, Setting{0, kKyZFunctionLess},
                            Setting{kKyContextDeepZ, kKyZFunctionLess}, Setting{kKyContextDeepZ, kKyZFunctionAlways}}) {
        // A width of 37 is nine groups of four and one pixel over, so a full row also needs the
        // walk's remainder.
        Canvas argb(engine_, kKyPixelARGB32, 37, 29, setting.flags), rgb(engine_, kKyPixelRGB24, 37, 29, setting.flags);
        for (Canvas *c : {&argb, &rgb}) {
            // The z function is set before Start, so the whole run of triangles is drawn under it.
            SetInt(c->Context(), kKyTagZFunction, setting.zFunction);
            c->Start();
        }
        for (int n = 0; n < 60; ++n) {
            TKyVertexGouraud v[3];
            // The vertices reach ten pixels past each side, which brings clipped spans with varied
            // starts and lengths.
            for (TKyVertexGouraud &vertex : v)
                vertex = V(-10 + unit(random) * 57, -10 + unit(random) * 49, unit(random), unit(random), unit(random),
                           unit(random));
            const uint32_t back = n % 3 == 0 ? kKyTriangleFlagBackFacing : 0;
            argb.Triangle(v[0], v[1], v[2], back);
            rgb.Triangle(v[0], v[1], v[2], back);
        }
        int differ = 0, drawn = 0;
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 37; ++x) {
                drawn += argb.Drawn(x, y);
                // The 24-bit pixel has no top byte, so that of the 32-bit one is masked off.
                // Depths are read only with a z function, as the first setting has no depth
                // buffer.
                differ += (argb.Pixel(x, y) & 0xFFFFFF) != rgb.Pixel(x, y) ||
                          (setting.zFunction && argb.Depth(x, y) != rgb.Depth(x, y));
            }
        EXPECT_EQ(differ, 0) << "flags " << setting.flags << ", z function " << setting.zFunction;
        // Two empty canvases would agree as well, so at least 901 of the 1073 pixels must have
        // been drawn.
        EXPECT_GT(drawn, 900);
        EXPECT_EQ(argb.CanariesLost(), 0);
    }
}

}  // namespace
