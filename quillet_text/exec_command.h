// exec_command: the "exec" window command that build systems target: runs "cmd" (an argument
// list) or "shell_cmd" (through /bin/sh -c) in "working_dir", sends its output to an output
// panel whose results "file_regex" and "line_regex" find and, with "kill", cancels the running
// build.
#pragma once

#include <memory>
#include <string>

#include "core/command.h"
#include "core/substring.h"

// How the output's lines name files: the patterns of the build and the folder relative names
// are taken from (the build's working folder). Empty patterns: the output has no results.
struct exec_results {
    std::string file_regex;
    std::string line_regex;
    std::string base_dir;
};

// Where a build's output goes; the window's build output panel implements it. UI thread.
class exec_output {
public:
    virtual ~exec_output() = default;
    // A new build starts: the panel takes the build's result patterns, empties and shows itself.
    virtual void begin(const exec_results& results) = 0;
    // Output of the build (standard output and error as they come), whole UTF-8 characters.
    virtual void append(substring text) = 0;
    // The closing line ("[Finished]", "[Finished with exit code 2]", "[Cancelled]", or why the
    // build could not start) has been appended; the build is over.
    virtual void end() = 0;
};

class exec_command : public command {
public:
    explicit exec_command(exec_output* output);
    // Cancels a running build and waits for its reader.
    ~exec_command() override;

    const char* name() const override { return "exec"; }
    // A new build cancels the one still running.
    void run(const value& args) override;

    bool running() const;

    struct run_state;

private:
    void cancel();
    void finish_previous();

    exec_output* output_;
    std::shared_ptr<run_state> current_;
};
