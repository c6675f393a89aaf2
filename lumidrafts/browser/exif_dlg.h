// CExifDlg: the small tool window that lists a photo's Exif summary as label and value rows.
// The rows outlive the window, so a panel opened later shows what was set meanwhile.
#pragma once

#include "lumidrafts/common/photo_exif_info.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_view.h"

#include <string>
#include <vector>

class CExifDlg : public CDialog {
public:
    enum : UINT { IDD = 299 };
    enum : int { kListId = 2069, kTagColumnWidth = 110 };

    explicit CExifDlg(CWnd* parent = nullptr);

    // Shows the Exif rows of the file; clears the panel (and the path) when it has no
    // readable metadata.
    void SetFile(const std::string& path);
    // Shows the rows of a summary the caller already has and remembers the path.
    void SetExifSummary(const PhotoExifInfo& info, const std::string& path);
    // Replaces both lists (of equal length) and refills the window when there is one.
    void SetRows(const std::vector<std::string>& labels, const std::vector<std::string>& values);
    void Clear() { SetRows({}, {}); }

    const std::vector<std::string>& GetLabels() const { return m_labels; }
    const std::vector<std::string>& GetValues() const { return m_values; }
    const std::string& GetPath() const { return m_path; }
    CListCtrl& GetList() { return m_list; }
    // The window exists (created and not yet destroyed).
    bool IsOpen() const { return GetSafeHwnd() != nullptr; }

    BOOL OnInitDialog() override;

protected:
    void CreateControls() override;
    // Closing destroys the window; the owner makes it again on the next show.
    void OnCancel() override;
    void OnOK() override { OnCancel(); }
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void Refill();

    CListCtrl m_list;
    std::vector<std::string> m_labels, m_values;
    std::string m_path;
};
