/*
 * Tests the path from JSON menu entries and package files to finished menus, comparing most
 * results as an indented text outline. Entries are converted first on their own, then through a
 * loader that splices named menus into the menu bar, holding changes back while an update bracket
 * is open. The fixture tests write and mount package files, then build menus from the file paths
 * or merge the copies of one context menu.
 */
#include "ui/menu_loader.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "core/log.h"
#include "package_fixture.h"
#include "support/recording_listener.h"

namespace {

value json(const std::string& text) {
    value v;
    EXPECT_TRUE(parse_json(text, v)) << text;
    return v;
}

// One line per entry, indented by depth: caption|command|mnemonic|checkbox.
std::string outline(const px_menu_item& root, int depth = 0) {
    // Only the children are printed, so the root's own caption never appears and an empty menu
    // gives an empty string.
    std::string out;
    for (const px_menu_item& e : root.children) {
        out += std::string(size_t(depth) * 2, ' ') + e.caption + "|" + e.command + "|" +
               (e.mnemonic ? e.mnemonic : "-") + (e.checkbox ? "|x" : "") + "\n";
        out += outline(e, depth + 1);
    }
    return out;
}

// Arguments are written behind the command after a space, so an entry with arguments but no
// command yields a command that starts with a space. The platform must match exactly, case
// included, and a leading "!" inverts the test: on Linux, "!Windows" stays while "linux" is left
// out. A checkbox counts only when it is the boolean true.
TEST(MenuItems, EntriesBecomeItems) {
    struct entry_case {
        const char* entry;
        const char* expected;  // the outline, or "" when left out
    } cases[] = {
        {R"({"caption":"Open","command":"open_file","mnemonic":"O"})", "Open|open_file|O\n"},
        {R"({"caption":"","mnemonic":"","command":"x"})", "|x|-\n"},
        {R"({"args":{"a":1}})", "| {\"a\": 1}|-\n"},
        {R"({"command":"c","args":{}})", "|c {}|-\n"},
        {R"({"command":"c","args":null})", "|c null|-\n"},
        {R"({"command":"c","checkbox":true})", "|c|-|x\n"},
        {R"({"command":"c","checkbox":"yes","caption":5})", "|c|-\n"},
        {R"({"command":"c","platform":"Linux"})", "|c|-\n"},
        {R"({"command":"c","platform":"!Linux"})", ""},
        {R"({"command":"c","platform":"!Windows"})", "|c|-\n"},
        {R"({"command":"c","platform":"Windows"})", ""},
        {R"({"command":"c","platform":"linux"})", ""},
        {R"("not an object")", ""},
        {R"({"caption":"Sub","children":[{"command":"a"},7,{"command":"b","platform":"!Linux"},{"command":"c"}]})",
         "Sub||-\n  |a|-\n  |c|-\n"},
    };
    for (const entry_case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The items' texts live in this arena, which is declared before root and so is destroyed
        // after it.
        arena texts(256);
        px_menu_item root;
        // The conversion takes a list, so the entry is wrapped in an array of one. An entry that
        // is left out then shows as an empty outline.
        menu_from_value(value(value::array_t{json(c.entry)}), root, texts);
        EXPECT_EQ(outline(root), c.expected);
    }
}

// Returns a heap root whose texts are made with the given arena. The two belong together and are
// passed to set_menu as a pair.
px_menu_item* menu_of(std::initializer_list<std::pair<const char*, const char*>> entries, arena& texts) {
    auto* root = new px_menu_item;
    for (auto [caption, command] : entries) {
        px_menu_item e;
        e.caption = substring(caption).c_str(texts);
        e.command = substring(command).c_str(texts);
        root->children.push_back(e);
    }
    return root;
}

TEST(MenuLoader, TheMenuBarSplicesNamedMenusAndIsHandedOverOncePerBracket) {
    // The menu bar is global, so it is emptied first and the checks below do not see what an
    // earlier test left there.
    px_set_menu_bar(px_menu_item(), new arena(64));
    menu_loader menus;
    menus.set_main_menu(json("[]"));
    EXPECT_TRUE(px_menu_bar().children.empty());  // an empty menu bar is never handed over

    menus.begin_update();
    // A command starting with "$" stands for the named menu, whose entries take its place, so the
    // placeholder captions "x" and "Nested" vanish. This also works through two levels: schemes
    // brings in inner. A menu that names itself is not expanded again, which leaves just "Once"
    // under Loop.
    menus.set_main_menu(json(R"([
        {"caption":"View","mnemonic":"v","children":[{"caption":"x","command":"$schemes"},{"caption":"End","command":"end"}]},
        {"caption":"Loop","mnemonic":"L","children":[{"command":"$loop"}]}
    ])"));
    auto* a = new arena(256);
    menus.set_menu("schemes", menu_of({{"Dark", "set dark"}, {"Nested", "$inner"}}, *a), a);
    auto* b = new arena(256);
    menus.set_menu("inner", menu_of({{"Inner", "inner"}}, *b), b);
    auto* c = new arena(256);
    menus.set_menu("loop", menu_of({{"Again", "$loop"}, {"Once", "once"}}, *c), c);
    EXPECT_TRUE(px_menu_bar().children.empty());  // not before the bracket closes
    menus.end_update();
    EXPECT_EQ(outline(px_menu_bar()), "View||v\n  Dark|set dark|-\n  Inner|inner|-\n  End|end|-\n"
                                      "Loop||L\n  Once|once|-\n");
    // The letters come in bar order and in lower case, so the "L" of the Loop menu is reported as
    // 'l'.
    EXPECT_EQ(px_menu_bar_mnemonic_letters(), (std::vector<uint32_t>{'v', 'l'}));

    // Replacing a named menu rebuilds the bar.
    auto* d = new arena(256);
    // With no bracket open, the change reaches the bar at once. The new schemes menu has no
    // "$inner" entry, so "Inner" disappears along with "Dark".
    menus.set_menu("schemes", menu_of({{"Light", "set light"}}, *d), d);
    EXPECT_EQ(outline(px_menu_bar().children[0]), "Light|set light|-\nEnd|end|-\n");
}

class ResourceMenus : public packages {
protected:
    std::string menu(const char* name) {
        const px_menu_item* m = menus.find_menu(name);
        return m ? outline(*m) : "<none>";
    }
    menu_loader menus;
};

TEST_F(ResourceMenus, OneEntryPerPackageFile) {
    // The files can stay empty because captions and arguments are taken from their paths.
    file(folders() + "/Default/Dark.tmTheme", "");
    file(folders() + "/Default/Light.tmTheme", "");
    file(folders() + "/Extra/Schemes/Blue.tmTheme", "");
    file(folders() + "/Default/Make.quillet-build", "");
    file(folders() + "/User/c.quillet-build", "");
    file(folders() + "/User/A.quillet-build", "");
    file(folders() + "/Default/Default.quillet-macro", "");
    file(folders() + "/User/Mine.quillet-macro", "");
    mount();
    // These arguments go into every entry, and the resource path is added under the key passed to
    // add_resource_menu, here "value".
    std::map<std::string, value> args{{"file", value("Preferences.quillet-settings")},
                                      {"setting", value("color_scheme")}};
    // Without the sorted flag, packages and their folders become nested headings, as with Extra,
    // Schemes, Blue.
    menus.add_resource_menu("color_schemes", main.get(), "*.tmTheme", "set_user_setting", "value", args,
                            resource_menu_checkbox);
    EXPECT_EQ(menu("color_schemes"),
              "Default||-\n"
              "  Dark|set_user_setting {\"file\": \"Preferences.quillet-settings\", \"setting\": \"color_scheme\", "
              "\"value\": \"Packages/Default/Dark.tmTheme\"}|-|x\n"
              "  Light|set_user_setting {\"file\": \"Preferences.quillet-settings\", \"setting\": \"color_scheme\", "
              "\"value\": \"Packages/Default/Light.tmTheme\"}|-|x\n"
              "Extra||-\n"
              "  Schemes||-\n"
              "    Blue|set_user_setting {\"file\": \"Preferences.quillet-settings\", \"setting\": \"color_scheme\", "
              "\"value\": \"Packages/Extra/Schemes/Blue.tmTheme\"}|-|x\n");

    // The sorted flag gives one flat list ordered by caption without regard to case: A, c, Make,
    // where plain byte order would put Make before c.
    menus.add_resource_menu("build_systems", main.get(), "*.quillet-build", "set_build_system", "file", {},
                            resource_menu_checkbox | resource_menu_sorted);
    EXPECT_EQ(menu("build_systems"), "A|set_build_system {\"file\": \"Packages/User/A.quillet-build\"}|-|x\n"
                                     "c|set_build_system {\"file\": \"Packages/User/c.quillet-build\"}|-|x\n"
                                     "Make|set_build_system {\"file\": \"Packages/Default/Make.quillet-build\"}|-|x\n");

    // Default's macro is left out by the flag, and the one remaining entry stands without a
    // package heading.
    menus.add_resource_menu("macros", main.get(), "*.quillet-macro", "run_macro_file", "file", {},
                            resource_menu_without_default);
    EXPECT_EQ(menu("macros"), "Mine|run_macro_file {\"file\": \"Packages/User/Mine.quillet-macro\"}|-\n");
}

TEST_F(ResourceMenus, ContextMenusMergeEveryPackagesCopy) {
    file(folders() + "/Default/Context.quillet-menu", R"([{"id":"copy","caption":"Copy"},{"id":"paste"}])");
    file(folders() + "/Broken/Context.quillet-menu", "[{");
    file(folders() + "/User/Context.quillet-menu", R"([{"id":"paste","caption":"Paste!"}])");
    // Differs from the requested name only in case and must not match, so its "other" entry is
    // missing from the merged value.
    file(folders() + "/User/context.quillet-menu", R"([{"id":"other"}])");
    mount();
    recording_listener log;
    add_log_listener(&log);
    value merged;
    // The result is ready when the call returns, without running the loop.
    EXPECT_TRUE(load_value_for_menu("Context.quillet-menu", main.get(), merged));
    remove_log_listener(&log);
    EXPECT_EQ(merged, json(R"([{"id":"copy","caption":"Copy"},{"id":"paste","caption":"Paste!"}])"));
    // The broken copy is reported once and then dropped, with no further message about a value
    // that is not an array.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text.rfind("Unable to parse value: ", 0), 0u);
    // The zero is the line, counted from zero. What follows it is not compared.
    EXPECT_NE(log.lines[0].text.find(" at Packages/Broken/Context.quillet-menu:0:"), std::string::npos);

    value none;
    EXPECT_FALSE(load_value_for_menu("Missing.quillet-menu", main.get(), none));
}

}  // namespace
