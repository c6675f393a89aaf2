// The plugin loader over a real resource loader and a bridge whose plugin_host side the test
// plays: module names, modules named at ready and reloaded on change, view registration and the
// events of views, plugin text commands run under edit tokens, application commands and resets.
#include "quillet_text/plugin_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/io/default_file_system.h"
#include "plugin_fake_host.h"
#include "quillet_text/plugin_api.h"
#include "quillet_text/plugin_handler.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "tests/quillet_text/app_fixture.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"

namespace {

TEST(plugin_module_names, which_paths_load_and_under_what_name) {
    struct name_case {
        const char* path;
        bool loads;
        const char* name;
    };
    // The name drops a leading Packages/ and the .py and turns slashes into dots, so
    // Packages/Name/sub/file.py gives Name.sub.file. It is formed even for paths that do not load:
    // a file below the package's own folder, or one whose name starts with syntax_test_ in either
    // case.
    const name_case cases[] = {
        {"Packages/Name/file.py", true, "Name.file"},
        {"Packages/Name/sub/file.py", false, "Name.sub.file"},
        {"Packages/Name/syntax_test_file.py", false, "Name.syntax_test_file"},
        {"Packages/Name/Syntax_Test_file.py", false, "Name.Syntax_Test_file"},
        {"Packages/User/my plugin.py", true, "User.my plugin"},
        {"Other/file.py", true, "Other.file"},
    };
    for (const name_case& c : cases) {
        EXPECT_EQ(is_plugin_module_path(c.path), c.loads) << c.path;
        EXPECT_EQ(plugin_module_name(c.path), c.name) << c.path;
    }
}

// Recorded bytes start after the opcode and call id, so this reads the first argument of a
// callback and of a notification alike.
std::string str_of(const std::string& bytes) {
    byte_reader r(bytes.data(), bytes.data() + bytes.size());
    return read_str(r);
}
int32_t i32_of(const std::string& bytes) {
    byte_reader r(bytes.data(), bytes.data() + bytes.size());
    return read_i32(r);
}

// Wires a plugin loader to real package files on one side and a played plugin_host on the other.
// The parts are handed raw pointers to one another, so TearDown takes them apart by hand in a
// fixed order.
struct loader_fixture : ::testing::Test {
    support::temp_dir dir;
    test_ui_loop ui;
    default_file_system files{px_ui_work_queue(), 2};
    std::unique_ptr<resource_loader> resources;
    std::unique_ptr<plugin_loader> loader;
    plugin_api api;
    std::unique_ptr<fake_bridge> fake;
    MockCanvas canvas;
    app_fixture::plain_view_services services;

    void SetUp() override {
        // This flag is not part of the fixture and outlasts the test. TearDown sets it back, and
        // googletest runs TearDown even when an ASSERT in SetUp fails.
        watch_folders = false;
        // Only one.py counts as a plugin module; the other two are there to be passed over, one
        // for its folder and one for its name.
        for (const char* path : {"Packages/A/one.py", "Packages/A/sub/two.py", "Packages/A/syntax_test_a.py"}) {
            std::filesystem::create_directories((std::filesystem::path(dir.path()) / path).parent_path());
            support::temp_dir::write(dir / path, "pass\n");
        }
        resources = std::make_unique<resource_loader>(".quillet-package", &files, compare_package_names);
        bool done = false;
        // The scan reports through done while the UI loop runs, and the loader is built only after
        // that.
        resources->set_mounts({{"Packages/", dir / "Packages"}}, new app_fixture::scanned_flag(&done));
        ASSERT_TRUE(ui.run_until([&] { return done; }));
        loader = std::make_unique<plugin_loader>(resources.get());
        plugin_api_context context;
        context.loader = loader.get();
        context.resources = resources.get();
        api.set_context(std::move(context));
        // The bridge starts reading as soon as it is built, so api has its context by then; a
        // request could otherwise arrive with no loader set.
        fake = std::make_unique<fake_bridge>(&api);
        ASSERT_TRUE(fake->host);
    }
    // The controls go first because their handlers were given the loader's raw pointer. The loader
    // goes while the bridge is still current and before the resources it points to. The drain then
    // runs what is left on the UI queue.
    void TearDown() override {
        controls.clear();
        loader.reset();
        fake.reset();
        resources.reset();
        ui.drain();
        watch_folders = true;
    }
    fake_host& host() { return *fake->host; }
    // Waits for the commands-reset notification too. If it were not awaited, it could be recorded
    // after the clear and upset the counts of the calling test.
    void ready() {
        ASSERT_TRUE(host().make_ready(fake->bridge, ui, true));
        host().clear();
    }
    // A text control with the plugins' handler, over the buffer (a new one when null).
    vantrel_text_control* make_control(SP<TextBuffer> buffer = nullptr) {
        if (!buffer) buffer = SP<TextBuffer>(new TextBuffer(nullptr, nullptr, nullptr, nullptr));
        SP<vantrel_text_control> c(new vantrel_text_control(buffer, text_control_environment{}, &canvas, &services));
        // Each control begins with a settings object of its own, so views share one only where a
        // test sets it up.
        c->view()->setSettings(SP<settings>(new settings(value(value::object_t{}))));
        c->setHandler(std::make_unique<plugin_handler>(loader.get(), c.get()));
        // The vector keeps the control alive; the raw pointer returned is good only until its
        // entry is erased.
        controls.push_back(c);
        return c.get();
    }
    std::vector<SP<vantrel_text_control>> controls;
};

TEST_F(loader_fixture, ready_names_the_modules_and_a_change_reloads_one) {
    // Before the ready message the loader does not follow changes.
    resources->begin_changes();
    resources->resource_modified("Packages/A/one.py");
    resources->end_changes();
    ui.drain();
    EXPECT_TRUE(host().messages().empty());

    byte_writer ready_message;
    ready_message.write_u32(api_control_ready);
    fake_host::put(host().arecv, ready_message);
    // The ready message is answered with one load notification for each module and then a closing
    // modules-sent. With A.one the only module, that makes two messages.
    ASSERT_TRUE(ui.run_until([&] { return host().messages().size() >= 2; }));
    auto seen = host().messages();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].opcode, api_note_module_load);
    EXPECT_EQ(str_of(seen[0].bytes), "A.one");
    EXPECT_EQ(seen[1].opcode, api_note_modules_sent);

    ready();
    resources->begin_changes();
    resources->resource_modified("Packages/A/one.py");
    // This file changes in the same batch but is no plugin module, so the batch still gives a
    // single reload, followed by one commands reset.
    resources->resource_modified("Packages/A/notes.txt");
    resources->end_changes();
    ui.drain();
    ASSERT_TRUE(host().wait_for(2));
    seen = host().messages();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].opcode, api_cb_module_reload);
    EXPECT_EQ(str_of(seen[0].bytes), "A.one");
    EXPECT_EQ(seen[1].opcode, api_note_commands_reset);
}

