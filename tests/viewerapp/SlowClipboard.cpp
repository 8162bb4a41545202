/*
 * A program that holds the clipboard as a busy one does: it offers one
 * format, the bytes of a file, and answers each request for its formats or
 * its data only after a pause (the data after a pause of their own when
 * one is given, never for "never"; for "die" it begins to send them in
 * parts and ends before the first part, as a program that dies in the
 * middle of its answer). It says "owned" on its standard output once the
 * clipboard is its own, and ends when another program takes it. The
 * display tests paste from it.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <unistd.h>

namespace {

std::string iFile_Read(const char *path) {
    std::string bytes;
    if (FILE *f = fopen(path, "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
        fclose(f);
    }
    return bytes;
}

/* The answer to one request: its property set, or refused. */
void iRequest_Answer(Display *x, const XSelectionRequestEvent &request, Atom format, const std::string &bytes) {
    Atom targets = XInternAtom(x, "TARGETS", False);
    /* A requestor of old names no property: the target is the property. */
    Atom property = request.property != None ? request.property : request.target;
    if (request.target == targets) {
        Atom offered[] = {targets, format};
        XChangeProperty(x, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(offered), 2);
    } else if (request.target == format) {
        XChangeProperty(x, request.requestor, property, format, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(bytes.data()), (int)bytes.size());
    } else {
        property = None;
    }
    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.requestor = request.requestor;
    notify.xselection.selection = request.selection;
    notify.xselection.target = request.target;
    notify.xselection.property = property;
    notify.xselection.time = request.time;
    XSendEvent(x, request.requestor, False, NoEventMask, &notify);
    XFlush(x);
}

/* The start of an answer in parts: the size the parts will come to. */
void iRequest_BeginInParts(Display *x, const XSelectionRequestEvent &request, const std::string &bytes) {
    Atom property = request.property != None ? request.property : request.target;
    long size = (long)bytes.size();
    XChangeProperty(x, request.requestor, property, XInternAtom(x, "INCR", False), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&size), 1);
    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.requestor = request.requestor;
    notify.xselection.selection = request.selection;
    notify.xselection.target = request.target;
    notify.xselection.property = property;
    notify.xselection.time = request.time;
    XSendEvent(x, request.requestor, False, NoEventMask, &notify);
    XFlush(x);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4 && argc != 5) {
        fprintf(stderr, "usage: vgslowclipboard format file pause-in-milliseconds [data-pause-in-milliseconds|never|die]\n");
        return 2;
    }
    Display *x = XOpenDisplay(nullptr);
    if (!x) return 1;
    Atom format = XInternAtom(x, argv[1], False), clipboard = XInternAtom(x, "CLIPBOARD", False);
    std::string bytes = iFile_Read(argv[2]);
    useconds_t pause = (useconds_t)atoi(argv[3]) * 1000;
    bool dataNever = argc == 5 && strcmp(argv[4], "never") == 0;
    bool dataDies = argc == 5 && strcmp(argv[4], "die") == 0;
    useconds_t dataPause = argc == 5 && !dataNever && !dataDies ? (useconds_t)atoi(argv[4]) * 1000 : pause;
    Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(x, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(x, clipboard) != window) return 1;
    printf("owned\n");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(x, &event);
        if (event.type == SelectionClear) break;
        if (event.type != SelectionRequest) continue;
        bool data = event.xselectionrequest.target == format;
        if (data && dataNever) continue;
        usleep(data ? dataPause : pause);
        if (data && dataDies) {
            iRequest_BeginInParts(x, event.xselectionrequest, bytes);
            usleep(200000);
            return 3;
        }
        iRequest_Answer(x, event.xselectionrequest, format, bytes);
    }
    XCloseDisplay(x);
    return 0;
}
