/*
 * The application test session: WinMain in memory, its script and its
 * responder; scene files and reading the menu bar.
 */
#include "AppFixture.h"
#include "../viewer/ViewerFixture.h"

#include <algorithm>
#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// Plays the user to a WinMain that runs inside the test process. SetUp makes a temporary folder
// and installs two callbacks, each given the test as its context. While WinMain's queue is empty
// Idle runs one queued step per call, and once the steps are spent it posts the close command that
// lets Run return. Respond records each dialog or message box and hands out the next queued
// answer. The platform's hooks and vaApp are shared by the whole process, so TearDown puts them
// back for the next test.
struct AppTestAccess : AppTest {
    static void Idle(void *context) {
        AppTestAccess *test = static_cast<AppTestAccess *>(context);
        if (test->nextStep < test->steps.size()) {
            /* A step may post nothing; the next one then runs at once. */
            std::function<void()> step = test->steps[test->nextStep++];
            // The index has moved on and the step is a copy, so a step may queue more steps, or
            // open a dialog whose loop comes back to Idle, without being run twice or destroyed
            // while it runs.
            step();
            if (!vaApp.mainWindow) return;
            PostMessageA(vaApp.mainWindow, WM_NULL, 0, 0);
            return;
        }
        if (vaApp.mainWindow) PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdClose, 0);
    }
    // The request is recorded first, then the hooks run, then an answer is taken, so a hook can
    // still queue the answer for the very dialog it sees. With no answer left, the caller's own is
    // not touched.
    static void Respond(const ZpDialogRequest *request, ZpDialogAnswer *answer, void *context) {
        AppTestAccess *test = static_cast<AppTestAccess *>(context);
        Shown shown;
        shown.kind = request->kind;
        for (UINT i = 0; i < request->filterCount; ++i)
            shown.filters.emplace_back(request->filterName[i], request->filterPatterns[i]);
        if (request->file) {
            shown.flags = request->file->Flags;
            shown.defaultExtension = request->file->lpstrDefExt ? request->file->lpstrDefExt : "";
            shown.maxFile = request->file->nMaxFile;
            if (request->file->lpstrInitialDir) shown.initialDir = request->file->lpstrInitialDir;
        }
        if (request->color) {
            shown.colorStart = request->color->rgbResult;
            memcpy(shown.custom, request->color->lpCustColors, sizeof shown.custom);
        }
        test->requests.push_back(shown);
        if (request->kind == ZpRequest_MessageBox)
            test->boxes.push_back(Box{request->caption, request->text, request->type});
        if (request->kind == ZpRequest_Dialog && test->onDialog) test->onDialog(*request);
        if (request->kind == ZpRequest_MessageBox && test->onBox) test->onBox(*request);
        if (request->kind == ZpRequest_ChooseColor && test->onColour) test->onColour(request->color);
        if (request->kind == ZpRequest_MessageBox && (request->type & 0xF) == MB_YESNO && test->onConfirm)
            test->onConfirm();
        if (test->nextAnswer < test->answers.size()) {
            size_t at = test->nextAnswer++;
            *answer = test->answers[at];
            // The name is borrowed from answerFiles, which runs parallel to answers. Queuing
            // another answer could move it, so none may be added until the dialog has taken the
            // name.
            if (!test->answerFiles[at].empty()) answer->file = test->answerFiles[at].c_str();
        }
    }
};

void AppTest::SetUp() {
    char name[] = "/tmp/vgview-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    ZpMessage_SetIdleHook(AppTestAccess::Idle, this);
    ZpDialog_SetResponder(AppTestAccess::Respond, this);
    EmptyClipboard();
}

