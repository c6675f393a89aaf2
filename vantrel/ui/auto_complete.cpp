/*
 * Gathers completion candidates for the word before the caret, then either inserts one at once or
 * keeps a filtered list open beside the text. run fills three parallel sequences, the rows handed
 * to the source, triggers_ and snippet_contents_, so that one item index finds the same candidate
 * in each. The carets at opening are kept in the view as a named region set, from which
 * still_valid, update_filter and commit read the typed word again. While the list is open,
 * still_valid checks the carets and refilters, and commit passes the chosen item to the
 * insert_completion command. close drops the list and the regions together, so it has to come
 * after commit.
 */
#include "vantrel/ui/auto_complete.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

#include "core/settings.h"
#include "core/utf.h"
#include "px/platform.h"
#include "ui/fuzzy.h"
#include "ui/window_impl.h"
#include "vantrel/text/completion_loader.h"
#include "vantrel/text/snippet_manager.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/auto_complete_source.h"
#include "vantrel/ui/auto_complete_window.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/show_region.h"
#include "vantrel/ui/snippet_insertion.h"

namespace {

constexpr const char* region_key = "auto_complete";
constexpr const char* no_completion_status = "No available completion";
// Buffer words offered while a tab commits need at least this many characters.
constexpr int32_t commit_on_tab_min_word = 4;

// Table selection flags.
constexpr int32_t select_first_flags = select_clear | select_show;                                        // 0x44
constexpr int32_t select_move_flags = select_clear | select_no_animation | select_show;                   // 0x64
constexpr int32_t select_filter_flags = select_clear | select_quiet | select_no_animation | select_show;  // 0x74

// Missing settings, an absent key and a value that is not a boolean all count as false.
bool view_bool(TextBufferView* view, const char* key) {
    const SP<settings>& s = view->viewSettings();
    const value* v = s ? s->get(key) : nullptr;
    return v && v->is_bool() && v->as_bool();
}

// A row whose label is shown and whose match keys come from another text.
fuzzy_candidate keyed_row(const std::string& label, const std::string& key, arena& storage) {
    fuzzy_candidate row;
    // The label is copied because callers pass temporaries, while the row keeps pointing at its
    // text; storage therefore has to live as long as the row.
    row.text = substring(label).copy(storage);
    row.folded = fuzzy_fold_text(key, false, false);
    row.weights = fuzzy_char_weights(key);
    return row;
}

const std::vector<const SnippetRecord*>& sorted_by_trigger_length(std::vector<const SnippetRecord*>& snippets) {
    // Sorts the caller's vector in place. The sort is stable, so snippets with triggers of equal
    // length keep the order in which they were found.
    std::stable_sort(snippets.begin(), snippets.end(), [](const SnippetRecord* x, const SnippetRecord* y) {
        return x->tab_trigger.size() < y->tab_trigger.size();
    });
    return snippets;
}

// Leading bytes that are word separators or hyphens, dropped from a completion file's trigger.
std::string strip_leading_separators(const std::string& trigger, const std::u32string& separators) {
    size_t i = 0;
    while (i < trigger.size()) {
        const unsigned char c = static_cast<unsigned char>(trigger[i]);
        // A byte of 0x80 or above ends the strip, so a multi-byte character is never cut. With '$'
        // as a separator "$-foo" becomes "foo", and a trigger made up of separators alone becomes
        // empty.
        if (c >= 0x80 || (c != '-' && separators.find(char32_t(c)) == std::u32string::npos)) break;
        ++i;
    }
    return trigger.substr(i);
}

}  // namespace

// ---- words

bool is_completion_word_char(char32_t c, const std::u32string& separators) {
    // Tested before the separators, so a hyphen counts even when the separator list contains it.
    if (c == '-') return true;
    if (c == ' ' || c == '\t' || c == '\n') return false;
    return separators.find(c) == std::u32string::npos;
}

Region completion_word_before(TextBuffer* buffer, int64_t p) {
    const std::u32string& separators = buffer->wordSeparators();
    // Walks back over word characters, then forward over hyphens, never past p. In "a --foo" with
    // p at the end, start goes back to 2 and then on to 4, which leaves "foo"; for "a --" the
    // result is an empty region at p.
    int64_t start = p;
    while (start > 0 && is_completion_word_char(buffer->charAt(start - 1), separators)) --start;
    while (start < p && buffer->charAt(start) == '-') ++start;
    return Region(start, p);
}

