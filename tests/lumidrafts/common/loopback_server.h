// A one-connection TCP server on 127.0.0.1 for the HTTP worker's tests: it reads the request,
// then sends its reply in pieces (each piece its own send) and closes, or holds the connection
// until the client closes it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A socket listening on 127.0.0.1 at a port the system chose; -1 on failure.
inline int ListenOnLoopback(uint16_t& port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

class LoopbackServer {
public:
    // An empty list of pieces holds the connection open until the client closes it.
    explicit LoopbackServer(std::vector<std::string> pieces) : m_pieces(std::move(pieces)) {
        m_listener = ListenOnLoopback(m_port);
        if (m_listener >= 0) m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
        close(m_listener);
    }
    bool Listening() const { return m_listener >= 0; }
    std::string Address(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    uint16_t Port() const { return m_port; }
    // Waits until the whole request arrived; its text.
    std::string WaitForRequest() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_requestDone; });
        return m_request;
    }
    // Waits until the client closed the connection; false when it did not.
    bool WaitForClientClose() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_clientClosed; });
    }

private:
    void Serve() {
        int c = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) return;
        int one = 1;
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::string request;
        char bytes[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(c, bytes, sizeof bytes, 0);
            if (n <= 0) break;
            request.append(bytes, static_cast<size_t>(n));
        }
        Note([&] {
            m_request = request;
            m_requestDone = true;
        });
        for (const std::string& piece : m_pieces) send(c, piece.data(), piece.size(), MSG_NOSIGNAL);
        if (m_pieces.empty()) {
            while (recv(c, bytes, sizeof bytes, 0) > 0) {}
            Note([&] { m_clientClosed = true; });
        }
        close(c);
    }
    template <class F>
    void Note(F change) {
        std::lock_guard<std::mutex> lock(m_mutex);
        change();
        m_changed.notify_all();
    }

    std::vector<std::string> m_pieces;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_request;
    bool m_requestDone = false;
    bool m_clientClosed = false;
};

// Each byte of the text as a piece of its own.
inline std::vector<std::string> BytePieces(const std::string& text) {
    std::vector<std::string> pieces;
    for (char c : text) pieces.emplace_back(1, c);
    return pieces;
}
