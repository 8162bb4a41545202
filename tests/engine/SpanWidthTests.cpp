/*
 * The span widths the engine chooses by processor: every scene drawn with
 * eight lanes and with four gives the same pixels and depths (where the
 * processor has eight), and the edges the setup computes side by side are
 * those of the one expression every routine shares.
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

}  // namespace
