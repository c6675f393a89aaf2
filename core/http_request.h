// An HTTP(S) request over libcurl and the handler that receives its status, data and end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Receives one response: its status, then its body in pieces, then whether all arrived.
class http_connection_handler {
public:
    virtual ~http_connection_handler();
    // Once the response's headers are in; content_length is 0 when the response gives none.
    // Returning false refuses the response: no body is read. Continues only for 200.
    virtual bool on_status(uint32_t status, uint32_t content_length);
    // Each piece of the body, at most 4096 bytes; false stops the transfer.
    virtual bool on_data(const char* bytes, uint32_t count);
    // Once per request: true only when the status was accepted and the whole body was read.
    virtual void on_done(bool success);
};

enum : int32_t { http_scheme_http = 0, http_scheme_https = 1 };
enum : int32_t { http_method_get = 0, http_method_post = 1 };

// One blocking HTTP or HTTPS request to the default port of its scheme. HTTPS checks the
// server's certificate and name against the system's certificates, and a redirect never
// leaves HTTPS for plain HTTP.
struct http_request {
    int32_t scheme = http_scheme_http;  // http_scheme_https for HTTPS, anything else HTTP
    int32_t method = http_method_get;   // http_method_post for POST, anything else GET
    std::string host;                   // the server's name, optionally with ":port"
    std::string path;                   // the object path with its query
    std::string user_agent;
    bool allow_cache = false;  // false asks every cache on the way to go to the server
    std::vector<char> body;    // sent with a POST, with its Content-Length

    // True when the request was sent and a response came back, whatever its status; false
    // when no request could be sent. The handler hears on_done exactly once either way.
    bool perform(http_connection_handler& handler) const;
};

// What perform waits for: a connection within connect_seconds, and then at least one byte in every
// stall_seconds. There is no limit on the whole transfer, so that long downloads on slow links
// still finish.
struct http_limits {
    long connect_seconds = 60;
    long stall_seconds = 60;
    std::string ca_file;  // certificates trusted in place of the system's; empty for the system's
};

// Test hook: the limits every later perform uses, process-wide.
void set_http_limits_for_testing(const http_limits& limits);
