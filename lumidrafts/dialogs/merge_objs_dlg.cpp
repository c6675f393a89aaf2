/*
 * Shows a choice between merging objects as they lie and enlarging the photo to hold them, along
 * with a colour for the added area. The constructor arguments fix which controls are usable and
 * which choice is preselected. A picked colour goes into m_colour at once, while the radio choice
 * is read into m_enlarge only on OK, and the caller reads both members afterwards.
 */
#include "lumidrafts/dialogs/merge_objs_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"

#include <gtk/gtk.h>

// outside both enables the enlarging choice and preselects it; colourEnabled is independent of it.
CMergeObjsDlg::CMergeObjsDlg(bool outside, bool colourEnabled, COLORREF colour, CWnd* parent)
    : CDialog(IDD, parent), m_outside(outside), m_colourEnabled(colourEnabled), m_colour(colour) {
    SetDialogUnitsSize(220, 110);
}

void CMergeObjsDlg::CreateControls() {
    // Must be the size given to SetDialogUnitsSize in the constructor, or the buttons are laid out
    // for a different window.
    const CSize size = DialogUnitsToPixels(CSize(220, 110));
    const int gap = 10, rowHeight = 24;
    const int width = size.cx - 2 * gap;
    int y = gap;
    const DWORD radio = DWORD(BS_AUTORADIOBUTTON) | WS_VISIBLE | WS_TABSTOP;
    m_inside.Create("", radio, CRect(gap, y, gap + width, y + rowHeight), this, kInsideId);
    y += rowHeight + gap / 2;
    // Two lines of room: the enlarging choice is the longer text.
    m_outsideButton.Create("", radio, CRect(gap, y, gap + width, y + 2 * rowHeight), this, kOutsideId);
    GtkWidget* outsideWidget = m_outsideButton.GetWidget();
    // The child may be absent or something other than a label, so both are tested before the cast.
    if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(outsideWidget)); label && GTK_IS_LABEL(label))
        gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    // GTK radio buttons exclude each other only within one group, so both are joined once they
    // exist.
    JoinRadioGroup({&m_inside, &m_outsideButton});
    y += 2 * rowHeight + gap / 2;
    const int indent = gap + 24;
    m_colourLabel.Create("", WS_VISIBLE, CRect(indent, y + 4, indent + 160, y + rowHeight), this, kColourLabelId);
    m_colourButton.Create("", WS_VISIBLE | WS_TABSTOP, CRect(indent + 170, y, indent + 230, y + rowHeight), this,
                          kColourId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CMergeObjsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // When disabled, the inside choice is the one checked below, so OnOK then leaves m_enlarge
    // false.
    m_outsideButton.EnableWindow(m_outside);
    // Checking one of the pair unchecks the other.
    CButton& chosen = m_outside ? m_outsideButton : m_inside;
    CButton& other = m_outside ? m_inside : m_outsideButton;
    other.SetCheck(BST_UNCHECKED);
    chosen.SetCheck(BST_CHECKED);
    m_colourButton.SetColour(m_colour);
    // The colour applies only when the objects also reach beyond the frame; it does not follow
    // the radio buttons.
    m_colourButton.EnableWindow(m_colourEnabled);
    m_colourLabel.EnableWindow(m_colourEnabled);
    SetWindowTextString(this, LangText("object.merge"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_inside, LangText("object.mergeinside"));
    SetWindowTextString(&m_outsideButton, LangText("object.mergeoutside"));
    SetWindowTextString(&m_colourLabel, LangText("object.mergecolor"));
    return TRUE;
}

LRESULT CMergeObjsDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message is passed on as well. The new colour stays in m_colour even if the dialog is
    // cancelled later.
    if (message == CPN_SELENDOK && int(lParam) == kColourId) m_colour = COLORREF(wParam);
    return CDialog::OnMessage(message, wParam, lParam);
}

void CMergeObjsDlg::OnOK() {
    // Read before CDialog::OnOK ends the dialog, while the button can still be asked.
    m_enlarge = m_outsideButton.GetCheck() == BST_CHECKED;
    CDialog::OnOK();
}
