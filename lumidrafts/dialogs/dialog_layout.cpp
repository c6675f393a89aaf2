/*
 * Measures a button pair back from the bottom right corner and turns dialog-unit rectangles into
 * pixels.
 */
#include "lumidrafts/dialogs/dialog_layout.h"

#include "lumidrafts/platform/dialog.h"

void CreateOkCancelButtons(CWnd* dialog, CSize size, CButton& ok, CButton& cancel) {
    const int gap = 10, width = 90, height = 26;
    const int top = size.cy - gap - height;
    // For a width of 400, OK spans 200 to 290 and Cancel 300 to 390.
    ok.Create("", DWORD(BS_DEFPUSHBUTTON) | WS_VISIBLE | WS_TABSTOP,
              CRect(size.cx - 2 * (width + gap), top, size.cx - width - 2 * gap, top + height), dialog, IDOK);
    cancel.Create("", DWORD(BS_PUSHBUTTON) | WS_VISIBLE | WS_TABSTOP,
                  CRect(size.cx - width - gap, top, size.cx - gap, top + height), dialog, IDCANCEL);
}

CRect DialogUnitsRect(int left, int top, int width, int height) {
    // Position and size are converted apart, so equal sizes stay equal in pixels wherever they are
    // placed.
    const CSize topLeft = CDialog::DialogUnitsToPixels(CSize(left, top));
    const CSize size = CDialog::DialogUnitsToPixels(CSize(width, height));
    return CRect(topLeft.cx, topLeft.cy, topLeft.cx + size.cx, topLeft.cy + size.cy);
}
