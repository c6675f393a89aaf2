#include "lumidrafts/dialogs/resize_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

HBITMAP LoadBitmapForTest(UINT id) {
    BitmapEx bitmap;
    return bitmap.LoadBitmapResource(static_cast<uint16_t>(id)) ? bitmap.CreateHBITMAP() : nullptr;
}

class ResizeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        AfxSetBitmapResourceLoader(LoadBitmapForTest);
        AfxSetMessageBoxTestHook([this](const std::string& text, UINT) {
            messages.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        AfxSetMenuTestHook(nullptr);
        AfxSetBitmapResourceLoader(nullptr);
    }
    std::vector<std::string> messages;
};

CEdit& Edit(CDialog& d, int id) { return *static_cast<CEdit*>(d.GetDlgItem(id)); }
std::string Text(CDialog& d, int id) { return d.GetDlgItem(id)->GetWindowText(); }

// Types into an edit as the user does: the edit has the focus while its text changes.
void Type(CDialog& d, int id, const std::string& text) {
    Edit(d, id).SetFocus();
    Edit(d, id).SetWindowText(text.c_str());
}

// The trackbar let go at a position while it has the focus.
void Release(CDialog& d, int position) {
    auto* slider = static_cast<CSliderCtrl*>(d.GetDlgItem(CResizeDlg::kPercentSliderId));
    slider->SetFocus();
    slider->SetPos(position);
    NMHDR header;
    header.hwndFrom = slider->GetSafeHwnd();
    header.idFrom = CResizeDlg::kPercentSliderId;
    header.code = NM_RELEASEDCAPTURE;
    d.SendMessage(WM_NOTIFY, CResizeDlg::kPercentSliderId, reinterpret_cast<LPARAM>(&header));
}

int SliderPos(CDialog& d) { return static_cast<CSliderCtrl*>(d.GetDlgItem(CResizeDlg::kPercentSliderId))->GetPos(); }

void ClickRatio(CDialog& d) { static_cast<CButton*>(d.GetDlgItem(CResizeDlg::kKeepRatioId))->Click(); }

TEST_F(ResizeWindowTest, OpensWithTheSizesAndTheLinkedChain) {
    CResizeDlg dialog(640, 480, 320, 200, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        EXPECT_EQ(Text(d, CResizeDlg::kSourceWidthId), "640");
        EXPECT_EQ(Text(d, CResizeDlg::kSourceHeightId), "480");
        EXPECT_EQ(Text(d, CResizeDlg::kWidthId), "320");
        EXPECT_EQ(Text(d, CResizeDlg::kHeightId), "200");
        EXPECT_EQ(Text(d, CResizeDlg::kPercentId), "100%");
        EXPECT_EQ(SliderPos(d), 20);
        EXPECT_EQ(static_cast<CButton*>(d.GetDlgItem(CResizeDlg::kKeepRatioId))->GetCheck(), BST_CHECKED);
        auto* chain = static_cast<CChainPicture*>(d.GetDlgItem(CResizeDlg::kChainId));
        EXPECT_NE(dialog.GetLinkedBitmap(), nullptr) << "bitmap 139";
        EXPECT_NE(dialog.GetUnlinkedBitmap(), nullptr) << "bitmap 140";
        EXPECT_EQ(chain->GetBitmap(), dialog.GetLinkedBitmap());
        ClickRatio(d);
        EXPECT_EQ(chain->GetBitmap(), dialog.GetUnlinkedBitmap());
        // The chain changes no size.
        EXPECT_EQ(Text(d, CResizeDlg::kHeightId), "200");
        EXPECT_EQ(d.GetWindowText(), CLangs::GetInstance(true)->GetText("resize"));
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.IsChanged()) << "OK without a change";
    EXPECT_EQ(dialog.GetSize(), std::make_pair(320, 200));
}

