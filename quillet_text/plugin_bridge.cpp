/*
 * Runs plugin_host as a child process and exchanges messages with it over three shared memory
 * channels. Callbacks and replies go out on send_; recv_ brings what the UI thread waits for
 * inside call, and arecv_ brings requests that a reader thread posts to the UI thread. Both paths
 * end in dispatch, which handles control messages and hands operations to the handler. Two more
 * threads guard the host: one notices its exit, the other ends it when a reply is overdue. The
 * channels must exist before start, and stop joins the threads before it destroys them.
 */
#include "quillet_text/plugin_bridge.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cassert>
#include <chrono>

#include "core/log.h"
#include "core/process.h"
#include "core/thread.h"
#include "core/ui_post.h"
#include "px/platform.h"
#include "quillet_text/build_system.h"
#include "ui/input_automaton.h"
#include "ui/window_event_handler.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/result_navigation.h"

namespace {

// Spin rounds handed to receive. The UI thread is blocked while it waits for a reply, whereas the
// reader may sit between requests for a long time, so it gets far fewer.
constexpr int32_t ui_spin_rounds = 1000;
constexpr int32_t reader_spin_rounds = 10;
// The request plugin_host makes for a module's source before it runs it.
constexpr uint32_t load_resource_opcode = 23;

// Dots become slashes: Example.sub turns into Packages/Example/sub.py. notify stores paths in this
// form so that dispatch can compare them with the paths plugin_host requests.
std::string module_resource_path(const std::string& module) {
    std::string path = "Packages/";
    for (char c : module) path += c == '.' ? '/' : c;
    return path + ".py";
}

// Keys typed while the UI thread waited on plugin_host are still queued: they reach the text
// first, or the message box would take them (a space presses its button).
void report_through_notifications(const std::string& text) {
    // The text is captured by value because the function runs later. If there is no notification
    // manager by then, the message is dropped.
    px_post_when_idle([text] {
        if (NotificationManager* n = NotificationManager::instance()) n->errorMessage(text);
    });
}

}  // namespace

namespace {
// Does not own the bridge; the destructor clears it if it still points to the bridge being
// destroyed.
plugin_bridge* current_bridge = nullptr;
}

plugin_bridge* plugin_bridge::current() { return current_bridge; }
void plugin_bridge::set_current(plugin_bridge* bridge) { current_bridge = bridge; }

const char* plugin_bridge::exit_message() {
    return "plugin_host has exited unexpectedly, plugin functionality won't be available until Quillet Text has been "
           "restarted";
}

std::string plugin_bridge::no_answer_message(int32_t limit_ms) {
    // Seconds in the "C" form whatever the locale: 120, 1.5, 0.025.
    std::string seconds = std::to_string(limit_ms / 1000);
    if (int32_t rest = limit_ms % 1000; rest != 0) {
        // Adding 1000 keeps the leading zeros of the fraction: a rest of 25 becomes 1025, then
        // 025, which gives 0.025. The loop below ends before the string is empty, since a non-zero
        // rest has a non-zero digit.
        std::string fraction = std::to_string(1000 + rest).substr(1);
        while (fraction.back() == '0') fraction.pop_back();
        seconds += "." + fraction;
    }
    return "plugin_host did not answer within the time limit of " + seconds +
           (limit_ms == 1000 ? " second" : " seconds") +
           " and has been ended, plugin functionality won't be available until Quillet Text has been restarted";
}

std::string plugin_bridge::still_loading_message(const std::string& module_path) {
    return "Plugins are unavailable: " + (module_path.empty() ? std::string("a plugin") : module_path) +
           " is still loading";
}

// self_ is a shared cell that holds this pointer. Posted functions keep a weak reference to it and
// do nothing once stop has cleared the cell or the bridge is gone. The constructing thread is
// taken as the UI thread, the one allowed to use call.
plugin_bridge::plugin_bridge(api_request_handler* handler)
    : handler_(handler), report_exit_(report_through_notifications), self_(std::make_shared<plugin_bridge*>(this)),
      ui_thread_(std::this_thread::get_id()) {}

