/*
 * Builds small package trees on disk and checks that settings_loader stacks their files of one
 * name into a chain of layers, writes the top layer back to the User folder and picks up later
 * changes on disk. Files that the first load has to see are written before start(), which mounts
 * the tree and makes the loader. Values are then read through the top layer, which falls back to
 * the layers below it. Changes on disk arrive while loop.run_until turns the event loop, so the
 * tests wait there for a value or a notification.
 */
#include "ui/settings_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "core/json.h"
#include "core/log.h"
#include "package_fixture.h"
#include "support/recording_listener.h"
#include "ui/error_reporter.h"

namespace fs = std::filesystem;

namespace {

const std::string prefs = "Preferences.quillet-settings";

struct recording_reporter : error_reporter {
    void error_message(const std::string& message) override {
        std::lock_guard<std::mutex> lock(mutex);
        messages.push_back(message);
    }
    // Returns a copy and leaves the list as it is, so messages add up over a test and a later call
    // sees the earlier ones again.
    std::vector<std::string> taken() {
        std::lock_guard<std::mutex> lock(mutex);
        return messages;
    }
    std::mutex mutex;
    std::vector<std::string> messages;
};

// Stores the result through a pointer to the caller's variable, which therefore has to outlive the
// callback.
struct loaded_settings : load_settings_callback {
    explicit loaded_settings(SP<settings>* out) : out(out) {}
    void settings_loaded(SP<settings> top) override { *out = top; }
    SP<settings>* out;
};

class SettingsLoader : public packages {
protected:
    // font_size is in all three packages, so the top one wins with 12. tab_size goes from 4 to 8
    // to 2 as the Tools files stack up, and theme and only_default can be found only by falling
    // through to Default. The 99 in User's platform file must not show up anywhere.
    void SetUp() override {
        packages::SetUp();
        file(folders() + "/Default/" + prefs,
             R"({"font_size": 10, "tab_size": 4, "theme": "light", "only_default": 1})");
        file(folders() + "/Tools/" + prefs, R"({"font_size": 11, "tab_size": 8})");
        file(folders() + "/Tools/Preferences (Linux).quillet-settings", R"({"tab_size": 2})");
        file(folders() + "/User/" + prefs, R"({"font_size": 12})");
        file(folders() + "/User/Preferences (Linux).quillet-settings", R"({"font_size": 99})");
    }
    void TearDown() override {
        // The loader was given main and the reporter as raw pointers, so it goes before the base
        // fixture is torn down.
        loader.reset();
        packages::TearDown();
    }
    // Kept apart from SetUp so that a test can change or remove files before they are mounted.
    void start() {
        mount();
        loader = std::make_unique<settings_loader>(main.get(), &reporter);
    }
    // Gives -1 for a missing key, which stays distinct from the 0 that as_int gives for a string.
    static int64_t number(const SP<settings>& s, const char* key) {
        const value* v = s->get(key);
        return v ? v->as_int() : -1;
    }

