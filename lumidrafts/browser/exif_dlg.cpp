/*
 * Shows label and value strings in a two-column list. The strings live in two vectors apart from
 * the window: SetFile reads a photo's metadata and passes it through SetExifSummary to SetRows,
 * which stores the rows and redraws the list if one exists. OnInitDialog draws from the same
 * vectors, so rows may be set before the window is made.
 */
#include "lumidrafts/browser/exif_dlg.h"

#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/list_ctrl_util.h"

#include <memory>

CExifDlg::CExifDlg(CWnd* parent) : CDialog(IDD, parent) {
    m_pParentWnd = parent;
    SetDialogUnitsSize(190, 200);
}

void CExifDlg::CreateControls() {
    CRect client;
    GetClientRect(&client);
    m_list.Create(LVS_REPORT | LVS_SHOWSELALWAYS | WS_VISIBLE, client, this, kListId);
}

BOOL CExifDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    m_list.InsertColumn(0, "Tag", LVCFMT_LEFT, kTagColumnWidth);
    m_list.InsertColumn(1, "Value", LVCFMT_LEFT, client.Width() - kTagColumnWidth);
    CLangs* langs = CLangs::GetInstance(true);
    SetWindowTextString(this, langs ? langs->GetText("exif.info") : std::string());
    Refill();
    return TRUE;
}

void CExifDlg::Refill() {
    // The dialog window can exist before its list does, so both are checked.
    if (!IsOpen() || m_list.GetSafeHwnd() == nullptr) return;
    m_list.DeleteAllItems();
    // Stops at the shorter vector, so a label without a value gets no row.
    for (size_t i = 0; i < m_labels.size() && i < m_values.size(); ++i) {
        ListCtrlAppendItem(m_list, std::string());
        ListCtrlSetItemText(m_list, -1, 0, m_labels[i]);
        ListCtrlSetItemText(m_list, -1, 1, m_values[i]);
    }
}

void CExifDlg::SetRows(const std::vector<std::string>& labels, const std::vector<std::string>& values) {
    m_labels = labels;
    m_values = values;
    Refill();
}

void CExifDlg::SetExifSummary(const PhotoExifInfo& info, const std::string& path) {
    std::vector<std::string> labels, values;
    info.GetListing(labels, values);
    SetRows(labels, values);
    m_path = path;
}

void CExifDlg::SetFile(const std::string& path) {
    std::unique_ptr<CImageMetadata> metadata(ReadImageMetadata(path));
    if (!metadata) {
        Clear();
        // Clear empties only the rows, so the path is dropped here.
        m_path.clear();
        return;
    }
    std::unique_ptr<PhotoExifInfo> info;
    metadata->GetExifInfo(info);
    SetExifSummary(*info, path);
}

void CExifDlg::OnCancel() { DestroyWindow(); }

void CExifDlg::OnDestroy() {
    // A window opened again starts empty unless rows were set after this one closed.
    m_labels.clear();
    m_values.clear();
    CDialog::OnDestroy();
}

void CExifDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A size message can arrive before the list is created.
    if (m_list.GetSafeHwnd() == nullptr) return;
    m_list.MoveWindow(0, 0, cx, cy);
    // The value column takes the remaining width: a client width of 400 leaves it 290.
    if (m_list.GetColumnCount() == 2) m_list.SetColumnWidth(1, cx - kTagColumnWidth);
}
