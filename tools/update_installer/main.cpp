// update_installer <pid> <build> <program folder> <update folder>: started by the editor from a
// private copy; waits for the editor to end, installs the update and starts the editor again
// with "--post_update".
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/update_installer/installer.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: update_installer <pid> <build> <program folder> <update folder>\n");
        return installer_bad_arguments;
    }
    char* end = nullptr;
    const unsigned long pid = std::strtoul(argv[1], &end, 10);
    const std::string program_folder = argv[3], update_folder = argv[4];
    if (*end != '\0' || pid == 0 || program_folder.empty() || program_folder[0] != '/' || update_folder.empty() ||
        update_folder[0] != '/') {
        std::fprintf(stderr, "update_installer: bad arguments\n");
        return installer_bad_arguments;
    }
    if (!wait_for_editor(static_cast<uint32_t>(pid), 60000)) {
        std::fprintf(stderr, "update_installer: the editor is still running\n");
        return installer_editor_still_running;
    }
    std::string error;
    installer_result r = apply_update(program_folder, update_folder, error);
    if (r != installer_ok) std::fprintf(stderr, "update_installer: %s\n", error.c_str());
    // Started again either way: an update not applied leaves the old build working.
    const std::string editor = program_folder + "/quillet_text";
    const char* args[] = {editor.c_str(), "--post_update", nullptr};
    ::execv(editor.c_str(), const_cast<char* const*>(args));
    std::fprintf(stderr, "update_installer: unable to start %s\n", editor.c_str());
    return r != installer_ok ? r : installer_restart_failed;
}
