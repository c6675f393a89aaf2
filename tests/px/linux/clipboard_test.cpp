// The clipboard and the primary selection under an X server (Xvfb in the tests): copies served by
// GTK, pastes from this process, from other clients that the tests play, and between two programs.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "core/log.h"
#include "px/backend.h"
#include "px/clipboard.h"
#include "px/linux/gtk_backend.h"
#include "support/child_run.h"
#include "support/px_recording_handler.h"
#include "support/thread_gate.h"
#include "xtest_input.h"

// Last: Xlib defines names such as None and Bool as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Drives the px clipboard calls against a real X server and checks what crosses it. The fixture
// starts the GTK back end with neither selection held by this process, and its bounded loop runner
// lets GTK serve requests and wakes tests that wait on another thread. Foreign programs are played
// by raw Xlib clients on their own connections, and by a second run of the same test in a child
// process. Text and a private item travel side by side, so the tests read both and check the log
// for the failures that are reported there.
constexpr const char* extra_format = "quillet-text-extra";

class log_lines : public log_listener {
public:
    // Registration lasts exactly as long as the object, so the listener list holds no pointer to a
    // dead one.
    log_lines() { add_log_listener(this); }
    ~log_lines() override { remove_log_listener(this); }
    void log(const log_location&, const char* text) override {
        // The same mutex guards has(), so a line may arrive on one thread while another searches.
        std::lock_guard<std::mutex> g(m_);
        lines_.push_back(text);
    }
    bool has(const std::string& line) {
        std::lock_guard<std::mutex> g(m_);
        return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
    }

private:
    std::mutex m_;
    std::vector<std::string> lines_;
};

