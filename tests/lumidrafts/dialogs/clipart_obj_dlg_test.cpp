/*
 * Runs the picture dialog against a canvas with a 640 x 480 photo and checks the preview on the
 * selected picture, the record the dialog returns and the state left behind. A picture is
 * described by a text record that goes into the dialog's constructor and comes back from
 * GetObjectData. The test hook works the controls while DoModal runs, and its return value ends
 * the dialog. The picture itself is back at its old record after OK as well as after Cancel, so
 * the result is found in the dialog alone.
 */
#include "lumidrafts/dialogs/clipart_obj_dlg.h"

#include "lumidrafts/canvas/clipart_obj.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/dialogs/resize_dlg.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PictureDialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        BitmapEx photo;
        photo.CreateAndFill(640, 480, 0xFFFFFFFF);
        canvas.LoadImage(photo);
    }
    // The hooks capture locals of the test by reference, so none may stay installed after the test
    // body has ended.
    void TearDown() override { AfxSetDialogTestHook(nullptr); }

    // A selected picture of a 400 x 200 image, given its record.
    CClipartObj* AddPicture(bool anchored, const std::string& record) {
        // The image's own size is fixed at 400 x 200; the record decides the rectangle and the
        // natural size separately, and the tests use that difference.
        BitmapEx image;
        image.CreateAndFill(400, 200, 0xFF3060C0);
        auto* picture = new CClipartObj(anchored, image);
        picture->SetData(record);
        // From here on the test only borrows the pointer and never deletes it.
        canvas.AddTestObject(picture);
        canvas.Select(picture);
        return picture;
    }
    TestCanvas canvas;
};

std::string Text(CDialog& d, int id) { return d.GetDlgItem(id)->GetWindowText(); }
// Sets the focus first, as it would be for a user typing. The tests read the preview right after
// this returns, so the dialog has to react within the call.
void Type(CDialog& d, int id, const char* text) {
    d.GetDlgItem(id)->SetFocus();
    d.GetDlgItem(id)->SetWindowText(text);
}
void ChooseAnchor(CDialog& d, int anchor) {
    auto* combo = static_cast<CComboBox*>(d.GetDlgItem(CPictureDlg::kAnchorId));
    combo->SetCurSel(anchor);
    // SetCurSel sends no notification, so the one a user's choice would cause is sent by hand;
    // without it the dialog would not learn of the new anchor.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(CPictureDlg::kAnchorId, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
}
CRect RectOf(const CPhoObj* object) { return object->GetRect(); }

TEST_F(PictureDialogWindowTest, AFreePictureIsMovedByTheAnchorAndItsOffsets) {
    // The fields are left, top, right, bottom, natural width and height, a decimal number,
    // opacity, mirrored, visible, anchored, anchor, and the x and y offsets.
    const std::string record = "30 40 130 120 100 80 0.000000 200 0 1 0 0 0 0";
    CClipartObj* picture = AddPicture(false, record);
    ASSERT_EQ(picture->GetData(), record);
    CPictureDlg dialog(record, &canvas, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        // For a free picture at anchor 0 the offsets are simply the left and top of its rectangle.
        EXPECT_EQ(Text(d, CPictureDlg::kXId), "30");
        EXPECT_EQ(Text(d, CPictureDlg::kYId), "40");
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(CPictureDlg::kAnchorId))->GetCount(), 9);
        EXPECT_EQ(RectOf(picture), CRect(30, 40, 130, 120)) << "nothing previewed at the opening";
        ChooseAnchor(d, 4);
        // Anchor 4 is the centre: (640 - 100) / 2 = 270 and (480 - 80) / 2 = 200. The offsets
        // start again at 0 from the new anchor.
        EXPECT_EQ(RectOf(picture), CRect(270, 200, 370, 280));
        EXPECT_EQ(Text(d, CPictureDlg::kXId), "0");
        EXPECT_EQ(Text(d, CPictureDlg::kYId), "0");
        Type(d, CPictureDlg::kXId, "10");
        EXPECT_EQ(RectOf(picture), CRect(280, 200, 380, 280));
        Type(d, CPictureDlg::kYId, "-500");
        // The offset counts from the centred position: 200 - 500 = -300.
        EXPECT_EQ(RectOf(picture), CRect(280, -300, 380, -220)) << "outside the photo is allowed";
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The record stores the rectangle only.
    EXPECT_EQ(dialog.GetObjectData(), "280 -300 380 -220 100 80 0.000000 200 0 1 0 0 0 0");
    EXPECT_TRUE(dialog.IsChanged());
    // Cancel puts everything back, the place chosen through the anchor too.
    EXPECT_EQ(picture->GetData(), record);
    EXPECT_EQ(RectOf(picture), CRect(30, 40, 130, 120));
}

