/*
 * Depth in Gouraud triangles: the strict less-than test and function 7,
 * the bias that lets a front-facing triangle beat a back-facing one at the
 * same depth, depths kept to 0 to 1 and saturating instead of wrapping, the
 * nearer of two intersecting triangles against the exact depth planes, and
 * contexts without a z buffer.
 */
#include "RasterTestSupport.h"

#include "engine/Software/SWTriangles.h"

#include <math.h>
#include <random>

namespace {

// Draws Gouraud triangles on small canvases and reads pixels and depths back to pin down how the
// depth test decides. Most tests run once with flags 0, which gives 2-byte depths, and once with
// the deep flag, which gives 4-byte ones. The random tests build triangles with RandomTri, give
// each a flat colour with Coloured so that a pixel tells which triangle won, and compare canvases
// with each other or with the planes of DepthPlane. In each test a canvas must be started before
// it is drawn on, and triangles drawn after that start compete with the depths already stored.
class TriangleDepth : public SoftwareTest {};

// Works on a copy, so the caller's vertex keeps its colour while position and depth carry over
// unchanged. The red shift is not masked, so the top byte of rgb must be zero.
TKyVertexGouraud Coloured(TKyVertexGouraud v, uint32_t rgb) {
    v.r = ComponentFor(rgb >> 16), v.g = ComponentFor((rgb >> 8) & 0xFF), v.b = ComponentFor(rgb & 0xFF);
    return v;
}

/* A random triangle over most of a 24 x 20 canvas, random depths. */
struct Tri {
    TKyVertexGouraud v[3];
};
// Coordinates run from -6 to 30 across and from -6 to 26 down, six pixels past the canvas on every
// side, so many triangles are cut by its edges. Depths stay between zLow and zHigh.
Tri RandomTri(std::mt19937 &random, float zLow = 0, float zHigh = 1) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Tri t;
    for (TKyVertexGouraud &v : t.v)
        v = V(-6 + unit(random) * 36, -6 + unit(random) * 32, zLow + unit(random) * (zHigh - zLow));
    return t;
}

TEST_F(TriangleDepth, ARepeatChangesNothingAndFunctionSevenRedrawsAndRewritesDepth) {
    std::mt19937 random(30);
    for (uint32_t flags : {0u, (uint32_t)kKyContextDeepZ}) {
        for (int n = 0; n < 40; ++n) {
            // The second triangle only lends its depths. Its x and y are dropped, so the later
            // redraw covers the same pixels as the first.
            const Tri t = RandomTri(random), farther = RandomTri(random, 0.9f, 1.0f);
            Canvas canvas(engine_, kKyPixelARGB32, 24, 20, flags), fresh(engine_, kKyPixelARGB32, 24, 20, flags);
            canvas.Start();
            canvas.Triangle(Coloured(t.v[0], 0x102030), Coloured(t.v[1], 0x102030), Coloured(t.v[2], 0x102030));
            std::vector<uint32_t> before;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 24; ++x) before.push_back(canvas.Pixel(x, y)), before.push_back(canvas.Depth(x, y));
            // Only the colour differs. Each pixel computes the depth it already holds, and equal
            // is not less, so neither colour nor depth may change.
            canvas.Triangle(Coloured(t.v[0], 0xC0A080), Coloured(t.v[1], 0xC0A080), Coloured(t.v[2], 0xC0A080));
            std::vector<uint32_t> after;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 24; ++x) after.push_back(canvas.Pixel(x, y)), after.push_back(canvas.Depth(x, y));
            ASSERT_EQ(before, after) << "a repeat at the same depth draws nothing (z flags " << flags << ")";

            /* function 7 draws the same triangle farther away over it, as on a cleared buffer */
            SetInt(canvas.Context(), kKyTagZFunction, kKyZFunctionAlways);
            // The second canvas never saw the first triangle, so it shows what function 7 must
            // leave behind whatever was there before.
            SetInt(fresh.Context(), kKyTagZFunction, kKyZFunctionAlways);
            fresh.Start();
            TKyVertexGouraud moved[3];
            for (int i = 0; i < 3; ++i) moved[i] = Coloured(t.v[i], 0xC0A080), moved[i].z = farther.v[i].z;
            canvas.Triangle(moved[0], moved[1], moved[2]);
            fresh.Triangle(moved[0], moved[1], moved[2]);
            int differ = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 24; ++x)
                    if (fresh.Drawn(x, y))
                        differ += canvas.Pixel(x, y) != fresh.Pixel(x, y) || canvas.Depth(x, y) != fresh.Depth(x, y);
            // Only pixels drawn on the fresh canvas count. Depth is compared along with colour,
            // since a routine that skipped the test but also skipped the depth write would get the
            // colours right.
            ASSERT_EQ(differ, 0) << "z flags " << flags;
        }
    }
}

