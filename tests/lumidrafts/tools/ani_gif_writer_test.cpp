/*
 * Checks the way from a strip of frames to a GIF file on disk, and the settings and frames that
 * feed it. The writer tests turn a list of effects into a plan of images, pass the plan and a
 * render callback to WriteAnimatedGif, and read the file back through giflib, so a decoder apart
 * from the writer judges it. The model and drawing tests use settings that write through to the
 * shared COptions instance, so their fixture saves and restores its fields. The last tests run the
 * strip's own build, including the message box for a large canvas.
 */
#include "lumidrafts/tools/ani_gif_writer.h"

#include "lumidrafts/common/options.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/tools/ani_gif_strip.h"

#include "support/temp_dir.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The settings the model writes through to, put back after each test.
class AniGifModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        options = COptions::GetInstance(true);
        // Copies just the COptionsFields part of the singleton. TearDown assigns through the same
        // base type, so the values come back while the object that other code points to stays the
        // same one.
        saved = *options;
    }
    void TearDown() override { static_cast<COptionsFields&>(*options) = saved; }
    COptions* options = nullptr;
    COptionsFields saved;
};

// Arguments come as red, green, blue, but RGBQUAD is filled blue first, hence the swapped order
// below. A delay of 0 stands for an image without a delay of its own, which lets
// AniGifFrame::SetImage fall back to the settings.
CDibImage Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint32_t delay = 0) {
    CDibImage image;
    image.Create(uint32_t(w), uint32_t(h), 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.SetPixelColor(x, y, RGBQUAD{b, g, r, 0});
    image.SetFrameDelay(delay);
    return image;
}

// What a decoded GIF holds, as giflib reads it.
struct DecodedGif {
    bool ok = false;
    int width = 0, height = 0, images = 0;
    bool globalMap = false;
    int localMaps = 0;
    // Stays -1 when no NETSCAPE2.0 block is found, so a missing loop block can be told from a
    // stored count of 0, which means loop forever.
    int loops = -1;
    std::vector<int> delays, disposals;
};

// Both a failed open and a failed slurp leave ok false, so callers assert ok before they read the
// other fields.
DecodedGif Decode(const std::string& path) {
    DecodedGif out;
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (gif == nullptr) return out;
    if (DGifSlurp(gif) == GIF_OK) {
        out.ok = true;
        out.width = gif->SWidth;
        out.height = gif->SHeight;
        out.images = gif->ImageCount;
        out.globalMap = gif->SColorMap != nullptr;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            if (image.ImageDesc.ColorMap != nullptr) ++out.localMaps;
            GraphicsControlBlock gcb;
            // An image without a graphics control block adds nothing to either list. Comparing the
            // lists with twelve expected entries therefore also proves that all twelve images
            // carry a block.
            if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) {
                out.delays.push_back(gcb.DelayTime);
                out.disposals.push_back(gcb.DisposalMode);
            }
            // giflib keeps the application name and its data as two neighbouring blocks, so the
            // search stops one short of the end to keep e + 1 in range.
            for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
                const ExtensionBlock& block = image.ExtensionBlocks[e];
                if (block.Function == APPLICATION_EXT_FUNC_CODE &&
                    std::string(reinterpret_cast<char*>(block.Bytes), size_t(block.ByteCount)) == "NETSCAPE2.0") {
                    const ExtensionBlock& sub = image.ExtensionBlocks[e + 1];
                    // Byte 0 is the sub-block id, bytes 1 and 2 the loop count with the low byte
                    // first. The shift binds tighter than the or: bytes 1, 44, 1 give 44 | 256 =
                    // 300.
                    if (sub.ByteCount == 3) out.loops = sub.Bytes[1] | sub.Bytes[2] << 8;
                }
            }
        }
    }
    DGifCloseFile(gif, &err);
    return out;
}

// The iteration order of a directory is unspecified, so the result suits comparison with one name
// or with an empty list, not with a longer ordered list.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

