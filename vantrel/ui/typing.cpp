// What the text control does with typed characters, pending keys, focus changes and the input
// method's composition.
#include <algorithm>
#include <string>

#include "core/clock.h"
#include "core/command.h"
#include "core/inline_buffer.h"
#include "core/settings.h"
#include "core/ui_post.h"
#include "core/utf.h"
#include "px/clipboard.h"
#include "px/event.h"
#include "vantrel/text/named_regions.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/auto_complete.h"
#include "vantrel/ui/caret_moves.h"
#include "vantrel/ui/clipboard_commands.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

constexpr const char* composition_key = "input_client";
// Drawn by the region painter as the composition's underline.
constexpr int32_t composition_flags = 96;

bool setting_true(const SP<settings>& s, const char* key) {
    const value* v = s ? s->get(key) : nullptr;
    return v && v->is_bool() && v->as_bool();
}

// Shared by on_key and key_sequence_begin, so that single keys and key sequences are refused under
// the same conditions.
bool typing_refused(TextBufferView* view) {
    TextBuffer* b = view->buffer();
    return b->readOnly() || b->isLoading() || setting_true(view->viewSettings(), "command_mode");
}

// Gives the composition's entry in the view's named regions, or null when no composition is going
// on. The pointer leads into the map, so it must not be used after remove_composition has erased
// the entry.
NamedRegions* composition(TextBufferView* view) {
    NamedRegionMap& map = view->selection()->mutableNamedRegions();
    auto it = map.find(view->buffer()->regionName(composition_key));
    return it == map.end() ? nullptr : &it->second;
}

void remove_composition(TextBufferView* view) {
    view->selection()->mutableNamedRegions().erase(view->buffer()->regionName(composition_key));
}

// The regions must not be the view's own selection, because that is cleared before they are
// copied.
void replace_selection(TextBufferView* view, const RegionSet& regions) {
    RegionSet& sel = view->mutableSel();
    sel.clear();
    for (const Region& r : regions) sel.add(r);
}

const value* setting(const SP<settings>& s, const char* key) { return s ? s->get(key) : nullptr; }

// A value of the wrong type counts as missing and gives the fallback, so a string "false" does not
// switch off a setting that defaults to true.
bool bool_setting(const SP<settings>& s, const char* key, bool fallback) {
    const value* v = setting(s, key);
    return v && v->is_bool() ? v->as_bool() : fallback;
}

// Integers and doubles are both accepted, so 50 and 50.0 mean the same in a settings file.
double number_setting(const SP<settings>& s, const char* key, double fallback) {
    const value* v = setting(s, key);
    if (v && v->is_int()) return double(v->as_int());
    if (v && v->is_double()) return v->as_double();
    return fallback;
}

// Whether one of "auto_complete_triggers" lists the typed character and applies at the caret.
bool completion_triggered(const SP<settings>& s, const std::string& typed, TextBuffer* b, int64_t caret) {
    const value* triggers = setting(s, "auto_complete_triggers");
    if (!triggers || !triggers->is_array()) return false;
    for (const value& entry : triggers->as_array()) {
        if (!entry.is_object()) continue;
        const value* characters = nullptr;
        if (!entry.get_member("characters", characters) || !characters->is_string()) continue;
        // The whole character, so that a character sharing only its first byte does not count.
        if (characters->as_string().find(typed) == std::string::npos) continue;
        const value* selector = nullptr;
        // An entry without a selector applies everywhere. One whose selector does not match, or is
        // not a string, is passed over, and a later entry may still apply.
        if (!entry.get_member("selector", selector)) return true;
        if (selector->is_string() && b->matchSelector(caret, selector->as_string()) > 0) return true;
    }
    return false;
}

}  // namespace

