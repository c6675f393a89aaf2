#include "quillet_text/plugin_bridge.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/process.h"
#include "core/shm_channel.h"
#include "plugin_fake_host.h"
#include "quillet_text/build_system.h"
#include "quillet_text/plugin_protocol.h"
#include "support/temp_dir.h"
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

const char* test_plugin = R"py(import os, threading, time
import quillet_api as api

def tick():
    # A plugin's own thread: it runs while the editor is idle, and asks the editor too.
    for i in range(100):
        time.sleep(0.005)
        source = api.load_resource("Packages/Test/plugin.py")
        api.log_message("tick %d %d\n" % (i, len(source or "")))

def plain(callback_id):
    api.log_message("nested %d\n" % callback_id)
    return 0

def string(callback_id, text):
    if text == "die":
        os.kill(os.getpid(), 9)
    if text == "hang":
        time.sleep(3600)
    if text == "tick":
        threading.Thread(target=tick, daemon=True).start()
    return 0

def completions(view, prefix, locations):
    if prefix == "pri":
        return ([("print\tfunction", "print($1)", ""), ("a", "b", "c")], 8 + len(locations))
    return None

def modified(view):
    api.log_message("first heard %d\n" % view)
    return 0

def pending(view, name, args):
    if name == "echo":
        return (name, args)
    return ("replacement", {"from": name})

api.on_plain_callback(plain)
api.on_string_callback(string)
api.on_text_command_pending(pending)
api.on_completions_query(completions)
api.on_buffer_modified(modified)
api.log_message("loaded\n")
)py";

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

// Reads one result of the callback table's kinds: i int32, b byte, s str, v value, W vec<word64>,
// C vec<(str, str, str)>; false when the bytes run out first.
bool read_kinds(byte_reader& r, const std::string& kinds) {
    for (char kind : kinds) {
        if (kind == 'v') {
            read_wire_value(r);
            continue;
        }
        if (r.remaining() < (kind == 'b' ? 1u : 4u)) return false;
        if (kind == 'b') {
            read_byte(r);
            continue;
        }
        uint32_t n = 0;
        r.read_u32(n);
        if (n > r.remaining()) return false;
        if (kind == 's') {
            std::string bytes(n, '\0');
            if (r.read_bytes(bytes.data(), n) != n) return false;
        } else if (kind == 'W') {
            std::string bytes(8ull * n, '\0');
            if (r.read_bytes(bytes.data(), bytes.size()) != bytes.size()) return false;
        } else if (kind == 'C') {
            for (uint32_t i = 0; i < n; ++i)
                if (!read_kinds(r, "sss")) return false;
        }
    }
    return true;
}

