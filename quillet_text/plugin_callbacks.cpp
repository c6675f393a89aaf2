/*
 * Turns the callables and object handles into messages on the current bridge: the plugin object's
 * id goes first, then the value if there is one. Callbacks block in the bridge until a reply or a
 * failure, and both end the same way for the caller. Releases are notifications and wait for
 * nothing. With no current bridge, neither is sent.
 */
#include "quillet_text/plugin_callbacks.h"

#include "core/inline_buffer.h"
#include "core/ui_post.h"
#include "core/utf.h"
#include "quillet_text/plugin_bridge.h"

namespace {

void call_plugin(uint32_t opcode, const byte_writer& args) {
    inline_buffer reply;
    if (plugin_bridge* bridge = plugin_bridge::current()) bridge->call(opcode, args, reply);
}

}  // namespace

void send_plugin_release(uint64_t id) {
    plugin_bridge* bridge = plugin_bridge::current();
    if (!bridge) return;
    byte_writer args;
    write_word64(args, id);
    bridge->notify(api_note_release, args);
}

object_ref::~object_ref() { send_plugin_release(id_); }

void plain_plugin_callback::operator()() const {
    byte_writer args;
    // An empty ref is sent as id 0; the call is still made.
    write_word64(args, ref ? ref->id() : 0);
    call_plugin(api_cb_plain_callback, args);
}

void string_plugin_callback::operator()(const std::string& text) const {
    byte_writer args;
    write_word64(args, ref ? ref->id() : 0);
    write_str(args, text);
    call_plugin(api_cb_string_callback, args);
}

void wide_string_plugin_callback::operator()(const std::u32string& text) const {
    // UTF-8 needs at most four bytes per code point, so the buffer cannot run short; one "é"
    // reserves 4 and keeps 2.
    std::string utf8(text.size() * 4, '\0');
    const char32_t* in = text.data();
    char* out = utf8.data();
    utf32_encode_utf8(in, text.data() + text.size(), out, utf8.data() + utf8.size(), true);
    utf8.resize(static_cast<size_t>(out - utf8.data()));
    string_plugin_callback{ref}(utf8);
}

void integer_plugin_callback::operator()(int32_t v) const {
    byte_writer args;
    write_word64(args, ref ? ref->id() : 0);
    write_i32(args, v);
    call_plugin(api_cb_integer_callback, args);
}

void one_shot_plugin_callback::operator()() const {
    byte_writer args;
    write_word64(args, id);
    call_plugin(api_cb_plain_callback, args);
    // Must follow the call, which still needs the object; it is sent even if the call failed.
    send_plugin_release(id);
}

std::function<void(int32_t)> deferred_integer_callable(std::function<void(int32_t)> inner) {
    // The posted work holds its own copy of inner, so this callable may be gone when it runs.
    return [inner = std::move(inner)](int32_t v) { px_post_function([inner, v] { inner(v); }, 0); };
}

std::function<void(substring)> substring_to_string_callable(std::function<void(const std::string&)> inner) {
    return [inner = std::move(inner)](substring s) { inner(s.str()); };
}
