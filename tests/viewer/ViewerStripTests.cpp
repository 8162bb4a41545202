/*
 * The control strip: which buttons it shows and enables, its size, a click
 * on a mode button, the tooltip and button texts the viewer answers, and
 * the camera menu with its fixed items and the model's cameras.
 */
#include "ViewerFixture.h"

#include <algorithm>
#include <math.h>
#include <set>
#include <string.h>
#include <string>

namespace {

using ViewerStrip = ViewerTest;

// The six bits from 0x8 to 0x100, one per strip button: masking out 0x8 takes the camera button
// away, masking out 0x40 the zoom button.
const uint32_t kAllButtons = 0x1F8;

// Shared between a test and RecordMenu through the chooser's context pointer. The test writes
// choose before the press and reads the other fields after it.
struct MenuRecord {
    std::vector<std::string> items;
    std::vector<UINT> ids, states;
    UINT choose = 0;
    int calls = 0;
};

// Plays the user at the menu: notes what the menu offers and answers with the command the test put
// in choose. Everything is copied out here because the menu must be gone by the end of the test,
// as TearDown checks.
UINT RecordMenu(HMENU menu, int, int, HWND, void *context) {
    MenuRecord *record = static_cast<MenuRecord *>(context);
    record->calls++;
    // The lists describe the latest menu alone, while calls goes on counting, so a menu opened
    // twice shows up as calls == 2 and not as doubled items.
    record->items.clear();
    record->ids.clear();
    record->states.clear();
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // Zeroed for each item, so that one without text, such as a separator, is recorded as an
        // empty string. It still takes a place in all three lists, which keeps their indexes equal
        // to the menu positions.
        char text[256] = {};
        GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
        record->items.push_back(text);
        record->ids.push_back(GetMenuItemID(menu, i));
        record->states.push_back(GetMenuState(menu, (UINT)i, MF_BYPOSITION));
    }
    return record->choose;
}

// Fixture for tests that open the camera menu. It answers the menu through RecordMenu, so no test
// waits for a user's choice.
class ViewerMenu : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        ZpMenu_SetChooser(RecordMenu, &menu);
    }
    void TearDown() override {
        // The chooser holds a pointer to this fixture's menu member, so it has to be taken out
        // before the fixture goes away.
        ZpMenu_SetChooser(nullptr, nullptr);
        EXPECT_EQ(ZpMenu_Count(), 0u) << "every menu is destroyed";
        ViewerTest::TearDown();
    }
    /* A press on the strip's camera button, as the mouse gives it. */
    void PressCameraButton(TVgWinViewer *viewer) {
        // Button rectangles are in the strip's own client coordinates, so they can go into the
        // mouse messages unconverted. A failed ASSERT here leaves this helper but not the calling
        // test, which is why callers check menu.calls as well.
        RECT rect{};
        ASSERT_EQ(VgWinViewerGetButtonRect(viewer, kVgViewerFlagButtonCamera, &rect), kVgSuccess);
        HWND strip = VgWinViewerGetControlStrip(viewer);
        LPARAM at = MAKELPARAM(rect.left + 2, rect.top + 2);
        // SendMessage returns after the press is handled, so the menu has been recorded and
        // answered by the time the helper returns.
        SendMessageA(strip, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(strip, WM_LBUTTONUP, 0, at);
    }
    MenuRecord menu;
};