    recording_reporter reporter;
    std::unique_ptr<settings_loader> loader;
};

TEST_F(SettingsLoader, LayersStackInPackageOrderWithTheUserOnTop) {
    start();
    SP<settings> top = loader->load_settings(prefs.c_str());
    EXPECT_EQ(number(top, "font_size"), 12);  // User
    EXPECT_EQ(number(top, "tab_size"), 2);    // the platform variant of Tools
    EXPECT_EQ(number(top, "only_default"), 1);
    // own_values() leaves out what is inherited: tab_size reads as 2 through the chain but is not
    // listed here.
    EXPECT_EQ(top->own_values(), value(value::object_t{{"font_size", 12}}));  // the user's variant is ignored
    // A second load gives the same object, so what one holder sets is seen by the others.
    EXPECT_EQ(loader->load_settings(prefs.c_str()).get(), top.get());

    SP<settings> async_top;
    loader->load_settings_async(prefs.c_str(), new loaded_settings(&async_top));
    EXPECT_EQ(async_top.get(), top.get());  // already built: called back at once
    EXPECT_TRUE(reporter.taken().empty());
}

TEST_F(SettingsLoader, AsynchronousLoadsBuildTheSameChain) {
    start();
    SP<settings> top;
    loader->load_settings_async(prefs.c_str(), new loaded_settings(&top));
    ASSERT_TRUE(loop.run_until([&] { return bool(top); }));
    EXPECT_EQ(number(top, "font_size"), 12);
    EXPECT_EQ(number(top, "tab_size"), 2);
    EXPECT_EQ(number(top, "theme"), 0);  // a string reads as 0 through as_int
    EXPECT_EQ(top->get("theme")->as_string(), "light");
    EXPECT_EQ(loader->load_settings(prefs.c_str()).get(), top.get());
}

TEST_F(SettingsLoader, TheUserLayerIsWrittenBackAndReloaded) {
    start();
    SP<settings> top = loader->load_settings(prefs.c_str());
    int notified = 0;
    // The callback refers to a local counter, so the observer, registered under this, is removed
    // before the test returns.
    top->add_observer(this, [&] { ++notified; });
    top->set("word_wrap", value(true));
    top->set("b_key", value("x"));
    ASSERT_TRUE(loader->flush_mutable_settings(prefs.c_str()));
    // Just the user's own keys are written, sorted: b_key comes first although it was set last,
    // and nothing from Default or Tools leaks in.
    EXPECT_EQ(support::temp_dir::read(folders() + "/User/" + prefs),
              "{\n\t\"b_key\": \"x\",\n\t\"font_size\": 12,\n\t\"word_wrap\": true\n}\n");
    // The watch brings the written file back in as a reload of the same layer.
    ASSERT_TRUE(loop.run_until([&] { return notified > 0; }));
    // The reload changes the layer in place; pointers and observers taken before it stay good.
    EXPECT_EQ(loader->load_settings(prefs.c_str()).get(), top.get());
    EXPECT_EQ(top->get("b_key")->as_string(), "x");
    top->remove_observers(this);
}

TEST_F(SettingsLoader, AUserFileMadeLaterFillsTheEmptyTopLayer) {
    fs::remove(folders() + "/User/" + prefs);
    start();
    SP<settings> top = loader->load_settings(prefs.c_str());
    EXPECT_EQ(number(top, "font_size"), 11);
    // The top is a separate empty layer although font_size reads as 11 from Tools. Were Tools
    // itself on top, user changes would land in the wrong package.
    EXPECT_TRUE(top->own_values().as_object().empty());
    int notified = 0;
    top->add_observer(this, [&] { ++notified; });
    file(folders() + "/User/" + prefs, R"({"font_size": 20})");
    // The value is awaited too, as a notification alone does not show that the new content has
    // been read.
    ASSERT_TRUE(loop.run_until([&] { return notified > 0 && number(top, "font_size") == 20; }));
    top->remove_observers(this);
}

TEST_F(SettingsLoader, NoPackageWithTheFileGivesOneEmptyLayer) {
    start();
    // Even a name found in no package gives a usable top layer, and flushing it creates a file
    // with an empty object.
    SP<settings> top = loader->load_settings("Minimap.quillet-settings");
    EXPECT_EQ(top->get("font_size"), nullptr);
    ASSERT_TRUE(loader->flush_mutable_settings("Minimap.quillet-settings"));
    EXPECT_EQ(support::temp_dir::read(folders() + "/User/Minimap.quillet-settings"), "{\n}\n");
}

// A fresh development tree has no User package until something is saved there.
TEST_F(SettingsLoader, WritingMakesTheUserPackageWhenItIsMissing) {
    // SetUp has already made User, so the whole folder goes before mounting. The old font_size
    // goes with it, which is why the flushed file holds one key.
    fs::remove_all(folders() + "/User");
    start();
    SP<settings> top = loader->load_settings(prefs.c_str());
    top->set("word_wrap", value(true));
    ASSERT_TRUE(loader->flush_mutable_settings(prefs.c_str()));
    EXPECT_EQ(support::temp_dir::read(folders() + "/User/" + prefs), "{\n\t\"word_wrap\": true\n}\n");
}

TEST_F(SettingsLoader, DeletingAPackageFileEmptiesItsLayer) {
    start();
    SP<settings> top = loader->load_settings(prefs.c_str());
    // Both Tools files have to go for tab_size to reach Default's 4: the variant alone would still
    // give 2, the main file alone 8.
    fs::remove(folders() + "/Tools/" + prefs);
    fs::remove(folders() + "/Tools/Preferences (Linux).quillet-settings");
    ASSERT_TRUE(loop.run_until([&] { return number(top, "tab_size") == 4; }));
    EXPECT_EQ(number(top, "font_size"), 12);
}

TEST_F(SettingsLoader, AFileThatDoesNotParseGivesAnEmptyLayerAndAnError) {
    file(folders() + "/Tools/" + prefs, "{\n  \"font_size\": ,\n}");
    start();
    SP<settings> top = loader->load_settings(prefs.c_str());
    // The variant in Tools is a layer of its own and still counts when the main file beside it
    // fails to parse.
    EXPECT_EQ(number(top, "tab_size"), 2);
    EXPECT_EQ(number(top, "font_size"), 12);
    std::vector<std::string> errors = reporter.taken();
    ASSERT_EQ(errors.size(), 1u);
    // With a start position of 0, rfind can match only at the beginning, so this tests for a
    // prefix.
    EXPECT_EQ(errors[0].rfind("Error trying to parse settings: ", 0), 0u) << errors[0];
    // The stray comma is on the second line of the text, hence the 2 after the path.
    EXPECT_NE(errors[0].find("Packages/Tools/" + prefs + ":2:"), std::string::npos) << errors[0];
}

TEST_F(SettingsLoader, AUserFileThatDoesNotParseIsNeverOverwritten) {
    const std::string broken = "{\n  // half-edited\n  \"font_size\": 14,,\n}";
    file(folders() + "/User/" + prefs, broken);
    start();
    SP<settings> top = loader->load_settings(prefs.c_str());
    top->set("word_wrap", value(true));
    recording_listener log;
    // Added after the load and removed right after the flush, so the first line recorded is the
    // refused write. The listener is a local registered by address and must be removed before it
    // goes out of scope.
    add_log_listener(&log);
    EXPECT_FALSE(loader->flush_mutable_settings(prefs.c_str()));
    remove_log_listener(&log);
    EXPECT_EQ(support::temp_dir::read(folders() + "/User/" + prefs), broken);
    EXPECT_EQ(reporter.taken().size(), 2u);  // when it was read, and when it was kept
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0].text, "Unable to write settings file: Packages/User/" + prefs);

    // Once the user mends it, writing works again.
    file(folders() + "/User/" + prefs, R"({"font_size": 14})");
    ASSERT_TRUE(loop.run_until([&] { return number(top, "font_size") == 14; }));
    top->set("word_wrap", value(true));
    EXPECT_TRUE(loader->flush_mutable_settings(prefs.c_str()));
}

