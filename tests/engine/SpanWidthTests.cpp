/*
 * The span widths the engine chooses by processor: every scene, Gouraud
 * and textured, drawn with eight lanes and sixteen and with
 * four gives the same pixels and depths (where the processor has the wider
 * lanes), and the edges the setup computes side by side are
 * those of the one expression every routine shares, one triangle at a
 * time or four side by side.
 */
#include "RasterTestSupport.h"
#include "TexturedScene.h"

#include "engine/Software/SWLanes.h"
#include "engine/Software/SWSpanARGB32.h"
#include "engine/Software/SWTexLanes.h"
#include "engine/Software/SWTriSetup.h"

#include <math.h>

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

/* The canaries the canvases lost and the pixels and depths in which the
 * eight-lane and sixteen-lane canvases differ from the four-lane one. */
int Differences(const Canvas &four, const Canvas &eight, const Canvas &sixteen) {
    return Differences(four, eight) + Differences(four, sixteen);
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
        Canvas four(engine_, c.type, kWidth, kHeight, c.flags), eight(engine_, c.type, kWidth, kHeight, c.flags),
            sixteen(engine_, c.type, kWidth, kHeight, c.flags);
        /* sixteen lanes where the processor has them, else eight again */
        const int widest = KySWProcessorHasWidestLanes() ? 16 : 8;
        for (auto [canvas, lanes] : {std::pair{&four, 4}, std::pair{&eight, 8}, std::pair{&sixteen, widest}}) {
            ASSERT_TRUE(KySWChooseLanes(lanes));
            SetInt(canvas->Context(), kKyTagZFunction, c.zFunction);
            canvas->Start();
            for (size_t i = 0; i + 2 < v.size(); i += 3) canvas->Triangle(v[i], v[i + 1], v[i + 2], flags[i / 3]);
        }
        const int differences = Differences(four, eight, sixteen);
        std::ostringstream what;
        what << "pixel type " << c.type << ", flags " << c.flags << ", z function " << c.zFunction;
        EXPECT_EQ(differences, 0) << what.str();
    }
}

/* Random triangles over a rectangle `width` wide: specks, small ones,
 * ones taller than the small walk takes and wide ones, most reaching past
 * its sides, so that spans end at every column. */
std::vector<TKyVertexGouraud> TrianglesAcross(std::mt19937 &random, int width, int height, int count) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<TKyVertexGouraud> v;
    for (int i = 0; i < count; ++i) {
        const float across = i % 4 == 0 ? 2.0f : i % 4 == 1 ? 14.0f : i % 4 == 2 ? 6.0f : 2.5f * width + 20;
        const float down = i % 4 == 2 ? 2.5f * height : across;
        const float cx = -8 + unit(random) * (width + 16), cy = unit(random) * height;
        for (int k = 0; k < 3; ++k)
            v.push_back(V(cx + (unit(random) - 0.5f) * across, cy + (unit(random) - 0.5f) * down, unit(random),
                          unit(random), unit(random), unit(random)));
    }
    return v;
}

/* Rectangles from one pixel wide to a few groups: the groups past a span's
 * end, drawn whole inside the row (moved in from its ends where they would
 * reach past them), the rows narrower than a group and the small walk's
 * rows whose groups would leave the row give the pixels and depths of four
 * lanes in eight and sixteen, in every depth setting, and nothing outside
 * the rectangle changes. */
