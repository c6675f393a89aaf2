/*
 * Checks how a batch setting travels between memory and its text file: values are set on a
 * CBatchSetting, saved as "key = value" lines, loaded back and compared field by field or as whole
 * text. Loading treats the two kinds of state differently: a scalar whose key is absent returns to
 * its default, while a picture or text slot without keys keeps what it holds. Test files and
 * pictures are written under the fixture's dir, so paths are built from it. Frame lookup, recipe
 * names and the mapping of filmlike numbers to films are covered as well.
 */
#include "lumidrafts/tools/batch_setting.h"

#include "lumidrafts/canvas/clipart_obj.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/canvas/text_obj.h"
#include "lumidrafts/common/key_value_file.h"
#include "tests/lumidrafts/tools/batch_model_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class BatchSettingTest : public BatchModelTest {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir / name;
        support::temp_dir::write(path, text);
        return path;
    }
    // Entry lines as written (the reader drops entries with empty values).
    static int EntryCount(const std::string& path) {
        // Counts newlines in the raw text, so a last line without a trailing newline would not be
        // counted.
        const std::string text = support::temp_dir::read(path);
        return int(std::count(text.begin(), text.end(), '\n'));
    }
};

// Compares the text of two saves instead of every field, so a key that is written but not read
// back, or read back differently, shows up as a difference between a.cfg and b.cfg.
TEST_F(BatchSettingTest, SaveLoadSaveWritesTheSameFile) {
    CBatchSetting first;
    first.resize = kResizeCrop;
    first.width = 1200;
    first.portraitResizeOn = true;
    first.portraitResize = kResizeShortShorten;
    first.interpolation = kNearestNeighbor;
    first.mirrorFlip = 2;
    first.bright = -4;
    first.filmlike = 7;
    first.scratch = "dust";
    first.marginOn = true;
    first.marginColor = RGB(12, 34, 56);
    // Each slot gets different values, so slots that were swapped or read from the wrong key
    // suffix would change the second file. For example, slot 1 is hidden, 11 x 20, shifted by (1,
    // -1) and has its text at 12.5 degrees.
    for (int i = 0; i < CBatchSetting::kSlotCount; ++i) {
        ASSERT_TRUE(first.SetPictureFile(i, WritePicture("pic" + std::to_string(i) + ".png", 10 + i, 20)));
        first.GetPicture(i)->SetVisible(i % 2 == 0);
        first.GetPicture(i)->SetAnchorShift(i, -i);
        first.GetPicture(i)->SetMirror(i == 3);
        TextProperties p = first.GetText(i)->GetTextProperties();
        p.text = "Text " + std::to_string(i);
        p.alignment = i % 3;
        p.fillType = 2;
        p.angle = 12.5f * float(i);
        first.GetText(i)->SetTextProperties(p);
    }
    const std::string a = dir / "a.cfg", b = dir / "sub/b.cfg";
    ASSERT_TRUE(first.SaveBatchSetting(a, u""));
    // The total is fixed by the full key set with all pictures sized. Adding or removing a saved
    // key means changing it here and in PictureSizesFromTheFileOrTheImage.
    EXPECT_EQ(EntryCount(a), 193);
    const std::string text = support::temp_dir::read(a);
    EXPECT_NE(text.find("picture.degree0 = 0.000000\n"), std::string::npos);
    EXPECT_NE(text.find("resize = crop\n"), std::string::npos);
    EXPECT_NE(text.find("margin.color = 12 34 56\n"), std::string::npos);
    // rfind with position 0 can match only at the start, so this requires frameIniName to be the
    // first entry of the file.
    EXPECT_EQ(text.rfind("frameIniName", 0), 0u);

    CBatchSetting second;
    ASSERT_TRUE(second.LoadBatchSetting(a, u""));
    EXPECT_EQ(second.resize, kResizeCrop);
    EXPECT_EQ(second.GetPicture(1)->GetRect(), CRect(0, 0, 11, 20));
    EXPECT_TRUE(second.GetText(2)->IsVisible() == first.GetText(2)->IsVisible());
    ASSERT_TRUE(second.SaveBatchSetting(b, u""));  // the missing folder is made
    EXPECT_EQ(support::temp_dir::read(b), text);
}

