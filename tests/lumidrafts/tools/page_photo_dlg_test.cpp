/*
 * Runs the page tab and its size dialog in a real window, with the user's part played by test
 * hooks. A test opens the tab inside a host window, then changes controls, sends the messages
 * those controls would send, or calls a command. It compares the preview, the control texts, the
 * stored options and the files on disk, which must agree with one another. Menus, dialogs and
 * message boxes go to hooks that answer at once, so nothing waits for input. The tab, its
 * recording main window and the options object are shared by the fixture's helpers.
 */
#include "lumidrafts/tools/page_photo_dlg.h"

#include "lumidrafts/app/photo_registries.h"
#include "lumidrafts/browser/photo_save.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/new_photo_dlg.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/tools/page_template.h"
#include "tests/lumidrafts/app/recording_main_window.h"
#include "tests/lumidrafts/controls/controls_test_util.h"
#include "tests/lumidrafts/tools/page_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using namespace page_ids;
namespace fs = std::filesystem;

// Expected messages are looked up by key, so the tests do not depend on the wording of the
// language in use.
std::string Lang(const char* key) { return CLangs::GetInstance(true)->GetText(key); }

struct MenuRow {
    UINT id;
    bool checked;
};

// The items of a tracked menu (separators as id 0).
std::vector<MenuRow> Rows(HMENU handle) {
    // The handle is borrowed. Detach must run before the function returns, because the destructor
    // of CMenu destroys the menu it still holds.
    CMenu menu;
    menu.Attach(handle);
    std::vector<MenuRow> rows;
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
        const UINT flags = menu.GetMenuState(i, MF_BYPOSITION);
        // The state is asked for by position, since separators have no command id to ask by.
        rows.push_back({(flags & MF_SEPARATOR) ? 0u : menu.GetMenuItemID(int(i)), (flags & MF_CHECKED) != 0});
    }
    menu.Detach();
    return rows;
}

// The page tab as a page of a recording main window, in a shown window, over a page folder of
// three templates (two blank, one image); dialogs, menus and message boxes answered by the hooks.
class PageTabWindowTest : public PageFolderTest {
protected:
    void SetUp() override {
        PageFolderTest::SetUp();
        // Skipping leaves SetUp early and the test body does not run, but TearDown still does.
        // That is why TearDown checks the tab and the host before destroying them.
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        // Undone in TearDown by SetWindowSystem(nullptr), once the windows are gone.
        InstallFrameworkWindowSystem();
        ::setenv("XDG_CACHE_HOME", (m_dir / "cache").c_str(), 1);
        WriteTemplate("a.pgt", "A one cell", 600, 400, "page_entity = photo rect 0 0 600 400\n");
        WriteTemplate("b.pgt", "B two cells", 400, 300,
                      "page_entity = photo rect 0 0 200 300\npage_entity = photo rect 200 0 200 300\n");
        Write("c.pgt", "version = 1.0\ntitle = C image\npage_type = image\npage_size = 100 100\n");
        photos = m_dir / "photos";
        fs::create_directories(photos);
        options = COptions::GetInstance(true);
        options->pagePath = photos;
        // Records the text and answers OK. Tests read the list to see that a failure was told, or
        // that nothing was asked.
        AfxSetMessageBoxTestHook([this](const std::string& text, UINT) {
            messages.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        // The hooks go first: they may refer to local variables of a test body that has already
        // ended, and closing the windows below must not reach them.
        AfxSetMenuTestHook(nullptr);
        AfxSetDialogTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        // Windows are destroyed before their C++ objects, and the child before its host.
        if (tab && tab->GetSafeHwnd() != nullptr) tab->DestroyWindow();
        tab.reset();
        if (host.GetSafeHwnd() != nullptr) host.DestroyWindow();
        SetWindowSystem(nullptr);
        PageFolderTest::TearDown();
    }
    // A new tab, shown for the first time.
    void Open() {
        // A test may call this several times. The host window is kept, while the tab and its main
        // window are made anew, so a changed option is picked up as at a fresh start.
        if (host.GetSafeHwnd() == nullptr) {
            ASSERT_TRUE(
                host.Create("tavix.PageHost", "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0));
        }
        if (tab && tab->GetSafeHwnd() != nullptr) tab->DestroyWindow();
        tab = std::make_unique<CPagePhotoDlg>();
        main = std::make_unique<RecordingMainWindow>(std::vector<std::string>{"home"});
        // The main window and the tab know each other by plain pointer, so both are linked before
        // the tab's window is created. Showing comes last, because the first showing fills the
        // template list and picks a template.
        main->AddPage(tab.get());
        tab->SetMainWindow(main.get());
        ASSERT_TRUE(tab->Create(&host));
        tab->MoveWindow(0, 0, 1000, 700);
        tab->OnTabShow();
    }
    // The index is the same one in the template list, the preview and the tab's list control, so
    // tests can compare them directly.
    int Index(const char* name) { return CPageTemplateList::GetInstance(true)->FindByName(name); }
    CPhotoPageCtrl& Preview() { return tab->GetPreview(); }
    bool Enabled(int id) { return tab->GetControl(id)->IsWindowEnabled() != FALSE; }
    std::string Text(int id) { return GetWindowString(tab->GetControl(id)); }
    // As typed: a combo box's edit tells its parent as the keyboard's input does.
    void Type(int id, const std::string& text) {
        // For an edit box, setting the text is enough for the tab to react. A combo box's edit
        // stays silent when set from code, so its change message is sent by hand.
        SetWindowTextString(tab->GetControl(id), text);
        if (id == kWidthCombo || id == kHeightCombo) tab->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), 0);
    }
    // Moving the focus out of an edit box is when the tab tidies up its text.
    void Leave(int id) { tab->SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), 0); }
    void Choose(int templateIndex) {
        // Selecting a row from code does not tell the tab, so the list's "selchange" action is
        // passed on by hand.
        tab->GetTemplateList().SelectOnly(templateIndex);
        tab->OnAction(&tab->GetTemplateList(), "selchange", "");
    }
    void PickPreset(int id, int index) {
        auto* combo = static_cast<CComboBox*>(tab->GetControl(id));
        // SetCurSel sends no notification, unlike a choice by the user, so CBN_SELCHANGE follows
        // it.
        combo->SetCurSel(index);
        tab->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
    }
    // The next file dialogs choose these paths in turn (then cancel); any other dialog says OK.
    void ChooseFiles(std::vector<std::string> paths) {
        chosen = std::move(paths);
        fileDialogs = 0;
        // The lambda reads the member list at the time a dialog opens, so paths are used up across
        // several dialogs. A cancelled file dialog is counted too, which lets a test tell "asked
        // and cancelled" from "not asked".
        AfxSetDialogTestHook([this](CDialog& d) {
            auto* file = dynamic_cast<CFileDialog*>(&d);
            if (file == nullptr) return IDOK;
            ++fileDialogs;
            if (chosen.empty()) return IDCANCEL;
            file->SetChosenFiles({chosen.front()}, 0);
            chosen.erase(chosen.begin());
            return IDOK;
        });
    }
    // 300 x 200 has the shape of the 600 x 400 cell in a.pgt, so the photo fills that cell without
    // overflow.
    std::string Photo(const std::string& name, uint32_t argb) { return WritePhoto("photos/" + name, 300, 200, argb); }

