// ViewStyle::apply over settings: clamped numbers, fonts and their styled variants, word wrap by
// syntax, indent guides, rulers, carets, white space and the colour scheme's globals.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/json.h"
#include "core/log.h"
#include "core/settings.h"
#include "support/lines.h"
#include "support/recording_listener.h"
#include "support/test_packages.h"
#include "support/test_settings_files.h"
#include "vantrel/text/canvas.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/styler_manager.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/view_style.h"

namespace {

// A font whose "i" and "m" advances the canvas chooses per face and options.
struct FaceFont : UnicodeFont {
    FaceFont(float i, float m) : UnicodeFont(14), i_width(i), m_width(m) {}
    // Counts every character at the width of "m"; the narrower "i" shows through advance() alone.
    float measure(usubstring text) override { return float(text.size()) * m_width; }
    void draw(vec2, double, usubstring, uint32_t, bool) override {}
    float advance(uint32_t c) override { return c == U'i' ? i_width : m_width; }
    float i_width, m_width;
};

// Faces: "Mono" (every advance 7.5), "Prop" ("i" 3, "m" 9), "WideBold" (monospaced, but its bold
// variant is wider). Every request is recorded.
class FaceCanvas : public MockCanvas {
public:
    // Equal requests return the same pointer, and the tests rely on that: comparing a style's font
    // with font(face, size, options) proves which face, size and options were asked for. The
    // canvas owns the fonts, so a style's pointers are good as long as the canvas lives.
    UnicodeFont* make_font(substring face, float size, int32_t options) override {
        // Recorded before the lookup, so a repeated request is listed again although no new font
        // is made.
        requests.emplace_back(face.str(), size, options);
        auto key = std::make_tuple(face.str(), size, options);
        std::unique_ptr<FaceFont>& font = fonts[key];
        if (!font) {
            float i = 7.5f, m = 7.5f;
            if (face == substring("Prop")) i = 3, m = 9;
            // Both advances grow together, so the bold variant is still monospaced, yet at 8.5 it
            // no longer matches the regular 7.5.
            if (face == substring("WideBold") && (options & 0x01)) i = m = 8.5f;
            // A whole-number advance keeps the ruler sums exact. Faces not named here, such as
            // "Consolas", keep 7.5.
            if (face == substring("Eight")) i = m = 8;
            font = std::make_unique<FaceFont>(i, m);
        }
        return font.get();
    }
    // Looks up without creating, so a null result means that exact combination was never
    // requested.
    UnicodeFont* font(const std::string& face, float size, int32_t options) {
        auto found = fonts.find(std::make_tuple(face, size, options));
        return found == fonts.end() ? nullptr : found->second.get();
    }
    std::map<std::tuple<std::string, float, int32_t>, std::unique_ptr<FaceFont>> fonts;
    std::vector<std::tuple<std::string, float, int32_t>> requests;
};

class ViewStyles : public ::testing::Test {
protected:
    ViewStyles() {
        // The manager is built from the packages and settings files, and the loader from the
        // manager. The members are declared in that order, so each is destroyed before what it was
        // built from.
        manager = std::make_unique<SyntaxManager>(&packages, &settings_files, nullptr);
        loader = std::make_unique<SyntaxLoader>(&packages, manager.get());
    }
    void SetUp() override { add_log_listener(&log); }
    // The listener is a member of the fixture, so it has to be taken off the log before the
    // fixture is destroyed.
    void TearDown() override { remove_log_listener(&log); }

    // Each call starts from a newly constructed style, so a key left out shows what apply does
    // without it, not what an earlier call set. Fonts, requests and log lines do pile up over the
    // calls of one test.
    ViewStyle apply(const std::string& json) {
        ViewStyle style(&canvas);
        value v;
        // Parsing is checked so that a slip in a test's JSON is reported with its text and does
        // not pass for a default.
        EXPECT_TRUE(parse_json(json, v)) << json;
        SP<settings> s(new settings(v));
        style.apply(*s, loader.get(), &stylers);
        return style;
    }

