/*
 * Runs one build program at a time and streams what it prints to an exec_output. run() ends the
 * previous program, starts the new one on a pipe and hands the read end to a reader thread, which
 * posts text, and at last a closing line, back to the UI thread. Both sides share a run_state: its
 * lock settles whether a signal may still be sent, while the output pointer and the over flag stay
 * on the UI thread. A replaced run loses its output pointer, so its late posts change nothing on
 * screen.
 */
#include "quillet_text/exec_command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ui_post.h"

extern char** environ;

// Held through shared pointers by the command, the reader and every posted function, so a post
// that runs after the command is gone still finds valid state.
struct exec_command::run_state {
    std::mutex lock;
    pid_t pid = 0;
    bool exited = false;            // guarded by lock: the child is a zombie or gone, no signal may reach it
    bool cancelled = false;         // guarded by lock
    exec_output* output = nullptr;  // UI thread; cleared when the command goes or a new build starts
    bool over = false;              // UI thread
    std::thread reader;
};

namespace {

using run_ptr = std::shared_ptr<exec_command::run_state>;

void post_text(const run_ptr& run, std::string text) {
    px_post_function(
        [run, text = std::move(text)] {
            if (run->output && !text.empty()) run->output->append(text);
        },
        0);
}

// Marks the run over even when its output has been cleared; running() therefore stays true until
// this post has run, not just until the process exits.
void post_end(const run_ptr& run, std::string closing) {
    px_post_function(
        [run, closing = std::move(closing)] {
            run->over = true;
            if (!run->output) return;
            run->output->append(closing);
            run->output->end();
        },
        0);
}

// The length of s without an incomplete UTF-8 sequence at its end.
size_t whole_characters(const std::string& s) {
    // Steps back over continuation bytes to the lead byte and compares the length it promises with
    // the bytes present. For "a" E2 82, the lead E2 needs 3 bytes but has 2, so the result is 1
    // and E2 82 wait for the next read. Four continuation bytes in a row are no valid sequence,
    // and the text passes whole.
    size_t i = s.size();
    for (size_t back = 0; i > 0 && back < 4; ++back) {
        const unsigned char c = static_cast<unsigned char>(s[i - 1]);
        if ((c & 0xC0) == 0x80) {
            --i;
            continue;
        }
        if (c < 0x80) return s.size();
        const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        return s.size() - i + 1 >= need ? s.size() : i - 1;
    }
    return s.size();
}

void read_output(run_ptr run, int fd) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, size_t(n));
        const size_t whole = whole_characters(pending);
        post_text(run, pending.substr(0, whole));
        pending.erase(0, whole);
    }
    close(fd);
    // Bytes of a character that never became complete are still shown rather than dropped.
    post_text(run, pending);
    // Seen to end but not reaped yet, so that a cancel can never signal a reused process id.
    siginfo_t info{};
    while (waitid(P_PID, id_t(run->pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {}
    bool cancelled;
    {
        // Setting exited under the lock before waitpid frees the process id means cancel() either
        // signals a process that still holds the id or does nothing.
        std::lock_guard<std::mutex> hold(run->lock);
        run->exited = true;
        cancelled = run->cancelled;
    }
    int status = 0;
    while (waitpid(run->pid, &status, 0) < 0 && errno == EINTR) {}
    std::string closing;
    if (cancelled) closing = "[Cancelled]";
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) closing = "[Finished]";
    else if (WIFEXITED(status)) closing = "[Finished with exit code " + std::to_string(WEXITSTATUS(status)) + "]";
    else closing = "[Finished by signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0) + "]";
    post_end(run, closing);
}

// Leaves out untouched when the key is missing or not a string, so the caller's default stays.
bool string_member(const value& args, const char* key, std::string& out) {
    const value* v = nullptr;
    if (!args.get_member(key, v) || !v->is_string()) return false;
    out = v->as_string();
    return true;
}

