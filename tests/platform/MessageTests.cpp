/*
 * Window classes and messages of the platform layer: creation refused by
 * WM_CREATE, the order of destruction, style changes, painting and erasing,
 * classes that cannot go while windows of theirs exist; and the clipboard,
 * drops, shortcut targets and text conversion the shell services give.
 */
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Checks window messages by having one window procedure write the messages it watches into a
// shared log, which the tests compare whole with the sequence they expect. The fixture empties the
// log and registers the class before each test and unregisters it after, so a test has to destroy
// its windows or the teardown fails. Tests that need a window ready first clear the log again once
// it exists, leaving only the messages of the step under test. The clipboard and shell tests use
// no window; where they take objects, a count at the end shows that these were given back.
std::vector<std::string> gLog;

// The title tells the windows of the class apart in the log, and it also steers creation: a window
// titled "refuse" answers WM_CREATE with -1, which makes CreateWindowExA return null.
LRESULT LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    char title[32];
    GetWindowTextA(window, title, sizeof title);
    switch (message) {
        case WM_CREATE: gLog.push_back(std::string("create ") + title); return strcmp(title, "refuse") == 0 ? -1 : 0;
        case WM_DESTROY: gLog.push_back(std::string("destroy ") + title); return 0;
        case WM_STYLECHANGED: {
            const STYLESTRUCT *change = reinterpret_cast<const STYLESTRUCT *>(lParam);
            gLog.push_back("style " + std::to_string(change->styleOld) + "->" + std::to_string(change->styleNew));
            return 0;
        }
        // The default procedure must still see the paint: it validates the update region and
        // erases when that is asked for. Without it the window would stay invalid and the erasing
        // test would find its old pixel.
        case WM_PAINT: gLog.push_back("paint"); return DefWindowProcA(window, message, wParam, lParam);
        default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = LoggingProc;
        c.hInstance = GetModuleHandleA(nullptr);
        // A class may give a system colour instead of a brush handle, as the colour's index plus
        // one, so that index 0 is not taken for no brush.
        c.hbrBackground = (HBRUSH)(UINT_PTR)(COLOR_WINDOW + 1);
        c.lpszClassName = "MessageTestClass";
        ASSERT_NE(RegisterClassExA(&c), 0);
    }
    // The lower-case name shows that class names match in any case.
    void TearDown() override { EXPECT_TRUE(UnregisterClassA("messagetestclass", GetModuleHandleA(nullptr))); }
    HWND Make(const char *title, DWORD style = 0, HWND parent = nullptr) {
        return CreateWindowExA(0, "MessageTestClass", title, style, 0, 0, 20, 10, parent, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
};

TEST_F(Messages, RefusedCreationDestroysTheWindowAgain) {
    // The window already exists when WM_CREATE arrives, so a refusal still sends WM_DESTROY, where
    // a procedure can release what it had set up.
    EXPECT_EQ(Make("refuse"), nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"create refuse", "destroy refuse"}));
}

TEST_F(Messages, ParentHearsOfItsDestructionBeforeItsChildrenAndClassWaitsForItsWindows) {
    HWND parent = Make("parent");
    HWND child = Make("child", WS_CHILD, parent);
    ASSERT_TRUE(parent && child);
    EXPECT_EQ(GetParent(child), parent);
    // The refused call must leave the class registered, since TearDown unregisters it later and
    // expects success.
    EXPECT_FALSE(UnregisterClassA("MessageTestClass", GetModuleHandleA(nullptr))) << "windows of the class exist";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_HAS_WINDOWS);
    gLog.clear();
    // Only the parent is destroyed by hand; the child goes with it, after the parent's own
    // WM_DESTROY.
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_EQ(gLog, (std::vector<std::string>{"destroy parent", "destroy child"}));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(Messages, StyleChangesAreAnnouncedWithOldAndNewStyle) {
    HWND window = Make("styled", 0x10);
    gLog.clear();
    // Cleared so that the error checked at the end comes from these calls and not from an earlier
    // test.
    SetLastError(0);
    EXPECT_EQ(SetWindowLongA(window, GWL_STYLE, 0x30), 0x10);
    // The log writes styles in decimal: 0x10 is 16 and 0x30 is 48.
    EXPECT_EQ(gLog, (std::vector<std::string>{"style 16->48"}));
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), 0x30);
    EXPECT_EQ(GetWindowLongA(window, 1000), 0) << "an index the window lacks";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_INDEX);
    DestroyWindow(window);
}

TEST_F(Messages, PaintingErasesWithTheClassBrushOnlyWhenAsked) {
    HWND window = Make("painted");
    gLog.clear();
    HDC hdc = GetDC(window);
    // This pixel is the marker for the whole test: it survives a paint that does not erase.
    // Drawing through GetDC invalidates nothing, so the UpdateWindow that follows sends no
    // WM_PAINT.
    SetPixel(hdc, 3, 3, 0x123456);
    UpdateWindow(window);
    EXPECT_TRUE(gLog.empty()) << "nothing to paint yet";
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(GetPixel(hdc, 3, 3), 0x123456u) << "painted without erasing";
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    // Right and bottom are exclusive, so the part covers 2 to 4 each way and holds the marker at
    // 3, 3. Invalidating only notes that an erase is due; the pixels change when the paint is
    // handled.
    RECT part{2, 2, 5, 5};
    InvalidateRect(window, &part, TRUE);
    EXPECT_TRUE(ZpWindow_EraseIsPending(window));
    UpdateWindow(window);
    EXPECT_EQ(GetPixel(hdc, 3, 3), GetSysColor(COLOR_WINDOW)) << "erased with the window colour";
    EXPECT_EQ(gLog, (std::vector<std::string>{"paint", "paint"}));
    DestroyWindow(window);
}

