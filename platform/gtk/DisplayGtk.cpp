/*
 * The GTK 3 display backend: each top-level window of the platform is a
 * GtkWindow with its class's icon, its menu bar and one drawing area that
 * shows the window's composite, so the screen holds exactly the pixels the
 * platform drew. The desktop's input becomes posted messages for the window
 * under the pointer (or the one with the capture or the focus); boxes, file
 * and colour dialogs, dialog templates and popup menus are GTK's own, run
 * in nested loops over the window that owns them. The input held during a
 * wait, the drops and the clipboard have files of their own.
 */
#include "CommCtrl.h"
#include "DisplayGtk.h"

#include <gtk/gtk.h>

#if defined GDK_WINDOWING_X11 && defined VG_DISPLAY_XI
#include <gdk/gdkx.h>
#include <X11/extensions/XInput2.h>
#endif

#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace gtkdisplay {

const ZpDisplayHost *gHost;
std::map<HWND, TopLevel *> gTops;

namespace {

GdkEvent *gLastEvent; /* the newest button or key event, to start menus from */
int gMenuBarHandling; /* inside the menu bar's handler, which no box may run in */

TopLevel *iTop_Of(HWND window) {
    HWND top = window ? gHost->TopLevel(window) : nullptr;
    auto it = gTops.find(top);
    return it == gTops.end() ? nullptr : it->second;
}

GtkWindow *iTop_Window(HWND owner) {
    TopLevel *top = iTop_Of(owner);
    return top ? GTK_WINDOW(top->window) : nullptr;
}

void iEvent_Keep(GdkEvent *event) {
    if (gLastEvent) gdk_event_free(gLastEvent);
    gLastEvent = gdk_event_copy(event);
}

void iClient_Size(HWND window, LONG *width, LONG *height) {
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    *width = client.right;
    *height = client.bottom;
}

/* A module's cursor or icon as a picture the toolkit shows; NULL for the
 * system's own. The caller releases it. */
GdkPixbuf *iPicture_Pixbuf(HCURSOR picture) {
    const DWORD *pixels = nullptr;
    LONG width = 0, height = 0;
    POINT hot{0, 0};
    if (!picture || !ZpCursor_GetImage(picture, &pixels, &width, &height, &hot)) return nullptr;
    GdkPixbuf *made = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    if (!made) return nullptr;
    guchar *bytes = gdk_pixbuf_get_pixels(made);
    int stride = gdk_pixbuf_get_rowstride(made);
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            DWORD p = pixels[y * width + x];
            guchar *out = bytes + y * stride + x * 4;
            out[0] = (guchar)(p >> 16);
            out[1] = (guchar)(p >> 8);
            out[2] = (guchar)p;
            out[3] = p == ZP_PIXEL_CLEAR ? 0 : 255;
        }
    return made;
}

/* A window's text, whole: a window keeps its text to the longest path. */
std::string iWindow_Text(HWND window) {
    char text[ZP_MAX_PATH] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

/* The first widget, the one given or one inside it, that answers true. */
GtkWidget *iWidget_Find(GtkWidget *widget, bool (*match)(GtkWidget *)) {
    if (match(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkWidget *found = nullptr;
    GList *children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList *c = children; c && !found; c = c->next) found = iWidget_Find(GTK_WIDGET(c->data), match);
    g_list_free(children);
    return found;
}

/* A menu text as GTK shows it: '&' marks the mnemonic, '_' is doubled; the
 * part after a tab names the keys. */
std::string iMenu_Label(const char *text, std::string *keys) {
    std::string label;
    for (const char *c = text; *c; ++c) {
        if (*c == '\t') {
            if (keys) *keys = c + 1;
            break;
        }
        if (*c == '&' && c[1] == '&') {
            label += '&';
            ++c;
        } else if (*c == '&') {
            label += '_';
        } else if (*c == '_') {
            label += "__";
        } else {
            label += *c;
        }
    }
    return label;
}

/* "Ctrl+Shift+S" as a key and its modifiers. */
bool iKeys_Parse(const std::string &keys, guint *key, GdkModifierType *modifiers) {
    *modifiers = (GdkModifierType)0;
    std::string rest = keys;
    struct Prefix {
        const char *text;
        GdkModifierType mask;
    };
    for (bool found = true; found;) {
        found = false;
        for (Prefix p : {Prefix{"Ctrl+", GDK_CONTROL_MASK}, Prefix{"Shift+", GDK_SHIFT_MASK}, Prefix{"Alt+", GDK_MOD1_MASK}}) {
            if (rest.compare(0, strlen(p.text), p.text) == 0) {
                rest.erase(0, strlen(p.text));
                *modifiers = (GdkModifierType)(*modifiers | p.mask);
                found = true;
            }
        }
    }
    if (rest.size() == 1) {
        *key = gdk_unicode_to_keyval((guint32)g_ascii_tolower(rest[0]));
        return true;
    }
    *key = gdk_keyval_from_name(rest.c_str());
    return *key != GDK_KEY_VoidSymbol && *key != 0;
}

/* A nested loop that ends when told. */
struct Nested {
    GMainLoop *loop = g_main_loop_new(nullptr, FALSE);
    ~Nested() { g_main_loop_unref(loop); }
    static gboolean Quit(gpointer data) {
        g_main_loop_quit(static_cast<GMainLoop *>(data));
        return G_SOURCE_REMOVE;
    }
};

/* Every window the program waits on the user in (a popup menu, a box, a
 * dialog) runs its loop here: the input that came after the click that
 * raised it is the window's from the start, and the input held for the
 * windows below it waits until it closes. */
void iModal_Run(Nested &nested) {
    WaitOnUser waiting;
    g_main_loop_run(nested.loop);
}

/* ---- Menus ---- */

void iMenu_Activated(GtkMenuItem *item, gpointer data) {
    HWND owner = static_cast<HWND>(data);
    UINT id = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), "zp-id"));
    if (IsWindow(owner)) PostMessageA(owner, WM_COMMAND, id, 0);
}

void iPopup_Chosen(GtkMenuItem *item, gpointer data) {
    *static_cast<UINT *>(data) = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), "zp-id"));
}

/* The items of a platform menu into a GTK menu: enabled or greyed, checked
 * or not, with their key texts. `activate` is called with `data`. */
void iMenu_Fill(GtkWidget *shell, HMENU menu, GCallback activate, gpointer data) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        UINT state = GetMenuState(menu, (UINT)i, MF_BYPOSITION);
        GtkWidget *item;
        if (state & MF_SEPARATOR) {
            item = gtk_separator_menu_item_new();
        } else {
            char text[256] = "";
            GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
            std::string keys;
            std::string label = iMenu_Label(text, &keys);
            if (state & MF_CHECKED) {
                item = gtk_check_menu_item_new_with_mnemonic(label.c_str());
                gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
            } else {
                item = gtk_menu_item_new_with_mnemonic(label.c_str());
            }
            guint key;
            GdkModifierType modifiers;
            GtkWidget *child = gtk_bin_get_child(GTK_BIN(item));
            if (!keys.empty() && GTK_IS_ACCEL_LABEL(child) && iKeys_Parse(keys, &key, &modifiers))
                gtk_accel_label_set_accel(GTK_ACCEL_LABEL(child), key, modifiers);
            if (state & (MF_GRAYED | MF_DISABLED)) gtk_widget_set_sensitive(item, FALSE);
            if (HMENU submenu = GetSubMenu(menu, i)) {
                GtkWidget *sub = gtk_menu_new();
                iMenu_Fill(sub, submenu, activate, data);
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), sub);
            } else {
                g_object_set_data(G_OBJECT(item), "zp-id", GUINT_TO_POINTER(GetMenuItemID(menu, i)));
                g_signal_connect(item, "activate", activate, data);
            }
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(shell), item);
    }
    gtk_widget_show_all(shell);
}

/* The popup menu open, to be set again with a late answer. */
struct OpenPopup {
    HMENU menu;
    HWND owner;
    GtkWidget *shell;
};
OpenPopup *gPopup;

/* The items of a GTK menu made from a platform menu take its state again:
 * enabled or greyed, checked or not. */
void iMenu_Restate(GtkWidget *shell, HMENU menu) {
    GList *children = gtk_container_get_children(GTK_CONTAINER(shell));
    int i = 0;
    for (GList *c = children; c; c = c->next, ++i) {
        GtkWidget *item = GTK_WIDGET(c->data);
        UINT state = GetMenuState(menu, (UINT)i, MF_BYPOSITION);
        if (state == 0xFFFFFFFFu || (state & MF_SEPARATOR)) continue;
        gtk_widget_set_sensitive(item, (state & (MF_GRAYED | MF_DISABLED)) ? FALSE : TRUE);
        if (GTK_IS_CHECK_MENU_ITEM(item))
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), (state & MF_CHECKED) ? TRUE : FALSE);
        GtkWidget *sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item));
        if (HMENU submenu = GetSubMenu(menu, i))
            if (sub) iMenu_Restate(sub, submenu);
    }
    g_list_free(children);
}

