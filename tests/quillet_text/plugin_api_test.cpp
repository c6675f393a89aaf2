// The editor's plugin operations as plugin_host reaches them: encoded requests go to the
// dispatcher of a program window list and the replies are decoded, one table per family.
#include "tests/quillet_text/plugin_api_fixture.h"

namespace {

using namespace plugin_api_fixture;

TEST_F(PluginApiTest, operations_without_a_result_and_unknown_ones_send_nothing_back) {
    struct row {
        uint32_t opcode;
        bool has_result;
    };
    for (const row& r : std::initializer_list<row>{{0, false},
                                                   {193, false},
                                                   {4000, false},
                                                   {34, false},
                                                   {50, false},
                                                   {191, false},
                                                   {26, true},
                                                   {38, true},
                                                   {146, true},
                                                   {179, true},
                                                   {188, true}})
        EXPECT_EQ(api.has_result(r.opcode), r.has_result) << r.opcode;
    // An unknown operation reads nothing, writes nothing and logs nothing.
    log_lines log;
    // Tried with an arbitrary number and then with a live window's id, so the empty reply can't be
    // put down to an argument that names nothing.
    EXPECT_TRUE(run(193, args().i(5)).bytes.empty());
    EXPECT_TRUE(run(193, args().i(window_id())).bytes.empty());
    EXPECT_EQ(log.text, "");
}

TEST_F(PluginApiTest, values_encode_and_decode_with_the_decoding_error_placed_in_the_data) {
    value object(value::object_t{{"a", value(int64_t(1))}, {"b", value(value::array_t{value(true)})}});
    // The flag selects the layout: false gives the one-line form, true a form that ends with a
    // line break.
    EXPECT_EQ(run(26, args().v(object).b(false)).s(), R"({"a": 1, "b": [true]})");
    EXPECT_EQ(run(26, args().v(object).b(true)).s().back(), '\n');

    // The decoder accepts both a comment and a trailing comma. The reply is the value followed by
    // an error text, so v() has to be read before s(); an empty text means success.
    reply ok = run(27, args().s("{\"a\": 1, // comment\n}"));
    EXPECT_EQ(ok.v(), value(value::object_t{{"a", value(int64_t(1))}}));
    EXPECT_EQ(ok.s(), "");

    // On failure the null value is still sent ahead of the error. The "]" stands where the value
    // of "a" should begin.
    reply bad = run(27, args().s("{\n  \"a\": ]"));
    EXPECT_TRUE(bad.v().is_null());
    const std::string error = bad.s();
    EXPECT_NE(error.find("decode value"), std::string::npos) << error;
    EXPECT_NE(error.find("(data)"), std::string::npos) << error;
}

TEST_F(PluginApiTest, settings_objects_read_write_and_tell_observers_only_of_real_changes) {
    ASSERT_NE(window, nullptr);
    const int32_t view = active_view();
    ASSERT_NE(view, 0);
    const int32_t id = run(133, args().i(view)).i();
    ASSERT_NE(id, 0);
    // The same object keeps its id.
    EXPECT_EQ(run(133, args().i(view)).i(), id);
    // "Global" is the user's preferences, a chain of its own.
    const int32_t global = run(33, args().s("Global.quillet-settings")).i();
    // Both file names lead to one settings object, and so to one id.
    EXPECT_EQ(run(33, args().s("Preferences.quillet-settings")).i(), global);
    EXPECT_NE(global, id);

    // This leaves tab_size at 3, which the first row of the table below relies on. It happens
    // before an observer is added, so nobody is told of it.
    run(38, args().i(id).s("tab_size").v(value(int64_t(3))));
    EXPECT_EQ(run(35, args().i(id).s("tab_size")).v(), value(int64_t(3)));
    EXPECT_TRUE(run(37, args().i(id).s("tab_size")).b());
    EXPECT_TRUE(run(35, args().i(id).s("no_such_key")).v().is_null());
    EXPECT_EQ(run(36, args().i(id).s("no_such_key").v(value("fallback"))).v(), value("fallback"));

    host().clear();
    // Adds an observer under the tag "tag" with callback id 901; request 41 with the same tag
    // removes it again.
    run(40, args().i(id).s("tag").word(901));
    struct change {
        const char* what;
        uint32_t opcode;
        value v;
        bool heard;
    };
    // The rows build on each other and must stay in this order: 3 over 3 is silent, 3 to 5 is
    // heard, erasing the 5 is heard, and the second erase finds nothing to remove.
    for (const change& c : std::initializer_list<change>{
             {"an equal value", 38, value(int64_t(3)), false},
             {"a new value", 38, value(int64_t(5)), true},
             {"erasing a key that is there", 39, value(), true},
             {"erasing it again", 39, value(), false},
         }) {
        host().clear();
        args a;
        a.i(id).s("tab_size");
        // An erase carries only the id and the key; the value field belongs to request 38 alone.
        if (c.opcode == 38) a.v(c.v);
        EXPECT_EQ(run(c.opcode, a).i(), 0) << c.what;
        // Waits for the expected notice before counting. The 36 counted next is the callback
        // opcode, not request 36, which reads a setting with a fallback.
        fake->host->wait_for(c.heard ? 1 : 0);
        EXPECT_EQ(host().count(36), c.heard ? 1u : 0u) << c.what;
    }
    // A value equal to an inherited one is stored without telling anyone.
    SP<settings> parent(new settings());
    // The child sees 8 through its parent. Storing its own 8 leaves the value it resolves to
    // unchanged, hence no notice, yet own_values() shows that the key was really written.
    parent->set(substring("inherited"), value(int64_t(8)));
    SP<settings> child(new settings());
    child->add_parent(parent);
    // No view owns this object, so it is registered with the loader directly to get an id that
    // requests can use.
    const int32_t child_id = plugins->register_settings(child);
    run(40, args().i(child_id).s("tag").word(902));
    host().clear();
    run(38, args().i(child_id).s("inherited").v(value(int64_t(8))));
    EXPECT_EQ(host().count(36), 0u);
    EXPECT_EQ(child->own_values().as_object().count("inherited"), 1u);
    // 2 differs from the 8 in effect until now, so this time the observer is told.
    run(38, args().i(child_id).s("inherited").v(value(int64_t(2))));
    EXPECT_TRUE(host().wait_for(1));
    run(41, args().i(child_id).s("tag"));
    // After clearing, nobody hears.
    run(41, args().i(id).s("tag"));
    host().clear();
    run(38, args().i(id).s("tab_size").v(value(int64_t(9))));
    EXPECT_EQ(host().count(36), 0u);

    // An id that names nothing: neutral answers.
    EXPECT_TRUE(run(35, args().i(999).s("tab_size")).v().is_null());
    // The fallback is used for a missing key of a live object, as with "no_such_key" above. When
    // the id itself is unknown the answer is null, not the 1 passed in.
    EXPECT_TRUE(run(36, args().i(999).s("tab_size").v(value(1))).v().is_null());
    EXPECT_FALSE(run(37, args().i(999).s("tab_size")).b());
    EXPECT_EQ(run(38, args().i(999).s("tab_size").v(value(1))).i(), 0);
}

TEST_F(PluginApiTest, buffer_state_changes_refuse_unknown_names_and_dirty_only_on_change) {
    const std::string file = dir / "a.txt";
    write("a.txt", "one\r\ntwo\r\n");
    ASSERT_NE(window->open_file(file, -1, 0), nullptr);
    // The file loads in the background, so the UI loop has to run until the sheet has finished;
    // the buffer's text and line ending are read only after that.
    ASSERT_TRUE(ui.run_until([&] { return !window->sheets()->active_sheet(true)->is_loading(); }));
    const int32_t view = active_view();
    ASSERT_NE(view, 0);
    auto* t = dynamic_cast<text_sheet*>(window->sheets()->active_sheet(true));
    ASSERT_NE(t, nullptr);
    TextBuffer* b = t->buffer();

    EXPECT_EQ(run(42, args().i(view)).i(), b->id());
    EXPECT_EQ(run(43, args().i(view)).s(), file);
    EXPECT_EQ(run(45, args().i(view)).s(), "");
    EXPECT_EQ(run(55, args().i(view)).s(), "Windows");
    // The file has 10 bytes, but each "\r\n" counts as one character in the buffer: "one\ntwo\n"
    // is 4 + 4 = 8. The original ending is remembered apart from the text, as "Windows".
    EXPECT_EQ(run(57, args().i(view)).w(), 8u);
    // Two points, in either order, clamped to the text.
    EXPECT_EQ(run(61, args().i(view).word(4).word(7)).s(), "two");
    EXPECT_EQ(run(61, args().i(view).word(7).word(4)).s(), "two");
    // 100 is clamped to the size, 8, so the range 4 to 8 takes in the final line break as well.
    EXPECT_EQ(run(61, args().i(view).word(4).word(100)).s(), "two\n");
    EXPECT_EQ(run(61, args().i(0).word(0).word(3)).s(), "");

    log_lines log;
    struct change {
        uint32_t opcode;
        const char* name;
        bool dirties;
        const char* logged;
    };
    // Order matters here too: the second "UTF-8" and the second "Unix" are silent because the row
    // before, or an earlier one, already made the change. Names match by exact case, so "utf-8"
    // and "unix" are refused with a log line and leave the buffer as it was.
    for (const change& c : std::initializer_list<change>{
             {54, "UTF-8", true, nullptr},
             {54, "UTF-8", false, nullptr},
             {54, "Undefined", false, "Unknown encoding: Undefined"},
             {54, "utf-8", false, "Unknown encoding: utf-8"},
             {56, "unix", false, "Unknown line ending: unix"},
             {56, "Unix", true, nullptr},
             {56, "Unix", false, nullptr},
         }) {
        // Resets the dirty state and the collected log, so each row is judged by its own request
        // alone.
        b->setSavePoint();
        log.text.clear();
        EXPECT_EQ(run(c.opcode, args().i(view).s(c.name)).i(), 0) << c.name;
        EXPECT_EQ(b->isDirty(), c.dirties) << c.name;
        if (c.logged) EXPECT_NE(log.text.find(c.logged), std::string::npos) << log.text;
        else EXPECT_EQ(log.text, "") << c.name;
    }
    EXPECT_EQ(run(53, args().i(view)).s(), "UTF-8");
    EXPECT_EQ(run(55, args().i(view)).s(), "Unix");

    // A name with a line break is refused; another name drops the file and dirties the buffer.
    b->setSavePoint();
    run(46, args().i(view).s("two\nlines"));
    EXPECT_EQ(run(43, args().i(view)).s(), file);
    // The buffer had a save point just before, so the dirty answer below comes from this renaming.
    run(46, args().i(view).s("Notes"));
    EXPECT_EQ(run(43, args().i(view)).s(), "");
    EXPECT_EQ(run(45, args().i(view)).s(), "Notes");
    EXPECT_TRUE(run(48, args().i(view)).b());

    run(50, args().i(view).b(true));
    EXPECT_TRUE(run(49, args().i(view)).b());
    // The renaming left the buffer dirty. Turning it into a scratch buffer makes the dirty
    // question answer false without any save.
    EXPECT_EQ(run(52, args().i(view).b(true)).i(), 0);
    EXPECT_TRUE(run(51, args().i(view)).b());
    EXPECT_FALSE(run(48, args().i(view)).b()) << "a scratch buffer is never dirty";

    // Status entries: an empty text removes the key; a missing key reads as empty.
    int32_t heard = 0;
    // The address of `heard` is the key under which the listener is kept. It must be removed with
    // that key before the local goes out of scope, since the callback refers to it.
    t->view()->addStatusListener(&heard, [&] { ++heard; });
    run(120, args().i(view).s("lint").s("2 warnings"));
    // The same text again is no change and isn't reported. Neither is the later 122, because the
    // empty text has already removed the key; that leaves two notices.
    run(120, args().i(view).s("lint").s("2 warnings"));
    EXPECT_EQ(run(121, args().i(view).s("lint")).s(), "2 warnings");
    run(120, args().i(view).s("lint").s(""));
    EXPECT_EQ(run(121, args().i(view).s("lint")).s(), "");
    run(122, args().i(view).s("lint"));
    EXPECT_EQ(heard, 2) << "set once, then erased once";
    t->view()->removeListener(&heard);
    EXPECT_EQ(run(121, args().i(0).s("lint")).s(), "");

    // View 0 names nothing.
    EXPECT_EQ(run(42, args().i(0)).i(), 0);
    EXPECT_EQ(run(43, args().i(0)).s(), "");
    EXPECT_EQ(run(53, args().i(0)).s(), "");
    EXPECT_EQ(run(57, args().i(0)).w(), 0u);
    // 95 leads from a view to its window, and gives 0 when the view id names nothing.
    EXPECT_EQ(run(95, args().i(0)).i(), 0);
    EXPECT_EQ(run(95, args().i(view)).i(), window_id());
}

TEST_F(PluginApiTest, selections_finding_and_edits_answer_for_the_view_and_its_live_edit_tokens) {
    const int32_t view = active_view();
    ASSERT_NE(view, 0);
    auto* t = dynamic_cast<text_sheet*>(window->sheets()->active_sheet(true));
    ASSERT_NE(t, nullptr);
    TextBuffer* b = t->buffer();
    b->beginEdit("test");
    // Three words at 0 to 3, 4 to 7 and 8 to 11. The offsets in the tables below depend on this
    // exact text.
    b->insertCharacters(0, U"a.b a+b a.b");
    b->endEdit();

    // Empties the selection first, so that the count reflects only the regions added below.
    run(126, args().i(view));
    EXPECT_EQ(run(74, args().i(view)).i(), 0);
    for (auto [a, z] : {std::pair{0, 1}, std::pair{4, 7}}) {
        args add;
        add.i(view).word(uint64_t(a)).word(uint64_t(z));
        double x = -1.0;
        uint64_t bits = 0;
        // The last field of request 127 is a double sent as its 64 bits. memcpy takes the bit
        // pattern, where a cast to uint64_t would convert the number.
        std::memcpy(&bits, &x, sizeof bits);
        add.word(bits);
        run(127, add);
    }
    // 0 to 1 and 4 to 7 don't touch, so they stay two separate regions.
    EXPECT_EQ(run(74, args().i(view)).i(), 2);
    struct pick {
        int32_t index;
        int64_t a, b;
    };
    // Negative indexes count from the end: with two regions, -1 is the second and -2 the first.
    // Past either end, as with -3 and 2, the answer is the region (-1, -1).
    for (const pick& p : std::initializer_list<pick>{{0, 0, 1}, {-1, 4, 7}, {-2, 0, 1}, {-3, -1, -1}, {2, -1, -1}}) {
        Region r = run(131, args().i(view).i(p.index)).region();
        EXPECT_EQ(r.a, p.a) << p.index;
        EXPECT_EQ(r.b, p.b) << p.index;
    }
    EXPECT_EQ(run(131, args().i(0).i(0)).region().a, -1);

    // Flags 0: a regular expression from the start point on ("a+b" is no literal then).
    struct search {
        const char* pattern;
        uint64_t start;
        int32_t flags;
        int64_t a, b;
    };
    // From 1, "a.b" skips the first word and matches "a+b" at 4, because the dot accepts any
    // character. As an expression "a+b" wants a "b" right after the "a"s, which the text never
    // has. A malformed pattern and a start beyond the 11 characters both give (-1, -1).
    for (const search& f : std::initializer_list<search>{{"a.b", 0, 0, 0, 3},
                                                         {"a.b", 1, 0, 4, 7},
                                                         {"a+b", 0, 0, -1, -1},
                                                         {"x", 0, 0, -1, -1},
                                                         {"(", 0, 0, -1, -1},
                                                         {"a.b", 99, 0, -1, -1}}) {
        Region r = run(96, args().i(view).s(f.pattern).word(f.start).i(f.flags)).region();
        EXPECT_EQ(r.a, f.a) << f.pattern << " from " << f.start;
        EXPECT_EQ(r.b, f.b) << f.pattern << " from " << f.start;
    }

    // An insert under a token of no running text command changes nothing and says so.
    const int64_t size = b->size();
    // The reply is the number of characters inserted, so 0 means that the token was refused.
    reply stale = run(91, args().i(view).i(12345).word(0).s("stale"));
    EXPECT_EQ(stale.w(), 0u);
    EXPECT_EQ(b->size(), size);
    // A token is good from here until it is released. The same request that inserts 3 characters
    // now inserts none afterwards.
    const int32_t token = plugins->new_edit_token();
    EXPECT_EQ(run(91, args().i(view).i(token).word(0).s("ok ")).w(), 3u);
    plugins->release_edit_token(token);
    EXPECT_EQ(run(91, args().i(view).i(token).word(0).s("late ")).w(), 0u);
    // Reading the start of the text shows that only the insert made under the live token arrived;
    // "stale" or "late " would stand in front of it.
    EXPECT_EQ(run(61, args().i(view).word(0).word(6)).s(), "ok a.b");
}

TEST_F(PluginApiTest, windows_answer_for_their_active_view_and_run_commands_through_their_focus) {
    ASSERT_NE(window, nullptr);
    list->activate(window);
    EXPECT_EQ(run(147).i(), window_id());
    reply all = run(148);
    uint32_t n = 0;
    // The list arrives as a count followed by that many ids. The count is read straight from `r`,
    // and it must be taken before all.i() can return the first id.
    all.r.read_u32(n);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(all.i(), window_id());

    // Sheets and views have ids of their own: 142 leads from a sheet to its window and 143 from a
    // sheet to its view.
    const int32_t sheet = run(145, args().i(window_id())).i();
    ASSERT_NE(sheet, 0);
    EXPECT_EQ(run(142, args().i(sheet)).i(), window_id());
    EXPECT_EQ(run(143, args().i(sheet)).i(), active_view());
    for (uint32_t op : {145u, 146u}) EXPECT_EQ(run(op, args().i(12345)).i(), 0) << op;

    // A plugin's "exec" takes the place of the built-in one in its window.
    EXPECT_EQ(run(149, args().i(window_id()).s("exec").v(value(value::object_t{{"kill", value(true)}}))).i(), 0);
    // The count rises only when the fake host is asked to run its command, so 1 shows that the
    // request went to the plugin and not to the built-in "exec".
    EXPECT_EQ(plugin_runs.load(), 1);

    const size_t sheets = window->sheets()->sheet_count();
    // The fake host offers only "exec", so this name falls through to the built-in command, which
    // adds a sheet.
    run(149, args().i(window_id()).s("new_file").v(value()));
    EXPECT_EQ(window->sheets()->sheet_count(), sheets + 1);

    // Opening: flag 4 makes the sheet the group's transient one, opening it again without the
    // flag keeps it; flag 1 reads a row and column after the path.
    write("open.txt", "one\ntwo words\n");
    const std::string path = dir / "open.txt";
    EXPECT_EQ(run(154, args().i(window_id())).i(), 1);
    EXPECT_EQ(run(155, args().i(window_id())).i(), 0);
    // After the path come the flags and the group. The result is a view id, as its use with
    // request 131 further down shows.
    const int32_t transient = run(151, args().i(window_id()).s(path).i(4).i(-1)).i();
    ASSERT_NE(transient, 0);
    auto* opened = window->sheets()->active_sheet(true);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(window->sheets()->is_transient(opened));
    // The file is already open, so its sheet is reused even though the group doesn't exist.
    // Leaving flag 4 out is what ends the transient state.
    EXPECT_EQ(run(151, args().i(window_id()).s(path).i(0).i(7)).i(), transient) << "the same sheet, group 7 is none";
    EXPECT_FALSE(window->sheets()->is_transient(opened));
    // Rows and columns count from 1. Row 2 starts after "one\n", at offset 4, and column 5 is four
    // characters further on, which makes 8.
    EXPECT_EQ(run(151, args().i(window_id()).s(path + ":2:5").i(1).i(0)).i(), transient);
    // The position can only be checked once the text is there, so loading has to finish first.
    ASSERT_TRUE(ui.run_until([&] { return !opened->is_loading(); }));
    EXPECT_EQ(run(131, args().i(transient).i(0)).region().b, 8) << "row 2, column 5";
    EXPECT_EQ(run(151, args().i(999).s(path).i(0).i(0)).i(), 0);

    // The symbol index is not there: nothing is found.
    reply none = run(188, args().i(window_id()).s("main"));
    // `n` still holds 1 from the window list above, so the 0 has to come from this reply.
    none.r.read_u32(n);
    EXPECT_EQ(n, 0u);
}

TEST_F(PluginApiTest, output_panels_are_made_emptied_listed_and_destroyed) {
    const int32_t w = window_id();
    // "exec" is always listed, whatever the plugin asks.
    const int32_t exec = run(173, args().i(w).s("exec").b(true)).i();
    ASSERT_NE(exec, 0);
    const int32_t hidden = run(173, args().i(w).s("scratch").b(true)).i();
    ASSERT_NE(hidden, 0);
    std::vector<std::string> panels = run(177, args().i(w)).S();
    EXPECT_NE(std::find(panels.begin(), panels.end(), "output.exec"), panels.end());
    EXPECT_EQ(std::find(panels.begin(), panels.end(), "output.scratch"), panels.end());
    // 174 finds an existing panel by its short name and returns the id of the same view.
    EXPECT_EQ(run(174, args().i(w).s("exec")).i(), exec);

    // Making it again empties it and keeps its view.
    auto* panel = dynamic_cast<output_panel*>(window->find_panel("output.exec"));
    ASSERT_NE(panel, nullptr);
    TextBuffer* b = panel->text_view()->buffer();
    b->beginEdit("test");
    // Old text goes straight into the buffer, so that the size of 0 after the next request proves
    // the emptying. The equal id shows that the view wasn't replaced.
    b->insertCharacters(0, U"old output");
    b->endEdit();
    EXPECT_EQ(run(173, args().i(w).s("exec").b(false)).i(), exec);
    EXPECT_EQ(b->size(), 0);

    // The panel is shown before it is destroyed, so the checks also cover the active panel: its
    // name becomes empty and a lookup by name gives 0.
    window->show_panel(substring("output.exec"), value());
    EXPECT_EQ(run(176, args().i(w)).s(), "output.exec");
    EXPECT_EQ(run(175, args().i(w).s("exec")).i(), 0);
    EXPECT_EQ(run(176, args().i(w)).s(), "");
    EXPECT_EQ(run(174, args().i(w).s("exec")).i(), 0);
    // The view went with its panel: its id names nothing now.
    EXPECT_EQ(run(42, args().i(exec)).i(), 0);

    // Only 173 needs the flag; 174 worked without it above. Sending it to both lets them share one
    // request with an unknown window.
    for (uint32_t op : {173u, 174u}) EXPECT_EQ(run(op, args().i(999).s("exec").b(false)).i(), 0) << op;
    EXPECT_TRUE(run(177, args().i(999)).S().empty());
}

TEST_F(PluginApiTest, the_quick_panel_shows_whole_rows_and_refuses_a_second_showing) {
    const int32_t w = window_id();
    log_lines log;
    struct refused {
        const char* what;
        int32_t window;
        std::vector<std::string> items;
        int32_t columns;
    };
    // A request that can't be shown still answers its callback with -1, even when the window is
    // unknown, so the plugin isn't left waiting for a choice.
    for (const refused& r : std::initializer_list<refused>{
             {"no items", w, {}, 1}, {"no columns", w, {"a"}, 0}, {"no window", 999, {"a"}, 1}}) {
        host().clear();
        // 501 is the callback id for the choice; it comes back as the first half of the pair
        // checked below.
        EXPECT_EQ(run(179, args().i(r.window).S(r.items).i(r.columns).word(501).word(0).i(0).i(-1)).i(), 0);
        ASSERT_TRUE(host().wait_for(1)) << r.what;
        EXPECT_EQ(integer_callbacks(), (std::vector<std::pair<uint64_t, int32_t>>{{501, -1}})) << r.what;
    }

    // Seven items in two columns: three rows, the seventh item left out.
    host().clear();
    // 7 / 2 rounds down to 3 rows. "lost" has no second cell to go with it, so it makes no row.
    run(179, args().i(w).S({"one", "1", "two", "2", "three", "3", "lost"}).i(2).word(502).word(0).i(0).i(0));
    auto* panel = dynamic_cast<quick_panel_overlay*>(window->find_overlay("quick_panel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->parent, nullptr) << "the panel shows";
    ASSERT_NE(panel->window(), nullptr);
    EXPECT_EQ(panel->window()->source()->row_count(), 3);

    // A second showing while it is open is refused and calls nobody.
    run(179, args().i(w).S({"other"}).i(1).word(503).word(0).i(0).i(0));
    EXPECT_NE(log.text.find("Quick panel unavailable"), std::string::npos) << log.text;
    EXPECT_TRUE(integer_callbacks().empty());

    // Closing without a choice tells the plugin -1 once the panel has gone.
    window->pane(0)->hide_overlay();
    EXPECT_TRUE(ui.run_until([&] { return !integer_callbacks().empty(); }));
    EXPECT_EQ(integer_callbacks(), (std::vector<std::pair<uint64_t, int32_t>>{{502, -1}}));
}

}  // namespace
