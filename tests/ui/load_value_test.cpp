/*
 * Tests how JSON values from several packages become one value, from the pure functions up to the
 * whole load. The merge and combine tests feed parsed literals straight in, while the LoadValue
 * tests write package files, mount them and start a load whose callback records the outcome.
 * Results are compared as parsed values, so the layout of the expected JSON text does not matter.
 */
#include "ui/load_value.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/json.h"
#include "core/log.h"
#include "package_fixture.h"
#include "support/recording_listener.h"
#include "support/test_data.h"

namespace fs = std::filesystem;

namespace {

// A parse failure is reported together with the text but does not end the test, so the caller
// still gets a value back.
value json(const std::string& text) {
    value v;
    EXPECT_TRUE(parse_json(text, v)) << text;
    return v;
}

// The merge scans the destination forwards only. With a, b as destination and b, a as source, b
// matches the second entry and the scan moves past it, so the source's a finds no partner any more
// and is appended, giving a, b, a. An entry without an id goes in at the scan position, ahead of
// entries not yet matched.
TEST(MergeById, FollowsTheEntriesIds) {
    struct merge_case {
        const char* what;
        const char* destination;
        const char* source;
        const char* expected;
    } cases[] = {
        {"members replace, children merge", R"([{"id":"file","caption":"File","children":[{"caption":"plain"}]}])",
         R"([{"id":"file","caption":"Datei","children":[{"id":"x"}]}])",
         R"([{"id":"file","caption":"Datei","children":[{"caption":"plain"},{"id":"x"}]}])"},
        {"ids out of order are appended", R"([{"id":"a"},{"id":"b"}])", R"([{"id":"b","n":1},{"id":"a","n":2}])",
         R"([{"id":"a"},{"id":"b","n":1},{"id":"a","n":2}])"},
        {"an entry without id lands before the scan position", R"([{"id":"a"},{"id":"b"}])",
         R"([{"caption":"new"},{"id":"a","n":1}])", R"([{"caption":"new"},{"id":"a","n":1},{"id":"b"}])"},
        {"into an empty array", R"([])", R"([{"id":"a"},3])", R"([{"id":"a"},3])"},
        {"into null", "null", R"([{"id":"a"}])", R"([{"id":"a"}])"},
        {"missing or null children are created", R"([{"id":"a"},{"id":"b","children":null}])",
         R"([{"id":"a","children":[{"id":"c"}]},{"id":"b","children":[{"id":"d"}]}])",
         R"([{"id":"a","children":[{"id":"c"}]},{"id":"b","children":[{"id":"d"}]}])"},
        {"ids that are not strings count as none", R"([{"id":1}])", R"([{"id":1,"n":2}])",
         R"([{"id":1},{"id":1,"n":2}])"},
        {"a source that is not an array", R"([{"id":"a"}])", R"({"id":"a"})", R"([{"id":"a"}])"},
    };
    for (const merge_case& c : cases) {
        SCOPED_TRACE(c.what);
        value destination = json(c.destination);
        // The merge changes its first argument in place, so each case parses a destination of its
        // own.
        merge_by_id(destination, json(c.source));
        EXPECT_EQ(destination, json(c.expected));
    }
}

TEST(CombineValues, OneValueStaysAsItIsAndSeveralCombineTheirArrays) {
    value out;
    // The same out serves all the calls, so each must replace what the former left: the object
    // here is gone after the call with no values.
    combine_values({json(R"({"a":1})")}, true, out);
    EXPECT_EQ(out, json(R"({"a":1})"));
    combine_values({}, false, out);
    EXPECT_EQ(out, json("[]"));
    combine_values({json("[1,2]"), json("[2,1]")}, false, out);
    EXPECT_EQ(out, json("[1,2,2,1]"));

    recording_listener log;
    add_log_listener(&log);
    // The null and the object are each skipped with a log line of their own, and the arrays on
    // either side are still joined to [1,2].
    combine_values({json("[1]"), value(), json(R"({"a":1})"), json("[2]")}, false, out);
    remove_log_listener(&log);
    EXPECT_EQ(out, json("[1,2]"));
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"top level value must be an array", "top level value must be an array"}));
    EXPECT_EQ(log.lines[0].function, "combine_values");
}

// The called flag tells a load that has not finished from one that finished with an empty result.
struct loaded_value {
    bool called = false;
    std::string name;
    value combined;
    std::vector<load_error> errors;
};

