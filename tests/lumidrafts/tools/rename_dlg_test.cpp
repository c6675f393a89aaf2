/*
 * Checks the batch renaming window on real files in a scratch folder, from the planned names
 * through the conversion to its rollback. Files enter the list by a drop or by AddFiles, a change
 * of rule, prefix or start number recomputes the new names at once, and Convert then moves the
 * files. The test files contain their own first name, so after a move the content still tells
 * which file lies under a name. The number of messages matters as well: a refused conversion shows
 * one, a finished one shows the question and the result.
 */
#include "lumidrafts/tools/rename_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"

#include "tests/lumidrafts/dialogs/dialog_test_window.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Dlg = CRenameDlg;

// A missing file reads as "", so comparing with the expected content also shows that the file
// exists.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(RenameWithoutReplacingTest, NeverReplacesAnExistingFile) {
    // The process number keeps test runs going on at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / FormatString("rename-nr-%d", int(getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "a") << "a";
    std::ofstream(folder / "b") << "b";
    EXPECT_FALSE(RenameWithoutReplacing((folder / "a").string(), (folder / "b").string()));
    // A refusal must leave both sides as they were, the source included.
    EXPECT_EQ(ReadAll(folder / "a"), "a");
    EXPECT_EQ(ReadAll(folder / "b"), "b");
    EXPECT_TRUE(RenameWithoutReplacing((folder / "a").string(), (folder / "c").string()));
    EXPECT_FALSE(fs::exists(folder / "a"));
    EXPECT_EQ(ReadAll(folder / "c"), "a");
    fs::remove_all(folder);
}

// The tool's window with files in a scratch folder; questions answered by the test hook.
class RenameToolWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        if (IsSkipped()) return;
        folder = fs::temp_directory_path() / FormatString("rename-tool-%d", int(getpid()));
        fs::create_directories(folder);
        // The name options are set before the window is created, so the tests start from known
        // values and not from the user's. Number width 2 makes the first names 01 and 02.
        options->renamePrefix.clear();
        options->renamePostfix.clear();
        options->renameRule = 4;  // the number alone
        options->renameNoWidth = 2;
        ASSERT_TRUE(tool.Create(Dlg::IDD, nullptr));
        messageAnswer = IDYES;
    }
    void TearDown() override {
        if (tool.GetSafeHwnd() != nullptr) tool.DestroyWindow();
        std::error_code ignored;
        // The overload with an error code does not throw, so the base's TearDown is still reached.
        // After a skip the folder is an empty path and there is nothing to remove.
        fs::remove_all(folder, ignored);
        DialogWindowTest::TearDown();
    }
    std::string File(const std::string& name) {
        std::ofstream(folder / name) << name;
        return (folder / name).string();
    }
    // Sends no notification of its own; the tests rely on the change of text reaching the window
    // by itself.
    void Type(int id, const std::string& text) { SetWindowTextString(tool.GetControl(id), text); }
    // SetCurSel does not notify the parent as a user's choice does, so CBN_SELCHANGE is sent by
    // hand.
    void Choose(int id, int index) {
        static_cast<CComboBox*>(tool.GetControl(id))->SetCurSel(index);
        tool.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
    }
    // Sends just the command. A check box keeps its state, so a test has to set that first.
    void Click(int id) { tool.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    bool Enabled(int id) { return tool.GetControl(id)->IsWindowEnabled() != FALSE; }
    std::vector<std::string> NewNames() {
        std::vector<std::string> names;
        for (int i = 0; i < tool.GetEntryCount(); ++i) names.push_back(tool.GetEntry(i).newName);
        return names;
    }

    fs::path folder;
    Dlg tool;
};

TEST_F(RenameToolWindowTest, WindowNumbersFollowTheStartAndCloseUpAfterADelete) {
    // Four paths are dropped and the missing one is left out; the repeated a.jpg below adds
    // nothing, which leaves three.
    tool.OnDropFiles(nullptr, {File("a.jpg"), File("b.png"), File("c.jpg"), (folder / "missing.jpg").string()});
    tool.AddFiles({(folder / "a.jpg").string()});  // already listed
    ASSERT_EQ(tool.GetEntryCount(), 3);
    Type(Dlg::kStartId, "5");
    // Numbers run on over the list whatever the extension, and each file keeps its own.
    EXPECT_EQ(NewNames(), (std::vector<std::string>{"05.jpg", "06.png", "07.jpg"}));
    EXPECT_EQ(tool.GetList().GetItemText(2, 1), "07.jpg");

    // The other rows are cleared explicitly, so that DeleteSelected takes the middle one alone.
    for (int i = 0; i < 3; ++i) tool.GetList().SetItemState(i, i == 1 ? UINT(LVIS_SELECTED) : 0u, LVIS_SELECTED);
    tool.DeleteSelected();
    // c.jpg moves up from 07 to 06, as numbers go by position in the list.
    EXPECT_EQ(NewNames(), (std::vector<std::string>{"05.jpg", "06.jpg"}));
    EXPECT_EQ(tool.GetList().GetItemText(1, 0), "c.jpg");
}