TEST_F(TriangleDepth, FrontFacingBeatsBackFacingAtTheSameDepthInEitherOrder) {
    std::mt19937 random(31);
    for (uint32_t flags : {0u, (uint32_t)kKyContextDeepZ}) {
        for (int n = 0; n < 40; ++n) {
            /* 2-byte depths below 0xFFFF, where the back-facing step still fits */
            const Tri t = RandomTri(random, 0.0f, 0.9999f);
            // Each order exercises another half of the rule: with the front first the back one
            // must fail the test, with the back first the front one must pass it and overwrite.
            for (bool frontFirst : {true, false}) {
                Canvas canvas(engine_, kKyPixelARGB32, 24, 20, flags);
                canvas.Start();
                const uint32_t front = 0x20E020, back = 0xE02020;
                for (int k = 0; k < 2; ++k) {
                    // With frontFirst false, k = 0 gives the back-facing triangle and k = 1 the
                    // front-facing one.
                    const bool isFront = (k == 0) == frontFirst;
                    const uint32_t rgb = isFront ? front : back;
                    // The flag alone makes the triangle back-facing. The vertices keep their
                    // order, so both draws cover the same pixels and start from identical depths.
                    canvas.Triangle(Coloured(t.v[0], rgb), Coloured(t.v[1], rgb), Coloured(t.v[2], rgb),
                                    isFront ? 0 : kKyTriangleFlagBackFacing);
                }
                int back_shown = 0, drawn = 0;
                for (int y = 0; y < 20; ++y)
                    for (int x = 0; x < 24; ++x) {
                        drawn += canvas.Drawn(x, y);
                        back_shown += canvas.Pixel(x, y) == (0xFF000000u | back);
                    }
                EXPECT_EQ(back_shown, 0) << "z flags " << flags << ", triangle " << n
                                         << (frontFirst ? ", front first" : ", back first");
            }
        }
    }
}

TEST_F(TriangleDepth, DepthsAreKeptToZeroToOneAndBackFacingOnesSaturateInsteadOfWrapping) {
    struct Case {
        const char *what;
        uint32_t flags, zFunction;
        float z;
        uint32_t triangleFlags;
        bool drawn;
        uint32_t depth; /* stored where drawn */
    };
    // The 2-byte rows for z 1 need function 7 to draw, because their 0xFFFF equals the cleared
    // value. With 4 bytes, z 1 is 0xFFFF0000, below the cleared 0xFFFFFFFF, so it passes
    // less-than, and the back-facing bias of 0x800 still fits above it.
    const Case cases[] = {
        {"2 bytes, z 0", 0, kKyZFunctionAlways, 0.0f, 0, true, 0},
        {"2 bytes, z 1", 0, kKyZFunctionAlways, 1.0f, 0, true, 0xFFFF},
        {"2 bytes, z 1.5 as 1", 0, kKyZFunctionAlways, 1.5f, 0, true, 0xFFFF},
        {"2 bytes, z -0.5 as 0", 0, kKyZFunctionAlways, -0.5f, 0, true, 0},
        {"2 bytes, back-facing z 1 behind everything", 0, kKyZFunctionAlways, 1.0f, kKyTriangleFlagBackFacing, true,
         0xFFFF},
        {"2 bytes, back-facing z 0 one step back", 0, kKyZFunctionAlways, 0.0f, kKyTriangleFlagBackFacing, true, 1},
        {"2 bytes, z 1 meets the cleared buffer's 0xFFFF", 0, kKyZFunctionLess, 1.0f, 0, false, 0},
        {"2 bytes, back-facing z 1 as well", 0, kKyZFunctionLess, 1.0f, kKyTriangleFlagBackFacing, false, 0},
        {"4 bytes, z 0", kKyContextDeepZ, kKyZFunctionLess, 0.0f, 0, true, 1024},
        {"4 bytes, z 1", kKyContextDeepZ, kKyZFunctionLess, 1.0f, 0, true, 0xFFFF0000},
        {"4 bytes, z 2 as 1", kKyContextDeepZ, kKyZFunctionLess, 2.0f, 0, true, 0xFFFF0000},
        {"4 bytes, back-facing z 1", kKyContextDeepZ, kKyZFunctionLess, 1.0f, kKyTriangleFlagBackFacing, true,
         0xFFFF0800},
        {"4 bytes, a NaN depth draws nothing", kKyContextDeepZ, kKyZFunctionAlways, NAN, 0, false, 0},
        {"2 bytes, an infinite depth as 1", 0, kKyZFunctionAlways, INFINITY, 0, true, 0xFFFF},
    };
    for (const Case &c : cases) {
        Canvas canvas(engine_, kKyPixelARGB32, 8, 6, c.flags);
        SetInt(canvas.Context(), kKyTagZFunction, c.zFunction);
        canvas.Start();
        // The long edge runs along x + y = 19, far beyond the last pixel of the 8 x 6 canvas, so
        // every pixel is covered. Equal depths at the corners make the plane flat, and one
        // expected value serves all pixels.
        canvas.Triangle(V(-1, -1, c.z), V(20, -1, c.z), V(-1, 20, c.z), c.triangleFlags);
        int wrong = 0;
        const uint32_t cleared = c.flags & kKyContextDeepZ ? 0xFFFFFFFF : 0xFFFF;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                wrong += canvas.Drawn(x, y) != c.drawn || canvas.Depth(x, y) != (c.drawn ? c.depth : cleared);
        EXPECT_EQ(wrong, 0) << c.what << ": depth " << std::hex << canvas.Depth(3, 3);
    }
}

