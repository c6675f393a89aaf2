// The factory content that ships beside the program (lumidrafts/program) and in its first-run
// folders (share/lumidrafts): every file goes through the program's own reader without an error
// and shows what its list or dialog shows: a framed thumbnail, a balloon with room for its text,
// a texture or overlay that changes a photo, a picture with transparency, a preset whose preview
// does what its name says.
#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/canvas/balloon_list.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/natural_sort.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/dialogs/bright_dlg.h"
#include "lumidrafts/dialogs/clipart_picker.h"
#include "lumidrafts/dialogs/curve_dlg.h"
#include "lumidrafts/dialogs/scratch_dlg.h"
#include "lumidrafts/editor/single_photo_dlg.h"
#include "lumidrafts/platform/ui_thread.h"
#include "support/temp_dir.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both roots point into the source tree, so the tests read the files as they are kept there, not
// an installed copy.
const std::string kProgram = std::string(LUMIDRAFTS_SOURCE_ROOT) + "/lumidrafts/program";
const std::string kShare = std::string(LUMIDRAFTS_SOURCE_ROOT) + "/share/lumidrafts";

// The names of the plain files of a folder with the extension, sorted.
std::vector<std::string> FilesOf(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    // The error code keeps the iterator from throwing. A missing folder gives an empty list, so
    // callers must check the names or their number, or a loop over them would pass without testing
    // anything.
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file() && it->path().extension() == extension) names.push_back(it->path().filename());
    // Directory order is unspecified; sorting lets callers compare the result with a sorted list
    // of expected names.
    std::sort(names.begin(), names.end());
    return names;
}

struct PixelCounts {
    int clear = 0;   // alpha 0
    int opaque = 0;  // alpha 255
    int total = 0;
    // Holds at most 64 colours. The tests only ask whether there are more than two, so a picture
    // with many colours need not fill the set.
    std::set<uint32_t> colours;
};

PixelCounts Count(const BitmapEx& image) {
    PixelCounts counts;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const uint32_t argb = image.GetPixelArgb(x, y);
            const uint32_t alpha = argb >> 24;
            // The comparison adds 0 or 1. Half-transparent pixels count in neither clear nor
            // opaque, so those two may add up to less than total.
            counts.clear += alpha == 0;
            counts.opaque += alpha == 255;
            ++counts.total;
            if (counts.colours.size() < 64) counts.colours.insert(argb);
        }
    return counts;
}

// Mean luminance, its spread, mean saturation (largest minus smallest channel) and mean red
// minus blue of an opaque photo.
struct Tones {
    // All four are in levels of 0 to 255. Warmth is signed: above 0 is reddish, below 0 bluish.
    double mean = 0, spread = 0, saturation = 0, warmth = 0;
};

// Takes the sums in one pass, then divides by the number of pixels, so the image needs at least
// one. Alpha is ignored.
Tones Measure(const BitmapEx& image) {
    Tones tones;
    std::vector<double> lum;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const uint32_t p = image.GetPixelArgb(x, y);
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            lum.push_back(0.299 * r + 0.587 * g + 0.114 * b);
            tones.saturation += std::max({r, g, b}) - std::min({r, g, b});
            tones.warmth += r - b;
        }
    const double n = double(lum.size());
    for (double v : lum) tones.mean += v / n;
    // Needs the finished mean, hence the second loop over the stored luminances. The sum is the
    // variance until the square root below turns it into a standard deviation in levels.
    for (double v : lum) tones.spread += (v - tones.mean) * (v - tones.mean) / n;
    tones.spread = std::sqrt(tones.spread);
    tones.saturation /= n;
    tones.warmth /= n;
    return tones;
}

// A photo of soft colours across the middle tones, so that every adjustment shows both ways.
BitmapEx TonePhoto() {
    BitmapEx photo;
    photo.CreateAndFill(48, 32, 0xFF000000);
    // Red runs from 60 to 201 and blue from 150 down to 56 across the width, green from 70 to 194
    // down the height. No channel touches 0 or 255, so a preset has room to move each of them up
    // or down. Red averages 130.5 and blue 103, so the photo starts with a warmth of 27.5.
    Gdiplus::Bitmap* bitmap = photo.GetGdiplusBitmap(true);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            bitmap->SetPixel(x, y,
                             Gdiplus::Color(0xFF000000u | uint32_t(60 + x * 3) << 16 | uint32_t(70 + y * 4) << 8 |
                                            uint32_t(150 - x * 2)));
    return photo;
}