TEST_F(ViewerStrip, ButtonsFollowTheFlagsAndSeparatorsStay) {
    // Starts with every button flag except the camera's, 0x8.
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | (kAllButtons & ~0x8u));
    HWND strip = VgWinViewerGetControlStrip(viewer);
    ASSERT_NE(strip, nullptr);
    // Hidden buttons count too: six buttons and three separators make 9 although the camera button
    // is not shown.
    EXPECT_EQ(SendMessageA(strip, TB_BUTTONCOUNT, 0, 0), 9);
    EXPECT_TRUE(SendMessageA(strip, TB_ISBUTTONHIDDEN, 40003, 0)) << "no camera flag, no camera button";
    for (WPARAM command : {40001, 40004, 40017, 40005, 40016}) {
        EXPECT_FALSE(SendMessageA(strip, TB_ISBUTTONHIDDEN, command, 0)) << command;
        EXPECT_TRUE(SendMessageA(strip, TB_ISBUTTONENABLED, command, 0)) << command;
    }
    EXPECT_TRUE(SendMessageA(strip, TB_ISBUTTONCHECKED, 40004, 0)) << "rotate is the mode at first";
    // The same strip handle is asked again below, so a change of button flags has to show and hide
    // buttons in place, without building a new strip.
    VgWinViewerSetFlags(viewer, kVgViewerFlagActive | kVgViewerFlagControlStrip | (kAllButtons & ~0x40u));
    EXPECT_FALSE(SendMessageA(strip, TB_ISBUTTONHIDDEN, 40003, 0));
    EXPECT_TRUE(SendMessageA(strip, TB_ISBUTTONHIDDEN, 40017, 0));
    // Without the active flag the strip stays, but its buttons are disabled.
    VgWinViewerSetFlags(viewer, kVgViewerFlagControlStrip | kAllButtons);
    for (WPARAM command : {40003, 40001, 40004, 40005, 40016})
        EXPECT_FALSE(SendMessageA(strip, TB_ISBUTTONENABLED, command, 0)) << "inactive: " << command;
    VgWinViewerSetFlags(viewer, kVgViewerFlagActive | kAllButtons);
    EXPECT_EQ(VgWinViewerGetControlStrip(viewer), nullptr) << "the strip flag cleared removes it";
    EXPECT_FALSE(IsWindow(strip));
    RECT bounds{};
    VgWinViewerGetBounds(viewer, &bounds);
    EXPECT_EQ(bounds.bottom, 200) << "the content takes the strip's place";
    VgWinViewerDispose(viewer);
}

// Each button takes 39 columns, 8 more than its 31-pixel image, and each separator takes 8, so the
// row is 24 + 234 = 258 wide.
TEST_F(ViewerStrip, MinimumDimensionIsTheRowOfButtonsAndTheStripHeight) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | kAllButtons);
    uint32_t width = 0, height = 0;
    ASSERT_EQ(VgWinViewerGetMinimumDimension(viewer, &width, &height), kVgSuccess);
    EXPECT_EQ(width, 3u * 8u + 6u * 39u) << "three separators and six buttons of 31-pixel images";
    EXPECT_EQ(height, 28u);
    RECT rect{};
    EXPECT_EQ(VgWinViewerGetButtonRect(viewer, kVgViewerFlagButtonReset, &rect), kVgSuccess);
    // Reset is the last button, so its right edge is the end of the whole row and must agree with
    // the minimum width.
    EXPECT_EQ(rect.right, (LONG)width);
    EXPECT_EQ(VgWinViewerGetButtonRect(viewer, kVgViewerFlagNoButton, &rect), kVgFailure);
    RECT window{};
    GetWindowRect(VgWinViewerGetControlStrip(viewer), &window);
    // GetWindowRect answers in screen coordinates, so the comparison with 172 relies on the
    // viewer's top edge lying at screen row 0.
    EXPECT_EQ(window.top, 200 - 28) << "along the bottom of the viewer";
    VgWinViewerDispose(viewer);
    TVgWinViewer *bare = NewViewer(kVgViewerFlagActive);
    EXPECT_EQ(VgWinViewerGetMinimumDimension(bare, &width, &height), kVgFailure);
    VgWinViewerDispose(bare);
}

