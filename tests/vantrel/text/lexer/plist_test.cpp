/*
 * Parses property lists from XML into trees of boost::any, looks up their entries, and writes and
 * reads them in a binary form that also serves as a cache on disk. The Plist fixture parses from
 * memory into a PlistStorage, and PlistCache works on files in a temporary folder. Most checks
 * turn a tree into a JSON-like value with to_value and compare that. A storage has to live as long
 * as the trees built with it. Bad XML throws ParseException, while bad binary input is logged or
 * read as far as it goes.
 */
#include "vantrel/text/lexer/plist.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/file_info.h"
#include "core/json.h"
#include "core/parse_exception.h"
#include "support/recording_listener.h"
#include "support/temp_dir.h"
#include "vantrel/text/lexer/cache_record.h"
#include "vantrel/text/lexer/resource_access.h"

namespace {

// The error messages quote this path, and the cache path is made from it by putting "Cache" in
// place of "Packages" and adding ".cache".
const char* const file_name = "Packages/Demo/Demo.tmLanguage";

std::string in_plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Demo//DTD PLIST 1.0//EN\" \"http://example.com/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// Uses EXPECT because an ASSERT cannot stand in a function that returns a value. After a failure
// the caller gets whatever the parser left in v.
value json(const char* text) {
    value v;
    EXPECT_TRUE(parse_json(text, v)) << text;
    return v;
}

struct Plist : ::testing::Test {
    boost::any parse(const std::string& xml) {
        // The parser gets a writable copy that ends in a zero byte. The copy is gone when parse
        // returns, so nothing in the returned tree may point into it.
        std::vector<char> text(xml.begin(), xml.end());
        text.push_back('\0');
        boost::any out;
        parse_plist_xml(file_name, text.data(), out, storage);
        return out;
    }
    // Returns the message so that cases can be compared in a table. Line and column stay at -1
    // even for syntax errors, whose line number is part of the message text.
    std::string error_of(const std::string& xml) {
        try {
            parse(xml);
        } catch (const ParseException& e) {
            EXPECT_EQ(e.line(), -1);
            EXPECT_EQ(e.column(), -1);
            return e.what();
        }
        return "no error";
    }
    PlistStorage storage;
};

TEST_F(Plist, Errors) {
    // 600 levels are more than the parser accepts.
    std::string deep;
    for (int i = 0; i < 600; ++i) deep += "<array>";
    struct error_case {
        std::string xml;
        std::string message;
    };
    const error_case cases[] = {
        {in_plist("<dict><key>a</key></dict>"), "Expected value"},
        {in_plist("<dict><string>a</string><string>b</string></dict>"), "Expected element key"},
        {in_plist("<dict><key></key><string>b</string></dict>"), "Empty key"},
        {in_plist("<dict><key>   </key><string>b</string></dict>"), "Empty key"},
        {in_plist("<dict><key/><string>b</string></dict>"), "Empty key"},
        {in_plist("<dict><key>a</key><string/><key>a</key><true/></dict>"), "Duplicate key: [a]"},
        {in_plist("<array><real>1.5</real></array>"), "Unrecognised plist element real"},
        {in_plist("<date>2014-01-01T00:00:00Z</date>"), "Unrecognised plist element date"},
        {in_plist("<dict><key>d</key><data>AAAA</data></dict>"), "Unrecognised plist element data"},
        {in_plist("<String>x</String>"), "Unrecognised plist element String"},
        {"<plist/>", "Bad XML"},
        {"<plist>\n</plist>", "Bad XML"},
        {"", "Bad XML"},
        {"<plist>\n<dict>\n<key>a</key>\n<string>b</string\n", "Error parsing plist xml: expected > in file "
                                                               "Packages/Demo/Demo.tmLanguage on line: 5"},
        {"<plist>\n<dict>\n<key>a&bogus;</key>\n", "Error parsing plist xml: unexpected end of data in file "
                                                   "Packages/Demo/Demo.tmLanguage on line: 4"},
        {"text", "Error parsing plist xml: expected < in file Packages/Demo/Demo.tmLanguage on line: 1"},
        // Entities decoded earlier in the text leave the line count as it was.
        {"<plist>\n<dict>\n<key>a&amp;&amp;&amp;&amp;\n\n\n\n</key>\n<string>b</string\n",
         "Error parsing plist xml: expected > in file Packages/Demo/Demo.tmLanguage on line: 9"},
        {"<plist>" + deep, "Error parsing plist xml: elements nested too deeply in file "
                           "Packages/Demo/Demo.tmLanguage"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.xml), c.message) << c.xml.substr(0, 200);
}

// The depth check walks the text as the parser does: what the parser skips nests nothing, and
// what it parses as elements counts, so no text gets the parser deeper than the limit.
TEST_F(Plist, DepthCheckFollowsTheParser) {
    // Far deeper than the limit, so a check that wrongly took these tags for skipped text would
    // let the parser go down 100,000 levels.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    const std::string too_deep =
        "Error parsing plist xml: elements nested too deeply in file Packages/Demo/Demo.tmLanguage";
    struct depth_case {
        const char* what;
        std::string xml;
    };
    // Each text opens with markup that a looser reading could take for the start of something to
    // skip, which would hide the tags after it from the depth check.
    const depth_case refused[] = {
        {"brackets in a declaration other than DOCTYPE", "<a><![>" + deep},
        {"DOCTYPE without a blank", "<a><!DOCTYPEx[>" + deep},
        {"a ']' outside the DOCTYPE's brackets", "<!DOCTYPE a ][><!--]>" + deep + "-->"},
        {"a processing instruction's '?' is not its end", "<a><?><!--?>" + deep + "-->"},
        {"a quote opening an attribute name", "<a \"x=\"y\">" + deep + "\""},
    };
    for (const auto& c : refused) EXPECT_EQ(error_of(c.xml), too_deep) << c.what;

    // These 600 levels are over the limit as well, so the texts below parse only if the tags in
    // quotes, comments, DOCTYPE brackets and processing instructions are not counted.
    std::string nested;
    for (int i = 0; i < 600; ++i) nested += "<array>";
    const depth_case parsed[] = {
        {"a DOCTYPE with an internal subset",
         "<!DOCTYPE plist [\n<!ENTITY e \"v\">\n<!-- [x] -->\n<!ELEMENT plist ANY>\n]>\n"
         "<plist><string>s</string></plist>"},
        {"tags inside an attribute value", "<plist note='" + nested + "'><string>s</string></plist>"},
        {"tags inside a comment", "<plist><!--" + nested + "--><string>s</string></plist>"},
        {"tags inside a DOCTYPE's brackets", "<!DOCTYPE plist [" + nested + "]><plist><string>s</string></plist>"},
        {"tags inside CDATA", "<plist><string><![CDATA[s]]></string><!-- --><?pi " + nested + "?></plist>"},
    };
    // Getting "s" out shows that the parser also found its way past the skipped part to the real
    // element.
    for (const auto& c : parsed) EXPECT_EQ(to_value(parse(c.xml)), value("s")) << c.what;
}

TEST_F(Plist, Values) {
    struct value_case {
        std::string body;
        const char* json;
    };
    // Blanks around other text are kept, but a string of blanks alone becomes empty. An integer is
    // read as far as its digits go, so 12abc gives 12 and abc gives 0. Values outside 32 bits stop
    // at the nearest limit, as 3000000000 becomes 2147483647.
    const value_case cases[] = {
        {"<string>  a b  </string>", R"("  a b  ")"},
        {"<string>   </string>", R"("")"},
        {"<string></string>", R"("")"},
        {"<string/>", R"("")"},
        {"<string>&lt;tag&gt; &amp; &#x263A;</string>", "\"<tag> & \xe2\x98\xba\""},
        {"<string><![CDATA[<raw>]]></string>", R"("<raw>")"},
        {"<integer>12abc</integer>", "12"},
        {"<integer> -5</integer>", "-5"},
        {"<integer>3000000000</integer>", "2147483647"},
        {"<integer>-3000000000</integer>", "-2147483648"},
        {"<integer>abc</integer>", "0"},
        {"<integer/>", "0"},
        {"<true/>", "true"},
        {"<false></false>", "false"},
        {"<array/>", "[]"},
        {"<dict/>", "{}"},
        {"<!-- before --><array><string>x</string><!-- inside --><integer>1</integer><array><true/></array></array>",
         R"(["x", 1, [true]])"},
        {"<dict><key>name</key><string>Demo</string><key>patterns</key><array><dict><key>match</key>"
         "<string>\\b(if|else)\\b</string></dict></array></dict>",
         R"({"name": "Demo", "patterns": [{"match": "\\b(if|else)\\b"}]})"},
    };
    for (const auto& c : cases) EXPECT_EQ(to_value(parse(in_plist(c.body))), json(c.json)) << c.body;
    // A byte order mark and any document element name.
    EXPECT_EQ(to_value(parse("\xef\xbb\xbf<root><integer>7</integer></root>")), value(7));
}

TEST_F(Plist, StartUpKeysFindEntriesByIdentity) {
    const boost::any tree = parse(in_plist("<dict><key>scopeName</key><string>source.demo</string>"
                                           "<key>hidden</key><true/><key>ownKey</key><integer>3</integer></dict>"));
    // The cast gives a reference into tree without a copy, so tree must stay alive while dict is
    // used. It throws if the root is not a dictionary.
    const plist_dict& dict = boost::any_cast<const plist_dict&>(tree);
    // The parser interned "scopeName" through the storage's pool, which falls back on the
    // process-wide one, so the key made at start-up and the key in the tree are the same entry.
    EXPECT_EQ(plist_get_string(dict, interned_keys::scopeName), substring("source.demo"));
    EXPECT_TRUE(plist_get_bool(dict, interned_keys::hidden, false));
    // The key "ownKey" is known to the storage's pool alone. Interning it there again gives the
    // entry the parser used, so the lookup succeeds.
    EXPECT_EQ(dict.count(storage.pool().intern("ownKey")), 1u);
    // A key new to the process-wide pool stays out of it.
    arena other_text(256);
    // A second pool on top of the same process-wide pool makes an entry of its own for "ownKey".
    // Keys of two storages must therefore not be mixed unless the process-wide pool has them.
    InternedStringPool other(interned_string_pool(), other_text);
    EXPECT_FALSE(other.intern("ownKey") == storage.pool().intern("ownKey"));
}

// The get functions answer a missing key with an empty string or the given default, and the
// require functions throw. A value of the wrong type throws from both kinds, so a default does not
// hide it.
TEST_F(Plist, Lookups) {
    const boost::any tree = parse(in_plist("<dict><key>name</key><string>D\xc3\xa9mo</string>"
                                           "<key>hidden</key><string>yes</string>"
                                           "<key>scope</key><true/></dict>"));
    const plist_dict& dict = boost::any_cast<const plist_dict&>(tree);
    using namespace interned_keys;
    EXPECT_EQ(plist_require_string(dict, name), substring("D\xc3\xa9mo"));
    EXPECT_EQ(plist_get_u32string(dict, name), U"D\u00e9mo");
    EXPECT_EQ(plist_require_u32string(dict, name), U"D\u00e9mo");
    EXPECT_TRUE(plist_get_string(dict, content).empty());
    EXPECT_TRUE(plist_get_u32string(dict, content).empty());
    EXPECT_TRUE(plist_get_bool(dict, content, true));
    EXPECT_FALSE(plist_get_bool(dict, content, false));
    // The stored true wins over the default of false.
    EXPECT_TRUE(plist_get_bool(dict, scope, false));

    // Each call is wrapped in a function so that one loop can run it and compare its message. The
    // string "yes" under hidden is not converted to a bool.
    const std::pair<std::function<void()>, const char*> errors[] = {
        {[&] { plist_require_string(dict, content); }, "Expected key content"},
        {[&] { plist_require_u32string(dict, content); }, "Expected key content"},
        {[&] { plist_get_string(dict, scope); }, "Wrong type for key scope expected string"},
        {[&] { plist_require_string(dict, scope); }, "Wrong type for key scope expected string"},
        {[&] { plist_get_u32string(dict, scope); }, "Wrong type for key scope expected string"},
        {[&] { plist_get_bool(dict, hidden, false); }, "Wrong type for key hidden expected bool"},
    };
    for (const auto& [call, message] : errors) {
        try {
            call();
            // Reached only if the call did not throw. The loop still goes on with the other cases.
            ADD_FAILURE() << message;
        } catch (const ParseException& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

// The tree holds each kind of value the format knows, with a negative number and empty containers
// among them.
TEST_F(Plist, BinaryFormReadsBack) {
    const boost::any tree =
        parse(in_plist("<dict><key>name</key><string>Demo</string><key>n</key><integer>-7</integer><key>list</key>"
                       "<array><true/><false/><string></string><dict/><array/></array></dict>"));
    byte_writer out;
    out << tree;
    PlistStorage other;
    boost::any back;
    byte_reader in(out.data(), out.data() + out.size());
    readFromStream(in, back, other);
    // The reader must use up exactly what the writer produced. A byte left over would put nested
    // values out of step.
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(to_value(back), to_value(tree));
    // The tree was read into another storage, but the start-up key still finds its entry, so
    // reading interns keys through the process-wide pool as parsing does.
    EXPECT_EQ(plist_get_string(boost::any_cast<const plist_dict&>(back), interned_keys::name), substring("Demo"));
}

TEST_F(Plist, BinaryFormOddities) {
    recording_listener log;
    add_log_listener(&log);
    // Builds the input from 32-bit words, single bytes and strings with their length.
    struct input {
        // The write functions return the object itself so that calls can be chained. A chain on a
        // temporary is good until the end of the statement, which is long enough for the read
        // call.
        input& u32(uint32_t v) {
            out.write_u32(v);
            return *this;
        }
        input& u8(uint8_t v) {
            out.write_u8(v);
            return *this;
        }
        input& str(const char* s) {
            out.write_substring(s);
            return *this;
        }
        byte_writer out;
    };
    // Reads one value into target without clearing it first, so the cases can tell a target that
    // was left alone from one that was set.
    auto read = [&](const input& in, boost::any& target) {
        byte_reader reader(in.out.data(), in.out.data() + in.out.size());
        readFromStream(reader, target, storage);
    };
    boost::any v = 5;
    read(input().u32(9), v);  // unknown tag: logged, left as it was
    EXPECT_EQ(boost::any_cast<int>(v), 5);
    // Tag 0 stands for an empty value. It leaves the target as it was, like the unknown tag before
    // it, but logs nothing.
    read(input().u32(0), v);
    EXPECT_EQ(boost::any_cast<int>(v), 5);
    // Tag 1 is an array with a count, and tag 4 an integer. The count claims 4,294,967,295
    // elements, but reading stops where the bytes do and keeps the single 1.
    read(input().u32(1).u32(0xFFFFFFFF).u32(4).u32(1), v);  // a count far beyond the bytes left
    EXPECT_EQ(to_value(v), json("[1]"));
    // The same for a dictionary, tag 2, whose entries are a key followed by a value. Tag 5 is a
    // bool held in one byte.
    read(input().u32(2).u32(0xFFFFFFFF).str("k").u32(5).u8(1), v);
    EXPECT_EQ(to_value(v), json(R"({"k": true})"));
    // The first entry sets k to 1 and the second sets it to true. The XML parser refuses a
    // repeated key, but this reader lets the last one win.
    read(input().u32(2).u32(2).str("k").u32(4).u32(1).str("k").u32(5).u8(1), v);  // a repeated key overwrites
    EXPECT_EQ(to_value(v), json(R"({"k": true})"));
    // Tag 3 is a string. Its length says 1000 and two bytes follow, so the result is those two.
    read(input().u32(3).u32(1000).u8('a').u8('b'), v);  // a length beyond the bytes left
    EXPECT_EQ(to_value(v), value("ab"));
    read(input().u32(4), v);  // reads past the end give zeros
    EXPECT_EQ(to_value(v), value(0));
    input nested;
    // Each pair of words opens an array of one element, so this makes 100,000 levels in 800,000
    // bytes.
    for (int i = 0; i < 100000; ++i) nested.u32(1).u32(1);
    read(nested, v);  // too deep: logged, nothing overflows
    byte_writer out;
    // The format has no floating-point tag. The value is logged and takes up four bytes, the size
    // of a tag with nothing after it.
    out << boost::any(2.5);
    EXPECT_EQ(out.size(), 4u);
    remove_log_listener(&log);
    // The three messages come from tag 9, the deep nesting and the 2.5. The overlong counts and
    // lengths and the short input log nothing.
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"Unknown plist type!", "Plist nested too deeply", "Unknown plist value!"}));
}

// Gives each test its own folder with a source file and a cache, so that size, time and content
// can be changed one at a time.
struct PlistCache : ::testing::Test {
    void SetUp() override { std::filesystem::create_directories(dir / "Packages/Demo"); }
    void write_source(const std::string& body) { support::temp_dir::write(dir / file_name, in_plist(body)); }
    void set_time(const char* path, time_t seconds) {
        // The two entries are the access and modification times. Setting them by hand lets two
        // writes have the same time, which the clock would not promise.
        struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (dir / path).c_str(), times, 0), 0);
    }
    value load(bool use_cache = true) {
        // Each load has its own storage, so a result cannot come from an earlier tree. It is
        // declared before out, so the tree is destroyed first, and to_value runs while both exist.
        PlistStorage storage;
        boost::any out;
        load_plist(resources, file_name, out, storage, use_cache);
        return to_value(out);
    }
    std::string cache_file() const { return dir / "Cache/Demo/Demo.tmLanguage.cache"; }

    // Members are initialised in the order they are declared, so dir has to stand before
    // resources, which takes its path.
    support::temp_dir dir;
    folder_resources resources{dir.path()};
};

