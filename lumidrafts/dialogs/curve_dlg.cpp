/*
 * Edits tone curves for RGB, saturation and luminance in three stacked controls, of which the tabs
 * show one at a time. m_mode and m_current name the shown control and change together; undo, redo,
 * reset and single-curve files act on it. A changed curve reports to OnAction, and Refresh then
 * rebuilds the preview from the untouched m_source with all three controls, whichever tab is open.
 * Undo, redo, reset and loading end in Refresh too. A ".curves" file carries all three sections,
 * other extensions just the current control's settings.
 */
#include "lumidrafts/dialogs/curve_dlg.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/file_util.h"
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

#include <gtk/gtk.h>

#include <cstdio>

namespace {

// The name is what SelectTabByName looks for; the title key is looked up in the language texts.
struct ModeTab {
    const char* name;
    const char* titleKey;
};
// The position in this table is the mode: OnInitDialog picks the tab by kTabs[m_mode], and
// OnAction takes the selected tab's index as the new mode. The filter tables below are indexed the
// same way.
const ModeTab kTabs[3] = {
    {"rgb", "curves.rgbinshort"}, {"sat", "curves.saturationinshort"}, {"lum", "curves.luminanceinshort"}};

// Each filter is a list of text and pattern pairs split by single bars and ended by a double bar.
const char* const kSaveFilters[3] = {
    "Curves (*.curves)|*.curves|RGB Curves (*.rgbcurves)|*.rgbcurves||",
    "Curves (*.curves)|*.curves|Saturation Curve (*.satcurve)|*.satcurve||",
    "Curves (*.curves)|*.curves|Luminance Curve (*.lumcurve)|*.lumcurve||",
};
const char* const kOpenFilters[3] = {
    "Curves(*.curves)|*.curves|RGB Curves (*.rgbcurves)|*.rgbcurves||",
    "Curves(*.curves)|*.curves|Saturation Curve (*.satcurve)|*.satcurve||",
    "Curves(*.curves)|*.curves|Luminance Curve (*.lumcurve)|*.lumcurve||",
};

// Preset 0 gets menu command 100, preset 9 gets 109. OnLoad takes any result below 100 as no
// choice.
constexpr int kPresetCommandBase = 100;

}  // namespace

// The user's own curves, kept apart from the presets, which lie below the program folder.
// OnInitDialog creates this folder.
std::string GetCurveFolder() { return JoinPath(GetAppDataFolder(), "curve"); }

std::string GetCurvePresetFolder() { return JoinPath(JoinPath(GetModuleFolder(), "curve"), "preset"); }

// An empty row is a menu separator and takes no preset number. The order of the other rows decides
// which file each one opens, so inserting or moving a row shifts the files of those after it. In
// the RGB list nine presets come before the first separator, so the row after it is preset 9 and
// opens "10.rgbcurves".
const std::vector<std::string>& CurvePresetRows(int mode) {
    static const std::vector<std::string> rgb = {
        "밝게",
        "밝게+",
        "밝게++",
        "밝은곳밝게",
        "밝은곳밝게+",
        "밝은곳밝게++",
        "어두운곳밝게",
        "어두운곳밝게+",
        "어두운곳밝게++",
        "",
        "어둡게",
        "어둡게+",
        "어둡게++",
        "밝은곳어둡게",
        "밝은곳어둡게+",
        "밝은곳어둡게++",
        "어두운곳어둡게",
        "어두운곳어둡게+",
        "어두운곳어둡게++",
        "",
        "밝은곳밝게 어두운곳어둡게",
        "밝은곳밝게 어두운곳어둡게+",
        "밝은곳밝게 어두운곳어둡게++",
        "",
        "따듯한느낌",
        "음영반전",
    };
    static const std::vector<std::string> saturation = {
        "채도높이기",
        "채도높이기+",
        "채도높이기++",
        "채도높은곳높이기",
        "채도높은곳높이기+",
        "채도높은곳높이기++",
        "채도낮은곳높이기",
        "채도낮은곳높이기+",
        "채도낮은곳높이기++",
        "",
        "채도낮추기",
        "채도낮추기+",
        "채도낮추기++",
        "채도높은곳낮추기",
        "채도높은곳낮추기+",
        "채도높은곳낮추기++",
        "채도낮은곳낮추기",
        "채도낮은곳낮추기+",
        "채도낮은곳낮추기++",
        "",
        "채도높은곳높이고 낮은곳낮추기",
        "채도높은곳높이고 낮은곳낮추기+",
        "채도높은곳높이고 낮은곳낮추기++",
    };
    // Takes the first 23 of the 26 RGB rows, leaving out the last separator and the two rows after
    // it. Adding or removing RGB rows before that point changes this list too, and rgb must be
    // defined first.
    static const std::vector<std::string> luminance(rgb.begin(), rgb.begin() + 23);
    return mode == 1 ? saturation : mode == 2 ? luminance : rgb;
}

