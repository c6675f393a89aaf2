/*
 * Checks the paper control without giving it a window: the state of its resource, the page it
 * draws on a bitmap and the files a print job leaves. Page size, kind and options go into the
 * control first, the size by SetPage or, from the chosen printer, by Lay; then Rendered draws or
 * Print prints. Both results become a PaperPicture probed in millimetres, so one set of points can
 * check screen and paper. The printing tests also read the messages the fixture collects and look
 * into its temporary folder.
 */
#include "lumidrafts/tools/paper_ctrl.h"

#include "lumidrafts/canvas/line_styles.h"
#include "paper_fixture.h"
#include "print_test_util.h"

#include <ctime>
#include <filesystem>

namespace {

using Gdiplus::ARGB;

class PaperCtrlTest : public PrintFixture {
protected:
    // The control's page the size of the printer's printable area.
    void Lay(CPhotoPrintInfo& info) {
        ctrl.SetPage(info.m_printableWidthMm, info.m_printableHeightMm, info.m_printableWidthPx,
                     info.m_printableHeightPx);
    }
    // The page as the control draws it, on a bitmap of the page size.
    PaperPicture Rendered() {
        // The blank bitmap carries a resolution of 254 dpi, so with the millimetre page unit below
        // one drawn millimetre covers 10 pixels, the scale the probes count in.
        PaperPicture picture = PaperPicture::Blank(float(ctrl.GetPageWidthMm()), float(ctrl.GetPageHeightMm()));
        Gdiplus::Graphics g(picture.GetBitmap());
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        g.SetPageUnit(Gdiplus::UnitMillimeter);
        ctrl.RenderPage(&g);
        return picture;
    }
    // Page one of a printed PDF, placed so that probes are in printable-area millimetres.
    PaperPicture Printed(const std::string& pdf, const CPhotoPrintInfo& info) {
        // The offset is in device pixels, and the rasterised PDF shows the whole sheet. Turned
        // into millimetres, it is added to each probe, so (0, 0) means the corner of the printable
        // area and not of the paper.
        const float mm = 25.4f / CPhotoPrintInfo::kDeviceDpi;
        return PaperPicture::FromPdf(pdf, folder / "page.png", info.m_physicalOffsetX * mm,
                                     info.m_physicalOffsetY * mm);
    }

