/*
 * Keeps the balloon being edited in m_values and mirrors it on the canvas. The constructor fills
 * m_values from the record or, when that cannot be read, from a new balloon record. OnInitDialog
 * copies the values into the controls; from then on OnCommand, OnMessage and OnNotify store user
 * changes and call UpdatePreview, which sends the whole record to the canvas. m_open gates that
 * path, so nothing is sent before the sliders are set or after OnDestroy. As OnDestroy restores an
 * edited object even after OK, the caller has to take the final state from GetObjectData.
 */
#include "lumidrafts/dialogs/balloon_obj_dlg.h"

#include "lumidrafts/canvas/balloon_list.h"
#include "lumidrafts/canvas/object_record.h"
#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/object_dlg_parts.h"
#include "lumidrafts/platform/win_app.h"

#include <cstdlib>

namespace {

const char* const kSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18", "20", "22", "24",
                              "26", "28", "30", "36", "42", "48", "54", "60", "66", "72"};

// False when the record cannot be split or FromFields rejects its fields; the constructor uses
// this result to tell an existing balloon from a new one.
bool ReadValues(const std::string& record, CBalloonDlg::Values& v) {
    std::vector<std::string> fields;
    return ReadObjectRecord(record, fields) && v.FromFields(fields);
}

std::string WriteValues(const CBalloonDlg::Values& v) {
    std::vector<std::string> fields;
    v.ToFields(fields);
    return JoinCsvLine(fields);
}

}  // namespace

