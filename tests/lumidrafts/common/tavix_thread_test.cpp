#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/common/tavix_thread.h"

#include "notice_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A count that one thread raises and another waits for.
class Counter {
public:
    void Raise() {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_value;
        m_changed.notify_all();
    }
    bool WaitFor(int value) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_value >= value; });
    }
    int Value() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_value;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_value = 0;
};

// Work that holds until it is released, by the test or by a stop.
class HeldWorker : public CTavixThread {
public:
    ~HeldWorker() override {
        releases.Raise();
        Stop();
    }
    Counter started;
    Counter releases;
    std::atomic<int> stopRequests{0};
    bool refuseStop = false;

protected:
    void Run() override {
        const int run = started.Value();
        started.Raise();
        releases.WaitFor(run + 1);
    }
    bool RequestStop() override {
        ++stopRequests;
        if (refuseStop) return false;
        releases.Raise();
        return true;
    }
};

class TavixThreadTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_NOTICE_WINDOW(); }
};

TEST_F(TavixThreadTest, ASecondStartIsRefusedAndAFinishedRunPostsOnceWithItsValues) {
    NoticeWindow owner(WM_THREAD_END);
    HeldWorker worker;
    ASSERT_TRUE(worker.Start(owner.GetSafeHwnd(), WM_THREAD_END, 3, 7));
    ASSERT_TRUE(worker.started.WaitFor(1));
    EXPECT_FALSE(worker.Start(owner.GetSafeHwnd(), WM_THREAD_END, 1, 1));
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_FALSE(worker.CloseThreadHandle());
    worker.releases.Raise();
    ASSERT_TRUE(PumpUntil([&] { return !owner.got.empty(); }));
    EXPECT_EQ(worker.started.Value(), 1);  // the refused start ran nothing
    EXPECT_EQ(owner.got[0].wParam, 3u);
    EXPECT_EQ(owner.got[0].lParam, 7);
    // The handle stays open until closed: a start before that is refused too.
    EXPECT_FALSE(worker.Start(owner.GetSafeHwnd(), WM_THREAD_END, 1, 1));
    EXPECT_TRUE(worker.CloseThreadHandle());
    ASSERT_TRUE(worker.Start(owner.GetSafeHwnd(), WM_THREAD_END, 4, 0));
    worker.releases.Raise();
    ASSERT_TRUE(PumpUntil([&] { return owner.got.size() == 2; }));
    EXPECT_EQ(owner.got[1].wParam, 4u);
    EXPECT_TRUE(worker.CloseThreadHandle());
    AfxPumpPending();
    EXPECT_EQ(owner.got.size(), 2u);
    EXPECT_EQ(worker.stopRequests, 0);
}

TEST_F(TavixThreadTest, AWorkerStoppedWhileRunningPostsNothing) {
    NoticeWindow owner(WM_THREAD_END);
    HeldWorker worker;
    ASSERT_TRUE(worker.Start(owner.GetSafeHwnd(), WM_THREAD_END, 0, 0));
    ASSERT_TRUE(worker.started.WaitFor(1));
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(worker.stopRequests, 1);
    EXPECT_FALSE(worker.IsRunning());
    // Stop waited for the thread, so anything it posted would be queued by now.
    AfxPumpPending();
    EXPECT_TRUE(owner.got.empty());
    // Stopped is idle: the object starts again at once, and that run posts as usual.
    ASSERT_TRUE(worker.Start(owner.GetSafeHwnd(), WM_THREAD_END, 5, 0));
    worker.releases.Raise();
    ASSERT_TRUE(PumpUntil([&] { return owner.got.size() == 1; }));
    EXPECT_EQ(owner.got[0].wParam, 5u);
}

TEST_F(TavixThreadTest, WithoutAnOwnerOrAMessageTheWorkRunsAndNothingIsPosted) {
    NoticeWindow owner(WM_THREAD_END);
    HeldWorker worker;
    ASSERT_TRUE(worker.Start(nullptr, WM_THREAD_END, 0, 0));
    worker.releases.Raise();
    ASSERT_TRUE(worker.started.WaitFor(1));
    ASSERT_TRUE(PumpUntil([&] { return worker.CloseThreadHandle(); }));
    ASSERT_TRUE(worker.Start(owner.GetSafeHwnd(), 0, 0, 0));
    worker.releases.Raise();
    ASSERT_TRUE(worker.started.WaitFor(2));
    ASSERT_TRUE(PumpUntil([&] { return worker.CloseThreadHandle(); }));
    AfxPumpPending();
    EXPECT_TRUE(owner.got.empty());
}

