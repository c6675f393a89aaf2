// A theme: the ordered rules that style a control tree, loaded from the theme files of every
// package together with the textures the rules name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "core/value.h"
#include "ui/theme_rule.h"

class control;
class resource_loader;
class settings;
class theme;

// Called once when the theme file and every texture of the theme have arrived.
using theme_completion = void (*)(void* data, theme* t);

class theme : public ref_counted {
public:
    theme() = default;
    // Releases every texture the rules loaded.
    ~theme() override;

    resource_loader* loader = nullptr;  // not owned
    std::vector<theme_rule> rules;      // the built-in rules, then the file's
    std::vector<int32_t> textures;      // one reference each
    int32_t pending = 0;                // the file and each texture still loading
    theme_completion completion = nullptr;
    void* completion_data = nullptr;
    // Each setting a rule's "settings" named, with the boolean it had when the theme was parsed.
    std::map<std::string, bool> settings_used;

    // Hands the control to every rule in order, so a later rule overrides an earlier one.
    void apply_rules(control* c, bool animate) const;

    // Loads and merges the file of that name from every package, with the built-in rules first;
    // settings decide the rules' "settings" conditions. The completion runs on the UI thread. The
    // caller holds a reference: the load holds the theme only until the file is parsed.
    void load(substring file_name, resource_loader* loader, SP<::settings> settings, theme_completion completion,
              void* completion_data);
    // Parses rules into the theme and counts the file as loaded; errors are logged, and the rest
    // of the value is used.
    static void load_from_value(theme* t, const value& v, const ::settings* settings);
    // Starts loading "res://Packages/" + path and answers its id at once (0 for an empty path).
    int32_t load_texture(substring path);

    // One load has finished.
    void count_down();
};

// The built-in rules every theme starts with, as JSON text.
extern const char* const builtin_theme_rules;
