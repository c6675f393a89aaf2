/*
 * Carries out the find and replace commands on the view attached to a find_state. The next, all
 * and replace bodies take their text from the state after syncing it with the find clipboard, and
 * stop if it is empty. The find-under and slurp bodies go the other way: they take text from the
 * selection and write it, with matching options, into the state. Options must be set before
 * search_flags() is read, since the flags are how they reach the search. A body that gets as far
 * as its text also records it in the state.
 */
#include "quillet_text/find_commands.h"

#include "core/stream_source.h"
#include "quillet_text/find_state.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/caret_moves.h"
#include "vantrel/ui/find_in_view.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/show_region.h"

namespace {

void status(const char* text) {
    if (NotificationManager* n = NotificationManager::instance()) n->statusMessage(text);
}

// The last selection region, or the word at a caret (expanded); empty when there is neither.
Region source_region(TextBufferView* view, bool& expanded) {
    expanded = false;
    const RegionSet& sel = view->sel();
    if (sel.empty()) return Region();
    const Region last = sel[sel.size() - 1];
    if (!last.empty()) return last;
    // Set even if there is no word at the caret, so callers test the region for empty before they
    // use this.
    expanded = true;
    return word_region_at(view, last.a);
}

// Without a visible panel the view keeps the flag it had.
void set_match_flag(find_state& state, bool found) {
    if (state.panel_visible()) state.view()->find_highlight = found;
}

// Takes the text for the find-under commands into the effective options; false without one.
bool take_under_text(find_state& state, std::u32string& text) {
    bool expanded = false;
    const Region r = source_region(state.view().get(), expanded);
    if (r.empty()) return false;
    text = state.view()->buffer()->substr(r);
    // Ends when this function returns, before the callers read search_flags().
    change_batch batch;
    find_options& o = state.effective();
    o.regex.set(false, batch);
    o.in_selection.set(false, batch);
    // A caret in "cat" looks for the whole word and passes over "concat"; a selected "cat" is
    // found inside it too.
    o.whole_word.set(expanded, batch);
    o.reverse.set(false, batch);
    state.set_find_text(text, batch);
    return true;
}

}  // namespace

void find_next_body(find_state& state, bool backward) {
    if (!state.view()) return;
    state.sync_from_find_clipboard();
    const std::u32string text = state.find_text().get();
    if (text.empty()) return;
    uint32_t flags = state.search_flags();
    // Flips the direction instead of setting it: with the reverse option on, find_prev searches
    // forward.
    if (backward) flags ^= find_reverse;
    const bool found = find_and_select(state.view(), state.search_area(), text, flags);
    set_match_flag(state, found);
    // Reached whether or not there was a match, so a failed search is recorded as well.
    state.record_find_text();
}

void find_all_body(find_state& state) {
    if (!state.view()) return;
    state.sync_from_find_clipboard();
    const std::u32string text = state.find_text().get();
    if (text.empty()) return;
    find_all_and_select(state.view(), state.search_area(), text, state.search_flags());
    state.record_find_text();
}

void replace_all_body(find_state& state) {
    if (!state.view()) return;
    state.sync_from_find_clipboard();
    const std::u32string text = state.find_text().get();
    if (text.empty()) return;
    // Done before the replacing, as the highlights belong to the text that is about to change.
    state.clear_highlights();
    replace_all(state.view(), state.search_area(), text, state.replace_text().get(), state.search_flags());
    state.record_find_text();
    state.record_replace_text();
}

void replace_next_body(find_state& state) {
    if (!state.view()) return;
    state.sync_from_find_clipboard();
    const std::u32string text = state.find_text().get();
    if (text.empty()) return;
    replace_next(state.view(), state.search_area(), text, state.replace_text().get(), state.search_flags());
    state.record_find_text();
    state.record_replace_text();
}

void find_under_body(find_state& state, bool backward) {
    if (!state.view()) return;
    std::u32string text;
    if (!take_under_text(state, text)) return;
    uint32_t flags = state.search_flags();
    if (backward) flags ^= find_reverse;
    const bool found = find_and_select(state.view(), RegionSet(), text, flags);
    set_match_flag(state, found);
    state.record_find_text();
}

