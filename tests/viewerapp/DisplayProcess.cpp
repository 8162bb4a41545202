/*
 * The display tests' programs in processes of their own, and their windows
 * looked at through xdotool and vgscreenshot.
 */
#include "DisplayProcess.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

std::string Kept(const std::string &name) {
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string own = test ? std::string(test->test_suite_name()) + "." + test->name() + "-" + name : name;
    char here[4096];
    return getcwd(here, sizeof here) ? std::string(here) + "/" + own : own;
}

/* Starts a program with its arguments, its output into a log, with the
 * environment's variables and those given ("NAME=value"). */
pid_t Launch(const std::string &program, const std::vector<std::string> &arguments, const std::string &log,
             const std::vector<std::string> &environment) {
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        for (const std::string &variable : environment) putenv(strdup(variable.c_str()));
        std::vector<char *> words{const_cast<char *>(program.c_str())};
        for (const std::string &argument : arguments) words.push_back(const_cast<char *>(argument.c_str()));
        words.push_back(nullptr);
        execv(program.c_str(), words.data());
        _exit(127);
    }
    return pid;
}

/* The exit code, or -1 when it has not ended in time (it is then killed). */
int WaitExit(pid_t pid, double seconds) {
    for (double end = Now() + seconds; Now() < end; usleep(20000)) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

/* The windows whose name matches, as xdotool finds them. */
std::vector<std::string> Windows(const std::string &name) {
    std::vector<std::string> ids;
    std::string list = Output("xdotool search --onlyvisible --name " + Quoted(name) + " 2>/dev/null");
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find('\n', at);
        if (end == std::string::npos) end = list.size();
        if (end > at) ids.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return ids;
}

/* A loaded machine can hold a program's first window back for a long
 * while; the wait costs nothing when the window comes. */
std::string WaitWindow(const std::string &name, size_t count, double seconds) {
    for (double end = Now() + seconds; Now() < end; usleep(50000)) {
        std::vector<std::string> ids = Windows(name);
        if (ids.size() >= count) return ids.back();
    }
    return "";
}

Picture Shot(const std::string &window, const std::string &file) {
    Picture picture;
    if (!Sh(std::string(VG_SCREENSHOT) + " " + window + " " + Quoted(file) + " 2>" + Quoted(file + ".log"))) return picture;
    GdkPixbuf *image = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
    if (!image) return picture;
    picture.width = gdk_pixbuf_get_width(image);
    picture.height = gdk_pixbuf_get_height(image);
    int channels = gdk_pixbuf_get_n_channels(image), stride = gdk_pixbuf_get_rowstride(image);
    const guchar *bytes = gdk_pixbuf_read_pixels(image);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const guchar *p = bytes + y * stride + x * channels;
            picture.pixels.push_back(((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2]);
        }
    g_object_unref(image);
    return picture;
}

std::vector<uint32_t> Client(const Picture &picture, int width, int height) {
    std::vector<uint32_t> client;
    if (picture.width != width || picture.height <= height) return client;
    for (int y = picture.height - height; y < picture.height; ++y)
        for (int x = 0; x < width; ++x) client.push_back(picture.pixels[(size_t)y * picture.width + x]);
    return client;
}

std::vector<uint32_t> SettledClient(const std::string &window, int width, int height, const std::string &file,
                                    const std::vector<uint32_t> &from, double seconds) {
    std::vector<uint32_t> last;
    for (double end = Now() + seconds; Now() < end; usleep(100000)) {
        std::vector<uint32_t> now = Client(Shot(window, file), width, height);
        if (!now.empty() && now == last && now != from) return now;
        last = now;
    }
    return {};
}

/* A window's size on the display, "WIDTHxHEIGHT". */
std::string WindowSize(const std::string &window) {
    std::string geometry = Output("xdotool getwindowgeometry --shell " + window);
    size_t width = geometry.find("WIDTH="), height = geometry.find("HEIGHT=");
    if (width == std::string::npos || height == std::string::npos) return "";
    return std::to_string(atoi(geometry.c_str() + width + 6)) + "x" + std::to_string(atoi(geometry.c_str() + height + 7));
}

std::string SettledSize(const std::string &window, double seconds) {
    std::string size = WindowSize(window);
    double since = Now();
    for (double end = Now() + seconds; Now() < end && Now() - since < 0.5; usleep(50000)) {
        std::string now = WindowSize(window);
        if (now != size) since = Now();
        size = now;
    }
    return size;
}

int MenuBarHeight(const std::string &window) {
    std::string geometry = Output("xdotool getwindowgeometry --shell " + window);
    size_t at = geometry.find("HEIGHT=");
    return at == std::string::npos ? 0 : atoi(geometry.c_str() + at + 7) - kClientHeight;
}

/* Keys typed into whatever window the pointer is over, as X gives them. */
void Keys(const std::string &window, const std::string &keys) {
    Sh("xdotool mousemove --window " + window + " 200 10 key --delay 30 " + keys);
}


/* The program's windows on the display, its menus among them. */
namespace {

/* The windows of the program the display shows, by id. */
std::set<std::string> ShownWindowIds(pid_t program) {
    std::istringstream list(Output("xdotool search --onlyvisible --pid " + std::to_string(program) + " 2>/dev/null"));
    std::set<std::string> ids;
    for (std::string id; list >> id;) ids.insert(id);
    return ids;
}

}  // namespace

size_t ShownWindows(pid_t program) { return ShownWindowIds(program).size(); }

/* Waits for the menu that keys just typed open, chooses from it with the
 * keys `choose` and waits for it to close: whether it both opened and
 * closed, the program showing `alone` windows without it. The menu has
 * closed once a window shown with it is gone: the item chosen may open a
 * dialog or a box before the count of windows is seen back at `alone`. */
bool ChooseFromMenu(pid_t program, size_t alone, const char *choose) {
    std::set<std::string> withMenu;
    for (double end = Now() + 10; Now() < end && withMenu.size() <= alone; usleep(20000))
        withMenu = ShownWindowIds(program);
    if (withMenu.size() <= alone) return false;
    usleep(200000);
    withMenu = ShownWindowIds(program);
    Sh(std::string("xdotool key --delay 50 ") + choose);
    for (double end = Now() + 10; Now() < end; usleep(20000)) {
        const std::set<std::string> shown = ShownWindowIds(program);
        if (shown.size() == alone ||
            std::any_of(withMenu.begin(), withMenu.end(), [&](const std::string &id) { return !shown.count(id); }))
            return true;
    }
    return false;
}

/* Whether the pointer shows one of `cursors` within `seconds`. */
bool CursorShownWithin(const std::vector<CursorPicture> &cursors, double seconds) {
    for (double end = Now() + seconds; Now() < end; usleep(10000))
        if (std::find(cursors.begin(), cursors.end(), ShownCursor()) != cursors.end()) return true;
    return false;
}

/* Clicks File on the menu bar of `window`, `top` pixels tall, and answers
 * how many seconds passed until `answered` held, or 0 if it did not
 * within 10 s. */
double SecondsToAnswerAClickOnFile(const std::string &window, int top, const std::function<bool()> &answered) {
    Sh("xdotool mousemove --window " + window + " 20 " + std::to_string(top / 2) + " click 1");
    double clicked = Now();
    for (double end = clicked + 10; Now() < end; usleep(20000))
        if (answered()) return Now() - clicked;
    return 0;
}
