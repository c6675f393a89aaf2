/*
 * Places controls given in dialog units, keeps the framework's and GTK's idea of the focus
 * together for rich edits, and creates, fills and reads a shared set of text controls.
 * ObjectTextControls is built on the free functions: Create makes the controls, then Show fills
 * them. The button lists work by position, so the order in which buttons are passed decides their
 * ids, pictures, tips and style bits.
 */
#include "lumidrafts/dialogs/object_dlg_parts.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/rich_edit.h"

#include <gtk/gtk.h>

// The size is converted by itself, not as the distance between two converted corners, so controls
// of equal unit size get equal pixel size wherever they stand.
CRect ObjectDlgLayout::operator()(int x, int y, int width, int height) const {
    const CSize origin = CDialog::DialogUnitsToPixels(CSize(x, y));
    const CSize size = CDialog::DialogUnitsToPixels(CSize(width, height));
    return CRect(origin.cx, origin.cy, origin.cx + size.cx, origin.cy + size.cy);
}

// A control that is not a rich edit is decided by the first test alone, as the cast then gives
// null.
bool EditHasFocus(CWnd* edit) {
    if (HasFocus(edit)) return true;
    auto* rich = dynamic_cast<CRichEditCtrl*>(edit);
    return rich != nullptr && rich->GetTextView() != nullptr && gtk_widget_has_focus(rich->GetTextView());
}

// Each step is skipped when its focus is already right, which keeps the focus-in handler below
// from going round in circles. The view is grabbed last, so it ends up with the keyboard wherever
// SetFocus put GTK's focus.
void FocusRichEdit(CRichEditCtrl& edit) {
    if (CWnd::GetFocus() != &edit) edit.SetFocus();
    GtkWidget* view = edit.GetTextView();
    if (view != nullptr && !gtk_widget_has_focus(view)) gtk_widget_grab_focus(view);
}

// Call this once per edit and after its creation: without a view nothing is connected, and each
// further call would add another pair of handlers. The handlers keep the edit's address, so the
// edit must live as long as the view can send them events.
void TrackRichEditFocus(CRichEditCtrl& edit) {
    GtkWidget* view = edit.GetTextView();
    if (view == nullptr) return;
    g_signal_connect_after(view, "button-press-event",
                           G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                               FocusRichEdit(*static_cast<CRichEditCtrl*>(data));
                               // The view took the press; the dialog behind it must not take the focus back.
                               return TRUE;
                           }),
                           &edit);
    g_signal_connect(view, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                         auto* self = static_cast<CRichEditCtrl*>(data);
                         // The comparison stops a SetFocus that brings the focus back here from
                         // calling itself again. Returning FALSE lets GTK's own focus handling
                         // continue.
                         if (CWnd::GetFocus() != self) self->SetFocus();
                         return FALSE;
                     }),
                     &edit);
}

// Expects bare line feeds: "a\nb" becomes "a\r\nb", but text that already holds "\r\n" would get a
// second carriage return.
std::string ToEditLines(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Drops carriage returns wherever they stand, so a lone one joins its neighbours: "a\rb" gives
// "ab".
std::string FromEditLines(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// The id has already moved on when the gap is chosen, so the difference is 3 after the third
// button. The six buttons therefore start at x = 10, 27, 44, 66, 83 and 100.
void CreateStyleButtons(CWnd* dialog, const ObjectDlgLayout& at, int y, std::initializer_list<CButtonST*> buttons,
                        int firstId) {
    int x = 10, id = firstId;
    for (CButtonST* button : buttons) {
        button->Create("", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP, at(x, y, 16, 14), dialog, UINT(id++));
        // A gap between the alignment and the style buttons.
        x += id - firstId == 3 ? 22 : 17;
    }
}

// Takes at most six buttons, since both tables hold six entries and are indexed without a check.
// The bitmap number also advances past a picture that failed to load, so later buttons keep their
// own.
void InitStyleButtons(std::initializer_list<CButtonST*> buttons) {
    static const char* const kTips[] = {"text.leftalign", "text.centeralign", "text.rightalign",
                                        "text.bold",      "text.italic",      "text.underline"};
    static const char* const kFallback[] = {"L", "C", "R", "B", "I", "U"};
    UINT bitmap = 163;
    int i = 0;
    for (CButtonST* button : buttons) {
        button->SetFlat(TRUE);
        // Without its picture the button says what it does in a letter.
        if (!button->SetBitmaps(bitmap, RGB(255, 0, 255))) SetWindowTextString(button, kFallback[i]);
        button->SetTooltipText(LangText(kTips[i]));
        ++bitmap;
        ++i;
    }
}

// The first button listed stands for bit 1, the next for 2, then 4. Style 5 checks the first and
// third of three buttons and clears the second.
void ShowStyle(std::initializer_list<CButtonST*> buttons, int style) {
    int bit = 1;
    for (CButtonST* button : buttons) {
        button->SetCheck((style & bit) != 0 ? BST_CHECKED : BST_UNCHECKED);
        bit <<= 1;
    }
}

// Only bits with a button in the list come back: style 9 shown on three buttons reads as 1.
int ReadStyleButtons(std::initializer_list<CButtonST*> buttons) {
    int style = 0, bit = 1;
    for (CButtonST* button : buttons) {
        if (button->GetCheck() == BST_CHECKED) style |= bit;
        bit <<= 1;
    }
    return style;
}

void InitFontCombo(CFontPreviewCombo& combo) {
    combo.SetFontHeight(19);
    combo.SetPreviewStyle(CFontPreviewCombo::NAME_ONLY);
    combo.Init();
}

// Needs a filled combo. When the face is not found the current selection stays and its text is
// returned; with nothing selected the requested face comes back unchanged.
std::string SelectFace(CFontPreviewCombo& combo, const std::string& face) {
    const int index = combo.FindStringExact(-1, face);
    if (index >= 0) combo.SetCurSel(index);
    std::string shown;
    if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), shown);
    return shown.empty() ? face : shown;
}

