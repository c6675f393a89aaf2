// The window, sheet and group operations as plugin_host reaches them: groups and their stacks,
// transient sheets, focus and moves, new and found files, closing through the window's own
// question, the layout, the side bar, folders, the project, settings, variables and the symbols
// of the open files.
#include "tests/quillet_text/plugin_api_fixture.h"

#include "core/json.h"
#include "px/dialogs.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/window_groups.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/text_environment.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

using namespace plugin_api_fixture;

// Two columns, as a plugin writes a layout.
value two_columns() {
    return value(value::object_t{
        {"cols", value(value::array_t{value(0.0), value(0.5), value(1.0)})},
        {"rows", value(value::array_t{value(0.0), value(1.0)})},
        {"cells", value(value::array_t{
                      value(value::array_t{value(int64_t(0)), value(int64_t(0)), value(int64_t(1)), value(int64_t(1))}),
                      value(value::array_t{value(int64_t(1)), value(int64_t(0)), value(int64_t(2)), value(int64_t(1))}),
                  })},
    });
}

// The bytes a request or a reply is made of.
std::string bytes(const args& a) { return std::string(reinterpret_cast<const char*>(a.w.data()), a.w.size()); }

std::vector<int32_t> ids(reply&& r) {
    uint32_t n = 0;
    r.r.read_u32(n);
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(r.i());
    return out;
}

class PluginWindowApiTest : public PluginApiTest {
protected:
    ~PluginWindowApiTest() override { px_set_dialog_hook({}); }

    int32_t w() { return window_id(); }
    TextBuffer* buffer(int32_t view) {
        vantrel_text_control* c = plugins->views().lookup(view);
        return c && c->view() ? c->view()->buffer() : nullptr;
    }
    int32_t sheet_id(sheet* s) { return plugins->sheets().id_of(s); }
    std::pair<int32_t, int32_t> index_of(uint32_t opcode, int32_t id) {
        reply r = run(opcode, args().i(w()).i(id));
        const int32_t group = r.i();
        return {group, r.i()};
    }
    // A loaded file opened for good in the group, as its view id.
    int32_t open(const std::string& name, int32_t group) {
        sheet* s = window->open_file(dir / name, group, 0);
        EXPECT_NE(s, nullptr);
        if (!s) return 0;
        EXPECT_TRUE(ui.run_until([s] { return !s->is_loading(); }));
        return run(143, args().i(sheet_id(s))).i();
    }
};

