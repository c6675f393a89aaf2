/*
 * Lets the user set a frame line's colour, width, margin, radius, style and opacity and see it on
 * the canvas photo. The constructor loads the values from the settings and copies the photo, and
 * OnInitDialog fills the controls. After that each handler writes a changed value to both its
 * member and the settings, then calls UpdatePreview. UpdatePreview draws on a copy of m_image, so
 * m_image must stay unmarked until OnDestroy passes it to RestoreCanvasPhoto.
 */
#include "lumidrafts/dialogs/frame_line_dlg.h"

#include "lumidrafts/canvas/line_styles.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/size_dlg_util.h"
#include "lumidrafts/platform/win_app.h"

namespace {

constexpr int kDluWidth = 187, kDluHeight = 152;
constexpr int kGap = 10, kRow = 26;

COptions& Options() { return *COptions::GetInstance(true); }

}  // namespace

COutlineDlg::COutlineDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CDialog(IDD, parent), m_canvas(canvas), m_x(x), m_y(y) {
    const COptions& options = Options();
    m_width = options.outlineWidth;
    m_margin = options.outlinePos;
    m_radius = options.outlineRadius;
    m_opacity = options.outlineAlpha;
    m_colour = options.outlineColor;
    m_style = options.outlineType;
    // Without a canvas m_image stays empty and UpdatePreview returns early, but changes still
    // reach the members and the settings.
    if (m_canvas != nullptr) m_image = m_canvas->GetPhoto();
    SetDialogUnitsSize(kDluWidth, kDluHeight);
}

COutlineDlg::~COutlineDlg() = default;

void COutlineDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(kDluWidth, kDluHeight));
    const int labelWidth = 80, fieldX = kGap + labelWidth + 8, editWidth = 64;
    int y = kGap;
    // Lays out one label, field and spin control at y, then moves y, captured by reference, down
    // by kRow + 4 = 30 pixels. The colour row starts at 10, so the three spin rows land at 40, 70
    // and 100 and the style row at 130; the order of the calls is the order on screen.
    auto spinRow = [&](CStatic& label, int labelId, CEdit& edit, int editId, CSpinButtonCtrl& spin, int spinId,
                       int lower, int upper) {
        CreateRowLabel(this, label, labelId, kGap, y, labelWidth, kRow);
        CreateSpinEdit(this, edit, editId, spin, spinId, CRect(fieldX, y, fieldX + editWidth, y + kRow - 2), lower,
                       upper);
        y += kRow + 4;
    };
    CreateRowLabel(this, m_colourLabel, kColourLabelId, kGap, y, labelWidth, kRow);
    m_colourButton.Create("", WS_VISIBLE | WS_TABSTOP, CRect(fieldX, y, fieldX + 60, y + kRow - 2), this, kColourId);
    y += kRow + 4;
    spinRow(m_widthLabel, kWidthLabelId, m_widthEdit, kWidthId, m_widthSpin, kWidthSpinId, kMinWidth, kMaxWidth);
    spinRow(m_marginLabel, kMarginLabelId, m_marginEdit, kMarginId, m_marginSpin, kMarginSpinId, 0, kMaxMargin);
    spinRow(m_radiusLabel, kRadiusLabelId, m_radiusEdit, kRadiusId, m_radiusSpin, kRadiusSpinId, 0, kMaxRadius);
    CreateRowLabel(this, m_styleLabel, kStyleLabelId, kGap, y, labelWidth, kRow);
    // The height of 200 covers the dropped-down list as well as the closed box, which is why it
    // reaches past the next row.
    m_styleCombo.Create(WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, CRect(fieldX, y, fieldX + 110, y + 200), this, kStyleId);
    y += kRow + 4;
    CreateRowLabel(this, m_opacityLabel, kOpacityLabelId, kGap, y, labelWidth, kRow);
    m_opacitySlider.Create(WS_VISIBLE | WS_TABSTOP | DWORD(TBS_NOTICKS), CRect(fieldX, y, size.cx - kGap, y + kRow + 2),
                           this, kOpacityId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL COutlineDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Filling the fields below raises EN_CHANGE. The flag makes OnCommand drop those messages,
    // which would otherwise store values and redraw the photo for each field.
    m_initialising = true;
    LineTypes* styles = LineTypes::GetInstance(true);
    m_styleCombo.SetImageOnly(true);
    m_styleCombo.SetImageSize(LineTypes::GetPreviewWidth(), LineTypes::GetPreviewHeight());
    m_itemStyles.clear();
    for (int style = 0; style < styles->GetCount(); ++style) {
        BitmapEx* preview = styles->GetAt(style);
        // A style without a preview image gets no item, so item numbers and style numbers can
        // drift apart and m_itemStyles keeps the link. If style 1 had no image, items 0 and 1
        // would stand for styles 0 and 2.
        if (preview == nullptr) continue;
        const int item = m_styleCombo.AddItem("", preview);
        if (item < 0) continue;
        m_itemStyles.push_back(style);
        if (style == m_style) m_styleCombo.SetCurSel(item);
    }
    SetWindowInt(&m_widthEdit, m_width);
    SetWindowInt(&m_marginEdit, m_margin);
    SetWindowInt(&m_radiusEdit, m_radius);
    m_opacitySlider.SetRange(kMinOpacity, kMaxOpacity);
    m_opacitySlider.SetPos(m_opacity);
    m_colourButton.SetColour(m_colour);
    SetWindowTextString(this, DialogText("editor.frameline"));
    SetWindowTextString(&m_ok, DialogText("ok"));
    SetWindowTextString(&m_cancel, DialogText("cancel"));
    SetWindowTextString(&m_colourLabel, DialogText("color.title"));
    SetWindowTextString(&m_widthLabel, DialogText("thickness"));
    SetWindowTextString(&m_marginLabel, DialogText("margin.inside"));
    SetWindowTextString(&m_radiusLabel, DialogText("round"));
    SetWindowTextString(&m_styleLabel, DialogText("type"));
    SetWindowTextString(&m_opacityLabel, DialogText("opacity"));
    // The fields now hold their start values, so one explicit preview stands in for those held
    // back by the flag.
    m_initialising = false;
    UpdatePreview();
    MoveWindowInsideMonitor(this, m_x, m_y);
    return TRUE;
}

