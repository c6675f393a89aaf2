/*
 * Checks the reading, looking up, building and writing of "key = value" settings text. Parsed
 * entries land either in two parallel lists, with section headers kept as entries of their own, or
 * in a map whose keys carry the section as a prefix. The typed lookups and adders work on the
 * parallel lists, and the file functions carry those lists to and from disk. The last tests switch
 * to a locale with a decimal comma and check that numbers are still written and read with a point.
 */
#include "lumidrafts/common/key_value_file.h"

#include "lumidrafts/common/string_format.h"

#include "comma_locale.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// The two lists run in parallel: values[i] belongs to keys[i].
struct KeyList {
    StringVector keys, values;
};

// Passes no map, so the entries arrive in the lists as read. After a failed parse the lists still
// hold what came before the failure, which the limit tests count; ok may be null when the result
// does not matter.
KeyList ReadText(const std::string& text, bool* ok = nullptr, int max = 512, bool decode = false) {
    KeyList list;
    bool result = ParseKeyValueStream(text, nullptr, &list.keys, &list.values, max, decode);
    if (ok) *ok = result;
    return list;
}

}  // namespace

TEST(KeyValueParse, EntryForms) {
    // The first equals sign splits the line, so "a = b = c " has the value "b = c". A # starts a
    // comment only in the first column, which is why " #x" with a blank before it is a key. An
    // empty key is accepted, unlike an empty value.
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    } cases[] = {
        {"a=b", "a", "b"},         {"  a  =  b  ", "a", "b"}, {"a = b = c ", "a", "b = c"},    {" #x = 1", "#x", "1"},
        {"\tk\t=\tv\r", "k", "v"}, {"= lone", "", "lone"},    {"q = \"a\\nb", "q", "\"a\\nb"},
    };
    for (const Case& c : cases) {
        KeyList list = ReadText(c.line);
        ASSERT_EQ(list.keys.size(), 1u) << c.line;
        EXPECT_EQ(list.keys[0], c.key) << c.line;
        EXPECT_EQ(list.values[0], c.value) << c.line;
    }
    // Skipped lines are no errors: the parse reports success and simply adds nothing.
    for (const char* skipped : {"#x = 1", "//x = 1", "a =", "a =   \r", "", "plain words", "[open", "\r"}) {
        bool ok = false;
        EXPECT_TRUE(ReadText(skipped, &ok).keys.empty()) << skipped;
        EXPECT_TRUE(ok);
    }
}

TEST(KeyValueParse, DecodingFollowsTrimming) {
    // The opening quote protects the blanks after it, but the blanks at the line's end are trimmed
    // before decoding. Of the escapes, \t becomes a tab, and the double backslash becomes a single
    // one, so the n after it stays a letter.
    KeyList list = ReadText("q = \"  two\\tparts\\\\n  \n", nullptr, 512, true);
    ASSERT_EQ(list.values.size(), 1u);
    EXPECT_EQ(list.values[0], "  two\tparts\\n");
    // A lone quote decodes to an empty value, and the entry is then dropped like any other without
    // a value.
    EXPECT_TRUE(ReadText("e = \"\n", nullptr, 512, true).keys.empty());
}

TEST(KeyValueParse, CrlfAndLfReadAlike) {
    std::string lf = "[view]\nzoom = 2\nname = x y\n";
    std::string crlf = "[view]\r\nzoom = 2\r\nname = x y\r\n";
    KeyList a = ReadText(lf), b = ReadText(crlf);
    EXPECT_EQ(a.keys, b.keys);
    EXPECT_EQ(a.values, b.values);
    // In the lists a section header is an entry too, with its brackets as part of the key.
    // GetKeyValueSection needs it there to find where a section begins.
    EXPECT_EQ(a.keys, (StringVector{"[view]", "zoom", "name"}));
    // A byte order mark is not stripped but becomes part of the first key.
    KeyList bom = ReadText("\xEF\xBB\xBFkey = v\n");
    EXPECT_EQ(bom.keys, StringVector{"\xEF\xBB\xBFkey"});
}

