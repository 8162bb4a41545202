/*
 * Window services of the platform layer: in-memory windows with a class
 * style, a client area and a framebuffer, and their device contexts; window
 * classes, window procedures and the messages sent to them, window words,
 * parents, painting, the mouse capture, the key state, system colours,
 * resources (cursors, icons, bitmaps), popup menus and the clipboard. Tests
 * make, resize and destroy windows, read their framebuffers, press keys and
 * choose menu items.
 */
#ifndef ZP_USER_H
#define ZP_USER_H

#include "Gdi.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { CS_VREDRAW = 0x1, CS_HREDRAW = 0x2, CS_OWNDC = 0x20 };
enum { GCLP_HICON = -14, GCL_STYLE = -26 };

/* With CS_OWNDC every call answers the window's own DC, which ReleaseDC
 * leaves alone; otherwise each call makes a DC that ReleaseDC ends. */
ZP_API HDC GetDC(HWND window);
ZP_API int ReleaseDC(HWND window, HDC hdc);
/* The window of a window DC; NULL for memory and surface DCs. */
ZP_API HWND WindowFromDC(HDC hdc);
ZP_API DWORD GetClassLongA(HWND window, int index);
/* GCL_STYLE as above, or GCLP_HICON: the icon its class was registered
 * with (NULL for none), which a display shows for the window. */
ZP_API ULONG_PTR GetClassLongPtrA(HWND window, int index);
/* (0, 0) to the client area's width and height. */
ZP_API BOOL GetClientRect(HWND window, LPRECT rect);

/* A window with the class style given and a client area of width x height
 * pixels (either may be 0) in the device pixel format given, all black. */
ZP_API HWND ZpWindow_Create(DWORD classStyle, LONG width, LONG height, TZpPixelFormat format);
/* A new client size; the framebuffer starts black again. */
ZP_API BOOL ZpWindow_Resize(HWND window, LONG width, LONG height);
/* Ends the window and every DC it gave out. */
ZP_API BOOL ZpWindow_Destroy(HWND window);
/* The framebuffer, top row first; valid until the next resize or destroy. */
ZP_API BOOL ZpWindow_GetPixels(HWND window, TZpPixels *pixels);
/* The window as a screen shows it: its client area with every visible child
 * (WS_CHILD | WS_VISIBLE) drawn over it where it lies, later children above
 * earlier ones, each clipped to its parent. Fills width x height pixels of
 * 0x00RRGGBB from the client's top-left corner, rows `pitch` bytes apart;
 * what lies outside the client area is black. */
ZP_API BOOL ZpWindow_Composite(HWND window, void *bits, LONG pitch, LONG width, LONG height);

/* ---- Window classes, windows and messages ---- */

typedef int16_t SHORT;
typedef uint16_t ATOM;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef struct ZpCursor *HCURSOR;
typedef HCURSOR HICON;
typedef void *HBRUSH;
typedef struct ZpMenu *HMENU;
typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *LPPOINT;

#define LOWORD(l) ((WORD)((UINT_PTR)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((UINT_PTR)(l) >> 16) & 0xFFFF))
#define MAKELPARAM(low, high) ((LPARAM)(DWORD)(((WORD)(low)) | ((DWORD)(WORD)(high) << 16)))
#define MAKEINTRESOURCEA(id) ((LPCSTR)(UINT_PTR)(WORD)(id))
#define IS_INTRESOURCE(p) (((UINT_PTR)(p) >> 16) == 0)

typedef struct tagWNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground; /* a system colour index + 1, or NULL */
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA;

typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA;

typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS;

typedef struct tagSTYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
} STYLESTRUCT;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
} PAINTSTRUCT;

/* The head of every WM_NOTIFY record. */
typedef struct tagNMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR;

