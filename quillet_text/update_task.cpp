#include "quillet_text/update_task.h"

#include <mutex>
#include <thread>

#include "core/file.h"
#include "core/http_request.h"
#include "core/json.h"
#include "core/thread.h"
#include "core/ui_post.h"
#include "core/value.h"
#include "quillet_text/update_check.h"
#include "update/completion_list.h"
#include "update/manifest.h"
#include "update/pack.h"
#include "update/patch.h"
#include "update/xz_decoder.h"

namespace {

constexpr char ready_text[] = "A new version of Quillet Text is ready to install";
constexpr char user_agent[] = "quillet-update/1.0";
// The manifest is decoded before any length is known.
constexpr uint64_t manifest_cap = 16u << 20;

void post(const update_task_ref& task, std::function<void(update_task&)> change) {
    px_post_function([task, change = std::move(change)] { change(*task); }, 0);
}

void set_update_stage(const update_task_ref& task, int32_t stage, std::string text) {
    post(task, [stage, text = std::move(text)](update_task& t) {
        t.stage.set(stage);
        t.status_text.set(text);
    });
}

void set_update_status(const update_task_ref& task, std::string text) {
    post(task, [text = std::move(text)](update_task& t) { t.status_text.set(text); });
}

void report_update_error(const update_task_ref& task, const std::string& message) {
    post(task, [text = "Error: " + message](update_task& t) {
        t.stage.set(update_stage_failed);
        t.status_text.set(text);
    });
}

void update_ready(const update_task_ref& task) {
    post(task, [](update_task& t) {
        t.status_text.set(ready_text);
        t.stage.set(update_stage_ready);
    });
}

// Decodes an xz body as it arrives into at most cap bytes; reports sizes to the task when given.
class xz_handler : public http_connection_handler {
public:
    xz_handler(uint64_t cap, update_task_ref task) : decoder_(cap), task_(std::move(task)) {}
    bool on_status(uint32_t status, uint32_t length) override {
        if (status != 200) return false;
        if (task_) post(task_, [length](update_task& t) { t.total_bytes.set(length); });
        return true;
    }
    bool on_data(const char* bytes, uint32_t count) override {
        if (task_) post(task_, [count](update_task& t) { t.received_bytes.set(t.received_bytes.get() + count); });
        bool ok = decoder_.feed(bytes, count);
        return ok && !(task_ && task_->cancelled);
    }
    void on_done(bool success) override { success_ = success && decoder_.finished(); }
    bool success() const { return success_; }
    bool over_limit() const { return decoder_.over_limit(); }
    std::string take() { return success_ ? std::move(decoder_.output()) : std::string(); }

private:
    xz_decoder decoder_;
    update_task_ref task_;
    bool success_ = false;
};

std::string fetch_xz(const std::string& host, const std::string& path, uint64_t cap, const update_task_ref& task) {
    http_request request;
    request.scheme = http_scheme_http;
    request.host = host;
    request.path = path;
    request.user_agent = user_agent;
    request.allow_cache = true;
    xz_handler handler(cap, task);
    request.perform(handler);
    return handler.take();
}

// The files, then the completion list the installer insists on, written last and whole.
bool write_update_folder(const std::vector<manifest_file>& files, const pack_archive& archive,
                         const std::string& folder) {
    if (!write_pack_files(files, archive, folder)) return false;
    create_directories(folder.c_str(), 0755);
    const std::string list = completion_list_text(files);
    return write_file((folder + "/" + completion_list_name).c_str(), list.data(), list.size(),
                      write_atomic | write_flush);
}

std::mutex running_mutex;
std::weak_ptr<update_task> running;

}  // namespace

std::string make_patch_path(const std::string& update_path, const std::string& identity) {
    size_t slash = update_path.rfind('/');
    size_t dot = update_path.find('.', slash == std::string::npos ? 0 : slash);
    return update_path.substr(0, dot) + "." + identity.substr(0, 32) + ".pak.xz";
}

update_task_ref create_update_task(update_task_params params) {
    auto task = std::make_shared<update_task>();
    params.task.reset();
    // The start function holds the task weakly, or the task would own itself.
    std::weak_ptr<update_task> weak = task;
    task->start = [params = std::move(params), weak] {
        update_task_params copy = params;
        copy.task = weak.lock();
        if (!copy.task) return;
        std::thread([copy = std::move(copy)] { fetch_update(copy); }).detach();
    };
    return task;
}