// Gives each test its own cache folder and trace log and a fixed language. Tests of the loaders
// end by expecting an empty trace, so a file that loads but logs a complaint fails too.
class FactoryContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(dir / "cache");
        // The environment belongs to the whole process, so TearDown has to unset whatever a test
        // or SetUp sets here.
        setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
        SetTraceLogPath(dir / "trace.log", u"");
        SetCurrentLanguageCode("en");
    }
    void TearDown() override {
        CCleanUp::DeleteAll();
        // The log is detached while dir still exists: GoogleTest runs TearDown before the
        // fixture's members are destroyed.
        SetTraceLogPath("", u"");
        // Unsets the folder variables for every test, whether it set them or not; unsetting a
        // variable that isn't there does no harm.
        for (const char* name : {"XDG_CACHE_HOME", kFrameFolderEnv, kBalloonFolderEnv, kDataFolderEnv}) unsetenv(name);
        SetCurrentLanguageCode("");
    }
    std::string TraceText() const { return support::temp_dir::read(dir / "trace.log"); }

    support::temp_dir dir;
};

TEST_F(FactoryContentTest, EveryFrameLoadsAndItsThumbnailShowsIt) {
    const std::string folder = kProgram + "/frame";
    // Must be set before the first LoadDefinition, which gets a bare file name and no folder.
    setenv(kFrameFolderEnv, folder.c_str(), 1);
    const std::vector<std::string> names = FilesOf(folder, ".lmi");
    // Keeps a wrong or empty folder from passing with no frame loaded.
    ASSERT_GE(names.size(), 8u);
    std::set<int> types, eightPieceEdges;
    bool turned = false;
    for (const std::string& name : names) {
        CPhotoFrame frame;
        ASSERT_TRUE(frame.LoadDefinition(name)) << name << ": " << TraceText();
        EXPECT_EQ(frame.GetState(), 3) << name;
        types.insert(frame.GetFrameType());
        // The edge mode is gathered for types 0 and 1 only; the check after the loop wants both
        // modes among them.
        if (frame.GetFrameType() <= 1) eightPieceEdges.insert(frame.GetEdgeMode());
        turned = turned || (frame.GetFrameType() == 3 && frame.GetRotate());
        BitmapEx sample;
        // The sample is one flat grey, so each further colour in the thumbnail comes from the
        // frame or from blending with it.
        ASSERT_TRUE(sample.CreateAndFill(40, 40, 0xFFC4C4C4));
        frame.RenderThumbnail(40, 40, &sample);
        const PixelCounts thumb = Count(frame.GetThumbnail());
        EXPECT_EQ(thumb.total, 40 * 40) << name;
        // Every frame puts its own colours around, over or (a backing) beneath the sample photo.
        EXPECT_GT(thumb.colours.size(), 2u) << name;
    }
    // Equality works both ways: each of the six types has at least one shipped frame, and no frame
    // has a type beyond them.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(eightPieceEdges, (std::set<int>{0, 1}));
    EXPECT_TRUE(turned) << "no transparent_resize frame turns with the photo";

    // The frame list takes every one, after the no-frame entry, sorted by title.
    CPhotoFrameList* list = CPhotoFrameList::CreateAndLoad();
    ASSERT_NE(list, nullptr);
    // Entry 0 is the no-frame entry, so 12 files would give 13 entries. A file the list drops
    // shows up here, with the trace as the reason.
    ASSERT_EQ(list->GetCount(), int(names.size()) + 1) << TraceText();
    // Starts at 2 to compare entry 1 with entry 2, leaving the no-frame entry out of the order.
    // The comparison is strict, so two titles that compare equal fail as well.
    for (int i = 2; i < list->GetCount(); ++i)
        EXPECT_LT(NaturalCompare(list->GetFrame(i - 1)->GetTitle(), list->GetFrame(i)->GetTitle()), 0);
    // No frame's preview looks like the no-frame entry's.
    BitmapEx& none = list->GetFrame(0)->GetThumbnail();
    for (int i = 1; i < list->GetCount(); ++i) {
        BitmapEx& thumb = list->GetFrame(i)->GetThumbnail();
        ASSERT_EQ(thumb.GetWidth(), none.GetWidth());
        // Counts pixels that differ from the no-frame preview at the same place. More than a tenth
        // must differ, so a frame can't pass with a few stray pixels.
        int differing = 0;
        for (int y = 0; y < thumb.GetHeight(); ++y)
            for (int x = 0; x < thumb.GetWidth(); ++x) differing += thumb.GetPixelArgb(x, y) != none.GetPixelArgb(x, y);
        EXPECT_GT(differing, thumb.GetWidth() * thumb.GetHeight() / 10) << list->GetFrame(i)->GetTitle();
    }
    EXPECT_EQ(TraceText(), "");
}

