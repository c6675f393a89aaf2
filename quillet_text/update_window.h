// The Update window: the status line of an update task, a progress bar while it downloads and
// the buttons of its stage (Cancel; OK; Install and Cancel). Rebuilt whenever the stage changes.
#pragma once

#include <functional>
#include <memory>

#include "core/stream_source.h"
#include "quillet_text/update_task.h"
#include "ui/themed_control.h"

class window_list;
class window_impl;

class update_window : public themed_container_control {
public:
    update_window(update_task_ref task, std::function<void()> install);
    ~update_window() override;

    // No properties of its own; parent "themed_container_control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // Escape cancels in every stage; Enter cancels after no update or an error, installs when ready.
    bool on_key(const px_event& event) override;
    // Enter, seen before the key bindings, whose context-free Enter would take it.
    bool preview_key(const px_event& event) override;
    bool accepts_focus() override { return true; }

    void set_stage(int32_t stage);
    // Marks the task cancelled and closes the window.
    void cancel();
    // Runs the install function in the ready stage only.
    void install();

    const update_task_ref& task() const { return task_; }
    int32_t shown_stage() const { return shown_stage_; }
    control* content() const { return content_.get(); }

private:
    struct sources;
    update_task_ref task_;
    std::function<void()> install_;
    int32_t shown_stage_ = 0;
    observer stage_listener_;
    std::unique_ptr<sources> sources_;
    SP<control> content_;
};

// Makes the window over the window list's active window (always on top) and shows it; null
// when no window could be made.
window_impl* open_update_window(const update_task_ref& task, window_list& windows, std::function<void()> install);
