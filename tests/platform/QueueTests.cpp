/*
 * The message queue: posted messages in order, then the quit request, then
 * paints; the idle hook in memory and the end when nothing can come; keys
 * turned into characters; dispatch to the window's procedure.
 */
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the queue through GetMessageA and checks what comes out, in which order, and what the
// window procedure receives on dispatch. The fixture gives each test a visible window with nothing
// left to paint and an empty record. Hook, queue and key states are shared by the tests, so the
// teardown resets them. Messages enter by four ways: posting, the quit request, an invalid window,
// and input, which alone is merged.
std::vector<UINT> gDispatched;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    gDispatched.push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
}

class Queue : public ::testing::Test {
protected:
    void SetUp() override {
        gDispatched.clear();
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = RecordingProc;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "QueueTestClass";
        ASSERT_NE(RegisterClassExA(&c), 0);
        window = CreateWindowExA(0, "QueueTestClass", "", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        // A new visible window is due for painting. Validating it keeps a stray WM_PAINT out of
        // the tests, and the record is cleared afterwards to drop what creation and this painting
        // sent.
        ValidateAll();
        gDispatched.clear();
    }
    void TearDown() override {
        // The hook goes first: its context points to a local variable of the test that has just
        // ended, and the draining loop below could call it again.
        ZpMessage_SetIdleHook(nullptr, nullptr);
        if (IsWindow(window)) DestroyWindow(window);
        UnregisterClassA("QueueTestClass", GetModuleHandleA(nullptr));
        // The loop stops at 0 for a quit and at -1 when nothing can come; testing only for
        // non-zero would never end on -1.
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
        ZpKeyboard_SetKey(VK_SHIFT, FALSE);
        ZpKeyboard_SetKey(VK_CONTROL, FALSE);
    }
    void ValidateAll() {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
    }
    HWND window = nullptr;
};

TEST_F(Queue, PostedMessagesComeInOrderThenQuitThenPaintsThenTheEnd) {
    ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 7, 8));
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 2, 0, 0));
    PostQuitMessage(3);
    // The quit request and the paint are now both waiting, behind two posted messages. Neither is
    // stored in posting order: each is given only when what ranks before it is gone.
    InvalidateRect(window, nullptr, FALSE);
    MSG m{};
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.hwnd, window);
    EXPECT_EQ(m.message, (UINT)WM_USER + 1);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(m.lParam, 8);
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.hwnd, nullptr) << "a thread message";
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE) << "the quit request before any paint";
    EXPECT_EQ(m.message, (UINT)WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, (UINT)WM_PAINT);
    // Dispatching validates the window through the default procedure. Without it the next
    // GetMessageA would give WM_PAINT again instead of -1.
    DispatchMessageA(&m);
    EXPECT_EQ(gDispatched, (std::vector<UINT>{WM_PAINT}));
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), -1) << "nothing can come in memory";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_ITEMS);
    EXPECT_FALSE(PostMessageA((HWND)&m, WM_USER, 0, 0)) << "not a window";
}

TEST_F(Queue, TheIdleHookPostsWhatComesNextAndDestroyedWindowsGetNothing) {
    int calls = 0;
    ZpMessage_SetIdleHook(
        [](void *context) {
            int &n = *static_cast<int *>(context);
            // Only the first call posts the quit, so a count of 1 shows that the hook was asked
            // once, when the queue had run dry.
            if (++n == 1) PostQuitMessage(9);
        },
        &calls);
    PostMessageA(window, WM_USER, 0, 0);
    // The posted message is still waiting here and goes with its window; the queue is then empty,
    // and GetMessageA turns to the hook.
    DestroyWindow(window);
    MSG m{};
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE) << "the message of the destroyed window is dropped";
    EXPECT_EQ(m.wParam, 9u);
    EXPECT_EQ(calls, 1);
}

