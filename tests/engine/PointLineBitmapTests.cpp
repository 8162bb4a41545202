/*
 * Points, lines and bitmaps against references written from their rules:
 * a closed form of each line's pixels (first and last, the minor position
 * as one floor division, colours and depth as start plus steps) and a naive
 * per-pixel bitmap compositor, both packing through pixman (the cube cell
 * for 8 bits) into a model of the buffer and its depths; and their named
 * cases.
 */
#include "RasterTestSupport.h"

#include "PixmanPack.h"

#include <math.h>
#include <random>

namespace {

struct LayoutCase {
    TKyPixelType type;
    pixman_format_code_t pixman; /* 0: the 8-bit cube */
};
// Each of these is combined with each of the six depth settings, so a shared test runs on 30
// canvases.
const LayoutCase kLayouts[] = {
    {kKyPixelARGB32, PIXMAN_a8r8g8b8},           {kKyPixelRGB24, PIXMAN_r8g8b8},
    {kKyPixelARGB16, PIXMAN_a1r5g5b5},           {kKyPixelRGB16_565, PIXMAN_r5g6b5},
    {kKyPixelIndexed8, (pixman_format_code_t)0},
};

struct DepthCase {
    uint32_t flags, zFunction;
};
// The last row asks for a z function without having a depth buffer; drawing must then go ahead as
// if no function were set.
const DepthCase kDepths[] = {
    {0, kKyZFunctionNone},
    {0, kKyZFunctionLess},
    {0, kKyZFunctionAlways},
    {kKyContextDeepZ, kKyZFunctionLess},
    {kKyContextDeepZ, kKyZFunctionAlways},
    {kKyContextNoZBuffer, kKyZFunctionLess},
};

// Rounds toward zero, so -0.4 becomes 0 and not -1. The 64-bit result holds the full unsigned
// depth range. A NaN or a value beyond that range has no defined conversion, so callers must clamp
// or filter first.
int64_t Trunc(float value) { return (int64_t)value; }

// Maps 0 to 1024 and 1 to 4294901760, which is 0xFFFF0000, so the upper half spans 0 to 0xFFFF. A
// NaN fails the first comparison and counts as 0.
uint32_t DepthValue(float z) {
    const float unit = z > 0 ? (z < 1 ? z : 1) : 0;
    return (uint32_t)Trunc(unit * 4294900736.0f + 1024.0f);
}

/* The buffer and depths as the rules leave them. */
class Model {
public:
    // Copies the canvas as it stands, so it must be built after Start and before the first drawing
    // call; pixels nobody draws then compare equal whatever they held. Only a reference to the
    // canvas is kept, so the canvas must outlive the model.
    Model(const Canvas &canvas, const LayoutCase &layout, const DepthCase &depth)
        : canvas_(canvas),
          layout_(layout),
          depth_(depth),
          w_(canvas.Width()),
          h_(canvas.Height()),
          pixels_((size_t)w_ * h_),
          depths_((size_t)w_ * h_) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) pixels_[Index(x, y)] = canvas.Pixel(x, y), depths_[Index(x, y)] = Stored(x, y);
    }
    bool ZBuffer() const { return !(depth_.flags & kKyContextNoZBuffer); }
    bool Deep() const { return depth_.flags & kKyContextDeepZ; }
    uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) const {
        // The cube has no alpha, so that argument is dropped here, and each channel gives its top
        // four bits.
        if (!layout_.pixman) return Nearest(canvas_.Colors().data(), (int)r >> 4, (int)g >> 4, (int)b >> 4);
        return PixmanPack(a << 24 | r << 16 | g << 8 | b, layout_.pixman);
    }
    /* Writes where the test passes: `test` 0 none, 1 less-than, 2 store without a test; `repeated` is the
     * 16-bit compare of lines and bitmaps. */
    void Put(int64_t x, int64_t y, uint32_t value, uint32_t depth, int test, bool repeated) {
        // Clips to the canvas while the coordinates are still 64 bits wide, so a far-off pixel
        // cannot wrap round into the buffer.
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        uint32_t &stored = depths_[Index((int)x, (int)y)];
        // Without a test or a depth buffer the pixel is written and the stored depth stays as it
        // was.
        if (test != 0 && ZBuffer()) {
            if (test == 1) {
                // The two 16-bit compares differ when the upper halves are equal. With 0x8000
                // stored and a depth of 0x80007FFF, the repeated form compares against 0x80008000
                // and passes, while the point's form compares 0x8000 with 0x8000 and fails.
                const bool pass = Deep()     ? depth < stored
                                  : repeated ? (stored << 16 | stored) > depth
                                             : (depth >> 16) < stored;
                if (!pass) return;
            }
            // A 16-bit buffer keeps only the upper half, so the lower bits of a depth are lost to
            // later compares.
            stored = Deep() ? depth : depth >> 16;
        }
        pixels_[Index((int)x, (int)y)] = value;
    }
    /* Pixels and depths that differ from the canvas. */
    int Differences() const {
        // The canvas is read at the time of this call, so it must still be readable. A pixel wrong
        // in both colour and depth counts once.
        int differ = 0;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                differ += pixels_[Index(x, y)] != canvas_.Pixel(x, y) || depths_[Index(x, y)] != Stored(x, y);
        return differ;
    }

