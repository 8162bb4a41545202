/*
 * The seam between the platform layer and a display backend that shows its
 * windows on a real desktop. The platform keeps owning windows, messages,
 * menus and framebuffers; the backend shows top-level windows with their
 * composites, turns the desktop's input into posted messages, and runs the
 * boxes, dialogs, popup menus and the clipboard the desktop way. Without a
 * backend everything stays in memory.
 */
#ifndef ZP_DISPLAY_BACKEND_H
#define ZP_DISPLAY_BACKEND_H

#include "CommDlg.h"
#include "User.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What the platform offers the backend beyond its exported functions. */
typedef struct ZpDisplayHost {
    /* Queues an input message (time, point and character kept). */
    void (*PostInput)(const MSG *message);
    /* The deepest visible child under a client point of a top-level window
     * (or the window itself), with the point made that window's. */
    HWND (*WindowAt)(HWND top, POINT *point);
    /* The top-level window a window lies in. */
    HWND (*TopLevel)(HWND window);
    /* A cursor's resource number, and whether it is one of the system's. */
    BOOL (*CursorInfo)(HCURSOR cursor, UINT *id, BOOL *system);
    /* Whether a dialog window's procedure called EndDialog. */
    BOOL (*DialogEnded)(HWND dialog);
    /* The clipboard data the platform holds for a format. */
    BOOL (*ClipboardData)(UINT format, const void **bytes, size_t *size);
    /* Another program took the clipboard: the platform forgets its data. */
    void (*ClipboardLost)(void);
    /* A registered format's name, and the format of a name registered
     * already (0 for none). */
    LPCSTR (*FormatName)(UINT format);
    UINT (*FormatFind)(LPCSTR name);
    /* A key held or let go now, as the desktop reports it; the program's
     * key state follows as it takes the input queued after. */
    void (*KeyboardKey)(int virtualKey, BOOL down);
    /* The windows with an area to paint are painted now: a wait on another
     * program inside a command draws what the user resizes meanwhile. */
    void (*PaintDue)(void);
} ZpDisplayHost;

/* How long a look at the formats another program offers on the clipboard
 * waits for them: for a command the user asked for, until they come, the
 * toolkit gives up or the user presses a key or a button; for a menu that
 * opens, a moment; or not at all, answering only what is known already. */
typedef uint32_t ZpClipboardLook;
enum { kZpClipboardLookPatient = 0, kZpClipboardLookBrief = 1, kZpClipboardLookKnown = 2 };

/* What the backend does. Every entry is there once the backend opened. */
typedef struct ZpDisplayBackend {
    /* A top-level window was made, shown or hidden, moved or resized, or
     * retitled; or it (or a child of it) was destroyed or drawn into. */
    void (*WindowCreated)(HWND top);
    void (*WindowDestroyed)(HWND top);
    void (*WindowShown)(HWND top, BOOL shown);
    void (*WindowPlaced)(HWND top);
    void (*WindowTitled)(HWND top);
    void (*WindowDamaged)(HWND top);
    /* Waits for the desktop's next event and handles it. */
    void (*Wait)(void);
    /* Shows the cursor now, not at the next wait. */
    void (*CursorChanged)(HCURSOR cursor);
    void (*CaptureChanged)(HWND window);
    /* The screen's size in pixels. */
    void (*ScreenSize)(LONG *width, LONG *height);
    /* The menu of `owner` chosen at a screen point: the command id, 0 when
     * dismissed. */
    UINT (*TrackPopupMenu)(HMENU menu, int x, int y, HWND owner);
    int (*MessageBox)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
    /* The file chosen (into the record's buffer), or FALSE with the
     * extended error (0 for a cancel). */
    BOOL (*FileDialog)(OPENFILENAMEA *record, BOOL save, DWORD *error);
    BOOL (*ChooseColor)(CHOOSECOLORA *record, DWORD *error);
    /* Runs a made dialog window modally until EndDialog. */
    void (*RunDialog)(HWND dialog);
    /* The clipboard: announce the formats the platform now holds; read the
     * formats or the data another program offers (the data into a block
     * the caller frees with free()). A look at the formats answers -1 when
     * the program holding the clipboard has not answered within the look's
     * wait; the data are waited for as a patient look waits. */
    BOOL (*ClipboardOffer)(const UINT *formats, int count);
    int (*ClipboardFormats)(UINT *formats, int max, ZpClipboardLook look);
    BOOL (*ClipboardFetch)(UINT format, void **bytes, size_t *size);
    /* UpdateWindow painted the top-level window (or a child of it): the
     * paint is on the screen when the call returns. */
    void (*WindowUpdated)(HWND top);
} ZpDisplayBackend;

typedef BOOL (*TZpDisplayOpen)(const ZpDisplayHost *host, ZpDisplayBackend *backend, char *reason,
                               size_t reasonSize);

#ifdef __cplusplus
}
#endif

#endif
