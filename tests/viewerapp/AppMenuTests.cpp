/*
 * The menu state set on every WM_INITMENU, over the viewer's states (empty,
 * a model, a step to undo, the clipboard holding a scene), with each of its
 * failure boxes; and the accelerators over the same states, and typed
 * while the viewer is busy.
 */
#include "AppFixture.h"

#include <map>
#include <set>
#include <string.h>
#include <vector>

namespace {

using AppMenu = AppTest;

// Checks which menu items and keyboard shortcuts are live in each state of the viewer, and which
// boxes appear when a menu update or an edit fails. Prepare brings the running viewer to a state;
// the tests then open the menu bar, send commands or post keys, and compare what the steps copied
// out after Run returns. Several tests start WinMain once per case, so they reset the step list
// and the window class themselves between runs. The shortcut test also replaces the main window's
// procedure for the length of its keys.
const UINT kModelItems[] = {kVaCmdCut, kVaCmdCopy, kVaCmdClear, kVaCmdSaveAs, kVaCmdBackground};

bool Grayed(UINT state) { return (state & MF_GRAYED) != 0; }

enum class Situation { Empty, Model, CanUndo, Clipboard };

/* Brings the viewer to the state the case names (the model is loaded from
 * the command line when the case has one). */
void Prepare(Situation setup) {
    // Needs a model on view: the drag turns it, and that rotation is the step that can be undone.
    if (setup == Situation::CanUndo) AppTest::Drag();
    if (setup == Situation::Clipboard) VgWinViewerCopy(vaApp.viewer);
}

TEST_F(AppMenu, ItemsFollowTheViewersStateOnEveryInitMenu) {
    struct Case {
        const char *name;
        Situation situation;
        bool model, paste, undo;
        const char *undoText;
    };
    const Case cases[] = {
        {"empty", Situation::Empty, false, false, false, "Undo\tCtrl+Z"},
        {"model", Situation::Model, true, false, false, "Undo\tCtrl+Z"},
        {"can undo", Situation::CanUndo, true, false, true, "Undo Rotate\tCtrl+Z"},
        {"clipboard", Situation::Clipboard, true, true, false, "Undo\tCtrl+Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's list still holds the last case's steps and nextStep stands at its end.
        // Both are reset together, so that the next Run starts with the step queued below.
        steps.clear();
        nextStep = 0;
        std::string scene = c.situation == Situation::Empty ? "" : BoxScene();
        std::map<UINT, UINT> states;
        std::string undoText;
        UINT stripCheck = 0, stripUnchecked = 0;
        Step([&] {
            Prepare(c.situation);
            for (UINT id : kModelItems) states[id] = ItemState(id);
            states[kVaCmdPaste] = ItemState(kVaCmdPaste);
            states[kVaCmdUndo] = ItemState(kVaCmdUndo);
            // Reads the text as the ItemState call just above left it, since ItemText does not
            // open the menu.
            undoText = ItemText(kVaCmdUndo);
            stripCheck = ItemState(kVaCmdControlStrip) & MF_CHECKED;
            vaToggleControlStrip(kVgViewerFlagControlStrip);
            stripUnchecked = ItemState(kVaCmdControlStrip) & MF_CHECKED;
        });
        EXPECT_EQ(Run(scene), 0);
        for (UINT id : kModelItems) EXPECT_EQ(Grayed(states[id]), !c.model) << id;
        EXPECT_EQ(Grayed(states[kVaCmdPaste]), !c.paste);
        EXPECT_EQ(Grayed(states[kVaCmdUndo]), !c.undo);
        EXPECT_EQ(undoText, c.undoText);
        EXPECT_EQ(stripCheck, (UINT)MF_CHECKED) << "the strip is on at first";
        EXPECT_EQ(stripUnchecked, 0u) << "and off after the toggle";
        // TearDown does this only after the last case; here the next WinMain must be able to
        // register its class, and the clipboard case must not leave Paste enabled for a case after
        // it.
        UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
        EmptyClipboard();
    }
}

// Stands in for the user at a popup menu and picks command 10001 whatever the menu holds.
UINT ChooseFrontView(HMENU, int, int, HWND, void *) { return 10001; }

TEST_F(AppMenu, FrontViewFromTheCameraButtonWithoutAFileLeavesUndoGreyedAndShowsNoBox) {
    UINT undo = 0;
    std::string undoText;
    ZpMenu_SetChooser(ChooseFrontView, nullptr);
    Step([&] {
        RECT rect{};
        // ASSERT inside a step returns from the step's lambda only; the session goes on and the
        // later steps still run.
        ASSERT_EQ(VgWinViewerGetButtonRect(vaApp.viewer, kVgViewerFlagButtonCamera, &rect), kVgSuccess);
        HWND strip = VgWinViewerGetControlStrip(vaApp.viewer);
        LPARAM at = MAKELPARAM(rect.left + 2, rect.top + 2);
        SendMessageA(strip, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(strip, WM_LBUTTONUP, 0, at);
    });
    // A step of its own, so that anything the click posted has been handled before the menu is
    // read.
    Step([&] {
        undo = ItemState(kVaCmdUndo);
        undoText = ItemText(kVaCmdUndo);
    });
    EXPECT_EQ(Run(), 0);
    // TearDown does not take the chooser away, so it would go on answering the popups of later
    // tests.
    ZpMenu_SetChooser(nullptr, nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes.front().caption << ": " << boxes.front().text;
    EXPECT_TRUE(Grayed(undo)) << "nothing changed, so nothing to undo";
    EXPECT_EQ(undoText, "Undo\tCtrl+Z");
}

TEST_F(AppMenu, EachFailureOfTheMenuStateShowsItsBoxAndLeavesTheUndoItem) {
    struct Case {
        const char *text;
        std::function<void()> inject, undo;
    };
    HMODULE program = GetModuleHandleA(nullptr);
    // Static, so that the case's lambda can use it without a capture and it stays in place while
    // it is the module's table. After a drag the menu needs a string that these two entries do not
    // include.
    static const ZpStringResource kWithout2[] = {{kVaStringTitle, "Velograph 3D Viewer"}, {kVaStringUndo, "Undo\tCtrl+Z"}};
    const Case cases[] = {
        {"GetMenu failed in WM_INITMENU", [] { FailNext(kFailGetMenu); }, [] {}},
        {"VgWinViewerGetUndoString failed in WM_INITMENU", [] { FailNext(kFailGetUndoString); }, [] { AppTest::Drag(); }},
        {"malloc failed in WM_INITMENU", [] { ZpHeap_SetFault(1); }, [] { AppTest::Drag(); }},
        {"LoadString failed in WM_INITMENU",
         [program] { ZpModule_SetStringTable(program, kWithout2, 2); }, [] { AppTest::Drag(); }},
        {"ModifyMenu failed in WM_INITMENU", [] { FailNext(kFailModifyMenu); }, [] {}},
    };
    std::string scene = BoxScene();
    std::vector<std::pair<std::string, std::string>> seen;
    Step([&] {
        /* The program's strings, to put back after the case that takes
         * string 2 away. */
        for (const Case &c : cases) {
            c.undo();
            // Brings the item up to date with the state just prepared, so that any difference
            // found after the failure comes from the failing update.
            ZpMenuBar_Choose(vaApp.mainWindow, 0);
            std::string before = ItemText(kVaCmdUndo);
            boxes.clear();
            // Armed last, after the menu calls above, and followed at once by a direct call of the
            // handler, so that the handler is what meets the failure and not the preparation.
            c.inject();
            vaInitMenu(vaApp.mainWindow);
            std::string text = boxes.empty() ? "(no box)" : boxes[0].caption + ": " + boxes[0].text;
            seen.emplace_back(text, ItemText(kVaCmdUndo) == before ? "kept" : "changed");
            // Disarms a heap fault that was not used up, so that it cannot strike in the next
            // case.
            ZpHeap_SetFault(0);
            vaResources_Install();
        }
    });
    EXPECT_EQ(Run(scene), 0);
    ASSERT_EQ(seen.size(), sizeof cases / sizeof cases[0]);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, std::string("WM_INITMENU error: ") + cases[i].text);
        EXPECT_EQ(seen[i].second, "kept") << cases[i].text;
    }
}

/* The commands the main window receives; they are kept from the program so
 * that no dialog opens. */
std::vector<UINT> gCommands;
WNDPROC gProgramProc;
// Only WM_COMMAND stops here. WM_INITMENU and the rest still reach the program, which matters
// because an accelerator sends no command while its menu item is greyed, and the program does the
// greying.
LRESULT RecordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        gCommands.push_back(LOWORD(wParam));
        return 0;
    }
    return CallWindowProcA(gProgramProc, window, message, wParam, lParam);
}

