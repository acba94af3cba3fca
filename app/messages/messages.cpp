/*
 * Shows the app's introduction, its rate and update prompts, two store buttons and the credits,
 * and acts on the taps they receive. Positions are worked out from the screen, and drawing and hit
 * tests then use offsets from the same x and y, so an offset changed in one place has to change in
 * the other. The introduction turns on one page number, which picks the text, the colour, the
 * extra buttons and the room each button leads to. The prompts and store buttons go through one
 * helper to open the store page, while choices worth keeping are written to the settings store
 * under rate_ini.
 */
#include "app/messages/messages.hpp"

#include <algorithm>

#include "app/core/draw_kit.hpp"
#include "app/core/global_state.hpp"
#include "app/core/menu_layout.hpp"
#include "app/core/screens.hpp"
#include "app/core/settings_store.hpp"
#include "runtime/world.hpp"

namespace app {

namespace {

// Kept as a plain C string, so the places that show it build a std::string first; adding two
// character pointers would not compile.
constexpr const char* kVersion = STILLPOINT_VERSION;

// The prompts' decoration: five stars in a row under the message.
void draw_stars(rt::Draw& d, double x, double y) {
    const rt::SpriteId star = d.assets().sprite("spr_star");
    // The offsets run -250, -125, 0, 125, 250, which centres the row on x.
    for (int i = 0; i < 5; ++i) d.sprite(star, 0, x - 250 + 125 * i, y + 64);
}

// A '#' in the text marks a line break. The colour also tints the captions of the page's buttons.
struct Page {
    rt::Colour colour;
    const char* text;
};

// Pages 8 to 10 end in empty lines that lift their text clear of the buttons below.
const Page kPages[12] = {
    {{255, 180, 255},
     "REIKI##Reiki is a gentle healing art#in which the practitioner#channels universal life energy#"
     "through the palms of the hands.#It rests on the idea that#an unseen life force flows#"
     "through every living being.#When this energy is low#we feel tired or unwell;#when it flows freely#"
     "we feel calm and healthy."},
    {rt::c_aqua,
     "BODY & ELEMENTS##The body is made of#five basic elements:##1. Earth ------ Solid#2. Water ------ Liquid#"
     "3. Fire ------ Plasma#4. Air ------ Gas#5. Space ------ Void##Two higher elements follow#on the next page"},
    {rt::c_aqua,
     "BODY & ELEMENTS##Beyond the five basic ones#two higher elements#belong to the mind:##"
     "6. Light ------ Radiance#7. Thought ------ Awareness"},
    {rt::c_lime,
     "CHAKRA##Chakra is a Sanskrit word#meaning wheel or disc.#It names a spinning centre#of energy in the body#"
     "through which life force#is received and shared."},
    {rt::c_lime,
     "The seven major chakras lie#along the spine, from its base#to the crown of the head.#"
     "Each one corresponds to#a gland, a group of organs#and a state of mind,#so a balanced chakra#"
     "supports a healthy body#and a clear mind."},
    {rt::c_lime,
     "CHAKRAS AND ELEMENTS##1. Root ------ Earth#2. Sacral ------ Water#3. Solar ------ Fire#"
     "4. Heart ------ Air#5. Throat ------ Space#6. Third Eye ------ Light#7. Crown ------ Thought"},
    {rt::c_yellow,
     "CHAKRA - Mantras & Symbles##Chant each mantra slowly##1. Root ------ LAM        #"
     "2. Sacral ------ VAM        #3. Solar ------ RAM        #4. Heart ------ YAM        #"
     "5. Throat ------ HAM        #6. Third Eye ------ OM        #7. Crown ------ AH        "},
    {{255, 100, 255},
     "INTUITION TEST##Seven small guessing games,#one for each chakra,#show how well you follow#"
     "your inner voice.#Play a few rounds daily#and watch your chakra health#grow on the score board.####"},
    {{255, 200, 100},
     "OPEN & CLEAN CHAKRAS##Seven chant tracks,#one tuned to each chakra,#open and clean your chakras#"
     "one at a time or all seven#in a single session.#Sit comfortably, close your eyes#"
     "and let the sound work.####"},
    {{255, 200, 100},
     "REIKI PRACTICE##Practise reiki on yourself#with a guided sequence:#14 hand positions for a short#"
     "session, or 24 positions#for a complete treatment.######"},
    {{255, 255, 150},
     "MUSIC & BELL##Every music track is made#for meditation and healing.#Choose your music and bell,#"
     "the meditation length#and the bell interval#in Settings.####"},
    {{255, 200, 255}, "Please use headphones#for a deeper experience"},
};

// Tap handling, touch areas and drawing all convert the page number here, so they agree on which
// page is showing.
int page_of(double itxt) { return static_cast<int>(rt::approx_floor(itxt)); }

}  // namespace

// Any system other than iOS gets the Android page. The update prompt relies on the result to
// decide whether the user's answer may be stored.
bool open_store_page(rt::World& w) {
    const char* url = w.device().os() == rt::OsKind::ios ? STILLPOINT_STORE_PAGE_IOS : STILLPOINT_STORE_PAGE_ANDROID;
    return w.device().open_url(url);
}

// --- msg_help

void msg_help::on_create() {
    sprite = spr("spr_msg_help");
    // Leaves a margin of 32 units on each side of the view.
    _ww = state(world()).view_w - 64;
    _hh = 1040;
    _itxt = 1;
    _show_help = SettingsStore(world().store(), keys::rate_ini).read(keys::help_show);
    place();
}

// Also run from on_draw, so the panel follows a change of screen height or of h. With a height of
// 1280 and h at 100, y becomes 640 - 50 = 590.
void msg_help::place() {
    x = world().screen_width() / 2;
    y = world().screen_height() / 2 - state(world()).h / 2;
}

// These rectangles repeat the hit tests of on_release_anywhere: two halves of the arrow band, the
// strip at the bottom, and the buttons that only some pages have. Keep both in step when a button
// moves.
void msg_help::touch_areas(std::vector<rt::Rect>& out) const {
    const GlobalState& g = state(world());
    const double X = x, Y = y;
    out.push_back({g.view_x, Y - 50, X, Y + 50});
    out.push_back({X, Y - 50, g.view_x + g.view_w, Y + 50});
    out.push_back({X - 300, Y + 416, X + 300, Y + 512});
    const int page = page_of(_itxt);
    // Pages 8 to 11 have a button centred on Y + 300; page 10 has a second one centred on Y + 140.
    if (page >= 8 && page <= 11) out.push_back({X - 300, Y + 250, X + 300, Y + 350});
    if (page == 10) out.push_back({X - 300, Y + 90, X + 300, Y + 190});
}

// The release can come from anywhere, so the position is tested by hand. The arrow band goes first
// because it spans the whole width, while everything after it lies in a column 600 units wide.
void msg_help::on_release_anywhere(double mx, double my) {
    const double X = x, Y = y;
    if (Y - 50 < my && my < Y + 50) {
        // The whole half of the band counts, not just the arrow. Pages wrap at both ends: forward
        // from 12 gives 1, back from 1 gives 12.
        if (mx > X)
            _itxt = page_of(_itxt) >= 12 ? 1 : page_of(_itxt) + 1;
        else
            _itxt = page_of(_itxt) <= 1 ? 12 : page_of(_itxt) - 1;
        return;
    }
    if (!(X - 300 < mx && mx < X + 300)) return;
    if (Y + 416 < my && my < Y + 512) {
        // Anything other than 1 turns into 1, and 1 turns into 0. The value is written before the
        // room changes, and on_create reads it back the next time.
        _show_help = rt::approx_eq(_show_help, 1) ? 0 : 1;
        SettingsStore(world().store(), keys::rate_ini).write(keys::help_show, _show_help);
        world().go_to(rm_main_menu);
        return;
    }
    const int page = page_of(_itxt);
    if (Y + 250 < my && my < Y + 350) {
        // The rooms must match the captions that on_draw gives the same pages. Other pages have no
        // button here, so the tap does nothing.
        switch (page) {
            case 8: world().go_to(rm_int_record); break;
            case 9: world().go_to(rm_chakra_open_menu); break;
            case 10: world().go_to(rm_reiki_24_pt); break;
            case 11: world().go_to(rm_settings); break;
            default: break;
        }
    } else if (Y + 90 < my && my < Y + 190 && page == 10) {
        world().go_to(rm_reiki_14_pt);
    }
}

void msg_help::on_draw(rt::Draw& d) {
    const rt::SpriteId bar = spr("spr_350"), button = spr("spr_btn_mm");
    const rt::SpriteId left = spr("spr_left"), right = spr("spr_right"), sett = spr("spr_sett");
    const rt::SpriteId chk[7] = {spr("spr_chk_01"), spr("spr_chk_02"), spr("spr_chk_03"),
                                        spr("spr_chk_04"), spr("spr_chk_05"), spr("spr_chk_06"),
                                        spr("spr_chk_07")};
    // Has to run before X and Y are copied, or this frame would be drawn at the old position.
    place();
    const GlobalState& g = state(world());
    const double X = x, Y = y;
    // Keeps the index into kPages within 0 to 11 whatever _itxt holds.
    const int page = std::clamp(page_of(_itxt), 1, 12);
    const Page& p = kPages[page - 1];

    // A short view cuts the outer panel to the room between title bar and bottom row.
    const Span outer = fit_span(Y, _hh / 2, panel_room(world(), d.assets().sprite_info(bar).height / 2));
    draw_sprite_9part(d, sprite, 0, X, outer.middle(), _ww, outer.height());
    draw_sprite_3part_h(d, bar, 0, X, g.view_y + 64, _ww);
    draw_30(d);
    d.set_colour(rt::c_navy);
    d.text(X, g.view_y + 64, "Introduction");
    // The inner panel is 1040 - 196 = 844 high and ends at Y + 422, so the line at Y + 480 falls
    // below it, on the outer frame.
    draw_sprite_9part(d, sprite, 0, X, Y, _ww - 196, _hh - 196);
    d.sprite(left, 0, g.view_x + 96, Y);
    d.sprite(right, 0, g.view_x + g.view_w - 96, Y);

    d.set_colour(p.colour);
    // Uses the font and colour current at the call, so the buttons must be drawn before the
    // smaller text font is set below.
    auto caption_button = [&](double by, const char* caption) {
        draw_sprite_3part_h(d, button, 0, X, by, 512);
        d.text(X, by, caption);
    };
    switch (page) {
        case 7:
            // The step of 40 equals the line spacing given to text_ext, which keeps each mark
            // beside its mantra. The first sits at Y - 65, the seventh at Y + 175.
            for (int k = 1; k <= 7; ++k) d.sprite_stretched(chk[k - 1], 0, X + 200, Y - 65 + 40 * (k - 1), 32, 32);
            break;
        case 8: caption_button(Y + 300, "INTUITION TEST"); break;
        case 9: caption_button(Y + 300, "OPEN & CLEAN"); break;
        case 10:
            caption_button(Y + 140, "14 Points");
            caption_button(Y + 300, "24 Points");
            break;
        case 11: d.sprite(sett, 0, X, Y + 300); break;
        default: break;
    }

    set_font(d, "fnt_26_cent_goth");
    d.set_colour(p.colour);
    d.text_ext(X, Y, p.text, 40, _ww - 224);
    // Shown only while the stored flag is 0; the tap that answers it sets the flag to 1.
    if (rt::approx_eq(_show_help, 0)) {
        d.set_colour({255, 100, 100});
        d.text(X, Y + 480, "Don't show this msg again");
    }
}

// --- msg_rate

void msg_rate::on_create() {
    sprite = spr("spr_msg_rate");
}

// The band is centred on the captions at y + 192. The right half opens the store and leaves the
// prompt up; the left half returns to the main menu.
void msg_rate::on_release_anywhere(double mx, double my) {
    if (!(y + 128 < my && my < y + 256)) return;
    if (x < mx && mx < x + 300)
        open_store_page(world());
    else if (x - 300 < mx && mx < x)
        world().go_to(rm_main_menu);
}

void msg_rate::on_draw(rt::Draw& d) {
    draw_self(d);
    draw_40(d);
    draw_text_outline(d, x, y - 160, "Enjoy using this app!", rt::c_aqua);
    set_font(d, "fnt_28_cent_goth_b");
    draw_text_outline(d, x, y - 96, "Please Rate and Review", rt::c_orange);
    draw_text_outline(d, x, y - 32, "It will help us to impove", rt::c_yellow);
    draw_stars(d, x, y);
    d.set_colour(rt::c_white);
    d.text(x + 224, y + 192, "Rate Now");
    d.set_colour(rt::c_grey);
    d.text(x - 224, y + 192, "Done");
}

// --- msg_update

void msg_update::on_create() {
    sprite = spr("spr_msg_update");
}

void msg_update::on_release_anywhere(double mx, double my) {
    if (!(y + 128 < my && my < y + 256)) return;
    // "done" only once the store page really opened, so a failed attempt asks again next launch.
    if (x < mx && mx < x + 300 && open_store_page(world())) {
        SettingsStore(world().store(), keys::rate_ini).write(keys::update_update, "done");
    }
    // Both answers leave through this timer, whether or not the store page opened.
    timer[leave] = 5;
}

void msg_update::on_timer(int slot) {
    if (slot == leave) world().go_to(rm_main_menu);
}

void msg_update::on_draw(rt::Draw& d) {
    draw_self(d);
    centre_text(d);
    set_font(d, "fnt_22_cent_gothic");
    d.set_colour(rt::c_white);
    d.text(x, y - 224, std::string("V: ") + kVersion);
    set_font(d, "fnt_30_cent_goth_b");
    draw_text_outline(d, x, y - 160, "Enjoy using this app!", rt::c_aqua);
    set_font(d, "fnt_28_cent_goth");
    draw_text_outline(d, x, y - 96, "Please Check For", rt::c_orange);
    set_font(d, "fnt_30_cent_goth_b");
    draw_text_outline(d, x, y - 32, "UPDATE", rt::c_yellow);
    draw_stars(d, x, y);
    set_font(d, "fnt_26_cent_goth");
    d.set_colour(rt::c_white);
    d.text(x + 224, y + 192, "Check#Now");
    d.set_colour(rt::c_grey);
    d.text(x - 224, y + 192, "Later");
}

// --- store buttons

void store_button::place() {
    // The button's centre sits 64 units above the lowest g.h units of the view. With view_y 0,
    // view_h 1280 and h 100, y is 1116.
    const GlobalState& g = state(world());
    x = world().screen_width() / 2;
    y = g.view_y + g.view_h - g.h - 64;
}

void store_button::on_release() { open_store_page(world()); }

// Fixes the order for both buttons: position, sprite, then the caption on top, which each derived
// class supplies.
void store_button::on_draw(rt::Draw& d) {
    place();
    draw_self(d);
    draw_caption(d);
}

void msg_ratebutton::on_create() {
    sprite = spr("spr_btn_rate");
    // Gives the button a position before its first draw.
    place();
}

void msg_ratebutton::draw_caption(rt::Draw& d) {
    draw_22(d);
    d.set_colour(rt::c_maroon);
    d.text(x, y, "Rate & Review");
}

void msg_update_button::on_create() {
    sprite = spr("spr_btn_update");
    place();
}

void msg_update_button::draw_caption(rt::Draw& d) {
    draw_20(d);
    d.set_colour(rt::c_grey);
    d.text(x, y - 64, std::string("V:") + kVersion);
    d.set_colour(rt::c_navy);
    d.text(x, y - 20, "Check for Update");
    d.set_colour(rt::c_maroon);
    d.text(x, y + 20, "Rate & Review");
}

// --- contact

void contact::on_key_release(rt::Key k) {
    if (k != rt::Key::space) return;
    GlobalState& g = state(world());
    // Switching between 0 and 100 moves the credits by 50 units, since on_draw takes off half of
    // banner_h.
    g.banner_h = rt::approx_eq(g.banner_h, 100) ? 0 : 100;
}

void contact::on_draw(rt::Draw& d) {
    struct Line {
        double offset;
        const char* text;
        rt::Colour colour;
    };
    static const Line kCredits[] = {
        {150, "Reiki Advisor", rt::c_white},
        {200, "Asha Linden", {255, 100, 255}},
        {250, "Reiki Master & Teacher", rt::c_aqua},
        {300, "Tel: +1 555 0142", rt::c_silver},
        {400, "Programmer", rt::c_white},
        {450, "Jonas Reed", rt::c_lime},
        {550, "Graphics", rt::c_white},
        {600, "Mara Quill", rt::c_orange},
        {700, "Audio", rt::c_white},
        {750, "Quiet Hours Sound Studio", rt::c_yellow},
    };
    // Worked out afresh at each draw so that a change of banner_h shows at once. A screen height
    // of 1280 with banner_h at 100 puts the heading at 640 - 500 - 50 = 90 and the last line at
    // 840.
    y = world().screen_height() / 2 - 500 - state(world()).banner_h / 2;
    draw_24(d);
    d.text(x, y, "Our Team");
    set_font(d, "fnt_28_cent_goth");
    for (const Line& l : kCredits) {
        d.set_colour(l.colour);
        d.text(x, y + l.offset, l.text);
    }
}

}  // namespace app
