#include "core/http_request.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "loopback_listener.h"
#include "support/self_signed_certificate.h"
#include "support/temp_dir.h"

namespace {

// A TLS server on 127.0.0.1 with a freshly made self-signed certificate, for one connection:
// it writes the reply and keeps why its handshake ended.
class self_signed_server {
public:
    explicit self_signed_server(
        std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok")
        : reply_(std::move(reply)) {
        EVP_PKEY* key = nullptr;
        X509* cert = nullptr;
        const bool made = make_self_signed_certificate(key, cert);
        if (BIO* pem = made ? BIO_new(BIO_s_mem()) : nullptr) {
            char* bytes = nullptr;
            if (PEM_write_bio_X509(pem, cert) == 1) pem_.assign(bytes, BIO_get_mem_data(pem, &bytes));
            BIO_free(pem);
        }
        ctx_ = SSL_CTX_new(TLS_server_method());
        const bool ready = made && SSL_CTX_use_certificate(ctx_, cert) == 1 && SSL_CTX_use_PrivateKey(ctx_, key) == 1;
        X509_free(cert);
        EVP_PKEY_free(key);

        if (!ready) return;
        listener_ = listen_on_loopback(port_, 1);
        if (listener_ < 0) return;
        thread_ = std::thread([this] { serve(); });
    }
    ~self_signed_server() {
        shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        close(listener_);
        SSL_CTX_free(ctx_);
    }

    bool listening() const { return port_ != 0; }
    // Waits for the connection's end: the client can be done before the server has read its
    // alert. A server that never got a connection stops listening.
    void finish() {
        if (!accepted_) shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    // The reason code of the error that ended the handshake; 0 while none did.
    int handshake_failure() const { return failure_.load(); }
    bool handshake_done() const { return done_.load(); }
    // The certificate, for a client that is told to trust it.
    const std::string& certificate_pem() const { return pem_; }

private:
    void serve() {
        int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) return;
        accepted_ = true;
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, c);
        ERR_clear_error();
        if (SSL_accept(ssl) == 1) {
            done_ = true;
            char request[4096];
            SSL_read(ssl, request, sizeof request);
            SSL_write(ssl, reply_.data(), static_cast<int>(reply_.size()));
            SSL_shutdown(ssl);
        } else {
            failure_ = ERR_GET_REASON(ERR_peek_last_error());
        }
        SSL_free(ssl);
        close(c);
    }

    std::string reply_;
    std::string pem_;
    SSL_CTX* ctx_ = nullptr;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<int> failure_{0};
    std::atomic<bool> done_{false};
    std::atomic<bool> accepted_{false};
};

struct outcome_handler : http_connection_handler {
    bool on_status(uint32_t status, uint32_t length) override {
        statuses.push_back(status);
        return http_connection_handler::on_status(status, length);
    }
    bool on_data(const char*, uint32_t) override { return true; }
    void on_done(bool success) override { done.push_back(success); }
    std::vector<uint32_t> statuses;
    std::vector<bool> done;
};

// A certificate that no trusted authority signed ends the request in the handshake: the
// client refuses it, nothing is sent, and the handler hears of the failure once.
TEST(HttpsRequest, AnUntrustedCertificateIsRefused) {
    setenv("no_proxy", "127.0.0.1", 1);
    self_signed_server server;
    ASSERT_TRUE(server.listening());
    http_request request;
    request.scheme = http_scheme_https;
    request.host = server.host();
    request.path = "/version";
    outcome_handler handler;
    request.perform(handler);
    server.finish();
    EXPECT_TRUE(handler.statuses.empty());
    EXPECT_EQ(handler.done, std::vector<bool>{false});
    EXPECT_FALSE(server.handshake_done());
    // The client's alert names the certificate as the reason.
    const std::vector<int> certificate_alerts = {SSL_R_TLSV1_ALERT_UNKNOWN_CA, SSL_R_SSLV3_ALERT_BAD_CERTIFICATE,
                                                 SSL_R_SSLV3_ALERT_CERTIFICATE_UNKNOWN};
    EXPECT_NE(std::find(certificate_alerts.begin(), certificate_alerts.end(), server.handshake_failure()),
              certificate_alerts.end())
        << "handshake ended with reason " << server.handshake_failure();
}

// A redirect from HTTPS never leads to plain HTTP: the plain server hears nothing and the
// handler sees the redirect's own status, which it refuses.
TEST(HttpsRequest, ARedirectToPlainHttpIsRefused) {
    setenv("no_proxy", "127.0.0.1", 1);
    uint16_t plain_port = 0;
    int plain = listen_on_loopback(plain_port, 1);
    ASSERT_GE(plain, 0);
    const std::string target = "http://127.0.0.1:" + std::to_string(plain_port) + "/plain";
    self_signed_server server("HTTP/1.1 302 Found\r\nLocation: " + target +
                              "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(server.listening());
    support::temp_dir dir;
    support::temp_dir::write(dir / "trusted.pem", server.certificate_pem());
    set_http_limits_for_testing({60, 60, dir / "trusted.pem"});
    http_request request;
    request.scheme = http_scheme_https;
    request.host = server.host();
    request.path = "/version";
    outcome_handler handler;
    const bool sent = request.perform(handler);
    set_http_limits_for_testing({});
    server.finish();
    EXPECT_TRUE(server.handshake_done());
    EXPECT_TRUE(sent);
    EXPECT_EQ(handler.statuses, std::vector<uint32_t>{302});
    EXPECT_EQ(handler.done, std::vector<bool>{false});
    // Nothing connected to the plain server: its queue is empty.
    pollfd waiting{plain, POLLIN, 0};
    EXPECT_EQ(poll(&waiting, 1, 0), 0);
    close(plain);
}

}  // namespace
