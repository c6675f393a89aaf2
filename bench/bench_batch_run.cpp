// links: lumidrafts_tools vips
// The batch run over generated 12-megapixel JPEGs (100 by default, --photos=N to change it): each
// photo decoded, resized to a long side of 1600 (bicubic), sharpened with preset 3 and saved as a
// JPEG of quality 90, through RunBatchConversion with its progress window on the UI thread;
// beside the same steps through libvips's C API in this process (jpegload, resize with the cubic
// kernel, sharpen with the preset's radius as sigma, jpegsave), each side with its own default
// threading. Then the same run to PNG beside ImageMagick's mogrify, and the frame step on one
// 12-megapixel photo on its own (the peers have no frames).
// The run shows windows: without a display the program starts itself again under xvfb-run.
#include "bench/goals.h"
#include "bench/run_process.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/tone_curve.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/wnd.h"
#include "lumidrafts/tools/batch_output_dlg.h"
#include "lumidrafts/tools/batch_run.h"
#include "lumidrafts/tools/batch_setting.h"
#include "lumidrafts/tools/batch_steps.h"

#include <vips/vips.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kLongSide = 1600;
constexpr int kSharpen = 3;
constexpr int kQuality = 90;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A photo of smooth gradients with a little noise, different for every seed.
BitmapEx MakePhoto(uint32_t seed) {
    BitmapEx b(kWidth, kHeight);
    Gdiplus::BitmapData d;
    Gdiplus::Rect all(0, 0, kWidth, kHeight);
    b.GetGdiplusBitmap(false)->LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &d);
    uint32_t noise = seed * 2654435761u + 1;
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(d.Scan0) + size_t(y) * d.Stride);
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const uint32_t r = ((x * 255) / kWidth + seed * 7 + (noise >> 29)) & 255;
            const uint32_t g = ((y * 255) / kHeight + (noise >> 30)) & 255;
            const uint32_t bl = (((x + y) / 24 + seed) & 255) ^ (noise >> 30);
            row[x] = 0xFF000000u | r << 16 | g << 8 | bl;
        }
    }
    b.GetGdiplusBitmap(false)->UnlockBits(&d);
    return b;
}

// The batch tab as the run needs it: a window, the list and the recipe.
class BenchTab : public CBatchRunHost {
public:
    CWnd* GetBatchWindow() override { return &window; }
    const std::vector<BatchPhotoRecord>& GetBatchPhotos() override { return photos; }
    int GetCurrentPhotoIndex() override { return -1; }
    CBatchSetting& GetBatchSetting() override { return setting; }
    BatchStepCache& GetBatchStepCache() override { return cache; }
    BatchPreviewSources GetPreviewSources() override { return {}; }
    void StopPreview() override {}
    void EnableMainWindow(bool) override {}
    void ReloadPhotoFolder() override {}

    CWnd window;
    std::vector<BatchPhotoRecord> photos;
    CBatchSetting setting;
    BatchStepCache cache;
};

bool VipsConvert(const std::string& in, const std::string& out, double sigma) {
    VipsImage* loaded = nullptr;
    VipsImage* resized = nullptr;
    VipsImage* sharpened = nullptr;
    bool ok = vips_jpegload(in.c_str(), &loaded, nullptr) == 0;
    if (ok) {
        const double scale = double(kLongSide) / std::max(vips_image_get_width(loaded), vips_image_get_height(loaded));
        ok = vips_resize(loaded, &resized, scale, "kernel", VIPS_KERNEL_CUBIC, nullptr) == 0;
    }
    ok = ok && vips_sharpen(resized, &sharpened, "sigma", sigma, nullptr) == 0;
    ok = ok && vips_jpegsave(sharpened, out.c_str(), "Q", kQuality, nullptr) == 0;
    for (VipsImage* image : {loaded, resized, sharpened})
        if (image != nullptr) g_object_unref(image);
    return ok;
}

