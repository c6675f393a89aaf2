#pragma once

// Settings files of the user's package in a test package tree: one layer per file name, read on
// first use and written back as JSON.

#include <map>
#include <string>

#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/settings.h"
#include "core/value.h"
#include "support/test_packages.h"
#include "vantrel/text/syntax/syntax_manager.h"

class test_settings_files : public settings_files {
public:
    explicit test_settings_files(test_packages& packages) : packages_(packages) {}

    SP<settings> load_settings(const char* name) override {
        SP<settings>& layer = layers_[name];
        if (!layer) {
            layer = new settings;
            value v;
            if (parse_json(support::temp_dir::read(packages_.disk_path(user_path(name))), v) && v.is_object()) {
                layer->set_values(v);
            }
        }
        return layer;
    }

    void flush_mutable_settings(const char* name) override {
        inline_buffer out;
        write_json_pretty(load_settings(name)->own_values(), out);
        packages_.write(user_path(name), std::string(out.data(), out.size()));
        ++flushes;
    }

    static std::string user_path(const char* name) { return std::string("Packages/User/") + name; }

    int flushes = 0;

private:
    test_packages& packages_;
    std::map<std::string, SP<settings>> layers_;
};
