// links: lumidrafts_effects vips
// A Gaussian blur and an unsharp mask of a 24-megapixel photo with the photo editor's engines,
// beside vips_gaussblur and vips_sharpen on the same in-memory pixels in this process, both
// sides on the same thread count and with the result written into memory. Our kernel's standard
// deviation is the radius + 1 and reaches two of them, so vips gets that sigma and the matching
// minimum amplitude. vips_sharpen works on the lightness of a Lab form only (and converts there
// and back), ours on all four bytes, so that pair compares like work, not like results.
#include "bench/goals.h"
#include "bench/run_times.h"
#include "lumidrafts/common/system_info.h"
#include "lumidrafts/effects/gaussian.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr double kRadius = 4.0;  // sigma 5
constexpr double kAmount = 0.7;

int Threads() {
    static const int n = std::min(16, std::max(1, GetProcessorCount()));
    return n;
}

const std::vector<uint8_t>& Photo() {
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p(size_t(kWidth) * kHeight * 4);
        uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* q = &p[(size_t(y) * kWidth + x) * 4];
                noise = noise * 1664525u + 1013904223u;
                q[0] = uint8_t((x * 255) / kWidth + (noise >> 28));
                q[1] = uint8_t((y * 255) / kHeight + (noise >> 29));
                q[2] = uint8_t(((x + y) & 255) ^ (noise >> 27));
                q[3] = 255;
            }
        return p;
    }();
    return pixels;
}

void Fail(const char* what) {
    std::fprintf(stderr, "bench_blur: %s: %s\n", what, vips_error_buffer());
    std::exit(1);
}

void Ours(bool sharpen) {
    static std::vector<uint8_t> target(Photo().size());
    BlurFilter f;
    f.processors = Threads();
    const bool ok = sharpen
                        ? f.UnsharpMask(Photo().data(), target.data(), kWidth, kHeight, kWidth * 4, kRadius, kAmount, 0)
                        : f.GaussianBlur(Photo().data(), target.data(), kWidth, kHeight, kWidth * 4, kRadius);
    if (!ok) Fail("BlurFilter");
    benchmark::DoNotOptimize(target.data());
}

void Vips(bool sharpen) {
    const std::vector<uint8_t>& p = Photo();
    VipsImage* in = vips_image_new_from_memory(p.data(), p.size(), kWidth, kHeight, 4, VIPS_FORMAT_UCHAR);
    if (!in) Fail("vips_image_new_from_memory");
    in->Type = VIPS_INTERPRETATION_sRGB;
    VipsImage* out = nullptr;
    const double sigma = kRadius + 1;
    const int failed = sharpen
                           ? vips_sharpen(in, &out, "sigma", sigma, "x1", 0.0, "m1", kAmount, "m2", kAmount, nullptr)
                           : vips_gaussblur(in, &out, sigma, "min_ampl", std::exp(-2.0), nullptr);
    if (failed) Fail(sharpen ? "vips_sharpen" : "vips_gaussblur");
    size_t size = 0;
    void* memory = vips_image_write_to_memory(out, &size);
    if (!memory) Fail("vips_image_write_to_memory");
    benchmark::DoNotOptimize(memory);
    g_free(memory);
    g_object_unref(out);
    g_object_unref(in);
}

void BM_GaussianBlurOurs(benchmark::State& state) {
    for (auto _ : state) Ours(false);
}
void BM_GaussianBlurVips(benchmark::State& state) {
    for (auto _ : state) Vips(false);
}
void BM_UnsharpMaskOurs(benchmark::State& state) {
    for (auto _ : state) Ours(true);
}
void BM_UnsharpMaskVips(benchmark::State& state) {
    for (auto _ : state) Vips(true);
}

BENCHMARK(BM_GaussianBlurOurs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GaussianBlurVips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnsharpMaskOurs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnsharpMaskVips)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Ours at most level with vips on the same pixels and threads.
constexpr double kGoal = 1.0;

int main(int argc, char** argv) {
    if (VIPS_INIT(argv[0])) Fail("VIPS_INIT");
    vips_concurrency_set(Threads());
    vips_cache_set_max(0);  // every round computes its result
    benchmark::Initialize(&argc, argv);
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("threads on both sides: %d\n", Threads());
    for (const char* name : {"GaussianBlur", "UnsharpMask"}) {
        const std::string ours = std::string("BM_") + name + "Ours/real_time";
        const std::string vips = std::string("BM_") + name + "Vips/real_time";
        if (reporter.times.count(ours) && reporter.times.count(vips) && reporter.times[vips] > 0)
            print_ratio_goal(name, reporter.times[ours], "vips", reporter.times[vips], "ms", kGoal);
    }
    vips_shutdown();
    return 0;
}