TEST_F(ViewerStrip, ClickOnAModeButtonChecksItAndChangesTheMode) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | kAllButtons);
    HWND strip = VgWinViewerGetControlStrip(viewer);
    RECT rect{};
    VgWinViewerGetButtonRect(viewer, kVgViewerFlagButtonPan, &rect);
    // Drops the notes made while the viewer was set up, so that the count of one below belongs to
    // the click.
    notes.clear();
    SendMessageA(strip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rect.left + 1, rect.top + 1));
    SendMessageA(strip, WM_LBUTTONUP, 0, MAKELPARAM(rect.left + 1, rect.top + 1));
    EXPECT_EQ(VgWinViewerGetCurrentButton(viewer), (uint32_t)kVgViewerFlagButtonPan);
    EXPECT_TRUE(SendMessageA(strip, TB_ISBUTTONCHECKED, 40005, 0));
    EXPECT_FALSE(SendMessageA(strip, TB_ISBUTTONCHECKED, 40004, 0));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].value, 0x80u);
    // The camera button opens a menu and is not shown as a checked mode. Taking the strip away and
    // bringing it back in this state shows which button a new strip checks instead.
    VgWinViewerSetCurrentButton(viewer, kVgViewerFlagButtonCamera);
    VgWinViewerSetFlags(viewer, kVgViewerFlagActive | kAllButtons);
    VgWinViewerSetFlags(viewer, kVgViewerFlagActive | kVgViewerFlagControlStrip | kAllButtons);
    // The handle is fetched again because clearing the strip flag destroyed the window that strip
    // refers to.
    EXPECT_TRUE(SendMessageA(VgWinViewerGetControlStrip(viewer), TB_ISBUTTONCHECKED, 40004, 0))
        << "a strip rebuilt in camera mode shows rotate";
    VgWinViewerDispose(viewer);
}

// Sends the viewer window the notifications a toolbar and its tooltip would send, and reads the
// answers from the structures.
TEST_F(ViewerStrip, TooltipsAndButtonInformationComeFromTheStringTable) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | kAllButtons);
    HWND window = VgWinViewerGetWindow(viewer);
    struct Case {
        UINT_PTR command;
        const char *text;
    } cases[] = {{40001, "Move in-out"},
                 {40003, "Camera Viewpoint"},
                 {40004, "Rotate"},
                 {40005, "Move up-down-left-right"},
                 {40016, "Reset"},
                 {40017, "Zoom"},
                 {12345, ""}};
    for (const Case &c : cases) {
        NMTTDISPINFOA tip{};
        tip.hdr.code = (UINT)TTN_NEEDTEXT;
        tip.hdr.idFrom = c.command;
        // Old text in the buffer makes the unknown command 12345 a real check: an answer that
        // pointed at szText without clearing it would read "stale" instead of an empty string.
        strcpy(tip.szText, "stale");
        EXPECT_EQ(SendMessageA(window, WM_NOTIFY, 0, (LPARAM)&tip), 1);
        EXPECT_STREQ(tip.lpszText, c.text) << c.command;
    }
    const char *infos[] = {"Camera Viewpoint", "Move in-out", "Rotate", "Zoom", "Move up-down-left-right", "Reset"};
    const int commands[] = {40003, 40001, 40004, 40017, 40005, 40016};
    // One round more than there are buttons. Indexes 0 to 5 count buttons without separators, and
    // index 6 must be answered with 0, which tells a toolbar that the list has ended.
    for (int i = 0; i < 7; ++i) {
        char text[64] = {};
        NMTOOLBARA info{};
        info.hdr.code = (UINT)TBN_GETBUTTONINFO;
        info.iItem = i;
        info.pszText = text;
        info.cchText = sizeof text;
        LRESULT answer = SendMessageA(window, WM_NOTIFY, 0, (LPARAM)&info);
        if (i == 6) {
            EXPECT_EQ(answer, 0);
            break;
        }
        EXPECT_EQ(answer, 1);
        EXPECT_STREQ(text, infos[i]);
        EXPECT_EQ(info.tbButton.idCommand, commands[i]);
    }
    // A nonzero answer to TBN_QUERYDELETE permits the toolbar to delete the button.
    NMHDR query{window, 0, (UINT)TBN_QUERYDELETE};
    EXPECT_EQ(SendMessageA(window, WM_NOTIFY, 0, (LPARAM)&query), 1);
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerStrip, TheStripAsksTheViewerForTheTooltipOfTheButtonUnderThePointer) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | kAllButtons, 300, 200);
    HWND strip = VgWinViewerGetControlStrip(viewer);
    ASSERT_NE(strip, nullptr);
    const struct {
        uint32_t button;
        const char *text;
    } cases[] = {{kVgViewerFlagButtonCamera, "Camera Viewpoint"}, {kVgViewerFlagButtonDolly, "Move in-out"},
                 {kVgViewerFlagButtonRotate, "Rotate"},           {kVgViewerFlagButtonZoom, "Zoom"},
                 {kVgViewerFlagButtonPan, "Move up-down-left-right"}, {kVgViewerFlagButtonReset, "Reset"}};
    for (const auto &c : cases) {
        RECT button{}, area{};
        ASSERT_EQ(VgWinViewerGetButtonRect(viewer, c.button, &button), kVgSuccess);
        char text[256] = "";
        POINT centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
        EXPECT_TRUE(ZpToolbar_ToolTip(strip, centre, text, sizeof text, &area)) << c.text;
        EXPECT_STREQ(text, c.text);
        // The area must be the button's exact rectangle, since it says where the tooltip applies.
        EXPECT_TRUE(area.left == button.left && area.top == button.top && area.right == button.right &&
                    area.bottom == button.bottom)
            << c.text;
    }
    char text[256];
    RECT area;
    // The row begins with a separator 8 pixels wide, so the point (2, 2) lies on no button.
    EXPECT_FALSE(ZpToolbar_ToolTip(strip, POINT{2, 2}, text, sizeof text, &area)) << "the first separator";
    VgWinViewerDispose(viewer);
}