// One key press and the command it should give. Combinations with Alt, and F10 alone, arrive as
// WM_SYSKEYDOWN, as Windows sends them, so message must agree with alt.
struct Key {
    const char *name;
    UINT message;
    WPARAM key;
    bool control, shift, alt;
    UINT command;
};
// The first key must be one that reaches its command in every situation, since the test starts
// collecting results when it sees the first recorded command.
const Key kKeys[] = {
    {"Ctrl+N", WM_KEYDOWN, 'N', true, false, false, kVaCmdNew},
    {"Ctrl+O", WM_KEYDOWN, 'O', true, false, false, kVaCmdOpen},
    {"Ctrl+S", WM_KEYDOWN, 'S', true, false, false, kVaCmdSaveAs},
    {"Ctrl+Shift+S", WM_KEYDOWN, 'S', true, true, false, kVaCmdSaveAs},
    {"Ctrl+W", WM_KEYDOWN, 'W', true, false, false, kVaCmdClose},
    {"Ctrl+Q", WM_KEYDOWN, 'Q', true, false, false, kVaCmdClose},
    {"Ctrl+Z", WM_KEYDOWN, 'Z', true, false, false, kVaCmdUndo},
    {"Ctrl+X", WM_KEYDOWN, 'X', true, false, false, kVaCmdCut},
    {"Ctrl+C", WM_KEYDOWN, 'C', true, false, false, kVaCmdCopy},
    {"Ctrl+V", WM_KEYDOWN, 'V', true, false, false, kVaCmdPaste},
    {"F1", WM_KEYDOWN, VK_F1, false, false, false, kVaCmdAbout},
    {"Alt+/", WM_SYSKEYDOWN, VK_OEM_2, false, false, true, kVaCmdAbout},
    {"Alt+?", WM_SYSKEYDOWN, VK_OEM_2, false, true, true, kVaCmdAbout},
    {"F10", WM_SYSKEYDOWN, VK_F10, false, false, false, kVaCmdNothingF10},
    {"Space", WM_KEYDOWN, VK_SPACE, false, false, false, kVaCmdNothingSpace},
};

