/*
 * Checks page templates from the text of a .pgt file to the finished list and its thumbnails. The
 * tests write small files into the fixture's folder, parse them with ParsePageTemplate, or let
 * CPageTemplateList load the whole folder, then compare values, geometry, pixels and trace text.
 * The page folder and the list behind GetInstance are shared state, so files and the folder
 * setting must be in place before the call that loads the list. One test points the folder at the
 * shipped templates instead of written ones.
 */
#include "lumidrafts/tools/page_template.h"

#include "tests/lumidrafts/tools/page_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace {

using PageTemplateTest = PageFolderTest;

// One row of the parse table. The body is written out as the entire file, so a row either starts
// with kHeader or spells out its own header lines when a header value is what it tests. The trace
// stays empty for rows that load.
struct ParseCase {
    const char* what;
    std::string body;  // after the file header
    bool loaded;
    std::string trace;  // after "pgt (<path>) loading fails. "
};

// The smallest text that loads: the row that uses it alone is accepted. The page is 100 by 50
// units, and the colour is left out so that tests can see the default.
const std::string kHeader = "version = 1.0\ntitle = T\npage_type = blank\npage_size = 100 50\n";

TEST_F(PageTemplateTest, AcceptsAndRejectsFilesWithOneTraceLine) {
    // Real images have to exist before the table runs, because a row naming an image loads only if
    // the file is found. With deco.png present, the absolute path row is refused for its name and
    // not because the file is missing.
    Write("deco.png", support::png_of(2, 2, [](int, int) { return 0xFF00FF00u; }));
    ::mkdir((m_dir / "sub").c_str(), 0700);
    Write("sub/inner.png", support::png_of(2, 2, [](int, int) { return 0xFF00FF00u; }));
    // Each failing row breaks one rule, and its trace shows which check stopped it. Version 1.00
    // is refused, so the version is not compared as a number. The value 2000000000 fits a 32-bit
    // int, so that row is stopped by the unit range and not by overflow. "photo rect 10 10 100"
    // has five tokens where the plain row has six, so the fourth number is missing.
    const ParseCase cases[] = {
        {"plain", kHeader + "page_entity = photo rect 0 0 10 10\n", true, ""},
        {"without a background colour", kHeader, true, ""},
        {"version 1.00", "version = 1.00\ntitle = T\npage_type = blank\npage_size = 1 1\n", false, "version=1.00"},
        {"three page sizes", "version = 1.0\ntitle = T\npage_type = blank\npage_size = 1 2 3\n", false,
         "page_size=1 2 3"},
        {"one page size", "version = 1.0\ntitle = T\npage_type = blank\npage_size = 1\n", false, "page_size=1"},
        {"an empty page", "version = 1.0\ntitle = T\npage_type = blank\npage_size = 0 10\n", false, "page_size=0 10"},
        {"a page past the unit range", "version = 1.0\ntitle = T\npage_type = blank\npage_size = 100001 10\n", false,
         "page_size=100001 10"},
        {"an element past the unit range", kHeader + "page_entity = fill rect 0 0 2000000000 1\n", false,
         "unknown entity:fill rect 0 0 2000000000 1"},
        {"a third point past the unit range", kHeader + "page_entity = photo rect 0 0 1 1 thirdPt -100001 0\n", false,
         "unknown entity:photo rect 0 0 1 1 thirdPt -100001 0"},
        {"page type", "version = 1.0\ntitle = T\npage_type = round\npage_size = 1 1\n", false, "page_type=round"},
        {"two colours", kHeader + "page_bkg_color = 1 2\n", false, "page_bkg_color=1 2"},
        {"five tokens", kHeader + "page_entity = photo rect 10 10 100\n", false, "unknown entity:photo rect 10 10 100"},
        {"not a rect", kHeader + "page_entity = photo oval 0 0 1 1\n", false, "unknown entity:photo oval 0 0 1 1"},
        {"unknown kind", kHeader + "page_entity = clip rect 0 0 1 1\n", false, "unknown entity:clip rect 0 0 1 1"},
        {"unknown option", kHeader + "page_entity = photo rect 0 0 1 1 glow\n", false,
         "unknown entity:photo rect 0 0 1 1 glow"},
        {"three-point then fill", kHeader + "page_entity = photo rect 0 0 100 0 thirdPt 0 100 fill\n", true, ""},
        {"three-point short", kHeader + "page_entity = photo rect 0 0 100 0 thirdPt 0\n", false,
         "unknown entity:photo rect 0 0 100 0 thirdPt 0"},
        {"colour short", kHeader + "page_entity = fill rect 0 0 1 1 color 1 2\n", false,
         "unknown entity:fill rect 0 0 1 1 color 1 2"},
        {"decoration found", kHeader + "page_entity = photo rect 0 0 1 1 file deco.png\n", true, ""},
        {"decoration in a subfolder", kHeader + "page_entity = photo rect 0 0 1 1 file sub/inner.png\n", true, ""},
        {"text box file missing", kHeader + "page_entity = text rect 0 0 1 1 file gone.png\n", false,
         "image not found:gone.png"},
        {"file outside by ..", kHeader + "page_entity = photo rect 0 0 1 1 file ../deco.png\n", false,
         "image name not allowed:../deco.png"},
        {"file outside by an absolute path",
         kHeader + "page_entity = photo rect 0 0 1 1 file " + (m_dir / "deco.png") + "\n", false,
         "image name not allowed:" + (m_dir / "deco.png")},
        {"empty title", "version = 1.0\ntitle =\npage_type = blank\npage_size = 1 1\n", false, "no title"},
        {"no version", "title = T\npage_type = blank\npage_size = 1 1\n", false, "no version"},
        {"no page type", "version = 1.0\ntitle = T\npage_size = 1 1\n", false, "no page_type"},
        {"no page size", "version = 1.0\ntitle = T\npage_type = image\n", false, "no page_size"},
    };
    for (const ParseCase& c : cases) {
        // Adds the row's label to failure messages, since all rows share the same expectations
        // below.
        SCOPED_TRACE(c.what);
        ::unlink(TracePath().c_str());
        // Write returns the full path, which the trace line quotes, while ParsePageTemplate is
        // given only the bare name.
        const std::string path = Write("case.pgt", c.body);
        // A new page for each row, so nothing parsed from one row can carry over to the next.
        CPageTemplate page;
        EXPECT_EQ(ParsePageTemplate(page, "case.pgt"), c.loaded);
        EXPECT_EQ(page.IsLoaded(), c.loaded);
        // The name is set even when the load fails.
        EXPECT_EQ(page.GetName(), "case.pgt");
        // The whole trace text is compared, so a second line would fail the row as well. This is
        // why the trace file is removed before each parse: a line left from an earlier row would
        // break the match.
        EXPECT_EQ(TraceText(), c.loaded ? "" : "pgt (" + path + ") loading fails. " + c.trace + "\n");
    }
    // An unreadable file.
    ::unlink(TracePath().c_str());
    // No file of this name is written, so there is no key or value to quote and the trace ends in
    // a fixed text. The path is built by hand because no Write call returned one.
    CPageTemplate missing;
    EXPECT_FALSE(ParsePageTemplate(missing, "missing.pgt"));
    EXPECT_EQ(TraceText(), "pgt (" + (m_dir / "missing.pgt") + ") loading fails. parse fails.\n");
}

