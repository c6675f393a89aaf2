// A sheet with a name, a path and a dirty state set by the test, for the window's title and
// variables.
#pragma once

#include <string>
#include <utility>

#include "quillet_text/sheet.h"

class window_test_sheet : public sheet {
public:
    window_test_sheet(std::string name, std::string path, bool dirty = false)
        : name_(std::move(name)), path_(std::move(path)), dirty_(dirty) {}
    std::string name() const override { return name_; }
    void set_name(const std::string& text) override { name_ = text; }
    std::string file_path() const override { return path_; }
    bool is_dirty() const override { return dirty_; }
    uint32_t tab_background() const override { return 0; }
    uint32_t tab_foreground() const override { return 0; }
    bool save(px_window*) override { return true; }
    SP<sheet> clone() override { return nullptr; }
    bool is_loading() const override { return false; }
    void add_loaded_callback(const void*, std::function<void()>) override {}
    void remove_loaded_callbacks(const void*) override {}
    void add_close_callback(std::function<void()>) override {}
    void run_close_callbacks() override {}
    control* root_control() const override { return nullptr; }
    bool write_session(value&, const std::string&, value&, bool, buffer_numbers&, bool*) override { return false; }
    void read_session(const value&, const std::vector<SP<TextBuffer>>&) override {}
    void refresh_tab_state() override {}
    bool needs_save() const override { return false; }
    bool confirm_close(px_window*) override { return true; }

private:
    std::string name_, path_;
    bool dirty_;
};