    CWnd host;
    std::unique_ptr<RecordingMainWindow> main;
    std::unique_ptr<CPagePhotoDlg> tab;
    COptions* options = nullptr;
    fs::path photos;
    std::vector<std::string> messages, chosen;
    int fileDialogs = 0;
};

TEST_F(PageTabWindowTest, TheFirstShowingFillsTheTemplatesAndPicksTheStoredOne) {
    const struct {
        const char* stored;
        const char* expected;
    } cases[] = {{"b.pgt", "b.pgt"}, {"missing.pgt", "a.pgt"}, {"", "a.pgt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // A stored name that is no longer in the list falls back to the first template, a.pgt.
        options->pageFname = c.stored;
        Open();
        EXPECT_EQ(tab->GetTabName(), "page");
        ASSERT_EQ(tab->GetTemplateModel().GetCount(), 3);
        EXPECT_EQ(tab->GetTemplateModel().GetCaption(1), "B two cells");
        EXPECT_EQ(Preview().GetTemplateIndex(), Index(c.expected));
        EXPECT_EQ(tab->GetTemplateList().GetFirstSelected(), Index(c.expected));
        // Showing it only picks; the stored name stays.
        EXPECT_EQ(options->pageFname, c.stored);
        // The size boxes show the number followed by one space, so the expected texts carry it
        // too.
        EXPECT_EQ(Text(kWidthCombo), std::to_string(Preview().GetPageWidth()) + " ");
        EXPECT_EQ(Text(kHeightCombo), std::to_string(Preview().GetPageHeight()) + " ");
        for (int id : {kSave, kEdit, kSizeMenu, kColour, kFullScreen, kWidthCombo, kHeightCombo, kMarginEdit})
            EXPECT_TRUE(Enabled(id)) << id;
    }
    // A second showing keeps the user's template.
    Choose(Index("b.pgt"));
    // The list is filled on the first showing alone. Filling it again would add rows to the three
    // and throw away the user's choice.
    tab->OnTabShow();
    EXPECT_EQ(Preview().GetTemplateIndex(), Index("b.pgt"));
    EXPECT_EQ(tab->GetTemplateModel().GetCount(), 3);
    EXPECT_TRUE(tab->CanClose());
}

TEST_F(PageTabWindowTest, WithoutTemplatesTheControlsStayOffAndSavingDoesNothing) {
    // Removed before Open, because the template list is read at its first use.
    for (const char* name : {"a.pgt", "b.pgt", "c.pgt"}) fs::remove(m_dir / name);
    Open();
    EXPECT_EQ(tab->GetTemplateModel().GetCount(), 0);
    EXPECT_FALSE(Preview().HasPage());
    for (int id : {kSave, kEdit, kSizeMenu, kColour, kFullScreen, kWidthCombo, kMarginEdit, kRoundEdit})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(kMenu));
    // A path stands ready, so a save that got as far as its file dialog would be noticed by the
    // count and by the file.
    ChooseFiles({(photos / "never.jpg").string()});
    // True means the key was dealt with, which holds even though there is no page to save.
    EXPECT_TRUE(tab->HandleKey('S', true));
    EXPECT_EQ(fileDialogs, 0);
    // Enter and Escape never close the tab; a plain S goes on to the focused control.
    EXPECT_TRUE(tab->HandleKey(VK_RETURN, false));
    EXPECT_TRUE(tab->HandleKey(VK_ESCAPE, false));
    EXPECT_FALSE(tab->HandleKey('S', false));
    EXPECT_FALSE(tab->SavePageImage());
    EXPECT_FALSE(fs::exists(photos / "never.jpg"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(PageTabWindowTest, ThePanelsLayoutIsStoredAndTheColumnsFollowIt) {
    Open();
    CPhotoListDlg& panel = tab->GetPhotoList();
    const struct {
        const char* event;
        int width, top;
        bool expanded;
    } cases[] = {{"splitter", 260, 300, true},
                 {"splitterV", 260, 220, true},
                 {"shrink", 260, 220, false},
                 {"expand", 200, 220, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        // The panel already has its new layout when it reports the event; the tab reads it from
        // the panel, stores it and moves the other columns.
        panel.SetLayout(c.width, c.top, c.expanded);
        tab->OnAction(&panel, c.event, "");
        EXPECT_EQ(options->pageLeft, c.width);
        EXPECT_EQ(options->pageTop, c.top);
        EXPECT_EQ(options->pageExpandOn, c.expanded);
        CRect preview;
        Preview().GetWindowRect(&preview);
        tab->ScreenToClient(&preview);
        // With a panel 260 wide the preview runs from 264 to 815 and ends at 678. The left edge is
        // taken from GetPanelWidth and not from the stored width, since a shrunk panel takes up a
        // different room while its stored width stays.
        EXPECT_EQ(preview.left, panel.GetPanelWidth() + 4);
        EXPECT_EQ(preview.right, 1000 - 185);
        EXPECT_EQ(preview.bottom, 700 - 22);
    }
}

TEST_F(PageTabWindowTest, ChoosingATemplateKeepsThePageColourAndStoresItsName) {
    Open();
    const COLORREF blue = RGB(20, 40, 200);
    tab->GetControl(kColour);
    // SetColour changes just the button. The CPN_SELENDOK message, with the control id as its last
    // argument, is what makes the tab read the colour, apply it to the preview and store it.
    static_cast<CColourButton*>(tab->GetControl(kColour))->SetColour(blue);
    tab->SendMessage(CPN_SELENDOK, 0, kColour);
    EXPECT_EQ(Preview().GetPageColour(), blue);
    EXPECT_EQ(options->pageBgColor, blue);

    Choose(Index("b.pgt"));
    EXPECT_EQ(Preview().GetTemplateIndex(), Index("b.pgt"));
    EXPECT_EQ(options->pageFname, "b.pgt");
    // A new template does not bring its own page colour into the tab: the chosen one stays.
    EXPECT_EQ(Preview().GetPageColour(), blue);
    EXPECT_EQ(Text(kWidthCombo), std::to_string(Preview().GetPageWidth()) + " ");

    // An image template takes no margin or roundness; the stored ones stay for the blank ones.
    options->pageInner = 7;
    options->pageRound = 9;
    Choose(Index("c.pgt"));
    for (int id : {kMarginEdit, kMarginLabel, kRoundEdit, kRoundLabel}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(kSave));
    EXPECT_EQ(options->pageInner, 7);
    EXPECT_EQ(options->pageRound, 9);
}

TEST_F(PageTabWindowTest, MarginAndRoundnessAreHeldToTheirRanges) {
    Open();
    const struct {
        int edit;
        const char* typed;
        int expected;
        const char* shownAfter;
    } cases[] = {{kMarginEdit, "50", 40, "40"},   {kMarginEdit, "-3", 0, "0"},       {kMarginEdit, "12", 12, "12"},
                 {kRoundEdit, "300", 256, "256"}, {kRoundEdit, "1,00", 100, "1,00"}, {kRoundEdit, "-1", 0, "0"}};
    // Typing applies the value at once, held to 0 to 40 for the margin and 0 to 256 for the
    // roundness, but leaves the text alone so that the user can go on typing. Leaving the box
    // replaces a text out of range with the value in use. "1,00" is read as 100 with its comma
    // skipped, and as 100 is in range the text stays as typed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(c.edit, c.typed);
        const int value = c.edit == kMarginEdit ? Preview().GetInner() : Preview().GetRound();
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(c.edit == kMarginEdit ? options->pageInner : options->pageRound, c.expected);
        EXPECT_EQ(Text(c.edit), c.typed);
        Leave(c.edit);
        EXPECT_EQ(Text(c.edit), c.shownAfter);
    }
    // The margin widens the page, which the size texts follow.
    Type(kMarginEdit, "10");
    EXPECT_EQ(Preview().GetPage()->GetMargin(), 10);
    EXPECT_EQ(Text(kWidthCombo), std::to_string(Preview().GetPageWidth()) + " ");
}

TEST_F(PageTabWindowTest, TheSizeCombosSetThePageSize) {
    Open();
    // With no margin the page width is just the template's width times the scale, so 800 gives
    // exactly 800 / 600.
    Type(kMarginEdit, "0");
    PickPreset(kWidthCombo, 7);  // 800
    EXPECT_EQ(Preview().GetPageWidth(), 800);
    EXPECT_DOUBLE_EQ(Preview().GetScale(), 800.0 / 600);
    // The height is changed through the Y ratio, which leaves the width as it was: 400 * (800 /
    // 600) * 1.875 = 1000. The comma is skipped when the number is read.
    Type(kHeightCombo, "1,000");
    EXPECT_EQ(Preview().GetPageHeight(), 1000);
    EXPECT_EQ(Preview().GetPageWidth(), 800);
    // Writes the page's real size over what was typed, so "1,000" becomes "1000 ".
    tab->WriteSizeTexts();
    EXPECT_EQ(Text(kWidthCombo), "800 ");
    EXPECT_EQ(Text(kHeightCombo), "1000 ");
    // The page holds at most 4800 pixels each way.
    Type(kWidthCombo, "9000");
    EXPECT_EQ(Preview().GetPageWidth(), 4800);
}

// A plain TEST, since loading a bitmap resource needs neither the page folder nor a window.
TEST(PageTabPictures, EveryButtonPictureOfThePageTabAndItsSizeDialogIsAResource) {
    // The tab's menu, size presets, frame favourites, background pattern and full screen
    // buttons, and the size dialog's presets and ratio buttons: a missing one leaves a blank button.
    for (uint16_t id : {187, 153, 169, 185, 171, 154}) {
        BitmapEx picture;
        EXPECT_TRUE(picture.LoadBitmapResource(id)) << "bitmap " << id;
    }
}

TEST_F(PageTabWindowTest, TheSideColumnsControlsDoNotCoverOneAnother) {
    Open();
    const int ids[] = {kSave,        kEdit,        kMenu,       kSizeMenu,   kWidthCombo, kTimesLabel,
                       kHeightCombo, kMarginLabel, kMarginEdit, kMarginSpin, kRoundLabel, kRoundEdit,
                       kRoundSpin,   kColourLabel, kColour,     kFrame,      kFilter};
    // The boxes where the page puts them, as large as GTK draws them: a combo box is as tall as
    // its theme makes its field.
    auto drawn = [this](int id) {
        // The position comes from the window rectangle and the size from the widget, because a GTK
        // theme may draw a control larger than the rectangle it was given.
        CWnd* control = tab->GetControl(id);
        CRect r;
        control->GetWindowRect(&r);
        tab->ScreenToClient(&r);
        return CRect(r.TopLeft(), CSize(gtk_widget_get_allocated_width(control->GetWidget()),
                                        gtk_widget_get_allocated_height(control->GetWidget())));
    };
    // A widget reports a height of 1 until GTK has laid it out, so the message loop runs until the
    // combo box has its real size. Measuring earlier would find no overlap whatever the layout.
    ASSERT_TRUE(PumpUntilTrue([](GtkWidget* w) { return gtk_widget_get_allocated_height(w) > 1; },
                              tab->GetControl(kWidthCombo)->GetWidget()));
    CRect page;
    tab->GetClientRect(&page);
    for (size_t i = 0; i < std::size(ids); ++i) {
        const CRect a = drawn(ids[i]);
        EXPECT_LE(a.right, page.right) << "control " << ids[i] << " runs past the page's right edge";
        // Starting at i + 1 compares each pair once and no control with itself.
        for (size_t j = i + 1; j < std::size(ids); ++j) {
            CRect both;
            EXPECT_FALSE(both.IntersectRect(a, drawn(ids[j])))
                << "controls " << ids[i] << " and " << ids[j] << " overlap";
        }
    }
}

TEST_F(PageTabWindowTest, TheSizeMenuListsTheCurrentScaleAndSetsScalesAndRatios) {
    Open();
    // 80% is not among the fixed scales, so it has to be inserted for the menu to be able to tick
    // the current one.
    Preview().SetScale(0.8);
    std::vector<MenuRow> rows;
    AfxSetMenuTestHook([&](HMENU menu) {
        rows = Rows(menu);
        // 0 stands for a menu closed without a choice, so the tab changes nothing.
        return 0u;
    });
    tab->ShowSizeMenu();
    // 1000, 1001, separator, 18 scales, separator, 1002, nine ratios.
    ASSERT_EQ(rows.size(), 2u + 1 + 18 + 1 + 1 + 9);
    // The inserted 80 takes its place in rising order between 75 and 90. The scale rows start at
    // row 3, after two commands and a separator.
    const std::vector<int> scales = CPagePhotoDlg::ScaleChoices(80);
    ASSERT_EQ(scales.size(), 18u);
    EXPECT_EQ(scales[6], 75);
    EXPECT_EQ(scales[7], 80);
    EXPECT_EQ(scales[8], 90);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(rows[size_t(3 + i)].checked, i == 7) << i;
    // A scale's command id is its place in the list plus 1, so index 7 has id 8.
    EXPECT_EQ(rows[3 + 7].id, 8u);
    EXPECT_FALSE(rows[1].checked);
    // 100 is a fixed scale and is not added a second time, which leaves 17.
    EXPECT_EQ(CPagePhotoDlg::ScaleChoices(100).size(), 17u);

    const struct {
        int command;
        double scale, yRatio;
    } cases[] = {
        {CPagePhotoDlg::kSizeRatioFirst + 6, 0.8, 4.0 / 3},  // "3:4"
        {5, 0.5, 4.0 / 3},                                   // 50%
        {CPagePhotoDlg::kSizeOriginal, 1, 1},
        {CPagePhotoDlg::kSizeRatioFirst, 1, 0.5},  // "2:1"
    };
    Preview().SetScale(0.8);
    // The cases build on one another. A ratio command keeps the scale and a scale command keeps
    // the Y ratio, while the original size sets both to 1. A ratio x:y gives the Y ratio y / x, so
    // "3:4" gives 4 / 3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        tab->RunSizeMenuCommand(c.command);
        EXPECT_DOUBLE_EQ(Preview().GetScale(), c.scale);
        EXPECT_NEAR(Preview().GetYRatio(), c.yRatio, 1e-9);
        EXPECT_EQ(Text(kWidthCombo), std::to_string(Preview().GetPageWidth()) + " ");
    }
    tab->ShowSizeMenu();
    // At scale 1 nothing is inserted, so the list has 17 scales and 100% stands at index 8, after
    // 75 and 90. Index 7 was 80% in the first menu.
    EXPECT_TRUE(rows[3 + 8].checked);                                            // 100%
    // The nine ratios are the last rows, so counting back 9 from the end finds the first of them,
    // however many scales come before.
    EXPECT_TRUE(rows.back().checked == false && rows[rows.size() - 9].checked);  // 2:1

    // The ratio dialog and the size dialog.
    AfxSetDialogTestHook([](CDialog& d) {
        // One hook serves both dialogs and tells them apart by type: 5 and 2 in the ratio dialog
        // give the Y ratio 2 / 5 = 0.4.
        if (dynamic_cast<CXYRatioDlg*>(&d) != nullptr) {
            SetWindowTextString(d.GetDlgItem(CXYRatioDlg::kRatioXId), "5");
            SetWindowTextString(d.GetDlgItem(CXYRatioDlg::kRatioYId), "2");
            return IDOK;
        }
        SetWindowTextString(d.GetDlgItem(CPageSizeDlg::kWidth), "900");
        SetWindowTextString(d.GetDlgItem(CPageSizeDlg::kHeight), "300");
        return IDOK;
    });
    tab->RunSizeMenuCommand(CPagePhotoDlg::kSizeAssignRatio);
    EXPECT_NEAR(Preview().GetYRatio(), 0.4, 1e-9);
    tab->RunSizeMenuCommand(CPagePhotoDlg::kSizeAssign);
    // The size dialog takes both sides as given, so the Y ratio of 0.4 set just before gives way
    // to whatever 900 x 300 needs.
    EXPECT_EQ(Preview().GetPageWidth(), 900);
    EXPECT_EQ(Preview().GetPageHeight(), 300);
    EXPECT_EQ(Text(kHeightCombo), "300 ");
}

TEST_F(PageTabWindowTest, ZoomFromTheSliderAndTheMenu) {
    Open();
    EXPECT_EQ(CPagePhotoDlg::ZoomChoices(100).size(), 12u);
    // 35 is not one of the 12 fixed zooms. It is inserted in rising order at index 4, as the
    // current scale is in the size menu.
    const std::vector<int> with = CPagePhotoDlg::ZoomChoices(35);
    ASSERT_EQ(with.size(), 13u);
    EXPECT_EQ(with[4], 35);
    auto* slider = static_cast<CSliderCtrl*>(tab->GetControl(kZoomSlider));
    slider->SetPos(35);
    // SetPos sends no message, so the scroll message of a dragged thumb follows by hand, with the
    // slider's handle as its sender.
    tab->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 35), reinterpret_cast<LPARAM>(slider->GetSafeHwnd()));
    EXPECT_EQ(Preview().GetZoom(), 35);
    EXPECT_EQ(Text(kZoomText), "35 %");
    std::vector<MenuRow> rows;
    AfxSetMenuTestHook([&](HMENU menu) {
        rows = Rows(menu);
        // Zoom ids are 5000 plus the place in the list.
        return UINT(5000 + 1);  // 20%
    });
    // A click on the zoom value, which reaches the tab beneath the label.
    CRect label;
    tab->GetControl(kZoomText)->GetWindowRect(&label);
    tab->ScreenToClient(&label);
    tab->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(label.CenterPoint().x, label.CenterPoint().y));
    ASSERT_EQ(rows.size(), 13u);
    // The menu was built while the zoom was still 35, so it has 13 rows and ticks the inserted
    // one.
    EXPECT_TRUE(rows[4].checked);
    EXPECT_EQ(Preview().GetZoom(), 20);
    // A choice from the menu has to move the slider and rewrite the label as well, since neither
    // of them was the source of the change.
    EXPECT_EQ(slider->GetPos(), 20);
    EXPECT_EQ(Text(kZoomText), "20 %");
}

