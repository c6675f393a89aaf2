// Menus of the GTK back end under an X server: the bar's menus asking the delegate as they open,
// commands reaching the delegate, pop-ups in their nested loop and Alt with a mnemonic letter.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <set>
#include <string>

#include "core/arena.h"
#include "px/backend.h"
#include "px/linux/gtk_backend.h"
#include "px/menu.h"
#include "support/default_visual.h"
#include "support/px_recording_handler.h"
#include "support/thread_gate.h"
#include "xtest_input.h"

namespace {

// A menu delegate that leaves its traces in variables of the test: run() appends to *ran and the
// destructor sets *deleted. Either pointer may be null, and then that trace is skipped. Both must
// outlive the delegate, since it keeps the bare pointers.
class recording_delegate : public px_menu_delegate {
public:
    explicit recording_delegate(std::vector<std::string>* ran = nullptr, bool* deleted = nullptr)
        : ran_(ran), deleted_(deleted) {}
    // The flag lives outside the object, so a test can read it after whoever was given the
    // delegate has deleted it.
    ~recording_delegate() override {
        if (deleted_) *deleted_ = true;
    }
    void run(const char* command, px_window*) override {
        if (ran_) ran_->push_back(command);
    }
    // Called to ask about an item, with the answer written into info. It can only turn visible
    // off, never on, so an item that leaves the hidden set comes back only because info arrives
    // with it visible again.
    void update(const char* command, px_window*, px_menu_item_info* info, std::string& scratch) override {
        std::string c = command;
        if (hidden.count(c)) info->visible = 0;
        if (c == "save") {
            // info->caption is a plain pointer, so the text goes into the caller's scratch string,
            // which is still there after the return; a local string would be gone. The number
            // rises with each asking, so "Save 2" shows that the delegate was asked exactly twice.
            scratch = "Save " + std::to_string(++saves);
            info->caption = scratch.c_str();
            // The chord is the letter with the Ctrl modifier, which the entry shows as "Ctrl+S".
            info->key_chords = {{'s', px_mod_ctrl, 0}};
            info->checked = 1;
        }
        if (c == "close") info->enabled = 0;
    }
    std::set<std::string> hidden;
    int saves = 0;

private:
    std::vector<std::string>* ran_;
    bool* deleted_;
};

// Builds one entry of a description. The caption "-" makes a separator, and an entry that only
// opens a submenu leaves the command empty.
px_menu_item item(const char* caption, const char* command = "", const char* mnemonic = nullptr) {
    px_menu_item i;
    i.caption = caption;
    i.command = command;
    i.mnemonic = mnemonic;
    return i;
}

// The tests address these entries by position: 0 New, 1 separator, 2 Hidden, 3 separator, 4 Save,
// 5 Close. A change in the order or the count has to be followed in their indices and expected
// strings.
px_menu_item file_menu() {
    px_menu_item file = item("File", "", "F");
    px_menu_item save = item("Save", "save", "S");
    // Makes the entry a check item; whether it is ticked comes from the delegate's checked, and
    // shown() then adds " on".
    save.checkbox = true;
    file.children = {item("New", "new_file", "N"), item("-"), item("Hidden", "hide_me"), item("-"), save,
                     item("Close", "close", "C")};
    return file;
}

class gtk_menu : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before px_init, because GTK looks at it while starting. FALSE keeps a value the
        // environment already has.
        g_setenv("NO_AT_BRIDGE", "1", FALSE);
        // The skip leaves SetUp at once and the test body does not run, but TearDown still does,
        // with delegate_ null; deleting null does nothing.
        if (!px_init(px_gtk_backend(), "Quillet Text", "org.quillet.text")) GTEST_SKIP() << "no X display";
        delegate_ = new recording_delegate(&ran_);
        px_set_menu_delegate(delegate_);
        px_menu_item root;
        root.children = {file_menu(), item("Edit", "", "E")};
        px_menu_item recent = item("Recent", "", "R");
        recent.children = {item("One", "open_one", "O"), item("Two", "open_two", "T")};
        // The children are held by value, so recent must have its own entries before it is copied
        // in here; later changes to it would not reach the bar.
        root.children[1].children = {item("Undo", "undo", "U"), recent};
        px_set_menu_bar(root, nullptr);
        handler_ = new recording_handler(&events_);
        handler_->on_paint = [this](px_render_context*, const rect&) { drawn_ = true; };
        window_ = px_create_window(handler_, nullptr, 300, 200, "menus", 0);
        ASSERT_TRUE(window_);
        px_move_window(window_, {40, 40}, false);
        px_show_window(window_);
        // Waits for the first paint as well as the mapping, so that each test begins with a window
        // that is on the screen and has been through a frame.
        ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(px_gtk_drawing_area(window_)) && drawn_; }));
    }
    void TearDown() override {
        // The back end goes first, then the global bar and delegate are reset, and only then is
        // the delegate deleted, so the global pointer never refers to a deleted object.
        px_uninstall_backend();
        px_set_menu_bar(px_menu_item(), nullptr);
        px_set_menu_delegate(nullptr);
        delete delegate_;
        // Tests leave their hook installed, and it refers to locals of a test body that has ended
        // by now; it must not stay for the next test.
        px_gtk_set_popup_menu_hook(nullptr);
    }

    // Turns the main loop until done() holds, checking it before the first turn and after each
    // one. A turn blocks while nothing happens, so the timeout does double duty: it sets the flag
    // and also wakes the loop. It may be called inside another loop, as the hover test does from
    // its pop-up hook.
    bool run_until(std::function<bool()> done) {
        bool timed_out = false;
        SP<px_timeout_work_proxy> guard =
            px_set_timeout([&] { timed_out = true; }, int32_t(std::chrono::milliseconds(thread_wait_bound).count()));
        while (!done() && !timed_out) g_main_context_iteration(nullptr, TRUE);
        // The callback writes to a local of this call, so the timer must not outlive it.
        px_cancel_timeout(guard);
        return !timed_out;
    }

    // Hidden children are included, so positions match the description whatever is visible. Only
    // the list is freed; the widgets still belong to the container.
    static std::vector<GtkWidget*> children(GtkWidget* container) {
        std::vector<GtkWidget*> out;
        GList* list = gtk_container_get_children(GTK_CONTAINER(container));
        for (GList* c = list; c; c = c->next) out.push_back(GTK_WIDGET(c->data));
        g_list_free(list);
        return out;
    }
    // Looks the bar up on each call, since a new description replaces its items. The window must
    // have a bar and i must be in range: there is no check for either.
    GtkWidget* top_item(size_t i) { return children(GTK_WIDGET(px_gtk_menu_bar(window_)))[i]; }
    GtkWidget* file_submenu() { return gtk_menu_item_get_submenu(GTK_MENU_ITEM(top_item(0))); }

    // The open menu's visible entries: "-" for separators, else caption [| chords] [ off] [ on].
    static std::string shown(GtkWidget* menu) {
        std::string out;
        for (GtkWidget* w : children(menu)) {
            // Hidden entries are still children of the menu and are only passed over here.
            if (!gtk_widget_get_visible(w)) continue;
            if (!out.empty()) out += "; ";
            if (GTK_IS_SEPARATOR_MENU_ITEM(w)) {
                out += "-";
                continue;
            }
            GtkWidget* box = gtk_bin_get_child(GTK_BIN(w));
            std::vector<GtkWidget*> labels = children(box);
            // An entry holds a box with the caption label first and the chord label second.
            // get_label returns the caption with its mnemonic underscore, where get_text would
            // drop it: "_Save 1", then "|Ctrl+S" and " on" give "_Save 1|Ctrl+S on".
            out += gtk_label_get_label(GTK_LABEL(labels[0]));
            if (gtk_widget_get_visible(labels[1])) out += std::string("|") + gtk_label_get_text(GTK_LABEL(labels[1]));
            if (!gtk_widget_get_sensitive(w)) out += " off";
            if (GTK_IS_CHECK_MENU_ITEM(w) && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(w))) out += " on";
        }
        return out;
    }

    // Activates the bar's item as its mnemonic would, without sending a key, then waits for the
    // menu to be mapped. A failed ASSERT here ends only this helper; the calling test goes on.
    void open_file_menu() {
        gtk_widget_mnemonic_activate(top_item(0), FALSE);
        ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(file_submenu()); }));
    }
    // Opens a nested menu beside its item. Selecting the item instead (as a key or the pointer
    // would) makes GTK keep a small record of the selection that is never freed.
    static void open_beside(GtkWidget* menu, GtkWidget* item) {
        gtk_menu_popup_at_widget(GTK_MENU(menu), item, GDK_GRAVITY_NORTH_EAST, GDK_GRAVITY_NORTH_WEST, nullptr);
    }
    // Cancelling the bar takes down the menus opened from it. The wait looks the submenu up
    // through the bar, so the bar has to stay after the close.
    void close_menus() {
        gtk_menu_shell_cancel(GTK_MENU_SHELL(px_gtk_menu_bar(window_)));
        ASSERT_TRUE(run_until([&] { return !gtk_widget_get_mapped(file_submenu()); }));
    }

    std::vector<px_event> events_;
    std::vector<std::string> ran_;
    // The fixture owns this one and deletes it in TearDown, unlike the delegates given to a
    // pop-up, which are deleted for the test.
    recording_delegate* delegate_ = nullptr;
    recording_handler* handler_ = nullptr;
    px_window* window_ = nullptr;
    bool drawn_ = false;
};

