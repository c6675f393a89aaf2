/*
 * Drives the pen, pastel and pencil filters from sliders, a direction list and a check box. Input
 * arrives in OnCommand or OnNotify and leads to UpdatePreview, which reads the controls into
 * members, hands RunEffect to PreviewOnUiThread and marks the values as previewed. OnOK reads the
 * controls again and repeats the preview only when the values differ from the marked ones. Since
 * UpdatePreview reads the controls back, each OnInitDialog must fill them before its first call.
 */
#include "lumidrafts/dialogs/pastel_pen_dlg.h"

#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/filter_dialog_rows.h"

#include <tuple>

using filter_rows::Text;

namespace {

constexpr DWORD kSliderStyle = WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS | TBS_BOTH;
constexpr DWORD kValueEditStyle = WS_VISIBLE | WS_BORDER | ES_READONLY;
// The stroke of pen and pastel and the thickness of pastel share this range and starting value.
constexpr int kStrokeMin = 1, kStrokeMax = 12, kStrokeDefault = 5;

}  // namespace

// The rows follow the order in which InitStrokeControls adds the directions: diagonal, horizontal,
// vertical. Any other row, including -1 for no selection, gives the vertical step {0, 1}.
std::pair<int, int> StrokeDirectionOfRow(int row) {
    switch (row) {
    case 0: return {1, 1};
    case 1: return {1, 0};
    default: return {0, 1};
    }
}

// --- what the three share

void CSketchFilterDlg::UpdatePreview() {
    // The controls are read before the canvas is tested, so the value texts follow the sliders
    // even without a canvas.
    ReadSliders();
    ReadChoices();
    if (m_canvas == nullptr) {
        m_previewCheck.EnableWindow(FALSE);
        return;
    }
    PreviewOnUiThread([this](BitmapEx& image) { RunEffect(image); });
    // OnOK compares against this mark, so it must be set with the values the effect was just run
    // with.
    m_previewed.Mark(CurrentValues());
}

// Keys can move a thumb without a new preview. If stroke 5 was previewed and the arrow keys then
// moved it to 7, the values no longer match and the effect runs once more before the dialog
// closes.
void CSketchFilterDlg::OnOK() {
    ReadSliders();
    ReadChoices();
    if (m_canvas != nullptr && !m_previewed.Matches(CurrentValues())) UpdatePreview();
    CFilterDialog::OnOK();
}

BOOL CSketchFilterDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kPreviewCheckId && code == BN_CLICKED) {
        OnPreviewToggle();
        return TRUE;
    }
    // Notification codes are unique only within one kind of control, so the cast makes sure that
    // the sender is a combo box.
    if (code == CBN_SELCHANGE && dynamic_cast<CComboBox*>(GetDlgItem(id)) != nullptr) {
        UpdatePreview();
        return TRUE;
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

BOOL CSketchFilterDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (auto* slider = dynamic_cast<CSliderCtrl*>(GetDlgItem(int(wParam))); slider != nullptr && header != nullptr) {
        // Running the effect waits for the release of the thumb, so a drag does not start it at
        // every position on the way. The focus test below limits the reading on paint to the
        // slider being operated.
        if (header->code == NM_RELEASEDCAPTURE) UpdatePreview();
        // Keys move the thumb without a release: the texts follow, the preview waits.
        else if (header->code == NM_CUSTOMDRAW && CWnd::GetFocus() == slider) ReadSliders();
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}

void CSketchFilterDlg::CreateButtonRow(CSize client) {
    m_previewCheck.Create("", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP, filter_rows::PreviewBox(client), this,
                          kPreviewCheckId);
    CreateOkCancelButtons(this, client, m_ok, m_cancel);
}

void CSketchFilterDlg::SetCommonTexts(const char* captionKey) {
    SetWindowTextString(this, Text(captionKey));
    SetWindowTextString(&m_ok, Text("ok"));
    SetWindowTextString(&m_cancel, Text("cancel"));
    SetWindowTextString(&m_previewCheck, Text("preview"));
}

// --- pen

CPenDlg::CPenDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent) : CPenDlg(canvas, x, y, IDD, parent, 0) {
    SetDialogUnitsSize(209, filter_rows::DialogUnitsHeight(2, 73));
}