// bright and sepiaOn are set before the load but have no key in the file, so they must fall back
// to their defaults. Slot 0's picture and slot 3's text have no keys either, yet must survive.
TEST_F(BatchSettingTest, ScalarOnlyFileResetsScalarsAndKeepsSlots) {
    CBatchSetting setting;
    ASSERT_TRUE(setting.SetPictureFile(0, WritePicture("p.png", 8, 6)));
    setting.GetPicture(0)->SetVisible(true);
    setting.GetPicture(0)->SetAlpha(77);
    TextProperties p = setting.GetText(3)->GetTextProperties();
    p.text = "kept";
    p.visible = true;
    setting.GetText(3)->SetTextProperties(p);
    setting.bright = 5;
    setting.sepiaOn = true;

    ASSERT_TRUE(setting.LoadBatchSetting(Write("s.cfg", "contrast = -3\nfilterOn = off\n"), u""));
    EXPECT_EQ(setting.bright, 0);
    EXPECT_FALSE(setting.sepiaOn);
    EXPECT_EQ(setting.contrast, -3);
    EXPECT_FALSE(setting.filterOn);
    EXPECT_TRUE(setting.GetPicture(0)->IsVisible());
    EXPECT_EQ(setting.GetPicture(0)->GetAlpha(), 77);
    EXPECT_EQ(setting.GetPictureFile(0), dir / "p.png");
    EXPECT_EQ(setting.GetText(3)->GetTextProperties().text, "kept");
    EXPECT_TRUE(setting.GetText(3)->IsVisible());
}

// One file mixes several outcomes: values raised or cut to a limit, values replaced by the
// default, and slot values that leave the present state alone. The load itself still succeeds.
TEST_F(BatchSettingTest, BadValuesKeepDefaultsOrPresentState) {
    CBatchSetting setting;
    TextProperties p = setting.GetText(0)->GetTextProperties();
    p.alignment = 2;
    setting.GetText(0)->SetTextProperties(p);
    const std::string path =
        Write("bad.cfg", "width = 0\nshort = -7\nportrait.width = 0\nresize = Width\nmargin.color = 1 2\n"
                         "margin.lineColor = 1 2 3\nrotate = 45\ninterpolation = Bilinear\n"
                         "text.align0 = middle\npicture.anchorOn0 = on\npicture.anchorOn1 = off\n"
                         "picture.anchorOn2 = yes\nsharpen = 3x\nscratch = ../../etc/passwd\nframeZoom = 2000000000\n"
                         "text.point1 = 2000000000\ntext.shadowBlur1 = 900\ntext.outW1 = 7\n");
    // Both slots start anchored so the two results can be told apart: "off" must clear slot 1,
    // while "yes" is not understood and must leave slot 2 as it was.
    setting.GetPicture(1)->SetAnchored(true);
    setting.GetPicture(2)->SetAnchored(true);
    ASSERT_TRUE(setting.LoadBatchSetting(path, u""));
    // Zero and negative sizes are raised to 1 here, but portrait.width accepts 0 as it stands.
    EXPECT_EQ(setting.width, 1);
    EXPECT_EQ(setting.shortSide, 1);
    EXPECT_EQ(setting.portraitWidth, 0);
    EXPECT_EQ(setting.resize, kResizeNo);
    // A colour needs all three components: "1 2" is dropped for the default white, while "1 2 3"
    // on the next key is taken.
    EXPECT_EQ(setting.marginColor, RGB(255, 255, 255));
    EXPECT_EQ(setting.marginLineColor, RGB(1, 2, 3));
    EXPECT_EQ(setting.rotate, 0);
    EXPECT_EQ(setting.interpolation, kBilinear);
    EXPECT_EQ(setting.sharpen, 3);  // read as atoi does
    EXPECT_EQ(setting.scratch, "");
    // Too large a zoom is cut to the maximum, unlike the oversized font height and shadow blur
    // below, which are discarded for their defaults.
    EXPECT_EQ(setting.frameZoom, CBatchSetting::kMaxFrameZoom);
    const TextProperties text1 = setting.GetText(1)->GetTextProperties();
    EXPECT_EQ(text1.fontHeight, CBatchSetting().GetText(1)->GetTextProperties().fontHeight);
    EXPECT_EQ(text1.shadowBlur, 0);
    EXPECT_EQ(text1.outlineWidth, 7);
    // "middle" is no known alignment, so the 2 set before the load stays.
    EXPECT_EQ(setting.GetText(0)->GetTextProperties().alignment, 2);
    EXPECT_TRUE(setting.GetPicture(0)->IsAnchored());
    EXPECT_FALSE(setting.GetPicture(1)->IsAnchored());
    EXPECT_TRUE(setting.GetPicture(2)->IsAnchored());
}

