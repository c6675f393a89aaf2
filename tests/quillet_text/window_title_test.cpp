#include "quillet_text/window_title.h"

#include <gtest/gtest.h>

#include "px/platform.h"
#include "quillet_text/app_constants.h"
#include "window_test_sheet.h"

namespace {

TEST(window_title, pieces_in_order) {
    const value yes(true), no(false), text("no");
    const struct {
        const char* what;
        const value* show_full_path;
        const char* workspace;
        const char* project;
        const char* folders;  // null: no folders
        const char* sheet;    // null: no active sheet
        const char* path;
        bool dirty;
        const char* detail;
        const char* title;
    } rows[] = {
        {"dirty file, project", nullptr, "", "/p/proj.quillet-project", nullptr, "x.txt", "/p/x.txt", true, "",
         "/p/x.txt \u2022 (proj) - Quillet Text"},
        {"full path off", &no, "", "/p/proj.quillet-project", nullptr, "x.txt", "/p/x.txt", true, "",
         "x.txt \u2022 (proj) - Quillet Text"},
        {"full path on", &yes, "", "", nullptr, "x.txt", "/p/x.txt", false, "", "/p/x.txt - Quillet Text"},
        {"only false turns it off", &text, "", "", nullptr, "x.txt", "/p/x.txt", false, "", "/p/x.txt - Quillet Text"},
        {"folders", nullptr, "", "", "a, b", "N", "", false, "", "N (a, b) - Quillet Text"},
        {"workspace over project", nullptr, "/w/team.quillet-workspace", "/p/proj.quillet-project", "a", "N", "", false,
         "", "N (team) - Quillet Text"},
        {"label detail", &no, "", "", nullptr, "x.txt", "/p/src/x.txt", false, "src",
         "x.txt \u2014 src - Quillet Text"},
        {"dirty, no name", nullptr, "", "/p/proj.quillet-project", nullptr, "", "", true, "", "proj - Quillet Text"},
        {"dirty unsaved", nullptr, "", "", nullptr, "untitled", "", true, "", "untitled \u2022 - Quillet Text"},
        {"no sheet, project", nullptr, "", "/p/proj.quillet-project", nullptr, nullptr, "", false, "",
         "proj - Quillet Text"},
        {"empty window", nullptr, "", "", nullptr, nullptr, "", false, "", "Quillet Text"},
    };
    for (const auto& r : rows) {
        SP<window_test_sheet> s;
        if (r.sheet) {
            s = new window_test_sheet(r.sheet, r.path, r.dirty);
            s->set_label_detail(r.detail);
        }
        window_title_source source;
        source.show_full_path = r.show_full_path;
        source.workspace_file = r.workspace;
        source.project_file = r.project;
        source.has_folders = r.folders != nullptr;
        source.folder_names_text = r.folders ? r.folders : "";
        source.active_sheet = s.get();
        const std::string title = window_title_text(source);
        EXPECT_EQ(title, r.title) << r.what;
        // The platform layer makes the same text from the pieces, up to its application name.
        const window_title_pieces p = window_title_pieces_of(source);
        const std::string platform = px_window_title_text(p.name.c_str(), p.path.c_str(), p.flags, p.extra.c_str());
        const std::string own_name = get_application_name();
        const std::string& px_name = px_application_name();
        ASSERT_GE(platform.size(), px_name.size());
        EXPECT_EQ(platform.substr(0, platform.size() - px_name.size()), title.substr(0, title.size() - own_name.size()))
            << r.what;
    }
}

}  // namespace
