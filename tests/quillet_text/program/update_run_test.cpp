// The updater as a new user meets it, with the real program and the real update installer: a local
// service offers a build that is the installed files with a changed changelog.txt; the Update
// window downloads and verifies it, Install hands over to the installer, which updates the install
// folder and starts the editor again with "--post_update", which restores the unsaved text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>

#include "core/json.h"
#include "screen_picture.h"
#include "support/temp_dir.h"
#include "tests/update/update_fixtures.h"
#include "update/pack.h"
#include "update_server.h"
#include "update_tls_server.h"
#include "x_server.h"
// After the test headers: Xlib defines names they use.
#include <X11/Xutil.h>

namespace program_tests {
namespace {

using namespace std::chrono_literals;
using namespace update_fixtures;
using support::temp_dir;

// Where the Install button's middle lies from the Update window's upper right corner: below the
// status line, left of Cancel, inside the 20-unit margins.
constexpr int install_from_right = 105, install_from_top = 76;

std::string json_text(const value& v) {
    inline_buffer out;
    write_json(v, out);
    return std::string(out.data(), out.size());
}

struct update_run : ::testing::Test {
    x_server x;
    temp_dir home;
    std::string install = home / "install";
    std::string old_log = "Build 3114\n", new_log = "Build 3115: the updater works\n", readme = "Read me.\n";
    std::vector<pid_t> editors;

    void SetUp() override {
        ASSERT_NE(x.display(), nullptr) << "Xvfb did not start (scripts/install-deps)";
        ASSERT_TRUE(x.start_window_manager(OPENBOX));
        ASSERT_EQ(mkdir((home / "run").c_str(), 0700), 0);
        // The program folder: the built programs (linked, they are large), the development marker
        // so that packages come from the source tree, data files and a portable Data folder.
        std::filesystem::create_directories(install + "/Data/Packages/User");
        const std::filesystem::path built = std::filesystem::path(QUILLET_TEXT_PROGRAM).parent_path();
        for (const char* name : {"quillet_text", "plugin_host", "crash_reporter", "update_installer"}) {
            std::error_code other_disk;
            std::filesystem::create_hard_link(built / name, install + "/" + name, other_disk);
            if (other_disk) std::filesystem::copy_file(built / name, install + "/" + name);
        }
        std::filesystem::copy_file(built / "quillet_text.development", install + "/quillet_text.development");
        temp_dir::write(install + "/changelog.txt", old_log);
        temp_dir::write(install + "/readme.txt", readme);
        temp_dir::write(install + "/Data/Packages/User/mine.quillet-settings", "{\"font_size\": 13}\n");
        temp_dir::write(home / "notes.txt", "saved\n");
    }
    void TearDown() override {
        for (pid_t p : editors) kill(p, SIGKILL);
        for (pid_t p : editors) waitpid(p, nullptr, 0);
    }

    std::vector<std::string> env(const version_server& service, const signing_key& key) const {
        return {"HOME=" + home.path(),
                "XDG_CONFIG_HOME=",
                "XDG_CACHE_HOME=",
                "XDG_RUNTIME_DIR=" + home / "run",
                "QUILLET_TEXT_DATA=",
                "TMPDIR=" + home / "tmp",
                "DISPLAY=" + x.name(),
                "NO_AT_BRIDGE=1",
                "G_SLICE=always-malloc",
                "G_DEBUG=gc-friendly",
                "ASAN_OPTIONS=detect_leaks=0",
                "no_proxy=127.0.0.1",
                "QUILLET_TEXT_UPDATE_HOST=" + service.host(),
                "QUILLET_TEXT_UPDATE_KEY=" + key.public_hex,
                "QUILLET_TEXT_UPDATE_CA=" + home / "service.pem"};
    }

