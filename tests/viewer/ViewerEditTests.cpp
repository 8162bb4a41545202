/*
 * The edit commands and drops: the undo text and its buffer sizes, clear,
 * paste from the clipboard's scene format, the edit menu's enabled items,
 * cut and its undo once models can be written, and files and shortcuts
 * dropped on the window.
 */
#include "ViewerFixture.h"

#include <stdio.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using ViewerEdit = ViewerTest;

/* A scene file of empty display groups, which the core writes today. */
std::vector<unsigned char> GroupsScene(int groups = 2) {
    std::vector<TVgObject> objects;
    for (int i = 0; i < groups; ++i) objects.push_back(VgDisplayGroup_New());
    std::vector<unsigned char> bytes = WriteScene(objects);
    // Writing leaves the references made above with this function, so each is given up here.
    for (TVgObject o : objects) VgObject_Dispose(o);
    return bytes;
}

// Counts the objects directly in the viewer's model: 3 after GroupsScene(3), 1 after the unit box.
// No model and an empty one both give 0, so tests that must tell them apart look at the state
// bits.
uint32_t ModelSize(TVgWinViewer *viewer) {
    TVgObject group = VgWinViewerGetGroup(viewer);
    if (!group) return 0;
    uint32_t count = 0;
    TVgGroupPosition position = nullptr;
    for (VgGroup_GetFirstPosition(group, &position); position; VgGroup_GetNextPosition(group, &position)) ++count;
    // The group came with a reference of its own, which has to be given back or the model would
    // outlive its viewer.
    VgObject_Dispose(group);
    return count;
}

// Reads the command through the context at the time of the call, so a test can change its choice
// without setting the chooser again.
UINT ChooseItem(HMENU, int, int, HWND, void *context) { return *static_cast<UINT *>(context); }

TEST_F(ViewerEdit, ACameraMenuCommandWithoutAModelArmsNoUndoAndWithOneNamesTheView) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | 0x1F8);
    RECT rect{};
    ASSERT_EQ(VgWinViewerGetButtonRect(viewer, kVgViewerFlagButtonCamera, &rect), kVgSuccess);
    HWND strip = VgWinViewerGetControlStrip(viewer);
    UINT choice = 0;
    ZpMenu_SetChooser(ChooseItem, &choice);
    // Clicks the camera button and takes the given command from its menu. The choice is stored
    // before the press, because the chooser runs while the click is being handled, and the notes
    // are cleared so that counts cover this one command.
    auto choose = [&](UINT id) {
        notes.clear();
        choice = id;
        LPARAM at = MAKELPARAM(rect.left + 2, rect.top + 2);
        SendMessageA(strip, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(strip, WM_LBUTTONUP, 0, at);
    };
    auto undoNotes = [&] {
        int count = 0;
        for (const ViewerNote &n : notes) count += n.code == kVgViewerNotifyCanUndo;
        return count;
    };
    /* Fit to view and the six standard views change no camera without a
     * model: the undo step stays as it was, and the Undo text is there
     * exactly when an undo is. */
    for (UINT id = 10000; id <= 10006; ++id) {
        choose(id);
        uint32_t length = 0;
        EXPECT_FALSE(VgWinViewerGetState(viewer) & kVgViewerStateCanUndo) << id;
        EXPECT_EQ(undoNotes(), 0) << id;
        EXPECT_EQ(VgWinViewerGetUndoString(viewer, nullptr, 0, &length), kVgFailure) << id;
    }
    ASSERT_EQ(VgWinViewerUseGroup(viewer, UnitBoxModel()), kVgSuccess);
    // The same command that did nothing in the loop above now has a model to view, so exactly one
    // undo step and one notification must follow.
    choose(10001);
    char text[64] = "";
    uint32_t length = 0;
    EXPECT_TRUE(VgWinViewerGetState(viewer) & kVgViewerStateCanUndo);
    EXPECT_EQ(undoNotes(), 1);
    // A null buffer of size 0 asks for the length alone. The second call passes exactly that
    // length, and the check between them keeps it within the 64 bytes of text.
    ASSERT_EQ(VgWinViewerGetUndoString(viewer, nullptr, 0, &length), kVgSuccess);
    ASSERT_LE(length, sizeof text);
    EXPECT_EQ(VgWinViewerGetUndoString(viewer, text, length, &length), kVgSuccess);
    EXPECT_STREQ(text, "Undo Front View");
    // The chooser holds the address of a local variable, so it is taken out before the test
    // returns.
    ZpMenu_SetChooser(nullptr, nullptr);
}