// After a typed character: opens the list once typing has paused, when the character ends a
// word in a scope that completes, or when a trigger lists it.
void vantrel_text_control::schedule_auto_complete(const std::string& typed) {
    TextBufferView* view = view_.get();
    TextBuffer* b = view->buffer();
    const SP<settings>& s = view->viewSettings();
    if (!bool_setting(s, "auto_complete", true) || isAutoCompleteVisible()) return;
    // A buffer exactly as large as the limit is already too large.
    if (double(b->size()) >= number_setting(s, "auto_complete_size_limit", 1048576.0)) return;
    // The delay is kept within 10 to 1000: a setting of 5 waits 10, one of 5000 waits 1000.
    const double delay = std::clamp(number_setting(s, "auto_complete_delay", 50.0), 10.0, 1000.0);
    const RegionSet& sel = view->sel();
    if (sel.empty()) return;
    // With several carets, the last region alone decides whether the list opens.
    const int64_t caret = sel[sel.size() - 1].b;

    const std::u32string& separators = b->wordSeparators();
    // Taking element 0 needs a non-empty text; on_key passes the encoding of exactly one
    // character.
    const char32_t c = utf8_to_utf32(substring(typed))[0];
    // Separators, tabs, spaces and digits do not open the list by themselves, but a trigger
    // listing them still can.
    bool ok = separators.find(c) == std::u32string::npos && c != '\t' && c != ' ' && !(c >= '0' && c <= '9');
    if (ok) {
        const value* selector = setting(s, "auto_complete_selector");
        const std::string selector_text =
            selector && selector->is_string() ? selector->as_string().str() : std::string();
        // Zero stands for the end of the text. The caret has to be at the end of a word: with "fo"
        // typed before "o" the next character is a letter and the test fails, while at the end of
        // the text or before a space it passes.
        const char32_t next = caret < b->size() ? b->charAt(caret) : 0;
        ok = b->matchSelector(caret, selector_text) > 0 && (next == 0 || next == '\t' || next == '\n' || next == ' ' ||
                                                            separators.find(next) != std::u32string::npos);
    }
    // A tab that commits would jump to the next snippet field instead.
    if (ok && bool_setting(s, "auto_complete_commit_on_tab", false) &&
        !bool_setting(s, "auto_complete_with_fields", false) && has_next_field(view))
        ok = false;
    // The triggers are a second chance: they are consulted only when the ordinary test fails, and
    // can overrule each of its reasons, including the one about snippet fields.
    if (!ok && !completion_triggered(s, typed, b, caret)) return;

    // The count is taken now and compared when the posted function runs, so of several quick
    // keystrokes only the last one's check can open the list. The captured reference keeps the
    // control alive until then.
    const int32_t edits = b->editCount();
    SP<vantrel_text_control> hold(this);
    px_post_function(
        [hold, edits] {
            // More typing since, or the focus gone: this check is stale.
            if (hold->buffer()->editCount() != edits || !::control::is_focused(hold.get())) return;
            // The flag marks the list as opened by typing; on_key later asks for it to choose
            // between hiding the list and committing its row.
            hold->show_auto_complete(auto_complete_handler::disable_auto_insert_flag);
        },
        int32_t(delay));
}

