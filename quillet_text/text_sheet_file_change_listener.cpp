/*
 * Judges what a file watcher reports about a sheet's file against what the buffer's source has
 * recorded, then reloads the buffer, asks first, or just updates the record. Each check begins
 * with a snapshot of the source's state, and handle compares the report that follows with it. A
 * change that arrives while the observed control lacks focus is kept and goes through handle again
 * once focus comes.
 */
#include "quillet_text/text_sheet_file_change_listener.h"

#include "core/path.h"
#include "core/settings.h"
#include "px/dialogs.h"
#include "px/platform.h"
#include "ui/window_impl.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/notification_manager.h"

namespace {

// Sizes and times of -1 match no real file, so even an empty file (size 0) differs from this.
file_info unknown_info() {
    file_info info;
    info.size = -1;
    info.modification_time = -1;
    info.creation_time = -1;
    return info;
}

// The watcher's info names its own path; a copy kept past the call must not point into it.
file_info detached(const file_info& info) {
    file_info copy = info;
    copy.path = substring();
    return copy;
}

bool same_size_and_time(const file_info& a, const file_info& b) {
    return a.size == b.size && a.modification_time == b.modification_time;
}

bool always_prompt(TextBufferView* view) {
    const value* v =
        view && view->viewSettings() ? view->viewSettings()->get("always_prompt_for_file_reload") : nullptr;
    return v && v->is_bool() && v->as_bool();
}

}  // namespace

text_sheet_file_change_listener::text_sheet_file_change_listener(text_sheet* sheet, FileBufferSource* source,
                                                                 control* window_control, file_watcher* watcher)
    : watcher_(watcher), path_(source->path()), sheet_(sheet), source_(source), snapshot_info_(unknown_info()),
      pending_info_(unknown_info()) {
    set_observed_control(window_control);
    watcher_->add(substring(path_), this);
}

// The same path_ serves add and remove, so the two match even if the source's path has since
// changed.
text_sheet_file_change_listener::~text_sheet_file_change_listener() {
    set_observed_control(nullptr);
    watcher_->remove(substring(path_), this);
}

void text_sheet_file_change_listener::set_observed_control(control* c) {
    if (c == observed_control_) return;
    if (observed_control_) control::remove_listener(observed_control_, this);
    observed_control_ = c;
    if (!c) return;
    control::add_listener(c, this);
    // A control that already has focus sends no focus_gained, so a waiting change is replayed
    // here.
    if (pending_ && control::is_focused(c)) focus_gained(c);
}

void text_sheet_file_change_listener::check_started(substring) {
    snapshot_state_ = source_->fileState();
    snapshot_info_ = detached(source_->fileInfo());
}

void text_sheet_file_change_listener::file_changed(substring, const file_info& info) { handle(true, info); }

void text_sheet_file_change_listener::file_removed(substring) { handle(false, unknown_info()); }

void text_sheet_file_change_listener::control_destroyed(control* c) {
    if (c == observed_control_) observed_control_ = nullptr;
}

void text_sheet_file_change_listener::focus_gained(control* c) {
    if (c != observed_control_ || !pending_) return;
    // Cleared first because handle may set it again, and because its dialog can destroy this
    // object before it returns.
    pending_ = false;
    const file_info info = pending_info_;
    handle(pending_exists_, info);
}

void text_sheet_file_change_listener::handle(bool exists, const file_info& info) {
    TextBuffer* buffer = sheet_->buffer();
    // Dropped when the buffer has moved on to another source, or was saved, reloaded or
    // re-pointed since the check began. The file was then looked at before the buffer's own
    // state was recorded, and may already be another program's: it is looked at again, or a
    // change made just after a save would never be told (the watcher has recorded it).
    if (!buffer || buffer->source() != source_) return;
    if (snapshot_state_ == 0) return;
    // For example, a check begun at 100 bytes is stale if a save has since recorded 140, whatever
    // info says.
    if (source_->fileState() != snapshot_state_ || !same_size_and_time(source_->fileInfo(), snapshot_info_)) {
        watcher_->check_again(substring(path_));
        return;
    }
    // Stored ahead of the exits below: if a change is waiting for focus and the file is then
    // removed, the replay handles the removal.
    pending_exists_ = exists;
    pending_info_ = detached(info);
    const std::string native = to_native_path(substring(path_));
    if (exists) {
        if (snapshot_state_ == 2 && same_size_and_time(info, snapshot_info_)) return;
        // The file is back with its recorded size and time, so only its presence is updated and
        // nothing is reloaded.
        if (snapshot_state_ == 1 && same_size_and_time(info, snapshot_info_)) {
            source_->setFileInfo(true, info);
            sheet_->refresh_tab_state();
            return;
        }
        if (!observed_control_ || !observed_control_->window_ || !control::is_focused(observed_control_)) {
            pending_ = true;
            return;
        }
        // Recorded even if the user then declines, so later checks compare with this version of
        // the file.
        source_->setFileInfo(true, info);
        bool reload = !buffer->isDirty();
        if (auto* w = dynamic_cast<window_impl*>(observed_control_->window_)) {
            if (w->is_dragging()) w->end_drag();
            if (w->platform_window()) px_release_mouse(w->platform_window());
        }
        // A clean buffer reloads without a question unless the setting asks for one; unsaved
        // changes always bring the question.
        if (always_prompt(sheet_->view()) || buffer->isDirty()) {
            // The question is modal: the sheet, and with it this listener, may go meanwhile.
            weak_ref<text_sheet> sheet(sheet_);
            SP<TextBuffer> held(buffer);
            BufferSource* const source = source_;
            const std::string question = native + "\n\nHas changed on disk.\nDo you want to reload it?";
            reload =
                px_show_ok_cancel_dialog(control::px_window(observed_control_), question.c_str(), nullptr, "Reload");
            // The sheet is tested first and the source through a local, since source_ goes with
            // this object; nothing below may touch a member.
            if (!sheet.get() || held->source() != source || held->isLoading()) return;
        }
        if (reload) {
            if (NotificationManager* m = NotificationManager::instance()) m->statusMessage("Reloading " + native);
            buffer->revert();
        }
        return;
    }
    // A removal waits for no focus and leaves the text alone; in state 1 there is nothing new to
    // record.
    if (snapshot_state_ != 1) {
        source_->setFileInfo(false, info);
        sheet_->refresh_tab_state();
    }
}

// The hooks and the listeners they make keep the raw watcher pointer, so it must outlive them;
// with a null watcher no listener is made and check_file_now does nothing.
void add_file_watch_hooks(text_sheet_hooks& hooks, file_watcher* watcher) {
    hooks.make_change_listener = [watcher](BufferSource* source, text_sheet* s,
                                           control* window) -> std::unique_ptr<text_sheet_change_listener> {
        auto* file = dynamic_cast<FileBufferSource*>(source);
        if (!file || file->path().empty() || !watcher) return nullptr;
        return std::make_unique<text_sheet_file_change_listener>(s, file, window, watcher);
    };
    hooks.check_file_now = [watcher](const std::string& path) {
        if (watcher) watcher->check_now(substring(path));
    };
}