TEST_F(SpanWidths, SpansEndingAtEveryColumnOfNarrowRectanglesDrawAsInFourLanes) {
    if (!KySWProcessorHasWideLanes()) GTEST_SKIP() << "the processor has no AVX2";
    const int widest = KySWProcessorHasWidestLanes() ? 16 : 8;
    const std::pair<uint32_t, uint32_t> depths[] = {{kKyContextDeepZ, kKyZFunctionLess},
                                                    {kKyContextDeepZ, kKyZFunctionAlways},
                                                    {kKyContextNoZBuffer, kKyZFunctionNone}};
    std::mt19937 random(15);
    for (int width : {1, 2, 5, 7, 8, 9, 12, 15, 16, 17, 23, 40}) {
        for (auto [flags, zFunction] : depths) {
            const int kHeight = 48;
            const std::vector<TKyVertexGouraud> v = TrianglesAcross(random, width, kHeight, 240);
            Canvas four(engine_, kKyPixelARGB32, width, kHeight, flags),
                eight(engine_, kKyPixelARGB32, width, kHeight, flags),
                sixteen(engine_, kKyPixelARGB32, width, kHeight, flags);
            for (auto [canvas, lanes] : {std::pair{&four, 4}, std::pair{&eight, 8}, std::pair{&sixteen, widest}}) {
                ASSERT_TRUE(KySWChooseLanes(lanes));
                SetInt(canvas->Context(), kKyTagZFunction, zFunction);
                canvas->Start();
                for (size_t i = 0; i + 2 < v.size(); i += 3) canvas->Triangle(v[i], v[i + 1], v[i + 2], i % 2);
            }
            int covered = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < width; ++x) covered += four.Drawn(x, y);
            EXPECT_GT(covered, width * kHeight / 2) << "width " << width;
            EXPECT_EQ(Differences(four, eight, sixteen), 0) << "width " << width << ", z function " << zFunction;
        }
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
        const int64_t longShift = s.direction > 0 ? 0x10000 : -0x30000,
                      shortShift = s.direction > 0 ? -0x30000 : 0x10000;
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

/* Random textured triangles as for the Gouraud scenes, with 1/w from 0.3
 * to 2.3, texture coordinates of a few wraps (a few far beyond, which lanes
 * do not hold) and colour terms sometimes outside their ranges. */
std::vector<TKyVertexTexture> RandomTextured(std::mt19937 &random, int width, int height, int count) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<TKyVertexTexture> v;
    for (int i = 0; i < count; ++i) {
        const float reach = i % 3 == 0 ? 3.0f : 1.2f * width;
        const float cx = unit(random) * width, cy = unit(random) * height;
        const float wraps = i % 17 == 0 ? 3e6f : 3.0f;
        for (int k = 0; k < 3; ++k) {
            TKyVertexTexture t =
                TV(cx + (unit(random) - 0.5f) * reach, cy + (unit(random) - 0.5f) * reach, unit(random),
                   0.3f + 2 * unit(random), (unit(random) - 0.3f) * wraps, (unit(random) - 0.3f) * wraps);
            t.r = unit(random), t.g = unit(random), t.b = unit(random);
            const float gain = i % 11 == 0 ? 9.0f : 2.0f;
            t.kdR = t.kdG = t.kdB = unit(random) * gain;
            t.ksR = t.ksG = t.ksB = unit(random) * (gain - 1);
            v.push_back(t);
        }
    }
    return v;
}

/* Calls scene(texture, operation, flags, z function, what it is) for
 * every texel type (a random texture of it), texture operation (plain,
 * lit, lit with highlight, decal, and lit with shrink) and depth setting. */
template <typename Scene>
void ForEachTexturedScene(TKyEngine *engine, std::mt19937 &random, Scene &&scene) {
    for (TKyPixelType texelType : {kKyPixelRGB16, kKyPixelARGB16, kKyPixelRGB32, kKyPixelARGB32}) {
        TestTexture texture(engine, texelType, 5, 4, true, [&](int, int, int) { return (uint32_t)random(); });
        ASSERT_EQ(texture.Status(), kKyStatusOK);
        for (uint32_t op : {0u, 1u, 3u, 7u, 0xBu}) {
            for (auto [flags, zFunction] : {std::pair{(uint32_t)kKyContextDeepZ, (uint32_t)kKyZFunctionLess},
                                            std::pair{(uint32_t)kKyContextDeepZ, (uint32_t)kKyZFunctionAlways},
                                            std::pair{(uint32_t)kKyContextNoZBuffer, (uint32_t)kKyZFunctionNone}}) {
                std::ostringstream what;
                what << "texel type " << texelType << ", operation " << op << ", z function " << zFunction;
                scene(texture.Get(), op, flags, zFunction, what.str());
            }
        }
    }
}

