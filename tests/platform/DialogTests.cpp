/*
 * Boxes and dialogs in memory: what the responder sees and answers; the
 * file dialogs' record checks, filters, default extension, prompts and a
 * buffer too small; the colour dialog's start, custom colours and failures;
 * dialog boxes made from templates, run until EndDialog; the class icon
 * of a window and the icon of an icon static; the windows
 * painted before any of them comes up.
 */
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdio.h>
#include <sys/stat.h>
#include <string.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What the responder hears and what it says back. The entry of files at an index belongs to the
// answer at the same index, and next moves through both, so the two vectors must grow together.
struct Script {
    // Plain copies, so the pointers in them still lead to the caller's data. Text to be checked
    // after the call is copied into texts instead.
    std::vector<ZpDialogRequest> seen;
    std::vector<std::string> texts; /* of boxes, and the filters of file dialogs */
    std::vector<ZpDialogAnswer> answers; /* in turn; the default when they run out */
    std::vector<std::string> files; /* the names the answers type */
    size_t next = 0;
};

// Called once for each box or dialog that comes up, with the Script registered beside it. It notes
// the request first, so a request without a queued answer is still seen.
void Respond(const ZpDialogRequest *request, ZpDialogAnswer *answer, void *context) {
    Script &script = *static_cast<Script *>(context);
    script.seen.push_back(*request);
    if (request->kind == ZpRequest_MessageBox) script.texts.push_back(std::string(request->caption) + ": " + request->text);
    for (UINT i = 0; i < request->filterCount; ++i)
        script.texts.push_back(std::string(request->filterName[i]) + "=" + request->filterPatterns[i]);
    // With no answer left, *answer stays as the dialog code handed it over. For the tests here
    // that means the first button of a box and a cancel of a file or colour dialog.
    if (script.next < script.answers.size()) {
        size_t at = script.next++;
        *answer = script.answers[at];
        // The answer borrows the string's characters, so files must not change until the dialog
        // has read them. An empty name leaves the null pointer that Answer put there.
        if (at < script.files.size() && !script.files[at].empty()) answer->file = script.files[at].c_str();
    }
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The responder keeps the address of script, so a test that starts afresh must assign to
        // script and not replace the object.
        ZpDialog_SetResponder(Respond, &script);
        // The process id keeps the folders of test runs going on at the same time apart.
        snprintf(folder, sizeof folder, "/tmp/vg-dialogs-%d", (int)getpid());
        mkdir(folder, 0700);
    }
    void TearDown() override {
        // Taken away before the fixture ends, since the registered pointer leads into it.
        ZpDialog_SetResponder(nullptr, nullptr);
        std::string command = std::string("rm -rf ") + folder;
        ASSERT_EQ(system(command.c_str()), 0);
    }
    // Queues one answer for the next box or dialog, whichever comes first. It pushes to both
    // vectors even without a file name, which keeps their indexes equal. A nonzero error makes the
    // dialog fail with that code even when the button is IDOK.
    void Answer(INT_PTR button, const std::string &file = "", COLORREF color = 0, DWORD error = 0) {
        script.answers.push_back(ZpDialogAnswer{button, nullptr, color, error});
        script.files.push_back(file);
    }
    // The record points at the caller's buffer, which must outlive each dialog call made with it.
    OPENFILENAMEA Record(char *buffer, DWORD size, DWORD flags) {
        OPENFILENAMEA record{};
        record.lStructSize = sizeof record;
        // Pairs of description and patterns, each string ended by a null and the list by an empty
        // string. There are two pairs, so each file dialog shown with this record adds two lines
        // to texts.
        record.lpstrFilter = "Scenes\0*.vgsc;*.vgs\0All Files\0*.*\0\0";
        record.lpstrFile = buffer;
        record.nMaxFile = size;
        record.lpstrDefExt = "vgsc";
        record.Flags = flags;
        return record;
    }
    std::string In(const char *name) const { return std::string(folder) + "/" + name; }
    Script script;
    char folder[64];
};

