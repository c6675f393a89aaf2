// A user's plugin reading and editing text in the real program through the real plugin host: its
// text command, bound to a key, asks for points, lines, words, classes, indentation, matches and
// scopes, edits under its token, reshapes the selection, marks and folds text, and writes every
// answer to a file that the test reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "development_layout.h"
#include "program_fixture.h"
#include "program_run.h"
#include "support/temp_dir.h"
#include "x_server.h"

namespace program_tests {
namespace {

namespace fs = std::filesystem;

// The plugin; ANSWERS is replaced by the file its answers go to.
const char* const probe_plugin = R"py(import os
import quillet_api as api

views = {}


def view_commands(view):
    command_id = 7000 + len(views)
    views[command_id] = view
    return [command_id]


def spans(regions):
    return [tuple(r[:2]) for r in regions]


def probe(command_id, token, args):
    if command_id not in views:
        return None
    if os.path.exists(ANSWERS):  # once: the test may press the key again before it sees the file
        return 0
    v = views[command_id]
    lines = []

    def put(name, answer):
        lines.append(name + " " + repr(answer))

    put("rowcol", api.view_rowcol(v, 14))
    put("text_point", api.view_text_point(v, 1, 2))
    put("line_at", api.view_line_at(v, 14)[:2])
    put("full_line_region", api.view_full_line_region(v, (3, 14))[:2])
    put("word_at", api.view_word_at(v, 8)[:2])
    put("line_and_word_start", api.view_classify(v, 12) & 65)
    put("word_end", api.view_find_by_class(v, 0, True, 2, ""))
    put("lines", spans(api.view_lines(v, (2, 14))))
    put("split", spans(api.view_split_by_newlines(v, (2, 14))))
    put("level", api.view_indentation_level(v, 26))
    put("indented", api.view_indented_region(v, 26)[:2])
    put("find_all", spans(api.view_find_all(v, "l+", 0)))
    put("formatted", [(tuple(r[:2]), t) for r, t in api.view_find_all_with_format(v, "([a-z]+) ([a-z]+)", 0, "$2 $1")])
    put("scope", api.view_extract_scope(v, 3)[:2])
    put("selector", spans(api.view_find_by_selector(v, "text.plain")))

    api.view_replace(v, token, (0, 5), "HELLO")
    api.view_erase(v, token, (5, 11))
    put("text", api.view_substr(v, 0, api.view_size(v)))

    api.view_selection_clear(v)
    api.view_selection_add_point(v, 0)
    api.view_selection_add_point(v, 6)
    put("non_empty", api.view_has_non_empty_selection(v))
    api.view_selection_add_region(v, 6, 12, -1.0)
    put("contains", api.view_selection_contains(v, 7, 9))
    api.view_selection_subtract(v, 8, 10)
    api.view_selection_erase(v, -1)
    api.view_selection_erase(v, 0)
    put("selection", [tuple(api.view_selection_get(v, i)[:2]) for i in range(api.view_selection_size(v))])

    api.view_add_regions(v, "probe", [(6, 12)], "comment", "", 0)
    put("regions", spans(api.view_get_regions(v, "probe")))
    put("fold", api.view_fold(v, (1, 4)))
    put("unfold", spans(api.view_unfold(v, (2, 3))))
    put("fold_block", api.view_fold(v, (17, 30)))
    put("is_folded", api.view_is_folded(v, (20, 25)))
    put("folded", spans(api.view_folded_regions(v)))
    api.view_show_point(v, 0, False)
    put("visible_from", api.view_visible_region(v)[0])

    with open(ANSWERS + ".part", "w") as out:
        out.write("\n".join(lines) + "\n")
    os.replace(ANSWERS + ".part", ANSWERS)
    return 0


api.on_view_commands_query(view_commands)
api.on_command_name(lambda command_id: "probe_text" if command_id in views else None)
api.on_command_is_enabled(lambda command_id, args: True if command_id in views else None)
api.on_command_run(probe)
)py";

// Offsets count from 0 with each line feed as one character: the lines start at 0, 12 and 24 and
// the text ends at 37, so row 1, column 2 is 12 + 2 = 14. For (2, 14) "lines" gives whole lines,
// while "split" cuts them to the range asked for. From "text" on the offsets are those of the
// edited text, where "second line" starts at 6. The selection then holds a point at 0 and (6, 12);
// taking out (8, 10) leaves (6, 8) and (10, 12), erasing index -1 changes nothing and erasing
// index 0 removes the point.
const char* const expected_answers = R"(rowcol (1, 2)
text_point 14
line_at (12, 23)
full_line_region (0, 24)
word_at (6, 11)
line_and_word_start 65
word_end 5
lines [(0, 11), (12, 23)]
split [(2, 11), (12, 14)]
level 1
indented (24, 37)
find_all [(2, 4), (9, 10), (19, 20)]
formatted [((0, 11), 'world hello'), ((12, 23), 'line second')]
scope (0, 37)
selector [(0, 37)]
text 'HELLO\nsecond line\n    indented\n'
non_empty False
contains True
selection [(6, 8), (10, 12)]
regions [(6, 12)]
fold True
unfold [(1, 4)]
fold_block True
is_folded True
folded [(17, 30)]
visible_from 0
)";

