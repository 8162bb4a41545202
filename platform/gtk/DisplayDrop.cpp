/*
 * Files dropped on the display backend's windows: they go to the window
 * under the drop's point that accepts them, or the nearest parent that
 * does, as WM_DROPFILES. On X the backend's drop proxy answers the drag's
 * source for every window; elsewhere the toolkit takes the drop.
 */
#include "DisplayGtk.h"
#include "Shell.h"

#if defined GDK_WINDOWING_X11 && defined VG_DISPLAY_XCB
#include <gdk/gdkx.h>
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <mutex>
#include <stdlib.h>
#include <string.h>
#include <thread>

namespace gtkdisplay {
namespace {

void iDrop_Post(TopLevel *top, POINT point, const std::vector<std::string> &names) {
    HWND window = gHost->WindowAt(top->hwnd, &point);
    while (window && !(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        window = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
    if (!window || names.empty()) return;
    std::vector<const char *> list;
    for (const std::string &n : names) list.push_back(n.c_str());
    if (HDROP drop = ZpDrop_New(list.data(), (UINT)list.size()))
        if (!PostMessageA(window, WM_DROPFILES, (WPARAM)drop, 0)) DragFinish(drop);
}

/* The local files a list of URIs names. */
std::vector<std::string> iDrop_Names(gchar **uris) {
    std::vector<std::string> names;
    for (gchar **uri = uris; uri && *uri; ++uri) {
        if (gchar *name = g_filename_from_uri(*uri, nullptr, nullptr)) {
            names.push_back(name);
            g_free(name);
        }
    }
    return names;
}

/* A drop the toolkit took, where the desktop is not X. */
void iArea_Dropped(GtkWidget *, GdkDragContext *context, gint x, gint y, GtkSelectionData *selection, guint, guint time,
                   gpointer data) {
    gchar **uris = gtk_selection_data_get_uris(selection);
    std::vector<std::string> names = iDrop_Names(uris);
    g_strfreev(uris);
    iDrop_Post(static_cast<TopLevel *>(data), POINT{x, y}, names);
    gtk_drag_finish(context, names.empty() ? FALSE : TRUE, FALSE, time);
}

#if defined GDK_WINDOWING_X11 && defined VG_DISPLAY_XCB
/* On X a drag's source asks the window under the pointer at each step
 * whether it takes the drop, and gives the drop up when it hears nothing:
 * a program busy reading a file would lose every file dropped meanwhile.
 * So a thread of the backend's own, on a connection of its own, answers
 * for every top-level window (each names a window of the thread's as its
 * drop proxy), takes the files' names from the source when dropped, and
 * hands them to the program's thread, which takes them once it is free,
 * in turn with the rest of the user's input. */
class DropProxy {
public:
    static DropProxy *Open(GdkDisplay *display);
    void Add(HWND hwnd, xcb_window_t top);
    void Remove(HWND hwnd);

private:
    enum Name {
        kAware,
        kProxy,
        kEnter,
        kPosition,
        kStatus,
        kLeave,
        kDrop,
        kFinished,
        kSelection,
        kTypeList,
        kCopy,
        kUriList,
        kInto,
        kNameCount
    };
    struct Target {
        HWND hwnd;
        xcb_window_t top, proxy;
    };
    /* The drag under way. */
    struct Drag {
        xcb_window_t source = XCB_NONE, target = XCB_NONE; /* the target as the source names it */
        bool offersFiles = false;
        int x = 0, y = 0; /* the pointer on the screen */
    };
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_atom_t atoms[kNameCount] = {};
    std::mutex lock;
    std::vector<Target> targets;
    Drag drag;

    bool Find(xcb_window_t window, Target *found);
    void Run();
    void Entered(const xcb_client_message_event_t &message);
    /* A message to the drag's source, about its target, with four words. */
    void Reply(Name type, xcb_window_t to, uint32_t first, uint32_t second, uint32_t third, uint32_t fourth);
    void Dropped(const xcb_client_message_event_t &message);
    void Converted(const xcb_selection_notify_event_t &notified);
    static gboolean Deliver(gpointer data);
};

DropProxy *gDropProxy;

struct ProxyDrop {
    HWND hwnd;
    int x, y;
    std::vector<std::string> names;
};

DropProxy *DropProxy::Open(GdkDisplay *display) {
    if (!GDK_IS_X11_DISPLAY(display)) return nullptr;
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(gdk_display_get_name(display), &screen);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) xcb_disconnect(connection);
        return nullptr;
    }
    DropProxy *proxy = new DropProxy;
    proxy->connection = connection;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && screens.rem; ++i) xcb_screen_next(&screens);
    proxy->root = screens.data ? screens.data->root : XCB_NONE;
    static const char *const kNames[kNameCount] = {"XdndAware",       "XdndProxy",    "XdndEnter",      "XdndPosition",
                                                   "XdndStatus",      "XdndLeave",    "XdndDrop",       "XdndFinished",
                                                   "XdndSelection",   "XdndTypeList", "XdndActionCopy", "text/uri-list",
                                                   "VG_DROPPED_FILES"};
    xcb_intern_atom_cookie_t cookies[kNameCount];
    for (int i = 0; i < kNameCount; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, (uint16_t)strlen(kNames[i]), kNames[i]);
    for (int i = 0; i < kNameCount; ++i) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        proxy->atoms[i] = reply ? reply->atom : XCB_NONE;
        free(reply);
    }
    std::thread([proxy] { proxy->Run(); }).detach();
    return proxy;
}

