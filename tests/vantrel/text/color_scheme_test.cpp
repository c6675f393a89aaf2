// Colour schemes read from .tmTheme files in a package folder: rule colours and their
// pre-blending, scope resolution, the globals derived from the unscoped entry, malformed files
// reported once, and schemes read again after their file changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/settings.h"
#include "core/value.h"
#include "support/recording_listener.h"
#include "support/test_packages.h"
#include "vantrel/text/color_scheme.h"
#include "vantrel/text/lexer/interned_string.h"
#include "vantrel/text/notification_target.h"
#include "vantrel/text/styler_manager.h"

namespace {

// One unscoped entry of global keys, then the rules {scope, settings xml}.
std::string scheme_xml(const std::string& globals, const std::vector<std::pair<std::string, std::string>>& rules) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>name</key><string>T</string>"
        "<key>settings</key><array><dict><key>settings</key><dict>" +
        globals + "</dict></dict>";
    // The rules keep their order in the file, which matters because a later rule wins between
    // equal scores. Text goes in unescaped, so a caller must pass strings that are already valid
    // XML.
    for (const auto& [scope, settings] : rules)
        xml += "<dict><key>scope</key><string>" + scope + "</string><key>settings</key><dict>" + settings +
               "</dict></dict>";
    return xml + "</array></dict></plist>";
}

std::string kv(const std::string& key, const std::string& text) {
    return "<key>" + key + "</key><string>" + text + "</string>";
}

struct recording_target : notification_target {
    void errorMessage(const std::string& text) override { errors.push_back(text); }
    std::vector<std::string> errors;
};

// Gives a test a package folder on disk, a manager reading from it and a pool for scope names,
// with error messages collected in reports. The destructor body runs before the members are
// destroyed, so the notification target is cleared while reports still exists.
class ColorSchemes : public ::testing::Test {
protected:
    ColorSchemes() { set_notification_target(&reports); }
    ~ColorSchemes() override { set_notification_target(nullptr); }

    // Writing the file does not make the manager forget a scheme it already holds for this path. A
    // second load of the same path needs onSchemeFileChanged or an announced change first.
    SP<SchemeStyler> load(const std::string& xml, const std::string& path = "Packages/T/T.tmTheme") {
        packages.write(path, xml);
        return manager.stylerForScheme(path);
    }
    const TokenStyle* style(SchemeStyler& styler, const char* scope) {
        return styler.styleForScope(pool.intern(scope));
    }

    recording_target reports;
    // Declaration order matters: manager points to packages and pool draws on pool_text, and
    // members are destroyed in reverse, so the users go first.
    test_packages packages;
    StylerManager manager{&packages};
    arena pool_text{4096};
    InternedStringPool pool{pool_text};
};

color packed(ColorF c) { return c.to_color(); }

TEST_F(ColorSchemes, TranslucentRuleColoursArePreBlendedOverTheBackground) {
    SP<SchemeStyler> s = load(scheme_xml(kv("background", "#FFFFFF") + kv("foreground", "#000000"),
                                         {{"keyword", kv("foreground", "#FF000080")},
                                          {"string", kv("foreground", "#00000000") + kv("background", "#0000FF40")}}));
    // The streamed text is evaluated only when the assertion fails, so errors[0] is not read from
    // an empty list.
    ASSERT_TRUE(reports.errors.empty()) << reports.errors[0];
    const TokenStyle* keyword = style(*s, "keyword.control.c");
    // Alpha 0x80 is 128 of 255, so about 255 - 128 = 127 of the white remains in green and blue.
    // The expected 126 also pins how the blend rounds.
    EXPECT_EQ(packed(keyword->foreground), color::from_rgba(255, 126, 126));
    EXPECT_EQ(packed(keyword->underline_color), color::from_rgba(255, 126, 126));
    EXPECT_TRUE(keyword->background_is_scheme_background);
    // Transparent black is no colour: the default foreground stays.
    const TokenStyle* string = style(*s, "string.quoted");
    EXPECT_EQ(packed(string->foreground), color::from_rgba(0, 0, 0));
    // Alpha 0x40 is 64, which leaves 255 - 64 = 191 of the white in red and green; blue is 255 in
    // both colours.
    EXPECT_EQ(packed(string->background), color::from_rgba(191, 191, 255));
    EXPECT_FALSE(string->background_is_scheme_background);
}

