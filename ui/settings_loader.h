// settings_loader: settings chains stacked from every package's file, reloaded on change and saved to the user's file.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/substring.h"
#include "ui/resource_change_listener.h"

class error_reporter;
class resource_loader;
struct settings_parse_state;

class load_settings_callback {
public:
    virtual ~load_settings_callback() = default;
    virtual void settings_loaded(SP<settings> top) = 0;
};

// One chain of settings layers per file name: a layer per package file of that name (and per
// platform variant), stacked in package order, the user's file in "Packages/User/" on top.
// Layers reload in place when their files change; the top layer is written back to the user's
// file. UI thread.
class settings_loader : public resource_change_listener {
public:
    // reporter: shows parse errors (null: they go to the log).
    settings_loader(resource_loader* loader, error_reporter* reporter);
    ~settings_loader() override;

    // The top layer of the chain, built with synchronous reads on first use.
    SP<settings> load_settings(const char* name);
    void get_settings(const char* name, SP<settings>& out) { out = load_settings(name); }
    // The same chain with asynchronous reads; the callback (owned) gets the top layer, before
    // this returns when the chain exists already.
    void load_settings_async(const char* name, load_settings_callback* callback);

    // Writes the top layer's own values to "Packages/User/" + name, atomically. The name must be
    // a single ".quillet-settings" file name. Nothing is written while the user's file does not
    // parse or cannot be read (too large, an I/O error): it stays as the user left it.
    bool flush_mutable_settings(const char* name);

    void on_resource_modified(substring path) override;
    void on_resource_added(substring path) override { on_resource_modified(path); }
    void on_resource_deleted(substring path) override;

private:
    class read_callback;
    class load_operation;

    // Builds the chain; with an operation, through asynchronous reads counted on it.
    SP<settings> build(const char* name, load_operation* op);

    resource_loader* loader_;
    error_reporter* reporter_;
    std::map<std::string, SP<settings>> layers_;  // resource path -> layer
    std::shared_ptr<settings_parse_state> state_;
};

// A settings file name that can be written back: one file name ending in ".quillet-settings".
bool is_settings_file_name(substring name);
