/*
 * Tests the sharpen and reflection dialogs against the same filters called directly, comparing
 * image hashes. Text typed into an edit box takes effect only after a pause, so the fixture
 * replaces the UI clock with a counter that Advance moves by hand. The sharpen preview runs on a
 * worker, so tests with a canvas wait in Settled before they read an image, while reflection
 * previews are compared at once. After closing, the tests check the preview and the stored
 * options, and that the canvas shows the original photo again.
 */
#include "lumidrafts/dialogs/reflection_sharpen_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <vector>

namespace {

// Keystrokes in an edit box: the whole text replaced as the user would by selecting and typing.
void TypeOver(CEdit& edit, const char* text) {
    // Edits the GTK widget directly, so the dialog learns of the change from the widget, as with
    // real typing. The focus comes first, because the dialog leaves the text of the box being
    // typed in alone.
    edit.SetFocus();
    gtk_editable_delete_text(GTK_EDITABLE(edit.GetWidget()), 0, -1);
    // GTK reads the insert position from this variable and writes the new one back, so it needs an
    // address. Zero is right because the box has just been emptied.
    gint position = 0;
    gtk_editable_insert_text(GTK_EDITABLE(edit.GetWidget()), text, -1, &position);
}

uint64_t Sharpened(const BitmapEx& photo, float radius, float amount) {
    BitmapEx image(photo);
    image.Sharpen(radius, amount, 0);
    return ImageHash(image);
}

// Takes fractions, not the per cent values that the dialog keeps: a size of 50 is 0.5f here and a
// slope of 120 is 1.2f. The colour is ARGB with full alpha, unlike the COLORREF in the options.
uint64_t Reflected(const BitmapEx& photo, float size, float slope, float perspective, Gdiplus::ARGB colour) {
    BitmapEx image(photo);
    ReflectionParams params;
    params.heightFraction = size;
    params.fadeFraction = slope;
    params.turnAmount = perspective;
    params.colour = colour;
    image.Reflection(params);
    return ImageHash(image);
}

// Holds the clock, the options and the canvas for both dialogs; the reflection tests use it under
// a second name and set their own options.
class SharpenWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        // Reads now through this on each call, so Advance only has to change the member. TearDown
        // removes the source before the fixture goes away.
        AfxSetUiClock([this] { return now; });
        options = COptions::GetInstance(true);
        ASSERT_NE(options, nullptr);
        options->sharpenRadius = 1.5f;
        options->sharpenDepth = 0.7f;
        BitmapEx photo = PatternPhoto(64, 48);
        PhotoLoadRequest request;
        request.image = &photo;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        photoCopy = canvas.GetPhoto();
    }
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        AfxSetMenuTestHook(nullptr);
        AfxSetUiClock(nullptr);
    }
    // Moving the clock alone runs nothing: the pump is what delivers a timer that has become due.
    void Advance(int64_t ms) {
        now += ms;
        AfxPumpPending();
    }
    // The worker's preview has ended and the dialog is enabled again.
    static bool Settled(CSharpenDlg& d) {
        // Both conditions count: the worker may have ended while the dialog still has to process
        // the result and enable itself. Pumping inside the condition lets that happen during the
        // wait.
        return AfxWaitServing(
            [&] {
                AfxPumpPending();
                return !d.IsWorkerRunning() && d.IsWindowEnabled();
            },
            30000);
    }
    // The menu's check marks; answers the item at the position (-1: none).
    static void HookMenu(std::vector<bool>& checked, int choose) {
        // The vector is captured by reference and filled when a menu opens later, so it must
        // outlive the hook's use. The position to choose is copied.
        AfxSetMenuTestHook([&checked, choose](HMENU handle) -> UINT {
            CMenu* menu = CMenu::FromHandle(handle);
            checked.clear();
            for (UINT i = 0; menu != nullptr && i < menu->GetMenuItemCount(); ++i)
                checked.push_back((menu->GetMenuState(i, MF_BYPOSITION) & MF_CHECKED) != 0);
            // The hook answers with a command id, not a position, and 0 means that nothing was
            // chosen.
            return menu != nullptr && choose >= 0 ? menu->GetMenuItemID(choose) : 0;
        });
    }
    int64_t now = 1000000;
    COptions* options = nullptr;
    TestCanvas canvas;
    BitmapEx photoCopy;
};

