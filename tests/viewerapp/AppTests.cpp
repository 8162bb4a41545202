/*
 * The viewer application in memory: the command line, Open and its
 * failures, the error boxes, Clear (the viewer's own too), dropped files
 * and shortcuts and drops that fail, names in folders of any depth and
 * names past the longest path, the picture shown at once after a change;
 * New starting the program's own file.
 */
#include "AppFixture.h"

#include <functional>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using App = AppTest;

// The whole title when no file is named, the part after " - " when one is, and the caption of the
// box that carries kNotAScene.
const char kProgram[] = "Velograph 3D Viewer";
const char kNotAScene[] = "Velograph 3D Viewer cannot read this file.\nThis is not a valid Velograph 3D Metafile.";

// A Step is scripted here and runs later, inside Run. What it reads goes into locals captured by
// reference, so these are declared before Run and checked after it returns.
TEST_F(App, TheCommandLineNamesTheFileShownAndTheTitle) {
    std::string scene = BoxScene();
    std::string title;
    // Starts at 0, so the model bit expected below has to come from the step.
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

// Nothing in this test writes box.vgsc, so the open fails. The name goes in between quotes, and
// the expected box text keeps those quotes around it.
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

/* The box names the whole name and the reason after it, however long the
 * name: the display shortens what it cannot show. */
TEST_F(App, ACommandLinePastTheLongestPathSaysTheNameIsTooLong) {
    // Deep(n) gives a folder path of n characters. The first name is ZP_MAX_PATH - 11 + 1 + 10 =
    // ZP_MAX_PATH characters, one more than the longest path, with each part of it short. The
    // second is too long by its last part alone.
    const std::string names[] = {Deep(ZP_MAX_PATH - 1 - 10) + "/" + std::string(10, 'n'),
                                 folder + "/" + std::string(6000, 'n')};
    for (const std::string &name : names) {
        SCOPED_TRACE(std::to_string(name.size()) + " characters");
        std::string title;
        Step([&] { title = Title(); });
        EXPECT_EQ(Run(name), 0);
        // Run is called once for each name, so the window class goes here, and the boxes, the
        // steps and the step index are reset below. Without that the second pass would start with
        // the first pass's script and boxes.
        UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Yikes");
        // Compared inside EXPECT_TRUE so that a failure prints the last 60 characters, where the
        // reason stands, and not two texts of thousands of characters.
        EXPECT_TRUE(boxes[0].text == "CreateFile failed\n" + name + ": The filename or extension is too long.")
            << boxes[0].text.substr(boxes[0].text.size() - 60);
        EXPECT_EQ(title, kProgram);
        boxes.clear();
        steps.clear();
        nextStep = 0;
    }
}

// Three opens run in the loop: notes, scene, notes again. The first fails with no model shown, the
// last with box.vgsc shown, so the two failures must leave different titles. A fourth open names a
// file that is not there.
TEST_F(App, OpenTitlesTheFileAndAFileThatIsNotASceneShowsItsBox) {
    std::string scene = BoxScene(), other = In("notes.vgsc");
    WriteText(other, "these are not the bytes of a scene file");
    std::vector<std::string> titles;
    uint32_t state = 0;
    // Answers are used up in the order they are queued, one for each dialog or box that comes up.
    // Adding or removing an open or a box means changing this list at the same place in the order.
    Answer(IDOK, other);
    Answer(IDOK); /* the box */
    Answer(IDOK, scene);
    Answer(IDOK, other);
    Answer(IDOK); /* the box */
    Answer(IDOK, In("gone.vgsc")); /* refused by the dialog: it asks again */
    Answer(IDOK);
    // PostMessageA returns before the command is handled, so the title is read in a step of its
    // own. Read in the same step it would still be the title from before the open.
    for (int open = 0; open < 3; ++open) {
        Step([&] { PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdOpen, 0); });
        Step([&] { titles.push_back(Title()); });
    }
    Step([&] {
        // Read after the third open, the one that fails over box.vgsc, and before the fourth is
        // posted. The model bit therefore tells that the failed open kept the model.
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
    // Picks the boxes by caption, so that a box the file dialog raises about gone.vgsc is not
    // counted with the reports of files that are not scenes.
    for (const Box &b : boxes)
        if (b.caption == kProgram) reports.push_back(b);
    ASSERT_EQ(reports.size(), 2u) << "one box for each file that is not a scene";
    for (const Box &b : reports) {
        EXPECT_EQ(b.text, kNotAScene);
        EXPECT_EQ(b.type, 0x10030u);
    }
    EXPECT_TRUE(state & kVgViewerStateHasModel) << "the model shown before stays";
}

// The cut file starts as a real scene of two boxes and stops halfway, so reading begins well and
// fails later. Comparing the model's bytes from before and after shows whether part of the new
// scene got into the old one.
TEST_F(App, AScenesCutOpenedOverAModelLeavesTheModelShown) {
    std::string scene = BoxScene(), two = BoxScene("two.vgsc", 2);
    std::string bytes = Read(two);
    WriteText(In("cut.vgsc"), bytes.substr(0, bytes.size() / 2));
    std::string before, after, title;
    Answer(IDOK, In("cut.vgsc"));
    // Writes the model into a buffer of 65,536 bytes and keeps the first size bytes. If size stays
    // 0 the result is empty, which the check on before catches; otherwise two empty strings would
    // pass as equal.
    auto written = [] {
        std::string buffer(1 << 16, '\0');
        uint32_t size = 0;
        VgWinViewerWriteData(vaApp.viewer, buffer.data(), (uint32_t)buffer.size(), &size);
        return buffer.substr(0, size);
    };
    Step([&] {
        // Taken before the command is posted, so it holds the model of box.vgsc; after is taken in
        // the next step, once the open has failed.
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
    // A display counts as taken if either its socket or its lock file exists. The search starts at
    // 4000 and goes up until neither is there.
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
    // The text goes unquoted into a shell command, so its words become arguments of env: -u
    // removes a variable, NAME=value sets one. The first case leaves neither display variable, the
    // other two leave just one, so the message can name but one display.
    const Case cases[] = {{"-u DISPLAY -u WAYLAND_DISPLAY", "DISPLAY is not set"},
                          {"-u WAYLAND_DISPLAY DISPLAY=" + absent, "X display \"" + absent + "\""},
                          {"-u DISPLAY WAYLAND_DISPLAY=vg-absent-wayland", "Wayland display \"vg-absent-wayland\""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.environment);
        // The process id in the name keeps test processes that run at the same time from writing
        // to one log.
        std::string log = std::string("/tmp/vgview-nodisplay-") + std::to_string(getpid());
        // Runs the built program as a child process, unlike the other tests here, and sends its
        // error output to the log. VG_VGVIEW must be a string literal, since it is joined to the
        // literals beside it.
        int status = system(("env " + c.environment + " " VG_VGVIEW " some file 2>" + log).c_str());
        // The exit code has a meaning only if the child ended by itself, not by a signal, so this
        // is asserted before WEXITSTATUS is used.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::string text = AppTest::Read(log);
        unlink(log.c_str());
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the text.
        EXPECT_EQ(text.rfind("vgview: cannot open a display: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
    }
}

// Calls the handler directly with pairs of errors, then sets a title. The title shows what the
// handler left behind: after a read failure the next vaSetTitle shows the program's name alone,
// after other errors it names the file.
TEST_F(App, TheErrorHandlerShowsReadFailuresOnceAndOtherErrorsByNumber) {
    struct Case {
        TVgError first, last;
        std::vector<std::string> texts;
    };
    const std::string numbers = "First Error: -28400, Last Error: -28455";
    // A read failure as first or last error gives the cannot-read box. The numbers follow it when
    // the last error is of another kind, as in the second row, but not in the third, where the
    // read failure comes last. With no read failure the numbers stand alone.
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
            // Emptied for each case, so the texts gathered below belong to this call alone.
            boxes.clear();
            vaErrorHandler(c.first, c.last, 0);
            std::vector<std::string> texts;
            for (const Box &b : boxes) texts.push_back(b.text);
            seen.push_back(texts);
            // The same name is set after every case. The fourth case follows three read failures
            // and must still show z.vgsc, so a failure may affect one title and no later one.
            vaSetTitle(vaApp.mainWindow, "/x/y/z.vgsc");
            titles.push_back(Title());
        }
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(seen.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(seen[i], cases[i].texts) << i;
        // The expected title follows from the table: a case is a read failure when its first box
        // is kNotAScene, which every such row lists first.
        bool read = cases[i].texts[0] == kNotAScene;
        EXPECT_EQ(titles[i], read ? std::string(kProgram) : std::string("z.vgsc - ") + kProgram) << i;
    }
}

// Clear is chosen in one step, and the title and state are read in the next, when the command has
// been handled.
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

// Drops each name in turn on one running viewer and records the title, the path in vaApp.shown and
// any new box. Symbolic links with the extension .lnk serve as the shortcuts.
TEST_F(App, ADroppedFileOrAShortcutsTargetNamesItFromAnyDepthAndANamePastTheLongestSaysSo) {
    std::string scene = BoxScene("dropped.vgsc");
    ASSERT_EQ(symlink(scene.c_str(), In("link.lnk").c_str()), 0);
    /* Past the 260 characters of a Windows path, and to the longest path. */
    std::string deep = Deep(300) + "/deep.vgsc";
    WriteText(deep, Read(scene));
    ASSERT_EQ(symlink(deep.c_str(), In("deep.lnk").c_str()), 0);
    // "/deepest.vgsc" is 13 characters, so the whole path is ZP_MAX_PATH - 1, the longest that
    // fits. The assertion below guards this sum if the name is changed.
    std::string deepest = Deep(ZP_MAX_PATH - 1 - 13) + "/deepest.vgsc";
    ASSERT_EQ(deepest.size(), (size_t)ZP_MAX_PATH - 1);
    WriteText(deepest, Read(scene));
    ASSERT_EQ(symlink(deepest.c_str(), In("deepest.lnk").c_str()), 0);
    // The target is never written, so this shortcut leads nowhere. Its case expects no box and an
    // untouched title.
    ASSERT_EQ(symlink(In("gone.vgsc").c_str(), In("gone.lnk").c_str()), 0);
    // Fills the path up to 259 characters. With a folder of 20 characters the name has 233 times
    // f: 20 + 1 + 233 + 5 = 259.
    std::string fits = In(std::string(259 - folder.size() - 1 - 5, 'f') + ".vgsc");
    ASSERT_EQ(fits.size(), 259u);
    WriteText(fits, Read(scene));
    // One character past the longest path. No file is made for it, and the box is expected to
    // speak of the length, not of a missing file.
    const std::string past = deepest + "x";
    const std::string tooLong = "Yikes: The file name is too long: a path holds at most 4,095 characters.";
    struct Case {
        std::string dropped, title, box;
    };
    // "unchanged" is the marker set before each drop and means that the title must not be touched.
    // The row for fits cuts the title to 255 characters: with a folder of 20 the name has 238, and
    // " - " with the program's name adds 22, which makes 260.
    const std::vector<Case> cases = {
        {scene, std::string("dropped.vgsc - ") + kProgram, ""},
        {In("link.lnk"), std::string("dropped.vgsc - ") + kProgram, ""},
        {deep, std::string("deep.vgsc - ") + kProgram, ""},
        {In("deep.lnk"), std::string("deep.vgsc - ") + kProgram, ""},
        {deepest, std::string("deepest.vgsc - ") + kProgram, ""},
        {In("deepest.lnk"), std::string("deepest.vgsc - ") + kProgram, ""},
        {In("gone.lnk"), "unchanged", ""},
        {fits, (fits.substr(folder.size() + 1) + " - " + kProgram).substr(0, 255), ""},
        {past, "unchanged", tooLong},
    };
    std::vector<std::string> titles, shown, said;
    Step([&] {
        for (const Case &c : cases) {
            // Without this marker a drop that does nothing would still show the title of the case
            // before, and could pass as a success.
            SetWindowTextA(vaApp.mainWindow, "unchanged");
            // The boxes add up over the cases, so a case has raised one only if the count grew
            // past this.
            size_t before = boxes.size();
            const char *names[] = {c.dropped.c_str()};
            // SendMessageA returns after the drop has been handled, so the results can be read in
            // the same step and all cases fit into one.
            SendMessageA(ViewerWindow(), WM_DROPFILES, (WPARAM)ZpDrop_New(names, 1), 0);
            titles.push_back(Title());
            shown.push_back(vaApp.shown);
            said.push_back(boxes.size() > before ? boxes.back().caption + ": " + boxes.back().text : "");
        }
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(titles.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string &dropped = cases[i].dropped;
        EXPECT_EQ(titles[i], cases[i].title) << dropped.size() << " characters: " << dropped;
        EXPECT_EQ(said[i], cases[i].box) << dropped.size() << " characters: " << dropped;
        /* The file dialogs then open in the folder of the file the title
         * names, however deep. */
        if (cases[i].title != "unchanged") {
            // The size is tested first because size() - 4 would wrap around for a shorter name.
            // The shortcut to a missing file does not get here, since its title is "unchanged";
            // that leaves three shortcuts to map to their targets.
            bool link = dropped.size() > 4 && dropped.substr(dropped.size() - 4) == ".lnk";
            std::string target = link ? (dropped == In("link.lnk") ? scene : dropped == In("deep.lnk") ? deep : deepest)
                                      : dropped;
            EXPECT_TRUE(shown[i] == target) << dropped.size() << " characters: the dialogs open in a folder of "
                                            << shown[i].size() << " characters, not of the " << target.size()
                                            << " of the file named";
        }
    }
    EXPECT_EQ(ZpDrop_Count(), 0u) << "the viewer finishes every drop";
}

/* A shortcut named by its extension alone, dropped by its name in the
 * working folder, is a shortcut all the same: the title names its target. */
TEST_F(App, AShortcutNamedOnlyByItsExtensionNamesItsTarget) {
    std::string scene = BoxScene("dropped.vgsc");
    ASSERT_EQ(symlink(scene.c_str(), In(".lnk").c_str()), 0);
    // The working folder belongs to the whole process, so it is kept here and set back after Run.
    // The checks between the two chdir calls that follow do not end the test early.
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    std::string title;
    Step([&] {
        SetWindowTextA(vaApp.mainWindow, "unchanged");
        // A bare name without a folder, which is found only because the working folder is now the
        // test's own.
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
    // A client rectangle starts at 0, 0, so right and bottom are its width and height. A row takes
    // right * 4 bytes, one uint32_t for each pixel. A window without an area gives an empty
    // vector, and nothing is composed.
    RECT client{0, 0, 0, 0};
    GetClientRect(vaApp.mainWindow, &client);
    std::vector<uint32_t> pixels((size_t)client.right * client.bottom);
    if (!pixels.empty())
        ZpWindow_Composite(vaApp.mainWindow, pixels.data(), client.right * 4, client.right, client.bottom);
    return pixels;
}

// Takes three pictures for each command: before it, after it, and after a forced redraw. A command
// that changed the state but left old pixels on the screen would make the last two differ.
TEST_F(App, OpenADropAndTheStripToggleShowTheNewPictureAtOnce) {
    std::string one = BoxScene(), two = BoxScene("two.vgsc", 3);
    struct Case {
        const char *name;
        std::function<void()> command;
    };
    // The order matters: the run starts with one, Open shows two, the drop brings one back, and
    // the strip is switched and switched back. Each command so changes the picture the previous
    // one left.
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
        // The index is captured by value because the step runs after the loop has ended; the rest
        // is captured by reference and lives until Run returns.
        Step([&, i] {
            seen[i].before = Composite();
            cases[i].command();
        });
        /* The queue is empty again, paints included: what shows now is what
         * the command left. */
        Step([&, i] {
            seen[i].shown = Composite();
            // Marks both windows as wholly out of date and paints them now, which gives the
            // picture to compare with. This must come after shown is taken, or it would hide a
            // missing repaint.
            InvalidateRect(vaApp.mainWindow, nullptr, TRUE);
            InvalidateRect(ViewerWindow(), nullptr, TRUE);
            UpdateWindow(vaApp.mainWindow);
            UpdateWindow(ViewerWindow());
            seen[i].redrawn = Composite();
        });
    }
    EXPECT_EQ(Run(one), 0);
    for (size_t i = 0; i < cases.size(); ++i) {
        // Two empty pictures would compare as equal, so an empty one ends the test here.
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
    // Half of the file ends the reading early. Four bytes less than the whole lets it go on to the
    // last record before the data runs out.
    const Cut cuts[] = {{"in the first record", bytes.size() / 2}, {"in the last record", bytes.size() - 4}};
    std::vector<std::vector<std::string>> seen;
    // Adds the boxes of one run as one entry of seen and empties the list for the next run. An
    // entry is added even when no box came up, which keeps the order that the check at the end
    // counts on.
    auto texts = [&] {
        std::vector<std::string> t;
        for (const Box &b : boxes) t.push_back(b.caption + ": " + b.text);
        seen.push_back(t);
        boxes.clear();
    };
    // Run is used six times in this test, so the window class, the steps and the step index are
    // reset after each.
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
    // Each cut adds three entries, in the order of routes. Entry 4, for example, is cuts[4 / 3] =
    // cuts[1], in the last record, and routes[4 % 3] = routes[1], through Open.
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], once) << cuts[i / 3].where << ", " << routes[i % 3];
}

/* A box raised by the file named at start comes up over the window drawn
 * whole: the strip shows then as it does once the program runs. */
TEST_F(App, ABoxRaisedAtStartShowsOverTheStripDrawn) {
    std::string two = BoxScene("two.vgsc", 2);
    std::string bytes = Read(two);
    WriteText(In("cut.vgsc"), bytes.substr(0, bytes.size() / 2));
    // Two ways to fail at start: the first file does not exist, the second opens but ends halfway.
    const char *files[] = {"gone.vgsc", "cut.vgsc"};
    // The pixels of the control strip's own window, taken in the same way as Composite takes those
    // of the main window.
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
        // Takes the strip at the moment a box comes up during the start. The test for empty keeps
        // the first picture if more boxes follow.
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
        // If neither picture were taken both would be empty and equal. With this one known to have
        // pixels, a box that never came up fails the comparison too.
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
    // A folder with the extension of a scene, so the name alone does not give the failure away.
    ASSERT_EQ(mkdir(In("folder.vgsc").c_str(), 0700), 0);
    const std::string shown = std::string("box.vgsc - ") + kProgram;
    struct Case {
        std::string dropped, title;
    };
    // The four failures come first, while box.vgsc is shown. The good file comes last and must
    // still change the title, so the failures may leave nothing behind that holds it back.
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

// Takes the place of the user at a popup menu: whatever menu is shown, the command 10010 is chosen
// from it.
UINT ChooseViewerClear(HMENU, int, int, HWND, void *) { return 10010; }

TEST_F(App, TheViewersOwnClearResetsTheTitleAsEditClearDoes) {
    std::string scene = BoxScene();
    std::string title;
    uint32_t state = 1;
    // The chooser is set for the whole process, so it is taken away again after Run and does not
    // answer menus in later tests.
    ZpMenu_SetChooser(ChooseViewerClear, nullptr);
    // Releasing the right button over the viewer brings up its own menu, which the chooser answers
    // at once.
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

TEST_F(App, ANameInADeepFolderOpensAndSavesWholeAndANamePastTheLongestShowsABoxAndDoesNothing) {
    /* Past the 260 characters of a Windows path, in folders that are there. */
    std::string deep = Deep(300);
    std::string scene = BoxScene();
    // 300 + 1 + 80 + 5 = 386 characters, well past 260 but far below the longest path.
    std::string far = deep + "/" + std::string(80, 'f') + ".vgsc";
    WriteText(far, Read(BoxScene("two.vgsc", 2)));
    std::string saved = deep + "/" + std::string(80, 's') + ".vgsc";
    /* A folder as deep as the longest path leaves room for a name: the
     * default extension takes the name past it. */
    std::string deepest = Deep(ZP_MAX_PATH - 1 - 11);
    // The folder has ZP_MAX_PATH - 12 characters, so with "/" and ten times p the name is
    // ZP_MAX_PATH - 1 long and just fits. The five characters of ".vgsc" take it past the end.
    std::string past = deepest + "/" + std::string(10, 'p');
    std::vector<std::string> titles, folders;
    Answer(IDOK, far);
    Answer(IDOK, saved);
    Answer(IDOK, past); /* Save As: the name and ".vgsc" */
    Answer(IDOK); /* the box */
    /* A name that fits, but whose temporary beside it would not. */
    std::string tight = deepest + "/p.vgsc";
    Answer(IDOK, tight);
    Answer(IDOK); /* the box */
    Answer(IDOK, "", 0, FNERR_BUFFERTOOSMALL); /* Open: a chosen name that does not fit */
    Answer(IDOK); /* the box */
    // Five commands for the answers above: open far, save as saved, past and tight, then the open
    // that reports a buffer too small. Each step first reads the title the command before it left,
    // then posts its own.
    for (UINT command : {kVaCmdOpen, kVaCmdSaveAs, kVaCmdSaveAs, kVaCmdSaveAs, kVaCmdOpen})
        Step([&, command] {
            titles.push_back(Title());
            PostMessageA(vaApp.mainWindow, WM_COMMAND, command, 0);
        });
    // The title after the fifth command, which no later step of the loop reads. That makes six
    // titles in all.
    Step([&] { titles.push_back(Title()); });
    EXPECT_EQ(Run(scene), 0);
    std::vector<std::string> texts;
    for (const Box &b : boxes) texts.push_back(b.caption + ": " + b.text);
    const std::string tooLong = "The file name is too long: a path holds at most 4,095 characters.";
    EXPECT_TRUE(texts == (std::vector<std::string>{"Save As Error: " + tooLong,
                                                   "Save As Error: CreateFile failed\n" + tight +
                                                       ": The filename or extension is too long.",
                                                   "Yikes: " + tooLong}))
        << testing::PrintToString(texts).substr(0, 2000);
    // Skipping deep.size() + 1 characters drops the folder and its slash and leaves the file name
    // for the title.
    const std::string box = std::string("box.vgsc - ") + kProgram, two = far.substr(deep.size() + 1) + " - " + kProgram,
                      named = saved.substr(deep.size() + 1) + " - " + kProgram;
    EXPECT_EQ(titles, (std::vector<std::string>{box, two, named, named, named, named}));
    ASSERT_EQ(requests.size(), 8u) << "five file dialogs and three boxes";
    // Requests are counted over dialogs and boxes together: 0 is the first Open, 1 and 2 are the
    // first two Save As dialogs, and the first box comes after them.
    EXPECT_EQ(requests[1].initialDir, deep) << "Save As opens in the folder of the file opened";
    EXPECT_EQ(requests[2].initialDir, deep);
    std::string written = Read(saved);
    size_t writtenBoxes = 0;
    // Counts how often "box " occurs in the saved text. The search goes on one character past each
    // match until none is left.
    for (size_t at = written.find("box "); at != std::string::npos; at = written.find("box ", at + 1)) ++writtenBoxes;
    EXPECT_EQ(written.substr(0, 4), "VGSC");
    EXPECT_EQ(writtenBoxes, 2u) << "the two boxes of the file opened, written whole";
    // Read gives "(none)" for a file that is not there. The name is checked with the extension, as
    // that is the file the save would have made.
    EXPECT_EQ(Read(past + ".vgsc"), "(none)") << "nothing written";
    EXPECT_EQ(Read(tight), "(none)") << "nothing written";
}

TEST_F(App, NewStartsTheProgramsOwnFileFromAnyDepthAndAPathPastTheLongestStartsNothingAndSaysSo) {
    std::vector<std::string> started;
    ZpProcess_SetLauncher(
        [](LPCSTR line, UINT show, void *context) -> UINT {
            // Keeps one text for each start, the command line and the show value with "|" between
            // them. The lambda captures nothing, so the vector reaches it through context.
            static_cast<std::vector<std::string> *>(context)->push_back(line + std::string("|") + std::to_string(show));
            return 33;
        },
        &started);
    char self[ZP_MAX_PATH];
    // Read before any step replaces the program's path, because the first case expects the real
    // one.
    GetModuleFileNameA(nullptr, self, sizeof self);
    /* The program itself, from a folder past the 260 characters of a Windows
     * path, at the longest path, and one character past it. */
    const std::string programs[] = {"", "/" + std::string(299, 'p'), "/" + std::string(ZP_MAX_PATH - 2, 'p'),
                                    "/" + std::string(ZP_MAX_PATH - 1, 'p')};
    for (const std::string &program : programs)
        Step([&] {
            // The empty entry means the real program and is passed as a null path; the others are
            // names of 300, ZP_MAX_PATH - 1 and ZP_MAX_PATH characters.
            ZpProcess_SetProgramPath(program.empty() ? nullptr : program.c_str());
            ZpMenuBar_Choose(vaApp.mainWindow, kVaCmdNew);
        });
    EXPECT_EQ(Run(), 0);
    // Three starts for four choices of New: the path of ZP_MAX_PATH characters must start nothing
    // and raise the one box checked below.
    const std::vector<std::string> wanted = {std::string(self) + "|1", programs[1] + "|1", programs[2] + "|1"};
    EXPECT_TRUE(started == wanted) << started.size() << " started of " << wanted.size()
                                   << ", no command line, shown normally";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "GetModuleFileName failed");
}

}  // namespace
