#include "quillet_text/plugin_bridge.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/process.h"
#include "plugin_fake_host.h"
#include "quillet_text/build_system.h"
#include "support/ui_loop.h"
#include "ui/input_automaton.h"
#include "ui/window_event_handler.h"
#include "vantrel/ui/result_navigation.h"

namespace {

// The editor's side of the few operations these tests need: the console log and resources.
struct test_handler : api_request_handler {
    std::map<std::string, std::string> resources;
    std::string console;
    int ready = 0, loaded = 0;
    bool indexing_logging = false;

    void host_ready() override { ++ready; }
    void plugins_loaded() override { ++loaded; }
    void set_indexing_logging(bool on) override { indexing_logging = on; }
    bool has_result(uint32_t opcode) override { return opcode == 23; }
    void run_operation(uint32_t opcode, byte_reader& in, byte_writer* out) override {
        if (opcode == 3) console += read_str(in);
        if (opcode == 23) {
            auto it = resources.find(read_str(in));
            write_byte(*out, it != resources.end());
            if (it != resources.end()) write_str(*out, it->second);
        }
    }
};

const char* test_plugin = R"(import os, time
import quillet_api as api

def plain(callback_id):
    api.log_message("nested %d\n" % callback_id)
    return 0

def string(callback_id, text):
    if text == "die":
        os.kill(os.getpid(), 9)
    if text == "hang":
        time.sleep(3600)
    return 0

def pending(view, name, args):
    if name == "echo":
        return (name, args)
    return ("replacement", {"from": name})

api.on_plain_callback(plain)
api.on_string_callback(string)
api.on_text_command_pending(pending)
api.log_message("loaded\n")
)";

// The real plugin_host, started by a bridge over the test's UI loop, with the test plugin
// loaded from the resources.
struct bridge_fixture : ::testing::Test {
    test_ui_loop loop;
    test_handler handler;
    plugin_bridge bridge{&handler};
    std::vector<std::string> exits;

    void SetUp() override {
        handler.resources["Packages/Test/plugin.py"] = test_plugin;
        bridge.set_exit_reporter([this](const std::string& text) { exits.push_back(text); });
        ASSERT_TRUE(bridge.create_channels());
        bridge.start(PLUGIN_HOST);
        ASSERT_NE(bridge.host_pid(), 0u);
        ASSERT_TRUE(loop.run_until([this] { return handler.ready == 1; }));
        byte_writer name;
        write_str(name, "Test.plugin");
        bridge.notify(api_note_module_load, name);
        bridge.notify(api_note_modules_sent, byte_writer());
        ASSERT_TRUE(loop.run_until([this] { return handler.loaded == 1; })) << handler.console;
        ASSERT_TRUE(bridge.plugins_ready());
    }

    bool string_callback(const std::string& text) {
        byte_writer args;
        write_word64(args, 9);
        write_str(args, text);
        inline_buffer reply;
        return bridge.call(api_cb_string_callback, args, reply);
    }
};

TEST_F(bridge_fixture, loads_a_plugin_and_serves_its_requests_inside_a_callback) {
    EXPECT_EQ(handler.console, "loaded\n");
    byte_writer args;
    write_word64(args, 5);
    inline_buffer reply;
    ASSERT_TRUE(bridge.call(api_cb_plain_callback, args, reply));
    // The plugin's request came while the editor waited, and ran inside the wait.
    EXPECT_EQ(handler.console, "loaded\nnested 5\n");
    EXPECT_EQ(reply.size(), 4u);
    EXPECT_EQ(bridge.sync_call_depth(), 0);

    // A console line's result comes back as console output.
    byte_writer line;
    write_str(line, "6 * 7");
    ASSERT_TRUE(bridge.call(api_cb_console_input, line, reply));
    EXPECT_EQ(handler.console, "loaded\nnested 5\n42\n");
    write_str(line, "");
    byte_writer bad;
    write_str(bad, "1 +");
    ASSERT_TRUE(bridge.call(api_cb_console_input, bad, reply));
    EXPECT_NE(handler.console.find("SyntaxError"), std::string::npos) << handler.console;
    EXPECT_TRUE(exits.empty());
}

TEST_F(bridge_fixture, a_rewrite_that_names_the_asked_command_comes_back_as_none) {
    struct rewrite_case {
        const char* asked;
        std::string name;
        value args;
    };
    const rewrite_case cases[] = {
        {"echo", "", value()},
        {"move", "replacement", value(value::object_t{{"from", value("move")}})},
    };
    for (const rewrite_case& c : cases) {
        byte_writer args;
        write_i32(args, 2);
        write_str(args, c.asked);
        write_value(args, value(value::object_t{{"by", value("words")}}));
        inline_buffer reply;
        ASSERT_TRUE(bridge.call(api_cb_text_command_pending, args, reply));
        byte_reader r(reply.data(), reply.data() + reply.size());
        EXPECT_EQ(read_str(r), c.name) << c.asked;
        EXPECT_EQ(read_wire_value(r), c.args) << c.asked;
    }
}