TEST_F(loader_fixture, views_get_ids_from_2_and_buffer_events_name_the_first_view_once_per_view) {
    ready();
    vantrel_text_control* first = make_control();
    vantrel_text_control* second = make_control(SP<TextBuffer>(first->buffer()));
    vantrel_text_control* other = make_control();
    EXPECT_EQ(loader->views().id_of(first), 2);
    EXPECT_EQ(loader->views().id_of(second), 3);
    EXPECT_EQ(loader->views().id_of(other), 4);
    host().clear();
    // first and second show the same buffer, so one insert is reported twice, and both reports
    // carry 2, the id of the buffer's first view. The third control has its own buffer and reports
    // nothing.
    first->buffer()->insertCharacters(0, U"x", true);
    std::vector<int32_t> modified;
    for (const auto& m : host().messages())
        if (m.opcode == api_cb_buffer_modified) modified.push_back(i32_of(m.bytes));
    // Each call waits for its reply, so all have come by now.
    EXPECT_EQ(modified, (std::vector<int32_t>{2, 2}));
    // An id is not handed out again after its view has gone.
    controls.erase(controls.begin() + 2);
    EXPECT_EQ(loader->views().lookup(4), nullptr);
    // The next id is 5, although 4 no longer leads to a view.
    EXPECT_EQ(loader->views().id_of(make_control()), 5);
}

TEST_F(loader_fixture, callbacks_wait_for_the_plugins_to_be_ready) {
    vantrel_text_control* c = make_control();
    c->buffer()->insertCharacters(0, U"x", true);
    // With no plugins to ask, a rewrite comes back as an empty name with a null value, and the
    // context query below as false.
    EXPECT_EQ(c->currentHandler()->rewrite_command(c, "move", value()), (std::pair<std::string, value>{}));
    binding_context_entry query;
    query.key = substring("plugin_key");
    EXPECT_FALSE(c->currentHandler()->query_context(c, query));
    loader->reset_commands();
    ASSERT_TRUE(host().wait_for(1));
    // Messages arrive in the order sent, so finding the reset alone shows that the insert, the
    // rewrite and the query before it sent nothing.
    EXPECT_EQ(host().opcodes(), std::vector<uint32_t>{api_note_commands_reset});
}

