/*
 * vgview on an X display (Xvfb), driven as a person would with xdotool and
 * XTest: the menu bar and the viewer, strip included, pixel for pixel as the
 * program draws them in memory; a drag turning the camera as the same drag
 * in memory does; Ctrl+O with a typed path; Ctrl+N; Ctrl+W; the file
 * dialogs' size; the clipboard across processes and to xclip; a paste
 * from a clipboard owner slower than a menu waits, by Ctrl+V, the Edit
 * menu and the popup menu, and a menu opened over one that never answers,
 * or a click after each edit command against it, is answered at once; a
 * file dragged from a GTK window, onto the
 * waiting program and onto one busy reading; the camera menu's Front View
 * with no file, then Edit; the picture after Open with no input after it;
 * Escape on the About box; icon 102 on the main window and its dialogs,
 * which are transient for it and come up over it; vgview started one after
 * another on one display; the window at a pixel's size; Ctrl+Q typed while
 * a large scene is being drawn; the window on the screen as drawn while a
 * large scene is read; a menu's title clicked and Escape typed while a
 * large scene is read or a camera step drawn; the wait cursor during a
 * read; a right click and the input after it during a read; a tooltip over
 * each button of the strip. With the display open in the test's own
 * process: the colour dialog's palette and editor, a box raised while a
 * menu opens, the About box's icon and its paths shown whole, a dialog
 * item and a window title as long as the longest path, and the first
 * opening of Edit as wide as its new Undo text.
 */
#include "AppFixture.h"
#include "DisplayLook.h"
#include "DisplayProcess.h"
#include "SphereMesh.h"
#include "XProbe.h"
#include "../viewer/ViewerFixture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <fcntl.h>
#include <memory>
#include <set>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

/* The client area of the main window at its first size. */
std::vector<uint32_t> Client(const Picture &picture) { return Client(picture, kClientWidth, kClientHeight); }

/* The strip's six buttons in order, with their tooltips' texts. */
struct StripButton {
    uint32_t flag;
    const char *text;
};
const StripButton kStripButtons[] = {{kVgViewerFlagButtonCamera, "Camera Viewpoint"},
                                     {kVgViewerFlagButtonDolly, "Move in-out"},
                                     {kVgViewerFlagButtonRotate, "Rotate"},
                                     {kVgViewerFlagButtonZoom, "Zoom"},
                                     {kVgViewerFlagButtonPan, "Move up-down-left-right"},
                                     {kVgViewerFlagButtonReset, "Reset"}};

/* vgview's read of a file held by the test: the program is busy in its
 * read, its input unread and its other threads running, until the test
 * lets the read go, so it is busy for as long as the test needs, however
 * fast or slow the machine. */
class HeldRead {
public:
    HeldRead(const std::string &file, const std::string &folder) : file(file), until(folder + "/read-may-go") {
        unlink(until.c_str());
        unlink((until + ".waiting").c_str());
    }
    /* What vgview is started with. */
    std::vector<std::string> Environment() const {
        const char *asan = getenv("ASAN_OPTIONS");
        /* Under the sanitizers the preloaded library comes before their
         * own, which they allow when told. */
        return {
            std::string("LD_PRELOAD=") + VG_HOLD_READ, "VG_TEST_HOLD_READ=" + file, "VG_TEST_HOLD_UNTIL=" + until,
            std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"};
    }
    /* Whether the program has come to its read and waits in it. */
    bool Waiting(double seconds = 45) const {
        for (double end = Now() + seconds; Now() < end; usleep(20000))
            if (access((until + ".waiting").c_str(), F_OK) == 0) return true;
        return false;
    }
    void Release() const { AppTest::WriteText(until, ""); }
    const std::string file;

private:
    const std::string until;
};

TEST_F(Display, TheWindowShowsItsMenuBarAndTheViewerAsDrawnInMemory) {
    std::string scene = BoxScene();
    std::vector<uint32_t> expected(kClientWidth * kClientHeight);
    Step([&] {
        UpdateWindow(vaApp.mainWindow);
        ZpWindow_Composite(vaApp.mainWindow, expected.data(), kClientWidth * 4, kClientWidth, kClientHeight);
    });
    EXPECT_EQ(AppTest::Run(scene), 0);
    UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));

    pid_t viewer = Start(scene);
    std::string window = WaitWindow("box.vgsc - Velograph 3D Viewer");
    ASSERT_FALSE(window.empty()) << Read(In("vgview-0.log"));
    Picture shot;
    bool same = false;
    for (double end = Now() + 10; Now() < end && !same; usleep(100000)) {
        shot = Shot(window, Kept("screen.png"));
        same = Client(shot) == expected;
    }
    EXPECT_TRUE(same) << "the client area equals the composite in memory; the screenshot is " << Kept("screen.png");
    ASSERT_GT(shot.height, kClientHeight) << "a menu bar above the client area";
    std::set<uint32_t> barColours(shot.pixels.begin(), shot.pixels.begin() + (shot.height - kClientHeight) * shot.width);
    EXPECT_GT(barColours.size(), 2u) << "the menu bar shows its texts";
    uint32_t strip = expected[(size_t)(kClientHeight - 14) * kClientWidth + 2];
    EXPECT_EQ(strip & 0xFFFFFF, 0xD4D0C8u) << "the strip's face at its left end, in the composite and so on the screen";
    Keys(window, "ctrl+w");
    EXPECT_EQ(Finish(viewer), 0) << "Ctrl+W closes the window and ends the program\n" << Read(In("vgview-0.log"));
}

TEST_F(Display, ADragTurnsTheCameraAsTheSameDragInMemory) {
    std::string scene = BoxScene();
    const int path[][2] = {{150, 150}, {160, 154}, {170, 158}, {180, 162}, {190, 166}, {200, 170}};
    std::string expected = InMemory(scene, [&] {
        HWND window = ViewerWindow();
        SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(path[0][0], path[0][1]));
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(path[0][0], path[0][1]));
        for (size_t i = 1; i < sizeof path / sizeof path[0]; ++i)
            SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(path[i][0], path[i][1]));
        SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(path[5][0], path[5][1]));
    });
    ASSERT_FALSE(expected.empty());

    pid_t viewer = Start(scene);
    std::string window = WaitWindow("box.vgsc - Velograph 3D Viewer");
    ASSERT_FALSE(window.empty());
    int top = MenuBarHeight(window);
    ASSERT_GT(top, 0);
    /* Each motion once the window shows the one before drawn: the program
     * takes them one by one as the drag in memory does, however busy the
     * machine (motions that wait for it merge into the latest). */
    auto at = [&](size_t i) {
        return "mousemove --window " + window + " " + std::to_string(path[i][0]) + " " + std::to_string(path[i][1] + top);
    };
    ASSERT_TRUE(Sh("xdotool " + at(0)));
    std::vector<uint32_t> shown = SettledClient(window, kClientWidth, kClientHeight, In("drag.png"));
    ASSERT_FALSE(shown.empty()) << "the window drawn before the drag";
    ASSERT_TRUE(Sh("xdotool mousedown 1"));
    shown = SettledClient(window, kClientWidth, kClientHeight, In("drag.png"), shown);
    ASSERT_FALSE(shown.empty()) << "the rotation's circle drawn as the drag begins";
    for (size_t i = 1; i < sizeof path / sizeof path[0]; ++i) {
        ASSERT_TRUE(Sh("xdotool " + at(i)));
        shown = SettledClient(window, kClientWidth, kClientHeight, In("drag.png"), shown);
        ASSERT_FALSE(shown.empty()) << "motion " << i << " drawn";
    }
    ASSERT_TRUE(Sh("xdotool mouseup 1"));
    std::string saved = In("dragged.vgsc");
    Keys(window, "ctrl+s");
    std::string dialog = WaitWindow("^Save As$");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+S opens the Save As dialog";
    EXPECT_EQ(SettledSize(dialog), "760x520") << "the size the backend gives it, not the toolkit's own";
    Sh("xdotool mousemove --window " + dialog + " 300 20 key --delay 20 ctrl+a type --delay 0 " + Quoted(saved));
    usleep(300000);
    Sh("xdotool key Return");
    EXPECT_FALSE(WaitWindow("dragged.vgsc - Velograph 3D Viewer").empty()) << "saved under its name";
    EXPECT_EQ(Read(saved), expected) << "the camera the drag left, byte for byte";
    Keys(window, "ctrl+w");
    EXPECT_EQ(Finish(viewer), 0);
}

TEST_F(Display, CtrlOWithATypedPathOpensTheFileAndCtrlNBringsASecondWindow) {
    std::string scene = BoxScene("typed.vgsc");
    pid_t viewer = Start("");
    std::string window = WaitWindow("^Velograph 3D Viewer$");
    ASSERT_FALSE(window.empty());
    Keys(window, "ctrl+o");
    std::string dialog = WaitWindow("^Open$");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+O opens the Open dialog";
    EXPECT_EQ(SettledSize(dialog), "760x520") << "the size the backend gives it, not the toolkit's own";
    /* Typed at once: the entry's completion, which runs as the folder
     * loads, then finds the whole name typed. */
    Sh("xdotool mousemove --window " + dialog + " 300 20 type --delay 0 " + Quoted(scene));
    usleep(500000);
    Sh("xdotool key Return");
    EXPECT_FALSE(WaitWindow("typed.vgsc - Velograph 3D Viewer").empty()) << "the title follows the file";

    Keys(window, "ctrl+n");
    std::string second = WaitWindow("^Velograph 3D Viewer$");
    ASSERT_FALSE(second.empty()) << "a second instance";
    int pid = atoi(Output("xdotool getwindowpid " + second).c_str());
    EXPECT_NE(pid, viewer) << "in a process of its own";
    EXPECT_GT(pid, 0);
    if (pid > 0) kill(pid, SIGTERM);
    for (double end = Now() + 5; Now() < end && !Windows("^Velograph 3D Viewer$").empty(); usleep(50000)) {
    }
    Keys(window, "ctrl+w");
    EXPECT_EQ(Finish(viewer), 0);
}

