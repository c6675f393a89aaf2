// CFileAssociateDlg: the modal dialog that makes the program the one that opens JPEG, PNG, GIF
// and BMP files. Associations are only added: an associated kind's box is checked and disabled.
#pragma once

#include "lumidrafts/common/file_association.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"

#include <array>

class CFileAssociateDlg : public CDialog {
public:
    enum : UINT { IDD = 384 };
    enum : int { kCommentId = 1909 };
    static constexpr int kBoxCount = 4;

    // The desktop is told of every checked kind on OK (the system's own unless a test gives one).
    explicit CFileAssociateDlg(CWnd* parent = nullptr, AssociationDesktop& desktop = SystemAssociationDesktop());

    BOOL OnInitDialog() override;
    // Writes every checked box's extensions again under the wait cursor, then ends with OK.
    void OnOK() override;

protected:
    void CreateControls() override;

private:
    AssociationDesktop& m_desktop;
    std::array<CButton, kBoxCount> m_boxes;
    CStatic m_comment;
    CButton m_ok;
    CButton m_cancel;
};
