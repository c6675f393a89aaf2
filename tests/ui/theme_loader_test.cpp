// Theme files: merged from the packages after the built-in rules, rules switched by settings,
// animated and keyframed values, textures loaded through res://, the merging of rules of one
// selector, and the errors that skip a part of the file and keep the rest.
#include "ui/theme_loader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/io/url_registry.h"
#include "core/json.h"
#include "package_fixture.h"
#include "px/render_context.h"
#include "px/texture.h"
#include "support/png_file.h"
#include "support/recording_listener.h"
#include "ui/resource_protocol.h"
#include "ui/themed_control.h"

namespace {

// A parse failure is recorded with its text but doesn't stop the test, so the caller goes on with
// whatever v holds.
value json(const std::string& text) {
    value v;
    EXPECT_TRUE(parse_json(text, v)) << text;
    return v;
}

// Goes by the class name alone and gives the first match, so for "themed_control" it finds the
// plain rule and not the later one with the hover attribute. The pointer leads into t.rules and is
// good only while the theme lives and that vector is unchanged.
const theme_rule* find_rule(const theme& t, const std::string& cls) {
    for (const theme_rule& r : t.rules)
        if (r.selector.class_name == cls) return &r;
    return nullptr;
}

// Searches only the plain values. A property given as a target or as keyframes yields null here,
// even though the rule does set it.
const value* plain(const theme_rule& r, const std::string& property) {
    for (const auto& v : r.values)
        if (v.property == property) return &v.v;
    return nullptr;
}

// The messages of the "Errors parsing theme:" lines.
std::vector<std::string> parse_errors(const recording_listener& log) {
    std::vector<std::string> out;
    for (const std::string& text : log.texts()) {
        // rfind with position 0 can match only at the start of the text, which makes this a prefix
        // test.
        if (text.rfind("Errors parsing theme:", 0) != 0) continue;
        size_t at = text.find('\n');
        while (at != std::string::npos) {
            const size_t next = text.find('\n', at + 1);
            // One entry can carry several messages, each on its own line after the heading.
            // "Errors parsing theme:\nA\nB" has newlines at 21 and 23: the first pass takes one
            // character from 22, "A", and the second finds no further newline and takes the rest,
            // "B".
            out.push_back(text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
            at = next;
        }
    }
    return out;
}

class theme_parsing : public ::testing::Test {
protected:
    // The listener is registered by address, so TearDown has to remove it while the fixture and
    // its log member still exist.
    void SetUp() override { add_log_listener(&log); }
    void TearDown() override { remove_log_listener(&log); }

    // Parses the text alone (no built-in rules), with the settings object.
    SP<theme> parse(const std::string& text, const std::string& settings_json = "{}") {
        SP<theme> t(new theme);
        SP<::settings> s(new ::settings(json(settings_json)));
        // load_from_value is called here without load(), so the count of outstanding work is set
        // by hand. The 1 stands for the parse itself and is gone again once the text is read,
        // which leaves 0 when no texture was asked for.
        t->pending = 1;
        theme::load_from_value(t.get(), json(text), s.get());
        return t;
    }

    recording_listener log;
};

// A condition holds only for a setting that is the boolean true, and "!" turns the result round. A
// missing setting or the string "yes" counts as false, so "!text" keeps its rule. What is recorded
// is the setting's value, not the outcome: "!on" drops the rule and still records true.
TEST_F(theme_parsing, settings_switch_rules_on_and_off_and_are_recorded) {
    const std::string settings = R"({"on": true, "off": false, "text": "yes"})";
    struct settings_case {
        const char* condition;
        bool kept;
        bool recorded;
    } cases[] = {
        {"!on", false, true}, {"!off", true, false}, {"!missing", true, false}, {"!text", true, false},
        {"on", true, true},   {"off", false, false}, {"missing", false, false}, {"text", false, false},
    };
    for (const settings_case& c : cases) {
        SCOPED_TRACE(c.condition);
        SP<theme> t =
            parse(std::string(R"([{"class": "x", "settings": [")") + c.condition + R"("], "a": 1}])", settings);
        EXPECT_EQ(t->rules.size(), c.kept ? 1u : 0u);
        // Settings are recorded under the bare name, so the "!" is stepped over before the lookup.
        const std::string name = c.condition[0] == '!' ? c.condition + 1 : c.condition;
        // The presence check has to come first, because operator[] on the next line would insert a
        // false entry for a missing name and so agree with the cases that expect false.
        ASSERT_EQ(t->settings_used.count(name), 1u);
        EXPECT_EQ(t->settings_used[name], c.recorded);
    }
    EXPECT_TRUE(parse_errors(log).empty());
}

// The shape of the JSON value decides the list it lands in: an object with "target" and "speed"
// goes to targets, one with "keyframes" to keyframed, and the rest to values. Only a non-empty
// string under a ".texture" name starts a load, so neither "" nor 5 does.
TEST_F(theme_parsing, values_come_plain_animated_or_keyframed) {
    SP<theme> t = parse(R"([{
        "class": "x", "id": "ignored",
        "a": [1, 2],
        "b": {"target": 0.5, "speed": 2, "interpolation": "smoothstep"},
        "c": {"target": 1.0, "speed": 4.5, "interpolation": "linear"},
        "d": {"keyframes": [0.0, 1.0], "frame_time": 2},
        "e": {"keyframes": [3], "loop": false},
        "f": {"keyframes": [3], "loop": "no"},
        "g.texture": "",
        "h.texture": 5
    }])");
    ASSERT_EQ(t->rules.size(), 1u);
    const theme_rule& r = t->rules[0];
    EXPECT_EQ(*plain(r, "a"), json("[1, 2]"));
    EXPECT_EQ(*plain(r, "g.texture"), value(0));  // an empty path loads nothing
    EXPECT_EQ(*plain(r, "h.texture"), value(5));
    EXPECT_TRUE(t->textures.empty());
    // The 1 set by parse() has been taken off and no texture has added to it.
    EXPECT_EQ(t->pending, 0);

    ASSERT_EQ(r.targets.size(), 2u);
    EXPECT_EQ(r.targets[0].property, "b");
    EXPECT_EQ(r.targets[0].target, value(0.5));
    EXPECT_EQ(r.targets[0].speed, 2.0f);
    EXPECT_TRUE(r.targets[0].smoothstep);
    EXPECT_EQ(r.targets[1].speed, 4.5f);
    EXPECT_FALSE(r.targets[1].smoothstep);

    ASSERT_EQ(r.keyframed.size(), 3u);
    EXPECT_EQ(r.keyframed[0].frame_time, 2.0);
    EXPECT_TRUE(r.keyframed[0].loop);
    EXPECT_EQ(r.keyframed[0].keyframes.size(), 2u);
    // "e" names no frame_time, so it gets the default of a thirtieth of a second. "d" above shows
    // the other default: without a "loop" entry the keyframes loop.
    EXPECT_EQ(r.keyframed[1].frame_time, 1.0 / 30.0);
    EXPECT_FALSE(r.keyframed[1].loop);
    EXPECT_TRUE(r.keyframed[2].loop);  // not a boolean: the default
}

// A rule is lost only when its element is no map or has no class name. A bad attribute, setting,
// parent or property is dropped alone and its rule stays, as the counts in the last column show. A
// top level that is no array leaves nothing to read.
TEST_F(theme_parsing, faults_are_reported_and_skip_only_their_part) {
    struct fault_case {
        const char* what;
        const char* text;
        std::vector<std::string> errors;
        size_t rules;
    } cases[] = {
        {"not an array", R"({"class": "x"})", {"top level value must be an array"}, 0},
        {"an element that is no map", R"([1, {"class": "x"}])", {"Values within the array must be maps"}, 1},
        {"no class",
         R"([{"a": 1}, {"class": 3}])",
         {"Rule is missing a class name", "Rule is missing a class name"},
         0},
        {"attributes",
         R"([{"class": "x", "attributes": ["hover", "Hover", 1]}, {"class": "y", "attributes": "hover"}])",
         {"Unknown attribute value", "Attribute values must be strings", "Attributes must be an array"},
         2},
        {"settings",
         R"([{"class": "x", "settings": "on"}, {"class": "y", "settings": [1]}])",
         {"settings must be an array", "settings must be strings"},
         2},
        {"parents",
         R"([{"class": "x", "parents": {"class": "p"}}, {"class": "y", "parents": [2, {"class": "p"}]}])",
         {"parents must be an array", "selector must be a map"},
         2},
        {"keyframes",
         R"([{"class": "x", "layer0.texture": {"keyframes": []}, "b": {"keyframes": 1},
                          "c": {"keyframes": ["t.png"], "frame_time": 0}, "d": {"keyframes": [1], "frame_time": -1}}])",
         // in the object's key order
         {"Keyframes are required", "frame_time must be greater than 0", "frame_time must be greater than 0",
          "Keyframes are required"},
         1},
        {"animated",
         R"([{"class": "x", "a": {"target": 1.0}, "b": {"speed": 1}}])",
         {"Animated properties must have both target and speed specified",
          "Animated properties must have both target and speed specified"},
         1},
    };
    for (const fault_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The listener gathers for the whole test, so without this a case would be compared with
        // the messages of the earlier ones as well.
        log.lines.clear();
        SP<theme> t = parse(c.text);
        EXPECT_EQ(parse_errors(log), c.errors);
        EXPECT_EQ(t->rules.size(), c.rules);
        for (const theme_rule& r : t->rules) {
            // Each property in these cases is faulty, so a surviving rule must be empty: a
            // half-read target or keyframe list may not stay behind.
            EXPECT_TRUE(r.values.empty() && r.targets.empty() && r.keyframed.empty());
        }
        EXPECT_TRUE(t->textures.empty());  // the faulty keyframes loaded nothing
    }
    SP<theme> t = parse(R"([{"class": "x", "attributes": ["hover", "Hover", "selected"],
                             "parents": [{"class": "p", "attributes": ["dark"]}, {"class": "q"}]}])");
    ASSERT_EQ(t->rules.size(), 1u);
    // "Hover" differs from "hover" in case and is unknown. The flags on both sides of it are still
    // taken.
    EXPECT_EQ(t->rules[0].selector.attributes, attribute_hover | attribute_selected);
    ASSERT_EQ(t->rules[0].parents.size(), 2u);
    EXPECT_EQ(t->rules[0].parents[0].class_name, "p");
    EXPECT_EQ(t->rules[0].parents[0].attributes, attribute_dark);
}

