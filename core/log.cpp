/*
 * Sends log lines to the registered listeners, on the calling thread, and also to standard error
 * while debug_logging is set. A LOG statement collects its text in a log_record, whose destructor
 * passes it to log_message. The listener list is shared by all threads and is touched only under
 * its critical section.
 */
#include "core/log.h"

#include "core/critical_section.h"
#include "core/format_message.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

std::atomic<bool> debug_logging{false};

namespace {

struct listener_list {
    critical_section section;
    std::vector<log_listener*> listeners;
};

// Never destroyed, so that lines logged from static destructors or exiting threads are safe.
listener_list& listeners() {
    static listener_list* list = new listener_list;
    return *list;
}

// Returns a pointer into path, behind the last separator of either kind, or path itself if it has
// none.
const char* base_name(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    return base;
}

// One write per line, so that lines of different threads do not interleave.
void write_debug_output(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

void dispatch(const log_location& location, const char* text) {
    listener_list& list = listeners();
    std::vector<log_listener*> copy;
    {
        critical_section_lock lock(list.section);
        copy = list.listeners;
    }
    // Called outside the lock, so that a listener may add or remove listeners.
    for (log_listener* listener : copy) listener->log(location, text);
}

}  // namespace

void add_log_listener(log_listener* listener) {
    if (!listener) return;
    listener_list& list = listeners();
    critical_section_lock lock(list.section);
    if (std::find(list.listeners.begin(), list.listeners.end(), listener) == list.listeners.end())
        list.listeners.push_back(listener);
}

void remove_log_listener(log_listener* listener) {
    listener_list& list = listeners();
    critical_section_lock lock(list.section);
    // One erase is enough, because add_log_listener keeps the entries unique.
    auto it = std::find(list.listeners.begin(), list.listeners.end(), listener);
    if (it != list.listeners.end()) list.listeners.erase(it);
}

void log_message(const char* function, const char* file, int32_t line, const char* text) {
    if (!function || !file || !text) return;
    if (debug_logging) {
        char location[128];
        // Formatted in two steps so that file, line and function are padded as one unit: messages
        // line up behind 65 columns and a blank, unless the location is longer.
        format_message(location, sizeof location, "%s:%-3d %s", base_name(file), static_cast<int>(line), function);
        char prefix[128];
        format_message(prefix, sizeof prefix, "%-65s ", location);
        std::string out = prefix;
        out += text;
        out += '\n';
        write_debug_output(out);
    }
    dispatch({function, file, line, false}, text);
}

void log_raw_message(const char* text) {
    if (!text) return;
    // Written as given: no prefix and no line break are added.
    if (debug_logging) write_debug_output(text);
    dispatch({"", "", -1, true}, text);
}

log_record::~log_record() {
    // Kept in a local so that the pointer stays valid until the listeners have returned.
    std::string text = stream_.str();
    log_message(function_, file_, line_, text.c_str());
}
