#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// Runs one test of this program from a copy placed in another folder, so that the copy's own
// folder (where the program looks for its language file) is one the test controls. The copy
// sees "LUMI_TEST_CHILD=1" and the given variables; the result is its exit status.
inline int RunTestFromCopy(const std::string& folder, const std::vector<std::string>& env) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::string copy = folder + "/lumidrafts_common_tests";
    std::filesystem::copy_file("/proc/self/exe", copy, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) vars.push_back(*e);
    vars.push_back("LUMI_TEST_CHILD=1");
    vars.insert(vars.end(), env.begin(), env.end());
    std::vector<char*> envp, argv{copy.data(), filter.data(), nullptr};
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, copy.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool IsTestChild() { return getenv("LUMI_TEST_CHILD") != nullptr; }
