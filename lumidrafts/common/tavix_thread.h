// CTavixThread: the base of the workers that run one operation on a thread of their own and post
// a message chosen by the owner to the owner's window when it ends.
#pragma once

#include "lumidrafts/platform/win_defs.h"

#include <functional>
#include <memory>
#include <thread>

class CTavixThread {
public:
    CTavixThread();
    virtual ~CTavixThread();
    CTavixThread(const CTavixThread&) = delete;
    CTavixThread& operator=(const CTavixThread&) = delete;

    // Records the notice and starts a thread that calls Run; false while a thread is running or
    // its handle is still open, or when no thread could be made (nothing is posted then).
    bool Start(HWND owner, UINT message, WPARAM wParam, LPARAM lParam);
    void SetNotify(HWND owner, UINT message, WPARAM wParam, LPARAM lParam);
    // Asks the work to end (RequestStop) and waits for it at most 1,000 ms; a stopped run posts
    // nothing. True when no thread handle remains, false when RequestStop refused.
    bool Stop();
    // False while the work runs; otherwise lets go of the finished thread. Owners call it when
    // the completion message arrives, before they start the object again.
    bool CloseThreadHandle();
    bool IsRunning() const;

    // The name every worker thread carries (as the system lists threads).
    static constexpr const char* kThreadName = "tavix-worker";

protected:
    // The work, on the worker thread.
    virtual void Run() = 0;
    // Asked on the owner's thread by Stop: makes Run end soon; false refuses the stop. It must
    // not wait for the work: the work's notice waits for it.
    virtual bool RequestStop() = 0;

    // For the destructor of a worker whose work uses its members: asks the work to end as Stop
    // does, then waits until the run has ended however long that takes (past Stop's 1,000 ms),
    // serving what the work sends to the UI thread meanwhile. Call it first, before the members
    // go; the base's own destructor comes too late for them.
    void StopAndWait();

    // Starts work that keeps everything it touches in a block of its own rather than in this
    // object, so that the thread may end on its own after Stop gave up waiting and the object is
    // gone. Start runs Run instead, and then the object waits for the thread before it goes.
    bool StartDetachable(HWND owner, UINT message, WPARAM wParam, LPARAM lParam, std::function<void()> work);

private:
    struct Run_;
    bool Launch(std::function<void()> work, bool detachable);
    static void ThreadProc(std::shared_ptr<Run_> run, std::function<void()> work);
    // Waits for the run to end, at most timeoutMs (-1: for as long as it takes); true when it did.
    static bool WaitForEnd(const std::shared_ptr<Run_>& run, int timeoutMs);

    HWND m_owner = nullptr;
    UINT m_message = 0;
    WPARAM m_wParam = 0;
    LPARAM m_lParam = 0;
    std::thread m_thread;
    // The flags and notice of the current run, shared with its thread; each start makes a new
    // one, so a thread that outlives its Stop never touches the next run.
    std::shared_ptr<Run_> m_run;
    bool m_detachable = false;
};
