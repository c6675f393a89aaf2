#pragma once

// Where the text engine reports errors for the user. The editor's notification manager makes
// itself the process-wide target; until one is set a report only goes to the log.

#include <string>

class notification_target {
public:
    virtual ~notification_target() = default;
    virtual void errorMessage(const std::string& text) = 0;
};

// The target is not owned; null removes it. Any thread.
void set_notification_target(notification_target* target);
notification_target* current_notification_target();
// To the target, or to the log when there is none.
void report_error_message(const std::string& text);
