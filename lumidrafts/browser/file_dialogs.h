// The small modal dialogs that the tabs share for single questions about files: a file name in a
// folder (CFnameDlg), a file's properties with its rename (CFilePropDlg and
// ShowFilePropertiesDialog) and whether a converted file may replace an existing one
// (COverwriteDlg), and whether to enlarge a photo so that objects drawn outside it are saved too
// (CExpandQueryDlg).
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/published_buttons.h"

#include <cstdint>
#include <ctime>
#include <string>

class CThumbList;

// Asks for a file name in a folder; the result path is the folder, the name and the extension.
class CFnameDlg : public CDialog {
public:
    enum : UINT { IDD = 377 };
    enum : int { kEditId = 1708, kLabelId = 1318 };

    // extension without the dot.
    CFnameDlg(const std::string& folder, const std::string& name, const std::string& extension, CWnd* parent = nullptr);

    // Shown as the caption instead of "file.enter"; set at once when the window exists.
    void SetTitle(const std::string& title);
    std::string GetPath() const { return m_path; }

    BOOL OnInitDialog() override;
    // An empty name or one with a forbidden character keeps the dialog open; an existing file
    // is asked about when askOverwrite is set.
    void OnOK() override;
    CEdit& GetEdit() { return m_edit; }

    // Asking before an existing file is named keeps a caller from replacing it unasked.
    bool askOverwrite = true;

protected:
    void CreateControls() override;

private:
    std::string m_folder, m_name, m_extension, m_title, m_path;
    CStatic m_label;
    CEdit m_edit;
    CButton m_ok, m_cancel;
};

// Shows a file's name, extension, size and times, and renames it within its folder. A rename
// never replaces a file: an existing name is refused with a message.
class CFilePropDlg : public CDialog {
public:
    enum : UINT { IDD = 343 };
    enum : int {
        kNameId = 1708,
        kExtId = 1712,
        kSizeId = 1345,
        kCreatedId = 1713,
        kModifiedId = 1714,
        kAccessedId = 1715,
        kNameLabelId = 1897,
        kExtLabelId = 1898,
        kSizeLabelId = 1790,
        kCreatedLabelId = 1899,
        kModifiedLabelId = 1900,
        kAccessedLabelId = 1901,
    };

    // Reads the file's status now.
    explicit CFilePropDlg(const std::string& path, CWnd* parent = nullptr);

    bool IsReadable() const { return m_readable; }
    // After IDOK, the renamed file's path.
    std::string GetPath() const { return m_newPath; }
    // "1.2 MB (1,234,567 Bytes)".
    std::string GetSizeText() const;
    CEdit& GetNameEdit() { return m_name; }
    std::string GetShownText(int id);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void CreateControls() override;

private:
    std::string m_path, m_newPath;
    bool m_readable = false;
    int32_t m_size = 0;
    time_t m_created = 0, m_modified = 0, m_accessed = 0;
    CEdit m_name;
    CStatic m_ext, m_sizeText, m_createdText, m_modifiedText, m_accessedText;
    CStatic m_nameLabel, m_extLabel, m_sizeLabel, m_createdLabel, m_modifiedLabel, m_accessedLabel;
    CButton m_ok, m_cancel;
};

// The file properties of one item of a list: nothing for an index outside it, a message for a
// file whose status cannot be read, and after a rename the item takes the new path.
void ShowFilePropertiesDialog(CThumbList* list, int index, CWnd* parent = nullptr);

// A time as a fixed 24-character text in local time, "Wed Jan 02 02:03:55 1980", followed by a
// line break; English names whatever the process locale.
std::string FormatFileTime(time_t time);

// Renames without replacing: false (errno EEXIST) when the target exists, and nothing changes.
bool RenameFileNoReplace(const std::string& from, const std::string& to);

// Whether a converted file may replace an existing one, and whether that answer holds for the
// following files.
class COverwriteDlg : public CDialog {
public:
    enum : UINT { IDD = 300 };
    enum : int { kNameId = 1472, kCommentId = 1909, kApplyAllId = 1471, kYesId = 6, kNoId = 7 };

    explicit COverwriteDlg(const std::string& fileName, CWnd* parent = nullptr);

    bool GetOverwrite() const { return m_overwrite; }
    bool GetApplyToAll() const { return m_applyToAll; }
    CButton& GetApplyAllBox() { return m_applyAll; }

    BOOL OnInitDialog() override;
    // Stop, also by Escape.
    void OnCancel() override;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Answer(bool overwrite);

    std::string m_fileName;
    bool m_overwrite = false, m_applyToAll = false;
    CStatic m_name, m_comment;
    CButton m_applyAll, m_yes, m_no, m_stop;
};

// Whether the photo is enlarged to take in the objects drawn outside it, and the colour of the
// added background.
class CExpandQueryDlg : public CDialog {
public:
    enum : UINT { IDD = 334 };
    enum : int { kYesId = 6, kNoId = 7, kCommentId = 1991, kColourLabelId = 1660, kColourId = 1659 };

    explicit CExpandQueryDlg(COLORREF colour, CWnd* parent = nullptr);

    // After IDOK: Yes or No.
    bool GetExpand() const { return m_expand; }
    COLORREF GetColour() const { return m_colour; }
    CColourButton& GetColourButton() { return m_colourButton; }

    BOOL OnInitDialog() override;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool m_expand = false;
    COLORREF m_colour;
    CStatic m_comment, m_colourLabel;
    CColourButton m_colourButton;
    CButton m_yes, m_no, m_cancel;
};
