/*
 * The viewer application's start, main window and message loop: the window
 * whose client area the viewer fills, the commands of its menus and
 * accelerators, the menu state set before a menu opens, the control strip
 * toggle, and the boxes that report errors of the core library.
 */
#include "ViewerApp.h"

#include <stdio.h>
#include <string.h>

// Runs the application from the main window's making to its last message. WinMain calls
// vaInitInstance, whose window creation makes the viewer inside WM_CREATE, then registers the
// error handler, reads a file named on the command line and enters the loop. The viewer's window
// gets vaViewerWindowProc in front of its own procedure, so drops and popup commands are seen here
// first. The shared record vaApp ties the parts together: the error handler raises errorsPosted
// and sets noName, which the open, save and drop code read and clear.
const char kVaClassName[] = "Velograph 3D Viewer App";
// The start state matters: a null mainWindow sends vaReport to standard error, and a null
// viewerProcedure sends vaViewerWindowProc to the default handling.
TVaApplication vaApp;

namespace {

// Registering one name gives the same format number in every program, so Paste is enabled only if
// the data was put on the clipboard under exactly this text.
const char kClipboardFormatName[] = "Velograph 3D Metafile";

/* The errors of a file that could not be read. */
bool iError_IsFileRead(TVgError error) {
    // The listed errors share one answer. When neither the first nor the last error is among them,
    // vaErrorHandler shows the two numbers alone.
    switch (error) {
        case kVgErrorStorageReadWriteFailed:
        case kVgErrorNoFileHeader:
        case kVgErrorInconsistentFileData:
        case kVgErrorMisplacedSubObject:
        case kVgErrorReadFailed:
        case kVgErrorWin32System: return true;
        default: return false;
    }
}

// The menu still opens after such a report; the item concerned just keeps the text or state it
// had.
void iMenu_Report(const char *text) { vaReport(text, "WM_INITMENU error", MB_OK); }

/* The Undo item names the step that can be undone, or is greyed. */
void iMenu_Undo(HMENU menu, uint32_t state) {
    char text[256];
    if (!(state & kVgViewerStateCanUndo)) {
        if (!LoadStringA(vaApp.instance, kVaStringUndo, text, sizeof text)) {
            iMenu_Report("LoadString failed in WM_INITMENU");
            return;
        }
        if (!ModifyMenuA(menu, kVaCmdUndo, MF_BYCOMMAND | MF_STRING | MF_GRAYED, kVaCmdUndo, text))
            iMenu_Report("ModifyMenu failed in WM_INITMENU");
        return;
    }
    // The text is fetched in two calls: the first, without a buffer, yields only the length, and
    // the second fills a buffer made to that length.
    uint32_t length = 0;
    if (VgWinViewerGetUndoString(vaApp.viewer, NULL, 0, &length) != kVgSuccess) {
        iMenu_Report("VgWinViewerGetUndoString failed in WM_INITMENU");
        return;
    }
    // The 60 extra bytes are the room for the shortcut text, the same 60 that LoadStringA is given
    // below. With a length of 10 from both calls, the step text ends at item[9] at the latest, so
    // the shortcut can reach item[68] of the 70 bytes.
    char *item = static_cast<char *>(HeapAlloc(GetProcessHeap(), 0, (size_t)length + 60));
    if (!item) {
        iMenu_Report("malloc failed in WM_INITMENU");
        return;
    }
    if (VgWinViewerGetUndoString(vaApp.viewer, item, length, &length) != kVgSuccess) {
        iMenu_Report("VgWinViewerGetUndoString failed in WM_INITMENU");
    } else {
        // Ends the text even if the call filled the whole buffer; a length of 0 puts the zero at
        // item[0], so strlen below has an end to find.
        item[length ? length - 1 : 0] = '\0';
        size_t used = strlen(item);
        if (!LoadStringA(vaApp.instance, kVaStringUndoKey, item + used, 60))
            iMenu_Report("LoadString failed in WM_INITMENU");
        else if (!ModifyMenuA(menu, kVaCmdUndo, MF_BYCOMMAND | MF_STRING | MF_ENABLED, kVaCmdUndo, item))
            iMenu_Report("ModifyMenu failed in WM_INITMENU");
    }
    HeapFree(GetProcessHeap(), 0, item);
}

void iEdit_Report(const char *text) { vaReport(text, "Edit Menu error", MB_OK); }

// A menu choice and an accelerator both arrive with the command's number in the low word of
// wParam, so one switch serves both. Numbers without a case, such as those the F10 and Space
// accelerators send, go to DefWindowProcA.
LRESULT iWindow_Command(HWND window, WPARAM wParam, LPARAM lParam) {
    TVgWinViewer *viewer = vaApp.viewer;
    switch (LOWORD(wParam)) {
        case kVaCmdNew: vaNewInstance(); return 0;
        case kVaCmdOpen: vaOpenFile(); return 0;
        case kVaCmdSaveAs: vaSaveFileAs(); return 0;
        // DestroyWindow sends WM_DESTROY before it returns, so vaApp.viewer and vaApp.mainWindow
        // are already NULL by then; nothing after this call may count on them.
        case kVaCmdClose: DestroyWindow(window); return 0;
        case kVaCmdUndo:
            if (VgWinViewerUndo(viewer) == kVgSuccess)
                VgWinViewerDrawContent(viewer);
            else
                iEdit_Report("VgWinViewerUndo failed");
            return 0;
        case kVaCmdCut:
            if (VgWinViewerCut(viewer) != kVgSuccess) iEdit_Report("VgWinViewerCut failed");
            return 0;
        case kVaCmdCopy:
            if (VgWinViewerCopy(viewer) != kVgSuccess) iEdit_Report("VgWinViewerCopy failed");
            return 0;
        case kVaCmdPaste:
            if (VgWinViewerPaste(viewer) != kVgSuccess) iEdit_Report("VgWinViewerPaste failed");
            return 0;
        case kVaCmdClear:
            // A cleared viewer shows no file, so the title goes back to the program's name alone.
            // After a failure the title stays.
            if (VgWinViewerClear(viewer) != kVgSuccess)
                iEdit_Report("VgWinViewerClear failed");
            else
                vaSetTitle(window, NULL);
            return 0;
        case kVaCmdControlStrip: vaToggleControlStrip(kVgViewerFlagControlStrip); return 0;
        case kVaCmdBackground: vaChooseBackground(); return 0;
        case kVaCmdAbout: DialogBoxA(vaApp.instance, MAKEINTRESOURCEA(kVaAboutDialog), window, vaAboutProc); return 0;
        default: return DefWindowProcA(window, WM_COMMAND, wParam, lParam);
    }
}

}  // namespace