TEST_F(FactoryContentTest, EveryBalloonLoadsWithItsTailAndRoomForItsText) {
    const std::string folder = kProgram + "/balloon";
    setenv(kBalloonFolderEnv, folder.c_str(), 1);
    const std::vector<std::string> names = FilesOf(folder, ".lmb");
    // The folder variable has to be in place before this call loads the list.
    CBalloonList* list = CBalloonList::GetInstance(true);
    ASSERT_NE(list, nullptr);
    // One entry for each file: a balloon that fails to load would also shift the index of those
    // after it.
    ASSERT_EQ(list->GetCount(), int(names.size())) << TraceText();
    // Stored balloons name their shape by its place in this list: the first titles never change
    // place; new shapes take titles that sort after them.
    const std::vector<std::string> titles = {"box_01",  "cloud_01", "hand_01",  "hand_02",
                                             "oval_01", "shout_01", "think_01", "whisper_01"};
    // At least, not exactly: balloons may be added as long as the first eight keep their indexes.
    // The check also keeps the loop below inside the list.
    ASSERT_GE(list->GetCount(), int(titles.size()));
    for (size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(list->GetAt(int(i))->GetTitle(), titles[i]);
    // A new balloon starts as hand_01, index 2 in the titles above. The index is looked up by
    // title, so the test follows the shape and not a number.
    EXPECT_EQ(GetNewBalloonShapeIndex(), list->IndexOf("hand_01"));
    for (int i = 0; i < list->GetCount(); ++i) {
        CBalloon* balloon = list->GetAt(i);
        const std::string title = balloon->GetTitle();
        const PixelCounts thumb = Count(balloon->GetThumbnail());
        EXPECT_EQ(thumb.total, 50 * 50) << title;
        // Of the 50 x 50 = 2500 pixels more than 250 must be clear and more than 625 opaque, so
        // the balloon has both a cut-out shape and a solid body.
        EXPECT_GT(thumb.clear, thumb.total / 10) << title;
        EXPECT_GT(thumb.opaque, thumb.total / 4) << title;
        // A small text box hung from the anchor lies on the balloon's white body.
        BitmapEx picture;
        ASSERT_TRUE(picture.LoadFile(folder + "/" + balloon->GetBalloonFile())) << title;
        const CSize size = balloon->GetImageSize(0);
        // The balloon is laid out at its image's own size with its corner at 0, 0, so points of
        // the text box are also pixels of the picture and need no scaling.
        const CRect text = balloon->GetTextRect(0, CRect(0, 0, size.cx, size.cy), 40, 16);
        // Right and bottom lie one past the box, so the last pixel inside is at right - 1 and
        // bottom - 1.
        for (const CPoint corner : {text.TopLeft(), CPoint(text.right - 1, text.bottom - 1),
                                    CPoint(text.left, text.bottom - 1), CPoint(text.right - 1, text.top)})
            EXPECT_EQ(picture.GetPixelArgb(corner.x, corner.y), 0xFFFFFFFFu)
                << title << " at " << corner.x << "," << corner.y;
    }
    EXPECT_EQ(TraceText(), "");
}

TEST_F(FactoryContentTest, PicturesFillTheSixteenCategories) {
    // The root is static and outlives the test, so it is set back to empty once the categories
    // have been read.
    CClipartAddDlg::SetIconRoot(kProgram + "/icon");
    int pictures = 0;
    std::set<std::string> folders;
    for (int i = 0; i < CClipartAddDlg::kCategoryCount; ++i) {
        const std::string folder = CClipartAddDlg::GetCategoryFolder(i);
        // Remembers the folder names that the picker asks for; the last loop compares them with
        // what is on the disk.
        folders.insert(fs::path(folder).filename());
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string path = entry.path();
            // Checked on every entry, so a stray file or subfolder inside a category fails too.
            EXPECT_TRUE(IsSupportedImageFile(path)) << path;
            BitmapEx picture;
            ASSERT_TRUE(picture.LoadFile(path)) << path;
            const PixelCounts counts = Count(picture);
            EXPECT_GT(counts.colours.size(), 2u) << path;
            // Clip art sits on the photo by its shape; only the real picture is a full square.
            if (fs::path(folder).filename() != "realpicture") {
                EXPECT_GT(counts.clear, counts.total / 10) << path;
            }
            ++pictures;
        }
    }
    CClipartAddDlg::SetIconRoot("");
    // The total is checked, not each category: a category may be empty, but its folder must exist.
    EXPECT_GE(pictures, 12);
    // No folder beside the sixteen: the picker would never show it.
    for (const fs::directory_entry& entry : fs::directory_iterator(kProgram + "/icon"))
        EXPECT_EQ(folders.count(entry.path().filename()), 1u) << entry.path();
}