TEST_F(PageTemplateTest, ReadsValuesAndElements) {
    Write("deco.png", support::png_of(2, 2, [](int, int) { return 0xFF00FF00u; }));
    // With thirdPt the four rect numbers are two corners, not a corner and a size: here (10,10)
    // and (110,10), with (10,60) as the third. The options may be combined, and page_type is given
    // again after the elements to override the one in kHeader.
    Write("a.pgt", kHeader + "page_bkg_color = 300 0 0\n"
                             "page_entity = photo rect 10 10 110 10 thirdPt 10 60 fill\n"
                             "page_entity = photo rect 1 2 3 4 file deco.png color 1 2 3\n"
                             "page_entity = text rect 5 6 7 8 fill color 9 8 7\n"
                             "page_entity = fill rect 0 0 100 50\n"
                             "page_type = image\n");
    CPageTemplate page;
    ASSERT_TRUE(ParsePageTemplate(page, "a.pgt"));
    EXPECT_EQ(page.GetPageType(), CPageTemplate::kImage);  // the last value wins
    EXPECT_EQ(page.GetBackgroundColour(), RGB(44, 0, 0));  // the low 8 bits of 300
    // Must be an ASSERT: the lines below dereference elements 0 to 3, and GetElement returns null
    // past the end.
    ASSERT_EQ(page.GetElementCount(), 4);
    auto* three = static_cast<CPagePhoto*>(page.GetElement(0));
    EXPECT_TRUE(three->IsThreePoint());
    EXPECT_TRUE(three->m_fill);
    // The fourth corner is (110,10) + (10,60) - (10,10) = (110,60), so the bounding box is 100 by
    // 50 at (10,10).
    const Gdiplus::Rect box = three->GetPixelRect(0, 0, 1, 1);
    EXPECT_EQ(box.X, 10);
    EXPECT_EQ(box.Y, 10);
    EXPECT_EQ(box.Width, 100);
    EXPECT_EQ(box.Height, 50);
    EXPECT_DOUBLE_EQ(three->GetWidth(1, 2), 200);
    EXPECT_DOUBLE_EQ(three->GetHeight(1, 2), 100);
    auto* deco = static_cast<CPagePhoto*>(page.GetElement(1));
    EXPECT_EQ(deco->GetImageName(), "deco.png");
    EXPECT_TRUE(deco->m_hasColour);
    EXPECT_EQ(deco->m_colour, RGB(1, 2, 3));
    EXPECT_FALSE(deco->HitTest(2, 3, 0, 0, 1, 1));  // decorations are never hit
    EXPECT_EQ(page.GetElement(2)->GetType(), CPageEntity::kText);
    EXPECT_EQ(page.GetElement(3)->GetType(), CPageEntity::kFill);
    EXPECT_EQ(page.GetElement(4), nullptr);

    CPageTemplate white;
    Write("b.pgt", kHeader);
    ASSERT_TRUE(ParsePageTemplate(white, "b.pgt"));
    EXPECT_EQ(white.GetBackgroundColour(), 0xFFFFFFu);
}

