/*
 * Keeps the current manager in an atomic pointer, mirrored as the text engine's notification
 * target, and passes error texts to the log and on to the UI thread.
 */
#include "vantrel/ui/notification_manager.h"

#include <atomic>

#include "core/clock.h"
#include "core/log.h"
#include "core/ui_post.h"
#include "px/dialogs.h"

namespace {

std::atomic<NotificationManager*> current{nullptr};

}  // namespace

NotificationManager::NotificationManager(bool headless) : headless_(headless) {}

NotificationManager::~NotificationManager() {
    // A manager deleted while still the instance must not stay reachable.
    NotificationManager* self = this;
    // The comparison leaves a successor in place when a manager that has already been replaced is
    // deleted.
    if (current.compare_exchange_strong(self, nullptr)) set_notification_target(nullptr);
}

void NotificationManager::setInstance(NotificationManager* manager) {
    current.store(manager, std::memory_order_release);
    set_notification_target(manager);
}

NotificationManager* NotificationManager::instance() { return current.load(std::memory_order_acquire); }

void NotificationManager::destroyInstance() {
    // Emptied before the delete, so the destructor's comparison fails and the target is not
    // cleared twice.
    NotificationManager* manager = current.exchange(nullptr);
    set_notification_target(nullptr);
    delete manager;
}

void NotificationManager::errorMessage(const std::string& text) {
    LOG << "error: " << text;
    if (headless_) return;
    const int64_t now = now_ms();
    critical_section_lock hold(lock_);
    // The interval runs from the last box posted, not the last repeat: after one at 1000, the same
    // text is dropped at 2900 and posted at 3000.
    if (text != last_error_ || now >= last_error_time_ + kRepeatInterval) {
        last_error_ = text;
        last_error_time_ = now;
        px_post_function([shown = text] { px_show_error_message(nullptr, shown.c_str()); }, 0);
    }
}

void NotificationManager::statusMessage(const std::string& text) {
    status_ = text;
    if (status_handler_) status_handler_(text);
}
