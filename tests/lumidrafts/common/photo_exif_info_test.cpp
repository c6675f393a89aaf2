#include "lumidrafts/common/photo_exif_info.h"

#include "comma_locale.h"
#include "lumidrafts/common/message_pool.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>

namespace {

PhotoExifInfo Camera() {
    PhotoExifInfo info;
    info.title = "Beach";
    PhotoExifInfo::SetField(info.camera.make, "Maker");
    PhotoExifInfo::SetField(info.camera.model, "Cam X1");
    PhotoExifInfo::SetField(info.camera.date, "2011:07:04 00:05:09");
    info.camera.exposureTime = 0.004f;
    info.camera.aperture = 2.8f;
    info.camera.iso = 200;
    info.camera.focalLength = 35.f;
    info.camera.flash = 1;
    return info;
}

TEST(PhotoExifInfo, TemplatesReplaceCompleteTokens) {
    const PhotoExifInfo info = Camera();
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[D] [T1]", "2011-07-04 12:05:09 AM"},
        {"[D1]|[T]|[Y]|[M]|[M1]|[M2]|[DAY]|[DAY1]", "2011 07 04|00:05:09|2011|07|7|Jul|04|4"},
        {"[MODEL]/[MODEL1]/[MODEL2]", "Cam X1/CAM X1/cam x1"},
        {"[MAKE1] [N] [N1] [N2]", "MAKER Beach BEACH beach"},
        {"[S] [S1] [F] [F1]", "1/250s 1/250 F2.8 2.8"},
        {"[I] [ISO] [I1] [ISO1]", "ISO 200 ISO 200 200 200"},
        {"[FL] [FL1] [FL2] [FL3]", "35.0mm 35.0 35mm 35"},
        {"[FLASH] [FLASH1] [FLASH2]", "Flash FLASH flash"},
        {"[EV] [EV1]", "0.00 EV 0.00"},
        // Malformed and unknown tokens stay as written.
        {"a [b", "a [b"},
        {"[[MODEL]", "[Cam X1"},
        {"[NOTATOKEN]", "[NOTATOKEN]"},
        {"[model]", "[model]"},
        {"[]x", "[]x"},
        {"no tokens", "no tokens"},
        {"[D", "[D"},
        {"x]", "x]"},
    };
    for (const Case& c : cases) EXPECT_EQ(info.ExpandTemplate(c.text), c.expected) << c.text;
}

TEST(PhotoExifInfo, TimesExposuresAndEmptyValues) {
    PhotoExifInfo info;
    PhotoExifInfo::SetField(info.camera.date, "2011:07:04 12:30:00");
    EXPECT_EQ(info.ExpandToken("[T1]"), "12:30:00 PM");
    PhotoExifInfo::SetField(info.camera.date, "2011:07:04 13:30:00");
    EXPECT_EQ(info.ExpandToken("[T1]"), "01:30:00 PM");

    info.camera.exposureTime = 2.f;
    EXPECT_EQ(info.ExpandToken("[S]"), "2.000s");
    info.camera.exposureTime = 0.5f;
    EXPECT_EQ(info.ExpandToken("[S1]"), "1/2");

    PhotoExifInfo empty;
    for (const char* token :
         {"[D]", "[T1]", "[M2]", "[S]", "[F]", "[ISO]", "[FL]", "[FLASH]", "[EV]", "[MODEL]", "[N]"})
        EXPECT_EQ(empty.ExpandToken(token), "") << token;
    // A date that is not the full 19 characters falls back to the file time, in local time.
    empty.fileTime = 1700000000;
    time_t t = time_t(empty.fileTime);
    struct tm local {};
    localtime_r(&t, &local);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    EXPECT_EQ(empty.ExpandToken("[D]"), expected);
    // Month 13 of a stored date has no name.
    PhotoExifInfo::SetField(empty.camera.date, "2011:13:04 12:30:00");
    EXPECT_EQ(empty.ExpandToken("[M2]"), "");
    // A token longer than 8 characters is not looked up.
    EXPECT_EQ(empty.ExpandToken("[MODEL123]"), "[MODEL123]");
    // A flash that did not fire shows nothing even with the present flag.
    empty.camera.flash = 16;
    empty.camera.flashPresent = 1;
    EXPECT_EQ(empty.ExpandToken("[FLASH]"), "");
}

