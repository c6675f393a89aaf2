#include "lumidrafts/common/tavix_thread.h"

#include "lumidrafts/platform/ui_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <system_error>

struct CTavixThread::Run_ {
    HWND owner = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::atomic<bool> running{false};
    // Stop sets it and the thread reads it under the mutex before it posts, so that nothing is
    // posted once Stop has set it.
    bool stopped = false;
    bool ended = false;
    std::mutex mutex;
    std::condition_variable endedChanged;
};

namespace {

constexpr int kStopWaitMs = 1000;

}  // namespace

CTavixThread::CTavixThread() = default;

CTavixThread::~CTavixThread() {
    // The work runs on this object: it must have ended before the object goes. Workers whose work
    // uses their members have waited already (StopAndWait); this covers the rest.
    if (m_run && !m_detachable) WaitForEnd(m_run, -1);
    if (m_thread.joinable()) {
        if (m_detachable) m_thread.detach();
        else m_thread.join();
    }
}

bool CTavixThread::WaitForEnd(const std::shared_ptr<Run_>& run, int timeoutMs) {
    auto ended = [&] {
        std::lock_guard<std::mutex> lock(run->mutex);
        return run->ended;
    };
    // On the UI thread the work may be sending to it meanwhile: the wait serves those sends.
    if (AfxIsUiThread()) return AfxWaitServing(ended, timeoutMs);
    std::unique_lock<std::mutex> lock(run->mutex);
    if (timeoutMs < 0) {
        run->endedChanged.wait(lock, [&] { return run->ended; });
        return true;
    }
    return run->endedChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return run->ended; });
}

void CTavixThread::StopAndWait() {
    std::shared_ptr<Run_> run = m_run;
    if (!run) return;
    {
        // As in Stop; a refused stop lets the run finish and post, but it is waited for all the same.
        std::lock_guard<std::mutex> lock(run->mutex);
        if (!run->ended && !run->stopped && RequestStop()) run->stopped = true;
    }
    WaitForEnd(run, -1);
    if (m_thread.joinable()) m_thread.join();
}

bool CTavixThread::Start(HWND owner, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsRunning() || m_thread.joinable()) return false;
    SetNotify(owner, message, wParam, lParam);
    return Launch([this] { Run(); }, false);
}

bool CTavixThread::StartDetachable(HWND owner, UINT message, WPARAM wParam, LPARAM lParam, std::function<void()> work) {
    if (IsRunning() || m_thread.joinable()) return false;
    SetNotify(owner, message, wParam, lParam);
    return Launch(std::move(work), true);
}

void CTavixThread::SetNotify(HWND owner, UINT message, WPARAM wParam, LPARAM lParam) {
    m_owner = owner;
    m_message = message;
    m_wParam = wParam;
    m_lParam = lParam;
}

bool CTavixThread::Launch(std::function<void()> work, bool detachable) {
    auto run = std::make_shared<Run_>();
    run->owner = m_owner;
    run->message = m_message;
    run->wParam = m_wParam;
    run->lParam = m_lParam;
    // Set before the thread exists, so that CloseThreadHandle right after Start never takes the
    // run for finished.
    run->running = true;
    try {
        m_thread = std::thread(ThreadProc, run, std::move(work));
    } catch (const std::system_error&) {
        return false;
    }
    m_run = std::move(run);
    m_detachable = detachable;
    return true;
}

void CTavixThread::ThreadProc(std::shared_ptr<Run_> run, std::function<void()> work) {
    pthread_setname_np(pthread_self(), kThreadName);
    run->running = true;
    work();
    work = nullptr;  // what the work holds goes with the work
    run->running = false;
    {
        std::lock_guard<std::mutex> lock(run->mutex);
        if (!run->stopped && run->owner != nullptr && run->message != 0)
            PostMessage(run->owner, run->message, run->wParam, run->lParam);
        run->ended = true;
        run->endedChanged.notify_all();
    }
    AfxWakeWaiters();
}

bool CTavixThread::Stop() {
    if (!m_thread.joinable()) return true;
    std::shared_ptr<Run_> run = m_run;
    {
        // Asked under the run's lock, so that work that ends because of the request cannot post
        // before the stop is marked.
        std::lock_guard<std::mutex> lock(run->mutex);
        if (!RequestStop()) return false;
        run->stopped = true;
    }
    const bool done = WaitForEnd(run, kStopWaitMs);
    // A thread that did not end in time goes on alone: detachable work holds only its own block,
    // and work on this object is waited for when the object goes (StopAndWait).
    if (done) m_thread.join();
    else m_thread.detach();
    return true;
}

bool CTavixThread::CloseThreadHandle() {
    if (IsRunning()) return false;
    if (m_thread.joinable()) m_thread.join();
    return true;
}

bool CTavixThread::IsRunning() const { return m_run && m_run->running; }
