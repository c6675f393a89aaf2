/*
 * Turns the active sheet's view and buffer into short button texts and signals when one may have
 * changed. set_sheet drops the old listeners, lets the subclass attach its own if the sheet has a
 * text view, and then notifies. Nothing is cached: a notification carries no value, and the
 * listener asks for the text again, which is empty without a view. setting_stream_source and
 * stream_map2 follow the same pattern to join a text with a boolean setting.
 */
#include "quillet_text/status_bar_element.h"

#include <utility>

#include "core/path.h"
#include "core/settings.h"
#include "core/value.h"
#include "quillet_text/sheet.h"
#include "vantrel/text/encodings.h"
#include "vantrel/text/line_endings.h"
#include "vantrel/text/region.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/token_storage.h"

view_status_bar_element::~view_status_bar_element() { detach(); }

// Looked up on each call, because a sheet can get a new view while it stays the same sheet.
TextBufferView* view_status_bar_element::view() const { return sheet_text_view(sheet_.get()); }

TextBuffer* view_status_bar_element::buffer() const {
    TextBufferView* v = view();
    return v ? v->buffer() : nullptr;
}

// One call per object removes whatever attach registered under this, so a subclass needs no detach
// of its own as long as it uses that key on the view or its buffer.
void view_status_bar_element::detach() {
    if (attached_view_) attached_view_->removeListener(this);
    if (attached_buffer_) attached_buffer_->removeListener(this);
    attached_view_ = nullptr;
    attached_buffer_ = nullptr;
}

void view_status_bar_element::set_sheet(sheet* s) {
    // The view is compared too: the same sheet with a new view must be attached again.
    if (s == sheet_.get() && view() == attached_view_.get()) return;
    detach();
    sheet_ = SP<sheet>(s);
    if (TextBufferView* v = view()) {
        attached_view_ = SP<TextBufferView>(v);
        attached_buffer_ = SP<TextBuffer>(v->buffer());
        attach(v);
    }
    // Sent without a view as well, so that listeners pick up the now empty text.
    notify();
}

std::string spell_check_element::text() const {
    TextBuffer* b = buffer();
    // No spell checker gives an empty text, whereas a checker that finds nothing gives "0
    // misspelled words".
    if (!b || !b->storage().spellChecker()) return std::string();
    RegionSet words;
    b->misspeltRegions(words);
    const size_t n = words.size();
    return std::to_string(n) + (n == 1 ? " misspelled word" : " misspelled words");
}

void spell_check_element::attach(TextBufferView* v) {
    v->buffer()->addModifiedListener(this, notifier());
    v->buffer()->addStatusListener(this, notifier());
    v->addRedrawListener(this, notifier());
}

std::string encoding_element::text() const {
    TextBuffer* b = buffer();
    if (!b) return std::string();
    int32_t index = static_cast<int32_t>(b->encoding());
    // The buffer's own encoding comes first, then the storage's default. That may be undefined
    // too, hence the second test, which ends at UTF-8.
    if (index == encoding_undefined) index = static_cast<int32_t>(b->storage().defaultEncoding());
    if (index == encoding_undefined) index = encoding_utf8;
    return encoding_name(index);
}

void encoding_element::attach(TextBufferView* v) { v->buffer()->addStatusListener(this, notifier()); }

std::string line_ending_element::text() const {
    TextBuffer* b = buffer();
    return b ? std::string(line_ending_name(static_cast<int32_t>(b->lineEnding()))) : std::string();
}

void line_ending_element::attach(TextBufferView* v) { v->buffer()->addStatusListener(this, notifier()); }

std::string indentation_element::text() const {
    TextBuffer* b = buffer();
    if (!b) return std::string();
    // Reads "Spaces: 4" or "Tab Size: 4".
    return (b->translateTabsToSpaces() ? "Spaces: " : "Tab Size: ") + std::to_string(b->tabSize());
}

void indentation_element::attach(TextBufferView* v) { v->addRedrawListener(this, notifier()); }

std::string syntax_element::text() const {
    TextBufferView* v = view();
    if (!v) return std::string();
    // The view's "syntax" setting names the syntax file; the style follows it once applied.
    std::string path = v->style().layout.syntax;
    // A string in the view's settings wins over the style's path; a missing or non-string value
    // leaves the style's.
    const value* set = v->viewSettings() ? v->viewSettings()->get("syntax") : nullptr;
    if (set && set->is_string()) path = set->as_string();
    if (path.empty()) return std::string();
    // Without a manager the file name without folder and extension has to do.
    return manager_ ? manager_->nameForPath(path) : path_stem(path_filename(path)).str();
}

void syntax_element::attach(TextBufferView* v) { v->addRedrawListener(this, notifier()); }

setting_stream_source::setting_stream_source(SP<settings> s, std::string key, bool default_value)
    : settings_(std::move(s)), key_(std::move(key)), default_(default_value) {
    // The observer is not tied to key_, so a change to another setting may notify too; listeners
    // just read the same value again. Without settings there are no notifications and current()
    // stays at the default.
    if (settings_) settings_->add_observer(this, [this] { notify(); });
}

setting_stream_source::~setting_stream_source() {
    if (settings_) settings_->remove_observers(this);
}

bool setting_stream_source::current() const {
    const value* v = settings_ ? settings_->get(key_) : nullptr;
    return v && v->is_bool() ? v->as_bool() : default_;
}

// One listener serves both sources, so a change in either is passed on. Both pointers are borrowed
// and must stay valid for as long as current() may be called.
stream_map2::stream_map2(string_source* text, setting_stream_source* flag, function fn)
    : text_(text), flag_(flag), fn_(std::move(fn)) {
    listener_.set_callback([this] { notify(); });
    text_->add_listener(&listener_);
    flag_->add_listener(&listener_);
}

stream_map2::~stream_map2() = default;

std::string stream_map2::current() const { return fn_(text_->current(), flag_->current()); }

// The empty text is what makes the status bar take the button out of its grid.
std::string text_while_flag(const std::string& text, bool flag) { return flag ? text : std::string(); }
