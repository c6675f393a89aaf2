// The text engine's package resources over a real resource loader mounted on a temporary
// folder: reads, finds in package order, listeners by owner, the coalesced listener, the
// asynchronous read's two sides, and the completion loader reading through it.
#include "vantrel/ui/loader_resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/arena.h"
#include "core/inline_buffer.h"
#include "core/io/default_file_system.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "ui/catalogue.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "vantrel/text/completion_loader.h"

namespace {

// Reports the end of a scan through a flag owned by the caller, which has to stay alive until the
// callback has run.
struct scanned_flag : resources_scanned_callback {
    explicit scanned_flag(bool* done) : done(done) {}
    void resources_scanned(resource_loader*) override { *done = true; }
    bool* done;
};

// Writes down each notification as a string, with a sign for the kind of change, so a test can
// compare the whole sequence including the begin and end around a batch.
struct change_log : package_resources::change_listener {
    void begin_changes() override { events.push_back("begin"); }
    void end_changes() override { events.push_back("end"); }
    void on_resource_modified(substring p) override { events.push_back("~" + p.str()); }
    void on_resource_added(substring p) override { events.push_back("+" + p.str()); }
    void on_resource_deleted(substring p) override { events.push_back("-" + p.str()); }
    std::vector<std::string> events;
};

class LoaderResources : public ::testing::Test {
protected:
    LoaderResources() {
        // The test announces its changes itself.
        watch_folders = false;
        // The beta package is written before Alpha, so the Alpha-first order the tests expect does
        // not merely repeat the order of writing.
        for (const auto& [path, bytes] : std::vector<std::pair<std::string, std::string>>{
                 {"Packages/beta/b.quillet-completions", R"({"completions": ["from_beta"]})"},
                 {"Packages/Alpha/a.quillet-completions", R"({"completions": ["from_alpha"]})"},
                 {"Packages/Alpha/notes.txt", "notes"},
             }) {
            std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
            support::temp_dir::write(dir / path, bytes);
        }
        loader = std::make_unique<resource_loader>(".quillet-package", &files, compare_package_names);
        bool done = false;
        loader->set_mounts({{"Packages/", dir / "Packages"}}, new scanned_flag(&done));
        // The scan reports back through the UI loop, so the loop is run until the flag is set. The
        // flag is a local, hence the wait before the constructor returns; EXPECT is used because
        // ASSERT cannot return from a constructor.
        EXPECT_TRUE(ui.run_until([&] { return done; }));
        resources = std::make_unique<loader_resources>(loader.get());
    }
    // The resources hold a raw pointer to the loader and go first; the loader goes while the file
    // system and the UI loop are still alive. The folder watching switch is not a member, so it is
    // turned on again for later tests.
    ~LoaderResources() override {
        resources.reset();
        loader.reset();
        watch_folders = true;
    }

    // Announces one modified path as a complete batch, which a change_log sees as three events:
    // begin, the path with "~", end.
    void batch(const std::string& modified) {
        loader->begin_changes();
        loader->resource_modified(modified);
        loader->end_changes();
    }

    // The loop is declared before the file system, which takes the UI work queue when it is
    // constructed.
    support::temp_dir dir;
    test_ui_loop ui;
    default_file_system files{px_ui_work_queue(), 2};
    std::unique_ptr<resource_loader> loader;
    std::unique_ptr<loader_resources> resources;
};

TEST_F(LoaderResources, ReadsAndFindsInPackageOrder) {
    inline_buffer out;
    ASSERT_TRUE(resources->read_resource("Packages/Alpha/notes.txt", out, 1024));
    EXPECT_EQ(out.str(), "notes");
    // The path would lead to an existing file once its ".." was resolved, yet the read is refused.
    EXPECT_FALSE(resources->read_resource("Packages/Alpha/../beta/b.quillet-completions", out, 1024));
    // The file holds five bytes, so a limit of 2 makes the read fail rather than return a
    // shortened text.
    EXPECT_FALSE(resources->read_resource("Packages/Alpha/notes.txt", out, 2));

    std::vector<file_info> found;
    arena text(4096);
    resources->find_resources("*.quillet-completions", found, text);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path.str(), "Packages/Alpha/a.quillet-completions");
    EXPECT_EQ(found[1].path.str(), "Packages/beta/b.quillet-completions");
    EXPECT_LT(resources->compare_names("Alpha", "beta"), 0);
    // Swapping the arguments must negate the result exactly, not just change its sign.
    EXPECT_EQ(resources->compare_names("beta", "Alpha"), -resources->compare_names("Alpha", "beta"));
}

