/*
 * What the display tests that run vgview in a process of its own share:
 * programs started and waited for, windows found by name, a window's
 * picture and its client area, keys typed, menus chosen from, the cursor
 * and the time to answer a click; the fixture that starts vgview.
 */
#ifndef VA_TEST_DISPLAY_PROCESS_H
#define VA_TEST_DISPLAY_PROCESS_H

#include "AppFixture.h"
#include "DisplayLook.h"
#include "XProbe.h"

#include <algorithm>
#include <functional>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <vector>

/* A file of the test's own in the folder the tests run in, which outlives
 * the test (the test's own folder goes with it): a screenshot a failure
 * names. */
std::string Kept(const std::string &name);

/* The client size vgview's main window starts with. */
const int kClientWidth = 400, kClientHeight = 450;

/* Starts a program with its arguments, its output into a log, with the
 * environment's variables and those given ("NAME=value"). */
pid_t Launch(const std::string &program, const std::vector<std::string> &arguments, const std::string &log,
             const std::vector<std::string> &environment = {});

/* The exit code, or -1 when it has not ended in time (it is then killed). */
int WaitExit(pid_t pid, double seconds = 10);

/* The windows whose name matches, as xdotool finds them. */
std::vector<std::string> Windows(const std::string &name);

/* A loaded machine can hold a program's first window back for a long
 * while; the wait costs nothing when the window comes. */
std::string WaitWindow(const std::string &name, size_t count = 1, double seconds = 45);

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; /* 0x00RRGGBB */
};

/* A window's picture as vgscreenshot saves it into `file`; empty when
 * it cannot. */
Picture Shot(const std::string &window, const std::string &file);

/* The client area of `width` x `height` pixels: the picture's bottom rows,
 * below the menu bar; empty when the picture is not that wide. */
std::vector<uint32_t> Client(const Picture &picture, int width, int height);

/* The client area of `width` x `height` pixels once the window shows it
 * settled (two looks a moment apart the same) and other than `from`, where
 * that is given: the picture the program has drawn for what it was last
 * given. Empty when it does not within `seconds`. */
std::vector<uint32_t> SettledClient(const std::string &window, int width, int height, const std::string &file,
                                    const std::vector<uint32_t> &from = {}, double seconds = 10);

/* A window's size on the display, "WIDTHxHEIGHT". */
std::string WindowSize(const std::string &window);

/* A window's size once it has stayed the same for half a second (a dialog
 * the toolkit sizes as it maps, and the backend again after); its size
 * then when it has not within `seconds`. */
std::string SettledSize(const std::string &window, double seconds = 10);

/* The menu bar's height, of a main window at its first size. */
int MenuBarHeight(const std::string &window);

/* Keys typed into whatever window the pointer is over, as X gives them. */
void Keys(const std::string &window, const std::string &keys);

/* The program's windows on the display, its menus among them. */
size_t ShownWindows(pid_t program);

/* Waits for the menu that keys just typed open, chooses from it with the
 * keys `choose` and waits for it to close: whether it both opened and
 * closed, the program showing `alone` windows without it. */
bool ChooseFromMenu(pid_t program, size_t alone, const char *choose);

/* Whether the pointer shows one of `cursors` within `seconds`. */
bool CursorShownWithin(const std::vector<CursorPicture> &cursors, double seconds);

/* Clicks File on the menu bar of `window`, `top` pixels tall, and answers
 * how many seconds passed until `answered` held, or 0 if it did not
 * within 10 s. */
double SecondsToAnswerAClickOnFile(const std::string &window, int top, const std::function<bool()> &answered);

/* vgview started in processes of its own on the test's display, each with
 * a log; what a failure needs is printed, and what is left is killed. */
class Display : public AppTest {
public:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(getenv("DISPLAY")) << "the display tests run under xvfb-run";
    }
    void TearDown() override {
        /* What a failure needs to be read afterwards: the windows the
         * display holds and what each program printed. */
        if (HasFailure()) {
            printf("windows on the display:\n%s\n",
                   Output("for w in $(xdotool search --name '.' 2>/dev/null); do echo \"$w $(xdotool getwindowname $w "
                          "2>/dev/null)\"; done")
                       .c_str());
            for (size_t k = 0; k < logs; ++k) {
                std::string log = In("vgview-" + std::to_string(k) + ".log");
                printf("%s:\n%s\n", log.c_str(), Read(log).c_str());
            }
        }
        for (pid_t pid : started) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        AppTest::TearDown();
    }
    pid_t Start(const std::string &argument, const std::vector<std::string> &environment = {}) {
        pid_t pid = Launch(VG_VGVIEW, argument.empty() ? std::vector<std::string>{} : std::vector<std::string>{argument},
                           In("vgview-" + std::to_string(logs++) + ".log"), environment);
        started.push_back(pid);
        return pid;
    }
    /* Waits for the program to end by itself; its output on failure. */
    int Finish(pid_t pid, double seconds = 10) {
        int code = WaitExit(pid, seconds);
        started.erase(std::remove(started.begin(), started.end(), pid), started.end());
        return code;
    }
    /* The model's bytes as a viewer in memory writes them after `step`. */
    std::string InMemory(const std::string &scene, std::function<void()> step) {
        std::string bytes;
        Step([&] {
            step();
            std::string buffer(1 << 16, '\0');
            uint32_t size = 0;
            if (VgWinViewerWriteData(vaApp.viewer, buffer.data(), (uint32_t)buffer.size(), &size) == kVgSuccess)
                bytes.assign(buffer.data(), size);
        });
        EXPECT_EQ(AppTest::Run(scene), 0);
        UnregisterClassA(kVaClassName, GetModuleHandleA(nullptr));
        steps.clear();
        nextStep = 0;
        return bytes;
    }
    std::vector<pid_t> started;
    size_t logs = 0;
};

#endif