TEST(KeyValueParse, LineLimit) {
    // The four bytes of "k = " count towards the limit and so does a CR, but not the LF: 4 + 1018
    // + 1 gives 1,023, which still fits. A longer line ends the parse, so only the entry before it
    // remains and z is not reached.
    struct Case {
        std::string text;
        bool ok;
        size_t entries;
    } cases[] = {
        {"a = 1\nk = " + std::string(1019, 'v') + "\nz = 2\n", true, 3},     // 1,023 bytes
        {"a = 1\nk = " + std::string(1020, 'v') + "\nz = 2\n", false, 1},    // 1,024 bytes
        {"a = 1\nk = " + std::string(1018, 'v') + "\r\nz = 2\n", true, 3},   // CRLF, 1,023 with CR
        {"a = 1\nk = " + std::string(1019, 'v') + "\r\nz = 2\n", false, 1},  // CRLF, 1,024 with CR
        {"k = " + std::string(1019, 'v'), true, 1},                          // last line, no LF
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected result, so a flag that was never set fails the
        // check.
        bool ok = !c.ok;
        KeyList list = ReadText(c.text, &ok);
        EXPECT_EQ(ok, c.ok) << c.text.size();
        EXPECT_EQ(list.keys.size(), c.entries) << c.text.size();
    }
}

