/*
 * Builds folder trees on disk, has a catalogue scan them and checks both what it holds and what it
 * tells its listeners. Scanning is asynchronous: workers list the folders, and the results are
 * merged while the test's UI loop runs, so the helpers start a scan and run the loop until a
 * callback has counted up. Tests usually clear the change log after the first scan, so that it
 * holds only what the step under test caused. Folders are watched unless a test turns that off
 * before opening the catalogue. Several switches and hooks are shared by the whole process and
 * have to be put back.
 */
#include "ui/catalogue.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "core/file.h"
#include "core/io/default_file_system.h"
#include "core/log.h"
#include "px/watch_directory.h"
#include "support/recording_listener.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"

namespace fs = std::filesystem;

namespace {

struct loaded_flag : catalogue_loaded_callback {
    // The counter belongs to the test and has to outlive the callback, which may run long after
    // the call that passed it.
    explicit loaded_flag(int* count) : count(count) {}
    void loaded(catalogue*) override { ++*count; }
    int* count;
};

// Records what a catalogue reports, with paths below its root.
struct change_log : file_change_listener {
    void begin_changes() override { events.push_back("begin"); }
    void end_changes() override { events.push_back("end"); }
    void on_file_modified(catalogue_file* f) override { events.push_back("~" + rel(f)); }
    void on_file_added(catalogue_file* f) override { events.push_back("+" + rel(f)); }
    void on_file_removed(catalogue_file* f) override { events.push_back("-" + rel(f)); }
    // Folders are recorded by name alone, files by their path below the root: A/Inner appears as
    // "Inner", its file as "A/Inner/deep.txt".
    void on_dir_added(catalogue_dir* d) override { events.push_back("+dir " + d->name().str()); }
    void on_dir_removed(catalogue_dir* d) override {
        events.push_back("-dir " + d->name().str());
        // The base class goes on to report what the folder held. Without this call the removal of
        // A would be recorded as "-dir A" and nothing more. The folder's own entry is added first,
        // so it comes before its contents.
        file_change_listener::on_dir_removed(d);
    }
    static std::string rel(catalogue_file* f) {
        inline_buffer b;
        return f->relative_path(b).str();
    }
    // The events without the batch brackets.
    std::vector<std::string> changes() const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e != "begin" && e != "end") out.push_back(e);
        return out;
    }
    bool saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
    std::vector<std::string> events;
};

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        // Four files with sizes of 1 to 4 bytes, in four folders counting the root; the counts in
        // the tests rest on this.
        fs::create_directories(dir / "A/Inner");
        fs::create_directories(dir / "b");
        support::temp_dir::write(dir / "A/a1.txt", "1");
        support::temp_dir::write(dir / "A/Inner/deep.txt", "22");
        support::temp_dir::write(dir / "b/B2.bin", "333");
        support::temp_dir::write(dir / "r.txt", "4444");
    }
    void TearDown() override {
        if (c) {
            // The listener goes first, so that scans still ending while the loop runs report
            // nothing more to this test.
            c->remove_listener(&changes);
            ASSERT_TRUE(loop.run_until([&] { return !c->busy(); }));
            c = nullptr;
        }
        // Written only when a test changed them: the io workers of a test that cancelled its
        // rescans may still be reading them for listings nobody waits for.
        if (!watch_folders) watch_folders = true;
        if (ignore_inodes) ignore_inodes = false;
    }

    void open(std::string root = {}, path_filter folder_filter = {}, std::vector<path_pattern> binary = {}) {
        int before = loaded;
        c = new catalogue(&files, root.empty() ? dir.path() : root, path_filter(), folder_filter, binary, true,
                          compare_names_nocase, new loaded_flag(&loaded), 0);
        // Results are merged only while the loop runs, so a listener added after the construction
        // still hears the whole first scan.
        c->add_listener(&changes);
        ASSERT_TRUE(loop.run_until([&] { return loaded > before; }));
    }

    // The count is compared with its value before the call, since earlier scans have raised it
    // already. By default only the folder named is listed again, not the known folders below it.
    void rescan_and_wait(const std::string& path, bool recursive = false) {
        int before = loaded;
        c->rescan(path, recursive, new loaded_flag(&loaded));
        ASSERT_TRUE(loop.run_until([&] { return loaded > before; }));
    }

    // The paths keep the catalogue's order, so comparing the result also checks the sorting.
    std::vector<std::string> all_files() const {
        std::vector<catalogue_file*> found;
        c->find_files("", found);
        std::vector<std::string> out;
        for (catalogue_file* f : found) out.push_back(change_log::rel(f));
        return out;
    }

    support::temp_dir dir;
    test_ui_loop loop;
    default_file_system files{px_ui_work_queue(), 2};
    SP<catalogue> c;
    // Declared after the catalogue and so destroyed before it, which is why TearDown takes this
    // listener off and lets the catalogue go by hand.
    change_log changes;
    int loaded = 0;
};

