/*
 * What DefWindowProcA does for the messages a window leaves to it: a right
 * release asks for the context menu at the screen point, which a child
 * hands to its parent; a move that changes the size tells the client size
 * through WM_SIZE; WM_CLOSE destroys the window.
 */
#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One entry for each WM_CONTEXTMENU or WM_SIZE that reaches ListeningProc, kept in gHeard in order
// of arrival. Both windows share the procedure, so window is what tells the child's message from
// its parent's.
struct Heard {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Heard> gHeard;
// The window whose menu request ListeningProc answers itself with 0, so that DefWindowProcA does
// not see it. Null lets each request go on to the default handling.
HWND gAnswersContextMenu;

// Records before passing on, because DefWindowProcA sends its follow-up messages back into this
// procedure while the first call still runs. Messages other than the two recorded ones go straight
// through.
LRESULT ListeningProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CONTEXTMENU || message == WM_SIZE) {
        gHeard.push_back(Heard{window, message, wParam, lParam});
        if (message == WM_CONTEXTMENU && window == gAnswersContextMenu) return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class DefaultMessages : public ::testing::Test {
protected:
    void SetUp() override {
        gHeard.clear();
        gAnswersContextMenu = nullptr;
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = ListeningProc;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "DefaultMessageClass";
        ASSERT_NE(RegisterClassExA(&c), 0);
        top = CreateWindowExA(0, "DefaultMessageClass", "top", WS_VISIBLE, 100, 50, 80, 60, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
        child = CreateWindowExA(0, "DefaultMessageClass", "child", WS_CHILD | WS_VISIBLE, 10, 20, 30, 30, top,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(top && child);
        // Drops anything recorded while the windows were created, so a test counts only what it
        // causes itself.
        gHeard.clear();
    }
    void TearDown() override {
        // The close test has already destroyed top. The class can be unregistered only once its
        // windows are gone, and the child goes with its parent.
        if (IsWindow(top)) DestroyWindow(top);
        EXPECT_TRUE(UnregisterClassA("DefaultMessageClass", GetModuleHandleA(nullptr)));
    }
    HWND top = nullptr, child = nullptr;
};

TEST_F(DefaultMessages, RightReleaseAsksForTheContextMenuAtTheScreenPointThroughTheParents) {
    SendMessageA(child, WM_RBUTTONUP, 0, MAKELPARAM(5, 6));
    ASSERT_EQ(gHeard.size(), 2u) << "the child, then its parent";
    for (const Heard &h : gHeard) {
        EXPECT_EQ(h.message, (UINT)WM_CONTEXTMENU);
        EXPECT_EQ((HWND)h.wParam, child) << "wParam names the window clicked";
        // The client point (5, 6), the child's place (10, 20) and top's place (100, 50) add up to
        // (115, 76), and both windows hear the same point.
        EXPECT_EQ(LOWORD(h.lParam), 100 + 10 + 5) << "screen x";
        EXPECT_EQ(HIWORD(h.lParam), 50 + 20 + 6) << "screen y";
    }
    EXPECT_EQ(gHeard[0].window, child);
    EXPECT_EQ(gHeard[1].window, top);

    gHeard.clear();
    gAnswersContextMenu = child;
    SendMessageA(child, WM_RBUTTONUP, 0, MAKELPARAM(1, 1));
    ASSERT_EQ(gHeard.size(), 1u) << "a child that answers it keeps it";

    gHeard.clear();
    SendMessageA(top, WM_RBUTTONDOWN, 0, MAKELPARAM(1, 1));
    EXPECT_TRUE(gHeard.empty()) << "only the release asks";
}

TEST_F(DefaultMessages, AResizeTellsTheNewClientSizeAndAMoveAloneTellsNothing) {
    ASSERT_TRUE(MoveWindow(top, 100, 50, 120, 90, FALSE));
    // One message only: the child keeps its size, so it hears nothing.
    ASSERT_EQ(gHeard.size(), 1u);
    EXPECT_EQ(gHeard[0].message, (UINT)WM_SIZE);
    EXPECT_EQ(gHeard[0].wParam, (WPARAM)SIZE_RESTORED);
    EXPECT_EQ(LOWORD(gHeard[0].lParam), 120);
    EXPECT_EQ(HIWORD(gHeard[0].lParam), 90);
    gHeard.clear();
    ASSERT_TRUE(MoveWindow(top, 7, 8, 120, 90, FALSE));
    EXPECT_TRUE(gHeard.empty()) << "the same size";
}

TEST_F(DefaultMessages, CloseDestroysTheWindowAndItsChildren) {
    SendMessageA(top, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
}

}  // namespace