// The clip-art dialog lists each category by its text in the language table, its folder name only
// where the table has none: the English table names every shipped folder.
TEST_F(FactoryContentTest, EveryClipArtCategoryHasItsEnglishText) {
    CLangs* langs = CLangs::GetInstance(true);
    ASSERT_NE(langs, nullptr);
    for (const fs::directory_entry& entry : fs::directory_iterator(kProgram + "/icon")) {
        const std::string folder = entry.path().filename();
        const auto found = langs->GetTable().find("icons." + folder);
        // Fatal, because found is dereferenced next and the end iterator must not be.
        ASSERT_NE(found, langs->GetTable().end()) << folder;
        EXPECT_FALSE(found->second.empty()) << folder;
        // A text equal to the folder name would look just like the fallback for a missing entry,
        // so the two have to differ.
        EXPECT_NE(found->second, folder);
    }
}

TEST_F(FactoryContentTest, OldPhotoOverlaysAreMostlyClearAndMarkThePhoto) {
    std::vector<std::string> textures;
    ASSERT_TRUE(ListScratchTextures(textures, kProgram + "/scratch"));
    std::set<std::string> titles;
    for (const std::string& path : textures) titles.insert(GetFileTitle(path));
    // Compares whole sets, so an overlay that is added, removed or renamed has to be entered here
    // too.
    EXPECT_EQ(titles, (std::set<std::string>{"creases", "dust", "scratches", "worn-edge"}));
    for (const std::string& path : textures) {
        BitmapEx texture;
        ASSERT_TRUE(texture.LoadFile(path)) << path;
        const PixelCounts counts = Count(texture);
        EXPECT_GT(counts.clear, counts.total / 2) << path;
        // Upright photos take the overlay turned; either way some pixels change, most stay.
        for (const CSize size : {CSize(60, 40), CSize(40, 60)}) {
            BitmapEx photo;
            // Each overlay and each orientation gets a fresh flat grey photo, so a changed pixel
            // comes from this overlay alone.
            ASSERT_TRUE(photo.CreateAndFill(size.cx, size.cy, 0xFF606060));
            ASSERT_TRUE(OverlayTextureFile(photo, path, true)) << path;
            int changed = 0;
            for (int y = 0; y < size.cy; ++y)
                for (int x = 0; x < size.cx; ++x) changed += photo.GetPixelArgb(x, y) != 0xFF606060u;
            EXPECT_GT(changed, 0) << path;
            // Both sizes have 2400 pixels, so fewer than 1800 may change. The lower bound catches
            // an overlay that isn't drawn at all.
            EXPECT_LT(changed, size.cx * size.cy * 3 / 4) << path;
        }
    }
}

// The parts that need the framework's windows: the canvas, the dialogs.
class FactoryContentWindowTest : public FactoryContentTest {
protected:
    void SetUp() override {
        // Skips before the base SetUp has run. GoogleTest still calls TearDown after a skip, so
        // TearDown must work without anything having been set up.
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        FactoryContentTest::SetUp();
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        fs::create_directory(dir / "data");
        setenv(kDataFolderEnv, (dir / "data").c_str(), 1);
        COptions* options = COptions::GetInstance(true);
        ASSERT_NE(options, nullptr);
        options->blendGrayMaskOn = false;
        BitmapEx photo = TonePhoto();
        // Copied before the load, because the canvas takes over the photo it is handed. The preset
        // tests measure this copy as their starting point.
        original = photo;
        PhotoLoadRequest request;
        request.image = &photo;
        ASSERT_TRUE(canvas.LoadPhoto(request));
    }
    void TearDown() override {
        // The hook is global and the tests' lambdas refer to their local variables, so it must not
        // stay installed once the test body has ended.
        AfxSetDialogTestHook(nullptr);
        FactoryContentTest::TearDown();
    }