TEST_F(Catalogue, TheFirstScanListsTheWholeTreeSorted) {
    open();
    // A folder's own files come before those of its subfolders. The rows of the tree are the other
    // way round, with subfolders above files.
    EXPECT_EQ(all_files(), (std::vector<std::string>{"r.txt", "A/a1.txt", "A/Inner/deep.txt", "b/B2.bin"}));
    EXPECT_EQ(c->file_count(), 4);
    EXPECT_EQ(c->folder_count(), 4);
    catalogue_file* f = c->find_file(dir / "A/Inner/deep.txt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size, 2);
    inline_buffer b;
    EXPECT_EQ(f->path(b), substring(dir / "A/Inner/deep.txt"));
    // Lookup respects case even though the names are sorted without regard to it.
    EXPECT_EQ(c->find_file(dir / "A/Inner/DEEP.txt"), nullptr);
    c->full_path("A/a1.txt", b);
    EXPECT_EQ(b.view(), substring(dir / "A/a1.txt"));
    // Each file announced once, each folder's files in one batch.
    EXPECT_EQ(std::count(changes.events.begin(), changes.events.end(), "+A/a1.txt"), 1);
    // One batch for each of the four folders, the root included.
    EXPECT_EQ(std::count(changes.events.begin(), changes.events.end(), "begin"), 4);
}

TEST_F(Catalogue, RowsWalkTheExpandedTree) {
    // A smaller tree, cut down before the scan, so that every row can be written out below.
    fs::remove_all(dir / "b");
    fs::remove_all(dir / "A/Inner");
    open();
    // root, A, A/a1.txt, r.txt
    EXPECT_EQ(c->folder_count(), 2);
    EXPECT_EQ(c->file_count(), 2);
    catalogue_dir* a = c->find_dir(dir / "A");
    catalogue_file* a1 = c->find_file(dir / "A/a1.txt");
    catalogue_file* r = c->find_file(dir / "r.txt");
    EXPECT_EQ(c->row_of_dir(c->root()), 0);
    EXPECT_EQ(c->row_of_dir(a), 1);
    EXPECT_EQ(c->row_of_file(a1), 2);
    EXPECT_EQ(c->row_of_file(r), 3);
    EXPECT_EQ(c->row_of_dir(nullptr), -1);
    struct row {
        int32_t number;
        bool ok;
        catalogue_dir* d;
        catalogue_file* f;
    } rows[] = {{0, true, c->root(), nullptr}, {1, true, a, nullptr},        {2, true, nullptr, a1},
                {3, true, nullptr, r},         {4, false, nullptr, nullptr}, {-1, false, nullptr, nullptr}};
    for (const row& expected : rows) {
        // Both outputs start as pointers that are neither null nor valid and are never followed.
        // This shows that the call sets both, also for the kind the row is not and for rows out of
        // range.
        catalogue_file* f = reinterpret_cast<catalogue_file*>(1);
        catalogue_dir* d = reinterpret_cast<catalogue_dir*>(1);
        EXPECT_EQ(c->entry_at_row(expected.number, &f, &d), expected.ok) << expected.number;
        EXPECT_EQ(d, expected.d) << expected.number;
        EXPECT_EQ(f, expected.f) << expected.number;
    }
}

TEST_F(Catalogue, RescansReportWhatChangedInBatches) {
    open();
    changes.events.clear();
    // The new text is five bytes instead of one, so the change shows in the size even if the file
    // times are too coarse to differ.
    support::temp_dir::write(dir / "A/a1.txt", "grown");
    rescan_and_wait(dir / "A");
    EXPECT_EQ(changes.events, (std::vector<std::string>{"begin", "~A/a1.txt", "end"}));
    EXPECT_EQ(c->find_file(dir / "A/a1.txt")->size, 5);

    changes.events.clear();
    fs::rename(dir / "r.txt", dir / "s.txt");
    rescan_and_wait(dir.path());
    // A rename within a folder is told as a removal followed by an addition.
    EXPECT_EQ(changes.changes(), (std::vector<std::string>{"-r.txt", "+s.txt"}));

    changes.events.clear();
    fs::remove_all(dir / "A");
    rescan_and_wait(dir.path());
    // A folder that goes is told before its contents, its files before its subfolders, and so on
    // downwards.
    EXPECT_EQ(changes.changes(), (std::vector<std::string>{"-dir A", "-A/a1.txt", "-dir Inner", "-A/Inner/deep.txt"}));
    EXPECT_EQ(c->file_count(), 2);
    // The root and b are left, with s.txt and b/B2.bin.
    EXPECT_EQ(c->folder_count(), 2);
    EXPECT_EQ(c->find_dir(dir / "A/Inner"), nullptr);

    changes.events.clear();
    fs::create_directories(dir / "New/Sub");
    support::temp_dir::write(dir / "New/Sub/n.txt", "n");
    rescan_and_wait(dir.path());
    // The rescan is not recursive, yet a folder that was unknown until now has to come in with
    // everything below it.
    EXPECT_EQ(changes.changes(), (std::vector<std::string>{"+dir New", "+dir Sub", "+New/Sub/n.txt"}));
    EXPECT_EQ(c->file_count(), 3);
}

// How soon a change arrives is a speed goal, not something a loaded test machine can promise;
// here it only has to arrive by itself, without a rescan asked for.
TEST_F(Catalogue, AWatchedFolderReportsANewFileByItself) {
    open();
    changes.events.clear();
    support::temp_dir::write(dir / "A/Inner/new.txt", "x");
    EXPECT_TRUE(loop.run_until([&] { return changes.saw("+A/Inner/new.txt"); }));
}

TEST_F(Catalogue, AWatchedRenameIsReportedOnce) {
    open();
    changes.events.clear();
    fs::rename(dir / "A/a1.txt", dir / "b/moved.txt");
    // The move touches two folders, which are listed separately, so either half may arrive first.
    ASSERT_TRUE(loop.run_until([&] { return changes.saw("-A/a1.txt") && changes.saw("+b/moved.txt"); }));
    ASSERT_TRUE(loop.run_until([&] { return !c->busy(); }));
    // Both halves have been seen by now. Running the loop until nothing is left gives a second
    // report of the same change the chance to show up.
    ASSERT_TRUE(loop.drain());
    std::vector<std::string> got = changes.changes();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"+b/moved.txt", "-A/a1.txt"}));
}

