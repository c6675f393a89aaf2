#include "quillet_text/update_start.h"

#include <cstdlib>
#include <memory>
#include <thread>

#include "core/clock.h"
#include "core/http_request.h"
#include "core/thread.h"
#include "core/ui_post.h"
#include "px/dialogs.h"
#include "px/platform.h"
#include "quillet_text/app_commands.h"
#include "quillet_text/app_constants.h"
#include "quillet_text/app_paths.h"
#include "quillet_text/update_check.h"
#include "quillet_text/update_install.h"
#include "quillet_text/update_task.h"
#include "quillet_text/update_window.h"
#include "quillet_text/window_list.h"
#include "ui/window_impl.h"

namespace {

std::string setting(const char* env, const char* built_in) {
    const char* v = std::getenv(env);
    return v ? std::string(v) : std::string(built_in);
}

std::string update_folder() { return get_local_path() + "/Update"; }

// The window list outlives every posted offer only while the program runs; the offer checks.
window_list* offered_to = nullptr;

void offer_update(const std::string& url, bool manual) {
    if (!offered_to) return;
    if (!px_show_ok_cancel_dialog(nullptr, "A new version of Quillet Text is available, download now?",
                                  "Update Available", "Download"))
        return;
    if (!manual) return start_update(*offered_to);
    // Only web pages open from the service's reply.
    if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) px_shell_open(url.c_str());
}

}  // namespace

std::string update_service_host() { return setting("QUILLET_TEXT_UPDATE_HOST", get_update_host()); }
std::string update_public_key() { return setting("QUILLET_TEXT_UPDATE_KEY", get_update_key()); }

void apply_update_trust() {
    if (const char* ca = std::getenv("QUILLET_TEXT_UPDATE_CA")) {
        http_limits limits;
        limits.ca_file = ca;
        set_http_limits_for_testing(limits);
    }
}

void start_update(window_list& windows) {
    if (update_task_ref running = running_update_task()) {
        if (running->window) px_show_window(running->window->platform_window());
        return;
    }
    update_task_params p;
    p.service_host = update_service_host();
    p.query_path = get_update_check_path();
    p.build = std::atoll(get_build_number());
    p.update_folder = update_folder();
    p.public_key = update_public_key();
    p.executable_folder = get_executable_folder();
    update_task_ref task = create_update_task(p);
    set_running_update_task(task);
    const std::string exe = p.executable_folder, folder = p.update_folder;
    window_list* list = &windows;
    task->window = open_update_window(task, windows, [exe, folder, list] { install_update(exe, folder, *list); });
    task->start();
}

static update_check_state& prepared_checks(window_list& windows) {
    offered_to = &windows;
    update_check_state& state = update_checks();
    if (!state.start) {
        state.start = [](bool periodic_check) {
            const std::string host = update_service_host();
            if (host.empty()) return;
            const std::string path = build_update_check_query(periodic_check, read_machine_id());
            const int64_t build = std::atoll(get_build_number());
            std::thread([host, path, build, periodic_check] {
                set_thread_name("update_check");
                run_update_check(host, path, build, periodic_check, [](const std::string& url, bool manual) {
                    px_post_function([url, manual] { offer_update(url, manual); }, 0);
                });
            }).detach();
        };
    }
    return state;
}

void start_background_update_check(window_list& windows, bool periodic) {
    prepared_checks(windows).start_update_check(periodic);
}

void update_check_daily(window_list& windows) { prepared_checks(windows).daily(now_ms()); }

void forget_update_offers() { offered_to = nullptr; }
