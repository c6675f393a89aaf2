/*
 * Pins the text that load_error builds from an action, a message and a list of locations, and
 * checks that streaming the error prints the same text.
 */
#include "core/load_error.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
struct loc {
    const char* file;
    int32_t line, column;
};

TEST(LoadError, TextShapes) {
    struct row {
        const char* action;
        const char* message;
        std::vector<loc> locations;
        const char* text;
    };
    // Lines and columns are stored from zero and shown from one, so 2, 4 becomes ":3:5". A part
    // that is -1 is left out: -1, 5 shows only ":6". A single location follows " in " on the same
    // line, while several get an indented line each, with no newline in front when there is no
    // text before them.
    const row rows[] = {
        {"parse settings",
         "Expected value",
         {{"/home/u/Packages/User/Preferences.quillet-settings", 2, 4}},
         "Error trying to parse settings: Expected value in /home/u/Packages/User/Preferences.quillet-settings:3:5"},
        {"parse file", "", {}, "Error trying to parse file"},
        {"", "Expected value", {}, "Expected value"},
        {"", "bad", {{"/f", -1, 5}}, "bad in /f:6"},
        {"", "bad", {{"/f", 0, -1}}, "bad in /f:1"},
        {"", "bad", {{"/f", -1, -1}}, "bad in /f"},
        {"", "", {{"/f", 9, 0}}, " in /f:10:1"},
        {"",
         "",
         {{"Packages/A/x.json", 0, 0}, {"Packages/B/x.json", -1, -1}},
         "  Packages/A/x.json:1:1\n  Packages/B/x.json"},
        {"merge menus",
         "Duplicate id",
         {{"Packages/A/Main.menu", 1, 2}, {"Packages/B/Main.menu", 3, -1}},
         "Error trying to merge menus: Duplicate id\n  Packages/A/Main.menu:2:3\n  Packages/B/Main.menu:4"},
        {"", "", {}, "Unknown error"},
    };
    for (const row& r : rows) {
        load_error e;
        e.action = r.action;
        e.message = r.message;
        for (const loc& l : r.locations) {
            load_error::location& added = e.add_location(l.file, l.line, l.column);
            // The returned reference must be the location just added, which the rows with two
            // locations would show if it were the first.
            EXPECT_EQ(added.file, l.file);
        }
        EXPECT_EQ(e.text(), r.text);
        std::ostringstream out;
        out << e;
        EXPECT_EQ(out.str(), r.text);
    }
}
}  // namespace