enum {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_SYSCOLORCHANGE = 0x0015,
    WM_WINDOWPOSCHANGED = 0x0047,
    WM_NOTIFY = 0x004E,
    WM_CONTEXTMENU = 0x007B,
    WM_STYLECHANGING = 0x007C,
    WM_STYLECHANGED = 0x007D,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_INITMENU = 0x0116,
    WM_INITMENUPOPUP = 0x0117,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_DROPFILES = 0x0233,
    WM_USER = 0x0400
};

enum { SIZE_RESTORED = 0 };
enum { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8 };

#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_CAPTION 0x00C00000u
#define WS_SYSMENU 0x00080000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_OVERLAPPEDWINDOW 0x00CF0000u
enum { WS_EX_DLGMODALFRAME = 0x1, WS_EX_NOPARENTNOTIFY = 0x4, WS_EX_ACCEPTFILES = 0x10, WS_EX_WINDOWEDGE = 0x100,
       WS_EX_CLIENTEDGE = 0x200 };
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
/* A top-level window's position or size left to the system. */
#define CW_USEDEFAULT ((int)0x80000000)

enum { GWL_WNDPROC = -4, GWL_ID = -12, GWL_STYLE = -16, GWL_EXSTYLE = -20, GWL_USERDATA = -21 };
enum { SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4 };
enum { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5, SW_SHOWDEFAULT = 10 };
enum { COLOR_WINDOW = 5, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17, COLOR_BTNHIGHLIGHT = 20 };
enum {
    ERROR_CLASS_ALREADY_EXISTS = 1410,
    ERROR_CLASS_DOES_NOT_EXIST = 1411,
    ERROR_CLASS_HAS_WINDOWS = 1412,
    ERROR_CANNOT_FIND_WND_CLASS = 1407
};

/* A class is found by its name (any case) and the module given. */
ZP_API ATOM RegisterClassExA(const WNDCLASSEXA *windowClass);
/* Fails while windows of the class exist. */
ZP_API BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
ZP_API int GetClassNameA(HWND window, LPSTR name, int nameMax);
/* NULL names the program's own module. */
ZP_API HMODULE GetModuleHandleA(LPCSTR moduleName);

/* The window gets WM_CREATE, and is destroyed again when that answers -1.
 * Its client area is width x height pixels of 32-bit colour; a child's
 * position is in its parent's client area, a top-level window's on the
 * screen. The parent of a window without WS_CHILD is its owner. */
ZP_API HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
/* WM_DESTROY to the window, then its children and owned windows go. */
ZP_API BOOL DestroyWindow(HWND window);
ZP_API BOOL IsWindow(HWND window);
ZP_API LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
ZP_API LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* WM_ERASEBKGND fills the area to paint with the class brush, WM_PAINT
 * validates it, WM_CLOSE destroys the window; WM_RBUTTONUP sends
 * WM_CONTEXTMENU (wParam the window, lParam the screen point), which a child
 * hands on to its parent; WM_WINDOWPOSCHANGED with a new size sends WM_SIZE
 * (SIZE_RESTORED, client width and height). Everything else answers 0. */
ZP_API LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* Setting GWL_STYLE sends WM_STYLECHANGING and WM_STYLECHANGED with the old
 * and new style. Both answer the previous value (0 with the last error set
 * for a bad window or index); indices from 0 address the extra bytes. */
ZP_API LONG GetWindowLongA(HWND window, int index);
ZP_API LONG SetWindowLongA(HWND window, int index, LONG value);
ZP_API LONG_PTR GetWindowLongPtrA(HWND window, int index);
ZP_API LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
ZP_API int GetWindowTextA(HWND window, LPSTR text, int textMax);
/* Texts are kept whole to the longest path (ZP_MAX_PATH with its zero). */
ZP_API BOOL SetWindowTextA(HWND window, LPCSTR text);
/* Shows or hides the window (WS_VISIBLE); answers whether it was visible. */
ZP_API BOOL ShowWindow(HWND window, int command);