TEST_F(Catalogue, WithoutWatchingNothingComesInByItself) {
    // Set before the catalogue is made, so that its folders are not watched from the start.
    watch_folders = false;
    open();
    changes.events.clear();
    support::temp_dir::write(dir / "r.txt", "changed");
    support::temp_dir::write(dir / "x.txt", "new");
    rescan_and_wait(dir / "b");  // a rescan elsewhere brings only its own folder in
    EXPECT_TRUE(changes.changes().empty());
    EXPECT_EQ(c->find_file(dir / "x.txt"), nullptr);
}

TEST_F(Catalogue, AFolderLinkedToAnAncestorIsSkippedOnceAndTheScanEnds) {
    // Following the link would lead from A/Inner/loop back into A and from there to the link
    // again, without end.
    fs::create_directory_symlink(dir / "A", dir / "A/Inner/loop");
    recording_listener log;
    add_log_listener(&log);
    open();
    remove_log_listener(&log);
    catalogue_dir* linked = c->find_dir(dir / "A/Inner/loop");
    ASSERT_NE(linked, nullptr);
    EXPECT_TRUE(linked->skipped);
    // The link keeps its own entry in the tree; only its contents are left out.
    EXPECT_TRUE(linked->files.empty() && linked->subfolders.empty());
    int seen_before = 0;
    for (const std::string& line : log.texts())
        if (line.find("has been seen before, skipping") != std::string::npos) {
            ++seen_before;
            // Searching backwards from position 0 can match only at the start of the line, so this
            // checks the beginning and leaves the inode number after it open.
            EXPECT_EQ(line.rfind(
                          "scan: " + dir / "A/Inner/loop has been seen before, skipping (using inode) previous path: " +
                              dir / "A inode: ",
                          0),
                      0u)
                << line;
        }
    EXPECT_EQ(seen_before, 1);

    // Later rescans leave it empty too.
    rescan_and_wait(dir.path(), true);
    EXPECT_TRUE(c->find_dir(dir / "A/Inner/loop")->subfolders.empty());
}