TEST_F(Dialogs, MessageBoxesShowTheirTextAndAnswerTheButtonChosenOrTheFirst) {
    // Nothing is queued for the first two boxes, so each gives its first button: IDOK for MB_OK
    // and IDYES for MB_YESNO.
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OK | MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "sure?", "ask", MB_YESNO), IDYES);
    Answer(IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "sure?", "ask", MB_YESNO), IDNO);
    ASSERT_EQ(script.seen.size(), 3u);
    EXPECT_EQ(script.seen[0].type, (UINT)(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(script.texts[0], "caption: text");
}

TEST_F(Dialogs, FileDialogsGiveFullPathsWithTheDefaultExtension) {
    char buffer[MAX_PATH] = "left over";
    OPENFILENAMEA record = Record(buffer, sizeof buffer, OFN_PATHMUSTEXIST);
    // The name has no extension, so the dialog adds a dot and lpstrDefExt: "scene" becomes
    // "scene.vgsc".
    Answer(IDOK, In("scene"));
    ASSERT_TRUE(GetSaveFileNameA(&record));
    EXPECT_EQ(std::string(buffer), In("scene.vgsc"));
    // Both offsets count characters from the start of the buffer, so adding them gives the name
    // after the last slash and the extension after the dot.
    EXPECT_EQ(std::string(buffer + record.nFileOffset), "scene.vgsc");
    EXPECT_EQ(std::string(buffer + record.nFileExtension), "vgsc");
    EXPECT_EQ(script.texts, (std::vector<std::string>{"Scenes=*.vgsc;*.vgs", "All Files=*.*"}));

    record.lStructSize = 76;
    EXPECT_FALSE(GetOpenFileNameA(&record));
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE) << "the record's size is checked";
    record.lStructSize = sizeof record;
    EXPECT_FALSE(GetOpenFileNameA(&record)) << "no answer: cancelled";
    // The cancel also clears the code left by the size check above. A FALSE result with code 0 is
    // how a caller tells a cancel from a failure.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // The button says IDOK, but the error code decides.
    Answer(IDOK, "", 0, CDERR_MEMALLOCFAILURE);
    EXPECT_FALSE(GetOpenFileNameA(&record));
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_MEMALLOCFAILURE);
}

TEST_F(Dialogs, AFilterListStopsAtItsFirstEmptyString) {
    char buffer[MAX_PATH];
    OPENFILENAMEA record = Record(buffer, sizeof buffer, 0);
    // The literal's own closing null is the second one, so an empty string stands where the
    // patterns belong. The incomplete pair is dropped and adds nothing to texts.
    const char bare[] = "Scenes\0"; /* a description with no patterns, and the list's end */
    record.lpstrFilter = bare;
    GetOpenFileNameA(&record);
    // The empty string after "*.a" ends the list, so "Two" is never reached although it lies in
    // the same literal.
    record.lpstrFilter = "One\0*.a\0\0Two\0*.b\0\0";
    GetOpenFileNameA(&record);
    EXPECT_EQ(script.texts, (std::vector<std::string>{"One=*.a"}));
}

TEST_F(Dialogs, ANameTooLongForTheBufferIsRefusedWithTheSizeItNeeds) {
    // The folder's fixed part, "/tmp/vg-dialogs-", already has 16 characters, so no name in it
    // fits with its closing null.
    char buffer[16];
    OPENFILENAMEA record = Record(buffer, sizeof buffer, 0);
    Answer(IDOK, In("a-rather-long-name.vgsc"));
    EXPECT_FALSE(GetOpenFileNameA(&record));
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)FNERR_BUFFERTOOSMALL);
    WORD needed = 0;
    // On this failure the first two bytes of the buffer hold a WORD and not text. It is copied out
    // because a char array need not be aligned for a WORD.
    memcpy(&needed, buffer, sizeof needed);
    // The size asked for includes the closing null, hence one more than the length.
    EXPECT_EQ(needed, In("a-rather-long-name.vgsc").size() + 1);
}

