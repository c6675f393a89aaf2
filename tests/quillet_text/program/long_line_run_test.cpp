// A minified JSON export of 13 MB, one line and a final line feed, opened in the real program as
// a user opens it (its syntax by the file's extension, which does not wrap): once it is in, End,
// a key and a save go through within a few seconds, and the window shows the line's end; quit
// with it open and started again, the window takes keys once the session has loaded it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "program_run.h"
#include "screen_picture.h"
#include "support/temp_dir.h"
#include "x_server.h"

namespace program_tests {
namespace {

using namespace std::chrono_literals;

// Records of the kind an export holds, without a space or a line feed, up to the size.
std::string minified_json(size_t bytes) {
    std::string text = "[";
    text.reserve(bytes + 128);
    for (int i = 0; text.size() < bytes; ++i) {
        if (i) text += ',';
        text += "{\"id\":" + std::to_string(i) + ",\"name\":\"item" + std::to_string(i) +
                "\",\"tags\":[\"a\",\"b\"],\"price\":12.5,\"active\":true,\"note\":null}";
    }
    return text + "]";
}

int64_t file_size(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 ? int64_t(s.st_size) : -1;
}

struct long_line_run : program_fixture {
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start_display(true)); }
    Window start(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--debug"};
        all.insert(all.end(), args.begin(), args.end());
        ended = false;
        pid = start_program(QUILLET_TEXT_PROGRAM, all, env(), home / "out", home / "err");
        Window w = 0;
        wait_for([&] { return ((w = x.window_of(pid)) != 0 && log_has("startup time: ") && x.managed(w)) || exited(); },
                 60s);
        return exited() ? 0 : w;
    }
    // Waits until the last two characters of the text can be copied and are these: keys typed
    // while a file loads do not reach it. Each probe ends at the text's start, where the window
    // stands when the file opens.
    bool text_ends_with(Window w, const std::string& wanted) {
        std::string last;
        const bool ok = wait_for(
            [&] {
                key(w, "ctrl+End");
                key(w, "shift+Left");
                key(w, "shift+Left");
                key(w, "ctrl+c");
                last = x.clipboard();
                key(w, "ctrl+Home");
                return last == wanted || exited();
            },
            180s);
        EXPECT_EQ(last, wanted);
        return ok && !exited();
    }
    void close_cleanly(Window w) {
        x.request_close(w);
        ASSERT_TRUE(wait_for([&] { return exited(); })) << err();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:"})
            EXPECT_EQ(err().find(fault), std::string::npos) << err();
    }
    // With LONG_LINE_SHOTS set, the screen as a PNG in that folder once the window has come to
    // rest (a move scrolls there smoothly; the caret's blinking alone does not count).
    void shot(const std::string& name) {
        if (!std::getenv("LONG_LINE_SHOTS")) return;
        screen_picture before;
        int still = 0;
        wait_for(
            [&] {
                screen_picture now = take_screen_picture(x.name(), home.path());
                const bool same_size = now.pixels.size() == before.pixels.size();
                size_t changed = same_size ? 0 : now.pixels.size();
                for (size_t i = 0; same_size && i < now.pixels.size(); ++i)
                    changed += now.pixels[i] != before.pixels[i];
                still = changed < 200 ? still + 1 : 0;
                before = std::move(now);
                return still >= 5;
            },
            20s);
        program_fixture::shot("LONG_LINE_SHOTS", name);
    }
};

TEST_F(long_line_run, end_a_key_and_a_save_on_a_long_minified_json_line) {
    const std::string file = home / "export.json";
    const std::string line = minified_json(13u << 20);
    support::temp_dir::write(file, line + "\n");
    Window w = start({file});
    ASSERT_NE(w, 0u) << err();
    ASSERT_TRUE(text_ends_with(w, "]\n")) << err();

    // End, a key, a save: the file holds the key at the line's end within a few seconds.
    const std::string saved = line + "x\n";
    key(w, "End");
    key(w, "x");
    key(w, "ctrl+s");
    const bool written = wait_for(
        [&] {
            if (file_size(file) != int64_t(saved.size())) return exited();
            std::ifstream in(file, std::ios::binary);
            in.seekg(-8, std::ios::end);
            std::string tail(8, '\0');
            in.read(tail.data(), 8);
            return tail == saved.substr(saved.size() - 8) || exited();
        },
        20s);
    shot("after_end_a_key_and_a_save");
    ASSERT_TRUE(written) << "size " << file_size(file) << " of " << saved.size() << "\n" << err();
    EXPECT_EQ(support::temp_dir::read(file), saved);
    ASSERT_NO_FATAL_FAILURE(close_cleanly(w));

    // Quit with it open and start again: the session opens it, and the window takes keys.
    w = start({});
    ASSERT_NE(w, 0u) << err();
    ASSERT_TRUE(text_ends_with(w, "x\n")) << err();
    shot("started_again");
    ASSERT_NO_FATAL_FAILURE(close_cleanly(w));
}

}  // namespace
}  // namespace program_tests
