// The dialogs through which a photo or a project file gets its name, type and save options before
// a caller writes it: the save-file dialog (CFileSaveDlg) with the save-as query (SaveAsQuery and
// its entry points), the JPEG quality dialog (CJpegOptionDlg, AskJpegQuality) and the editor's
// save dialog (CSaveModeDlg). None of them writes the photo.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <cstdint>
#include <string>
#include <vector>

class PropertyItemList;

// The five image types of the save dialog, in filter order (index 1 to 5).
extern const char* const kImageSaveFilter;

// The DPI choices around the current one (see BuildDpiList) and their list texts ("300 DPI").
extern const int kStandardDpiValues[16];
// Fills the list with the standard values, the current one inserted in order when it is not one
// of them (and not above 10240); answers the current one's index, 0 when it is not listed.
int BuildDpiList(std::vector<int>& list, int currentDpi);

// jpg, jpeg, png, gif, bmp, tif, tiff in any case.
bool IsRecognisedImageExt(const std::string& ext);
// The filter index (1 to 5) the incoming path's extension preselects; 0 for any other.
int ImageFilterIndexForExt(const std::string& ext);
// The path with its extension completed after the save dialog. With a default extension it is
// appended unless the path already ends with it (any case); without one a recognised typed
// extension stays and any other gets the chosen type's (the incoming path's own spelling when
// that is of the type: x.jpeg keeps "jpeg"). ext receives the final extension.
std::string CompleteSaveExtension(const std::string& path, const std::string& typedExt, const std::string& defaultExt,
                                  int filterIndex, const std::string& incomingPath, std::string& ext);

// The standard save-file dialog; behaves as the framework's save dialog.
class CFileSaveDlg : public CFileDialog {
public:
    CFileSaveDlg(const char* defaultExt, const char* fileName, DWORD flags, const char* filter, CWnd* parent)
        : CFileDialog(FALSE, defaultExt, fileName, flags, filter, parent, 0, TRUE) {}
};

// For an existing file that cannot be written: "save.queryreadonly" with Yes (make it writable),
// No (leave it) and Cancel. False only for Cancel.
bool QueryReadOnlyTarget(const std::string& path);

// One save-as question: the file dialog, the extension completion, the read-only question and,
// for JPEG names, the JPEG quality.
class SaveAsQuery {
public:
    Gdiplus::Image* image = nullptr;  // for the size estimate only
    PropertyItemList* items = nullptr;
    std::string filter;            // empty: the five image types
    std::string defaultExtension;  // without the dot; empty: the chosen type's
    CWnd* parent = nullptr;

    // IDYES (6) with the final path in path, else IDCANCEL (2); a cancel may leave the chosen
    // path in path.
    int Run(std::string& path);
};

bool AskSavePath(std::string& path, Gdiplus::Image* image = nullptr, PropertyItemList* items = nullptr);
bool AskSavePathOrCancel(std::string& path, bool& cancelled, Gdiplus::Image* image = nullptr,
                         PropertyItemList* items = nullptr);
bool AskGifSavePath(std::string& path);
bool AskPageSavePath(std::string& path);
bool AskCombineSavePath(std::string& path);

// While the question is off AskJpegQuality answers true at once; it starts on.
void EnableJpegQualityQuery(bool on);
bool IsJpegQualityQueryEnabled();
// True when nothing is asked or the quality dialog was confirmed (then "jpeg.quality" holds the
// choice); false when it was cancelled.
bool AskJpegQuality(Gdiplus::Image* image, PropertyItemList* items);

// Photos of this many pixels or more are estimated only on request ("?").
constexpr int64_t kAutoEstimatePixels = 6000000;
bool IsAutoEstimated(Gdiplus::Image* image);
// The bytes of the image as a JPEG of that quality; 0 when it cannot be encoded.
uint64_t EstimateJpegSize(Gdiplus::Image* image, int quality, PropertyItemList* items);

// The JPEG quality, 70 to 100, with the file size it gives.
class CJpegOptionDlg : public CDialog {
public:
    enum : UINT { IDD = 266 };
    enum : int {
        kSliderId = 1137,
        kPercentId = 1740,
        kSizeId = 1345,
        kEstimateId = 2024,
        kGroupId = 1986,
        kLowId = 1987,
        kHighId = 1988,
        kQualityLabelId = 1989,
        kSizeLabelId = 1790,
        kCommentId = 1909,
    };