void find_all_under_body(find_state& state) {
    if (!state.view()) return;
    std::u32string text;
    if (!take_under_text(state, text)) return;
    const bool found = find_all_and_select(state.view(), RegionSet(), text, state.search_flags());
    set_match_flag(state, found);
    state.record_find_text();
}

// With a caret in the selection, a call without skip only turns carets into words and takes the
// text; the next call, finding nothing left to expand, looks for another occurrence. With skip the
// search follows at once.
void find_under_expand_body(find_state& state, bool skip) {
    TextBufferView* view = state.view().get();
    if (!view) return;
    TextBuffer* buffer = view->buffer();
    bool expanded = false;
    for (const Region& r : view->sel())
        if (r.empty()) {
            expanded = true;
            break;
        }
    if (expanded) expand_to_words(view);
    const RegionSet& sel = view->sel();
    if (sel.empty()) return;
    // A copy, because the selection is replaced below while skip still needs this region.
    const Region old_last = sel[sel.size() - 1];
    if (old_last.empty()) return;
    const std::u32string text = buffer->substr(old_last);
    {
        change_batch batch;
        find_options& o = state.effective();
        // A run of repeated expansions keeps the word rule its first step chose.
        if (buffer->lastCommand().first != "find_under_expand") o.whole_word.set(expanded, batch);
        o.regex.set(false, batch);
        o.in_selection.set(false, batch);
        o.reverse.set(false, batch);
        o.select_text.set(true, batch);
        state.set_find_text(text, batch);
    }
    if (!expanded || skip) {
        const uint32_t flags = state.search_flags();
        const find_pattern p = build_find_pattern(text, false, flags & find_case_sensitive, flags & find_whole_word);
        RegionSet working = view->sel();
        const RegionSet before = working;
        bool found = false;
        // Tries the regions from the last back, each from one past its start. In "ab ab ab" with
        // [0,2) and [3,5) selected, the search from 4 finds [6,8) and adds it. Once all three are
        // selected each search ends on a covered match, so nothing is added, yet found is true.
        for (size_t i = before.size(); i-- > 0;) {
            const Region& r = before[i];
            // Wraps to the start whatever the wrap option says.
            Region match = buffer->find(usubstring(p.expression), p.search_flags, r.begin() + 1);
            if (match.a < 0) match = buffer->find(usubstring(p.expression), p.search_flags, 0);
            if (match.a < 0) continue;
            found = true;
            // Already selected, so the region before this one gets its turn.
            if (working.covers(match)) continue;
            working.add(match);
            show_region(view, match, false);
            break;
        }
        set_match_flag(state, found);
        // In the example above, skip adds [6,8) and takes out [3,5), leaving [0,2) and [6,8).
        if (skip) working.subtract(old_last);
        view->mutableSel() = working;
    }
    state.record_find_text();
}

void slurp_find_string_body(find_state& state) {
    if (!state.view()) return;
    bool expanded = false;
    const Region r = source_region(state.view().get(), expanded);
    if (r.empty()) return;
    {
        // The braces end this batch before the text is recorded. Unlike take_under_text,
        // in_selection stays as it was, as no search is run here.
        change_batch batch;
        find_options& o = state.effective();
        o.regex.set(false, batch);
        o.whole_word.set(expanded, batch);
        o.reverse.set(false, batch);
        state.set_find_text(state.view()->buffer()->substr(r), batch);
    }
    state.record_find_text();
    status("Copied find string from buffer");
}

// Sets only the replace text; the search options stay untouched, and expanded is there just for
// the call.
void slurp_replace_string_body(find_state& state) {
    if (!state.view()) return;
    bool expanded = false;
    const Region r = source_region(state.view().get(), expanded);
    if (r.empty()) return;
    state.set_replace_text(state.view()->buffer()->substr(r));
    state.record_replace_text();
    status("Copied replace string from buffer");
}
