// The home page's online content without a window: the version query, the reply and its
// sections, the photo links, the banner lines, the new-version line, the one-week block and the
// rules every address from the server passes before it is fetched or opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The largest version reply and home photo kept; larger ones are dropped whole.
inline constexpr size_t kMaxVersionReply = 256u << 10;
inline constexpr size_t kMaxIntroPhoto = 8u << 20;

// Blanks, tabs, carriage returns and line feeds off both ends.
std::string TrimIntroLine(const std::string& text);
// The text split at "\n" without its empty pieces.
std::vector<std::string> SplitIntroLines(const std::string& text);

// The query after the version: "exec=first&" before the first start ever, nothing when the
// version seen last is this one, "exec=update&" after an upgrade; then the language code and the
// system language id as "primary:sub" in hex.
std::string BuildVersionQuery(const std::string& previous, const std::string& current, const std::string& languageCode,
                              unsigned languageId);

// The version reply: its first line and the lines of its photo and banner sections, trimmed and
// joined with "\n". Empty when the reply holds no line at all.
struct VersionReply {
    bool hasLines = false;
    std::string versionLine;
    std::string photoText;
    std::string bannerText;
};
VersionReply ParseVersionReply(const std::string& body);

// True for an http or https address with a host and nothing that could reach past the address:
// no blanks, control bytes, quotes or backslashes, and no user part.
bool IsSafeWebAddress(const std::string& address);
// The host of an http or https address in lower case, without port; empty for anything else.
std::string WebAddressHost(const std::string& address);

// Two lines: the image address, on one of the service's hosts, and the link address.
struct IntroPhotoLinks {
    bool valid = false;
    std::string image;
    std::string link;
};
IntroPhotoLinks ParseIntroPhotoLinks(const std::string& text, const std::vector<std::string>& serviceHosts);

// One banner line: "data;text;address;action;unused". A link that is not a safe web address is
// dropped (the text stays).
struct BannerLine {
    std::string text;
    std::string address;
    std::string action;
};
// False when the text does not begin with "data": the banner keeps what it shows.
bool ParseBannerLines(const std::string& text, std::vector<BannerLine>& lines);

// The download page of a "-VERSION;address;unused" line whose address is a safe web address;
// empty for any other line.
std::string NewVersionDownloadAddress(const std::string& line);
// The notice shows only once the block time lies in the past.
inline bool IsUpdateNoticeBlocked(int64_t now, int64_t blockTime) { return now <= blockTime; }
inline constexpr int64_t kUpdateBlockSeconds = 7 * 24 * 60 * 60;

// Seconds since 1970; tests put a clock of their own in (null goes back to the system's).
int64_t IntroClockNow();
void SetIntroClock(std::function<int64_t()> clock);

// The service's addresses are build settings; tests point them at a loopback server. An address
// built on a build setting's base is moved onto the replacement base; empty bases put the build
// settings back.
void SetIntroServiceBases(const std::string& updateBase, const std::string& siteBase);
std::string IntroServiceAddress(const std::string& builtAddress);
// The hosts images may come from: the update service's and the web site's.
std::vector<std::string> IntroServiceHosts();
