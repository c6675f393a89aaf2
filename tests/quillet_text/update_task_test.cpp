/*
 * Runs the whole update task against two local servers: a TLS service that announces the version,
 * and a plain HTTP server that holds the manifest, the patch and the full archive. The fixture
 * prepares an update that works, and each test changes an answer before start() or steps in during
 * the run. The task works on its own thread and reports through observers on the UI loop, so
 * results are read after finish(). Two smaller parts cover the naming of patches and which task
 * counts as running.
 */
#include "quillet_text/update_task.h"

#include <gtest/gtest.h>

#include "core/http_request.h"
#include "core/json.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "tests/update/update_fixtures.h"
#include "update/pack.h"
#include "update_server.h"
#include "update_tls_server.h"

using namespace update_fixtures;

namespace {

// One key for the whole process, made at first use, so the manifests signed with it match the
// public key given to each task.
const signing_key& test_key() {
    static const signing_key key;
    return key;
}

std::string json_text(const value& v) {
    inline_buffer out;
    write_json(v, out);
    return std::string(out.data(), out.size());
}

// An installed program folder, a new build that changes one file, and the server offering it.
struct update_flow {
    test_ui_loop& ui;
    support::temp_dir dir;
    update_server server;
    version_server service;
    std::string old_log = "changes of 3114\n", new_log = "changes of 3115\n", binary = "program bytes";
    // Built from binary and new_log, so it has to be declared after them. It describes the new
    // build: the program is unchanged and the changelog is new.
    std::vector<manifest_file> files{file_of("quillet_text", binary, 1), file_of("docs/changelog.txt", new_log)};
    std::vector<int32_t> stages;
    std::vector<std::string> texts;
    update_task_ref task;
    observer stage_seen, text_seen;

    explicit update_flow(test_ui_loop& loop) : ui(loop) {
        // The client trusts the service's own certificate only.
        support::temp_dir::write(dir / "service.pem", service.certificate_pem());
        http_limits limits;
        limits.ca_file = dir / "service.pem";
        set_http_limits_for_testing(limits);
        // The installed state holds the old changelog, so the two builds differ in that one file.
        std::filesystem::create_directories(dir / "program/docs");
        support::temp_dir::write(dir / "program/quillet_text", binary);
        support::temp_dir::write(dir / "program/docs/changelog.txt", old_log);
        serve_version(R"({"latest_version": 3115, "manifest_host": "HOST", "manifest_path": "/m/3115.json.xz",
                          "update_host": "HOST", "update_path": "/u/3115/full.pak.xz"})");
        serve_manifest(signed_manifest(files, 3115, test_key()));
        pack_archive full;
        pack_add(full, "quillet_text", binary.data(), binary.size(), 1);
        pack_add(full, "docs/changelog.txt", new_log.data(), new_log.size(), 0);
        server.set("/u/3115/full.pak.xz", xz_compress(full));
    }

    void serve_version(std::string doc) {
        // The server's port is known only at run time, so the documents carry HOST as a mark. The
        // address put in its place does not contain the mark, so the loop ends.
        for (size_t at; (at = doc.find("HOST")) != std::string::npos;) doc.replace(at, 4, server.host());
        service.set(doc);
    }
    void serve_manifest(const value& m) { server.set("/m/3115.json.xz", xz_compress(json_text(m))); }

    // The patch is named after what is installed, not after what is offered, so the old changelog
    // goes in here. Names, order, contents and the last argument must give the identity the task
    // works out for the program folder, or the server would file the patch under a path nobody
    // asks for.
    std::string patch_path() {
        pack_archive installed;
        pack_add(installed, "quillet_text", binary.data(), binary.size(), 0);
        pack_add(installed, "docs/changelog.txt", old_log.data(), old_log.size(), 0);
        return make_patch_path("/u/3115/full.pak.xz", pack_identity(installed));
    }

    void start() {
        update_task_params p;
        p.service_host = service.host();
        p.query_path = "/check";
        p.build = 3114;
        p.update_folder = dir / "data/Update";
        p.public_key = test_key().public_hex;
        p.executable_folder = dir / "program";
        task = create_update_task(p);
        stage_seen.set_callback([this] { stages.push_back(task->stage.get()); });
        text_seen.set_callback([this] { texts.push_back(task->status_text.get()); });
        // The observers are added before start(), so the first status text is recorded too.
        task->stage.add_listener(&stage_seen);
        task->status_text.add_listener(&text_seen);
        task->start();
    }
    // The limits are process-wide, and the certificate file they name goes away with this folder.
    ~update_flow() { set_http_limits_for_testing(http_limits()); }
    // The worker has ended and everything it posted has run.
    bool finish() {
        return ui.run_until([this] { return task.use_count() == 1; });
    }
};

