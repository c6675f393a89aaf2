/*
 * Drives the editor tab's red eye, mole, mosaic, clone stamp, paint and effect brush commands and
 * checks what reaches the canvas: mode, brush kind and sub-kind, mosaic level and size. The
 * fixture answers each menu with a scripted command, where 0 dismisses it, and the recorded item
 * ids and check marks are compared too. The tab remembers the last region tool as one number, so
 * later steps in a test rely on the tool left by earlier ones.
 */
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/window_util.h"

#include "tests/lumidrafts/editor/single_photo_objects_fixture.h"

namespace {

using namespace single_ids;

std::string Lang(const std::string& key) { return CLangs::GetInstance(true)->GetText(key); }

// All rows share one tab. Showing the tools page at the top of a row resumes the previous row's
// tool, and the row's own command then replaces it.
TEST_F(EditorTabObjectsTest, TheToolsPageResumesTheLastRegionToolWithItsSize) {
    struct Case {
        const char* name;
        std::function<void(CSinglePhotoDlg&)> choose;
        UINT menuChoice;
        // The effect rows store their menu command plus 4: command 8 gives 12 and command 17 gives
        // 21.
        int lastTool;
        int mode;  // after leaving the page and coming back
        // -1 means the row does not check that value.
        int brushKind, brushSubKind;
        const char* comment;
    } cases[] = {
        {"red eye", [](CSinglePhotoDlg& t) { t.OnRedEye(); }, 0, 0, kModeRedEye, -1, -1, "editor.redeyeremovalcomment"},
        {"mole", [](CSinglePhotoDlg& t) { t.OnMoleRemoval(); }, 0, 1, kModeMole, -1, -1, "editor.moleremovalcomment"},
        {"mosaic high", [](CSinglePhotoDlg& t) { t.OnMosaic(); }, 3, 2, kModeMosaic, -1, -1, "editor.mosaiccomment"},
        {"clone stamp", [](CSinglePhotoDlg& t) { t.OnCloneStamp(); }, 0, 3, kModeCloneStamp, -1, -1,
         "editor.clonestampcomment"},
        {"paint brush", [](CSinglePhotoDlg& t) { t.OnPaintBrush(); }, 0, 4, kModeBrush, 0, -1,
         "editor.paintbrushcomment"},
        {"darken high", [](CSinglePhotoDlg& t) { t.OnEffectBrush(); }, 8, 12, kModeBrush, 7, 2,
         "editor.effectbrushcomment"},
        {"smart blur high", [](CSinglePhotoDlg& t) { t.OnEffectBrush(); }, 17, 21, kModeBrush, 16, -1,
         "editor.effectbrushcomment"},
        // The colour picker is not resumed: the page comes back in the pan mode.
        {"picker", [](CSinglePhotoDlg& t) { t.OnPickBrushColour(); }, 0, 22, kModeNone, -1, -1, nullptr},
    };
    for (const Case& c : cases) {
        tab.ShowToolPage(CSinglePhotoDlg::kPageTools);
        // Each row starts at size 3, so the index 1 checked after the return can come only from
        // the later change made on the canvas.
        tab.SetBrushSize(3);
        AnswerMenus(c.menuChoice);
        c.choose(tab);
        EXPECT_EQ(tab.GetLastRegionTool(), c.lastTool) << c.name;
        if (c.comment != nullptr) {
            EXPECT_EQ(GetWindowString(tab.GetControl(kToolComment)), Lang(c.comment)) << c.name;
        }
        EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&Canvas())) << c.name;