// Two rules share a selector when class, attributes and parents all agree. The last rule then
// turns P in the third from 8 into 9, while the hover rule keeps its 7. Only properties the
// earlier rule already has are updated, so R is not added to the first rule.
TEST_F(theme_parsing, a_later_rule_of_the_same_selector_updates_the_earlier_ones_values) {
    SP<theme> t = parse(R"([
        {"class": "x", "P": 1, "Q": 1, "S": {"target": 1, "speed": 1}, "K": {"keyframes": [1]}},
        {"class": "x", "attributes": ["hover"], "P": 7},
        {"class": "x", "parents": [{"class": "p"}], "P": 8},
        {"class": "x", "P": 2, "R": 3, "S": {"target": 5, "speed": 2}, "K": {"keyframes": [9]}},
        {"class": "x", "parents": [{"class": "p"}], "P": 9}
    ])");
    // Merging copies values back but removes no rule, so all five remain in file order.
    ASSERT_EQ(t->rules.size(), 5u);
    const theme_rule& first = t->rules[0];
    EXPECT_EQ(*plain(first, "P"), value(2));
    EXPECT_EQ(*plain(first, "Q"), value(1));
    EXPECT_EQ(plain(first, "R"), nullptr);
    EXPECT_EQ(first.targets[0].target, value(5));
    EXPECT_EQ(first.targets[0].speed, 2.0f);
    EXPECT_EQ(first.keyframed[0].keyframes[0], value(1));  // keyframes are not merged
    EXPECT_EQ(*plain(t->rules[1], "P"), value(7));         // other attributes
    EXPECT_EQ(*plain(t->rules[2], "P"), value(9));         // same parents
    EXPECT_EQ(*plain(t->rules[3], "R"), value(3));         // the later rule is kept
}

