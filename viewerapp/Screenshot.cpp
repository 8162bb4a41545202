/*
 * vgscreenshot: saves what an X display shows of a window (by its window
 * id, as xdotool finds it) as a PNG file, for scripts/run and the display
 * tests.
 */
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s window-id file.png\n", argv[0]);
        return 2;
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        fprintf(stderr, "%s: cannot open a display\n", argv[0]);
        return 1;
    }
    GdkDisplay *display = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(display)) {
        fprintf(stderr, "%s: the display is not an X display\n", argv[0]);
        return 1;
    }
    Window id = (Window)strtoul(argv[1], nullptr, 0);
    GdkWindow *window = gdk_x11_window_foreign_new_for_display(display, id);
    if (!window) {
        fprintf(stderr, "%s: no window %s\n", argv[0], argv[1]);
        return 1;
    }
    GdkPixbuf *pixels =
        gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
    GError *error = nullptr;
    bool saved = pixels && gdk_pixbuf_save(pixels, argv[2], "png", &error, nullptr);
    if (!saved) fprintf(stderr, "%s: %s\n", argv[0], error ? error->message : "the window cannot be read");
    if (error) g_error_free(error);
    if (pixels) g_object_unref(pixels);
    g_object_unref(window);
    return saved ? 0 : 1;
}
