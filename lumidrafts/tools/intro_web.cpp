/*
 * Turns the home page's server text into checked values and moves service addresses onto
 * replacement bases. Reply text is cut by SplitIntroLines and SplitFields, and addresses taken
 * from it must pass IsSafeWebAddress, which relies on WebAddressHost for the structure.
 * ParseIntroPhotoLinks expects its host list in the form IntroServiceHosts produces, lower case
 * and without port. The replacement bases and the clock share one object behind one mutex, the
 * only state that outlives a call.
 */
#include "lumidrafts/tools/intro_web.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace {

bool IsIntroBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Empty fields are kept, because callers test the exact count: "a;;b" gives three fields, "a;"
// gives two and an empty line gives one.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t semi = line.find(';', start);
        fields.push_back(line.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        if (semi == std::string::npos) return fields;
        start = semi + 1;
    }
}

std::string Lower(std::string text) {
    // The cast matters for bytes above 0x7f: a negative char passed to tolower is undefined
    // behaviour.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

struct ServiceBases {
    std::mutex mutex;
    std::string update, site;
    std::function<int64_t()> clock;
};

// Built on first use, which C++ makes thread-safe. The mutex is not recursive, so code that holds
// it must not call another function here that locks it.
ServiceBases& Bases() {
    static ServiceBases bases;
    return bases;
}

}  // namespace

std::string TrimIntroLine(const std::string& text) {
    // For text made only of blanks, begin runs to the end, the second loop stops at once and the
    // result is empty.
    size_t begin = 0, end = text.size();
    while (begin < end && IsIntroBlank(text[begin])) ++begin;
    while (end > begin && IsIntroBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> SplitIntroLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A piece that ends at the end of the text sets start to size + 1, which ends the loop.
    // "a\n\nb" yields "a" and "b"; a carriage return before the line feed stays on its line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string BuildVersionQuery(const std::string& previous, const std::string& current, const std::string& languageCode,
                              unsigned languageId) {
    char pair[16];
    // The low ten bits are the primary language and the six above them the sublanguage: 0x0409
    // becomes "09:01". The longest result, "3ff:3f", fits the buffer easily.
    std::snprintf(pair, sizeof pair, "%02x:%02x", languageId & 0x3ffu, (languageId >> 10) & 0x3fu);
    std::string base = "lang=" + languageCode + "&langid=" + pair;
    if (previous.empty()) return "exec=first&" + base;
    if (previous == current) return base;
    return "exec=update&" + base;
}

VersionReply ParseVersionReply(const std::string& body) {
    VersionReply reply;
    std::vector<std::string> lines = SplitIntroLines(body);
    if (lines.empty()) return reply;
    reply.hasLines = true;
    reply.versionLine = lines.front();
    // Null means that lines are being skipped, which holds until the first known marker and after
    // each unknown one.
    std::string* section = nullptr;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Reading line[0] needs no length check, since SplitIntroLines returns no empty pieces.
        if (line[0] == '>') {
            section = line == ">i+" ? &reply.photoText : line == ">a+" ? &reply.bannerText : nullptr;
            continue;
        }
        std::string trimmed = TrimIntroLine(line);
        if (section == nullptr || trimmed.empty()) continue;
        // The separator goes in only between lines, so a section has no trailing line feed. A
        // marker that occurs twice continues its section.
        if (!section->empty()) *section += "\n";
        *section += trimmed;
    }
    return reply;
}

std::string WebAddressHost(const std::string& address) {
    size_t sep = address.find("://");
    if (sep == std::string::npos) return {};
    std::string scheme = Lower(address.substr(0, sep));
    if (scheme != "http" && scheme != "https") return {};
    size_t start = sep + 3;
    size_t end = address.find_first_of("/?#", start);
    std::string authority = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // With a user part, the text before '@' would look like the host although the real host
    // follows it, so such addresses are refused.
    if (authority.empty() || authority.find('@') != std::string::npos) return {};
    std::string host = authority;
    if (host[0] == '[') {
        size_t close = host.find(']');
        if (close == std::string::npos) return {};
        std::string rest = host.substr(close + 1);
        host = host.substr(0, close + 1);
        if (!rest.empty() && rest[0] != ':') return {};
        // From here on authority holds only what follows the host, so one check below serves both
        // the bracketed and the plain form.
        authority = rest;
    } else {
        size_t colon = host.find(':');
        authority = colon == std::string::npos ? std::string() : host.substr(colon);
        host = host.substr(0, colon);
        for (char c : host)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return {};
    }
    // What follows the host is an optional ":digits".
    if (!authority.empty()) {
        // A colon without digits is no port.
        if (authority.size() == 1) return {};
        for (size_t i = 1; i < authority.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(authority[i]))) return {};
    }
    if (host.empty() || host[0] == '-' || host[0] == '.') return {};
    return Lower(host);
}