    // Built with the fixture, so before SetUp runs and looks for a display.
    TestCanvas canvas;
    BitmapEx original;
};

TEST_F(FactoryContentWindowTest, PaperTexturesAreListedAndEmbossThePhoto) {
    const std::string folder = kProgram + "/paper/texture";
    std::vector<std::string> names = CSinglePhotoDlg::ListPaperTextures(folder);
    std::sort(names.begin(), names.end());
    // The names are sorted first, so the list may come in any order but must hold exactly these
    // six.
    EXPECT_EQ(names, (std::vector<std::string>{"canvas.png", "laid.png", "linen.png", "parchment.png", "plain.png",
                                               "recycled.png"}));
    std::set<uint64_t> results;
    for (const std::string& name : names) {
        BitmapEx texture;
        ASSERT_TRUE(texture.LoadFile(folder + "/" + name)) << name;
        EXPECT_GT(Count(texture).colours.size(), 2u) << name;
        // Taken anew each round, so the check asks whether this texture changed the photo,
        // whatever the earlier ones left behind.
        BitmapEx before = canvas.GetPhoto();
        canvas.ApplyTexture(folder + "/" + name, 100, nullptr);
        EXPECT_NE(ImageHash(canvas.GetPhoto()), ImageHash(before)) << name;
        results.insert(ImageHash(canvas.GetPhoto()));
    }
    // As many different results as textures: two files that emboss the photo alike would share a
    // hash and leave the set one short.
    EXPECT_EQ(results.size(), names.size());
}

// Brightness presets: each named for what it does to the photo.
TEST_F(FactoryContentWindowTest, BrightnessPresetsPreviewWhatTheirNamesSay) {
    struct Case {
        const char* name;
        // A pointer to the member of Tones that the preset is meant to move, so one comparison
        // serves every row.
        double Tones::*measure;
        int direction;  // +1 up, -1 down
    } cases[] = {
        {"brighter", &Tones::mean, 1},
        {"darker", &Tones::mean, -1},
        {"more-contrast", &Tones::spread, 1},
        {"less-contrast", &Tones::spread, -1},
        {"vivid", &Tones::saturation, 1},
        {"muted", &Tones::saturation, -1},
        {"black-and-white", &Tones::saturation, -1},
    };
    const std::string folder = kShare + "/brightness";
    std::vector<std::string> expected;
    for (const Case& c : cases) expected.push_back(std::string(c.name) + ".brightness");
    std::sort(expected.begin(), expected.end());
    // The expected names come from the table, so a preset file without a row fails here, and so
    // does a row without a file.
    EXPECT_EQ(FilesOf(folder, ".brightness"), expected);
    const Tones before = Measure(original);
    for (const Case& c : cases) {
        CBrightDlg dialog(&canvas, 10, 10);
        // Runs while DoModal has the dialog open. The preset's preview must be measured in here,
        // before IDCANCEL ends the dialog. Every round compares with the same starting tones, so
        // cancelling has to leave the photo as it was.
        AfxSetDialogTestHook([&](CDialog& d) {
            auto& b = static_cast<CBrightDlg&>(d);
            EXPECT_TRUE(b.LoadSettingFile(folder + "/" + c.name + ".brightness")) << c.name;
            const Tones after = Measure(canvas.GetPhoto());
            // The direction turns a wanted fall into a positive number: if darker takes the mean
            // from 120 to 100, (100 - 120) * -1 = 20, which is above 2.
            EXPECT_GT((after.*c.measure - before.*c.measure) * c.direction, 2.0) << c.name;
            return IDCANCEL;
        });
        dialog.DoModal();
    }
    CBrightDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        EXPECT_TRUE(static_cast<CBrightDlg&>(d).LoadSettingFile(folder + "/black-and-white.brightness"));
        // The table above asks only for a fall in saturation; here almost none may be left,
        // whatever the photo started with.
        EXPECT_LT(Measure(canvas.GetPhoto()).saturation, 2.0);
        return IDCANCEL;
    });
    dialog.DoModal();
}

