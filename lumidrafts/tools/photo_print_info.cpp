/*
 * Keeps the chosen printer with its paper metrics, carries one print job from a device context to
 * the finished document, and asks for page range and copies in a second dialog. The default
 * printer or the setup dialog's choice goes through TakePrinter, which has Refresh work out the
 * printable area in millimetres and device pixels. A job runs CreatePrinterDC, StartDocument, page
 * drawing, FinishDocument, in that order, since each step reads job state left by the one before.
 * Both kinds of printer get a PDF: it lands at the user's file, or in a temporary file that is
 * handed to the print server.
 */
#include "lumidrafts/tools/photo_print_info.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/imaging/file_replace.h"
#include "lumidrafts/platform/print_dialog.h"
#include "lumidrafts/platform/system_printers.h"

#include <glib.h>
#include <gtk/gtk.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr DWORD kShown = WS_VISIBLE;
// The setup dialog offers no selection and no page numbers; CPrintOptionDlg asks for the page
// range and the copies instead.
constexpr DWORD kSetupFlags = PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE;
// The driver of the desktop's print to file: its port is the output file.
constexpr const char* kFileDriver = "file";
// The driver of the system's printers.
constexpr const char* kSystemDriver = "cups";

// Display names of the paper codes 1 to 41, in code order.
constexpr const char* kPaperNames[] = {
    "Letter, 8.5 x 11 inch",
    "Letter Small, 8.5 x 11 inch",
    "Tabloid, 11 x 17 inch",
    "Ledger, 17 x 11 inch",
    "Legal, 8.5 x 14 inch",
    "Statement, 5.5 x 8.5 inch",
    "Executive, 7 1/4 x 10 1/2 inch",
    "A3 sheet, 297 x 420 mm",
    "A4 Sheet, 210 x 297 mm",
    "A4 small sheet, 210 x 297 mm",
    "A5 sheet, 148 x 210 mm",
    "B4 sheet, 250 x 354 mm",
    "B5 sheet, 182 x 257 mm",
    "Folio, 8.5 x 13 inch",
    "Quarto, 215 x 275 mm",
    "10 x 14 inch",
    "11 x 17 inch",
    "Note, 8.5 by 11 inch",
    "#9 Envelope, 3 7/8 x 8 7/8 inch",
    "#10 Envelope, 4 1/8 x 9 1/2 inch",
    "#11 Envelope, 4 1/2 x 10 3/8 inch",
    "#12 Envelope, 4 3/4 x 11 inch",
    "#14 Envelope, 5 x 11 1/2 inch",
    "C Sheet, 17 x 22 inch",
    "D Sheet, 22 x 34 inch",
    "E Sheet, 34 x 44 inch",
    "DL Envelope, 110 x 220 mm",
    "C5 Envelope, 162 x 229 mm",
    "C3 Envelope, 324 x 458 mm",
    "C4 Envelope, 229 x 324 mm",
    "C6 Envelope, 114 x 162 mm",
    "C65 Envelope, 114 x 229 mm",
    "B4 Envelope, 250 x 353 mm",
    "B5 Envelope, 176 x 250 mm",
    "B6 Envelope, 176 x 125 mm",
    "Italy Envelope, 110 x 230 mm",
    "Monarch Envelope, 3 7/8 x 7 1/2 inch",
    "6 3/4 Envelope, 3 5/8 x 6 1/2 inch",
    "US Std Fanfold, 14 7/8 x 11 inch",
    "German Std Fanfold, 8.5 x 12 inch",
    "German Legal Fanfold, 8.5 x 13 inch",
};

// The DEVMODE's paper as GTK knows it, turned to its orientation; null when it has no size.
GtkPaperSize* paperOf(const DEVMODE& mode) {
    // The caller owns the result and frees it with gtk_paper_size_free. A code with a known name
    // wins over the DEVMODE's own measures, which count tenths of a millimetre: 2100 x 2970
    // becomes a custom paper of 210 x 297 mm. The size is the upright one; Refresh swaps the sides
    // for landscape.
    std::string name = afx::detail::PaperNameOfCode(mode.dmPaperSize);
    if (!name.empty()) return gtk_paper_size_new(name.c_str());
    if (mode.dmPaperWidth <= 0 || mode.dmPaperLength <= 0) return nullptr;
    return gtk_paper_size_new_custom("custom", "Custom", mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0,
                                     GTK_UNIT_MM);
}