/* The six pictures of the strip as the screen shows them: each has the
 * button's face around it, is neither blank nor one of the others, and is
 * a figure with outlines across and along (the placeholder was a row of
 * upright bars, all its rows alike). */
TEST_F(ViewerStrip, EachButtonShowsAPictureOfItsOwnOnTheFace) {
    const LONG width = 300, height = 200;
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | kAllButtons, width, height);
    // A checked button may be drawn with another background, which would upset the counts of face
    // pixels below.
    VgWinViewerSetCurrentButton(viewer, kVgViewerFlagNoButton); /* every button raised */
    HWND window = VgWinViewerGetWindow(viewer), strip = VgWinViewerGetControlStrip(viewer);
    ASSERT_NE(strip, nullptr);
    // Paints the strip now, so that its buttons are in the composite taken next.
    UpdateWindow(strip);
    std::vector<DWORD> screen((size_t)width * height);
    ASSERT_TRUE(ZpWindow_Composite(window, screen.data(), width * 4, width, height));
    // Finds the strip's corner in the viewer's client coordinates by way of the screen, because
    // the composite is indexed from the viewer's corner.
    POINT origin{0, 0};
    ClientToScreen(strip, &origin);
    ScreenToClient(window, &origin);
    COLORREF faceRef = GetSysColor(COLOR_BTNFACE);
    // A COLORREF keeps red in the low byte while the composite's pixels keep blue there, so the
    // two are swapped: 0x332211 becomes 0x112233.
    DWORD face = ((faceRef & 0xFF) << 16) | (faceRef & 0xFF00) | ((faceRef >> 16) & 0xFF);
    const uint32_t buttons[] = {kVgViewerFlagButtonCamera, kVgViewerFlagButtonDolly, kVgViewerFlagButtonRotate,
                                kVgViewerFlagButtonZoom,   kVgViewerFlagButtonPan,   kVgViewerFlagButtonReset};
    const int w = 31, h = 24;
    std::vector<std::vector<DWORD>> pictures;
    for (uint32_t button : buttons) {
        RECT rect{};
        ASSERT_EQ(VgWinViewerGetButtonRect(viewer, button, &rect), kVgSuccess);
        // The image is centred in its button: with a button 39 wide and an image 31 wide it starts
        // (39 - 31) / 2 = 4 columns in.
        LONG x0 = origin.x + rect.left + (rect.right - rect.left - w) / 2;
        LONG y0 = origin.y + rect.top + (rect.bottom - rect.top - h) / 2;
        std::vector<DWORD> picture;
        for (LONG y = y0; y < y0 + h; ++y)
            for (LONG x = x0; x < x0 + w; ++x) picture.push_back(screen[(size_t)y * width + x] & 0xFFFFFF);
        pictures.push_back(picture);
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::vector<DWORD> &p = pictures[i];
        size_t onFace = std::count(p.begin(), p.end(), face);
        // A picture has 31 x 24 = 744 pixels, so more than 248 must be face colour and more than
        // 40 must not be.
        EXPECT_GT(onFace, p.size() / 3) << "picture " << i << " lies on the button's face";
        EXPECT_GT(p.size() - onFace, 40u) << "picture " << i << " is no blank face";
        // Sets keep one copy of equal rows or columns, and those made wholly of face colour are
        // left out. Upright bars would leave a single distinct row, far below the six asked for.
        std::set<std::vector<DWORD>> rows, columns;
        for (int y = 0; y < h; ++y) {
            std::vector<DWORD> row(p.begin() + y * w, p.begin() + (y + 1) * w);
            if (std::count(row.begin(), row.end(), face) < w) rows.insert(row);
        }
        for (int x = 0; x < w; ++x) {
            std::vector<DWORD> column;
            for (int y = 0; y < h; ++y) column.push_back(p[(size_t)y * w + x]);
            if (std::count(column.begin(), column.end(), face) < h) columns.insert(column);
        }
        EXPECT_GE(rows.size(), 6u) << "picture " << i << " is a figure, not upright bars";
        EXPECT_GE(columns.size(), 6u) << "picture " << i;
        // Comparing with the earlier pictures alone meets each pair once. Pictures must differ in
        // more than 40 pixels at the same positions.
        for (size_t j = 0; j < i; ++j) {
            size_t differ = 0;
            for (size_t k = 0; k < p.size(); ++k) differ += p[k] != pictures[j][k];
            EXPECT_GT(differ, 40u) << "pictures " << j << " and " << i;
        }
    }
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerMenu, CameraMenuListsTheViewsAndPutsTheChosenOneIn) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | kAllButtons);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    // The fixed items have the commands 10000 to 10006 in menu order, so 10003 is the fourth.
    menu.choose = 10003; /* Left View */
    notes.clear();
    PressCameraButton(viewer);
    ASSERT_EQ(menu.calls, 1);
    EXPECT_EQ(menu.items, (std::vector<std::string>{"Fit To View", "Front View", "Back View", "Left View", "Right View",
                                                    "Top View", "Bottom View"}))
        << "a model without cameras of its own lists the seven fixed items";
    EXPECT_EQ(menu.ids.front(), 10000u);
    EXPECT_LT(ViewCamera(viewer).cameraData.placement.cameraLocation.x, 0.0f) << "the left view is in";
    std::vector<int32_t> codes = Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), kVgViewerNotifyCanUndo), codes.end());
    bool told = false;
    // The view number counts from 1: command 10003 is reported as 10003 - 10000 + 1 = 4.
    for (const ViewerNote &n : notes) told = told || (n.code == kVgViewerNotifyStandardView && n.value == 4);
    EXPECT_TRUE(told) << "the parent hears the view number";
    // The button must come up again once the menu has closed.
    EXPECT_FALSE(SendMessageA(VgWinViewerGetControlStrip(viewer), TB_ISBUTTONPRESSED, 40003, 0));
    VgWinViewerDispose(viewer);
}