bool IsSafeWebAddress(const std::string& address) {
    // Reading the bytes as unsigned puts UTF-8 bytes above 0x7f, so non-ASCII addresses are
    // refused too.
    for (unsigned char c : address)
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || c == '`')
            return false;
    return !WebAddressHost(address).empty();
}

IntroPhotoLinks ParseIntroPhotoLinks(const std::string& text, const std::vector<std::string>& serviceHosts) {
    IntroPhotoLinks links;
    std::vector<std::string> lines = SplitIntroLines(text);
    if (lines.size() != 2) return links;
    for (const std::string& line : lines)
        if ((!StartsWith(line, "http://") && !StartsWith(line, "https://")) || !IsSafeWebAddress(line)) return links;
    std::string host = WebAddressHost(lines[0]);
    // Only the image's host is compared with the list; the link may lead to any host. The
    // comparison is exact, so the list must be lower case.
    if (std::find(serviceHosts.begin(), serviceHosts.end(), host) == serviceHosts.end()) return links;
    links.valid = true;
    links.image = lines[0];
    links.link = lines[1];
    return links;
}

bool ParseBannerLines(const std::string& text, std::vector<BannerLine>& lines) {
    // Cleared before the test, so a false result also leaves the caller with an empty list.
    lines.clear();
    if (!StartsWith(text, "data")) return false;
    for (const std::string& line : SplitIntroLines(text)) {
        std::vector<std::string> fields = SplitFields(line);
        // Lines with another field count are skipped without failing the whole text.
        // "data;Hi;;open;" counts five, as the last semicolon opens an empty field.
        if (fields.size() != 5 || fields[0] != "data") continue;
        BannerLine item{fields[1], fields[2], fields[3]};
        if (!IsSafeWebAddress(item.address)) item.address.clear();
        lines.push_back(std::move(item));
    }
    return true;
}

std::string NewVersionDownloadAddress(const std::string& line) {
    std::vector<std::string> fields = SplitFields(line);
    if (fields.size() != 3 || fields[0] != "-VERSION" || !IsSafeWebAddress(fields[1])) return {};
    return fields[1];
}

int64_t IntroClockNow() {
    std::function<int64_t()> clock;
    {
        std::lock_guard<std::mutex> lock(Bases().mutex);
        // Copied under the lock but called after it is released, so a clock that calls back into
        // SetIntroClock cannot deadlock.
        clock = Bases().clock;
    }
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void SetIntroClock(std::function<int64_t()> clock) {
    std::lock_guard<std::mutex> lock(Bases().mutex);
    Bases().clock = std::move(clock);
}

void SetIntroServiceBases(const std::string& updateBase, const std::string& siteBase) {
    std::lock_guard<std::mutex> lock(Bases().mutex);
    Bases().update = updateBase;
    Bases().site = siteBase;
}

std::string IntroServiceAddress(const std::string& builtAddress) {
    std::lock_guard<std::mutex> lock(Bases().mutex);
    // The pointers lead into the shared object, so the lock is held until the function returns.
    // The update base is tried first, and the first match wins.
    const std::pair<std::string, const std::string*> moves[] = {{GetUpdateServiceUrl(), &Bases().update},
                                                                {CLangs::GetHomePageUrl(), &Bases().site}};
    for (const auto& [built, replacement] : moves)
        if (!replacement->empty() && StartsWith(builtAddress, built.c_str()))
            return *replacement + builtAddress.substr(built.size());
    return builtAddress;
}

std::vector<std::string> IntroServiceHosts() {
    std::vector<std::string> hosts;
    // Asking IntroServiceAddress for each base yields the hosts in force, replacements included.
    // It takes the lock itself, so this function must not hold it.
    for (const std::string& base :
         {IntroServiceAddress(GetUpdateServiceUrl()), IntroServiceAddress(CLangs::GetHomePageUrl())}) {
        std::string host = WebAddressHost(base);
        // Both bases may share a host, which is then listed once.
        if (!host.empty() && std::find(hosts.begin(), hosts.end(), host) == hosts.end()) hosts.push_back(host);
    }
    return hosts;
}
