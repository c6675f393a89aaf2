/*
 * Works the paper tool's dialog through its controls and checks that lists, preview, print
 * settings and zoom slider agree. Choosing a kind changes the preview and decides which option
 * lists can be used; a change in such a list goes into the preview's resource, which drawing and
 * printing read. Dialogs that printing opens are answered by a test hook, which has to be set
 * before the click that opens them. The last test uses the shared tool window of ShowPaperTool,
 * which lives until CCleanUp::DeleteAll, and not the fixture's own.
 */
#include "lumidrafts/tools/paper_dlg.h"

#include "lumidrafts/canvas/line_styles.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/platform/win_app.h"
#include "print_test_util.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"

#include <ctime>
#include <filesystem>

namespace {

using Dlg = CPaperDlg;

class PaperToolWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        if (IsSkipped()) return;
        // The tool builds its year list around today and starts on the current month, so the
        // expected values come from the clock as well.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        year = local.tm_year + 1900;
        month = local.tm_mon + 1;
    }
    void TearDown() override {
        if (tool.GetSafeHwnd() != nullptr) tool.DestroyWindow();
        DialogWindowTest::TearDown();
    }
    void Open() {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(tool.Create(Dlg::IDD, nullptr));
        tool.ShowWindow(SW_SHOW);
    }
    void Pick(int id, int item) {
        static_cast<CComboBox*>(tool.GetControl(id))->SetCurSel(item);
        // SetCurSel sends no notification, so the message a user's choice would cause is sent by
        // hand; without it the dialog would not learn of the new item. Item -1 clears the
        // selection.
        tool.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
    }
    bool Enabled(int id) { return tool.GetControl(id)->IsWindowEnabled() != FALSE; }
    // A control counts as visible only while its parent is, which is why Open shows the tool.
    bool Shown(int id) { return tool.GetControl(id)->IsWindowVisible() != FALSE; }
    int Selected(int id) { return static_cast<CComboBox*>(tool.GetControl(id))->GetCurSel(); }
    int Count(int id) { return static_cast<CComboBox*>(tool.GetControl(id))->GetCount(); }
    std::string TextOf(int id) { return GetWindowString(tool.GetControl(id)); }

    Dlg tool;
    support::temp_dir folder;
    int year = 0, month = 0;
};

TEST_F(PaperToolWindowTest, OpensOnLinedPaperWithTheListsAtTheirStart) {
    Open();
    EXPECT_EQ(GetWindowString(&tool), "Paper Print");
    EXPECT_EQ(TextOf(Dlg::kPrintId), "Print...");
    EXPECT_EQ(TextOf(Dlg::kPrintSetupId), "Setup...");
    EXPECT_EQ(TextOf(Dlg::kPrinterLabelId), "Printer");
    EXPECT_EQ(TextOf(Dlg::kPrintableLabelId), "Printable");
    EXPECT_EQ(TextOf(Dlg::kZoomLabelId), "Preview Zoom");
    EXPECT_EQ(TextOf(Dlg::kPrintableId), tool.GetPrintInfo().GetPrintableSizeText());
    EXPECT_EQ(TextOf(Dlg::kZoomId), std::to_string(tool.GetPreview().GetZoom()) + " %");

    EXPECT_EQ(tool.GetPreview().GetKind(), 0);
    EXPECT_EQ(tool.GetKindList().GetModel()->GetCount(), 15);
    // The preview starts on kind 0 although no entry of the list is marked.
    EXPECT_EQ(tool.GetKindList().GetFirstSelected(), -1);
    // The year list spans five years back to four ahead of this one.
    ASSERT_EQ(Count(Dlg::kYearId), 10);
    EXPECT_EQ(tool.GetFirstYear(), year - 5);
    // Item 5 is this year: the list starts at year - 5.
    EXPECT_EQ(Selected(Dlg::kYearId), 5);
    std::string first;
    static_cast<CComboBox*>(tool.GetControl(Dlg::kYearId))->GetLBText(0, first);
    EXPECT_EQ(first, std::to_string(year - 5));
    EXPECT_EQ(Count(Dlg::kMonthId), 12);
    EXPECT_EQ(Selected(Dlg::kMonthId), month - 1);
    EXPECT_EQ(Count(Dlg::kLineStyleId), LineTypes::GetInstance(true)->GetCount());
    EXPECT_EQ(Selected(Dlg::kLineStyleId), 0);
    EXPECT_EQ(Count(Dlg::kSpacingId), 3);
    // The start values of the resource, spacing 2 and line style 0, appear as the selected items.
    EXPECT_EQ(Selected(Dlg::kSpacingId), 2);
    ASSERT_EQ(Count(Dlg::kColorId), 6);
    // The colour list shows the set the page is drawn with.
    EXPECT_EQ(Selected(Dlg::kColorId), tool.GetPreview().GetResource().GetColorSet());
    // The zoom fits the page's width into the preview (the fit taken at 100 %, with the wider
    // margins of a smaller zoom it is a little less), and the slider shows it.
    EXPECT_EQ(tool.GetZoomSlider().GetPos(), tool.GetPreview().GetZoom());
    EXPECT_LT(tool.GetPreview().GetZoom(), 100);
    EXPECT_GE(tool.GetPreview().GetZoom(), tool.GetPreview().GetFitZoom());
}

