/*
 * Edits one text object of a photo: m_values is the working copy of its record, and the controls
 * and the canvas follow it. The constructor parses the record or falls back on defaults, and
 * OnInitDialog fills the controls and sets m_ready last. From then on OnCommand, OnNotify and
 * OnMessage store a change in m_values and pass it to the selected object through UpdatePreview or
 * PlaceOrUpdate. On closing, OnDestroy captures the canvas's record before it puts an edited
 * object back, so GetObjectData still has the result once the window is gone. With a null canvas
 * the dialog works on m_values alone.
 */
#include "lumidrafts/dialogs/text_obj_dlg.h"

#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/object_dlg_parts.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The position doubles as the menu command id, so it starts at 1, which leaves 0 to mean that
// nothing was chosen, and it must stay unique. A separator has a null code and a null template, so
// the code has to be tested before the template is used.
const ExifTagEntry kExifTags[] = {
    {1, "D", "{exifshortcut.photodate}, YYYY-MM-DD"},
    {2, "D1", "{exifshortcut.photodate}, YYYY MM DD"},
    {3, "T", "{exifshortcut.phototime}, HH:MM:SS"},
    {4, "T1", "{exifshortcut.phototime}, HH:MM:SS AM/PM"},
    {5, "Y", "{exifshortcut.photoyear}, YYYY"},
    {6, "M", "{exifshortcut.photomonth}, MM"},
    {7, "M1", "{exifshortcut.photomonth}, M"},
    {8, "M2", "{exifshortcut.photomonth}, Jan"},
    {9, "DAY", "{exifshortcut.photoday}, DD"},
    {10, "DAY1", "{exifshortcut.photoday}, D"},
    {11, nullptr, nullptr},
    {12, "S", "{exifshortcut.shutterspeed}, 1/250s"},
    {13, "S1", "{exifshortcut.shutterspeed}, 1/250"},
    {14, "F", "{exifshortcut.fnumber}, F9.0"},
    {15, "F1", "{exifshortcut.fnumber}, 9.0"},
    {16, "EV", "{exifshortcut.ev}, 0.33 EV"},
    {17, "EV1", "{exifshortcut.ev}, 0.33"},
    {18, "I", "{exifshortcut.iso}, ISO 100"},
    {19, "I1", "{exifshortcut.iso}, 100"},
    {20, "FL", "{exifshortcut.focallength}, 36.0mm"},
    {21, "FL1", "{exifshortcut.focallength}, 36.0"},
    {22, "FL2", "{exifshortcut.focallength}, 36mm"},
    {23, "FL3", "{exifshortcut.focallength}, 36"},
    {24, "FLASH", "{exifshortcut.flash}, Flash"},
    {25, "FLASH1", "{exifshortcut.flash}, FLASH"},
    {26, "FLASH2", "{exifshortcut.flash}, flash"},
    {27, nullptr, nullptr},
    {28, "MAKE", "{exifshortcut.make}"},
    {29, "MAKE1", "{exifshortcut.makeuppercase}"},
    {30, "MAKE2", "{exifshortcut.makelowercase}"},
    {31, "MODEL", "{exifshortcut.model}"},
    {32, "MODEL1", "{exifshortcut.modeluppercase}"},
    {33, "MODEL2", "{exifshortcut.modellowercase}"},
    {34, nullptr, nullptr},
    {35, "N", "{exifshortcut.filename}"},
    {36, "N1", "{exifshortcut.filenameuppercase}"},
    {37, "N2", "{exifshortcut.filenamelowercase}"},
};

// Suggestions for the size box only: a typed size is taken too, as long as SetFontHeight accepts
// it.
const char* const kSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "30",
                              "32", "36", "40", "42", "48", "50", "54", "60", "66", "70", "72", "80", "90", "100"};