TEST_F(ColorSchemes, ScoresDecideAndEqualScoresTakeTheLaterRule) {
    // The scheme gives no background, so the white default applies, and the constant rule's
    // #FFFFFF names that same colour. The two string rules have the same selector and thus the
    // same score, which leaves the order in the file to decide.
    SP<SchemeStyler> s = load(scheme_xml(kv("foreground", "#101010") + kv("fontStyle", "bold"),
                                         {{"string.quoted", kv("foreground", "#00FF00") + kv("fontStyle", "italic")},
                                          {"string", kv("foreground", "#FF0000")},
                                          {"string", kv("foreground", "#0000FF")},
                                          {"comment", kv("fontStyle", "")},
                                          {"constant", kv("background", "#FFFFFF")}}));
    // The longer selector wins even though it comes first; its font style replaces the default's.
    const TokenStyle* quoted = style(*s, "string.quoted.double");
    EXPECT_EQ(packed(quoted->foreground), color::from_rgba(0, 255, 0));
    EXPECT_TRUE(quoted->italic);
    EXPECT_FALSE(quoted->bold);
    const TokenStyle* other = style(*s, "string.unquoted");
    EXPECT_EQ(packed(other->foreground), color::from_rgba(0, 0, 255));
    EXPECT_TRUE(other->bold);  // no fontStyle in the rule: the default's stays
    const TokenStyle* comment = style(*s, "comment.line");
    // An empty fontStyle is a value, not a missing key: it clears the default's bold. The colour
    // is missing from this rule, so the default foreground 0x10 = 16 stays.
    EXPECT_FALSE(comment->bold);
    EXPECT_EQ(packed(comment->foreground), color::from_rgba(16, 16, 16));
    // A rule naming the scheme background is still the scheme background.
    EXPECT_TRUE(style(*s, "constant.numeric")->background_is_scheme_background);
    // Equal keys share one cached style; one scope id is resolved once.
    EXPECT_EQ(style(*s, "string.other"), other);
    EXPECT_EQ(style(*s, "string.unquoted"), other);
}

TEST_F(ColorSchemes, GlobalsFollowTheUnscopedEntries) {
    // A second entry without a scope. It overrides caret and adds foreground, while keys it leaves
    // out, such as background, keep the first entry's values.
    const std::string second =
        "<dict><key>settings</key><dict>" + kv("caret", "#FF0000") + kv("foreground", "#FFFFFF") + "</dict></dict>";
    std::string xml = scheme_xml(kv("background", "#404040") + kv("caret", "#00FF00") + kv("selection", "#8080FF") +
                                     kv("lineHighlight", "#FFFFFF40") + kv("shadowWidth", "0") +
                                     kv("bracketsOptions", "underline foreground") + kv("misspelling", "nonsense"),
                                 {});
    xml.replace(xml.find("</array>"), 0, second);
    SP<SchemeStyler> s = load(xml);
    ASSERT_TRUE(reports.errors.empty()) << reports.errors[0];
    const SchemeGlobals& g = s->globals();
    const ColorF bg{64 / 255.0f, 64 / 255.0f, 64 / 255.0f, 1};
    EXPECT_EQ(g.background, bg);
    EXPECT_EQ(g.gutter, bg);
    EXPECT_EQ(g.shadow_width, 8);              // a dark background; "0" leaves it
    EXPECT_EQ(g.caret, (ColorF{1, 0, 0, 1}));  // the later entry's value
    EXPECT_EQ(g.selection.foreground, (ColorF{1, 1, 1, 1}));
    EXPECT_TRUE(g.selection_uses_token_colors);
    EXPECT_EQ(packed(g.selection.background), color::from_rgba(128, 128, 255));
    // The border comes out at three quarters of the selection background: 128 * 0.75 = 96 and 255
    // * 0.75 = 191.25, packed as 191.
    EXPECT_EQ(packed(g.selection_border), color::from_rgba(96, 96, 191));
    // The line highlight keeps its own alpha, 0x40 = 64, instead of being blended in advance like
    // rule colours.
    EXPECT_EQ(g.line_highlight.a, 64 / 255.0f);
    EXPECT_EQ(g.misspelling, bg);  // an unparsable colour falls back to the base
    // Neither this colour nor the guide is in the file; both are mixed from the scheme foreground
    // and background, the gutter text at the halfway point.
    EXPECT_EQ(g.gutter_foreground, lerp_color(0.5f, ColorF{1, 1, 1, 1}, bg));
    EXPECT_EQ(g.guide, lerp_color(0.15f, ColorF{1, 1, 1, 1}, bg));
    // bracketsOptions applies to brackets alone: bracket_contents keeps an underline without the
    // foreground flag, and tags a stippled one.
    EXPECT_EQ(g.brackets.underline, underline_solid);
    EXPECT_TRUE(g.brackets.foreground);
    EXPECT_EQ(g.bracket_contents.underline, underline_solid);
    EXPECT_FALSE(g.bracket_contents.foreground);
    EXPECT_EQ(g.tags.underline, underline_stippled);
    EXPECT_EQ(g.tags.color, lerp_color(0.65f, ColorF{1, 0, 0, 1}, bg));
    // Text takes the scheme background: the default style's background is cleared.
    EXPECT_EQ(s->selectorStyler()->defaultStyle().background, 0u);
    EXPECT_EQ(style(*s, "source")->foreground, (ColorF{1, 1, 1, 1}));

    // This background has alpha 0x66, 102 of 255, yet the loaded one must be opaque. It counts as
    // light, so the shadow width is 5 and not 8. The separate path keeps the manager from handing
    // back the first scheme.
    SP<SchemeStyler> light = load(scheme_xml(kv("background", "#66996666"), {}), "Packages/T/Light.tmTheme");
    EXPECT_EQ(light->globals().shadow_width, 5);
    EXPECT_EQ(light->globals().background.a, 1.0f);
}

