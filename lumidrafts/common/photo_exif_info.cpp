#include "lumidrafts/common/photo_exif_info.h"

#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/string_util.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

std::string ExposureText(float seconds) {
    if (seconds <= 0.5f) {
        // Held to the integer range: a nonsense time from a file must not overflow the cast.
        double denominator = std::clamp(1.0 / double(seconds) + 0.5, double(INT_MIN), double(INT_MAX));
        return FormatString("1/%d", int(denominator));
    }
    return FormatString("%5.3f", double(seconds));
}

struct DateParts {
    int year, month, day, hour, minute, second;
};

// From the stored date when it has the full 19 characters, else from the file time in local time.
bool GetDateParts(const PhotoExifInfo& info, DateParts& out) {
    const char* date = info.camera.date;
    if (std::strlen(date) == 19) {
        auto number = [&](int from, int count) { return std::atoi(std::string(date + from, size_t(count)).c_str()); };
        out = {number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
        return true;
    }
    if (info.fileTime <= 0) return false;
    time_t t = time_t(info.fileTime);
    struct tm local {};
    if (!localtime_r(&t, &local)) return false;
    out = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    return true;
}

const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const char* OrientationName(int orientation) {
    static const char* const names[] = {"Undefined", "Normal",    "flip horizontal", "rotate 180", "flip vertical",
                                        "transpose", "rotate 90", "transverse",      "rotate 270"};
    return orientation >= 0 && orientation <= 8 ? names[orientation] : "";
}

const char* FlashDetail(int flash) {
    switch (flash) {
    case 5: return " (Strobe light not detected)";
    case 7: return " (Strobe light detected) ";
    case 9: return " (manual)";
    case 13: return " (manual, return light not detected)";
    case 15: return " (maual, return light  detected)";
    case 25: return " (auto)";
    case 29: return " (auto, return light not detected)";
    case 31: return " (auto, return light detected)";
    case 65: return " (red eye reduction mode)";
    case 69: return " (red eye reduction mode return light not detected)";
    case 71: return " (red eye reduction mode return light  detected)";
    case 73: return " (manual, red eye reduction mode)";
    case 77: return " (manual, red eye reduction mode, return light not detected)";
    case 79: return " (red eye reduction mode, red eye reduction mode, return light detected)";
    case 89: return " (auto, red eye reduction mode)";
    case 93: return " (auto, red eye reduction mode, return light not detected)";
    case 95: return " (auto, red eye reduction mode, return light detected)";
    case 16: return " (manual)";
    case 24: return " (auto)";
    case 32: return " (no flash function)";
    default: return "";
    }
}

const char* LightSourceName(int value) {
    switch (value) {
    case 1: return "Daylight";
    case 2: return "Fluorescent";
    case 3: return "Incandescent";
    case 4: return "Flash";
    case 9: return "Fine weather";
    case 10: return "Cloudy weather";
    case 11: return "Shade";
    case 12: return "Daylight fluorescent";
    case 13: return "Day white fluorescent";
    case 14: return "Cool white fluorescent";
    case 15: return "White fluorescent";
    case 17: return "Standard light A";
    case 18: return "Standard light B";
    case 19: return "Standard light C";
    case 20: return "D55";
    case 21: return "D65";
    case 22: return "D75";
    case 23: return "D50";
    case 24: return "ISO studio tungsten";
    case 255: return "other light source";
    default: return nullptr;
    }
}

const char* MeteringName(int value) {
    switch (value) {
    case 2: return "center weight";
    case 3: return "spot";
    case 5: return "matrix";
    default: return nullptr;
    }
}

const char* ExposureProgramName(int value) {
    static const char* const names[] = {nullptr,
                                        "Manual",
                                        "program (auto)",
                                        "aperture priority (semi-auto)",
                                        "shutter priority (semi-auto)",
                                        "Creative Program (based towards depth of field)",
                                        "Action program (based towards fast shutter speed)",
                                        "Portrait Mode",
                                        "Landscape Mode"};
    return value >= 1 && value <= 8 ? names[value] : nullptr;
}

}  // namespace

const std::vector<ExifListingLabel>& ExifListingLabels() {
    static const std::vector<ExifListingLabel> labels = {
        {"exif.make", "제조사"},           {"exif.model", "모델명"},          {"exif.datetime", "촬영날짜"},
        {"exif.software", "소프트웨어"},   {"exif.artist", "아티스트"},       {"exif.copyright", "저작권"},
        {"exif.editor", "편집자"},         {"exif.resolution", "해상도"},     {"exif.orientation", "회전"},
        {"exif.flash", "플래시"},          {"exif.focallength", "초점거리"},  {"exif.digitalzoom", "디지탈줌"},
        {"exif.ccdwidth", "CCD폭"},        {"exif.exposuretime", "셔터속도"}, {"exif.aperturefnumber", "조리개"},
        {"exif.isoequiv", "ISO값"},        {"exif.exposurebias", "노출보정"}, {"exif.whitebalance", "화이트밸런스"},
        {"exif.lightsource", "광원"},      {"exif.meteringmode", "측광모드"}, {"exif.exposure", "노출"},
        {"exif.exposuremode", "노출모드"}, {"exif.description", "설명"},      {"exif.comment", "코멘트"},
    };
    return labels;
}