/* The textured triangles v drawn into a canvas in a lane width. */
void DrawTextured(Canvas &canvas, int lanes, TKyTexture *texture, uint32_t op, uint32_t zFunction,
                  const std::vector<TKyVertexTexture> &v) {
    ASSERT_TRUE(KySWChooseLanes(lanes));
    SetInt(canvas.Context(), kKyTagZFunction, zFunction);
    SetInt(canvas.Context(), kKyTagTextureOp, op);
    SetPtr(canvas.Context(), kKyTagTexture, texture);
    canvas.Start();
    for (size_t i = 0; i + 2 < v.size(); i += 3) canvas.Textured(v[i], v[i + 1], v[i + 2], i % 2);
}

/* In a rectangle 70 wide, and in ones from one pixel wide to a few
 * groups, where the groups that would reach past the row's ends are drawn
 * one at a time and the others whole (in sixteen lanes under masks, where
 * the processor has them). */
TEST_F(SpanWidths, TexturedSpansInEightLanesDrawAsInFour) {
    if (!KySWProcessorHasWideLanes()) GTEST_SKIP() << "the processor has no AVX2";
    const int widest = KySWProcessorHasWidestLanes() && KySWTexProcessorHasWidestLanes() ? 16 : 8;
    const int kHeight = 41;
    std::mt19937 random(11);
    for (int width : {70, 1, 5, 8, 9, 17, 30}) {
        ForEachTexturedScene(
            engine_, random,
            [&](TKyTexture *texture, uint32_t op, uint32_t flags, uint32_t zFunction, const std::string &what) {
                const std::vector<TKyVertexTexture> v = RandomTextured(random, width, kHeight, 24);
                Canvas four(engine_, kKyPixelARGB32, width, kHeight, flags),
                    eight(engine_, kKyPixelARGB32, width, kHeight, flags),
                    sixteen(engine_, kKyPixelARGB32, width, kHeight, flags);
                DrawTextured(four, 4, texture, op, zFunction, v);
                DrawTextured(eight, 8, texture, op, zFunction, v);
                DrawTextured(sixteen, widest, texture, op, zFunction, v);
                EXPECT_EQ(Differences(four, eight, sixteen), 0) << what << ", width " << width;
            });
    }
}

/* A context on a buffer of exactly its pixels, rows without slack, so
 * that under the address sanitizer any byte read or written before the
 * first pixel or past the last (or past the z buffer's ends) is caught. */
struct TightCanvas {
    TightCanvas(TKyEngine *engine, int width, int height, uint32_t flags) : width(width), height(height) {
        pixels.assign((size_t)width * height, 0x5A5A5A5Au);
        const TKyDevice device = MemoryDevice(pixels.data(), width * 4, kKyPixelARGB32);
        const TKyRect rect{0, width, 0, height};
        status = KyDrawContextNew(&device, &rect, nullptr, engine, flags, &context);
    }
    ~TightCanvas() {
        if (context) KyDrawContextDelete(context);
    }
    TightCanvas(const TightCanvas &) = delete;
    TightCanvas &operator=(const TightCanvas &) = delete;
    uint32_t Depth(int at) const {
        const TKyDrawPrivate *p = context->drawPrivate;
        return p->zBuffer ? LittleEndian(p->zBuffer + (size_t)at * 4, 4) : 0;
    }
    int width, height;
    std::vector<uint32_t> pixels;
    TKyDrawContext *context = nullptr;
    TKyStatus status = kKyStatusFailed;
};

