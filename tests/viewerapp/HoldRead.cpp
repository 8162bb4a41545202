/*
 * Preloaded into vgview by the display tests: a read of the file named by
 * VG_TEST_HOLD_READ waits until a file named by VG_TEST_HOLD_UNTIL exists,
 * so the program is busy in its read, its other threads running and its
 * input unread, for as long as a test needs, however fast the machine. The
 * first read that waits makes a file of the second name with ".waiting"
 * added, for the test to know the read is under way.
 */
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<bool> gReleased{false};

/* Whether the descriptor reads the file held. */
bool iHeld(int fd) {
    const char *held = getenv("VG_TEST_HOLD_READ");
    if (!held || !*held) return false;
    char link[64], path[PATH_MAX + 1];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = readlink(link, path, PATH_MAX);
    if (length <= 0) return false;
    path[length] = '\0';
    char resolved[PATH_MAX];
    return strcmp(path, realpath(held, resolved) ? resolved : held) == 0;
}

void iWait(void) {
    const char *until = getenv("VG_TEST_HOLD_UNTIL");
    if (!until || !*until) return;
    char waiting[PATH_MAX + 16];
    snprintf(waiting, sizeof waiting, "%s.waiting", until);
    int marker = open(waiting, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (marker >= 0) close(marker);
    const struct timespec pause = {0, 10 * 1000 * 1000};
    while (access(until, F_OK) != 0) nanosleep(&pause, nullptr);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) ssize_t read(int fd, void *buffer, size_t count) {
    using Read = ssize_t (*)(int, void *, size_t);
    static Read real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
    if (!gReleased.load() && iHeld(fd)) {
        iWait();
        gReleased = true;
    }
    return real(fd, buffer, count);
}
