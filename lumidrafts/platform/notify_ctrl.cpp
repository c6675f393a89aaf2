#include "lumidrafts/platform/notify_ctrl.h"

#include "lumidrafts/platform/dc.h"

LRESULT CNotifyCtrl::Notify(UINT code, NMHDR* header) {
    if (m_hWnd == nullptr || header == nullptr) return 0;
    header->hwndFrom = m_hWnd;
    header->idFrom = m_id;
    header->code = code;
    LRESULT result = 0;
    HWND self = m_hWnd;
    if (OnChildNotify(WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(header), &result)) return result;
    if (!IsStill(self) || GetParent() == nullptr) return 0;
    return GetParent()->SendMessage(WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(header));
}

BOOL CNotifyCtrl::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

int CNotifyCtrl::LineHeight() {
    static const int height = [] {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        cairo_t* cr = cairo_create(surface);
        int h = 0;
        {
            CDC dc(cr);
            h = dc.GetTextExtent("Ag").cy;
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return h > 0 ? h : 15;
    }();
    return height;
}
