#pragma once

#include "support/temp_dir.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kestrap_test {

enum class Partner { absent, full, noEntries };

struct Partners {
    Partner chrome = Partner::absent;
    Partner toolbar = Partner::absent;
    Partner drive = Partner::absent;
};

inline constexpr Partners allPartners{Partner::full, Partner::full, Partner::full};

struct RunResult {
    int status = -1;                 // the exit status, -1 when the program did not exit normally
    std::string errorOutput;         // what it wrote to standard error
    std::vector<std::string> calls;  // the partner calls in order
};

// A copy of the program in its own folder, with partner libraries beside it, a machine hive
// folder and a working folder, all in one temporary folder.
class Sandbox {
public:
    Sandbox();

    void installPartners(const Partners& partners);
    // Places a partner library file of that kind under the given name into any folder.
    static void placePartner(const std::filesystem::path& folder, const std::string& name, Partner kind);

    // Runs the program with these arguments and exactly this environment beside the hive
    // override, the call log and the sanitizer options.
    RunResult run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
                  const std::filesystem::path& program = {}) const;

    const std::filesystem::path& programFolder() const { return programFolder_; }
    const std::filesystem::path& programFile() const { return programFile_; }
    const std::filesystem::path& hiveFolder() const { return hiveFolder_; }
    const std::filesystem::path& workFolder() const { return workFolder_; }
    std::filesystem::path hiveFile() const { return hiveFolder_ / "machine.hive"; }

private:
    support::temp_dir root_;
    std::filesystem::path programFolder_, programFile_, hiveFolder_, workFolder_;
};

inline std::string readFile(const std::filesystem::path& file) { return support::temp_dir::read(file); }
inline void writeFile(const std::filesystem::path& file, const std::string& text) {
    support::temp_dir::write(file, text);
}

}  // namespace kestrap_test