TEST_F(PageTemplateTest, ElementGeometryAndHitTests) {
    CPageFill fill(10, 20, 30, 40);
    // The last factor alone scales x, and the product of both scales y. So x is 10 * 1.5 = 15 and
    // y is 20 * 0.75 = 15, while the far edges are 40 * 1.5 = 60 and 60 * 0.75 = 45. The size is
    // the difference between rounded edges, so elements that share an edge in units also meet in
    // pixels.
    const Gdiplus::Rect r = fill.GetPixelRect(5, 7, 0.5, 1.5);
    // (5 + round(15), 7 + round(15), round(60) - 15, round(45) - 15)
    EXPECT_EQ(r.X, 20);
    EXPECT_EQ(r.Y, 22);
    EXPECT_EQ(r.Width, 45);
    EXPECT_EQ(r.Height, 30);
    EXPECT_DOUBLE_EQ(fill.GetWidth(0.5, 1.5), 45);
    EXPECT_DOUBLE_EQ(fill.GetHeight(0.5, 1.5), 30);
    // Strict on every side.
    EXPECT_FALSE(fill.HitTest(10, 30, 0, 0, 1, 1));
    EXPECT_TRUE(fill.HitTest(11, 21, 0, 0, 1, 1));
    EXPECT_FALSE(fill.HitTest(40, 30, 0, 0, 1, 1));
    EXPECT_TRUE(fill.HitTest(39, 59, 0, 0, 1, 1));

    // A parallelogram leaning right: (0,0) (100,0) (50,100), fourth (150,100).
    CPagePhoto lean(0, 0, 100, 0);
    // Replaces the flat rect from the constructor, whose height of 0 leaves no area to hit. At y =
    // 90 the left side is at x = 45, so the point (10,90) misses the shape although the box spans
    // 0 to 150.
    lean.SetThreePoint(0, 0, 100, 0, 50, 100);
    EXPECT_TRUE(lean.HitTest(100, 50, 0, 0, 1, 1));
    EXPECT_FALSE(lean.HitTest(10, 90, 0, 0, 1, 1));  // inside the box, outside the shape
    Gdiplus::PointF corners[3];
    ASSERT_TRUE(lean.GetCorners(1, 2, 1, 2, corners));
    const auto polygon = CPagePhoto::MakeParallelogram(corners);
    // The polygon runs around the outline, so the computed corner comes before the third one. At
    // scale 2 and offset (1,2), corner (150,100) becomes (301,202), and the third corner's x is 50
    // * 2 + 1 = 101.
    EXPECT_FLOAT_EQ(polygon[2].X, 301);
    EXPECT_FLOAT_EQ(polygon[2].Y, 202);
    EXPECT_FLOAT_EQ(polygon[3].X, 101);
}

