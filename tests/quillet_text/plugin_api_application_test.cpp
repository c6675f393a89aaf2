// The application operations plugins reach: paths, dialogs, application commands, timeouts,
// selector scores, resources, the macro and the syntax tools; and the popups next to the text and
// the input panel of a window.
#include <cmath>
#include <cstring>
#include <filesystem>

#include "core/utf.h"
#include "px/dialogs.h"
#include "px/menu.h"
#include "px/platform.h"
#include "quillet_text/app_paths.h"
#include "quillet_text/input_panel.h"
#include "tests/quillet_text/plugin_api_fixture.h"
#include "ui/label.h"
#include "ui/minihtml_control.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/macros.h"
#include "vantrel/ui/text_control_popup.h"

namespace {

using namespace plugin_api_fixture;

// The opcodes of this family and whether they answer.
TEST_F(PluginApiTest, application_operations_answer_unless_they_only_act) {
    // No reply follows these two, so a caller must not wait for one; the timeout test below runs 4
    // twice and reads nothing back.
    for (uint32_t op : {4u, 15u}) EXPECT_FALSE(api.has_result(op)) << op;
    // Answering does not mean returning something useful: 11, 14 and 138 are in this list, and
    // their tests below read back a plain zero.
    for (uint32_t op :
         {5u, 6u, 7u, 8u, 11u, 12u, 13u, 14u, 16u, 22u, 24u, 25u, 29u, 30u, 31u, 32u, 137u, 138u, 139u, 140u, 178u})
        EXPECT_TRUE(api.has_result(op)) << op;
}

TEST_F(PluginApiTest, paths_are_the_programs_folders) {
    // The folders belong to the whole process, so the present ones are read before they are
    // replaced and put back at the end. The values are matched to the fields of app_folders by
    // position: changing the order of that struct's string fields would mix the paths up here
    // without a compile error.
    const app_folders before{get_executable_path(), get_executable_folder(), get_data_path(),  get_local_path(),
                             get_packages_path(),   get_state_path(),        get_cache_path(), is_development_layout()};
    // No field set here names the Installed Packages folder. The row for 7 expects it below data,
    // as "/home/u/.config/Q" plus "/Installed Packages", while 5, 6 and 8 give back a field
    // unchanged.
    app_folders f;
    f.executable_path = "/opt/q/quillet_text";
    f.executable_folder = "/opt/q";
    f.data = "/home/u/.config/Q";
    f.packages = "/home/u/.config/Q/Packages";
    f.cache = "/home/u/.cache/Q/Cache";
    set_app_folders(f);
    struct row {
        uint32_t opcode;
        const char* path;
    };
    for (const row& r : std::initializer_list<row>{{5, "/opt/q/quillet_text"},
                                                   {6, "/home/u/.config/Q/Packages"},
                                                   {7, "/home/u/.config/Q/Installed Packages"},
                                                   {8, "/home/u/.cache/Q/Cache"}})
        EXPECT_EQ(run(r.opcode).s(), r.path) << r.opcode;
    // The rows use EXPECT and not ASSERT, so a wrong path still lets control reach this line and
    // the real folders return.
    set_app_folders(before);
}

// The dialogs as the platform layer is asked for them, and what each answer replies.
TEST_F(PluginApiTest, dialogs_ask_without_an_owner_with_default_captions_and_reply_the_choice) {
    std::vector<px_dialog_request> asked;
    // The hook holds this by reference, so a test step changes the next answer by assigning it,
    // without installing the hook again.
    int32_t response = px_response_cancel;
    px_set_dialog_hook([&](const px_dialog_request& r) {
        asked.push_back(r);
        px_dialog_answer a;
        a.response = response;
        return a;
    });
    // The captions come out in button order, so comparing the vectors checks both the words and
    // their places.
    auto captions = [](const px_dialog_request& r) {
        std::vector<std::string> out;
        for (const px_dialog_button& b : r.buttons) out.push_back(b.caption);
        return out;
    };
    using texts = std::vector<std::string>;

    response = px_response_ok;
    EXPECT_EQ(run(11, args().s("Saved.")).i(), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, px_dialog_message);
    EXPECT_EQ(asked[0].text, "Saved.");
    EXPECT_EQ(asked[0].caption, px_application_name());
    EXPECT_EQ(asked[0].owner, nullptr);

    // An empty caption asks for the default one. The replies number the choice from the left with
    // cancel as 0: opcode 13 with "Keep" and "Drop" shows Keep, Drop, Cancel, and px_response_no
    // gives 2, the second button. Opcode 12 has one choice besides Cancel, so it replies 1 or 0.
    struct question {
        uint32_t opcode;
        texts strings;  // the message, then the button captions
        int32_t response;
        int32_t reply;  // 12 replies a byte
        texts buttons;
    };
    for (const question& q : std::initializer_list<question>{
             {12, {"Go on?", ""}, px_response_ok, 1, {"OK", "Cancel"}},
             {12, {"Go on?", "Replace"}, px_response_ok, 1, {"Replace", "Cancel"}},
             {12, {"Go on?", ""}, px_response_cancel, 0, {"OK", "Cancel"}},
             {13, {"Keep?", "", ""}, px_response_yes, 1, {"Yes", "No", "Cancel"}},
             {13, {"Keep?", "Keep", "Drop"}, px_response_no, 2, {"Keep", "Drop", "Cancel"}},
             {13, {"Keep?", "", ""}, px_response_cancel, 0, {"Yes", "No", "Cancel"}},
         }) {
        // Emptied for each question, so that the size check below proves one dialog per call and
        // asked[0] belongs to this row.
        asked.clear();
        response = q.response;
        // The number of strings differs by opcode, two for 12 and three for 13, so the arguments
        // are built in a loop. The message goes first and the captions follow.
        args a;
        for (const std::string& t : q.strings) a.s(t);
        reply r = run(q.opcode, a);
        // The reply is a byte for 12 and a 32-bit integer for 13. Reading the right width matters
        // for the next check, which wants nothing left over.
        EXPECT_EQ(q.opcode == 12 ? int32_t(r.b()) : r.i(), q.reply) << q.opcode << " " << q.response;
        EXPECT_TRUE(r.r.at_end());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(captions(asked[0]), q.buttons);
        EXPECT_EQ(asked[0].owner, nullptr);
        EXPECT_EQ(asked[0].caption, px_application_name());
        EXPECT_EQ(asked[0].text, q.strings[0]);
    }
    // The hook refers to the local variables asked and response, so it is taken out before they go
    // away.
    px_set_dialog_hook(nullptr);
}

// Stands in for the application's menu handling. Both vectors grow together in run, so the same
// index in ran and windows describes one call. The command text is copied into a std::string, as
// the pointer is lent for the call.
struct recording_delegate : px_menu_delegate {
    void run(const char* command, px_window* window) override {
        ran.push_back(command);
        windows.push_back(window);
    }
    void update(const char*, px_window*, px_menu_item_info*, std::string&) override {}
    std::vector<std::string> ran;
    std::vector<px_window*> windows;
};

TEST_F(PluginApiTest, application_commands_go_to_the_menu_delegate_without_a_window) {
    // The delegate is shared by the whole process; it is remembered here and set again on the last
    // line, because d is a local object that must not stay registered.
    px_menu_delegate* before = px_get_menu_delegate();
    px_set_menu_delegate(nullptr);
    // Without a delegate nothing runs, and the plugin still hears back.
    EXPECT_EQ(run(14, args().s("new_window").v(value())).i(), 0);

    recording_delegate d;
    px_set_menu_delegate(&d);
    EXPECT_EQ(run(14, args().s("new_window").v(value())).i(), 0);
    EXPECT_EQ(run(14, args().s("open_dir").v(value(value::object_t{{"dir", value("/tmp")}}))).i(), 0);
    // Name and arguments are joined into one command text: a null argument value leaves the bare
    // name, while an object is written after a blank as JSON. The reply is 0 in both cases, as it
    // was with no delegate, so it tells nothing about whether a command ran.
    EXPECT_EQ(d.ran, (std::vector<std::string>{"new_window", R"(open_dir {"dir": "/tmp"})"}));
    EXPECT_EQ(d.windows, (std::vector<px_window*>{nullptr, nullptr}));
    px_set_menu_delegate(before);
}

// A timeout is a one-shot callable: called once after the delay, then released.
TEST_F(PluginApiTest, timeouts_call_the_plugin_once_from_the_queue_and_release_the_callable) {
    // Earlier messages to the host would upset the counts below, which are taken over everything
    // it has recorded.
    host().clear();
    run(4, args().word(811).i(0));
    // A negative delay is accepted and behaves like a due one: it still goes through the queue,
    // and it does not overtake the callable posted before it.
    run(4, args().word(812).i(-5));
    // Posted, not run at once.
    EXPECT_EQ(host().count(36), 0u);
    // Waiting for the two releases is enough, since a release (29) follows its call (36); once
    // both are in, the calls are in as well.
    ASSERT_TRUE(ui.run_until([&] { return host().count(29) == 2; }));
    std::vector<std::pair<uint32_t, uint64_t>> heard;
    for (const fake_host::message& m : host().messages())
        if (m.opcode == 36 || m.opcode == 29) {
            // The payload of both opcodes starts with the id of the callable, which is how a call
            // is paired with its release.
            byte_reader r(m.bytes.data(), m.bytes.data() + m.bytes.size());
            heard.emplace_back(m.opcode, read_word64(r));
        }
    // The full order is compared: 811 is called and released before 812 is called. A second call
    // of either would add an entry and fail the test.
    EXPECT_EQ(heard, (std::vector<std::pair<uint32_t, uint64_t>>{{36, 811}, {29, 811}, {36, 812}, {29, 812}}));
}

TEST_F(PluginApiTest, selectors_score_against_a_scope_and_a_bad_one_matches_nothing) {
    // The operation replies a score, and zero stands for no match. A row therefore checks just
    // whether the score is zero, not how high it is.
    struct row {
        const char* scope;
        const char* selector;
        bool matches;
    };
    // "source - string" fails on a quoted string because the part after the minus excludes it. The
    // unclosed "(source" gives zero instead of an error, and the empty selector matches whatever
    // the scope is.
    for (const row& r : std::initializer_list<row>{{"source.c string.quoted", "string", true},
                                                   {"source.c string.quoted", "source.c string", true},
                                                   {"source.c", "string", false},
                                                   {"source.c string.quoted", "source - string", false},
                                                   {"source.c", "(source", false},
                                                   {"source.c", "", true}})
        EXPECT_EQ(run(22, args().s(r.scope).s(r.selector)).w() != 0, r.matches) << r.scope << " / " << r.selector;
    // The longer match scores higher.
    EXPECT_GT(run(22, args().s("source.c string.quoted").s("string.quoted")).w(),
              run(22, args().s("source.c string.quoted").s("string")).w());
}

TEST_F(PluginApiTest, the_macro_is_copied_whole_and_empty_when_nothing_is_recorded) {
    // The macro is shared by the process, so it is saved here and put back at the end.
    const std::vector<value> before = current_macro();
    replace_current_macro({});
    // With nothing recorded the reply is an empty array, not null, so a plugin can loop over it
    // without a check.
    EXPECT_EQ(run(29).v(), value(value::array_t{}));
    const value insert(
        value::object_t{{"command", value("insert")}, {"args", value(value::object_t{{"characters", value("x")}})}});
    // A command without arguments keeps its "args" key with a null value. The comparison below is
    // on whole values, so dropping the key would fail it.
    const value left(value::object_t{{"command", value("move")}, {"args", value()}});
    replace_current_macro({insert, left});
    EXPECT_EQ(run(29).v(), value(value::array_t{insert, left}));
    replace_current_macro(before);
}

// Resources and syntaxes of a package tree of the test's own, given to the operations.
class PluginApiResourcesTest : public PluginApiTest {
protected:
    // Builds a package tree on disk, scans it, and points the operations at it. The order matters:
    // the files must exist before the scan, and the scan must end before the settings and text
    // environments are built on the loader.
    void SetUp() override {
        const std::filesystem::path root = dir / "tree";
        auto put = [&](const std::string& path, const std::string& text) {
            std::filesystem::create_directories((root / path).parent_path());
            support::temp_dir::write((root / path).string(), text);
        };
        // Gives keyword.t to each run of lower-case letters that stands as a word, and leaves
        // blanks with the base scope. The syntax test file below depends on this.
        put("Packages/T/T.quillet-syntax",
            "%YAML 1.2\n---\nname: T\nscope: source.t\nfile_extensions: [t]\ncontexts:\n  main:\n"
            "    - match: '\\b[a-z]+\\b'\n      scope: keyword.t\n");
        // The second pattern looks back over a run of unbounded length. It is the one the
        // incompatible pattern test expects to find listed.
        put("Packages/T/Odd.quillet-syntax",
            "%YAML 1.2\n---\nscope: source.odd\ncontexts:\n  main:\n    - match: '[a-z]+'\n"
            "    - match: 'x(?<=a+)'\n      scope: odd\n");
        // The bracket is never closed, so this is not valid YAML and loading it has to fail.
        put("Packages/T/Broken.quillet-syntax", "scope: [source.broken\n");
        // The marks point at columns of "abc de", counted from 0: the arrow at 0 (a), the two
        // carets at 4 and 5 (d and e), and the last caret at 3, the blank. The last line claims
        // string.t on purpose, to get one failure.
        put("Packages/T/syntax_test_t.t",
            "# SYNTAX TEST \"Packages/T/T.quillet-syntax\"\nabc de\n# <- keyword.t\n#   ^^ keyword.t\n#  ^ string.t\n");
        // The length is given because the text holds a zero byte; built from the pointer alone,
        // the string would end after "a". The final byte is not valid UTF-8, so a round trip
        // through text decoding would show.
        put("Packages/T/bytes.bin", std::string("a\0b\xff", 4));
        put("Packages/T/sample.t", "abc def\nghi\n");
        std::filesystem::create_directories(root / "Cache");
        tree = std::make_unique<resource_loader>(".quillet-package", &files, compare_package_names);
        bool done = false;
        // The scan finishes through the ui queue and reports by setting done. The flag object
        // holds the address of this local, hence the wait on the next lines before going on.
        tree->set_mounts({{"Packages/", (root / "Packages").string()}, {"Cache/", (root / "Cache").string()}},
                         new app_fixture::scanned_flag(&done));
        ASSERT_TRUE(ui.run_until([&] { return done; }));
        tree_settings = std::make_unique<settings_loader>(tree.get(), nullptr);
        tree_text = std::make_unique<TextEnvironment>(tree.get(), tree_settings.get(), &menus, nullptr);
        // The context is copied, changed in two fields and set again, so that whatever else the
        // fixture put there stays in force.
        plugin_api_context c = api.context();
        c.resources = tree.get();
        c.text = tree_text.get();
        api.set_context(std::move(c));
        sample = (root / "Packages/T/sample.t").string();
    }
    void TearDown() override {
        // The operations get the fixture's loader back first. Destroying the tree before that
        // would leave them with pointers to freed objects.
        plugin_api_context c = api.context();
        c.resources = loader.get();
        c.text = nullptr;
        api.set_context(std::move(c));
        // Reverse order of construction: the text environment was given the settings and the
        // loader, and the settings were given the loader.
        tree_text.reset();
        tree_settings.reset();
        tree.reset();
    }

