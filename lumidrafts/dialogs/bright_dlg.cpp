/*
 * Adjusts the light and colour of a photo with nine sliders, each paired with an edit box, and
 * loads and saves such settings. The slider positions are the source of the values: ReadControls
 * copies them into the members and boxes, and Refresh then rebuilds the preview from m_source and
 * hands it to the canvas. Typed numbers, loaded files and the reset button therefore move the
 * sliders first and call Refresh after. m_updating and the focus tests keep these updates from
 * setting each other off.
 */
#include "lumidrafts/dialogs/bright_dlg.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/string_util.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// One slider with its label and edit box. The minimum and maximum are slider positions; for
// exposure and gamma they are 0 to 40, while the range text shows the converted 0.1 to 5.0.
struct ValueRow {
    int labelId, sliderId, editId;
    int top;  // of the slider, in dialog units
    int minimum, maximum;
    const char* labelKey;
    const char* range;
};
// In the order of CBrightDlg::Value.
const ValueRow kRows[CBrightDlg::kValueCount] = {
    {1934, 1020, 1169, 36, 0, 100, "filter.brighten", " (0% - 100%)"},
    {1933, 1025, 1173, 16, 0, 100, "filter.deepen", " (0% - 100%)"},
    {1935, 1026, 1175, 55, 0, 100, "filter.darken", " (0% - 100%)"},
    {1755, 1211, 1207, 113, 0, 40, "filter.exposure", " (0.1 - 5.0)"},
    {1753, 1209, 1205, 132, 0, 40, "filter.gammabright", " (0.1 - 5.0)"},
    {1936, 1017, 1159, 151, -100, 100, "filter.bright", " (-100 - 100)"},
    {1937, 1021, 1164, 171, -100, 100, "filter.contrast", " (-100 - 100)"},
    {1938, 1148, 1150, 191, -127, 128, "filter.hue", " (-127 - 128)"},
    {1939, 1152, 1155, 213, -255, 255, "filter.saturation", " (-255 - 255)"},
};

const char kFilter[] = "brightness (*.brightness)|*.brightness||";
// Id 100 is the placeholder of an empty list; file i gets 101 + i.
constexpr int kMenuBase = 100;

// These two sliders hold a step that has to be converted; the other seven hold the value itself.
bool IsStepped(int value) { return value == CBrightDlg::kExposure || value == CBrightDlg::kGamma; }

}  // namespace

// Two linear scales meet at 1.0, with steps of 0.045 below and 0.2 above, so the middle of the
// slider is neutral. Position 0 gives 0.1, 19 gives 0.955, 21 gives 1.2 and 40 gives 5.0. Position
// 20 lies in neither range and takes the last return, which yields exactly 1.0; AnyChange and
// Refresh depend on that when they compare with !=.
double BrightPositionToValue(int position) {
    if (position >= 0 && position <= 19) return 0.1 + 0.045 * position;
    if (position >= 21 && position <= 40) return 1.0 + 0.2 * (position - 20);
    return 1.0;
}

// Rounds to the nearest step, so a value between two steps is not kept exactly: 0.5 gives 0.4 /
// 0.045 = 8.9, position 9, which converts back to 0.505.
int BrightValueToPosition(double value) {
    if (value < 0.1) return 0;
    if (value < 1) return RoundToInt((value - 0.1) / 0.045);
    if (value == 1) return 20;
    if (value <= 5) return RoundToInt((value - 1) / 0.2 + 20);
    return 40;
}

CBrightDlg::CBrightDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent) : CFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(359, 247);
    SetPreviewCheckId(kPreviewId);
}

std::string CBrightDlg::SettingFolder() { return JoinPath(GetAppDataFolder(), "brightness"); }

std::string CBrightDlg::SettingFilePath(const std::string& chosen) {
    // The test ignores case, and the extension is appended, not swapped: look.txt becomes
    // look.txt.brightness, while LOOK.BRIGHTNESS stays as it is.
    if (GetFileExt(chosen).empty() || !EndsWith(ToLower(chosen), ".brightness")) return chosen + ".brightness";
    return chosen;
}

// True when a value differs from its neutral setting, 0 or, for exposure and gamma, 1.0. The grey
// mask is left out because it only alters how the blends are applied and does nothing alone.
// m_lightness has no slider and no key in the setting file.
bool CBrightDlg::AnyChange() const {
    return m_screen != 0 || m_overlay != 0 || m_multiply != 0 || m_bright != 0 || m_contrast != 0 || m_hue != 0 ||
           m_saturation != 0 || m_lightness != 0 || m_exposure != 1.0 || m_gamma != 1.0;
}

