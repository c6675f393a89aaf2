/*
 * Runs a child program that crashes and checks what is left behind. The child is given the dump
 * folder and the reporter's path, and the first line it prints is the path of the dump; the
 * reporter's record lies beside it with ".report" added. The functions that build the reporter's
 * arguments and the dump path are called directly, without a child.
 */
#include "quillet_text/crash_handler.h"

#include <gtest/gtest.h>

#include <csignal>

#include "core/file.h"
#include "program_run.h"
#include "quillet_text/app_constants.h"

namespace {

TEST(crash_handler, reporter_arguments) {
    EXPECT_EQ(crash_reporter_arguments("/opt/qt/crash_reporter", get_platform_tag(), "/tmp/x.dmp"),
              (std::vector<std::string>{"/opt/qt/crash_reporter", "linux_x64_3114", "/tmp/x.dmp"}));
    // rfind from position 0 can match at the start alone, so 0 means the path begins with this
    // text; the rest is left open.
    EXPECT_EQ(crash_dump_path("/tmp/d").rfind("/tmp/d/quillet_text-", 0), 0u);
}

// The sanitizer's own handlers are turned off in the child so that ours runs.
const std::vector<std::string> child_env = {"ASAN_OPTIONS=handle_segv=0:handle_abort=0:detect_leaks=0"};

TEST(crash_handler, a_crash_writes_the_dump_and_starts_the_reporter) {
    support::temp_dir dir;
    program_result r = run_program(CRASH_CHILD, {dir.path(), CRASH_REPORTER}, child_env, dir / "out");
    ASSERT_TRUE(WIFSIGNALED(r.status)) << "the default action ends the child";
    EXPECT_EQ(WTERMSIG(r.status), SIGSEGV);
    std::string dump = r.out.substr(0, r.out.find('\n'));
    const std::string text = support::temp_dir::read(dump);
    EXPECT_EQ(text.rfind("signal 11\nbuild 3114\nbacktrace:\n", 0), 0u) << text;
    EXPECT_GT(text.size(), 40u) << "frames follow";
    // The reporter runs detached; its record appears once it has run.
    std::string record;
    // Waits at least five seconds in 1 ms steps before the comparison below fails.
    for (int i = 0; i < 5000 && record.empty(); ++i) {
        record = support::temp_dir::read(dump + ".report");
        if (record.empty()) usleep(1000);
    }
    EXPECT_EQ(record, "linux_x64_3114\n" + dump + "\n");
}

TEST(crash_handler, no_reporter_in_the_development_layout) {
    support::temp_dir dir;
    program_result r = run_program(CRASH_CHILD, {dir.path(), ""}, child_env, dir / "out");
    ASSERT_TRUE(WIFSIGNALED(r.status));
    std::string dump = r.out.substr(0, r.out.find('\n'));
    EXPECT_TRUE(is_file(dump.c_str()));
    EXPECT_FALSE(is_file((dump + ".report").c_str()));
}

}  // namespace
