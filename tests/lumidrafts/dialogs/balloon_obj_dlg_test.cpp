/*
 * Runs the balloon dialog through scripted sessions and checks what comes out of it. The tests
 * build a dialog from a comma-separated record, install a hook that works the controls of the open
 * window and returns the button to press, and then read the dialog's values or its output record.
 * Where a canvas is passed, the selected object is watched as well, since edits are previewed on
 * it and taken back when the window ends. The shape list comes from a folder, so the fixture
 * writes that folder and sets its environment variable before a test body makes a dialog.
 */
#include "lumidrafts/dialogs/balloon_obj_dlg.h"

#include "lumidrafts/canvas/balloon_list.h"
#include "lumidrafts/canvas/balloon_obj.h"
#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/common/csv_line.h"

#include "tests/lumidrafts/dialogs/object_dlg_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// A selected object of the balloon kind that keeps the last record it was given.
class RecordingBalloon : public TestBoxObj {
public:
    explicit RecordingBalloon(const std::string& record) : TestBoxObj(CRect(10, 10, 110, 90)), m_record(record) {}
    int GetType() const override { return kBalloon; }
    // Hands back the stored string untouched, with no parsing, so a test can compare a restored
    // record character by character.
    std::string GetData() const override { return m_record; }
    void SetData(const std::string& record) override {
        m_record = record;
        ++m_sets;
    }
    std::string m_record;
    int m_sets = 0;
};

// Three shapes in a balloon folder of the test's own: "cloud", "hand_01" and "round".
class BalloonDlgWindow : public ObjectDlgWindowTest {
protected:
    // The base fixture comes first because it provides m_dir and may skip. A skip there returns
    // from the base function alone, so IsSkipped() has to be asked before going on.
    void SetUp() override {
        ObjectDlgWindowTest::SetUp();
        if (IsSkipped()) return;
        const std::string folder = m_dir.path() + "/balloon";
        std::filesystem::create_directory(folder);
        BitmapEx image;
        ASSERT_TRUE(image.CreateArgb(60, 40));
        ASSERT_TRUE(image.Save(folder + "/b.png", false, 90, nullptr));
        // The titles are written out of alphabetical order, so the sorted list the first test
        // expects cannot come from the order of creation.
        for (const char* title : {"round", "hand_01", "cloud"})
            support::temp_dir::write(folder + "/" + title + ".lmb",
                                     std::string("version = 1.0\ntitle = ") + title +
                                         "\nballoon_file = b.png\nballoon_type = resize\nballoon_anchor = "
                                         "topleft 20 10\n");
        setenv(kBalloonFolderEnv, folder.c_str(), 1);
    }
    // GoogleTest runs this after a skipped SetUp too; unsetting a variable that was never set does
    // nothing.
    void TearDown() override {
        ObjectDlgWindowTest::TearDown();
        unsetenv(kBalloonFolderEnv);
    }
};

// Parses a record by constructing a dialog that is never shown. Output is thus judged by the same
// reader that the dialog uses for its input.
CBalloonDlg::Values Read(const std::string& record) {
    CBalloonDlg dialog(record, nullptr, 0, 0);
    return dialog.GetValues();
}

// An existing balloon's full record: shape 2, orientation 1, back colour off.
const char* const kRecord = "2,1,0,65280,200,Hi there,DejaVu Sans,30,0,0,255,0,1,220,0.000000,5,5,65,45,60,40";