Region completion_word_around(TextBuffer* buffer, int64_t p) {
    const std::u32string& separators = buffer->wordSeparators();
    Region w = completion_word_before(buffer, p);
    const int64_t size = buffer->size();
    // Only the front is trimmed of hyphens, so with the caret after "foo-" in "foo-bar" the whole
    // of "foo-bar" is returned.
    int64_t end = p;
    while (end < size && is_completion_word_char(buffer->charAt(end), separators)) ++end;
    return Region(w.a, end);
}

std::u32string completion_trigger_head(const std::u32string& trigger, const std::u32string& separators) {
    // With ':' as a separator "::before" gives "::" and "before" gives an empty head. For "--foo"
    // the run first reaches 0, then moves past the two hyphens, so the head is "--".
    size_t run = trigger.size();
    while (run > 0 && is_completion_word_char(trigger[run - 1], separators)) --run;
    while (run < trigger.size() && trigger[run] == '-') ++run;
    return trigger.substr(0, run);
}

// ---- inserting

void apply_completion(const SP<TextBufferView>& view, MetaInfoManager* meta, const std::u32string& trigger,
                      const std::u32string& snippet, const std::u32string& completion) {
    TextBuffer* buffer = view->buffer();
    const std::u32string head = completion_trigger_head(trigger, buffer->wordSeparators());
    // A copy, because the edits below change the view's own selection.
    const RegionSet sel = view->sel();
    // The last caret goes first, so that erasing or inserting there does not shift the offsets of
    // the carets still to be handled.
    for (size_t i = sel.size(); i-- > 0;) {
        const int64_t b = sel[i].b;
        int64_t start = completion_word_before(buffer, b).a;
        const int64_t h = int64_t(head.size());
        // Takes in a head that is already typed, so it is not doubled. For the trigger "::before"
        // and the text "a::be", start is 3 and h is 2; the two characters from 1 match, so start
        // becomes 1 and "::be" is erased. The test start >= h keeps the range inside the buffer.
        if (h > 0 && start >= h && buffer->substr(Region(start - h, start)) == head) start -= h;
        buffer->eraseCharacters(Region(start, b));
        if (snippet.empty()) buffer->insertCharacters(start, completion);
    }
    // Called once, after the typed text is gone at every caret, since one call serves the whole
    // selection.
    if (!snippet.empty()) insertSnippet(view, snippet, SnippetVariables(), meta);
}

// ---- the handler

auto_complete_handler::auto_complete_handler(vantrel_text_control* control, selection_history* history,
                                             SnippetManager* snippets, completion_loader* completions,
                                             vantrel_text_control::handler* handler, void* application_context)
    : control_(control), handler_(handler), view_(control->view()), application_context_(application_context),
      history_(history), snippets_(snippets), completions_(completions) {}

// Closing here also takes the table's plain pointer to this handler away before the handler is
// gone.
auto_complete_handler::~auto_complete_handler() { close(); }

// Zero while nothing is open, which lets the selection and commit methods return early without
// testing table_.
int32_t auto_complete_handler::row_count() const { return source_ ? source_->row_count() : 0; }

int32_t auto_complete_handler::current_row() const { return table_ ? table_->current_row() : -1; }

// Empty once close has erased the regions, so it has to be read before the list is closed.
std::u32string auto_complete_handler::prefix_at_start() {
    TextBuffer* buffer = view_->buffer();
    const RegionSet& starts = named_region_set(view_.get(), region_key);
    if (starts.empty()) return std::u32string();
    return buffer->substr(completion_word_before(buffer, starts[0].b));
}

