/*
 * Drives the photo joining page as a user would, inside a real top-level window, and checks that
 * its preview, photo strip, controls and stored options agree after each step. The fixture builds
 * the host window and the page, resets the join options and gives the photos a scratch folder.
 * Tests then add photos, send the notifications a control would send, and read the results back
 * from the page. Menus, message boxes and file dialogs are answered by hooks or preset answers, so
 * a test must set its answer before the action that asks.
 */
#include "lumidrafts/tools/join_photo_dlg.h"

#include "lumidrafts/app/photo_registries.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/menu.h"

#include "tests/lumidrafts/dialogs/dialog_test_window.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using namespace join_ids;
namespace fs = std::filesystem;

// The page in a shown top-level window; photos in a scratch folder of its own; menus and
// dialogs answered by the framework's test hooks.
class JoinTabWindowTest : public DialogWindowTest {
protected:
    // The options are reset before the page is created, so that it starts from known values: no
    // margin, no interval, no caption height. The sizes expected in the tests depend on these
    // zeros.
    void SetUp() override {
        DialogWindowTest::SetUp();
        // The base may skip the test, but a return there leaves just the base's own SetUp, so this
        // one has to stop as well.
        if (IsSkipped()) return;
        // The process id keeps test runs going on at the same time out of each other's folder.
        folder = fs::temp_directory_path() / FormatString("join-tab-%d", int(getpid()));
        fs::create_directories(folder);
        setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        options->joinType = 0;
        options->joinMargin = 0;
        options->joinInter = 0;
        options->joinTitleHeight = 0;
        options->joinBkgIndex = -1;
        ASSERT_TRUE(
            host.Create("lumidrafts.JoinHost", "join", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, 0));
        ASSERT_TRUE(tab.Create(&host));
        tab.MoveWindow(0, 0, 1000, 700);
    }
    // Also runs after a skipped or failed SetUp, hence the checks for windows that were never
    // created. The page goes before the host that is its parent, and the menu hook is cleared so
    // that it cannot answer in a later test.
    void TearDown() override {
        AfxSetMenuTestHook(nullptr);
        if (tab.GetSafeHwnd() != nullptr) tab.DestroyWindow();
        if (host.GetSafeHwnd() != nullptr) host.DestroyWindow();
        // With an error code, a folder that cannot be removed does not throw out of the teardown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        DialogWindowTest::TearDown();
    }
    std::string WritePhoto(const std::string& name, int w, int h) {
        BitmapEx photo;
        photo.CreateAndFill(w, h, 0xFF3060A0);
        const std::string path = (folder / name).string();
        EXPECT_TRUE(photo.Save(path, false, 95, nullptr));
        return path;
    }
    bool Enabled(int id) { return tab.GetControl(id)->IsWindowEnabled() != FALSE; }
    bool Shown(int id) { return tab.GetControl(id)->IsWindowVisible() != FALSE; }
    std::string TextOf(int id) { return GetWindowString(tab.GetControl(id)); }
    void Command(int id, int code) { tab.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), 0); }
    // Imitates the message loop: the page sees the key first, and the focused window gets it if
    // the page does not consume it. The focus decides the outcome, so set it before calling this.
    void Key(UINT key) {
        MSG msg{};
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        msg.hwnd = CWnd::GetFocus() != nullptr ? CWnd::GetFocus()->GetSafeHwnd() : nullptr;
        if (!tab.PreTranslateMessage(&msg)) CWnd::GetFocus()->SendMessage(WM_KEYDOWN, key, 0);
    }

    fs::path folder;
    CWnd host;
    CJoinPhotoDlg tab;
};