TEST_F(PluginWindowApiTest, ids_that_name_nothing_get_the_neutral_results) {
    ASSERT_NE(window, nullptr);
    const int32_t view = active_view();
    ASSERT_NE(view, 0);
    const int32_t none = 999;
    struct row {
        uint32_t opcode;
        std::string in, expected;
    };
    const std::vector<row> rows = {
        {144, bytes(args().i(none)), bytes(args().word(0))},
        {150, bytes(args().i(none).i(0).s("")), bytes(args().i(0))},
        {152, bytes(args().i(none).s(dir / "a.txt")), bytes(args().i(0))},
        {153, bytes(args().i(none).i(view)), bytes(args().b(false))},
        {153, bytes(args().i(w()).i(12345)), bytes(args().b(false))},
        {156, bytes(args().i(none).i(0)), bytes(args().i(0))},
        {157, bytes(args().i(none).i(1)), bytes(args().i(0))},
        {158, bytes(args().i(none).i(view)), bytes(args().i(0))},
        {159, bytes(args().i(none).i(1)), bytes(args().i(-1).i(-1))},
        {159, bytes(args().i(w()).i(12345)), bytes(args().i(-1).i(-1))},
        {160, bytes(args().i(none).i(view)), bytes(args().i(-1).i(-1))},
        {160, bytes(args().i(w()).i(12345)), bytes(args().i(-1).i(-1))},
        {161, bytes(args().i(none).i(1).i(0).i(0)), bytes(args().i(0))},
        {162, bytes(args().i(none).i(view).i(0).i(0)), bytes(args().i(0))},
        {163, bytes(args().i(none)), bytes(args().S({}))},
        {164, bytes(args().i(none)), bytes(args().S({}))},
        {165, bytes(args().i(none).i(0)), bytes(args().i(0))},
        {165, bytes(args().i(w()).i(3)), bytes(args().i(0))},
        {166, bytes(args().i(w()).i(-1)), bytes(args().i(0))},
        {167, bytes(args().i(none).i(0)), bytes(args().S({}))},
        {167, bytes(args().i(w()).i(-1)), bytes(args().S({}))},
        {168, bytes(args().i(w()).i(5)), bytes(args().S({}))},
        {169, bytes(args().i(w()).i(1)), bytes(args().i(0))},
        {170, bytes(args().i(w()).i(7)), bytes(args().i(0))},
        {171, bytes(args().i(none)), bytes(args().v(value()))},
        {172, bytes(args().i(none).v(two_columns())), bytes(args().i(0))},
        {180, bytes(args().i(none)), bytes(args().b(false))},
        {181, bytes(args().i(none).b(true)), bytes(args().i(0))},
        {182, bytes(args().i(none)), bytes(args().S({}))},
        {182, bytes(args().i(w())), bytes(args().S({}))},
        {183, bytes(args().i(none)), bytes(args().s(""))},
        {183, bytes(args().i(w())), bytes(args().s(""))},
        {184, bytes(args().i(none)), bytes(args().v(value()))},
        {186, bytes(args().i(none)), bytes(args().i(0))},
        {187, bytes(args().i(none)), bytes(args().i(0))},
        {189, bytes(args().i(none).s("main")), bytes(args().S({}))},
        {190, bytes(args().i(none)), bytes(args().S({}))},
    };
    for (const row& r : rows) {
        EXPECT_TRUE(api.has_result(r.opcode)) << r.opcode;
        args in;
        in.w.write(r.in.data(), r.in.size());
        EXPECT_EQ(run(r.opcode, in).bytes, r.expected) << r.opcode;
    }
    // Setting the project data sends nothing back.
    EXPECT_FALSE(api.has_result(185));
    EXPECT_TRUE(run(185, args().i(none).v(value(value::object_t{}))).bytes.empty());
    EXPECT_EQ(window->sheets()->group_count(), 1) << "a layout for no window went nowhere";
    EXPECT_NE(run(146, args().i(w())).i(), 0) << "the view that was asked to close for no window stays";
}

