// The background version check: the service request and reply, the machine tag, the gate that
// the "update_check" setting drives and the daily trigger on window activation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/value.h"

// The fields of the version document; every key is optional.
struct update_check_reply {
    int64_t latest_version = 0;
    std::string update_url;
    bool show = true;
    bool manual_update = false;
};

// Reads a family of keys in the order key, key + "_linux", key + "_linux_x64": each present
// member of the right kind replaces the one before, so the most specific wins.
bool read_platform_bool(const value& doc, const std::string& key, bool& out);
bool read_platform_string(const value& doc, const std::string& key, std::string& out);
update_check_reply read_update_check_reply(const value& doc);

// Four characters of URL-safe Base64 of the MD5 of a keyed HMAC of the machine id, so the
// service can count machines without learning their ids.
std::string machine_tag(const std::string& machine_id);
// The machine id of /etc/machine-id; empty when it cannot be read.
std::string read_machine_id();
// The background check's path: the fixed query, "&p=1" when periodic, then "&m=" and the tag.
std::string build_update_check_query(bool periodic, const std::string& machine_id);

// One HTTPS GET of a JSON document. On failure error holds "Unable to fetch update url contents"
// or "Unable to parse notification. " and the parser's error.
bool fetch_json(const std::string& host, const std::string& path, value& out, std::string& error);

// Process-wide check state, UI thread only.
struct update_check_state {
    bool enabled = true;
    int64_t next_daily_check_ms = 0;
    // Starts a check thread (periodic or not); replaced by tests.
    std::function<void(bool periodic)> start;

    // Starts a check when the gate is open.
    void start_update_check(bool periodic);
    // The daily trigger at time now (now_ms units): the first call schedules, later ones start a
    // periodic check once a day has passed and move the due time along its day grid.
    void daily(int64_t now);
};

// The process's check state, which the "update_check" setting gates.
update_check_state& update_checks();

// The worker: fetches the reply and calls offer (on the thread it runs on) when a newer build is
// announced and shown; logs a failure unless periodic.
void run_update_check(const std::string& host, const std::string& path, int64_t build, bool periodic,
                      const std::function<void(const std::string& url, bool manual)>& offer);