/* Gouraud and textured triangles over every corner of contexts whose
 * buffers hold nothing but their pixels, so that a group that runs past a
 * span's end at the first or last pixel of the buffer would leave it: in
 * eight and sixteen lanes they give the pixels and depths of four lanes,
 * and (checked by the address sanitizer) touch nothing outside. */
TEST_F(SpanWidths, LanesTouchNothingBeforeOrPastTheBuffers) {
    if (!KySWProcessorHasWideLanes()) GTEST_SKIP() << "the processor has no AVX2";
    const int widest = KySWProcessorHasWidestLanes() ? 16 : 8;
    std::mt19937 random(17);
    TestTexture texture(engine_, kKyPixelARGB32, 4, 4, true, [&](int, int, int) { return (uint32_t)random(); });
    ASSERT_EQ(texture.Status(), kKyStatusOK);
    const std::pair<uint32_t, uint32_t> depths[] = {{kKyContextDeepZ, kKyZFunctionLess},
                                                    {kKyContextDeepZ, kKyZFunctionAlways},
                                                    {kKyContextNoZBuffer, kKyZFunctionNone}};
    for (int width : {1, 6, 8, 11, 16, 19, 35}) {
        for (auto [flags, zFunction] : depths) {
            const int kHeight = 36;
            const std::vector<TKyVertexGouraud> v = TrianglesAcross(random, width, kHeight, 200);
            const std::vector<TKyVertexTexture> textured = RandomTextured(random, width, kHeight, 40);
            TightCanvas four(engine_, width, kHeight, flags), eight(engine_, width, kHeight, flags),
                sixteen(engine_, width, kHeight, flags);
            for (auto [canvas, lanes] : {std::pair{&four, 4}, std::pair{&eight, 8}, std::pair{&sixteen, widest}}) {
                ASSERT_EQ(canvas->status, kKyStatusOK);
                ASSERT_TRUE(KySWChooseLanes(lanes));
                TKyDrawContext *c = canvas->context;
                SetInt(c, kKyTagZFunction, zFunction);
                RenderStart(c);
                for (size_t i = 0; i + 2 < v.size(); i += 3)
                    CallSlot<TKyDrawTriGouraudMethod>(c, kKyDrawMethodDrawTriGouraud, &v[i], &v[i + 1], &v[i + 2],
                                                      (uint32_t)(i % 2));
                SetInt(c, kKyTagTextureOp, 1);
                SetPtr(c, kKyTagTexture, texture.Get());
                for (size_t i = 0; i + 2 < textured.size(); i += 3)
                    CallSlot<TKyDrawTriTextureMethod>(c, kKyDrawMethodDrawTriTexture, &textured[i], &textured[i + 1],
                                                      &textured[i + 2], (uint32_t)(i % 2));
                SetPtr(c, kKyTagTexture, nullptr);
            }
            int differences = 0;
            for (int at = 0; at < width * kHeight; ++at)
                for (const TightCanvas *other : {&eight, &sixteen})
                    differences += (other->pixels[at] != four.pixels[at]) + (other->Depth(at) != four.Depth(at));
            EXPECT_EQ(differences, 0) << "width " << width << ", z function " << zFunction;
        }
    }
}

/* Textured scenes drawn in sixteen lanes give the pixels and depths of
 * four and eight, through the per-pixel walks and the four-pixel ones. */
