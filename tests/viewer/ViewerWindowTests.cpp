/*
 * The viewer window and record: creation styles and flags, the content
 * rectangle, the window's messages (keys, commands, focus, styles), the
 * default scene, drawing a box into the window's framebuffer, and the
 * exported calls' answers without a viewer.
 */
#include "ViewerFixture.h"

#include <math.h>
#include <string.h>

namespace {

using ViewerWindow = ViewerTest;

// The window handle is read while the viewer is alive, because the last check uses it after
// VgWinViewerDispose to show that disposing the viewer destroys its window as well.
TEST_F(ViewerWindow, TopLevelViewerIsAnOverlappedWindowOfTheViewerClassThatSendsNothing) {
    RECT rect{10, 20, 210, 220};
    TVgWinViewer *viewer = VgWinViewerNew(nullptr, &rect, kVgViewerFlagActive);
    ASSERT_NE(viewer, nullptr);
    HWND window = VgWinViewerGetWindow(viewer);
    char text[64];
    GetClassNameA(window, text, sizeof text);
    EXPECT_STREQ(text, "VgViewerWindow");
    GetWindowTextA(window, text, sizeof text);
    EXPECT_STREQ(text, "Velograph 3D Viewer");
    DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
    // Masking with a value and comparing with that same value requires all of its bits to be set,
    // where a plain truth test would pass with one of them. Other style bits may be present.
    EXPECT_EQ(style & 0x90CF0000u, 0x90CF0000u);
    EXPECT_EQ(style & WS_CHILD, 0u);
    EXPECT_EQ(GetParent(window), nullptr);
    EXPECT_EQ(VgWinViewerGetViewer(window), viewer);
    // VgWinViewerDrawContent is the drawing call that notifies a parent, as the pop-up test shows,
    // so an empty note list after it means something. VgWinViewerDraw would stay silent in either
    // case.
    EXPECT_EQ(VgWinViewerDrawContent(viewer), kVgSuccess);
    EXPECT_TRUE(notes.empty()) << "a viewer without a parent tells no one";
    EXPECT_EQ(VgWinViewerDispose(viewer), kVgSuccess);
    EXPECT_FALSE(IsWindow(window));
}

// Zero stands for the defaults, but the result depends on when it is passed: creation stores 0x9BE
// and a later change stores 0x1BE. The two differ in the single bit 0x800. The window's
// WS_EX_ACCEPTFILES style is checked beside the flags because it need not agree with the stored
// value.
TEST_F(ViewerWindow, FlagsAreNormalisedAtCreationAndAtEachChange) {
    TVgWinViewer *viewer = NewViewer(0);
    ASSERT_NE(viewer, nullptr);
    HWND window = VgWinViewerGetWindow(viewer);
    EXPECT_EQ(VgWinViewerGetFlags(viewer), 0x9BEu) << "0 at creation: default buttons without drops";
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)
        << "the drop setting follows the flags as passed";
    EXPECT_EQ(GetParent(window), parent);
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_CHILD);

    EXPECT_EQ(VgWinViewerSetFlags(viewer, 0), kVgSuccess);
    EXPECT_EQ(VgWinViewerGetFlags(viewer), 0x1BEu) << "0 later: the default buttons, drops allowed";
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // This request is not zero, yet the expected value still contains 0x1BE, so the defaults are
    // merged into it and do not depend on a request of exactly 0.
    EXPECT_EQ(VgWinViewerSetFlags(viewer, 0x8000 | kVgViewerFlagNoDrop | kVgViewerFlagTextFiles), kVgSuccess);
    EXPECT_EQ(VgWinViewerGetFlags(viewer), 0x1BEu | kVgViewerFlagNoDrop | kVgViewerFlagTextFiles);
    EXPECT_FALSE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) << "the no-drop bit turned drops off";
    EXPECT_EQ(VgWinViewerGetFlags(nullptr), 0u);
    VgWinViewerDispose(viewer);
}

