/*
 * Checks that a page shown in a CPhotoPageCtrl survives being written to disk and read back. A
 * test fills one control from a template and photos made in the temporary page folder, saves it,
 * inspects the written keys as text, and loads the file into a second, fresh control to compare
 * the two. Other tests feed hand-written page files to the loader, to see which ones are refused
 * whole and which load with gaps. The template list and the frame list are shared singletons read
 * from folders named by environment variables, so files must be in place before the first lookup.
 */
#include "lumidrafts/tools/photo_page_ctrl.h"

#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/key_value_file.h"
#include "tests/lumidrafts/tools/page_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class PageFilesTest : public PageFolderTest {
protected:
    void SetUp() override {
        // The base class clears the singletons and points the page folder variable at m_dir; it
        // has to run before the template is written and looked up.
        PageFolderTest::SetUp();
        // Three photo cells side by side on a 300 x 100 page.
        WriteTemplate("three.pgt", "Three", 300, 100,
                      "page_entity = photo rect 0 0 100 100\n"
                      "page_entity = photo rect 100 0 100 100\n"
                      "page_entity = photo rect 200 0 100 100\n");
        // Both photos overflow a 100 x 100 cell, one in each direction: 200 x 100 fits at ratio 1
        // and leaves 100 units of horizontal overflow, while 50 x 100 is enlarged by 2 to 100 x
        // 200 and overflows vertically by 100.
        m_wide = WritePhoto("wide.png", 200, 100, 0xFFFF0000);
        m_tall = WritePhoto("tall.png", 50, 100, 0xFF0000FF);
    }
    // A control showing the three-cell page with photos in cells 1 and 3.
    void Fill(CPhotoPageCtrl& ctrl) {
        // The assertions below return from Fill alone; after a failure here the calling test still
        // runs on.
        ctrl.SelectTemplate(CPageTemplateList::GetInstance(true)->FindByName("three.pgt"), false);
        ASSERT_TRUE(ctrl.HasPage());
        ASSERT_TRUE(ctrl.PutPhoto(ctrl.GetPage()->GetPhotoCell(0), m_wide));
        ASSERT_TRUE(ctrl.PutPhoto(ctrl.GetPage()->GetPhotoCell(2), m_tall));
    }
    // Reads one value with the reader for key = value files. GetKeyValueString leaves the value as
    // it was when the key is absent, so "<missing>" tells an unwritten key from one written with
    // nothing after it.
    static std::string Value(const std::string& path, const std::string& key) {
        StringVector keys, values;
        std::string value = "<missing>";
        ReadKeyValueFileUnquoted(path, keys, values, 1000);
        GetKeyValueString(keys, values, key, value);
        return value;
    }
    std::string m_wide, m_tall;
};

