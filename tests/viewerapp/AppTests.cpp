/*
 * The viewer application in memory: the command line, Open and its
 * failures, the error boxes, Clear, dropped files and shortcuts, and names
 * too long for their buffers; New starting the program's own file.
 */
#include "AppFixture.h"

#include <string.h>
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
    EXPECT_EQ(boxes[0].text, "CreateFile failed");
    EXPECT_EQ(title, kProgram);
}

TEST_F(App, OpenTitlesTheFileAndAFileThatIsNotASceneShowsItsBox) {
    std::string scene = BoxScene(), other = In("notes.vgsc");
    WriteText(other, "these are not the bytes of a scene file");
    std::vector<std::string> titles;
    uint32_t state = 0;
    Answer(IDOK, scene);
    Answer(IDOK, other);
    Answer(IDOK); /* the box */
    Answer(IDOK, In("gone.vgsc")); /* refused by the dialog: it asks again */
    Answer(IDOK);
    Step([&] { PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdOpen, 0); });
    Step([&] {
        titles.push_back(Title());
        PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdOpen, 0);
    });
    Step([&] {
        titles.push_back(Title());
        state = State();
        PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdOpen, 0);
    });
    Step([&] { titles.push_back(Title()); });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0], std::string("box.vgsc - ") + kProgram);
    EXPECT_EQ(titles[1], kProgram) << "the file that could not be read is not named";
    EXPECT_EQ(titles[2], kProgram) << "a cancelled dialog changes nothing";
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kNotAScene);
    EXPECT_EQ(boxes[0].caption, kProgram);
    EXPECT_EQ(boxes[0].type, 0x10030u);
    for (size_t i = 1; i < boxes.size(); ++i) EXPECT_NE(boxes[i].caption, "VG3D error") << boxes[i].text;
    EXPECT_TRUE(state & kVgViewerStateHasModel) << "the model shown before stays";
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
