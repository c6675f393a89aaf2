// The text control's answers to the context conditions of key bindings.
#include <algorithm>
#include <exception>
#include <iterator>
#include <string>

#include "core/command.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/utf.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/util/utf32_regex.h"
#include "vantrel/ui/auto_complete.h"
#include "vantrel/ui/caret_moves.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

using entry = binding_context_entry;

// A new key needs an id here, a row at its sorted place in context_keys and a case in evaluate;
// without the case its conditions are false.
enum class key_id {
    auto_complete_primed,
    auto_complete_visible,
    eol_selector,
    following_text,
    has_next_field,
    has_prev_field,
    is_recording_macro,
    last_command,
    last_modifying_command,
    num_selections,
    popup_visible,
    preceding_text,
    selection_empty,
    selector,
    text,
};

struct context_key {
    const char* name;
    key_id id;
};

// Sorted by name for the binary search.
constexpr context_key context_keys[] = {
    {"auto_complete_primed", key_id::auto_complete_primed},
    {"auto_complete_visible", key_id::auto_complete_visible},
    {"eol_selector", key_id::eol_selector},
    {"following_text", key_id::following_text},
    {"has_next_field", key_id::has_next_field},
    {"has_prev_field", key_id::has_prev_field},
    {"is_recording_macro", key_id::is_recording_macro},
    {"last_command", key_id::last_command},
    {"last_modifying_command", key_id::last_modifying_command},
    {"num_selections", key_id::num_selections},
    {"popup_visible", key_id::popup_visible},
    {"preceding_text", key_id::preceding_text},
    {"selection_empty", key_id::selection_empty},
    {"selector", key_id::selector},
    {"text", key_id::text},
};

const context_key* find_key(substring key) {
    auto it =
        std::lower_bound(std::begin(context_keys), std::end(context_keys), key,
                         [](const context_key& k, substring name) { return substring(k.name).compare(name) < 0; });
    // The search gives the first name not below the key, which may be another one: "selection"
    // lands on "selection_empty". Hence the test for equality.
    if (it == std::end(context_keys) || substring(it->name) != key) return nullptr;
    return it;
}

// equal and not_equal of a value against the operand; other operators never hold.
bool compare(const entry& query, const value& mine) {
    if (query.op == entry::equal) return mine == query.operand;
    if (query.op == entry::not_equal) return !(mine == query.operand);
    return false;
}

std::string command_name(const TextBuffer::command_entry& recorded) {
    substring name;
    value args;
    // A recorded command that does not parse gets an empty name, which is compared like any other,
    // so not_equal "undo" then holds.
    if (!parse_command(recorded.first, name, args)) return {};
    return name.str();
}

// The first line feed at or after the point, or the end of the text.
int64_t line_end(TextBuffer* b, int64_t point) {
    int32_t row = 0, column = 0;
    b->rowcol(point, row, column);
    if (row + 1 >= b->lineCount()) return b->size();
    // The start of the next row less one is the line feed: in "ab\ncd" point 1 gives 3 - 1 = 2,
    // while point 4 on the last row gives the text size, 5.
    return b->textPoint(row + 1, 0) - 1;
}

int64_t line_start(TextBuffer* b, int64_t point) {
    int32_t row = 0, column = 0;
    b->rowcol(point, row, column);
    return point - column;
}

// All regions hold (match_all) or some region holds; the test may throw.
template <class F>
bool over_regions(const RegionSet& sel, bool match_all, F holds) {
    // With no regions at all, match_all holds and its opposite does not. The loop does not stop
    // early, so a test that throws for a later region still ends the query.
    bool all = true, some = false;
    for (const Region& r : sel) {
        if (holds(r)) some = true;
        else all = false;
    }
    return match_all ? all : some;
}