TEST_F(bridge_fixture, a_host_killed_during_a_wait_leaves_the_editor_working) {
    EXPECT_FALSE(string_callback("die"));
    EXPECT_FALSE(bridge.plugins_ready());
    ASSERT_TRUE(loop.run_until([this] { return !exits.empty(); }));
    EXPECT_EQ(exits, std::vector<std::string>{plugin_bridge::exit_message()});
    // Every later callback returns at once, and the message is not shown again.
    EXPECT_FALSE(string_callback("again"));
    loop.drain();
    EXPECT_EQ(exits.size(), 1u);
}

TEST_F(bridge_fixture, a_host_that_stops_answering_is_ended_after_the_wait) {
    bridge.set_reply_timeout_ms(300);
    uint32_t pid = bridge.host_pid();
    EXPECT_FALSE(string_callback("hang"));
    EXPECT_TRUE(bridge.host_dead());
    // The bridge's own watch may have reaped it already, and then there is no process to wait on.
    EXPECT_NE(wait_for_process(pid, 10000), process_running);
    ASSERT_TRUE(loop.run_until([this] { return !exits.empty(); }));
    EXPECT_FALSE(string_callback("again"));
}

TEST_F(bridge_fixture, stopping_shows_no_exit_message) {
    uint32_t pid = bridge.host_pid();
    bridge.stop();
    EXPECT_NE(wait_for_process(pid, 10000), process_running);
    loop.drain();
    EXPECT_TRUE(exits.empty());
}

// Serves the nested request of the test below: inside the editor's wait it runs the UI queue
// until both arecv requests have come, then lets the peer's reply go.
struct holding_handler : test_handler {
    test_ui_loop* loop = nullptr;
    plugin_bridge* bridge = nullptr;
    shm_channel* peer_recv = nullptr;
    void run_operation(uint32_t opcode, byte_reader& in, byte_writer* out) override {
        test_handler::run_operation(opcode, in, out);
        if (console != "nested") return;
        EXPECT_TRUE(loop->run_until([this] { return bridge->deferred_requests() == 2; }));
        EXPECT_EQ(console, "nested");
        byte_writer reply;
        begin_reply(reply, 0);
        write_i32(reply, 0);
        fake_host::put(peer_recv, reply);
    }
};

TEST(plugin_bridge, arecv_requests_that_come_during_a_wait_run_after_it_in_arrival_order) {
    test_ui_loop loop;
    holding_handler handler;
    plugin_bridge bridge(&handler);
    ASSERT_TRUE(bridge.create_channels());
    fake_host host(bridge.channel_names());
    ASSERT_TRUE(host.from_editor && host.recv && host.arecv);
    handler.loop = &loop;
    handler.bridge = &bridge;
    handler.peer_recv = host.recv;
    bridge.start_reader();
    std::thread peer([&] {
        byte_writer loaded;
        loaded.write_u32(api_control_loaded);
        fake_host::put(host.arecv, loaded);
        EXPECT_EQ(host.next_opcode(), api_cb_plugins_loaded);
        // While the editor waits: two requests on arecv, then one on recv (served at once).
        fake_host::log_request(host.arecv, "A");
        fake_host::log_request(host.arecv, "B");
        fake_host::log_request(host.recv, "nested");
    });
    ASSERT_TRUE(loop.run_until([&] { return handler.loaded == 1; }));
    peer.join();
    // A request that arrives now queues behind the deferred ones.
    fake_host::log_request(host.arecv, "C");
    ASSERT_TRUE(loop.run_until([&] { return handler.console.size() == 9; }));
    EXPECT_EQ(handler.console, "nestedABC");
    EXPECT_EQ(bridge.sync_call_depth(), 0);
}

TEST(plugin_bridge, control_messages_17_to_21_set_the_five_logging_switches) {
    test_ui_loop loop;
    test_handler handler;
    fake_bridge fake(&handler);
    ASSERT_TRUE(fake.host);
    fake_host& host = *fake.host;
    auto switches = [&] {
        return std::vector<bool>{command_logging, input_logging, result_regex_logging, handler.indexing_logging,
                                 build_logging()};
    };
    for (bool on : {true, false}) {
        for (uint32_t op = api_control_command_logging; op <= api_control_build_logging; ++op) {
            byte_writer w;
            w.write_u32(op);
            write_byte(w, on);
            fake_host::put(host.arecv, w);
        }
        ASSERT_TRUE(loop.run_until([&] { return switches() == std::vector<bool>(5, on); }));
    }
}

TEST(plugin_bridge, a_host_that_cannot_start_is_dead_at_once) {
    test_ui_loop loop;
    test_handler handler;
    plugin_bridge bridge(&handler);
    std::vector<std::string> exits;
    bridge.set_exit_reporter([&](const std::string& text) { exits.push_back(text); });
    ASSERT_TRUE(bridge.create_channels());
    bridge.start("/nonexistent/plugin_host");
    ASSERT_TRUE(loop.run_until([&] { return !exits.empty(); }));
    inline_buffer reply;
    EXPECT_FALSE(bridge.call(api_cb_plugins_loaded, byte_writer(), reply));
}

}  // namespace
