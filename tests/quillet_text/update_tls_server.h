// The update service's version document over HTTPS on 127.0.0.1, with a fresh self-signed
// certificate that the client is told to trust.
#pragma once

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "support/self_signed_certificate.h"
#include "tests/core/loopback_listener.h"

// The version document over HTTPS with a fresh self-signed certificate, to every connection.
class version_server {
public:
    explicit version_server(const std::string& body = {}) {
        set(body);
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
        listener_ = listen_on_loopback(port_, 4);
        thread_ = std::thread([this] { serve(); });
    }
    ~version_server() {
        shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        close(listener_);
        SSL_CTX_free(ctx_);
    }
    // What every later request is answered with: 200 and body, or 404 for an empty body.
    void set(const std::string& body) {
        std::lock_guard<std::mutex> g(mutex_);
        reply_ = std::string(body.empty() ? "HTTP/1.1 404 X" : "HTTP/1.1 200 OK") +
                 "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    const std::string& certificate_pem() const { return pem_; }
    int served() const { return served_; }

private:
    void serve() {
        for (;;) {
            int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;
            SSL* ssl = SSL_new(ctx_);
            SSL_set_fd(ssl, c);
            if (SSL_accept(ssl) == 1) {
                char request[4096];
                SSL_read(ssl, request, sizeof request);
                ++served_;  // before the reply, so a client that has it sees the count
                std::string reply;
                {
                    std::lock_guard<std::mutex> g(mutex_);
                    reply = reply_;
                }
                SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            close(c);
        }
    }
    std::mutex mutex_;
    std::string reply_, pem_;
    SSL_CTX* ctx_ = nullptr;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<int> served_{0};
};