// Slot 1 holds a good picture beforehand, which proves that a failed picture replaces the old one
// with nothing. The slot ends up hidden even though the file says activeOn, and LoadBatchSetting
// still returns true.
TEST_F(BatchSettingTest, PictureFilesThatDoNotDecodeEmptyTheSlot) {
    CBatchSetting setting;
    ASSERT_TRUE(setting.SetPictureFile(1, WritePicture("p.png", 8, 6)));
    support::temp_dir::write(dir / "broken.png", "not a picture");
    ASSERT_TRUE(setting.LoadBatchSetting(
        Write("m.cfg", "picture.activeOn1 = on\npicture.file1 = " + (dir / "missing.png") +
                           "\npicture.activeOn2 = on\npicture.file2 = " + (dir / "broken.png") + "\n"),
        u""));
    for (int slot : {1, 2}) {
        EXPECT_FALSE(setting.GetPicture(slot)->IsVisible()) << slot;
        EXPECT_EQ(setting.GetPictureFile(slot), "") << slot;
        EXPECT_FALSE(setting.GetPicture(slot)->GetImage().IsValid()) << slot;
    }
}

TEST_F(BatchSettingTest, PictureSizesFromTheFileOrTheImage) {
    const std::string pic = WritePicture("p.png", 30, 20);
    CBatchSetting setting;
    ASSERT_TRUE(setting.SetPictureFile(0, pic));
    // Empties the rectangle while keeping the picture, so the save names the file but gives no
    // size for it.
    setting.GetPicture(0)->SetRect(CRect());
    const std::string saved = dir / "r.cfg";
    ASSERT_TRUE(setting.SaveBatchSetting(saved, u""));
    // Two size keys are left out for each of the four picture slots: slot 0 was emptied above and
    // the other three never had a picture.
    EXPECT_EQ(EntryCount(saved), 193 - 8);  // no size keys for empty rectangles
    CBatchSetting loaded;
    ASSERT_TRUE(loaded.LoadBatchSetting(saved, u""));
    // With no size in the file, the rectangle comes from the decoded image, 30 x 20.
    EXPECT_EQ(loaded.GetPicture(0)->GetRect(), CRect(0, 0, 30, 20));

    ASSERT_TRUE(loaded.LoadBatchSetting(Write("s.cfg", "picture.file0 = " + pic +
                                                           "\npicture.width0 = 60\npicture.height0 = 5\n"
                                                           "picture.file1 = " +
                                                           pic + "\npicture.width1 = 2000000\npicture.height1 = 5\n"),
                                        u""));
    // A size in the file wins over the image's own 30 x 20 and also becomes the natural size.
    EXPECT_EQ(loaded.GetPicture(0)->GetRect(), CRect(0, 0, 60, 5));
    EXPECT_EQ(loaded.GetPicture(0)->GetNaturalSize(), CSize(60, 5));
    // The size is refused as a pair: a width of 2000000 also discards the usable height of 5, so
    // the height is 20.
    EXPECT_EQ(loaded.GetPicture(1)->GetRect(), CRect(0, 0, 30, 20));  // an absurd size is not taken
}

