// The update prompt's "Check#Now" against a device whose URL service can fail: "done" is
// stored only when the store page really opened, so a failed attempt asks again next launch.
#include <gtest/gtest.h>

#include "app/messages/messages.hpp"
#include "support/app_world.hpp"

namespace {

using support::AppWorld;

TEST(UpdatePrompt, CheckNowStoresDoneOnlyWhenTheStorePageOpened) {
    struct Case {
        rt::OsKind os;
        bool opens;
        const char* url;
        const char* stored;  // rate.ini update/update afterwards
    };
    const Case cases[] = {
        {rt::OsKind::android, true, STILLPOINT_STORE_PAGE_ANDROID, "done"},
        {rt::OsKind::ios, true, STILLPOINT_STORE_PAGE_IOS, "done"},
        {rt::OsKind::android, false, nullptr, "yes"},
        {rt::OsKind::ios, false, nullptr, "yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.opens ? "opens" : "fails") + (c.os == rt::OsKind::ios ? " ios" : " android"));
        AppWorld tw;
        tw.start_bare();
        tw.device.kind = c.os;
        tw.device.url_opens = c.opens;
        tw.write_file("rate.ini", "[rate]\ncount=7\n[update]\nupdate=yes\nmonth=3\n");
        auto* m = tw.world->create<app::msg_update>(480, 680, 0);
        m->on_release_anywhere(480 + 150, 680 + 192);
        if (c.url)
            EXPECT_EQ(tw.device.opened_urls(), std::vector<std::string>{c.url});
        else
            EXPECT_TRUE(tw.device.opened_urls().empty());
        const std::string ini = tw.read_file("rate.ini");
        EXPECT_NE(ini.find(std::string("update=") + c.stored), std::string::npos) << ini;
        EXPECT_NE(ini.find("count=7"), std::string::npos);
        EXPECT_EQ(m->timer[0], 5);  // leaves for the main menu either way
    }
}

}  // namespace