TEST_F(PlistCache, UsedWhileTheSourceKeepsSizeAndTime) {
    write_source("<string>one</string>");
    set_time(file_name, 1000000000);
    EXPECT_EQ(load(), value("one"));
    ASSERT_TRUE(std::filesystem::exists(cache_file()));

    // Same size, same time: the cache answers.
    write_source("<string>two</string>");
    // The words "one" and "two" are equally long, so size and time both match the cached record
    // and the old value comes back. That stale answer is what proves the cache was used.
    set_time(file_name, 1000000000);
    EXPECT_EQ(load(), value("one"));
    // Without the cache the source is parsed, which shows that the new text is really on disk.
    EXPECT_EQ(load(false), value("two"));

    // Touched: parsed again and the cache rewritten.
    set_time(file_name, 1000000001);
    EXPECT_EQ(load(), value("two"));
    // Again the same length and time. Getting "two" and not "six" shows that the load before this
    // had stored its result.
    write_source("<string>six</string>");
    set_time(file_name, 1000000001);
    EXPECT_EQ(load(), value("two"));

    // Resized, same time.
    write_source("<string>three</string>");
    set_time(file_name, 1000000001);
    EXPECT_EQ(load(), value("three"));
}

TEST_F(PlistCache, DamagedCacheIsRebuilt) {
    write_source("<string>one</string>");
    EXPECT_EQ(load(), value("one"));
    std::string bytes = support::temp_dir::read(cache_file());
    // The source is untouched, so the loaded value would be "one" either way. The byte being 0
    // again afterwards is what shows that the record was refused and written anew.
    bytes[5] = 1;  // the reserved word
    support::temp_dir::write(cache_file(), bytes);
    EXPECT_EQ(load(), value("one"));
    EXPECT_EQ(support::temp_dir::read(cache_file())[5], 0);
}

