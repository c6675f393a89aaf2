/*
 * Previews a window-pane effect on the canvas while the user edits rows, columns, gap, corner
 * radius, colour and style. The constructor takes the photo and the stored settings; each change
 * updates a member and its setting, then ShowEffect renders again from the kept photo.
 * Notifications are acted on only after OnInitDialog has filled the controls. When the window is
 * destroyed, the canvas gets its first photo back and m_source takes over the displayed result.
 */
#include "lumidrafts/dialogs/window_panes_dlg.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/effects/window_panes.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>

CWindowDlg::CWindowDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CDialog(IDD, parent), m_x(x), m_y(y), m_canvas(canvas) {
    SetDialogUnitsSize(191, 103);
    // The photo as it was on opening. Every rendering starts from it, and OnDestroy hands it back
    // to the canvas.
    if (m_canvas != nullptr) m_source = m_canvas->GetPhoto();
    const COptions* options = COptions::GetInstance(true);
    // Stored settings may lie outside the present limits, so each number is pulled into its range
    // before the controls or the effect use it.
    m_rows = std::clamp(options->filterWindowRow, kMinRows, kMaxRows);
    m_columns = std::clamp(options->filterWindowColumn, kMinColumns, kMaxColumns);
    m_gap = std::clamp(options->filterWindowGap, kMinGap, kMaxGap);
    m_radius = std::clamp(options->filterWindowRadius, kMinRadius, kMaxRadius);
    m_color = options->filterWindowColor;
    // The style is a zero-based index, so the last valid one is kStyleCount - 1.
    m_style = std::clamp(options->filterWindowType, 0, kStyleCount - 1);
}

void CWindowDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(191, 103));
    const int gap = 10, rowHeight = 24, pitch = 28;
    const int labelRight = 108, editLeft = 110, editRight = 162;
    const DWORD shown = WS_VISIBLE;
    // The table holds references, so the loop creates the dialog's own member controls.
    struct Row {
        CStatic& label;
        int labelId;
        CEdit& edit;
        int editId;
        CSpinButtonCtrl& spin;
        int spinId;
    } rows[] = {
        {m_rowsLabel, kRowsLabelId, m_rowsEdit, kRowsId, m_rowsSpin, kRowsSpinId},
        {m_columnsLabel, kColumnsLabelId, m_columnsEdit, kColumnsId, m_columnsSpin, kColumnsSpinId},
        {m_gapLabel, kGapLabelId, m_gapEdit, kGapId, m_gapSpin, kGapSpinId},
        {m_radiusLabel, kRadiusLabelId, m_radiusEdit, kRadiusId, m_radiusSpin, kRadiusSpinId},
    };
    int y = 8;
    for (Row& row : rows) {
        row.label.Create("", shown | SS_LEFT, CRect(gap, y + 4, labelRight, y + rowHeight), this, row.labelId);
        row.edit.Create(shown | WS_TABSTOP | ES_NUMBER | ES_RIGHT, CRect(editLeft, y, editRight, y + rowHeight), this,
                        row.editId);
        // The buddy is attached in the initialisation, once the box has its number.
        row.spin.Create(shown | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS,
                        CRect(editRight, y, editRight + 18, y + rowHeight), this, row.spinId);
        // The four rows start at 8, 36, 64 and 92 pixels.
        y += pitch;
    }
    // The spins are created beyond the boxes, up to 180, but with UDS_ALIGNRIGHT attaching the
    // buddy narrows the box and fits the arrows into its former width. The left column then ends
    // at 162, and this one can start at 170.
    const int right = size.cx - gap, left = editRight + 8;
    m_styleLabel.Create("", shown | SS_LEFT, CRect(left, 8 + 4, right, 8 + rowHeight), this, kStyleLabelId);
    m_styleCombo.Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST,
                        CRect(left, 8 + pitch - 2, right, 8 + pitch + rowHeight + 2), this, kStyleId);
    m_colorButton.Create("", shown | WS_TABSTOP, CRect(left, 8 + 2 * pitch, right, 8 + 2 * pitch + rowHeight), this,
                         kColourId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CWindowDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    struct Number {
        CEdit& edit;
        CSpinButtonCtrl& spin;
        int value, lower, upper;
    } numbers[] = {
        {m_rowsEdit, m_rowsSpin, m_rows, kMinRows, kMaxRows},
        {m_columnsEdit, m_columnsSpin, m_columns, kMinColumns, kMaxColumns},
        {m_gapEdit, m_gapSpin, m_gap, kMinGap, kMaxGap},
        {m_radiusEdit, m_radiusSpin, m_radius, kMinRadius, kMaxRadius},
    };
    for (Number& n : numbers) {
        SetWindowInt(&n.edit, n.value);
        n.spin.SetBuddy(&n.edit);
        // The range goes in before the position, because an up-down control limits a new position
        // to the range it has at that moment.
        n.spin.SetRange32(n.lower, n.upper);
        n.spin.SetPos32(n.value);
    }
    m_colorButton.SetColour(m_color);
    const std::string type = LangText("type");
    // The captions count from 1 and the list index from 0, so the entry ending in 1 is style 0.
    for (int i = 1; i <= kStyleCount; ++i) m_styleCombo.AddString(type + " " + std::to_string(i));
    m_styleCombo.SetCurSel(m_style);

    const std::string pixel = " (" + LangText("pixel") + ")";
    SetWindowTextString(this, LangText("filter.window"));
    SetWindowTextString(&m_rowsLabel, LangText("row"));
    SetWindowTextString(&m_columnsLabel, LangText("column"));
    SetWindowTextString(&m_gapLabel, LangText("interval") + pixel);
    SetWindowTextString(&m_radiusLabel, LangText("round") + pixel);
    SetWindowTextString(&m_styleLabel, type);
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    // Filling the number boxes above already sent EN_CHANGE. With the flag still false, OnCommand
    // did not treat those as edits, which would have rendered the effect once for each box.
    m_initialised = true;

    // The first rendering is asked for directly, since the notifications during setup caused none.
    ShowEffect();
    MoveWindowInsideMonitor(this, m_x, m_y);
    return TRUE;
}

