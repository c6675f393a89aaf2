// The command palette of the real program offers what a user looks for by name: each word typed
// into it leaves rows below the query, where a word that names nothing leaves none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "support/temp_dir.h"
#include "x_server.h"
// After the test headers: Xlib defines names they use.
#include "window_pixels.h"

namespace program_tests {
namespace {

using namespace std::chrono_literals;

struct palette_run : program_fixture {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_display(true)); }

    // The window's pixels once two readings in a row agree.
    window_pixels settled(Window w) {
        window_pixels last, now;
        wait_for(
            [&] {
                now = pixels_of(x.display(), w);
                const bool same = now.width > 0 && now.pixels == last.pixels;
                last = now;
                return same;
            },
            20s);
        return now;
    }
    // How tall the palette stands down the window's middle column: the rows of its dark frame,
    // its dark list and the highlighted row, over the light text view (the field is white).
    static int palette_height(const window_pixels& p) {
        int dark = 0;
        for (int y = 0; y < p.height; ++y)
            if (luminance(p.at(p.width / 2, y)) < 140) ++dark;
        return dark;
    }
    // The palette with the query typed (replacing the one it remembers), as it then shows.
    window_pixels palette_with(Window w, const std::string& query) {
        key(w, "ctrl+shift+p");
        xdotool({"type", "--delay", "20", query});
        const window_pixels shown = settled(w);
        shot("PALETTE_SHOTS", "palette_" + query);
        key(w, "Escape");
        return shown;
    }
};

TEST_F(palette_run, settings_replace_wrap_and_comment_each_find_rows) {
    const std::string file = home / "notes.txt";
    support::temp_dir::write(file, "notes\n");
    Window w = open_window(QUILLET_TEXT_PROGRAM, {file});
    ASSERT_NE(w, 0u) << err();
    ASSERT_TRUE(shows_whole_text(w, "notes\n")) << err();
    key(w, "ctrl+End");

    // A query that names nothing: the palette is its input field alone, in its frame.
    const int nothing = palette_height(palette_with(w, "qjxzv"));
    ASSERT_GT(nothing, 0);
    // "comment" also matches Tools: Command Palette by its letters; it must find the comment
    // commands besides.
    const std::vector<std::pair<const char*, int>> queries = {
        {"settings", 1}, {"replace", 1}, {"wrap", 1}, {"comment", 2}};
    for (const auto& [query, least] : queries) {
        SCOPED_TRACE(query);
        // A row is more than 20 pixels high.
        const int rows = palette_height(palette_with(w, query));
        EXPECT_GT(rows, nothing + 20 * least) << "fewer than " << least << " rows below the query: the palette is "
                                              << rows << " pixels high, " << nothing << " without rows";
    }
    close_and_check_exit(w);
}

// The keys of Edit › Comment reach the command with the markers of the file's language.
TEST_F(palette_run, comment_keys_toggle_line_and_block_comments) {
    const std::string file = home / "main.cpp";
    support::temp_dir::write(file, "int a = 1;\nint b = 2;\n");
    Window w = open_window(QUILLET_TEXT_PROGRAM, {file});
    ASSERT_NE(w, 0u) << err();
    ASSERT_TRUE(shows_whole_text(w, "int a = 1;\nint b = 2;\n")) << err();
    // Select All leaves the empty last line out of the comment.
    key(w, "ctrl+a");
    key(w, "ctrl+slash");
    EXPECT_TRUE(shows_whole_text(w, "// int a = 1;\n// int b = 2;\n")) << x.clipboard();
    key(w, "ctrl+End");
    shot("PALETTE_SHOTS", "commented");
    key(w, "ctrl+a");
    key(w, "ctrl+slash");
    EXPECT_TRUE(shows_whole_text(w, "int a = 1;\nint b = 2;\n")) << x.clipboard();
    key(w, "ctrl+Home");
    key(w, "ctrl+shift+slash");
    EXPECT_TRUE(shows_whole_text(w, "/*int a = 1;*/\nint b = 2;\n")) << x.clipboard();
    close_and_check_exit(w);
}

}  // namespace
}  // namespace program_tests