TEST_F(PictureDialogWindowTest, AnAnchoredPictureKeepsItsRectangleInTheRecord) {
    // Placed where its anchor puts it: 5, 6 from the top-left corner.
    const std::string record = "5 6 105 86 100 80 0.000000 255 1 1 1 0 5 6";
    CClipartObj* picture = AddPicture(true, record);
    CPictureDlg dialog(record, &canvas, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        EXPECT_EQ(Text(d, CPictureDlg::kXId), "5") << "the record's offsets";
        EXPECT_EQ(Text(d, CPictureDlg::kYId), "6");
        ChooseAnchor(d, 8);
        Type(d, CPictureDlg::kXId, "-10");
        // The canvas places it at the bottom right, 10 to the left.
        EXPECT_EQ(RectOf(picture), CRect(530, 400, 630, 480));
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Only the anchor and offsets change. The rectangle remains the one from the opening, although
    // the preview stood elsewhere.
    EXPECT_EQ(dialog.GetObjectData(), "5 6 105 86 100 80 0.000000 255 1 1 1 8 -10 0");
    EXPECT_EQ(picture->GetData(), record);
}

TEST_F(PictureDialogWindowTest, RecordsOfThirteenFieldsAndOthers) {
    // The 13-field form has no mirror field: after the opacity of 100 come visible 1, anchored 0,
    // anchor 2 and the offsets 3 and 4. As the picture is not anchored, the last three are written
    // back as 0.
    CPictureDlg old("1 2 3 4 5 6 7.5 100 1 0 2 3 4", nullptr, 0, 0);
    EXPECT_FALSE(old.m_mirror);
    EXPECT_TRUE(old.m_visible);
    EXPECT_FALSE(old.m_anchored);
    EXPECT_EQ(old.m_anchor, 2);
    EXPECT_EQ(old.GetObjectData(), "1 2 3 4 5 6 7.500000 100 0 1 0 0 0 0");
    EXPECT_TRUE(old.IsChanged()) << "written with 14 fields";
    CPictureDlg anchored("1 2 3 4 5 6 7.5 100 1 1 2 3 4", nullptr, 0, 0);
    EXPECT_EQ(anchored.GetObjectData(), "1 2 3 4 5 6 7.500000 100 0 1 1 2 3 4");
    // Any other number of fields is not read in part: all values, including visible, come out as
    // 0.
    CPictureDlg other("1 2 3", nullptr, 0, 0);
    EXPECT_EQ(other.GetObjectData(), "0 0 0 0 0 0 0.000000 0 0 0 0 0 0 0");
}

TEST_F(PictureDialogWindowTest, OpacityFromTheEditAndTheTrackbar) {
    const std::string record = "30 40 130 120 100 80 0.000000 200 0 1 0 0 0 0";
    CClipartObj* picture = AddPicture(false, record);
    CPictureDlg dialog(record, &canvas, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto* slider = static_cast<CSliderCtrl*>(d.GetDlgItem(CPictureDlg::kOpacitySliderId));
        EXPECT_EQ(slider->GetPos(), 200);
        // 300 is not accepted, so the preview keeps the opacity of 200.
        Type(d, CPictureDlg::kOpacityId, "300");
        EXPECT_EQ(picture->GetAlpha(), 200);
        Type(d, CPictureDlg::kOpacityId, "100");
        EXPECT_EQ(slider->GetPos(), 100);
        EXPECT_EQ(picture->GetAlpha(), 100);
        slider->SetPos(150);
        // Moving the slider by code sends nothing. The release notification is what makes the
        // dialog take over the position and update the edit.
        NMHDR header;
        header.idFrom = CPictureDlg::kOpacitySliderId;
        header.code = NM_RELEASEDCAPTURE;
        d.SendMessage(WM_NOTIFY, CPictureDlg::kOpacitySliderId, reinterpret_cast<LPARAM>(&header));
        EXPECT_EQ(Text(d, CPictureDlg::kOpacityId), "150");
        EXPECT_EQ(picture->GetAlpha(), 150);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_alpha, 150);
    // OK hands over 150 through the dialog, while the preview on the picture is undone.
    EXPECT_EQ(picture->GetAlpha(), 200);
}

TEST_F(PictureDialogWindowTest, TheResizeDialogRefersToTheImageNotToAnEarlierResize) {
    // Resized before to 300 x 150: its natural size follows, its 400 x 200 image stays.
    const std::string record = "20 30 320 180 300 150 0.000000 255 0 1 0 0 0 0";
    AddPicture(false, record);
    CPictureDlg dialog(record, &canvas, 0, 0);
    std::string source;
    // The same hook serves both dialogs. Click opens the resize dialog inside the outer hook call,
    // which calls the hook a second time; the cast tells the two apart.
    AfxSetDialogTestHook([&](CDialog& d) -> int {
        if (dynamic_cast<CResizeDlg*>(&d) != nullptr) {
            source = Text(d, CResizeDlg::kSourceWidthId) + " x " + Text(d, CResizeDlg::kSourceHeightId);
            // 50 % of the image, not of the earlier size.
            d.GetDlgItem(CResizeDlg::kPercentId)->SetFocus();
            d.GetDlgItem(CResizeDlg::kPercentId)->SetWindowText("50");
            return IDOK;
        }
        static_cast<CButton*>(d.GetDlgItem(CPictureDlg::kResizeId))->Click();
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(source, "400 x 200");
    // 50 % of 400 x 200 is 200 x 100. With the top-left corner kept at 20, 30 the right and bottom
    // become 220 and 130.
    EXPECT_EQ(dialog.GetObjectData(), "20 30 220 130 200 100 0.000000 255 0 1 0 0 0 0");
}

TEST_F(PictureDialogWindowTest, TheResizeDialogSizesThePictureFromItsCorner) {
    // A 200 x 100 picture of a 400 x 200 image.
    const std::string record = "20 30 220 130 400 200 0.000000 255 0 1 0 0 0 0";
    struct Case {
        const char* name;
        const char* width;  // typed in the resize dialog
        int button;
        std::string after;
    } cases[] = {
        {"ratio kept", "300", IDOK, "20 30 320 180 300 150 0.000000 255 0 1 0 0 0 0"},
        {"cancelled", "300", IDCANCEL, record},
        {"no change", "200", IDOK, record},
    };
    for (const Case& c : cases) {
        // Pictures of earlier rounds stay on the canvas, so the selection is cleared to leave just
        // this round's picture selected.
        canvas.ClearSelection();
        CClipartObj* picture = AddPicture(false, record);
        CPictureDlg dialog(record, &canvas, 0, 0);
        int resizeDialogs = 0;
        AfxSetDialogTestHook([&](CDialog& d) -> int {
            if (dynamic_cast<CResizeDlg*>(&d) != nullptr) {
                ++resizeDialogs;
                EXPECT_EQ(Text(d, CResizeDlg::kSourceWidthId), "400") << c.name;
                EXPECT_EQ(Text(d, CResizeDlg::kSourceHeightId), "200") << c.name;
                EXPECT_EQ(Text(d, CResizeDlg::kWidthId), "200") << c.name;
                d.GetDlgItem(CResizeDlg::kWidthId)->SetFocus();
                d.GetDlgItem(CResizeDlg::kWidthId)->SetWindowText(c.width);
                return c.button;
            }
            static_cast<CButton*>(d.GetDlgItem(CPictureDlg::kResizeId))->Click();
            EXPECT_EQ(picture->GetData(), c.after) << c.name << ": previewed";
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // Guards the checks inside the hook, which would be skipped unnoticed if the button opened
        // no resize dialog.
        EXPECT_EQ(resizeDialogs, 1);
        EXPECT_EQ(dialog.GetObjectData(), c.after) << c.name;
        EXPECT_EQ(picture->GetData(), record);
    }
}

}  // namespace