TEST_F(SpanWidths, TexturedSpansInSixteenLanesDrawAsInFourAndEight) {
    if (!KySWProcessorHasWidestLanes() || !KySWTexProcessorHasWidestLanes())
        GTEST_SKIP() << "the processor has no AVX-512 with 16-bit lanes";
    const int kWidth = 83, kHeight = 43;
    std::mt19937 random(14);
    ForEachTexturedScene(
        engine_, random,
        [&](TKyTexture *texture, uint32_t op, uint32_t flags, uint32_t zFunction, const std::string &what) {
            const std::vector<TKyVertexTexture> v = RandomTextured(random, kWidth, kHeight, 24);
            Canvas four(engine_, kKyPixelARGB32, kWidth, kHeight, flags),
                eight(engine_, kKyPixelARGB32, kWidth, kHeight, flags),
                sixteen(engine_, kKyPixelARGB32, kWidth, kHeight, flags);
            DrawTextured(four, 4, texture, op, zFunction, v);
            DrawTextured(eight, 8, texture, op, zFunction, v);
            DrawTextured(sixteen, 16, texture, op, zFunction, v);
            EXPECT_EQ(Differences(four, eight, sixteen), 0) << what;
        });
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

KY_SW_WIDE void DepthLanesWide(float zA, float zB, float zC, float bias, KySWDoubles &out) {
    KySWTriangleDepthLanes<8>(zA, zB, zC, bias, out);
}

/* The three vertices' depths converted side by side are each one's own
 * value (KySWDepthValue), for z inside and past 0 to 1, at either end of
 * the scale (where the value passes 32 bits and saturates) and with each
 * triangle bias. */
TEST_F(SpanWidths, DepthsSideBySideAreThoseOneAtATime) {
    const float inf = INFINITY;
    const float zs[] = {-inf, -1.0f,  -0.0f,    0.0f,       1e-30f, 1e-9f, 0.25f,
                        0.5f, 0.999f, 0.99999f, 0.9999999f, 1.0f,   1.5f,  inf};
    const float biases[] = {kKySWDepthBias, kKySWDepthBiasBack32, kKySWDepthBiasBack16};
    const bool wide = KySWProcessorHasWideLanes();
    const int n = (int)(sizeof zs / sizeof zs[0]);
    for (float bias : biases)
        for (int i = 0; i < n; ++i) {
            const float zA = zs[i], zB = zs[(i + 5) % n], zC = zs[(i + 9) % n];
            KySWDoubles four, eight;
            KySWTriangleDepthLanes<4>(zA, zB, zC, bias, four);
            if (wide) DepthLanesWide(zA, zB, zC, bias, eight);
            const float z[3] = {zA, zB, zC};
            for (int k = 0; k < 3; ++k) {
                const double expected = (double)KySWDepthValue(z[k], bias);
                EXPECT_EQ(expected, four[k]) << "z " << z[k] << ", bias " << bias;
                if (wide) {
                    EXPECT_EQ(expected, eight[k]) << "z " << z[k] << ", bias " << bias << ", eight lanes";
                }
            }
        }
}

/* A placed triangle with its edges and shading drawn both ways: by the
 * walk of few rows into one context, by the coverage test and the general
 * walk into another. */
template <typename Layout, bool Dither, typename Depth, int N>
void DrawBothWays(const TKyDrawPrivate *few, const TKyDrawPrivate *general, const KySWTriangleSetup &s) {
    KySWTriangleSetup t = s;
    KySWScanFewRows<Layout, Dither, Depth, N>(few, t, [](KySWTriangleSetup &) {});
    if (KySWTriangleCovers(general, s)) KySWScanTriangle<Layout, Dither, Depth, N>(general, s);
}
template <typename Layout, bool Dither, typename Depth>
KY_SW_WIDE void DrawBothWaysWide(const TKyDrawPrivate *few, const TKyDrawPrivate *general, const KySWTriangleSetup &s) {
    DrawBothWays<Layout, Dither, Depth, 8>(few, general, s);
}

/* Triangles of one or two rows, from specks to slivers forty pixels long,
 * partly outside the rectangle, with values sometimes past their ranges,
 * drawn by the walk of few rows and by the general walk, in four lanes and
 * eight, give the same pixels and depths. */
TEST_F(SpanWidths, TrianglesOfFewRowsDrawAsTheGeneralWalk) {
    struct Case {
        TKyPixelType type;
        uint32_t flags;
        int lanes;
        void (*draw)(const TKyDrawPrivate *, const TKyDrawPrivate *, const KySWTriangleSetup &);
    };
    const Case cases[] = {
        {kKyPixelARGB32, kKyContextDeepZ, 4, &DrawBothWays<KySWLayoutARGB32, false, KySWDepth<4, kKySWZLess>, 4>},
        {kKyPixelARGB32, kKyContextDeepZ, 8, &DrawBothWaysWide<KySWLayoutARGB32, false, KySWDepth<4, kKySWZLess>>},
        {kKyPixelARGB32, kKyContextDeepZ, 8, &DrawBothWaysWide<KySWLayoutARGB32, false, KySWDepth<4, kKySWZAlways>>},
        {kKyPixelARGB32, kKyContextNoZBuffer, 4, &DrawBothWays<KySWLayoutARGB32, false, KySWNoDepth, 4>},
        {kKyPixelARGB32, kKyContextNoZBuffer, 8, &DrawBothWaysWide<KySWLayoutARGB32, false, KySWNoDepth>},
        {kKyPixelRGB16_565, 0, 4, &DrawBothWays<KySWLayoutRGB16_565, true, KySWDepth<2, kKySWZLess>, 4>},
    };
    std::mt19937 random(12);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const Case &c : cases) {
        if (c.lanes == 8 && !KySWProcessorHasWideLanes()) continue;
        const int kWidth = 47, kHeight = 19;
        Canvas few(engine_, c.type, kWidth, kHeight, c.flags), general(engine_, c.type, kWidth, kHeight, c.flags);
        few.Start();
        general.Start();
        int drawn = 0;
        for (int n = 0; n < 1500; ++n) {
            const float length = n % 3 == 0 ? 1.5f : n % 3 == 1 ? 6.0f : 40.0f;
            const float height = n % 2 ? 1.2f : 2.4f;
            const float cx = -6 + unit(random) * (kWidth + 12), cy = -2 + unit(random) * (kHeight + 4);
            TKyVertexGouraud v[3];
            for (TKyVertexGouraud &vertex : v)
                vertex = V(cx + (unit(random) - 0.5f) * length, cy + (unit(random) - 0.5f) * height);
            KySWTriangleSetup s;
            if (!KySWTrianglePlace(few.Private(), &v[0], &v[1], &v[2], true, &s) ||
                !KySWTriangleHasFewRows(few.Private(), s))
                continue;
            KySWScaled scaled[3];
            for (KySWScaled &q : scaled) {
                q = RandomScaled(random);
                /* now and then a channel or depth at or past the end of its range */
                if (n % 7 == 0) q.q[random() % 4] = (random() % 2) ? -70000.0 : 4294967295.0;
            }
            if (c.lanes == 8) {
                KySWTriangleEdges<8>(&s);
                KySWTriangleShade<8>(&s, scaled[0], scaled[1], scaled[2], true);
            } else {
                KySWTriangleEdges<4>(&s);
                KySWTriangleShade<4>(&s, scaled[0], scaled[1], scaled[2], true);
            }
            c.draw(few.Private(), general.Private(), s);
            ++drawn;
        }
        EXPECT_GT(drawn, 500);
        int differences = few.CanariesLost() + general.CanariesLost(), covered = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                differences += few.Pixel(x, y) != general.Pixel(x, y);
                covered += general.Drawn(x, y);
                if (few.Private()->zBuffer) differences += few.Depth(x, y) != general.Depth(x, y);
            }
        EXPECT_GT(covered, kWidth * kHeight / 2) << "pixel type " << c.type << ", " << c.lanes << " lanes";
        EXPECT_EQ(differences, 0) << "pixel type " << c.type << ", " << c.lanes << " lanes";
    }
}

