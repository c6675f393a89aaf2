// The print and print setup dialog over GTK's print dialog: the chosen printer as a DEVMODE
// (paper, orientation, copies) and a DEVNAMES block (driver, device and port names) in global
// memory, and the default printer without showing anything.
#pragma once

#include "lumidrafts/platform/common_dialog.h"
#include "lumidrafts/platform/global_memory.h"

#include <string>

enum : DWORD { DM_ORIENTATION = 0x1, DM_PAPERSIZE = 0x2, DM_PAPERLENGTH = 0x4, DM_PAPERWIDTH = 0x8, DM_COPIES = 0x100 };
enum : short { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };

struct DEVMODE {
    char dmDeviceName[32] = {};
    WORD dmSpecVersion = 0x401;
    WORD dmDriverVersion = 0;
    WORD dmSize = sizeof(DEVMODE);
    WORD dmDriverExtra = 0;
    DWORD dmFields = 0;
    short dmOrientation = DMORIENT_PORTRAIT;
    short dmPaperSize = 0;    // a DMPAPER_ code, 0 for a size given by length and width
    short dmPaperLength = 0;  // tenths of a millimetre
    short dmPaperWidth = 0;
    short dmScale = 100;
    short dmCopies = 1;
};

// Followed in the same block by the three names, each ended by a zero; the offsets count
// characters from the start of the block.
struct DEVNAMES {
    WORD wDriverOffset = 0;
    WORD wDeviceOffset = 0;
    WORD wOutputOffset = 0;
    WORD wDefault = 0;
};

enum : DWORD {
    PD_ALLPAGES = 0x0,
    PD_SELECTION = 0x1,
    PD_PAGENUMS = 0x2,
    PD_NOSELECTION = 0x4,
    PD_NOPAGENUMS = 0x8,
    PD_COLLATE = 0x10,
    PD_PRINTTOFILE = 0x20,
    PD_PRINTSETUP = 0x40,
    PD_RETURNDEFAULT = 0x400,
    PD_USEDEVMODECOPIES = 0x40000,
    PD_HIDEPRINTTOFILE = 0x100000,
};

struct PRINTDLG {
    DWORD lStructSize = sizeof(PRINTDLG);
    HWND hwndOwner = nullptr;
    // Given to start the dialog at a printer and replaced by the chosen one; the caller owns them.
    HGLOBAL hDevMode = nullptr;
    HGLOBAL hDevNames = nullptr;
    DWORD Flags = 0;
    WORD nFromPage = 1;
    WORD nToPage = 1;
    WORD nMinPage = 1;
    WORD nMaxPage = 1;
    WORD nCopies = 1;
};

class CPrintDialog : public CCommonDialog {
public:
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                        PD_NOSELECTION,
                          CWnd* parent = nullptr);

    PRINTDLG m_pd;

    // Fills m_pd with the default printer without showing anything: the system's default printer
    // on its default paper (driver "cups") when the print server has one, else the desktop's print
    // to file on the paper of the user's locale. False when m_pd already holds a printer.
    BOOL GetDefaults();
    // The names of m_pd's printer; empty without one.
    std::string GetDeviceName() const;
    std::string GetDriverName() const;
    std::string GetPortName() const;
    // m_pd's DEVMODE, locked (the caller unlocks m_pd.hDevMode); null without one.
    DEVMODE* GetDevMode() const;
    int GetCopies() const;

    // The answer as the dialog gives it on OK: the printer and its settings go into m_pd (the
    // blocks it held are freed). The test hook answers through this.
    void SetChosenPrinter(const std::string& device, const std::string& driver, const std::string& port,
                          const DEVMODE& mode);

protected:
    INT_PTR RunChooser(GtkWindow* owner) override;

private:
    bool m_setupOnly;
};

// The file printer's question when a document starts: the file it goes to. The toolkit's file
// chooser, confirming before it replaces a file, opens in the folder of |chosen| (the file Print
// Setup chose) on a name there that does not exist yet. Empty when cancelled. The dialog test
// hook answers it as the CFileDialog it is.
std::string AskPrintFileName(CWnd* owner, const std::string& chosen);

namespace afx::detail {

// A name in the file's folder that does not exist yet: the file itself, else "name-2.ext" and on.
std::string FreePrintFileName(const std::string& file);

// The DMPAPER_ code of a paper by its PWG name ("iso_a4" is 9), 0 for one without a code.
short PaperCodeOfName(const std::string& name);
// The PWG name of a code; empty for an unknown one.
std::string PaperNameOfCode(short code);
// A DEVNAMES block of the three names; null when they do not fit its offsets.
HGLOBAL MakeDevNames(const std::string& driver, const std::string& device, const std::string& port);

}  // namespace afx::detail