TEST_F(PageTemplateTest, ListSortsByTitleBytesAndFindsNames) {
    WriteTemplate("1.pgt", "B", 10, 10, "");
    WriteTemplate("2.pgt", "a", 10, 10, "");
    WriteTemplate("3.pgt", "Ab", 10, 10, "");
    WriteTemplate("4.pgt", "A", 10, 10, "");
    WriteTemplate("5.pgt", "B", 10, 10, "");
    Write("6.pgt", "title = broken\n");
    Write("7.txt", "not a template");
    // Has to come before the loading call: without a load the false form gives null, and after one
    // it returns the existing list, as the last line checks.
    EXPECT_EQ(CPageTemplateList::GetInstance(false), nullptr);
    CPageTemplateList* list = CPageTemplateList::GetInstance(true);
    ASSERT_NE(list, nullptr);
    // Seven files give five entries: 6.pgt fails to parse and is left out, and 7.txt has another
    // extension.
    ASSERT_EQ(list->GetCount(), 5);
    // Byte order puts upper case before lower case, so "a" comes last, and "A" precedes the longer
    // "Ab". The two titles "B" tie, and 1.pgt is expected before 5.pgt.
    const char* names[] = {"4.pgt", "3.pgt", "1.pgt", "5.pgt", "2.pgt"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list->GetAt(i)->GetName(), names[i]) << i;
    EXPECT_EQ(list->FindByName("5.pgt"), 3);
    EXPECT_EQ(list->FindByName("5.PGT"), -1);
    // MakeThumbnail is not called here, so the thumbnail must come from loading the list.
    EXPECT_EQ(list->GetAt(0)->GetThumbnail().GetWidth(), CPageTemplateList::kThumbSize);
    EXPECT_EQ(CPageTemplateList::GetInstance(false), list);
}

TEST_F(PageTemplateTest, TheShippedTemplatesAllLoadWithPhotoCellsInsideThePage) {
    ::setenv(kPageFolderEnv, LUMIDRAFTS_SHIPPED_PAGE_DIR, 1);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(LUMIDRAFTS_SHIPPED_PAGE_DIR))
        files += entry.path().extension() == ".pgt";
    // Guards against a wrong or empty folder, where the count comparison below could pass with 0
    // on both sides.
    ASSERT_GT(files, 0);
    CPageTemplateList* list = CPageTemplateList::GetInstance(true);
    ASSERT_NE(list, nullptr);
    // Every .pgt file must reach the list. A rejected one lowers the count, and the streamed trace
    // text tells which file and why.
    EXPECT_EQ(list->GetCount(), files) << TraceText();
    EXPECT_EQ(TraceText(), "");
    for (int i = 0; i < list->GetCount(); ++i) {
        const CPageTemplate* t = list->GetAt(i);
        int cells = 0;
        for (int e = 0; e < t->GetElementCount(); ++e) {
            const auto* photo = dynamic_cast<const CPagePhoto*>(t->GetElement(e));
            // Elements of other kinds are skipped, so only photo cells are held to the page
            // bounds.
            if (photo == nullptr) continue;
            ++cells;
            EXPECT_GE(photo->GetX(), 0) << t->GetName();
            EXPECT_GE(photo->GetY(), 0) << t->GetName();
            EXPECT_LE(photo->GetX() + photo->GetUnitWidth(), t->GetPageWidth()) << t->GetName();
            EXPECT_LE(photo->GetY() + photo->GetUnitHeight(), t->GetPageHeight()) << t->GetName();
        }
        // Without this, a template with no photo cell would pass, since the bounds checks would
        // never run.
        EXPECT_GT(cells, 0) << t->GetName();
    }
}