TEST_F(JoinTabWindowTest, AddedPhotosBecomeStripEntriesAndCellsInOrder) {
    EXPECT_EQ(tab.GetTabName(), "join");
    EXPECT_FALSE(Enabled(kSave));
    EXPECT_FALSE(Enabled(kClear));
    EXPECT_EQ(TextOf(kCanvasSizeText), "0 x 0");

    tab.OnDropFiles(nullptr, {WritePhoto("a.png", 40, 30), WritePhoto("b.png", 20, 10)});
    ASSERT_EQ(tab.GetPreview().GetCellCount(), 2);
    ASSERT_EQ(tab.GetStripModel().GetCount(), 2);
    // Newly added photos come out selected, which is why Delete is enabled at once.
    EXPECT_EQ(tab.GetStrip().GetSelectedCount(), 2);
    EXPECT_EQ(tab.GetPreview().GetCellName(1), "b");
    EXPECT_TRUE(Enabled(kSave));
    EXPECT_TRUE(Enabled(kDelete));
    // Down, smallest photo: both 20 wide.
    EXPECT_EQ(TextOf(kCanvasSizeText), "20 x 25");
    EXPECT_EQ(TextOf(kReferenceSizeText), CLangs::GetInstance(true)->GetText("width") + " 20");
    // With several photos selected the caption box shows the first one's caption.
    EXPECT_EQ(TextOf(kCaptionText), "a");

    // A press on a cell selects only its strip entry.
    tab.OnAction(&tab.GetPreview(), "select", "1");
    EXPECT_EQ(tab.GetStrip().GetSelectedCount(), 1);
    EXPECT_EQ(tab.GetStrip().GetFirstSelected(), 1);
    EXPECT_EQ(TextOf(kCaptionText), "b");

    // The item menu on an unselected cell acts on that cell alone: move it forward.
    AfxSetMenuTestHook([](HMENU) { return UINT(CJoinPhotoDlg::kItemBackward); });
    tab.OnAction(&tab.GetPreview(), "itemmenu", "0");
    // Cell 0 was "a" while "b" was selected. The menu first moves the selection to "a", then the
    // command swaps the two, in the preview and the strip alike.
    EXPECT_EQ(tab.GetPreview().GetCellName(0), "b");
    EXPECT_EQ(tab.GetStripModel().GetCaption(0), "b");
    // The selection travels with "a" to index 1, so the delete below removes "a" and leaves "b".
    EXPECT_EQ(tab.GetStrip().GetFirstSelected(), 1);

    // Delete removes the selection from both.
    tab.DeleteSelected();
    EXPECT_EQ(tab.GetPreview().GetCellCount(), 1);
    EXPECT_EQ(tab.GetStripModel().GetCount(), 1);
    EXPECT_EQ(tab.GetPreview().GetCellName(0), "b");
}

TEST_F(JoinTabWindowTest, TheSideColumnsControlsDoNotCoverOneAnotherInEveryLayout) {
    // The boxes where the page puts them, as large as GTK draws them: a combo box is as tall as
    // its theme makes its field.
    auto drawn = [this](int id) {
        // The position comes from the window rectangle, the size from GTK's allocation, since a
        // theme may draw a control larger than the page asked for.
        CWnd* control = tab.GetControl(id);
        CRect r;
        control->GetWindowRect(&r);
        tab.ScreenToClient(&r);
        return CRect(r.TopLeft(), CSize(gtk_widget_get_allocated_width(control->GetWidget()),
                                        gtk_widget_get_allocated_height(control->GetWidget())));
    };
    // GTK reports a size of 1 until a widget has been laid out, so comparing earlier would measure
    // nothing.
    ASSERT_TRUE(PumpUntilTrue([](GtkWidget* w) { return gtk_widget_get_allocated_height(w) > 1; },
                              tab.GetControl(kColumnsCombo)->GetWidget()));
    for (int layout = 0; layout < 3; ++layout) {
        // As a click on the layout's tab does.
        static_cast<CTabCtrl*>(tab.GetControl(kLayoutTabs))->SetCurSel(layout);
        // Setting the current tab in code sends no notification, so the page would keep its old
        // layout without this message.
        NMHDR header{tab.GetControl(kLayoutTabs)->GetSafeHwnd(), UINT_PTR(kLayoutTabs), UINT(TCN_SELCHANGE)};
        tab.SendMessage(WM_NOTIFY, kLayoutTabs, reinterpret_cast<LPARAM>(&header));
        std::vector<int> shown;
        // Walks the range of control ids, so it covers what is numbered between these two; ids
        // without a control are skipped.
        for (int id = kReferenceLabel; id <= kColumnsCombo; ++id)
            // (The reference size's caption is placed without width: the value stands alone.)
            if (tab.GetControl(id) != nullptr && Shown(id) && drawn(id).Width() > 1) shown.push_back(id);
        ASSERT_TRUE(PumpUntilTrue([](GtkWidget* w) { return gtk_widget_get_allocated_height(w) > 1; },
                                  tab.GetControl(kReferenceCombo)->GetWidget()));
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                // Rectangles that merely touch at an edge have no common area and pass.
                CRect both;
                EXPECT_FALSE(both.IntersectRect(drawn(shown[i]), drawn(shown[j])))
                    << "layout " << layout << ": controls " << shown[i] << " and " << shown[j] << " overlap";
            }
    }
    // The canvas size's caption is shown whole before its value.
    int minimum = 0, natural = 0;
    // The natural width is what the label needs to show its text uncut.
    gtk_widget_get_preferred_width(tab.GetControl(kCanvasSizeLabel)->GetWidget(), &minimum, &natural);
    EXPECT_LE(natural, drawn(kCanvasSizeLabel).Width());
    // The resize ratio's box shows its whole text.
    GtkWidget* ratio = tab.GetControl(kRatioEdit)->GetWidget();
    ASSERT_TRUE(GTK_IS_ENTRY(ratio));
    EXPECT_EQ(TextOf(kRatioEdit), "100%");
    GdkRectangle area;
    // The text area leaves out the entry's frame and padding, so it is the room the characters
    // really have.
    gtk_entry_get_text_area(GTK_ENTRY(ratio), &area);
    int textWidth = 0, textHeight = 0;
    pango_layout_get_pixel_size(gtk_entry_get_layout(GTK_ENTRY(ratio)), &textWidth, &textHeight);
    EXPECT_LE(textWidth, area.width) << "the ratio is cut off";
}

