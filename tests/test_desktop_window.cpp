// The desktop window on a virtual X display of its own (Xvfb) with a real window manager
// (openbox), driven by xdotool: title and icon, the display following a resize at the next
// screen, full screen, Ctrl+Q, and the place restored (or made safe) on the next start.
// The app runs in real time here, so each check polls with a generous deadline.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scenario.hpp"
#include "support/temp_dir.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
// Room for a 600 x 1000 window and its frame; small, so that the software-rendered GL of a
// busy machine keeps up.
constexpr int kScreenW = 1400, kScreenH = 1100;

bool have(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// The app's own test for a network: without one it stays on its launch screen.
bool host_online() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next)
        up = i->ifa_addr && !(i->ifa_flags & IFF_LOOPBACK) && (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) &&
             (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6);
    freeifaddrs(list);
    return up;
}

// Polls f every 50 ms until it holds or the deadline passes.
bool eventually(const std::function<bool()>& f, double seconds = 90) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (f()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Standard output goes nowhere; standard error to err_file when one is given.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env_over,
            const std::string& err_file = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        bool replaced = false;
        for (const std::string& o : env_over) replaced |= s.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
        if (!replaced) env.push_back(s);
    }
    env.insert(env.end(), env_over.begin(), env_over.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const int null_fd = ::open("/dev/null", O_WRONLY);
    posix_spawn_file_actions_adddup2(&fa, null_fd, 1);
    if (!err_file.empty())
        posix_spawn_file_actions_addopen(&fa, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(null_fd);
    return pid;
}

// SIGTERM, and SIGKILL for a process that has not gone 5 s later (one blocked on its X server).
void stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (!eventually([&] { return ::waitpid(pid, nullptr, WNOHANG) == pid; }, 5)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

// An X server and window manager of the test's own.
class Desktop {
public:
    Desktop() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                       std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24", "-nolisten", "tcp"},
                      {});
        ::close(fds[1]);
        std::string num;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') num += c;
        ::close(fds[0]);
        if (num.empty()) return;
        display_ = ":" + num;
        // A window manager that gave up (a busy machine) is started again.
        ready_ = eventually([&] {
            if (wm_ <= 0 || ::waitpid(wm_, nullptr, WNOHANG) == wm_)
                wm_ = spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display_}, log_);
            return sh("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
        });
    }
    ~Desktop() {
        stop(wm_);
        stop(xvfb_);
    }
    bool ready() const { return ready_; }
    std::string why() const {
        std::ifstream in(log_);
        return "display '" + display_ + "', window manager: " +
               std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    const std::string& display() const { return display_; }

    // A command's standard output, run on this display.
    std::string sh(const std::string& cmd) const {
        std::string out;
        if (FILE* p = ::popen(("DISPLAY=" + display_ + " " + cmd + " 2>/dev/null").c_str(), "r")) {
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            ::pclose(p);
        }
        return out;
    }

private:
    pid_t xvfb_ = -1, wm_ = -1;
    std::string display_;
    support::TempDir logs_{"stillpoint-x"};
    std::string log_ = (logs_ / "openbox.txt").string();
    bool ready_ = false;
};

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
};

// One frame of the window's contents, from xwd.
struct Capture {
    int w = 0, h = 0;
    std::vector<unsigned> px;  // 0xRRGGBB
    bool black_column(int x) const {
        for (int y = 0; y < h; ++y)
            if (px[static_cast<std::size_t>(y) * w + x]) return false;
        return true;
    }
    // The old display scaled into the window: black bars at both sides, the picture between.
    bool side_bars() const { return w > 20 && black_column(2) && black_column(w - 3) && !black_column(w / 2); }
    bool filled() const { return w > 20 && !black_column(2) && !black_column(w - 3); }
};