    std::unique_ptr<resource_loader> tree;
    std::unique_ptr<settings_loader> tree_settings;
    std::unique_ptr<TextEnvironment> tree_text;
    std::string sample;
};

TEST_F(PluginApiResourcesTest, resources_are_read_as_bytes_and_found_by_name) {
    // The reply starts with a byte that tells whether the resource was found. The bytes follow
    // only if it was, so the missing one below ends right after its false.
    reply bytes = run(24, args().s("Packages/T/bytes.bin"));
    ASSERT_TRUE(bytes.b());
    EXPECT_EQ(bytes.s(), std::string("a\0b\xff", 4));
    reply missing = run(24, args().s("Packages/T/none.bin"));
    EXPECT_FALSE(missing.b());
    EXPECT_TRUE(missing.r.at_end());

    struct row {
        const char* pattern;
        std::vector<std::string> found;
    };
    // The pattern is held against the file name and not the whole resource path: "syntax_test_*"
    // finds a file whose path starts with "Packages/". The reply still gives full paths.
    for (const row& r : std::initializer_list<row>{
             {"*.bin", {"Packages/T/bytes.bin"}},
             {"syntax_test_*", {"Packages/T/syntax_test_t.t"}},
             {"*.nothing", {}},
         })
        EXPECT_EQ(run(25, args().s(r.pattern)).S(), r.found) << r.pattern;
}

TEST_F(PluginApiResourcesTest, syntax_tests_count_their_checks_and_an_unreadable_file_is_one_failure) {
    // One check per marked character; the blank is no keyword.
    reply tested = run(30, args().s("Packages/T/syntax_test_t.t"));
    // One check for the arrow, two for the pair of carets and one for the last caret: 1 + 2 + 1 =
    // 4.
    EXPECT_EQ(tested.i(), 4);
    const std::vector<std::string> failures = tested.S();
    ASSERT_EQ(failures.size(), 1u) << testing::PrintToString(failures);
    // rfind with position 0 is a test for the prefix, which leaves the rest of the message open.
    // The place 2:4 is that of the tested text, not of the line with the mark, and counts from 1:
    // the blank is at index 3 of the second line.
    EXPECT_EQ(failures[0].rfind("Packages/T/syntax_test_t.t:2:4: [string.t] does not match", 0), 0u) << failures[0];

    // A file that cannot be read counts as one check that failed, so a caller comparing the two
    // numbers does not take it for a success.
    reply unreadable = run(30, args().s("Packages/T/syntax_test_none.t"));
    EXPECT_EQ(unreadable.i(), 1);
    EXPECT_EQ(unreadable.S(), std::vector<std::string>{"Packages/T/syntax_test_none.t: unable to read file"});
}

TEST_F(PluginApiResourcesTest, incompatible_patterns_are_listed_and_a_broken_definition_is_reported) {
    reply odd = run(32, args().s("Packages/T/Odd.quillet-syntax"));
    uint32_t n = 0;
    odd.r.read_u32(n);
    ASSERT_EQ(n, 1u);
    // The two initialisers run from left to right, so line takes the first integer and column the
    // second. The two integers after them are read merely to reach the message that follows.
    const int32_t line = odd.i(), column = odd.i();
    odd.i();
    odd.i();
    // Lines count from zero here: the pattern with the look-behind stands on the seventh line of
    // the definition.
    EXPECT_EQ(line, 6);
    EXPECT_GT(column, 0);
    EXPECT_FALSE(odd.s().empty());
    EXPECT_TRUE(odd.r.at_end());

    // A definition without such patterns and a file that is no definition at all give the same
    // reply, a count of zero.
    for (const char* none : {"Packages/T/T.quillet-syntax", "Packages/T/sample.t"}) {
        reply r = run(32, args().s(none));
        r.r.read_u32(n);
        EXPECT_EQ(n, 0u) << none;
    }

    // Without a notification manager the message goes to the log.
    log_lines log;
    // Failure to load shows up in the log alone; the reply is an empty list, just as for a good
    // definition.
    reply broken = run(32, args().s("Packages/T/Broken.quillet-syntax"));
    broken.r.read_u32(n);
    EXPECT_EQ(n, 0u);
    // The text after the colon depends on the parser, so the check stops at the part that names
    // the file.
    EXPECT_NE(log.text.find("Error loading syntax file \"Packages/T/Broken.quillet-syntax\": "), std::string::npos)
        << log.text;
}

TEST_F(PluginApiResourcesTest, a_syntax_load_is_timed_in_seconds) {
    // The first argument is a path on disk and the second a resource name. The reply is a 64-bit
    // word that carries the bits of a double, so it is copied into one and not converted; a
    // conversion would give a huge number.
    uint64_t bits = run(31, args().s(sample).s("Packages/T/T.quillet-syntax")).w();
    double seconds = -1;
    std::memcpy(&seconds, &bits, sizeof seconds);
    // The time differs from run to run, so just a plausible range is checked: finite, not negative
    // and below a minute.
    EXPECT_TRUE(std::isfinite(seconds));
    EXPECT_GE(seconds, 0.0);
    EXPECT_LT(seconds, 60.0);
}

// The ids of the plain callbacks plugin_host got, in order.
std::vector<uint64_t> plain_callbacks_of(fake_host& host) {
    std::vector<uint64_t> out;
    // Callbacks that bring a text arrive as opcode 37 and are left out. The input panel test
    // relies on that when it expects an empty list after its second question.
    for (const fake_host::message& m : host.messages())
        if (m.opcode == 36) {
            byte_reader r(m.bytes.data(), m.bytes.data() + m.bytes.size());
            out.push_back(read_word64(r));
        }
    return out;
}

// A window's view, with its text, as a plugin reaches it.
class PluginApiPopupTest : public PluginApiTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests may use view and
        // control without checking them again.
        ASSERT_NE(window, nullptr);
        view = active_view();
        ASSERT_NE(view, 0);
        control = plugins->views().lookup(view);
        ASSERT_NE(control, nullptr);
        // In this text "beta" starts at 6 and "gamma" at 11. The selection below runs from 2 to 6,
        // so its end differs from both its start and the location 12 that a test passes.
        control->view()->buffer()->insertCharacters(0, U"alpha beta\ngamma\n", true);
        control->view()->mutableSel().clear();
        control->view()->mutableSel().add(Region(2, 6));
    }
    reply show(int32_t v, int64_t location, const std::string& html, int32_t flags, uint64_t on_navigate,
               uint64_t on_hide) {
        // The order of the calls is the order on the wire. The location is a signed number sent as
        // a 64-bit word; -1 becomes all one bits and is read back as "the end of the selection".
        return run(137, args()
                            .i(v)
                            .word(static_cast<uint64_t>(location))
                            .s(html)
                            .i(flags)
                            .i(320)
                            .i(240)
                            .word(on_navigate)
                            .word(on_hide));
    }
    std::vector<uint64_t> plain_callbacks() { return plain_callbacks_of(host()); }
    // Searches depth first and returns the first match, or null when there is none. A null
    // argument is allowed, so it can be called when no popup shows. The type is written ::control
    // because the fixture's member of that name hides it.
    static html_control* html_below(::control* c) {
        for (::control* child = c ? c->first_child : nullptr; child; child = child->next_sibling) {
            if (auto* h = dynamic_cast<html_control*>(child)) return h;
            if (html_control* h = html_below(child)) return h;
        }
        return nullptr;
    }
    html_control* shown_html() { return html_below(control->popup()); }

    int32_t view = 0;
    vantrel_text_control* control = nullptr;
};