// Every callback of the table, through the real host, with arguments of its layout: each gets
// a reply, laid out as the table has it, even where no plugin listens.
TEST_F(bridge_fixture, every_callback_gets_its_reply_in_the_tables_layout) {
    // A host that does not answer would keep the test waiting for the default two minutes.
    bridge.set_reply_timeout_ms(60000);
    auto a = [] { return byte_writer(); };
    struct row {
        uint32_t opcode;
        std::function<void(byte_writer&)> args;
        const char* result;
    };
    auto view = [](byte_writer& w) { write_i32(w, 2); };
    auto command = [](byte_writer& w) {
        write_i32(w, 2);
        write_str(w, "move");
        write_value(w, value());
    };
    auto object = [](byte_writer& w) {
        write_word64(w, 77);
        write_value(w, value());
    };
    const row rows[] = {
        {api_cb_plugins_loaded, [](byte_writer&) {}, "i"},
        {api_cb_console_input, [](byte_writer& w) { write_str(w, "1"); }, "i"},
        {api_cb_buffer_modified, view, "i"},
        {api_cb_buffer_undo_recorded, view, "i"},
        {api_cb_buffer_loaded, view, "i"},
        {api_cb_buffer_pre_save, view, "i"},
        {api_cb_buffer_post_save, view, "i"},
        {api_cb_view_focus_gained, view, "i"},
        {api_cb_view_focus_lost, view, "i"},
        {api_cb_sheet_pre_close, view, "i"},
        {api_cb_sheet_closed, view, "i"},
        {api_cb_file_created, view, "i"},
        {api_cb_file_cloned, view, "i"},
        {api_cb_text_command_pending, command, "sv"},
        {api_cb_window_command_pending, command, "sv"},
        {api_cb_text_command_done, command, "i"},
        {api_cb_window_command_done, command, "i"},
        {api_cb_context_query,
         [](byte_writer& w) {
             write_i32(w, 2);
             write_str(w, "plugin_key");
             write_i32(w, 0);
             write_value(w, value(true));
             write_byte(w, false);
         },
         "b"},
        {api_cb_completions_query,
         [](byte_writer& w) {
             write_i32(w, 2);
             write_str(w, "zz");
             write_word64_vector(w, {3, 9});
         },
         "Ci"},
        {api_cb_module_reload, [](byte_writer& w) { write_str(w, "Test.absent"); }, "i"},
        {api_cb_module_unload, [](byte_writer& w) { write_str(w, "Test.absent"); }, "i"},
        {api_cb_window_commands_query, [](byte_writer& w) { write_i32(w, 1); }, "W"},
        {api_cb_view_commands_query, view, "W"},
        {api_cb_command_description, object, "s"},
        {api_cb_command_name, [](byte_writer& w) { write_word64(w, 77); }, "s"},
        {api_cb_command_run,
         [](byte_writer& w) {
             write_word64(w, 77);
             write_i32(w, 1);
             write_value(w, value());
         },
         "i"},
        {api_cb_command_is_enabled, object, "b"},
        {api_cb_command_is_visible, object, "b"},
        {api_cb_command_is_checked, object, "b"},
        {api_cb_plain_callback, [](byte_writer& w) { write_word64(w, 77); }, "i"},
        {api_cb_string_callback,
         [](byte_writer& w) {
             write_word64(w, 77);
             write_str(w, "x");
         },
         "i"},
        {api_cb_integer_callback,
         [](byte_writer& w) {
             write_word64(w, 77);
             write_i32(w, 4);
         },
         "i"},
        // Opcodes the host does not know: the bare reply, which reads as the empty result.
        {39, [](byte_writer&) {}, ""},
        {150, view, ""},
    };
    for (const row& c : rows) {
        byte_writer args = a();
        c.args(args);
        inline_buffer reply;
        ASSERT_TRUE(bridge.call(c.opcode, args, reply)) << "callback " << c.opcode;
        byte_reader r(reply.data(), reply.data() + reply.size());
        EXPECT_TRUE(read_kinds(r, c.result)) << "callback " << c.opcode;
        EXPECT_EQ(r.remaining(), 0u) << "callback " << c.opcode;
    }
    EXPECT_TRUE(bridge.plugins_ready());
    EXPECT_TRUE(exits.empty());
}

TEST_F(bridge_fixture, completions_come_from_the_plugins_or_are_empty) {
    struct completion_case {
        const char* prefix;
        std::vector<std::string> strings;
        int32_t flags;
    };
    const completion_case cases[] = {
        {"pri", {"print\tfunction", "print($1)", "", "a", "b", "c"}, 10},
        {"other", {}, 0},
    };
    for (const completion_case& c : cases) {
        byte_writer args;
        write_i32(args, 2);
        write_str(args, c.prefix);
        write_word64_vector(args, {3, 9});
        inline_buffer reply;
        ASSERT_TRUE(bridge.call(api_cb_completions_query, args, reply)) << c.prefix;
        byte_reader r(reply.data(), reply.data() + reply.size());
        uint32_t n = 0;
        r.read_u32(n);
        EXPECT_EQ(n * 3, c.strings.size()) << c.prefix;
        std::vector<std::string> got;
        for (uint32_t i = 0; i < n * 3; ++i) got.push_back(read_str(r));
        EXPECT_EQ(got, c.strings) << c.prefix;
        EXPECT_EQ(read_i32(r), c.flags) << c.prefix;
        EXPECT_EQ(r.remaining(), 0u) << c.prefix;
    }
}

// A second plugin beside the first: events the editor only hears of reach both, while a
// question is answered by the first that answers.
TEST_F(bridge_fixture, events_reach_every_plugin_and_questions_the_first_that_answers) {
    handler.resources["Packages/Test/second.py"] = R"(import quillet_api as api
api.on_buffer_modified(lambda view: api.log_message("second heard %d\n" % view) or 5)
api.on_plugins_loaded(lambda: api.log_message("second loaded\n") or 0)
api.on_plain_callback(lambda callback_id: api.log_message("second asked\n") or 7)
)";
    byte_writer name;
    write_str(name, "Test.second");
    inline_buffer reply;
    ASSERT_TRUE(bridge.call(api_cb_module_reload, name, reply));
    handler.console.clear();

    byte_writer view;
    write_i32(view, 4);
    ASSERT_TRUE(bridge.call(api_cb_buffer_modified, view, reply));
    EXPECT_EQ(handler.console, "first heard 4\nsecond heard 4\n");
    handler.console.clear();
    ASSERT_TRUE(bridge.call(api_cb_plugins_loaded, byte_writer(), reply));
    EXPECT_EQ(handler.console, "second loaded\n");
    handler.console.clear();
    byte_writer id;
    write_word64(id, 5);
    ASSERT_TRUE(bridge.call(api_cb_plain_callback, id, reply));
    EXPECT_EQ(handler.console, "nested 5\n");
    byte_reader r(reply.data(), reply.data() + reply.size());
    EXPECT_EQ(read_i32(r), 0);
}