struct recording_value_callback : load_value_callback {
    explicit recording_value_callback(loaded_value* r) : r(r) {}
    void value_loaded(substring name, value& combined, const std::vector<load_error>& errors) override {
        r->called = true;
        r->name = name.str();
        // The callback gets the combined value by mutable reference and moves it out, whereas the
        // errors are const and have to be copied.
        r->combined = std::move(combined);
        r->errors = errors;
    }
    loaded_value* r;
};

class LoadValue : public packages {
protected:
    loaded_value load(const std::string& name, int32_t mode) {
        loaded_value r;
        start_load_value(name, mode, main.get(), new recording_value_callback(&r));
        // The callback writes into the local r through a pointer, so the loop must run until it
        // has been called before r is returned.
        EXPECT_TRUE(loop.run_until([&] { return r.called; }));
        return r;
    }
};

TEST_F(LoadValue, MenusFromEveryPackageMergeIntoTheGoldenMenu) {
    const std::string data = support::test_data_dir() + "/resources/menus";
    for (const char* package : {"Default", "Tools", "User"})
        file(folders() + "/" + package + "/Main.quillet-menu",
             support::temp_dir::read(data + "/" + package + "/Main.quillet-menu"));
    mount();
    loaded_value r = load("Main.quillet-menu", load_value_merge_by_id);
    EXPECT_EQ(r.name, "Main.quillet-menu");
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.combined, json(support::temp_dir::read(data + "/expected.json")));
}

TEST_F(LoadValue, KeyBindingsConcatenateInPackageOrderWithTheirPlatformVariants) {
    archive(
        shipped(), "Default",
        {{"Default.quillet-keymap", R"([{"keys":["a"]}])"}, {"Default (Linux).quillet-keymap", R"([{"keys":["b"]}])"}});
    file(folders() + "/User/Default.quillet-keymap", R"([{"keys":["a"]}])");
    // Only the variant for the running platform may contribute, so this binding must not show up.
    // The expected order is Default's plain file, Default's Linux file, then User's, and the
    // repeated "a" binding is kept.
    file(folders() + "/Other/Default (Windows).quillet-keymap", R"([{"keys":["never"]}])");
    mount();
    loaded_value r = load("Default.quillet-keymap", load_value_concatenate);
    EXPECT_EQ(r.combined, json(R"([{"keys":["a"]},{"keys":["b"]},{"keys":["a"]}])"));
}

TEST_F(LoadValue, AFileThatDoesNotParseIsLeftOutWithAnError) {
    file(folders() + "/Default/Default.quillet-mousemap", R"([{"button":1}])");
    file(folders() + "/Broken/Default.quillet-mousemap", "[{\n  \"button\": }]");
    file(folders() + "/User/Default.quillet-mousemap", R"([{"button":3}])");
    mount();
    recording_listener log;
    add_log_listener(&log);
    loaded_value r = load("Default.quillet-mousemap", load_value_concatenate);
    remove_log_listener(&log);
    EXPECT_EQ(r.combined, json(R"([{"button":1},{"button":3}])"));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].action, "parse file");
    ASSERT_EQ(r.errors[0].locations.size(), 1u);
    EXPECT_EQ(r.errors[0].locations[0].file, "Packages/Broken/Default.quillet-mousemap");
    // Lines count from zero: the stray brace is on the second line of the text, hence 1.
    EXPECT_EQ(r.errors[0].locations[0].line, 1);
    std::vector<std::string> lines = log.texts();
    // The broken file still takes part in combining as a value that is not an array, which
    // accounts for exactly one such message.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "top level value must be an array"), 1);
}

TEST_F(LoadValue, OneCopyIsTakenAsItIsAndNoCopyGivesAnEmptyArrayAtOnce) {
    file(folders() + "/Default/Theme.quillet-theme", R"({"rules":[]})");
    mount();
    // A single file skips the array requirement, so an object comes through even in concatenate
    // mode.
    EXPECT_EQ(load("Theme.quillet-theme", load_value_concatenate).combined, json(R"({"rules":[]})"));

    loaded_value none;
    // The loop is not run here: with nothing to read, the callback has to come from within the
    // call itself.
    start_load_value("Missing.quillet-menu", load_value_merge_by_id, main.get(), new recording_value_callback(&none));
    EXPECT_TRUE(none.called);
    EXPECT_EQ(none.combined, json("[]"));
}

}  // namespace
