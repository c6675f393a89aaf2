// A plugin of the user's package run by the real program and its real plugin host: it asks the
// editor for its folders, selector scores, resources, the clipboard and the syntax tools, asks
// the user through the input panel with a popup beside the text, and then with an OK/Cancel
// question, and writes every answer to a file the test reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/substring.h"
#include "core/value.h"
#include "development_layout.h"
#include "program_fixture.h"
#include "program_run.h"
#include "support/temp_dir.h"
#include "x_server.h"

namespace program_tests {
namespace {

namespace fs = std::filesystem;

// %OUT% and %FILE% are filled in by the test.
constexpr const char* plugin_source = R"(import json
import os
import quillet_api as api

OUT = %OUT%
FILE = %FILE%
state = {}
view = [0]


def save():
    with open(OUT + ".part", "w") as f:
        json.dump(state, f)
    os.replace(OUT + ".part", OUT)


def loaded():
    w = api.active_window()
    v = api.window_active_view(w)
    view[0] = v
    state["paths"] = [api.executable_path(), api.packages_path(), api.installed_packages_path(), api.cache_path()]
    state["score"] = api.score_selector("source.c string.quoted", "string.quoted")
    state["no_score"] = api.score_selector("source.c", "string")
    data = api.load_resource_bytes("Packages/User/data.bin")
    state["bytes"] = None if data is None else list(data)
    state["missing"] = api.load_resource_bytes("Packages/User/none.bin")
    state["found"] = api.find_resources("data.bin")
    state["macro"] = api.get_macro()
    api.set_clipboard("one\r\ntwo\rthree")
    state["clipboard"] = api.get_clipboard(0)
    state["clipboard_limited"] = api.get_clipboard(5)
    state["syntax_test"] = list(api.run_syntax_test("Packages/User/syntax_test_none.c"))
    state["load_seconds"] = api.measure_syntax_load(FILE, "Packages/C/C.quillet-syntax")
    state["incompatible"] = api.incompatible_syntax_patterns("Packages/C/C.quillet-syntax")
    state["input_view"] = api.window_show_input_panel(w, "Your name:", "Ada", 903, 904, 905)
    api.view_show_popup(v, -1, "<b>Hello</b> from a plugin", 0, 400, 200, 0, 902)
    state["popup_visible"] = api.view_is_popup_visible(v)
    api.set_timeout(901, 10)
    save()


def plain(callback_id):
    if callback_id == 901:
        state["timeout"] = True
    elif callback_id == 902:
        state["popup_hidden"] = True
    elif callback_id == 905:
        state["cancelled"] = True
    elif callback_id == 906:
        state["kept"] = api.ok_cancel_dialog("Keep the name " + state.get("done", "") + "?", "Keep")
    else:
        return None
    save()
    return 0


def text(callback_id, value):
    if callback_id == 904:
        state.setdefault("changes", []).append(value)
    elif callback_id == 903:
        state["done"] = value
        api.view_hide_popup(view[0])
        api.set_timeout(906, 0)
    else:
        return None
    save()
    return 0


api.on_plugins_loaded(loaded)
api.on_plain_callback(plain)
api.on_string_callback(text)
)";

// Fixture for a plugin that runs inside the program and can report only through a file. The plugin
// keeps one dictionary, adds to it in each callback and writes it out whole, so a later reading of
// the file still holds the earlier answers.
struct plugin_application_run : development_fixture {
    std::string root;

