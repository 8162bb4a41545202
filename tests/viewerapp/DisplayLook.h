/*
 * What the display tests share: shell commands and the clock, the toolkit's
 * loop run in the test's own process until a condition holds, its widgets
 * found by what they are, and vgview run in the test's process on the
 * display with a look at it from its message loop.
 */
#ifndef VA_TEST_DISPLAY_LOOK_H
#define VA_TEST_DISPLAY_LOOK_H

#include "AppFixture.h"

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

/* What a command prints, its trailing newline taken off. */
std::string Output(const std::string &command);
/* Runs a shell command; whether it succeeded. */
bool Sh(const std::string &command);
std::string Quoted(const std::string &text);
double Now();

/* Runs the toolkit's loop until `done` holds or the time is up. */
void Iterate(const std::function<bool()> &done, double seconds);
GtkWidget *FindWidget(GtkWidget *widget, const std::function<bool(GtkWidget *)> &match);
std::vector<GtkWidget *> FindWidgets(GtkWidget *top, const std::function<bool(GtkWidget *)> &match);
/* The first visible top-level window that matches. */
GtkWidget *FindTopLevel(const std::function<bool(GtkWidget *)> &match);

/* vgview in this process on the display, the strip given all six buttons. */
class DisplayApp : public AppTest {
protected:
    void SetUp() override;
    /* The queue drained at the end would wait on the display for good. */
    void TearDown() override;
    /* Runs the program on the command line (a box scene when none is
     * given), `look` from its message loop once it waits there, and the
     * main window is closed after it. Answers the exit code. */
    int RunLooking(std::function<void()> look);
    int RunLooking(std::function<void()> look, const std::string &commandLine);
    /* The program's main window once the display has mapped it, or none. */
    static GtkWidget *MainWindow();
};

#endif
