// The app in a hostile data folder and on extreme displays, driven from outside: strange or
// damaged files never crash or hang it and never cost the values they hold.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "runtime/ini_store.hpp"
#include "support/binary.hpp"
#include "support/scenario.hpp"

namespace fs = std::filesystem;

namespace {

using scenario::App;

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(HostileData, KeysRepeatedThousandsOfTimesAreRewrittenAsOneLine) {
    App app;
    // An older day, so that the launch rewrites today's counters.
    std::string data = "[time]\nday=1\n[try]\n";
    for (int i = 0; i < 20000; ++i) data += "td_try=3\ntd_try1=2\ntry=9\n";
    data += "[score]\n";
    for (int i = 0; i < 20000; ++i) data += "td_score=1\n";
    data += "[msg]\nshow=1\n";
    app.write_file("data.ini", data);
    app.skip_intro();
    auto r = app.run(scenario::to_main_menu() + "state\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto& g = (*r.states().back())["global"];
    EXPECT_EQ((*r.states().back())["screen"].str(), "rm_main_menu");
    EXPECT_EQ(g["int_try"].num(), 9);
    EXPECT_EQ(g["int_td_try"].num(), 0);
    const std::string saved = app.read_file("data.ini");
    EXPECT_EQ(count_of(saved, "\ntd_try="), 1u);
    EXPECT_EQ(count_of(saved, "\ntd_score="), 1u);
    EXPECT_EQ(count_of(saved, "\ntry=9"), 20000u);  // a key not written keeps its lines
}

TEST(HostileData, FoldersPipesAndDevicesInPlaceOfTheFiles) {
    App app;
    const fs::path d = app.data_dir();
    ASSERT_EQ(::mkfifo((d / "data.ini").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", d / "rate.ini");
    fs::create_directory(d / "music.ini");
    fs::create_symlink("breath.ini", d / "breath.ini");  // a loop
    auto r = app.run("frames 200\nstate\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto& s = *r.states().back();
    EXPECT_EQ(s["screen"].str(), "rm_help");  // as on a first launch
    EXPECT_EQ(s["global"]["_rate_count"].num(), 1);
    EXPECT_EQ(s["global"]["med_time"].num(), 21);
}

// Runs f in a child process without the power to read files it may not read (root reads
// everything), and returns its exit code.
template <class F>
int unprivileged(F f) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(100);
        std::_Exit(f());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(HostileData, AFileThatCannotBeReadIsNeverSavedOver) {
    struct Case {
        const char* name;
        mode_t mode;
        bool oversized;
    } cases[] = {
        {"no read permission", 0200, false},
        {"larger than any INI file", 0644, true},
    };
    for (const Case& c : cases) {
        App app;  // only for its temporary folder
        const fs::path dir = app.data_dir(), file = dir / "data.ini";
        const std::string stored = "[time]\nmed=3\n[try]\ntry=9\n";
        app.write_file("data.ini", stored);
        if (c.oversized) fs::resize_file(file, static_cast<std::uintmax_t>(rt::IniStore::kMaxFileSize) + 1);
        fs::permissions(dir, fs::perms::all);
        fs::permissions(file, static_cast<fs::perms>(c.mode));
        const auto size = fs::file_size(file);
        int code = unprivileged([&] {
            rt::IniStore store(dir);
            store.open("data.ini");
            if (store.read_real("time", "med", 21) != 21) return 1;  // unread: the default
            store.write_real("time", "day", 5);
            return store.close() ? 2 : 0;
        });
        EXPECT_EQ(code, 0) << c.name;
        EXPECT_EQ(fs::file_size(file), size) << c.name;
        fs::permissions(file, fs::perms::owner_all);
        if (!c.oversized) {
            EXPECT_EQ(app.read_file("data.ini"), stored) << c.name;
        }
        EXPECT_FALSE(fs::exists(dir / "data.ini.tmp")) << c.name;
    }
}

// Width and height from a PNG's header.
std::pair<std::uint32_t, std::uint32_t> png_size(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    auto be = [&](int at) {
        return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) | (std::uint32_t{h[at + 2]} << 8) | h[at + 3];
    };
    return {be(16), be(20)};
}

TEST(HostileDisplay, ExtremeDisplaysRunAndAreShot) {
    struct Case {
        const char* display;
        std::uint32_t w, h;  // the shot
        bool notice;
    } cases[] = {
        {"1x1", 1, 1, false},
        {"1x16384", 1, 16384, false},
        {"16384x1", 16384, 1, false},
        // The full size would take gigabytes: the same shape, smaller, with one notice.
        {"16384x16384", 5792, 5792, true},
    };
    for (const Case& c : cases) {
        App app;
        app.display = c.display;
        app.skip_intro();
        const fs::path shot = app.data_dir() / "shot.png";
        auto r = app.run(scenario::to_main_menu() + "screenshot " + shot.string() + "\nstate\n");
        ASSERT_EQ(r.exit_code, 0) << c.display << ": " << r.err;
        EXPECT_EQ((*r.states().back())["screen"].str(), "rm_main_menu") << c.display;
        EXPECT_EQ(png_size(shot), std::make_pair(c.w, c.h)) << c.display;
        EXPECT_EQ(count_of(r.err, "\n"), c.notice ? 1u : 0u) << c.display << ": " << r.err;
    }
}

TEST(HostileEnv, BackWhileAnInterstitialCoversTheAppDoesNotReachTheApp) {
    App app;
    app.skip_intro();
    // A minute on the main menu, then the meditation menu's gate shows an ad after its notice.
    auto r = app.run(scenario::to_main_menu() + "frames 3720\n" + scenario::tap(scenario::main_menu::meditation) +
                     "frames 90\nstate\nkey back\nframes 3\nstate\n" +
                     "tap 480 720\nkey back\nframes 3\nstate\n");  // a tap anywhere closes the card
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto s = r.states();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ((*s[0])["screen"].str(), "rm_med_menu");
    ASSERT_EQ((*s[0])["ads"]["shown"].num(), 1);
    EXPECT_EQ((*s[1])["screen"].str(), "rm_med_menu");  // unseen under the card, it stays
    EXPECT_EQ((*s[2])["screen"].str(), "rm_main_menu");  // the tap closed the card
}

TEST(HostileEnv, DesktopWithoutADisplaySaysSoAndStops) {
    App app;  // its folder; a short limit, so that a window drawn nowhere would end by itself
    app.skip_intro();
    app.write_file("data.ini", "[time]\nmed=1\n");
    const support::Process p = support::run_binary({"--data-dir", app.data_dir().string()}, app.data_dir(),
                                                   {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(p.exit_code, 1);
    EXPECT_NE(p.err.find("stillpoint: no display"), std::string::npos) << p.err;
}

}  // namespace
