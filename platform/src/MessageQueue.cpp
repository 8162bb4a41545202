/*
 * The posted message queue of the program's one thread: posting, the quit
 * request, WM_PAINT for windows with an area to paint, waiting on the
 * display or the idle hook, the paints a modal box or dialog makes first,
 * the key state now and as of the message being handled, keys turned into
 * characters, and dispatch.
 */
#include "DisplayBackend.h"
#include "GdiObjects.h"
#include "Kernel.h"

#include <algorithm>
#include <bitset>
#include <ctype.h>
#include <deque>
#include <vector>

namespace {

using Keys = std::bitset<256>;

/* A queued message, whether it came from the desktop's input, and the keys
 * held when it was queued. */
struct Queued {
    MSG message;
    bool input;
    Keys keys;
};

Keys gKeyboard;    /* the keyboard now */
Keys gMessageKeys; /* the keyboard as of the input message taken last */
std::deque<Queued> gQueue;
bool gQuit;
int gExitCode;
TZpIdleHook gIdle;
void *gIdleContext;

bool iMessage_Matches(const MSG &message, HWND window, UINT first, UINT last) {
    if (window && message.hwnd != window) return false;
    if (first == 0 && last == 0) return true;
    return message.message >= first && message.message <= last;
}

/* Takes the first message that matches; an input message brings the keys
 * it was queued with. */
bool iQueue_Take(MSG *out, HWND window, UINT first, UINT last) {
    for (auto it = gQueue.begin(); it != gQueue.end(); ++it) {
        if (!iMessage_Matches(it->message, window, first, last)) continue;
        *out = it->message;
        if (it->input) gMessageKeys = it->keys;
        gQueue.erase(it);
        return true;
    }
    return false;
}

bool iWindow_Shown(const ZpWindow *window) {
    for (; window; window = (window->style & WS_CHILD) ? window->parent : nullptr)
        if (!(window->style & WS_VISIBLE)) return false;
    return true;
}

/* Whether the window is a shown one of the program (made with a class)
 * whose area is to be painted. */
bool iPaint_IsDue(const ZpWindow *w) { return w->windowClass && w->invalid && !w->destroying && iWindow_Shown(w); }

ZpWindow *iPaint_Pending(HWND only) {
    for (ZpWindow *w = ZpiWindow_First(); w; w = w->next)
        if (iPaint_IsDue(w) && (!only || w == only)) return w;
    return nullptr;
}

/* The character a key gives on the usual keyboard, Shift taken into
 * account; 0 for a key without one. */
DWORD iKey_Character(WPARAM key) {
    bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    if (key >= 'A' && key <= 'Z') {
        if (control) return (DWORD)(key - 'A' + 1);
        return shift ? (DWORD)key : (DWORD)tolower((int)key);
    }
    if (key >= '0' && key <= '9' && !shift) return (DWORD)key;
    switch (key) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return '\r';
        case VK_BACK: return '\b';
        case VK_TAB: return '\t';
        case VK_ESCAPE: return 0x1B;
        case VK_OEM_2: return shift ? '?' : '/';
        default: return 0;
    }
}

bool iKey_Valid(int virtualKey) { return virtualKey >= 0 && virtualKey <= 255; }

SHORT iKey_State(const Keys &keys, int virtualKey) {
    return iKey_Valid(virtualKey) && keys[(size_t)virtualKey] ? (SHORT)0x8000 : (SHORT)0;
}

/* A key message of the desktop presses or releases its key now. */
void iKeyboard_Follow(const MSG &message) {
    switch (message.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (iKey_Valid((int)message.wParam))
                gKeyboard[message.wParam] = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
            break;
        default: break;
    }
}

