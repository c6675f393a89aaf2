/*
 * Pins down the text handling behind the intro: the query sent to the update service, the parsing
 * of its reply, and the checks an address must pass before it is used. The earlier tests hand
 * literal text to free functions and compare what comes back, where an empty string or false
 * stands for a refusal. The last two instead replace process-wide state, namely the clock and the
 * service bases, and put it back before they end, because later tests in the same process would
 * otherwise inherit it.
 */
#include "lumidrafts/tools/intro_web.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"

#include <gtest/gtest.h>

namespace {

// Hosts are listed as bare lower-case names; the port and letter case of an address must not
// matter when it is matched against them.
const std::vector<std::string> kHosts = {"img.service.test"};

TEST(IntroVersionQuery, FirstSameAndUpdateStartsAskDifferently) {
    // 0x0412: primary 0x12, sub-language 0x01.
    EXPECT_EQ(BuildVersionQuery("", "1,2,0,0", "ko", 0x0412), "exec=first&lang=ko&langid=12:01");
    // When both versions are equal no exec field is sent at all; an empty first version asks with
    // exec=first, a differing one with exec=update.
    EXPECT_EQ(BuildVersionQuery("1,2,0,0", "1,2,0,0", "en", 0x0409), "lang=en&langid=09:01");
    // The language id splits at bit 10: 0x0c0a & 0x3ff is 0x0a and 0x0c0a >> 10 is 3, each written
    // as two hex digits, hence 0a:03.
    EXPECT_EQ(BuildVersionQuery("1,1,0,0", "1,2,0,0", "file", 0x0c0a), "exec=update&lang=file&langid=0a:03");
}

TEST(IntroVersionReply, SectionsAreCollectedTrimmedAndEverythingElseIgnored) {
    const VersionReply reply = ParseVersionReply("-VERSION;http://d.test/get;x\n"
                                                 "stray line before any section\n"
                                                 ">i+\n"
                                                 "  http://img.service.test/a.jpg \r\n"
                                                 "\n"
                                                 "\thttp://link.test/a\n"
                                                 ">a+\n"
                                                 "data;one;http://n.test/1;act;z\n"
                                                 ">end\n"
                                                 "after the end\n"
                                                 ">a+\n"
                                                 "data;two;;;\n");
    EXPECT_TRUE(reply.hasLines);
    // The first line that is not blank becomes the version line; the stray line after it belongs
    // to no section and is dropped.
    EXPECT_EQ(reply.versionLine, "-VERSION;http://d.test/get;x");
    EXPECT_EQ(reply.photoText, "http://img.service.test/a.jpg\nhttp://link.test/a");
    // A section may come again, even after >end: the second >a+ appends its line to the banner
    // text with a newline between.
    EXPECT_EQ(reply.bannerText, "data;one;http://n.test/1;act;z\ndata;two;;;");

    EXPECT_FALSE(ParseVersionReply("").hasLines);
    // Blank lines do not count as lines, so a reply made up of them looks the same as an empty
    // one.
    EXPECT_FALSE(ParseVersionReply("\n\n").hasLines);
    const VersionReply bare = ParseVersionReply("no news\n");
    EXPECT_TRUE(bare.hasLines);
    EXPECT_EQ(bare.versionLine, "no news");
    EXPECT_EQ(bare.photoText, "");
}

// Blank lines aside, the text must hold exactly two addresses, the image first and the page
// second. One line, three lines or a space inside the page address makes the whole pair invalid.
// The page may sit on another host, as else.test does.
TEST(IntroPhotoLinks, OnlyTwoWebLinesWithTheImageOnTheServiceHostAreTaken) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"http://img.service.test/p.jpg\nhttp://else.test/page", true},
        {"https://IMG.service.test:8443/p.jpg\nhttps://else.test/page", true},
        {"http://img.service.test/p.jpg", false},
        {"http://img.service.test/p.jpg\nhttp://else.test/a\nhttp://else.test/b", false},
        // The image from any host but the service's is refused.
        {"http://elsewhere.test/p.jpg\nhttp://else.test/page", false},
        {"http://img.service.test.evil.test/p.jpg\nhttp://else.test/page", false},
        {"http://user@img.service.test/p.jpg\nhttp://else.test/page", false},
        {"file:///etc/passwd\nhttp://else.test/page", false},
        {"http://img.service.test/p.jpg\njavascript:alert(1)", false},
        {"http://img.service.test/p.jpg\nhttp://else.test/a b", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const IntroPhotoLinks links = ParseIntroPhotoLinks(c.text, kHosts);
        EXPECT_EQ(links.valid, c.valid) << c.text;
    }
    const IntroPhotoLinks links = ParseIntroPhotoLinks("\nhttp://img.service.test/p.jpg\n\nhttp://x.test/\n", kHosts);
    ASSERT_TRUE(links.valid);
    EXPECT_EQ(links.image, "http://img.service.test/p.jpg");
    EXPECT_EQ(links.link, "http://x.test/");
}

