/*
 * Loads a color scheme and resolves scopes to drawing styles. Entries with a scope become rules,
 * while those without one feed the default style and a map of global texts, from which
 * apply_globals derives the editor's own colours. Rule colours are blended last because they need
 * the final background. After that, resolveStyle lays the matching rules over the default style
 * and returns a cached result. In packed colours 0 means "not set" along this whole path.
 */
#include "vantrel/text/color_scheme.h"

#include <charconv>
#include <map>

#include <boost/any.hpp>

#include "core/log.h"
#include "core/parse_color.h"
#include "core/parse_exception.h"
#include "vantrel/text/lexer/plist.h"

namespace {

constexpr ColorF opaque_black{0, 0, 0, 1};
constexpr ColorF opaque_white{1, 1, 1, 1};

ColorF opaque(ColorF c) { return ColorF{c.r, c.g, c.b, 1}; }

// The contrast colour of a highlight background: white on mid greys, the inverse otherwise.
ColorF contrast_color(ColorF c) {
    // Inverting a mid grey gives nearly the same grey, 0.5 staying 0.5, which could not be read on
    // it; hence white. A channel of 0.9 becomes 0.1.
    auto mid = [](float v) { return v >= 0.35f && v < 0.65f; };
    if (mid(c.r) && mid(c.g) && mid(c.b)) return opaque_white;
    return ColorF{1 - c.r, 1 - c.g, 1 - c.b, 1};
}

// Darkened through HSV with the value times 0.75: hue and saturation stay, so every channel
// scales alike.
ColorF darken(ColorF c) { return ColorF{c.r * 0.75f, c.g * 0.75f, c.b * 0.75f, 1}; }

// Runs of spaces and tabs count as one separator and blanks at the ends add no empty words, so "
// bold   italic" gives two words and a blank text gives none.
std::vector<substring> split_blanks(substring text) {
    std::vector<substring> words;
    const char* p = text.begin();
    while (p != text.end()) {
        while (p != text.end() && (*p == ' ' || *p == '\t')) ++p;
        const char* start = p;
        while (p != text.end() && *p != ' ' && *p != '\t') ++p;
        if (p != start) words.emplace_back(start, p);
    }
    return words;
}

// The keys of one load, interned into its storage's pool (the reader's own records).
struct scheme_keys {
    explicit scheme_keys(PlistStorage& storage)
        : settings(storage.pool().intern("settings")), scope(storage.pool().intern("scope")),
          foreground(storage.pool().intern("foreground")), background(storage.pool().intern("background")),
          font_style(storage.pool().intern("fontStyle")) {}
    InternedString settings, scope, foreground, background, font_style;
};

class scheme_reader {
public:
    // Only references are kept, so path and keys must outlive the reader.
    scheme_reader(const std::string& path, const scheme_keys& keys) : path_(path), keys_(keys) {}

    [[noreturn]] void malformed() const {
        throw ParseException("Unabled to open color scheme " + path_ + ": malformed plist", -1, -1);
    }

    // Dictionaries are keyed by interned strings, so key has to come from the pool of the storage
    // that dict was loaded into.
    const boost::any* find(const plist_dict& dict, InternedString key) const {
        auto it = dict.find(key);
        return it == dict.end() ? nullptr : &it->second;
    }

    const substring* string_of(const boost::any* v) const {
        // The pointer form of any_cast gives null for a null v as well as for a value of another
        // type, so both end in malformed.
        const substring* s = boost::any_cast<substring>(v);
        if (!s) malformed();
        return s;
    }

    uint32_t colour(substring text) const {
        const uint32_t c = parse_packed_color(text);
        // An empty text also gives 0 but is not logged, which lets a scheme leave a colour blank.
        if (c == 0 && !text.empty()) LOG << "Invalid colour \"" << text << "\" in color scheme " << path_;
        return c;
    }

