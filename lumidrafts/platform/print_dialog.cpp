/*
 * Lets the user choose a printer, paper and copies in the GTK print dialog and keeps the choice as
 * Windows-style DEVMODE and DEVNAMES blocks in m_pd. GetDefaults fills the blocks without a
 * dialog; RunChooser seeds the dialog from them, runs it, and stores the result. Both store
 * through SetChosenPrinter, which replaces the two blocks together. The getters read the names
 * back by offset and the settings by locking the block. Separately, AskPrintFileName asks for an
 * output file, proposing a name that is not yet taken.
 */
#include "lumidrafts/platform/print_dialog.h"

#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/system_printers.h"

#include <gtk/gtk.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Pairs a Windows paper code with the name GTK uses for that paper; the table is searched in both
// directions.
struct PaperCode {
    short code;
    const char* name;
};

// The papers with a code of their own; every other paper goes by its size.
constexpr PaperCode kPapers[] = {
    {1, "na_letter"}, {5, "na_legal"}, {7, "na_executive"}, {8, "iso_a3"},        {9, "iso_a4"},
    {11, "iso_a5"},   {12, "jis_b4"},  {13, "jis_b5"},      {20, "na_number-10"}, {27, "iso_dl"},
    {28, "iso_c5"},   {30, "iso_c4"},  {31, "iso_c6"},
};

// The printer GTK offers everywhere; its name is the one the file back end gives it.
constexpr const char* kFilePrinter = "Print to File";
constexpr const char* kFileDriver = "file";
// The driver of the system's printers: the print server takes their jobs.
constexpr const char* kSystemDriver = "cups";

// The documents folder may not be set up for the user, in which case the home folder is used.
std::string defaultOutputPath() {
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    std::string folder = documents != nullptr ? documents : g_get_home_dir();
    return folder + "/output.pdf";
}

// DEVMODE sizes are tenths of a millimetre in a short: 215.9 mm gives 2159. Above 3276.7 mm the
// value would not fit, so 0 is stored, which RunChooser treats as no size.
short tenthsOfMm(double mm) {
    double tenths = std::round(mm * 10.0);
    if (tenths < 0 || tenths > std::numeric_limits<short>::max()) return 0;
    return static_cast<short>(tenths);
}

// Both the code and the measured size are stored, so a paper without a code, whose dmPaperSize is
// 0, can still be rebuilt from its size. Width and length are those of the upright paper;
// landscape is told by dmOrientation alone and does not swap them.
DEVMODE modeOfPaper(GtkPaperSize* paper, GtkPageOrientation orientation, int copies, const std::string& device) {
    DEVMODE mode;
    std::strncpy(mode.dmDeviceName, device.c_str(), sizeof mode.dmDeviceName - 1);
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES;
    mode.dmPaperSize = afx::detail::PaperCodeOfName(gtk_paper_size_get_name(paper));
    mode.dmPaperWidth = tenthsOfMm(gtk_paper_size_get_width(paper, GTK_UNIT_MM));
    mode.dmPaperLength = tenthsOfMm(gtk_paper_size_get_height(paper, GTK_UNIT_MM));
    mode.dmOrientation =
        orientation == GTK_PAGE_ORIENTATION_LANDSCAPE || orientation == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE
            ? DMORIENT_LANDSCAPE
            : DMORIENT_PORTRAIT;
    // Clamping to 1 to 9999 keeps the count positive and within a short.
    mode.dmCopies = static_cast<short>(std::clamp(copies, 1, 9999));
    return mode;
}

HGLOBAL globalOf(const DEVMODE& mode) {
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DEVMODE));
    if (memory == nullptr) return nullptr;
    std::memcpy(GlobalLock(memory), &mode, sizeof mode);
    GlobalUnlock(memory);
    return memory;
}

// Reads one name of a DEVNAMES block, picked by the offset member passed in. A null handle, a
// block smaller than the header or an offset outside the text area gives an empty string. The text
// is copied out before the block is unlocked.
std::string nameAt(HGLOBAL names, WORD DEVNAMES::*which) {
    if (names == nullptr) return std::string();
    size_t size = GlobalSize(names);
    const char* block = static_cast<const char*>(GlobalLock(names));
    std::string out;
    if (block != nullptr && size >= sizeof(DEVNAMES)) {
        size_t offset = reinterpret_cast<const DEVNAMES*>(block)->*which;
        // A name runs to its zero, never past the block.
        if (offset >= sizeof(DEVNAMES) && offset < size)
            out.assign(block + offset, strnlen(block + offset, size - offset));
    }
    GlobalUnlock(names);
    return out;
}

}  // namespace