// Counts the calls and cancels from the given IsCancelled call on (-1: never).
class ScriptedProgress : public CAniGifBuildProgress {
public:
    explicit ScriptedProgress(int cancelAt) : m_cancelAt(cancelAt) {}
    // With cancelAt 5 the calls 0 to 4 answer false, and call 5 and those after it answer true,
    // because the count keeps rising. For -1 the left side ends the test and nothing is counted.
    bool IsCancelled() override { return m_cancelAt >= 0 && m_asked++ >= m_cancelAt; }
    void Advance() override { ++advanced; }
    void Saving() override { saving = true; }
    int advanced = 0;
    bool saving = false;

private:
    int m_cancelAt;
    int m_asked = 0;
};

// Solid frames of a colour per frame index, a lighter one for transition steps.
bool RenderSolid(int frame, int step, CDibImage& image) {
    // Delays show where an image came from: frame 1 itself has 21, its transition steps have 7.
    // The red byte holds up to frame 4 (240), and the green one reaches 180 at step 90.
    image = Solid(16, 12, uint8_t(60 * frame), uint8_t(step * 2), 200, step != 0 ? 7 : uint32_t(20 + frame));
    return true;
}

TEST(AniGifPlan, EachFrameGivesItselfAndNineTransitionStepsWithAnEffect) {
    struct Case {
        // One effect number per frame. Zero gives one image, any other value here gives ten, so
        // {0, 4, 0} makes 1 + 10 + 1 = 12 and {7, 7} makes 20.
        std::vector<int> effects;
        size_t images;
    } cases[] = {{{}, 0}, {{0}, 1}, {{3}, 10}, {{0, 4, 0}, 12}, {{7, 7}, 20}};
    for (const Case& c : cases) EXPECT_EQ(PlanAniGifOutput(c.effects).size(), c.images);
    // Frame 1 takes places 1 to 10: itself at step 0, then steps 10 to 90 in tens. That pushes
    // frame 2 to place 11.
    const std::vector<AniGifOutputStep> plan = PlanAniGifOutput({0, 4, 0});
    EXPECT_EQ(plan[0].frame, 0);
    EXPECT_EQ(plan[1].frame, 1);
    EXPECT_EQ(plan[1].step, 0);
    EXPECT_EQ(plan[2].step, 10);
    EXPECT_EQ(plan[10].step, 90);
    EXPECT_EQ(plan[11].frame, 2);
    EXPECT_EQ(plan[11].step, 0);
}

TEST(AniGifWriter, WritesEveryPlannedImageWithItsDelayOnOnePalette) {
    support::temp_dir dir;
    const std::string path = dir / "out.gif";
    ScriptedProgress progress(-1);
    std::string error;
    ASSERT_TRUE(WriteAnimatedGif(path, PlanAniGifOutput({0, 4, 0}), RenderSolid, &progress, &error)) << error;
    // The render, palette and mapping passes each advance once per image, so twelve images give 36
    // calls. A progress bar needs this total as its range.
    EXPECT_EQ(progress.advanced, 3 * 12);
    EXPECT_TRUE(progress.saving);
    const DecodedGif gif = Decode(path);
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.width, 16);
    EXPECT_EQ(gif.height, 12);
    EXPECT_EQ(gif.images, 12);
    EXPECT_TRUE(gif.globalMap);
    EXPECT_EQ(gif.localMaps, 0);
    EXPECT_EQ(gif.loops, 0);
    // The delays are those RenderSolid put on the images: 20 for frame 0, 21 for frame 1, nine
    // times 7 for its steps and 22 for frame 2. A lost or reordered image would show here.
    EXPECT_EQ(gif.delays, (std::vector<int>{20, 21, 7, 7, 7, 7, 7, 7, 7, 7, 7, 22}));
    EXPECT_EQ(gif.disposals, std::vector<int>(12, 5));
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"out.gif"}) << "no temporary file left";
}