TEST_F(ViewerEdit, UndoTextAnswersItsLengthAndOnlyAnExactBufferSucceeds) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    uint32_t length = 0;
    EXPECT_EQ(VgWinViewerGetUndoString(viewer, nullptr, 0, &length), kVgFailure) << "nothing to undo yet";
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    // View 3 is the back view. It arms the undo step whose text the rest of the test reads.
    VgWinViewerSetCameraView(viewer, 3);
    const std::string text = "Undo Back View";
    ASSERT_EQ(VgWinViewerGetUndoString(viewer, nullptr, 0, &length), kVgSuccess);
    // "Undo Back View" has 14 characters, so the length is 15.
    EXPECT_EQ(length, text.size() + 1) << "the length counts the terminating zero";
    char buffer[64];
    // The filler shows what the call writes: without a terminating zero, the comparison below
    // would run on into the '#' characters.
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(VgWinViewerGetUndoString(viewer, buffer, length, &length), kVgSuccess);
    EXPECT_EQ(buffer, text);
    memset(buffer, '#', sizeof buffer);
    // The size given is 64 where 15 is needed. The text arrives whole, yet the result is a
    // failure, so a caller must ask for the length first and pass that.
    EXPECT_EQ(VgWinViewerGetUndoString(viewer, buffer, sizeof buffer, &length), kVgFailure)
        << "a larger buffer gets the text and a failure";
    EXPECT_EQ(buffer, text);
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(VgWinViewerGetUndoString(viewer, buffer, 4, &length), kVgFailure);
    // Four bytes hold "Und" and the zero, and the fifth must still be '#', which shows nothing was
    // written past the size given. Both strings are built with a length because a zero lies inside
    // them.
    EXPECT_EQ(std::string(buffer, 5), std::string("Und\0#", 5)) << "a short buffer gets what fits and a NUL";
    // The length pointer may be null; the short buffer still decides the result.
    EXPECT_EQ(VgWinViewerGetUndoString(viewer, buffer, 4, nullptr), kVgFailure);
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerEdit, ClearRemovesTheModelAndCannotBeUndone) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    VgWinViewerSetCameraView(viewer, 3);
    // Compared whole, not bit by bit: a model and an undo step are there, and no other state is
    // set. Clear must then take both away.
    ASSERT_EQ(VgWinViewerGetState(viewer), (uint32_t)(kVgViewerStateHasModel | kVgViewerStateCanUndo));
    EXPECT_EQ(VgWinViewerClear(viewer), kVgSuccess);
    EXPECT_EQ(VgWinViewerGetState(viewer), 0u);
    EXPECT_EQ(VgWinViewerGetGroup(viewer), nullptr);
    EXPECT_EQ(VgWinViewerUndo(viewer), kVgFailure);
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerEdit, PasteReadsTheViewersFormatFromTheClipboard) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    EmptyTheClipboard();
    EXPECT_EQ(VgWinViewerPaste(viewer), kVgFailure) << "nothing of the format on the clipboard";
    // Registering the same name again gives the same format number, so this matches the viewer's
    // own format as long as the text is identical.
    UINT format = RegisterClipboardFormatA("Velograph 3D Metafile");
    PutOnClipboard(GroupsScene(3), format);
    EXPECT_EQ(VgWinViewerPaste(viewer), kVgSuccess);
    EXPECT_EQ(ModelSize(viewer), 3u);
    // The state is the model bit alone: pasting arms no undo step.
    EXPECT_EQ(VgWinViewerGetState(viewer), (uint32_t)kVgViewerStateHasModel);
    // The bytes are a valid scene here too, so the failure can come from the format's name alone.
    // One group against the three already loaded would show up if it were read.
    PutOnClipboard(GroupsScene(1), RegisterClipboardFormatA("Some Other Format"));
    EXPECT_EQ(VgWinViewerPaste(viewer), kVgFailure);
    EXPECT_EQ(ModelSize(viewer), 3u) << "a failed paste leaves the model";
    EmptyTheClipboard();
    VgWinViewerDispose(viewer);
}