// For a WS_POPUP window GetParent answers the owner, so the same call that finds a child's parent
// proves ownership here. The draw must then produce exactly one note, which shows that
// notifications go to an owner as they do to a parent.
TEST_F(ViewerWindow, PopUpBitWithAParentMakesAnOwnedPopUpThatStillNotifies) {
    TVgWinViewer *viewer = NewViewer(0x80000000u | kVgViewerFlagActive);
    ASSERT_NE(viewer, nullptr);
    HWND window = VgWinViewerGetWindow(viewer);
    DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
    EXPECT_EQ(style & WS_CHILD, 0u);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(style & WS_VISIBLE);
    EXPECT_EQ(GetParent(window), parent) << "owned by the parent";
    VgWinViewerDrawContent(viewer);
    EXPECT_EQ(Codes(), std::vector<int32_t>{kVgViewerNotifyDrawn});
    VgWinViewerDispose(viewer);
}

// With the strip, 28 pixels go from the bottom: a height of 150 leaves 122. The last case has a
// window as high as the strip, so the content shrinks to an empty rectangle with bottom 0 and not
// a negative one.
TEST_F(ViewerWindow, ContentRectangleComesFromTheWindowLessTheStrip) {
    struct Case {
        uint32_t flags;
        LONG width, height;
        RECT expected; /* left, top, right, bottom */
    } cases[] = {
        {kVgViewerFlagActive, 200, 150, {0, 0, 200, 150}},
        {kVgViewerFlagActive | kVgViewerFlagControlStrip | 0x1F8, 200, 150, {0, 0, 200, 122}},
        {kVgViewerFlagActive | kVgViewerFlagControlStrip | 0x1F8, 200, 28, {0, 0, 200, 0}},
    };
    for (const Case &c : cases) {
        TVgWinViewer *viewer = NewViewer(c.flags, c.width, c.height);
        ASSERT_NE(viewer, nullptr);
        RECT bounds{};
        EXPECT_EQ(VgWinViewerGetBounds(viewer, &bounds), kVgSuccess);
        EXPECT_EQ(bounds.left, c.expected.left);
        EXPECT_EQ(bounds.top, c.expected.top);
        EXPECT_EQ(bounds.right, c.expected.right) << "flags " << c.flags;
        EXPECT_EQ(bounds.bottom, c.expected.bottom) << "flags " << c.flags << " height " << c.height;
        VgWinViewerDispose(viewer);
    }
}