TEST_F(Display, CopyPastesInAnotherProcessAndXclipReadsTheSameBytes) {
    std::string scene = BoxScene();
    std::string copied;
    Step([&] {
        VgWinViewerCopy(vaApp.viewer);
        OpenClipboard(nullptr);
        HGLOBAL data = (HGLOBAL)GetClipboardData(RegisterClipboardFormatA("Velograph 3D Metafile"));
        if (data) copied.assign(static_cast<const char *>(GlobalLock(data)), GlobalSize(data));
        if (data) GlobalUnlock(data);
        CloseClipboard();
    });
    EXPECT_EQ(AppTest::Run(scene), 0);
    UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
    ASSERT_FALSE(copied.empty());

    pid_t copier = Start(scene);
    std::string source = WaitWindow("box.vgsc - Velograph 3D Viewer");
    ASSERT_FALSE(source.empty());
    usleep(300000);
    /* On a busy machine the window may take the keys late, or miss them
     * while it maps: the copy is asked again until the clipboard holds it. */
    std::string file = In("xclip.vgsc");
    for (double end = Now() + 10; Now() < end; usleep(500000)) {
        Keys(source, "ctrl+c");
        usleep(500000);
        Sh("xclip -selection clipboard -t 'Velograph 3D Metafile' -o > " + Quoted(file) + " 2>/dev/null");
        if (Read(file) == copied) break;
    }
    EXPECT_EQ(Read(file), copied) << "the clipboard target is the format's name";

    pid_t paster = Start("");
    std::string target = WaitWindow("^Velograph 3D Viewer$");
    ASSERT_FALSE(target.empty());
    Sh("xdotool windowmove " + target + " 500 0");
    usleep(300000);
    Picture before = Shot(target, In("before.png"));
    Keys(target, "ctrl+v");
    bool shown = false;
    for (double end = Now() + 10; Now() < end && !shown; usleep(100000)) {
        Picture after = Shot(target, In("after.png"));
        shown = !Client(after).empty() && Client(after) != Client(before);
    }
    EXPECT_TRUE(shown) << "the pasted model is drawn";
    EXPECT_EQ(waitpid(copier, nullptr, WNOHANG), 0) << "the copier still runs";
    Keys(target, "ctrl+w");
    EXPECT_EQ(Finish(paster), 0);
    Keys(source, "ctrl+w");
    EXPECT_EQ(Finish(copier), 0);
}

/* A file dragged from a GTK window, as a file manager offers one, opens
 * when dropped on the program waiting for input, and when dropped while the
 * program is busy reading another file: that drop is taken once the read
 * is done, and the title names the file dropped. */
TEST_F(Display, AFileDraggedFromAGtkWindowOpens) {
    struct Case {
        const char *name;
        bool busy; /* dropped while the program reads the file it was started with */
    };
    const Case cases[] = {{"dropped on the waiting program", false}, {"dropped while a read is under way", true}};
    std::string scene = BoxScene("dropped.vgsc");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HeldRead held(BoxScene("first.vgsc"), folder);
        size_t log = logs;
        pid_t viewer = c.busy ? Start(held.file, held.Environment()) : Start("");
        std::string window = WaitWindow("^Velograph 3D Viewer$");
        ASSERT_FALSE(window.empty());
        if (c.busy) {
            ASSERT_TRUE(held.Waiting()) << "the program reads the file";
        }
        pid_t source = Launch(VG_DRAG_SOURCE, {scene}, In("source.log"));
        started.push_back(source);
        std::string from = WaitWindow("^drag source$");
        ASSERT_FALSE(from.empty());
        usleep(300000);
        std::string drag = "xdotool mousemove --window " + from + " 40 30 sleep 0.2 mousedown 1";
        for (int step = 1; step <= 12; ++step)
            drag += " sleep 0.05 mousemove_relative -- -" + std::to_string(step == 1 ? 10 : 40) + " 15";
        drag += " sleep 0.05 mousemove --window " + window + " 200 200 sleep 0.3 mousemove --window " + window +
                " 205 205 sleep 0.3 mouseup 1";
        ASSERT_TRUE(Sh(drag)) << drag;
        if (c.busy) {
            EXPECT_EQ(Output("xdotool getwindowname " + window), "Velograph 3D Viewer") << "dropped during the read";
            held.Release();
        }
        EXPECT_FALSE(WaitWindow("dropped.vgsc - Velograph 3D Viewer", 1, 60).empty())
            << Read(In("vgview-" + std::to_string(log) + ".log"));
        Keys(window, "ctrl+w");
        EXPECT_EQ(Finish(viewer), 0);
        kill(source, SIGKILL);
        waitpid(source, nullptr, 0);
        started.erase(std::remove(started.begin(), started.end(), source), started.end());
    }
}

TEST_F(Display, FrontViewFromTheCameraMenuWithNoFileThenEditLeavesTheProgramRunning) {
    /* Where the camera button lies in the main window's client area. */
    POINT button{0, 0};
    Step([&] {
        RECT rect{};
        ASSERT_EQ(VgWinViewerGetButtonRect(vaApp.viewer, kVgViewerFlagButtonCamera, &rect), kVgSuccess);
        button = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(VgWinViewerGetControlStrip(vaApp.viewer), &button);
        ScreenToClient(vaApp.mainWindow, &button);
    });
    EXPECT_EQ(AppTest::Run(), 0);
    UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
    ASSERT_GT(button.y, 0);

    pid_t viewer = Start("");
    std::string window = WaitWindow("^Velograph 3D Viewer$");
    ASSERT_FALSE(window.empty());
    int top = MenuBarHeight(window);
    ASSERT_GT(top, 0);
    usleep(300000);
    /* The camera menu: its second item is Front View. */
    Sh("xdotool mousemove --window " + window + " " + std::to_string(button.x) + " " + std::to_string(button.y + top) +
       " sleep 0.2 click 1 sleep 0.5 key --delay 100 Down Down Return");
    usleep(500000);
    /* The Edit menu opens; a box it raised would come up over it. */
    Sh("xdotool mousemove --window " + window + " 200 200 sleep 0.1 key --delay 100 alt+e");
    usleep(1000000);
    std::vector<std::string> raised = Windows("WM_INITMENU error");
    EXPECT_TRUE(raised.empty()) << "no box: the front view of no model changed nothing to undo";
    /* Whatever came up is closed as a user would; the program lives on. */
    for (const std::string &box : raised) Sh("xdotool windowactivate --sync " + box + " key Return");
    usleep(500000);
    Sh("xdotool key Escape");
    usleep(300000);
    EXPECT_EQ(waitpid(viewer, nullptr, WNOHANG), 0) << "the program still runs\n" << Read(In("vgview-0.log"));
    Keys(window, "ctrl+w");
    EXPECT_EQ(Finish(viewer), 0) << Read(In("vgview-0.log"));
}

TEST_F(Display, OpenShowsTheNewPictureRightAfterTheCommand) {
    std::string scene = BoxScene("opened.vgsc", 3);
    std::vector<uint32_t> expected(kClientWidth * kClientHeight);
    Answer(IDOK, scene);
    Step([&] { PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdOpen, 0); });
    Step([&] {
        InvalidateRect(VgWinViewerGetWindow(vaApp.viewer), nullptr, FALSE);
        UpdateWindow(VgWinViewerGetWindow(vaApp.viewer));
        ZpWindow_Composite(vaApp.mainWindow, expected.data(), kClientWidth * 4, kClientWidth, kClientHeight);
    });
    EXPECT_EQ(AppTest::Run(), 0);
    UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));

    pid_t viewer = Start("");
    std::string window = WaitWindow("^Velograph 3D Viewer$");
    ASSERT_FALSE(window.empty());
    usleep(300000);
    std::vector<uint32_t> empty = Client(Shot(window, In("empty.png")));
    ASSERT_FALSE(empty.empty());
    EXPECT_NE(empty, expected);
    Keys(window, "ctrl+o");
    std::string dialog = WaitWindow("^Open$");
    ASSERT_FALSE(dialog.empty());
    usleep(1000000);
    Sh("xdotool mousemove --window " + dialog + " 300 20 type --delay 0 " + Quoted(scene));
    usleep(500000);
    Sh("xdotool key Return");
    ASSERT_FALSE(WaitWindow("opened.vgsc - Velograph 3D Viewer").empty());
    /* No key, drag or resize follows: the picture comes by itself. */
    bool same = false;
    for (double end = Now() + 3; Now() < end && !same; usleep(100000))
        same = Client(Shot(window, Kept("screen.png"))) == expected;
    EXPECT_TRUE(same) << "the opened scene shows as drawn in memory; the screenshot is " << Kept("screen.png");
    Keys(window, "ctrl+w");
    EXPECT_EQ(Finish(viewer), 0);
}

TEST_F(Display, EscapeClosesTheAboutBoxOnceWithNoToolkitCritical) {
    pid_t viewer = Start("");
    std::string window = WaitWindow("^Velograph 3D Viewer$");
    ASSERT_FALSE(window.empty());
    usleep(300000);
    for (int round = 0; round < 2; ++round) {
        Keys(window, "F1");
        std::string about = WaitWindow("^About Velograph 3D Viewer$");
        ASSERT_FALSE(about.empty()) << "F1 opens the About box";
        usleep(300000);
        Sh("xdotool windowactivate --sync " + about + " 2>/dev/null; xdotool key Escape");
        for (double end = Now() + 5; Now() < end && !Windows("^About Velograph 3D Viewer$").empty(); usleep(50000)) {
        }
        EXPECT_TRUE(Windows("^About Velograph 3D Viewer$").empty()) << "Escape closes it";
    }
    Keys(window, "ctrl+w");
    EXPECT_EQ(Finish(viewer), 0);
    std::string log = Read(In("vgview-0.log"));
    EXPECT_EQ(log.find("CRITICAL"), std::string::npos) << log;
}

/* Icon 102 as a window manager reads it from _NET_WM_ICON: width, height,
 * then each pixel as opaque ARGB. */
std::vector<unsigned long> Icon102Property() {
    const DWORD *pixels = nullptr;
    LONG width = 0, height = 0;
    POINT hot;
    std::vector<unsigned long> icon;
    if (!ZpCursor_GetImage(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kVaIcon)), &pixels, &width, &height,
                           &hot))
        return icon;
    icon = {(unsigned long)width, (unsigned long)height};
    for (LONG i = 0; i < width * height; ++i) icon.push_back(0xFF000000ul | pixels[i]);
    return icon;
}

/* A window's _NET_WM_ICON as xprop reads it, in numbers. */
std::vector<unsigned long> IconProperty(const std::string &window) {
    std::string text = Output("xprop -id " + window + " -notype -f _NET_WM_ICON 32c _NET_WM_ICON 2>/dev/null");
    std::vector<unsigned long> values;
    size_t at = text.find('=');
    for (const char *c = at == std::string::npos ? "" : text.c_str() + at + 1; *c;) {
        char *end = nullptr;
        unsigned long value = strtoul(c, &end, 10);
        if (end == c) break;
        values.push_back(value);
        c = end + strspn(end, ", ");
    }
    return values;
}

/* The window a dialog's window is transient for, as xprop reads it; 0 for none. */
unsigned long TransientFor(const std::string &window) {
    std::string text = Output("xprop -id " + window + " -notype WM_TRANSIENT_FOR 2>/dev/null");
    size_t at = text.find("# ");
    return at == std::string::npos ? 0 : strtoul(text.c_str() + at + 2, nullptr, 16);
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
};

Geometry WindowGeometry(const std::string &window) {
    std::string text = Output("xdotool getwindowgeometry --shell " + window + " 2>/dev/null");
    auto value = [&](const char *key) {
        size_t at = text.find(key);
        return at == std::string::npos ? 0 : atoi(text.c_str() + at + strlen(key));
    };
    return Geometry{value("X="), value("Y="), value("WIDTH="), value("HEIGHT=")};
}

/* What a window manager reads of the program's windows: the main window
 * and each dialog it opens carry icon 102, the dialogs are transient for
 * the main window, and the toolkit's dialogs come up centred over it. */