/* The user opens one of the menu bar's menus: the window sets its menu's
 * state (WM_INITMENU), and the menu is made anew from it. The toolkit has
 * opened the menu before this handler runs, at the size of the items it
 * held then, and keeps that size while it stays open: a menu whose new
 * items ask for more room is opened again at their size. */
bool gMenuReopening; /* the menu opens again with the items just made */

void iMenuBar_Selected(GtkMenuItem *item, gpointer data) {
    if (gMenuReopening) return;
    TopLevel *top = static_cast<TopLevel *>(data);
    HMENU bar = GetMenu(top->hwnd);
    if (!bar) return;
    /* A box the window raises meanwhile is shown once this handler has
     * returned: a loop run inside it pulls the menu from under the toolkit. */
    ++gMenuBarHandling;
    SendMessageA(top->hwnd, WM_INITMENU, (WPARAM)bar, 0);
    --gMenuBarHandling;
    if (!IsWindow(top->hwnd) || GetMenu(top->hwnd) != bar) return;
    int position = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "zp-position"));
    HMENU submenu = GetSubMenu(bar, position);
    GtkWidget *menu = gtk_menu_item_get_submenu(item);
    if (!submenu || !menu) return;
    GList *children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList *c = children; c; c = c->next) gtk_widget_destroy(GTK_WIDGET(c->data));
    g_list_free(children);
    iMenu_Fill(menu, submenu, G_CALLBACK(iMenu_Activated), top->hwnd);
    GtkRequisition wanted;
    gtk_widget_get_preferred_size(menu, nullptr, &wanted);
    GtkWidget *shell = gtk_widget_get_parent(GTK_WIDGET(item));
    if (!gtk_widget_get_mapped(menu) || !GTK_IS_MENU_SHELL(shell) ||
        (wanted.width <= gtk_widget_get_allocated_width(menu) && wanted.height <= gtk_widget_get_allocated_height(menu)))
        return;
    gMenuReopening = true;
    gtk_menu_shell_deselect(GTK_MENU_SHELL(shell));
    gtk_menu_shell_select_item(GTK_MENU_SHELL(shell), GTK_WIDGET(item));
    gMenuReopening = false;
}

GtkWidget *iMenuBar_Make(TopLevel *top, HMENU bar) {
    GtkWidget *menubar = gtk_menu_bar_new();
    int count = GetMenuItemCount(bar);
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        GetMenuStringA(bar, (UINT)i, text, sizeof text, MF_BYPOSITION);
        GtkWidget *item = gtk_menu_item_new_with_mnemonic(iMenu_Label(text, nullptr).c_str());
        g_object_set_data(G_OBJECT(item), "zp-position", GINT_TO_POINTER(i));
        if (GetMenuState(bar, (UINT)i, MF_BYPOSITION) & MF_RIGHTJUSTIFY) {
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            gtk_menu_item_set_right_justified(GTK_MENU_ITEM(item), TRUE);
            G_GNUC_END_IGNORE_DEPRECATIONS
        }
        if (HMENU submenu = GetSubMenu(bar, i)) {
            GtkWidget *menu = gtk_menu_new();
            iMenu_Fill(menu, submenu, G_CALLBACK(iMenu_Activated), top->hwnd);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
            g_signal_connect(item, "select", G_CALLBACK(iMenuBar_Selected), top);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(menubar), item);
    }
    return menubar;
}

}  // namespace

/* The menus open are set again from their windows' state: the menu bar's
 * as it opens (WM_INITMENU), a popup by its owner (WM_INITMENUPOPUP). */
gboolean iMenus_Refresh(gpointer) {
    iInput_Later([] {
        for (auto &entry : gTops) {
            TopLevel *top = entry.second;
            GtkWidget *item = top->menubar ? gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(top->menubar)) : nullptr;
            GtkWidget *menu = item ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)) : nullptr;
            if (menu && gtk_widget_get_mapped(menu)) iMenuBar_Selected(GTK_MENU_ITEM(item), top);
        }
        if (gPopup && IsWindow(gPopup->owner)) {
            SendMessageA(gPopup->owner, WM_INITMENUPOPUP, (WPARAM)gPopup->menu, 0);
            if (gPopup) iMenu_Restate(gPopup->shell, gPopup->menu);
        }
    });
    return G_SOURCE_REMOVE;
}