Gdiplus::ARGB CWindowDlg::GetColorArgb() const { return ColorRefToArgb(m_color, 255); }

// Renders all current values onto a fresh copy of m_source, so that panes from an earlier setting
// never show through the new ones. Without a canvas it does nothing.
void CWindowDlg::ShowEffect() {
    if (m_canvas == nullptr) return;
    CWaitCursor wait;
    WindowPanesParams params;
    params.columns = m_columns;
    params.rows = m_rows;
    params.gap = m_gap;
    params.radius = m_radius;
    params.colour = GetColorArgb();
    params.style = m_style;
    BitmapEx shown(m_source);
    // Too small a photo for the panes refuses the effect; it is then shown as it is.
    shown.WindowPanes(params);
    m_canvas->ReplacePhoto(shown);
}

// Finds the edited box in a table that ties its id to the member, the limits and the setting, so a
// further number needs just one more row here. An id that is not in the table changes nothing.
void CWindowDlg::OnNumberChanged(int id) {
    struct Number {
        int id;
        int* value;
        int lower, upper;
        int* setting;
    };
    // The settings are written at each change, and the constructor reads them when the dialog is
    // next opened.
    COptions* options = COptions::GetInstance(true);
    const Number numbers[] = {
        {kRowsId, &m_rows, kMinRows, kMaxRows, &options->filterWindowRow},
        {kColumnsId, &m_columns, kMinColumns, kMaxColumns, &options->filterWindowColumn},
        {kGapId, &m_gap, kMinGap, kMaxGap, &options->filterWindowGap},
        {kRadiusId, &m_radius, kMinRadius, kMaxRadius, &options->filterWindowRadius},
    };
    for (const Number& n : numbers) {
        if (n.id != id) continue;
        // The box keeps what was typed; the value and the setting hold it within the range.
        *n.value = std::clamp(GetWindowInt(GetDlgItem(id)), n.lower, n.upper);
        *n.setting = *n.value;
        ShowEffect();
        return;
    }
}

BOOL CWindowDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Until setup is finished, everything goes straight to the base class.
    if (m_initialised) {
        if (code == EN_CHANGE && (id == kRowsId || id == kColumnsId || id == kGapId || id == kRadiusId)) {
            OnNumberChanged(id);
            return TRUE;
        }
        if (code == CBN_SELCHANGE && id == kStyleId) {
            // An index of -1 means no selection; the style then stays as it was, and the message
            // still counts as handled.
            if (const int selected = m_styleCombo.GetCurSel(); selected != -1) {
                m_style = selected;
                COptions::GetInstance(true)->filterWindowType = m_style;
                ShowEffect();
            }
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CWindowDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The colour button reports a finished choice with its control id in lParam.
    if (message == CPN_SELENDOK && int(lParam) == kColourId) {
        const COLORREF colour = m_colorButton.GetColour();
        // Picking the same colour again skips the rendering, which would give the same picture.
        if (colour != m_color) {
            m_color = colour;
            COptions::GetInstance(true)->filterWindowColor = m_color;
            ShowEffect();
        }
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

// Swaps the two pictures. The displayed one has to be read before ReplacePhoto puts the first
// photo back, and m_source may be overwritten only after it has been handed to the canvas.
// Afterwards m_source holds the photo with the last effect shown.
void CWindowDlg::OnDestroy() {
    CDialog::OnDestroy();
    if (m_canvas == nullptr) return;
    // The canvas shows the unchanged photo again; the source keeps what it displayed.
    BitmapEx shown(m_canvas->GetPhoto());
    m_canvas->ReplacePhoto(m_source);
    m_source.TakeFrom(shown);
}
