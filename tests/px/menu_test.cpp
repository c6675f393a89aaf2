#include "px/menu.h"

#include <gtest/gtest.h>

#include <map>

#include "core/arena.h"
#include "core/log.h"
#include "px/event.h"
#include "support/recording_listener.h"

namespace {

TEST(MenuBar, KeepsACopyOfTheTreeAndTheOneCharacterMnemonicsAsLetters) {
    arena* texts = new arena(256);
    px_menu_item root;
    // É lower-cases to é; final sigma is already small, though it folds to σ.
    const char* mnemonics[] = {"F", "edit", nullptr, "\xC3\x89", "", "\xCF\x82"};
    for (const char* m : mnemonics) {
        px_menu_item entry;
        entry.caption = "Entry";
        entry.mnemonic = m;
        px_menu_item child;
        child.command = "new_file";
        entry.children.push_back(child);
        root.children.push_back(entry);
    }
    px_set_menu_bar(root, texts);
    root.children.clear();  // the description is a copy
    ASSERT_EQ(px_menu_bar().children.size(), 6u);
    EXPECT_STREQ(px_menu_bar().children[0].children[0].command, "new_file");
    EXPECT_EQ(px_menu_bar_mnemonic_letters(), (std::vector<uint32_t>{'f', 0xE9, 0x03C2}));

    // A second menu replaces the first and its arena.
    px_set_menu_bar(px_menu_item(), new arena(64));
    EXPECT_TRUE(px_menu_bar().children.empty());
    EXPECT_TRUE(px_menu_bar_mnemonic_letters().empty());
}

TEST(ExpandMnemonic, MarksTheFirstOccurrenceAndDoublesMarkers) {
    struct row {
        const char* caption;
        const char* mnemonic;
        const char* expanded;
        bool warns;
    } rows[] = {
        {"Save & Close", "C", "Save && &Close", false},
        {"Open File", "F", "Open &File", false},
        {"Find in Files", "i", "F&ind in Files", false},  // the first occurrence, by bytes
        {"Redo", "x", "Redo", true},
        {"R&D", nullptr, "R&&D", false},
        {"Plain", "", "Plain", false},
        {"", "x", "", false},  // nothing to mark, nothing to warn about
        {"\xC3\x89"
         "dition",
         "\xC3\x89",
         "&\xC3\x89"
         "dition",
         false},
    };
    for (const row& r : rows) {
        recording_listener log;
        add_log_listener(&log);
        EXPECT_EQ(expand_mnemonic(r.caption, r.mnemonic, '&'), r.expanded) << r.caption;
        remove_log_listener(&log);
        EXPECT_EQ(!log.lines.empty(), r.warns) << r.caption;
        if (r.warns) {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0].text,
                      std::string("warning: mnemonic ") + r.mnemonic + " not found in menu caption " + r.caption);
        }
    }
    EXPECT_EQ(expand_mnemonic("Save_As", "A", '_'), "Save___As");  // a literal underscore, then the marker
}

// Answers from a table: command -> {visible, caption, chords}.
class table_delegate : public px_menu_delegate {
public:
    struct answer {
        bool visible = true;
        const char* caption = nullptr;
        bool enabled = true, checked = false;
        std::vector<key_chord> chords;
    };
    std::map<std::string, answer> answers;
    std::vector<std::string> asked, ran;

    void run(const char* command, px_window*) override { ran.push_back(command); }
    void update(const char* command, px_window*, px_menu_item_info* info, std::string& scratch) override {
        asked.push_back(command);
        auto it = answers.find(command);
        if (it == answers.end()) return;
        info->visible = it->second.visible;
        info->enabled = it->second.enabled;
        info->checked = it->second.checked;
        info->key_chords = it->second.chords;
        if (it->second.caption) {
            scratch = it->second.caption;
            info->caption = scratch.c_str();
        }
    }
};

px_menu_item item(const char* caption, const char* command = "") {
    px_menu_item i;
    i.caption = caption;
    i.command = command;
    return i;
}

// The shown entries as one line: separators as "-", others by caption.
std::string shown(const std::vector<px_menu_entry_state>& states) {
    std::string out;
    for (const px_menu_entry_state& s : states) {
        if (!s.shown) continue;
        if (!out.empty()) out += " ";
        out += s.separator ? "-" : s.caption;
    }
    return out;
}

TEST(MenuUpdate, SeparatorsShowOnlyBetweenVisibleItems) {
    table_delegate delegate;
    delegate.answers["hidden"].visible = false;
    struct row {
        std::vector<const char*> entries;  // "-" separators, "h" a hidden item, others visible
        const char* expected;
    } rows[] = {
        {{"-", "-"}, ""},
        {{"-", "h", "-"}, ""},
        {{"A", "-", "-", "B"}, "A - B"},
        {{"-", "A", "-"}, "A"},
        {{"A", "-", "h", "-", "B"}, "A - B"},
        {{"A", "-", "h"}, "A"},
        {{"A", "-", "h", "-", "h"}, "A"},
        {{"h", "-", "B"}, "B"},
        {{"A", "h", "B"}, "A B"},
        {{"A", "-", "Sub"}, "A - Sub"},  // a submenu counts as visible
    };
    for (const row& r : rows) {
        px_menu_item menu;
        for (const char* e : r.entries) {
            std::string_view name(e);
            if (name == "h") menu.children.push_back(item("Hidden", "hidden"));
            else if (name == "Sub") {
                px_menu_item sub = item("Sub");
                sub.children.push_back(item("Inner", "hidden"));
                menu.children.push_back(sub);
            } else menu.children.push_back(item(e, name == "-" ? "" : "shown"));
        }
        EXPECT_EQ(shown(px_menu_entry_states(menu, nullptr, &delegate, '_')), r.expected);
    }
}

TEST(MenuUpdate, TheDelegateGivesCaptionsStateAndChords) {
    table_delegate delegate;
    delegate.answers["save"] = {true, "Save All", false, true, {{'s', px_mod_ctrl | px_mod_shift, 0}}};
    px_menu_item menu;
    px_menu_item save = item("Save As", "save");
    save.mnemonic = "A";
    menu.children = {save, item("Plain"), item("Bare", "unanswered")};
    std::vector<px_menu_entry_state> s = px_menu_entry_states(menu, nullptr, &delegate, '_');
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].caption, "Save _All");  // the delegate's caption gets the mnemonic
    EXPECT_EQ(s[0].chords, "Ctrl+Shift+S");
    EXPECT_FALSE(s[0].enabled);
    EXPECT_TRUE(s[0].checked);
    EXPECT_EQ(s[1].caption, "Plain");
    EXPECT_EQ(s[2].caption, "Bare");
    EXPECT_TRUE(s[2].enabled);
    EXPECT_EQ(delegate.asked, (std::vector<std::string>{"save", "unanswered"}));  // never for no command

    // Without a delegate the description's captions show as they are.
    s = px_menu_entry_states(menu, nullptr, nullptr, '_');
    EXPECT_EQ(s[0].caption, "Save _As");
    EXPECT_EQ(s[0].chords, "");
}

}  // namespace