    void read_packed_style(const plist_dict& settings, PackedStyle& style) const {
        if (const boost::any* v = find(settings, keys_.foreground)) style.foreground = colour(*string_of(v));
        if (const boost::any* v = find(settings, keys_.background)) style.background = colour(*string_of(v));
        if (const boost::any* v = find(settings, keys_.font_style)) {
            // Set even when the text holds no known word: an empty fontStyle in a rule then
            // switches off the bold or italic of an earlier match in resolveStyle.
            style.has_font_style = true;
            for (substring word : split_blanks(*string_of(v))) {
                if (word == substring("bold")) style.bold = true;
                else if (word == substring("italic")) style.italic = true;
            }
        }
    }

private:
    const std::string& path_;
    const scheme_keys& keys_;
};

// The unscoped entries' keys and texts, a later entry's value winning.
using global_map = std::map<std::string, std::string, std::less<>>;

const std::string* global(const global_map& g, std::string_view key) {
    // The map's transparent std::less<> lets find take the string_view without building a
    // std::string.
    auto it = g.find(key);
    return it == g.end() ? nullptr : &it->second;
}

// A missing key leaves field alone, but a key whose text is not a colour sets it to base, because
// parse_color_over falls back to that.
void apply_over(const global_map& g, std::string_view key, ColorF& field, ColorF base) {
    if (const std::string* text = global(g, key)) field = parse_color_over(*text, base);
}

// The prefix "tags" looks up "tagsForeground" and "tagsOptions".
void read_decoration_style(const global_map& g, const std::string& prefix, DecorationStyle& style, ColorF base) {
    apply_over(g, prefix + "Foreground", style.color, base);
    if (const std::string* options = global(g, prefix + "Options")) {
        // Options replace the earlier settings as a whole: "foreground" alone also removes the
        // underline. Of several underline words the last one wins.
        style.underline = underline_none;
        style.foreground = false;
        for (substring word : split_blanks(*options)) {
            if (word == substring("foreground")) style.foreground = true;
            else if (word == substring("underline")) style.underline = underline_solid;
            else if (word == substring("stippled_underline")) style.underline = underline_stippled;
            else if (word == substring("squiggly_underline")) style.underline = underline_squiggly;
        }
    }
}

// The order of steps carries meaning. The background is read first since the blends rest on it; a
// derived value is set before the key that may replace it; and a field with neither keeps what it
// held on entry.
void apply_globals(const global_map& g, SchemeGlobals& s) {
    if (const std::string* text = global(g, "background")) {
        parse_colorf(*text, s.background);
        // Forced opaque, as other colours are blended over it.
        s.background.a = 1;
        // A background with all three channels below one half counts as dark and gets the wider
        // shadow; "shadowWidth" can still replace either number further down.
        s.shadow_width = s.background.r < 0.5f && s.background.g < 0.5f && s.background.b < 0.5f ? 8 : 5;
        s.gutter = s.background;
    }
    const ColorF bg = s.background;
    apply_over(g, "caret", s.caret, bg);
    // The guides further down need a foreground even when the scheme names none; this fallback
    // serves them, while the fields set in the block below then stay untouched.
    ColorF foreground = opaque_black;
    if (const std::string* text = global(g, "foreground")) {
        foreground = parse_color_over(*text, bg);
        s.selection.foreground = foreground;
        s.inactive_selection.foreground = foreground;
        // The weight belongs to the first colour, so this is an even mix and the next line takes a
        // quarter of the foreground and three quarters of the background.
        s.gutter_foreground = lerp_color(0.5f, foreground, bg);
        s.faint_foreground = lerp_color(0.25f, foreground, bg);
    }
    if (const std::string* text = global(g, "selection")) {
        s.selection.background = parse_color_over(*text, bg);
        // An unfocused selection lies halfway to the background. This and the border are defaults
        // that "inactiveSelection" and "selectionBorder" may replace later.
        s.inactive_selection.background = lerp_color(0.5f, s.selection.background, bg);
        s.selection_border = darken(s.selection.background);
    }
    if (const std::string* text = global(g, "lineHighlight")) {
        // Read without blending, so the highlight keeps its own alpha.
        parse_colorf(*text, s.line_highlight);
        s.line_highlight_blended = lerp_color(0.8f, s.line_highlight, bg);
        // lerp_color mixes alpha as well: a highlight alpha of 0.5 would come out as 0.8 * 0.5 +
        // 0.2 * 1 = 0.6, so the original is put back.
        s.line_highlight_blended.a = s.line_highlight.a;
    }
    // Comes after "foreground", whose value it replaces, and before "inactiveSelectionForeground",
    // which can then differ again. Naming this key also stops selected text from keeping its token
    // colours.
    if (const std::string* text = global(g, "selectionForeground")) {
        s.selection.foreground = parse_color_over(*text, bg);
        s.inactive_selection.foreground = s.selection.foreground;
        s.selection_uses_token_colors = false;
    }
    apply_over(g, "selectionBorder", s.selection_border, bg);
    apply_over(g, "inactiveSelection", s.inactive_selection.background, bg);
    apply_over(g, "inactiveSelectionForeground", s.inactive_selection.foreground, bg);
    apply_over(g, "misspelling", s.misspelling, bg);
    // Depends on the caret colour read above, as do the highlight and bracket defaults below.
    s.minimap_border = lerp_color(0.5f, s.caret, bg);
    apply_over(g, "minimapBorder", s.minimap_border, bg);
    apply_over(g, "gutter", s.gutter, bg);
    apply_over(g, "gutterForeground", s.gutter_foreground, bg);
    apply_over(g, "shadow", s.shadow, bg);
    if (const std::string* text = global(g, "shadowWidth")) {
        int32_t width = 0;
        auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), width);
        // from_chars stops at the first character that is not a digit, so "6px" gives 6. Text
        // without a number, an overflowing one, zero and negatives leave the width as it was.
        if (ec == std::errc() && width > 0) s.shadow_width = width;
    }
    s.guide = lerp_color(0.15f, foreground, bg);
    apply_over(g, "guide", s.guide, bg);
    s.active_guide = lerp_color(0.35f, foreground, bg);
    apply_over(g, "activeGuide", s.active_guide, bg);
    // Copied after "activeGuide" was applied, so the stack guide follows the scheme's active guide
    // unless it has a key of its own.
    s.stack_guide = s.active_guide;
    apply_over(g, "stackGuide", s.stack_guide, bg);
    s.highlight.background = lerp_color(0.75f, s.caret, bg);
    s.highlight.foreground = contrast_color(s.highlight.background);
    apply_over(g, "highlightForeground", s.highlight.foreground, bg);
    apply_over(g, "highlight", s.highlight.background, bg);
    apply_over(g, "findHighlightForeground", s.find_highlight.foreground, bg);
    apply_over(g, "findHighlight", s.find_highlight.background, bg);
    s.brackets.color = lerp_color(0.65f, s.caret, bg);
    s.brackets.underline = underline_solid;
    // Both copies are made before the "brackets" key is read. bracket_contents is then updated
    // together with brackets, while tags keeps the mix with the caret colour.
    s.bracket_contents = s.brackets;
    s.tags = s.brackets;
    s.tags.underline = underline_stippled;
    if (const std::string* text = global(g, "brackets")) {
        s.brackets.color = parse_color_over(*text, bg);
        s.bracket_contents.color = s.brackets.color;
    }
    // Run last, so "bracketsForeground" wins over "brackets" and the Options keys win over the
    // underlines set above.
    read_decoration_style(g, "brackets", s.brackets, bg);
    read_decoration_style(g, "bracketContents", s.bracket_contents, bg);
    read_decoration_style(g, "tags", s.tags, bg);
}

}  // namespace