// The number counts from 0 and the files from 1: mode 2 with number 4 gives "05.lumcurve". A mode
// outside 0 to 2 is treated as RGB.
std::string CurvePresetFileName(int mode, int number) {
    static const char* const kinds[3] = {"rgbcurves", "satcurve", "lumcurve"};
    return FormatString("%02d.%s", number + 1, kinds[mode < 0 || mode > 2 ? 0 : mode]);
}

// Gives 1 for undo, 2 for redo and 0 for a key that is not ours. Ctrl+Z is 1; Ctrl+Shift+Z and
// Ctrl+Y are 2. Alt rules a key out because AltGr arrives as Ctrl and Alt together on many
// keyboards.
int CurveKeyCommand(UINT key, bool ctrl, bool shift, bool alt) {
    if (!ctrl || alt) return 0;
    if (key == 'Z') return shift ? 2 : 1;
    if (key == 'Y' && !shift) return 2;
    return 0;
}

// The starting control is found from the corrected m_mode, not from the argument, so m_mode has to
// be initialised before m_current.
CCurveDlg::CCurveDlg(int mode, CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CFilterDialog(canvas, x, y, IDD, parent), m_mode(mode < 0 || mode > 2 ? 0 : mode), m_current(ControlOf(m_mode)) {
    SetDialogUnitsSize(218, 179);
}

// Gives a pointer to a member of this dialog, so there is nothing to free and it is valid as long
// as the dialog is.
CCurveCtrl* CCurveDlg::ControlOf(int mode) {
    return mode == kModeSaturation ? &m_saturationCurve : mode == kModeLuminance ? &m_luminanceCurve : &m_rgbCurve;
}

std::string CCurveDlg::FileKind() const {
    return m_mode == kModeSaturation ? "satcurve" : m_mode == kModeLuminance ? "lumcurve" : "rgbcurves";
}

void CCurveDlg::CreateControls() {
    const DWORD push = DWORD(BS_PUSHBUTTON) | WS_VISIBLE | WS_TABSTOP;
    const DWORD box = DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP;
    m_ok.Create("", DWORD(BS_DEFPUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(149, 7, 62, 14), this, IDOK);
    m_cancel.Create("", push, DialogUnitsRect(149, 24, 62, 14), this, IDCANCEL);
    m_helpButton.Create("", DWORD(BS_OWNERDRAW) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(199, 44, 11, 12), this,
                        kHelpId);
    m_initialize.Create("", push, DialogUnitsRect(149, 65, 62, 14), this, kInitializeId);
    m_undo.Create("<", push, DialogUnitsRect(149, 83, 28, 14), this, kUndoId);
    m_redo.Create(">", push, DialogUnitsRect(183, 83, 28, 14), this, kRedoId);
    m_loadButton.Create("", DWORD(BS_OWNERDRAW) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(149, 109, 62, 14), this,
                        kLoadId);
    m_save.Create("", push, DialogUnitsRect(149, 127, 62, 14), this, kSaveId);
    m_redCheck.Create("", box, DialogUnitsRect(14, 162, 44, 10), this, kRedId);
    m_greenCheck.Create("", box, DialogUnitsRect(60, 162, 44, 10), this, kGreenId);
    m_blueCheck.Create("", box, DialogUnitsRect(106, 162, 44, 10), this, kBlueId);
    m_previewCheck.Create("", box, DialogUnitsRect(158, 162, 56, 10), this, kPreviewCheckId);
    // The gradient bars below share this rectangle's edges: the horizontal one its left and width
    // (14, 126), the vertical one its top and height (22, 122). Moving the curves means moving the
    // bars with them.
    const CRect curveRect = DialogUnitsRect(14, 22, 126, 122);
    m_rgbCurve.Create("tavix.CurveCtrl", "", WS_CHILD | WS_VISIBLE, curveRect, this, kRgbCurveId);
    // The other two stand on the RGB control's rectangle; one of the three shows at a time.
    m_saturationCurve.Create("tavix.CurveCtrl", "", WS_CHILD, curveRect, this, kSaturationCurveId);
    m_luminanceCurve.Create("tavix.CurveCtrl", "", WS_CHILD, curveRect, this, kLuminanceCurveId);
    m_horizontalGradient.Create(CGradientCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, DialogUnitsRect(14, 146, 126, 6),
                                this, kHorizontalGradientId);
    m_verticalGradient.Create(CGradientCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, DialogUnitsRect(7, 22, 6, 122),
                              this, kVerticalGradientId);
    m_tabs.Create("tavix.FlatTabCtrl", "", WS_CHILD | WS_VISIBLE, DialogUnitsRect(14, 7, 124, 13), this, kTabsId);
}

BOOL CCurveDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    // Made at opening, so that the file dialogs of OnSave and OnLoad have an existing folder to
    // start in.
    CreateFolderPath(GetCurveFolder());
    m_tabs.m_actionListener = this;
    // All three report here, since a change in any of them must reach Refresh through OnAction.
    m_rgbCurve.m_actionListener = m_saturationCurve.m_actionListener = m_luminanceCurve.m_actionListener = this;
    for (const ModeTab& tab : kTabs) m_tabs.AddTab(tab.name, nullptr, nullptr, LangText(tab.titleKey), "");
    m_tabs.SelectTabByName(kTabs[m_mode].name);
    m_horizontalGradient.SetVertical(false);
    m_verticalGradient.SetVertical(true);
    m_redCheck.SetCheck(BST_CHECKED);
    m_greenCheck.SetCheck(BST_CHECKED);
    m_blueCheck.SetCheck(BST_CHECKED);
    // Channels 0, 1 and 2 are red, green and blue; Refresh reads the tables and OnCommand maps the
    // check boxes in the same order.
    m_rgbCurve.SetChannelCount(3);
    m_rgbCurve.SetChannelColor(0, 0x40FF0000);
    m_rgbCurve.SetChannelColor(1, 0x4000FF00);
    m_rgbCurve.SetChannelColor(2, 0x400000FF);
    ShowMode();
    m_loadButton.SetCommand(kLoadId, kLoadId);
    m_helpButton.SetType(2);
    m_helpButton.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
    m_helpButton.SetToolTipText(LangText("help.tooltip"));
    m_helpButton.SetBitmap(184, RGB(255, 0, 255));
    SetWindowTextString(this, LangText("curves.title"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_initialize, LangText("initialize"));
    SetWindowTextString(&m_previewCheck, LangText("preview"));
    SetWindowTextString(&m_loadButton, LangText("curves.load"));
    SetWindowTextString(&m_save, LangText("curves.save"));
    SetWindowTextString(&m_redCheck, LangText("color.red"));
    SetWindowTextString(&m_greenCheck, LangText("color.green"));
    SetWindowTextString(&m_blueCheck, LangText("color.blue"));
    UpdateButtons();
    MoveToStartPosition();
    return TRUE;
}

// Looks at the current control alone, so it has to run after a change of tab as well as after a
// change of the curve.
void CCurveDlg::UpdateButtons() {
    m_initialize.EnableWindow(m_current->IsModified());
    m_undo.EnableWindow(m_current->CanUndo());
    m_redo.EnableWindow(m_current->CanRedo());
}

// Shows the control of m_mode and hides the others; the channel boxes belong to the RGB curves and
// go with them. It does not touch m_current, which the caller sets.
void CCurveDlg::ShowMode() {
    m_rgbCurve.ShowWindow(m_mode == kModeRgb ? SW_SHOW : SW_HIDE);
    m_saturationCurve.ShowWindow(m_mode == kModeSaturation ? SW_SHOW : SW_HIDE);
    m_luminanceCurve.ShowWindow(m_mode == kModeLuminance ? SW_SHOW : SW_HIDE);
    for (CButton* box : {&m_redCheck, &m_greenCheck, &m_blueCheck})
        box->ShowWindow(m_mode == kModeRgb ? SW_SHOW : SW_HIDE);
    CGradientCtrl* bars[2] = {&m_horizontalGradient, &m_verticalGradient};
    for (int i = 0; i < 2; ++i) {
        // The vertical bar gets the same two end colours as the horizontal one, in swapped order.
        const bool reversed = i == 1;
        CGradientCtrl& bar = *bars[i];
        if (m_mode == kModeRgb) {
            bar.SetMode(0);
            if (reversed) bar.SetColors(255, 255, 255, 0, 0, 0);
            else bar.SetColors(0, 0, 0, 255, 255, 255);
        } else if (m_mode == kModeSaturation) {
            bar.SetMode(1);
            if (reversed) bar.SetColors(100, 255, 128, 100, 0, 128);
            else bar.SetColors(100, 0, 128, 100, 255, 128);
        } else {
            bar.SetMode(1);
            if (reversed) bar.SetColors(0, 0, 255, 0, 0, 0);
            else bar.SetColors(0, 0, 0, 0, 0, 255);
        }
    }
}

void CCurveDlg::Refresh() {
    if (m_canvas != nullptr) {
        CWaitCursor wait;
        // Each preview starts again from the source. Applying the tables to the last preview would
        // add up: a curve taking 100 to 120 would next be applied to 120.
        m_preview = m_source;
        // An unmodified control is skipped, which saves a pass over the photo.
        if (m_rgbCurve.IsModified()) {
            uint8_t red[256], green[256], blue[256];
            m_rgbCurve.GetChannelTable(red, 0);
            m_rgbCurve.GetChannelTable(green, 1);
            m_rgbCurve.GetChannelTable(blue, 2);
            m_preview.ApplyChannelTables(red, green, blue);
        }
        const bool saturation = m_saturationCurve.IsModified(), luminance = m_luminanceCurve.IsModified();
        if (saturation || luminance) {
            uint8_t saturationTable[256], luminanceTable[256];
            if (saturation) m_saturationCurve.GetChannelTable(saturationTable, 0);
            if (luminance) m_luminanceCurve.GetChannelTable(luminanceTable, 0);
            // Saturation and luminance go in one pass, and a null table stands for a part without
            // a curve. This comes after the RGB tables, so it works on the colours they produced.
            m_preview.ApplyHslTables(nullptr, saturation ? saturationTable : nullptr,
                                     luminance ? luminanceTable : nullptr);
        }
        m_canvas->ReplacePhoto(m_preview);
        // The canvas now shows the preview, so the check box has to say so even if it was cleared
        // before.
        TickPreviewCheck();
    }
    // Outside the canvas test, so the buttons follow the curves even without a photo.
    UpdateButtons();
}

void CCurveDlg::OnAction(CWnd* source, const std::string& event, const std::string&) {
    if (source == &m_tabs) {
        const int index = m_tabs.GetSelectedIndex();
        // Selecting the tab that is already open ends here, as does an index that is no mode.
        if (index < 0 || index > 2 || index == m_mode) return;
        m_mode = index;
        // Must come before UpdateButtons, which asks m_current. No Refresh is needed: another tab
        // shows a different curve but changes none.
        m_current = ControlOf(m_mode);
        UpdateButtons();
        ShowMode();
        return;
    }
    if ((source == &m_rgbCurve || source == &m_saturationCurve || source == &m_luminanceCurve) && event == "change")
        Refresh();
}

void CCurveDlg::Undo() {
    // The disabled button does not cover the keyboard: Ctrl+Z arrives here through
    // PreTranslateMessage even when there is nothing to undo.
    if (!m_current->CanUndo()) return;
    m_current->Undo();
    Refresh();
}

void CCurveDlg::Redo() {
    if (!m_current->CanRedo()) return;
    m_current->Redo();
    Refresh();
}

BOOL CCurveDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Handled before the test for BN_CLICKED, so the load button's command is accepted with any
    // notification code.
    if (id == kLoadId) {
        OnLoad();
        return TRUE;
    }
    if (code != BN_CLICKED) return CFilterDialog::OnCommand(wParam, lParam);
    switch (id) {
    case kRedId:
    case kGreenId:
    case kBlueId: {
        // A hidden channel keeps its curve and still applies.
        const int channel = id - kRedId;
        // The channel is the distance from kRedId, so the three ids must stay consecutive in the
        // order red, green, blue. No Refresh follows, because hiding a channel does not change the
        // result.
        if (static_cast<CButton*>(GetDlgItem(id))->GetCheck() == BST_CHECKED) m_rgbCurve.ActivateChannel(channel);
        else m_rgbCurve.DeactivateChannel(channel);
        return TRUE;
    }
    case kInitializeId:
        if (m_current->IsModified()) {
            // Resets the curve of the open tab; the other two keep theirs and still apply in the
            // Refresh below.
            m_current->Reset(false);
            if (m_mode == kModeRgb)
                for (CButton* box : {&m_redCheck, &m_greenCheck, &m_blueCheck}) box->SetCheck(BST_CHECKED);
            Refresh();
        }
        return TRUE;
    case kUndoId: Undo(); return TRUE;
    case kRedoId: Redo(); return TRUE;
    case kPreviewCheckId: OnPreviewToggle(); return TRUE;
    case kHelpId:
        // The help page depends on the open tab, as FileKind follows m_mode.
        if (COptions* options = COptions::GetInstance(true)) OpenInBrowserOrTell(options->GetHelpUrl(FileKind()));
        return TRUE;
    case kSaveId: OnSave(); return TRUE;
    default: break;
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

// Sees keys before the control with the focus does. Undo and redo keys are used up even when there
// is no step to take, so they do not reach that control; other keys go on to the base class.
BOOL CCurveDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        const int command =
            CurveKeyCommand(UINT(msg->wParam), IsKeyHeld(VK_CONTROL), IsKeyHeld(VK_SHIFT), IsKeyHeld(VK_MENU));
        if (command == 1) Undo();
        if (command == 2) Redo();
        if (command != 0) return TRUE;
    }
    return CFilterDialog::PreTranslateMessage(msg);
}

// The section names must match those LoadCurves asks for. Each settings text has to end in a line
// break, or the next header would not start its own line.
std::string CCurveDlg::AllCurvesText() const {
    return "[rgb]\n" + m_rgbCurve.GetSettingsText() + "[sat]\n" + m_saturationCurve.GetSettingsText() + "[lum]\n" +
           m_luminanceCurve.GetSettingsText();
}

// The extension decides what is written, in upper or lower case. "warm" becomes "warm.curves" with
// all three sections, while "warm.satcurve" gets the settings of the open tab's control.
bool CCurveDlg::SaveCurves(std::string path) {
    std::string extension = ToLower(GetFileExt(path));
    if (extension.empty()) {
        extension = "curves";
        path += ".curves";
    }
    bool written;
    if (extension == "curves") {
        // All or nothing: the text goes to a file beside the target that then replaces it.
        written = WriteFileReplacing(path, AllCurvesText());
    } else {
        written = m_current->SaveSettings(path);
    }
    if (!written) AfxMessageBox(LangText("curves.savefail") + "\n" + path, MB_OK | MB_ICONWARNING);
    return written;
}

// An empty path gives false without a message; OnLoad relies on this after a cancelled dialog or
// menu. The result is true when at least one section was loaded.
bool CCurveDlg::LoadCurves(const std::string& path) {
    if (path.empty()) return false;
    if (ToLower(GetFileExt(path)) == "curves") {
        // Each section on its own: a bad one leaves its control as it was.
        const bool rgb = m_rgbCurve.LoadSettings(path, "rgb");
        // Each result is stored before they are combined. Joining the calls directly with || would
        // stop at the first success and leave the remaining sections unread.
        const bool saturation = m_saturationCurve.LoadSettings(path, "sat");
        const bool luminance = m_luminanceCurve.LoadSettings(path, "lum");
        Refresh();
        return rgb || saturation || luminance;
    }
    // A single-curve file goes into the open tab's control, whatever its extension says, and with
    // no section name. On failure the preview is left alone.
    if (!m_current->LoadSettings(path, "")) return false;
    Refresh();
    return true;
}

void CCurveDlg::OnSave() {
    const std::string proposed = JoinPath(GetCurveFolder(), "new.curves");
    CFileDialog dialog(FALSE, nullptr, proposed.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kSaveFilters[m_mode],
                       this);
    if (dialog.DoModal() != IDOK) return;
    SaveCurves(dialog.GetPathName());
}

void CCurveDlg::OnLoad() {
    std::string path;
    // The drop-down part of the button offers the presets, the rest of it opens a file dialog.
    // Both just fill in the path, which stays empty if nothing is chosen.
    if (m_loadButton.IsDropDownPushed()) {
        CLangs* langs = CLangs::GetInstance(true);
        // The preset rows are Korean texts, so the menu appears in that language alone; otherwise
        // the path stays empty and nothing is loaded.
        if (langs != nullptr && langs->IsKorean()) {
            CPopupMenu menu;
            const std::vector<std::string>& rows = CurvePresetRows(m_mode);
            int number = 0;
            for (const std::string& row : rows) {
                // The number moves on for real items alone, in step with the file numbering:
                // command 109 becomes preset 9 and opens "10.rgbcurves" in RGB mode.
                if (row.empty()) menu.AppendSeparator();
                else menu.AppendItem(kPresetCommandBase + number++, row);
            }
            const int chosen = menu.TrackAtWindow(&m_loadButton, this, true);
            if (chosen >= kPresetCommandBase)
                path = JoinPath(GetCurvePresetFolder(), CurvePresetFileName(m_mode, chosen - kPresetCommandBase));
        }
        m_loadButton.ResetState();
    } else {
        const std::string folder = GetCurveFolder();
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kOpenFilters[m_mode], this);
        // The dialog structure holds a bare pointer into folder, so that string must live until
        // DoModal returns.
        dialog.m_ofn.lpstrInitialDir = folder.c_str();
        if (dialog.DoModal() == IDOK) path = dialog.GetPathName();
        m_loadButton.ResetState();
    }
    LoadCurves(path);
}