TEST_F(Display, TheMainWindowAndItsDialogsCarryIcon102AndComeUpOverIt) {
    std::vector<unsigned long> icon = Icon102Property();
    ASSERT_EQ(icon.size(), 2u + 32 * 32);
    pid_t viewer = Start(BoxScene());
    std::string window = WaitWindow("box.vgsc - Velograph 3D Viewer");
    ASSERT_FALSE(window.empty());
    /* Away from the screen's corner, where a dialog left unplaced lies. */
    Sh("xdotool windowmove " + window + " 700 400");
    Geometry main;
    for (double end = Now() + 5; Now() < end && (main = WindowGeometry(window)).x != 700; usleep(50000)) {
    }
    ASSERT_EQ(main.y, 400);
    EXPECT_TRUE(IconProperty(window) == icon) << "the main window's icon; it has " << IconProperty(window).size()
                                              << " numbers";

    struct Opened {
        const char *keys, *second, *title;
        bool centred; /* placed by the toolkit over its owner */
    };
    const Opened dialogs[] = {{"F1", "", "^About Velograph 3D Viewer$", false},
                              {"ctrl+o", "", "^Open$", true},
                              {"ctrl+s", "", "^Save As$", true},
                              {"alt+v", "b", "^Color$", true}};
    for (const Opened &opened : dialogs) {
        size_t alone = ShownWindows(viewer);
        Keys(window, opened.keys);
        if (*opened.second) {
            ASSERT_TRUE(ChooseFromMenu(viewer, alone, opened.second)) << "the menu opens, and the item chosen closes it";
        }
        std::string dialog = WaitWindow(opened.title);
        ASSERT_FALSE(dialog.empty()) << opened.title;
        /* The file dialogs take their size once mapped. */
        Geometry shown, last;
        for (double end = Now() + 3; Now() < end; usleep(200000)) {
            shown = WindowGeometry(dialog);
            if (shown.width == last.width && shown.height == last.height && shown.x == last.x && shown.width) break;
            last = shown;
        }
        EXPECT_EQ(TransientFor(dialog), strtoul(window.c_str(), nullptr, 10)) << opened.title;
        EXPECT_TRUE(IconProperty(dialog) == icon)
            << opened.title << " carries the program's icon; it has " << IconProperty(dialog).size() << " numbers";
        if (opened.centred) {
            EXPECT_NEAR(shown.CentreX(), main.CentreX(), 2) << opened.title << " at " << shown.x << "," << shown.y;
            EXPECT_NEAR(shown.CentreY(), main.CentreY(), 2) << opened.title << " at " << shown.x << "," << shown.y;
        } else {
            EXPECT_TRUE(shown.CentreX() > main.x && shown.CentreX() < main.x + main.width &&
                        shown.CentreY() > main.y && shown.CentreY() < main.y + main.height)
                << opened.title << " over the main window, at " << shown.x << "," << shown.y;
        }
        Sh("xdotool mousemove --window " + dialog + " 5 5 key Escape");
        for (double end = Now() + 5; Now() < end && !Windows(opened.title).empty(); usleep(50000)) {
        }
        ASSERT_TRUE(Windows(opened.title).empty()) << "Escape closes " << opened.title;
    }
    Keys(window, "ctrl+w");
    EXPECT_EQ(Finish(viewer), 0) << Read(In("vgview-0.log"));
}

/* The display the tests share stays as it is when its last program leaves:
 * a mark put on its root window by a program that then ends is still there
 * for the next. A display that resets then would refuse a program that
 * comes during the reset; vgview started one after another, each ending
 * before the next starts so that none is left on the display between two
 * of them, opens it and shows its window every time. */
