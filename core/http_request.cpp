/*
 * Sends one blocking HTTP or HTTPS request through libcurl and streams the answer to a handler.
 * perform checks host and path, sets the options, then runs the transfer, during which on_body
 * passes the status once and then the body in pieces. A transfer record on perform's stack links
 * the two and remembers whether the handler wants more. The loaded library and the limits are
 * shared by the whole process. Every path through perform ends in one on_done call.
 */
#include "core/http_request.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <type_traits>

http_connection_handler::~http_connection_handler() = default;
// Unless overridden, a status other than 200 ends the transfer before any body reaches on_data.
bool http_connection_handler::on_status(uint32_t status, uint32_t) { return status == 200; }
bool http_connection_handler::on_data(const char*, uint32_t) { return true; }
void http_connection_handler::on_done(bool) {}

namespace {

constexpr size_t piece_size = 4096;

std::mutex limits_mutex;
http_limits& current_limits() {
    static http_limits limits;
    return limits;
}

// Returns a copy made under the lock, so a request works with one consistent set even if the
// limits are replaced meanwhile.
http_limits limits_now() {
    std::lock_guard<std::mutex> guard(limits_mutex);
    return current_limits();
}

// The transfer library, opened at the first request: linked in, it and the many libraries it
// needs would be loaded and bound at every start of the program, which seldom makes a request.
struct curl_api {
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
};

// Null when the library cannot be opened or started; it stays open for the process.
const curl_api* curl_library() {
    // The attempt is made once per process: after a failure ready stays false and later calls
    // return null without trying again.
    static std::once_flag once;
    static curl_api api;
    static bool ready = false;
    std::call_once(once, [] {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        auto load = [library](auto& fn, const char* name) {
            // decltype(fn) is a reference to the pointer, and the cast needs the plain pointer
            // type.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library, name));
            return fn != nullptr;
        };
        // global_init comes last because it calls into the library; ready therefore implies that
        // every pointer in the table is set.
        ready = load(api.global_init, "curl_global_init") && load(api.easy_init, "curl_easy_init") &&
                load(api.easy_cleanup, "curl_easy_cleanup") && load(api.easy_setopt, "curl_easy_setopt") &&
                load(api.easy_getinfo, "curl_easy_getinfo") && load(api.easy_perform, "curl_easy_perform") &&
                load(api.slist_append, "curl_slist_append") && load(api.slist_free_all, "curl_slist_free_all") &&
                api.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
    return ready ? &api : nullptr;
}

// Host names and literal addresses only: nothing that could carry a user, a path or a
// second URL into the request.
bool is_host(const std::string& host) {
    if (host.empty()) return false;
    for (unsigned char c : host) {
        // Colon and brackets admit a port and an IPv6 literal, as in [::1]:8080. Bytes above 0x7F
        // fail, so an international name must come in its ASCII form.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                  c == '_' || c == ':' || c == '[' || c == ']';
        if (!ok) return false;
    }
    return true;
}

// No blanks or control characters, which could end the request line early.
bool is_path(const std::string& path) {
    return std::none_of(path.begin(), path.end(), [](char ch) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
        // control characters; as it is, raw UTF-8 passes.
        auto c = static_cast<unsigned char>(ch);
        return c <= 0x20 || c == 0x7f;
    });
}

struct transfer {
    const curl_api* api;
    http_connection_handler* handler;
    CURL* curl;
    bool status_seen = false;
    bool go = true;

    void deliver_status() {
        status_seen = true;
        long status = 0;
        curl_off_t length = -1;
        api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        api->easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        // An unknown length (-1) is reported as 0 and one beyond 32 bits as UINT32_MAX, so the
        // handler can't take this number as the exact body size.
        length = std::clamp<curl_off_t>(length, 0, UINT32_MAX);
        go = handler->on_status(static_cast<uint32_t>(status), static_cast<uint32_t>(length));
    }
};

size_t on_body(char* bytes, size_t size, size_t count, void* user) {
    auto* t = static_cast<transfer*>(user);
    size_t total = size * count;
    if (!t->status_seen) t->deliver_status();
    if (!t->go) return total == 0 ? 1 : 0;  // any count but total ends the transfer
    // The handler gets at most piece_size bytes a call: a block of 10000 arrives as 4096, 4096 and
    // 1808.
    for (size_t at = 0; at < total; at += piece_size) {
        auto n = static_cast<uint32_t>(std::min(piece_size, total - at));
        if (!t->handler->on_data(bytes + at, n)) {
            t->go = false;
            return total == 0 ? 1 : 0;
        }
    }
    return total;
}

// Owns the handle and its header list. libcurl doesn't copy the list, so it has to live until the
// transfer is over. With a null api both pointers stay null and the destructor calls nothing.
class curl_easy {
public:
    explicit curl_easy(const curl_api* api) : api_(api), curl_(api ? api->easy_init() : nullptr) {}
    ~curl_easy() {
        if (headers_) api_->slist_free_all(headers_);
        if (curl_) api_->easy_cleanup(curl_);
    }
    curl_easy(const curl_easy&) = delete;
    curl_easy& operator=(const curl_easy&) = delete;

    CURL* get() const { return curl_; }
    bool add_header(const char* line) {
        // On failure slist_append returns null and leaves the old list intact; headers_ keeps it
        // so that the destructor can still free it.
        curl_slist* grown = api_->slist_append(headers_, line);
        if (!grown) return false;
        headers_ = grown;
        return true;
    }
    curl_slist* headers() const { return headers_; }

private:
    const curl_api* api_;
    CURL* curl_;
    curl_slist* headers_ = nullptr;
};

}  // namespace

void set_http_limits_for_testing(const http_limits& limits) {
    std::lock_guard<std::mutex> guard(limits_mutex);
    current_limits() = limits;
}

bool http_request::perform(http_connection_handler& handler) const {
    // An empty path becomes "/" and "a/b" becomes "/a/b".
    std::string object = path.empty() || path[0] != '/' ? "/" + path : path;
    const curl_api* api = curl_library();
    curl_easy easy(api);
    CURL* curl = easy.get();
    bool https = scheme == http_scheme_https;
    bool post = method == http_method_post;
    if (!api || !curl || !is_host(host) || !is_path(object)) {
        handler.on_done(false);
        return false;
    }
    std::string url = (https ? "https://" : "http://") + host + object;
    const http_limits limits = limits_now();

    // The chain stops at the first option refused. PATH_AS_IS keeps "/../" segments as given, and
    // NOSIGNAL keeps libcurl from using signals for timeouts, which would disturb a program with
    // threads. An https request follows redirects to https only. The low-speed pair ends a
    // transfer that stays below one byte a second for stall_seconds; a slow but moving download
    // has no total time limit.
    bool ok = api->easy_setopt(curl, CURLOPT_URL, url.c_str()) == CURLE_OK &&
              api->easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L) == CURLE_OK &&
              api->easy_setopt(curl, CURLOPT_USERAGENT, user_agent.c_str()) == CURLE_OK &&
              api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
              api->easy_setopt(curl, CURLOPT_MAXREDIRS, 10L) == CURLE_OK &&
              api->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https") == CURLE_OK &&
              api->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              api->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connect_seconds) == CURLE_OK &&
              api->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
              api->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stall_seconds) == CURLE_OK &&
              api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK;
    if (ok && !limits.ca_file.empty()) ok = api->easy_setopt(curl, CURLOPT_CAINFO, limits.ca_file.c_str()) == CURLE_OK;
    if (ok && !allow_cache) ok = easy.add_header("Pragma: no-cache") && easy.add_header("Cache-Control: no-cache");
    // A header line with nothing after its colon removes the one libcurl would add itself;
    // dropping Expect also avoids waiting for a 100 reply. The explicit size lets the body hold
    // NUL bytes. POSTFIELDS keeps only the pointer, so body must not change during the transfer,
    // and an empty body passes "" because null would make libcurl ask a read callback for data.
    if (ok && post) {
        // The body's length is the only header a POST adds.
        ok = easy.add_header("Content-Type:") && easy.add_header("Expect:") &&
             api->easy_setopt(curl, CURLOPT_POST, 1L) == CURLE_OK &&
             api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) == CURLE_OK &&
             api->easy_setopt(curl, CURLOPT_POSTFIELDS, body.empty() ? "" : body.data()) == CURLE_OK;
    }
    if (ok && easy.headers()) ok = api->easy_setopt(curl, CURLOPT_HTTPHEADER, easy.headers()) == CURLE_OK;
    // on_body receives this address; easy_perform blocks until the transfer is over, so the local
    // outlives its use.
    transfer t{api, &handler, curl};
    if (ok) ok = api->easy_setopt(curl, CURLOPT_WRITEDATA, &t) == CURLE_OK;
    if (!ok) {
        handler.on_done(false);
        return false;
    }

    CURLcode result = api->easy_perform(curl);
    // An answer without a body, such as a 204, never calls on_body, so its status is delivered
    // here.
    if (!t.status_seen) {
        long status = 0;
        api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (status == 0) {  // nothing came back, or the server stalled before its status
            handler.on_done(false);
            return false;
        }
        t.deliver_status();
    }
    // A stall after the status is a read error: the request was sent and answered.
    handler.on_done(result == CURLE_OK && t.go);
    // True means that the handler was given a status; whether the body was read to its end is told
    // by on_done alone.
    return true;
}