TEST_F(PluginWindowApiTest, groups_list_focus_and_move_their_sheets) {
    // An array is no layout; the object of two columns is.
    run(172, args().i(w()).v(value(value::array_t{value(int64_t(1))})));
    EXPECT_EQ(run(154, args().i(w())).i(), 1);
    run(172, args().i(w()).v(two_columns()));
    ASSERT_EQ(run(154, args().i(w())).i(), 2);
    value layout = run(171, args().i(w())).v();
    ASSERT_TRUE(layout.is_object());
    grid_layout read;
    EXPECT_TRUE(read.read_from_value(layout));
    EXPECT_EQ(read.cells, window->layout_cells().cells);
    EXPECT_EQ(read.cols, (std::vector<double>{0.0, 0.5, 1.0}));

    const int32_t a = open("a.txt", 0), b = open("b.txt", 1);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    // All sheets are the groups' stacks one after the other; their views follow the same order.
    std::vector<int32_t> sheets = ids(run(167, args().i(w()).i(0))), second = ids(run(167, args().i(w()).i(1)));
    sheets.insert(sheets.end(), second.begin(), second.end());
    EXPECT_EQ(ids(run(163, args().i(w()))), sheets);
    std::vector<int32_t> views;
    for (int32_t s : sheets) views.push_back(run(143, args().i(s)).i());
    EXPECT_EQ(ids(run(164, args().i(w()))), views);
    std::vector<int32_t> views_in_groups = ids(run(168, args().i(w()).i(0))),
                         views_1 = ids(run(168, args().i(w()).i(1)));
    views_in_groups.insert(views_in_groups.end(), views_1.begin(), views_1.end());
    EXPECT_EQ(views_in_groups, views);
    EXPECT_EQ(second.size(), 1u);

    const int32_t b_sheet = second.at(0);
    EXPECT_EQ(index_of(159, b_sheet), std::make_pair(1, 0));
    EXPECT_EQ(index_of(160, b), std::make_pair(1, 0));
    EXPECT_EQ(run(166, args().i(w()).i(1)).i(), b);
    EXPECT_EQ(run(165, args().i(w()).i(1)).i(), b_sheet);

    // Focus: a group in range becomes the active one; the sheet and the view bring their group.
    run(156, args().i(w()).i(0));
    EXPECT_EQ(run(155, args().i(w())).i(), 0);
    run(156, args().i(w()).i(2));
    EXPECT_EQ(run(155, args().i(w())).i(), 0) << "group 2 is none";
    run(157, args().i(w()).i(b_sheet));
    EXPECT_EQ(run(155, args().i(w())).i(), 1);
    EXPECT_EQ(run(146, args().i(w())).i(), b);
    run(158, args().i(w()).i(a));
    EXPECT_EQ(run(146, args().i(w())).i(), a);

    // A sheet of another window is not found in this one, nor focused from it.
    edit_window* other = list->new_window(0, "");
    ASSERT_NE(other, nullptr);
    const int32_t other_sheet = run(145, args().i(plugins->windows().id_of(other))).i();
    ASSERT_NE(other_sheet, 0);
    EXPECT_EQ(index_of(159, other_sheet), std::make_pair(-1, -1));
    run(157, args().i(w()).i(other_sheet));
    EXPECT_EQ(run(146, args().i(w())).i(), a);

    // Moves made before the queue runs are one update of the sheet list.
    run(161, args().i(w()).i(b_sheet).i(0).i(0));
    run(162, args().i(w()).i(a).i(1).i(0));
    EXPECT_TRUE(window->sheets()->updating());
    EXPECT_EQ(index_of(159, b_sheet), std::make_pair(0, 0));
    EXPECT_EQ(index_of(160, a), std::make_pair(1, 0));
    EXPECT_TRUE(ui.run_until([&] { return !window->sheets()->updating(); }));
    // A place past the end of the stack moves nothing.
    run(161, args().i(w()).i(b_sheet).i(1).i(9));
    EXPECT_EQ(index_of(159, b_sheet), std::make_pair(0, 0));
    EXPECT_TRUE(ui.run_until([&] { return !window->sheets()->updating(); }));
}

TEST_F(PluginWindowApiTest, new_files_are_found_and_closing_asks_about_unsaved_changes) {
    // Flag 4 fills the active group's transient slot, a second time in place of the first.
    const int32_t first = run(150, args().i(w()).i(4).s("")).i();
    ASSERT_NE(first, 0);
    EXPECT_EQ(run(170, args().i(w()).i(0)).i(), first);
    EXPECT_EQ(run(143, args().i(run(169, args().i(w()).i(0)).i())).i(), first);
    const int32_t second = run(150, args().i(w()).i(4 | 0x20).s("")).i();
    ASSERT_NE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(run(170, args().i(w()).i(0)).i(), second);
    EXPECT_EQ(run(42, args().i(first)).i(), 0) << "the replaced transient view is gone";
    // An unsaved buffer is found by its number, in the transient slot too.
    const int32_t number = run(42, args().i(second)).i();
    EXPECT_EQ(run(152, args().i(w()).s("<untitled " + std::to_string(number) + ">")).i(), second);
    // Without flag 4 the new file joins the stack.
    const int32_t stacked = run(150, args().i(w()).i(0).s("")).i();
    ASSERT_NE(stacked, 0);
    std::vector<int32_t> views = ids(run(168, args().i(w()).i(0)));
    EXPECT_NE(std::find(views.begin(), views.end(), stacked), views.end());
    EXPECT_EQ(std::find(views.begin(), views.end(), second), views.end());

    // A file by its path.
    const int32_t a = open("a.txt", -1);
    ASSERT_NE(a, 0);
    EXPECT_EQ(run(152, args().i(w()).s(dir / "a.txt")).i(), a);
    EXPECT_EQ(run(152, args().i(w()).s(dir / "missing.txt")).i(), 0);

    // A clean view closes without a question and its id names nothing after.
    int32_t questions = 0;
    px_set_dialog_hook([&](const px_dialog_request&) {
        ++questions;
        return px_dialog_answer{};
    });
    EXPECT_TRUE(run(153, args().i(w()).i(a)).b());
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(run(152, args().i(w()).s(dir / "a.txt")).i(), 0);
    EXPECT_TRUE(ui.run_until([&] { return run(42, args().i(a)).i() == 0; })) << "the view's id goes with it";

    // An unsaved one is shown first, then asked about: cancelled, it stays; "do not save" closes it.
    TextBuffer* b = buffer(stacked);
    ASSERT_NE(b, nullptr);
    b->beginEdit("test");
    b->insertCharacters(0, U"unsaved words");
    b->endEdit();
    const int32_t other = open("b.txt", -1);
    run(158, args().i(w()).i(other));
    ASSERT_EQ(active_view(), other);
    struct answer {
        int32_t response;
        bool closed;
    };
    for (const answer& given : {answer{px_response_cancel, false}, answer{px_response_no, true}}) {
        int32_t shown = 0;
        px_set_dialog_hook([&](const px_dialog_request& r) {
            EXPECT_EQ(r.kind, px_dialog_save_changes);
            shown = active_view();
            px_dialog_answer out;
            out.response = given.response;
            return out;
        });
        EXPECT_EQ(run(153, args().i(w()).i(stacked)).b(), given.closed) << given.response;
        EXPECT_EQ(shown, stacked) << "the view is in front while it is asked about";
        EXPECT_TRUE(ui.run_until([&] { return (run(42, args().i(stacked)).i() != 0) == !given.closed; }))
            << given.response;
    }
}