void DropProxy::Add(HWND hwnd, xcb_window_t top) {
    xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, 0, window, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      0, nullptr);
    const uint32_t version = 5;
    for (xcb_window_t on : {window, top}) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, on, atoms[kProxy], XCB_ATOM_WINDOW, 32, 1, &window);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, on, atoms[kAware], XCB_ATOM_ATOM, 32, 1, &version);
    }
    {
        std::lock_guard<std::mutex> held(lock);
        targets.push_back(Target{hwnd, top, window});
    }
    xcb_flush(connection);
}

void DropProxy::Remove(HWND hwnd) {
    std::lock_guard<std::mutex> held(lock);
    for (auto t = targets.begin(); t != targets.end(); ++t) {
        if (t->hwnd != hwnd) continue;
        xcb_destroy_window(connection, t->proxy);
        xcb_flush(connection);
        targets.erase(t);
        return;
    }
}

bool DropProxy::Find(xcb_window_t window, Target *found) {
    std::lock_guard<std::mutex> held(lock);
    for (const Target &t : targets)
        if (t.top == window || t.proxy == window) {
            *found = t;
            return true;
        }
    return false;
}

void DropProxy::Reply(Name type, xcb_window_t to, uint32_t first, uint32_t second, uint32_t third, uint32_t fourth) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = to;
    message.type = atoms[type];
    message.data.data32[0] = drag.target;
    message.data.data32[1] = first;
    message.data.data32[2] = second;
    message.data.data32[3] = third;
    message.data.data32[4] = fourth;
    xcb_send_event(connection, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

void DropProxy::Entered(const xcb_client_message_event_t &message) {
    drag = Drag{};
    drag.source = message.data.data32[0];
    drag.target = message.window;
    std::vector<xcb_atom_t> types(message.data.data32 + 2, message.data.data32 + 5);
    /* More than three types are listed on the source's window. */
    if (message.data.data32[1] & 1) {
        xcb_get_property_cookie_t cookie =
            xcb_get_property(connection, 0, drag.source, atoms[kTypeList], XCB_ATOM_ATOM, 0, 1024);
        if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
            const xcb_atom_t *listed = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            types.assign(listed, listed + xcb_get_property_value_length(reply) / 4);
            free(reply);
        }
    }
    drag.offersFiles = std::find(types.begin(), types.end(), atoms[kUriList]) != types.end();
}

void DropProxy::Dropped(const xcb_client_message_event_t &message) {
    Target target;
    if (message.data.data32[0] != drag.source || !drag.offersFiles || !Find(drag.target, &target)) {
        Reply(kFinished, message.data.data32[0], 0, XCB_NONE, 0, 0);
        drag = Drag{};
        return;
    }
    xcb_convert_selection(connection, target.proxy, atoms[kSelection], atoms[kUriList], atoms[kInto],
                          message.data.data32[2]);
    xcb_flush(connection);
}