// The first row shifts the stroke and direction rows down. The pen passes 0; the pastel passes 1,
// which frees row 0 for its thickness and puts stroke on row 1 and direction on row 2. The dialog
// size is left to the constructor that delegates or derives.
CPenDlg::CPenDlg(CPhotoEditCtrl* canvas, int x, int y, UINT templateId, CWnd* parent, int firstRow)
    : CSketchFilterDlg(canvas, x, y, templateId, parent), m_firstRow(firstRow) {}

void CPenDlg::CreateControls() {
    using namespace filter_rows;
    const CSize size = DialogUnitsToPixels(m_dluSize);
    const int row = m_firstRow;
    m_strokeLabel.Create("", WS_VISIBLE, Label(row), this, kStrokeLabelId);
    m_strokeSlider.Create(kSliderStyle, Control(row, size.cx), this, kStrokeSliderId);
    m_strokeEdit.Create(kValueEditStyle, Value(row, size.cx), this, kStrokeEditId);
    m_directionLabel.Create("", WS_VISIBLE, Label(row + 1), this, kDirectionLabelId);
    // The rectangle holds the dropped list; the box shows its field only.
    CRect list = Control(row + 1, size.cx);
    list.bottom += 100;
    m_directionList.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, list, this, kDirectionListId);
    CreateButtonRow(size);
}

// Shared by the pen and pastel initialisation, so it sets no caption and starts no preview. The
// order of the added strings must stay in step with StrokeDirectionOfRow.
void CPenDlg::InitStrokeControls() {
    m_directionList.AddString(Text("directiondiagonal"));
    m_directionList.AddString(Text("directionhorizontal"));
    m_directionList.AddString(Text("directionvertical"));
    m_directionList.SetCurSel(0);
    m_stroke = kStrokeDefault;
    // The step of row 0, which has just been selected.
    m_dx = m_dy = 1;
    // The range goes in before the position, because a trackbar holds its position within the
    // current range.
    m_strokeSlider.SetRange(kStrokeMin, kStrokeMax);
    m_strokeSlider.SetPos(m_stroke);
    SetWindowTextString(&m_strokeEdit, IntToString(m_stroke));
    SetWindowTextString(&m_strokeLabel, Text("filter.stroke"));
    SetWindowTextString(&m_directionLabel, Text("direction"));
}

BOOL CPenDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    InitStrokeControls();
    SetCommonTexts("filter.pen");
    UpdatePreview();
    MoveToStartPosition();
    return TRUE;
}

void CPenDlg::ReadSliders() {
    m_stroke = m_strokeSlider.GetPos();
    SetWindowTextString(&m_strokeEdit, IntToString(m_stroke));
}

// Both steps are replaced together from the selected row.
void CPenDlg::ReadChoices() { std::tie(m_dx, m_dy) = StrokeDirectionOfRow(m_directionList.GetCurSel()); }

void CPenDlg::RunEffect(BitmapEx& image) const { image.PenStrokes(m_stroke, m_dx, m_dy); }

// --- pastel

CPastelDlg::CPastelDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent) : CPenDlg(canvas, x, y, IDD, parent, 1) {
    SetDialogUnitsSize(222, filter_rows::DialogUnitsHeight(3, 69));
}

void CPastelDlg::CreateControls() {
    using namespace filter_rows;
    const CSize size = DialogUnitsToPixels(m_dluSize);
    m_thicknessLabel.Create("", WS_VISIBLE, Label(0), this, kThicknessLabelId);
    m_thicknessSlider.Create(kSliderStyle, Control(0, size.cx), this, kThicknessSliderId);
    m_thicknessEdit.Create(kValueEditStyle, Value(0, size.cx), this, kThicknessEditId);
    // Comes last because it also creates the preview box and the OK and Cancel buttons, so this
    // class must not create that row again.
    CPenDlg::CreateControls();
}

BOOL CPastelDlg::OnInitDialog() {
    // Goes straight to CFilterDialog and past CPenDlg, whose version would set the pen caption and
    // run a preview before the thickness slider has its range and position.
    CFilterDialog::OnInitDialog();
    InitStrokeControls();
    m_thickness = kStrokeDefault;
    m_thicknessSlider.SetRange(kStrokeMin, kStrokeMax);
    m_thicknessSlider.SetPos(m_thickness);
    SetWindowTextString(&m_thicknessEdit, IntToString(m_thickness));
    SetWindowTextString(&m_thicknessLabel, Text("penthickness"));
    SetCommonTexts("filter.pastel");
    UpdatePreview();
    MoveToStartPosition();
    return TRUE;
}