// Notes which of the items 10007 to 10010 are grayed, in that order, then returns 0 to choose
// nothing. Paste is 10009 and so the third entry, Clear is 10010 and the fourth. An id missing
// from the menu also reads as grayed, since GetMenuState then answers with all bits set.
UINT ChooseNothing(HMENU menu, int, int, HWND, void *context) {
    auto *states = static_cast<std::vector<UINT> *>(context);
    states->clear();
    for (UINT id = 10007; id <= 10010; ++id) states->push_back(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED);
    return 0;
}

TEST_F(ViewerEdit, EditMenuGraysWhatCannotBeDone) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    HWND window = VgWinViewerGetWindow(viewer);
    std::vector<UINT> grayed;
    ZpMenu_SetChooser(ChooseNothing, &grayed);
    EmptyTheClipboard();
    // The chooser is called before SendMessageA returns, so the states can be read on the next
    // line.
    SendMessageA(window, WM_CONTEXTMENU, (WPARAM)window, MAKELPARAM(50, 60));
    EXPECT_EQ(grayed, (std::vector<UINT>{MF_GRAYED, MF_GRAYED, MF_GRAYED, MF_GRAYED}));
    // With a model in the viewer and a scene on the clipboard, each of the four items has
    // something to work on.
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    PutOnClipboard(GroupsScene(), RegisterClipboardFormatA("Velograph 3D Metafile"));
    SendMessageA(window, WM_CONTEXTMENU, (WPARAM)window, MAKELPARAM(50, 60));
    EXPECT_EQ(grayed, (std::vector<UINT>{0, 0, 0, 0}));
    ZpMenu_SetChooser(nullptr, nullptr);
    // The popup menu made for each opening is destroyed again once the choice is made.
    EXPECT_EQ(ZpMenu_Count(), 0u);
    EmptyTheClipboard();
    VgWinViewerDispose(viewer);
}

/* The edit menu is open when the clipboard comes to hold the viewer's
 * format (as when another program's clipboard answers late): told to set
 * the menu again, the viewer enables Paste, and the Paste chosen then runs.
 * A menu without the edit menu's items is left as it is. */
struct OpenWhileOffered {
    std::vector<UINT> before, after;
    std::vector<unsigned char> scene;
    HMENU other;
    // Starts as not grayed, so the test fails if the chooser never gets as far as reading the
    // other menu.
    UINT otherState = 0;
};
// Plays the user at the open menu. The order matters: the states are noted while the clipboard is
// empty, then the scene arrives, and the viewer is told to set the menu again before they are
// noted a second time. Returning 10009 chooses Paste.
UINT ChoosePasteOnceOffered(HMENU menu, int x, int y, HWND owner, void *context) {
    auto *open = static_cast<OpenWhileOffered *>(context);
    ChooseNothing(menu, x, y, owner, &open->before);
    PutOnClipboard(open->scene, RegisterClipboardFormatA("Velograph 3D Metafile"));
    SendMessageA(owner, WM_INITMENUPOPUP, (WPARAM)menu, 0);
    ChooseNothing(menu, x, y, owner, &open->after);
    // The same message for a menu that is not the viewer's, whose one item has id 1 and was grayed
    // by the test.
    SendMessageA(owner, WM_INITMENUPOPUP, (WPARAM)open->other, 0);
    open->otherState = GetMenuState(open->other, 0, MF_BYPOSITION) & MF_GRAYED;
    return 10009;
}