TEST_F(gtk_menu, the_bar_asks_the_delegate_each_time_a_menu_opens_and_hidden_items_come_back_in_place) {
    ASSERT_TRUE(px_gtk_menu_bar(window_));
    std::vector<GtkWidget*> tops = children(GTK_WIDGET(px_gtk_menu_bar(window_)));
    ASSERT_EQ(tops.size(), 2u);
    // Captions on the bar carry their mnemonic as underline markup, while entries inside a menu
    // use the underscore form.
    EXPECT_STREQ(gtk_label_get_label(GTK_LABEL(gtk_bin_get_child(GTK_BIN(tops[0])))), "<u>F</u>ile");

    delegate_->hidden = {"hide_me"};
    open_file_menu();
    // With Hidden gone, the separators at 1 and 3 would meet, and one of them remains. "Save 1"
    // also shows that this opening asked about the item once and that nothing had asked before.
    EXPECT_EQ(shown(file_submenu()), "_New; -; _Save 1|Ctrl+S on; _Close off");
    close_menus();

    delegate_->hidden = {"new_file"};
    open_file_menu();
    // Now New is hidden, so the separator at 1 would lead the menu and is dropped. The one at 3
    // stays between Hidden and Save.
    EXPECT_EQ(shown(file_submenu()), "Hidden; -; _Save 2|Ctrl+S on; _Close off");
    std::vector<GtkWidget*> entries = children(file_submenu());
    // Hidden is at index 2, its place in the description, and was not added again at the end.
    EXPECT_STREQ(gtk_label_get_label(GTK_LABEL(children(gtk_bin_get_child(GTK_BIN(entries[2])))[0])), "Hidden");
    close_menus();
}

