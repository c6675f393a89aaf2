/*
 * Cuts CSS text into tokens, builds rules and declarations from them, then orders the rules and
 * tests their selectors against elements. The tokenizer moves one pointer forward through the
 * text, a small parser holds two of its tokens, and sheets and bare declaration lists share one
 * declaration loop. Tokens and declarations point into the source text, while selectors copy their
 * names into strings. Nothing is reported on bad input: parsing ends at a token that does not fit
 * and keeps what was stored before it.
 */
#include "ui/minihtml_css.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "ui/minihtml_document.h"

namespace minihtml {

namespace {

// Bytes from 0x80 up count as letters, so a UTF-8 name stays in one token without being decoded.
bool ident_start(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80; }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool name_char(unsigned char c) { return ident_start(c) || is_digit(c) || c == '-'; }
bool css_white(unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

// Text that does not start with a number gives 0. Digits beyond the 63rd character are cut off,
// not refused.
double css_read_number(substring text) {
    if (text.size() > 63) text = substring(text.begin(), text.begin() + 63);
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.begin(), text.end(), v);
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the exponent's sign tells which.
        const char* e = std::find_if(text.begin(), text.end(), [](char c) { return c == 'e' || c == 'E'; });
        // from_chars reports 1e400 and 1e-400 with the same code and leaves v alone, so the
        // character after the e decides: infinity for the first, 0 for the second.
        const bool tiny = e != text.end() && e + 1 != text.end() && e[1] == '-';
        return tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return ec == std::errc() ? v : 0.0;
}

void css_tokenizer::skip_comments() {
    while (end_ - p_ >= 2 && p_[0] == '/' && p_[1] == '*') {
        // The search starts behind the opening pair, so that pair's star cannot also close the
        // comment. An unclosed comment swallows the rest of the text.
        const char* q = p_ + 2;
        while (end_ - q >= 2 && !(q[0] == '*' && q[1] == '/')) ++q;
        p_ = end_ - q >= 2 ? q + 2 : end_;
    }
}

css_token css_tokenizer::next() {
    skip_comments();
    css_token t;
    if (p_ >= end_) {
        t.text = substring(end_, end_);
        return t;
    }
    const char* start = p_;
    const unsigned char c = static_cast<unsigned char>(*p_);
    if (css_white(c)) {
        // Comments between blanks join the same token, so two whitespace tokens never follow each
        // other. The parser's skip_white depends on this, since it accepts just one.
        while (p_ < end_) {
            if (css_white(static_cast<unsigned char>(*p_))) ++p_;
            else if (end_ - p_ >= 2 && p_[0] == '/' && p_[1] == '*') skip_comments();
            else break;
        }
        t.kind = css_whitespace;
        t.text = substring(start, p_);
        return t;
    }
    if (c == '"') {
        // The token text leaves out both quotes. A backslash has no special meaning, and a missing
        // closing quote lets the string run to the end of the text.
        const char* q = p_ + 1;
        while (q < end_ && *q != '"') ++q;
        t.kind = css_string;
        t.text = substring(p_ + 1, q);
        p_ = q < end_ ? q + 1 : end_;
        return t;
    }
    if (ident_start(c)) {
        while (p_ < end_ && name_char(static_cast<unsigned char>(*p_))) ++p_;
        t.kind = css_ident;
        t.text = substring(start, p_);
        return t;
    }
    if (is_digit(c)) {
        while (p_ < end_ && is_digit(static_cast<unsigned char>(*p_))) ++p_;
        // The dot belongs to the number only when a digit follows; otherwise it is left to become
        // a css_dot token.
        if (end_ - p_ >= 2 && *p_ == '.' && is_digit(static_cast<unsigned char>(p_[1]))) {
            ++p_;
            while (p_ < end_ && is_digit(static_cast<unsigned char>(*p_))) ++p_;
        }
        // An e starts an exponent only when digits follow, with or without a sign. So 2e3 is one
        // number, while in 2em p_ stays on the e and "em" becomes the unit.
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            const char* q = p_ + 1;
            if (q < end_ && (*q == '+' || *q == '-')) ++q;
            if (q < end_ && is_digit(static_cast<unsigned char>(*q))) {
                p_ = q;
                while (p_ < end_ && is_digit(static_cast<unsigned char>(*p_))) ++p_;
            }
        }
        t.text = substring(start, p_);
        if (p_ < end_ && ident_start(static_cast<unsigned char>(*p_))) {
            const char* u = p_;
            while (p_ < end_ && name_char(static_cast<unsigned char>(*p_))) ++p_;
            t.kind = css_dimension;
            t.unit = substring(u, p_);
        } else if (p_ < end_ && *p_ == '%') {
            ++p_;
            t.kind = css_percentage;
        } else {
            t.kind = css_number;
        }
        return t;
    }
    if (c == '#' && p_ + 1 < end_ && name_char(static_cast<unsigned char>(p_[1]))) {
        const unsigned char n1 = static_cast<unsigned char>(p_[1]);
        const unsigned char n2 = p_ + 2 < end_ ? static_cast<unsigned char>(p_[2]) : 0;
        // Separates names usable as an id from plain hashes: #a1 and #-a are id-like, #1a and #-1
        // are not. Selectors take just the first kind; values take both.
        const bool id_like = ident_start(n1) || (n1 == '-' && (ident_start(n2) || n2 == '-'));
        ++p_;
        while (p_ < end_ && name_char(static_cast<unsigned char>(*p_))) ++p_;
        t.kind = id_like ? css_hash_id : css_hash_other;
        t.text = substring(start + 1, p_);
        return t;
    }
    ++p_;
    t.text = substring(start, p_);
    switch (c) {
    case '{': t.kind = css_open_brace; break;
    case '}': t.kind = css_close_brace; break;
    case ';': t.kind = css_semicolon; break;
    case ':': t.kind = css_colon; break;
    case ',': t.kind = css_comma; break;
    case '*': t.kind = css_star; break;
    case '.': t.kind = css_dot; break;
    default: t.kind = css_char; break;
    }
    return t;
}

namespace {

// The current token and one of look-ahead.
class css_parser {
public:
    // Both tokens are filled at once, so cur() and ahead() are valid from the start, holding end
    // tokens for empty text.
    explicit css_parser(substring text) : tokens_(text) {
        cur_ = tokens_.next();
        ahead_ = tokens_.next();
    }
    const css_token& cur() const { return cur_; }
    const css_token& ahead() const { return ahead_; }
    void move_on() {
        cur_ = ahead_;
        ahead_ = tokens_.next();
    }
    bool accept(int32_t kind) {
        if (cur_.kind != kind) return false;
        move_on();
        return true;
    }
    void skip_white() { accept(css_whitespace); }

private:
    css_tokenizer tokens_;
    css_token cur_;
    css_token ahead_;
};

// Leaves the parser on the first token it cannot use, normally the closing brace, which the caller
// has to accept. A property without a colon after it is dropped and ends the list.
void parse_declarations(css_parser& p, std::vector<css_declaration>& out) {
    for (;;) {
        p.skip_white();
        if (p.cur().kind != css_ident) return;
        css_declaration d;
        d.property = p.cur().text;
        p.move_on();
        p.skip_white();
        if (!p.accept(css_colon)) return;
        int n = 0;
        for (bool more = true; more;) {
            p.skip_white();
            const css_token& t = p.cur();
            switch (t.kind) {
            case css_string:
            case css_ident: d.value_text = t.text; break;
            case css_hash_id:
            // The token text starts behind the "#", which is the byte just before it in the same
            // source text, so stepping back one is within bounds.
            case css_hash_other: d.value_text = substring(t.text.begin() - 1, t.text.end()); break;
            case css_number:
            case css_percentage:
                // Only four numbers fit; later ones are read past without being stored.
                if (n <= 3) {
                    d.values[n] = css_read_number(t.text);
                    d.units[n++] = css_px;
                }
                break;
            case css_dimension:
                if (n <= 3) {
                    d.values[n] = css_read_number(t.text);
                    // Units other than em and pt are stored as px. The comparison is
                    // case-sensitive.
                    d.units[n++] = t.unit == substring("em") ? css_em : t.unit == substring("pt") ? css_pt : css_px;
                }
                break;
            case css_semicolon: more = false; break;
            // continue skips the move_on() below, so a closing brace stays current and the outer
            // loop returns on it. A semicolon, in contrast, is consumed.
            default: more = false; continue;
            }
            p.move_on();
        }
        // Missing values are filled in the order of CSS box sides: "5px" gives 5 5 5 5, "2px 4px"
        // gives 2 4 2 4, and "1px 2px 3px" gives 1 2 3 2. With no number all four stay 0.
        if (n == 1) {
            for (int i = 1; i < 4; ++i) d.values[i] = d.values[0], d.units[i] = d.units[0];
        } else if (n == 2) {
            d.values[2] = d.values[0], d.units[2] = d.units[0];
            d.values[3] = d.values[1], d.units[3] = d.units[1];
        } else if (n == 3) {
            d.values[3] = d.values[1], d.units[3] = d.units[1];
        }
        out.push_back(d);
    }
}

}  // namespace

void css_parse_declarations(substring text, std::vector<css_declaration>& declarations) {
    css_parser p(text);
    parse_declarations(p, declarations);
}

void css_parse_style_sheet(substring text, std::vector<css_rule>& rules) {
    css_parser p(text);
    while (p.cur().kind != css_end) {
        std::vector<css_selector> group;
        for (;;) {
            p.skip_white();
            css_selector s;
            bool consumed = false;
            if (p.cur().kind == css_ident) {
                s.has_element_name = true;
                s.element_name = p.cur().text.str();
                p.move_on();
                consumed = true;
            } else if (p.accept(css_star)) {
                consumed = true;
            }
            for (;;) {
                if (p.cur().kind == css_hash_id) {
                    s.has_id = true;
                    s.id = p.cur().text.str();
                    p.move_on();
                } else if (p.cur().kind == css_dot && p.ahead().kind == css_ident) {
                    p.move_on();
                    s.class_names.push_back(p.cur().text.str());
                    p.move_on();
                } else {
                    break;
                }
                consumed = true;
            }
            // A lone star is stored with no conditions and so matches every element; an empty
            // place between commas stores nothing.
            if (consumed) group.push_back(std::move(s));
            p.skip_white();
            if (p.cur().kind != css_comma) break;
            p.accept(css_comma);
        }
        // Selectors have no combinators, so in "p a {" the second name stands where the brace is
        // expected and the sheet ends there. Rules already added stay.
        if (!p.accept(css_open_brace)) return;
        std::vector<css_declaration> declarations;
        parse_declarations(p, declarations);
        p.accept(css_close_brace);
        // Each selector of a group becomes a rule of its own with a copy of the declarations,
        // because specificity and sorting work per selector.
        for (css_selector& s : group) rules.push_back(css_rule{std::move(s), declarations});
    }
}

uint32_t css_rule::specificity() const {
    // More than 255 classes would spill into the id's place.
    const uint32_t classes = std::min<size_t>(selector.class_names.size(), 255);
    // One byte each for classes and element name, with the id above them: "p.note" gives 0x000101,
    // "#x" gives 0x010000, so an id outweighs any number of classes.
    return (selector.has_id ? 1u : 0u) << 16 | classes << 8 | (selector.has_element_name ? 1u : 0u);
}

// Weakest first. The sort must be stable, because rules of equal specificity have to keep their
// order in the text.
void css_sort_rules(std::vector<css_rule>& rules) {
    std::stable_sort(rules.begin(), rules.end(),
                     [](const css_rule& a, const css_rule& b) { return a.specificity() < b.specificity(); });
}

// Parts the selector does not name are not tested; the named ones must all hold. Comparisons are
// case-sensitive, and since the document builder folds tags to lower case, an element name written
// in capitals matches none of its tags.
bool css_selector::matches(const element_node& element) const {
    if (has_id) {
        const substring* v = element.attribute(names::id);
        if (!v || *v != substring(id)) return false;
    }
    if (has_element_name && atom_name(element.tag) != substring(element_name)) return false;
    if (!class_names.empty()) {
        const substring* v = element.attribute(names::class_);
        if (!v) return false;
        const std::vector<substring> pieces = substring::split_any(*v, " ");
        for (const std::string& name : class_names)
            if (std::find(pieces.begin(), pieces.end(), substring(name)) == pieces.end()) return false;
    }
    return true;
}

}  // namespace minihtml