ZP_API HWND GetParent(HWND window);
/* Answers the previous parent (the desktop window for a top-level one). */
ZP_API HWND SetParent(HWND window, HWND parent);
ZP_API HWND GetDesktopWindow(void);
/* GW_CHILD: the window's first child, in the order they were made;
 * GW_HWNDNEXT: the next child of the same parent. */
enum { GW_HWNDNEXT = 2, GW_CHILD = 5 };
ZP_API HWND GetWindow(HWND window, UINT command);
/* The window's rectangle on the screen. */
ZP_API BOOL GetWindowRect(HWND window, LPRECT rect);
/* Sends WM_WINDOWPOSCHANGED (SWP_NOSIZE when the size stays); a new size
 * makes the framebuffer black again. */
ZP_API BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
/* MoveWindow with SWP_NOMOVE and SWP_NOSIZE keeping what they name; the
 * order of windows is not kept, so the window after is not used. */
ZP_API BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
ZP_API BOOL ClientToScreen(HWND window, LPPOINT point);
ZP_API BOOL ScreenToClient(HWND window, LPPOINT point);
ZP_API BOOL PtInRect(const RECT *rect, POINT point);

/* Painting: the area to paint is kept as one rectangle, and whether it is to
 * be erased first. UpdateWindow sends WM_PAINT when there is one. */
ZP_API BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase);
ZP_API BOOL UpdateWindow(HWND window);
ZP_API BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
ZP_API HDC BeginPaint(HWND window, PAINTSTRUCT *paint);
ZP_API BOOL EndPaint(HWND window, const PAINTSTRUCT *paint);
/* Test hook: whether the area to paint is to be erased. */
ZP_API BOOL ZpWindow_EraseIsPending(HWND window);

ZP_API HWND SetCapture(HWND window);
ZP_API BOOL ReleaseCapture(void);
ZP_API HWND GetCapture(void);
ZP_API HWND GetFocus(void);
/* Sends WM_KILLFOCUS to the window losing the focus and WM_SETFOCUS to the
 * one gaining it. */
ZP_API HWND SetFocus(HWND window);

/* The key state. */
enum {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12, /* Alt */
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F10 = 0x79,
    VK_F12 = 0x7B,
    VK_OEM_2 = 0xBF /* the / ? key */
};
/* The keyboard as it is now: each key message of the desktop's input
 * (ZpInput_Post) presses or releases its key as it is queued. */
ZP_API SHORT GetAsyncKeyState(int virtualKey);
/* The keyboard as of the message being handled: the state each input
 * message was queued with, taken on as the program gets that message, so a
 * key read late still sees the keys held when it was typed. */
ZP_API SHORT GetKeyState(int virtualKey);
/* Test hook: presses or releases a key now, for both answers above, as
 * though the program had read its message already. */
ZP_API void ZpKeyboard_SetKey(int virtualKey, BOOL down);

/* System colours start as the usual desktop ones (the window colour white);
 * SetSysColors sends WM_SYSCOLORCHANGE to every top-level window. */
ZP_API DWORD GetSysColor(int index);
ZP_API BOOL SetSysColors(int count, const int *indices, const COLORREF *colors);

/* ---- Resources: cursors, icons and bitmaps ---- */

/* A library hands its module record its pictures as it does its strings;
 * pixels are 0x00RRGGBB words, rows top-down. */
enum { ZpResource_Cursor = 1, ZpResource_Bitmap = 2, ZpResource_Icon = 3 };
typedef struct ZpPictureResource {
    UINT kind;
    UINT id;
    LONG width;
    LONG height;
    const DWORD *pixels;
} ZpPictureResource;
ZP_API BOOL ZpModule_SetPictureTable(HMODULE module, const ZpPictureResource *table, UINT count);

#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
enum { IMAGE_BITMAP = 0, IMAGE_ICON = 1, IMAGE_CURSOR = 2 };
enum { LR_DEFAULTCOLOR = 0 };

/* A NULL module names the system's own cursors; the same cursor answers the
 * same handle every time. */
