/*
 * Drives the file name, properties, overwrite and expand dialogs through DoModal without a user. A
 * dialog hook runs inside each modal loop, where it types, clicks or reads controls and then
 * returns the button that ends the run; a second hook stands in for message boxes. Results are
 * checked after DoModal returns, on the dialog object, in the recorded messages and on disk in a
 * temporary folder. Two tests also cover what surrounds the dialogs: the call that opens the
 * properties of a list item, and the rename that refuses to replace a file.
 */
#include "lumidrafts/browser/file_dialogs.h"

#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"

#include "browser_test_util.h"
#include "tests/lumidrafts/controls/window_fixture.h"

#include <gtk/gtk.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Expected texts come from the language table by key, so the tests do not depend on the wording of
// one language.
std::string Lang(const std::string& key) { return CLangs::GetInstance(true)->GetText(key); }

// "Wed Jan 02 02:03:55 1980" and a line break: fixed width, English names, two-digit day.
bool IsFileTimeText(const std::string& text) {
    // The text proper has 24 characters, 3+1+3+1+2+1+8+1+4, and the line break makes 25.
    if (text.size() != 25 || text.back() != '\n') return false;
    char day[4] = {}, month[4] = {};
    int dd = 0, hh = 0, mm = 0, ss = 0, year = 0, used = 0;
    // %n stores the characters read so far and does not count as a conversion, hence 7 and not 8.
    // Used must be 24, the offset just after the year; it stays 0 if scanning stops earlier.
    if (std::sscanf(text.c_str(), "%3s %3s %2d %2d:%2d:%2d %4d%n", day, month, &dd, &hh, &mm, &ss, &year, &used) != 7 ||
        used != 24)
        return false;
    // %2d skips blanks, so a day padded with a space would scan as well; text[8], the first digit
    // of the day, is what rules that out. Seconds may reach 60, as in a leap second.
    return std::strstr("SunMonTueWedThuFriSat", day) != nullptr &&
           std::strstr("JanFebMarAprMayJunJulAugSepOctNovDec", month) != nullptr && text[8] != ' ' && dd >= 1 &&
           dd <= 31 && hh < 24 && mm < 60 && ss < 61;
}

// Modal runs answered by the test: each attempt types a text and presses OK; the last press ends
// the run unless an attempt already did. Message boxes are recorded and answered in turn.
class FileDialogsWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        InstallFrameworkWindowSystem();  // the dialogs' texts go through it
        // The hook captures this, so it must not outlive the fixture; TearDown removes it.
        AfxSetMessageBoxTestHook([this](const std::string& text, UINT) -> int {
            messages.push_back(text);
            // With no answer queued the box is answered OK, so a plain notice such as the one for
            // an invalid name needs no entry in a case's answers.
            if (answers.empty()) return IDOK;
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
    }
    // Undoes SetUp in reverse: the hooks and the window system are reset while the base fixture is
    // still up, and nothing leaks into the next test.
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        SetWindowSystem(nullptr);
        WindowFixture::TearDown();
    }
    // Types each text into the edit and runs OnOK; then presses `last`.
    template <class Dialog>
    void Answer(std::vector<std::string> attempts, int last, CEdit& (Dialog::*edit)()) {
        // Captured by value because the hook runs later, inside DoModal, when the parameters of
        // Answer are gone.
        AfxSetDialogTestHook([attempts, last, edit](CDialog& d) {
            // The cast to a reference throws if some other dialog opens, so a wrong dialog cannot
            // pass unnoticed.
            auto& dialog = dynamic_cast<Dialog&>(d);
            for (const std::string& text : attempts) {
                SetWindowTextString(&(dialog.*edit)(), text);
                // An accepted text ends the run here, and the value returned below no longer
                // counts: "night" with a last press of IDCANCEL still gives IDOK.
                dialog.OnOK();
            }
            return last;
        });
    }
    std::vector<std::string> messages;
    std::vector<int> answers;
};