void FillSizeCombo(CComboBox& combo, const char* const* sizes, int count) {
    for (int i = 0; i < count; ++i) combo.AddString(sizes[i]);
}

// On a pick the edit field may not have caught up yet, so the text comes from the list; for other
// codes the field itself is read.
std::string SizeComboText(CComboBox& combo, UINT code) {
    std::string text;
    if (code == CBN_SELCHANGE && combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
    else text = GetWindowString(&combo);
    return text;
}

void ObjectTextControls::Create(CWnd* dialog, const ObjectDlgLayout& at, int textWidth, UINT opacityLabelId) {
    const DWORD child = WS_VISIBLE | WS_TABSTOP;
    const DWORD check = DWORD(BS_AUTOCHECKBOX) | child;
    group.Create("", DWORD(BS_GROUPBOX) | WS_VISIBLE, at(4, 2, 215, 124), dialog, kGroupId);
    text.Create(child | WS_VSCROLL, at(10, 13, textWidth, 42), dialog, kTextId);
    // The 120 units of height include the dropped list, which is why this rectangle and the size
    // combo's reach over the rows below.
    font.Create(DWORD(CBS_DROPDOWNLIST) | CBS_SORT | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | child, at(10, 60, 112, 120),
                dialog, kFontId);
    size.Create(DWORD(CBS_DROPDOWN) | child, at(126, 60, 54, 120), dialog, kSizeId);
    colour.Create("", child, at(184, 60, 28, 13), dialog, kColourId);
    CreateStyleButtons(dialog, at, 78, {&left, &centre, &right, &bold, &italic, &underline}, kLeftId);
    vertical.Create("", check, at(122, 77, 92, 12), dialog, kVerticalId);
    antiAlias.Create("", check, at(122, 89, 92, 12), dialog, kAntiAliasId);
    opacityLabel.Create("", WS_VISIBLE, at(10, 106, 44, 9), dialog, opacityLabelId);
    opacity.Create(DWORD(TBS_HORZ) | TBS_NOTICKS | child, at(56, 102, 158, 16), dialog, kOpacityId);
}

// Meant to run once after Create, because a second call would append the sizes again and connect
// the focus handlers again.
void ObjectTextControls::Show(const std::string& shownText, std::string& face, int height, const char* const* sizes,
                              int sizeCount, COLORREF textColour, int alignment, int style, bool isVertical,
                              bool isAntiAliased) {
    InitFontCombo(font);
    InitStyleButtons({&left, &centre, &right, &bold, &italic, &underline});
    // A rich edit sends EN_CHANGE only when its event mask asks for it; the OR keeps the events
    // already enabled.
    text.SetEventMask(text.GetEventMask() | ENM_CHANGE);
    TrackRichEditFocus(text);
    SetWindowTextString(&text, ToEditLines(shownText));
    // The font list must be filled by InitFontCombo before this search.
    face = SelectFace(font, face);
    FillSizeCombo(size, sizes, sizeCount);
    SetWindowTextString(&size, std::to_string(height));
    colour.SetColour(textColour);
    ShowAlignment(alignment);
    // Only the three style buttons are passed, so bit 1 means bold here and not left alignment.
    ShowStyle({&bold, &italic, &underline}, style);
    vertical.SetCheck(isVertical ? BST_CHECKED : BST_UNCHECKED);
    antiAlias.SetCheck(isAntiAliased ? BST_CHECKED : BST_UNCHECKED);
}

// 0, 1 and 2 stand for left, centre and right; another value clears all three. An auto check box
// does not clear its neighbours when clicked, so each button is set here.
void ObjectTextControls::ShowAlignment(int alignment) {
    CButtonST* buttons[] = {&left, &centre, &right};
    for (int i = 0; i < 3; ++i) buttons[i]->SetCheck(alignment == i ? BST_CHECKED : BST_UNCHECKED);
}

void ObjectTextControls::SetTexts() {
    SetWindowTextString(&group, LangText("text"));
    SetWindowTextString(&opacityLabel, LangText("opacity"));
    SetWindowTextString(&vertical, LangText("text.vertical"));
    SetWindowTextString(&antiAlias, LangText("text.antialiasing"));
}