TEST(AniGifWriter, CancelInAnyPassKeepsTheOldFile) {
    // 12 images: calls 0-11 are the render pass, 12-23 the palette, 24-35 the mapping pass, 36 the
    // last look before saving.
    for (int cancelAt : {0, 5, 12, 20, 24, 35, 36}) {
        SCOPED_TRACE(cancelAt);
        support::temp_dir dir;
        const std::string path = dir / "out.gif";
        support::temp_dir::write(path, "old contents");
        // A new progress object for each case, since its count of questions runs on over calls and
        // would shift the point of cancelling.
        ScriptedProgress progress(cancelAt);
        EXPECT_FALSE(WriteAnimatedGif(path, PlanAniGifOutput({0, 4, 0}), RenderSolid, &progress));
        // Saving is announced after the last cancel question has been answered with no, so even
        // the cancel at call 36 must not reach it.
        EXPECT_FALSE(progress.saving);
        EXPECT_EQ(support::temp_dir::read(path), "old contents");
        EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"out.gif"});
    }
}

TEST(AniGifWriter, AFrameThatFailsToRenderFailsTheBuildAndWritesNothing) {
    support::temp_dir dir;
    const std::string path = dir / "out.gif";
    // Frame 1 reports failure without touching the image. The message counts frames from 1, so
    // index 1 appears as "frame 2".
    auto failSecond = [](int frame, int step, CDibImage& image) {
        return frame != 1 && RenderSolid(frame, step, image);
    };
    // Frame 1 claims success but leaves the image as it was handed in, so the writer has to check
    // the image as well as the return value.
    auto emptySecond = [](int frame, int step, CDibImage& image) {
        return frame == 1 ? true : RenderSolid(frame, step, image);
    };
    std::string error;
    EXPECT_FALSE(WriteAnimatedGif(path, PlanAniGifOutput({0, 0, 0}), failSecond, nullptr, &error));
    EXPECT_EQ(error, "frame 2 could not be drawn");
    EXPECT_FALSE(WriteAnimatedGif(path, PlanAniGifOutput({0, 0, 0}), emptySecond, nullptr));
    EXPECT_FALSE(WriteAnimatedGif(path, {}, RenderSolid, nullptr));
    // Looked at once after all three failed builds, the last of them with an empty plan: neither
    // the target nor a temporary file may remain.
    EXPECT_TRUE(FilesIn(dir.path()).empty());
}