namespace {

/* ---- Input ---- */

/* The keyboard now follows the modifiers the desktop reports; the program
 * sees them as it takes the input posted after, however late. */
void iKeys_Follow(guint state) {
    gHost->KeyboardKey(VK_SHIFT, (state & GDK_SHIFT_MASK) ? TRUE : FALSE);
    gHost->KeyboardKey(VK_CONTROL, (state & GDK_CONTROL_MASK) ? TRUE : FALSE);
    gHost->KeyboardKey(VK_MENU, (state & GDK_MOD1_MASK) ? TRUE : FALSE);
}

WPARAM iMouse_Keys(guint state) {
    WPARAM keys = 0;
    if (state & GDK_BUTTON1_MASK) keys |= MK_LBUTTON;
    if (state & GDK_BUTTON3_MASK) keys |= MK_RBUTTON;
    if (state & GDK_SHIFT_MASK) keys |= MK_SHIFT;
    if (state & GDK_CONTROL_MASK) keys |= MK_CONTROL;
    return keys;
}

/* The window a pointer event at a client point of the top-level window is
 * for: the one with the capture, else the one under the pointer. */
HWND iMouse_Target(TopLevel *top, double x, double y, POINT *point) {
    *point = POINT{(LONG)x, (LONG)y};
    HWND capture = GetCapture();
    if (capture && iTop_Of(capture) == top) {
        ClientToScreen(top->hwnd, point);
        ScreenToClient(capture, point);
        return capture;
    }
    return gHost->WindowAt(top->hwnd, point);
}

void iMouse_Post(TopLevel *top, UINT message, WPARAM keys, double x, double y, guint32 time) {
    POINT point;
    HWND target = iMouse_Target(top, x, y, &point);
    if (!target) return;
    MSG posted{target, message, keys, MAKELPARAM(point.x, point.y), time, point, 0};
    gHost->PostInput(&posted);
}

gboolean iArea_Button(GtkWidget *, GdkEventButton *event, gpointer data) {
    TopLevel *top = static_cast<TopLevel *>(data);
    /* Double and triple clicks come as plain clicks too; the windows here
     * ask for none. */
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
    if (event->button != 1 && event->button != 3) return TRUE;
    iEvent_Keep((GdkEvent *)event);
    iKeys_Follow(event->state);
    bool press = event->type == GDK_BUTTON_PRESS;
    WPARAM keys = iMouse_Keys(event->state);
    WPARAM button = event->button == 1 ? MK_LBUTTON : MK_RBUTTON;
    keys = press ? (keys | button) : (keys & ~button);
    UINT message = event->button == 1 ? (press ? WM_LBUTTONDOWN : WM_LBUTTONUP)
                                      : (press ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    iMouse_Post(top, message, keys, event->x, event->y, event->time);
    iInput_ClickPosted();
    return TRUE;
}

gboolean iArea_Motion(GtkWidget *, GdkEventMotion *event, gpointer data) {
    iKeys_Follow(event->state);
    iMouse_Post(static_cast<TopLevel *>(data), WM_MOUSEMOVE, iMouse_Keys(event->state), event->x, event->y,
                event->time);
    return TRUE;
}

WPARAM iKey_Virtual(guint keyval) {
    guint32 c = gdk_keyval_to_unicode(gdk_keyval_to_upper(keyval));
    if (c >= 'A' && c <= 'Z') return c;
    if (c >= '0' && c <= '9') return c;
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return VK_F1 + (keyval - GDK_KEY_F1);
    switch (keyval) {
        case GDK_KEY_Left: return VK_LEFT;
        case GDK_KEY_Up: return VK_UP;
        case GDK_KEY_Right: return VK_RIGHT;
        case GDK_KEY_Down: return VK_DOWN;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter: return VK_RETURN;
        case GDK_KEY_Escape: return VK_ESCAPE;
        case GDK_KEY_space: return VK_SPACE;
        case GDK_KEY_Tab: return VK_TAB;
        case GDK_KEY_BackSpace: return VK_BACK;
        case GDK_KEY_Delete: return VK_DELETE;
        case GDK_KEY_slash:
        case GDK_KEY_question: return VK_OEM_2;
        case GDK_KEY_Shift_L:
        case GDK_KEY_Shift_R: return VK_SHIFT;
        case GDK_KEY_Control_L:
        case GDK_KEY_Control_R: return VK_CONTROL;
        case GDK_KEY_Alt_L:
        case GDK_KEY_Alt_R: return VK_MENU;
        default: return 0;
    }
}

/* Whether an Alt key opens one of the menu bar's menus by its mnemonic. */
bool iKey_IsMnemonic(TopLevel *top, guint keyval) {
    HMENU bar = GetMenu(top->hwnd);
    guint32 c = g_unichar_tolower(gdk_keyval_to_unicode(keyval));
    int count = bar ? GetMenuItemCount(bar) : 0;
    for (int i = 0; i < count && c; ++i) {
        char text[256] = "";
        GetMenuStringA(bar, (UINT)i, text, sizeof text, MF_BYPOSITION);
        const char *amp = strchr(text, '&');
        if (amp && (guint32)g_ascii_tolower(amp[1]) == c) return true;
    }
    return false;
}

gboolean iWindow_Key(GtkWidget *, GdkEventKey *event, gpointer data) {
    TopLevel *top = static_cast<TopLevel *>(data);
    bool press = event->type == GDK_KEY_PRESS;
    bool alt = (event->state & GDK_MOD1_MASK) != 0;
    /* Alt and a menu's mnemonic open that menu, as GTK does. */
    if (press && alt && iKey_IsMnemonic(top, event->keyval)) return FALSE;
    if (press) iEvent_Keep((GdkEvent *)event);
    iKeys_Follow(event->state);
    /* The key message posted presses or releases its own key. */
    WPARAM key = iKey_Virtual(event->keyval);
    if (!key) return TRUE;
    bool system = alt || key == VK_F10 || key == VK_MENU;
    UINT message = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    HWND focus = GetFocus();
    HWND target = focus && iTop_Of(focus) == top ? focus : top->hwnd;
    DWORD character = 0;
    if (!(event->state & GDK_CONTROL_MASK)) {
        guint32 c = gdk_keyval_to_unicode(event->keyval);
        if (c >= 0x20 && c != 0x7F) character = c;
    }
    MSG posted{target, message, key, (LPARAM)((alt ? 0x20000000 : 0) | 1), event->time, POINT{0, 0}, character};
    gHost->PostInput(&posted);
    return TRUE;
}

gboolean iWindow_Delete(GtkWidget *, GdkEvent *, gpointer data) {
    PostMessageA(static_cast<TopLevel *>(data)->hwnd, WM_CLOSE, 0, 0);
    return TRUE;
}

gboolean iWindow_Focus(GtkWidget *, GdkEventFocus *event, gpointer data) {
    TopLevel *top = static_cast<TopLevel *>(data);
    if (event->in) {
        HWND focus = GetFocus();
        if (!focus || iTop_Of(focus) != top) SetFocus(top->hwnd);
    }
    return FALSE;
}

/* The window moved on the screen: the platform's client origin follows. */
gboolean iWindow_Configure(GtkWidget *, GdkEventConfigure *, gpointer data) {
    TopLevel *top = static_cast<TopLevel *>(data);
    GdkWindow *window = gtk_widget_get_window(top->area);
    if (!window || top->placing) return FALSE;
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    RECT rect;
    GetWindowRect(top->hwnd, &rect);
    if (rect.left != x || rect.top != y) {
        top->placing = true;
        SetWindowPos(top->hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        top->placing = false;
    }
    return FALSE;
}

/* ---- Drawing and sizes ---- */

gboolean iArea_Draw(GtkWidget *, cairo_t *cr, gpointer data) {
    TopLevel *top = static_cast<TopLevel *>(data);
    LONG width, height;
    iClient_Size(top->hwnd, &width, &height);
    top->draws++;
    if (width <= 0 || height <= 0) return TRUE;
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(surface);
    ZpWindow_Composite(top->hwnd, cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), width,
                       height);
    cairo_surface_mark_dirty(surface);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
    return TRUE;
}

/* The user resized the window: the client area takes the new size. */
void iArea_Allocated(GtkWidget *widget, GdkRectangle *allocation, gpointer data) {
    TopLevel *top = static_cast<TopLevel *>(data);
    LONG width, height;
    iClient_Size(top->hwnd, &width, &height);
    if (!top->fitted) {
        if (allocation->width != width || allocation->height != height) return;
        /* From now on the window may be made smaller than it started. */
        top->fitted = true;
        gtk_widget_set_size_request(widget, 1, 1);
        return;
    }
    if (top->placing || (allocation->width == width && allocation->height == height)) return;
    RECT rect;
    GetWindowRect(top->hwnd, &rect);
    top->placing = true;
    MoveWindow(top->hwnd, rect.left, rect.top, allocation->width, allocation->height, TRUE);
    top->placing = false;
}

void iArea_Realized(GtkWidget *widget, gpointer) {
    /* Every motion reaches the platform, whose queue keeps the latest. */
    gdk_window_set_event_compression(gtk_widget_get_window(widget), FALSE);
    if (GdkWindow *toplevel = gtk_widget_get_window(gtk_widget_get_toplevel(widget)))
        gdk_window_set_event_compression(toplevel, FALSE);
}

/* The desktop asks for a tooltip where the pointer rests: a toolbar there
 * gives its button's text, shown over the button's rectangle. */
gboolean iArea_Tooltip(GtkWidget *, gint x, gint y, gboolean keyboard, GtkTooltip *tooltip, gpointer data) {
    TopLevel *top = static_cast<TopLevel *>(data);
    if (keyboard) return FALSE;
    POINT point{x, y};
    HWND window = gHost->WindowAt(top->hwnd, &point);
    char text[256] = "";
    RECT area;
    if (!window || !ZpToolbar_ToolTip(window, point, text, sizeof text, &area)) return FALSE;
    /* The button's rectangle in the drawing area's terms. */
    LONG dx = x - point.x, dy = y - point.y;
    GdkRectangle tip{(int)(area.left + dx), (int)(area.top + dy), (int)(area.right - area.left),
                     (int)(area.bottom - area.top)};
    gtk_tooltip_set_text(tooltip, text);
    gtk_tooltip_set_tip_area(tooltip, &tip);
    return TRUE;
}

/* ---- Windows ---- */

bool iWindow_IsDialog(HWND window) {
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    return strcmp(name, "#32770") == 0;
}

void iBackend_WindowCreated(HWND hwnd) {
    if (gTops.count(hwnd) || iWindow_IsDialog(hwnd)) return;
    TopLevel *top = new TopLevel{hwnd, nullptr, nullptr, nullptr, false, false, 0};
    top->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(top->window), iWindow_Text(hwnd).c_str());
    /* The desktop shows the class's icon for the window, and for the
     * dialogs and boxes it owns, which take their owner's. */
    if (GdkPixbuf *icon = iPicture_Pixbuf((HICON)GetClassLongPtrA(hwnd, GCLP_HICON))) {
        gtk_window_set_icon(GTK_WINDOW(top->window), icon);
        g_object_unref(icon);
    }
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(top->window), box);
    if (HMENU bar = GetMenu(hwnd)) {
        top->menubar = iMenuBar_Make(top, bar);
        /* The menu bar cannot be narrower than its titles, and the toolkit
         * lays a window out at whatever size the desktop gives it, down to
         * a pixel where no window manager keeps a minimum: held in a strip
         * that clips it, the bar keeps its width and the window may be as
         * narrow as the platform's window can be. */
        GtkWidget *clip = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(clip), GTK_POLICY_EXTERNAL, GTK_POLICY_NEVER);
        gtk_scrolled_window_set_propagate_natural_width(GTK_SCROLLED_WINDOW(clip), TRUE);
        gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(clip), GTK_SHADOW_NONE);
        gtk_container_add(GTK_CONTAINER(clip), top->menubar);
        if (GtkWidget *viewport = gtk_bin_get_child(GTK_BIN(clip)))
            gtk_viewport_set_shadow_type(GTK_VIEWPORT(viewport), GTK_SHADOW_NONE);
        gtk_box_pack_start(GTK_BOX(box), clip, FALSE, FALSE, 0);
    }
    top->area = gtk_drawing_area_new();
    LONG width, height;
    iClient_Size(hwnd, &width, &height);
    gtk_widget_set_size_request(top->area, width, height);
    gtk_widget_set_can_focus(top->area, TRUE);
    gtk_widget_add_events(top->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    gtk_box_pack_start(GTK_BOX(box), top->area, TRUE, TRUE, 0);
    iDrop_Accept(top);
    g_signal_connect(top->area, "draw", G_CALLBACK(iArea_Draw), top);
    g_signal_connect(top->area, "size-allocate", G_CALLBACK(iArea_Allocated), top);
    g_signal_connect(top->area, "realize", G_CALLBACK(iArea_Realized), top);
    g_signal_connect(top->area, "button-press-event", G_CALLBACK(iArea_Button), top);
    g_signal_connect(top->area, "button-release-event", G_CALLBACK(iArea_Button), top);
    g_signal_connect(top->area, "motion-notify-event", G_CALLBACK(iArea_Motion), top);
    gtk_widget_set_has_tooltip(top->area, TRUE);
    g_signal_connect(top->area, "query-tooltip", G_CALLBACK(iArea_Tooltip), top);
    g_signal_connect(top->window, "key-press-event", G_CALLBACK(iWindow_Key), top);
    g_signal_connect(top->window, "key-release-event", G_CALLBACK(iWindow_Key), top);
    g_signal_connect(top->window, "delete-event", G_CALLBACK(iWindow_Delete), top);
    g_signal_connect(top->window, "focus-in-event", G_CALLBACK(iWindow_Focus), top);
    g_signal_connect(top->window, "configure-event", G_CALLBACK(iWindow_Configure), top);
    gtk_widget_show_all(box);
    RECT rect;
    GetWindowRect(hwnd, &rect);
    if (rect.left || rect.top) gtk_window_move(GTK_WINDOW(top->window), rect.left, rect.top);
    gTops[hwnd] = top;
}

