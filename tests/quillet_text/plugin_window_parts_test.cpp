// Plugins in a program window: its id, its plugin window commands (looked up before its own), the
// rewrite and run notices of window commands, the view notices of its sheets, and application
// commands after the built-in ones.
#include "quillet_text/plugin_window_parts.h"

#include <gtest/gtest.h>

#include "plugin_fake_host.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/plugin_api.h"
#include "quillet_text/plugin_loader.h"
#include "quillet_text/text_sheet.h"
#include "tests/quillet_text/window_list_fixture.h"

namespace {

// Reads the leading 32-bit integer of a message, which in the notices checked here is the window
// or view id.
int32_t first_i32(const std::string& bytes) {
    byte_reader r(bytes.data(), bytes.data() + bytes.size());
    return read_i32(r);
}

// Joins a real window list to a fake plugin host through the loader, the API and the bridge. The
// host's answers are scripted by opcode, and the messages it receives are kept for the tests to
// inspect.
class PluginWindowTest : public app_fixture::WindowListFixture {
protected:
    PluginWindowTest() {
        // The hooks get the shared pointer while it still holds null; it is filled in once the
        // list exists.
        use_program_hooks(alive);
        plugins = std::make_unique<plugin_loader>(loader.get());
        plugin_api_context context;
        context.loader = plugins.get();
        context.resources = loader.get();
        api.set_context(std::move(context));
        fake = std::make_unique<fake_bridge>(&api);
        EXPECT_TRUE(fake->host && fake->host->make_ready(fake->bridge, ui, true));
        // Installed before the list and its window are made, so that questions asked during their
        // construction already find these answers. Opcodes without a case are answered with a zero
        // integer.
        host().answer = [this](const fake_host::message& m, byte_writer& w) {
            byte_reader r(m.bytes.data(), m.bytes.data() + m.bytes.size());
            switch (m.opcode) {
            case api_cb_window_commands_query: write_word64_vector(w, {51}); break;
            case api_cb_command_name: {
                uint64_t id = read_word64(r);
                // Ids 51 and 61 take the names of built-in commands on purpose, to set up the
                // clashes; any other id, such as 62, gets a name of its own.
                write_str(w, id == 51 ? "new_file" : id == 61 ? "new_window" : "plugin_app");
                break;
            }
            case api_cb_command_is_enabled: write_byte(w, true); break;
            case api_cb_command_run:
                ++runs;
                write_i32(w, 0);
                break;
            case api_cb_window_command_pending:
                // An empty name with a null value leaves the pending command as it is, so it still
                // runs under its own name.
                write_str(w, "");
                write_value(w, value());
                break;
            default: write_i32(w, 0);
            }
        };
        window_list& l = make();
        *alive = &l;
        window = l.new_window(0, "");
    }
    // The list closes while the loader and bridge still exist. The explicit resets then destroy
    // the loader before the bridge; left to member order, the bridge would go first, as it is
    // declared later.
    ~PluginWindowTest() override {
        close_list();
        *alive = nullptr;
        plugins.reset();
        fake.reset();
    }
    fake_host& host() { return *fake->host; }

    std::shared_ptr<window_list*> alive = std::make_shared<window_list*>(nullptr);
    std::unique_ptr<plugin_loader> plugins;
    plugin_api api;
    std::unique_ptr<fake_bridge> fake;
    edit_window* window = nullptr;
    std::atomic<int> runs{0};
};

TEST_F(PluginWindowTest, a_plugin_window_command_wins_over_the_built_in_one_of_its_name) {
    ASSERT_NE(window, nullptr);
    const int32_t id = plugins->windows().id_of(window);
    EXPECT_EQ(id, 2);
    const int32_t sheets = window->sheets()->sheet_count();
    // Drops the messages from setting up the window, so that only those caused by the command are
    // counted.
    host().clear();
    ASSERT_TRUE(window->try_run_command(substring("new_file"), value()));
    EXPECT_EQ(runs.load(), 1);
    // An unchanged sheet count shows that the built-in new_file did not run as well.
    EXPECT_EQ(window->sheets()->sheet_count(), sheets);
    // The plugins heard of the pending command and of its run, with the window's id.
    std::vector<uint32_t> heard;
    for (const auto& m : host().messages())
        if (m.opcode == api_cb_window_command_pending || m.opcode == api_cb_window_command_done) {
            heard.push_back(m.opcode);
            EXPECT_EQ(first_i32(m.bytes), id);
        }
    EXPECT_EQ(heard, (std::vector<uint32_t>{api_cb_window_command_pending, api_cb_window_command_done}));
}

TEST_F(PluginWindowTest, application_commands_of_plugins_come_after_the_built_in_ones) {
    // Here the built-in command wins, the reverse of window commands: "new_window" must not
    // resolve to plugin command 61, while 62 is found because its name is free.
    plugins->set_application_commands({61, 62});
    command* builtin = list->find_app_command(substring("new_window"));
    ASSERT_NE(builtin, nullptr);
    EXPECT_EQ(dynamic_cast<api_command*>(builtin), nullptr);
    command* plugin = list->find_app_command(substring("plugin_app"));
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(static_cast<api_command*>(plugin)->id(), 62u);
}

TEST_F(PluginWindowTest, new_and_closed_text_sheets_are_told_with_their_view_id) {
    ASSERT_NE(window, nullptr);
    host().clear();
    auto* s = dynamic_cast<text_sheet*>(window->new_file());
    ASSERT_NE(s, nullptr);
    // The id is taken while the sheet is open, since the sheet pointer is not to be used after the
    // removal below.
    const int32_t view = plugins->views().id_of(s->text_control());
    EXPECT_NE(view, 0);
    EXPECT_NE(plugins->sheets().id_of(s), 0);
    window->sheets()->remove_sheet(s, remove_sheet_close);
    // (The window's first, empty sheet gave way to the new one and was told of the same way.)
    std::vector<uint32_t> heard;
    // The opcode is tested first because other messages need not begin with an id. Comparing with
    // the view's id then leaves out notices about the window's first sheet.
    for (const auto& m : host().messages())
        if ((m.opcode == api_cb_file_created || m.opcode == api_cb_sheet_pre_close ||
             m.opcode == api_cb_sheet_closed) &&
            first_i32(m.bytes) == view)
            heard.push_back(m.opcode);
    EXPECT_EQ(heard, (std::vector<uint32_t>{api_cb_file_created, api_cb_sheet_pre_close, api_cb_sheet_closed}));
}

}  // namespace
