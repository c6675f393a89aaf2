// A canvas holding a patterned photo for the filter dialogs' tests, and the notices a user's
// slider release, key move (the slider repaints with the focus) and list choice send.
#pragma once

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <functional>

class FilterValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        BitmapEx photo = PatternPhoto(64, 48);
        PhotoLoadRequest request;
        request.image = &photo;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        unchanged = canvas.GetPhoto();
        original = ImageHash(unchanged);
    }
    void TearDown() override { AfxSetDialogTestHook(nullptr); }

    // The hash of the unchanged photo with the effect run on a copy of it.
    uint64_t Expected(const std::function<void(BitmapEx&)>& effect) const {
        BitmapEx copy(unchanged);
        effect(copy);
        return ImageHash(copy);
    }
    uint64_t Shown() const { return ImageHash(canvas.GetPhoto()); }
    // The canvas photo is byte for byte the one it held before the dialog, and nothing recorded.
    void ExpectPhotoUntouched() const {
        const BitmapEx& now = canvas.GetPhoto();
        ASSERT_EQ(now.GetWidth(), unchanged.GetWidth());
        ASSERT_EQ(now.GetHeight(), unchanged.GetHeight());
        for (int y = 0; y < now.GetHeight(); ++y)
            for (int x = 0; x < now.GetWidth(); ++x)
                ASSERT_EQ(now.GetPixelArgb(x, y), unchanged.GetPixelArgb(x, y)) << x << "," << y;
        EXPECT_FALSE(canvas.CanUndo());
    }

    // The mouse let go of the slider at the position.
    static void Release(CDialog& dialog, CSliderCtrl& slider, int pos) {
        slider.SetPos(pos);
        Notify(dialog, slider, NM_RELEASEDCAPTURE);
    }
    // Keys moved the thumb: the slider has the focus and repaints.
    static void KeyMove(CDialog& dialog, CSliderCtrl& slider, UINT key) {
        slider.SetFocus();
        slider.SendMessage(WM_KEYDOWN, key, 0);
        Notify(dialog, slider, NM_CUSTOMDRAW);
    }
    static void Notify(CDialog& dialog, CSliderCtrl& slider, UINT code) {
        NMCUSTOMDRAW draw;
        draw.hdr.hwndFrom = slider.GetSafeHwnd();
        draw.hdr.idFrom = UINT_PTR(slider.GetDlgCtrlID());
        draw.hdr.code = code;
        dialog.SendMessage(WM_NOTIFY, WPARAM(slider.GetDlgCtrlID()), reinterpret_cast<LPARAM>(&draw.hdr));
    }
    // The user chose a row (-1: none) of a drop-down or plain list.
    static void Choose(CDialog& dialog, CListControlBase& list, int row, UINT code) {
        list.SetCurSel(row);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), int(code)),
                           reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
    }

    TestCanvas canvas;
    BitmapEx unchanged;
    uint64_t original = 0;
};