void iBackend_WindowDestroyed(HWND hwnd) {
    auto it = gTops.find(hwnd);
    if (it == gTops.end()) return;
    TopLevel *top = it->second;
    gTops.erase(it);
    iDrop_Forget(hwnd);
    gtk_widget_destroy(top->window);
    delete top;
}

void iBackend_WindowShown(HWND hwnd, BOOL shown) {
    auto it = gTops.find(hwnd);
    if (it == gTops.end()) return;
    if (shown)
        gtk_widget_show(it->second->window);
    else
        gtk_widget_hide(it->second->window);
}

void iBackend_WindowPlaced(HWND hwnd) {
    auto it = gTops.find(hwnd);
    if (it == gTops.end() || it->second->placing) return;
    TopLevel *top = it->second;
    RECT rect;
    GetWindowRect(hwnd, &rect);
    top->placing = true;
    gtk_window_move(GTK_WINDOW(top->window), rect.left, rect.top);
    GtkAllocation allocation;
    gtk_widget_get_allocation(top->area, &allocation);
    LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (top->fitted && (allocation.width != width || allocation.height != height)) {
        /* The window grows or shrinks by what the client area changes. */
        int windowWidth, windowHeight;
        gtk_window_get_size(GTK_WINDOW(top->window), &windowWidth, &windowHeight);
        gtk_window_resize(GTK_WINDOW(top->window), windowWidth + (width - allocation.width),
                          windowHeight + (height - allocation.height));
    }
    top->placing = false;
    gtk_widget_queue_draw(top->area);
}

void iBackend_WindowTitled(HWND hwnd) {
    auto it = gTops.find(hwnd);
    if (it == gTops.end()) return;
    gtk_window_set_title(GTK_WINDOW(it->second->window), iWindow_Text(hwnd).c_str());
}

void iBackend_WindowDamaged(HWND hwnd) {
    auto it = gTops.find(hwnd);
    if (it != gTops.end()) gtk_widget_queue_draw(it->second->area);
}

}  // namespace

gboolean iFlag_Set(gpointer data) {
    *static_cast<bool *>(data) = true;
    return G_SOURCE_REMOVE;
}

