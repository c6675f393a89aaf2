#include "core/settings.h"

#include "core/ui_post.h"

settings::settings(const value& object) { set_values(object); }

settings::~settings() { clear_parents(); }

const value* settings::get(substring key) const {
    auto it = values_.find(key);
    if (it != values_.end()) return &it->second;
    for (auto p = parents_.rbegin(); p != parents_.rend(); ++p)
        if (const value* v = (*p)->get(key)) return v;
    return nullptr;
}

bool settings::has(substring key) const { return get(key) != nullptr; }

void settings::set(substring key, const value& v) {
    auto it = values_.find(key);
    if (it != values_.end()) it->second = v;
    else values_.emplace(key.str(), v);
}

void settings::set_values(const value& object) {
    values_.clear();
    for (const auto& [key, v] : object.as_object()) set(key, v);
}

bool settings::erase(substring key) {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
}

value settings::own_values() const {
    value::object_t out;
    for (const auto& [key, v] : values_) out.emplace(key, v);
    return value(std::move(out));
}

bool settings::reaches(const settings* target) const {
    if (this == target) return true;
    for (const SP<settings>& p : parents_)
        if (p->reaches(target)) return true;
    return false;
}

void settings::add_parent(SP<settings> parent) {
    if (!parent) return;
    for (const SP<settings>& p : parents_)
        if (p == parent) return;
    // A loop would make every lookup endless and keep the objects alive for good.
    if (parent->reaches(this)) return;
    parent->children_.push_back(this);
    parents_.push_back(std::move(parent));
}

void settings::clear_parents() {
    for (const SP<settings>& p : parents_) p->children_.remove(this);
    parents_.clear();
}

void settings::add_observer(void* owner, std::function<void()> callback) {
    observers_.push_back(observer_entry{owner, std::move(callback)});
}

void settings::remove_observers(void* owner) {
    for (size_t i = observers_.size(); i-- > 0;)
        if (observers_[i].owner == owner) observers_.erase_at(i);
}

void settings::notify_observers() {
    SP<settings> self(ref_count() > 0 ? this : nullptr);  // an observer may drop the last reference
    for (auto it = observers_.begin(); it != observers_.end(); ++it) {
        // A copy runs: the observer may remove itself, which destroys the entry it came from.
        std::function<void()> callback = it->callback;
        if (callback) callback();
    }
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        settings* child = *it;
        // Held while it is told, in case an observer drops the last other reference to it.
        SP<settings> keep(child->ref_count() > 0 ? child : nullptr);
        child->notify_observers();
    }
}

namespace {

struct named_entry {
    void* owner;
    std::function<void(const value&)> callback;
};

std::map<std::string, std::vector<named_entry>>& named_callbacks() {
    static std::map<std::string, std::vector<named_entry>> registry;
    return registry;
}

}  // namespace

void add_named_callback(void* owner, const char* name, std::function<void(const value&)> callback) {
    named_callbacks()[name].push_back(named_entry{owner, std::move(callback)});
}

void remove_named_callbacks(void* owner) {
    for (auto& [name, entries] : named_callbacks())
        for (size_t i = entries.size(); i-- > 0;)
            if (entries[i].owner == owner) entries.erase(entries.begin() + ptrdiff_t(i));
}

void run_named_callbacks(const char* name, const value& v) {
    std::vector<named_entry> entries;
    auto& registry = named_callbacks();
    auto it = registry.find(name);
    if (it != registry.end()) entries = it->second;
    for (const named_entry& e : entries)
        if (e.callback) e.callback(v);
}

void post_named_callbacks(const char* name, const value& v) {
    px_post_function([name = std::string(name), v] { run_named_callbacks(name.c_str(), v); }, 0);
}