    void xdotool(const std::vector<std::string>& args) {
        program_result r = run_program(XDOTOOL, args, {"DISPLAY=" + x.name()}, home / "xdotool.out");
        ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << "xdotool failed: " << r.out;
    }
    // Top-level windows whose title is exactly title (of any process), by xdotool's search.
    std::vector<Window> windows_titled(const std::string& title) {
        program_result r = run_program(XDOTOOL, {"search", "--onlyvisible", "--name", "^" + title + "$"},
                                       {"DISPLAY=" + x.name()}, home / "search.out");
        std::vector<Window> out;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) out.push_back(std::stoul(line));
        return out;
    }
    unsigned long middle_pixel(Window w) {
        const std::vector<int> g = x.geometry(w);
        if (g.size() != 4) return 0;
        XImage* image = XGetImage(x.display(), w, g[2] / 2, g[3] / 2, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0;
        const unsigned long p = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return p;
    }
    void screenshot(const std::string& png) {
        const std::string cmd =
            "xwd -root -silent -display " + x.name() + " | xwdtopnm 2>/dev/null | pnmtopng > '" + png + "' 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
};

TEST_F(update_run, the_update_window_installs_a_new_build_and_the_editor_comes_back_with_its_session) {
    const signing_key key;
    const std::vector<manifest_file> files{file_of("changelog.txt", new_log), file_of("readme.txt", readme)};
    update_server downloads;
    pack_archive full;
    pack_add(full, "changelog.txt", new_log.data(), new_log.size(), 0);
    pack_add(full, "readme.txt", readme.data(), readme.size(), 0);
    downloads.set("/m/3115.json.xz", xz_compress(json_text(signed_manifest(files, 3115, key))));
    downloads.set("/u/3115/full.pak.xz", xz_compress(full));
    version_server service(R"({"latest_version": 3115, "manifest_host": ")" + downloads.host() +
                           R"(", "manifest_path": "/m/3115.json.xz", "update_host": ")" + downloads.host() +
                           R"(", "update_path": "/u/3115/full.pak.xz"})");
    temp_dir::write(home / "service.pem", service.certificate_pem());
    std::filesystem::create_directories(home / "tmp");

    const pid_t editor =
        start_program(install + "/quillet_text", {"--debug", "--command", "update_check", home / "notes.txt"},
                      env(service, key), home / "out", home / "err");
    ASSERT_GT(editor, 0);
    editors.push_back(editor);
    Window main = 0;
    auto titles = [&] {
        std::string all;
        for (Window w : x.windows_of(editor)) all += "'" + x.title(w) + "' ";
        return all;
    };
    ASSERT_TRUE(wait_for([&] { return (main = x.window_of(editor, home / "notes.txt - Quillet Text")) != 0; }, 60s))
        << titles() << temp_dir::read(home / "err");

    // The new build is checked and written into the update folder, completion list last.
    const std::string update_folder = install + "/Data/Update";
    ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(update_folder + "/.quillet-update-complete"); }))
        << temp_dir::read(home / "err");
    EXPECT_EQ(temp_dir::read(update_folder + "/changelog.txt"), new_log);
    EXPECT_EQ(temp_dir::read(install + "/changelog.txt"), old_log) << "the editor never changes its own files";

    // Unsaved text that the hand-over must keep.
    xdotool({"windowfocus", "--sync", std::to_string(main)});
    xdotool({"key", "ctrl+End"});
    xdotool({"type", "--delay", "20", "unsaved"});
    ASSERT_TRUE(wait_for([&] { return x.title(main) == home / "notes.txt \u2022 - Quillet Text"; })) << x.title(main);

    std::vector<Window> update_windows;
    ASSERT_TRUE(wait_for([&] { return !(update_windows = windows_titled("Update")).empty(); }));
    const Window update = update_windows.front();
    xdotool({"windowactivate", "--sync", std::to_string(update)});
    if (const char* shot = std::getenv("UPDATE_RUN_SCREENSHOT")) screenshot(shot);

    // Install, the button left of Cancel.
    const std::vector<int> g = x.geometry(update);
    ASSERT_EQ(g.size(), 4u);
    xdotool({"mousemove", "--sync", std::to_string(g[0] + g[2] - install_from_right),
             std::to_string(g[1] + install_from_top)});
    xdotool({"click", "1"});

    int status = -1;
    ASSERT_TRUE(wait_for([&] { return waitpid(editor, &status, WNOHANG) == editor; })) << temp_dir::read(home / "err");
    editors.clear();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // The installer replaced the listed files only and started the editor again.
    ASSERT_TRUE(wait_for([&] { return temp_dir::read(install + "/changelog.txt") == new_log; }))
        << temp_dir::read(home / "err");
    for (const manifest_file& f : files) {
        const std::string bytes = temp_dir::read(install + "/" + f.name);
        EXPECT_EQ(bytes.size(), f.len) << f.name;
        EXPECT_EQ(sha256_hex(bytes), f.sha) << f.name;
    }
    EXPECT_EQ(temp_dir::read(install + "/Data/Packages/User/mine.quillet-settings"), "{\"font_size\": 13}\n");
    EXPECT_TRUE(std::filesystem::exists(install + "/quillet_text"));
    std::vector<Window> restarted;
    ASSERT_TRUE(wait_for([&] {
        return !(restarted = windows_titled(home / "notes.txt \u2022 - Quillet Text")).empty();
    })) << temp_dir::read(home / "err");
    EXPECT_FALSE(std::filesystem::exists(
        home / ("tmp/quillet-text-update-" + std::to_string(getuid()) + "/Quillet Text Update Installer")))
        << "--post_update deletes the installer copy";
    EXPECT_EQ(temp_dir::read(home / "notes.txt"), "saved\n") << "the text stays unsaved, in the session only";

    // The restarted editor is the installer's process (it execs the editor): end it.
    program_result pid = run_program(XDOTOOL, {"getwindowpid", std::to_string(restarted.front())},
                                     {"DISPLAY=" + x.name()}, home / "pid.out");
    const pid_t again = static_cast<pid_t>(std::atol(pid.out.c_str()));
    ASSERT_GT(again, 0);
    kill(again, SIGKILL);
    wait_for([&] { return kill(again, 0) != 0; });
    const std::string err = temp_dir::read(home / "err");
    for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_EQ(err.find(fault), std::string::npos) << err;
}

