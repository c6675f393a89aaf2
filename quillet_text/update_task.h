// The in-editor update: a task the Update window watches and a worker that asks the service,
// downloads and checks the signed manifest, tries a patch for the installed files, falls back to
// the full archive and writes the new build into the update folder. It never touches the
// installed program; the update installer does that.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vantrel/text/syntax/observable.h"

class window_impl;

enum update_stage : int32_t {
    update_stage_checking = 0,
    update_stage_no_update = 1,
    update_stage_downloading = 2,
    update_stage_ready = 3,
    update_stage_failed = 4,
};

// Shared by the worker, the posted changes and the window. The observables change on the UI
// thread only; the worker posts every change.
struct update_task {
    observable<int32_t> stage{update_stage_checking};
    observable<uint64_t> total_bytes{0};
    observable<uint64_t> received_bytes{0};
    observable<std::string> status_text;
    // Set by the window's Cancel or OK; polled by the worker and on every downloaded chunk.
    std::atomic<bool> cancelled{false};
    std::function<void()> start;
    // The window showing it, UI thread only; cleared when that window goes.
    window_impl* window = nullptr;
};
using update_task_ref = std::shared_ptr<update_task>;

struct update_task_params {
    update_task_ref task;
    std::string service_host;
    std::string query_path;
    int64_t build = 0;
    std::string update_folder;  // absolute
    std::string public_key;     // hex DER SubjectPublicKeyInfo
    std::string executable_folder;
};

// The task with a start that runs fetch_update on a detached thread.
update_task_ref create_update_task(update_task_params params);
// The worker body.
void fetch_update(const update_task_params& params);

// The patch for the installed files: the update path cut before the first "." after its last
// "/", then "." and the first 32 digits of identity and ".pak.xz".
std::string make_patch_path(const std::string& update_path, const std::string& identity);

// The task of the update running now (started, not cancelled, not finished), if any: a second
// request brings its window forward instead of starting another.
update_task_ref running_update_task();
void set_running_update_task(const update_task_ref& task);
