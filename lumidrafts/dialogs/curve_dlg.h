// CCurveDlg: three tone curves of the photo edited at once (one per colour channel, saturation,
// luminance), one shown at a time by a tab strip; the preview applies all three. Curves are
// reset, undone and redone, saved to and loaded from curve files, and (in Korean) loaded from
// the preset files that come with the program.
#pragma once

#include "lumidrafts/controls/buttons.h"
#include "lumidrafts/controls/curve_ctrl.h"
#include "lumidrafts/controls/flat_tab_ctrl.h"
#include "lumidrafts/controls/gradient_ctrl.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/dialogs/filter_dialog.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/published_buttons.h"

#include <string>
#include <vector>

// The user's curve files: "curve" in the user data folder.
std::string GetCurveFolder();
// The preset files that come with the program: "curve/preset" beside it.
std::string GetCurvePresetFolder();
// The preset menu rows of a mode; an empty row is a separator.
const std::vector<std::string>& CurvePresetRows(int mode);
// The file of preset row n (from 0, separators not counted), e.g. "07.rgbcurves".
std::string CurvePresetFileName(int mode, int number);
// What a key does in the dialog: 1 undo, 2 redo, 0 nothing of the dialog's own.
int CurveKeyCommand(UINT key, bool ctrl, bool shift, bool alt);

class CCurveDlg : public CFilterDialog, public CActionListener {
public:
    enum : UINT { IDD = 365 };
    enum : int {
        kLoadId = 1833,
        kHelpId = 1464,
        kInitializeId = 1825,
        kRedoId = 1837,
        kUndoId = 1834,
        kBlueId = 1829,
        kGreenId = 1828,
        kRedId = 1827,
        kTabsId = 1786,
        kRgbCurveId = 1824,
        kSaturationCurveId = 1831,
        kLuminanceCurveId = 1836,
        kHorizontalGradientId = 1826,
        kVerticalGradientId = 1832,
        kSaveId = 1313,
    };
    enum : int { kModeRgb = 0, kModeSaturation = 1, kModeLuminance = 2 };

    CCurveDlg(int mode, CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;
    void UpdateButtons();
    void ShowMode();
    void Refresh();
    // "rgbcurves", "satcurve" or "lumcurve": the single-curve file kind and the help topic.
    std::string FileKind() const;
    int GetMode() const { return m_mode; }
    CCurveCtrl* GetCurrent() const { return m_current; }

    // The file commands once a path is chosen. Saving shows a message when the file cannot be
    // written and answers false; loading answers false when nothing loaded.
    bool SaveCurves(std::string path);
    bool LoadCurves(const std::string& path);
    // The three curve texts in the layout of a ".curves" file.
    std::string AllCurvesText() const;

    CCoolButton m_loadButton;
    FooButton m_helpButton;
    CButton m_initialize, m_redo, m_undo;
    CButton m_blueCheck, m_greenCheck, m_redCheck;
    CButton m_previewCheck;
    FlatTabCtrl m_tabs;
    CCurveCtrl m_rgbCurve, m_saturationCurve, m_luminanceCurve;
    CGradientCtrl m_horizontalGradient, m_verticalGradient;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    CCurveCtrl* ControlOf(int mode);
    void OnLoad();
    void OnSave();
    void Undo();
    void Redo();
    CButton m_ok, m_cancel, m_save;
    int m_mode;
    CCurveCtrl* m_current;
};