// A result of 0 means the paper has no code here, and the caller must go by its size.
short afx::detail::PaperCodeOfName(const std::string& name) {
    for (const PaperCode& p : kPapers)
        if (name == p.name) return p.code;
    return 0;
}

std::string afx::detail::PaperNameOfCode(short code) {
    for (const PaperCode& p : kPapers)
        if (code == p.code) return p.name;
    return std::string();
}

// Lays out the header followed by driver, device and port, each with a closing zero. The offsets
// are WORDs, so a block over 65535 bytes is refused with null. On success the caller owns the
// block.
HGLOBAL afx::detail::MakeDevNames(const std::string& driver, const std::string& device, const std::string& port) {
    size_t total = sizeof(DEVNAMES) + driver.size() + device.size() + port.size() + 3;
    if (total > std::numeric_limits<WORD>::max()) return nullptr;
    HGLOBAL memory = GlobalAlloc(GHND, total);
    if (memory == nullptr) return nullptr;
    char* block = static_cast<char*>(GlobalLock(memory));
    auto* names = reinterpret_cast<DEVNAMES*>(block);
    size_t at = sizeof(DEVNAMES);
    // Copies a string in and returns where it starts. Only the text is written: GHND memory is
    // zero-filled, so skipping one byte leaves the terminator. With driver "file" and device
    // "Print to File", the device starts 5 bytes after the driver and the port 14 bytes after the
    // device.
    auto put = [&](const std::string& s) {
        WORD offset = static_cast<WORD>(at);
        std::memcpy(block + at, s.data(), s.size());
        at += s.size() + 1;
        return offset;
    };
    names->wDriverOffset = put(driver);
    names->wDeviceOffset = put(device);
    names->wOutputOffset = put(port);
    GlobalUnlock(memory);
    return memory;
}

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent)
    : CCommonDialog(parent), m_setupOnly(printSetupOnly != FALSE) {
    m_pd.hwndOwner = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
    m_pd.Flags = flags | (m_setupOnly ? static_cast<DWORD>(PD_PRINTSETUP) : 0u);
}

// Refuses when either block is already there, so an earlier choice is not overwritten.
BOOL CPrintDialog::GetDefaults() {
    if (m_pd.hDevMode != nullptr || m_pd.hDevNames != nullptr) return FALSE;
    // The system's default printer on its own default paper, when the print server has one.
    const std::string printer = afx::printers::DefaultPrinter();
    afx::printers::Paper printerPaper;
    // If the printer reports no paper, or its blocks cannot be made, the code falls through to
    // printing to a file.
    if (!printer.empty() && afx::printers::PrinterPaper(printer, 0, 0, &printerPaper)) {
        DEVMODE mode;
        std::strncpy(mode.dmDeviceName, printer.c_str(), sizeof mode.dmDeviceName - 1);
        mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES;
        mode.dmPaperSize = afx::detail::PaperCodeOfName(printerPaper.name);
        mode.dmPaperWidth = tenthsOfMm(printerPaper.widthMm);
        mode.dmPaperLength = tenthsOfMm(printerPaper.heightMm);
        SetChosenPrinter(printer, kSystemDriver, std::string(), mode);
        if (m_pd.hDevMode != nullptr && m_pd.hDevNames != nullptr) return TRUE;
    }
    GtkPaperSize* paper = gtk_paper_size_new(nullptr);  // the locale's default paper
    DEVMODE mode = modeOfPaper(paper, GTK_PAGE_ORIENTATION_PORTRAIT, 1, kFilePrinter);
    gtk_paper_size_free(paper);
    SetChosenPrinter(kFilePrinter, kFileDriver, defaultOutputPath(), mode);
    return m_pd.hDevMode != nullptr && m_pd.hDevNames != nullptr ? TRUE : FALSE;
}

std::string CPrintDialog::GetDeviceName() const { return nameAt(m_pd.hDevNames, &DEVNAMES::wDeviceOffset); }
std::string CPrintDialog::GetDriverName() const { return nameAt(m_pd.hDevNames, &DEVNAMES::wDriverOffset); }
std::string CPrintDialog::GetPortName() const { return nameAt(m_pd.hDevNames, &DEVNAMES::wOutputOffset); }

// A non-null result is a locked block, which the caller must release with GlobalUnlock on
// m_pd.hDevMode. A block too small for a DEVMODE gives null and takes no lock.
DEVMODE* CPrintDialog::GetDevMode() const {
    if (m_pd.hDevMode == nullptr || GlobalSize(m_pd.hDevMode) < sizeof(DEVMODE)) return nullptr;
    return static_cast<DEVMODE*>(GlobalLock(m_pd.hDevMode));
}