plugin_bridge::~plugin_bridge() {
    stop();
    if (current_bridge == this) current_bridge = nullptr;
}

// On failure the channels made so far stay in their members, where start finds the set incomplete
// and stop destroys what is there.
bool plugin_bridge::create_channels() {
    suffix_ = make_api_channel_suffix();
    if (suffix_.empty()) return false;
    names_ = make_api_channel_names(current_process_id(), suffix_);
    send_ = shm_channel::create(names_.send.c_str());
    if (!send_) return false;
    recv_ = shm_channel::create(names_.recv.c_str());
    if (!recv_) return false;
    arecv_ = shm_channel::create(names_.arecv.c_str());
    return arecv_ != nullptr;
}

void plugin_bridge::start(const std::string& host_path) {
    if (!send_ || !recv_ || !arecv_) {
        mark_dead(true);
        return;
    }
    // The reader runs before the host is launched, so its first message already finds a receiver.
    // If the launch fails, mark_dead disconnects the channels, which ends the reader's loop.
    start_reader();
    std::string pid = std::to_string(current_process_id());
    // The host gets the process id and the suffix, the same two values the channel names were made
    // from. The array has no null at its end because its length is passed separately.
    const char* argv[] = {host_path.c_str(), pid.c_str(), suffix_.c_str()};
    host_pid_ = spawn_process(host_path.c_str(), 3, argv);
    if (host_pid_ == 0) {
        LOG << "unable to launch plugin_host";
        mark_dead(true);
        return;
    }
    stop_event_ = eventfd(0, EFD_CLOEXEC);
    watcher_ = std::thread([this] { watch_loop(); });
}

void plugin_bridge::start_reader() {
    reader_ = std::thread([this] { reader_loop(); });
    watchdog_ = std::thread([this] { watchdog_loop(); });
}

void plugin_bridge::stop() {
    // A second call, such as the destructor's after an explicit stop, returns at once.
    if (stopping_.exchange(true)) return;
    if (send_) {
        byte_writer bye;
        write_shutdown_message(bye);
        send(send_, bye);
    }
    plugins_ready_ = false;
    // The shutdown message has to be sent before this. Disconnecting ends the reader's blocking
    // receive; without it the join below would wait for another message.
    disconnect_all();
    if (reader_.joinable()) reader_.join();
    {
        // The flag is set under the mutex so that the watchdog cannot test it, miss the change and
        // then sleep through the notify.
        std::lock_guard<std::mutex> guard(watch_mutex_);
        watchdog_quit_ = true;
    }
    watch_cv_.notify_all();
    if (watchdog_.joinable()) watchdog_.join();
    if (stop_event_ >= 0) {
        uint64_t one = 1;
        // Makes the event readable, which ends the watcher's poll although the host may still be
        // running. The descriptor is closed after the join because the poll uses it until then.
        [[maybe_unused]] ssize_t n = write(stop_event_, &one, sizeof one);
    }
    if (watcher_.joinable()) watcher_.join();
    if (stop_event_ >= 0) close(stop_event_);
    stop_event_ = -1;
    // The threads have been joined by now, so none of them can still receive on a channel or
    // disconnect it.
    for (shm_channel** c : {&send_, &recv_, &arecv_}) {
        if (*c) shm_channel::destroy(*c);
        *c = nullptr;
    }
    // The host gets half a second to leave by itself after the shutdown message. After a kill the
    // second wait gives it as long again to end.
    if (host_pid_ != 0 && wait_for_process(host_pid_, 500) == process_running) {
        LOG << "plugin_host did not end; killing it";
        terminate_process(host_pid_);
        wait_for_process(host_pid_, 500);
    }
    *self_ = nullptr;
}

void plugin_bridge::disconnect_all() {
    for (shm_channel* c : {send_, recv_, arecv_})
        if (c) c->disconnect();
}

// The result of the channel's send is dropped. call uses the channel directly because it must not
// wait for an answer to a message that was not sent.
void plugin_bridge::send(shm_channel* channel, const byte_writer& message) {
    if (channel) channel->send(message.data(), static_cast<uint32_t>(message.size()));
}