TEST(AniGifWriter, AFolderThatCannotBeWrittenFails) {
    support::temp_dir dir;
    std::string error;
    // The writer does not create the missing parent folder. It fails and fills in an error text,
    // here without a progress object.
    EXPECT_FALSE(WriteAnimatedGif(dir / "missing/out.gif", PlanAniGifOutput({0}), RenderSolid, nullptr, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(AniGifModelTest, SettingsReadAndWriteTheirKeys) {
    options->aniCanvasType = 2;
    options->aniCanvasWidth = 300;
    options->aniCanvasHeight = 200;
    options->aniDelay = 35;
    options->aniStretchType = 1;
    options->aniAlignType = 8;
    options->aniBgColor = RGB(1, 2, 3);
    // The constructor reads the option values, so they have to be set before this line. The
    // setters further down write back to the options at once.
    AniGifSettings settings;
    EXPECT_EQ(settings.canvasType, 2);
    EXPECT_EQ(settings.width, 300);
    EXPECT_EQ(settings.userHeight, 200);
    EXPECT_EQ(settings.delay, 35);
    EXPECT_EQ(settings.stretchType, 1);
    EXPECT_EQ(settings.alignType, 8);
    EXPECT_EQ(settings.bgColor, RGB(1, 2, 3));
    EXPECT_EQ(settings.ratio, 100);
    EXPECT_TRUE(settings.timeIcon.IsValid());

    // A side of 0 is raised to 1, while the valid 50 is stored as given.
    settings.SetUserSize(0, 50);
    EXPECT_EQ(options->aniCanvasWidth, 1);
    EXPECT_EQ(options->aniCanvasHeight, 50);
    settings.SetCanvasSize(640, 480);
    EXPECT_EQ(options->aniCanvasWidth, 1) << "the computed size is not kept";
    settings.SetDelay(12);
    settings.SetBgColor(RGB(9, 8, 7));
    settings.SetCanvasType(AniGifSettings::kUser);
    EXPECT_EQ(options->aniDelay, 12);
    EXPECT_EQ(options->aniBgColor, RGB(9, 8, 7));
    EXPECT_EQ(options->aniCanvasType, 3);
}

TEST_F(AniGifModelTest, TheRatioScalesComputedCanvasSizesOnly) {
    AniGifSettings settings;
    settings.SetCanvasType(AniGifSettings::kFirst);
    settings.SetCanvasSize(200, 101);
    // Half of 200 x 101 is 100 x 50.5, and the odd side rounds up to 51.
    settings.SetRatio(50);
    EXPECT_EQ(settings.GetWidth(), 100);
    EXPECT_EQ(settings.GetHeight(), 51);
    settings.SetRatio(0);
    EXPECT_EQ(settings.GetWidth(), 1) << "never below one pixel";
    // The ratio is still 50 when the canvas type changes to the user's size, so 120 x 80 coming
    // back unhalved shows that the ratio is left out there.
    settings.SetRatio(50);
    settings.SetCanvasType(AniGifSettings::kUser);
    settings.SetUserSize(120, 80);
    EXPECT_EQ(settings.GetWidth(), 120);
    EXPECT_EQ(settings.GetHeight(), 80);
}

TEST_F(AniGifModelTest, TakingAnImageLimitsItsSideAndSetsItsDelay) {
    struct Case {
        int w, h;
        // With keep false the longer side is limited to 800 and the other follows in proportion:
        // 300 x 1200 shrinks by 2/3 to 200 x 800. With keep true, 1000 x 500 stays. An own delay
        // other than 0 wins over the 50 from the settings.
        bool keep;
        uint32_t ownDelay;
        int wantW, wantH, wantDelay;
    } cases[] = {
        {1000, 500, false, 0, 800, 400, 50}, {1000, 500, true, 0, 1000, 500, 50}, {900, 900, false, 12, 800, 800, 12},
        {300, 1200, false, 0, 200, 800, 50}, {640, 480, false, 7, 640, 480, 7},
    };
    options->aniDelay = 50;
    AniGifSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w * 10000 + c.h);
        AniGifFrame frame(&settings);
        CDibImage image = Solid(c.w, c.h, 10, 20, 30, c.ownDelay);
        ASSERT_TRUE(frame.SetImage(image, "/p/a.png", c.keep));
        // SetImage empties its argument on success, so a caller has to read what it needs from the
        // image beforehand.
        EXPECT_FALSE(image.IsValid()) << "taken over";
        EXPECT_EQ(int(frame.image.GetWidth()), c.wantW);
        EXPECT_EQ(int(frame.image.GetHeight()), c.wantH);
        EXPECT_EQ(frame.delay, c.wantDelay);
        EXPECT_EQ(frame.path, "/p/a.png");
    }
    // A frame without settings has no stored delay to fall back on and uses 200.
    AniGifFrame orphan(nullptr);
    CDibImage image = Solid(4, 4, 0, 0, 0);
    ASSERT_TRUE(orphan.SetImage(image, "", false));
    EXPECT_EQ(orphan.delay, 200);
    CDibImage empty;
    EXPECT_FALSE(orphan.SetImage(empty, "", false));
}

// Frames of two colours on a 40 x 20 canvas, drawn stretched so that every pixel shows a frame.
class AniGifDrawTest : public AniGifModelTest {
protected:
    void SetUp() override {
        AniGifModelTest::SetUp();
        strip = std::make_unique<CAniGifCtrl>();
        std::vector<CDibImage> images;
        images.push_back(Solid(40, 20, 255, 0, 0));
        images.push_back(Solid(40, 20, 0, 0, 255));
        ASSERT_TRUE(strip->AddImages(images, {"a", "b"}, true));
        strip->GetSettings().SetStretchType(AniGifSettings::kStretch);
        // Green occurs in neither frame, so a pixel that no frame covers stands out as background.
        strip->GetSettings().SetBgColor(RGB(0, 255, 0));
    }
    void TearDown() override {
        // The strip goes first, so nothing it does to the options can come after they are
        // restored.
        strip.reset();
        AniGifModelTest::TearDown();
    }
    // The rendered output image's colour at (x, y) as 0xRRGGBB.
    uint32_t At(int effect, int step, int x, int y) {
        // The effect stays on frame 0 after the call. Each call sets it anew, so the order of the
        // cases does not matter. Frame 1 is the one the transition leads to.
        strip->GetFrame(0)->effect = effect;
        CDibImage image;
        EXPECT_TRUE(strip->RenderOutputFrame(0, step, image));
        const RGBQUAD c = image.GetPixelColor(x, y);
        return uint32_t(c.rgbRed) << 16 | uint32_t(c.rgbGreen) << 8 | c.rgbBlue;
    }
    std::unique_ptr<CAniGifCtrl> strip;
};

// Allows a difference of 3 in each colour byte, for rounding in stretching and blending. The bytes
// are compared one by one, so an error in blue cannot hide behind a carry into green.
bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3) return false;
    return true;
}