// One inch, 25.4 mm, gives exactly kDeviceDpi pixels. All metrics go through this one rounding, so
// offsets and sizes share a scale.
int pixelsOfMm(double mm) { return static_cast<int>(std::lround(mm * CPhotoPrintInfo::kDeviceDpi / 25.4)); }

}  // namespace

// Codes start at 1 and the table at 0, so code 9 reads entry 8, "A4 Sheet, 210 x 297 mm". A code
// beyond the table, with 2100 x 2970 tenths, gives "210 x 297 mm, Unknown Paper"; code 0 gives the
// measures alone. Whole division drops the fraction: 2159 tenths show as 215 mm.
std::string PaperDisplayName(short paperCode, short widthTenthsMm, short lengthTenthsMm) {
    if (paperCode >= 1 && paperCode <= static_cast<short>(std::size(kPaperNames))) return kPaperNames[paperCode - 1];
    if (paperCode != 0) return FormatString("%d x %d mm, Unknown Paper", widthTenthsMm / 10, lengthTenthsMm / 10);
    return FormatString("%d x %d mm", widthTenthsMm / 10, lengthTenthsMm / 10);
}

CPhotoPrintInfo::CPhotoPrintInfo() {
    CPrintDialog dialog(TRUE, kSetupFlags);
    if (dialog.GetDefaults()) {
        TakePrinter(dialog.m_pd.hDevMode, dialog.m_pd.hDevNames, dialog.GetDeviceName(), dialog.GetDriverName(),
                    dialog.GetPortName());
        // TakePrinter has made this object the owner of both blocks, so the dialog must not keep
        // handles to them.
        dialog.m_pd.hDevMode = dialog.m_pd.hDevNames = nullptr;
    }
}

CPhotoPrintInfo::~CPhotoPrintInfo() {
    if (m_devMode != nullptr) GlobalFree(m_devMode);
    if (m_devNames != nullptr) GlobalFree(m_devNames);
}

// Takes ownership of both blocks; the destructor or the next call frees them. A handle that is
// passed in again is kept, because freeing it first would leave the member pointing at released
// memory. Refresh comes last, as it reads the new DEVMODE and the new driver name.
void CPhotoPrintInfo::TakePrinter(HGLOBAL devMode, HGLOBAL devNames, const std::string& device,
                                  const std::string& driver, const std::string& port) {
    if (m_devMode != nullptr && m_devMode != devMode) GlobalFree(m_devMode);
    if (m_devNames != nullptr && m_devNames != devNames) GlobalFree(m_devNames);
    m_devMode = devMode;
    m_devNames = devNames;
    m_deviceName = device;
    m_driverName = driver;
    m_portName = port;
    Refresh();
}

// Returns true only when another choice was taken over. On a cancel, or when either block is
// missing, the dialog's blocks are freed here and the members stay as they were.
bool CPhotoPrintInfo::PrintSetup(CWnd* parent) {
    CPrintDialog dialog(TRUE, kSetupFlags, parent);
    // The dialog starts from copies of the blocks, so that a cancel leaves this printer whole.
    if (m_devMode != nullptr && m_devNames != nullptr) {
        DEVMODE mode;
        if (auto* held = static_cast<DEVMODE*>(GlobalLock(m_devMode))) {
            mode = *held;
            GlobalUnlock(m_devMode);
        }
        dialog.SetChosenPrinter(m_deviceName, m_driverName, m_portName, mode);
    }
    if (dialog.DoModal() != IDOK || dialog.m_pd.hDevMode == nullptr || dialog.m_pd.hDevNames == nullptr) {
        if (dialog.m_pd.hDevMode != nullptr) GlobalFree(dialog.m_pd.hDevMode);
        if (dialog.m_pd.hDevNames != nullptr) GlobalFree(dialog.m_pd.hDevNames);
        return false;
    }
    TakePrinter(dialog.m_pd.hDevMode, dialog.m_pd.hDevNames, dialog.GetDeviceName(), dialog.GetDriverName(),
                dialog.GetPortName());
    dialog.m_pd.hDevMode = dialog.m_pd.hDevNames = nullptr;
    return true;
}

// The printable size falls back to 100 x 100, which keeps scale divisions away from zero. The
// physical size of 0 is the mark for "no usable paper" that CreatePrinterDC tests.
void CPhotoPrintInfo::ResetMetrics() {
    m_printableWidthMm = m_printableHeightMm = m_printableWidthPx = m_printableHeightPx = 100;
    m_physicalOffsetX = m_physicalOffsetY = m_physicalWidth = m_physicalHeight = 0;
}

