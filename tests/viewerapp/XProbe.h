/*
 * What the display tests ask of the X server itself, beside the toolkit: a
 * program holding the clipboard that never answers a request for it, a
 * window closed as the window manager closes it, and the cursor the
 * pointer shows, as a picture to compare with the desktop's
 * cursor of a name.
 */
#ifndef VA_TEST_X_PROBE_H
#define VA_TEST_X_PROBE_H

#include <stdint.h>
#include <vector>

/* Takes the clipboard on a connection of its own and reads no event after,
 * so every request for the clipboard goes unanswered while it lives. */
class SilentClipboardOwner {
public:
    SilentClipboardOwner();
    ~SilentClipboardOwner();
    SilentClipboardOwner(const SilentClipboardOwner &) = delete;
    SilentClipboardOwner &operator=(const SilentClipboardOwner &) = delete;
    bool Owns() const;

private:
    void *display;
    unsigned long window;
};

/* Asks a window to close as a window manager does when the user closes
 * it: WM_DELETE_WINDOW among its protocols. Whether the message went. */
bool CloseAsTheWindowManager(unsigned long window);

struct CursorPicture {
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<uint32_t> pixels; /* ARGB */
    bool operator==(const CursorPicture &other) const {
        return width == other.width && height == other.height && hotX == other.hotX && hotY == other.hotY &&
               pixels == other.pixels;
    }
    bool operator!=(const CursorPicture &other) const { return !(*this == other); }
};

/* The cursor the pointer shows now; empty when the server cannot tell. */
CursorPicture ShownCursor();
/* The pictures of the cursor the toolkit makes for the name ("wait",
 * "default"), as the pointer shows it for a while over a window of the
 * test's own in the screen's bottom right corner: one picture, or each
 * frame of an animated cursor (the wait cursor of a theme). */
std::vector<CursorPicture> NamedCursor(const char *name);

#endif