TEST_F(AniGifDrawTest, TransitionStepsPlaceAndFadeTheTwoFrames) {
    const uint32_t red = 0xFF0000, blue = 0x0000FF;
    struct Case {
        // A slide moves by step percent of the 40 x 20 canvas. Left at 30 uncovers 12 columns, so
        // blue starts at x = 28: x = 35 is blue and x = 20 still red. A colour effect covers the
        // current frame up to step 50 and uncovers the next one after it. Black at step 20 has
        // opacity 102, which leaves 255 - 102 = 153 = 0x99 of red.
        int effect, step, x, y;
        uint32_t want;
    } cases[] = {
        {kAniGifEffectNone, 50, 20, 10, red},
        {kAniGifEffectRight, 0, 5, 10, red},
        {kAniGifEffectRight, 50, 5, 10, blue},  // the next frame comes in from the left
        {kAniGifEffectRight, 50, 35, 10, red},  // while the current one slides out to the right
        {kAniGifEffectLeft, 30, 35, 10, blue},  // 30 % from the right edge
        {kAniGifEffectLeft, 30, 20, 10, red},
        {kAniGifEffectUp, 50, 20, 15, blue},
        {kAniGifEffectDown, 50, 20, 15, red},
        {kAniGifEffectBlack, 50, 20, 10, 0x000000},  // fully covered
        {kAniGifEffectWhite, 50, 20, 10, 0xFFFFFF},
        {kAniGifEffectBgColor, 50, 20, 10, 0x00FF00},
        // Step 60: the next frame under black at opacity MulDiv(80, 255, 100) = 204.
        {kAniGifEffectBlack, 60, 20, 10, 0x000033},
        {kAniGifEffectBlack, 20, 20, 10, 0x990000},
    };
    for (const Case& c : cases) {
        const uint32_t got = At(c.effect, c.step, c.x, c.y);
        EXPECT_TRUE(Near(got, c.want)) << "effect " << c.effect << " step " << c.step << " at " << c.x << ": "
                                       << std::hex << got;
    }
}

TEST_F(AniGifDrawTest, ImagesFitTheCanvasByTheStretchRule) {
    // A 20 x 20 photo on the 40 x 20 canvas of the first frame, aligned left.
    std::vector<CDibImage> images;
    images.push_back(Solid(20, 20, 255, 255, 0));
    strip->SetSelection({});
    ASSERT_TRUE(strip->AddImages(images, {"c"}, true));
    strip->GetSettings().SetAlignType(3);
    struct Case {
        // At its own size the photo fills columns 0 to 19, so x = 35 shows background. To cover
        // the canvas it doubles to 40 x 40 and x = 35 lies inside it.
        int stretch, x;
        uint32_t want;
    } cases[] = {
        {AniGifSettings::kStretch, 35, 0xFFFF00},
        {AniGifSettings::kImageFull, 5, 0xFFFF00},
        {AniGifSettings::kImageFull, 35, 0x00FF00},  // background right of it
        {AniGifSettings::kPaperFull, 35, 0xFFFF00},  // covers the canvas
    };
    for (const Case& c : cases) {
        strip->GetSettings().SetStretchType(c.stretch);
        CDibImage image;
        ASSERT_TRUE(strip->RenderOutputFrame(2, 0, image));
        EXPECT_EQ(image.GetWidth(), 40u);
        const RGBQUAD p = image.GetPixelColor(c.x, 10);
        EXPECT_TRUE(Near(uint32_t(p.rgbRed) << 16 | uint32_t(p.rgbGreen) << 8 | p.rgbBlue, c.want))
            << "stretch " << c.stretch;
    }
}

