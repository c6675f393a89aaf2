#include "lumidrafts/common/http_get_thread.h"

#include "lumidrafts/common/http_message.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

// Everything the worker thread touches, shared with it: the owner may go while the thread is
// still unwinding after Stop gave up waiting.
struct HTTPGET_THREAD::Transfer {
    bool secure = false;
    std::string url;  // https: the address as given
    std::string host;
    int port = 0;
    std::string request;

    std::mutex socketMutex;  // RequestStop shuts down only a descriptor the thread has not closed
    int socket = -1;
    std::atomic<bool> stopRequested{false};

    // Written by the thread, read by the owner after the completion message.
    std::vector<char> buffer;  // received bytes and one zero byte after them
    size_t received = 0;
    size_t bodyStart = 0;
    size_t bodyLength = 0;
    std::atomic<bool> success{false};

    void CloseSocket() {
        std::lock_guard<std::mutex> lock(socketMutex);
        if (socket < 0) return;
        shutdown(socket, SHUT_RDWR);
        close(socket);
        socket = -1;
    }
};

namespace {

using Transfer = HTTPGET_THREAD::Transfer;

constexpr size_t kFirstBuffer = 4086;

bool ResolveHost(const std::string& host, in_addr& address) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found != nullptr) {
        address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
        return true;
    }
    return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

// The body goes after the headers; the status must be 2xx.
void Accept(Transfer& t) {
    char* body = nullptr;
    size_t bodyLength = 0;
    if (HttpStatusCode(t.buffer.data(), t.received) / 100 != 2) return;
    if (!ParseHttpResponse(t.received, t.buffer.data(), &body, &bodyLength)) return;
    t.bodyStart = static_cast<size_t>(body - t.buffer.data());
    t.bodyLength = bodyLength;
    t.success = true;
}

void RunPlain(Transfer& t) {
    in_addr address{};
    int fd;
    {
        std::lock_guard<std::mutex> lock(t.socketMutex);
        fd = t.socket;
    }
    bool closedByPeer = false;
    if (fd >= 0 && !t.stopRequested && ResolveHost(t.host, address)) {
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(static_cast<uint16_t>(t.port));
        peer.sin_addr = address;
        bool sent = false;
        if (!t.stopRequested && connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0) {
            size_t done = 0;
            while (done < t.request.size() && !t.stopRequested) {
                ssize_t n = send(fd, t.request.data() + done, t.request.size() - done, MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            sent = done == t.request.size();
        }
        if (sent) {
            t.buffer.assign(kFirstBuffer + 1, '\0');
            for (;;) {
                if (t.stopRequested) break;
                if (t.received + 1 == t.buffer.size()) {
                    if (t.buffer.size() - 1 >= HTTPGET_THREAD::kMaxResponse) break;
                    t.buffer.resize(std::min((t.buffer.size() - 1) * 2, HTTPGET_THREAD::kMaxResponse) + 1, '\0');
                }
                ssize_t n = recv(fd, t.buffer.data() + t.received, t.buffer.size() - 1 - t.received, 0);
                if (n < 0 && errno == EINTR) continue;
                if (n == 0) closedByPeer = true;
                if (n <= 0) break;
                t.received += static_cast<size_t>(n);
            }
            t.buffer[t.received] = '\0';
        }
    }
    // Only this thread closes the descriptor: closed from the owner's, its number could be
    // given to another open while this thread still reads it.
    t.CloseSocket();
    if (closedByPeer && t.received > 0 && !t.stopRequested) Accept(t);
}

size_t KeepReceived(char* data, size_t size, size_t count, void* user) {
    Transfer& t = *static_cast<Transfer*>(user);
    size_t n = size * count;
    if (n > HTTPGET_THREAD::kMaxResponse - t.bodyLength) return 0;  // fails the transfer
    t.buffer.insert(t.buffer.end() - 1, data, data + n);
    t.bodyLength += n;
    return n;
}

int AbortWhenStopped(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopRequested ? 1 : 0;
}

void RunSecure(Transfer& t) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return;
    t.buffer.assign(1, '\0');
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Accept: */*");
    headers = curl_slist_append(headers, "Connection: close");
    curl_easy_setopt(curl, CURLOPT_URL, t.url.c_str());
    // https alone, the peer and its name checked, no redirects and no proxy: never plain http.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepReceived);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenStopped);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    long status = 0;
    bool done = !t.stopRequested && curl_easy_perform(curl) == CURLE_OK &&
                curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK;
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    t.received = t.bodyLength;
    if (done && status / 100 == 2 && !t.stopRequested) {
        t.bodyStart = 0;
        t.success = true;
    } else {
        t.bodyLength = 0;
    }
}

void RunTransfer(Transfer& t) {
    if (t.secure) RunSecure(t);
    else RunPlain(t);
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HTTPGET_THREAD::HTTPGET_THREAD() = default;

HTTPGET_THREAD::~HTTPGET_THREAD() { Stop(); }

bool HTTPGET_THREAD::Start(const std::string& address, HWND owner, UINT message, WPARAM wParam, LPARAM lParam) {
    // A running request keeps its buffer: the thread still writes into it.
    if (IsRunning()) return false;
    m_transfer.reset();
    if (!SplitHttpUrl(address, m_scheme, m_host, m_port, m_path)) return false;
    auto t = std::make_shared<Transfer>();
    if (strcasecmp(m_scheme.c_str(), "https") == 0) {
        t->secure = true;
        t->url = address;
    } else if (strcasecmp(m_scheme.c_str(), "http") != 0) {
        return false;
    }
    if (m_port < 1 || m_port > 65535 || m_host.empty()) return false;
    t->host = m_host;
    t->port = m_port;
    if (t->secure) {
        InitCurlOnce();
    } else {
        t->request = FormatHttpGetRequest(m_path, m_host);
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            close(fd);
            return false;
        }
        t->socket = fd;
    }
    if (!StartDetachable(owner, message, wParam, lParam, [t] { RunTransfer(*t); })) {
        t->CloseSocket();
        return false;
    }
    m_transfer = std::move(t);
    return true;
}

void HTTPGET_THREAD::Run() {
    if (m_transfer) RunTransfer(*m_transfer);
}

bool HTTPGET_THREAD::RequestStop() {
    if (!m_transfer) return true;
    m_transfer->stopRequested = true;
    std::lock_guard<std::mutex> lock(m_transfer->socketMutex);
    if (m_transfer->socket >= 0) shutdown(m_transfer->socket, SHUT_RDWR);
    return true;
}

bool HTTPGET_THREAD::Succeeded() const { return m_transfer && !IsRunning() && m_transfer->success; }

std::string HTTPGET_THREAD::GetBody() const {
    if (!Succeeded()) return std::string();
    return std::string(m_transfer->buffer.data() + m_transfer->bodyStart, m_transfer->bodyLength);
}

bool HTTPGET_THREAD::Finish() {
    bool closed = CloseThreadHandle();
    if (closed) m_transfer.reset();
    return closed;
}
