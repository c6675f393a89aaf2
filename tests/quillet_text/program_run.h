// Runs a program of the build with arguments and added environment entries, its standard output
// kept in a file, and waits for it.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

struct program_result {
    int status = -1;  // as waitpid reports it
    std::string out;
};

// Starts the program; its standard output goes to out_file, its standard error to err_file when
// one is given. The process id, or -1.
inline pid_t start_program(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& out_file,
                           const std::string& err_file = {}) {
    std::vector<std::string> argv_text = {program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string& added : env)
            if (entry.substr(0, entry.find('=') + 1) == added.substr(0, added.find('=') + 1)) replaced = true;
        if (!replaced) env_text.push_back(entry);
    }
    env_text.insert(env_text.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!err_file.empty())
        posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

inline program_result wait_program(pid_t pid, const std::string& out_file) {
    program_result r;
    if (pid > 0) waitpid(pid, &r.status, 0);
    r.out = support::temp_dir::read(out_file);
    return r;
}

inline program_result run_program(const std::string& program, const std::vector<std::string>& args,
                                  const std::vector<std::string>& env, const std::string& out_file) {
    return wait_program(start_program(program, args, env, out_file), out_file);
}

// Waits until the running program's log holds the text, or the program ends; true when the text
// came. The generous limit only keeps a hung program from hanging the test.
inline bool wait_for_log(pid_t pid, const std::string& log_file, const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    while (support::temp_dir::read(log_file).find(text) == std::string::npos) {
        // Asks whether it ended without reaping it, so that the caller still waits for it.
        siginfo_t info{};
        if (pid <= 0 || waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            info.si_pid != 0)
            return support::temp_dir::read(log_file).find(text) != std::string::npos;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