TEST_F(LoaderResources, AsyncReadHandsTheBytesToAnIoWorkerThenTheUiThread) {
    struct outcome {
        bool done = false;
        bool had_data = false;
        std::string bytes;
        std::thread::id data_thread;
        std::thread::id done_thread;
    };
    auto read = [&](const std::string& path, uint64_t limit) {
        // Both callbacks share ownership of the outcome, so it stays valid even if the wait below
        // gives up before they have run.
        auto o = std::make_shared<outcome>();
        resources->read_resource_async(
            path, limit,
            [o](const inline_buffer* data) {
                o->data_thread = std::this_thread::get_id();
                o->had_data = data != nullptr;
                // The bytes are copied inside the callback, so nothing depends on the buffer
                // afterwards.
                if (data) o->bytes = data->str();
            },
            [o] {
                o->done_thread = std::this_thread::get_id();
                o->done = true;
            });
        EXPECT_TRUE(ui.run_until([&] { return o->done; }));
        return o;
    };
    const auto ok = read("Packages/Alpha/notes.txt", 1024);
    EXPECT_TRUE(ok->had_data);
    EXPECT_EQ(ok->bytes, "notes");
    // The data arrives on another thread, while the completion runs on the test's own thread, the
    // one that runs the loop.
    EXPECT_NE(ok->data_thread, std::this_thread::get_id());
    EXPECT_EQ(ok->done_thread, std::this_thread::get_id());

    // A failed read passes null to the first callback and still calls the second; otherwise the
    // wait inside the helper would fail.
    EXPECT_FALSE(read("Packages/Alpha/missing.txt", 1024)->had_data);
    EXPECT_FALSE(read("Packages/Alpha/notes.txt", 2)->had_data);
}

TEST_F(LoaderResources, ListenersComeAndGoByOwner) {
    change_log first, second;
    int coalesced = 0;
    // Only the addresses of these integers matter: they are the keys under which listeners are
    // added and removed.
    int owner_a = 0, owner_b = 0;
    resources->add_listener(&owner_a, &first);
    resources->add_listener(&owner_b, &second);
    // This listener shares its owner with the first log, so one removal by owner later drops both.
    resources->add_coalesced_listener(&owner_a, {"*.quillet-completions", "*.other"}, [&] { ++coalesced; });

    loader->begin_changes();
    loader->resource_added("Packages/Alpha/x.quillet-completions");
    loader->resource_deleted("Packages/beta/b.QUILLET-COMPLETIONS");
    loader->end_changes();
    EXPECT_EQ(first.events, (std::vector<std::string>{"begin", "+Packages/Alpha/x.quillet-completions",
                                                      "-Packages/beta/b.QUILLET-COMPLETIONS", "end"}));
    EXPECT_EQ(second.events, first.events);
    EXPECT_EQ(coalesced, 1);  // once per batch
    // The text file matches neither pattern, so the count stays at 1.
    batch("Packages/Alpha/notes.txt");
    EXPECT_EQ(coalesced, 1);

    resources->remove_listener(&owner_a);
    first.events.clear();
    second.events.clear();
    batch("Packages/Alpha/a.quillet-completions");
    EXPECT_TRUE(first.events.empty());
    EXPECT_EQ(coalesced, 1);
    // The other owner's log still gets the whole batch: begin, the path and end.
    EXPECT_EQ(second.events.size(), 3u);

    resources->remove_and_delete_listeners(&owner_b);
    second.events.clear();
    batch("Packages/Alpha/a.quillet-completions");
    EXPECT_TRUE(second.events.empty());
}

TEST_F(LoaderResources, CompletionLoaderReloadsThroughIt) {
    completion_loader completions(resources.get());
    // Copies the matching triggers out as strings in the order the query gives them.
    auto triggers = [&] {
        std::vector<completion_loader::entry> found;
        completions.query("from", "source.c", found);
        std::vector<std::string> out;
        for (const auto& e : found) out.push_back(e.trigger.str());
        return out;
    };
    // Loading finishes through the UI loop, so the loop has to run before the first query.
    ASSERT_TRUE(ui.run_until([&] { return !completions.loading(); }));
    EXPECT_EQ(triggers(), (std::vector<std::string>{"from_alpha", "from_beta"}));

    support::temp_dir::write(dir / "Packages/Alpha/a.quillet-completions", R"({"completions": ["from_edit"]})");
    batch("Packages/Alpha/a.quillet-completions");
    // Writing the file alone announces nothing here; the batch starts the reload, and loading is
    // already true before the loop runs again.
    EXPECT_TRUE(completions.loading());
    ASSERT_TRUE(ui.run_until([&] { return !completions.loading(); }));
    // The edited file's entry takes the old one's place, still ahead of beta's, whose completions
    // are kept.
    EXPECT_EQ(triggers(), (std::vector<std::string>{"from_edit", "from_beta"}));
}

}  // namespace
