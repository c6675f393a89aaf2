#include "launcher_harness.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

namespace kestrap_test {

namespace fs = std::filesystem;

Sandbox::Sandbox() {
    programFolder_ = fs::path(root_.path()) / "program";
    hiveFolder_ = fs::path(root_.path()) / "hive";
    workFolder_ = fs::path(root_.path()) / "work";
    for (const fs::path& folder : {programFolder_, hiveFolder_, workFolder_}) fs::create_directory(folder);
    programFile_ = programFolder_ / "Kestrap";
    fs::copy_file(KESTRAP_EXE, programFile_);
}

void Sandbox::placePartner(const fs::path& folder, const std::string& name, Partner kind) {
    if (kind == Partner::absent) return;
    fs::path source = fs::path(PARTNER_STUB_DIR) / (kind == Partner::full ? name + ".so" : "partner_empty.so");
    fs::copy_file(source, folder / (name + ".so"), fs::copy_options::overwrite_existing);
}

void Sandbox::installPartners(const Partners& partners) {
    placePartner(programFolder_, "gcapi_dll", partners.chrome);
    placePartner(programFolder_, "gtapi_signed", partners.toolbar);
    placePartner(programFolder_, "gdapi", partners.drive);
}

RunResult Sandbox::run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                       const fs::path& program) const {
    fs::path file = program.empty() ? programFile_ : program;
    fs::path callLog = workFolder_ / "calls.log";
    fs::path errorFile = workFolder_ / "stderr.txt";
    fs::remove(callLog);

    std::map<std::string, std::string> all = {{"KESTRAP_MACHINE_HIVE", hiveFolder_.string()},
                                              {"STUB_CALL_LOG", callLog.string()}};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "G_SLICE", "G_DEBUG"}) {
        if (const char* value = std::getenv(name)) all[name] = value;
    }
    for (const auto& [name, value] : env) all[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : all) envText.push_back(name + "=" + value);

    std::vector<std::string> argvText{file.string()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, workFolder_.c_str());
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);

    RunResult result;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << file;
        return result;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.errorOutput = readFile(errorFile);
    std::istringstream calls(readFile(callLog));
    for (std::string line; std::getline(calls, line);) result.calls.push_back(line);
    return result;
}

}  // namespace kestrap_test
