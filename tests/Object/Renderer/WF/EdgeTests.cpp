/*
 * The edge procedures of trimeshes and polyhedra: the device-vertex
 * transform with its clip codes, the homogeneous segment clip against a
 * Liang-Barsky clip written here in double precision, and the per-edge
 * step with its bound checks and reports.
 */
#include "WireFrameFixture.h"

#include <math.h>

#include <algorithm>

namespace {

using namespace wftest;

// Checks wireframe edge drawing from the vertex transform to the raster call. The transform gives
// each vertex homogeneous device coordinates and a clip code; the clip shortens a segment in place
// and returns a verdict; the draw step uses the codes, divides by w, checks the result against the
// half-pixel bounds and passes what is left to the rasterizer. The clip is compared with a second
// implementation on random segments, the other steps with tables of worked cases. Raster calls and
// debug reports are recorded globally or per capture, so the draw test resets them for each case.
class EdgeTest : public LibraryTest {};

// Lower and upper bound in turn for x, y and z: a window of 100 by 80 pixels with z from -1 to 0.
const float kPlanes[6] = {0, 99, 0, 79, -1, 0};

/* The part [t0, t1] of the segment inside every plane, in double; false
 * when it is empty or a single point. */
bool ReferenceClip(const TVgRationalPoint4D &a, const TVgRationalPoint4D &b, const float *c, double *t0, double *t1) {
    // Gives a value that is zero on plane i and not negative inside it. The bound is multiplied by
    // w instead of dividing the point by w, which keeps the value linear along the segment and
    // valid for zero or negative w.
    auto boundary = [&](const TVgRationalPoint4D &p, int i) {
        const double x = p.x, y = p.y, z = p.z, w = p.w;
        switch (i) {
            case 0: return x - c[0] * w;
            case 1: return c[1] * w - x;
            case 2: return y - c[2] * w;
            case 3: return c[3] * w - y;
            case 4: return z - c[4] * w;
            default: return c[5] * w - z;
        }
    };
    *t0 = 0, *t1 = 1;
    for (int i = 0; i < 6; ++i) {
        const double fa = boundary(a, i), fb = boundary(b, i);
        if (fa < 0 && fb < 0) return false;
        if (fa >= 0 && fb >= 0) continue;
        // The signs differ here, so the divisor is not zero. From x = -10 to x = 10 with w = 1,
        // the plane x = 0 gives -10 / (-10 - 10) = 0.5; the start is outside, so t0 rises to 0.5.
        const double t = fa / (fa - fb);
        if (fa < 0)
            *t0 = std::max(*t0, t);
        else
            *t1 = std::min(*t1, t);
    }
    // The strict comparison turns away a segment whose inside part has shrunk to one point.
    return *t1 > *t0;
}

TEST_F(EdgeTest, TheSegmentClipAgreesWithAnIndependentClipInDouble) {
    // A fixed seed gives the same segments in each run, so a failing segment number can be found
    // again.
    std::mt19937 random(5);
    // The ranges reach past the planes on every side and w goes below zero, so accepted, shortened
    // and rejected segments all turn up.
    std::uniform_real_distribution<float> xy(-60, 160), z(-1.5f, 0.5f), w(-0.5f, 2.0f);
    int accepted = 0, rejected = 0;
    for (int i = 0; i < 20000; ++i) {
        TVgRationalPoint4D a = {xy(random), xy(random), z(random), w(random)};
        TVgRationalPoint4D b = {xy(random), xy(random), z(random), w(random)};
        if (i % 3 == 0) a.w = b.w = 1; /* affine ones too */
        double t0, t1, u0, u1;
        const bool inside = ReferenceClip(a, b, kPlanes, &t0, &t1);
        /* Near-tangent: a hit by a hair, or a miss that slightly wider
         * planes turn into a hit. */
        const float wider[6] = {-0.01f, 99.01f, -0.01f, 79.01f, -1.0001f, 0.0001f};
        // In these cases float rounding may rightly decide differently from the double clip, so
        // they say nothing about correctness and are skipped.
        if (inside ? t1 - t0 < 1e-5 : ReferenceClip(a, b, wider, &u0, &u1)) continue;
        // The clip moves the ends in place; the originals are still needed for the expected
        // points.
        TVgRationalPoint4D p0 = a, p1 = b;
        const uint32_t verdict = ZiWFEdge_Clip(&p0, &p1, kPlanes);
        ASSERT_EQ(verdict, inside ? 2u : 1u) << "segment " << i;
        if (!inside) {
            ++rejected;
            continue;
        }
        ++accepted;
        // The tolerance follows the largest coordinate: at 160 it allows an error of 0.0016.
        const float scale =
            std::max({fabsf(a.x), fabsf(a.y), fabsf(a.z), fabsf(a.w), fabsf(b.x), fabsf(b.y), fabsf(b.z), fabsf(b.w)});
        // An end that was already inside must come back bit for bit, since an interpolation at t =
        // 0 or 1 could still change its last digits.
        auto check = [&](const TVgRationalPoint4D &got, double t, const TVgRationalPoint4D &original, bool moved) {
            if (!moved) {
                EXPECT_EQ(memcmp(&got, &original, sizeof got), 0) << "an end inside is not moved, segment " << i;
                return;
            }
            const double want[4] = {a.x + t * ((double)b.x - a.x), a.y + t * ((double)b.y - a.y),
                                    a.z + t * ((double)b.z - a.z), a.w + t * ((double)b.w - a.w)};
            const float have[4] = {got.x, got.y, got.z, got.w};
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(have[k], want[k], 1e-5 * scale) << "segment " << i;
        };
        check(p0, t0, a, t0 > 0);
        check(p1, t1, b, t1 < 1);
    }
    // Guards against a test that passes because nearly every segment was skipped or fell on one
    // side.
    EXPECT_GT(accepted, 3000);
    EXPECT_GT(rejected, 3000);
}

TEST_F(EdgeTest, ASegmentThatOnlyTouchesTheVolumeIsRejected) {
    /* Through the corner (0, 0) from outside to outside. */
    TVgRationalPoint4D p0 = {-10, 10, -0.5f, 1}, p1 = {10, -10, -0.5f, 1};
    // The x plane raises the start to t = 0.5 and the y plane lowers the end to t = 0.5, so the
    // part inside is the corner alone.
    EXPECT_EQ(ZiWFEdge_Clip(&p0, &p1, kPlanes), 1u);
    TVgRationalPoint4D q0 = {-10, -5, -0.5f, 1}, q1 = {-5, -10, -0.5f, 1};
    EXPECT_EQ(ZiWFEdge_Clip(&q0, &q1, kPlanes), 1u) << "both beyond the same plane";
}

TEST_F(EdgeTest, TheDeviceVertexTransformCodesEachVertexUpperBoundFirst) {
    PipeBench bench;
    TVgWFRenderInfo &ri = bench.W()->renderInfo;
    const float planes[6] = {0, 99, 0, 79, -1, 0};
    memcpy(ri.clipPlanesInDC, planes, sizeof planes);
    // One bit for each plane, in plane order: 1 and 2 for x, 4 and 8 for y, 16 and 32 for z. A NaN
    // fails the test against the upper bound, which is made first, and so gets the upper bits: 2 +
    // 8 + 32.
    struct Case {
        TVgPoint3D point;
        int16_t code;
    } cases[] = {
        {{50, 40, -0.5f}, 0},
        {{0, 0, 0}, 0}, /* on the bounds is inside */
        {{99, 79, -1}, 0},
        {{-1, 40, -0.5f}, 1},
        {{100, 40, -0.5f}, 2},
        {{50, -1, -0.5f}, 4},
        {{50, 80, -0.5f}, 8},
        {{50, 40, -2}, 16},
        {{50, 40, 1}, 32},
        {{120, 90, 2}, 2 | 8 | 32},
        {{NAN, 40, -0.5f}, 2 | 8 | 32}, /* a NaN, spread through every coordinate, is outside */
    };
    std::vector<TVgPoint3D> points;
    for (const Case &c : cases) points.push_back(c.point);
    std::vector<TVgWireFrameDCVertex> out(points.size());
    // The result sums up the whole array: 2 for a mixture, 0 when every vertex is inside, 1 when
    // all lie beyond a common plane.
    EXPECT_EQ(
        ZiWFEdge_TransformPoints(&ri, points.data(), (uint32_t)points.size(), sizeof(TVgPoint3D), out.data(), kVgTrue),
        2u);
    for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(out[i].clipCode, cases[i].code) << "vertex " << i;
    EXPECT_EQ(ZiWFEdge_TransformPoints(&ri, points.data(), 2, sizeof(TVgPoint3D), out.data(), kVgTrue), 0u)
        << "all inside";
    EXPECT_EQ(ZiWFEdge_TransformPoints(&ri, &points[4], 1, sizeof(TVgPoint3D), out.data(), kVgTrue), 1u)
        << "all beyond one plane";
}

/* An end beyond the half-pixel bounds, or not finite, is reported with its
 * texts and not drawn; the point form draws only the ends the clip left. */
TEST_F(EdgeTest, AnEdgeEndBeyondTheHalfPixelBoundsIsReportedAndNotDrawn) {
    PipeBench bench;
    const TVgWFRenderInfo *ri = &bench.W()->renderInfo;
    const TVgColorRGB color = {1, 0, 0};
    // Multiplies the position by w, so x and y are the pixel position after the division: (20, 30)
    // with w = 2 is stored as (40, 60, -1, 2).
    auto vertex = [](float x, float y, float w, int16_t code) {
        return TVgWireFrameDCVertex{{x * w, y * w, -0.5f * w, w}, code};
    };
    // The bounds are strict: 79.5 is not below 79 + 0.5 and is reported. A NaN fails both
    // comparisons of its axis, and w = 0 is reported itself and then fails all four.
    struct Case {
        TVgWireFrameDCVertex v0, v1;
        TVgWFEdgeForm form;
        size_t calls;
        std::vector<std::string> reports;
    } cases[] = {
        {vertex(10, 10, 1, 0), vertex(20, 30, 2, 0), ZcWFEdgeFormLine, 1, {}},
        {vertex(10, 10, 1, 0), vertex(20, 30, 1, 0), ZcWFEdgeFormPoint, 2, {}},
        {vertex(-0.6f, 10, 1, 0), vertex(20, 30, 1, 0), ZcWFEdgeFormLine, 0, {"p0.x > -0.5"}},
        {vertex(10, 10, 1, 0),
         vertex(99.6f, 79.5f, 1, 0),
         ZcWFEdgeFormLine,
         0,
         {"p1.x < renderInfo->clipPlanesInDC[1] + 0.5", "p1.y < renderInfo->clipPlanesInDC[3] + 0.5"}},
        {vertex(10, 10, 1, 0),
         vertex(99.6f, 30, 1, 0),
         ZcWFEdgeFormPoint,
         1,
         {"p1.x < renderInfo->clipPlanesInDC[1] + 0.5"}}, /* the good end still drawn */
        {vertex(10, NAN, 1, 0),
         vertex(20, 30, 1, 0),
         ZcWFEdgeFormLine,
         0,
         {"p0.y > -0.5", "p0.y < renderInfo->clipPlanesInDC[3] + 0.5"}},
        {TVgWireFrameDCVertex{{0, 0, 0, 0}, 0},
         vertex(20, 30, 1, 0),
         ZcWFEdgeFormLine,
         0,
         {"dcVertex0->device.w != 0.0", "p0.x > -0.5", "p0.y > -0.5", "p0.x < renderInfo->clipPlanesInDC[1] + 0.5",
          "p0.y < renderInfo->clipPlanesInDC[3] + 0.5"}},
        /* Clipped at x max: the moved end is not a vertex. */
        {vertex(50, 10, 1, 0), vertex(150, 10, 1, 2), ZcWFEdgeFormPoint, 1, {}},
        {vertex(50, 10, 1, 0), vertex(150, 10, 1, 2), ZcWFEdgeFormLine, 1, {}},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case &c = cases[i];
        // A fresh capture for each case, so the counts below belong to this edge alone.
        DebugCapture debug;
        RecordedCalls().clear();
        ZiWFEdge_Draw(ri, &c.v0, &c.v1, &color, c.form, "Object/Renderer/WF/WF_TriMesh");
        EXPECT_EQ(RecordedCalls().size(), c.calls) << "case " << i;
        for (const RasterCall &call : RecordedCalls()) {
            // The color is compared by address: the rasterizer gets the caller's own color.
            EXPECT_EQ(call.colorAddress, &color);
            // Also holds for the edge that runs to x = 150, which the clip has to cut at 99.
            for (const TVgRationalPoint4D &p : {call.p0, call.p1}) EXPECT_TRUE(p.x <= 99 && p.x >= 0) << "case " << i;
        }
        size_t reported = 0;
        for (const std::string &text : c.reports) {
            EXPECT_EQ(debug.Count("Assertion(" + text + ") failed at file (WF_TriMesh)"), 1u)
                << "case " << i << ": " << text;
            ++reported;
        }
        // Comparing the total with the listed texts shows that no other assertion was reported.
        EXPECT_EQ(debug.Count("Assertion("), reported) << "case " << i;
    }
}

}  // namespace
