/*
 * Finds tags by the punctuation scopes in the buffer's token storage and pairs them through stacks
 * of names. find_tag is the base step: backward walks resume at the start of the tag just read and
 * forward walks at its end. The searches for enclosing tags supply the functions that close tags
 * and expand selections. Those gather new regions in a separate set, or insert text at the carets
 * of a copied selection. The bracket functions rely on the buffer's enclosingBrackets instead.
 */
#include "vantrel/ui/tag_matching.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "vantrel/text/lexer/scope_selector.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/auto_indent.h"
#include "vantrel/ui/caret_moves.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/show_region.h"

namespace {

constexpr int64_t bracket_search_limit = int64_t(1) << 30;

// Parsed on the first call and kept for the rest of the program, so the returned reference stays
// valid. The subtracted scopes keep doctype and preprocessor tags out of the pairing, where they
// would count as opening tags that nothing closes.
const selector_node& tag_begin_selector() {
    static const std::unique_ptr<selector_node> s =
        parse_selector("punctuation.definition.tag.begin - meta.tag.sgml.doctype - meta.tag.preprocessor");
    return *s;
}

const selector_node& tag_end_selector() {
    static const std::unique_ptr<selector_node> s = parse_selector("punctuation.definition.tag.end");
    return *s;
}

const selector_node& html_selector() {
    static const std::unique_ptr<selector_node> s = parse_selector("text.html");
    return *s;
}

// Whole names are compared character for character, so "br" matches and "BR" does not.
bool is_void_element(const std::u32string& name) {
    static const char32_t* const names[] = {U"area",  U"base",   U"br",    U"col",    U"command", U"embed",
                                            U"hr",    U"img",    U"input", U"keygen", U"link",    U"meta",
                                            U"param", U"source", U"track", U"wbr"};
    return std::any_of(std::begin(names), std::end(names), [&](const char32_t* n) { return name == n; });
}

bool tag_space(uint32_t c) { return c == U' ' || c == U'\t' || c == U'\n'; }

using name_stack = std::vector<std::u32string>;

std::u32string name_of(TextBuffer* b, const tag_info& t) { return b->substr(t.name); }

// Pops down to the entry with the name, that one included; false when the stack ran out first.
bool pop_matching(name_stack& stack, const std::u32string& name) {
    // A failed search leaves the stack empty. The callers count on this: names that found no
    // partner are forgotten, and the tag at hand is then judged on its own.
    while (!stack.empty()) {
        const bool equal = stack.back() == name;
        stack.pop_back();
        if (equal) return true;
    }
    return false;
}

// A caret on either border counts as outside: for a tag at 4..7 only 5 and 6 are inside.
bool strictly_inside(const Region& r, int64_t p) { return r.begin() < p && p < r.end(); }

bool is_open_bracket(uint32_t c, uint32_t kinds) {
    return (c == U'(' && (kinds & brackets_round)) || (c == U'[' && (kinds & brackets_square)) ||
           (c == U'{' && (kinds & brackets_curly)) || (c == U'<' && (kinds & brackets_angle));
}

bool is_close_bracket(uint32_t c, uint32_t kinds) {
    return (c == U')' && (kinds & brackets_round)) || (c == U']' && (kinds & brackets_square)) ||
           (c == U'}' && (kinds & brackets_curly)) || (c == U'>' && (kinds & brackets_angle));
}

// Yields 0 outside the text, which equals none of the characters tested here, so callers may look
// one or two places past either end without a check of their own.
uint32_t char_at(TextBuffer* b, int64_t p) { return p < 0 || p >= b->size() ? 0 : b->charAt(p); }

}  // namespace