/* Presses the key on the viewer window, through the program's loop. */
void Press(const Key &key) {
    // All three modifiers are set for each key, so none is left down from the one before. They are
    // not released here, because the key is only posted and the loop looks at them after this
    // function has returned.
    ZpKeyboard_SetKey(VK_CONTROL, key.control);
    ZpKeyboard_SetKey(VK_SHIFT, key.shift);
    ZpKeyboard_SetKey(VK_MENU, key.alt);
    PostMessageA(AppTest::ViewerWindow(), key.message, key.key, 0);
}

TEST_F(AppMenu, AcceleratorsReachTheirCommandsWhereTheItemIsEnabled) {
    struct Case {
        const char *name;
        Situation situation;
        std::set<UINT> reached; /* of the menu's commands */
    };
    // Each set builds on the one before: four commands need no model, a model adds Save As, Cut
    // and Copy, and a step to undo or a scene on the clipboard adds one more.
    const std::set<UINT> always = {kVaCmdNew, kVaCmdOpen, kVaCmdClose, kVaCmdAbout};
    std::set<UINT> model = always;
    model.insert({kVaCmdSaveAs, kVaCmdCut, kVaCmdCopy});
    std::set<UINT> undo = model, clipboard = model;
    undo.insert(kVaCmdUndo);
    clipboard.insert(kVaCmdPaste);
    const Case cases[] = {{"empty", Situation::Empty, always},
                          {"model", Situation::Model, model},
                          {"can undo", Situation::CanUndo, undo},
                          {"clipboard", Situation::Clipboard, clipboard}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        steps.clear();
        nextStep = 0;
        std::string scene = c.situation == Situation::Empty ? "" : BoxScene();
        std::vector<std::vector<UINT>> got;
        Step([&] {
            Prepare(c.situation);
            gProgramProc = (WNDPROC)SetWindowLongPtrA(vaApp.mainWindow, GWL_WNDPROC, (LONG_PTR)RecordCommands);
        });
        for (const Key &key : kKeys) {
            Step([&key, &got] {
                // The key pressed by one step is handled only after that step returns, so each
                // step collects the commands of the key before it. The first step finds nothing
                // and adds nothing; the fourteen after it and the closing step give one entry for
                // each of the fifteen keys.
                if (!got.empty() || gCommands.size()) got.push_back(gCommands);
                gCommands.clear();
                Press(key);
            });
        }
        Step([&] {
            got.push_back(gCommands);
            gCommands.clear();
            ZpKeyboard_SetKey(VK_CONTROL, FALSE);
            ZpKeyboard_SetKey(VK_SHIFT, FALSE);
            ZpKeyboard_SetKey(VK_MENU, FALSE);
            // Needed for the session to end: once the steps are spent the fixture posts the close
            // command, which RecordCommands would swallow.
            SetWindowLongPtrA(vaApp.mainWindow, GWL_WNDPROC, (LONG_PTR)gProgramProc);
        });
        gCommands.clear();
        EXPECT_EQ(Run(scene), 0);
        ASSERT_EQ(got.size(), sizeof kKeys / sizeof kKeys[0]);
        for (size_t i = 0; i < got.size(); ++i) {
            const Key &key = kKeys[i];
            bool menuCommand = key.command != kVaCmdNothingF10 && key.command != kVaCmdNothingSpace;
            std::vector<UINT> expected;
            // The two commands that belong to no menu item arrive in every situation. The whole
            // list is compared, so a command sent twice fails just as a missing one does.
            if (!menuCommand || c.reached.count(key.command)) expected.push_back(key.command);
            EXPECT_EQ(got[i], expected) << key.name;
        }
        UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
        EmptyClipboard();
    }
}