TEST(PhotoExifInfo, NumbersIgnoreTheProcessLocale) {
    CommaLocale comma;
    PhotoExifInfo info = Camera();
    info.camera.exposureBias = -0.5f;
    EXPECT_EQ(info.ExpandTemplate("[F] [EV] [FL]"), "F2.8 -0.50 EV 35.0mm");
}

TEST(PhotoExifInfo, ListingHasTheFixedOrderAndDefaults) {
    CMessagePool* pool = CMessagePool::GetInstance(true);
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(ExifListingLabels().size(), 24u);

    PhotoExifInfo info = Camera();
    info.software = "Soft";
    info.artist = "Ann";
    info.photographerCopyright = "John";
    info.editorCopyright = "Studio";
    info.camera.width = 640;
    info.camera.height = 480;
    info.camera.orientation = 6;
    info.camera.flashPresent = 1;
    info.camera.flash = 25;
    info.camera.focalLength35 = 50;
    info.camera.digitalZoom = 2.f;
    info.camera.ccdWidth = 5.5f;
    info.camera.subjectDistance = -1.f;
    info.camera.whiteBalancePresent = 1;
    info.camera.whiteBalance = 1;
    info.camera.lightSource = 21;
    info.camera.meteringMode = 5;
    info.camera.exposureProgram = 2;
    info.camera.exposureMode = 2;
    info.xResolutionText = "72 DPI";
    info.yResolutionText = "72 DPI";
    info.description = "A day out";
    PhotoExifInfo::SetField(info.camera.comment, "line one\nline two");

    std::vector<std::string> labels{"kept"}, values{"row"};
    info.GetListing(labels, values);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"kept", "row"},
        {"exif.make", "Maker"},
        {"exif.model", "Cam X1"},
        {"exif.datetime", "2011:07:04 00:05:09"},
        {"exif.software", "Soft"},
        {"exif.artist", "Ann"},
        {"exif.copyright", "John"},
        {"exif.editor", "Studio"},
        {"exif.resolution", "640 x 480"},
        {"exif.orientation", "rotate 90"},
        {"exif.flash", "fired (auto)"},
        {"exif.focallength", "35.0mm (35mm equivalent: 50mm)"},
        {"exif.digitalzoom", "2.000x"},
        {"exif.ccdwidth", "5.50mm"},
        {"exif.exposuretime", "1/250s"},
        {"exif.aperturefnumber", "F2.8"},
        {"Focus dist.", "Infinite"},
        {"exif.isoequiv", "200"},
        {"exif.exposurebias", "0.00 EV"},
        {"exif.whitebalance", "Manual"},
        {"exif.lightsource", "D65"},
        {"exif.meteringmode", "matrix"},
        {"exif.exposure", "program (auto)"},
        {"exif.exposuremode", "Auto bracketing"},
        {"DPI", "72 DPI"},
        {"exif.description", "A day out"},
        {"exif.comment", "line one line two"},
    };
    ASSERT_EQ(labels.size(), expected.size());
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Labels are the pool's texts; the pool got the defaults for keys it lacked.
        std::string label = expected[i].first;
        if (label.rfind("exif.", 0) == 0) label = pool->GetText(label);
        EXPECT_EQ(labels[i], label) << i;
        EXPECT_EQ(values[i], expected[i].second) << i;
    }
    for (const ExifListingLabel& l : ExifListingLabels()) EXPECT_FALSE(pool->Lookup(l.key).empty()) << l.key;
    EXPECT_EQ(pool->Lookup("exif.make"), "제조사");
}

