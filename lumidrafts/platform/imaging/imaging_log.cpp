/*
 * Formats a printf-style message at whatever length it needs and passes it to the installed sink,
 * or to stderr without one.
 */
#include "lumidrafts/platform/imaging/imaging_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Decoders run on worker threads, so the sink is read atomically.
std::atomic<ImagingLogSink> g_sink{nullptr};

}  // namespace

void SetImagingLogSink(ImagingLogSink sink) { g_sink.store(sink); }

void ImagingLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up a va_list, so it works on a copy and args stays fresh for the formatting
    // pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        std::vector<char> text(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        line.assign(text.data(), static_cast<size_t>(n));
    }
    va_end(args);
    if (ImagingLogSink sink = g_sink.load()) sink(line.c_str());
    else std::fputs(line.c_str(), stderr);
}