TEST_F(AppMenu, EachEditFailureShowsItsBox) {
    struct Case {
        UINT command;
        VaFailure failure;
        const char *text;
    };
    const Case cases[] = {{kVaCmdCut, kFailCut, "VgWinViewerCut failed"},
                          {kVaCmdCopy, kFailCopy, "VgWinViewerCopy failed"},
                          {kVaCmdPaste, kFailPaste, "VgWinViewerPaste failed"},
                          {kVaCmdClear, kFailClear, "VgWinViewerClear failed"},
                          {kVaCmdUndo, kFailUndo, "VgWinViewerUndo failed"}};
    std::string scene = BoxScene();
    std::vector<std::string> seen;
    std::string title;
    Step([&] {
        // The drag gives Undo something to undo and the copy gives Paste something to paste, so
        // all five items are enabled. As each edit is made to fail, the model is still there for
        // the next.
        Drag();
        VgWinViewerCopy(vaApp.viewer);
        for (const Case &c : cases) {
            ASSERT_FALSE(ItemState(c.command) & MF_GRAYED) << c.text;
            boxes.clear();
            FailNext(c.failure);
            SendMessageA(vaApp.mainWindow, WM_COMMAND, c.command, 0);
            seen.push_back(boxes.empty() ? "(none)" : boxes[0].caption + ": " + boxes[0].text);
        }
        title = Title();
    });
    EXPECT_EQ(Run(scene), 0);
    ASSERT_EQ(seen.size(), sizeof cases / sizeof cases[0]);
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], std::string("Edit Menu error: ") + cases[i].text);
    EXPECT_EQ(title, "box.vgsc - Velograph 3D Viewer") << "a failed Clear keeps the title";
}

