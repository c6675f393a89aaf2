/*
 * Follows an update check from its trigger to the offer: when a check is due, which query it
 * sends, how the reply is read and when the offer callback is called. The first three tests work
 * on plain values, with a callback or a parsed document in place of the network. The last one
 * talks to a local TLS server and changes the process-wide HTTP limits, which it has to put back
 * at the end.
 */
#include "quillet_text/update_check.h"

#include <gtest/gtest.h>

#include "core/http_request.h"
#include "core/json.h"
#include "support/temp_dir.h"
#include "update_tls_server.h"

namespace {

// A key for the exact platform beats the general one, in both directions: "show_linux_x64": false
// hides an update that "show": true offers, and "show_linux": true offers one that "show": false
// hides. A "show" that is no boolean, such as 0, does not hide the update. A reply without a
// version offers nothing.
TEST(UpdateCheck, ReplyTable) {
    struct {
        const char* doc;
        bool offered;
        bool manual;
    } cases[] = {
        {R"({"latest_version": 3114})", false, false},
        {R"({"latest_version": 3115})", true, false},
        {R"({"latest_version": 3115.9})", true, false},
        {R"({"latest_version": 4000, "show": true, "show_linux_x64": false})", false, false},
        {R"({"latest_version": 4000, "show": false, "show_linux": true})", true, false},
        {R"({"latest_version": 4000, "show": 0})", true, false},
        {R"({"latest_version": 4000, "manual_update_linux": true})", true, true},
        {R"({"latest_version": 4000, "manual_update": true, "manual_update_linux_x64": false})", true, false},
        {R"([4000])", false, false},
        {R"({"show": true})", false, false},
    };
    for (const auto& c : cases) {
        value doc;
        ASSERT_TRUE(parse_json(substring(c.doc), doc)) << c.doc;
        update_check_reply r = read_update_check_reply(doc);
        // The comparison is strict, so with build 3114 the version 3114 is not offered and 3115
        // is.
        EXPECT_EQ(r.show && 3114 < r.latest_version, c.offered) << c.doc;
        if (c.offered) {
            EXPECT_EQ(r.manual_update, c.manual) << c.doc;
        }
    }
}

TEST(UpdateCheck, QueryCarriesThePeriodicFlagAndAFourCharacterTag) {
    const std::string startup = build_update_check_query(false, "0123456789abcdef0123456789abcdef");
    const std::string periodic = build_update_check_query(true, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(startup.find("&p=1"), std::string::npos);
    const std::string prefix = "/updates/3/stable/updatecheck?version=3114&platform=linux&arch=x64";
    // The 7 is the length of "&p=1&m=", so what follows in the query is the tag alone.
    ASSERT_EQ(periodic.substr(0, prefix.size() + 7), prefix + "&p=1&m=");
    const std::string tag = periodic.substr(prefix.size() + 7);
    ASSERT_EQ(tag.size(), 4u);
    // These characters can stand in a query without being escaped.
    EXPECT_EQ(tag.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_EQ(tag, machine_tag("0123456789abcdef0123456789abcdef"));
    EXPECT_NE(machine_tag("a"), machine_tag("b"));
    EXPECT_EQ(machine_tag("").size(), 4u);
}

// The first call, at hour 1, starts nothing and fixes a grid of 24 hours: 25, 49, 73, 97, 121. By
// hour 26 one check has run and the next is due at 49. The call at hour 100 makes up for 49, 73
// and 97 with one check and moves on to 121.
TEST(UpdateCheck, DailyTriggerRunsOnceADayAfterTheFirstActivation) {
    constexpr int64_t hour = 3600000, start = 1000 * hour;
    update_check_state s;
    std::vector<bool> started;
    s.start = [&](bool periodic) { started.push_back(periodic); };
    s.daily(start + hour);
    s.daily(start + 25 * hour);
    s.daily(start + 26 * hour);
    EXPECT_EQ(started, std::vector<bool>{true});
    EXPECT_EQ(s.next_daily_check_ms, start + 49 * hour);
    s.daily(start + 100 * hour);  // missed days: one check, the next on the grid
    EXPECT_EQ(started.size(), 2u);
    EXPECT_EQ(s.next_daily_check_ms, start + 121 * hour);

    // Switching the state off stops the daily trigger and a direct start alike.
    s.enabled = false;
    s.daily(start + 200 * hour);
    s.start_update_check(false);
    EXPECT_EQ(started.size(), 2u);
}

TEST(UpdateCheck, FetchAndOffer) {
    support::temp_dir dir;
    version_server service(R"({"latest_version": 3115, "update_url": "https://example.invalid/get"})");
    support::temp_dir::write(dir / "service.pem", service.certificate_pem());
    std::vector<std::string> offers;
    auto offer = [&](const std::string& url, bool) { offers.push_back(url); };
    value doc;
    std::string error;
    // Must come before the limits below name the certificate file, as the same server is accepted
    // from then on.
    EXPECT_FALSE(fetch_json(service.host(), "/check", doc, error)) << "an unknown certificate is refused";
    EXPECT_EQ(error, "Unable to fetch update url contents");

    http_limits limits;
    limits.ca_file = dir / "service.pem";
    set_http_limits_for_testing(limits);
    run_update_check(service.host(), "/check", 3114, false, offer);
    EXPECT_EQ(offers, std::vector<std::string>{"https://example.invalid/get"});
    run_update_check(service.host(), "/check", 3115, false, offer);
    EXPECT_EQ(offers.size(), 1u) << "the same build is not newer";

    // An answer that arrives but is no JSON gets the parser's message, while the empty body below
    // counts as nothing fetched.
    service.set("{not json");
    EXPECT_FALSE(fetch_json(service.host(), "/check", doc, error));
    EXPECT_EQ(error.rfind("Unable to parse notification. ", 0), 0u) << error;
    service.set("");
    EXPECT_FALSE(fetch_json(service.host(), "/check", doc, error));
    EXPECT_EQ(error, "Unable to fetch update url contents");
    EXPECT_FALSE(fetch_json("", "/check", doc, error)) << "no host in this build";
    EXPECT_EQ(error, "Unable to fetch update url contents");
    // The limits hold for the whole process. The checks above are expectations, which do not leave
    // the test early, so this line is reached even when one fails.
    set_http_limits_for_testing(http_limits());
}

}  // namespace
