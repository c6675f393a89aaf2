// The interface of the pluggable handlers a window offers every platform event to, in a fixed
// order; the process-wide switch that logs the commands they run; and the parsing of a command
// text they share.
#pragma once

#include <atomic>

#include "core/substring.h"
#include "core/value.h"

struct px_event;

class window_aspect {
public:
    virtual ~window_aspect() = default;
    // True when the aspect took the event; the later aspects are then told event_taken.
    virtual bool handle_event(const px_event& event) = 0;
    // An earlier aspect took the event.
    virtual void event_taken(const px_event& event) { (void)event; }
};

// Command logging ("command: " lines), off by default; set through the plugin bridge.
extern std::atomic<bool> command_logging;

// Splits a command text into its name and arguments for running. A text that does not parse is
// logged as "Unable to parse command: " and the text, and answers false.
bool parse_command_to_run(substring text, substring& name, value& args);
