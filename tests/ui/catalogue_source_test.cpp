#include "ui/catalogue_source.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/io/default_file_system.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "table_source_fixture.h"

namespace fs = std::filesystem;

namespace {

using strings = std::vector<std::string>;

struct loaded_count : catalogue_loaded_callback {
    explicit loaded_count(int* count) : count(count) {}
    void loaded(catalogue*) override { ++*count; }
    int* count;
};

// Keeps the names of the rows as the notifications place them, read from the catalogue when a
// row arrives (the catalogue tells of a removal before it takes the entry out).
struct name_mirror : subscriber_log {
    explicit name_mirror(catalogue* c) : c(c) {}
    std::string name_at(int32_t row) const {
        catalogue_file* f;
        catalogue_dir* d;
        if (!c->entry_at_row(row, &f, &d)) return "?";
        return f ? f->name.str() : d->name().str() + "/";
    }
    void rows_inserted(int32_t first, int32_t count, bool animate) override {
        subscriber_log::rows_inserted(first, count, animate);
        ASSERT_TRUE(first >= 0 && first <= int32_t(rows.size()));
        for (int32_t i = 0; i < count; ++i) rows.insert(rows.begin() + first + i, name_at(first + i));
    }
    void rows_removed(int32_t first, int32_t count, bool animate) override {
        subscriber_log::rows_removed(first, count, animate);
        ASSERT_TRUE(first >= 0 && first + count <= int32_t(rows.size()));
        rows.erase(rows.begin() + first, rows.begin() + first + count);
    }
    catalogue* c;
    strings rows;
};

class CatalogueSource : public ::testing::Test {
protected:
    void SetUp() override {
        watch_folders = false;  // rescans come from the test alone
        support::temp_dir::write(dir / "one.txt", "1");
        support::temp_dir::write(dir / "two.txt", "2");
    }
    void TearDown() override {
        if (source) source->set_subscriber(nullptr);
        source = nullptr;
        if (c) {
            ASSERT_TRUE(loop.run_until([&] { return !c->busy(); }));
        }
        c = nullptr;
        watch_folders = true;
    }

    // The source is made before the first scan, so that it hears the scan as its first batch.
    void open() {
        int before = loaded;
        c = new catalogue(&files, dir.path(), path_filter(), path_filter(), {}, true, compare_names_nocase,
                          new loaded_count(&loaded), 0);
        source = new catalogue_data_source(c, 0);
        mirror = std::make_unique<name_mirror>(c.get());
        source->set_subscriber(mirror.get());
        mirror->rows = source_rows();  // the root, before anything is listed
        ASSERT_TRUE(loop.run_until([&] { return loaded > before; }));
    }
    void rescan(const std::string& path, bool recursive = true) {
        int before = loaded;
        c->rescan(path, recursive, new loaded_count(&loaded));
        ASSERT_TRUE(loop.run_until([&] { return loaded > before; }));
    }
    // Every row the source answers, named as the mirror names them.
    strings source_rows() {
        strings out;
        for (int32_t r = 0; r < source->row_count(); ++r) out.push_back(mirror->name_at(r));
        return out;
    }

    support::temp_dir dir;
    test_ui_loop loop;
    default_file_system files{px_ui_work_queue(), 2};
    SP<catalogue> c;
    SP<catalogue_data_source> source;
    std::unique_ptr<name_mirror> mirror;
    int loaded = 0;
};

TEST_F(CatalogueSource, AFolderWithTwoFilesIsThreeRowsAndANewFileOneMore) {
    open();
    // The first scan is told without animation; the root row is there from the start.
    EXPECT_EQ(mirror->changes(), (strings{"+1,1", "+2,1"}));
    ASSERT_EQ(source->row_count(), 3);
    struct row {
        int32_t row, depth, child_count, parent;
        bool has_children;
    };
    for (row r : {row{0, 0, 2, -1, true}, {1, 1, 0, 0, false}, {2, 1, 0, 0, false}, {3, 0, 0, -1, false}}) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(source->depth(r.row), r.depth);
        EXPECT_EQ(source->child_count(r.row), r.child_count);
        EXPECT_EQ(source->parent(r.row), r.parent);
        EXPECT_EQ(source->has_children(r.row), r.has_children);
    }
    mirror->take();
    support::temp_dir::write(dir / "three.txt", "3");
    rescan(dir.path());
    EXPECT_EQ(mirror->take(), (strings{"begin", "+2,1 a", "end"}));
    EXPECT_EQ(source_rows(),
              (strings{fs::path(dir.path()).filename().string() + "/", "one.txt", "three.txt", "two.txt"}));
}

TEST_F(CatalogueSource, FoldersArriveAndLeaveWithTheirSubtrees) {
    open();
    mirror->take();
    fs::create_directories(dir / "d/e");
    for (const char* name : {"d/a.txt", "d/b.txt", "d/e/c.txt"}) support::temp_dir::write(dir / name, "x");
    rescan(dir.path());
    EXPECT_EQ(mirror->rows, source_rows());
    EXPECT_EQ(source->row_count(), 8);
    EXPECT_EQ(source->depth(3), 3);        // d/e/c.txt
    EXPECT_EQ(source->child_count(1), 4);  // d: e, c.txt, a.txt, b.txt
    EXPECT_EQ(source->parent(5), 1);       // d/b.txt
    mirror->take();
    // A folder that goes takes its whole subtree in one removal (the root's listing alone sees it).
    fs::remove_all(dir / "d");
    rescan(dir.path(), false);
    EXPECT_EQ(mirror->changes(), (strings{"-1,5 a"}));
    EXPECT_EQ(mirror->rows, source_rows());
    // A changed file is one changed row.
    mirror->take();
    support::temp_dir::write(dir / "two.txt", "longer");
    rescan(dir.path());
    EXPECT_EQ(mirror->changes(), (strings{"~2,1"}));
}

TEST_F(CatalogueSource, StopsListeningWhenDestroyed) {
    open();
    source->set_subscriber(nullptr);
    source = nullptr;
    mirror->take();
    support::temp_dir::write(dir / "three.txt", "3");
    rescan(dir.path());
    EXPECT_TRUE(mirror->take().empty());
}

}  // namespace
