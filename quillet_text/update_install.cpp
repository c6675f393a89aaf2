#include "quillet_text/update_install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/file.h"
#include "core/log.h"
#include "core/process.h"
#include "px/dialogs.h"
#include "quillet_text/api_channels.h"
#include "quillet_text/app_constants.h"
#include "quillet_text/window_list.h"

namespace {

constexpr char copy_name[] = "Quillet Text Update Installer";

}  // namespace

std::string installer_copy_folder() {
    std::error_code ignored;
    const std::string folder =
        (std::filesystem::temp_directory_path(ignored) / ("quillet-text-update-" + std::to_string(getuid()))).string();
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    struct stat st {};
    // Another user could have made the name first: a folder they own or a link is not ours.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 0077) != 0)
        return {};
    return folder;
}

std::string installer_copy_path() {
    const std::string folder = installer_copy_folder();
    return folder.empty() ? std::string() : folder + "/" + copy_name;
}

void delete_installer_copy() {
    const std::string path = installer_copy_path();
    if (!path.empty()) ::unlink(path.c_str());
}

std::vector<std::string> installer_arguments(const std::string& executable_folder, uint32_t pid,
                                             const std::string& build, const std::string& update_folder) {
    return {executable_folder + "/update_installer", std::to_string(pid), build, executable_folder, update_folder};
}

bool start_update_installer(const std::string& executable_folder, const std::string& update_folder,
                            const std::string& build, uint32_t* pid) {
    const std::string source = executable_folder + "/update_installer";
    const std::string copy = installer_copy_path();
    std::string bytes, copied;
    if (copy.empty()) {
        LOG << "no private folder for the installer copy";
        return false;
    }
    if (!read_file(source.c_str(), bytes, 256u << 20)) {
        LOG << "unable to read " << source;
        return false;
    }
    if (!write_file(copy.c_str(), bytes.data(), bytes.size(), write_atomic | write_flush) ||
        ::chmod(copy.c_str(), 0700) != 0 || !read_file(copy.c_str(), copied, 256u << 20) || copied != bytes) {
        LOG << "unable to copy the installer to " << copy;
        return false;
    }
    const std::vector<std::string> args =
        installer_arguments(executable_folder, current_process_id(), build, update_folder);
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    const uint32_t started = spawn_process(copy.c_str(), static_cast<int32_t>(argv.size()), argv.data());
    if (pid) *pid = started;
    return started != 0;
}

void install_update(const std::string& executable_folder, const std::string& update_folder, window_list& windows) {
    bool left_out = false;
    if (!windows.hot_exit_save(&left_out)) {
        // Going on would lose the unsaved text the session could not hold (a failed write was
        // shown already).
        if (left_out) px_show_error_message(nullptr, "Unable to keep unsaved files in the session; the update waits.");
        return;
    }
    windows.notify_windows_closing(1);
    stop_api();
    // The session is saved and the host is gone: nothing else needs to run on the way out.
    if (start_update_installer(executable_folder, update_folder, get_build_number())) std::_Exit(0);
    px_show_error_message(nullptr, "Unable to launch update installer");
    std::_Exit(1);
}
