#include "quillet_text/api_channels.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The one bridge of the program and the operations it serves; made by init_api_channels.
struct program_bridge {
    plugin_api api;
    plugin_bridge bridge{&api};
};

std::unique_ptr<program_bridge>& program() {
    static std::unique_ptr<program_bridge> p;
    return p;
}

}  // namespace

bool init_api_channels() {
    auto& p = program();
    p = std::make_unique<program_bridge>();
    if (!p->bridge.create_channels()) return false;
    plugin_bridge::set_current(&p->bridge);
    return true;
}

void start_api(plugin_api_context context, const std::string& host_path) {
    auto& p = program();
    if (!p) return;
    p->api.set_context(std::move(context));
    // Tests shorten the time the plugins get to load.
    if (const char* limit = std::getenv("QUILLET_TEXT_PLUGIN_LOAD_LIMIT_MS")) {
        int32_t ms = 0;
        const char* end = limit + std::strlen(limit);
        if (std::from_chars(limit, end, ms).ptr == end && ms > 0) p->bridge.set_load_timeout_ms(ms);
    }
    p->bridge.start(host_path);
}

void stop_api() {
    auto& p = program();
    if (!p) return;
    p->bridge.stop();
    plugin_bridge::set_current(nullptr);
    p.reset();
}

void console_input(const std::string& text) {
    plugin_bridge* bridge = plugin_bridge::current();
    if (!bridge) return;
    byte_writer args;
    write_str(args, text);
    inline_buffer reply;
    bridge->call(api_cb_console_input, args, reply);
}

void send_archive_packages(const std::vector<std::string>& native_paths) {
    plugin_bridge* bridge = plugin_bridge::current();
    if (!bridge) return;
    byte_writer args;
    write_str_vector(args, native_paths);
    bridge->notify(api_note_path_list, args);
}
