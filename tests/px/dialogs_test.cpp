// Dialogs answered by the test hook: what each one asks and how its answer comes back.
#include "px/dialogs.h"

#include <gtest/gtest.h>

#include "core/stream_source.h"
#include "px/platform.h"

namespace {

// Stands in for the user: the hook stores each request and returns answer_, so a test sets the
// answer, calls the dialog function, and then reads what was asked.
class dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The default folder outlives a single test, so it is saved here and put back in TearDown;
        // otherwise a test that changes it would affect those run later.
        saved_dir_ = get_default_dir();
        // The hook captures this fixture and must be cleared in TearDown before the object goes
        // away. It returns a copy of answer_ as it stands at the time of the call, so one test can
        // change the answer between dialogs.
        px_set_dialog_hook([this](const px_dialog_request& r) {
            requests_.push_back(r);
            return answer_;
        });
    }
    void TearDown() override {
        px_set_dialog_hook(nullptr);
        set_default_dir(saved_dir_);
    }
    static std::vector<std::string> captions(const px_dialog_request& r) {
        std::vector<std::string> out;
        for (const px_dialog_button& b : r.buttons) out.push_back(b.caption);
        return out;
    }

    std::vector<px_dialog_request> requests_;
    px_dialog_answer answer_;
    std::string saved_dir_;
};

TEST(FileFilters, AllFilesFirstThenOneEntryPerFilterWithItsPatterns) {
    // A filter without patterns still gets an entry, with empty brackets. Dropping it would shift
    // the positions of the filters after it.
    std::vector<px_filter_entry> e = px_filter_entries({{"Text", {"txt", "md"}}, {"C++", {"cpp"}}, {"None", {}}});
    ASSERT_EQ(e.size(), 4u);
    struct row {
        const char* caption;
        const char* patterns;
    } rows[] = {
        {"All Files (*.*)", "*"}, {"Text (*.txt;*.md)", "*.txt;*.md"}, {"C++ (*.cpp)", "*.cpp"}, {"None ()", ""}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(e[i].caption, rows[i].caption);
        EXPECT_EQ(px_filter_pattern_text(e[i]), rows[i].patterns);
    }
    std::vector<px_file_filter> filters = {{"Text", {"txt", "md"}}, {"Markdown", {"md"}}, {"Python", {"py"}}};
    // Positions count from 1, and 1 is "All Files", so the filter at index i of the list has
    // position i + 2: Text gives 2, Python gives 4. An extension found in no filter falls back to
    // 1.
    EXPECT_EQ(px_save_filter_index(filters, "md"), 2);  // the first filter that has it
    EXPECT_EQ(px_save_filter_index(filters, "py"), 4);
    EXPECT_EQ(px_save_filter_index(filters, "PY"), 1);  // names are compared by their bytes
    EXPECT_EQ(px_save_filter_index(filters, ""), 1);
    EXPECT_EQ(px_save_filter_index({}, "txt"), 1);
}

TEST(SaveNames, ANameIsOfferedOnlyWhenTheDialogCanTakeIt) {
    struct row {
        const char* name;
        bool usable;
    } rows[] = {
        {"notes.txt", true}, {"Makefile", true}, {".bashrc", true}, {"a b", true},    {"\xC3\xA9t\xC3\xA9", true},
        {"", false},         {"notes.", false},  {"notes ", false}, {"a:b", false},   {"a/b", false},
        {"a\\b", false},     {"a*", false},      {"a?", false},     {"\"a\"", false}, {"a|b", false},
        {"<a>", false},      {"a\tb", false},    {"a\nb", false},   {"a\rb", false},
    };
    // Refused are the empty name, a dot or space at the end, path separators, the characters
    // Windows reserves, and control characters. A leading dot, an inner space, a missing extension
    // and UTF-8 letters are all fine.
    for (const row& r : rows) EXPECT_EQ(px_save_name_usable(r.name), r.usable) << r.name;
}