private:
    size_t Index(int x, int y) const { return (size_t)y * w_ + x; }
    // Without a depth buffer both sides read as 0, so depths never count as a difference and the
    // canvas is not asked for one.
    uint32_t Stored(int x, int y) const { return ZBuffer() ? canvas_.Depth(x, y) : 0; }
    const Canvas &canvas_;
    LayoutCase layout_;
    DepthCase depth_;
    int w_, h_;
    std::vector<uint32_t> pixels_, depths_;
};

void ModelPoint(Model &model, const TKyVertexGouraud &v, uint32_t zFunction) {
    // The scale and offset leave a margin of about 0.1 at both ends: 0 gives 0.1 and so 0, 1 gives
    // 255.9 and so 255. A NaN counts as 0.
    auto channel = [](float c) { return (uint32_t)Trunc((c > 0 ? (c < 1 ? c : 1) : 0) * 255.8f + 0.1f); };
    // For a point only function 1 compares; any other function except 0 stores without a test.
    // Lines and bitmaps do it the other way round: only 7 stores untested.
    const int test = zFunction == 0 ? 0 : zFunction == 1 ? 1 : 2;
    model.Put(Trunc(v.x), Trunc(v.y), model.Pack(255, channel(v.r), channel(v.g), channel(v.b)), DepthValue(v.z), test,
              false);
}

/* A line's pixels in closed form: pixel j of the walk lies at major
 * coordinate first + j and minor coordinate floor((m + j step) / 65536),
 * with colour and depth their start plus j steps. */
