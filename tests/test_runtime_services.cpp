// Sprite and font registries, the simulated ad network and text layout help.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/ad_network.hpp"
#include "runtime/assets.hpp"
#include "runtime/draw.hpp"
#include "support/app_world.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

// Writes name.svg into dir with root_attrs pasted unchanged into the root tag, so each caller
// decides which size attributes exist. The inner rect carries a stroke-width and a width and
// height of its own as decoys: for a root with only a viewBox, a search through the whole text
// would find 1 or 3 in place of 40.
void svg(const fs::path& dir, const std::string& name, const std::string& root_attrs) {
    std::ofstream(dir / (name + ".svg")) << "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                         << root_attrs << "><rect stroke-width=\"3\" width=\"1\" height=\"1\"/></svg>\n";
}

}  // namespace

TEST(Sprites, SizeOriginAndFramesComeFromTheFiles) {
    rt::Assets assets;
    const support::TempDir tmp("stillpoint-spr");
    const fs::path& dir = tmp.path();
    svg(dir, "tst_one", "width=\"120\" height=\"80\" data-origin=\"10 70\"");
    // With no data-origin the origin falls at half the size, 50 / 2 = 25 and 30 / 2 = 15, and the
    // px suffix must not upset the number.
    svg(dir, "tst_centred", "width=\"50px\" height=\"30px\"");
    svg(dir, "tst_boxed", "viewBox=\"0 0 40 20\"");
    // Frame 10 is written before 3, and as text tst_anim_10 sorts before tst_anim_2, so neither
    // writing order nor name order yields the sequence expected below.
    for (int i : {0, 1, 2, 10, 3, 4, 5, 6, 7, 8, 9}) svg(dir, "tst_anim_" + std::to_string(i), "width=\"8\" height=\"8\"");
    svg(dir, "tst_chk_04", "width=\"9\" height=\"9\"");  // a number in the name, not a frame
    std::ofstream(dir / "tst_broken.svg") << "not svg at all";
    assets.load_sprites(dir);

    const rt::SpriteInfo& one = assets.sprite_info(assets.sprite("tst_one"));
    EXPECT_EQ(one.width, 120);
    EXPECT_EQ(one.height, 80);
    EXPECT_EQ(one.xorig, 10);
    EXPECT_EQ(one.yorig, 70);
    const rt::SpriteInfo& c = assets.sprite_info(assets.sprite("tst_centred"));
    EXPECT_EQ(c.width, 50);
    EXPECT_EQ(c.xorig, 25);
    EXPECT_EQ(c.yorig, 15);
    EXPECT_EQ(assets.sprite_info(assets.sprite("tst_boxed")).width, 40);

    const rt::SpriteId anim = assets.sprite("tst_anim");
    // The frames are indexed up to 10 below, so a shorter list has to end the test here.
    ASSERT_EQ(assets.sprite_frames(anim), 11);
    EXPECT_EQ(assets.sprite_info(anim).frames[2].filename(), "tst_anim_2.svg");
    EXPECT_EQ(assets.sprite_info(anim).frames[10].filename(), "tst_anim_10.svg");  // numeric, not text order
    EXPECT_EQ(assets.sprite_frames(assets.sprite("tst_chk_04")), 1);
    EXPECT_EQ(assets.sprite_name(assets.sprite("tst_chk_04")), "tst_chk_04");

    // Unknown or unreadable art: a 64 x 64 placeholder that still draws and touches.
    const rt::SpriteInfo& missing = assets.sprite_info(assets.sprite("tst_broken"));
    EXPECT_EQ(missing.width, 64);
    EXPECT_TRUE(missing.frames.empty());
    // A name without readable art still keeps one id across lookups.
    EXPECT_EQ(assets.sprite("tst_broken"), assets.sprite("tst_broken"));
}

TEST(Fonts, SizeAndWeightComeFromTheName) {
    rt::Assets assets;
    // The number in the name gives the size and the trailing _b the weight.
    const rt::FontInfo& b = assets.font_info(assets.font("fnt_30_cent_goth_b"));
    EXPECT_EQ(b.size, 30);
    EXPECT_TRUE(b.bold);
    const rt::FontInfo& r = assets.font_info(assets.font("fnt_22_cent_goth"));
    EXPECT_EQ(r.size, 22);
    EXPECT_FALSE(r.bold);
    EXPECT_EQ(assets.font("fnt_30_cent_goth_b"), assets.font("fnt_30_cent_goth_b"));
}

TEST(TextLayout, HashIsALineBreakForWidthAndHeight) {
    rt::Assets assets;
    rt::Draw d;
    // The registry is passed by address, so it is declared first and outlives d.
    d.set_assets(&assets);
    d.set_font(assets.font("fnt_20_tst"));
    const double one = d.text_width("abcd");
    EXPECT_GT(one, 0);
    // The widest line counts, here the four characters of "abcd", and the # signs add no width.
    EXPECT_EQ(d.text_width("ab#abcd#a"), one);
    EXPECT_EQ(d.text_height("a#b#c"), 3 * d.text_height("a"));
}

