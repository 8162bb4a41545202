/*
 * The viewer window: its creation and destruction, the window procedure with
 * every message it handles, the window style made from the viewer flags,
 * and how a change of the flags reaches the control strip and the drop
 * setting.
 */
#include "ViewerPrivate.h"

#include <string.h>

namespace {

// iWindow_Create stores the pointer and the WM_DESTROY case clears it, so a window outside that
// span answers NULL and callers must test for it.
TVgWinViewer *iViewer_Of(HWND window) { return (TVgWinViewer *)GetWindowLongPtrA(window, GWL_USERDATA); }

/* Signed window coordinates from a mouse message. */
int32_t iPoint_X(LPARAM lParam) { return (int16_t)LOWORD(lParam); }
// The cast through int16_t keeps the sign, which matters once the mouse is captured and leaves the
// window: a high word of 0xFFF6 gives -10, not 65526.
int32_t iPoint_Y(LPARAM lParam) { return (int16_t)HIWORD(lParam); }

/* Button bits and the strip commands they stand for, in strip order. */
struct ButtonCommand {
    // Tested against the viewer flags, which travel in the low word of the window style.
    uint32_t flag;
    // The identifier by which toolbar messages address the button; iWindow_Command receives the
    // same one when it is pressed.
    int command;
};
const ButtonCommand kButtonCommands[] = {
    {kVgViewerFlagButtonCamera, kVgViewerCmdCamera}, {kVgViewerFlagButtonDolly, kVgViewerCmdDolly},
    {kVgViewerFlagButtonRotate, kVgViewerCmdRotate}, {kVgViewerFlagButtonZoom, kVgViewerCmdZoom},
    {kVgViewerFlagButtonPan, kVgViewerCmdPan},       {kVgViewerFlagButtonReset, kVgViewerCmdReset},
};

// Answers WM_CREATE. Only -1 stops the creation: CreateWindowExA then destroys the window and
// returns NULL, which VgWinViewerNew hands on to its caller.
LRESULT iWindow_Create(HWND window, const CREATESTRUCTA *create) {
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    TVgViewerRect rect = pvRect_FromWindowRect(client);
    // The low word of the style holds the viewer flags, put there by VgWinViewerNew.
    TVgWinViewer *viewer = pvViewer_Create(window, &rect, LOWORD(create->style));
    if (!viewer) return -1;
    // Until this is set, pvViewer_WindowProc gives every message but WM_CREATE to DefWindowProcA.
    SetWindowLongPtrA(window, GWL_USERDATA, (LONG_PTR)viewer);
    return 1;
}

void iWindow_SysColorChange(TVgWinViewer *viewer) {
    DWORD color = GetSysColor(COLOR_WINDOW);
    // A COLORREF has red in its lowest byte, then green, then blue: 0x00FF8000 becomes red 0,
    // green 128/255 or about 0.5, and blue 1.
    TVgColorARGB background{0.0f, (float)(color & 0xFF) / 255.0f, (float)((color >> 8) & 0xFF) / 255.0f,
                            (float)((color >> 16) & 0xFF) / 255.0f};
    VgWinViewerSetBackgroundColor(viewer, &background);
    // Windows sends this message to top-level windows only, so a toolbar learns of new system
    // colours only when its parent passes them on.
    if (viewer->strip) SendMessageA(viewer->strip, WM_SYSCOLORCHANGE, 0, 0);
}

// DefWindowProcA is not called for WM_WINDOWPOSCHANGED, so no WM_SIZE or WM_MOVE follows from it;
// a new size reaches the viewer through here.
LRESULT iWindow_PositionChanged(TVgWinViewer *viewer, const WINDOWPOS *position) {
    // A mere move or a change of stacking order leaves the content's size alone. A NULL position
    // is treated as a change of size.
    if (position && (position->flags & SWP_NOSIZE)) return 1;
    RECT client;
    if (!GetClientRect(viewer->window, &client)) return 0;
    InvalidateRect(viewer->window, NULL, TRUE);
    pvViewer_SetBounds(viewer, pvRect_FromWindowRect(client));
    return 0;
}

/* The strip's buttons by customisation index, with the string of each. */
struct ButtonInfo {
    int position; /* in the record's strip buttons */
    UINT string;
};
// The toolbar's item number is the index here. Item 3, for example, is stripButtons[5] with string
// 14. The string numbers must agree with those in iWindow_TooltipText.
const ButtonInfo kButtonInfo[] = {{1, 9}, {3, 10}, {4, 11}, {5, 14}, {6, 12}, {8, 13}};

LRESULT iWindow_ButtonInfo(TVgWinViewer *viewer, NMTOOLBARA *info) {
    // The toolbar asks for item 0, 1, 2 and so on until it gets 0, so this answer past the last
    // entry is what ends its list.
    if (info->iItem < 0 || info->iItem >= (int)(sizeof kButtonInfo / sizeof kButtonInfo[0])) return 0;
    const ButtonInfo &button = kButtonInfo[info->iItem];
    char text[256];
    LoadStringA(pvLibrary_Module(), button.string, text, sizeof text);
    // The test for a positive size also keeps cchText - 1 from wrapping round below. With room for
    // 5 characters, "Rotate" is cut to "Rota" and its terminator.
    if (info->pszText && info->cchText > 0) {
        size_t length = strlen(text);
        if (length > (size_t)info->cchText - 1) length = (size_t)info->cchText - 1;
        memcpy(info->pszText, text, length);
        info->pszText[length] = '\0';
    }
    info->tbButton = viewer->stripButtons[button.position];
    return 1;
}

LRESULT iWindow_TooltipText(NMTTDISPINFOA *tip) {
    UINT string = 0;
    switch (tip->hdr.idFrom) {
        case kVgViewerCmdDolly: string = 10; break;
        case kVgViewerCmdCamera: string = 9; break;
        case kVgViewerCmdRotate: string = 11; break;
        case kVgViewerCmdPan: string = 12; break;
        case kVgViewerCmdReset: string = 13; break;
        case kVgViewerCmdZoom: string = 14; break;
    }
    // Emptied first, so that a command without a string shows no text instead of whatever the
    // buffer held.
    tip->szText[0] = '\0';
    if (string) LoadStringA(pvLibrary_Module(), string, tip->szText, sizeof tip->szText);
    tip->lpszText = tip->szText;
    return 1;
}

LRESULT iWindow_Notify(TVgWinViewer *viewer, NMHDR *header) {
    if (!header) return 1;
    switch ((int)header->code) {
        // A nonzero answer lets the user remove or insert the button in the customise dialog.
        case TBN_QUERYDELETE:
        case TBN_QUERYINSERT: return 1;
        case TBN_GETBUTTONINFO: return iWindow_ButtonInfo(viewer, (NMTOOLBARA *)header);
        case TTN_NEEDTEXT: return iWindow_TooltipText((NMTTDISPINFOA *)header);
        default: return 1;
    }
}

// Returns 0 for a key that was used and 1 for one that was not, including an arrow key that
// pvTracking_ArrowKey declines.
LRESULT iWindow_KeyDown(TVgWinViewer *viewer, WPARAM key) {
    switch (key) {
        case VK_LEFT: return pvTracking_ArrowKey(viewer, 28, 5) ? 0 : 1;
        case VK_UP: return pvTracking_ArrowKey(viewer, 30, 5) ? 0 : 1;
        case VK_RIGHT: return pvTracking_ArrowKey(viewer, 29, 5) ? 0 : 1;
        case VK_DOWN: return pvTracking_ArrowKey(viewer, 31, 5) ? 0 : 1;
        case 'B':
        case 'D':
            // Both letters work only together with Ctrl. The key is a virtual key code, so Shift
            // and Caps Lock make no difference.
            if (GetAsyncKeyState(VK_CONTROL) == 0) return 1;
            pvScene_AdjustBrightness(viewer->scene, key == 'B' ? 1 : 0);
            InvalidateRect(viewer->window, NULL, FALSE);
            return 0;
        default: return 1;
    }
}

LRESULT iWindow_Command(TVgWinViewer *viewer, HWND window, WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case kVgViewerCmdDolly: pvViewer_SetModeFromButton(viewer, kVgViewerFlagButtonDolly); return 0;
        case kVgViewerCmdRotate: pvViewer_SetModeFromButton(viewer, kVgViewerFlagButtonRotate); return 0;
        case kVgViewerCmdPan: pvViewer_SetModeFromButton(viewer, kVgViewerFlagButtonPan); return 0;
        case kVgViewerCmdZoom: pvViewer_SetModeFromButton(viewer, kVgViewerFlagButtonZoom); return 0;
        case kVgViewerCmdReset:
            pvViewer_SetStandardView(viewer, 0);
            pvDraw_WithCameraFit(viewer, pvDraw_EditFlags(viewer));
            return 0;
        case kVgViewerCmdNothing1:
        case kVgViewerCmdNothing2: return 0;
        // DestroyWindow runs the WM_DESTROY case before it returns, and that disposes of the
        // viewer, so nothing may use the viewer after this.
        case kVgViewerCmdClose: DestroyWindow(window); return 0;
        case kVgViewerCmdCut: pvViewer_Cut(viewer); return 0;
        case kVgViewerCmdCopy: pvViewer_Copy(viewer); return 0;
        case kVgViewerCmdPaste: pvViewer_Paste(viewer); return 0;
        case kVgViewerCmdClear: pvViewer_Clear(viewer); return 0;
        default: return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
    }
}

}  // namespace