TEST_F(Dialogs, PromptsAskAgainForMissingFilesAndBeforeReplacingOne) {
    std::string existing = In("there.vgsc");
    FILE *f = fopen(existing.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    char buffer[MAX_PATH];
    OPENFILENAMEA open = Record(buffer, sizeof buffer, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    // Boxes raised by a file dialog draw from the same queue, so each refused name needs two
    // answers: the name, then the button that closes the box. After that the dialog comes up again
    // and takes the next name.
    Answer(IDOK, In("missing.vgsc"));
    Answer(IDOK); /* the box */
    // Here the folder itself is missing, and the box tells that rather than the missing file.
    Answer(IDOK, In("nowhere/x.vgsc"));
    Answer(IDOK); /* the box */
    Answer(IDOK, existing);
    ASSERT_TRUE(GetOpenFileNameA(&open));
    EXPECT_EQ(std::string(buffer), existing);
    ASSERT_EQ(script.texts.size(), 3 * 2 + 2u) << "three dialogs with two filters each, two boxes";
    // The texts run: two filters, box, two filters, box, two filters. The boxes are therefore at
    // indexes 2 and 5.
    EXPECT_NE(script.texts[2].find("File not found"), std::string::npos) << script.texts[2];
    EXPECT_NE(script.texts[5].find("Path does not exist"), std::string::npos) << script.texts[5];

    // Assigned in place, so the pointer given to the responder stays good. This also sets next
    // back to 0, in step with the emptied answers.
    script = Script{};
    OPENFILENAMEA save = Record(buffer, sizeof buffer, OFN_OVERWRITEPROMPT);
    // The requests alternate: dialog, box answered no, dialog again, box answered yes, which makes
    // four.
    Answer(IDOK, existing);
    Answer(IDNO);
    Answer(IDOK, existing);
    Answer(IDYES);
    ASSERT_TRUE(GetSaveFileNameA(&save));
    EXPECT_EQ(script.seen.size(), 4u) << "asked again after a no";
    EXPECT_NE(script.texts[2].find("already exists"), std::string::npos);
}

TEST(DialogPatterns, MatchInAnyCaseAndStarDotStarMatchesEverything) {
    struct Case {
        const char *patterns, *name;
        BOOL matches;
    };
    // The pairs mark the edges of the matching: "*.*" takes a name without a dot, "*.vgsc" wants
    // the dot and so refuses "vgsc", and a blank after the semicolon does not count.
    const Case cases[] = {{"*.vgsc;*.vgs", "a.VGSC", TRUE}, {"*.vgsc;*.vgs", "b.Vgs", TRUE},
                          {"*.vgsc;*.vgs", "c.vgsx", FALSE}, {"*.*", "README", TRUE},
                          {"*.vgsc", "vgsc", FALSE},        {"*.vgsc; *.txt", "n.TXT", TRUE}};
    for (const Case &c : cases)
        EXPECT_EQ(ZpDialog_PatternMatches(c.patterns, c.name), c.matches) << c.patterns << " " << c.name;
}

TEST_F(Dialogs, TheColourDialogStartsAtItsColourAndKeepsTheCustomColours) {
    COLORREF custom[16] = {};
    CHOOSECOLORA record{};
    record.lStructSize = sizeof record;
    record.rgbResult = 0x7F7F7F;
    record.lpCustColors = custom;
    record.Flags = CC_RGBINIT;
    // A colour other than the starting one, so the result checked below can only have come from
    // the answer.
    Answer(IDOK, "", 0x010203);
    ASSERT_TRUE(ChooseColorA(&record));
    EXPECT_EQ(record.rgbResult, 0x010203u);
    ASSERT_EQ(script.seen.size(), 1u);
    // Compared by address: the request carries a pointer to the caller's record, not a copy of it.
    EXPECT_EQ(script.seen[0].color, &record) << "the responder sees the record, custom colours and all";
    EXPECT_FALSE(ChooseColorA(&record)) << "cancelled";
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(record.rgbResult, 0x010203u) << "a cancel changes nothing";
    Answer(IDOK, "", 0, CDERR_INITIALIZATION);
    EXPECT_FALSE(ChooseColorA(&record));
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_INITIALIZATION);
    record.lStructSize = 36;
    EXPECT_FALSE(ChooseColorA(&record));
    EXPECT_EQ(CommDlgExtendedError(), (DWORD)CDERR_STRUCTSIZE);
}

/* A dialog of two lines and a button. */
const ZpDialogItemTemplate kItems[] = {
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON, 40, 6, 32, 14},
    {"STATIC", "first", 1000, SS_LEFT, 4, 4, 30, 8},
    {"STATIC", "second", 1001, SS_RIGHT, 4, 16, 30, 8},
};
// The template with id 9, which MAKEINTRESOURCEA(9) asks for. Its size and its items' places are
// in dialog units, and the last number is the count of kItems, to be kept in step with that array.
const ZpDialogResource kDialogs[] = {{9, "Box", "MS Sans Serif", 8, DS_MODALFRAME | WS_CAPTION, 80, 40, kItems, 3}};

