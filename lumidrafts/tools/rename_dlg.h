// CRenameDlg: the rename tool, a top-level window that gives many files new names in one go. The
// list shows each file beside the name the file-name pattern engine makes for it; Convert renames
// them (never over an existing file) and the last conversion can be rolled back.
#pragma once

#include "lumidrafts/controls/buttons.h"
#include "lumidrafts/controls/drop_targets.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/spin_button_ctrl.h"
#include "lumidrafts/tools/file_name_pattern.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// One file of the list; the new name starts as the path.
struct RenameEntry : FileNameItem {};

// Renames from to to unless something already exists at to; false (errno set) otherwise.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);

class CRenameDlg : public CDialog, public CDropListener {
public:
    enum : UINT { IDD = 345 };
    enum : int {
        kListId = 1310,
        kAddId = 1307,
        kDeleteId = 1308,
        kDeleteAllId = 1309,
        kConvertId = 1356,
        kRollbackId = 1361,
        kHelpId = 1464,
        kNamingGroupId = 1912,
        kPrefixId = 1456,
        kRuleId = 1457,
        kPostfixId = 1458,
        kSeparatorGroupId = 1741,
        kSeparatorId = 1740,
        kFileDateId = 1735,
        kShotDateId = 1736,
        kTodayId = 1734,
        kDateTimeGroupId = 1738,
        kDateFormatId = 1731,
        kTimeFormatId = 1733,
        kNumberGroupId = 1729,
        kStartId = 1725,
        kStartSpinId = 1728,
        kDigitsId = 1727,
        kExampleId = 1460,
        kCommentId = 1909,
    };

    CRenameDlg();
    ~CRenameDlg() override;

    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    void OnDropFiles(CWnd* source, const std::vector<std::string>& paths) override;

    void AddFiles(const std::vector<std::string>& paths);
    bool AddEntry(const std::string& path);
    void DeleteSelected();
    void DeleteAll();
    void RefreshNewNames();
    void UpdateControls();
    bool CanConvert() const;
    bool CheckCollisions();
    void Convert();
    void Rollback();
    bool CanRollback() const { return !m_oldPaths.empty(); }

    int GetEntryCount() const { return int(m_entries.size()); }
    const RenameEntry& GetEntry(int i) const { return *m_entries[size_t(i)]; }
    CListCtrl& GetList() { return m_list; }
    CWnd* GetControl(int id);

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}

private:
    std::string NameFor(const RenameEntry& entry, int number);
    int StartNumber();
    int Digits();
    void OnAdd();
    void OnConvertButton();
    void OnRollbackButton();
    void RemoveEntryAt(int index);

    std::vector<std::unique_ptr<RenameEntry>> m_entries;
    std::string m_prefix;
    std::string m_postfix;
    std::vector<std::string> m_oldPaths;
    std::vector<std::string> m_newPaths;
    bool m_initialised = false;

    CTavixListCtrl m_list;
    std::map<int, CButton> m_buttons;
    FooButton m_help;
    std::map<int, CStatic> m_labels;
    std::map<int, CEdit> m_edits;
    std::map<int, CComboBox> m_combos;
    CSpinButtonCtrl m_startSpin;
};

// Shows the process's rename tool, creating it on first use.
CRenameDlg* ShowRenameTool();
