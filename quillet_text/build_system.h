// Build actions (a build system and one of its variants) and the tests that decide whether a
// build system's value is relevant to the active file.
#pragma once

#include <compare>
#include <string>
#include <vector>

#include "core/substring.h"
#include "core/value.h"

class catalogue;

// A build system (a resource path or a project build system's name) and a variant ("" for the
// system itself). Compared byte for byte, system first.
struct build_action {
    std::string build_system;
    std::string variant;

    friend bool operator==(const build_action&, const build_action&) = default;
    friend std::strong_ordering operator<=>(const build_action&, const build_action&) = default;
};

// A string member of an object; false, leaving out untouched, for anything else.
bool build_string_member(const value& object, const char* key, std::string& out);
// Whether a "variants" element has the name.
bool build_system_has_variant(const value& system, substring variant);
// "" first, then each variant's string "name", in order.
std::vector<std::string> build_system_variant_names(const value& system);
// Relevance to the file name, the scope at the caret and the window's first folder (may be
// null); a non-empty requested variant must be one of the system's.
bool build_system_matches(const value& system, const std::string* variant, substring file_name, substring scope,
                          const catalogue* first_folder);
// "[system#variant, ...]", for the build log.
std::string format_build_actions(const std::vector<build_action>& actions);

// The process-wide build logging switch (off at start), set through the plugin bridge.
void set_build_logging(bool on);
bool build_logging();