TEST_F(PageTabWindowTest, SavingTwiceKeepsTheFirstPageInOriginals) {
    Open();
    const std::string red = Photo("red.png", 0xFFFF0000), green = Photo("green.png", 0xFF00FF00);
    CPagePhotoData* cell = Preview().GetPage()->GetPhotoCell(0);
    ASSERT_TRUE(Preview().PutPhoto(cell, red));
    EXPECT_TRUE(fs::equivalent(tab->GetDefaultFolder(), photos));
    options->jpegQuality = 83;
    const std::string target = (photos / "page.png").string();
    std::string proposed;
    // This hook gives the same target for both saves, so the second one overwrites the first page.
    AfxSetDialogTestHook([&](CDialog& d) {
        auto* file = dynamic_cast<CFileDialog*>(&d);
        if (file == nullptr) return IDOK;
        proposed = file->GetInitialFileName();
        file->SetChosenFiles({target}, 0);
        return IDOK;
    });
    ASSERT_TRUE(tab->SavePageImage());
    // The proposed name has no extension.
    EXPECT_EQ(fs::path(proposed).filename(), "page");
    ASSERT_TRUE(Preview().PutPhoto(cell, green));
    EXPECT_TRUE(tab->HandleKey('S', true));
    // Neither a question about the existing file nor an error came up.
    EXPECT_TRUE(messages.empty());
    BitmapEx now, first;
    ASSERT_TRUE(now.LoadFile(target));
    ASSERT_TRUE(first.LoadFile((photos / "Originals" / "page.png").string()));
    EXPECT_EQ(now.GetWidth(), Preview().GetPageWidth());
    // (300, 200) lies at the middle of the 600 x 400 cell. The mask drops the top byte, leaving
    // red, green and blue to compare.
    EXPECT_EQ(now.GetPixelRgb(300, 200) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(first.GetPixelRgb(300, 200) & 0xFFFFFF, 0xFF0000u);

    // A JPEG name takes the quality the save dialog stored.
    const std::string jpeg = (photos / "page.jpg").string();
    AfxSetDialogTestHook([&](CDialog& d) {
        if (auto* file = dynamic_cast<CFileDialog*>(&d)) file->SetChosenFiles({jpeg}, 0);
        return IDOK;
    });
    ASSERT_TRUE(tab->SavePageImage());
    EXPECT_EQ(Preview().GetJpegQuality(), options->jpegQuality);
    EXPECT_TRUE(fs::exists(jpeg));
}

TEST_F(PageTabWindowTest, AFailedOrCancelledSaveWritesNothingAndAFailureIsTold) {
    Open();
    // A plain file where the path needs a folder makes the save fail, whatever rights the user
    // running the tests has.
    std::ofstream(photos / "plain") << "not a folder";
    const std::string impossible = (photos / "plain" / "page.png").string();
    ChooseFiles({impossible});
    EXPECT_FALSE(tab->SavePageImage());
    EXPECT_FALSE(fs::exists(impossible));
    ASSERT_EQ(messages.size(), 1u);
    // The message must name the file that could not be written.
    EXPECT_NE(messages[0].find(impossible), std::string::npos) << messages[0];

    // Cancelled: nothing asked, nothing written.
    messages.clear();
    // With no paths left the hook cancels each file dialog. The count of 2 below shows that both
    // commands did ask for a name before giving up.
    ChooseFiles({});
    EXPECT_FALSE(tab->SavePageImage());
    EXPECT_FALSE(tab->SavePageAsFile());
    EXPECT_EQ(fileDialogs, 2);
    EXPECT_TRUE(messages.empty());

    // A page file that cannot be written says so.
    ChooseFiles({(photos / "plain" / "page.lmpage").string()});
    EXPECT_FALSE(tab->SavePageAsFile());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("page.lmpage"), std::string::npos) << messages[0];
}