TEST_F(dialogs, MessageBoxesAndQuestionsAskWithTheirCaptionsAndMapTheirAnswers) {
    px_show_error_message(nullptr, "Disk full");
    px_show_message(nullptr, "Done");
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[0].kind, px_dialog_error);
    EXPECT_EQ(requests_[0].text, "Disk full");
    EXPECT_EQ(requests_[0].caption, px_application_name());
    EXPECT_EQ(requests_[1].kind, px_dialog_message);

    requests_.clear();
    answer_.response = px_response_ok;
    EXPECT_TRUE(px_show_ok_cancel_dialog(nullptr, "Delete it?", "Delete", "Delete File"));
    EXPECT_EQ(requests_[0].caption, "Delete");
    // The caller's label replaces "OK" on the first button; the call further down, without caption
    // or label, gets the application's name and "OK".
    EXPECT_EQ(captions(requests_[0]), (std::vector<std::string>{"Delete File", "Cancel"}));
    EXPECT_EQ(requests_[0].default_response, px_response_ok);
    answer_.response = px_response_cancel;
    EXPECT_FALSE(px_show_ok_cancel_dialog(nullptr, "Delete it?"));
    EXPECT_EQ(requests_[1].caption, px_application_name());
    EXPECT_EQ(captions(requests_[1]), (std::vector<std::string>{"OK", "Cancel"}));

    struct row {
        int32_t response;
        int32_t yes_no_cancel, save_changes;
    } rows[] = {{px_response_yes, 1, 1}, {px_response_no, 2, 2}, {px_response_cancel, 0, 0}, {px_response_ok, 0, 2}};
    // Yes, No and Cancel map to 1, 2 and 0 in both dialogs. A response that neither offers is
    // treated differently: OK counts as cancel (0) in the question but as "don't save" (2) when
    // asking about changes.
    for (const row& r : rows) {
        requests_.clear();
        answer_.response = r.response;
        // The null last label leaves the second button with its default text, "No", while the
        // first takes the given one.
        EXPECT_EQ(px_show_yes_no_cancel_dialog(nullptr, "Replace?", "Replace", "Replace All", nullptr),
                  r.yes_no_cancel);
        EXPECT_EQ(captions(requests_[0]), (std::vector<std::string>{"Replace All", "No", "Cancel"}));
        // The second dialog of the same pass, so its request is at index 1; requests_ is emptied
        // at the top of the loop to keep these positions fixed.
        EXPECT_EQ(px_ask_save_changes(nullptr, "notes.txt"), r.save_changes);
        EXPECT_EQ(requests_[1].kind, px_dialog_save_changes);
        EXPECT_EQ(requests_[1].caption, "Save Changes?");
        EXPECT_EQ(requests_[1].text, "notes.txt has been modified, save changes?");
        EXPECT_EQ(captions(requests_[1]), (std::vector<std::string>{"Yes", "No", "Cancel"}));
    }
}