// Reads its own slider and leaves the stroke to the pen's version; without that call a moved
// stroke slider would not reach RunEffect.
void CPastelDlg::ReadSliders() {
    m_thickness = m_thicknessSlider.GetPos();
    SetWindowTextString(&m_thicknessEdit, IntToString(m_thickness));
    CPenDlg::ReadSliders();
}

void CPastelDlg::RunEffect(BitmapEx& image) const { image.RandomStrokes(m_thickness, m_stroke, m_dx, m_dy); }

// --- pencil

CPencilDlg::CPencilDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CSketchFilterDlg(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(215, filter_rows::DialogUnitsHeight(3, 69));
}

void CPencilDlg::CreateControls() {
    using namespace filter_rows;
    const CSize size = DialogUnitsToPixels(m_dluSize);
    const DWORD centred = DWORD(WS_VISIBLE) | SS_CENTER;
    m_thicknessLabel.Create("", WS_VISIBLE, Label(0), this, kThicknessLabelId);
    m_thicknessSlider.Create(kSliderStyle, Control(0, size.cx), this, kThicknessSliderId);
    // The values are shown as centred static text between the left and right edges of the value
    // column, where pen and pastel use read-only edits.
    m_thicknessText.Create("", centred, TextBand(0, Value(0, size.cx).left, Value(0, size.cx).right), this,
                           kThicknessTextId);
    m_deepenLabel.Create("", WS_VISIBLE, Label(1), this, kDeepenLabelId);
    m_deepenSlider.Create(kSliderStyle, Control(1, size.cx), this, kDeepenSliderId);
    m_deepenText.Create("", centred, TextBand(1, Value(1, size.cx).left, Value(1, size.cx).right), this, kDeepenTextId);
    m_colourCheck.Create("", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP, Band(2, kGap, size.cx - kGap), this,
                         kColourCheckId);
    CreateButtonRow(size);
}

BOOL CPencilDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    m_applyColour = false;
    m_thickness = 3;
    m_deepen = 4;
    // ReadSliders does not touch the edge size, so RunEffect receives this 2 whatever the sliders
    // show.
    m_edgeSize = 2;
    // The starting values lie inside the ranges, 3 in 2 to 8 and 4 in 1 to 5, so UpdatePreview
    // reads the same numbers back.
    m_thicknessSlider.SetRange(2, 8);
    m_thicknessSlider.SetPos(m_thickness);
    m_deepenSlider.SetRange(1, 5);
    m_deepenSlider.SetPos(m_deepen);
    m_colourCheck.SetCheck(BST_UNCHECKED);
    SetWindowTextString(&m_thicknessLabel, Text("penthickness"));
    SetWindowTextString(&m_deepenLabel, Text("filter.deepen"));
    SetWindowTextString(&m_colourCheck, Text("color.apply"));
    SetCommonTexts("filter.pencil");
    UpdatePreview();
    MoveToStartPosition();
    return TRUE;
}

BOOL CPencilDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kColourCheckId && HIWORD(wParam) == BN_CLICKED) {
        // An auto check box has already switched when BN_CLICKED arrives, so this reads the new
        // state. ReadSliders does not read the box, so the member must be set before the preview
        // runs.
        m_applyColour = m_colourCheck.GetCheck() == BST_CHECKED;
        UpdatePreview();
        return TRUE;
    }
    return CSketchFilterDlg::OnCommand(wParam, lParam);
}

// Runs on slider paints as well as before a preview, so it only copies positions and refreshes the
// two texts.
void CPencilDlg::ReadSliders() {
    m_thickness = m_thicknessSlider.GetPos();
    SetWindowTextString(&m_thicknessText, IntToString(m_thickness));
    m_deepen = m_deepenSlider.GetPos();
    SetWindowTextString(&m_deepenText, IntToString(m_deepen));
}

void CPencilDlg::RunEffect(BitmapEx& image) const { image.Pencil(m_applyColour, m_thickness, m_deepen, m_edgeSize); }