TEST_F(JoinTabWindowTest, ClearingAsksFirst) {
    tab.AddPhotos({WritePhoto("c.png", 10, 10)});
    messageAnswer = IDNO;
    // Answering no must report false and leave the cells alone; exactly one question has been
    // asked by then.
    EXPECT_FALSE(tab.ClearAll());
    EXPECT_EQ(tab.GetPreview().GetCellCount(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CLangs::GetInstance(true)->GetText("photolist.queryclear"));
    messageAnswer = IDYES;
    EXPECT_TRUE(tab.ClearAll());
    EXPECT_EQ(tab.GetPreview().GetCellCount(), 0);
    EXPECT_EQ(tab.GetStripModel().GetCount(), 0);
}

TEST_F(JoinTabWindowTest, TheUserSizeComesFromTypingOrThePresets) {
    tab.AddPhotos({WritePhoto("d.png", 50, 25), WritePhoto("e.png", 30, 30)});
    auto& reference = static_cast<CComboBox&>(*tab.GetControl(kReferenceCombo));
    EXPECT_FALSE(Shown(kWidthCombo));
    reference.SetCurSel(CPhotoJoinCtrl::kUserSize);
    // As with the tabs, selecting in code sends nothing, so the command is sent by hand.
    Command(kReferenceCombo, CBN_SELCHANGE);
    // The user size swaps the fixed reference text for the width box and turns the ratio slider
    // off.
    EXPECT_TRUE(Shown(kWidthCombo));
    EXPECT_FALSE(Shown(kReferenceSizeText));
    EXPECT_FALSE(Enabled(kRatioSlider));

    SetWindowTextString(tab.GetControl(kWidthCombo), "300");
    Command(kWidthCombo, CBN_EDITCHANGE);
    EXPECT_EQ(tab.GetPreview().GetReferenceWidth(), 300);
    // At a width of 300 the 50 x 25 photo becomes 300 x 150 and the 30 x 30 one 300 x 300,
    // together 450 high.
    EXPECT_EQ(TextOf(kCanvasSizeText), "300 x 450");

    auto& width = static_cast<CComboBox&>(*tab.GetControl(kWidthCombo));
    width.SetCurSel(10);  // 1024
    Command(kWidthCombo, CBN_SELCHANGE);
    EXPECT_EQ(tab.GetPreview().GetUserWidth(), 1024);
    EXPECT_EQ(tab.GetPreview().GetReferenceWidth(), 1024);
    // The chosen width is also written to the options, not just to the preview.
    EXPECT_EQ(options->joinPicWidth, 1024);
}

TEST_F(JoinTabWindowTest, EditsClampTheirNumbersAndDeleteStaysInTheEdit) {
    tab.AddPhotos({WritePhoto("f.png", 20, 20), WritePhoto("g.png", 20, 20)});
    struct Case {
        int id;
        const char* typed;
        std::function<int()> value;
        int expected;
    } cases[] = {
        {kMarginEdit, "300", [&] { return tab.GetPreview().GetMargin(); }, 256},
        {kIntervalEdit, "-99", [&] { return tab.GetPreview().GetInterval(); }, -40},
        {kRoundEdit, "12", [&] { return tab.GetPreview().GetRoundness(); }, 12},
        {kCaptionHeightEdit, "abc", [&] { return tab.GetPreview().GetCaptionHeight(); }, 0},
        // The ratio edit goes beyond the slider's 300.
        {kRatioEdit, "700", [&] { return tab.GetPreview().GetResizeRatio(); }, 700},
        {kRatioEdit, "0", [&] { return tab.GetPreview().GetResizeRatio(); }, 700},
    };
    // The order of the cases matters: a ratio of 0 is ignored rather than clamped, so the last
    // case expects the 700 left by the one before it. Text that is no number counts as 0 for the
    // caption height.
    for (const Case& c : cases) {
        tab.GetControl(c.id)->SetFocus();
        SetWindowTextString(tab.GetControl(c.id), c.typed);
        // No command is sent here, unlike for the width box: setting an edit's text must reach the
        // preview by itself.
        EXPECT_EQ(c.value(), c.expected) << c.typed;
    }
    Command(kRatioEdit, EN_KILLFOCUS);
    // Leaving the box rewrites it from the value in force, so the ignored "0" gives way to 700%.
    EXPECT_EQ(TextOf(kRatioEdit), "700%");

    // Delete in a number edit deletes a character, not the photos; elsewhere the selection.
    tab.GetControl(kIntervalEdit)->SetFocus();
    Key(VK_DELETE);
    EXPECT_EQ(tab.GetPreview().GetCellCount(), 2);
    tab.GetStrip().SetFocus();
    // Both photos are still selected from being added, so one key press empties the page.
    Key(VK_DELETE);
    EXPECT_EQ(tab.GetPreview().GetCellCount(), 0);
}

// Pattern 0 is stored as -1 while the preview still calls it 0; other valid indexes are stored
// unchanged. An index beyond the patterns falls back to 0 in the preview.
TEST_F(JoinTabWindowTest, TheFirstBackgroundPatternIsStoredAsMinusOne) {
    tab.ChooseBackgroundPattern(2);
    EXPECT_EQ(options->joinBkgIndex, 2);
    EXPECT_EQ(tab.GetPreview().GetBackgroundPattern(), 2);
    tab.ChooseBackgroundPattern(0);
    EXPECT_EQ(options->joinBkgIndex, -1);
    tab.ChooseBackgroundPattern(9999);
    EXPECT_EQ(tab.GetPreview().GetBackgroundPattern(), 0);
}

TEST_F(JoinTabWindowTest, SavingProposesANameAfterTheFirstPhotoAndWritesThePicture) {
    BitmapEx image;
    image.CreateAndFill(30, 20, 0xFFFF0000);
    ASSERT_TRUE(image.CopyToClipboard(&tab));
    tab.AddFromClipboard();
    tab.AddPhotos({WritePhoto("h.png", 30, 20)});
    ASSERT_EQ(tab.GetPreview().GetCellCount(), 2);
    const std::string id = tab.GetPreview().GetCellPhotoId(0);
    // Searching backwards from position 0 can match at the start alone, so this is a test for the
    // prefix.
    ASSERT_EQ(id.rfind("clipboard:", 0), 0u) << id;
    // The name is the id without its colon plus the layout: an id of "clipboard:7" would give
    // "clipboard7-tile".
    const std::string stem = "clipboard" + id.substr(10) + "-tile";
    tab.GetPreview().SetLayoutType(CPhotoJoinCtrl::kTile);
    // A photo without a folder: the next cell's folder.
    EXPECT_EQ(tab.ProposedSaveName(), (folder / (stem + ".jpg")).string());

    const std::string target = (folder / "joined.png").string();
    std::string proposed;
    AfxSetDialogTestHook([&](CDialog& d) {
        auto* file = dynamic_cast<CFileDialog*>(&d);
        // Any dialog other than the file dialog is cancelled, so an unexpected one cannot pass for
        // a successful save.
        if (file == nullptr) return IDCANCEL;
        proposed = file->GetInitialFileName();
        file->SetChosenFiles({target}, 0);
        return IDOK;
    });
    tab.SavePicture();
    // The dialog is offered the name without its extension, whereas ProposedSaveName includes
    // ".jpg".
    EXPECT_EQ(fs::path(proposed).filename(), stem);
    BitmapEx written;
    ASSERT_TRUE(written.LoadFile(target));
    // The file must have the full size of the joined picture, whatever zoom the preview shows.
    EXPECT_EQ(written.GetWidth(), tab.GetPreview().GetTotalWidth());
    EXPECT_EQ(written.GetHeight(), tab.GetPreview().GetTotalHeight());
    EXPECT_TRUE(messages.empty());

    // A picture that cannot be written says why.
    // A file stands where its folder would have to be.
    std::ofstream(folder / "plain") << "not a folder";
    const std::string missing = (folder / "plain" / "x.png").string();
    AfxSetDialogTestHook([&](CDialog& d) {
        if (auto* file = dynamic_cast<CFileDialog*>(&d)) file->SetChosenFiles({missing}, 0);
        return IDOK;
    });
    tab.SavePicture();
    EXPECT_FALSE(fs::exists(missing));
    // The successful save left no message, so this single one belongs to the failed save; it has
    // to name the path that could not be written.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(missing), std::string::npos) << messages[0];
}

TEST_F(JoinTabWindowTest, TheZoomMenuHoldsTheCurrentZoomInOrder) {
    // 50 is already among the twelve presets and is not added twice.
    EXPECT_EQ(CJoinPhotoDlg::ZoomChoices(50).size(), 12u);
    const std::vector<int> with = CJoinPhotoDlg::ZoomChoices(33);
    ASSERT_EQ(with.size(), 13u);
    // 33 is no preset, so it makes a thirteenth entry, sorted in between 30 and 40 rather than put
    // at the end.
    EXPECT_EQ(with[4], 33);
    EXPECT_EQ(with[3], 30);
    EXPECT_EQ(with[5], 40);
}

}  // namespace
