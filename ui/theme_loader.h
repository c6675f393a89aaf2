// Reading theme files: the callback that parses a theme file merged from every package, and the
// table of theme attribute names.
#pragma once

#include <cstdint>

#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/substring.h"
#include "ui/load_value.h"
#include "ui/theme.h"

// The attribute bit of a name of the table ("hover" 0x1 ... "transient" 0x8000); 0 for another.
uint64_t theme_attribute_bit(substring name);

// Parses the merged theme file into the theme it holds, after the built-in rules.
class load_theme_callback : public load_value_callback {
public:
    load_theme_callback(SP<theme> t, SP<::settings> s) : theme_(std::move(t)), settings_(std::move(s)) {}
    void value_loaded(substring name, value& combined, const std::vector<load_error>& errors) override;

private:
    SP<theme> theme_;
    SP<::settings> settings_;
};