namespace {

/* The program painted the window and goes on as if the screen showed it:
 * before a long read or drawing it would otherwise stay as it was, or not
 * be on the screen at all when it has only just been shown. So the loop
 * runs (the user's input held for the program to take in its turn) until
 * the window is on the screen and drawn since, up to a bound for a desktop
 * that keeps it unmapped. Inside the loop, in a handler of the toolkit's,
 * the paint comes as that loop goes on. */
void iBackend_WindowUpdated(HWND hwnd) {
    auto it = gTops.find(hwnd);
    if (it == gTops.end()) return;
    TopLevel *top = it->second;
    gtk_widget_queue_draw(top->area);
    if (g_main_depth() > 0 || !gtk_widget_get_visible(top->window)) return;
    InputHold hold;
    bool mapped = false;
    unsigned drawn = 0;
    iLoop_Until(1000, [&] {
        if (!gTops.count(hwnd)) return true;
        GdkWindow *window = gtk_widget_get_window(top->window);
        bool now = window && !(gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN);
        if (now && !mapped) drawn = top->draws;
        mapped = now;
        return mapped && top->draws != drawn;
    });
    gdk_display_flush(gdk_display_get_default());
}

/* Waits for the desktop's next event, then handles every one that is
 * ready as well: a drag's motions that came meanwhile merge in the
 * platform's queue into the latest, and a repaint the toolkit has due runs
 * now instead of behind the next motion drawn. The bound keeps a source
 * that is always ready from holding the program here. */
void iBackend_Wait(void) {
    /* The program has taken every message it was posted, its clicks
     * among them. */
    iInput_Awaited();
    g_main_context_iteration(nullptr, TRUE);
    for (int i = 0; i < 256 && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
}

/* A library's cursor as the desktop shows it, made once from its picture. */
GdkCursor *iCursor_FromPicture(GdkDisplay *display, HCURSOR cursor) {
    static std::map<const DWORD *, GdkCursor *> made;
    const DWORD *pixels = nullptr;
    LONG width = 0, height = 0;
    POINT hot{0, 0};
    if (!ZpCursor_GetImage(cursor, &pixels, &width, &height, &hot)) return nullptr;
    auto it = made.find(pixels);
    if (it != made.end()) return GDK_CURSOR(g_object_ref(it->second));
    GdkPixbuf *picture = iPicture_Pixbuf(cursor);
    if (!picture) return nullptr;
    GdkCursor *shape = gdk_cursor_new_from_pixbuf(display, picture, (gint)hot.x, (gint)hot.y);
    g_object_unref(picture);
    if (shape) made[pixels] = GDK_CURSOR(g_object_ref(shape));
    return shape;
}

/* The desktop's own cursor of a system cursor. */
const char *iCursor_SystemName(UINT id) {
    switch (id) {
        case 32513: return "text";
        case 32514: return "wait";
        case 32515: return "crosshair";
        case 32646: return "move";
        case 32649: return "pointer";
        default: return "default";
    }
}

/* The toolkit puts a window's cursor on the screen only as it handles the
 * pointer's events, and a program that is busy handles none: the wait
 * cursor it shows before a long read would stay unseen (the pointer keeps
 * the cursor it had, or has none of the program's when it came over the
 * window meanwhile). So the desktop is also given the cursor for each
 * top-level window itself, as the toolkit would give it. */
void iCursor_Define(TopLevel *top, GdkCursor *shape) {
#if defined GDK_WINDOWING_X11 && defined VG_DISPLAY_XI
    GdkWindow *window = gtk_widget_get_window(top->window);
    GdkDisplay *display = window ? gdk_window_get_display(window) : nullptr;
    if (!display || !GDK_IS_X11_DISPLAY(display) || !shape) return;
    GdkSeat *seat = gdk_display_get_default_seat(display);
    GdkDevice *pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return;
    XIDefineCursor(GDK_DISPLAY_XDISPLAY(display), gdk_x11_device_get_id(pointer), GDK_WINDOW_XID(window),
                   gdk_x11_cursor_get_xcursor(shape));
#else
    (void)top;
    (void)shape;
#endif
}

}  // namespace

void iBackend_CursorChanged(HCURSOR cursor) {
    UINT id = 0;
    BOOL system = TRUE;
    GdkDisplay *display = gdk_display_get_default();
    GdkCursor *shape = nullptr;
    if (cursor && gHost->CursorInfo(cursor, &id, &system) && !system) shape = iCursor_FromPicture(display, cursor);
    if (!shape) shape = gdk_cursor_new_from_name(display, cursor ? iCursor_SystemName(id) : "default");
    for (auto &entry : gTops) {
        if (GdkWindow *window = gtk_widget_get_window(entry.second->area)) gdk_window_set_cursor(window, shape);
        iCursor_Define(entry.second, shape);
    }
    if (shape) g_object_unref(shape);
    gdk_display_flush(display);
}

namespace {

void iBackend_CaptureChanged(HWND window) {
    GdkSeat *seat = gdk_display_get_default_seat(gdk_display_get_default());
    TopLevel *top = window ? iTop_Of(window) : nullptr;
    GdkWindow *gdkWindow = top ? gtk_widget_get_window(top->area) : nullptr;
    if (gdkWindow)
        gdk_seat_grab(seat, gdkWindow, GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr, nullptr, nullptr, nullptr);
    else
        gdk_seat_ungrab(seat);
}

void iBackend_ScreenSize(LONG *width, LONG *height) {
    GdkDisplay *display = gdk_display_get_default();
    GdkMonitor *monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    GdkRectangle geometry{0, 0, 1024, 768};
    if (monitor) gdk_monitor_get_geometry(monitor, &geometry);
    *width = geometry.x + geometry.width;
    *height = geometry.y + geometry.height;
}

void iPopup_Done(GtkMenuShell *, gpointer data) { g_idle_add(Nested::Quit, data); }

UINT iBackend_TrackPopupMenu(HMENU menu, int x, int y, HWND owner) {
    TopLevel *top = iTop_Of(owner);
    if (!top || !gtk_widget_get_window(top->area)) return 0;
    UINT chosen = 0;
    GtkWidget *popup = gtk_menu_new();
    iMenu_Fill(popup, menu, G_CALLBACK(iPopup_Chosen), &chosen);
    gtk_menu_attach_to_widget(GTK_MENU(popup), top->area, nullptr);
    POINT point{x, y};
    ScreenToClient(top->hwnd, &point);
    GdkRectangle at{(int)point.x, (int)point.y, 1, 1};
    Nested nested;
    g_signal_connect(popup, "deactivate", G_CALLBACK(iPopup_Done), nested.loop);
    gtk_menu_popup_at_rect(GTK_MENU(popup), gtk_widget_get_window(top->area), &at, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, gLastEvent);
    /* The menu is mapped and laid out where it shows once the toolkit has
     * popped it up, so a click held meanwhile finds its items at once where
     * the user saw them. */
    OpenPopup open{menu, owner, popup}, *outer = gPopup;
    gPopup = &open;
    if (gtk_widget_get_visible(popup)) iModal_Run(nested);
    gPopup = outer;
    gtk_widget_destroy(popup);
    return chosen;
}

/* ---- Boxes and dialogs ---- */

/* The first number from `low` to `high` for which `holds` answers true,
 * where it answers false below some number and true from it on; `high` + 1
 * where it never does. */
template <typename Holds>
int iSearch_First(int low, int high, Holds holds) {
    ++high;
    while (low < high) {
        int middle = low + (high - low) / 2;
        if (holds(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

/* The most lines, from 1 to `most`, for which `height` (of a number of
 * lines, growing with it) stays within `room`; 1 where none does. */
template <typename Height>
int iLines_Fitting(int most, int room, Height height) {
    return std::max(1, iSearch_First(1, std::max(1, most), [&](int lines) { return height(lines) > room; }) - 1);
}

/* A wrapped text shown in at most `lines` lines, the last of them
 * shortened in the middle (so a path keeps its start and its file name);
 * 0 shows it whole. */
void iText_Limit(GtkLabel *label, int lines) {
    gtk_label_set_ellipsize(label, lines > 0 ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_NONE);
    gtk_label_set_lines(label, lines > 0 ? lines : -1);
}

/* What a window manager puts around a window above and below its own, as
 * it does around the owner; none without one. */
int iFrame_Height(GtkWindow *owner) {
    GdkWindow *window = owner ? gtk_widget_get_window(GTK_WIDGET(owner)) : nullptr;
    if (!window) return 0;
    GdkRectangle frame{0, 0, 0, 0};
    gdk_window_get_frame_extents(window, &frame);
    return std::max(0, frame.height - gdk_window_get_height(window));
}

/* The height of a window as it would be shown. */
int iWindow_WantedHeight(GtkWidget *window) {
    GtkRequisition size;
    gtk_widget_get_preferred_size(window, nullptr, &size);
    return size.height;
}

/* A toolkit dialog shown modally until it answers (GTK_RESPONSE_NONE when
 * closed otherwise), as the toolkit's own run does it, but in the loop of
 * every window the program waits on the user in. */
struct DialogAnswer {
    Nested nested;
    gint answer = GTK_RESPONSE_NONE;
    bool destroyed = false;
};

void iDialog_Responded(GtkDialog *, gint answer, gpointer data) {
    DialogAnswer *run = static_cast<DialogAnswer *>(data);
    run->answer = answer;
    g_main_loop_quit(run->nested.loop);
}

void iDialog_Gone(GtkWidget *, gpointer data) { g_main_loop_quit(static_cast<DialogAnswer *>(data)->nested.loop); }

void iDialog_Destroyed(GtkWidget *, gpointer data) {
    DialogAnswer *run = static_cast<DialogAnswer *>(data);
    run->destroyed = true;
    g_main_loop_quit(run->nested.loop);
}

/* Escape or the window manager's close ends the run; the dialog stays for
 * its caller to destroy. */
gboolean iDialog_Closed(GtkWidget *, GdkEvent *, gpointer data) {
    g_main_loop_quit(static_cast<DialogAnswer *>(data)->nested.loop);
    return TRUE;
}

gint iDialog_Run(GtkDialog *dialog) {
    DialogAnswer run;
    g_object_ref(dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gulong handlers[] = {g_signal_connect(dialog, "response", G_CALLBACK(iDialog_Responded), &run),
                         g_signal_connect(dialog, "unmap", G_CALLBACK(iDialog_Gone), &run),
                         g_signal_connect(dialog, "delete-event", G_CALLBACK(iDialog_Closed), &run),
                         g_signal_connect(dialog, "destroy", G_CALLBACK(iDialog_Destroyed), &run)};
    gtk_widget_show(GTK_WIDGET(dialog));
    iModal_Run(run.nested);
    if (!run.destroyed)
        for (gulong handler : handlers) g_signal_handler_disconnect(dialog, handler);
    g_object_unref(dialog);
    return run.answer;
}

int iBox_Run(GtkWindow *owner, LPCSTR text, LPCSTR caption, UINT type);

/* Boxes raised inside the menu bar's handler, shown when it has returned. */
struct PendingBox {
    HWND owner;
    std::string text, caption;
    UINT type;
};
std::vector<PendingBox> gPendingBoxes;

gboolean iBoxes_ShowPending(gpointer) {
    std::vector<PendingBox> boxes;
    boxes.swap(gPendingBoxes);
    /* The menu that was opening closes: a box is not shown under it. */
    for (auto &entry : gTops)
        if (entry.second->menubar) gtk_menu_shell_cancel(GTK_MENU_SHELL(entry.second->menubar));
    for (const PendingBox &box : boxes)
        iBox_Run(iTop_Window(box.owner && IsWindow(box.owner) ? box.owner : nullptr), box.text.c_str(), box.caption.c_str(),
                 box.type);
    return G_SOURCE_REMOVE;
}

/* The answer of a box closed with its default button. */
int iBox_Default(UINT type) {
    switch (type & 0xF) {
        case MB_YESNO:
        case MB_YESNOCANCEL: return (type & MB_DEFBUTTON2) ? IDNO : IDYES;
        case MB_OKCANCEL: return (type & MB_DEFBUTTON2) ? IDCANCEL : IDOK;
        default: return IDOK;
    }
}

int iBackend_MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (gMenuBarHandling > 0) {
        /* The caller goes on as if the box's default button had closed it. */
        if (gPendingBoxes.empty()) g_idle_add(iBoxes_ShowPending, nullptr);
        gPendingBoxes.push_back(PendingBox{owner, text, caption, type});
        return iBox_Default(type);
    }
    return iBox_Run(iTop_Window(owner), text, caption, type);
}

/* A box's text wraps within the box's width wherever a line must break (a
 * path has no spaces). Where its lines would make the box taller than the
 * screen, the box grows wider, as little as holds the text whole and at
 * most as wide as the screen; where even that does not, it shows as many
 * lines as leave it room, shortened in the middle. */
void iBox_Fit(GtkWidget *box, GtkWindow *owner) {
    GtkWidget *area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
    GtkWidget *text =
        area ? iWidget_Find(area, [](GtkWidget *w) { return GTK_IS_LABEL(w) && gtk_widget_get_visible(w); }) : nullptr;
    if (!text) return;
    GtkLabel *label = GTK_LABEL(text);
    gtk_label_set_line_wrap(label, TRUE);
    gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
    LONG screenWidth = 0, screenHeight = 0;
    iBackend_ScreenSize(&screenWidth, &screenHeight);
    int room = (int)screenHeight - iFrame_Height(owner);
    auto wanted = [&](int characters, int lines) {
        gtk_label_set_max_width_chars(label, characters);
        iText_Limit(label, lines);
        GtkRequisition size;
        gtk_widget_get_preferred_size(box, nullptr, &size);
        return size;
    };
    int usual = std::max(1, gtk_label_get_max_width_chars(label));
    if (wanted(usual, 0).height <= room) return;
    int length = (int)strlen(gtk_label_get_text(label));
    int widest = std::max(usual, iSearch_First(usual, std::max(usual, length),
                                               [&](int characters) { return wanted(characters, 0).width > screenWidth; }) -
                                     1);
    int whole = iSearch_First(usual, widest, [&](int characters) { return wanted(characters, 0).height <= room; });
    if (whole <= widest) {
        wanted(whole, 0);
        return;
    }
    wanted(widest, iLines_Fitting(length, room, [&](int lines) { return wanted(widest, lines).height; }));
}

/* A box over the window that owns it: a top-level window of the program,
 * or a toolkit dialog that asks a question of its own. */
int iBox_Run(GtkWindow *owner, LPCSTR text, LPCSTR caption, UINT type) {
    GtkMessageType kind = GTK_MESSAGE_OTHER;
    switch (type & 0xF0) {
        case MB_ICONHAND: kind = GTK_MESSAGE_ERROR; break;
        case MB_ICONQUESTION: kind = GTK_MESSAGE_QUESTION; break;
        case MB_ICONEXCLAMATION: kind = GTK_MESSAGE_WARNING; break;
        case MB_ICONASTERISK: kind = GTK_MESSAGE_INFO; break;
    }
    GtkWidget *box = gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, kind, GTK_BUTTONS_NONE, "%s", text);
    gtk_window_set_title(GTK_WINDOW(box), caption);
    switch (type & 0xF) {
        case MB_OKCANCEL:
            gtk_dialog_add_buttons(GTK_DIALOG(box), "_OK", IDOK, "_Cancel", IDCANCEL, nullptr);
            break;
        case MB_YESNO: gtk_dialog_add_buttons(GTK_DIALOG(box), "_Yes", IDYES, "_No", IDNO, nullptr); break;
        case MB_YESNOCANCEL:
            gtk_dialog_add_buttons(GTK_DIALOG(box), "_Yes", IDYES, "_No", IDNO, "_Cancel", IDCANCEL, nullptr);
            break;
        default: gtk_dialog_add_buttons(GTK_DIALOG(box), "_OK", IDOK, nullptr); break;
    }
    iBox_Fit(box, owner);
    int answer = iDialog_Run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    if (answer > 0) return answer;
    /* Closed without a button: Cancel where there is one, else the only
     * button there is. */
    UINT buttons = type & 0xF;
    return buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL ? IDCANCEL : buttons == MB_YESNO ? IDNO : IDOK;
}

gboolean iFilter_Matches(const GtkFileFilterInfo *info, gpointer data) {
    return info->display_name && ZpDialog_PatternMatches(static_cast<const char *>(data), info->display_name);
}

/* A file dialog's size, large enough to show a folder's names at once.
 * The toolkit places the dialog over its owner at the size it has once
 * realized, so the size is given then; the chooser then takes a size of its
 * own as it maps (the one it saved, or most of the screen), so it is given
 * again once it has mapped. */
void iChooser_Size(GtkWidget *chooser, gpointer) {
    const int width = 760, height = 520;
    gtk_window_set_default_size(GTK_WINDOW(chooser), width, height);
    gtk_window_resize(GTK_WINDOW(chooser), width, height);
}

/* The file dialog's bar of the folders above the one shown gives each a
 * button as wide as its whole name, and asks for as much room as the
 * widest of them, those scrolled out of sight too: a folder named with a
 * couple of hundred characters anywhere above would make the dialog wider
 * than the screen, its own buttons past the edge. A name longer than
 * kFolderNameShown characters is shortened in the middle instead. */
const int kFolderNameShown = 32;

void iPathBar_Added(GtkContainer *, GtkWidget *button, gpointer) {
    GtkWidget *found = iWidget_Find(button, [](GtkWidget *w) { return GTK_IS_LABEL(w) != FALSE; });
    if (!found) return;
    GtkLabel *label = GTK_LABEL(found);
    int length = (int)g_utf8_strlen(gtk_label_get_text(label), -1);
    if (length <= kFolderNameShown) return;
    gtk_label_set_ellipsize(label, PANGO_ELLIPSIZE_MIDDLE);
    gtk_label_set_width_chars(label, kFolderNameShown);
}

/* Whether the user replaces the file at `path`, which is there: asked in a
 * box of the platform's, fitted to the screen as every box is, rather than
 * in the toolkit's own, which grows as wide as the path's folder and file
 * names unbroken, past the screen's edge with its buttons. */
bool iFile_Replaces(GtkWindow *chooser, const std::string &path) {
    std::string text = path + " already exists.\nDo you want to replace it?";
    return iBox_Run(chooser, text.c_str(), "Confirm Save As", MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

/* The file a name chosen names: with the default extension where its
 * last part has none. */
std::string iFile_Completed(const std::string &path, LPCSTR extension) {
    size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!extension || !*extension || base.empty() || base.find('.') != std::string::npos) return path;
    return path + "." + extension;
}

/* The toolkit asks about the name as typed; a name the extension completes
 * names another file, asked about once the dialog has answered. */
GtkFileChooserConfirmation iChooser_ConfirmReplace(GtkFileChooser *files, gpointer data) {
    const OPENFILENAMEA *record = static_cast<const OPENFILENAMEA *>(data);
    gchar *name = gtk_file_chooser_get_filename(files);
    std::string path = name ? name : "";
    g_free(name);
    bool replaces = iFile_Completed(path, record->lpstrDefExt) != path || iFile_Replaces(GTK_WINDOW(files), path);
    return replaces ? GTK_FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME : GTK_FILE_CHOOSER_CONFIRMATION_SELECT_AGAIN;
}

BOOL iBackend_FileDialog(OPENFILENAMEA *record, BOOL save, DWORD *error) {
    GtkWidget *chooser = gtk_file_chooser_dialog_new(
        save ? "Save As" : "Open", iTop_Window(record->hwndOwner),
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
        save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser *files = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_do_overwrite_confirmation(files, (record->Flags & OFN_OVERWRITEPROMPT) ? TRUE : FALSE);
    g_signal_connect(chooser, "confirm-overwrite", G_CALLBACK(iChooser_ConfirmReplace), record);
    gtk_file_chooser_set_local_only(files, TRUE);
    g_signal_connect_after(chooser, "realize", G_CALLBACK(iChooser_Size), nullptr);
    g_signal_connect_after(chooser, "map", G_CALLBACK(iChooser_Size), nullptr);
    if (GtkWidget *bar = iWidget_Find(chooser, [](GtkWidget *w) { return strcmp(G_OBJECT_TYPE_NAME(w), "GtkPathBar") == 0; }))
        g_signal_connect(bar, "add", G_CALLBACK(iPathBar_Added), nullptr);
    /* It starts in the folder the record names, else in the working folder. */
    const char *start = record->lpstrInitialDir && *record->lpstrInitialDir ? record->lpstrInitialDir : nullptr;
    if (!start || !gtk_file_chooser_set_current_folder(files, start)) {
        if (gchar *here = g_get_current_dir()) {
            gtk_file_chooser_set_current_folder(files, here);
            g_free(here);
        }
    }
    /* The filters, up to the list's first empty string; names match their
     * patterns in any case. */
    for (LPCSTR at = record->lpstrFilter; at && *at;) {
        LPCSTR name = at, patterns = name + strlen(name) + 1;
        if (!*patterns) break;
        GtkFileFilter *filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, name);
        gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_DISPLAY_NAME, iFilter_Matches, g_strdup(patterns), g_free);
        gtk_file_chooser_add_filter(files, filter);
        at = patterns + strlen(patterns) + 1;
    }
    BOOL chosen = FALSE;
    *error = 0;
    while (iDialog_Run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
        gchar *name = gtk_file_chooser_get_filename(files);
        std::string typed = name ? name : "";
        g_free(name);
        std::string path = iFile_Completed(typed, record->lpstrDefExt);
        /* The file the extension completes the name to is asked about
         * here; where it is not replaced, the dialog stays up for another
         * name. */
        if (save && path != typed && (record->Flags & OFN_OVERWRITEPROMPT) &&
            g_file_test(path.c_str(), G_FILE_TEST_EXISTS) && !iFile_Replaces(GTK_WINDOW(chooser), path))
            continue;
        if (path.empty()) {
            *error = CDERR_INITIALIZATION;
        } else if (path.size() + 1 > record->nMaxFile) {
            WORD needed = path.size() + 1 > 0xFFFF ? 0xFFFF : (WORD)(path.size() + 1);
            if (record->nMaxFile >= 2) memcpy(record->lpstrFile, &needed, sizeof needed);
            *error = FNERR_BUFFERTOOSMALL;
        } else {
            memcpy(record->lpstrFile, path.c_str(), path.size() + 1);
            size_t offset = path.rfind('/') + 1;
            record->nFileOffset = (WORD)(offset > 0xFFFF ? 0 : offset);
            size_t dot = path.rfind('.');
            record->nFileExtension = (WORD)(dot != std::string::npos && dot > offset && dot < 0xFFFF ? dot + 1 : 0);
            chosen = TRUE;
        }
        break;
    }
    gtk_widget_destroy(chooser);
    return chosen;
}

GdkRGBA iColor_Rgba(COLORREF color) {
    return GdkRGBA{(color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0, 1.0};
}

/* The toolkit's own editor of a new custom colour starts at a fixed red:
 * it takes the colour chosen instead, the record's at first. */
bool gColorSetting; /* the editor is being given the chosen colour */

gboolean iColor_EditorStart(gpointer data) {
    GObject *widget = static_cast<GObject *>(data);
    /* Shown again, the editor takes the colour of the swatch chosen. */
    gColorSetting = true;
    g_object_set(widget, "show-editor", TRUE, nullptr);
    gColorSetting = false;
    g_object_unref(widget);
    return G_SOURCE_REMOVE;
}

void iColor_EditorShown(GObject *widget, GParamSpec *, gpointer) {
    gboolean shown = FALSE;
    g_object_get(widget, "show-editor", &shown, nullptr);
    if (shown && !gColorSetting) g_idle_add_full(G_PRIORITY_HIGH_IDLE, iColor_EditorStart, g_object_ref(widget), nullptr);
}

BOOL iBackend_ChooseColor(CHOOSECOLORA *record, DWORD *error) {
    *error = 0;
    GtkWidget *chooser = gtk_color_chooser_dialog_new("Color", iTop_Window(record->hwndOwner));
    GtkColorChooser *colors = GTK_COLOR_CHOOSER(chooser);
    gtk_color_chooser_set_use_alpha(colors, FALSE);
    /* The toolkit's own palette, with the record's colour chosen in it (or
     * added as a custom one): a palette of the record's custom colours,
     * black until chosen, would take its place. */
    GdkRGBA start = iColor_Rgba(record->rgbResult);
    gtk_color_chooser_set_rgba(colors, &start);
    if (GtkWidget *widget = iWidget_Find(chooser, [](GtkWidget *w) { return GTK_IS_COLOR_CHOOSER_WIDGET(w) != FALSE; }))
        g_signal_connect(widget, "notify::show-editor", G_CALLBACK(iColor_EditorShown), nullptr);
    BOOL chosen = FALSE;
    if (iDialog_Run(GTK_DIALOG(chooser)) == GTK_RESPONSE_OK) {
        GdkRGBA rgba;
        gtk_color_chooser_get_rgba(colors, &rgba);
        auto byte = [](double c) { return (COLORREF)(c <= 0 ? 0 : c >= 1 ? 255 : (int)(c * 255.0 + 0.5)); };
        record->rgbResult = byte(rgba.red) | (byte(rgba.green) << 8) | (byte(rgba.blue) << 16);
        /* A colour chosen that is not among the custom ones joins them. */
        bool known = false;
        for (int i = 0; i < 16; ++i) known = known || record->lpCustColors[i] == record->rgbResult;
        if (!known) {
            memmove(record->lpCustColors + 1, record->lpCustColors, 15 * sizeof(COLORREF));
            record->lpCustColors[0] = record->rgbResult;
        }
        chosen = TRUE;
    }
    gtk_widget_destroy(chooser);
    return chosen;
}

struct DialogRun {
    HWND dialog;
    Nested *nested;
};

void iDialog_Check(DialogRun *run) {
    if (!IsWindow(run->dialog) || gHost->DialogEnded(run->dialog)) g_main_loop_quit(run->nested->loop);
}

void iDialog_Button(GtkButton *button, gpointer data) {
    DialogRun *run = static_cast<DialogRun *>(data);
    UINT id = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(button), "zp-id"));
    SendMessageA(run->dialog, WM_COMMAND, (WPARAM)(WORD)id, 0);
    iDialog_Check(run);
}

void iDialog_Response(GtkDialog *, gint, gpointer data) {
    DialogRun *run = static_cast<DialogRun *>(data);
    SendMessageA(run->dialog, WM_COMMAND, IDCANCEL, 0);
    iDialog_Check(run);
}

/* Escape or the window manager's close: the toolkit has answered Cancel
 * already; the dialog stays for its one owner, the run below, to destroy. */
gboolean iDialog_Delete(GtkWidget *, GdkEvent *, gpointer) { return TRUE; }

/* What a static text needs below its rectangle to be shown whole. Wrapped
 * within its width (at word breaks, which a path has after each folder, or
 * between characters where one word is wider than a line) it may be higher
 * than its rectangle and than the text unwrapped, which the rectangle is
 * taken to hold even where the toolkit's font is larger than the
 * template's. */
int iText_Overflow(GtkWidget *label, int width, int height) {
    int wrapped = 0, unwrapped = 0;
    /* The toolkit measures only what it shows. */
    gtk_widget_show(label);
    gtk_widget_get_preferred_height_for_width(label, width, &wrapped, nullptr);
    gtk_widget_get_preferred_height_for_width(label, G_MAXSHORT, &unwrapped, nullptr);
    return std::max(0, wrapped - std::max(height, unwrapped));
}

/* A wrapped text asks the dialog for the width of its text unwrapped,
 * which would make the dialog as wide as its longest path: it is bounded to
 * as many characters as its rectangle holds, counted as the toolkit counts
 * them, so it asks for no more than its rectangle. */
void iText_Bound(GtkLabel *label, int width) {
    PangoContext *context = gtk_widget_get_pango_context(GTK_WIDGET(label));
    PangoFontMetrics *metrics =
        pango_context_get_metrics(context, pango_context_get_font_description(context), pango_context_get_language(context));
    int character = std::max(pango_font_metrics_get_approximate_char_width(metrics),
                             pango_font_metrics_get_approximate_digit_width(metrics));
    pango_font_metrics_unref(metrics);
    if (character > 0) gtk_label_set_max_width_chars(label, std::max(1, width * PANGO_SCALE / character));
}

/* A control of a dialog, its rectangle in the dialog's terms. */
struct Placed {
    GtkWidget *control;
    RECT rect;
    bool frame;
    int overflow; /* of a text, what it needs below its rectangle */
};

/* Where each text that needs more lines than its rectangle has ends, and
 * how far what lies below it moves: as much as the text grew and what lay
 * above it moved. */
struct Pushes {
    std::vector<std::pair<LONG, int>> ends;
    explicit Pushes(const std::vector<Placed> &placed) {
        std::vector<const Placed *> growing;
        for (const Placed &p : placed)
            if (p.overflow > 0) growing.push_back(&p);
        std::sort(growing.begin(), growing.end(),
                  [](const Placed *a, const Placed *b) { return a->rect.top < b->rect.top; });
        /* A text below another is pushed by it, so the one above comes first. */
        for (const Placed *p : growing) ends.emplace_back(p->rect.bottom, Shift(p->rect.top) + p->overflow);
    }
    int Shift(LONG y) const {
        int moved = 0;
        for (const auto &end : ends)
            if (end.first <= y) moved = std::max(moved, end.second);
        return moved;
    }
};

/* Makes room for every text that needs more lines than its rectangle has:
 * what lies below such a text moves down by as much as the text grew and
 * what lay above it moved, a frame around it grows with it, and so does the
 * dialog. The controls are put where they come to lie. */
void iDialog_Lay(GtkWidget *layout, const std::vector<Placed> &placed, LONG width, LONG height) {
    Pushes pushes(placed);
    for (const Placed &p : placed) {
        LONG top = p.rect.top + pushes.Shift(p.rect.top);
        LONG bottom = p.frame ? p.rect.bottom + pushes.Shift(p.rect.bottom) : top + (p.rect.bottom - p.rect.top);
        gtk_widget_set_size_request(p.control, p.rect.right - p.rect.left, bottom - top);
        gtk_fixed_put(GTK_FIXED(layout), p.control, p.rect.left, top);
    }
    gtk_widget_set_size_request(layout, width, height + pushes.Shift(height));
}

/* The texts of a dialog that its wrapped lines would make taller than the
 * screen each show as many lines as leave it room, the same for all, and
 * are shortened in the middle: a box grows no taller than the screen, and
 * a text it can hold whole stays whole. `chrome` is what the window puts
 * around its controls. */
void iDialog_Fit(std::vector<Placed> &placed, LONG height, int chrome, int room) {
    std::vector<Placed *> growing;
    int most = 0;
    for (Placed &p : placed)
        if (p.overflow > 0 && GTK_IS_LABEL(p.control)) {
            growing.push_back(&p);
            most = std::max(most, (int)strlen(gtk_label_get_text(GTK_LABEL(p.control))));
        }
    auto wanted = [&](int lines) {
        for (Placed *p : growing) {
            if (lines > 0) iText_Limit(GTK_LABEL(p->control), lines);
            p->overflow = iText_Overflow(p->control, p->rect.right - p->rect.left, p->rect.bottom - p->rect.top);
        }
        return (int)height + Pushes(placed).Shift(height) + chrome;
    };
    if (growing.empty() || wanted(0) <= room) return;
    wanted(iLines_Fitting(most, room, wanted));
}

/* The dialog window's controls laid out where they lie, in a GTK dialog. */
void iBackend_RunDialog(HWND dialog) {
    GtkWidget *window = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(window), iWindow_Text(dialog).c_str());
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    if (GtkWindow *owner = iTop_Window(GetParent(dialog))) gtk_window_set_transient_for(GTK_WINDOW(window), owner);
    RECT box;
    GetWindowRect(dialog, &box);
    GtkWidget *layout = gtk_fixed_new();
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(window))), layout, TRUE, TRUE, 0);
    Nested nested;
    DialogRun run{dialog, &nested};
    std::vector<Placed> placed;
    for (HWND item = GetWindow(dialog, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT)) {
        char kind[16] = "";
        GetClassNameA(item, kind, sizeof kind);
        std::string text = iWindow_Text(item);
        DWORD style = (DWORD)GetWindowLongA(item, GWL_STYLE);
        RECT rect;
        GetWindowRect(item, &rect);
        GtkWidget *control;
        bool frame = false;
        int overflow = 0;
        if (g_ascii_strcasecmp(kind, "BUTTON") == 0) {
            control = gtk_button_new_with_mnemonic(iMenu_Label(text.c_str(), nullptr).c_str());
            g_object_set_data(G_OBJECT(control), "zp-id", GUINT_TO_POINTER((UINT)GetWindowLongA(item, GWL_ID)));
            g_signal_connect(control, "clicked", G_CALLBACK(iDialog_Button), &run);
            if (style & BS_DEFPUSHBUTTON) {
                gtk_widget_set_can_default(control, TRUE);
                gtk_window_set_default(GTK_WINDOW(window), control);
            }
        } else if ((style & 0xF) == SS_ICON) {
            /* The icon the static holds, as its module drew it; none shows
             * nothing. */
            GdkPixbuf *icon = iPicture_Pixbuf((HICON)SendMessageA(item, STM_GETICON, 0, 0));
            control = icon ? gtk_image_new_from_pixbuf(icon) : gtk_image_new();
            if (icon) g_object_unref(icon);
        } else if ((style & 0xF) == SS_BLACKFRAME) {
            control = gtk_frame_new(nullptr);
            frame = true;
        } else {
            /* A text is shown whole, however long: a path names the build
             * it comes from in its middle. */
            GtkLabel *label = GTK_LABEL(gtk_label_new(text.c_str()));
            bool right = (style & 0xF) == SS_RIGHT;
            gtk_label_set_xalign(label, right ? 1.0f : 0.0f);
            gtk_label_set_justify(label, right ? GTK_JUSTIFY_RIGHT : GTK_JUSTIFY_LEFT);
            gtk_label_set_line_wrap(label, TRUE);
            gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
            control = GTK_WIDGET(label);
            overflow = iText_Overflow(control, rect.right - rect.left, rect.bottom - rect.top);
            iText_Bound(label, rect.right - rect.left);
        }
        RECT inside{rect.left - box.left, rect.top - box.top, rect.right - box.left, rect.bottom - box.top};
        placed.push_back(Placed{control, inside, frame, overflow});
    }
    LONG screenWidth = 0, screenHeight = 0;
    iBackend_ScreenSize(&screenWidth, &screenHeight);
    LONG width = std::min(box.right - box.left, screenWidth), height = box.bottom - box.top;
    /* What the window puts around its controls, measured at the template's
     * size, and the frame a window manager adds. */
    gtk_widget_set_size_request(layout, width, height);
    gtk_widget_show_all(gtk_bin_get_child(GTK_BIN(window)));
    int chrome = iWindow_WantedHeight(window) - (int)height;
    int frame = iFrame_Height(iTop_Window(GetParent(dialog)));
    iDialog_Fit(placed, height, chrome, (int)screenHeight - frame);
    iDialog_Lay(layout, placed, width, height);
    g_signal_connect(window, "response", G_CALLBACK(iDialog_Response), &run);
    g_signal_connect(window, "delete-event", G_CALLBACK(iDialog_Delete), nullptr);
    gtk_widget_show_all(window);
    /* Where the program placed it, grown about the middle of the place it
     * was given where its texts make it taller (a box the program centred
     * over its owner stays centred), and moved back inside the screen where
     * it grew past an edge. */
    GtkRequisition size;
    gtk_widget_get_preferred_size(window, nullptr, &size);
    int x = (int)box.left - (size.width - (int)(box.right - box.left)) / 2;
    int y = (int)box.top - (size.height - (int)(box.bottom - box.top)) / 2;
    x = std::max(0, std::min(x, (int)screenWidth - size.width));
    y = std::max(0, std::min(y, (int)screenHeight - frame - size.height));
    gtk_window_move(GTK_WINDOW(window), x, y);
    iDialog_Check(&run);
    if (IsWindow(dialog) && !gHost->DialogEnded(dialog)) iModal_Run(nested);
    gtk_widget_destroy(window);
}

