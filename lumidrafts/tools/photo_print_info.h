// The chosen printer and its paper as the print tab lays pages out for it (names, the paper's
// display name, the printable area in millimetres and device pixels), the device context the
// pages are printed through, and the small dialog that asks for the pages and copies to print.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/global_memory.h"
#include "lumidrafts/platform/spin_button_ctrl.h"

#include <memory>
#include <string>

class CDC;
class CFileReplacement;
struct DEVMODE;

// The display name of a DEVMODE's paper: the name of its paper code, "%d x %d mm, Unknown
// Paper" for a code without one, "%d x %d mm" for code 0 (sizes in whole millimetres).
std::string PaperDisplayName(short paperCode, short widthTenthsMm, short lengthTenthsMm);

class CPhotoPrintInfo {
public:
    // Device pixels per inch of the printable area: the layout's pixels on paper.
    static constexpr int kDeviceDpi = 300;

    // Starts with the system's default printer, or with none.
    CPhotoPrintInfo();
    virtual ~CPhotoPrintInfo();
    CPhotoPrintInfo(const CPhotoPrintInfo&) = delete;
    CPhotoPrintInfo& operator=(const CPhotoPrintInfo&) = delete;

    // The print setup dialog from the current printer; true when one was chosen (it becomes the
    // printer), false on Cancel (nothing changes).
    bool PrintSetup(CWnd* parent);
    // The paper name and metrics again from the DEVMODE; nothing without one.
    void Refresh();
    // A printer device context on the chosen printer's paper that draws in device pixels with
    // its origin at the printable area's corner; null without a printer or when the printer
    // cannot be reached.
    virtual std::unique_ptr<CDC> CreatePrinterDC();
    enum class DocumentStart { Started, Cancelled, Failed };
    // Starts the document on a context CreatePrinterDC made. When the user cancelled the file
    // question the job is abandoned here (the context is aborted and finished, dc null after);
    // on a failure the context stays with the caller, who reports it.
    DocumentStart StartDocument(std::unique_ptr<CDC>& dc);
    // Ends the document of a context CreatePrinterDC made (after EndDoc or AbortDoc): true when
    // the whole document reached the printer. A failed or abandoned document leaves no file.
    virtual bool FinishDocument(std::unique_ptr<CDC> dc, bool complete);
    // Whether the last document's start failed because the user cancelled the file question.
    bool WasDocumentCancelled() const { return m_documentCancelled; }
    // The printer's own word on why it could not be reached or refused the last job; empty when
    // it gave none.
    const std::string& GetFailureReason() const { return m_failureReason; }
    // "print.accessfail", followed by the printer's reason on a line of its own when it gave one.
    std::string GetAccessFailText() const;

    bool HasPrinter() const { return m_devMode != nullptr; }
    const std::string& GetDeviceName() const { return m_deviceName; }
    const std::string& GetDriverName() const { return m_driverName; }
    const std::string& GetPortName() const { return m_portName; }
    const std::string& GetPaperName() const { return m_paperName; }
    std::string GetPrintableSizeText() const;

    // Printable area; 100 each when unknown.
    int m_printableWidthMm = 100;
    int m_printableHeightMm = 100;
    int m_printableWidthPx = 100;
    int m_printableHeightPx = 100;
    // Where the printable area lies on the paper and the paper's size; 0 when unknown.
    int m_physicalOffsetX = 0;
    int m_physicalOffsetY = 0;
    int m_physicalWidth = 0;
    int m_physicalHeight = 0;

private:
    void TakePrinter(HGLOBAL devMode, HGLOBAL devNames, const std::string& device, const std::string& driver,
                     const std::string& port);
    void ResetMetrics();

    HGLOBAL m_devMode = nullptr;
    HGLOBAL m_devNames = nullptr;
    std::string m_deviceName;
    std::string m_driverName;
    std::string m_portName;
    std::string m_paperName;
    // The file printer's start of a document: the file asked for; the path to write, empty
    // when cancelled.
    std::string StartFileDocument();
    // A system printer's start of a document: the temporary document the job is drawn into;
    // empty when none can be made.
    std::string StartSpoolDocument();
    bool IsSystemPrinter() const;

    // The document in progress is written beside its file and put in its place when complete
    // (none for a device, which is written directly).
    std::unique_ptr<CFileReplacement> m_replacement;
    std::string m_documentPath;
    bool m_documentCancelled = false;
    // A system printer's temporary document, handed to the printer when complete and removed.
    std::string m_spoolPath;
    // The printer's paper name, given back with each job.
    std::string m_media;
    std::string m_failureReason;
};

// Asks which pages (all, the current one, a range) and how many copies of each to print.
class CPrintOptionDlg : public CDialog {
public:
    enum : UINT { IDD = 310 };
    enum : int {
        kGroupId = 1907,
        kAllId = 1547,
        kCurrentId = 1580,
        kRangeId = 1581,
        kFromId = 1568,
        kFromSpinId = 1571,
        kToId = 1574,
        kToSpinId = 1575,
        kCopiesLabelId = 1908,
        kCopiesId = 1582,
        kCopiesSpinId = 1583
    };
    enum : int { kAllPages = 0, kCurrentPage = 1, kPageRange = 2 };
    static constexpr int kMinCopies = 1, kMaxCopies = 100;

    CPrintOptionDlg(int pageCount, CWnd* parent = nullptr);

    int m_pageCount;
    int m_rangeMode = kAllPages;
    int m_fromPage = 1;  // counted from 1
    int m_toPage;
    int m_copies = 1;

    CButton& GetRadio(int mode) { return m_radio[mode]; }
    CEdit& GetFromEdit() { return m_from; }
    CEdit& GetToEdit() { return m_to; }
    CEdit& GetCopiesEdit() { return m_copiesEdit; }

    BOOL OnInitDialog() override;
    // An invalid range (in range mode) or number of copies keeps the dialog open with a message.
    void OnOK() override;
    void ChooseRangeMode(int mode);

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableControls();

    CButton m_group;
    CButton m_radio[3];
    CEdit m_from, m_to, m_copiesEdit;
    CSpinButtonCtrl m_fromSpin, m_toSpin, m_copiesSpin;
    CStatic m_copiesLabel;
    CButton m_ok, m_cancel;
};
