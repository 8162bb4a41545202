/*
 * A new user's first curved pictures, through the exported interface of
 * libVG3D.so only: a cylinder, a torus, a marker, a NURB curve and a NURB
 * patch, each drawn by the wireframe renderer into a pixmap of their own
 * under an orthographic camera, land inside the window box their geometry
 * projects to; a window-point pick on the marker hits it, one beside it
 * does not.
 */
#include "VG3D.h"
#include "WireFrameViewTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

/* 20 pixels a unit: x from -4 to 4 across 160 pixels, y from 3 down to -3
 * over 120. */
const uint32_t kWidth = 160, kHeight = 120;
float PixelX(float x) { return (x + 4.0f) * 20.0f; }
float PixelY(float y) { return (3.0f - y) * 20.0f; }

class CurvedFirstUse : public WireFrameViewTest {
protected:
    CurvedFirstUse() : WireFrameViewTest(kWidth, kHeight, {-4, 3, 4, -3}) {}
    /* One frame of what submit submits, under a constant subdivision. */
    void Frame(const std::function<TVgStatus()> &submit) {
        std::fill(pixels.begin(), pixels.end(), 0u);
        const TVgSubdivisionStyleData style = {kVgSubdivisionMethodConstant, 12, 6};
        ASSERT_EQ(VgView_StartRendering(view), kVgSuccess);
        ASSERT_EQ(VgSubdivisionStyle_Submit(&style, view), kVgSuccess);
        EXPECT_EQ(submit(), kVgSuccess);
        ASSERT_EQ(VgView_EndRendering(view), kVgViewStatusDone);
    }
    /* The drawn pixels, all of them inside the world box from (x0, y0) to
     * (x1, y1) give or take a pixel. */
    uint32_t ExpectDrawnWithin(const char *what, float x0, float y0, float x1, float y1) {
        const float left = PixelX(x0) - 1.5f, right = PixelX(x1) + 1.5f, top = PixelY(y1) - 1.5f,
                    bottom = PixelY(y0) + 1.5f;
        uint32_t drawn = 0, outside = 0;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                if (pixels[y * kWidth + x] == 0) continue;
                ++drawn;
                outside += !(left <= x && x <= right && top <= y && y <= bottom);
            }
        EXPECT_GT(drawn, 0u) << what;
        EXPECT_EQ(outside, 0u) << what << ": pixels outside its box";
        return drawn;
    }
};

TEST_F(CurvedFirstUse, EachKindIsDrawnInsideItsBox) {
    /* A cylinder of radius 0.5 standing from y = -2.5 to -0.5. */
    TVgCylinderData cylinder = {{-3, -2.5f, 0}, {0, 2, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, 0,      1, 0, 1,
                                kVgEndCapMaskTop | kVgEndCapMaskBottom,          nullptr, nullptr, nullptr,
                                nullptr, nullptr};
    Frame([&] { return VgCylinder_Submit(&cylinder, view); });
    ExpectDrawnWithin("cylinder", -3.5f, -2.5f, -2.5f, -0.5f);

    /* A torus face on: a ring of 0.8 with a tube of 0.3, as an object. */
    TVgTorusData torusData = {{0, -1.5f, 0}, {0, 0, 0.3f}, {0.8f, 0, 0}, {0, 0.8f, 0}, 1, 0, 1, 0, 1, 0,
                              nullptr,       nullptr};
    TVgObject torus = VgTorus_New(&torusData);
    ASSERT_NE(torus, nullptr);
    Frame([&] { return VgObject_Submit(torus, view); });
    ExpectDrawnWithin("torus", -1.1f, -2.6f, 1.1f, -0.4f);
    VgObject_Dispose(torus);

    /* A quadratic NURB arc from (-3, 1) over (-2, 2.5) to (-1, 1). */
    TVgRationalPoint4D arc[3] = {{-3, 1, 0, 1}, {-2, 2.5f, 0, 1}, {-1, 1, 0, 1}};
    float arcKnots[6] = {0, 0, 0, 1, 1, 1};
    TVgNURBCurveData curve = {3, 3, arc, arcKnots, nullptr};
    Frame([&] { return VgNURBCurve_Submit(&curve, view); });
    ExpectDrawnWithin("NURB curve", -3, 1, -1, 1.75f);

    /* A bilinear NURB patch over (0.5, 0.5) to (2, 2.5), as an object. */
    TVgRationalPoint4D corners[4] = {{0.5f, 0.5f, 0, 1}, {2, 0.5f, 0, 1}, {0.5f, 2.5f, 0, 1}, {2, 2.5f, 0, 1}};
    float knots[4] = {0, 0, 1, 1};
    TVgNURBPatchData patchData = {2, 2, 2, 2, corners, knots, knots, 0, nullptr, nullptr};
    TVgObject patch = VgNURBPatch_New(&patchData);
    ASSERT_NE(patch, nullptr);
    Frame([&] { return VgObject_Submit(patch, view); });
    ExpectDrawnWithin("NURB patch", 0.5f, 0.5f, 2, 2.5f);
    VgObject_Dispose(patch);
}

TEST_F(CurvedFirstUse, AMarkerIsDrawnPixelForPixelAndPickedThere) {
    /* An 8 x 8 square, its top left corner at the anchor's pixel. */
    uint8_t square[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    TVgMarkerData data = {{2.5f, 1.5f, 0}, 0, 0, {square, 8, 8, 1, kVgEndianBig}, nullptr};
    TVgObject marker = VgMarker_New(&data);
    ASSERT_NE(marker, nullptr);
    Frame([&] { return VgObject_Submit(marker, view); });
    EXPECT_EQ(ExpectDrawnWithin("marker", 2.5f, 1.5f - 8 / 20.0f, 2.5f + 8 / 20.0f, 1.5f), 64u);

    for (const auto &[dx, hits] : {std::pair<float, uint32_t>{4.0f, 1u}, {-6.0f, 0u}}) {
        TVgWindowPointPickData pickData = {
            {kVgPickSortNone, kVgPickDetailMaskObject, 0}, {PixelX(2.5f) + dx, PixelY(1.5f) + 4.0f}, 0, 0};
        TVgObject pick = VgWindowPointPick_New(&pickData);
        ASSERT_NE(pick, nullptr);
        ASSERT_EQ(VgView_StartPicking(view, pick), kVgSuccess);
        EXPECT_EQ(VgObject_Submit(marker, view), kVgSuccess);
        ASSERT_EQ(VgView_EndPicking(view), kVgViewStatusDone);
        uint32_t n = 99;
        EXPECT_EQ(VgPick_GetNumHits(pick, &n), kVgSuccess);
        EXPECT_EQ(n, hits) << "a pick " << dx << " pixels across";
        VgObject_Dispose(pick);
    }
    VgObject_Dispose(marker);
}

}  // namespace
