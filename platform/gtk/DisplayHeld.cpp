/*
 * The display backend's input held during a wait. Waiting on the desktop
 * (for another program's clipboard, for a window to reach the screen) runs
 * the toolkit's loop inside whatever asked. Input handled in there reaches
 * the toolkit's own handlers while the one that waits is still under way: a
 * click on a menu's title selects the title, the menu bar's handler asks
 * for the clipboard's formats for the menu's Paste, and an Escape typed
 * after the click closes the menu bar meanwhile, so the toolkit, going on
 * where it selected the title, finds none selected and fails. The input
 * that the wait's own loop takes is kept instead, and handled in the order
 * it came once the loop is back outside the wait; a loop run deeper still
 * (a box shown meanwhile) takes its input as usual.
 */
#include "DisplayGtk.h"

#include <deque>

namespace gtkdisplay {
namespace {

std::vector<guint> gHolds; /* the loop depth of each wait under way */
/* The user's input held, each piece as the work that handles it: an event
 * of the desktop, or what comes in turn with it. */
std::deque<std::function<void()>> gHeld;
guint gHeldSource;

/* A click posted to the program may make it raise a menu (the viewer's
 * context menu, the strip's camera menu), which it does once it takes the
 * click from its queue, however busy it is until then. The input that comes
 * after the click is for that menu, or whatever else the program waits on
 * the user in next: it is held from the click's posting until the program
 * next waits on the user, in a nested loop of its own (iModal_Run, for a
 * menu, box or dialog) or in its message loop (iBackend_Wait), and is
 * handled there in the order it came, whatever the time between. */
bool gClickPosted;
unsigned gPressesHeld; /* the presses of a key or a button among the input held */

bool iEvent_IsInput(const GdkEvent *event) {
    switch (event->type) {
        case GDK_MOTION_NOTIFY:
        case GDK_BUTTON_PRESS:
        case GDK_2BUTTON_PRESS:
        case GDK_3BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
        case GDK_KEY_PRESS:
        case GDK_KEY_RELEASE:
        case GDK_ENTER_NOTIFY:
        case GDK_LEAVE_NOTIFY:
        case GDK_SCROLL:
        case GDK_DELETE:
        case GDK_DRAG_ENTER:
        case GDK_DRAG_LEAVE:
        case GDK_DRAG_MOTION:
        case GDK_DROP_START:
        case GDK_PROXIMITY_IN:
        case GDK_PROXIMITY_OUT:
        case GDK_TOUCH_BEGIN:
        case GDK_TOUCH_UPDATE:
        case GDK_TOUCH_END:
        case GDK_TOUCH_CANCEL:
        case GDK_TOUCHPAD_SWIPE:
        case GDK_TOUCHPAD_PINCH: return true;
        default: return false;
    }
}

/* The point of a pointer event in its window, for the events that have one. */
bool iEvent_Point(GdkEvent *event, gdouble **x, gdouble **y) {
    switch (event->type) {
        case GDK_MOTION_NOTIFY:
            *x = &event->motion.x;
            *y = &event->motion.y;
            return true;
        case GDK_BUTTON_PRESS:
        case GDK_2BUTTON_PRESS:
        case GDK_3BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
            *x = &event->button.x;
            *y = &event->button.y;
            return true;
        case GDK_SCROLL:
            *x = &event->scroll.x;
            *y = &event->scroll.y;
            return true;
        default: return false;
    }
}

/* Pointer input held while the program was busy was aimed at the window the
 * pointer lay over then; a menu the program has raised since lies over it
 * now. Where the event's point lies over the menu that holds the grab, it
 * goes to the menu's window under that point, as the desktop would have
 * sent it had the menu been up, so a click on an item's place takes the
 * item; elsewhere it stays aimed as it was (a click there closes the menu). */
void iEvent_AimAtMenu(GdkEvent *event) {
    gdouble *x = nullptr, *y = nullptr;
    gdouble rootX = 0, rootY = 0;
    if (!iEvent_Point(event, &x, &y) || !gdk_event_get_root_coords(event, &rootX, &rootY)) return;
    GtkWidget *grab = gtk_grab_get_current();
    if (!grab || !GTK_IS_MENU(grab)) return;
    GdkWindow *at = gtk_widget_get_window(gtk_widget_get_toplevel(grab));
    if (!at || !gdk_window_is_viewable(at)) return;
    int originX = 0, originY = 0;
    gdk_window_get_origin(at, &originX, &originY);
    double px = rootX - originX, py = rootY - originY;
    if (px < 0 || py < 0 || px >= gdk_window_get_width(at) || py >= gdk_window_get_height(at)) return;
    /* Down to the topmost window of a widget under the point. */
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (GList *c = gdk_window_peek_children(at); c && !deeper; c = c->next) {
            GdkWindow *child = GDK_WINDOW(c->data);
            gpointer widget = nullptr;
            gdk_window_get_user_data(child, &widget);
            int cx = 0, cy = 0;
            gdk_window_get_position(child, &cx, &cy);
            if (!widget || !gdk_window_is_visible(child) || px < cx || py < cy ||
                px >= cx + gdk_window_get_width(child) || py >= cy + gdk_window_get_height(child))
                continue;
            at = child;
            px -= cx;
            py -= cy;
            deeper = true;
        }
    }
    if (at != event->any.window) {
        g_object_unref(event->any.window);
        event->any.window = GDK_WINDOW(g_object_ref(at));
    }
    *x = px;
    *y = py;
}

/* One held event at a time: what it does may start another wait, which
 * holds the rest again. */
bool iHeld_MayGo(void) { return gHolds.empty() && !gClickPosted && !gHeld.empty(); }

gboolean iHeld_Dispatch(gpointer) {
    if (iHeld_MayGo()) {
        std::function<void()> work = std::move(gHeld.front());
        gHeld.pop_front();
        work();
    }
    if (iHeld_MayGo()) return G_SOURCE_CONTINUE;
    gHeldSource = 0;
    return G_SOURCE_REMOVE;
}

void iHeld_Schedule(void) {
    if (iHeld_MayGo() && !gHeldSource)
        gHeldSource = g_idle_add_full(G_PRIORITY_DEFAULT, iHeld_Dispatch, nullptr, nullptr);
}

/* Whether input that comes now is held: it comes behind a click, in a
 * wait's own loop, or behind input held already. */
bool iInput_Holds(void) {
    return gClickPosted || (gHolds.empty() ? !gHeld.empty() : (guint)g_main_depth() == gHolds.back() + 1);
}

bool iEvent_IsPress(const GdkEvent *event) {
    return event->type == GDK_BUTTON_PRESS || event->type == GDK_KEY_PRESS || event->type == GDK_TOUCH_BEGIN;
}

}  // namespace

void iInput_Awaited(void) {
    gClickPosted = false;
    iHeld_Schedule();
}

void iInput_ClickPosted(void) { gClickPosted = true; }

unsigned iInput_PressesHeld(void) { return gPressesHeld; }

void iEvent_Handle(GdkEvent *event, gpointer) {
    if (!iEvent_IsInput(event) || !iInput_Holds()) {
        gtk_main_do_event(event);
        return;
    }
    GdkEvent *held = gdk_event_copy(event);
    bool press = iEvent_IsPress(event);
    if (press) ++gPressesHeld;
    gHeld.push_back([held, press] {
        if (press) --gPressesHeld;
        iEvent_AimAtMenu(held);
        gtk_main_do_event(held);
        gdk_event_free(held);
    });
    iHeld_Schedule();
}

void iInput_Later(std::function<void()> work) {
    if (!iInput_Holds()) {
        work();
        return;
    }
    gHeld.push_back(std::move(work));
    iHeld_Schedule();
}

InputHold::InputHold() { gHolds.push_back((guint)g_main_depth()); }

InputHold::~InputHold() {
    gHolds.pop_back();
    iHeld_Schedule();
}

}  // namespace gtkdisplay