TEST_F(PaperToolWindowTest, EachKindEnablesTheOptionListsItUses) {
    Open();
    // One row for each place in the list. Place and kind number agree except near the end, where
    // place 12 holds kind 13 and place 13 holds kind 12. Year and month belong to the calendar
    // kinds 3 and 6, the two that take no colour.
    const struct {
        int kind;
        bool year, month, lineStyle, spacing, colour;
    } places[] = {
        {0, false, false, true, true, true},    {1, false, false, true, true, true},
        {2, false, false, false, true, true},   {3, true, false, false, false, false},
        {4, false, false, false, false, true},  {5, false, false, false, false, true},
        {6, true, true, false, false, false},   {7, false, false, false, false, true},
        {8, false, false, false, false, true},  {9, false, false, false, false, true},
        {10, false, false, false, false, true}, {11, false, false, true, false, true},
        {13, false, false, false, false, true}, {12, false, false, true, false, true},
        {14, false, false, false, false, true},
    };
    for (int place = 0; place < 15; ++place) {
        SCOPED_TRACE("list place " + std::to_string(place));
        // The same window goes through all the places, so lists must come back as well as go: the
        // year list shows at place 3, hides at 4 and shows again at 6.
        tool.ChooseListItem(place);
        const auto& row = places[place];
        EXPECT_EQ(tool.GetPreview().GetKind(), row.kind);
        EXPECT_EQ(Enabled(Dlg::kYearId), row.year);
        // Year and month are hidden when unused; for the other three lists only the enabled state
        // is checked.
        EXPECT_EQ(Shown(Dlg::kYearId), row.year);
        EXPECT_EQ(Enabled(Dlg::kMonthId), row.month);
        EXPECT_EQ(Shown(Dlg::kMonthId), row.month);
        EXPECT_EQ(Enabled(Dlg::kLineStyleId), row.lineStyle);
        EXPECT_EQ(Enabled(Dlg::kSpacingId), row.spacing);
        EXPECT_EQ(Enabled(Dlg::kColorId), row.colour);
    }
}

TEST_F(PaperToolWindowTest, TheOptionListsSetWhatThePaperIsDrawnWith) {
    Open();
    // The reference is kept across changes of kind, so the test relies on the preview holding on
    // to one resource.
    CPaperCtrl::MyPaperResource& resource = tool.GetPreview().GetResource();
    tool.ChooseListItem(6);
    Pick(Dlg::kYearId, 0);
    // Items count from 0 and months from 1: item 9 is October.
    Pick(Dlg::kMonthId, 9);
    EXPECT_EQ(resource.GetYear(), year - 5);
    EXPECT_EQ(resource.GetMonth(), 10);
    // Hidden with a kind that uses no year, the lists keep their values.
    tool.ChooseListItem(4);
    EXPECT_FALSE(Shown(Dlg::kYearId));
    EXPECT_EQ(Selected(Dlg::kYearId), 0);
    EXPECT_EQ(resource.GetYear(), year - 5);

    Pick(Dlg::kColorId, 4);
    EXPECT_EQ(resource.GetColorSet(), 4);
    EXPECT_EQ(resource.GetColor0().GetValue(), 0xFF0EBA1Du);
    // Kind 4 leaves the line style and spacing lists disabled, but the notification goes straight
    // to the dialog, so the values are still taken.
    Pick(Dlg::kLineStyleId, 3);
    EXPECT_EQ(resource.GetLineStyle(), 3);
    Pick(Dlg::kSpacingId, 0);
    EXPECT_EQ(resource.GetSpacing(), 0);
    // No selection changes nothing.
    Pick(Dlg::kSpacingId, -1);
    EXPECT_EQ(resource.GetSpacing(), 0);
}

