// The exec command with real child processes: output into the panel, argument lists in a working
// folder, exit codes, programs that do not start, and cancelling a running build.
#include "quillet_text/exec_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/json.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"

namespace {

// Runs real shell commands and programs through one exec_command and compares the text that comes
// back with what each build should print. The recorder keeps what the command reports: begin
// empties the text and stores the result patterns, append adds output, and end only counts. Builds
// finish asynchronously, so the tests turn the UI loop until the recorder shows the awaited text
// or end count. The counters are never reset, which lets one test run several builds in a row.
struct recording_output : exec_output {
    void begin(const exec_results& r) override {
        text.clear();
        results = r;
        ++begun;
    }
    void append(substring t) override { text += t.str(); }
    void end() override { ++ended; }
    std::string text;
    exec_results results;
    int begun = 0, ended = 0;
};

value args_of(const char* json) {
    value v;
    EXPECT_TRUE(parse_json(json, v)) << json;
    return v;
}

class exec_command_test : public ::testing::Test {
protected:
    // Runs one build to its end.
    std::string run(const value& args) {
        // The count is taken before the build starts, so an end from an earlier build cannot
        // satisfy the wait. A build that cannot start must report an end too, or this wait fails.
        const int before = panel.ended;
        exec.run(args);
        EXPECT_TRUE(ui.run_until([&] { return panel.ended > before; }));
        return panel.text;
    }

    support::temp_dir dir;
    test_ui_loop ui;
    recording_output panel;
    // Declared after the panel it points to, so it is destroyed first.
    exec_command exec{&panel};
};

TEST_F(exec_command_test, output_and_exit_status_reach_the_panel) {
    struct exec_case {
        value args;
        std::string output;
    };
    // The printf case runs without a shell: "a b" stays one argument and $x is not expanded.
    // printf repeats its format for the three arguments, giving "a b|$x|;|". The status follows
    // the output directly, with no newline added.
    const exec_case cases[] = {
        {args_of(R"({"shell_cmd": "echo out; echo err >&2; printf '\u00e9'"})"), "out\nerr\n\u00e9[Finished]"},
        {args_of(R"({"cmd": ["sh", "-c", "exit 4"]})"), "[Finished with exit code 4]"},
        {args_of(R"({"cmd": ["printf", "%s|", "a b", "$x", ";"]})"), "a b|$x|;|[Finished]"},
        {args_of(R"({"cmd": ["/no/such/program"]})"), "[Unable to run /no/such/program: No such file or directory]"},
        {args_of(R"({"cmd": 3})"), "[No command to run]"},
        {args_of(R"({"cmd": []})"), "[No command to run]"},
    };
    for (const exec_case& c : cases) EXPECT_EQ(run(c.args), c.output);
    // Builds that never start a process must announce themselves to the panel as well.
    EXPECT_EQ(panel.begun, int(std::size(cases)));
}

TEST_F(exec_command_test, runs_in_the_working_folder) {
    support::temp_dir::write(dir / "here.txt", "");
    value args(value::object_t{{"cmd", value(value::array_t{value("ls")})}, {"working_dir", value(dir.path())}});
    EXPECT_EQ(run(args), "here.txt\n[Finished]");
    args.object_ref()["working_dir"] = value(dir / "missing");
    // rfind from position 0 tests for a prefix, which leaves the system's wording of the reason
    // open.
    EXPECT_EQ(run(args).rfind("[Unable to run ls: ", 0), 0u);
}

TEST_F(exec_command_test, the_panel_learns_the_result_patterns_and_their_folder_before_the_build) {
    // The j delimiter is needed because the patterns contain )" themselves, which would end a
    // plain raw string.
    value args = args_of(R"j({"shell_cmd": "true", "file_regex": "^(..[^:]*):([0-9]+)", "line_regex": "^line ([0-9]+)",
                              "syntax": "ignored"})j");
    args.object_ref()["working_dir"] = value(dir.path());
    run(args);
    EXPECT_EQ(panel.results.file_regex, "^(..[^:]*):([0-9]+)");
    EXPECT_EQ(panel.results.line_regex, "^line ([0-9]+)");
    EXPECT_EQ(panel.results.base_dir, dir.path());
    // A build without patterns clears the last one's; without a folder it runs in the editor's.
    run(args_of(R"({"shell_cmd": "true", "file_regex": 7})"));
    // The number 7 is not a text, so it counts as no pattern.
    EXPECT_EQ(panel.results.file_regex, "");
    EXPECT_EQ(panel.results.line_regex, "");
    EXPECT_EQ(panel.results.base_dir, std::filesystem::current_path().string());
}

TEST_F(exec_command_test, kill_cancels_the_running_build_and_its_children) {
    exec.run(args_of(R"({"shell_cmd": "echo started; sleep 600 & wait"})"));
    // Waiting for the first output makes sure the shell is running before it is killed.
    ASSERT_TRUE(ui.run_until([&] { return panel.text == "started\n"; }));
    EXPECT_TRUE(exec.running());
    exec.run(args_of(R"({"kill": true})"));
    ASSERT_TRUE(ui.run_until([&] { return panel.ended == 1; }));
    EXPECT_EQ(panel.text, "started\n[Cancelled]");
    EXPECT_FALSE(exec.running());
    // Kill with nothing running does nothing; a new build after it runs as usual.
    exec.run(args_of(R"({"kill": true})"));
    EXPECT_EQ(run(args_of(R"({"shell_cmd": "echo again"})")), "again\n[Finished]");
}

TEST_F(exec_command_test, a_new_build_replaces_the_running_one) {
    exec.run(args_of(R"({"shell_cmd": "echo first; exec sleep 600"})"));
    ASSERT_TRUE(ui.run_until([&] { return panel.text == "first\n"; }));
    // The first build has not ended, so run waits for the count to go from 0 to 1.
    EXPECT_EQ(run(args_of(R"({"shell_cmd": "echo second"})")), "second\n[Finished]");
    EXPECT_EQ(panel.ended, 1);  // the first build's end went nowhere
    EXPECT_TRUE(ui.drain());
    EXPECT_EQ(panel.text, "second\n[Finished]");
}

}  // namespace