TEST_F(ViewerEdit, TheEditMenuSetAgainWhileOpenOffersAPasteTheClipboardNowHolds) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    HWND window = VgWinViewerGetWindow(viewer);
    OpenWhileOffered open;
    open.scene = GroupsScene(2);
    open.other = CreatePopupMenu();
    // Grayed from the start, so a viewer that enabled items in whatever menu it was handed would
    // be caught.
    AppendMenuA(open.other, MF_STRING | MF_GRAYED, 1, "Elsewhere");
    ZpMenu_SetChooser(ChoosePasteOnceOffered, &open);
    EmptyTheClipboard();
    SendMessageA(window, WM_CONTEXTMENU, (WPARAM)window, MAKELPARAM(50, 60));
    EXPECT_EQ(open.before, (std::vector<UINT>{MF_GRAYED, MF_GRAYED, MF_GRAYED, MF_GRAYED}));
    // Just the third entry changes. There is still no model, so the other three have nothing to
    // act on.
    EXPECT_EQ(open.after, (std::vector<UINT>{MF_GRAYED, MF_GRAYED, 0, MF_GRAYED})) << "Paste offered, the rest as before";
    EXPECT_EQ(open.otherState, (UINT)MF_GRAYED) << "a menu of another kind left alone";
    EXPECT_EQ(ModelSize(viewer), 2u) << "the Paste chosen ran";
    ZpMenu_SetChooser(nullptr, nullptr);
    // Destroyed before the count below, which then has just the viewer's own menus to find.
    DestroyMenu(open.other);
    EXPECT_EQ(ZpMenu_Count(), 0u);
    EmptyTheClipboard();
    VgWinViewerDispose(viewer);
}

// What the chooser was told when the menu opened, and how many times it has opened. The position
// is in screen coordinates.
struct MenuAt {
    int calls = 0, x = 0, y = 0;
    HWND owner = nullptr;
};
// Writes the whole record anew with one more call, so the position and owner are those of the
// latest opening. 10010 is Clear.
UINT ChooseClear(HMENU, int x, int y, HWND owner, void *context) {
    MenuAt *at = static_cast<MenuAt *>(context);
    *at = MenuAt{at->calls + 1, x, y, owner};
    return 10010;
}

/* A right release reaches the edit menu through the default window
 * procedure, at the screen point of the release, on the strip as well. */
