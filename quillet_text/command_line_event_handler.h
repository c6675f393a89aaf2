// Holds the command lines that later instances hand over before the window list exists.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "px/platform.h"

struct pending_command_line {
    std::string bytes;                  // the byte form of command_line_options
    std::function<void()> acknowledge;  // tells the sender that one waited-for file closed
};

class command_line_event_handler : public px_application_event_handler {
public:
    void command_line_received(size_t size, const char* bytes, std::function<void()> acknowledge) override {
        pending.push_back({std::string(bytes, size), std::move(acknowledge)});
    }
    std::vector<pending_command_line> pending;
};