// Every shipped preset holds what its dialog applies: loaded through the dialog and saved again,
// the file comes back unchanged.
TEST_F(FactoryContentWindowTest, EveryPresetSavedAgainByItsDialogIsUnchanged) {
    struct Kind {
        const char* folder;
        const char* extension;
    } kinds[] = {{"brightness", ".brightness"}, {"curve", ".curves"}};
    for (const Kind& kind : kinds) {
        const std::string folder = kShare + "/" + kind.folder;
        const std::vector<std::string> names = FilesOf(folder, kind.extension);
        ASSERT_FALSE(names.empty()) << kind.folder;
        for (const std::string& name : names) {
            // The saved file keeps the extension of its kind. Presets of one kind share the path,
            // so each save replaces the one before.
            const std::string path = folder + "/" + name, saved = dir / ("saved" + std::string(kind.extension));
            std::unique_ptr<CDialog> dialog;
            if (std::string(kind.folder) == "brightness") dialog = std::make_unique<CBrightDlg>(&canvas, 10, 10);
            else dialog = std::make_unique<CCurveDlg>(CCurveDlg::kModeRgb, &canvas, 10, 10);
            AfxSetDialogTestHook([&](CDialog& d) {
                // One hook serves both kinds, and the type of the open dialog picks the matching
                // load and save. What is not a CBrightDlg must be a CCurveDlg, since the loop
                // makes no other.
                if (auto* b = dynamic_cast<CBrightDlg*>(&d)) {
                    EXPECT_TRUE(b->LoadSettingFile(path)) << name;
                    EXPECT_TRUE(b->SaveSettingFile(saved)) << name;
                } else {
                    auto& c = static_cast<CCurveDlg&>(d);
                    EXPECT_TRUE(c.LoadCurves(path)) << name;
                    EXPECT_TRUE(c.SaveCurves(saved)) << name;
                }
                return IDCANCEL;
            });
            dialog->DoModal();
            // Compares the text of both files. A value that the dialog drops, rounds or writes in
            // another form shows up as a difference.
            EXPECT_EQ(support::temp_dir::read(saved), support::temp_dir::read(path)) << name;
        }
    }
}

TEST_F(FactoryContentWindowTest, CurveFilesLoadAllThreeCurvesAndPreviewWhatTheirNamesSay) {
    struct Case {
        const char* name;
        double Tones::*measure;
        int direction;
    } cases[] = {
        {"soft-contrast", &Tones::spread, 1}, {"strong-contrast", &Tones::spread, 1},
        {"lift-shadows", &Tones::mean, 1},    {"tame-highlights", &Tones::mean, -1},
        {"faded", &Tones::spread, -1},        {"warm", &Tones::warmth, 1},
        {"cool", &Tones::warmth, -1},         {"rich-colour", &Tones::saturation, 1},
    };
    const std::string folder = kShare + "/curve";
    std::vector<std::string> expected;
    for (const Case& c : cases) expected.push_back(std::string(c.name) + ".curves");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesOf(folder, ".curves"), expected);
    const Tones before = Measure(original);
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.name + ".curves";
        // The file is first read section by section through plain curve controls, without a
        // dialog, so a section that can't be read is reported apart from a wrong preview.
        CCurveCtrl rgbCurve, satCurve, lumCurve;
        // The rgb section holds three channels, so the control needs them before it loads; the
        // other two keep their default count.
        rgbCurve.SetChannelCount(3);
        EXPECT_TRUE(rgbCurve.LoadSettings(path, "rgb")) << c.name;
        EXPECT_TRUE(satCurve.LoadSettings(path, "sat")) << c.name;
        EXPECT_TRUE(lumCurve.LoadSettings(path, "lum")) << c.name;
        // One changed curve is enough, since a preset may leave the others straight. A preset with
        // none changed would do nothing.
        EXPECT_TRUE(rgbCurve.IsModified() || satCurve.IsModified() || lumCurve.IsModified()) << c.name;
        CCurveDlg dialog(CCurveDlg::kModeRgb, &canvas, 10, 10);
        AfxSetDialogTestHook([&](CDialog& d) {
            EXPECT_TRUE(static_cast<CCurveDlg&>(d).LoadCurves(path)) << c.name;
            // Read while the dialog is open, so this is the preview of all the curves together,
            // not the result of one control.
            const Tones after = Measure(canvas.GetPhoto());
            EXPECT_GT((after.*c.measure - before.*c.measure) * c.direction, 2.0) << c.name;
            return IDCANCEL;
        });
        dialog.DoModal();
    }
}

