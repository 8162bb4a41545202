/*
 * A viewer whose core has no interactive renderer beside it draws with the
 * wireframe renderer: the box's outline in the window, on the background.
 */
#include "ViewerFixture.h"

namespace {

using ViewerWireframe = ViewerTest;

TEST_F(ViewerWireframe, ViewerFallsBackToTheWireframeRendererAndDrawsTheBoxOutline) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    ASSERT_NE(viewer, nullptr) << "the wireframe renderer is built in";
    TVgObject renderer = nullptr;
    VgView_GetRenderer(VgWinViewerGetView(viewer), &renderer);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(VgRenderer_GetType(renderer), (TVgObjectType)'wrfr');
    VgObject_Dispose(renderer);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    ASSERT_EQ(VgWinViewerDraw(viewer), kVgSuccess);
    HWND window = VgWinViewerGetWindow(viewer);
    RECT extent{};
    ASSERT_TRUE(Extent(window, 0xFFFFFF, &extent));
    EXPECT_NEAR(extent.left + extent.right, 200, 2) << "centred";
    EXPECT_GT(extent.right - extent.left, 100);
    EXPECT_EQ(Pixel(window, 100, 100), 0xFFFFFFu) << "an outline, not a filled face";
    VgWinViewerDispose(viewer);
}

}  // namespace