int32_t auto_complete_handler::run(bool insert_best, int32_t index, int32_t flags) {
    // A list left over from a run whose popup could not be placed goes first.
    close();
    // The flags are stored only after close, which resets disable_auto_insert_.
    bool exact = flags & exact_flag;
    const bool api_only = flags & api_completions_only_flag;
    disable_auto_insert_ = flags & disable_auto_insert_flag;
    TextBufferView* view = view_.get();
    TextBuffer* buffer = view->buffer();
    const std::u32string& separators = buffer->wordSeparators();

    // The word before the first caret.
    const RegionSet sel = view->sel();
    if (sel.empty()) return nothing;
    const int64_t caret = sel[0].b;
    const Region w = completion_word_before(buffer, caret);
    // The scope is taken at the start of the word, not at the caret.
    const std::string scope = buffer->scopeNameAt(w.a).str();

    // A trigger that ends the line before the caret, words or not.
    std::vector<const SnippetRecord*> snippets;
    // A trigger found at the line's end turns on exact, which keeps the handler's entries and the
    // completion files out of the list and skips the weak match test further down.
    if (insert_best && !api_only && snippets_) {
        const std::u32string line = buffer->substr(Region(line_start(buffer, caret), caret));
        snippets_->snippetsForLineEnd(usubstring(line), usubstring(separators), scope, snippets);
        if (!snippets.empty()) exact = true;
    }

    // Nothing typed before a non-word character: the tab key falls back to its default.
    const std::u32string prefix = buffer->substr(w);
    const std::string prefix8 = utf32_to_utf8(usubstring(prefix));
    // Remembered for still_valid: a list opened on an empty word may stay open on one, while a
    // list opened on typed text closes when that text is deleted.
    prefix_was_empty_ = prefix.empty();
    // With an empty prefix the character before the caret can be a word character only if it is a
    // hyphen, as leading hyphens are dropped from the word. So "a --" goes on to look for
    // completions, while "a " returns.
    if (prefix.empty() && insert_best && snippets.empty() &&
        !(caret > 0 && is_completion_word_char(buffer->charAt(caret - 1), separators)))
        return nothing;

    // Every caret must be completing the same word.
    if (!prefix.empty())
        for (size_t i = 1; i < sel.size(); ++i)
            if (buffer->substr(completion_word_before(buffer, sel[i].b)) != prefix) return nothing;

    // Where each caret stood when the list opened.
    const std::u32string word = buffer->substr(completion_word_around(buffer, caret));
    // From here on, each return that leaves no list open has to go through close, or these regions
    // would stay in the view.
    RegionSet& starts = cleared_named_region_set(view, region_key);
    for (const Region& r : sel) starts.add(Region(r.b, r.b));

    // The buffer's words, nearest first, without the one being typed.
    const bool commit_on_tab = view_bool(view, "auto_complete_commit_on_tab");
    // Has to outlive buffer_words, whose entries refer to text stored here.
    arena word_storage(4096);
    std::vector<usubstring> buffer_words;
    buffer->bufferWords(commit_on_tab ? commit_on_tab_min_word : 0, caret, buffer_words, word_storage);
    // Holds the texts that the buffer word loop skips. Snippets, handler entries and completion
    // files add to it but are not checked against it, so two of them may share a trigger.
    std::set<std::u32string> seen;
    // With automatic insertion disabled and no commit on tab, the typed word is left out of the
    // set, so it can still be offered if the buffer has it.
    if (commit_on_tab || !disable_auto_insert_) {
        if (!word.empty()) seen.insert(word);
        if (!prefix.empty()) seen.insert(prefix);
    }

    // Snippets, shortest trigger first.
    if (snippets.empty() && !prefix.empty() && !api_only && snippets_)
        snippets_->snippetsForPrefix(usubstring(prefix), scope, insert_best, snippets);
    sorted_by_trigger_length(snippets);

    // Each row pushed below needs exactly one push to triggers_ and one to snippet_contents_, in
    // the same order; otherwise an item index would pick another candidate's text.
    triggers_.clear();
    snippet_contents_.clear();
    // On the heap because the source takes it over along with the rows, whose texts it stores.
    auto rows_arena = std::make_unique<arena>(4096);
    std::vector<fuzzy_candidate> rows;
    for (const SnippetRecord* s : snippets) {
        const std::string trigger = utf32_to_utf8(s->tab_trigger);
        const std::string label = utf32_to_utf8(s->description.empty() ? s->path : s->description);
        // Only the trigger is matched. The part after the tab, the description or else the path,
        // is drawn as a separate hint by make_row.
        rows.push_back(keyed_row(trigger + "\t" + label, trigger, *rows_arena));
        triggers_.push_back(trigger);
        snippet_contents_.push_back(utf32_to_utf8(s->content));
        seen.insert(std::u32string(s->tab_trigger.begin(), s->tab_trigger.end()));
    }

    // Several snippets for the word under the tab key: let the user choose among them.
    bool force_popup = false;
    bool nonword = false;
    // Two or more snippets turn the tab key into a choice: insert_best is dropped and the other
    // sources are not asked, so the list holds snippets alone.
    if (insert_best && snippets.size() >= 2) {
        insert_best = false;
        force_popup = true;
    } else {
        // The handler's completions.
        int32_t handler_flags = 0;
        if (handler_) {
            std::vector<int64_t> carets;
            for (const Region& r : sel) carets.push_back(r.b);
            std::vector<handler_completion> entries;
            // The handler is asked even when exact is set: its entries are then ignored, but its
            // flags still decide about the buffer's words.
            handler_flags = handler_->query_completions(control_, prefix8, carets, entries);
            if (!exact) {
                for (const handler_completion& e : entries) {
                    // The key ends at the first tab, or is the whole trigger when there is none.
                    // An entry with an empty key is listed, but skipped when the best match is to
                    // be inserted.
                    const std::string key8 = e.trigger.substr(0, e.trigger.find('\t'));
                    const std::u32string key = utf8_to_utf32(key8);
                    if (!key.empty()) seen.insert(key);
                    else if (insert_best) continue;
                    // A trigger such as "::before" has a non-empty head, which sets nonword.
                    // Completion files and buffer words are then left out, and several rows are
                    // shown rather than inserted, unless insert_best is set.
                    if (!completion_trigger_head(key, separators).empty()) nonword = true;
                    rows.push_back(keyed_row(e.completion.empty() ? e.trigger : e.completion, key8, *rows_arena));
                    triggers_.push_back(key8);
                    snippet_contents_.push_back(e.snippet);
                }
            }
        }

        // Completion files.
        if (!nonword && !exact && (!prefix.empty() || !insert_best) && !api_only && completions_ &&
            !(handler_flags & handler_completions_no_files)) {
            // Reached with an empty prefix only when a list was asked for, not when the best match
            // is to be inserted.
            std::vector<completion_loader::entry> entries;
            completions_->query(substring(prefix8), substring(scope), entries);
            for (const completion_loader::entry& e : entries) {
                const std::string trigger = e.trigger.str();
                const std::u32string trigger32 = utf8_to_utf32(e.trigger);
                seen.insert(trigger32);
                if (!completion_trigger_head(trigger32, separators).empty()) nonword = true;
                // The typed prefix never includes separators, so "$foo" is matched as "foo" and
                // shown with "$foo" as its hint. triggers_ keeps the full "$foo", from which
                // apply_completion works out the head to replace.
                const std::string stripped = strip_leading_separators(trigger, separators);
                if (stripped != trigger) rows.push_back(keyed_row(stripped + "\t" + trigger, stripped, *rows_arena));
                else rows.push_back(fuzzy_prepare_candidate(e.trigger, *rows_arena, false));
                triggers_.push_back(trigger);
                // Without contents the trigger itself serves as the snippet, so the entry is not
                // taken for a plain word by update_filter.
                snippet_contents_.push_back(e.contents.empty() ? trigger : e.contents.str());
            }
        }

        // The buffer's words, unless a completion that is no word is on offer.
        if (!nonword && !(handler_flags & handler_completions_no_buffer_words)) {
            for (const usubstring& bw : buffer_words) {
                const std::u32string w32(bw.begin(), bw.end());
                if (seen.count(w32)) continue;
                const std::string w8 = utf32_to_utf8(bw);
                rows.push_back(fuzzy_prepare_candidate(substring(w8), *rows_arena, false));
                triggers_.push_back(w8);
                // An empty entry keeps the lists aligned and marks a plain word, inserted by its
                // text.
                snippet_contents_.emplace_back();
            }
        }
    }

    // The list, its table and its popup.
    source_ = new auto_complete_source(std::move(rows), std::move(rows_arena), "auto_complete", view_);
    source_->score_flags = nonword || exact ? 3 : 7;
    source_->use_filter_labels = true;
    source_->fold_case = false;
    source_->strong_matches_only = true;
    table_ = new table_control(source_, "auto_complete", nullptr, false);
    popup_ = new auto_complete_window(table_, view_, application_context_, w.a);
    control::set_theme_class(popup_.get(), "popup_control");
    table_->select_row(0, select_first_flags);
    table_->fit_width = true;
    navigated_ = false;

    // The rows filtered by what is typed; none left closes the list (with a status message when
    // the user asked for completions).
    const bool ok = update_filter(!insert_best);
    // update_filter also returns false when the only row is already typed in full or the line
    // cancels completion. An empty list is tested first because it alone may give a status
    // message.
    const int32_t count = row_count();
    if (count == 0) {
        if (!exact && !insert_best && !disable_auto_insert_ && NotificationManager::exists())
            NotificationManager::instance()->statusMessage(no_completion_status);
        close();
        return nothing;
    }
    if (!ok) {
        close();
        return nothing;
    }

    // A weak match is not inserted by the tab key.
    const int32_t s0 = source_->row_at(0).score;
    if (insert_best && !exact && !nonword && s0 > 0) {
        close();
        return nothing;
    }

    // Insert at once when the choice is clear.
    if ((count == 1 && !disable_auto_insert_) || insert_best) {
        // Commits before close, because commit reads the rows and the regions that close discards.
        // Nothing is written to the history for an automatic insertion.
        commit(false, index);
        close();
        return inserted;
    }
    // Of several rows the best goes in at once only when it is clearly ahead. With s0 at -90, a
    // second score of -70 gives -210 <= -180 and the list shows, while -50 gives -150 and the best
    // is inserted. The count test comes before row_at(1), and the 64-bit products cannot overflow.
    const bool show = force_popup || count < 2 || s0 >= 0 || 3 * int64_t(source_->row_at(1).score) <= 2 * int64_t(s0) ||
                      disable_auto_insert_ || nonword;
    if (!show) {
        commit(false, -1);
        close();
        return inserted;
    }

    // Otherwise the list shows, and the caret stays in view beside it.
    table_->handler = this;
    popup_->show();
    show_point(view, caret, false, false);
    return shown;
}