// Every shipped preset on white, mid grey and black: each tone moves the way the preset's name
// says, the three keep their order and a preset that changes colours only keeps the greys grey.
TEST_F(FactoryContentWindowTest, PresetsMoveWhiteGreyAndBlackTheWayTheirNamesSay) {
    // Up and Down ask for a clear move. NotUp and NotDown also accept a tone that stays, as white
    // does when it is already at 255. Any leaves the tone to the checks on order and colour.
    enum Move { Any, Up, Down, NotUp, NotDown };
    struct Case {
        const char* file;  // under the first-run folder
        Move white, mid, black;
        int spread;  // white less black: +1 wider, -1 narrower, 0 either
        int warmth;  // red less blue of the mid grey: +1, -1, 0 for still grey, 2 unchecked
    } cases[] = {
        {"brightness/brighter.brightness", NotDown, Up, NotDown, 0, 0},
        {"brightness/darker.brightness", NotUp, Down, NotUp, 0, 0},
        {"brightness/more-contrast.brightness", NotDown, Any, NotUp, 0, 0},
        {"brightness/less-contrast.brightness", NotUp, Any, NotDown, -1, 0},
        // Raising the saturation gives a grey a colour of its own.
        {"brightness/vivid.brightness", Any, Any, Any, 0, 2},
        {"brightness/muted.brightness", Any, Any, Any, 0, 0},
        {"brightness/black-and-white.brightness", Any, Any, Any, 0, 0},
        {"curve/soft-contrast.curves", NotDown, Any, NotUp, 0, 0},
        {"curve/strong-contrast.curves", NotDown, Any, NotUp, 0, 0},
        {"curve/lift-shadows.curves", NotDown, Up, NotDown, 0, 0},
        {"curve/tame-highlights.curves", Down, NotUp, NotUp, -1, 0},
        {"curve/faded.curves", Down, Any, Up, -1, 0},
        {"curve/warm.curves", Any, Any, Any, 0, 1},
        {"curve/cool.curves", Any, Any, Any, 0, -1},
        {"curve/rich-colour.curves", Any, Any, Any, 0, 0},
    };
    // Every shipped preset has its row.
    std::set<std::string> listed, shipped;
    for (const Case& c : cases) listed.insert(c.file);
    for (const char* folder : {"brightness", "curve"})
        for (const std::string& name : FilesOf(kShare + "/" + folder, folder[0] == 'b' ? ".brightness" : ".curves"))
            shipped.insert(std::string(folder) + "/" + name);
    // Reports a preset file without a row as well as a row without a file, so a new preset can't
    // ship untested.
    EXPECT_EQ(listed, shipped);

    // White, mid grey and black side by side, ten pixels each.
    BitmapEx tones;
    // The fill is already black, so the loops paint only columns 0 to 9 white and 10 to 19 grey;
    // 20 to 29 stay as they are.
    ASSERT_TRUE(tones.CreateAndFill(30, 10, 0xFF000000));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            tones.GetGdiplusBitmap(true)->SetPixel(x, y, Gdiplus::Color(x < 10 ? 0xFFFFFFFF : 0xFF808080));
    // Hides the fixture's member of the same name: in this test the starting point is the three
    // tones, not the soft colours.
    const BitmapEx original = tones;  // the canvas takes the photo over
    PhotoLoadRequest request;
    request.image = &tones;
    ASSERT_TRUE(canvas.LoadPhoto(request));
    struct Tone {
        double r, g, b;
        // The weights add up to 1, so a grey's luminance is its own level: 255 for white, 128 for
        // the mid grey, 0 for black.
        double Lum() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
    };
    // Averages one block of 10 x 10 pixels, hence the division by 100. Column 1 covers x from 10
    // to 19, the mid grey.
    const auto toneAt = [](const BitmapEx& photo, int column) {
        Tone t{0, 0, 0};
        for (int y = 0; y < 10; ++y)
            for (int x = column * 10; x < column * 10 + 10; ++x) {
                const uint32_t p = photo.GetPixelArgb(x, y);
                t.r += ((p >> 16) & 255) / 100.0;
                t.g += ((p >> 8) & 255) / 100.0;
                t.b += (p & 255) / 100.0;
            }
        return t;
    };
    // Starting from grey at 128, Up needs more than 130, while NotUp accepts up to 129. The slack
    // of one level is for rounding, and the wider step of two keeps rounding from passing as a
    // move.
    const auto moved = [](Move move, double before, double after) {
        switch (move) {
        case Up: return after > before + 2;
        case Down: return after < before - 2;
        case NotUp: return after <= before + 1;
        case NotDown: return after >= before - 1;
        default: return true;
        }
    };
    const char* const toneNames[] = {"white", "mid grey", "black"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = kShare + "/" + c.file;
        BitmapEx after;
        if (fs::path(path).extension() == ".brightness") {
            CBrightDlg dialog(&canvas, 10, 10);
            AfxSetDialogTestHook([&](CDialog& d) {
                EXPECT_TRUE(static_cast<CBrightDlg&>(d).LoadSettingFile(path));
                // Copied inside the hook, since the preview is wanted and the dialog is cancelled
                // right after.
                after = canvas.GetPhoto();
                return IDCANCEL;
            });
            dialog.DoModal();
        } else {
            CCurveDlg dialog(CCurveDlg::kModeRgb, &canvas, 10, 10);
            AfxSetDialogTestHook([&](CDialog& d) {
                EXPECT_TRUE(static_cast<CCurveDlg&>(d).LoadCurves(path));
                after = canvas.GetPhoto();
                return IDCANCEL;
            });
            dialog.DoModal();
        }
        // Still invalid if the hook never ran; the pixel reads below need a picture.
        ASSERT_TRUE(after.IsValid());
        Tone before[3], now[3];
        for (int i = 0; i < 3; ++i) {
            before[i] = toneAt(original, i);
            now[i] = toneAt(after, i);
        }
        const Move moves[3] = {c.white, c.mid, c.black};
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(moved(moves[i], before[i].Lum(), now[i].Lum()))
                << toneNames[i] << " went from " << before[i].Lum() << " to " << now[i].Lum();
        // Strict, so a preset that pushes two of the tones to the same level fails even where
        // their moves are marked Any.
        EXPECT_GT(now[0].Lum(), now[1].Lum());
        EXPECT_GT(now[1].Lum(), now[2].Lum());
        const double spread = now[0].Lum() - now[2].Lum();
        if (c.spread < 0) {
            // The tones start 255 apart, so narrower means a loss of more than two levels.
            EXPECT_LT(spread, 253.0);
        }
        // The mid grey starts with equal red and blue, so any difference here comes from the
        // preset.
        const double warmth = now[1].r - now[1].b;
        if (c.warmth == 1) {
            EXPECT_GT(warmth, 3.0);
        }
        if (c.warmth == -1) {
            EXPECT_LT(warmth, -3.0);
        }
        // All three tones must stay grey, not only the middle one: a tint in white or black fails
        // as well. A row marked 2 takes none of these branches.
        if (c.warmth == 0) {
            for (int i = 0; i < 3; ++i)
                EXPECT_LE(std::max({now[i].r, now[i].g, now[i].b}) - std::min({now[i].r, now[i].g, now[i].b}), 3.0)
                    << toneNames[i] << " is no longer grey: " << now[i].r << " " << now[i].g << " " << now[i].b;
        }
    }
}

