/*
 * A GTK window that offers a file to drag, as a file manager would: the
 * display tests drag it onto vgview.
 */
#include <gtk/gtk.h>

#include <stdio.h>

namespace {

// Shows a small window whose event box is a drag source, and answers a drop target's request with
// a one-item list holding the URI made in main.
void iDrag_Data(GtkWidget *, GdkDragContext *, GtkSelectionData *selection, guint, guint, gpointer data) {
    gchar *uris[] = {static_cast<gchar *>(data), nullptr};
    gtk_selection_data_set_uris(selection, uris);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2 || !gtk_init_check(&argc, &argv)) {
        fprintf(stderr, "usage: vgdragsource file (on a display)\n");
        return 2;
    }
    // The path must be absolute: a relative one gives null here, and the program exits with 2 and
    // no message.
    gchar *uri = g_filename_to_uri(argv[1], nullptr, nullptr);
    if (!uri) return 2;
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "drag source");
    gtk_window_set_default_size(GTK_WINDOW(window), 120, 80);
    gtk_window_move(GTK_WINDOW(window), 600, 100);
    // A label has no window of its own to receive button presses, so the box takes the drag.
    GtkWidget *box = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_container_add(GTK_CONTAINER(box), gtk_label_new("drag me"));
    static const GtkTargetEntry kUris[] = {{const_cast<gchar *>("text/uri-list"), 0, 0}};
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, kUris, 1, GDK_ACTION_COPY);
    g_signal_connect(box, "drag-data-get", G_CALLBACK(iDrag_Data), uri);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    // The drag handler uses this same string, so it must last until the main loop ends.
    g_free(uri);
    return 0;
}
