#include "px/single_instance.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/log.h"
#include "px/platform.h"
#include "support/child_run.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"

namespace fs = std::filesystem;

namespace {

// With a NUL inside: the block goes over as bytes.
const std::string block("--wait\0one.txt\0two.txt\0three.txt", 32);

struct recording_application : px_application_event_handler {
    struct received {
        std::string bytes;
        std::function<void()> acknowledge;
    };
    void command_line_received(size_t size, const char* bytes, std::function<void()> acknowledge) override {
        lines.push_back({std::string(bytes, size), std::move(acknowledge)});
    }
    std::vector<received> lines;
};

// Log lines come from the listener's thread.
struct shared_log : log_listener {
    void log(const log_location&, const char* text) override {
        std::lock_guard<std::mutex> lock(mutex);
        texts.push_back(text);
        arrived.notify_all();
    }
    bool wait_for(const std::string& start) {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(10), [&] {
            for (const std::string& t : texts)
                if (t.rfind(start, 0) == 0) return true;
            return false;
        });
    }
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> texts;
};

// A child started by these tests is a second instance: it hands the block over, waiting for the
// acknowledgements its environment asks for, and must be told that another instance runs. The
// primary marks in the shared folder that it sends its last acknowledgement (or closes), so a
// sender that ends too early finds no mark.
const char* const last_mark = "/last-acknowledgement";

bool run_as_second_instance() {
    if (!support::in_test_child()) return false;
    const char* acknowledgements = getenv("HAND_OVER_ACKNOWLEDGEMENTS");
    const int expected = acknowledgements ? atoi(acknowledgements) : 0;
    EXPECT_TRUE(px_hand_over_to_running_instance(block.data(), block.size(), expected));
    if (expected > 0) {
        EXPECT_TRUE(fs::exists(getenv("XDG_RUNTIME_DIR") + std::string(last_mark)));
    }
    return true;
}

// This process is the primary instance, its socket in a folder of the test's own.
class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        if (support::in_test_child()) return;
        px_single_instance_set_folder_for_testing(folder.path());
        previous_ = px_get_application_event_handler();
        px_set_application_event_handler(&application);
    }
    void TearDown() override {
        if (support::in_test_child()) return;
        px_single_instance_stop_for_testing();
        px_single_instance_set_folder_for_testing("");
        px_set_application_event_handler(previous_);
    }

    support::child_options second_instance(int acknowledgements) const {
        support::child_options options;
        options.env = {"XDG_RUNTIME_DIR=" + folder.path(),
                       "HAND_OVER_ACKNOWLEDGEMENTS=" + std::to_string(acknowledgements)};
        return options;
    }

    support::temp_dir folder;
    test_ui_loop loop;
    recording_application application;

private:
    px_application_event_handler* previous_ = nullptr;
};

TEST_F(SingleInstance, ASecondProcessHandsOverItsCommandLineAndWaitsForTheAcknowledgements) {
    if (run_as_second_instance()) return;
    ASSERT_FALSE(px_hand_over_to_running_instance(block.data(), block.size(), 0));
    ASSERT_TRUE(fs::is_socket(px_single_instance_socket_path()));

    struct row {
        const char* what;
        int expected;  // acknowledgements the second instance waits for
        int given;     // acknowledgements this one sends before it drops the function
    } rows[] = {
        {"no wait", 0, 0},
        {"waits for the last of three", 3, 3},
        {"the connection closes first", 3, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::atomic<bool> ended{false};
        std::thread second([&] {
            support::run_test_in_child(second_instance(r.expected));
            ended = true;
        });
        ASSERT_TRUE(loop.run_until([&] { return application.lines.size() == 1; })) << "nothing arrived";
        EXPECT_EQ(application.lines[0].bytes, block);
        for (int i = 0; i < r.given; ++i) {
            EXPECT_FALSE(ended) << "ended before acknowledgement " << i + 1;
            if (i + 1 == r.given) support::temp_dir::write(folder.path() + last_mark, "");
            application.lines[0].acknowledge();
        }
        if (r.given < r.expected) support::temp_dir::write(folder.path() + last_mark, "");
        application.lines.clear();  // the last copy of the function closes the connection
        second.join();
        fs::remove(folder.path() + last_mark);
    }
}

TEST_F(SingleInstance, AStaleSocketMakesThisProcessThePrimary) {
    if (run_as_second_instance()) return;
    const std::string path = px_single_instance_socket_path();
    {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof address.sun_path);
        memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << strerror(errno);
        close(fd);  // the file stays, nobody listens
    }
    EXPECT_FALSE(px_hand_over_to_running_instance(block.data(), block.size(), 0));

    support::run_test_in_child(second_instance(0));
    ASSERT_TRUE(loop.run_until([&] { return application.lines.size() == 1; }));
    EXPECT_EQ(application.lines[0].bytes, block);
}

