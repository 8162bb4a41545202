/*
 * A parent may destroy its viewer while it handles one of the viewer's
 * notifications: whatever the viewer was doing ends without touching the
 * freed record (the sanitizers watch), the window is gone, and the
 * notification was the last thing the parent heard.
 */
#include "ViewerFixture.h"

#include <stdio.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace {

using ViewerDisposal = ViewerTest;

// Answers whichever menu asks with command 10001, the camera menu's front view.
UINT ChooseFrontView(HMENU, int, int, HWND, void *) { return 10001; }

struct DisposalCase {
    const char *what;
    int32_t code;     /* the notification the parent answers by destroying */
    uint32_t flags;   /* beside active and every button */
    // Gets the window as well as the viewer, since a row that goes on after the notification can
    // no longer ask the viewer for it.
    std::function<void(TVgWinViewer *, HWND window)> act;
};

TEST_F(ViewerDisposal, ParentDestroyingTheViewerInsideANotificationFreesItOnlyAfterward) {
    std::string path = ::testing::TempDir() + "viewer-disposal-" + std::to_string(getpid()) + ".vgsc";
    {
        std::vector<unsigned char> scene = WriteScene({Own(NewBox({0, 0, 0}, 1, 1, 1))});
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(scene.data(), 1, scene.size(), f);
        fclose(f);
    }
    const DisposalCase cases[] = {
        {"a dropped file", kVgViewerNotifyFileDropped, 0,
         [&](TVgWinViewer *, HWND window) {
             const char *names[] = {path.c_str()};
             SendMessageA(window, WM_DROPFILES, (WPARAM)ZpDrop_New(names, 1), 0);
         }},
        {"a painted picture", kVgViewerNotifyDrawn, 0,
         [](TVgWinViewer *, HWND window) {
             // UpdateWindow paints just what is marked invalid, so without this a window already
             // up to date would send no Drawn notification.
             InvalidateRect(window, nullptr, FALSE);
             UpdateWindow(window);
         }},
        {"an exported draw", kVgViewerNotifyDrawn, 0, [](TVgWinViewer *viewer, HWND) { VgWinViewerDrawContent(viewer); }},
        {"a badge release", kVgViewerNotifyBadgeHit, kVgViewerFlagShowBadge,
         [](TVgWinViewer *, HWND window) {
             SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 180));
             SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(30, 180));
         }},
        {"a view from the camera menu", kVgViewerNotifyStandardView, kVgViewerFlagControlStrip,
         [](TVgWinViewer *viewer, HWND) {
             RECT rect{};
             VgWinViewerGetButtonRect(viewer, kVgViewerFlagButtonCamera, &rect);
             ZpMenu_SetChooser(ChooseFrontView, nullptr);
             // The rectangle is in the strip's own client coordinates; two pixels in from its
             // corner lands on the camera button.
             SendMessageA(VgWinViewerGetControlStrip(viewer), WM_LBUTTONDOWN, MK_LBUTTON,
                          MAKELPARAM(rect.left + 2, rect.top + 2));
             ZpMenu_SetChooser(nullptr, nullptr);
         }},
        {"a drag", kVgViewerNotifyCanUndo, 0,
         [](TVgWinViewer *, HWND window) {
             // No release follows: the undo notification has to come from the press or the move.
             SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
             SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, 110));
         }},
        {"an arrow key", kVgViewerNotifyCanUndo, 0,
         [](TVgWinViewer *, HWND window) { SendMessageA(window, WM_KEYDOWN, VK_LEFT, 0); }},
        {"a model camera put in", kVgViewerNotifyCanUndo, 0,
         [](TVgWinViewer *viewer, HWND) { VgWinViewerSetCameraNumber(viewer, 1); }},
        {"a cut", kVgViewerNotifyCanUndo, 0, [](TVgWinViewer *viewer, HWND) { VgWinViewerCut(viewer); }},
    };
    for (const DisposalCase &c : cases) {
        // Each row needs a viewer of its own, because the row before ended with its viewer
        // destroyed.
        TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | 0x1F8 | c.flags);
        ASSERT_NE(viewer, nullptr) << c.what;
        HWND window = VgWinViewerGetWindow(viewer);
        // The hints hold a camera for the row that puts in a model camera.
        std::vector<unsigned char> own =
            WriteScene({Own(NewHints(Own(NewCamera({0, 0, 9})))), Own(NewBox({0, 0, 0}, 2, 1, 1))});
        ASSERT_EQ(VgWinViewerUseData(viewer, own.data(), (uint32_t)own.size()), kVgSuccess) << c.what;
        // Loading may notify too. Clearing the notes and arming destroyOn after the load ties both
        // to the action alone.
        notes.clear();
        destroyOn = c.code;
        c.act(viewer, window);
        // Disarmed at once, so that the same code sent by the next row's viewer while it loads
        // destroys nothing.
        destroyOn = 0;
        EXPECT_FALSE(IsWindow(window)) << c.what << ": the parent destroyed the viewer";
        // Stops here when nothing was heard, because back() on an empty list is undefined.
        ASSERT_FALSE(notes.empty()) << c.what;
        EXPECT_EQ(notes.back().code, c.code) << c.what << ": nothing is sent after the destruction";
        // The window tells whether the viewer still lives; disposing one the parent already
        // destroyed would free it twice.
        if (IsWindow(window)) VgWinViewerDispose(viewer);
    }
    // The first row destroyed its viewer in the middle of WM_DROPFILES, and the drop handle must
    // not leak for that.
    EXPECT_EQ(ZpDrop_Count(), 0u) << "the drop is released all the same";
    remove(path.c_str());
}

}  // namespace
