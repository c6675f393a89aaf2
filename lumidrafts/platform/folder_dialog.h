// The folder chooser over GTK's file chooser in folder mode, and the browse call in the form the
// program's shared helpers take it.
#pragma once

#include "lumidrafts/platform/common_dialog.h"

#include <string>

class CFolderPickerDialog : public CCommonDialog {
public:
    CFolderPickerDialog(const std::string& startFolder, const std::string& title, CWnd* parent = nullptr);

    const std::string& GetStartFolder() const { return m_start; }
    const std::string& GetTitle() const { return m_title; }
    std::string GetPathName() const { return m_chosen; }
    // The answer as the chooser gives it on OK; the test hook answers through this. Only an
    // existing folder is accepted.
    void SetChosenFolder(const std::string& folder) { m_chosen = folder; }

protected:
    INT_PTR RunChooser(GtkWindow* owner) override;
    bool AcceptAnswer() override;

private:
    std::string m_start;
    std::string m_title;
    std::string m_chosen;
};

// Shows the folder chooser owned by the window, starting at the folder; true and the chosen
// folder when one was chosen. The flags of the shell's chooser are accepted and change nothing:
// only existing folders can be chosen, and a folder name can always be typed.
bool AfxBrowseForFolder(CWnd* owner, const std::string& start, const std::string& title, unsigned flagsToAdd,
                        unsigned flagsToRemove, std::string& chosen);
