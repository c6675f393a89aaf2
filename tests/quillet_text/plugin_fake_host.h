// The plugin_host side of a bridge's channels, played by the test: it records every message the
// editor sends and answers each callback with an int32 0 (or a scripted answer).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/shm_channel.h"
#include "quillet_text/plugin_bridge.h"
#include "support/ui_loop.h"

struct fake_host {
    struct message {
        uint32_t opcode;
        std::string bytes;  // after the opcode (and the call id of a callback)
    };

    shm_channel* from_editor;
    shm_channel* recv;
    shm_channel* arecv;
    // Writes the result of a callback after the reply head; by default an int32 0.
    std::function<void(const message&, byte_writer&)> answer = [](const message&, byte_writer& w) { write_i32(w, 0); };

    explicit fake_host(const api_channel_names& names)
        : from_editor(shm_channel::open(names.send.c_str())), recv(shm_channel::open(names.recv.c_str())),
          arecv(shm_channel::open(names.arecv.c_str())) {}
    ~fake_host() {
        if (from_editor) from_editor->disconnect();
        if (listener.joinable()) listener.join();
        for (shm_channel* c : {from_editor, recv, arecv})
            if (c) shm_channel::destroy(c);
    }

    static void put(shm_channel* c, const byte_writer& w) { c->send(w.data(), static_cast<uint32_t>(w.size())); }
    static void log_request(shm_channel* c, const std::string& text) {
        byte_writer w;
        w.write_u32(3);
        write_str(w, text);
        put(c, w);
    }

    // The opcode of the next message, read by the caller itself (when not listening).
    uint32_t next_opcode() {
        inline_buffer in;
        if (!from_editor->receive(in, 10)) return 0xffffffffu;
        byte_reader r(in.data(), in.data() + in.size());
        uint32_t op = 0;
        r.read_u32(op);
        return op;
    }

    // Answers and records on a thread of its own from now on.
    void listen() {
        listener = std::thread([this] {
            for (;;) {
                inline_buffer in;
                if (!from_editor->receive(in, 10)) return;
                byte_reader r(in.data(), in.data() + in.size());
                message m{0, {}};
                r.read_u32(m.opcode);
                bool is_callback =
                    m.opcode != api_reply_opcode && m.opcode != api_shutdown_message && !is_api_notification(m.opcode);
                uint32_t call_id = 0;
                if (is_callback) r.read_u32(call_id);
                m.bytes.assign(reinterpret_cast<const char*>(r.cursor()), r.remaining());
                if (is_callback) {
                    byte_writer reply;
                    begin_reply(reply, call_id);
                    answer(m, reply);
                    put(recv, reply);
                }
                std::lock_guard<std::mutex> guard(mutex);
                seen.push_back(std::move(m));
                changed.notify_all();
            }
        });
    }

    // Control message 2 and the reply to callback 3: the plugins are ready. With a request
    // handler that resets commands, also waits for that notification.
    bool make_ready(plugin_bridge& bridge, test_ui_loop& loop, bool commands_reset = false) {
        byte_writer loaded;
        loaded.write_u32(api_control_loaded);
        put(arecv, loaded);
        return loop.run_until([&] {
            return bridge.plugins_ready() && count(api_cb_plugins_loaded) == 1 &&
                   (!commands_reset || count(api_note_commands_reset) == 1);
        });
    }

    std::vector<message> messages() {
        std::lock_guard<std::mutex> guard(mutex);
        return seen;
    }
    std::vector<uint32_t> opcodes() {
        std::vector<uint32_t> out;
        for (const message& m : messages()) out.push_back(m.opcode);
        return out;
    }
    size_t count(uint32_t opcode) {
        size_t n = 0;
        for (const message& m : messages()) n += m.opcode == opcode;
        return n;
    }
    // Waits (bounded) until n messages have come.
    bool wait_for(size_t n) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return seen.size() >= n; });
    }
    void clear() {
        std::lock_guard<std::mutex> guard(mutex);
        seen.clear();
    }

    std::thread listener;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<message> seen;
};

// A bridge over the test's UI loop with the fake host listening, current for the process while
// it lives.
struct fake_bridge {
    api_request_handler* handler;
    plugin_bridge bridge;
    std::unique_ptr<fake_host> host;
    explicit fake_bridge(api_request_handler* h) : handler(h), bridge(h) {
        if (!bridge.create_channels()) return;
        host = std::make_unique<fake_host>(bridge.channel_names());
        host->listen();
        bridge.start_reader();
        plugin_bridge::set_current(&bridge);
    }
    ~fake_bridge() {
        plugin_bridge::set_current(nullptr);
        bridge.stop();
    }
};
