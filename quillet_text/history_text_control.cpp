#include "quillet_text/history_text_control.h"

#include <algorithm>
#include <cstring>

#include "core/arena.h"
#include "core/settings.h"
#include "core/utf.h"
#include "px/event.h"
#include "px/keys.h"
#include "quillet_text/text_line_control.h"
#include "ui/button.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

constexpr size_t dropdown_entries = 8;

const char* copy_text(arena& texts, const std::string& s) {
    char* out = static_cast<char*>(texts.alloc(s.size() + 1));
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

bool unmodified(const px_event& event) {
    return (event.key.modifiers & (px_mod_shift | px_mod_ctrl | px_mod_alt | px_mod_super)) == 0;
}

}  // namespace

history_text_control::history_text_control(history_list* history, const panel_text_environment& text, bool multi_line)
    : history_(history) {
    field_ = create_widget_control(*text.environment, text.canvas, text.services, multi_line);
    dropdown_ = new button_control;
    control::set_theme_class(dropdown_.get(), "dropdown_button_control");
    dropdown_->set_on_click([this] { show_dropdown(); });
    row_ = make_text_line_with_accessory(field_, dropdown_.get());
    control::add_child(this, row_.get());
    if (history_) history_->add_listener(this);
    control::focus(field_.get(), this);
}

history_text_control::~history_text_control() { release_history(); }

void history_text_control::release_history() {
    if (history_) history_->remove_listener(this);
    history_ = nullptr;
}

std::string history_text_control::text() const { return utf32_to_utf8(field_->buffer()->allText()); }

void history_text_control::set_text(const std::string& text) {
    TextBuffer* b = field_->buffer();
    const bool own_edit = !b->editOpen();
    if (own_edit) b->beginEdit("");
    b->eraseCharacters(Region(0, b->size()));
    b->insertCharacters(0, utf8_to_utf32(substring(text)), true);
    RegionSet& sel = field_->view()->mutableSel();
    sel.clear();
    sel.add(Region(b->size(), b->size()));
    if (own_edit) b->endEdit();
}

void history_text_control::set_hint(const std::string& text) {
    field_->placeholder_text = utf8_to_utf32(substring(text));
    control::invalidate(field_.get());
}

bool history_text_control::preview_key(const px_event& event) {
    if (event.type != px_event_key) return false;
    if (event.key.key_code != px_key_up && event.key.key_code != px_key_down) return false;
    if (!event.key.pressed) return true;
    if (!unmodified(event)) return false;
    const RegionSet& sel = field_->view()->sel();
    if (sel.size() != 1 || !sel[0].empty()) return false;
    TextBuffer* b = field_->buffer();
    int32_t row = 0, column = 0, last_row = 0;
    b->rowcol(sel[0].b, row, column);
    b->rowcol(b->size(), last_row, column);
    if (event.key.key_code == px_key_up) {
        if (row != 0) return false;
        show_older();
    } else {
        if (row != last_row) return false;
        show_newer();
    }
    return true;
}

void history_text_control::show_older() {
    if (!history_) return;
    const int32_t size = int32_t(history_->size());
    index_ = std::clamp(index_, -1, size - 1);
    if (index_ + 1 >= size) return;
    if (index_ == -1) typed_ = text();
    ++index_;
    set_text((*history_)[size_t(index_)]);
}

void history_text_control::show_newer() {
    if (!history_) return;
    const int32_t size = int32_t(history_->size());
    index_ = std::clamp(index_, -1, size - 1);
    if (index_ == -1) return;
    --index_;
    set_text(index_ == -1 ? typed_ : (*history_)[size_t(index_)]);
}

void history_text_control::changed(bool reset) {
    typed_.clear();
    if (reset) {
        TextBuffer* b = field_->buffer();
        if (b->size() > 0) set_text("");
        control::invalidate(field_.get());
        index_ = -1;
        return;
    }
    index_ = 0;
    if (history_ && history_->size() > 0 && text() != (*history_)[0]) set_text((*history_)[0]);
}

void history_text_control::dropdown_menu(px_menu_item& root, arena& texts) const {
    if (!history_) return;
    const size_t n = std::min(history_->size(), dropdown_entries);
    for (size_t i = 0; i < n; ++i) {
        const std::string& entry = (*history_)[i];
        std::string caption = entry;
        std::replace(caption.begin(), caption.end(), '\n', ' ');
        px_menu_item item;
        item.caption = copy_text(texts, caption);
        item.command = copy_text(texts, entry);
        root.children.push_back(item);
    }
}

void history_text_control::show_dropdown() {
    ::px_window* window = control::px_window(this);
    if (!window) return;
    auto* texts = new arena(1024);
    px_menu_item root;
    dropdown_menu(root, *texts);
    const rect r = rect_in_window(dropdown_.get());
    px_show_popup_menu_with_delegate(window, {r.left, r.bottom}, root, texts,
                                     new history_text_popup_menu_delegate(this));
}

::size_hints history_text_control::size_hints() {
    return first_child ? first_child->size_hints() : control::size_hints();
}

void history_text_control::layout() { fill_with_content(this); }

void history_text_popup_menu_delegate::run(const char* command, px_window*) {
    if (command) control_->set_text(command);
}