void ModelLine(Model &model, const TKyVertexGouraud &v0, const TKyVertexGouraud &v1, uint32_t zFunction) {
    const float dx = v1.x - v0.x, dy = v1.y - v0.y;
    // The comparison is strict, so a line at exactly 45 degrees walks along y.
    const bool xMajor = fabsf(dx) > fabsf(dy);
    const float delta = xMajor ? dx : dy, length = fabsf(delta);
    // Equal ends draw nothing, and leaving here also keeps the reciprocal below from dividing by
    // zero.
    if (length == 0) return;
    // Orders the ends so that the major coordinate rises. Colour and depth move with their vertex,
    // so drawing a line backwards gives the same pixels.
    const TKyVertexGouraud &s = delta > 0 ? v0 : v1, &e = delta > 0 ? v1 : v0;
    const float sMajor = xMajor ? s.x : s.y, eMajor = xMajor ? e.x : e.y;
    // On the canvas this is the first pixel whose centre lies after the start: 0 gives pixel 0,
    // but 0.5 gives pixel 1, because a centre exactly on the start is left out.
    const int64_t first = Trunc(sMajor + 0.5f);
    // This has to be tested before truncating: an end at 0.45 gives -0.05, which would truncate to
    // pixel 0 and draw it.
    if (eMajor - 0.5f < 0) return;
    // A centre exactly on the end is included: 3.5 gives pixel 3, and 10 gives pixel 9.
    const int64_t last = Trunc(eMajor - 0.5f);
    const float inv = 1.0f / length;
    const float zs = (float)DepthValue(s.z), ze = (float)DepthValue(e.z), zStep = (ze - zs) * inv;
    // Depth is moved on from the start to the centre of the first pixel. The minor position and
    // the colours are not; they begin with the start's own values.
    const int64_t z0 = Trunc(zs + zStep * ((float)first + 0.5f - sMajor)), zInc = Trunc(zStep);
    // Channels in 16.16 fixed point, with the same margin of a tenth at both ends: 1 becomes about
    // 255.9 times 65536, and 0 becomes 6553.
    auto c16 = [](float c) { return Trunc((c > 0 ? (c < 1 ? c : 1) : 0) * 16764109.0f + 6553.6f); };
    const int64_t c0[3] = {c16(s.r), c16(s.g), c16(s.b)}, c1[3] = {c16(e.r), c16(e.g), c16(e.b)};
    int64_t cStep[3];
    // Steps are cut toward zero, so a channel may fall slightly short of the end's colour but is
    // not rounded past it.
    for (int i = 0; i < 3; ++i) cStep[i] = Trunc((float)(c1[i] - c0[i]) * inv);
    // The minor position is 16.16 fixed point too, taken at the start vertex itself. That is why a
    // diagonal from (0.5, 0.5) draws (0, 1) first: y has moved on to pixel 1 while x is still 0.5.
    const int64_t m0 = Trunc((xMajor ? s.y : s.x) * 65536.0f);
    const int64_t mStep = Trunc((xMajor ? e.y - s.y : e.x - s.x) * inv * 65536.0f);
    const int test = zFunction == 0 ? 0 : zFunction == 7 ? 2 : 1;
    // A short line may cross no pixel centre. From 1.6 to 2.4 first is 2 and last is 1, and the
    // loop does not run.
    for (int64_t j = 0; j <= last - first; ++j) {
        const int64_t major = first + j, position = m0 + j * mStep;
        // Plain division would round a negative position up to 0 and draw in row or column 0. Here
        // -1 gives -(65536 / 65536) = -1, which Put then clips away.
        const int64_t minor = position >= 0 ? position / 65536 : -((-position + 65535) / 65536);
        uint32_t ch[3];
        for (int i = 0; i < 3; ++i) ch[i] = (uint32_t)((c0[i] + j * cStep[i]) >> 16);
        model.Put(xMajor ? major : minor, xMajor ? minor : major, model.Pack(255, ch[0], ch[1], ch[2]),
                  (uint32_t)(z0 + j * zInc), test, true);
    }
}

/* Draws with `draw` (canvas, model, z function) on a canvas of every layout
 * and depth setting, and checks the canvas against the model `draw` filled
 * beside it; answers the pixels drawn over all of them. */
template <typename Draw>
int EveryLayoutAndDepth(TKyEngine *engine, int width, int height, uint32_t flags, Draw &&draw) {
    int drawn = 0;
    for (const LayoutCase &layout : kLayouts) {
        for (const DepthCase &depth : kDepths) {
            // The caller's flags are added to those of the depth setting, which is how a test
            // turns dither off for all its canvases.
            Canvas canvas(engine, layout.type, width, height, depth.flags | flags);
            EXPECT_EQ(canvas.Status(), kKyStatusOK);
            SetInt(canvas.Context(), kKyTagZFunction, depth.zFunction);
            canvas.Start();
            // The model takes its copy here, after Start has prepared the canvas and before
            // anything is drawn.
            Model model(canvas, layout, depth);
            draw(canvas, model, depth.zFunction);
            EXPECT_EQ(model.Differences(), 0)
                << "pixel type " << layout.type << ", flags " << depth.flags << ", z function " << depth.zFunction;
            EXPECT_EQ(canvas.CanariesLost(), 0);
            // The total lets callers check that something was drawn at all, since an empty canvas
            // would match an empty model.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) drawn += canvas.Drawn(x, y);
            canvas.End();
        }
    }
    return drawn;
}

class PointsAndLines : public SoftwareTest {};