// No patch is set up, so the server answers its path with 404. The task goes on to the full
// archive without an error, and the texts show no "Applying patch...".
TEST(UpdateFlow, PatchMissingFallsBackToTheFullArchive) {
    test_ui_loop ui;
    update_flow f(ui);
    f.start();
    ASSERT_TRUE(f.finish());
    EXPECT_EQ(f.stages, (std::vector<int32_t>{update_stage_downloading, update_stage_ready}));
    EXPECT_EQ(f.texts, (std::vector<std::string>{"Checking for latest version...", "Downloading...", "Extracting...",
                                                 "A new version of Quillet Text is ready to install"}));
    // The order is exact: the manifest comes first, then the patch for the installed files, and
    // the full archive after the patch has failed.
    EXPECT_EQ(f.server.paths(), (std::vector<std::string>{"/m/3115.json.xz", f.patch_path(), "/u/3115/full.pak.xz"}));
    EXPECT_EQ(f.service.served(), 1);
    EXPECT_EQ(support::temp_dir::read(f.dir / "data/Update/docs/changelog.txt"), f.new_log);
    EXPECT_EQ(f.task->received_bytes.get(), f.task->total_bytes.get());
    EXPECT_GT(f.task->total_bytes.get(), 0u);
}

TEST(UpdateFlow, PatchIsAppliedToTheInstalledFiles) {
    test_ui_loop ui;
    update_flow f(ui);
    pack_archive patch;
    // The patch holds just the difference between the two changelogs. The program file is not in
    // it, so the copy checked at the end must come from the installed folder.
    std::string d = make_patch(f.old_log, f.new_log);
    pack_add(patch, "docs/changelog.txt", d.data(), d.size(), 0);
    f.server.set(f.patch_path(), xz_compress(patch));
    f.start();
    ASSERT_TRUE(f.finish());
    EXPECT_EQ(f.task->stage.get(), update_stage_ready);
    EXPECT_NE(std::find(f.texts.begin(), f.texts.end(), "Applying patch..."), f.texts.end());
    EXPECT_FALSE(f.server.asked("/u/3115/full.pak.xz"));
    EXPECT_EQ(support::temp_dir::read(f.dir / "data/Update/docs/changelog.txt"), f.new_log);
    EXPECT_EQ(support::temp_dir::read(f.dir / "data/Update/quillet_text"), f.binary);
}

// Each case replaces one answer of an update that would otherwise work, so the status text belongs
// to that change. The manifest for build 3116 and the one naming "../outside" are signed with the
// right key and are refused all the same: a good signature alone is not enough.
TEST(UpdateFlow, Failures) {
    test_ui_loop ui;
    struct {
        const char* what;
        std::function<void(update_flow&)> arrange;
        std::string status;
    } cases[] = {
        {"no update", [](update_flow& f) { f.serve_version(R"({"latest_version": 3114})"); }, "No update available"},
        {"no version document", [](update_flow& f) { f.service.set(""); },
         "Error: Unable to fetch update url contents"},
        {"empty specific host",
         [](update_flow& f) {
             // The empty host for this platform still takes precedence over the general one. It is
             // an error and does not fall back to "manifest_host".
             f.serve_version(R"({"latest_version": 3115, "manifest_host": "HOST", "manifest_host_linux_x64": "",
                                 "manifest_path": "/m", "update_host": "HOST", "update_path": "/u"})");
         },
         "Error: Malformed update reference"},
        {"manifest for another build",
         [](update_flow& f) { f.serve_manifest(signed_manifest(f.files, 3116, test_key())); },
         "Error: Unable to validate manifest"},
        {"traversal name",
         [](update_flow& f) { f.serve_manifest(signed_manifest({file_of("../outside", "x")}, 3115, test_key())); },
         "Error: Unable to read manifest"},
        {"patch not a PACK", [](update_flow& f) { f.server.set(f.patch_path(), xz_compress("garbage")); },
         "Error: Corrupt patch"},
        {"full archive corrupt", [](update_flow& f) { f.server.set("/u/3115/full.pak.xz", xz_compress("PACK")); },
         "Error: Corrupt download"},
        {"full archive over its cap",
         [](update_flow& f) { f.server.set("/u/3115/full.pak.xz", xz_compress(std::string(1 << 20, 'z'))); },
         "Error: Unable to download update"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        update_flow f(ui);  // a fresh server and folder per case
        c.arrange(f);
        f.start();
        ASSERT_TRUE(f.finish());
        EXPECT_EQ(f.task->status_text.get(), c.status);
        EXPECT_FALSE(std::filesystem::exists(f.dir / "data/Update/docs/changelog.txt"));
        // A patch that arrives but cannot be read ends the update. The full archive stands in for
        // a missing patch, not for a corrupt one.
        if (std::string(c.what) == "patch not a PACK") {
            EXPECT_FALSE(f.server.asked("/u/3115/full.pak.xz"));
        }
        // Without a newer version the task ends after the service's answer, before any request to
        // the second server.
        if (std::string(c.what) == "no update") {
            EXPECT_TRUE(f.server.paths().empty());
        }
    }
}