struct plugin_text_run : development_fixture {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_development(false)); }
};

// The test drives the plugin by its key alone and compares its answers as one text, then checks
// through a save that the edits reached the buffer, and last that the program ends without faults.
TEST_F(plugin_text_run, a_text_command_of_a_plugin_reads_edits_marks_and_folds_the_text) {
    std::string plugin = probe_plugin;
    const std::string answers = home / "answers";
    // Each ANSWERS becomes a quoted Python string; 7 is the length of that word. The search starts
    // from the beginning every time, so the path put in must not contain ANSWERS in capitals, or
    // the loop would not end. The path is not escaped either and must hold no quote or backslash.
    for (size_t at; (at = plugin.find("ANSWERS")) != std::string::npos;) plugin.replace(at, 7, "\"" + answers + "\"");
    support::temp_dir::write(user_package + "/probe_text.py", plugin);
    // The command here must be the name the plugin gives for its command identifiers, or the key
    // would not lead to it.
    support::temp_dir::write(user_package + "/Default (Linux).quillet-keymap",
                             R"([{"keys": ["ctrl+alt+p"], "command": "probe_text"}])");
    const std::string file = home / "notes.txt";
    // The expected offsets are worked out from exactly this text; a change of a single character
    // shifts them.
    support::temp_dir::write(file, "hello world\nsecond line\n    indented\n");

    pid = start_program(program, {"--debug", file}, env(), home / "out", home / "err");
    Window w = 0;
    // An early exit ends the wait as well, so a crash at start is reported at once and not after
    // the full time. The result is not checked here: the next line tells the exit apart.
    wait_for([&] { return ((w = x.window_of(pid)) != 0 && log_has("plugins loaded")) || exited(); });
    ASSERT_FALSE(exited()) << err();
    ASSERT_TRUE(wait_for([&] { return x.title(w) == file + " - Quillet Text"; })) << x.title(w);

    // Until the file's view has asked the plugins for its commands the key may run nothing.
    const bool answered = wait_for([&] {
        // The key is pressed again about every two seconds until the answers are there. A repeated
        // press does no harm: the plugin returns at once when the file exists, so its edits are
        // not made a second time on text already changed.
        key(w, "ctrl+alt+p");
        // The plugin renames the finished file into place as its last step, so the file's
        // existence means that the answers are complete.
        return wait_for([&] { return fs::exists(answers); }, std::chrono::seconds(2));
    });
    ASSERT_TRUE(answered) << err();
    EXPECT_EQ(support::temp_dir::read(answers), expected_answers) << err();

    // The edits are the buffer's own: saving writes them.
    key(w, "ctrl+s");
    // The lines folded by the plugin must be in the file too, since folding hides text without
    // removing it. Saving takes a moment, hence the wait.
    EXPECT_TRUE(wait_for([&] { return support::temp_dir::read(file) == "HELLO\nsecond line\n    indented\n"; }))
        << support::temp_dir::read(file);
    x.request_close(w);
    const bool closed = wait_for([&] { return exited(); });
    ASSERT_TRUE(closed) << "still running after the close request\n" << err();
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is asked first; a program
    // ended by a signal fails here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << err();
    // LeakSanitizer reports as the process ends, so the log is searched only after the exit. An
    // undefined behaviour report, "runtime error:", need not change the exit status.
    for (const char* fault : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "Traceback"})
        EXPECT_EQ(err().find(fault), std::string::npos) << err();
    EXPECT_FALSE(log_has("plugin_host has exited")) << err();
}

}  // namespace
}  // namespace program_tests