bool find_tag(TextBuffer* b, int64_t p, bool forward, int64_t limit, tag_info& out) {
    TokenStorage& storage = b->storage();
    int64_t start = -1;
    if (forward) {
        start = storage.findBySelector(p, tag_begin_selector(), true, std::max<int64_t>(limit, 0));
    } else if (p > 0) {
        start = storage.findBySelector(p - 1, tag_begin_selector(), false, std::max<int64_t>(limit - 1, 0));
    }
    if (start < 0) return false;
    // Backwards the limit bounds the start only: the end of a tag that holds p (a caret in a tag
    // name) may lie past it, however near the text start p is.
    const int64_t bound = forward ? p + limit : b->size();
    const int64_t e =
        storage.findBySelector(start + 1, tag_end_selector(), true, std::max<int64_t>(bound - start - 1, 1));
    if (e < 0) return false;

    tag_info t;
    t.tag = Region(start, e + 1);
    int64_t name_start = start + 1, name_end = e;
    enum { before_name, in_name, attributes, after_slash } state = before_name;
    // The end position e is scanned too, because the end token may itself begin with the slash. In
    // "<br />" with "/>" as end token, e is 4, the name is 1..3 and the scan stops in after_slash,
    // which makes the tag self-closing.
    for (int64_t i = start + 1; i <= e; ++i) {
        const uint32_t c = b->charAt(i);
        switch (state) {
        case before_name:
            if (c == U'/') t.is_closing = true;
            else if (!tag_space(c)) {
                name_start = i;
                state = in_name;
            }
            break;
        case in_name:
            if (tag_space(c)) {
                name_end = i;
                state = attributes;
            } else if (c == U'/') {
                name_end = i;
                state = after_slash;
            }
            break;
        case attributes:
            if (c == U'/') state = after_slash;
            break;
        // A slash counts only if nothing but spaces follows it up to e. In "<a href=x/y>" the "y"
        // leads back to attributes, so the tag stays an opening one.
        case after_slash:
            if (!tag_space(c)) state = attributes;
            break;
        }
    }
    t.name = Region(name_start, std::max(name_start, name_end));
    t.is_self_closing = state == after_slash;
    // Void elements get the self-closing mark so that the pairing loops skip them. This holds only
    // under an HTML scope, since elsewhere a "link" element may have content and a closing tag.
    if (!t.is_closing && !t.is_self_closing && html_selector().matchScope(b->scopeNameAt(start)) > 0 &&
        is_void_element(name_of(b, t)))
        t.is_self_closing = true;
    out = t;
    return true;
}

bool find_enclosing_open_tag(TextBuffer* b, int64_t p, tag_info& out) {
    name_stack stack;
    int64_t n = p;
    while (n > 0) {
        tag_info t;
        if (!find_tag(b, n, false, n, t)) return false;
        n = t.tag.begin();
        if (t.is_self_closing) continue;
        if (t.is_closing) {
            stack.push_back(name_of(b, t));
            continue;
        }
        // Walking backwards, closing tags wait on the stack for their opening ones. In
        // "<a><b></b>" read from the end, "b" is pushed, "<b>" removes it, and "<a>" meets an
        // empty stack and is the answer. An opening tag whose name is not on the stack is also
        // taken as unclosed.
        if (stack.empty() || !pop_matching(stack, name_of(b, t))) {
            out = t;
            return true;
        }
    }
    return false;
}

bool find_matching_close_tag(TextBuffer* b, int64_t limit, const tag_info& open, tag_info& close) {
    const int64_t bound = std::min(open.tag.end() + limit, b->size());
    const std::u32string wanted = name_of(b, open);
    name_stack stack;
    int64_t pos = open.tag.end();
    tag_info t;
    while (pos < bound && find_tag(b, pos, true, bound - pos, t) && t.tag.begin() < bound) {
        pos = t.tag.end();
        if (t.is_self_closing) continue;
        const std::u32string name = name_of(b, t);
        if (!t.is_closing) {
            stack.push_back(name);
            continue;
        }
        // Opening tags left unclosed inside the element do not stop the search. For
        // "<div><p></div>" the stack holds "p" when "</div>" arrives; nothing matches, the stack
        // runs empty, and the name is then compared with the wanted one.
        if (!stack.empty() && pop_matching(stack, name)) continue;
        if (name != wanted) return false;
        close = t;
        return true;
    }
    return false;
}