TEST_F(PageFilesTest, RoundTripKeepsTemplateSettingsAndCells) {
    CPhotoPageCtrl ctrl;
    Fill(ctrl);
    ctrl.SetScale(2);
    ctrl.SetYRatio(1.5);
    ctrl.SetInner(6);
    ctrl.SetRound(4);
    ctrl.SetPageColour(RGB(1, 2, 3));
    CPagePhotoData* first = ctrl.GetPage()->GetPhotoCell(0);
    // The pan has to be set after SetYRatio, because a changed Y ratio fits the photos again and
    // drops their pan. At 1.5 the cell is 100 x 150, the photo 300 x 150, the overflow 200 and the
    // centred pan 100, so 0 differs from what a plain fit would give on loading.
    first->SetPan(0, 0, 2);
    ctrl.GetPage()->GetPhotoCell(1)->SetVignetting(2);
    const std::string path = m_dir / "page.lmpage";
    ASSERT_TRUE(ctrl.SavePageFile(path)) << ctrl.GetPageFileError();

    // The ratios are written with six decimals and the colour as three decimal numbers, red first.
    // Cell keys end in the cell's number counted from 1, while GetPhotoCell counts from 0.
    EXPECT_EQ(Value(path, "version"), "1.0");
    EXPECT_EQ(Value(path, "tname"), "three.pgt");
    EXPECT_EQ(Value(path, "ratio"), "2.000000");
    EXPECT_EQ(Value(path, "xyratio"), "1.500000");
    EXPECT_EQ(Value(path, "inner"), "6");
    EXPECT_EQ(Value(path, "bgcolor"), "1 2 3");
    EXPECT_EQ(Value(path, "photoPathname1"), m_wide);
    EXPECT_EQ(Value(path, "photoPos1"), "0 0");
    EXPECT_EQ(Value(path, "photoPathname2"), "<missing>");  // the empty cell keeps only its vignetting
    EXPECT_EQ(Value(path, "photoVignetting2"), "2");
    EXPECT_EQ(Value(path, "photoPathname3"), m_tall);
    // A vignetting of 0 is the default and gets no line.
    EXPECT_EQ(Value(path, "photoVignetting1"), "<missing>");

    // A fresh control, so that a value missing from the file cannot be hidden by one left over
    // from the first page.
    CPhotoPageCtrl back;
    ASSERT_TRUE(back.LoadPageFile(path)) << back.GetPageFileError();
    ASSERT_TRUE(back.HasPage());
    EXPECT_EQ(back.GetPage()->GetTemplate()->GetName(), "three.pgt");
    EXPECT_DOUBLE_EQ(back.GetScale(), 2);
    EXPECT_DOUBLE_EQ(back.GetYRatio(), 1.5);
    EXPECT_EQ(back.GetInner(), 6);
    EXPECT_EQ(back.GetRound(), 4);
    EXPECT_EQ(back.GetPageColour(), RGB(1, 2, 3));
    EXPECT_EQ(back.GetPageWidth(), ctrl.GetPageWidth());
    EXPECT_EQ(back.GetPageHeight(), ctrl.GetPageHeight());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CPagePhotoData* a = ctrl.GetPage()->GetPhotoCell(i);
        const CPagePhotoData* b = back.GetPage()->GetPhotoCell(i);
        EXPECT_EQ(b->GetPhotoPath(), a->GetPhotoPath());
        EXPECT_EQ(b->HasPhoto(), a->HasPhoto());
        // The ratio passes through decimal text, so it is compared with a tolerance; the pans and
        // overflows are whole numbers and must match exactly.
        EXPECT_NEAR(b->GetRatio(), a->GetRatio(), 1e-6);
        EXPECT_EQ(b->GetPanX(), a->GetPanX());
        EXPECT_EQ(b->GetPanY(), a->GetPanY());
        EXPECT_EQ(b->GetOverflowX(), a->GetOverflowX());
        EXPECT_EQ(b->GetVignetting(), a->GetVignetting());
    }
    // The settings may agree while the drawing does not, so both pages are also rendered. Pixel
    // (30, 30) lies in the first cell, which at scale 2 and Y ratio 1.5 is 200 x 300 pixels.
    BitmapEx one, two;
    ASSERT_TRUE(ctrl.RenderToImage(one));
    ASSERT_TRUE(back.RenderToImage(two));
    EXPECT_EQ(one.GetPixelArgb(30, 30), two.GetPixelArgb(30, 30));
}

TEST_F(PageFilesTest, TheLargestPageKeepsItsScale) {
    WriteTemplate("seven.pgt", "Seven", 7, 3, "page_entity = photo rect 0 0 7 3\n");
    CCleanUp::DeleteAll();  // the list is read again with the new template
    CPhotoPageCtrl ctrl;
    ctrl.SelectTemplate(CPageTemplateList::GetInstance(true)->FindByName("seven.pgt"), false);
    // 4800 / 7 is 685.7142857..., stored as 685.714286. Seven times that is 4800.000002, a hair
    // past the largest page side, and loading must still give a page of 4800 instead of refusing
    // or shrinking it.
    ctrl.SetPageSize(4800, 4800);  // scale 4800 / 7, written with six decimals, rounded up
    const std::string path = m_dir / "large.lmpage";
    ASSERT_TRUE(ctrl.SavePageFile(path));
    CPhotoPageCtrl back;
    ASSERT_TRUE(back.LoadPageFile(path));
    // Six decimals are off by at most 0.0000005, well within this tolerance.
    EXPECT_NEAR(back.GetScale(), ctrl.GetScale(), 1e-5);
    EXPECT_NEAR(back.GetYRatio(), ctrl.GetYRatio(), 1e-5);
    EXPECT_EQ(back.GetPageWidth(), 4800);
    EXPECT_EQ(back.GetPageHeight(), 4800);
}

