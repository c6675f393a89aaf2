// Dialogs shown for real by the GTK back end under an X server and answered from inside their
// modal loop.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "px/backend.h"
#include "px/dialogs.h"
#include "px/linux/gtk_backend.h"
#include "support/default_visual.h"
#include "support/temp_dir.h"

namespace {

class gtk_dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        g_setenv("NO_AT_BRIDGE", "1", FALSE);
        // The file chooser keeps its settings through GSettings: never in the real profile.
        g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
        if (!px_init(px_gtk_backend(), "Quillet Text", "org.quillet.text")) GTEST_SKIP() << "no X display";
    }
    void TearDown() override {
        px_gtk_dialog_shown_hook() = nullptr;
        px_uninstall_backend();
    }
    // Runs act on the dialog once its loop runs.
    void answer_with(std::function<void(GtkDialog*)> act) {
        px_gtk_dialog_shown_hook() = [this, act](GtkDialog* dialog) {
            seen_title_ = gtk_window_get_title(GTK_WINDOW(dialog));
            act_ = act;
            dialog_ = dialog;
            g_idle_add(
                +[](gpointer data) -> gboolean {
                    auto* self = static_cast<gtk_dialogs*>(data);
                    self->act_(self->dialog_);
                    return G_SOURCE_REMOVE;
                },
                this);
        };
    }
    static std::vector<std::string> button_labels(GtkDialog* dialog) {
        std::vector<std::string> out;
        for (int response : {GTK_RESPONSE_YES, GTK_RESPONSE_NO, GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL})
            if (GtkWidget* b = gtk_dialog_get_widget_for_response(dialog, response))
                out.push_back(gtk_button_get_label(GTK_BUTTON(b)));
        return out;
    }

    static GtkTreeView* find_tree_view(GtkWidget* w) {
        if (GTK_IS_TREE_VIEW(w)) return GTK_TREE_VIEW(w);
        if (!GTK_IS_CONTAINER(w)) return nullptr;
        GList* children = gtk_container_get_children(GTK_CONTAINER(w));
        GtkTreeView* found = nullptr;
        for (GList* c = children; c && !found; c = c->next) found = find_tree_view(GTK_WIDGET(c->data));
        g_list_free(children);
        return found;
    }

    std::string seen_title_;
    std::function<void(GtkDialog*)> act_;
    GtkDialog* dialog_ = nullptr;
    guint retry_ = 0;
};

TEST_F(gtk_dialogs, a_question_shows_its_captions_and_closing_it_is_a_cancel) {
    struct row {
        int gtk_response;
        int32_t answer;
    } rows[] = {{GTK_RESPONSE_YES, 1}, {GTK_RESPONSE_NO, 2}, {GTK_RESPONSE_DELETE_EVENT, 0}};
    for (const row& r : rows) {
        std::vector<std::string> labels;
        bool default_visual = false;
        answer_with([&](GtkDialog* d) {
            labels = button_labels(d);
            // Off the screen's default visual the box's body stayed black under a window manager.
            default_visual = on_the_default_visual(GTK_WIDGET(d));
            gtk_dialog_response(d, r.gtk_response);
        });
        EXPECT_EQ(px_show_yes_no_cancel_dialog(nullptr, "Replace it?", "Replace", "Replace &All", "Keep_Both"),
                  r.answer);
        EXPECT_EQ(seen_title_, "Replace");
        EXPECT_EQ(labels, (std::vector<std::string>{"Replace _All", "Keep__Both", "Cancel"}));
        EXPECT_TRUE(default_visual);
    }
    // Closing the save-changes prompt must not discard the changes.
    answer_with([](GtkDialog* d) { gtk_dialog_response(d, GTK_RESPONSE_DELETE_EVENT); });
    EXPECT_EQ(px_ask_save_changes(nullptr, "notes.txt"), 0);
    EXPECT_EQ(seen_title_, "Save Changes?");
}

TEST_F(gtk_dialogs, a_save_dialog_has_the_filters_starts_on_the_default_extension_and_builds_the_path) {
    support::temp_dir dir;
    std::vector<std::string> filter_names;
    std::string current_filter;
    answer_with([&](GtkDialog* d) {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(d);
        GSList* filters = gtk_file_chooser_list_filters(chooser);
        for (GSList* f = filters; f; f = f->next)
            filter_names.push_back(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
        g_slist_free(filters);
        current_filter = gtk_file_filter_get_name(gtk_file_chooser_get_filter(chooser));
        gtk_file_chooser_set_current_name(chooser, "report");
        // The chooser holds the answer back while it still loads the folder: ask until it takes it.
        retry_ = g_timeout_add(
            50,
            +[](gpointer dialog) -> gboolean {
                gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
                return G_SOURCE_CONTINUE;
            },
            d);
    });
    std::string out;
    ASSERT_TRUE(px_show_save_dialog(nullptr, {{"Text", {"txt", "md"}}, {"Markdown", {"md"}}}, dir.path().c_str(),
                                    "draft.", "md", out));
    g_source_remove(retry_);
    EXPECT_EQ(filter_names, (std::vector<std::string>{"All Files (*.*)", "Text (*.txt;*.md)", "Markdown (*.md)"}));
    EXPECT_EQ(current_filter, "Text (*.txt;*.md)");
    EXPECT_EQ(out, dir / "report.md");
}

TEST_F(gtk_dialogs, a_folder_dialog_asked_for_several_returns_every_chosen_folder) {
    support::temp_dir dir;
    std::filesystem::create_directories(dir / "one");
    std::filesystem::create_directories(dir / "two");
    const std::string one = dir / "one", two = dir / "two";
    bool multiple = false;
    struct chooser_state {
        GtkDialog* dialog = nullptr;
        int tries = 0;
    } state;
    answer_with([&](GtkDialog* d) {
        state.dialog = d;
        multiple = gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(d));
        // The chooser selects only once it has loaded the folder: select and accept until it takes it.
        retry_ = g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<chooser_state*>(data);
                GtkDialog* dialog = self->dialog;
                GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
                // As a user would: every row of the folder's list, which holds only the two.
                if (GtkTreeView* list = find_tree_view(GTK_WIDGET(dialog)))
                    gtk_tree_selection_select_all(gtk_tree_view_get_selection(list));
                GSList* names = gtk_file_chooser_get_filenames(chooser);
                const guint n = g_slist_length(names);
                g_slist_free_full(names, g_free);
                // A chooser that keeps one folder is answered too, after a bound, and the test fails.
                if (n == 2 || ++self->tries > 400) gtk_dialog_response(dialog, GTK_RESPONSE_ACCEPT);
                return G_SOURCE_CONTINUE;
            },
            &state);
    });
    std::vector<std::string> out;
    ASSERT_TRUE(px_show_folder_dialog(nullptr, dir.path().c_str(), px_open_multiple, out));
    g_source_remove(retry_);
    EXPECT_TRUE(multiple);
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<std::string>{one, two}));
}

}  // namespace
