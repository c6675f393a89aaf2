/*
 * Holds the process-wide error target in one atomic pointer and routes reports to it or to the
 * log.
 */
#include "vantrel/text/notification_target.h"

#include <atomic>

#include "core/log.h"

namespace {

std::atomic<notification_target*> target{nullptr};

}  // namespace

void set_notification_target(notification_target* t) { target.store(t, std::memory_order_release); }

notification_target* current_notification_target() { return target.load(std::memory_order_acquire); }

void report_error_message(const std::string& text, const char* function, const char* file, int32_t line) {
    // The pointer is loaded once, so the one tested is the one called.
    if (notification_target* t = current_notification_target()) {
        t->errorMessage(text);
    } else {
        log_record(function, file, line).stream() << text;
    }
}
