/*
 * Sends a derived dialog's current object data to the canvas on request and puts the starting
 * record back when the window is destroyed.
 */
#include "lumidrafts/dialogs/object_preview_dlg.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/string_util.h"
#include "lumidrafts/platform/win_app.h"

CObjectPreviewDlg::CObjectPreviewDlg(UINT templateId, int objectKind, const std::string& record, CPhotoEditCtrl* canvas,
                                     int x, int y, CWnd* parent)
    : CDialog(templateId, parent), m_record(record), m_x(x), m_y(y), m_canvas(canvas), m_objectKind(objectKind) {}

void CObjectPreviewDlg::UpdatePreview() {
    // The flag starts false and this class does not set it, so a derived dialog must do so before
    // previews can begin.
    if (!m_initialised || m_canvas == nullptr) return;
    CWaitCursor wait;
    m_canvas->SetSelectedObjectData(m_objectKind, GetObjectData());
}

std::vector<std::string> CObjectPreviewDlg::SplitRecord(const std::string& record) {
    std::vector<std::string> fields;
    SplitString(record, fields, " \t\r\n");
    return fields;
}

void CObjectPreviewDlg::OnDestroy() {
    CDialog::OnDestroy();
    if (m_canvas != nullptr) m_canvas->SetSelectedObjectData(m_objectKind, m_record);
}
