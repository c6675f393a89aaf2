// Starting a peer or the program under test as a process of its own and waiting for it.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

// This process's environment with each "NAME=value" of set in place of that variable (or added),
// and every variable that starts with one of the prefixes of dropped ("HOME=", "XDG_") left out.
inline std::vector<std::string> Environment(const std::vector<std::string>& set = {},
                                            const std::vector<std::string>& dropped = {}) {
    std::vector<std::string> env = set;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& mine : set) {
            const size_t name = mine.find('=');
            if (name != std::string::npos && std::strncmp(*e, mine.c_str(), name + 1) == 0) replaced = true;
        }
        for (const std::string& prefix : dropped)
            if (std::strncmp(*e, prefix.c_str(), prefix.size()) == 0) replaced = true;
        if (!replaced) env.emplace_back(*e);
    }
    return env;
}

// Starts a program found on the path (args[0]) with the environment env, its standard input read
// from the file in, its output and errors written to the files out and err (made or emptied; an
// empty name leaves this process's own); the process id, or -1 when it could not start.
inline pid_t SpawnProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                          const std::string& in = "", const std::string& out = "", const std::string& err = "") {
    std::vector<std::string> a = args, e = env;
    std::vector<char*> argv, envp;
    for (std::string& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (std::string& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!in.empty()) posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    if (!out.empty()) posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!err.empty()) posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : -1;
}

// Waits for the process: its exit status, or -1 when it was not started or did not exit.
inline int WaitExit(pid_t pid) {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program found on the path (args[0]) and waits for it: its exit status, or -1 when it
// could not be started or did not exit. Each "NAME=value" of env stands in place of that
// variable of this process's environment; the rest is passed on as it is.
inline int RunProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    return WaitExit(SpawnProcess(args, Environment(env)));
}

// Whether the process has a thread of this name.
inline bool HasThread(pid_t pid, const char* name) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        char comm[64] = {};
        const std::string path = tasks + "/" + e->d_name + "/comm";
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0) continue;
        const ssize_t n = read(fd, comm, sizeof comm - 1);
        close(fd);
        if (n > 0 && std::strncmp(comm, name, std::strlen(name)) == 0 && comm[std::strlen(name)] == '\n') {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}
