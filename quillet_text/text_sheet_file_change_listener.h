// What a text sheet does when the file behind its buffer changes on disk: a deleted file marks
// the sheet dirty, a file back unchanged clears that, a changed file reloads a clean buffer and
// asks before reloading a dirty one. While the sheet's window lacks the focus an event waits
// for it. UI thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/file_info.h"
#include "quillet_text/file_watcher.h"
#include "quillet_text/text_sheet.h"
#include "ui/control.h"

class BufferSource;
class FileBufferSource;

class text_sheet_file_change_listener : public text_sheet_change_listener,
                                        public file_watch_listener,
                                        public control_listener {
public:
    // Starts watching the source's path; the watcher may report during the call.
    text_sheet_file_change_listener(text_sheet* sheet, FileBufferSource* source, control* window_control,
                                    file_watcher* watcher);
    ~text_sheet_file_change_listener() override;
    text_sheet_file_change_listener(const text_sheet_file_change_listener&) = delete;
    text_sheet_file_change_listener& operator=(const text_sheet_file_change_listener&) = delete;

    // Follows the focus of this control (the sheet's window); a waiting event runs at once when
    // it already has the focus.
    void set_observed_control(control* c);
    bool pending() const { return pending_; }

    // text_sheet_change_listener
    void watch_window(control* window) override { set_observed_control(window); }
    // file_watch_listener
    void check_started(substring path) override;
    void file_changed(substring path, const file_info& info) override;
    void file_removed(substring path) override;
    // control_listener
    void control_destroyed(control* c) override;
    void focus_gained(control* c) override;

private:
    void handle(bool exists, const file_info& info);

    file_watcher* watcher_;
    std::string path_;
    text_sheet* sheet_;
    FileBufferSource* source_;
    int32_t snapshot_state_ = 0;
    file_info snapshot_info_;
    control* observed_control_ = nullptr;
    bool pending_ = false;
    bool pending_exists_ = true;
    file_info pending_info_;
};

// Fills the hooks through which text sheets make their change listeners over the watcher and
// ask it to look at a file at once. The watcher outlives the sheets.
void add_file_watch_hooks(text_sheet_hooks& hooks, file_watcher* watcher);