TEST_F(BatchSettingTest, FrameByNameThroughTheFrameList) {
    CBatchSetting setting;
    ASSERT_TRUE(setting.LoadBatchSetting(Write("f.cfg", "frameIniName = oak.lmi\n"), u""));
    ASSERT_NE(setting.GetFrame(), nullptr);
    EXPECT_EQ(setting.GetFrame()->GetIniName(), "oak.lmi");
    EXPECT_EQ(setting.GetFrame()->GetState(), CPhotoFrame::kLoaded);

    ASSERT_TRUE(setting.LoadBatchSetting(Write("g.cfg", "frameIniName = gone.lmi\n"), u""));
    CPhotoFrameList* list = CPhotoFrameList::GetInstance(false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(setting.GetFrame(), list->GetFrame(0));  // the no-frame entry

    // Loading an unknown name leaves the list's first entry as the frame, but passing that same
    // entry to SetFrame gives no frame at all and clears the name.
    setting.SetFrame(list->GetFrame(0));  // not a loaded frame
    EXPECT_EQ(setting.GetFrame(), nullptr);
    EXPECT_EQ(setting.frameIniName, "");
    // SetFrame accepts oak.lmi because the first load in this test already brought it to kLoaded.
    setting.SetFrame(list->GetFrame(list->FindFrame("oak.lmi")));
    EXPECT_EQ(setting.frameIniName, "oak.lmi");
    setting.ResetValues();
    EXPECT_EQ(setting.GetFrame(), nullptr);
}

// The path has to be opened successfully before any value is reset; otherwise bright, resize and
// the visible slot would be lost on a failed load.
TEST_F(BatchSettingTest, FailedLoadChangesNothing) {
    CBatchSetting setting;
    setting.bright = 4;
    setting.resize = kResizeStretch;
    setting.GetPicture(2)->SetVisible(true);
    EXPECT_FALSE(setting.LoadBatchSetting(dir / "missing.cfg", u""));
    EXPECT_FALSE(setting.LoadBatchSetting(dir.path(), u""));  // a folder
    EXPECT_FALSE(setting.LoadBatchSetting("", u""));
    EXPECT_EQ(setting.bright, 4);
    EXPECT_EQ(setting.resize, kResizeStretch);
    EXPECT_TRUE(setting.GetPicture(2)->IsVisible());
    // The wide path is tried first, then the narrow one.
    ASSERT_TRUE(setting.LoadBatchSetting(Write("w.cfg", "bright = 2\n"), u"/no/such/file.cfg"));
    EXPECT_EQ(setting.bright, 2);
}

TEST_F(BatchSettingTest, ResetHidesSlotsAndRestoresDefaults) {
    CBatchSetting setting;
    setting.vignetting = 3;
    setting.GetPicture(0)->SetVisible(true);
    setting.GetText(1)->SetVisible(true);
    EXPECT_TRUE(setting.Reset());
    EXPECT_EQ(setting.vignetting, 0);
    EXPECT_FALSE(setting.GetPicture(0)->IsVisible());
    EXPECT_FALSE(setting.GetText(1)->IsVisible());
    // Four pictures and four texts make the eight objects, so index 4 is one past the last picture
    // and yields null.
    EXPECT_EQ(setting.GetSlotObjects().size(), 8u);
    EXPECT_EQ(setting.GetPicture(4), nullptr);
}

TEST_F(BatchSettingTest, NamedRecipesStayInTheirFolder) {
    const std::string folder = CBatchSetting::GetBatchSettingFolder();
    EXPECT_EQ(folder, dir / "data/batch");
    EXPECT_EQ(CBatchSetting::GetLastSettingPath(), dir / "data/batchset1.cfg");
    EXPECT_EQ(CBatchSetting::GetNamedSettingPath("Holiday 2"), folder + "/Holiday 2.cfg");
    // A name that is empty, is a dot entry, or holds a slash or colon gives an empty path, so a
    // recipe name cannot lead out of the folder.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "x:y", "/etc/passwd"})
        EXPECT_EQ(CBatchSetting::GetNamedSettingPath(bad), "") << bad;

    CBatchSetting setting;
    // Saved in reverse order to show that the listing is sorted. The saves also come before
    // create_directory, which does not make missing parent folders.
    ASSERT_TRUE(setting.SaveBatchSetting(CBatchSetting::GetNamedSettingPath("b"), u""));
    ASSERT_TRUE(setting.SaveBatchSetting(CBatchSetting::GetNamedSettingPath("a"), u""));
    support::temp_dir::write(folder + "/notes.txt", "x");
    std::filesystem::create_directory(folder + "/sub.cfg");
    // The text file and the folder are both left out, even though the folder's name ends in .cfg,
    // and the names come back without their extension.
    EXPECT_EQ(CBatchSetting::ListNamedSettings(), (std::vector<std::string>{"a", "b"}));
}

TEST(BatchSettingFilmlike, FilmAndStrength) {
    // Each row is number, film, strength. Up to 15, each film takes three numbers: 15 gives (15 -
    // 1) / 3 = film 4 with remainder 2 as its strength. From 16 on it is film 5 with wider steps:
    // strength 0 at 16 and 19, 1 at 20, 2 at 30.
    const int cases[][3] = {{1, 0, 0},  {3, 0, 2},  {4, 1, 0},  {15, 4, 2},
                            {16, 5, 0}, {19, 5, 0}, {20, 5, 1}, {30, 5, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(CBatchSetting::GetFilmlikeFilm(c[0]), c[1]) << c[0];
        EXPECT_EQ(CBatchSetting::GetFilmlikeStrength(c[0]), c[2]) << c[0];
    }
}

}  // namespace
