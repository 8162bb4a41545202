/*
 * The viewer application in memory: the command line, Open and its
 * failures, the error boxes, Clear (the viewer's own too), dropped files
 * and shortcuts and drops that fail, names too long for their buffers, the
 * picture shown at once after a change; New starting the program's own
 * file.
 */
#include "AppFixture.h"

#include <functional>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using App = AppTest;

const char kProgram[] = "Velograph 3D Viewer";
const char kNotAScene[] = "Velograph 3D Viewer cannot read this file.\nThis is not a valid Velograph 3D Metafile.";

TEST_F(App, TheCommandLineNamesTheFileShownAndTheTitle) {
    std::string scene = BoxScene();
    std::string title;
    uint32_t state = 0;
    Step([&] {
        title = Title();
        state = State();
    });
    EXPECT_EQ(Run(scene), 0) << "closed by the script";
    EXPECT_EQ(title, std::string("box.vgsc - ") + kProgram);
    EXPECT_TRUE(state & kVgViewerStateHasModel);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(App, ACommandLineFileThatDoesNotOpenGetsOpensBoxAndTheProgramTitle) {
    std::string title;
    Step([&] { title = Title(); });
    EXPECT_EQ(Run("\"" + In("box.vgsc") + "\""), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Yikes");
    EXPECT_EQ(boxes[0].text, "CreateFile failed\n\"" + In("box.vgsc") + "\": The system cannot find the file specified.")
        << "the name and the system's reason on the second line";
    EXPECT_EQ(title, kProgram);
}

TEST_F(App, OpenTitlesTheFileAndAFileThatIsNotASceneShowsItsBox) {
    std::string scene = BoxScene(), other = In("notes.vgsc");
    WriteText(other, "these are not the bytes of a scene file");
    std::vector<std::string> titles;
    uint32_t state = 0;
    Answer(IDOK, other);
    Answer(IDOK); /* the box */
    Answer(IDOK, scene);
    Answer(IDOK, other);
    Answer(IDOK); /* the box */
    Answer(IDOK, In("gone.vgsc")); /* refused by the dialog: it asks again */
    Answer(IDOK);
    for (int open = 0; open < 3; ++open) {
        Step([&] { PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdOpen, 0); });
        Step([&] { titles.push_back(Title()); });
    }
    Step([&] {
        state = State();
        PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdOpen, 0);
    });
    Step([&] { titles.push_back(Title()); });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(titles.size(), 4u);
    EXPECT_EQ(titles[0], kProgram) << "a file that is not a scene names nothing";
    EXPECT_EQ(titles[1], std::string("box.vgsc - ") + kProgram);
    EXPECT_EQ(titles[2], std::string("box.vgsc - ") + kProgram) << "the title names the model still shown";
    EXPECT_EQ(titles[3], std::string("box.vgsc - ") + kProgram) << "a cancelled dialog changes nothing";
    std::vector<Box> reports;
    for (const Box &b : boxes)
        if (b.caption == kProgram) reports.push_back(b);
    ASSERT_EQ(reports.size(), 2u) << "one box for each file that is not a scene";
    for (const Box &b : reports) {
        EXPECT_EQ(b.text, kNotAScene);
        EXPECT_EQ(b.type, 0x10030u);
    }
    EXPECT_TRUE(state & kVgViewerStateHasModel) << "the model shown before stays";
}

TEST_F(App, AScenesCutOpenedOverAModelLeavesTheModelShown) {
    std::string scene = BoxScene(), two = BoxScene("two.vgsc", 2);
    std::string bytes = Read(two);
    WriteText(In("cut.vgsc"), bytes.substr(0, bytes.size() / 2));
    std::string before, after, title;
    Answer(IDOK, In("cut.vgsc"));
    auto written = [] {
        std::string buffer(1 << 16, '\0');
        uint32_t size = 0;
        VgWinViewerWriteData(vaApp.viewer, buffer.data(), (uint32_t)buffer.size(), &size);
        return buffer.substr(0, size);
    };
    Step([&] {
        before = written();
        PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdOpen, 0);
    });
    Step([&] {
        after = written();
        title = Title();
    });
    EXPECT_EQ(Run(scene), 0);
    ASSERT_FALSE(boxes.empty()) << "the core's report of the cut file";
    EXPECT_EQ(title, std::string("box.vgsc - ") + kProgram) << "the title names the model still shown";
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(after, before) << "the model shown, byte for byte";
}