TEST_F(ResizeWindowTest, TypedSidesFollowTheRatioWhileTheBoxIsTicked) {
    CResizeDlg dialog(640, 480, 640, 480, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        Type(d, CResizeDlg::kWidthId, "320");
        EXPECT_EQ(Text(d, CResizeDlg::kHeightId), "240");
        ClickRatio(d);
        Type(d, CResizeDlg::kHeightId, "100");
        EXPECT_EQ(Text(d, CResizeDlg::kWidthId), "320") << "unlinked";
        // Ticking again recomputes nothing; the next typed side does.
        ClickRatio(d);
        EXPECT_EQ(Text(d, CResizeDlg::kWidthId), "320");
        EXPECT_EQ(Text(d, CResizeDlg::kHeightId), "100");
        EXPECT_EQ(dialog.GetSize(), std::make_pair(320, 100));
        Type(d, CResizeDlg::kHeightId, "120");
        EXPECT_EQ(Text(d, CResizeDlg::kWidthId), "160");
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.IsChanged());
    EXPECT_EQ(dialog.GetSize(), std::make_pair(160, 120));
}

TEST_F(ResizeWindowTest, TextsSetWithoutTheFocusChangeNothing) {
    CResizeDlg dialog(640, 480, 640, 480, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        d.GetDlgItem(IDOK)->SetFocus();
        Edit(d, CResizeDlg::kWidthId).SetWindowText("100");
        Edit(d, CResizeDlg::kPercentId).SetWindowText("50");
        EXPECT_EQ(Text(d, CResizeDlg::kHeightId), "480");
        EXPECT_EQ(SliderPos(d), 20);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.IsChanged());
}