class Window {
public:
    Window(const Desktop& d, const fs::path& data_dir, const std::vector<std::string>& flags = {})
        : d_(d), err_(data_dir / "window-stderr.txt") {
        // The system's X11, GL and D-Bus libraries leave allocations at exit that the app
        // cannot free (some in libraries unloaded by then); the headless tests check leaks.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string no_leaks = "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0";
        std::vector<std::string> args{STILLPOINT_BIN, "--data-dir", data_dir.string(), "--now", "2026-03-05T10:00:00",
                                      "--seed", "7"};
        args.insert(args.end(), flags.begin(), flags.end());
        // Shown and placed by the window manager (SDL keeps a hidden window of the same name).
        // On a loaded machine the window manager now and then never maps a new window; that
        // start is given up and made again, once.
        for (int attempt = 0; attempt < 2 && id_.empty(); ++attempt) {
            stop(pid_);
            // Rasters are kept beside the test's data, not in the user's cache.
            pid_ = spawn(args,
                         {"DISPLAY=" + d.display(), "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2", no_leaks,
                          "XDG_CACHE_HOME=" + (data_dir / "cache").string()},
                         err_.string());
            eventually(
                [&] {
                    std::istringstream ids(d_.sh("xdotool search --onlyvisible --name '^Stillpoint$'"));
                    return static_cast<bool>(ids >> id_);
                },
                40);
        }
    }
    ~Window() { stop(pid_); }
    bool found() const { return !id_.empty(); }
    // What went wrong, for a failed check: the app's stderr and the windows on the display.
    std::string why() const {
        std::ifstream in(err_);
        const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const bool alive = pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0;
        return "\napp " + std::string(alive ? "running" : "gone") + ", stderr: " + err + "\nwindow '" + id_ +
               "'; windows:\n" + d_.sh("xwininfo -root -tree");
    }
    const std::string& id() const { return id_; }

    Geometry geometry() const {
        Geometry g;
        std::istringstream in(d_.sh("xwininfo -id " + id_));
        for (std::string line; std::getline(in, line);) {
            auto num = [&](const char* label, int& v) {
                auto at = line.find(label);
                if (at != std::string::npos) v = std::atoi(line.c_str() + at + std::strlen(label));
            };
            num("Absolute upper-left X:", g.x);
            num("Absolute upper-left Y:", g.y);
            num("Width:", g.w);
            num("Height:", g.h);
        }
        return g;
    }
    bool has_geometry(int x, int y, int w, int h) const {
        Geometry g = geometry();
        return g.x == x && g.y == y && g.w == w && g.h == h;
    }
    bool has_size(int w, int h) const {
        Geometry g = geometry();
        return g.w == w && g.h == h;
    }
    void keys(const std::string& k) const { d_.sh("xdotool windowactivate --sync " + id_ + " key " + k); }
    void resize(int w, int h) const { d_.sh("xdotool windowsize --sync " + id_ + " " + std::to_string(w) + " " + std::to_string(h)); }

    Capture capture() const {
        Capture c;
        const std::string raw = d_.sh("xwd -silent -id " + id_);
        auto u32 = [&](std::size_t at) {
            if (at + 4 > raw.size()) return 0u;
            const auto* b = reinterpret_cast<const unsigned char*>(raw.data() + at);
            return unsigned(b[0]) << 24 | unsigned(b[1]) << 16 | unsigned(b[2]) << 8 | b[3];
        };
        // The header: 25 big-endian words, then the window's name, then the colour map.
        const unsigned header = u32(0), bpp = u32(11 * 4), line = u32(12 * 4), ncolors = u32(19 * 4);
        const unsigned w = u32(4 * 4), h = u32(5 * 4), lsb = u32(7 * 4) == 0;
        if (bpp != 32 || w == 0 || h == 0 || w > 10000 || h > 10000) return c;
        const std::size_t data = header + 12ull * ncolors;
        if (data + static_cast<std::size_t>(line) * h > raw.size()) return c;
        c.w = static_cast<int>(w);
        c.h = static_cast<int>(h);
        c.px.resize(static_cast<std::size_t>(w) * h);
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                const auto* b = reinterpret_cast<const unsigned char*>(raw.data() + data + y * line + x * 4);
                const unsigned v = lsb ? (unsigned(b[2]) << 16 | unsigned(b[1]) << 8 | b[0])
                                       : (unsigned(b[1]) << 16 | unsigned(b[2]) << 8 | b[3]);
                c.px[static_cast<std::size_t>(y) * w + x] = v & 0xffffff;
            }
        return c;
    }

    // Ctrl+Q, pressed again while the app is still there (a window found before the window
    // manager has mapped it takes no keys yet); the exit code, or -1.
    int quit() {
        int code = -1;
        for (int i = 0; i < 6 && pid_ > 0; ++i) {
            keys("ctrl+q");
            code = wait_exit(5);
        }
        return code;
    }

    // Waits for the app to end; its exit code, or -1.
    int wait_exit(double seconds = 30) {
        int code = -1;
        eventually(
            [&] {
                int st;
                if (::waitpid(pid_, &st, WNOHANG) != pid_) return false;
                code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
                pid_ = -1;
                return true;
            },
            seconds);
        return code;
    }