TEST_F(ViewerEdit, RightReleaseOpensTheEditMenuWhereItHappened) {
    // Moves the parent off the screen's origin, so that client and screen points differ. With the
    // parent at 0, 0, a position passed on unconverted could go unnoticed.
    MoveWindow(parent, 30, 40, 400, 400, FALSE);
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive | kVgViewerFlagControlStrip | 0x1F8);
    HWND window = VgWinViewerGetWindow(viewer);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    MenuAt at;
    ZpMenu_SetChooser(ChooseClear, &at);
    notes.clear();
    SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 60));
    SendMessageA(window, WM_RBUTTONUP, 0, MAKELPARAM(50, 60));
    ASSERT_EQ(at.calls, 1);
    // The release point in the viewer's client area, turned into the screen point the menu should
    // have been given.
    POINT screen{50, 60};
    ClientToScreen(window, &screen);
    EXPECT_EQ(at.x, screen.x);
    EXPECT_EQ(at.y, screen.y);
    EXPECT_EQ(at.owner, window);
    EXPECT_EQ(VgWinViewerGetState(viewer), 0u) << "the chosen Clear ran";
    // The parent hears of the right click before anything the chosen Clear sends.
    EXPECT_EQ(Codes().front(), NM_RCLICK);
    // Sent to the strip, not the viewer. The model is already gone, so the count of openings is
    // what proves that the release was passed on.
    SendMessageA(VgWinViewerGetControlStrip(viewer), WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(at.calls, 2) << "the strip hands the release to the viewer";
    ZpMenu_SetChooser(nullptr, nullptr);
    EXPECT_EQ(ZpMenu_Count(), 0u);
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerEdit, CutPutsTheModelOnTheClipboardAndUndoPastesItBack) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    {
        /* Whether the core writes and reads back a box and view hints yet. */
        uint32_t size = 0;
        std::vector<unsigned char> bytes;
        // On failure the bytes stay empty, and the check below stops before it writes into them.
        if (VgWinViewerWriteData(viewer, nullptr, 0, &size) == kVgSuccess) bytes.resize(size);
        // A second viewer takes the trial load, so the one under test keeps its model and gains no
        // state from it.
        TVgWinViewer *probe = NewViewer(kVgViewerFlagActive);
        bool roundTrips = !bytes.empty() && VgWinViewerWriteData(viewer, bytes.data(), size, &size) == kVgSuccess &&
                          VgWinViewerUseData(probe, bytes.data(), size) == kVgSuccess && ModelSize(probe) == 1;
        // Comes before the skip, which returns from the test at once.
        VgWinViewerDispose(probe);
        if (!roundTrips) GTEST_SKIP() << "the core cannot write the model's objects yet";
    }
    // Copy is tried first by itself, so the format found on the clipboard is its doing and not
    // that of Cut.
    ASSERT_EQ(VgWinViewerCopy(viewer), kVgSuccess);
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatA("Velograph 3D Metafile")));
    notes.clear();
    ASSERT_EQ(VgWinViewerCut(viewer), kVgSuccess);
    EXPECT_EQ(VgWinViewerGetState(viewer), (uint32_t)kVgViewerStateCanUndo) << "no model, one undo step";
    std::vector<int32_t> codes = Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), kVgViewerNotifyCanUndo), codes.end());
    char text[32];
    uint32_t length = sizeof text;
    // Replaces the 32 in length with the exact size, 9 for "Undo Cut", since a larger buffer would
    // count as a failure.
    VgWinViewerGetUndoString(viewer, nullptr, 0, &length);
    VgWinViewerGetUndoString(viewer, text, length, &length);
    EXPECT_STREQ(text, "Undo Cut");
    // Cut keeps its model on the clipboard, and undoing it is a paste from there. That is why the
    // loop below disturbs the clipboard between the two.
    ASSERT_EQ(VgWinViewerUndo(viewer), kVgSuccess);
    EXPECT_EQ(ModelSize(viewer), 1u) << "the box came back from the clipboard";
    /* The clipboard no longer holds the scene: the undo has nothing to
     * give back, and it is done all the same with the viewer empty. */
    struct Lost {
        const char *name;
        // A plain function pointer, so the lambdas in the table can capture nothing.
        void (*take)();
    };
    const Lost lost[] = {
        {"the clipboard emptied", [] { EmptyTheClipboard(); }},
        {"another program's text copied",
         [] { PutOnClipboard({'t', 'e', 'x', 't'}, RegisterClipboardFormatA("text/plain;charset=utf-8")); }},
    };
    for (const Lost &l : lost) {
        // The row before leaves the viewer empty, so each starts with a fresh box to cut.
        VgWinViewerUseGroup(viewer, UnitBoxModel());
        ASSERT_EQ(VgWinViewerCut(viewer), kVgSuccess) << l.name;
        l.take();
        EXPECT_EQ(VgWinViewerUndo(viewer), kVgSuccess) << l.name;
        EXPECT_EQ(VgWinViewerGetState(viewer), 0u) << l.name << ": empty, the undo step spent";
        EXPECT_EQ(ModelSize(viewer), 0u) << l.name;
        EXPECT_EQ(VgWinViewerUndo(viewer), kVgFailure) << l.name << ": one step only";
    }
    VgWinViewerDispose(viewer);
}

