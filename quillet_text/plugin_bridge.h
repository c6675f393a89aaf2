// The running side of the plugin channels: makes them, starts plugin_host, reads its requests on
// a thread of its own and runs them on the UI thread, sends callbacks and waits for their
// replies (serving nested requests meanwhile), and notices when plugin_host dies or hangs.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "core/inline_buffer.h"
#include "core/shm_channel.h"
#include "quillet_text/plugin_protocol.h"

// Serves what plugin_host asks for. Every call comes on the UI thread.
class api_request_handler {
public:
    virtual ~api_request_handler() = default;
    // Control message 1: plugin_host runs and waits for the modules to load.
    virtual void host_ready() {}
    // After control message 2 and the reply to callback 3: drop every plugin command object.
    virtual void plugins_loaded() {}
    // Control message 20.
    virtual void set_indexing_logging(bool) {}
    // Whether the operation has a result, so that its request carries a request id.
    virtual bool has_result(uint32_t opcode) = 0;
    // Runs one operation from 3 to 192 on its decoded arguments; result is null for an
    // operation without one, else the result fields go into it.
    virtual void run_operation(uint32_t opcode, byte_reader& args, byte_writer* result) = 0;
};

class plugin_bridge {
public:
    // The reply to a callback fails after this long with nothing arriving while the UI thread
    // waits in the receive; plugin_host is then ended as dead.
    static constexpr int32_t default_reply_timeout_ms = 120000;
    // Plugins that have not all loaded this long after plugin_host was ready are reported as
    // unavailable, and plugin_host is ended: a plugin that never ends loading would keep it
    // busy for the rest of the run.
    static constexpr int32_t default_load_timeout_ms = 120000;

    explicit plugin_bridge(api_request_handler* handler);
    ~plugin_bridge();  // stops and ends plugin_host
    plugin_bridge(const plugin_bridge&) = delete;
    plugin_bridge& operator=(const plugin_bridge&) = delete;

    // Creates the three channels under fresh names; false as soon as one cannot be made.
    bool create_channels();
    const api_channel_names& channel_names() const { return names_; }
    const std::string& channel_suffix() const { return suffix_; }

    // Starts the reader, then plugin_host (host_path with the editor's pid and the channel
    // suffix) and its watcher. A host that cannot be started is treated as dead at once.
    void start(const std::string& host_path);
    // Only the reader and the reply watchdog, for a peer the caller runs itself.
    void start_reader();
    // Tells plugin_host to end, fails the waits, joins the reader and closes the channels;
    // no exit message follows. Then waits up to 500 ms for plugin_host to end, kills it
    // otherwise, and waits up to 500 ms more.
    void stop();

    // Sends a callback and waits for its reply on the UI thread; the reply's result fields
    // (after the call id) land in reply. False, with reply empty, when the plugins are not
    // ready, the send fails, plugin_host dies or the wait expires.
    bool call(uint32_t opcode, const byte_writer& args, inline_buffer& reply);
    // Sends a notification (no call id, no reply, sent whether or not the plugins are ready).
    void notify(uint32_t opcode, const byte_writer& args);

    bool plugins_ready() const { return plugins_ready_; }
    bool host_dead() const { return dead_; }
    uint32_t host_pid() const { return host_pid_; }
    int32_t sync_call_depth() const { return sync_call_depth_; }
    // Requests from arecv that wait for the callbacks in progress to end.
    size_t deferred_requests() const { return deferred_.size(); }

    void set_reply_timeout_ms(int32_t ms) { reply_timeout_ms_ = ms; }
    // Before start.
    void set_load_timeout_ms(int32_t ms) { load_timeout_ms_ = ms; }
    // What the user is told when plugin_host ends unexpectedly, and when its plugins do not
    // finish loading (each once; on the UI thread). By default an error through the
    // notification manager.
    void set_exit_reporter(std::function<void(const std::string&)> report) { report_exit_ = std::move(report); }

    static const char* exit_message();
    // plugin_host was ended because a reply took longer than the limit.
    static std::string no_answer_message(int32_t limit_ms);
    // The plugin file whose loading has not ended.
    static std::string still_loading_message(const std::string& module_path);

    // The bridge of the process, which plugin callbacks, commands and the loader send through;
    // null while there is none (nothing is sent then).
    static plugin_bridge* current();
    static void set_current(plugin_bridge* bridge);

private:
    void reader_loop();
    void watch_loop();
    void watchdog_loop();
    void handle_async(std::string message);
    void drain_deferred();
    void dispatch(const char* data, size_t size);
    void plugins_loaded_message();
    void check_loading();
    // text: what the user is told; empty for the exit message.
    void mark_dead(bool report, std::string text = {});
    void disconnect_all();
    void send(shm_channel* channel, const byte_writer& message);

    api_request_handler* handler_;
    std::string suffix_;
    api_channel_names names_;
    shm_channel* send_ = nullptr;
    shm_channel* recv_ = nullptr;
    shm_channel* arecv_ = nullptr;
    std::thread reader_;
    std::thread watcher_;
    std::thread watchdog_;
    int stop_event_ = -1;  // eventfd that wakes the watcher at stop
    uint32_t host_pid_ = 0;
    std::atomic<bool> plugins_ready_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> dead_{false};
    std::atomic<bool> exit_reported_{false};
    bool loading_reported_ = false;
    std::set<std::string> modules_sent_;  // resource paths of the modules plugin_host was told to load
    std::string loading_module_;          // the last of them whose source plugin_host asked for
    int32_t sync_call_depth_ = 0;
    std::deque<std::string> deferred_;  // arecv requests that came while a callback waited
    bool drain_posted_ = false;
    std::function<void(const std::string&)> report_exit_;
    std::shared_ptr<plugin_bridge*> self_;  // posted work finds the bridge through it, or nothing
    std::thread::id ui_thread_;             // the thread that made the bridge

    // The watchdog over the UI thread's blocking receive.
    std::mutex watch_mutex_;
    std::condition_variable watch_cv_;
    uint64_t wait_generation_ = 0;
    bool waiting_ = false;
    bool watch_idle_ = false;  // the watchdog sleeps until a wait starts
    std::chrono::steady_clock::time_point wait_started_;
    std::chrono::steady_clock::time_point watch_deadline_;  // when a timed watch looks again
    bool watchdog_quit_ = false;
    std::atomic<int32_t> reply_timeout_ms_{default_reply_timeout_ms};
    int32_t load_timeout_ms_ = default_load_timeout_ms;
};