ZP_API HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name);
ZP_API HICON LoadIconA(HINSTANCE module, LPCSTR name);
ZP_API LPVOID LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT flags);
/* A device-dependent 32-bit bitmap of the picture; the caller deletes it. */
ZP_API HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name);
ZP_API HCURSOR SetCursor(HCURSOR cursor);
ZP_API HCURSOR GetCursor(void);
/* In a cursor's picture, a word of ZP_PIXEL_CLEAR lets the desktop show
 * through. */
#define ZP_PIXEL_CLEAR 0xFF000000u
/* A module cursor's or icon's picture as its module gave it, and its hot
 * spot, the picture's centre; FALSE for the system's own cursors and icons,
 * which the desktop draws itself. The display backend shows the picture. */
ZP_API BOOL ZpCursor_GetImage(HCURSOR cursor, const DWORD **pixels, LONG *width, LONG *height, POINT *hotSpot);

/* ---- Menus: popup menus, menu bars and menu resources ---- */

enum {
    MF_STRING = 0x0,
    MF_ENABLED = 0x0,
    MF_UNCHECKED = 0x0,
    MF_BYCOMMAND = 0x0,
    MF_GRAYED = 0x1,
    MF_DISABLED = 0x2,
    MF_CHECKED = 0x8,
    MF_POPUP = 0x10,
    MF_END = 0x80, /* in a menu resource: the last item of its level */
    MF_BYPOSITION = 0x400,
    MF_SEPARATOR = 0x800,
    MF_RIGHTJUSTIFY = 0x4000
};
enum { TPM_RIGHTBUTTON = 0x2, TPM_RETURNCMD = 0x100 };

ZP_API HMENU CreatePopupMenu(void);
/* A menu bar: its items are popups (MF_POPUP, the id a submenu). */
ZP_API HMENU CreateMenu(void);
/* With MF_POPUP the id is the submenu, which the menu then owns. */
ZP_API BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
/* Destroys the submenus too. */
ZP_API BOOL DestroyMenu(HMENU menu);
ZP_API int GetMenuItemCount(HMENU menu);
/* 0xFFFFFFFF for a separator or a popup. */
ZP_API UINT GetMenuItemID(HMENU menu, int position);
ZP_API HMENU GetSubMenu(HMENU menu, int position);
/* The item's flags (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP,
 * MF_SEPARATOR, MF_RIGHTJUSTIFY); 0xFFFFFFFF when there is none. By command,
 * the submenus are searched too. */
ZP_API UINT GetMenuState(HMENU menu, UINT item, UINT flags);
ZP_API int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int textMax, UINT flags);
/* Both answer the item's previous check (MF_CHECKED or MF_UNCHECKED) or
 * enabling (MF_ENABLED, MF_GRAYED, MF_DISABLED), or 0xFFFFFFFF. */
ZP_API DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
ZP_API UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
/* Replaces the item by one of the flags, id and text given. */
ZP_API BOOL ModifyMenuA(HMENU menu, UINT item, UINT flags, UINT_PTR id, LPCSTR text);
/* The menu bar of a top-level window: its class's menu, loaded as the
 * window is made, and destroyed with it. */
ZP_API HMENU GetMenu(HWND window);

/* Menu resources: a library or program hands its module record its menus.
 * The items follow one another as in a resource file: MF_POPUP starts a
 * submenu whose items follow it, and MF_END marks the last item of a level. */
typedef struct ZpMenuTemplateItem {
    UINT flags;
    UINT id;
    LPCSTR text;
} ZpMenuTemplateItem;
typedef struct ZpMenuResource {
    UINT id;
    const ZpMenuTemplateItem *items;
    UINT count;
} ZpMenuResource;
ZP_API BOOL ZpModule_SetMenuTable(HMODULE module, const ZpMenuResource *table, UINT count);
/* A menu bar made from the resource; the caller destroys it. */
ZP_API HMENU LoadMenuA(HINSTANCE module, LPCSTR name);
/* Test hook: the user opens the window's menu bar (the window hears
 * WM_INITMENU first) and chooses the item, whose WM_COMMAND is posted when
 * it is enabled; 0 only opens it. Answers whether a command was posted. */
