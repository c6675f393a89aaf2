#pragma once

#include <atomic>
#include <cstdint>
#include <sstream>

// Where a log line came from. function and file point to static strings; raw lines have
// no source location: both are "", line is -1.
struct log_location {
    const char* function;
    const char* file;
    int32_t line;
    bool raw;
};

// Receives every emitted line on the thread that logged it.
class log_listener {
public:
    virtual ~log_listener() = default;
    virtual void log(const log_location& location, const char* text) = 0;
};

// With debug logging on (the --debug switch), lines also go to standard error, those with
// a location behind a "file:line function" prefix.
extern std::atomic<bool> debug_logging;

// Ignores null and a listener already registered.
void add_log_listener(log_listener* listener);
// Removes the first occurrence, if any.
void remove_log_listener(log_listener* listener);

// Emits text with its source location; does nothing unless all three pointers are set.
void log_message(const char* function, const char* file, int32_t line, const char* text);
// Emits text without a location; does nothing for null.
void log_raw_message(const char* text);

// One log statement: collects the streamed message and emits it when the statement ends.
class log_record {
public:
    log_record(const char* function, const char* file, int32_t line) : function_(function), file_(file), line_(line) {}
    ~log_record();
    log_record(const log_record&) = delete;
    log_record& operator=(const log_record&) = delete;

    std::ostream& stream() { return stream_; }

private:
    std::stringstream stream_;
    const char* function_;
    const char* file_;
    int32_t line_;
};

// LOG << "Unable to parse binding " << text;
#define LOG ::log_record(__func__, __FILE__, __LINE__).stream()
