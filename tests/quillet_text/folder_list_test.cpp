/*
 * Runs a folder list against real catalogues of a temporary folder and checks its rows, paths,
 * status texts, saved form and the lifetime of its scans. Adding or refreshing a folder starts a
 * scan whose result arrives only while the test's loop runs, so a test adds, waits until no loads
 * are pending and then looks at rows or files. Folder watching is off, which leaves each rescan to
 * an explicit refresh or settings change. The lists under test share the fixture's file system,
 * settings and callback counters. Every test has to end with its folders removed and running scans
 * drained before the notification manager goes.
 */
#include "quillet_text/folder_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/io/default_file_system.h"
#include "quillet_text/value_accessors.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "ui/grid_container.h"
#include "ui/label.h"
#include "vantrel/ui/notification_manager.h"

namespace fs = std::filesystem;

namespace {

using strings = std::vector<std::string>;

// Writes "begin", "end", "+first,count" and "-first,count" (" a" when animated).
struct row_log : table_data_source::subscriber {
    // Begin and end are logged like the row events, so an expected list also pins down how update
    // blocks nest around the insertions and removals.
    void begin_update() override { events.push_back("begin"); }
    void end_update() override { events.push_back("end"); }
    void rows_inserted(int32_t first, int32_t count, bool animate) override {
        events.push_back("+" + std::to_string(first) + "," + std::to_string(count) + (animate ? " a" : ""));
    }
    void rows_removed(int32_t first, int32_t count, bool animate) override {
        events.push_back("-" + std::to_string(first) + "," + std::to_string(count) + (animate ? " a" : ""));
    }
    void rows_changed(int32_t, int32_t) override {}
    // Hands the events over and leaves the log empty, so the next call returns only what happened
    // since this one.
    strings take() { return std::exchange(events, {}); }
    strings events;
};

// The form settings and saved folders use: an array value of strings. The parsed form that
// catalogues and folder entries hold comes from pattern_list below.
value patterns(std::initializer_list<const char*> texts) {
    value::array_t out;
    for (const char* t : texts) out.push_back(value(t));
    return value(std::move(out));
}

std::vector<path_pattern> pattern_list(std::initializer_list<const char*> texts) {
    std::vector<path_pattern> out;
    for (const char* t : texts) out.emplace_back(t);
    return out;
}

// A folder list over real catalogues of a temporary folder, with the status texts it shows.
class FolderList : public ::testing::Test {
protected:
    void SetUp() override {
        watch_folders = false;  // rescans come from the test alone
        fs::create_directories(dir / "proj/sub");
        fs::create_directories(dir / "other");
        fs::create_directories(dir / "empty");
        support::temp_dir::write(dir / "proj/a.txt", "a");
        support::temp_dir::write(dir / "proj/sub/b.txt", "b");
        support::temp_dir::write(dir / "other/c.txt", "c");
        // The manager has to exist before a folder is added, because a loud add reports its status
        // text at once. Its handler writes into the fixture, so TearDown destroys the manager
        // while the fixture's members still live.
        NotificationManager::setInstance(new NotificationManager(false));
        NotificationManager::instance()->setStatusHandler([this](const std::string& t) { status.push_back(t); });
        list = make_list();
    }
    void TearDown() override {
        // A test may have let go of the list itself, as the ones about lists dropped during a scan
        // do. The subscriber is detached before the folders go because a row log local to a test
        // body is already destroyed here, and the removal would report rows to it.
        if (list) {
            list->data_source()->set_subscriber(nullptr);
            list->remove_all_folders();
        }
        list = nullptr;
        // Scans still running hold their catalogues; let them finish before the loop goes.
        EXPECT_TRUE(loop.drain());
        // Comes after the drain, so that a scan finishing late still finds the manager. The drain
        // is checked with EXPECT rather than ASSERT because a failed ASSERT would return here and
        // leave the manager and the switched-off watching to the next test.
        NotificationManager::destroyInstance();
        watch_folders = true;
    }