TEST_F(SharpenWindowTest, OpensOnTheStoredValuesAndPreviewsOnTheWorker) {
    CSharpenDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_TRUE(Settled(dialog));
        // The dialog counts both values in tenths: radius 1.5 is step 15 and depth 0.7 is step 7.
        // The second box shows its value in per cent, so 7 reads as 70%.
        EXPECT_EQ(dialog.m_value1, 15);
        EXPECT_EQ(dialog.m_value2, 7);
        EXPECT_EQ(dialog.GetEdit(1).GetWindowText(), "1.5");
        EXPECT_EQ(dialog.GetEdit(2).GetWindowText(), "70%");
        EXPECT_EQ(dialog.GetPreviewBox().GetCheck(), BST_CHECKED);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Sharpened(photoCopy, 1.5f, 0.7f));
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

TEST_F(SharpenWindowTest, PresetNineSetsItsValuesAndIsMarkedAfterwards) {
    ASSERT_EQ(CSharpenDlg::PresetCount(), 13);
    // Preset nine has index 8. Its 13 and 8 tenths are the radius 1.3 and the amount 0.8, or 80%,
    // expected further down.
    EXPECT_EQ(CSharpenDlg::PresetRadiusTenths(8), 13);
    EXPECT_EQ(CSharpenDlg::PresetAmountTenths(8), 8);
    CSharpenDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_TRUE(Settled(dialog));
        std::vector<bool> checked;
        // Set before the click, because the button opens the menu and the choice is taken while
        // the click is being handled.
        HookMenu(checked, 8);
        dialog.GetDefaultButton().Click();
        EXPECT_TRUE(Settled(dialog));
        EXPECT_FLOAT_EQ(dialog.GetRadius(), 1.3f);
        EXPECT_FLOAT_EQ(dialog.GetAmount(), 0.8f);
        EXPECT_EQ(dialog.GetEdit(2).GetWindowText(), "80%");
        EXPECT_EQ(ImageHash(dialog.GetPreview()), Sharpened(photoCopy, 1.3f, 0.8f));
        // Opens the menu once more without choosing, just to read its marks: item 8 must be the
        // only one checked.
        HookMenu(checked, -1);
        dialog.ShowPresetMenu();
        EXPECT_EQ(checked.size(), 13u);
        for (size_t i = 0; i < checked.size(); ++i) EXPECT_EQ(checked[i], i == 8) << "item " << i + 1;
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FLOAT_EQ(options->sharpenRadius, 1.3f);
    EXPECT_FLOAT_EQ(options->sharpenDepth, 0.8f);
}

