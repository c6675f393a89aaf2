// A small program the core tests start as a real child process. The first argument names
// what it does; see the modes below.
#include <dirent.h>
#include <linux/ioprio.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "core/inline_buffer.h"
#include "core/process.h"
#include "core/shared_mapping.h"
#include "core/shm_channel.h"

namespace {

// args <out> ...: writes every argument, its own path first, each followed by a NUL.
int write_args(int argc, char** argv) {
    std::ofstream out(argv[2], std::ios::binary);
    for (int i = 0; i < argc; ++i) out << argv[i] << '\0';
    return out ? 0 : 1;
}

// fds <out>: writes the numbers of its open descriptors, one a line.
int write_fds(const char* path) {
    std::string lines;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return 1;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.' || std::atoi(e->d_name) == dirfd(dir)) continue;
        lines += e->d_name;
        lines += '\n';
    }
    closedir(dir);
    std::ofstream(path) << lines;
    return 0;
}

// lower <out>: lowers its priority, then writes its nice value and its disk priority class.
int write_priority(const char* path) {
    lower_process_priority();
    errno = 0;
    int nice_value = getpriority(PRIO_PROCESS, 0);
    long io = syscall(SYS_ioprio_get, IOPRIO_WHO_PROCESS, 0);
    std::ofstream(path) << nice_value << ' ' << IOPRIO_PRIO_CLASS(io) << '\n';
    return 0;
}

// echo <down> <up>: sends every message from the channel down back on the channel up,
// until the message "end".
int echo(const char* down_name, const char* up_name) {
    shm_channel* down = shm_channel::open(down_name);
    shm_channel* up = shm_channel::open(up_name);
    int code = down && up ? 0 : 1;
    inline_buffer message;
    while (code == 0) {
        if (!down->receive(message, 10)) code = 3;
        else if (message.view() == substring("end")) break;
        else if (!up->send(message.data(), static_cast<uint32_t>(message.size()))) code = 4;
    }
    shm_channel::destroy(down);
    shm_channel::destroy(up);
    return code;
}

// die <name>: puts the length of a 1000-byte message and 100 of its bytes into the ring,
// then ends at once.
int die_mid_message(const char* name) {
    shm_channel* channel = shm_channel::open(name);
    if (!channel) return 1;
    shm_ring* ring = channel->ring.load();
    const unsigned char length[4] = {0xe8, 0x03, 0, 0};
    const std::string part(100, 'p');
    ring->write(length, 4);
    ring->write(part.data(), 100);
    sem_post(channel->read_event);
    exit_process(0);
}

// create <name>: creates a shared block under the name and ends without closing it, as a
// creator that died would.
int create_and_exit(const char* name) {
    shared_mapping mapping;
    if (!mapping.create(name, 64)) return 1;
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string mode = argv[1];
    if (mode == "args" && argc >= 3) return write_args(argc, argv);
    if (mode == "fds" && argc == 3) return write_fds(argv[2]);
    if (mode == "lower" && argc == 3) return write_priority(argv[2]);
    if (mode == "sleep") {
        for (;;) pause();
    }
    if (mode == "echo" && argc == 4) return echo(argv[2], argv[3]);
    if (mode == "die" && argc == 3) return die_mid_message(argv[2]);
    if (mode == "exit" && argc == 3) return std::atoi(argv[2]);
    if (mode == "create" && argc == 3) return create_and_exit(argv[2]);
    return 2;
}
