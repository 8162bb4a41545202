/*
 * The toolbar paints its buttons from its bitmap: raised, sunk when pressed
 * or checked (image one pixel down and right), greyed when disabled, hidden
 * ones left out; and a window's composite shows its visible children over
 * it, clipped to their parents, later ones on top.
 */
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <string.h>
#include <vector>

namespace {

/* Two 5 x 4 images side by side: a dark one and a light one. */
enum { kImageW = 5, kImageH = 4, kButtonW = kImageW + 8, kButtonH = kImageH + 4 };
// The tests find the images by counting pixels of exactly these colours, so nothing else painted
// in a counted area may share them.
const DWORD kDark = 0x204080, kLight = 0xE0E0E0; /* 0x00RRGGBB */
// A row holds both images, 10 pixels in all, so pixel (x, y) of image i lies at y * 10 + i * 5 +
// x. The array is writable because SetUp fills it and one test alters it.
DWORD gImages[2 * kImageW * kImageH];
const ZpPictureResource kPictures[] = {{ZpResource_Bitmap, 7, 2 * kImageW, kImageH, gImages}};

// Swaps red and blue, since a COLORREF keeps red in its low byte: 0x204080 becomes 0x804020.
COLORREF AsColorRef(DWORD rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// Gives each test a 60 x 40 parent and a two-image bitmap in the program's picture table. Make
// builds a toolbar on them and Count measures what it painted. A test that makes a strip must call
// UpdateWindow before counting, so that the pending paint has been done.
class Toolbar : public ::testing::Test {
protected:
    void SetUp() override {
        // Refilled for each test, because the light grey test overwrites a column.
        for (int y = 0; y < kImageH; ++y)
            for (int x = 0; x < 2 * kImageW; ++x) gImages[y * 2 * kImageW + x] = x < kImageW ? kDark : kLight;
        module = GetModuleHandleA(nullptr);
        ASSERT_TRUE(ZpModule_SetPictureTable(module, kPictures, 1));
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = PlainProc;
        c.hInstance = module;
        // A class names a system colour as its index plus one, so that colour 0 is not taken for a
        // null brush.
        c.hbrBackground = (HBRUSH)(UINT_PTR)(COLOR_WINDOW + 1);
        c.lpszClassName = "ToolbarTestParent";
        ASSERT_NE(RegisterClassExA(&c), 0);
        // The parent sits at the screen's origin, which lets the tests compare GetWindowRect of a
        // strip directly with positions inside the parent.
        parent = CreateWindowExA(0, "ToolbarTestParent", "", WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr, module,
                                 nullptr);
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override {
        // The window goes before its class, because a class with live windows cannot be
        // unregistered.
        DestroyWindow(parent);
        UnregisterClassA("ToolbarTestParent", module);
        ZpModule_SetPictureTable(module, nullptr, 0);
    }
    /* A button of image `image`, a separator, and buttons of both images. */
    HWND Make(BYTE firstState) {
        TBBUTTON buttons[4] = {};
        buttons[0] = TBBUTTON{0, 1, firstState, TBSTYLE_CHECK, {}, 0, 0};
        // The separator takes 8 pixels, so with 13-pixel buttons the three real ones start at x =
        // 0, 21 and 34, and the row ends at 47, inside the parent's 60.
        buttons[1] = TBBUTTON{0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0};
        buttons[2] = TBBUTTON{1, 2, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0};
        buttons[3] = TBBUTTON{0, 3, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0};
        // 7 is the bitmap's number in kPictures. The button size is passed as 0 x 0 and left to
        // the toolbar; the tests expect the image size plus 8 by 4, which is 13 x 8.
        HWND strip = CreateToolbarEx(parent, WS_CHILD | WS_VISIBLE | CCS_BOTTOM, 9, 2, module, 7, buttons, 4, 0, 0,
                                     kImageW, kImageH, sizeof(TBBUTTON));
        if (strip) SendMessageA(strip, TB_AUTOSIZE, 0, 0);
        return strip;
    }
    /* How many pixels of the area have the colour, and their bounding box. */
    static int Count(HWND window, COLORREF color, RECT area, RECT *box) {
        HDC hdc = GetDC(window);
        int count = 0;
        *box = RECT{area.right, area.bottom, -1, -1};
        // The area's right and bottom are exclusive, and so are the box's: a single match at x = 4
        // gives left 4 and right 5. With no match the box stays inverted, so callers check the
        // count before trusting its edges.
        for (LONG y = area.top; y < area.bottom; ++y) {
            for (LONG x = area.left; x < area.right; ++x) {
                if (GetPixel(hdc, x, y) != color) continue;
                ++count;
                box->left = std::min(box->left, x);
                box->top = std::min(box->top, y);
                box->right = std::max(box->right, x + 1);
                box->bottom = std::max(box->bottom, y + 1);
            }
        }
        ReleaseDC(window, hdc);
        return count;
    }
    HMODULE module = nullptr;
    HWND parent = nullptr;
};

// Makes a fresh strip for each state of the first button and checks its image, its shift and its
// edge. The light button stays enabled throughout, as a check that the state of one button does
// not leak to another.
TEST_F(Toolbar, PaintsEachButtonsImageByItsState) {
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT), dark = AsColorRef(kDark), light = AsColorRef(kLight);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    struct Case {
        const char *name;
        BYTE state;
        COLORREF image; /* the colour the first button's image shows in */
        LONG shift;
        COLORREF corner; /* its top-left edge */
    };
    // A state of 0 lacks TBSTATE_ENABLED, which is what makes a button disabled. It is still drawn
    // raised, with all 20 image pixels in the grey text colour.
    const Case cases[] = {
        {"raised", TBSTATE_ENABLED, dark, 0, highlight},
        {"pressed", TBSTATE_ENABLED | TBSTATE_PRESSED, dark, 1, shadow},
        {"checked", TBSTATE_ENABLED | TBSTATE_CHECKED, dark, 1, shadow},
        {"disabled", 0, grey, 0, highlight},
    };
    for (const Case &c : cases) {
        HWND strip = Make(c.state);
        ASSERT_NE(strip, nullptr) << c.name;
        RECT window;
        GetWindowRect(strip, &window);
        EXPECT_EQ(window.bottom - window.top, kButtonH) << c.name << ": one button high";
        EXPECT_EQ(window.top, 40 - kButtonH) << c.name << ": along the bottom";
        UpdateWindow(strip);
        RECT box;
        // The image is centred: (13 - 5) / 2 = 4 and (8 - 4) / 2 = 2. A pressed or checked button
        // shows it at 5, 3 instead.
        LONG x0 = (kButtonW - kImageW) / 2 + c.shift, y0 = (kButtonH - kImageH) / 2 + c.shift;
        // The outermost pixel on each side is left out, so an edge that happens to share the
        // image's expected colour is not counted.
        EXPECT_EQ(Count(strip, c.image, RECT{1, 1, kButtonW - 1, kButtonH - 1}, &box), kImageW * kImageH) << c.name;
        EXPECT_EQ(box.left, x0) << c.name;
        EXPECT_EQ(box.top, y0) << c.name;
        HDC hdc = GetDC(strip);
        EXPECT_EQ(GetPixel(hdc, 0, 0), c.corner) << c.name << ": edge";
        // This is x = 13 + 8 + 4 = 25, y = 2: the image's top-left pixel, unshifted because this
        // button is not pressed.
        EXPECT_EQ(GetPixel(hdc, kButtonW + 8 + (kButtonW - kImageW) / 2, (kButtonH - kImageH) / 2), light)
            << c.name << ": the second button, past the separator";
        ReleaseDC(strip, hdc);
        DestroyWindow(strip);
    }
}

// Hides the first button by command and checks that the layout closes up by one button width.
TEST_F(Toolbar, HidingAButtonMovesTheOnesAfterItAndRepaints) {
    HWND strip = Make(TBSTATE_ENABLED);
    UpdateWindow(strip);
    RECT box, all{0, 0, 60, kButtonH};
    ASSERT_EQ(Count(strip, AsColorRef(kLight), all, &box), kImageW * kImageH);
    LONG before = box.left;
    // The 1 is the button's command number, not its index, and the low word of the last argument
    // says hide rather than show.
    SendMessageA(strip, TB_HIDEBUTTON, 1, MAKELPARAM(TRUE, 0));
    EXPECT_TRUE(GetUpdateRect(strip, nullptr, FALSE)) << "a change asks for a paint";
    UpdateWindow(strip);
    ASSERT_EQ(Count(strip, AsColorRef(kLight), all, &box), kImageW * kImageH);
    // The light image moves from x = 25 to x = 12, as only the separator is left before it.
    EXPECT_EQ(box.left, before - kButtonW);
    EXPECT_EQ(Count(strip, AsColorRef(kDark), all, &box), kImageW * kImageH) << "only the last button shows image 0";
    DestroyWindow(strip);
}

TEST_F(Toolbar, LightGreyOfTheImagesShowsAsTheButtonFace) {
    // Turns the left column of image 0 light grey. It must happen before Make, so that the toolbar
    // is created from the altered pixels.
    for (int y = 0; y < kImageH; ++y) gImages[y * 2 * kImageW] = 0xC0C0C0;
    HWND strip = Make(TBSTATE_ENABLED);
    UpdateWindow(strip);
    RECT box;
    // A count of 0 also relies on the system's own button colours differing from 0xC0C0C0.
    EXPECT_EQ(Count(strip, AsColorRef(0xC0C0C0), RECT{0, 0, 60, kButtonH}, &box), 0);
    HDC hdc = GetDC(strip);
    // Pixel (4, 2) comes from the altered column and (5, 2) from the dark one beside it, so only
    // the light grey is replaced.
    EXPECT_EQ(GetPixel(hdc, (kButtonW - kImageW) / 2, (kButtonH - kImageH) / 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetPixel(hdc, (kButtonW - kImageW) / 2 + 1, (kButtonH - kImageH) / 2), AsColorRef(kDark));
    ReleaseDC(strip, hdc);
    DestroyWindow(strip);
}

/* A parent that answers each button's tooltip in one of the three ways a
 * notification may carry it. */
std::vector<NMHDR> gAsked;
// Answers command 1 by filling the structure's own buffer, 2 by pointing at a string and 3 by
// naming a string resource. Each request is logged in gAsked; other messages go to the default
// procedure.
LRESULT TipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // TTN_NEEDTEXT is a negative constant while the header's code is unsigned, hence the cast.
    if (message != WM_NOTIFY || ((NMHDR *)lParam)->code != (UINT)TTN_NEEDTEXT)
        return DefWindowProcA(window, message, wParam, lParam);
    NMTTDISPINFOA *tip = (NMTTDISPINFOA *)lParam;
    gAsked.push_back(tip->hdr);
    // Static, because the toolbar reads the text through the pointer after this procedure has
    // returned.
    static char second[] = "Second";
    switch (tip->hdr.idFrom) {
        case 1: strcpy(tip->szText, "First"); break;
        case 2: tip->lpszText = second; break;
        case 3:
            // With a module set, lpszText carries a resource number instead of an address: 77,
            // which the test puts in the string table.
            tip->hinst = GetModuleHandleA(nullptr);
            tip->lpszText = (LPSTR)(UINT_PTR)77;
            break;
    }
    return 0;
}

// Asks for the tooltip at several points along a strip and checks the text, the button's area and
// that the owner was asked exactly once. Points with no button must fail without asking.
TEST_F(Toolbar, TooltipTextsAreAskedOfTheParentForTheButtonUnderThePointer) {
    const ZpStringResource strings[] = {{77, "Third"}};
    ASSERT_TRUE(ZpModule_SetStringTable(module, strings, 1));
    ASSERT_NE(RegisterTestClass("ToolbarTipParent", TipProc, module), 0);
    HWND owner = CreateWindowExA(0, "ToolbarTipParent", "", WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr, module,
                                 nullptr);
    TBBUTTON buttons[4] = {};
    buttons[0] = TBBUTTON{0, 1, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0};
    buttons[1] = TBBUTTON{0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, 0};
    buttons[2] = TBBUTTON{1, 2, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0};
    buttons[3] = TBBUTTON{0, 3, 0, TBSTYLE_BUTTON, {}, 0, 0};
    HWND strip = CreateToolbarEx(owner, WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | CCS_BOTTOM, 9, 2, module, 7,
                                 buttons, 4, 0, 0, kImageW, kImageH, sizeof(TBBUTTON));
    ASSERT_NE(strip, nullptr);
    struct Case {
        LONG x;
        const char *text; /* nullptr: no tooltip */
        int size;
        LONG left;
    };
    // The points fall at x = 2, 16, 23, 36 and 59 against buttons starting at 0, 21 and 34. A size
    // of 4 leaves room for three letters and the zero, so "Third" becomes "Thi".
    const Case cases[] = {
        {2, "First", 80, 0},
        {kButtonW + 3, nullptr, 80, 0},                 /* the separator */
        {kButtonW + 8 + 2, "Second", 80, kButtonW + 8}, /* past it */
        {2 * kButtonW + 8 + 2, "Thi", 4, 2 * kButtonW + 8}, /* cut to the buffer; a disabled button has one too */
        {59, nullptr, 80, 0},                           /* beyond the buttons */
    };
    for (const Case &t : cases) {
        // Emptied each round, so that one entry afterwards means one request for this point.
        gAsked.clear();
        char text[80] = "stale";
        RECT area{};
        BOOL shown = ZpToolbar_ToolTip(strip, POINT{t.x, 2}, text, t.size, &area);
        EXPECT_EQ(shown != FALSE, t.text != nullptr) << t.x;
        if (!t.text) {
            EXPECT_TRUE(gAsked.empty()) << t.x << ": nothing to ask about";
            continue;
        }
        EXPECT_STREQ(text, t.text) << t.x;
        ASSERT_EQ(gAsked.size(), 1u) << t.x;
        EXPECT_EQ(gAsked[0].hwndFrom, strip);
        EXPECT_EQ(area.left, t.left) << t.x;
        EXPECT_EQ(area.bottom, kButtonH) << t.x;
    }
    // With the first button gone the separator covers x = 0 to 7, so the point at 2 no longer
    // meets a button.
    SendMessageA(strip, TB_HIDEBUTTON, 1, MAKELPARAM(TRUE, 0));
    char text[80];
    RECT area;
    EXPECT_FALSE(ZpToolbar_ToolTip(strip, POINT{2, 2}, text, 80, &area)) << "the hidden button's place is the separator's";
    DestroyWindow(strip);
    HWND plain = Make(TBSTATE_ENABLED); /* made without TBSTYLE_TOOLTIPS, under a parent that would answer nothing */
    gAsked.clear();
    EXPECT_FALSE(ZpToolbar_ToolTip(plain, POINT{2, 2}, text, 80, &area));
    EXPECT_FALSE(ZpToolbar_ToolTip(owner, POINT{2, 2}, text, 80, &area)) << "not a toolbar";
    DestroyWindow(plain);
    DestroyWindow(owner);
    UnregisterClassA("ToolbarTipParent", module);
    ZpModule_SetStringTable(module, nullptr, 0);
}

// Fills each window with its own colour through its DC, composites the parent and samples points
// where windows overlap or end.
TEST_F(Toolbar, CompositeShowsVisibleChildrenClippedToTheirParentsLaterOnTop) {
    auto fill = [](HWND window, COLORREF color) {
        HDC hdc = GetDC(window);
        RECT client;
        GetClientRect(window, &client);
        for (LONG y = 0; y < client.bottom; ++y)
            for (LONG x = 0; x < client.right; ++x) SetPixel(hdc, x, y, color);
        ReleaseDC(window, hdc);
    };
    auto child = [&](HWND of, int x, int y, int w, int h, DWORD style) {
        return CreateWindowExA(0, "ToolbarTestParent", "", WS_CHILD | style, x, y, w, h, of, nullptr, module,
                               nullptr);
    };
    // In the parent's coordinates a covers 5 to 14 both ways, inner starts at 13, 13 and is cut
    // after 14, and b covers x 12 to 21 and y 0 to 7.
    HWND a = child(parent, 5, 5, 10, 10, WS_VISIBLE);
    HWND inner = child(a, 8, 8, 10, 10, WS_VISIBLE); /* reaches past a */
    HWND b = child(parent, 12, 0, 10, 8, WS_VISIBLE); /* over a's top right corner */
    HWND hidden = child(parent, 30, 30, 10, 10, 0);
    // Nearly black but not 0, so the parent's own pixels can be told from cleared ones. Its red of
    // 1 reads 0x010000 in the composite.
    fill(parent, 0x000001);
    fill(a, 0x0000FF);
    fill(inner, 0x00FF00);
    fill(b, 0xFF0000);
    // Painted all the same, so its colour would show up if the composite failed to skip hidden
    // windows.
    fill(hidden, 0x00FFFF);
    std::vector<DWORD> pixels(60 * 40);
    // The third argument is the row pitch in bytes, the last two the size in pixels.
    ASSERT_TRUE(ZpWindow_Composite(parent, pixels.data(), 60 * 4, 60, 40));
    auto at = [&](int x, int y) { return pixels[(size_t)y * 60 + x]; };
    EXPECT_EQ(at(0, 0), 0x010000u) << "the parent (0x00RRGGBB)";
    EXPECT_EQ(at(6, 6), 0xFF0000u) << "a, red";
    EXPECT_EQ(at(13, 6), 0x0000FFu) << "b over a";
    // b ends after row 7, so row 8 at the same x shows a again.
    EXPECT_EQ(at(13, 8), 0xFF0000u) << "a below b";
    EXPECT_EQ(at(14, 14), 0x00FF00u) << "a's child";
    EXPECT_EQ(at(12, 14), 0xFF0000u) << "a, left of its child";
    EXPECT_EQ(at(14, 16), 0x010000u) << "a's child clipped to a";
    EXPECT_EQ(at(35, 35), 0x010000u) << "a hidden child";
    // Prefilled with a value other than 0, so the 0 at x = 65, past the 60-pixel client area,
    // proves that the composite writes there.
    std::vector<DWORD> wide(70 * 2, 0xDEADu);
    ASSERT_TRUE(ZpWindow_Composite(parent, wide.data(), 70 * 4, 70, 2));
    EXPECT_EQ(wide[65], 0u) << "outside the client area";
    // 70 pixels need 280 bytes a row; a pitch of 4 is refused.
    EXPECT_FALSE(ZpWindow_Composite(parent, wide.data(), 4, 70, 2)) << "rows narrower than the width";
}

}  // namespace
