/*
 * The walk of small triangles in eight lanes against the general walk:
 * random triangles of up to the small walk's rows, from specks to slivers
 * wider than several lane groups, partly outside the rectangle, in both
 * windings, with colours and depths now and then at or past the ends of
 * their ranges, drawn by the small walk into one context and by the
 * coverage test and general walk, in eight lanes and in four, into two
 * others, give the same pixels and depths; and the channels the routines
 * scale in lanes are those scaled one at a time.
 */
#include "RasterTestSupport.h"

#include "engine/Software/SWLanes.h"
#include "engine/Software/SWSpanARGB32.h"
#include "engine/Software/SWTriSmall.h"

#include <math.h>

#include <random>

namespace {

using SmallTriangles = SoftwareTest;

/* A set-up and shaded triangle by the general walk, as the routines draw one that is not small. */
template <typename Depth, int N>
void DrawGeneral(const TKyDrawPrivate *p, const KySWTriangleSetup &s) {
    if (KySWTriangleCovers(p, s)) KySWScanTriangle<KySWLayoutARGB32, false, Depth, N>(p, s);
}
template <typename Depth>
KY_SW_WIDE void DrawGeneralWide(const TKyDrawPrivate *p, const KySWTriangleSetup &s) {
    DrawGeneral<Depth, 8>(p, s);
}
template <typename Depth>
KY_SW_WIDE void DrawSmall(const TKyDrawPrivate *p, const KySWTriangleSetup &s) {
    KySWTriangleSetup t = s;
    KySWScanSmall<KySWLayoutARGB32, false, Depth, 8>(p, t, [](KySWTriangleSetup &) {});
}

/* Random scaled values of a vertex: channels in 16.16, a depth; now and
 * then one at or past the end of its range. */
KySWScaled RandomScaled(std::mt19937 &random, bool stray) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    KySWScaled s{{(double)(unit(random) * 16764109.0f + 6553.6f), (double)(unit(random) * 16764109.0f + 6553.6f),
                  (double)(unit(random) * 16764109.0f + 6553.6f), (double)(uint32_t)(unit(random) * 4294900736.0f)}};
    if (stray) s.q[random() % 4] = (random() % 2) ? -70000.0 : 4294967295.0;
    return s;
}

TEST_F(SmallTriangles, DrawAsTheGeneralWalk) {
    if (!KySWProcessorHasWideLanes()) GTEST_SKIP() << "the processor has no AVX2";
    struct Case {
        uint32_t flags;
        void (*small)(const TKyDrawPrivate *, const KySWTriangleSetup &);
        void (*wide)(const TKyDrawPrivate *, const KySWTriangleSetup &);
        void (*narrow)(const TKyDrawPrivate *, const KySWTriangleSetup &);
    };
    using Less = KySWDepth<4, kKySWZLess>;
    using Always = KySWDepth<4, kKySWZAlways>;
    const Case cases[] = {
        {kKyContextDeepZ, &DrawSmall<Less>, &DrawGeneralWide<Less>, &DrawGeneral<Less, 4>},
        {kKyContextDeepZ, &DrawSmall<Always>, &DrawGeneralWide<Always>, &DrawGeneral<Always, 4>},
        {kKyContextNoZBuffer, &DrawSmall<KySWNoDepth>, &DrawGeneralWide<KySWNoDepth>, &DrawGeneral<KySWNoDepth, 4>},
    };
    std::mt19937 random(33);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const Case &c : cases) {
        const int kWidth = 61, kHeight = 37;
        Canvas small(engine_, kKyPixelARGB32, kWidth, kHeight, c.flags),
            wide(engine_, kKyPixelARGB32, kWidth, kHeight, c.flags),
            narrow(engine_, kKyPixelARGB32, kWidth, kHeight, c.flags);
        int drawn = 0, differences = 0, covered = 0;
        /* rounds of a few triangles each, so that few pixels are drawn over before they are compared */
        for (int round = 0; round < 100; ++round) {
            for (Canvas *canvas : {&small, &wide, &narrow}) canvas->Start();
            for (int n = 0; n < 25; ++n) {
                /* specks, 50-pixel triangles, and slivers up to 40 pixels long */
                const float reach = n % 4 == 0 ? 2.0f : n % 4 == 3 ? 40.0f : 11.0f;
                const float tall = n % 4 == 3 ? 3.0f : reach;
                const float cx = -8 + unit(random) * (kWidth + 16), cy = -4 + unit(random) * (kHeight + 8);
                TKyVertexGouraud v[3];
                for (TKyVertexGouraud &vertex : v)
                    vertex = V(cx + (unit(random) - 0.5f) * reach, cy + (unit(random) - 0.5f) * tall);
                KySWTriangleSetup s;
                if (!KySWTrianglePlace(small.Private(), &v[0], &v[1], &v[2], true, &s) ||
                    !KySWTriangleIsSmall(small.Private(), s))
                    continue;
                KySWScaled scaled[3];
                for (KySWScaled &q : scaled) q = RandomScaled(random, n % 5 == 0);
                KySWTriangleEdges<4>(&s);
                KySWTriangleShade<4>(&s, scaled[0], scaled[1], scaled[2], true);
                c.small(small.Private(), s);
                c.wide(wide.Private(), s);
                c.narrow(narrow.Private(), s);
                ++drawn;
            }
            differences += small.CanariesLost() + wide.CanariesLost() + narrow.CanariesLost();
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    differences += (small.Pixel(x, y) != wide.Pixel(x, y)) + (small.Pixel(x, y) != narrow.Pixel(x, y));
                    covered += wide.Drawn(x, y);
                    if (small.Private()->zBuffer)
                        differences +=
                            (small.Depth(x, y) != wide.Depth(x, y)) + (small.Depth(x, y) != narrow.Depth(x, y));
                }
        }
        EXPECT_GT(drawn, 1500) << "flags " << c.flags;
        EXPECT_GT(covered, 4 * drawn) << "flags " << c.flags;
        EXPECT_EQ(differences, 0) << "flags " << c.flags;
    }
}

