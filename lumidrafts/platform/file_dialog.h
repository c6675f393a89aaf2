// The open and save file dialog over GTK's file chooser: the filter text of "label|patterns|"
// pairs, the flags the program sets, and the chosen paths, given whole (never cut at a buffer).
#pragma once

#include "lumidrafts/platform/common_dialog.h"

#include <string>
#include <vector>

enum : DWORD {
    OFN_READONLY = 0x1,
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_HIDEREADONLY = 0x4,
    OFN_NOCHANGEDIR = 0x8,
    OFN_ALLOWMULTISELECT = 0x200,
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,
    OFN_EXPLORER = 0x80000,
    OFN_ENABLESIZING = 0x800000,
};

struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    const char* lpstrFilter = nullptr;
    // The chosen type, counted from 1; 0 (and anything past the last) shows the first.
    DWORD nFilterIndex = 0;
    // The initial file name is read from here; after OK the first chosen path is written here
    // when it fits. The chosen paths themselves come from GetPathName and GetNextPathName.
    char* lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
    const char* lpstrDefExt = nullptr;
};

// An enumeration position of the chosen paths; null after the last.
struct __POSITION;
typedef __POSITION* POSITION;

class CFileDialog : public CCommonDialog {
public:
    struct FilterEntry {
        std::string label;
        std::vector<std::string> patterns;  // "*.jpg" and the like
    };

    CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);

    OPENFILENAME m_ofn;

    bool IsOpenDialog() const { return m_open; }
    // The filter of m_ofn as it is now, in order.
    std::vector<FilterEntry> GetFilters() const;
    // The initial name and folder as the chooser will show them.
    std::string GetInitialFileName() const;

    // The first chosen path, its name, extension (no dot), name without extension and folder.
    std::string GetPathName() const;
    std::string GetFileName() const;
    std::string GetFileExt() const;
    std::string GetFileTitle() const;
    std::string GetFolderPath() const;
    // Every chosen path in the chooser's order.
    POSITION GetStartPosition() const;
    std::string GetNextPathName(POSITION& position) const;
    const std::vector<std::string>& GetPathNames() const { return m_paths; }

    // The answer as the chooser gives it on OK: the chosen paths and the chosen type (from 1, 0
    // keeps m_ofn's). The test hook answers through this.
    void SetChosenFiles(std::vector<std::string> paths, int filterIndex = 0);

protected:
    INT_PTR RunChooser(GtkWindow* owner) override;
    bool AcceptAnswer() override;

private:
    bool m_open;
    std::string m_defaultExt;
    std::string m_filter;
    std::string m_title;
    std::vector<char> m_fileBuffer;
    std::vector<std::string> m_paths;
};
