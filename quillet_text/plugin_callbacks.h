// Editor-side handles of plugin_host's own objects: object_ref, which tells plugin_host when the
// editor lets go of an object, and the callables that call plugin callbacks through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/ref_counted.h"
#include "core/substring.h"

// One plugin object the editor refers to. Its destruction (the last reference dropped) sends
// the release notification with the id, once.
class object_ref : public ref_counted {
public:
    explicit object_ref(uint64_t id) : id_(id) {}
    ~object_ref() override;
    uint64_t id() const { return id_; }

private:
    uint64_t id_;
};

// Sends the release notification of a plugin object id.
void send_plugin_release(uint64_t id);

// Callbacks of plugin objects; each call waits for plugin_host's reply, which is dropped.
// Copies share the one object_ref.
struct plain_plugin_callback {
    SP<object_ref> ref;
    void operator()() const;
};
struct string_plugin_callback {
    SP<object_ref> ref;
    void operator()(const std::string& text) const;
};
struct wide_string_plugin_callback {
    SP<object_ref> ref;
    void operator()(const std::u32string& text) const;  // sent as UTF-8
};
struct integer_plugin_callback {
    SP<object_ref> ref;
    void operator()(int32_t v) const;
};
// Holds the bare id: running it calls the plugin object and then releases it; dropped unrun it
// sends nothing.
struct one_shot_plugin_callback {
    uint64_t id;
    void operator()() const;
};

// Calling it posts the inner callable, bound to the value, to the UI queue: the plugin hears of
// it after the caller's event handling has returned.
std::function<void(int32_t)> deferred_integer_callable(std::function<void(int32_t)> inner);
// Calling it hands the text of the substring to the inner callable; an empty inner callable
// raises std::bad_function_call.
std::function<void(substring)> substring_to_string_callable(std::function<void(const std::string&)> inner);
