/*
 * The viewer application's dialogs: the file dialogs' filters and flags,
 * the colour chooser's start, result, cancel and failures, the About box's
 * lines from the version records and its icon, the program's icon on its
 * window class, and the centring of a dialog over its owner on the screen.
 */
#include "AppFixture.h"

#include <string.h>
#include <sys/stat.h>

namespace {

using AppDialog = AppTest;

// Puts the application's file dialogs, colour chooser and About box through scripted sessions. A
// test queues steps, and where it needs them answers or hooks, before Run enters WinMain; the
// steps then execute inside the message loop, where vaApp's windows exist, and the responder
// records what each dialog was given. A dialog's window can be read only from a hook, while it is
// up, so steps and hooks copy what they see into locals and most checks follow after Run has
// returned.
TEST_F(AppDialog, TheFileDialogsGiveTheirFiltersFlagsAndDefaultExtension) {
    Step([&] {
        char name[ZP_MAX_PATH] = "stale";
        // No answer is queued, so the responder leaves the answer as it came and the call reports
        // no file chosen. TRUE asks for the open dialog and FALSE for the save one, as the
        // recorded kinds show.
        EXPECT_FALSE(vaFileDialog(name, TRUE));
        EXPECT_STREQ(name, "") << "emptied before the dialog";
        vaFileDialog(name, FALSE);
        /* Without the filter strings, the bare description ends the list. */
        static const ZpStringResource kTitleOnly[] = {{kVaStringTitle, "Velograph 3D Viewer"}};
        ZpModule_SetStringTable(GetModuleHandleA(nullptr), kTitleOnly, 1);
        vaFileDialog(name, TRUE);
        // The table set above belongs to the process's module, so it is replaced before the step
        // ends and the rest of the session loads its strings as usual.
        vaResources_Install();
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(requests.size(), 3u);
    const Shown &open = requests[0], &save = requests[1], &bare = requests[2];
    using Filters = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(open.kind, (DWORD)ZpRequest_OpenFile);
    EXPECT_EQ(open.filters, (Filters{{"Velograph 3D Metafiles", "*.vgsc;*.vgs"}, {"All Files", "*.*"}}));
    // Both dialogs share 0x280804; opening adds 0x1000, giving 0x281804, and saving adds 0x2,
    // giving 0x280806.
    EXPECT_EQ(open.flags, 0x280804u | 0x1000u);
    EXPECT_EQ(open.defaultExtension, "vgsc");
    EXPECT_EQ(open.maxFile, (DWORD)ZP_MAX_PATH) << "a name is taken whole to the longest path";
    EXPECT_EQ(save.maxFile, (DWORD)ZP_MAX_PATH);
    EXPECT_EQ(save.kind, (DWORD)ZpRequest_SaveFile);
    EXPECT_EQ(save.filters, (Filters{{"Velograph 3D Metafile", "*.vgsc;*.vgs;*.*"}}));
    EXPECT_EQ(save.flags, 0x280804u | 0x2u);
    EXPECT_TRUE(bare.filters.empty()) << "a description without patterns ends the list";
}

TEST_F(AppDialog, TheFileDialogsOpenInTheFolderOfTheFileShownElseTheWorkingFolder) {
    ASSERT_EQ(mkdir(In("sub").c_str(), 0700), 0);
    std::string scene = BoxScene("sub/shown.vgsc");
    Step([&] {
        char name[ZP_MAX_PATH];
        vaFileDialog(name, TRUE);
        vaFileDialog(name, FALSE);
        // Posted, not sent: the loop handles the clear after this step returns, and the next step
        // waits for an empty queue, so the third dialog opens with no file shown.
        PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdClear, 0);
    });
    Step([&] {
        char name[ZP_MAX_PATH];
        vaFileDialog(name, TRUE);
    });
    EXPECT_EQ(Run(scene), 0);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].initialDir, In("sub"));
    EXPECT_EQ(requests[1].initialDir, In("sub"));
    EXPECT_EQ(requests[2].initialDir, "") << "nothing shown: the working folder";
}