/* The general walk of a triangle into a context, in four lanes or in
 * eight (which hands large triangles to sixteen where they are chosen). */
template <typename Depth>
void DrawGeneral(const TKyDrawPrivate *p, const KySWTriangleSetup &s) {
    KySWScanTriangle<KySWLayoutARGB32, false, Depth, 4>(p, s);
}
template <typename Depth>
KY_SW_WIDE void DrawGeneralWide(const TKyDrawPrivate *p, const KySWTriangleSetup &s) {
    KySWScanTriangle<KySWLayoutARGB32, false, Depth, 8>(p, s);
}

/* Triangles tall and wide enough for sixteen lanes, partly outside the rectangle,
 * with values now and then at or past the ends of their ranges, drawn in
 * four lanes, eight and sixteen (where the processor has them, else eight
 * again), give the same pixels and depths. */
TEST_F(SpanWidths, LargeTrianglesDrawAlikeInEveryWidth) {
    if (!KySWProcessorHasWideLanes()) GTEST_SKIP() << "the processor has no AVX2";
    const int widest = KySWProcessorHasWidestLanes() ? 16 : 8;
    struct Case {
        uint32_t flags;
        void (*narrow)(const TKyDrawPrivate *, const KySWTriangleSetup &);
        void (*wide)(const TKyDrawPrivate *, const KySWTriangleSetup &);
    };
    const Case cases[] = {
        {kKyContextDeepZ, &DrawGeneral<KySWDepth<4, kKySWZLess>>, &DrawGeneralWide<KySWDepth<4, kKySWZLess>>},
        {kKyContextDeepZ, &DrawGeneral<KySWDepth<4, kKySWZAlways>>, &DrawGeneralWide<KySWDepth<4, kKySWZAlways>>},
        {kKyContextNoZBuffer, &DrawGeneral<KySWNoDepth>, &DrawGeneralWide<KySWNoDepth>},
    };
    std::mt19937 random(13);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const Case &c : cases) {
        const int kWidth = 71, kHeight = 45;
        Canvas four(engine_, kKyPixelARGB32, kWidth, kHeight, c.flags),
            eight(engine_, kKyPixelARGB32, kWidth, kHeight, c.flags),
            sixteen(engine_, kKyPixelARGB32, kWidth, kHeight, c.flags);
        for (Canvas *canvas : {&four, &eight, &sixteen}) canvas->Start();
        int drawn = 0;
        for (int n = 0; n < 450; ++n) {
            TKyVertexGouraud v[3];
            for (TKyVertexGouraud &vertex : v)
                vertex = V(-20 + unit(random) * (kWidth + 40), -10 + unit(random) * (kHeight + 20));
            KySWTriangleSetup s;
            if (!KySWTrianglePlace(four.Private(), &v[0], &v[1], &v[2], true, &s) ||
                KySWRowEnd(four.Private(), s) - KySWRowStart(s) < kKySWWidestRows)
                continue;
            KySWScaled scaled[3];
            for (KySWScaled &q : scaled) {
                q = RandomScaled(random);
                if (n % 5 == 0) q.q[random() % 4] = (random() % 2) ? -70000.0 : 4294967295.0;
            }
            KySWTriangleEdges<4>(&s);
            if (KySWTriangleWidth(s) < kKySWWidestWidth) continue;
            KySWTriangleShade<4>(&s, scaled[0], scaled[1], scaled[2], true);
            c.narrow(four.Private(), s);
            for (auto [canvas, lanes] : {std::pair{&eight, 8}, std::pair{&sixteen, widest}}) {
                ASSERT_TRUE(KySWChooseLanes(lanes));
                c.wide(canvas->Private(), s);
            }
            ++drawn;
        }
        EXPECT_GT(drawn, 100);
        const int differences = Differences(four, eight, sixteen);
        EXPECT_EQ(differences, 0) << "flags " << c.flags << ", " << drawn << " drawn";
    }
}