TEST_F(Display, VgviewStartedOneAfterAnotherOnOneDisplayOpensItEachTime) {
    const std::string mark = "VG_DISPLAY_TEST_MARK";
    ASSERT_TRUE(Sh("xprop -root -f " + mark + " 8s -set " + mark + " kept"));
    EXPECT_NE(Output("xprop -root " + mark).find("kept"), std::string::npos)
        << "the display keeps what is set on it after its last program has left";
    const int kStarts = 25;
    for (int start = 0; start < kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        size_t log = logs;
        pid_t viewer = Start("");
        /* The window waited for as long as the program may take to come
         * up; a window that has only just come up may miss the keys, which
         * are given again until it has closed. */
        std::string window = Output("timeout 45 xdotool search --sync --onlyvisible --pid " + std::to_string(viewer) +
                                    " --name '^Velograph 3D Viewer$' 2>/dev/null | head -1");
        bool closed = false;
        int code = -1;
        for (double end = Now() + 20; !window.empty() && !closed && Now() < end;) {
            Keys(window, "ctrl+w");
            int status = 0;
            for (double wait = Now() + 1; !closed && Now() < wait; usleep(20000))
                closed = waitpid(viewer, &status, WNOHANG) == viewer;
            if (closed) code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (!closed) code = Finish(viewer, 1);
        started.erase(std::remove(started.begin(), started.end(), viewer), started.end());
        ASSERT_FALSE(window.empty()) << "no window: " << Read(In("vgview-" + std::to_string(log) + ".log"));
        ASSERT_TRUE(closed && code == 0) << "exit " << code << ": "
                                         << Read(In("vgview-" + std::to_string(log) + ".log"));
    }
}

/* With no window manager to keep a minimum, the desktop may make the
 * window a pixel wide and high; the toolkit lays it out without complaint
 * and the program goes on at its full size again. */
TEST_F(Display, TheSmallestWindowSizeRaisesNoToolkitCritical) {
    pid_t viewer = Start(BoxScene());
    std::string window = WaitWindow("box.vgsc - Velograph 3D Viewer");
    ASSERT_FALSE(window.empty());
    int top = MenuBarHeight(window);
    ASSERT_GT(top, 0);
    auto width = [&]() -> int {
        std::string geometry = Output("xdotool getwindowgeometry --shell " + window);
        size_t at = geometry.find("WIDTH=");
        return at == std::string::npos ? 0 : atoi(geometry.c_str() + at + 6);
    };
    for (int round = 0; round < 2; ++round) {
        Sh("xdotool windowsize " + window + " 1 1");
        for (double end = Now() + 5; Now() < end && width() != 1; usleep(50000)) {
        }
        EXPECT_EQ(width(), 1) << "the window is a pixel wide";
        usleep(300000);
        Sh("xdotool windowsize " + window + " " + std::to_string(kClientWidth) + " " +
           std::to_string(kClientHeight + top));
        for (double end = Now() + 5; Now() < end && width() != kClientWidth; usleep(50000)) {
        }
        EXPECT_EQ(width(), kClientWidth);
        usleep(300000);
    }
    Keys(window, "ctrl+w");
    EXPECT_EQ(Finish(viewer), 0);
    std::string log = Read(In("vgview-0.log"));
    EXPECT_EQ(log.find("CRITICAL"), std::string::npos) << log;
}

/* On a scene this large the viewer is still drawing the arrow key's step
 * when the shortcut typed right after it comes in; Ctrl has been let go by
 * the time the program reads the Q, and Ctrl+Q still ends the program. */
TEST_F(Display, CtrlQRightAfterAnArrowKeyOnA100kTriangleSceneEndsTheProgram) {
    TVgObject sphere = NewSphereMesh(200, 250);
    std::vector<unsigned char> bytes = WriteScene({sphere});
    VgObject_Dispose(sphere);
    ASSERT_FALSE(bytes.empty());
    std::string scene = In("sphere.vgsc");
    WriteText(scene, std::string(bytes.begin(), bytes.end()));
    pid_t viewer = Start(scene);
    std::string window = WaitWindow("sphere.vgsc - Velograph 3D Viewer");
    ASSERT_FALSE(window.empty()) << Read(In("vgview-0.log"));
    usleep(300000);
    Keys(window, "Left ctrl+q");
    EXPECT_EQ(Finish(viewer), 0) << "Ctrl+Q closes the window however late it is read\n" << Read(In("vgview-0.log"));
}

/* The 1,000,000-triangle sphere (250 x 2,000 cells, with vertex normals)
 * that keeps vgview reading for a while and makes each of its camera steps
 * long: written once beside the test program, for every test that needs it. */
std::string LargeScene() {
    const std::string path = VG_LARGE_SCENE;
    if (access(path.c_str(), R_OK) == 0) return path;
    /* Whole or not at all, for a test that comes after one cut short or
     * beside one writing it too. */
    std::string part = path + "." + std::to_string(getpid()) + ".part";
    unlink(part.c_str());
    return WriteSphereScene(part.c_str(), 250, 2000, true) && rename(part.c_str(), path.c_str()) == 0 ? path : "";
}

const char kLargeSceneTitle[] = "sphere-250x2000.vgsc - Velograph 3D Viewer";

/* The program paints its window before it reads the file it is given: while
 * a large scene is still being read, the screen shows the menu bar, the
 * strip and the empty viewer as an empty viewer draws them in memory. The
 * window is on the screen from its first paint, the viewer and the strip
 * come in the paints after, so the screen is looked at until it shows them
 * all, each look counted only while the title does not yet name the file. */
TEST_F(Display, TheWindowIsOnTheScreenAsDrawnWhileALargeSceneIsRead) {
    std::vector<uint32_t> expected(kClientWidth * kClientHeight);
    Step([&] { ZpWindow_Composite(vaApp.mainWindow, expected.data(), kClientWidth * 4, kClientWidth, kClientHeight); });
    EXPECT_EQ(AppTest::Run(), 0);
    UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
    std::string scene = LargeScene();
    ASSERT_FALSE(scene.empty());

    Start(scene);
    std::string window = WaitWindow("Velograph 3D Viewer$");
    ASSERT_FALSE(window.empty()) << Read(In("vgview-0.log"));
    Picture shot;
    bool reading = true, shown = false;
    int looks = 0;
    for (double end = Now() + 10; Now() < end && reading && !shown; usleep(50000)) {
        Picture look = Shot(window, Kept("screen.png"));
        /* The title names the file once it is read: a look taken before
         * that was taken while the scene was read. */
        reading = Output("xdotool getwindowname " + window) == "Velograph 3D Viewer";
        if (!reading) break;
        ++looks;
        shot = look;
        shown = Client(shot) == expected;
    }
    ASSERT_GT(looks, 0) << "the screen is looked at while the scene is read, before the title names it";
    EXPECT_TRUE(shown) << "the strip and the empty viewer in none of " << looks
                       << " looks during the read; the last screenshot is " << Kept("screen.png");
    ASSERT_GT(shot.height, kClientHeight);
    std::set<uint32_t> barColours(shot.pixels.begin(), shot.pixels.begin() + (shot.height - kClientHeight) * shot.width);
    EXPECT_GT(barColours.size(), 2u) << "the menu bar shows its titles";
}

/* The user's input that comes while the program is busy is handled in one
 * batch once it is free. A click on a menu's title opens the menu, which
 * asks for the clipboard's formats as it opens; the Escape typed after the
 * click closes it, and Ctrl+Q then ends the program. */
TEST_F(Display, AMenuTitleClickedAndEscapeTypedWhileALargeSceneIsReadLeaveTheProgramRunning) {
    std::string scene = LargeScene();
    ASSERT_FALSE(scene.empty());
    pid_t viewer = Start(scene);
    std::string window = WaitWindow("Velograph 3D Viewer$");
    ASSERT_FALSE(window.empty()) << Read(In("vgview-0.log"));
    int top = MenuBarHeight(window);
    ASSERT_GT(top, 0);
    Sh("xdotool mousemove --window " + window + " " + std::to_string(kClientWidth - 20) + " " + std::to_string(top / 2) +
       " click 1 sleep 0.3 key Escape");
    EXPECT_FALSE(WaitWindow(kLargeSceneTitle, 1, 90).empty()) << "the scene is read";
    Keys(window, "ctrl+q");
    EXPECT_EQ(Finish(viewer, 60), 0) << "Ctrl+Q ends the program with its menu closed\n" << Read(In("vgview-0.log"));
}

/* The same on the settled window: the click comes while the program draws
 * an arrow key's camera step, the Escape a moment after. */
TEST_F(Display, AMenuTitleClickedAndEscapeTypedDuringACameraStepLeaveTheProgramRunning) {
    std::string scene = LargeScene();
    ASSERT_FALSE(scene.empty());
    pid_t viewer = Start(scene);
    std::string window = WaitWindow(kLargeSceneTitle, 1, 90);
    ASSERT_FALSE(window.empty()) << Read(In("vgview-0.log"));
    int top = MenuBarHeight(window);
    ASSERT_GT(top, 0);
    /* Settled: the first picture, drawn after the title names the file, is
     * on the screen, the sphere in the middle on the viewer's background. */
    bool drawn = false;
    for (double end = Now() + 60; Now() < end && !drawn; usleep(200000)) {
        std::vector<uint32_t> client = Client(Shot(window, Kept("screen.png")));
        drawn = !client.empty() && client[(kClientHeight / 2) * kClientWidth + kClientWidth / 2] != client[5 * kClientWidth + 5];
    }
    ASSERT_TRUE(drawn) << "the sphere is drawn; the screenshot is " << Kept("screen.png");
    Sh("xdotool mousemove --window " + window + " 200 200 key Left sleep 0.1 mousemove --window " + window + " " +
       std::to_string(kClientWidth - 20) + " " + std::to_string(top / 2) + " click 1 sleep 0.1 key Escape");
    usleep(300000);
    Keys(window, "ctrl+q");
    EXPECT_EQ(Finish(viewer, 60), 0) << "Ctrl+Q ends the program with its menu closed\n" << Read(In("vgview-0.log"));
}

/* While vgview reads the scene named on its command line, the pointer
 * shows the desktop's wait cursor over its window, though the program
 * handles no input: brought over the window once the read is under way, or
 * lying where the window comes up and never moved. The wait cursor goes
 * when the read ends. */
TEST_F(Display, ThePointerShowsTheWaitCursorWhileASceneIsRead) {
    std::vector<CursorPicture> wait = NamedCursor("wait"), arrow = NamedCursor("default");
    ASSERT_FALSE(wait.empty()) << "the server tells the cursor it shows";
    ASSERT_EQ(arrow.size(), 1u);
    ASSERT_EQ(std::find(wait.begin(), wait.end(), arrow[0]), wait.end()) << "the wait cursor is one of its own";
    struct Case {
        const char *name;
        bool before; /* the pointer lies where the window comes up before it shows */
    };
    const Case cases[] = {{"the pointer brought over the window", false}, {"the pointer where the window comes up", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        /* The window comes up at the screen's top left corner. */
        if (c.before) Sh("xdotool mousemove 200 200");
        HeldRead held(BoxScene("held.vgsc"), folder);
        size_t log = logs;
        pid_t viewer = Start(held.file, held.Environment());
        std::string window = WaitWindow("Velograph 3D Viewer$");
        ASSERT_FALSE(window.empty()) << Read(In("vgview-" + std::to_string(log) + ".log"));
        ASSERT_TRUE(held.Waiting()) << "the program reads the file";
        if (!c.before) Sh("xdotool mousemove --window " + window + " 200 200");
        /* The cursor the pointer shows while the read is held, then once it
         * is done: the arrow, or the viewer's cursor for its mode where the
         * pointer came over it meanwhile. */
        auto waiting = [&](const CursorPicture &shown) {
            return std::find(wait.begin(), wait.end(), shown) != wait.end();
        };
        auto look = [&](std::function<bool(const CursorPicture &)> seen) {
            for (double end = Now() + 30; Now() < end; usleep(20000))
                if (seen(ShownCursor())) return true;
            return false;
        };
        EXPECT_TRUE(look(waiting)) << "the wait cursor while the file is read";
        held.Release();
        EXPECT_TRUE(look([&](const CursorPicture &shown) { return !shown.pixels.empty() && !waiting(shown); }))
            << "the wait cursor gone once it is read";
        EXPECT_FALSE(WaitWindow("held.vgsc - Velograph 3D Viewer", 1, 60).empty());
        Keys(window, "ctrl+q");
        EXPECT_EQ(Finish(viewer, 30), 0);
        /* Away from where the next window comes up. */
        Sh("xdotool mousemove 1200 1000");
    }
}

/* A right click on the viewer while the program is busy reading raises the
 * viewer's menu once the file is read, at the click's point. The input that
 * came 0.3 s after the click is the menu's, as it would have been had the
 * menu been up then: an Escape closes it, and a click on the place of one
 * of its items takes that item: Cut puts the model on the clipboard and
 * leaves the viewer empty, Copy puts it there and leaves it shown. Ctrl+Q
 * then reaches the window. */
TEST_F(Display, TheInputAfterARightClickWhileAReadIsUnderWayGoesToItsMenu) {
    std::vector<uint32_t> empty(kClientWidth * kClientHeight);
    Step([&] { ZpWindow_Composite(vaApp.mainWindow, empty.data(), kClientWidth * 4, kClientWidth, kClientHeight); });
    EXPECT_EQ(AppTest::Run(), 0);
    UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
    struct Case {
        const char *name;
        int x, y; /* where the input after the right click is given, from the click's point; 0, 0 for a key */
        bool onClipboard, emptied;
    };
    /* The menu's top left corner lies at the click's point; its items are
     * 26 pixels high. */
    const Case cases[] = {{"Escape", 0, 0, false, false},
                          {"a click on the first item, Cut", 40, 13, true, true},
                          {"a click on the second item, Copy", 40, 39, true, false}};
    const char kFormat[] = "Velograph 3D Metafile";
    auto onClipboard = [&]() {
        return Output("xclip -selection clipboard -t TARGETS -o 2>/dev/null").find(kFormat) != std::string::npos;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(onClipboard()) << "the clipboard holds no model before";
        HeldRead held(BoxScene("held.vgsc"), folder);
        size_t log = logs;
        pid_t viewer = Start(held.file, held.Environment());
        std::string window = WaitWindow("Velograph 3D Viewer$");
        ASSERT_FALSE(window.empty()) << Read(In("vgview-" + std::to_string(log) + ".log"));
        ASSERT_TRUE(held.Waiting()) << "the program reads the file";
        int top = MenuBarHeight(window);
        ASSERT_GT(top, 0);
        const int x = 200, y = 200 + top;
        std::string after = c.x || c.y ? "mousemove --window " + window + " " + std::to_string(x + c.x) + " " +
                                             std::to_string(y + c.y) + " click 1"
                                       : std::string("key Escape");
        Sh("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
           " click 3 sleep 0.3 " + after);
        EXPECT_EQ(Output("xdotool getwindowname " + window), "Velograph 3D Viewer") << "clicked while the file is read";
        held.Release();
        EXPECT_FALSE(WaitWindow("held.vgsc - Velograph 3D Viewer", 1, 60).empty()) << "the file is read";
        bool cut = false;
        for (double end = Now() + (c.onClipboard ? 30 : 1); Now() < end && !cut; usleep(200000)) cut = onClipboard();
        EXPECT_EQ(cut, c.onClipboard) << "the model on the clipboard";
        /* The model shown or not, once the program has drawn what it holds. */
        bool emptied = false;
        for (double end = Now() + (c.emptied ? 30 : 2); Now() < end && !emptied; usleep(200000))
            emptied = Client(Shot(window, In("after.png"))) == empty;
        EXPECT_EQ(emptied, c.emptied) << "the viewer emptied; the screenshot is " << In("after.png");
        Keys(window, "ctrl+q");
        EXPECT_EQ(Finish(viewer, 20), 0) << "Ctrl+Q ends the program with the menu closed\n"
                                         << Read(In("vgview-" + std::to_string(log) + ".log"));
    }
}

/* Another program holds the clipboard and never answers a request for it.
 * A menu that opens asks for the clipboard's formats and waits only a
 * moment for them: the Escape typed half a second after the click closes
 * the menu at once, and Ctrl+Q, which asks again, ends the program. */
TEST_F(Display, AClipboardOwnerThatNeverAnswersHoldsAMenuOnlyAMoment) {
    pid_t viewer = Start(BoxScene());
    std::string window = WaitWindow("box.vgsc - Velograph 3D Viewer");
    ASSERT_FALSE(window.empty()) << Read(In("vgview-0.log"));
    int top = MenuBarHeight(window);
    ASSERT_GT(top, 0);
    SilentClipboardOwner owner;
    ASSERT_TRUE(owner.Owns());
    usleep(300000);
    size_t alone = ShownWindows(viewer);
    Sh("xdotool mousemove --window " + window + " " + std::to_string(kClientWidth - 20) + " " + std::to_string(top / 2) +
       " click 1");
    double clicked = Now();
    bool open = false;
    for (double end = clicked + 10; Now() < end && !open; usleep(20000)) open = ShownWindows(viewer) > alone;
    ASSERT_TRUE(open) << "the Help menu opens";
    usleep((useconds_t)(std::max(0.0, clicked + 0.5 - Now()) * 1e6));
    Sh("xdotool key Escape");
    double escaped = Now(), closed = 0;
    for (double end = escaped + 30; Now() < end && !closed; usleep(20000))
        if (ShownWindows(viewer) == alone) closed = Now();
    ASSERT_GT(closed, 0) << "the menu closes";
    EXPECT_LT(closed - escaped, 1.0) << "the menu closed " << closed - escaped << " s after the Escape";
    Keys(window, "ctrl+q");
    EXPECT_EQ(Finish(viewer, 10), 0) << "Ctrl+Q ended the program\n" << Read(In("vgview-0.log"));
}

/* Another program holds the clipboard and never answers. Copy and Cut
 * replace the clipboard and need none of its formats; Cut, Copy and Undo
 * greyed stay greyed whatever it offers; a paste the user asks for waits
 * for it with the wait cursor, but only until the user goes on, as it does
 * for data that an owner answering with its formats never gives (that
 * paste then fails, and says so). After each, typed or chosen from the
 * Edit menu, a click on File is answered at once: the menu opens, or the
 * failed paste's box comes up and the menu opens once it is answered (a
 * program that waits on the owner takes the click only when the toolkit
 * gives up, after half a minute). */
TEST_F(Display, AClickAfterEachEditCommandIsAnsweredAtOnceThoughTheClipboardOwnerNeverAnswers) {
    struct Case {
        const char *name;
        bool model;         /* the viewer shows one */
        const char *keys;   /* typed over the viewer */
        const char *choose; /* typed once the Edit menu has opened, if any */
        bool dataOnly;      /* the owner gives its formats at once and never its data */
        bool waits;         /* a paste that waits with the wait cursor */
        bool copies;        /* the model ends on the clipboard, which the silent owner has lost */
        const char *box;    /* the box the click brings before the File menu */
    };
    const Case cases[] = {{"Ctrl+C with a model shown", true, "ctrl+c", nullptr, false, false, true, nullptr},
                          {"Edit > Copy with a model shown", true, "alt+e", "c", false, false, true, nullptr},
                          {"Ctrl+X on an empty viewer", false, "ctrl+x", nullptr, false, false, false, nullptr},
                          {"Ctrl+C on an empty viewer", false, "ctrl+c", nullptr, false, false, false, nullptr},
                          {"Ctrl+Z with nothing to undo", true, "ctrl+z", nullptr, false, false, false, nullptr},
                          {"Ctrl+V", false, "ctrl+v", nullptr, false, true, false, nullptr},
                          {"Edit > Paste, the data never given", false, "alt+e", "p", true, true, false,
                           "^Edit Menu error$"}};
    std::vector<CursorPicture> wait = NamedCursor("wait");
    ASSERT_FALSE(wait.empty()) << "the server tells the cursor it shows";
    const std::string scene = BoxScene();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        size_t log = logs;
        pid_t viewer = Start(c.model ? scene : "");
        std::string window = WaitWindow(c.model ? "box.vgsc - Velograph 3D Viewer" : "^Velograph 3D Viewer$");
        ASSERT_FALSE(window.empty()) << Read(In("vgview-" + std::to_string(log) + ".log"));
        int top = MenuBarHeight(window);
        ASSERT_GT(top, 0);
        std::unique_ptr<SilentClipboardOwner> silent;
        pid_t owner = 0;
        if (c.dataOnly) {
            unlink(In("owner.log").c_str());
            owner = Launch(VG_SLOW_CLIPBOARD, {"Velograph 3D Metafile", scene, "0", "never"}, In("owner.log"));
            started.push_back(owner);
            bool owned = false;
            for (double end = Now() + 20; Now() < end && !owned; usleep(20000)) owned = Read(In("owner.log")) == "owned\n";
            ASSERT_TRUE(owned) << Read(In("owner.log"));
        } else {
            silent = std::make_unique<SilentClipboardOwner>();
            ASSERT_TRUE(silent->Owns());
        }
        usleep(300000);
        size_t alone = ShownWindows(viewer);
        Sh("xdotool mousemove --window " + window + " 200 200 key " + c.keys);
        if (c.choose) {
            ASSERT_TRUE(ChooseFromMenu(viewer, alone, c.choose)) << "the Edit menu opens, and the item chosen closes it";
        }
        if (c.waits) {
            EXPECT_TRUE(CursorShownWithin(wait, 10)) << "the wait cursor while the paste waits";
        }
        const double answer = SecondsToAnswerAClickOnFile(
            window, top, [&] { return c.box ? !Windows(c.box).empty() : ShownWindows(viewer) > alone; });
        ASSERT_GT(answer, 0) << (c.box ? c.box : "the File menu") << " comes up";
        EXPECT_LT(answer, 2.0) << "answered " << answer << " s after the click";
        if (c.box) {
            std::string box = Windows(c.box).front();
            Keys(box, "Return");
            for (double end = Now() + 5; Now() < end && !Windows(c.box).empty(); usleep(50000)) {
            }
            bool open = false;
            for (double end = Now() + 10; Now() < end && !open; usleep(20000)) open = ShownWindows(viewer) > alone;
            EXPECT_TRUE(open) << "the File menu comes up once the box is answered";
        }
        Sh("xdotool key Escape");
        for (double end = Now() + 5; Now() < end && ShownWindows(viewer) > alone; usleep(20000)) {
        }
        if (c.copies) {
            bool copied = false;
            for (double end = Now() + 30; Now() < end && !copied; usleep(200000))
                copied = Output("timeout 5 xclip -selection clipboard -t TARGETS -o 2>/dev/null")
                             .find("Velograph 3D Metafile") != std::string::npos;
            EXPECT_TRUE(copied) << "the model on the clipboard";
        }
        Keys(window, "ctrl+q");
        EXPECT_EQ(Finish(viewer, 10), 0) << Read(In("vgview-" + std::to_string(log) + ".log"));
        if (owner) {
            kill(owner, SIGTERM);
            Finish(owner, 5);
        }
    }
}

/* A model cut comes back on Undo from the clipboard; once another program
 * that never answers holds it, Undo is no paste the user asked for and asks
 * that program what it offers no longer than a menu does: no wait cursor
 * comes while it looks, and a click on File after it is answered at once. */
TEST_F(Display, UndoingACutAsksAClipboardOwnerThatNeverAnswersNoLongerThanAMenu) {
    struct Case {
        const char *name;
        const char *empty;       /* what empties the viewer: keys typed, or a click */
        const char *emptyChoose; /* typed once the menu it opens is up, if any */
        const char *undo;        /* what undoes it */
        const char *undoChoose;
    };
    /* The first item the keys reach in a menu is its first not greyed: Cut
     * in the popup over a model, and Undo in the Edit menu once the viewer
     * is empty and the clipboard's owner silent. */
    const Case cases[] = {{"Ctrl+X, then Ctrl+Z", "key ctrl+x", nullptr, "key ctrl+z", nullptr},
                          {"Ctrl+X, then Edit > Undo", "key ctrl+x", nullptr, "key alt+e", "Down Return"},
                          {"the popup's Cut, then Ctrl+Z", "click 3", "Down Return", "key ctrl+z", nullptr}};
    std::vector<CursorPicture> wait = NamedCursor("wait");
    ASSERT_FALSE(wait.empty()) << "the server tells the cursor it shows";
    const std::string scene = BoxScene();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        size_t log = logs;
        pid_t viewer = Start(scene);
        std::string window = WaitWindow("box.vgsc - Velograph 3D Viewer");
        ASSERT_FALSE(window.empty()) << Read(In("vgview-" + std::to_string(log) + ".log"));
        int top = MenuBarHeight(window);
        ASSERT_GT(top, 0);
        size_t alone = ShownWindows(viewer);
        /* Types the keys over the viewer (or clicks there), and the item's
         * keys once the menu that opens is up; whether it opened and closed. */
        auto type = [&](const char *keys, const char *choose) {
            Sh("xdotool mousemove --window " + window + " 200 200 " + keys);
            return !choose || ChooseFromMenu(viewer, alone, choose);
        };
        ASSERT_TRUE(type(c.empty, c.emptyChoose)) << "the menu opens, and the item chosen closes it";
        /* The viewer has the step done (a cut put the model on the
         * clipboard) before the other program takes the clipboard. */
        usleep(500000);
        SilentClipboardOwner silent;
        ASSERT_TRUE(silent.Owns());
        usleep(300000);
        ASSERT_TRUE(type(c.undo, c.undoChoose)) << "the menu opens, and the item chosen closes it";
        EXPECT_FALSE(CursorShownWithin(wait, 2)) << "the wait cursor while Undo looks at the clipboard";
        const double answer = SecondsToAnswerAClickOnFile(window, top, [&] { return ShownWindows(viewer) > alone; });
        ASSERT_GT(answer, 0) << "the File menu comes up";
        EXPECT_LT(answer, 2.0) << "answered " << answer << " s after the click";
        Sh("xdotool key Escape");
        Keys(window, "ctrl+q");
        EXPECT_EQ(Finish(viewer, 10), 0) << Read(In("vgview-" + std::to_string(log) + ".log"));
    }
}