// Returns true only for events it has used up. Pointer moves are passed to the folding code and
// still reported as unhandled.
bool vantrel_text_control::on_key(const px_event& event) {
    if (event.type == px_event_move) {
        fold_pointer_moved(event);
        return false;
    }
    if (event.type == px_event_selection_copy || event.type == px_event_selection_paste) {
        // Both references are held so that control and view last until the edit has been ended,
        // whatever the clipboard commands set off.
        SP<vantrel_text_control> hold(this);
        const SP<TextBufferView> view = view_;
        TextBuffer* b = view->buffer();
        b->beginEdit("");
        if (event.type == px_event_selection_copy) copy_to_clipboard(view, px_clipboard_selection);
        else paste_from_clipboard(this, view->mutableSel(), px_clipboard_selection, false, is_multi_line());
        b->endEdit(false);
        return true;
    }
    if (event.type != px_event_character) return false;
    TextBufferView* view = view_.get();
    if (typing_refused(view)) return false;
    // Room for the four bytes of the longest UTF-8 sequence and the terminating zero.
    char utf8[5];
    if (!utf8_encode_cstr(uint32_t(event.character.code_point), utf8)) return false;
    const unsigned char ch = static_cast<unsigned char>(utf8[0]);
    // Control characters other than tab are left to others, line breaks among them. Testing the
    // first byte is enough, since the bytes of a multi-byte character are all 128 or above.
    if (ch < 32 && ch != 9) return false;

    const SP<TextBufferView> hold = view_;
    TextBuffer* b = view->buffer();
    const value args(value::object_t{{"characters", value(std::string(utf8))}});
    inline_buffer text_buffer;
    // The edit is named with a full command including its arguments, for example insert with the
    // characters "a". That is the form the undo commands parse to build a caption or to repeat an
    // edit.
    b->beginEdit(format_command(view->overwrite ? "overwrite" : "insert", args, text_buffer));
    {
        // No endEdit follows, as the guard closes the edit when the block ends. The block has to
        // end before schedule_auto_complete, which records the edit count: a count taken inside an
        // open edit could be out of date by the time it is compared.
        edit_guard guard(b, true);
        // A hyphen leaves the list open even where it is a word separator.
        if (isAutoCompleteVisible() && ch != '-') {
            const std::u32string& separators = b->wordSeparators();
            const char32_t typed = char32_t(event.character.code_point);
            if (separators.find(typed) != std::u32string::npos || ch == ' ' || ch == '\t') {
                // A list that opened while typing only goes away; one asked for takes its row.
                if (auto_complete_->disable_auto_insert()) hide_auto_complete();
                else commit_auto_complete();
            }
        }
        const std::u32string typed = utf8_to_utf32(substring(utf8));
        if (view->overwrite) overwrite_at_selection(hold, typed);
        else insert_at_selection(hold, typed);
    }
    control::invalidate(this);
    schedule_auto_complete(utf8);
    return true;
}

// Opens a sequence of pending keys, which key_sequence_commit or key_sequence_abort has to close.
// When typing is refused nothing is marked, and the false return tells the caller that no sequence
// was begun.
bool vantrel_text_control::key_sequence_begin() {
    if (typing_refused(view_.get())) return false;
    buffer()->markPendingInput();
    return true;
}

bool vantrel_text_control::key_sequence_commit() {
    buffer()->acceptPendingInput();
    return true;
}

bool vantrel_text_control::key_sequence_abort() {
    buffer()->cancelPendingInput();
    control::invalidate(this);
    return true;
}

void vantrel_text_control::focus_gained() {
    control::invalidate(this);
    if (minimap) control::invalidate(minimap);
    view_->activate();
    if (handler_) handler_->focus_gained(this);
    // Restarting the blink time makes the caret's cycle begin at the moment the focus arrives.
    caret_blink_start_ = now_seconds();
    refresh_carets();
}

void vantrel_text_control::focus_lost() {
    unmark_text();
    control::invalidate(this);
    if (minimap) control::invalidate(minimap);
    hide_auto_complete();
    // Only a popup with the lowest flag bit set is closed along with the focus; others stay.
    if (popup_flags_ & 1) hide_popup();
    if (handler_) handler_->focus_lost(this);
    refresh_carets();
}

// ---- input method client

bool vantrel_text_control::has_marked_text() { return composition(view_.get()) != nullptr; }

// With several carets the last marked region is reported. begin() and end() put its ends in order,
// so a is not above b; -1 for both means there is no composition.
void vantrel_text_control::marked_range(int64_t& a, int64_t& b) {
    const NamedRegions* marked = composition(view_.get());
    if (!marked || marked->regions.empty()) {
        a = b = -1;
        return;
    }
    const Region& last = marked->regions[marked->regions.size() - 1];
    a = last.begin();
    b = last.end();
}

void vantrel_text_control::unmark_text() {
    TextBufferView* view = view_.get();
    const NamedRegions* marked = composition(view);
    if (!marked) return;
    const SP<TextBufferView> hold = view_;
    TextBuffer* b = view->buffer();
    b->beginEdit("");
    edit_guard guard(b);
    // The marked regions become the selection so that delete_selection acts on them. They have to
    // be read before remove_composition destroys the entry that marked points into.
    replace_selection(view, marked->regions);
    delete_selection(hold);
    remove_composition(view);
}

