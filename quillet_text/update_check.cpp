#include "quillet_text/update_check.h"

#include <cryptopp/hmac.h>
#include <cryptopp/sha.h>

#include "core/base64.h"
#include "core/file.h"
#include "core/http_request.h"
#include "core/json.h"
#include "core/load_error.h"
#include "core/log.h"
#include "core/md5.h"
#include "quillet_text/app_constants.h"

namespace {

// The tag never reveals the machine id itself, nor the id other programs derive from it.
constexpr char machine_tag_key[] = "quillet-text-update-machine-tag";

constexpr int64_t day_ms = 86400000;

template <class Read>
bool read_family(const value& doc, const std::string& key, Read read) {
    if (!doc.is_object()) return false;
    bool found = false;
    for (const char* suffix : {"", "_linux", "_linux_x64"}) {
        const value* m = nullptr;
        if (doc.get_member(key + suffix, m) && read(*m)) found = true;
    }
    return found;
}

class string_handler : public http_connection_handler {
public:
    explicit string_handler(std::string& target) : target_(target) {}
    bool on_data(const char* bytes, uint32_t count) override {
        target_.append(bytes, count);
        // A version document is small; a large body is not one.
        return target_.size() <= (1u << 20);
    }
    void on_done(bool success) override {
        if (!success) target_.clear();
    }

private:
    std::string& target_;
};

}  // namespace

bool read_platform_bool(const value& doc, const std::string& key, bool& out) {
    return read_family(doc, key, [&](const value& m) {
        if (!m.is_bool()) return false;
        out = m.as_bool();
        return true;
    });
}

bool read_platform_string(const value& doc, const std::string& key, std::string& out) {
    return read_family(doc, key, [&](const value& m) {
        if (!m.is_string()) return false;
        out = m.as_string();
        return true;
    });
}

update_check_reply read_update_check_reply(const value& doc) {
    update_check_reply r;
    if (!doc.is_object()) return r;
    const value* m = nullptr;
    if (doc.get_member("latest_version", m)) {
        if (m->is_int()) r.latest_version = m->as_int();
        else if (m->is_double() && m->as_double() > -9e18 && m->as_double() < 9e18)
            r.latest_version = static_cast<int64_t>(m->as_double());
    }
    if (doc.get_member("update_url", m) && m->is_string()) r.update_url = m->as_string();
    read_platform_bool(doc, "show", r.show);
    read_platform_bool(doc, "manual_update", r.manual_update);
    return r;
}

std::string machine_tag(const std::string& machine_id) {
    CryptoPP::HMAC<CryptoPP::SHA256> hmac(reinterpret_cast<const CryptoPP::byte*>(machine_tag_key),
                                          sizeof machine_tag_key - 1);
    CryptoPP::byte mac[CryptoPP::SHA256::DIGESTSIZE];
    hmac.CalculateDigest(mac, reinterpret_cast<const CryptoPP::byte*>(machine_id.data()), machine_id.size());
    uint8_t digest[16];
    md5(mac, sizeof mac, digest);
    char text[32];
    base64_encode(digest, sizeof digest, text, false);
    return std::string(text, 4);
}

std::string read_machine_id() {
    std::string id;
    if (!read_file("/etc/machine-id", id, 4096)) return {};
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
    return id;
}

std::string build_update_check_query(bool periodic, const std::string& machine_id) {
    std::string path = get_update_check_path();
    if (periodic) path += "&p=1";
    return path + "&m=" + machine_tag(machine_id);
}

bool fetch_json(const std::string& host, const std::string& path, value& out, std::string& error) {
    http_request request;
    request.scheme = http_scheme_https;
    request.host = host;
    request.path = path;
    request.user_agent = "quillet-version-check/3.0";
    request.allow_cache = false;
    std::string body;
    string_handler handler(body);
    if (!host.empty()) request.perform(handler);
    if (body.empty()) {
        error = "Unable to fetch update url contents";
        return false;
    }
    int32_t line = 0, column = 0;
    const char* message = "";
    value parsed;
    if (!parse_json(substring(body), parsed, &line, &column, &message)) {
        load_error e;
        e.message = message ? message : "";
        e.add_location("<data>", line, column);
        error = "Unable to parse notification. " + e.text();
        return false;
    }
    out = std::move(parsed);
    return true;
}

update_check_state& update_checks() {
    static update_check_state state;
    return state;
}

void update_check_state::start_update_check(bool periodic) {
    if (enabled && start) start(periodic);
}

void update_check_state::daily(int64_t now) {
    if (next_daily_check_ms == 0) next_daily_check_ms = now + day_ms;
    if (now < next_daily_check_ms) return;
    start_update_check(true);
    next_daily_check_ms +=
        static_cast<int64_t>((static_cast<uint64_t>(now - next_daily_check_ms) / day_ms + 1) * day_ms);
}

void run_update_check(const std::string& host, const std::string& path, int64_t build, bool periodic,
                      const std::function<void(const std::string& url, bool manual)>& offer) {
    value doc;
    std::string error;
    if (!fetch_json(host, path, doc, error)) {
        if (!periodic) LOG << error;
        return;
    }
    update_check_reply r = read_update_check_reply(doc);
    if (r.show && build < r.latest_version) offer(r.update_url, r.manual_update);
}