// Also true for an empty string, where the search finds nothing either.
bool OnlyBlanks(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// The pointer leads to a static table, so the caller must not free it. The count may be null if it
// is not wanted.
const ExifTagEntry* GetExifTagEntries(int* count) {
    if (count != nullptr) *count = int(std::size(kExifTags));
    return kExifTags;
}

// m_record keeps the text as passed in, even when it can't be parsed, because IsChanged compares
// with it and OnDestroy restores it.
CTextDlg::CTextDlg(const std::string& record, CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CDialog(IDD, parent), m_record(record), m_canvas(canvas), m_x(x), m_y(y) {
    SetDialogUnitsSize(223, 306);
    std::vector<std::string> fields;
    // Both steps must succeed: a line that parses but has too few fields still ends up as a new
    // object.
    if (ParseCsvLine(record, fields) && m_values.FromFields(fields)) return;
    m_newObject = true;
    // Fields left over from the failed parse must not mix with those of the default record.
    fields.clear();
    ParseCsvLine(MakeNewTextRecord(false), fields);
    m_values.FromFields(fields);
}

CTextDlg::~CTextDlg() = default;

// Works on a copy, because m_values has to keep the anchor and offsets shown in the controls even
// when they must not reach the record.
std::string CTextDlg::BuildRecord() const {
    TextProperties values = m_values;
    // For a free object these three hold only what OnInitDialog measured or the user typed for a
    // direct move. Zeroing them keeps a mere opening of the dialog from changing the record.
    if (!values.anchored) values.anchor = values.anchorDx = values.anchorDy = 0;
    std::vector<std::string> fields;
    values.ToFields(fields);
    return JoinCsvLine(fields);
}

// m_captured is filled in OnDestroy, so while the dialog is open, or without a canvas, the record
// is built from m_values instead.
std::string CTextDlg::GetObjectData() const { return m_captured.empty() ? BuildRecord() : m_captured; }

// A plain text comparison with the record passed in. For a new object made from an empty record it
// is therefore true as soon as there is any record to give out.
bool CTextDlg::IsChanged() const { return GetObjectData() != m_record; }

void CTextDlg::CreateControls() {
    // Positions are in dialog units, and this size has to match the one given to
    // SetDialogUnitsSize in the constructor.
    ObjectDlgLayout at(CSize(223, 306));
    const DWORD child = WS_VISIBLE | WS_TABSTOP;
    const DWORD check = DWORD(BS_AUTOCHECKBOX) | child;
    const DWORD radio = DWORD(BS_AUTORADIOBUTTON) | child;
    const DWORD group = DWORD(BS_GROUPBOX) | WS_VISIBLE;

    m_tc.Create(this, at, 152, kOpacityLabelId);
    m_exif.Create("EXIF", DWORD(BS_PUSHBUTTON) | child, at(166, 13, 46, 14), this, kExifId);

    m_outlineGroup.Create("", group, at(4, 128, 106, 94), this, kOutlineGroupId);
    m_outline.Create("", check, at(10, 139, 60, 12), this, kOutlineId);
    m_outlineColour.Create("", child, at(76, 137, 28, 13), this, kOutlineColourId);
    m_outlineWidthLabel.Create("", WS_VISIBLE, at(10, 156, 56, 9), this, kOutlineWidthLabelId);
    m_outlineWidth.Create(DWORD(ES_NUMBER) | child, at(68, 154, 26, 13), this, kOutlineWidthId);
    // UDS_SETBUDDYINT makes the spin button write its position into its edit field. The new number
    // then arrives in OnCommand as a change of that field, so the spin buttons need no handler of
    // their own.
    m_outlineWidthSpin.Create(DWORD(UDS_SETBUDDYINT) | UDS_ARROWKEYS | WS_VISIBLE, at(94, 154, 10, 13), this,
                              kOutlineWidthSpinId);
    m_fillBoth.Create("", radio, at(10, 172, 96, 12), this, kFillBothId);
    m_fillOutline.Create("", radio, at(10, 186, 96, 12), this, kFillOutlineId);
    m_fillHollow.Create("", radio, at(10, 200, 96, 12), this, kFillHollowId);
    // Joins the three buttons into one group, so that checking one clears the other two.
    JoinRadioGroup({&m_fillBoth, &m_fillOutline, &m_fillHollow});

    m_shadowGroup.Create("", group, at(113, 128, 106, 94), this, kShadowGroupId);
    m_shadow.Create("", check, at(119, 139, 56, 12), this, kShadowId);
    m_shadowColour.Create("", child, at(185, 137, 28, 13), this, kShadowColourId);
    m_shadowXLabel.Create("X", WS_VISIBLE, at(119, 156, 14, 9), this, kShadowXLabelId);
    m_shadowX.Create(child, at(135, 154, 26, 13), this, kShadowXId);
    m_shadowXSpin.Create(DWORD(UDS_SETBUDDYINT) | UDS_ARROWKEYS | WS_VISIBLE, at(161, 154, 10, 13), this,
                         kShadowXSpinId);
    m_shadowYLabel.Create("Y", WS_VISIBLE, at(119, 171, 14, 9), this, kShadowYLabelId);
    m_shadowY.Create(child, at(135, 169, 26, 13), this, kShadowYId);
    m_shadowYSpin.Create(DWORD(UDS_SETBUDDYINT) | UDS_ARROWKEYS | WS_VISIBLE, at(161, 169, 10, 13), this,
                         kShadowYSpinId);
    m_shadowOpacityLabel.Create("", WS_VISIBLE, at(119, 188, 36, 9), this, kShadowOpacityLabelId);
    m_shadowOpacity.Create(DWORD(TBS_HORZ) | TBS_NOTICKS | child, at(155, 185, 60, 16), this, kShadowOpacityId);
    m_blurLabel.Create("", WS_VISIBLE, at(119, 205, 50, 9), this, kBlurLabelId);
    m_blur.Create(DWORD(ES_NUMBER) | child, at(171, 203, 26, 13), this, kBlurId);
    m_blurSpin.Create(DWORD(UDS_SETBUDDYINT) | UDS_ARROWKEYS | WS_VISIBLE, at(197, 203, 10, 13), this, kBlurSpinId);

    m_placementGroup.Create("", group, at(4, 224, 215, 56), this, kPlacementGroupId);
    m_anchor.Create(DWORD(CBS_DROPDOWNLIST) | child, at(10, 236, 92, 120), this, kAnchorId);
    m_anchorXLabel.Create("X", WS_VISIBLE, at(108, 238, 10, 9), this, kAnchorXLabelId);
    m_anchorX.Create(child, at(119, 236, 30, 13), this, kAnchorXId);
    m_anchorXSpin.Create(DWORD(UDS_SETBUDDYINT) | UDS_ARROWKEYS | WS_VISIBLE, at(149, 236, 10, 13), this,
                         kAnchorXSpinId);
    m_anchorYLabel.Create("Y", WS_VISIBLE, at(163, 238, 10, 9), this, kAnchorYLabelId);
    m_anchorY.Create(child, at(174, 236, 30, 13), this, kAnchorYId);
    m_anchorYSpin.Create(DWORD(UDS_SETBUDDYINT) | UDS_ARROWKEYS | WS_VISIBLE, at(204, 236, 10, 13), this,
                         kAnchorYSpinId);
    m_hint.Create("", WS_VISIBLE, at(10, 254, 204, 22), this, kHintId);

    m_help.Create("", DWORD(BS_PUSHBUTTON) | child, at(4, 286, 16, 14), this, kHelpId);
    CreateOkCancelButtons(this, at.Size(), m_ok, m_cancel);
}

void CTextDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // The controls are made with their ids in CreateControls; nothing to bind by value.
}

// Fills the controls from m_values. Setting them can raise the same notifications as a user's
// edit, and these are ignored because m_ready is still false until the end.
BOOL CTextDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_tc.Show(m_values.text, m_values.faceName, m_values.fontHeight, kSizes, int(std::size(kSizes)), m_values.color,
              m_values.alignment, m_values.style, m_values.vertical, m_values.antiAlias);
    // The slider stops at 64 of 255, about a quarter, so a text can't be made fully transparent
    // here.
    m_tc.opacity.SetRange(64, 255);
    m_tc.opacity.SetPos(m_values.alpha);

    m_outlineWidthSpin.SetBuddy(&m_outlineWidth);
    // The spin ranges repeat the limits that OnCommand applies to typed numbers, so a change to
    // one needs a change to the other.
    m_outlineWidthSpin.SetRange32(1, 36);
    m_shadowXSpin.SetBuddy(&m_shadowX);
    m_shadowXSpin.SetRange32(-20, 20);
    m_shadowYSpin.SetBuddy(&m_shadowY);
    m_shadowYSpin.SetRange32(-20, 20);
    m_blurSpin.SetBuddy(&m_blur);
    m_blurSpin.SetRange32(0, 5);
    m_anchorXSpin.SetBuddy(&m_anchorX);
    m_anchorXSpin.SetRange32(-32767, 32767);
    m_anchorYSpin.SetBuddy(&m_anchorY);
    m_anchorYSpin.SetRange32(-32767, 32767);

    std::vector<std::string> names;
    GetAnchorNames(names);
    // The list index is used directly as the anchor value, both in SetCurSel below and when a
    // choice is read back, so the names must stay in the order of the anchor values.
    for (const std::string& name : names) m_anchor.AddString(name);
    // Not anchored: X and Y show where the object stands now from the chosen anchor.
    CRect rect;
    // The measured offsets go into m_values only to be displayed. The anchored flag stays false,
    // so BuildRecord leaves them out.
    if (!m_values.anchored && m_canvas != nullptr && m_canvas->GetSelectedObjectRect(&rect)) {
        const CSize output = m_canvas->GetOutputSize();
        GetAnchorOffset(output.cx, output.cy, rect, m_values.anchor, m_values.anchorDx, m_values.anchorDy);
    }
    m_anchor.SetCurSel(m_values.anchor);
    m_anchorXSpin.SetPos32(m_values.anchorDx);
    m_anchorYSpin.SetPos32(m_values.anchorDy);
    SetWindowInt(&m_anchorX, m_values.anchorDx);
    SetWindowInt(&m_anchorY, m_values.anchorDy);

    m_outline.SetCheck(m_values.outline ? BST_CHECKED : BST_UNCHECKED);
    m_outlineWidthSpin.SetPos32(m_values.outlineWidth);
    SetWindowInt(&m_outlineWidth, m_values.outlineWidth);
    m_outlineColour.SetColour(m_values.outlineColor);
    m_fillBoth.SetCheck(m_values.fillType == 0 ? BST_CHECKED : BST_UNCHECKED);
    m_fillOutline.SetCheck(m_values.fillType == 1 ? BST_CHECKED : BST_UNCHECKED);
    m_fillHollow.SetCheck(m_values.fillType == 2 ? BST_CHECKED : BST_UNCHECKED);

    m_shadow.SetCheck(m_values.shadow ? BST_CHECKED : BST_UNCHECKED);
    m_shadowColour.SetColour(m_values.shadowColor);
    m_shadowXSpin.SetPos32(m_values.shadowX);
    m_shadowYSpin.SetPos32(m_values.shadowY);
    m_blurSpin.SetPos32(m_values.shadowBlur);
    SetWindowInt(&m_shadowX, m_values.shadowX);
    SetWindowInt(&m_shadowY, m_values.shadowY);
    SetWindowInt(&m_blur, m_values.shadowBlur);
    m_shadowOpacity.SetRange(64, 255);
    m_shadowOpacity.SetPos(m_values.shadowAlpha);
    // Depends on the outline and shadow flags in m_values, not on the check boxes.
    EnableOutlineAndShadow();

    m_help.SetType(2);
    m_help.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
    m_help.SetBitmap(184, RGB(255, 0, 255));
    m_help.SetToolTipText(LangText("help.tooltip"));

    SetWindowTextString(this, LangText("text"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    m_tc.SetTexts();
    SetWindowTextString(&m_outlineGroup, LangText("text.outline"));
    SetWindowTextString(&m_outline, LangText("apply"));
    SetWindowTextString(&m_outlineWidthLabel, LangText("text.thickness") + " (1-36)");
    SetWindowTextString(&m_fillBoth, LangText("text.outlineplustext"));
    SetWindowTextString(&m_fillOutline, LangText("text.outlineonly"));
    SetWindowTextString(&m_fillHollow, LangText("text.outlineminustext"));
    SetWindowTextString(&m_shadowGroup, LangText("shadow"));
    SetWindowTextString(&m_shadow, LangText("apply"));
    SetWindowTextString(&m_shadowOpacityLabel, LangText("opacity"));
    SetWindowTextString(&m_blurLabel, LangText("text.blur") + " (0-5)");
    SetWindowTextString(&m_placementGroup, LangText("object.anchor"));
    SetWindowTextString(&m_hint, LangText("align.outofrange"));

    MoveWindowInsideMonitor(this, m_x, m_y);
    // Set last: from here on notifications count as the user's changes and are passed to the
    // canvas.
    m_ready = true;
    return TRUE;
}

// Reads m_values, so a handler must store the new flag before calling this. With both outline and
// shadow on, the shadow's colour, offsets and opacity stay usable while the blur is greyed out.
void CTextDlg::EnableOutlineAndShadow() {
    const bool outline = m_values.outline, shadow = m_values.shadow;
    for (CWnd* w : std::initializer_list<CWnd*>{&m_outlineWidthLabel, &m_outlineWidth, &m_outlineWidthSpin,
                                                &m_outlineColour, &m_fillBoth, &m_fillOutline, &m_fillHollow})
        w->EnableWindow(outline);
    for (CWnd* w :
         std::initializer_list<CWnd*>{&m_shadowColour, &m_shadowXLabel, &m_shadowYLabel, &m_shadowOpacityLabel,
                                      &m_shadowX, &m_shadowY, &m_shadowXSpin, &m_shadowYSpin, &m_shadowOpacity})
        w->EnableWindow(shadow);
    // The blur is drawn only for a shadow without an outline.
    for (CWnd* w : std::initializer_list<CWnd*>{&m_blurLabel, &m_blur, &m_blurSpin})
        w->EnableWindow(shadow && !outline);
}

// FromEditLines turns the line ends of the edit control into the form used in the record. The cast
// is needed because GetWindowString takes a non-const control, although it is only read here.
std::string CTextDlg::EditText() const {
    return FromEditLines(GetWindowString(const_cast<CRichEditCtrl*>(&m_tc.text)));
}

// A refused height leaves the last good one in place. Typing 2000 digit by digit accepts 2, 20 and
// 200 and refuses 2000, so the text stays at 200. An emptied box reads as 0 and is refused as
// well.
void CTextDlg::SetFontHeight(int height) {
    if (height < kMinFontHeight || height > kMaxFontHeight) return;
    m_values.fontHeight = height;
}

// Sends the whole record at each change, so handlers only have to store their own value in
// m_values first.
void CTextDlg::UpdatePreview() {
    if (!m_ready) return;
    // Both opacities are read here and nowhere else, which is why the slider notifications call
    // this method without storing anything.
    m_values.alpha = m_tc.opacity.GetPos();
    m_values.shadowAlpha = m_shadowOpacity.GetPos();
    if (m_canvas != nullptr) m_canvas->SetSelectedObjectData(CPhoObj::kText, BuildRecord());
}

// Anchored objects take the offsets through their record; a free object is moved at once.
void CTextDlg::PlaceOrUpdate() {
    // BuildRecord keeps the anchor fields of an anchored object, so the normal preview also moves
    // it.
    if (m_values.anchored) {
        UpdatePreview();
        return;
    }
    // For a free object the record carries zeros in the anchor fields, so a new place has to be
    // given to the canvas directly.
    if (m_canvas != nullptr)
        m_canvas->PlaceSelectedObjectAtAnchor(CPhoObj::kText, m_values.anchor, m_values.anchorDx, m_values.anchorDy);
}

// Maps the button's id to the colour it edits; an unknown id is ignored.
void CTextDlg::OnColourChosen(int id, COLORREF colour) {
    COLORREF* target = id == kColourId          ? &m_values.color
                       : id == kOutlineColourId ? &m_values.outlineColor
                       : id == kShadowColourId  ? &m_values.shadowColor
                                                : nullptr;
    // Choosing the same colour again would only redraw the object with an identical record.
    if (target == nullptr || *target == colour) return;
    *target = colour;
    UpdatePreview();
}

LRESULT CTextDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Sent by a colour button once a colour is picked, with the button's control id in lParam.
    if (message == CPN_SELENDOK) {
        const int id = int(lParam);
        auto* button = static_cast<CColourButton*>(GetDlgItem(id));
        // The cast above holds only for the three colour buttons, so the id is checked before the
        // pointer is used as one.
        if (button != nullptr && (id == kColourId || id == kOutlineColourId || id == kShadowColourId))
            OnColourChosen(id, button->GetColour());
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

// Lets the canvas follow the opacity sliders. The notification still goes on to the base class
// afterwards.
BOOL CTextDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && m_ready) {
        const int id = int(header->idFrom);
        const UINT code = header->code;
        // NM_CUSTOMDRAW comes whenever the slider repaints, so also while the thumb is being
        // dragged; NM_RELEASEDCAPTURE marks the end of the drag.
        if (id == kOpacityId && (code == NM_RELEASEDCAPTURE || code == NM_CUSTOMDRAW)) UpdatePreview();
        // The focus test leaves out repaints that have nothing to do with the user moving this
        // slider.
        if (id == kShadowOpacityId &&
            (code == NM_RELEASEDCAPTURE || (code == NM_CUSTOMDRAW && HasFocus(&m_shadowOpacity))))
            UpdatePreview();
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// Stores the change of one control in m_values and then updates the canvas. The message is passed
// to the base class in each case, which also handles OK and Cancel.
BOOL CTextDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Before the controls are filled, and again once the dialog is being destroyed, their messages
    // say nothing about the user's wishes.
    if (!m_ready) return CDialog::OnCommand(wParam, lParam);
    auto clicked = [&](int which) { return id == which && code == BN_CLICKED; };
    // EN_CHANGE also comes when the program sets the text. Asking for the focus tells typing from
    // such writes, for instance when the anchor choice resets X and Y to 0.
    auto typed = [&](int which, CWnd* edit) { return id == which && code == EN_CHANGE && EditHasFocus(edit); };

    if (typed(kTextId, &m_tc.text)) {
        m_values.text = EditText();
        UpdatePreview();
    } else if (id == kFontId && code == CBN_SELCHANGE) {
        const std::string face = GetWindowString(&m_tc.font);
        if (face != m_values.faceName) {
            m_values.faceName = face;
            UpdatePreview();
        }
    } else if (id == kSizeId && (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)) {
        // The code is passed on because at CBN_SELCHANGE the edit part of a combo box still holds
        // the old text, and the chosen item has to be read from the list.
        SetFontHeight(std::atoi(SizeComboText(m_tc.size, code).c_str()));
        UpdatePreview();
    } else if (clicked(kLeftId) || clicked(kCentreId) || clicked(kRightId)) {
        // Relies on the three ids being consecutive: 1096, 1097 and 1098 give 0, 1 and 2 for left,
        // centre and right.
        m_values.alignment = id - kLeftId;
        m_tc.ShowAlignment(m_values.alignment);
        UpdatePreview();
    } else if (clicked(kBoldId) || clicked(kItalicId) || clicked(kUnderlineId)) {
        // The style combines bold, italic and underline, so it is read from the three buttons
        // together, whichever was clicked.
        m_values.style = m_tc.ReadStyle();
        UpdatePreview();
    } else if (clicked(kVerticalId)) {
        m_values.vertical = m_tc.vertical.GetCheck() == BST_CHECKED;
        UpdatePreview();
    } else if (clicked(kAntiAliasId)) {
        m_values.antiAlias = m_tc.antiAlias.GetCheck() == BST_CHECKED;
        UpdatePreview();
    } else if (clicked(kOutlineId)) {
        m_values.outline = m_outline.GetCheck() == BST_CHECKED;
        EnableOutlineAndShadow();
        UpdatePreview();
    } else if (clicked(kFillBothId) || clicked(kFillOutlineId) || clicked(kFillHollowId)) {
        // Written out because the ids don't follow the order of the types: 1279 is type 0, 1278 is
        // type 1 and 1280 is type 2.
        m_values.fillType = id == kFillBothId ? 0 : id == kFillOutlineId ? 1 : 2;
        UpdatePreview();
    } else if (typed(kOutlineWidthId, &m_outlineWidth)) {
        // Only the stored value is limited; the field keeps what was typed. An entry of 50 is
        // drawn with a width of 36 while the field still shows 50.
        m_values.outlineWidth = ClampInt(GetWindowInt(&m_outlineWidth), 1, 36);
        UpdatePreview();
    } else if (clicked(kShadowId)) {
        m_values.shadow = m_shadow.GetCheck() == BST_CHECKED;
        EnableOutlineAndShadow();
        UpdatePreview();
    } else if (typed(kShadowXId, &m_shadowX)) {
        // Shadow offsets may be negative, so -35 becomes -20, not 0.
        m_values.shadowX = ClampInt(GetWindowInt(&m_shadowX), -20, 20);
        UpdatePreview();
    } else if (typed(kShadowYId, &m_shadowY)) {
        m_values.shadowY = ClampInt(GetWindowInt(&m_shadowY), -20, 20);
        UpdatePreview();
    } else if (typed(kBlurId, &m_blur)) {
        m_values.shadowBlur = ClampInt(GetWindowInt(&m_blur), 0, 5);
        UpdatePreview();
    } else if (id == kAnchorId && code == CBN_SELCHANGE) {
        const int anchor = m_anchor.GetCurSel();
        // GetCurSel gives -1 when nothing is selected, and the old anchor is then kept.
        if (anchor >= 0) m_values.anchor = anchor;
        // Offsets belong to the anchor they were measured from, so a new anchor starts at 0, 0 and
        // the object jumps exactly to it.
        m_values.anchorDx = m_values.anchorDy = 0;
        SetWindowInt(&m_anchorX, 0);
        SetWindowInt(&m_anchorY, 0);
        PlaceOrUpdate();
    } else if (typed(kAnchorXId, &m_anchorX) || typed(kAnchorYId, &m_anchorY)) {
        (id == kAnchorXId ? m_values.anchorDx : m_values.anchorDy) = GetWindowInt(GetDlgItem(id));
        PlaceOrUpdate();
    } else if (clicked(kExifId)) {
        OnInsertExifTag();
    } else if (clicked(kHelpId)) {
        if (COptions* options = COptions::GetInstance(true)) OpenInBrowserOrTell(options->GetHelpUrl("textobj"));
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Shows the menu and waits for the choice; the inserting is left to InsertExifTag, which can also
// be called without a menu.
void CTextDlg::OnInsertExifTag() {
    CPopupMenu menu;
    CLangs* langs = CLangs::GetInstance(true);
    for (const ExifTagEntry& entry : kExifTags) {
        if (entry.code == nullptr) menu.AppendSeparator();
        else menu.AppendItem(entry.position, langs ? langs->ExpandText(entry.textTemplate) : entry.textTemplate);
    }
    const int chosen = menu.TrackAtWindow(&m_exif, this, true);
    // Closing the menu without a choice gives no positive id and leaves the text alone.
    if (chosen > 0) InsertExifTag(chosen);
}

// With "abc" selected in "abcdef", position 14 gives "abc[F]def". An unknown position or that of a
// separator does nothing.
void CTextDlg::InsertExifTag(int position) {
    const ExifTagEntry* entry = nullptr;
    for (const ExifTagEntry& e : kExifTags)
        if (e.position == position && e.code != nullptr) entry = &e;
    if (entry == nullptr) return;
    // The tag goes after the selection, which stays as it was typed.
    long start = 0, end = 0;
    m_tc.text.GetSel(start, end);
    // ReplaceSel would overwrite a selection, so it is first collapsed to its end.
    m_tc.text.SetSel(end, end);
    m_tc.text.ReplaceSel((std::string("[") + entry->code + "]").c_str());
    FocusRichEdit(m_tc.text);
    // Read explicitly, because the change made by ReplaceSel passes the focus test in OnCommand
    // only if the edit already had the focus.
    m_values.text = EditText();
    UpdatePreview();
}

void CTextDlg::OnOK() {
    // Read once more, so that the check sees the text as it stands in the edit control.
    m_values.text = EditText();
    // The dialog stays open after either message, so the user can correct the entry.
    if (OnlyBlanks(m_values.text)) {
        ShowMessage(LangText("text.notext"));
        return;
    }
    // SetFontHeight never stores such a height, so it can only come from the record or the
    // defaults the dialog started with.
    if (m_values.fontHeight < kMinFontHeight) {
        ShowMessage(LangText("text.outofpointrange"));
        return;
    }
    // Reached only after both checks, so a blank text never becomes a default. Cancel doesn't come
    // here.
    SaveDefaults();
    CDialog::OnOK();
}

// Copies the look and the text itself, but not the anchor or its offsets: those belong to the one
// object.
void CTextDlg::SaveDefaults() {
    CPhoObjOptions* o = CPhoObjOptions::GetInstance(true);
    if (o == nullptr) return;
    const TextProperties& v = m_values;
    o->textText = v.text;
    o->textFaceName = v.faceName;
    o->textFontHeight = v.fontHeight;
    o->textColor = v.color;
    o->textAlign = v.alignment;
    o->textStyle = v.style;
    o->textVertical = v.vertical;
    o->textAntiAlias = v.antiAlias;
    o->textAlpha = v.alpha;
    o->textOutlineOn = v.outline;
    o->textOutlineWidth = v.outlineWidth;
    o->textOutlineColor = v.outlineColor;
    o->textFillType = v.fillType;
    o->textShadowOn = v.shadow;
    o->textShadowColor = v.shadowColor;
    o->textShadowX = v.shadowX;
    o->textShadowY = v.shadowY;
    o->textShadowAlpha = v.shadowAlpha;
    o->textShadowBlur = v.shadowBlur;
}

// After OK and Cancel alike: the live state is captured, and an edited object goes back to
// its state from before the dialog so that the caller records the change from there.
void CTextDlg::OnDestroy() {
    if (m_canvas != nullptr) {
        // Must come before the restore below, which would otherwise be captured in place of the
        // user's changes.
        m_captured = m_canvas->GetSelectedObjectData(CPhoObj::kText);
        // A new object has no earlier state to return to, so it keeps its live one.
        if (!m_newObject) m_canvas->SetSelectedObjectData(CPhoObj::kText, m_record);
    }
    // Cleared before the base class runs, so that late messages from the controls can't change the
    // restored object.
    m_ready = false;
    CDialog::OnDestroy();
}
