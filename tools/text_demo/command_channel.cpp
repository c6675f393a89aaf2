#include "command_channel.h"

#include <gdk/gdkx.h>

#include <utility>

unsigned long x_window_id(GdkWindow* window) { return gdk_x11_window_get_xid(window); }

command_channel::command_channel(std::function<void(const std::string&)> handler) : handler_(std::move(handler)) {
    channel_ = g_io_channel_unix_new(0);
    g_io_channel_set_encoding(channel_, nullptr, nullptr);
    watch_ = g_io_add_watch(channel_, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), readable, this);
}

command_channel::~command_channel() {
    if (idle_) g_source_remove(idle_);
    if (watch_) g_source_remove(watch_);
    g_io_channel_unref(channel_);
}

gboolean command_channel::readable(GIOChannel* channel, GIOCondition, gpointer self) {
    auto* c = static_cast<command_channel*>(self);
    gchar* text = nullptr;
    gsize length = 0, end = 0;
    const GIOStatus status = g_io_channel_read_line(channel, &text, &length, &end, nullptr);
    if (status == G_IO_STATUS_NORMAL) {
        c->queue(std::string(text, end));
        g_free(text);
        return G_SOURCE_CONTINUE;
    }
    g_free(text);
    if (status == G_IO_STATUS_AGAIN) return G_SOURCE_CONTINUE;
    // End of input or a read error: nobody is left to drive the demo.
    c->watch_ = 0;
    c->queue("quit");
    c->ended_ = true;
    return G_SOURCE_REMOVE;
}

void command_channel::queue(std::string line) {
    if (ended_) return;
    // The round trip reads every event the server queued for us before it answered. The X
    // events go out at the default priority, so the low-priority idle runs after all of them
    // (a trailing pointer motion may wait for the frame clock, so drivers end on a button or
    // key event).
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_sync(display);
    lines_.push_back(std::move(line));
    if (!idle_) idle_ = g_idle_add_full(G_PRIORITY_LOW, run_next, this, nullptr);
}

gboolean command_channel::run_next(gpointer self) {
    auto* c = static_cast<command_channel*>(self);
    if (c->lines_.empty()) {
        c->idle_ = 0;
        return G_SOURCE_REMOVE;
    }
    std::string line = std::move(c->lines_.front());
    c->lines_.pop_front();
    c->handler_(line);
    return G_SOURCE_CONTINUE;
}
