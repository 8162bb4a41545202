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

enum { CS_OWNDC = 0x20 };
enum { GCL_STYLE = -26 };

/* With CS_OWNDC every call answers the window's own DC, which ReleaseDC
 * leaves alone; otherwise each call makes a DC that ReleaseDC ends. */
ZP_API HDC GetDC(HWND window);
ZP_API int ReleaseDC(HWND window, HDC hdc);
/* The window of a window DC; NULL for memory and surface DCs. */
ZP_API HWND WindowFromDC(HDC hdc);
ZP_API DWORD GetClassLongA(HWND window, int index);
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
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_SIZE = 0x0005,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_ERASEBKGND = 0x0014,
    WM_SYSCOLORCHANGE = 0x0015,
    WM_WINDOWPOSCHANGED = 0x0047,
    WM_NOTIFY = 0x004E,
    WM_CONTEXTMENU = 0x007B,
    WM_STYLECHANGING = 0x007C,
    WM_STYLECHANGED = 0x007D,
    WM_KEYDOWN = 0x0100,
    WM_COMMAND = 0x0111,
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
#define WS_OVERLAPPEDWINDOW 0x00CF0000u
enum { WS_EX_NOPARENTNOTIFY = 0x4, WS_EX_ACCEPTFILES = 0x10 };

enum { GWL_WNDPROC = -4, GWL_ID = -12, GWL_STYLE = -16, GWL_EXSTYLE = -20, GWL_USERDATA = -21 };
enum { SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_NOZORDER = 0x4 };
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

ZP_API HWND GetParent(HWND window);
/* Answers the previous parent (the desktop window for a top-level one). */
ZP_API HWND SetParent(HWND window, HWND parent);
ZP_API HWND GetDesktopWindow(void);
/* The window's rectangle on the screen. */
ZP_API BOOL GetWindowRect(HWND window, LPRECT rect);
/* Sends WM_WINDOWPOSCHANGED (SWP_NOSIZE when the size stays); a new size
 * makes the framebuffer black again. */
ZP_API BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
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

/* The key state: tests press and release keys. */
enum { VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28 };
ZP_API SHORT GetAsyncKeyState(int virtualKey);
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

/* ---- Popup menus ---- */

enum { MF_STRING = 0x0, MF_GRAYED = 0x1, MF_SEPARATOR = 0x800, MF_BYCOMMAND = 0x0, MF_BYPOSITION = 0x400 };
enum { TPM_RIGHTBUTTON = 0x2, TPM_RETURNCMD = 0x100 };

ZP_API HMENU CreatePopupMenu(void);
ZP_API BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
ZP_API BOOL DestroyMenu(HMENU menu);
ZP_API int GetMenuItemCount(HMENU menu);
ZP_API UINT GetMenuItemID(HMENU menu, int position);
/* The item's flags (MF_GRAYED, MF_SEPARATOR); 0xFFFFFFFF when there is none. */
ZP_API UINT GetMenuState(HMENU menu, UINT item, UINT flags);
ZP_API int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int textMax, UINT flags);
/* No one is there to choose: the chooser a test installs answers the item
 * id (0 dismisses the menu). A chosen item is sent to the owner as
 * WM_COMMAND, or answered with TPM_RETURNCMD. Without a chooser the menu is
 * dismissed. */
typedef UINT (*TZpMenuChooser)(HMENU menu, int x, int y, HWND owner, void *context);
ZP_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT *rect);
ZP_API void ZpMenu_SetChooser(TZpMenuChooser chooser, void *context);
/* Menus alive, so that tests see what was left behind. */
ZP_API DWORD ZpMenu_Count(void);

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