// The Update window over the main window, as a screenshot shows it: its background, not black,
// and its status line in a light colour that reads on the dialog's dark ground.
TEST_F(update_run, the_update_window_shows_its_status_line_on_the_screen) {
    const signing_key key;
    version_server service(R"({"latest_version": 3114})");
    temp_dir::write(home / "service.pem", service.certificate_pem());
    std::filesystem::create_directories(home / "tmp");
    const pid_t editor =
        start_program(install + "/quillet_text", {"--debug", "--command", "update_check", home / "notes.txt"},
                      env(service, key), home / "out", home / "err");
    ASSERT_GT(editor, 0);
    editors.push_back(editor);
    ASSERT_TRUE(wait_for([&] { return x.window_of(editor, home / "notes.txt - Quillet Text") != 0; }, 60s))
        << temp_dir::read(home / "err");
    std::vector<Window> found;
    ASSERT_TRUE(wait_for([&] { return !(found = windows_titled("Update")).empty() && x.managed(found.front()); }, 60s))
        << temp_dir::read(home / "err");
    const Window update = found.front();

    // The status line lies in the top left, inside the 20-unit margins: light text there once
    // "No update available" shows; the rest of the window is its background.
    picture_counts whole, status;
    const bool shown = wait_for(
        [&] {
            const std::vector<int> g = x.geometry(update);
            if (g.size() != 4) return false;
            const screen_picture screen = take_screen_picture(x.name(), home.path());
            if (screen.pixels.empty()) return false;
            whole = count_pixels(screen, g[0], g[1], g[2], g[3]);
            status = count_pixels(screen, g[0] + 20, g[1] + 20, g[2] / 2, 20);
            return whole.all > 0 && whole.black * 10 < whole.all && status.light > 20;
        },
        20s);
    if (const char* shot = std::getenv("UPDATE_RUN_SCREENSHOT")) screenshot(std::string(shot) + ".status.png");
    EXPECT_TRUE(shown) << "of " << whole.all << " pixels " << whole.black << " black; the status line has "
                       << status.light << " light of " << status.all;
    EXPECT_EQ(x.title(update), "Update");
}

