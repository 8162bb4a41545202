/*
 * The common controls the system uses: the toolbar (a row of buttons that
 * are checked, enabled, hidden and pressed by message, and that send their
 * commands to the parent) with its customisation and tooltip notifications.
 */
#ifndef ZP_COMM_CTRL_H
#define ZP_COMM_CTRL_H

#include "User.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _TBBUTTON {
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[6];
    ULONG_PTR dwData;
    INT_PTR iString;
} TBBUTTON, *LPTBBUTTON;

enum { TBSTATE_CHECKED = 0x1, TBSTATE_PRESSED = 0x2, TBSTATE_ENABLED = 0x4, TBSTATE_HIDDEN = 0x8 };
enum {
    TBSTYLE_BUTTON = 0x0,
    TBSTYLE_SEP = 0x1,
    TBSTYLE_CHECK = 0x2,
    TBSTYLE_GROUP = 0x4,
    TBSTYLE_CHECKGROUP = TBSTYLE_GROUP | TBSTYLE_CHECK
};
enum { TBSTYLE_TOOLTIPS = 0x100, CCS_BOTTOM = 0x3 };

enum {
    TB_ENABLEBUTTON = WM_USER + 1,
    TB_CHECKBUTTON = WM_USER + 2,
    TB_PRESSBUTTON = WM_USER + 3,
    TB_HIDEBUTTON = WM_USER + 4,
    TB_ISBUTTONENABLED = WM_USER + 9,
    TB_ISBUTTONCHECKED = WM_USER + 10,
    TB_ISBUTTONPRESSED = WM_USER + 11,
    TB_ISBUTTONHIDDEN = WM_USER + 12,
    TB_GETBUTTON = WM_USER + 23,
    TB_BUTTONCOUNT = WM_USER + 24,
    TB_COMMANDTOINDEX = WM_USER + 25,
    TB_GETITEMRECT = WM_USER + 29,
    TB_AUTOSIZE = WM_USER + 33
};

/* Notification codes of toolbars and tooltips, and the standard ones. */
enum {
    NM_CLICK = -2,
    NM_DBLCLK = -3,
    NM_RCLICK = -5,
    NM_RDBLCLK = -6,
    NM_SETFOCUS = -7,
    NM_KILLFOCUS = -8,
    TTN_NEEDTEXTA = -520,
    TTN_NEEDTEXT = TTN_NEEDTEXTA,
    TBN_GETBUTTONINFOA = -700,
    TBN_GETBUTTONINFO = TBN_GETBUTTONINFOA,
    TBN_QUERYINSERT = -706,
    TBN_QUERYDELETE = -707
};

typedef struct tagNMTBGETBUTTONINFOA {
    NMHDR hdr;
    int iItem;
    TBBUTTON tbButton;
    int cchText;
    LPSTR pszText;
} NMTOOLBARA, *LPNMTOOLBARA;

typedef struct tagNMTTDISPINFOA {
    NMHDR hdr;
    LPSTR lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
} NMTTDISPINFOA, TOOLTIPTEXTA, *LPTOOLTIPTEXTA;

/* A toolbar child window of class "ToolbarWindow32" with the buttons given
 * (copied; `structSize` must be sizeof(TBBUTTON)) and `bitmapCount` images of
 * bitmapWidth x bitmapHeight from bitmap `bitmapId` of `bitmapModule`. A
 * button is bitmapWidth + 8 pixels wide (a separator 8) and bitmapHeight + 4
 * high unless sizes are given; with CCS_BOTTOM, TB_AUTOSIZE lays the toolbar
 * along the bottom of its parent's client area, one button high. A click on
 * an enabled button sends WM_COMMAND with its id to the parent; a check
 * button is checked first, alone in its group. The images' light grey
 * (0xC0C0C0) shows as the button face, as a 16-colour toolbar bitmap's
 * background does. */
ZP_API HWND CreateToolbarEx(HWND parent, DWORD style, UINT id, int bitmapCount, HINSTANCE bitmapModule,
                            UINT_PTR bitmapId, const TBBUTTON *buttons, int buttonCount, int buttonWidth,
                            int buttonHeight, int bitmapWidth, int bitmapHeight, UINT structSize);
/* The tooltip of a toolbar made with TBSTYLE_TOOLTIPS for the pointer at
 * a client point of it: the text of the shown button there is asked of the
 * parent with WM_NOTIFY TTN_NEEDTEXT (idFrom the button's command id,
 * hwndFrom the toolbar, lpszText pointing at szText), which fills szText,
 * points lpszText at a text of its own, or gives a module in hinst and a
 * string id in lpszText. The text goes into `text` (cut to size - 1
 * characters) and the button's rectangle into `area`; FALSE when no button
 * lies there or its text is empty. The display backend shows the text as
 * the desktop's tooltip. */
ZP_API BOOL ZpToolbar_ToolTip(HWND toolbar, POINT point, LPSTR text, int size, RECT *area);
/* Test hook: the next `count` toolbars are refused. */
ZP_API void ZpToolbar_FailNext(DWORD count);

#ifdef __cplusplus
}
#endif

#endif