TEST_F(FileDialogsWindowTest, FileNameJoinsFolderNameAndExtensionAndRefusesBadNames) {
    TempFolder dir;
    // The content is read again at the end of the test, to show that choosing an existing name
    // does not touch the file.
    WriteText(dir / "taken.cfg", "kept");
    // The expected message is the translated format with the forbidden characters filled in.
    const std::string invalid =
        FormatString(CLangs::GetInstance(true)->GetFormatText("rename.invalid", "%s").c_str(), "\\ / : * ? \" < > |");
    struct Case {
        std::vector<std::string> attempts;  // typed one after another, each with OK
        std::vector<int> answers;           // to the overwrite question
        int last;                           // pressed after the attempts
        int result;
        std::string path;
        std::vector<std::string> messages;
    };
    // The extension is added and never swapped, so "night.old" becomes "night.old.cfg". In the
    // third case the empty name is turned down silently and only "a:b" brings a message, which is
    // why three attempts leave one entry.
    const Case cases[] = {
        {{"night"}, {}, IDCANCEL, IDOK, dir / "night.cfg", {}},
        {{"night.old"}, {}, IDCANCEL, IDOK, dir / "night.old.cfg", {}},
        // Empty and forbidden names keep the dialog open for the next try.
        {{"", "a:b", "day"}, {}, IDCANCEL, IDOK, dir / "day.cfg", {invalid}},
        {{"a:b"}, {}, IDCANCEL, IDCANCEL, "", {invalid}},
        // An existing file: Yes takes it, No asks for another name, Cancel ends.
        {{"taken"}, {IDYES}, IDCANCEL, IDOK, dir / "taken.cfg", {Lang("file.queryoverwrite")}},
        {{"taken", "fresh"}, {IDNO}, IDCANCEL, IDOK, dir / "fresh.cfg", {Lang("file.queryoverwrite")}},
        // Were the dialog still open after Cancel, the final OK would ask again and take Yes.
        {{"taken"}, {IDCANCEL, IDYES}, IDOK, IDCANCEL, dir / "taken.cfg", {Lang("file.queryoverwrite")}},
    };
    for (const Case& c : cases) {
        // The trace uses the last attempt as the name of the case, so each case needs at least
        // one.
        SCOPED_TRACE(c.attempts.back());
        messages.clear();
        answers = c.answers;
        // "start" is only the initial text; each attempt overwrites it. The extension is passed
        // without its dot.
        CFnameDlg dialog(dir.path(), "start", "cfg", &top);
        Answer<CFnameDlg>(c.attempts, c.last, &CFnameDlg::GetEdit);
        EXPECT_EQ(dialog.DoModal(), c.result);
        // An empty path in a case means that the path is not compared. The case cancelled at the
        // overwrite question does name one: the dialog holds the chosen path even though the
        // result is IDCANCEL.
        if (!c.path.empty()) {
            EXPECT_EQ(dialog.GetPath(), c.path);
        }
        EXPECT_EQ(messages, c.messages);
    }
    // Answering Yes only settles the path. The dialog itself writes nothing, so the old content is
    // still there.
    EXPECT_EQ(support::temp_dir::read(dir / "taken.cfg"), "kept");
}

TEST_F(FileDialogsWindowTest, FileNameShowsTheInitialNameAndTheTitle) {
    CFnameDlg dialog("/cfg", "night", "cfg", &top);
    std::string shownName, shownTitle;
    // The controls exist only while DoModal runs, so their texts are copied out to locals here.
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& f = dynamic_cast<CFnameDlg&>(d);
        shownName = GetWindowString(&f.GetEdit());
        shownTitle = GetWindowString(&f);
        // The default title was copied just before, so this change shows on the live window
        // without disturbing the later check of shownTitle.
        f.SetTitle("Settings name");
        EXPECT_EQ(GetWindowString(&f), "Settings name");
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(shownName, "night");
    EXPECT_EQ(shownTitle, Lang("file.enter"));
}