TEST(Clipboard, FormatsByNameAndDataOwnedUntilEmptied) {
    UINT format = RegisterClipboardFormatA("Test Scene Format");
    // Registered formats are numbered from 0xC000 up, apart from the predefined ones.
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatA("TEST scene FORMAT"), format) << "names match in any case";
    // Counted before the allocation, so an equal count at the end means the block is gone although
    // the test never frees it.
    DWORD blocks = ZpGlobal_Count();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, 3);
    memcpy(GlobalLock(data), "abc", 3);
    GlobalUnlock(data);
    // A refused block still belongs to the caller, which is why the same handle can be offered
    // again below. Once accepted it is the clipboard's, and the caller must not free it.
    EXPECT_EQ(SetClipboardData(format, data), nullptr) << "not open";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)) << "one opener at a time";
    EmptyClipboard();
    EXPECT_EQ(SetClipboardData(format, data), data);
    EXPECT_EQ(EnumClipboardFormats(0), format);
    EXPECT_EQ(EnumClipboardFormats(format), 0u);
    EXPECT_EQ(GlobalSize((HGLOBAL)GetClipboardData(format)), 3u);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(ZpGlobal_Count(), blocks) << "emptying frees what the clipboard owned";
}

TEST(Shell, DropsAnswerTheirFilesCutToTheBuffer) {
    const char *files[] = {"/tmp/first.vgsc", "/tmp/second.vgsc"};
    HDROP drop = ZpDrop_New(files, 2);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
    char name[8];
    // Eight bytes hold seven characters and the NUL, and the answer counts the characters copied.
    // With a null buffer, as below, it is the full length without the NUL.
    EXPECT_EQ(DragQueryFileA(drop, 1, name, sizeof name), 7u);
    EXPECT_STREQ(name, "/tmp/se");
    EXPECT_EQ(DragQueryFileA(drop, 0, nullptr, 0), strlen(files[0]));
    EXPECT_EQ(DragQueryFileA(drop, 2, name, sizeof name), 0u);
    DragFinish(drop);
    EXPECT_EQ(ZpDrop_Count(), 0u);
}

/* A shortcut is a symbolic link: its target reads as a whole path (a
 * relative one taken from the link's own folder), and a buffer that cannot
 * hold the whole target gets nothing, never a cut name of another file. */
TEST(Shell, ShortcutTargetsAreWholePathsFromTheLinksFolder) {
    char folder[] = "/tmp/zp-shell-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string link = std::string(folder) + "/scene.lnk", target = std::string(folder) + "/scene.vgsc";
    // The file the link names is never created, so reading the target must not depend on its
    // existence.
    ASSERT_EQ(symlink("scene.vgsc", link.c_str()), 0);
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    IShellLinkA *shell = nullptr;
    IPersistFile *persist = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(&CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, &IID_IShellLinkA,
                                           (void **)&shell)));
    ASSERT_TRUE(SUCCEEDED(shell->lpVtbl->QueryInterface(shell, &IID_IPersistFile, (void **)&persist)));
    WCHAR wide[260];
    ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, 260), 0);
    ASSERT_TRUE(SUCCEEDED(persist->lpVtbl->Load(persist, wide, STGM_READ)));
    // Exactly the target and its NUL, filled with 'x' so that the terminator has to come from
    // GetPath. The second call offers one byte less.
    std::vector<char> path(target.size() + 1, 'x');
    EXPECT_EQ(shell->lpVtbl->GetPath(shell, path.data(), (int)path.size(), nullptr, SLGP_SHORTPATH), S_OK);
    EXPECT_STREQ(path.data(), target.c_str()) << "the relative target names the file beside the link";
    path.assign(path.size(), 'x');
    EXPECT_EQ(shell->lpVtbl->GetPath(shell, path.data(), (int)target.size(), nullptr, SLGP_SHORTPATH),
              E_NOT_SUFFICIENT_BUFFER);
    EXPECT_STREQ(path.data(), "") << "no room for the NUL: nothing";
    persist->lpVtbl->Release(persist);
    shell->lpVtbl->Release(shell);
    CoUninitialize();
    EXPECT_EQ(ZpShellLink_Count(), 0u);
    unlink(link.c_str());
    rmdir(folder);
}

TEST(Shell, TextConvertsToUtf16AndSaysWhatItNeeds) {
    const char text[] = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; /* a, e acute, euro, a smiley */
    // A size of 0 asks for the room needed, and a length of -1 counts the NUL too: one unit each
    // for the first three characters, two for the smiley and one for the NUL make 6.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 6);
    WCHAR wide[6];
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 6), 6);
    // The smiley is U+1F600; less 0x10000 that is 0xF600, whose upper ten bits 0x3D and lower ten
    // 0x200 give the pair 0xD83D, 0xDE00.
    const WCHAR expected[6] = {0x61, 0xE9, 0x20AC, 0xD83D, 0xDE00, 0};
    EXPECT_EQ(memcmp(wide, expected, sizeof wide), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 3), 0) << "no room";
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xE2\x82", 2, wide, 6), 0) << "a cut sequence";
}

}  // namespace