TEST_F(PageTabWindowTest, APageFileBringsBackTemplateSettingsAndPhotos) {
    Open();
    Choose(Index("b.pgt"));
    const std::string red = Photo("red.png", 0xFFFF0000);
    // The photo goes into the second cell, so a load that filled cells in order without minding
    // their numbers would be caught.
    ASSERT_TRUE(Preview().PutPhoto(Preview().GetPage()->GetPhotoCell(1), red));
    Type(kMarginEdit, "6");
    Type(kRoundEdit, "11");
    static_cast<CColourButton*>(tab->GetControl(kColour))->SetColour(RGB(1, 2, 3));
    tab->SendMessage(CPN_SELENDOK, 0, kColour);
    const std::string file = (photos / "mine.lmpage").string();
    ChooseFiles({file});
    // Answers the page menu with its save command, so the whole way from the menu to the written
    // file is run and not just the command.
    AfxSetMenuTestHook([](HMENU) { return UINT(CPagePhotoDlg::kMenuSave); });
    tab->ShowPageMenu();
    ASSERT_TRUE(fs::exists(file));

    // Another page, other settings; then the file again.
    Choose(Index("a.pgt"));
    Type(kMarginEdit, "2");
    Type(kRoundEdit, "0");
    ChooseFiles({file});
    tab->RunPageMenuCommand(CPagePhotoDlg::kMenuOpen);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Preview().GetTemplateIndex(), Index("b.pgt"));
    // Loading changes the preview directly, so the template list, the edit boxes and the options
    // have to be brought in line with it. The checks below go through them in turn.
    EXPECT_EQ(tab->GetTemplateList().GetFirstSelected(), Index("b.pgt"));
    EXPECT_EQ(Preview().GetPage()->GetPhotoCell(1)->GetPhotoPath(), red);
    EXPECT_EQ(Text(kMarginEdit), "6");
    EXPECT_EQ(Text(kRoundEdit), "11");
    EXPECT_EQ(Preview().GetPageColour(), RGB(1, 2, 3));
    EXPECT_EQ(options->pageFname, "b.pgt");
    EXPECT_EQ(options->pageInner, 6);
    EXPECT_EQ(options->pageRound, 11);
    EXPECT_EQ(options->pageBgColor, RGB(1, 2, 3));
    EXPECT_EQ(tab->GetLastPageFile(), file);

    // A page file whose template is gone leaves the page as it is and says why.
    Choose(Index("a.pgt"));
    std::string text = support::temp_dir::read(file);
    // Both names are five characters long. No x.pgt exists in the page folder, so the file is well
    // formed but its template cannot be found.
    text.replace(text.find("b.pgt"), 5, "x.pgt");
    const std::string orphan = (photos / "orphan.lmpage").string();
    support::temp_dir::write(orphan, text);
    ChooseFiles({orphan});
    EXPECT_FALSE(tab->OpenPageFile());
    EXPECT_EQ(Preview().GetTemplateIndex(), Index("a.pgt"));
    // The remembered file is still the last one that opened; a refused file does not take its
    // place.
    EXPECT_EQ(tab->GetLastPageFile(), file);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("x.pgt"), std::string::npos) << messages[0];
}