bool evaluate(vantrel_text_control& c, const context_key& key, const entry& query) {
    TextBuffer* b = c.buffer();
    const RegionSet& sel = c.view()->sel();
    switch (key.id) {
    case key_id::auto_complete_primed:
        return compare(query, value(c.isAutoCompleteVisible() && c.auto_complete()->primed()));
    case key_id::auto_complete_visible: return compare(query, value(c.isAutoCompleteVisible()));
    case key_id::popup_visible: return compare(query, value(c.isPopupVisible()));
    case key_id::has_next_field: return compare(query, value(has_next_field(c.view().get())));
    case key_id::has_prev_field: return compare(query, value(has_prev_field(c.view().get())));
    case key_id::is_recording_macro: return compare(query, value(b->isRecordingMacro()));
    case key_id::num_selections: return compare(query, value(int64_t(sel.size())));
    case key_id::last_command: return compare(query, value(command_name(b->lastCommand())));
    case key_id::last_modifying_command: return compare(query, value(command_name(b->lastModifyingCommand())));
    case key_id::selection_empty: {
        if (query.op != entry::equal && query.op != entry::not_equal) return false;
        // Any operand other than the boolean false, also one of another type, asks for empty
        // regions. With false and not_equal the two negations cancel, and an empty region passes.
        const bool wanted = !(query.operand.is_bool() && !query.operand.as_bool());
        const bool negate = query.op == entry::not_equal;
        return over_regions(sel, query.match_all, [&](const Region& r) { return (r.empty() == wanted) != negate; });
    }
    case key_id::selector:
    case key_id::eol_selector: {
        if (query.op != entry::equal && query.op != entry::not_equal) return false;
        const std::string selector = query.operand.is_string() ? query.operand.as_string().str() : std::string();
        const bool negate = query.op == entry::not_equal;
        const bool at_eol = key.id == key_id::eol_selector;
        return over_regions(sel, query.match_all, [&](const Region& r) {
            const int64_t point = at_eol ? line_end(b, r.end()) : r.b;
            // The negation applies to each region, so not_equal with match_all means that no
            // region matches, not merely that some region fails to.
            return (b->matchSelector(point, selector) > 0) != negate;
        });
    }
    case key_id::text:
    case key_id::preceding_text:
    case key_id::following_text: {
        if (!query.operand.is_string()) return false;
        const int32_t op = query.op;
        if (op != entry::regex_match && op != entry::not_regex_match && op != entry::regex_contains &&
            op != entry::not_regex_contains)
            return false;
        // Built once, before the regions are visited. A malformed pattern throws here, and
        // query_context turns that into false.
        const utf32_regex pattern(utf8_to_utf32(query.operand.as_string()));
        const bool whole = op == entry::regex_match || op == entry::not_regex_match;
        const bool negate = op == entry::not_regex_match || op == entry::not_regex_contains;
        return over_regions(sel, query.match_all, [&](const Region& r) {
            Region tested = r;
            // Both neighbouring texts include the selection itself. In "foo bar" with "bar"
            // selected, the preceding text is "foo bar" and the following text "bar"; with a caret
            // at 3 they are "foo" and " bar".
            if (key.id == key_id::preceding_text) tested = Region(line_start(b, r.begin()), r.end());
            else if (key.id == key_id::following_text) tested = Region(r.begin(), line_end(b, r.end()));
            const std::u32string text = b->substr(tested);
            // A match must span the whole text, a search any part of it: against "a foo" the
            // pattern "foo" is found by the search but fails as a match.
            const bool found = whole ? boost::regex_match(text, pattern) : boost::regex_search(text, pattern);
            return found != negate;
        });
    }
    }
    return false;
}

}  // namespace

bool vantrel_text_control::query_context(const binding_context_entry& query) {
    // A built-in key is settled here: even when its condition is false, neither the handler nor
    // the base class is asked.
    if (const context_key* key = find_key(query.key)) {
        try {
            return evaluate(*this, *key, query);
        } catch (const std::exception& e) {
            // An error makes the condition false for the negated operators too, so a broken
            // pattern does not enable a binding through not_regex_match.
            const std::string operand = query.operand.is_string() ? query.operand.as_string().str() : std::string();
            LOG << e.what() << " in regular expression " << operand;
            return false;
        }
    }
    static const substring setting_prefix("setting.");
    // The size is tested first so that the prefix can be cut from the key without running past its
    // end. A bare "setting." names no setting and goes on to the handler.
    if (query.key.size() > setting_prefix.size() &&
        substring(query.key.begin(), query.key.begin() + setting_prefix.size()) == setting_prefix) {
        const substring name(query.key.begin() + setting_prefix.size(), query.key.end());
        const SP<settings>& s = view_->viewSettings();
        const value* v = s ? s->get(name) : nullptr;
        // A setting that is absent or not boolean reads as false, so not_equal true holds for it.
        return compare(query, value(v && v->is_bool() && v->as_bool()));
    }
    // If there is a handler its answer is final; the base class is reached only without one.
    if (handler_) return handler_->query_context(this, query);
    return control::query_context(query);
}
