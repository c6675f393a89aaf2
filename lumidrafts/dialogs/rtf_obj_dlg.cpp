/*
 * Edits the RTF of a text object and hands the result back as a CSV record. The constructor splits
 * the given record into RTF, alpha and angle; OnInitDialog loads the RTF into the editor, OnOK
 * reads it back, and GetObjectData joins the three fields again. A formatting command is applied
 * to the editor's selection, after which AfterCommand returns the focus and shows the resulting
 * format in the bar. The counter m_updating breaks the loop between bar and editor: while it is
 * above zero, OnCommand swallows everything but OK and Cancel, so values the program puts into the
 * bar are not taken for user commands.
 */
#include "lumidrafts/dialogs/rtf_obj_dlg.h"

#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/canvas/rtf_obj.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Only suggestions for the drop-down: the box also takes typed sizes, which SetFontSize checks
// against its own range.
const char* const kSizes[] = {"8",  "9",  "10", "11", "12", "14", "16", "18", "20", "22", "24",
                              "26", "28", "30", "36", "42", "48", "54", "60", "66", "72"};
constexpr COLORREF kKey = RGB(255, 0, 255);

struct ButtonSpec {
    int id;
    UINT bitmap;
};
// The order is the left-to-right order on the bar. CreateControls puts a wider gap before index 3,
// so the three character effects must stay ahead of the three alignments.
constexpr ButtonSpec kButtons[] = {
    {CRichEditDlg::kBoldId, 166}, {CRichEditDlg::kItalicId, 167}, {CRichEditDlg::kUnderlineId, 168},
    {CRichEditDlg::kLeftId, 163}, {CRichEditDlg::kCenterId, 164}, {CRichEditDlg::kRightId, 165},
};

}  // namespace

// Folds negative and too large indexes into the table: 7 and -7 both give entry 2, the light grey.
COLORREF CRichEditDlg::BackgroundColour(int index) {
    static constexpr COLORREF kColours[kBackgroundCount] = {RGB(100, 150, 100), RGB(255, 255, 255), RGB(200, 200, 200),
                                                            RGB(100, 100, 100), RGB(0, 0, 0)};
    return kColours[std::abs(index) % kBackgroundCount];
}

