/*
 * Drives the rich text dialog through its modal loop and checks the record it hands back. A test
 * builds CRichEditDlg from a record, sets a hook with AfxSetDialogTestHook, then calls DoModal;
 * the hook works the open dialog, and the value it returns becomes DoModal's result. After that,
 * the test splits GetObjectData with Fields and reads the RTF with ReadRtf. Options such as
 * rtfData and rtfBkColorIndex live in the shared CPhoObjOptions instance, so they outlast a
 * dialog.
 */
#include "lumidrafts/dialogs/rtf_obj_dlg.h"

#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/canvas/rtf_obj.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/rtf_reader.h"
#include "lumidrafts/platform/ui_thread.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Gives a test a clean set of shared objects and a data folder of its own. DeleteAll runs before
// the environment variable is set and again at the end, so options changed by one test don't reach
// the next. The hook is cleared first in TearDown because it refers to locals of a test that has
// ended.
class RichEditWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        CCleanUp::DeleteAll();
        setenv(kDataFolderEnv, dir.path().c_str(), 1);
    }
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        CCleanUp::DeleteAll();
        unsetenv(kDataFolderEnv);
    }
    static CPhoObjOptions* Options() { return CPhoObjOptions::GetInstance(true); }
    support::temp_dir dir;
};

// Splits a record into its CSV fields. EXPECT is used instead of ASSERT because ASSERT returns
// without a value, which doesn't compile in a function that returns one.
std::vector<std::string> Fields(const std::string& record) {
    std::vector<std::string> fields;
    EXPECT_TRUE(ParseCsvLine(record, fields));
    return fields;
}

// Joins the runs of a paragraph directly and puts '|' between paragraphs, so "a" and "b" in two
// paragraphs give "a|b". The bar is added only once there is text, so empty paragraphs at the
// start leave no mark.
std::string PlainText(const std::string& rtf) {
    std::string out;
    for (const RtfParagraph& p : ReadRtf(rtf).paragraphs) {
        if (!out.empty()) out += '|';
        for (const RtfRun& r : p.runs) out += r.text;
    }
    return out;
}

// The cast is unchecked: it holds because the hooks that use it are set for a CRichEditDlg.
CRichEditDlg& Dialog(CDialog& d) { return static_cast<CRichEditDlg&>(d); }
void Click(CDialog& d, int id) { static_cast<CButton*>(d.GetDlgItem(id))->Click(); }
int Check(CDialog& d, int id) { return Dialog(d).GetButton(id).GetCheck(); }
// Types into the size combo's entry as a user would: its whole text replaced.
void TypeSize(CRichEditDlg& d, const char* text) {
    gtk_entry_set_text(GTK_ENTRY(d.GetSizeCombo().GetEntryWidget()), text);
}

}  // namespace

TEST_F(RichEditWindowTest, ANewTextStartsFromTheDefaultAndOkGivesItsRecord) {
    CRichEditDlg dialog("", nullptr, 100, 100);
    std::string shown;
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& edit = Dialog(d).GetEditor();
        // The range 0 to -1 selects the whole text, so GetSelText returns all of it.
        edit.SetSel(0, -1);
        shown = edit.GetSelText();
        EXPECT_EQ(GetWindowString(&d), "Rich text");
        EXPECT_EQ(GetWindowString(d.GetDlgItem(CRichEditDlg::kBackgroundId)), "Background");
        // The size combo offers 8 to 72 points.
        EXPECT_EQ(Dialog(d).GetSizeCombo().GetCount(), 21);
        EXPECT_GT(Dialog(d).GetFaceCombo().GetCount(), 0);
        // An empty selection at the end makes ReplaceSel append instead of replacing.
        edit.SetSel(edit.GetTextLength(), edit.GetTextLength());
        edit.ReplaceSel(" more");
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, "Lumidrafts");
    const std::vector<std::string> fields = Fields(dialog.GetObjectData());
    // The record holds the RTF, the opacity and the angle, in that order; the later checks index
    // into it, so a wrong count must stop the test here.
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(PlainText(fields[0]), "Lumidrafts more");
    EXPECT_EQ(fields[1], "255");
    EXPECT_EQ(fields[2], "0.000000");
    EXPECT_TRUE(dialog.IsChanged());
    // The default for new rich texts is the same RTF on one line; the record keeps its breaks.
    EXPECT_NE(fields[0].find("\r\n"), std::string::npos);
    // Dropping the line breaks turns the record's RTF into the form the options store.
    // MakeNewRtfRecord must then build a record from that stored form with opacity 255 and angle
    // 0.
    std::string oneLine = fields[0];
    std::erase(oneLine, '\r');
    std::erase(oneLine, '\n');
    EXPECT_EQ(Options()->rtfData, oneLine);
    EXPECT_EQ(MakeNewRtfRecord(), JoinCsvLine({oneLine, "255", "0.000000"}));
}

