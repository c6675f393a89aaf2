// A queue of work items due at given times, woken through its runner.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/critical_section.h"
#include "core/work_item.h"

class work_queue;

// Drives one work queue; woken after every post.
class work_queue_runner {
public:
    virtual ~work_queue_runner() = default;
    virtual void wake() = 0;
};

// Items ordered by the time at which they fall due (ms since 2000-01-01 UTC; 0 = at once).
// Any thread may post; the queue owns the items it holds.
class work_queue {
public:
    using entry = std::pair<int64_t, work_item*>;

    // The clock gives "now" for due times; tests pass one they can move.
    explicit work_queue(clock_function clock = now_ms);
    ~work_queue();  // discards what is left, unrun

    work_queue(const work_queue&) = delete;
    work_queue& operator=(const work_queue&) = delete;

    void post(work_item* item, int32_t delay_ms = 0);
    void post_function(std::function<void()> fn, int32_t delay_ms = 0);
    void post_callback(callback_work_item::callback fn, void* arg, int32_t delay_ms = 0);

    // Replaces out with every item due by now, in order; next_due is the due time of the first
    // item left, 0 when none is left.
    void take_due(std::vector<entry>& out, int64_t& next_due);

    // Deletes every item without running it.
    void clear();

    int64_t now() const { return clock_(); }

    // Set by a runner while it drives this queue. Returns once no post is inside the old
    // runner's wake any more, so that a runner that has left may be deleted at once.
    void set_runner(work_queue_runner* runner);
    work_queue_runner* runner() const;

private:
    // Held by a post across its runner's wake, apart from the list's lock so that a wake never
    // keeps the runner from taking the items it was woken for.
    mutable critical_section runner_lock_;
    work_queue_runner* runner_ = nullptr;
    critical_section lock_;
    std::vector<entry> list_;
    clock_function clock_;
};

// Runs every item that is due now, deleting each after it ran; returns how many ran.
// The owner of a queue without a thread of its own pumps it with this.
size_t run_due_items(work_queue& queue, int64_t* next_due = nullptr);
