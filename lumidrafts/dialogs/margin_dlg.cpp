/*
 * Builds and serves two dialogs that put a coloured margin around a photo, the second adding
 * rounded corners and a frame line. The constructors take the photo from the canvas and the
 * starting values from the options; OnInitDialog copies the values into the controls while
 * m_initialising is set, then shows the first preview. From then on a changed control arrives in
 * OnCommand or OnMessage, updates its member and, where one is kept, the stored option, and ends
 * in Preview. The base class handles the margin controls and asks the derived class through
 * virtual hooks about the rest.
 */
#include "lumidrafts/dialogs/margin_dlg.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/size_dlg_util.h"
#include "lumidrafts/platform/win_app.h"

namespace {

// These are pixels, used after the dialog size has been converted, while the Dlu constants below
// are dialog units.
constexpr int kGap = 10, kRow = 26, kLabelWidth = 70, kEditWidth = 64;
// Each pair is used twice, in the constructor for the window size and in CreateControls for the
// layout, so both places must keep using the same constant.
constexpr int kMarginDluWidth = 215, kMarginDluHeight = 170;
constexpr int kRoundDluWidth = 215, kRoundDluHeight = 235;
// The colour and radius labels are longer than the side labels.
constexpr int kWideLabelWidth = 130;

COptions& Options() { return *COptions::GetInstance(true); }

}  // namespace

// ---- shared margin controls

