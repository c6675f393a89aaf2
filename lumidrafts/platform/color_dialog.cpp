/*
 * Runs GTK's colour chooser and converts between the 8-bit channels of a COLORREF and GTK's
 * fractions of 1. The constructor fills m_cc; RunChooser starts from its rgbResult and writes the
 * choice back there only after an OK.
 */
#include "lumidrafts/platform/color_dialog.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : CCommonDialog(parent) {
    m_cc.hwndOwner = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
    // Without CC_RGBINIT the dialog starts at black, whatever colour is given.
    m_cc.rgbResult = (flags & CC_RGBINIT) ? (initial & 0xFFFFFF) : 0;
    m_cc.Flags = flags;
}

INT_PTR CColorDialog::RunChooser(GtkWindow* owner) {
    GtkWidget* dialog = gtk_color_chooser_dialog_new("Color", owner);
    GtkColorChooser* chooser = GTK_COLOR_CHOOSER(dialog);
    gtk_color_chooser_set_use_alpha(chooser, FALSE);
    GdkRGBA start{GetRValue(m_cc.rgbResult) / 255.0, GetGValue(m_cc.rgbResult) / 255.0,
                  GetBValue(m_cc.rgbResult) / 255.0, 1.0};
    gtk_color_chooser_set_rgba(chooser, &start);
    // The full dialog opens with the editor showing, as the caller's "full open" asks.
    if ((m_cc.Flags & CC_FULLOPEN) && !(m_cc.Flags & CC_PREVENTFULLOPEN))
        g_object_set(dialog, "show-editor", TRUE, nullptr);
    // Closing the window without choosing also counts as a cancel.
    INT_PTR result = IDCANCEL;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        GdkRGBA chosen;
        gtk_color_chooser_get_rgba(chooser, &chosen);
        // Rounds to the nearest step, so a colour survives the round trip: 128 / 255.0 is about
        // 0.502, and times 255 gives 128 again. Truncating could lose one.
        auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
        m_cc.rgbResult = RGB(channel(chosen.red), channel(chosen.green), channel(chosen.blue));
        result = IDOK;
    }
    gtk_widget_destroy(dialog);
    return result;
}