// Enter in the Update window, pressed through the window itself, as each stage gives it: OK
// after "No update available" and after an error, nothing while downloading, Install when ready.
TEST_F(update_run, enter_in_the_update_window_does_what_the_stage_shows) {
    const signing_key key;
    const std::vector<manifest_file> files{file_of("changelog.txt", new_log), file_of("readme.txt", readme)};
    update_server downloads;
    pack_archive full;
    pack_add(full, "changelog.txt", new_log.data(), new_log.size(), 0);
    pack_add(full, "readme.txt", readme.data(), readme.size(), 0);
    downloads.set("/m/3115.json.xz", xz_compress(json_text(signed_manifest(files, 3115, key))));
    downloads.set("/u/3115/full.pak.xz", xz_compress(full));
    version_server service(R"({"latest_version": 3114})");
    temp_dir::write(home / "service.pem", service.certificate_pem());
    std::filesystem::create_directories(home / "tmp");

    const pid_t editor =
        start_program(install + "/quillet_text", {"--debug", "--command", "update_check", home / "notes.txt"},
                      env(service, key), home / "out", home / "err");
    ASSERT_GT(editor, 0);
    editors.push_back(editor);
    Window main = 0;
    ASSERT_TRUE(wait_for([&] { return (main = x.window_of(editor, home / "notes.txt - Quillet Text")) != 0; }, 60s))
        << temp_dir::read(home / "err");
    auto update_window = [&] {
        std::vector<Window> found;
        wait_for([&] { return !(found = windows_titled("Update")).empty(); }, 60s);
        return found.empty() ? Window(0) : found.front();
    };
    auto press_enter_in = [&](Window w) {
        xdotool({"windowactivate", "--sync", std::to_string(w)});
        xdotool({"key", "Return"});
    };
    // The stage the window shows comes a moment after the service answers, and Enter does
    // nothing before it: Enter again until done holds (the window may be gone meanwhile).
    auto enter_until = [&](Window w, const std::function<bool()>& done) {
        return wait_for(
            [&] {
                run_program(XDOTOOL, {"windowactivate", "--sync", std::to_string(w)}, {"DISPLAY=" + x.name()},
                            home / "xdotool.out");
                if (!done()) run_program(XDOTOOL, {"key", "Return"}, {"DISPLAY=" + x.name()}, home / "xdotool.out");
                return wait_for(done, 2s);
            },
            60s);
    };
    auto closed = [&] { return windows_titled("Update").empty(); };
    auto check_again = [&] {
        program_result handed =
            run_program(install + "/quillet_text", {"--command", "update_check"}, env(service, key), home / "handed");
        ASSERT_TRUE(WIFEXITED(handed.status) && WEXITSTATUS(handed.status) == 0) << handed.out;
    };

    // "No update available": Enter is OK.
    Window update = update_window();
    ASSERT_NE(update, 0u) << temp_dir::read(home / "err");
    ASSERT_TRUE(enter_until(update, closed)) << "Enter left the window open";

    // An error (the service has nothing to say): Enter is OK.
    service.set("");
    ASSERT_NO_FATAL_FAILURE(check_again());
    ASSERT_NE(update = update_window(), 0u) << temp_dir::read(home / "err");
    if (const char* shot = std::getenv("UPDATE_RUN_SCREENSHOT")) {
        // Once the window has drawn its content (its middle is no longer unpainted black).
        xdotool({"windowactivate", "--sync", std::to_string(update)});
        wait_for([&] { return middle_pixel(update) != 0; }, 10s);
        screenshot(std::string(shot) + ".error.png");
    }
    ASSERT_TRUE(enter_until(update, closed)) << "Enter left the window open";

    // Downloading (the archive held back): Enter does nothing, and the download goes on.
    service.set(R"({"latest_version": 3115, "manifest_host": ")" + downloads.host() +
                R"(", "manifest_path": "/m/3115.json.xz", "update_host": ")" + downloads.host() +
                R"(", "update_path": "/u/3115/full.pak.xz"})");
    downloads.hold("/u/3115/full.pak.xz");
    ASSERT_NO_FATAL_FAILURE(check_again());
    ASSERT_NE(update = update_window(), 0u) << temp_dir::read(home / "err");
    ASSERT_TRUE(wait_for([&] { return downloads.asked("/u/3115/full.pak.xz"); })) << temp_dir::read(home / "err");
    press_enter_in(update);
    // Keys reach the program in order: once a key typed into the main window has arrived, so has
    // the Enter.
    xdotool({"windowactivate", "--sync", std::to_string(main)});
    xdotool({"key", "ctrl+End"});
    xdotool({"type", "--delay", "20", "z"});
    ASSERT_TRUE(wait_for([&] { return x.title(main) == home / "notes.txt \u2022 - Quillet Text"; })) << x.title(main);
    downloads.release();
    const std::string update_folder = install + "/Data/Update";
    ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(update_folder + "/.quillet-update-complete"); }))
        << "Enter cancelled the download " << temp_dir::read(home / "err");

    // Ready: Enter installs; the editor hands over and ends.
    ASSERT_NE(update = update_window(), 0u) << "Enter closed the window while downloading";
    int status = -1;
    bool ended = false;
    auto editor_ended = [&] { return ended || (ended = waitpid(editor, &status, WNOHANG) == editor); };
    ASSERT_TRUE(enter_until(update, editor_ended)) << "Enter did not install " << temp_dir::read(home / "err");
    editors.clear();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(wait_for([&] { return temp_dir::read(install + "/changelog.txt") == new_log; }))
        << temp_dir::read(home / "err");

    // The installer starts the editor again: end it.
    std::vector<Window> restarted;
    ASSERT_TRUE(wait_for([&] {
        return !(restarted = windows_titled(home / "notes.txt \u2022 - Quillet Text")).empty();
    })) << temp_dir::read(home / "err");
    program_result pid = run_program(XDOTOOL, {"getwindowpid", std::to_string(restarted.front())},
                                     {"DISPLAY=" + x.name()}, home / "pid.out");
    const pid_t again = static_cast<pid_t>(std::atol(pid.out.c_str()));
    ASSERT_GT(again, 0);
    kill(again, SIGKILL);
    wait_for([&] { return kill(again, 0) != 0; });
    const std::string err = temp_dir::read(home / "err");
    for (const char* fault : {"ERROR: AddressSanitizer", "runtime error:"})
        EXPECT_EQ(err.find(fault), std::string::npos) << err;
}

}  // namespace
}  // namespace program_tests