/* Another program holds the clipboard and answers each request for its
 * formats or its data only after a pause longer than a menu waits. A paste
 * the user asks for waits for them as the toolkit does, with the wait
 * cursor, and pastes what comes: by Ctrl+V, and from the Edit menu and the
 * viewer's popup menu, whose Paste, greyed as the menu opens before the
 * owner has answered, is offered once it has, the menu still open. */
TEST_F(Display, APasteWaitsForAClipboardOwnerSlowerThanAMenu) {
    const std::string model = BoxScene("offered.vgsc");
    /* The model shown as the viewer shows it once read. */
    std::vector<uint32_t> shown(kClientWidth * kClientHeight);
    Step([&] { ZpWindow_Composite(vaApp.mainWindow, shown.data(), kClientWidth * 4, kClientWidth, kClientHeight); });
    EXPECT_EQ(AppTest::Run(model), 0);
    UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
    std::vector<CursorPicture> wait = NamedCursor("wait");
    ASSERT_FALSE(wait.empty()) << "the server tells the cursor it shows";
    struct Case {
        const char *name;
        int pause;        /* milliseconds before each answer */
        const char *menu; /* what opens the menu Paste is chosen from; none for Ctrl+V */
    };
    const Case cases[] = {{"Ctrl+V, answers after 600 ms", 600, nullptr},
                          {"Ctrl+V, answers after 1.5 s", 1500, nullptr},
                          {"Edit > Paste, answers after 600 ms", 600, "key alt+e"},
                          {"Edit > Paste, answers after 1.5 s", 1500, "key alt+e"},
                          {"the popup's Paste, answers after 600 ms", 600, "click 3"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        size_t log = logs;
        pid_t viewer = Start("");
        std::string window = WaitWindow("^Velograph 3D Viewer$");
        ASSERT_FALSE(window.empty()) << Read(In("vgview-" + std::to_string(log) + ".log"));
        unlink(In("owner.log").c_str());
        pid_t owner =
            Launch(VG_SLOW_CLIPBOARD, {"Velograph 3D Metafile", model, std::to_string(c.pause)}, In("owner.log"));
        started.push_back(owner);
        bool owned = false;
        for (double end = Now() + 20; Now() < end && !owned; usleep(20000)) owned = Read(In("owner.log")) == "owned\n";
        ASSERT_TRUE(owned) << Read(In("owner.log"));
        size_t alone = ShownWindows(viewer);
        bool pasted = false, waited = false;
        if (c.menu) {
            /* The menu opens, all its items greyed; once its Paste is
             * offered, it is the one item the keys reach. The menu stays
             * open until then: it is opened once. */
            Sh("xdotool mousemove --window " + window + " 200 200 " + c.menu);
            for (double end = Now() + 30; Now() < end && !pasted; usleep(200000)) {
                if (ShownWindows(viewer) > alone) Sh("xdotool key Down Return");
                pasted = Client(Shot(window, In("pasted.png"))) == shown;
            }
        } else {
            Sh("xdotool mousemove --window " + window + " 200 200 key ctrl+v");
            /* The cursor alone is looked at until the paste has waited. */
            bool done = false;
            for (double end = Now() + 20; Now() < end && !done; usleep(10000)) {
                bool now = std::find(wait.begin(), wait.end(), ShownCursor()) != wait.end();
                waited = waited || now;
                done = waited && !now;
            }
            EXPECT_TRUE(waited) << "the wait cursor while the paste waits";
            for (double end = Now() + 30; Now() < end && !pasted; usleep(200000))
                pasted = Client(Shot(window, In("pasted.png"))) == shown;
        }
        EXPECT_TRUE(pasted) << "the model pasted and shown; the screenshot is " << In("pasted.png");
        Keys(window, "ctrl+w");
        EXPECT_EQ(Finish(viewer), 0) << Read(In("vgview-" + std::to_string(log) + ".log"));
        kill(owner, SIGTERM);
        Finish(owner, 5);
    }
}

/* Another program that never answers held the clipboard while a menu
 * opened, then one that answers at once took it over. What the new owner
 * offers is asked of it anew: Ctrl+V pastes its model at once, and so does
 * the Edit menu's Paste, offered as the menu opens (asked again only once
 * the silent owner's request had timed out, they would wait half a
 * minute). */
TEST_F(Display, AClipboardOwnerThatTakesOverFromOneThatNeverAnsweredIsAskedAtOnce) {
    const std::string model = BoxScene("offered.vgsc");
    std::vector<uint32_t> shown(kClientWidth * kClientHeight);
    Step([&] { ZpWindow_Composite(vaApp.mainWindow, shown.data(), kClientWidth * 4, kClientWidth, kClientHeight); });
    EXPECT_EQ(AppTest::Run(model), 0);
    UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
    struct Case {
        const char *name;
        const char *paste; /* keys typed over the viewer */
        bool fromMenu;     /* they open the Edit menu, whose one item offered is then chosen */
    };
    const Case cases[] = {{"Ctrl+V", "ctrl+v", false}, {"Edit > Paste", "alt+e", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        size_t log = logs;
        pid_t viewer = Start("");
        std::string window = WaitWindow("^Velograph 3D Viewer$");
        ASSERT_FALSE(window.empty()) << Read(In("vgview-" + std::to_string(log) + ".log"));
        int top = MenuBarHeight(window);
        ASSERT_GT(top, 0);
        SilentClipboardOwner silent;
        ASSERT_TRUE(silent.Owns());
        usleep(300000);
        /* The Help menu opens, asking the silent owner, and closes. */
        size_t alone = ShownWindows(viewer);
        Sh("xdotool mousemove --window " + window + " " + std::to_string(kClientWidth - 20) + " " +
           std::to_string(top / 2) + " click 1");
        bool open = false;
        for (double end = Now() + 10; Now() < end && !open; usleep(20000)) open = ShownWindows(viewer) > alone;
        ASSERT_TRUE(open) << "the Help menu opens";
        usleep(600000);
        Sh("xdotool key Escape");
        bool closed = false;
        for (double end = Now() + 10; Now() < end && !closed; usleep(20000)) closed = ShownWindows(viewer) == alone;
        ASSERT_TRUE(closed) << "the Help menu closes";
        unlink(In("owner.log").c_str());
        pid_t owner = Launch(VG_SLOW_CLIPBOARD, {"Velograph 3D Metafile", model, "0"}, In("owner.log"));
        started.push_back(owner);
        bool owned = false;
        for (double end = Now() + 20; Now() < end && !owned; usleep(20000)) owned = Read(In("owner.log")) == "owned\n";
        ASSERT_TRUE(owned) << Read(In("owner.log"));
        usleep(300000);
        Sh("xdotool mousemove --window " + window + " 200 200 key " + c.paste);
        double asked = Now();
        if (c.fromMenu) {
            open = false;
            for (double end = Now() + 10; Now() < end && !open; usleep(20000)) open = ShownWindows(viewer) > alone;
            ASSERT_TRUE(open) << "the Edit menu opens";
            usleep(200000);
            Sh("xdotool key Down Return");
        }
        bool pasted = false;
        for (double end = asked + 5; Now() < end && !pasted; usleep(200000))
            pasted = Client(Shot(window, In("pasted.png"))) == shown;
        EXPECT_TRUE(pasted) << "the model pasted and shown within 5 s; the screenshot is " << In("pasted.png");
        if (c.fromMenu && !pasted) Sh("xdotool key Escape");
        Keys(window, "ctrl+w");
        EXPECT_EQ(Finish(viewer, 40), 0) << Read(In("vgview-" + std::to_string(log) + ".log"));
        kill(owner, SIGTERM);
        Finish(owner, 5);
    }
}

/* Scene files with a table of contents open in vgview: a text file in
 * which one box is written twice, the second time as a reference to the
 * first, and a file in database mode; the title names each. */
TEST_F(Display, ATextFileWithAReferenceAndADatabaseFileOpenAndTheTitleNamesThem) {
    TVgBoxData data{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, nullptr, nullptr};
    TVgObject box = VgBox_New(&data);
    ASSERT_NE(box, nullptr);
    struct Case {
        const char *name;
        TVgFileMode mode;
        std::vector<TVgObject> objects;
        const char *holds; /* a text the file holds */
    };
    const Case cases[] = {{"referenced.vgsc", kVgFileModeText, {box, box}, "Reference"},
                          {"database.vgsc", kVgFileModeDatabase, {box}, nullptr}};
    std::vector<std::string> paths;
    for (const Case &c : cases) {
        std::vector<unsigned char> bytes = WriteScene(c.objects, c.mode);
        std::string text(bytes.begin(), bytes.end());
        EXPECT_FALSE(text.empty()) << c.name;
        if (c.holds) {
            EXPECT_NE(text.find(c.holds), std::string::npos) << c.name << ":\n" << text;
        }
        paths.push_back(In(c.name));
        WriteText(paths.back(), text);
    }
    VgObject_Dispose(box);
    for (size_t i = 0; i < paths.size(); ++i) {
        pid_t viewer = Start(paths[i]);
        std::string window = WaitWindow(std::string(cases[i].name) + " - Velograph 3D Viewer", 1, 20);
        EXPECT_FALSE(window.empty()) << cases[i].name << "\n" << Read(In("vgview-" + std::to_string(i) + ".log"));
        if (window.empty()) window = WaitWindow("Velograph 3D Viewer$", 1, 5);
        if (!window.empty()) Keys(window, "ctrl+w");
        Finish(viewer);
    }
}

/* vgview's strip shows five of the six buttons: the viewer's default
 * buttons leave out Zoom, whose place the strip does not give. */
TEST_F(Display, EachStripButtonShowsItsTooltipWhereThePointerRests) {
    std::string scene = BoxScene();
    std::vector<StripButton> buttons;
    for (const StripButton &button : kStripButtons)
        if (button.flag != kVgViewerFlagButtonZoom) buttons.push_back(button);
    std::vector<POINT> centres;
    bool zoomPlaced = true;
    Step([&] {
        HWND strip = VgWinViewerGetControlStrip(vaApp.viewer);
        for (const StripButton &button : buttons) {
            RECT rect{};
            if (VgWinViewerGetButtonRect(vaApp.viewer, button.flag, &rect) != kVgSuccess) continue;
            POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
            ClientToScreen(strip, &centre);
            ScreenToClient(vaApp.mainWindow, &centre);
            centres.push_back(centre);
        }
        RECT zoom{};
        zoomPlaced = VgWinViewerGetButtonRect(vaApp.viewer, kVgViewerFlagButtonZoom, &zoom) == kVgSuccess;
    });
    EXPECT_EQ(AppTest::Run(scene), 0);
    UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
    ASSERT_EQ(centres.size(), 5u);
    EXPECT_FALSE(zoomPlaced) << "vgview's strip leaves out the Zoom button";

    pid_t viewer = Start(scene);
    std::string window = WaitWindow("box.vgsc - Velograph 3D Viewer");
    ASSERT_FALSE(window.empty());
    int top = MenuBarHeight(window);
    ASSERT_GT(top, 0);
    /* The toolkit's tooltip is a window of the program's own beside the
     * main one; its width follows its text. */
    auto tooltip = [&]() -> int {
        for (const std::string &id : Windows(".*")) {
            if (id == window) continue;
            std::string type = Output("xprop -id " + id + " _NET_WM_WINDOW_TYPE 2>/dev/null");
            if (type.find("TOOLTIP") == std::string::npos) continue;
            std::string geometry = Output("xdotool getwindowgeometry --shell " + id);
            size_t at = geometry.find("WIDTH=");
            if (at != std::string::npos) return atoi(geometry.c_str() + at + 6);
        }
        return 0;
    };
    std::vector<int> widths;
    for (const POINT &centre : centres) {
        /* Off the strip until the last tooltip has gone, then onto the button. */
        Sh("xdotool mousemove --window " + window + " 200 " + std::to_string(top + 100));
        for (double end = Now() + 5; Now() < end && tooltip(); usleep(100000)) {
        }
        Sh("xdotool mousemove --window " + window + " " + std::to_string(centre.x) + " " +
           std::to_string(centre.y + top));
        int width = 0;
        for (double end = Now() + 10; Now() < end && !(width = tooltip()); usleep(100000)) {
        }
        widths.push_back(width);
    }
    for (size_t i = 0; i < widths.size(); ++i) EXPECT_GT(widths[i], 0) << "a tooltip over " << buttons[i].text;
    for (size_t i = 0; i < widths.size(); ++i)
        for (size_t j = 0; j < widths.size(); ++j) {
            if (strlen(buttons[i].text) > strlen(buttons[j].text) + 3) {
                EXPECT_GT(widths[i], widths[j]) << "the longer text is wider: " << buttons[i].text << ", " << buttons[j].text;
            }
        }
    Keys(window, "ctrl+w");
    EXPECT_EQ(Finish(viewer), 0);
}

/* ---- The display open in this process ----
 * The toolkit's widgets of a box or dialog are looked at from inside the
 * loop that runs it. Each of these tests opens the display for good, so it
 * runs in a process of its own (as ctest runs every test) or after the
 * tests above. */

class DisplayInProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(getenv("DISPLAY")) << "the display tests run under xvfb-run";
        char reason[512] = "";
        ASSERT_TRUE(ZpDisplay_Open(reason, sizeof reason)) << reason;
    }
};