// Reached from the UI thread, the watcher and the watchdog. Disconnecting also ends a receive in
// progress on the UI thread, so a pending call returns false instead of hanging.
void plugin_bridge::mark_dead(bool report, std::string text) {
    plugins_ready_ = false;
    dead_ = true;
    disconnect_all();
    // The exchange comes last so that a silent call does not use up the one report. Whichever
    // thread gets here first has its text shown.
    if (!report || stopping_ || exit_reported_.exchange(true)) return;
    if (text.empty()) text = exit_message();
    std::weak_ptr<plugin_bridge*> self = self_;
    // The report is posted because this may be a background thread; stopping_ is tested again
    // since stop can begin before the function runs.
    px_post_function(
        [self, text = std::move(text)] {
            auto alive = self.lock();
            if (alive && *alive && !(*alive)->stopping_) (*alive)->report_exit_(text);
        },
        0);
}

void plugin_bridge::reader_loop() {
    set_thread_name("shm_reader");
    for (;;) {
        inline_buffer buffer;
        if (!arecv_->receive(buffer, reader_spin_rounds)) break;
        std::weak_ptr<plugin_bridge*> self = self_;
        // The message is copied into the function, as the buffer is gone by the time the UI thread
        // runs it.
        px_post_function(
            [self, message = buffer.str()]() mutable {
                if (auto alive = self.lock(); alive && *alive) (*alive)->handle_async(std::move(message));
            },
            0);
    }
    disconnect_all();
}

void plugin_bridge::watch_loop() {
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(host_pid_), 0));
    bool ended = pidfd < 0;
    if (pidfd >= 0) {
        pollfd fds[2] = {{pidfd, POLLIN, 0}, {stop_event_, POLLIN, 0}};
        for (;;) {
            // Waits without a time limit for either the host's exit, which makes its pidfd
            // readable, or the event written by stop. A signal that interrupts the poll just
            // starts it again.
            int r = poll(fds, 2, -1);
            if (r < 0 && errno == EINTR) continue;
            ended = r > 0 && (fds[0].revents & POLLIN);
            break;
        }
        close(pidfd);
    }
    if (!ended) return;
    wait_for_process(host_pid_, 0);  // collects its exit status
    // An exit during stop is expected and is not reported.
    if (!stopping_) mark_dead(true);
}

void plugin_bridge::watchdog_loop() {
    std::unique_lock<std::mutex> lock(watch_mutex_);
    for (;;) {
        if (watchdog_quit_) return;
        if (!waiting_) {
            watch_idle_ = true;
            watch_cv_.wait(lock, [this] { return watchdog_quit_ || waiting_; });
            watch_idle_ = false;
            continue;
        }
        // A wait that ends or a new one that starts does not wake this thread (calls come two
        // for each edit), unless the new one is due first (a shorter limit); what it finds at the
        // deadline tells whether the wait it timed moved.
        const uint64_t generation = wait_generation_;
        // With a limit of 120 s, a wait begun at 0 s sets the deadline to 120 s. If it ends and
        // another begins at 5 s, the thread sleeps on to 120 s, sees a changed generation, and
        // then sets the deadline to 125 s.
        watch_deadline_ = wait_started_ + std::chrono::milliseconds(reply_timeout_ms_.load());
        const bool moved = watch_cv_.wait_until(
            lock, watch_deadline_, [&] { return watchdog_quit_ || !waiting_ || wait_generation_ != generation; });
        if (watchdog_quit_) return;
        if (moved) continue;
        // Nothing came in time: a late reply could no longer be told from the next one.
        const int32_t limit_ms = reply_timeout_ms_.load();
        LOG << "plugin_host did not answer within " << limit_ms << " ms; ending it";
        // Cleared so that the next round does not time the same wait again. The mutex is released
        // next, because the UI thread needs it as soon as the disconnect ends its receive.
        waiting_ = false;
        lock.unlock();
        // Told before the host is ended, so that its watcher, which sees it go, says no more.
        mark_dead(true, no_answer_message(limit_ms));
        if (host_pid_ != 0) terminate_process(host_pid_);
        lock.lock();
    }
}