TEST_F(AppDialog, TheColourChooserStartsAtTheBackgroundAndSetsTheChoice) {
    struct Case {
        float component;
        COLORREF start;
    };
    // A component is scaled by 255, cut to a whole number and held to 255: 0.5 gives 127.5 and so
    // 0x7F, 0.999 gives 254.7 and so 0xFE where rounding would give 0xFF, and 1.5 stops at 0xFF.
    const Case cases[] = {{0.5f, 0x7F7F7F}, {1.5f, 0xFFFFFF}, {0.0f, 0x000000}, {0.999f, 0xFEFEFE}};
    std::vector<COLORREF> starts;
    std::vector<TVgColorARGB> after;
    Step([&] {
        for (const Case &c : cases) {
            TVgColorARGB color{1, c.component, c.component, c.component};
            VgWinViewerSetBackgroundColor(vaApp.viewer, &color);
            Answer(IDOK, "", 0x7F7F7F);
            vaChooseBackground();
            starts.push_back(requests.back().colorStart);
            TVgColorARGB now{};
            VgWinViewerGetBackgroundColor(vaApp.viewer, &now);
            after.push_back(now);
        }
    });
    EXPECT_EQ(Run(BoxScene()), 0);
    ASSERT_EQ(starts.size(), sizeof cases / sizeof cases[0]);
    for (size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(starts[i], cases[i].start) << cases[i].component;
        EXPECT_EQ(after[i].r, 127.0f / 255.0f) << "the choice, exactly";
        EXPECT_EQ(after[i].b, 127.0f / 255.0f);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AppDialog, ACancelChangesNothingAndOnlyAFailingChooserShowsItsBox) {
    std::vector<std::string> seen;
    TVgColorARGB before{}, afterCancel{};
    Step([&] {
        VgWinViewerGetBackgroundColor(vaApp.viewer, &before);
        Answer(IDCANCEL);
        vaChooseBackground();
        VgWinViewerGetBackgroundColor(vaApp.viewer, &afterCancel);
        seen.push_back(std::to_string(boxes.size()));
        Answer(IDOK, "", 0, CDERR_MEMALLOCFAILURE);
        vaChooseBackground();
        FailNext(kFailGetBackgroundColor);
        vaChooseBackground();
        // Queued only now, because the responder hands answers to message boxes too: had it been
        // queued before the two failures above, the first error box would have used it up.
        Answer(IDOK, "", 0x102030);
        FailNext(kFailSetBackgroundColor);
        vaChooseBackground();
        for (const Box &b : boxes) seen.push_back(b.caption + ": " + b.text);
    });
    EXPECT_EQ(Run(BoxScene()), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "Choose color error: ChooseColor failed",
                                             "Choose color error: VgWinViewerGetBackgroundColor",
                                             "Choose color error: VgWinViewerSetBackgroundColor"}));
    EXPECT_EQ(memcmp(&before, &afterCancel, sizeof before), 0);
}

TEST_F(AppDialog, TheCustomColoursAreKeptForTheProcess) {
    std::vector<COLORREF> seen;
    Step([&] {
        Answer(IDOK, "", 0x010101);
        // The responder copies the custom colours before it runs this hook, so the first request
        // does not hold the change. The second request shows it only if the program passes on the
        // same sixteen entries it got back.
        onColour = [](CHOOSECOLORA *record) { record->lpCustColors[3] = 0x00ABCDEF; };
        vaChooseBackground();
        onColour = nullptr;
        Answer(IDOK, "", 0x020202);
        vaChooseBackground();
        seen.push_back(requests.back().custom[3]);
    });
    EXPECT_EQ(Run(BoxScene()), 0);
    EXPECT_EQ(seen, (std::vector<COLORREF>{0x00ABCDEF}));
}

/* The About box's items, as the user sees them. */
std::map<int, std::string> ReadAbout(HWND dialog) {
    std::map<int, std::string> items;
    for (int id : {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1048, 1049, 1050,
                   1051}) {
        char text[512] = "";
        GetDlgItemTextA(dialog, id, text, sizeof text);
        items[id] = text;
    }
    return items;
}

TEST_F(AppDialog, TheAboutBoxListsTheProgramAndItsLibraries) {
    std::map<int, std::string> items;
    onDialog = [&](const ZpDialogRequest &request) { items = ReadAbout(request.dialog); };
    Step([&] { ZpMenuBar_Choose(vaApp.mainWindow, kVaCmdAbout); });
    EXPECT_EQ(Run(BoxScene()), 0);
    // Checked before the lookups, since operator[] on the map inserts an empty string for an
    // absent id and a box that never opened would look like one with wrong texts.
    ASSERT_FALSE(items.empty()) << "the box was shown";
    EXPECT_EQ(items[1000], "Velograph 3D Viewer Application");
    EXPECT_EQ(items[1001], "1.5.4.9");
    EXPECT_EQ(items[1003], "Tavrin");
    EXPECT_EQ(items[1048], "Velograph 3D");
    EXPECT_EQ(items[1049], "Velograph 3D Interactive Renderer Plug-in");
    EXPECT_EQ(items[1050], "Velograph 3D Kyvex");
    EXPECT_EQ(items[1051], "Velograph 3D Viewer Controller");
    for (int id : {1005, 1010, 1011, 1012}) EXPECT_EQ(items[id], "1.5.4.9") << id;
    struct Path {
        int id;
        const char *file;
    };
    for (Path p : {Path{1006, "/libVG3D.so"}, Path{1007, "/VG3D_IR2.vgx"}, Path{1008, "/libKYVEX.so"},
                   Path{1009, "/libVgViewer.so"}}) {
        const std::string &path = items[p.id];
        // Guards the subtraction below: with a path shorter than the file name the unsigned start
        // would wrap round and substr would throw.
        ASSERT_GE(path.size(), strlen(p.file)) << p.id;
        EXPECT_EQ(path.substr(path.size() - strlen(p.file)), p.file) << path;
        EXPECT_EQ(path[0], '/') << "a full path";
    }
}

