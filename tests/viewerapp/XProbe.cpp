/*
 * The display tests' own look at the X server: the silent clipboard owner,
 * the window manager's close and the pointer's cursor read through XFixes.
 */
#include "XProbe.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <unistd.h>

// Talks to the X server through plain Xlib calls. The constructor gives CLIPBOARD to an unmapped
// window on a private connection, which Owns queries and the destructor closes, ending the
// ownership. The close request and ShownCursor each open a connection for one call and close it
// again. NamedCursor works on GDK's connection instead: it puts its cursor on a temporary window,
// moves the pointer there and samples it with the reader ShownCursor uses, so both yield
// comparable pictures.
SilentClipboardOwner::SilentClipboardOwner() : display(XOpenDisplay(nullptr)), window(0) {
    Display *x = static_cast<Display *>(display);
    if (!x) return;
    window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(x, XInternAtom(x, "CLIPBOARD", False), window, CurrentTime);
    // Xlib buffers requests, and no event loop follows to flush them, so without this round trip
    // the claim might not reach the server.
    XSync(x, False);
}

SilentClipboardOwner::~SilentClipboardOwner() {
    if (display) XCloseDisplay(static_cast<Display *>(display));
}

// Asks the server afresh, so the answer turns false once another client takes the selection. The
// window test matters because XGetSelectionOwner returns None, which is 0, when nobody owns it.
bool SilentClipboardOwner::Owns() const {
    Display *x = static_cast<Display *>(display);
    return x && window && XGetSelectionOwner(x, XInternAtom(x, "CLIPBOARD", False)) == window;
}

bool CloseAsTheWindowManager(unsigned long window) {
    Display *x = XOpenDisplay(nullptr);
    if (!x) return false;
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = (long)XInternAtom(x, "WM_DELETE_WINDOW", False);
    message.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers to the client that created the window.
    bool sent = XSendEvent(x, window, False, NoEventMask, &message) != 0;
    XSync(x, False);
    XCloseDisplay(x);
    return sent;
}

namespace {

CursorPicture iCursor_Read(Display *x) {
    CursorPicture picture;
    int event = 0, error = 0, major = 2, minor = 0;
    // XFixes expects the version exchange before its other requests on a connection. Failure
    // returns the default picture, whose empty pixels mean "unknown".
    if (!XFixesQueryExtension(x, &event, &error) || !XFixesQueryVersion(x, &major, &minor)) return picture;
    XFixesCursorImage *image = XFixesGetCursorImage(x);
    if (!image) return picture;
    picture.width = image->width;
    picture.height = image->height;
    picture.hotX = image->xhot;
    picture.hotY = image->yhot;
    // XFixes stores each pixel in an unsigned long, 64 bits wide on many systems, so pixels are
    // narrowed one by one instead of block-copied.
    for (int i = 0; i < image->width * image->height; ++i) picture.pixels.push_back((uint32_t)image->pixels[i]);

    XFree(image);
    return picture;
}

}  // namespace

CursorPicture ShownCursor() {
    CursorPicture picture;
    if (Display *x = XOpenDisplay(nullptr)) {
        picture = iCursor_Read(x);
        XCloseDisplay(x);
    }
    return picture;
}

std::vector<CursorPicture> NamedCursor(const char *name) {
    std::vector<CursorPicture> pictures;
    if (!gdk_init_check(nullptr, nullptr)) return pictures;
    GdkDisplay *display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display)) return pictures;
    GdkCursor *cursor = gdk_cursor_new_from_name(display, name);
    if (!cursor) return pictures;
    Display *x = gdk_x11_display_get_xdisplay(display);
    int screenWidth = DisplayWidth(x, DefaultScreen(x)), screenHeight = DisplayHeight(x, DefaultScreen(x));
    XSetWindowAttributes attributes{};
    // Keeps the window manager from placing or decorating the window.
    attributes.override_redirect = True;
    attributes.cursor = gdk_x11_cursor_get_xcursor(cursor);
    Window window = XCreateWindow(x, DefaultRootWindow(x), screenWidth - 40, screenHeight - 40, 40, 40, 0,
                                  CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWCursor, &attributes);
    XMapRaised(x, window);
    XSync(x, False);
    // On a 1920x1080 screen the window starts at 1880,1040 and the pointer lands at its middle,
    // 1900,1060.
    XWarpPointer(x, None, window, 0, 0, 0, 0, 20, 20);
    XSync(x, False);
    usleep(100000);
    /* Long enough for every frame of an animation to come round. */
    for (int i = 0; i < 300; ++i, usleep(5000)) {
        CursorPicture picture = iCursor_Read(x);
        if (!picture.pixels.empty() && std::find(pictures.begin(), pictures.end(), picture) == pictures.end())
            pictures.push_back(picture);
    }
    XDestroyWindow(x, window);
    XSync(x, False);
    g_object_unref(cursor);
    return pictures;
}