CBalloonDlg::CBalloonDlg(const std::string& record, CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CDialog(IDD, parent), m_record(record), m_canvas(canvas), m_x(x), m_y(y) {
    SetDialogUnitsSize(223, 292);
    // A readable record ends the constructor here with m_newObject still false, which later makes
    // OnDestroy restore m_record.
    if (ReadValues(record, m_values)) return;
    m_newObject = true;
    // The list sets the shape new balloons take when it loads.
    CBalloonList::GetInstance(true);
    ReadValues(MakeNewBalloonRecord(), m_values);
}

CBalloonDlg::~CBalloonDlg() = default;

std::string CBalloonDlg::GetObjectData() const { return WriteValues(m_values); }

// Compares text with the record as it was passed in, so it relies on ToFields writing an unchanged
// value the way it was read.
bool CBalloonDlg::IsChanged() const { return GetObjectData() != m_record; }

void CBalloonDlg::CreateControls() {
    ObjectDlgLayout at(CSize(223, 292));
    const DWORD child = WS_VISIBLE | WS_TABSTOP;
    const DWORD check = DWORD(BS_AUTOCHECKBOX) | child;
    const DWORD group = DWORD(BS_GROUPBOX) | WS_VISIBLE;

    m_tc.Create(this, at, 202, kOpacityLabelId);

    m_balloonGroup.Create("", group, at(4, 128, 215, 132), this, kBalloonGroupId);
    m_shape.Create(DWORD(CBS_DROPDOWNLIST) | CBS_OWNERDRAWFIXED | child, at(10, 139, 204, 150), this, kShapeId);
    const DWORD radio = DWORD(BS_AUTORADIOBUTTON) | child;
    // Two columns of four: i % 4 picks the row, so button 5 stands at x 100 and y 172 + 13 = 185.
    // The ids run on from kFirstOrientationId, and OnCommand relies on that to turn an id back
    // into an orientation.
    for (int i = 0; i < 8; ++i)
        m_orientations[i].Create("", radio, at(i < 4 ? 10 : 100, 172 + (i % 4) * 13, i < 4 ? 88 : 116, 12), this,
                                 UINT(kFirstOrientationId + i));
    JoinRadioGroup({&m_orientations[0], &m_orientations[1], &m_orientations[2], &m_orientations[3], &m_orientations[4],
                    &m_orientations[5], &m_orientations[6], &m_orientations[7]});
    m_backColourOn.Create("", check, at(10, 226, 100, 12), this, kBackColourOnId);
    m_backColour.Create("", child, at(112, 225, 28, 13), this, kBackColourId);
    m_backOpacityLabel.Create("", WS_VISIBLE, at(10, 244, 44, 9), this, kBackOpacityLabelId);
    m_backOpacity.Create(DWORD(TBS_HORZ) | TBS_NOTICKS | child, at(56, 240, 158, 16), this, kBackOpacityId);
    CreateOkCancelButtons(this, at.Size(), m_ok, m_cancel);
}

BOOL CBalloonDlg::OnInitDialog() {
    CWaitCursor wait;
    CDialog::OnInitDialog();
    // The sliders first: a range set on one repaints it, and each paint reads the positions.
    m_tc.opacity.SetRange(64, 255);
    m_tc.opacity.SetPos(m_values.alpha);
    m_backOpacity.SetRange(64, 255);
    m_backOpacity.SetPos(m_values.backAlpha);
    // Changes raised while the other controls fill are sent as well.
    m_open = true;
    m_tc.Show(m_values.text, m_values.faceName, m_values.fontHeight, kSizes, int(std::size(kSizes)), m_values.color,
              m_values.alignment, m_values.style, m_values.vertical, m_values.antiAlias);

    m_shape.SetImageSize(CBalloon::kThumbnailSize, CBalloon::kThumbnailSize);
    if (CBalloonList* list = CBalloonList::GetInstance(true)) {
        for (int i = 0; i < list->GetCount(); ++i) {
            const CBalloon* balloon = list->GetAt(i);
            // The thumbnail over a light grey cell.
            auto cell = std::make_unique<BitmapEx>();
            cell->CreateAndFill(CBalloon::kThumbnailSize, CBalloon::kThumbnailSize, 0xFFC4C4C4);
            if (balloon->GetThumbnail().IsValid()) {
                Gdiplus::Graphics graphics(cell->GetGdiplusBitmap(true));
                graphics.DrawImage(const_cast<BitmapEx&>(balloon->GetThumbnail()).GetGdiplusBitmap(), 0, 0,
                                   CBalloon::kThumbnailSize, CBalloon::kThumbnailSize);
            }
            m_shape.AddItem(balloon->GetTitle().c_str(), cell.get());
            // The combo was given a raw pointer; m_shapeImages keeps the ownership. Moving the
            // unique_ptr leaves the bitmap at its address, and the vector, declared before
            // m_shape, is destroyed after it.
            m_shapeImages.push_back(std::move(cell));
        }
    }
    // Rows were added in list order, so the row number is the stored index. An index beyond the
    // list selects nothing and stays in m_values until the user picks a shape.
    if (m_values.index >= 0 && m_values.index < m_shape.GetCount()) m_shape.SetCurSel(m_values.index);
    if (m_values.orientation >= 0 && m_values.orientation < 8)
        m_orientations[m_values.orientation].SetCheck(BST_CHECKED);

    m_backColourOn.SetCheck(m_values.backColorOn ? BST_CHECKED : BST_UNCHECKED);
    m_backColour.SetColour(m_values.backColor);
    m_backColour.EnableWindow(m_values.backColorOn);

    SetWindowTextString(this, LangText("balloon"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    m_tc.SetTexts();
    SetWindowTextString(&m_balloonGroup, LangText("balloon"));
    SetWindowTextString(&m_backOpacityLabel, LangText("opacity"));
    SetWindowTextString(&m_backColourOn, LangText("balloon.color"));
    for (int i = 0; i < 8; ++i) SetWindowTextString(&m_orientations[i], LangText("balloon.rotate" + std::to_string(i)));
    MoveWindowInsideMonitor(this, m_x, m_y);
    return TRUE;
}

// The handlers come here after storing their own value. Both opacities are pulled from the sliders
// at this point, so no handler has to track them. Without a canvas the values are still updated.
void CBalloonDlg::UpdatePreview() {
    if (!m_open) return;
    m_values.alpha = m_tc.opacity.GetPos();
    m_values.backAlpha = m_backOpacity.GetPos();
    if (m_canvas != nullptr) m_canvas->SetSelectedObjectData(CPhoObj::kBalloon, GetObjectData());
}

LRESULT CBalloonDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // lParam carries the control id, and the colour is read from the button itself. The cast
    // relies on both ids belonging to CColourButton controls. Picking the colour already held
    // sends nothing.
    if (message == CPN_SELENDOK && (int(lParam) == kColourId || int(lParam) == kBackColourId)) {
        auto* button = static_cast<CColourButton*>(GetDlgItem(int(lParam)));
        COLORREF& target = int(lParam) == kColourId ? m_values.color : m_values.backColor;
        if (button != nullptr && button->GetColour() != target) {
            target = button->GetColour();
            UpdatePreview();
        }
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

BOOL CBalloonDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A trackbar sends NM_CUSTOMDRAW whenever it paints, which makes the preview follow the thumb
    // during a drag; NM_RELEASEDCAPTURE covers the end of it.
    if (header != nullptr && m_open && (int(header->idFrom) == kOpacityId || int(header->idFrom) == kBackOpacityId) &&
        (header->code == NM_RELEASEDCAPTURE || header->code == NM_CUSTOMDRAW))
        UpdatePreview();
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CBalloonDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Codes raised while the controls are created or torn down go to the base class without
    // touching m_values.
    if (!m_open) return CDialog::OnCommand(wParam, lParam);
    auto clicked = [&](int which) { return id == which && code == BN_CLICKED; };
    if (id == kTextId && code == EN_CHANGE) {
        // Any change of the text counts, typed or not.
        m_values.text = FromEditLines(GetWindowString(&m_tc.text));
        UpdatePreview();
    } else if (id == kFontId && code == CBN_SELCHANGE) {
        m_values.faceName = GetWindowString(&m_tc.font);
        UpdatePreview();
    } else if (id == kSizeId && (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)) {
        // No range test here: OK refuses a height below 1.
        m_values.fontHeight = std::atoi(SizeComboText(m_tc.size, code).c_str());
        UpdatePreview();
    } else if (clicked(kLeftId) || clicked(kCentreId) || clicked(kRightId)) {
        // The three ids are consecutive, so the difference is the alignment: the centre button
        // gives 1097 - 1096 = 1.
        m_values.alignment = id - kLeftId;
        m_tc.ShowAlignment(m_values.alignment);
        UpdatePreview();
    } else if (clicked(kBoldId) || clicked(kItalicId) || clicked(kUnderlineId)) {
        m_values.style = m_tc.ReadStyle();
        UpdatePreview();
    } else if (clicked(kVerticalId)) {
        m_values.vertical = m_tc.vertical.GetCheck() == BST_CHECKED;
        UpdatePreview();
    } else if (clicked(kAntiAliasId)) {
        m_values.antiAlias = m_tc.antiAlias.GetCheck() == BST_CHECKED;
        UpdatePreview();
    } else if (id == kShapeId && code == CBN_SELCHANGE) {
        if (m_shape.GetCurSel() >= 0) m_values.index = m_shape.GetCurSel();
        UpdatePreview();
    } else if (code == BN_CLICKED && id >= kFirstOrientationId && id < kFirstOrientationId + 8) {
        // Id 1266 gives orientation 3. The ids 1263 to 1270 must stay consecutive and free of
        // other controls.
        m_values.orientation = id - kFirstOrientationId;
        UpdatePreview();
    } else if (clicked(kBackColourOnId)) {
        m_values.backColorOn = m_backColourOn.GetCheck() == BST_CHECKED;
        m_backColour.EnableWindow(m_values.backColorOn);
        UpdatePreview();
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CBalloonDlg::OnOK() {
    // An empty text is accepted.
    m_values.text = FromEditLines(GetWindowString(&m_tc.text));
    // Tested before SaveDefaults, so a refused OK leaves the stored defaults alone and the dialog
    // open.
    if (m_values.fontHeight < 1) {
        ShowMessage(LangText("text.outofpointrange"));
        return;
    }
    SaveDefaults();
    CDialog::OnOK();
}

// The text is not kept: new balloons start with the fixed default text.
void CBalloonDlg::SaveDefaults() {
    CPhoObjOptions* o = CPhoObjOptions::GetInstance(true);
    if (o == nullptr) return;
    const Values& v = m_values;
    o->balloonFaceName = v.faceName;
    o->balloonFontHeight = v.fontHeight;
    o->balloonAlign = v.alignment;
    o->balloonStyle = v.style;
    o->balloonVertical = v.vertical;
    o->balloonAntiAlias = v.antiAlias;
    o->balloonAlpha = v.alpha;
    o->balloonColor = v.color;
    o->balloonBackColorOn = v.backColorOn;
    o->balloonBackColor = v.backColor;
    o->balloonBackAlpha = v.backAlpha;
    o->balloonShapeIndex = v.index;
    o->balloonOrientation = v.orientation;
}

// An edited object goes back to its state from before the dialog; nothing is captured.
void CBalloonDlg::OnDestroy() {
    // Runs after OK as well as after Cancel. For a new balloon m_record is the text that could not
    // be read, so there is no earlier state to go back to.
    if (m_canvas != nullptr && !m_newObject) m_canvas->SetSelectedObjectData(CPhoObj::kBalloon, m_record);
    // Cleared before the base class goes on, so that a late notification cannot send m_values over
    // the record just restored.
    m_open = false;
    CDialog::OnDestroy();
}
