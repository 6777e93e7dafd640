// The window on a real X server without a window manager (Xvfb, started by the test on a free
// display): where it opens and how large on a display too small for the default size, and
// fullscreen covering the display and coming back, checked against the X server's own idea of
// the window (Xlib), not SDL's.

#include "engine/platform/SdlWindow.h"
#include "tests/support/NoGlContext.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

extern char** environ;

using namespace engine;

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr const char* kTitle = "ringfall window test";

// An Xvfb of its own (no window manager), stopped at the end; `display` is empty when none
// could be started.
class VirtualX {
public:
    VirtualX() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string screen =
            std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        const char* argv[] = {"Xvfb",         "-displayfd", "3",   "-screen", "0",
                              screen.c_str(), "-nolisten",  "tcp", nullptr};
        const int rc =
            posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            pid = -1;
            close(fds[0]);
            return;
        }
        // Xvfb writes the display number it chose once it accepts connections.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            display = ":" + number;
    }
    ~VirtualX() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    std::string display;

private:
    pid_t pid = -1;
};

struct XRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const XRect&) const = default;
};
void PrintTo(const XRect& r, std::ostream* os) {
    *os << r.width << "x" << r.height << " at (" << r.x << ", " << r.y << ")";
}

// The X server's geometry of the mapped top-level window titled kTitle.
std::optional<XRect> ServerGeometry(Display* d) {
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::optional<XRect> found;
    if (!XQueryTree(d, root, &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        char* name = nullptr;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
            XFetchName(d, children[i], &name) && name) {
            if (std::strcmp(name, kTitle) == 0)
                found = XRect{a.x, a.y, a.width, a.height};
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// Waits (at most 3 s) until the server shows the window as `want`; returns what it shows.
std::optional<XRect> WaitFor(Display* d, const XRect& want) {
    std::optional<XRect> now;
    for (int i = 0; i < 150; ++i) {
        SDL_PumpEvents();
        now = ServerGeometry(d);
        if (now && *now == want)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return now;
}

class XWindowTest : public ::testing::Test {
protected:
    VirtualX x;
    Display* server = nullptr;
    std::string oldDisplay, oldDriver;

    void SetUp() override {
        if (x.display.empty())
            NO_GL_CONTEXT_SKIP_OR_FAIL("no Xvfb to start");
        server = XOpenDisplay(x.display.c_str());
        ASSERT_NE(server, nullptr) << x.display;
        Remember("DISPLAY", oldDisplay);
        Remember("SDL_VIDEODRIVER", oldDriver);
        setenv("DISPLAY", x.display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    void TearDown() override {
        if (server)
            XCloseDisplay(server);
        Restore("DISPLAY", oldDisplay);
        Restore("SDL_VIDEODRIVER", oldDriver);
    }
    static void Remember(const char* name, std::string& into) {
        const char* v = std::getenv(name);
        into = v ? v : "";
    }
    static void Restore(const char* name, const std::string& value) {
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
    static WindowOptions Options() {
        WindowOptions o;
        o.title = kTitle;
        o.vsync = false;
        return o;
    }
};

TEST_F(XWindowTest, TheDefaultWindowFitsASmallDisplayAndFullscreenCoversIt) {
    SdlWindow window;
    std::string why;
    if (!window.Open(Options(), std::nullopt, false, &why))
        NO_GL_CONTEXT_SKIP_OR_FAIL(why);
    // 800 high: 760 of client area under a title bar's room, 9:16, centred.
    const XRect windowed{(kScreenWidth - 428) / 2, 40, 428, 760};
    EXPECT_EQ(WaitFor(server, windowed), windowed);
    WindowGeometry g = window.Geometry();
    EXPECT_EQ(XRect(g.x, g.y, g.width, g.height), windowed) << "what the next run opens with";

    window.SetFullscreen(true);
    const XRect full{0, 0, kScreenWidth, kScreenHeight};
    EXPECT_EQ(WaitFor(server, full), full) << "the window itself covers the display";
    EXPECT_TRUE(window.Fullscreen());
    EXPECT_EQ(window.Geometry().width, windowed.width) << "the windowed size is kept";
    EXPECT_TRUE(window.Geometry().fullscreen);

    window.SetFullscreen(false);
    EXPECT_EQ(WaitFor(server, windowed), windowed) << "back where it was";
    EXPECT_FALSE(window.Fullscreen());
}

TEST_F(XWindowTest, ARememberedClientAreaOpensWhereItWas) {
    SdlWindow window;
    std::string why;
    const WindowGeometry remembered{300, 90, 360, 640, false};
    if (!window.Open(Options(), remembered, false, &why))
        NO_GL_CONTEXT_SKIP_OR_FAIL(why);
    const XRect want{300, 90, 360, 640};
    EXPECT_EQ(WaitFor(server, want), want);
    const WindowGeometry g = window.Geometry();
    EXPECT_EQ(XRect(g.x, g.y, g.width, g.height), want);
}

}  // namespace