TEST_F(RichEditWindowTest, TheBackgroundCyclesAndIsKeptAfterCancel) {
    const std::string rtf = Options()->rtfData;
    // Indexed by background number, so the order is the order in which the button steps through
    // the colours.
    const COLORREF expected[] = {RGB(100, 150, 100), RGB(255, 255, 255), RGB(200, 200, 200), RGB(100, 100, 100),
                                 RGB(0, 0, 0)};
    const std::string given = JoinCsvLine({"{\\rtf1 x\\par}", "200", "5.000000"});
    CRichEditDlg dialog(given, nullptr, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& edit = Dialog(d).GetEditor();
        // Six checks with five clicks between them: press 5 expects 5 % 5 = 0, which proves that
        // the cycle wraps to the first colour.
        for (int press = 0; press <= 5; ++press) {
            EXPECT_EQ(Dialog(d).GetBackgroundIndex(), press % 5) << press;
            EXPECT_EQ(edit.m_backgroundColor, expected[press % 5]) << press;
            EXPECT_EQ(Options()->rtfBkColorIndex, press % 5) << press;
            if (press < 5) Click(d, CRichEditDlg::kBackgroundId);
        }
        // One more click moves the index from 0 to 1, so the value kept after Cancel differs from
        // the starting one and can't pass by chance.
        Click(d, CRichEditDlg::kBackgroundId);
        Click(d, CRichEditDlg::kBoldId);  // an edit that Cancel drops
        return IDCANCEL;
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Options()->rtfBkColorIndex, 1);
    EXPECT_EQ(Options()->rtfData, rtf);
    // Cancel gives back the record exactly as it was passed in, while the background choice has
    // already gone to the options.
    EXPECT_EQ(dialog.GetObjectData(), given);
    EXPECT_FALSE(dialog.IsChanged());

    // The next dialog opens on the background chosen; any stored number maps into the five.
    for (auto [stored, index] : {std::pair{1, 1}, std::pair{-7, 2}, std::pair{13, 3}}) {
        // A negative number maps by the size of its remainder: -7 gives 2, where a modulus rounded
        // down would give 3. 13 gives 13 % 5 = 3.
        Options()->rtfBkColorIndex = stored;
        CRichEditDlg next("", nullptr, 0, 0);
        AfxSetDialogTestHook([&](CDialog& d) {
            EXPECT_EQ(Dialog(d).GetBackgroundIndex(), index) << stored;
            EXPECT_EQ(Dialog(d).GetEditor().m_backgroundColor, expected[index]) << stored;
            return IDCANCEL;
        });
        next.DoModal();
    }
}

