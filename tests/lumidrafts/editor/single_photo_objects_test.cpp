/*
 * Exercises the tab's commands for drawn objects and tools: line settings, deleting, duplicating
 * and restacking, the polygon and star menus, adding texts and balloons, merging, and the colour
 * buttons. The fixture supplies a tab with a 400 x 300 photo; a test puts objects on its canvas,
 * calls a handler of the tab and compares the canvas with the shared options, since many settings
 * must reach both. Refused commands are recognised by an unchanged history count, carried-out ones
 * by a new step or operation code. Handlers set for dialogs and menus stay in force until
 * replaced.
 */
#include "lumidrafts/canvas/box_obj.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/balloon_obj_dlg.h"
#include "lumidrafts/dialogs/merge_objs_dlg.h"
#include "lumidrafts/dialogs/text_obj_dlg.h"

#include "tests/lumidrafts/editor/single_photo_objects_fixture.h"

namespace {

using namespace single_ids;

// A picture object over the given rectangle of the photo, added as the user adds one.
void AddPicture(CPhotoEditCtrl& canvas, const CRect& rect) {
    BitmapEx image;
    // A failed ASSERT leaves only this helper and not the calling test. The image gets the size of
    // the rectangle, so the two always agree.
    ASSERT_TRUE(image.CreateAndFill(rect.Width(), rect.Height(), 0xFF20A040));
    ASSERT_TRUE(canvas.AddPictureObject(image, &rect));
}

TEST_F(EditorTabObjectsTest, WidthAndRoundnessTypedAreClampedAndStored) {
    // Widths end up in 1 to 16 and roundness in 0 to 40. An empty width counts as the minimum,
    // "1,2" is read as 12, and a number too large for an int must still end at 16 and not wrap
    // around.
    struct Case {
        int edit;
        const char* typed;
        int expected;
    } cases[] = {
        {kWidthEdit, "25", 16},
        {kWidthEdit, "0", 1},
        {kWidthEdit, "7", 7},
        {kWidthEdit, "1,2", 12},
        {kWidthEdit, "", 1},
        {kWidthEdit, "-5", 1},
        {kWidthEdit, "99999999999999", 16},
        {kRoundEdit, "55", 40},
        {kRoundEdit, "-3", 0},
        {kRoundEdit, "12", 12},
    };
    for (const Case& c : cases) {
        CWnd* edit = tab.GetControl(c.edit);
        // The focus has to be on the edit before the handler runs, because a change without it is
        // ignored, as the check after the loop shows.
        edit->SetFocus();
        SetWindowTextString(edit, c.typed);
        if (c.edit == kWidthEdit) {
            tab.OnLineWidthChange();
            EXPECT_EQ(Canvas().GetLineWidth(), c.expected) << c.typed;
            EXPECT_EQ(options->lineWidth, c.expected) << c.typed;
        } else {
            tab.OnRoundnessChange();
            EXPECT_EQ(Canvas().GetRoundness(), c.expected) << c.typed;
            EXPECT_EQ(options->roundRadius, c.expected) << c.typed;
        }
        // The edit keeps the focus while it is typed in.
        EXPECT_EQ(CWnd::GetFocus(), edit) << c.typed;
    }
    // A change made while the edit has no focus is the program's own and is not taken.
    Canvas().SetFocus();
    SetWindowTextString(tab.GetControl(kWidthEdit), "9");
    tab.OnLineWidthChange();
    // 16 is left over from the last width case; the roundness cases after it do not touch the
    // width.
    EXPECT_EQ(Canvas().GetLineWidth(), 16);

    auto& slider = *static_cast<CSliderCtrl*>(tab.GetControl(kOpacity));
    slider.SetPos(100);
    tab.OnOpacitySlider();
    EXPECT_EQ(Canvas().GetAlphaValue(), 100);
    EXPECT_EQ(options->lineAlpha, 100);
}

TEST_F(EditorTabObjectsTest, DeleteDuplicateAndRestackingRunOnlyWhereTheyMayAndRecordOneStepEach) {
    // Nothing selected: delete and duplicate do nothing.
    const int before = HistoryCount();
    tab.OnDeleteObject();
    tab.OnDuplicateObject();
    EXPECT_EQ(HistoryCount(), before);

    AddPicture(Canvas(), CRect(10, 10, 60, 60));
    AddPicture(Canvas(), CRect(30, 30, 90, 90));
    ASSERT_EQ(ObjectCount(), 2u);
    // The list runs from bottom to top, so a new object is added last and lies on top.
    CPhoObj* bottom = Canvas().GetObjects()[0];
    CPhoObj* top = Canvas().GetObjects()[1];
    // The object added last is the selected one, and the restacking commands below act on it.
    ASSERT_EQ(Canvas().GetSelection(), std::vector<CPhoObj*>{top});

    // The top object cannot go further forward.
    int steps = HistoryCount();
    tab.OnObjectForward();
    EXPECT_EQ(HistoryCount(), steps);
    tab.OnObjectBackward();
    EXPECT_EQ(Canvas().GetObjects(), (std::vector<CPhoObj*>{top, bottom}));
    EXPECT_EQ(Canvas().GetState().opCode, 85);
    // The count is read again because the move to the back has just added a step.
    steps = HistoryCount();
    tab.OnObjectBackward();
    EXPECT_EQ(HistoryCount(), steps) << "already the bottom one";
    tab.OnObjectForward();
    EXPECT_EQ(Canvas().GetObjects(), (std::vector<CPhoObj*>{bottom, top}));

    tab.OnDuplicateObject();
    ASSERT_EQ(ObjectCount(), 3u);
    EXPECT_EQ(Canvas().GetState().opCode, 84);
    CPhoObj* copy = Canvas().GetObjects()[2];
    // The copy is shifted by 16 in both directions: 30 becomes 46 and 90 becomes 106.
    EXPECT_EQ(copy->GetRect(), CRect(46, 46, 106, 106));
    EXPECT_EQ(Canvas().GetSelection(), std::vector<CPhoObj*>{copy});

    // Two selected: no duplicate, but delete takes both.
    ASSERT_TRUE(Canvas().SelectObject(bottom, true));
    steps = HistoryCount();
    tab.OnDuplicateObject();
    tab.OnObjectForward();
    EXPECT_EQ(HistoryCount(), steps);
    tab.OnDeleteObject();
    EXPECT_EQ(Canvas().GetObjects(), std::vector<CPhoObj*>{top});
    EXPECT_EQ(Canvas().GetState().opCode, 85);
    // A single undo brings both objects back, which shows that the deletion of two was one step.
    Canvas().Undo();
    EXPECT_EQ(ObjectCount(), 3u);
}

TEST_F(EditorTabObjectsTest, ThePolygonAndStarMenusSetTheCountShapeAndSettings) {
    // Index i belongs to i + 3 corners: the polygon label at index 1 speaks of 4, and the star
    // label at index 2 of 10 points, twice 5.
    EXPECT_EQ(CSinglePhotoDlg::ShapeCountLabels(true, false)[2], "10 points (Star)");
    EXPECT_EQ(CSinglePhotoDlg::ShapeCountLabels(false, true)[1], "4각형(다이아몬드)");

    Canvas().SetPolygonPoints(5);
    AnswerMenus(8);
    tab.ShowStarMenu(true, kFilledStar);
    // The hook notes the check marks before its answer takes effect, so the mark is still on the
    // old count 5, while the count afterwards is 8. Menu commands are the counts themselves.
    EXPECT_EQ(menuChecks, std::vector<int>{5});
    EXPECT_EQ(menuIds.size(), 10u);
    EXPECT_EQ(Canvas().GetPolygonPoints(), 8);
    EXPECT_EQ(Canvas().GetMode(), kModeShape);
    EXPECT_EQ(Canvas().GetShapeType(), 4);
    EXPECT_TRUE(Canvas().IsFilled());
    EXPECT_EQ(options->objectAngleCount, 8);
    EXPECT_TRUE(options->objectFillOn);

    // Dismissed with a count in range: the tool with that count.
    Canvas().SetPolygonPoints(6);
    // Puts the mode back, so that the shape mode found afterwards must come from the menu call.
    Canvas().ResetTool();
    AnswerMenus(0);
    tab.ShowPolygonMenu(false, kPolygon);
    EXPECT_EQ(Canvas().GetMode(), kModeShape);
    EXPECT_EQ(Canvas().GetShapeType(), 3);
    EXPECT_FALSE(Canvas().IsFilled());
    EXPECT_FALSE(options->objectFillOn);
    EXPECT_EQ(options->objectAngleCount, 6);

    // Dismissed with a count outside the menu: nothing changes.
    Canvas().SetPolygonPoints(20);
    Canvas().ResetTool();
    tab.ShowPolygonMenu(true, kFilledPolygon);
    EXPECT_TRUE(menuChecks.empty());
    EXPECT_EQ(Canvas().GetMode(), kModeNone);
    // The options keep 6 and an empty shape from the step before, though the canvas count is 20
    // and a filled polygon was asked for.
    EXPECT_EQ(options->objectAngleCount, 6);
    EXPECT_FALSE(options->objectFillOn);

    tab.SetBoxTool(2, true);
    EXPECT_EQ(Canvas().GetMode(), kModeShape);
    EXPECT_EQ(Canvas().GetShapeType(), 2);
    EXPECT_TRUE(options->objectFillOn);
}

TEST_F(EditorTabObjectsTest, TextAddedThroughItsDialogIsPreviewedAndCancelLeavesNothing) {
    const int steps = HistoryCount();
    size_t pendingShown = 0;
    AnswerDialogs([&](CDialog&) {
        // The new text is shown on the photo, selected, but not listed yet.
        pendingShown = Canvas().GetSelection().size();
        // An EXPECT and not an ASSERT, as an ASSERT returns without a value and the handler has to
        // return a button.
        EXPECT_EQ(ObjectCount(), 0u);
        return IDCANCEL;
    });
    tab.OnAddText();
    EXPECT_EQ(dialogs, std::vector<std::string>{NameOf(typeid(CTextDlg))});
    EXPECT_EQ(pendingShown, 1u);
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_TRUE(Canvas().GetSelection().empty());
    EXPECT_EQ(HistoryCount(), steps);
    // Cancel takes the text away but leaves the canvas in object mode.
    EXPECT_EQ(Canvas().GetMode(), kModeObject);

    AnswerDialogs([](CDialog&) { return IDOK; });
    tab.OnAddText();
    ASSERT_EQ(ObjectCount(), 1u);
    EXPECT_EQ(Canvas().GetObjects()[0]->GetType(), CPhoObj::kText);
    EXPECT_EQ(Canvas().GetSelection(), Canvas().GetObjects());
    EXPECT_EQ(Canvas().GetState().opCode, 84);
    EXPECT_EQ(HistoryCount(), steps + 1);
}

TEST_F(EditorTabObjectsTest, WithoutBalloonShapesNoBalloonDialogOpens) {
    // The balloon list is read on first use: this one finds no shapes.
    const std::filesystem::path empty = folder / "no-balloons";
    std::filesystem::create_directories(empty);
    // Has to be set before the first balloon command of the test, in place of the fixture's
    // folder, which holds one shape.
    setenv(kBalloonFolderEnv, empty.c_str(), 1);
    // OK would add a balloon if a dialog did open, so the empty object list is a check of its own.
    AnswerDialogs([](CDialog&) { return IDOK; });
    tab.OnAddBalloon();
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(messages, std::vector<std::string>{CLangs::GetInstance(true)->GetText("editor.noballoon")});
    EXPECT_EQ(ObjectCount(), 0u);
}

TEST_F(EditorTabObjectsTest, ABalloonIsPreviewedAndCommittedFromItsDialog) {
    size_t pendingShown = 0;
    AnswerDialogs([&](CDialog&) {
        pendingShown = Canvas().GetSelection().size();
        return IDOK;
    });
    tab.OnAddBalloon();
    EXPECT_EQ(dialogs, std::vector<std::string>{NameOf(typeid(CBalloonDlg))});
    EXPECT_EQ(pendingShown, 1u);
    ASSERT_EQ(ObjectCount(), 1u);
    EXPECT_EQ(Canvas().GetObjects()[0]->GetType(), CPhoObj::kBalloon);
    EXPECT_EQ(Canvas().GetState().opCode, 84);
}

TEST_F(EditorTabObjectsTest, MergingAsksOnlyWhenObjectsReachBeyondThePhoto) {
    AddPicture(Canvas(), CRect(10, 10, 60, 60));
    AnswerDialogs([](CDialog&) { return IDOK; });
    tab.OnMergeObjects();
    EXPECT_TRUE(dialogs.empty());
    // Merged objects become part of the photo and leave the list; this one lies fully inside, so
    // the size stays as it was.
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_EQ(Canvas().GetState().opCode, 88);
    EXPECT_EQ(Canvas().GetPhotoSize(), CSize(400, 300));

    // Over the right edge, no frame: enlarging is offered with a colour; Cancel merges nothing.
    AddPicture(Canvas(), CRect(380, 100, 440, 140));
    bool outside = false, colour = false;
    AnswerDialogs([&](CDialog& d) {
        auto& merge = dynamic_cast<CMergeObjsDlg&>(d);
        outside = merge.m_outside;
        colour = merge.m_colourEnabled;
        return IDCANCEL;
    });
    tab.OnMergeObjects();
    EXPECT_TRUE(outside);
    EXPECT_TRUE(colour);
    EXPECT_EQ(ObjectCount(), 1u);

    // Set to a value other than the one chosen in the dialog, so that the check at the end shows
    // the setting was written.
    options->expandColor = RGB(1, 2, 3);
    AnswerDialogs([](CDialog& d) {
        auto& merge = dynamic_cast<CMergeObjsDlg&>(d);
        // Enlarging is preselected.
        merge.m_colour = RGB(200, 10, 10);
        return IDOK;
    });
    tab.OnMergeObjects();
    EXPECT_EQ(ObjectCount(), 0u);
    // The width grows just far enough for the object, from 400 to 440; the object ends at 140
    // downwards, so the height stays 300.
    EXPECT_EQ(Canvas().GetPhotoSize(), CSize(440, 300));
    EXPECT_EQ(options->expandColor, RGB(200, 10, 10));
}

TEST_F(EditorTabObjectsTest, AnObjectOverThePhotoEdgeButInsideTheFrameOffersEnlargingWithoutAColour) {
    CPhotoFrameList* frames = CPhotoFrameList::GetInstance(true);
    ASSERT_NE(frames, nullptr);
    // Frame 1 is used below, so the list needs two entries.
    ASSERT_GE(frames->GetCount(), 2);
    Canvas().SetFrame(frames->GetFrame(1));
    ASSERT_TRUE(Canvas().HasFrame());
    const CRect margins = Canvas().GetFrameMargins();
    // The object reaches to 404, 4 past the photo; a wider right margin keeps it inside the frame.
    ASSERT_GT(margins.right, 4);
    AddPicture(Canvas(), CRect(360, 100, 404, 140));
    // Both start at the opposite of the expected value, so a dialog that never opened would fail
    // the checks.
    bool outside = false, colour = true;
    options->expandColor = RGB(1, 2, 3);
    AnswerDialogs([&](CDialog& d) {
        auto& merge = dynamic_cast<CMergeObjsDlg&>(d);
        outside = merge.m_outside;
        colour = merge.m_colourEnabled;
        // Written although the choice is disabled, to show that the command disregards it.
        merge.m_colour = RGB(200, 10, 10);
        return IDOK;
    });
    tab.OnMergeObjects();
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(outside);
    EXPECT_FALSE(colour);
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_EQ(Canvas().GetState().opCode, 88);
    // The colour was not offered: the setting keeps its own.
    EXPECT_EQ(options->expandColor, RGB(1, 2, 3));
}

TEST_F(EditorTabObjectsTest, TheColourButtonsSetTheirOwnSetting) {
    struct Case {
        int id;
        // A pointer to member lets one loop read four different settings.
        COLORREF COptionsFields::*setting;
    } cases[] = {{kLineColour, &COptionsFields::lineColor},
                 {kOutlineColour, &COptionsFields::objectOutColor},
                 {kCropColour, &COptionsFields::cropColor},
                 {kBrushColour, &COptionsFields::brushColor}};
    COLORREF colour = RGB(10, 20, 30);
    for (const Case& c : cases) {
        // The handler gets only the id and takes the colour from the button, so the button is set
        // first.
        static_cast<CColourButton*>(tab.GetControl(c.id))->SetColour(colour);
        tab.OnColourChosen(c.id);
        EXPECT_EQ((*options).*c.setting, colour) << c.id;
        // The other settings must not hold the colour of this round, which shows that each button
        // writes to its own field.
        for (const Case& other : cases) {
            if (other.id != c.id) {
                EXPECT_NE((*options).*other.setting, colour) << c.id << " set " << other.id;
            }
        }
        // Adds 1 to each of the three channels, from (10, 20, 30) to (11, 21, 31), so colours
        // stored in earlier rounds never equal the current one.
        colour += 0x010101;
    }
}

}  // namespace
