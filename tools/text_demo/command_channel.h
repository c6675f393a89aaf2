// The demo's command lines on standard input, read in the GLib main loop. A line is handed on
// only after the X server has delivered every event sent before it, so that a driver which
// types into the window and then asks for the buffer gets the state after its input.
#pragma once

#include <gdk/gdk.h>
#include <glib.h>

#include <deque>
#include <functional>
#include <string>

// The X window a driver aims its input at (main.cpp keeps Xlib's names out of the text engine's).
unsigned long x_window_id(GdkWindow* window);

class command_channel {
public:
    // Gets each line without its line break; end of input arrives as "quit".
    explicit command_channel(std::function<void(const std::string&)> handler);
    ~command_channel();
    command_channel(const command_channel&) = delete;
    command_channel& operator=(const command_channel&) = delete;

private:
    static gboolean readable(GIOChannel* channel, GIOCondition condition, gpointer self);
    static gboolean run_next(gpointer self);
    void queue(std::string line);

    std::function<void(const std::string&)> handler_;
    GIOChannel* channel_ = nullptr;
    guint watch_ = 0;
    guint idle_ = 0;
    std::deque<std::string> lines_;
    bool ended_ = false;
};