bool auto_complete_handler::update_filter(bool use_history) {
    if (!source_ || !table_) return false;
    TextBuffer* buffer = view_->buffer();
    const RegionSet& starts = named_region_set(view_.get(), region_key);
    if (starts.empty()) return false;
    const int64_t c = starts[0].b;
    const std::u32string prefix = buffer->substr(completion_word_before(buffer, c));

    // Typing into a line that cancels completion closes the list.
    if (disable_auto_insert_) {
        const std::u32string line = buffer->substr(lines_cover(buffer, Region(c, c)));
        if (buffer->indentationRules().cancelCompletion(usubstring(line), buffer->scopeAt(c))) return false;
    }

    // The item index is kept, not the row, because filtering reorders the rows. Only a row the
    // user moved to is held on to.
    int32_t keep = -1;
    if (navigated_) {
        const int32_t r = current_row();
        if (r >= 0 && r < row_count()) keep = source_->row_at(r).item;
    }
    const std::string prefix8 = utf32_to_utf8(usubstring(prefix));
    source_->set_filter(substring(prefix8));

    const int32_t kept_row = keep >= 0 ? source_->row_of_item(keep) : -1;
    if (kept_row >= 0 && kept_row < row_count()) {
        table_->select_row(kept_row, select_filter_flags);
    } else {
        // The chosen item was filtered out, or none was chosen. The selection returns to the
        // history's preferred row or to the top one, and a later commit is not remembered unless
        // the user moves again.
        navigated_ = false;
        const int32_t r = history_ && use_history ? source_->preferred_row(*history_) : 0;
        table_->select_row(r, select_filter_flags);
    }

    const int32_t count = row_count();
    if (count == 0) return false;
    if (count == 1) {
        const size_t item = size_t(source_->row_at(0).item);
        // Offering "foo" alone when "foo" is typed would change nothing, so the list closes. A
        // snippet triggered by "foo" stays, as it inserts other text.
        if (triggers_[item] == prefix8 && snippet_contents_[item].empty()) return false;
    }
    // During run the popup is not up yet, so nothing is shown before the choice between inserting
    // and listing is made.
    if (is_visible()) reshow();
    return true;
}