// Gives apply_globals its starting point: it reads the background and the caret even when a scheme
// names neither, so both need a value beforehand.
void SchemeGlobals::reset() {
    TokenStyle base;
    base.foreground = opaque_white;
    base.background = ColorF{0, 0, 1, 1};
    // These styles bring a background of their own, so they must not count as plain scheme
    // background.
    base.background_is_scheme_background = false;
    selection = base;
    inactive_selection = base;
    inactive_selection.background = ColorF{0.6f, 0.6f, 0.6f, 1};
    highlight = base;
    find_highlight = base;
    find_highlight.foreground = opaque_black;
    find_highlight.background = ColorF{1, 231 / 255.0f, 146 / 255.0f, 1};
    brackets = DecorationStyle();
    bracket_contents = DecorationStyle();
    tags = DecorationStyle();
    background = opaque_white;
    caret = opaque_black;
    selection_border = ColorF{0, 0, 0.8f, 1};
    line_highlight = ColorF{0.9f, 0.9f, 0.9f, 1};
    line_highlight_blended = opaque_white;
    misspelling = ColorF{1, 0, 0, 1};
    faint_foreground = ColorF{0.25f, 0.25f, 0.25f, 1};
    gutter = opaque_white;
    gutter_foreground = opaque_black;
    minimap_border = opaque_black;
    guide = opaque_black;
    active_guide = opaque_black;
    stack_guide = opaque_black;
    shadow = ColorF{32 / 255.0f, 32 / 255.0f, 32 / 255.0f, 1};
    shadow_width = 8;
    selection_uses_token_colors = true;
}

