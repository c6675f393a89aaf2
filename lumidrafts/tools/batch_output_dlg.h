// CBatchOutputDlg: where the batch run puts the converted photos, how it names them, the format,
// the JPEG quality, and whether Exif, the file date and a resolution are kept or set. Every
// control writes its setting (COptions "batch.*") at once; Save only checks the name parts and
// reads the DPI box.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"

#include <string>
#include <vector>

class COptions;

class CBatchOutputDlg : public CDialog {
public:
    enum : UINT { IDD = 297 };
    enum : int {
        kDestinationGroupId = 3101,
        kFolderFirstId = 3102,
        kFolderEachId = 3103,
        kFolderChosenId = 3104,
        kFirstPathId = 3105,
        kBrowseId = 3106,
        kChosenPathId = 3107,
        kNamingGroupId = 3110,
        kNameOriginalId = 3111,
        kNameNewId = 3112,
        kPrefixId = 3113,
        kRuleId = 3114,
        kPostfixId = 3115,
        kSeparatorGroupId = 3116,
        kSeparatorId = 3117,
        kDateTodayId = 3118,
        kDateFileId = 3119,
        kDateShotId = 3120,
        kDateTimeGroupId = 3121,
        kDateFormatId = 3122,
        kTimeFormatId = 3123,
        kNumberGroupId = 3124,
        kStartNoId = 3125,
        kStartNoSpinId = 3126,
        kDigitsId = 3127,
        kExampleId = 3128,
        kFormatGroupId = 3130,
        kFormatId = 3131,
        kFormatCommentId = 3132,
        kQualityGroupId = 3133,
        kQualitySliderId = 3134,
        kQualityNumberId = 3135,
        kQualityLowId = 3136,
        kQualityHighId = 3137,
        kQualityCommentId = 3138,
        kEtcGroupId = 3140,
        kKeepExifId = 3141,
        kKeepTimeId = 3142,
        kDpiCheckId = 3143,
        kDpiBoxId = 3144,
    };

    // The first photo of the batch list names the first folder choice and nothing else.
    CBatchOutputDlg(const std::string& firstPhotoPath, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Stores the DPI, then checks the name parts; stays open on a bad one.
    void OnOK() override;

    // The control states from the settings: enabling, the example, the quality number.
    void UpdateControls();
    // The "..." button: the folder chooser.
    void BrowseFolder();
    const std::vector<int>& GetDpiList() const { return m_dpiList; }
    CSliderCtrl& GetQualitySlider() { return m_qualitySlider; }
    CComboBox& GetDpiBox() { return m_dpiBox; }

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void StoreDpi();
    void StoreStartNumber();

    std::string m_firstPhotoPath;
    bool m_ready = false;
    std::vector<int> m_dpiList;

    CButton m_destinationGroup, m_folderFirst, m_folderEach, m_folderChosen, m_browse;
    CStatic m_firstPath, m_chosenPath;
    CButton m_namingGroup, m_nameOriginal, m_nameNew;
    CEdit m_prefix, m_postfix;
    CComboBox m_rule;
    CButton m_separatorGroup, m_dateToday, m_dateFile, m_dateShot, m_dateTimeGroup, m_numberGroup;
    CComboBox m_separator, m_dateFormat, m_timeFormat, m_digits;
    CEdit m_startNo;
    CSpinButtonCtrl m_startNoSpin;
    CStatic m_example;
    CButton m_formatGroup;
    CComboBox m_format;
    CStatic m_formatComment;
    CButton m_qualityGroup;
    CSliderCtrl m_qualitySlider;
    CStatic m_qualityNumber, m_qualityLow, m_qualityHigh, m_qualityComment;
    CButton m_etcGroup, m_keepExif, m_keepTime, m_dpiCheck, m_ok, m_cancel;
    CComboBox m_dpiBox;
};

// The text without its leading characters from the set (" \t\r\n" for name parts).
std::string TrimLeft(const std::string& text, const std::string& set);