// PD_USEDEVMODECOPIES decides which count is valid: the one in the DEVMODE, or m_pd.nCopies.
// Without a readable DEVMODE the latter is used in either case.
int CPrintDialog::GetCopies() const {
    if (!(m_pd.Flags & PD_USEDEVMODECOPIES)) return m_pd.nCopies;
    DEVMODE* mode = GetDevMode();
    if (mode == nullptr) return m_pd.nCopies;
    int copies = mode->dmCopies;
    GlobalUnlock(m_pd.hDevMode);
    return copies;
}

void CPrintDialog::SetChosenPrinter(const std::string& device, const std::string& driver, const std::string& port,
                                    const DEVMODE& mode) {
    // Both new blocks are made before the old ones are freed, so a failure leaves the earlier
    // printer and settings in place and still matching each other.
    HGLOBAL names = afx::detail::MakeDevNames(driver, device, port);
    HGLOBAL settings = globalOf(mode);
    if (names == nullptr || settings == nullptr) {
        GlobalFree(names);
        GlobalFree(settings);
        return;
    }
    if (m_pd.hDevMode != nullptr) GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames != nullptr) GlobalFree(m_pd.hDevNames);
    m_pd.hDevMode = settings;
    m_pd.hDevNames = names;
    m_pd.nCopies = static_cast<WORD>(mode.dmCopies > 0 ? mode.dmCopies : 1);
}

namespace {

// Filled by the begin-print handler. The two objects are copies that RunChooser must release, and
// they are set only when chosen is true.
struct PrintChoice {
    bool chosen = false;
    GtkPrintSettings* settings = nullptr;
    GtkPageSetup* page = nullptr;
};

}  // namespace

// Returns IDOK with the choice stored, or IDCANCEL with m_pd left as it was.
INT_PTR CPrintDialog::RunChooser(GtkWindow* owner) {
    GtkPrintOperation* operation = gtk_print_operation_new();
    GtkPrintSettings* start = gtk_print_settings_new();
    GtkPageSetup* startPage = gtk_page_setup_new();
    std::string device = GetDeviceName();
    if (!device.empty()) gtk_print_settings_set_printer(start, device.c_str());
    // Only the file driver has a path as its port, so only then is the port turned into an output
    // URI for the dialog.
    if (GetDriverName() == kFileDriver && !GetPortName().empty()) {
        if (gchar* uri = g_filename_to_uri(GetPortName().c_str(), nullptr, nullptr)) {
            gtk_print_settings_set(start, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
            g_free(uri);
        }
    }
    if (DEVMODE* mode = GetDevMode()) {
        GtkPaperSize* paper = nullptr;
        // The code goes before the measured size. A custom paper needs both sides above 0; 2100 by
        // 2970 tenths becomes 210 by 297 mm. If neither is usable, GTK keeps its own default
        // paper.
        std::string name = afx::detail::PaperNameOfCode(mode->dmPaperSize);
        if (!name.empty()) paper = gtk_paper_size_new(name.c_str());
        else if (mode->dmPaperWidth > 0 && mode->dmPaperLength > 0)
            paper = gtk_paper_size_new_custom("custom", "Custom", mode->dmPaperWidth / 10.0, mode->dmPaperLength / 10.0,
                                              GTK_UNIT_MM);
        if (paper != nullptr) {
            gtk_page_setup_set_paper_size(startPage, paper);
            gtk_print_settings_set_paper_size(start, paper);
            gtk_paper_size_free(paper);
        }
        GtkPageOrientation orientation =
            mode->dmOrientation == DMORIENT_LANDSCAPE ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT;
        gtk_page_setup_set_orientation(startPage, orientation);
        gtk_print_settings_set_orientation(start, orientation);
        gtk_print_settings_set_n_copies(start, std::max<int>(1, mode->dmCopies));
        GlobalUnlock(m_pd.hDevMode);
    }
    gtk_print_operation_set_print_settings(operation, start);
    gtk_print_operation_set_default_page_setup(operation, startPage);
    gtk_print_operation_set_embed_page_setup(operation, TRUE);
    // GTK needs a positive page count before it can render; one page is enough, since nothing is
    // printed.
    gtk_print_operation_set_n_pages(operation, 1);
    // The operation holds its own references to both objects, so these can go now.
    g_object_unref(start);
    g_object_unref(startPage);
    PrintChoice choice;
    // The dialog's choice is taken when the operation would start printing, which is then
    // cancelled: the caller prints through its own device context.
    g_signal_connect(operation, "begin-print",
                     G_CALLBACK(+[](GtkPrintOperation* op, GtkPrintContext* context, gpointer p) {
                         auto* c = static_cast<PrintChoice*>(p);
                         c->chosen = true;
                         // Copies are needed because the operation, which owns the originals, is
                         // released before the choice is read.
                         c->settings = gtk_print_settings_copy(gtk_print_operation_get_print_settings(op));
                         c->page = gtk_page_setup_copy(gtk_print_context_get_page_setup(context));
                         gtk_print_operation_cancel(op);
                     }),
                     &choice);
    g_signal_connect(operation, "draw-page", G_CALLBACK(+[](GtkPrintOperation*, GtkPrintContext*, gint, gpointer) {}),
                     nullptr);
    // The call blocks until the dialog is done, so the handler can safely point at the local
    // choice. The return value is not used, as a confirmed choice also ends in a cancelled
    // operation; chosen tells the two apart.
    gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, owner, nullptr);
    g_object_unref(operation);
    if (!choice.chosen) return IDCANCEL;
    const char* printer = gtk_print_settings_get_printer(choice.settings);
    std::string chosenDevice = printer != nullptr ? printer : "";
    // A printer the print server knows prints through it; the toolkit's others have no device here.
    std::string driver = chosenDevice == kFilePrinter                          ? kFileDriver
                         : afx::printers::PrinterExists(chosenDevice, nullptr) ? kSystemDriver
                                                                               : "gtk";
    // Stays empty when the settings have no output URI or it does not name a local file.
    std::string port;
    if (const char* uri = gtk_print_settings_get(choice.settings, GTK_PRINT_SETTINGS_OUTPUT_URI)) {
        if (gchar* path = g_filename_from_uri(uri, nullptr, nullptr)) {
            port = path;
            g_free(path);
        }
    }
    DEVMODE mode = modeOfPaper(gtk_page_setup_get_paper_size(choice.page), gtk_page_setup_get_orientation(choice.page),
                               gtk_print_settings_get_n_copies(choice.settings), chosenDevice);
    g_object_unref(choice.settings);
    g_object_unref(choice.page);
    SetChosenPrinter(chosenDevice, driver, port, mode);
    return IDOK;
}