bool find_enclosing_tag_pair(TextBuffer* b, int64_t p, int64_t limit, tag_info& open, tag_info& close, bool outer) {
    if (limit <= 0) limit = b->size();
    const int64_t lo = std::max<int64_t>(p - limit, 0);
    name_stack stack;
    bool remembered = false;
    std::u32string remembered_name;
    bool first = true;
    int64_t n = p;
    while (n > lo) {
        tag_info t;
        if (!find_tag(b, n, false, n - lo, t)) return false;
        n = t.tag.begin();
        if (first) {
            first = false;
            // With p inside a closing tag, the element meant is the one this tag ends. Its name is
            // remembered and not pushed; on the stack it would cancel its own opening tag and the
            // search would return the parent.
            if (t.is_closing && strictly_inside(t.tag, p)) {
                remembered = true;
                remembered_name = name_of(b, t);
                continue;
            }
        }
        if (t.is_self_closing) continue;
        if (t.is_closing) {
            stack.push_back(name_of(b, t));
            continue;
        }
        if (outer && strictly_inside(t.tag, p)) continue;
        const std::u32string name = name_of(b, t);
        if (!stack.empty() && pop_matching(stack, name)) continue;
        // Passes over unclosed tags between the two halves: with p inside "</a>" of "<a><b></a>",
        // "<b>" is skipped and "<a>" taken.
        if (remembered && remembered_name != name) continue;
        // The first candidate decides. If it has no closing tag within the limit, the search fails
        // and does not try the tags further out.
        if (!find_matching_close_tag(b, limit, t, close)) return false;
        open = t;
        return true;
    }
    return false;
}

Region expand_region_to_tag(TextBuffer* b, const Region& r) {
    // For a forward region that covers a whole element, one past its start lies inside the opening
    // tag, so the search finds that element and not its parent.
    const int64_t q = r.a + (r.empty() ? 0 : 1);
    tag_info open, close;
    if (!find_enclosing_tag_pair(b, q, 0, open, close, false)) return r;
    Region candidate(open.tag.end(), close.tag.begin());
    const auto encloses = [&](const Region& c) { return r.begin() <= c.begin() && r.end() >= c.end(); };
    // Each step is taken only when the region already covers the one before. In "<p>a<b>x</b></p>"
    // a caret at 7 gives 7..8, then the element 4..12, then the content of the parent, 3..12.
    if (encloses(candidate)) {
        candidate = Region(open.tag.begin(), close.tag.end());
        if (encloses(candidate)) {
            if (!find_enclosing_tag_pair(b, q, 0, open, close, true)) return r;
            candidate = Region(open.tag.end(), close.tag.begin());
        }
    }
    return Region(candidate.a, candidate.b, r.x);
}

void expand_selection_to_tag(TextBufferView* view) {
    RegionSet out;
    for (const Region& r : view->sel()) {
        const Region e = expand_region_to_tag(view->buffer(), r);
        // A non-empty region in no element comes back unchanged and is kept.
        if (!e.empty()) out.add(e);
    }
    install_selection(view, out);
}

void close_tag(TextBufferView* view, bool insert_slash) {
    TextBuffer* b = view->buffer();
    const RegionSet copy = view->sel();
    bool inserted = false;
    // Runs from the last region to the first, because an insertion at a higher offset leaves the
    // lower offsets still to be visited unchanged.
    for (size_t i = copy.size(); i-- > 0;) {
        const int64_t caret = copy[i].b;
        tag_info open;
        std::u32string text;
        // The search can return a tag that holds the caret. Such a tag is not finished yet, so it
        // is not closed here, and insert_slash may type a plain "/" into it.
        if (find_enclosing_open_tag(b, caret, open) && caret >= open.tag.end()) {
            const std::u32string name = name_of(b, open);
            const bool after_open = char_at(b, caret - 1) == U'<';
            const bool after_close = char_at(b, caret - 2) == U'<' && char_at(b, caret - 1) == U'/';
            // Only the missing part is inserted: for an open "b", the text is "/b>" after "<",
            // "b>" after "</" and "</b>" elsewhere.
            if (!after_open && !after_close) text.push_back(U'<');
            if (!after_close) text.push_back(U'/');
            text.append(name);
            text.push_back(U'>');
        } else if (insert_slash) {
            text.push_back(U'/');
        }
        if (!text.empty() && b->insertCharacters(caret, text) > 0) inserted = true;
    }
    const SP<TextBufferView> ref(view);
    trim_auto_whitespace(ref);
    reindent_auto_whitespace(ref);
    if (inserted) show_selection(view, false);
}