int Photos(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--photos=", 9) == 0) return std::max(1, std::atoi(argv[i] + 9));
    return 100;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("BATCH_BENCH_UNDER_XVFB") == nullptr) {
        setenv("BATCH_BENCH_UNDER_XVFB", "1", 1);
        std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), argv[0]};
        for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::perror("xvfb-run");
        return 1;
    }
    if (VIPS_INIT(argv[0]) != 0) return 1;
    const int count = Photos(argc, argv);
    std::string tmpl = (fs::temp_directory_path() / "bench-batch-run-XXXXXX").string();
    const fs::path folder = ::mkdtemp(tmpl.data());
    // The generated photos go on every way out, failures included.
    struct RemoveAtExit {
        fs::path path;
        ~RemoveAtExit() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } removeAtExit{folder};
    setenv(kDataFolderEnv, (folder / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);

    // The frame list reads its folder once, on first use.
    const fs::path frames = folder / "frames";
    fs::create_directories(frames);
    {
        BitmapEx image;
        image.CreateAndFill(60, 60, 0xFF806040);
        for (int y = 12; y < 48; ++y)
            for (int x = 12; x < 48; ++x) image.GetGdiplusBitmap()->SetPixel(x, y, Gdiplus::Color(0, 0, 0, 0));
        image.Save((frames / "oak.png").string(), false, 90, nullptr);
        std::ofstream(frames / "oak.lmi") << "version = 1.0\ntitle = Oak\nframe_file = oak.png\nframe_type = opaque\n"
                                             "frame_corner = 12 12 12 12\nframe_blank = 12 12 12 12\n";
    }
    setenv(kFrameFolderEnv, frames.c_str(), 1);

    AfxInitUiThread();
    if (!AfxHasDisplay()) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    InstallFrameworkWindowSystem();
    COptions* options = COptions::GetInstance(true);
    options->batchFolderType = 0;
    options->batchNameType = 0;
    options->batchExtType = 0;
    options->batchJpegQuality = kQuality;
    options->batchExifOn = true;
    options->batchDpiOn = false;
    options->batchFmtimeOn = false;
    AfxSetDialogTestHook(
        [](CDialog& dialog) { return dialog.GetTemplateId() == CBatchOutputDlg::IDD ? IDOK : IDCANCEL; });
    AfxSetMessageBoxTestHook([](const std::string&, UINT) { return IDOK; });

    std::printf("generating %d photos of %d x %d\n", count, kWidth, kHeight);
    std::fflush(stdout);
    BenchTab tab;
    fs::create_directories(folder / "photos");
    for (int i = 0; i < count; ++i) {
        const std::string path = (folder / "photos" / ("photo" + std::to_string(i) + ".jpg")).string();
        if (!MakePhoto(uint32_t(i)).Save(path, false, kQuality, nullptr)) return 1;
        tab.photos.push_back(BatchPhotoRecord{path});
    }
    tab.window.Create("lumidrafts.BatchBench", "batch", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
    tab.setting.resize = kResizeLong;
    tab.setting.longSide = kLongSide;
    tab.setting.interpolation = kBicubic;
    tab.setting.sharpen = kSharpen;

    auto start = Clock::now();
    const BatchRunResult result = RunBatchConversion(tab, false);
    const double ours = Seconds(start);
    if (result.saved != count) {
        std::fprintf(stderr, "the run saved %d of %d photos\n", result.saved, count);
        return 1;
    }

    const double sigma = GetSharpenPresetRadius(kSharpen - 1);
    fs::create_directories(folder / "vips");
    start = Clock::now();
    for (int i = 0; i < count; ++i)
        if (!VipsConvert(tab.photos[size_t(i)].path,
                         (folder / "vips" / ("photo" + std::to_string(i) + ".jpg")).string(), sigma))
            return 1;
    const double peer = Seconds(start);
    std::printf("batch run of %d photos: ours %.2f s (%.0f ms a photo), vips %.2f s (%.0f ms a photo), ratio %.2f\n",
                count, ours, 1000 * ours / count, peer, 1000 * peer / count, ours / peer);

    // The same run to PNG beside ImageMagick's mogrify on the same photos and steps: a cubic
    // resize to the same long side, a sharpen of the same sigma, and PNG at zlib level 6 with
    // adaptive filters (quality 65), as libpng's defaults, which our writer keeps; each with its
    // own default threading.
    options->batchExtType = 2;
    start = Clock::now();
    const BatchRunResult png = RunBatchConversion(tab, false);
    const double oursPng = Seconds(start);
    if (png.saved != count) {
        std::fprintf(stderr, "the run to PNG saved %d of %d photos\n", png.saved, count);
        return 1;
    }
    fs::create_directories(folder / "magick");
    std::vector<std::string> magick{"mogrify",
                                    "-path",
                                    (folder / "magick").string(),
                                    "-filter",
                                    "Catrom",
                                    "-resize",
                                    std::to_string(kLongSide) + "x" + std::to_string(kLongSide),
                                    "-sharpen",
                                    "0x" + std::to_string(sigma),
                                    "-quality",
                                    "65",
                                    "-format",
                                    "png"};
    for (const BatchPhotoRecord& photo : tab.photos) magick.push_back(photo.path);
    start = Clock::now();
    const int magickStatus = RunProcess(magick);
    const double magickPng = Seconds(start);
    if (magickStatus != 0) {
        std::fprintf(stderr, "mogrify failed (%d)\n", magickStatus);
        return 1;
    }
    std::printf("batch run of %d photos to PNG: ours %.2f s, mogrify %.2f s\n", count, oursPng, magickPng);
    print_ratio_goal("batch run to PNG", 1000 * oursPng, "mogrify", 1000 * magickPng, "ms", 1.1);

    // The frame step alone, on one photo, with a frame of 12-pixel borders at 100 %.
    CPhotoFrameList* list = CPhotoFrameList::GetInstance(true);
    const int index = list != nullptr ? list->FindFrame("oak.lmi") : 0;
    CPhotoFrame* frame = index > 0 ? list->GetFrame(index) : nullptr;
    if (frame != nullptr) frame->EnsureLoaded();
    tab.setting.SetFrame(frame);
    if (tab.setting.GetFrame() == nullptr) {
        std::fprintf(stderr, "no frame\n");
        return 1;
    }
    BitmapEx photo = MakePhoto(1);
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        BitmapEx copy = photo;
        start = Clock::now();
        ApplyBatchFrame(tab.setting, copy);
        best = std::min(best, Seconds(start));
    }
    std::printf("frame step on %d x %d: %.0f ms (best of 3)\n", kWidth, kHeight, 1000 * best);

    tab.window.DestroyWindow();
    AfxSetDialogTestHook(nullptr);
    AfxSetMessageBoxTestHook(nullptr);
    vips_shutdown();
    return 0;
}