/* What a display shows as the program's icon: its window class's, and
 * the About box's icon static's, both icon 102 at its 32 x 32 pixels. */
TEST_F(AppDialog, TheMainWindowAndTheAboutBoxCarryIcon102) {
    HICON classIcon = nullptr, aboutIcon = nullptr;
    RECT aboutIconRect{};
    onDialog = [&](const ZpDialogRequest &request) {
        for (HWND item = GetWindow(request.dialog, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT))
            if ((GetWindowLongA(item, GWL_STYLE) & 0xF) == SS_ICON) {
                aboutIcon = (HICON)SendMessageA(item, STM_GETICON, 0, 0);
                GetWindowRect(item, &aboutIconRect);
            }
    };
    Step([&] {
        classIcon = (HICON)GetClassLongPtrA(vaApp.mainWindow, GCLP_HICON);
        ZpMenuBar_Choose(vaApp.mainWindow, kVaCmdAbout);
    });
    EXPECT_EQ(Run(), 0);
    // LoadIconA gives the same shared handle each time one resource is loaded, so comparing
    // handles is enough, and a shared icon is not destroyed by its user.
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kVaIcon));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(classIcon, icon);
    EXPECT_EQ(aboutIcon, icon);
    EXPECT_EQ(aboutIconRect.right - aboutIconRect.left, 32);
    EXPECT_EQ(aboutIconRect.bottom - aboutIconRect.top, 32);
}

// The box is centred on the owner, then moved to stay on the screen. The first owner is 600 x 500
// at 100, 100, so the box lands at 210, 184. For the second the centred left would be -139, so it
// becomes 0. For the third it would be 811, whose right edge of 1190 passes 1024, so it becomes
// 645. Where the screen is smaller than the box, the top left corner is the part kept in view.
TEST_F(AppDialog, TheDialogIsCentredOverItsOwnerInsideTheScreen) {
    struct Case {
        RECT owner;
        LONG screenWidth, screenHeight;
        POINT expected;
    };
    /* The About box is 379 x 331 pixels. */
    const Case cases[] = {
        {{100, 100, 700, 600}, 1024, 768, {100 + (600 - 379) / 2, 100 + (500 - 331) / 2}},
        {{0, 0, 100, 100}, 1024, 768, {0, 0}},                        /* would start left of the screen */
        {{900, 600, 1100, 800}, 1024, 768, {1024 - 379, 768 - 331}},  /* would leave it */
        {{0, 0, 300, 300}, 300, 200, {0, 0}},                         /* larger than the screen */
    };
    std::vector<POINT> placed;
    Step([&] {
        for (const Case &c : cases) {
            ZpScreen_SetSize(c.screenWidth, c.screenHeight);
            MoveWindow(vaApp.mainWindow, c.owner.left, c.owner.top, c.owner.right - c.owner.left,
                       c.owner.bottom - c.owner.top, TRUE);
            onDialog = [&](const ZpDialogRequest &request) {
                RECT r;
                GetWindowRect(request.dialog, &r);
                placed.push_back(POINT{r.left, r.top});
            };
            // Sent, so the box opens, is recorded and ends before the loop moves the owner for the
            // next case; placed therefore keeps the order of the cases.
            SendMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdAbout, 0);
        }
        // The screen size outlives the session and TearDown does not restore it, so later tests
        // depend on this line.
        ZpScreen_SetSize(1024, 768);
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(placed.size(), sizeof cases / sizeof cases[0]);
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].x, cases[i].expected.x) << i;
        EXPECT_EQ(placed[i].y, cases[i].expected.y) << i;
    }
}

}  // namespace
