// A log listener that buffers early lines and hands them to listeners on the UI thread.
#pragma once

#include "core/log.h"

#include <cstdint>
#include <string>
#include <vector>

// The log listener that main creates first: it hands every line to the UI thread, keeps
// the lines logged until the application is ready, and forwards lines to listeners of its
// own (the console panel). Its own listeners and backlog are used on the UI thread only.
class log_message_router : public log_listener {
public:
    log_message_router();
    ~log_message_router() override;
    log_message_router(const log_message_router&) = delete;
    log_message_router& operator=(const log_message_router&) = delete;

    // On the UI thread, passes the line on at once; from any other thread, posts it to the
    // UI thread's queue, so lines of one thread arrive in the order logged.
    void log(const log_location& location, const char* text) override;

    // UI thread only. add_listener does not check for duplicates.
    void add_listener(log_listener* listener);
    void remove_listener(log_listener* listener);
    // Passes every kept line to listener, oldest first.
    void replay(log_listener* listener);
    // Drops the kept lines; later lines only pass through.
    void stop_buffering();

private:
    struct log_entry {
        log_location location;
        std::string text;
    };

    static void run_posted(void* block);
    void dispatch(const log_location& location, const char* text);

    uint64_t serial_;  // finds this router again when a posted line arrives
    std::vector<log_listener*> listeners_;
    std::vector<log_entry> backlog_;
    bool buffering_ = true;
};