TEST(UpdateFlow, CancelDuringThePatchStopsTheFullDownloadAtOnce) {
    test_ui_loop ui;
    update_flow f(ui);
    pack_archive patch;
    std::string d = make_patch(f.old_log, f.new_log);
    pack_add(patch, "docs/changelog.txt", d.data(), d.size(), 0);
    f.server.set(f.patch_path(), xz_compress(patch));
    // Holding the patch keeps the worker inside that download until the test has set the flag, so
    // the cancel cannot come too early or too late.
    f.server.hold(f.patch_path());
    f.start();
    // The path is recorded before the server starts to wait, so this turns true while the patch is
    // still held.
    ASSERT_TRUE(ui.run_until([&] { return f.server.asked(f.patch_path()); }));
    f.task->cancelled = true;
    f.server.release();
    ASSERT_TRUE(f.finish());
    EXPECT_TRUE(f.server.asked("/u/3115/full.pak.xz"));
    // The full archive is still asked for, but its download stops. The stage stays at downloading,
    // so a cancelled task reports neither success nor failure, and no update folder is made.
    EXPECT_EQ(f.task->stage.get(), update_stage_downloading);
    EXPECT_FALSE(std::filesystem::exists(f.dir / "data/Update"));
}

// 32 of the 64 characters of the identity go into the name. The dot in the folder "rel-1.2" does
// not count, a name without a dot gets the tag at its end, and "full.tar.xz" is cut after "full"
// and ends in .pak.xz like the others.
TEST(UpdatePaths, PatchPathCutsTheFirstDotAfterTheLastSlash) {
    const std::string id(64, 'd');
    const std::string d(32, 'd');
    EXPECT_EQ(make_patch_path("/u/3115/full.pak.xz", id), "/u/3115/full." + d + ".pak.xz");
    EXPECT_EQ(make_patch_path("/u/rel-1.2/full", id), "/u/rel-1.2/full." + d + ".pak.xz");
    EXPECT_EQ(make_patch_path("full.tar.xz", id), "full." + d + ".pak.xz");
}

}  // namespace

namespace {

// The task is registered without being started, so the test can set its stage and its flag by
// hand. A fresh task already counts as running, and each of the three final stages ends that.
TEST(UpdateTask, OnlyAStartedUnfinishedTaskCountsAsRunning) {
    auto task = std::make_shared<update_task>();
    set_running_update_task(task);
    EXPECT_EQ(running_update_task(), task) << "checking";
    task->stage.set(update_stage_downloading);
    EXPECT_EQ(running_update_task(), task);
    for (int32_t done : {update_stage_no_update, update_stage_ready, update_stage_failed}) {
        task->stage.set(done);
        EXPECT_EQ(running_update_task(), nullptr) << done;
    }
    // Back to a running stage, so the flag alone is the reason for the null result.
    task->stage.set(update_stage_downloading);
    task->cancelled = true;
    EXPECT_EQ(running_update_task(), nullptr) << "its window closed";
    task->cancelled = false;
    // The test holds the last owning reference. Getting null afterwards shows that registering a
    // task does not keep it alive.
    task.reset();
    EXPECT_EQ(running_update_task(), nullptr) << "gone";
}

}  // namespace
