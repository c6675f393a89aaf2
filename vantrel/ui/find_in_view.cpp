/*
 * Turns the find options into an expression and search flags, runs them over a view's buffer, and
 * selects, counts or replaces what comes back. The search that decides an operation runs before
 * its edit is opened, so a rejected expression or an empty result leaves text and selection
 * untouched. Positions come from the last selection region unless the caller passes one. Status
 * texts are sent as the work goes, so a not-found text comes after a wrap notice.
 */
#include "vantrel/ui/find_in_view.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/utf.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/util/regex_error.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/show_region.h"

namespace {

constexpr uint32_t kSearchLiteral = 1;
constexpr uint32_t kSearchIgnoreCase = 2;
const Region kNoMatch(-1, -1);

void status(const std::string& text) {
    if (NotificationManager* n = NotificationManager::instance()) n->statusMessage(text);
}

bool is_match(const Region& r) { return r.a >= 0; }
// Compares a with a and b with b, so two regions over the same text with swapped ends count as
// different.
bool same_ends(const Region& x, const Region& y) { return x.a == y.a && x.b == y.b; }

std::string in_selection_suffix(const RegionSet& in_selection) {
    return in_selection.empty() ? std::string() : std::string(" in selection");
}

void report_not_found(const std::u32string& pattern, const RegionSet& in_selection) {
    status("Unable to find " + shown_find_pattern(pattern) + in_selection_suffix(in_selection));
}

find_pattern pattern_for(const std::u32string& text, uint32_t flags) {
    return build_find_pattern(text, flags & find_regex, flags & find_case_sensitive, flags & find_whole_word);
}

// A whole-word search of plain text runs as a regular expression, whose replacement format would
// read "$" and "\" as references and escapes; the user typed them as text.
std::u32string format_for(const std::u32string& format, uint32_t flags) {
    if ((flags & find_regex) || !(flags & find_whole_word)) return format;
    std::u32string out;
    out.reserve(format.size());
    // A typed $5 leaves as \$5, and a single backslash leaves doubled.
    for (char32_t c : format) {
        if (c == U'\\' || c == U'$') out += U'\\';
        out += c;
    }
    return out;
}

// The last selection region, or the empty region at the end a search in that direction starts.
Region reference_region(TextBufferView* view, bool backward) {
    const RegionSet& sel = view->sel();
    if (!sel.empty()) return sel[sel.size() - 1];
    // With no selection, a backward search gets the buffer's size, so a match starting anywhere
    // before the end qualifies.
    const int64_t p = backward ? view->buffer()->size() : 0;
    return Region(p, p);
}

void select_only(TextBufferView* view, const Region& r) {
    RegionSet& sel = view->mutableSel();
    sel.clear();
    sel.add(r);
}

// Every match of the whole buffer or of the regions, with formatted replacements when asked.
void collect_matches(TextBuffer* buffer, const find_pattern& fp, const RegionSet& in_selection, RegionSet& out,
                     const std::u32string* format, std::vector<std::string>* replacements) {
    // An empty in_selection means the whole buffer, not an empty search. Callers index out and
    // replacements together, so entry i of both must belong to the same match.
    if (in_selection.empty()) buffer->findAll(fp.expression, fp.search_flags, out, format, replacements);
    else buffer->findAllInRegions(fp.expression, fp.search_flags, in_selection.regions(), out, format, replacements);
}

void set_replacement(std::string* out, const std::vector<std::string>& replacements, size_t i) {
    if (out && i < replacements.size()) *out = replacements[i];
}

}  // namespace

find_pattern build_find_pattern(const std::u32string& text, bool regex, bool case_sensitive, bool whole_word) {
    find_pattern out;
    if (!case_sensitive) out.search_flags |= kSearchIgnoreCase;
    // Whole words need \b even around plain text, so the literal bit is set only when neither
    // option is on.
    if (!regex && !whole_word) out.search_flags |= kSearchLiteral;
    if (!whole_word) {
        out.expression = text;
    } else if (regex) {
        // Without the group, cat|dog would become \bcat|dog\b, which also finds the start of
        // "category".
        out.expression = U"\\b(?:" + text + U")\\b";
    } else {
        static const std::u32string special = U".[]{}+*?|^$()-,=:!\\";
        out.expression = U"\\b";
        for (char32_t c : text) {
            // A plain a.b becomes \ba\.b\b, so the dot matches only a dot.
            if (special.find(c) != std::u32string::npos) out.expression += U'\\';
            out.expression += c;
        }
        out.expression += U"\\b";
    }
    return out;
}

std::string shown_find_pattern(const std::u32string& text) {
    std::u32string shown;
    shown.reserve(text.size());
    // Backslashes pass through unchanged, so a typed backslash and n look the same in a message as
    // a real line feed.
    for (char32_t c : text) {
        if (c == U'\n') shown += U"\\n";
        else if (c == U'\t') shown += U"\\t";
        else shown += c;
    }
    return utf32_to_utf8(shown);
}

