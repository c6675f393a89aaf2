/*
 * Small stateless helpers for dialogs that ask for sizes: they fetch texts, build label and number
 * rows, read clamped numbers and swap the photo back when a dialog closes.
 */
#include "lumidrafts/dialogs/size_dlg_util.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"

std::string DialogText(const std::string& key) {
    CLangs* langs = CLangs::GetInstance(true);
    return langs ? langs->GetText(key) : key;
}

std::string DialogFormatInt(const std::string& key, const char* builtIn, int value) {
    CLangs* langs = CLangs::GetInstance(true);
    const std::string format = langs ? langs->GetFormatText(key, builtIn) : std::string(builtIn);
    return FormatString(format.c_str(), value);
}

void CreateRowLabel(CWnd* dialog, CStatic& label, int id, int x, int y, int width, int rowHeight) {
    label.Create("", WS_VISIBLE | DWORD(SS_RIGHT), CRect(x, y + 4, x + width, y + rowHeight), dialog, UINT(id));
}

// The up-down is placed 18 pixels wide just right of rect, so the row needs that much extra room.
// UDS_SETBUDDYINT writes its position into the edit, and UDS_NOTHOUSANDS keeps 1500 from being
// written with a separator.
void CreateSpinEdit(CWnd* dialog, CEdit& edit, int editId, CSpinButtonCtrl& spin, int spinId, const CRect& rect,
                    int lower, int upper) {
    edit.Create(WS_VISIBLE | WS_TABSTOP | DWORD(ES_NUMBER) | ES_RIGHT | ES_AUTOHSCROLL, rect, dialog, UINT(editId));
    spin.Create(WS_VISIBLE | DWORD(UDS_ALIGNRIGHT) | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                CRect(rect.right, rect.top, rect.right + 18, rect.bottom), dialog, UINT(spinId));
    spin.SetBuddy(&edit);
    spin.SetRange32(lower, upper);
}

int ReadClampedInt(CWnd* edit, int minimum, int maximum) { return ClampInt(GetWindowInt(edit), minimum, maximum); }

void RestoreCanvasPhoto(CPhotoEditCtrl* canvas, BitmapEx& base) {
    if (canvas == nullptr) return;
    // The shown image must be copied before ReplacePhoto overwrites it, or the dialog's result
    // would be lost. Without a canvas, base is left as it is.
    BitmapEx shown(canvas->GetPhoto());
    canvas->ReplacePhoto(base);
    base.TakeFrom(shown);
}