// The target is 300 by 200 and is placed at 30, 40 in the parent, but the content is reported from
// 0, 0. A caller therefore can't pass the result of VgWinViewerGetBounds back to
// VgWinViewerSetBounds and expect the window to stay in place.
TEST_F(ViewerWindow, SetBoundsMovesTheWindowAndTheContentFollowsInClientCoordinates) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | 0x1F8);
    ASSERT_NE(viewer, nullptr);
    RECT target{30, 40, 330, 240};
    ASSERT_EQ(VgWinViewerSetBounds(viewer, &target), kVgSuccess);
    RECT bounds{};
    VgWinViewerGetBounds(viewer, &bounds);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right, 300);
    EXPECT_EQ(bounds.bottom, 200 - 28) << "the strip's height is left out";
    RECT window{};
    GetWindowRect(VgWinViewerGetWindow(viewer), &window);
    // GetWindowRect answers in screen coordinates, which depend on where the parent lies, so the
    // width is compared and not the edges.
    EXPECT_EQ(window.right - window.left, 300);
    EXPECT_EQ(VgWinViewerSetBounds(viewer, nullptr), kVgFailure);
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerWindow, NewViewerHasTheDefaultCameraAndNoModelCameras) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    ASSERT_NE(viewer, nullptr);
    TVgViewAngleAspectCameraData camera = ViewCamera(viewer);
    EXPECT_FLOAT_EQ(camera.cameraData.placement.cameraLocation.z, 45.0f);
    EXPECT_FLOAT_EQ(camera.cameraData.range.hither, 0.1f);
    EXPECT_FLOAT_EQ(camera.cameraData.range.yon, 10000.0f);
    // The field of view is kept in radians, and 7.5 degrees is about 0.1309. Comparing the bits
    // demands that exact float, while EXPECT_FLOAT_EQ above would accept a neighbouring value.
    uint32_t bits;
    memcpy(&bits, &camera.fov, sizeof bits);
    EXPECT_EQ(bits, 0x3E060A92u) << "7.5 degrees";
    // The count starts at 99 so that a call which succeeds without writing its result is caught.
    uint32_t count = 99;
    EXPECT_EQ(VgWinViewerGetCameraCount(viewer, &count), kVgSuccess);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(VgWinViewerRestoreView(viewer), kVgFailure) << "no model camera to restore";
    EXPECT_EQ(VgWinViewerGetState(viewer), 0u);
    TVgObject renderer = nullptr;
    // The renderer comes back as a reference that belongs to the caller, which is why it is
    // disposed below once its type has been read.
    VgView_GetRenderer(VgWinViewerGetView(viewer), &renderer);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(VgRenderer_GetType(renderer), (TVgObjectType)'lyrl') << "the interactive renderer is beside the core";
    VgObject_Dispose(renderer);
    TVgColorARGB background{};
    EXPECT_EQ(VgWinViewerGetBackgroundColor(viewer, &background), kVgSuccess);
    EXPECT_EQ(background.r, 1.0f);
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerWindow, ControlBAndDBrightenAndDimEveryLightToTheLimits) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    ASSERT_NE(viewer, nullptr);
    HWND window = VgWinViewerGetWindow(viewer);
    // Reads the brightnesses afresh on each call, in the order of the view's light group. Both the
    // group and each light are handed out as references and are disposed after use. A value starts
    // at -1, outside the range of 0 to 1 tested here, so a failed read shows up in the comparison.
    auto brightnesses = [&] {
        std::vector<float> values;
        TVgObject lights = nullptr;
        VgView_GetLightGroup(VgWinViewerGetView(viewer), &lights);
        TVgGroupPosition position = nullptr;
        for (VgGroup_GetFirstPosition(lights, &position); position; VgGroup_GetNextPosition(lights, &position)) {
            TVgObject light = nullptr;
            VgGroup_GetPositionObject(lights, position, &light);
            float value = -1;
            VgLight_GetBrightness(light, &value);
            values.push_back(value);
            VgObject_Dispose(light);
        }
        VgObject_Dispose(lights);
        return values;
    };
    EXPECT_EQ(brightnesses(), (std::vector<float>{0.6f, 0.6f, 0.6f, 0.3f}));
    // Paints what creation left pending before the keys are sent, so that the erase check at the
    // end concerns the invalidations made by the brightness changes.
    UpdateWindow(window);
    EXPECT_EQ(SendMessageA(window, WM_KEYDOWN, 'B', 0), 1) << "B alone is not handled";
    EXPECT_EQ(brightnesses()[0], 0.6f);
    ZpKeyboard_SetKey(VK_CONTROL, TRUE);
    // The number of presses is larger than needed on purpose. The dimmest light has to climb from
    // 0.3 to exactly 1, and the others, which get there sooner, must stop at 1 and not run past
    // it.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(SendMessageA(window, WM_KEYDOWN, 'B', 0), 0);
    EXPECT_EQ(brightnesses(), (std::vector<float>{1, 1, 1, 1}));
    // Dimming covers the whole range from 1 to 0 in 30 presses, so a press must change a light by
    // at least 1/30 on average. The exact zeros show that the lower end is clamped too.
    for (int i = 0; i < 30; ++i) SendMessageA(window, WM_KEYDOWN, 'D', 0);
    EXPECT_EQ(brightnesses(), (std::vector<float>{0, 0, 0, 0})) << "the ambient light dims too";
    EXPECT_FALSE(ZpWindow_EraseIsPending(window)) << "a brightness change invalidates without erasing";
    VgWinViewerDispose(viewer);
}

/* The unit box seen from the front view: its front face, 4.1188 from the eye
 * for a field of view of 1.25 atan(1/3), spans 0.595 of the half width. */
