#include "lumidrafts/dialogs/reflection_sharpen_dlg.h"

#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/filter_dialog_rows.h"
#include "lumidrafts/effects/tone_curve.h"

#include <algorithm>

CSharpenDlg::CSharpenDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent) : CRadiusBlurDlg(canvas, x, y, parent) {
    SetDialogUnitsSize(303, 93);
}

int CSharpenDlg::PresetCount() { return GetSharpenPresetCount() + 1; }
int CSharpenDlg::PresetRadiusTenths(int index) { return RoundToInt(GetSharpenPresetRadius(index) * 10.0); }
int CSharpenDlg::PresetAmountTenths(int index) { return RoundToInt(GetSharpenPresetAmount(index) * 10.0); }

void CSharpenDlg::CreateControls() {
    CRadiusBlurDlg::CreateControls();
    m_hint.Create("", DWORD(WS_VISIBLE) | SS_LEFT, DialogUnitsRect(7, 46, 226, 40), this, kHintId);
}

void CSharpenDlg::InitControls() {
    COptions* options = COptions::GetInstance(true);
    const float amount = options != nullptr ? options->sharpenDepth : 0.7f;
    ShowRow2();
    // A per cent sign may stand in the box.
    m_edit2.ModifyStyle(ES_NUMBER, 0);
    SetupRow(2, filter_rows::Text("amount") + " (10% - 500%)", 1, 50,
             ClampInt(RoundToInt(double(amount) * 10.0), 1, 50));
    SetWindowTextString(&m_hint, filter_rows::Text("filter.sharpencomment"));
    InitRadiusRow("filter.sharpen", options != nullptr ? options->sharpenRadius : 1.5f);
}

void CSharpenDlg::StoreSettings() {
    if (COptions* options = COptions::GetInstance(true)) {
        options->sharpenRadius = GetRadius();
        options->sharpenDepth = GetAmount();
    }
}

std::string CSharpenDlg::FormatValue2() const { return FormatString("%2d%%", m_value2 * 10); }

int CSharpenDlg::ReadEdit2() { return RoundToInt(GetWindowDouble(&m_edit2) / 100.0 * 10.0); }

void CSharpenDlg::SetValues(int radiusTenths, int amountTenths) {
    if (radiusTenths == m_value1 && amountTenths == m_value2) return;
    MoveSlider(1, ClampInt(radiusTenths, 1, 80));
    MoveSlider(2, ClampInt(amountTenths, 1, 50));
    Refresh();
}

void CSharpenDlg::ShowPresetMenu() {
    CPopupMenu menu;
    for (int i = 0; i < PresetCount(); ++i)
        menu.AppendItem(i + 1, IntToString(i + 1), true,
                        PresetRadiusTenths(i) == m_value1 && PresetAmountTenths(i) == m_value2);
    const int chosen = menu.TrackAtWindow(&m_defaultButton, this, true);
    if (chosen >= 1 && chosen <= PresetCount())
        SetValues(PresetRadiusTenths(chosen - 1), PresetAmountTenths(chosen - 1));
}
