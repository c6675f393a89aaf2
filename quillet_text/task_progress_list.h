// task_progress_list: the long-running background tasks of one window (the index crawler) and
// the one line of text and the mean progress that the status bar shows from them. UI thread;
// only the reference count is atomic.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ref_counted.h"

class task_progress {
public:
    virtual ~task_progress() = default;
    // 0 to 1.
    virtual double progress() = 0;
    virtual std::string name() = 0;
};

class task_progress_list : public ref_counted {
public:
    // Called whenever a task comes or goes; may be empty.
    std::function<void()> on_change;

    // The task is not owned.
    void add(task_progress* task);
    // Takes out the first equal entry; on_change runs also when the task was not listed.
    void remove(task_progress* task);
    // Empty with no task, the task's name with one, else "<n> tasks".
    std::string text() const;
    // The mean of the tasks' progress; 0 with no task.
    double progress() const;
    // Seconds since the first task of the current run was added.
    double elapsed() const;
    size_t size() const { return tasks_.size(); }
    bool empty() const { return tasks_.empty(); }

private:
    std::vector<task_progress*> tasks_;
    double start_time_ = 0.0;
};
