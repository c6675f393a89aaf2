#include "lumidrafts/effects/bitmap_ex_thread.h"

#include "effects_test_util.h"
#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/wnd.h"
#include "ui_thread_fixture.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// A hidden owner window that counts the completion messages posted to it and answers the
// messages a job sends it.
class OwnerWindow : public CWnd {
public:
    OwnerWindow() {
        setenv("NO_AT_BRIDGE", "1", 1);
        Create("tavix.PreviewOwnerTest", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    }
    ~OwnerWindow() override { DestroyWindow(); }
    int ended = 0;
    int served = 0;
    static constexpr UINT kAsk = WM_USER + 7;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_BITMAPEXTHREAD_END) {
            EXPECT_EQ(wParam, 0u);
            EXPECT_EQ(lParam, 0);
            ++ended;
        }
        if (message == kAsk) ++served;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Pumps until done() holds; false when it does not within a generous bound (how long it took
// is not asserted).
bool PumpUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (!AfxPumpMessage(false)) g_usleep(1000);
    }
    return true;
}

// A job that holds until the test releases it.
class HeldJob : public BitmapExThreadFunc {
public:
    void Run() override {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_released; });
        ++runs;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    int runs = 0;  // read after the completion message

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
};

// A job that asks the owner window something and waits for the answer: the UI thread serves it
// only while it waits for the worker, so the job ends exactly inside that wait.
class AskingJob : public BitmapExThreadFunc {
public:
    explicit AskingJob(HWND owner) : m_owner(owner) {}
    void Run() override {
        SendMessage(m_owner, OwnerWindow::kAsk, 0, 0);
        data->push_back(1);  // what the owner keeps alive for the job
    }
    std::unique_ptr<std::vector<int>> data = std::make_unique<std::vector<int>>();

private:
    HWND m_owner;
};

class BitmapExThreadTest : public effects_test::UiThreadTest {
protected:
    void TearDown() override { AfxPumpPending(); }
};

BitmapEx Pattern() { return effects_test::Pattern(24, 18); }

TEST_F(BitmapExThreadTest, EachJobChangesTheImageAsItsEffectDoesAndPostsOnce) {
    struct Case {
        const char* name;
        std::function<bool(BitmapExThread&, HWND, BitmapEx*)> start;
        std::function<bool(BitmapEx&)> direct;
    };
    const Case cases[] = {
        {"engraving", [](BitmapExThread& w, HWND o, BitmapEx* i) { return w.StartEngraving(o, i, true); },
         [](BitmapEx& i) { return i.Engraving(true); }},
        {"oil", [](BitmapExThread& w, HWND o, BitmapEx* i) { return w.StartOilPainting(o, i, 3); },
         [](BitmapEx& i) { return i.OilPainting(3); }},
        {"water", [](BitmapExThread& w, HWND o, BitmapEx* i) { return w.StartWaterPainting(o, i, 2); },
         [](BitmapEx& i) { return i.WaterPainting(2); }},
        {"soft glow", [](BitmapExThread& w, HWND o, BitmapEx* i) { return w.StartSoftGlow(o, i, 3, 60, 2.5f, 40); },
         [](BitmapEx& i) { return i.SoftGlow(3, 60, 2.5f, 40); }},
        {"sharpen", [](BitmapExThread& w, HWND o, BitmapEx* i) { return w.StartSharpen(o, i, 2.0f, 1.5f, 0); },
         [](BitmapEx& i) { return i.Sharpen(2.0f, 1.5f, 0); }},
        {"gaussian", [](BitmapExThread& w, HWND o, BitmapEx* i) { return w.StartGaussianBlur(o, i, 3.0f); },
         [](BitmapEx& i) { return i.GaussianBlur(3.0f, false); }},
        {"smart blur", [](BitmapExThread& w, HWND o, BitmapEx* i) { return w.StartSmartBlur(o, i, 2.0f, 30); },
         [](BitmapEx& i) { return i.SmartBlur(2.0f, 30); }},
        {"blur", [](BitmapExThread& w, HWND o, BitmapEx* i) { return w.StartBlur(o, i, 2); },
         [](BitmapEx& i) { return i.Blur(2); }},
        {"crystallize", [](BitmapExThread& w, HWND o, BitmapEx* i) { return w.StartCrystallize(o, i, 5); },
         [](BitmapEx& i) { return i.Crystallize(5); }},
        {"newsprint", [](BitmapExThread& w, HWND o, BitmapEx* i) { return w.StartNewsprint(o, i, 4, 2); },
         [](BitmapEx& i) { return i.Newsprint(4, 2); }},
    };
    OwnerWindow owner;
    BitmapExThread worker;  // one worker for all: each start lets go of the finished run itself
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapEx image = Pattern();
        BitmapEx reference = Pattern();
        ASSERT_TRUE(c.direct(reference));
        ASSERT_NE(effects_test::Pixels(reference.GetGdiplusBitmap(false)),
                  effects_test::Pixels(image.GetGdiplusBitmap(false)));  // the case shows its job
        ASSERT_TRUE(c.start(worker, owner.GetSafeHwnd(), &image));
        ++expected;
        ASSERT_TRUE(PumpUntil([&] { return owner.ended == expected; }));
        EXPECT_EQ(worker.image, &image);
        EXPECT_EQ(effects_test::Pixels(image.GetGdiplusBitmap(false)),
                  effects_test::Pixels(reference.GetGdiplusBitmap(false)));
    }
    AfxPumpPending();
    EXPECT_EQ(owner.ended, expected);
}