TEST_F(RichEditWindowTest, SizesFrom1To256PointsApplyAndOthersDoNot) {
    CRichEditDlg dialog(JoinCsvLine({"{\\rtf1\\fs24 sized\\par}", "255", "0.000000"}), nullptr, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& dlg = Dialog(d);
        auto& edit = dlg.GetEditor();
        edit.SetSel(0, -1);
        // The combo is refreshed by hand before the first check. \fs24 counts half points, so it
        // must read 12.
        dlg.UpdateToolbar();
        EXPECT_EQ(GetWindowString(&dlg.GetSizeCombo()), "12");
        // The cases run in order on the same text, so a refused entry must leave the size set by
        // the last accepted one. That is why "0", "257" and "abc" expect 256 after "256" was
        // typed.
        const struct {
            const char* typed;
            int points;  // the selection's size after it
        } cases[] = {{"1", 1},     {"256", 256}, {"0", 256}, {"257", 256}, {"300", 256},
                     {"abc", 256}, {"-5", 256},  {"72", 72}, {"9", 9}};
        for (const auto& c : cases) {
            // Select everything again before each entry, so that the size applies to the whole
            // text and the result stays a single run.
            edit.SetSel(0, -1);
            TypeSize(dlg, c.typed);
            EXPECT_EQ(edit.GetSelFontSize(), c.points) << c.typed;
            // The combo shows the selection's size again, and the editor has the focus.
            EXPECT_EQ(GetWindowString(&dlg.GetSizeCombo()), std::to_string(c.points)) << c.typed;
            EXPECT_EQ(CWnd::GetFocus(), &edit) << c.typed;
        }
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const RtfDocument doc = ReadRtf(Fields(dialog.GetObjectData())[0]);
    ASSERT_EQ(doc.paragraphs.at(0).runs.size(), 1u);
    // The last accepted entry was 9 points, stored in twips at 20 to the point: 180.
    EXPECT_EQ(doc.paragraphs[0].runs[0].format.heightTwips, 9 * 20);
}

TEST_F(RichEditWindowTest, TheBarFormatsTheSelectionAndFollowsIt) {
    CRichEditDlg dialog(JoinCsvLine({"{\\rtf1 one two\\par}", "255", "0.000000"}), nullptr, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& dlg = Dialog(d);
        auto& edit = dlg.GetEditor();
        EXPECT_EQ(Check(d, CRichEditDlg::kLeftId), BST_CHECKED);
        // Characters 0 to 3 are "one"; the space and "two" stay outside the selection and keep
        // their plain format.
        edit.SetSel(0, 3);
        for (int id : {CRichEditDlg::kBoldId, CRichEditDlg::kItalicId, CRichEditDlg::kUnderlineId}) {
            Click(d, id);
            EXPECT_EQ(Check(d, id), BST_CHECKED) << id;
        }
        EXPECT_TRUE(edit.IsSelBold());
        // A second click on the same button takes the format off again, so the saved run must end
        // up not italic.
        Click(d, CRichEditDlg::kItalicId);
        EXPECT_FALSE(edit.IsSelItalic());
        EXPECT_EQ(Check(d, CRichEditDlg::kItalicId), BST_UNCHECKED);
        Click(d, CRichEditDlg::kCenterId);
        EXPECT_EQ(Check(d, CRichEditDlg::kCenterId), BST_CHECKED);
        EXPECT_EQ(Check(d, CRichEditDlg::kLeftId), BST_UNCHECKED);
        dlg.GetColourButton().EndSelection(true, RGB(200, 0, 0));
        EXPECT_EQ(dlg.GetColourButton().GetColour(), RGB(200, 0, 0));
        CFontPreviewCombo& faces = dlg.GetFaceCombo();
        const int serif = faces.FindStringExact(-1, "DejaVu Serif");
        EXPECT_GE(serif, 0);
        // An ASSERT can't leave a hook that returns int, so the missing font is reported above and
        // this block is skipped.
        if (serif >= 0) {
            faces.SetCurSel(serif);
            // SetCurSel doesn't notify the parent, so the message a user's choice would send is
            // sent here.
            d.SendMessage(WM_COMMAND, MAKEWPARAM(CRichEditDlg::kFaceId, CBN_SELCHANGE), 0);
            EXPECT_EQ(edit.GetSelFontName(), "DejaVu Serif");
        }

        // Moving into the plain word shows its format.
        edit.SetSel(5, 6);
        EXPECT_EQ(Check(d, CRichEditDlg::kBoldId), BST_UNCHECKED);
        EXPECT_EQ(Check(d, CRichEditDlg::kUnderlineId), BST_UNCHECKED);
        EXPECT_EQ(Check(d, CRichEditDlg::kCenterId), BST_CHECKED);  // one paragraph
        edit.SetSel(1, 2);
        EXPECT_EQ(Check(d, CRichEditDlg::kBoldId), BST_CHECKED);
        EXPECT_EQ(dlg.GetColourButton().GetColour(), RGB(200, 0, 0));
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const RtfDocument doc = ReadRtf(Fields(dialog.GetObjectData())[0]);
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    EXPECT_EQ(doc.paragraphs[0].align, RtfAlign::Center);
    // One run for "one" and one for the rest: the formats applied above must split the text
    // exactly at the end of the selection.
    ASSERT_EQ(doc.paragraphs[0].runs.size(), 2u);
    const RtfCharFormat& first = doc.paragraphs[0].runs[0].format;
    EXPECT_EQ(doc.paragraphs[0].runs[0].text, "one");
    EXPECT_TRUE(first.bold);
    EXPECT_FALSE(first.italic);
    EXPECT_TRUE(first.underline);
    EXPECT_FALSE(first.autoColor);
    EXPECT_EQ(first.color, RGB(200, 0, 0));
    EXPECT_EQ(first.face, "DejaVu Serif");
    EXPECT_FALSE(doc.paragraphs[0].runs[1].format.bold);
}

TEST_F(RichEditWindowTest, AnExistingObjectKeepsItsOpacityAndAngleAndOkIsAChange) {
    // The dialog gets the object's full data here, not just the three fields, and must still
    // return three.
    CRtfObj object(JoinCsvLine({"{\\rtf1 kept\\par}", "90", "12.500000"}));
    const std::string full = object.GetData();
    CRichEditDlg dialog(full, nullptr, 0, 0);
    AfxSetDialogTestHook([](CDialog&) { return IDOK; });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const std::vector<std::string> fields = Fields(dialog.GetObjectData());
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(PlainText(fields[0]), "kept");
    EXPECT_EQ(fields[1], "90");
    EXPECT_EQ(fields[2], "12.500000");
    EXPECT_TRUE(dialog.IsChanged());

    // Applied to the object, the 3 fields keep its place and width.
    object.SetRect(CRect(40, 50, 190, 51));
    object.SetData(dialog.GetObjectData());
    EXPECT_EQ(object.GetRect().TopLeft(), CPoint(40, 50));
    EXPECT_EQ(object.GetRect().Width(), 150);
    EXPECT_EQ(object.GetAlpha(), 90);
}
