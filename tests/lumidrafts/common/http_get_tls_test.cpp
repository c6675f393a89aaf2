/*
 * Sends an https request to a local TLS server whose certificate nobody vouches for, and checks
 * both ends of the failure. The server thread handles one connection and records the first raw
 * byte, whether the handshake was completed and otherwise the reason it ended. The client side
 * must report a failed fetch through the usual window message.
 */
#include "lumidrafts/common/http_get_thread.h"
#include "lumidrafts/common/registered_messages.h"

#include "loopback_server.h"
#include "notice_window.h"
#include "support/self_signed_certificate.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// Writes a fresh self-signed certificate for 127.0.0.1 and its key as PEM files.
bool WriteSelfSigned(const std::string& certFile, const std::string& keyFile) {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    // Both pointers start as null, and the OpenSSL free functions accept null, so the cleanup
    // below also holds when this fails.
    bool ok = make_self_signed_certificate(key, cert);
    FILE* c = ok ? std::fopen(certFile.c_str(), "w") : nullptr;
    FILE* k = ok ? std::fopen(keyFile.c_str(), "w") : nullptr;
    // No cipher is given, so the key is written unencrypted and the server can load it without a
    // password.
    ok = c && k && PEM_write_X509(c, cert) == 1 && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    if (c) std::fclose(c);
    if (k) std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

// A TLS server on 127.0.0.1 for one connection, with the certificate of the given files: it
// keeps the first byte the client sent and why its handshake ended.
class TlsServer {
public:
    // On a certificate or key that does not load, the listener stays -1 and no thread starts,
    // which Listening reports as false.
    TlsServer(const std::string& certFile, const std::string& keyFile) {
        m_ctx = SSL_CTX_new(TLS_server_method());
        if (SSL_CTX_use_certificate_file(m_ctx, certFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(m_ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
            return;
        m_listener = ListenOnLoopback(m_port);
        if (m_listener >= 0) m_thread = std::thread([this] { Serve(); });
    }
    ~TlsServer() {
        // The shutdown wakes a thread still waiting in accept4. The join has to come before the
        // close and the freeing of the context, because Serve uses both.
        shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
        if (m_listener >= 0) close(m_listener);
        SSL_CTX_free(m_ctx);
    }
    bool Listening() const { return m_listener >= 0; }
    uint16_t Port() const { return m_port; }
    // Waits for the connection's end.
    void Finish() {
        // If no client ever came, the thread would wait in accept4 for good, so it is woken; once
        // a client is accepted, the connection ends by itself.
        if (!m_accepted) shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
    }
    int FirstByte() const { return m_firstByte; }
    int HandshakeFailure() const { return m_failure; }
    bool HandshakeDone() const { return m_done; }

private:
    void Serve() {
        int c = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) return;
        m_accepted = true;
        unsigned char first = 0;
        // MSG_PEEK leaves the byte in the socket, so SSL_accept still finds the whole handshake
        // record.
        if (recv(c, &first, 1, MSG_PEEK) == 1) m_firstByte = first;
        SSL* ssl = SSL_new(m_ctx);
        SSL_set_fd(ssl, c);
        // OpenSSL keeps a queue of errors per thread; emptying it ensures that the reason read
        // below belongs to this handshake.
        ERR_clear_error();
        if (SSL_accept(ssl) == 1) {
            m_done = true;
            const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
            // The size less one leaves out the terminating zero of the array.
            SSL_write(ssl, reply, sizeof reply - 1);
            SSL_shutdown(ssl);
        } else {
            m_failure = ERR_GET_REASON(ERR_peek_last_error());
        }
        SSL_free(ssl);
        close(c);
    }

    SSL_CTX* m_ctx = nullptr;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    // These are atomic since the server thread writes them while the test's thread may read them.
    // A first byte of -1 means that nothing was received.
    std::atomic<bool> m_accepted{false};
    std::atomic<int> m_firstByte{-1};
    std::atomic<int> m_failure{0};
    std::atomic<bool> m_done{false};
};

// An https address goes through TLS with the peer checked: a self-signed certificate ends the
// request in the handshake, the request is never sent in plain text, and the owner still hears.
TEST(HttpGetTls, AnHttpsAddressFailsOnAnUntrustedCertificateAndIsNeverSentPlain) {
    REQUIRE_NOTICE_WINDOW();
    support::temp_dir dir;
    ASSERT_TRUE(WriteSelfSigned(dir / "cert.pem", dir / "key.pem"));
    TlsServer server(dir / "cert.pem", dir / "key.pem");
    ASSERT_TRUE(server.Listening());
    NoticeWindow owner(WM_THREAD_END);
    HTTPGET_THREAD worker;
    ASSERT_TRUE(worker.Start("https://127.0.0.1:" + std::to_string(server.Port()) + "/version", owner.GetSafeHwnd(),
                             WM_THREAD_END, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return !owner.got.empty(); }));
    // The owner may be told before the server has read the client's alert, so the server's results
    // are read only after its thread has ended.
    server.Finish();
    EXPECT_FALSE(worker.Succeeded());
    EXPECT_EQ(worker.GetBody(), "");
    EXPECT_EQ(server.FirstByte(), 0x16);  // a TLS handshake record, not "GET "
    EXPECT_FALSE(server.HandshakeDone());
    // A client can word its refusal in different alerts; these three all concern the certificate,
    // so another cause of failure would not pass.
    const int certificateAlerts[] = {SSL_R_TLSV1_ALERT_UNKNOWN_CA, SSL_R_SSLV3_ALERT_BAD_CERTIFICATE,
                                     SSL_R_SSLV3_ALERT_CERTIFICATE_UNKNOWN};
    EXPECT_NE(std::find(std::begin(certificateAlerts), std::end(certificateAlerts), server.HandshakeFailure()),
              std::end(certificateAlerts))
        << "handshake ended with reason " << server.HandshakeFailure();
    EXPECT_TRUE(worker.Finish());
}

}  // namespace