    // The plugin goes into the User package of the program's own copy of the packages.
    void SetUp() override {
        // A fatal failure in the start returns from SetUp here, so root is set only when the start
        // succeeded.
        ASSERT_NO_FATAL_FAILURE(start_development(true));
        root = home / "root";
    }
    // This one-argument shot hides the base's two-argument one, so the call has to name
    // program_fixture to reach it.
    void shot(const std::string& name) { program_fixture::shot("PLUGIN_APPLICATION_SHOTS", name); }
    // What the plugin wrote last; null before it wrote anything.
    value answers() const {
        // The plugin writes a ".part" file and renames it over this one, so a reading gets a whole
        // document, the earlier or the later, and never half of one.
        const std::string text = support::temp_dir::read(home / "answers.json");
        value v;
        if (text.empty() || !parse_json(substring(text), v, nullptr, nullptr, nullptr)) return value();
        return v;
    }
    const value* answer(const value& all, const char* key) const {
        // The pointer leads into the value passed in and is good only as long as that value lives;
        // a call on a temporary answers() must be used up within the same expression. A key that
        // holds JSON null gives a pointer to a null value, while an absent key gives nullptr.
        return all.is_object() && all.as_object().count(key) ? &all.as_object().at(key) : nullptr;
    }
};

std::string json_text(const value& v) {
    inline_buffer b;
    write_json(v, b);
    return b.str();
}

// Makes a Python string literal of a path: a"b becomes "a\"b", and a backslash is doubled. Line
// breaks go through as they are, so the text must hold none.
std::string python_string(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced, which is enough as each placeholder stands once in
    // the plugin. It must be there: without a match find gives npos and replace throws
    // std::out_of_range.
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST_F(plugin_application_run, a_plugin_reads_the_editor_and_asks_the_user_through_the_input_panel_and_a_dialog) {
    const std::string file = home / "main.c";
    support::temp_dir::write(file, "int main(void) {\n    return 0;\n}\n");
    const std::string user = root + "/packages/User";
    // The length is given because the text begins with a zero byte, at which a plain C string
    // would end. The plugin should read these bytes back as 0, 1 and 255.
    support::temp_dir::write(user + "/data.bin", std::string("\x00\x01\xff", 3));
    // The plugin has to be in the User package before the program starts, since its work hangs on
    // the call made once the plugins are loaded.
    support::temp_dir::write(user + "/app_answers.py",
                             replaced(replaced(plugin_source, "%OUT%", python_string(home / "answers.json")), "%FILE%",
                                      python_string(file)));

    pid = start_program(program, {"--debug", file}, env(), home / "out", home / "err");
    ASSERT_GT(pid, 0);
    Window w = 0;
    ASSERT_TRUE(wait_for([&] { return (w = x.window_of(pid)) != 0 && x.managed(w); })) << err();
    // The timeout is the last thing loaded() asks for before it saves, and its callback saves the
    // same dictionary again. Once "timeout" is in the file, everything loaded() collected is there
    // too.
    ASSERT_TRUE(wait_for([&] { return answer(answers(), "timeout") != nullptr; })) << err();

    // One snapshot serves all the checks up to the typing, so they see the state before the user
    // did anything.
    const value all = answers();
    // An absent key fails here even where null is wanted, so "missing" passes only if the plugin
    // did store None.
    auto is = [&](const char* key, const value& wanted) {
        const value* got = answer(all, key);
        EXPECT_TRUE(got && *got == wanted) << key << ": " << (got ? json_text(*got) : std::string("absent"));
    };
    auto texts = [](std::initializer_list<const char*> list) {
        value::array_t out;
        for (const char* t : list) out.push_back(value(t));
        return value(std::move(out));
    };
    const value* paths = answer(all, "paths");
    ASSERT_TRUE(paths && paths->is_array() && paths->as_array().size() == 4) << err();
    EXPECT_EQ(paths->as_array()[0], value(program));
    EXPECT_EQ(paths->as_array()[1], value(root + "/packages"));
    EXPECT_TRUE(paths->as_array()[2].is_string() && paths->as_array()[2].as_string().ends_with("/Installed Packages"));
    EXPECT_TRUE(paths->as_array()[3].is_string() && !paths->as_array()[3].as_string().empty());
    const value* score = answer(all, "score");
    // Only the sign is checked, so a change in how scores are weighted does not break the test as
    // long as a match stays above zero.
    EXPECT_TRUE(score && score->is_int() && score->as_int() > 0);
    is("no_score", value(int64_t(0)));
    is("bytes", value(value::array_t{value(int64_t(0)), value(int64_t(1)), value(int64_t(255))}));
    is("missing", value());
    is("found", texts({"Packages/User/data.bin"}));
    is("macro", value(value::array_t{}));
    // Line breaks come back as line feeds; a text over the limit comes back empty.
    is("clipboard", value("one\ntwo\nthree"));
    // The text has 13 characters with its line feeds, over the limit of 5; it is not cut to its
    // first five.
    is("clipboard_limited", value(""));
    // The test writes no such file, so the answer is the pair of 1 and a single message, made a
    // JSON array by list() in the plugin.
    is("syntax_test",
       value(value::array_t{value(int64_t(1)), texts({"Packages/User/syntax_test_none.c: unable to read file"})}));
    const value* seconds = answer(all, "load_seconds");
    // The time depends on the machine, so only its type and sign are checked.
    EXPECT_TRUE(seconds && seconds->is_double() && seconds->as_double() >= 0);
    is("incompatible", value(value::array_t{}));
    const value* input = answer(all, "input_view");
    EXPECT_TRUE(input && input->is_int() && input->as_int() != 0);
    is("popup_visible", value(true));
    // Nobody has typed yet: the one change reported is the panel's initial text.
    is("changes", texts({"Ada"}));
    shot("asked");

    // The user completes the name; the plugin then hides its popup and asks whether to keep it.
    xdotool({"type", "--delay", "40", " Lovelace"});
    xdotool({"key", "Return"});
    Window question = 0;
    // Return runs callback 903, which stores the name, hides the popup and sets a timeout for the
    // question. The question is asked from that later callback, so the name is already saved when
    // its window shows.
    ASSERT_TRUE(wait_for([&] { return (question = x.window_of(pid, "Quillet Text")) != 0; })) << err();
    const value named = answers();
    EXPECT_TRUE(answer(named, "done") && *answer(named, "done") == value("Ada Lovelace")) << json_text(named);
    // Read from the same snapshot, without a further wait: the popup's own callback must have been
    // saved by the time the question is found.
    EXPECT_TRUE(answer(named, "popup_hidden") != nullptr) << json_text(named);
    shot("question");
    // The question must be the active window before the key is sent, or Return could go to the
    // editor and add a line.
    xdotool({"windowactivate", "--sync", std::to_string(question)});
    xdotool({"key", "Return"});
    // The plugin waits in the dialog call and saves "kept" only after it returns, so its presence
    // means the question was answered.
    ASSERT_TRUE(wait_for([&] { return answer(answers(), "kept") != nullptr; })) << err();
    EXPECT_EQ(*answer(answers(), "kept"), value(true));
    // The panel ended by Return, so its cancel callback must not have run as well.
    EXPECT_EQ(answer(answers(), "cancelled"), nullptr);

    x.request_close(w);
    ASSERT_TRUE(wait_for([&] { return exited(); })) << err();
    pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err();
    // The exit status alone does not show an error in a plugin or the end of the plugin host, so
    // the log is searched too, after the exit when it is complete.
    for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:", "Traceback", "plugin_host has exited"})
        EXPECT_EQ(err().find(fault), std::string::npos) << err();
}

}  // namespace
}  // namespace program_tests
