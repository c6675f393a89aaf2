// Refused thread starts for tests of what code does when it cannot have the threads it asks for:
// while a no_new_threads lives, the soft limit on the user's processes is 0, so the process can
// start no thread (nor child). The superuser passes the limit: run such a test unprivileged.
#pragma once

#include <sys/resource.h>

#include <system_error>
#include <thread>

namespace support {

class no_new_threads {
public:
    no_new_threads() {
        if (getrlimit(RLIMIT_NPROC, &old_) != 0) return;
        rlimit none = old_;
        none.rlim_cur = 0;
        set_ = setrlimit(RLIMIT_NPROC, &none) == 0;
    }
    ~no_new_threads() {
        if (set_) setrlimit(RLIMIT_NPROC, &old_);
    }
    no_new_threads(const no_new_threads&) = delete;
    no_new_threads& operator=(const no_new_threads&) = delete;

    // True when a thread start is refused now; a test asserts it, or it would pass unchecked.
    bool binds() const {
        try {
            std::thread([] {}).join();
            return false;
        } catch (const std::system_error&) {
            return true;
        }
    }

private:
    rlimit old_{};
    bool set_ = false;
};

}  // namespace support
