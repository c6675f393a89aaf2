// Object commands: text, rich text and balloons added through their dialogs with a live preview,
// delete, duplicate, restacking and merging, the drawing tools, and the style controls, each of
// which sets the canvas's tool state and the setting the next start begins from.
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/canvas/balloon_list.h"
#include "lumidrafts/canvas/line_styles.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/balloon_obj_dlg.h"
#include "lumidrafts/dialogs/merge_objs_dlg.h"
#include "lumidrafts/dialogs/rtf_obj_dlg.h"
#include "lumidrafts/dialogs/text_obj_dlg.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>

using namespace single_ids;

namespace {

// The menus' first count; the star has twice as many points.
constexpr int kFirstCount = 3;
// Ten counts in all, and the label tables of ShapeCountLabels hold exactly one entry for each, so
// a change to either limit needs the same change in all four tables.
constexpr int kLastCount = 12;

// The integer of an edit's text, thousands separators left out; 0 when there is none.
int EditInteger(CEdit& edit) {
    const std::string text = GetWindowString(&edit);
    long long value = 0;
    bool negative = false, digits = false;
    // "1,250 px" gives 1250, because the comma is skipped and the "p" ends the loop. A minus
    // counts only once and before the first digit, so "12-3" gives 12.
    for (char c : text) {
        if (c == ',' || c == ' ') continue;
        if (c == '-' && !digits && !negative) {
            negative = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        digits = true;
        // Past any limit the edits clamp to: no overflow for a long run of digits.
        value = std::min<long long>(value * 10 + (c - '0'), 1000000);
    }
    // The cap in the loop keeps the magnitude at one million or less, so the narrowing to int
    // loses nothing.
    return int(negative ? -value : value);
}

}  // namespace

// Entry 0 is the label for a count of 3. For the star the same count stands for twice as many
// points: count 5 is "5 sides" in the polygon table and "10 points (Star)" in the star table.
std::vector<std::string> CSinglePhotoDlg::ShapeCountLabels(bool star, bool korean) {
    static const char* const polygonEnglish[] = {"3 sides", "4 sides(Diamond)", "5 sides",  "6 sides",  "7 sides",
                                                 "8 sides", "9 sides",          "10 sides", "11 sides", "12 sides"};
    static const char* const polygonKorean[] = {
        "3각형", "4각형(다이아몬드)", "5각형", "6각형", "7각형", "8각형", "9각형", "10각형", "11각형", "12각형"};
    static const char* const starEnglish[] = {"6 points",  "8 points",  "10 points (Star)", "12 points", "14 points",
                                              "16 points", "18 points", "20 points",        "22 points", "24 points"};
    static const char* const starKorean[] = {"6각형",  "8각형",  "10각형(별)", "12각형", "14각형",
                                             "16각형", "18각형", "20각형",     "22각형", "24각형"};
    const char* const* labels = star ? (korean ? starKorean : starEnglish) : (korean ? polygonKorean : polygonEnglish);
    // Copies 12 - 3 + 1 = 10 pointers; a table with fewer entries would be read past its end.
    return std::vector<std::string>(labels, labels + (kLastCount - kFirstCount + 1));
}

void CSinglePhotoDlg::EnterObjectMode() {
    if (m_canvas.GetMode() != kModeObject) m_canvas.SetObjectMode(true);
}

void CSinglePhotoDlg::OnSelectObjects() {
    m_canvas.SetObjectMode(true);
    m_canvas.SelectTopObject();
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnFreehand() {
    m_canvas.SetFreehandMode();
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnLine() {
    m_canvas.SetLineMode();
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::SetShapeFilled(bool filled) {
    m_canvas.SetFilled(filled);
    // Without an options object the canvas still changes and only the remembered setting is left
    // out; the other style handlers that test the pointer after the canvas call work the same way.
    if (COptions* opts = COptions::GetInstance(true)) opts->objectFillOn = filled;
}

void CSinglePhotoDlg::SetBoxTool(int shape, bool filled) {
    m_canvas.SetShapeMode(shape);
    SetShapeFilled(filled);
    FinishToolCommand(nullptr);
}

// Polygon and star share one count, so a choice made in either menu is the one checked in the
// other next time. With a count of 5, dismissing the star menu selects the star with that count;
// with a count outside 3 to 12 and no choice, neither the shape nor the fill changes.
void CSinglePhotoDlg::ShowShapeCountMenu(bool star, bool filled, int buttonId) {
    int count = m_canvas.GetPolygonPoints();
    CLangs* langs = CLangs::GetInstance(true);
    const std::vector<std::string> labels = ShapeCountLabels(star, langs != nullptr && langs->IsKorean());
    CPopupMenu menu;
    for (int n = kFirstCount; n <= kLastCount; ++n)
        menu.AppendItem(n, labels[size_t(n - kFirstCount)], true, n == count);
    const int choice = menu.TrackAtWindow(GetControl(buttonId), this, true);
    const bool chosen = choice >= kFirstCount && choice <= kLastCount;
    if (chosen) count = choice;
    // Dismissed with a usable count: the tool of the button with that count.
    if (chosen || (count >= kFirstCount && count <= kLastCount)) {
        m_canvas.SetPolygonPoints(count);
        m_canvas.SetShapeMode(star ? 4 : 3);
        if (COptions* opts = COptions::GetInstance(true)) opts->objectAngleCount = count;
        SetShapeFilled(filled);
    }
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::ShowPolygonMenu(bool filled, int buttonId) { ShowShapeCountMenu(false, filled, buttonId); }

void CSinglePhotoDlg::ShowStarMenu(bool filled, int buttonId) { ShowShapeCountMenu(true, filled, buttonId); }

void CSinglePhotoDlg::OnAddText() {
    EnterObjectMode();
    const CPoint at = GetDialogAnchor(true);
    CTextDlg dialog(std::string(), &m_canvas, at.x, at.y, this);
    // The pending object is begun with the dialog's data before the dialog runs, so that there is
    // something on the canvas to preview. Each path after DoModal settles it: OK adds it, any
    // other result clears it together with the selection.
    m_canvas.BeginTextObject(dialog.GetObjectData());
    if (dialog.DoModal() == IDOK) {
        // Created after DoModal returns, so the wait cursor doesn't show over the open dialog.
        CWaitCursor wait;
        m_canvas.AddTextObject(dialog.GetObjectData());
    } else {
        m_canvas.ClearSelectionAndPending();
    }
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnAddRichText() {
    EnterObjectMode();
    const CPoint at = GetDialogAnchor(true);
    CRichEditDlg dialog(std::string(), &m_canvas, at.x, at.y, this);
    if (dialog.DoModal() == IDOK) {
        CWaitCursor wait;
        m_canvas.AddRichTextObject(dialog.GetObjectData());
    }
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnAddBalloon() {
    EnterObjectMode();
    // Stays 0 when there is no list, so a missing list and an empty one end in the same message.
    // The inner block ends the wait cursor before the message box or the dialog appears.
    int shapes = 0;
    {
        CWaitCursor wait;
        if (CBalloonList* list = CBalloonList::GetInstance(true)) shapes = list->GetCount();
    }
    if (shapes == 0) {
        AfxMessageBox(LangText("editor.noballoon"), MB_OK);
        FinishToolCommand(nullptr);
        return;
    }
    const CPoint at = GetDialogAnchor(true);
    CBalloonDlg dialog(std::string(), &m_canvas, at.x, at.y, this);
    m_canvas.BeginBalloonObject(dialog.GetObjectData());
    if (dialog.DoModal() == IDOK) {
        CWaitCursor wait;
        // Commits the pending balloon.
        m_canvas.AddTextObject(dialog.GetObjectData());
    } else {
        m_canvas.ClearSelectionAndPending();
    }
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnDeleteObject() {
    if (m_canvas.HasSelection()) {
        CWaitCursor wait;
        m_canvas.DeleteSelectedObjects();
    }
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnDuplicateObject() {
    if (m_canvas.HasSingleSelection()) {
        CWaitCursor wait;
        m_canvas.DuplicateSelectedObject();
    }
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnObjectForward() {
    if (m_canvas.CanBringForward()) {
        CWaitCursor wait;
        m_canvas.BringSelectedForward();
    }
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnObjectBackward() {
    if (m_canvas.CanSendBackward()) {
        CWaitCursor wait;
        m_canvas.SendSelectedBackward();
    }
    FinishToolCommand(nullptr);
}

// Objects that lie wholly within the photo are merged at once. If the overhang is above 0 on any
// side, say 12 at the right, the user first decides in the dialog whether the photo grows;
// cancelling merges nothing.
void CSinglePhotoDlg::OnMergeObjects() {
    const CRect overhang = m_canvas.GetObjectOverhang();
    const bool outsidePhoto = overhang.left > 0 || overhang.top > 0 || overhang.right > 0 || overhang.bottom > 0;
    const bool outsideFrame = ObjectsReachBeyondFrame();
    if (!outsidePhoto) {
        CWaitCursor wait;
        m_canvas.MergeObjects(false, Gdiplus::ARGB(0xFFFFFFFFu));
    } else {
        COptions* opts = COptions::GetInstance(true);
        CMergeObjsDlg dialog(true, outsideFrame, opts != nullptr ? opts->expandColor : RGB(255, 255, 255), this);
        if (dialog.DoModal() == IDOK) {
            if (outsideFrame && opts != nullptr) opts->expandColor = dialog.m_colour;
            CWaitCursor wait;
            m_canvas.MergeObjects(dialog.m_enlarge, ColorRefToArgb(dialog.m_colour, 255));
        }
    }
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnColourChosen(int id) {
    auto button = m_colourButtons.find(id);
    COptions* opts = COptions::GetInstance(true);
    // Unlike the other style handlers, this one needs the options before it touches the canvas:
    // without them, or for an id with no button, nothing changes and the command isn't finished.
    if (button == m_colourButtons.end() || opts == nullptr) return;
    const COLORREF colour = button->second.GetColour();
    switch (id) {
    case kLineColour:
        m_canvas.SetDrawingColour(colour);
        opts->lineColor = colour;
        break;
    case kOutlineColour:
        m_canvas.SetOutlineColour(colour);
        opts->objectOutColor = colour;
        break;
    case kCropColour:
        m_canvas.SetCropBackground(colour);
        opts->cropColor = colour;
        break;
    case kBrushColour:
        m_canvas.SetBrushColour(ColorRefToArgb(colour, 255));
        opts->brushColor = colour;
        break;
    default: return;
    }
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnOutlineCheck() {
    const bool on = m_checkBoxes[kOutlineCheck].GetCheck() != 0;
    m_canvas.SetOutline(on);
    if (COptions* opts = COptions::GetInstance(true)) opts->objectOutlineOn = on;
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnLineTypeChange() {
    const int index = m_lineTypeList.GetCurSel();
    LineTypes* types = LineTypes::GetInstance(true);
    // An index of -1, which means no selection, or one past the known line types is dropped:
    // neither the canvas nor the option changes.
    if (index >= 0 && types != nullptr && index < types->GetCount()) {
        m_canvas.SetLineStyle(index);
        if (COptions* opts = COptions::GetInstance(true)) opts->lineType = index;
    }
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnLineCapChange() {
    const int index = m_lineCapList.GetCurSel();
    // The call both applies the cap and returns the limit the index is tested against: index 2 is
    // remembered for a result of 3 but not for 2. The test for a negative index comes first, so an
    // empty selection never reaches the canvas.
    if (index >= 0 && index < m_canvas.SetLineCap(index)) {
        if (COptions* opts = COptions::GetInstance(true)) opts->lineCap = index;
    }
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnOpacitySlider() {
    const int alpha = m_opacity.GetPos();
    m_canvas.SetAlphaValue(alpha);
    if (COptions* opts = COptions::GetInstance(true)) opts->lineAlpha = alpha;
    FinishToolCommand(nullptr);
}

// The edits keep the focus while the user types: only the refresh follows.
void CSinglePhotoDlg::OnLineWidthChange() {
    // The edit also changes when its text is set by code. With the focus elsewhere such a change
    // isn't typing, and taking it would feed the displayed value back into the canvas and the
    // options.
    if (CWnd::GetFocus() != &m_widthEdit) return;
    // Text without digits reads as 0, so while the edit is empty the canvas gets the allowed width
    // nearest to 0.
    const int width = std::clamp(EditInteger(m_widthEdit), kMinLineWidth, kMaxLineWidth);
    m_canvas.SetLineWidth(width);
    if (COptions* opts = COptions::GetInstance(true)) opts->lineWidth = width;
    RefreshUi();
}

void CSinglePhotoDlg::OnRoundnessChange() {
    if (CWnd::GetFocus() != &m_roundEdit) return;
    const int roundness = std::clamp(EditInteger(m_roundEdit), kMinRoundness, kMaxRoundness);
    m_canvas.SetRoundness(roundness);
    if (COptions* opts = COptions::GetInstance(true)) opts->roundRadius = roundness;
    RefreshUi();
}