TEST_F(ColorSchemes, MalformedSchemesAreReportedWithTheirMessage) {
    // The first plist lacks settings altogether. The others have a wrong type somewhere: an array
    // at the top, a string for settings, an integer scope and a boolean colour. Messages are
    // compared whole, so the loader's wording and this table must change together.
    const struct {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<plist><dict><key>name</key><string>x</string></dict></plist>", "Malformed color scheme"},
        {"<plist><array/></plist>", "Unabled to open color scheme Packages/T/T.tmTheme: malformed plist"},
        {"<plist><dict><key>settings</key><string>x</string></dict></plist>",
         "Unabled to open color scheme Packages/T/T.tmTheme: malformed plist"},
        {"<plist><dict><key>settings</key><array><dict><key>scope</key><integer>3</integer><key>settings</key>"
         "<dict/></dict></array></dict></plist>",
         "Unabled to open color scheme Packages/T/T.tmTheme: malformed plist"},
        {"<plist><dict><key>settings</key><array><dict><key>settings</key><dict><key>caret</key><true/></dict>"
         "</dict></array></dict></plist>",
         "Unabled to open color scheme Packages/T/T.tmTheme: malformed plist"},
    };
    for (const auto& c : cases) {
        reports.errors.clear();
        // All cases share one path. Without this call the manager would return the scheme cached
        // from the case before, and no new error would arrive.
        manager.onSchemeFileChanged("Packages/T/T.tmTheme");
        SP<SchemeStyler> s = load(c.xml);
        ASSERT_EQ(reports.errors.size(), 1u) << c.xml;
        EXPECT_EQ(reports.errors[0], std::string("Error loading colour scheme Packages/T/T.tmTheme: ") + c.message);
        // The view gets the defaults: black on white, a blue selection with white text.
        EXPECT_EQ(s->globals().background, (ColorF{1, 1, 1, 1}));
        EXPECT_EQ(s->globals().selection.background, (ColorF{0, 0, 1, 1}));
        EXPECT_EQ(style(*s, "source")->foreground, (ColorF{0, 0, 0, 1}));
    }
    reports.errors.clear();
    manager.stylerForScheme("Packages/T/Missing.tmTheme");
    ASSERT_EQ(reports.errors.size(), 1u);
    EXPECT_EQ(reports.errors[0],
              "Error loading colour scheme Packages/T/Missing.tmTheme: Unable to open Packages/T/Missing.tmTheme");
}

