/*
 * Work for windows is gathered in one mutex-guarded Queue and carried out on the UI thread by a
 * GLib source on the default main context. PostMessage, SendMessage and SetWindowTimer add entries
 * and wake that context; the source then calls DispatchOne, which prefers a sent call to a posted
 * message and that to a due timer. A sender on another thread sleeps until finishCall stores its
 * result, and AfxWaitServing answers such senders without running other work. AfxInitUiThread has
 * to come first, since posts and cross-thread sends are refused without it. Handlers run with the
 * mutex released, as they may call back into these functions.
 */
#include "lumidrafts/platform/ui_thread.h"

#include "lumidrafts/platform/handle_table.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/platform/wnd.h"

#include <glib.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// One cross-thread send, shared by the sender and the queue; result and done are written and read
// under Queue::mutex.
struct SentCall {
    MSG msg;
    LRESULT result = 0;
    bool done = false;
};

struct Timer {
    HWND window;
    UINT_PTR id;
    UINT elapse;
    int64_t due;
};

struct Loop {
    void* loop;
    // Points at the loop runner's own variable, so the entry must be popped before that variable
    // goes out of scope.
    int* exitCode;
};

struct Queue {
    std::mutex mutex;
    std::condition_variable sentArrived;  // the UI thread's serving waits
    std::condition_variable callDone;     // senders on other threads
    std::deque<std::shared_ptr<SentCall>> sent;
    std::deque<MSG> posted;
    std::vector<Timer> timers;
    // Empty means the steady clock. It is called with the mutex held, so it must not call back
    // into the queue.
    std::function<int64_t()> clock;
    // Counts AfxWakeWaiters calls, so that a waiter can tell a real wake from a spurious one.
    uint64_t wakes = 0;
    GMainContext* context = nullptr;
    GSource* source = nullptr;
    std::thread::id uiThread;
    bool hasUi = false;
    std::vector<Loop> loops;
    std::map<std::string, UINT> registered;
};

Queue& queue() {
    static Queue* q = new Queue;  // used by windows of static objects until the very end
    return *q;
}

int64_t steadyNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t nowLocked(Queue& q) { return q.clock ? q.clock() : steadyNow(); }

// Whether something can run now; the time to the next timer otherwise (-1: none).
bool readyLocked(Queue& q, int* timeout) {
    if (!q.sent.empty() || !q.posted.empty()) {
        *timeout = 0;
        return true;
    }
    *timeout = -1;
    if (q.timers.empty()) return false;
    // At 1000 with timers due at 1040 and 1200 the wait is 40 ms; at 1040 the first is ready and
    // the timeout is 0.
    int64_t now = nowLocked(q);
    int64_t next = INT64_MAX;
    for (const Timer& t : q.timers) next = std::min(next, t.due);
    if (next <= now) {
        *timeout = 0;
        return true;
    }
    *timeout = static_cast<int>(std::min<int64_t>(next - now, INT_MAX));
    return false;
}

gboolean sourcePrepare(GSource*, gint* timeout) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return readyLocked(q, timeout);
}

// Asked again after the poll, because a timer may have come due or a worker may have queued
// something while the context slept.
gboolean sourceCheck(GSource*) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    int timeout = 0;
    return readyLocked(q, &timeout);
}

gboolean sourceDispatch(GSource*, GSourceFunc, gpointer) {
    // A bounded batch, so that GTK's own events keep flowing while workers post fast.
    for (int i = 0; i < 64 && afx::detail::DispatchOne(); ++i) {}
    // What the batch left is found by the next prepare: 200 posted messages go out as 64, 64, 64
    // and 8. G_SOURCE_REMOVE would detach the queue from the context.
    return G_SOURCE_CONTINUE;
}

GSourceFuncs sourceFuncs = {sourcePrepare, sourceCheck, sourceDispatch, nullptr, nullptr, nullptr};

// The handle is looked up at delivery time, so a window destroyed while its message was queued
// yields 0 instead of a call through a stale pointer.
LRESULT deliver(const MSG& m) {
    CWnd* window = afx::detail::LookupWindowHandle(m.hwnd);
    if (window == nullptr) return 0;
    return window->SendMessage(m.message, m.wParam, m.lParam);
}