TEST(IntroBanner, LinesOfFiveDataFieldsOnlyAndTheBannerKeptForOtherText) {
    std::vector<BannerLine> lines;
    ASSERT_TRUE(ParseBannerLines("data;News;http://n.test/1;open;u\n"
                                 "data;four;fields;only\n"
                                 "data;six;http://n.test/2;a;b;c\n"
                                 "other;x;http://n.test/3;a;b\n"
                                 "data;Quiet;;;\n"
                                 "data;Bad link;javascript:run();a;b\n",
                                 lines));
    // Three of the six lines survive. The count of five includes the leading data tag, and empty
    // fields count too, so data;Quiet;;; qualifies while the lines of four and six fields do not.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "News");
    EXPECT_EQ(lines[0].address, "http://n.test/1");
    EXPECT_EQ(lines[0].action, "open");
    EXPECT_EQ(lines[1].text, "Quiet");
    EXPECT_EQ(lines[1].address, "");
    // The text stays, the address that is no web page goes.
    EXPECT_EQ(lines[2].text, "Bad link");
    EXPECT_EQ(lines[2].address, "");

    lines.push_back({"kept", "", ""});
    // Five fields, but the wrong tag: no line is accepted, and the result is false just as for
    // empty text.
    EXPECT_FALSE(ParseBannerLines("news;x;y;z;w", lines));
    EXPECT_FALSE(ParseBannerLines("", lines));
}