TEST_F(ColorSchemes, AFailedSchemeIsReportedOnceAndReadAgainAfterItsFileChanges) {
    int reloads = 0;
    // The callback writes to a local variable, so it has to be removed before the test returns;
    // the this pointer is the key that remove_named_callbacks uses to find it.
    add_named_callback(this, "reload_file_settings", [&](const value&) { ++reloads; });
    const std::string path = "Packages/T/T.tmTheme";
    load("<plist><dict/></plist>");
    // The failure is cached too: this second request does not repeat the message.
    manager.stylerForScheme(path);
    EXPECT_EQ(reports.errors.size(), 1u);

    packages.write(path, scheme_xml(kv("background", "#000000"), {}));
    manager.stylerForScheme(path);  // not yet told of the change
    EXPECT_EQ(reports.errors.size(), 1u);
    packages.announce({{'m', path}, {'m', "Packages/T/Other.quillet-settings"}});
    // Two changed paths in one batch still give a single reload callback.
    EXPECT_EQ(reloads, 1);
    SP<SchemeStyler> fixed = manager.stylerForScheme(path);
    EXPECT_EQ(reports.errors.size(), 1u);
    EXPECT_EQ(fixed->globals().background, (ColorF{0, 0, 0, 1}));

    // An edited scheme: holders keep the old one, the next request reads the file anew.
    EXPECT_EQ(manager.stylerForScheme(path)->scheme(), fixed->scheme());
    packages.write(path, scheme_xml(kv("background", "#FF0000"), {}));
    packages.announce({{'m', path}});
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(fixed->globals().background, (ColorF{0, 0, 0, 1}));
    EXPECT_EQ(manager.stylerForScheme(path)->globals().background, (ColorF{1, 0, 0, 1}));
    // Changes of paths the manager never loaded tell nobody.
    packages.announce({{'a', "Packages/T/New.tmTheme"}});
    EXPECT_EQ(reloads, 2);
    remove_named_callbacks(this);
}

TEST_F(ColorSchemes, EmptyPathGivesTheDefaultSchemeAndStylersCacheById) {
    SP<SchemeStyler> a = manager.stylerForScheme("");
    SP<SchemeStyler> b = manager.defaultStyler();
    EXPECT_EQ(a->scheme(), b->scheme());
    // Both requests share the scheme, yet the two callers get separate stylers, and clearing the
    // cache of one leaves the shared styles alone.
    EXPECT_NE(a.get(), b.get());
    const TokenStyle* first = style(*a, "source.c");
    EXPECT_EQ(first->foreground, (ColorF{0, 0, 0, 1}));
    EXPECT_TRUE(first->background_is_scheme_background);
    a->clearCache();
    EXPECT_EQ(style(*a, "source.c"), first);  // the scheme's cache keeps its entries
    EXPECT_TRUE(reports.errors.empty());
}

TEST(ColorTexts, PackedAndOverForms) {
    // Red sits in the lowest byte and alpha in the highest. Short digits are doubled and a missing
    // alpha is full, so #F00 becomes 0xFF0000FF.
    EXPECT_EQ(parse_packed_color("#F00"), 0xFF0000FFu);
    EXPECT_EQ(parse_packed_color("#11223344"), 0x44332211u);
    // Zero stands for no colour, which means an unparsable text and transparent black cannot be
    // told apart afterwards.
    EXPECT_EQ(parse_packed_color("not a colour"), 0u);
    EXPECT_EQ(parse_packed_color("#00000000"), 0u);
    const ColorF base{0, 0, 1, 1};
    EXPECT_EQ(parse_color_over("junk", base), base);
    EXPECT_EQ(parse_color_over("#FFFFFF", base), (ColorF{1, 1, 1, 1}));
    const ColorF half = parse_color_over("#FF000080", ColorF{0, 0, 0, 1});
    EXPECT_FLOAT_EQ(half.r, 128 / 255.0f);
    EXPECT_EQ(half.a, 1.0f);
    ColorF kept{0.5f, 0.5f, 0.5f, 0.5f};
    // On a text it cannot parse, parse_colorf leaves the target as it was, so a caller can set its
    // fallback beforehand.
    parse_colorf("nope", kept);
    EXPECT_EQ(kept, (ColorF{0.5f, 0.5f, 0.5f, 0.5f}));
    parse_colorf("#FFFFFF40", kept);
    EXPECT_EQ(kept.a, 64 / 255.0f);
    EXPECT_EQ(blend_packed_over(0x80FFFFFFu, ColorF{0, 0, 0, 1}), color::from_rgba(128, 128, 128).rgba);
}

}  // namespace