private:
    const Desktop& d_;
    fs::path err_;
    pid_t pid_ = -1;
    std::string id_;
};

class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo", "xprop", "xwd"})
            if (!have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/test installs it)";
        desktop_ = std::make_unique<Desktop>();
        ASSERT_TRUE(desktop_->ready()) << "no virtual display or window manager: " << desktop_->why();
    }
    std::unique_ptr<Desktop> desktop_;
    scenario::App app_;  // for its data folder
};

TEST_F(DesktopWindow, TitleIconResizeFullScreenQuitAndRestore) {
    if (!host_online()) GTEST_SKIP() << "offline: the app stays on its launch screen";
    const Desktop& d = *desktop_;
    const fs::path dir = app_.data_dir();
    int x0 = 0, y0 = 0;
    {
        Window win(d, dir);
        ASSERT_TRUE(win.found()) << win.why();
        EXPECT_NE(d.sh("xprop -id " + win.id() + " WM_NAME").find("\"Stillpoint\""), std::string::npos);
        EXPECT_NE(d.sh("xprop -id " + win.id() + " _NET_WM_NAME").find("\"Stillpoint\""), std::string::npos);
        // The icon: 64 x 64 pixels, the logo's pale gold opaque in many of them.
        std::istringstream icon(d.sh("xprop -id " + win.id() + " -notype -f _NET_WM_ICON 32c '=$0+' _NET_WM_ICON")
                                    .substr(std::string("_NET_WM_ICON=").size()));
        std::vector<unsigned long> v;
        for (std::string n; std::getline(icon, n, ',');) v.push_back(std::strtoul(n.c_str(), nullptr, 10));
        ASSERT_GE(v.size(), 2u + 64 * 64);
        EXPECT_EQ(v[0], 64u);
        EXPECT_EQ(v[1], 64u);
        int gold = 0;
        for (std::size_t i = 2; i < v.size(); ++i)
            gold += (v[i] >> 24) > 200 && ((v[i] >> 16) & 0xff) > 200 && ((v[i] >> 8) & 0xff) > 150;
        EXPECT_GT(gold, 200);

        // First start: a phone-shaped window, and the first screen fills it.
        ASSERT_TRUE(eventually([&] { return win.capture().filled(); })) << "the first screen never filled the window";
        const Geometry first = win.geometry();
        EXPECT_NEAR(first.w * 1920.0 / 1080, first.h, 1) << first.w << "x" << first.h;

        // A new size shows the current screen scaled until the next screen is laid out for it
        // (the launch screen routes on to the introduction by itself).
        win.resize(600, 1000);
        ASSERT_TRUE(eventually([&] { return win.capture().side_bars(); }, 20)) << "the resize took effect at once";
        ASSERT_TRUE(eventually([&] { return win.capture().filled(); })) << "the next screen kept the old display";
        const Geometry g = win.geometry();
        ASSERT_EQ(g.w, 600);
        ASSERT_EQ(g.h, 1000);
        x0 = g.x;
        y0 = g.y;

        win.keys("F11");
        EXPECT_TRUE(eventually([&] { return win.has_geometry(0, 0, kScreenW, kScreenH); })) << "F11: no full screen";
        win.keys("F11");
        EXPECT_TRUE(eventually([&] { return win.has_geometry(x0, y0, 600, 1000); })) << "F11 again: not back";
        win.keys("alt+Return");
        EXPECT_TRUE(eventually([&] { return win.has_size(kScreenW, kScreenH); })) << "Alt+Enter: no full screen";

        EXPECT_EQ(win.quit(), 0) << "Ctrl+Q did not end the app";
    }
    const std::string ini = app_.read_file("window.ini");
    EXPECT_EQ(scenario::ini_value(ini, "window", "w"), "600") << ini;
    EXPECT_EQ(scenario::ini_value(ini, "window", "h"), "1000") << ini;
    EXPECT_EQ(scenario::ini_value(ini, "window", "fullscreen"), "1") << ini;

    // The next start comes back in full screen, and leaves it for the place it had.
    Window again(d, dir);
    ASSERT_TRUE(again.found()) << again.why();
    EXPECT_TRUE(eventually([&] { return again.has_geometry(0, 0, kScreenW, kScreenH); })) << "not restored full screen";
    again.keys("F11");
    EXPECT_TRUE(eventually([&] { return again.has_geometry(x0, y0, 600, 1000); }))
        << "not back at " << x0 << "," << y0 << ": " << again.geometry().x << "," << again.geometry().y;
    EXPECT_EQ(again.quit(), 0);
    EXPECT_EQ(scenario::ini_value(app_.read_file("window.ini"), "window", "fullscreen"), "0");
}