// What DialogProc notes during one run. It is global because the procedure is given no context, so
// a test must reset it before each run whose log it checks.
struct DialogLog {
    std::vector<UINT> messages;
    // Stays -1 until WM_INITDIALOG names the control that is to have the focus.
    LONG focusId = -1;
};
DialogLog gDialogLog;

// Logs WM_INITDIALOG and the id of each command. Only IDOK ends the dialog, with 42; any other
// command is reported as handled and leaves it running, which the test of an unanswered dialog
// relies on.
INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        gDialogLog.messages.push_back(message);
        gDialogLog.focusId = GetWindowLongA((HWND)wParam, GWL_ID);
        // Replaces the template's text "second", so a responder that reads "filled" must have been
        // called after this message.
        SetDlgItemTextA(dialog, 1001, "filled");
        return TRUE;
    }
    if (message == WM_COMMAND) {
        gDialogLog.messages.push_back((UINT)LOWORD(wParam));
        if (LOWORD(wParam) == IDOK) EndDialog(dialog, 42);
        return TRUE;
    }
    return FALSE;
}

TEST_F(Dialogs, DialogBoxesComeFromTheirTemplatesAndRunUntilEndDialog) {
    HMODULE module = GetModuleHandleA(nullptr);
    ASSERT_TRUE(ZpModule_SetDialogTable(module, kDialogs, 1));
    std::string seenText;
    RECT rects[2];
    // The lambda below has to be a plain function pointer and can capture nothing, so the places
    // for its results travel through the context. They must live until DialogBoxA returns.
    auto context = std::make_unique<std::pair<std::string *, RECT *>>(&seenText, rects);
    ZpDialog_SetResponder(
        [](const ZpDialogRequest *request, ZpDialogAnswer *answer, void *ctx) {
            auto *out = static_cast<std::pair<std::string *, RECT *> *>(ctx);
            char text[32];
            GetDlgItemTextA(request->dialog, 1001, text, sizeof text);
            *out->first = text;
            GetWindowRect(request->dialog, &out->second[0]);
            GetWindowRect(GetDlgItem(request->dialog, IDOK), &out->second[1]);
            // The button reaches DialogProc as WM_COMMAND with IDOK. DialogBoxA then returns the
            // 42 given to EndDialog, not the button.
            answer->button = IDOK;
        },
        context.get());
    gDialogLog = DialogLog{};
    EXPECT_EQ(DialogBoxA(module, MAKEINTRESOURCEA(9), nullptr, DialogProc), 42);
    EXPECT_EQ(seenText, "filled") << "the responder sees the initialised dialog";
    // Across, a unit is 6/4 of a pixel, and 80 units make 120. Down, it is 13/8, and 40 units make
    // 65. The button's top, 6 * 13 / 8, is 9.75 and is cut to 9.
    EXPECT_EQ(rects[0].right - rects[0].left, 80 * 6 / 4) << "dialog units across";
    EXPECT_EQ(rects[0].bottom - rects[0].top, 40 * 13 / 8) << "dialog units down";
    EXPECT_EQ(rects[1].left - rects[0].left, 40 * 6 / 4);
    EXPECT_EQ(rects[1].top - rects[0].top, 6 * 13 / 8);
    EXPECT_EQ(gDialogLog.messages, (std::vector<UINT>{WM_INITDIALOG, IDOK}));
    EXPECT_EQ(gDialogLog.focusId, IDOK) << "the first control has the focus";

    ZpDialog_SetResponder(nullptr, nullptr);
    gDialogLog = DialogLog{};
    EXPECT_EQ(DialogBoxA(module, MAKEINTRESOURCEA(9), nullptr, DialogProc), -1)
        << "nobody answers: cancelled, and this procedure never ends on a cancel";
    // The cancel is offered twice. As neither ends the dialog, the call gives up with -1.
    EXPECT_EQ(gDialogLog.messages, (std::vector<UINT>{WM_INITDIALOG, IDCANCEL, IDCANCEL}));
    EXPECT_EQ(DialogBoxA(module, MAKEINTRESOURCEA(10), nullptr, DialogProc), -1) << "no such template";
    // The module outlives the test, so the table is taken away again and later tests find no
    // templates left over.
    ZpModule_SetDialogTable(module, nullptr, 0);
}

