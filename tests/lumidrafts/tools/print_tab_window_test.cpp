/*
 * Drives a real print tab through its controls, messages and dialogs and checks what reaches the
 * preview, the strip, the stored settings and the printed PDF. The fixture creates the tab in a
 * shown window, over fresh settings and with a main window that logs its events. Dialogs, message
 * boxes and menus are answered by test hooks, which have to be installed before the click that
 * opens them. Photos are small PNG files written to a temporary folder, and print results are read
 * back with the PDF helpers of PrintFixture. The gamma conversions are tested apart, without any
 * window.
 */
#include "lumidrafts/tools/print_photo_dlg.h"

#include "lumidrafts/tools/photo_print_layout.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/bkg_images_popup.h"
#include "lumidrafts/platform/menu.h"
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
        // A skip raised in the base SetUp only leaves that function, so this one has to return
        // itself. The tab then stays null, which TearDown allows for.
        if (IsSkipped()) return;
        InstallFrameworkWindowSystem();
        // The settings come before the tab, because creating them discards the old options and
        // switches the data folder. A tab made earlier would not start from these fresh options.
        settings = std::make_unique<PrintSettings>();
        tab = std::make_unique<CPrintPhotoDlg>();
        main.selected = "home";
        main.AddPage(tab.get());
        tab->SetMainWindow(&main);
        ASSERT_TRUE(tab->Create(&top));
        tab->MoveWindow(0, 0, 600, 500);
        // Drops what the setup itself logged, so that a test can compare the whole log with just
        // its own events.
        main.log.clear();
    }
    void TearDown() override {
        // A test may have destroyed the window already, and after a skip there is no tab at all.
        // The tab goes before the settings, the reverse of SetUp.
        if (tab && tab->GetSafeHwnd() != nullptr) tab->DestroyWindow();
        tab.reset();
        settings.reset();
        SetWindowSystem(nullptr);
        WindowFixture::TearDown();
    }
    // Writes a 60 x 40 PNG of one colour and returns its path. The cell made from it is named
    // without the extension, so Photo("c") gives a cell named "c".
    std::string Photo(const std::string& name) {
        BitmapEx photo;
        EXPECT_TRUE(photo.CreateAndFill(60, 40, 0xFF3060C0));
        const std::string path = folder / (name + ".png");
        EXPECT_TRUE(photo.Save(path, false, 90, nullptr));
        return path;
    }
    std::string Text(int id) { return GetWindowString(tab->GetControl(id)); }
    CButton& Button(int id) { return *static_cast<CButton*>(tab->GetControl(id)); }
    // Chooses a combo entry as a user would. SetCurSel sends no notification of its own, so the
    // CBN_SELCHANGE the tab acts on is sent by hand.
    void Pick(int id, int index) {
        auto* combo = static_cast<CComboBox*>(tab->GetControl(id));
        combo->SetCurSel(index);
        tab->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    }
    int Selected(int id) { return static_cast<CComboBox*>(tab->GetControl(id))->GetCurSel(); }
    std::pair<int, int> PhotoSize() {
        return {tab->GetPreview().GetPhotoWidthMm(), tab->GetPreview().GetPhotoHeightMm()};
    }
    bool Enabled(int id) { return tab->GetControl(id)->IsWindowEnabled() != FALSE; }

    std::unique_ptr<PrintSettings> settings;
    support::temp_dir folder;
    // Declared before the tab, which is given a pointer to it, so that it is destroyed after the
    // tab.
    RecordingMainWindow main{{"home"}};
    std::unique_ptr<CPrintPhotoDlg> tab;
};

