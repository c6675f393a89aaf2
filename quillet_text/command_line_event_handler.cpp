/*
 * Adds the files the platform asks to open to the start-up options, and drops them when the
 * handler has no options.
 */
#include "quillet_text/command_line_event_handler.h"

#include "core/file.h"
#include "core/path.h"
#include "quillet_text/command_line_options.h"

void command_line_event_handler::open_files(const std::vector<std::string>& paths) {
    if (!options_) return;
    const std::string working_folder = current_directory();
    for (const std::string& path : paths)
        if (!path.empty()) options_->files.push_back(join_path(working_folder, path));
}
