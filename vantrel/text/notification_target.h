// Where the text engine reports errors for the user. The editor's notification manager makes
// itself the process-wide target; until one is set a report only goes to the log.
#pragma once

#include <cstdint>
#include <string>

class notification_target {
public:
    virtual ~notification_target() = default;
    virtual void errorMessage(const std::string& text) = 0;
};

// The target is not owned; null removes it. Any thread.
void set_notification_target(notification_target* target);
notification_target* current_notification_target();
// To the target, or, when there is none, to the log as a line of the reporting function.
void report_error_message(const std::string& text, const char* function = __builtin_FUNCTION(),
                          const char* file = __builtin_FILE(), int32_t line = __builtin_LINE());
