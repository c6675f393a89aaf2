/*
 * Keeps the running tasks in order of arrival and works out the status text, mean progress and
 * elapsed time whenever they are read.
 */
#include "quillet_text/task_progress_list.h"

#include <algorithm>

#include "core/clock.h"

void task_progress_list::add(task_progress* task) {
    // Only a task joining an empty list restarts the clock; later ones share its start.
    if (tasks_.empty()) start_time_ = now_seconds();
    tasks_.push_back(task);
    if (on_change) on_change();
}

void task_progress_list::remove(task_progress* task) {
    auto it = std::find(tasks_.begin(), tasks_.end(), task);
    if (it != tasks_.end()) tasks_.erase(it);
    if (on_change) on_change();
}

std::string task_progress_list::text() const {
    if (tasks_.empty()) return std::string();
    if (tasks_.size() == 1) return tasks_[0]->name();
    return std::to_string(tasks_.size()) + " tasks";
}

double task_progress_list::progress() const {
    double sum = 0.0;
    const double count = static_cast<double>(tasks_.size());
    // Tasks at 0.5 and 1.0 give 0.25 + 0.5 = 0.75. With no task the loop, and so the division, is
    // skipped.
    for (task_progress* t : tasks_) sum += t->progress() / count;
    return sum;
}

double task_progress_list::elapsed() const { return now_seconds() - start_time_; }