int32_t PhotoExifInfo::IsoFromSpeedRating(int64_t rating) {
    if (rating < 50) rating = rating < INT32_MIN ? INT32_MIN : rating * 200;  // fits in 64 bits
    return int32_t(std::clamp<int64_t>(rating, INT32_MIN, INT32_MAX));
}

void PhotoExifInfo::SetField(char* field, size_t size, const std::string& text) {
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

void PhotoExifInfo::Clear() {
    title.clear();
    fileTime = 0;
    software.clear();
    artist.clear();
    description.clear();
    photographerCopyright.clear();
    editorCopyright.clear();
    xResolutionText.clear();
    yResolutionText.clear();
    std::memset(&camera, 0, sizeof camera);
}

std::string PhotoExifInfo::ExpandTemplate(const std::string& text) const {
    std::string result;
    size_t copied = 0;
    size_t open = text.find('[');
    while (open != std::string::npos && text.size() - open >= 3) {
        result.append(text, copied, open - copied);
        size_t next = text.find_first_of("[]", open + 1);
        if (next == std::string::npos) {
            result.append(text, open, std::string::npos);
            return result;
        }
        if (text[next] == '[') {
            result.append(text, open, next - open);  // a "[" without its "]" stays as written
            copied = next;
        } else {
            result += ExpandToken(text.substr(open, next - open + 1));
            copied = next + 1;
        }
        open = text.find('[', copied);
    }
    result.append(text, copied, std::string::npos);
    return result;
}

std::string PhotoExifInfo::ExpandToken(const std::string& token) const {
    if (token.size() < 3 || token.size() > 8 || token.front() != '[' || token.back() != ']') return token;
    const std::string name = token.substr(1, token.size() - 2);
    const Camera& c = camera;

    static const char* const dateTokens[] = {"D", "D1", "T", "T1", "Y", "M", "M1", "M2", "DAY", "DAY1"};
    for (const char* d : dateTokens) {
        if (name != d) continue;
        DateParts p{};
        if (!GetDateParts(*this, p)) return std::string();
        if (name == "D") return FormatString("%04d-%02d-%02d", p.year, p.month, p.day);
        if (name == "D1") return FormatString("%04d %02d %02d", p.year, p.month, p.day);
        if (name == "T") return FormatString("%02d:%02d:%02d", p.hour, p.minute, p.second);
        if (name == "T1") {
            int hour = p.hour == 0 ? 12 : p.hour > 12 ? p.hour - 12 : p.hour;
            return FormatString("%02d:%02d:%02d %s", hour, p.minute, p.second, p.hour < 12 ? "AM" : "PM");
        }
        if (name == "Y") return FormatString("%04d", p.year);
        if (name == "M") return FormatString("%02d", p.month);
        if (name == "M1") return FormatString("%d", p.month);
        if (name == "M2") return p.month >= 1 && p.month <= 12 ? kMonthNames[p.month - 1] : "";
        if (name == "DAY") return FormatString("%02d", p.day);
        return FormatString("%d", p.day);
    }
    if (name == "MODEL") return c.model;
    if (name == "MODEL1") return ToUpper(c.model);
    if (name == "MODEL2") return ToLower(c.model);
    if (name == "MAKE") return c.make;
    if (name == "MAKE1") return ToUpper(c.make);
    if (name == "MAKE2") return ToLower(c.make);
    if (name == "N") return title;
    if (name == "N1") return ToUpper(title);
    if (name == "N2") return ToLower(title);
    if (name == "S" || name == "S1") {
        if (c.exposureTime == 0) return std::string();
        return ExposureText(c.exposureTime) + (name == "S" ? "s" : "");
    }
    if (name == "F" || name == "F1") {
        if (c.aperture == 0) return std::string();
        return FormatString(name == "F" ? "F%3.1f" : "%3.1f", double(c.aperture));
    }
    if (name == "I" || name == "ISO" || name == "I1" || name == "ISO1") {
        if (c.iso == 0) return std::string();
        return name == "I" || name == "ISO" ? FormatString("ISO %d", c.iso) : FormatString("%2d", c.iso);
    }
    if (name == "FL" || name == "FL1" || name == "FL2" || name == "FL3") {
        if (c.focalLength == 0) return std::string();
        double f = c.focalLength;
        if (name == "FL") return FormatString("%3.1fmm", f);
        if (name == "FL1") return FormatString("%3.1f", f);
        if (name == "FL2") return FormatString("%1.0fmm", f);
        return FormatString("%1.0f", f);
    }
    if (name == "FLASH" || name == "FLASH1" || name == "FLASH2") {
        if ((c.flash & 1) == 0) return std::string();
        return name == "FLASH" ? "Flash" : name == "FLASH1" ? "FLASH" : "flash";
    }
    if (name == "EV" || name == "EV1") {
        if (c.exposureBias == 0 && c.exposureTime == 0 && c.aperture == 0) return std::string();
        return FormatString(name == "EV" ? "%3.2f EV" : "%3.2f", double(c.exposureBias));
    }
    return token;
}

void PhotoExifInfo::GetListing(std::vector<std::string>& labels, std::vector<std::string>& values) const {
    CMessagePool* pool = CMessagePool::GetInstance(true);
    for (const ExifListingLabel& l : ExifListingLabels())
        if (pool && pool->Lookup(l.key).empty()) pool->SetText(l.key, l.defaultText);
    auto label = [&](const char* key) -> std::string {
        if (pool) return pool->GetText(key);
        for (const ExifListingLabel& l : ExifListingLabels())
            if (std::strcmp(l.key, key) == 0) return l.defaultText;
        return key;
    };
    auto row = [&](const std::string& l, const std::string& v) {
        labels.push_back(l);
        values.push_back(v);
    };
    const Camera& c = camera;

    if (c.make[0] != '\0') {
        row(label("exif.make"), c.make);
        row(label("exif.model"), c.model);
    }
    if (c.date[0] != '\0') row(label("exif.datetime"), c.date);
    if (!software.empty()) row(label("exif.software"), software);
    if (!artist.empty()) row(label("exif.artist"), artist);
    if (!photographerCopyright.empty()) row(label("exif.copyright"), photographerCopyright);
    if (!editorCopyright.empty()) row(label("exif.editor"), editorCopyright);
    if (c.width > 0 && c.height > 0) row(label("exif.resolution"), FormatString("%d x %d", c.width, c.height));
    if (c.orientation > 1) row(label("exif.orientation"), OrientationName(c.orientation));
    if (c.flashPresent && c.flash >= 0) {
        // The details of odd values belong to a fired flash, those of even ones to one that did not.
        row(label("exif.flash"), std::string((c.flash & 1) ? "fired" : "did not fire") + FlashDetail(c.flash));
    }
    if (c.focalLength != 0) {
        std::string text = FormatString("%3.1fmm", double(c.focalLength));
        if (c.focalLength35 != 0) text += FormatString(" (35mm equivalent: %dmm)", c.focalLength35);
        row(label("exif.focallength"), text);
    }
    if (c.digitalZoom > 1) row(label("exif.digitalzoom"), FormatString("%1.3fx", double(c.digitalZoom)));
    if (c.ccdWidth != 0) row(label("exif.ccdwidth"), FormatString("%4.2fmm", double(c.ccdWidth)));
    if (c.exposureTime != 0) row(label("exif.exposuretime"), ExposureText(c.exposureTime) + "s");
    if (c.aperture != 0) row(label("exif.aperturefnumber"), FormatString("F%3.1f", double(c.aperture)));
    if (c.subjectDistance != 0)
        row("Focus dist.", c.subjectDistance < 0 ? "Infinite" : FormatString("%3.2fm", double(c.subjectDistance)));
    if (c.iso != 0) row(label("exif.isoequiv"), FormatString("%2d", c.iso));
    if (c.exposureBias != 0 || c.exposureTime != 0 || c.aperture != 0)
        row(label("exif.exposurebias"), FormatString("%3.2f EV", double(c.exposureBias)));
    if (c.whiteBalancePresent && (c.whiteBalance == 0 || c.whiteBalance == 1))
        row(label("exif.whitebalance"), c.whiteBalance == 0 ? "Auto" : "Manual");
    if (const char* name = LightSourceName(c.lightSource)) row(label("exif.lightsource"), name);
    if (const char* name = MeteringName(c.meteringMode)) row(label("exif.meteringmode"), name);
    if (const char* name = ExposureProgramName(c.exposureProgram)) row(label("exif.exposure"), name);
    if (c.exposureMode == 1 || c.exposureMode == 2)
        row(label("exif.exposuremode"), c.exposureMode == 1 ? "Manual" : "Auto bracketing");
    if (!xResolutionText.empty() && (xResolutionText == yResolutionText || yResolutionText.empty())) {
        row("DPI", xResolutionText);
    } else {
        if (!xResolutionText.empty()) row("X-DPI", xResolutionText);
        if (!yResolutionText.empty()) row("Y-DPI", yResolutionText);
    }
    if (!TrimString(description, " \t\r\n").empty()) row(label("exif.description"), description);
    if (c.comment[0] != '\0') row(label("exif.comment"), ReplaceAll(c.comment, "\n", " "));
}
