// links: lumidrafts_imaging vips
// A 24-megapixel photo of three bands (no alpha, as a camera's photo): halving it with
// high-quality interpolation, a JPEG decode plus encode and a PNG encode, each beside the same
// steps done in this process by libvips. Halving starts from the same three-band pixels in memory
// and ends with the half-size pixels in memory on both sides; the round trip reads a JPEG file
// and writes one at quality 75 (4:2:0) on both sides; the PNG step writes the photo, opaque (ours
// as the editor holds it, in 32-bit ARGB), to a file at zlib's default level with adaptive row
// filters on both sides (the two files' sizes are printed). Each file is written as ours writes
// every file: into a temporary beside it, put on disk, renamed over the old one and the folder
// put on disk (vips writes the temporary itself). After the
// table, interleaved rounds give each ratio (ours / vips) as a median with its spread, and a
// round of its own each side's peak memory. Halving runs once on each vector unit the processor
// has.
#include "bench/goals.h"
#include "lumidrafts/platform/imaging/file_replace.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/imaging/pixel_store.h"
#include "lumidrafts/platform/imaging/resample.h"
#include "lumidrafts/platform/imaging/vector_unit.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Gdiplus;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kRounds = 5;

const std::string& Folder() {
    static const std::string folder = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bench-imaging-XXXXXX").string();
        return std::string(::mkdtemp(tmpl.data()));
    }();
    return folder;
}

CLSID Encoder(const wchar_t* mime) {
    uint32_t n = 0, size = 0;
    GetImageEncodersSize(&n, &size);
    std::vector<uint8_t> buf(size);
    auto* info = reinterpret_cast<ImageCodecInfo*>(buf.data());
    GetImageEncoders(n, size, info);
    for (uint32_t i = 0; i < n; ++i)
        if (std::wstring(info[i].MimeType) == mime) return info[i].Clsid;
    return CLSID{};
}

Bitmap& Photo() {
    static std::unique_ptr<Bitmap> photo = [] {
        auto b = std::make_unique<Bitmap>(kWidth, kHeight, PixelFormat24bppRGB);
        BitmapData d;
        b->LockBits(nullptr, ImageLockModeWrite, PixelFormat24bppRGB, &d);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = static_cast<uint8_t*>(d.Scan0) + size_t(y) * d.Stride;
            for (int x = 0; x < kWidth; ++x) {
                row[3 * x] = uint8_t((x ^ y) & 0xFF);
                row[3 * x + 1] = uint8_t((y * 255) / kHeight);
                row[3 * x + 2] = uint8_t((x * 255) / kWidth);
            }
        }
        b->UnlockBits(&d);
        return b;
    }();
    return *photo;
}

// The photo's pixels as the peer sees them: the same three 8-bit bands.
struct PhotoPixels {
    std::vector<uint8_t> bytes;
    PhotoPixels() {
        BitmapData d;
        Photo().LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &d);
        bytes.resize(size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(bytes.data() + size_t(y) * kWidth * 3, static_cast<uint8_t*>(d.Scan0) + size_t(y) * d.Stride,
                        size_t(kWidth) * 3);
        Photo().UnlockBits(&d);
    }
};

const PhotoPixels& Pixels() {
    static const PhotoPixels p;
    return p;
}

const std::string& PhotoFile() {
    static const std::string path = [] {
        std::string p = Folder() + "/photo.jpg";
        CLSID jpeg = Encoder(L"image/jpeg");
        Photo().Save(p.c_str(), &jpeg);
        return p;
    }();
    return path;
}

void Fail(const char* what) {
    std::fprintf(stderr, "bench_imaging: %s: %s\n", what, vips_error_buffer());
    std::exit(1);
}

void HalveOurs() {
    Bitmap half(kWidth / 2, kHeight / 2, PixelFormat24bppRGB);
    Graphics g(&half);
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    if (g.DrawImage(&Photo(), 0, 0, kWidth / 2, kHeight / 2) != Ok) Fail("DrawImage");
}