bool CBrightDlg::IsEffective() const { return AnyChange(); }

void CBrightDlg::CreateControls() {
    m_strengthGroup.Create("", DWORD(BS_GROUPBOX) | WS_VISIBLE, DialogUnitsRect(7, 3, 261, 92), this, 0xFFFF);
    m_valueGroup.Create("", DWORD(BS_GROUPBOX) | WS_VISIBLE, DialogUnitsRect(7, 101, 262, 135), this, 0xFFFF);
    // The array order is fixed by the value indexes, while top sets the place in the dialog: row 1
    // at 16 stands above row 0 at 36.
    for (int i = 0; i < kValueCount; ++i) {
        const ValueRow& row = kRows[i];
        m_labels[i].Create("", DWORD(WS_VISIBLE) | SS_RIGHT, DialogUnitsRect(7, row.top + 2, 99, 8), this, row.labelId);
        m_sliders[i].Create(DWORD(WS_VISIBLE) | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
                            DialogUnitsRect(108, row.top, 116, 13), this, row.sliderId);
        m_edits[i].Create(DWORD(WS_VISIBLE) | WS_TABSTOP | WS_BORDER | ES_RIGHT, DialogUnitsRect(235, row.top, 25, 14),
                          this, row.editId);
    }
    const DWORD push = DWORD(BS_PUSHBUTTON) | WS_VISIBLE | WS_TABSTOP;
    const DWORD box = DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP;
    m_grayMaskCheck.Create("", box, DialogUnitsRect(156, 77, 104, 10), this, kGrayMaskId);
    m_ok.Create("", DWORD(BS_DEFPUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(283, 7, 69, 14), this, IDOK);
    m_cancel.Create("", push, DialogUnitsRect(283, 26, 69, 14), this, IDCANCEL);
    m_helpButton.Create("", DWORD(BS_OWNERDRAW) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(341, 49, 11, 12), this,
                        kHelpId);
    m_initialize.Create("", push, DialogUnitsRect(283, 70, 69, 14), this, kInitializeId);
    m_loadButton.Create("", DWORD(BS_OWNERDRAW) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(283, 91, 69, 14), this,
                        kLoadId);
    m_save.Create("", push, DialogUnitsRect(283, 108, 69, 14), this, kSaveId);
    m_previewCheck.Create("", box, DialogUnitsRect(309, 223, 43, 10), this, kPreviewId);
}

BOOL CBrightDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    CreateFolderPath(SettingFolder());
    // Ranges come before positions, since a trackbar keeps its position within the range in force.
    // ResetValues comes after, because a painting slider sends NM_CUSTOMDRAW and OnNotify answers
    // with ReadControls, which would fill the members from positions not yet set.
    for (int i = 0; i < kValueCount; ++i) m_sliders[i].SetRange(kRows[i].minimum, kRows[i].maximum, TRUE);
    ResetValues();
    SetControls();
    m_loadButton.SetCommand(kLoadId, kLoadId);
    m_helpButton.SetType(2);
    m_helpButton.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
    m_helpButton.SetToolTipText(LangText("help.tooltip"));
    m_helpButton.SetBitmap(184, RGB(255, 0, 255));
    SetWindowTextString(this, LangText("filter.brightpack"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_previewCheck, LangText("preview"));
    SetWindowTextString(&m_initialize, LangText("initialize"));
    SetWindowTextString(&m_loadButton, LangText("configload"));
    SetWindowTextString(&m_save, LangText("configsave"));
    SetWindowTextString(&m_grayMaskCheck, LangText("filter.applygraytone"));
    for (int i = 0; i < kValueCount; ++i)
        SetWindowTextString(&m_labels[i], LangText(kRows[i].labelKey) + kRows[i].range);
    // Fills the edit boxes, which SetControls leaves alone, and takes the first m_previewedState
    // for OnOK.
    Refresh();
    MoveToStartPosition();
    return TRUE;
}

// Changes members only; the sliders follow in SetControls. Position 20 and the value 1.0 are one
// setting in two forms and have to be changed together.
void CBrightDlg::ResetValues() {
    COptions* options = COptions::GetInstance(true);
    m_grayMask = options != nullptr && options->blendGrayMaskOn;
    m_exposure = m_gamma = 1.0;
    m_exposurePosition = m_gammaPosition = 20;
    m_screen = m_overlay = m_multiply = m_bright = m_contrast = m_hue = m_saturation = m_lightness = 0;
}

void CBrightDlg::SetControls() {
    // While this is set, ReadControls and OnEditChanged return at once. Without it, a slider
    // painted halfway through the loop would copy the old positions of the others back into the
    // members.
    m_updating = true;
    m_grayMaskCheck.SetCheck(m_grayMask ? BST_CHECKED : BST_UNCHECKED);
    const int positions[kValueCount] = {m_screen, m_overlay,  m_multiply, m_exposurePosition, m_gammaPosition,
                                        m_bright, m_contrast, m_hue,      m_saturation};
    for (int i = 0; i < kValueCount; ++i) m_sliders[i].SetPos(positions[i]);
    m_updating = false;
}

void CBrightDlg::ReadControls() {
    if (m_updating) return;
    m_grayMask = m_grayMaskCheck.GetCheck() == BST_CHECKED;
    m_screen = m_sliders[kScreen].GetPos();
    m_overlay = m_sliders[kOverlay].GetPos();
    m_multiply = m_sliders[kMultiply].GetPos();
    m_exposurePosition = m_sliders[kExposure].GetPos();
    m_exposure = BrightPositionToValue(m_exposurePosition);
    m_gammaPosition = m_sliders[kGamma].GetPos();
    m_gamma = BrightPositionToValue(m_gammaPosition);
    m_bright = m_sliders[kBright].GetPos();
    m_contrast = m_sliders[kContrast].GetPos();
    m_hue = m_sliders[kHue].GetPos();
    m_saturation = m_sliders[kSaturation].GetPos();
    // The two zeros only keep the indexes in line with kRows; exposure and gamma are formatted
    // from their doubles below.
    const int integers[kValueCount] = {m_screen, m_overlay,  m_multiply, 0,           0,
                                       m_bright, m_contrast, m_hue,      m_saturation};
    CWnd* focus = CWnd::GetFocus();
    // A box being typed into keeps what is typed.
    for (int i = 0; i < kValueCount; ++i) {
        if (focus == &m_edits[i]) continue;
        const std::string text = i == kExposure ? FormatString("%1.2f", m_exposure)
                                 : i == kGamma  ? FormatString("%1.2f", m_gamma)
                                                : IntToString(integers[i]);
        // Setting the text raises EN_CHANGE, but OnEditChanged drops it because this box does not
        // have the focus.
        SetWindowTextString(&m_edits[i], text);
    }
}

void CBrightDlg::Refresh() {
    ReadControls();
    // Taken right after ReadControls, so it describes the very positions this preview is made
    // from.
    m_previewedState = ControlState();
    if (m_canvas == nullptr) {
        m_previewCheck.EnableWindow(FALSE);
    } else {
        CWaitCursor wait;
        // Each preview starts again from the source, so effects do not pile up from one refresh to
        // the next.
        m_preview = m_source;
        if (m_screen != 0 || m_overlay != 0 || m_multiply != 0) {
            // Overlay (4), screen (3), multiply (2), the non-zero ones.
            int modes[3], strengths[3], count = 0;
            const int order[3][2] = {{4, m_overlay}, {3, m_screen}, {2, m_multiply}};
            // Packs the blends in use to the front: overlay 0, screen 30 and multiply 50 give
            // modes 3, 2 and strengths 30, 50 with a count of 2. Entries from count on are not set
            // and must not be read.
            for (const auto& step : order)
                if (step[1] != 0) {
                    modes[count] = step[0];
                    strengths[count++] = step[1];
                }
            if (m_grayMask) {
                for (int i = 0; i < count; ++i) m_preview.BlendSelf(modes[i], strengths[i], true);
            } else {
                m_preview.BlendModesChain(count, modes, strengths);
            }
        }
        // Neutral values skip their filter. Each filter works on the result of the one before, so
        // a changed order would change the picture.
        if (m_exposure != 1.0) m_preview.Exposure(float(m_exposure));
        if (m_gamma != 1.0) m_preview.Gamma(float(m_gamma));
        if (m_bright != 0 || m_contrast != 0) m_preview.BrightnessContrast(m_bright, m_contrast);
        if (m_hue != 0 || m_saturation != 0 || m_lightness != 0)
            m_preview.AdjustHsl(m_hue, m_saturation, m_lightness, 0, 0);
        m_canvas->ReplacePhoto(m_preview);
        TickPreviewCheck();
    }
    m_initialize.EnableWindow(AnyChange());
}

void CBrightDlg::OnEditChanged(Value value) {
    if (m_updating || CWnd::GetFocus() != &m_edits[value]) return;
    CSliderCtrl& slider = m_sliders[value];
    if (IsStepped(value)) {
        double typed = GetWindowDouble(&m_edits[value]);
        // A box that reads as 0 counts as the neutral 1.0. Other numbers are limited: 9 becomes
        // 5.0 and 0.05 becomes 0.1.
        typed = typed == 0 ? 1.0 : std::clamp(typed, 0.1, 5.0);
        double& stored = value == kExposure ? m_exposure : m_gamma;
        if (typed == stored) return;
        stored = typed;
        slider.SetPos(BrightValueToPosition(typed));
    } else {
        // Hue 200 becomes 128. If the slider already stands at the limited value, nothing is
        // recalculated.
        const int typed = std::clamp(GetWindowInt(&m_edits[value]), kRows[value].minimum, kRows[value].maximum);
        if (typed == slider.GetPos()) return;
        slider.SetPos(typed);
    }
    Refresh();
}

void CBrightDlg::Initialize() {
    COptions* options = COptions::GetInstance(true);
    m_grayMaskCheck.SetCheck(options != nullptr && options->blendGrayMaskOn ? BST_CHECKED : BST_UNCHECKED);
    // Only the controls are set here; Refresh brings the members along through ReadControls.
    for (int i = 0; i < kValueCount; ++i) m_sliders[i].SetPos(IsStepped(i) ? 20 : 0);
    Refresh();
}

BOOL CBrightDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Handled ahead of the code tests, so the notification code the load button sends does not
    // matter; OnLoad asks which part was pressed.
    if (id == kLoadId) {
        OnLoad();
        return TRUE;
    }
    if (code == EN_CHANGE) {
        for (int i = 0; i < kValueCount; ++i)
            if (id == kRows[i].editId) {
                OnEditChanged(Value(i));
                return TRUE;
            }
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case kGrayMaskId: Refresh(); return TRUE;
        case kPreviewId: OnPreviewToggle(); return TRUE;
        case kInitializeId: Initialize(); return TRUE;
        case kHelpId:
            if (COptions* options = COptions::GetInstance(true)) OpenInBrowserOrTell(options->GetHelpUrl("bright"));
            return TRUE;
        case kSaveId: OnSave(); return TRUE;
        default: break;
        }
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

BOOL CBrightDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && (header->code == NM_CUSTOMDRAW || header->code == NM_RELEASEDCAPTURE)) {
        for (const ValueRow& row : kRows) {
            if (int(wParam) != row.sliderId) continue;
            // A drag repaints the slider again and again, so a paint only updates the numbers and
            // the filters wait for the release. The result 0 is CDRF_DODEFAULT, which lets the
            // trackbar draw itself.
            if (header->code == NM_CUSTOMDRAW) ReadControls();
            else Refresh();
            if (result != nullptr) *result = 0;
            return TRUE;
        }
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}