        // Leaving the page drops the tool's mode. Whatever mode shows after coming back was
        // therefore set by the page itself.
        tab.ShowToolPage(CSinglePhotoDlg::kPageHome);
        EXPECT_EQ(Canvas().GetMode(), kModeNone) << c.name;
        // Another size chosen elsewhere is kept by the resumed brush.
        Canvas().SetBrushSize(1);
        tab.ShowToolPage(CSinglePhotoDlg::kPageTools);
        EXPECT_EQ(Canvas().GetMode(), c.mode) << c.name;
        if (c.brushKind >= 0) {
            EXPECT_EQ(Canvas().GetBrushKind(), c.brushKind) << c.name;
        }
        if (c.brushSubKind >= 0) {
            EXPECT_EQ(Canvas().GetBrushSubKind(), c.brushSubKind) << c.name;
        }
        // Menu command 3 stands for level 2.
        if (c.mode == kModeMosaic) {
            EXPECT_EQ(Canvas().GetMosaicLevel(), 2) << c.name;
        }
        if (c.mode == kModeBrush || c.mode == kModeCloneStamp) {
            EXPECT_EQ(Canvas().GetBrushSizeIndex(), 1) << c.name;
        }
    }

    // The picker beside the object colours leaves the last tool alone.
    tab.OnRedEye();
    // OnPickBrushColour stores 22 in the table above. This picker stores nothing, so the page
    // comes back in the red eye mode.
    tab.OnPickColour();
    EXPECT_EQ(Canvas().GetMode(), kModeColourPicker);
    tab.ShowToolPage(CSinglePhotoDlg::kPageHome);
    tab.ShowToolPage(CSinglePhotoDlg::kPageTools);
    EXPECT_EQ(Canvas().GetMode(), kModeRedEye);
}

TEST_F(EditorTabObjectsTest, TheMosaicAndEffectMenusCheckTheCanvasToolAndADismissedMenuChangesNothing) {
    Canvas().SetMosaicMode(3);
    AnswerMenus(0);
    tab.OnMosaic();
    EXPECT_EQ(menuIds, (std::vector<int>{1, 2, 3, 0, 4}));
    EXPECT_EQ(menuChecks, std::vector<int>{4}) << "the jitter level";
    EXPECT_EQ(Canvas().GetMode(), kModeMosaic);
    EXPECT_EQ(Canvas().GetMosaicLevel(), 3);
    // The mode was set straight on the canvas, not through the tab, and the last tool reads 23
    // even though the menu was dismissed.
    EXPECT_EQ(tab.GetLastRegionTool(), 23);

    AnswerMenus(3);
    tab.OnMosaic();
    EXPECT_EQ(Canvas().GetMode(), kModeMosaic);
    EXPECT_EQ(Canvas().GetMosaicLevel(), 2);

    Canvas().SetBrushMode(7, 2, -1);
    AnswerMenus(0);
    tab.OnEffectBrush();
    EXPECT_EQ(menuIds, (std::vector<int>{1, 2, 9, 10, 11, 12, 0, 13, 14, 15, 0, 3, 5, 7, 16, 0, 4, 6, 8, 17}));
    // Kind 7 has several entries in this menu, so the check mark needs the sub-kind as well: 2
    // picks command 8.
    EXPECT_EQ(menuChecks, std::vector<int>{8}) << "darken, high; not darken alone";
    EXPECT_EQ(Canvas().GetBrushKind(), 7);
    EXPECT_EQ(tab.GetLastRegionTool(), 2) << "still the mosaic chosen before";
    EXPECT_EQ(CSinglePhotoDlg::EffectBrushLabel(CSinglePhotoDlg::EffectBrushEntries()[7]),
              Lang("filter.darken") + " - " + Lang("filter.high"));

    // A kind without sub-kinds is checked whatever sub-kind the canvas keeps.
    Canvas().SetBrushMode(1, -1, -1);
    tab.OnEffectBrush();
    EXPECT_EQ(menuChecks, std::vector<int>{1});
}

TEST_F(EditorTabObjectsTest, ABrushSizeChosenOutsideTheBrushToolsIsStoredForTheNextBrush) {
    tab.OnRedEye();
    // The red eye mode stays active while the size changes; the paint brush chosen next starts
    // with index 3.
    tab.OnBrushSize(kBrushSize3);
    EXPECT_EQ(Canvas().GetMode(), kModeRedEye);
    EXPECT_EQ(Canvas().GetBrushSizeIndex(), 3);
    tab.OnPaintBrush();
    EXPECT_EQ(Canvas().GetBrushSizeIndex(), 3);
    tab.OnBrushSize(kBrushSize0);
    EXPECT_EQ(Canvas().GetBrushSizeIndex(), 0);
    // Not a size button: nothing.
    tab.OnBrushSize(kRedEye);
    EXPECT_EQ(Canvas().GetBrushSizeIndex(), 0);
}

}  // namespace
