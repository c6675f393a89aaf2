/*
 * Runs the photo canvas's operations and compares the result with the same effects applied to a
 * plain image, mostly through image hashes. The fixtures give each test a canvas with a known
 * pattern photo, and the table tests call SetUp again so that every case starts from a fresh one.
 * An operation that takes effect replaces the photo, records one history step with its code and
 * parameters, and shifts objects where the photo's corner moves. Undo and redo must then reproduce
 * photo, objects and frame. The last tests do the same with a frame around the photo, whose
 * margins count in sizes and offsets.
 */
#include "canvas_fixture.h"
#include "frame_fixture.h"

#include "lumidrafts/canvas/vignetting.h"
#include "lumidrafts/common/string_format.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The tool settings the operations read, set directly (the tool setters are the tools' own).
class OpsCanvas : public TestCanvas {
public:
    using TestCanvas::TestCanvas;
    // Sets the level that ApplyMosaic reads. It appears in the recorded parameters right after the
    // rectangle.
    void SetMosaicLevelDirect(int level) { m_rectParam3 = level; }
};

// SetUp is also called from inside the table tests. It builds a new canvas, so history, region,
// zoom and level all start over, and pointers to objects of the old canvas must not be used
// afterwards.
class PhotoOperations : public ::testing::Test {
protected:
    void SetUp() override { Load(PatternPhoto(40, 30)); }
    void Load(const BitmapEx& image) {
        canvas = std::make_unique<OpsCanvas>(800, 600);
        // LoadImage gets a copy, so the caller's image stays unchanged whatever the canvas does
        // with its argument.
        BitmapEx copy = image;
        canvas->LoadImage(copy);
    }
    uint64_t PhotoHash() const { return ImageHash(canvas->GetPhoto()); }
    std::unique_ptr<OpsCanvas> canvas;
};

// Each step's photo rebuilt from scratch with the same effect calls, against what undo and redo
// give: turns and mirrors keep full copies, the region steps are replayed from their parameters.
TEST_F(PhotoOperations, UndoAndRedoGivePhotosEqualToOnesRebuiltFromScratch) {
    BitmapEx expected = canvas->GetPhoto();
    // Entry 0 is the loaded photo and entry i the photo after step i, so the loops below can use
    // the step number as the index.
    std::vector<uint64_t> hashes{ImageHash(expected)};
    // Runs the operation on the canvas and the matching effect on the plain image. A failed ASSERT
    // in here leaves only the lambda and not the test, so later steps still run.
    auto step = [&](const std::function<void()>& operation, const std::function<void(BitmapEx&)>& scratch) {
        operation();
        scratch(expected);
        hashes.push_back(ImageHash(expected));
        ASSERT_EQ(PhotoHash(), hashes.back()) << "step " << hashes.size() - 1;
        // Neighbouring hashes must differ. Otherwise an undo that did nothing would pass the
        // comparison below.
        ASSERT_NE(hashes.back(), hashes[hashes.size() - 2]) << "step " << hashes.size() - 1 << " changed nothing";
    };
    // From here on the photo is 30 x 40, as the turn swaps its sides. The regions used further
    // down refer to that size.
    step([&] { canvas->ApplySimpleOperation(3); }, [](BitmapEx& p) { p.RotateLeft(); });
    step([&] { canvas->ApplySimpleOperation(5); }, [](BitmapEx& p) { p.Mirror(); });
    // A red patch for the red-eye tool to find.
    step(
        [&] {
            BitmapEx red = canvas->GetPhoto();
            Gdiplus::Graphics graphics(red.GetGdiplusBitmap(true));
            Gdiplus::SolidBrush brush{Gdiplus::Color(0xFFE01010)};
            graphics.FillRectangle(&brush, 5, 5, 8, 8);
            canvas->ApplyEffectResult(red);
        },
        [](BitmapEx& p) {
            Gdiplus::Graphics graphics(p.GetGdiplusBitmap(true));
            Gdiplus::SolidBrush brush{Gdiplus::Color(0xFFE01010)};
            graphics.FillRectangle(&brush, 5, 5, 8, 8);
        });
    step(
        [&] {
            // The region is put in order before use, giving 3 to 14 on both axes. That encloses
            // the red patch, which covers 5 to 13.
            canvas->SetRegionRect(CRect(14, 14, 3, 3));  // corners in any order
            canvas->RemoveRedEye();
        },
        [](BitmapEx& p) {
            p.SetArea(RECT{3, 3, 14, 14});
            p.RemoveRedEye(50);
            p.ClearArea();
        });
    // The recorded corners are the ordered ones, so a replay does not depend on the direction in
    // which the region was drawn.
    EXPECT_EQ(canvas->GetState().opParams, "3 3 14 14");
    // A region operation uses up its region, so calling it again needs a new one.
    EXPECT_TRUE(canvas->GetRegionRect().IsRectEmpty());
    step(
        [&] {
            canvas->SetRegionRect(CRect(0, 0, 30, 20));
            canvas->ApplyMosaic();  // level 1 at zoom 1: blocks of 20
        },
        [](BitmapEx& p) {
            p.SetArea(RECT{0, 0, 30, 20});
            p.Mosaic(20, 20);
            p.ClearArea();
        });
    // The rectangle is followed by the level and then the block size.
    EXPECT_EQ(canvas->GetState().opParams, "0 0 30 20 1 20");
    step([&] { canvas->ApplyEmboss(2, nullptr); }, [](BitmapEx& p) { p.Emboss(2); });

    // Six steps give seven hashes, so the last index is 6 and the undo loop runs from 5 down to 0,
    // the loaded photo.
    const int last = int(hashes.size()) - 1;
    for (int i = last - 1; i >= 0; --i) {
        canvas->Undo();
        EXPECT_EQ(PhotoHash(), hashes[i]) << "undo to " << i;
    }
    // Loading the photo is not a step that can be undone.
    EXPECT_FALSE(canvas->CanUndo());
    for (int i = 1; i <= last; ++i) {
        canvas->Redo();
        EXPECT_EQ(PhotoHash(), hashes[i]) << "redo to " << i;
    }
    EXPECT_FALSE(canvas->CanRedo());
}