// Only the WS_POPUP bit of the flags matters here: with it the result is WS_VISIBLE alone, without
// it a visible child that clips its siblings and children. The flags themselves are not included;
// the caller adds them.
DWORD pvViewer_WindowStyle(uint32_t flags) {
    DWORD style = WS_VISIBLE;
    if (!(flags & WS_POPUP)) style |= WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return style;
}

LRESULT pvViewer_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return iWindow_Create(window, (const CREATESTRUCTA *)lParam);
    TVgWinViewer *viewer = iViewer_Of(window);
    if (!viewer) return DefWindowProcA(window, message, wParam, lParam);
    // Lasts until this call returns, and so beyond the pvViewer_Dispose in the WM_DESTROY case and
    // beyond messages that a handler causes to be sent to this window.
    TVgViewerHold hold(viewer);
    switch (message) {
        case WM_DESTROY:
            // The order matters: the strip goes while the viewer is still whole, then the window
            // forgets the pointer so that later messages go to DefWindowProcA, and only then is
            // the viewer disposed of.
            pvControlStrip_SetVisible(viewer, viewer->flags, false);
            SetWindowLongPtrA(window, GWL_USERDATA, 0);
            pvViewer_Dispose(viewer);
            return 0;
        case WM_SETFOCUS: pvNotify_Forward(viewer, NM_SETFOCUS); return 0;
        case WM_KILLFOCUS: pvNotify_Forward(viewer, NM_KILLFOCUS); return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint also validates the update region; without it Windows would go on sending
            // WM_PAINT.
            if (!BeginPaint(window, &paint)) return 1;
            pvDraw_Content(viewer);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_SYSCOLORCHANGE: iWindow_SysColorChange(viewer); return 0;
        case WM_WINDOWPOSCHANGED: return iWindow_PositionChanged(viewer, (const WINDOWPOS *)lParam);
        case WM_NOTIFY: return iWindow_Notify(viewer, (NMHDR *)lParam);
        case WM_CONTEXTMENU: pvEdit_ContextMenu(viewer, LOWORD(lParam), HIWORD(lParam)); return 0;
        case WM_INITMENUPOPUP: pvEdit_InitMenu(viewer, (HMENU)wParam); return 0;
        case WM_STYLECHANGED:
            // Changes of the extended style are ignored. Any change of the normal style arrives
            // here, whether from VgWinViewerSetFlags or from a program calling SetWindowLongA
            // itself, and its low word becomes the viewer's flags.
            if ((int)(LONG_PTR)wParam == GWL_STYLE && lParam)
                pvViewer_SetFlags(viewer, LOWORD(((const STYLESTRUCT *)lParam)->styleNew));
            return 0;
        case WM_KEYDOWN: return iWindow_KeyDown(viewer, wParam);
        case WM_COMMAND: return iWindow_Command(viewer, window, wParam, lParam);
        case WM_MOUSEMOVE:
            if (wParam & MK_LBUTTON)
                VgWinViewerContinueTracking(viewer, iPoint_X(lParam), iPoint_Y(lParam));
            else if (viewer->state & kVgViewerStateHasModel)
                VgWinViewerAdjustCursor(viewer, iPoint_X(lParam), iPoint_Y(lParam));
            return 0;
        case WM_LBUTTONDOWN:
            VgWinViewerMouseDown(viewer, iPoint_X(lParam), iPoint_Y(lParam));
            // With the capture, the moves and the release of a drag arrive even when the pointer
            // is outside the window.
            SetCapture(window);
            pvNotify_Forward(viewer, NM_CLICK);
            return 0;
        case WM_LBUTTONUP:
            VgWinViewerMouseUp(viewer, iPoint_X(lParam), iPoint_Y(lParam));
            ReleaseCapture();
            return 0;
        case WM_LBUTTONDBLCLK: pvNotify_Forward(viewer, NM_DBLCLK); return 0;
        case WM_RBUTTONDOWN: pvNotify_Forward(viewer, NM_RCLICK); return 0;
        case WM_RBUTTONDBLCLK: pvNotify_Forward(viewer, NM_RDBLCLK); return 0;
        case WM_DROPFILES: pvDrop_Files(viewer, (HDROP)wParam); return 0;
        default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Works on the bits that differ, so unchanged flags send nothing. When the strip itself is
// switched, pvControlStrip_SetVisible gets all the new flags and no single button is hidden or
// shown here. TB_HIDEBUTTON takes TRUE to hide, hence the reversed choice.
void pvViewer_ApplyFlagChange(TVgWinViewer *viewer, uint32_t oldFlags, uint32_t newFlags) {
    uint32_t changed = oldFlags ^ newFlags;
    if (changed & kVgViewerFlagControlStrip) {
        pvControlStrip_SetVisible(viewer, newFlags, (newFlags & kVgViewerFlagControlStrip) != 0);
    } else if (viewer->strip) {
        for (const ButtonCommand &button : kButtonCommands)
            if (changed & button.flag)
                SendMessageA(viewer->strip, TB_HIDEBUTTON, (WPARAM)button.command,
                             MAKELPARAM((newFlags & button.flag) ? FALSE : TRUE, 0));
    }
    if ((changed & kVgViewerFlagNoDrop) && viewer->window)
        DragAcceptFiles(viewer->window, (newFlags & kVgViewerFlagNoDrop) ? FALSE : TRUE);
    // Enables or disables just the buttons whose flags are set in newFlags.
    if ((changed & kVgViewerFlagActive) && viewer->strip) {
        for (const ButtonCommand &button : kButtonCommands)
            if (newFlags & button.flag)
                SendMessageA(viewer->strip, TB_ENABLEBUTTON, (WPARAM)button.command,
                             MAKELPARAM((newFlags & kVgViewerFlagActive) ? TRUE : FALSE, 0));
    }
}

/* ---- Creation and the window's own exports ---- */

TVgWinViewer *VgWinViewerNew(HWND parent, const RECT *rect, uint32_t flags) {
    // Without a rectangle the window starts at 0, 0 with no size.
    RECT bounds = rect ? *rect : RECT{0, 0, 0, 0};
    DWORD style;
    if (parent)
        style = pvViewer_WindowStyle(flags) | flags;
    else
        style = flags | 0x90CF0000u;
    // Sets the initial drop state; later changes go through DragAcceptFiles in
    // pvViewer_ApplyFlagChange.
    DWORD exStyle = (flags & kVgViewerFlagNoDrop) ? 0 : WS_EX_ACCEPTFILES;
    HWND window = CreateWindowExA(exStyle, kVgViewerClassName, "Velograph 3D Viewer", style, bounds.left, bounds.top,
                                  bounds.right - bounds.left, bounds.bottom - bounds.top, parent, NULL,
                                  GetModuleHandleA(NULL), NULL);
    if (!window) return NULL;
    // WM_CREATE has already run inside CreateWindowExA, so the pointer is there to be read.
    return iViewer_Of(window);
}

TVgStatus VgWinViewerDispose(TVgWinViewer *viewer) {
    if (!viewer || !viewer->window) return kVgFailure;
    TVgViewerHold hold(viewer);
    return DestroyWindow(viewer->window) ? kVgSuccess : kVgFailure;
}

HWND VgWinViewerGetWindow(TVgWinViewer *viewer) { return viewer ? viewer->window : NULL; }

TVgWinViewer *VgWinViewerGetViewer(HWND window) {
    if (!window) return NULL;
    char name[33];
    // The class is checked because another class may keep anything in its user data, which must
    // not be taken for a viewer.
    if (!GetClassNameA(window, name, sizeof name) || strcmp(name, kVgViewerClassName) != 0) return NULL;
    return iViewer_Of(window);
}

TVgStatus VgWinViewerSetWindow(TVgWinViewer *viewer, HWND parent) {
    if (!viewer || !parent) return kVgFailure;
    return SetParent(viewer->window, parent) ? kVgSuccess : kVgFailure;
}

uint32_t VgWinViewerGetFlags(TVgWinViewer *viewer) { return viewer ? viewer->flags : 0; }

// The flags are not stored here. SetWindowLongA sends WM_STYLECHANGED before it returns, and that
// case calls pvViewer_SetFlags. The high word of the style is kept: 0x56000001 with flags 0x0012
// becomes 0x56000012.
TVgStatus VgWinViewerSetFlags(TVgWinViewer *viewer, uint32_t flags) {
    if (!viewer) return kVgFailure;
    DWORD style = (DWORD)GetWindowLongA(viewer->window, GWL_STYLE);
    // SetWindowLongA returns the previous style, and 0 can be a valid one, so only a last error
    // cleared beforehand tells that from a failure.
    SetLastError(0);
    LONG answer = SetWindowLongA(viewer->window, GWL_STYLE, (LONG)((style & 0xFFFF0000u) | flags));
    return answer != 0 || GetLastError() == 0 ? kVgSuccess : kVgFailure;
}

// A child is placed in its parent's client coordinates. The viewer's own bounds follow through
// WM_WINDOWPOSCHANGED when the size changes.
TVgStatus VgWinViewerSetBounds(TVgWinViewer *viewer, const RECT *bounds) {
    if (!viewer || !bounds) return kVgFailure;
    return MoveWindow(viewer->window, bounds->left, bounds->top, bounds->right - bounds->left,
                      bounds->bottom - bounds->top, TRUE)
               ? kVgSuccess
               : kVgFailure;
}

// Answers from the viewer's content rectangle, not from the window's position.
TVgStatus VgWinViewerGetBounds(TVgWinViewer *viewer, RECT *bounds) {
    if (!viewer || !bounds) return kVgFailure;
    *bounds = pvRect_ToWindowRect(viewer->content);
    return kVgSuccess;
}