/* The displays the toolkit tried, as the environment names them. */
std::string iDisplay_Tried(void) {
    const gchar *x = g_getenv("DISPLAY"), *wayland = g_getenv("WAYLAND_DISPLAY");
    std::string tried;
    if (x && *x) tried = std::string("the X display \"") + x + "\"";
    if (wayland && *wayland)
        tried += std::string(tried.empty() ? "the" : " nor the") + " Wayland display \"" + wayland + "\"";
    if (tried.empty()) return "no display is named (DISPLAY is not set)";
    return tried + " did not open" + (x && *x ? "" : " (DISPLAY is not set)");
}

}  // namespace
}  // namespace gtkdisplay

using namespace gtkdisplay;

extern "C" ZP_API BOOL ZpDisplayGtk_Open(const ZpDisplayHost *host, ZpDisplayBackend *backend, char *reason,
                                         size_t reasonSize) {
    GError *error = nullptr;
    int argc = 0;
    char **argv = nullptr;
    if (!gtk_init_with_args(&argc, &argv, nullptr, nullptr, nullptr, &error)) {
        /* Given no arguments, the toolkit fails only when no display
         * opens; its own words name none. */
        snprintf(reason, reasonSize, "%s", iDisplay_Tried().c_str());
        if (error) g_error_free(error);
        return FALSE;
    }
    gHost = host;
    gdk_event_handler_set(iEvent_Handle, nullptr, nullptr);
    iClipboard_Open(gdk_display_get_default());
    iDrop_Open(gdk_display_get_default());
    *backend = ZpDisplayBackend{
        iBackend_WindowCreated, iBackend_WindowDestroyed, iBackend_WindowShown,    iBackend_WindowPlaced,
        iBackend_WindowTitled,  iBackend_WindowDamaged,   iBackend_Wait,           iBackend_CursorChanged,
        iBackend_CaptureChanged, iBackend_ScreenSize,     iBackend_TrackPopupMenu, iBackend_MessageBox,
        iBackend_FileDialog,    iBackend_ChooseColor,     iBackend_RunDialog,      iBackend_ClipboardOffer,
        iBackend_ClipboardFormats, iBackend_ClipboardFetch, iBackend_WindowUpdated,
    };
    return TRUE;
}