// The program and its arguments: "shell_cmd" through the shell, else "cmd" as a list (a lone
// string is the program alone). Empty when neither is usable.
std::vector<std::string> command_line(const value& args) {
    std::string shell;
    // A string here wins even when "cmd" is present too.
    if (string_member(args, "shell_cmd", shell)) return {"/bin/sh", "-c", shell};
    const value* cmd = nullptr;
    if (!args.get_member("cmd", cmd)) return {};
    if (cmd->is_string())
        return cmd->as_string().empty() ? std::vector<std::string>{} : std::vector{cmd->as_string().str()};
    std::vector<std::string> out;
    if (!cmd->is_array()) return {};
    for (const value& e : cmd->as_array()) {
        // One element that is not a string rejects the whole list, rather than running the program
        // with an argument missing.
        if (!e.is_string()) return {};
        out.push_back(e.as_string());
    }
    if (!out.empty() && out[0].empty()) return {};
    return out;
}

// Starts the program in its own process group with output and errors into fd; the error text
// when it cannot start.
pid_t spawn(const std::vector<std::string>& line, const std::string& working_dir, int fd, std::string& error) {
    std::vector<char*> argv;
    // The pointers borrow from line, which must stay unchanged until posix_spawnp returns.
    for (const std::string& a : line) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
    // Comes after the dup2 actions, since it closes the pipe's original descriptor along with
    // everything else above 2.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!working_dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());
    // Group 0 makes the child leader of a new group whose id is its own pid; cancel() relies on
    // this when it signals -pid.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setsigmask(&attr, &none);
    // Ignored signals would otherwise stay ignored in the new program.
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        error = "[Unable to run " + line[0] + ": " + std::strerror(rc) + "]";
        return 0;
    }
    return pid;
}

// Where a build without a working folder runs: the editor's own.
std::string current_folder() {
    std::vector<char> buffer(4096);
    return getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string();
}

}  // namespace

exec_command::exec_command(exec_output* output) : output_(output) {}

exec_command::~exec_command() { finish_previous(); }

bool exec_command::running() const { return current_ && !current_->over; }

// Kills the whole group, so children the shell started go too. The run stays current and keeps its
// output, which lets the reader's "[Cancelled]" arrive.
void exec_command::cancel() {
    if (!current_) return;
    std::lock_guard<std::mutex> hold(current_->lock);
    if (current_->exited || current_->pid <= 0) return;
    current_->cancelled = true;
    kill(-current_->pid, SIGKILL);
}

// Order matters: the kill comes before the join, which would otherwise wait for the program to
// finish by itself, and the join before the reset, since destroying a joinable std::thread
// terminates the application.
void exec_command::finish_previous() {
    if (!current_) return;
    cancel();
    current_->output = nullptr;
    if (current_->reader.joinable()) current_->reader.join();
    current_.reset();
}

void exec_command::run(const value& args) {
    bool kill_flag = false;
    if (args.get_bool("kill", kill_flag) && kill_flag) {
        cancel();
        return;
    }
    finish_previous();
    if (!output_) return;
    std::string working_dir;
    string_member(args, "working_dir", working_dir);
    exec_results results;
    string_member(args, "file_regex", results.file_regex);
    string_member(args, "line_regex", results.line_regex);
    results.base_dir = working_dir.empty() ? current_folder() : working_dir;
    // From here each early return pairs begin() with end(); once the reader runs, post_end does
    // it.
    output_->begin(results);
    const std::vector<std::string> line = command_line(args);
    if (line.empty()) {
        output_->append("[No command to run]");
        output_->end();
        return;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        output_->append(std::string("[Unable to run: ") + std::strerror(errno) + "]");
        output_->end();
        return;
    }
    std::string error;
    const pid_t pid = spawn(line, working_dir, fds[1], error);
    // The parent's write end must go, or read() would never report the end of the output.
    close(fds[1]);
    if (pid == 0) {
        close(fds[0]);
        output_->append(error);
        output_->end();
        return;
    }
    auto run = std::make_shared<run_state>();
    // The pid is set before the thread starts and not changed afterwards, so the reader uses it
    // without the lock.
    run->pid = pid;
    run->output = output_;
    current_ = run;
    run->reader = std::thread(read_output, run, fds[0]);
}
