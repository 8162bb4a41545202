/*
 * Shell services the system calls: files dropped on a window, and shell
 * links (shortcuts) read through the link object's COM interfaces, with the
 * text conversion they need. A shortcut is a symbolic link on this system:
 * loading one reads where it points, resolving checks that the target is
 * there, saving one makes the link.
 */
#ifndef ZP_SHELL_H
#define ZP_SHELL_H

#include "User.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Dropped files ---- */

typedef struct ZpDrop *HDROP;

ZP_API void DragAcceptFiles(HWND window, BOOL accept);
/* Index 0xFFFFFFFF answers the number of files; otherwise the name of that
 * file is copied (cut to the buffer, always terminated) and its length
 * answered; a NULL buffer answers the length alone. */
ZP_API UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT fileMax);
ZP_API void DragFinish(HDROP drop);
/* Test hooks: a drop of the names given, as the shell hands one to the
 * window it is dropped on, and the drops not yet finished. */
ZP_API HDROP ZpDrop_New(const char *const *files, UINT count);
ZP_API DWORD ZpDrop_Count(void);

/* ---- Text conversion ---- */

typedef uint16_t WCHAR;
typedef WCHAR *LPWSTR;
typedef const WCHAR *LPCWSTR;
typedef LPCWSTR LPCOLESTR;
enum { CP_ACP = 0, CP_UTF8 = 65001 };
/* UTF-8 text to UTF-16; a length of -1 includes the terminating zero. With
 * no room (wideMax 0) answers the length needed. */
ZP_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR wide, int wideMax);

/* ---- COM and shell links ---- */

typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID, IID, CLSID;
typedef const GUID *REFIID;
typedef const GUID *REFCLSID;

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_FAIL ((HRESULT)0x80004005)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define E_NOT_SUFFICIENT_BUFFER ((HRESULT)0x8007007A)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

enum { CLSCTX_INPROC_SERVER = 0x1 };
enum { STGM_READ = 0x0 };
enum { SLR_NO_UI = 0x1, SLR_ANY_MATCH = 0x2 };
enum { SLGP_SHORTPATH = 0x1 };

ZP_API extern const CLSID CLSID_ShellLink;
ZP_API extern const IID IID_IUnknown;
ZP_API extern const IID IID_IShellLinkA;
ZP_API extern const IID IID_IPersistFile;

typedef struct IShellLinkA IShellLinkA;
typedef struct IPersistFile IPersistFile;

/* GetPath answers E_NOT_SUFFICIENT_BUFFER, and an empty name, for a target
 * that does not fit the buffer. */
typedef struct IShellLinkAVtbl {
    HRESULT (*QueryInterface)(IShellLinkA *self, REFIID iid, void **object);
    ULONG (*AddRef)(IShellLinkA *self);
    ULONG (*Release)(IShellLinkA *self);
    HRESULT (*GetPath)(IShellLinkA *self, LPSTR file, int fileMax, void *findData, DWORD flags);
    HRESULT (*SetPath)(IShellLinkA *self, LPCSTR file);
    HRESULT (*Resolve)(IShellLinkA *self, HWND window, DWORD flags);
} IShellLinkAVtbl;
struct IShellLinkA {
    const IShellLinkAVtbl *lpVtbl;
};

typedef struct IPersistFileVtbl {
    HRESULT (*QueryInterface)(IPersistFile *self, REFIID iid, void **object);
    ULONG (*AddRef)(IPersistFile *self);
    ULONG (*Release)(IPersistFile *self);
    HRESULT (*Load)(IPersistFile *self, LPCOLESTR fileName, DWORD mode);
    HRESULT (*Save)(IPersistFile *self, LPCOLESTR fileName, BOOL remember);
} IPersistFileVtbl;
struct IPersistFile {
    const IPersistFileVtbl *lpVtbl;
};

/* Counted per thread as the system counts them. */
ZP_API HRESULT CoInitialize(LPVOID reserved);
ZP_API void CoUninitialize(void);
/* Only the shell link object is known here. */
ZP_API HRESULT CoCreateInstance(REFCLSID classId, void *outer, DWORD context, REFIID iid, void **object);
/* Test hook: link objects alive. */
ZP_API DWORD ZpShellLink_Count(void);

#ifdef __cplusplus
}
#endif

#endif
