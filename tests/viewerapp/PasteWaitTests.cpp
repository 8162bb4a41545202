/*
 * vgview's paste waiting on another program that holds the clipboard, on a
 * screen of 1,024 x 768 pixels: an owner that dies in the middle of its
 * answer ends the wait as it goes, a window resized while a paste waits is
 * drawn at its new size before the wait ends, the key, click or close that
 * ends a wait is handled after the failed paste's box as the user gave it,
 * and a program that takes the clipboard over during the wait ends it, the
 * paste taking what that program gives.
 */
#include "DisplayProcess.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdlib.h>
#include <unistd.h>

namespace {

const char kFormat[] = "Velograph 3D Metafile";

/* How the user asks for a paste: what is done over the viewer, and the keys
 * that choose Paste from the menu it opens, if any. */
struct Asking {
    const char *name;
    const char *action; /* xdotool's, with the pointer over the viewer */
    const char *choose;
};
/* With a model shown, Paste is the popup's third item; with none, the one
 * item offered. */
const Asking kCtrlV{"Ctrl+V", "key ctrl+v", nullptr}, kEditPaste{"Edit > Paste", "key alt+e", "p"},
    kPopupPasteOverAModel{"the popup's Paste", "click 3", "Down Down Down Return"},
    kPopupPaste{"the popup's Paste", "click 3", "Down Return"};

/* The drag that turns the camera, in the viewer's client points. */
const int kDrag[][2] = {{150, 150}, {160, 154}, {170, 158}, {180, 162}, {190, 166}, {200, 170}};

class PasteWait : public Display {
protected:
    /* Another program takes the clipboard, offering the model's bytes and
     * answering as `how` says (vgslowclipboard's data pause); whether it
     * holds the clipboard. */
    bool Offer(const std::string &model, const char *how) {
        unlink(In("owner.log").c_str());
        owner = Launch(VG_SLOW_CLIPBOARD, {kFormat, model, "0", how}, In("owner.log"));
        started.push_back(owner);
        bool owned = false;
        for (double end = Now() + 20; Now() < end && !owned; usleep(20000)) owned = Read(In("owner.log")) == "owned\n";
        return owned;
    }
    /* The failed paste's box, answered; whether it came within `seconds`. */
    bool AnswerFailedPaste(double seconds) {
        std::string box = WaitWindow("^Edit Menu error$", 1, seconds);
        if (box.empty()) return false;
        Keys(box, "Return");
        for (double end = Now() + 5; Now() < end && !Windows("^Edit Menu error$").empty(); usleep(50000)) {
        }
        return true;
    }
    /* Whether the paste's wait cursor shows within `seconds`. */
    bool Waits(double seconds = 10) { return CursorShownWithin(wait, seconds); }
    /* Whether the window shows `expected` within `seconds`. */
    bool Shows(const std::string &window, const std::vector<uint32_t> &expected, double seconds) {
        bool same = false;
        for (double end = Now() + seconds; Now() < end && !same; usleep(100000))
            same = Client(Shot(window, In("shown.png")), kClientWidth, kClientHeight) == expected;
        return same;
    }
    /* The viewer's client area after `step`, as the same window in memory
     * shows it with `scene` read. */
    std::vector<uint32_t> Drawn(const std::string &scene, std::function<void()> step) {
        std::vector<uint32_t> pixels((size_t)kClientWidth * kClientHeight);
        Step([&] {
            step();
            ZpWindow_Composite(vaApp.mainWindow, pixels.data(), kClientWidth * 4, kClientWidth, kClientHeight);
        });
        EXPECT_EQ(AppTest::Run(scene), 0);
        UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
        steps.clear();
        nextStep = 0;
        return pixels;
    }
    void SetUp() override {
        Display::SetUp();
        wait = NamedCursor("wait");
        ASSERT_FALSE(wait.empty()) << "the server tells the cursor it shows";
    }
    void EndEachWaitAndSee(const Asking &asking);
    pid_t owner = 0;
    std::vector<CursorPicture> wait;
};

/* The owner gives its formats at once and, asked for its data, begins to
 * send them in parts and dies before the first: the paste fails as soon as
 * it has gone, its box up at once, by Ctrl+V, from the Edit menu and from
 * the viewer's popup (the toolkit waits half a minute for parts that never
 * come). */
TEST_F(PasteWait, AnOwnerThatDiesInTheMiddleOfItsAnswerEndsThePastesWait) {
    const Asking cases[] = {kCtrlV, kEditPaste, kPopupPaste};
    const std::string model = BoxScene("offered.vgsc");
    for (const Asking &c : cases) {
        SCOPED_TRACE(c.name);
        size_t log = logs;
        pid_t viewer = Start("");
        std::string window = WaitWindow("^Velograph 3D Viewer$");
        ASSERT_FALSE(window.empty()) << Read(In("vgview-" + std::to_string(log) + ".log"));
        ASSERT_TRUE(Offer(model, "die")) << Read(In("owner.log"));
        usleep(300000);
        size_t alone = ShownWindows(viewer);
        Sh("xdotool mousemove --window " + window + " 200 200 " + c.action);
        if (c.choose) {
            ASSERT_TRUE(ChooseFromMenu(viewer, alone, c.choose)) << "the Edit menu opens, and Paste chosen closes it";
        }
        ASSERT_EQ(Finish(owner, 20), 3) << "the owner was asked for its data and died answering\n"
                                        << Read(In("owner.log"));
        double died = Now();
        ASSERT_TRUE(AnswerFailedPaste(45)) << "the failed paste says so";
        EXPECT_LT(Now() - died, 5.0) << "the paste failed " << Now() - died << " s after the owner died";
        Keys(window, "ctrl+q");
        EXPECT_EQ(Finish(viewer, 10), 0) << Read(In("vgview-" + std::to_string(log) + ".log"));
    }
}

/* A paste waits on an owner that never answers for its formats, or one
 * that never gives its data, the wait cursor shown, and the user makes the
 * window larger: before the wait ends, the window shows the model drawn at
 * its new size, as the same window of that size in memory shows it. */
TEST_F(PasteWait, AWindowResizedWhileAPasteWaitsIsDrawnAtItsNewSizeBeforeTheWaitEnds) {
    const int width = 640, height = 520;
    const std::string scene = BoxScene();
    std::vector<uint32_t> expected((size_t)width * height);
    Step([] { MoveWindow(vaApp.mainWindow, 0, 0, width, height, TRUE); });
    Step([&] { ZpWindow_Composite(vaApp.mainWindow, expected.data(), width * 4, width, height); });
    EXPECT_EQ(AppTest::Run(scene), 0);
    UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
    steps.clear();
    nextStep = 0;
    struct Case {
        const char *name;
        bool silent; /* the owner answers nothing; else it gives its formats and never its data */
    };
    for (const Case &c : {Case{"waiting for the formats", true}, Case{"waiting for the data", false}}) {
        SCOPED_TRACE(c.name);
        size_t log = logs;
        pid_t viewer = Start(scene);
        std::string window = WaitWindow("box.vgsc - Velograph 3D Viewer");
        ASSERT_FALSE(window.empty()) << Read(In("vgview-" + std::to_string(log) + ".log"));
        int top = MenuBarHeight(window);
        ASSERT_GT(top, 0);
        std::unique_ptr<SilentClipboardOwner> silent;
        if (c.silent) {
            silent = std::make_unique<SilentClipboardOwner>();
            ASSERT_TRUE(silent->Owns());
        } else {
            ASSERT_TRUE(Offer(scene, "never")) << Read(In("owner.log"));
        }
        usleep(300000);
        Sh("xdotool mousemove --window " + window + " 200 200 key ctrl+v");
        ASSERT_TRUE(CursorShownWithin(wait, 10)) << "the wait cursor while the paste waits";
        Sh("xdotool windowsize " + window + " " + std::to_string(width) + " " + std::to_string(height + top));
        bool drawn = false;
        for (double end = Now() + 10; Now() < end && !drawn; usleep(200000))
            drawn = Client(Shot(window, In("resized.png")), width, height) == expected;
        EXPECT_TRUE(drawn) << "drawn at the new size; the screenshot is " << In("resized.png");
        EXPECT_TRUE(CursorShownWithin(wait, 2)) << "the paste still waits";
        /* A key ends the wait; a paste whose data never came fails. */
        Sh("xdotool key shift");
        if (!c.silent) {
            EXPECT_TRUE(AnswerFailedPaste(10)) << "the failed paste says so";
        }
        Keys(window, "ctrl+q");
        EXPECT_EQ(Finish(viewer, 10), 0) << Read(In("vgview-" + std::to_string(log) + ".log"));
        if (owner) {
            kill(owner, SIGTERM);
            Finish(owner, 5);
            owner = 0;
        }
    }
}

/* What the user does while a paste waits on an owner that gives its
 * formats at once and never its data: each ends the wait, the failed
 * paste's box comes, and once it is answered the input is handled as the
 * user gave it: Ctrl+Q (also with the Q typed over the box that came up
 * while Ctrl was held down) and the window manager's close end the program,
 * Ctrl+O and F1 bring their dialogs, a click on a menu's title opens the
 * menu, and a drag over the viewer turns the camera as the same drag does
 * in memory, its motions merged into the latest as the program takes them
 * together. */
void PasteWait::EndEachWaitAndSee(const Asking &asking) {
    enum class Give { Keys, ChordOverTheBox, Close, TitleClick, Drag };
    enum class Then { Ends, Opens, MenuOpens, Turns };
    struct Input {
        const char *name;
        Give give;
        const char *keys; /* typed, or where on the menu bar the title clicked lies ("x") */
        Then then;
        const char *opens; /* the title of the window that comes */
    };
    const Input inputs[] = {{"Ctrl+Q", Give::Keys, "ctrl+q", Then::Ends, nullptr},
                            {"Ctrl held down as the box comes, Q typed over it", Give::ChordOverTheBox, "q",
                             Then::Ends, nullptr},
                            {"the window manager's close", Give::Close, nullptr, Then::Ends, nullptr},
                            {"Ctrl+O", Give::Keys, "ctrl+o", Then::Opens, "^Open$"},
                            {"F1", Give::Keys, "F1", Then::Opens, "^About Velograph 3D Viewer$"},
                            {"a click on File", Give::TitleClick, "20", Then::MenuOpens, nullptr},
                            {"a click on Help", Give::TitleClick, "380", Then::MenuOpens, nullptr},
                            {"a rotate drag", Give::Drag, nullptr, Then::Turns, nullptr}};
    const std::string scene = BoxScene();
    const std::vector<uint32_t> turned = Drawn(scene, [] {
        HWND window = ViewerWindow();
        SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(kDrag[0][0], kDrag[0][1]));
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kDrag[0][0], kDrag[0][1]));
        SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(kDrag[5][0], kDrag[5][1]));
        SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(kDrag[5][0], kDrag[5][1]));
    });
    for (const Input &input : inputs) {
        SCOPED_TRACE(std::string(asking.name) + ", then " + input.name);
        size_t log = logs;
        pid_t viewer = Start(scene);
        std::string window = WaitWindow("box.vgsc - Velograph 3D Viewer");
        ASSERT_FALSE(window.empty()) << Read(In("vgview-" + std::to_string(log) + ".log"));
        int top = MenuBarHeight(window);
        ASSERT_GT(top, 0);
        ASSERT_TRUE(Offer(scene, "never")) << Read(In("owner.log"));
        usleep(300000);
        size_t alone = ShownWindows(viewer);
        Sh("xdotool mousemove --window " + window + " 200 200 " + asking.action);
        if (asking.choose) {
            ASSERT_TRUE(ChooseFromMenu(viewer, alone, asking.choose)) << "the menu opens, and Paste chosen closes it";
        }
        ASSERT_TRUE(Waits()) << "the wait cursor while the paste waits";
        switch (input.give) {
            case Give::Keys: Sh(std::string("xdotool key ") + input.keys); break;
            case Give::ChordOverTheBox: {
                Sh("xdotool keydown ctrl");
                std::string box = WaitWindow("^Edit Menu error$", 1, 10);
                EXPECT_FALSE(box.empty()) << "the box comes while Ctrl is held down";
                if (!box.empty()) Sh("xdotool mousemove --window " + box + " 20 20 key " + input.keys);
                Sh("xdotool keyup ctrl");
                break;
            }
            case Give::Close: EXPECT_TRUE(CloseAsTheWindowManager(std::stoul(window))); break;
            case Give::TitleClick:
                Sh("xdotool mousemove --window " + window + " " + input.keys + " " + std::to_string(top / 2) +
                   " click 1");
                break;
            case Give::Drag: {
                std::string drag = "xdotool mousemove --window " + window + " " + std::to_string(kDrag[0][0]) + " " +
                                   std::to_string(kDrag[0][1] + top) + " sleep 0.1 mousedown 1";
                for (size_t i = 1; i < sizeof kDrag / sizeof kDrag[0]; ++i)
                    drag += " sleep 0.05 mousemove --window " + window + " " + std::to_string(kDrag[i][0]) + " " +
                            std::to_string(kDrag[i][1] + top);
                drag += " sleep 0.1 mouseup 1";
                ASSERT_TRUE(Sh(drag)) << drag;
                break;
            }
        }
        bool answered = AnswerFailedPaste(10);
        EXPECT_TRUE(answered) << "the failed paste says so";
        if (answered) {
            switch (input.then) {
                case Then::Ends:
                    EXPECT_EQ(Finish(viewer, 10), 0) << "the program ends\n"
                                                     << Read(In("vgview-" + std::to_string(log) + ".log"));
                    break;
                case Then::Opens: {
                    std::string dialog = WaitWindow(input.opens, 1, 10);
                    EXPECT_FALSE(dialog.empty()) << input.opens << " comes after the box";
                    if (!dialog.empty()) Keys(dialog, "Escape");
                    for (double end = Now() + 5; Now() < end && !Windows(input.opens).empty(); usleep(50000)) {
                    }
                    break;
                }
                case Then::MenuOpens: {
                    bool open = false;
                    for (double end = Now() + 10; Now() < end && !open; usleep(20000))
                        open = ShownWindows(viewer) > alone;
                    EXPECT_TRUE(open) << "the menu opens after the box";
                    Sh("xdotool key Escape");
                    for (double end = Now() + 5; Now() < end && ShownWindows(viewer) > alone; usleep(20000)) {
                    }
                    break;
                }
                case Then::Turns:
                    EXPECT_TRUE(Shows(window, turned, 10))
                        << "the camera turned as in memory; the screenshot is " << In("shown.png");
                    break;
            }
        }
        if (input.then != Then::Ends || !answered) {
            Keys(window, "ctrl+q");
            EXPECT_EQ(Finish(viewer, 10), 0) << Read(In("vgview-" + std::to_string(log) + ".log"));
        }
        kill(owner, SIGTERM);
        Finish(owner, 5);
    }
}