/* The model's own cameras follow the fixed items, each under the name its
 * name element gives, or as "Camera #%d" without one. */
TEST_F(ViewerMenu, ModelCamerasAreListedByNameOrNumber) {
    // The three cameras stand at different places, so z = 7 in the view later proves that this one
    // was chosen.
    TVgObject named = Own(NewCamera({0, 0, 7}));
    TVgObject set = Own(VgSet_New());
    TVgObject name = Own(VgCString_New("Over the shoulder"));
    ASSERT_EQ(VgSet_Add(set, 'name', &name), kVgSuccess) << "the viewer registers its name element";
    ASSERT_EQ(VgShape_SetSet(named, set), kVgSuccess);
    // The order in the scene sets the order in the menu. The named camera still uses up number 2,
    // so the unnamed one after it is "Camera #3".
    std::vector<unsigned char> scene = WriteScene({Own(NewHints(Own(NewCamera({0, 0, 9})))), Own(NewHints(named)),
                                                   Own(NewHints(Own(NewCamera({9, 0, 0})))),
                                                   Own(NewBox({0, 0, 0}, 1, 1, 1))});
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | kAllButtons);
    ASSERT_EQ(VgWinViewerUseData(viewer, scene.data(), (uint32_t)scene.size()), kVgSuccess);
    // Model cameras go on from the fixed commands, starting at 10007, so 10008 is the second of
    // them.
    menu.choose = 10008;
    notes.clear();
    PressCameraButton(viewer);
    ASSERT_EQ(menu.items.size(), 11u) << "seven views, a separator and three cameras";
    // Positions 0 to 6 hold the views and 7 the separator, so the cameras begin at 8.
    EXPECT_EQ(std::vector<std::string>(menu.items.begin() + 8, menu.items.end()),
              (std::vector<std::string>{"Camera #1", "Over the shoulder", "Camera #3"}));
    EXPECT_EQ(std::vector<UINT>(menu.ids.begin() + 8, menu.ids.end()), (std::vector<UINT>{10007, 10008, 10009}));
    EXPECT_EQ(ViewCamera(viewer).cameraData.placement.cameraLocation.z, 7.0f) << "the named camera is put in";
    bool told = false;
    for (const ViewerNote &n : notes) told = told || (n.code == kVgViewerNotifyModelCamera && n.value == 2);
    EXPECT_TRUE(told) << "the parent hears the camera number";
    VgWinViewerDispose(viewer);
}