TEST(PhotoExifInfo, ListingRowsOfSingleFields) {
    CMessagePool::GetInstance(true);
    struct Case {
        const char* name;
        void (*set)(PhotoExifInfo&);
        std::vector<std::string> values;
    } cases[] = {
        {"nothing", [](PhotoExifInfo&) {}, {}},
        {"title only", [](PhotoExifInfo& i) { i.title = "t"; }, {}},
        {"flash 16",
         [](PhotoExifInfo& i) { i.camera.flashPresent = 1, i.camera.flash = 16; },
         {"did not fire (manual)"}},
        {"flash 1", [](PhotoExifInfo& i) { i.camera.flashPresent = 1, i.camera.flash = 1; }, {"fired"}},
        {"flash absent", [](PhotoExifInfo& i) { i.camera.flash = 1; }, {}},
        {"orientation 1", [](PhotoExifInfo& i) { i.camera.orientation = 1; }, {}},
        {"make without model", [](PhotoExifInfo& i) { PhotoExifInfo::SetField(i.camera.make, "M"); }, {"M", ""}},
        {"model without make", [](PhotoExifInfo& i) { PhotoExifInfo::SetField(i.camera.model, "M"); }, {}},
        {"zoom 1", [](PhotoExifInfo& i) { i.camera.digitalZoom = 1; }, {}},
        {"white balance 2", [](PhotoExifInfo& i) { i.camera.whiteBalancePresent = 1, i.camera.whiteBalance = 2; }, {}},
        {"distance", [](PhotoExifInfo& i) { i.camera.subjectDistance = 1.5f; }, {"1.50m"}},
        {"exposure 2s", [](PhotoExifInfo& i) { i.camera.exposureTime = 2; }, {"2.000s", "0.00 EV"}},
        {"blank description", [](PhotoExifInfo& i) { i.description = " \t\r\n"; }, {}},
        {"X and Y differ",
         [](PhotoExifInfo& i) { i.xResolutionText = "72 DPI", i.yResolutionText = "96 DPI"; },
         {"72 DPI", "96 DPI"}},
        {"Y only", [](PhotoExifInfo& i) { i.yResolutionText = "96 DPI"; }, {"96 DPI"}},
    };
    for (const Case& c : cases) {
        PhotoExifInfo info;
        c.set(info);
        std::vector<std::string> labels, values;
        info.GetListing(labels, values);
        EXPECT_EQ(values, c.values) << c.name;
        EXPECT_EQ(labels.size(), values.size()) << c.name;
    }
}

TEST(PhotoExifInfo, NonsenseNumbersFromFilesStayInRange) {
    struct Case {
        int64_t rating;
        int32_t iso;
    } cases[] = {{1, 200},
                 {2, 400},
                 {49, 9800},
                 {50, 50},
                 {100, 100},
                 {0, 0},
                 {-1178893869, INT32_MIN},
                 {int64_t(1) << 40, INT32_MAX}};
    for (const Case& c : cases) EXPECT_EQ(PhotoExifInfo::IsoFromSpeedRating(c.rating), c.iso) << c.rating;
    PhotoExifInfo info;
    info.camera.exposureTime = 1e-30f;
    EXPECT_EQ(info.ExpandToken("[S1]"), "1/2147483647");
    info.camera.exposureTime = -2.f;
    EXPECT_FALSE(info.ExpandToken("[S]").empty());
}

TEST(PhotoExifInfo, CopyAndClear) {
    PhotoExifInfo info = Camera();
    PhotoExifInfo copy;
    copy = info;
    EXPECT_EQ(copy.ExpandTemplate("[MODEL] [N]"), "Cam X1 Beach");
    copy.Clear();
    EXPECT_EQ(copy.ExpandTemplate("[MODEL][N][D]"), "");
    EXPECT_EQ(copy.fileTime, 0);
    // A field never takes more than its size minus one.
    PhotoExifInfo::SetField(copy.camera.make, std::string(100, 'x'));
    EXPECT_EQ(std::string(copy.camera.make).size(), 31u);
}

}  // namespace
