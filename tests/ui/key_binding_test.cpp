#include "ui/key_binding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json.h"
#include "core/log.h"
#include "px/event.h"
#include "support/recording_listener.h"

namespace {

value json(const std::string& text) {
    value v;
    EXPECT_TRUE(parse_json(text, v)) << text;
    return v;
}

// Collects the log lines of one test.
class logged_test : public ::testing::Test {
protected:
    void SetUp() override { add_log_listener(&log); }
    void TearDown() override { remove_log_listener(&log); }
    recording_listener log;
};

using key_text_test = logged_test;

TEST_F(key_text_test, key_texts_follow_the_grammar) {
    constexpr int32_t ctrl = px_mod_ctrl, shift = px_mod_shift, alt = px_mod_alt, super = px_mod_super;
    struct text_case {
        const char* text;
        int32_t code, modifiers, character;
    } cases[] = {
        {"ctrl+shift+p", 'p', ctrl | shift, 0},
        {"Ctrl+P", 'P', ctrl, 0},  // modifier words ignore case, key names do not
        {"CONTROL+primary+x", 'x', ctrl, 0},
        {"alt+option+super+command+f1", px_key_f1, alt | super, 0},
        {"ctrl+f5", px_key_f1 + 4, ctrl, 0},
        {"ctrl++", '+', ctrl, 0},
        {"ctrl+", '+', ctrl, 0},  // a '+' at the end is the key
        {"+", 0, 0, '+'},
        {"plus", '+', 0, 0},
        {"a", 0, 0, 'a'},
        {"\xc3\xa9", 0, 0, 0xe9},  // one character of two bytes
        {"shift+a", 'a', shift, 0},
        {"x+a", 'a', 0, 0},  // "x+" is no modifier word
        {"keypad_plus", px_key_keypad_plus, 0, 0},
        {"shift+space", px_key_space, shift, 0},
        {"ctrl+keypad9", px_key_keypad0 + 9, ctrl, 0},
        {"ctrl+browser_home", px_key_browser_home, ctrl, 0},
        {"ctrl+comma", ',', ctrl, 0},
        {"ctrl+\xc3\xa9", 0xe9, ctrl, 0},
        {"<character>", 0, 0, key_chord_any_character},
        {"", 0, 0, 0},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.text);
        key_chord chord{1, 1, 1};
        ASSERT_TRUE(key_match_from_string(c.text, chord));
        EXPECT_EQ(chord.key_code, c.code);
        EXPECT_EQ(chord.modifiers, c.modifiers);
        EXPECT_EQ(chord.character, c.character);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(key_text_test, unknown_key_names_are_refused_and_logged) {
    struct bad_case {
        const char* text;
        const char* line;
    } cases[] = {
        {"ctrl+F5", "Unknown key F5"},  // names are looked up with their case
        {"ab", "Unknown key ab"},
        {"ctrl+shift+abc", "Unknown key abc"},
        {"ctrl+f21", "Unknown key f21"},
        {"ctrl+unknown", "Unknown key unknown"},
        {"alt+\xff", "Unknown key \xff"},  // not a whole UTF-8 character
        {"ctrl+", nullptr},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.text);
        log.lines.clear();
        key_chord chord;
        if (!c.line) {
            EXPECT_TRUE(key_match_from_string(c.text, chord));
            continue;
        }
        EXPECT_FALSE(key_match_from_string(c.text, chord));
        EXPECT_EQ(log.texts(), std::vector<std::string>{c.line});
    }
}

using binding_load_test = logged_test;

TEST_F(binding_load_test, binding_objects_load_their_keys_command_and_context) {
    arena storage(4096);
    key_binding b;
    ASSERT_TRUE(load_binding_from_value(json(R"({"keys": ["ctrl+k", "ctrl+b"], "command": "toggle_side_bar",
        "args": {"b": [1, 2], "a": "x y"},
        "context": [{"key": "selector", "operand": "source.c"},
                    {"key": "setting.x", "operator": "not_regex_contains", "operand": 3, "match_all": true}]})"),
                                        b, storage));
    ASSERT_EQ(b.key_count, 2);
    EXPECT_EQ(b.keys[1].key_code, 'b');
    EXPECT_STREQ(b.command, R"(toggle_side_bar {"a": "x y", "b": [1, 2]})");
    ASSERT_EQ(b.context.size(), 2u);
    EXPECT_EQ(b.context[0].key, substring("selector"));
    EXPECT_EQ(b.context[0].op, binding_context_entry::equal);
    EXPECT_EQ(b.context[0].operand, value("source.c"));
    EXPECT_FALSE(b.context[0].match_all);
    EXPECT_EQ(b.context[1].op, binding_context_entry::not_regex_contains);
    EXPECT_EQ(b.context[1].operand, value(3));
    EXPECT_TRUE(b.context[1].match_all);

