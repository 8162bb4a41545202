/*
 * The common dialogs (open and save a file, choose a colour) and the
 * responder that stands in for the user of every box and dialog while the
 * windows are in memory: it sees what each one shows and gives the answer.
 */
#ifndef ZP_COMM_DLG_H
#define ZP_COMM_DLG_H

#include "User.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef UINT_PTR (*LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR (*LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagOFNA {
    DWORD lStructSize; /* sizeof(OPENFILENAMEA) */
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter; /* pairs of description and patterns ("*.a;*.b"), each ended by a NUL, the list by two */
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex; /* from 1; 0 takes the first */
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
} OPENFILENAMEA, *LPOPENFILENAMEA;

enum {
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,
    OFN_EXPLORER = 0x80000,
    OFN_LONGNAMES = 0x200000
};

typedef struct tagCHOOSECOLORA {
    DWORD lStructSize; /* sizeof(CHOOSECOLORA) */
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF *lpCustColors; /* 16 colours, kept as the user leaves them */
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
} CHOOSECOLORA, *LPCHOOSECOLORA;

enum { CC_RGBINIT = 0x1, CC_FULLOPEN = 0x2 };

enum {
    CDERR_STRUCTSIZE = 0x1,
    CDERR_INITIALIZATION = 0x2,
    CDERR_MEMALLOCFAILURE = 0x9,
    FNERR_BUFFERTOOSMALL = 0x3003
};

/* The file chosen goes into lpstrFile as a full path; when it does not fit,
 * the call fails with FNERR_BUFFERTOOSMALL and the first two bytes hold the
 * size needed. A name without an extension gets lpstrDefExt. Open with
 * OFN_FILEMUSTEXIST, and OFN_PATHMUSTEXIST, ask again after a box when the
 * file or its folder is not there; Save As with OFN_OVERWRITEPROMPT asks
 * whether an existing file is to be replaced. Patterns match names in any
 * case. */
ZP_API BOOL GetOpenFileNameA(LPOPENFILENAMEA record);
ZP_API BOOL GetSaveFileNameA(LPOPENFILENAMEA record);
/* With CC_RGBINIT the dialog starts at rgbResult. */
ZP_API BOOL ChooseColorA(LPCHOOSECOLORA record);
/* Why the last common dialog answered FALSE: 0 after a cancel. */
ZP_API DWORD CommDlgExtendedError(void);

/* ---- The responder of the boxes and dialogs in memory (test hook) ---- */

enum {
    ZpRequest_MessageBox = 1,
    ZpRequest_OpenFile = 2,
    ZpRequest_SaveFile = 3,
    ZpRequest_ChooseColor = 4,
    ZpRequest_Dialog = 5
};
enum { ZpRequest_MaxFilters = 16 };

typedef struct ZpDialogRequest {
    DWORD kind;
    HWND owner;
    /* a message box */
    LPCSTR text;
    LPCSTR caption;
    UINT type;
    /* a file dialog: its record and its filters, parsed */
    const OPENFILENAMEA *file;
    UINT filterCount;
    LPCSTR filterName[ZpRequest_MaxFilters];
    LPCSTR filterPatterns[ZpRequest_MaxFilters];
    /* the colour dialog: its record; the custom colours may be changed */
    CHOOSECOLORA *color;
    /* a dialog box: its window, initialised, whose items can be read */
    HWND dialog;
} ZpDialogRequest;

typedef struct ZpDialogAnswer {
    /* a box: the button; a common dialog: IDOK or IDCANCEL; a dialog box:
     * the command its procedure gets */
    INT_PTR button;
    LPCSTR file; /* the name typed into a file dialog */
    COLORREF color; /* the colour chosen */
    DWORD error; /* a common dialog that fails: its extended error */
} ZpDialogAnswer;

/* The answer starts as the default: a box's first button, a cancelled
 * common dialog, IDCANCEL for a dialog box. */
typedef void (*TZpDialogResponder)(const ZpDialogRequest *request, ZpDialogAnswer *answer, void *context);
ZP_API void ZpDialog_SetResponder(TZpDialogResponder responder, void *context);
/* Whether a name matches a pattern list such as "*.vgsc;*.vgs", in any case. */
ZP_API BOOL ZpDialog_PatternMatches(LPCSTR patterns, LPCSTR name);

#ifdef __cplusplus
}
#endif

#endif