// The bar's menus get their entries after the window's first frames; each shows the same
// entries whether it opens before that or after.
TEST_F(gtk_menu, every_menu_of_the_bar_gets_its_entries_after_the_first_frames_or_when_it_first_opens) {
    GtkWidget* edit = gtk_menu_item_get_submenu(GTK_MENU_ITEM(top_item(1)));
    ASSERT_TRUE(edit);
    // A lambda because Edit may have no entries yet at this point; it may be called only once the
    // menu has been filled.
    auto recent = [&] { return gtk_menu_item_get_submenu(GTK_MENU_ITEM(children(edit)[1])); };
    gtk_widget_mnemonic_activate(top_item(1), FALSE);
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(edit); }));
    EXPECT_EQ(shown(edit), "_Undo; _Recent");
    open_beside(recent(), children(edit)[1]);
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(recent()); }));
    EXPECT_EQ(shown(recent()), "_One; _Two");
    // Filled as it opened, the menu has the size it has at any later opening.
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_allocated_height(recent()) > 1; }));
    // A widget that has not been laid out reports a height of 1, so waiting for more than that
    // keeps a meaningless 1 from being compared with the second opening.
    const int first_height = gtk_widget_get_allocated_height(recent());
    gtk_menu_shell_cancel(GTK_MENU_SHELL(px_gtk_menu_bar(window_)));
    ASSERT_TRUE(run_until([&] { return !gtk_widget_get_mapped(edit); }));
    gtk_widget_mnemonic_activate(top_item(1), FALSE);
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(edit); }));
    open_beside(recent(), children(edit)[1]);
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(recent()); }));
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_allocated_height(recent()) > 1; }));
    EXPECT_EQ(gtk_widget_get_allocated_height(recent()), first_height);
    // Closed before the bar is replaced below, because a new description waits for as long as a
    // menu of the bar is open.
    gtk_menu_shell_cancel(GTK_MENU_SHELL(px_gtk_menu_bar(window_)));
    ASSERT_TRUE(run_until([&] { return !gtk_widget_get_mapped(edit); }));

    // A new bar, left unopened: its menus are filled all the same, nested ones too.
    px_menu_item root;
    root.children = {file_menu()};
    px_menu_item more = item("More", "", "M");
    more.children = {item("Deep", "deep")};
    // More becomes the seventh entry of File, after the six of file_menu(), hence the size 7 and
    // the index 6 below.
    root.children[0].children.push_back(more);
    px_set_menu_bar(root, nullptr);
    ASSERT_TRUE(run_until([&] { return children(file_submenu()).size() == 7; }));
    GtkWidget* nested = gtk_menu_item_get_submenu(GTK_MENU_ITEM(children(file_submenu())[6]));
    ASSERT_TRUE(nested);
    ASSERT_TRUE(run_until([&] { return children(nested).size() == 1; }));
    // The entries arrived although the menu was never mapped, so it was not an opening that filled
    // it.
    EXPECT_FALSE(gtk_widget_get_mapped(file_submenu()));
}