TEST_F(SharpenWindowTest, TypedValuesWaitForThePauseAndOkWithinItAppliesThem) {
    CSharpenDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_TRUE(Settled(dialog));
        // 2.44 is 24.4 tenths and becomes step 24. One millisecond before the pause ends the old
        // step 15 must still stand.
        TypeOver(dialog.GetEdit(1), "2.44");
        Advance(CSliderFilterDlg::kTypingPauseMs - 1);
        EXPECT_TRUE(dialog.IsTimerPending());
        EXPECT_EQ(dialog.m_value1, 15);
        Advance(1);
        EXPECT_TRUE(Settled(dialog));
        EXPECT_EQ(dialog.m_value1, 24);
        EXPECT_EQ(dialog.GetSlider(1).GetPos(), 24);
        // The box being typed in keeps the typed text.
        EXPECT_EQ(dialog.GetEdit(1).GetWindowText(), "2.44");
        // The amount in per cent: 125 is 1.3 rounded to tenths; beyond the range it clamps.
        TypeOver(dialog.GetEdit(2), "125");
        Advance(100);
        EXPECT_TRUE(dialog.IsTimerPending());
        // The timer has not fired, so OK must read the box itself. 125 is 12.5 tenths, rounded up
        // to 13, which gives the 1.3 checked after closing.
        return IDOK;  // within the pause
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FLOAT_EQ(dialog.GetRadius(), 2.4f);
    EXPECT_FLOAT_EQ(dialog.GetAmount(), 1.3f);
    EXPECT_EQ(ImageHash(dialog.GetPreview()), Sharpened(photoCopy, 2.4f, 1.3f));
    EXPECT_FLOAT_EQ(options->sharpenDepth, 1.3f);
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

TEST_F(SharpenWindowTest, TextThatIsNoNumberClampsToTheLowestStep) {
    options->sharpenDepth = 9.0f;  // clamped to 500%
    // No canvas means no preview to wait for, so this test does not call Settled.
    CSharpenDlg dialog(nullptr, 10, 10);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_FALSE(dialog.GetPreviewBox().IsWindowEnabled());
        EXPECT_EQ(dialog.GetEdit(2).GetWindowText(), "500%");
        TypeOver(dialog.GetEdit(2), "lots");
        Advance(CSliderFilterDlg::kTypingPauseMs);
        // The lowest step is 1 and not 0, so unreadable text ends up as an amount of 0.1, which OK
        // stores.
        EXPECT_EQ(dialog.m_value2, 1);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Without a canvas the settings are still written.
    EXPECT_FLOAT_EQ(options->sharpenDepth, 0.1f);
    EXPECT_FALSE(dialog.GetPreview().IsValid());
}

// A number beyond any range takes the range's top, and text that is no finite number its
// lowest step, as other text without a number does.
TEST_F(SharpenWindowTest, HugeTypedNumbersTakeTheTopAndNanTheLowestStep) {
    CSharpenDlg dialog(nullptr, 10, 10);
    AfxSetDialogTestHook([&](CDialog&) {
        // Read from the slider, so the cases keep their meaning if the range changes.
        const int top = dialog.GetSlider(2).GetRangeMax(), lowest = dialog.GetSlider(2).GetRangeMin();
        struct Case {
            const char* typed;
            int want;
        } cases[] = {{"1e9", top}, {"nan", lowest}, {"99999999999", top}, {"inf", lowest}, {"1e999", top}};
        // The expected values alternate between top and lowest, so an entry that was ignored would
        // leave the previous value and fail. Note that "inf" counts as text without a number,
        // while "1e999", a number too large for a double, still takes the top.
        for (const Case& c : cases) {
            TypeOver(dialog.GetEdit(2), c.typed);
            Advance(CSliderFilterDlg::kTypingPauseMs);
            EXPECT_EQ(dialog.m_value2, c.want) << c.typed;
        }
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

using ReflectionWindowTest = SharpenWindowTest;

TEST_F(ReflectionWindowTest, OpensOnTheDefaultsAndATypedSizeClampsAfterThePause) {
    options->reflectionSize = 0.5f;
    options->reflectionSlope = 1.2f;
    options->reflectionPerspective = 0.0f;
    options->reflectionColor = RGB(255, 255, 255);
    CReflectionDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog&) {
        // The options hold fractions and the dialog whole per cent, so 0.5 opens as 50 and 1.2 as
        // 120.
        EXPECT_EQ(dialog.m_sizePercent, 50);
        EXPECT_EQ(dialog.m_slope, 120);
        EXPECT_EQ(dialog.m_perspective, 0);
        EXPECT_EQ(dialog.GetColorArgb(), 0xFFFFFFFFu);
        EXPECT_EQ(dialog.m_sizeEdit.GetWindowText(), "50%");
        EXPECT_EQ(dialog.m_perspectiveEdit.GetWindowText(), " 0%");
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Reflected(photoCopy, 0.5f, 1.2f, 0, 0xFFFFFFFF));
        TypeOver(dialog.m_sizeEdit, "150");
        // One millisecond short of the pause, the size must still be 50. The next millisecond
        // applies 150 as 100 and moves the slider, but leaves the typed text in the box.
        Advance(CReflectionDlg::kTypingPauseMs - 1);
        EXPECT_EQ(dialog.m_sizePercent, 50);
        Advance(1);
        EXPECT_EQ(dialog.m_sizePercent, 100);
        EXPECT_EQ(dialog.m_sizeSlider.GetPos(), 100);
        EXPECT_EQ(dialog.m_sizeEdit.GetWindowText(), "150");
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Reflected(photoCopy, 1.0f, 1.2f, 0, 0xFFFFFFFF));
        // A colour chosen in the button's popup previews at once.
        dialog.m_colourButton.SetColour(RGB(10, 20, 30));
        // SendMessage returns only after the dialog has handled the choice, so the checks below
        // need no wait.
        dialog.SendMessage(CPN_SELENDOK, WPARAM(RGB(10, 20, 30)), CReflectionDlg::kColourId);
        // A COLORREF keeps red in its lowest byte and ARGB keeps blue there, so 10, 20, 30 must
        // come out as 0A, 14, 1E behind a full alpha.
        EXPECT_EQ(dialog.GetColorArgb(), 0xFF0A141Eu);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Reflected(photoCopy, 1.0f, 1.2f, 0, 0xFF0A141E));
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cancel writes nothing and shows the photo as it was.
    EXPECT_FLOAT_EQ(options->reflectionSize, 0.5f);
    EXPECT_EQ(options->reflectionColor, RGB(255, 255, 255));
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

TEST_F(ReflectionWindowTest, AHugeTypedSizeTakesTheLargest) {
    options->reflectionSize = 0.5f;
    CReflectionDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog&) {
        for (const char* typed : {"99999999999", "1e9"}) {
            // Returns to 50 before each huge value, so a result of 100 cannot be left over from
            // the previous round. "1e9" also has to be read with its exponent, since stopping at
            // the 1 would give a tiny size.
            TypeOver(dialog.m_sizeEdit, "50");
            Advance(CReflectionDlg::kTypingPauseMs);
            TypeOver(dialog.m_sizeEdit, typed);
            Advance(CReflectionDlg::kTypingPauseMs);
            EXPECT_EQ(dialog.m_sizePercent, 100) << typed;
        }
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(ReflectionWindowTest, OkWithinThePauseAppliesTheTypedValueAndWritesTheSettings) {
    options->reflectionSize = 0.3f;
    options->reflectionSlope = 1.5f;
    options->reflectionPerspective = 0.2f;
    options->reflectionColor = RGB(0, 0, 255);
    CReflectionDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_EQ(dialog.m_perspective, 20);
        TypeOver(dialog.m_levelEdit, "177");
        // Shorter than the pause, so the level is still waiting when the next box is edited; the
        // second edit must not drop the first.
        Advance(300);
        EXPECT_TRUE(dialog.IsTimerPending());
        // Not a number: the lowest step of the row, 0 for the perspective.
        TypeOver(dialog.m_perspectiveEdit, "tilt");
        // Moved by keys, not yet painted: still what the user chose.
        dialog.m_sizeSlider.SetPos(40);
        // Three changes are open at this point: the typed 177, the text "tilt" and the slider at
        // 40. OK has to take in all of them, giving 1.77, 0 and 0.4.
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FLOAT_EQ(dialog.GetSize(), 0.4f);
    EXPECT_FLOAT_EQ(dialog.GetSlope(), 1.77f);
    EXPECT_FLOAT_EQ(dialog.GetPerspective(), 0.0f);
    // Pure blue shows that the channels are not swapped: RGB(0, 0, 255) has its set byte at the
    // top of the COLORREF but at the bottom of the ARGB value.
    EXPECT_EQ(dialog.GetColorArgb(), 0xFF0000FFu);
    EXPECT_EQ(ImageHash(dialog.GetPreview()), Reflected(photoCopy, 0.4f, 1.77f, 0, 0xFF0000FF));
    EXPECT_FLOAT_EQ(options->reflectionSize, 0.4f);
    EXPECT_FLOAT_EQ(options->reflectionSlope, 1.77f);
    EXPECT_FLOAT_EQ(options->reflectionPerspective, 0.0f);
    EXPECT_EQ(options->reflectionColor, RGB(0, 0, 255));
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

TEST_F(ReflectionWindowTest, TheDefaultButtonRestoresTheStartValues) {
    options->reflectionSize = 0.9f;
    options->reflectionSlope = 3.0f;  // clamped to 200%
    // Negative values are in range for the perspective: -0.4 opens as -40% and is not raised to 0.
    options->reflectionPerspective = -0.4f;
    options->reflectionColor = RGB(0, 0, 0);
    CReflectionDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_EQ(dialog.m_slope, 200);
        EXPECT_EQ(dialog.m_perspectiveEdit.GetWindowText(), "-40%");
        // The button must reset the colour as well as the three rows and refresh the preview at
        // once, without waiting for the typing pause.
        dialog.m_defaultButton.Click();
        EXPECT_EQ(dialog.m_sizePercent, 50);
        EXPECT_EQ(dialog.m_slope, 120);
        EXPECT_EQ(dialog.m_perspective, 0);
        EXPECT_EQ(dialog.m_colourButton.GetColour(), RGB(255, 255, 255));
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Reflected(photoCopy, 0.5f, 1.2f, 0, 0xFFFFFFFF));
        return IDCANCEL;
    });
    dialog.DoModal();
}

}  // namespace
