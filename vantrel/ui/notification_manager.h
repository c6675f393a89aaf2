// The process-wide channel for errors and status texts: errors are logged and, unless the manager
// is headless, shown in the platform's error message box on the UI thread, an immediate repeat
// within two seconds dropped; status texts go to the registered status handler.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/critical_section.h"
#include "vantrel/text/notification_target.h"

class NotificationManager : public notification_target {
public:
    // A headless manager (no display: an indexing worker) only logs.
    explicit NotificationManager(bool headless);
    ~NotificationManager() override;
    NotificationManager(const NotificationManager&) = delete;
    NotificationManager& operator=(const NotificationManager&) = delete;

    // The current manager, not owned until destroyInstance; setting it also makes it the text
    // engine's notification target.
    static void setInstance(NotificationManager* manager);
    static NotificationManager* instance();
    static bool exists() { return instance() != nullptr; }
    // Deletes the current manager and clears the pointer.
    static void destroyInstance();

    // Any thread.
    void errorMessage(const std::string& text) override;

    // UI thread.
    void statusMessage(const std::string& text);
    void clearStatus() { statusMessage(std::string()); }
    void setStatusHandler(std::function<void(const std::string&)> handler) { status_handler_ = std::move(handler); }
    const std::string& status() const { return status_; }
    bool headless() const { return headless_; }

private:
    static constexpr int64_t kRepeatInterval = 2000;  // ms

    const bool headless_;
    critical_section lock_;
    int64_t last_error_time_ = 0;  // guarded by lock_
    std::string last_error_;       // guarded by lock_
    std::string status_;
    std::function<void(const std::string&)> status_handler_;
};