// Whole loads: every package's theme file through the resource loader, the textures through
// res://, and the completion once everything has arrived.
class theme_loading : public packages {
protected:
    // Two packages carry a Default.quillet-theme with a rule for the same plain selector, to show
    // merging across files. Broken.quillet-theme has a name of its own, so only the test that asks
    // for it reads it.
    void SetUp() override {
        packages::SetUp();
        const std::string red = support::png_of(2, 2, [](int32_t, int32_t) { return 0xFFFF0000u; });
        file(folders() + "/Theme - Default/Default.quillet-theme", R"([
            // comments and trailing commas are fine
            {"class": "themed_control", "layer0.texture": "Theme - Default/red.png", "layer0.opacity": 1.0,
             "content_margin": [1, 2],},
            {"class": "themed_control", "attributes": ["hover"], "layer0.opacity": {"target": 0.5, "speed": 4}},
            {"class": "spinner", "layer0.texture": {"keyframes": ["Theme - Default/red.png", "Theme - Default/blue.png"],
                                                    "frame_time": 0.1}},
            {"class": "tab", "settings": ["!plain_tabs"], "blur": true},
        ])");
        file(folders() + "/Theme - Default/red.png", red);
        file(folders() + "/Theme - Default/blue.png",
             support::png_of(2, 2, [](int32_t, int32_t) { return 0xFF0000FFu; }));
        file(folders() + "/User/Default.quillet-theme", R"([
            {"class": "themed_control", "content_margin": [3, 4]},
        ])");
        file(folders() + "/Solo/Broken.quillet-theme", R"({"class": "x"})");
        mount();
        url_registry::register_protocol(new resource_protocol(main.get()));
        add_log_listener(&log);
    }
    // The protocol was built on main.get(), so it is taken out of the registry before
    // packages::TearDown runs.
    void TearDown() override {
        remove_log_listener(&log);
        url_registry::clear();
        packages::TearDown();
    }

    // The completion is a plain function with a data pointer, hence the static method and the cast
    // back to the fixture. It notes the pending count at the moment of the call, since a look at
    // the theme afterwards couldn't tell whether the call came too early.
    static void completed(void* data, theme* t) {
        auto* self = static_cast<theme_loading*>(data);
        ++self->completions;
        self->pending_at_completion = t->pending;
    }

    // Runs the loop until the completion has been counted. The counter isn't set back, so a second
    // call in one test would find it at 1 already and not wait for its own theme.
    SP<theme> load(const std::string& settings_json) {
        SP<theme> t(new theme);
        t->load("Default.quillet-theme", main.get(), SP<::settings>(new ::settings(json(settings_json))), completed,
                this);
        EXPECT_TRUE(loop.run_until([&] { return completions == 1; }));
        return t;
    }

    int32_t completions = 0;
    // Starts at -1 so that a completion that did not run can't pass for one that saw 0 pending.
    int32_t pending_at_completion = -1;
    recording_listener log;
};

