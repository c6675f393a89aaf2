// The command lists over a real resource loader on a temporary package tree: which elements make
// entries and their command texts, the caption order across packages, files that do not parse or
// are not arrays, reloading on changes (also during a load) and a loader going while it reads.
#include "quillet_text/command_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/file_info.h"
#include "core/io/default_file_system.h"
#include "support/recording_listener.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "ui/resource_volume.h"

namespace {

struct scanned_flag : resources_scanned_callback {
    explicit scanned_flag(bool* done) : done(done) {}
    void resources_scanned(resource_loader*) override { *done = true; }
    bool* done;
};

using pairs = std::vector<std::pair<std::string, std::string>>;

class CommandLoaderTest : public ::testing::Test {
protected:
    CommandLoaderTest() {
        watch_folders = false;
        add_log_listener(&log);
    }
    ~CommandLoaderTest() override {
        commands.reset();
        loader.reset();
        ui.drain();
        remove_log_listener(&log);
        watch_folders = true;
    }

    void write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
        support::temp_dir::write(dir / path, bytes);
    }
    void mount() {
        loader = std::make_unique<resource_loader>(".quillet-package", &files, compare_package_names);
        bool done = false;
        loader->set_mounts({{"Packages/", dir / "Packages"}}, new scanned_flag(&done));
        ASSERT_TRUE(ui.run_until([&] { return done; }));
    }
    // The package folder looks at its files again and tells the loader what changed.
    void rescan() { loader->mounts()[0].volume->rescan(); }
    pairs entries() const {
        pairs out;
        for (const command_loader::entry& e : commands->entries()) out.emplace_back(e.caption.str(), e.command.str());
        return out;
    }
    bool loaded() {
        return ui.run_until([&] { return !commands->loading(); });
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const std::string& t : log.texts())
            if (t.find("commands") != std::string::npos) out.push_back(t);
        return out;
    }

    support::temp_dir dir;
    test_ui_loop ui;
    default_file_system files{px_ui_work_queue(), 2};
    std::unique_ptr<resource_loader> loader;
    std::unique_ptr<command_loader> commands;
    recording_listener log;
};

TEST_F(CommandLoaderTest, EntriesOfEveryPackageSortedByCaptionInByteOrder) {
    write("Packages/A/Main.quillet-commands", R"([
        {"caption": "build", "command": "lower"},
        {"caption": "Build With", "command": "with", "args": {"name": "q\"uote"}},
        {"caption": "Same", "command": "from_a"},
        {"caption": "Null", "command": "null_args", "args": null},
        {"caption": "Empty", "command": "empty_args", "args": {}},
        {"command": "no_caption"},
        {"caption": 3, "command": "number_caption"},
        {"caption": "No command"},
        {"caption": "Number command", "command": 4},
        "not an object",
        // comments and a trailing comma are fine
    ])");
    write("Packages/B/More.quillet-commands",
          R"([{"caption": "Build", "command": "upper"}, {"caption": "Same", "command": "from_b"}])");
    write("Packages/B/Object.quillet-commands", R"({"caption": "Object", "command": "object"})");
    write("Packages/B/Broken.quillet-commands", R"([{"caption": )");
    write("Packages/B/Other.json", R"([{"caption": "Other", "command": "other"}])");
    mount();
    commands = std::make_unique<command_loader>(loader.get());
    ASSERT_TRUE(loaded());
    EXPECT_EQ(entries(), (pairs{
                             {"Build", "upper"},
                             {"Build With", R"(with {"name": "q\"uote"})"},
                             {"Empty", "empty_args {}"},
                             {"Null", "null_args"},
                             {"Same", "from_a"},
                             {"Same", "from_b"},
                             {"build", "lower"},
                         }));
    // Only the file that does not parse is reported, with where it went wrong.
    const std::vector<std::string> logged = errors();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("Error loading commands: ", 0), 0u) << logged[0];
    EXPECT_NE(logged[0].find("Packages/B/Broken.quillet-commands"), std::string::npos) << logged[0];
}

TEST_F(CommandLoaderTest, AChangedListLoadsAgainAlsoWhenItChangesDuringALoad) {
    write("Packages/A/Main.quillet-commands", R"([{"caption": "One", "command": "one"}])");
    // A long list keeps the first load reading while the folder is scanned again.
    std::string padding = "[";
    for (int i = 0; i < 100000; ++i) padding += R"({"caption": 1, "command": "padding"},)";
    write("Packages/A/Padding.quillet-commands", padding + "]");
    mount();
    commands = std::make_unique<command_loader>(loader.get());
    // The load under way has listed its files already: a change that arrives while it reads
    // comes with the load after it.
    ASSERT_TRUE(commands->loading());
    write("Packages/B/Late.quillet-commands", R"([{"caption": "Late", "command": "late"}])");
    rescan();
    ASSERT_TRUE(ui.run_until([&] { return !commands->loading() && entries().size() == 2; }));
    EXPECT_EQ(entries(), (pairs{{"Late", "late"}, {"One", "one"}}));

    // A file that grew past the limit drops out; the others stay.
    write("Packages/B/Late.quillet-commands", std::string(command_loader::read_limit + 1, ' '));
    rescan();
    ASSERT_TRUE(ui.run_until([&] { return !commands->loading() && entries().size() == 1; }));
    EXPECT_EQ(entries(), (pairs{{"One", "one"}}));
}

TEST_F(CommandLoaderTest, ALoaderGoingWhileItReadsAppliesNothing) {
    for (int i = 0; i < 8; ++i)
        write("Packages/P" + std::to_string(i) + "/C.quillet-commands", R"([{"caption": "C", "command": "c"}])");
    mount();
    commands = std::make_unique<command_loader>(loader.get());
    ASSERT_TRUE(commands->loading());
    commands.reset();
    ui.drain();
    // Its listener went with it.
    write("Packages/P0/D.quillet-commands", "[]");
    rescan();
    ASSERT_TRUE(ui.run_until([&] {
        std::vector<file_info> found;
        arena names(1024);
        loader->find_resources("D.quillet-commands", found, names);
        return found.size() == 1;
    }));
    // The rescan ends before the loader goes, which would leave it running.
    auto* volume = dynamic_cast<catalogue_resource_volume*>(loader->mounts()[0].volume.get());
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(ui.run_until([&] { return !volume->folder_catalogue()->busy(); }));
}

}  // namespace