// Operations that would change nothing are refused before recording: the history, the redo
// tail, the photo and the revision stay.
TEST_F(PhotoOperations, RefusedOperationsKeepTheRedoTail) {
    const struct {
        const char* name;
        std::function<void(OpsCanvas&)> run;
    } cases[] = {
        {"empty effect result", [](OpsCanvas& c) { c.ApplyEffectResult(BitmapEx()); }},
        {"empty curves result", [](OpsCanvas& c) { c.ApplyCurvesResult(BitmapEx()); }},
        {"empty gradient result", [](OpsCanvas& c) { c.ApplyGradientResult(BitmapEx()); }},
        {"straighten past 15", [](OpsCanvas& c) { c.Straighten(15.5f); }},
        {"straighten past -15", [](OpsCanvas& c) { c.Straighten(-20.0f); }},
        {"mosaic mode 4",
         [](OpsCanvas& c) {
             // The region here is valid, so the refusal comes from the level alone. The levels 0
             // to 3 are accepted.
             c.SetMosaicLevelDirect(4);
             c.SetRegionRect(CRect(0, 0, 10, 10));
             c.ApplyMosaic();
         }},
        {"mosaic outside the photo",
         [](OpsCanvas& c) {
             // The region does not meet the 40 x 30 photo, so nothing is left of it to work on.
             c.SetRegionRect(CRect(100, 100, 120, 120));
             c.ApplyMosaic();
         }},
        {"red eye without a region", [](OpsCanvas& c) { c.RemoveRedEye(); }},
        {"crop without a region", [](OpsCanvas& c) { c.Crop(); }},
        {"texture that does not decode",
         [](OpsCanvas& c) { c.ApplyTexture("/nonexistent/texture.png", 100, nullptr); }},
        {"resize to the own size", [](OpsCanvas& c) { c.ResizeTo(40, 30, false); }},
        {"resize to the own width", [](OpsCanvas& c) { c.ResizeToWidth(40, false); }},
        {"resize to the own height", [](OpsCanvas& c) { c.ResizeToHeight(30, true); }},
        {"negative margins", [](OpsCanvas& c) { c.ApplyMargin(CRect(-5, 0, 0, 0), 0, 0xFFFFFFFF, 0, 0, nullptr); }},
        {"merge frame without a frame", [](OpsCanvas& c) { c.MergeFrame(); }},
        {"merge objects without objects", [](OpsCanvas& c) { c.MergeObjects(true, 0xFFFFFFFF); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // A turn that is undone leaves one step to redo. Recording anything new would drop it,
        // which makes it a sensitive sign that an operation was not refused.
        canvas->ApplySimpleOperation(3);
        canvas->Undo();
        ASSERT_TRUE(canvas->CanRedo());
        const int count = canvas->GetHistory().GetCount();
        // The revision is compared besides the hash, since a photo replaced by an equal one would
        // keep the hash.
        const int revision = canvas->GetState().revision;
        const uint64_t hash = PhotoHash();
        c.run(*canvas);
        EXPECT_EQ(canvas->GetHistory().GetCount(), count);
        EXPECT_TRUE(canvas->CanRedo());
        EXPECT_EQ(canvas->GetState().revision, revision);
        EXPECT_EQ(PhotoHash(), hash);
        // Redoing the turn proves that the waiting step is still usable, not just reported: 40 x
        // 30 becomes 30 x 40.
        canvas->Redo();
        EXPECT_EQ(canvas->GetPhotoSize(), CSize(30, 40));  // the turn is still there to redo
    }
}

// Without a photo nothing is recorded, whatever the operation.
TEST_F(PhotoOperations, WithoutAPhotoNothingHappens) {
    OpsCanvas empty;
    // A usable image, so that the missing photo is the only reason to refuse it.
    BitmapEx result = PatternPhoto(8, 8);
    empty.ApplyEffectResult(result);
    empty.ApplyEmboss(2, &result);
    empty.ApplyGrayScale(10, 10);
    empty.RotateFree(10, 0, false);
    empty.ResizeTo(10, 10, false);
    EXPECT_FALSE(empty.HasPhoto());
    EXPECT_EQ(empty.GetHistory().GetCount(), 0);
}

// A pass-through operation takes a usable finished image as it is and runs its own effect
// otherwise (the filter dialogs hand an empty one).
TEST_F(PhotoOperations, PassThroughTakesAFinishedImageElseRunsItsEffect) {
    // The plain image gets the effect alongside the canvas. The second emboss works on the first
    // one's result in both places.
    BitmapEx embossed = canvas->GetPhoto();
    embossed.Emboss(4);
    canvas->ApplyEmboss(4, nullptr);
    EXPECT_EQ(PhotoHash(), ImageHash(embossed));
    // An empty image must be treated like a null pointer: the effect runs and the photo is not
    // replaced by nothing.
    BitmapEx empty;
    canvas->ApplyEmboss(4, &empty);
    embossed.Emboss(4);
    EXPECT_EQ(PhotoHash(), ImageHash(embossed));
    EXPECT_EQ(canvas->GetState().opCode, 32);

    const BitmapEx finished = PatternPhoto(50, 20);  // another size: the layout follows it
    // The sharpening values are recorded but not applied again, as the given image already is the
    // result. The hash would differ if the effect ran on top of it.
    canvas->ApplySharpen(1.0f, 50.0f, &finished);
    EXPECT_EQ(PhotoHash(), ImageHash(finished));
    EXPECT_EQ(canvas->GetState().opCode, 29);
    canvas->Undo();
    EXPECT_EQ(PhotoHash(), ImageHash(embossed));
    EXPECT_EQ(canvas->GetPhotoSize(), CSize(40, 30));
}

// Codes and effects where the canvas's names and the effects' differ (42 is auto level, 43 auto
// contrast; 11 the grey curve preset; 14 the three-level smoothing; 17 the luminance threshold).
TEST_F(PhotoOperations, OperationsRecordTheirCodeAndRunTheirEffect) {
    // The scratch function names the effect that really has to run for the code. Where an
    // operation does two things, as with code 9, the order counts: grey first, then brightness and
    // contrast.
    const struct {
        int code;
        std::function<void(OpsCanvas&)> run;
        std::function<void(BitmapEx&)> scratch;
    } cases[] = {
        {9, [](OpsCanvas& c) { c.ApplyGrayScale(10, 20); },
         [](BitmapEx& p) {
             p.GrayScale();
             p.BrightnessContrast(10, 20);
         }},
        {10, [](OpsCanvas& c) { c.ApplySepia(0, 0); }, [](BitmapEx& p) { p.Sepia(); }},
        {11, [](OpsCanvas& c) { c.ApplyBandicoot(); }, [](BitmapEx& p) { p.GrayScaleWithDefaultCurve(); }},
        {14, [](OpsCanvas& c) { c.ApplyNoiseReduction(2, nullptr); }, [](BitmapEx& p) { p.Blur(2); }},
        {17, [](OpsCanvas& c) { c.ApplyThreshold(100, 0xFF102030, nullptr); },
         [](BitmapEx& p) { p.TiltShift(100, 0xFF102030); }},
        {38, [](OpsCanvas& c) { c.ApplyGlassTile(1, 5, nullptr); }, [](BitmapEx& p) { p.GlassTile(true, 5); }},
        {42, [](OpsCanvas& c) { c.ApplyAutoLevel(0.5f); }, [](BitmapEx& p) { p.AutoLevel(0.5f); }},
        {43, [](OpsCanvas& c) { c.ApplyAutoContrast(0.5f); }, [](BitmapEx& p) { p.AutoContrast(0.5f); }},
        {44, [](OpsCanvas& c) { c.ApplyVignettingPreset(2); }, [](BitmapEx& p) { ApplyVignetting(p, 2, 100, false); }},
        {59, [](OpsCanvas& c) { c.ApplyMotionBlur(6, 1, nullptr); }, [](BitmapEx& p) { p.MotionBlur(6, true); }},
        {63, [](OpsCanvas& c) { c.ApplyBox(1, 0); }, [](BitmapEx& p) { p.MakeBox(true, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        SetUp();
        BitmapEx expected = canvas->GetPhoto();
        const uint64_t original = ImageHash(expected);
        // The expected image is made from a copy taken before the canvas runs, so the two results
        // come about independently.
        c.scratch(expected);
        c.run(*canvas);
        EXPECT_EQ(canvas->GetState().opCode, c.code);
        EXPECT_EQ(PhotoHash(), ImageHash(expected));
        // Without this a case whose effect leaves the pattern unchanged would pass with the wrong
        // effect, too.
        EXPECT_NE(PhotoHash(), original);
    }
}

// The texture is read from its file, embossed and blended on, repeated over the photo.
TEST_F(PhotoOperations, TextureIsEmbossedAndBlendedFromItsFile) {
    // The folder object must live until ApplyTexture has read the file.
    support::temp_dir dir;
    const std::string path = dir / "texture.png";
    ASSERT_TRUE(PatternPhoto(7, 5).Save(path, false, 90, nullptr));
    BitmapEx expected = canvas->GetPhoto();
    BitmapEx texture;
    // The texture is read back from the file instead of reusing the pattern in memory, so both
    // sides start from the same decoded pixels.
    ASSERT_TRUE(texture.LoadFile(path));
    // The conversion comes before the emboss, so that the effect and the blend work on 32-bit
    // pixels whatever format the file decoded to.
    texture.EnsureArgb32();
    texture.Emboss(3);
    expected.BlendImage(texture, 18, 100);
    canvas->ApplyTexture(path, 100, nullptr);
    EXPECT_EQ(canvas->GetState().opCode, 25);
    EXPECT_EQ(PhotoHash(), ImageHash(expected));
}

// Adjustments whose values change nothing still record their step and leave the photo alone.
TEST_F(PhotoOperations, NeutralAdjustmentsRecordAndChangeNothing) {
    const uint64_t before = PhotoHash();
    canvas->ApplyBrightness(1.0, 1.0, 0, 0, 0, 0, 0, nullptr);
    canvas->ApplyHsl(0, 0, 0, nullptr);
    canvas->ApplyRgb(0, 0, 0, nullptr);
    // Three calls, three steps: unlike a resize to the same size, neutral values are not refused.
    // Code 71 belongs to the last call.
    EXPECT_EQ(canvas->GetHistory().GetCount(), 3);
    EXPECT_EQ(canvas->GetState().opCode, 71);
    EXPECT_EQ(PhotoHash(), before);
    // Brightness runs its effects in order, each only when it changes something.
    BitmapEx expected = canvas->GetPhoto();
    // Gamma comes before brightness. Rounding to whole pixel values makes the order visible in the
    // hash.
    expected.Gamma(1.5f);
    expected.BrightnessContrast(10, 0);
    canvas->ApplyBrightness(1.0, 1.5, 10, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(PhotoHash(), ImageHash(expected));
}

// Each mode has its own block size at zoom 1, which is divided by the zoom with the fraction
// dropped, so blocks look alike on screen. Mode 1 has 20, and 20 / 0.75 = 26.67 gives 26. Mode 2
// has 40, giving 80 at zoom 0.5 and 26 at 1.5. The size does not fall below 3, as mode 0 shows at
// zoom 10.
TEST_F(PhotoOperations, MosaicBlockSizeFollowsTheZoom) {
    const struct {
        int mode;
        float zoom;
        int size;
    } cases[] = {
        {0, 10.0f, 3}, {2, 0.5f, 80}, {1, 1.0f, 20}, {0, 3.0f, 3}, {1, 0.75f, 26}, {3, 2.0f, 8}, {2, 1.5f, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " zoom " << c.zoom);
        SetUp();
        // The zoom has to be set before the operation, which works out the block size from it when
        // it runs.
        canvas->SetZoomDirect(c.zoom);
        EXPECT_EQ(canvas->GetMosaicBlockSize(c.mode), c.size);
        canvas->SetMosaicLevelDirect(c.mode);
        canvas->SetRegionRect(CRect(2, 2, 38, 28));
        canvas->ApplyMosaic();
        EXPECT_EQ(canvas->GetState().opCode, 79);
        // The size is recorded next to the mode.
        EXPECT_EQ(canvas->GetState().opParams, "2 2 38 28 " + std::to_string(c.mode) + " " + std::to_string(c.size));
    }
}

// Crop and margins move every object with the photo, once, and undo moves them back.
TEST_F(PhotoOperations, CropAndMarginsShiftTheObjects) {
    Load(PatternPhoto(500, 400));
    auto* a = new TestBoxObj(CRect(150, 100, 200, 150));
    auto* b = new TestBoxObj(CRect(0, 0, 10, 10));
    // The objects are added through the history, as a user's would be, so that undoing later steps
    // leaves them listed.
    canvas->RecordObjectAdd(a);
    canvas->RecordObjectAdd(b);

    canvas->SetRegionRect(CRect(100, 50, 400, 300));
    canvas->Crop();
    EXPECT_EQ(canvas->GetPhotoSize(), CSize(300, 250));
    // The crop's corner (100, 50) becomes the new origin and is subtracted from every object.
    EXPECT_EQ(a->GetRect(), CRect(50, 50, 100, 100));
    // An object outside the cropped area is kept, with negative coordinates, so undo only has to
    // shift it back.
    EXPECT_EQ(b->GetRect(), CRect(-100, -50, -90, -40));
    EXPECT_EQ(canvas->GetState().opParams, "100 50 400 300");
    EXPECT_TRUE(canvas->GetRegionRect().IsRectEmpty());

    // The rectangle holds the four widths left, top, right and bottom, not an area: 300 + 20 + 20
    // is 340 and 250 + 10 + 10 is 270. Objects move by the left and top widths.
    canvas->ApplyMargin(CRect(20, 10, 20, 10), 0, 0xFFFFFFFF, 0, Gdiplus::ARGB(-1), nullptr);
    EXPECT_EQ(canvas->GetPhotoSize(), CSize(340, 270));
    EXPECT_EQ(a->GetRect(), CRect(70, 60, 120, 110));
    EXPECT_EQ(canvas->GetPhoto().GetPixelArgb(5, 5), 0xFFFFFFFFu);

    canvas->Undo();
    EXPECT_EQ(canvas->GetPhotoSize(), CSize(300, 250));
    EXPECT_EQ(a->GetRect(), CRect(50, 50, 100, 100));
    canvas->Undo();
    EXPECT_EQ(canvas->GetPhotoSize(), CSize(500, 400));
    EXPECT_EQ(a->GetRect(), CRect(150, 100, 200, 150));
    // Two redos must shift the objects by each step exactly once: 150 - 100 + 20 gives 70 and 100
    // - 50 + 10 gives 60.
    canvas->Redo();
    canvas->Redo();
    EXPECT_EQ(canvas->GetPhotoSize(), CSize(340, 270));
    EXPECT_EQ(a->GetRect(), CRect(70, 60, 120, 110));
}

// The side not given follows the photo's proportions: width 20 gives 30 * 20 / 40 = 15. A width of
// 0 is raised to 1, and the height does not drop below 1 either. MulDiv rounds to the nearest
// number, so height 7 gives width 9. ResizeTo takes both sides as they are.
TEST_F(PhotoOperations, ResizeKeepsTheAspectAndSkipsNoOps) {
    const struct {
        const char* name;
        std::function<void(OpsCanvas&)> run;
        CSize size;
    } cases[] = {
        {"to width 0", [](OpsCanvas& c) { c.ResizeToWidth(0, false); }, CSize(1, 1)},
        {"to width 20", [](OpsCanvas& c) { c.ResizeToWidth(20, false); }, CSize(20, 15)},
        {"to height 7", [](OpsCanvas& c) { c.ResizeToHeight(7, true); }, CSize(MulDiv(40, 7, 30), 7)},
        {"longer side of a landscape", [](OpsCanvas& c) { c.ResizeLongerSide(80, false); }, CSize(80, 60)},
        {"given size", [](OpsCanvas& c) { c.ResizeTo(13, 17, false); }, CSize(13, 17)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.run(*canvas);
        EXPECT_EQ(canvas->GetPhotoSize(), c.size);
        EXPECT_EQ(canvas->GetState().opCode, 83);
        EXPECT_EQ(canvas->GetHistory().GetCount(), 1);
    }
    // A portrait photo goes by its height.
    Load(PatternPhoto(30, 60));
    // The height of 60 is the longer side and becomes 30, which halves the width to 15.
    canvas->ResizeLongerSide(30, false);
    EXPECT_EQ(canvas->GetPhotoSize(), CSize(15, 30));
}

// Straighten and free rotation: a straightened photo keeps its size, a free turn grows it with
// corners in the top-left pixel's colour.
TEST_F(PhotoOperations, RotationsRecordCode76) {
    canvas->Straighten(5.0f);
    EXPECT_EQ(canvas->GetState().opCode, 76);
    EXPECT_EQ(canvas->GetPhotoSize(), CSize(40, 30));

    SetUp();
    // Read before the turn, because afterwards that pixel belongs to the filled corner.
    const uint32_t topLeft = canvas->GetPhoto().GetPixelArgb(0, 0);
    canvas->RotateFree(30.0f, 0, false);
    EXPECT_EQ(canvas->GetState().opCode, 76);
    // The turned photo needs about 40 * cos 30 + 30 * sin 30, close to 50 pixels in width.
    EXPECT_GT(canvas->GetPhotoSize().cx, 40);
    // The mask leaves the alpha byte out, so only the colour is compared.
    EXPECT_EQ(canvas->GetPhoto().GetPixelArgb(0, 0) & 0x00FFFFFFu, topLeft & 0x00FFFFFFu);
    canvas->Undo();
    EXPECT_EQ(canvas->GetPhotoSize(), CSize(40, 30));
}

// Objects drawn into a photo grown by their reach; undo brings photo and objects back.
TEST_F(PhotoOperations, MergeObjectsGrowsThePhotoByTheirReach) {
    const uint64_t before = PhotoHash();
    // The box starts 30 pixels left of the photo and fits in height, so growing adds 30 columns on
    // the left only: 40 + 30 = 70.
    auto* box = new TestBoxObj(CRect(-30, 10, 10, 20), 0, 0xFFFF0000);
    canvas->RecordObjectAdd(box);
    canvas->MergeObjects(true, 0xFF0000FF);
    EXPECT_EQ(canvas->GetState().opCode, 88);
    EXPECT_EQ(canvas->GetPhotoSize(), CSize(70, 30));
    EXPECT_TRUE(canvas->GetObjects().empty());
    // Grown photo x = 3 was x = -27 before, inside the box.
    EXPECT_EQ(canvas->GetPhoto().GetPixelArgb(3, 15), 0xFFFF0000u);  // the object, 30 to the right
    EXPECT_EQ(canvas->GetPhoto().GetPixelArgb(0, 5), 0xFF0000FFu);   // the added margin
    canvas->Undo();
    EXPECT_EQ(PhotoHash(), before);
    ASSERT_EQ(canvas->GetObjects().size(), 1u);
    // The pointer itself is compared: undo lists the very same object again and not a copy, so the
    // history has to keep a merged object alive.
    EXPECT_EQ(canvas->GetObjects()[0], box);
    canvas->Redo();
    EXPECT_TRUE(canvas->GetObjects().empty());
    EXPECT_EQ(canvas->GetPhotoSize(), CSize(70, 30));

    // Without growing, the parts outside the photo are lost.
    SetUp();
    auto* inside = new TestBoxObj(CRect(-30, 10, 10, 20), 0, 0xFFFF0000);
    canvas->RecordObjectAdd(inside);
    canvas->MergeObjects(false, Gdiplus::ARGB(-1));
    EXPECT_EQ(canvas->GetPhotoSize(), CSize(40, 30));
    // The part of the box from x = 0 to 10 lies on the photo and is drawn at its place, without
    // any shift.
    EXPECT_EQ(canvas->GetPhoto().GetPixelArgb(5, 15), 0xFFFF0000u);
}

// A canvas with a 1000 x 500 photo and a frame leaving 30 pixels left and right and 20 above
// and below.
class FramedOperations : public FrameFolderTest {
protected:
    void SetUp() override {
        // The base fixture comes first, since the image and the definition are written through it.
        FrameFolderTest::SetUp();
        ASSERT_TRUE(WriteImage("border.png", 300, 100));
        WriteFile("border.lmi", "version = 1.0\ntitle = Border\nframe_file = border.png\nframe_type = opaque\n"
                                "frame_corner = 100 30 100 30\nframe_blank = 30 20 30 20\n");
        ASSERT_TRUE(frame.LoadDefinition("border.lmi"));
        canvas = std::make_unique<TestCanvas>(800, 600);
        BitmapEx copy = PatternPhoto(1000, 500);
        canvas->LoadImage(copy);
    }
    // The canvas goes first, as it may still point to the frame and the base fixture cleans up
    // after it.
    void TearDown() override {
        canvas.reset();
        FrameFolderTest::TearDown();
    }
    // Declared before the canvas, which stores a pointer to it, so that the frame is also
    // destroyed later.
    CPhotoFrame frame;
    std::unique_ptr<TestCanvas> canvas;
};

TEST_F(FramedOperations, MergeFrameMovesObjectsByTheFrameOffset) {
    auto* box = new TestBoxObj(CRect(10, 10, 60, 40));
    canvas->RecordObjectAdd(box);
    canvas->SetFrame(&frame);
    ASSERT_EQ(canvas->GetFrame(), &frame);
    const CRect margins = canvas->GetFrameMargins();
    // An ASSERT, because all the sizes and offsets below are worked out from these margins.
    ASSERT_EQ(margins, CRect(30, 20, 30, 20));
    const int steps = canvas->GetHistory().GetCount();

    canvas->MergeFrame();
    EXPECT_EQ(canvas->GetHistory().GetCount(), steps + 1);
    EXPECT_EQ(canvas->GetState().opCode, 82);
    // The frame is now part of the pixels, so it has to be taken off the canvas. Left on, it would
    // be drawn a second time around the larger photo.
    EXPECT_EQ(canvas->GetFrame(), nullptr);
    EXPECT_EQ(canvas->GetPhotoSize(), CSize(1060, 540));
    // The photo now starts 30 to the right and 20 down inside the merged image, and the box moves
    // along to stay on the same part of it.
    EXPECT_EQ(box->GetRect(), CRect(40, 30, 90, 60));
    EXPECT_EQ(canvas->GetPhoto().GetPixelArgb(5, 5), 0xFF8040C0u);  // the frame is in the photo

    canvas->Undo();
    // Undo puts back the same frame object, which must therefore outlive the history.
    EXPECT_EQ(canvas->GetFrame(), &frame);
    EXPECT_EQ(canvas->GetPhotoSize(), CSize(1000, 500));
    EXPECT_EQ(box->GetRect(), CRect(10, 10, 60, 40));
    canvas->Redo();
    EXPECT_EQ(canvas->GetFrame(), nullptr);
    EXPECT_EQ(box->GetRect(), CRect(40, 30, 90, 60));
}

// Growing for objects with a frame merges the frame first and grows only past its margins.
TEST_F(FramedOperations, MergeObjectsWithAFrameGrowsPastTheFrame) {
    canvas->SetFrame(&frame);
    auto* box = new TestBoxObj(CRect(-50, 100, 10, 200), 0, 0xFFFF0000);
    canvas->RecordObjectAdd(box);
    canvas->MergeObjects(true, 0xFF00FF00);
    EXPECT_EQ(canvas->GetFrame(), nullptr);
    // The box reaches 50 to the left, of which the frame covers 30. The width is 1000 + 60 + 20
    // and the height 500 + 40.
    EXPECT_EQ(canvas->GetPhotoSize(), CSize(1080, 540));  // 20 more than the frame's 30 on the left
    // The box now lies at x 0 to 60 and y 120 to 220, moved by 50 and 20.
    EXPECT_EQ(canvas->GetPhoto().GetPixelArgb(3, 150), 0xFFFF0000u);
    // The strip of 20 columns left of the frame has the given fill colour, except where the box is
    // drawn.
    EXPECT_EQ(canvas->GetPhoto().GetPixelArgb(3, 10), 0xFF00FF00u);
    EXPECT_EQ(canvas->GetPhoto().GetPixelArgb(25, 10), 0xFF8040C0u);  // the frame
    // Merging the frame and the objects is one step, so a single undo brings back both.
    canvas->Undo();
    EXPECT_EQ(canvas->GetFrame(), &frame);
    EXPECT_EQ(canvas->GetPhotoSize(), CSize(1000, 500));
    EXPECT_EQ(canvas->GetObjects().size(), 1u);
}

// With a frame the asked width is the framed one.
TEST_F(FramedOperations, ResizeToWidthCountsTheFrame) {
    canvas->SetFrame(&frame);
    // The display size includes the frame, here 1060 wide around a photo of 1000.
    const CSize framed = canvas->GetDisplaySize();
    canvas->ResizeToWidth(framed.cx, false);  // already that wide: nothing
    // The code is the one from before the call, so nothing was recorded.
    EXPECT_EQ(canvas->GetState().opCode, 2);
    canvas->ResizeToWidth(530, false);
    EXPECT_EQ(canvas->GetState().opCode, 83);
    // The frame and the photo are both whole pixels, so the framed width may miss the asked one by
    // a pixel.
    EXPECT_NEAR(canvas->GetDisplaySize().cx, 530, 1);
    EXPECT_LT(canvas->GetPhotoSize().cx, 530);
}

}  // namespace