TEST_F(PasteWait, TheKeyClickOrCloseThatEndsTheWaitOfCtrlVIsHandledAfterItsBox) { EndEachWaitAndSee(kCtrlV); }

TEST_F(PasteWait, TheKeyClickOrCloseThatEndsTheWaitOfTheEditMenusPasteIsHandledAfterItsBox) {
    EndEachWaitAndSee(kEditPaste);
}

TEST_F(PasteWait, TheKeyClickOrCloseThatEndsTheWaitOfThePopupsPasteIsHandledAfterItsBox) {
    EndEachWaitAndSee(kPopupPasteOverAModel);
}

/* A paste waits for the data of an owner that gives its formats at once
 * and never its data, and another program takes the clipboard over: the
 * wait ends as the holder changes. The new holder is asked for the data,
 * and the paste takes what it gives: its model, shown within moments (or
 * once it answers after a pause of its own, the wait cursor shown until
 * then), or a failure with the box at once where it offers no model. So
 * too where Ctrl+V waits for the formats of an owner that answers nothing,
 * except that a new holder that offers no model leaves Paste greyed, and
 * the shortcut then gives nothing: the wait ends with no box. */
TEST_F(PasteWait, AHolderThatTakesTheClipboardOverEndsAPastesWaitForTheData) {
    const std::string model = BoxScene("offered.vgsc"), other = BoxScene("other.vgsc", 2);
    const std::vector<uint32_t> shown = Drawn(other, [] {});
    struct Case {
        const Asking *asking;
        const char *format; /* the new holder's */
        const char *pause;  /* before it gives its data, in milliseconds */
        bool pastes;
        bool silent; /* the first holder answers nothing, so the paste waits for its formats */
    };
    const Case cases[] = {{&kCtrlV, kFormat, "0", true, false},         {&kEditPaste, kFormat, "0", true, false},
                          {&kPopupPaste, kFormat, "0", true, false},    {&kCtrlV, kFormat, "1500", true, false},
                          {&kCtrlV, "text/plain", "0", false, false},   {&kPopupPaste, "text/plain", "0", false, false},
                          {&kCtrlV, kFormat, "0", true, true},          {&kCtrlV, "text/plain", "0", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.asking->name) + (c.silent ? ", waiting for the formats" : "") +
                     ", the new holder offering " + c.format + " after " + c.pause + " ms");
        size_t log = logs;
        pid_t viewer = Start("");
        std::string window = WaitWindow("^Velograph 3D Viewer$");
        ASSERT_FALSE(window.empty()) << Read(In("vgview-" + std::to_string(log) + ".log"));
        std::unique_ptr<SilentClipboardOwner> silent;
        if (c.silent) {
            silent = std::make_unique<SilentClipboardOwner>();
            ASSERT_TRUE(silent->Owns());
        } else {
            ASSERT_TRUE(Offer(model, "never")) << Read(In("owner.log"));
        }
        usleep(300000);
        size_t alone = ShownWindows(viewer);
        Sh("xdotool mousemove --window " + window + " 200 200 " + c.asking->action);
        if (c.asking->choose) {
            ASSERT_TRUE(ChooseFromMenu(viewer, alone, c.asking->choose))
                << "the menu opens, and Paste chosen closes it";
        }
        ASSERT_TRUE(Waits()) << "the wait cursor while the paste waits";
        unlink(In("holder.log").c_str());
        pid_t holder = Launch(VG_SLOW_CLIPBOARD, {c.format, other, "0", c.pause}, In("holder.log"));
        started.push_back(holder);
        bool owned = false;
        for (double end = Now() + 20; Now() < end && !owned; usleep(20000)) owned = Read(In("holder.log")) == "owned\n";
        ASSERT_TRUE(owned) << Read(In("holder.log"));
        double taken = Now();
        if (atoi(c.pause) > 0) {
            EXPECT_TRUE(Waits(1)) << "the wait cursor while the new holder pauses";
        }
        if (c.pastes) {
            EXPECT_TRUE(Shows(window, shown, 10))
                << "the new holder's model pasted; the screenshot is " << In("shown.png");
            EXPECT_LT(Now() - taken, 5.0 + atoi(c.pause) / 1000.0) << "pasted " << Now() - taken << " s after";
        } else if (c.silent) {
            bool ended = false;
            for (double end = Now() + 5; Now() < end && !ended; usleep(20000)) {
                CursorPicture now = ShownCursor();
                ended = !now.pixels.empty() && std::find(wait.begin(), wait.end(), now) == wait.end();
            }
            EXPECT_TRUE(ended) << "the wait ends";
            EXPECT_TRUE(WaitWindow("^Edit Menu error$", 1, 2).empty()) << "Paste greyed gives nothing, and no box";
        } else {
            EXPECT_TRUE(AnswerFailedPaste(10)) << "the failed paste says so";
            EXPECT_LT(Now() - taken, 5.0) << "the box came " << Now() - taken << " s after";
        }
        Keys(window, "ctrl+q");
        EXPECT_EQ(Finish(viewer, 10), 0) << Read(In("vgview-" + std::to_string(log) + ".log"));
        for (pid_t program : {owner, holder}) {
            if (!program) continue;
            kill(program, SIGTERM);
            Finish(program, 5);
        }
        owner = 0;
    }
}

}  // namespace