ZP_API BOOL ZpMenuBar_Choose(HWND window, UINT id);
/* No one is there to choose: the chooser a test installs answers the item
 * id (0 dismisses the menu). A chosen item is sent to the owner as
 * WM_COMMAND, or answered with TPM_RETURNCMD. Without a chooser the menu is
 * dismissed. */
typedef UINT (*TZpMenuChooser)(HMENU menu, int x, int y, HWND owner, void *context);
ZP_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT *rect);
ZP_API void ZpMenu_SetChooser(TZpMenuChooser chooser, void *context);
/* Menus alive, so that tests see what was left behind. */
ZP_API DWORD ZpMenu_Count(void);

/* ---- Accelerators ---- */

typedef struct tagACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
} ACCEL;
enum { FVIRTKEY = 0x1, FSHIFT = 0x4, FCONTROL = 0x8, FALT = 0x10 };
typedef struct ZpAccelerators *HACCEL;
typedef struct ZpAcceleratorResource {
    UINT id;
    const ACCEL *entries;
    UINT count;
} ZpAcceleratorResource;
ZP_API BOOL ZpModule_SetAcceleratorTable(HMODULE module, const ZpAcceleratorResource *table, UINT count);
/* The same table answers the same handle; it lives as long as the process. */
ZP_API HACCEL LoadAcceleratorsA(HINSTANCE module, LPCSTR name);

/* ---- The message queue ---- */

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
    DWORD lPrivate; /* the character a key gave, for TranslateMessage; 0: from the key */
} MSG, *LPMSG;

/* A NULL window posts to the thread. */
ZP_API BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* The next posted message (of the window, and between the two messages,
 * when given); when none is posted, WM_QUIT after PostQuitMessage, then
 * WM_PAINT for a window with an area to paint; then it waits: on a display
 * for its next event, in memory for the idle hook. Answers 0 for WM_QUIT,
 * -1 when in memory nothing is left to come (ERROR_NO_MORE_ITEMS). */
ZP_API BOOL GetMessageA(LPMSG message, HWND window, UINT first, UINT last);
/* WM_KEYDOWN and WM_SYSKEYDOWN of a key with a character post WM_CHAR or
 * WM_SYSCHAR; answers whether it did. */
ZP_API BOOL TranslateMessage(const MSG *message);
ZP_API LRESULT DispatchMessageA(const MSG *message);
ZP_API void PostQuitMessage(int exitCode);
/* The command of an accelerator that matches a key message (virtual keys
 * with their Shift, Ctrl and Alt state; characters, Alt told by
 * WM_SYSCHAR) is sent to the window as WM_COMMAND (high word 1). A command
 * of the window's menu is announced with WM_INITMENU first, and none is sent
 * when the item is then grayed or disabled. Answers whether a key matched. */
ZP_API int TranslateAcceleratorA(HWND window, HACCEL accelerators, LPMSG message);
/* Test hook: called whenever the queue is empty in memory; what it posts is
 * what GetMessageA answers next. */
typedef void (*TZpIdleHook)(void *context);
ZP_API void ZpMessage_SetIdleHook(TZpIdleHook hook, void *context);
/* Queues a message as the desktop delivers input (the display backend's
 * path; tests call it too). A pointer motion takes the place of its
 * window's motion still waiting when no other input came after that one,
 * so a busy program reads the latest position rather than every step, and
 * presses, releases and keys keep their order around the motions. */
ZP_API BOOL ZpInput_Post(const MSG *message);
enum { ERROR_NO_MORE_ITEMS = 259, ERROR_CONTROL_ID_NOT_FOUND = 1421 };

/* ---- Message boxes and dialog boxes ---- */

enum {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONHAND = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONASTERISK = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_SETFOREGROUND = 0x10000
};
enum { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };
ZP_API int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