void fold_tag_attributes(TextBufferView* view) {
    TextBuffer* b = view->buffer();
    RegionSet folds;
    int64_t pos = 0;
    tag_info t;
    while (pos < b->size() && find_tag(b, pos, true, b->size() - pos, t)) {
        const int64_t a = t.name.end();
        int64_t i = t.tag.end() - 1;
        while (i > a && b->charAt(i - 1) == U'/') --i;
        // Stretches of one character or less stay unfolded: "<a >" has a single space after its
        // name, while the attributes of "<a href="x">" fold as 2..11.
        if (i - a > 1) folds.add(Region(a, i));
        pos = t.tag.end();
    }
    if (!folds.empty()) view->selection()->fold(folds);
}

void move_to_matching_bracket(TextBufferView* view, bool extend, bool force_outer) {
    TextBuffer* b = view->buffer();
    const uint32_t kinds = b->bracketKinds();
    RegionSet out;
    for (const Region& r : view->sel()) {
        const int64_t p = r.b;
        const Region pair = b->enclosingBrackets(p, kinds, bracket_search_limit);
        int64_t to = p;
        if (!pair.empty()) {
            const int64_t lo = pair.begin(), hi = pair.end();
            // The pair includes its brackets, so d and e are the positions just inside them. In
            // "f(ab)" with the pair 1..5, a caret at 1 goes to 5, 5 to 1, 3 to 4 and 4 to 2;
            // force_outer sends 3 to 5 and 4 to 1.
            const int64_t d = lo + 1, e = hi - 1;
            if (p == lo) to = hi;
            else if (p == hi) to = lo;
            else if (p == d || p != e) to = force_outer ? hi : e;
            else to = force_outer ? lo : d;
        }
        out.add(Region(extend ? r.a : to, to));
    }
    show_regions(view, out, false);
    for (size_t i = 0; i < out.size(); ++i) out.editRegion(i).x = -1.0;
    install_selection(view, out);
}

Region expand_region_to_brackets(TextBuffer* b, const Region& r, uint32_t kinds) {
    const int64_t size = b->size();
    const int64_t lo = r.begin(), hi = r.end();
    if (is_open_bracket(char_at(b, lo - 1), kinds) && is_close_bracket(char_at(b, hi), kinds))
        return Region(std::max<int64_t>(lo - 1, 0), std::min(hi + 1, size));
    if (r.empty()) {
        const Region pair = b->enclosingBrackets(r.a, kinds, bracket_search_limit);
        return pair.empty() ? pair : Region(pair.begin() + 1, pair.end() - 1);
    }
    // The region is itself a bracketed stretch, so the search starts one place outside it, to the
    // left or, at the text start, to the right. The pair found is returned with its brackets:
    // "[b]" in "(a[b]c)" grows from 2..5 to 0..7.
    if (is_open_bracket(char_at(b, lo), kinds) && is_close_bracket(char_at(b, hi - 1), kinds)) {
        const Region pair = b->enclosingBrackets(lo == 0 ? hi + 1 : lo - 1, kinds, bracket_search_limit);
        return Region(pair.begin(), pair.end());
    }
    const Region at_a = b->enclosingBrackets(r.a, kinds, bracket_search_limit);
    const Region at_b = b->enclosingBrackets(r.b, kinds, bracket_search_limit);
    if (at_a.empty() && at_b.empty()) return Region(0, 0);
    // When the ends lie in different pairs, the result runs across both without the outermost
    // brackets: in "(a)[b]" the region 1..4 meets 0..3 and 3..6 and becomes 1..5.
    const Region cover = at_a.empty() ? at_b : at_b.empty() ? at_a : at_a.cover(at_b);
    return Region(cover.begin() + 1, cover.end() - 1);
}

void expand_selection_to_brackets(TextBufferView* view, uint32_t kinds) {
    RegionSet out;
    for (const Region& r : view->sel()) {
        const Region e = expand_region_to_brackets(view->buffer(), r, kinds);
        // A region without enclosing brackets stays as it is, so carets are not lost here as they
        // are in expand_selection_to_tag.
        out.add(e.a == 0 && e.b == 0 ? r : e);
    }
    install_selection(view, out);
}