// The host waits on its channel while the editor is idle; a plugin's thread runs meanwhile,
// and its questions to the editor are answered.
TEST_F(bridge_fixture, a_plugin_thread_runs_while_the_editor_is_idle) {
    handler.console.clear();
    ASSERT_TRUE(string_callback("tick"));
    const std::string source_size = std::to_string(std::strlen(test_plugin));
    EXPECT_TRUE(loop.run_until([&] { return handler.console.find("tick 99 ") != std::string::npos; }, 60000))
        << handler.console;
    for (int i : {0, 50, 99})
        EXPECT_NE(handler.console.find("tick " + std::to_string(i) + " " + source_size + "\n"), std::string::npos)
            << handler.console;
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
    // The host was ended for its silence, not found gone: the user is told which, once.
    loop.drain();
    EXPECT_EQ(exits, std::vector<std::string>{plugin_bridge::no_answer_message(300)});
    EXPECT_EQ(exits[0], "plugin_host did not answer within the time limit of 0.3 seconds and has been ended, plugin "
                        "functionality won't be available until Quillet Text has been restarted");
}

// The limit holds for each wait on its own: answers that keep coming for longer than the limit
// end nothing, and the wait that then goes unanswered is ended after the limit it started under,
// not after the default one of the waits before it.
TEST_F(bridge_fixture, a_host_that_answers_call_after_call_is_timed_per_call) {
    ASSERT_TRUE(string_callback("ok"));
    bridge.set_reply_timeout_ms(1000);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    int answered = 0;
    while (std::chrono::steady_clock::now() < until) {
        ASSERT_TRUE(string_callback("ok")) << answered;
        ++answered;
    }
    EXPECT_FALSE(bridge.host_dead());
    EXPECT_TRUE(exits.empty());
    const auto hung = std::chrono::steady_clock::now();
    EXPECT_FALSE(string_callback("hang"));
    EXPECT_LT(std::chrono::steady_clock::now() - hung,
              std::chrono::milliseconds(plugin_bridge::default_reply_timeout_ms / 2));
    EXPECT_TRUE(bridge.host_dead());
    ASSERT_TRUE(loop.run_until([this] { return !exits.empty(); }));
    loop.drain();
    EXPECT_EQ(exits, std::vector<std::string>{plugin_bridge::no_answer_message(1000)});
}

TEST(plugin_bridge, the_time_limit_is_told_in_seconds) {
    const std::pair<int32_t, const char*> cases[] = {{120000, "120 seconds"},
                                                     {1000, "1 second"},
                                                     {1500, "1.5 seconds"},
                                                     {300, "0.3 seconds"},
                                                     {25, "0.025 seconds"}};
    for (const auto& [ms, text] : cases)
        EXPECT_NE(plugin_bridge::no_answer_message(ms).find(std::string("within the time limit of ") + text + " and"),
                  std::string::npos)
            << ms;
}

// An editor killed outright says nothing on the channels; its host must still go.
TEST(plugin_host, ends_when_its_editor_ends_without_a_word) {
    const char* sleep_args[] = {"sleep", "60"};
    const uint32_t editor = spawn_process("/bin/sleep", 2, sleep_args);
    ASSERT_NE(editor, 0u);
    const std::string suffix = make_api_channel_suffix();
    const api_channel_names names = make_api_channel_names(editor, suffix);
    std::vector<shm_channel*> channels;
    for (const std::string* name : {&names.send, &names.recv, &names.arecv}) {
        channels.push_back(shm_channel::create(name->c_str()));
        ASSERT_NE(channels.back(), nullptr);
    }
    const std::string editor_text = std::to_string(editor);
    const char* host_args[] = {PLUGIN_HOST, editor_text.c_str(), suffix.c_str()};
    const uint32_t host = spawn_process(PLUGIN_HOST, 3, host_args);
    ASSERT_NE(host, 0u);
    EXPECT_EQ(wait_for_process(host, 200), process_running);
    terminate_process(editor);
    const bool ended = wait_for_process(host, 10000) == process_ended;
    EXPECT_TRUE(ended);
    if (!ended) terminate_process(host);
    for (shm_channel* c : channels) shm_channel::destroy(c);
}

