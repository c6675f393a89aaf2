/*
 * Writes a text dump when a fatal signal arrives, starts the reporter if there is one and then
 * lets the signal end the process. install_crash_handler builds the paths and the argument vector
 * beforehand and leaves them in state, which on_fatal_signal only reads. The handlers are
 * therefore registered last, when state is complete.
 */
#include "quillet_text/crash_handler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "quillet_text/app_constants.h"

extern char** environ;

namespace {

// Prepared at installation: the handler allocates nothing.
struct crash_state {
    std::string dump_path;
    std::vector<std::string> arguments;
    // Points into the strings of arguments, which must not change once this is filled.
    std::vector<char*> argv;
    bool start_reporter = false;
};

crash_state* state = nullptr;

void write_text(int fd, const char* text) {
    size_t n = strlen(text);
    while (n) {
        // write may take fewer bytes than asked, so the rest is tried again; a failed write gives
        // up on this text.
        ssize_t w = write(fd, text, n);
        if (w <= 0) return;
        text += w;
        n -= static_cast<size_t>(w);
    }
}

void write_number(int fd, int n) {
    char digits[16];
    int i = sizeof(digits) - 1;
    digits[i] = 0;
    // Negated as unsigned, so that the lowest int has a magnitude too. The digits are then filled
    // from the back: 11 puts '1' at index 14 and '1' at 13, and writing starts at 13.
    unsigned v = n < 0 ? 0u - unsigned(n) : unsigned(n);
    do {
        digits[--i] = char('0' + v % 10);
        v /= 10;
    } while (v && i > 1);
    if (n < 0) digits[--i] = '-';
    write_text(fd, digits + i);
}

void on_fatal_signal(int sig) {
    if (state) {
        int fd = open(state->dump_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            write_text(fd, "signal ");
            write_number(fd, sig);
            write_text(fd, "\nbuild ");
            write_text(fd, get_build_number());
            write_text(fd, "\nbacktrace:\n");
            void* frames[64];
            int count = backtrace(frames, 64);
            backtrace_symbols_fd(frames, count, fd);
            close(fd);
        }
        if (state->start_reporter) {
            pid_t child = fork();
            if (child == 0) {
                execve(state->argv[0], state->argv.data(), environ);
                // Reached only if execve fails; _exit leaves without running the exit handlers
                // copied from the parent.
                _exit(127);
            }
        }
    }
    // The default action ends the process with the signal, as if no handler had run.
    signal(sig, SIG_DFL);
    // The signal is blocked while its handler runs, so this one is delivered when the handler
    // returns.
    raise(sig);
}

}  // namespace

std::vector<std::string> crash_reporter_arguments(const std::string& reporter_path, const std::string& platform_tag,
                                                  const std::string& dump_path) {
    return {reporter_path, platform_tag, dump_path};
}

std::string crash_dump_path(const std::string& folder) {
    return folder + "/quillet_text-" + std::to_string(getpid()) + ".dmp";
}

void install_crash_handler(const std::string& dump_folder, const std::string& reporter_path) {
    if (state) return;
    state = new crash_state;  // lives for the rest of the process
    state->dump_path = crash_dump_path(dump_folder);
    state->start_reporter = !reporter_path.empty();
    state->arguments = crash_reporter_arguments(reporter_path, get_platform_tag(), state->dump_path);
    // arguments is complete by now, so these pointers stay valid; execve needs the null that
    // follows them.
    for (std::string& a : state->arguments) state->argv.push_back(a.data());
    state->argv.push_back(nullptr);
    // The first call loads what backtrace needs, which must not happen inside the handler.
    void* frames[4];
    backtrace(frames, 4);

    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    // Restores the default action on entry, so the same signal does not run the handler a second
    // time.
    action.sa_flags = SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) sigaction(sig, &action, nullptr);
}
