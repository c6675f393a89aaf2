// links: lumidrafts_browser
// A folder's thumbnails: 300 camera-sized JPEGs (4000 x 3000, made once in the build folder and
// kept between runs) listed by a thumbnail list model with the cache off, every thumbnail made by
// its one loader thread into a box of 90 x 90; beside vipsthumbnail at 90 x 90 on the same files
// with VIPS_CONCURRENCY=1, writing its thumbnails in the vips format (a header and the raw pixels,
// the least work an output can take). Interleaved rounds (--rounds=N, default 3) print each side's
// wall time and processor time and the median ratio of the wall times.
#include "bench/goals.h"
#include "bench/run_process.h"
#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/effects/bitmap_ex.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The photos on disk are reused as long as the marker file exists, and it records none of these
// values, so delete the photo folder after changing the count, size or quality.
constexpr int kPhotos = 300;
constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kBox = 90;
constexpr int kQuality = 92;
constexpr double kGoal = 1.5;

// Resolved from the running binary, so the folder stays the same whatever the working directory
// is.
fs::path PhotoFolder() { return fs::read_symlink("/proc/self/exe").parent_path() / "thumbnail_photos"; }

std::string PhotoName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%04d.JPG", i + 1);
    return name;
}

// A photo of smooth gradients, soft shapes and sensor-like noise, different for every seed.
BitmapEx MakePhoto(uint32_t seed) {
    BitmapEx b(kWidth, kHeight);
    Gdiplus::BitmapData d;
    Gdiplus::Rect all(0, 0, kWidth, kHeight);
    b.GetGdiplusBitmap(false)->LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &d);
    // Multiplying by a large odd constant spreads neighbouring seeds far apart; unsigned
    // arithmetic wraps, and seed 0 starts at 1.
    uint32_t noise = seed * 2654435761u + 1;
    const int cx = int(seed * 733 % kWidth), cy = int(seed * 397 % kHeight);
    for (int y = 0; y < kHeight; ++y) {
        // Stride counts bytes, so the row offset is added to a byte pointer before the cast to
        // 32-bit pixels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(d.Scan0) + size_t(y) * d.Stride);
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int dx = (x - cx) / 16, dy = (y - cy) / 16;
            // The squared distance from the centre, wrapped at 64, gives concentric bands: 1600
            // pixels to the right of it dx is 100, and 10000 / 64 = 156, 156 % 64 = 28.
            const uint32_t ring = uint32_t(dx * dx + dy * dy) / 64 % 64;
            // Noise comes from the top bits, since the low bits of such a generator repeat after
            // short periods: 4 bits add 0 to 15 here, 3 bits add 0 to 7 to green.
            const uint32_t r = ((x * 255) / kWidth + seed * 7 + ring + (noise >> 28)) & 255;
            const uint32_t g = ((y * 255) / kHeight + ring / 2 + (noise >> 29)) & 255;
            const uint32_t bl = (((x + y) / 24 + seed) & 255) ^ (noise >> 29);
            row[x] = 0xFF000000u | r << 16 | g << 8 | bl;
        }
    }
    b.GetGdiplusBitmap(false)->UnlockBits(&d);
    return b;
}

// Made once; a marker written last says the folder is whole.
bool EnsurePhotos() {
    const fs::path folder = PhotoFolder();
    if (fs::exists(folder / ".complete")) return true;
    std::error_code ignored;
    // Without the marker, whatever an interrupted run left behind is dropped and all photos are
    // made again.
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
    std::printf("generating %d photos of %d x %d in %s\n", kPhotos, kWidth, kHeight, folder.c_str());
    std::fflush(stdout);
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            // The atomic increment hands each index to exactly one worker; a failed save makes the
            // others stop before their next photo.
            for (int i; (i = next++) < kPhotos && !failed;)
                if (!MakePhoto(uint32_t(i)).Save((folder / PhotoName(i)).string(), false, kQuality, nullptr))
                    failed = true;
        });
    // The marker may be written only after every worker has finished and none has failed.
    for (std::thread& w : workers) w.join();
    if (failed) return false;
    std::ofstream(folder / ".complete") << "done\n";
    return true;
}

// User plus system time. RUSAGE_SELF covers all threads of this process, so the loader thread is
// counted; RUSAGE_CHILDREN covers only children that have ended and been waited for.
double CpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

struct Run {
    double wall = 0, cpu = 0;
};

Run Ours(int& made) {
    // A new list for each round, so no thumbnail carries over from the one before.
    CThumbList list;
    const double cpu = CpuSeconds(RUSAGE_SELF);
    const auto start = Clock::now();
    list.LoadFolder({{"Photos", PhotoFolder().string()}}, false);
    list.Stop(false);
    // Both readings are taken before the thumbnails are counted, which keeps the check out of the
    // figures.
    Run run{std::chrono::duration<double>(Clock::now() - start).count(), CpuSeconds(RUSAGE_SELF) - cpu};
    made = 0;
    for (int i = 0; i < list.GetCount(); ++i) {
        auto thumb = list.GetThumb(i);
        // The height is truncated: 90 * 3000 / 4000 gives 67, not 67.5, so a thumbnail rounded up
        // to 68 would not count.
        if (thumb && thumb->GetWidth() == kBox && thumb->GetHeight() == kBox * kHeight / kWidth) ++made;
    }
    return run;
}