TEST_F(PointsAndLines, EqualAClosedFormReferenceInEveryLayoutAndDepthSetting) {
    std::mt19937 random(50);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const int kWidth = 30, kHeight = 22;
    // The model packs channels without any offset, so dither has to be off for points and lines.
    const int drawn = EveryLayoutAndDepth(engine_, kWidth, kHeight, kKyContextNoDither,
                                          [&](Canvas &canvas, Model &model, uint32_t zFunction) {
                                              // All 60 shapes go onto one canvas and are compared
                                              // once at the end, so later ones meet the depths
                                              // left by earlier ones.
                                              for (int n = 0; n < 60; ++n) {
                                                  /* most inside, some crossing the sides */
                                                  const float reach = n % 3 == 0 ? 12.0f : 0.0f;
                                                  auto vertex = [&] {
                                                      return V(-reach + unit(random) * (kWidth + 2 * reach),
                                                               -reach + unit(random) * (kHeight + 2 * reach),
                                                               unit(random), unit(random), unit(random), unit(random));
                                                  };
                                                  const TKyVertexGouraud a = vertex(), b = vertex();
                                                  if (n % 4 == 0) {
                                                      // Truncation would move a point at -0.4 into column
                                                      // 0 of the model, so points with a negative
                                                      // coordinate are drawn on neither side.
                                                      if (a.x >= 0 && a.y >= 0) {
                                                          canvas.Point(a);
                                                          ModelPoint(model, a, zFunction);
                                                      }
                                                  } else {
                                                      canvas.Line(a, b);
                                                      ModelLine(model, a, b, zFunction);
                                                  }
                                              }
                                          });
    // The 30 canvases of 30 by 22 hold 19800 pixels, so this asks for about a quarter of them.
    EXPECT_GT(drawn, 5000);
}

TEST_F(PointsAndLines, TheirNamedCases) {
    struct Case {
        const char *what;
        TKyPixelType type;
        std::vector<TKyVertexGouraud> line; /* one vertex: a point */
        std::vector<std::pair<int, int>> pixels; /* drawn, in white */
        uint32_t white;
    };
    const float nan = NAN;
    // An empty pixel list means the whole canvas must stay untouched, and its white value is then
    // unused. The line to 8191 is expected to vanish entirely rather than be clipped to the
    // canvas.
    const std::vector<Case> cases = {
        {"a point at (2.9, 3.9)", kKyPixelARGB32, {V(2.9f, 3.9f)}, {{2, 3}}, 0xFFFFFFFF},
        {"a white 5-6-5 point keeps six green bits", kKyPixelRGB16_565, {V(1, 1)}, {{1, 1}}, 0xFFFF},
        {"as a line does", kKyPixelRGB16_565, {V(0, 1.5f), V(3, 1.5f)}, {{0, 1}, {1, 1}, {2, 1}}, 0xFFFF},
        {"a point outside", kKyPixelARGB32, {V(12.5f, 2)}, {}, 0},
        {"a point at a NaN", kKyPixelARGB32, {V(nan, 2)}, {}, 0},
        {"a point at 8191", kKyPixelARGB32, {V(8191, 2)}, {}, 0},
        {"0.0 to 10.0 at 5.2 covers pixels 0 to 9",
         kKyPixelARGB32,
         {V(0, 5.2f), V(10, 5.2f)},
         {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}},
         0xFFFFFFFF},
        {"a line of no length", kKyPixelARGB32, {V(0.3f, 1), V(0.3f, 1)}, {}, 0},
        {"a line ending before 0.5", kKyPixelARGB32, {V(-5, 0.2f), V(0.45f, 0.3f)}, {}, 0},
        {"a line through 8191", kKyPixelARGB32, {V(0, 1), V(8191, 1)}, {}, 0},
        {"a diagonal walks y from the centre after its start, x from the start itself",
         kKyPixelARGB32,
         {V(0.5f, 0.5f), V(3.5f, 3.5f)},
         {{0, 1}, {1, 2}, {2, 3}},
         0xFFFFFFFF},
    };
    for (const Case &c : cases) {
        Canvas canvas(engine_, c.type, 12, 8);
        canvas.Start();
        // One vertex is drawn as a point, and anything else reads the first two, so a row needs at
        // least one vertex.
        if (c.line.size() == 1)
            canvas.Point(c.line[0]);
        else
            canvas.Line(c.line[0], c.line[1]);
        int wrong = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool listed = std::count(c.pixels.begin(), c.pixels.end(), std::make_pair(x, y)) > 0;
                // Listed pixels must be exactly white and all others undrawn, so both a missing
                // and an extra pixel count as wrong.
                wrong += listed ? canvas.Pixel(x, y) != c.white : canvas.Drawn(x, y);
            }
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_EQ(canvas.CanariesLost(), 0) << c.what;
    }
}

