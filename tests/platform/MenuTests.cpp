/*
 * Menu bars made from menu resources and given to a class's windows, their
 * items checked, greyed and replaced through the submenus, the menu bar
 * opened by the user; and accelerator tables turning keys into commands,
 * the menu's state asked first, with the keys held when a key was typed
 * however late the program reads it.
 */
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tree is written flat: a popup's items follow it directly, and MF_END marks the last item of
// its level. "&Close" ends the File menu, so "&Help" continues the bar and, with its own MF_END,
// is the last item there. The bar gets two items and File three.
const ZpMenuTemplateItem kMenuItems[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, 11, "&Open"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, 12, "&Close"},
    {MF_POPUP | MF_END | MF_RIGHTJUSTIFY, 0, "&Help"},
    {MF_STRING | MF_END, 21, "&About"},
};
// The 5 is the id that the window class and LoadAcceleratorsA ask for with MAKEINTRESOURCEA(5);
// the 6 counts the items, submenus included.
const ZpMenuResource kMenus[] = {{5, kMenuItems, 6}};

// Entries with FVIRTKEY name a key, the one without it a typed character. The two entries for O
// differ only in Shift, so the modifiers must match exactly for the right command. Command 99 is
// in no menu, which lets a test see an accelerator without a menu item.
const ACCEL kKeys[] = {
    {FVIRTKEY | FCONTROL, 'O', 11},   {FVIRTKEY | FCONTROL | FSHIFT, 'O', 12}, {FVIRTKEY, VK_F1, 21},
    {FALT, '?', 21},                  {FVIRTKEY, VK_F10, 99},
};
const ZpAcceleratorResource kAccelerators[] = {{5, kKeys, 5}};

struct Heard {
    UINT message;
    WPARAM wParam;
};
// A window procedure is a plain function and cannot reach the fixture, so what it hears and the
// greying switch are globals, reset in SetUp.
std::vector<Heard> gHeard;
bool gGrayOpen;

LRESULT MenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITMENU) {
        gHeard.push_back(Heard{message, wParam});
        // Sets the state both ways, so greying from an earlier opening does not linger. It happens
        // while WM_INITMENU is handled, before the library decides whether the item may give its
        // command.
        EnableMenuItem((HMENU)wParam, 11, MF_BYCOMMAND | (gGrayOpen ? MF_GRAYED : MF_ENABLED));
        return 0;
    }
    if (message == WM_COMMAND) {
        gHeard.push_back(Heard{message, wParam});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Registers the resources, a class that names the menu, and one window. The tables come first
// because the window's menu bar is built from them, and teardown undoes the steps in reverse.
class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        gHeard.clear();
        gGrayOpen = false;
        module = GetModuleHandleA(nullptr);
        ASSERT_TRUE(ZpModule_SetMenuTable(module, kMenus, 1));
        ASSERT_TRUE(ZpModule_SetAcceleratorTable(module, kAccelerators, 1));
        // Counted before the window exists, so that the count after its destruction shows whether
        // the bar and its submenus were freed.
        menusBefore = ZpMenu_Count();
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = MenuProc;
        c.hInstance = module;
        c.lpszMenuName = MAKEINTRESOURCEA(5);
        c.lpszClassName = "MenuTestClass";
        ASSERT_NE(RegisterClassExA(&c), 0);
        window = CreateWindowExA(0, "MenuTestClass", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr, module,
                                 nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // The window has to go before the menus are counted and before its class can be
        // unregistered.
        if (IsWindow(window)) DestroyWindow(window);
        EXPECT_EQ(ZpMenu_Count(), menusBefore) << "the menu bar goes with its window";
        UnregisterClassA("MenuTestClass", module);
        ZpModule_SetAcceleratorTable(module, nullptr, 0);
        ZpModule_SetMenuTable(module, nullptr, 0);
        // The key state is shared by the tests, so a Ctrl or Shift left down would change the
        // accelerators of the next one.
        ZpKeyboard_SetKey(VK_CONTROL, FALSE);
        ZpKeyboard_SetKey(VK_SHIFT, FALSE);
        // Drains what is left in the queue. This and the loop below rely on GetMessageA answering
        // 0 or less, not waiting, once nothing is left.
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    }
    /* The command the next posted message carries, or 0. */
    static WPARAM PostedCommand() {
        MSG m{};
        while (GetMessageA(&m, nullptr, 0, 0) > 0) {
            // The command is taken off the queue but not dispatched, so MenuProc does not record
            // it in gHeard. Messages before it are dispatched as usual.
            if (m.message == WM_COMMAND) return m.wParam;
            DispatchMessageA(&m);
        }
        return 0;
    }
    HMODULE module = nullptr;
    HWND window = nullptr;
    DWORD menusBefore = 0;
};