TEST_F(PageFilesTest, FramesGoByTheirDefinitionNames) {
    ::mkdir((m_dir / "frames").c_str(), 0700);
    ::setenv("LUMIDRAFTS_FRAME_DIR", (m_dir / "frames").c_str(), 1);
    // The frame list keeps its thumbnails in the cache folder: this test's own.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // Copied into a string at once, because the setenv call that follows may invalidate the
    // pointer getenv returned.
    const std::string oldCache = cache ? cache : "";
    ::setenv("XDG_CACHE_HOME", (m_dir / "cache").c_str(), 1);
    // Puts the variable back when the test body ends, also when a fatal assertion returns early.
    // The fixture's TearDown resets the page and frame folder variables but not this one.
    struct PutBack {
        std::string value;
        ~PutBack() { value.empty() ? ::unsetenv("XDG_CACHE_HOME") : ::setenv("XDG_CACHE_HOME", value.c_str(), 1); }
    } putBack{oldCache};
    Write("frames/border.png", support::png_of(300, 100, [](int, int) { return 0xFF00FF00u; }));
    Write("frames/border.lmi", "version = 1.0\ntitle = Border\nframe_file = border.png\nframe_type = opaque\n"
                               "frame_corner = 100 30 100 30\nframe_blank = 30 20 30 20\n");
    // The lookup goes by the definition's file name, neither by its title "Border" nor by its
    // image border.png. The same name is what the page file stores.
    CPhotoFrame* border = FindPageFrame("border.lmi");
    ASSERT_NE(border, nullptr);
    CPhotoPageCtrl ctrl;
    Fill(ctrl);
    ctrl.GetPage()->GetPhotoCell(0)->SetFrame(border);
    ctrl.GetPage()->GetPhotoCell(1)->SetFrame(border);  // kept on an empty cell too
    const std::string path = m_dir / "framed.lmpage";
    ASSERT_TRUE(ctrl.SavePageFile(path));
    EXPECT_EQ(Value(path, "photoFrame1"), "border.lmi");
    EXPECT_EQ(Value(path, "photoFrame2"), "border.lmi");
    EXPECT_EQ(Value(path, "photoFrame3"), "<missing>");
    CPhotoPageCtrl back;
    ASSERT_TRUE(back.LoadPageFile(path));
    EXPECT_EQ(back.GetPage()->GetPhotoCell(0)->GetFrameName(), "border.lmi");
    // Loading resolves the stored name through the shared frame list, so the cell points at the
    // very same frame object and not at a copy.
    EXPECT_EQ(back.GetPage()->GetPhotoCell(1)->GetFrame(), border);
    EXPECT_EQ(back.GetPage()->GetPhotoCell(2)->GetFrame(), nullptr);
    // The frame is drawn around the photo: green at the cell's edge, the red photo inside.
    BitmapEx image;
    ASSERT_TRUE(back.RenderToImage(image));
    EXPECT_EQ(image.GetPixelArgb(1, 50), 0xFF00FF00u);
    EXPECT_EQ(image.GetPixelArgb(50, 50), 0xFFFF0000u);
}

TEST_F(PageFilesTest, RefusedFilesLeaveThePageAlone) {
    CPhotoPageCtrl ctrl;
    Fill(ctrl);
    // Kept to compare addresses: a refused load must not even rebuild the page with the same
    // contents.
    CPageTemplateData* shown = ctrl.GetPage();
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"version 1.1", "version = 1.1\ntname = three.pgt\n"},
        {"no version", "tname = three.pgt\n"},
        {"no template name", "version = 1.0\n"},
        {"a removed template", "version = 1.0\ntname = gone.pgt\nphotoPathname1 = " + m_wide + "\n"},
        {"a template name in another case", "version = 1.0\ntname = THREE.pgt\n"},
    };
    // The loader needs version 1.0 and a template name found with exact case. Each case is written
    // over the same bad.lmpage, and each must leave a text saying why it was refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ctrl.LoadPageFile(Write("bad.lmpage", c.text)));
        EXPECT_FALSE(ctrl.GetPageFileError().empty());
        EXPECT_EQ(ctrl.GetPage(), shown);
    }
    // A file that does not exist fails the same way as one with bad contents.
    EXPECT_FALSE(ctrl.LoadPageFile(m_dir / "missing.lmpage"));
    EXPECT_EQ(ctrl.GetPage(), shown);
}

TEST_F(PageFilesTest, MissingPhotosAndOddPlacements) {
    const std::string path = Write("odd.lmpage", "version = 1.0\ntname = three.pgt\n"
                                                 "photoPathname1 = " +
                                                     (m_dir / "gone.png") +
                                                     "\nphotoVignetting1 = 1\n"
                                                     "photoPathname2 = " +
                                                     m_wide +
                                                     "\nphotoPos2 = 3\n"
                                                     "photoPathname3 = " +
                                                     m_wide +
                                                     "\nphotoRatio3 = 1.0\nphotoPos3 = 150 0\n"
                                                     "photoFrame3 = unknown.lmi\n");
    CPhotoPageCtrl ctrl;
    // A photo or frame that cannot be found does not fail the load; the cell concerned simply goes
    // without it.
    ASSERT_TRUE(ctrl.LoadPageFile(path));
    CPageTemplateData* page = ctrl.GetPage();
    EXPECT_FALSE(page->GetPhotoCell(0)->HasPhoto());  // the other cells still load
    EXPECT_EQ(page->GetPhotoCell(0)->GetVignetting(), 1);
    // The 200 x 100 photo fits the 100 x 100 cell at ratio 1 and overflows by 100, so the centred
    // pan is 50.
    EXPECT_EQ(page->GetPhotoCell(1)->GetPanX(), 50);  // one number keeps the centred fit
    const CPagePhotoData* third = page->GetPhotoCell(2);
    // SetPan would ignore 150 with an overflow of 100, but a stored position is taken as it
    // stands. The overflow is 200 * 1.0 - 100 = 100.
    EXPECT_EQ(third->GetPanX(), 150);       // past the overflow, kept
    EXPECT_EQ(third->GetOverflowX(), 100);  // recomputed from the stored ratio
    EXPECT_EQ(third->GetFrame(), nullptr);
}