TEST_F(ViewerWindow, BoxIsDrawnWhereTheFrontViewProjectsIt) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    ASSERT_NE(viewer, nullptr);
    HWND window = VgWinViewerGetWindow(viewer);
    ASSERT_EQ(VgWinViewerUseGroup(viewer, UnitBoxModel()), kVgSuccess);
    // The comparison is for equality, so handing in a model must also leave the undo bit unset.
    EXPECT_EQ(VgWinViewerGetState(viewer), (uint32_t)kVgViewerStateHasModel);
    ASSERT_EQ(VgWinViewerDraw(viewer), kVgSuccess);
    EXPECT_EQ(Pixel(window, 2, 2), 0xFFFFFFu) << "the pane is cleared with the background";
    RECT extent{};
    ASSERT_TRUE(Extent(window, 0xFFFFFF, &extent));
    // The eye is 2r, about 4.619, from the centre of the box, and its front face is 0.5 nearer,
    // which gives 4.119.
    double r = sqrt(3.0) * 4.0 / 3.0, eye = 2.0 * r - 0.5;
    double halfFov = 1.25 * atan(1.0 / 3.0) / 2.0;
    // Half the pane is 100 pixels. The face's half width of 0.5 at distance 4.119 has a slope of
    // 0.1214, and the edge of the view has tan(0.2011), about 0.2038. The ratio 0.595 gives about
    // 59.6 pixels, so the box should run from about 40.4 to 159.6 both ways, with 2 pixels allowed
    // for rasterising.
    double half = 100.0 * (0.5 / eye) / tan(halfFov);
    EXPECT_NEAR(extent.left, 100.0 - half, 2.0);
    EXPECT_NEAR(extent.right, 100.0 + half, 2.0);
    EXPECT_NEAR(extent.top, 100.0 - half, 2.0);
    EXPECT_NEAR(extent.bottom, 100.0 + half, 2.0);
    // The extent alone would also fit a bare outline; the centre pixel shows that the face is
    // filled.
    EXPECT_NE(Pixel(window, 100, 100), 0xFFFFFFu);
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerWindow, PaintDrawsTheContentWithItsBadgeAndTellsTheParent) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagShowBadge);
    ASSERT_NE(viewer, nullptr);
    HWND window = VgWinViewerGetWindow(viewer);
    // The colour's members run alpha, red, green, blue, so this is opaque green.
    TVgColorARGB green{1, 0, 1, 0};
    VgWinViewerSetBackgroundColor(viewer, &green);
    InvalidateRect(window, nullptr, TRUE);
    // Notes from creating the viewer are dropped here. UpdateWindow then sends WM_PAINT directly
    // and returns after it is handled, so the one note left belongs to that paint.
    notes.clear();
    ASSERT_TRUE(UpdateWindow(window));
    EXPECT_EQ(Codes(), std::vector<int32_t>{kVgViewerNotifyDrawn});
    EXPECT_EQ(Pixel(window, 100, 20), 0x00FF00u) << "the background colour clears the pane";
    /* The badge lies 20 right of the content's left and 8 above its bottom;
     * its dark outline is ANDed into the green picture. */
    int dark = 0;
    // The scan covers 32 by 32 pixels, x from 20 to 51 and y from 160 to 191. Of these 1024 pixels
    // more than 20 but fewer than 320 may differ from green: enough to prove that the badge is
    // there, and few enough to prove that the background shows through it.
    for (LONG y = 200 - 40; y < 200 - 8; ++y)
        for (LONG x = 20; x < 52; ++x) dark += Pixel(window, x, y) != 0x00FF00u;
    EXPECT_GT(dark, 20);
    EXPECT_LT(dark, 16 * 20);
    notes.clear();
    VgWinViewerDraw(viewer);
    EXPECT_TRUE(notes.empty()) << "VgWinViewerDraw sends no drawn notification";
    VgWinViewerDispose(viewer);
}