/* d(x, y) of a triangle's depth plane in 32-bit depth units. */
struct DepthPlane {
    // The depth at the first vertex, its change per pixel along x and y, and that vertex's
    // position.
    double d0, gx, gy, x0, y0;
    explicit DepthPlane(const Tri &t) {
        // Maps z 0 to 1024 and z 1 to 4294901760, which is 0xFFFF0000, the same values the 4-byte
        // cases above expect.
        auto d = [&](int i) { return (double)t.v[i].z * 4294900736.0 + 1024.0; };
        const TKyVertexGouraud *v = t.v;
        // Twice the signed area. Its sign cancels in the gradients, so winding does not matter,
        // but a zero area makes them infinite or NaN, which callers must filter out.
        const double area2 = ((double)v[1].x - v[0].x) * ((double)v[2].y - v[0].y) -
                             ((double)v[1].y - v[0].y) * ((double)v[2].x - v[0].x);
        const double d1 = d(1) - d(0), d2 = d(2) - d(0);
        // Solves the two edge equations for the gradients. With vertices (0,0), (4,0), (0,2) and
        // depth rises of 8 and 6, area2 is 8, gx = 8 * 2 / 8 = 2 and gy = 6 * 4 / 8 = 3.
        gx = (d1 * (v[2].y - v[0].y) - d2 * (v[1].y - v[0].y)) / area2;
        gy = (d2 * (v[1].x - v[0].x) - d1 * (v[2].x - v[0].x)) / area2;
        d0 = d(0), x0 = v[0].x, y0 = v[0].y;
    }
    double At(double x, double y) const { return d0 + gx * (x - x0) + gy * (y - y0); }
};