TEST_F(TavixThreadTest, StopOnAnIdleObjectAsksNothingAndARefusedStopLeavesTheRunAlone) {
    NoticeWindow owner(WM_THREAD_END);
    HeldWorker worker;
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(worker.stopRequests, 0);

    worker.refuseStop = true;
    ASSERT_TRUE(worker.Start(owner.GetSafeHwnd(), WM_THREAD_END, 9, 0));
    ASSERT_TRUE(worker.started.WaitFor(1));
    EXPECT_FALSE(worker.Stop());
    EXPECT_EQ(worker.stopRequests, 1);
    EXPECT_TRUE(worker.IsRunning());
    worker.releases.Raise();
    ASSERT_TRUE(PumpUntil([&] { return owner.got.size() == 1; }));
    EXPECT_EQ(owner.got[0].wParam, 9u);
}

// A worker that finishes after its owner window was closed posts to a handle that no longer
// names a window: the post fails without effect.
TEST_F(TavixThreadTest, AWorkerThatOutlivesItsOwnerWindowPostsToNothing) {
    HeldWorker worker;
    HWND gone = nullptr;
    {
        NoticeWindow owner(WM_THREAD_END);
        gone = owner.GetSafeHwnd();
        ASSERT_TRUE(worker.Start(gone, WM_THREAD_END, 0, 0));
        ASSERT_TRUE(worker.started.WaitFor(1));
    }
    worker.releases.Raise();
    ASSERT_TRUE(PumpUntil([&] { return worker.CloseThreadHandle(); }));
    AfxPumpPending();
    EXPECT_FALSE(::IsWindow(gone));
}

// Work that sends to its owner window on the UI thread and then writes the answer into a member;
// it is destroyed while the send waits, so its destructor's wait must serve the send.
class SendingWorker : public CTavixThread {
public:
    ~SendingWorker() override { StopAndWait(); }
    HWND target = nullptr;
    Counter started;
    std::atomic<LRESULT> answer{0};

protected:
    void Run() override {
        started.Raise();
        answer = ::SendMessage(target, WM_THREAD_END, 7, 0);
    }
    bool RequestStop() override { return true; }
};

// The UI thread destroys a worker whose work is sending to it: the destructor's wait serves the
// send, so the work ends and the object goes instead of both waiting for ever.
TEST_F(TavixThreadTest, AWorkerDestroyedWhileItsRunSendsToTheUiThreadEnds) {
    NoticeWindow owner(WM_THREAD_END);
    {
        SendingWorker worker;
        worker.target = owner.GetSafeHwnd();
        ASSERT_TRUE(worker.Start(nullptr, 0, 0, 0));
        ASSERT_TRUE(worker.started.WaitFor(1));
    }
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].wParam, 7u);
}

// Work that goes on 1.5 s after it was asked to stop, longer than Stop waits, and then writes its
// result into a member; its destructor reads that member once the run has ended.
class LateWorker : public CTavixThread {
public:
    explicit LateWorker(std::atomic<int>& seen) : m_seen(seen) {}
    ~LateWorker() override {
        StopAndWait();
        m_seen = result[0];
    }
    Counter started;
    Counter stopRequests;
    std::vector<int> result = std::vector<int>(1, 0);

protected:
    void Run() override {
        started.Raise();
        stopRequests.WaitFor(1);
        // The work is slower than Stop's bound: that is the case under test, not a wait for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        result[0] = 42;
    }
    bool RequestStop() override {
        stopRequests.Raise();
        return true;
    }

private:
    std::atomic<int>& m_seen;
};

// The owner of a worker whose run outlasts Stop's 1,000 ms destroys it: the destruction waits
// until the run has ended, so the run's last write lands in the living object.
TEST_F(TavixThreadTest, AWorkerDestroyedByItsOwnerOutlivesItsRunPastStopsBound) {
    std::atomic<int> seen{0};
    struct Owner {
        std::unique_ptr<LateWorker> worker;
    };
    auto owner = std::make_unique<Owner>();
    owner->worker = std::make_unique<LateWorker>(seen);
    ASSERT_TRUE(owner->worker->Start(nullptr, 0, 0, 0));
    ASSERT_TRUE(owner->worker->started.WaitFor(1));
    owner.reset();
    EXPECT_EQ(seen, 42);
}

}  // namespace