// The values a tree holds room for, at every level.
size_t values_made(const boost::any& v) {
    size_t n = 0;
    // The pointer form of any_cast gives null for another type, so plain values add nothing. An
    // array counts its capacity, because room that is reserved but unused costs memory too. The
    // root itself is not counted: an array with room for two that holds one with room for one
    // gives 3.
    if (const plist_array* array = boost::any_cast<plist_array>(&v)) {
        n += array->capacity();
        for (const boost::any& e : *array) n += values_made(e);
    } else if (const plist_dict* dict = boost::any_cast<plist_dict>(&v)) {
        n += dict->size();
        for (const auto& entry : *dict) n += values_made(entry.second);
    }
    return n;
}

TEST_F(PlistCache, DamagedCountsShareOneBudget) {
    // Levels that each claim four billion elements, then a run of zeros that compresses to
    // almost nothing: a few KB of cache file, every value read charged to one budget.
    struct damage_case {
        const char* what;
        std::vector<uint32_t> level;
    };
    const damage_case cases[] = {
        {"arrays", {1, 0xFFFFFFFF}},
        {"dictionaries", {2, 0xFFFFFFFF, 0}},
        {"arrays of a few empty values", {1, 0xFFFFFFFF, 0, 0}},
    };
    // The forged records below carry the size and time of this real file, as otherwise the loader
    // would parse the source instead.
    write_source("<string>one</string>");
    file_info source;
    ASSERT_TRUE(resources.stat_resource(file_name, source));
    for (const auto& c : cases) {
        byte_writer payload;
        // For the first case 400 levels of two words and 65,536 zeros make 800 + 65,536 = 66,336
        // words, or 265,344 bytes.
        for (int i = 0; i < 400; ++i)
            for (uint32_t w : c.level) payload.write_u32(w);
        // A zero word is the tag of an empty value, the shortest one there is, so this fills the
        // innermost container with as many values as the bytes allow.
        for (int i = 0; i < 65536; ++i) payload.write_u32(0);
        const char* bytes = reinterpret_cast<const char*>(payload.data());
        ASSERT_TRUE(write_cache_record(resources, "Cache/Demo/Demo.tmLanguage.cache", plist_cache_version,
                                       uint64_t(source.size), uint64_t(source.modification_time),
                                       substring(bytes, bytes + payload.size())));
        // Checks that the input really is small on disk, as the test is about a little data that
        // claims a lot.
        EXPECT_LT(std::filesystem::file_size(cache_file()), 8192u) << c.what;
        PlistStorage storage;
        boost::any out;
        load_plist(resources, file_name, out, storage, true);
        EXPECT_FALSE(out.empty()) << c.what;
        // Every value takes its 4-byte tag; growth at most doubles what was read.
        EXPECT_LE(values_made(out), 2 * (payload.size() / 4 + 1)) << c.what;
    }
}