// vips's cubic reduction of the same three-band pixels into memory.
void HalveVips() {
    const PhotoPixels& p = Pixels();
    VipsImage* in = vips_image_new_from_memory(p.bytes.data(), p.bytes.size(), kWidth, kHeight, 3, VIPS_FORMAT_UCHAR);
    if (!in) Fail("vips_image_new_from_memory");
    in->Type = VIPS_INTERPRETATION_sRGB;
    VipsImage* half = nullptr;
    if (vips_resize(in, &half, 0.5, "kernel", VIPS_KERNEL_CUBIC, nullptr)) Fail("vips_resize");
    size_t size = 0;
    void* out = vips_image_write_to_memory(half, &size);
    if (!out) Fail("vips_image_write_to_memory");
    benchmark::DoNotOptimize(out);
    g_free(out);
    g_object_unref(half);
    g_object_unref(in);
}

// What save writes into the file through its own writer; the file is then replaced with the same
// durability as ours.
void SaveDurably(const std::string& path, const std::function<int(const char* temp)>& save) {
    CFileReplacement replacement(path);
    if (!replacement.IsOpen() || !replacement.CloseFile()) Fail("temporary file");
    if (save(replacement.TempPath().c_str())) Fail("vips save");
    if (!replacement.Commit()) Fail("replacing the file");
}

void RoundTripOurs() {
    static const CLSID jpeg = Encoder(L"image/jpeg");
    std::string out = Folder() + "/ours.jpg";
    Bitmap b(PhotoFile().c_str());
    if (b.GetLastStatus() != Ok || b.Save(out.c_str(), &jpeg) != Ok) Fail("JPEG round trip");
}

void RoundTripVips() {
    std::string out = Folder() + "/vips.jpg";
    VipsImage* in = vips_image_new_from_file(PhotoFile().c_str(), nullptr);
    if (!in) Fail("vips_image_new_from_file");
    SaveDurably(out, [&](const char* temp) { return vips_jpegsave(in, temp, "Q", 75, nullptr); });
    g_object_unref(in);
}

// The photo as the editor holds it: 32-bit ARGB, every pixel opaque.
Bitmap& ArgbPhoto() {
    static std::unique_ptr<Bitmap> photo(Photo().Clone(0, 0, kWidth, kHeight, PixelFormat32bppARGB));
    return *photo;
}

void PngSaveOurs() {
    static const CLSID png = Encoder(L"image/png");
    std::string out = Folder() + "/ours.png";
    if (ArgbPhoto().Save(out.c_str(), &png) != Ok) Fail("PNG save");
}

// vips's PNG writer on the same three bands, at zlib's default level and with the adaptive row
// filters (each row's filter chosen among all five) as ours writes with.
void PngSaveVips() {
    const PhotoPixels& p = Pixels();
    VipsImage* in = vips_image_new_from_memory(p.bytes.data(), p.bytes.size(), kWidth, kHeight, 3, VIPS_FORMAT_UCHAR);
    if (!in) Fail("vips_image_new_from_memory");
    in->Type = VIPS_INTERPRETATION_sRGB;
    std::string out = Folder() + "/vips.png";
    SaveDurably(out, [&](const char* temp) {
        return vips_pngsave(in, temp, "compression", 6, "filter", VIPS_FOREIGN_PNG_FILTER_ALL, nullptr);
    });
    g_object_unref(in);
}

void BM_HalveOurs(benchmark::State& state) {
    for (auto _ : state) HalveOurs();
}
void BM_HalveVips(benchmark::State& state) {
    for (auto _ : state) HalveVips();
}
void BM_JpegRoundTripOurs(benchmark::State& state) {
    for (auto _ : state) RoundTripOurs();
}
void BM_JpegRoundTripVips(benchmark::State& state) {
    for (auto _ : state) RoundTripVips();
}
void BM_PngSaveOurs(benchmark::State& state) {
    for (auto _ : state) PngSaveOurs();
}
void BM_PngSaveVips(benchmark::State& state) {
    for (auto _ : state) PngSaveVips();
}

// Kilobytes of a line of /proc/self/status ("VmHWM", "VmRSS").
long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
    return -1;
}

struct Measure {
    double seconds;
    long peakKb;  // above the resident size before the step; -1 when the system cannot tell
};

