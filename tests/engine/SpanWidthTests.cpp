/*
 * The span widths the engine chooses by processor: every scene drawn with
 * eight lanes and with four gives the same pixels and depths (where the
 * processor has eight), and the edges the setup computes side by side are
 * those of the one expression every routine shares, one triangle at a
 * time or four side by side.
 */
#include "RasterTestSupport.h"

#include "engine/Software/SWLanes.h"
#include "engine/Software/SWTriSetup.h"

#include <random>
#include <sstream>

namespace {

/* Restores the processor's own choice when a test ends. */
class SpanWidths : public SoftwareTest {
protected:
    void TearDown() override {
        KySWChooseLanes(0);
        SoftwareTest::TearDown();
    }
};

/* Random triangles from slivers to spans of a hundred pixels, in both
 * windings, partly outside the rectangle, so that spans end at every lane. */
std::vector<TKyVertexGouraud> RandomTriangles(std::mt19937 &random, int width, int height, int count) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<TKyVertexGouraud> v;
    for (int i = 0; i < count; ++i) {
        const float reach = i % 4 == 0 ? 1.5f : i % 4 == 1 ? 12.0f : 1.2f * width;
        const float cx = unit(random) * width, cy = unit(random) * height;
        for (int k = 0; k < 3; ++k)
            v.push_back(V(cx + (unit(random) - 0.5f) * reach, cy + (unit(random) - 0.5f) * reach, unit(random),
                          unit(random), unit(random), unit(random)));
    }
    return v;
}

TEST_F(SpanWidths, EightLanesDrawAsFour) {
    if (!KySWProcessorHasWideLanes()) GTEST_SKIP() << "the processor has no AVX2";
    struct Case {
        TKyPixelType type;
        uint32_t flags;
        uint32_t zFunction;
    };
    const Case cases[] = {
        {kKyPixelARGB32, kKyContextDeepZ, kKyZFunctionLess},
        {kKyPixelARGB32, kKyContextDeepZ, kKyZFunctionAlways},
        {kKyPixelARGB32, kKyContextNoZBuffer, kKyZFunctionNone},
        {kKyPixelARGB32, 0, kKyZFunctionLess},
        {kKyPixelRGB16_565, 0, kKyZFunctionLess},
    };
    std::mt19937 random(8);
    for (const Case &c : cases) {
        const int kWidth = 93, kHeight = 37;
        const std::vector<TKyVertexGouraud> v = RandomTriangles(random, kWidth, kHeight, 400);
        std::vector<uint32_t> flags;
        for (size_t i = 0; i < v.size() / 3; ++i) flags.push_back((uint32_t)(random() % 2));
        Canvas four(engine_, c.type, kWidth, kHeight, c.flags), eight(engine_, c.type, kWidth, kHeight, c.flags);
        for (auto [canvas, lanes] : {std::pair{&four, 4}, std::pair{&eight, 8}}) {
            ASSERT_TRUE(KySWChooseLanes(lanes));
            SetInt(canvas->Context(), kKyTagZFunction, c.zFunction);
            canvas->Start();
            for (size_t i = 0; i + 2 < v.size(); i += 3) canvas->Triangle(v[i], v[i + 1], v[i + 2], flags[i / 3]);
        }
        int differences = four.CanariesLost() + eight.CanariesLost();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                differences += four.Pixel(x, y) != eight.Pixel(x, y);
                if (four.Private()->zBuffer) differences += four.Depth(x, y) != eight.Depth(x, y);
            }
        std::ostringstream what;
        what << "pixel type " << c.type << ", flags " << c.flags << ", z function " << c.zFunction;
        EXPECT_EQ(differences, 0) << what.str();
    }
}

