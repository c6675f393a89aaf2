/*
 * Runs real child processes from the CORE_TEST_CHILD program, whose first argument selects what
 * the child does. A child reports by writing a file into a temporary folder, and the test reads it
 * only after wait_for_process says the child has ended. Watch callbacks arrive on another thread
 * and are collected in a watch_record, which the test waits on.
 */
#include "core/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/ioprio.h>
#include <pthread.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/thread_gate.h"

namespace {

constexpr uint32_t forever = 0xffffffffu;
constexpr uint32_t no_such_process = 0x7ffffff0u;  // above any system's largest process id

// Puts the program path in front as argv[0] and returns the process id, or 0 when the start fails.
// The list is taken by value, so the caller's copy stays as it was.
uint32_t start_child(std::vector<std::string> args) {
    args.insert(args.begin(), CORE_TEST_CHILD);
    std::vector<const char*> argv;
    // Pointers are taken only after the insert above, which may move the strings.
    for (const auto& a : args) argv.push_back(a.c_str());
    return spawn_process(CORE_TEST_CHILD, static_cast<int32_t>(argv.size()), argv.data());
}

// Each part must end in a zero byte, so empty arguments survive and unterminated bytes at the end
// are dropped: a, zero, zero, b gives "a" and "".
std::vector<std::string> split_at_nul(const std::string& bytes) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (size_t nul; (nul = bytes.find('\0', at)) != std::string::npos; at = nul + 1)
        parts.push_back(bytes.substr(at, nul - at));
    return parts;
}

// What a watcher saw; watch_process takes a plain function, so each test has its own.
struct watch_record {
    std::mutex mutex;
    std::condition_variable changed;
    bool called = false;
    std::string thread_name;

    void note() {
        // Linux thread names hold at most 15 characters and a terminator.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard<std::mutex> guard(mutex);
        called = true;
        thread_name = name;
        changed.notify_all();
    }
    // A watcher that never calls fails the test after a generous bound.
    bool wait_called() {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is tested before sleeping, so a call that came before this wait is not
        // missed.
        return changed.wait_for(lock, thread_wait_bound, [this] { return called; });
    }
};

// A lambda without captures can still reach these because they have static storage, and they
// remain valid should a callback arrive after its test has ended.
watch_record running_child_watch;
watch_record missing_process_watch;

TEST(Process, ArgumentsReachTheChildExactlyAsGiven) {
    support::temp_dir dir;
    const std::string out = dir / "args";
    // Text that a shell or a command line joined from parts would split, expand or drop.
    const std::vector<std::string> tricky = {
        "two words",      "say \"hi\"",           "\"",       "",       " leading and trailing ", "back\\slash\\\"",
        "tab\tand\nline", "$HOME `id` ; | & * ?", "'single'", "ünïcødé"};
    std::vector<std::string> args = {"args", out};
    args.insert(args.end(), tricky.begin(), tricky.end());
    uint32_t pid = start_child(args);
    ASSERT_NE(pid, 0u);
    ASSERT_EQ(wait_for_process(pid, forever), process_ended);

    // The child writes its whole argument list, program path included, so the expected list needs
    // it too.
    args.insert(args.begin(), CORE_TEST_CHILD);
    EXPECT_EQ(split_at_nul(support::temp_dir::read(out)), args);
}

TEST(Process, StartFailsWithoutArgumentsOrProgram) {
    const char* argv[] = {CORE_TEST_CHILD, "exit", "0"};
    EXPECT_EQ(spawn_process(CORE_TEST_CHILD, 0, argv), 0u);
    EXPECT_EQ(spawn_process(CORE_TEST_CHILD, -1, argv), 0u);
    support::temp_dir dir;
    const std::string missing = dir / "no_such_program";
    // A missing program has to show as 0 from the start itself, not as a child that ends at once.
    EXPECT_EQ(spawn_process(missing.c_str(), 3, argv), 0u);
}

TEST(Process, ChildGetsOnlyTheStandardDescriptors) {
    support::temp_dir dir;
    int inheritable = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);  // no close-on-exec
    int pipe_ends[2];
    ASSERT_GE(inheritable, 0);
    ASSERT_EQ(pipe(pipe_ends), 0);

    const std::string out = dir / "fds";
    uint32_t pid = start_child({"fds", out});
    // Closed only after the start, so the descriptors were open and inheritable when the child was
    // made.
    close(inheritable);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    ASSERT_NE(pid, 0u);
    ASSERT_EQ(wait_for_process(pid, forever), process_ended);

    // The child writes the list only when it could read its descriptors.
    ASSERT_TRUE(std::filesystem::exists(out));
    std::istringstream lines(support::temp_dir::read(out));
    int fd = -1;
    while (lines >> fd) EXPECT_LT(fd, 3);
}

TEST(Process, RunningChildIsWaitedForWatchedAndEnded) {
    uint32_t pid = start_child({"sleep"});
    ASSERT_NE(pid, 0u);
    EXPECT_EQ(wait_for_process(pid, 0), process_running);
    EXPECT_EQ(wait_for_process(pid, 20), process_running);
    // Watching begins while the child still runs, so the callback has to come from its end.
    watch_process(pid, [] { running_child_watch.note(); });

    terminate_process(pid);
    EXPECT_EQ(wait_for_process(pid, forever), process_ended);
    ASSERT_TRUE(running_child_watch.wait_called());
    EXPECT_EQ(running_child_watch.thread_name, "process_status");
    terminate_process(pid);  // ended: nothing happens
}

TEST(Process, ChildThatEndsByItselfIsSeenEnded) {
    uint32_t pid = start_child({"exit", "3"});
    ASSERT_NE(pid, 0u);
    EXPECT_EQ(wait_for_process(pid, forever), process_ended);
}

TEST(Process, MissingProcessCannotBeWaitedForAndIsReportedAtOnce) {
    // Waiting on an unknown id is a failure, not an end, yet watching one still calls back.
    EXPECT_EQ(wait_for_process(no_such_process, 0), process_wait_failed);
    EXPECT_EQ(wait_for_process(0, 0), process_wait_failed);
    terminate_process(no_such_process);
    watch_process(no_such_process, [] { missing_process_watch.note(); });
    ASSERT_TRUE(missing_process_watch.wait_called());
    EXPECT_EQ(missing_process_watch.thread_name, "process_status");
}

TEST(Process, LoweredProcessRunsWithLowerProcessorAndDiskPriority) {
    support::temp_dir dir;
    const std::string out = dir / "priority";
    uint32_t pid = start_child({"lower", out});
    ASSERT_NE(pid, 0u);
    ASSERT_EQ(wait_for_process(pid, forever), process_ended);
    std::istringstream in(support::temp_dir::read(out));
    // No process has these values, so an empty file fails both checks below.
    int nice_value = -100, io_class = -1;
    in >> nice_value >> io_class;
    // A higher nice value means a lower processor priority.
    EXPECT_GE(nice_value, 10);
    EXPECT_EQ(io_class, IOPRIO_CLASS_IDLE);
}

TEST(Process, CurrentProcessIdIsOurs) { EXPECT_EQ(current_process_id(), static_cast<uint32_t>(getpid())); }

}  // namespace
