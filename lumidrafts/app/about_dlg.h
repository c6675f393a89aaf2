// CAboutDlg: the program's title, version, copyright notice and a link to its web site.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/published_buttons.h"

class CAboutDlg : public CDialog {
public:
    enum : UINT { IDD = 100 };
    enum : int { kTextId = 1553, kLinkId = 1129 };

    explicit CAboutDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // The link opens the web site in the default browser; the box stays open.
    void OnLink();

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CStatic m_text;
    FooButton m_link;
    CButton m_ok;
};
