// links: lumidrafts_effects vips
// A Gaussian blur and an unsharp mask of a 24-megapixel photo with the photo editor's engines,
// beside vips_gaussblur and vips_sharpen on the same in-memory pixels in this process, both
// sides on the same thread count and each round's result written into a fresh block of memory
// (page faults included on both sides). Our kernel's standard deviation is the radius + 1 and
// reaches two of them, so vips gets that sigma and the matching minimum amplitude. After the
// table, interleaved rounds (alternating which side goes first) give the ratio's median and
// spread. vips_sharpen works on the lightness of a Lab form only (and converts there and back),
// ours on all four bytes: that pair is different work, so its ratio is printed without a goal.
// The blur's rounds run once on each vector unit the processor has (plain without a goal).
#include "bench/goals.h"
#include "bench/run_times.h"
#include "lumidrafts/common/system_info.h"
#include "lumidrafts/effects/gaussian.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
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

// Into a fresh block each round, as vips_image_write_to_memory gives its result.
void Ours(bool sharpen) {
    auto* target = static_cast<uint8_t*>(std::malloc(Photo().size()));
    if (!target) Fail("malloc");
    BlurFilter f;
    f.processors = Threads();
    const bool ok = sharpen ? f.UnsharpMask(Photo().data(), target, kWidth, kHeight, kWidth * 4, kRadius, kAmount, 0)
                            : f.GaussianBlur(Photo().data(), target, kWidth, kHeight, kWidth * 4, kRadius);
    if (!ok) Fail("BlurFilter");
    benchmark::DoNotOptimize(target);
    std::free(target);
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

double Seconds(bool ours, bool sharpen) {
    const auto start = std::chrono::steady_clock::now();
    if (ours) Ours(sharpen);
    else Vips(sharpen);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

// Ours at most level with vips on the same pixels and threads.
constexpr double kGoal = 1.0;
constexpr int kRounds = 7;

int main(int argc, char** argv) {
    if (VIPS_INIT(argv[0])) Fail("VIPS_INIT");
    vips_concurrency_set(Threads());
    vips_cache_set_max(0);  // every round computes its result
    benchmark::Initialize(&argc, argv);
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("threads on both sides: %d\n", Threads());
    std::printf("\n%d interleaved rounds, ours / vips (median, spread min-max):\n", kRounds);
    // The blur once on each vector unit this processor has, chosen through the switch the tests
    // use; the unsharp mask on the widest.
    struct row {
        VectorUnit unit;
        bool sharpen;
    };
    std::vector<row> rows;
    for (VectorUnit unit : AvailableVectorUnits()) rows.push_back({unit, false});
    rows.push_back({WidestVectorUnit(), true});
    for (const row& r : rows) {
        const bool sharpen = r.sharpen;
        UseBlurVectorUnit(r.unit);
        std::vector<double> ours, vips, ratios;
        for (int round = 0; round < kRounds; ++round) {
            double a = 0, b = 0;
            if (round % 2 == 0) {
                a = Seconds(true, sharpen);
                b = Seconds(false, sharpen);
            } else {
                b = Seconds(false, sharpen);
                a = Seconds(true, sharpen);
            }
            ours.push_back(a * 1e3);
            vips.push_back(b * 1e3);
            ratios.push_back(a / b);
        }
        const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        const std::string name =
            std::string(sharpen ? "UnsharpMask" : "GaussianBlur") + " (" + VectorUnitName(r.unit) + ")";
        std::printf("%s: ours / vips = %.2f (%.2f-%.2f); ours %.1f ms, vips %.1f ms\n", name.c_str(), Median(ratios),
                    *lo, *hi, Median(ours), Median(vips));
        if (sharpen)
            std::printf("%s, no goal (vips_sharpen works on L of Lab, ours on all four bytes): ours %.3g ms, "
                        "vips %.3g ms, ratio %.2f\n",
                        name.c_str(), Median(ours), Median(vips), Median(ratios));
        else if (r.unit == VectorUnit::Plain)
            std::printf("%s, no goal (the unit of processors without AVX2): ours %.3g ms, vips %.3g ms, ratio %.2f\n",
                        name.c_str(), Median(ours), Median(vips), Median(ratios));
        else print_ratio_goal(name, Median(ours), "vips", Median(vips), "ms", kGoal, Median(ratios));
    }
    UseBlurVectorUnit(WidestVectorUnit());
    vips_shutdown();
    return 0;
}