/* A window class of the test's own, in the test program's module. */
bool RegisterTestClass(const char *name, WNDPROC procedure) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = name;
    return RegisterClassExA(&windowClass) != 0;
}

struct ColourLook {
    std::set<uint32_t> palette; /* the swatches' colours */
    int black = 0;
    bool added = false, answered = false;
    GdkRGBA editor{};
};

gboolean LookAtTheColourDialog(gpointer data) {
    ColourLook *look = static_cast<ColourLook *>(data);
    GtkWidget *dialog = FindTopLevel([](GtkWidget *w) { return GTK_IS_COLOR_CHOOSER_DIALOG(w); });
    if (!dialog) return G_SOURCE_CONTINUE;
    FindWidget(dialog, [&](GtkWidget *w) {
        if (strcmp(G_OBJECT_TYPE_NAME(w), "GtkColorSwatch") == 0 && strcmp(gtk_widget_get_name(w), "add-color-button")) {
            GdkRGBA *rgba = nullptr;
            g_object_get(w, "rgba", &rgba, nullptr);
            if (rgba) {
                uint32_t c = ((uint32_t)(rgba->red * 255 + 0.5) << 16) | ((uint32_t)(rgba->green * 255 + 0.5) << 8) |
                             (uint32_t)(rgba->blue * 255 + 0.5);
                look->palette.insert(c);
                look->black += c == 0;
                gdk_rgba_free(rgba);
            }
        }
        return false;
    });
    /* The user asks for a new custom colour. */
    if (GtkWidget *add = FindWidget(dialog, [](GtkWidget *w) { return strcmp(gtk_widget_get_name(w), "add-color-button") == 0; })) {
        look->added = true;
        g_signal_emit_by_name(add, "activate");
        Iterate([] { return false; }, 0.3);
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &look->editor);
    }
    look->answered = true;
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    return G_SOURCE_REMOVE;
}

