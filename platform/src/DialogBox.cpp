/*
 * Dialog boxes made from the dialog templates of modules: the dialog window
 * and its controls, the dialog procedure, the modal run until EndDialog,
 * and the items read and written by id.
 */
#include "CommDlg.h"
#include "DisplayBackend.h"
#include "GdiObjects.h"
#include "ModuleRecord.h"

#include <new>
#include <stdio.h>
#include <stdlib.h>
#include <strings.h>

// Runs a modal dialog from a template table attached to a module. DialogBoxParamA finds the
// template, creates the window and controls, and only then ties this record to the window, through
// which iDialog_Proc reaches the caller's procedure. After WM_INITDIALOG, the display's loop or a
// responder's button drives the dialog until EndDialog sets ended and result. EndDialog just marks
// the record; DialogBoxParamA reads the result and takes the window down. Controls report to the
// dialog with WM_COMMAND, and the item functions find them by parent and id.
struct ZpDialog {
    DLGPROC procedure;
    bool ended;
    INT_PTR result;
};

namespace {

const char kDialogClass[] = "#32770";
/* The dialog units of the templates' font, in pixels. */
enum { kBaseX = 6, kBaseY = 13 };

// Four horizontal units make one base width and eight vertical units one base height: 100 across
// is 150 pixels, 14 down is 182 / 8 = 22. Multiplying first matters, as 14 / 8 * 13 would give 13.
int iUnits_X(int units) { return units * kBaseX / 4; }
int iUnits_Y(int units) { return units * kBaseY / 8; }

// Null for a window that is gone, is not a dialog, or is a dialog still being created.
ZpDialog *iDialog_Of(HWND handle) {
    ZpWindow *window = ZpiWindow_Find(handle);
    return window ? window->dialog : nullptr;
}

LRESULT iDialog_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ZpDialog *dialog = iDialog_Of(window);
    // While the window is being created it has no record yet, so those messages take the default
    // path. Later, a nonzero answer from the procedure is final and zero asks for the default
    // handling.
    if (dialog && dialog->procedure && message != WM_CREATE) {
        INT_PTR answer = dialog->procedure(window, message, wParam, lParam);
        if (answer) return answer;
    }
    /* Closing a dialog is its Cancel button. */
    if (message == WM_CLOSE) {
        // The command comes back through this function, so the dialog procedure decides whether to
        // call EndDialog. Returning 0 here keeps DefWindowProcA from acting on the close as well.
        SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool iControl_IsIcon(HWND window) {
    char name[16];
    return GetClassNameA(window, name, sizeof name) && strcasecmp(name, "STATIC") == 0 &&
           (GetWindowLongA(window, GWL_STYLE) & 0xF) == SS_ICON;
}

/* An icon static's text names its icon ("#102") in the module it is made
 * with; it keeps the icon in its window word and is as large as the icon. */
void iIcon_Take(HWND window, const CREATESTRUCTA *create) {
    const char *name = create && create->lpszName ? create->lpszName : "";
    char *end = nullptr;
    unsigned long id = name[0] == '#' ? strtoul(name + 1, &end, 10) : 0;
    // "#102" gives 102. Text without '#' leaves end null, "#12a" leaves end at the 'a', and "#"
    // alone gives 0; such statics stay without an icon, as do ids that do not fit 16 bits.
    if (!end || *end || id == 0 || id > 0xFFFF) return;
    HICON icon = LoadIconA(create->hInstance, MAKEINTRESOURCEA(id));
    if (!icon) return;
    // Offset 0 is the extra window word reserved by iClasses_Register; STM_GETICON reads it back
    // from there.
    SetWindowLongPtrA(window, 0, (LONG_PTR)icon);
    const DWORD *pixels;
    LONG width, height;
    POINT hot;
    if (ZpCursor_GetImage(icon, &pixels, &width, &height, &hot))
        SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

LRESULT iControl_Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE && iControl_IsIcon(window)) {
        iIcon_Take(window, reinterpret_cast<const CREATESTRUCTA *>(lParam));
        return 0;
    }
    // Other controls have no such word, so they answer 0 without it being read.
    if (message == STM_GETICON) return iControl_IsIcon(window) ? GetWindowLongPtrA(window, 0) : 0;
    /* A button tells its dialog it was pressed. */
    if (message == WM_LBUTTONUP) {
        char name[16];
        // Posted and not sent, so the button has finished with this message before the dialog acts
        // on the command. The cast to WORD keeps the id in the low half and leaves the high half
        // 0, which is BN_CLICKED.
        if (GetClassNameA(window, name, sizeof name) && strcasecmp(name, "BUTTON") == 0)
            if (HWND parent = GetParent(window))
                PostMessageA(parent, WM_COMMAND, (WPARAM)(WORD)GetWindowLongA(window, GWL_ID), (LPARAM)window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool iClasses_Register(void) {
    static bool registered;
    if (registered) return true;
    const char *names[] = {kDialogClass, "BUTTON", "STATIC"};
    for (int i = 0; i < 3; ++i) {
        WNDCLASSEXA c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = i == 0 ? iDialog_Proc : iControl_Proc;
        /* A static's word holds its icon. */
        c.cbWndExtra = i == 2 ? (int)sizeof(HICON) : 0;
        c.hbrBackground = (HBRUSH)(UINT_PTR)(COLOR_BTNFACE + 1);
        c.lpszClassName = names[i];
        // A class that already exists counts as registered, so a call after a run that failed
        // halfway can go on to the remaining classes.
        if (!RegisterClassExA(&c) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    }
    registered = true;
    return true;
}

const ZpDialogResource *iTemplate_Find(HMODULE module, LPCSTR name) {
    // Templates are known by number alone, so a name that is a real string finds nothing. The
    // integer test comes before the pointer is compared as an id.
    if (!ZpiModule_IsLoaded(module) || !IS_INTRESOURCE(name)) return nullptr;
    for (UINT i = 0; i < module->dialogCount; ++i)
        if (module->dialogs[i].id == (UINT)(UINT_PTR)name) return &module->dialogs[i];
    return nullptr;
}

/* The dialog window with its controls, placed at its owner's corner. */
HWND iDialog_Make(HMODULE module, const ZpDialogResource &resource, HWND owner) {
    POINT corner{0, 0};
    // The template's own position is not used: the dialog goes to the top-left of the owner's
    // client area, or to 0, 0 without an owner.
    if (owner) ClientToScreen(owner, &corner);
    HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME, kDialogClass, resource.caption, WS_POPUP | resource.style,
                                  corner.x, corner.y, iUnits_X(resource.cx), iUnits_Y(resource.cy), owner, nullptr,
                                  module, nullptr);
    if (!dialog) return nullptr;
    for (UINT i = 0; i < resource.count; ++i) {
        const ZpDialogItemTemplate &item = resource.items[i];
        char text[32];
        LPCSTR title = item.text;
        // A title that is a resource number is not a readable pointer. It is turned into text, 102
        // becoming "#102", which is the form iIcon_Take parses when the control is created.
        if (item.text && IS_INTRESOURCE(item.text)) {
            snprintf(text, sizeof text, "#%u", (unsigned)(UINT_PTR)item.text);
            title = text;
        }
        // For a child window the menu argument carries the control id, which GetDlgItem later
        // looks up.
        HWND control = CreateWindowExA(0, item.className, title, WS_CHILD | WS_VISIBLE | item.style, iUnits_X(item.x),
                                       iUnits_Y(item.y), iUnits_X(item.cx), iUnits_Y(item.cy), dialog,
                                       (HMENU)(UINT_PTR)item.id, module, nullptr);
        // One failed control fails the whole dialog. The record is not tied to the window yet, so
        // the caller still owns it and deletes it.
        if (!control) {
            DestroyWindow(dialog);
            return nullptr;
        }
    }
    return dialog;
}

}  // namespace

// A handle with no dialog behind it counts as ended, so a modal loop that asks here also stops
// once the window has been destroyed.
BOOL ZpiDialog_Ended(HWND handle) {
    ZpDialog *dialog = iDialog_Of(handle);
    return !dialog || dialog->ended ? TRUE : FALSE;
}

void ZpiDialog_Free(ZpWindow *window) {
    delete window->dialog;
    window->dialog = nullptr;
}

extern "C" {

// The table is kept by pointer, not copied, so it must stay valid as long as the module may open
// dialogs from it. A null table with count 0 takes the dialogs away.
BOOL ZpModule_SetDialogTable(HMODULE module, const ZpDialogResource *table, UINT count) {
    if (!ZpiModule_IsLoaded(module) || (table == nullptr && count != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    module->dialogs = table;
    module->dialogCount = table ? count : 0;
    return TRUE;
}

INT_PTR DialogBoxParamA(HINSTANCE module, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM param) {
    const ZpDialogResource *resource = iTemplate_Find(module, name);
    if (!resource || !procedure || (owner && !IsWindow(owner))) {
        // A missing template is reported before a bad procedure or owner when both apply.
        SetLastError(resource ? (DWORD)ERROR_INVALID_PARAMETER : (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    if (!iClasses_Register()) return -1;
    ZpDialog *record = new (std::nothrow) ZpDialog{procedure, false, 0};
    if (!record) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return -1;
    }
    HWND dialog = iDialog_Make(module, *resource, owner);
    if (!dialog) {
        delete record;
        return -1;
    }
    // From here on messages reach the procedure, which makes WM_INITDIALOG the first one sent to
    // it.
    ZpiWindow_Find(dialog)->dialog = record;
    HWND first = nullptr;
    for (ZpWindow *w = ZpiWindow_First(); w; w = w->next)
        if (w->parent == dialog) first = w; /* the oldest child is the first control */
    SendMessageA(dialog, WM_INITDIALOG, (WPARAM)first, param);
    // The window is tested first, so the record is not read once the window is gone.
    auto ended = [&] { return !IsWindow(dialog) || record->ended; };
    // EndDialog may be called during WM_INITDIALOG; the dialog is then never shown and nobody is
    // asked.
    if (!ended()) {
        ZpiPaint_Due();
        ShowWindow(dialog, SW_SHOW);
        if (const ZpDisplayBackend *display = ZpiDisplay()) {
            display->RunDialog(dialog);
        } else {
            ZpDialogRequest request{};
            request.kind = ZpRequest_Dialog;
            request.owner = owner;
            request.dialog = dialog;
            ZpDialogAnswer answer{IDCANCEL, nullptr, 0, 0};
            ZpiDialog_Respond(request, answer);
            // A responder may press controls or end the dialog itself. If it did not end it, its
            // button is sent as a command, IDCANCEL unless it chose another.
            if (!ended()) SendMessageA(dialog, WM_COMMAND, (WPARAM)(WORD)answer.button, 0);
        }
        // A last Cancel for a dialog that is still open. If the procedure ignores this too, the
        // result is -1.
        if (!ended()) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    /* The record goes with the window. */
    INT_PTR result = IsWindow(dialog) && record->ended ? record->result : -1;
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    else
        delete record;
    return result;
}

INT_PTR DialogBoxA(HINSTANCE module, LPCSTR name, HWND owner, DLGPROC procedure) {
    return DialogBoxParamA(module, name, owner, procedure, 0);
}

// Nothing is destroyed here, so a dialog procedure can call this and go on using its window until
// it returns.
BOOL EndDialog(HWND handle, INT_PTR result) {
    ZpDialog *dialog = iDialog_Of(handle);
    if (!dialog) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    dialog->ended = true;
    dialog->result = result;
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
    if (!ZpiWindow_Find(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Direct children alone are searched. The window list holds the newest first, so of two
    // controls with the same id the later one in the template is found.
    for (ZpWindow *w = ZpiWindow_First(); w; w = w->next)
        if (w->parent == dialog && (w->style & WS_CHILD) && w->id == id) return w;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int textMax) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // An unknown item leaves an empty string, not old text, in a buffer that has room for it.
        if (text && textMax > 0) text[0] = '\0';
        return 0;
    }
    return (UINT)GetWindowTextA(item, text, textMax);
}

}  // extern "C"
