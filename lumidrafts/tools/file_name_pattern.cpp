/*
 * Builds a photo's new file name from numbered choices. A rule index selects a short string of
 * piece letters; ExpandFileNamePattern walks it, joins the pieces with the separator and adds
 * prefix, postfix and extension. The name lists for the controls come from tables in the same
 * index order as the engine's, so entries must be added or moved in step. An empty result means
 * that no usable name could be made.
 */
#include "lumidrafts/tools/file_name_pattern.h"

#include "lumidrafts/browser/thumb_db.h"
#include "lumidrafts/common/exif_sections.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"

#include <algorithm>

namespace {

// The pieces of each rule's body in order: t title, n number, d date, h time.
const char* const kRuleBodies[] = {"t", "tn", "td", "tdh", "n", "nt", "nd", "ndh", "dt", "dn", "dht", "dhn", "dh"};
// Counted from the bodies, and it sizes kRuleKeys: a surplus key does not compile, but a missing
// one would be a null pointer.
constexpr int kRuleCount = int(sizeof(kRuleBodies) / sizeof(kRuleBodies[0]));

// Same order as kRuleBodies: index 3 is "tdh" there and the name, date and time key here.
const char* const kRuleKeys[kRuleCount] = {
    "rename.naming_name",     "rename.naming_namenumber", "rename.naming_namedate",     "rename.naming_namedatetime",
    "rename.naming_number",   "rename.naming_numbername", "rename.naming_numberdate",   "rename.naming_numberdatetime",
    "rename.naming_datename", "rename.naming_datenumber", "rename.naming_datetimename", "rename.naming_datetimenumber",
    "rename.naming_datetime",
};

// Single characters without a closing zero, so the size in bytes is the count, 5.
const char kSeparators[] = {' ', '-', '_', '.', ','};
constexpr int kSeparatorCount = int(sizeof(kSeparators));

// What stands between year, month and day (hour, minute and second) for each format.
const char* const kFormatMiddles[] = {" ", "-", "_", ".", ",", ""};
// Index for index with kFormatMiddles, the last one having nothing between the parts.
const char* const kDateFormatNames[] = {"YYYY MM DD", "YYYY-MM-DD", "YYYY_MM_DD",
                                        "YYYY.MM.DD", "YYYY,MM,DD", "YYYYMMDD"};
const char* const kTimeFormatNames[] = {"HH MM SS", "HH-MM-SS", "HH_MM_SS", "HH.MM.SS", "HH,MM,SS", "HHMMSS"};
constexpr int kFormatCount = int(sizeof(kFormatMiddles) / sizeof(kFormatMiddles[0]));

// An index outside the table falls back to rule 0, the title alone.
const char* RuleBody(int rule) { return kRuleBodies[rule >= 0 && rule < kRuleCount ? rule : 0]; }

bool RuleHas(int rule, char piece) { return std::string(RuleBody(rule)).find(piece) != std::string::npos; }

const char* FormatMiddle(int format) { return format >= 0 && format < kFormatCount ? kFormatMiddles[format] : ""; }

// Unknown choices end as "gif"; the photo's own extension keeps its letter case as GetFileExt
// returns it.
std::string ExtensionOf(const std::string& path, int choice) {
    switch (choice) {
    case kKeepExtension: return GetFileExt(path);
    case kJpgExtension: return "jpg";
    case kPngExtension: return "png";
    case kBmpExtension: return "bmp";
    default: return "gif";
    }
}

// False when the time cannot be turned into calendar fields, so callers can fall back.
bool LocalTime(int64_t seconds, std::tm& out) {
    const time_t t = time_t(seconds);
    return localtime_r(&t, &out) != nullptr;
}

}  // namespace

// Tries the sources in turn: a shot date that is missing (negative) or cannot be converted falls
// to the file's creation time, and that to the moment set at the start. For today neither the Exif
// data nor the file is read.
std::tm GetFileNameMoment(const std::string& path, int dateSource, const std::tm* now) {
    std::tm moment{};
    if (now) {
        moment = *now;
    } else {
        const time_t t = std::time(nullptr);
        localtime_r(&t, &moment);
    }
    if (dateSource == kDateOfShot) {
        const int64_t shot = ReadExifDateTime(path);
        std::tm local{};
        if (shot >= 0 && LocalTime(shot, local)) return local;
    }
    if (dateSource == kDateOfShot || dateSource == kDateOfFile) {
        int64_t created = 0, modified = 0, size = 0;
        std::tm local{};
        if (ReadThumbFileTimes(path, created, modified, size) && LocalTime(created, local)) return local;
    }
    return moment;
}