TEST_F(BitmapExThreadTest, AStartWhileARunGoesIsRefusedAndWorksAfterTheMessage) {
    OwnerWindow owner;
    BitmapExThread worker;
    HeldJob job;
    BitmapEx image = Pattern();
    ASSERT_TRUE(worker.StartFunction(owner.GetSafeHwnd(), &job));
    EXPECT_FALSE(worker.StartSharpen(owner.GetSafeHwnd(), &image, 2.0f, 1.0f, 0));
    EXPECT_FALSE(worker.StartFunction(owner.GetSafeHwnd(), &job));
    // The refused starts left the running job's fields alone.
    EXPECT_EQ(worker.operation, 0);
    EXPECT_EQ(worker.image, nullptr);
    job.Release();
    ASSERT_TRUE(PumpUntil([&] { return owner.ended == 1; }));
    EXPECT_EQ(job.runs, 1);

    // The function's start does not let go of the finished run; its owner does.
    EXPECT_FALSE(worker.StartFunction(owner.GetSafeHwnd(), &job));
    ASSERT_TRUE(worker.StartSharpen(owner.GetSafeHwnd(), &image, 2.0f, 1.0f, 0));
    ASSERT_TRUE(PumpUntil([&] { return owner.ended == 2; }));
    EXPECT_TRUE(worker.CloseThreadHandle());
    ASSERT_TRUE(worker.StartFunction(owner.GetSafeHwnd(), &job));
    ASSERT_TRUE(PumpUntil([&] { return owner.ended == 3; }));
    EXPECT_EQ(job.runs, 2);
}

TEST_F(BitmapExThreadTest, AStoppedOrDestroyedWorkerPostsNothing) {
    OwnerWindow owner;
    {
        AskingJob job(owner.GetSafeHwnd());
        BitmapExThread worker;
        ASSERT_TRUE(worker.StartFunction(owner.GetSafeHwnd(), &job));
        EXPECT_TRUE(worker.Stop());
        EXPECT_FALSE(worker.IsRunning());
        EXPECT_EQ(owner.served, 1);
        EXPECT_EQ(job.data->size(), 1u);
    }
    {
        // The worker goes while its job still waits for the UI thread: the destructor serves
        // the job until it has ended, before the job's data can go.
        AskingJob job(owner.GetSafeHwnd());
        auto worker = std::make_unique<BitmapExThread>();
        ASSERT_TRUE(worker->StartFunction(owner.GetSafeHwnd(), &job));
        worker.reset();
        EXPECT_EQ(owner.served, 2);
        EXPECT_EQ(job.data->size(), 1u);
    }
    AfxPumpPending();
    EXPECT_EQ(owner.ended, 0);
}

TEST_F(BitmapExThreadTest, AnUnknownJobEndsAtOnceAndStillPosts) {
    OwnerWindow owner;
    BitmapExThread worker;
    BitmapEx image = Pattern();
    const auto before = effects_test::Pixels(image.GetGdiplusBitmap(false));
    for (int job : {11, -1}) {
        SCOPED_TRACE(job);
        worker.CloseThreadHandle();
        worker.operation = job;
        worker.image = &image;
        ASSERT_TRUE(worker.Start(owner.GetSafeHwnd(), WM_BITMAPEXTHREAD_END, 0, 0));
        ASSERT_TRUE(PumpUntil([&] { return owner.ended == (job == 11 ? 1 : 2); }));
    }
    EXPECT_EQ(effects_test::Pixels(image.GetGdiplusBitmap(false)), before);
}

}  // namespace