TEST_F(PlistCache, PathsAndFailures) {
    write_source("<string>one</string>");
    // A load without the cache must not write one either, and not even the Cache folder may
    // appear.
    load(false);
    EXPECT_FALSE(std::filesystem::exists(dir / "Cache"));

    std::filesystem::create_directories(dir / "Other");
    support::temp_dir::write(dir / "Other/x.plist", in_plist("<true/>"));
    PlistStorage storage;
    boost::any out;
    // A source outside Packages gets its cache file beside it, with ".cache" added to the full
    // name.
    load_plist(resources, "Other/x.plist", out, storage, true);
    EXPECT_EQ(to_value(out), value(true));
    EXPECT_TRUE(std::filesystem::exists(dir / "Other/x.plist.cache"));
    EXPECT_EQ(plist_cache_path("Packages/A/b.tmTheme"), "Cache/A/b.tmTheme.cache");

    try {
        // A missing source is reported as a ParseException that names the path, so callers can
        // handle it in the same place as bad content.
        load_plist(resources, "Packages/Demo/Missing.tmLanguage", out, storage, true);
        FAIL();
    } catch (const ParseException& e) {
        EXPECT_STREQ(e.what(), "Unable to open Packages/Demo/Missing.tmLanguage");
    }
}

}  // namespace
