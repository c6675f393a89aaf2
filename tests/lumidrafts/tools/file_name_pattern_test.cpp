/*
 * Checks how ExpandFileNamePattern turns a source path and a set of naming options into a new file
 * name. A table covers the rules, formats and failures; there the caller passes in the clock, so
 * the expected names are constants. Separate tests cover a title too long for the result, the
 * fallback of the date from the shot to the file to today, and the helpers that describe the rules
 * and their option lists. Throughout, an empty result stands for a name that could not be built.
 */
#include "lumidrafts/tools/file_name_pattern.h"

#include "lumidrafts/browser/thumb_db.h"
#include "lumidrafts/common/string_format.h"
#include "support/temp_dir.h"
#include "tests/lumidrafts/common/photo_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

namespace {

// 20 June 2013, 15:29:04 local time.
std::tm FixedMoment() {
    // The value initialisation zeroes the fields not set below. std::tm counts years from 1900 and
    // months from zero, so tm_mon 5 is June.
    std::tm t{};
    t.tm_year = 2013 - 1900;
    t.tm_mon = 5;
    t.tm_mday = 20;
    t.tm_hour = 15;
    t.tm_min = 29;
    t.tm_sec = 4;
    return t;
}

// One call of ExpandFileNamePattern and its result. For example, title x with prefix a, postfix b,
// rule 1, separator 2, number 7 and three digits gives a + x + _ + 007 + b, so ax_007b.jpg.
struct PatternCase {
    const char* what;
    const char* path;
    // 0 keeps the source's extension with its case, 1 gives jpg, 2 png and 3 bmp; the rows also
    // show 7 giving gif.
    int extension;
    // When false the title stays as it is and the prefix is not even checked: "a:b" still gives
    // photo.jpg. When true a forbidden character in the prefix or postfix makes the result empty.
    bool newName;
    // Rules run from 0 to 12. A value outside them, such as 13 or -1, falls back to the title,
    // still wrapped in prefix and postfix.
    int rule;
    // An index from 0 to 4 for space, dash, underscore, dot and comma; an unknown index such as 9
    // falls back to the dash.
    int separator;
    int dateFormat;
    int timeFormat;
    const char* prefix;
    const char* postfix;
    int number;
    // The least width, filled with zeros: 7 at width 3 is 007, while 1234 keeps its four digits.
    // Zero or a negative width adds no zeros, and a width of 5000 fails with an empty name.
    int digits;
    // Empty where the call must fail, so a failing row needs no flag of its own.
    const char* expected;
};

// Date source 0 (today) with the fixed clock throughout.
const PatternCase kCases[] = {
    {"own name, png", "/p/photo.JPG", 2, false, 0, 1, 5, 5, "", "", 1, 3, "photo.png"},
    {"own name, own extension", "/p/photo.JPG", 0, false, 0, 1, 5, 5, "", "", 1, 3, "photo.JPG"},
    {"own name ignores a bad prefix", "/p/photo.JPG", 1, false, 0, 1, 5, 5, "a:b", "", 1, 3, "photo.jpg"},
    {"no extension keeps a lone dot", "/p/photo", 0, false, 0, 1, 5, 5, "", "", 1, 3, "photo."},
    {"bmp and gif", "/p/x.jpg", 3, true, 0, 1, 5, 5, "", "", 1, 3, "x.bmp"},
    {"other choices give gif", "/p/x.jpg", 7, true, 0, 1, 5, 5, "", "", 1, 3, "x.gif"},
    {"name, number", "/p/x.jpg", 0, true, 1, 2, 5, 5, "a", "b", 7, 3, "ax_007b.jpg"},
    {"long number keeps its digits", "/p/x.jpg", 0, true, 4, 1, 5, 5, "", "", 1234, 3, "1234.jpg"},
    {"date and time", "/p/x.jpg", 0, true, 12, 1, 5, 5, "", "", 1, 3, "20130620-152904.jpg"},
    {"name, date", "/p/x.jpg", 0, true, 2, 0, 1, 5, "", "", 1, 3, "x 2013-06-20.jpg"},
    {"name, date, time", "/p/x.jpg", 0, true, 3, 3, 2, 3, "", "", 1, 3, "x.2013_06_20.15.29.04.jpg"},
    {"number, name", "/p/x.jpg", 0, true, 5, 4, 5, 5, "", "", 2, 2, "02,x.jpg"},
    {"number, date", "/p/x.jpg", 0, true, 6, 1, 4, 5, "", "", 3, 1, "3-2013,06,20.jpg"},
    {"number, date, time", "/p/x.jpg", 0, true, 7, 1, 5, 0, "", "", 3, 0, "3-20130620-15 29 04.jpg"},
    {"date, name", "/p/x.jpg", 0, true, 8, 1, 5, 5, "", "", 1, 3, "20130620-x.jpg"},
    {"date, number", "/p/x.jpg", 0, true, 9, 1, 5, 5, "", "", 1, 3, "20130620-001.jpg"},
    {"date, time, name", "/p/x.jpg", 0, true, 10, 1, 5, 5, "", "", 1, 3, "20130620-152904-x.jpg"},
    {"date, time, number", "/p/x.jpg", 0, true, 11, 1, 5, 5, "", "", 9, 2, "20130620-152904-09.jpg"},
    {"colon in postfix", "/p/x.jpg", 0, true, 1, 1, 5, 5, "", "a:b", 1, 3, ""},
    {"slash in prefix", "/p/x.jpg", 0, true, 12, 1, 5, 5, "../", "", 1, 3, ""},
    {"separator 9 gives a dash", "/p/x.jpg", 0, true, 1, 9, 5, 5, "", "", 1, 1, "x-1.jpg"},
    {"date format 9 has no middle", "/p/x.jpg", 0, true, 2, 1, 9, 5, "", "", 1, 3, "x-20130620.jpg"},
    {"rule 13 is the title", "/p/x.jpg", 0, true, 13, 1, 5, 5, "pre", "post", 1, 3, "prexpost.jpg"},
    {"rule -1 is the title", "/p/x.jpg", 0, true, -1, 1, 5, 5, "", "", 1, 3, "x.jpg"},
    {"percent in a title is text", "/p/100%d%s.jpg", 0, true, 1, 1, 5, 5, "", "", 1, 1, "100%d%s-1.jpg"},
    {"nothing before the dot fails", "/p/.jpg", 0, true, 0, 1, 5, 5, "", "", 1, 1, ""},
    {"an empty title keeps its separator", "/p/.jpg", 0, true, 1, 2, 5, 5, "", "", 1, 3, "_001.jpg"},
    {"negative digits are none", "/p/x.jpg", 0, true, 4, 1, 5, 5, "", "", 5, -4, "5.jpg"},
    {"number wider than the buffer fails", "/p/x.jpg", 0, true, 1, 1, 5, 5, "pre", "", 5, 5000, ""},
};

// The date source is fixed at 0, so the file named by the path need not exist and the date comes
// from the clock passed in. The label of a row is printed when its check fails.
TEST(FileNamePattern, CasesOfTheTable) {
    const std::tm now = FixedMoment();
    for (const PatternCase& c : kCases) {
        FileNameItem item{c.path, ""};
        EXPECT_EQ(ExpandFileNamePattern(item, c.extension, c.newName, c.rule, 0, c.separator, c.dateFormat,
                                        c.timeFormat, c.prefix, c.postfix, c.number, c.digits, &now),
                  c.expected)
            << c.what;
    }
}

// The title has 2100 characters. The result is empty rather than cut short, since a cut name could
// lose its extension or match another file's.
TEST(FileNamePattern, NameTooLongForTheBufferIsEmpty) {
    const std::tm now = FixedMoment();
    FileNameItem item{"/p/" + std::string(2100, 'a') + ".jpg", ""};
    EXPECT_EQ(ExpandFileNamePattern(item, 0, true, 0, 0, 1, 5, 5, "", "", 1, 3, &now), "");
}

// Works in local time, so the expected date follows the zone the test runs in. The offsets of
// std::tm are added back: tm_year 113 and tm_mon 5 print as 2013 and 06.
std::string DateOf(int64_t seconds) {
    const time_t t = time_t(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    return FormatString("%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Source 2 asks for the shot date, source 1 for the file's date, and other values give today. Each
// source falls to the next when its date cannot be had.
TEST(FileNamePattern, DateSourcesFallBackFromShotToFileToToday) {
    support::temp_dir dir;
    const std::tm now = FixedMoment();
    const std::string plain = dir / "plain.jpg";
    const std::string shot = dir / "shot.jpg";
    photo_files::WritePicture(plain, 8, 8);
    photo_files::WritePicture(shot, 8, 8);
    photo_files::WriteExif(shot, {{"Exif.Photo.DateTimeOriginal", "2001:02:03 04:05:06"}});
    int64_t created = 0, modified = 0, size = 0;
    ASSERT_TRUE(ReadThumbFileTimes(plain, created, modified, size));
    const std::string fileDate = DateOf(created);
    // If the file's date equalled the fixed clock's, the checks below could not tell a file date
    // from the fallback to today.
    ASSERT_NE(fileDate, "20130620");

    // Separator 1, date format 5 and time format 0 are fixed, so a date reads 20010203 and a time
    // reads 04 05 06.
    auto name = [&](const std::string& path, int rule, int source) {
        return ExpandFileNamePattern(FileNameItem{path, ""}, 0, true, rule, source, 1, 5, 0, "", "", 1, 3, &now);
    };
    // Rule 3 adds the time too, which shows that both parts come from the Exif moment and not just
    // the date.
    EXPECT_EQ(name(shot, 3, 2), "shot-20010203-04 05 06.jpg");
    EXPECT_EQ(name(plain, 2, 2), "plain-" + fileDate + ".jpg");  // no Exif: the file's date
    EXPECT_EQ(name(plain, 2, 1), "plain-" + fileDate + ".jpg");
    EXPECT_EQ(name(shot, 2, 0), "shot-20130620.jpg");
    EXPECT_EQ(name(dir / "test.jpg", 2, 2), "test-20130620.jpg");  // no such file: today
    EXPECT_EQ(name(dir / "test.jpg", 2, 1), "test-20130620.jpg");
    EXPECT_EQ(name(shot, 2, 7), "shot-20130620.jpg");  // unknown source: today
}

// The three lists state by hand which rules hold a number, a date or a time, and the helpers are
// compared with them for each rule. A new rule has to be entered here as well.
TEST(FileNamePattern, RuleGroupsAndOptionLists) {
    const int number[] = {1, 4, 5, 6, 7, 9, 11};
    const int date[] = {2, 3, 6, 7, 8, 9, 10, 11, 12};
    const int time[] = {3, 7, 10, 11, 12};
    auto in = [](const auto& list, int rule) {
        return std::find(std::begin(list), std::end(list), rule) != std::end(list);
    };
    for (int rule = 0; rule < GetNamingRuleCount(); ++rule) {
        EXPECT_EQ(NamingRuleHasNumber(rule), in(number, rule)) << rule;
        EXPECT_EQ(NamingRuleHasDate(rule), in(date, rule)) << rule;
        EXPECT_EQ(NamingRuleHasTime(rule), in(time, rule)) << rule;
        // Rules 0 and 4 consist of a single part, the title or the number, so there is nothing to
        // separate.
        EXPECT_EQ(NamingRuleHasSeparator(rule), rule != 0 && rule != 4) << rule;
    }
    // Pins the bound of the loop above, which would otherwise pass with fewer rules. Names just
    // outside a list, here 13 and -1, are empty.
    EXPECT_EQ(GetNamingRuleCount(), 13);
    EXPECT_EQ(GetNamingRuleName(0), "Original File Name");
    EXPECT_EQ(GetNamingRuleName(10), "Date-Time - Original File Name");
    EXPECT_EQ(GetNamingRuleName(13), "");
    EXPECT_EQ(GetNamingRuleName(-1), "");
    EXPECT_EQ(GetSeparatorCount(), 5);
    EXPECT_EQ(GetSeparatorName(0), "Space");
    EXPECT_EQ(GetSeparatorName(2), "_");
    EXPECT_EQ(GetSeparatorName(5), "");
    EXPECT_EQ(GetFormatCount(), 6);
    EXPECT_EQ(GetDateFormatName(1), "YYYY-MM-DD");
    EXPECT_EQ(GetDateFormatName(5), "YYYYMMDD");
    EXPECT_EQ(GetTimeFormatName(3), "HH.MM.SS");
    EXPECT_EQ(GetTimeFormatName(6), "");
}

// An empty part is valid, because a prefix or postfix may be left out.
TEST(FileNamePattern, InvalidCharactersAndTheirMessage) {
    for (const char* bad : {"\\", "/", ":", "*", "?", "\"", "<", ">", "|"}) EXPECT_FALSE(IsValidNamePart(bad)) << bad;
    EXPECT_TRUE(IsValidNamePart(""));
    EXPECT_TRUE(IsValidNamePart("holiday 2013-"));
    EXPECT_EQ(GetInvalidNameMessage(), "You cannot use \\ / : * ? \" < > | as a file name.");
}

}  // namespace