TEST_F(PluginWindowApiTest, side_bar_folders_project_settings_and_variables_answer_for_the_window) {
    EXPECT_TRUE(run(180, args().i(w())).b());
    for (bool visible : {false, false, true, true}) {
        EXPECT_EQ(run(181, args().i(w()).b(visible)).i(), 0);
        EXPECT_EQ(run(180, args().i(w())).b(), visible);
        EXPECT_EQ(window->visibility().current_flags().side_bar_visible, visible);
    }

    window->add_folder(dir / "folder", false);
    ASSERT_TRUE(ui.run_until([&] { return window->folders()->pending_loads() == 0 && window->has_folders(); }));
    EXPECT_EQ(run(182, args().i(w())).S(), std::vector<std::string>{dir / "folder"});
    reply answered = run(190, args().i(w()));
    std::map<std::string, std::string> variables = read_string_map(answered.r);
    EXPECT_EQ(variables["folder"], dir / "folder");

    // The project: its file name and data; new data is applied and written, equal data is not.
    const std::string project = dir / "p.quillet-project";
    write("p.quillet-project", "{\"folders\": [{\"path\": \"folder\"}]}");
    window->set_project_path(project);
    EXPECT_EQ(run(183, args().i(w())).s(), project);
    const value data = run(184, args().i(w())).v();
    ASSERT_TRUE(data.is_object());
    value changed = data;
    changed.object_ref()["settings"] = value(value::object_t{{"tab_size", value(int64_t(3))}});
    run(185, args().i(w()).v(changed));
    EXPECT_EQ(run(184, args().i(w())).v(), changed);
    value on_disk;
    const std::string written = support::temp_dir::read(project);
    ASSERT_TRUE(parse_json(substring(written), on_disk)) << written;
    EXPECT_EQ(on_disk, changed);
    EXPECT_NE(written.find('\n'), std::string::npos) << "pretty JSON";
    EXPECT_EQ(window->project_settings_layer()->get("tab_size") ? *window->project_settings_layer()->get("tab_size")
                                                                : value(),
              value(int64_t(3)));
    support::temp_dir::write(project, "untouched");
    run(185, args().i(w()).v(changed));
    EXPECT_EQ(support::temp_dir::read(project), "untouched");

    // The window's settings and its template settings: two objects, each keeping its id.
    const int32_t own = run(186, args().i(w())).i(), templ = run(187, args().i(w())).i();
    ASSERT_NE(own, 0);
    ASSERT_NE(templ, 0);
    EXPECT_NE(own, templ);
    EXPECT_EQ(run(186, args().i(w())).i(), own);
    run(38, args().i(own).s("plugin_key").v(value("window")));
    run(38, args().i(templ).s("plugin_key").v(value("template")));
    ASSERT_NE(window->window_settings()->get("plugin_key"), nullptr);
    EXPECT_EQ(*window->window_settings()->get("plugin_key"), value("window"));
    ASSERT_NE(window->template_settings()->get("plugin_key"), nullptr);
    EXPECT_EQ(*window->template_settings()->get("plugin_key"), value("template"));
}