    ASSERT_TRUE(
        load_binding_from_value(json(R"({"keys": ["a"], "command": "x", "context": [{"key": "k"}]})"), b, storage));
    EXPECT_STREQ(b.command, "x");
    EXPECT_EQ(b.context[0].operand, value(true));  // the default operand

    ASSERT_TRUE(load_binding_from_value(json(R"({"keys": ["a"], "command": "x", "args": null})"), b, storage));
    EXPECT_STREQ(b.command, "x null");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(binding_load_test, invalid_bindings_are_rejected) {
    std::string sixteen = R"(["a")", seventeen;
    for (int i = 1; i < 16; ++i) sixteen += R"(,"a")";
    seventeen = sixteen + R"(,"a"])";
    sixteen += "]";
    struct bad_case {
        const char* what;
        std::string text;
    } cases[] = {
        {"not an object", R"(["ctrl+a"])"},
        {"no keys", R"({"command": "x"})"},
        {"keys not an array", R"({"keys": "ctrl+a", "command": "x"})"},
        {"empty keys", R"({"keys": [], "command": "x"})"},
        {"seventeen keys", R"({"keys": )" + seventeen + R"(, "command": "x"})"},
        {"a key not a string", R"({"keys": [1], "command": "x"})"},
        {"an unknown key", R"({"keys": ["ctrl+nokey"], "command": "x"})"},
        {"no command", R"({"keys": ["a"]})"},
        {"empty command", R"({"keys": ["a"], "command": ""})"},
        {"command not a string", R"({"keys": ["a"], "command": 3})"},
        {"context entry not an object", R"({"keys": ["a"], "command": "x", "context": [1]})"},
        {"context key missing", R"({"keys": ["a"], "command": "x", "context": [{"operand": 1}]})"},
        {"context key not a string", R"({"keys": ["a"], "command": "x", "context": [{"key": 1}]})"},
        {"unknown operator", R"({"keys": ["a"], "command": "x", "context": [{"key": "k", "operator": "less"}]})"},
        {"operator not a string", R"({"keys": ["a"], "command": "x", "context": [{"key": "k", "operator": 1}]})"},
    };
    arena storage(4096);
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.what);
        key_binding b;
        EXPECT_FALSE(load_binding_from_value(json(c.text), b, storage));
    }
    key_binding b;
    EXPECT_TRUE(load_binding_from_value(json(R"({"keys": )" + sixteen + R"(, "command": "x"})"), b, storage));
    EXPECT_EQ(b.key_count, 16);
}