TEST_F(DesktopWindow, AHostilePlaceOpensTheWindowOnTheScreen) {
    const Desktop& d = *desktop_;
    struct Case {
        const char* file;
        int w, h;  // 0: the first start's size
    } cases[] = {
        {"[window]\nx=5000\ny=-4000\nw=500\nh=800\nfullscreen=0\n", 500, 800},  // off every screen
        {"[window]\nx=-99999999999\ny=5\nw=1e9\nh=abc\nfullscreen=1\n", 0, 0},  // nothing usable
        {"[window]\nx=10\ny=10\nw=90000\nh=90000\n", kScreenW, kScreenH},      // larger than the screen
        {"\x01\x02\xff[window\nx==\n\n", 0, 0},
    };
    for (const Case& c : cases) {
        app_.write_file("window.ini", c.file);
        Window win(d, app_.data_dir());
        ASSERT_TRUE(win.found()) << c.file << win.why();
        Geometry g;
        EXPECT_TRUE(eventually([&] {
            g = win.geometry();
            return g.w > 0 && (c.w == 0 || (g.w <= c.w && g.h <= c.h));
        })) << c.file;
        // Its top-left corner, by which it is moved, on the screen.
        EXPECT_GE(g.x, 0) << c.file;
        EXPECT_GE(g.y, 0) << c.file;
        EXPECT_LT(g.x, kScreenW - 64) << c.file;
        EXPECT_LT(g.y, kScreenH - 64) << c.file;
        EXPECT_LE(g.w, kScreenW) << c.file;
        EXPECT_LE(g.h, kScreenH) << c.file;
        EXPECT_EQ(win.quit(), 0) << c.file;
    }
}

// A forced display gets a window of its shape, which is not remembered.
TEST_F(DesktopWindow, AForcedDisplayOpensAWindowOfItsShapeAndLeavesThePlaceAlone) {
    Window win(*desktop_, app_.data_dir(), {"--display", "1920x1080"});
    ASSERT_TRUE(win.found()) << win.why();
    const Geometry g = win.geometry();
    EXPECT_NEAR(g.w * 1080.0 / 1920, g.h, 1) << g.w << "x" << g.h;
    // The launch screen's background is kept for the next start at this size.
    EXPECT_TRUE(eventually([&] {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(app_.data_dir() / "cache" / "stillpoint", ec))
            if (e.path().filename().string().rfind("spr_bg_menu-", 0) == 0 && e.path().extension() == ".raster") return true;
        return false;
    }, 30)) << "no background in the raster cache";
    EXPECT_EQ(win.quit(), 0);
    EXPECT_FALSE(app_.file_exists("window.ini"));
}

}  // namespace
