// links: lumidrafts_platform
// A 24-megapixel photo: halving it with high-quality interpolation, and a JPEG decode plus
// encode, each beside the same work done by the vips command (libvips-tools) on the same file.
// The vips figures include starting its process; the ratio printed is ours / vips.
#include "lumidrafts/platform/gdiplus.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

using namespace Gdiplus;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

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
        auto b = std::make_unique<Bitmap>(kWidth, kHeight);
        BitmapData d;
        b->LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &d);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(d.Scan0) + size_t(y) * d.Stride);
            for (int x = 0; x < kWidth; ++x)
                row[x] = 0xFF000000u | uint32_t((x * 255) / kWidth) << 16 | uint32_t((y * 255) / kHeight) << 8 |
                         uint32_t((x ^ y) & 0xFF);
        }
        b->UnlockBits(&d);
        return b;
    }();
    return *photo;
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

bool HaveVips() {
    static const bool have = std::system("vips --version > /dev/null 2>&1") == 0;
    return have;
}

double RunSeconds(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HalveOurs(benchmark::State& state) {
    Bitmap& photo = Photo();
    for (auto _ : state) {
        Bitmap half(kWidth / 2, kHeight / 2);
        Graphics g(&half);
        g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
        g.DrawImage(&photo, 0, 0, kWidth / 2, kHeight / 2);
        benchmark::DoNotOptimize(half.GetWidth());
    }
}

void BM_HalveVips(benchmark::State& state) {
    if (!HaveVips()) {
        state.SkipWithError("vips is not installed");
        return;
    }
    std::string in = PhotoFile(), out = Folder() + "/half.v";
    for (auto _ : state) state.SetIterationTime(RunSeconds({"vips", "resize", in, out, "0.5", "--kernel", "cubic"}));
}

void BM_JpegRoundTripOurs(benchmark::State& state) {
    std::string in = PhotoFile(), out = Folder() + "/ours.jpg";
    CLSID jpeg = Encoder(L"image/jpeg");
    for (auto _ : state) {
        Bitmap b(in.c_str());
        b.Save(out.c_str(), &jpeg);
    }
}

void BM_JpegRoundTripVips(benchmark::State& state) {
    if (!HaveVips()) {
        state.SkipWithError("vips is not installed");
        return;
    }
    std::string in = PhotoFile(), out = Folder() + "/vips.jpg";
    for (auto _ : state) state.SetIterationTime(RunSeconds({"vips", "copy", in, out + "[Q=75]"}));
}

}  // namespace

BENCHMARK(BM_HalveOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HalveVips)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_JpegRoundTripOurs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JpegRoundTripVips)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// Prints ours / vips for each pair after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            std::string name = r.benchmark_name();
            double t = r.GetAdjustedRealTime();
            if (name.find("HalveOurs") != std::string::npos) times_[0] = t;
            if (name.find("HalveVips") != std::string::npos) times_[1] = t;
            if (name.find("JpegRoundTripOurs") != std::string::npos) times_[2] = t;
            if (name.find("JpegRoundTripVips") != std::string::npos) times_[3] = t;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (times_[1] > 0) std::printf("halve: ours / vips = %.2f\n", times_[0] / times_[1]);
        if (times_[3] > 0) std::printf("jpeg decode + encode: ours / vips = %.2f\n", times_[2] / times_[3]);
    }

private:
    double times_[4] = {0, 0, 0, 0};
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
    return 0;
}
