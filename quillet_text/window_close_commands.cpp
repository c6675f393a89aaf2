#include "quillet_text/window_close_commands.h"

#include "ui/window_impl.h"

namespace {

class close_command : public command {
public:
    close_command(const char* name, std::function<void()> close) : name_(name), close_(std::move(close)) {}
    const char* name() const override { return name_; }
    void run(const value&) override { close_(); }

private:
    const char* name_;
    std::function<void()> close_;
};

class releasing_handler : public window_handler {
public:
    bool close_requested(window_impl*) override { return true; }
    void window_destroyed(window_impl* w) override {
        delete w;
        delete this;
    }
};

}  // namespace

void add_window_close_commands(std::vector<command*>& commands, const std::function<void()>& close) {
    for (const char* name : {"cancel", "close_window", "close"}) commands.push_back(new close_command(name, close));
}

void release_when_destroyed(window_impl* window) { window->set_handler(new releasing_handler()); }