TEST_F(PointsAndLines, FunctionSevenOverwritesAndFunctionOneIsStrict) {
    // Runs once with 16-bit depths and once with deep ones, since each has its own compare.
    for (uint32_t flags : {0u, (uint32_t)kKyContextDeepZ}) {
        Canvas canvas(engine_, kKyPixelARGB32, 8, 4, flags);
        canvas.Start();
        canvas.Point(V(2, 2, 0.3f, 1, 0, 0));
        canvas.Point(V(2, 2, 0.3f, 0, 1, 0));
        EXPECT_EQ(canvas.Pixel(2, 2), 0xFFFF0000u) << "the same depth again does not draw";
        canvas.Point(V(2, 2, 0.2f, 0, 1, 0));
        EXPECT_EQ(canvas.Pixel(2, 2), 0xFF00FF00u) << "a nearer one does";
        // The function is changed in the middle of drawing, without another Start, and must hold
        // from the next point on.
        SetInt(canvas.Context(), kKyTagZFunction, kKyZFunctionAlways);
        canvas.Point(V(2, 2, 0.9f, 0, 0, 1));
        EXPECT_EQ(canvas.Pixel(2, 2), 0xFF0000FFu);
        // The farther depth must replace the nearer one. The 16-bit buffer holds just the upper
        // half of the value.
        EXPECT_EQ(canvas.Depth(2, 2), flags ? DepthValue(0.9f) : DepthValue(0.9f) >> 16) << "and its depth";
    }
}