TEST_F(Queue, InputMotionsMergeIntoTheLatestOneWaitingForEachWindow) {
    HWND other = CreateWindowExA(0, "QueueTestClass", "", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    struct Input {
        HWND window;
        UINT message;
        int x;
    };
    /* A press between two runs of motions splits them; a motion for another
     * window waits beside this window's, each the latest of its own. */
    const Input posted[] = {
        {window, WM_MOUSEMOVE, 1},   {window, WM_MOUSEMOVE, 2}, {window, WM_MOUSEMOVE, 3},
        {window, WM_LBUTTONDOWN, 3}, {window, WM_MOUSEMOVE, 4}, {window, WM_MOUSEMOVE, 5},
        {other, WM_MOUSEMOVE, 6},    {other, WM_MOUSEMOVE, 7},  {window, WM_LBUTTONUP, 7},
    };
    // Motions 1, 2, 3 leave 3; the press keeps 4 and 5 apart from them, leaving 5; the other
    // window's 6 and 7 leave 7. Nine inputs thus become five messages, followed by the two the
    // program posted.
    for (const Input &i : posted) {
        MSG m{i.window, i.message, 0, MAKELPARAM(i.x, 0), (DWORD)i.x, POINT{i.x, 0}, 0};
        ASSERT_TRUE(ZpInput_Post(&m));
    }
    /* A message posted by the program is no input and is never merged. */
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(8, 0));
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(9, 0));
    const Input expected[] = {
        {window, WM_MOUSEMOVE, 3}, {window, WM_LBUTTONDOWN, 3}, {window, WM_MOUSEMOVE, 5}, {other, WM_MOUSEMOVE, 7},
        {window, WM_LBUTTONUP, 7}, {window, WM_MOUSEMOVE, 8},   {window, WM_MOUSEMOVE, 9},
    };
    for (const Input &e : expected) {
        MSG m{};
        ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
        EXPECT_EQ(m.hwnd, e.window) << e.x;
        EXPECT_EQ(m.message, e.message) << e.x;
        EXPECT_EQ(LOWORD(m.lParam), e.x) << "the latest position of the run";
    }
    EXPECT_FALSE(ZpInput_Post(nullptr));
    DestroyWindow(other);
}

TEST_F(Queue, KeysGiveTheirCharactersAsTheUsualKeyboardDoes) {
    struct Case {
        UINT message;
        WPARAM key;
        bool shift, control;
        DWORD given; /* the character the display gave, if any */
        UINT expected; /* WM_CHAR or WM_SYSCHAR, 0 for none */
        WPARAM character;
    };
    // Control keeps the low five bits of a letter: 'O' is 0x4F and gives 0x0F. A character given
    // by the display wins over the key's usual one, so the '/' key gives 0xE9. F1 and a released
    // key give none.
    const Case cases[] = {
        {WM_KEYDOWN, 'A', false, false, 0, WM_CHAR, 'a'},     {WM_KEYDOWN, 'A', true, false, 0, WM_CHAR, 'A'},
        {WM_KEYDOWN, 'O', false, true, 0, WM_CHAR, 0x0F},     {WM_SYSKEYDOWN, VK_OEM_2, false, false, 0, WM_SYSCHAR, '/'},
        {WM_SYSKEYDOWN, VK_OEM_2, true, false, 0, WM_SYSCHAR, '?'}, {WM_KEYDOWN, VK_F1, false, false, 0, 0, 0},
        {WM_KEYDOWN, VK_OEM_2, false, false, 0xE9, WM_CHAR, 0xE9}, {WM_KEYUP, 'A', false, false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        ZpKeyboard_SetKey(VK_SHIFT, c.shift);
        ZpKeyboard_SetKey(VK_CONTROL, c.control);
        // The display's character travels in the last member of MSG; 0 leaves the choice to the
        // key and the shift and control states set above.
        MSG key{window, c.message, c.key, 0, 0, POINT{0, 0}, c.given};
        EXPECT_EQ(TranslateMessage(&key), c.expected != 0) << c.key;
        // Nothing is fetched for these cases. A character posted by mistake would turn up as the
        // message of the next case that expects one.
        if (!c.expected) continue;
        MSG m{};
        ASSERT_EQ(GetMessageA(&m, nullptr, 0, 0), TRUE);
        EXPECT_EQ(m.message, c.expected) << c.key;
        EXPECT_EQ(m.wParam, c.character) << c.key;
        EXPECT_EQ(m.hwnd, window);
    }
}

}  // namespace