// Like marked_range this reports the last region with its ends in order, and -1 twice for an empty
// selection.
void vantrel_text_control::selected_range(int64_t& a, int64_t& b) {
    const RegionSet& sel = view_->sel();
    if (sel.empty()) {
        a = b = -1;
        return;
    }
    a = sel[sel.size() - 1].begin();
    b = sel[sel.size() - 1].end();
}

void vantrel_text_control::insert_text(const std::string& text, int64_t a, int64_t b) {
    const SP<TextBufferView> hold = view_;
    TextBuffer* buf = hold->buffer();
    buf->beginEdit("");
    edit_guard guard(buf);
    replace_region(hold, Region(a, b), utf8_to_utf32(substring(text)));
}

// Puts the new composition text in place of the previous one, or of the selection when a
// composition is just starting, at each caret. An empty text ends the composition.
void vantrel_text_control::set_marked_text(const std::string& text, int64_t s, int64_t e) {
    const SP<TextBufferView> hold = view_;
    TextBufferView* view = hold.get();
    TextBuffer* b = view->buffer();
    const std::u32string marked_text = utf8_to_utf32(substring(text));
    b->beginEdit("");
    edit_guard guard(b);
    if (const NamedRegions* marked = composition(view)) replace_selection(view, marked->regions);
    // Going backwards keeps the offsets of the regions still to come valid. The index is tested
    // again on each round because a replacement may leave the selection with fewer regions.
    for (size_t i = view->sel().size(); i-- > 0;)
        if (i < view->sel().size()) replace_region(hold, view->sel()[i], marked_text);
    if (marked_text.empty()) {
        remove_composition(view);
        return;
    }
    NamedRegions& set = view->selection()->mutableNamedRegions()[b->regionName(composition_key)];
    // This relies on replace_region leaving the inserted text selected. The copy is made before
    // the selection is narrowed below, so the underline covers the whole composition while the
    // caret sits inside it.
    set.regions = view->sel();
    set.regions.countChanges(1);
    set.scope = InternedString();
    set.flags = composition_flags;
    // The caret or selection inside the composition, as the input method places it.
    const int64_t length = int64_t(marked_text.size());
    // The offsets count from the start of the composition and are forced into it, with to never
    // before from. For a length of 4, s = 2 and e = 9 give 2 and 4, while e = 1 gives 2 and 2; in
    // a region starting at 10 the first case selects 12-14.
    const int64_t from = std::clamp<int64_t>(s, 0, length), to = std::clamp<int64_t>(e, from, length);
    RegionSet& sel = view->mutableSel();
    for (size_t i = 0; i < sel.size(); ++i) {
        const int64_t start = sel[i].begin();
        sel.set(i, Region(start + from, start + to));
    }
}

std::string vantrel_text_control::text_in_range(int64_t a, int64_t b) {
    return utf32_to_utf8(buffer()->substr(Region(a, b)));
}

// Takes a point in window coordinates, while textAtPoint expects one relative to the text area.
int64_t vantrel_text_control::offset_at_point(vec2 window_point) {
    const vec2 origin = text_area_origin();
    return view_->textAtPoint(vec2{window_point.x - origin.x, window_point.y - origin.y});
}

// Returns a rectangle without extent, one line height below the caret's position. An unzoomed
// layout position of (40, 100), an origin of (10, 20) and a line height of 16 give the point (50,
// 136).
rect vantrel_text_control::caret_rect(int64_t offset) {
    const vec2 layout = view_->unscaleByZoom(view_->textToLayout(offset));
    const vec2 origin = text_area_origin();
    const double x = layout.x + origin.x, y = layout.y + origin.y + view_->lineHeight();
    return rect{x, y, x, y};
}

void vantrel_text_control::composition_font(std::string& face, double& size) {
    const SP<settings>& s = view_->viewSettings();
    const value* f = s ? s->get("font_face") : nullptr;
    face = f && f->is_string() ? f->as_string().str() : std::string("Courier New");
    const value* z = s ? s->get("font_size") : nullptr;
    // An integer size is tried first, then a double; anything else gives 10.
    size = z && z->is_int() ? double(z->as_int()) : z && z->is_double() ? z->as_double() : 10.0;
}
