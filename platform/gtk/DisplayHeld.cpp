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
 * (a box shown meanwhile) takes its input as usual. Input held for the
 * program's windows waits out a box or dialog the program raises before it
 * goes: handled in there, it would reach the box, which takes none of it.
 */
#include "DisplayGtk.h"

#include <algorithm>
#include <deque>

namespace gtkdisplay {
namespace {

/* The windows the program waits on the user in (a popup menu, a box, a
 * dialog) open now, one inside another: 0 in its message loop. */
guint gModal;
const guint kAnyLevel = G_MAXUINT;

/* Each wait under way: the loop depth it runs its loop at, and the
 * windows open when it began, whose input it holds. */
struct Wait {
    guint loop, modal;
};
std::vector<Wait> gHolds;

/* The user's input held, each piece as the work that handles it: an event
 * of the desktop, or what comes in turn with it. Each goes once the program
 * waits on the user with no more windows open than when it came (input for
 * the program's windows waits out a box raised meanwhile), or in whatever
 * the program waits on the user in next (the input after a click). A key
 * or button held down stays down: the input of the same device up to its
 * release goes with it. */
enum class Device { None, Keyboard, Pointer };
struct Held {
    std::function<void()> work;
    guint level;
    Device device;
    guint code; /* the key's hardware code or the button's number */
    bool press, release;
    GdkEvent *event; /* the event the work handles, if any */
};
std::deque<Held> gHeld;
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
/* The presses of a key or a button among the input held, and the window
 * manager's closes: the user has gone on. */
unsigned gPressesHeld;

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

/* Whether a piece held may go with as many windows open as now. */
bool iHeld_Belongs(const Held &held) { return held.level == kAnyLevel || held.level >= gModal; }

/* The first piece held that may go now, or the end. */
std::deque<Held>::iterator iHeld_Next(void) {
    return std::find_if(gHeld.begin(), gHeld.end(), iHeld_Belongs);
}

/* One held event at a time: what it does may start another wait, which
 * holds the rest again. */
bool iHeld_MayGo(void) { return gHolds.empty() && !gClickPosted && iHeld_Next() != gHeld.end(); }

gboolean iHeld_Dispatch(gpointer) {
    if (iHeld_MayGo()) {
        auto next = iHeld_Next();
        std::function<void()> work = std::move(next->work);
        gHeld.erase(next);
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

/* The device an event comes from, and its key or button. */
Device iEvent_Device(const GdkEvent *event, guint *code) {
    *code = 0;
    switch (event->type) {
        case GDK_KEY_PRESS:
        case GDK_KEY_RELEASE: *code = event->key.hardware_keycode; return Device::Keyboard;
        case GDK_BUTTON_PRESS:
        case GDK_2BUTTON_PRESS:
        case GDK_3BUTTON_PRESS:
        case GDK_BUTTON_RELEASE: *code = event->button.button; return Device::Pointer;
        case GDK_MOTION_NOTIFY:
        case GDK_SCROLL: return Device::Pointer;
        default: return Device::None;
    }
}

/* The press held of a key or button of the device that is held down (its
 * release not held), if any. */
const Held *iDevice_HeldDown(Device device) {
    std::vector<const Held *> down;
    for (const Held &held : gHeld) {
        if (held.device != device) continue;
        auto same = [&](const Held *d) { return d->code == held.code; };
        if (held.press && std::find_if(down.begin(), down.end(), same) == down.end())
            down.push_back(&held);
        else if (held.release)
            down.erase(std::remove_if(down.begin(), down.end(), same), down.end());
    }
    return down.empty() ? nullptr : down.front();
}

/* Whether input that comes now is held, and the level it goes at: it
 * comes in a wait's own loop (for the windows open then), with a key or
 * button held down (as its press, and where a key is, for the window the
 * press was for), behind a click (for whatever comes next), or behind
 * input held already that may go here. */
bool iInput_Holds(Device device, guint *level, GdkWindow **aim = nullptr) {
    if (!gHolds.empty() && (guint)g_main_depth() == gHolds.back().loop + 1) {
        *level = gHolds.back().modal;
        return true;
    }
    if (const Held *down = device != Device::None ? iDevice_HeldDown(device) : nullptr) {
        *level = down->level;
        if (aim && device == Device::Keyboard) *aim = down->event->any.window;
        return true;
    }
    if (gClickPosted) {
        *level = kAnyLevel;
        return true;
    }
    *level = gModal;
    return gHolds.empty() && iHeld_Next() != gHeld.end();
}

bool iEvent_IsPress(const GdkEvent *event) {
    return event->type == GDK_BUTTON_PRESS || event->type == GDK_KEY_PRESS || event->type == GDK_TOUCH_BEGIN ||
           event->type == GDK_DELETE;
}

bool iEvent_IsRelease(const GdkEvent *event) {
    return event->type == GDK_BUTTON_RELEASE || event->type == GDK_KEY_RELEASE;
}

}  // namespace

void iInput_Awaited(void) {
    gClickPosted = false;
    iHeld_Schedule();
}

/* The input held behind the click, however it came to be held, is for
 * whatever the click raises too. */
void iInput_ClickPosted(void) {
    gClickPosted = true;
    for (Held &held : gHeld)
        if (iHeld_Belongs(held)) held.level = kAnyLevel;
}

unsigned iInput_PressesHeld(void) { return gPressesHeld; }

void iEvent_Handle(GdkEvent *event, gpointer) {
    guint code = 0, level = 0;
    GdkWindow *aim = nullptr;
    Device device = iEvent_IsInput(event) ? iEvent_Device(event, &code) : Device::None;
    if (!iEvent_IsInput(event) || !iInput_Holds(device, &level, &aim)) {
        gtk_main_do_event(event);
        return;
    }
    GdkEvent *held = gdk_event_copy(event);
    /* A key typed while another is held down goes where that one went,
     * though a box that came up meanwhile has the keyboard now. */
    if (aim && aim != held->any.window) {
        g_object_unref(held->any.window);
        held->any.window = GDK_WINDOW(g_object_ref(aim));
    }
    bool press = iEvent_IsPress(event);
    if (press) ++gPressesHeld;
    gHeld.push_back(Held{[held, press] {
                             if (press) --gPressesHeld;
                             iEvent_AimAtMenu(held);
                             gtk_main_do_event(held);
                             gdk_event_free(held);
                         },
                         level, device, code, press && device != Device::None, iEvent_IsRelease(event), held});
    iHeld_Schedule();
}

void iInput_Later(std::function<void()> work) {
    guint level = 0;
    if (!iInput_Holds(Device::None, &level)) {
        work();
        return;
    }
    gHeld.push_back(Held{std::move(work), level, Device::None, 0, false, false, nullptr});
    iHeld_Schedule();
}

InputHold::InputHold() { gHolds.push_back(Wait{(guint)g_main_depth(), gModal}); }

InputHold::~InputHold() {
    gHolds.pop_back();
    iHeld_Schedule();
}

WaitOnUser::WaitOnUser() {
    ++gModal;
    iInput_Awaited();
}

/* The input held for the windows below it may go now. */
WaitOnUser::~WaitOnUser() {
    --gModal;
    iHeld_Schedule();
}

}  // namespace gtkdisplay