/* The pixels and depths of a canvas, row by row. */
std::vector<uint32_t> Snapshot(const Canvas &canvas) {
    std::vector<uint32_t> all;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) all.push_back(canvas.Pixel(x, y)), all.push_back(canvas.Depth(x, y));
    return all;
}

/* Each triangle drawn again at once at the same depths in other colours
 * (Gouraud ones recoloured, textured ones from another texture) changes
 * nothing under the less-than test, in every width and every walk: specks,
 * small triangles, ones tall enough for the rows' own walk and wide ones
 * past the sides, the textured ones through the four-pixel walk (lit) and
 * the per-pixel one (decal). Every lane ties with the depth it finds, so a
 * tie taken for a pass anywhere, in a whole group or in one past a span's
 * end, shows. */
TEST_F(SpanWidths, ARepeatAtTheSameDepthsChangesNothingInEveryWidth) {
    const int kWidth = 90, kHeight = 70;
    std::vector<int> widths = {4};
    if (KySWProcessorHasWideLanes()) widths.push_back(8);
    if (KySWProcessorHasWidestLanes()) widths.push_back(16);
    std::mt19937 random(23);
    /* opaque texels, so that the lit walk draws every pixel too */
    const auto opaque = [&](int, int, int) { return (uint32_t)random() | 0xFF000000u; };
    TestTexture first(engine_, kKyPixelARGB32, 5, 4, true, opaque), second(engine_, kKyPixelARGB32, 5, 4, true, opaque);
    ASSERT_EQ(first.Status(), kKyStatusOK);
    ASSERT_EQ(second.Status(), kKyStatusOK);
    const std::vector<TKyVertexGouraud> v = TrianglesAcross(random, kWidth, kHeight, 160);
    const std::vector<TKyVertexTexture> textured = RandomTextured(random, kWidth, kHeight, 60);
    for (int lanes : widths) {
        ASSERT_TRUE(KySWChooseLanes(lanes));
        Canvas canvas(engine_, kKyPixelARGB32, kWidth, kHeight, kKyContextDeepZ);
        SetInt(canvas.Context(), kKyTagZFunction, kKyZFunctionLess);
        canvas.Start();
        int changed = 0, drawn = 0;
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            canvas.Triangle(v[i], v[i + 1], v[i + 2], i % 2);
            const std::vector<uint32_t> before = Snapshot(canvas);
            TKyVertexGouraud again[3] = {v[i], v[i + 1], v[i + 2]};
            for (TKyVertexGouraud &a : again) a.r = 1 - a.r, a.g = 1 - a.g, a.b = 0.5f * a.b;
            canvas.Triangle(again[0], again[1], again[2], i % 2);
            changed += Snapshot(canvas) != before;
        }
        for (uint32_t op : {(uint32_t)kKyTextureOpModulate,
                            (uint32_t)(kKyTextureOpDecal | kKyTextureOpModulate | kKyTextureOpHighlight)}) {
            SetInt(canvas.Context(), kKyTagTextureOp, op);
            canvas.Start();
            for (size_t i = 0; i + 2 < textured.size(); i += 3) {
                SetPtr(canvas.Context(), kKyTagTexture, first.Get());
                canvas.Textured(textured[i], textured[i + 1], textured[i + 2], i % 2);
                const std::vector<uint32_t> before = Snapshot(canvas);
                SetPtr(canvas.Context(), kKyTagTexture, second.Get());
                canvas.Textured(textured[i], textured[i + 1], textured[i + 2], i % 2);
                changed += Snapshot(canvas) != before;
            }
            SetPtr(canvas.Context(), kKyTagTexture, nullptr);
        }
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) drawn += canvas.Drawn(x, y);
        EXPECT_GT(drawn, kWidth * kHeight / 2) << lanes << " lanes";
        EXPECT_EQ(changed, 0) << lanes << " lanes: triangles a repeat changed";
        EXPECT_EQ(canvas.CanariesLost(), 0) << lanes << " lanes";
    }
}

}  // namespace