TEST_F(PageFilesTest, SavesByExtensionAndKeepsOriginals) {
    CPhotoPageCtrl ctrl;
    EXPECT_FALSE(ctrl.SavePageFile(m_dir / "none.lmpage"));  // no page shown
    Fill(ctrl);
    // The extension chooses the format without regard to case: .lmpage writes the page's text,
    // while an image extension renders the page.
    ASSERT_TRUE(ctrl.SavePageFile(m_dir / "UPPER.LMPAGE"));
    EXPECT_EQ(Value(m_dir / "UPPER.LMPAGE", "tname"), "three.pgt");

    ctrl.SetPageSize(600, 200);
    const std::string jpeg = m_dir / "page.jpg";
    ASSERT_TRUE(ctrl.SavePageFile(jpeg)) << ctrl.GetPageFileError();
    BitmapEx saved;
    ASSERT_TRUE(saved.LoadFile(jpeg));
    EXPECT_EQ(saved.GetWidth(), 600);
    EXPECT_EQ(saved.GetHeight(), 200);
    // The bytes of the first save, for comparison with the copy made when that file is
    // overwritten.
    const std::string first = support::temp_dir::read(jpeg);
    // The empty middle cell shows the page colour, so the colour is part of the saved image.
    ctrl.SetPageColour(RGB(0, 0, 0));
    // The second save moves the first image's bytes into Originals. The third finds a copy there
    // already and must leave it, or the second image would replace the first.
    ASSERT_TRUE(ctrl.SavePageFile(jpeg));
    ASSERT_TRUE(ctrl.SavePageFile(jpeg));
    EXPECT_EQ(support::temp_dir::read(m_dir / "Originals/page.jpg"), first);  // copied once, the first one

    // A folder that cannot be made: a file stands in its place.
    EXPECT_FALSE(ctrl.SavePageFile(m_wide + "/page.lmpage"));
    EXPECT_FALSE(ctrl.GetPageFileError().empty());
    // Page files and images are both tried, since each kind of save has to report its own failure.
    EXPECT_FALSE(ctrl.SavePageFile(m_wide + "/page.png"));
    EXPECT_FALSE(ctrl.GetPageFileError().empty());
}

TEST_F(PageFilesTest, OddFileNamesRoundTrip) {
    // A leading space and a line break in the name: written raw into a file of key = value lines,
    // the space could be trimmed and the break would end the line early.
    const std::string odd = WritePhoto(" odd\nname.png", 20, 20, 0xFF00FF00);
    CPhotoPageCtrl ctrl;
    Fill(ctrl);
    ASSERT_TRUE(ctrl.PutPhoto(ctrl.GetPage()->GetPhotoCell(1), odd));
    const std::string path = m_dir / "odd.lmpage";
    ASSERT_TRUE(ctrl.SavePageFile(path));
    CPhotoPageCtrl back;
    ASSERT_TRUE(back.LoadPageFile(path));
    EXPECT_EQ(back.GetPage()->GetPhotoCell(1)->GetPhotoPath(), odd);
    EXPECT_TRUE(back.GetPage()->GetPhotoCell(1)->HasPhoto());

    // A path past the reader's line length is refused whole, nothing written.
    std::string folder = m_dir.path();
    // Six names of 200 characters give a path of more than 1200, while each name stays below the
    // usual file system limit of 255. mkdir makes one level per call, hence the loop.
    for (int i = 0; i < 6; ++i) {
        folder += "/" + std::string(200, char('a' + i));
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    }
    const std::string deep = folder + "/p.png";
    support::temp_dir::write(deep, support::png_of(4, 4, [](int, int) { return 0xFF000000u; }));
    // Putting the photo must succeed, so that the refusal comes from saving and not from a photo
    // that could not be read.
    ASSERT_TRUE(ctrl.PutPhoto(ctrl.GetPage()->GetPhotoCell(1), deep));
    EXPECT_FALSE(ctrl.SavePageFile(m_dir / "long.lmpage"));
    EXPECT_NE(ctrl.GetPageFileError().find("too long"), std::string::npos);
    // access gives -1 when the file does not exist, so not even a partial page file was left
    // behind.
    EXPECT_EQ(::access((m_dir / "long.lmpage").c_str(), F_OK), -1);
}

}  // namespace