// Gives each drop test a directory of its own and helpers to fill it. Whatever the helpers create
// is listed in made, in order of creation, and TearDown works back through that list. A test that
// makes files or folders by other means must add them too.
class ViewerDrop : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        directory = ::testing::TempDir() + "viewer-drop-" + std::to_string(getpid()) + "/";
        mkdir(directory.c_str(), 0700);
    }
    void TearDown() override {
        /* The last made first: a folder goes after what it holds. */
        for (auto f = made.rbegin(); f != made.rend(); ++f) remove(f->c_str());
        // Succeeds only on an empty directory, so it has to follow the removals above.
        rmdir(directory.c_str());
        ViewerTest::TearDown();
    }
    std::string WriteFile(const std::string &name, const std::vector<unsigned char> &bytes) {
        std::string path = directory + name;
        FILE *f = fopen(path.c_str(), "wb");
        if (!f) {
            // Fails the test but still returns the path, so the caller runs on with a name that
            // has no file behind it. Such a path is not listed for removal.
            ADD_FAILURE() << "cannot write " << path;
            return path;
        }
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        made.push_back(path);
        return path;
    }
    // Makes a symbolic link to play the part of a shell shortcut. The target need not exist, which
    // the dangling shortcut relies on.
    std::string Shortcut(const std::string &name, const std::string &target) {
        std::string path = directory + name;
        EXPECT_EQ(symlink(target.c_str(), path.c_str()), 0);
        made.push_back(path);
        return path;
    }
    // Drops the files on the viewer and checks what holds for a drop whether or not its file could
    // be read: one notification, carrying the handle, and the handle released. A failed ASSERT
    // leaves this helper but not the test that called it.
    void Drop(TVgWinViewer *viewer, std::vector<std::string> files) {
        std::vector<const char *> names;
        // The pointers lead into files, which is a copy owned by this call and outlasts the drop.
        for (const std::string &f : files) names.push_back(f.c_str());
        HDROP drop = ZpDrop_New(names.data(), (UINT)names.size());
        ASSERT_NE(drop, nullptr);
        notes.clear();
        SendMessageA(VgWinViewerGetWindow(viewer), WM_DROPFILES, (WPARAM)drop, 0);
        ASSERT_EQ(notes.size(), 1u) << "one notification per drop";
        EXPECT_EQ(notes[0].code, kVgViewerNotifyFileDropped);
        // The drop is already released here, so the handle is compared as a number and not used.
        EXPECT_EQ(notes[0].value, (uintptr_t)drop) << "it carries the drop handle";
        EXPECT_EQ(ZpDrop_Count(), 0u) << "the viewer releases the drop afterwards";
    }
    std::string directory;
    std::vector<std::string> made;
};

TEST_F(ViewerDrop, OnlyTheFirstOfSeveralFilesIsRead) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    std::string first = WriteFile("first.vgsc", GroupsScene(3));
    std::string second = WriteFile("second.vgsc", GroupsScene(1));
    // Paints what is still pending from the window's creation, so an erase found after the drop
    // must come from the drop.
    UpdateWindow(VgWinViewerGetWindow(viewer));
    Drop(viewer, {first, second, second});
    // Three groups mean the first file alone: reading the second instead would give 1, and adding
    // the files up would give 5.
    EXPECT_EQ(ModelSize(viewer), 3u);
    EXPECT_FALSE(ZpWindow_EraseIsPending(VgWinViewerGetWindow(viewer))) << "invalidated without erasing";
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerDrop, AMissingFileChangesNothingButIsStillReported) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    // Drop itself checks that the parent is told, though there is nothing to read.
    Drop(viewer, {directory + "missing.vgsc"});
    EXPECT_EQ(ModelSize(viewer), 1u);
    Drop(viewer, {Shortcut("dangling.lnk", directory + "nowhere.vgsc")});
    EXPECT_EQ(ModelSize(viewer), 1u) << "an unresolvable shortcut leaves the model";
    EXPECT_EQ(ZpShellLink_Count(), 0u) << "the link object is released";
    VgWinViewerDispose(viewer);
}