TEST_F(PluginApiPopupTest, a_popup_shows_at_the_selection_end_with_its_mode_and_tells_of_its_hiding) {
    // A location of -1 lands at 6, the end of the selection, and 12 is used as given. Flags of 0
    // yield a popup that excludes auto complete; with 2 that bit is absent, and the two hiding
    // rules remain.
    struct row {
        int64_t location;
        int32_t flags;
        int64_t placed_at;
        int32_t mode;
    };
    for (const row& r : std::initializer_list<row>{
             {-1, 0, 6, popup_hide_on_focus_loss | popup_hide_on_selection_change | popup_excludes_auto_complete},
             {12, 2, 12, popup_hide_on_focus_loss | popup_hide_on_selection_change},
         }) {
        host().clear();
        EXPECT_EQ(show(view, r.location, "<b>Hi</b> there", r.flags, 0, 700).i(), 0);
        ASSERT_NE(control->popup(), nullptr) << r.location;
        EXPECT_EQ(control->popup()->text_position(), r.placed_at);
        EXPECT_EQ(control->popup_flags(), r.mode);
        // 139 asks whether a popup shows. It is called before and after hiding, so a reply stuck
        // at one value would be noticed.
        EXPECT_TRUE(run(139, args().i(view)).b());
        // The selection it was shown for is kept.
        const NamedRegions* kept = control->view()->selection()->findNamedRegions("popup");
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->regions.size(), 1u);

        // Hiding has three effects, checked in turn: the popup is gone from the control, its kept
        // regions are removed, and the plugin's hide callable is called.
        EXPECT_EQ(run(140, args().i(view)).i(), 0);
        EXPECT_EQ(control->popup(), nullptr);
        EXPECT_FALSE(run(139, args().i(view)).b());
        EXPECT_EQ(control->view()->selection()->findNamedRegions("popup"), nullptr);
        // The callback is a message of its own beside the reply, so it is waited for before the
        // list is compared. The list must hold 700 once, not twice.
        ASSERT_TRUE(host().wait_for(1));
        EXPECT_EQ(plain_callbacks(), std::vector<uint64_t>{700});
    }
}