CRichEditDlg::CRichEditDlg(const std::string& record, CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CDialog(IDD, parent), m_givenRecord(record), m_canvas(canvas), m_x(x), m_y(y) {
    SetDialogUnitsSize(330, 137);
    std::vector<std::string> fields;
    // A record that does not parse or has under three fields is replaced by that of a new rich
    // text. The list is emptied first so that nothing of the rejected record is left in it. Should
    // the new record be short as well, the members keep their defaults: empty RTF, alpha 255,
    // angle 0.
    if (!ParseCsvLine(record, fields) || fields.size() < 3) {
        fields.clear();
        ParseCsvLine(MakeNewRtfRecord(), fields);
    }
    if (fields.size() >= 3) {
        m_rtf = fields[0];
        m_alpha = ParseLeadingInt(fields[1]);
        m_angle = StringToDouble(fields[2].c_str());
    }
    CPhoObjOptions* options = CPhoObjOptions::GetInstance(true);
    // The remainder is taken before the absolute value, so whatever number the settings hold ends
    // up in 0 to 4: -7 leaves -2, which becomes 2.
    m_backgroundIndex = std::abs(options->rtfBkColorIndex % kBackgroundCount);
}

// m_rtf is replaced only in OnOK, so after a cancel this still gives the text the dialog was
// opened with. Alpha and angle have no control here and pass through as they were parsed.
std::string CRichEditDlg::GetObjectData() const {
    return JoinCsvLine({m_rtf, std::to_string(m_alpha), FloatToString(m_angle)});
}

// An id outside the listed ones yields the right-align button, not an error, so callers must pass
// one of the six toggle button ids.
FooButton& CRichEditDlg::GetButton(int id) {
    switch (id) {
    case kBoldId: return m_bold;
    case kItalicId: return m_italic;
    case kUnderlineId: return m_underline;
    case kLeftId: return m_left;
    case kCenterId: return m_center;
    default: return m_right;
    }
}

void CRichEditDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(330, 137));
    const int gap = 8, bar = 28, button = 28;
    int x = gap;
    const int y = gap;
    m_face.Create(WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, CRect(x, y, x + 180, y + bar), this, kFaceId);
    x += 180 + gap;
    // CBS_DROPDOWN keeps an editable box above the list, which is why OnCommand handles both typed
    // text and list choices.
    m_size.Create(DWORD(CBS_DROPDOWN) | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, CRect(x, y, x + 70, y + bar), this,
                  kSizeId);
    x += 70 + gap;
    m_colour.Create("", WS_VISIBLE | WS_TABSTOP, CRect(x, y, x + 44, y + bar), this, kColourId);
    x += 44 + gap;
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        if (i == 3) x += gap;  // the alignments apart from the character effects
        GetButton(kButtons[i].id)
            .Create("", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP, CRect(x, y, x + button, y + button), this,
                    UINT(kButtons[i].id));
        x += button + 2;
    }
    // The editor takes the height left between the bar and the bottom row. In a dialog 300 pixels
    // high the bottom row starts at 300 - 8 - 26 = 266 and the editor runs from 8 + 28 + 8 = 44 to
    // 258.
    const int editTop = y + bar + gap, okTop = size.cy - gap - 26;
    m_edit.Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL, CRect(gap, editTop, size.cx - gap, okTop - gap),
                  this, kEditId);
    m_background.Create("", DWORD(BS_PUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, CRect(gap, okTop, gap + 110, okTop + 26),
                        this, kBackgroundId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CRichEditDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Filling the combos and the editor can raise change notifications; the raised counter makes
    // OnCommand ignore them until the set-up is done.
    ++m_updating;
    m_face.SetFontHeight(19);
    m_face.SetPreviewStyle(CFontPreviewCombo::NAME_ONLY);
    m_face.Init();
    for (const char* s : kSizes) m_size.AddString(s);
    for (const ButtonSpec& b : kButtons) {
        FooButton& button = GetButton(b.id);
        button.SetType(FooButton::kCheckableType);
        button.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
        button.SetBitmap(b.bitmap, kKey);
    }
    m_edit.SetRtf(m_rtf);
    // A rich edit control sends EN_CHANGE and EN_SELCHANGE only when its event mask asks for them.
    // Without these bits the bar would not follow the caret. The bits are added to the present
    // mask so that those already set stay.
    m_edit.SetEventMask(m_edit.GetEventMask() | ENM_CHANGE | ENM_SELCHANGE | ENM_REQUESTRESIZE);
    ApplyBackground();
    // Must drop to zero before the next line, as UpdateToolbar returns at once while the counter
    // is raised.
    --m_updating;
    UpdateToolbar();
    SetWindowTextString(this, LangText("object.richedit"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_background, LangText("background"));
    MoveWindowInsideMonitor(this, m_x, m_y);
    return TRUE;
}

// Affects only how the editor looks: the colour index goes to the settings through OnBackground
// and is no field of the object's record.
void CRichEditDlg::ApplyBackground() {
    const COLORREF colour = BackgroundColour(m_backgroundIndex);
    m_edit.m_customBackground = true;
    m_edit.m_backgroundColor = colour;
    m_edit.SetBackgroundColor(FALSE, colour);
    m_edit.Invalidate();
}

// Reads the selection's character and paragraph format and copies it to the bar. It does nothing
// while the bar is already being set or before the editor has a window. Past that test there is no
// early return, so each increment of m_updating is matched by its decrement; an added return would
// have to keep that balance, or the bar would stay dead.
void CRichEditDlg::UpdateToolbar() {
    if (m_updating > 0 || m_edit.GetSafeHwnd() == nullptr) return;
    ++m_updating;
    CHARFORMAT chars;
    m_edit.GetSelCharFormat(chars, CEasyRichEditCtrl::kQueryMask);
    PARAFORMAT para;
    m_edit.GetSelParaFormat(para);
    const struct {
        FooButton& button;
        bool on;
    } states[] = {
        {m_bold, (chars.dwEffects & CFE_BOLD) != 0},
        {m_italic, (chars.dwEffects & CFE_ITALIC) != 0},
        {m_underline, (chars.dwEffects & CFE_UNDERLINE) != 0},
        {m_left, para.wAlignment == PFA_LEFT},
        {m_center, para.wAlignment == PFA_CENTER},
        {m_right, para.wAlignment == PFA_RIGHT},
    };
    for (const auto& s : states) {
        const int check = s.on ? BST_CHECKED : BST_UNCHECKED;
        // This runs on each edit and each caret move, so only buttons whose state differs are
        // touched.
        if (s.button.GetCheck() != check) s.button.SetCheck(check);
    }
    // Rich edit heights are in twips, 20 to the point: 240 gives 12. The division drops halves, so
    // a 10.5 point text (210) is shown as 10.
    const int points = chars.yHeight / 20;
    // The box is rewritten only when it shows another number or nothing, so a text that already
    // reads as this size stays as it was typed.
    if (GetWindowInt(&m_size) != points || GetWindowString(&m_size).empty())
        SetWindowTextString(&m_size, std::to_string(points));
    // The length is bounded by the array, so a name that fills it without a terminator is not read
    // past its end.
    const std::string face(chars.szFaceName, strnlen(chars.szFaceName, sizeof chars.szFaceName));
    std::string shown;
    if (m_face.GetCurSel() >= 0) m_face.GetLBText(m_face.GetCurSel(), shown);
    // A face that is not in the list leaves the combo on its former entry; the text itself is not
    // changed.
    if (!face.empty() && face != shown) {
        const int found = m_face.FindStringExact(-1, face);
        if (found >= 0) m_face.SetCurSel(found);
    }
    const COLORREF colour = chars.crTextColor;
    if (colour != m_colour.GetColour()) m_colour.SetColour(colour);
    --m_updating;
}

// Sizes outside the range are dropped, not clamped. That covers the 0 that an emptied or
// non-numeric size box yields: the selection keeps its size, and the UpdateToolbar that follows
// refills an empty box.
void CRichEditDlg::SetFontSize(int points) {
    if (points < kMinPoints || points > kMaxPoints) return;
    m_edit.SetSelFontSize(points);
}

// Gives the focus back so that typing goes on in the text. The bar must be read anew because the
// buttons are auto check boxes and flip on their own: a click on Left in a left-aligned paragraph
// switches the button off, and UpdateToolbar switches it on again.
void CRichEditDlg::AfterCommand() {
    m_edit.SetFocus();
    UpdateToolbar();
}

void CRichEditDlg::OnBackground() {
    // Steps through the colours in a ring: after index 4 comes (4 + 1) % 5 = 0.
    m_backgroundIndex = (m_backgroundIndex + 1) % kBackgroundCount;
    // Kept at once: a cancelled dialog still opens next time on the background chosen.
    CPhoObjOptions::GetInstance(true)->rtfBkColorIndex = m_backgroundIndex;
    ApplyBackground();
}

BOOL CRichEditDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Notifications raised by the program's own changes are reported as handled and go no further.
    // OK and Cancel are let through so the dialog can still be closed.
    if (m_updating > 0 && id != IDOK && id != IDCANCEL) return TRUE;
    if (id == kEditId && code == EN_CHANGE) {
        UpdateToolbar();
        return TRUE;
    }
    // OK and Cancel arrive as clicks too and reach the base class through the default case. The
    // background button returns early, since it changes no text format and needs no fresh reading
    // of the bar.
    if (code == BN_CLICKED) {
        switch (id) {
        // The new state is the opposite of what the editor reports for the selection, not the
        // button's check mark, which has already flipped by the time this runs.
        case kBoldId: m_edit.SetSelBold(!m_edit.IsSelBold()); break;
        case kItalicId: m_edit.SetSelItalic(!m_edit.IsSelItalic()); break;
        case kUnderlineId: m_edit.SetSelUnderline(!m_edit.IsSelUnderline()); break;
        case kLeftId: m_edit.AlignLeft(); break;
        case kCenterId: m_edit.AlignCenter(); break;
        case kRightId: m_edit.AlignRight(); break;
        case kBackgroundId: OnBackground(); return TRUE;
        default: return CDialog::OnCommand(wParam, lParam);
        }
        AfterCommand();
        return TRUE;
    }
    if (id == kFaceId && code == CBN_SELCHANGE) {
        std::string face;
        if (m_face.GetCurSel() >= 0) m_face.GetLBText(m_face.GetCurSel(), face);
        // LF_FACESIZE is 32 and counts the terminator, so at most 31 characters of the name are
        // kept.
        if (!face.empty()) m_edit.SetSelFontName(face.substr(0, LF_FACESIZE - 1));
        AfterCommand();
        return TRUE;
    }
    if (id == kSizeId && (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)) {
        std::string text;
        // When CBN_SELCHANGE arrives the edit part still holds the former text, so the new choice
        // is read from the list. Typed text is read from the box itself.
        if (code == CBN_SELCHANGE && m_size.GetCurSel() >= 0) m_size.GetLBText(m_size.GetCurSel(), text);
        else text = GetWindowString(&m_size);
        SetFontSize(std::atoi(text.c_str()));
        AfterCommand();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Selection changes come as WM_NOTIFY, unlike EN_CHANGE, which OnCommand receives. Those caused
// while the bar is being set are ignored inside UpdateToolbar.
BOOL CRichEditDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && int(header->idFrom) == kEditId && header->code == EN_SELCHANGE) {
        UpdateToolbar();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// The colour button reports a choice by a message of its own, with the colour in wParam and the
// control's id in lParam, so neither OnCommand nor OnNotify sees it.
LRESULT CRichEditDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CPN_SELENDOK && int(lParam) == kColourId) {
        m_edit.SetSelColor(COLORREF(wParam));
        AfterCommand();
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

// The text is read before the base class ends the dialog, while the editor window still exists.
// m_rtf keeps its line breaks for the object's record; only the copy for the settings loses them.
void CRichEditDlg::OnOK() {
    m_rtf = m_edit.GetRtf();
    // New rich texts start from this; the settings keep it on one line.
    std::string oneLine = m_rtf;
    oneLine.erase(std::remove_if(oneLine.begin(), oneLine.end(), [](char c) { return c == '\r' || c == '\n'; }),
                  oneLine.end());
    CPhoObjOptions::GetInstance(true)->rtfData = oneLine;
    CDialog::OnOK();
}