Region find_in_view(const SP<TextBufferView>& view, const RegionSet& in_selection, const std::u32string& pattern,
                    int64_t p, bool inclusive, uint32_t flags, const std::u32string* format, std::string* replacement) {
    status(std::string());
    const find_pattern fp = pattern_for(pattern, flags);
    TextBuffer* buffer = view->buffer();
    const bool wrap = flags & find_wrap;
    const std::string wrapped_text =
        in_selection.empty() ? "Wrapped past end of file" : "Wrapped past end of selection";
    Region chosen = kNoMatch;
    try {
        // Only a forward search without in_selection can ask the buffer for a single match.
        // Reverse and limited searches collect the matches first and then choose by start
        // position.
        if (!(flags & find_reverse) && in_selection.empty()) {
            const int64_t size = buffer->size();
            // An exclusive search starts one further on. In a buffer of size 10, p 4 gives 5, and
            // the -1 that replace_next passes for a selection at 0 gives 0. The empty buffer is
            // handled first and searched at 0.
            const int64_t q = size == 0 ? 0 : inclusive ? p : (p + 1) % (size + 1);
            chosen = buffer->find(fp.expression, fp.search_flags, q, format, replacement);
            if (!is_match(chosen) && p != 0 && wrap) {
                // This search runs from the start of the buffer, so it can also return a match
                // that begins before p.
                chosen = buffer->find(fp.expression, fp.search_flags, 0, format, replacement);
                status(wrapped_text);
            }
        } else {
            RegionSet matches;
            std::vector<std::string> replacements;
            collect_matches(buffer, fp, in_selection, matches, format, replacement ? &replacements : nullptr);
            if (!(flags & find_reverse)) {
                // Inclusive, a match may start at p; the whole-buffer search reads it the same way.
                for (size_t i = 0; i < matches.size(); ++i) {
                    const int64_t start = matches[i].begin();
                    if (inclusive ? start >= p : start > p) {
                        chosen = matches[i];
                        set_replacement(replacement, replacements, i);
                        break;
                    }
                }
                if (!is_match(chosen) && wrap && !matches.empty()) {
                    chosen = matches[0];
                    set_replacement(replacement, replacements, 0);
                    status(wrapped_text);
                }
            } else {
                // Takes the first start below p from the end, which relies on the matches being in
                // ascending order. With starts 2, 8 and 15, p 8 chooses 2, while p 2 finds none
                // and, with find_wrap, goes round to 15.
                for (size_t i = matches.size(); i-- > 0;) {
                    if (matches[i].begin() < p) {
                        chosen = matches[i];
                        set_replacement(replacement, replacements, i);
                        break;
                    }
                }
                if (!is_match(chosen) && wrap && !matches.empty()) {
                    chosen = matches[matches.size() - 1];
                    set_replacement(replacement, replacements, matches.size() - 1);
                    status(wrapped_text);
                }
            }
        }
    } catch (const RegexError& e) {
        // A rejected expression shows its own message and returns before the not-found text could
        // follow it.
        status(e.what());
        return kNoMatch;
    }
    if (!is_match(chosen)) report_not_found(pattern, in_selection);
    return chosen;
}

bool find_and_select(const SP<TextBufferView>& view, const RegionSet& in_selection, const std::u32string& pattern,
                     uint32_t flags) {
    const bool backward = flags & find_reverse;
    const Region reference = reference_region(view.get(), backward);
    // Starting at the far side of the selection in the search direction passes over the text
    // already selected.
    const int64_t c = backward ? reference.begin() : reference.end();
    Region result;
    if (flags & find_no_select_text) {
        // The caret rests on the start of the last match, so an inclusive forward search would
        // return that match again.
        const Region match = find_in_view(view, in_selection, pattern, c, false, flags);
        if (!is_match(match)) return false;
        result = Region(match.begin(), match.begin());
    } else {
        result = find_in_view(view, in_selection, pattern, c, true, flags);
        // With the caret at 7, an empty match at 7 equals the reference, and the exclusive search
        // then looks from 8 on. Other results are kept as they are.
        if (same_ends(result, reference)) result = find_in_view(view, in_selection, pattern, c, false, flags);
        if (!is_match(result)) return false;
    }
    TextBuffer* buffer = view->buffer();
    buffer->beginEdit("");
    edit_guard guard(buffer);
    select_only(view.get(), result);
    show_region(view.get(), result, true);
    return true;
}

bool find_and_select_from(const SP<TextBufferView>& view, const RegionSet& in_selection, const std::u32string& pattern,
                          int64_t p, bool inclusive, uint32_t flags) {
    const Region match = find_in_view(view, in_selection, pattern, p, inclusive, flags);
    if (!is_match(match)) return false;
    // There is no second attempt here as in find_and_select, so a caller stepping forward through
    // matches must move p or pass inclusive as false.
    const Region result =
        (flags & find_no_select_text) ? Region(match.begin(), match.begin()) : Region(match.begin(), match.end());
    TextBuffer* buffer = view->buffer();
    buffer->beginEdit("");
    edit_guard guard(buffer);
    select_only(view.get(), result);
    show_region(view.get(), result, true);
    return true;
}

