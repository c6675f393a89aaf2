// The side bar's FOLDERS rows in a main window: a selected file opens as a preview (unless
// "preview_on_click" is false), a double click or Enter opens it for good, and the right-click
// menu carries the chosen paths, with the mount point menu on a folder's top row.
#include "quillet_text/folder_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/inline_buffer.h"
#include "px/event.h"
#include "px/keys.h"
#include "quillet_text/folder_list.h"
#include "tests/quillet_text/main_window_fixture.h"
#include "ui/catalogue.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "ui/settings_loader.h"
#include "vantrel/ui/text_environment.h"

namespace {

using main_window_test::MainWindowTest;

px_event click(int32_t button, int32_t clicks, int32_t state = 0) {
    px_event e;
    e.type = px_event_button;
    e.button.button = button;
    e.button.clicks = clicks;
    e.button.state = state;
    return e;
}

class FolderRowsTest : public MainWindowTest {
protected:
    void SetUp() override {
        write("Packages/Default/Side Bar.quillet-menu",
              R"([{"caption": "Delete", "command": "delete_file", "args": {"files": [], "nested": [{"paths": 0}]}}])");
        write("Packages/Default/Side Bar Mount Point.quillet-menu",
              R"([{"caption": "Remove", "command": "remove_folder", "args": {"dirs": []}}])");
        // The package tree read again with the menus in it.
        environment.reset();
        settings_files.reset();
        loader = std::make_unique<resource_loader>(".quillet-package", &files, compare_package_names);
        bool done = false;
        loader->set_mounts({{"Packages/", dir / "Packages"}, {"Cache/", dir / "Cache"}},
                           new panel_test::scanned_flag(&done));
        ASSERT_TRUE(ui.run_until([&] { return done; }));
        settings_files = std::make_unique<settings_loader>(loader.get(), nullptr);
        environment = std::make_unique<TextEnvironment>(loader.get(), settings_files.get(), &menus, nullptr);
        write("proj/a.txt", "a\n");
        write("proj/b.txt", "b\n");
        write("proj/sub/c.txt", "c\n");
        make();
        window->add_folder(dir / "proj", true);
        ASSERT_TRUE(ui.run_until([&] { return row_of("c.txt") > 0; }));
        handler = dynamic_cast<window_side_bar_handler*>(window->side_bar_handler())->folders.get();
        ASSERT_TRUE(handler);
    }

    // The section row (heading 0) of the entry with the name; -1 when missing.
    int32_t row_of(const std::string& name) const {
        for (int32_t row = 0; row < 100; ++row) {
            catalogue_dir* d = nullptr;
            catalogue_file* f = nullptr;
            if (!window->folders()->entry_at_row(row, &d, &f, nullptr)) continue;
            inline_buffer b;
            const std::string path = f ? f->path(b).str() : d->path.str();
            if (path == dir / name || (path.size() >= name.size() + 1 &&
                                       path.compare(path.size() - name.size() - 1, std::string::npos, "/" + name) == 0))
                return row + 1;
        }
        return -1;
    }

    folder_handler* handler = nullptr;
};

TEST_F(FolderRowsTest, SelectingOpensAPreviewAndADoubleClickOpensForGood) {
    sheet_list* list = window->sheets();
    const int32_t a = row_of("a.txt"), b = row_of("b.txt"), folder = row_of("proj");
    EXPECT_FALSE(handler->is_selectable(0));
    EXPECT_TRUE(handler->is_selectable(a));

    handler->selection_changed(folder);  // a folder opens nothing
    EXPECT_EQ(list->sheet_count(), 0);
    handler->selection_changed(a);
    sheet* s = list->active_sheet(true);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->file_path(), dir / "proj/a.txt");
    EXPECT_TRUE(sheet_list::is_semi_transient(s));

    shared->set("preview_on_click", value(false));
    handler->selection_changed(b);
    EXPECT_EQ(list->active_sheet(true), s);

    // Modifiers or another button: not taken.
    EXPECT_FALSE(handler->row_event(b, click(px_button_left, 2, px_mod_ctrl)));
    EXPECT_FALSE(handler->row_event(b, click(px_button_left, 1)));
    EXPECT_TRUE(handler->row_event(b, click(px_button_left, 2)));
    sheet* opened = list->active_sheet(true);
    EXPECT_EQ(opened->file_path(), dir / "proj/b.txt");
    EXPECT_FALSE(sheet_list::is_semi_transient(opened));
    EXPECT_TRUE(control::is_focused(window->grid()) || window->focused_child == window->grid());

    // Enter without modifiers opens the file; on a folder it is not taken.
    EXPECT_TRUE(handler->key_event(a, panel_test::key(px_key_enter)));
    EXPECT_FALSE(sheet_list::is_semi_transient(list->active_sheet(true)));
    EXPECT_FALSE(handler->key_event(folder, panel_test::key(px_key_enter)));
    EXPECT_FALSE(handler->key_event(a, panel_test::key(px_key_enter, true, px_mod_shift)));
}

TEST_F(FolderRowsTest, TheMenuCarriesTheChosenPaths) {
    const int32_t a = row_of("a.txt"), sub = row_of("sub"), folder = row_of("proj");
    const std::string pa = dir / "proj/a.txt", psub = dir / "proj/sub", proot = dir / "proj";

    // On a file: the side bar menu only, every "paths", "files" and "dirs" replaced at any depth.
    value menu;
    ASSERT_TRUE(handler->menu_value(a, {a, sub}, menu));
    ASSERT_EQ(menu.as_array().size(), 1u);
    const value& args = menu.as_array()[0].as_object().at("args");
    EXPECT_EQ(args.as_object().at("files"), value(value::array_t{value(pa)}));
    EXPECT_EQ(args.as_object().at("nested").as_array()[0].as_object().at("paths"),
              value(value::array_t{value(pa), value(psub)}));

    // On a folder's top row the mount point menu follows.
    ASSERT_TRUE(handler->menu_value(folder, {folder}, menu));
    ASSERT_EQ(menu.as_array().size(), 2u);
    EXPECT_EQ(menu.as_array()[1].as_object().at("args").as_object().at("dirs"), value(value::array_t{value(proot)}));
    // A sub folder is no top row.
    ASSERT_TRUE(handler->menu_value(sub, {sub}, menu));
    EXPECT_EQ(menu.as_array().size(), 1u);

    // A right release on an entry is taken; on no entry it is not.
    EXPECT_TRUE(handler->row_event(a, click(px_button_right, 0)));
    EXPECT_FALSE(handler->row_event(999, click(px_button_right, 0)));
}

}  // namespace
