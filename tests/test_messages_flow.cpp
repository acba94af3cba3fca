// The introduction, the prompts, the store buttons and the credits page through the script
// driver, over stored rate.ini files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/scenario.hpp"

namespace {

using scenario::App;
using scenario::ini_value;
using scenario::instance;
using scenario::launch;
using scenario::tap;

// No banner: the inset stays 0, so the introduction's centre is (480, 720) at 1080 x 1920 and
// the store buttons sit at y 1508.67.
void no_ads(App& app) { app.extra = {"--ads", "none"}; }

// Where the introduction answers: the page's right and left halves turn it, the label below
// toggles the stored flag, the button at the bottom opens the store.
constexpr scenario::Pos kNextPage{700, 720}, kPreviousPage{200, 720}, kDontShow{480, 1200}, kStoreButton{480, 1508};
// Without a banner the main menu's help control sits at the bottom edge.
constexpr scenario::Pos kHelp{832, 1508};
// The prompts' choices, in the band under the panel: Rate Now or Check Now right, Done left.
constexpr scenario::Pos kRightChoice{580, 872}, kLeftChoice{380, 872};
const std::string kToCredits = tap(scenario::main_menu::contact) + "frames 2\n";

std::string rate_ini(int count, const char* update, int month, int help) {
    return "[rate]\ncount=" + std::to_string(count) + "\n[update]\nupdate=" + update +
           "\nmonth=" + std::to_string(month) + "\n[help]\nshow=" + std::to_string(help) + "\n";
}

// The page text: the one drawn at the panel's centre in the page font.
const scenario::Json* page_text(const scenario::Json& texts) {
    for (const auto& t : texts["texts"].a)
        if (t["font"].str() == "fnt_26_cent_goth" && t["x"].num() == 480 && t["y"].num() == 720) return &t;
    return nullptr;
}

std::vector<std::string> urls(const scenario::Json& state) {
    std::vector<std::string> out;
    for (const auto& u : state["device"]["opened_urls"].a) out.push_back(u.str());
    return out;
}

// An App for one device OS without a banner, and the store page it must open.
struct OsApp {
    App app;
    std::string store_url;
    explicit OsApp(const std::string& os)
        : store_url(os == "ios" ? STILLPOINT_STORE_PAGE_IOS : STILLPOINT_STORE_PAGE_ANDROID) {
        no_ads(app);
        app.os = os;
    }
};

std::vector<int> colour(const scenario::Json& t) {
    std::vector<int> c;
    for (const auto& v : t["colour"].a) c.push_back(static_cast<int>(v.num()));
    return c;
}

TEST(Introduction, EveryPageHasItsHeadingColourAndButtonsAndTurningWraps) {
    struct Page {
        const char* heading;  // "" for the pages without one
        std::vector<int> colour;
        std::vector<const char*> captions;
    };
    const Page pages[12] = {
        {"REIKI", {255, 180, 255}, {}},
        {"BODY & ELEMENTS", {0, 255, 255}, {}},
        {"BODY & ELEMENTS", {0, 255, 255}, {}},
        {"CHAKRA", {0, 255, 0}, {}},
        {"", {0, 255, 0}, {}},
        {"CHAKRAS AND ELEMENTS", {0, 255, 0}, {}},
        {"CHAKRA - Mantras & Symbles", {255, 255, 0}, {}},
        {"INTUITION TEST", {255, 100, 255}, {"INTUITION TEST"}},
        {"OPEN & CLEAN CHAKRAS", {255, 200, 100}, {"OPEN & CLEAN"}},
        {"REIKI PRACTICE", {255, 200, 100}, {"14 Points", "24 Points"}},
        {"MUSIC & BELL", {255, 255, 150}, {}},
        {"", {255, 200, 255}, {}},
    };
    App app;
    no_ads(app);
    std::string script = launch() + "state\ntexts\n";
    for (int i = 0; i < 12; ++i) script += tap(kNextPage) + "frames 1\nstate\ntexts\n";  // 2..12, then 1
    script += tap(kPreviousPage) + "frames 1\nstate\ntap 480 720\nframes 1\nstate\n";  // 12, then 11
    auto r = app.run(script);
    auto s = r.states();
    auto t = r.texts();
    ASSERT_EQ(s.size(), 15u) << r.err;
    EXPECT_EQ((*s[0])["screen"].str(), "rm_help");
    for (int i = 0; i <= 12; ++i) {
        const int page = i % 12 + 1;
        SCOPED_TRACE("page " + std::to_string(page));
        EXPECT_EQ((*instance(*s[i], "msg_help"))["fields"]["_itxt"].num(), page);
        const scenario::Json* text = page_text(*t[i]);
        ASSERT_NE(text, nullptr);
        const std::string body = (*text)["text"].str();
        const Page& p = pages[page - 1];
        if (*p.heading)
            EXPECT_EQ(body.rfind(std::string(p.heading) + "##", 0), 0u) << body;
        else
            EXPECT_EQ(body.find("##"), std::string::npos) << body;
        EXPECT_EQ(colour(*text), p.colour);
        for (const char* c : p.captions) {
            auto drawn = scenario::texts_equal(*t[i], c);
            ASSERT_EQ(drawn.size(), 1u) << c;
            EXPECT_EQ(colour(*drawn[0]), p.colour);
        }
        EXPECT_TRUE(scenario::has_text(*t[i], "Introduction"));
        EXPECT_TRUE(scenario::has_text(*t[i], "Don't show this msg again"));
    }
    const std::string first = (*page_text(*t[0]))["text"].str();
    EXPECT_EQ(std::count(first.begin(), first.end(), '#'), 12);  // heading, empty line, eleven lines
    EXPECT_EQ((*instance(*s[13], "msg_help"))["fields"]["_itxt"].num(), 12);
    EXPECT_EQ((*instance(*s[14], "msg_help"))["fields"]["_itxt"].num(), 11);  // exactly on X is left
}

TEST(Introduction, ShortcutsLeadOnlyFromTheirPages) {
    struct Case {
        int left_taps;  // from page 1: 5 reach page 8, 4 page 9, 3 page 10, 2 page 11
        int dy;
        const char* screen;
    };
    const Case cases[] = {
        {5, 300, "rm_int_record"}, {4, 300, "rm_chakra_open_menu"}, {3, 300, "rm_reiki_24_pt"},
        {3, 140, "rm_reiki_14_pt"}, {2, 300, "rm_settings"},        {5, 140, "rm_help"},
        {0, 300, "rm_help"},       {3, 351, "rm_help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left_taps) + " " + std::to_string(c.dy));
        App app;
        no_ads(app);
        std::string script = launch();
        for (int i = 0; i < c.left_taps; ++i) script += tap(kPreviousPage);
        script += tap({600, 720.0 + c.dy}) + "frames 2\nstate\n";
        auto r = app.run(script);
        ASSERT_EQ(r.states().size(), 1u) << r.err;
        EXPECT_EQ((*r.states()[0])["screen"].str(), c.screen);
        EXPECT_EQ(ini_value(app.read_file("rate.ini"), "help", "show"), "");  // a shortcut stores nothing
    }
}

TEST(Introduction, DontShowTogglesTheStoredFlagAcrossLaunches) {
    App app;
    no_ads(app);
    auto r = app.run(launch() + tap(kDontShow) + "frames 2\nstate\n");
    ASSERT_EQ(r.states().size(), 1u) << r.err;
    EXPECT_EQ((*r.states()[0])["screen"].str(), "rm_main_menu");
    EXPECT_EQ(ini_value(app.read_file("rate.ini"), "help", "show"), "1");

    // Next launch skips the introduction; the help control opens it without the label, and
    // the label's place switches the flag back on.
    r = app.run(launch() + "state\n" + tap(kHelp) + "frames 2\nstate\ntexts\n" + tap(kDontShow) + "frames 2\nstate\n");
    auto s = r.states();
    ASSERT_EQ(s.size(), 3u) << r.err;
    EXPECT_EQ((*s[0])["screen"].str(), "rm_main_menu");
    EXPECT_EQ((*s[1])["screen"].str(), "rm_help");
    EXPECT_FALSE(scenario::has_text(*r.texts()[0], "Don't show this msg again"));
    EXPECT_EQ((*s[2])["screen"].str(), "rm_main_menu");
    EXPECT_EQ(ini_value(app.read_file("rate.ini"), "help", "show"), "0");

    r = app.run(launch() + "state\n");
    EXPECT_EQ((*r.states()[0])["screen"].str(), "rm_help");
}

TEST(Prompts, RatePromptComesOnItsLaunchAndItsChoicesAnswerOnlyInTheirHalves) {
    for (const char* os : {"android", "ios"}) {
        SCOPED_TRACE(os);
        OsApp o(os);
        App& app = o.app;
        app.write_file("rate.ini", rate_ini(3, "done", 3, 1));
        // The band is y 808..936 around the panel at (480, 680): taps on x itself, at x + 300
        // and above the band do nothing; Rate Now opens the store and stays; Done leaves.
        auto r = app.run(launch() + "state\ntap 480 872\ntap 780 872\ntap 580 800\nframes 1\nstate\n" +
                         tap(kRightChoice) + "frames 1\nstate\n" + tap(kLeftChoice) + "frames 1\nstate\n");
        auto s = r.states();
        ASSERT_EQ(s.size(), 4u) << r.err;
        EXPECT_EQ((*s[0])["screen"].str(), "rm_rate_it");
        EXPECT_EQ((*s[1])["screen"].str(), "rm_rate_it");
        EXPECT_TRUE(urls(*s[1]).empty());
        EXPECT_EQ((*s[2])["screen"].str(), "rm_rate_it");
        EXPECT_EQ(urls(*s[2]), std::vector<std::string>{o.store_url});
        EXPECT_EQ((*s[3])["screen"].str(), "rm_main_menu");
        EXPECT_EQ(ini_value(app.read_file("rate.ini"), "update", "update"), "done");
    }
}

TEST(Prompts, UpdatePromptCheckNowStoresDoneAndLaterAsksAgain) {
    App app;
    no_ads(app);
    // Stored month 2, launched in March: the update is due.
    app.write_file("rate.ini", rate_ini(5, "done", 2, 1));
    auto r = app.run(launch() + "state\ntap 100 872\nframes 4\nstate\nframes 1\nstate\n");
    auto s = r.states();
    ASSERT_EQ(s.size(), 3u) << r.err;
    EXPECT_EQ((*s[0])["screen"].str(), "rm_update");
    EXPECT_EQ((*s[1])["screen"].str(), "rm_update");  // beyond "Later": leaves 5 frames after
    EXPECT_EQ((*s[2])["screen"].str(), "rm_main_menu");
    EXPECT_TRUE(urls(*s[2]).empty());
    EXPECT_EQ(ini_value(app.read_file("rate.ini"), "update", "update"), "yes");

    r = app.run(launch() + "state\n" + tap(kRightChoice) + "frames 1\nstate\nframes 5\nstate\n");
    s = r.states();
    ASSERT_EQ(s.size(), 3u) << r.err;
    EXPECT_EQ((*s[0])["screen"].str(), "rm_update");
    EXPECT_EQ(urls(*s[1]), std::vector<std::string>{STILLPOINT_STORE_PAGE_ANDROID});
    EXPECT_EQ(ini_value(app.read_file("rate.ini"), "update", "update"), "done");
    EXPECT_EQ((*s[2])["screen"].str(), "rm_main_menu");

    r = app.run(launch() + "state\n");
    EXPECT_EQ((*r.states()[0])["screen"].str(), "rm_main_menu");
}

TEST(StoreButtons, OpenTheStorePageForTheDevicesOsAndStoreNothing) {
    for (const char* os : {"android", "ios"}) {
        SCOPED_TRACE(os);
        OsApp o(os);
        App& app = o.app;
        app.write_file("rate.ini", rate_ini(20, "yes", 3, 0));
        // The rate button of the introduction, then the update button of the credits page.
        auto r = app.run(launch() + tap(kStoreButton) + "frames 1\nstate\nkey back\nframes 2\n" + kToCredits +
                         tap(kStoreButton) + "frames 1\nstate\n");
        auto s = r.states();
        ASSERT_EQ(s.size(), 2u) << r.err;
        EXPECT_EQ((*s[0])["screen"].str(), "rm_help");
        EXPECT_EQ(urls(*s[0]), std::vector<std::string>{o.store_url});
        EXPECT_EQ((*s[1])["screen"].str(), "rm_contact");
        EXPECT_EQ(urls(*s[1]), (std::vector<std::string>{o.store_url, o.store_url}));
        EXPECT_EQ(ini_value(app.read_file("rate.ini"), "update", "update"), "yes");
    }
}

TEST(Credits, SpaceTogglesTheBannerHeightAndThePageFollowsIt) {
    App app;
    no_ads(app);
    app.write_file("rate.ini", rate_ini(20, "done", 3, 1));
    auto r = app.run(launch() + kToCredits + "texts\nkey space\nframes 1\nstate\ntexts\n" +
                     "key space\nframes 1\nstate\n");
    auto s = r.states();
    auto t = r.texts();
    ASSERT_EQ(s.size(), 2u) << r.err;
    ASSERT_EQ(scenario::texts_equal(*t[0], "Our Team").size(), 1u);
    EXPECT_EQ((*scenario::texts_equal(*t[0], "Our Team")[0])["y"].num(), 220);
    EXPECT_EQ((*s[0])["global"]["banner_h"].num(), 100);
    EXPECT_EQ((*scenario::texts_equal(*t[1], "Our Team")[0])["y"].num(), 170);
    EXPECT_TRUE(scenario::has_text(*t[1], "Reiki Advisor"));
    EXPECT_EQ((*s[1])["global"]["banner_h"].num(), 0);
}

}  // namespace