// Works on a copy of the DEVMODE, so the block is unlocked before any of the early returns. The
// metrics are reset before the paper is looked up: each later return then leaves the "no usable
// paper" state instead of the previous printer's numbers.
void CPhotoPrintInfo::Refresh() {
    if (m_devMode == nullptr || GlobalSize(m_devMode) < sizeof(DEVMODE)) return;
    DEVMODE mode = *static_cast<DEVMODE*>(GlobalLock(m_devMode));
    GlobalUnlock(m_devMode);
    m_paperName = PaperDisplayName(mode.dmPaperSize, mode.dmPaperWidth, mode.dmPaperLength);
    ResetMetrics();
    m_media.clear();
    double width = 0, height = 0, left = 0, right = 0, top = 0, bottom = 0;
    if (IsSystemPrinter()) {
        // The printer tells its paper's printable area; one that cannot be asked has none known.
        afx::printers::Paper paper;
        if (!afx::printers::PrinterPaper(m_deviceName, mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0, &paper))
            return;
        // Kept for FinishDocument, which passes it on with the job. It stays empty for printers
        // that are not the system's.
        m_media = paper.media;
        width = paper.widthMm, height = paper.heightMm;
        left = paper.leftMm, right = paper.rightMm, top = paper.topMm, bottom = paper.bottomMm;
    } else {
        GtkPaperSize* paper = paperOf(mode);
        if (paper == nullptr) return;
        // The paper's own default margins bound the printable area, as a printer's would.
        width = gtk_paper_size_get_width(paper, GTK_UNIT_MM);
        height = gtk_paper_size_get_height(paper, GTK_UNIT_MM);
        left = gtk_paper_size_get_default_left_margin(paper, GTK_UNIT_MM);
        right = gtk_paper_size_get_default_right_margin(paper, GTK_UNIT_MM);
        top = gtk_paper_size_get_default_top_margin(paper, GTK_UNIT_MM);
        bottom = gtk_paper_size_get_default_bottom_margin(paper, GTK_UNIT_MM);
        gtk_paper_size_free(paper);
    }
    // Size and margins are those of the upright sheet up to here. Take 210 x 297 mm with margins
    // left 5, top 10, right 6, bottom 12: landscape gives 297 x 210 with left 10, top 6, right 12,
    // bottom 5. The printable area goes from 199 x 275 to 275 x 199, the same area turned.
    if (mode.dmOrientation == DMORIENT_LANDSCAPE) {
        std::swap(width, height);
        // Turned a quarter counter-clockwise: the paper's left edge comes to the bottom.
        double was = left;
        left = top, top = right, right = bottom, bottom = was;
    }
    double printableWidth = width - left - right, printableHeight = height - top - bottom;
    if (printableWidth < 1 || printableHeight < 1) return;
    // Millimetres are cut to whole numbers, while pixels come from the unrounded size: 199.9 mm is
    // kept as 199, yet its pixels are those of 199.9. Deriving the pixels from the stored
    // millimetres would lose up to a millimetre of paper.
    m_printableWidthMm = static_cast<int>(printableWidth);
    m_printableHeightMm = static_cast<int>(printableHeight);
    m_printableWidthPx = pixelsOfMm(printableWidth);
    m_printableHeightPx = pixelsOfMm(printableHeight);
    m_physicalOffsetX = pixelsOfMm(left);
    m_physicalOffsetY = pixelsOfMm(top);
    m_physicalWidth = pixelsOfMm(width);
    m_physicalHeight = pixelsOfMm(height);
}

bool CPhotoPrintInfo::IsSystemPrinter() const { return m_driverName == kSystemDriver; }

// The reason is the one left by the latest job, from looking up the printer or from sending the
// document. CreatePrinterDC clears it, so an earlier job's reason doesn't show up with a new
// failure.
std::string CPhotoPrintInfo::GetAccessFailText() const {
    std::string text = LangText("print.accessfail");
    if (!m_failureReason.empty()) text += "\n" + m_failureReason;
    return text;
}

