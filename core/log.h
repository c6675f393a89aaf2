// The project's logging: log listeners, the LOG statement and its record.
#pragma once

#include <atomic>
#include <cstdint>
#include <sstream>
#include <string_view>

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

namespace log_detail {

template <size_t N>
struct function_name {
    char text[N] = {};
};

// The qualified name of the function a LOG statement sits in, from the compiler's name of the
// statement's own lambda: "outer::f(int) const::<lambda()>" gives "outer::f", also from a lambda
// inside f. Anonymous namespaces and template arguments are left out.
template <size_t N>
constexpr function_name<N> qualified_function_name(const char (&pretty)[N]) {
    std::string_view s(pretty, N - 1);
    if (size_t cut = s.find("::<lambda"); cut != std::string_view::npos) s = s.substr(0, cut);
    if (size_t cut = s.find(" [with "); cut != std::string_view::npos) s = s.substr(0, cut);
    size_t end = s.size();
    if (size_t close = s.rfind(')'); close != std::string_view::npos) {  // the parameter list
        int depth = 0;
        for (size_t i = close + 1; i-- > 0;) {
            if (s[i] == ')') ++depth;
            else if (s[i] == '(' && --depth == 0) {
                end = i;
                break;
            }
        }
    }
    size_t begin = end;  // back over the name to the return type, if any
    for (int angle = 0; begin > 0; --begin) {
        const char c = s[begin - 1];
        if (c == '>') ++angle;
        else if (c == '<' && angle > 0) --angle;
        else if (c == ' ' && angle == 0) break;
    }
    function_name<N> out;
    constexpr std::string_view anonymous = "{anonymous}::";
    size_t n = 0;
    for (size_t i = begin; i < end;) {
        if (s.substr(i, anonymous.size()) == anonymous) {
            i += anonymous.size();
            continue;
        }
        const bool after_operator = i >= 8 && s.substr(i - 8, 8) == "operator";
        if (s[i] == '<' && i > begin && !after_operator) {  // template arguments
            int angle = 0;
            do {
                if (s[i] == '<') ++angle;
                else if (s[i] == '>') --angle;
                ++i;
            } while (i < end && angle > 0);
            continue;
        }
        out.text[n++] = s[i++];
    }
    return out;
}

}  // namespace log_detail

// The qualified name of the enclosing function, as a static string.
#define LOG_FUNCTION_NAME \
    ([] { \
        static constexpr auto name = ::log_detail::qualified_function_name(__PRETTY_FUNCTION__); \
        return name.text; \
    }())

// LOG << "Unable to parse binding " << text;
#define LOG ::log_record(LOG_FUNCTION_NAME, __FILE__, __LINE__).stream()
