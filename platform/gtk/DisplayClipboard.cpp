/*
 * The display backend's clipboard: the platform's formats offered to other
 * programs under their names, and the formats and data another program
 * offers, asked for with the program's input held.
 */
#include "DisplayGtk.h"

#include <stdlib.h>
#include <string.h>

namespace gtkdisplay {
namespace {

bool gOffering; /* the clipboard's clear call for data being replaced by our own */

void iClipboard_Get(GtkClipboard *, GtkSelectionData *selection, guint info, gpointer) {
    const void *bytes = nullptr;
    size_t size = 0;
    if (gHost->ClipboardData((UINT)info, &bytes, &size))
        gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                               static_cast<const guchar *>(bytes), (gint)size);
}

void iClipboard_Clear(GtkClipboard *, gpointer) {
    if (!gOffering) gHost->ClipboardLost();
}

/* The wait cursor over the program's windows while it waits on another
 * program, and its own cursor again after. */
struct WaitCursor {
    WaitCursor() { iBackend_CursorChanged(LoadCursorA(nullptr, IDC_WAIT)); }
    ~WaitCursor() { iBackend_CursorChanged(GetCursor()); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

/* Waits, the wait cursor shown, until done() answers true or the user
 * goes on: a key or a button pressed meanwhile, or the window manager's
 * close (held, and handled after), ends the wait, so another program that
 * never answers holds the program no longer than the user lets it. The program's windows are painted as
 * the wait goes on, a window the user resizes drawn at its new size. */
template <typename Done>
void iLoop_UntilUserGoesOn(Done done) {
    WaitCursor cursor;
    gHost->PaintDue();
    while (!done() && iInput_PressesHeld() == 0) {
        g_main_context_iteration(nullptr, TRUE);
        gHost->PaintDue();
    }
}

/* The formats another program offers on the clipboard, asked for with the
 * program's input held. A menu that opens waits only a moment for them: an
 * owner that has not answered by then offers nothing for now, so one that
 * never answers costs a menu no more than that. A command the user asked
 * for (a paste) waits for the answer until the toolkit gives up or the
 * user goes on, the wait cursor shown; a look that only asks what is known
 * does not wait. One request is out at a time, and where the display tells
 * when the clipboard changes hands, its answer is kept until then: a menu
 * opened again, or the paste chosen from it, waits no more, and a menu that
 * opened before the answer came, of the menu bar or a popup, is set again
 * with it. */
const guint kClipboardFormatsWait = 400; /* milliseconds */
struct ClipboardTargets {
    guint holder = 0;       /* counts the clipboard's changes of hands */
    bool asking = false;    /* a request is out to the present holder */
    bool known = false;     /* the formats answer for the present holder */
    bool kept = false;      /* the display tells when the clipboard changes hands */
    bool menuWaits = false; /* a menu opened before the answer came */
    unsigned departures = 0; /* the times a holder left with none after it */
    std::vector<UINT> formats; /* the platform's formats among those offered */
} gTargets;

void iClipboard_Targets(GtkClipboard *, GdkAtom *targets, gint count, gpointer data) {
    /* An answer for a holder gone since counts for nothing, and the request
     * out to the present one, if any, is still out. */
    if (GPOINTER_TO_UINT(data) != gTargets.holder) return;
    gTargets.asking = false;
    gTargets.formats.clear();
    for (gint i = 0; i < count; ++i) {
        gchar *name = gdk_atom_name(targets[i]);
        if (UINT format = gHost->FormatFind(name)) gTargets.formats.push_back(format);
        g_free(name);
    }
    gTargets.known = true;
    if (gTargets.menuWaits && gTargets.kept) g_idle_add(iMenus_Refresh, nullptr);
    gTargets.menuWaits = false;
}

/* A request out to the holder gone (one that never answers, say) does not
 * hold back the next look: the new holder is asked anew. A holder that
 * leaves the clipboard to none (it ended, or its window went) answers
 * nothing more. */
void iClipboard_OwnerChanged(GtkClipboard *, GdkEvent *event, gpointer) {
    ++gTargets.holder;
    if (event && event->type == GDK_OWNER_CHANGE && !event->owner_change.owner) ++gTargets.departures;
    gTargets.known = false;
    gTargets.asking = false;
}

void iClipboard_Ask(void) {
    if (gTargets.asking) return;
    gTargets.asking = true;
    gtk_clipboard_request_targets(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), iClipboard_Targets,
                                  GUINT_TO_POINTER(gTargets.holder));
}

/* Another program's data of a format, asked for; the answer may come after
 * the one who asked has gone on. */
struct ContentsRequest {
    bool answered = false, abandoned = false;
    GtkSelectionData *data = nullptr;
};

void iClipboard_Contents(GtkClipboard *, GtkSelectionData *data, gpointer pointer) {
    ContentsRequest *request = static_cast<ContentsRequest *>(pointer);
    if (request->abandoned) {
        delete request;
        return;
    }
    request->data = data ? gtk_selection_data_copy(data) : nullptr;
    request->answered = true;
}

}  // namespace

BOOL iBackend_ClipboardOffer(const UINT *formats, int count) {
    GtkClipboard *clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    std::vector<GtkTargetEntry> targets;
    for (int i = 0; i < count; ++i)
        if (LPCSTR name = gHost->FormatName(formats[i]))
            targets.push_back(GtkTargetEntry{const_cast<gchar *>(name), 0, formats[i]});
    gOffering = true;
    BOOL offered = targets.empty() ? TRUE
                                   : gtk_clipboard_set_with_data(clipboard, targets.data(), (guint)targets.size(),
                                                                 iClipboard_Get, iClipboard_Clear, nullptr);
    if (targets.empty()) gtk_clipboard_clear(clipboard);
    gOffering = false;
    return offered;
}

int iBackend_ClipboardFormats(UINT *formats, int max, ZpClipboardLook look) {
    if (!gTargets.known) {
        InputHold hold;
        iClipboard_Ask();
        /* The toolkit gives up at its own limit, answering no formats. */
        if (look == kZpClipboardLookBrief)
            iLoop_Until(kClipboardFormatsWait, [] { return gTargets.known; });
        else if (look == kZpClipboardLookPatient)
            iLoop_UntilUserGoesOn([] {
                iClipboard_Ask();
                return gTargets.known;
            });
        if (!gTargets.known) {
            gTargets.menuWaits = true;
            return -1;
        }
    }
    int found = 0;
    for (UINT format : gTargets.formats)
        if (found < max) formats[found++] = format;
    if (!gTargets.kept) gTargets.known = false;
    return found;
}

BOOL iBackend_ClipboardFetch(UINT format, void **bytes, size_t *size) {
    LPCSTR name = gHost->FormatName(format);
    if (!name) return FALSE;
    GtkClipboard *clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    GdkAtom target = gdk_atom_intern(name, FALSE);
    ContentsRequest *request = new ContentsRequest;
    {
        InputHold hold;
        gtk_clipboard_request_contents(clipboard, target, iClipboard_Contents, request);
        /* A holder that goes away (dies in the middle of its answer, say)
         * sends no more of it: the toolkit would wait on for half a minute.
         * One that another program takes the clipboard from answers for
         * data no longer there: the data are asked of the new holder, and
         * the paste takes what it gives. */
        unsigned departures = gTargets.departures, holder = gTargets.holder;
        iLoop_UntilUserGoesOn([&] {
            if (request->answered || gTargets.departures != departures) return true;
            if (gTargets.holder != holder) {
                holder = gTargets.holder;
                request->abandoned = true;
                request = new ContentsRequest;
                gtk_clipboard_request_contents(clipboard, target, iClipboard_Contents, request);
            }
            return false;
        });
    }
    if (!request->answered) {
        request->abandoned = true;
        return FALSE;
    }
    GtkSelectionData *data = request->data;
    delete request;
    if (!data) return FALSE;
    gint length = gtk_selection_data_get_length(data);
    BOOL got = FALSE;
    if (length >= 0) {
        *size = (size_t)length;
        *bytes = malloc(length ? (size_t)length : 1);
        if (*bytes) {
            memcpy(*bytes, gtk_selection_data_get_data(data), (size_t)length);
            got = TRUE;
        }
    }
    gtk_selection_data_free(data);
    return got;
}

void iClipboard_Open(GdkDisplay *display) {
    gTargets.kept = gdk_display_supports_selection_notification(display) != FALSE;
    g_signal_connect(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "owner-change", G_CALLBACK(iClipboard_OwnerChanged),
                     nullptr);
}

}  // namespace gtkdisplay