// Gives the file itself when the name is free, else the first free numbered one: with
// "/docs/output.pdf" taken it tries "/docs/output-2.pdf", then "/docs/output-3.pdf".
std::string afx::detail::FreePrintFileName(const std::string& file) {
    auto exists = [](const std::string& path) {
        struct stat info;
        // lstat does not follow links, so a link whose target is missing still counts as a taken
        // name.
        return lstat(path.c_str(), &info) == 0;
    };
    if (!exists(file)) return file;
    const size_t slash = file.rfind('/');
    const size_t dot = file.rfind('.');
    // A dot in a folder name or at the start of the name after a slash does not begin an
    // extension: "/a.b/plot" becomes "/a.b/plot-2".
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string stem = hasExt ? file.substr(0, dot) : file, ext = hasExt ? file.substr(dot) : std::string();
    for (int n = 2; n < 100000; ++n) {
        std::string candidate = stem + "-" + std::to_string(n) + ext;
        if (!exists(candidate)) return candidate;
    }
    // With the numbers up to 99999 all taken the original name is returned, even though it exists.
    return file;
}

std::string AskPrintFileName(CWnd* owner, const std::string& chosen) {
    const std::string file = chosen.empty() ? defaultOutputPath() : chosen;
    const std::string proposed = afx::detail::FreePrintFileName(file);
    // Splits the proposal for the dialog: "/docs/output.pdf" gives folder "/docs", "/output.pdf"
    // gives "/", and a bare "output.pdf" gives ".".
    const size_t slash = proposed.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : proposed.substr(0, slash));
    const std::string name = slash == std::string::npos ? proposed : proposed.substr(slash + 1);
    // The name is taken as given: a device such as a pipe has no extension to add.
    CFileDialog dialog(FALSE, nullptr, name.c_str(), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                       "PDF (*.pdf)|*.pdf|", owner);
    // The dialog is handed a bare pointer, so folder has to stay alive until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    dialog.m_ofn.lpstrTitle = kFilePrinter;
    // An empty result tells the caller that the user cancelled.
    if (dialog.DoModal() != IDOK) return std::string();
    return dialog.GetPathName();
}