TEST_F(PluginApiPopupTest, a_new_popup_replaces_the_shown_one_and_updates_keep_its_style) {
    host().clear();
    show(view, 3, "<p>first</p>", 0, 0, 701);
    html_control* first = shown_html();
    ASSERT_NE(first, nullptr);
    show(view, 3, "<p>second</p>", 2, 0, 702);
    // The first is gone, and it said so.
    ASSERT_TRUE(host().wait_for(1));
    EXPECT_EQ(plain_callbacks(), std::vector<uint64_t>{701});
    // Found anew, since the first popup and its controls went away with the replacement.
    html_control* second = shown_html();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->document(), nullptr);
    // Taken before the update, as the same control is measured again afterwards.
    const vec2 before = second->cached_size();

    EXPECT_EQ(run(138, args().i(view).s("<p>second</p><p>and a longer second line</p>")).i(), 0);
    // The same control object must still be there: an update changes the content in place, where
    // showing again would build another popup and call the hide callable of this one.
    EXPECT_EQ(shown_html(), second);
    EXPECT_GT(second->size_hints().preferred.y, before.y);
    run(140, args().i(view));
}

TEST_F(PluginApiPopupTest, popups_of_unknown_views_do_nothing_and_reply_neutrally) {
    // Each reply is copied into the loop variable because reading moves its position, and the
    // elements of the list are constant. Showing replies 0 here just as it does on success, so a
    // plugin has to ask 139 to learn whether a popup is up.
    for (reply answer : {show(999, -1, "x", 0, 703, 704), run(138, args().i(999).s("x")), run(140, args().i(999))}) {
        EXPECT_EQ(answer.i(), 0);
        EXPECT_TRUE(answer.r.at_end());
    }
    EXPECT_FALSE(run(139, args().i(999)).b());
    // Updating and hiding a view that shows no popup change nothing.
    EXPECT_EQ(run(138, args().i(view).s("x")).i(), 0);
    EXPECT_EQ(run(140, args().i(view)).i(), 0);
    EXPECT_EQ(control->popup(), nullptr);
    // The refused popup's callables were dropped unheard.
    EXPECT_EQ(plain_callbacks(), std::vector<uint64_t>{});
}

