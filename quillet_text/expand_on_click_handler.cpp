#include "quillet_text/expand_on_click_handler.h"

#include <algorithm>
#include <utility>

#include "px/event.h"
#include "px/keys.h"

namespace {

// Shift, control and super; alt is allowed on clicks (it toggles a whole subtree).
constexpr int32_t blocking_modifiers = px_mod_shift | px_mod_ctrl | px_mod_super;

bool plain_left_button(const px_event& e) {
    return e.type == px_event_button && e.button.button == px_button_left && !(e.button.state & blocking_modifiers);
}

}  // namespace

expand_on_click_handler::expand_on_click_handler(concat_table_data_source* rows, tree_control* tree,
                                                 control* focus_back, SP<settings> s)
    : rows_(rows), tree_(tree), focus_back_(focus_back), settings_(std::move(s)) {}

void expand_on_click_handler::add_section(const SP<table_data_source>& source, table_control_handler* handler,
                                          bool animate) {
    insert_section(handlers_.size(), source, handler, animate);
}

void expand_on_click_handler::insert_section(size_t index, const SP<table_data_source>& source,
                                             table_control_handler* handler, bool animate) {
    index = std::min({index, handlers_.size(), rows_->sources().size()});
    handlers_.insert(handlers_.begin() + std::ptrdiff_t(index), handler);
    rows_->insert_source(index, source, animate);
}

void expand_on_click_handler::attach_section_handler(const table_data_source* source, table_control_handler* handler) {
    const auto& sources = rows_->sources();
    for (size_t k = 0; k < sources.size(); ++k)
        if (sources[k].get() == source) {
            if (k > handlers_.size()) return;
            if (k < handlers_.size() && sources.size() == handlers_.size()) return;
            handlers_.insert(handlers_.begin() + std::ptrdiff_t(k), handler);
            return;
        }
}

void expand_on_click_handler::remove_section(table_control_handler* handler, bool animate) {
    const int32_t k = section_of(handler);
    if (k < 0) return;
    handlers_.erase(handlers_.begin() + k);
    if (size_t(k) < rows_->sources().size()) {
        // Held while the rows go: the concatenation drops its reference first.
        SP<table_data_source> source = rows_->sources()[size_t(k)];
        rows_->remove_source(source.get(), animate);
    }
}

int32_t expand_on_click_handler::section_of(const table_control_handler* handler) const {
    auto at = std::find(handlers_.begin(), handlers_.end(), handler);
    return at == handlers_.end() ? -1 : int32_t(at - handlers_.begin());
}

table_control_handler* expand_on_click_handler::locate(int32_t item, int32_t* local_row) const {
    int32_t section = -1, row = -1;
    if (item < 0 || !rows_->locate_row(item, &section, &row)) return nullptr;
    if (section < 0 || size_t(section) >= handlers_.size()) return nullptr;
    if (local_row) *local_row = row;
    return handlers_[size_t(section)];
}

bool expand_on_click_handler::expandable(int32_t item) const {
    return item >= 0 && item < rows_->row_count() && rows_->has_children(item);
}

void expand_on_click_handler::give_focus_back() const {
    if (focus_back_) control::focus(focus_back_);
}

void expand_on_click_handler::selection_changed(int32_t item) {
    int32_t row = -1;
    if (table_control_handler* h = locate(item, &row)) h->selection_changed(row);
}

bool expand_on_click_handler::row_event(int32_t item, const px_event& event) {
    int32_t row = -1;
    table_control_handler* h = locate(item, &row);
    // Rows of no section are not taken.
    if (!h) return false;
    if (h->row_event(row, event)) return true;
    if (!plain_left_button(event)) return false;
    const bool can_expand = expandable(item);
    if (event.button.clicks != 0) {
        if (can_expand) return false;
        give_focus_back();
        return false;
    }
    if (!can_expand) return true;
    const int32_t visible = tree_->row_for_item(item);
    if (visible < 0) return true;
    if (event.button.state & px_mod_alt) {
        tree_->toggle_recursively(visible);
    } else {
        bool animate = false;
        if (settings_)
            if (const value* v = settings_->get("tree_animation_enabled")) animate = v->as_bool();
        tree_->toggle(visible, animate);
    }
    return true;
}

bool expand_on_click_handler::pre_select(int32_t item, const px_event& event) {
    if (plain_left_button(event) && event.button.clicks != 0 && expandable(item)) return false;
    int32_t row = -1;
    table_control_handler* h = locate(item, &row);
    return h ? h->pre_select(row, event) : true;
}

bool expand_on_click_handler::is_selectable(int32_t row) {
    // The table asks with a visible row; sections count their source rows.
    const int32_t item = tree_->item_for_row(row);
    int32_t local = -1;
    table_control_handler* h = locate(item, &local);
    return h ? h->is_selectable(local) : true;
}

bool expand_on_click_handler::key_event(int32_t item, const px_event& event) {
    if (event.type != px_event_key || !event.key.pressed || event.key.modifiers != 0) return false;
    const int32_t key = event.key.key_code;
    if (key == px_key_escape) {
        give_focus_back();
        return true;
    }
    if (key != px_key_enter && key != px_key_keypad_enter) return false;
    int32_t row = -1;
    table_control_handler* h = locate(item, &row);
    if (!h || !h->key_event(row, event)) give_focus_back();
    return true;
}
