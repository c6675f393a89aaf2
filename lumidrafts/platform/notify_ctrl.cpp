/*
 * Passes a drawn control's notifications on and lays it out again when its size changes, measuring
 * text on a throwaway 1x1 cairo surface. A notification goes to the control's own handler first,
 * and on to the parent only when that declines and the window still exists.
 */
#include "lumidrafts/platform/notify_ctrl.h"

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/dialog_font.h"

LRESULT CNotifyCtrl::Notify(UINT code, NMHDR* header) {
    if (m_hWnd == nullptr || header == nullptr) return 0;
    header->hwndFrom = m_hWnd;
    header->idFrom = m_id;
    header->code = code;
    LRESULT result = 0;
    HWND self = m_hWnd;
    if (OnChildNotify(WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(header), &result)) return result;
    // The handler may have destroyed the window, so the handle saved before the call is checked
    // before the parent is used.
    if (!IsStill(self) || GetParent() == nullptr) return 0;
    return GetParent()->SendMessage(WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(header));
}

BOOL CNotifyCtrl::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

namespace {

CSize textExtent(const std::string& text) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(surface);
    CSize size;
    {
        // The inner scope ends the CDC before the cairo context under it is destroyed.
        CDC dc(cr);
        AfxSelectDialogFont(dc);
        size = dc.GetTextExtent(text);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return size;
}

}  // namespace

int CNotifyCtrl::LineHeight() {
    static const int height = [] {
        int h = textExtent("Ag").cy;
        return h > 0 ? h : 15;
    }();
    return height;
}

int CNotifyCtrl::TextWidth(const std::string& text) { return textExtent(text).cx; }

// Depths 0, 1 and 2 lay out; a fourth nested call returns, which ends the recursion.
void CNotifyCtrl::OnSize(UINT, int, int) {
    // Setting the scroll bars sizes the client area again, which comes back here.
    if (m_relayoutDepth > 2) return;
    ++m_relayoutDepth;
    Relayout();
    --m_relayoutDepth;
}
