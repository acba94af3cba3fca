// The drawing kit's pieces, read back from the draw list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/core/draw_kit.hpp"
#include "runtime/assets.hpp"
#include "runtime/draw.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace app;

// A drawing context with a registry of its own.
struct KitDraw : rt::Draw {
    rt::Assets registry;
    // The base class is constructed before `registry`, so the pointer is set here in the body,
    // once the member exists. It points into this object and is valid only as long as the object
    // is.
    KitDraw() { set_assets(&registry); }
};

// A 100 x 100 sprite of known size (and an origin the kit must ignore).
rt::SpriteId panel_sprite(rt::Assets& a) {
    const support::TempDir dir("stillpoint-kit-sprites");
    // The origin is not zero, so a kit that took it into account would shift every piece by 7 and
    // 9 and fail the position checks.
    dir.write("spr_kit_test.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"60\" data-origin=\"7 9\"></svg>");
    a.load_sprites(dir.path());
    return a.sprite("spr_kit_test");
}

// The rectangle cut from the sprite, then where it is drawn and at what scale. The expected lists
// below fill these by position, so the order of the fields must not change.
struct Piece {
    float sx, sy, sw, sh, x, y, xs, ys;
};

// Also checks what all kit sprites have in common, that each command is a sprite part in plain
// white at full opacity, so the tests compare geometry only.
std::vector<Piece> pieces(const rt::Draw& d) {
    std::vector<Piece> out;
    for (const rt::DrawCmd& c : d.list().cmds) {
        EXPECT_EQ(c.kind, rt::CmdKind::sprite_part);
        EXPECT_EQ(c.colour, rt::c_white);
        EXPECT_EQ(c.alpha, 1);
        out.push_back({c.sx, c.sy, c.sw, c.sh, c.x, c.y, c.xscale, c.yscale});
    }
    return out;
}

void expect_pieces(const std::vector<Piece>& got, const std::vector<Piece>& want) {
    // The sizes must match before the loop indexes both lists. On a mismatch this returns from the
    // helper alone, and the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].sx, want[i].sx) << "piece " << i;
        EXPECT_FLOAT_EQ(got[i].sy, want[i].sy) << "piece " << i;
        EXPECT_FLOAT_EQ(got[i].sw, want[i].sw) << "piece " << i;
        EXPECT_FLOAT_EQ(got[i].sh, want[i].sh) << "piece " << i;
        EXPECT_FLOAT_EQ(got[i].x, want[i].x) << "piece " << i;
        EXPECT_FLOAT_EQ(got[i].y, want[i].y) << "piece " << i;
        // The scales come from divisions that are not exact, such as 472 / 60, so they get a wider
        // tolerance than the positions.
        EXPECT_NEAR(got[i].xs, want[i].xs, 1e-5) << "piece " << i;
        EXPECT_NEAR(got[i].ys, want[i].ys, 1e-5) << "piece " << i;
    }
}

TEST(CoreDrawKit, NinePartPanelTilesTheRectangle) {
    KitDraw d;
    // 100 x 60 sprite to a 512 x 160 panel centred on (300, 200).
    draw_sprite_9part(d, panel_sprite(d.assets()), 0, 300, 200, 512, 160);
    // Half of 512 x 160 on each side of (300, 200) gives the edges. The corners keep their 20
    // pixels, so the middle column stretches from 60 to 512 - 40 = 472 and the middle row from 20
    // to 160 - 40 = 120, a factor of 6.
    const float l = 44, t = 120, r = 556, b = 280, sx = 472.f / 60, sy = 120.f / 20;
    // The order is part of the check: four corners, top and bottom edges, left and right edges,
    // then the centre.
    expect_pieces(pieces(d), {
                                 {0, 0, 20, 20, l, t, 1, 1},
                                 {80, 0, 20, 20, r - 20, t, 1, 1},
                                 {0, 40, 20, 20, l, b - 20, 1, 1},
                                 {80, 40, 20, 20, r - 20, b - 20, 1, 1},
                                 {20, 0, 60, 20, l + 20, t, sx, 1},
                                 {20, 40, 60, 20, l + 20, b - 20, sx, 1},
                                 {0, 20, 20, 20, l, t + 20, 1, sy},
                                 {80, 20, 20, 20, r - 20, t + 20, 1, sy},
                                 {20, 20, 60, 20, l + 20, t + 20, sx, sy},
                             });
}

