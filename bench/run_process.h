// Starting a peer that is a program of its own and waiting for it.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

// Runs a program found on the path (args[0]) and waits for it: its exit status, or -1 when it
// could not be started or did not exit. Each "NAME=value" of env stands in place of that
// variable of this process's environment; the rest is passed on as it is.
inline int RunProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& mine : env) {
            const size_t name = mine.find('=');
            if (name != std::string::npos && std::strncmp(*e, mine.c_str(), name + 1) == 0) replaced = true;
        }
        if (!replaced) envp.push_back(*e);
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
