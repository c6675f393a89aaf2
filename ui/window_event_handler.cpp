#include "ui/window_event_handler.h"

#include "core/command.h"
#include "core/log.h"

std::atomic<bool> command_logging{false};

bool parse_command_to_run(substring text, substring& name, value& args) {
    if (parse_command(text, name, args)) return true;
    LOG << "Unable to parse command: " << text;
    return false;
}