/* The icons a display shows: a window's class icon, and the icon an icon
 * static of a dialog names in its module, at the icon's size. */
const DWORD kIconPixels[16 * 24] = {};
// 16 by 24 pixels matches neither side of the 18 by 20 unit items below, which come to 27 by 32
// pixels. The measured size therefore tells whether the icon or the template decided it.
const ZpPictureResource kIconPictures[] = {{ZpResource_Icon, 5, 16, 24, kIconPixels}};
const ZpDialogItemTemplate kIconItems[] = {
    {"STATIC", MAKEINTRESOURCEA(5), 1000, SS_ICON, 4, 4, 18, 20},
    {"STATIC", MAKEINTRESOURCEA(6), 1001, SS_ICON, 30, 4, 18, 20}, /* no such icon */
    {"STATIC", "#5", 1002, SS_LEFT, 4, 30, 30, 8},                 /* a text, not an icon */
};
// This dialog has no button at all. The responder's IDOK still reaches DialogProc as a command and
// ends it.
const ZpDialogResource kIconDialogs[] = {{11, "Icons", "MS Sans Serif", 8, DS_MODALFRAME | WS_CAPTION, 80, 50, kIconItems, 3}};

// Filled by the responder while the dialog is up, because the items and their rectangles are gone
// once DialogBoxA has returned.
struct IconsSeen {
    LRESULT icon[3] = {};
    RECT rect[3] = {};
};

