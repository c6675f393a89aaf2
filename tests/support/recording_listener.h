/*
 * Captures log output for tests, storing each message as its own record and then calling an
 * optional hook.
 */
#pragma once

#include "core/log.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

// Keeps every line it receives, with a copy of its location and the receiving thread.
struct recording_listener : log_listener {
    struct line {
        std::string function, file, text;
        int32_t line_number;
        bool raw;
        std::thread::id thread;
    };

    void log(const log_location& location, const char* text) override {
        lines.push_back(
            {location.function, location.file, text, location.line, location.raw, std::this_thread::get_id()});
        // Runs on the logging thread after the line is stored, so the hook finds it at
        // lines.back().
        if (on_line) on_line();
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const line& l : lines) out.push_back(l.text);
        return out;
    }

    std::vector<line> lines;
    std::function<void()> on_line;
};