// The background is set to red and the badge is switched on, so white corners and a clear badge
// area in the bitmap can't come from the viewer's own settings.
TEST_F(ViewerWindow, BitmapIsTheContentOnWhiteWithoutTheBadge) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagShowBadge);
    ASSERT_NE(viewer, nullptr);
    TVgColorARGB red{1, 1, 0, 0};
    VgWinViewerSetBackgroundColor(viewer, &red);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    HBITMAP bitmap = VgWinViewerGetBitmap(viewer);
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section{};
    // GetObjectA answers the full DIBSECTION size just for a DIB section; for another bitmap it
    // fills the shorter BITMAP. The check therefore has to come before bmBits is read.
    ASSERT_EQ(GetObjectA(bitmap, sizeof section, &section), (int)sizeof section);
    EXPECT_EQ(section.dsBm.bmWidth, 200);
    EXPECT_EQ(section.dsBmih.biHeight, -200) << "top-down rows";
    const uint32_t *bits = static_cast<const uint32_t *>(section.dsBm.bmBits);
    EXPECT_EQ(bits[0] & 0xFFFFFF, 0xFFFFFFu);
    // Rows run from the top, so a pixel is at row times 200 plus column. This one is row 180,
    // column 22, inside the area where the paint test finds the badge. The mask drops the unused
    // top byte.
    EXPECT_EQ(bits[(200 - 20) * 200 + 22] & 0xFFFFFF, 0xFFFFFFu) << "no badge";
    EXPECT_NE(bits[100 * 200 + 100] & 0xFFFFFF, 0xFFFFFFu) << "the box";
    // The caller owns the bitmap. The bits pointer reads its memory and must not be used after
    // this.
    DeleteObject(bitmap);
    VgWinViewerDraw(viewer);
    // Drawing again after the bitmap must give red in the window. If the bitmap's white background
    // or its target had stayed in force, this pixel would show it.
    EXPECT_EQ(Pixel(VgWinViewerGetWindow(viewer), 190, 5), 0xFF0000u) << "the window keeps its own draw context";
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerWindow, CommandsSetTheModeAndTellTheParent) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    ASSERT_NE(viewer, nullptr);
    HWND window = VgWinViewerGetWindow(viewer);
    EXPECT_EQ(VgWinViewerGetCurrentButton(viewer), (uint32_t)kVgViewerFlagButtonRotate);
    struct Case {
        WPARAM command;
        uint32_t button;
    } cases[] = {{40001, 0x10}, {40017, 0x40}, {40005, 0x80}, {40004, 0x20}};
    // Each command must do two things: change the current button and send one note that carries
    // the new button as its value. The notes are cleared on each pass so that the count of 1
    // belongs to a single command.
    for (const Case &c : cases) {
        notes.clear();
        EXPECT_EQ(SendMessageA(window, WM_COMMAND, c.command, 0), 0);
        EXPECT_EQ(VgWinViewerGetCurrentButton(viewer), c.button);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].code, kVgViewerNotifyModeChanged);
        EXPECT_EQ(notes[0].value, c.button);
    }
    notes.clear();
    // The same state is changed here through the exported call. The difference from the commands
    // is the silence: a host that sets the button itself gets no notification back.
    EXPECT_EQ(VgWinViewerSetCurrentButton(viewer, kVgViewerFlagButtonZoom), kVgSuccess);
    EXPECT_EQ(VgWinViewerGetCurrentButton(viewer), (uint32_t)kVgViewerFlagButtonZoom);
    EXPECT_EQ(VgWinViewerSetCurrentButton(viewer, kVgViewerFlagNoButton), kVgSuccess);
    EXPECT_EQ(VgWinViewerGetCurrentButton(viewer), (uint32_t)kVgViewerFlagNoButton);
    EXPECT_EQ(VgWinViewerSetCurrentButton(viewer, 0x1), kVgFailure);
    EXPECT_TRUE(notes.empty()) << "setting the button from outside sends nothing";
    // SendMessageA returns after the command has been handled, so the window can be tested at
    // once.
    SendMessageA(window, WM_COMMAND, 40012, 0);
    EXPECT_FALSE(IsWindow(window)) << "40012 closes the viewer";
}