TEST_F(TriangleDepth, TheNearerOfTwoIntersectingTrianglesShowsWhereTheirDepthsDiffer) {
    std::mt19937 random(32);
    long decided = 0;
    for (uint32_t flags : {0u, (uint32_t)kKyContextDeepZ}) {
        Canvas both(engine_, kKyPixelARGB32, 24, 20, flags), first(engine_, kKyPixelARGB32, 24, 20, flags),
            second(engine_, kKyPixelARGB32, 24, 20, flags);
        for (int n = 0; n < 500; ++n) {
            Tri a = RandomTri(random), b = RandomTri(random);
            for (int i = 0; i < 3; ++i) a.v[i] = Coloured(a.v[i], 0x40C040), b.v[i] = Coloured(b.v[i], 0xC04040);
            const DepthPlane pa(a), pb(b);
            // Slivers are left out: their gradients are huge or not finite, and the exact plane
            // then says nothing useful about a rounded walk. The whole depth range is only about
            // 4.3e9.
            if (!std::isfinite(pa.gx) || !std::isfinite(pb.gx) || fabs(pa.gx) > 1e12 || fabs(pb.gx) > 1e12) continue;
            for (Canvas *c : {&both, &first, &second}) c->Start();
            // Each triangle is also drawn alone, which gives its coverage and its own colour at
            // every pixel without any competition.
            first.Triangle(a.v[0], a.v[1], a.v[2]);
            second.Triangle(b.v[0], b.v[1], b.v[2]);
            both.Triangle(a.v[0], a.v[1], a.v[2]);
            both.Triangle(b.v[0], b.v[1], b.v[2]);
            // Allows a sampling error of 1/32 pixel along x for each plane, plus 131072, two steps
            // of a 2-byte depth at 65536 units each. Closer depths may fall either way and are not
            // judged.
            const double margin = fabs(pa.gx) / 32 + fabs(pb.gx) / 32 + 131072;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 24; ++x) {
                    if (!first.Drawn(x, y) || !second.Drawn(x, y)) continue;
                    // Depth is taken at the pixel's sample point, three quarters across and
                    // halfway down, not at its corner.
                    const double da = pa.At(x + 0.75, y + 0.5), db = pb.At(x + 0.75, y + 0.5);
                    if (fabs(da - db) <= margin) continue;
                    const uint32_t nearer = da < db ? first.Pixel(x, y) : second.Pixel(x, y);
                    ASSERT_EQ(both.Pixel(x, y), nearer) << "pair " << n << ", pixel (" << x << ", " << y << ")";
                    ++decided;
                }
        }
    }
    // Guards against passing emptily: if the filters skipped nearly every pixel, no comparison
    // above would fail.
    EXPECT_GT(decided, 8000L);
}

/* The float setter stores the word without choosing again: the routine
 * with z stays and tests less-than for every value but 7, 0 among them. */
TEST_F(TriangleDepth, AFunctionStoredThroughTheFloatSetterStillTestsLessThan) {
    for (uint32_t flags : {0u, (uint32_t)kKyContextDeepZ}) {
        Canvas canvas(engine_, kKyPixelARGB32, 8, 6, flags);
        canvas.Start();
        const TKyVertexGouraud a = V(-1, -1, 0.2f), b = V(20, -1, 0.2f), c = V(-1, 20, 0.2f);
        canvas.Triangle(Coloured(a, 0x336699), Coloured(b, 0x336699), Coloured(c, 0x336699));
        // As stored words these are 0 and 0x40000000, neither of them 7. The canvas is not
        // restarted between them, since a rejected triangle leaves it as it was.
        for (float zFunction : {0.0f, 2.0f}) {
            SetFloat(canvas.Context(), kKyTagZFunction, zFunction);
            TKyVertexGouraud behind[3] = {Coloured(a, 0x996633), Coloured(b, 0x996633), Coloured(c, 0x996633)};
            // Depth 0.8 lies behind the stored 0.2, so the new colour would show only if the test
            // were skipped or turned round.
            for (TKyVertexGouraud &v : behind) v.z = 0.8f;
            canvas.Triangle(behind[0], behind[1], behind[2]);
            EXPECT_EQ(canvas.Pixel(2, 2), 0xFF336699u) << "z flags " << flags << ", function bits of " << zFunction;
        }
    }
}

TEST_F(TriangleDepth, AContextWithoutAZBufferDrawsWithoutDepthWhateverItsFunction) {
    Canvas canvas(engine_, kKyPixelARGB32, 8, 6, kKyContextNoZBuffer);
    // Less-than would reject the second triangle at an equal depth, so its colour appearing proves
    // that no test took place.
    SetInt(canvas.Context(), kKyTagZFunction, kKyZFunctionLess);
    canvas.Start();
    const TKyVertexGouraud a = V(-1, -1, 0.2f), b = V(20, -1, 0.2f), c = V(-1, 20, 0.2f);
    canvas.Triangle(a, b, c);
    canvas.Triangle(Coloured(a, 0x336699), Coloured(b, 0x336699), Coloured(c, 0x336699));
    EXPECT_EQ(canvas.Pixel(2, 2), 0xFF336699u) << "the second triangle at the same depth draws";
    /* the routine with z itself, called on such a context */
    const TKyVertexGouraud d = Coloured(a, 0x996633), e = Coloured(b, 0x996633), f = Coloured(c, 0x996633);
    // Called directly, past the context's own choice of routine, so the routine itself has to cope
    // with the absent buffer.
    KySWDrawTriGouraudZ_ARGB32(canvas.Context(), &d, &e, &f, 0);
    EXPECT_EQ(canvas.Pixel(2, 2), 0xFF996633u);
    EXPECT_EQ(canvas.CanariesLost(), 0);
}

}  // namespace