// Answers with the button the user pressed, or IDOK when there was no box to press one in.
// WM_DESTROY clears mainWindow, so reports made after the window has gone take the standard error
// path too.
int vaReport(const char *text, const char *caption, UINT type) {
    /* Before there is a window to own a box, the line goes to standard
     * error. */
    if (!vaApp.mainWindow || !IsWindow(vaApp.mainWindow)) {
        fprintf(stderr, "vgview: %s: %s\n", caption, text);
        return IDOK;
    }
    return MessageBoxA(vaApp.mainWindow, text, caption, type);
}

// The callers that read a file or save one learn of an error through vaApp, not through a return
// value: they compare errorsPosted with a count taken earlier, and vaSetTitle leaves the file's
// name out while noName is set.
void vaErrorHandler(TVgError firstError, TVgError lastError, int32_t) {
    // Counted before any box opens: a message box runs its own message loop, and whatever runs
    // from it must already see the new count.
    ++vaApp.errorsPosted;
    char caption[256];
    LoadStringA(vaApp.instance, kVaStringTitle, caption, sizeof caption);
    char notAScene[256];
    LoadStringA(vaApp.instance, kVaStringNotAScene, notAScene, sizeof notAScene);
    // The last error is asked first. If it is a read error, the one plain sentence is enough and
    // the numbers are left out.
    if (iError_IsFileRead(lastError)) {
        vaReport(notAScene, caption, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
        vaApp.noName = 1;
        return;
    }
    // Here only the first error is a read error, so there is no return: the user gets the plain
    // sentence and then a second box with both numbers, as the last error says something else.
    if (iError_IsFileRead(firstError)) {
        vaReport(notAScene, caption, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
        vaApp.noName = 1;
    }
    char text[64];
    snprintf(text, sizeof text, "First Error: %d, Last Error: %d", (int)firstError, (int)lastError);
    vaReport(text, "VG3D error", MB_OK);
}

void vaToggleControlStrip(uint32_t flag) {
    if (!vaApp.viewer) return;
    uint32_t flags = VgWinViewerGetFlags(vaApp.viewer);
    // Flips the given bit and leaves the others: flags 5 with flag 4 become 1, and the next call
    // makes them 5 again. Were several bits passed, one of them being set would clear them all.
    flags = (flags & flag) ? (flags & ~flag) : (flags | flag);
    VgWinViewerSetFlags(vaApp.viewer, flags);
    vaRepaint();
}

void vaRepaint(void) {
    InvalidateRect(vaApp.mainWindow, NULL, FALSE);
    /* The viewer is a window of its own, which the main window's paint
     * does not reach. */
    if (HWND viewer = VgWinViewerGetWindow(vaApp.viewer)) InvalidateRect(viewer, NULL, FALSE);
}

LRESULT vaViewerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC own = vaApp.viewerProcedure;
    // The old procedure is stored only after SetWindowLongPtrA returns, so a message that comes in
    // between finds none to call.
    if (!own) return DefWindowProcA(window, message, wParam, lParam);
    /* A drop is read while the viewer handles it: the errors reported
     * meanwhile tell the program that the read failed. */
    if (message == WM_DROPFILES) vaApp.dropErrors = vaApp.errorsPosted;
    /* The popup's Paste is the Edit menu's: a paste that fails says so. */
    if (message == WM_COMMAND && LOWORD(wParam) == kVaViewerCmdPaste && vaApp.viewer) {
        // Answered here and not passed on, so the viewer's own procedure does not paste a second
        // time.
        if (VgWinViewerPaste(vaApp.viewer) != kVgSuccess) iEdit_Report("VgWinViewerPaste failed");
        return 0;
    }
    LRESULT answer = CallWindowProcA(own, window, message, wParam, lParam);
    // The viewer clears first and is asked afterwards: the title loses the file's name only if the
    // model is really gone. vaApp.viewer is tested first because the state of a NULL viewer must
    // not be asked for.
    if (message == WM_COMMAND && LOWORD(wParam) == kVaViewerCmdClear && vaApp.viewer &&
        !(VgWinViewerGetState(vaApp.viewer) & kVgViewerStateHasModel))
        vaSetTitle(vaApp.mainWindow, NULL);
    return answer;
}

// Tells whether the clipboard offers a format. A clipboard that cannot be opened, as while another
// program holds it, counts as not having it. The format must not be 0, since 0 is also what the
// enumeration gives at its end.
bool vaClipboard_HasFormat(UINT format) {
    if (!OpenClipboard(NULL)) return false;
    int count = CountClipboardFormats();
    UINT found = EnumClipboardFormats(0);
    // The count bounds the walk as well as the 0 at the end does: with 3 formats, the first is
    // already in hand and at most 2 more are asked for. An empty clipboard gives 0 at once and
    // skips the loop.
    --count;
    while (found != format && count > 0 && found != 0) {
        found = EnumClipboardFormats(found);
        --count;
    }
    CloseClipboard();
    return found == format;
}

// Runs on each WM_INITMENU, so the items are set from the viewer and the clipboard as they are now
// and no other code has to keep them current.
void vaInitMenu(HWND window) {
    uint32_t state = VgWinViewerGetState(vaApp.viewer);
    HMENU menu = GetMenu(window);
    if (!menu) {
        iMenu_Report("GetMenu failed in WM_INITMENU");
        return;
    }
    bool strip = (VgWinViewerGetFlags(vaApp.viewer) & kVgViewerFlagControlStrip) != 0;
    CheckMenuItem(menu, kVaCmdControlStrip, MF_BYCOMMAND | (strip ? MF_CHECKED : MF_UNCHECKED));
    UINT model = (state & kVgViewerStateHasModel) ? MF_ENABLED : MF_GRAYED;
    // These commands work on the model shown. Paste is not among them: it depends on the clipboard
    // and can fill an empty viewer.
    const UINT needModel[] = {kVaCmdCut, kVaCmdCopy, kVaCmdClear, kVaCmdSaveAs, kVaCmdBackground};
    for (UINT id : needModel) EnableMenuItem(menu, id, MF_BYCOMMAND | model);
    if (UINT format = RegisterClipboardFormatA(kClipboardFormatName))
        EnableMenuItem(menu, kVaCmdPaste, MF_BYCOMMAND | (vaClipboard_HasFormat(format) ? MF_ENABLED : MF_GRAYED));
    iMenu_Undo(menu, state);
}

LRESULT vaMainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            RECT client{0, 0, 0, 0};
            GetClientRect(window, &client);
            // WM_CREATE arrives while CreateWindowExA is still running, so vaApp.mainWindow is not
            // set yet and the viewer must be given the window from the parameter.
            vaApp.viewer = VgWinViewerNew(window, &client, kVgViewerFlagDefaultButtons);
            // An answer of -1 makes CreateWindowExA return NULL, which vaInitInstance turns into
            // FALSE and WinMain into exit code 1.
            if (!vaApp.viewer) return -1;
            vaApp.viewerProcedure = (WNDPROC)SetWindowLongPtrA(VgWinViewerGetWindow(vaApp.viewer), GWL_WNDPROC,
                                                               (LONG_PTR)vaViewerWindowProc);
            return 0;
        }
        case WM_SIZE: {
            // The new client size is packed in lParam, width low and height high: 0x012C0190 is
            // 400 wide and 300 high.
            RECT bounds{0, 0, (LONG)LOWORD(lParam), (LONG)HIWORD(lParam)};
            VgWinViewerSetBounds(vaApp.viewer, &bounds);
            return 0;
        }
        // The viewer covers the client area and takes the keys, so focus given to the main window
        // is handed on.
        case WM_SETFOCUS: SetFocus(VgWinViewerGetWindow(vaApp.viewer)); return 0;
        // The system sends this message to top-level windows only; the viewer inside would not
        // hear of new colours otherwise.
        case WM_SYSCOLORCHANGE: SendMessageA(VgWinViewerGetWindow(vaApp.viewer), WM_SYSCOLORCHANGE, wParam, lParam); return 0;
        case WM_DESTROY:
            /* The viewer window goes with this one, and its record with it. */
            vaApp.viewer = NULL;
            // The parent gets WM_DESTROY before its children, so the viewer's window still
            // receives messages after this. viewerProcedure is left set so that they reach its own
            // procedure.
            vaApp.mainWindow = NULL;
            PostQuitMessage(0);
            return 0;
        case WM_INITMENU: vaInitMenu(window); return 0;
        case WM_NOTIFY: {
            const TVgViewerNotification *note = reinterpret_cast<const TVgViewerNotification *>(lParam);
            if (note && note->header.code == (UINT)kVgViewerNotifyFileDropped) vaFileDropped(window, (HDROP)note->value);
            return DefWindowProcA(window, message, wParam, lParam);
        }
        case WM_COMMAND: return iWindow_Command(window, wParam, lParam);
        default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Registers the class, then makes and shows the window. Each failure returns FALSE at once, and