    CPaperCtrl ctrl;
};

TEST_F(PaperCtrlTest, TheResourceStartsWithColourSetOneAndTheCurrentMonth) {
    CPaperCtrl::MyPaperResource& r = ctrl.GetResource();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    EXPECT_EQ(r.GetYear(), local.tm_year + 1900);
    EXPECT_EQ(r.GetMonth(), local.tm_mon + 1);
    EXPECT_EQ(r.GetSpacing(), 2);
    EXPECT_EQ(r.GetLineStyle(), 0);
    EXPECT_EQ(r.GetColorSet(), 1);
    // Colour 0 is the swatch whose index is the set number: set 1 gives the second entry of the
    // list checked below.
    EXPECT_EQ(r.GetColor0().GetValue(), 0xFF2F4F4Fu);
    EXPECT_EQ(r.GetColor3().GetValue(), 0xFF3F3F3Fu);
    EXPECT_FLOAT_EQ(r.GetThinWidth(), 0.2f);
    EXPECT_FLOAT_EQ(r.GetThickWidth(), 0.4f);
    EXPECT_EQ(r.GetSwatches(),
              (std::vector<ARGB>{0xFF000000, 0xFF2F4F4F, 0xFF808080, 0xFFBA0E1D, 0xFF0EBA1D, 0xFF0E1DBA}));
    // The control starts with lined paper.
    EXPECT_EQ(ctrl.GetKind(), 0);
    ASSERT_NE(ctrl.GetTemplate(), nullptr);
    EXPECT_TRUE(ctrl.GetTemplate()->UsesSpacing());
}

TEST_F(PaperCtrlTest, ColourSetsAndLineStylesAreKeptInRangeAndRemakeThePens) {
    CPaperCtrl::MyPaperResource& r = ctrl.GetResource();
    // Set numbers are clamped to the six swatches, 0 to 5: asking for 9 gives 5 and for -1 gives
    // 0. In sets 3 and 5 colour 1 is a brighter and colour 2 a darker shade of colour 0; the black
    // set pairs black with grey.
    const struct {
        int asked, set;
        ARGB colour0, colour1, colour2;
    } sets[] = {{9, 5, 0xFF0E1DBA, 0xFF1224E5, 0xFF0A1480},
                {-1, 0, 0xFF000000, 0xFFA9A9A9, 0xFF000000},
                {3, 3, 0xFFBA0E1D, 0xFFE51224, 0xFF800A14}};
    for (const auto& c : sets) {
        r.SetColorSet(c.asked);
        EXPECT_EQ(r.GetColorSet(), c.set);
        EXPECT_EQ(r.GetColor0().GetValue(), c.colour0);
        EXPECT_EQ(r.GetColor1().GetValue(), c.colour1);
        EXPECT_EQ(r.GetColor2().GetValue(), c.colour2);
        Gdiplus::Color pen;
        // The pen is fetched anew after the change of set, so one still holding the last set's
        // colour fails here.
        r.GetPen5()->GetColor(&pen);
        EXPECT_EQ(pen.GetValue(), c.colour0) << "set " << c.set;
    }
    Gdiplus::Color pen3;
    r.GetPen3()->GetColor(&pen3);
    // Set 3, a red one, is still in force after the loop, yet pen 3 is grey.
    EXPECT_EQ(pen3.GetValue(), 0xFF808080u);
    EXPECT_FLOAT_EQ(r.GetPen1()->GetWidth(), 0.4f);
    EXPECT_FLOAT_EQ(r.GetPen4()->GetWidth(), 0.4f);
    EXPECT_EQ(r.GetPen2()->GetDashPatternCount(), 2);
    EXPECT_EQ(r.GetPen0()->GetDashPatternCount(), 0);

    // Pens 5 and 6 follow the line style; the others stay solid.
    const LineTypes* styles = LineTypes::GetInstance(true);
    // Without dashes in style 2 the comparisons below would hold as 0 == 0 and prove nothing.
    ASSERT_GT(styles->GetDashCount(2), 0);
    EXPECT_EQ(r.GetPen5()->GetDashPatternCount(), 0);
    r.SetLineStyle(2);
    EXPECT_EQ(r.GetPen5()->GetDashPatternCount(), styles->GetDashCount(2));
    EXPECT_EQ(r.GetPen6()->GetDashPatternCount(), styles->GetDashCount(2));
    EXPECT_EQ(r.GetPen1()->GetDashPatternCount(), 0);
    // Styles are clamped too: 99 ends on the last one and -4 on 0, which takes the dashes off pen
    // 5 again.
    r.SetLineStyle(99);
    EXPECT_EQ(r.GetLineStyle(), styles->GetCount() - 1);
    r.SetLineStyle(-4);
    EXPECT_EQ(r.GetLineStyle(), 0);
    EXPECT_EQ(r.GetPen5()->GetDashPatternCount(), 0);
}

TEST_F(PaperCtrlTest, ALandscapeKindTurnsOnAPortraitPageOnly) {
    // Year planner B: its frame's top edge lies 5 + (H - 10) / 33 below the page top, with an
    // empty strip above it.
    ctrl.SetKind(4);
    ctrl.SetPage(200, 300, 2362, 3543);
    const PaperPicture portrait = Rendered();
    // The resource holds the size the template draws on, so for a turned page width and height are
    // swapped against the control's page.
    EXPECT_FLOAT_EQ(ctrl.GetResource().GetWidth(), 300);
    EXPECT_FLOAT_EQ(ctrl.GetResource().GetHeight(), 200);
    // Turned a quarter clockwise: the top edge runs down the right side.
    const float edge = 200 - (5 + 190.f / 33);
    EXPECT_TRUE(portrait.Ink(edge, 150));
    EXPECT_TRUE(portrait.White(192, 150));
    EXPECT_TRUE(portrait.White(150, 8));

    ctrl.SetPage(300, 200, 3543, 2362);
    const PaperPicture landscape = Rendered();
    EXPECT_FLOAT_EQ(ctrl.GetResource().GetWidth(), 300);
    EXPECT_TRUE(landscape.Ink(150, 5 + 190.f / 33));
    EXPECT_TRUE(landscape.White(150, 8));

    // A kind for any orientation is never turned.
    ctrl.SetKind(0);
    ctrl.SetPage(200, 300, 2362, 3543);
    const PaperPicture lined = Rendered();
    EXPECT_FLOAT_EQ(ctrl.GetResource().GetWidth(), 200);
    EXPECT_TRUE(lined.Ink(100, 30));
    EXPECT_TRUE(lined.Ink(30, 100));

    ctrl.SetKind(20);
    // A kind without a template is no error: the page stays blank.
    EXPECT_EQ(ctrl.GetTemplate(), nullptr);
    EXPECT_FALSE(Rendered().AnyInk(0, 0, 200, 300));
}

TEST_F(PaperCtrlTest, DotsStavesAndGridsPrintInMillimetresOnTheA4PrintableArea) {
    CPhotoPrintInfo info;
    const std::string pdf = folder / "paper.pdf";
    ASSERT_TRUE(ChoosePdfPrinter(info, pdf));
    Lay(info);
    // The probes below are worked out for exactly this size, so any other page stops the test.
    ASSERT_EQ(ctrl.GetPageWidthMm(), 197);
    ASSERT_EQ(ctrl.GetPageHeightMm(), 276);
    struct Probe {
        float x, y;
        bool ink;
    };
    // The numbers follow from the 197 x 276 mm page. Dots: 1.2 + 5 and 0.7 + 5 lose their
    // fractions and give (6, 5). Staves: 30.75 + 7 * 30 = 240.75 is the eighth and last. Grid: 19
    // cells of 10 mm leave 7 mm across and 27 leave 6 mm down, halved to the start at (3.5, 3);
    // the right edge is 3.5 + 190 = 193.5.
    const struct {
        int kind, spacing;
        std::vector<Probe> probes;
    } cases[] = {
        // Dots 5 mm apart from (1.2, 0.7), on whole millimetres.
        {2, 0, {{6, 5, true}, {11, 10, true}, {196, 275, true}, {8.5f, 5, false}, {6, 7.5f, false}}},
        // Staves from 30.75 mm, 30 mm apart, the last at 240.75; from x 15 to 182.
        {14,
         0,
         {{100, 30.75f, true},
          {100, 40.25f, true},
          {100, 240.75f, true},
          {100, 270.75f, false},
          {10, 30.75f, false},
          {100, 45, false}}},
        // A 10 mm grid of 19 by 27 cells from (3.5, 3).
        {1, 2, {{3.5f, 100, true}, {100, 3, true}, {193.5f, 200, true}, {8.5f, 8, false}, {2, 100, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        ctrl.SetKind(c.kind);
        ctrl.GetResource().SetSpacing(c.spacing);
        ASSERT_TRUE(ctrl.Print(info, 1));
        EXPECT_TRUE(Messages().empty());
        // The jobs of this loop share one path, so a count of 1 also shows that a new document
        // replaces the last one.
        ASSERT_EQ(PdfPageCount(pdf), 1);
        const PaperPicture page = Printed(pdf, info);
        // Needed before probing: a picture without a bitmap reads as white everywhere, so the
        // probes for white would pass.
        ASSERT_TRUE(page.IsValid());
        for (const Probe& p : c.probes)
            EXPECT_EQ(p.ink ? page.Ink(p.x, p.y) : page.White(p.x, p.y), true) << p.x << ", " << p.y;
        // The same drawing as on the screen.
        const PaperPicture screen = Rendered();
        // Looser than the check on paper: there a blank point must be clearly white (above 245),
        // here it need only be no ink (200 or more).
        for (const Probe& p : c.probes) EXPECT_EQ(screen.Ink(p.x, p.y), p.ink) << "screen " << p.x << ", " << p.y;
    }
}

TEST_F(PaperCtrlTest, EveryKindPrintsOneA4PageAndCopiesPrintWhole) {
    CPhotoPrintInfo info;
    const std::string pdf = folder / "paper.pdf";
    ASSERT_TRUE(ChoosePdfPrinter(info, pdf));
    Lay(info);
    for (int kind = 0; kind < PaperTemplate::kKindCount; ++kind) {
        ctrl.SetKind(kind);
        ASSERT_TRUE(ctrl.Print(info, 1)) << "kind " << kind;
        EXPECT_EQ(PdfPageCount(pdf), 1) << "kind " << kind;
    }
    EXPECT_TRUE(Messages().empty());

    // Three copies of a month calendar are three pages, each with the whole month.
    ctrl.SetKind(6);
    // A fixed month keeps the expected words independent of today. October has 31 days, so finding
    // 31 shows that the month is drawn to its end.
    ctrl.GetResource().SetYear(2022);
    ctrl.GetResource().SetMonth(10);
    ASSERT_TRUE(ctrl.Print(info, 3));
    ASSERT_EQ(PdfPageCount(pdf), 3);
    for (int page = 1; page <= 3; ++page) {
        const std::string text = PdfPageText(pdf, page);
        for (const char* word : {"October", "2022", "Sun", "Sat", "31"})
            EXPECT_NE(text.find(word), std::string::npos) << "page " << page << ": " << word;
    }
    EXPECT_FALSE(std::filesystem::exists(pdf + ".partial"));
}

// The paper tool's job asks for its file as the print tab's does; Cancel prints nothing and
// says nothing.
TEST_F(PaperCtrlTest, CancellingTheFileQuestionAbandonsTheJobWithoutAWord) {
    CPhotoPrintInfo info;
    const std::string pdf = folder / "paper.pdf";
    ASSERT_TRUE(ChoosePdfPrinter(info, pdf));
    Lay(info);
    int asked = 0;
    // Every dialog is cancelled, but only file dialogs are counted. Three copies must ask once,
    // since the question belongs to the job and not to a copy.
    AfxSetDialogTestHook([&](CDialog& dialog) {
        if (dynamic_cast<CFileDialog*>(&dialog) != nullptr) ++asked;
        return IDCANCEL;
    });
    EXPECT_FALSE(ctrl.Print(info, 3));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Messages().empty());
    // Neither the document nor a partial file may be left.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(PaperCtrlTest, APrinterThatCannotBeReachedStartsNoDocument) {
    CPhotoPrintInfo info;
    ASSERT_TRUE(ChoosePrinter(info, "Office", "gtk", "", 9));
    Lay(info);
    EXPECT_FALSE(ctrl.Print(info, 1));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Failed to access printer"});

    ClearMessages();
    // The folder "gone" does not exist, and the empty folder checked at the end shows that
    // printing does not create it.
    ASSERT_TRUE(ChoosePdfPrinter(info, folder / "gone/paper.pdf"));
    EXPECT_FALSE(ctrl.Print(info, 3));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Failed to access printer"});
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(PaperCtrlTest, APageOrDocumentEndTheDeviceRefusesIsReported) {
    const std::string failed = "Printing on Print to File did not finish.";
    CPhotoPrintInfo info;
    // A full device refuses the first page it is given.
    ASSERT_TRUE(ChoosePdfPrinter(info, "/dev/full"));
    Lay(info);
    ctrl.SetKind(2);
    ctrl.GetResource().SetSpacing(0);
    EXPECT_FALSE(ctrl.Print(info, 3));
    EXPECT_EQ(Messages(), std::vector<std::string>{failed});

    // A document that cannot take the place of its file leaves nothing behind.
    ClearMessages();
    const std::string folderInTheWay = folder / "paper.pdf";
    // A file cannot be renamed over a directory, so the job fails at its very end, after the page
    // was drawn.
    std::filesystem::create_directory(folderInTheWay);
    ASSERT_TRUE(ChoosePdfPrinter(info, folderInTheWay));
    EXPECT_FALSE(ctrl.Print(info, 1));
    EXPECT_EQ(Messages(), std::vector<std::string>{failed});
    EXPECT_FALSE(std::filesystem::exists(folderInTheWay + ".partial"));
    EXPECT_TRUE(std::filesystem::is_directory(folderInTheWay));
}

}  // namespace