TEST_F(AniGifDrawTest, ATurnedFrameIsDrawnTurnedAtOnce) {
    // Left half red, right half blue on a square: after a right turn the top half is red.
    CDibImage halves = Solid(20, 20, 255, 0, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x) halves.SetPixelColor(x, y, RGBQUAD{255, 0, 0, 0});
    strip->ClearAll(true);
    std::vector<CDibImage> images;
    images.push_back(std::move(halves));
    ASSERT_TRUE(strip->AddImages(images, {""}, true));
    // This call also draws the frame before the turn. The picture is square, so its draw size is
    // the same afterwards, and a cached drawing matched by size alone would still give blue.
    EXPECT_TRUE(Near(At(0, 0, 15, 5), 0x0000FF));
    strip->SetSelection({0});
    strip->RotateSelectedRight();
    EXPECT_TRUE(Near(At(0, 0, 15, 5), 0xFF0000)) << "the cache of the old draw size is not reused";
}

// The strip's own build: real rendering, the progress window, the file.
class AniGifBuildWindowTest : public DialogWindowTest {};

TEST_F(AniGifBuildWindowTest, ThreeFramesWithEffectsNoneRightNoneGiveTwelveImages) {
    support::temp_dir dir;
    CAniGifCtrl strip;
    std::vector<CDibImage> images;
    images.push_back(Solid(60, 40, 255, 0, 0, 30));
    images.push_back(Solid(60, 40, 0, 255, 0, 40));
    images.push_back(Solid(60, 40, 0, 0, 255));
    ASSERT_TRUE(strip.AddImages(images, {"", "", ""}, true));
    strip.SetCanvasType(AniGifSettings::kFirst);
    strip.GetFrame(1)->effect = kAniGifEffectRight;
    const std::string path = dir / "anim.gif";
    ASSERT_TRUE(strip.ConfirmLargeCanvas());
    ASSERT_TRUE(strip.BuildAnimatedGif(path));
    const DecodedGif gif = Decode(path);
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.width, 60);
    EXPECT_EQ(gif.height, 40);
    EXPECT_EQ(gif.images, 12);
    // The third image came without a delay and takes the one from the options. The nine steps have
    // 7 here too, set by the strip's own rendering.
    EXPECT_EQ(gif.delays, (std::vector<int>{30, 40, 7, 7, 7, 7, 7, 7, 7, 7, 7, options->aniDelay}));
    EXPECT_EQ(gif.disposals, std::vector<int>(12, 5));
    EXPECT_EQ(gif.loops, 0);
    EXPECT_TRUE(gif.globalMap);
    EXPECT_EQ(gif.localMaps, 0);
    EXPECT_TRUE(messages.empty());

    CAniGifCtrl empty;
    EXPECT_FALSE(empty.BuildAnimatedGif(dir / "none.gif"));
    EXPECT_FALSE(fs::exists(dir / "none.gif"));
}

TEST_F(AniGifBuildWindowTest, ALargeCanvasIsBuiltOnlyAfterYes) {
    CAniGifCtrl strip;
    strip.GetSettings().SetCanvasType(AniGifSettings::kUser);
    strip.GetSettings().SetUserSize(640, 480);
    EXPECT_TRUE(strip.ConfirmLargeCanvas());
    EXPECT_TRUE(messages.empty());
    // 640 x 480 passes without a question, and one more column brings it up. The question returns
    // on each call, as the three messages show, and an answer other than yes means no.
    strip.GetSettings().SetUserSize(641, 480);
    for (int answer : {IDYES, IDNO, IDCANCEL}) {
        messageAnswer = answer;
        EXPECT_EQ(strip.ConfirmLargeCanvas(), answer == IDYES);
    }
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("(641 x 480)"), std::string::npos) << messages[0];
}

}  // namespace