void DropProxy::Converted(const xcb_selection_notify_event_t &notified) {
    Target target;
    bool found = Find(drag.target, &target) && notified.requestor == target.proxy;
    if (!found) return;
    std::string bytes;
    if (notified.property != XCB_NONE) {
        xcb_get_property_cookie_t cookie =
            xcb_get_property(connection, 1, target.proxy, atoms[kInto], XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20);
        if (xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr)) {
            if (reply->format == 8)
                bytes.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                             (size_t)xcb_get_property_value_length(reply));
            free(reply);
        }
    }
    gchar **uris = g_uri_list_extract_uris(bytes.c_str());
    ProxyDrop *drop = new ProxyDrop{target.hwnd, drag.x, drag.y, iDrop_Names(uris)};
    g_strfreev(uris);
    bool taken = !drop->names.empty();
    Reply(kFinished, drag.source, taken ? 1 : 0, taken ? atoms[kCopy] : XCB_NONE, 0, 0);
    drag = Drag{};
    if (taken)
        g_idle_add(Deliver, drop);
    else
        delete drop;
}

void DropProxy::Run() {
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        switch (event->response_type & 0x7F) {
            case XCB_CLIENT_MESSAGE: {
                const xcb_client_message_event_t &message = *reinterpret_cast<xcb_client_message_event_t *>(event);
                Target target;
                if (message.type == atoms[kEnter]) {
                    Entered(message);
                } else if (message.type == atoms[kPosition] && message.data.data32[0] == drag.source) {
                    drag.x = (int)(message.data.data32[2] >> 16);
                    drag.y = (int)(message.data.data32[2] & 0xFFFF);
                    /* Every point of the window takes files; the window the
                     * drop goes to is found when it is taken. */
                    bool takes = drag.offersFiles && Find(drag.target, &target);
                    Reply(kStatus, drag.source, takes ? 3 : 2, 0, 0, takes ? atoms[kCopy] : XCB_NONE);
                } else if (message.type == atoms[kLeave]) {
                    drag = Drag{};
                } else if (message.type == atoms[kDrop]) {
                    Dropped(message);
                }
                break;
            }
            case XCB_SELECTION_NOTIFY: Converted(*reinterpret_cast<xcb_selection_notify_event_t *>(event)); break;
            default: break;
        }
        free(event);
    }
}

/* On the program's thread: the drop comes in turn with the user's input,
 * for the window under its point. */
gboolean DropProxy::Deliver(gpointer data) {
    ProxyDrop *drop = static_cast<ProxyDrop *>(data);
    iInput_Later([hwnd = drop->hwnd, x = drop->x, y = drop->y, names = drop->names] {
        auto it = gTops.find(hwnd);
        GdkWindow *area = it == gTops.end() ? nullptr : gtk_widget_get_window(it->second->area);
        if (!area) return;
        int originX = 0, originY = 0;
        gdk_window_get_origin(area, &originX, &originY);
        iDrop_Post(it->second, POINT{x - originX, y - originY}, names);
    });
    delete drop;
    return G_SOURCE_REMOVE;
}

/* The window is on the desktop: the proxy answers for it from now on. */
void iWindow_Realized(GtkWidget *widget, gpointer data) {
    if (gDropProxy)
        gDropProxy->Add(static_cast<TopLevel *>(data)->hwnd, gdk_x11_window_get_xid(gtk_widget_get_window(widget)));
}
#endif

}  // namespace

void iDrop_Open(GdkDisplay *display) {
#if defined GDK_WINDOWING_X11 && defined VG_DISPLAY_XCB
    gDropProxy = DropProxy::Open(display);
#else
    (void)display;
#endif
}

void iDrop_Accept(TopLevel *top) {
#if defined GDK_WINDOWING_X11 && defined VG_DISPLAY_XCB
    if (gDropProxy) {
        g_signal_connect(top->window, "realize", G_CALLBACK(iWindow_Realized), top);
    } else
#endif
    {
        static const GtkTargetEntry kUris[] = {{const_cast<gchar *>("text/uri-list"), 0, 0}};
        gtk_drag_dest_set(top->area, GTK_DEST_DEFAULT_ALL, kUris, 1, GDK_ACTION_COPY);
    }
    g_signal_connect(top->area, "drag-data-received", G_CALLBACK(iArea_Dropped), top);
}

void iDrop_Forget(HWND hwnd) {
#if defined GDK_WINDOWING_X11 && defined VG_DISPLAY_XCB
    if (gDropProxy) gDropProxy->Remove(hwnd);
#else
    (void)hwnd;
#endif
}

}  // namespace gtkdisplay
