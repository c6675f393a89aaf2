// links: core icu-uc
// UTF-8 to UTF-32 decoding of a large mixed text: our table-driven decoder against ICU's
// converter and ICU's per-code-point decoding macro, in one run. Prints the ratios at the end.
#include "core/inline_buffer.h"
#include "core/utf.h"

#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/run_times.h"

namespace {

// About 6 MB of words: mostly ASCII, with accented Latin, CJK and emoji runs.
const std::string& mixed_text() {
    static const std::string text = [] {
        std::u32string cps;
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFF;
        };
        const char32_t accented[] = U"\u00E9\u00E8\u00FC\u00F1\u00E7\u00E5\u00F8\u0151";
        while (cps.size() < 3500000) {
            uint32_t kind = next() % 10;
            uint32_t length = 2 + next() % 8;
            for (uint32_t i = 0; i < length; ++i) {
                if (kind < 5) cps += static_cast<char32_t>('a' + next() % 26);
                else if (kind < 7)
                    cps += (next() % 2) ? accented[next() % 8] : static_cast<char32_t>('a' + next() % 26);
                else if (kind < 9) cps += static_cast<char32_t>(0x4E00 + next() % 0x5000);
                else cps += static_cast<char32_t>(0x1F600 + next() % 0x50);
            }
            cps += U' ';
        }
        return utf32_to_utf8(cps);
    }();
    return text;
}

void BM_utf8_to_utf32_ours(benchmark::State& state) {
    const std::string& text = mixed_text();
    inline_buffer buffer;
    for (auto _ : state) {
        usubstring u = utf8_to_utf32_buffer(text, buffer);
        benchmark::DoNotOptimize(u.begin());
        if (u.empty()) state.SkipWithError("decoding failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_utf8_to_utf32_icu_converter(benchmark::State& state) {
    const std::string& text = mixed_text();
    UErrorCode err = U_ZERO_ERROR;
    UConverter* from = ucnv_open("UTF-8", &err);
    UConverter* to = ucnv_open("UTF-32LE", &err);
    if (U_FAILURE(err)) {
        state.SkipWithError("ucnv_open failed");
        return;
    }
    std::vector<char> out(text.size() * 4);
    for (auto _ : state) {
        const char* source = text.data();
        char* target = out.data();
        err = U_ZERO_ERROR;
        ucnv_convertEx(to, from, &target, out.data() + out.size(), &source, text.data() + text.size(), nullptr, nullptr,
                       nullptr, nullptr, true, true, &err);
        benchmark::DoNotOptimize(target);
        if (U_FAILURE(err)) state.SkipWithError("ucnv_convertEx failed");
    }
    ucnv_close(from);
    ucnv_close(to);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_utf8_to_utf32_icu_macro(benchmark::State& state) {
    const std::string& text = mixed_text();
    std::vector<UChar32> out(text.size());
    const uint8_t* s = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = static_cast<int32_t>(text.size());
    for (auto _ : state) {
        int32_t i = 0;
        size_t n = 0;
        while (i < length) {
            UChar32 c;
            U8_NEXT(s, i, length, c);
            out[n++] = c;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_utf8_to_utf32_ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_utf8_to_utf32_icu_converter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_utf8_to_utf32_icu_macro)->Unit(benchmark::kMillisecond);

// Both decoders must agree before their times mean anything.
bool same_result() {
    const std::string& text = mixed_text();
    std::u32string ours = utf8_to_u32string(text);
    UErrorCode err = U_ZERO_ERROR;
    std::vector<char> out(text.size() * 4);
    char* target = out.data();
    const char* source = text.data();
    UConverter* from = ucnv_open("UTF-8", &err);
    UConverter* to = ucnv_open("UTF-32LE", &err);
    ucnv_convertEx(to, from, &target, out.data() + out.size(), &source, text.data() + text.size(), nullptr, nullptr,
                   nullptr, nullptr, true, true, &err);
    ucnv_close(from);
    ucnv_close(to);
    return U_SUCCESS(err) && static_cast<size_t>(target - out.data()) == ours.size() * 4 &&
           std::equal(ours.begin(), ours.end(), reinterpret_cast<const char32_t*>(out.data()));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("mixed text: %zu bytes\n", mixed_text().size());
    if (!same_result()) {
        std::fprintf(stderr, "our decoder and ICU disagree on the benchmark text\n");
        return 1;
    }
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto ours = reporter.times.find("BM_utf8_to_utf32_ours");
    if (ours != reporter.times.end() && ours->second > 0) {
        for (const char* peer : {"BM_utf8_to_utf32_icu_converter", "BM_utf8_to_utf32_icu_macro"}) {
            auto p = reporter.times.find(peer);
            if (p != reporter.times.end())
                std::printf("ratio %s / ours: %.2f (above 1: ours is faster)\n", peer + 17, p->second / ours->second);
        }
    }
    return 0;
}