TEST_F(gtk_menu, a_chosen_item_runs_its_command_through_the_delegate_after_the_menu_closes) {
    open_file_menu();
    std::vector<GtkWidget*> entries = children(file_submenu());
    // TRUE closes the menu along with the activation. Entry 0 is New, whose command is "new_file".
    gtk_menu_shell_activate_item(GTK_MENU_SHELL(file_submenu()), entries[0], TRUE);
    EXPECT_TRUE(ran_.empty());  // not inside GTK's signal
    ASSERT_TRUE(run_until([&] { return !ran_.empty(); }));
    EXPECT_EQ(ran_, (std::vector<std::string>{"new_file"}));
}

TEST_F(gtk_menu, a_placement_read_back_and_restored_keeps_the_same_client_rectangle) {
    // The layer's rectangle is the drawing area's; the bar above it must not come out of it.
    GtkWidget* area = px_gtk_drawing_area(window_);
    // The numbers are left, top, right and bottom: 500 - 100 gives the width 400 and 420 - 120 the
    // height 300 that the wait looks for.
    const rect wanted{100, 120, 500, 420};
    px_set_window_frame(window_, wanted);
    ASSERT_TRUE(run_until([&] {
        int x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(area), &x, &y);
        return gtk_widget_get_allocated_width(area) == 400 && gtk_widget_get_allocated_height(area) == 300 &&
               x == 100 && y == 120;
    })) << gtk_widget_get_allocated_height(area);
    const std::string text = px_window_placement_string(window_);
    // The last four fields are the rectangle as bottom, left, top, right: 420, 100, 120, 500.
    EXPECT_EQ(text, "0,0,1,0,0,0,0,420,100,120,500");

    std::vector<px_event> other_events;
    bool other_drawn = false;
    auto* other_handler = new recording_handler(&other_events);
    other_handler->on_paint = [&](px_render_context*, const rect&) { other_drawn = true; };
    px_window* other = px_create_window(other_handler, nullptr, 300, 200, "other", 0);
    ASSERT_TRUE(other);
    px_restore_window_placement(other, text.c_str(), false);
    px_show_window(other);
    GtkWidget* other_area = px_gtk_drawing_area(other);
    ASSERT_TRUE(run_until([&] {
        int x = 0, y = 0;
        // The area has no GdkWindow until it is realized. Until then x and y stay 0 and the
        // condition does not hold.
        if (GdkWindow* g = gtk_widget_get_window(other_area)) gdk_window_get_origin(g, &x, &y);
        return other_drawn && gtk_widget_get_allocated_height(other_area) == 300 && x == 100 && y == 120;
    })) << gtk_widget_get_allocated_height(other_area);
    EXPECT_EQ(px_window_placement_string(other), text);
    // Destroyed before the test returns, because its handler writes to other_events and
    // other_drawn, which are locals here.
    px_destroy_window(other);
}