TEST_F(Menus, TheClassMenuIsBuiltFromItsResource) {
    HMENU bar = GetMenu(window);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    char text[32];
    GetMenuStringA(bar, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Help");
    EXPECT_NE(GetMenuState(bar, 1, MF_BYPOSITION) & MF_RIGHTJUSTIFY, 0u);
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 0), 11u);
    EXPECT_EQ(GetMenuItemID(file, 1), 0xFFFFFFFFu) << "a separator";
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu) << "a popup";
    EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 1), 0), 21u);
    // The class has a menu, yet a child window gets none, and the 4 passed as its menu is not
    // taken for a handle. The child is destroyed with its parent.
    EXPECT_EQ(GetMenu(CreateWindowExA(0, "MenuTestClass", "", WS_CHILD, 0, 0, 5, 5, window, (HMENU)4, module, nullptr)),
              nullptr)
        << "a child's menu argument is its id";
}

TEST_F(Menus, ItemsAreCheckedGreyedAndReplacedByCommandThroughTheSubmenus) {
    HMENU bar = GetMenu(window);
    // The answer is the state before the call, so the second call confirms what the first one set.
    // Item 12 lies in the File submenu and is found from the bar by its command.
    EXPECT_EQ(CheckMenuItem(bar, 12, MF_BYCOMMAND | MF_CHECKED), (DWORD)MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(bar, 12, MF_BYCOMMAND | MF_UNCHECKED), (DWORD)MF_CHECKED);
    EXPECT_EQ(EnableMenuItem(bar, 21, MF_BYCOMMAND | MF_GRAYED), (UINT)MF_ENABLED);
    EXPECT_EQ(GetMenuState(bar, 21, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
    // The replacement brings its own flags, and as MF_GRAYED is not among them the greying set
    // above is gone.
    EXPECT_TRUE(ModifyMenuA(bar, 21, MF_BYCOMMAND | MF_STRING, 21, "About\tF1"));
    char text[32];
    GetMenuStringA(bar, 21, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "About\tF1");
    EXPECT_EQ(GetMenuState(bar, 21, MF_BYCOMMAND) & MF_GRAYED, 0u) << "the new item's own flags";
    EXPECT_EQ(CheckMenuItem(bar, 77, MF_BYCOMMAND), 0xFFFFFFFFu) << "no such item";
    EXPECT_FALSE(ModifyMenuA(bar, 77, MF_BYCOMMAND, 77, "x"));
}

TEST_F(Menus, OpeningTheMenuBarAnnouncesItAndOnlyAnEnabledItemGivesItsCommand) {
    // WM_INITMENU is sent straight to the window and the command is posted, so at this point
    // gHeard holds just one message.
    EXPECT_TRUE(ZpMenuBar_Choose(window, 11));
    ASSERT_EQ(gHeard.size(), 1u);
    EXPECT_EQ(gHeard[0].message, (UINT)WM_INITMENU);
    EXPECT_EQ((HMENU)gHeard[0].wParam, GetMenu(window));
    EXPECT_EQ(PostedCommand(), 11u) << "posted";
    // Nothing is greyed yet; MenuProc does that when the next opening sends WM_INITMENU, and the
    // item is refused even though it was enabled when chosen.
    gGrayOpen = true;
    EXPECT_FALSE(ZpMenuBar_Choose(window, 11)) << "greyed by WM_INITMENU itself";
    EXPECT_EQ(PostedCommand(), 0u);
}

TEST_F(Menus, AcceleratorsTurnTheirKeysIntoCommandsAfterTheMenusState) {
    HACCEL table = LoadAcceleratorsA(module, MAKEINTRESOURCEA(5));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LoadAcceleratorsA(module, MAKEINTRESOURCEA(5)), table) << "one handle per table";
    struct Case {
        const char *name;
        UINT message;
        WPARAM key;
        bool control, shift;
        UINT command; /* 0: the key is no accelerator */
        bool initMenu;
    };
    // "?" counts with Alt only, and it then arrives as WM_SYSCHAR. F10 sends its command 99
    // without WM_INITMENU, since no menu item has that state to ask for. A key release gives
    // nothing.
    const Case cases[] = {
        {"Ctrl+O", WM_KEYDOWN, 'O', true, false, 11, true},
        {"Ctrl+Shift+O", WM_KEYDOWN, 'O', true, true, 12, true},
        {"O alone", WM_KEYDOWN, 'O', false, false, 0, false},
        {"F1", WM_KEYDOWN, VK_F1, false, false, 21, true},
        {"Alt+?", WM_SYSCHAR, '?', false, false, 21, true},
        {"? without Alt", WM_CHAR, '?', false, false, 0, false},
        {"F10, no menu item", WM_SYSKEYDOWN, VK_F10, false, false, 99, false},
        {"a key release", WM_KEYUP, VK_F1, false, false, 0, false},
    };
    for (const Case &c : cases) {
        gHeard.clear();
        // The message is built by hand and never queued, so the modifiers are set on the keyboard
        // itself.
        ZpKeyboard_SetKey(VK_CONTROL, c.control);
        ZpKeyboard_SetKey(VK_SHIFT, c.shift);
        MSG key{window, c.message, c.key, 0, 0, POINT{0, 0}, 0};
        EXPECT_EQ(TranslateAcceleratorA(window, table, &key) != 0, c.command != 0) << c.name;
        std::vector<UINT> expected;
        if (c.initMenu) expected.push_back(WM_INITMENU);
        if (c.command) expected.push_back(WM_COMMAND);
        // An ASSERT, because the loop after it indexes gHeard by the expected length.
        ASSERT_EQ(gHeard.size(), expected.size()) << c.name;
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(gHeard[i].message, expected[i]) << c.name;
        // The high word 1 marks a command that comes from an accelerator, so command 11 arrives as
        // 0x1000B.
        if (c.command) {
            EXPECT_EQ(gHeard.back().wParam, MAKELPARAM(c.command, 1)) << c.name;
        }
    }
    gHeard.clear();
    gGrayOpen = true;
    ZpKeyboard_SetKey(VK_CONTROL, TRUE);
    ZpKeyboard_SetKey(VK_SHIFT, FALSE);
    MSG key{window, WM_KEYDOWN, 'O', 0, 0, POINT{0, 0}, 0};
    // A non-zero answer although no command follows: the key is used up, and a message loop will
    // not dispatch it as ordinary typing.
    EXPECT_TRUE(TranslateAcceleratorA(window, table, &key)) << "the key is taken";
    ASSERT_EQ(gHeard.size(), 1u) << "but a greyed item gives no command";
    EXPECT_EQ(gHeard[0].message, (UINT)WM_INITMENU);
}

/* The desktop's input queued while the program is busy, all of it before
 * the program reads any: each key message brings the keys held when it was
 * typed, while the keyboard now has let them go. */
TEST_F(Menus, AnAcceleratorReadLateSeesTheKeysHeldWhenItWasTyped) {
    HACCEL table = LoadAcceleratorsA(module, MAKEINTRESOURCEA(5));
    ASSERT_NE(table, nullptr);
    struct Input {
        UINT message;
        WPARAM key;
    };
    struct Case {
        const char *name;
        std::vector<Input> typed;
        bool controlAtO; /* Ctrl held when O was typed */
        UINT command;    /* 0: none */
    };
    const Input ctrlDown{WM_KEYDOWN, VK_CONTROL}, ctrlUp{WM_KEYUP, VK_CONTROL}, shiftDown{WM_KEYDOWN, VK_SHIFT},
        shiftUp{WM_KEYUP, VK_SHIFT}, oDown{WM_KEYDOWN, 'O'}, oUp{WM_KEYUP, 'O'};
    // The last two cases let a modifier go before O is typed: without Ctrl there is no command,
    // and without Shift the result is 11, not 12. Each sequence ends with its keys up.
    const Case cases[] = {
        {"Ctrl, O, Ctrl let go", {ctrlDown, oDown, oUp, ctrlUp}, true, 11},
        {"Ctrl, Shift, O, both let go", {ctrlDown, shiftDown, oDown, oUp, shiftUp, ctrlUp}, true, 12},
        {"Ctrl let go before O", {ctrlDown, ctrlUp, oDown, oUp}, false, 0},
        {"Ctrl, Shift let go before O", {ctrlDown, shiftDown, shiftUp, oDown, oUp, ctrlUp}, true, 11},
    };
    for (const Case &c : cases) {
        gHeard.clear();
        for (const Input &i : c.typed) {
            MSG m{window, i.message, i.key, 1, 0, POINT{0, 0}, 0};
            ASSERT_TRUE(ZpInput_Post(&m)) << c.name;
        }
        EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0) << c.name << ": the keyboard now has every key up";
        // Posted after the input, this message marks where the reading loop has to stop.
        PostMessageA(window, WM_USER, 0, 0); /* the end of what was typed */
        // Starts as true, so the check that it is false also fails if no O is ever read.
        bool heldAtO = false, heldNowAtO = true;
        MSG m{};
        while (GetMessageA(&m, nullptr, 0, 0) > 0 && m.message != WM_USER) {
            if (m.message == WM_KEYDOWN && m.wParam == 'O') {
                // A negative state means the key is down. GetKeyState goes by the messages read so
                // far, GetAsyncKeyState by the keyboard at this moment.
                heldAtO = GetKeyState(VK_CONTROL) < 0;
                heldNowAtO = GetAsyncKeyState(VK_CONTROL) < 0;
            }
            if (!TranslateAcceleratorA(window, table, &m)) DispatchMessageA(&m);
        }
        EXPECT_EQ(heldAtO, c.controlAtO) << c.name << ": the keys as of the message handled";
        EXPECT_FALSE(heldNowAtO) << c.name << ": the keyboard now";
        // The WM_INITMENU messages that gHeard also holds are left out, as only the commands are
        // compared here.
        std::vector<WPARAM> commands;
        for (const Heard &h : gHeard)
            if (h.message == WM_COMMAND) commands.push_back(h.wParam);
        std::vector<WPARAM> expected;
        if (c.command) expected.push_back(MAKELPARAM(c.command, 1));
        EXPECT_EQ(commands, expected) << c.name;
        EXPECT_EQ(GetKeyState(VK_CONTROL), 0) << c.name << ": all let go once the program read it all";
    }
}

}  // namespace