// The unit box has its centre at z = 0.5 and a diagonal of sqrt(3), so the camera ends up 1.732 x
// 8 / 7 = 1.979 before the centre, at z of about 2.479. The field of view becomes 1.25 x 45 =
// 56.25 degrees, in radians.
TEST_F(ViewerMenu, FitToViewLooksFromTheOldDirectionAtEightSeventhsOfTheDiagonal) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | kAllButtons, 200, 128);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    TVgViewAngleAspectCameraData before = ViewCamera(viewer);
    menu.choose = 10000;
    PressCameraButton(viewer);
    TVgViewAngleAspectCameraData after = ViewCamera(viewer);
    double d = sqrt(3.0) * 8.0 / 7.0;
    EXPECT_NEAR(after.cameraData.placement.cameraLocation.z, 0.5 + d, 1e-4);
    EXPECT_NEAR(after.fov, 1.25 * 45.0 * M_PI / 180.0, 1e-5);
    EXPECT_FLOAT_EQ(after.aspectRatioXToY, before.aspectRatioXToY) << "the aspect ratio stays";
    char text[64] = {};
    uint32_t length = sizeof text;
    // The first call passes no buffer and gets the length, which the second call then uses to
    // fetch the text.
    VgWinViewerGetUndoString(viewer, nullptr, 0, &length);
    VgWinViewerGetUndoString(viewer, text, length, &length);
    EXPECT_STREQ(text, "Undo Fit To View");
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerMenu, InactiveViewerOpensNoMenu) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagControlStrip | kAllButtons);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    RECT rect{};
    // The rectangle is answered for an inactive viewer too, so the press does land on the camera
    // button and the missing menu comes from the cleared active flag.
    ASSERT_EQ(VgWinViewerGetButtonRect(viewer, kVgViewerFlagButtonCamera, &rect), kVgSuccess);
    SendMessageA(VgWinViewerGetControlStrip(viewer), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rect.left + 2, 2));
    EXPECT_EQ(menu.calls, 0);
    VgWinViewerDispose(viewer);
}

}  // namespace