TEST_F(PageTabWindowTest, EditHandsTheRenderedPageToTheEditor) {
    // Stands in for the photo editor and notes what it is handed. It keeps the size and not the
    // image, which is passed by reference and belongs to the caller.
    class Editor : public BitmapExEditorInterface {
    public:
        bool OpenImage(BitmapEx& image, const std::string& name) override {
            sizes.emplace_back(image.GetWidth(), image.GetHeight());
            names.push_back(name);
            return true;
        }
        bool OpenFile(const std::string&) override { return false; }
        bool HasPhoto() override { return false; }
        bool CopyPhoto(BitmapEx&) override { return false; }
        std::vector<std::pair<int, int>> sizes;
        std::vector<std::string> names;
    } editor;
    Open();
    tab->EditPage();  // no editor: nothing happens
    // The registry holds a plain pointer to a local object. It is cleared right after the click,
    // before the first assertion that could end the test and leave the pointer dangling.
    SetBitmapExEditor(&editor);
    static_cast<CButton*>(tab->GetControl(kEdit))->Click();
    SetBitmapExEditor(nullptr);
    ASSERT_EQ(editor.sizes.size(), 1u);
    // The editor gets the page at its full output size, whatever the zoom of the preview.
    EXPECT_EQ(editor.sizes[0], std::make_pair(Preview().GetPageWidth(), Preview().GetPageHeight()));
    EXPECT_EQ(editor.names[0], "");
}

