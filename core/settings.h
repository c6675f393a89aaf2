// settings: a reference-counted key/value layer that falls back to its parents.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/safe_ptr_list.h"
#include "core/substring.h"
#include "core/value.h"

// A layered key/value store. A lookup tries the object's own keys, then its parents from the
// last added to the first, each searched completely. Changing values tells nobody: writers
// call notify_observers once when they are done, which reaches this object's observers and
// then, depth first, every object below it. UI thread only.
class settings : public ref_counted {
public:
    settings() = default;
    explicit settings(const value& object);  // as set_values
    ~settings() override;

    settings(const settings&) = delete;
    settings& operator=(const settings&) = delete;

    // The value of the first holder of the key in lookup order; null when none holds it.
    const value* get(substring key) const;
    bool has(substring key) const;

    void set(substring key, const value& v);
    // Replaces every own key with the members of an object value.
    void set_values(const value& object);
    bool erase(substring key);
    // An object value with copies of the own keys and values (parents not included).
    value own_values() const;

    // Nothing when it is a parent already, or when it would make the chain a loop.
    void add_parent(SP<settings> parent);
    void clear_parents();

    // owner is only an identity.
    void add_observer(void* owner, std::function<void()> callback);
    void remove_observers(void* owner);
    void notify_observers();

private:
    struct key_less {
        using is_transparent = void;
        bool operator()(substring a, substring b) const { return a.compare(b) < 0; }
        bool operator()(const std::string& a, const std::string& b) const { return substring(a).compare(b) < 0; }
        bool operator()(const std::string& a, substring b) const { return substring(a).compare(b) < 0; }
        bool operator()(substring a, const std::string& b) const { return a.compare(b) < 0; }
    };
    struct observer_entry {
        void* owner;
        std::function<void()> callback;
    };

    bool reaches(const settings* target) const;
    void remove_from_parents();

    std::map<std::string, value, key_less> values_;
    safe_ptr_list<observer_entry> observers_;
    std::vector<SP<settings>> parents_;
    safe_ptr_list<settings*> children_;
};

// A process-wide list of callbacks by name ("reload_file_settings", "did_write_file", ...).
// Registering, removing and running happen on the UI thread; posting from any thread.
void add_named_callback(void* owner, const char* name, std::function<void(const value&)> callback);
void remove_named_callbacks(void* owner);
// Calls each callback of the name, in order of registration, from a copy of the list.
void run_named_callbacks(const char* name, const value& v);
// Runs them later on the UI thread with a copy of the value.
void post_named_callbacks(const char* name, const value& v);