/* The message names the display the program tried, or says that none is
 * named. */
TEST(AppMain, WithoutADisplayTheProgramSaysWhichItTriedAndEndsWith1) {
    /* A display number no server on this machine has taken. */
    int free = 4000;
    auto taken = [](int n) {
        struct stat info;
        return stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &info) == 0 ||
               stat(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), &info) == 0;
    };
    while (taken(free)) ++free;
    const std::string absent = ":" + std::to_string(free);
    struct Case {
        std::string environment, named;
    };
    const Case cases[] = {{"-u DISPLAY -u WAYLAND_DISPLAY", "DISPLAY is not set"},
                          {"-u WAYLAND_DISPLAY DISPLAY=" + absent, "X display \"" + absent + "\""},
                          {"-u DISPLAY WAYLAND_DISPLAY=vg-absent-wayland", "Wayland display \"vg-absent-wayland\""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.environment);
        std::string log = std::string("/tmp/vgview-nodisplay-") + std::to_string(getpid());
        int status = system(("env " + c.environment + " " VG_VGVIEW " some file 2>" + log).c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::string text = AppTest::Read(log);
        unlink(log.c_str());
        EXPECT_EQ(text.rfind("vgview: cannot open a display: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
    }
}

TEST_F(App, TheErrorHandlerShowsReadFailuresOnceAndOtherErrorsByNumber) {
    struct Case {
        TVgError first, last;
        std::vector<std::string> texts;
    };
    const std::string numbers = "First Error: -28400, Last Error: -28455";
    const std::vector<Case> cases = {
        {kVgErrorNoFileHeader, kVgErrorInconsistentFileData, {kNotAScene}},
        {kVgErrorWin32System, (TVgError)-28400, {kNotAScene, "First Error: -28385, Last Error: -28400"}},
        {(TVgError)-28400, kVgErrorNoFileHeader, {kNotAScene}},
        {(TVgError)-28400, (TVgError)-28401, {"First Error: -28400, Last Error: -28401"}},
    };
    std::vector<std::vector<std::string>> seen;
    std::vector<std::string> titles;
    Step([&] {
        for (const Case &c : cases) {
            boxes.clear();
            vaErrorHandler(c.first, c.last, 0);
            std::vector<std::string> texts;
            for (const Box &b : boxes) texts.push_back(b.text);
            seen.push_back(texts);
            vaSetTitle(vaApp.mainWindow, "/x/y/z.vgsc");
            titles.push_back(Title());
        }
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(seen.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(seen[i], cases[i].texts) << i;
        bool read = cases[i].texts[0] == kNotAScene;
        EXPECT_EQ(titles[i], read ? std::string(kProgram) : std::string("z.vgsc - ") + kProgram) << i;
    }
}

TEST_F(App, ClearResetsTheTitle) {
    std::string scene = BoxScene();
    std::string title;
    uint32_t state = 1;
    Step([&] { ZpMenuBar_Choose(vaApp.mainWindow, kVaCmdClear); });
    Step([&] {
        title = Title();
        state = State();
    });
    EXPECT_EQ(Run(scene), 0);
    EXPECT_EQ(title, kProgram);
    EXPECT_FALSE(state & kVgViewerStateHasModel);
}

TEST_F(App, ADroppedFileOrAShortcutsTargetNamesItAndANameTooLongNothing) {
    std::string scene = BoxScene("dropped.vgsc");
    ASSERT_EQ(symlink(scene.c_str(), In("link.lnk").c_str()), 0);
    std::string longName = In(std::string(260 - folder.size() - 1 - 5, 'n') + ".vgsc");
    ASSERT_EQ(longName.size(), 260u);
    ASSERT_EQ(symlink(longName.c_str(), In("far.lnk").c_str()), 0);
    std::string fits = In(std::string(259 - folder.size() - 1 - 5, 'f') + ".vgsc");
    ASSERT_EQ(fits.size(), 259u);
    WriteText(fits, Read(scene));
    struct Case {
        std::string dropped, title;
    };
    const std::vector<Case> cases = {
        {scene, std::string("dropped.vgsc - ") + kProgram},
        {In("link.lnk"), std::string("dropped.vgsc - ") + kProgram},
        {longName, "unchanged"},
        {In("far.lnk"), "unchanged"},
        {fits, (fits.substr(folder.size() + 1) + " - " + kProgram).substr(0, 255)},
    };
    std::vector<std::string> titles;
    Step([&] {
        for (const Case &c : cases) {
            SetWindowTextA(vaApp.mainWindow, "unchanged");
            const char *names[] = {c.dropped.c_str()};
            SendMessageA(ViewerWindow(), WM_DROPFILES, (WPARAM)ZpDrop_New(names, 1), 0);
            titles.push_back(Title());
        }
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(titles.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(titles[i], cases[i].title) << cases[i].dropped;
    EXPECT_EQ(ZpDrop_Count(), 0u) << "the viewer finishes every drop";
}

/* A shortcut named by its extension alone, dropped by its name in the
 * working folder, is a shortcut all the same: the title names its target. */
TEST_F(App, AShortcutNamedOnlyByItsExtensionNamesItsTarget) {
    std::string scene = BoxScene("dropped.vgsc");
    ASSERT_EQ(symlink(scene.c_str(), In(".lnk").c_str()), 0);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    std::string title;
    Step([&] {
        SetWindowTextA(vaApp.mainWindow, "unchanged");
        const char *names[] = {".lnk"};
        SendMessageA(ViewerWindow(), WM_DROPFILES, (WPARAM)ZpDrop_New(names, 1), 0);
        title = Title();
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(chdir(here), 0);
    EXPECT_EQ(title, std::string("dropped.vgsc - ") + kProgram);
}

/* The main window's client area as the platform composes it. */
std::vector<uint32_t> Composite() {
    RECT client{0, 0, 0, 0};
    GetClientRect(vaApp.mainWindow, &client);
    std::vector<uint32_t> pixels((size_t)client.right * client.bottom);
    if (!pixels.empty())
        ZpWindow_Composite(vaApp.mainWindow, pixels.data(), client.right * 4, client.right, client.bottom);
    return pixels;
}

TEST_F(App, OpenADropAndTheStripToggleShowTheNewPictureAtOnce) {
    std::string one = BoxScene(), two = BoxScene("two.vgsc", 3);
    struct Case {
        const char *name;
        std::function<void()> command;
    };
    const std::vector<Case> cases = {
        {"open", [&] {
             Answer(IDOK, two);
             PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdOpen, 0);
         }},
        {"drop", [&] {
             const char *names[] = {one.c_str()};
             PostMessageA(ViewerWindow(), WM_DROPFILES, (WPARAM)ZpDrop_New(names, 1), 0);
         }},
        {"strip", [&] { PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdControlStrip, 0); }},
        {"strip back", [&] { PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdControlStrip, 0); }},
    };
    struct Seen {
        std::vector<uint32_t> before, shown, redrawn;
    };
    std::vector<Seen> seen(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        Step([&, i] {
            seen[i].before = Composite();
            cases[i].command();
        });
        /* The queue is empty again, paints included: what shows now is what
         * the command left. */
        Step([&, i] {
            seen[i].shown = Composite();
            InvalidateRect(vaApp.mainWindow, nullptr, TRUE);
            InvalidateRect(ViewerWindow(), nullptr, TRUE);
            UpdateWindow(vaApp.mainWindow);
            UpdateWindow(ViewerWindow());
            seen[i].redrawn = Composite();
        });
    }
    EXPECT_EQ(Run(one), 0);
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_FALSE(seen[i].shown.empty()) << cases[i].name;
        EXPECT_NE(seen[i].shown, seen[i].before) << cases[i].name << ": the command changes the picture";
        EXPECT_TRUE(seen[i].shown == seen[i].redrawn) << cases[i].name << ": the new picture shows at once";
    }
}

/* Cut inside its first record, or inside its last one, whose look-ahead
 * the reader's end test meets first: one box either way. */
TEST_F(App, ATruncatedSceneShowsTheCannotReadBoxOnceAtStartThroughOpenAndWhenDropped) {
    std::string two = BoxScene("two.vgsc", 2);
    std::string bytes = Read(two);
    struct Cut {
        const char *where;
        size_t size;
    };
    const Cut cuts[] = {{"in the first record", bytes.size() / 2}, {"in the last record", bytes.size() - 4}};
    std::vector<std::vector<std::string>> seen;
    auto texts = [&] {
        std::vector<std::string> t;
        for (const Box &b : boxes) t.push_back(b.caption + ": " + b.text);
        seen.push_back(t);
        boxes.clear();
    };
    auto again = [&] {
        UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
        steps.clear();
        nextStep = 0;
    };
    for (const Cut &c : cuts) {
        std::string cut = In("cut.vgsc");
        WriteText(cut, bytes.substr(0, c.size));
        EXPECT_EQ(Run(cut), 0);
        texts();
        again();
        Answer(IDOK, cut);
        Step([&] { PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdOpen, 0); });
        EXPECT_EQ(Run(), 0);
        texts();
        again();
        Step([&] {
            const char *names[] = {cut.c_str()};
            SendMessageA(ViewerWindow(), WM_DROPFILES, (WPARAM)ZpDrop_New(names, 1), 0);
        });
        EXPECT_EQ(Run(), 0);
        texts();
        again();
    }
    const std::vector<std::string> once{std::string(kProgram) + ": " + kNotAScene};
    const char *routes[] = {"at start", "through Open", "dropped"};
    ASSERT_EQ(seen.size(), 6u);
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], once) << cuts[i / 3].where << ", " << routes[i % 3];
}

/* A box raised by the file named at start comes up over the window drawn
 * whole: the strip shows then as it does once the program runs. */
TEST_F(App, ABoxRaisedAtStartShowsOverTheStripDrawn) {
    std::string two = BoxScene("two.vgsc", 2);
    std::string bytes = Read(two);
    WriteText(In("cut.vgsc"), bytes.substr(0, bytes.size() / 2));
    const char *files[] = {"gone.vgsc", "cut.vgsc"};
    auto strip = [] {
        HWND window = VgWinViewerGetControlStrip(vaApp.viewer);
        RECT rect{};
        GetClientRect(window, &rect);
        std::vector<uint32_t> pixels((size_t)rect.right * rect.bottom);
        if (!pixels.empty()) ZpWindow_Composite(window, pixels.data(), rect.right * 4, rect.right, rect.bottom);
        return pixels;
    };
    for (const char *file : files) {
        std::vector<uint32_t> underBox, running;
        onBox = [&](const ZpDialogRequest &) {
            if (underBox.empty()) underBox = strip();
        };
        Step([&] { running = strip(); });
        EXPECT_EQ(Run(In(file)), 0) << file;
        UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
        steps.clear();
        nextStep = 0;
        ASSERT_FALSE(boxes.empty()) << file;
        boxes.clear();
        ASSERT_FALSE(running.empty()) << file;
        EXPECT_TRUE(underBox == running) << file << ": the strip under the box is drawn";
    }
}

TEST_F(App, AFailedDropKeepsTheTitleOfTheModelStillShown) {
    std::string scene = BoxScene(), two = BoxScene("two.vgsc", 2);
    std::string notes = In("notes.vgsc"), cut = In("cut.vgsc");
    WriteText(notes, "these are not the bytes of a scene file");
    std::string bytes = Read(two);
    WriteText(cut, bytes.substr(0, bytes.size() / 2));
    ASSERT_EQ(mkdir(In("folder.vgsc").c_str(), 0700), 0);
    const std::string shown = std::string("box.vgsc - ") + kProgram;
    struct Case {
        std::string dropped, title;
    };
    const std::vector<Case> cases = {
        {notes, shown},
        {cut, shown},
        {In("gone.vgsc"), shown},
        {In("folder.vgsc"), shown},
        {two, std::string("two.vgsc - ") + kProgram},
    };
    std::vector<std::string> titles;
    Step([&] {
        for (const Case &c : cases) {
            const char *names[] = {c.dropped.c_str()};
            SendMessageA(ViewerWindow(), WM_DROPFILES, (WPARAM)ZpDrop_New(names, 1), 0);
            titles.push_back(Title());
        }
    });
    EXPECT_EQ(Run(scene), 0);
    ASSERT_EQ(titles.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(titles[i], cases[i].title) << cases[i].dropped;
}

UINT ChooseViewerClear(HMENU, int, int, HWND, void *) { return 10010; }

TEST_F(App, TheViewersOwnClearResetsTheTitleAsEditClearDoes) {
    std::string scene = BoxScene();
    std::string title;
    uint32_t state = 1;
    ZpMenu_SetChooser(ChooseViewerClear, nullptr);
    Step([&] { SendMessageA(ViewerWindow(), WM_RBUTTONUP, 0, MAKELPARAM(100, 100)); });
    Step([&] {
        title = Title();
        state = State();
    });
    EXPECT_EQ(Run(scene), 0);
    ZpMenu_SetChooser(nullptr, nullptr);
    EXPECT_FALSE(state & kVgViewerStateHasModel) << "the right button's menu cleared the model";
    EXPECT_EQ(title, kProgram);
}

TEST_F(App, ANameTooLongForTheBufferShowsABoxAndOpensOrWritesNothing) {
    /* A path of 260 characters or more, in folders that are there. */
    std::string deep = In(std::string(200, 'd'));
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    std::string scene = BoxScene();
    std::string far = deep + "/" + std::string(80, 'f') + ".vgsc";
    ASSERT_GE(far.size(), 260u);
    WriteText(far, Read(scene));
    std::vector<std::string> titles;
    Answer(IDOK, far);
    Answer(IDOK); /* the box */
    Answer(IDOK, deep + "/" + std::string(80, 's') + ".vgsc");
    Answer(IDOK); /* the box */
    Step([&] { PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdOpen, 0); });
    Step([&] {
        titles.push_back(Title());
        PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdSaveAs, 0);
    });
    Step([&] { titles.push_back(Title()); });
    EXPECT_EQ(Run(scene), 0);
    std::vector<std::string> texts;
    for (const Box &b : boxes) texts.push_back(b.caption + ": " + b.text);
    const std::string tooLong = "The file name is too long: a path holds at most 259 characters.";
    EXPECT_EQ(texts, (std::vector<std::string>{"Yikes: " + tooLong, "Save As Error: " + tooLong}));
    EXPECT_EQ(titles, (std::vector<std::string>{std::string("box.vgsc - ") + kProgram, std::string("box.vgsc - ") + kProgram}));
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"box.vgsc", std::string(200, 'd')}));
    EXPECT_EQ(Read(deep + "/" + std::string(80, 's') + ".vgsc"), "(none)") << "nothing written";
}

TEST_F(App, NewStartsTheProgramsOwnFileAndAPathTooLongStartsNothing) {
    std::vector<std::string> started;
    ZpProcess_SetLauncher(
        [](LPCSTR line, UINT show, void *context) -> UINT {
            static_cast<std::vector<std::string> *>(context)->push_back(line + std::string("|") + std::to_string(show));
            return 33;
        },
        &started);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string longPath(300, 'p');
    Step([&] { ZpMenuBar_Choose(vaApp.mainWindow, kVaCmdNew); });
    Step([&] {
        ZpProcess_SetProgramPath(longPath.c_str());
        PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdNew, 0);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(started, (std::vector<std::string>{std::string(self) + "|1"})) << "no command line, shown normally";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "GetModuleFileName failed");
}

}  // namespace