// Sends a callback and blocks until its reply arrives. Returns false with an empty reply if
// plugins are not ready, the send fails or the channel is disconnected.
bool plugin_bridge::call(uint32_t opcode, const byte_writer& args, inline_buffer& reply) {
    // Replies carry no usable call id, so only one thread may wait: the UI thread.
    assert(std::this_thread::get_id() == ui_thread_);
    reply.resize(0);
    if (!plugins_ready_ || !send_) return false;
    byte_writer message;
    begin_callback(message, opcode, 0);
    message.write(args.data(), args.size());
    if (!send_->send(message.data(), static_cast<uint32_t>(message.size()))) return false;
    ++sync_call_depth_;
    bool replied = false;
    for (;;) {
        bool wake_watchdog = false;
        {
            std::lock_guard<std::mutex> guard(watch_mutex_);
            // Each round of the loop starts a new wait, so the time limit applies to each message
            // from the host and not to the callback as a whole. Time spent in dispatch below does
            // not count.
            waiting_ = true;
            ++wait_generation_;
            wait_started_ = std::chrono::steady_clock::now();
            wake_watchdog =
                watch_idle_ || wait_started_ + std::chrono::milliseconds(reply_timeout_ms_.load()) < watch_deadline_;
        }
        if (wake_watchdog) watch_cv_.notify_one();
        inline_buffer in;
        bool attached = recv_->receive(in, ui_spin_rounds);
        {
            std::lock_guard<std::mutex> guard(watch_mutex_);
            waiting_ = false;
            ++wait_generation_;
        }
        if (!attached) {
            // Silent, because the thread that saw the cause, the watcher or the watchdog, does the
            // reporting.
            mark_dead(false);
            break;
        }
        byte_reader r(in.data(), in.data() + in.size());
        uint32_t op = 0;
        r.read_u32(op);
        if (op == api_reply_opcode) {
            uint32_t call_id = 0;
            // The handler may start a nested call while it serves a request. Its loop then takes
            // the inner reply, and the outer loop resumes to take its own.
            r.read_u32(call_id);  // not compared: replies come innermost first
            reply.resize(r.remaining());
            if (r.remaining()) r.read_bytes(reply.data(), r.remaining());
            replied = true;
            break;
        }
        // A request plugin_host makes while it handles this callback: served inside the wait.
        dispatch(in.data(), in.size());
    }
    // Runs just when the outermost call ends. The drain is posted so that deferred requests do not
    // run inside the caller of this method, and drain_posted_ keeps it to one posted drain at a
    // time.
    if (--sync_call_depth_ == 0 && !deferred_.empty() && !drain_posted_) {
        drain_posted_ = true;
        std::weak_ptr<plugin_bridge*> self = self_;
        px_post_function(
            [self] {
                if (auto alive = self.lock(); alive && *alive) {
                    (*alive)->drain_posted_ = false;
                    (*alive)->drain_deferred();
                }
            },
            0);
    }
    return replied;
}

// Sends a message that gets no reply. Unlike call it does not need plugins_ready_, since modules
// are announced while the plugins are still loading.
void plugin_bridge::notify(uint32_t opcode, const byte_writer& args) {
    if (!send_) return;
    if (opcode == api_note_module_load) {
        byte_reader r(args.data(), args.data() + args.size());
        modules_sent_.insert(module_resource_path(read_str(r)));
    }
    byte_writer message;
    message.write_u32(opcode);
    message.write(args.data(), args.size());
    send(send_, message);
}

// A posted request can arrive in the middle of a call if a handler lets posted functions run. It
// is queued then, so that it does not run in the midst of that callback.
void plugin_bridge::handle_async(std::string message) {
    if (sync_call_depth_ != 0 || !deferred_.empty()) {
        // Requests keep their order: anything behind a deferred one waits too.
        deferred_.push_back(std::move(message));
        if (sync_call_depth_ == 0) drain_deferred();
        return;
    }
    dispatch(message.data(), message.size());
}