    CJpegOptionDlg(int quality, Gdiplus::Image* image, PropertyItemList* items, CWnd* parent = nullptr);

    int GetQuality() const { return m_quality; }
    bool IsAutoEstimate() const { return m_autoEstimate; }
    CSliderCtrl& GetSlider() { return m_slider; }
    std::string GetShownText(int id);
    bool IsShown(int id);
    // Presses "?": estimates from now on.
    void StartEstimate();
    void UpdateQuality();

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    int m_quality;
    Gdiplus::Image* m_image;
    PropertyItemList* m_items;
    bool m_autoEstimate = false;
    int m_estimatedQuality = 0;
    CSliderCtrl m_slider;
    CStatic m_percent, m_size, m_low, m_high, m_qualityLabel, m_sizeLabel, m_comment;
    CButton m_group, m_estimate, m_ok, m_cancel;
};

// The editor's save dialog: save over the photo's file, into the output folder or under another
// name, and the save options. OK only through a mode button; the options are stored then.
class CSaveModeDlg : public CDialog {
public:
    enum : UINT { IDD = 361 };
    enum : int {
        kSaveId = 1313,
        kSaveAsId = 1807,
        kSaveInFolderId = 1808,
        kSaveCommentId = 1809,
        kSaveAsCommentId = 1810,
        kSaveInFolderCommentId = 1811,
        kSaveFolderLabelId = 1813,
        kSaveNameLabelId = 1814,
        kFolderNameLabelId = 1815,
        kSaveFolderId = 1598,
        kSaveNameId = 1812,
        kOutputFolderId = 1448,
        kOutputNameId = 1816,
        kBrowseId = 1450,
        kOptionsGroupId = 1910,
        kBackupId = 2010,
        kExifId = 1892,
        kFileTimeId = 1893,
        kDpiCheckId = 1895,
        kQualityCheckId = 1896,
        kDpiBoxId = 2030,
        kPercentId = 1740,
        kSliderId = 1137,
        kSizeId = 2079,
        kEstimateId = 2080,
        kSpareId = 2011,
    };
    enum Mode { kModeSave = 0, kModeSaveAs = 1, kModeSaveInFolder = 2 };

    CSaveModeDlg(const std::string& path, bool saveOffered, bool saveInFolderOffered, int currentDpi,
                 Gdiplus::Image* image, PropertyItemList* items, CWnd* parent = nullptr);

    int GetMode() const { return m_mode; }
    // -1 keeps the photo's DPI.
    int GetDpi() const { return m_dpi; }
    bool IsAutoEstimate() const { return m_autoEstimate; }
    int GetEstimatedQuality() const { return m_estimatedQuality; }
    uint64_t GetEstimatedSize() const { return m_estimatedSize; }
    const std::vector<int>& GetDpiList() const { return m_dpiList; }

    CButton& GetCheck(int id);
    CSliderCtrl& GetSlider() { return m_slider; }
    CComboBox& GetDpiBox() { return m_dpiBox; }
    std::string GetShownText(int id);
    bool IsShown(int id);
    bool IsEnabled(int id);
    // A mode button: the mode, then OnOK.
    void PressMode(int mode);
    // The check boxes' reactions, as a click gives them.
    void OnDpiCheck();
    void OnQualityCheck();
    void StartEstimate();
    void UpdateQuality();
    void BrowseOutputFolder();

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    std::string m_path;
    bool m_saveOffered, m_saveInFolderOffered;
    int m_currentDpi;
    Gdiplus::Image* m_image;
    PropertyItemList* m_items;
    int m_mode = 0;
    int m_dpi = -1;
    bool m_autoEstimate = false;
    int m_estimatedQuality = 0;
    uint64_t m_estimatedSize = 0;
    std::vector<int> m_dpiList;

    CButton m_save, m_saveAs, m_saveInFolder, m_browse, m_group, m_backup, m_exif, m_fileTime, m_dpiCheck,
        m_qualityCheck, m_estimate, m_spare;
    CStatic m_saveComment, m_saveAsComment, m_folderComment, m_saveFolderLabel, m_saveNameLabel, m_folderNameLabel,
        m_saveFolder, m_saveName, m_outputFolder, m_outputName, m_percent, m_size;
    CSliderCtrl m_slider;
    CComboBox m_dpiBox;
};