TEST_F(RenameToolWindowTest, WindowConvertNeedsANameThatChangesSomething) {
    tool.AddFiles({File("a.jpg")});
    EXPECT_TRUE(Enabled(Dlg::kConvertId));
    Choose(Dlg::kRuleId, 0);  // the original name, nothing added
    EXPECT_FALSE(Enabled(Dlg::kConvertId));
    Type(Dlg::kPrefixId, "  new-");
    // The spaces in front are cut off before the prefix is stored and used.
    EXPECT_EQ(options->renamePrefix, "new-");
    EXPECT_EQ(NewNames(), std::vector<std::string>{"new-a.jpg"});
    EXPECT_TRUE(Enabled(Dlg::kConvertId));
    // A prefix a file name cannot hold: the example says so and nothing can be converted.
    Type(Dlg::kPrefixId, "a/b");
    EXPECT_FALSE(Enabled(Dlg::kConvertId));
    EXPECT_EQ(GetWindowString(tool.GetControl(Dlg::kExampleId)), GetInvalidNameMessage());
}

TEST_F(RenameToolWindowTest, WindowCollisionsStopTheConversionBeforeAnythingMoves) {
    tool.AddFiles({File("a.jpg"), File("b.jpg")});
    File("01.jpg");  // the first new name is taken
    Click(Dlg::kConvertId);
    // A single message: the clash is found before the user is asked whether to convert.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("01.jpg"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder / "a.jpg"));
    EXPECT_TRUE(fs::exists(folder / "b.jpg"));
    EXPECT_EQ(ReadAll(folder / "01.jpg"), "01.jpg");

    // Two files of the list given one name (today's date and time) are refused as well.
    fs::remove(folder / "01.jpg");
    messages.clear();
    // Click sends the command without toggling the box, so the check is set before it.
    static_cast<CButton*>(tool.GetControl(Dlg::kTodayId))->SetCheck(1);
    Click(Dlg::kTodayId);
    Choose(Dlg::kRuleId, 12);
    // Makes sure that the two names really clash; otherwise the refusal below would prove nothing.
    ASSERT_EQ(NewNames()[0], NewNames()[1]);
    Click(Dlg::kConvertId);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(NewNames()[0]), std::string::npos) << messages[0];
    EXPECT_TRUE(fs::exists(folder / "a.jpg"));
    EXPECT_TRUE(fs::exists(folder / "b.jpg"));
}

TEST_F(RenameToolWindowTest, WindowConvertRenamesAndRollbackRestores) {
    tool.AddFiles({File("a.jpg"), File("b.jpg")});
    Click(Dlg::kConvertId);
    ASSERT_EQ(messages.size(), 2u);  // the question, then the result
    EXPECT_EQ(messages[0], CLangs::GetInstance(true)->GetText("rename.query"));
    EXPECT_EQ(messages[1], CLangs::GetInstance(true)->GetText("rename.completed"));
    // Converted files leave the list, and from here on the rollback is the way back to their old
    // names.
    EXPECT_EQ(tool.GetEntryCount(), 0);
    EXPECT_EQ(ReadAll(folder / "01.jpg"), "a.jpg");
    EXPECT_EQ(ReadAll(folder / "02.jpg"), "b.jpg");
    EXPECT_TRUE(Enabled(Dlg::kRollbackId));

    // Hiding the window keeps the rollback; it restores the files into the list.
    tool.ShowWindow(SW_HIDE);
    tool.ShowWindow(SW_SHOW);
    messages.clear();
    Click(Dlg::kRollbackId);
    EXPECT_EQ(ReadAll(folder / "a.jpg"), "a.jpg");
    EXPECT_EQ(ReadAll(folder / "b.jpg"), "b.jpg");
    EXPECT_FALSE(fs::exists(folder / "01.jpg"));
    ASSERT_EQ(tool.GetEntryCount(), 2);
    EXPECT_EQ(tool.GetEntry(0).path, (folder / "a.jpg").string());
    // A rollback can be made once; another needs a new conversion.
    EXPECT_FALSE(tool.CanRollback());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], CLangs::GetInstance(true)->GetText("rename.rollbackcompleted"));

    // A file that appeared under a restored name meanwhile is not replaced.
    Click(Dlg::kConvertId);
    ASSERT_TRUE(tool.CanRollback());
    std::ofstream(folder / "a.jpg") << "new";
    messages.clear();
    // Called directly, it asks no question, so one message follows where the click above gave two.
    tool.Rollback();
    EXPECT_EQ(ReadAll(folder / "a.jpg"), "new");
    EXPECT_EQ(ReadAll(folder / "01.jpg"), "a.jpg");
    // The file that could not go back does not keep the others from being restored.
    EXPECT_EQ(ReadAll(folder / "b.jpg"), "b.jpg");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Of 2 files, 1 could not be restored.");
}

TEST_F(RenameToolWindowTest, WindowAddingAFileForbidsTheRollback) {
    tool.AddFiles({File("a.jpg")});
    Click(Dlg::kConvertId);
    ASSERT_TRUE(tool.CanRollback());
    // Adding the very file just renamed is enough to give up the rollback.
    tool.OnDropFiles(nullptr, {(folder / "01.jpg").string()});
    EXPECT_FALSE(tool.CanRollback());
    EXPECT_FALSE(Enabled(Dlg::kRollbackId));
}

}  // namespace