TEST_F(PointsAndLines, DepthsAndColoursOutsideZeroToOneAreKept) {
    Canvas canvas(engine_, kKyPixelARGB32, 8, 4);
    // This function stores without comparing, so even a depth clamped to the far end reaches the
    // buffer and can be read back.
    SetInt(canvas.Context(), kKyTagZFunction, kKyZFunctionAlways);
    canvas.Start();
    canvas.Point(V(1, 1, 2.0f, 2.0f, -1.0f, NAN));
    canvas.Point(V(2, 1, -1.0f, INFINITY, 0.5f, -INFINITY));
    // Red -3 becomes 0, and green 9 and blue 1 become 255, which gives the 0xFF00FFFF read at
    // pixel (3, 2).
    canvas.Line(V(0, 2.5f, 1.5f, -3, 9, 1), V(4, 2.5f, 1.5f, -3, 9, 1));
    EXPECT_EQ(canvas.Pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(canvas.Depth(1, 1), 0xFFFFu) << "z 2 as 1";
    EXPECT_EQ(canvas.Pixel(2, 1), 0xFFFF0000u | 128u << 8) << "0.5 x 255.8 + 0.1";
    EXPECT_EQ(canvas.Depth(2, 1), 0u) << "z -1 as 0";
    EXPECT_EQ(canvas.Pixel(3, 2), 0xFF00FFFFu);
    EXPECT_EQ(canvas.Depth(3, 2), 0xFFFFu);
    // The highest bit is the leftmost pixel, so this one byte is a single set pixel.
    uint8_t bit = 0x80;
    const TKyImage image{1, 1, 1, &bit};
    TKyBitmap *bitmap = nullptr;
    ASSERT_EQ(KyBitmapNew(engine_, 0, kKyPixelBit1, &image, &bitmap), kKyStatusOK);
    TKyVertexGouraud at = V(5, 0, -4.0f, 7, NAN, 0.25f);
    at.a = 3;
    canvas.Bitmap(at, bitmap);
    // Red 7 and alpha 3 clamp to 255, the NaN green becomes 0, and blue 0.25 x 255.99 = 63.99 is
    // cut to 63.
    EXPECT_EQ(canvas.Pixel(5, 0), 0xFFFF0000u | (uint32_t)(0.25f * 255.99f)) << "a 1-bit bitmap's colour";
    EXPECT_EQ(canvas.Depth(5, 0), 0u);
    KyBitmapDelete(engine_, bitmap);
}

/* A bitmap's source pixel in 8-bit channels, or false when transparent. */
bool SourcePixel(TKyPixelType type, const std::vector<uint8_t> &bits, int rowBytes, int x, int y,
                 const TKyVertexGouraud &colour, uint32_t argb[4]) {
    const uint8_t *row = bits.data() + (size_t)y * rowBytes;
    switch (type) {
        case kKyPixelBit1: {
            // Bits run from the highest down: pixel 9 is tested in byte 1 with mask 0x40. A clear
            // bit is transparent.
            if (!(row[x / 8] & (0x80 >> (x % 8)))) return false;
            const float c[4] = {colour.a, colour.r, colour.g, colour.b};
            // The only source type that takes its colour, alpha included, from the vertex. It is
            // scaled by 255.99 without an offset, unlike the channels of points and lines.
            for (int i = 0; i < 4; ++i) argb[i] = (uint32_t)std::clamp((int)(c[i] * 255.99f), 0, 255);
            return true;
        }
        case kKyPixelRGB16:
        case kKyPixelARGB16: {
            const uint32_t v = row[2 * x] | row[2 * x + 1] << 8;
            // A clear top bit makes the pixel transparent only in the type with alpha; the plain
            // type ignores that bit.
            if (type == kKyPixelARGB16 && !(v & 0x8000)) return false;
            // Repeating the top three bits below fills the whole range: 31 becomes 248 | 7 = 255
            // and 16 becomes 128 | 4 = 132.
            auto widen = [](uint32_t c) { return c << 3 | c >> 2; };
            argb[0] = 255, argb[1] = widen(v >> 10 & 31), argb[2] = widen(v >> 5 & 31), argb[3] = widen(v & 31);
            return true;
        }
        default: {
            // Bytes are joined lowest first, so rows of any alignment can be read. The last byte
            // is cast first because a value of 0x80 or more, shifted by 24, would run into the
            // sign bit of an int.
            const uint32_t v = row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16 | (uint32_t)row[4 * x + 3] << 24;
            // Alpha decides only whether a pixel is drawn, with no blending: 0x7F is skipped, 0x80
            // is drawn fully opaque.
            if (type == kKyPixelARGB32 && (v >> 24) < 0x80) return false;
            argb[0] = 255, argb[1] = v >> 16 & 0xFF, argb[2] = v >> 8 & 0xFF, argb[3] = v & 0xFF;
            return true;
        }
    }
}

class Bitmaps : public SoftwareTest {};

TEST_F(Bitmaps, EqualANaiveCompositorInEveryLayoutAndDepthSetting) {
    std::mt19937 random(51);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const int kWidth = 24, kHeight = 18;
    const TKyPixelType sources[] = {kKyPixelBit1, kKyPixelRGB16, kKyPixelARGB16, kKyPixelRGB32, kKyPixelARGB32};
    // No flag is added here, so dither is not turned off, yet the model packs the plain channels:
    // bitmap colours must come out without an offset.
    const int drawn =
        EveryLayoutAndDepth(engine_, kWidth, kHeight, 0, [&](Canvas &canvas, Model &model, uint32_t zFunction) {
            for (int n = 0; n < 12; ++n) {
                const TKyPixelType type = sources[random() % 5];
                const int w = 1 + (int)(random() % 20), h = 1 + (int)(random() % 16);
                // Up to two spare bytes per row make the stride differ from the packed width and
                // can leave 16-bit and 32-bit rows unaligned.
                const int rowBytes = (int)KySWRowBytes(type, w) + (int)(random() % 3);
                std::vector<uint8_t> bits((size_t)h * rowBytes); /* exactly what the image holds */
                for (uint8_t &byte : bits) byte = (uint8_t)random();
                const TKyImage image{w, h, rowBytes, bits.data()};
                TKyBitmap *bitmap = nullptr;
                ASSERT_EQ(KyBitmapNew(engine_, 0, type, &image, &bitmap), kKyStatusOK);
                // Positions start left of and above the canvas. The fraction shows which way they
                // round: -12 + 0.25 = -11.75 must land in column -11, toward zero, not in -12.
                const TKyVertexGouraud at =
                    V((float)(int)(-12 + random() % 34) + 0.25f, (float)(int)(-10 + random() % 26) + 0.75f,
                      unit(random), unit(random), unit(random), unit(random));
                canvas.Bitmap(at, bitmap);
                const int bx = (int)Trunc(at.x), by = (int)Trunc(at.y);
                const int test = zFunction == 0 ? 0 : zFunction == 7 ? 2 : 1;
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        uint32_t argb[4];
                        // A pixel outside the bitmap or a transparent one is skipped before Put,
                        // so it leaves the stored depth alone as well as the colour.
                        if (x - bx < 0 || x - bx >= w || y - by < 0 || y - by >= h ||
                            !SourcePixel(type, bits, rowBytes, x - bx, y - by, at, argb))
                            continue;
                        // The whole bitmap has the single depth of its vertex.
                        model.Put(x, y, model.Pack(argb[0], argb[1], argb[2], argb[3]), DepthValue(at.z), test, true);
                    }
                KyBitmapDelete(engine_, bitmap);
            }
        });
    EXPECT_GT(drawn, 5000);
}