// The output folder must exist and be empty, because success is judged by the number of entries in
// it as well as by the exit result.
Run Peer(const fs::path& out, bool& ok) {
    std::vector<std::string> args = {"vipsthumbnail", "-s", std::to_string(kBox) + "x" + std::to_string(kBox), "-o",
                                     (out / "%s.v").string()};
    for (int i = 0; i < kPhotos; ++i) args.push_back((PhotoFolder() / PhotoName(i)).string());
    // The total for children grows over the whole run, so each round takes the difference.
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    const auto start = Clock::now();
    ok = RunProcess(args, {"VIPS_CONCURRENCY=1"}) == 0;
    Run run{std::chrono::duration<double>(Clock::now() - start).count(), CpuSeconds(RUSAGE_CHILDREN) - cpu};
    int written = 0;
    std::error_code error;
    for (fs::directory_iterator it(out, error); !error && it != fs::directory_iterator(); it.increment(error))
        ++written;
    ok = ok && written == kPhotos;
    return run;
}

int Rounds(int argc, char** argv) {
    // The first match wins; zero, a negative number or text that is no number ends up as one
    // round.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) return std::max(1, std::atoi(argv[i] + 9));
    return 3;
}

// Takes a copy, so the caller's values keep their round order. An even count yields the upper
// middle value, index 2 of 4; the input must not be empty, which the minimum of one round ensures.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (!EnsurePhotos()) {
        std::fprintf(stderr, "cannot write the photos at %s\n", PhotoFolder().c_str());
        return 1;
    }
    // mkdtemp replaces the X characters in place, so it needs a writable buffer.
    std::string tmpl = (fs::temp_directory_path() / "bench-thumbnails-XXXXXX").string();
    const fs::path scratch = ::mkdtemp(tmpl.data());
    // Removes the scratch folder on the early error returns too.
    struct RemoveAtExit {
        fs::path path;
        ~RemoveAtExit() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } removeAtExit{scratch};

    // Both sides read the files from the page cache.
    for (int i = 0; i < kPhotos; ++i) {
        std::ifstream in(PhotoFolder() / PhotoName(i), std::ios::binary);
        std::vector<char> sink(1 << 20);
        // The last, partial read ends the loop, but its bytes have been fetched by then.
        while (in.read(sink.data(), std::streamsize(sink.size()))) {}
    }
    const int rounds = Rounds(argc, argv);
    std::vector<double> ratios, oursWall, oursCpu, peerWall, peerCpu;
    for (int round = 0; round < rounds; ++round) {
        int made = 0;
        const Run ours = Ours(made);
        // A round with missing thumbnails would look faster than it was, so it ends the benchmark.
        if (made != kPhotos) {
            std::fprintf(stderr, "the loader made %d of %d thumbnails\n", made, kPhotos);
            return 1;
        }
        // A folder per round keeps earlier outputs out of the peer's count.
        const fs::path out = scratch / ("round" + std::to_string(round));
        fs::create_directories(out);
        bool ok = false;
        const Run peer = Peer(out, ok);
        if (!ok) {
            std::fprintf(stderr, "vipsthumbnail failed\n");
            return 1;
        }
        std::printf("round %d: ours %.2f s (cpu %.2f s), vipsthumbnail %.2f s (cpu %.2f s), ratio %.2f\n", round + 1,
                    ours.wall, ours.cpu, peer.wall, peer.cpu, ours.wall / peer.wall);
        std::fflush(stdout);
        ratios.push_back(ours.wall / peer.wall);
        oursWall.push_back(ours.wall);
        oursCpu.push_back(ours.cpu);
        peerWall.push_back(peer.wall);
        peerCpu.push_back(peer.cpu);
    }
    const double ours = Median(oursWall), peer = Median(peerWall);
    std::printf("thumbnails of %d photos of %d x %d into %d x %d: ours %.2f s (%.1f ms a photo, cpu %.2f s), "
                "vipsthumbnail %.2f s (%.1f ms a photo, cpu %.2f s), cpu ratio %.2f\n",
                kPhotos, kWidth, kHeight, kBox, kBox, ours, 1000 * ours / kPhotos, Median(oursCpu), peer,
                1000 * peer / kPhotos, Median(peerCpu), Median(oursCpu) / Median(peerCpu));
    // The goal is judged by the median of the per-round ratios, which can differ from the ratio of
    // the medians: 2, 3, 4 s against 1, 3, 2 s gives 2 rather than 1.5.
    print_ratio_goal("folder thumbnails, 300 JPEGs of 4000 x 3000, one loader thread, against vipsthumbnail "
                     "(VIPS_CONCURRENCY=1)",
                     ours, "vipsthumbnail", peer, "s", kGoal, Median(ratios));
    return 0;
}