void auto_complete_handler::commit(bool remember, int32_t row) {
    const int32_t count = row_count();
    if (count == 0) return;
    if (row < 0) row = current_row();
    else row %= count;
    // A given row wraps, so 5 in a list of 3 means row 2. This test is for the selected row, which
    // may be -1.
    if (row < 0 || row >= count) return;
    const size_t item = size_t(source_->row_at(row).item);
    // The texts are copied, so they stay valid if the command's edit leads to the list being
    // closed.
    const std::string completion = source_->item(int32_t(item)).text.str();
    const std::string snippet = snippet_contents_[item];
    const std::string trigger = triggers_[item];
    // Read before the command runs, since the insertion replaces the word that the history uses as
    // its key.
    const std::string prefix = utf32_to_utf8(usubstring(prefix_at_start()));
    if (!prefix.empty() && history_ && remember && navigated_) history_->remember(prefix, completion);
    command* insert = control_->find_command("insert_completion");
    const value args(
        value::object_t{{"trigger", value(trigger)}, {"snippet", value(snippet)}, {"completion", value(completion)}});
    // If the command is not found or not enabled for these arguments, nothing is inserted.
    if (insert && insert->is_enabled(args)) insert->run(args);
}

void auto_complete_handler::close() {
    // Cleared first, so that a table still referenced elsewhere cannot call back into this
    // handler. The whole method can be called again with nothing open.
    if (table_) table_->handler = nullptr;
    // Hidden before it goes, so that its window lets go of it.
    if (popup_) popup_->close();
    popup_ = nullptr;
    table_ = nullptr;
    source_ = nullptr;
    view_->selection()->mutableNamedRegions().erase(view_->buffer()->regionName(region_key));
    navigated_ = false;
    disable_auto_insert_ = false;
    triggers_.clear();
    snippet_contents_.clear();
}

