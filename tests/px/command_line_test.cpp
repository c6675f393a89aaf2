// The process's own arguments, read back whole, including empty ones, blanks, quotes and bytes
// outside ASCII, checked in a child started with them.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/arena.h"
#include "px/platform.h"

extern char** environ;

namespace {

// Tells the spawned copy that it is the child; without it, each copy would start another.
constexpr const char* child_marker = "--px-arguments-child";

// Copies the arguments into strings while the arena that holds them is still alive. The array has
// one slot past count, which must be null as in argv.
std::vector<std::string> read_back() {
    arena memory(512);
    px_argument_list args = px_command_line_arguments(memory);
    EXPECT_NE(args.values, nullptr);
    std::vector<std::string> out;
    if (!args.values) return out;
    for (int32_t i = 0; i < args.count; ++i) out.push_back(args.values[i]);
    EXPECT_EQ(args.values[args.count], nullptr);
    return out;
}

TEST(command_line_arguments, are_the_arguments_the_process_was_started_with) {
    // GoogleTest's own record of the command line serves as the expected value in both processes;
    // the unusual arguments are compared in the child.
    const std::vector<std::string> given = testing::internal::GetArgvs();
    EXPECT_EQ(read_back(), given);
    bool in_child = false;
    for (const std::string& a : given) in_child |= a == child_marker;
    if (in_child) return;

    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    // The filter keeps the child to this one test. Empty arguments stand in two places, so
    // dropping or merging them would shift the list.
    std::vector<std::string> argv = {"/proc/self/exe", filter,        child_marker,  "", "two words",
                                     "\"quoted\"",     "caf\xc3\xa9", "back\\slash", "", "--"};
    // These pointers lead into argv's strings, so argv must stay unchanged until the spawn.
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, raw.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A crash by signal has no exit code, so it is ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child read back other arguments than it was given";
}

TEST(command_line_arguments, live_in_the_callers_arena) {
    arena memory(512);
    px_argument_list first = px_command_line_arguments(memory);
    px_argument_list second = px_command_line_arguments(memory);
    ASSERT_GT(first.count, 0);
    ASSERT_EQ(first.count, second.count);
    // Two calls on one arena must give separate arrays and separate text, equal in content but not
    // shared.
    EXPECT_NE(first.values, second.values);
    EXPECT_NE(first.values[0], second.values[0]);
    EXPECT_STREQ(first.values[0], second.values[0]);
}

}  // namespace
