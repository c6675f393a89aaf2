// Makes windows of controls: the platform window, its window_impl and the aspects in event order.
#pragma once

#include <cstdint>

#include "core/timer_scheduler.h"

class control;
class window_impl;

class window_factory {
public:
    virtual ~window_factory() = default;
    // Null when the platform window cannot be made.
    virtual window_impl* create_window(window_impl* parent, double width, double height, const char* title,
                                       int32_t flags, control* root) = 0;
    virtual window_impl* create_window(double width, double height, const char* title, int32_t flags, control* root) {
        return create_window(nullptr, width, height, title, flags, root);
    }
};

class default_window_factory : public window_factory {
public:
    default_window_factory();
    ~default_window_factory() override;
    default_window_factory(const default_window_factory&) = delete;
    default_window_factory& operator=(const default_window_factory&) = delete;

    using window_factory::create_window;
    window_impl* create_window(window_impl* parent, double width, double height, const char* title, int32_t flags,
                               control* root) override;

    // Makes the window's aspects and appends them in event order.
    void add_aspects(window_impl* w);

    timer_scheduler* timers() { return &timers_; }

private:
    work_queue_timer_scheduler timers_;  // over the UI work queue
};