// Another X client owning a selection on a connection of its own: it answers TARGETS and the
// targets it offers from a thread, or never answers at all.
class x_owner {
public:
    // Pass answers as false for an owner that holds the selection but starts no thread: requests
    // then pile up unread on its connection. Check owns() before relying on either kind.
    x_owner(const char* selection, std::vector<std::pair<std::string, std::string>> offers, bool answers = true)
        : offers_(std::move(offers)) {
        dpy_ = XOpenDisplay(nullptr);
        window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
        selection_ = XInternAtom(dpy_, selection, False);
        for (auto& o : offers_) atoms_.push_back(XInternAtom(dpy_, o.first.c_str(), False));
        XSetSelectionOwner(dpy_, selection_, window_, CurrentTime);
        XSync(dpy_, False);
        // The server has the last word on ownership, so it is asked back instead of assuming the
        // request was granted.
        owns_ = XGetSelectionOwner(dpy_, selection_) == window_;
        if (pipe(stop_) != 0) owns_ = false;
        // Started last, once the atoms and the pipe exist. From here until the join the connection
        // belongs to the thread, so Xlib needs no locking.
        if (answers && owns_) thread_ = std::thread([this] { serve(); });
    }
    ~x_owner() {
        // A silent owner has no thread to stop. Otherwise a byte in the pipe ends the poll, and
        // the join comes before the pipe and the display are closed under the thread.
        if (thread_.joinable()) {
            (void)!write(stop_[1], "x", 1);
            thread_.join();
        }
        close(stop_[0]);
        close(stop_[1]);
        // The server drops a selection when its owner window goes, so the next owner starts from
        // an unowned one.
        XDestroyWindow(dpy_, window_);
        XCloseDisplay(dpy_);
    }
    bool owns() const { return owns_; }

private:
    void serve() {
        for (;;) {
            // Drain Xlib's queue before polling: events it has already read from the socket would
            // not make the descriptor readable again, and the poll could sleep on them.
            while (XPending(dpy_)) {
                XEvent e;
                XNextEvent(dpy_, &e);
                if (e.type == SelectionRequest) answer(e.xselectionrequest);
            }
            pollfd p[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
            poll(p, 2, -1);
            if (p[1].revents) return;
        }
    }
    void answer(const XSelectionRequestEvent& r) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        // None tells the requestor that the conversion was refused; it stays so unless one of the
        // branches below stores data.
        reply.property = None;
        Atom targets = XInternAtom(dpy_, "TARGETS", False);
        if (r.target == targets) {
            // For format 32 Xlib reads an array of longs, which is what Atom is, so the vector's
            // storage can be passed as it stands even where a long has 64 bits.
            std::vector<Atom> list{targets};
            list.insert(list.end(), atoms_.begin(), atoms_.end());
            XChangeProperty(dpy_, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(list.data()), int(list.size()));
            reply.property = r.property;
        }
        for (size_t i = 0; i < atoms_.size(); ++i)
            if (r.target == atoms_[i]) {
                const std::string& bytes = offers_[i].second;
                XChangeProperty(dpy_, r.requestor, r.property, atoms_[i], 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
                reply.property = r.property;
            }
        // The event mask of 0 sends the reply to the client that created the requestor window,
        // whatever events it selected.
        XSendEvent(dpy_, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(dpy_);
    }

    std::vector<std::pair<std::string, std::string>> offers_;
    std::vector<Atom> atoms_;
    Display* dpy_ = nullptr;
    Window window_ = None;
    Atom selection_ = None;
    bool owns_ = false;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

// Builds a private item as it lies on the clipboard: a four-byte count, low byte first, then the
// bytes. The count is free to disagree with them: block(1000, "ab") gives E8 03 00 00 61 62.
std::string block(uint32_t count, const std::string& bytes) {
    std::string b{char(count & 0xFF), char((count >> 8) & 0xFF), char((count >> 16) & 0xFF), char(count >> 24)};
    return b + bytes;
}

class clipboard : public ::testing::Test {
protected:
    void SetUp() override {
        // FALSE keeps a value already set in the environment.
        g_setenv("NO_AT_BRIDGE", "1", FALSE);
        // A skip here leaves out the test body, but TearDown still runs.
        if (!px_init(px_gtk_backend(), "Quillet Text", "org.quillet.text")) GTEST_SKIP() << "no X display";
        // A copy of an earlier test stays this process's own until it hears of a new owner, and
        // would answer this test's pastes itself: each test starts owning nothing.
        for (GdkAtom selection : {GDK_SELECTION_CLIPBOARD, GDK_SELECTION_PRIMARY})
            if (owned_here(selection)) gtk_clipboard_clear(gtk_clipboard_get(selection));
    }
    void TearDown() override { px_uninstall_backend(); }

    // Runs the loop until done() holds after an event; false when the bound passes first.
    bool run_until(const std::function<bool()>& done) {
        bool timed_out = false;
        SP<px_timeout_work_proxy> guard =
            px_set_timeout([&] { timed_out = true; }, int32_t(std::chrono::milliseconds(thread_wait_bound).count()));
        while (!done() && !timed_out) g_main_context_iteration(nullptr, TRUE);
        // The callback refers to a local variable, so it has to be cancelled before returning.
        px_cancel_timeout(guard);
        return !timed_out;
    }

    // GDK knows just its own windows here: false means either no owner or one in another program.
    bool owned_here(GdkAtom selection) {
        return gdk_selection_owner_get_for_display(gdk_display_get_default(), selection) != nullptr;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it hears the back end
    // start and stop, and each test begins with no lines.
    log_lines log_;
};

TEST_F(clipboard, a_copy_reads_back_in_this_process_with_its_private_item) {
    const std::string bytes("\x00\x01\xfe\xff mid", 8);
    // The literal is split because a hex escape takes every hex digit that follows, and the final
    // e would join \x9f.
    px_copy_to_clipboard(px_clipboard_system,
                         "gr\xc3\xbc\xc3\x9f"
                         "e",
                         extra_format, bytes);
    // Stale values show that the call writes both buffers, even when the result is empty.
    std::string text = "stale", extra = "stale";
    EXPECT_TRUE(px_copy_from_clipboard(px_clipboard_system, &text, extra_format, &extra));
    EXPECT_EQ(text, "gr\xc3\xbc\xc3\x9f"
                    "e");
    EXPECT_EQ(extra, bytes);

    // An empty text leaves no text, the private item stays.
    px_copy_to_clipboard(px_clipboard_system, "", extra_format, "x");
    EXPECT_TRUE(px_copy_from_clipboard(px_clipboard_system, &text, extra_format, &extra));
    EXPECT_EQ(text, "");
    EXPECT_EQ(extra, "x");
    EXPECT_TRUE(log_.has("Unable to extract text from the clipboard, available formats: quillet-text-extra"));

    // Other kinds read nothing and leave the buffers as they were.
    text = extra = "kept";
    EXPECT_FALSE(px_copy_from_clipboard(2, &text, extra_format, &extra));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(extra, "kept");
}

TEST_F(clipboard, an_empty_copy_empties_the_clipboard_whoever_held_it) {
    // This process's own copy, with or without a private item asked for.
    for (const char* format : {static_cast<const char*>(nullptr), extra_format}) {
        px_copy_to_clipboard(px_clipboard_system, "old", extra_format, "bytes");
        px_copy_to_clipboard(px_clipboard_system, "", format, "");
        std::string text = "stale", extra = "stale";
        EXPECT_TRUE(px_copy_from_clipboard(px_clipboard_system, &text, extra_format, &extra));
        EXPECT_EQ(text, "");
        EXPECT_EQ(extra, "");
        EXPECT_FALSE(owned_here(GDK_SELECTION_CLIPBOARD));
    }
    // Another program's.
    x_owner owner("CLIPBOARD", {{"UTF8_STRING", "theirs"}});
    ASSERT_TRUE(owner.owns());
    std::string text;
    ASSERT_TRUE(px_copy_from_clipboard(px_clipboard_system, &text, nullptr, nullptr));
    // Proves that the other program's text was readable, so the empty result below comes from the
    // empty copy.
    ASSERT_EQ(text, "theirs");
    px_copy_to_clipboard(px_clipboard_system, "", nullptr, "");
    text = "stale";
    EXPECT_TRUE(px_copy_from_clipboard(px_clipboard_system, &text, nullptr, nullptr));
    EXPECT_EQ(text, "");
}

TEST_F(clipboard, pastes_from_another_client_convert_clamp_and_list_formats) {
    struct row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> offers;
        std::string text, extra;
        std::string logged;
    };
    // The private item is cut to the smaller of its count and the bytes present: count 3 over
    // "abcdef" gives "abc", count 1000 over "ab" gives "ab". Two bytes cannot hold the count, so
    // that row yields nothing. Latin-1 E9 becomes the UTF-8 pair C3 A9.
    const row rows[] = {
        {"utf8 up to its terminator",
         {{"UTF8_STRING", std::string("caf\xc3\xa9\0tail", 10)}, {"STRING", "other"}},
         "caf\xc3\xa9",
         "",
         ""},
        {"latin-1 only", {{"STRING", "caf\xe9"}}, "caf\xc3\xa9", "", ""},
        {"private item", {{"UTF8_STRING", "t"}, {extra_format, block(3, "abcdef")}}, "t", "abc", ""},
        {"count beyond the block", {{"UTF8_STRING", "t"}, {extra_format, block(1000, "ab")}}, "t", "ab", ""},
        {"count zero", {{"UTF8_STRING", "t"}, {extra_format, block(0, "ab")}}, "t", "", ""},
        {"block without a count", {{"UTF8_STRING", "t"}, {extra_format, "ab"}}, "t", "", ""},
        {"no text",
         {{"image/png", "png"}, {extra_format, block(1, "z")}},
         "",
         "z",
         "Unable to extract text from the clipboard, available formats: image/png, quillet-text-extra"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Lives for one row; its destructor gives the selection up before the next row claims it.
        x_owner owner("CLIPBOARD", r.offers);
        ASSERT_TRUE(owner.owns());
        std::string text = "stale", extra = "stale";
        EXPECT_TRUE(px_copy_from_clipboard(px_clipboard_system, &text, extra_format, &extra));
        EXPECT_EQ(text, r.text);
        EXPECT_EQ(extra, r.extra);
        if (!r.logged.empty()) {
            EXPECT_TRUE(log_.has(r.logged));
        }
    }
}

TEST_F(clipboard, a_paste_from_an_owner_that_never_answers_gives_up_without_running_the_loop) {
    std::vector<px_event> events;
    px_window* window = px_create_window(new recording_handler(&events), nullptr, 120, 80, "paste", 0);
    ASSERT_TRUE(window);
    px_show_window(window);
    GtkWidget* area = gtk_bin_get_child(GTK_BIN(px_window_handle(window)));
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(area); }));
    GdkWindow* gdk = gtk_widget_get_window(area);
    gdk_window_raise(gtk_widget_get_window(GTK_WIDGET(px_window_handle(window))));
    xtest_move(gdk, 30, 30);  // without a window manager, keys go to the window under the pointer
    // A move that arrives proves that the pointer is over the window and input reaches it, so the
    // missing keys below mean something.
    ASSERT_TRUE(run_until([&] { return !of_type(events, px_event_move).empty(); }));

    x_owner hung("CLIPBOARD", {{"UTF8_STRING", "never"}}, false);
    ASSERT_TRUE(hung.owns());
    bool work_ran = false, idle_ran = false;
    px_post_function([&] { work_ran = true; }, 0);
    guint idle = g_idle_add(
        [](gpointer p) {
            *static_cast<bool*>(p) = true;
            return G_SOURCE_REMOVE;
        },
        &idle_ran);
    // Work, idle and keys are all queued before the paste: a paste that waited by running the main
    // loop would let them through.
    xtest_key(gdk, GDK_KEY_a, true);
    xtest_key(gdk, GDK_KEY_a, false);
    events.clear();

    std::string text = "stale", extra = "stale";
    // A failed paste still empties both buffers, unlike an unsupported kind, which leaves them
    // alone.
    EXPECT_FALSE(px_copy_from_clipboard(px_clipboard_system, &text, extra_format, &extra));
    EXPECT_EQ(text, "");
    EXPECT_EQ(extra, "");
    EXPECT_TRUE(log_.has("Unable to open clipboard"));
    EXPECT_FALSE(work_ran);
    EXPECT_FALSE(idle_ran);
    EXPECT_TRUE(of_type(events, px_event_key).empty());

    // What waited runs once the loop does.
    EXPECT_TRUE(run_until([&] { return work_ran && idle_ran && of_type(events, px_event_key).size() >= 2; }));
    // An idle that ran has removed itself; one that did not still points at a local variable.
    if (!idle_ran) g_source_remove(idle);
    px_destroy_window(window);
}

// The child copies first and pastes after the parent has taken the clipboard back.
TEST_F(clipboard, text_and_private_item_travel_between_two_processes) {
    const std::string child_extra("\x00\x02 child \xff", 10), parent_extra("\x01 parent", 8);
    // Both processes run this same body, and the branch picks the role.
    if (support::in_test_child()) {
        std::string token = std::getenv("CLIPBOARD_TEST_TOKEN");
        px_copy_to_clipboard(px_clipboard_system, "from the child \xe2\x9c\x93 " + token, extra_format, child_extra);
        // Running the loop here also serves the parent's paste; the wait ends when the parent
        // takes ownership.
        ASSERT_TRUE(run_until([&] { return !owned_here(GDK_SELECTION_CLIPBOARD); }));
        std::string text, extra;
        ASSERT_TRUE(run_until([&] {
            return px_copy_from_clipboard(px_clipboard_system, &text, extra_format, &extra) &&
                   text == "from the parent " + token;
        }));
        EXPECT_EQ(extra, parent_extra);
        return;
    }
    // The process id marks both texts, so one left by another run does not match.
    std::string token = std::to_string(getpid());
    std::atomic<bool> child_done{false};
    GtkClipboard* clip = gtk_clipboard_get_for_display(gdk_display_get_default(), GDK_SELECTION_CLIPBOARD);
    gulong changed =
        g_signal_connect(clip, "owner-change", G_CALLBACK(+[](GtkClipboard*, GdkEvent*, gpointer) {}), nullptr);
    std::thread child([&] {
        support::child_options options;
        options.env.push_back("CLIPBOARD_TEST_TOKEN=" + token);
        support::run_test_in_child(options);
        child_done = true;
        // Set the flag first, then wake the loop, so that the woken loop finds it set.
        g_main_context_wakeup(nullptr);
    });
    std::string text, extra;
    bool got = run_until([&] {
        return child_done || (px_copy_from_clipboard(px_clipboard_system, &text, extra_format, &extra) &&
                              text == "from the child \xe2\x9c\x93 " + token);
    });
    // The wait also ends if the child exits early, which counts as a failure.
    EXPECT_TRUE(got && !child_done);
    EXPECT_EQ(extra, child_extra);
    px_copy_to_clipboard(px_clipboard_system, "from the parent " + token, extra_format, parent_extra);
    EXPECT_TRUE(run_until([&] { return child_done.load(); }));
    child.join();
    g_signal_handler_disconnect(clip, changed);
}

// Counts references without deleting itself, so it can live on the stack and still be inspected at
// zero.
class counted_selection : public px_selection_callback {
public:
    void primary_text(std::string* text) override {
        ++asked;
        *text = "primary \xc3\xa9";
    }
    void add_ref() override { ++refs; }
    void release() override { --refs; }
    int asked = 0, refs = 0;
};

TEST_F(clipboard, the_primary_selection_is_asked_for_on_request_and_released_when_taken) {
    counted_selection owner;
    px_set_primary_selection(&owner);
    EXPECT_EQ(owner.refs, 1);
    EXPECT_EQ(owner.asked, 0);

    // Another client pastes it while the loop runs.
    std::atomic<bool> read{false};
    std::string got;
    // XNextEvent blocks, while the answer has to come from this process's loop, hence a thread and
    // a connection of its own.
    std::thread reader([&] {
        Display* dpy = XOpenDisplay(nullptr);
        Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
        Atom property = XInternAtom(dpy, "READ", False);
        XConvertSelection(dpy, XA_PRIMARY, XInternAtom(dpy, "UTF8_STRING", False), property, w, CurrentTime);
        XEvent e;
        do XNextEvent(dpy, &e);
        while (e.type != SelectionNotify);
        if (e.xselection.property != None) {
            Atom type;
            int format;
            unsigned long n, after;
            unsigned char* data = nullptr;
            // The length is in four-byte units, so up to 4096 bytes are read; True deletes the
            // property afterwards.
            XGetWindowProperty(dpy, w, property, 0, 1024, True, AnyPropertyType, &type, &format, &n, &after, &data);
            if (data) got.assign(reinterpret_cast<char*>(data), n);
            XFree(data);
        }
        XDestroyWindow(dpy, w);
        XCloseDisplay(dpy);
        read = true;
        g_main_context_wakeup(nullptr);
    });
    EXPECT_TRUE(run_until([&] { return read.load(); }));
    reader.join();
    EXPECT_EQ(got, "primary \xc3\xa9");
    EXPECT_EQ(owner.asked, 1);

    // Pasting it here asks the owner directly.
    std::string text;
    EXPECT_TRUE(px_copy_from_clipboard(px_clipboard_selection, &text, nullptr, nullptr));
    EXPECT_EQ(text, "primary \xc3\xa9");

    {
        x_owner other("PRIMARY", {{"UTF8_STRING", "theirs"}});
        ASSERT_TRUE(other.owns());
        // Losing the selection reaches GTK as an event, so the loop must run before the reference
        // is dropped.
        EXPECT_TRUE(run_until([&] { return owner.refs == 0; }));
        EXPECT_TRUE(px_copy_from_clipboard(px_clipboard_selection, &text, nullptr, nullptr));
        EXPECT_EQ(text, "theirs");
    }
}

}  // namespace