// An empty record means a new object. Sorting gives cloud 0, hand_01 1 and round 2, which is where
// the indexes 1 and 2 below come from.
TEST_F(BalloonDlgWindow, ANewBalloonStartsFromTheDefaultsAndOkKeepsAllButTheText) {
    CBalloonDlg dialog("", nullptr, 0, 0);
    EXPECT_TRUE(dialog.IsNewObject());
    // The shapes are sorted by title; new balloons take "hand_01".
    EXPECT_EQ(dialog.GetValues().index, 1);
    EXPECT_EQ(dialog.GetValues().text, "Balloon");
    std::vector<std::string> shapes;
    AfxSetDialogTestHook([&](CDialog& d) {
        auto* combo = static_cast<CComboBox*>(d.GetDlgItem(CBalloonDlg::kShapeId));
        for (int i = 0; i < combo->GetCount(); ++i) {
            std::string title;
            combo->GetLBText(i, title);
            shapes.push_back(title);
        }
        EXPECT_EQ(combo->GetCurSel(), 1);
        EXPECT_TRUE(Check(d, CBalloonDlg::kFirstOrientationId));
        // The edit control holds CR LF line ends while the dialog's value holds LF alone, so this
        // text is expected back as "Hello\nyou".
        Type(d, CBalloonDlg::kTextId, "Hello\r\nyou");
        Choose(d, CBalloonDlg::kShapeId, 2);
        // The orientation buttons have consecutive ids, so the first id plus n selects orientation
        // n.
        Click(d, CBalloonDlg::kFirstOrientationId + 4);
        Type(d, CBalloonDlg::kSizeId, "500");
        Click(d, CBalloonDlg::kBoldId);
        Click(d, CBalloonDlg::kRightId);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shapes, (std::vector<std::string>{"cloud", "hand_01", "round"}));
    // The result is written to a record and parsed again, which checks the writer and the reader
    // together.
    const CBalloonDlg::Values out = Read(dialog.GetObjectData());
    EXPECT_EQ(out.text, "Hello\nyou");
    EXPECT_EQ(out.index, 2);
    EXPECT_EQ(out.orientation, 4);
    EXPECT_EQ(out.fontHeight, 500) << "no range test on typing";
    EXPECT_EQ(out.style, 1);
    EXPECT_EQ(out.alignment, 2);
    // The options are a shared instance, so what OK stores there outlives this dialog. The text
    // typed above must not be among it.
    CPhoObjOptions* o = CPhoObjOptions::GetInstance(true);
    EXPECT_EQ(o->balloonFontHeight, 500);
    EXPECT_EQ(o->balloonShapeIndex, 2);
    EXPECT_EQ(o->balloonOrientation, 4);
    EXPECT_EQ(o->balloonText, "Balloon") << "the text is not kept";
}

// The object shows the edits only while the window is open. With OK and Cancel alike it gets its
// old record back and the new settings stay in the dialog, so a caller has to look at DoModal's
// result before using GetObjectData().
TEST_F(BalloonDlgWindow, EditsReachTheObjectAndCloseRestoresIt) {
    for (int button : {IDOK, IDCANCEL}) {
        ObjectCanvas canvas;
        auto* balloon = new RecordingBalloon(kRecord);
        canvas.AddSelected(balloon);
        CBalloonDlg dialog(kRecord, &canvas, 0, 0);
        EXPECT_FALSE(dialog.IsNewObject());
        AfxSetDialogTestHook([&](CDialog& d) {
            EXPECT_EQ(Text(d, CBalloonDlg::kTextId), "Hi there");
            EXPECT_EQ(Text(d, CBalloonDlg::kSizeId), "30");
            EXPECT_TRUE(Check(d, CBalloonDlg::kFirstOrientationId + 1));
            // Ends a colour pick as accepted. The preview happens inside this call, which is why
            // the object can be read on the next line.
            Colour(d, CBalloonDlg::kColourId).EndSelection(true, RGB(0, 0, 255));
            EXPECT_EQ(Read(balloon->m_record).color, RGB(0, 0, 255)) << "the object follows at once";
            // The record starts with the back colour off, so one click turns it on.
            Click(d, CBalloonDlg::kBackColourOnId);
            EXPECT_TRUE(Read(balloon->m_record).backColorOn);
            return button;
        });
        EXPECT_EQ(dialog.DoModal(), button);
        EXPECT_EQ(balloon->m_record, kRecord) << "the object is back as it was";
        // The record passed in carries further fields after the properties, while the dialog
        // writes back kPropertyFields of them. The two strings therefore differ even when the
        // settings are equal.
        std::vector<std::string> fields;
        ParseCsvLine(dialog.GetObjectData(), fields);
        EXPECT_EQ(fields.size(), size_t(CBalloonDlg::kPropertyFields));
        const CBalloonDlg::Values out = Read(dialog.GetObjectData());
        EXPECT_EQ(out.color, RGB(0, 0, 255));
        // The sliders gave back the opacities they were set to.
        EXPECT_EQ(out.alpha, 220);
        EXPECT_EQ(out.backAlpha, 200);
        // The record given is the object's full one: OK always counts as a change.
        EXPECT_TRUE(dialog.IsChanged());
    }
}

// The two records differ in the third field, the on/off flag. The fourth, 255, is RGB(255, 0, 0)
// and must survive the click in both directions, also while its button is disabled.
TEST_F(BalloonDlgWindow, TheBackColourCheckEnablesItsButtonAndTheColourStays) {
    struct Case {
        const char* record;
        bool enabled;
    } cases[] = {{"0,0,1,255,128,a,DejaVu Sans,24,1,0,0,0,1,255,0.000000", true},
                 {"0,0,0,255,128,a,DejaVu Sans,24,1,0,0,0,1,255,0.000000", false}};
    for (const Case& c : cases) {
        CBalloonDlg dialog(c.record, nullptr, 0, 0);
        AfxSetDialogTestHook([&](CDialog& d) {
            EXPECT_EQ(Enabled(d, CBalloonDlg::kBackColourId), c.enabled);
            Click(d, CBalloonDlg::kBackColourOnId);
            EXPECT_EQ(Enabled(d, CBalloonDlg::kBackColourId), !c.enabled);
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetValues().backColorOn, !c.enabled);
        EXPECT_EQ(dialog.GetValues().backColor, RGB(255, 0, 0));
    }
}

TEST_F(BalloonDlgWindow, OkRefusesAHeightBelowOneAndTakesAnEmptyText) {
    std::vector<std::string> messages;
    // Answers the message box at once, so the refusal does not wait for a user, and records its
    // text.
    AfxSetMessageBoxTestHook([&](const std::string& text, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    struct Case {
        const char* typed;
        int height;
        // Text that is not a number reads as 0, so "abc" is refused in the same way as "0".
        int result;
    } cases[] = {{"0", 0, IDCANCEL}, {"abc", 0, IDCANCEL}, {"72", 72, IDOK}};
    for (const Case& c : cases) {
        messages.clear();
        CBalloonDlg dialog(kRecord, nullptr, 0, 0);
        AfxSetDialogTestHook([&](CDialog& d) {
            Type(d, CBalloonDlg::kTextId, "");
            Type(d, CBalloonDlg::kSizeId, c.typed);
            // The height is stored while typing, 0 included; the lower limit is tested when OK is
            // pressed.
            EXPECT_EQ(static_cast<CBalloonDlg&>(d).GetValues().fontHeight, c.height) << c.typed;
            return IDOK;
        });
        // A refused OK leaves the dialog open; the test mode then ends it as cancelled.
        EXPECT_EQ(dialog.DoModal(), c.result) << c.typed;
        EXPECT_EQ(messages.size(), c.result == IDOK ? 0u : 1u) << c.typed;
        if (!messages.empty()) {
            EXPECT_EQ(messages[0], "The font size must be 1 or more.");
        }
        EXPECT_EQ(dialog.GetValues().text, "");
    }
    // The hook refers to the local vector, so it is removed before that goes out of scope.
    AfxSetMessageBoxTestHook(nullptr);
}

// With three shapes the valid indexes are 0 to 2, and the orientation buttons cover 0 to 7. Index
// 7 and orientation 9 match nothing, so nothing is selected, and OK must keep both numbers instead
// of replacing them with a default.
TEST_F(BalloonDlgWindow, AShapeOutsideTheListSelectsNothingAndStays) {
    CBalloonDlg dialog("7,9,0,0,255,a,DejaVu Sans,24,1,0,0,0,1,255,0.000000", nullptr, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(CBalloonDlg::kShapeId))->GetCurSel(), -1);
        for (int i = 0; i < 8; ++i) EXPECT_FALSE(Check(d, CBalloonDlg::kFirstOrientationId + i)) << i;
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetValues().index, 7);
    EXPECT_EQ(dialog.GetValues().orientation, 9);
}

TEST_F(BalloonDlgWindow, AQuarterTurnSwapsTheRealBalloonsSizeAndCloseTurnsItBack) {
    ObjectCanvas canvas;
    auto* balloon = new CBalloonObj("1,0,0,65280,255,Hi,DejaVu Sans,24,1,0,0,0,1,255,0.000000");
    ASSERT_TRUE(balloon->IsValid());
    // The qualified call runs the base class's version, whatever the balloon class itself defines.
    // The rectangle is 60 by 40, the size of the shape's image.
    balloon->CPhoObj::SetRect(CRect(30, 20, 90, 60));
    canvas.AddSelected(balloon);
    // Taken after the rectangle is set, so the record and the object agree when the dialog opens.
    const std::string before = balloon->GetData();
    CBalloonDlg dialog(before, &canvas, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        // Going from orientation 0 to 4 turns 60 by 40 into 40 by 60: the right edge becomes 30 +
        // 40 = 70 and the bottom 20 + 60 = 80. Going from 4 to 5 keeps that size, and 5 to 1 swaps
        // it back.
        struct Step {
            int orientation;
            CRect rect;
        } steps[] = {
            {4, CRect(30, 20, 70, 80)},  // turned a quarter: the corner stays, the size turns
            {5, CRect(30, 20, 70, 80)},  // flipped within the same turn: no change of size
            {1, CRect(30, 20, 90, 60)},
        };
        for (const Step& step : steps) {
            Click(d, CBalloonDlg::kFirstOrientationId + step.orientation);
            EXPECT_EQ(balloon->GetProperties().orientation, step.orientation);
            EXPECT_EQ(balloon->GetRect(), step.rect) << "orientation " << step.orientation;
        }
        // Cancel is pressed with orientation 6 in place instead of the 0 the object began with, so
        // the checks after DoModal test a real restore.
        Click(d, CBalloonDlg::kFirstOrientationId + 6);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(balloon->GetData(), before);
    EXPECT_EQ(balloon->GetRect(), CRect(30, 20, 90, 60));
}

}  // namespace