TEST_F(PageTemplateTest, BackgroundLoadingIsWaitedFor) {
    for (int i = 0; i < 20; ++i)
        WriteTemplate("t" + std::to_string(i) + ".pgt", "T" + std::to_string(i), 400, 300,
                      "page_entity = photo rect 10 10 100 100\n");
    // The first call starts the load and returns false, the second finds it started and returns
    // true. The test does not synchronise with the load, so the second answer must hold whether it
    // is still running or already done.
    EXPECT_FALSE(CPageTemplateList::StartLoading());
    EXPECT_TRUE(CPageTemplateList::StartLoading());
    // Even the false form returns a list once loading has started, and all 20 entries must be
    // there, so it has to wait for the load to end.
    CPageTemplateList* list = CPageTemplateList::GetInstance(false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 20);
    EXPECT_EQ(CPageTemplateList::GetInstance(true), list);
}

TEST_F(PageTemplateTest, ThumbnailFitsThePageWithoutEnlarging) {
    WriteTemplate("wide.pgt", "W", 1000, 500, "", "page_bkg_color = 0 0 255\n");
    CPageTemplate wide;
    ASSERT_TRUE(ParsePageTemplate(wide, "wide.pgt"));
    wide.MakeThumbnail(42, 42);
    const BitmapEx& thumb = wide.GetThumbnail();
    ASSERT_EQ(thumb.GetWidth(), 42);
    // t = 0.042: a 42 x 21 page at (0, 10).
    EXPECT_EQ(thumb.GetPixelArgb(20, 9), 0xFFFFFFFFu);
    // The page covers rows 10 to 30: (42 - 21) / 2 is 10.5, cut down to 10. The rows just outside
    // stay white. The file gives red, green, blue, and blue is the low byte of an ARGB pixel,
    // unlike in an RGB() value.
    EXPECT_EQ(thumb.GetPixelArgb(20, 10), 0xFF0000FFu);
    EXPECT_EQ(thumb.GetPixelArgb(20, 30), 0xFF0000FFu);
    EXPECT_EQ(thumb.GetPixelArgb(20, 31), 0xFFFFFFFFu);

    WriteTemplate("small.pgt", "S", 10, 10, "", "page_bkg_color = 0 0 255\n");
    CPageTemplate small;
    ASSERT_TRUE(ParsePageTemplate(small, "small.pgt"));
    small.MakeThumbnail(42, 42);
    // t stays 1: the 10 x 10 page at (16, 16).
    EXPECT_EQ(small.GetThumbnail().GetPixelArgb(15, 15), 0xFFFFFFFFu);
    // The offset is (42 - 10) / 2 = 16, so the page fills pixels 16 to 25, and 15 and 26 are
    // already margin.
    EXPECT_EQ(small.GetThumbnail().GetPixelArgb(16, 16), 0xFF0000FFu);
    EXPECT_EQ(small.GetThumbnail().GetPixelArgb(25, 25), 0xFF0000FFu);
    EXPECT_EQ(small.GetThumbnail().GetPixelArgb(26, 25), 0xFFFFFFFFu);
}

}  // namespace