TEST_F(FactoryContentWindowTest, EveryCurveMenuRowHasItsPresetFile) {
    setenv(kDataFolderEnv, (dir / "data").c_str(), 1);
    const std::string folder = kProgram + "/curve/preset";
    const int modes[3] = {CCurveDlg::kModeRgb, CCurveDlg::kModeSaturation, CCurveDlg::kModeLuminance};
    size_t files = 0;
    for (const int mode : modes) {
        // Starts again at 0 for each mode and goes up only on rows with text. Rows of text, blank,
        // text would ask for files 0 and 1, because the blank row takes no number.
        int number = 0;
        for (const std::string& row : CurvePresetRows(mode)) {
            if (row.empty()) continue;
            const std::string path = folder + "/" + CurvePresetFileName(mode, number++);
            CCurveCtrl curve;
            // A control holds three curves in the rgb mode and one in the other two, and this has
            // to be set before the file is loaded.
            curve.SetChannelCount(mode == CCurveDlg::kModeRgb ? 3 : 1);
            EXPECT_TRUE(curve.LoadSettings(path, "")) << path;
            // A preset that leaves the curve as it was would be a menu row without effect.
            EXPECT_TRUE(curve.IsModified()) << path;
            ++files;
        }
    }
    // Counts the files of the three kinds on the disk against those reached through the menus, so
    // a preset that no row leads to fails too.
    EXPECT_EQ(FilesOf(folder, ".rgbcurves").size() + FilesOf(folder, ".satcurve").size() +
                  FilesOf(folder, ".lumcurve").size(),
              files);
}

}  // namespace