TEST_F(Catalogue, WithoutFileSystemIdentitiesEqualContentsAreSeenOnce) {
    // Folders can then be told apart only by what they contain.
    ignore_inodes = true;
    fs::create_directories(dir / "twin1");
    fs::create_directories(dir / "twin2");
    // Two empty folders have equal contents as well, but they must not be taken for one folder
    // seen twice.
    fs::create_directories(dir / "empty1");
    fs::create_directories(dir / "empty2");
    // One file under two names: the same size and times, creation time included.
    support::temp_dir::write(dir / "twin1/same.txt", "same");
    fs::create_hard_link(dir / "twin1/same.txt", dir / "twin2/same.txt");
    recording_listener log;
    add_log_listener(&log);
    open();
    remove_log_listener(&log);
    // The folders are listed in parallel: whichever is merged second is skipped.
    bool first_kept = !c->find_dir(dir / "twin1")->skipped;
    std::string kept = dir / (first_kept ? "twin1" : "twin2"), skipped = dir / (first_kept ? "twin2" : "twin1");
    EXPECT_NE(c->find_file(kept + "/same.txt"), nullptr);
    EXPECT_TRUE(c->find_dir(skipped)->skipped);
    EXPECT_EQ(c->find_file(skipped + "/same.txt"), nullptr);
    EXPECT_FALSE(c->find_dir(dir / "empty1")->skipped);
    EXPECT_FALSE(c->find_dir(dir / "empty2")->skipped);
    // A single line in the whole log also shows that the empty folders were not reported.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find(
                  skipped + " has been seen before, skipping (using content fingerprint) previous path: " + kept +
                  " fingerprint: "),
              std::string::npos);
}

TEST_F(Catalogue, FiltersDecideWhatTheTreeHolds) {
    path_filter folders;
    folders.exclude.emplace_back(substring("Inner"));
    open({}, folders, {path_pattern(substring("*.bin"))});
    EXPECT_EQ(c->find_dir(dir / "A/Inner"), nullptr);
    // The pattern does not keep the file out of the tree; it only marks it, and collect_files then
    // passes over it.
    EXPECT_TRUE(c->find_file(dir / "b/B2.bin")->flags & catalogue_binary_flag);
    std::vector<catalogue_file*> collected;
    c->collect_files(collected);
    EXPECT_EQ(collected.size(), 2u);  // r.txt and A/a1.txt; the binary file is left out

    // The same filters again: nothing to do.
    c->set_filters(path_filter(), folders, {path_pattern(substring("*.bin"))});
    EXPECT_FALSE(c->busy());

    changes.events.clear();
    c->set_filters(path_filter(), path_filter(), {});
    EXPECT_TRUE(c->busy());
    ASSERT_TRUE(loop.run_until([&] { return !c->busy(); }));
    std::vector<std::string> got = changes.changes();
    std::sort(got.begin(), got.end());  // folders are listed in parallel
    // B2.bin has the same bytes as before; it is reported as changed because it no longer counts
    // as binary.
    EXPECT_EQ(got, (std::vector<std::string>{"+A/Inner/deep.txt", "+dir Inner", "~b/B2.bin"}));
}