// The last field may be empty, but its semicolon must be there: "-VERSION;address;" splits into
// three fields, the same text without the final semicolon into two. The dash is part of the tag.
// Every refusal gives an empty address.
TEST(IntroNewVersion, ExactlyThreeFieldsWithASafeDownloadPage) {
    struct Case {
        const char* line;
        const char* address;
    } cases[] = {
        {"-VERSION;https://get.test/new;x", "https://get.test/new"},
        {"-VERSION;https://get.test/new;", "https://get.test/new"},
        {"-VERSION;https://get.test/new;x;y", ""},
        {"-VERSION;https://get.test/new", ""},
        {"VERSION;https://get.test/new;x", ""},
        // Hostile addresses never reach the desktop's opener.
        {"-VERSION;file:///bin/sh;x", ""},
        {"-VERSION;javascript:alert(1);x", ""},
        {"-VERSION;http://get.test/a\"b;x", ""},
        {"-VERSION;http://get.test/$(rm -rf ~);x", ""},
        {"-VERSION;--help;x", ""},
        {"-VERSION;http://-oProxy/;x", ""},
        {"-VERSION;http:///nohost;x", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(NewVersionDownloadAddress(c.line), c.address) << c.line;
}

TEST(IntroWebAddress, HostIsLowerCasedWithoutPortAndOddAuthoritiesRefused) {
    EXPECT_EQ(WebAddressHost("HTTP://Example.Test:80/x"), "example.test");
    // The brackets of an IPv6 address stay part of the host, so its inner colons are not taken for
    // the start of a port.
    EXPECT_EQ(WebAddressHost("https://[::1]:8443/"), "[::1]");
    EXPECT_EQ(WebAddressHost("https://h.test?q"), "h.test");
    // A colon must be followed by digits. A missing or malformed port refuses the whole address
    // instead of just dropping the port.
    EXPECT_EQ(WebAddressHost("https://h.test:/"), "");
    EXPECT_EQ(WebAddressHost("https://h.test:8x/"), "");
    EXPECT_EQ(WebAddressHost("ftp://h.test/"), "");
    EXPECT_FALSE(IsSafeWebAddress("https://h.test/\x01"));
    // Bytes beyond ASCII are refused as they stand; the percent escape in the next address passes.
    EXPECT_FALSE(IsSafeWebAddress("https://h.test/\xc3\xa9"));
    EXPECT_TRUE(IsSafeWebAddress("https://h.test/a?b=c&d=%20#f"));
}

TEST(IntroUpdateBlock, TheNoticeWaitsAWeekUnderAnInjectedClock) {
    int64_t now = 5'000'000'000;  // past the 32-bit range of seconds
    // The clock reads now by reference, so changing the variable below moves the time without
    // setting the clock again.
    SetIntroClock([&] { return now; });
    COptions* opts = COptions::GetInstance(true);
    const int64_t saved = opts->updateBlockTime;
    opts->updateBlockTime = 0;
    EXPECT_FALSE(IsUpdateNoticeBlocked(IntroClockNow(), opts->updateBlockTime));
    opts->updateBlockTime = IntroClockNow() + kUpdateBlockSeconds;
    // A week is 7 * 86400 = 604800 seconds; the sum would not fit in 32 bits.
    EXPECT_EQ(opts->updateBlockTime, 5'000'604'800);
    now += kUpdateBlockSeconds - 1;
    EXPECT_TRUE(IsUpdateNoticeBlocked(IntroClockNow(), opts->updateBlockTime));
    now += 1;  // equal to the block time: still hidden
    EXPECT_TRUE(IsUpdateNoticeBlocked(IntroClockNow(), opts->updateBlockTime));
    now += 1;
    // The notice is blocked while the clock is at or before the stored time, so one second past it
    // is the first moment it may show.
    EXPECT_FALSE(IsUpdateNoticeBlocked(IntroClockNow(), opts->updateBlockTime));
    opts->updateBlockTime = saved;
    // The installed clock refers to a local variable and must be removed before the test returns.
    SetIntroClock(nullptr);
}

TEST(IntroServiceAddress, BuildSettingsAreMovedOntoTheTestBases) {
    COptions* opts = COptions::GetInstance(true);
    const std::string built = opts->GetUpdateUrl("lang=en");
    EXPECT_EQ(IntroServiceAddress(built), built);
    SetIntroServiceBases("http://127.0.0.1:9/u/", "http://127.0.0.1:9/s/");
    // Just the prefix is swapped: what follows the default base in the built address is carried
    // over unchanged.
    EXPECT_EQ(IntroServiceAddress(built), "http://127.0.0.1:9/u/" + built.substr(GetUpdateServiceUrl().size()));
    EXPECT_EQ(IntroServiceAddress(opts->GetIntroPhotoUrl(4)),
              "http://127.0.0.1:9/s/link/image.php?topic=intro&count=4");
    // Both bases lie on one host, which is listed once and without its port.
    EXPECT_EQ(IntroServiceHosts(), std::vector<std::string>{"127.0.0.1"});
    SetIntroServiceBases("", "");
    EXPECT_EQ(IntroServiceAddress(built), built);
    // The defaults point nowhere that resolves.
    EXPECT_NE(GetUpdateServiceUrl().find(".invalid/"), std::string::npos);
    EXPECT_NE(CLangs::GetHomePageUrl().find(".invalid/"), std::string::npos);
}

}  // namespace