TEST_F(theme_loading, the_packages_files_follow_the_built_in_rules_and_complete_once) {
    SP<theme> t = load(R"({"plain_tabs": false})");
    EXPECT_EQ(pending_at_completion, 0);
    // Runs what is still queued, so that a second completion would show in the count below.
    EXPECT_TRUE(loop.drain());
    EXPECT_EQ(completions, 1);

    // Twelve built-in rules, then the files' in package order.
    ASSERT_EQ(t->rules.size(), 12u + 5u);
    EXPECT_EQ(t->rules[0].selector.class_name, "progress_bar_control");
    EXPECT_EQ(t->rules[11].selector.class_name, "show_tabs_dropdown_button");
    const theme_rule* loading = find_rule(*t, "icon_folder_loading");
    ASSERT_NE(loading, nullptr);
    ASSERT_EQ(loading->keyframed.size(), 1u);
    EXPECT_EQ(loading->keyframed[0].keyframes.size(), 8u);
    EXPECT_EQ(loading->keyframed[0].frame_time, 0.075);
    EXPECT_EQ(*plain(*find_rule(*t, "progress_gauge_control"), "content_margin"), json("[0, 6]"));

    // The later package's rule of the same selector updated the earlier one.
    const theme_rule& themed = t->rules[12];
    EXPECT_EQ(*plain(themed, "content_margin"), json("[3, 4]"));
    // Only "blur" counts as a value; "class" and "settings" are not stored as properties.
    EXPECT_EQ(find_rule(*t, "tab")->values.size(), 1u);
    EXPECT_EQ(t->settings_used, (std::map<std::string, bool>{{"plain_tabs", false}}));

    // The theme keeps a reference to each texture it loaded; the same path is one texture.
    const value* red = plain(themed, "layer0.texture");
    ASSERT_NE(red, nullptr);
    const theme_rule* spinner = find_rule(*t, "spinner");
    EXPECT_EQ(spinner->keyframed[0].keyframes[0], *red);
    EXPECT_NE(spinner->keyframed[0].keyframes[1], *red);
    EXPECT_EQ(px_texture_size(int32_t(red->as_int())), (ipoint{2, 2}));
    // One per load: the built-in rules' 14 and the file's 3.
    EXPECT_EQ(t->textures.size(), 14u + 3u);

    // Applied to a control: the texture, margins scaled and the layer drawn.
    SP<themed_control> c(new themed_control);
    control::set_frame(c.get(), {0, 0, 4, 4});
    control::set_theme(c.get(), t);
    control::apply_theme(c.get(), false);
    EXPECT_EQ(c->content_margin(), (rect{3, 4, 3, 4}));
    EXPECT_EQ(c->layer(0).opacity(), 1.0f);
    std::vector<uint32_t> pixels(16, 0);
    {
        // The buffer starts at zero, so red can come only from paint. The inner block ends the
        // context before the pixels are read; index 5 is column 1 of row 1, with four pixels to a
        // row.
        cairo_render_context context(px_pixel_record{pixels.data(), 4, 4, 4}, {0, 0, 4, 4});
        c->paint(&context, {0, 0, 4, 4});
    }
    EXPECT_EQ(pixels[5], 0xFFFF0000u);
    control::set_theme(c.get(), nullptr);
    // Taking the theme away resets the layer, so the control no longer names a texture whose
    // reference belongs to the theme.
    EXPECT_EQ(c->layer(0).texture(), 0);
}