// Runs the process as an unprivileged user while it lives, so that folder permissions count
// even for a test run by root.
class unprivileged {
public:
    unprivileged() {
        // Only the effective user changes, so the process keeps the right to switch back. For a
        // user other than root nothing is done and active_ stays false.
        if (geteuid() == 0) active_ = seteuid(65534) == 0;
    }
    ~unprivileged() { restore(); }
    void restore() {
        // seteuid answers 0 on success, so active_ stays true only if the switch back failed, and
        // the destructor then tries again. After a success another call does nothing.
        if (active_) active_ = seteuid(0) != 0;
    }

private:
    bool active_ = false;
};

TEST_F(Catalogue, AFolderThatCannotBeListedKeepsItsContentsUntilItCanBe) {
    watch_folders = false;
    open();
    // The other user has to get through the top folder, so that A alone is what stops it.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir / "A", fs::perms::none);
    unprivileged user;
    // Tries whether the permissions really stop this user. Where they do not, the test would prove
    // nothing and is skipped.
    DIR* probe = opendir((dir / "A").c_str());
    if (probe) {
        closedir(probe);
        // The user comes first, since the folder's mode can be changed only by its owner or by
        // root.
        user.restore();
        fs::permissions(dir / "A", fs::perms::owner_all);
        GTEST_SKIP() << "folder permissions do not stop this user";
    }
    changes.events.clear();
    // A listing that fails still ends in the loaded callback, otherwise this wait would not return
    // in time.
    rescan_and_wait(dir / "A");
    EXPECT_TRUE(changes.changes().empty());
    EXPECT_NE(c->find_file(dir / "A/a1.txt"), nullptr);
    // The retry comes in once the folder can be listed again.
    user.restore();
    support::temp_dir::write(dir / "A/late.txt", "x");
    fs::permissions(dir / "A", fs::perms::owner_all);
    // Nothing is watched and no rescan is asked for here, so the file can come in only through the
    // catalogue's own retry.
    EXPECT_TRUE(loop.run_until([&] { return changes.saw("+A/late.txt"); }));
    // a1.txt was kept all along, so it must not be announced as added again.
    EXPECT_EQ(changes.changes(), (std::vector<std::string>{"+A/late.txt"}));
}

// A root the watcher refuses but that can be listed is catalogued all the same, and the refusal
// is logged.
TEST_F(Catalogue, ARootThatCannotBeWatchedIsStillCatalogued) {
    const std::string root = dir / "b";
    // The hook answers an error number to refuse a folder and 0 to let it through. It refers to a
    // local string and serves the whole process, so it is taken out again before the test ends.
    px_watch_set_add_hook_for_testing([&](const char* path) { return path == root ? ENOSPC : 0; });
    recording_listener log;
    add_log_listener(&log);
    open(root);
    remove_log_listener(&log);
    px_watch_set_add_hook_for_testing(nullptr);
    EXPECT_EQ(all_files(), (std::vector<std::string>{"B2.bin"}));
    const auto lines = log.texts();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Unable to watch folder " + root), lines.end());
}

