/*
 * What the files of the GTK display backend share: the platform's host,
 * the top-level windows shown, the bounded wait, the wait cursor's call and
 * the menus set again (DisplayGtk.cpp); the input held during a wait
 * (DisplayHeld.cpp); the drops (DisplayDrop.cpp); the clipboard
 * (DisplayClipboard.cpp).
 */
#ifndef ZP_DISPLAY_GTK_H
#define ZP_DISPLAY_GTK_H

#include "DisplayBackend.h"

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gtkdisplay {

/* ---- Windows ---- */

extern const ZpDisplayHost *gHost;

struct TopLevel {
    HWND hwnd;
    GtkWidget *window;
    GtkWidget *menubar;
    GtkWidget *area;
    bool fitted; /* the area has had its first size; the user may resize it */
    bool placing; /* the platform itself moves or resizes the window */
    unsigned draws; /* the times the area has been drawn */
};

extern std::map<HWND, TopLevel *> gTops;

gboolean iFlag_Set(gpointer data);

/* Runs the loop until done() answers true or the bound (in milliseconds)
 * has passed, whichever comes first. */
template <typename Done>
void iLoop_Until(guint bound, Done done) {
    bool late = false;
    guint source = g_timeout_add(bound, iFlag_Set, &late);
    while (!late && !done()) g_main_context_iteration(nullptr, TRUE);
    if (!late) g_source_remove(source);
}

void iBackend_CursorChanged(HCURSOR cursor);
/* The menus open are set again from their windows' state (an idle
 * source's function). */
gboolean iMenus_Refresh(gpointer);

/* ---- Input held during a wait ---- */

/* Every event of the desktop passes here on its way to the toolkit; input
 * that comes behind held input waits its turn. */
void iEvent_Handle(GdkEvent *event, gpointer);
/* The program waits on the user: the input held behind its last click
 * comes now. The one place that lets it go. */
void iInput_Awaited(void);
/* A click was posted to the program: the input after it is held until the
 * program next waits on the user. */
void iInput_ClickPosted(void);
/* The presses of a key or a button among the input held, and the window
 * manager's closes: the user has gone on, and a wait that waits on the
 * user's patience ends. */
unsigned iInput_PressesHeld(void);
/* What comes in turn with the user's input, as a key does (a file
 * dropped, a menu set again): done now, or after the input held before it. */
void iInput_Later(std::function<void()> work);

/* The input that the loop takes while one is alive is held. */
struct InputHold {
    InputHold();
    ~InputHold();
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;
};

/* While one is alive the program waits on the user in a window of its own
 * (a popup menu, a box, a dialog), whose loop takes the input that comes
 * now; the input held for the windows below it goes once it has closed. */
struct WaitOnUser {
    WaitOnUser();
    ~WaitOnUser();
    WaitOnUser(const WaitOnUser &) = delete;
    WaitOnUser &operator=(const WaitOnUser &) = delete;
};

/* ---- Drops ---- */

/* On X, the drop proxy opens on a connection of its own. */
void iDrop_Open(GdkDisplay *display);
/* A top-level window made takes files dropped on it; one destroyed no
 * longer does. */
void iDrop_Accept(TopLevel *top);
void iDrop_Forget(HWND hwnd);

/* ---- The clipboard ---- */

/* Follows the clipboard's changes of hands on the display. */
void iClipboard_Open(GdkDisplay *display);
BOOL iBackend_ClipboardOffer(const UINT *formats, int count);
int iBackend_ClipboardFormats(UINT *formats, int max, ZpClipboardLook look);
BOOL iBackend_ClipboardFetch(UINT format, void **bytes, size_t *size);

}  // namespace gtkdisplay

#endif
