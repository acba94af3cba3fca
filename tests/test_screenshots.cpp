// Every screen's headless screenshot against its reference picture in tests/shots/, so that work
// on the renderer cannot change what the user sees. Pixels may differ a little where rounding
// differs (filtering, blending order); a visible change fails and leaves the shot and a diff image
// beside the test's data folder.
//
// After a deliberate change of the look, take the references again:
//   STILLPOINT_UPDATE_SHOTS=1 build/dev/tests/stillpoint_tests --gtest_filter='Screens.*'
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "support/scenario.hpp"

namespace {

namespace fs = std::filesystem;

struct Screen {
    const char* name;
    const char* display;
    const char* rate_ini;  // "" for a first launch
    const char* script;    // reaches the screen; the shot is taken at its end
};

// Launched before: the main menu follows the launch screen.
constexpr const char* kSeen = "[help]\nshow=1\n";
#define MENU "frames 195\n"
#define MED MENU "tap 480 470\nframes 5\n"
#define CHAKRA MENU "tap 480 330\nframes 5\n"

const Screen kScreens[] = {
    {"launch", "1080x1920", kSeen, "frames 100\n"},
    {"main_menu", "1080x1920", kSeen, MENU},
    {"main_menu_landscape", "1920x1080", kSeen, MENU},
    {"main_menu_square", "1440x1440", kSeen, MENU},
    {"intro", "1080x1920", "", "frames 195\n"},
    {"rate_prompt", "1080x1920", "[help]\nshow=1\n[rate]\ncount=9\n[update]\nmonth=3\nupdate=done\n", "frames 195\n"},
    {"update_prompt", "1080x1920", "[help]\nshow=1\n[rate]\ncount=5\n[update]\nmonth=2\nupdate=done\n", "frames 195\n"},
    {"credits", "1080x1920", kSeen, MENU "tap 480 1030\nframes 5\n"},
    {"chakra_menu", "1080x1920", kSeen, CHAKRA},
    {"chakra_heart", "1080x1920", kSeen, CHAKRA "tap 330 560\nframes 400\n"},
    {"chakra_all", "1080x1920", kSeen, CHAKRA "tap 480 1020\nframes 400\n"},
    {"med_menu", "1080x1920", kSeen, MED},
    {"meditation_white_light", "1080x1920", kSeen, MED "tap 480 230\nframes 400\n"},
    {"meditation_candle", "1080x1920", kSeen, MED "tap 480 370\nframes 400\n"},
    {"meditation_plain", "1080x1920", kSeen, MED "tap 480 528\nframes 120\n"},
    {"breath_settings", "1080x1920", kSeen, MED "tap 480 880\nframes 10\n"},
    {"breathing", "1080x1920", kSeen, MED "tap 480 880\nframes 10\ntap 480 1400\nframes 300\n"},
    {"reiki_14", "1080x1920", kSeen, MENU "tap 480 610\nframes 400\n"},
    {"reiki_24", "1080x1920", kSeen, MENU "tap 480 750\nframes 400\n"},
    {"score_guide", "1080x1920", kSeen, MENU "tap 480 890\nframes 5\n"},
    {"score_board", "1080x1920", kSeen, MENU "tap 480 890\nframes 2\ntap 480 1370\nframes 5\n"},
    {"intuition_intro", "1080x1920", kSeen, MENU "tap 480 890\nframes 2\ntap 480 1370\nframes 2\ntap 480 1370\nframes 200\n"},
    {"intuition_question", "1080x1920", kSeen,
     MENU "tap 480 890\nframes 2\ntap 480 1370\nframes 2\ntap 480 1370\nframes 600\n"},
    {"settings", "1080x1920", kSeen, MED "tap 832 1375\nframes 5\n"},
    {"ads_notice", "1080x1920", kSeen, "frames 3610\ntap 480 470\nframes 30\n"},
    {"interstitial", "1080x1920", kSeen, "frames 3610\ntap 480 470\nframes 90\n"},
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Picture load(const fs::path& file) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return nullptr;
    Picture p(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_FreeSurface(raw);
    return p;
}

Uint32 pixel(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

int channel_diff(Uint32 a, Uint32 b) {
    int d = 0;
    for (int shift : {0, 8, 16}) d = std::max(d, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
    return d;
}

// A pixel differs visibly when a channel is off by more than this; rounding and filtering stay below.
constexpr int kTolerance = 24;
// Soft edges may round to either side; a few such pixels in a thousand are not a change of look.
constexpr double kMaxOffShare = 0.002;

fs::path reference_dir() { return fs::path(STILLPOINT_SOURCE_DIR) / "tests" / "shots"; }

class Screens : public ::testing::TestWithParam<Screen> {};

TEST_P(Screens, LookAsTheirReference) {
    const Screen& sc = GetParam();
    scenario::App app;
    app.display = sc.display;
    if (*sc.rate_ini) app.write_file("rate.ini", sc.rate_ini);
    const fs::path shot = app.data_dir() / "shot.png";
    scenario::Result r = app.run(std::string(sc.script) + "screenshot " + shot.string() + "\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Picture now = load(shot);
    ASSERT_TRUE(now) << IMG_GetError();

    const fs::path ref_file = reference_dir() / (std::string(sc.name) + ".png");
    if (std::getenv("STILLPOINT_UPDATE_SHOTS")) {
        fs::create_directories(reference_dir());
        ASSERT_EQ(IMG_SavePNG(now.get(), ref_file.c_str()), 0) << IMG_GetError();
        GTEST_SKIP() << "reference taken: " << ref_file;
    }
    Picture ref = load(ref_file);
    ASSERT_TRUE(ref) << "no reference " << ref_file << " (see the top of this file)";
    ASSERT_EQ(now->w, ref->w);
    ASSERT_EQ(now->h, ref->h);

    Picture diff(SDL_CreateRGBSurfaceWithFormat(0, now->w, now->h, 32, SDL_PIXELFORMAT_ARGB8888));
    long off = 0;
    int worst = 0;
    for (int y = 0; y < now->h; ++y)
        for (int x = 0; x < now->w; ++x) {
            const int d = channel_diff(pixel(now.get(), x, y), pixel(ref.get(), x, y));
            worst = std::max(worst, d);
            if (d > kTolerance) ++off;
            const Uint32 v = static_cast<Uint32>(std::min(255, d * 4));
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(diff->pixels) + y * diff->pitch)[x] =
                0xFF000000u | (v << 16) | (d > kTolerance ? 0 : v << 8);
        }
    const double share = static_cast<double>(off) / (static_cast<double>(now->w) * now->h);
    if (share > kMaxOffShare) {
        const fs::path keep = fs::temp_directory_path() / "stillpoint-shots";
        fs::create_directories(keep);
        fs::copy_file(shot, keep / (std::string(sc.name) + ".png"), fs::copy_options::overwrite_existing);
        IMG_SavePNG(diff.get(), (keep / (std::string(sc.name) + "-diff.png")).c_str());
        ADD_FAILURE() << sc.name << ": " << off << " pixels (" << share * 100 << "%) differ by more than " << kTolerance
                      << ", worst " << worst << "; shot and diff in " << keep;
    }
    RecordProperty("worst_channel_diff", worst);
}

INSTANTIATE_TEST_SUITE_P(, Screens, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& i) { return std::string(i.param.name); });

}  // namespace