TEST_F(PrintTabWindowTest, ThePrinterInterfaceBringsTheTabAndItsPhotos) {
    ASSERT_EQ(GetBitmapExPrinter(), tab.get());
    EXPECT_EQ(tab->GetTabName(), "print");
    EXPECT_FALSE(Enabled(kPrint));
    EXPECT_EQ(Text(kPrinter), "Print to File (" + tab->GetPrinter().GetPortName() + ")");
    CPhotoPrintCtrl& preview = tab->GetPreview();
    preview.SetMode(CPhotoPrintCtrl::kModeThumbnail);
    // One photo to a page, so cell n stands on page n and page counts equal photo counts.
    preview.SetGrid(1, 1);

    GetBitmapExPrinter()->AddFiles({Photo("a"), folder / "missing.png", Photo("b"), Photo("c")});
    EXPECT_EQ(main.log, (EventLog{"strip.select print", "begin", "place", "end"}));
    EXPECT_EQ(main.GetCurrentTabName(), "print");
    // Four paths were given and the missing file got no cell. This is an assertion that ends the
    // test, since the next line reads cell 2.
    ASSERT_EQ(preview.GetCellCount(), 3);
    EXPECT_EQ(preview.GetCell(2).name, "c");
    // The new cells are selected and the page of the last is shown.
    EXPECT_EQ(tab->GetSelection(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(preview.GetCurrentPage(), 2);
    // The page text and the button states are refreshed by hand here. After the click on the
    // previous button below, the text is right without this call. Pages count from 0 in the
    // preview and from 1 in the text: page 2 reads "Page 3/3".
    tab->UpdateControls();
    EXPECT_EQ(Text(kPageText), "Page 3/3");
    EXPECT_TRUE(Enabled(kPrint));
    EXPECT_FALSE(Enabled(kNext));
    static_cast<CButton*>(tab->GetControl(kPrevious))->Click();
    EXPECT_EQ(Text(kPageText), "Page 2/3");

    // Turning the page left the selection alone: all three cells are still selected, so one click
    // empties the list.
    static_cast<CButton*>(tab->GetControl(kDelete))->Click();
    EXPECT_EQ(preview.GetCellCount(), 0);

    // Destroying the window also withdraws the tab as the printer, so nobody is handed a tab
    // without a window.
    tab->DestroyWindow();
    EXPECT_EQ(GetBitmapExPrinter(), nullptr);
}

TEST_F(PrintTabWindowTest, PrintingARangeInCopiesGoesThroughTheChosenPrinter) {
    CPhotoPrintCtrl& preview = tab->GetPreview();
    preview.SetMode(CPhotoPrintCtrl::kModeThumbnail);
    preview.SetGrid(1, 1);
    // The titles carry the photo names onto the page as text. That is how the PDF check below can
    // tell which photo a page holds.
    preview.SetTitleSize(24);
    tab->AddFiles({Photo("markerone"), Photo("markertwo"), Photo("markerthree")});
    const std::string pdf = folder / "tab.pdf";
    // One hook answers each dialog of the whole run, first the setup, then the print options and
    // at last the output file, and tells them apart by their type.
    AfxSetDialogTestHook([&](CDialog& dialog) -> int {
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
        // The file question when the job starts: the printer's file.
        return PrintFixture::AnswerPrintFile(dialog, pdf);
    });
    static_cast<CButton*>(tab->GetControl(kSetup))->Click();
    EXPECT_EQ(Text(kPaper), "A5 sheet, 148 x 210 mm");
    EXPECT_EQ(Text(kPrinter), "Print to File (" + pdf + ")");
    // The smaller sheet changes the paper but not the grid, so three photos still take three
    // pages.
    EXPECT_EQ(preview.GetPageCount(), 3);
    static_cast<CButton*>(tab->GetControl(kPrint))->Click();
    EXPECT_TRUE(settings->messages.empty());
    // Pages 2 to 3 in two copies make 2 x 2 = 4 pages. The first photo is outside the range and
    // must not appear.
    ASSERT_EQ(PrintFixture::PdfPageCount(pdf), 4);
    // Copies follow each other page by page: 2, 2, 3, 3 and not 2, 3, 2, 3.
    const char* expected[] = {"markertwo", "markertwo", "markerthree", "markerthree"};
    for (int page = 1; page <= 4; ++page)
        EXPECT_NE(PrintFixture::PdfPageText(pdf, page).find(expected[page - 1]), std::string::npos) << page;
}

TEST_F(PrintTabWindowTest, ClearingAsksAndOnlyYesClears) {
    tab->AddFiles({Photo("a"), Photo("b")});
    // Yes has to come last, since it empties the list the other two answers must leave at two
    // photos.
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
    // The last answer was yes, so the list is empty here. The hook is still installed and would
    // record a question if one were asked.
    tab->OnClearList();
    EXPECT_TRUE(settings->messages.empty());
}

TEST_F(PrintTabWindowTest, PhotoSizesFollowTheOrientation) {
    // The start: 5 x 7 cm in portrait.
    EXPECT_EQ(Selected(kSizes), 6);
    EXPECT_EQ(PhotoSize(), std::make_pair(50, 70));
    EXPECT_EQ(Button(kPortrait).GetCheck(), BST_CHECKED);
    // Turning to landscape swaps the sides of the chosen size, from 50 x 70 to 70 x 50, and stores
    // the orientation. Sizes picked later are turned the same way, so entry 13 gives 152 x 102.
    Button(kLandscape).Click();
    EXPECT_FALSE(settings->options->printPortraitOn);
    EXPECT_EQ(PhotoSize(), std::make_pair(70, 50));
    Pick(kSizes, 13);
    EXPECT_EQ(PhotoSize(), std::make_pair(152, 102));
    EXPECT_EQ(Text(kCellSize), "152 x 102 (mm)");

    // A cancelled custom size keeps the size and the entry.
    AfxSetDialogTestHook([](CDialog&) { return IDCANCEL; });
    // Entry 0 opens the custom size dialog. The combo already stands on 0 when the dialog is
    // cancelled, so the tab has to put it back to 13 itself.
    Pick(kSizes, 0);
    EXPECT_EQ(Selected(kSizes), 13);
    EXPECT_EQ(PhotoSize(), std::make_pair(152, 102));
    // A custom size is used as entered and its shape chooses the orientation.
    const struct {
        const char *width, *height;
        bool portrait;
    } customs[] = {{"30", "20", false}, {"20", "30", true}, {"40", "40", true}};
    // The typed sides are never swapped. 20 x 30 is entered while landscape is on and turns the
    // tab to portrait instead, and the square 40 x 40 counts as portrait.
    for (const auto& c : customs) {
        AfxSetDialogTestHook([&](CDialog& dialog) {
            auto& size = static_cast<CPicSizeDlg&>(dialog);
            SetWindowTextString(&size.GetWidthEdit(), c.width);
            SetWindowTextString(&size.GetHeightEdit(), c.height);
            return IDOK;
        });
        // From the second round on the custom entry is already selected, and picking it again must
        // still open the dialog.
        Pick(kSizes, 0);
        EXPECT_EQ(PhotoSize(), std::make_pair(std::atoi(c.width), std::atoi(c.height)));
        EXPECT_EQ(settings->options->printPortraitOn, c.portrait) << c.width;
        EXPECT_EQ(Button(kPortrait).GetCheck(), c.portrait ? BST_CHECKED : BST_UNCHECKED) << c.width;
    }
    EXPECT_EQ(Selected(kSizes), 0);
}

TEST_F(PrintTabWindowTest, StoredTitleSizesAndTypedIntervals) {
    // A stored size need not match an entry exactly: 11 and 12 both lead to entry 7, and the
    // preview then uses the size of that entry, not the stored one.
    const struct { int stored, entry; } titles[] = {{0, 0}, {11, 7}, {12, 7}, {40, 13}};
    for (const auto& t : titles) {
        settings->options->printNamePt = t.stored;
        // The stored title size is taken up when a tab is created, so each case needs a tab of its
        // own. The one of the fixture was created before the option changed.
        CPrintPhotoDlg other;
        ASSERT_TRUE(other.Create(&top));
        EXPECT_EQ(static_cast<CComboBox*>(other.GetControl(kTitles))->GetCurSel(), t.entry) << t.stored;
        EXPECT_EQ(other.GetPreview().GetTitleSize(), CPrintPhotoDlg::kTitleSizes[t.entry]) << t.stored;
        other.DestroyWindow();
    }
    Pick(kTitles, 9);
    EXPECT_EQ(settings->options->printNamePt, 16);
    EXPECT_EQ(tab->GetPreview().GetTitleSize(), 16);

    // Typed text is reduced to whole millimetres: 150 is cut to 100, text without digits gives 0,
    // and in "1,0" the comma is passed over, which gives 10.
    const struct {
        const char* typed;
        int mm;
    } intervals[] = {{"150", 100}, {"7", 7}, {"many", 0}, {"1,0", 10}};
    for (const auto& i : intervals) {
        // Setting the text is enough here. Unlike in Pick, no notification is sent by hand.
        SetWindowTextString(tab->GetControl(kInterval), i.typed);
        EXPECT_EQ(tab->GetPreview().GetInterval(), i.mm) << i.typed;
        EXPECT_EQ(settings->options->printInterMm, i.mm) << i.typed;
    }
}

TEST(PrintGammaTest, SliderPositionsAndGammas) {
    // The scale has two halves around 1.0 at position 20. Below it a step is 0.01, so position 10
    // is 0.8 + 10 x 0.01 = 0.9. Above it a step is 0.1, so position 40 is 1.0 + 20 x 0.1 = 3.0.
    const struct {
        int pos;
        float gamma;
    } cases[] = {{0, 0.8f}, {10, 0.9f}, {20, 1.0f}, {21, 1.1f}, {40, 3.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(GammaOfSliderPos(c.pos), c.gamma) << c.pos;
        // Each gamma must come back to its own position, although values such as 0.9f are not
        // exact in binary and plain truncation could land one step lower.
        EXPECT_EQ(SliderPosOfGamma(c.gamma), c.pos) << c.gamma;
    }
    // Gammas beyond the slider sit at its ends; between its steps they go to the lower one.
    EXPECT_EQ(SliderPosOfGamma(0.1f), 0);
    EXPECT_EQ(SliderPosOfGamma(5.0f), 40);
    // 1.25 lies between position 22 (1.2) and position 23 (1.3).
    EXPECT_EQ(SliderPosOfGamma(1.25f), 22);
}

TEST_F(PrintTabWindowTest, TheGammaSliderSetsTheGammaWhenLetGo) {
    auto& slider = *static_cast<CSliderCtrl*>(tab->GetControl(kGammaSlider));
    EXPECT_EQ(slider.GetPos(), 20);
    EXPECT_FALSE(Enabled(kGammaReset));
    // Sends the tab a notification in the name of the slider. The header may live on the stack
    // because SendMessage returns only after it has been handled.
    auto notify = [&](UINT code) {
        NMHDR header;
        header.hwndFrom = slider.GetSafeHwnd();
        header.idFrom = kGammaSlider;
        header.code = code;
        tab->SendMessage(WM_NOTIFY, kGammaSlider, reinterpret_cast<LPARAM>(&header));
    };
    // Position 25 is five steps above the middle: 1.0 + 5 x 0.1 = 1.5. While the slider is being
    // drawn only the text follows; the preview and the settings change when the mouse lets go.
    slider.SetPos(25);
    notify(NM_CUSTOMDRAW);
    EXPECT_EQ(Text(kGammaValue), "1.50");
    EXPECT_FLOAT_EQ(tab->GetPreview().GetGamma(), 1.0f);
    notify(NM_RELEASEDCAPTURE);
    EXPECT_FLOAT_EQ(tab->GetPreview().GetGamma(), 1.5f);
    EXPECT_FLOAT_EQ(settings->options->printGamma, 1.5f);
    EXPECT_TRUE(Enabled(kGammaReset));
    // The reset brings back all three together: the gamma of the preview, the slider position and
    // the text.
    Button(kGammaReset).Click();
    EXPECT_FLOAT_EQ(tab->GetPreview().GetGamma(), 1.0f);
    EXPECT_EQ(slider.GetPos(), 20);
    EXPECT_EQ(Text(kGammaValue), "1.00");
}

TEST_F(PrintTabWindowTest, TheItemAndAddMenus) {
    tab->AddFiles({Photo("a"), Photo("b"), Photo("c")});
    CPhotoPrintCtrl& preview = tab->GetPreview();
    auto names = [&] {
        std::string out;
        for (int i = 0; i < preview.GetCellCount(); ++i) out += preview.GetCell(i).name;
        return out;
    };
    // Each menu answered with the command given; what it offered enabled is kept.
    std::vector<UINT> enabled;
    // The hook reads this by reference, so each step below sets the command first and opens the
    // menu after.
    UINT choose = 0;
    AfxSetMenuTestHook([&](HMENU handle) {
        enabled.clear();
        CMenu* menu = CMenu::FromHandle(handle);
        // GetMenuState gives UINT(-1) for a command the menu does not have, so absent and grayed
        // commands are both left out of the list.
        for (UINT id : {1u, 2u, 3u, 4u, 10u, 13u, 14u, 15u, 16u, 17u, 18u})
            if (menu->GetMenuState(id, MF_BYCOMMAND) != UINT(-1) && !(menu->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED))
                enabled.push_back(id);
        return choose;
    });
    // The menu of a cell not selected selects it alone; the first cannot move forward.
    tab->OnAction(&preview, "unselect", "");
    EXPECT_TRUE(tab->GetSelection().empty());
    choose = 3;  // move backward
    tab->OnAction(&preview, "itemmenu", "0");
    // This is the state before the chosen command ran. 2 is missing because the first photo cannot
    // move forward, and 10 because the photo has no edited copy yet.
    EXPECT_EQ(enabled, (std::vector<UINT>{1, 3, 4, 13, 14, 15, 16, 17, 18}));
    EXPECT_EQ(names(), "bac");
    // The selection goes with the moved photo: "a" went from 0 to 1 and is still the selected one.
    EXPECT_EQ(tab->GetSelection(), std::vector<int>{1});
    choose = 17;  // grayscale on the selection only
    tab->OnAction(&preview, "itemmenu", "1");
    EXPECT_TRUE(preview.HasEditedCopy(1));
    EXPECT_FALSE(preview.HasEditedCopy(0));
    choose = 10;  // back to the original, now offered
    tab->OnAction(&preview, "itemmenu", "1");
    EXPECT_NE(std::find(enabled.begin(), enabled.end(), 10u), enabled.end());
    EXPECT_FALSE(preview.HasEditedCopy(1));

    // The add menu's blank space.
    choose = 3;
    // The same number means something else in this menu: 3 adds a blank photo here and moved a
    // photo backward in the item menu.
    Button(kAdd).Click();
    EXPECT_EQ(preview.GetCellCount(), 4);
    EXPECT_TRUE(preview.GetCell(3).photo->IsBlank());
    // PrintSettings takes out the dialog and message box hooks but not this one. It refers to
    // locals of the test, so it has to go before they do.
    AfxSetMenuTestHook(nullptr);
}

TEST_F(PrintTabWindowTest, TheCurrentPageAlonePrints) {
    CPhotoPrintCtrl& preview = tab->GetPreview();
    preview.SetMode(CPhotoPrintCtrl::kModeThumbnail);
    preview.SetGrid(1, 1);
    preview.SetTitleSize(24);
    tab->AddFiles({Photo("markerone"), Photo("markertwo"), Photo("markerthree")});
    // Adding photos leaves the last page shown, so one step back makes page 1, the second photo,
    // the current one.
    Button(kPrevious).Click();
    ASSERT_EQ(preview.GetCurrentPage(), 1);
    const std::string pdf = folder / "current.pdf";
    // ChoosePdfPrinter installs dialog hooks of its own and leaves one in place that cancels the
    // print options. The hook of this test must therefore be set after it.
    ASSERT_TRUE(PrintFixture::ChoosePdfPrinter(tab->GetPrinter(), pdf));
    AfxSetDialogTestHook([&](CDialog& dialog) -> int {
        if (dynamic_cast<CPrintOptionDlg*>(&dialog) == nullptr) return PrintFixture::AnswerPrintFile(dialog, pdf);
        auto& options = static_cast<CPrintOptionDlg&>(dialog);
        options.ChooseRangeMode(CPrintOptionDlg::kCurrentPage);
        SetWindowTextString(&options.GetCopiesEdit(), "1");
        return IDOK;
    });
    Button(kPrint).Click();
    ASSERT_EQ(PrintFixture::PdfPageCount(pdf), 1);
    EXPECT_NE(PrintFixture::PdfPageText(pdf, 1).find("markertwo"), std::string::npos);
}

TEST_F(PrintTabWindowTest, TheStripFollowsTheCellsAndSharesTheirSelection) {
    CPhotoPrintCtrl& preview = tab->GetPreview();
    preview.SetMode(CPhotoPrintCtrl::kModeThumbnail);
    preview.SetGrid(1, 1);
    CThumbListCtrl& strip = tab->GetStrip();
    CThumbList& entries = tab->GetStripModel();
    tab->OnDropFiles(nullptr, {Photo("a"), folder / "missing.png", Photo("b"), Photo("c")});
    // One entry per cell, with its thumbnail and no path to read again; all of them selected.
    ASSERT_EQ(entries.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries.GetFilePath(i), "") << i;
        ASSERT_NE(entries.GetThumb(i), nullptr) << i;
        EXPECT_TRUE(entries.GetThumb(i)->IsValid()) << i;
    }
    EXPECT_EQ(tab->GetSelection(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(preview.GetCell(2).selected);
    EXPECT_EQ(preview.GetCurrentPage(), 2);

    // A strip selection marks the same cells and shows the page of the last selected.
    strip.SelectOnly(2);
    strip.AddToSelection(0);
    tab->OnAction(&strip, "selchange", "");
    EXPECT_EQ(preview.GetCurrentPage(), 0);
    EXPECT_TRUE(preview.GetCell(0).selected);
    EXPECT_FALSE(preview.GetCell(1).selected);
    EXPECT_TRUE(preview.GetCell(2).selected);
    // A click in the preview selects its cell alone in the strip; a click beside clears it.
    tab->OnAction(&preview, "select", "1");
    EXPECT_EQ(tab->GetSelection(), std::vector<int>{1});
    EXPECT_FALSE(preview.GetCell(0).selected);
    tab->OnAction(&preview, "unselect", "");
    EXPECT_TRUE(tab->GetSelection().empty());
    EXPECT_FALSE(preview.GetCell(1).selected);

    // An added blank gets its pooled id; a picture sent by the editor a copy of its image.
    AfxSetMenuTestHook([](HMENU) { return 3; });
    Button(kAdd).Click();
    AfxSetMenuTestHook(nullptr);
    BitmapEx sent;
    ASSERT_TRUE(sent.CreateAndFill(30, 20, 0xFF20C020));
    // The sent picture is appended behind the blank and becomes the whole selection, hence index 4
    // alone.
    tab->AddImage(sent, "sent.png");
    ASSERT_EQ(entries.GetCount(), 5);
    EXPECT_EQ(entries.GetFilePath(3), preview.GetCell(3).photo->GetId());
    EXPECT_NE(entries.GetFilePath(3), "");
    EXPECT_EQ(tab->GetSelection(), std::vector<int>{4});

    // Deleting removes the same entries and cells.
    strip.SelectOnly(1);
    strip.AddToSelection(3);
    tab->OnAction(&strip, "selchange", "");
    tab->OnDeleteSelected();
    ASSERT_EQ(entries.GetCount(), 3);
    ASSERT_EQ(preview.GetCellCount(), 3);
    EXPECT_EQ(preview.GetCell(0).name, "a");
    EXPECT_EQ(preview.GetCell(1).name, "c");
    EXPECT_TRUE(tab->GetSelection().empty());
    // PrintSettings answers message boxes with IDOK, so the yes this question needs is installed
    // here.
    AfxSetMessageBoxTestHook([](const std::string&, UINT) { return IDYES; });
    tab->OnClearList();
    EXPECT_EQ(entries.GetCount(), 0);
    EXPECT_EQ(preview.GetCellCount(), 0);
}

TEST_F(PrintTabWindowTest, MovingMovesTheStripAndTheCellsTogether) {
    CPhotoPrintCtrl& preview = tab->GetPreview();
    tab->AddFiles({Photo("a"), Photo("b"), Photo("c"), Photo("d")});
    CThumbListCtrl& strip = tab->GetStrip();
    auto names = [&] {
        std::string out;
        for (int i = 0; i < preview.GetCellCount(); ++i) out += preview.GetCell(i).name;
        return out;
    };
    // The commands of Ctrl and an arrow (print_tab_input.sh presses the keys).
    auto key = [&](UINT vk) { tab->RunMenuCommand(vk == VK_LEFT || vk == VK_UP ? 2 : 3); };
    // With the first photo selected, moving forward moves nothing.
    tab->OnAction(&preview, "select", "0");
    // Left and up run command 2, forward; right and down run command 3, backward. The selection
    // stays on the moved photo, so repeated keys carry "a" along: abcd, bacd, bcad.
    key(VK_LEFT);
    EXPECT_EQ(names(), "abcd");
    key(VK_RIGHT);
    EXPECT_EQ(names(), "bacd");
    EXPECT_EQ(tab->GetSelection(), std::vector<int>{1});
    EXPECT_TRUE(preview.GetCell(1).selected);
    key(VK_DOWN);
    EXPECT_EQ(names(), "bcad");
    EXPECT_EQ(tab->GetSelection(), std::vector<int>{2});
    // The last cannot move back.
    tab->OnAction(&preview, "select", "3");
    key(VK_RIGHT);
    EXPECT_EQ(names(), "bcad");
    // "d" is still selected after the refused move, so it now passes "a" and gives "bcda".
    key(VK_UP);
    EXPECT_EQ(names(), "bcda");

    // Entries dragged in the strip take their cells along.
    strip.SelectOnly(3);
    // Drops "a", the last entry, at the left end of the strip. The tab is then told by hand, and
    // since the names are read from the preview, they show that the cells followed.
    ASSERT_TRUE(strip.DropAt(1, 30));
    tab->OnAction(&strip, "selmove", "");
    EXPECT_EQ(names(), "abcd");
    EXPECT_TRUE(preview.GetCell(0).selected);
}

TEST_F(PrintTabWindowTest, ThePatternThePanelAndTheOnlineButton) {
    // The online development page is offered only in Korean.
    EXPECT_FALSE(tab->GetControl(kOnline)->IsWindowVisible());
    EXPECT_TRUE(tab->GetControl(kPattern)->IsWindowVisible());
    EXPECT_TRUE(tab->GetStrip().IsWindowVisible());

    // A pattern is chosen by its number added to the first pattern command, so this picks pattern
    // 2.
    UINT choose = CBkgImagesPopupMenu::kPatternCommand + 2;
    AfxSetMenuTestHook([&](HMENU) { return choose; });
    static_cast<CButton*>(tab->GetControl(kPattern))->Click();
    EXPECT_EQ(tab->GetPreview().GetBackground(), 2);
    EXPECT_EQ(settings->options->printBkgIndex, 2);
    // The default pattern is stored as none chosen.
    choose = CBkgImagesPopupMenu::kPatternCommand;
    static_cast<CButton*>(tab->GetControl(kPattern))->Click();
    EXPECT_EQ(tab->GetPreview().GetBackground(), 0);
    EXPECT_EQ(settings->options->printBkgIndex, -1);
    AfxSetMenuTestHook(nullptr);

    // The panel stands at the left edge; the strip and the preview beside it, the strip on top.
    CPhotoListDlg& panel = tab->GetPhotoList();
    // GetWindowRect gives screen coordinates. All three are converted to those of the tab before
    // they are compared or used for the click.
    CRect panelRect, stripRect, previewRect;
    panel.GetWindowRect(&panelRect);
    tab->GetStrip().GetWindowRect(&stripRect);
    tab->GetPreview().GetWindowRect(&previewRect);
    tab->ScreenToClient(&panelRect);
    tab->ScreenToClient(&stripRect);
    tab->ScreenToClient(&previewRect);
    EXPECT_EQ(panelRect.left, 0);
    EXPECT_EQ(panelRect.Width(), panel.GetPanelWidth());
    EXPECT_GE(stripRect.left, panelRect.right + 4);
    EXPECT_EQ(stripRect.Height(), 90);
    EXPECT_EQ(previewRect.top, stripRect.bottom);
    EXPECT_EQ(previewRect.left, stripRect.left);
    // A click on the background between the controls gives the preview the focus.
    tab->GetStrip().SetFocus();
    tab->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(previewRect.right + 2, previewRect.bottom - 2));
    EXPECT_EQ(CWnd::GetFocus(), &tab->GetPreview());
    // Its layout events are kept in the settings.
    panel.SetLayout(240, 300, true);
    tab->OnAction(&panel, "splitter", "");
    EXPECT_EQ(settings->options->printLeft, 240);
    EXPECT_EQ(settings->options->printTop, 300);
    EXPECT_TRUE(settings->options->printExpandOn);
    tab->GetStrip().GetWindowRect(&stripRect);
    tab->ScreenToClient(&stripRect);
    EXPECT_EQ(stripRect.left, panel.GetPanelWidth() + 4);
}

}  // namespace