TEST_F(gtk_menu, a_window_configured_before_its_first_layout_keeps_the_size_asked_for) {
    // A loaded machine can deliver the window's configure before the area is laid out; a close
    // then must not save the area's unlaid 1 x 1.
    auto* handler = new recording_handler(&events_);
    px_window* other = px_create_window(handler, nullptr, 300, 200, "other", 0);
    ASSERT_TRUE(other);
    const std::string text = "0,0,1,0,0,0,0,420,100,120,500";
    px_restore_window_placement(other, text.c_str(), false);
    GtkWidget* top = GTK_WIDGET(px_window_handle(other));
    GtkWidget* area = px_gtk_drawing_area(other);
    // The first round sends the configure while the window has no GdkWindow, the second after it
    // is realized but still not laid out. Both must report the 400 x 300 of the restored text, not
    // the 300 x 200 of the creation.
    for (bool realized : {false, true}) {
        if (realized) gtk_widget_realize(top);
        GtkAllocation laid_out;
        gtk_widget_get_allocation(area, &laid_out);
        // GTK starts a widget's allocation at x = -1, so a negative x proves that the area is
        // still not laid out and that the round tests what it means to.
        ASSERT_LT(laid_out.x, 0) << realized;
        GdkEvent* configure = gdk_event_new(GDK_CONFIGURE);
        // gdk_event_free drops a reference to the event's window, so the event needs one of its
        // own.
        if (realized) configure->configure.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(top)));
        gboolean handled = FALSE;
        // Emitting the signal runs its handlers before the call returns, so the frame can be read
        // without turning the loop.
        g_signal_emit_by_name(top, "configure-event", configure, &handled);
        gdk_event_free(configure);
        rect frame = px_gtk_backend()->normal_frame(other);
        EXPECT_EQ(frame.width(), 400) << realized;
        EXPECT_EQ(frame.height(), 300) << realized;
    }
    // Shown, the area gets the size asked for and the handler hears of it, so that what it lays
    // out fills the window rather than the size the window was made with.
    events_.clear();
    px_show_window(other);
    ASSERT_TRUE(run_until([&] {
        return gtk_widget_get_allocated_width(area) == 400 && !of_type(events_, px_event_size).empty();
    })) << gtk_widget_get_allocated_width(area);
    EXPECT_EQ(px_window_client_size(other).x, 400);
    EXPECT_EQ(px_window_client_size(other).y, 300);
    px_destroy_window(other);
}

TEST_F(gtk_menu, a_new_description_rebuilds_the_bar) {
    px_menu_item root;
    root.children = {item("View", "", "V")};
    root.children[0].children = {item("Zoom", "zoom")};
    // The arena is handed over with the description; the test keeps no pointer to it.
    px_set_menu_bar(root, new arena(64));
    std::vector<GtkWidget*> tops = children(GTK_WIDGET(px_gtk_menu_bar(window_)));
    ASSERT_EQ(tops.size(), 1u);
    EXPECT_STREQ(gtk_label_get_label(GTK_LABEL(gtk_bin_get_child(GTK_BIN(tops[0])))), "<u>V</u>iew");
    // An empty description takes the bar away altogether, and px_gtk_menu_bar then returns null.
    px_set_menu_bar(px_menu_item(), nullptr);
    EXPECT_FALSE(px_gtk_menu_bar(window_));
}

// A description that comes while a menu of the bar is open (menus load after the first window
// shows) leaves that menu open and working; the bar follows it once the menu closes.
TEST_F(gtk_menu, a_new_description_waits_while_a_menu_of_the_bar_is_open) {
    open_file_menu();
    GtkWidget* open_menu = file_submenu();
    px_menu_item root;
    root.children = {file_menu(), item("Edit", "", "E"), item("View", "", "V")};
    // Fresh takes the place of New, so the first entry tells the old menu from the new one.
    root.children[0].children[0] = item("Fresh", "fresh_file", "F");
    root.children[2].children = {item("Zoom", "zoom")};
    px_set_menu_bar(root, new arena(64));
    // Some turns of the loop, as the user would keep looking at it.
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
    ASSERT_EQ(file_submenu(), open_menu) << "the bar was rebuilt under its open menu";
    EXPECT_TRUE(gtk_widget_get_mapped(open_menu)) << "the open menu closed";
    EXPECT_EQ(children(GTK_WIDGET(px_gtk_menu_bar(window_))).size(), 2u);

    // Its items still run their commands, after which the bar is the new one.
    std::vector<GtkWidget*> entries = children(open_menu);
    // Entry 0 of the open menu must still be New and run "new_file"; "fresh_file" would mean that
    // the new description had got into it.
    gtk_menu_shell_activate_item(GTK_MENU_SHELL(open_menu), entries[0], TRUE);
    ASSERT_TRUE(run_until([&] { return !ran_.empty(); }));
    EXPECT_EQ(ran_, (std::vector<std::string>{"new_file"}));
    ASSERT_TRUE(run_until([&] { return children(GTK_WIDGET(px_gtk_menu_bar(window_))).size() == 3u; }));
    EXPECT_STREQ(gtk_label_get_label(GTK_LABEL(gtk_bin_get_child(GTK_BIN(top_item(2))))), "<u>V</u>iew");
    open_file_menu();
    // rfind from position 0 matches only at the start, so this compares just the beginning and
    // leaves out the rest, such as the changing number of Save.
    EXPECT_EQ(shown(file_submenu()).rfind("_Fresh; -", 0), 0u) << shown(file_submenu());
    close_menus();

    // With no menu open a description applies at once.
    root.children.pop_back();
    // File and Edit are left, and the count is checked without turning the loop: the bar must be
    // rebuilt within the call.
    px_set_menu_bar(root, nullptr);
    EXPECT_EQ(children(GTK_WIDGET(px_gtk_menu_bar(window_))).size(), 2u);
}

