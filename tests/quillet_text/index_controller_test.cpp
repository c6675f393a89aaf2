/*
 * Drives the index controller of a real window over a folder with two C files, from a change of
 * folders or settings to symbol lookup. A change asks for a delayed start, which the fixture keeps
 * in held; run_held() lets it go, the crawl stores its records, and a table is built from them and
 * installed. Tests can therefore look at the state before a crawl, right after its start and,
 * through indexed(), once it has ended.
 */
#include "quillet_text/index_controller.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/ui_post.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/index_addon.h"
#include "tests/quillet_text/addon_window_fixture.h"

namespace {

using addon_window_test::AddonWindowTest;

// A window's index over its work folder, crawled by the real program; the delayed start of a
// crawl is held back until the test lets it run.
class IndexControllerTest : public AddonWindowTest {
protected:
    IndexControllerTest() {
        std::filesystem::create_directories(dir / "work");
        write_work("shapes.c", "struct shape_box { int w; };\n\nint area_of(struct shape_box b) { return b.w; }\n");
        write_work("other.c", "int ab(void) { return 0; }\nint area_of_both(void) { return 1; }\n");
        start();
        // The window has to exist before the controller, which is given its tasks, settings and
        // folder list.
        make();
        index_services s;
        s.storage = SP<crawl_storage>(new leveldb_crawl_storage(dir / "Index"));
        s.worker_program = QUILLET_TEXT_PROGRAM;
        s.post_delayed = [this](std::function<void()> fn, int32_t delay_ms) {
            // Posts without a delay still go to the loop, so the rest of the controller's work
            // proceeds while crawl starts wait.
            if (delay_ms > 0) held.push_back(std::move(fn));
            else px_post_function(std::move(fn), 0);
        };
        controller =
            SP<index_controller>(new index_controller(window->window_tasks(), SP<settings>(window->window_settings()),
                                                      env->syntaxManager(), env->metaInfoManager(), s));
        controller->set_folder_list(window->window_folder_list());
    }
    ~IndexControllerTest() override {
        // Detaches and drops the controller first, then drains what it had posted while the window
        // and the fixture's members still exist.
        controller->set_folder_list(nullptr);
        controller = nullptr;
        ui.drain();
    }
    void write_work(const std::string& name, const std::string& text) {
        support::temp_dir::write(dir / ("work/" + name), text);
    }
    void add_work_folder() {
        window->add_folder(dir / "work", false);
        ASSERT_TRUE(ui.run_until([&] { return window->folders()->pending_loads() == 0 && window->has_folders(); }));
    }
    // Tests look at held and the table straight after this call without running the loop, so they
    // rely on the controller reacting within notify_observers().
    void set(const char* key, const value& v) {
        window->window_settings()->set(key, v);
        window->window_settings()->notify_observers();
    }
    void run_held() {
        std::vector<std::function<void()>> now;
        // Swapped out first, since a function may ask for another delayed start and so add to held
        // during the loop. Such a newcomer waits for the next call.
        now.swap(held);
        for (auto& fn : now) fn();
    }
    // Until a table is installed and no crawl is listed; a crawl that a later change replaced is
    // started too.
    bool indexed() {
        return ui.run_until(
            [&] {
                run_held();
                return controller->table() && window->window_tasks()->empty();
            },
            120000);
    }

    SP<index_controller> controller;
    std::vector<std::function<void()>> held;
};

TEST_F(IndexControllerTest, a_burst_of_changes_crawls_once_and_the_table_finds_the_definitions) {
    add_work_folder();
    // Two more changes before the first crawl's second has passed.
    set("index_exclude_patterns", value(value::array_t{value("*.none")}));
    set("index_exclude_patterns", value(value::array_t{value("*.txt")}));
    // Adding the folder and both pattern changes each left at least one start behind. Running them
    // together begins a single crawl, so the outdated ones do nothing.
    ASSERT_GE(held.size(), 3u);
    EXPECT_EQ(controller->crawls_started(), 0);
    run_held();
    EXPECT_EQ(controller->crawls_started(), 1);
    EXPECT_EQ(window->window_tasks()->text(), "Indexing Files");
    ASSERT_TRUE(indexed());

    const std::vector<index_symbol_location> found = controller->lookup_symbol("area_of");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, dir / "work/shapes.c");
    EXPECT_EQ(found[0].display_path, "shapes.c");  // one folder: no folder name in front
    // Rows and columns count from 0: the function is on the third line, after a blank one, and its
    // name follows the four characters of "int ".
    EXPECT_EQ(found[0].row, 2u);
    EXPECT_EQ(found[0].column, 4u);
    EXPECT_TRUE(controller->lookup_symbol("area").empty());
}

TEST_F(IndexControllerTest, equal_patterns_change_nothing_and_switching_indexing_off_drops_the_table) {
    add_work_folder();
    run_held();
    ASSERT_TRUE(indexed());
    set("index_exclude_patterns", value(value::array_t{}));  // as before: empty
    EXPECT_TRUE(held.empty());
    set("index_files", value(false));
    // The table goes at once, before the loop runs again.
    EXPECT_EQ(controller->table(), nullptr);
    EXPECT_FALSE(controller->enabled());
    set("index_files", value(true));
    // Nothing was held before the two switches, so going off and on again asks for exactly one
    // start.
    EXPECT_EQ(held.size(), 1u);
    run_held();
    ASSERT_TRUE(indexed());
    EXPECT_EQ(controller->lookup_symbol("area_of_both").size(), 1u);
}

TEST_F(IndexControllerTest, the_sanity_limit_skips_the_crawl_but_still_builds_a_table) {
    set("index_files_sanity_limit", value(2.9));  // counts as 2: two files is too many
    // Added after the limit is set, so that no crawl is begun under the former limit.
    add_work_folder();
    run_held();
    ASSERT_TRUE(indexed());
    EXPECT_TRUE(controller->lookup_symbol("area_of").empty());  // nothing was crawled
    // Both files are in the table although neither was read for symbols.
    EXPECT_EQ(controller->table()->file_count(), 2u);
}

}  // namespace
