#include "lumidrafts/common/trace_log.h"

#include "lumidrafts/common/code_page.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

std::string g_logPath;
std::u16string g_logPathW;
bool g_logging = false;

std::string FormatMessage(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::vector<char> large(static_cast<size_t>(n) + 1);
    std::vsnprintf(large.data(), large.size(), format, args);
    return std::string(large.data(), static_cast<size_t>(n));
}

}  // namespace

void SetTraceLogPath(const std::string& path, const std::u16string& widePath) {
    g_logPath = path;
    g_logPathW = widePath;
    g_logging = !path.empty() || !widePath.empty();
}

void TraceLog(const char* format, ...) {
    if (!g_logging || format == nullptr) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        local = std::tm{};
        local.tm_year = 0;
        local.tm_mon = 0;
        local.tm_mday = 1;
    }
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "[%04d/%02d/%02d %02d:%02d:%02d] ", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    va_list args;
    va_start(args, format);
    std::string line = prefix + FormatMessage(format, args);
    va_end(args);

    const std::string path = !g_logPathW.empty() ? WideToMultiByte(g_logPathW) : g_logPath;
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // One write: appends of a whole line are not split by other writers.
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
}