TEST_F(Bitmaps, TheirNamedCases) {
    Canvas canvas(engine_, kKyPixelIndexed8, 8, 8);
    canvas.Start();
    uint32_t pixel = 0xFF8040C0;
    TKyImage image{1, 1, 4, &pixel};
    TKyBitmap *bitmap = nullptr;
    ASSERT_EQ(KyBitmapNew(engine_, 0, kKyPixelARGB32, &image, &bitmap), kKyStatusOK);
    canvas.Bitmap(V(3, 3), bitmap);
    EXPECT_EQ(canvas.Pixel(3, 3), Nearest(canvas.Colors().data(), 8, 4, 12)) << "0xFF8040C0 in cube cell (8, 4, 12)";
    KyBitmapDelete(engine_, bitmap);
    const uint32_t before = canvas.Pixel(5, 5);
    // The old handle is passed on purpose after its deletion; the pixel must stay as it was.
    canvas.Bitmap(V(5, 5), bitmap);
    EXPECT_EQ(canvas.Pixel(5, 5), before) << "a deleted bitmap draws nothing and is not read";
    canvas.End();

    Canvas argb(engine_, kKyPixelARGB32, 8, 8);
    argb.Start();
    // Creating a bitmap with a zero or negative size succeeds, but drawing it must leave no pixel.
    // The count at the end of the test covers these too.
    for (TKyImage empty : {TKyImage{0, 4, 4, &pixel}, TKyImage{4, -1, 4, &pixel}, TKyImage{-3, -3, 4, &pixel}}) {
        ASSERT_EQ(KyBitmapNew(engine_, 0, kKyPixelARGB32, &empty, &bitmap), kKyStatusOK);
        argb.Bitmap(V(1, 1), bitmap);
        KyBitmapDelete(engine_, bitmap);
    }
    /* 5-6-5 and 24-bit bitmaps, and indexed ones before a colour table is bound, draw nothing */
    uint8_t indices[12] = {1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    // Six bytes per row is exactly two 24-bit pixels and more than the other two types need, so
    // one image serves all three. As indices, both rows begin with 1, 1.
    const TKyImage indexed{2, 2, 6, indices};
    for (TKyPixelType type : {kKyPixelRGB16_565, kKyPixelRGB24, kKyPixelIndexed8}) {
        ASSERT_EQ(KyBitmapNew(engine_, 0, type, &indexed, &bitmap), kKyStatusOK);
        argb.Bitmap(V(1, 1), bitmap);
        // The indexed bitmap has just been drawn at (1, 1) without a table. It is drawn again at
        // (5, 5) once it has one, so the two attempts cannot be confused.
        if (type == kKyPixelIndexed8) {
            uint32_t colours[256] = {};
            colours[1] = 0x123456;
            TKyColorTable *table = nullptr;
            ASSERT_EQ(KyColorTableNew(engine_, kKyColorTableIndexed8, colours, 0, &table), kKyStatusOK);
            ASSERT_EQ(KyBitmapBindColorTable(engine_, bitmap, table), kKyStatusOK);
            // The table is deleted before the bitmap is drawn, so the binding must keep the
            // colours usable by itself.
            KyColorTableDelete(engine_, table);
            argb.Bitmap(V(5, 5), bitmap);
        }
        KyBitmapDelete(engine_, bitmap);
    }
    int drawn = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) drawn += argb.Drawn(x, y);
    // Four pixels are the 2 by 2 indexed bitmap, so none of the earlier attempts on this canvas
    // left a mark.
    EXPECT_EQ(drawn, 4) << "only the bound indexed bitmap";
    // This is the bitmap's last pixel, in its second row, so it is right only if the stride of six
    // bytes was followed.
    EXPECT_EQ(argb.Pixel(6, 6), 0xFF123456u);
}

}  // namespace
