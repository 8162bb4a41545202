/*
 * The records behind the graphics handles of the layer (windows, device
 * contexts, bitmaps) and the lists that tell a live handle from anything
 * else, shared by the graphics, window and DirectDraw services.
 */
#ifndef ZP_GDI_OBJECTS_H
#define ZP_GDI_OBJECTS_H

#include "PixelFormat.h"
#include "User.h"

struct ZpBitmap {
    ZpPixelBuffer pixels;
    uint8_t *storage; /* owned; NULL for the stock bitmap */
    int32_t rowBytes; /* as GetObjectA reports it */
    bool section; /* a DIB section, else device-dependent */
    bool stock; /* the 1 x 1 bitmap every memory DC starts with */
    BITMAPINFOHEADER header; /* of a section, as it was given */
    DWORD masks[3]; /* of a section made with BI_BITFIELDS */
    ZpDC *selectedInto;
    ZpBitmap *next;
};

enum ZpDCKind { ZpDCKind_Window, ZpDCKind_Memory, ZpDCKind_Surface };

struct ZpDC {
    ZpDCKind kind;
    ZpFormat device; /* the device's pixel format */
    ZpWindow *window; /* of a window DC */
    ZpBitmap *bitmap; /* selected into a memory DC */
    const ZpPixelBuffer *surface; /* pixels of a surface DC */
    bool clipped; /* BitBlt writes only inside `clip` */
    RECT clip;
    ZpDC *next;
};

struct ZpWindowClass;

struct ZpWindow {
    DWORD classStyle;
    ZpPixelBuffer pixels;
    uint8_t *storage;
    HDC ownDC; /* CS_OWNDC */
    /* Windows made with CreateWindowExA; a test hook's window has none. */
    ZpWindowClass *windowClass;
    WNDPROC procedure;
    DWORD style;
    DWORD exStyle;
    LONG_PTR id;
    LONG_PTR userData;
    ZpWindow *parent; /* the owner of a window without WS_CHILD */
    LONG x, y; /* in the parent's client area, or on the screen */
    char title[ZP_MAX_PATH]; /* the longest text a window shows is a path, kept whole */
    HMENU menu; /* a top-level window's menu bar */
    struct ZpDialog *dialog; /* of a dialog window */
    uint8_t *extra; /* the class's window extra bytes */
    int extraSize;
    bool invalid; /* an area is to be painted */
    bool erase; /* and erased first */
    RECT update;
    bool destroying;
    ZpWindow *next;
};

/* NULL unless the handle is a live window. */
ZpWindow *ZpiWindow_Find(HWND handle);
/* Frees a window record and its DCs without sending a message. */
void ZpiWindow_Free(ZpWindow *window);
/* Makes a window's client area width x height pixels; false when memory runs out. */
bool ZpiWindow_SetSize(ZpWindow *window, LONG width, LONG height);
ZpWindow *ZpiWindow_First(void);
/* A registered window record without a class; NULL with the last error set. */
extern "C" HWND ZpiWindow_New(DWORD classStyle, LONG width, LONG height, TZpPixelFormat format);

/* NULL unless the handle is a live DC. */
ZpDC *ZpiDC_Find(HDC hdc);
/* A registered DC of that kind; NULL when memory runs out. A memory DC
 * starts with the stock bitmap selected. */
ZpDC *ZpiDC_New(ZpDCKind kind, const ZpFormat &device);
/* Unregisters and frees a DC; its bitmap is no longer selected. */
void ZpiDC_Free(ZpDC *dc);
/* Frees every DC of the window. */
void ZpiDC_FreeWindowDCs(const ZpWindow *window);
/* The pixels a DC draws into at this moment. */
const ZpPixelBuffer *ZpiDC_Pixels(const ZpDC *dc);

/* NULL unless the handle is a live bitmap (the stock bitmap included). */
ZpBitmap *ZpiBitmap_Find(HGDIOBJ object);
ZpBitmap *ZpiBitmap_Stock(void);

