/*
 * Starts the running test program again, filtered to the current test, and turns the child's exit
 * status and output into this test's result. The parent prepares a scratch folder, rights, an
 * optional copy of the program and the environment, then forks, execs and waits. The child reaches
 * the same run_test_in_child call, finds the marker variable set and gets false, so it goes on to
 * the checks. In the parent the call returns true even when the preparation fails, with a failure
 * recorded, so the caller must return without running its checks.
 */
#include "support/child_run.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace support {

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildVariable = "TEST_SUPPORT_CHILD";

void set_variable(std::vector<std::string>& env, const std::string& entry) {
    // The name keeps its '=', so that TMPDIR=/a removes TMPDIR=/b but not TMPDIR2=/c.
    std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
    env.push_back(entry);
}

// The lines the child printed for its one test, without the runner's banners around them.
std::string test_output(const std::string& all) {
    std::istringstream in(all);
    std::string line, kept;
    bool inside = false;
    for (; std::getline(in, line);) {
        if (line.rfind("[ RUN      ]", 0) == 0) {
            inside = true;
            continue;
        }
        // The closing banner ends the part to keep and is itself left out. After a crash there is
        // none, so everything up to the end is kept.
        if (line.rfind("[       OK ]", 0) == 0 || line.rfind("[  FAILED  ]", 0) == 0 ||
            line.rfind("[  SKIPPED ]", 0) == 0)
            inside = false;
        if (inside) kept += line + "\n";
    }
    // A child that died before its test began has no such part; show all it printed.
    return kept.empty() ? all : kept;
}

std::string how_it_ended(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

}  // namespace

bool in_test_child() { return getenv(kChildVariable) != nullptr; }

bool run_test_in_child(const child_options& options) {
    if (in_test_child()) return false;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr) {
        ADD_FAILURE() << "run_test_in_child is called outside a test";
        return true;
    }

    // The child's temporary folder lies inside this one, so that whatever it leaves behind,
    // crashing included, goes with this test.
    temp_dir scratch;
    std::string child_tmp = scratch / "tmp";
    std::string output_file = scratch / "output";
    fs::create_directory(child_tmp);

    uid_t uid = 0;
    gid_t gid = 0;
    if (options.as_nobody) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr) {
            ADD_FAILURE() << "there is no user nobody to run the child as";
            return true;
        }
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
        if (chown(child_tmp.c_str(), uid, gid) != 0) {
            ADD_FAILURE() << "cannot hand " << child_tmp << " to nobody: " << strerror(errno);
            return true;
        }
        // Others may pass through scratch to reach tmp but not list it or write in it.
        fs::permissions(scratch.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        // Each folder above must be searchable by nobody too, or the child could not open its own
        // temporary folder. The root is its own parent, hence the break below.
        for (fs::path folder = fs::path(scratch.path()).parent_path(); !folder.empty(); folder = folder.parent_path()) {
            struct stat st {};
            bool reachable = stat(folder.c_str(), &st) == 0 &&
                             ((st.st_mode & S_IXOTH) || (st.st_uid == uid && (st.st_mode & S_IXUSR)) ||
                              (st.st_gid == gid && (st.st_mode & S_IXGRP)));
            if (!reachable) {
                ADD_FAILURE() << "the user nobody cannot reach the temporary folder through " << folder
                              << "; point TMPDIR at a folder others may search";
                return true;
            }
            if (folder == folder.root_path()) break;
        }
    }

    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        ADD_FAILURE() << "cannot find this program: " << error.message();
        return true;
    }
    if (!options.program_folder.empty()) {
        fs::path copy = fs::path(options.program_folder) / program.filename();
        fs::copy_file(program, copy, fs::copy_options::overwrite_existing, error);
        if (error) {
            ADD_FAILURE() << "cannot copy this program to " << copy << ": " << error.message();
            return true;
        }
        // The user nobody must be able to read and run the copy as well.
        fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        program = copy;
    }

    // The child runs this one test once, with none of the runner's settings of this process
    // (repeats, shuffling, report files) taken from the environment.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "GTEST_", 6) != 0) env.push_back(*e);
    set_variable(env, "TMPDIR=" + child_tmp);
    set_variable(env, std::string(kChildVariable) + "=1");
    // Applied last, so the caller's entries win over TMPDIR and the inherited ones.
    for (const std::string& entry : options.env) set_variable(env, entry);

    std::string program_text = program.string();
    std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    // argv and envp point into program_text, filter and env, which must not change from here on.
    // All of it is built before the fork, since allocating is not allowed after it.
    std::vector<char*> argv{program_text.data(), filter.data(), nullptr};
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    // Opened before the child gives up root, so nobody needs no right to this file. Close-on-exec
    // drops this descriptor at execve; the dup2 copies on 1 and 2 stay open.
    int out = open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        ADD_FAILURE() << "cannot make " << output_file << ": " << strerror(errno);
        return true;
    }
    // Only async-signal-safe calls between fork and exec: this process may run other threads.
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out, 1);
        dup2(out, 2);
        // Groups go first and the user last: once the user is no longer root, the groups cannot be
        // changed.
        if (options.as_nobody && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) {
            const char message[] = "cannot become the user nobody\n";
            (void)!write(2, message, sizeof message - 1);
            // _exit, not exit: the child must not run the parent's exit handlers or flush its
            // copied buffers.
            _exit(126);
        }
        execve(program_text.c_str(), argv.data(), envp.data());
        const char message[] = "cannot start the test program\n";
        (void)!write(2, message, sizeof message - 1);
        _exit(127);
    }
    close(out);
    if (pid < 0) {
        ADD_FAILURE() << "cannot start a child: " << strerror(errno);
        return true;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}

    std::string all = temp_dir::read(output_file);
    bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Exit status 0 is not enough: a skipped test ends with 0 too, and so does a filter that
    // matched nothing. The summary line tells them apart.
    if (passed && all.find("[  SKIPPED ] 1 test") != std::string::npos) {
        // GTEST_SKIP returns without a value, which a bool function cannot do; the lambda takes
        // that return.
        [&] { GTEST_SKIP() << "in the child: " << test_output(all); }();
    } else if (!passed || all.find("[  PASSED  ] 1 test") == std::string::npos) {
        ADD_FAILURE() << "in the child (" << how_it_ended(status) << "):\n" << test_output(all);
    }
    return true;
}

bool run_test_unprivileged() {
    if (in_test_child() || geteuid() != 0) return false;
    child_options options;
    options.as_nobody = true;
    return run_test_in_child(options);
}

}  // namespace support