// WinMain ends the program on it.
BOOL vaInitInstance(HINSTANCE instance, int show) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = vaMainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kVaIcon));
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    // A class background may be a system colour's index plus one in place of a brush; the one
    // added keeps index 0 apart from no brush.
    windowClass.hbrBackground = (HBRUSH)(UINT_PTR)(COLOR_WINDOW + 1);
    windowClass.lpszMenuName = MAKEINTRESOURCEA(kVaMenu);
    windowClass.lpszClassName = kVaClassName;
    if (!RegisterClassExA(&windowClass)) return FALSE;
    // Set before the window is made, as the other functions load their strings, dialogs and menu
    // texts through vaApp.instance.
    vaApp.instance = instance;
    char title[256];
    if (!LoadStringA(instance, kVaStringTitle, title, sizeof title)) return FALSE;
    HWND window = CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, kVaClassName, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                                  400, 450, NULL, NULL, instance, NULL);
    if (!window) return FALSE;
    vaApp.mainWindow = window;
    ShowWindow(window, show);
    UpdateWindow(window);
    return TRUE;
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
    if (!vaInitInstance(instance, show)) {
        /* No window, no box: and a program that could not start has not
         * succeeded. */
        vaReport("the main window cannot be made", "Velograph 3D Viewer", MB_OK);
        return 1;
    }
    // Registered only now, so the handler runs with vaApp.instance and the main window in place
    // for its texts and boxes.
    VgError_Register(vaErrorHandler, 0);
    HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(kVaAccelerators));
    // The whole command line is taken as one file name, so spaces in it are part of the name and
    // quotes are not stripped.
    if (commandLine && *commandLine) {
        /* The window is on the screen, the viewer and its strip drawn,
         * before a long read: a box the read raises then shows over the
         * window as it is, not over a window not yet drawn. */
        UpdateWindow(VgWinViewerGetWindow(vaApp.viewer));
        VgWinViewerDrawControlStrip(vaApp.viewer);
        HANDLE file = CreateFileA(commandLine, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        if (file != INVALID_HANDLE_VALUE) {
            vaUseFile(file, commandLine);
            CloseHandle(file);
        } else {
            vaReportFile("CreateFile failed", "Yikes", commandLine, GetLastError());
        }
    }
    VgWinViewerDraw(vaApp.viewer);
    MSG message{};
    for (;;) {
        // GetMessageA has three answers: 0 for the quit message, -1 for an error and others for a
        // message, so its result cannot be used as a plain true or false.
        BOOL got = GetMessageA(&message, NULL, 0, 0);
        if (got == 0) break;
        if (got == -1) {
            fprintf(stderr, "vgview: no more messages can come\n");
            return 1;
        }
        // A key that became a command is not dispatched as well. After WM_DESTROY mainWindow is
        // NULL while messages may still be waiting, and they are then dispatched without
        // translation.
        if (!accelerators || !vaApp.mainWindow || !TranslateAcceleratorA(vaApp.mainWindow, accelerators, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return (int)message.wParam;
}
