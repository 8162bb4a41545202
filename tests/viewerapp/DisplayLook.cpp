/*
 * The display tests' shared pieces: commands, the clock, the toolkit's
 * widgets in this process, and vgview run here with a look from its loop.
 */
#include "DisplayLook.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

// Only standard output is read, and the exit status is dropped, so a command that can't be started
// gives the same empty string as one that prints nothing. Every trailing newline and carriage
// return goes: "a\r\n\n" comes back as "a".
std::string Output(const std::string &command) {
    std::string text;
    if (FILE *p = popen(command.c_str(), "r")) {
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, p)) > 0) text.append(chunk, n);
        pclose(p);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

bool Sh(const std::string &command) { return system(command.c_str()) == 0; }

std::string Quoted(const std::string &text) { return "'" + text + "'"; }

// Monotonic, so a change of the wall clock can't stretch or cut a wait; only differences between
// two calls mean anything.
double Now() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + t.tv_nsec / 1e9;
}

void Iterate(const std::function<bool()> &done, double seconds) {
    // FALSE keeps an iteration from blocking, so the deadline is noticed even when no event
    // arrives. Nothing is returned: a caller that must know whether `done` held has to check for
    // itself.
    for (double end = Now() + seconds; Now() < end && !done();) g_main_context_iteration(nullptr, FALSE);
}

// Depth first, a widget before its children, so an outer match wins over one nested in it.
GtkWidget *FindWidget(GtkWidget *widget, const std::function<bool(GtkWidget *)> &match) {
    if (match(widget)) return widget;
    GtkWidget *found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList *children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList *c = children; c && !found; c = c->next) found = FindWidget(GTK_WIDGET(c->data), match);
        // Frees the list alone; the widgets still belong to their container.
        g_list_free(children);
    }
    return found;
}

std::vector<GtkWidget *> FindWidgets(GtkWidget *top, const std::function<bool(GtkWidget *)> &match) {
    std::vector<GtkWidget *> found;
    // Answering false for every widget keeps FindWidget from stopping, so it walks the whole tree
    // while the matches are collected on the side.
    FindWidget(top, [&](GtkWidget *w) {
        if (match(w)) found.push_back(w);
        return false;
    });
    return found;
}

GtkWidget *FindTopLevel(const std::function<bool(GtkWidget *)> &match) {
    GtkWidget *found = nullptr;
    GList *tops = gtk_window_list_toplevels();
    for (GList *t = tops; t && !found; t = t->next)
        if (gtk_widget_get_visible(GTK_WIDGET(t->data)) && match(GTK_WIDGET(t->data))) found = GTK_WIDGET(t->data);
    g_list_free(tops);
    return found;
}

namespace {

/* A look at the program from its message loop: a timer of the toolkit's
 * posts it, which may come while the program still starts (painting its
 * window onto the screen runs the toolkit's loop), and the look runs as the
 * program takes the message from its queue. */
struct LookRun {
    static const UINT kMessage = WM_USER + 1;
    std::function<void()> *look;
    WNDPROC own;
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static gboolean Post(gpointer);
};
LookRun *gLookRun;

LRESULT LookRun::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kMessage) return CallWindowProcA(gLookRun->own, window, message, wParam, lParam);
    // The window's own procedure goes back first, so messages handled while the look runs reach it
    // directly.
    SetWindowLongPtrA(window, GWL_WNDPROC, (LONG_PTR)gLookRun->own);
    (*gLookRun->look)();
    // The look may have closed the window already. The command is posted, not sent, so this
    // procedure returns before the close is handled.
    if (vaApp.mainWindow) PostMessageA(vaApp.mainWindow, WM_COMMAND, kVaCmdClose, 0);
    return 0;
}

gboolean LookRun::Post(gpointer) {
    if (!vaApp.mainWindow) return G_SOURCE_CONTINUE;
    // The procedure must be in place before the message is posted, or the program's own would
    // receive it.
    gLookRun->own = (WNDPROC)SetWindowLongPtrA(vaApp.mainWindow, GWL_WNDPROC, (LONG_PTR)Procedure);
    PostMessageA(vaApp.mainWindow, kMessage, 0, 0);
    return G_SOURCE_REMOVE;
}

}  // namespace

void DisplayApp::SetUp() {
    AppTest::SetUp();
    ASSERT_TRUE(getenv("DISPLAY")) << "the display tests run under xvfb-run";
    char reason[512] = "";
    ASSERT_TRUE(ZpDisplay_Open(reason, sizeof reason)) << reason;
}

void DisplayApp::TearDown() {
    PostQuitMessage(0);
    AppTest::TearDown();
}

int DisplayApp::RunLooking(std::function<void()> look) { return RunLooking(std::move(look), BoxScene()); }

int DisplayApp::RunLooking(std::function<void()> look, const std::string &commandLine) {
    // `run` and `look` live in this frame, and the timer and procedure reach them through
    // gLookRun, which therefore holds only while Run is under way.
    LookRun run{&look, nullptr};
    gLookRun = &run;
    g_timeout_add(500, LookRun::Post, nullptr);
    int code = AppTest::Run(commandLine);
    gLookRun = nullptr;
    return code;
}

GtkWidget *DisplayApp::MainWindow() {
    GtkWidget *top = nullptr;
    Iterate([&] { return (top = FindTopLevel([](GtkWidget *w) {
                              return GTK_IS_WINDOW(w) && g_str_has_prefix(gtk_window_get_title(GTK_WINDOW(w)), "box.vgsc");
                          })) != nullptr && gtk_widget_get_mapped(top); },
            5);
    return top;
}