UINT ChoosePaste(HMENU, int, int, HWND, void *) { return kVaViewerCmdPaste; }

/* A paste that fails says so in the same boxes whether the Edit menu or
 * the viewer's popup asked for it: a paste the viewer refuses, and one of
 * bytes on the clipboard that are no scene. */
TEST_F(AppMenu, APasteThatFailsShowsTheSameBoxesFromThePopupAsFromTheEditMenu) {
    struct Failure {
        const char *name;
        bool refused; /* the viewer refuses the paste; else the bytes read are no scene */
    };
    struct Way {
        const char *name;
        bool popup;
    };
    const Failure failures[] = {{"refused", true}, {"no scene", false}};
    const Way ways[] = {{"Edit > Paste", false}, {"the popup's Paste", true}};
    std::string scene = BoxScene();
    std::map<std::string, std::vector<std::string>> seen;
    ZpMenu_SetChooser(ChoosePaste, nullptr);
    Step([&] {
        for (const Failure &f : failures)
            for (const Way &w : ways) {
                const char text[] = "no scene";
                HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
                memcpy(GlobalLock(memory), text, sizeof text);
                GlobalUnlock(memory);
                ASSERT_TRUE(OpenClipboard(nullptr));
                ::EmptyClipboard();
                // The bytes carry the name of the viewer's own format, so the paste is tried and
                // fails only when they are read. The clipboard takes over the memory, which is why
                // it is not freed here and is allocated anew in each round.
                SetClipboardData(RegisterClipboardFormatA("Velograph 3D Metafile"), memory);
                CloseClipboard();
                boxes.clear();
                // A refused paste returns before the viewer looks at the bytes, so it gives one
                // box. Otherwise the unreadable scene is reported first and the failed paste
                // second, which makes two.
                if (f.refused) FailNext(kFailPaste);
                if (w.popup)
                    SendMessageA(ViewerWindow(), WM_CONTEXTMENU, (WPARAM)ViewerWindow(), MAKELPARAM(100, 100));
                else
                    SendMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdPaste, 0);
                std::vector<std::string> &texts = seen[std::string(f.name) + ", " + w.name];
                for (const Box &b : boxes) texts.push_back(b.caption + ": " + b.text);
            }
    });
    EXPECT_EQ(Run(scene), 0);
    ZpMenu_SetChooser(nullptr, nullptr);
    for (const Failure &f : failures) {
        SCOPED_TRACE(f.name);
        const std::vector<std::string> &menu = seen[std::string(f.name) + ", Edit > Paste"];
        ASSERT_FALSE(menu.empty()) << "the Edit menu's Paste shows a box";
        EXPECT_EQ(menu.back(), "Edit Menu error: VgWinViewerPaste failed");
        EXPECT_EQ(menu.size(), f.refused ? 1u : 2u) << "a file that is no scene is said first";
        EXPECT_EQ(seen[std::string(f.name) + ", the popup's Paste"], menu) << "the popup's Paste shows the same boxes";
    }
}

/* Another program copies after a Cut: Undo has nothing to paste back and
 * is done without a box, the viewer left empty and the step spent. */
