/*
 * What the viewer application's tests share: a session that runs WinMain in
 * memory with a script of steps run whenever the queue is empty, a
 * responder that records every box and answers the dialogs in turn, scene
 * files written to a folder of the test's own, and the calls of the
 * viewer and platform a test can make fail once.
 */
#ifndef VA_TEST_APP_FIXTURE_H
#define VA_TEST_APP_FIXTURE_H

#include "ViewerApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

/* Calls of the viewer and the platform that fail the next time they are
 * made (AppInterpose.cpp). */
enum VaFailure {
    kFailNone,
    kFailGetMenu,
    kFailGetUndoString,
    kFailModifyMenu,
    kFailCut,
    kFailCopy,
    kFailPaste,
    kFailClear,
    kFailUndo,
    kFailWriteFile,
    kFailGetBackgroundColor,
    kFailSetBackgroundColor
};
void FailNext(VaFailure failure);
bool Fails(VaFailure failure);

struct Box {
    std::string caption, text;
    UINT type;
};

/* What a dialog showed, kept past its record's life. */
struct Shown {
    DWORD kind = 0;
    std::vector<std::pair<std::string, std::string>> filters;
    DWORD flags = 0;
    std::string defaultExtension;
    DWORD maxFile = 0;
    std::string initialDir; /* empty for none */
    COLORREF colorStart = 0;
    COLORREF custom[16] = {};
};

class AppTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    /* Runs the program with the command line; the steps run in turn while
     * its queue is empty, then the main window is closed. Answers the exit
     * code. */
    int Run(const std::string &commandLine = "");
    void Step(std::function<void()> step) { steps.push_back(std::move(step)); }
    /* The next dialog's answer: a file dialog's name, a box's button, the
     * colour chosen. */
    void Answer(INT_PTR button, const std::string &file = "", COLORREF color = 0, DWORD error = 0);

    /* A scene file of unit boxes in the test's folder. */
    std::string BoxScene(const char *name = "box.vgsc", int boxes = 1);
    std::string In(const std::string &name) const { return folder + "/" + name; }
    /* Folders made below the test's folder, of at most 200 characters each,
     * to a path of exactly `length` characters; answers that path. */
    std::string Deep(size_t length) const;
    static std::string Read(const std::string &path);
    static void WriteText(const std::string &path, const std::string &text);
    std::vector<std::string> FolderNames() const;

    static std::string Title();
    static HWND ViewerWindow() { return VgWinViewerGetWindow(vaApp.viewer); }
    static uint32_t State() { return VgWinViewerGetState(vaApp.viewer); }
    /* The user opens the menu bar; the item's state and text after
     * WM_INITMENU. */
    static UINT ItemState(UINT id);
    static std::string ItemText(UINT id);
    /* A rotation drag across the viewer. */
    static void Drag();
    static void EmptyClipboard();

    std::vector<std::function<void()>> steps;
    size_t nextStep = 0;
    std::vector<Box> boxes;
    std::vector<Shown> requests;
    std::vector<ZpDialogAnswer> answers;
    std::vector<std::string> answerFiles;
    size_t nextAnswer = 0;
    std::string folder;
    std::function<void(const ZpDialogRequest &)> onDialog; /* sees a dialog box before it is answered */
    std::function<void(const ZpDialogRequest &)> onBox;    /* sees a message box before it is answered */
    std::function<void()> onConfirm; /* runs while a yes-no box is up */
    std::function<void(CHOOSECOLORA *)> onColour; /* the user at work in the colour dialog */
};

#endif