void plugin_bridge::drain_deferred() {
    while (sync_call_depth_ == 0 && !deferred_.empty()) {
        std::string message = std::move(deferred_.front());
        // Taken off the queue before it is dispatched, because its handler may come back to this
        // queue through call or handle_async.
        deferred_.pop_front();
        dispatch(message.data(), message.size());
    }
}

void plugin_bridge::dispatch(const char* data, size_t size) {
    api_message m(data, data + size);
    switch (m.opcode) {
    case api_control_ready:
        // Every name is open on the other side: nobody else may open them from now on.
        for (shm_channel* c : {send_, recv_, arecv_})
            if (c) c->mapping.remove_name();
        if (handler_) handler_->host_ready();
        {
            std::weak_ptr<plugin_bridge*> self = self_;
            px_post_function(
                [self] {
                    if (auto alive = self.lock(); alive && *alive) (*alive)->check_loading();
                },
                load_timeout_ms_);
        }
        return;
    case api_control_loaded: plugins_loaded_message(); return;
    case api_control_command_logging: command_logging = read_byte(m.args); return;
    case api_control_input_logging: input_logging = read_byte(m.args); return;
    case api_control_result_regex_logging: result_regex_logging = read_byte(m.args); return;
    case api_control_indexing_logging:
        if (handler_) handler_->set_indexing_logging(read_byte(m.args));
        return;
    case api_control_build_logging: set_build_logging(read_byte(m.args)); return;
    default: break;
    }
    // Control messages have returned above. Other numbers outside the operation range are ignored,
    // as are operations when there is no handler.
    if (m.opcode < 3 || m.opcode > api_last_operation || !handler_) return;
    if (m.opcode == load_resource_opcode && !plugins_ready_) {
        // A copy of the reader, so that the operation below still finds its arguments from the
        // start. A path that notify did not announce as a module leaves loading_module_ unchanged.
        byte_reader peek = m.args;
        uint32_t request_id = 0;
        peek.read_u32(request_id);
        std::string path = read_str(peek);
        if (modules_sent_.count(path)) loading_module_ = std::move(path);
    }
    // Operations without a result carry no request id, so their arguments go to the handler whole
    // and with a null writer. For the rest the id is read first and opens the reply, which goes
    // out on send_ whichever channel brought the request.
    if (!handler_->has_result(m.opcode)) {
        handler_->run_operation(m.opcode, m.args, nullptr);
        return;
    }
    uint32_t request_id = 0;
    m.args.read_u32(request_id);
    char storage[512];
    byte_writer reply(storage, sizeof storage, false);
    begin_reply(reply, request_id);
    handler_->run_operation(m.opcode, m.args, &reply);
    send(send_, reply);
}

// A plugin that never ends loading keeps control message 2 away, and with it every plugin: the
// user hears once which one is still loading. plugin_host then goes, as a silent one does: it
// would otherwise spend its time on that plugin for the rest of the run.
void plugin_bridge::check_loading() {
    // The timer set when the host became ready is not cancelled, so it also fires after a normal
    // load, and this test then ends it.
    if (plugins_ready_ || dead_ || stopping_ || loading_reported_) return;
    loading_reported_ = true;
    const std::string text = still_loading_message(loading_module_);
    LOG << text << "; ending plugin_host";
    // Told before the host is ended, so that its watcher, which sees it go, says no more.
    exit_reported_ = true;
    report_exit_(text);
    mark_dead(false);
    if (host_pid_ != 0) terminate_process(host_pid_);
}

void plugin_bridge::plugins_loaded_message() {
    LOG << "plugins loaded";
    // A host can die after it has sent this message but before it is handled; dead_ keeps plugins
    // from being marked ready again. The flag must be set before the callback, as call refuses to
    // send without it.
    plugins_ready_ = !dead_;
    inline_buffer reply;
    call(api_cb_plugins_loaded, byte_writer(), reply);
    if (handler_) handler_->plugins_loaded();
}