TEST_F(Dialogs, WindowsAnswerTheirClassIconAndIconStaticsTheIconTheyName) {
    HMODULE module = GetModuleHandleA(nullptr);
    ASSERT_TRUE(ZpModule_SetPictureTable(module, kIconPictures, 1));
    HICON icon = LoadIconA(module, MAKEINTRESOURCEA(5));
    ASSERT_NE(icon, nullptr);

    WNDCLASSEXA c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = DefWindowProcA;
    c.hInstance = module;
    c.hIcon = icon;
    c.lpszClassName = "IconClassTest";
    ASSERT_NE(RegisterClassExA(&c), 0);
    ASSERT_NE(RegisterTestClass("NoIconClassTest", DefWindowProcA, module), 0);
    HWND withIcon = CreateWindowExA(0, "IconClassTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, module, nullptr);
    HWND without = CreateWindowExA(0, "NoIconClassTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, module, nullptr);
    EXPECT_EQ(GetClassLongPtrA(withIcon, GCLP_HICON), (ULONG_PTR)icon);
    EXPECT_EQ(GetClassLongPtrA(without, GCLP_HICON), 0u);
    EXPECT_EQ(GetClassLongPtrA(withIcon, GCL_STYLE), (ULONG_PTR)GetClassLongA(withIcon, GCL_STYLE));
    // 0 is also the proper answer for a class without an icon, so only the last error tells a
    // failure. It is cleared first so that an older code cannot pass for the new one.
    SetLastError(0);
    EXPECT_EQ(GetClassLongPtrA(withIcon, -34), 0u);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX);
    DestroyWindow(withIcon);
    DestroyWindow(without);
    SetLastError(0);
    EXPECT_EQ(GetClassLongPtrA(withIcon, GCLP_HICON), 0u) << "no longer a window";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_WINDOW_HANDLE);
    UnregisterClassA("IconClassTest", module);
    UnregisterClassA("NoIconClassTest", module);

    ASSERT_TRUE(ZpModule_SetDialogTable(module, kIconDialogs, 1));
    IconsSeen seen;
    ZpDialog_SetResponder(
        [](const ZpDialogRequest *request, ZpDialogAnswer *answer, void *context) {
            IconsSeen *out = static_cast<IconsSeen *>(context);
            for (int i = 0; i < 3; ++i) {
                HWND item = GetDlgItem(request->dialog, 1000 + i);
                out->icon[i] = SendMessageA(item, STM_GETICON, 0, 0);
                GetWindowRect(item, &out->rect[i]);
            }
            answer->button = IDOK;
        },
        &seen);
    EXPECT_EQ(DialogBoxA(module, MAKEINTRESOURCEA(11), nullptr, DialogProc), 42);
    EXPECT_EQ(seen.icon[0], (LRESULT)icon) << "the icon its text names, from the dialog's module";
    EXPECT_EQ(seen.rect[0].right - seen.rect[0].left, 16) << "as wide as the icon";
    EXPECT_EQ(seen.rect[0].bottom - seen.rect[0].top, 24) << "as high as the icon";
    EXPECT_EQ(seen.icon[1], 0) << "an icon the module lacks";
    // 18 units across make 27 pixels; with no icon found there is nothing to fit the static to.
    EXPECT_EQ(seen.rect[1].right - seen.rect[1].left, 18 * 6 / 4) << "keeps the template's size";
    EXPECT_EQ(seen.icon[2], 0) << "a text static holds no icon";
    ZpModule_SetDialogTable(module, nullptr, 0);
    ZpModule_SetPictureTable(module, nullptr, 0);
}

/* A window and its child, each counting its paints; the child's first
 * paint may raise a box of its own. */
struct Painted {
    // Paint messages received by each window, counted on entry and not when the paint is done.
    int window = 0, child = 0;
    bool childBoxes = false;
    std::vector<int> unpaintedAtBox; /* windows still to paint when a box came up */
};
Painted gPainted;
// The parent at 0 and the child at 1. PaintCountingProc tells them apart by comparing with index
// 1.
HWND gPaintedWindows[2];

LRESULT PaintCountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
    bool child = window == gPaintedWindows[1];
    ++(child ? gPainted.child : gPainted.window);
    // Raised before BeginPaint, while the child's update area still stands, so the box comes up
    // with this paint pending. The count was raised just before, so a further paint would not open
    // another box.
    if (child && gPainted.childBoxes && gPainted.child == 1) MessageBoxA(window, "raised while painting", "paint", MB_OK);
    PAINTSTRUCT paint;
    // This pair clears the update area. Without it the window would stay due and WM_PAINT would
    // keep coming.
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 0;
}

// Runs when a box or dialog comes up and counts the windows with an update area left.
// GetUpdateRect is asked without a rectangle and without erasing, so looking changes nothing.
void RecordUnpainted(const ZpDialogRequest *, ZpDialogAnswer *answer, void *) {
    int unpainted = 0;
    for (HWND w : gPaintedWindows) unpainted += GetUpdateRect(w, nullptr, FALSE) ? 1 : 0;
    gPainted.unpaintedAtBox.push_back(unpainted);
    answer->button = IDCANCEL;
}