TEST_F(AppMenu, UndoOfACutAfterAnotherProgramCopiedShowsNoBoxAndLeavesTheViewerEmpty) {
    std::string scene = BoxScene();
    // The starting values are the opposite of what is expected, so a step that did not run fails
    // the checks.
    uint32_t cut = 0, undone = 1;
    UINT undoItem = 0;
    std::vector<std::string> texts;
    Step([&] {
        SendMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdCut, 0);
        cut = State();
        const char text[] = "copied elsewhere";
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
        memcpy(GlobalLock(memory), text, sizeof text);
        GlobalUnlock(memory);
        ASSERT_TRUE(OpenClipboard(nullptr));
        ::EmptyClipboard();
        // The cut scene went when the clipboard was emptied; with another format in its place Undo
        // finds nothing it can paste.
        SetClipboardData(RegisterClipboardFormatA("text/plain;charset=utf-8"), memory);
        CloseClipboard();
        boxes.clear();
        SendMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdUndo, 0);
        for (const Box &b : boxes) texts.push_back(b.caption + ": " + b.text);
        undone = State();
        undoItem = ItemState(kVaCmdUndo);
    });
    EXPECT_EQ(Run(scene), 0);
    // The whole state is compared, not one bit, so this also shows that the model is gone after
    // the cut.
    EXPECT_EQ(cut, (uint32_t)kVgViewerStateCanUndo) << "the cut left one step to undo";
    EXPECT_EQ(texts, std::vector<std::string>{}) << "no box";
    EXPECT_EQ(undone, 0u) << "empty, the step spent";
    EXPECT_TRUE(Grayed(undoItem)) << "nothing more to undo";
}

/* The numbers of the camera of the viewer's view. */
std::vector<float> ViewCamera() {
    // Starts as zeros, so a view without a camera gives a list of zeros. VgView_GetCamera hands
    // over a reference, which is given back once the numbers are copied.
    TVgViewAngleAspectCameraData data{};
    TVgObject camera = nullptr;
    VgView_GetCamera(VgWinViewerGetView(vaApp.viewer), &camera);
    if (camera) {
        VgViewAngleAspectCamera_GetData(camera, &data);
        VgObject_Dispose(camera);
    }
    static_assert(sizeof data % sizeof(float) == 0, "a camera's data are floats");
    std::vector<float> numbers(sizeof data / sizeof(float));
    memcpy(numbers.data(), &data, sizeof data);
    return numbers;
}

/* An arrow key and at once a shortcut, all typed before the program reads
 * any of it (it is drawing the step before): Ctrl is long let go when the
 * shortcut's key is read, and the shortcut still reaches its command. */
TEST_F(AppMenu, AShortcutTypedRightAfterAnArrowKeyReachesItsCommand) {
    struct Case {
        const char *name;
        WPARAM key;
        bool closes; /* else it undoes the arrow's step */
    };
    const Case cases[] = {{"Left, Ctrl+Z", 'Z', false}, {"Left, Ctrl+Q", 'Q', true}};
    std::string scene = BoxScene();
    for (const Case &c : cases) {
        steps.clear();
        nextStep = 0;
        std::vector<float> before, after;
        bool ran = false;
        uint32_t state = 0;
        // All six messages are queued in this one step, so the loop reads none of them until the
        // last, the release of Ctrl, is already waiting.
        Step([&] {
            before = ViewCamera();
            const std::pair<UINT, WPARAM> typed[] = {{WM_KEYDOWN, VK_LEFT},   {WM_KEYUP, VK_LEFT},
                                                     {WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, c.key},
                                                     {WM_KEYUP, c.key},        {WM_KEYUP, VK_CONTROL}};
            for (const auto &t : typed) {
                // The fourth member is lParam, whose low word is the repeat count: one press.
                MSG m{ViewerWindow(), t.first, t.second, 1, 0, POINT{0, 0}, 0};
                ZpInput_Post(&m);
            }
        });
        // Runs when the typed keys have all been handled. Ctrl+Q closes the main window first, and
        // without it Idle has no further step to give, so ran stays false for that case.
        Step([&] {
            ran = true;
            after = ViewCamera();
            state = State();
        });
        EXPECT_EQ(Run(scene), 0) << c.name;
        UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
        if (c.closes) {
            EXPECT_FALSE(ran) << c.name << ": the program ended";
            continue;
        }
        ASSERT_TRUE(ran) << c.name;
        // Compared exactly: undoing puts the camera's former numbers back, where turning the view
        // the other way could leave rounding differences.
        EXPECT_EQ(after, before) << c.name << ": the arrow's step is undone";
        EXPECT_FALSE(state & kVgViewerStateCanUndo) << c.name;
    }
}

}  // namespace