// Focus and mouse messages reach the parent as the common NM_ codes. The right click is reported
// on button down, with no button up sent here, and the notes must arrive in the order of the
// messages.
TEST_F(ViewerWindow, StandardMessagesAreForwardedUnlessTheViewerAsksForSilence) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    ASSERT_NE(viewer, nullptr);
    HWND window = VgWinViewerGetWindow(viewer);
    // The id is given to the finished window, so the notes must carry the id the window has at the
    // time of sending and not one remembered from creation.
    SetWindowLongA(window, GWL_ID, 77);
    SendMessageA(window, WM_SETFOCUS, 0, 0);
    SendMessageA(window, WM_KILLFOCUS, 0, 0);
    SendMessageA(window, WM_RBUTTONDOWN, 0, 0);
    SendMessageA(window, WM_RBUTTONDBLCLK, 0, 0);
    SendMessageA(window, WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(Codes(), (std::vector<int32_t>{NM_SETFOCUS, NM_KILLFOCUS, NM_RCLICK, NM_RDBLCLK, NM_DBLCLK}));
    for (const ViewerNote &n : notes) EXPECT_EQ(n.id, 77u) << "wParam is the control id";
    notes.clear();
    // The style is added to a live window and must take effect from then on. It silences both
    // kinds of note: the forwarded focus message and the viewer's own drawn notification.
    SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_NOPARENTNOTIFY);
    SendMessageA(window, WM_SETFOCUS, 0, 0);
    VgWinViewerDrawContent(viewer);
    EXPECT_TRUE(notes.empty());
    VgWinViewerDispose(viewer);
}

// A host can pass an arbitrary window handle and test the answer for null. The strip is the case
// most easily mistaken, since it is a window that belongs to a viewer.
TEST_F(ViewerWindow, GetViewerAnswersNoneForAnyOtherWindow) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | 0x1F8);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(VgWinViewerGetViewer(parent), nullptr);
    EXPECT_EQ(VgWinViewerGetViewer(nullptr), nullptr);
    HWND strip = VgWinViewerGetControlStrip(viewer);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(VgWinViewerGetViewer(strip), nullptr) << "the strip is not a viewer";
    VgWinViewerDispose(viewer);
}

// The answer for a null viewer follows the return type: calls with a status fail, calls that
// return a handle or object give null, and calls that return bits give 0. A caller therefore can't
// tell a null viewer from an empty state by VgWinViewerGetState alone.
TEST_F(ViewerWindow, ExportedCallsWithoutAViewerFailAndTouchNothing) {
    RECT rect{};
    // These start at 7 so that the 0 expected below has to be written by a call.
    uint32_t a = 7, b = 7;
    TVgColorARGB color{};
    char text[8];
    EXPECT_EQ(VgWinViewerDispose(nullptr), kVgFailure);
    EXPECT_EQ(VgWinViewerUseFile(nullptr, nullptr), kVgFailure);
    EXPECT_EQ(VgWinViewerUseData(nullptr, text, 1), kVgFailure);
    EXPECT_EQ(VgWinViewerWriteData(nullptr, nullptr, 0, &a), kVgFailure);
    EXPECT_EQ(VgWinViewerDraw(nullptr), kVgFailure);
    EXPECT_EQ(VgWinViewerDrawContent(nullptr), kVgFailure);
    EXPECT_EQ(VgWinViewerDrawControlStrip(nullptr), kVgFailure);
    EXPECT_EQ(VgWinViewerGetBitmap(nullptr), nullptr);
    EXPECT_EQ(VgWinViewerSetBounds(nullptr, &rect), kVgFailure);
    EXPECT_EQ(VgWinViewerGetBounds(nullptr, &rect), kVgFailure);
    EXPECT_EQ(VgWinViewerGetDimension(nullptr, &a, &b), kVgFailure);
    EXPECT_EQ(a, 0u) << "the outs are 0 on failure";
    EXPECT_EQ(VgWinViewerGetMinimumDimension(nullptr, &a, &b), kVgFailure);
    EXPECT_EQ(VgWinViewerGetState(nullptr), 0u);
    EXPECT_EQ(VgWinViewerGetWindow(nullptr), nullptr);
    EXPECT_EQ(VgWinViewerGetControlStrip(nullptr), nullptr);
    EXPECT_EQ(VgWinViewerGetCurrentButton(nullptr), 0u);
    EXPECT_EQ(VgWinViewerMouseDown(nullptr, 1, 1), kVgFailure);
    EXPECT_EQ(VgWinViewerCursorChanged(nullptr), kVgFailure);
    EXPECT_EQ(VgWinViewerGetView(nullptr), nullptr);
    EXPECT_EQ(VgWinViewerGetGroup(nullptr), nullptr);
    EXPECT_EQ(VgWinViewerSetBackgroundColor(nullptr, &color), kVgFailure);
    EXPECT_EQ(VgWinViewerGetCameraCount(nullptr, &a), kVgFailure);
    EXPECT_EQ(VgWinViewerCut(nullptr), kVgFailure);
    EXPECT_EQ(VgWinViewerUndo(nullptr), kVgFailure);
    EXPECT_EQ(VgWinViewerGetUndoString(nullptr, text, sizeof text, &a), kVgFailure);
    uint32_t major = 0, minor = 0, release = 0;
    // The version calls take no viewer, so they succeed where the calls above fail.
    EXPECT_EQ(VgWinViewerGetVersion(&major, &minor), kVgSuccess);
    EXPECT_EQ(major, 1u);
    EXPECT_EQ(minor, 5u);
    EXPECT_EQ(VgWinViewerGetReleaseVersion(&release), kVgSuccess);
    EXPECT_EQ(release, 0x01548000u);
}