// Returns null when the printer can't be used, with m_failureReason filled only where the system
// printer lookup gave a reason. The returned context calls back into this object when its document
// starts, so this object must outlive it.
std::unique_ptr<CDC> CPhotoPrintInfo::CreatePrinterDC() {
    m_failureReason.clear();
    if (m_devMode == nullptr) return nullptr;
    const bool system = IsSystemPrinter();
    if (system) {
        // A printer that went away since it was chosen; one that came back is asked again.
        if (!afx::printers::PrinterExists(m_deviceName, &m_failureReason)) return nullptr;
        // An earlier Refresh that got no answer left the physical size at 0; this gives the
        // printer another chance before the job is refused.
        if (m_physicalWidth <= 0 || m_physicalHeight <= 0) Refresh();
    }
    if (m_physicalWidth <= 0 || m_physicalHeight <= 0) return nullptr;
    // Printing goes to the print-to-file printer's PDF or through the print server; the
    // toolkit's other printers have no device here.
    if (!system) {
        if (m_driverName != kFileDriver || m_portName.empty()) return nullptr;
        // The file printer is out of reach when the folder of its file is gone.
        const size_t slash = m_portName.rfind('/');
        // The folder is the port's path up to its last slash: "/home/out.pdf" gives "/home",
        // "/out.pdf" gives "/", and a bare "out.pdf" gives ".", the current folder.
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : m_portName.substr(0, slash);
        struct stat folderInfo;
        if (stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)) return nullptr;
    }
    // Clears what a previous job left. FinishDocument picks its way by m_spoolPath and
    // m_replacement, so a stale value would send this job down the wrong one.
    m_replacement.reset();
    m_documentPath.clear();
    m_spoolPath.clear();
    m_documentCancelled = false;
    // PDF pages are measured in points, 72 to the inch, and drawing is in device pixels, so
    // kDeviceDpi pixels must come out as 72 points.
    const double points = 72.0 / kDeviceDpi;
    // The file is asked for (or the temporary document made) when the document starts; nothing
    // is written before. A system printer's job is the same PDF the file printer writes.
    std::unique_ptr<CDC> dc(
        CreatePdfPrinterDC([this, system] { return system ? StartSpoolDocument() : StartFileDocument(); },
                           m_physicalWidth * points, m_physicalHeight * points));
    if (!dc) return nullptr;
    cairo_surface_t* surface = cairo_get_target(dc->GetCairo());
    // With the scale set, callers draw in device pixels. The offset counts in the surface's own
    // units, hence the factor again, and moves pixel (0, 0) to the corner of the printable area
    // instead of the corner of the sheet.
    cairo_surface_set_device_scale(surface, points, points);
    cairo_surface_set_device_offset(surface, m_physicalOffsetX * points, m_physicalOffsetY * points);
    return dc;
}

// Returns the path the PDF is to be written to, or an empty string when there is none. Only an
// unanswered file question sets m_documentCancelled, which lets StartDocument tell a cancel from a
// file that could not be made.
std::string CPhotoPrintInfo::StartFileDocument() {
    m_documentPath = AskPrintFileName(nullptr, m_portName);
    if (m_documentPath.empty()) {
        m_documentCancelled = true;
        return std::string();
    }
    // A file (new or to be replaced) is written beside itself first; a device is written directly.
    struct stat info;
    // A path that can't be examined, such as a file still to be made, doesn't count as a device
    // and takes the replacement route. A device can't be swapped for a finished file, so its own
    // path is returned and m_replacement stays null.
    const bool device = stat(m_documentPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
    if (device) return m_documentPath;
    m_replacement = std::make_unique<CFileReplacement>(m_documentPath);
    // The PDF writer opens the temporary file by its name.
    if (!m_replacement->IsOpen() || !m_replacement->CloseFile()) {
        m_replacement.reset();
        m_documentPath.clear();
        return std::string();
    }
    return m_replacement->TempPath();
}

std::string CPhotoPrintInfo::StartSpoolDocument() {
    std::string path = std::string(g_get_tmp_dir()) + "/lumidrafts-print-XXXXXX.pdf";
    // The 4 is the length of ".pdf", which mkstemps leaves alone while it fills in the X's before
    // it. The file is created at once under a unique name; only the name is needed, so the
    // descriptor is closed.
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0) return std::string();
    close(fd);
    // A set m_spoolPath tells FinishDocument to send the file to the printer and delete it.
    m_spoolPath = path;
    m_documentPath = path;
    return path;
}