// The grey mask box takes the last slot, so one comparison of two snapshots covers all inputs of
// the preview.
std::array<int, CBrightDlg::kValueCount + 1> CBrightDlg::ControlState() const {
    std::array<int, kValueCount + 1> state{};
    for (int i = 0; i < kValueCount; ++i) state[size_t(i)] = m_sliders[i].GetPos();
    state[kValueCount] = m_grayMaskCheck.GetCheck();
    return state;
}

void CBrightDlg::OnOK() {
    // Sliders moved by the keyboard were not released: the preview handed over is of the
    // values the caller reads.
    if (ControlState() != m_previewedState) Refresh();
    // Stored only on OK; ResetValues and Initialize take it as their starting state.
    if (COptions* options = COptions::GetInstance(true))
        options->blendGrayMaskOn = m_grayMaskCheck.GetCheck() == BST_CHECKED;
    CFilterDialog::OnOK();
}

bool CBrightDlg::LoadSettingFile(const std::string& path) {
    StringVector keys, values;
    if (!ReadKeyValueFileUnquoted(path, keys, values, 512)) return false;
    // Reset only once the file has been read, so a failed load leaves the dialog as it was, and a
    // key missing from the file does not keep its former setting.
    ResetValues();
    // Unknown keys are skipped, and a repeated key takes its last usable value.
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        const std::string& key = keys[i];
        const std::string& value = values[i];
        if (key == "grayMaskOn") {
            if (value == "on" || value == "off") m_grayMask = value == "on";
        } else if (key == "screen") {
            m_screen = StringToInt(value);
        } else if (key == "overlay") {
            m_overlay = StringToInt(value);
        } else if (key == "multiply") {
            m_multiply = StringToInt(value);
        } else if (key == "exposure") {
            m_exposure = StringToDouble(value.c_str());
        } else if (key == "gamma") {
            m_gamma = StringToDouble(value.c_str());
        } else if (key == "bright") {
            m_bright = StringToInt(value);
        } else if (key == "contrast") {
            m_contrast = StringToInt(value);
        } else if (key == "hue") {
            m_hue = StringToInt(value);
        } else if (key == "saturation") {
            m_saturation = StringToInt(value);
        }
    }
    // A file can hold any number, so each is limited to its slider's range in kRows. Exposure and
    // gamma are limited as values and only then converted: an exposure of 9 becomes 5.0 and
    // position 40.
    m_screen = std::clamp(m_screen, 0, 100);
    m_overlay = std::clamp(m_overlay, 0, 100);
    m_multiply = std::clamp(m_multiply, 0, 100);
    m_exposure = std::clamp(m_exposure, 0.1, 5.0);
    m_exposurePosition = BrightValueToPosition(m_exposure);
    m_gamma = std::clamp(m_gamma, 0.1, 5.0);
    m_gammaPosition = BrightValueToPosition(m_gamma);
    m_bright = std::clamp(m_bright, -100, 100);
    m_contrast = std::clamp(m_contrast, -100, 100);
    m_hue = std::clamp(m_hue, -127, 128);
    m_saturation = std::clamp(m_saturation, -255, 255);
    // Has to come before Refresh, which reads the sliders back and would otherwise replace the
    // loaded values with the old positions.
    SetControls();
    Refresh();
    return true;
}