// Plugin threads that send in a loop while plugin_host ends: none of them may still be inside a
// channel when it goes, so the host ends cleanly (a sanitizer build reports any use of a channel
// after it went, and exits with a failure), and a thread that is no daemon still gets to end.
TEST(plugin_host, ends_cleanly_while_plugin_threads_send) {
    test_ui_loop loop;
    test_handler handler;
    handler.resources["Packages/Test/flood.py"] = R"py(import threading
import quillet_api as api

def flood():
    while True:
        api.log_message("x")

def ask():
    # Not a daemon: the interpreter waits for it at the end, and it ends once its question fails.
    while True:
        try:
            api.load_resource("Packages/Test/flood.py")
        except RuntimeError:
            return

for i in range(4):
    threading.Thread(target=flood, daemon=True).start()
threading.Thread(target=ask).start()
)py";
    plugin_bridge bridge(&handler);
    ASSERT_TRUE(bridge.create_channels());
    bridge.start_reader();
    // Started here rather than by the bridge, so that its exit status can be read.
    const std::string editor = std::to_string(current_process_id());
    char* const host_args[] = {const_cast<char*>(PLUGIN_HOST), const_cast<char*>(editor.c_str()),
                               const_cast<char*>(bridge.channel_suffix().c_str()), nullptr};
    // Its error output too: a sanitizer's report of a thread at the end need not change the status.
    support::temp_dir dir;
    const std::string errors = dir / "host_errors.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t host = 0;
    const int spawned = posix_spawn(&host, PLUGIN_HOST, &actions, nullptr, host_args, environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    ASSERT_TRUE(loop.run_until([&] { return handler.ready == 1; }));
    byte_writer name;
    write_str(name, "Test.flood");
    bridge.notify(api_note_module_load, name);
    bridge.notify(api_note_modules_sent, byte_writer());
    ASSERT_TRUE(loop.run_until([&] { return handler.console.size() > 10000; }, 30000)) << handler.console.size();
    bridge.stop();
    int status = 0;
    pid_t ended = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((ended = waitpid(host, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        loop.run_until([] { return false; }, 10);
    if (ended != host) {
        kill(host, SIGKILL);
        waitpid(host, &status, 0);
        FAIL() << "plugin_host did not end";
    }
    const std::string reported = support::temp_dir::read(errors);
    EXPECT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << reported;
    EXPECT_EQ(reported.find("Sanitizer"), std::string::npos) << reported;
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

// A plugin that never ends loading: the user hears once which one, the other plugins stay off,
// the editor's callbacks return at once, and plugin_host, which would spend the rest of the run
// on it, is ended; whether the loop sleeps or keeps the interpreter busy.
struct never_ending_load : ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(plugin_bridge, never_ending_load,
                         ::testing::Values("import time\nwhile True:\n    time.sleep(0.01)\n", "while True: pass\n"));

TEST_P(never_ending_load, a_plugin_that_never_ends_loading_is_named_once) {
    test_ui_loop loop;
    test_handler handler;
    handler.resources["Packages/Test/plugin.py"] = test_plugin;
    handler.resources["Packages/Test/loop.py"] = GetParam();
    plugin_bridge bridge(&handler);
    std::vector<std::string> told;
    bridge.set_exit_reporter([&](const std::string& text) { told.push_back(text); });
    bridge.set_load_timeout_ms(300);
    ASSERT_TRUE(bridge.create_channels());
    bridge.start(PLUGIN_HOST);
    ASSERT_TRUE(loop.run_until([&] { return handler.ready == 1; }));
    const uint32_t host = bridge.host_pid();
    for (const char* module : {"Test.plugin", "Test.loop"}) {
        byte_writer name;
        write_str(name, module);
        bridge.notify(api_note_module_load, name);
    }
    bridge.notify(api_note_modules_sent, byte_writer());
    ASSERT_TRUE(loop.run_until([&] { return !told.empty(); }, 30000)) << handler.console;
    EXPECT_EQ(told, std::vector<std::string>{plugin_bridge::still_loading_message("Packages/Test/loop.py")});
    EXPECT_EQ(told[0], "Plugins are unavailable: Packages/Test/loop.py is still loading");
    // The bridge's own watch may have reaped it already, and then there is no process to wait on.
    EXPECT_NE(wait_for_process(host, 2000), process_running) << "plugin_host still runs after the user was told";
    EXPECT_TRUE(bridge.host_dead());
    EXPECT_EQ(handler.loaded, 0);
    inline_buffer reply;
    EXPECT_FALSE(bridge.call(api_cb_plugins_loaded, byte_writer(), reply));
    // Said once.
    loop.run_until([] { return false; }, 1000);
    EXPECT_EQ(told.size(), 1u);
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
