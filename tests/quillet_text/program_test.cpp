// The real program under a temporary HOME.
#include <gtest/gtest.h>

#include <csignal>

#include "core/file.h"
#include "program_run.h"
#include "px/single_instance.h"
#include "quillet_text/command_line_options.h"
#include "ui/startup_cache.h"

namespace {

// Google Test builds the fixture anew for each test, so every test starts with a home that holds
// just the run folder, and a socket or cache of an earlier test is not found.
struct program_fixture : ::testing::Test {
    support::temp_dir home;
    // start_program compares names up to the '=' and drops an inherited entry that has the same
    // name as one given here, so even an empty value hides what the caller's environment holds.
    // With the two XDG folders empty, the tests look for the program's folders under .config and
    // .cache of this home. DISPLAY is not listed and is inherited unless a test adds it.
    std::vector<std::string> env() const {
        return {
            "HOME=" + home.path(), "XDG_CONFIG_HOME=",           "XDG_CACHE_HOME=", "XDG_RUNTIME_DIR=" + home / "run",
            "QUILLET_TEXT_DATA=",  "ASAN_OPTIONS=detect_leaks=0"};
    }
    // XDG_RUNTIME_DIR names this folder and the tests expect the socket in it, so it is made
    // before a program starts.
    program_fixture() { create_directory((home / "run").c_str()); }
};

TEST_F(program_fixture, help_and_version_print_and_make_no_folder) {
    // Given both options, the program prints the usage text alone; an added version line would
    // break the exact comparison below.
    program_result r = run_program(QUILLET_TEXT_PROGRAM, {"--help", "--version"}, env(), home / "out");
    ASSERT_TRUE(WIFEXITED(r.status));
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
    EXPECT_EQ(r.out, usage_text("quillet_text"));
    // The same output file serves again because start_program opens it with O_TRUNC, so nothing of
    // the usage text remains.
    r = run_program(QUILLET_TEXT_PROGRAM, {"-v"}, env(), home / "out");
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
    EXPECT_EQ(r.out, "Quillet Text Build 3114\n");
    EXPECT_FALSE(is_directory((home / ".config").c_str()));
    EXPECT_FALSE(is_directory((home / ".cache").c_str()));
}

TEST_F(program_fixture, first_start_makes_the_folders_and_a_second_hands_over) {
    const std::string socket = home / "run/" + px_single_instance_key(QUILLET_TEXT_PROGRAM, "Quillet Text") + ".socket";
    // With --debug the log goes to standard error as well.
    pid_t first = start_program(QUILLET_TEXT_PROGRAM, {"--debug"}, env(), home / "first", home / "first.log");
    // A failed start gives -1, and kill with -1 signals every process the user may signal, so the
    // test must not go on with it.
    ASSERT_GT(first, 0);
    // The program is ready for a hand-over once it logs its start-up time: its socket listens
    // and its folders are made by then.
    ASSERT_TRUE(wait_for_log(first, home / "first.log", "startup time: "))
        << support::temp_dir::read(home / "first.log");
    struct stat st;
    ASSERT_EQ(lstat(socket.c_str(), &st), 0) << socket;
    const std::string data = home / ".config/Quillet Text 3 Development";
    for (const std::string& dir : {data, data + "/Local", data + "/Installed Packages",
                                   home / ".cache/Quillet Text 3 Development/Cache/Default"})
        EXPECT_TRUE(is_directory(dir.c_str())) << dir;

    program_result second = run_program(QUILLET_TEXT_PROGRAM, {"a.txt"}, env(), home / "second");
    ASSERT_TRUE(WIFEXITED(second.status));
    EXPECT_EQ(WEXITSTATUS(second.status), 0);
    // With WNOHANG, waitpid gives 0 for a child that still runs; for an ended one it would give
    // the process id.
    EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0) << "the first instance runs on";
    // Having taken the hand-over, the first instance is in its message loop: past the start-up
    // lines and the plugin channels.
    const std::string log = support::temp_dir::read(home / "first.log");
    for (const std::string& line : {std::string("startup, version: 3114 linux x64 channel: stable"),
                                    "executable: " + std::string(QUILLET_TEXT_PROGRAM), std::string("state path: ")})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("Unable to init shm"), std::string::npos) << log;

    kill(first, SIGTERM);
    // Reaps the process, so that it is gone before the fixture's home is destroyed.
    waitpid(first, nullptr, 0);
}

TEST_F(program_fixture, without_a_usable_display_it_ends_and_holds_no_socket) {
    const std::string socket = home / "run/" + px_single_instance_key(QUILLET_TEXT_PROGRAM, "Quillet Text") + ".socket";
    for (const char* display : {"DISPLAY=", "DISPLAY=:65000"}) {
        std::vector<std::string> e = env();
        // env() has no DISPLAY entry, so start_program puts this one in place of an inherited one.
        e.push_back(display);
        // run_program has no way to keep standard error, so its two steps are called separately.
        program_result r =
            wait_program(start_program(QUILLET_TEXT_PROGRAM, {"a.txt"}, e, home / "out", home / "err"), home / "out");
        ASSERT_TRUE(WIFEXITED(r.status)) << display;
        EXPECT_EQ(WEXITSTATUS(r.status), 1) << display;
        EXPECT_NE(support::temp_dir::read(home / "err").find("Unable to init px"), std::string::npos) << display;
        struct stat st;
        EXPECT_NE(lstat(socket.c_str(), &st), 0) << display;
    }
}

TEST_F(program_fixture, reaches_the_ready_step_with_the_default_package) {
    pid_t first = start_program(QUILLET_TEXT_PROGRAM, {"--debug"}, env(), home / "first", home / "first.log");
    ASSERT_GT(first, 0);
    wait_for_log(first, home / "first.log", "startup time: ");
    const std::string log = support::temp_dir::read(home / "first.log");
    // The log is already copied, and the program is stopped and reaped before the assertions on
    // that copy, so a failing one leaves no process behind.
    kill(first, SIGTERM);
    waitpid(first, nullptr, 0);
    const size_t restore = log.find("pre session restore time: ");
    ASSERT_NE(restore, std::string::npos) << log;
    EXPECT_GT(log.find("startup time: "), restore);
    EXPECT_EQ(log.find("Unable to init loader"), std::string::npos) << log;
    // The ready step writes the startup cache of what the loaders read: the Default package's files.
    startup_cache_table table;
    const std::string cache =
        support::temp_dir::read(home / ".cache/Quillet Text 3 Development/Cache/Default/Startup.cache");
    ASSERT_TRUE(parse_startup_cache(cache, table)) << cache.size();
    std::string keys;
    for (const auto& entry : table) keys += entry.first + "\n";
    for (const char* key : {"Packages/Default/Main.quillet-menu", "Packages/Default/Preferences.quillet-settings"})
        EXPECT_EQ(table.count(key), 1u) << key << " in\n" << keys;
}

}  // namespace