// After Cancelled the context has been consumed and dc is null. After Started or Failed the caller
// still holds it and has to pass it to FinishDocument to end the job.
CPhotoPrintInfo::DocumentStart CPhotoPrintInfo::StartDocument(std::unique_ptr<CDC>& dc) {
    DOCINFO info;
    info.lpszDocName = "Lumidrafts";
    if (dc->StartDoc(&info) >= 0) return DocumentStart::Started;
    if (!WasDocumentCancelled()) return DocumentStart::Failed;
    // A file question the user cancelled abandons the job without a word.
    dc->AbortDoc();
    FinishDocument(std::move(dc), false);
    return DocumentStart::Cancelled;
}

// Takes the context in every case and returns true only if the document reached its goal. Pass
// false for complete to abandon the job: nothing is sent or committed, and temporary output goes.
bool CPhotoPrintInfo::FinishDocument(std::unique_ptr<CDC> dc, bool complete) {
    if (!dc) return false;
    // The surface is borrowed from the context, so it must be finished and its status read before
    // dc.reset().
    cairo_surface_t* surface = cairo_get_target(dc->GetCairo());
    // Finishing writes the rest of the file: only then is its result known.
    cairo_surface_finish(surface);
    complete = complete && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && !m_documentPath.empty();
    dc.reset();
    m_documentPath.clear();
    if (!m_spoolPath.empty()) {
        // The whole document goes to the printer as one job; the temporary one goes either way.
        const std::string spool = std::move(m_spoolPath);
        m_spoolPath.clear();
        if (complete)
            complete = afx::printers::PrintDocument(m_deviceName, spool, "Lumidrafts", m_media, &m_failureReason);
        unlink(spool.c_str());
        return complete;
    }
    // Unless committed, the replacement removes what was written and leaves the old file.
    const std::unique_ptr<CFileReplacement> replacement = std::move(m_replacement);
    if (!replacement) return complete;
    return complete && replacement->Commit();
}

std::string CPhotoPrintInfo::GetPrintableSizeText() const {
    return FormatString("%d x %d mm", m_printableWidthMm, m_printableHeightMm);
}

// The same 200 x 130 dialog units are converted in CreateControls, so a change of size has to be
// made in both places. The range starts out ending at the last page.
CPrintOptionDlg::CPrintOptionDlg(int pageCount, CWnd* parent)
    : CDialog(IDD, parent), m_pageCount(pageCount), m_toPage(pageCount) {
    SetDialogUnitsSize(200, 130);
}

// Places the controls in pixels: the group with the three choices and the range row, the copies
// row below it, and the buttons measured from the bottom right corner. Texts are empty here, as
// OnInitDialog fills them in.
void CPrintOptionDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(200, 130));
    const int gap = 10, row = 24, buttonWidth = 80, edit = 60, spin = 18;
    const int groupBottom = gap + 4 * (row + 4) + gap;
    m_group.Create("", kShown | BS_GROUPBOX, CRect(gap, gap, size.cx - gap, groupBottom), this, kGroupId);
    // The position in this list is the range mode: OnInitDialog and ChooseRangeMode index m_radio
    // by mode, and OnCommand repeats the same order.
    const int ids[3] = {kAllId, kCurrentId, kRangeId};
    for (int i = 0; i < 3; ++i) {
        int y = gap + 18 + i * (row + 4);
        m_radio[i].Create("", kShown | WS_TABSTOP | BS_AUTORADIOBUTTON, CRect(2 * gap, y, size.cx - 2 * gap, y + row),
                          this, ids[i]);
    }
    JoinRadioGroup({&m_radio[0], &m_radio[1], &m_radio[2]});
    const int y = gap + 18 + 3 * (row + 4);
    int x = 4 * gap;
    m_from.Create(kShown | WS_TABSTOP | ES_RIGHT, CRect(x, y, x + edit, y + row), this, kFromId);
    // UDS_AUTOBUDDY ties a spin to the control created just before it, so each spin must directly
    // follow its edit.
    m_fromSpin.Create(kShown | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS,
                      CRect(x + edit, y, x + edit + spin, y + row), this, kFromSpinId);
    x += edit + spin + 2 * gap;
    m_to.Create(kShown | WS_TABSTOP | ES_RIGHT, CRect(x, y, x + edit, y + row), this, kToId);
    m_toSpin.Create(kShown | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS,
                    CRect(x + edit, y, x + edit + spin, y + row), this, kToSpinId);
    const int c = groupBottom + gap;
    m_copiesLabel.Create("", kShown | SS_LEFT, CRect(gap, c, gap + 90, c + row), this, kCopiesLabelId);
    m_copiesEdit.Create(kShown | WS_TABSTOP | ES_RIGHT, CRect(gap + 100, c, gap + 100 + edit, c + row), this,
                        kCopiesId);
    m_copiesSpin.Create(kShown | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS,
                        CRect(gap + 100 + edit, c, gap + 100 + edit + spin, c + row), this, kCopiesSpinId);
    const int b = size.cy - gap - row;
    m_ok.Create("", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON,
                CRect(size.cx - 2 * (buttonWidth + gap), b, size.cx - buttonWidth - 2 * gap, b + row), this, IDOK);
    m_cancel.Create("", kShown | WS_TABSTOP, CRect(size.cx - buttonWidth - gap, b, size.cx - gap, b + row), this,
                    IDCANCEL);
}

