// A stand-in partner library. Its answers come from the environment at call time and every call
// is appended, with its arguments, to the file named by STUB_CALL_LOG.
//
// STUB_GCCC, STUB_TCC, STUB_GDCC: "result reasons" for every call, or "r0 m0 r1 m1" for calls
// with the set flag off and on. The reasons are or-ed into the caller's word, so a word that
// was not cleared shows. STUB_LAUNCH_GC, STUB_LAUNCH_GD: the launch result.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void logCall(const char* line) {
    const char* path = std::getenv("STUB_CALL_LOG");
    if (path == nullptr) return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line);
        std::fclose(file);
    }
}

[[maybe_unused]] int check(const char* entry, const char* variable, int setFlag, int shellMode,
                           std::uint32_t* reasons) {
    char line[160];
    std::snprintf(line, sizeof line, "%s %d %d %u", entry, setFlag, shellMode, static_cast<unsigned>(*reasons));
    logCall(line);
    long long v[4] = {0, 0, 0, 0};
    const char* spec = std::getenv(variable);
    int n = spec != nullptr ? std::sscanf(spec, "%lli %lli %lli %lli", &v[0], &v[1], &v[2], &v[3]) : 0;
    long long result = v[0], mask = v[1];
    if (n == 4 && setFlag != 0) {
        result = v[2];
        mask = v[3];
    }
    *reasons |= static_cast<std::uint32_t>(mask);
    return static_cast<int>(result);
}

[[maybe_unused]] int launchResult(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? std::atoi(value) : 0;
}

}  // namespace

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

#if defined(STUB_CHROME)
STUB_EXPORT int GoogleChromeCompatibilityCheck(int set_flag, int shell_mode, std::uint32_t* reasons) {
    return check("GoogleChromeCompatibilityCheck", "STUB_GCCC", set_flag, shell_mode, reasons);
}
STUB_EXPORT int LaunchGoogleChrome() {
    logCall("LaunchGoogleChrome");
    return launchResult("STUB_LAUNCH_GC");
}
#elif defined(STUB_TOOLBAR)
STUB_EXPORT int ToolbarCompatibilityCheck(int set_flag, int shell_mode, std::uint32_t* reasons) {
    return check("ToolbarCompatibilityCheck", "STUB_TCC", set_flag, shell_mode, reasons);
}
#elif defined(STUB_DRIVE)
STUB_EXPORT int GoogleDriveCompatibilityCheck(int set_flag, int shell_mode, std::uint32_t* reasons) {
    return check("GoogleDriveCompatibilityCheck", "STUB_GDCC", set_flag, shell_mode, reasons);
}
STUB_EXPORT int LaunchGoogleDrive(bool bBack) {
    char line[64];
    std::snprintf(line, sizeof line, "LaunchGoogleDrive %d", bBack ? 1 : 0);
    logCall(line);
    return launchResult("STUB_LAUNCH_GD");
}
#else
// No entry points at all.
STUB_EXPORT int PartnerStubWithoutEntries() { return 0; }
#endif