// Functions of a small grammar are indexed symbols.
const char* const grammar = R"(%YAML 1.2
---
name: Sym
file_extensions: [sym]
scope: source.sym
contexts:
  main:
    - match: '\b(def)\s+(\w+)'
      captures:
        1: keyword.sym
        2: entity.name.function.sym
)";
const char* const sym_path = "Packages/Sym/Sym.quillet-syntax";

TEST_F(PluginWindowApiTest, symbols_of_the_open_files_are_found_once_per_buffer) {
    write(sym_path, grammar);
    write("Packages/Sym/Functions.tmPreferences",
          R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>scope</key>)"
          R"(<string>source.sym entity.name.function</string><key>settings</key><dict>)"
          R"(<key>showInIndexedSymbolList</key><integer>1</integer></dict></dict></plist>)");
    // The packages were read before the test: they are mounted again to be read anew.
    for (bool with_packages : {false, true}) {
        bool scanned = false;
        std::vector<std::pair<std::string, std::string>> mounts = {{"Cache/", dir / "Cache"}};
        if (with_packages) mounts.emplace_back("Packages/", dir / "Packages");
        loader->set_mounts(mounts, new app_fixture::scanned_flag(&scanned));
        ASSERT_TRUE(ui.run_until([&] { return scanned; }));
    }
    env->metaInfoManager()->reload();
    write("folder/src/code.sym", "x\ndef alpha\ndef alphabet\n");
    window->add_folder(dir / "folder", false);
    ASSERT_TRUE(ui.run_until([&] { return window->folders()->pending_loads() == 0 && window->has_folders(); }));

    // The file in two groups is one buffer; an untitled buffer goes by its number.
    run(172, args().i(w()).v(two_columns()));
    const std::string file = dir / "folder/src/code.sym";
    const int32_t view = run(151, args().i(w()).s(file).i(0).i(0)).i();
    ASSERT_NE(view, 0);
    auto* opened = dynamic_cast<text_sheet*>(window->sheets()->active_sheet(true));
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(ui.run_until([&] { return !opened->is_loading(); }));
    ASSERT_NE(run(151, args().i(w()).s(file).i(8).i(1)).i(), view) << "a clone in group 1";
    const int32_t untitled = run(150, args().i(w()).i(0).s(sym_path)).i();
    TextBuffer* b = buffer(untitled);
    ASSERT_NE(b, nullptr);
    b->storage().setSyntax(env->syntaxLoader()->getSyntax(sym_path));
    opened->buffer()->storage().setSyntax(env->syntaxLoader()->getSyntax(sym_path));
    b->insertCharacters(0, U"  def alpha\n", true);

    reply r = run(189, args().i(w()).s("alpha"));
    uint32_t n = 0;
    r.r.read_u32(n);
    struct location {
        std::string path, display;
        int32_t row, column;
        bool operator==(const location&) const = default;
    };
    std::vector<location> found;
    for (uint32_t i = 0; i < n; ++i) {
        location l;
        l.path = r.s();
        l.display = r.s();
        l.row = r.i();
        l.column = r.i();
        found.push_back(l);
    }
    const std::string untitled_path = "<untitled " + std::to_string(b->id()) + ">";
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], (location{file, "src/code.sym", 2, 5}));
    EXPECT_EQ(found[1].path, untitled_path);
    EXPECT_EQ(found[1].row, 1);
    EXPECT_EQ(found[1].column, 7);
    // The name must match exactly.
    reply partial = run(189, args().i(w()).s("alph"));
    partial.r.read_u32(n);
    EXPECT_EQ(n, 0u);
}

}  // namespace