bool iQueue_Push(const MSG &message, bool input) {
    try {
        gQueue.push_back(Queued{message, input, gKeyboard});
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

/* The motion still waiting for a window, when no input came after it. */
Queued *iQueue_WaitingMotion(HWND window) {
    for (auto it = gQueue.rbegin(); it != gQueue.rend(); ++it) {
        if (!it->input) continue;
        return it->message.message == WM_MOUSEMOVE && it->message.hwnd == window ? &*it : nullptr;
    }
    return nullptr;
}

}  // namespace

bool ZpiMessage_Post(const MSG &message) { return iQueue_Push(message, false); }

void ZpiPaint_Due(void) {
    /* A window whose paint raises a box is not painted again inside it. */
    static bool painting;
    if (painting) return;
    painting = true;
    std::vector<const ZpWindow *> painted;
    for (;;) {
        ZpWindow *due = nullptr;
        for (ZpWindow *w = ZpiWindow_First(); w && !due; w = w->next)
            if (iPaint_IsDue(w) && std::find(painted.begin(), painted.end(), w) == painted.end()) due = w;
        if (!due) break;
        painted.push_back(due);
        SendMessageA(due, WM_PAINT, 0, 0);
    }
    painting = false;
}

void ZpiKeyboard_SetKey(int virtualKey, BOOL down) {
    if (iKey_Valid(virtualKey)) gKeyboard[(size_t)virtualKey] = down != FALSE;
}

extern "C" {

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !ZpiWindow_Find(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    MSG posted{window, message, wParam, lParam, GetTickCount(), POINT{0, 0}, 0};
    return ZpiMessage_Post(posted) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) {
    gQuit = true;
    gExitCode = exitCode;
}

BOOL GetMessageA(LPMSG message, HWND window, UINT first, UINT last) {
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    for (;;) {
        /* Messages of windows destroyed meanwhile are dropped. */
        while (iQueue_Take(message, window, first, last)) {
            if (!message->hwnd || ZpiWindow_Find(message->hwnd)) return message->message == WM_QUIT ? FALSE : TRUE;
        }
        if (gQuit) {
            gQuit = false;
            *message = MSG{nullptr, WM_QUIT, (WPARAM)(INT_PTR)gExitCode, 0, GetTickCount(), POINT{0, 0}, 0};
            return FALSE;
        }
        if (ZpWindow *paint = iPaint_Pending(window)) {
            *message = MSG{paint, WM_PAINT, 0, 0, GetTickCount(), POINT{0, 0}, 0};
            return TRUE;
        }
        if (const ZpDisplayBackend *display = ZpiDisplay()) {
            display->Wait();
            continue;
        }
        size_t before = gQueue.size();
        if (gIdle) gIdle(gIdleContext);
        if (gQueue.size() == before && !gQuit && !iPaint_Pending(window)) {
            /* Nothing in memory can post anything any more. */
            SetLastError(ERROR_NO_MORE_ITEMS);
            return -1;
        }
    }
}

BOOL TranslateMessage(const MSG *message) {
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return FALSE;
    DWORD character = message->lPrivate ? message->lPrivate : iKey_Character(message->wParam);
    if (!character) return FALSE;
    MSG posted = *message;
    posted.message = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    posted.wParam = character;
    posted.lPrivate = 0;
    return ZpiMessage_Post(posted) ? TRUE : FALSE;
}

LRESULT DispatchMessageA(const MSG *message) {
    if (!message || !message->hwnd || !ZpiWindow_Find(message->hwnd)) return 0;
    return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

void ZpMessage_SetIdleHook(TZpIdleHook hook, void *context) {
    gIdle = hook;
    gIdleContext = context;
}

BOOL ZpInput_Post(const MSG *message) {
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    iKeyboard_Follow(*message);
    /* A program drawing each step of a drag falls behind the pointer; it
     * reads where the pointer is now instead. */
    if (message->message == WM_MOUSEMOVE)
        if (Queued *waiting = iQueue_WaitingMotion(message->hwnd)) {
            waiting->message = *message;
            waiting->keys = gKeyboard;
            return TRUE;
        }
    return iQueue_Push(*message, true) ? TRUE : FALSE;
}

SHORT GetAsyncKeyState(int virtualKey) { return iKey_State(gKeyboard, virtualKey); }

SHORT GetKeyState(int virtualKey) { return iKey_State(gMessageKeys, virtualKey); }

void ZpKeyboard_SetKey(int virtualKey, BOOL down) {
    ZpiKeyboard_SetKey(virtualKey, down);
    if (iKey_Valid(virtualKey)) gMessageKeys[(size_t)virtualKey] = down != FALSE;
}

}  // extern "C"