void fetch_update(const update_task_params& p) {
    const update_task_ref& task = p.task;
    set_thread_name("fetch_update");
    set_update_stage(task, update_stage_checking, "Checking for latest version...");
    value doc;
    std::string error;
    if (!fetch_json(p.service_host, p.query_path, doc, error)) return report_update_error(task, error);
    if (task->cancelled) return;
    const int64_t latest = read_update_check_reply(doc).latest_version;
    if (p.build >= latest) return set_update_stage(task, update_stage_no_update, "No update available");

    std::string manifest_host, manifest_path, update_host, update_path;
    read_platform_string(doc, "manifest_host", manifest_host);
    read_platform_string(doc, "manifest_path", manifest_path);
    read_platform_string(doc, "update_host", update_host);
    read_platform_string(doc, "update_path", update_path);
    if (manifest_host.empty() || manifest_path.empty() || update_host.empty() || update_path.empty())
        return report_update_error(task, "Malformed update reference");

    set_update_stage(task, update_stage_downloading, "Downloading...");
    remove_tree(p.update_folder.c_str());
    if (task->cancelled) return;

    std::string manifest_text = fetch_xz(manifest_host, manifest_path, manifest_cap, nullptr);
    if (manifest_text.empty()) return report_update_error(task, "Unable to download manifest");
    value manifest;
    if (!parse_json(substring(manifest_text), manifest)) return report_update_error(task, "Unable to read manifest");
    if (!verify_manifest_signature(manifest, latest, p.public_key))
        return report_update_error(task, "Unable to validate manifest");
    const std::vector<manifest_file> files = manifest_files(manifest);
    // Names become paths below the program and update folders.
    if (!manifest_names_safe(files)) return report_update_error(task, "Unable to read manifest");

    pack_archive installed;
    uint64_t full_cap = 12;
    for (const manifest_file& f : files) {
        full_cap += f.len + pack_entry_size;
        std::string bytes;
        if (read_file((p.executable_folder + "/" + f.name).c_str(), bytes, default_read_limit))
            pack_add(installed, f.name, bytes.data(), bytes.size(), 0);
        if (task->cancelled) return;
    }

    const std::string patch_path = make_patch_path(update_path, pack_identity(installed));
    std::string body = fetch_xz(update_host, patch_path, full_cap * 2, task);
    if (!body.empty()) {
        set_update_status(task, "Applying patch...");
        if (!pack_validate(body)) return report_update_error(task, "Corrupt patch");
        pack_archive rebuilt;
        if (!patch_pak(files, installed, body, rebuilt)) return report_update_error(task, "Unable to apply patch");
        if (!verify_pack_against_manifest(files, rebuilt))
            return report_update_error(task, "Patch didn't apply correctly");
        if (task->cancelled) return;
        if (write_update_folder(files, rebuilt, p.update_folder)) return update_ready(task);
        report_update_error(task, "Unable to write patch");
        remove_tree(p.update_folder.c_str());
        return;
    }

    body = fetch_xz(update_host, update_path, full_cap, task);
    // A cancelled task's window is gone: nothing more is shown.
    if (task->cancelled) return;
    if (body.empty()) return report_update_error(task, "Unable to download update");
    set_update_status(task, "Extracting...");
    if (!pack_validate(body)) return report_update_error(task, "Corrupt download");
    if (!verify_pack_against_manifest(files, body)) return report_update_error(task, "Download doesn't match manifest");
    if (write_update_folder(files, body, p.update_folder)) return update_ready(task);
    report_update_error(task, "Unable to write update");
    remove_tree(p.update_folder.c_str());
}

update_task_ref running_update_task() {
    std::lock_guard<std::mutex> guard(running_mutex);
    update_task_ref t = running.lock();
    if (!t || t->cancelled) return nullptr;
    int32_t stage = t->stage.get();
    return stage == update_stage_checking || stage == update_stage_downloading ? t : nullptr;
}

void set_running_update_task(const update_task_ref& task) {
    std::lock_guard<std::mutex> guard(running_mutex);
    running = task;
}