bool auto_complete_handler::still_valid() {
    if (!source_) return true;
    TextBuffer* buffer = view_->buffer();
    const RegionSet& starts = named_region_set(view_.get(), region_key);
    const RegionSet& sel = view_->sel();
    // Regions and carets are paired by index below, so a caret added or removed closes the list.
    if (starts.size() != sel.size() || starts.empty()) return false;
    const std::u32string prefix0 = buffer->substr(completion_word_before(buffer, starts[0].b));
    for (size_t i = 0; i < starts.size(); ++i) {
        const Region w = completion_word_before(buffer, starts[i].b);
        // Both ends of each selection have to stay within the word that ends at its stored
        // position, so moving the caret out of the word closes the list.
        if (!w.contains(sel[i].a) || !w.contains(sel[i].b)) return false;
        if (w.empty() && !prefix_was_empty_) return false;
        if (buffer->substr(w) != prefix0) return false;
    }
    // The last check also has an effect: it refilters the rows and places the visible popup again.
    return update_filter(true);
}

filter_source* auto_complete_handler::source() const { return source_.get(); }

bool auto_complete_handler::is_visible() const { return popup_ && popup_->is_shown(); }

bool auto_complete_handler::reshow() { return popup_ && popup_->show(); }

rect auto_complete_handler::popup_rect() const {
    if (is_visible()) {
        const vec2 origin = px_window_screen_origin(popup_->popup_window_impl()->platform_window());
        return rect{origin.x, origin.y, origin.x + popup_->frame.width(), origin.y + popup_->frame.height()};
    }
    // The edges are the wrong way round, left above right and top below bottom in value order, so
    // no point lies inside and a union with another rectangle yields that other one.
    const double far = std::numeric_limits<double>::max();
    return rect{far, far, -far, -far};
}

void auto_complete_handler::select_next() {
    const int32_t count = row_count();
    if (count == 0) return;
    const int32_t r = current_row();
    // Wraps from the last row to the first; with no selection it starts at row 0.
    table_->select_row(r < 0 || r + 1 >= count ? 0 : r + 1, select_move_flags);
    // Makes update_filter hold on to this item while typing goes on, and lets commit remember the
    // choice.
    navigated_ = true;
}

void auto_complete_handler::select_previous() {
    const int32_t count = row_count();
    if (count == 0) return;
    const int32_t r = current_row();
    // With 3 rows, both row 0 and no selection lead to row 2.
    table_->select_row(r <= 0 ? count - 1 : r - 1, select_move_flags);
    navigated_ = true;
}

bool auto_complete_handler::first_row_selected() const { return table_ && current_row() == 0; }

bool auto_complete_handler::last_row_selected() const {
    return table_ && row_count() > 0 && current_row() == row_count() - 1;
}

bool auto_complete_handler::primed() const { return table_ && current_row() >= 0; }

bool auto_complete_handler::row_event(int32_t, const px_event& event) {
    // Zero clicks marks the release, so a press does not commit.
    if (event.type != px_event_button || event.button.clicks != 0 || event.button.button != px_button_left)
        return false;
    control_->commit_auto_complete();
    return true;
}
