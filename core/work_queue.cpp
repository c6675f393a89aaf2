/*
 * Keeps posted items in one list sorted by due time and gives them out once they are due. post
 * inserts an item and then wakes the runner, if one is set; take_due moves the due items, and
 * their ownership, to its caller. run_due_items builds on it to run and delete them.
 */
#include "core/work_queue.h"

#include <algorithm>

work_queue::work_queue(clock_function clock) : clock_(clock ? clock : now_ms) {}

work_queue::~work_queue() { clear(); }

void work_queue::post(work_item* item, int32_t delay_ms) {
    if (!item) return;
    int64_t due = delay_ms == 0 ? 0 : clock_() + delay_ms;
    {
        critical_section_lock guard(lock_);
        // upper_bound places the item after those with the same due time, so equal times keep
        // their posting order. A due time of 0 sorts ahead of later clock times.
        auto at =
            std::upper_bound(list_.begin(), list_.end(), due, [](int64_t t, const entry& e) { return t < e.first; });
        list_.insert(at, entry(due, item));
    }
    critical_section_lock hold(runner_lock_);
    if (runner_) runner_->wake();
}

void work_queue::set_runner(work_queue_runner* runner) {
    critical_section_lock hold(runner_lock_);
    runner_ = runner;
}

work_queue_runner* work_queue::runner() const {
    critical_section_lock hold(runner_lock_);
    return runner_;
}

void work_queue::post_function(std::function<void()> fn, int32_t delay_ms) {
    post(new boost_function_item(std::move(fn)), delay_ms);
}

void work_queue::post_callback(callback_work_item::callback fn, void* arg, int32_t delay_ms) {
    post(new callback_work_item(fn, arg), delay_ms);
}

void work_queue::take_due(std::vector<entry>& out, int64_t& next_due) {
    critical_section_lock guard(lock_);
    // The list is sorted, so a last entry of 0 means that no item has a later time to wait for,
    // and the whole list is taken without reading the clock.
    if (!list_.empty() && list_.back().first != 0) {
        int64_t now = clock_();
        auto first_later =
            std::upper_bound(list_.begin(), list_.end(), now, [](int64_t t, const entry& e) { return t < e.first; });
        out.assign(list_.begin(), first_later);
        list_.erase(list_.begin(), first_later);
        next_due = list_.empty() ? 0 : list_.front().first;
    } else {
        out.clear();
        out.swap(list_);
        next_due = 0;
    }
}

void work_queue::clear() {
    std::vector<entry> dropped;
    {
        critical_section_lock guard(lock_);
        dropped.swap(list_);
    }
    // Deleting outside the lock: an item's destructor may post to this queue.
    for (auto& e : dropped) delete e.second;
}

size_t run_due_items(work_queue& queue, int64_t* next_due) {
    std::vector<work_queue::entry> items;
    int64_t next = 0;
    queue.take_due(items, next);
    // What a running item posts goes into the queue's list, not into this batch, and waits for the
    // next call.
    for (auto& e : items) {
        e.second->run();
        delete e.second;
    }
    if (next_due) *next_due = next;
    return items.size();
}