std::string ExpandFileNamePattern(const FileNameItem& file, int extension, bool newName, int rule, int dateSource,
                                  int separator, int dateFormat, int timeFormat, const std::string& prefix,
                                  const std::string& postfix, int number, int digits, const std::tm* now) {
    const std::string title = GetFileTitle(file.path);
    const std::string ext = ExtensionOf(file.path, extension);
    // Returns before the prefix and postfix are checked, as they are not used here.
    if (!newName) return FormatString("%s.%s", title.c_str(), ext.c_str());
    if (!IsValidNamePart(prefix) || !IsValidNamePart(postfix)) return std::string();

    // An index outside the list gives "-".
    const char sep = separator >= 0 && separator < kSeparatorCount ? kSeparators[separator] : '-';
    std::string date, time;
    // Testing the date is enough: each rule with a time piece also has a date. One moment serves
    // both, so they cannot come from different sources.
    if (NamingRuleHasDate(rule)) {
        const std::tm moment = GetFileNameMoment(file.path, dateSource, now);
        const char* d = FormatMiddle(dateFormat);
        const char* h = FormatMiddle(timeFormat);
        // tm_year counts from 1900 and tm_mon from 0: 124, 2 and 5 with "-" give "2024-03-05".
        date = FormatString("%04d%s%02d%s%02d", moment.tm_year + 1900, d, moment.tm_mon + 1, d, moment.tm_mday);
        time = FormatString("%02d%s%02d%s%02d", moment.tm_hour, h, moment.tm_min, h, moment.tm_sec);
    }
    // Each piece is formatted as an argument, never as format text: titles may hold "%".
    std::string body;
    // Rule 1 is "tn": title "beach", separator "_", number 7 and 3 digits give "beach_007". The
    // separator goes before each piece but the first.
    const char* pieces = RuleBody(rule);
    for (const char* piece = pieces; *piece; ++piece) {
        if (piece != pieces) body += sep;
        switch (*piece) {
        case 't': body += title; break;
        case 'n': {
            // A number too wide for the formatting buffer fails the whole name.
            const std::string text = FormatString("%0*d", std::max(digits, 0), number);
            if (text.empty()) return std::string();
            body += text;
            break;
        }
        case 'd': body += date; break;
        case 'h': body += time; break;
        }
    }
    // A name that would be only the dot and the extension names no file of its own.
    if (prefix.empty() && body.empty() && postfix.empty()) return std::string();
    return FormatString("%s%s%s.%s", prefix.c_str(), body.c_str(), postfix.c_str(), ext.c_str());
}

bool NamingRuleHasNumber(int rule) { return RuleHas(rule, 'n'); }
bool NamingRuleHasDate(int rule) { return RuleHas(rule, 'd'); }
bool NamingRuleHasTime(int rule) { return RuleHas(rule, 'h'); }
// A separator stands between pieces, so a rule of one piece, such as "t", has none.
bool NamingRuleHasSeparator(int rule) { return std::string(RuleBody(rule)).size() > 1; }

int GetNamingRuleCount() { return kRuleCount; }

std::string GetNamingRuleName(int index) {
    if (index < 0 || index >= kRuleCount) return std::string();
    return CLangs::GetInstance(true)->GetText(kRuleKeys[index]);
}

int GetSeparatorCount() { return kSeparatorCount; }

std::string GetSeparatorName(int index) {
    if (index < 0 || index >= kSeparatorCount) return std::string();
    // A bare space would look like an empty line in the list, so it gets a word.
    if (index == 0) return CLangs::GetInstance(true)->GetText("rename.space");
    return std::string(1, kSeparators[index]);
}

int GetFormatCount() { return kFormatCount; }

std::string GetDateFormatName(int index) {
    return index >= 0 && index < kFormatCount ? kDateFormatNames[index] : std::string();
}

std::string GetTimeFormatName(int index) {
    return index >= 0 && index < kFormatCount ? kTimeFormatNames[index] : std::string();
}

bool IsValidNamePart(const std::string& text) { return IsValidFileName(text); }

std::string GetInvalidNameMessage() {
    // The language text is itself the format, and its %s takes the list of forbidden characters.
    const std::string format =
        CLangs::GetInstance(true)->GetFormatText("rename.invalid", "You cannot use %s as a file name.");
    return FormatString(format.c_str(), GetInvalidFileNameChars().c_str());
}
