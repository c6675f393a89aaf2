// The colour dialog over GTK's colour chooser: starts at the given colour and gives the chosen
// one as a COLORREF.
#pragma once

#include "lumidrafts/platform/common_dialog.h"
#include "lumidrafts/platform/win_types.h"

enum : DWORD { CC_RGBINIT = 0x1, CC_FULLOPEN = 0x2, CC_PREVENTFULLOPEN = 0x4, CC_ANYCOLOR = 0x100 };

struct CHOOSECOLOR {
    DWORD lStructSize = sizeof(CHOOSECOLOR);
    HWND hwndOwner = nullptr;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr;  // 16 colours when given; the chooser's custom row is its own
    DWORD Flags = 0;
};

class CColorDialog : public CCommonDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);

    CHOOSECOLOR m_cc;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    // The colour shown when the dialog opens; after OK the chosen one. The test hook answers
    // through this.
    void SetCurrentColor(COLORREF colour) { m_cc.rgbResult = colour; }

protected:
    INT_PTR RunChooser(GtkWindow* owner) override;
};