typedef INT_PTR (*DLGPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
enum { SS_LEFT = 0x0, SS_RIGHT = 0x2, SS_ICON = 0x3, SS_BLACKFRAME = 0x7, BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1 };
/* An SS_ICON static loads the icon its text names ("#102") from the module
 * it is made with, takes the icon's size and answers it to STM_GETICON
 * (NULL when there is no such icon). */
enum { STM_GETICON = 0x0171 };
enum { DS_MODALFRAME = 0x80 };
/* Dialog templates: a library or program hands its module record its
 * dialogs. Positions and sizes are in dialog units, a quarter of the font's
 * average character width across and an eighth of its height down (here 6
 * and 13 pixels). A control's class is "BUTTON" or "STATIC"; an icon's text
 * is its icon resource (MAKEINTRESOURCEA). */
typedef struct ZpDialogItemTemplate {
    LPCSTR className;
    LPCSTR text;
    UINT id;
    DWORD style;
    short x, y, cx, cy;
} ZpDialogItemTemplate;
typedef struct ZpDialogResource {
    UINT id;
    LPCSTR caption;
    LPCSTR font;
    WORD pointSize;
    DWORD style;
    short cx, cy;
    const ZpDialogItemTemplate *items;
    UINT count;
} ZpDialogResource;
ZP_API BOOL ZpModule_SetDialogTable(HMODULE module, const ZpDialogResource *table, UINT count);
/* Makes the dialog window with its controls, sends WM_INITDIALOG, and runs
 * it until the dialog procedure calls EndDialog, whose result it answers;
 * -1 when it cannot run. In memory the dialog responder stands in for the
 * user (CommDlg.h); without one, or when the dialog is still up after its
 * answer, the dialog gets IDCANCEL. */
ZP_API INT_PTR DialogBoxParamA(HINSTANCE module, LPCSTR name, HWND owner, DLGPROC procedure, LPARAM param);
ZP_API INT_PTR DialogBoxA(HINSTANCE module, LPCSTR name, HWND owner, DLGPROC procedure);
ZP_API BOOL EndDialog(HWND dialog, INT_PTR result);
ZP_API HWND GetDlgItem(HWND dialog, int id);
ZP_API BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
ZP_API UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int textMax);

/* ---- The screen ---- */

enum { HORZRES = 8, VERTRES = 10 }; /* GetDeviceCaps of any window DC */
/* Test hook: the screen's size in memory (1024 x 768 at first). */
ZP_API void ZpScreen_SetSize(LONG width, LONG height);

/* ---- Global memory and the clipboard ---- */

typedef struct ZpGlobal *HGLOBAL;
enum { GMEM_MOVEABLE = 0x2, GMEM_ZEROINIT = 0x40, GMEM_DDESHARE = 0x2000 };

ZP_API HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
ZP_API LPVOID GlobalLock(HGLOBAL memory);
ZP_API BOOL GlobalUnlock(HGLOBAL memory);
ZP_API size_t GlobalSize(HGLOBAL memory);
/* Answers NULL on success, the block on failure. */
ZP_API HGLOBAL GlobalFree(HGLOBAL memory);
/* Test hook: blocks alive. */
ZP_API DWORD ZpGlobal_Count(void);

/* Registered formats count from 0xC000; the same name (any case) answers the
 * same format. The clipboard owns the data it is given and frees it when it
 * is emptied. */
ZP_API UINT RegisterClipboardFormatA(LPCSTR name);
ZP_API BOOL OpenClipboard(HWND owner);
ZP_API BOOL CloseClipboard(void);
ZP_API BOOL EmptyClipboard(void);
ZP_API HANDLE SetClipboardData(UINT format, HANDLE data);
ZP_API HANDLE GetClipboardData(UINT format);
ZP_API int CountClipboardFormats(void);
ZP_API UINT EnumClipboardFormats(UINT format);
ZP_API BOOL IsClipboardFormatAvailable(UINT format);

#ifdef __cplusplus
}
#endif

#endif