bool find_all_and_select(const SP<TextBufferView>& view, const RegionSet& in_selection, const std::u32string& pattern,
                         uint32_t flags) {
    status(std::string());
    const find_pattern fp = pattern_for(pattern, flags);
    TextBuffer* buffer = view->buffer();
    RegionSet matches;
    try {
        // Collected before the selection is cleared, so a failed search keeps the user's
        // selection.
        collect_matches(buffer, fp, in_selection, matches, nullptr, nullptr);
    } catch (const RegexError& e) {
        status(e.what());
        return false;
    }
    if (matches.empty()) {
        report_not_found(pattern, in_selection);
        return false;
    }
    buffer->beginEdit("");
    edit_guard guard(buffer);
    RegionSet& sel = view->mutableSel();
    sel.clear();
    for (const Region& m : matches) sel.add(m);
    const size_t n = matches.size();
    status(n == 1 ? std::string("Found 1 match") : "Found " + std::to_string(n) + " matches");
    show_selection(view.get(), true);
    return true;
}

void replace_match_text(TextBuffer* buffer, const Region& match, std::u32string text, bool preserve_case) {
    if (preserve_case) {
        // Read before the replacement, since the text is gone afterwards. A matched "Foo" turns
        // "barbaz" into "Barbaz": both cases were seen, so the tail stays as written. A matched
        // "FOO" gives "BARBAZ".
        const std::u32string matched = buffer->substr(match);
        bool upper_seen = false, lower_seen = false;
        const size_t n = std::min(matched.size(), text.size());
        for (size_t i = 0; i < n; ++i) {
            const char32_t m = matched[i];
            char32_t& r = text[i];
            if (m >= U'A' && m <= U'Z') {
                upper_seen = true;
                if (r >= U'a' && r <= U'z') r -= U'a' - U'A';
            } else if (m >= U'a' && m <= U'z') {
                lower_seen = true;
                if (r >= U'A' && r <= U'Z') r += U'a' - U'A';
            }
        }
        // Unequal flags mean exactly one case was seen. A match without ASCII letters has neither,
        // so the tail keeps its own case.
        if (text.size() > matched.size() && upper_seen != lower_seen) {
            for (size_t i = matched.size(); i < text.size(); ++i) {
                char32_t& r = text[i];
                if (upper_seen && r >= U'a' && r <= U'z') r -= U'a' - U'A';
                else if (lower_seen && r >= U'A' && r <= U'Z') r += U'a' - U'A';
            }
        }
    }
    buffer->replaceCharacters(match, text, true);
}

void replace_next(const SP<TextBufferView>& view, const RegionSet& in_selection, const std::u32string& pattern,
                  const std::u32string& format, uint32_t flags) {
    const bool backward = flags & find_reverse;
    const Region reference = reference_region(view.get(), backward);
    // One step back (or on), so that a match starting exactly at the selection is found again.
    const int64_t start = backward ? reference.begin() + 1 : reference.begin() - 1;
    const std::u32string used_format = format_for(format, flags);
    std::string replacement;
    // For a selection from 10 to 14, start is 9 forward, where the exclusive search accepts 10,
    // and 11 backward, where starts below 11 qualify.
    const Region match = find_in_view(view, in_selection, pattern, start, false, flags, &used_format, &replacement);
    if (!is_match(match)) return;
    TextBuffer* buffer = view->buffer();
    buffer->beginEdit("");
    edit_guard guard(buffer);
    // Only a selection with exactly the match's ends is replaced. A bare caret beside a non-empty
    // match gets it selected first, and the next call replaces it.
    if (same_ends(match, reference)) {
        replace_match_text(buffer, match, utf8_to_utf32(replacement), flags & find_preserve_case);
        show_point(view.get(), match.begin(), true, true);
        // Opens its own edit inside the one already open here, and starts from the selection as
        // the replacement left it.
        find_and_select(view, in_selection, pattern, flags);
    } else {
        select_only(view.get(), match);
        show_region(view.get(), match, true);
    }
}

void replace_all(const SP<TextBufferView>& view, const RegionSet& in_selection, const std::u32string& pattern,
                 const std::u32string& format, uint32_t flags) {
    status(std::string());
    const find_pattern fp = pattern_for(pattern, flags);
    const std::u32string used_format = format_for(format, flags);
    TextBuffer* buffer = view->buffer();
    RegionSet matches;
    std::vector<std::string> replacements;
    try {
        collect_matches(buffer, fp, in_selection, matches, &used_format, &replacements);
    } catch (const RegexError& e) {
        status(e.what());
        return;
    }
    if (matches.empty()) {
        report_not_found(pattern, in_selection);
        return;
    }
    buffer->beginEdit("");
    {
        edit_guard guard(buffer);
        // Goes from last to first because the regions hold offsets from before the edit. If a
        // match at 2 to 5 grew by 3 first, the one at 8 to 11 would sit at 11 to 14 and the wrong
        // text would be replaced.
        for (size_t i = std::min(matches.size(), replacements.size()); i-- > 0;)
            replace_match_text(buffer, matches[i], utf8_to_utf32(replacements[i]), flags & find_preserve_case);
    }
    const size_t n = matches.size();
    status(n == 1 ? std::string("Made 1 replacement") : "Made " + std::to_string(n) + " replacements");
}