BOOL CPrintOptionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowTextString(this, LangText("print.title"));
    SetWindowTextString(&m_ok, LangText("print.title"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_group, LangText("print.printrange"));
    SetWindowTextString(&m_radio[kAllPages], LangText("print.printallpages"));
    SetWindowTextString(&m_radio[kCurrentPage], LangText("print.printcurrentpage"));
    SetWindowTextString(&m_radio[kPageRange], LangText("print.setprintrange"));
    SetWindowTextString(&m_copiesLabel, LangText("print.copies") + ":");
    m_radio[m_rangeMode].SetCheck(BST_CHECKED);
    SetWindowTextString(&m_copiesEdit, "1");
    SetWindowTextString(&m_from, "1");
    SetWindowInt(&m_to, m_pageCount);
    // These ranges bind the arrows only. A number typed into an edit can lie outside them, which
    // is why OnOK checks again.
    m_copiesSpin.SetRange32(kMinCopies, kMaxCopies);
    m_fromSpin.SetRange32(1, m_pageCount);
    m_toSpin.SetRange32(1, m_pageCount);
    EnableControls();
    return TRUE;
}

// With a single page there is nothing to choose, so the radios are off as well. The range fields
// are on only for several pages in range mode; call this after each change of m_rangeMode.
void CPrintOptionDlg::EnableControls() {
    const bool several = m_pageCount != 1;
    for (CButton& radio : m_radio) radio.EnableWindow(several);
    const bool range = several && m_rangeMode == kPageRange;
    CWnd* rangeControls[] = {&m_from, &m_fromSpin, &m_to, &m_toSpin};
    for (CWnd* control : rangeControls) control->EnableWindow(range);
}

void CPrintOptionDlg::ChooseRangeMode(int mode) {
    m_rangeMode = mode;
    // Checking one of the group unchecks the others.
    m_radio[mode].SetCheck(BST_CHECKED);
    EnableControls();
}

BOOL CPrintOptionDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        const int ids[3] = {kAllId, kCurrentId, kRangeId};
        for (int mode = 0; mode < 3; ++mode) {
            if (LOWORD(wParam) != ids[mode]) continue;
            // The button a choice leaves is heard too; only the chosen one counts.
            if (m_radio[mode].GetCheck() == BST_CHECKED) ChooseRangeMode(mode);
            return TRUE;
        }
    }
    // Clicks on OK and Cancel carry BN_CLICKED too; they match none of the three ids and get their
    // usual handling here.
    return CDialog::OnCommand(wParam, lParam);
}

// A wrong number shows a message and returns before EndDialog, so the dialog stays open and the
// result fields keep their old values. The pages are checked in range mode alone: of 5 pages, 2 to
// 5 passes, while 4 to 3, 0 to 2 and 3 to 6 are refused. In the other modes the page fields are
// stored unchecked, so callers must look at the mode first. Copies are checked in every mode.
void CPrintOptionDlg::OnOK() {
    const int from = GetWindowInt(&m_from), to = GetWindowInt(&m_to), copies = GetWindowInt(&m_copiesEdit);
    if (m_rangeMode == kPageRange && !(from > 0 && to >= from && from <= m_pageCount && to <= m_pageCount)) {
        AfxMessageBox(LangText("print.wrongpagenumber"), MB_OK);
        return;
    }
    if (copies < kMinCopies || copies > kMaxCopies) {
        AfxMessageBox(LangText("print.wrongcopynumber"), MB_OK);
        return;
    }
    m_fromPage = from;
    m_toPage = to;
    m_copies = copies;
    EndDialog(IDOK);
}