TEST_F(ResizeWindowTest, PercentagesFromTheTrackbarAndTheEdit) {
    struct Case {
        const char* name;
        int sourceWidth, sourceHeight;
        int slider;         // a trackbar position let go, or 0
        const char* typed;  // a percentage typed, or null
        const char* shown;  // the percentage edit's text after
        int position;       // the trackbar's position after
        int width, height;
    } cases[] = {
        {"trackbar at its end", 640, 480, 60, nullptr, "300%", 60, 1920, 1440},
        {"trackbar at its start", 640, 480, 2, nullptr, "10%", 2, 64, 48},
        {"typed 150", 640, 480, 0, "150", "150", 30, 960, 720},
        // 44.8 and 33.6 round to the nearest; the trackbar stays at its minimum.
        {"typed 7", 640, 480, 0, "7", "7", 2, 45, 34},
        {"1 x 1 at 10 %", 1, 1, 2, nullptr, "10%", 2, 1, 1},
        // Any percentage keeps the source's ratio, ticked or not: the box is unticked below.
        {"typed 50", 800, 200, 0, "50", "50", 10, 400, 100},
        // A typed 0 is no percentage.
        {"typed 0", 640, 480, 0, "0", "0", 20, 640, 480},
        // Far beyond the sides' range: the largest side, never an overflow into a small one.
        {"typed huge", 640, 480, 0, "99999999999", "99999999999", 60, 32767, 32767},
    };
    for (const Case& c : cases) {
        CResizeDlg dialog(c.sourceWidth, c.sourceHeight, c.sourceWidth, c.sourceHeight, 0, 0);
        AfxSetDialogTestHook([&](CDialog& d) {
            ClickRatio(d);
            if (c.slider != 0) Release(d, c.slider);
            if (c.typed != nullptr) Type(d, CResizeDlg::kPercentId, c.typed);
            EXPECT_EQ(Text(d, CResizeDlg::kPercentId), c.shown) << c.name;
            EXPECT_EQ(SliderPos(d), c.position) << c.name;
            EXPECT_EQ(Text(d, CResizeDlg::kWidthId), std::to_string(c.width)) << c.name;
            EXPECT_EQ(Text(d, CResizeDlg::kHeightId), std::to_string(c.height)) << c.name;
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.name;
        EXPECT_EQ(dialog.GetSize(), std::make_pair(c.width, c.height)) << c.name;
    }
}

TEST_F(ResizeWindowTest, TypedSidesStayWithinTheRange) {
    struct Case {
        const char* name;
        int sourceWidth, sourceHeight;
        int field;
        const char* typed;
        int width, height;
    } cases[] = {
        {"zero", 640, 480, CResizeDlg::kWidthId, "0", 1, 1},
        {"huge width", 640, 480, CResizeDlg::kWidthId, "99999999999", 32767, 24575},
        {"huge height of a tall source", 10, 30000, CResizeDlg::kHeightId, "4000000000", 11, 32767},
        {"ratio past the largest side", 30000, 10, CResizeDlg::kHeightId, "30000", 32767, 30000},
        {"thin source", 1, 1000, CResizeDlg::kWidthId, "1", 1, 1000},
    };
    for (const Case& c : cases) {
        CResizeDlg dialog(c.sourceWidth, c.sourceHeight, c.sourceWidth, c.sourceHeight, 0, 0);
        AfxSetDialogTestHook([&](CDialog& d) {
            Type(d, c.field, c.typed);
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.name;
        EXPECT_EQ(dialog.GetSize(), std::make_pair(c.width, c.height)) << c.name;
    }
}

TEST_F(ResizeWindowTest, SizesBelowOneBecomeOne) {
    CResizeDlg dialog(0, -5, 0, -1, 0, 0);
    EXPECT_EQ(dialog.m_sourceWidth, 1);
    EXPECT_EQ(dialog.m_sourceHeight, 1);
    EXPECT_EQ(dialog.GetSize(), std::make_pair(1, 1));
    EXPECT_FALSE(dialog.IsChanged());
}

TEST_F(ResizeWindowTest, WidthDialogRefusesValuesOutsideItsBounds) {
    struct Case {
        const char* typed;
        bool accepted;
        std::string message;
    } cases[] = {
        {"0", false, "Enter a value of 1 or more."},
        {"6000", false, "Enter a value of 5012 or less."},
        {"5012", true, ""},
        {"1", true, ""},
    };
    for (const Case& c : cases) {
        messages.clear();
        CWidthDlg dialog(CWidthDlg::kWidth, 800, 1, 5012);
        AfxSetDialogTestHook([&](CDialog& d) {
            EXPECT_EQ(Text(d, CWidthDlg::kValueId), "800");
            d.GetDlgItem(IDOK)->SetFocus();
            Edit(d, CWidthDlg::kValueId).SetWindowText(c.typed);
            d.OnOK();
            if (!c.accepted) {
                // Still open, the number taken back to the edit for correcting.
                EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(CWidthDlg::kValueId)) << c.typed;
                return IDCANCEL;
            }
            return IDOK;  // ended already: the hook's answer is not used
        });
        EXPECT_EQ(dialog.DoModal(), c.accepted ? IDOK : IDCANCEL) << c.typed;
        ASSERT_EQ(messages.size(), c.accepted ? 0u : 1u) << c.typed;
        if (!c.accepted) {
            EXPECT_EQ(messages[0], c.message);
        } else {
            EXPECT_EQ(dialog.m_value, std::stoi(c.typed));
        }
    }
    // Without bounds anything is taken.
    CWidthDlg open(CWidthDlg::kHeight, 10, -1, -1);
    AfxSetDialogTestHook([&](CDialog& d) {
        Edit(d, CWidthDlg::kValueId).SetWindowText("0");
        return IDOK;
    });
    EXPECT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(open.m_value, 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ResizeWindowTest, WidthDialogNamesItsSides) {
    CLangs* langs = CLangs::GetInstance(true);
    auto text = [&](const char* key) { return langs->GetText(key); };
    auto lower = [](std::string s) {
        for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    };
    struct Case {
        int mode;
        const char *first, *second, *caption;
    } cases[] = {
        {CWidthDlg::kWidth, "width", "height", "resize.adjustwidth"},
        {CWidthDlg::kHeight, "height", "width", "resize.adjustheight"},
        {CWidthDlg::kLonger, "longaxis", "shortaxis", "resize.adjustlonger"},
    };
    for (const Case& c : cases) {
        CWidthDlg dialog(c.mode, 100, 1, 5012);
        AfxSetDialogTestHook([&](CDialog& d) {
            EXPECT_EQ(Text(d, CWidthDlg::kLabelId), text(c.first) + " (" + text("pixel") + ")");
            EXPECT_EQ(Text(d, CWidthDlg::kFrameNoteId), text("resize.includingframe"));
            EXPECT_EQ(Text(d, CWidthDlg::kAdjustNoteId),
                      text(c.second) + " is adjusted automatically to the " + lower(text(c.first)) + ".")
                << c.mode;
            EXPECT_EQ(d.GetWindowText(), text(c.caption));
            return IDCANCEL;
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

TEST(SizePresets, CommandsGiveTheSizesOfTheTableInUse) {
    EXPECT_EQ(GetSizePresets(false).size(), 14u);
    EXPECT_EQ(GetSizePresets(true).size(), 18u);
    EXPECT_EQ(GetPresetSize(349, false), 0);
    EXPECT_EQ(GetPresetSize(350, false), 100);
    EXPECT_EQ(GetPresetSize(355, false), 600);
    EXPECT_EQ(GetPresetSize(363, false), 1600);
    EXPECT_EQ(GetPresetSize(364, false), 0);
    EXPECT_EQ(GetPresetSize(355, true), 533);
    EXPECT_EQ(GetPresetSize(364, true), 1000);
    EXPECT_EQ(GetPresetSize(367, true), 1600);
    EXPECT_EQ(GetPresetSize(368, true), 0);
}

TEST_F(ResizeWindowTest, ReduceItemsAreEnabledBelowTheLimitAndTickTheCurrentSize) {
    struct Case {
        int current, limit;
        int enabled;  // how many entries, from the first
        int ticked;   // command ticked, or 0
    } cases[] = {{0, 600, 5, 0}, {0, 0, 14, 0}, {640, 1000, 10, 356}, {100, 100, 0, 350}};
    const std::string reduce = CLangs::GetInstance(true)->GetText("resize.reducelonger");
    for (const Case& c : cases) {
        CPopupMenu menu;
        AppendReducePresetItems(menu, c.current, c.limit, false);
        CMenu& root = menu.GetRoot();
        ASSERT_EQ(root.GetMenuItemCount(), 14u);
        for (int i = 0; i < 14; ++i) {
            const UINT command = UINT(350 + i);
            const UINT state = root.GetMenuState(command, MF_BYCOMMAND);
            EXPECT_EQ((state & MF_GRAYED) == 0, i < c.enabled) << c.limit << " item " << i;
            EXPECT_EQ((state & MF_CHECKED) != 0, int(command) == c.ticked) << c.current << " item " << i;
        }
    }
    CPopupMenu widths;
    AppendWidthPresetItems(widths, true);
    ASSERT_EQ(widths.GetRoot().GetMenuItemCount(), 18u);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(widths.GetRoot().GetMenuState(UINT(350 + i), MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), 0u);
}

TEST_F(ResizeWindowTest, ChoosingAPresetGivesItsSize) {
    struct Case {
        UINT command;
        bool chosen;
        int size;
    } cases[] = {{352, true, 300}, {0, false, 7}, {349, false, 7}};
    for (const Case& c : cases) {
        AfxSetMenuTestHook([&](HMENU) { return c.command; });
        int size = 7;
        EXPECT_EQ(ChooseWidthPreset(size, nullptr, nullptr), c.chosen) << c.command;
        EXPECT_EQ(size, c.size);
        size = 7;
        EXPECT_EQ(ChooseReducePreset(size, 0, 0, nullptr, nullptr), c.chosen) << c.command;
        EXPECT_EQ(size, c.size);
    }
}

}  // namespace