TEST_F(FileDialogsWindowTest, PropertiesRenameWithinTheFolderAndNeverReplace) {
    // One rename attempt: the file the dialog opens on, the text typed into its name field, and
    // the outcome.
    struct Case {
        std::string file, typed;
        int result;
        std::string renamedTo;  // empty: nothing renamed
        bool refusedMessage;
    };
    // Only the name is typed and the old extension is joined on again, so "c" for a.jpg gives
    // c.jpg. A file without an extension still gets the dot: "x" for noext gives "x.". Typing the
    // present name counts as success and brings no message.
    const Case cases[] = {
        {"a.jpg", "c", IDOK, "c.jpg", false},
        {"a.jpg", "a", IDOK, "a.jpg", false},
        {"noext", "x", IDOK, "x.", false},
        // An existing name is refused with a message and both files stay as they were.
        {"a.jpg", "b", IDCANCEL, "", true},
        // A name that leads into another folder renames nothing.
        {"a.jpg", "sub/b", IDCANCEL, "", false},
        {"a.jpg", "../a", IDCANCEL, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " -> " + c.typed);
        // Each case gets its own folder, since a successful rename would change the files for the
        // next one.
        TempFolder dir;
        WriteText(dir / c.file, "mine");
        WriteText(dir / "b.jpg", "other");
        // The folder really exists, so "sub/b" would be a possible move as far as the file system
        // goes; the dialog has to refuse it by itself.
        std::filesystem::create_directory(dir / "sub");
        messages.clear();
        CFilePropDlg dialog(dir / c.file, &top);
        ASSERT_TRUE(dialog.IsReadable());
        // The last press is Cancel, so a refused name shows up as IDCANCEL and an accepted one as
        // IDOK.
        Answer<CFilePropDlg>({c.typed}, IDCANCEL, &CFilePropDlg::GetNameEdit);
        EXPECT_EQ(dialog.DoModal(), c.result);
        if (c.renamedTo.empty()) {
            EXPECT_EQ(support::temp_dir::read(dir / c.file), "mine");
        } else {
            EXPECT_EQ(dialog.GetPath(), dir / c.renamedTo);
            EXPECT_EQ(support::temp_dir::read(dir / c.renamedTo), "mine");
            // When the name stays the same, the old path is also the new one and must still exist.
            if (c.renamedTo != c.file) {
                EXPECT_FALSE(FileExists(dir / c.file));
            }
        }
        EXPECT_EQ(support::temp_dir::read(dir / "b.jpg"), "other");
        EXPECT_FALSE(FileExists(dir / "sub/b.jpg"));
        // This must be an ASSERT, because messages[0] is read below.
        ASSERT_EQ(messages.size(), c.refusedMessage ? 1u : 0u);
        if (c.refusedMessage) {
            // The message has to name the file that is in the way.
            EXPECT_NE(messages[0].find("b.jpg"), std::string::npos) << messages[0];
        }
    }
}

