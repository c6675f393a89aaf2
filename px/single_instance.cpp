// Single-instance hand-over over a Unix-domain socket. Probing and binding happen under an flock
// on a lock file beside the socket, so two instances started together never both become primary;
// a socket file nobody listens on is left over from an instance that died and is replaced.
//
// A request is "PXH1", the block's byte count (4 bytes, little-endian) and the block. The primary
// answers 'A' once it has taken the block and 'K' for every acknowledgement; it closes the
// connection when the application drops the acknowledgement function.
#include "px/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/md5.h"
#include "core/thread.h"
#include "core/ui_post.h"
#include "px/platform.h"

namespace {

constexpr char request_magic[4] = {'P', 'X', 'H', '1'};
constexpr char accepted_reply = 'A';
constexpr char acknowledgement_reply = 'K';
// A sender waits this long to connect, send and be taken; the primary this long for a request.
constexpr int32_t exchange_timeout_ms = 4000;

std::mutex folder_mutex;
std::string folder_for_testing;

class file_descriptor {
public:
    explicit file_descriptor(int fd = -1) : fd_(fd) {}
    ~file_descriptor() { reset(); }
    file_descriptor(const file_descriptor&) = delete;
    file_descriptor& operator=(const file_descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

void set_timeouts(int fd, int32_t ms) {
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool write_all(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool read_all(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = recv(fd, p, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// The uid of the process at the other end, or -1.
int64_t peer_uid(int fd) {
    ucred cred{};
    socklen_t length = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return -1;
    return cred.uid;
}

bool fill_address(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string executable_path() {
    std::vector<char> buffer(4096);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || size_t(n) >= buffer.size()) return std::string();
    return std::string(buffer.data(), size_t(n));
}

// One accepted connection: closed when the last copy of its acknowledgement function goes.
struct sender_connection {
    explicit sender_connection(int fd) : fd(fd) {}
    ~sender_connection() { close(fd); }
    int fd;
};

// The listening side of the primary instance: one thread that takes requests and posts them to
// the UI thread.
class listener {
public:
    static listener& instance() {
        static listener* l = new listener;  // never destroyed: its thread may outlive main
        return *l;
    }

    bool running() {
        std::lock_guard<std::mutex> lock(mutex_);
        return thread_ != nullptr;
    }

    // Takes over a bound and listening socket.
    bool start(int socket_fd, const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        socket_ = socket_fd;
        path_ = path;
        stopping_ = false;
        if (wake_ >= 0) thread_ = create_thread(thread_main, this);
        if (thread_) return true;
        close_all();
        return false;
    }

    void stop() {
        thread_handle finished;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!thread_) return;
            stopping_ = true;
            uint64_t one = 1;
            (void)!write(wake_, &one, sizeof one);
            finished = std::exchange(thread_, nullptr);
        }
        join_thread(finished);
        std::lock_guard<std::mutex> lock(mutex_);
        unlink(path_.c_str());
        close_all();
    }

private:
    static void thread_main(void* self) { static_cast<listener*>(self)->run(); }

    void close_all() {
        if (socket_ >= 0) close(socket_);
        if (wake_ >= 0) close(wake_);
        socket_ = wake_ = -1;
    }

    void run() {
        set_thread_name("hand_over");
        int socket_fd, wake_fd;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            socket_fd = socket_;
            wake_fd = wake_;
        }
        for (;;) {
            pollfd fds[2] = {{wake_fd, POLLIN, 0}, {socket_fd, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) continue;  // interrupted
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stopping_) return;
            }
            if (!(fds[1].revents & POLLIN)) continue;
            int fd = accept4(socket_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) take(fd);
        }
    }

    // Reads one request. The peer must run as this user; a request that is malformed, too big or
    // slower than the time-out is dropped, so no sender can hold the listener.
    static void take(int fd) {
        file_descriptor connection(fd);
        const int64_t uid = peer_uid(fd);
        if (uid != int64_t(geteuid())) {
            LOG << "Refused a command line from another user (uid " << uid << ")";
            return;
        }
        set_timeouts(fd, exchange_timeout_ms);
        unsigned char header[8];
        if (!read_all(fd, header, sizeof header) || memcmp(header, request_magic, sizeof request_magic) != 0) {
            LOG << "Dropped a malformed command line request";
            return;
        }
        const size_t size =
            size_t(header[4]) | size_t(header[5]) << 8 | size_t(header[6]) << 16 | size_t(header[7]) << 24;
        if (size > px_hand_over_max_block) {
            LOG << "Dropped a command line of " << size << " bytes";
            return;
        }
        auto bytes = std::make_shared<std::string>(size, '\0');
        if (!read_all(fd, bytes->data(), size)) {
            LOG << "Dropped an incomplete command line request";
            return;
        }
        if (!write_all(fd, &accepted_reply, 1)) return;
        set_timeouts(fd, 0);
        auto sender = std::make_shared<sender_connection>(connection.release());
        px_post_function(
            [sender, bytes] {
                px_application_event_handler* handler = px_get_application_event_handler();
                if (!handler) {
                    LOG << "Dropped a command line: no application handler";
                    return;
                }
                auto acknowledge = [sender] {
                    (void)!send(sender->fd, &acknowledgement_reply, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                };
                handler->command_line_received(bytes->size(), bytes->data(), acknowledge);
            },
            0);
    }

    std::mutex mutex_;
    thread_handle thread_ = nullptr;
    int socket_ = -1;
    int wake_ = -1;
    bool stopping_ = false;
    std::string path_;
};

// Sends the block over a connected socket and waits for the acknowledgements. True unless the
// primary refused the block.
bool send_block(int fd, const char* block, size_t size, int32_t acknowledgements) {
    set_timeouts(fd, exchange_timeout_ms);
    unsigned char header[8];
    memcpy(header, request_magic, sizeof request_magic);
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<unsigned char>(size >> (8 * i));
    char reply = 0;
    if (!write_all(fd, header, sizeof header) || !write_all(fd, block, size) || !read_all(fd, &reply, 1) ||
        reply != accepted_reply) {
        LOG << "The running instance did not take the command line";
        return false;
    }
    // The files stay open in the other instance as long as the user likes.
    set_timeouts(fd, 0);
    for (int32_t seen = 0; seen < acknowledgements;) {
        if (!read_all(fd, &reply, 1)) break;  // the other instance closed the connection or ended
        if (reply == acknowledgement_reply) ++seen;
    }
    return true;
}

}  // namespace

std::string px_single_instance_key(const std::string& executable_path, const std::string& application_name) {
    char digest[33];
    md5_hex(executable_path.data(), executable_path.size(), digest);
    std::string key = std::string(digest) + "-" + application_name;
    for (char& c : key)
        if (c == '/') c = '_';  // one file name, whatever the name holds
    return key;
}

std::string px_single_instance_folder() {
    {
        std::lock_guard<std::mutex> lock(folder_mutex);
        if (!folder_for_testing.empty()) return folder_for_testing;
    }
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return runtime;
    const char* tmp = getenv("TMPDIR");
    std::string folder =
        std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/px-instances-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        LOG << "Unable to make the instance folder " << folder << ": " << strerrorname_np(errno);
        return std::string();
    }
    // Anyone may have made it first: only a private folder of ours is trusted.
    struct stat st {};
    const char* wrong = nullptr;
    if (lstat(folder.c_str(), &st) != 0) wrong = "cannot be read";
    else if (S_ISLNK(st.st_mode)) wrong = "is a symbolic link";
    else if (!S_ISDIR(st.st_mode)) wrong = "is not a directory";
    else if (st.st_uid != geteuid()) wrong = "belongs to another user";
    else if ((st.st_mode & 07777) != 0700) wrong = "is open to other users";
    if (wrong) {
        LOG << "Refusing the instance folder " << folder << ": it " << wrong;
        return std::string();
    }
    return folder;
}

void px_single_instance_set_folder_for_testing(const std::string& folder) {
    std::lock_guard<std::mutex> lock(folder_mutex);
    folder_for_testing = folder;
}

std::string px_single_instance_socket_path() {
    std::string folder = px_single_instance_folder();
    if (folder.empty()) return folder;
    return folder + "/" + px_single_instance_key(executable_path(), px_application_name()) + ".socket";
}

void px_single_instance_stop_for_testing() { listener::instance().stop(); }

bool px_hand_over_to_running_instance(const char* block, size_t size, int32_t acknowledgements) {
    if (listener::instance().running()) return false;
    const std::string path = px_single_instance_socket_path();
    if (path.empty()) return false;
    sockaddr_un address;
    if (!fill_address(path, address)) {
        LOG << "Unable to check for a running instance: the socket path " << path << " is too long";
        return false;
    }
    const std::string lock_path = path.substr(0, path.size() - strlen(".socket")) + ".lock";
    file_descriptor lock(open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0 || flock(lock.get(), LOCK_EX) != 0) {
        LOG << "Unable to check for a running instance: " << lock_path << ": " << strerrorname_np(errno);
        return false;
    }

    file_descriptor probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (probe.get() < 0) {
        LOG << "Unable to check for a running instance: socket failed with " << strerrorname_np(errno);
        return false;
    }
    set_timeouts(probe.get(), exchange_timeout_ms);
    if (connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        lock.reset();  // the primary is known; others may probe while this one waits
        const int64_t uid = peer_uid(probe.get());
        if (uid != int64_t(geteuid())) {
            LOG << "Refusing to pass the command line to another user's instance (uid " << uid << ")";
            return true;
        }
        send_block(probe.get(), block, size, acknowledgements);
        return true;
    }
    const int error = errno;
    if (error != ECONNREFUSED && error != ENOENT) {
        LOG << "Unable to reach the running instance at " << path << ": " << strerrorname_np(error);
        return true;
    }

    // Nobody listens: this process is the primary. A socket file left by an instance that died
    // goes first (under the lock, so no live primary's socket can be taken away).
    if (error == ECONNREFUSED) unlink(path.c_str());
    file_descriptor server(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (server.get() < 0 || bind(server.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(server.get(), 16) != 0) {
        LOG << "Unable to listen for other instances at " << path << ": " << strerrorname_np(errno);
        return false;
    }
    if (!listener::instance().start(server.release(), path)) {
        LOG << "Unable to listen for other instances: no thread";
        unlink(path.c_str());
    }
    return false;
}