// VgWinViewerGetGroup and VgWinViewerGetView have different ownership rules: the group must be
// disposed by the caller, the view must not. Were the group not a new reference, disposing it here
// would release one too many and the model could be gone by the last check.
TEST_F(ViewerWindow, GroupIsANewReferenceAndTheViewIsTheViewersOwn) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    ASSERT_NE(viewer, nullptr);
    TVgObject model = UnitBoxModel();
    VgWinViewerUseGroup(viewer, model);
    TVgObject group = VgWinViewerGetGroup(viewer);
    EXPECT_EQ(group, model);
    VgObject_Dispose(group);
    EXPECT_EQ(VgWinViewerGetView(viewer), VgWinViewerGetView(viewer));
    EXPECT_EQ(VgWinViewerUseGroup(viewer, nullptr), kVgFailure);
    VgWinViewerDispose(viewer);
    EXPECT_EQ(VgObject_IsType(model, 'grup'), kVgTrue) << "the caller's reference outlives the viewer";
}

}  // namespace

namespace {

/* A clock that moves `step` milliseconds at every reading and counts the
 * readings: two for each picture the viewer makes. */
struct Clock {
    // The step is added before the time is returned. With two readings for a picture, one at its
    // start and one at its end, each picture seems to take exactly `step` milliseconds, however
    // fast the machine is.
    DWORD now = 1000;
    DWORD step = 0;
    int readings = 0;
};
DWORD ReadClock(void *context) {
    Clock *clock = static_cast<Clock *>(context);
    clock->readings++;
    clock->now += clock->step;
    return clock->now;
}

/* From 8 by 8 a fast scene is drawn again at 12, 18, 27, 40.5, 60.75, 91.125
 * and 136.6875, then no more; a slow one drops to 2 by 2 once. */
TEST_F(ViewerWindow, PicturesAreRedrawnWhileTheSubdivisionAdaptsToTheirTime) {
    // The steps share one viewer, and the subdivision reached in one draw is where the next
    // begins, so their order matters. 500 ms leaves the level at 8; 0 ms draws once at 8 and at
    // seven finer levels, 8 pictures; the next draw is already at the top. 2000 ms draws, drops to
    // 2 and draws again; after that there is nothing lower. 1000 ms doesn't raise it again.
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    Clock clock;
    ZpTime_SetTickSource(ReadClock, &clock);
    struct Step {
        DWORD milliseconds;
        int pictures;
    } steps[] = {{500, 1}, {0, 8}, {0, 1}, {2000, 2}, {2000, 1}, {1000, 1}};
    for (const Step &s : steps) {
        clock.step = s.milliseconds;
        clock.readings = 0;
        ASSERT_EQ(VgWinViewerDrawContent(viewer), kVgSuccess);
        EXPECT_EQ(clock.readings, 2 * s.pictures) << "pictures taking " << s.milliseconds << " ms";
    }
    // The clock is a local variable, so the tick source must be put back before it goes out of
    // scope.
    ZpTime_SetTickSource(nullptr, nullptr);
    VgWinViewerDispose(viewer);
}

/* Pictures whose times swing between fast and slow: the first is refined,
 * the second coarsened, the third refined once more, the fourth coarsened
 * again, and the fifth ends the draw at the level it reached. */
TEST_F(ViewerWindow, PicturesSwingingBetweenFastAndSlowStillEndTheDraw) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    struct Swing {
        DWORD now = 1000;
        int readings = 0;
    } swing;
    ZpTime_SetTickSource(
        [](void *context) -> DWORD {
            Swing *s = static_cast<Swing *>(context);
            /* Start and end readings in turn; every other picture is slow. */
            int reading = s->readings++;
            // Time moves at end readings alone, so nothing passes between pictures. From 1000 the
            // end readings are 1010, 3010, 3020, 5020 and 5030, which makes pictures of 10, 2000,
            // 10, 2000 and 10 ms. The fifth is fast again, yet it must not be refined, or the draw
            // would go on swinging without end.
            if (reading % 2 == 1) s->now += (reading / 2) % 2 == 0 ? 10 : 2000;
            return s->now;
        },
        &swing);
    EXPECT_EQ(VgWinViewerDrawContent(viewer), kVgSuccess);
    ZpTime_SetTickSource(nullptr, nullptr);
    EXPECT_EQ(swing.readings, 2 * 5) << "five pictures, then the draw is done";
    VgWinViewerDispose(viewer);
}