/* Regions: NULL unless the handle is a live region; deleting answers
 * whether it was one. */
struct ZpRegion *ZpiRegion_Find(HGDIOBJ object);
bool ZpiRegion_Delete(HGDIOBJ object);
DWORD ZpiRegion_Count(void);
DWORD ZpiDC_CountMemory(void);
DWORD ZpiBitmap_Count(void);
/* Whether this call of the function is to fail (failure injection). */
bool ZpiGdi_Fails(TZpGdiCall call);

/* ---- The display backend (DisplayBackend.h), when one is open ---- */

const struct ZpDisplayBackend *ZpiDisplay(void);
/* The top-level window a window lies in (itself for a top-level one). */
ZpWindow *ZpiWindow_TopLevel(ZpWindow *window);
/* The window's pixels changed: its top-level window is shown again. */
void ZpiDisplay_Damage(ZpWindow *window);
/* UpdateWindow painted the window: the paint is on the screen on return. */
void ZpiDisplay_Updated(ZpWindow *window);
void ZpiScreen_Size(LONG *width, LONG *height);
/* The responder's answer to a request, when a test installed one. */
void ZpiDialog_Respond(const struct ZpDialogRequest &request, struct ZpDialogAnswer &answer);
/* Frees a dialog window's record (DialogBox.cpp). */
void ZpiDialog_Free(ZpWindow *window);
/* Queues a message as GetMessageA will answer it. */
bool ZpiMessage_Post(const MSG &message);
/* Paints every shown window with an area to paint, each once, as the
 * loop of a modal box or dialog does before it waits: what lies under the
 * box is drawn, not left as it was made. */
void ZpiPaint_Due(void);
/* The keyboard now, as the desktop reports it; the program's key state
 * follows as it takes the input queued after. */
void ZpiKeyboard_SetKey(int virtualKey, BOOL down);
/* The deepest visible child under a client point of `top` (or `top`), with
 * the point made the child's. */
HWND ZpiWindow_At(HWND top, POINT *point);
/* The clipboard's own data of a format, for the display to hand on; the
 * clipboard taken by another program; a registered format's name. */
BOOL ZpiClipboard_Data(UINT format, const void **bytes, size_t *size);
void ZpiClipboard_Lost(void);
LPCSTR ZpiClipboard_FormatName(UINT format);
UINT ZpiClipboard_FormatFind(LPCSTR name);
/* While one lives, a menu opens: the clipboard looks only briefly at what
 * another program offers. */
struct ZpiMenuOpening {
    explicit ZpiMenuOpening(bool opening);
    ~ZpiMenuOpening();
    ZpiMenuOpening(const ZpiMenuOpening &) = delete;
    ZpiMenuOpening &operator=(const ZpiMenuOpening &) = delete;
    bool opening;
};
/* While one lives, the user has asked for a command: the clipboard waits
 * for what another program offers until it answers, the toolkit gives up
 * or the user goes on, a menu's state being set or not. */
struct ZpiClipboardPatience {
    ZpiClipboardPatience();
    ~ZpiClipboardPatience();
    ZpiClipboardPatience(const ZpiClipboardPatience &) = delete;
    ZpiClipboardPatience &operator=(const ZpiClipboardPatience &) = delete;
};
/* While one lives, a menu's state is set supposing that another program
 * whose formats are not known yet offers every registered one: the look
 * does not wait, and what it supposed is forgotten after. */
struct ZpiClipboardSupposing {
    ZpiClipboardSupposing();
    ~ZpiClipboardSupposing();
    ZpiClipboardSupposing(const ZpiClipboardSupposing &) = delete;
    ZpiClipboardSupposing &operator=(const ZpiClipboardSupposing &) = delete;
};
/* The looks at another program's clipboard cut short so far. */
unsigned ZpiClipboard_CutShort(void);
BOOL ZpiCursor_Info(HCURSOR cursor, UINT *id, BOOL *system);
BOOL ZpiDialog_Ended(HWND dialog);

#endif