TEST_F(gtk_menu, alt_with_a_mnemonic_letter_opens_its_menu_unless_the_handler_takes_the_key) {
    GdkWindow* gdk = gtk_widget_get_window(px_gtk_drawing_area(window_));
    auto alt_f = [&] {
        gdk_window_raise(gtk_widget_get_window(GTK_WIDGET(px_window_handle(window_))));
        xtest_move(gdk, 50, 50);  // without a window manager, keys go to the window under the pointer
        xtest_key(gdk, GDK_KEY_Alt_L, true);
        xtest_key(gdk, GDK_KEY_f, true);
        xtest_key(gdk, GDK_KEY_f, false);
        xtest_key(gdk, GDK_KEY_Alt_L, false);
    };
    // Takes both the press and the release of f. The handler still records them, which is how the
    // wait below can see them.
    handler_->take = [](const px_event& e) { return e.type == px_event_key && e.key.key_code == 'f'; };
    alt_f();
    // Waits for the release of f, which comes after its press. By then the press has been dealt
    // with, so a menu that is still closed means the key was really taken.
    ASSERT_TRUE(run_until([&] {
        for (const px_event& e : of_type(events_, px_event_key))
            if (e.key.key_code == 'f' && !e.key.pressed) return true;
        return false;
    }));
    EXPECT_FALSE(gtk_widget_get_mapped(file_submenu()));

    handler_->take = nullptr;
    events_.clear();
    alt_f();
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(file_submenu()); }));
    close_menus();
}

TEST_F(gtk_menu, a_popup_runs_the_chosen_command_through_its_own_delegate_and_deletes_it) {
    px_menu_item menu;
    menu.children = {item("Cut", "cut", "t"), item("-"), item("Paste", "paste", "P")};
    struct row {
        // Index 2 is Paste, as the separator counts as entry 1.
        int choose;  // the entry to activate, -1 to cancel
        std::vector<std::string> ran;
    } rows[] = {{2, {"paste"}}, {-1, {}}};
    for (const row& r : rows) {
        std::vector<std::string> ran;
        bool deleted = false;
        std::string seen;
        bool default_visual = false;
        // The hook runs during the pop-up call below, so it may refer to the locals of this row.
        // It must choose or cancel, as nothing else here ends the menu.
        px_gtk_set_popup_menu_hook([&](px_window*, GtkMenu* popup) {
            seen = shown(GTK_WIDGET(popup));
            // Off the screen's default visual the menu stayed black under a window manager.
            default_visual = on_the_default_visual(gtk_widget_get_toplevel(GTK_WIDGET(popup)));
            if (r.choose >= 0)
                gtk_menu_shell_activate_item(GTK_MENU_SHELL(popup), children(GTK_WIDGET(popup))[size_t(r.choose)],
                                             TRUE);
            else gtk_menu_shell_cancel(GTK_MENU_SHELL(popup));
        });
        // Returns only when the pop-up is over. The checks that follow need no loop turns: the
        // command has run and the delegate is deleted by then.
        px_show_popup_menu_with_delegate(window_, {20, 30}, menu, new arena(64),
                                         new recording_delegate(&ran, &deleted));
        EXPECT_EQ(seen, "Cu_t; -; _Paste");
        EXPECT_TRUE(default_visual);
        EXPECT_EQ(ran, r.ran);
        EXPECT_TRUE(deleted);
        EXPECT_TRUE(ran_.empty());  // the global delegate is not asked
    }
}

