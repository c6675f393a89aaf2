// A small HTTP server on 127.0.0.1 for the update tests: answers each request by its path from
// a table (404 for anything else) and records the paths asked for. A path may be held until the
// test releases it.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/loopback_listener.h"

// One thread serves one connection at a time, so a held request also keeps later ones waiting. The
// routes, the recorded paths and the held path are shared with the test's thread and are used
// under the mutex.
class update_server {
public:
    // The socket listens before the thread starts, so host() has its port and clients can connect
    // as soon as the constructor returns.
    update_server() {
        listener_ = listen_on_loopback(port_, 16);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: release() frees a request still being held, shutdown() makes the waiting
    // accept4() fail so that serve() returns, and the descriptor is closed after the join, when
    // the thread no longer uses it.
    ~update_server() {
        release();
        shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        close(listener_);
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    void set(const std::string& path, const std::string& body, int status = 200) {
        std::lock_guard<std::mutex> g(mutex_);
        routes_[path] = {status, body};
    }
    // Requests for path wait until release().
    void hold(const std::string& path) {
        std::lock_guard<std::mutex> g(mutex_);
        held_ = path;
    }
    void release() {
        std::lock_guard<std::mutex> g(mutex_);
        held_.clear();
        cv_.notify_all();
    }
    // Returns a copy, so the caller can go through it while requests keep coming in.
    std::vector<std::string> paths() {
        std::lock_guard<std::mutex> g(mutex_);
        return paths_;
    }
    bool asked(const std::string& path) {
        for (const std::string& p : paths())
            if (p == path) return true;
        return false;
    }

private:
    struct route {
        int status = 404;
        std::string body;
    };

    void serve() {
        for (;;) {
            int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;
            std::string head;
            char buffer[4096];
            while (head.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(c, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                head.append(buffer, static_cast<size_t>(n));
            }
            // For "GET /m/3115.json.xz HTTP/1.1" the first space gives start 4 and the second is
            // at 19, so the path is the 15 characters between them.
            size_t start = head.find(' ') + 1;
            std::string path = head.substr(start, head.find(' ', start) - start);
            route r;
            {
                std::unique_lock<std::mutex> g(mutex_);
                // Recorded before the wait, so asked() is already true while a request is held.
                // Waiting gives up the mutex, so the test can still call asked() and release().
                paths_.push_back(path);
                cv_.wait(g, [&] { return held_ != path; });
                auto it = routes_.find(path);
                if (it != routes_.end()) r = it->second;
            }
            std::string reply = "HTTP/1.1 " + std::to_string(r.status) +
                                " X\r\nContent-Length: " + std::to_string(r.body.size()) +
                                "\r\nConnection: close\r\n\r\n" + r.body;
            // send() may take part of the reply, so the rest is sent in further rounds.
            // MSG_NOSIGNAL turns a client that has gone into an error instead of a signal that
            // would end the process.
            for (size_t at = 0; at < reply.size();) {
                ssize_t n = send(c, reply.data() + at, reply.size() - at, MSG_NOSIGNAL);
                if (n <= 0) break;
                at += static_cast<size_t>(n);
            }
            // Ends the sending side and then reads until the client closes too. Closing with
            // unread input could reset the connection and lose the end of the reply.
            shutdown(c, SHUT_WR);
            while (recv(c, buffer, sizeof buffer, 0) > 0) {}
            close(c);
        }
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::map<std::string, route> routes_;
    std::vector<std::string> paths_;
    std::string held_;
};