TEST_F(FileDialogsWindowTest, PropertiesShowNameSizeAndTimes) {
    TempFolder dir;
    WriteText(dir / "empty.png", "");
    WriteText(dir / "big.jpg", std::string(1234567, 'x'));
    const timespec written{315626635, 0};  // 1980-01-02 02:03:55 UTC
    // Sets a known modification time on the big file, so that its shown text can be compared
    // exactly further down.
    ASSERT_TRUE(SetFileTimes(dir / "big.jpg", nullptr, &written, &written));
    struct Case {
        std::string file, title, ext, size;
    };
    // The size appears rounded with a unit and then as the full count with thousands separators:
    // 1234567 bytes give "1.2 MB" and "1,234,567".
    for (const Case& c : {Case{"empty.png", "empty", "png", "0 Bytes (0 Bytes)"},
                          Case{"big.jpg", "big", "jpg", "1.2 MB (1,234,567 Bytes)"}}) {
        CFilePropDlg dialog(dir / c.file, &top);
        // Texts by control id; key 0 holds the title of the dialog window.
        std::map<int, std::string> shown;
        AfxSetDialogTestHook([&](CDialog& d) {
            auto& p = dynamic_cast<CFilePropDlg&>(d);
            for (int id : {CFilePropDlg::kNameId, CFilePropDlg::kExtId, CFilePropDlg::kSizeId, CFilePropDlg::kCreatedId,
                           CFilePropDlg::kModifiedId, CFilePropDlg::kAccessedId})
                shown[id] = p.GetShownText(id);
            shown[0] = GetWindowString(&p);
            return IDCANCEL;
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(shown[0], Lang("rename.title"));
        EXPECT_EQ(shown[CFilePropDlg::kNameId], c.title);
        EXPECT_EQ(shown[CFilePropDlg::kExtId], c.ext);
        EXPECT_EQ(shown[CFilePropDlg::kSizeId], c.size);
        // For all three times the form is checked, since most of their values depend on when the
        // test runs.
        for (int id : {CFilePropDlg::kCreatedId, CFilePropDlg::kModifiedId, CFilePropDlg::kAccessedId})
            EXPECT_TRUE(IsFileTimeText(shown[id])) << shown[id];
        // Only this file was given a fixed time; empty.png carries the moment it was written.
        if (c.file == "big.jpg") {
            EXPECT_EQ(shown[CFilePropDlg::kModifiedId], FormatFileTime(written.tv_sec));
        }
    }
}

TEST_F(FileDialogsWindowTest, ShowPropertiesOfAListItem) {
    TempFolder dir;
    ASSERT_TRUE(WritePhoto(dir / "a.jpg", 40, 30));
    ASSERT_TRUE(WritePhoto(dir / "gone.jpg", 40, 30));
    CThumbList list;
    list.AddFiles({dir / "a.jpg", dir / "gone.jpg"});
    ASSERT_EQ(list.GetCount(), 2);
    // Counts the dialogs opened, so the checks below can tell a refusal before the dialog from one
    // inside it.
    int shown = 0;
    AfxSetDialogTestHook([&](CDialog& d) {
        ++shown;
        auto& p = dynamic_cast<CFilePropDlg&>(d);
        // Typing a name and returning IDOK makes any dialog that does open carry out a rename.
        SetWindowTextString(&p.GetNameEdit(), "renamed");
        return IDOK;
    });
    // Outside the list: nothing.
    ShowFilePropertiesDialog(&list, -1, &top);
    // The list has two items, so index 2 is the first one past the end.
    ShowFilePropertiesDialog(&list, 2, &top);
    ShowFilePropertiesDialog(nullptr, 0, &top);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(messages.empty());
    // A file that cannot be read: the message, no dialog, the list unchanged.
    std::filesystem::remove(dir / "gone.jpg");
    ShowFilePropertiesDialog(&list, 1, &top);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(messages, std::vector<std::string>{Lang("file.propreadfail")});
    // A failed read neither drops the item nor changes its path.
    EXPECT_EQ(list.GetFilePath(1), dir / "gone.jpg");
    // A rename gives the item its new path.
    ShowFilePropertiesDialog(&list, 0, &top);
    EXPECT_EQ(shown, 1);
    // The typed "renamed" took over the extension of a.jpg, and the list item follows the file to
    // its new path.
    EXPECT_EQ(list.GetFilePath(0), dir / "renamed.jpg");
    EXPECT_TRUE(FileExists(dir / "renamed.jpg"));
}

TEST_F(FileDialogsWindowTest, RenameNoReplaceKeepsAnExistingTarget) {
    TempFolder dir;
    WriteText(dir / "a", "1");
    WriteText(dir / "b", "2");
    // Cleared first, so that EEXIST can only come from the call that follows.
    errno = 0;
    EXPECT_FALSE(RenameFileNoReplace(dir / "a", dir / "b"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(support::temp_dir::read(dir / "a"), "1");
    EXPECT_EQ(support::temp_dir::read(dir / "b"), "2");
    // The same source moves without trouble once the target is free, so the refusal before it left
    // the file usable.
    EXPECT_TRUE(RenameFileNoReplace(dir / "a", dir / "c"));
    EXPECT_EQ(support::temp_dir::read(dir / "c"), "1");
    EXPECT_FALSE(FileExists(dir / "a"));
    EXPECT_FALSE(RenameFileNoReplace(dir / "missing", dir / "d"));
}

TEST_F(FileDialogsWindowTest, OverwriteQuestionAnswers) {
    struct Case {
        int press;
        bool applyAll;
        int result;
        bool overwrite;
    };
    // The apply-to-all choice is reported as it was ticked even when the dialog is cancelled, as
    // the last case expects, while overwrite is then false.
    const Case cases[] = {
        {COverwriteDlg::kYesId, true, IDOK, true},
        {COverwriteDlg::kNoId, false, IDOK, false},
        {IDCANCEL, true, IDCANCEL, false},  // Stop and Escape alike
    };
    for (const Case& c : cases) {
        COverwriteDlg dialog("photo.jpg", &top);
        std::string shownName;
        AfxSetDialogTestHook([&](CDialog& d) -> int {
            auto& o = dynamic_cast<COverwriteDlg&>(d);
            shownName = GetWindowString(o.GetDlgItem(COverwriteDlg::kNameId));
            // The box has to be set before the button is pressed, since the click ends the dialog.
            o.GetApplyAllBox().SetCheck(c.applyAll ? BST_CHECKED : BST_UNCHECKED);
            if (c.press != IDCANCEL) {
                // Sends the click as the command message of the button, so the dialog's own
                // message handling is tested along with the handler.
                o.SendMessage(WM_COMMAND, MAKEWPARAM(c.press, BN_CLICKED), 0);
                return IDOK + 100;  // ignored: the click ended the dialog
            }
            return IDCANCEL;
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(shownName, "photo.jpg");
        EXPECT_EQ(dialog.GetOverwrite(), c.overwrite);
        EXPECT_EQ(dialog.GetApplyToAll(), c.applyAll);
    }
}

TEST_F(FileDialogsWindowTest, ExpandQueryAnswersAndTakesThePickedColour) {
    struct Case {
        int press;
        bool pick;
        int result;
        bool expand;
        COLORREF colour;
    };
    const COLORREF white = RGB(255, 255, 255), picked = RGB(10, 20, 30);
    // Answering No still hands over the picked colour: expand is false, yet the colour is the
    // picked one. Where nothing was picked, the colour passed in comes back.
    const Case cases[] = {
        {CExpandQueryDlg::kYesId, false, IDOK, true, white},
        {CExpandQueryDlg::kNoId, true, IDOK, false, picked},
        {IDCANCEL, false, IDCANCEL, false, white},
    };
    for (const Case& c : cases) {
        CExpandQueryDlg dialog(white, &top);
        COLORREF shown = 0;
        AfxSetDialogTestHook([&](CDialog& d) -> int {
            auto& e = dynamic_cast<CExpandQueryDlg&>(d);
            shown = e.GetColourButton().GetColour();
            // Finishes a colour choice on the button directly, so no colour popup has to be opened
            // and operated.
            if (c.pick) e.GetColourButton().EndSelection(true, picked);
            if (c.press == IDCANCEL) return IDCANCEL;
            e.SendMessage(WM_COMMAND, MAKEWPARAM(c.press, BN_CLICKED), 0);
            return IDOK + 100;  // ignored: the click ended the dialog
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(shown, white);
        // After Cancel there is no answer to the question, so only the colour is compared then.
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.GetExpand(), c.expand);
        }
        EXPECT_EQ(dialog.GetColour(), c.colour);
    }
}

// Every text of the two questions is readable: a label is as tall as its wrapped text, and no
// control covers another.
TEST_F(FileDialogsWindowTest, QuestionTextsFitTheirPlaces) {
    // The two dialogs differ in class, so a case carries a function that builds its dialog. Labels
    // are measured for text height and checked for overlap; the others are checked only for
    // overlap.
    struct Case {
        std::function<std::unique_ptr<CDialog>()> make;
        std::vector<int> labels, others;
    };
    const Case cases[] = {
        {[this] { return std::make_unique<COverwriteDlg>("a rather long photo name.jpg", &top); },
         {COverwriteDlg::kNameId, COverwriteDlg::kCommentId},
         {COverwriteDlg::kApplyAllId, COverwriteDlg::kYesId, COverwriteDlg::kNoId, IDCANCEL}},
        {[this] { return std::make_unique<CExpandQueryDlg>(RGB(255, 255, 255), &top); },
         {CExpandQueryDlg::kCommentId, CExpandQueryDlg::kColourLabelId},
         {CExpandQueryDlg::kColourId, CExpandQueryDlg::kYesId, CExpandQueryDlg::kNoId, IDCANCEL}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CDialog> dialog = c.make();
        std::vector<std::string> problems;
        AfxSetDialogTestHook([&](CDialog& d) {
            std::vector<std::pair<int, CRect>> placed;
            for (const std::vector<int>* ids : {&c.labels, &c.others})
                for (int id : *ids) {
                    CWnd* control = d.GetDlgItem(id);
                    // A missing control becomes a problem of its own; the label loop below can
                    // then skip it without another report.
                    if (control == nullptr) {
                        problems.push_back("no control " + std::to_string(id));
                        continue;
                    }
                    CRect r;
                    control->GetWindowRect(&r);
                    // Puts the rectangles of all controls into the dialog's client coordinates
                    // before they are compared.
                    d.ScreenToClient(&r);
                    placed.emplace_back(id, r);
                }
            for (int id : c.labels) {
                CWnd* label = d.GetDlgItem(id);
                if (label == nullptr) continue;
                CRect r;
                label->GetClientRect(&r);
                int least = 0, natural = 0;
                // GTK gives the height the text needs once it is wrapped to the label's actual
                // width. If that exceeds the real height, lines are cut off.
                gtk_widget_get_preferred_height_for_width(label->GetWidget(), r.Width(), &least, &natural);
                if (natural > r.Height())
                    problems.push_back(GetWindowString(label) + ": " + std::to_string(natural) + " > " +
                                       std::to_string(r.Height()));
            }
            for (size_t i = 0; i < placed.size(); ++i)
                for (size_t j = i + 1; j < placed.size(); ++j) {
                    CRect both;
                    // IntersectRect succeeds only for an overlap with some area, so controls that
                    // merely touch at an edge pass.
                    if (both.IntersectRect(placed[i].second, placed[j].second))
                        problems.push_back(std::to_string(placed[i].first) + " covers " +
                                           std::to_string(placed[j].first));
                }
            return IDCANCEL;
        });
        dialog->DoModal();
        // Checked after the run and not in the hook, so one failure lists every misplaced control
        // at once.
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    }
}

}  // namespace