TEST_F(PluginApiTest, the_input_panel_asks_with_its_caption_and_reports_changes_and_cancel) {
    ASSERT_NE(window, nullptr);
    // The panel is looked up by name and comes back as the base type; the cast gives the test its
    // label and field.
    auto* panel = dynamic_cast<input_panel*>(window->find_panel(substring("input")));
    ASSERT_NE(panel, nullptr);
    host().clear();
    // After the caption and the first text come three callables. 802 hears of changes, and the
    // third is called on cancel, as 813 shows below; 801 is not called in this test. The reply is
    // the view id of the panel's field.
    const int32_t field = run(178, args().i(window_id()).s("Name:").s("draft").word(801).word(802).word(803)).i();
    ASSERT_NE(field, 0);
    ASSERT_NE(window->shown_panel(), nullptr);
    EXPECT_EQ(window->shown_panel()->name().str(), "input");
    EXPECT_EQ(panel->label()->text(), "Name:");
    // The id leads to the panel's own field, so a plugin can use the view operations on the input.
    EXPECT_EQ(plugins->views().lookup(field), panel->field());
    EXPECT_EQ(utf32_to_utf8(panel->field()->buffer()->allText()), "draft");

    // Typing tells the plugin the whole text.
    panel->field()->buffer()->insertCharacters(5, U"s");
    ASSERT_TRUE(host().wait_for(1));
    std::vector<std::pair<uint64_t, std::string>> texts;
    for (const fake_host::message& m : host().messages())
        if (m.opcode == 37) {
            byte_reader r(m.bytes.data(), m.bytes.data() + m.bytes.size());
            // The id is read in a statement of its own. As two arguments of emplace_back the reads
            // could happen in either order, and the string comes second in the message.
            uint64_t id = read_word64(r);
            texts.emplace_back(id, read_str(r));
        }
    // The initial text counts as the first change.
    EXPECT_EQ(texts, (std::vector<std::pair<uint64_t, std::string>>{{802, "draft"}, {802, "drafts"}}));

    // A second question while the panel shows replaces the first without a word to it.
    host().clear();
    // The zero in the middle means there is no change callable for this question. The id returned
    // is the same as before because the panel has one field and uses it again.
    const int32_t again = run(178, args().i(window_id()).s("Path:").s("").word(811).word(0).word(813)).i();
    EXPECT_EQ(again, field);
    EXPECT_EQ(panel->label()->text(), "Path:");
    EXPECT_EQ(window->shown_panel(), panel);
    ui.run_until([] { return true; });  // runs what is due
    EXPECT_EQ(plain_callbacks_of(host()), std::vector<uint64_t>{});

    // Closing the panel cancels the question.
    host().clear();
    window->hide_shown_panel(true);
    ASSERT_TRUE(ui.run_until([&] { return host().count(36) == 1; }));
    // Just 813 is heard. The callable 803 of the replaced question must stay silent, here as well
    // as at the moment of replacement.
    EXPECT_EQ(plain_callbacks_of(host()), std::vector<uint64_t>{813}) << testing::PrintToString(host().opcodes());

    // An unknown window gets 0, which the first question above may not return, so a plugin can
    // tell the two apart.
    EXPECT_EQ(run(178, args().i(999).s("Name:").s("").word(804).word(0).word(0)).i(), 0);
}

}  // namespace