    // Each list made here counts into the same two counters, so a test with a second list cannot
    // tell from them which one changed.
    SP<folder_list> make_list() {
        SP<folder_list> l = new folder_list(nullptr, &files, nullptr, nullptr, window_settings);
        l->on_folders_changed = [this] { ++folders_changed; };
        l->on_contents_changed = [this] { ++contents_changed; };
        return l;
    }
    // The common case: no include or exclude patterns, symbolic links followed. It is quiet by
    // default, so a test that compares status texts sees only those it asked for with false.
    bool add(const std::string& path, bool quiet = true, const std::string& name = std::string()) {
        return list->add_folder(path, quiet, path_filter(), path_filter(), true, name);
    }
    void wait_loaded(folder_list* l = nullptr) {
        folder_list* target = l ? l : list.get();
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with a
        // list that is still loading.
        ASSERT_TRUE(loop.run_until([&] { return target->pending_loads() == 0; }));
    }
    strings roots(const folder_list& l) const {
        strings out;
        for (const folder_list::folder_entry& e : l.folders()) out.push_back(e.source_catalogue->root()->path.str());
        return out;
    }
    // Every row as the list maps it: a folder with "/", prefixed by its folder's label.
    strings rows() const {
        strings out;
        // Asks for each row by number instead of walking the catalogues, so the result shows the
        // row mapping itself. A row within the count that maps to nothing becomes "?" and shows up
        // in the comparison.
        for (int32_t r = 0; r < list->data_source()->row_count(); ++r) {
            catalogue_dir* d;
            catalogue_file* f;
            std::string label;
            if (!list->entry_at_row(r, &d, &f, &label)) {
                out.push_back("?");
                continue;
            }
            // A null file means the row is a folder. The label belongs to the added root and
            // repeats on all rows below it, so a root added as "Named" over "other" gives
            // "Named:other/".
            out.push_back(label + ":" + (f ? f->name.str() : d->name().str() + "/"));
        }
        return out;
    }

