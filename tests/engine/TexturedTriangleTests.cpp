/*
 * Plain and decal textured triangles through draw method 9: every layout,
 * family and depth setting against the reference on random triangles (some
 * crossing the rectangle's sides), coverage against the fill rule in exact
 * rationals, texel coordinates against the exact perspective-correct ones,
 * the level a footprint chooses, the stores and dither phases of each
 * layout, the depth and decal rules, and what cannot be drawn safely.
 */
#include "FillRule.h"
#include "TexturedScene.h"

#include <math.h>
#include <random>

namespace {

class TexturedTriangles : public SoftwareTest {};

struct Layout {
    TKyPixelType type;
    uint32_t flags; /* kKyContextNoDither or 0 */
    const char *name;
};
const Layout kLayouts[] = {
    {kKyPixelARGB32, 0, "32-bit"},
    {kKyPixelRGB24, 0, "24-bit"},
    {kKyPixelARGB16, kKyContextNoDither, "1-5-5-5"},
    {kKyPixelARGB16, 0, "1-5-5-5 dithered"},
    {kKyPixelRGB16_565, kKyContextNoDither, "5-6-5"},
    {kKyPixelRGB16_565, 0, "5-6-5 dithered"},
    {kKyPixelIndexed8, 0, "8-bit"},
};

struct DepthSetting {
    uint32_t contextFlags, zFunction;
    const char *name;
};
const DepthSetting kDepths[] = {
    {kKyContextNoZBuffer, 0, "no z buffer"},
    {0, 0, "z function 0"},
    {0, kKyZFunctionLess, "16-bit z, less"},
    {0, kKyZFunctionAlways, "16-bit z, always"},
    {kKyContextDeepZ, kKyZFunctionLess, "32-bit z, less"},
    {kKyContextDeepZ, kKyZFunctionAlways, "32-bit z, always"},
};

/* plain, plain with shrink, decal alone, with diffuse, highlight or both, decal with shrink */
const uint32_t kOps[] = {0, 8, 4, 5, 6, 7, 12};

float Snap(float value, std::mt19937 &random) {
    switch (random() % 5) {
        case 0: return floorf(value * 4) / 4; /* quarter pixels: on sample points and pixel boundaries */
        case 1: return floorf(value) + 0.5f;
        default: return value;
    }
}

TKyVertexTexture RandomVertex(std::mt19937 &random, int width, int height, float reach) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float x = Snap(-reach + unit(random) * (width + 2 * reach), random);
    const float y = Snap(-reach + unit(random) * (height + 2 * reach), random);
    TKyVertexTexture v = TV(x, y, -0.1f + 1.2f * unit(random), 0.25f + 1.75f * unit(random), -1.5f + 4 * unit(random),
                            -1.5f + 4 * unit(random));
    v.r = -0.2f + 1.4f * unit(random), v.g = unit(random), v.b = unit(random), v.a = unit(random);
    v.kdR = 2.5f * unit(random), v.kdG = 2.5f * unit(random), v.kdB = 2.5f * unit(random);
    v.ksR = 1.2f * unit(random), v.ksG = unit(random), v.ksB = unit(random);
    return v;
}

TEST_F(TexturedTriangles, EqualTheReferenceInEveryLayoutFamilyAndDepthSetting) {
    const int kWidth = 21, kHeight = 17;
    std::mt19937 random(140);
    long drawn = 0;
    int scenes = 0;
    for (const Layout &layout : kLayouts) {
        for (const DepthSetting &depth : kDepths) {
            for (int k = 0; k < 8; ++k, ++scenes) {
                const uint32_t op = kOps[random() % 7];
                const TKyPixelType texelType = (TKyPixelType)(kKyPixelRGB16 + scenes % 4);
                const int log2Width = (int)(random() % 5), log2Height = (int)(random() % 5);
                const bool mipmap = random() % 3 != 0;
                std::mt19937 texels(random());
                TestTexture texture(engine_, texelType, log2Width, log2Height, mipmap,
                                    [&](int, int, int) { return (uint32_t)texels(); });
                ASSERT_EQ(texture.Status(), kKyStatusOK);
                Scene scene(engine_, layout.type, kWidth, kHeight, layout.flags | depth.contextFlags, depth.zFunction,
                            op, texture);
                ASSERT_EQ(scene.GetCanvas().Status(), kKyStatusOK);
                for (int t = 0; t < 6; ++t) {
                    const float reach = t == 0 ? 40.0f : 6.0f;
                    TKyVertexTexture v[3];
                    for (TKyVertexTexture &vertex : v) vertex = RandomVertex(random, kWidth, kHeight, reach);
                    if (t == 1) v[1].y = v[0].y; /* a flat top or bottom */
                    scene.Draw(v[0], v[1], v[2], random() % 2);
                }
                std::string where;
                ASSERT_EQ(scene.Mismatches(&where), 0)
                    << layout.name << ", " << depth.name << ", texture op " << op << ", texel type " << texelType
                    << ", " << (1 << log2Width) << " x " << (1 << log2Height) << (mipmap ? " mipmapped" : "") << ":"
                    << where;
                ASSERT_EQ(scene.GetCanvas().CanariesLost(), 0) << layout.name << ", " << depth.name;
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) drawn += scene.GetCanvas().Drawn(x, y);
            }
        }
    }
    EXPECT_GT(drawn, 20000L) << "the scenes drew";
}

}  // namespace