TEST(CoreDrawKit, NinePartAtTheSpritesOwnSizeIsUnstretched) {
    KitDraw d;
    // Centred on (50, 30), a 100 x 60 panel has its top left corner at (0, 0), so target and
    // source coordinates coincide.
    draw_sprite_9part(d, panel_sprite(d.assets()), 0, 50, 30, 100, 60);
    for (const Piece& p : pieces(d)) {
        EXPECT_FLOAT_EQ(p.xs, 1);
        EXPECT_FLOAT_EQ(p.ys, 1);
        EXPECT_FLOAT_EQ(p.x, p.sx);  // every piece lands where it was cut from
        EXPECT_FLOAT_EQ(p.y, p.sy);
    }
}

TEST(CoreDrawKit, ThreePartBarKeepsItsCapsAndHeight) {
    KitDraw d;
    draw_sprite_3part_h(d, panel_sprite(d.assets()), 1, 400, 100, 200);
    // The bar runs from 400 - 100 = 300 to 500. Two caps of 20 leave 160 for the middle, and the
    // sprite's height of 60 centred on 100 puts the top at 70.
    expect_pieces(pieces(d), {
                                 {0, 0, 20, 60, 300, 70, 1, 1},
                                 {20, 0, 60, 60, 320, 70, 160.f / 60, 1},
                                 {80, 0, 20, 60, 480, 70, 1, 1},
                             });
    // The frame number passed in must reach all the pieces, not just the first.
    for (const rt::DrawCmd& c : d.list().cmds) EXPECT_EQ(c.frame, 1);
}

TEST(CoreDrawKit, OutlinedTextDrawsFourDiagonalCopiesThenTheText) {
    KitDraw d;
    draw_30(d);
    draw_text_outline(d, 100, 50, "YES#NO", rt::c_red, rt::c_black, 1);
    const auto& cmds = d.list().cmds;
    ASSERT_EQ(cmds.size(), 5u);
    // The four offset copies come first and the text itself last, so that it lies on top of its
    // outline.
    const float want[5][2] = {{101, 51}, {99, 51}, {101, 49}, {99, 49}, {100, 50}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cmds[i].kind, rt::CmdKind::text);
        // The "#" arrives in the draw list unchanged; the kit does not split the text there.
        EXPECT_EQ(d.list().texts[cmds[i].text], "YES#NO");
        EXPECT_FLOAT_EQ(cmds[i].x, want[i][0]);
        EXPECT_FLOAT_EQ(cmds[i].y, want[i][1]);
        EXPECT_EQ(cmds[i].colour, i < 4 ? rt::c_black : rt::c_red);
        EXPECT_EQ(d.assets().font_info(cmds[i].font).name, "fnt_30_cent_goth_b");
    }
    // The colour stays the text's for what follows.
    EXPECT_EQ(d.colour(), rt::c_red);
    // A number is accepted as text too, and a whole value is written without decimals.
    draw_text_outline(d, 0, 0, 42.0, rt::c_lime, rt::c_black, 1);
    EXPECT_EQ(d.list().texts[d.list().cmds.back().text], "42");
}

TEST(CoreDrawKit, PresetsSetTheWholeTextState) {
    struct Case {
        void (*preset)(rt::Draw&);
        const char* font;
    } cases[] = {{draw_20, "fnt_20_cent_goth_b"},
                 {draw_22, "fnt_22_cent_goth_b"},
                 {draw_24, "fnt_24_cent_goth_b"},
                 {draw_30, "fnt_30_cent_goth_b"},
                 {draw_40, "fnt_40_cent_goth_b"}};
    for (const Case& c : cases) {
        KitDraw d;
        // Colour and alignment are first set to values that differ from what the presets give, so
        // a preset that leaves one of them alone fails. The new `KitDraw` for each case keeps the
        // previous preset's state out.
        d.set_colour(rt::c_red);
        d.set_halign(rt::HAlign::left);
        d.set_valign(rt::VAlign::top);
        c.preset(d);
        EXPECT_EQ(d.assets().font_info(d.font()).name, c.font);
        EXPECT_EQ(d.halign(), rt::HAlign::center);
        EXPECT_EQ(d.valign(), rt::VAlign::middle);
        EXPECT_EQ(d.colour(), rt::c_white);
    }
}

}  // namespace
