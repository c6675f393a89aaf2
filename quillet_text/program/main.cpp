// The editor's entry: arguments, crash handler, options, folders, the hand-over to a running
// instance, then the loader and the message loop.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/arena.h"
#include "core/file.h"
#include "core/log.h"
#include "core/log_message_router.h"
#include "core/platform_name.h"
#include "px/linux/gtk_backend.h"
#include "px/platform.h"
#include "px/single_instance.h"
#include "quillet_text/api_channels.h"
#include "quillet_text/app_constants.h"
#include "quillet_text/app_loader.h"
#include "quillet_text/app_paths.h"
#include "quillet_text/command_line_event_handler.h"
#include "quillet_text/command_line_options.h"
#include "quillet_text/crash_handler.h"
#include "quillet_text/crawl_worker.h"
#include "quillet_text/index_controller.h"
#include "quillet_text/update_install.h"
#include "quillet_text/update_start.h"
#include "ui/startup_cache.h"

namespace {

bool has_argument(int32_t argc, char** argv, const char* name) {
    for (int32_t i = 1; i < argc; ++i)
        if (argv[i] && strcmp(argv[i], name) == 0) return true;
    return false;
}

std::string temporary_folder() {
    std::error_code ec;
    std::string t = std::filesystem::temp_directory_path(ec).string();
    return ec || t.empty() ? std::string("/tmp") : t;
}

}  // namespace

int main(int process_argc, char** process_argv) {
    arena memory(512);
    px_argument_list args = px_command_line_arguments(memory);
    int32_t argc = args.values ? args.count : process_argc;
    char** argv = args.values ? args.values : process_argv;

    if (has_argument(argc, argv, "--crawl")) return crawl_worker_main(argc, argv, px_gtk_backend());

    // The folders decide whether a reporter may start; computing them creates nothing.
    const app_folders layout = compute_app_folders(read_executable_path(), "Quillet Text 3");
    install_crash_handler(temporary_folder(),
                          layout.development ? std::string() : layout.executable_folder + "/crash_reporter");

    // The update installer started us: its private copy is no longer needed.
    if (has_argument(argc, argv, "--post_update")) delete_installer_copy();
    apply_update_trust();

    command_line_options options;
    parse_command_line(argc, argv, options);
    if (options.help) {
        print_usage("quillet_text");
        return 0;
    }
    if (options.version) {
        const std::string text = version_text();
        fwrite(text.data(), 1, text.size(), stdout);
        fflush(stdout);
        return 0;
    }
    if (options.debug) debug_logging = true;

    static log_message_router router;
    add_log_listener(&router);

    init_app_paths(argc, argv, "Quillet Text 3");
    set_index_worker_program(get_executable_path());

    static command_line_event_handler handler(&options);
    px_set_application_event_handler(&handler);

    if (!px_init(px_gtk_backend(), "Quillet Text", "com.quillettext.three")) {
        fputs("Unable to init px\n", stderr);
        return 1;
    }

    std::string serialised;
    serialise_command_line(options, serialised);
    if (options.single_instance &&
        px_hand_over_to_running_instance(serialised.data(), serialised.size(),
                                         options.wait ? static_cast<int32_t>(options.files.size()) : 0)) {
        LOG << "Passing command line to existing instance";
        return 0;
    }

    LOG << "startup, version: " << get_build_number() << " " << platform_name::lower_name()
        << " x64 channel: " << get_channel();
    LOG << "executable: " << get_executable_path();
    LOG << "working dir: " << current_directory();
    LOG << "packages path: " << get_packages_path();
    LOG << "state path: " << get_state_path();

    if (!init_api_channels()) {
        fputs("Unable to init shm\n", stderr);
        return 1;
    }

    // Recorded until the application-ready step writes it back; these files have caches of their own
    // or change every run.
    read_startup_cache((get_cache_path() + "/Default/Startup.cache").c_str(),
                       {"*.tmLanguage", "*.tmLanguage.cache", "*.tmPreferences", "*.tmPreferences.cache", "*.tmTheme",
                        "*.xqTheme", "*.quillet_session", "*.quillet_metrics"},
                       false);

    loader_paths paths;
    paths.io_worker_count = 2;
    paths.executable = get_executable_path();
    paths.executable_folder = get_executable_folder();
    paths.data = get_data_path();
    paths.packages = get_packages_path();
    paths.cache = get_cache_path();
    paths.default_ignored_packages = {"Dudived"};
    // Lives until the process ends; a normal run never destroys it.
    auto* loader = new app_loader(paths, get_state_path(), &options, &handler.pending, &router);
    if (!loader->init()) {
        LOG << "Unable to init loader";
        delete loader;
        return 1;
    }

    enter_executable_folder();
    px_run();
    LOG << "shutdown";
    stop_api();
    fflush(stdout);
    _exit(0);
}
