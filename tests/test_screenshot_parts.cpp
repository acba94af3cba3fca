// Screenshots are drawn and deflated in parts on several threads: the file must come out the
// same however many threads there are, and whole whatever the picture's size.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render.hpp"
#include "platform/sdl/parts.hpp"
#include "support/app_world.hpp"

namespace {

namespace fs = std::filesystem;

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts the default number of threads back after a test that changed it.
struct Threads {
    unsigned before = platform::part_threads();
    ~Threads() { platform::set_part_threads(before); }
};

TEST(Parts, EveryPartRunsOnceWhateverTheThreads) {
    Threads keep;
    for (unsigned threads : {1u, 2u, 7u})
        for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{300}}) {
            platform::set_part_threads(threads);
            std::vector<std::atomic<int>> runs(n);
            platform::for_parts(n, [&](std::size_t i) { ++runs[i]; });
            for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(runs[i].load(), 1) << threads << " threads, part " << i << " of " << n;
        }
}

// Workers started again after earlier jobs take part only in the jobs handed out since: one
// that counted itself into an older job had the caller wait for ever, or return while it ran.
TEST(Parts, WorkersStartedAgainCountOnlyTheirOwnJobs) {
    Threads keep;
    for (unsigned round = 0; round < 300; ++round) {
        platform::set_part_threads(2 + round % 7);
        for (int job = 0; job < 2; ++job) {
            std::vector<std::atomic<int>> runs(64);
            platform::for_parts(runs.size(), [&](std::size_t i) { ++runs[i]; });
            for (std::size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << "round " << round << ", part " << i;
        }
    }
}

struct Busy {
    const char* name;
    rt::ScreenId screen;
    long frames;
    bool all_chakras;
};

// Blended rays over a full-screen background, additive flares, text over plain panels.
const Busy kBusy[] = {
    {"reiki_rays", app::rm_reiki_24_pt, 600, false},
    {"chakra_flares", app::rm_chakra_open, 600, true},
    {"main_menu", app::rm_main_menu, 60, false},
};

class ShotThreads : public ::testing::TestWithParam<Busy> {};

TEST_P(ShotThreads, FileIsTheSameForAnyNumberOfThreads) {
    const Busy& b = GetParam();
    Threads keep;
    support::AppWorld s;
    s.g().med_time = 1e6;
    s.g().med_all_chk = b.all_chakras;
    s.start(b.screen);
    s.frames(b.frames);
    const rt::View v = s.world->view();
    const platform::FrameView fv{{v.x, v.y, v.w, v.h}, 1080, 1920, 1080, 1920};
    // The first shot of a run rasterises the art, which may leave the later shots a little
    // different: compare those.
    ASSERT_TRUE(platform::write_screenshot(s.world->draw().list(), s.world->assets(), fv, (s.dir.path() / "warm.png").string()));
    std::string first;
    for (unsigned threads : {1u, 3u, 8u}) {
        platform::set_part_threads(threads);
        const fs::path file = s.dir.path() / ("shot" + std::to_string(threads) + ".png");
        ASSERT_TRUE(platform::write_screenshot(s.world->draw().list(), s.world->assets(), fv, file.string()));
        const std::string bytes = bytes_of(file);
        ASSERT_GT(bytes.size(), 1000u);
        if (first.empty()) first = bytes;
        else EXPECT_TRUE(bytes == first) << b.name << ": " << threads << " threads wrote another file";
    }
}

INSTANTIATE_TEST_SUITE_P(, ShotThreads, ::testing::ValuesIn(kBusy),
                         [](const ::testing::TestParamInfo<Busy>& i) { return std::string(i.param.name); });

// Every chunk's checksum, up to IEND; "" when all hold. Decoders differ in which they check.
std::string bad_chunk(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
    auto be32 = [&](std::size_t at) {
        return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
    };
    for (std::size_t at = 8; at + 12 <= b.size();) {
        const std::size_t n = be32(at);
        if (at + 12 + n > b.size()) return "a chunk runs past the end";
        const std::string type(b.begin() + static_cast<std::ptrdiff_t>(at + 4), b.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const uLong crc = crc32(crc32(0, Z_NULL, 0), b.data() + at + 4, static_cast<uInt>(n + 4));
        if (crc != be32(at + 8 + n)) return type + "'s checksum";
        if (type == "IEND") return at + 12 == b.size() ? "" : "bytes after IEND";
        at += 12 + n;
    }
    return "no IEND";
}

// Sizes around the parts the file is deflated in (64 rows) and the bands it is drawn in.
TEST(ShotSizes, OddSizesDecodeWhole) {
    support::AppWorld s;
    s.start(app::rm_main_menu);
    s.frames(60);
    const rt::View v = s.world->view();
    for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 64}, std::pair{301, 65}, std::pair{97, 129}}) {
        const platform::FrameView fv{{v.x, v.y, v.w, v.h}, w, h, w, h};
        const fs::path file = s.dir.path() / "odd.png";
        ASSERT_TRUE(platform::write_screenshot(s.world->draw().list(), s.world->assets(), fv, file.string()));
        SDL_Surface* img = IMG_Load(file.c_str());
        ASSERT_NE(img, nullptr) << w << "x" << h << ": " << IMG_GetError();
        EXPECT_EQ(img->w, w);
        EXPECT_EQ(img->h, h);
        EXPECT_EQ(bad_chunk(file), "") << w << "x" << h;
        SDL_FreeSurface(img);
    }
}

}  // namespace
