/*
 * A rotation drag in vgview on an X display (run under xvfb-run): a sphere
 * of 100,000 triangles, the pointer pressed and moved a hundred times a
 * second for a second through XTest, and the frames the window shows
 * counted as the X server reports its damage. Reports the frames a second
 * during the drag and how long after the release the last frame came.
 */
#include "VG3D.h"
#include "SphereMesh.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <benchmark/benchmark.h>

#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

double Now() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + t.tv_nsec / 1e9;
}

bool WriteScene(const char *path) {
    if (VgInitialize() != kVgSuccess) return false;
    bool written = WriteSphereScene(path, 200, 250);
    VgExit();
    return written;
}

std::string Output(const std::string &command) {
    std::string text;
    if (FILE *p = popen(command.c_str(), "r")) {
        char chunk[256];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, p)) > 0) text.append(chunk, n);
        pclose(p);
    }
    return text;
}

/* The damage reports of the window: their times, a frame being the reports
 * that come within 3 ms of each other. */
struct Frames {
    Display *display;
    int event;
    std::vector<double> times;
    void Read() {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type != event + XDamageNotify) continue;
            double t = Now();
            if (times.empty() || t - times.back() > 0.003) times.push_back(t);
            else times.back() = t;
        }
    }
    int Between(double from, double to) const {
        int n = 0;
        for (double t : times) n += t >= from && t <= to;
        return n;
    }
};

void BM_RotationDragOn100kTriangles(benchmark::State &state) {
    Display *display = getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
    if (!display) {
        state.SkipWithError("runs on an X display: xvfb-run -a -s '-screen 0 1280x1024x24 -noreset' DragBench");
        return;
    }
    const char *scene = "/tmp/vg-drag-bench.vgsc";
    if (!WriteScene(scene)) {
        state.SkipWithError("the scene cannot be written");
        return;
    }
    pid_t viewer = fork();
    if (viewer == 0) {
        execl(VG_VGVIEW, VG_VGVIEW, scene, (char *)nullptr);
        _exit(127);
    }
    unsigned long id = strtoul(Output("xdotool search --sync --onlyvisible --name vg-drag-bench | head -1").c_str(),
                               nullptr, 10);
    int event = 0, error = 0;
    if (!id || !XDamageQueryExtension(display, &event, &error)) {
        state.SkipWithError("no window, or no damage extension");
        kill(viewer, SIGKILL);
        waitpid(viewer, nullptr, 0);
        return;
    }
    Window window = (Window)id, child;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    int x0 = 0, y0 = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width / 2,
                          attributes.height / 2 - 20, &x0, &y0, &child);
    Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
    Frames frames{display, event, {}};
    usleep(1500000); /* the first pictures drawn */
    double fps = 0, idle = 0;
    int drawn = 0;
    for (auto _ : state) {
        XTestFakeMotionEvent(display, -1, x0 + 60, y0, 0);
        XFlush(display);
        usleep(300000);
        frames.Read();
        XTestFakeButtonEvent(display, 1, True, 0);
        XFlush(display);
        double start = Now();
        /* A hundred motions in a second around a circle of 60 pixels. */
        for (int i = 1; i <= 100; ++i) {
            double a = 2 * M_PI * i / 100;
            XTestFakeMotionEvent(display, -1, x0 + (int)lround(60 * cos(a)), y0 + (int)lround(60 * sin(a)), 0);
            XFlush(display);
            while (Now() < start + 0.01 * i) {
                frames.Read();
                usleep(500);
            }
        }
        XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
        double release = Now();
        while (Now() < release + 2.0) {
            frames.Read();
            usleep(500);
        }
        drawn = frames.Between(start, release);
        fps = drawn / (release - start);
        double last = frames.times.empty() ? release : frames.times.back();
        idle = last > release ? last - release : 0;
        state.SetIterationTime(release - start);
    }
    state.counters["frames_per_s"] = fps;
    state.counters["frames"] = drawn;
    state.counters["last_frame_after_release_ms"] = idle * 1000;
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    kill(viewer, SIGTERM);
    waitpid(viewer, nullptr, 0);
    unlink(scene);
}
BENCHMARK(BM_RotationDragOn100kTriangles)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
