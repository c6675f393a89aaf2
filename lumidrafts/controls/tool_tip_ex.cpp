/*
 * Creates the tip window on demand, before tools are added or removed.
 */
#include "lumidrafts/controls/tool_tip_ex.h"

bool CToolTipExCtrl::Create(CWnd* owner) {
    if (Exists()) return true;
    // The qualified name reaches the base class; plain Create would call itself.
    return CToolTipCtrl::Create(owner, 0) != FALSE;
}

void CToolTipExCtrl::AddToolRect(CWnd* owner, const char* text, const RECT* rect, UINT_PTR id) {
    if (!Create(owner)) return;
    SetMaxTipWidth(kMaxTipWidth);
    // A null rect becomes an empty one.
    CRect r = rect != nullptr ? CRect(*rect) : CRect();
    AddTool(owner, text, &r, id);
}

void CToolTipExCtrl::RemoveTool(CWnd* owner, UINT_PTR id) {
    if (!Create(owner)) return;
    SetMaxTipWidth(kMaxTipWidth);
    DelTool(owner, id);
}