// A user file over the read limit gives an empty layer, like an empty one, but is not written
// over with the few keys set since: until it reads again, flushing fails and the file stays.
TEST_F(SettingsLoader, AUserFileThatCannotBeReadIsNeverOverwritten) {
    const std::string user = folders() + "/User/" + prefs;
    std::string big = R"({"font_size": 14, "padding": ")";
    // 17 << 20 is 17,825,792 characters inside otherwise valid JSON, so size is the one reason for
    // the refusal.
    big.append(17u << 20, 'x');
    big += "\"}";
    file(user, big);
    start();
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "asynchronous" : "synchronous");
        recording_listener log;
        add_log_listener(&log);
        // A new loader for each round: the old one would hand back the chain it has already built
        // and read nothing. The listener is in place before that, because the read failure is
        // logged during the load.
        loader = std::make_unique<settings_loader>(main.get(), &reporter);
        SP<settings> top;
        if (async) {
            loader->load_settings_async(prefs.c_str(), new loaded_settings(&top));
            ASSERT_TRUE(loop.run_until([&] { return top != nullptr; }));
        } else {
            top = loader->load_settings(prefs.c_str());
        }
        EXPECT_EQ(number(top, "font_size"), 11);  // the user layer is empty
        top->set("word_wrap", value(true));
        EXPECT_FALSE(loader->flush_mutable_settings(prefs.c_str()));
        remove_log_listener(&log);
        // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of 17 MB.
        EXPECT_TRUE(support::temp_dir::read(user) == big);
        std::vector<std::string> lines;
        for (const auto& line : log.lines) lines.push_back(line.text);
        // The read failure may stand anywhere among the lines, while the refused write has to be
        // the last one.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Unable to read settings file: Packages/User/" + prefs),
                  lines.end());
        EXPECT_EQ(lines.back(), "Unable to write settings file: Packages/User/" + prefs);
    }

    // Once it reads again, writing works again.
    SP<settings> top = loader->load_settings(prefs.c_str());
    // The loader is still the one from the asynchronous round, so this change has to reach a chain
    // whose user layer was left empty by a failed read.
    file(user, R"({"font_size": 14})");
    ASSERT_TRUE(loop.run_until([&] { return number(top, "font_size") == 14; }));
    top->set("word_wrap", value(true));
    EXPECT_TRUE(loader->flush_mutable_settings(prefs.c_str()));
    EXPECT_NE(support::temp_dir::read(user).find("word_wrap"), std::string::npos);
}

TEST_F(SettingsLoader, OnlySingleSettingsFileNamesAreWritten) {
    start();
    // The names step out of the folder, go into a subfolder, have another extension, have nothing
    // before the extension, or are empty.
    for (const char* name : {"../Default/Preferences.quillet-settings", "sub/Preferences.quillet-settings",
                             "Preferences.json", ".quillet-settings", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(loader->flush_mutable_settings(name));
    }
    // Followed from User, the first name would lead to this file, so its text must be unchanged.
    EXPECT_EQ(support::temp_dir::read(folders() + "/Default/" + prefs),
              R"({"font_size": 10, "tab_size": 4, "theme": "light", "only_default": 1})");
    EXPECT_FALSE(fs::exists(folders() + "/User/Preferences.json"));
}

}  // namespace
