#include "lumidrafts/tools/print_photo_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/window_util.h"
#include "print_test_util.h"
#include "tests/lumidrafts/app/recording_main_window.h"
#include "tests/lumidrafts/controls/window_fixture.h"

#include <filesystem>

namespace {

using namespace print_ids;

// The tab as a page of a recording main window with "home" selected, in a shown window.
class PrintTabWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (IsSkipped()) return;
        InstallFrameworkWindowSystem();
        settings = std::make_unique<PrintSettings>();
        tab = std::make_unique<CPrintPhotoDlg>();
        main.selected = "home";
        main.AddPage(tab.get());
        tab->SetMainWindow(&main);
        ASSERT_TRUE(tab->Create(&top));
        tab->MoveWindow(0, 0, 600, 500);
        main.log.clear();
    }
    void TearDown() override {
        if (tab && tab->GetSafeHwnd() != nullptr) tab->DestroyWindow();
        tab.reset();
        settings.reset();
        SetWindowSystem(nullptr);
        WindowFixture::TearDown();
    }
    std::string Photo(const std::string& name) {
        BitmapEx photo;
        EXPECT_TRUE(photo.CreateAndFill(60, 40, 0xFF3060C0));
        const std::string path = folder / (name + ".png");
        EXPECT_TRUE(photo.Save(path, false, 90, nullptr));
        return path;
    }
    std::string Text(int id) { return GetWindowString(tab->GetControl(id)); }
    bool Enabled(int id) { return tab->GetControl(id)->IsWindowEnabled() != FALSE; }

    std::unique_ptr<PrintSettings> settings;
    support::temp_dir folder;
    RecordingMainWindow main{{"home"}};
    std::unique_ptr<CPrintPhotoDlg> tab;
};

TEST_F(PrintTabWindowTest, ThePrinterInterfaceBringsTheTabAndItsPhotos) {
    ASSERT_EQ(GetBitmapExPrinter(), tab.get());
    EXPECT_EQ(tab->GetTabName(), "print");
    EXPECT_FALSE(Enabled(kPrint));
    EXPECT_EQ(Text(kPrinter), "Print to File");
    CPhotoPrintCtrl& preview = tab->GetPreview();
    preview.SetMode(CPhotoPrintCtrl::kModeThumbnail);
    preview.SetGrid(1, 1);

    GetBitmapExPrinter()->AddFiles({Photo("a"), folder / "missing.png", Photo("b"), Photo("c")});
    EXPECT_EQ(main.log, (EventLog{"strip.select print", "begin", "place", "end"}));
    EXPECT_EQ(main.GetCurrentTabName(), "print");
    ASSERT_EQ(preview.GetCellCount(), 3);
    EXPECT_EQ(preview.GetCell(2).name, "c");
    // The new cells are selected and the page of the last is shown.
    EXPECT_EQ(tab->GetSelection(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(preview.GetCurrentPage(), 2);
    tab->UpdateControls();
    EXPECT_EQ(Text(kPageText), "Page 3/3");
    EXPECT_TRUE(Enabled(kPrint));
    EXPECT_FALSE(Enabled(kNext));
    static_cast<CButton*>(tab->GetControl(kPrevious))->Click();
    EXPECT_EQ(Text(kPageText), "Page 2/3");

    static_cast<CButton*>(tab->GetControl(kDelete))->Click();
    EXPECT_EQ(preview.GetCellCount(), 0);

    tab->DestroyWindow();
    EXPECT_EQ(GetBitmapExPrinter(), nullptr);
}

TEST_F(PrintTabWindowTest, PrintingARangeInCopiesGoesThroughTheChosenPrinter) {
    CPhotoPrintCtrl& preview = tab->GetPreview();
    preview.SetMode(CPhotoPrintCtrl::kModeThumbnail);
    preview.SetGrid(1, 1);
    preview.SetTitleSize(24);
    tab->AddFiles({Photo("markerone"), Photo("markertwo"), Photo("markerthree")});
    const std::string pdf = folder / "tab.pdf";
    AfxSetDialogTestHook([&](CDialog& dialog) {
        if (auto* setup = dynamic_cast<CPrintDialog*>(&dialog)) {
            DEVMODE mode;
            mode.dmPaperSize = 11;  // A5
            setup->SetChosenPrinter("Print to File", "file", pdf, mode);
            return IDOK;
        }
        if (auto* options = dynamic_cast<CPrintOptionDlg*>(&dialog)) {
            options->ChooseRangeMode(CPrintOptionDlg::kPageRange);
            SetWindowTextString(&options->GetFromEdit(), "2");
            SetWindowTextString(&options->GetToEdit(), "3");
            SetWindowTextString(&options->GetCopiesEdit(), "2");
            return IDOK;
        }
        return IDCANCEL;
    });
    static_cast<CButton*>(tab->GetControl(kSetup))->Click();
    EXPECT_EQ(Text(kPaper), "A5 sheet, 148 x 210 mm");
    EXPECT_EQ(preview.GetPageCount(), 3);
    static_cast<CButton*>(tab->GetControl(kPrint))->Click();
    EXPECT_TRUE(settings->messages.empty());
    ASSERT_EQ(PrintFixture::PdfPageCount(pdf), 4);
    const char* expected[] = {"markertwo", "markertwo", "markerthree", "markerthree"};
    for (int page = 1; page <= 4; ++page)
        EXPECT_NE(PrintFixture::PdfPageText(pdf, page).find(expected[page - 1]), std::string::npos) << page;
}

TEST_F(PrintTabWindowTest, ClearingAsksAndOnlyYesClears) {
    tab->AddFiles({Photo("a"), Photo("b")});
    for (int answer : {IDNO, IDCANCEL, IDYES}) {
        settings->messages.clear();
        AfxSetMessageBoxTestHook([&](const std::string& text, UINT) {
            settings->messages.push_back(text);
            return answer;
        });
        static_cast<CButton*>(tab->GetControl(kClear))->Click();
        EXPECT_EQ(settings->messages, std::vector<std::string>{"Do you want to delete all photos in the list?"});
        EXPECT_EQ(tab->GetPreview().GetCellCount(), answer == IDYES ? 0 : 2) << answer;
    }
    // An empty list asks nothing.
    settings->messages.clear();
    tab->OnClearList();
    EXPECT_TRUE(settings->messages.empty());
}

}  // namespace