TEST_F(theme_loading, a_setting_drops_its_rule_and_the_textures_go_with_the_theme) {
    // The count is taken before the load and compared after the block has dropped the last
    // reference to the theme, so a texture reference left unreleased would show as a higher
    // number.
    const size_t before = px_texture_count();
    {
        SP<theme> t = load(R"({"plain_tabs": true})");
        EXPECT_EQ(find_rule(*t, "tab"), nullptr);
        EXPECT_EQ(t->settings_used, (std::map<std::string, bool>{{"plain_tabs", true}}));
        EXPECT_TRUE(loop.drain());
    }
    EXPECT_EQ(px_texture_count(), before);
}

TEST_F(theme_loading, a_top_level_that_is_no_array_gives_no_rules_at_all) {
    SP<theme> t(new theme);
    t->load("Broken.quillet-theme", main.get(), nullptr, completed, this);
    EXPECT_TRUE(loop.run_until([&] { return completions == 1; }));
    // Even the twelve built-in rules are absent, and the completion is still called, so a caller
    // waiting for it isn't left hanging.
    EXPECT_TRUE(t->rules.empty());
    EXPECT_EQ(parse_errors(log), std::vector<std::string>{"top level value must be an array"});
}

// Texture paths stay inside the packages: one that climbs out reads nothing.
TEST_F(theme_loading, a_texture_path_out_of_the_packages_gives_the_placeholder) {
    // The image is a readable 2 by 2 blue one, so both the size and the first pixel would give
    // away that it had been read.
    file(dir / "data/outside.png", support::png_of(2, 2, [](int32_t, int32_t) { return 0xFF0000FFu; }));
    SP<theme> t(new theme);
    t->completion = completed;
    t->completion_data = this;
    // As in parse(), the 1 stands for the parse. The texture adds its own, so the completion waits
    // for the placeholder too.
    t->pending = 1;
    theme::load_from_value(t.get(), json(R"([{"class": "x", "layer0.texture": "Theme - Default/../../outside.png"}])"),
                           nullptr);
    ASSERT_TRUE(loop.run_until([&] { return completions == 1; }));
    ASSERT_EQ(t->textures.size(), 1u);
    EXPECT_EQ(px_texture_size(t->textures[0]), (ipoint{16, 16}));
    EXPECT_NE(px_texture_pixels(t->textures[0], px_texture_1x).pixels[0], 0xFF0000FFu);
}

// A theme that goes while its textures still load is not called back.
TEST_F(theme_loading, a_theme_released_while_textures_load_is_not_touched) {
    int32_t calls = 0;
    const size_t before = px_texture_count();
    {
        SP<theme> t(new theme);
        t->completion = [](void* data, theme*) { ++*static_cast<int32_t*>(data); };
        t->completion_data = &calls;
        t->load_texture("Theme - Default/blue.png");
        // The read must still be outstanding here, or the block would end with nothing left to
        // call back.
        EXPECT_EQ(t->pending, 1);
    }
    // The reads end, free the texture and find no theme to tell.
    EXPECT_TRUE(loop.run_until([&] { return px_texture_count() == before; }));
    EXPECT_EQ(calls, 0);
}

}  // namespace
