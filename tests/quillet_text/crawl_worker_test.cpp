#include <gtest/gtest.h>

#include <filesystem>

#include "core/file.h"
#include "quillet_text/index/crawler.h"
#include "quillet_text/index/index_record.h"
#include "quillet_text/index/symbol_table.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"

namespace {

using support::temp_dir;

// The real program as the crawler's worker, over a small project.
TEST(crawl_worker, the_program_started_with_crawl_indexes_the_files_it_is_given) {
    temp_dir dir;
    std::filesystem::create_directories(dir / "project/src");
    const std::string c_file = dir / "project/src/shapes.c";
    temp_dir::write(c_file, "#include <stdio.h>\n\nstruct shape_box { int w; };\n\nint area_of(struct shape_box b) {\n"
                            "    return b.w * b.w;\n}\n");
    const std::string json_file = dir / "project/data.json";
    temp_dir::write(json_file, "{\"area_of\": 1}\n");
    const std::string empty_file = dir / "project/empty.c";
    temp_dir::write(empty_file, "");
    const std::string missing = dir / "project/gone.c";
    std::vector<std::string> paths{c_file, json_file, empty_file, missing};

    SP<crawl_storage> storage(new leveldb_crawl_storage(dir / "Index"));
    SP<crawler> c(new crawler(storage, 2, QUILLET_TEXT_PROGRAM));
    std::vector<crawl_item> items;
    for (const std::string& p : paths) items.push_back({substring(p), 0, 0});
    test_ui_loop loop;
    int32_t stored = -1;
    c->set_done_callback([&](int32_t n) { stored = n; });
    c->start(items, 0);
    ASSERT_TRUE(loop.run_until([&] { return stored >= 0; }, 120000));
    EXPECT_EQ(stored, 4);

    symbol_table table(paths.size());
    for (const std::string& p : paths) table.add_file(substring(p).data() + dir.path().size() + 1, dir.path(), "");
    for (uint32_t i = 0; i < paths.size(); ++i) {
        std::string value;
        std::vector<indexed_symbol> symbols;
        ASSERT_TRUE(storage->get(paths[i], value)) << paths[i];
        const index_record_header h = read_index_record(value, &symbols);
        EXPECT_EQ(h.stamp & 0xff, 3u);
        if (i == 1) {
            EXPECT_TRUE(symbols.empty());  // JSON yields no symbols
        }
        if (i == 2) {
            EXPECT_EQ(value.size(), index_record_header_size);
            EXPECT_EQ(h.size, 0u);
        }
        if (i == 3) {
            EXPECT_EQ(h.size, index_record_unknown);
        }
        table.add_symbols(i, symbols);
    }
    table.finalise();
    EXPECT_EQ(table.lookup("area_of"), (std::vector<symbol_table_location>{{0, 4, 4}}));
    EXPECT_EQ(table.lookup("shape_box"), (std::vector<symbol_table_location>{{0, 2, 7}}));
    loop.drain();
}

// A file whose symbols alone overflow a crawl block: its record is the file's without symbols,
// the crawl ends and the file beside it is indexed.
TEST(crawl_worker, a_file_whose_record_never_fits_a_block_is_stored_without_symbols) {
    temp_dir dir;
    std::filesystem::create_directories(dir / "project");
    // 265,000 one-line functions in just under 4 MB, the largest file a worker reads.
    std::string text;
    char line[32];
    for (int i = 0; i < 265000; ++i) {
        snprintf(line, sizeof line, "int f%05x(){}\n", i);
        text += line;
    }
    ASSERT_LE(text.size(), 0x400000u);
    const std::string big = dir / "project/many.c";
    temp_dir::write(big, text);
    const std::string small = dir / "project/small.c";
    temp_dir::write(small, "int small_one(void) {\n    return 1;\n}\n");
    const std::vector<std::string> paths{big, small};

    SP<crawl_storage> storage(new leveldb_crawl_storage(dir / "Index"));
    SP<crawler> c(new crawler(storage, 2, QUILLET_TEXT_PROGRAM));
    // What is checked is the block the worker fills, not the machine's speed: on a loaded machine
    // a sanitized worker can take longer on this file than the usual 20 s watchdog, which would end
    // it and store a stat-only record. This watchdog lies past the test's own wait.
    c->set_watchdog_ms(600000);
    std::vector<crawl_item> items;
    for (const std::string& p : paths) items.push_back({substring(p), 0, 0});
    test_ui_loop loop;
    int32_t stored = -1;
    c->set_done_callback([&](int32_t n) { stored = n; });
    c->start(items, 0);
    const bool ended = loop.run_until([&] { return stored >= 0; }, 240000);
    if (!ended) c->stop(true);
    ASSERT_TRUE(ended) << "the crawl did not end";
    EXPECT_EQ(stored, 2);

    std::string value;
    ASSERT_TRUE(storage->get(big, value));
    const index_record_header h = read_index_record(value, nullptr);
    EXPECT_EQ(value.size(), index_record_header_size);
    EXPECT_EQ(h.size, text.size());
    EXPECT_EQ(h.stamp & 0xff, 3u);
    std::vector<indexed_symbol> symbols;
    ASSERT_TRUE(storage->get(small, value));
    read_index_record(value, &symbols);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].name, "small_one");
    loop.drain();
}

}  // namespace
