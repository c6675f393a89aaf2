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

#include "core/process.h"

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
    if (mode == "exit" && argc == 3) return std::atoi(argv[2]);
    return 2;
}