TEST_F(loader_fixture, a_plugin_text_command_edits_only_under_its_live_token) {
    ready();
    vantrel_text_control* c = make_control();
    const int32_t view = loader->views().id_of(c);
    int32_t seen_token = 0;
    // Runs on the fake host's listener thread for each callback, while the editor waits for the
    // reply. It offers one command, id 41, under the name greet.
    host().answer = [&](const fake_host::message& m, byte_writer& w) {
        byte_reader r(m.bytes.data(), m.bytes.data() + m.bytes.size());
        switch (m.opcode) {
        case api_cb_view_commands_query: write_word64_vector(w, {41}); break;
        case api_cb_command_name: write_str(w, "greet"); break;
        case api_cb_command_is_enabled: write_byte(w, true); break;
        case api_cb_command_run: {
            // The edit token follows a 64-bit word in the payload, so that word has to be read
            // first to get past it.
            read_word64(r);
            seen_token = read_i32(r);
            // The plugin edits the view while its command runs.
            byte_writer insert;
            insert.write_u32(91);
            insert.write_u32(7);
            write_i32(insert, view);
            write_i32(insert, seen_token);
            write_word64(insert, 0);
            write_str(insert, "hi");
            // The insert goes out on recv ahead of the reply to the run, which is sent only after
            // this function returns. The editor therefore meets it while still waiting, with the
            // token live; sent after the reply, it would meet a dead token.
            fake_host::put(host().recv, insert);
            write_i32(w, 0);
            break;
        }
        default: write_i32(w, 0);
        }
    };
    command* greet = c->find_command("greet");
    ASSERT_NE(greet, nullptr);
    ASSERT_TRUE(c->try_run_command("greet", value()));
    EXPECT_NE(seen_token, 0);
    EXPECT_EQ(c->buffer()->allText(), U"hi");
    EXPECT_FALSE(loader->is_edit_token_active(seen_token));

    // The same request after the run changes nothing, and still answers.
    byte_writer stale;
    // These arguments match those of the insert above, without its two leading words, because
    // run_operation takes the operation number separately.
    write_i32(stale, view);
    write_i32(stale, seen_token);
    write_word64(stale, 0);
    write_str(stale, "late");
    byte_reader args(stale.data(), stale.data() + stale.size());
    byte_writer result;
    api.run_operation(91, args, &result);
    byte_reader answer(result.data(), result.data() + result.size());
    // A refused insert still writes a result, here 0, so a caller waiting for an answer gets one.
    EXPECT_EQ(read_word64(answer), 0u);
    EXPECT_EQ(c->buffer()->allText(), U"hi");

    // A reset drops the command (its release goes to plugin_host) until the next lookup.
    host().clear();
    loader->reset_commands();
    ASSERT_TRUE(host().wait_for(2));
    EXPECT_EQ(host().opcodes(), (std::vector<uint32_t>{api_note_release, api_note_commands_reset}));
}

TEST_F(loader_fixture, application_commands_are_replaced_whole_and_found_first_by_name) {
    ready();
    host().answer = [](const fake_host::message& m, byte_writer& w) {
        byte_reader r(m.bytes.data(), m.bytes.data() + m.bytes.size());
        uint64_t id = read_word64(r);
        // Commands 1 and 2 both answer "same" and only 3 differs, so the lookup below has a tie to
        // settle; the earlier one in the list, id 1, wins.
        if (m.opcode == api_cb_command_name) write_str(w, id == 3 ? "other" : "same");
        else write_i32(w, 0);
    };
    loader->set_application_commands({1, 2, 3});
    command* same = loader->find_application_command("same");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(static_cast<api_command*>(same)->id(), 1u);
    EXPECT_EQ(loader->find_application_command("none"), nullptr);
    // The fake host sends its reply before it records the message, so the last name query may
    // still be unrecorded when the lookup returns. Without this wait it could land after the clear
    // and be counted with the next batch.
    ASSERT_TRUE(host().wait_for(3));
    host().clear();
    loader->set_application_commands({4});
    // Four messages are three releases for the old commands plus one name query for the new one,
    // and the releases come first.
    ASSERT_TRUE(host().wait_for(4));
    auto seen = host().messages();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(seen[i].opcode, api_note_release) << i;
    EXPECT_EQ(seen[3].opcode, api_cb_command_name);
}

TEST_F(loader_fixture, edit_tokens_start_at_1_and_a_view_settings_object_goes_with_its_last_view) {
    EXPECT_EQ(loader->new_edit_token(), 1);
    EXPECT_EQ(loader->new_edit_token(), 2);
    EXPECT_TRUE(loader->is_edit_token_active(1));
    loader->release_edit_token(1);
    EXPECT_FALSE(loader->is_edit_token_active(1));

    vantrel_text_control* a = make_control();
    vantrel_text_control* b = make_control();
    SP<settings> shared(new settings(value(value::object_t{})));
    a->view()->setSettings(shared);
    b->view()->setSettings(shared);
    const int32_t id = loader->register_settings(shared);
    EXPECT_EQ(id, 2);
    // Registering the same object again gives back its id instead of a new one.
    EXPECT_EQ(loader->register_settings(shared), 2);
    const int32_t held = shared->ref_count();
    controls.erase(controls.begin());
    // The view of b still uses the object, so losing a does not end the registration.
    EXPECT_EQ(loader->settings_objects().lookup(id), shared.get());
    controls.clear();
    // shared keeps the object itself alive, so a null lookup means that the loader dropped its
    // entry, not that the object was destroyed. The lower reference count below agrees.
    EXPECT_EQ(loader->settings_objects().lookup(id), nullptr);
    EXPECT_LT(shared->ref_count(), held);
}

}  // namespace