// Where the watch lost changes (a refused subfolder, an overflow), the watcher's report makes
// the catalogue rescan the whole tree once, which brings in what no event told of.
TEST_F(Catalogue, LostChangesAreFoundByOneRecursiveRescan) {
    const std::string unwatched = dir / "A/Inner";
    px_watch_set_add_hook_for_testing([&](const char* path) { return path == unwatched ? ENOSPC : 0; });
    open();
    px_watch_set_add_hook_for_testing(nullptr);
    ASSERT_TRUE(loop.drain());
    // The refused folder may itself have led to a rescan. It has to be over before the log is
    // cleared, or its reports would mix with those of the next step.
    ASSERT_TRUE(loop.run_until([&] { return !c->busy(); }));
    changes.events.clear();

    support::temp_dir::write(dir / "A/Inner/unseen.txt", "x");
    // The folder is not watched, so the write alone tells the catalogue nothing; the overflow is
    // what makes it look again.
    px_watch_inject_overflow_for_testing();
    ASSERT_TRUE(loop.run_until([&] { return changes.saw("+A/Inner/unseen.txt"); }));
    ASSERT_TRUE(loop.run_until([&] { return !c->busy(); }));
    ASSERT_TRUE(loop.drain());
    // Comparing the whole list shows that the file is announced once and that the untouched files
    // are not reported.
    EXPECT_EQ(changes.changes(), (std::vector<std::string>{"+A/Inner/unseen.txt"}));
}

// Cancelling the rescans of a catalogue its owner lets go: at once, from inside a merge, and
// with a second rescan queued. The catalogue goes with its last outside reference, no callback
// hears of the end, and the listings still in flight are ignored when they come back.
TEST_F(Catalogue, CancelledRescansLetTheCatalogueGoWithItsOwner) {
    enum class when { at_once, inside_a_merge, with_one_queued };
    for (when w : {when::at_once, when::inside_a_merge, when::with_one_queued}) {
        SCOPED_TRACE(int(w));
        struct cancelling_listener : file_change_listener {
            SP<catalogue>* owner = nullptr;
            int added = 0;
            // Paths are kept from the root, so a slash marks a file that came from a subfolder's
            // listing.
            std::vector<std::string> files;
            void on_file_added(catalogue_file* f) override {
                files.push_back(change_log::rel(f));
                // Acts on the first file only, and only where owner was set. The merge that made
                // this call is still running, so it must keep the catalogue alive by itself until
                // it ends.
                if (++added == 1 && owner) {
                    (*owner)->cancel_rescans();
                    *owner = nullptr;  // the last outside reference goes in the middle of a merge
                }
            }
        } listener;
        int told = 0;
        c = new catalogue(&files, dir.path(), path_filter(), path_filter(), {}, true, compare_names_nocase,
                          new loaded_flag(&told), 0);
        // Tells whether the catalogue still exists without keeping it alive.
        weak_ref<catalogue> alive(c.get());
        c->add_listener(&listener);
        // The first scan is still under way, so this one has to wait behind it, and cancelling has
        // to drop both.
        if (w == when::with_one_queued) c->rescan(dir / "A", true, new loaded_flag(&told));
        if (w == when::inside_a_merge) {
            // The listener gets the fixture's own reference, the only one outside the catalogue,
            // so clearing it also leaves c empty for TearDown.
            listener.owner = &c;
            ASSERT_TRUE(loop.run_until([&] { return listener.added > 0; }));
        } else {
            EXPECT_TRUE(c->busy());
            c->cancel_rescans();
            // The loop has not run since the call, so the cancelling has to take effect at once
            // and not when the listings return.
            EXPECT_FALSE(c->busy());
            c->remove_listener(&listener);
            c = nullptr;
        }
        EXPECT_EQ(alive.get(), nullptr) << "gone with its owner, not held by its own rescan";
        // Lets the listings still under way come back after the catalogue has gone.
        ASSERT_TRUE(loop.drain());
        EXPECT_EQ(told, 0);
        // The merge under way ends; the subfolders' listings in flight are dropped.
        for (const std::string& f : listener.files) EXPECT_EQ(f.find('/'), std::string::npos) << f;
    }
}

}  // namespace
