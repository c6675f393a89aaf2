#include "ui/history_list.h"

#include <algorithm>

void history_list::tell(bool loud) {
    // A copy: a listener may remove itself while being told.
    const std::vector<listener*> told = listeners_;
    for (listener* l : told) l->changed(loud);
}

void history_list::add(const std::string& text) {
    if (flags_ & unique) {
        auto it = std::find(entries_.begin() + std::min<size_t>(1, entries_.size()), entries_.end(), text);
        if (it != entries_.end()) entries_.erase(it);
    }
    const bool allowed = !text.empty() || (flags_ & keep_empty);
    if (allowed && (entries_.empty() || entries_.front() != text)) {
        entries_.push_front(text);
        if (entries_.size() > capacity) entries_.pop_back();
    }
    tell(!(flags_ & quiet));
}

void history_list::clear() {
    entries_.clear();
    tell(true);
}

void history_list::remove_listener(listener* l) {
    auto it = std::find(listeners_.begin(), listeners_.end(), l);
    if (it != listeners_.end()) listeners_.erase(it);
}

bool history_list::load(const value& v) {
    entries_.clear();
    if (!v.is_array()) return false;
    // The first string is the newest, so a longer array loses its tail (the oldest), as the
    // ring does when adding; with the unique flag a repeat of a newer string is skipped.
    for (const value& e : v.as_array()) {
        if (entries_.size() == capacity) break;
        if (!e.is_string()) continue;
        const std::string& text = e.as_string();
        if ((flags_ & unique) && std::find(entries_.begin(), entries_.end(), text) != entries_.end()) continue;
        entries_.push_back(text);
    }
    tell(!(flags_ & quiet));
    return true;
}

value history_list::save() const {
    value::array_t out;
    for (const std::string& e : entries_) out.emplace_back(e);
    return value(std::move(out));
}