// released: the freed pixels ours keeps for the next picture go back too, so that a step's peak
// memory counts the picture it holds (between timed rounds the next picture reuses them, as
// when photos are opened one after another).
Measure Run(const std::function<void()>& step, bool released = false) {
    malloc_trim(0);  // what earlier steps freed goes back, so that the step's own pages count
    if (released) detail::ReleaseKeptPixels();
    bool peak = false;
    {
        std::ofstream reset("/proc/self/clear_refs");
        peak = reset && (reset << "5").flush();
    }
    long before = StatusKb("VmRSS");
    auto start = std::chrono::steady_clock::now();
    step();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long hwm = StatusKb("VmHWM");
    return {s, peak && hwm >= 0 && before >= 0 ? std::max(0L, hwm - before) : -1};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Pair {
    const char* name;
    double goal;  // the most the ratio ours / vips may be; 0: printed without a goal
    std::function<void()> ours, peer;
    std::vector<double> ratios, oursMs, peerMs;
    std::vector<double> oursMb, peerMb;
};

void PrintRounds() {
    // Halving once on each vector unit this processor has, chosen through the resampler's switch
    // (the plain unit without a goal).
    std::vector<std::string> names;
    for (VectorUnit unit : AvailableVectorUnits())
        names.push_back(std::string("halve 24 MP of three bands, high-quality bicubic (") + VectorUnitName(unit) + ")");
    std::vector<Pair> pairs;
    for (size_t k = 0; k < names.size(); ++k) {
        const VectorUnit unit = AvailableVectorUnits()[k];
        pairs.push_back({names[k].c_str(), unit == VectorUnit::Plain ? 0.0 : 1.0,
                         [unit] {
                             detail::UseResampleVectorUnit(unit);
                             HalveOurs();
                             detail::UseResampleVectorUnit(WidestVectorUnit());
                         },
                         HalveVips});
    }
    pairs.push_back({"jpeg decode + encode 24 MP", 1.0, RoundTripOurs, RoundTripVips});
    pairs.push_back({"png encode of an opaque 24 MP photo", 1.0, PngSaveOurs, PngSaveVips});
    for (int round = 0; round < kRounds; ++round)
        for (Pair& p : pairs) {
            // Alternate which side goes first, so that neither always meets a warm or a cold cache.
            Measure a{}, b{};
            if (round % 2 == 0) {
                a = Run(p.ours);
                b = Run(p.peer);
            } else {
                b = Run(p.peer);
                a = Run(p.ours);
            }
            p.ratios.push_back(a.seconds / b.seconds);
            p.oursMs.push_back(a.seconds * 1e3);
            p.peerMs.push_back(b.seconds * 1e3);
        }
    // Peak memory in a round of its own, untimed.
    for (Pair& p : pairs) {
        p.oursMb.push_back(Run(p.ours, true).peakKb / 1024.0);
        p.peerMb.push_back(Run(p.peer, true).peakKb / 1024.0);
    }
    std::printf("\n%d interleaved rounds, ours / vips (median, spread min-max):\n", kRounds);
    for (Pair& p : pairs) {
        auto [lo, hi] = std::minmax_element(p.ratios.begin(), p.ratios.end());
        std::printf("%s: ours / vips = %.2f (%.2f-%.2f); ours %.1f ms, vips %.1f ms\n", p.name, Median(p.ratios), *lo,
                    *hi, Median(p.oursMs), Median(p.peerMs));
        if (Median(p.oursMb) >= 0)
            std::printf("  peak memory above the start: ours %.0f MB, vips %.0f MB\n", Median(p.oursMb),
                        Median(p.peerMb));
    }
    std::error_code ours, vips;
    const auto oursPng = std::filesystem::file_size(Folder() + "/ours.png", ours);
    const auto vipsPng = std::filesystem::file_size(Folder() + "/vips.png", vips);
    if (!ours && !vips)
        std::printf("png files, same filters and level: ours %.0f kB, vips %.0f kB\n", oursPng / 1e3, vipsPng / 1e3);
    for (Pair& p : pairs)
        if (p.goal > 0) print_ratio_goal(p.name, Median(p.oursMs), "vips", Median(p.peerMs), "ms", p.goal);
        else
            std::printf("%s, no goal (the unit of processors without AVX2): ours %.3g ms, vips %.3g ms, ratio %.2f\n",
                        p.name, Median(p.oursMs), Median(p.peerMs), Median(p.ratios));
}

}  // namespace

BENCHMARK(BM_HalveOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HalveVips)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JpegRoundTripOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JpegRoundTripVips)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PngSaveOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PngSaveVips)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    if (VIPS_INIT(argv[0])) Fail("VIPS_INIT");
    vips_cache_set_max(0);  // every round does its work afresh
    benchmark::Initialize(&argc, argv);
    // The inputs are made before anything is timed.
    PhotoFile();
    Pixels();
    benchmark::RunSpecifiedBenchmarks();
    PrintRounds();
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
    vips_shutdown();
    return 0;
}