TEST_F(ViewerDrop, ShortcutsAreReadThroughTheirTargetWhateverTheCase) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    std::string target = WriteFile("target.vgsc", GroupsScene(2));
    // The extension is in capitals, and must be recognized all the same for the two groups of the
    // target to load.
    Drop(viewer, {Shortcut("Scene.LNK", target)});
    EXPECT_EQ(ModelSize(viewer), 2u);
    // Four groups, where the scene before had two, so a file wrongly taken for a shortcut and not
    // loaded would show.
    std::string notShortcut = WriteFile("scene.lnk.vgsc", GroupsScene(4));
    Drop(viewer, {notShortcut});
    EXPECT_EQ(ModelSize(viewer), 4u) << ".lnk inside the name is no shortcut";
    VgWinViewerDispose(viewer);
}

/* Names are taken whole to the longest path the system takes (4,095
 * characters), dropped or behind a shortcut. A longer name would be cut to
 * fit, and its first 4,095 characters name a scene of three groups here:
 * it is refused, not cut. */
TEST_F(ViewerDrop, NamesAreTakenWholeToTheLongestPathAndLongerOnesAreRefusedNotCut) {
    TVgWinViewer *viewer = NewViewer(kVgViewerFlagActive);
    VgWinViewerUseGroup(viewer, UnitBoxModel());
    std::string folder;
    // Builds nested folders of 201 characters each, slash included, until at most 250 remain for
    // the file's name. With a directory of 40 characters, 4,055 remain; 19 folders take 3,819 and
    // leave 236. The rest is never under 50 and stays below the usual limit of 255 for a single
    // name.
    while (ZP_MAX_PATH - 1 - directory.size() - folder.size() > 250) {
        folder.append(200, 'd').append(1, '/');
        ASSERT_EQ(mkdir((directory + folder).c_str(), 0700), 0);
        // Listed from the outside in, so going backwards removes the innermost folder first.
        made.push_back(directory + folder);
    }
    // Lies in the first folder: 201 characters of folder, 100 of 'f' and 5 of extension make 306
    // beyond the directory.
    std::string far = WriteFile(folder.substr(0, 201) + std::string(100, 'f') + ".vgsc", GroupsScene(2));
    ASSERT_GT(far.size(), 300u);
    std::string longest =
        WriteFile(folder + std::string(ZP_MAX_PATH - 1 - directory.size() - folder.size(), 'n'), GroupsScene(3));
    ASSERT_EQ(longest.size(), (size_t)ZP_MAX_PATH - 1);
    // No such file is made. Its first 4,095 characters are the name of the three-group scene, so a
    // cut name would turn the count from 2 to 3.
    std::string tooLong = longest + "-long.vgsc";
    Drop(viewer, {far});
    EXPECT_EQ(ModelSize(viewer), 2u) << "a name of " << far.size() << " characters is read";
    Drop(viewer, {tooLong});
    EXPECT_EQ(ModelSize(viewer), 2u) << "a name of " << tooLong.size() << " characters is refused";
    Drop(viewer, {longest});
    EXPECT_EQ(ModelSize(viewer), 3u) << "a name of 4,095 characters fits";
    // Brings the count back to 2, so the 3 expected next can come only from the shortcut's target
    // and not from the drop before.
    Drop(viewer, {far});
    Drop(viewer, {Shortcut("longest.lnk", longest)});
    EXPECT_EQ(ModelSize(viewer), 3u) << "and so does a shortcut's target of 4,095 characters";
    VgWinViewerDispose(viewer);
}

}  // namespace