    test_packages packages{"syntaxreg/syntaxes"};
    test_settings_files settings_files{packages};
    std::unique_ptr<SyntaxManager> manager;
    std::unique_ptr<SyntaxLoader> loader;
    StylerManager stylers{&packages};
    FaceCanvas canvas;
    recording_listener log;
};

TEST_F(ViewStyles, ConstructorDefaults) {
    ViewStyle style(&canvas);
    // A single font is requested by the constructor, and the loop below finds it in each styled
    // slot.
    ASSERT_EQ(canvas.requests.size(), 1u);
    EXPECT_EQ(canvas.requests[0], std::make_tuple(std::string("#Null"), 10.0f, 0));
    for (UnicodeFont* f : style.layout.fonts) EXPECT_EQ(f, style.layout.font);
    EXPECT_EQ(style.layout.tab_width, 10.0f);
    EXPECT_TRUE(style.layout.word_wrap);
    EXPECT_TRUE(style.highlight_line);
    EXPECT_FALSE(style.line_numbers);
    EXPECT_EQ(style.caret_style, caret_smooth);
    EXPECT_EQ(style.globals.background, (ColorF{1, 1, 1, 1}));
}

TEST_F(ViewStyles, NumbersAreClampedAndTruncated) {
    // Mono advances 7.5, so widths given in columns come out as multiples of it: the default tab
    // of 4 is 30, and a wrap width of 80 is 600.
    const struct {
        const char* json;
        // Limited to 2 through 128 but not rounded: 12.5 stays 12.5. A value that is no number
        // gives 10.
        float font_size;
        // The tab size is truncated, then limited to 1 through 1024 columns: 0 gives 7.5, 2.9
        // gives 2 columns or 15, and 5000 gives 1024 x 7.5 = 7680.
        float tab_width;
        float wrap_width;
        // Rounded down and not towards zero: 2.7 gives 2, but -0.5 gives -1.
        float padding_top;
        // Has no limits other than those of its integer type: 7.9 is cut to 7, and -1e300 stops at
        // INT32_MIN.
        int32_t margin;
    } cases[] = {
        {R"({"font_face": "Mono"})", 10, 30, 0, 0, 4},
        {R"({"font_face": "Mono", "font_size": 1, "tab_size": 0})", 2, 7.5f, 0, 0, 4},
        {R"({"font_face": "Mono", "font_size": 500, "tab_size": 5000})", 128, 7680, 0, 0, 4},
        {R"({"font_face": "Mono", "font_size": "big", "tab_size": "wide"})", 10, 30, 0, 0, 4},
        {R"({"font_face": "Mono", "font_size": 12.5, "tab_size": 2.9})", 12.5f, 15, 0, 0, 4},
        {R"({"font_face": "Mono", "wrap_width": 80, "line_padding_top": 2.7, "margin": 7.9})", 10, 30, 600, 2, 7},
        {R"({"font_face": "Mono", "wrap_width": -5, "line_padding_top": -0.5, "margin": "x"})", 10, 30, 0, -1, 4},
        {R"({"font_face": "Mono", "tab_size": 1e300, "margin": -1e300})", 10, 7680, 0, 0, INT32_MIN},
    };
    for (const auto& c : cases) {
        const ViewStyle s = apply(c.json);
        ASSERT_TRUE(s.layout.font) << c.json;
        // The font is found under its exact size, so this also proves that the limited size was
        // the one requested.
        EXPECT_EQ(s.layout.font, canvas.font("Mono", c.font_size, 0)) << c.json;
        EXPECT_EQ(s.layout.tab_width, c.tab_width) << c.json;
        EXPECT_EQ(s.layout.wrap_width, c.wrap_width) << c.json;
        EXPECT_EQ(s.layout.line_padding_top, c.padding_top) << c.json;
        EXPECT_EQ(s.margin, c.margin) << c.json;
    }
    // The default face when none is named.
    UnicodeFont* fallback = apply("{}").layout.font;
    EXPECT_EQ(fallback, canvas.font("Consolas", 10, 0));
}

TEST_F(ViewStyles, StyledFontsOnlyForMatchingMonospacedFaces) {
    // The number 3 and the capitalised "Bold" add nothing, which leaves 0x04 for the plain font.
    // The variants add to that: 0x01 in slot 1, 0x10 in slot 2, and both in slot 3.
    const ViewStyle mono = apply(R"({"font_face": "Mono", "font_options": ["gray_antialias", 3, "Bold"]})");
    EXPECT_EQ(mono.layout.fonts[0], canvas.font("Mono", 10, 0x04));
    EXPECT_EQ(mono.layout.fonts[1], canvas.font("Mono", 10, 0x05));
    EXPECT_EQ(mono.layout.fonts[2], canvas.font("Mono", 10, 0x14));
    EXPECT_EQ(mono.layout.fonts[3], canvas.font("Mono", 10, 0x15));
    EXPECT_EQ(mono.fontFor(true, true), mono.layout.fonts[3]);

    // "i" is 3 wide and "m" is 9, so the face is not monospaced and the plain font serves every
    // slot.
    const ViewStyle prop = apply(R"({"font_face": "Prop"})");
    for (UnicodeFont* f : prop.layout.fonts) EXPECT_EQ(f, prop.layout.font);
    // One variant of another width is enough to give up all of them, italic included, since mixed
    // widths would break the alignment of columns.
    const ViewStyle wide_bold = apply(R"({"font_face": "WideBold"})");
    for (UnicodeFont* f : wide_bold.layout.fonts) EXPECT_EQ(f, wide_bold.layout.font);

    // no_bold sends slot 1 back to the plain font. Slot 3 is still a font of its own, with 0x11;
    // it takes both options together to make every slot plain.
    const ViewStyle no_bold = apply(R"({"font_face": "Mono", "font_options": ["no_bold"]})");
    EXPECT_EQ(no_bold.layout.fonts[1], no_bold.layout.font);
    EXPECT_EQ(no_bold.layout.fonts[2], canvas.font("Mono", 10, 0x10));
    EXPECT_EQ(no_bold.layout.fonts[3], canvas.font("Mono", 10, 0x11));
    const ViewStyle neither = apply(R"({"font_face": "Mono", "font_options": ["no_bold", "no_italic"]})");
    for (UnicodeFont* f : neither.layout.fonts) EXPECT_EQ(f, neither.layout.font);
}

TEST_F(ViewStyles, WordWrapByValueAndSyntax) {
    // The string "false" works like the bool. Values that are not understood, "maybe" and the
    // number 0, keep the constructor's true. "auto" leaves the choice to the syntax, so the same
    // word gives false for one and true for the other.
    const struct {
        const char* json;
        bool wrap;
    } cases[] = {
        {R"({"word_wrap": false})", false},
        {R"({"word_wrap": "false"})", false},
        {R"({"word_wrap": "maybe"})", true},  // left as it was
        {R"({"word_wrap": 0})", true},
        {R"({"word_wrap": "auto", "syntax": "Packages/Demo/Demo.quillet-syntax"})", false},
        {R"({"word_wrap": "auto", "syntax": "Packages/Demo/Outline.tmLanguage"})", true},
    };
    for (const auto& c : cases) EXPECT_EQ(apply(c.json).layout.word_wrap, c.wrap) << c.json;
    EXPECT_EQ(apply(R"({"syntax": "Packages/Demo/Demo.quillet-syntax"})").layout.syntax,
              "Packages/Demo/Demo.quillet-syntax");
}

TEST_F(ViewStyles, IndentGuideOptions) {
    // With no options the result is 0x38. The two draw options add 0x07 to make 0x3f, and "solid"
    // takes the 0x38 away again. In the fourth row "active_single_solid" removes just 0x10,
    // leaving 0x28, and "draw_active_single" adds 0x02, which makes 0x2a. Switching the guides off
    // gives 0 whatever the options say.
    const struct {
        const char* json;
        int guides;
    } cases[] = {
        {R"({})", 0x38},
        {R"({"indent_guide_options": ["draw_normal", "draw_active"]})", 0x3f},
        {R"({"indent_guide_options": ["draw_normal", "draw_active", "solid"]})", 0x07},
        {R"({"indent_guide_options": ["draw_active_single", "active_single_solid", "frobnicate"]})", 0x2a},
        {R"({"indent_guide_options": ["draw_normal"], "draw_indent_guides": false})", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(apply(c.json).indent_guides, c.guides) << c.json;
    // The unknown option is named in one row, so one log line is expected; the other options in
    // that row still count.
    EXPECT_EQ(support::lines_starting(log.texts(), "Unknown indent guide option: frobnicate"), 1);
}

TEST_F(ViewStyles, RulersInPixelsOrNone) {
    // Columns are multiplied by the advance of 8 without being truncated: 100.5 gives 804.
    EXPECT_EQ(apply(R"({"font_face": "Eight", "rulers": [80, 100.5]})").rulers, (std::vector<float>{640, 804}));
    // One entry that is no number discards the whole list, and a bare number is not taken as a
    // list of one.
    EXPECT_EQ(apply(R"({"font_face": "Eight", "rulers": [80, "x", 100]})").rulers, std::vector<float>{});
    EXPECT_EQ(apply(R"({"font_face": "Eight", "rulers": 80})").rulers, std::vector<float>{});
}

TEST_F(ViewStyles, CaretsAndWhiteSpace) {
    // "wide" is not a style of its own: it gives caret_solid, with the width coming from the extra
    // width. Without the key, or with a value that is no string, apply gives caret_blink, although
    // a new style starts as caret_smooth.
    const struct {
        const char* json;
        int32_t style;
        // Truncated, so 3.9 gives 3. wide_caret set to true gives 1 where no width is named; set
        // to false it leaves the 3 alone.
        int32_t extra_width;
        // Limited to 0 through 10: 99 gives 10 and -4 gives 0.
        int32_t extra_top;
    } cases[] = {
        {R"({})", caret_blink, 0, 0},
        {R"({"caret_style": "phase", "caret_extra_top": 99})", caret_phase, 0, 10},
        {R"({"caret_style": "wide", "caret_extra_width": 10})", caret_solid, 10, 0},
        {R"({"caret_style": "wide", "caret_extra_width": 3.9, "wide_caret": false})", caret_solid, 3, 0},
        {R"({"caret_style": "smooth", "wide_caret": true, "caret_extra_top": -4})", caret_smooth, 1, 0},
        {R"({"caret_style": 2})", caret_blink, 0, 0},
    };
    for (const auto& c : cases) {
        const ViewStyle s = apply(c.json);
        EXPECT_EQ(s.caret_style, c.style) << c.json;
        EXPECT_EQ(s.caret_extra_width, c.extra_width) << c.json;
        EXPECT_EQ(s.caret_extra_top, c.extra_top) << c.json;
    }
    EXPECT_EQ(apply(R"({"caret_blink_interval": 2})").caret_blink_interval, 2.0);
    // The two keys disagree here, and the caret key's true must win.
    EXPECT_TRUE(apply(R"({"inverse_cursor_state": false, "inverse_caret_state": true})").inverse_caret_state);

    const ViewStyle all = apply(R"({"draw_white_space": "all"})");
    EXPECT_TRUE(all.white_space_everywhere && all.white_space_in_selection);
    const ViewStyle selection = apply(R"({"draw_white_space": "selection"})");
    EXPECT_TRUE(!selection.white_space_everywhere && selection.white_space_in_selection);
    // A bool is not one of the accepted words, so true draws no white space at all.
    const ViewStyle none = apply(R"({"draw_white_space": true})");
    EXPECT_TRUE(!none.white_space_everywhere && !none.white_space_in_selection);
}

TEST_F(ViewStyles, SchemeGlobalsAndShadows) {
    // The scheme must be written before apply asks the styler manager for it. Its shadow width is
    // text in the file and has to arrive as the number 12.
    packages.write("Packages/T/Dark.tmTheme",
                   "<plist><dict><key>settings</key><array><dict><key>settings</key><dict><key>background</key>"
                   "<string>#202020</string><key>shadowWidth</key><string>12</string></dict></dict></array>"
                   "</dict></plist>");
    const ViewStyle dark = apply(R"({"color_scheme": "Packages/T/Dark.tmTheme"})");
    EXPECT_EQ(dark.layout.color_scheme, "Packages/T/Dark.tmTheme");
    EXPECT_EQ(dark.globals.background, (ColorF{32 / 255.0f, 32 / 255.0f, 32 / 255.0f, 1}));
    EXPECT_EQ(dark.globals.shadow_width, 12);
    // The scheme still says 12; the view's own setting overrides it with 0.
    EXPECT_EQ(apply(R"({"color_scheme": "Packages/T/Dark.tmTheme", "draw_shadows": false})").globals.shadow_width, 0);
    // A scheme that is no string is ignored, and the background stays the constructor's white.
    const ViewStyle plain = apply(R"({"color_scheme": 5})");
    EXPECT_EQ(plain.layout.color_scheme, "");
    EXPECT_EQ(plain.globals.background, (ColorF{1, 1, 1, 1}));
}

TEST_F(ViewStyles, BooleansAndSameLayout) {
    // The 1 for draw_centered is no bool, so that switch keeps its default of false.
    const ViewStyle s = apply(R"({"line_numbers": true, "gutter": false, "draw_centered": 1, "drag_text": false,
                                  "want_vertical_scroll_bar": false, "indent_subsequent_lines": false})");
    EXPECT_TRUE(s.line_numbers);
    EXPECT_FALSE(s.gutter);
    EXPECT_FALSE(s.draw_centered);
    EXPECT_FALSE(s.drag_text);
    EXPECT_FALSE(s.want_vertical_scroll_bar);
    EXPECT_FALSE(s.layout.indent_subsequent_lines);
    // The other style leaves out drag_text and the scroll bar key, so this shows that neither
    // counts as layout.
    EXPECT_TRUE(s.sameLayout(apply(R"({"line_numbers": true, "gutter": false, "indent_subsequent_lines": false})")));
    // Eight columns to a tab, where `s` has the default four, is enough to make the layouts
    // differ.
    EXPECT_FALSE(s.sameLayout(apply(R"({"tab_size": 8, "indent_subsequent_lines": false})")));
}

}  // namespace
