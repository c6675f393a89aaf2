/*
 * Runs the print range dialog and the photo size dialog without a user, and checks which input
 * they take, what a refusal reports and what is kept. A hook set before DoModal gets the open
 * dialog, fills its edits and, in the table tests, calls OnOK itself. The hook's return value then
 * counts as a button press only if OnOK left the dialog open, so IDOK means accepted and IDCANCEL
 * means refused. Refusals are read from the message list in PrintSettings, which the table tests
 * empty before each case.
 */
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/tools/photo_print_info.h"
#include "lumidrafts/tools/photo_print_layout.h"
#include "print_test_util.h"
#include "tests/lumidrafts/controls/window_fixture.h"

namespace {

class PrintDialogWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // After a skip in the base SetUp, gtest still calls TearDown, which therefore has to work
        // with settings still null.
        if (IsSkipped()) return;
        InstallFrameworkWindowSystem();
        settings = std::make_unique<PrintSettings>();
    }
    void TearDown() override {
        settings.reset();
        // The window system is set through a free function and not held by the fixture, so it is
        // cleared here to keep it from reaching the next test.
        SetWindowSystem(nullptr);
        WindowFixture::TearDown();
    }
    std::unique_ptr<PrintSettings> settings;
};

TEST_F(PrintDialogWindowTest, PrintOptionsCheckTheRangeAndTheCopies) {
    const std::string wrongPage = "Incorrect page number", wrongCopies = "Incorrect number of copies";
    // For 5 pages, from 3 lies past to 2, from 0 lies before page 1 and to 6 lies past page 5, so
    // each of these ranges is refused. Copies run from 1 to 100: 0 and 101 fail, while "1,00"
    // loses its comma and reads as 100. For a refused row copiesRead is not compared.
    const struct {
        int mode;
        const char *from, *to, *copies;
        const char* message;  // null: accepted
        int copiesRead;
    } cases[] = {
        {CPrintOptionDlg::kPageRange, "3", "2", "1", "Incorrect page number", 0},
        {CPrintOptionDlg::kPageRange, "0", "2", "1", "Incorrect page number", 0},
        {CPrintOptionDlg::kPageRange, "2", "6", "1", "Incorrect page number", 0},
        {CPrintOptionDlg::kPageRange, "2", "5", "1", nullptr, 1},
        {CPrintOptionDlg::kAllPages, "0", "9", "2", nullptr, 2},  // the range is not read here
        {CPrintOptionDlg::kCurrentPage, "1", "5", "0", "Incorrect number of copies", 0},
        {CPrintOptionDlg::kAllPages, "1", "5", "101", "Incorrect number of copies", 0},
        {CPrintOptionDlg::kAllPages, "1", "5", "1,00", nullptr, 100},
        {CPrintOptionDlg::kAllPages, "1", "5", "many", "Incorrect number of copies", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to + " " + c.copies);
        settings->messages.clear();
        CPrintOptionDlg dialog(5, &top);
        std::string initialTo, initialCopies;
        bool rangeEnabled = true;
        AfxSetDialogTestHook([&](CDialog&) {
            // The starting texts have to be read before the lines below overwrite them.
            initialTo = GetWindowString(&dialog.GetToEdit());
            initialCopies = GetWindowString(&dialog.GetCopiesEdit());
            rangeEnabled = dialog.GetFromEdit().IsWindowEnabled();
            dialog.GetRadio(c.mode).Click();
            SetWindowTextString(&dialog.GetFromEdit(), c.from);
            SetWindowTextString(&dialog.GetToEdit(), c.to);
            SetWindowTextString(&dialog.GetCopiesEdit(), c.copies);
            dialog.OnOK();
            return IDCANCEL;  // pressed only when the dialog stayed open
        });
        EXPECT_EQ(dialog.DoModal(), c.message ? IDCANCEL : IDOK);
        EXPECT_EQ(initialTo, "5");
        EXPECT_EQ(initialCopies, "1");
        EXPECT_FALSE(rangeEnabled);
        // The chosen mode reaches the member even when the range or the copies are refused.
        EXPECT_EQ(dialog.m_rangeMode, c.mode);
        if (c.message) {
            // Comparing the whole list also proves that a refusal reports just one message.
            EXPECT_EQ(settings->messages, std::vector<std::string>{c.message});
        } else {
            EXPECT_TRUE(settings->messages.empty());
            EXPECT_EQ(dialog.m_copies, c.copiesRead);
        }
    }
}

TEST_F(PrintDialogWindowTest, OnePageLeavesOnlyAllPages) {
    CPrintOptionDlg dialog(1, &top);
    AfxSetDialogTestHook([&](CDialog&) {
        for (int mode = 0; mode < 3; ++mode) EXPECT_FALSE(dialog.GetRadio(mode).IsWindowEnabled()) << mode;
        EXPECT_EQ(dialog.GetRadio(CPrintOptionDlg::kAllPages).GetCheck(), BST_CHECKED);
        EXPECT_FALSE(dialog.GetToEdit().IsWindowEnabled());
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_rangeMode, CPrintOptionDlg::kAllPages);
    EXPECT_EQ(dialog.m_copies, 1);
}

TEST_F(PrintDialogWindowTest, ACustomSizeOutOfRangeIsRefusedAndNotStored) {
    // Each refused row has one good side, so a single bad side is enough to refuse the size. The
    // third row takes both limits at once, 1000 with its thousands comma and 1.
    const struct {
        const char *width, *height;
        bool accepted;
    } cases[] = {{"0", "30", false}, {"40", "1001", false}, {"1,000", "1", true}, {"60", "90", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        settings->messages.clear();
        // An accepted case stores its size in these options, so they go back to 25 x 30 before
        // each dialog. Without this the last case would open with the size stored by the one
        // before it.
        settings->options->printPicWmm = 25;
        settings->options->printPicHmm = 30;
        CPicSizeDlg dialog(&top);
        std::string shown;
        AfxSetDialogTestHook([&](CDialog&) {
            shown = GetWindowString(&dialog.GetWidthEdit()) + " x " + GetWindowString(&dialog.GetHeightEdit());
            SetWindowTextString(&dialog.GetWidthEdit(), c.width);
            SetWindowTextString(&dialog.GetHeightEdit(), c.height);
            dialog.OnOK();
            return IDCANCEL;
        });
        EXPECT_EQ(dialog.DoModal(), c.accepted ? IDOK : IDCANCEL);
        EXPECT_EQ(shown, "25 x 30");
        if (c.accepted) {
            EXPECT_TRUE(settings->messages.empty());
            EXPECT_EQ(settings->options->printPicWmm, dialog.m_widthMm);
            EXPECT_EQ(settings->options->printPicHmm, dialog.m_heightMm);
        } else {
            EXPECT_EQ(settings->messages, std::vector<std::string>{"Photo size should be between 1 and 1000 (mm)"});
            EXPECT_EQ(settings->options->printPicWmm, 25);
            EXPECT_EQ(settings->options->printPicHmm, 30);
        }
    }
}

}  // namespace