TEST_F(DisplayInProcess, TheColourDialogShowsTheToolkitsPaletteAndItsEditorStartsAtTheColourGiven) {
    COLORREF custom[16] = {};
    CHOOSECOLORA record{};
    record.lStructSize = sizeof record;
    record.lpCustColors = custom;
    record.Flags = CC_RGBINIT;
    record.rgbResult = 0x996633; /* red 0x33, green 0x66, blue 0x99 */
    ColourLook look;
    guint source = g_timeout_add(200, LookAtTheColourDialog, &look);
    BOOL chosen = ChooseColorA(&record);
    if (!look.answered) g_source_remove(source);
    EXPECT_TRUE(chosen);
    EXPECT_GE(look.palette.size(), 20u) << "the toolkit's palette, not the sixteen custom colours";
    EXPECT_LE(look.black, 1) << "no row of black swatches";
    ASSERT_TRUE(look.added) << "the dialog has its button for a custom colour";
    EXPECT_NEAR(look.editor.red, 0x33 / 255.0, 1e-3) << "the editor starts at the colour given";
    EXPECT_NEAR(look.editor.green, 0x66 / 255.0, 1e-3);
    EXPECT_NEAR(look.editor.blue, 0x99 / 255.0, 1e-3);
    EXPECT_EQ(record.rgbResult, 0x996633u) << "and chosen as it is, it comes back";
}

struct MenuRun {
    bool inInitMenu = false;
    int boxesWhileInside = 0, boxesShown = 0;
};
MenuRun gMenuRun;

LRESULT MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITMENU) {
        gMenuRun.inInitMenu = true;
        MessageBoxA(window, "raised while the menu opens", "WM_INITMENU error", MB_OK);
        gMenuRun.inInitMenu = false;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

gboolean AnswerTheBox(gpointer) {
    GtkWidget *box = FindTopLevel([](GtkWidget *w) { return GTK_IS_MESSAGE_DIALOG(w); });
    if (!box) return G_SOURCE_CONTINUE;
    gMenuRun.boxesShown++;
    if (gMenuRun.inInitMenu) gMenuRun.boxesWhileInside++;
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    return G_SOURCE_CONTINUE;
}

TEST_F(DisplayInProcess, ABoxRaisedWhileAMenuOpensIsShownAfterTheMenuBarsHandler) {
    ASSERT_TRUE(RegisterTestClass("MenuBoxTest", MenuWindowProc));
    HMENU bar = CreateMenu(), file = CreateMenu();
    AppendMenuA(file, MF_STRING, 1, "&Item");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)file, "&File");
    HWND window = CreateWindowExA(0, "MenuBoxTest", "menu box test", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, bar,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    GtkWidget *top = nullptr;
    Iterate([&] { return (top = FindTopLevel([](GtkWidget *w) {
                              return GTK_IS_WINDOW(w) && g_strcmp0(gtk_window_get_title(GTK_WINDOW(w)), "menu box test") == 0;
                          })) != nullptr && gtk_widget_get_mapped(top); },
            5);
    ASSERT_NE(top, nullptr);
    GtkWidget *menubar = FindWidget(top, [](GtkWidget *w) { return GTK_IS_MENU_BAR(w); });
    ASSERT_NE(menubar, nullptr);
    GList *items = gtk_container_get_children(GTK_CONTAINER(menubar));
    ASSERT_NE(items, nullptr);
    guint source = g_timeout_add(100, AnswerTheBox, nullptr);
    /* The user opens the File menu. */
    gtk_menu_shell_select_item(GTK_MENU_SHELL(menubar), GTK_WIDGET(items->data));
    g_list_free(items);
    Iterate([] { return gMenuRun.boxesShown > 0; }, 5);
    Iterate([] { return false; }, 0.3);
    g_source_remove(source);
    EXPECT_EQ(gMenuRun.boxesShown, 1) << "the box is shown";
    EXPECT_EQ(gMenuRun.boxesWhileInside, 0) << "once the handler has returned";
    EXPECT_TRUE(IsWindow(window));
    DestroyWindow(window);
}

/* The program's About box on the display, its core library's path made
 * longer than a line of the box: `look` sees the toolkit's dialog once it
 * is drawn, and the box is closed after. */
const char kLongPath[] = "/home/somebody/projects/velograph/builds/release-with-debug-info-x86_64-linux-gnu/"
                         "a-folder-name-far-too-long-for-one-line-of-the-box-to-hold-it/lib/libVG3D.so";

const char *gAboutCorePath = kLongPath;

INT_PTR LongPathAboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR answer = vaAboutProc(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) SetDlgItemTextA(dialog, kVaItemCorePath, gAboutCorePath);
    return answer;
}

struct AboutLook {
    std::function<void(GtkWidget *)> look;
    bool looked = false;
    static gboolean Look(gpointer data) {
        AboutLook *about = static_cast<AboutLook *>(data);
        GtkWidget *dialog = FindTopLevel([](GtkWidget *w) {
            return GTK_IS_DIALOG(w) && gtk_widget_get_mapped(w) &&
                   g_strcmp0(gtk_window_get_title(GTK_WINDOW(w)), "About Velograph 3D Viewer") == 0;
        });
        if (!dialog) return G_SOURCE_CONTINUE;
        Iterate([] { return false; }, 0.3);
        about->look(dialog);
        about->looked = true;
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        return G_SOURCE_REMOVE;
    }
};

void LookAtTheAboutBox(std::function<void(GtkWidget *)> look, const char *corePath = kLongPath, HWND owner = nullptr) {
    gAboutCorePath = corePath;
    vaApp.instance = GetModuleHandleA(nullptr);
    AboutLook about{std::move(look)};
    guint source = g_timeout_add(200, AboutLook::Look, &about);
    EXPECT_EQ(DialogBoxA(vaApp.instance, MAKEINTRESOURCEA(kVaAboutDialog), owner, LongPathAboutProc), 1);
    if (!about.looked) g_source_remove(source);
    EXPECT_TRUE(about.looked) << "the About box came up";
    vaApp = TVaApplication{};
}

TEST_F(DisplayInProcess, TheAboutBoxShowsIcon102AsTheProgramDrewIt) {
    const DWORD *pixels = nullptr;
    LONG width = 0, height = 0;
    POINT hot;
    ASSERT_TRUE(ZpCursor_GetImage(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kVaIcon)), &pixels, &width,
                                  &height, &hot));
    int differing = -1;
    LookAtTheAboutBox([&](GtkWidget *dialog) {
        std::vector<GtkWidget *> images = FindWidgets(dialog, [](GtkWidget *w) { return GTK_IS_IMAGE(w); });
        ASSERT_EQ(images.size(), 1u);
        /* What the screen shows where the picture lies, centred in its place. */
        GtkAllocation place;
        gtk_widget_get_allocation(images[0], &place);
        int x = 0, y = 0;
        gtk_widget_translate_coordinates(images[0], dialog, (place.width - width) / 2, (place.height - height) / 2, &x, &y);
        GdkPixbuf *shown = gdk_pixbuf_get_from_window(gtk_widget_get_window(dialog), x, y, width, height);
        ASSERT_NE(shown, nullptr);
        int channels = gdk_pixbuf_get_n_channels(shown), stride = gdk_pixbuf_get_rowstride(shown);
        const guchar *bytes = gdk_pixbuf_read_pixels(shown);
        differing = 0;
        for (LONG row = 0; row < height; ++row)
            for (LONG column = 0; column < width; ++column) {
                const guchar *p = bytes + row * stride + column * channels;
                uint32_t colour = ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
                differing += colour != (pixels[row * width + column] & 0xFFFFFF);
            }
        g_object_unref(shown);
    });
    EXPECT_EQ(differing, 0) << "pixels of the " << width << " x " << height << " icon shown otherwise";
}

TEST_F(DisplayInProcess, EveryPathInTheAboutBoxIsShownWholeInsideItsFrame) {
    int paths = 0, longPathLines = 0;
    LookAtTheAboutBox([&](GtkWidget *dialog) {
        std::vector<GtkWidget *> labels = FindWidgets(dialog, [](GtkWidget *w) { return GTK_IS_LABEL(w); });
        std::vector<GtkWidget *> frames = FindWidgets(dialog, [](GtkWidget *w) { return GTK_IS_FRAME(w); });
        for (GtkWidget *label : labels) {
            std::string text = gtk_label_get_text(GTK_LABEL(label));
            if (text.empty() || text[0] != '/') continue;
            ++paths;
            PangoLayout *layout = gtk_label_get_layout(GTK_LABEL(label));
            EXPECT_FALSE(pango_layout_is_ellipsized(layout)) << text;
            std::string shown;
            for (GSList *line = pango_layout_get_lines_readonly(layout); line; line = line->next) {
                const PangoLayoutLine *l = static_cast<const PangoLayoutLine *>(line->data);
                shown.append(pango_layout_get_text(layout) + l->start_index, (size_t)l->length);
            }
            EXPECT_EQ(shown, text) << "its lines joined";
            if (text == kLongPath) longPathLines = pango_layout_get_line_count(layout);
            /* Every line lies in the label's place, which lies in a frame and
             * beside no other text. */
            PangoRectangle extent;
            pango_layout_get_pixel_extents(layout, nullptr, &extent);
            GtkAllocation place;
            gtk_widget_get_allocation(label, &place);
            EXPECT_LE(extent.width, place.width) << text;
            EXPECT_LE(extent.height, place.height) << text;
            bool framed = false;
            for (GtkWidget *frame : frames) {
                GtkAllocation around;
                gtk_widget_get_allocation(frame, &around);
                framed = framed || (around.x <= place.x && around.y <= place.y &&
                                    around.x + around.width >= place.x + place.width &&
                                    around.y + around.height >= place.y + place.height);
            }
            EXPECT_TRUE(framed) << text << " lies in its frame";
            for (GtkWidget *other : labels) {
                GtkAllocation beside;
                gtk_widget_get_allocation(other, &beside);
                EXPECT_TRUE(other == label || !gdk_rectangle_intersect(&place, &beside, nullptr))
                    << text << " overlaps " << gtk_label_get_text(GTK_LABEL(other));
            }
        }
    });
    EXPECT_GE(paths, 1);
    EXPECT_GT(longPathLines, 1) << "the long path takes more than one line";
}

/* A dialog item's text and a window's title are shown whole to the longest
 * path a window's text holds, past the 1,024 bytes of a toolkit's usual
 * buffer. */