// The socket folder and files are opened to the user nobody, as a careless folder would be; the
// peer check still keeps the two users apart.
TEST_F(SingleInstance, AnotherUsersInstanceIsRefused) {
    if (run_as_second_instance()) return;
    if (geteuid() != 0) GTEST_SKIP() << "runs only as root, which can start a child as another user";
    shared_log log;
    add_log_listener(&log);
    ASSERT_FALSE(px_hand_over_to_running_instance(block.data(), block.size(), 0));
    const std::string path = px_single_instance_socket_path();
    const std::string lock = path.substr(0, path.size() - strlen(".socket")) + ".lock";
    fs::permissions(folder.path(), fs::perms::all);
    fs::permissions(path, fs::perms::all);
    fs::permissions(lock, fs::perms::all);

    support::child_options options = second_instance(0);
    options.as_nobody = true;
    support::run_test_in_child(options);
    EXPECT_TRUE(log.wait_for("Refused a command line from another user"));
    remove_log_listener(&log);
    ASSERT_TRUE(loop.drain());
    EXPECT_TRUE(application.lines.empty());
}

TEST(SingleInstanceKey, TheExecutablePathsBytesAndTheApplicationName) {
    struct row {
        const char* path;
        const char* application;
        const char* key;
    } rows[] = {
        {"/opt/q/bin/quillet", "Quillet Text", "2a1a32e4bc45115b851c8604a69e4473-Quillet Text"},
        // Case is kept: these are two programs.
        {"/opt/Q/bin/quillet", "Quillet Text", "f668e91d3524f7d0891ed11618e123c5-Quillet Text"},
        {"/opt/q/bin/quillet", "a/../b", "2a1a32e4bc45115b851c8604a69e4473-a_.._b"},
    };
    for (const row& r : rows) EXPECT_EQ(px_single_instance_key(r.path, r.application), r.key) << r.path;
}

// Without $XDG_RUNTIME_DIR the sockets go to a folder under the temporary folder, which anyone
// could have made first.
TEST(SingleInstanceFolder, TheFallbackFolderMustBePrivate) {
    support::child_options options;
    options.env = {"XDG_RUNTIME_DIR="};
    if (support::run_test_in_child(options)) return;
    const std::string tmp = getenv("TMPDIR");
    const std::string expected = tmp + "/px-instances-" + std::to_string(geteuid());
    struct row {
        const char* what;
        std::function<void()> make;
        const char* refusal;  // null: accepted
    } rows[] = {
        {"missing", [] {}, nullptr},
        {"private",
         [&] {
             fs::create_directory(expected);
             fs::permissions(expected, fs::perms::owner_all);
         },
         nullptr},
        {"open to others",
         [&] {
             fs::create_directory(expected);
             fs::permissions(expected, fs::perms::all);
         },
         "is open to other users"},
        {"link",
         [&] {
             fs::create_directory(tmp + "/elsewhere");
             fs::permissions(tmp + "/elsewhere", fs::perms::owner_all);
             fs::create_directory_symlink(tmp + "/elsewhere", expected);
         },
         "is a symbolic link"},
        {"file", [&] { support::temp_dir::write(expected, "x"); }, "is not a directory"},
        {"another user's",
         [&] {
             fs::create_directory(expected);
             fs::permissions(expected, fs::perms::owner_all);
             if (const passwd* nobody = getpwnam("nobody"); nobody && geteuid() == 0) {
                 ASSERT_EQ(chown(expected.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
             }
         },
         geteuid() == 0 ? "belongs to another user" : nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        r.make();
        shared_log log;
        add_log_listener(&log);
        const std::string folder = px_single_instance_folder();
        remove_log_listener(&log);
        if (r.refusal) {
            EXPECT_EQ(folder, "");
            ASSERT_EQ(log.texts.size(), 1u);
            EXPECT_EQ(log.texts[0], "Refusing the instance folder " + expected + ": it " + r.refusal);
        } else {
            EXPECT_EQ(folder, expected);
            struct stat st {};
            ASSERT_EQ(lstat(expected.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            EXPECT_TRUE(log.texts.empty());
        }
        std::error_code ignored;
        fs::remove_all(expected, ignored);
        fs::remove_all(tmp + "/elsewhere", ignored);
    }
    // A runtime folder is the system's own and is taken as it is.
    setenv("XDG_RUNTIME_DIR", tmp.c_str(), 1);
    EXPECT_EQ(px_single_instance_folder(), tmp);
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