// What `texts` reports for overlap checks: the drawn box, wrapping, spacing and scale included.
TEST(TextLayout, ExtentOfADrawnTextFollowsWrapSpacingAndScale) {
    rt::Assets assets;
    rt::Draw d;
    d.set_assets(&assets);
    d.set_font(assets.font("fnt_20_tst"));  // estimate: 11 units a character, 24 a line
    d.text(0, 0, "aaaa bbbb cccc");
    // 30 is the line spacing and 100 the wrap width. Nine characters take 99 units, so even one
    // more would not fit.
    d.text_ext(0, 0, "aaaa bbbb cccc", 30, 100);
    d.text_transformed(0, 0, "ab#abcd", 2, 0.5, 0);
    const auto& cmds = d.list().cmds;
    // Each drawing call above appended one command, so the indexes follow the order of the calls.
    const auto plain = d.text_extent(cmds[0]), wrapped = d.text_extent(cmds[1]), scaled = d.text_extent(cmds[2]);
    EXPECT_DOUBLE_EQ(plain.w, 14 * 11.0);
    EXPECT_DOUBLE_EQ(plain.h, 24);
    EXPECT_DOUBLE_EQ(wrapped.w, 9 * 11.0);  // "aaaa bbbb" fits 100, "cccc" goes below
    EXPECT_DOUBLE_EQ(wrapped.h, 2 * 30.0);
    // The longer line, "abcd", sets the width: 44 units, doubled to 88. The height is two lines,
    // 48, halved to 24.
    EXPECT_DOUBLE_EQ(scaled.w, 4 * 11.0 * 2);
    EXPECT_DOUBLE_EQ(scaled.h, 2 * 24 * 0.5);
}

TEST(SimulatedAds, BannerInterstitialLoadingShowingAndClosing) {
    support::FakeDevice display;
    auto ads = rt::make_simulated_ads(display);
    ads->create_banner(0, true);
    ads->request_interstitial();
    EXPECT_EQ(ads->banner_height(), 0);  // nothing before initialise
    ads->initialise();
    ads->create_banner(0, true);
    // The height follows the display's shorter side, as the display stands at each call.
    struct Case {
        int w, h;
        double banner;
    } cases[] = {{1080, 1920, 150}, {1920, 1080, 150}, {1000, 1333, 139} /* 138.9 */, {1440, 1440, 200},
                 {2560, 1600, 222} /* 222.2 */, {1, 1, 0}};
    // The expected heights are 5/36 of the shorter side, rounded to the nearest whole number: 1600
    // gives 222.2 and so 222, while 1 gives 0.14 and so 0. The display is changed after
    // initialise, so a height remembered from then would fail.
    for (const Case& c : cases) {
        display.w = c.w;
        display.h = c.h;
        EXPECT_EQ(ads->banner_height(), c.banner) << c.w << "x" << c.h;
    }
    display.w = 1080;
    display.h = 1920;

    ads->request_interstitial();
    // One step short of the 180 that loading takes, to pin the exact step at which the ad becomes
    // ready.
    for (int i = 0; i < 179; ++i) ads->step();
    EXPECT_FALSE(ads->interstitial_loaded());
    ads->request_interstitial();  // a second request does not restart the wait
    ads->step();
    EXPECT_TRUE(ads->interstitial_loaded());

    ads->show_interstitial();
    EXPECT_TRUE(ads->interstitial_showing());
    // Showing uses up the loaded ad, so another showing needs a new request and a new wait.
    EXPECT_FALSE(ads->interstitial_loaded());
    EXPECT_EQ(ads->shown_count(), 1);
    // An untouched ad stays for 300 steps, and this stops one short.
    for (int i = 0; i < 299; ++i) ads->step();
    EXPECT_TRUE(ads->interstitial_showing());
    ads->step();
    EXPECT_FALSE(ads->interstitial_showing());  // 5 seconds

    ads->show_interstitial();  // nothing loaded: nothing shown
    EXPECT_EQ(ads->shown_count(), 1);
    ads->request_interstitial();
    for (int i = 0; i < 180; ++i) ads->step();
    ads->show_interstitial();
    // A tap closes the ad at once instead of after its 300 steps. The count of shown ads goes up
    // on showing, so closing early does not lower it.
    ads->tap();
    EXPECT_FALSE(ads->interstitial_showing());
    EXPECT_EQ(ads->shown_count(), 2);

    auto none = rt::make_no_ads();
    none->initialise();
    none->create_banner(0, true);
    none->request_interstitial();
    // Well past the 180 steps a simulated ad needs, so the lack of one is not just a matter of
    // waiting.
    for (int i = 0; i < 400; ++i) none->step();
    EXPECT_EQ(none->banner_height(), 0);
    EXPECT_FALSE(none->interstitial_loaded());
}