TEST_F(binding_load_test, loading_a_map_logs_and_skips_bad_elements) {
    binding_map map;
    load_binding_map_from_value(json(R"([
        {"keys": ["ctrl+a"], "command": "one"},
        {"keys": [], "command": "empty"},
        {"keys": ["ctrl+F5"], "command": "bad key"},
        {"keys": ["ctrl+b"], "command": "two", "context": {"key": "k"}},
        {"keys": ["ctrl+c"], "command": "three"}
    ])"),
                                map);
    ASSERT_EQ(map.bindings().size(), 3u);
    EXPECT_STREQ(map.bindings()[0].command, "one");
    EXPECT_STREQ(map.bindings()[1].command, "two");
    EXPECT_TRUE(map.bindings()[1].context.empty());  // an object is no context array
    EXPECT_STREQ(map.bindings()[2].command, "three");
    std::vector<std::string> lines = log.texts();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("Unable to parse binding ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("empty"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "Unknown key F5");
    EXPECT_EQ(lines[2].rfind("Unable to parse binding ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "context must be an array");

    log.lines.clear();
    load_binding_map_from_value(json(R"({"keys": ["ctrl+d"], "command": "x"})"), map);
    load_binding_map_from_value(json("null"), map);
    EXPECT_EQ(map.bindings().size(), 3u);
    EXPECT_TRUE(log.lines.empty());
}

std::vector<std::string> commands(const binding_map& map) {
    std::vector<std::string> out;
    for (const key_binding& b : map.bindings()) out.push_back(b.command);
    return out;
}

TEST(binding_map_test, an_identical_binding_replaces_the_earlier_one_at_the_end) {
    binding_map map;
    load_binding_map_from_value(json(R"([
        {"keys": ["ctrl+a"], "command": "first"},
        {"keys": ["ctrl+b"], "command": "other"},
        {"keys": ["ctrl+a"], "command": "in c", "context": [{"key": "selector", "operand": "c"}]},
        {"keys": ["ctrl+a"], "command": "in d", "context": [{"key": "selector", "operand": "d"}]},
        {"keys": ["ctrl+a"], "command": "in c, any", "context": [{"key": "selector", "operand": "c", "match_all": true}]},
        {"keys": ["ctrl+a", "ctrl+a"], "command": "twice"},
        {"keys": ["ctrl+a"], "command": "second"},
        {"keys": ["ctrl+a"], "command": "in c again", "context": [{"key": "selector", "operand": "c"}]}
    ])"),
                                map);
    EXPECT_EQ(commands(map), (std::vector<std::string>{"other", "in d", "in c, any", "twice", "second", "in c again"}));
}

TEST(binding_map_test, merge_keeps_precedence_and_owns_its_texts) {
    binding_map files, user, combined;
    load_binding_map_from_value(json(R"([
        {"keys": ["ctrl+a"], "command": "file a"},
        {"keys": ["ctrl+b"], "command": "file b", "context": [{"key": "k"}]}
    ])"),
                                files);
    load_binding_map_from_value(json(R"([
        {"keys": ["ctrl+a"], "command": "user a"},
        {"keys": ["ctrl+c"], "command": "user c"}
    ])"),
                                user);
    combined.merge(files);
    combined.merge(user);
    EXPECT_EQ(commands(combined), (std::vector<std::string>{"file b", "user a", "user c"}));
    // The merged map outlives what it was merged from.
    files.clear();
    user.clear();
    load_binding_map_from_value(json(R"([{"keys": ["ctrl+z"], "command": "something else entirely"}])"), files);
    EXPECT_EQ(commands(combined), (std::vector<std::string>{"file b", "user a", "user c"}));
    EXPECT_EQ(combined.bindings()[0].context[0].key, substring("k"));
    combined.clear();
    EXPECT_TRUE(combined.bindings().empty());
    EXPECT_EQ(combined.binding_for_command("user a"), nullptr);
}

TEST(binding_map_test, binding_for_command_prefers_the_last_binding_without_context) {
    binding_map map;
    load_binding_map_from_value(json(R"([
        {"keys": ["ctrl+1"], "command": "save"},
        {"keys": ["ctrl+s"], "command": "save"},
        {"keys": ["ctrl+2"], "command": "save", "context": [{"key": "k"}]},
        {"keys": ["ctrl+3"], "command": "find", "context": [{"key": "k"}]},
        {"keys": ["ctrl+4"], "command": "find", "context": [{"key": "j"}]},
        {"keys": ["ctrl+5"], "command": "goto", "args": {"line": 1}}
    ])"),
                                map);
    const key_binding* save = map.binding_for_command("save");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->keys[0].key_code, 's');
    EXPECT_EQ(map.binding_for_command("save"), save);  // from the cache
    const key_binding* find = map.binding_for_command("find");
    ASSERT_TRUE(find);
    EXPECT_EQ(find->keys[0].key_code, '4');
    EXPECT_TRUE(map.binding_for_command(R"(goto {"line": 1})"));
    EXPECT_EQ(map.binding_for_command(R"(goto {"line":1})"), nullptr);  // compared byte for byte
    EXPECT_EQ(map.binding_for_command("goto"), nullptr);
    EXPECT_EQ(map.binding_for_command("missing"), nullptr);

    // A change empties the cache: the new binding is found.
    load_binding_map_from_value(json(R"([{"keys": ["ctrl+9"], "command": "save"}])"), map);
    ASSERT_TRUE(map.binding_for_command("save"));
    EXPECT_EQ(map.binding_for_command("save")->keys[0].key_code, '9');
    load_binding_map_from_value(json(R"([{"keys": ["ctrl+8"], "command": "missing"}])"), map);
    EXPECT_TRUE(map.binding_for_command("missing"));
}

}  // namespace