// Uses the key names that LoadSettingFile looks for, so a new setting has to be added in both. A
// failed write is reported to the user here, which lets OnSave ignore the result.
bool CBrightDlg::SaveSettingFile(const std::string& path) {
    StringVector keys, values;
    AddKeyValueBool(keys, values, "grayMaskOn", m_grayMask);
    AddKeyValueInt(keys, values, "screen", m_screen);
    AddKeyValueInt(keys, values, "overlay", m_overlay);
    AddKeyValueInt(keys, values, "multiply", m_multiply);
    AddKeyValueDouble(keys, values, "exposure", m_exposure);
    AddKeyValueDouble(keys, values, "gamma", m_gamma);
    AddKeyValueInt(keys, values, "bright", m_bright);
    AddKeyValueInt(keys, values, "contrast", m_contrast);
    AddKeyValueInt(keys, values, "hue", m_hue);
    AddKeyValueInt(keys, values, "saturation", m_saturation);
    if (WriteKeyValueFile(path, keys, values)) return true;
    AfxMessageBox(LangText("configsavefail") + "\n" + path, MB_OK | MB_ICONWARNING);
    return false;
}

void CBrightDlg::OnLoad() {
    std::string path;
    const std::string folder = SettingFolder();
    if (m_loadButton.IsDropDownPushed()) {
        std::vector<std::string> names;
        std::error_code error;
        // The error_code forms report failures instead of throwing: a missing folder gives an
        // empty list, and a failing step ends the loop. kindError is separate, so one entry whose
        // type cannot be read does not stop the listing.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            std::error_code kindError;
            const std::string name = it->path().filename().string();
            if (!it->is_directory(kindError) && EndsWith(name, ".brightness")) names.push_back(name);
        }
        CPopupMenu menu;
        if (names.empty()) menu.AppendItem(kMenuBase, "empty", false);
        for (size_t i = 0; i < names.size(); ++i) menu.AppendItem(kMenuBase + 1 + int(i), names[i]);
        const int chosen = menu.TrackAtWindow(&m_loadButton, this, true);
        // Id 101 is names[0]. The bounds leave out the placeholder and any result outside the
        // list, and path then stays empty.
        if (chosen > kMenuBase && chosen <= kMenuBase + int(names.size()))
            path = JoinPath(folder, names[size_t(chosen - kMenuBase - 1)]);
        m_loadButton.ResetState();
    } else {
        CreateFolderPath(folder);
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFilter, this);
        // The structure holds only this pointer, so folder must stay alive and unchanged until
        // DoModal returns.
        dialog.m_ofn.lpstrInitialDir = folder.c_str();
        if (dialog.DoModal() == IDOK) path = dialog.GetPathName();
        m_loadButton.ResetState();
    }
    if (!path.empty()) LoadSettingFile(path);
}

void CBrightDlg::OnSave() {
    const std::string folder = SettingFolder();
    // Repeated here because the folder may have been removed since OnInitDialog, and the proposed
    // path lies in it.
    CreateFolderPath(folder);
    const std::string proposed = JoinPath(folder, "new.brightness");
    CFileDialog dialog(FALSE, nullptr, proposed.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, this);
    if (dialog.DoModal() != IDOK) return;
    // The chosen name may lack the extension, and the menu in OnLoad lists only names that end in
    // .brightness.
    SaveSettingFile(SettingFilePath(dialog.GetPathName()));
}
