// A program window list with a plugin loader and a fake plugin_host behind the editor's plugin
// operations: requests are encoded, run through the dispatcher and their replies decoded.
#pragma once

#include <gtest/gtest.h>

#include "quillet_text/plugin_api.h"

#include <cstring>

#include "core/log.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/output_panel.h"
#include "quillet_text/pane_container.h"
#include "quillet_text/plugin_loader.h"
#include "quillet_text/quick_panel.h"
#include "quillet_text/text_sheet.h"
#include "tests/quillet_text/plugin_fake_host.h"
#include "tests/quillet_text/window_list_fixture.h"
#include "vantrel/text/text_buffer.h"

namespace plugin_api_fixture {

// Collects the log lines while it lives.
struct log_lines : log_listener {
    // Registration lasts exactly as long as the object, so declare it before the lines to be
    // caught. `text` keeps growing; a test that looks at one step clears it first.
    log_lines() { add_log_listener(this); }
    ~log_lines() override { remove_log_listener(this); }
    void log(const log_location&, const char* line) override { text += std::string(line) + "\n"; }
    std::string text;
};

// Encodes a request's arguments.
struct args {
    // Each method appends its field and returns the same object, so the chain must follow the
    // argument order the operation reads. Nothing here checks it: args().i(view).word(4).word(7)
    // is a 32-bit id followed by two 64-bit words.
    byte_writer w;
    args& i(int32_t v) {
        write_i32(w, v);
        return *this;
    }
    args& b(bool v) {
        write_byte(w, v);
        return *this;
    }
    args& s(const std::string& v) {
        write_str(w, v);
        return *this;
    }
    args& v(const value& x) {
        write_value(w, x);
        return *this;
    }
    args& S(const std::vector<std::string>& x) {
        write_str_vector(w, x);
        return *this;
    }
    args& word(uint64_t x) {
        write_word64(w, x);
        return *this;
    }
};

// A decoded reply, read field by field.
struct reply {
    // `r` holds pointers into `bytes`, so `bytes` has to be declared, and therefore initialised,
    // first. A copied or moved reply would carry pointers to the other object's string; run()
    // returns a prvalue, which is built in place.
    std::string bytes;
    bool sent = false;
    byte_reader r{nullptr, nullptr};
    explicit reply(std::string b, bool s)
        : bytes(std::move(b)), sent(s), r(bytes.data(), bytes.data() + bytes.size()) {}
    // Every read advances the same cursor, so fields must be taken in wire order, each one once.
    int32_t i() { return read_i32(r); }
    bool b() { return read_byte(r); }
    std::string s() { return read_str(r); }
    value v() { return read_wire_value(r); }
    uint64_t w() { return read_word64(r); }
    std::vector<std::string> S() { return read_str_vector(r); }
    Region region() { return read_region(r); }
};

class PluginApiTest : public app_fixture::WindowListFixture {
protected:
    PluginApiTest() {
        // The hooks share this slot while it is still null. It gets the list's address only after
        // make() below and is nulled again in the destructor.
        use_program_hooks(alive);
        plugins = std::make_unique<plugin_loader>(loader.get());
        plugin_api_context context;
        context.loader = plugins.get();
        context.resources = loader.get();
        context.settings_files = chain.get();
        // Collected afresh on each call, so windows opened or closed since then are accounted for.
        // The pointers are borrowed from the list.
        context.windows = [this] {
            std::vector<edit_window*> out;
            for (const SP<edit_window>& w : list->windows()) out.push_back(w.get());
            return out;
        };
        context.active_window = [this] { return list->active_window(); };
        api.set_context(std::move(context));
        fake = std::make_unique<fake_bridge>(&api);
        EXPECT_TRUE(fake->host && fake->host->make_ready(fake->bridge, ui, true));
        // Any window that asks is offered one command, id 71, which is named "exec" and always
        // enabled. Running it bumps `plugin_runs`, and opcodes not listed get the integer 0.
        host().answer = [this](const fake_host::message& m, byte_writer& w) {
            byte_reader r(m.bytes.data(), m.bytes.data() + m.bytes.size());
            switch (m.opcode) {
            case api_cb_window_commands_query: write_word64_vector(w, {71}); break;
            case api_cb_command_name: write_str(w, "exec"); break;
            case api_cb_command_is_enabled: write_byte(w, true); break;
            case api_cb_command_run:
                ++plugin_runs;
                write_i32(w, 0);
                break;
            case api_cb_window_command_pending:
                write_str(w, "");
                write_value(w, value());
                break;
            default: write_i32(w, 0);
            }
        };
        // The list comes after the host is ready and `answer` is set, so a query sent while the
        // first window is being made already has its reply.
        window_list& l = make();
        *alive = &l;
        window = l.new_window(0, "");
    }
    // The list closes while the loader and the fake host still exist. The slot is nulled next, so
    // the hooks can't reach a dead list, and only then do the loader and the host go.
    ~PluginApiTest() override {
        close_list();
        *alive = nullptr;
        plugins.reset();
        fake.reset();
    }
    fake_host& host() { return *fake->host; }

    // An operation without a result gets a null writer, so its reply has empty `bytes` and `sent`
    // false. `in` points into `a`, whose temporary lives until the caller's full expression ends.
    reply run(uint32_t opcode, const args& a = {}) {
        byte_reader in(a.w.data(), a.w.data() + a.w.size());
        byte_writer out;
        const bool has = api.has_result(opcode);
        api.run_operation(opcode, in, has ? &out : nullptr);
        return reply(std::string(reinterpret_cast<const char*>(out.data()), out.size()), has);
    }
    int32_t window_id() { return plugins->windows().id_of(window); }
    int32_t active_view() { return run(146, args().i(window_id())).i(); }
    // The integer callbacks plugin_host got, in order.
    std::vector<std::pair<uint64_t, int32_t>> integer_callbacks() {
        std::vector<std::pair<uint64_t, int32_t>> out;
        for (const fake_host::message& m : host().messages())
            if (m.opcode == 38) {
                // 38 is a callback opcode here, unrelated to request 38, which the tests use to
                // write a setting. The payload is the 64-bit callback id, then the integer.
                byte_reader r(m.bytes.data(), m.bytes.data() + m.bytes.size());
                uint64_t id = read_word64(r);
                out.emplace_back(id, read_i32(r));
            }
        return out;
    }

    std::shared_ptr<window_list*> alive = std::make_shared<window_list*>(nullptr);
    std::unique_ptr<plugin_loader> plugins;
    plugin_api api;
    std::unique_ptr<fake_bridge> fake;
    edit_window* window = nullptr;
    std::atomic<int> plugin_runs{0};
};

}  // namespace plugin_api_fixture