    // Members are destroyed in reverse order, so the list goes before the settings and the file
    // system it was given by plain pointer, and the file system goes before the loop whose work
    // queue it was built with.
    support::temp_dir dir;
    test_ui_loop loop;
    default_file_system files{px_ui_work_queue(), 2};
    SP<settings> window_settings = new settings();
    SP<folder_list> list;
    strings status;
    int folders_changed = 0, contents_changed = 0;
};

TEST_F(FolderList, FoldersAddedOverRealCataloguesMapRowsAndPathsBothWays) {
    int all_loaded = 0;
    list->on_all_loaded = [&] { ++all_loaded; };
    ASSERT_TRUE(add(dir / "proj", false));
    ASSERT_TRUE(add(dir / "other", true, "Named"));
    EXPECT_EQ(folders_changed, 2);
    // The loop has not run since the two adds, so neither scan can have been delivered yet.
    EXPECT_EQ(list->pending_loads(), 2);
    wait_loaded();
    EXPECT_EQ(all_loaded, 1) << "once, when the last scan is in";
    // Only a lower bound, so the test does not depend on how many content notices the two scans
    // give.
    EXPECT_GE(contents_changed, 1);

    // Each folder's subfolders and their subtrees come before its own files.
    EXPECT_EQ(rows(), (strings{"proj:proj/", "proj:sub/", "proj:b.txt", "proj:a.txt", "Named:other/", "Named:c.txt"}));
    catalogue_dir* d;
    catalogue_file* f;
    // The six rows are 0 to 5, so 6 is the first number past the end. Both it and -1 must be
    // refused rather than clamped to a neighbouring row.
    EXPECT_FALSE(list->entry_at_row(6, &d, &f, nullptr));
    EXPECT_FALSE(list->entry_at_row(-1, &d, &f, nullptr));

    // Rows count through all folders: proj takes 0 to 3 with a.txt last, other starts at 4 and its
    // c.txt is 5. A path that is not listed gives -1.
    EXPECT_EQ(list->row_of_path(dir / "proj/a.txt"), 3);
    EXPECT_EQ(list->row_of_path(dir / "other/c.txt"), 5);
    EXPECT_EQ(list->row_of_path(dir / "other/none.txt"), -1);
    EXPECT_EQ(list->row_of_folder_path(dir / "proj/sub"), 1);
    EXPECT_EQ(list->row_of_folder_path(dir / "other"), 4);
    EXPECT_EQ(list->folder_names_text(), "proj, Named");
    EXPECT_EQ(list->first_folder_path(), dir / "proj");
    EXPECT_EQ(list->folder_path(1), dir / "other");
    // An index past the last folder gives an empty string.
    EXPECT_EQ(list->folder_path(2), "");

    std::vector<folder_file_record> all;
    list->all_files(all);
    strings names;
    for (const folder_file_record& r : all) names.push_back(r.folder_label + ":" + r.file->name.str());
    // Not the row order: here a folder's own files come before those of its subfolders, so a.txt
    // precedes b.txt although its row is below.
    EXPECT_EQ(names, (strings{"proj:a.txt", "proj:b.txt", "Named:c.txt"})) << "folder by folder";
    std::vector<catalogue_file*> collected;
    list->collect_files(collected);
    EXPECT_EQ(collected.size(), 3u);

    // Only the loud add told the status text; the quiet one said nothing.
    EXPECT_EQ(status,
              (strings{"Adding folder " + dir / "proj" + "...", "Added folder " + dir / "proj" + " (2 files)"}));
}

TEST_F(FolderList, RootsCompareByBytes) {
    ASSERT_TRUE(add(dir / "proj"));
    EXPECT_FALSE(add(dir / "proj")) << "the same root twice";
    EXPECT_FALSE(add(dir / "proj/")) << "a trailing slash names the same root";
    EXPECT_EQ(folders_changed, 1);
    // Names are case-sensitive here: another folder, added even though it does not exist.
    EXPECT_TRUE(add(dir / "PROJ"));
    wait_loaded();
    EXPECT_EQ(roots(*list), (strings{dir / "proj", dir / "PROJ"}));

    int contents_before = contents_changed;
    list->remove_folder(dir / "Proj");
    EXPECT_EQ(roots(*list), (strings{dir / "proj", dir / "PROJ"})) << "no folder has that root";
    // The two successful adds made 2, and the removal that matched nothing still counts as the
    // third. Removing PROJ and then all folders brings it to 5 at the end.
    EXPECT_EQ(folders_changed, 3);
    EXPECT_EQ(contents_changed, contents_before + 1) << "both callbacks run also when nothing matched";
    list->remove_folder(dir / "PROJ");
    EXPECT_EQ(roots(*list), (strings{dir / "proj"}));
    list->remove_all_folders();
    EXPECT_TRUE(roots(*list).empty());
    EXPECT_EQ(list->data_source()->row_count(), 0);
    EXPECT_EQ(folders_changed, 5);
}

TEST_F(FolderList, StatusTextsOfAnEmptyFolderAndOfARefresh) {
    ASSERT_TRUE(add(dir / "empty", false));
    wait_loaded();
    EXPECT_EQ(NotificationManager::instance()->status(), "Added folder " + dir / "empty" + " (0 files)");

    ASSERT_TRUE(add(dir / "proj"));
    wait_loaded();
    status.clear();
    support::temp_dir::write(dir / "proj/new.txt", "n");
    list->refresh();
    // One load for each folder, the empty one included.
    EXPECT_EQ(list->pending_loads(), 2);
    wait_loaded();
    // The two scans may finish in either order, so the texts are sorted before they are compared.
    // Both folders report, although proj was added quietly: quiet covers the add and not a later
    // refresh.
    std::sort(status.begin(), status.end());
    EXPECT_EQ(status, (strings{"Refreshed folder " + dir / "empty" + " (0 files)",
                               "Refreshed folder " + dir / "proj" + " (3 files)"}));
}

TEST_F(FolderList, AListThatOnlyItsScanStillHoldsShowsNoStatus) {
    // A weak reference does not keep the list alive, so it turns null exactly when the last strong
    // one is gone. The final check then shows that the scan ended without its "Added folder" text.
    weak_ref<folder_list> weak(list);
    ASSERT_TRUE(add(dir / "proj", false));
    list = nullptr;  // the window goes while the scan runs
    ASSERT_TRUE(loop.run_until([&] { return weak.get() == nullptr; }));
    EXPECT_EQ(status, (strings{"Adding folder " + dir / "proj" + "..."}));
}

// A window that closes lets its folders go at once: a scan still listing keeps neither the list
// nor its catalogues, which would never go if the listings were not delivered any more.
TEST_F(FolderList, FoldersLetGoDuringTheirScansGoAtOnce) {
    ASSERT_TRUE(add(dir / "proj"));
    ASSERT_TRUE(add(dir / "other"));
    weak_ref<folder_list> weak(list);
    // Taken before anything is removed, since the entries are reached by index. Being weak, they
    // show whether something other than the list still holds a catalogue.
    weak_ref<catalogue> proj(list->folders()[0].source_catalogue), other(list->folders()[1].source_catalogue);
    int all_loaded = 0;
    list->on_all_loaded = [&all_loaded] { ++all_loaded; };

    // One folder of two removed while both scan: the other's scan still ends the loading.
    list->remove_folder(dir / "proj");
    // The loop has not run since the removal, so the catalogue must have been released inside
    // remove_folder and not when its scan was delivered. The pending count drops from 2 to 1 in
    // the same call.
    EXPECT_EQ(proj.get(), nullptr);
    EXPECT_EQ(list->pending_loads(), 1);
    wait_loaded();
    EXPECT_EQ(all_loaded, 1);

    list->refresh();
    ASSERT_EQ(list->pending_loads(), 1);
    list->remove_all_folders();
    EXPECT_EQ(other.get(), nullptr);
    EXPECT_EQ(list->pending_loads(), 0);
    list = nullptr;
    // Again without running the loop: with its folders gone, nothing but the test's own pointer
    // held the list.
    EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(FolderList, SettingsPatternsComeFirstAndAChangeRescans) {
    window_settings->set("file_exclude_patterns", patterns({"*.log"}));
    // A value of the wrong kind counts as no patterns, which the empty folder exclude list below
    // confirms.
    window_settings->set("folder_exclude_patterns", "not an array");
    support::temp_dir::write(dir / "proj/x.log", "x");
    path_filter own_files{{}, pattern_list({"b.*"})};
    ASSERT_TRUE(list->add_folder(dir / "proj", true, own_files, path_filter(), true, ""));
    wait_loaded();
    const catalogue& c = *list->first_catalogue();
    // The settings' patterns stand before the folder's own. Together they drop x.log and b.txt,
    // which leaves a.txt as the one file counted.
    EXPECT_EQ(c.file_filter().exclude, pattern_list({"*.log", "b.*"}));
    EXPECT_TRUE(c.folder_filter().exclude.empty());
    EXPECT_EQ(c.file_count(), 1) << "a.txt alone";

    window_settings->set("file_exclude_patterns", patterns({"a.*"}));
    window_settings->set("binary_file_patterns", patterns({"*.log"}));
    window_settings->notify_observers();
    // The reference c stays in use across the change, so the same catalogue takes the new filters
    // and scans again instead of being replaced.
    ASSERT_TRUE(loop.run_until([&] { return !c.busy(); }));
    // Only the settings' part is exchanged, and the folder's own "b.*" stays behind it. With
    // "*.log" no longer excluded, x.log is listed now and carries the binary flag from the other
    // setting.
    EXPECT_EQ(c.file_filter().exclude, pattern_list({"a.*", "b.*"}));
    EXPECT_EQ(c.binary_patterns(), pattern_list({"*.log"}));
    catalogue_file* log = c.find_file(dir / "proj/x.log");
    ASSERT_NE(log, nullptr);
    EXPECT_NE(log->flags & catalogue_binary_flag, 0u);
    // The entry keeps the folder's own lists apart from the settings'.
    EXPECT_EQ(list->folders()[0].file_exclude, pattern_list({"b.*"}));
}

TEST_F(FolderList, FoldersRoundTripWithRelativeAndAbsolutePaths) {
    const std::string base = dir / "proj";
    path_filter dirs{pattern_list({"keep"}), pattern_list({"tmp*"})};
    ASSERT_TRUE(list->add_folder(base, true, path_filter(), path_filter(), true, ""));
    ASSERT_TRUE(list->add_folder(base + "/sub", true, path_filter{{}, pattern_list({"*.o"})}, dirs, false, "S"));
    ASSERT_TRUE(add(dir / "other"));
    wait_loaded();

    // Starts with an unrelated element to show that writing replaces the value instead of
    // appending: three folders give three elements, not four.
    value out(value::array_t{value(1)});
    list->write_folders(out, base);
    ASSERT_TRUE(out.is_array());
    const value::array_t& a = out.as_array();
    ASSERT_EQ(a.size(), 3u);
    // The root equal to the base becomes ".", one below it becomes relative, and one outside it
    // stays absolute. Members at their defaults are left out, so a folder without name or patterns
    // that follows links is written as its path alone.
    EXPECT_EQ(a[0].as_object(), (value_map{{"path", value(".")}}));
    EXPECT_EQ(a[1].as_object(), (value_map{{"name", value("S")},
                                           {"path", value("sub")},
                                           {"file_exclude_patterns", patterns({"*.o"})},
                                           {"folder_include_patterns", patterns({"keep"})},
                                           {"folder_exclude_patterns", patterns({"tmp*"})},
                                           {"follow_symlinks", value(false)}}));
    EXPECT_EQ(a[2].as_object(), (value_map{{"path", value(dir / "other")}}));

    // A window state has no base: every root is written absolute.
    value absolute;
    list->write_folders(absolute, "");
    ASSERT_EQ(absolute.as_array().size(), 3u);
    EXPECT_EQ(absolute.as_array()[0].as_object().at("path"), value(base));
    EXPECT_EQ(absolute.as_array()[1].as_object().at("path"), value(base + "/sub"));

    SP<folder_list> back = make_list();
    back->load_folders(out, base);
    wait_loaded(back.get());
    EXPECT_EQ(roots(*back), roots(*list));
    const folder_list::folder_entry& s = back->folders()[1];
    EXPECT_EQ(s.name, "S");
    EXPECT_EQ(s.file_exclude, pattern_list({"*.o"}));
    EXPECT_EQ(s.folder_include, pattern_list({"keep"}));
    EXPECT_EQ(s.folder_exclude, pattern_list({"tmp*"}));
    EXPECT_FALSE(s.follow_symlinks);
    EXPECT_TRUE(back->folders()[0].follow_symlinks);
    // Writing the reloaded list must give the same value, which also catches a default that was
    // turned into an explicit member on the way.
    value again;
    back->write_folders(again, base);
    EXPECT_EQ(again, out);
    back->remove_all_folders();

    // Without a base a relative path opens as given; its trailing slashes go.
    SP<folder_list> loose = make_list();
    loose->load_folders(value(value::array_t{value(value_map{{"path", value("sub//")}})}), "");
    EXPECT_EQ(roots(*loose), (strings{"sub"}));
    loose->remove_all_folders();
    wait_loaded(loose.get());
}

TEST_F(FolderList, FoldersValuesOfOtherShapes) {
    struct row {
        const char* what;
        value folders;
        strings expected;  // roots below dir
    } rows[] = {
        {"mount points keep their strings",
         value(value_map{{"mount_points", value(value::array_t{value(dir / "proj"), value(3), value(dir / "other")})}}),
         {"proj", "other"}},
        {"elements without a path are skipped",
         value(value::array_t{value(value_map{{"name", value("x")}}), value(value_map{{"path", value("")}}),
                              value("proj"), value(value_map{{"path", value("other")}})}),
         {"other"}},
        {"a string is no folders value", value("proj"), {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        SP<folder_list> l = make_list();
        l->load_folders(r.folders, dir.path());
        strings expected;
        for (const std::string& e : r.expected) expected.push_back(dir / e);
        EXPECT_EQ(roots(*l), expected);
        wait_loaded(l.get());
        l->remove_all_folders();
    }
}

TEST_F(FolderList, DraggingATopRowOntoAnotherReordersTheFolders) {
    ASSERT_TRUE(add(dir / "proj"));   // rows 0-3
    ASSERT_TRUE(add(dir / "other"));  // rows 4-5
    ASSERT_TRUE(add(dir / "empty"));  // row 6
    wait_loaded();
    folder_list_data_source& source = *list->data_source();
    row_log log;
    source.set_subscriber(&log);
    // Only the top row of each added folder can be dragged; sub at row 1 is a folder too but
    // cannot.
    for (int32_t r = 0; r < 7; ++r) EXPECT_EQ(source.can_drag(r, vec2{0, 0}), r == 0 || r == 4 || r == 6) << r;

    int before = folders_changed;
    const strings order = roots(*list);
    struct refused {
        int32_t from, to, parent;
    };
    // In turn: the dragged row is no top row, the target is a file of other, the target lies
    // inside proj, and the last names a parent although both rows are top rows.
    for (refused m : {refused{1, 4, -1}, refused{0, 5, -1}, refused{4, 2, -1}, refused{0, 4, 0}}) {
        SCOPED_TRACE(std::to_string(m.from) + " to " + std::to_string(m.to));
        source.move_row(m.from, m.to, m.parent);
        EXPECT_EQ(roots(*list), order);
    }
    EXPECT_EQ(folders_changed, before);
    // Drops whatever the refused moves logged, so the next comparison holds the accepted move
    // alone.
    log.take();

    // The first folder onto the last: out of its place and in again at the target's, unanimated.
    EXPECT_TRUE(source.move_row(0, 6, -1));
    EXPECT_EQ(roots(*list), (strings{dir / "other", dir / "empty", dir / "proj"}));
    // Removing proj's 4 rows leaves other at 0 and 1 and empty at 2, so proj comes back at row 3.
    // The outer begin and end join the removal and the insertion into one update.
    EXPECT_EQ(log.take(), (strings{"begin", "begin", "-0,4", "end", "begin", "+3,4", "end", "end"}));
    EXPECT_EQ(folders_changed, before + 1);
    EXPECT_EQ(rows().front(), "other:other/");
    // The file was the fourth row of proj, and proj now starts at row 3, so 3 + 3 gives 6.
    EXPECT_EQ(list->row_of_path(dir / "proj/a.txt"), 6);

    // Moving up puts the folder before the target, while the move down above put it after: in both
    // cases it takes the target's index in the folder list.
    EXPECT_TRUE(source.move_row(3, 0, -1));
    EXPECT_EQ(roots(*list), (strings{dir / "proj", dir / "other", dir / "empty"}));
    // The log is a local of this test and is gone by the time TearDown removes the folders.
    source.set_subscriber(nullptr);
}

// The theme class of a row's icon and the text of its label.
std::string describe_row(const SP<control>& row) {
    auto* grid = dynamic_cast<grid_container_control*>(row.get());
    // Unexpected structure comes back as text, so a failed comparison names the problem and no
    // null cell is dereferenced.
    if (!grid) return "not a grid";
    auto* label = dynamic_cast<label_control*>(grid->child_at(0, 1));
    control* icon = grid->child_at(0, 0);
    if (!label || !icon) return "cells missing";
    return std::string(control::theme_class(icon)) + " " + label->text() + " (" + control::theme_class(label) + ")";
}

TEST_F(FolderList, RowsShowAnIconAndALabel) {
    // A link back to the folder that holds it: the folder a second time, left empty.
    fs::create_directory_symlink(dir / "proj/sub", dir / "proj/sub/again");
    ASSERT_TRUE(add(dir / "proj", false, "Project"));
    // Made before the scan is in: the root still loads, and turns into a folder once it has.
    SP<control> early = list->data_source()->make_row(0);
    EXPECT_EQ(describe_row(early), "icon_folder_loading Project (sidebar_label)");
    wait_loaded();
    // The same control is described again, not a newly made one, so the row has to follow its
    // folder's state after it was handed out.
    EXPECT_EQ(describe_row(early), "icon_folder Project (sidebar_label)");

    strings shown;
    for (int32_t r = 0; r < list->data_source()->row_count(); ++r)
        shown.push_back(describe_row(list->data_source()->make_row(r)));
    // The link sorts among sub's folders, ahead of b.txt, and has no rows below it. Listing its
    // contents would lead back into sub without end.
    EXPECT_EQ(shown, (strings{"icon_folder Project (sidebar_label)", "icon_folder sub (sidebar_label)",
                              "icon_folder_dup again (sidebar_label)", "icon_file_type b.txt (sidebar_label)",
                              "icon_file_type a.txt (sidebar_label)"}));
    // The test never lays the row out itself, yet the row must have a width.
    EXPECT_GT(early->frame.right, 0);
}

}  // namespace