TEST(KeyValueParse, EntryLimitAndNul) {
    std::string text;
    // k0 to k512 are 513 entries, one more than the limit.
    for (int i = 0; i < 513; ++i) text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    bool ok = true;
    KeyList list = ReadText(text, &ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(list.keys.size(), 512u);
    EXPECT_EQ(list.keys.back(), "k511");
    // Cutting the text before k512 leaves exactly 512 entries. Reaching the limit is therefore
    // fine; only a further entry makes the parse fail.
    KeyList exact = ReadText(text.substr(0, text.find("k512")), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(exact.keys.size(), 512u);
    // The explicit length of 18 carries the NUL and the text after it into the string. The parser
    // takes the NUL as the end of the text and still reports success.
    KeyList cut = ReadText(std::string("a = 1\nb = 2\0c = 3\n", 18), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(cut.keys, (StringVector{"a", "b"}));
}

TEST(KeyValueMap, SectionsPrefixKeysAndLaterValuesWin) {
    KeyValueMap map;
    // With a map, the section name and a point go in front of the key, so the two zooms stay
    // apart. The title given twice in one section keeps the later value, U.
    EXPECT_TRUE(ParseKeyValueStream("top = 1\n[view]\nzoom = 2\n[update]\ntitle = T\nzoom = 3\ntitle = U\n", &map,
                                    nullptr, nullptr, 4000, false));
    EXPECT_EQ(map, (KeyValueMap{{"top", "1"}, {"view.zoom", "2"}, {"update.title", "U"}, {"update.zoom", "3"}}));
    std::string v = "kept";
    // The bare name does not match view.zoom, and a failed lookup leaves the caller's value alone.
    EXPECT_FALSE(GetMapValue(map, "zoom", v));
    EXPECT_EQ(v, "kept");
    EXPECT_TRUE(GetMapValue(map, "view.zoom", v));
    EXPECT_EQ(v, "2");
    KeyValueMap small;
    // The limit of 2 counts entries, not headers: a and b are both stored under their sections,
    // and c is the one too many.
    EXPECT_FALSE(ParseKeyValueStream("[s]\na = 1\n[t]\nb = 2\nc = 3\n", &small, nullptr, nullptr, 2, false));
    EXPECT_EQ(small.size(), 2u);
}

TEST(KeyValueLookups, TypedValues) {
    // The key s is listed twice. The list lookups return the first match, "text", while the map
    // keeps the last.
    StringVector k{"s", "n", "letters", "f", "b1", "b2", "b3", "e", "p", "c", "c2", "r", "s"};
    StringVector v{"text",  " -12abc", "abc",        "1.25", "on",      "ON",    "1",
                   "flood", "3\t 4",   "300 136 83", "1 2",  "1 2 3 4", "second"};
    std::string s;
    EXPECT_TRUE(GetKeyValueString(k, v, "s", s));
    EXPECT_EQ(s, "text");
    int n = 99;
    // The result tells whether the key exists, not whether its value is a number. Digits are read
    // after leading blanks up to the first other character, so " -12abc" gives -12 and "abc" gives
    // 0.
    EXPECT_TRUE(GetKeyValueInt(k, v, "n", n));
    EXPECT_EQ(n, -12);
    EXPECT_TRUE(GetKeyValueInt(k, v, "letters", n));
    EXPECT_EQ(n, 0);
    n = 7;
    EXPECT_FALSE(GetKeyValueInt(k, v, "missing", n));
    EXPECT_EQ(n, 7);
    float f = 0;
    EXPECT_TRUE(GetKeyValueFloat(k, v, "f", f));
    EXPECT_FLOAT_EQ(f, 1.25f);
    bool b = false;
    // Only a lower-case "on" reads as true here; "ON" and "1" are refused.
    EXPECT_TRUE(GetKeyValueBool(k, v, "b1", b));
    EXPECT_TRUE(b);
    b = false;
    EXPECT_FALSE(GetKeyValueBool(k, v, "b2", b));
    EXPECT_FALSE(GetKeyValueBool(k, v, "b3", b));
    EXPECT_FALSE(b);
    const char* names[] = {"stretch", "flood", "inside"};
    int idx = -1;
    // The result is the position of the value in the list of names, so "flood" gives 1.
    EXPECT_TRUE(GetKeyValueEnum(k, v, "e", names, 3, idx));
    EXPECT_EQ(idx, 1);
    EXPECT_FALSE(GetKeyValueEnum(k, v, "s", names, 3, idx));
    int x = 0, y = 0;
    // Tabs and blanks both separate the numbers. The count has to fit as well: three numbers are
    // neither a pair nor a rectangle.
    EXPECT_TRUE(GetKeyValuePair(k, v, "p", x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(3, 4));
    EXPECT_FALSE(GetKeyValuePair(k, v, "c", x, y));
    COLORREF colour = 5;
    // A colour part keeps its low eight bits, so 300 turns into 300 - 256 = 44.
    EXPECT_TRUE(GetKeyValueColour(k, v, "c", colour));
    EXPECT_EQ(colour, RGB(44, 136, 83));
    colour = 5;
    EXPECT_FALSE(GetKeyValueColour(k, v, "c2", colour));
    EXPECT_EQ(colour, 5u);
    RECT r;
    EXPECT_TRUE(GetKeyValueRect(k, v, "r", r));
    EXPECT_EQ(r, (RECT{1, 2, 3, 4}));
    EXPECT_FALSE(GetKeyValueRect(k, v, "c", r));
}

TEST(KeyValueLookups, Sections) {
    KeyList list = ReadText("a = 1\n[view]\nzoom = 2\nfit = on\n[other]\nzoom = 9\n");
    // The section's entries are appended to what the lists already hold, so "keep" stays in front.
    // The section ends at the next header, which leaves out the zoom of 9.
    StringVector k{"keep"}, v{"1"};
    EXPECT_TRUE(GetKeyValueSection(list.keys, list.values, "view", k, v));
    EXPECT_EQ(k, (StringVector{"keep", "zoom", "fit"}));
    EXPECT_EQ(v, (StringVector{"1", "2", "on"}));
    EXPECT_FALSE(GetKeyValueSection(list.keys, list.values, "none", k, v));
    StringVector k2, v2;
    EXPECT_TRUE(GetKeyValueSection(list.keys, list.values, "other", k2, v2));
    EXPECT_EQ(k2, StringVector{"zoom"});
}

TEST(KeyValueBuild, AddersEncode) {
    StringVector k, v;
    AddKeyValueString(k, v, "s", "x");
    AddKeyValueInt(k, v, "i", -1);
    AddKeyValuePair(k, v, "p", 3, -4);
    AddKeyValueDouble(k, v, "d", 1.5);
    AddKeyValueBool(k, v, "b", false);
    AddKeyValueColour(k, v, "c", RGB(57, 136, 83));
    AddKeyValueRect(k, v, "r", RECT{0, -1, 2, 3});
    const char* names[] = {"LR", "UD"};
    // The index is written as its name. An index of -1 or 2 lies outside the two names, so nothing
    // is added and the list ends with a single e.
    EXPECT_TRUE(AddKeyValueEnum(k, v, "e", 1, names, 2));
    EXPECT_FALSE(AddKeyValueEnum(k, v, "e", -1, names, 2));
    EXPECT_FALSE(AddKeyValueEnum(k, v, "e", 2, names, 2));
    EXPECT_EQ(k, (StringVector{"s", "i", "p", "d", "b", "c", "r", "e"}));
    EXPECT_EQ(v, (StringVector{"x", "-1", "3 -4", "1.500000", "off", "57 136 83", "0 -1 2 3", "UD"}));
}

TEST(KeyValueFile, WriteThenReadRoundTrip) {
    support::temp_dir dir;
    std::string path = dir / "set.cfg";
    // These values cover the quoting rule. A quote goes in front when a value begins or ends with
    // a blank, contains a line break or itself begins with a quote; "p = q" needs none, because a
    // line splits at its first equals sign.
    StringVector k{"[view]", "lead", "trail", "multi", "quote", "empty", "plain"};
    StringVector v{"", " x", "y ", "a\nb", "\"q", "", "p = q"};
    ASSERT_TRUE(WriteKeyValueFile(path, k, v));
    EXPECT_EQ(support::temp_dir::read(path),
              "[view]\nlead = \" x\ntrail = \"y \nmulti = \"a\\nb\nquote = \"\"q\nempty = \nplain = p = q\n");
    EXPECT_EQ(FormatKeyValueText(k, v), support::temp_dir::read(path));
    StringVector rk, rv;
    // Seven entries were written and six come back, since the line with the empty value is skipped
    // on reading.
    ASSERT_TRUE(ReadKeyValueFileUnquoted(path, rk, rv, 512));
    EXPECT_EQ(rk, (StringVector{"[view]", "lead", "trail", "multi", "quote", "plain"}));
    // The reader trims line ends and no closing quote is written: trailing blanks are lost.
    EXPECT_EQ(rv, (StringVector{"", " x", "y", "a\nb", "\"q", "p = q"}));
    StringVector qk, qv;
    ASSERT_TRUE(ReadKeyValueFile(path, qk, qv, 512));
    // The plain reader does not decode, so the leading quote is still in the value.
    EXPECT_EQ(qv[1], "\" x");
    StringVector wk, wv;
    EXPECT_TRUE(ReadKeyValueFileUnquotedW(u"" + std::u16string(path.begin(), path.end()), wk, wv, 512));
    EXPECT_EQ(wv, rv);
}

TEST(KeyValueFile, LongLineFormReadsLinesOfAnyLength) {
    support::temp_dir dir;
    std::string path = dir / "long.cfg";
    // One line of over 5,000 bytes that ends in a backslash and an n, which decoding turns into a
    // real line break.
    std::string big = "\"" + std::string(5000, 'd') + "\\n";
    support::temp_dir::write(path, "a = 1\nbig = " + big + "\nz = 2\n");
    StringVector k, v;
    // The ordinary form stops at the long line but keeps the entry before it.
    EXPECT_FALSE(ReadKeyValueFileUnquoted(path, k, v, 512));
    EXPECT_EQ(k, (StringVector{"a"}));
    StringVector lk, lv;
    ASSERT_TRUE(ReadKeyValueFileUnquotedLong(path, lk, lv, 512));
    EXPECT_EQ(lk, (StringVector{"a", "big", "z"}));
    EXPECT_EQ(lv[1], std::string(5000, 'd') + "\n");
    EXPECT_EQ(lv[2], "2");
    StringVector mk, mv;
    EXPECT_FALSE(ReadKeyValueFileUnquotedLong(dir / "missing.cfg", mk, mv, 512));
    EXPECT_FALSE(ReadKeyValueFileUnquotedLong("IDR_NO_SUCH", mk, mv, 512));
    // The long form lifts the limit on line length, not the one on entries: with room for two, the
    // third makes it fail.
    EXPECT_FALSE(ReadKeyValueFileUnquotedLong(path, mk, mv, 2));
    EXPECT_EQ(mk.size(), 2u);
}

TEST(KeyValueFile, FailedSaveLeavesOldFile) {
    support::temp_dir dir;
    std::string path = dir / "set.cfg";
    support::temp_dir::write(path, "old = 1\n");
    // An unusual mode, so that the check further down can tell whether a successful save carries
    // the old file's permissions over.
    chmod(path.c_str(), 0640);
    // Two keys with one value cannot be paired, so the save is refused and the old file keeps its
    // text.
    EXPECT_FALSE(WriteKeyValueFile(path, {"a", "b"}, {"1"}));
    EXPECT_EQ(support::temp_dir::read(path), "old = 1\n");
    EXPECT_EQ(FormatKeyValueText({"a"}, {}), "");
    EXPECT_FALSE(WriteKeyValueFile(dir / "no/such/folder/x.cfg", {"a"}, {"1"}));
    // A folder in the place of the file makes the save fail, and the folder itself must still be
    // there afterwards.
    ASSERT_TRUE(std::filesystem::create_directory(dir / "dir.cfg"));
    EXPECT_FALSE(WriteKeyValueFile(dir / "dir.cfg", {"a"}, {"1"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "dir.cfg"));
    ASSERT_TRUE(WriteKeyValueFile(path, {"new"}, {"2"}));
    EXPECT_EQ(support::temp_dir::read(path), "new = 2\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Only set.cfg and dir.cfg may be left, so neither a failed nor a successful save leaves a
    // temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(KeyValueFile, MissingEmptyAndResources) {
    support::temp_dir dir;
    StringVector k, v;
    EXPECT_FALSE(ReadKeyValueFile(dir / "none.cfg", k, v, 512));
    support::temp_dir::write(dir / "empty.cfg", "");
    // An empty file counts as a failure, just like a missing one.
    EXPECT_FALSE(ReadKeyValueFile(dir / "empty.cfg", k, v, 512));
    EXPECT_FALSE(ReadKeyValueFile("IDR_NO_SUCH_TABLE", k, v, 512));
    KeyValueMap map;
    // IDR_LANG_EN is a resource name rather than a path. Its case matters, as the lower-case
    // prefix below is not found.
    ASSERT_TRUE(ReadKeyValueMap("IDR_LANG_EN", map, 4000));
    EXPECT_EQ(map.at("lumidrafts"), "Lumidrafts");
    EXPECT_FALSE(ReadKeyValueMap("idr_LANG_EN", map, 4000));
}

namespace {

// Awkward cases for six fixed decimals: values that round away to zero, a negative zero, ties near
// the last place and infinity. 1e300 alone needs 301 digits before the point, so buffers for the
// text must be large.
const double kReals[] = {2.2,
                         -0.5,
                         0.0,
                         -0.0,
                         1e7,
                         0.0000005,
                         2.5e-7,
                         123456.7890125,
                         0.1 + 0.2,
                         1e300,
                         -1e-300,
                         1.0 / 3,
                         2.675,
                         999999.9999995,
                         std::numeric_limits<double>::infinity()};

// The settings the editor writes with its real numbers, as one file's text.
std::string RealsFile(const std::string& path) {
    // The keys are r0, r1 and so on, in step with kReals, so that the test can find each number
    // again. An empty result means that the file could not be written.
    StringVector k, v;
    for (size_t i = 0; i < std::size(kReals); ++i) AddKeyValueDouble(k, v, "r" + IntToString(int(i)), kReals[i]);
    if (!WriteKeyValueFile(path, k, v)) return "";
    return support::temp_dir::read(path);
}

}  // namespace

// GTK sets the process locale from the environment: a comma-decimal one must change no byte.
TEST(KeyValueNumbers, SameBytesAndValuesUnderACommaLocale) {
    support::temp_dir dir;
    // The reference bytes and the snprintf texts have to be made before the locale changes,
    // because snprintf itself follows the locale.
    std::string inC = RealsFile(dir / "c.cfg");
    ASSERT_FALSE(inC.empty());
    for (double r : kReals) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%f", r);
        EXPECT_EQ(FloatToString(r), expected);
    }
    // The comma locale is in force from here on; the checks after it repeat the writing and
    // reading.
    CommaLocale comma;
    ASSERT_TRUE(comma.Active()) << "de_DE.UTF-8 could not be made";
    EXPECT_EQ(RealsFile(dir / "de.cfg"), inC);
    EXPECT_EQ(FloatToString(2.2), "2.200000");
    StringVector k, v;
    ASSERT_TRUE(ReadKeyValueFile(dir / "c.cfg", k, v, 512));
    for (size_t i = 0; i < std::size(kReals); ++i) {
        double d = -1;
        ASSERT_TRUE(GetKeyValueDouble(k, v, "r" + IntToString(int(i)), d));
        double want = std::strtod(FloatToString(kReals[i]).c_str(), nullptr);  // what six decimals keep
        // For infinity the tolerance below would itself be infinite, so that value is compared for
        // equality. For the others, 5e-7 is half of the sixth decimal, and the relative part
        // allows for the spacing of large doubles.
        if (std::isinf(want)) EXPECT_EQ(d, want);
        else EXPECT_NEAR(d, kReals[i], 5e-7 + std::abs(kReals[i]) * 1e-15) << v[i];
    }
    float f = 0;
    ASSERT_TRUE(GetKeyValueFloat({"f"}, {"2.200000"}, "f", f));
    EXPECT_FLOAT_EQ(f, 2.2f);
}

// Values read as atof reads them in the "C" locale, in any locale.
TEST(KeyValueNumbers, ReadLikeAtof) {
    const char* texts[] = {" 2.5", "\t-3.75", "+1.5", "3.25abc", "abc", "", "-.5", "1,5", "1e3x", "+", " +0.125 junk"};
    std::vector<double> expected;
    for (const char* t : texts) expected.push_back(std::atof(t));  // the tests run in the "C" locale here
    // In a comma locale atof would stop at the point and return 1, so this guards the expected
    // values themselves.
    EXPECT_EQ(expected[2], 1.5);
    CommaLocale comma;
    ASSERT_TRUE(comma.Active());
    for (size_t i = 0; i < std::size(texts); ++i) {
        double d = -99;
        // Text without a number still succeeds and gives 0, as atof does. "1,5" gives 1 in both
        // locales, because the comma simply ends the number.
        ASSERT_TRUE(GetKeyValueDouble({"k"}, {texts[i]}, "k", d));
        EXPECT_EQ(d, expected[i]) << '"' << texts[i] << '"';
        EXPECT_EQ(StringToDouble(texts[i]), expected[i]);
    }
    EXPECT_EQ(StringToDouble(nullptr), 0);
}