uint32_t parse_packed_color(substring text) {
    color c;
    // Because 0 also reports a text that is not a colour, callers treat it as "not set" and keep
    // their fallback.
    if (!parse_color(std::string_view(text.begin(), text.size()), c)) return 0;
    return c.rgba;
}

// t is the share of a: 1 gives a, 0 gives b. Alpha is mixed like the other channels.
ColorF lerp_color(float t, ColorF a, ColorF b) {
    return ColorF{t * a.r + (1 - t) * b.r, t * a.g + (1 - t) * b.g, t * a.b + (1 - t) * b.b, t * a.a + (1 - t) * b.a};
}

ColorF parse_color_over(substring text, ColorF base) {
    const uint32_t packed = parse_packed_color(text);
    if (packed == 0) return base;
    const ColorF c = ColorF::from_color(color{packed});
    // The colour's alpha serves as its weight and the result is opaque: black with alpha 128 over
    // white gives a grey of about 0.498.
    return opaque(lerp_color(c.a, c, base));
}

// Unlike parse_color_over, this keeps the colour's alpha and leaves out unchanged when the text is
// not a colour.
void parse_colorf(substring text, ColorF& out) {
    const uint32_t packed = parse_packed_color(text);
    if (packed != 0) out = ColorF::from_color(color{packed});
}

uint32_t blend_packed_over(uint32_t colour, ColorF background) {
    const color c{colour};
    const float a = c.a() / 255.0f;
    // Truncated, not rounded: 255 at alpha 128 over a base of 0.25 is 159.75 and gives 159.
    auto channel = [a](uint8_t v, float base) { return uint8_t(int(255.0f * (a * (v / 255.0f) + (1 - a) * base))); };
    return color::from_rgba(channel(c.r(), background.r), channel(c.g(), background.g), channel(c.b(), background.b),
                            255)
        .rgba;
}

// selectors_ and rules_ grow together, so one index names the same rule in both, which
// resolveStyle relies on. An invalid selector is logged and still takes its slot to keep them in
// step.
void SelectorStyler::addRule(const std::string& selector, const PackedStyle& style) {
    const char* error = nullptr;
    selectors_.push_back(parse_selector(selector.c_str(), &error));
    if (error) LOG << "Invalid scope selector \"" << selector << "\" in color scheme: " << error;
    rules_.push_back(style);
}

