// The platform layer's start-up, message loop and windows. Everything here runs on the UI thread
// except the posting operations of core/ui_post.h and core/ui_queue.h. The free functions go to
// the back end installed by px_init (the program's, GTK) or by a test (px/headless).

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/ui_post.h"
#include "core/ui_queue.h"
#include "px/event.h"

class arena;
class px_backend;

// Receives what reaches the application as a whole: quit queries, command lines handed over by a
// second instance, files the system asks to open and requests to reopen. Which of them a back end
// delivers is its own: the GTK back end delivers only the command-line hand-over.
class px_application_event_handler {
public:
    virtual ~px_application_event_handler() = default;
    // Whether the application may end now.
    virtual bool quit_requested() { return true; }
    virtual void command_line_received(size_t size, const char* bytes, std::function<void()> acknowledge) = 0;
    virtual void open_files(const std::vector<std::string>& paths) { (void)paths; }
    virtual void reopen() {}
};

enum : int32_t {
    px_init_no_windows = 0x1,  // a window-less layer: the back end starts no window system
};

// Starts the layer over the back end (the program's, such as px_gtk_backend() of px/linux) on the
// calling thread, which becomes the UI thread. False without a back end, and when the back end
// has no display unless px_init_no_windows is asked (windows then cannot be created and the DPI
// scale is 1.0).
bool px_init(px_backend* backend, const char* application_name, const char* application_id, int32_t options = 0);

const std::string& px_application_name();

void px_cancel_timeout(const SP<px_timeout_work_proxy>& timeout);
// Runs fn on the UI thread once the event being handled is done.
void px_defer(std::function<void()> fn);
void px_run_deferred();
// Runs fn on the UI thread once the loop has nothing else ready: input that is already queued
// is handled first.
void px_post_when_idle(std::function<void()> fn);

// The main loop until px_quit, then every window still open is destroyed.
void px_run();
// One loop, possibly nested; answers the exit code set with px_end_modal (-1 by default).
int px_message_loop();
int px_run_modal(px_window* window);
void px_end_modal(px_window* window, int code);
// Ends every running loop, innermost first; a loop started afterwards returns at once until px_run
// has returned.
void px_quit();

void px_set_application_event_handler(px_application_event_handler* handler);
px_application_event_handler* px_get_application_event_handler();

void px_set_dpi_scale(double scale);
double px_dpi_scale();
// length * DPI scale, rounded to the nearest integer with halves towards zero.
double px_scale_round(double length);

// Window creation flags.
enum : int32_t {
    px_window_no_menu_centred = 0x1,
    px_window_fixed_size = 0x2,
    px_window_owned = 0x4,
    px_window_popup = 0x8,
    px_window_no_focus = 0x10,
    px_window_topmost = 0x20,
    px_window_layered = 0x100,
    px_window_tooltip = 0x10000,
};

// Cursor kinds.
enum : int32_t {
    px_cursor_arrow = 0,
    px_cursor_ibeam = 1,
    px_cursor_hand = 3,
    px_cursor_size_we = 8,
    px_cursor_size_ns = 32,
    px_cursor_move = 128,
};

// The handler is owned by the window from here on (deleted also when creation fails).
px_window* px_create_window(px_window_event_handler* handler, px_window* parent, double width, double height,
                            const char* title, int32_t flags);
void px_show_window(px_window* window);
void px_show_window_inactive(px_window* window);
void px_hide_window(px_window* window);
void px_destroy_window(px_window* window);
void px_activate_window(px_window* window);
void px_focus_window(px_window* window);
bool px_window_has_focus(px_window* window);
void px_capture_mouse(px_window* window);
void px_release_mouse(px_window* window);
bool px_window_visible(px_window* window);

void px_move_window(px_window* window, vec2 client_origin, bool keep_on_screen);
void px_set_window_size(px_window* window, double width, double height);
void px_set_window_frame(px_window* window, const rect& client);
vec2 px_window_screen_origin(px_window* window);
vec2 px_window_client_size(px_window* window);
rect px_window_screen_rect(px_window* window);
vec2 px_window_restored_client_size(px_window* window);
px_window* px_window_from_handle(void* handle);
void* px_window_handle(px_window* window);
px_window_event_handler* px_window_handler(px_window* window);
// Every live window, in creation order.
const std::vector<px_window*>& px_windows();

void px_invalidate_window(px_window* window, double left, double top, double right, double bottom);

// Where the toolkit's layers show in a window, as a tree ordered by z value.
struct px_layer_placement;
px_layer_placement* px_place_layer(px_layer_placement* node, px_layer_placement* parent, px_window* window,
                                   ipoint origin, ipoint surface_offset, ipoint size, int32_t z);
ipoint px_layer_placement_origin(const px_layer_placement* node);
void px_remove_layer(px_layer_placement* node);

std::string px_window_placement_string(px_window* window);
void px_restore_window_placement(px_window* window, const char* text, bool allow_full_screen);
void px_set_full_screen(px_window* window, bool on);
bool px_is_full_screen(px_window* window);

// Title flags.
enum : int32_t { px_title_modified = 0x1, px_title_show_path = 0x4 };
void px_set_window_title(px_window* window, const char* name, const char* path, int32_t flags, const char* extra);
// The title px_set_window_title makes.
std::string px_window_title_text(const char* name, const char* path, int32_t flags, const char* extra);

struct px_cursor_rect {
    rect area;
    int32_t kind;
};
void px_set_cursor(px_window* window, int32_t kind);
void px_reset_cursor(px_window* window);
void px_set_cursor_rects(px_window* window, const px_cursor_rect* rects, int32_t count);
// The kind the window shows at a client point in automatic mode.
int32_t px_cursor_kind_at(px_window* window, vec2 point);

struct px_monitor {
    rect area;       // device pixels of the screen
    rect work_area;  // the part not taken by panels and docks; empty when unknown
    double scale = 1.0;
};
vec2 px_cursor_position();
double px_caret_blink_period();  // seconds of a whole cycle; 0 without blinking
std::vector<px_monitor> px_monitors();
// The monitor holding the point, the first when none does, none (false) without a monitor.
bool px_monitor_at(vec2 point, px_monitor* out);
// A client rectangle unchanged when it overlaps a monitor; otherwise moved (and cut to size) into the
// work area of the nearest one, as a placement saved on a monitor that has gone must be.
rect px_placement_on_a_monitor(const rect& client);
std::string px_machine_guid();
std::string px_long_path_name(const char* path);
// The process's arguments, the program first, as argc and argv are (values[count] is null).
struct px_argument_list {
    int32_t count = 0;
    char** values = nullptr;  // null when the command line cannot be read
};
// Copies the arguments into the arena. Their bytes are kept as the system gave them (file names
// need not be valid UTF-8).
px_argument_list px_command_line_arguments(arena& memory);
bool px_shell_open(const char* path_or_url);
bool px_show_in_folder(const char* folder, const char* file_name);
// Moves a file or a folder with everything in it to the desktop's trash, where the user can
// restore it. False, with the reason in error when given, when it could not go there.
bool px_move_to_trash(const char* path, std::string* error);