TEST_F(DisplayInProcess, ADialogItemAndAWindowTitleAsLongAsTheLongestPathAreShownWhole) {
    std::vector<std::string> texts;
    for (size_t length : {size_t(300), size_t(1023), size_t(1024), size_t(ZP_MAX_PATH - 1)}) {
        std::string path;
        while (length - path.size() > 220) path += "/" + std::string(199, 'd');
        path += "/" + std::string(length - path.size() - 12, 'l') + "/libVG3D.so";
        ASSERT_EQ(path.size(), length);
        texts.push_back(path);
    }
    for (const std::string &path : texts) {
        bool whole = false;
        LookAtTheAboutBox(
            [&](GtkWidget *dialog) {
                whole = FindWidget(dialog, [&](GtkWidget *w) {
                            return GTK_IS_LABEL(w) && path == gtk_label_get_text(GTK_LABEL(w));
                        }) != nullptr;
            },
            path.c_str());
        EXPECT_TRUE(whole) << "a path of " << path.size() << " characters in the About box";
    }

    ASSERT_TRUE(RegisterTestClass("LongTitleTest", DefWindowProcA));
    HWND window = CreateWindowExA(0, "LongTitleTest", texts.back().c_str(), WS_OVERLAPPEDWINDOW, 40, 40, 300, 200,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    for (const std::string &title : {texts.back(), texts[2]}) {
        SetWindowTextA(window, title.c_str());
        GtkWidget *shown = nullptr;
        Iterate([&] { return (shown = FindTopLevel([&](GtkWidget *w) {
                                  return GTK_IS_WINDOW(w) && title == gtk_window_get_title(GTK_WINDOW(w));
                              })) != nullptr; },
                5);
        EXPECT_NE(shown, nullptr) << "a title of " << title.size() << " characters";
    }
    DestroyWindow(window);
    UnregisterClassA("LongTitleTest", GetModuleHandleA(nullptr));
}

/* However long the core library's path, the About box is as wide as its
 * template, the path wrapping within its line, and lies on the screen,
 * centred over the window that owns it however much taller its wrapped
 * paths make it. */
TEST_F(DisplayInProcess, TheAboutBoxIsAsWideAsItsTemplateAndOnTheScreenWhateverThePath) {
    ASSERT_TRUE(RegisterTestClass("AboutOwnerTest", DefWindowProcA));
    /* Where a box centred over it has room on a 1,280 x 1,024 screen. */
    HWND owner = CreateWindowExA(0, "AboutOwnerTest", "about owner test", WS_OVERLAPPEDWINDOW, 440, 270, 400, 475,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    ShowWindow(owner, SW_SHOW);
    UpdateWindow(owner);
    GtkWidget *ownerWindow = nullptr;
    Iterate([&] { return (ownerWindow = FindTopLevel([](GtkWidget *w) {
                              return GTK_IS_WINDOW(w) && g_strcmp0(gtk_window_get_title(GTK_WINDOW(w)), "about owner test") == 0;
                          })) != nullptr && gtk_widget_get_mapped(ownerWindow); },
            5);
    ASSERT_NE(ownerWindow, nullptr);
    GdkRectangle over{0, 0, 0, 0};
    gdk_window_get_frame_extents(gtk_widget_get_window(ownerWindow), &over);
    ASSERT_EQ(over.x, 440);

    const std::string longFolder = "/" + std::string(188, 'f') + "/lib/libVG3D.so";
    const std::string paths[] = {kLongPath, longFolder};
    for (const std::string &path : paths) {
        for (HWND by : {(HWND) nullptr, owner}) {
            int wanted = 0, laid = 0;
            GdkRectangle frame{0, 0, 0, 0}, screen{0, 0, 0, 0};
            LookAtTheAboutBox(
                [&](GtkWidget *dialog) {
                    GtkWidget *layout = FindWidget(dialog, [](GtkWidget *w) { return GTK_IS_FIXED(w); });
                    ASSERT_NE(layout, nullptr);
                    gtk_widget_get_size_request(layout, &wanted, nullptr);
                    laid = gtk_widget_get_allocated_width(layout);
                    gdk_window_get_frame_extents(gtk_widget_get_window(dialog), &frame);
                    GdkDisplay *display = gtk_widget_get_display(dialog);
                    GdkMonitor *monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(dialog));
                    if (monitor) gdk_monitor_get_geometry(monitor, &screen);
                },
                path.c_str(), by);
            const char *whose = by ? " (owned)" : "";
            EXPECT_GT(wanted, 0) << path << whose;
            EXPECT_EQ(laid, wanted) << path << whose << ": the box is as wide as its template";
            EXPECT_GT(screen.width, 0);
            EXPECT_TRUE(frame.x >= screen.x && frame.y >= screen.y &&
                        frame.x + frame.width <= screen.x + screen.width &&
                        frame.y + frame.height <= screen.y + screen.height)
                << path << whose << ": the box at " << frame.x << "," << frame.y << " " << frame.width << " x "
                << frame.height;
            if (!by) continue;
            EXPECT_NEAR(frame.x + frame.width / 2, over.x + over.width / 2, 2)
                << path << ": the box at " << frame.x << "," << frame.y << " " << frame.width << " x " << frame.height
                << ", its owner at " << over.x << "," << over.y << " " << over.width << " x " << over.height;
            EXPECT_NEAR(frame.y + frame.height / 2, over.y + over.height / 2, 2)
                << path << ": the box at " << frame.x << "," << frame.y << " " << frame.width << " x " << frame.height
                << ", its owner at " << over.x << "," << over.y << " " << over.width << " x " << over.height;
        }
    }
    DestroyWindow(owner);
    UnregisterClassA("AboutOwnerTest", GetModuleHandleA(nullptr));
}

/* The text of the toolkit's tooltip on the screen; empty for none. */
std::string ShownTooltip() {
    std::string text;
    FindTopLevel([&](GtkWidget *w) {
        if (!GTK_IS_WINDOW(w) || !gtk_widget_get_mapped(w) ||
            gtk_window_get_type_hint(GTK_WINDOW(w)) != GDK_WINDOW_TYPE_HINT_TOOLTIP)
            return false;
        if (GtkWidget *label = FindWidget(w, [](GtkWidget *c) { return GTK_IS_LABEL(c); }))
            text = gtk_label_get_text(GTK_LABEL(label));
        return true;
    });
    return text;
}

TEST_F(DisplayApp, EachOfTheSixStripButtonsShowsItsOwnTooltip) {
    const auto &buttons = kStripButtons;
    std::vector<std::string> shown;
    std::function<void()> look = [&] {
        VgWinViewerSetFlags(vaApp.viewer, VgWinViewerGetFlags(vaApp.viewer) | kVgViewerFlagButtonZoom);
        UpdateWindow(vaApp.mainWindow);
        GtkWidget *top = MainWindow();
        ASSERT_NE(top, nullptr);
        GtkWidget *area = FindWidget(top, [](GtkWidget *w) { return GTK_IS_DRAWING_AREA(w); });
        ASSERT_TRUE(area && gtk_widget_get_window(area));
        Iterate([] { return false; }, 0.3);
        /* The main window's client origin on the screen. */
        int originX = 0, originY = 0;
        gdk_window_get_origin(gtk_widget_get_window(area), &originX, &originY);
        HWND strip = VgWinViewerGetControlStrip(vaApp.viewer);
        auto moveTo = [&](POINT client) {
            Sh("xdotool mousemove " + std::to_string(originX + client.x) + " " + std::to_string(originY + client.y));
        };
        for (const StripButton &button : buttons) {
            RECT rect{};
            ASSERT_EQ(VgWinViewerGetButtonRect(vaApp.viewer, button.flag, &rect), kVgSuccess) << button.text;
            POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
            ClientToScreen(strip, &centre);
            ScreenToClient(vaApp.mainWindow, &centre);
            /* Off the strip until the last tooltip has gone, then onto the button. */
            moveTo(POINT{200, 100});
            Iterate([] { return ShownTooltip().empty(); }, 5);
            moveTo(centre);
            std::string text;
            Iterate([&] { return !(text = ShownTooltip()).empty(); }, 10);
            shown.push_back(text);
        }
    };
    EXPECT_EQ(RunLooking(look), 0);
    ASSERT_EQ(shown.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(shown[i], buttons[i].text);
}

/* The Edit menu opened from the menu bar as a user does, the first time
 * after a drag: its Undo item has the drag's text, and the menu is as wide
 * as its items ask, the keys' text included. */
TEST_F(DisplayApp, TheFirstOpeningOfEditIsAsWideAsItsNewUndoText) {
    struct Opening {
        std::string undo;
        int allocated = 0, natural = 0;
    };
    std::vector<Opening> openings;
    std::function<void()> look = [&] {
        GtkWidget *top = MainWindow();
        ASSERT_NE(top, nullptr);
        GtkWidget *menubar = FindWidget(top, [](GtkWidget *w) { return GTK_IS_MENU_BAR(w); });
        ASSERT_NE(menubar, nullptr);
        GList *items = gtk_container_get_children(GTK_CONTAINER(menubar));
        GtkWidget *edit = g_list_length(items) > 1 ? GTK_WIDGET(g_list_nth_data(items, 1)) : nullptr;
        g_list_free(items);
        ASSERT_NE(edit, nullptr);
        AppTest::Drag();
        for (int round = 0; round < 2; ++round) {
            /* The pointer clicks the menu's title. */
            int x = 0, y = 0;
            GtkAllocation title;
            gtk_widget_get_allocation(edit, &title);
            gdk_window_get_origin(gtk_widget_get_window(edit), &x, &y);
            Sh("xdotool mousemove " + std::to_string(x + title.x + title.width / 2) + " " +
               std::to_string(y + title.y + title.height / 2) + " click 1");
            GtkWidget *menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(edit));
            Iterate([&] { return menu && gtk_widget_get_mapped(menu); }, 5);
            Iterate([] { return false; }, 0.3);
            ASSERT_TRUE(menu && gtk_widget_get_mapped(menu)) << "the Edit menu opens";
            Opening opening;
            GList *entries = gtk_container_get_children(GTK_CONTAINER(menu));
            if (entries && GTK_IS_MENU_ITEM(entries->data))
                opening.undo = gtk_menu_item_get_label(GTK_MENU_ITEM(entries->data));
            g_list_free(entries);
            opening.allocated = gtk_widget_get_allocated_width(menu);
            gtk_widget_get_preferred_width(menu, nullptr, &opening.natural);
            openings.push_back(opening);
            Sh("xdotool key Escape");
            Iterate([&] { return !gtk_widget_get_mapped(menu); }, 5);
        }
    };
    EXPECT_EQ(RunLooking(look), 0);
    ASSERT_EQ(openings.size(), 2u);
    for (size_t i = 0; i < openings.size(); ++i) {
        EXPECT_EQ(openings[i].undo, "Undo Rotate") << "opening " << i + 1;
        EXPECT_GE(openings[i].allocated, openings[i].natural) << "opening " << i + 1 << ": the menu fits its items";
    }
    EXPECT_EQ(openings[0].allocated, openings[1].allocated) << "the first opening as wide as the next";
}

}  // namespace