namespace {

// Loads the shipped default scheme and expects neither an error message nor a log line. The checks
// inside are EXPECT and not ASSERT, because an early return would leave the global target and
// listener pointing at destroyed locals.
TEST(ShippedScheme, DefaultSchemeLoadsCleanly) {
    recording_target reports;
    set_notification_target(&reports);
    recording_listener log;
    add_log_listener(&log);
    {
        // The inner block destroys the manager and the packages before the listener is removed, so
        // anything logged during their destruction is still seen.
        test_packages packages;
        std::filesystem::create_directories(packages.disk_path("Packages"));
        packages.add_shipped_package("Default");
        StylerManager manager(&packages);
        SP<SchemeStyler> s = manager.stylerForScheme("Packages/Default/Default.tmTheme");
        EXPECT_TRUE(reports.errors.empty()) << reports.errors[0];
        EXPECT_EQ(s->selectorStyler()->ruleCount(), 37u);
        EXPECT_EQ(s->globals().background.to_color(), color::from_rgba(0xFA, 0xFA, 0xF7));
        arena text{4096};
        InternedStringPool pool{text};
        const TokenStyle* keyword = s->styleForScope(pool.intern("source.c keyword.control.c"));
        EXPECT_TRUE(keyword->bold);
        const TokenStyle* op = s->styleForScope(pool.intern("source.c keyword.operator.c"));
        EXPECT_FALSE(op->bold);
        EXPECT_NE(op->foreground, keyword->foreground);
        EXPECT_TRUE(s->styleForScope(pool.intern("source.c comment.line"))->italic);
        EXPECT_FALSE(s->styleForScope(pool.intern("source.c invalid.illegal"))->background_is_scheme_background);
        EXPECT_TRUE(s->styleForScope(pool.intern("text.html.markdown markup.heading.markdown"))->bold);
        const TokenStyle* call = s->styleForScope(pool.intern("source.python variable.function.python"));
        EXPECT_NE(call->foreground, s->styleForScope(pool.intern("source.python"))->foreground);
        // Library functions take the colour of calls.
        EXPECT_EQ(s->styleForScope(pool.intern("source.go support.function.builtin.go"))->foreground, call->foreground);
        // Section names of settings files stand out from their keys.
        const TokenStyle* section = s->styleForScope(pool.intern("source.ini entity.name.section.group-title.ini"));
        EXPECT_TRUE(section->bold);
        EXPECT_NE(section->foreground,
                  s->styleForScope(pool.intern("source.ini keyword.other.definition.ini"))->foreground);
        // Added, removed and changed lines of a diff each have their own colour.
        const TokenStyle* plain = s->styleForScope(pool.intern("source.diff"));
        const TokenStyle* added = s->styleForScope(pool.intern("source.diff markup.inserted.diff"));
        const TokenStyle* removed = s->styleForScope(pool.intern("source.diff markup.deleted.diff"));
        const TokenStyle* changed = s->styleForScope(pool.intern("source.diff markup.changed.diff"));
        EXPECT_NE(added->foreground, plain->foreground);
        EXPECT_NE(added->foreground, removed->foreground);
        EXPECT_NE(changed->foreground, added->foreground);
        EXPECT_NE(changed->foreground, removed->foreground);
        EXPECT_FALSE(removed->background_is_scheme_background);
        EXPECT_TRUE(s->styleForScope(pool.intern("source.diff meta.diff.range.unified.diff"))->bold);
    }
    remove_log_listener(&log);
    set_notification_target(nullptr);
    // Comparing against an empty list, rather than checking only its size, prints the unexpected
    // lines on failure.
    EXPECT_EQ(log.texts(), std::vector<std::string>{});
}

}  // namespace