// The senders share callDone, so all are woken and each sleeps on unless its own call is done.
void finishCall(Queue& q, const std::shared_ptr<SentCall>& call, LRESULT result) {
    std::lock_guard<std::mutex> lock(q.mutex);
    call->result = result;
    call->done = true;
    q.callDone.notify_all();
}

bool serveOneSent(Queue& q) {
    std::shared_ptr<SentCall> call;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (q.sent.empty()) return false;
        call = q.sent.front();
        // Taken off before delivery, so a modal loop inside the handler cannot serve the same call
        // twice.
        q.sent.pop_front();
    }
    finishCall(q, call, deliver(call->msg));
    return true;
}

}  // namespace

void AfxInitUiThread() {
    Queue& q = queue();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (q.hasUi) return;
        q.hasUi = true;
        q.uiThread = std::this_thread::get_id();
        q.context = g_main_context_default();
    }
    GSource* source = g_source_new(&sourceFuncs, sizeof(GSource));
    // Modal loops run inside message handlers; the queue must keep serving there.
    g_source_set_can_recurse(source, TRUE);
    g_source_set_name(source, "window messages");
    g_source_attach(source, q.context);
    std::lock_guard<std::mutex> lock(q.mutex);
    q.source = source;
}

bool AfxIsUiThread() {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.hasUi && q.uiThread == std::this_thread::get_id();
}

void AfxSetUiClock(std::function<int64_t()> clock) {
    Queue& q = queue();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        q.clock = std::move(clock);
    }
    // The context may be sleeping on a timeout worked out from the old clock; the wakeup makes it
    // ask readyLocked again.
    if (q.context != nullptr) g_main_context_wakeup(q.context);
}

int64_t AfxUiNow() {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return nowLocked(q);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Queue& q = queue();
    GMainContext* context = nullptr;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        // Checked under the queue's lock: a window that goes away later has its message dropped
        // by ForgetWindow, which takes the same lock.
        if (!q.hasUi || !afx::detail::IsLiveWindowHandle(window)) return FALSE;
        q.posted.push_back(MSG{window, message, wParam, lParam});
        context = q.context;
    }
    g_main_context_wakeup(context);
    return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Queue& q = queue();
    // Queueing to itself would block the UI thread on a call that it alone can serve, so it calls
    // the window directly.
    if (AfxIsUiThread()) return deliver(MSG{window, message, wParam, lParam});
    auto call = std::make_shared<SentCall>();
    call->msg = MSG{window, message, wParam, lParam};
    GMainContext* context = nullptr;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (!q.hasUi || !afx::detail::IsLiveWindowHandle(window)) return 0;
        q.sent.push_back(call);
        context = q.context;
        // This reaches a UI thread waiting in AfxWaitServing; the context wakeup below reaches one
        // sleeping in the main loop.
        q.sentArrived.notify_all();
    }
    g_main_context_wakeup(context);
    std::unique_lock<std::mutex> lock(q.mutex);
    // There is no time limit: the sender must hold no lock the handler needs, and the UI thread
    // must go on serving. A window destroyed meanwhile still ends the wait, with 0.
    q.callDone.wait(lock, [&] { return call->done; });
    return call->result;
}

BOOL IsWindow(HWND window) { return afx::detail::IsLiveWindowHandle(window) ? TRUE : FALSE; }

UINT RegisterWindowMessage(const char* name) {
    if (name == nullptr || *name == '\0') return 0;
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    auto it = q.registered.find(name);
    if (it != q.registered.end()) return it->second;
    // Names are never removed, so the count gives the next free number: the first name gets
    // 0xC000, the third 0xC002. After 16384 names the range is used up and new names get 0, while
    // known ones keep theirs.
    UINT id = kFirstRegisteredMessage + static_cast<UINT>(q.registered.size());
    if (id > 0xFFFF) return 0;
    q.registered.emplace(name, id);
    return id;
}

UINT afx::detail::FindRegisteredMessage(const std::string& name) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    auto it = q.registered.find(name);
    return it != q.registered.end() ? it->second : 0;
}

std::string afx::detail::RegisteredName(UINT id) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    for (const auto& [name, number] : q.registered)
        if (number == id) return name;
    return std::string();
}