TEST_F(PaperToolWindowTest, PrintsTheCopiesAskedForAndPrintSetupTurnsThePage) {
    Open();
    const std::string pdf = folder / "paper.pdf";
    ASSERT_TRUE(PrintFixture::ChoosePdfPrinter(tool.GetPrintInfo(), pdf));
    // The printer was put into the print settings directly, not through the setup dialog, so the
    // preview is given the matching page by hand.
    tool.GetPreview().SetPage(197, 276, 2330, 3265);
    tool.ChooseListItem(6);

    int asked = 0;
    // Printing opens two sorts of dialog: the print options, where three copies are entered, and
    // the question for the file, which the fixture answers with the PDF's path.
    AfxSetDialogTestHook([&](CDialog& dialog) -> int {
        auto* options = dynamic_cast<CPrintOptionDlg*>(&dialog);
        if (options == nullptr) return PrintFixture::AnswerPrintFile(dialog, pdf);
        ++asked;
        EXPECT_EQ(options->m_pageCount, 1);
        SetWindowTextString(&options->GetCopiesEdit(), "3");
        return IDOK;
    });
    Click(tool, Dlg::kPrintId);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(messages.empty());
    // One page in three copies.
    EXPECT_EQ(PrintFixture::PdfPageCount(pdf), 3);

    // A cancelled print prints nothing.
    std::filesystem::remove(pdf);
    AfxSetDialogTestHook([](CDialog&) { return IDCANCEL; });
    Click(tool, Dlg::kPrintId);
    EXPECT_FALSE(std::filesystem::exists(pdf));

    // Print setup to landscape paper: the preview shows the turned page at its fit zoom, and the
    // tool stood in as the main window only while the setup ran.
    CWnd main;
    ASSERT_TRUE(main.Create("tavix.TestTop", "main", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    std::unique_ptr<CWinApp> ownApp;
    // An app object is made only if the test program has none. It is then looked up again and
    // lives to the end of the test.
    if (AfxGetApp() == nullptr) ownApp = std::make_unique<CWinApp>("paper-tool-test");
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    CWnd* savedMain = app->m_pMainWnd;
    app->m_pMainWnd = &main;
    // Both variables start with the opposite of what is expected, so a hook that never runs fails
    // the checks.
    CWnd* mainDuringSetup = nullptr;
    bool mainEnabledDuringSetup = true;
    DEVMODE mode;
    // 9 is the Windows number for A4 (DMPAPER_A4).
    mode.dmPaperSize = 9;
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    AfxSetDialogTestHook([&](CDialog& dialog) {
        // The main window is replaced only while the setup dialog is up, so its state has to be
        // recorded from inside the hook.
        mainDuringSetup = app->m_pMainWnd;
        mainEnabledDuringSetup = main.IsWindowEnabled() != FALSE;
        static_cast<CPrintDialog&>(dialog).SetChosenPrinter("Print to File", "file", pdf, mode);
        return IDOK;
    });
    Click(tool, Dlg::kPrintSetupId);
    EXPECT_EQ(mainDuringSetup, &tool);
    EXPECT_FALSE(mainEnabledDuringSetup);
    // The old main window must be back and enabled; left disabled, it would take no input after
    // the setup.
    EXPECT_EQ(app->m_pMainWnd, &main);
    EXPECT_TRUE(main.IsWindowEnabled());
    EXPECT_GT(tool.GetPreview().GetPageWidthMm(), tool.GetPreview().GetPageHeightMm());
    EXPECT_EQ(tool.GetPreview().GetPageWidthMm(), tool.GetPrintInfo().m_printableWidthMm);
    EXPECT_EQ(TextOf(Dlg::kPrintableId), tool.GetPrintInfo().GetPrintableSizeText());
    EXPECT_EQ(tool.GetZoomSlider().GetPos(), tool.GetPreview().GetZoom());
    EXPECT_GE(tool.GetPreview().GetZoom(), tool.GetPreview().GetFitZoom());
    // Put back before the window is destroyed, or the app would keep a pointer to a local object
    // that is gone.
    app->m_pMainWnd = savedMain;
    main.DestroyWindow();
}

TEST_F(PaperToolWindowTest, OpeningTheToolAgainShowsTheSameWindow) {
    CPaperDlg* first = ShowPaperTool();
    ASSERT_NE(first, nullptr);
    const HWND window = first->GetSafeHwnd();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(first->IsWindowVisible());
    // Closing only hides it; the next open shows the same window with its choices.
    first->ChooseListItem(8);
    first->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(first->IsWindowVisible());
    CPaperDlg* second = ShowPaperTool();
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->GetSafeHwnd(), window);
    EXPECT_TRUE(second->IsWindowVisible());
    EXPECT_EQ(second->GetPreview().GetKind(), 8);
    // The clean-up at exit takes the window and the object.
    CCleanUp::DeleteAll();
    CPaperDlg* fresh = ShowPaperTool();
    EXPECT_EQ(fresh->GetPreview().GetKind(), 0);
    CCleanUp::DeleteAll();
    // The settings went with the clean-up; the fixture puts its own back into new ones.
    options = COptions::GetInstance(true);
}

}  // namespace