TEST_F(dialogs, OpenDialogsStartInTheDefaultFolderAndAppendEveryChosenPath) {
    set_default_directory("/srv/projects");
    answer_ = {px_response_ok, {"/srv/projects/a.txt", "/srv/projects/b.md"}};
    // Starts with an entry to show that chosen paths are appended and the caller's list is not
    // replaced.
    std::vector<std::string> out = {"/kept"};
    EXPECT_TRUE(px_show_open_dialog(nullptr, {{"Text", {"txt", "md"}}}, "", px_open_multiple, out));
    EXPECT_EQ(out, (std::vector<std::string>{"/kept", "/srv/projects/a.txt", "/srv/projects/b.md"}));
    const px_dialog_request& r = requests_[0];
    EXPECT_EQ(r.kind, px_dialog_open);
    EXPECT_TRUE(r.multiple);
    EXPECT_EQ(r.start_folder, "/srv/projects");
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[1].caption, "Text (*.txt;*.md)");

    // A given folder wins; a single choice keeps one path; cancelling adds nothing.
    out.clear();
    // The answer still holds two paths, but without px_open_multiple only the first is passed on.
    EXPECT_TRUE(px_show_open_dialog(nullptr, {}, "/tmp/x", 0, out));
    EXPECT_EQ(requests_[1].start_folder, "/tmp/x");
    EXPECT_FALSE(requests_[1].multiple);
    EXPECT_EQ(out, (std::vector<std::string>{"/srv/projects/a.txt"}));
    answer_ = {px_response_cancel, {}};
    EXPECT_FALSE(px_show_open_dialog(nullptr, {}, "", 0, out));
    EXPECT_FALSE(px_show_folder_dialog(nullptr, "", out));
    // Both cancelled dialogs leave the list alone, so it still has the one path from the single
    // choice.
    EXPECT_EQ(out.size(), 1u);
    answer_ = {px_response_ok, {"/srv"}};
    EXPECT_TRUE(px_show_folder_dialog(nullptr, "/srv/projects", out));
    EXPECT_EQ(out.back(), "/srv");
    EXPECT_EQ(requests_.back().kind, px_dialog_folder);
}

TEST_F(dialogs, SaveDialogsOfferOnlyUsableNamesAndAddTheDefaultExtension) {
    // Each row runs from the proposed name, through what the dialog is offered, to the path chosen
    // and the path returned. "/w/draft" has no extension and becomes "/w/draft.md", while
    // "/w/notes.txt" keeps its own although the default is "md".
    struct row {
        const char* proposed;
        const char* offered;
        const char* chosen;
        const char* result;
    } rows[] = {
        {"draft.md", "draft.md", "/w/draft.md", "/w/draft.md"},
        {"draft.", "", "/w/draft", "/w/draft.md"},  // a name ending in a dot is not offered
        {"c:draft", "", "/w/notes.txt", "/w/notes.txt"},
        {nullptr, "", "/w/v1.2/notes", "/w/v1.2/notes.md"},  // a dot in a folder is no extension
    };
    std::vector<px_file_filter> filters = {{"Text", {"txt"}}, {"Markdown", {"md"}}};
    for (const row& r : rows) {
        requests_.clear();
        answer_ = {px_response_ok, {r.chosen}};
        std::string out;
        EXPECT_TRUE(px_show_save_dialog(nullptr, filters, "/w", r.proposed, "md", out));
        EXPECT_EQ(requests_[0].proposed_name, r.offered);
        // Markdown is the second filter and "All Files" stands before the list, so "md" selects
        // position 3.
        EXPECT_EQ(requests_[0].filter_index, 3);
        EXPECT_EQ(out, r.result);
    }
    answer_ = {px_response_cancel, {}};
    // A value set beforehand shows that cancelling does not clear or overwrite the caller's
    // string.
    std::string out = "unchanged";
    EXPECT_FALSE(px_show_save_dialog(nullptr, filters, "/w", "a", "md", out));
    EXPECT_EQ(out, "unchanged");
}

TEST_F(dialogs, FolderDialogGivesSeveralFoldersOnlyWhenAsked) {
    // The hook gives two folders to both calls below, so the difference in the results comes from
    // the flag alone.
    answer_ = {px_response_ok, {"/srv/a", "/srv/b"}};
    std::vector<std::string> out{"/kept"};
    EXPECT_TRUE(px_show_folder_dialog(nullptr, "/srv", px_open_multiple, out));
    EXPECT_TRUE(requests_.back().multiple);
    EXPECT_EQ(out, (std::vector<std::string>{"/kept", "/srv/a", "/srv/b"}));
    out.clear();
    // Without the flag the request is not marked as multiple, and the second folder is dropped
    // even though the answer contains it.
    EXPECT_TRUE(px_show_folder_dialog(nullptr, "/srv", 0, out));
    EXPECT_FALSE(requests_.back().multiple);
    EXPECT_EQ(out, std::vector<std::string>{"/srv/a"});
}

}  // namespace