/* Triangles with vertices on, just inside and just past the columns the
 * small walk takes for inside the rectangle's sides (1 and width - 2), and
 * on and past the sides themselves, slivers and near-horizontal edges
 * among them, in both windings, are drawn by the small walk as by the
 * general walk, and nothing is written outside. */
TEST_F(SmallTriangles, TrianglesAtTheSidesDrawAsTheGeneralWalk) {
    if (!KySWProcessorHasWideLanes()) GTEST_SKIP() << "the processor has no AVX2";
    using Less = KySWDepth<4, kKySWZLess>;
    const int kWidth = 29, kHeight = 40;
    Canvas small(engine_, kKyPixelARGB32, kWidth, kHeight, kKyContextDeepZ),
        general(engine_, kKyPixelARGB32, kWidth, kHeight, kKyContextDeepZ);
    const float sides[] = {-1.0f,          -0.3f,
                           0.0f,           0.5f,
                           1.0f - 1e-6f,   1.0f,
                           1.0f + 1e-6f,   1.25f,
                           kWidth - 2.75f, kWidth - 2.0f - 1e-5f,
                           kWidth - 2.0f,  kWidth - 2.0f + 1e-5f,
                           kWidth - 1.5f,  kWidth - 1.0f,
                           kWidth - 0.7f,  (float)kWidth};
    const int kSides = (int)(sizeof sides / sizeof sides[0]);
    std::mt19937 random(35);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int inside = 0, differences = 0;
    for (int round = 0; round < 60; ++round) {
        small.Start(), general.Start();
        for (int n = 0; n < 12; ++n) {
            TKyVertexGouraud v[3];
            const float top = unit(random) * (kHeight - 8);
            for (int k = 0; k < 3; ++k) {
                /* one or two vertices on a side, the others anywhere across; a flat pair now and then */
                const float x = k < 1 + n % 2 ? sides[random() % kSides] : 1.0f + unit(random) * (kWidth - 3);
                const float y = n % 3 == 0 && k == 2 ? v[1].y + 0.01f * unit(random) : top + unit(random) * 7.0f;
                v[k] = V(x, y);
            }
            KySWTriangleSetup s;
            if (!KySWTrianglePlace(small.Private(), &v[0], &v[1], &v[2], true, &s) ||
                !KySWTriangleIsSmall(small.Private(), s))
                continue;
            KySWScaled scaled[3];
            for (KySWScaled &q : scaled) q = RandomScaled(random, false);
            KySWTriangleEdges<4>(&s);
            KySWTriangleShade<4>(&s, scaled[0], scaled[1], scaled[2], true);
            inside += KySWSmallInside(small.Private(), s);
            DrawSmall<Less>(small.Private(), s);
            DrawGeneralWide<Less>(general.Private(), s);
        }
        differences += small.CanariesLost() + general.CanariesLost();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                differences += (small.Pixel(x, y) != general.Pixel(x, y)) + (small.Depth(x, y) != general.Depth(x, y));
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(differences, 0);
}

/* The channels the Gouraud routines scale in lanes are those scaled one
 * at a time, at and past the ends of the unit range and for NaN too. */
TEST_F(SmallTriangles, ChannelsScaledInLanesAreThoseScaledAlone) {
    std::mt19937 random(34);
    std::uniform_real_distribution<float> spread(-0.5f, 1.5f);
    const float edges[] = {0.0f, 1.0f, -0.0f, 1e-30f, 0.99999994f, 1.0000001f, -1e30f, 1e30f, NAN};
    for (int n = 0; n < 400; ++n) {
        TKyVertexGouraud v = V(0, 0);
        v.r = n < 9 ? edges[n] : spread(random);
        v.g = spread(random), v.b = n % 9 == 0 ? edges[(n / 9) % 9] : spread(random);
        KySWScaled alone;
        KySWScaleChannels(&v, &alone);
        KySWDoubles lanes;
        KySWScaledLanes(&v, 7.0, lanes);
        for (int q = kKySWRed; q <= kKySWBlue; ++q)
            ASSERT_EQ(alone.q[q], lanes[q]) << "case " << n << ", channel " << q;
        ASSERT_EQ(lanes[kKySWDepthQ], 7.0) << "case " << n;
    }
}

}  // namespace