// The callbacks go first, so that destroying the window and emptying the queue below run no
// leftover step. The faults are cleared before the clean-up, which would otherwise be the call
// that fails. The window class is removed so that the next WinMain can register it.
void AppTest::TearDown() {
    ZpMessage_SetIdleHook(nullptr, nullptr);
    ZpDialog_SetResponder(nullptr, nullptr);
    ZpProcess_SetLauncher(nullptr, nullptr);
    ZpProcess_SetProgramPath(nullptr);
    ZpFile_SetWriteSpace(0xFFFFFFFFu);
    ZpFile_SetMoveFault(0);
    ZpHeap_SetFault(0);
    FailNext(kFailNone);
    VgError_Register(nullptr, 0);
    if (vaApp.mainWindow) DestroyWindow(vaApp.mainWindow);
    UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
    vaApp = TVaApplication{};
    // Messages left by this session would otherwise be read by the next test's WinMain; a
    // left-over quit message would end it at once.
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    ZpKeyboard_SetKey(VK_CONTROL, FALSE);
    ZpKeyboard_SetKey(VK_SHIFT, FALSE);
    ZpKeyboard_SetKey(VK_MENU, FALSE);
    EmptyClipboard();
    // A test may have taken away rights that rm needs, so they are given back first. The status
    // checked is that of rm alone, as it is the last command.
    ASSERT_EQ(system(("chmod -R u+rwx '" + folder + "' 2>/dev/null; rm -rf '" + folder + "'").c_str()), 0);
}

int AppTest::Run(const std::string &commandLine) {
    std::string line = commandLine;
    return WinMain(GetModuleHandleA(nullptr), nullptr, line.data(), SW_SHOWNORMAL);
}

void AppTest::Answer(INT_PTR button, const std::string &file, COLORREF color, DWORD error) {
    answers.push_back(ZpDialogAnswer{button, nullptr, color, error});
    answerFiles.push_back(file);
}

std::string AppTest::BoxScene(const char *name, int count) {
    std::vector<TVgObject> objects;
    for (int i = 0; i < count; ++i) {
        TVgBoxData data{{(float)i * 1.5f, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, nullptr, nullptr};
        objects.push_back(VgBox_New(&data));
    }
    std::vector<unsigned char> bytes = WriteScene(objects);
    for (TVgObject object : objects) VgObject_Dispose(object);
    std::string path = In(name);
    WriteText(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

std::string AppTest::Deep(size_t length) const {
    std::string path = folder;
    while (path.size() < length) {
        // The one taken off is for the slash. With 210 left, a part of 200 would leave only 9 for
        // the last folder, so the part is 190 and the next round makes one of 19: 190 + 1 + 19 =
        // 210.
        size_t left = length - path.size() - 1;
        /* A last folder too short to make is avoided by leaving it more. */
        size_t part = left > 200 ? (left - 200 < 20 ? left - 20 : 200) : left;
        path += "/" + std::string(part, 'd');
        EXPECT_TRUE(mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) << path.size();
    }
    EXPECT_EQ(path.size(), length);
    return path;
}

std::string AppTest::Read(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return "(none)";
    std::string bytes;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    fclose(f);
    return bytes;
}

void AppTest::WriteText(const std::string &path, const std::string &text) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

std::vector<std::string> AppTest::FolderNames() const {
    std::vector<std::string> names;
    if (DIR *dir = opendir(folder.c_str())) {
        while (struct dirent *entry = readdir(dir))
            if (strcmp(entry->d_name, ".") && strcmp(entry->d_name, "..")) names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string AppTest::Title() {
    char title[512] = "";
    GetWindowTextA(vaApp.mainWindow, title, sizeof title);
    return title;
}

UINT AppTest::ItemState(UINT id) {
    ZpMenuBar_Choose(vaApp.mainWindow, 0);
    return GetMenuState(GetMenu(vaApp.mainWindow), id, MF_BYCOMMAND);
}

// Does not open the menu bar itself, so the text is the one set by the last WM_INITMENU; call
// ItemState first to have it brought up to date.
std::string AppTest::ItemText(UINT id) {
    char text[256] = "";
    GetMenuStringA(GetMenu(vaApp.mainWindow), id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

// The fourth move ends at 190, 166, where the button is then released, so the release adds no
// movement of its own.
void AppTest::Drag() {
    HWND window = ViewerWindow();
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 150));
    for (int i = 1; i <= 4; ++i) SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150 + 10 * i, 150 + 4 * i));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(190, 166));
}

void AppTest::EmptyClipboard() {
    if (OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        CloseClipboard();
    }
}