TEST_F(SpanWidths, TheSetupsEdgesAreTheSharedExpressions) {
    Canvas canvas(engine_, kKyPixelARGB32, 64, 64);
    std::mt19937 random(9);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int compared = 0;
    for (int n = 0; n < 3000; ++n) {
        /* whole and quarter positions give equal heights, zero widths and exact halves */
        auto coordinate = [&](float reach) {
            const float c = -reach + unit(random) * (64 + 2 * reach);
            return n % 3 == 0 ? floorf(c * 4) / 4 : c;
        };
        const float reach = n % 5 == 0 ? 4000.0f : 8.0f;
        TKyVertexGouraud v[3];
        for (TKyVertexGouraud &vertex : v) vertex = V(coordinate(reach), coordinate(reach));
        KySWTriangleSetup s;
        if (!KySWTriangleSetupMake(canvas.Private(), &v[0], &v[1], &v[2], false, &s)) continue;
        const int64_t longShift = s.direction > 0 ? 0x10000 : -0x30000, shortShift = s.direction > 0 ? -0x30000 : 0x10000;
        const KySWEdge ac = KySWEdgeMake(s.a->x, s.a->y, s.c->x, s.c->y, s.rowFirst),
                       ab = KySWEdgeMake(s.a->x, s.a->y, s.b->x, s.b->y, s.rowFirst),
                       bc = KySWEdgeMake(s.b->x, s.b->y, s.c->x, s.c->y, s.rowMid);
        ASSERT_EQ(s.ac.x, ac.x + longShift) << "triangle " << n;
        ASSERT_EQ(s.ac.step, ac.step) << "triangle " << n;
        ASSERT_EQ(s.ab.x, ab.x + shortShift) << "triangle " << n;
        ASSERT_EQ(s.ab.step, ab.step) << "triangle " << n;
        ASSERT_EQ(s.bc.x, bc.x + shortShift) << "triangle " << n;
        ASSERT_EQ(s.bc.step, bc.step) << "triangle " << n;
        ++compared;
    }
    EXPECT_GT(compared, 1500);
}

/* Random scaled values of a vertex: channels in 16.16, a depth. */
KySWScaled RandomScaled(std::mt19937 &random) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    return KySWScaled{{(double)(unit(random) * 16764109.0f), (double)(unit(random) * 16764109.0f),
                       (double)(unit(random) * 16764109.0f), (double)(uint32_t)(unit(random) * 4294900736.0f)}};
}

TEST_F(SpanWidths, SetupsSideBySideAreThoseOneAtATime) {
    Canvas canvas(engine_, kKyPixelARGB32, 64, 64);
    std::mt19937 random(10);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const bool wide = KySWProcessorHasWideLanes();
    int compared = 0;
    for (int group = 0; group < 300; ++group) {
        /* up to four placed triangles, and each one's three scaled vertices */
        TKyVertexGouraud v[4][3];
        KySWTriangleSetup one[4], four4[4], four8[4];
        KySWScaled scaled[4][3];
        int n = 0;
        for (int attempt = 0; attempt < 8 && n < 1 + group % 4; ++attempt) {
            const float reach = attempt % 3 == 0 ? 300.0f : 20.0f;
            for (TKyVertexGouraud &vertex : v[n])
                vertex = V(-reach + unit(random) * (64 + 2 * reach), -reach + unit(random) * (64 + 2 * reach));
            if (!KySWTrianglePlace(canvas.Private(), &v[n][0], &v[n][1], &v[n][2], true, &one[n])) continue;
            four4[n] = four8[n] = one[n];
            for (KySWScaled &s : scaled[n]) s = RandomScaled(random);
            ++n;
        }
        if (n == 0) continue;
        KySWTriangleSetup *const sides4[4] = {&four4[0], &four4[1], &four4[2], &four4[3]};
        KySWTriangleSetup *const sides8[4] = {&four8[0], &four8[1], &four8[2], &four8[3]};
        KySWTriangleEdges4<4>(sides4, n);
        KySWTriangleShade4<4>(sides4, scaled, n, true);
        if (wide) {
            KySWTriangleEdges4<8>(sides8, n);
            KySWTriangleShade4<8>(sides8, scaled, n, true);
        }
        for (int k = 0; k < n; ++k) {
            KySWTriangleEdges<4>(&one[k]);
            KySWTriangleShade<4>(&one[k], scaled[k][0], scaled[k][1], scaled[k][2], true);
            for (const KySWTriangleSetup *side : {&four4[k], wide ? &four8[k] : &four4[k]}) {
                const KySWEdge *a[3] = {&one[k].ac, &one[k].ab, &one[k].bc}, *b[3] = {&side->ac, &side->ab, &side->bc};
                for (int e = 0; e < 3; ++e) {
                    ASSERT_EQ(a[e]->x, b[e]->x) << "group " << group << ", triangle " << k << ", edge " << e;
                    ASSERT_EQ(a[e]->step, b[e]->step) << "group " << group << ", triangle " << k << ", edge " << e;
                }
                for (int q = 0; q < kKySWQuantities; ++q) {
                    ASSERT_EQ(one[k].start[q], side->start[q]) << "group " << group << ", quantity " << q;
                    ASSERT_EQ(one[k].rowStep[q], side->rowStep[q]) << "group " << group << ", quantity " << q;
                    ASSERT_EQ(one[k].pixelStep[q], side->pixelStep[q]) << "group " << group << ", quantity " << q;
                }
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 400);
}

}  // namespace
