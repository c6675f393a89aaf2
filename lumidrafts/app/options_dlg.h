// COptionsDlg: the modal dialog that switches five program-wide settings on or off, in memory
// (the settings file is written when the program ends), and tells the home page when its
// circular menu was switched.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/published_buttons.h"

#include <array>

class COptionsDlg : public CDialog {
public:
    enum : UINT { IDD = 348 };
    enum : int {
        kViewerDoubleClickId = 1739,
        kMultiResizeId = 1737,
        kFileOpenDialogId = 1742,
        kThumbnailCacheId = 1744,
        kCircularMenuId = 1746,
        kDefaultId = 1685,
        kAssociationId = 1688,
        kHelpId = 1464,
    };
    static constexpr int kBoxCount = 5;

    explicit COptionsDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Stores the boxes into their settings; when the circular menu changed, the home page
    // ("intro") gets "omenurefresh".
    void OnOK() override;
    // Sets the boxes to their defaults; nothing is stored until OK.
    void OnDefault();
    // Ends this dialog as cancelled, so that nothing of it is stored, then runs the file
    // association dialog.
    void OnFileAssociation();
    // The on-line help of the options in the web browser.
    void OnHelp();

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::array<CButton, kBoxCount> m_boxes;
    CButton m_default;
    CButton m_association;
    CButton m_ok;
    CButton m_cancel;
    FooButton m_help;
};

// Runs the options dialog modally without a parent window (the home page's "options" action).
void ShowOptionsDialog();