TEST_F(gtk_menu, a_pop_up_that_takes_the_pointer_ends_the_hover_once) {
    GdkWindow* gdk = gtk_widget_get_window(px_gtk_drawing_area(window_));
    gdk_window_raise(gtk_widget_get_window(GTK_WIDGET(px_window_handle(window_))));
    // Positions are reported at the centre of the pixel, so a pointer put at 150 arrives as 150.5.
    // Only the last move is compared, because GDK may merge the ones before it.
    auto moved_to = [&](double x, double y) {
        return run_until([&] {
            std::vector<px_event> m = of_type(events_, px_event_move);
            return !m.empty() && m.back().move.x == x + 0.5 && m.back().move.y == y + 0.5;
        });
    };
    xtest_move(gdk, 150, 120);
    ASSERT_TRUE(moved_to(150, 120));
    // Forgets anything recorded on the way to (150, 120), so that the leaves counted at the end
    // all come from the pop-up.
    events_.clear();
    px_menu_item menu;
    menu.children = {item("Cut", "cut")};
    bool left_while_open = false;
    px_gtk_set_popup_menu_hook([&](px_window*, GtkMenu* popup) {
        // The menu's grab takes the pointer from the window: its hover must end now.
        left_while_open = run_until([&] { return !of_type(events_, px_event_leave).empty(); });
        gtk_menu_shell_cancel(GTK_MENU_SHELL(popup));
    });
    px_show_popup_menu_with_delegate(window_, {10, 10}, menu, nullptr, nullptr);
    EXPECT_TRUE(left_while_open);
    // Back in the window; the crossings of the grab's end come before this move.
    xtest_move(gdk, 160, 130);
    ASSERT_TRUE(moved_to(160, 130));
    // The start and the end of the grab can both cause crossings, yet the handler must hear of a
    // single leave.
    EXPECT_EQ(of_type(events_, px_event_leave).size(), 1u);
}

TEST_F(gtk_menu, an_auto_hidden_bar_shows_for_alt_with_a_mnemonic_letter_until_its_menu_closes) {
    px_set_menu_auto_hide(window_, true);
    // While the bar is hidden there is none to return, so top_item() and file_submenu() must not
    // be called.
    EXPECT_FALSE(px_gtk_menu_bar(window_));
    GdkWindow* gdk = gtk_widget_get_window(px_gtk_drawing_area(window_));
    gdk_window_raise(gtk_widget_get_window(GTK_WIDGET(px_window_handle(window_))));
    xtest_move(gdk, 50, 50);
    xtest_key(gdk, GDK_KEY_Alt_L, true);
    xtest_key(gdk, GDK_KEY_f, true);
    xtest_key(gdk, GDK_KEY_f, false);
    xtest_key(gdk, GDK_KEY_Alt_L, false);
    // The order matters: file_submenu() reads through the bar, which is null until Alt+F has
    // brought it up.
    ASSERT_TRUE(run_until([&] { return px_gtk_menu_bar(window_) && gtk_widget_get_mapped(file_submenu()); }));
    EXPECT_TRUE(px_menu_bar_shown(window_));
    // close_menus() would not do here: its wait looks the submenu up through the bar, and the bar
    // goes away with the menu.
    gtk_menu_shell_cancel(GTK_MENU_SHELL(px_gtk_menu_bar(window_)));
    ASSERT_TRUE(run_until([&] { return !px_gtk_menu_bar(window_); }));
    EXPECT_FALSE(px_menu_bar_shown(window_));
}

TEST_F(gtk_menu, a_window_destroyed_under_its_popup_ends_the_popup_and_runs_nothing) {
    px_menu_item menu;
    menu.children = {item("Cut", "cut")};
    std::vector<std::string> ran;
    bool deleted = false;
    // Destroys the window from inside the pop-up's own call, which must still return, delete its
    // delegate and run no command.
    px_gtk_set_popup_menu_hook([&](px_window* w, GtkMenu*) { px_destroy_window(w); });
    px_show_popup_menu_with_delegate(window_, {20, 30}, menu, nullptr, new recording_delegate(&ran, &deleted));
    // The window is gone, so the fixture must not keep a pointer to it.
    window_ = nullptr;
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(deleted);
}

}  // namespace