CMarginDlgBase::CMarginDlgBase(UINT templateId, CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CDialog(templateId, parent), m_x(x), m_y(y), m_canvas(canvas) {
    // Without a canvas m_source stays as default-constructed and Preview returns early, so the
    // dialog only edits values.
    if (m_canvas != nullptr) m_source = m_canvas->GetPhoto();
}

// The CRect is a carrier for four widths, not an area: sides of 5, 10, 5 and 20 give CRect(5, 10,
// 5, 20), whose Width() means nothing. The side members keep their values while the common margin
// is in use, so unticking the box brings them back.
CRect CMarginDlgBase::GetMargins() const {
    if (m_sameOn) return CRect(m_margin, m_margin, m_margin, m_margin);
    return CRect(m_left, m_top, m_right, m_bottom);
}

// With top = 10 the colour row sits at 10, the group starts at 46 and is 4 * 30 + 28 = 148 high,
// so 194 is returned. Inside it the rows start at 68, 98, 128 and 158; another row needs a larger
// factor in groupHeight.
int CMarginDlgBase::CreateMarginControls(int top, int width) {
    int y = top;
    CreateRowLabel(this, m_colourLabel, kColourLabelId, kGap, y, kWideLabelWidth, kRow);
    m_colourButton.Create("", WS_VISIBLE | WS_TABSTOP,
                          CRect(kGap + kWideLabelWidth + 8, y, kGap + kWideLabelWidth + 68, y + kRow - 2), this,
                          kColourId);
    y += kRow + kGap;
    const int groupTop = y;
    const int groupHeight = 4 * (kRow + 4) + 28;
    m_marginGroup.Create("", WS_VISIBLE | DWORD(BS_GROUPBOX), CRect(kGap, y, kGap + width, y + groupHeight), this,
                         kMarginGroupId);
    // Leaves room for the caption of the group box above the first row.
    y += 22;
    m_sameBox.Create("", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP, CRect(2 * kGap, y, width, y + kRow), this,
                     kSameId);
    y += kRow + 4;
    const int left = 2 * kGap, half = (width - kGap) / 2;
    // Places a label, edit and spin button in one of two columns at the current y, which is
    // captured by reference and so follows the rows. With width = 400, half is 195: column 0 has
    // its edit at 96 to 160, column 1 at 291 to 355.
    auto cell = [&](int column, CStatic& label, int labelId, CEdit& edit, int editId, CSpinButtonCtrl& spin,
                    int spinId) {
        const int x = left + column * half;
        CreateRowLabel(this, label, labelId, x, y, kLabelWidth, kRow);
        const int editX = x + kLabelWidth + 6;
        CreateSpinEdit(this, edit, editId, spin, spinId, CRect(editX, y, editX + kEditWidth, y + kRow - 2), 0,
                       kMaxMargin);
    };
    cell(0, m_marginLabel, kMarginLabelId, m_marginEdit, kMarginId, m_marginSpin, kMarginSpinId);
    y += kRow + 4;
    cell(0, m_topLabel, kTopLabelId, m_topEdit, kTopId, m_topSpin, kTopSpinId);
    cell(1, m_bottomLabel, kBottomLabelId, m_bottomEdit, kBottomId, m_bottomSpin, kBottomSpinId);
    y += kRow + 4;
    cell(0, m_leftLabel, kLeftLabelId, m_leftEdit, kLeftId, m_leftSpin, kLeftSpinId);
    cell(1, m_rightLabel, kRightLabelId, m_rightEdit, kRightId, m_rightSpin, kRightSpinId);
    return groupTop + groupHeight;
}

// Both OnInitDialog methods call this with m_initialising set, so that change notices raised by
// filling the edits are swallowed in OnCommand and not taken for user input.
void CMarginDlgBase::InitMarginControls() {
    m_colourButton.SetColour(m_colour);
    m_sameBox.SetCheck(m_sameOn ? BST_CHECKED : BST_UNCHECKED);
    SetWindowInt(&m_marginEdit, m_margin);
    SetWindowInt(&m_topEdit, m_top);
    SetWindowInt(&m_bottomEdit, m_bottom);
    SetWindowInt(&m_leftEdit, m_left);
    SetWindowInt(&m_rightEdit, m_right);
}

// Also labels OK and Cancel, which the derived CreateControls makes, so it can run only after
// that.
void CMarginDlgBase::SetMarginTexts() {
    SetWindowTextString(&m_colourLabel, DialogText("bgcolor"));
    SetWindowTextString(&m_marginGroup, DialogText("margin.title"));
    SetWindowTextString(&m_sameBox, DialogText("margin.assignsame"));
    SetWindowTextString(&m_marginLabel, DialogText("margin.title"));
    SetWindowTextString(&m_topLabel, DialogText("align.top"));
    SetWindowTextString(&m_bottomLabel, DialogText("align.bottom"));
    SetWindowTextString(&m_leftLabel, DialogText("align.left"));
    SetWindowTextString(&m_rightLabel, DialogText("align.right"));
    SetWindowTextString(&m_ok, DialogText("ok"));
    SetWindowTextString(&m_cancel, DialogText("cancel"));
}

// The common margin and the four side margins exclude each other; this must run again whenever
// m_sameOn changes. Disabled edits keep their text.
void CMarginDlgBase::ShowControlStates() {
    m_marginEdit.EnableWindow(m_sameOn);
    m_marginSpin.EnableWindow(m_sameOn);
    // The list ends in nullptr; a further control belongs before it.
    CWnd* const sides[] = {&m_topEdit,  &m_topSpin,   &m_bottomEdit, &m_bottomSpin, &m_leftEdit,
                           &m_leftSpin, &m_rightEdit, &m_rightSpin,  nullptr};
    EnableWindows(sides, !m_sameOn);
}

// Each preview starts from m_source and not from what the canvas shows, so changes do not pile up:
// going from a margin of 10 to 20 gives 20, not 30. In the plain margin dialog the hooks give
// radius 0 and line width 0.
void CMarginDlgBase::Preview() {
    if (m_canvas == nullptr || m_initialising) return;
    CWaitCursor wait;
    BitmapEx image(m_source);
    const CRect margins = GetMargins();
    // A COLORREF carries no alpha, so 255 is supplied to make the margin opaque.
    image.AddMarginAndBorder(margins, PreviewRadius(), ColorRefToArgb(m_colour, 255), PreviewLineWidth(),
                             PreviewLineColour());
    m_canvas->ReplacePhoto(image);
}

// The member receives the clamped number and the setting is copied from it, so both agree: 300
// typed into a margin edit is kept as 255. The text in the edit is not rewritten here.
void CMarginDlgBase::ReadEdit(CWnd* edit, int maximum, int& member, int* setting) {
    member = ReadClampedInt(edit, 0, maximum);
    if (setting != nullptr) *setting = member;
}

BOOL CMarginDlgBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Only these two codes are held back during filling; other commands still reach CDialog.
    if (m_initialising && (code == EN_CHANGE || code == BN_CLICKED)) return TRUE;
    // The pointers are fetched anew for every command and may all be null, hence the tests before
    // each write.
    const Settings stored = StoredSettings();
    // m_sameOn has to be set first, because both ShowControlStates and GetMargins, called from
    // Preview, read it.
    if (code == BN_CLICKED && id == kSameId) {
        m_sameOn = m_sameBox.GetCheck() == BST_CHECKED;
        if (stored.sameOn != nullptr) *stored.sameOn = m_sameOn;
        ShowControlStates();
        Preview();
        return TRUE;
    }
    // The table ties each edit's id to its member and setting. A new margin edit needs a row here,
    // otherwise its changes fall through to the derived dialog and then to CDialog.
    if (code == EN_CHANGE) {
        struct Edit {
            int id;
            CWnd* edit;
            int* member;
            int* setting;
        } const edits[] = {
            {kMarginId, &m_marginEdit, &m_margin, stored.margin}, {kTopId, &m_topEdit, &m_top, stored.top},
            {kBottomId, &m_bottomEdit, &m_bottom, stored.bottom}, {kLeftId, &m_leftEdit, &m_left, stored.left},
            {kRightId, &m_rightEdit, &m_right, stored.right},
        };
        for (const Edit& e : edits) {
            if (e.id != id) continue;
            ReadEdit(e.edit, kMaxMargin, *e.member, e.setting);
            Preview();
            return TRUE;
        }
        // Reached only when no margin edit matched. The hook updates the value and this method
        // does the preview, so an override should not call Preview itself.
        if (OnOwnEditChange(id)) {
            Preview();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CMarginDlgBase::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The colour buttons report a choice with the colour in wParam and their control id in lParam.
    if (message == CPN_SELENDOK) {
        const COLORREF colour = COLORREF(wParam);
        const int id = int(lParam);
        if (id == kColourId) {
            // Picking the current colour again is still consumed but costs no new preview.
            if (colour != m_colour) {
                m_colour = colour;
                if (COLORREF* setting = StoredSettings().colour) *setting = colour;
                Preview();
            }
            return 0;
        }
        // The hook also answers false for an unchanged colour; the message then goes on to
        // CDialog.
        if (OnOwnColour(id, colour)) {
            Preview();
            return 0;
        }
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

void CMarginDlgBase::OnDestroy() {
    CDialog::OnDestroy();
    // Runs however the dialog was ended. It returns the photo to the canvas and leaves the last
    // preview in m_source, so a Preview after this point would put a margin around an image that
    // already has one.
    RestoreCanvasPhoto(m_canvas, m_source);
}

// ---- margin dialog

CMarginDlg::CMarginDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent) : CMarginDlgBase(IDD, canvas, x, y, parent) {
    // Options are only read here. Later edits are written through StoredSettings as they happen,
    // without waiting for OK.
    const COptions& options = Options();
    m_colour = options.marginColor;
    m_sameOn = options.marginSameOn;
    m_margin = options.marginMargin;
    m_top = options.marginTop;
    m_bottom = options.marginBottom;
    m_left = options.marginLeft;
    m_right = options.marginRight;
    SetDialogUnitsSize(kMarginDluWidth, kMarginDluHeight);
}

void CMarginDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(kMarginDluWidth, kMarginDluHeight));
    CreateMarginControls(kGap, size.cx - 2 * kGap);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

// The braces fill Settings by position: colour, sameOn, margin, top, bottom, left, right. The last
// five are all int pointers, so a swapped pair would compile and store one side's margin as
// another's.
CMarginDlgBase::Settings CMarginDlg::StoredSettings() const {
    COptions& o = Options();
    return {&o.marginColor,  &o.marginSameOn, &o.marginMargin, &o.marginTop,
            &o.marginBottom, &o.marginLeft,   &o.marginRight};
}

BOOL CMarginDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_initialising = true;
    InitMarginControls();
    SetWindowTextString(this, DialogText("margin.title"));
    SetMarginTexts();
    // Must be cleared before Preview, which returns at once while it is set; otherwise the dialog
    // would open without a first preview.
    m_initialising = false;
    ShowControlStates();
    Preview();
    MoveWindowInsideMonitor(this, m_x, m_y);
    return TRUE;
}

// ---- round dialog

CRoundDlg::CRoundDlg(CPhotoEditCtrl* canvas, int x, int y, bool storeSettings, CWnd* parent)
    : CMarginDlgBase(IDD, canvas, x, y, parent), m_storeSettings(storeSettings) {
    // The options are loaded even when storeSettings is false; such a caller replaces them with
    // SetValues.
    const COptions& options = Options();
    m_colour = options.roundColor;
    m_radius = options.roundRadius;
    m_sameOn = options.roundSameOn;
    m_margin = options.roundMargin;
    m_top = options.roundTop;
    m_bottom = options.roundBottom;
    m_left = options.roundLeft;
    m_right = options.roundRight;
    m_lineWidth = options.roundLineWidth;
    m_lineColour = options.roundLineColor;
    SetDialogUnitsSize(kRoundDluWidth, kRoundDluHeight);
}

// Sets members only, so it has to be called before OnInitDialog copies them into the controls. The
// sides come as left, top, right, bottom, unlike the top, bottom, left, right of Settings. Nothing
// is clamped here.
void CRoundDlg::SetValues(COLORREF colour, int radius, bool sameOn, int margin, int left, int top, int right,
                          int bottom, int lineWidth, COLORREF lineColour) {
    m_colour = colour;
    m_radius = radius;
    m_sameOn = sameOn;
    m_margin = margin;
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
    m_lineWidth = lineWidth;
    m_lineColour = lineColour;
}

// Reads the members, which follow every edit, so it needs no window and works after closing.
// Nothing here rolls them back on Cancel, so the caller must look at how the dialog ended.
void CRoundDlg::GetValues(COLORREF& colour, int& radius, bool& sameOn, int& margin, int& left, int& top, int& right,
                          int& bottom, int& lineWidth, COLORREF& lineColour) const {
    colour = m_colour;
    radius = m_radius;
    sameOn = m_sameOn;
    margin = m_margin;
    left = m_left;
    top = m_top;
    right = m_right;
    bottom = m_bottom;
    lineWidth = m_lineWidth;
    lineColour = m_lineColour;
}

void CRoundDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(kRoundDluWidth, kRoundDluHeight));
    const int width = size.cx - 2 * kGap;
    int y = CreateMarginControls(kGap, width) + kGap;
    // The same x as the colour button in the margin part, 10 + 130 + 8 = 148, so the two line up.
    const int editX = kGap + kWideLabelWidth + 8;
    CreateRowLabel(this, m_radiusLabel, kRadiusLabelId, kGap, y, kWideLabelWidth, kRow);
    CreateSpinEdit(this, m_radiusEdit, kRadiusId, m_radiusSpin, kRadiusSpinId,
                   CRect(editX, y, editX + kEditWidth, y + kRow - 2), 0, kMaxRadius);
    y += kRow + kGap;
    // With the margin part ending at 194, the radius row is at 204 and this group spans 240 to
    // 298, its single row starting at 262.
    m_lineGroup.Create("", WS_VISIBLE | DWORD(BS_GROUPBOX), CRect(kGap, y, kGap + width, y + kRow + 32), this,
                       kLineGroupId);
    y += 22;
    const int half = (width - kGap) / 2;
    CreateRowLabel(this, m_lineWidthLabel, kLineWidthLabelId, 2 * kGap, y, kLabelWidth, kRow);
    const int lineEditX = 2 * kGap + kLabelWidth + 6;
    CreateSpinEdit(this, m_lineWidthEdit, kLineWidthId, m_lineWidthSpin, kLineWidthSpinId,
                   CRect(lineEditX, y, lineEditX + kEditWidth, y + kRow - 2), 0, kMaxLineWidth);
    CreateRowLabel(this, m_lineColourLabel, kLineColourLabelId, 2 * kGap + half, y, kLabelWidth, kRow);
    // Matches the edit position of the second column in the margin group.
    const int colourX = 2 * kGap + half + kLabelWidth + 6;
    m_lineColourButton.Create("", WS_VISIBLE | WS_TABSTOP, CRect(colourX, y, colourX + 60, y + kRow - 2), this,
                              kLineColourId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

CMarginDlgBase::Settings CRoundDlg::StoredSettings() const {
    // An empty Settings has only null pointers, so the base class changes members and leaves the
    // options alone.
    if (!m_storeSettings) return {};
    COptions& o = Options();
    return {&o.roundColor, &o.roundSameOn, &o.roundMargin, &o.roundTop, &o.roundBottom, &o.roundLeft, &o.roundRight};
}

// COLORREF keeps red in the low byte and ARGB keeps it above green and blue, so pure red
// 0x000000FF becomes 0xFFFF0000.
Gdiplus::ARGB CRoundDlg::PreviewLineColour() const { return ColorRefToArgb(m_lineColour, 255); }

bool CRoundDlg::OnOwnEditChange(int id) {
    // Null stands for not storing; it is tested again before the address of a field is taken.
    COptions* options = m_storeSettings ? &Options() : nullptr;
    if (id == kRadiusId) {
        ReadEdit(&m_radiusEdit, kMaxRadius, m_radius, options ? &options->roundRadius : nullptr);
        return true;
    }
    if (id == kLineWidthId) {
        ReadEdit(&m_lineWidthEdit, kMaxLineWidth, m_lineWidth, options ? &options->roundLineWidth : nullptr);
        return true;
    }
    return false;
}

bool CRoundDlg::OnOwnColour(int id, COLORREF colour) {
    // False for an unchanged colour spares the caller a needless preview.
    if (id != kLineColourId || colour == m_lineColour) return false;
    m_lineColour = colour;
    if (m_storeSettings) Options().roundLineColor = colour;
    return true;
}

BOOL CRoundDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Covers the radius and line width edits too: their change notices would otherwise reach
    // OnOwnEditChange while later controls are still unfilled.
    m_initialising = true;
    InitMarginControls();
    SetWindowInt(&m_radiusEdit, m_radius);
    SetWindowInt(&m_lineWidthEdit, m_lineWidth);
    m_lineColourButton.SetColour(m_lineColour);
    SetWindowTextString(this, DialogText("editor.round"));
    SetMarginTexts();
    // Joins two translated words, for example "Round" and "pixel" into "Round (pixel)".
    SetWindowTextString(&m_radiusLabel, DialogText("round") + " (" + DialogText("pixel") + ")");
    SetWindowTextString(&m_lineGroup, DialogText("editor.frameline"));
    SetWindowTextString(&m_lineWidthLabel, DialogText("thickness"));
    SetWindowTextString(&m_lineColourLabel, DialogText("color.title"));
    m_initialising = false;
    ShowControlStates();
    Preview();
    MoveWindowInsideMonitor(this, m_x, m_y);
    return TRUE;
}