// Expects a fresh styler: rules, default style and globals are added to, not cleared. A property
// list of the wrong shape throws ParseException, and rules added up to that point remain.
void SelectorStyler::load(resource_access& resources, const std::string& path) {
    PlistStorage storage;
    boost::any root;
    load_plist(resources, path, root, storage, true);
    const scheme_keys keys(storage);
    scheme_reader reader(path, keys);

    const plist_dict* dict = boost::any_cast<plist_dict>(&root);
    if (!dict) reader.malformed();
    const boost::any* entries_value = reader.find(*dict, keys.settings);
    if (!entries_value) throw ParseException("Malformed color scheme", -1, -1);
    const plist_array* entries = boost::any_cast<plist_array>(entries_value);
    if (!entries) reader.malformed();

    global_map globals;
    for (const boost::any& entry_value : *entries) {
        const plist_dict* entry = boost::any_cast<plist_dict>(&entry_value);
        if (!entry) reader.malformed();
        const boost::any* settings_value = reader.find(*entry, keys.settings);
        // An entry without settings is passed over, while settings of the wrong type are an error.
        if (!settings_value) continue;
        const plist_dict* settings = boost::any_cast<plist_dict>(settings_value);
        if (!settings) reader.malformed();
        if (const boost::any* scope = reader.find(*entry, keys.scope)) {
            PackedStyle style;
            reader.read_packed_style(*settings, style);
            addRule(reader.string_of(scope)->str(), style);
        } else {
            // Several unscoped entries add up in default_style_, a later colour replacing an
            // earlier one.
            reader.read_packed_style(*settings, default_style_);
            for (const auto& [key, v] : *settings) {
                // Each value of an unscoped entry must be a string, including those under keys
                // that are not used here.
                const substring text = *reader.string_of(&v);
                globals[key.text().str()] = text.str();
            }
        }
    }
    // Cleared so that only a matching rule gives a scope a background; the scheme's own is held in
    // globals_.
    default_style_.background = 0;
    // Has to run before the blending below, which reads globals_.background.
    apply_globals(globals, globals_);

    // Token drawing never blends: translucent rule colours become opaque over the background.
    auto pre_blend = [this](uint32_t& c) {
        // 0 is left out because blending it would turn an unset colour into the plain background
        // colour and make it override earlier matches.
        if (c != 0 && color{c}.a() != 255) c = blend_packed_over(c, globals_.background);
    };
    for (PackedStyle& rule : rules_) {
        pre_blend(rule.foreground);
        pre_blend(rule.background);
    }
}

const TokenStyle* SelectorStyler::resolveStyle(substring scope) {
    std::vector<int32_t> matches;
    matching_selectors(selectors_, scope, matches);
    PackedStyle style = default_style_;
    // Later matches override earlier ones field by field, and a rule's unset colours let the
    // earlier value show through.
    for (int32_t i : matches) {
        const PackedStyle& rule = rules_[size_t(i)];
        if (rule.foreground) style.foreground = rule.foreground;
        if (rule.background) style.background = rule.background;
        // Font style is replaced as a whole: an italic rule after a bold one gives italic alone,
        // not both.
        if (rule.has_font_style) {
            style.bold = rule.bold;
            style.italic = rule.italic;
            style.underline = rule.underline;
        }
    }
    // Scopes that resolve to the same fields share one TokenStyle. The matching runs on each call,
    // the conversion to floats once per style, and the returned pointer refers into the cache.
    auto [it, inserted] = style_cache_.try_emplace(style.key());
    if (!inserted) return &it->second;
    TokenStyle& out = it->second;
    // Underlines take the text colour. Without a foreground both keep the defaults of TokenStyle.
    if (style.foreground) out.foreground = out.underline_color = ColorF::from_color(color{style.foreground});
    if (style.background) {
        out.background = ColorF::from_color(color{style.background});
        out.background_is_scheme_background = false;
    }
    // A rule that names exactly the scheme's background counts as having none of its own, which
    // undoes the false set just above.
    if (out.background == globals_.background) out.background_is_scheme_background = true;
    out.bold = style.bold;
    out.italic = style.italic;
    if (style.underline) out.underline = underline_solid;
    return &out;
}