// ---- the page size dialog

class PageSizeDialogWindowTest : public PageTabWindowTest {};

// The dialog's sides include the margin. With a margin of 4 the smallest is 4 + 1 = 5, which
// leaves one pixel of page, and the largest is 4800 + 4 = 4804.
TEST_F(PageSizeDialogWindowTest, SidesMustLieWithinTheMarginAndTheLargestPage) {
    const struct {
        const char *width, *height;
        bool accepted;
        const char* message;
    } cases[] = {
        {"5", "5", true, nullptr},
        {"4804", "4804", true, nullptr},
        {"4", "100", false, "resize.outofwidthrange"},
        {"4805", "100", false, "resize.outofwidthrange"},
        {"100", "4805", false, "resize.outofheightrange"},
        {"", "100", false, "resize.outofwidthrange"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        messages.clear();
        // The arguments are the template's size, the current page size shown at the start, and the
        // margin.
        CPageSizeDlg dialog(600, 400, 300, 200, 4);
        AfxSetDialogTestHook([&](CDialog& d) {
            EXPECT_EQ(GetWindowString(d.GetDlgItem(CPageSizeDlg::kWidth)), "300");
            EXPECT_EQ(GetWindowString(d.GetDlgItem(CPageSizeDlg::kHeight)), "200");
            SetWindowTextString(d.GetDlgItem(CPageSizeDlg::kWidth), c.width);
            SetWindowTextString(d.GetDlgItem(CPageSizeDlg::kHeight), c.height);
            // OnOK is called from within the hook, while the controls exist: it reads the two
            // texts, checks them and, when one is refused, shows the message.
            d.OnOK();
            // A refused size keeps the dialog open.
            return c.accepted ? IDOK : IDCANCEL;
        });
        const int result = dialog.DoModal();
        EXPECT_EQ(result == IDOK, c.accepted);
        if (c.accepted) {
            // An accepted size is left in the dialog's members, where the caller reads it after
            // DoModal.
            EXPECT_EQ(dialog.m_width, std::stoi(c.width));
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            // One message is shown per attempt, and it ends with the allowed range worked out from
            // the margin.
            EXPECT_EQ(messages[0], Lang(c.message) + " (5 - 4804)");
        }
    }
}

TEST_F(PageSizeDialogWindowTest, RatiosProposeAHeightFromTheWidth) {
    // The original ratio applies to the page without its margin, here 4 on both sides: 1000 - 8 =
    // 992 is scaled by 400 / 600 and the 8 added back. A width of 5 would leave less than nothing,
    // so 1 is used instead. The fixed ratios take the whole width: 300 at 3:4 gives 400.
    CPageSizeDlg dialog(600, 400, 1000, 500, 4);
    const struct {
        int command, width, height;
    } cases[] = {
        {CPageSizeDlg::kRatioOriginal, 1000, 669},  // trunc(992 / 600 * 400 + 8)
        {CPageSizeDlg::kRatioOriginal, 5, 8},       // trunc(1 / 600 * 400 + 8)
        {3, 300, 400},                              // 3:4
        {5, 350, 500},                              // 3.5:5
        {17, 500, 350},                             // 5:3.5
        {24, 1600, 900},                            // 16:9
        {2, 333, 666},                              // 1:2
        {0, 100, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(dialog.ProposedHeight(c.command, c.width), c.height) << c.command;
    AfxSetDialogTestHook([](CDialog& d) {
        SetWindowTextString(d.GetDlgItem(CXYRatioDlg::kRatioXId), "4");
        SetWindowTextString(d.GetDlgItem(CXYRatioDlg::kRatioYId), "3");
        return IDOK;
    });
    // The assigned ratio comes from the ratio dialog: 1000 * 3 / 4 = 750.
    EXPECT_EQ(dialog.ProposedHeight(CPageSizeDlg::kRatioAssign, 1000), 750);
    AfxSetDialogTestHook([](CDialog&) { return IDCANCEL; });
    // -1 means that there is no height to propose, for a cancelled ratio dialog as well as for a
    // command that is no ratio.
    EXPECT_EQ(dialog.ProposedHeight(CPageSizeDlg::kRatioAssign, 1000), -1);
}

TEST_F(PageSizeDialogWindowTest, TheRatioMenuNeedsAWidthAndFillsTheHeight) {
    CPageSizeDlg dialog(600, 400, 1000, 500, 4);
    int menus = 0;
    AfxSetMenuTestHook([&](HMENU menu) {
        ++menus;
        // The menu holds 28 rows, separators counted.
        EXPECT_EQ(Rows(menu).size(), 3u + 25);
        return UINT(CPageSizeDlg::kRatioOriginal);
    });
    std::string height;
    AfxSetDialogTestHook([&](CDialog& d) {
        // Without a usable width no height can be worked out, so the button shows a message and
        // the menu does not open.
        SetWindowTextString(d.GetDlgItem(CPageSizeDlg::kWidth), "0");
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CPageSizeDlg::kRatio, BN_CLICKED), 0);
        EXPECT_EQ(menus, 0);
        SetWindowTextString(d.GetDlgItem(CPageSizeDlg::kWidth), "1000");
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CPageSizeDlg::kRatio, BN_CLICKED), 0);
        // Read inside the hook, since the dialog's controls are gone once DoModal has returned.
        height = GetWindowString(d.GetDlgItem(CPageSizeDlg::kHeight));
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Two clicks but one menu, and one message: the click with a width of 0 stopped at the
    // message.
    EXPECT_EQ(menus, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Lang("resize.widthnotvalid"));
    // The same sum as for the original ratio above: 992 / 600 * 400 + 8 = 669.33, cut to 669.
    EXPECT_EQ(height, "669");
    EXPECT_EQ(dialog.m_height, 669);
}

}  // namespace