/* A modal box or dialog waits in a loop of its own, which paints what is
 * due first: what lies under it is drawn, each window once, even one whose
 * paint raises a box itself. */
TEST(ModalPaints, EveryBoxAndDialogComesUpOverWindowsPainted) {
    HMODULE module = GetModuleHandleA(nullptr);
    ASSERT_NE(RegisterTestClass("PaintCountingClass", PaintCountingProc, module), 0);
    ASSERT_TRUE(ZpModule_SetDialogTable(module, kDialogs, 1));
    ZpDialog_SetResponder(RecordUnpainted, nullptr);
    struct Case {
        const char *name;
        // Called inside the loop below. The lambdas refer to file, custom and module by reference,
        // so those must outlive the table.
        std::function<void()> raise;
        bool childBoxes;
        std::vector<int> unpaintedAtBox;
    };
    char file[64] = "";
    COLORREF custom[16] = {};
    const Case cases[] = {
        {"a box", [] { MessageBoxA(nullptr, "text", "caption", MB_OK); }, false, {0}},
        {"the Open dialog",
         [&] {
             OPENFILENAMEA record{};
             record.lStructSize = sizeof record;
             record.lpstrFile = file;
             record.nMaxFile = sizeof file;
             GetOpenFileNameA(&record);
         },
         false, {0}},
        {"the colour dialog",
         [&] {
             CHOOSECOLORA record{};
             record.lStructSize = sizeof record;
             record.lpCustColors = custom;
             ChooseColorA(&record);
         },
         false, {0}},
        {"a dialog box", [&] { DialogBoxA(module, MAKEINTRESOURCEA(9), nullptr, DialogProc); }, false, {0}},
        /* The child's box comes up from inside its paint, before either is
         * done; neither is painted again under it. */
        {"a box while a paint raises one", [] { MessageBoxA(nullptr, "text", "caption", MB_OK); }, true, {2, 0}},
    };
    for (const Case &k : cases) {
        // New windows for each case, so both start with their whole area still to paint.
        gPaintedWindows[0] = CreateWindowExA(0, "PaintCountingClass", "", WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                                             module, nullptr);
        gPaintedWindows[1] = CreateWindowExA(0, "PaintCountingClass", "", WS_VISIBLE | WS_CHILD, 0, 0, 20, 20,
                                             gPaintedWindows[0], nullptr, module, nullptr);
        ASSERT_NE(gPaintedWindows[1], nullptr) << k.name;
        gPainted = Painted{};
        gPainted.childBoxes = k.childBoxes;
        // In the last case the inner box is recorded first, with both windows due, and the outer
        // one after the paints, with none: {2, 0}.
        k.raise();
        EXPECT_EQ(gPainted.window, 1) << k.name;
        EXPECT_EQ(gPainted.child, 1) << k.name;
        EXPECT_EQ(gPainted.unpaintedAtBox, k.unpaintedAtBox) << k.name << ": windows still to paint as each box came up";
        // The child goes with its parent. Both must be gone before the class is unregistered at
        // the end.
        DestroyWindow(gPaintedWindows[0]);
    }
    ZpDialog_SetResponder(nullptr, nullptr);
    ZpModule_SetDialogTable(module, nullptr, 0);
    UnregisterClassA("PaintCountingClass", module);
}

TEST(Screen, WindowDevicesTellTheScreensSize) {
    Display display(ZpPixelFormat_RGB32);
    // Set after the device was made, so the checks also show that the size is read at the time of
    // the call.
    ZpScreen_SetSize(800, 600);
    EXPECT_EQ(GetDeviceCaps(display.DC(), HORZRES), 800);
    EXPECT_EQ(GetDeviceCaps(display.DC(), VERTRES), 600);
    // The size belongs to the platform and not to this test, so 800 by 600 must not linger for the
    // tests that follow.
    ZpScreen_SetSize(1024, 768);
}

}  // namespace