const float* COutlineDlg::GetDashPattern() const { return LineTypes::GetInstance(true)->GetDashPattern(m_style); }
int COutlineDlg::GetDashCount() const { return LineTypes::GetInstance(true)->GetDashCount(m_style); }

Gdiplus::ARGB COutlineDlg::GetLineColour() const { return ColorRefToArgb(m_colour, m_opacity); }

BOOL COutlineDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == EN_CHANGE && (id == kWidthId || id == kMarginId || id == kRadiusId)) {
        if (m_initialising) return TRUE;
        // Read whatever has the focus, so that the up-downs preview too.
        COptions& options = Options();
        // The value goes to the member and the settings in one step, held to the field's limits: a
        // typed 40 for the width counts as 32.
        if (id == kWidthId) options.outlineWidth = m_width = ReadClampedInt(&m_widthEdit, kMinWidth, kMaxWidth);
        if (id == kMarginId) options.outlinePos = m_margin = ReadClampedInt(&m_marginEdit, 0, kMaxMargin);
        if (id == kRadiusId) options.outlineRadius = m_radius = ReadClampedInt(&m_radiusEdit, 0, kMaxRadius);
        UpdatePreview();
        return TRUE;
    }
    if (id == kStyleId && code == CBN_SELCHANGE) {
        const int item = m_styleCombo.GetCurSel();
        // With nothing selected GetCurSel gives -1, which must not become an index into
        // m_itemStyles.
        if (item >= 0 && item < int(m_itemStyles.size())) {
            Options().outlineType = m_style = m_itemStyles[size_t(item)];
            UpdatePreview();
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL COutlineDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Every notification of the opacity slider ends here and does not reach the base class.
    // CDRF_DODEFAULT answers its custom-draw requests, so the control paints itself.
    if (header != nullptr && header->idFrom == UINT_PTR(kOpacityId)) {
        // Only the end of a drag counts; a redraw of the slider does nothing.
        if (header->code == NM_RELEASEDCAPTURE) {
            Options().outlineAlpha = m_opacity = ClampInt(m_opacitySlider.GetPos(), kMinOpacity, kMaxOpacity);
            UpdatePreview();
        }
        *result = CDRF_DODEFAULT;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT COutlineDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CPN_SELENDOK && int(lParam) == kColourId) {
        const COLORREF colour = m_colourButton.GetColour();
        // Picking the same colour again costs no redraw.
        if (colour != m_colour) {
            Options().outlineColor = m_colour = colour;
            UpdatePreview();
        }
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

void COutlineDlg::UpdatePreview() {
    if (m_canvas == nullptr) return;
    CWaitCursor wait;
    // A fresh copy each time, so that lines never pile up.
    BitmapEx image(m_image);
    image.DrawOutline(m_width, m_margin, m_radius, m_radius, GetLineColour(), GetDashPattern(), GetDashCount());
    m_canvas->ReplacePhoto(image);
}

// From here on m_image no longer holds the untouched photo, so no preview may follow:
// UpdatePreview would draw a second line over the first.
void COutlineDlg::OnDestroy() {
    CDialog::OnDestroy();
    RestoreCanvasPhoto(m_canvas, m_image);
}
