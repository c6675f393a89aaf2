// Holds the command lines that later instances hand over before the window list exists, and takes
// the files the platform asks to open then into the start-up options.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "px/platform.h"

struct command_line_options;

struct pending_command_line {
    std::string bytes;                  // the byte form of command_line_options
    std::function<void()> acknowledge;  // tells the sender that one waited-for file closed
};

class command_line_event_handler : public px_application_event_handler {
public:
    // options (may be null) lives as long as the handler: main's own.
    explicit command_line_event_handler(command_line_options* options = nullptr) : options_(options) {}

    // Nothing is open yet that could be lost.
    bool quit_requested() override { return true; }
    void command_line_received(size_t size, const char* bytes, std::function<void()> acknowledge) override {
        pending.push_back({std::string(bytes, size), std::move(acknowledge)});
    }
    // Each non-empty path, made absolute against the working folder, joins the options' files.
    void open_files(const std::vector<std::string>& paths) override;
    // No window exists yet to reopen into.
    void reopen() override {}

    std::vector<pending_command_line> pending;

private:
    command_line_options* options_;
};