void PostQuitMessage(int exitCode) {
    Queue& q = queue();
    void* loop = nullptr;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        // Without a registered loop the request is dropped, not remembered for a loop started
        // later.
        if (q.loops.empty()) return;
        *q.loops.back().exitCode = exitCode;
        loop = q.loops.back().loop;
    }
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

bool AfxPumpMessage(bool mayBlock) { return g_main_context_iteration(nullptr, mayBlock ? TRUE : FALSE) != FALSE; }

void AfxPumpPending() {
    // Bounded, so that a handler that keeps posting cannot hold the caller for ever.
    for (int i = 0; i < 100000 && g_main_context_iteration(nullptr, FALSE); ++i) {}
}

bool AfxWaitServing(const std::function<bool()>& done, int timeoutMs) {
    Queue& q = queue();
    // The deadline runs on the real steady clock, so advancing a clock set by AfxSetUiClock does
    // not end this wait.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        // Served before done() is asked, since a worker may need its send answered before it can
        // finish.
        while (serveOneSent(q)) {}
        if (done()) return true;
        std::unique_lock<std::mutex> lock(q.mutex);
        uint64_t wakes = q.wakes;
        auto slice = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        if (timeoutMs >= 0) {
            // done() runs here with the mutex held, so it must not call functions that lock the
            // queue, such as AfxUiNow or PostMessage.
            if (std::chrono::steady_clock::now() >= end) return done();
            slice = std::min(slice, end);
        }
        // The slice bounds a wait on a worker that ends without AfxWakeWaiters.
        q.sentArrived.wait_until(lock, slice, [&] { return !q.sent.empty() || q.wakes != wakes; });
    }
}

void AfxWakeWaiters() {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    ++q.wakes;
    q.sentArrived.notify_all();
}

namespace afx::detail {

void SetWindowTimer(HWND window, UINT_PTR id, UINT elapseMs) {
    Queue& q = queue();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        int64_t due = nowLocked(q) + std::max<UINT>(elapseMs, 1);
        // Setting an existing pair of window and id restarts its countdown instead of adding a
        // second timer.
        for (Timer& t : q.timers) {
            if (t.window == window && t.id == id) {
                t.elapse = elapseMs;
                t.due = due;
                return;
            }
        }
        q.timers.push_back(Timer{window, id, elapseMs, due});
    }
    if (q.context != nullptr) g_main_context_wakeup(q.context);
}

bool KillWindowTimer(HWND window, UINT_PTR id) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    auto it = std::find_if(q.timers.begin(), q.timers.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == q.timers.end()) return false;
    q.timers.erase(it);
    return true;
}

// The handle must be out of the table before this runs, or a post could slip in after the purge.
void ForgetWindow(HWND window) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    std::erase_if(q.timers, [&](const Timer& t) { return t.window == window; });
    std::erase_if(q.posted, [&](const MSG& m) { return m.hwnd == window; });
    // Sends to the window stay queued; they find no window and return 0.
}

bool DispatchOne() {
    Queue& q = queue();
    if (serveOneSent(q)) return true;
    MSG m;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (!q.posted.empty()) {
            m = q.posted.front();
            q.posted.pop_front();
        } else {
            // The earliest due timer fires once and is due again one period from now; a timer
            // that fell behind does not fire for every period it missed.
            int64_t now = nowLocked(q);
            auto it = std::min_element(q.timers.begin(), q.timers.end(),
                                       [](const Timer& a, const Timer& b) { return a.due < b.due; });
            if (it == q.timers.end() || it->due > now) return false;
            // Counted from now, not from the old due time: a 100 ms timer due at 1000 but reached
            // at 1350 is due next at 1450. The minimum of 1 keeps a zero period from being ready
            // again at the same instant.
            it->due = now + std::max<UINT>(it->elapse, 1);
            m = MSG{it->window, WM_TIMER, it->id, 0};
        }
    }
    // Posted messages and timers are queued messages: the application and the window chain see
    // them first, as they see input.
    if (!AfxPreTranslateMessage(&m)) deliver(m);
    return true;
}

void PushLoop(void* loop, int* exitCode) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.loops.push_back(Loop{loop, exitCode});
}

void PopLoop(void* loop) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    // Matched by pointer, not popped from the back, so loops may end out of order.
    std::erase_if(q.loops, [&](const Loop& l) { return l.loop == loop; });
}

}  // namespace afx::detail