TVgStatus RefuseIdle(TVgObject, const void *) { return kVgFailure; }

/* The interactive renderer asks the idle method now and then; a refusal
 * cancels the frame, and a cancelled frame is no picture. */
TEST_F(ViewerWindow, CancelledFrameAnswersFailure) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    TVgObject group = Own(VgDisplayGroup_New());
    // The first vertex keeps its zero point, so the three corners are 0,0,0 and 1,0,0 and 0,1,0, a
    // triangle with an area.
    TVgTriangleData triangle{};
    triangle.vertices[1].point = {1, 0, 0};
    triangle.vertices[2].point = {0, 1, 0};
    // The idle method is asked only now and then during a frame. The group needs enough triangles
    // for it to be asked at least once, or the refusal would never be heard and the draws would
    // succeed.
    for (int i = 0; i < 1001; ++i) {
        TVgObject made = VgTriangle_New(&triangle);
        VgGroup_AddObject(group, made);
        VgObject_Dispose(made);
    }
    VgWinViewerUseGroup(viewer, group);
    VgView_SetIdleMethod(VgWinViewerGetView(viewer), RefuseIdle, nullptr);
    notes.clear();
    // The three ways of making a picture each report the cancelled frame in their own terms: the
    // two draws by a failure status, the bitmap call by a null handle.
    EXPECT_EQ(VgWinViewerDrawContent(viewer), kVgFailure);
    EXPECT_EQ(VgWinViewerDraw(viewer), kVgFailure);
    EXPECT_EQ(VgWinViewerGetBitmap(viewer), nullptr);
    EXPECT_TRUE(notes.empty()) << "no picture, no drawn notification";
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerWindow, ViewerWithoutItsStripWhenTheToolbarCannotBeMade) {
    // The failure has to be arranged before NewViewer, because the strip is made while the viewer
    // is created. The strip is optional: the viewer is still made and draws its content, while the
    // strip handle is null and the minimum dimension can't be answered.
    ZpToolbar_FailNext(1);
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | 0x1F8);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(VgWinViewerGetControlStrip(viewer), nullptr);
    EXPECT_EQ(VgWinViewerDrawContent(viewer), kVgSuccess);
    uint32_t width = 0, height = 0;
    EXPECT_EQ(VgWinViewerGetMinimumDimension(viewer, &width, &height), kVgFailure);
    VgWinViewerDispose(viewer);
}

}  // namespace
