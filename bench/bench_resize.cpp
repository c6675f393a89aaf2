// links: lumidrafts_effects vips
// BitmapEx::Resize of a 24-megapixel photo beside libvips's C API on the same in-memory pixels in
// this process, each result written into memory and each pair on the same thread count: halving
// with quality 6 (area averaging, one thread) against vips_shrink, and quality 2 (high-quality
// bicubic on the imaging layer's row bands, one thread per hardware thread) halving and shrinking
// stepwise to an eighth (through the half and the quarter) against vips_resize with the cubic
// kernel.
#include "bench/goals.h"
#include "bench/run_times.h"
#include "lumidrafts/effects/bitmap_ex.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// The imaging layer draws on as many row bands as the machine has hardware threads.
int BandThreads() {
    static const int n = int(std::max(1u, std::thread::hardware_concurrency()));
    return n;
}

BitmapEx& Photo() {
    static BitmapEx photo = [] {
        BitmapEx b(kWidth, kHeight);
        Gdiplus::BitmapData d;
        Gdiplus::Rect all(0, 0, kWidth, kHeight);
        b.GetGdiplusBitmap(false)->LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &d);
        uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(d.Scan0) + size_t(y) * d.Stride);
            for (int x = 0; x < kWidth; ++x) {
                noise = noise * 1664525u + 1013904223u;
                row[x] = 0xFF000000u | uint32_t(((x * 255) / kWidth + (noise >> 28)) & 255) << 16 |
                         uint32_t(((y * 255) / kHeight + (noise >> 29)) & 255) << 8 |
                         uint32_t(((x + y) & 255) ^ (noise >> 27));
            }
        }
        b.GetGdiplusBitmap(false)->UnlockBits(&d);
        return b;
    }();
    return photo;
}

// The same pixels as the peer reads them: four 8-bit bands, packed.
const std::vector<uint8_t>& Pixels() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> p(size_t(kWidth) * kHeight * 4);
        Gdiplus::BitmapData d;
        Gdiplus::Rect all(0, 0, kWidth, kHeight);
        Photo().GetGdiplusBitmap(false)->LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &d);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(p.data() + size_t(y) * kWidth * 4, static_cast<uint8_t*>(d.Scan0) + size_t(y) * d.Stride,
                        size_t(kWidth) * 4);
        Photo().GetGdiplusBitmap(false)->UnlockBits(&d);
        return p;
    }();
    return bytes;
}

void Fail(const char* what) {
    std::fprintf(stderr, "bench_resize: %s: %s\n", what, vips_error_buffer());
    std::exit(1);
}

void Ours(int divisor, int quality, bool stepwise) {
    BitmapEx result;
    ResizeRequest r;
    r.width = kWidth / divisor;
    r.height = kHeight / divisor;
    r.destination = &result;
    r.quality = quality;
    r.stepwise = stepwise;
    if (!Photo().Resize(r) || result.GetWidth() != r.width) Fail("BitmapEx::Resize");
    benchmark::DoNotOptimize(result.GetGdiplusBitmap(false));
}

// shrink: vips_shrink by the divisor; otherwise vips_resize with the cubic kernel.
void Vips(int divisor, bool shrink) {
    const std::vector<uint8_t>& p = Pixels();
    VipsImage* in = vips_image_new_from_memory(p.data(), p.size(), kWidth, kHeight, 4, VIPS_FORMAT_UCHAR);
    if (!in) Fail("vips_image_new_from_memory");
    in->Type = VIPS_INTERPRETATION_sRGB;
    VipsImage* out = nullptr;
    const int failed = shrink ? vips_shrink(in, &out, double(divisor), double(divisor), nullptr)
                              : vips_resize(in, &out, 1.0 / divisor, "kernel", VIPS_KERNEL_CUBIC, nullptr);
    if (failed) Fail(shrink ? "vips_shrink" : "vips_resize");
    size_t size = 0;
    void* memory = vips_image_write_to_memory(out, &size);
    if (!memory || size != size_t(kWidth / divisor) * size_t(kHeight / divisor) * 4) Fail("write_to_memory");
    benchmark::DoNotOptimize(memory);
    g_free(memory);
    g_object_unref(out);
    g_object_unref(in);
}

struct Pair {
    const char* name;
    int divisor, quality;
    bool stepwise;
    int threads;  // vips's concurrency, the thread count of our side
};

const Pair kPairs[] = {
    {"HalveArea", 2, 6, false, 1},
    {"HalveCubic", 2, 2, true, 0},
    {"EighthCubicStepwise", 8, 2, true, 0},
};

int ThreadsOf(const Pair& p) { return p.threads > 0 ? p.threads : BandThreads(); }

void BM_Ours(benchmark::State& state, const Pair* p) {
    for (auto _ : state) Ours(p->divisor, p->quality, p->stepwise);
}
void BM_Vips(benchmark::State& state, const Pair* p) {
    vips_concurrency_set(ThreadsOf(*p));
    for (auto _ : state) Vips(p->divisor, p->quality == 6);
}

}  // namespace

// Ours at most level with vips on the same pixels and threads.
constexpr double kGoal = 1.0;

int main(int argc, char** argv) {
    if (VIPS_INIT(argv[0])) Fail("VIPS_INIT");
    vips_cache_set_max(0);  // every round computes its result
    benchmark::Initialize(&argc, argv);
    Pixels();  // the inputs are made before anything is timed
    for (const Pair& p : kPairs) {
        benchmark::RegisterBenchmark((std::string("BM_") + p.name + "Ours").c_str(), BM_Ours, &p)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("BM_") + p.name + "Vips").c_str(), BM_Vips, &p)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    run_time_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char* peers[] = {"vips_shrink", "vips_resize cubic", "vips_resize cubic"};
    int i = 0;
    for (const Pair& p : kPairs) {
        const std::string ours = std::string("BM_") + p.name + "Ours/real_time";
        const std::string vips = std::string("BM_") + p.name + "Vips/real_time";
        if (reporter.times.count(ours) && reporter.times.count(vips) && reporter.times[vips] > 0) {
            char what[160];
            std::snprintf(what, sizeof what, "%s (quality %d%s, %d thread%s)", p.name, p.quality,
                          p.stepwise ? ", stepwise" : "", ThreadsOf(p), ThreadsOf(p) == 1 ? "" : "s");
            print_ratio_goal(what, reporter.times[ours], peers[i], reporter.times[vips], "ms", kGoal);
        }
        ++i;
    }
    vips_shutdown();
    return 0;
}
